/*
 * Signs a finished PDF in place with OpenSSL. dodajPodpis first signs a dummy 20-byte digest to
 * choose SHA-256, or else SHA-1, as the signer's hash and to learn the DER signature's length,
 * which placeholder uses to size the zero string the writer embeds. podpisz later finds that
 * placeholder and lets writeByteRange write the /ByteRange and /Contents header over its start.
 * signAndEmbedSignature then hashes everything outside the hex string, signs the digest and writes
 * it as hex. m_md and m_size carry the choice from dodajPodpis to the later calls, and m_blad
 * names the step that failed.
 */
#include "report/pdfpodpis.h"

#include "platform/certstore.h"

#include <QIODevice>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <memory>

namespace report {

namespace {

// Read size for both searching and hashing; successive search blocks overlap by one byte less than
// the text.
constexpr qint64 kBlock = 16384;

QString opensslError()
{
    // Takes the most recent error, then empties the whole queue so older entries cannot surface in
    // a later message.
    const unsigned long e = ERR_peek_last_error();
    ERR_clear_error();
    if (!e)
        return QStringLiteral("nieznany błąd biblioteki OpenSSL");
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

// Deleters so each OpenSSL object is freed on every early return.
struct P7Free { void operator()(PKCS7* p) const { PKCS7_free(p); } };
struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct MdFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };

// True only when the seek succeeded and every byte was written.
bool writeAt(QIODevice& s, qint64 pos, const QByteArray& bytes)
{
    return s.seek(pos) && s.write(bytes) == bytes.size();
}

} // namespace

PdfPodpis::PdfPodpis(const platform::SigningIdentity& identity) : m_identity(identity)
{
    if (identity.isNull() || identity.chain().empty())
        throw PdfError(QStringLiteral("Łańcuch certyfikatu jest pusty."));
}

QByteArray PdfPodpis::sign(const QByteArray& content, const EVP_MD* md, QString* error) const
{
    // Binary content (no MIME line-end translation of the digest), no attributes, and the
    // certificates added by hand so that the chain keeps its order.
    const int flags = PKCS7_BINARY | PKCS7_NOATTR | PKCS7_NOSMIMECAP | PKCS7_PARTIAL;
    std::unique_ptr<PKCS7, P7Free> p7(PKCS7_sign(nullptr, nullptr, nullptr, nullptr, flags));
    // NOCERTS stops the signer certificate being added on its own; the loop below adds the whole
    // chain in order. `error` must not be null, since every failure writes through it.
    if (!p7 || !PKCS7_sign_add_signer(p7.get(), m_identity.certificate(), m_identity.key(), md, flags | PKCS7_NOCERTS)) {
        *error = opensslError();
        return {};
    }
    for (X509* c : m_identity.chain())
        if (!PKCS7_add_certificate(p7.get(), c)) {
            *error = opensslError();
            return {};
        }
    // No PKCS7_DETACHED, so the content bytes are carried inside the message.
    std::unique_ptr<BIO, BioFree> in(BIO_new_mem_buf(content.constData(), int(content.size())));
    if (!PKCS7_final(p7.get(), in.get(), flags)) {
        *error = opensslError();
        return {};
    }
    // i2d allocates the DER buffer; it is copied into the QByteArray and then released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    const int n = i2d_PKCS7(p7.get(), &der);
    if (n <= 0) {
        *error = opensslError();
        return {};
    }
    QByteArray out(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return out;
}

void PdfPodpis::dodajPodpis()
{
    // Twenty bytes, the same content length as the real SHA-1 digest signed later.
    const QByteArray zeros(20, '\0');
    QString err;
    QByteArray sig = sign(zeros, EVP_sha256(), &err);
    // If SHA-256 cannot sign, m_md becomes SHA-1; if SHA-1 also fails, it is cleared.
    m_md = EVP_sha256();
    if (sig.isEmpty()) {
        sig = sign(zeros, EVP_sha1(), &err);
        m_md = EVP_sha1();
    }
    if (sig.isEmpty()) {
        m_md = nullptr;
        throw PdfError(QStringLiteral("Nie można utworzyć podpisu: %1").arg(err));
    }
    m_size = int(sig.size());
}

QByteArray PdfPodpis::placeholder() const
{
    // Example: size 1200 gives 2440 '0' characters, then "$$$Podpis". The spare digits leave room
    // for the header that writeByteRange writes over the key and the start of this string.
    return QByteArray(2 * m_size + 40, '0') + QByteArrayLiteral("$$$Podpis");
}

QString PdfPodpis::hashName() const
{
    // Compared by pointer with the digests dodajPodpis tries; the result is empty before it runs
    // or after it fails.
    if (m_md == EVP_sha256())
        return QStringLiteral("SHA256");
    if (m_md == EVP_sha1())
        return QStringLiteral("SHA1");
    return {};
}

qint64 PdfPodpis::findTextInStream(QIODevice& s, const QByteArray& text)
{
    QByteArray buf(kBlock, '\0');
    qint64 len = kBlock;
    do {
        // After a short read only the bytes actually read are searched. The next pass after the
        // step back reads fewer bytes than the text's length and ends the loop.
        const qint64 got = s.read(buf.data(), len);
        if (got < len)
            len = qMax<qint64>(got, 0);
        const qint64 at = QByteArrayView(buf.constData(), len).indexOf(text);
        if (at >= 0)
            return s.pos() - len + at;
        // Step back so that a text split between two blocks is still found.
        if (len > text.size())
            s.seek(s.pos() - (text.size() - 1));
    } while (len > text.size());
    return -1;
}

qint64 PdfPodpis::writeByteRange(QIODevice& s, qint64 e, qint64 p)
{
    // The second range runs from e to the end of the file and is fixed, so only the first range's
    // end depends on the header's own length.
    const QByteArray tail = ' ' + QByteArray::number(e) + ' ' + QByteArray::number(s.size() - e) + "]/Contents ";
    qint64 a = p;
    QByteArray head;
    // Settles within a few rounds; more would mean the digits keep changing length.
    for (int round = 0;; ++round) {
        if (round > 16)
            return e;
        head = "/ByteRange[0 " + QByteArray::number(a) + tail;
        qint64 i = p + head.size();
        // The hex string spans a to e-1, so e - a must be even. Example: p=1000, e=1500, file
        // 1600: head is 37 bytes, i=1037 leaves 463, so a=1038. The second round agrees, and the
        // header ends in " <" with 460 digits of room.
        if ((e - i) % 2 != 0)
            ++i;
        if (i == a)
            break;
        a = i;
    }
    head += (p + head.size() == a) ? QByteArrayLiteral("<") : QByteArrayLiteral(" <");
    // At or past e there is no room; nothing is written.
    if (a >= e)
        return a;
    // ">" replaces the ")" that ends the string; the bytes between stay placeholder until
    // signAndEmbedSignature fills them.
    if (!writeAt(s, p, head) || !writeAt(s, e - 1, QByteArrayLiteral(">")))
        return e;
    return a;
}

void PdfPodpis::hexEncodeSignature(QByteArray& buffer, int count)
{
    // Going from the last byte down, the pair at 2i and 2i+1 only covers bytes already encoded, so
    // nothing unread is lost. The buffer must hold 2*count bytes.
    static const char digits[] = "0123456789ABCDEF";
    char* b = buffer.data();
    for (int i = count - 1; i >= 0; --i) {
        const unsigned char v = static_cast<unsigned char>(b[i]);
        b[2 * i + 1] = digits[v & 0x0F];
        b[2 * i] = digits[v >> 4];
    }
}

bool PdfPodpis::signAndEmbedSignature(QIODevice& s, qint64 e, qint64 a)
{
    try {
        m_blad = QStringLiteral("THashSHA1.Create");
        std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
        if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr))
            throw PdfError(opensslError());

        m_blad = QStringLiteral("HashSHA.Update");
        auto hashRange = [&](qint64 count) {
            QByteArray buf(int(qMin(kBlock, qMax<qint64>(count, 1))), '\0');
            while (count > 0) {
                const qint64 got = s.read(buf.data(), qMin<qint64>(buf.size(), count));
                if (got <= 0)
                    break;
                EVP_DigestUpdate(ctx.get(), buf.constData(), size_t(got));
                count -= got;
            }
        };
        if (!s.seek(0))
            throw PdfError(s.errorString());
        // The digest covers [0, a) and [e, end), leaving out the whole "<...>" string.
        hashRange(a);
        if (!s.seek(e))
            throw PdfError(s.errorString());
        hashRange(s.size() - e);

        m_blad = QStringLiteral("HashSHA.HashAsBytes");
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int dlen = 0;
        if (!EVP_DigestFinal_ex(ctx.get(), digest, &dlen) || dlen != 20)
            throw PdfError(opensslError());
        m_blad.clear();

        m_blad = QStringLiteral("CryptSignMessage");
        QString err;
        // SHA-256 is used when dodajPodpis has not chosen a hash.
        const QByteArray sig = sign(QByteArray(reinterpret_cast<const char*>(digest), int(dlen)), m_md ? m_md : EVP_sha256(), &err);
        if (sig.isEmpty())
            throw PdfError(err);
        // A signature longer than the room returns false with "CryptSignMessage" left in m_blad.
        const qint64 room = e - a - 2;
        if (room < 2 * qint64(sig.size()))
            return false;
        // The '0' padding after the signature decodes as zero bytes following the DER.
        QByteArray buffer(int(room), '0');
        memcpy(buffer.data(), sig.constData(), size_t(sig.size()));
        m_blad.clear();
        hexEncodeSignature(buffer, int(sig.size()));

        m_blad = QStringLiteral("WriteBuffer");
        // Starts just after "<" and covers every byte up to ">".
        if (!writeAt(s, a + 1, buffer))
            throw PdfError(s.errorString());
        m_blad.clear();
        return true;
    } catch (const PdfError& ex) {
        m_blad = m_blad + QLatin1Char(' ') + ex.message();
        return false;
    }
}

bool PdfPodpis::podpisz(QIODevice& s)
{
    // Cleared so that a missing placeholder returns false with an empty blad().
    m_blad.clear();
    if (!s.seek(0))
        return false;
    const qint64 p = findTextInStream(s, QByteArrayLiteral("/Podpis$$$"));
    if (p < 0)
        return false;
    s.seek(p);
    qint64 q = findTextInStream(s, QByteArrayLiteral("$$$Podpis)>>"));
    if (q < 0) {
        s.seek(p);
        const qint64 close = findTextInStream(s, QByteArrayLiteral(")>>"));
        // Fallback: q is placed nine bytes before ")>>", where "$$$Podpis" would begin.
        q = close < 0 ? -1 : close - 9;
    }
    if (q < 0)
        return false;
    // e is the offset of the first ">" of the dictionary's ">>".
    const qint64 e = q + 10;
    const qint64 a = writeByteRange(s, e, p);
    if (a >= e)
        return false;
    return signAndEmbedSignature(s, e, a);
}

} // namespace report
