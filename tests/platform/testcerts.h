/*
 * Provides test certificates. chain() runs the openssl command-line tool once per run to make a
 * root CA and an intermediate CA signed by it. Chain::makeSigner issues signer certificates from
 * that intermediate and packs each one, with its key and both CA certificates, into a
 * password-protected PKCS#12 file next to a PEM copy. writeSmallRsaKey builds, with the OpenSSL
 * library, RSA keys too small for the tool to generate, and makeSigner can take such a key through
 * keyFile. Any failed openssl run records a gtest failure and makes the caller return false.
 */
#pragma once

// A throw-away certificate chain (root, intermediate, signer) made with the openssl
// program when a test first asks for it, kept in a temporary folder for the run.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <memory>

namespace testcerts {

// The export password of every .p12 made here, also used to read the .p12 back.
inline const QString kPassword = QStringLiteral("Tajne.hasło-1");

// Runs openssl in `dir`; the test fails when it does.
inline bool openssl(const QString& dir, const QStringList& args)
{
    // Merged channels put openssl's error text into the failure message; a timeout after 60 s, a
    // crash or a nonzero exit code each count as failure.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << args.join(QLatin1Char(' ')).toStdString() << ": " << p.readAll().toStdString();
        return false;
    }
    return true;
}

inline void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // ASSERT_TRUE here only returns from this helper on failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// An RSA key of a size the openssl program refuses to make (too small for a SHA-256
// PKCS#1 signature, big enough for SHA-1), written as PEM.
inline bool writeSmallRsaKey(const QString& path, int bits)
{
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM *p = BN_new(), *q = BN_new(), *n = BN_new(), *e = BN_new(), *d = BN_new(), *p1 = BN_new(), *q1 = BN_new(),
           *phi = BN_new(), *dp = BN_new(), *dq = BN_new(), *qi = BN_new();
    BN_set_word(e, 65537);
    bool ok = false;
    // Up to 20 attempts: two primes of bits/2 bits can multiply to one bit short, for example 1023
    // bits instead of 1024, and e must also be invertible modulo phi.
    for (int tries = 0; tries < 20 && !ok; ++tries) {
        BN_generate_prime_ex(p, bits / 2, 0, nullptr, nullptr, nullptr);
        BN_generate_prime_ex(q, bits / 2, 0, nullptr, nullptr, nullptr);
        BN_mul(n, p, q, ctx);
        if (BN_num_bits(n) != bits)
            continue;
        // Computes phi = (p-1)(q-1) and the private exponent d, then the CRT parts dp = d mod
        // (p-1), dq = d mod (q-1) and qi = q^-1 mod p needed for a full key pair.
        BN_sub(p1, p, BN_value_one());
        BN_sub(q1, q, BN_value_one());
        BN_mul(phi, p1, q1, ctx);
        if (!BN_mod_inverse(d, e, phi, ctx))
            continue;
        BN_mod(dp, d, p1, ctx);
        BN_mod(dq, d, q1, ctx);
        BN_mod_inverse(qi, q, p, ctx);
        ok = true;
    }
    EVP_PKEY* key = nullptr;
    if (ok) {
        OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_D, d);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR1, p);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR2, q);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT1, dp);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT2, dq);
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qi);
        // Collects the pushed numbers into a parameter array, from which fromdata below builds a
        // full key pair.
        OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
        EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
        ok = EVP_PKEY_fromdata_init(pctx) == 1 && EVP_PKEY_fromdata(pctx, &key, EVP_PKEY_KEYPAIR, params) == 1;
        EVP_PKEY_CTX_free(pctx);
        OSSL_PARAM_free(params);
        OSSL_PARAM_BLD_free(bld);
    }
    if (ok) {
        FILE* f = fopen(QFile::encodeName(path).constData(), "wb");
        // The key is written as unencrypted PEM, since no cipher is given.
        ok = f && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (f)
            fclose(f);
    }
    EVP_PKEY_free(key);
    // All big numbers are freed whether or not a key was made.
    for (BIGNUM* b : {p, q, n, e, d, p1, q1, phi, dp, dq, qi})
        BN_free(b);
    BN_CTX_free(ctx);
    return ok;
}

