/*
 * Shows one patient's details for the active meal in a frameless modal dialog and asks whether to
 * issue it. FormShow runs PokazPosilek, which reads one row by idKuracjusza and aktPosilek, fills
 * the labels and then decides whether the confirm picture Image4 stays. It checks, in order, the
 * portions used against those assigned, the patient's canteen against the station's two, and
 * whether the meal is switched off. rozmiesc then sizes the message labels to the space left of
 * the pictures. The dialog ends with 1 for a confirmed meal and 2 for cancel, Escape, a refused
 * check or the timeout.
 */
#include "canteen/stolowka_info.h"

#include "canteen/sql_stolowka.h"
#include "data/bazy_operacje.h"
#include "fb/error.h"
#include "screens/TimeOut.h"
#include "screens/ekran_karty.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QDateTime>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Makes a Tahoma label with a size in pixels. A default (invalid) colour keeps the palette's text
// colour.
QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, int piksele, bool gruba,
                 const QColor& kolor = QColor())
{
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(QLatin1String(nazwa));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(piksele);
    f.setBold(gruba);
    l->setFont(f);
    if (kolor.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kolor);
        l->setPalette(p);
    }
    return l;
}

// Changes only the WindowText role, so the label's other palette colours stay as they are.
void kolor_tekstu(QLabel* l, const QColor& kolor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kolor);
    l->setPalette(p);
}

// A null database field shows as " - " instead of an empty label.
QString albo_kreska(const fb::Field& f)
{
    return f.isNull() ? QStringLiteral(" - ") : f.asString();
}

// The query column names for one meal: portions used, portions assigned, time of use, plus the
// message shown when none are assigned.
struct KolumnyPosilku {
    const char* bylo;
    const char* przydzielono;
    const char* czas;
    const char* brak;
};

// Any code not listed, 'S' included, falls to the breakfast columns. For example, 'O' reads
// BYLO_OBIAD, OBIAD and OBIAD_CZAS.
KolumnyPosilku kolumny(QChar kod)
{
    switch (kod.unicode()) {
    case '2':
        return {"BYLO_SNIADANIE_DRUGIE", "SNIADANIE2", "SNIAD_DRUGIE_CZAS", "Nie przydzielono drugiego śniadania"};
    case 'L':
        return {"BYLO_LUNCH", "LUNCH", "LUNCH_CZAS", "Nie przydzielono lunch-u"};
    case 'O':
        return {"BYLO_OBIAD", "OBIAD", "OBIAD_CZAS", "Nie przydzielono obiadu"};
    case 'P':
        return {"BYLO_PODWIECZOREK", "PODWIECZOREK", "PODWIECZOREK_CZAS", "Nie przydzielono podwieczorku"};
    case 'K':
        return {"BYLO_KOLACJA", "KOLACJA", "KOLACJA_CZAS", "Nie przydzielono kolacji"};
    default:
        return {"BYLO_SNIADANIE", "SNIADANIE", "SNIAD_CZAS", "Nie przydzielono śniadania"};
    }
}

} // namespace

// Unlike kolumny, an unknown code gives " - " here rather than breakfast.
QString domyslna_nazwa_posilku(QChar kod)
{
    switch (kod.unicode()) {
    case '2':
        return QStringLiteral("DRUGIE ŚNIADANIE");
    case 'K':
        return QStringLiteral("KOLACJA");
    case 'L':
        return QStringLiteral("LUNCH");
    case 'O':
        return QStringLiteral("OBIAD");
    case 'P':
        return QStringLiteral("PODWIECZOREK");
    case 'S':
        return QStringLiteral("ŚNIADANIE");
    default:
        return QStringLiteral(" - ");
    }
}

