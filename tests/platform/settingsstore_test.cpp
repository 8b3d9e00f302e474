/*
 * Exercises SettingsStore, a tree of keys holding named string values that is saved as a JSON
 * file, and RegIniFile, a view that maps section names to subkeys under a fixed key prefix. Each
 * test opens a store on a path two folders below a fresh temporary folder, changes it through the
 * public calls, and often opens a second store on the same path to check what reached the file.
 * Together the tests pin down case-insensitive name matching, typed reads with defaults, and which
 * numbers and other JSON values load from a file. They also cover refusal of non-regular or
 * oversized files, copying and deleting whole subtrees, recovery from corrupt files, failed writes
 * that must change nothing, and writers working at the same time.
 */
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

using platform::RegIniFile;
using platform::SettingsStore;

namespace {

// Backslash-separated key path used by most tests; in the C++ literal each "\\" is a single
// backslash separator.
const QString kKiosk = QStringLiteral("Software\\LUMERA\\lumera.kiosk");

// Yields an empty array when the file cannot be opened, so a missing file and an empty file
// compare equal here.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper on failure; the calling test goes on
// running.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The "cfg" folder is not created by the fixture, so tests that write the file themselves call
    // mkpath first, while store writes must manage on their own.
    QString path() const { return dir.filePath(QStringLiteral("cfg/registry.json")); }
};

} // namespace

TEST_F(SettingsStoreTest, WritesCreateMissingKeysAndListInStoredOrder)
{
    SettingsStore s(path());
    // The empty path addresses the root, which exists even when no file has been written yet.
    EXPECT_TRUE(s.keyExists(QString())); // the root
    EXPECT_FALSE(s.keyExists(kKiosk));

    ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("TrybPracy"), QStringLiteral("Z")));
    ASSERT_TRUE(s.createKey(kKiosk + QStringLiteral("\\Program")));
    ASSERT_TRUE(s.createKey(kKiosk + QStringLiteral("\\Drukarka")));
    ASSERT_TRUE(s.createKey(kKiosk + QStringLiteral("\\Audyt")));
    // This value is written after the three subkeys but still lists right after the first value,
    // so values and subkeys keep separate insertion orders.
    ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("Brama"), QStringLiteral("1")));

    // Writing to kKiosk also created every ancestor key along the path.
    EXPECT_TRUE(s.keyExists(QStringLiteral("Software\\LUMERA")));
    // Subkeys list in creation order, not sorted: Program, Drukarka, Audyt.
    EXPECT_EQ(s.subkeys(kKiosk),
              (QStringList{QStringLiteral("Program"), QStringLiteral("Drukarka"), QStringLiteral("Audyt")}));
    EXPECT_EQ(s.valueNames(kKiosk), (QStringList{QStringLiteral("TrybPracy"), QStringLiteral("Brama")}));
    // Listing a key that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(s.subkeys(QStringLiteral("Software\\Nope")).isEmpty());
    EXPECT_TRUE(s.valueNames(QStringLiteral("Software\\Nope")).isEmpty());

    // Order and names survive the round trip through the file.
    SettingsStore again(path());
    // The second store is built after the writes, so it reads the file; equal lists show that the
    // order was saved.
    EXPECT_EQ(again.subkeys(kKiosk), s.subkeys(kKiosk));
    EXPECT_EQ(again.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("Z"));
}

TEST_F(SettingsStoreTest, NamesMatchIgnoringCaseAndKeepTheFirstSpelling)
{
    SettingsStore s(path());
    ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("WylaczKomputer"), QStringLiteral("1")));
    // Same key and value in other casing: this write finds the existing nodes and replaces the
    // data "1" with "0" instead of creating siblings.
    ASSERT_TRUE(s.writeString(QStringLiteral("SOFTWARE\\lumera\\LUMERA.KIOSK"),
                              QStringLiteral("WYLACZKOMPUTER"), QStringLiteral("0")));

    // One child at each level proves no second spelling was added; the names keep the casing of
    // the first write.
    EXPECT_EQ(s.subkeys(QString()), QStringList{QStringLiteral("Software")});
    EXPECT_EQ(s.subkeys(QStringLiteral("software")), QStringList{QStringLiteral("LUMERA")});
    EXPECT_EQ(s.valueNames(kKiosk), QStringList{QStringLiteral("WylaczKomputer")});
    EXPECT_EQ(s.readString(QStringLiteral("software\\Lumera\\Lumera.Kiosk"), QStringLiteral("wylaczkomputer")),
              QStringLiteral("0"));
    EXPECT_TRUE(s.valueExists(kKiosk, QStringLiteral("wYLACZkOMPUTER")));
}

