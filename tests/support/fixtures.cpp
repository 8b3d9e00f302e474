/*
 * Each test gets a fresh copy of the template database (path from KIOSK_TEMPLATE_DB) in a
 * temporary folder, and BazaTest opens a data module on it with the program's connection
 * parameters, then closes the module before removing the copy.
 */
#include "support/fixtures.h"

#include "data/bazy_operacje.h"
#include "data/polaczenie.h"

#include <QFile>

namespace testy {

QString szablonBazy()
{
    return qEnvironmentVariable("KIOSK_TEMPLATE_DB");
}

KopiaBazy::KopiaBazy()
{
    m_sciezka = m_dir.path() + QStringLiteral("/kurort.fdb");
    if (!QFile::copy(szablonBazy(), m_sciezka))
        ADD_FAILURE() << "cannot copy the template database " << szablonBazy().toStdString();
    // QFile::copy keeps the template's permissions, which may be read-only, and the copy must be
    // writable.
    QFile::setPermissions(m_sciezka, QFile::ReadOwner | QFile::WriteOwner);
}

QStringList parametryPolaczenia()
{
    return parametry_polaczenia_programu();
}

std::unique_ptr<fb::Connection> polacz(const QString& baza)
{
    auto c = std::make_unique<fb::Connection>();
    c->setDatabaseName(baza);
    c->setParams(parametryPolaczenia());
    c->open();
    return c;
}

bool serwerDostepny()
{
    return qEnvironmentVariable("KIOSK_FB_SERVER") == QLatin1String("1");
}

QString katalogSerwera()
{
    return qEnvironmentVariable("KIOSK_FB_SERVER_DIR", QStringLiteral("/var/tmp/kiosk-fb"));
}

} // namespace testy

void BazaTest::SetUp()
{
    kopia = std::make_unique<testy::KopiaBazy>();
    dm = std::make_unique<TDM1>();
    DM1 = dm.get();
    dm->IBBaza->setDatabaseName(kopia->sciezka());
    dm->IBBaza->setParams(testy::parametryPolaczenia());
    dm->IBBaza->open();
    czas_serwera_zapomnij();
}

void BazaTest::TearDown()
{
    // The module goes first, so its connection is closed before the copy's folder is removed.
    dm.reset();
    kopia.reset();
}
