/*
 * Prints the confirmation that a treatment was performed. The SQL texts for therapeutic and
 * commercial treatments, each in a full and a voucher variant, are registered under the group
 * "wydruki". drukuj picks the commercial texts when the source starts with 'K' and otherwise the
 * therapeutic ones. It reads the patient name, date, performer and treatment name in a read-only
 * transaction, and for the full variant also the company logo. It then draws either an A5 page or
 * a 70 mm column on A4, previews or prints it, plays a sound after printing and finally rolls the
 * transaction back. DrukujPotwierdzenieZabiegu fills the TWydruk and chooses the voucher form when
 * ktory_wydruk is 1.
 */
#include "treatment/potw_zab_wydr.h"

#include "data/bazy_operacje.h"
#include "data/sql_teksty.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "report/cupsprinting.h"
#include "report/report.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSoundEffect>

#include <memory>

namespace potw_wydruk {

namespace {
// The confirmed treatment with its patient and the operator who confirmed it (or the one
// printing): the part the confirmation and the voucher printouts share.
const QString kZrodlaLecznicze = QStringLiteral(
    "from KURACJUSZE_ZAB KZ\r\n"
    "join ZABIEGI Z on Z.ID = KZ.ID_ZAB\r\n"
    "join KURACJUSZE K on K.ID = KZ.ID_KURACJUSZA\r\n"
    "left join OPERATORZY OP1 on OP1.ID = KZ.WYKONAL\r\n"
    "left join OPERATORZY OP2 on OP2.ID = :ID_OPER\r\n"
    "where KZ.ID = :ID_ZAB");
// The person is either a patient (type 'K') or an entry of SPA_DOCHODZACY (type 'D'). The type
// checks in the left joins let only one of the two match, and the select lists merge them with
// coalesce.
const QString kZrodlaKomercyjne = QStringLiteral(
    "from KOMERCJA_KUR_ZAB KKZ\r\n"
    "join KOMERCJA_ZABIEGI Z on Z.ID = KKZ.ID_ZABIEGU\r\n"
    "left join KURACJUSZE K on KKZ.TYP_KURACJUSZA = 'K' and K.ID = KKZ.ID_KURACJUSZA\r\n"
    "left join SPA_DOCHODZACY SP on KKZ.TYP_KURACJUSZA = 'D' and SP.ID = KKZ.ID_KURACJUSZA\r\n"
    "left join OPERATORZY OP1 on OP1.ID = KKZ.POTWIERDZIL\r\n"
    "left join OPERATORZY OP2 on OP2.ID = :ID_OPER\r\n"
    "where KKZ.ID = :ID_ZAB");
} // namespace

// When no execution time or performer is stored yet, the current timestamp and the operator passed
// as :ID_OPER are printed instead.
const QString ZabiegLeczniczy = QStringLiteral(
    "select coalesce(KZ.WYKONANO, localtimestamp) as WYKONANO, K.IMIE || ' ' || K.NAZWISKO as IMIE_NAZWISKO, "
    "coalesce(OP1.NAZWISKO, OP2.NAZWISKO) as WYKONUJACY, Z.NAZWA as ZABIEG, K.FIRMA\r\n") +
    kZrodlaLecznicze;

// A person who is not a patient has no K.FIRMA, so the logo of company 1 is used.
const QString ZabiegKomercyjny = QStringLiteral(
    "select coalesce(KKZ.DATA_POTWIERDZENIA, localtimestamp) as WYKONANO,\r\n"
    "       coalesce(K.IMIE, SP.IMIE) || ' ' || coalesce(K.NAZWISKO, SP.NAZWISKO) as IMIE_NAZWISKO,\r\n"
    "       coalesce(OP1.NAZWISKO, OP2.NAZWISKO) as WYKONUJACY, Z.NAZWA as ZABIEG, coalesce(K.FIRMA, 1) as FIRMA\r\n") +
    kZrodlaKomercyjne;

// The voucher variants leave out FIRMA because drukuj reads no logo for the voucher.
const QString ZabiegLeczniczyBon = QStringLiteral(
    "select coalesce(KZ.WYKONANO, localtimestamp) as WYKONANO, K.IMIE || ' ' || K.NAZWISKO as IMIE_NAZWISKO, "
    "coalesce(OP1.NAZWISKO, OP2.NAZWISKO) as WYKONUJACY, Z.NAZWA as ZABIEG\r\n") +
    kZrodlaLecznicze;

const QString ZabiegKomercyjnyBon = QStringLiteral(
    "select coalesce(KKZ.DATA_POTWIERDZENIA, localtimestamp) as WYKONANO, coalesce(K.IMIE, SP.IMIE) || ' ' || "
    "coalesce(K.NAZWISKO, SP.NAZWISKO) as IMIE_NAZWISKO,\r\n"
    "       coalesce(OP1.NAZWISKO, OP2.NAZWISKO) as WYKONUJACY, Z.NAZWA as ZABIEG\r\n") +
    kZrodlaKomercyjne;

const QString Logo = QStringLiteral("select LOGO from FIRMA where ID = :ID");

const QString podpis = QStringLiteral("Wydruk z programu ValmorentaKiosk, LUMERA Krelno");

// Created once and owned by the application object. Reusing the single effect lets a new print
// stop a sound that is still playing.
QSoundEffect* dzwiek()
{
    static QSoundEffect* graj = [] {
        auto* s = new QSoundEffect(QCoreApplication::instance());
        return s;
    }();
    return graj;
}

} // namespace potw_wydruk

