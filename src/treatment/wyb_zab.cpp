/*
 * Shows a frameless choice of one treatment from p_info->IBQuery2. It holds a prompt, a middle
 * panel headed by the current record's NAZWA_ZAB, and a three-column grid bound to the query with
 * confirm, cancel and page-arrow buttons beside it, plus a clock bar refreshed every 500 ms.
 * Scrolling the query refreshes the heading and the arrows. Colours and column titles are applied
 * on each show from wysoki_kontrast, so that flag must be set before showing. Confirm ends with 1;
 * cancel and reject end with 2.
 */
#include "treatment/wyb_zab.h"

#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "screens/ekran_karty.h"
#include "common/formatdaty.h"
#include "fb/dataset.h"
#include "treatment/prac_info.h"
#include "treatment/widok_listy.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// This dialog's buttons: 60 pixels at least, their glyphs big enough to find at a glance.
constexpr int kZnak = 32;

widgets::ClickLabel* przycisk(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    // Both buttons get a 60-pixel minimum and glyph size kZnak.
    return widgets::touchButton(tekst, rodzic, QLatin1String(nazwa), 60, kZnak);
}

} // namespace

Tli_wyb::Tli_wyb(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("li_wyb"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1024, 700);
    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(0); // the panels meet: no strip of the window's own grey between them
    Label1 = new QLabel(QStringLiteral("Proszę wybrać zabieg do potwierdzenia"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    {
        QFont fb = Label1->font();
        fb.setPixelSize(32);
        Label1->setFont(fb);
    }
    widgets::setBackground(Label1, kolor_zachety(), Qt::black);
    glowny->addWidget(Label1);

    PanelSrodek = new QWidget(this);
    const widok_listy::Panel panel = widok_listy::panel(PanelSrodek, false);
    DBText1 = panel.naglowek;
    lista = panel.lista;
    QVBoxLayout* srodek = panel.kolumna;
    QHBoxLayout* wiersz = panel.wiersz;
    Image3 = przycisk(QStringLiteral("✔"), PanelSrodek, "Image3");
    Image2 = przycisk(QStringLiteral("✕"), PanelSrodek, "Image2");
    const widgets::ListColumn kolumna =
        widgets::listColumn(lista, PanelSrodek, 60, {Image3, Image2}, [this] { PokazStrzalki(); });
    Image7 = kolumna.pageUp;
    Image7->setObjectName(QStringLiteral("Image7"));
    Image8 = kolumna.pageDown;
    Image8->setObjectName(QStringLiteral("Image8"));
    wiersz->addLayout(kolumna.layout);
    srodek->addLayout(wiersz, 1);
    glowny->addWidget(PanelSrodek, 1);

    PanelDol = new QWidget(this);
    PanelDol->setFixedHeight(39);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(4, 0, 4, 0); // the clock's 29-pixel line needs the bar's whole height
    Czas = new QLabel(PanelDol);
    Czas->setObjectName(QStringLiteral("Czas"));
    {
        QFont fc = Czas->font();
        fc.setPixelSize(29);
        Czas->setFont(fc);
        Czas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    dol->addWidget(Czas, 1);
    glowny->addWidget(PanelDol);
    Zegarek = new QTimer(this);
    Zegarek->setInterval(500);
    connect(Zegarek, &QTimer::timeout, this, &Tli_wyb::ZegarekTimer);
    Zegarek->start();

    // Fields are defined between BeginLoading and widok_listy::zaladuj, which finishes the load;
    // row 0 is the fixed title row, so data starts at row 1.
    lista->BeginLoading();
    lista->setPageMode(true);
    lista->setDataMapMode(dmRow);
    lista->setKeepLinked(true);
    lista->setFixedRows(1);
    lista->setFixedCols(0);
    lista->setColCount(3);
    const struct {
        const char* pole;
        const char* tytul;
        int szerokosc;
    } kolumny[] = {{"godzina_pokoj", "Godzina", 128}, {"opis", "Opis", 731}, {"uwagi1", "Uwagi", 82}};
    int c = 0;
    for (const auto& k : kolumny) {
        TStringGridField* p = lista->Fields().Add();
        p->setFieldName(QLatin1String(k.pole));
        p->setTitle(QString::fromUtf8(k.tytul));
        lista->setColWidths(c++, k.szerokosc);
    }
    // Without p_info the grid is set up but stays unbound, and the heading stays empty.
    widok_listy::zaladuj(lista, p_info ? &p_info->kontener : nullptr);
    widgets::stretchColumn(lista, 1);
    if (p_info) {
        lista->setDataSource(p_info->IBQuery2);
        // The grid follows the query's current record, so every scroll changes the heading and may
        // change which arrows are needed.
        connect(p_info->IBQuery2, &fb::Dataset::afterScroll, this, [this] {
            pokaz_nazwe();
            PokazStrzalki();
        });
    }
    pokaz_nazwe();

    connect(Image3, &widgets::ClickLabel::clicked, this, [this] { done(1); });
    connect(Image2, &widgets::ClickLabel::clicked, this, [this] { done(2); });
    connect(lista, &TDBAdvStringGrid::clickCell, this, &Tli_wyb::listaClickCell);
}

Tli_wyb::~Tli_wyb()
{
    // Detaches the grid from IBQuery2 before the grid, a child of the dialog's panel, is
    // destroyed.
    lista->setDataSource(nullptr);
}

void Tli_wyb::pokaz_nazwe()
{
    fb::Dataset* q = p_info ? p_info->IBQuery2 : nullptr;
    // The text is empty when there is no query, when it is closed or when it has no records, so no
    // field is read without a current record.
    DBText1->setText(q && q->isOpen() && !q->isEmpty() ? q->field(QStringLiteral("NAZWA_ZAB")).asString() : QString());
}

void Tli_wyb::ZegarekTimer()
{
    // Uses czas_serwera() rather than the local clock; it is called every 500 ms and once from
    // showEvent.
    Czas->setText(formatuj_date(QStringLiteral("dddd | d MMMM yyyy | hh:nn:ss"), czas_serwera()));
}

void Tli_wyb::UstawKolory()
{
    // Column titles are rebuilt too, because Tp_info::tytul_kolumny depends on the contrast flag.
    const bool k = wysoki_kontrast;
    const widgets::ScreenColors barwy = widgets::screenColors(k);
    widgets::colorPanel(PanelSrodek, barwy);
    widgets::setBackground(PanelDol, barwy.bottomBar);
    widgets::setBackground(Czas, barwy.bottomBar, barwy.clockText);
    widgets::setBackground(DBText1, barwy.noteBase, barwy.noteText);
    widgets::colorList(lista, barwy);
    lista->setSelectionColor(barwy.selection);
    const char* tytuly[] = {"Godzina", "Opis", "Uwagi"};
    for (int c = 0; c < 3; ++c) {
        TStringGridField* f = lista->Fields().GetItem(c);
        f->setColor(barwy.panel);
        f->setTitle(Tp_info::tytul_kolumny(QString::fromUtf8(tytuly[c]), k));
    }
}

void Tli_wyb::PokazStrzalki()
{
    // Row 0 is the title row, so TopRow 1 means the first data row is already at the top. Example:
    // TopRow 1, 4 visible rows and RowCount 6 give 1 + 4 = 5 < 6, so the down arrow shows and the
    // up arrow hides.
    Image7->setVisible(lista->TopRow() > 1);
    Image8->setVisible(lista->TopRow() + lista->VisibleRowCount() < lista->RowCount());
}

void Tli_wyb::listaClickCell(int row, int col)
{
    fb::Dataset* q = p_info ? p_info->IBQuery2 : nullptr;
    // Only a non-empty Uwagi cell (column 2) of a data row opens anything, and only when the query
    // exists.
    if (!q || col != 2 || row < 1 || lista->Cells(col, row).isEmpty())
        return;
    // The details come from the query's current record (ZRODLO trimmed, and ID), and only when
    // UWAGI_WYK is not null.
    if (!q->field(QStringLiteral("UWAGI_WYK")).isNull())
        p_info->pokaz_okno_info(q->field(QStringLiteral("ZRODLO")).asString().trimmed(), q->field(QStringLiteral("ID")).asInteger());
}

void Tli_wyb::setVisible(bool visible)
{
    // Covers the screen only when a top-level window turns visible, not for repeated show calls or
    // when the dialog is embedded.
    if (visible && isWindow() && !isVisible())
        widgets::coverScreen(this);
    QDialog::setVisible(visible);
}

void Tli_wyb::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Fills the clock at once instead of waiting for the first 500 ms tick.
    ZegarekTimer();
    PokazStrzalki();
    UstawKolory();
}

void Tli_wyb::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A new height changes VisibleRowCount, so the down arrow may appear or vanish.
    PokazStrzalki();
}
