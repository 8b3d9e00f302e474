/*
 * Builds and runs the work-time clock screen for one employee: a frameless modal dialog that
 * covers the screen and shows the employee's name, position and name days. It also shows the
 * latest events from IBZdarzenia in a grid and the month's schedule from IBCzasPracy in a
 * calendar. FormShow loads everything, and the last event code decides which event buttons are
 * bright. A press may first show a waiting message (Tr_wiad), then opens Tr_zapis to record the
 * event; result 1 closes the screen, any other result leaves it open. Cancel or the TTimeOut
 * closes it with 2, and m_zamyka keeps either path from closing twice.
 */
#include "worktime/rcp_info.h"

#include "common/formatdaty.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "screens/TimeOut.h"
#include "screens/ekran_karty.h"
#include "widgets/clicklabel.h"
#include "widgets/imagelist.h"
#include "widgets/monthview.h"
#include "worktime/kalendarz_rcp.h"
#include "worktime/rcp_wiadomosc.h"
#include "worktime/rcp_zapis.h"
#include "worktime/sql_rcp.h"
#include "worktime/zdarzenia_rcp.h"
#include "widgets/screenkit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Creates a child label of rodzic with the given text, object name, font size in pixels and
// weight; the caller still places it in a layout.
QLabel* etykieta(QWidget* rodzic, const char* nazwa, const QString& tekst, int piksele, bool gruba)
{
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(QLatin1String(nazwa));
    QFont f = l->font();
    f.setPixelSize(piksele);
    f.setBold(gruba);
    l->setFont(f);
    return l;
}

// Logs an exception: an fb::Error gives its own message, and any other exception gives its what()
// text read in the local 8-bit encoding.
void zapisz_blad(const std::exception& e)
{
    const auto* fe = dynamic_cast<const fb::Error*>(&e);
    zapisz_log(fe ? fe->message() : QString::fromLocal8Bit(e.what()));
}

} // namespace

// Maps the last event code to the codes of the buttons to brighten, looking only at the first
// character. Example: after 'I' the result is "Ospb", so O, s, p and b are bright and I, B and i
// are not. An empty code becomes 'N' and, like "X" or any code not listed, brightens all seven.
QString jasne_przyciski(const QString& ostatnie)
{
    const QChar c = ostatnie.isEmpty() ? QLatin1Char('N') : ostatnie.at(0);
    switch (c.unicode()) {
    case 'B':
    case 'I':
        return QStringLiteral("Ospb");
    case 'b':
        return QStringLiteral("OspB");
    case 'O':
        return QStringLiteral("I");
    case 'i':
        return QStringLiteral("Osp");
    case 'o':
    case 'p':
    case 's':
        return QStringLiteral("Oi");
    default:
        return QStringLiteral("IbspOBi");
    }
}

// Calculated text of the grid's Kiedy column: the event time, formatted by formatuj_date, inside a
// centred rich-text paragraph.
QString tekst_kiedy(const QDateTime& kiedy)
{
    return QStringLiteral("<p align=\"center\"><font color=\"clNavy\" size=\"9\">")
           + formatuj_date(QStringLiteral("dd/mm/yyyy hh:nn"), kiedy) + QStringLiteral("</font></p>");
}

// Calculated text of the Rodzaj column: a colour swatch when zdarzenia_rcp::kolor_listy gives a
// colour for the first code character, then the code's meaning. An empty code is looked up as 'N'.
QString tekst_rodzaju(const QString& io)
{
    const QChar c = io.isEmpty() ? QLatin1Char('N') : io.at(0);
    const QString kolor = zdarzenia_rcp::kolor_listy(c);
    const QString probka =
        kolor.isEmpty() ? QString() : QStringLiteral("<font bgcolor=\"#") + kolor + QStringLiteral("\">   </font>");
    return QStringLiteral("<p align=\"left\">") + probka + QStringLiteral(" <font size=\"9\">")
           + zdarzenia_rcp::znaczenie(c) + QStringLiteral("</font></p>");
}

