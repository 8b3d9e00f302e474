// Writes and shows the station's settings from the command line, as the settings dialog
// stores them: `kiosk-settings TrybPracy=B Program\PortSzeregowyCzytnikaRFID=/dev/ttyUSB0`.
// Names are relative to the station's key; a name may start with subkeys ("Program\...").
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// The station's root key; every name given on the command line and every printed line is relative
// to it.
const QString kStacja = QStringLiteral("Software\\LUMERA\\lumera.kiosk");

void pokaz(platform::SettingsStore& store, const QString& key, QTextStream& out)
{
    for (const QString& name : store.valueNames(key)) {
        // Strips the root from the key: for the root itself the prefix is empty, and for
        // "<root>\Program" it becomes "Program\", so the lines read as they are typed.
        QString rel = key.mid(kStacja.size());
        if (rel.startsWith(QLatin1Char('\\')))
            rel = rel.mid(1) + QLatin1Char('\\');
        out << rel << name << '=' << store.readString(key, name) << '\n';
    }
    // Subkeys are walked depth-first after the key's own values.
    for (const QString& sub : store.subkeys(key))
        pokaz(store, key + QLatin1Char('\\') + sub, out);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << "usage: kiosk-settings [Name=Value ...]\n"
               "Sets the station's values (Name may start with subkeys, e.g. Program\\PortSzeregowyCzytnikaRFID)\n"
               "and prints every value of the station. The file: $KIOSK_SETTINGS_FILE, else "
            << platform::SettingsStore::defaultFilePath() << '\n';
        return 0;
    }
    platform::SettingsStore& store = platform::SettingsStore::user();
    int status = 0;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // -1 means there is no '=' and 0 means an empty name; both are reported and skipped with
        // status 2, while a later failed write sets status 1.
        if (eq <= 0) {
            err << "not Name=Value: " << a << '\n';
            status = 2;
            continue;
        }
        QString name = a.left(eq);
        QString key = kStacja;
        // Only the last backslash splits: "A\B\Port=1" stores Port under <root>\A\B.
        const qsizetype slash = name.lastIndexOf(QLatin1Char('\\'));
        if (slash >= 0) {
            key += QLatin1Char('\\') + name.left(slash);
            name = name.mid(slash + 1);
        }
        if (name.isEmpty() || !store.writeString(key, name, a.mid(eq + 1))) {
            err << "cannot store " << a << ": " << store.lastError() << '\n';
            status = 1;
        }
    }
    // The listing is printed whatever the writes did, so the output shows the stored state.
    out << "Settings: " << store.filePath() << '\n';
    pokaz(store, kStacja, out);
    return status;
}