// Registers the printout texts under the group "wydruki", keyed by their constant names.
void sql_teksty::zarejestruj_wydruki()
{
    using namespace potw_wydruk;
    zarejestruj(QStringLiteral("wydruki"), {
        {"ZabiegLeczniczy", ZabiegLeczniczy},
        {"ZabiegKomercyjny", ZabiegKomercyjny},
        {"ZabiegLeczniczyBon", ZabiegLeczniczyBon},
        {"ZabiegKomercyjnyBon", ZabiegKomercyjnyBon},
        {"Logo", Logo},
    });
}

namespace {

const QString kTytul = QStringLiteral("POTWIERDZENIE WYKONANIA ZABIEGU");
const QString kCzcionka = QStringLiteral("DejaVu Sans");

struct Dane {
    QString imie_nazwisko, data, wykonujacy, zabieg, rodzaj, podpis;
    QImage logo;
};

// "dd/MM/yyyy hh:mm" with the locale's own date separator.
QString data_wykonania(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    // A sample date with a two-digit day and month is formatted in the locale's short format. The
    // first non-digit becomes the separator only if it is '.', '-' or '/'; any other separator,
    // such as a space, keeps the default '/'.
    const QString wzor = QLocale().toString(QDate(2000, 11, 22), QLocale::ShortFormat);
    QChar sep = QLatin1Char('/');
    for (QChar c : wzor)
        if (!c.isDigit()) {
            if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/'))
                sep = c;
            break;
        }
    return t.toString(QStringLiteral("dd%1MM%1yyyy hh:mm").arg(sep));
}

class RaportPotwierdzenia : public report::Report {
public:
    RaportPotwierdzenia(const Dane& d, bool bon) : m_d(d), m_bon(bon)
    {
        // The voucher prints on A4 and uses only its left column; the full confirmation fills an
        // A5 sheet.
        printerSettings.paperSize = bon ? report::A4 : report::A5;
    }
    bool createPage(report::PageCanvas& c, int) override
    {
        if (m_bon)
            bonownik(c);
        else
            strona(c);
        return false;
    }

private:
    // Draws the performer's name above a rule with the caption "/ wykonujący /" below it, in a box
    // w wide starting at x.
    void podpis_wykonujacego(report::PageCanvas& c, double x, double y, double w)
    {
        c.text(QRectF(x, y, w, 3.5), Qt::AlignHCenter | Qt::AlignBottom, m_d.wykonujacy, report::PageCanvas::font(kCzcionka, 6));
        c.line(QPointF(x, y + 4), QPointF(x + w, y + 4), 0.2);
        c.text(QRectF(x, y + 4.5, w, 3.5), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("/ wykonujący /"),
               report::PageCanvas::font(kCzcionka, 6));
    }

