#pragma once

#include "fb/database.h"
#include "support/fixtures.h"
#include "support/plik_serwera.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Stations as separate processes against the Firebird server: a copy of the resort database
// where the server can open it, copies of this test program each running one station's
// child test, and the line each child prints at its end.
namespace testy {

// A database copy on the server for the parent and its stations; the parent's own connection `c`.
class BazaNaSerwerze : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!serwerDostepny())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (the test command starts one)";
        QDir().mkpath(katalogSerwera());
        plik = katalogSerwera() + "/" + QFileInfo(dir.path()).fileName() + ".fdb";
        QFile::remove(plik);
        ASSERT_TRUE(QFile::copy(szablonBazy(), plik));
        udostepnij_serwerowi(plik);
        nazwa = "127.0.0.1/3050:" + plik;
        c = polacz(nazwa);
    }
    void TearDown() override
    {
        c.reset();
        if (!plik.isEmpty())
            QFile::remove(plik);
    }

    QTemporaryDir dir;
    QString plik, nazwa;
    std::unique_ptr<fb::Connection> c;
};

// Starts `ile` stations, numbered from 1: copies of this test program running only the
// disabled child test `test` ("Suite.DISABLED_Name"). Each keeps its own settings file in
// `katalog`, as separate computers do; `srodowisko(nr, env)` adds the station's own variables.
inline std::vector<std::unique_ptr<QProcess>> uruchom_stacje(int ile, const QString& test, const QString& katalog,
                                                             const std::function<void(int, QProcessEnvironment&)>& srodowisko)
{
    std::vector<std::unique_ptr<QProcess>> stacje;
    for (int s = 0; s < ile; ++s) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        srodowisko(s + 1, env);
        env.insert(QStringLiteral("KIOSK_SETTINGS_FILE"), katalog + QStringLiteral("/registry%1.json").arg(s));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + test});
        EXPECT_TRUE(p->waitForStarted(10000)) << test.toStdString() << " " << s + 1;
        stacje.push_back(std::move(p));
    }
    return stacje;
}

// A station's end: its whole output and the words of its "STACJA ..." line ("STACJA" first).
// A station that does not end in two minutes, fails, or prints no such line is a failure of
// the test, and its words are then empty.
struct WynikStacji {
    QString wyjscie;
    QStringList pola;
};
inline WynikStacji wynik_stacji(QProcess& p)
{
    WynikStacji w;
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << "the station did not end";
        return w;
    }
    w.wyjscie = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << w.wyjscie.toStdString();
    const qsizetype i = w.wyjscie.indexOf(QLatin1String("STACJA "));
    if (i < 0) {
        ADD_FAILURE() << "no STACJA line: " << w.wyjscie.toStdString();
        return w;
    }
    w.pola = w.wyjscie.mid(i).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    return w;
}

} // namespace testy