TEST_F(SettingsStoreTest, LeadingAndTrailingSeparatorsAreIgnored)
{
    SettingsStore s(path());
    // Leading and trailing backslashes are stripped, so this addresses the same key as
    // "Software\\LUMERA".
    ASSERT_TRUE(s.writeString(QStringLiteral("\\Software\\LUMERA\\"), QStringLiteral("x"), QStringLiteral("v")));
    EXPECT_EQ(s.readString(QStringLiteral("Software\\LUMERA"), QStringLiteral("x")), QStringLiteral("v"));
    EXPECT_TRUE(s.keyExists(QStringLiteral("Software\\LUMERA\\")));
    // A lone backslash reduces to the root, just as the empty path does.
    EXPECT_EQ(s.subkeys(QStringLiteral("\\")), QStringList{QStringLiteral("Software")});
}

TEST_F(SettingsStoreTest, TypedReadsFallBackToTheDefault)
{
    struct Case {
        const char* stored; // nullptr: value missing
        int integer;        // readInteger with default 7
        bool boolFalseDef;  // readBool with default false
        bool boolTrueDef;   // readBool with default true
    };
    // Integers parse only whole decimal text, with surrounding spaces allowed: " 42 " gives 42,
    // but "1.5", "12abc", "0x10" and "" fall back to 7. readBool is true for any nonzero integer
    // such as "2" or "-1", and gives its default when the text does not parse.
    const Case cases[] = {
        {"1", 1, true, true},      {"0", 0, false, false},   {"2", 2, true, true},
        {"-1", -1, true, true},    {" 42 ", 42, true, true}, {"abc", 7, false, true},
        {"", 7, false, true},      {"1.5", 7, false, true},  {"12abc", 7, false, true},
        {"0x10", 7, false, true},  {nullptr, 7, false, true},
    };
    SettingsStore s(path());
    for (const Case& c : cases) {
        // Labels any failure in this pass with the stored text.
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Starts each pass with V absent; the result is ignored because V does not exist yet on
        // the first pass.
        s.deleteValue(kKiosk, QStringLiteral("V"));
        if (c.stored) {
            ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("V"), QString::fromUtf8(c.stored)));
        }
        EXPECT_EQ(s.readInteger(kKiosk, QStringLiteral("V"), 7), c.integer);
        EXPECT_EQ(s.readBool(kKiosk, QStringLiteral("V"), false), c.boolFalseDef);
        EXPECT_EQ(s.readBool(kKiosk, QStringLiteral("V"), true), c.boolTrueDef);
    }
    // A missing key reads like a missing value.
    EXPECT_EQ(s.readString(QStringLiteral("Software\\Nope"), QStringLiteral("V"), QStringLiteral("d")),
              QStringLiteral("d"));
    // An empty text is a value, not a missing one.
    ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("Grupa"), QString()));
    // An empty string is stored as a real value, so readString returns it instead of the default
    // "0".
    EXPECT_TRUE(s.valueExists(kKiosk, QStringLiteral("Grupa")));
    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("Grupa"), QStringLiteral("0")), QString());
}

TEST_F(SettingsStoreTest, TypedWritesStoreDecimalText)
{
    SettingsStore s(path());
    ASSERT_TRUE(s.writeBool(kKiosk, QStringLiteral("B1"), true));
    ASSERT_TRUE(s.writeBool(kKiosk, QStringLiteral("B0"), false));
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int;
    // it is stored as "-2147483648" and reads back unchanged.
    ASSERT_TRUE(s.writeInteger(kKiosk, QStringLiteral("I"), -2147483647 - 1));
    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("B1")), QStringLiteral("1"));
    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("B0")), QStringLiteral("0"));
    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("I")), QStringLiteral("-2147483648"));
    EXPECT_EQ(s.readInteger(kKiosk, QStringLiteral("I"), 0), -2147483647 - 1);
}