    // A5, margins 10 mm: logo, title, labels and values side by side, signature, page footer.
    void strona(report::PageCanvas& c)
    {
        const double l = 10, w = 128;
        c.image(QRectF(l, 10, 98, 17), m_d.logo);
        c.text(QRectF(l, 31, w, 7), Qt::AlignHCenter | Qt::AlignVCenter, kTytul, report::PageCanvas::font(kCzcionka, 12, true));
        // Labels end at 52 and values start at 55 with a width of 83. Each row advances y by 7,
        // starting at 46.
        const double etykiety = 42, wartosci = l + etykiety + 3, szer = w - etykiety - 3;
        double y = 46;
        auto wiersz = [&](const QString& etykieta, const QString& wartosc) {
            c.text(QRectF(l, y, etykiety, 5), Qt::AlignRight | Qt::AlignVCenter, etykieta, report::PageCanvas::font(kCzcionka, 10));
            c.fittedText(QRectF(wartosci, y, szer, 5), Qt::AlignLeft | Qt::AlignVCenter, wartosc, kCzcionka, 10, 8);
            y += 7;
        };
        wiersz(QStringLiteral("Imię i nazwisko:"), m_d.imie_nazwisko);
        wiersz(QStringLiteral("Data wykonania:"), m_d.data);
        wiersz(QStringLiteral("Rodzaj zabiegu:"), m_d.zabieg);
        // The treatment kind has no label and is placed 2.5 above the advanced y, under the
        // treatment name. Trace: the treatment row is at y 60, kind at 64.5, the performer at 72,
        // and the signature block at x 78, y 91.
        c.fittedText(QRectF(wartosci, y - 2.5, szer, 5), Qt::AlignLeft | Qt::AlignVCenter, m_d.rodzaj, kCzcionka, 10, 8);
        y += 5;
        wiersz(QStringLiteral("Wykonujący:"), m_d.wykonujacy);
        podpis_wykonujacego(c, l + w - 60, y + 12, 60);
        // The footer rule sits at 194 on the 210-tall A5 page, with the program line below it.
        c.line(QPointF(l, 194), QPointF(l + w, 194), 0.2);
        c.text(QRectF(l, 195, w, 4), Qt::AlignLeft | Qt::AlignTop, m_d.podpis, report::PageCanvas::font(kCzcionka, 6));
    }

