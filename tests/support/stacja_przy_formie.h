#pragma once

#include "app/dyspozycja.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "platform/inifile.h"
#include "support/envguard.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A station at its main form, the way the card dispatch sees it: the program's path lies in
// the test's own folder, whose ini file names the test's database copy.
//
// The path is set for one SetUp/TearDown pair and dropped in TearDown. A fixture that runs
// TearDown and SetUp again for each row of a table must not make the new guard while the old
// one lives: the old one's restore would unset the path, and the ini would then be the one
// beside the test program, which every process of that program running in parallel rewrites
// with its own database.
template <typename Baza = BazaTest>
class StacjaPrzyFormie : public Baza {
protected:
    // The program's folder and ini, then the main form (which reads the settings store).
    void uruchom_forme()
    {
        program.reset();
        program.emplace("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + QStringLiteral("/ValmorentaKiosk")));
        ASSERT_EQ(QFileInfo(sciezka_ini()).path().toStdString(), dir.path().toStdString());
        ASSERT_TRUE(platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", this->kopia->sciezka()));
        forma = std::make_unique<TValmorentaKiosk_lumera>();
        ustaw_sluchacza_komunikatow([this](const QString& t, const QColor&) { banery << t; });
    }
    void TearDown() override
    {
        ustaw_sluchacza_komunikatow({});
        forma.reset();
        program.reset();
        Baza::TearDown();
    }

    // A card (or a typed code) at the main screen; `banery` then holds its banners.
    void karta(const QString& kod)
    {
        banery.clear();
        forma->Edit1->setText(kod);
        obsluz_karte(*forma, kod);
    }

    QTemporaryDir dir;
    std::optional<EnvGuard> program;
    std::unique_ptr<TValmorentaKiosk_lumera> forma;
    QStringList banery;
};
