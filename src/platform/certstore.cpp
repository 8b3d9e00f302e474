/*
 * Reads signing certificates kept as PKCS#12 files, each with a PEM copy beside it.
 * validCertificates lists the .p12 and .pfx files of the folder, describes each one from its PEM
 * file alone, and keeps those valid now. loadIdentity opens one with its password, checks it
 * against the PEM file, its key and its validity period, and builds the issuer chain from the
 * certificates in both files. Within functions, OpenSSL objects are held by unique_ptr deleters;
 * SigningIdentity frees its own key, certificate and chain in clear.
 */
#include "platform/certstore.h"

#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace platform {

namespace {

struct BioFree { void operator()(BIO* b) const { BIO_free(b); } };
struct X509Free { void operator()(X509* x) const { X509_free(x); } };
struct P12Free { void operator()(PKCS12* p) const { PKCS12_free(p); } };
using BioPtr = std::unique_ptr<BIO, BioFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;

QDateTime fromAsn1(const ASN1_TIME* t)
{
    // timegm reads the broken-down time as UTC. A null or unparsable time gives an invalid
    // QDateTime, which validAt treats as not valid.
    struct tm tmv {};
    if (!t || ASN1_TIME_to_tm(t, &tmv) != 1)
        return {};
    return QDateTime::fromSecsSinceEpoch(qint64(timegm(&tmv)), Qt::UTC);
}

QString nameEntry(X509_NAME* name, int nid)
{
    // Only the first entry with this nid is used; -1 starts the search at the beginning.
    const int i = X509_NAME_get_index_by_NID(name, nid, -1);
    if (i < 0)
        return {};
    ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
    unsigned char* utf8 = nullptr;
    // Converts any ASN.1 string type to UTF-8 in a buffer from OpenSSL, which is freed once
    // copied.
    const int n = ASN1_STRING_to_UTF8(&utf8, s);
    if (n < 0)
        return {};
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

// Every certificate of a PEM text, in order.
std::vector<X509Ptr> readAllPem(const QByteArray& text)
{
    std::vector<X509Ptr> out;
    BioPtr bio(BIO_new_mem_buf(text.constData(), int(text.size())));
    while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        out.emplace_back(x);
    ERR_clear_error(); // the end of the text reads as an error
    return out;
}

bool validAt(X509* cert, const QDateTime& nowUtc)
{
    const QDateTime from = fromAsn1(X509_get0_notBefore(cert));
    const QDateTime to = fromAsn1(X509_get0_notAfter(cert));
    // Both bounds are strict: a certificate whose notBefore equals nowUtc is not yet valid.
    return from.isValid() && to.isValid() && from < nowUtc && to > nowUtc;
}

QString opensslError()
{
    // Takes the latest error and clears the whole queue; the result is empty when there was none.
    const unsigned long e = ERR_peek_last_error();
    ERR_clear_error();
    if (!e)
        return {};
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

} // namespace

SigningIdentity::~SigningIdentity() { clear(); }

// Nulling o's members leaves o with nothing to free in its destructor.
SigningIdentity::SigningIdentity(SigningIdentity&& o) noexcept
    : m_key(o.m_key), m_cert(o.m_cert), m_chain(std::move(o.m_chain))
{
    o.m_key = nullptr;
    o.m_cert = nullptr;
    o.m_chain.clear();
}

SigningIdentity& SigningIdentity::operator=(SigningIdentity&& o) noexcept
{
    // On self-move, clear would free the very objects about to be taken.
    if (this != &o) {
        clear();
        m_key = o.m_key;
        m_cert = o.m_cert;
        m_chain = std::move(o.m_chain);
        o.m_key = nullptr;
        o.m_cert = nullptr;
        o.m_chain.clear();
    }
    return *this;
}

void SigningIdentity::clear()
{
    // Every chain entry holds its own reference, including the signer's extra one taken in
    // loadIdentity. Freeing both the chain and m_cert is therefore balanced.
    for (X509* x : m_chain)
        X509_free(x);
    m_chain.clear();
    X509_free(m_cert);
    EVP_PKEY_free(m_key);
    m_cert = nullptr;
    m_key = nullptr;
}

QString certificateDisplayName(X509* cert, const QByteArray& pemText)
{
    // "Bag Attributes" written by PKCS#12 tools before the certificate.
    const int fn = pemText.indexOf("friendlyName:");
    const int begin = pemText.indexOf("-----BEGIN");
    // friendlyName counts only when it comes before the first BEGIN line, that is, among the
    // attributes of the first certificate.
    if (fn >= 0 && (begin < 0 || fn < begin)) {
        int end = pemText.indexOf('\n', fn);
        if (end < 0)
            end = int(pemText.size());
        // 13 is the length of "friendlyName:"; the name runs to the end of that line.
        const QString name = QString::fromUtf8(pemText.mid(fn + 13, end - fn - 13)).trimmed();
        // Some tools print a name they cannot convert as stray control bytes: use the subject then.
        const bool clean = std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20 || c.isNonCharacter(); });
        if (!name.isEmpty() && clean)
            return name;
    }
    X509_NAME* subject = X509_get_subject_name(cert);
    // The first non-empty subject entry in this order wins; with none, the result is empty.
    for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        const QString v = nameEntry(subject, nid);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

CertStore::CertStore(const QString& folder) : m_folder(folder) {}

QString CertStore::defaultFolder()
{
    const QString env = qEnvironmentVariable("KIOSK_CERT_DIR");
    // The path is cleaned but not checked for existence.
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return appDataFolder() + QStringLiteral("/lumera/certyfikaty");
}

bool CertStore::readPemCertificate(const QString& pemPath, CertificateInfo* out)
{
    QFile f(pemPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = f.readAll();
    auto certs = readAllPem(text);
    if (certs.empty())
        return false;
    X509* cert = certs.front().get();
    unsigned char* der = nullptr;
    // With der null, i2d_X509 allocates the buffer itself.
    const int n = i2d_X509(cert, &der);
    if (n <= 0)
        return false;
    // out is written only on success; every early return leaves it untouched.
    out->certificateDer = QByteArray(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    out->pemPath = pemPath;
    out->displayName = certificateDisplayName(cert, text);
    out->notBefore = fromAsn1(X509_get0_notBefore(cert));
    out->notAfter = fromAsn1(X509_get0_notAfter(cert));
    return true;
}

QList<CertificateInfo> CertStore::validCertificates(const QDateTime& nowUtc) const
{
    QList<CertificateInfo> list;
    QDir dir(m_folder);
    if (!dir.exists())
        return list;
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.p12"), QStringLiteral("*.pfx")},
                                                  QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& fi : files) {
        // The PEM partner shares the complete base name: "a.b.p12" pairs with "a.b.pem". A PKCS#12
        // file without a readable PEM is skipped.
        const QString pem = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".pem");
        CertificateInfo info;
        if (!readPemCertificate(pem, &info))
            continue;
        if (!(info.notBefore < nowUtc && info.notAfter > nowUtc))
            continue;
        // pkcs12Path is filled here, since readPemCertificate does not set it.
        info.pkcs12Path = fi.absoluteFilePath();
        list.append(info);
    }
    return list;
}

SigningIdentity CertStore::loadIdentity(const CertificateInfo& info, const QString& password, QString* error,
                                        const QDateTime& nowUtc)
{
    SigningIdentity id;
    // Returns a fresh null identity. The local id's destructor frees whatever was moved into it,
    // such as the key and certificate after they are stored, and the X509Ptr pool frees its own
    // entries.
    auto fail = [&](const QString& msg) {
        if (error)
            *error = msg;
        ERR_clear_error();
        return SigningIdentity();
    };
    QFile f(info.pkcs12Path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Nie można odczytać pliku certyfikatu %1: %2").arg(info.pkcs12Path, f.errorString()));
    const QByteArray data = f.readAll();
    BioPtr bio(BIO_new_mem_buf(data.constData(), int(data.size())));
    std::unique_ptr<PKCS12, P12Free> p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12)
        return fail(QStringLiteral("Plik certyfikatu %1 nie jest plikiem PKCS#12.").arg(info.pkcs12Path));

    // An empty password may have been stored as an empty or as an absent one.
    const QByteArray pass = password.toUtf8();
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    auto parse = [&](const char* pw) {
        // Frees the results of the previous attempt, so that retrying with a null password leaks
        // nothing.
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(ca, X509_free);
        key = nullptr;
        cert = nullptr;
        ca = nullptr;
        return PKCS12_parse(p12.get(), pw, &key, &cert, &ca) == 1 && key && cert;
    };
    if (!parse(pass.constData()) && !(pass.isEmpty() && parse(nullptr))) {
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(ca, X509_free);
        // After a failed parse, the MAC check tells a wrong password apart from a file whose key
        // cannot be read.
        const bool macOk = PKCS12_verify_mac(p12.get(), pass.constData(), int(pass.size()))
            || (pass.isEmpty() && PKCS12_verify_mac(p12.get(), nullptr, 0));
        if (!macOk)
            return fail(QStringLiteral("Nieprawidłowe hasło certyfikatu."));
        return fail(QStringLiteral("Nie można odczytać klucza z pliku certyfikatu: %1").arg(opensslError()));
    }
    id.m_key = key;
    id.m_cert = cert;

    std::vector<X509Ptr> pool;
    // Each CA certificate gets its own reference before the stack and its references are freed.
    for (int i = 0; ca && i < sk_X509_num(ca); ++i) {
        X509* c = sk_X509_value(ca, i);
        X509_up_ref(c);
        pool.emplace_back(c);
    }
    sk_X509_pop_free(ca, X509_free);

    QFile pemFile(info.pemPath);
    if (pemFile.open(QIODevice::ReadOnly)) {
        auto pemCerts = readAllPem(pemFile.readAll());
        // The PEM file's first certificate must equal the PKCS#12 one, and its other certificates
        // join the pool. A PEM file that cannot be opened skips both.
        if (!pemCerts.empty() && X509_cmp(pemCerts.front().get(), cert) != 0)
            return fail(QStringLiteral("Certyfikat w pliku %1 nie odpowiada plikowi %2.").arg(info.pemPath, info.pkcs12Path));
        for (size_t i = 1; i < pemCerts.size(); ++i)
            pool.push_back(std::move(pemCerts[i]));
    }
    if (X509_check_private_key(cert, key) != 1)
        return fail(QStringLiteral("Klucz w pliku certyfikatu nie odpowiada certyfikatowi."));
    // Uses the same strict bounds as validCertificates.
    if (!validAt(cert, nowUtc))
        return fail(QStringLiteral("Certyfikat \"%1\" jest nieważny (ważny od %2 do %3).")
                        .arg(certificateDisplayName(cert), fromAsn1(X509_get0_notBefore(cert)).toString(Qt::ISODate),
                             fromAsn1(X509_get0_notAfter(cert)).toString(Qt::ISODate)));

    // The chain as far as the certificates at hand reach; its trust is not judged here.
    X509_up_ref(cert);
    id.m_chain.push_back(cert);
    X509* cur = cert;
    // Each issuer is released from the pool, leaving a null that the c && test skips, so no
    // certificate is used twice. The loop is also capped at pool.size() + 1 steps; with two pool
    // certificates, that is at most three.
    for (size_t guard = 0; guard <= pool.size(); ++guard) {
        if (X509_check_issued(cur, cur) == X509_V_OK)
            break; // self-signed: the root
        X509* issuer = nullptr;
        for (auto& c : pool)
            if (c && X509_check_issued(c.get(), cur) == X509_V_OK) {
                issuer = c.release();
                break;
            }
        if (!issuer)
            break;
        id.m_chain.push_back(issuer);
        cur = issuer;
    }
    // Clears whatever the checks above left on OpenSSL's error queue.
    ERR_clear_error();
    // On success *error is emptied.
    if (error)
        error->clear();
    return id;
}

} // namespace platform