TEST_F(SettingsStoreTest, NumbersInTheFileReadAsDecimalText)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // The raw string literal keeps the JSON unescaped; the format and version fields are those the
    // store accepts, unlike the wrong-format case in the corrupt-file test.
    writeFile(path(), R"({"format":"lumera.kiosk settings","version":1,"root":{"keys":[
        {"name":"Software","keys":[{"name":"LUMERA","values":[
            {"name":"PracownikTimeOut","data":45},{"name":"Tekst","data":"ą"},
            {"name":"Brak","data":4294967295}]}]}]}})");
    SettingsStore s(path());
    // A JSON number reads back both as the integer 45 and as the text "45".
    EXPECT_EQ(s.readInteger(QStringLiteral("Software\\LUMERA"), QStringLiteral("PracownikTimeOut"), 30), 45);
    EXPECT_EQ(s.readString(QStringLiteral("Software\\LUMERA"), QStringLiteral("PracownikTimeOut")),
              QStringLiteral("45"));
    EXPECT_EQ(s.readString(QStringLiteral("Software\\LUMERA"), QStringLiteral("Tekst")), QStringLiteral("ą"));
    // 4294967295 is kept and readInteger yields -1, so a value above INT_MAX but within 32
    // unsigned bits is read as its 32-bit pattern, a signed -1.
    EXPECT_EQ(s.readInteger(QStringLiteral("Software\\LUMERA"), QStringLiteral("Brak"), 0), -1);
}

// Numbers that are no 32-bit value (beyond the range, fractions) and values of any other
// type are left out; the rest of the tree stays.
TEST_F(SettingsStoreTest, ValuesOfAnUnexpectedTypeAreLeftOutAndTheRestStays)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Only values in the range -2147483648 to 4294967295 with no fraction, or strings, survive.
    // 1e300, 2^64, -9.3e18, -2147483649, 4294967296 and 1.5 are dropped, as are true, null, the
    // array and the object. The subkey Dalej that follows still loads.
    writeFile(path(), R"({"format":"lumera.kiosk settings","version":1,"root":{"keys":[
        {"name":"Software","keys":[{"name":"LUMERA","values":[
            {"name":"Przed","data":"1"},
            {"name":"Duza","data":1e300},{"name":"Poza64","data":18446744073709551616},
            {"name":"Ujemna","data":-9.3e18},{"name":"Ponizej32","data":-2147483649},
            {"name":"Powyzej32","data":4294967296},{"name":"Ulamek","data":1.5},
            {"name":"Logiczna","data":true},{"name":"Pusta","data":null},{"name":"Lista","data":[1]},
            {"name":"Obiekt","data":{"a":1}},
            {"name":"Min","data":-2147483648},{"name":"Po","data":"2"}],
          "keys":[{"name":"Dalej","values":[{"name":"W","data":7}]}]}]}]}})");
    SettingsStore s(path());
    const QString k = QStringLiteral("Software\\LUMERA");
    // The survivors keep their file order, with the dropped names simply missing.
    EXPECT_EQ(s.valueNames(k), (QStringList{"Przed", "Min", "Po"}));
    EXPECT_EQ(s.readInteger(k, QStringLiteral("Duza"), 30), 30);
    EXPECT_EQ(s.readString(k, QStringLiteral("Min")), QStringLiteral("-2147483648"));
    EXPECT_EQ(s.readInteger(k + QStringLiteral("\\Dalej"), QStringLiteral("W"), 0), 7);
    // Skipped values do not count as a load error: reload succeeds here, while on a corrupt file
    // it fails.
    EXPECT_TRUE(s.reload());
}

