/*
 * Finds a network adapter's hardware address by reading a sysfs-style tree with one folder per
 * interface, each holding "type" and "address" files and, for physical adapters, a "device" entry.
 * Interface names are sorted with digit runs compared by value, loopback interfaces and zero or
 * malformed addresses are skipped, and the first interface with a "device" entry wins; otherwise
 * the first other usable one is returned.
 */
#include "platform/network.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

// "eth2" before "eth10": runs of digits compare by value.
bool nameLess(const QString& a, const QString& b)
{
    // Walks both names together; at digit runs compares their values, else single characters.
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            const qulonglong na = a.mid(i, ie - i).toULongLong();
            const qulonglong nb = b.mid(j, je - j).toULongLong();
            if (na != nb)
                return na < nb;
            // Equal values with different lengths put the shorter run first, so "eth1" sorts
            // before "eth01".
            if (ie - i != je - j)
                return ie - i < je - j;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // With a common prefix exhausted, the shorter remainder sorts first, so "eth" comes before
    // "eth0".
    return a.size() - i < b.size() - j;
}

QString readLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 256 bytes of the first line; a missing file gives an empty string.
    return QString::fromLatin1(f.readLine(256)).trimmed();
}

// Six bytes "aa:bb:..." as "AA-BB-..."; empty for anything else.
QString formatAddress(const QString& sysfs)
{
    const QStringList parts = sysfs.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return {};
    QStringList out;
    for (const QString& p : parts) {
        bool ok = false;
        const uint v = p.toUInt(&ok, 16);
        // Rejects parts longer than two characters; a one-digit part is padded, so "a" becomes
        // "0A".
        if (!ok || p.size() > 2 || v > 0xFF)
            return {};
        out.append(QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper());
    }
    return out.join(QLatin1Char('-'));
}

} // namespace

QString firstAdapterAddress(const QString& sysfsRoot)
{
    QStringList names = QDir(sysfsRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorting makes the choice independent of the order the folder listing returns.
    std::sort(names.begin(), names.end(), nameLess);
    const QString zero = QStringLiteral("00-00-00-00-00-00");
    QString fallback;
    for (const QString& name : names) {
        const QString dir = sysfsRoot + QLatin1Char('/') + name;
        // 772 is the loopback device type.
        if (name == QLatin1String("lo") || readLine(dir + QStringLiteral("/type")) == QLatin1String("772"))
            continue;
        const QString address = formatAddress(readLine(dir + QStringLiteral("/address")));
        if (address.isEmpty() || address == zero)
            continue;
        // The first interface with a "device" entry is returned at once; others only serve as the
        // fallback.
        if (QFileInfo::exists(dir + QStringLiteral("/device")))
            return address;
        if (fallback.isEmpty())
            fallback = address;
    }
    return fallback;
}

} // namespace platform
