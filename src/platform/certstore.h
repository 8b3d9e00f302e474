#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <openssl/types.h>

#include <vector>

namespace platform {

// One signing certificate of the user's store: a PKCS#12 file (key and certificate,
// behind a password) with the certificate in a PEM file of the same name beside it,
// so that the list can be shown without asking for any password.
struct CertificateInfo {
    QString displayName;
    QString pkcs12Path;
    QString pemPath;
    QDateTime notBefore; // UTC
    QDateTime notAfter;  // UTC
    QByteArray certificateDer;
    bool operator==(const CertificateInfo& o) const { return pkcs12Path == o.pkcs12Path && certificateDer == o.certificateDer; }
};

// The key and certificate chain for one signature; owns its OpenSSL objects.
class SigningIdentity {
public:
    SigningIdentity() = default;
    ~SigningIdentity();
    SigningIdentity(SigningIdentity&& o) noexcept;
    SigningIdentity& operator=(SigningIdentity&& o) noexcept;
    SigningIdentity(const SigningIdentity&) = delete;
    SigningIdentity& operator=(const SigningIdentity&) = delete;

    bool isNull() const { return !m_key || !m_cert; }
    EVP_PKEY* key() const { return m_key; }
    X509* certificate() const { return m_cert; }
    // The signer first, then each issuer up to the root, as far as it could be found.
    const std::vector<X509*>& chain() const { return m_chain; }

private:
    friend class CertStore;
    void clear();
    EVP_PKEY* m_key = nullptr;
    X509* m_cert = nullptr;
    std::vector<X509*> m_chain; // each holds a reference
};

class CertStore {
public:
    explicit CertStore(const QString& folder = defaultFolder());

    // $KIOSK_CERT_DIR when set, else <app data>/lumera/certyfikaty.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Certificates valid at `nowUtc` (strictly after their start and before their end),
    // in the order of their file names. Files that cannot be read are left out.
    QList<CertificateInfo> validCertificates(const QDateTime& nowUtc = QDateTime::currentDateTimeUtc()) const;

    // Opens the certificate's PKCS#12 file with the password. On failure returns a null
    // identity and puts a message for the user in *error.
    static SigningIdentity loadIdentity(const CertificateInfo& cert, const QString& password, QString* error,
                                        const QDateTime& nowUtc = QDateTime::currentDateTimeUtc());

    // Reads the certificate of a PEM file (the first one in it); false when there is none.
    static bool readPemCertificate(const QString& pemPath, CertificateInfo* out);

private:
    QString m_folder;
};

// The name shown for a certificate: the PEM file's "friendlyName" bag attribute when it
// has one, else the subject's common name, unit, organisation or e-mail address.
QString certificateDisplayName(X509* cert, const QByteArray& pemText = {});

} // namespace platform
