/*
 * Tests two cell builders of komorki_zabiegow against a database copy: the notes window's details
 * panel, built from a one-row dataset that imitates a treatment record, and the list's photo cell,
 * which puts decoded pictures into a PictureContainer under a per-person key. Each test runs a
 * table of cases. Each case checks the produced HTML, either as spaceless plain text or through
 * the picture stored under the key.
 */
#include "fb/database.h"
#include "fb/dataset.h"
#include "support/fixtures.h"
#include "support/pliki.h"
#include "treatment/komorki_zabiegow.h"
#include "widgets/minihtml.h"
#include "widgets/picturecontainer.h"
#include "widgets/screenkit.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The details panel of the notes window from one record (columns as KIOSK_ZABIEGI gives them).
TEST(DaneOknaInfo, LinesFollowTheRecordAndTheSettings)
{
    testy::KopiaBazy kopia;
    auto baza = testy::polacz(kopia.sciezka());
    ASSERT_TRUE(baza);
    fb::Transaction tr(baza.get(), fb::TransactionKind::ReadOnly);
    tr.start();
    // Each string in zawiera is split on '|' into fragments that must all appear in the spaceless
    // text; nie_zawiera must not appear in the raw HTML, and an empty one skips that check.
    const struct {
        const char* opis;
        const char* pokoj;
        const char* status;
        const char* wykonano; // SQL expression
        bool nwdu, nwnp, kontrast;
        const char* zawiera;
        const char* nie_zawiera;
    } przypadki[] = {
        {"planned patient", "12", "N", "null", false, false, false,
         "Pobyt: T1Wiek: | Pokój: 12Lekarz: dr Lis Masaż Parametry: 20 minStatus: Niewykonany", "Potwierdzil"},
        {"performed without a time", "12", "T", "null", false, false, false, "Status: Wykonany", "Niewykonany"},
        {"performed at a time", "12", "T", "cast('2026-01-02 09:05:00' as timestamp)", false, false, false,
         "Status: Wykonano 02.01.2026 905 Anna", "Niewykonany"},
        {"outpatient performed", "Dochodzący", "T", "null", false, false, false, "Potwierdzil: Anna", "Lekarz"},
        {"outpatient planned", "Dochodzący", "N", "null", false, false, false, "Zabieg: Masaż klasyczny Wykonujący: Masaż",
         "Potwierdzil"},
        {"age and room hidden", "12", "N", "null", true, true, false, "Pobyt: T1", "Pokój"},
        {"high contrast", "12", "N", "null", false, false, true, "", "clMaroon"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        fb::Dataset ds(&tr);
        // RDB$DATABASE yields one row, so the record is built purely from casts. %1 is the room,
        // %2 the status, and %3 is pasted as raw SQL, so "null" becomes cast(null as timestamp).
        ds.setSql(QStringLiteral("select cast('T1' as varchar(10)) as POBYT, cast('1950-05-05' as date) as DATA_URODZENIA, "
                                 "cast('%1' as varchar(20)) as K_POKOJ, cast('dr Lis' as varchar(100)) as LEKARZ, "
                                 "cast('Masaż' as varchar(100)) as PODZABIEG, cast('20 min' as varchar(130)) as PARAMETRY, "
                                 "cast('Masaż klasyczny' as varchar(100)) as NAZWA_ZAB, cast('%2' as char(1)) as STATUS, "
                                 "cast(%3 as timestamp) as WYKONANO, cast('Anna' as varchar(50)) as WYKONAL, "
                                 "cast('T' as char(1)) as IMPLANT, cast(null as char(1)) as ROZRUSZNIK, cast(null as char(1)) as NTM, "
                                 "cast(null as char(1)) as NTS, cast(null as char(1)) as WZW, cast(null as char(1)) as CUKRZYCA, "
                                 "cast(null as char(1)) as NIESLYSZACY, cast(null as char(1)) as IKONKA from RDB$DATABASE")
                      .arg(QString::fromUtf8(p.pokoj), QLatin1String(p.status), QLatin1String(p.wykonano)));
        ds.open();
        komorki_zabiegow::Kontekst k;
        k.nwdu = p.nwdu;
        k.nwnp = p.nwnp;
        k.wysoki_kontrast = p.kontrast;
        // The server day is fixed to the day of the "performed at a time" timestamp, so the
        // expected text does not depend on when the test runs.
        k.dzis_serwera = QDate(2026, 1, 2);
        const QString html = komorki_zabiegow::dane_okna_info(ds, 0, k);
        // Spaces are removed from both the text and each fragment, so layout and spacing in the
        // HTML do not matter: "Pobyt: T1Wiek:" compares as "Pobyt:T1Wiek:".
        const QString tekst = widgets::plainText(html).simplified().remove(' ');
        for (const QString& czesc : QString::fromUtf8(p.zawiera).split('|', Qt::SkipEmptyParts))
            EXPECT_TRUE(tekst.contains(QString(czesc).remove(' '))) << czesc.toStdString() << " in " << tekst.toStdString();
        if (*p.nie_zawiera) {
            // The raw HTML is checked, not the text, so a colour name that lives only in markup,
            // such as clMaroon, is caught.
            EXPECT_FALSE(html.contains(QString::fromUtf8(p.nie_zawiera))) << html.toStdString();
        }
        // Every case, whatever its settings, must carry this same picture reference.
        EXPECT_TRUE(html.contains("<IMG src=\"idx:187\">"));
        // The age label is present exactly when nwdu is off.
        EXPECT_EQ(html.contains("Wiek: "), !p.nwdu);
    }
}

} // namespace