// Only a regular file of sane size is read: a FIFO, a link to an endless device or a huge
// file at the path gives empty settings at once.
TEST_F(SettingsStoreTest, OnlyARegularFileOfSaneSizeIsRead)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // encodeName gives the local 8-bit form of the path that the POSIX calls below need.
    const QByteArray p = QFile::encodeName(path());
    struct Przypadek {
        const char* opis;
        std::function<bool()> zrob;
        const char* blad;
        bool zapis; // a write may follow (never through a link to a device)
    } przypadki[] = {
        {"fifo", [&] { return ::mkfifo(p.constData(), 0600) == 0; }, "not a regular file", true},
        {"link to /dev/zero", [&] { return ::symlink("/dev/zero", p.constData()) == 0; }, "not a regular file", false},
        {"huge file", [&] {
             // O_TRUNC gives an empty file, which ftruncate then grows to 64 MiB, so the store's
             // size limit lies below that.
             const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             const bool ok = fd >= 0 && ::ftruncate(fd, 64 * 1024 * 1024) == 0; // sparse: no disk used
             ::close(fd);
             return ok;
         }, "too large", true},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        ::unlink(p.constData());
        ASSERT_TRUE(c.zrob());
        SettingsStore s(path());
        EXPECT_TRUE(s.subkeys(QString()).isEmpty());
        // lastError names the reason; the test only checks for a substring and prints the full
        // text on failure.
        EXPECT_TRUE(s.lastError().contains(QLatin1String(c.blad))) << s.lastError().toStdString();
        if (!c.zapis)
            continue;
        // A write puts a real settings file in its place.
        ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("TrybPracy"), QStringLiteral("Z")));
        SettingsStore again(path());
        EXPECT_EQ(again.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("Z"));
    }
    ::unlink(p.constData());
    // Removes any ".corrupt" copy a write may have set aside, as the corrupt-file test shows
    // writes do, so the temporary folder can be cleaned up.
    QFile::remove(path() + QStringLiteral(".corrupt"));
}

// The one-time move of the older layout: copy, copy into an existing key, delete.
TEST_F(SettingsStoreTest, CopyMergesTreesAndDeleteRemovesThem)
{
    SettingsStore s(path());
    const QString old = QStringLiteral("Software\\LUMERA\\Valmorenta");
    ASSERT_TRUE(s.writeString(old + QStringLiteral("\\ValmorentaKiosk"), QStringLiteral("TrybPracy"), QStringLiteral("B")));
    ASSERT_TRUE(s.writeString(old + QStringLiteral("\\ValmorentaKiosk\\Drukarka\\X"), QStringLiteral("NazwaDrukarki"),
                              QStringLiteral("HP")));
    ASSERT_TRUE(s.writeString(old + QStringLiteral("\\Program"), QStringLiteral("PortSzeregowyCzytnikaRFID"),
                              QStringLiteral("COM2")));
    ASSERT_TRUE(s.writeString(kKiosk + QStringLiteral("\\Program"), QStringLiteral("Zostaje"), QStringLiteral("z")));
    // The target already holds this value under a lower-case spelling, so the copy below replaces
    // its data (COM9 becomes COM2) while keeping that spelling.
    ASSERT_TRUE(s.writeString(kKiosk + QStringLiteral("\\Program"), QStringLiteral("portszeregowyczytnikarfid"),
                              QStringLiteral("COM9")));
    ASSERT_TRUE(s.createKey(QStringLiteral("Software\\LUMERA\\Inny")));

    // Copying into the existing kKiosk merges: source values overwrite same-named target values,
    // nested subkeys such as Drukarka\\X are created recursively, and values only in the target
    // stay.
    ASSERT_TRUE(s.copyKey(old + QStringLiteral("\\ValmorentaKiosk"), kKiosk));
    ASSERT_TRUE(s.copyKey(old + QStringLiteral("\\Program"), kKiosk + QStringLiteral("\\Program")));
    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("B"));
    EXPECT_EQ(s.readString(kKiosk + QStringLiteral("\\Drukarka\\X"), QStringLiteral("NazwaDrukarki")),
              QStringLiteral("HP"));
    EXPECT_EQ(s.readString(kKiosk + QStringLiteral("\\Program"), QStringLiteral("PortSzeregowyCzytnikaRFID")),
              QStringLiteral("COM2"));
    EXPECT_EQ(s.readString(kKiosk + QStringLiteral("\\Program"), QStringLiteral("Zostaje")), QStringLiteral("z"));
    // The target's spelling of a merged name stays.
    EXPECT_EQ(s.valueNames(kKiosk + QStringLiteral("\\Program")),
              (QStringList{QStringLiteral("Zostaje"), QStringLiteral("portszeregowyczytnikarfid")}));
    // copyKey leaves the source tree in place; removing it takes a separate deleteKey.
    EXPECT_TRUE(s.keyExists(old + QStringLiteral("\\ValmorentaKiosk\\Drukarka\\X"))); // source kept

    // deleteKey matches names ignoring case and removes the whole subtree, while siblings such as
    // Inny and the kiosk key remain.
    ASSERT_TRUE(s.deleteKey(QStringLiteral("software\\lumera\\VALMORENTA")));
    EXPECT_FALSE(s.keyExists(old));
    EXPECT_FALSE(s.keyExists(old + QStringLiteral("\\Program")));
    EXPECT_TRUE(s.keyExists(kKiosk));
    EXPECT_TRUE(s.keyExists(QStringLiteral("Software\\LUMERA\\Inny")));

    // A fresh store reads the file, showing that the copy and the delete were both saved.
    SettingsStore fromDisk(path());
    EXPECT_FALSE(fromDisk.keyExists(old));
    EXPECT_EQ(fromDisk.readString(kKiosk + QStringLiteral("\\Drukarka\\X"), QStringLiteral("NazwaDrukarki")),
              QStringLiteral("HP"));
}

