/*
 * Tests the certificate store against a folder of PKCS#12 files and PEM certificates, built once
 * per suite from the shared test chain. Listing must keep only valid signers that can be listed,
 * in the order the test expects. Display names come from the friendly name or the common name, and
 * validity bounds are strict. Loading an identity needs the password and checks expiry, the match
 * between key file and PEM, and the file format, with a Polish message in err.
 */
#include "platform/certstore.h"

#include "platform/testcerts.h"
#include "support/envguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/x509.h>

#include <gtest/gtest.h>

namespace {

// Subject common name, or empty when there is none; the buffer is zeroed first and longer names
// are cut at 255 bytes.
QString subjectCn(X509* x)
{
    char buf[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(x), NID_commonName, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

class CertStoreTest : public ::testing::Test {
protected:
    // Signers are made once for all tests and kept in a heap temporary folder that
    // TearDownTestSuite deletes.
    static void SetUpTestSuite()
    {
        store = new QTemporaryDir;
        const auto& c = testcerts::chain();
        ASSERT_TRUE(c.ok);
        const QString f = store->path();
        ASSERT_TRUE(c.makeSigner(f, "b_anna", "/CN=Anna Żółkiewska/O=Uzdrowisko Testowe"));
        ASSERT_TRUE(c.makeSigner(f, "a_jan", "/CN=Jan Kowalski", 365, QString(), "Jan Kowalski - podpis"));
        // Made already out of date, so listing leaves it out; the expiry check at load time uses
        // it below.
        ASSERT_TRUE(c.makeSigner(f, "c_wygasly", "/CN=Stary Certyfikat", -1));
        // A key file with no certificate beside it cannot be listed without its password.
        ASSERT_TRUE(QFile::copy(f + "/b_anna.p12", f + "/d_bez_pem.p12"));
    // A friendly name the PKCS#12 tool could not print falls back to the subject.
    ASSERT_TRUE(c.makeSigner(f, "e_zofia", "/CN=Zofia Nowak", 365, QString(), "Zofia – podpis"));
    }
    static void TearDownTestSuite()
    {
        delete store;
        store = nullptr;
    }
    // Finds a currently listed certificate by the end of its key file path; on a miss the failure
    // is recorded and an empty info returned, so the caller carries on.
    static platform::CertificateInfo find(const QString& name)
    {
        platform::CertStore s(store->path());
        for (const auto& c : s.validCertificates())
            if (c.pkcs12Path.endsWith(name))
                return c;
        ADD_FAILURE() << "no certificate " << name.toStdString();
        return {};
    }
    static QTemporaryDir* store;
};
QTemporaryDir* CertStoreTest::store = nullptr;

TEST_F(CertStoreTest, ListsValidCertificatesWithTheirNames)
{
    platform::CertStore s(store->path());
    const auto list = s.validCertificates();
    // Five .p12 files, three listed: the expired signer and the copy without a PEM drop out,
    // leaving a_jan, b_anna and e_zofia in file-name order.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].displayName, QStringLiteral("Zofia Nowak"));
    EXPECT_EQ(list[0].displayName, QStringLiteral("Jan Kowalski - podpis")); // the PEM's friendly name
    EXPECT_EQ(list[1].displayName, QStringLiteral("Anna Żółkiewska"));      // the common name
    EXPECT_TRUE(list[1].pemPath.endsWith("/b_anna.pem"));
    // The DER bytes of the certificate are filled in too.
    EXPECT_FALSE(list[1].certificateDer.isEmpty());

    // Strict bounds: not at its first second, not at its last one.
    const auto& a = list[1];
    // Lists again at a chosen moment and reports whether the b_anna signer is among them.
    auto listed = [&](const QDateTime& at) {
        for (const auto& c : s.validCertificates(at))
            if (c.pkcs12Path == a.pkcs12Path)
                return true;
        return false;
    };
    EXPECT_FALSE(listed(a.notAfter));
    EXPECT_TRUE(listed(a.notAfter.addSecs(-1)));
    EXPECT_FALSE(listed(a.notBefore));
    EXPECT_TRUE(listed(a.notBefore.addSecs(1)));
}

TEST_F(CertStoreTest, MissingFolderGivesNoCertificates)
{
    // A folder that doesn't exist yields an empty list, not an error.
    platform::CertStore s(store->path() + "/nie-ma");
    EXPECT_TRUE(s.validCertificates().isEmpty());
    EnvGuard env("KIOSK_CERT_DIR", "/tmp/certy/");
    // The trailing slash of KIOSK_CERT_DIR is dropped.
    EXPECT_EQ(platform::CertStore::defaultFolder(), QStringLiteral("/tmp/certy"));
}

TEST_F(CertStoreTest, LoadsKeyAndChainWithThePassword)
{
    QString err;
    // find goes through the listing, so the info passed in carries both the key file and PEM
    // paths.
    const auto id = platform::CertStore::loadIdentity(find("b_anna.p12"), testcerts::kPassword, &err);
    ASSERT_FALSE(id.isNull()) << err.toStdString();
    EXPECT_TRUE(err.isEmpty());
    // Leaf, intermediate and root, in that order.
    ASSERT_EQ(id.chain().size(), 3u);
    EXPECT_EQ(subjectCn(id.chain()[0]), QStringLiteral("Anna Żółkiewska"));
    EXPECT_EQ(subjectCn(id.chain()[1]), QStringLiteral("Testowe Uzdrowisko CA"));
    EXPECT_EQ(subjectCn(id.chain()[2]), QStringLiteral("Testowe Uzdrowisko Root CA"));
}

TEST_F(CertStoreTest, RefusesWrongPasswordExpiredAndMismatchedCertificates)
{
    QString err;
    auto id = platform::CertStore::loadIdentity(find("b_anna.p12"), QStringLiteral("zle"), &err);
    EXPECT_TRUE(id.isNull());
    // A wrong password gives a null identity and exactly this message.
    EXPECT_EQ(err, QStringLiteral("Nieprawidłowe hasło certyfikatu."));

    // Listed yesterday, expired by the time of signing.
    platform::CertificateInfo old;
    // Read straight from the PEM because the listing drops expired signers; the key file path is
    // then set by hand.
    ASSERT_TRUE(platform::CertStore::readPemCertificate(store->path() + "/c_wygasly.pem", &old));
    old.pkcs12Path = store->path() + "/c_wygasly.p12";
    id = platform::CertStore::loadIdentity(old, testcerts::kPassword, &err);
    EXPECT_TRUE(id.isNull());
    EXPECT_TRUE(err.contains(QStringLiteral("nieważny"))) << err.toStdString();

    // A PEM file beside that names another certificate than the key file holds.
    platform::CertificateInfo wrong = find("b_anna.p12");
    wrong.pemPath = store->path() + "/a_jan.pem";
    id = platform::CertStore::loadIdentity(wrong, testcerts::kPassword, &err);
    EXPECT_TRUE(id.isNull());
    EXPECT_TRUE(err.contains(QStringLiteral("nie odpowiada"))) << err.toStdString();

    // Not a PKCS#12 file at all.
    platform::CertificateInfo junk = find("b_anna.p12");
    junk.pkcs12Path = store->path() + "/b_anna.pem";
    id = platform::CertStore::loadIdentity(junk, testcerts::kPassword, &err);
    EXPECT_TRUE(id.isNull());
    // Only that some message was set is checked.
    EXPECT_FALSE(err.isEmpty());
}

} // namespace