// dir holds every file made for the chain; root and intermediate are set by chain(), and ok is
// true only if all three CA steps succeeded.
struct Chain {
    QTemporaryDir dir;
    QString root, intermediate; // PEM files of the CA certificates
    bool ok = false;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // A signer certificate issued by the intermediate: <name>.p12 (key, certificate, CA
    // certificates, behind kPassword) and <name>.pem (the certificate) in `folder`.
    // days < 0 gives an expired certificate. keyFile: an existing key instead of a new one.
    bool makeSigner(const QString& folder, const QString& name, const QString& subject, int days = 365,
                    const QString& keyFile = QString(), const QString& friendlyName = QString(),
                    const QString& csrDigestForSmallKey = QStringLiteral("-sha1")) const
    {
        const QString d = dir.path();
        // With keyFile given, that key is used as it is; otherwise a new 2048-bit key is made in
        // the chain folder.
        const QString key = keyFile.isEmpty() ? path(name + QStringLiteral(".key")) : keyFile;
        if (keyFile.isEmpty() && !openssl(d, {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key}))
            return false;
        // A small key cannot sign its request with SHA-256 (nor the smallest with SHA-1).
        const QString csrDigest = keyFile.isEmpty() ? QStringLiteral("-sha256") : csrDigestForSmallKey;
        const QString csr = path(name + QStringLiteral(".csr"));
        const QString cert = path(name + QStringLiteral(".crt"));
        // -utf8 lets the subject contain non-ASCII characters.
        if (!openssl(d, {"req", "-new", "-utf8", csrDigest, "-key", key, "-subj", subject, "-out", csr}))
            return false;
        // Rewritten on each call: marks the certificate as not a CA and allows only signing uses.
        writeText(path(QStringLiteral("signer.ext")),
                  "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation\n");
        // Issued by the intermediate with int.key; -CAcreateserial creates the serial file on
        // first use, and a negative day count gives an already expired certificate.
        if (!openssl(d, {"x509", "-req", "-in", csr, "-CA", intermediate, "-CAkey", path("int.key"), "-CAcreateserial",
                         "-days", QString::number(days), "-sha256", "-extfile", path("signer.ext"), "-out", cert}))
            return false;
        // cas.pem holds the intermediate, then the root, and is added to the .p12 through
        // -certfile.
        const QString cas = path(QStringLiteral("cas.pem"));
        QFile::remove(cas);
        QFile out(cas);
        out.open(QIODevice::WriteOnly);
        for (const QString& f : {intermediate, root}) {
            QFile in(f);
            in.open(QIODevice::ReadOnly);
            out.write(in.readAll());
        }
        out.close();
        QStringList p12{"pkcs12", "-export", "-inkey", key, "-in", cert, "-certfile", cas,
                        "-out", folder + QLatin1Char('/') + name + QStringLiteral(".p12"), "-passout", QStringLiteral("pass:") + kPassword};
        if (!friendlyName.isEmpty())
            p12 << "-name" << friendlyName;
        if (!openssl(d, p12))
            return false;
        // The old PEM is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(folder + QLatin1Char('/') + name + QStringLiteral(".pem"));
        if (friendlyName.isEmpty())
            return QFile::copy(cert, folder + QLatin1Char('/') + name + QStringLiteral(".pem"));
        // With the bag attributes, as PKCS#12 tools write the certificate out.
        return openssl(d, {"pkcs12", "-in", folder + QLatin1Char('/') + name + QStringLiteral(".p12"), "-nokeys", "-clcerts",
                           "-passin", QStringLiteral("pass:") + kPassword, "-out", folder + QLatin1Char('/') + name + QStringLiteral(".pem")});
    }
};

// The chain of the run: root and intermediate CA, made once.
inline const Chain& chain()
{
    // Built on the first call and reused afterwards; the chain lives on the heap, so its folder
    // stays for the whole run.
    static Chain* c = [] {
        auto* ch = new Chain;
        const QString d = ch->dir.path();
        ch->root = ch->path(QStringLiteral("root.pem"));
        ch->intermediate = ch->path(QStringLiteral("int.pem"));
        writeText(ch->path(QStringLiteral("ca.ext")),
                  "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash\n");
        // Makes a self-signed root valid for ten years, then a request for the intermediate signed
        // by the root with the CA extensions; && stops at the first failed step.
        ch->ok = openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ch->path("root.key"), "-out", ch->root,
                             "-days", "3650", "-subj", "/CN=Testowe Uzdrowisko Root CA", "-addext",
                             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
            && openssl(d, {"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", ch->path("int.key"), "-out",
                           ch->path("int.csr"), "-subj", "/CN=Testowe Uzdrowisko CA"})
            && openssl(d, {"x509", "-req", "-in", ch->path("int.csr"), "-CA", ch->root, "-CAkey", ch->path("root.key"),
                           "-CAcreateserial", "-days", "3650", "-sha256", "-extfile", ch->path("ca.ext"), "-out", ch->intermediate});
        return ch;
    }();
    return *c;
}

} // namespace testcerts