TEST_F(SettingsStoreTest, CopyAndDeleteRefuseWhatIsNotThere)
{
    SettingsStore s(path());
    ASSERT_TRUE(s.writeString(QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("1")));
    // A snapshot of the file bytes proves that the failing calls below do not rewrite the file.
    const QByteArray before = readAll(path());

    // Copying from a missing source fails and does not create the target.
    EXPECT_FALSE(s.copyKey(QStringLiteral("Missing"), QStringLiteral("B")));
    EXPECT_FALSE(s.keyExists(QStringLiteral("B")));
    EXPECT_FALSE(s.deleteKey(QStringLiteral("Missing")));
    EXPECT_FALSE(s.deleteKey(QStringLiteral("A\\Missing")));
    EXPECT_FALSE(s.deleteValue(QStringLiteral("A"), QStringLiteral("missing")));
    // The root cannot be deleted, whether it is addressed by the empty path or by a lone
    // backslash.
    EXPECT_FALSE(s.deleteKey(QString()));
    EXPECT_FALSE(s.deleteKey(QStringLiteral("\\")));
    EXPECT_TRUE(s.keyExists(QStringLiteral("A")));
    EXPECT_EQ(readAll(path()), before);

    // deleteValue matches both key and value names ignoring case; the key survives with no values
    // left.
    ASSERT_TRUE(s.deleteValue(QStringLiteral("a"), QStringLiteral("V")));
    EXPECT_FALSE(s.valueExists(QStringLiteral("A"), QStringLiteral("v")));
    EXPECT_TRUE(s.keyExists(QStringLiteral("A")));
}