// Example: 5 gives "5 " and 12 gives "12"; numbers of two or more characters, including negatives,
// pass unchanged.
QString klucz_imienin(int liczba)
{
    const QString t = QString::number(liczba);
    return t.size() == 1 ? t + QLatin1Char(' ') : t;
}

// Builds the whole screen and reads no data yet. czas defaults to the server clock and may be
// replaced before FormShow.
Tr_info::Tr_info(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("r_info"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(1071, 657);
    widgets::setBackground(this, kolor_z_bgr(0x44A86C));
    czas = [] { return czas_serwera(); };

    PanelKuracjusz = new QWidget(this);
    PanelKuracjusz->setObjectName(QStringLiteral("PanelKuracjusz"));
    widgets::setBackground(PanelKuracjusz, kolor_z_bgr(0xF0CAA6));
    // The design size at most; a smaller screen takes the panel as far as it fits.
    PanelKuracjusz->setMaximumSize(1050, 640);
    PanelKuracjusz->resize(1050, 640);
    auto* panel = new QVBoxLayout(PanelKuracjusz);
    panel->setContentsMargins(8, 8, 8, 8);

    auto* naglowek = new QWidget(PanelKuracjusz);
    naglowek->setObjectName(QStringLiteral("PanelNaglowek"));
    widgets::setBackground(naglowek, Qt::white);
    auto* nl = new QVBoxLayout(naglowek);
    nl->setContentsMargins(10, 4, 10, 4);
    nazwisko = etykieta(naglowek, "nazwisko", QStringLiteral("Nazwisko i imię"), 28, true);
    stanowisko = etykieta(naglowek, "stanowisko", QStringLiteral("Stanowisko"), 18, false);
    nl->addWidget(nazwisko);
    nl->addWidget(stanowisko);
    panel->addWidget(naglowek);

    auto* srodek = new QHBoxLayout;
    panel->addLayout(srodek, 1);
    auto* lewa = new QVBoxLayout;
    srodek->addLayout(lewa);

    PanelPotw = new QWidget(PanelKuracjusz);
    PanelPotw->setObjectName(QStringLiteral("PanelPotw"));
    auto* siatka = new QGridLayout(PanelPotw);
    siatka->setContentsMargins(0, 0, 0, 0);
    siatka->setSpacing(6);
    // wiadomosc marks the buttons (I, b, B, i) whose press first shows a waiting message.
    const struct {
        widgets::ClickLabel** jasny;
        widgets::ClickLabel** blady;
        const char* nazwa;
        char kod;
        int wiersz, kolumna;
        bool wiadomosc;
    } przyciski[] = {
        {&rozpoczecie, &rozpoczecie_blade, "rozpoczecie", 'I', 0, 0, true},
        {&wyjscie_ob, &wyjscie_ob_blade, "wyjscie_ob", 'b', 0, 1, true},
        {&wyjscie_s, &wyjscie_s_blade, "wyjscie_s", 's', 0, 2, false},
        {&wyjscie_p, &wyjscie_p_blade, "wyjscie_p", 'p', 0, 3, false},
        {&zakonczenie, &zakonczenie_blade, "zakonczenie", 'O', 1, 0, false},
        {&wejscie_ob, &wejscie_ob_blade, "wejscie_ob", 'B', 1, 1, true},
        {&powrot, &powrot_blade, "powrot", 'i', 1, 2, true},
    };
    // Each code gets two labels in the same grid cell, pale first and bright second. Both send the
    // same code, so a press records the event whichever label is visible.
    for (const auto& p : przyciski) {
        const QString kod(QLatin1Char(p.kod));
        const bool wiad = p.wiadomosc;
        for (bool blady : {true, false}) { // the bright picture lies on top of the pale one
            auto* b = new widgets::ClickLabel(QString(), PanelPotw);
            b->setObjectName(QLatin1String(p.nazwa) + (blady ? QStringLiteral("_blade") : QString()));
            b->setPixmap(zdarzenia_rcp::obraz(QLatin1Char(p.kod), blady, 106));
            b->setFixedSize(106, 106);
            siatka->addWidget(b, p.wiersz, p.kolumna);
            connect(b, &widgets::ClickLabel::clicked, this, [this, kod, wiad] { zdarzenie(kod, wiad); });
            *(blady ? p.blady : p.jasny) = b;
        }
    }
    // Cancel takes the cell left free at row 1, column 3 and closes the screen with result 2.
    anulacja = new widgets::ClickLabel(QString(), PanelPotw);
    anulacja->setObjectName(QStringLiteral("anulacja"));
    anulacja->setPixmap(zdarzenia_rcp::obraz_anuluj(106));
    anulacja->setFixedSize(106, 106);
    siatka->addWidget(anulacja, 1, 3);
    connect(anulacja, &widgets::ClickLabel::clicked, this, &Tr_info::anulacjaClick);
    lewa->addWidget(PanelPotw);

    lewa->addWidget(etykieta(PanelKuracjusz, "Label1", QStringLiteral("Ostatnie zdarzenia"), 16, true));
    lista = new TDBAdvStringGrid(PanelKuracjusz);
    lista->setObjectName(QStringLiteral("lista"));
    lewa->addWidget(lista, 1);

    auto* prawa = new QVBoxLayout;
    srodek->addLayout(prawa, 1);
    prawa->addWidget(etykieta(PanelKuracjusz, "Label2", QStringLiteral("Grafik pracownika"), 16, true));
    kal = new widgets::MonthView(PanelKuracjusz);
    kal->setObjectName(QStringLiteral("kal"));
    kal->setFirstDayOfWeek(Qt::Monday);
    kal->setMonthNames(kalendarz_rcp::nazwy_miesiecy());
    kal->setMaxItemsPerDay(5);
    kal->weekendColor = kolor_z_bgr(0xD7D7FF);
    kal->weekendTextColor = kolor_z_bgr(0xCEA27D);
    kal->todayColor = kolor_z_bgr(0xFCEBDC);
    kal->captionColor = kolor_z_bgr(0xFCEBDC);
    kal->captionColorTo = kolor_z_bgr(0xFCDBC1);
    // The month arrows' glyphs as large as their buttons take, to be found and touched.
    for (QToolButton* b : {kal->previousButton(), kal->nextButton()}) {
        QFont f = b->font();
        f.setPixelSize(26);
        b->setFont(f);
    }
    kal->previousButton()->setToolTip(QStringLiteral("Poprzedni miesiąc"));
    kal->nextButton()->setToolTip(QStringLiteral("Następny miesiąc"));
    kal->onDayDraw = [this](QPainter& p, const QRect& r, const QDate& d) { kalDayDraw(p, r, d); };
    connect(kal, &widgets::MonthView::dateChanged, this, &Tr_info::kalDateChange);
    prawa->addWidget(kal, 1);

    imieniny = etykieta(PanelKuracjusz, "imieniny", QString(), 18, true);
    panel->addWidget(imieniny);

    // The queries run on the data module's default transaction, which the card request commits.
    m_zdarzenia = std::make_unique<fb::Dataset>(DM1 ? DM1->IBTr1 : nullptr);
    m_czas_pracy = std::make_unique<fb::Dataset>(DM1 ? DM1->IBTr1 : nullptr);
    // Raw pointers used by the rest of the code; the unique_ptr members own the datasets for the
    // dialog's lifetime.
    IBZdarzenia = m_zdarzenia.get();
    IBCzasPracy = m_czas_pracy.get();
    IBZdarzenia->setSql(sql_rcp::IBZdarzenia);
    // The grid reads these calculated fields by name; r is the row whose KIEDY or IO they turn
    // into display text.
    IBZdarzenia->addCalculatedField(QStringLiteral("kiedy1"), [](const fb::Dataset& d, int r) {
        return QVariant(tekst_kiedy(d.value(r, QStringLiteral("KIEDY")).toDateTime()));
    });
    IBZdarzenia->addCalculatedField(QStringLiteral("rodzaj1"), [](const fb::Dataset& d, int r) {
        return QVariant(tekst_rodzaju(d.fieldAt(r, QStringLiteral("IO")).asString()));
    });
    IBCzasPracy->setSql(sql_rcp::IBCzasPracy);
    // Opening IBCzasPracy refills the calendar items through IBCzasPracyAfterOpen, so
    // WczytajMiesiac only has to open it.
    connect(IBCzasPracy, &fb::Dataset::afterOpen, this, &Tr_info::IBCzasPracyAfterOpen);

    lista->BeginRecordList(2);
    QFont f = lista->font();
    f.setBold(true);
    f.setPixelSize(15);
    lista->setFont(f);
    {
        // The two columns are bound to the calculated fields kiedy1 and rodzaj1; only Kiedy is set
        // read-only.
        TStringGridField* k = lista->Fields().Add();
        k->setFieldName(QStringLiteral("kiedy1"));
        k->setTitle(QStringLiteral("Kiedy"));
        k->setReadOnly(true);
        k->setFont(f);
        TStringGridField* r = lista->Fields().Add();
        r->setFieldName(QStringLiteral("rodzaj1"));
        r->setTitle(QStringLiteral("Rodzaj"));
        r->setFont(f);
    }
    lista->setColWidths(0, 130);
    lista->setColWidths(1, 325);
    lista->setDefaultRowHeight(30);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setGridImages(&widgets::ImageList::shared());
    lista->Loaded();
    lista->setDataSource(IBZdarzenia);
    // The grid's width is the two columns, 130 + 325, plus 30 pixels, which makes 485 in all.
    lista->setFixedWidth(130 + 325 + 30);

    // The time-out ends the screen exactly as the cancel picture does, with result 2.
    TimeOut1 = new TTimeOut(this);
    TimeOut1->setObjectName(QStringLiteral("TimeOut1"));
    TimeOut1->TimeOut = 60;
    TimeOut1->OnTimeOut = [this] { anulacjaClick(); };
}

// Members are destroyed before QWidget deletes the child grid, so without this the datasets would
// be gone while the grid still pointed at one.
Tr_info::~Tr_info()
{
    // The grid lets go of the dataset before it goes.
    lista->setDataSource(nullptr);
}

// The employee is loaded first, then the name days; an exception from either leaves the rest
// unloaded and goes to the caller.
void Tr_info::FormShow()
{
    WczytajPracownika();
    PokazImieniny();
}

void Tr_info::WczytajPracownika()
{
    // Reset first, so ostatnie_zdarzenie() gives "X" when no employee or no known event is found.
    m_ostatni = QStringLiteral("X");
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
    q->setSql(sql_rcp::Pracownik);
    q->setParam(QStringLiteral("ID"), r_info_id_pracownika);
    q->open();
    if (q->isEmpty())
        return; // design captions, no list, no calendar, every button bright
    nazwisko->setText(q->field(QStringLiteral("NAZWISKO")).asString());
    stanowisko->setText(q->field(QStringLiteral("STANOWISKO")).asString());
    q->close();

    // Closed before the parameter changes so that a second call reopens the query for this
    // employee.
    IBZdarzenia->close();
    IBZdarzenia->setParam(QStringLiteral("ID"), r_info_id_pracownika);
    IBZdarzenia->open();
    IBZdarzenia->first();
    // Only the first row counts, and its code is kept only if it starts with one of the eight
    // letters B, I, O, b, i, o, p, s; an empty or other code leaves "X".
    if (!IBZdarzenia->isEmpty()) {
        const QString io = IBZdarzenia->field(QStringLiteral("IO")).asString();
        if (!io.isEmpty() && QStringLiteral("BIObiops").contains(io.at(0)))
            m_ostatni = io;
    }

    // Today's month, loaded here whether or not the date change reports a new month.
    const QDateTime teraz = czas();
    // setToday marks today's cell. m_laduje makes kalDateChange ignore the dateChanged signal from
    // setDate, so the month is loaded once, by the call below, even when setDate reports no
    // change.
    kal->setToday(teraz.date());
    m_laduje = true;
    kal->setDate(teraz.date());
    m_laduje = false;
    WczytajMiesiac();

    PokazPrzyciski(m_ostatni);
}

// Looks up today's name days by month and day keys; for 5 March the keys are "3 " and "5 ".
void Tr_info::PokazImieniny()
{
    const QDate dzis = czas().date();
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
    q->setSql(sql_rcp::Imieniny);
    q->setParam(QStringLiteral("MIESIAC"), klucz_imienin(dzis.month()));
    q->setParam(QStringLiteral("DZIEN"), klucz_imienin(dzis.day()));
    q->open();
    if (q->isEmpty())
        return;
    // Joins the non-empty IMIE fields with ", ": IMIE1 "A", IMIE2 empty and IMIE3 "C" give
    // "Imieniny: A, C". When no name is found, the label keeps its earlier text.
    QString tekst;
    for (const char* pole : {"IMIE1", "IMIE2", "IMIE3"}) {
        const QString imie = q->field(QLatin1String(pole)).asString();
        if (imie.isEmpty())
            continue;
        if (!tekst.trimmed().isEmpty())
            tekst += QStringLiteral(", ");
        tekst += imie;
    }
    if (!tekst.trimmed().isEmpty())
        imieniny->setText(QStringLiteral("Imieniny: ") + tekst);
}

// Hides each bright label whose code is not in the set, which uncovers the pale label beneath it.
// Pale labels are never hidden, so every cell keeps a clickable label.
void Tr_info::PokazPrzyciski(const QString& kod)
{
    const QString jasne = jasne_przyciski(kod);
    const struct {
        widgets::ClickLabel* b;
        char kod;
    } przyciski[] = {{rozpoczecie, 'I'}, {wyjscie_ob, 'b'}, {wyjscie_s, 's'}, {wyjscie_p, 'p'},
                     {zakonczenie, 'O'}, {wejscie_ob, 'B'}, {powrot, 'i'}};
    for (const auto& p : przyciski)
        p.b->setVisible(jasne.contains(QLatin1Char(p.kod)));
}

// Presses are ignored once a close has begun. A message, if any, comes before the recording
// window. Only a recorded event (result 1) stops the time-out and closes with 1; otherwise the
// screen stays open for another choice.
void Tr_info::zdarzenie(const QString& kod, bool z_wiadomoscia)
{
    if (m_zamyka)
        return;
    if (z_wiadomoscia)
        PokazWiadomosc();
    if (RejestrujZdarzenie(kod)) {
        m_zamyka = true;
        TimeOut1->setEnabled(false);
        done(1);
    }
}

// Shows the employee's first waiting message, if there is one. A missing connection or an empty
// result shows nothing.
void Tr_info::PokazWiadomosc()
{
    int id = 0;
    QString tekst;
    try {
        auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
        if (!q)
            return;
        q->setSql(sql_rcp::Wiadomosc);
        q->setParam(QStringLiteral("ID_PRACOWNIKA"), r_info_id_pracownika);
        q->open();
        if (q->isEmpty())
            return;
        id = q->field(QStringLiteral("ID")).asInteger();
        tekst = q->field(QStringLiteral("KOMUNIKAT")).asString();
    } catch (const std::exception& e) {
        // The event can still be recorded; the message waits for the next press.
        zapisz_blad(e);
        return;
    }
    Tr_wiad okno(this);
    okno.wiadomosc->setText(tekst);
    // When pokaz_wiadomosc is set, it shows the window instead of exec(), and its result is used
    // the same way.
    const int wynik = pokaz_wiadomosc ? pokaz_wiadomosc(okno) : okno.exec();
    if (wynik == 1) // a failed update leaves the message unread, unreported
        sql_wartosc(sql_rcp::WiadomoscOdczytana, QStringLiteral("ZEGAR;ID"), {rcp_zegar, id});
}

// Unknown codes are refused without opening a window. The recording window gets the employee, the
// code, the clock number, the minutes setting and this screen's time source. The method returns
// true only when that window ends with 1.
bool Tr_info::RejestrujZdarzenie(const QString& kod)
{
    if (!zdarzenia_rcp::kod_znany(kod))
        return false;
    Tr_zapis okno(this);
    okno.r_zapis_id_pracownika = r_info_id_pracownika;
    okno.r_zapis_wybrane_zdarzenie = kod;
    okno.rcp_zegar = rcp_zegar;
    okno.rcp_minut = rcp_minut;
    okno.czas = czas;
    const int wynik = pokaz_zapis ? pokaz_zapis(okno) : okno.exec();
    return wynik == 1;
}

// Closes with 2. The m_zamyka check stops a time-out and a press from both calling done.
void Tr_info::anulacjaClick()
{
    if (m_zamyka)
        return;
    m_zamyka = true;
    TimeOut1->setEnabled(false);
    done(2);
}

// Collects the days off from the first to the last day of the month, e.g. 1 to 29 February 2024,
// and turns them into the swieta string. Without a query it returns "|", which holds no day.
QString Tr_info::DniWolneMiesiaca(const QDate& miesiac)
{
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        return QStringLiteral("|");
    q->setSql(sql_rcp::DniWolne);
    q->setParam(QStringLiteral("DT1"), QDate(miesiac.year(), miesiac.month(), 1));
    q->setParam(QStringLiteral("DT2"), QDate(miesiac.year(), miesiac.month(), miesiac.daysInMonth()));
    q->open();
    QList<QDate> dni;
    for (int r = 0; r < q->recordCount(); ++r)
        dni.append(q->fieldAt(r, QStringLiteral("DZIEN")).asDate());
    return kalendarz_rcp::swieta_z_dni(dni);
}

void Tr_info::WczytajMiesiac()
{
    // swieta is set before update because kalDayDraw reads it on repaint. Closing the dataset lets
    // the new parameters take effect, and opening it fires IBCzasPracyAfterOpen, which rebuilds
    // the items.
    const QDate miesiac = kal->date();
    swieta = DniWolneMiesiaca(miesiac);
    IBCzasPracy->close();
    IBCzasPracy->setParam(QStringLiteral("ID"), r_info_id_pracownika);
    IBCzasPracy->setParam(QStringLiteral("DT1"), kalendarz_rcp::poczatek_miesiaca(miesiac));
    IBCzasPracy->setParam(QStringLiteral("DT2"), kalendarz_rcp::koniec_miesiaca(miesiac));
    IBCzasPracy->open();
    kal->update();
}

// Reloads only when the month or year changes: moving from 3 to 20 March loads nothing, while 31
// March to 1 April reloads. The reload is also skipped while WczytajPracownika sets the date.
void Tr_info::kalDateChange(const QDate& poprzednia, const QDate& nowa)
{
    if (m_laduje || (poprzednia.year() == nowa.year() && poprzednia.month() == nowa.month()))
        return;
    try {
        WczytajMiesiac();
    } catch (const std::exception& e) {
        // Browsing must not end the screen: the month stays empty.
        zapisz_blad(e);
        // "|" marks no days off, to match the empty month.
        swieta = QStringLiteral("|");
        IBCzasPracy->close();
        kal->clearItems();
    }
}

// Rebuilds the calendar items from every row. Rows for which kalendarz_rcp::pozycja yields nothing
// are skipped.
void Tr_info::IBCzasPracyAfterOpen()
{
    kal->clearItems();
    IBCzasPracy->first();
    for (int r = 0; r < IBCzasPracy->recordCount(); ++r) {
        const auto p = kalendarz_rcp::pozycja(IBCzasPracy->fieldAt(r, QStringLiteral("RODZAJ")).asString(),
                                              IBCzasPracy->fieldAt(r, QStringLiteral("OD_")).asDateTime(),
                                              IBCzasPracy->fieldAt(r, QStringLiteral("DO_")).asDateTime(),
                                              IBCzasPracy->fieldAt(r, QStringLiteral("ID")).asInteger(),
                                              IBCzasPracy->fieldAt(r, QStringLiteral("SKROT")).asString());
        if (!p)
            continue;
        widgets::MonthViewItem& it = kal->addItem();
        it.start = p->od;
        it.end = p->do_;
        it.text = p->tekst;
        it.color = p->kolor;
        it.colorTo = p->kolor; // flat items
        it.tag = p->tag;
    }
}

// Finds the first row whose RODZAJ starts with '#' and whose OD_ is midnight of this day, and
// passes on its DO_ date. kalendarz_rcp::malowanie_dnia then returns a fill colour and a triangle
// colour; an invalid colour is not drawn. The scan runs over all rows for each painted day.
void Tr_info::kalDayDraw(QPainter& p, const QRect& r, const QDate& dzien)
{
    std::optional<QDate> zastapiony;
    if (IBCzasPracy->isOpen()) {
        for (int i = 0; i < IBCzasPracy->recordCount(); ++i) {
            const QString rodzaj = IBCzasPracy->fieldAt(i, QStringLiteral("RODZAJ")).asString();
            const QDateTime od = IBCzasPracy->fieldAt(i, QStringLiteral("OD_")).asDateTime();
            if (rodzaj.startsWith(QLatin1Char('#')) && od == QDateTime(dzien, QTime(0, 0))) {
                zastapiony = IBCzasPracy->fieldAt(i, QStringLiteral("DO_")).asDate();
                break;
            }
        }
    }
    const kalendarz_rcp::Malowanie m = kalendarz_rcp::malowanie_dnia(dzien, kal->date(), swieta, zastapiony);
    p.setPen(kalendarz_rcp::kolor_weekendu());
    if (m.wypelnienie.isValid()) {
        p.setBrush(m.wypelnienie);
        p.drawRect(r);
    }
    // The triangle covers the cell's lower-left half: top-left, bottom-right and bottom-left
    // corners, each moved 1 pixel inward.
    if (m.trojkat.isValid()) {
        p.setBrush(m.trojkat);
        QPolygon t;
        t << QPoint(r.left() + 1, r.top() + 1) << QPoint(r.right() - 1, r.bottom() - 1)
          << QPoint(r.left() + 1, r.bottom() - 1);
        p.drawPolygon(t);
    }
}

// Covers the screen only when a top-level window goes from hidden to shown, so repeated show calls
// do not move it again.
void Tr_info::setVisible(bool visible)
{
    if (visible && isWindow() && !isVisible())
        widgets::coverScreen(this);
    QDialog::setVisible(visible);
}

void Tr_info::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The window's green ground shows as a frame of at least 8 pixels around the panel.
    constexpr int brzeg = 8;
    // Example: in a 1024x600 window the panel is limited to 1008x584 and placed at (8, 8). In a
    // 1920x1080 window it keeps 1050x640 at (435, 220). A larger layout minimum size hint
    // overrides both limits.
    const QSize panel = PanelKuracjusz->maximumSize()
                            .boundedTo(size() - QSize(2 * brzeg, 2 * brzeg))
                            .expandedTo(PanelKuracjusz->minimumSizeHint());
    PanelKuracjusz->resize(panel);
    PanelKuracjusz->move((width() - panel.width()) / 2, (height() - panel.height()) / 2);
}

// QDialog's own key handling, such as Escape rejecting the dialog, is never called.
void Tr_info::keyPressEvent(QKeyEvent* e)
{
    // Keys neither close the screen nor press a button.
    e->accept();
}
