/*
 * Shows a patient's information screen: name, photo, stay and nursing station from
 * DM1->IBKuracjusz, plus three tabbed pages for the day plan, the basket and the payment history.
 * The constructor builds the widgets, a read-only transaction and three queries that the screen
 * owns. The basket and history queries get calculated HTML fields for their grids, and each
 * opening writes the exact total into that page's label. FormShow takes the patient's id, opens
 * the three queries with it and then fills the plan grid row by row from IBPlanDnia. Every card
 * read closes the screen with ekran_ok; when the patient's WPWDNZ is "T" and the card is
 * recognised, it first records help in reaching a treatment.
 */
#include "patient/kracjusz_info.h"

#include "controls/sDBAdvGrd.h"
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "common/formatdaty.h"
#include "data/sql_teksty.h"
#include "fb/error.h"
#include "patient/sql_pacjenta.h"
#include "fb/statement.h"
#include "common/pieniadze.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"
#include "widgets/minihtml.h"
#include "widgets/minihtmldelegate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kNaglowekP = QStringLiteral("<p align=\"center\">");
const QString kKoniecP = QStringLiteral("</p>");
// Hours followed by minutes, with the minutes wrapped in <sup> tags by the quoted literal parts.
const QString kFormatGodziny = QStringLiteral("hh\"<sup>\"nn\"</sup>\"");

QString tekst_html(const QString& s)
{
    return s.toHtmlEscaped();
}

QString godzina(const fb::Field& f)
{
    // The date is arbitrary; only the time of day reaches the hour format.
    return formatuj_date(kFormatGodziny, QDateTime(QDate(2000, 1, 1), f.value().toTime()));
}

QString krotka_data(const fb::Field& f)
{
    return formatuj_date(QStringLiteral("dd.mm.yyyy"), f.asDate());
}

// What the arrows move: the day plan by pages, the basket and the history by one record
// (the grid moves its dataset with the selected row).
widgets::ListTarget cel_strzalek(const Tk_info& e)
{
    switch (e.pc1->currentIndex()) {
    case 0: return {e.AdvStringGrid1, widgets::ListStep::Page};
    case 1: return {e.DBAdvGrid1, widgets::ListStep::Row};
    default: return {e.DBAdvStringGrid1, widgets::ListStep::Row};
    }
}

// This screen's buttons: 50 pixels at least, with 28-pixel text.
widgets::ClickLabel* przycisk(const QString& tekst, QWidget* rodzic)
{
    return widgets::touchButton(tekst, rodzic, QString(), 50, 28);
}

} // namespace

// ---------------------------------------------------------------- TPlanGrid

TPlanGrid::TPlanGrid(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(2);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Rows are 39 pixels high and there are no scroll bars, because the arrows move the plan a
    // page at a time.
    verticalHeader()->setDefaultSectionSize(39);
    setColumnWidth(0, 128);
    setColumnWidth(1, 815);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    setFont(f);
    // Kept layouts: the next card's screen paints the same rows without laying them out.
    setItemDelegate(new widgets::MiniHtmlDelegate(this, {.margin = 2, .keptLayouts = true}));
}

QString TPlanGrid::Cells(int c, int r) const
{
    // The arguments are column first, then row, the reverse of item(row, column). A cell without
    // an item reads as empty.
    const QTableWidgetItem* i = item(r, c);
    return i ? i->text() : QString();
}

void TPlanGrid::setCells(int c, int r, const QString& text)
{
    QTableWidgetItem* i = item(r, c);
    // Creates the item on the first write to that cell.
    if (!i) {
        i = new QTableWidgetItem;
        setItem(r, c, i);
    }
    i->setText(text);
}

QColor TPlanGrid::RowColor(int r) const
{
    const QTableWidgetItem* i = item(r, 0);
    // The row's colour is read from column 0's background; a row without an item there gives an
    // invalid QColor.
    return i ? i->background().color() : QColor();
}

void TPlanGrid::setRowColor(int r, const QColor& kolor)
{
    for (int c = 0; c < columnCount(); ++c) {
        // Empty items are created first, so every column of the row, including empty ones, gets
        // the background.
        if (!item(r, c))
            setCells(c, r, QString());
        item(r, c)->setBackground(kolor);
    }
}