TEST_F(SettingsStoreTest, CopyIntoItsOwnSubkeyCopiesTheOriginalOnce)
{
    SettingsStore s(path());
    ASSERT_TRUE(s.writeString(QStringLiteral("A\\C"), QStringLiteral("v"), QStringLiteral("1")));
    // The copy is taken of A as it was before B existed, so B receives C but not a nested B;
    // otherwise the copy would find B inside A and descend into it.
    ASSERT_TRUE(s.copyKey(QStringLiteral("A"), QStringLiteral("A\\B")));
    EXPECT_EQ(s.readString(QStringLiteral("A\\B\\C"), QStringLiteral("v")), QStringLiteral("1"));
    EXPECT_FALSE(s.keyExists(QStringLiteral("A\\B\\B")));
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileSeeEachOthersWrites)
{
    SettingsStore a(path());
    SettingsStore b(path());
    ASSERT_TRUE(a.writeString(kKiosk, QStringLiteral("TrybPracy"), QStringLiteral("S")));
    // b loaded the file before a's write, so it only sees the new value after reload.
    ASSERT_TRUE(b.reload());
    EXPECT_EQ(b.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("S"));

    // A write through one store must not drop what the other wrote meanwhile.
    ASSERT_TRUE(b.writeString(kKiosk, QStringLiteral("Brama"), QStringLiteral("2")));
    // a has not reloaded since b wrote Brama, yet Brama must survive, so each write merges with
    // the file's current contents rather than saving only a's in-memory tree.
    ASSERT_TRUE(a.writeString(kKiosk, QStringLiteral("Grupa"), QStringLiteral("5")));
    SettingsStore c(path());
    EXPECT_EQ(c.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("S"));
    EXPECT_EQ(c.readString(kKiosk, QStringLiteral("Brama")), QStringLiteral("2"));
    EXPECT_EQ(c.readString(kKiosk, QStringLiteral("Grupa")), QStringLiteral("5"));
}

TEST_F(SettingsStoreTest, CorruptFileLoadsEmptyAndIsKeptAsideOnTheNextWrite)
{
    // Cases: broken syntax, a top-level array, the wrong format tag, a key entry that is not an
    // object, a key name containing the separator, and binary bytes.
    const QByteArray cases[] = {
        "{not json",
        "[1,2,3]",
        R"({"format":"something else","root":{}})",
        R"({"format":"lumera.kiosk settings","root":{"keys":[42]}})",
        R"({"format":"lumera.kiosk settings","root":{"keys":[{"name":"A\\B"}]}})",
        QByteArray("\x00\xff\xfe garbage", 12),
    };
    QDir().mkpath(QFileInfo(path()).absolutePath());
    for (const QByteArray& bad : cases) {
        SCOPED_TRACE(bad.constData());
        writeFile(path(), bad);
        SettingsStore s(path());
        EXPECT_TRUE(s.subkeys(QString()).isEmpty());
        EXPECT_FALSE(s.lastError().isEmpty());
        // reload fails again because the file still holds the bad content.
        EXPECT_FALSE(s.reload());

        ASSERT_TRUE(s.writeString(QStringLiteral("A"), QStringLiteral("v"), QStringLiteral("1")));
        // The first write moves the bad bytes unchanged to path + ".corrupt" and writes a fresh
        // file; each pass overwrites that copy.
        EXPECT_EQ(readAll(path() + QStringLiteral(".corrupt")), bad);
        SettingsStore again(path());
        EXPECT_EQ(again.readString(QStringLiteral("A"), QStringLiteral("v")), QStringLiteral("1"));
    }
}

TEST_F(SettingsStoreTest, EmptyOrMissingFileIsAnEmptyTree)
{
    SettingsStore missing(path());
    // A missing file counts as a successful load of an empty tree.
    EXPECT_TRUE(missing.reload());
    EXPECT_TRUE(missing.subkeys(QString()).isEmpty());
    EXPECT_FALSE(QFile::exists(path())); // reading creates nothing

    QDir().mkpath(QFileInfo(path()).absolutePath());
    // A zero-byte file also loads as an empty tree and reload succeeds, unlike the corrupt
    // contents above.
    writeFile(path(), "");
    SettingsStore empty(path());
    EXPECT_TRUE(empty.reload());
    EXPECT_TRUE(empty.subkeys(QString()).isEmpty());
}

// A write that fails half-way (here: the file size limit) must leave the old
// file whole and the store's contents unchanged.
TEST_F(SettingsStoreTest, FailedWriteKeepsTheOldFile)
{
    SettingsStore s(path());
    ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("TrybPracy"), QStringLiteral("Z")));
    const QByteArray before = readAll(path());
    ASSERT_FALSE(before.isEmpty());

    // Sets the file size limit to just 64 bytes above the current file, so writing a
    // 100000-character value fails part-way through.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ would otherwise kill the process when a write passes the limit; ignored, the write
    // call fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = rlim_t(before.size() + 64);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = s.writeString(kKiosk, QStringLiteral("Duzo"), QString(100000, QLatin1Char('x')));
    // Restores the limit and the signal handler right after the call, so the rest of this test and
    // later tests run normally.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(s.lastError().isEmpty());
    EXPECT_EQ(readAll(path()), before);
    // The in-memory tree is rolled back as well, not only the file.
    EXPECT_FALSE(s.valueExists(kKiosk, QStringLiteral("Duzo")));
    // Only registry.json is in the folder, so the failed write left no temporary file behind.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("registry.json")});
}

