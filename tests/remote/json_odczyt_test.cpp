/*
 * Checks tekst_czlonu on one parsed object: strings as they stand, numbers in shortest decimal
 * form (10500, 2.5, -7), true and false as words only when the third argument is true, and null,
 * arrays, objects and absent members as the empty text.
 */
#include "remote/json_odczyt.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

// A received member as text: the commands read true and false as words, the display
// devices' replies as nothing; everything else reads the same for both.
TEST(TekstCzlonu, ScalarsAsTextOthersEmpty)
{
    const QJsonObject o = QJsonDocument::fromJson(
                              R"({"s":"Gabinet 3 – masaż","pusty":"","n":10500,"r":2.5,"ujemna":-7,"t":true,"f":false,)"
                              R"("nic":null,"tab":["ident"],"obj":{"typ":"stan"}})")
                              .object();
    // A parse failure would make every member absent and let the empty expectations pass, so the
    // parse is checked first.
    ASSERT_FALSE(o.isEmpty());
    const struct {
        const char* nazwa;
        const char* bez_logicznych;
        const char* z_logicznymi;
    } przypadki[] = {{"s", "Gabinet 3 – masaż", "Gabinet 3 – masaż"},
                     {"pusty", "", ""},
                     {"n", "10500", "10500"},
                     {"r", "2.5", "2.5"},
                     {"ujemna", "-7", "-7"},
                     {"t", "", "true"},
                     {"f", "", "false"},
                     {"nic", "", ""},
                     {"tab", "", ""},
                     {"obj", "", ""},
                     {"brak", "", ""}};
    for (const auto& p : przypadki) {
        const QString nazwa = QString::fromLatin1(p.nazwa);
        EXPECT_EQ(tekst_czlonu(o, nazwa).toStdString(), p.bez_logicznych) << p.nazwa;
        EXPECT_EQ(tekst_czlonu(o, nazwa, true).toStdString(), p.z_logicznymi) << p.nazwa;
    }
}