void TPlanGrid::MergeRow(int r)
{
    // Spans column 0 over every column, which is what IsMerged checks for.
    setSpan(r, 0, 1, columnCount());
}

bool TPlanGrid::IsMerged(int r) const
{
    return columnSpan(r, 0) == columnCount();
}

// ---------------------------------------------------------------- Tk_info

QColor Tk_info::kolor_planu_1() { return widgets::screenColors(false).rowBase1; }
QColor Tk_info::kolor_planu_2() { return widgets::screenColors(false).rowBase2; }

Tk_info::Tk_info(QWidget* parent) : TEkranKarty(parent, false)
{
    setObjectName(QStringLiteral("k_info"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1024, 768);

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);

    // Top: the close picture and the prompt banner.
    auto* gora = new QHBoxLayout;
    Image2 = przycisk(QStringLiteral("✕"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    gora->addWidget(Image2);
    gora->addWidget(Tresc, 1);
    glowny->addLayout(gora);

    // Middle: the patient and the three pages.
    auto* srodek = new QHBoxLayout;
    zdjecie = new QLabel(this);
    zdjecie->setObjectName(QStringLiteral("zdjecie"));
    zdjecie->setFixedSize(120, 160);
    zdjecie->setAlignment(Qt::AlignCenter);
    srodek->addWidget(zdjecie, 0, Qt::AlignTop);

    auto* dane = new QVBoxLayout;
    imienazwisko = new QLabel(this);
    imienazwisko->setObjectName(QStringLiteral("imienazwisko"));
    const widgets::ScreenColors barwy = widgets::screenColors(false);
    widgets::setBackground(imienazwisko, barwy.nameBase, barwy.nameText);
    {
        QFont f = imienazwisko->font();
        f.setBold(true);
        f.setPixelSize(32);
        imienazwisko->setFont(f);
    }
    dane->addWidget(imienazwisko);
    // The stay lines in the day plan's type: read at arm's length like the rest of the screen.
    QFont linia(QStringLiteral("Tahoma"));
    linia.setPixelSize(21);
    // Builds a caption and a value label on one line and returns the caption, so the caller can
    // hide or rename it.
    auto wiersz = [&](const QString& podpis, QLabel*& wartosc, const char* nazwa) {
        auto* h = new QHBoxLayout;
        auto* p = new QLabel(podpis, this);
        p->setFont(linia);
        h->addWidget(p);
        wartosc = new QLabel(this);
        wartosc->setObjectName(QLatin1String(nazwa));
        wartosc->setFont(linia);
        h->addWidget(wartosc, 1);
        dane->addLayout(h);
        return p;
    };
    wiersz(QStringLiteral("Pobyt:"), Label3, "Label3");
    // The dates line has no caption; hiding its empty caption label lets the dates start at the
    // left edge.
    QLabel* pusty = wiersz(QString(), Label4, "Label4");
    pusty->hide();
    // Label6 is the nursing line's caption, kept so that FormShow can hide it together with
    // Label5.
    Label6 = wiersz(QStringLiteral("Opieka pielęgniarska:"), Label5, "Label5");
    Label6->setObjectName(QStringLiteral("Label6"));

    pc1 = new QTabWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    plandnia = new QWidget;
    koszyk = new QWidget;
    historia = new QWidget;
    plandnia->setObjectName(QStringLiteral("plandnia"));
    koszyk->setObjectName(QStringLiteral("koszyk"));
    historia->setObjectName(QStringLiteral("historia"));

    AdvStringGrid1 = new TPlanGrid(plandnia);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    (new QVBoxLayout(plandnia))->addWidget(AdvStringGrid1);

    // Builds a page with its grid above a right-aligned bold total; ustaw_kolumny sets the grid's
    // columns.
    auto strona = [this](QWidget* s, TDBAdvStringGrid*& grid, QLabel*& razem, const char* nazwa_gridu,
                         const char* nazwa_razem) {
        auto* v = new QVBoxLayout(s);
        grid = new TDBAdvStringGrid(s);
        grid->setObjectName(QLatin1String(nazwa_gridu));
        v->addWidget(grid, 1);
        auto* h = new QHBoxLayout;
        h->addStretch(1);
        h->addWidget(new QLabel(QStringLiteral("Razem:"), s));
        razem = new QLabel(s);
        razem->setObjectName(QLatin1String(nazwa_razem));
        razem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = razem->font();
        f.setBold(true);
        razem->setFont(f);
        h->addWidget(razem);
        v->addLayout(h);
        ustaw_kolumny(grid);
    };
    strona(koszyk, DBAdvGrid1, rzmkoszlabel, "DBAdvGrid1", "rzmkoszlabel");
    strona(historia, DBAdvStringGrid1, rzmhistlabel, "DBAdvStringGrid1", "rzmhistlabel");
    // The lists in the screens' scheme: the column titles dark on the light header.
    for (TDBAdvStringGrid* g : {DBAdvGrid1, DBAdvStringGrid1}) {
        widgets::colorList(g, barwy);
        g->setSelectionColor(barwy.selection);
    }

    pc1->addTab(plandnia, QStringLiteral("Plan dnia"));
    pc1->addTab(koszyk, QStringLiteral("Koszyk"));
    pc1->addTab(historia, QStringLiteral("Historia płatności"));

    Image3 = przycisk(QStringLiteral("◀"), this);
    Image4 = przycisk(QStringLiteral("▶"), this);
    auto* rog = new QWidget(pc1);
    auto* rogl = new QHBoxLayout(rog);
    rogl->setContentsMargins(0, 0, 0, 0);
    rogl->addWidget(Image3);
    rogl->addWidget(Image4);
    // The previous-tab and next-tab buttons sit in the tab bar's top-right corner.
    pc1->setCornerWidget(rog, Qt::TopRightCorner);
    widgets::touchTabs(pc1, 50, 21);
    dane->addWidget(pc1, 1);
    srodek->addLayout(dane, 1);

    // The kit's list column: a page of the day plan per touch, one record of the basket or
    // the history.
    const widgets::ListColumn strzalki = widgets::listColumn([this] { return cel_strzalek(*this); }, this, 50);
    Image7 = strzalki.pageUp;
    Image7->setObjectName(QStringLiteral("Image7"));
    Image8 = strzalki.pageDown;
    Image8->setObjectName(QStringLiteral("Image8"));
    srodek->addLayout(strzalki.layout);
    glowny->addLayout(srodek, 1);

    glowny->addWidget(Czas);

    // The close button ends the screen with ekran_anuluj.
    connect(Image2, &widgets::ClickLabel::clicked, this, [this] { done(ekran_anuluj); });
    connect(Image3, &widgets::ClickLabel::clicked, this, &Tk_info::Image3Click);
    connect(Image4, &widgets::ClickLabel::clicked, this, &Tk_info::Image4Click);

    // Closes the screen simply, without a countdown or flashing.
    TimeOut1 = new TTimeOut(this);
    TimeOut1->setObjectName(QStringLiteral("TimeOut1"));
    TimeOut1->TimeOut = 60;
    TimeOut1->TimeOutMsg = 0;
    TimeOut1->TimeOutFlash = 0;

    // One read-only transaction is shared by all three queries for the screen's whole life.
    IBTr1 = utworz_transakcje(fb::TransactionKind::ReadOnly);
    if (!IBTr1 && biezaca_baza()) // not started (connection lost): the queries report it
        IBTr1 = std::make_unique<fb::Transaction>(biezaca_baza(), fb::TransactionKind::ReadOnly);
    // The unique pointers own the queries; the IB* pointers are the names the rest of the screen
    // uses.
    m_plan = utworz_zapytanie(IBTr1.get());
    m_koszyk = utworz_zapytanie(IBTr1.get());
    m_historia = utworz_zapytanie(IBTr1.get());
    IBPlanDnia = m_plan.get();
    IBKoszyk = m_koszyk.get();
    IBHistoria = m_historia.get();
    IBPlanDnia->setSql(sql_teksty::KInfoPlanDnia);
    IBKoszyk->setSql(sql_teksty::KInfoKoszyk);
    IBHistoria->setSql(sql_teksty::KInfoHistoria);
    // Must come after the IB* assignments, because dodaj_pola picks the total label by comparing
    // its dataset with IBKoszyk. The basket's unit comes from J_M as stored; the history's comes
    // from JM and is lower-cased.
    dodaj_pola(IBKoszyk, QStringLiteral("J_M"), false);
    dodaj_pola(IBHistoria, QStringLiteral("JM"), true);
    DBAdvGrid1->setDataSource(IBKoszyk);
    DBAdvStringGrid1->setDataSource(IBHistoria);
}

Tk_info::~Tk_info()
{
    // The grids let go of the queries before the queries and their transaction go.
    DBAdvGrid1->setDataSource(nullptr);
    DBAdvStringGrid1->setDataSource(nullptr);
    m_plan.reset();
    m_koszyk.reset();
    m_historia.reset();
    IBTr1.reset();
}

QString Tk_info::zacheta() const
{
    return QStringLiteral("Zbliż kartę do czytnika aby zakończyć");
}

void Tk_info::ustaw_kolumny(TDBAdvStringGrid* grid)
{
    // Four fields are added between BeginRecordList(4) and Loaded(). Their names match the
    // calculated fields that dodaj_pola adds.
    grid->BeginRecordList(4);
    const struct {
        const char* pole;
        const char* tytul;
        int szerokosc;
    } kolumny[] = {{"nazwa1", "Nazwa", 593}, {"cena1", "Cena", 125}, {"ilosc1", "Ilość", 100}, {"wartosc1", "Wartość", 125}};
    int c = 0;
    for (const auto& k : kolumny) {
        TStringGridField* f = grid->Fields().Add();
        f->setFieldName(QLatin1String(k.pole));
        f->setTitle(QStringLiteral("<p align=\"center\"><font size=\"12\">%1</font></p>").arg(QString::fromUtf8(k.tytul)));
        grid->setColWidths(c++, k.szerokosc);
    }
    grid->Loaded();
    widgets::stretchColumn(grid, 0);
}

void Tk_info::dodaj_pola(fb::Dataset* ds, const QString& pole_jm, bool jm_male)
{
    ds->addCalculatedField(QStringLiteral("nazwa1"), [](const fb::Dataset& d, int r) {
        // The name is HTML-escaped, so characters such as < or & show as text in the HTML cell.
        return QVariant(QStringLiteral("<p align=\"left\"><font size=\"14\">") + tekst_html(d.fieldAt(r, QStringLiteral("NAZWA")).asString())
                        + QStringLiteral("</font></p>"));
    });
    ds->addCalculatedField(QStringLiteral("cena1"), [](const fb::Dataset& d, int r) {
        return QVariant(QStringLiteral("<p align=\"right\"><font size=\"14\">")
                        + pieniadze::kwota(d.fieldAt(r, QStringLiteral("CENA")).asDecimal()) + QStringLiteral("</font></p>"));
    });
    ds->addCalculatedField(QStringLiteral("ilosc1"), [pole_jm, jm_male](const fb::Dataset& d, int r) {
        // The unit is read from the field named by pole_jm.
        QString jm = d.fieldAt(r, pole_jm).asString();
        if (jm_male)
            jm = jm.toLower();
        return QVariant(QStringLiteral("<p align=\"right\"><font size=\"14\" color=\"clMaroon\">")
                        + pieniadze::liczba(d.fieldAt(r, QStringLiteral("ILOSC")).asDecimal()) + QLatin1Char(' ')
                        + tekst_html(jm) + QStringLiteral("</font></p>"));
    });
    ds->addCalculatedField(QStringLiteral("wartosc1"), [](const fb::Dataset& d, int r) {
        // The line value is ILOSC × CENA through pieniadze::Suma, the same way the total below is
        // summed.
        pieniadze::Suma s;
        s.dodaj_iloczyn(d.fieldAt(r, QStringLiteral("ILOSC")).asDecimal(), d.fieldAt(r, QStringLiteral("CENA")).asDecimal());
        return QVariant(QStringLiteral("<p align=\"right\"><font size=\"14\">") + pieniadze::kwota(s.wynik())
                        + QStringLiteral("</font></p>"));
    });
    // The total after every opening, exact, then back to the first row.
    QLabel* Tk_info::*etykieta = ds == IBKoszyk ? &Tk_info::rzmkoszlabel : &Tk_info::rzmhistlabel;
    // The label is chosen once by comparing with IBKoszyk, so any other dataset writes the history
    // total. Example: rows 2 × 10.00 and 1 × 5.50 give 25.50.
    connect(ds, &fb::Dataset::afterOpen, this, [this, ds, etykieta] {
        pieniadze::Suma s;
        for (int r = 0; r < ds->recordCount(); ++r)
            s.dodaj_iloczyn(ds->fieldAt(r, QStringLiteral("ILOSC")).asDecimal(), ds->fieldAt(r, QStringLiteral("CENA")).asDecimal());
        (this->*etykieta)->setText(pieniadze::kwota(s.wynik()));
        ds->first();
    });
}

void Tk_info::FormShow()
{
    fb::Dataset* kur = DM1->IBKuracjusz;
    // The patient as the screen opened: a card recognised later may reopen IBKuracjusz.
    m_id_kuracjusza = kur->field(QStringLiteral("ID")).asInteger();
    m_wpwdnz = kur->field(QStringLiteral("WPWDNZ")).asString();

    imienazwisko->setText(kur->field(QStringLiteral("IMIE")).asString() + QLatin1Char(' ')
                          + kur->field(QStringLiteral("NAZWISKO")).asString());
    Label3->setText(kur->field(QStringLiteral("TYP_POBYTU_NAZWA")).asString());
    Label4->setText(QStringLiteral("od ") + krotka_data(kur->field(QStringLiteral("OD_"))) + QStringLiteral(" do ")
                    + krotka_data(kur->field(QStringLiteral("DO_"))));
    const QString dyzurka = kur->field(QStringLiteral("DYZURKA_NAZWA")).asString();
    Label5->setText(dyzurka);
    // An empty station hides both its value and its caption.
    Label5->setVisible(!dyzurka.isEmpty());
    Label6->setVisible(!dyzurka.isEmpty());

    // A missing or unreadable photo leaves an empty frame.
    QImage obraz;
    const fb::Field fz = kur->field(QStringLiteral("ZDJECIE"));
    if (!fz.isNull())
        obraz.loadFromData(fz.asBytes());
    if (obraz.isNull())
        zdjecie->clear();
    else
        zdjecie->setPixmap(QPixmap::fromImage(obraz.scaled(zdjecie->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    for (fb::Dataset* ds : {IBKoszyk, IBHistoria, IBPlanDnia}) {
        ds->setParam(QStringLiteral("ID_KURACJUSZA"), m_id_kuracjusza);
        // Each open fires afterOpen, which sets the basket and history totals.
        ds->open();
    }
    // Must follow the openings, because it reads IBPlanDnia's records.
    WypelnijPlan();
    pc1->setCurrentIndex(0);
    ZegarekTimer();
    ustaw_aktywny_edit();
}

void Tk_info::WypelnijPlan()
{
    TPlanGrid* g = AdvStringGrid1;
    // Spans and rows are cleared first, so the previous patient's headers do not remain.
    g->clearSpans();
    g->setRowCount(0);
    g->setRowCount(IBPlanDnia->recordCount());
    int n = 0;
    QDate ostatni;
    QColor kolor = kolor_planu_1();
    int rec = 0;
    // A record whose day differs from the last one writes a merged date header, then loops again
    // without advancing rec, so the same record is next written as a time row. Example: Mon 9:00,
    // Mon 10:00 and Tue 8:00 give five rows: Mon header, 9:00, 10:00, Tue header, 8:00.
    while (rec < IBPlanDnia->recordCount()) {
        // Each pass sizes the grid to the row it is about to write, so the final count is headers
        // plus records.
        g->setRowCount(n + 1);
        const QDate dzien = IBPlanDnia->fieldAt(rec, QStringLiteral("DZIEN")).asDate();
        // ostatni starts as an invalid date, so the first dated record opens with a header.
        if (dzien != ostatni) {
            ostatni = dzien;
            g->MergeRow(n);
            g->setCells(0, n, kNaglowekP + formatuj_date(QStringLiteral("dddd d MMMM yyyy"), dzien) + kKoniecP);
            // Colours restart at the first after each header, then alternate row by row.
            kolor = kolor_planu_1();
            ++n;
            continue;
        }
        g->setRowColor(n, kolor);
        kolor = kolor == kolor_planu_1() ? kolor_planu_2() : kolor_planu_1();
        QString od = godzina(IBPlanDnia->fieldAt(rec, QStringLiteral("GODZINA")));
        const fb::Field zak = IBPlanDnia->fieldAt(rec, QStringLiteral("GODZ_ZAK"));
        if (!zak.isNull())
            od += QLatin1Char('-') + godzina(zak);
        g->setCells(0, n, kNaglowekP + od + kKoniecP);
        QString nazwa = tekst_html(IBPlanDnia->fieldAt(rec, QStringLiteral("NAZWA")).asString());
        const fb::Field obiekt = IBPlanDnia->fieldAt(rec, QStringLiteral("OBIEKT"));
        // The object, when present, follows the name in smaller maroon text inside parentheses.
        if (!obiekt.isNull())
            nazwa += QStringLiteral("<font color=\"clMaroon\" size=\"12\"> (") + tekst_html(obiekt.asString())
                     + QStringLiteral(")</font>");
        g->setCells(1, n, nazwa);
        ++n;
        ++rec;
    }
}

void Tk_info::Image3Click()
{
    const int n = pc1->count();
    // Adding n − 1 instead of subtracting 1 keeps the index non-negative: with three tabs, 0 goes
    // to 2.
    pc1->setCurrentIndex((pc1->currentIndex() + n - 1) % n);
}

void Tk_info::Image4Click()
{
    // From the last tab the index wraps back to 0.
    pc1->setCurrentIndex((pc1->currentIndex() + 1) % pc1->count());
}

void Tk_info::Image7Click()
{
    widgets::moveList(cel_strzalek(*this), false);
}

void Tk_info::Image8Click()
{
    widgets::moveList(cel_strzalek(*this), true);
}

void Tk_info::kartaWczytana(const QString& kod)
{
    // The card is checked only for a patient whose WPWDNZ was "T" when the screen opened. Every
    // card closes the screen either way.
    if (m_wpwdnz == QLatin1String("T")) {
        QString komunikat;
        QColor kolor;
        try {
            QString tekst = kod;
            // A code starting with '*' is an RFID reading: the rest is looked up, and the result
            // also goes into Edit1.
            if (tekst.startsWith(QLatin1Char('*'))) {
                tekst = DM1->ZnajdzRFID(tekst.mid(1), QString());
                Edit1->setText(tekst);
            }
            QString blad;
            // Only a return value of 2 records anything; any other result closes the screen with
            // no message.
            if (DM1->RozpoznajKod(tekst, true, true, 557, blad) == 2) {
                // Uses its own read-committed transaction, committed right after execute.
                NowySql q = nowy_sql(fb::TransactionKind::ReadCommitted);
                if (!q)
                    throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
                q->setSql(sql_teksty::KInfoDowoz);
                q->setParam(QStringLiteral("KOMPUTER"), id_stacji_lokalnej());
                // The operator is the one in DM1->IBPracownik.
                q->setParam(QStringLiteral("ID_OPERATORA"), DM1->IBPracownik->field(QStringLiteral("ID")).asInteger());
                q->setParam(QStringLiteral("ID_KURACJUSZA"), m_id_kuracjusza);
                q->execute();
                q.transakcja()->commit();
                komunikat = QStringLiteral("Potwierdzono pomoc przy dotarciu na zabieg.");
                kolor = kolor_sukcesu();
            }
        } catch (const std::exception&) {
            komunikat = QStringLiteral("Błąd zapisu!");
            kolor = kolor_bledu();
        }
        // The message reaches komunikat_glowny only when that handler is set.
        if (!komunikat.isEmpty() && komunikat_glowny)
            komunikat_glowny(komunikat, kolor);
    }
    done(ekran_ok);
}