TEST_F(SettingsStoreTest, UnwritableFolderFailsTheWriteAndKeepsTheOldFile)
{
    // Permission bits do not restrict root, so the write would not fail there.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    SettingsStore s(path());
    ASSERT_TRUE(s.writeString(kKiosk, QStringLiteral("TrybPracy"), QStringLiteral("Z")));
    const QByteArray before = readAll(path());
    const QString folder = QFileInfo(path()).absolutePath();
    // Removes write permission from the folder while the file keeps its own, and the write below
    // must still fail.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const bool written = s.writeString(kKiosk, QStringLiteral("TrybPracy"), QStringLiteral("S"));
    // Restores write permission before the checks, so the temporary folder can be removed even if
    // a check fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path()), before);
    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("Z"));
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing)
{
    SettingsStore s(path());
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads each write 25 values into their own subkey T0 to T3 through one shared
        // store, mixed with reads and listings; all 100 values must reach the file.
        threads.push_back(QThread::create([&s, t] {
            for (int i = 0; i < 25; ++i) {
                const QString key = kKiosk + QStringLiteral("\\T%1").arg(t);
                s.writeInteger(key, QStringLiteral("V%1").arg(i), i);
                s.readInteger(key, QStringLiteral("V%1").arg(i), -1);
                s.subkeys(kKiosk);
            }
        }));
        threads.back()->start();
    }
    // Each thread is waited for before it is deleted, because a QThread must not be destroyed
    // while it runs.
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    SettingsStore fromDisk(path());
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(fromDisk.readInteger(kKiosk + QStringLiteral("\\T%1").arg(t), QStringLiteral("V%1").arg(i), -1), i);
}

TEST_F(SettingsStoreTest, IniViewMapsSectionsToSubkeys)
{
    SettingsStore s(path());
    // The prefix ends with a backslash; an empty section means the prefix key itself, and a
    // section containing backslashes reaches deeper keys.
    RegIniFile ini(s, kKiosk + QStringLiteral("\\"));
    ASSERT_TRUE(ini.writeString(QString(), QStringLiteral("TrybPracy"), QStringLiteral("Z")));
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("Program"), QStringLiteral("PredkoscPortuCzytnikaRFID"), 19200));
    ASSERT_TRUE(ini.writeBool(QStringLiteral("Drukarka\\ValmorentaKIOSKPotwierdzenia"), QStringLiteral("B"), true));

    EXPECT_EQ(s.readString(kKiosk, QStringLiteral("TrybPracy")), QStringLiteral("Z"));
    EXPECT_EQ(s.readString(kKiosk + QStringLiteral("\\Program"), QStringLiteral("PredkoscPortuCzytnikaRFID")),
              QStringLiteral("19200"));
    EXPECT_EQ(s.readString(kKiosk + QStringLiteral("\\Drukarka\\ValmorentaKIOSKPotwierdzenia"), QStringLiteral("B")),
              QStringLiteral("1"));
    // Section and value names match ignoring case, just as in the store.
    EXPECT_EQ(ini.readInteger(QStringLiteral("program"), QStringLiteral("PredkoscPortuCzytnikaRFID"), 9600), 19200);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Drukarka\\ValmorentaKIOSKPotwierdzenia"), QStringLiteral("b"), false));
    EXPECT_EQ(ini.readString(QStringLiteral("Program"), QStringLiteral("Brak"), QStringLiteral("d")), QStringLiteral("d"));
    // A value missing from the base key gives the default.
    EXPECT_EQ(ini.readInteger(QString(), QStringLiteral("PracownikTimeOut"), 30), 30);
}