namespace {

QByteArray png(const QColor& kolor)
{
    // A 9×12 single-colour PNG, so any pixel identifies the colour.
    return testy::png(9, 12, kolor);
}

// The list's photo cell: each person's own picture from the stored bytes (kept decoded
// between screens), the no-photo picture for no bytes or bytes that are no picture.
TEST(ZdjecieListy, EachPersonShowsThePictureOfTheirBytes)
{
    testy::KopiaBazy kopia;
    auto baza = testy::polacz(kopia.sciezka());
    ASSERT_TRUE(baza);
    fb::Transaction tr(baza.get(), fb::TransactionKind::ReadOnly);
    tr.start();
    // Persons 1 and 3 share the same red bytes, so identical bytes under different IDs must still
    // give each person a picture under their own key.
    const QByteArray czerwone = png(Qt::red), niebieskie = png(Qt::blue);
    const struct {
        int id;
        QByteArray dane;
        QColor kolor; // invalid: the no-photo picture
    } osoby[] = {
        {1, czerwone, Qt::red}, {2, niebieskie, Qt::blue}, {3, czerwone, Qt::red},
        {4, QByteArray(), QColor()}, {5, QByteArray("to nie obraz"), QColor()},
    };
    const QImage brak = widgets::noPhotoPicture();
    // Twice, as two screens made one after the other show them.
    for (int ekran = 0; ekran < 2; ++ekran) {
        widgets::PictureContainer kontener;
        for (const auto& o : osoby) {
            SCOPED_TRACE(o.id);
            fb::Dataset ds(&tr);
            // Empty bytes become SQL null; other bytes become an x'…' hex literal. Person 5's
            // bytes are plain text, not a picture.
            const QString dane = o.dane.isEmpty() ? QStringLiteral("null")
                                                  : QStringLiteral("x'") + QString::fromLatin1(o.dane.toHex()) + u'\'';
            ds.setSql(QStringLiteral("select 'Z' as ZRODLO, 'K' as TYP_K, %1 as KUR_ID, "
                                     "cast(%2 as blob sub_type binary) as ZDJECIE from RDB$DATABASE")
                          .arg(o.id)
                          .arg(dane));
            ds.open();
            const QString html = komorki_zabiegow::zdjecie(ds, 0, kontener);
            // The key built from source, kind and ID must appear in the HTML and also find the
            // picture in the container.
            const QString klucz = komorki_zabiegow::klucz_zdjecia(QStringLiteral("Z"), QStringLiteral("K"), o.id);
            EXPECT_TRUE(html.contains(klucz));
            const QImage obraz = kontener.picture(klucz);
            if (o.kolor.isValid()) {
                ASSERT_EQ(obraz.size(), QSize(9, 12));
                // (4, 6) lies inside the 9×12 image.
                EXPECT_EQ(obraz.pixelColor(4, 6), o.kolor);
            } else {
                // Both images are converted to RGB32 so that a difference in pixel format alone
                // cannot fail the comparison.
                EXPECT_EQ(obraz.convertToFormat(QImage::Format_RGB32), brak.convertToFormat(QImage::Format_RGB32));
            }
        }
    }
}

} // namespace
