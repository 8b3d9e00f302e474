#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "fb/database.h"

class TDM1;

namespace testy {

// The template database built from db/ for this build.
QString szablonBazy();
// A fresh copy of the template in its own folder; removed with the object.
class KopiaBazy {
public:
    KopiaBazy();
    QString sciezka() const { return m_sciezka; }

private:
    QTemporaryDir m_dir;
    QString m_sciezka;
};

// Connection parameters of the program's database account.
QStringList parametryPolaczenia();
std::unique_ptr<fb::Connection> polacz(const QString& baza);

// The Firebird server on 127.0.0.1:3050 when the test command started one
// (KIOSK_FB_SERVER=1), else empty. Server databases must live where the server can read them.
bool serwerDostepny();
QString katalogSerwera();

} // namespace testy

// A test with a data module connected to its own copy of the resort database.
class BazaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<testy::KopiaBazy> kopia;
    std::unique_ptr<TDM1> dm;
};
