/*
 * Builds the rich-text cells of the treatment lists, the treatment card and the info window from
 * one record of a dataset, addressed by its index rather than the current record. Field texts are
 * escaped with html before they enter the markup. Kontekst supplies the day, the clock, high
 * contrast, and the nwdu, nwnp and nwpz switches that hide age, room or parameters. Pictures are
 * referenced by img src names: icons by idx: numbers, and photos and the three drawn pictures by
 * keys first added to a PictureContainer. Decoded photos and drawn pictures are kept in
 * function-level statics, so a screen built again reuses the same images.
 */
#include "treatment/komorki_zabiegow.h"

#include "common/formatdaty.h"
#include "common/wspolne.h"
#include "fb/dataset.h"
#include "widgets/picturecontainer.h"
#include "widgets/screenkit.h"

#include <QCache>
#include <QHash>
#include <QPainter>

namespace komorki_zabiegow {

namespace {

// K_POKOJ equal to this text marks an outpatient row; the doctor line, the treatment line and the
// info window all branch on it.
const QString kDochodzacy = QStringLiteral("Dochodzący");
// The age and room line in 12 points: the grids' base type is too small to read at a
// treatment room's distance, and the line still leaves the 120-pixel rows room for the rest.
const QString kOtworzWiekPokoj = QStringLiteral("<font size=\"12\">");

QString txt(const fb::Dataset& ds, int rec, const char* pole)
{
    // Reads the field of record rec, not of the dataset's current record, as text.
    return ds.fieldAt(rec, QLatin1String(pole)).asString();
}

QString esc(const fb::Dataset& ds, int rec, const char* pole)
{
    return html(txt(ds, rec, pole));
}

bool jest_null(const fb::Dataset& ds, int rec, const char* pole)
{
    return ds.fieldAt(rec, QLatin1String(pole)).isNull();
}

// Long time format "hh:mm:ss": hours and minutes as two-digit texts.
void godzina_minuty(const QTime& t, QString& hh, QString& mm)
{
    // Formats as hh:mm:ss and cuts by position: 09:05:00 gives "09" and "05", and an invalid time
    // gives empty texts.
    const QString s = t.toString(QStringLiteral("hh:mm:ss"));
    hh = s.mid(0, 2);
    mm = s.mid(3, 2);
}

QTime czas_pola(const fb::Dataset& ds, int rec, const char* pole)
{
    const QVariant v = ds.fieldAt(rec, QLatin1String(pole)).value();
    // GODZINA may arrive as a timestamp or as a time; only the time of day is used.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QString ikony_zdrowia(const fb::Dataset& ds, int rec)
{
    QString t;
    const struct {
        const char* pole;
        int ikona;
    } flagi[] = {{"IMPLANT", 187}, {"ROZRUSZNIK", 185}, {"NTM", 199}, {"NTS", 200}, {"WZW", 190}};
    // Each flag set to "T" adds its icon, in the table's order.
    for (const auto& f : flagi)
        if (txt(ds, rec, f.pole) == QLatin1String("T"))
            t += QStringLiteral("<IMG src=\"idx:%1\">").arg(f.ikona);
    const QString cuk = txt(ds, rec, "CUKRZYCA");
    // Upper-case "T" and lower-case "t" pick different icons; any other value adds none.
    if (cuk == QLatin1String("T"))
        t += QStringLiteral("<IMG src=\"idx:188\">");
    else if (cuk == QLatin1String("t"))
        t += QStringLiteral("<IMG src=\"idx:189\">");
    if (txt(ds, rec, "NIESLYSZACY") == QLatin1String("T"))
        t += QStringLiteral("<IMG src=\"idx:186\">");
    const QString ik = txt(ds, rec, "IKONKA");
    // A single digit 1–8 adds icon 190 plus the digit, so "3" gives idx:193; anything longer, or
    // outside that range, adds nothing.
    if (ik.size() == 1 && ik[0] >= QLatin1Char('1') && ik[0] <= QLatin1Char('8'))
        t += QStringLiteral("<IMG src=\"idx:") + QString::number(190 + ik.toInt()) + QStringLiteral("\">");
    return t;
}

QString ikona_oceny_listy(int ocena)
{
    // Scores outside 1–6 add no icon; the indexes match those opis_karty builds as 65 + score.
    switch (ocena) {
    case 1: return QStringLiteral("<IMG src=\"idx:66\"  valign=\"bottom\"> ");
    case 2: return QStringLiteral("<IMG src=\"idx:67\" valign=\"bottom\"> ");
    case 3: return QStringLiteral("<IMG src=\"idx:68\"  valign=\"bottom\"> ");
    case 4: return QStringLiteral("<IMG src=\"idx:69\" valign=\"bottom\"> ");
    case 5: return QStringLiteral("<IMG src=\"idx:70\" valign=\"bottom\"> ");
    case 6: return QStringLiteral("<IMG src=\"idx:71\" valign=\"bottom\"> ");
    default: return {};
    }
}

// The doctor / outpatient line (before trimming).
QString linia_l(const fb::Dataset& ds, int rec)
{
    // For rows not marked outpatient, this gives the doctor, or nothing when LEKARZ is blank. For
    // outpatients, it gives who confirmed once STATUS is "T", else the treatment and its
    // performer.
    if (txt(ds, rec, "K_POKOJ") != kDochodzacy) {
        if (!txt(ds, rec, "LEKARZ").trimmed().isEmpty())
            return QStringLiteral("Lekarz: <b>") + esc(ds, rec, "LEKARZ") + QStringLiteral("</b>");
        return {};
    }
    if (txt(ds, rec, "STATUS") == QLatin1String("T"))
        return QStringLiteral("Potwierdzil: <b>") + esc(ds, rec, "WYKONAL") + QStringLiteral("</b>");
    return QStringLiteral("Zabieg: <b>") + esc(ds, rec, "NAZWA_ZAB") + QStringLiteral("</b> ") + QStringLiteral("Wykonujący: <b>")
           + esc(ds, rec, "PODZABIEG") + QStringLiteral("</b> ");
}

bool zalegly(const fb::Dataset& ds, int rec, const Kontekst& k)
{
    // Only when k.nie_wykonane is set. The row's hour on k.dzien is then compared with local now,
    // so a 9:30 row is overdue once 9:30 of that day has passed.
    if (!k.nie_wykonane)
        return false;
    return QDateTime(k.dzien, czas_pola(ds, rec, "GODZINA")) < k.teraz_lokalnie;
}

QString wiek_tekst(const fb::Dataset& ds, int rec, const QDate& dzis)
{
    return wiek_slownie(ds.fieldAt(rec, QStringLiteral("DATA_URODZENIA")).asDate(), dzis);
}

QImage narysuj_obrazek(const QString& nazwa)
{
    QImage img(43, 43, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // "puste" is a transparent 43×43 square that holds the place when there is nothing to show.
    if (nazwa == QLatin1String("puste"))
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // "info" is a blue disc with "i"; any other name gets a red disc with "zł".
    const bool info = nazwa == QLatin1String("info");
    p.setBrush(info ? QColor(0x1E, 0x6F, 0xD9) : QColor(0xD9, 0x30, 0x25));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(1, 1, 41, 41));
    p.setPen(Qt::white);
    QFont f;
    f.setBold(true);
    f.setPixelSize(26);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, info ? QStringLiteral("i") : QStringLiteral("zł"));
    return img;
}

// The person's picture from its stored bytes, the no-photo picture when they hold none.
// Decoded pictures are kept by their bytes: a list shown again (a new screen for every
// card) decodes nothing, and the same image lets the grid reuse the cells it laid out.
QImage odczytane_zdjecie(const QByteArray& dane)
{
    // The no-photo picture is built once and returned both for empty bytes and for bytes that do
    // not decode.
    static const QImage brak = widgets::noPhotoPicture();
    if (dane.isEmpty())
        return brak;
    // Costs are in kB, so the cache holds about 32 MB of decoded pixels plus their source bytes.
    static QCache<QByteArray, QImage> odczytane(32 * 1024); // kB of pixels and bytes
    if (const QImage* kept = odczytane.object(dane))
        return *kept;
    QImage obraz;
    obraz.loadFromData(dane);
    // Undecodable bytes are not cached, so they are decoded again on every request.
    if (obraz.isNull())
        return brak;
    // For example, a 90×120 picture at 4 bytes per pixel is 43200 bytes; with 10000 source bytes
    // the cost is 53200 / 1024 + 1 = 52.
    const qsizetype koszt = (obraz.sizeInBytes() + dane.size()) / 1024 + 1;
    // The cache takes ownership of the heap copy; the returned image shares its pixels through
    // Qt's implicit sharing.
    auto* kopia = new QImage(obraz);
    odczytane.insert(dane, kopia, koszt); // too large for the cache: deleted, not kept
    return obraz;
}

} // namespace

QString html(const QString& tekst)
{
    QString w;
    w.reserve(tekst.size());
    for (const QChar c : tekst) {
        // Only &, < and > are replaced; quotes pass through unchanged.
        if (c == QLatin1Char('&'))
            w += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            w += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            w += QStringLiteral("&gt;");
        else
            w += c;
    }
    return w;
}

QString GodzinaBezZera(const QString& hh)
{
    // Drops one leading zero from an hour of two or more characters: "09" gives "9" and "00" gives
    // "0", while "0" and "10" stay as they are.
    if (hh.size() > 1 && hh.startsWith(QLatin1Char('0')))
        return hh.mid(1, 1);
    return hh;
}

QString klucz_zdjecia(const QString& zrodlo, const QString& typ_k, int kur_id)
{
    // Plain concatenation: source "Z", type "K" and ID 15 give "ZK15", the name zdjecie registers
    // and puts in img src.
    return zrodlo + typ_k + QString::number(kur_id);
}

QImage obrazek(const QString& nazwa)
{
    // Drawn once: every list screen adds them, and the same picture (the same image, not
    // an equal one) lets the grid find the cells it laid out for the screen before.
    static QHash<QString, QImage> narysowane;
    // The key includes the default font's key, so the discs' texts are drawn anew when the default
    // font changes.
    const QString klucz = nazwa + QLatin1Char('|') + QFont().key();
    auto it = narysowane.constFind(klucz);
    if (it == narysowane.constEnd())
        it = narysowane.insert(klucz, narysuj_obrazek(nazwa));
    return *it;
}

void dodaj_obrazki(widgets::PictureContainer& kontener)
{
    // Registers the three names that uwagi refers to in its img src attributes.
    for (const char* n : {"puste", "info", "platnosci"})
        kontener.add(QLatin1String(n), obrazek(QLatin1String(n)));
}

QString godzina_pokoj(const fb::Dataset& ds, int rec, const Kontekst& k)
{
    QString t;
    // A non-blank PRZYW_KOD puts a yellow banner above the hour; otherwise a line break stands in
    // its place.
    if (!txt(ds, rec, "PRZYW_KOD").trimmed().isEmpty())
        t = QStringLiteral("<p align=\"center\" bgcolor=\"clYellow\"><font color=\"clNavy\"><b> ") + esc(ds, rec, "PRZYW_KOD")
            + QStringLiteral(" </b></p>");
    else
        t = QStringLiteral("<br>");
    QString c1 = QStringLiteral("clRed"), c2 = c1, c3 = QStringLiteral("clNavy");
    // In high contrast all three colours are black for the current record and yellow for the
    // others.
    if (k.wysoki_kontrast)
        c1 = c2 = c3 = rec == ds.recNo() ? QStringLiteral("clBlack") : QStringLiteral("clYellow");
    QString hh, mm;
    godzina_minuty(czas_pola(ds, rec, "GODZINA"), hh, mm);
    // The hour loses its leading zero and the minutes are raised: 09:05 shows as 9 with a
    // superscript 05, above the room name.
    t += QStringLiteral("<p align=\"center\"><font size=\"20\" color=\"") + c1 + QStringLiteral("\"><b>") + GodzinaBezZera(hh)
         + QStringLiteral("</b></font\"><SUP><font size=\"16\"  color=\"") + c2 + QStringLiteral("\"><b>") + mm
         + QStringLiteral("</b></font></SUP>") + QStringLiteral("</font><br><br><font size=\"12\" color=\"") + c3
         + QStringLiteral("\">") + esc(ds, rec, "NAZWA_PK") + QStringLiteral("</font></p>");
    return t;
}

QString zdjecie(const fb::Dataset& ds, int rec, widgets::PictureContainer& kontener)
{
    // The key comes from the row's source, type and KUR_ID; only the first row with a given key
    // decodes its photo into the container.
    const QString klucz = klucz_zdjecia(txt(ds, rec, "ZRODLO"), txt(ds, rec, "TYP_K"),
                                        ds.fieldAt(rec, QStringLiteral("KUR_ID")).asInteger());
    if (!kontener.contains(klucz)) {
        const fb::Field f = ds.fieldAt(rec, QStringLiteral("ZDJECIE"));
        kontener.add(klucz, odczytane_zdjecie(f.isNull() ? QByteArray() : f.asBytes()));
    }
    // The photo is shown scaled to 90×120 pixels.
    return QStringLiteral("<p align=\"center\"><img src=\"") + klucz
           + QStringLiteral("\" valign=\"middle\" height=\"120\" width=\"90\"></p>");
}

QString uwagi(const fb::Dataset& ds, int rec)
{
    // A null UWAGI_WYK still shows the empty picture, so cells with and without notes are laid out
    // alike.
    const QString n = jest_null(ds, rec, "UWAGI_WYK") ? QStringLiteral("puste") : QStringLiteral("info");
    QString t = QStringLiteral("<p align=\"center\"><img src=\"") + n
                + QStringLiteral("\" valign=\"middle\" height=\"43\" width=\"43\"></p>");
    // The payments picture is added whenever ZAPLACONY is anything but "T", including empty.
    if (txt(ds, rec, "ZAPLACONY") != QLatin1String("T"))
        t += QStringLiteral("<br><p align=\"center\"><img src=\"platnosci\" valign=\"middle\" height=\"43\" width=\"43\"></p>");
    return t;
}

QString opis(const fb::Dataset& ds, int rec, const Kontekst& k)
{
    // In high contrast, s replaces every chosen colour: black for the current record, yellow for
    // the others.
    const QString s = rec == ds.recNo() ? QStringLiteral("clBlack") : QStringLiteral("clYellow");
    auto kolor = [&](const QString& c) { return k.wysoki_kontrast ? s : c; };
    const QString zrodlo = txt(ds, rec, "ZRODLO");
    const QString typ = txt(ds, rec, "TYP_K");
    const QString nazwisko = esc(ds, rec, "NAZWISKO_IMIE");
    const bool po_terminie = zalegly(ds, rec, k);
    // Parameters are shown only when nwpz is off and PARAMETRY is not blank.
    const bool parametry = !k.nwpz && !txt(ds, rec, "PARAMETRY").trimmed().isEmpty();

    QString t = QStringLiteral("<br><p align=\"left\" valign=\"bottom\">");
    // There are three layouts: source "Z" with a type other than "K" or "O"; KUR_ID -2, labelled
    // Osoba dochodząca; and every other row, which gets the score, age, health icons and room.
    if (zrodlo == QLatin1String("Z") && typ != QLatin1String("K") && typ != QLatin1String("O")) {
        t += QStringLiteral("<font size=\"18\" color=\"") + kolor(QStringLiteral("#FF8C00")) + QStringLiteral("\"><b>") + nazwisko
             + QStringLiteral(" </b></font>");
        t += QStringLiteral(" <font size=\"12\" color =\"") + kolor(QStringLiteral("clMaroon")) + QStringLiteral("\">[")
             + esc(ds, rec, "POBYT") + QStringLiteral("]</font>");
        // nwnp drops this extra line break here, and drops the room and its line break in the
        // third layout.
        if (!k.nwnp)
            t += QStringLiteral("<br>");
        t += QStringLiteral("<br><br>") + esc(ds, rec, "PODZABIEG");
        if (parametry)
            t += QStringLiteral(" Parametry: <i>") + esc(ds, rec, "PARAMETRY") + QStringLiteral("</i>");
    } else if (ds.fieldAt(rec, QStringLiteral("KUR_ID")).asInteger() == -2) {
        // An overdue name is red and struck through, and is followed by the overdue icon.
        if (po_terminie)
            t += QStringLiteral("<font size=\"18\" color=\"") + kolor(QStringLiteral("clRed")) + QStringLiteral("\"><s><b>")
                 + nazwisko + QStringLiteral(" </b></s></font>");
        else
            t += QStringLiteral("<font size=\"18\" color=\"") + kolor(QStringLiteral("clBlack")) + QStringLiteral("\"><b>")
                 + nazwisko + QStringLiteral(" </b></font>");
        if (po_terminie)
            t += QStringLiteral("<IMG src=\"idx:91\" valign=\"bottom\">");
        t += QStringLiteral("<br> Osoba dochodząca");
        t += QStringLiteral("<br><br>") + esc(ds, rec, "PODZABIEG");
    } else {
        t += ikona_oceny_listy(ds.fieldAt(rec, QStringLiteral("OCENA")).asInteger());
        if (po_terminie)
            t += QStringLiteral("<font size=\"18\" color=\"") + kolor(QStringLiteral("clRed")) + QStringLiteral("\"><s><b>")
                 + nazwisko + QStringLiteral("</b></s></font>");
        else
            t += QStringLiteral("<font size=\"18\" color=\"") + kolor(QStringLiteral("clBlack")) + QStringLiteral("\"><b>")
                 + nazwisko + QStringLiteral("</b></font>");
        if (po_terminie)
            t += QStringLiteral(" <IMG src=\"idx:91\" valign=\"bottom\">");
        if (txt(ds, rec, "EWUS") == QLatin1String("1"))
            t += QStringLiteral(" <IMG src=\"idx:183\" valign=\"bottom\">");
        t += QStringLiteral(" <font size=\"12\" color =\"") + kolor(QStringLiteral("clMaroon")) + QStringLiteral("\">[")
             + esc(ds, rec, "POBYT") + QStringLiteral("]</font>") + QStringLiteral("<br>");
        t += kOtworzWiekPokoj;
        // Age needs nwdu off and a birth date; it is counted to the server's day, not the local
        // one.
        if (!k.nwdu && !jest_null(ds, rec, "DATA_URODZENIA"))
            t += QStringLiteral("[Wiek: ") + wiek_tekst(ds, rec, k.dzis_serwera) + QStringLiteral("] ");
        t += ikony_zdrowia(ds, rec);
        if (!k.nwnp)
            t += QStringLiteral(" [Pokój: ") + esc(ds, rec, "K_POKOJ") + QStringLiteral("]");
        t += QStringLiteral("</font>");
        if (!k.nwnp)
            t += QStringLiteral("<br>");
        // The doctor or outpatient line is trimmed here, unlike in opis_karty.
        t += QStringLiteral("<font size=\"10\">") + linia_l(ds, rec).trimmed();
        // PODZABIEG and the parameters are added only for rows not marked outpatient.
        if (txt(ds, rec, "K_POKOJ") != kDochodzacy) {
            t += QStringLiteral("<br>") + esc(ds, rec, "PODZABIEG");
            if (parametry)
                t += QStringLiteral(" Parametry: <i>") + esc(ds, rec, "PARAMETRY") + QStringLiteral("</i>");
        }
        t += QStringLiteral("</font>");
    }
    // D: when and by whom it was performed.
    if (txt(ds, rec, "STATUS") == QLatin1String("T") && !txt(ds, rec, "WYKONANO").isEmpty()) {
        // This needs STATUS "T" and a non-empty WYKONANO; the date goes through formatuj_date and
        // the hour loses its leading zero.
        const QString g = k.wysoki_kontrast ? QStringLiteral("clWhite") : QStringLiteral("clGray");
        const QDateTime w = ds.fieldAt(rec, QStringLiteral("WYKONANO")).asDateTime();
        QString hh, mm;
        godzina_minuty(w.time(), hh, mm);
        t += QStringLiteral("<br><font size=\"10\" color=\"") + g + QStringLiteral("\">Wykonano: ")
             + formatuj_date(QStringLiteral("dd.mm.yyyy"), w.date()) + QLatin1Char(' ') + GodzinaBezZera(hh)
             + QStringLiteral("</font><font size=\"8\" color=\"") + g + QStringLiteral("\"><sup>") + mm
             + QStringLiteral("</sup></font><font size=\"10\" color=\"") + g + QStringLiteral("\"><i> ") + esc(ds, rec, "WYKONAL")
             + QStringLiteral("</i></font>");
    }
    t += QStringLiteral("</p>");
    return t;
}

QString godzina_pokoj_karty(const fb::Dataset& ds, int rec)
{
    // An empty dataset gives an empty cell instead of reading a missing record.
    if (ds.isEmpty())
        return {};
    QString hh, mm;
    godzina_minuty(czas_pola(ds, rec, "GODZINA"), hh, mm);
    // Unlike the list cell, the hour keeps its leading zero. An HTML comment, which is not
    // rendered, carries the row's identifiers as [@NAME:value] pairs, e.g. [@ID:12][@ZRODLO:Z].
    return QStringLiteral("<br><p align=\"center\"><font size=\"18\">") + hh + QStringLiteral("<SUP>") + mm + QStringLiteral("</SUP>")
           + QStringLiteral("</font><br><br><font size=\"14\">") + esc(ds, rec, "NAZWA_PK") + QStringLiteral("</font><!-- [@ID:")
           + QString::number(ds.fieldAt(rec, QStringLiteral("ID")).asInteger()) + QStringLiteral("][@ZRODLO:")
           + txt(ds, rec, "ZRODLO") + QStringLiteral("][@KUR_ID:")
           + QString::number(ds.fieldAt(rec, QStringLiteral("KUR_ID")).asInteger()) + QStringLiteral("][@TYP_K:")
           + txt(ds, rec, "TYP_K") + QStringLiteral("][@ID_PODZAB:") + txt(ds, rec, "ID_PODZABIEGU")
           + QStringLiteral("][@ID_TP:") + txt(ds, rec, "ID_TP") + QStringLiteral("][@JAK_POTW:") + txt(ds, rec, "JAK_POTW_OP")
           + QStringLiteral("] --></p>");
}

QString opis_karty(const fb::Dataset& ds, int rec, const QDate& dzis_serwera)
{
    if (ds.isEmpty())
        return {};
    // The card ignores the Kontekst switches: age, room and parameters are shown whenever the row
    // has them, and WYKONANO is printed as its raw text.
    QString t = QStringLiteral("<br><p align=\"left\" valign=\"bottom\">");
    const int ocena = ds.fieldAt(rec, QStringLiteral("OCENA")).asInteger();
    // Score 3 gives idx:68; other scores add no icon.
    if (ocena >= 1 && ocena <= 6)
        t += QStringLiteral("<IMG src=\"idx:%1\">").arg(65 + ocena);
    t += QStringLiteral("<font size=\"18\"><b> ") + esc(ds, rec, "NAZWISKO_IMIE") + QStringLiteral(" </b></font><br>");
    t += kOtworzWiekPokoj;
    if (!jest_null(ds, rec, "DATA_URODZENIA"))
        t += QStringLiteral("[Wiek: ") + wiek_tekst(ds, rec, dzis_serwera) + QStringLiteral("] ");
    t += ikony_zdrowia(ds, rec);
    t += QStringLiteral(" [Pokój: ") + esc(ds, rec, "K_POKOJ") + QStringLiteral("]</font><br>");
    t += QStringLiteral("<font size=\"10\">") + linia_l(ds, rec);
    if (txt(ds, rec, "K_POKOJ") != kDochodzacy)
        t += QStringLiteral("<br>") + esc(ds, rec, "PODZABIEG");
    if (!txt(ds, rec, "PARAMETRY").trimmed().isEmpty())
        t += QStringLiteral(" Parametry: <i>") + esc(ds, rec, "PARAMETRY") + QStringLiteral("</i>");
    t += QStringLiteral("</font>");
    if (txt(ds, rec, "STATUS") == QLatin1String("T") && !txt(ds, rec, "WYKONANO").isEmpty())
        t += QStringLiteral("<br><font size=\"10\" color=\"red\">Wykonano: <b>") + txt(ds, rec, "WYKONANO")
             + QStringLiteral("</b></font>");
    t += QStringLiteral("</p>");
    return t;
}

QString dane_okna_info(const fb::Dataset& ds, int rec, const Kontekst& k)
{
    // In high contrast all three colours become white.
    const QString m = k.wysoki_kontrast ? QStringLiteral("clWhite") : QStringLiteral("clMaroon");
    const QString c = k.wysoki_kontrast ? QStringLiteral("clWhite") : QStringLiteral("clBlack");
    const QString g = k.wysoki_kontrast ? QStringLiteral("clWhite") : QStringLiteral("clGray");
    QString d = QStringLiteral("<p align=\"left\"><font size=\"12\" color =\"") + m + QStringLiteral("\">Pobyt: ")
                + esc(ds, rec, "POBYT") + QStringLiteral("</font><hr><br>");
    if (!k.nwdu && !jest_null(ds, rec, "DATA_URODZENIA"))
        d += QStringLiteral("<font size=\"10\" color=\"") + c + QStringLiteral("\">Wiek: ")
             + okres_do_dzis_slownie(ds.fieldAt(rec, QStringLiteral("DATA_URODZENIA")).asDate(), k.dzis_serwera)
             + QLatin1Char(' ');
    d += ikony_zdrowia(ds, rec);
    if (!k.nwnp)
        d += QStringLiteral(" Pokój: ") + esc(ds, rec, "K_POKOJ") + QStringLiteral("</font><br>");
    d += QStringLiteral("<font size=\"10\" color=\"") + c + QStringLiteral("\">");
    if (txt(ds, rec, "K_POKOJ") != kDochodzacy) {
        d += QStringLiteral("Lekarz: <b>") + esc(ds, rec, "LEKARZ") + QStringLiteral("</b><br><b>") + esc(ds, rec, "PODZABIEG")
             + QStringLiteral("</b>");
        if (!k.nwpz && !txt(ds, rec, "PARAMETRY").trimmed().isEmpty())
            d += QStringLiteral(" Parametry: <i>") + esc(ds, rec, "PARAMETRY") + QStringLiteral("</i>");
    } else if (txt(ds, rec, "STATUS") == QLatin1String("T")) {
        d += QStringLiteral("Potwierdzil: <b>") + esc(ds, rec, "WYKONAL") + QStringLiteral("</b>");
    } else {
        d += QStringLiteral("Zabieg: <b>") + esc(ds, rec, "NAZWA_ZAB") + QStringLiteral("</b> ") + QStringLiteral("Wykonujący: <b>")
             + esc(ds, rec, "PODZABIEG") + QStringLiteral("</b> ");
    }
    d += QStringLiteral("</font>");
    const QString otw = QStringLiteral("<br><font size=\"10\" color=\"") + g + QStringLiteral("\">");
    // There are three states: not performed unless STATUS is "T"; performed with no time when
    // WYKONANO is null; otherwise performed, with its time and performer.
    if (txt(ds, rec, "STATUS") != QLatin1String("T")) {
        d += otw + QStringLiteral("Status: Niewykonany</font>");
    } else if (jest_null(ds, rec, "WYKONANO")) {
        d += otw + QStringLiteral("Status: Wykonany</font>");
    } else {
        const QDateTime w = ds.fieldAt(rec, QStringLiteral("WYKONANO")).asDateTime();
        QString hh, mm;
        godzina_minuty(w.time(), hh, mm);
        d += otw + QStringLiteral("Status: Wykonano ") + formatuj_date(QStringLiteral("dd.mm.yyyy"), w.date()) + QLatin1Char(' ')
             + GodzinaBezZera(hh) + QStringLiteral("</font><font size=\"8\" color=\"") + g + QStringLiteral("\"><sup>") + mm
             + QStringLiteral("</sup></font><font size=\"10\" color=\"") + g + QStringLiteral("\"><i> ") + esc(ds, rec, "WYKONAL")
             + QStringLiteral("</i></font>");
    }
    d += QStringLiteral("</p>");
    return d;
}

} // namespace komorki_zabiegow
