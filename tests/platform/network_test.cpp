/*
 * Tests how the station's adapter address is chosen from a sysfs-like tree. Each case builds
 * net/<name>/ with address, type and optionally device, and the chosen six-byte address must come
 * back upper case with dashes, or empty. Physical adapters win over virtual ones and names sort
 * with numbers by value. Zero, malformed and loopback addresses are passed over, and a last test
 * only checks the format on the real machine.
 */
#include "platform/network.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Adapter {
    const char* name;
    const char* address; // nullptr: no address file
    bool physical;       // has a "device" link
    // Written to the type file; the loopback cases below use 772.
    const char* type = "1";
};

// Builds /sys/class/net-like folders: <name>/address, <name>/type, <name>/device.
QString makeTree(const QTemporaryDir& dir, const std::vector<Adapter>& adapters)
{
    // Address and type get a trailing newline, as the kernel's files have.
    const QString root = dir.filePath(QStringLiteral("net"));
    QDir().mkpath(root);
    for (const Adapter& a : adapters) {
        const QString d = root + QLatin1Char('/') + QString::fromLatin1(a.name);
        QDir().mkpath(d);
        if (a.address) {
            QFile f(d + QStringLiteral("/address"));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(a.address) + '\n');
        }
        QFile t(d + QStringLiteral("/type"));
        t.open(QIODevice::WriteOnly);
        t.write(QByteArray(a.type) + '\n');
        // A folder named device marks the adapter physical for these cases.
        if (a.physical)
            QDir().mkpath(d + QStringLiteral("/device"));
    }
    return root;
}

} // namespace

TEST(FirstAdapterAddress, PicksThePhysicalAdapterByName)
{
    struct Case {
        const char* what;
        std::vector<Adapter> adapters;
        const char* expected;
    };
    // Worked cases: enp3s0 wins as the only adapter with device; eth2 beats eth10 because 2 < 10,
    // though "eth10" sorts first as text; with no physical adapter br0 is skipped for its zero
    // address and docker0 sorts before veth1; 00:1a:… comes out as 00-1A-….
    const Case cases[] = {
        {"physical wins over virtual ones listed before it",
         {{"br0", "52:54:00:aa:bb:cc", false}, {"docker0", "02:42:ac:11:00:02", false},
          {"enp3s0", "00:1a:2b:3c:4d:5e", true}, {"lo", "00:00:00:00:00:00", false, "772"}},
         "00-1A-2B-3C-4D-5E"},
        {"name order, numbers by value",
         {{"eth10", "00:00:00:00:00:10", true}, {"eth2", "00:00:00:00:00:02", true}},
         "00-00-00-00-00-02"},
        {"an all-zero physical address is passed over",
         {{"eth0", "00:00:00:00:00:00", true}, {"eth1", "de:ad:be:ef:00:01", true}},
         "DE-AD-BE-EF-00-01"},
        {"addresses that are not six bytes are passed over",
         {{"ib0", "80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0a:5b:e1", true},
          {"wlan0", "a4:5e:60:c1:02:03", true}},
         "A4-5E-60-C1-02-03"},
        {"without physical adapters the first virtual one with an address",
         {{"br0", "00:00:00:00:00:00", false}, {"veth1", "0a:0b:0c:0d:0e:0f", false},
          {"docker0", "02:42:ac:11:00:02", false}},
         "02-42-AC-11-00-02"},
        {"loopback never counts, whatever its name",
         {{"lo", "00:00:00:00:00:01", false, "772"}, {"lo2", "00:00:00:00:00:02", true, "772"}},
         ""},
        {"no address file", {{"eth0", nullptr, true}}, ""},
        {"nothing at all", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        EXPECT_EQ(platform::firstAdapterAddress(makeTree(dir, c.adapters)), QString::fromLatin1(c.expected));
    }
    // A root folder that doesn't exist gives an empty string.
    EXPECT_EQ(platform::firstAdapterAddress(QStringLiteral("/nonexistent/sys/class/net")), QString());
}

TEST(FirstAdapterAddress, ThisMachineGivesAnAddressOrNothing)
{
    // Without an argument the real system tree is read; a machine may have no address, so only the
    // format is checked.
    const QString a = platform::firstAdapterAddress();
    if (!a.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(a).hasMatch())
            << a.toStdString();
    }
}
