/*
 * Loads named statement texts written in a small line format. czytaj_teksty_prywatne parses that
 * format. wczytaj_prywatne starts from the entries compiled into the resources and overlays a file
 * named by KIOSK_STATEMENTS, or else the file of that name beside the executable. The merged map
 * is cached in prywatne under a mutex. tekst_prywatny fills the cache on first use, and
 * przeladuj_teksty_prywatne rebuilds it.
 */
#include "data/teksty_prywatne.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <optional>

QMap<QString, QString> wbudowane_teksty_prywatne()
{
    QFile plik(QStringLiteral(":/db/kiosk_statements.sql"));
    // A resource that cannot be opened yields an empty built-in set rather than an error.
    if (!plik.open(QIODevice::ReadOnly))
        return {};
    return czytaj_teksty_prywatne(QString::fromUtf8(plik.readAll()));
}

QMap<QString, QString> czytaj_teksty_prywatne(const QString& tresc)
{
    QMap<QString, QString> wynik;
    QString nazwa;
    QStringList linie;
    // zamknij ends the current entry: it drops trailing blank lines, stores the rest under the
    // current name and starts over. Text before the first header is never stored, because nazwa is
    // still empty then. Example: "--@ A\nselect 1\n\n--@ B" gives A = "select 1" and B = "".
    auto zamknij = [&] {
        while (!linie.isEmpty() && linie.last().trimmed().isEmpty())
            linie.removeLast();
        if (!nazwa.isEmpty())
            wynik.insert(nazwa, linie.join(QLatin1Char('\n')));
        linie.clear();
    };
    for (QString linia : tresc.split(QLatin1Char('\n'))) {
        // Strips the carriage return so that files with CRLF line endings parse the same way as LF
        // files.
        if (linia.endsWith(QLatin1Char('\r')))
            linia.chop(1);
        if (linia.startsWith(QLatin1String("--@ "))) {
            zamknij();
            // The name is everything after the four-character marker, trimmed. A repeated name
            // overwrites the earlier entry.
            nazwa = linia.mid(4).trimmed();
        } else if (!nazwa.isEmpty()) {
            linie << linia;
        }
    }
    zamknij();
    return wynik;
}

namespace {
QMutex prywatneMutex;
std::optional<QMap<QString, QString>> prywatne;

QMap<QString, QString> wczytaj_prywatne()
{
    QMap<QString, QString> wynik = wbudowane_teksty_prywatne();
    QString sciezka = qEnvironmentVariable("KIOSK_STATEMENTS");
    // applicationDirPath needs a QCoreApplication, so without one and without the variable no file
    // is read.
    if (sciezka.isEmpty() && QCoreApplication::instance())
        sciezka = QCoreApplication::applicationDirPath() + QStringLiteral("/kiosk_statements.sql");
    QFile plik(sciezka);
    if (!sciezka.isEmpty() && plik.open(QIODevice::ReadOnly)) {
        const QMap<QString, QString> zPliku = czytaj_teksty_prywatne(QString::fromUtf8(plik.readAll()));
        for (auto it = zPliku.cbegin(); it != zPliku.cend(); ++it)
            if (!it.value().trimmed().isEmpty())
                wynik.insert(it.key(), it.value());
    }
    return wynik;
}
} // namespace

void przeladuj_teksty_prywatne()
{
    QMutexLocker lock(&prywatneMutex);
    prywatne = wczytaj_prywatne();
}

QString tekst_prywatny(const char* nazwa)
{
    QMutexLocker lock(&prywatneMutex);
    // Filled once, then reused until przeladuj_teksty_prywatne. An unknown name gives an empty
    // QString.
    if (!prywatne)
        prywatne = wczytaj_prywatne();
    return prywatne->value(QString::fromLatin1(nazwa));
}