    // A column 70 mm wide at the left of an A4 page: labels above values.
    void bonownik(report::PageCanvas& c)
    {
        const double l = 10, w = 70;
        double y = 10;
        c.line(QPointF(l, y), QPointF(l + w, y), 0.3);
        // The title sits between the rules at 10 and 17.
        c.fittedText(QRectF(l, y + 1, w, 5), Qt::AlignHCenter | Qt::AlignVCenter, kTytul, kCzcionka, 10, 7, true);
        y += 7;
        c.line(QPointF(l, y), QPointF(l + w, y), 0.3);
        y += 2;
        auto etykieta = [&](const QString& t) {
            c.text(QRectF(l, y, w, 4), Qt::AlignLeft | Qt::AlignVCenter, t, report::PageCanvas::font(kCzcionka, 8));
            y += 4;
        };
        auto wartosc = [&](const QString& t) {
            c.fittedText(QRectF(l, y, w, 4), Qt::AlignLeft | Qt::AlignVCenter, t, kCzcionka, 8, 6);
            y += 5;
        };
        etykieta(QStringLiteral("Imię i nazwisko:"));
        wartosc(m_d.imie_nazwisko);
        etykieta(QStringLiteral("Data wykonania:"));
        wartosc(m_d.data);
        // The kind is on the same line as its 25-wide label; the treatment name comes on the next
        // line.
        c.text(QRectF(l, y, 25, 4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Rodzaj zabiegu:"),
               report::PageCanvas::font(kCzcionka, 8));
        c.fittedText(QRectF(l + 25, y, w - 25, 4), Qt::AlignLeft | Qt::AlignVCenter, m_d.rodzaj, kCzcionka, 8, 6);
        y += 4;
        wartosc(m_d.zabieg);
        etykieta(QStringLiteral("Wykonujący:"));
        wartosc(m_d.wykonujacy);
        c.line(QPointF(l, y), QPointF(l + w, y), 0.2);
        // The 10 of space above the signature block and the 10 below it frame the performer's
        // signature between two rules.
        y += 10;
        podpis_wykonujacego(c, l + 10, y, w - 20);
        y += 10;
        c.line(QPointF(l, y), QPointF(l + w, y), 0.2);
        c.text(QRectF(l, y + 0.5, w, 4), Qt::AlignLeft | Qt::AlignTop, m_d.podpis, report::PageCanvas::font(kCzcionka, 6));
    }

    Dane m_d;
    bool m_bon;
};

} // namespace

void Tpotw_zab_wydr::drukuj(TWydruk td)
{
    Dane d;
    d.podpis = td.podpis_wydruku;
    const bool komercyjny = td.pytanie.startsWith(QLatin1Char('K')); // empty counts as "N"
    d.rodzaj = komercyjny ? QStringLiteral("Zabieg komercyjny") : QStringLiteral("Zabieg leczniczy");

    // With no transaction, no query is created and the same error is thrown, so the code below
    // always has both.
    auto transakcja = utworz_transakcje(fb::TransactionKind::ReadOnly);
    auto IBQuery1 = transakcja ? utworz_zapytanie(transakcja.get()) : nullptr;
    if (!IBQuery1)
        throw fb::Error(QStringLiteral("Brak połączenia z bazą danych"));
    if (bonownik())
        IBQuery1->setSql(komercyjny ? potw_wydruk::ZabiegKomercyjnyBon : potw_wydruk::ZabiegLeczniczyBon);
    else
        IBQuery1->setSql(komercyjny ? potw_wydruk::ZabiegKomercyjny : potw_wydruk::ZabiegLeczniczy);
    // ID_ZAB is the treatment record; ID_OPER is the operator used when none is stored with the
    // treatment.
    IBQuery1->setParam(QStringLiteral("ID_ZAB"), td.id_tabeli);
    IBQuery1->setParam(QStringLiteral("ID_OPER"), td.obiekt);
    IBQuery1->open();
    // With no matching record the report is still printed, with blank values.
    if (!IBQuery1->isEmpty()) {
        d.imie_nazwisko = IBQuery1->field(QStringLiteral("IMIE_NAZWISKO")).asString().trimmed();
        d.data = data_wykonania(IBQuery1->field(QStringLiteral("WYKONANO")).asDateTime());
        d.wykonujacy = IBQuery1->field(QStringLiteral("WYKONUJACY")).asString().trimmed();
        d.zabieg = IBQuery1->field(QStringLiteral("ZABIEG")).asString().trimmed();
    }
    std::unique_ptr<fb::Dataset> IBfirma;
    if (!bonownik()) {
        IBfirma = utworz_zapytanie(transakcja.get());
        IBfirma->setSql(potw_wydruk::Logo);
        // With no treatment record the logo is looked up for ID 0. A NULL logo leaves the picture
        // empty.
        IBfirma->setParam(QStringLiteral("ID"),
                          IBQuery1->isEmpty() ? 0 : IBQuery1->field(QStringLiteral("FIRMA")).asInteger());
        IBfirma->open();
        if (!IBfirma->isEmpty() && !IBfirma->field(QStringLiteral("LOGO")).isNull())
            d.logo = QImage::fromData(IBfirma->field(QStringLiteral("LOGO")).asBytes());
    }

    RaportPotwierdzenia QuickRep1(d, bonownik());
    QuickRep1.printerSettings.copies = td.kopi;
    // A printer that is not installed leaves the default printer.
    const int indeks = report::cups::printerNames().indexOf(td.drukarka);
    QuickRep1.printerSettings.printerIndex = indeks;
    QuickRep1.printerSettings.printerName = indeks >= 0 ? td.drukarka : QString();
    // The title includes the patient's name.
    QuickRep1.reportTitle = kTytul + QLatin1Char(' ') + d.imie_nazwisko;
    // The sound file is looked up relative to the current directory, and a missing file stays
    // silent.
    QuickRep1.afterPrint = [] {
        const QString wav = QDir::current().filePath(QStringLiteral("gpzd/dd-wyd.wav"));
        if (!QFileInfo::exists(wav))
            return;
        QSoundEffect* graj = potw_wydruk::dzwiek();
        graj->stop();
        graj->setSource(QUrl::fromLocalFile(wav));
        graj->play();
    };
    // Print failures and exceptions are logged with the treatment ID. Other exceptions are
    // swallowed so that the cleanup below still runs.
    try {
        if (td.podglad) {
            QuickRep1.previewModal();
        } else {
            QString blad;
            if (!QuickRep1.print(&blad))
                zapisz_log(QStringLiteral("Wydruk potwierdzenia zabiegu %1: %2").arg(td.id_tabeli).arg(blad));
        }
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Wydruk potwierdzenia zabiegu %1: %2").arg(td.id_tabeli).arg(QString::fromUtf8(e.what())));
    } catch (...) {
    }
    // The read-only transaction is only rolled back, and errors while closing are ignored.
    try {
        IBQuery1->close();
        if (IBfirma)
            IBfirma->close();
        transakcja->rollback();
    } catch (...) {
    }
}

void DrukujPotwierdzenieZabiegu(int ktory_wydruk, const QString& ZRODLO, int ID, int id_oper, const QString& drukarka, WId okno)
{
    TWydruk td;
    // handle_db stays null when there is no DM1.
    td.handle_db = DM1 ? static_cast<void*>(DM1->IBBaza) : nullptr;
    td.handle_aplication = okno;
    td.drukarka = drukarka;
    td.podpis_wydruku = potw_wydruk::podpis;
    // One copy, no preview, no duplex.
    td.kopi = 1;
    td.podglad = false;
    td.duplex = false;
    td.id_tabeli = ID;
    td.obiekt = id_oper;
    td.pytanie = ZRODLO;
    std::unique_ptr<Tpotw_zab_wydr> forma;
    // 1 selects the voucher form; every other value gives the full confirmation. The unique_ptr
    // frees the form on return, and also when drukuj throws.
    if (ktory_wydruk == 1)
        forma = std::make_unique<Tpotw_zab_wydr_bon>();
    else
        forma = std::make_unique<Tpotw_zab_wydr>();
    forma->drukuj(td);
}
