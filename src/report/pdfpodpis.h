#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/types.h>

#include <stdexcept>

class QIODevice;

namespace platform {
class SigningIdentity;
}

namespace report {

// A failure of writing or signing a PDF file, with a message for the user.
class PdfError : public std::runtime_error {
public:
    explicit PdfError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Signs a finished PDF file in place. The file holds, last in its signature dictionary,
// the key "/Podpis$$$" with a literal string of zeros ending in "$$$Podpis" and the
// dictionary's ">>" right after it; signing overwrites exactly those bytes with the
// byte range and the hexadecimal PKCS#7 signature, so the file keeps its length and
// every offset in it stays valid.
//
// The signed content is the 20-byte SHA-1 digest of the byte ranges, attached; the
// signer's own hash is SHA-256 with RSA, or SHA-1 with RSA when the key cannot do the
// first; no signed attributes; the signer's chain goes into the message.
class PdfPodpis {
public:
    // The identity must outlive this object. Throws PdfError when it has no chain.
    explicit PdfPodpis(const platform::SigningIdentity& identity);

    // Finds the signature's size (and the hash algorithm that can sign) by signing a
    // digest of zeros. Throws PdfError when no algorithm can sign.
    void dodajPodpis();
    int signatureSize() const { return m_size; }
    // The placeholder string's content: 2 * size + 40 zeros followed by "$$$Podpis".
    QByteArray placeholder() const;
    // "SHA256" or "SHA1" once dodajPodpis has run.
    QString hashName() const;

    // Signs the file; false with blad() set (or empty when the placeholder was missing).
    bool podpisz(QIODevice& file);
    QString blad() const { return m_blad; }

    // Building blocks, working on the device from its current position.
    static qint64 findTextInStream(QIODevice& s, const QByteArray& text);
    // Writes the byte range over the placeholder; returns the offset of "<" (E or more
    // when the header cannot be placed).
    static qint64 writeByteRange(QIODevice& s, qint64 e, qint64 p);
    // Upper-case hex of the first `count` bytes of the buffer, in place, from the end.
    static void hexEncodeSignature(QByteArray& buffer, int count);

private:
    bool signAndEmbedSignature(QIODevice& s, qint64 e, qint64 a);
    QByteArray sign(const QByteArray& content, const EVP_MD* md, QString* error) const;

    const platform::SigningIdentity& m_identity;
    const EVP_MD* m_md = nullptr;
    int m_size = 0;
    QString m_blad;
};

} // namespace report