// Paints each picture as an n-by-n pixmap. "bez_zdjecia" gives a grey silhouette, "potwierdz" a
// green tick, and any other name a red cross.
QPixmap obraz_stolowki(const QString& nazwa, int n)
{
    QPixmap pm(n, n);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (nazwa == QLatin1String("bez_zdjecia")) {
        p.fillRect(pm.rect(), QColor(220, 220, 220));
        p.setBrush(QColor(160, 160, 160));
        p.setPen(Qt::NoPen);
        // The head: for n = 162 the circle's box starts at (48.6, 24.3) and is 64.8 wide.
        p.drawEllipse(QRectF(n * 0.3, n * 0.15, n * 0.4, n * 0.4));
        // Angles are in sixteenths of a degree, so 180 * 16 draws the upper half-disc as
        // shoulders.
        p.drawChord(QRectF(n * 0.15, n * 0.6, n * 0.7, n * 0.7), 0, 180 * 16);
        return pm;
    }
    const bool tak = nazwa == QLatin1String("potwierdz");
    p.setBrush(tak ? QColor(68, 168, 68) : QColor(221, 0, 0));
    p.setPen(Qt::NoPen);
    // The 2-pixel inset on each side keeps the antialiased edge inside the pixmap. For n = 106 the
    // square is 102 wide with a corner radius of 15.9.
    p.drawRoundedRect(QRectF(2, 2, n - 4, n - 4), n * 0.15, n * 0.15);
    p.setPen(QPen(Qt::white, n * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (tak) {
        QPainterPath path;
        path.moveTo(n * 0.25, n * 0.52);
        path.lineTo(n * 0.43, n * 0.7);
        path.lineTo(n * 0.76, n * 0.3);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(n * 0.3, n * 0.3), QPointF(n * 0.7, n * 0.7));
        p.drawLine(QPointF(n * 0.7, n * 0.3), QPointF(n * 0.3, n * 0.7));
    }
    return pm;
}

Tstol_info::Tstol_info(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("stol_info"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // As wide as the smallest kiosk screen allows: a stay type and a meal of the diet's own
    // name each fit in at most two lines beside their captions.
    constexpr int szerokosc = 1000;
    setFixedSize(szerokosc, 379);
    widgets::setBackground(this, QColor(166, 202, 240)); // sky blue

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(8, 8, 8, 8);
    glowny->setSpacing(6);
    auto* gora = new QHBoxLayout;
    // The stretch of 1 gives any spare height to the top part, since PanelPotw has a fixed height.
    glowny->addLayout(gora, 1);

    auto* panelZdjecia = new QWidget(this);
    widgets::setBackground(panelZdjecia, kolor_z_bgr(0xEEEEEE));
    auto* lz = new QVBoxLayout(panelZdjecia);
    lz->setContentsMargins(4, 4, 4, 4);
    zdjecie = new QLabel(panelZdjecia);
    zdjecie->setObjectName(QStringLiteral("zdjecie"));
    // setScaledContents stretches a photo of any size to 133 by 162.
    zdjecie->setFixedSize(133, 162);
    zdjecie->setScaledContents(true);
    lz->addWidget(zdjecie);
    gora->addWidget(panelZdjecia);

    auto* prawa = new QVBoxLayout;
    gora->addLayout(prawa, 1);
    auto* pasek = new QWidget(this);
    widgets::setBackground(pasek, Qt::white);
    auto* lp = new QHBoxLayout(pasek);
    lp->setContentsMargins(8, 2, 8, 2);
    nazwiskoimie = etykieta(pasek, "nazwiskoimie", QString(), 21, true);
    lp->addWidget(nazwiskoimie);
    prawa->addWidget(pasek);

    auto* szczegoly = new QWidget(this);
    widgets::setBackground(szczegoly, kolor_z_bgr(0xF4F4F4));
    auto* siatka = new QGridLayout(szczegoly);
    siatka->setContentsMargins(8, 2, 8, 2);
    siatka->setVerticalSpacing(4); // a value in two lines stays apart from the next one
    const QColor bordo = kolor_z_bgr(0x000080);
    // Each entry writes the created value label through its pointer into the matching member.
    const struct {
        const char* podpis;
        QLabel** wartosc;
        const char* nazwa;
        int wiersz, kolumna;
        bool bordowa;
    } pola[] = {
        {"Numer pokoju:", &nrpokoju, "nrpokoju", 0, 0, false},
        {"Obiekt:", &obiekt, "obiekt", 1, 0, false},
        {"Typ pobytu:", &pobyt, "pobyt", 2, 0, false},
        {"Dieta:", &dieta, "dieta", 3, 0, false},
        {"Posiłek:", &posilek, "posilek", 0, 2, true},
        {"Tura:", &tura, "tura", 1, 2, true},
        {"Stolik:", &nrstolika, "nrstolika", 2, 2, false},
    };
    for (const auto& p : pola) {
        // The caption goes in column c and the value in c + 1. Only value columns 1 and 3 stretch.
        siatka->addWidget(etykieta(szczegoly, "", QString::fromUtf8(p.podpis), 21, false), p.wiersz, p.kolumna);
        *p.wartosc = etykieta(szczegoly, p.nazwa, QString(), 21, true, p.bordowa ? bordo : QColor());
        // A long value (a stay type, a building's name) takes a second line instead of being
        // cut off under the next column.
        (*p.wartosc)->setWordWrap(true);
        siatka->addWidget(*p.wartosc, p.wiersz, p.kolumna + 1);
    }
    siatka->setColumnStretch(1, 1);
    siatka->setColumnStretch(3, 1);
    prawa->addWidget(szczegoly, 1);

    PanelPotw = new QWidget(this);
    PanelPotw->setObjectName(QStringLiteral("PanelPotw"));
    widgets::setBackground(PanelPotw, Qt::white);
    // 1000 minus the 8-pixel margins on both sides gives 984.
    const int szerokosc_potw = szerokosc - 16;
    PanelPotw->setFixedSize(szerokosc_potw, 125);
    uwaga = etykieta(PanelPotw, "uwaga", QStringLiteral("Ostrzeżenie"), 33, true, kolor_z_bgr(0x0000DD));
    uwaga->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pytanie = etykieta(PanelPotw, "pytanie", QStringLiteral("Czy chcesz potwierdzić?"), 33, true, kolor_z_bgr(0x525252));
    pytanie->setAlignment(Qt::AlignCenter);
    status = etykieta(PanelPotw, "status", QStringLiteral("Posiłek dostępny"), 33, true, kolor_z_bgr(0x525252));
    status->setAlignment(Qt::AlignCenter);
    Image4 = new widgets::ClickLabel(QString(), PanelPotw);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(obraz_stolowki(QStringLiteral("potwierdz"), 106));
    // Image4 sits at x = 984 - 212 - 16 = 756 and Image3 at 984 - 106 - 8 = 870, leaving an
    // 8-pixel gap between them.
    Image4->setGeometry(szerokosc_potw - 2 * 106 - 16, 10, 106, 106);
    Image3 = new widgets::ClickLabel(QString(), PanelPotw);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(obraz_stolowki(QStringLiteral("anuluj"), 106));
    Image3->setGeometry(szerokosc_potw - 106 - 8, 10, 106, 106);
    connect(Image4, &widgets::ClickLabel::clicked, this, &Tstol_info::Image4Click);
    connect(Image3, &widgets::ClickLabel::clicked, this, &Tstol_info::Image3Click);
    glowny->addWidget(PanelPotw);
    // This must run after both pictures are placed, because rozmiesc reads their x.
    rozmiesc();

    TimeOut1 = new TTimeOut(this);
    TimeOut1->setObjectName(QStringLiteral("TimeOut1"));
    TimeOut1->TimeOut = 180;
    // An expired timeout acts exactly like cancel and ends the dialog with 2.
    TimeOut1->OnTimeOut = [this] { Image3Click(); };
}

void Tstol_info::rozmiesc()
{
    // The status line ends just left of the first picture shown; question and warning alike.
    const int lewa = 8;
    // isVisibleTo(PanelPotw) works before the dialog is shown. With Image4 visible the end is 756
    // - 13 = 743, so the width is 735. With it hidden the end is 870 - 13 = 857 and the width is
    // 849.
    const int koniec = (Image4->isVisibleTo(PanelPotw) ? Image4->x() : Image3->x()) - 13;
    const int szer = qMax(50, koniec - lewa);
    uwaga->setGeometry(lewa, 4, szer, 40);
    pytanie->setGeometry(lewa, 50, szer, 60);
    // pytanie and status share one rectangle. PokazPosilek shows only one of them at a time.
    status->setGeometry(lewa, 50, szer, 60);
}

void Tstol_info::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    rozmiesc();
}

bool Tstol_info::FormShow()
{
    setFocus();
    // False means no row was found for this patient and meal.
    if (!PokazPosilek())
        return false;
    // The layout is run again because PokazPosilek may have hidden Image4, which frees space for
    // the text.
    rozmiesc();
    return true;
}

bool Tstol_info::PokazPosilek()
{
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    // With no query available this throws rather than returning false, so the caller's error
    // handling takes over.
    if (!q)
        throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
    q->setSql(sql_stolowka::Kuracjusz);
    q->setParam(QStringLiteral("ID_KUR"), idKuracjusza);
    q->setParam(QStringLiteral("POSILEK"), QString(aktPosilek));
    q->open();
    if (q->isEmpty())
        return false;

    kurIdStolowki = q->field(QStringLiteral("ID_STOLOWKI")).asInteger();

    // A missing or unreadable photo never stops the check.
    const fb::Field fz = q->field(QStringLiteral("ZDJECIE"));
    // A null or empty photo gets the placeholder. Data that fails to decode as JPEG leaves the
    // label empty instead.
    const QByteArray bajty = fz.isNull() ? QByteArray() : fz.asBytes();
    if (bajty.isEmpty()) {
        zdjecie->setPixmap(obraz_stolowki(QStringLiteral("bez_zdjecia"), 162));
    } else {
        QImage obraz;
        if (obraz.loadFromData(bajty, "JPEG") && obraz.width() > 0 && obraz.height() > 0)
            zdjecie->setPixmap(QPixmap::fromImage(obraz));
        else
            zdjecie->clear();
    }

    nazwiskoimie->setText(albo_kreska(q->field(QStringLiteral("NAZWISKO_IMIE"))));
    nrpokoju->setText(albo_kreska(q->field(QStringLiteral("POKOJ"))));
    obiekt->setText(albo_kreska(q->field(QStringLiteral("OBIEKT"))));
    pobyt->setText(albo_kreska(q->field(QStringLiteral("POBYT"))));
    tura->setText(albo_kreska(q->field(QStringLiteral("TURA_POSILKOW"))));
    dieta->setText(albo_kreska(q->field(QStringLiteral("DIETA"))));
    nrstolika->setText(albo_kreska(q->field(QStringLiteral("NR_STOLIKA"))));

    // Puts the panel back in its question state. The checks below override it in turn, and a later
    // check overwrites pytanie's text.
    status->hide();
    pytanie->setText(QStringLiteral("Czy chcesz potwierdzić?"));
    pytanie->show();
    Image4->show();
    uwaga->hide();

    const KolumnyPosilku k = kolumny(aktPosilek);
    const int uzyte = q->field(QLatin1String(k.bylo)).asInteger();
    bool ok = false;
    // The assigned count is read as trimmed text, and a null or non-numeric value counts as 0.
    int przydzielone = q->field(QLatin1String(k.przydzielono)).asString().trimmed().toInt(&ok);
    if (!ok)
        przydzielone = 0;
    // Used 1 of "1" assigned shows the time of use. Used 0 of "" counts as 0 >= 0 and shows the
    // "none assigned" message.
    if (uzyte >= przydzielone) {
        if (przydzielone != 0)
            status->setText(QStringLiteral("Wykorzystano o ")
                            + q->field(QLatin1String(k.czas)).asDateTime().toString(QStringLiteral("HH:mm")));
        else
            status->setText(QString::fromUtf8(k.brak));
        kolor_tekstu(status, kolor_z_bgr(0x000080));
        status->show();
        pytanie->hide();
        Image4->hide();
    }

    const QString stolowka = q->field(QStringLiteral("STOLOWKA")).asString();
    // The patient's canteen must equal either station canteen. Otherwise Image4 stays only when
    // innastolowka is set, and pytanie shows the canteen's name, or an error when it has none.
    if (kurIdStolowki != idStolowki && kurIdStolowki != idStolowki2) {
        uwaga->setText(stolowka.isEmpty() ? QStringLiteral("Błąd") : QStringLiteral("Wejście na inną stołówkę"));
        pytanie->setText(stolowka.isEmpty() ? QStringLiteral("Nie przypisano stołówki!") : stolowka);
        uwaga->show();
        if (!innastolowka)
            Image4->hide();
    }

    const QString nazwa = q->field(QStringLiteral("NAZWA_POSILKU")).asString();
    // A meal named exactly "POSIŁEK WYŁĄCZONY" after trimming hides the confirm picture whatever
    // innastolowka says.
    if (nazwa.trimmed() == QStringLiteral("POSIŁEK WYŁĄCZONY")) {
        uwaga->setText(QStringLiteral("Błąd"));
        pytanie->setText(QStringLiteral("Sprawdź konfigurację diety!"));
        uwaga->show();
        Image4->hide();
    }
    // An empty or blank name falls back to the default name for the code.
    posilek->setText(nazwa.trimmed().isEmpty() ? domyslna_nazwa_posilku(aktPosilek) : nazwa);
    q->close();
    return true;
}

void Tstol_info::Image4Click()
{
    // F10 cannot confirm a meal that the check refused.
    done(Image4->isVisibleTo(PanelPotw) ? 1 : 2);
}

void Tstol_info::Image3Click()
{
    done(2);
}

// F10 confirms and Escape cancels. Other keys are swallowed without reaching
// QDialog::keyPressEvent, so its own Escape and default-button handling never run.
void Tstol_info::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10) {
        Image4Click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        Image3Click();
        return;
    }
    e->accept(); // Enter fires nothing
}
