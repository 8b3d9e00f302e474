/*
 * Runs the batch screen that collects treatments from scanned cards. It shows a top bar with close
 * and keyboard buttons, a three-column grid with paging arrows, and a clock bar. Each card code
 * goes through kartaWczytana. A code that DM1->RozpoznajKod answers with 2 closes the screen with
 * result 1. Any other code is run through the notes window's patient query (p_info->IBQuery2), and
 * the chosen treatment is added as a row by Dodaj. Column 0 of each row carries the "[@ID:" and
 * "[@ZRODLO:" tags, which okno_info_wiersza reads back to open the notes window for that row.
 */
#include "treatment/lista_zatw.h"

#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "cards/karty.h"
#include "screens/klawiatura.h"
#include "common/wspolne.h"
#include "fb/dataset.h"
#include "platform/settingsstore.h"
#include "treatment/prac_info.h"
#include "treatment/wyb_zab.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"
#include "widgets/imagelist.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QVBoxLayout>

namespace {

const QString kZachetaListy = QStringLiteral("Proszę zbliżyć kartę do czytnika");
// The top bar's glyphs, big enough to find at a glance.
constexpr int kZnak = 32;

} // namespace

Tlista_do_zatw::Tlista_do_zatw(QWidget* parent, const UstawieniaStacji* ustawienia)
    : TEkranKarty(parent, true), m_ustawienia(ustawienia_albo_domyslne(ustawienia))
{
    setObjectName(QStringLiteral("lista_do_zatw"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1024, 700);
    // DM1 may be absent. The employee ID stays -1 when IBPracownik is closed or empty, and
    // kartaWczytana then skips restoring the employee.
    if (DM1) {
        m_kod_pracownika = DM1->p_kod;
        if (DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty())
            m_id_pracownika = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
    }

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(0); // the panels meet: no strip of the window's own grey between them
    const widgets::TopBar pasek = widgets::topBar(this, Tresc, 50, kZnak);
    Image4 = pasek.close;
    Image4->setObjectName(QStringLiteral("Image4"));
    Klaw = pasek.keyboardPanel;
    Image2 = pasek.keyboard;
    Image2->setObjectName(QStringLiteral("Image2"));
    glowny->addWidget(pasek.panel);

    PanelSrodek = new QWidget(this);
    auto* srodek = new QHBoxLayout(PanelSrodek);
    lista_w = new TDBAdvStringGrid(PanelSrodek);
    lista_w->setObjectName(QStringLiteral("lista_w"));
    srodek->addWidget(lista_w, 1);
    const widgets::ListColumn kolumna = widgets::listColumn(lista_w, PanelSrodek, 50);
    Image7 = kolumna.pageUp;
    Image7->setObjectName(QStringLiteral("Image7"));
    Image8 = kolumna.pageDown;
    Image8->setObjectName(QStringLiteral("Image8"));
    srodek->addLayout(kolumna.layout);
    // Arrows only where there is something to page to: one or two patients fit on the list.
    widgets::arrowsWhileScrollable(kolumna, lista_w);
    glowny->addWidget(PanelSrodek, 1);

    PanelDol = new QWidget(this);
    PanelDol->setFixedHeight(39);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(4, 0, 4, 0); // the clock's 29-pixel line needs the bar's whole height
    dol->addWidget(Czas, 1);
    glowny->addWidget(PanelDol);

    // Row 0 is the fixed header and row 1 is an empty data row from the start, so the grid opens
    // with two rows. Dodaj fills that row first.
    lista_w->BeginLoading();
    lista_w->setFixedRows(1);
    lista_w->setFixedCols(0);
    lista_w->setColCount(3);
    lista_w->setRowCount(2);
    // The three widths add up to 957 pixels. stretchColumn then lets the "Opis" column take
    // whatever width is left.
    const int szer[] = {128, 739, 90};
    for (int c = 0; c < 3; ++c)
        lista_w->setColWidths(c, szer[c]);
    lista_w->setDefaultRowHeight(120);
    lista_w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_w->setGridImages(&widgets::ImageList::shared());
    // Cell pictures (photos, notes icons) only get a container when the notes window exists.
    if (p_info)
        lista_w->setPictureContainer(&p_info->kontener);
    lista_w->Loaded();
    widgets::stretchColumn(lista_w, 1);
    // The header row is kept at 33 pixels against the 120-pixel data rows.
    lista_w->setRowHeights(0, 33);

    // Result 2 closes without confirming and differs from the 1 that an employee's code returns.
    connect(Image4, &widgets::ClickLabel::clicked, this, [this] { done(2); });
    connect(Image2, &widgets::ClickLabel::clicked, this, [this] {
        QString tekst;
        // Only a confirmed keyboard entry is used. An empty confirmed text just clears the edit
        // and starts no lookup, and focus returns to the edit in every case.
        if (klawiatura_ekranowa(true, tekst)) {
            Edit1->setText(tekst);
            if (!tekst.isEmpty())
                przyjmij_kod();
        }
        ustaw_aktywny_edit();
    });
    connect(lista_w, &TDBAdvStringGrid::clickCell, this, &Tlista_do_zatw::lista_wClickCell);

    // FormCreate.
    wysoki_kontrast = false;
    // The station settings decide whether the on-screen keyboard panel is shown.
    Klaw->setVisible(m_ustawienia.klw);
}

QString Tlista_do_zatw::zacheta() const
{
    return kZachetaListy;
}

QWidget* Tlista_do_zatw::lista_kart() const
{
    return lista_w;
}

void Tlista_do_zatw::showEvent(QShowEvent* e)
{
    TEkranKarty::showEvent(e);
    UstawKolory();
    ZegarekTimer();
    ustaw_aktywny_edit();
}

void Tlista_do_zatw::PokazKomunikat(const QString& tekst)
{
    Komunikat(tekst, kolor_bledu());
}

// Runs on every show, so a change of wysoki_kontrast takes effect there. The header titles are set
// again because tytul_kolumny builds them for the chosen contrast.
void Tlista_do_zatw::UstawKolory()
{
    const bool k = wysoki_kontrast;
    const widgets::ScreenColors barwy = widgets::screenColors(k);
    widgets::colorPanel(PanelSrodek, barwy);
    widgets::setBackground(PanelDol, barwy.bottomBar);
    QPalette c = Czas->palette();
    c.setColor(QPalette::WindowText, barwy.clockText);
    Czas->setPalette(c);
    widgets::colorList(lista_w, barwy);
    lista_w->setSelectionColor(barwy.selection);
    const char* tytuly[] = {"Godzina", "Opis", "Uwagi"};
    for (int i = 0; i < 3; ++i)
        lista_w->setCells(i, 0, Tp_info::tytul_kolumny(QString::fromUtf8(tytuly[i]), k));
}

void Tlista_do_zatw::Dodaj(const QString& godzina_pokoj, const QString& opis, const QString& uwagi)
{
    // The setting is read again on every add, so a change applies without reopening the screen.
    auto_uwagi = platform::SettingsStore::user().readBool(klucz_stacji, QStringLiteral("AutomatyczneWyswietlanieUwag"), false);
    // Matching on the whole column-0 text, hidden tags included, means a treatment scanned twice
    // is only selected. The early return also skips opening the notes window.
    for (int r = 1; r < lista_w->RowCount(); ++r) {
        if (lista_w->Cells(0, r) == godzina_pokoj) {
            lista_w->setRow(r);
            return;
        }
    }
    // The initial empty row 1 is reused. With 2 rows and an empty cell (0,1), r is 1; the next add
    // grows the grid to 3 rows and uses r = 2.
    int r = 1;
    if (lista_w->RowCount() > 2 || !lista_w->Cells(0, 1).isEmpty()) {
        lista_w->setRowCount(lista_w->RowCount() + 1);
        r = lista_w->RowCount() - 1;
    }
    lista_w->setCells(0, r, godzina_pokoj);
    lista_w->setCells(1, r, opis);
    lista_w->setCells(2, r, uwagi);
    lista_w->setRow(r);
    const QString u = lista_w->Cells(2, r);
    // The notes window opens by itself only when the notes cell shows the "info" picture and the
    // station setting allows it.
    if (r >= 1 && !u.isEmpty() && auto_uwagi && u.contains(QStringLiteral("src=\"info\"")))
        okno_info_wiersza(r);
}

void Tlista_do_zatw::okno_info_wiersza(int row)
{
    if (!p_info)
        return;
    const QString t = lista_w->Cells(0, row);
    bool ok = false;
    // If the ID tag is missing or not a number, -1 is passed. The source tag is passed as it
    // stands.
    int id = wartosc_znacznika(t, QStringLiteral("[@ID:")).trimmed().toInt(&ok);
    if (!ok)
        id = -1;
    p_info->pokaz_okno_info(wartosc_znacznika(t, QStringLiteral("[@ZRODLO:")), id);
}

void Tlista_do_zatw::lista_wClickCell(int row, int col)
{
    // Only the notes column of a data row reacts. The header row and the other columns ignore
    // clicks.
    if (col != 2 || row < 1)
        return;
    const QString u = lista_w->Cells(2, row);
    if (!u.isEmpty() && u.contains(QStringLiteral("src=\"info\"")))
        okno_info_wiersza(lista_w->Row());
}

void Tlista_do_zatw::kartaWczytana(const QString& kod)
{
    // The destructor of Koniec runs on every return below. It clears both edits and gives focus
    // back to the edit, whatever the outcome.
    struct Koniec {
        Tlista_do_zatw& l;
        ~Koniec()
        {
            l.Edit1->clear();
            if (p_info)
                p_info->Edit1->clear();
            l.ustaw_aktywny_edit();
        }
    } koniec{*this};
    QString blad;
    // Result 2 ends the whole screen with result 1, before any patient lookup.
    if (DM1 && DM1->RozpoznajKod(kod, false, true, 559, blad) == 2) {
        done(1);
        return;
    }
    // The lookup may have closed the screen's employee; bring it back for the confirmations
    // without recognising a card (that would record a card use the employee never made).
    if (DM1 && m_id_pracownika > 0)
        DM1->PrzywrocPracownika(m_id_pracownika, m_kod_pracownika);
    if (DM1)
        DM1->AktywnyEdit = nullptr;
    if (!p_info)
        return;
    p_info->Edit1->setText(kod);
    // An empty code stops once the notes window's edit has been cleared.
    if (kod.isEmpty())
        return;
    p_info->IBQuery2Otworz();
    fb::Dataset* q = p_info->IBQuery2;
    if (q->isEmpty()) {
        zapisz_log(kod + QStringLiteral(" Brak pozycji do wyświetlenia"));
        PokazKomunikat(QStringLiteral("Brak pozycji do wyświetlenia ! [PUSTO]"));
        return;
    }
    zapisz_log(kod + QStringLiteral(" Kuracjusz ") + q->field(QStringLiteral("NAZWISKO_IMIE")).asString());
    // With several due treatments the chooser decides. Any result other than 1 cancels, and the
    // fields below are read from the query's current record after the chooser closes.
    if (q->recordCount() > 1) {
        q->first();
        Tli_wyb wybor(this);
        wybor.wysoki_kontrast = wysoki_kontrast;
        if (pokaz_podrzedny(wybor) != 1)
            return;
    }
    const QTime g = q->field(QStringLiteral("GODZINA")).value().toTime();
    // When SprawdzCzas rejects the hour, nothing is added and the allowed hour is shown as hh:mm.
    if (m_ustawienia.SprawdzCzas(g))
        Dodaj(q->field(QStringLiteral("godzina_pokoj")).asString(), q->field(QStringLiteral("opis")).asString(),
              q->field(QStringLiteral("uwagi1")).asString());
    else
        PokazKomunikat(QStringLiteral("Zabieg może być wykonany o godzinie: ") + g.toString(QStringLiteral("hh:mm")));
}
