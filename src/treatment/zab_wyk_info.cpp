/*
 * Shows one person's information in a frameless modal dialog: photo, name and details on top, and
 * three pages below (the day plan, the notes for the performer and the performer's own note with
 * an adverse-event flag). pokaz_info_wyk fills the fields from the caller's dataset row and runs
 * the dialog. On the first show, showEvent sizes the details and calls FormShow, which loads the
 * plan and the stored note in the dialog's read-only transaction. Closing goes through
 * Image3Click, which saves a changed note in a separate read-committed transaction. done and
 * closeEvent both reach FormClose, which stores the two font sizes once.
 */
#include "treatment/zab_wyk_info.h"

#include "common/formatdaty.h"
#include "common/wspolne.h"
#include "controls/sAddictRichEdit.h"
#include "data/bazy_operacje.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "screens/TimeOut.h"
#include "screens/ekran_karty.h"
#include "screens/pytaj.h"
#include "treatment/klawiatura_dotykowa.h"
#include "treatment/komorki_zabiegow.h"
#include "treatment/prac_info.h"
#include "widgets/clicklabel.h"
#include "widgets/htmllabel.h"
#include "widgets/minihtml.h"
#include "widgets/minihtmldelegate.h"
#include "widgets/picturecheckbox.h"
#include "widgets/screenkit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

// GODZ_ZAK is kept only for rows whose RODZAJ is 'P' and is null otherwise, so WczytajPlan shows a
// time range only for those rows.
const QString Tinfo_wyk::SqlPlanDnia = QStringLiteral(
    "select DZIEN, GODZINA, iif(RODZAJ = 'P', GODZ_ZAK, null) as GODZ_ZAK, NAZWA, OBIEKT\r\n"
    "from KIOSK_PLAN_DNIA(:ID_KURACJUSZA, :TYP_K, :DT1)");

// WczytajOpis reads only the first row: the note text, the flag and the position id it later
// passes back as ID_POZ.
const QString Tinfo_wyk::SqlZwrocOpis = QStringLiteral(
    "select D.ID_POZ, D.OPIS, D.ZD_NIEP\r\n"
    "from KURACJUSZ_ZWROC_OPIS_ZAB(:ID_KUR_ZAB, :ID_OPER) D\r\n"
    "where 1 = 1");

// ZapiszOpis sends ID_POZ as -1 when no stored position was loaded.
const QString Tinfo_wyk::SqlDodajOpis =
    QStringLiteral("execute procedure KURACJUSZ_DOD_OPIS_ZAB(:ID_KUR_ZAB, :ID_OPER, :KOMPUTER, :OPIS, :ZD_NIEP, :ID_POZ)");

QList<QString> teksty_info_wyk()
{
    // The list is in the order plan, read note, write note.
    return {Tinfo_wyk::SqlPlanDnia, Tinfo_wyk::SqlZwrocOpis, Tinfo_wyk::SqlDodajOpis};
}

namespace {

const QString kCzcionkaUwag = QStringLiteral("CzcionkaUwag");
const QString kCzcionkaUwagDoWyk = QStringLiteral("CzcionkaUwagDoWyk");
// Background of a size button that is not chosen; oznacz_rozmiar paints the chosen one yellow
// instead.
const QColor kKolorRozmiaru = kolor_z_bgr(0x94FEC7);

widgets::ClickLabel* przycisk(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    // A centred touch label with a 20-pixel font and a minimum size of 50x40, used for the 8/10/12
    // size buttons.
    auto* l = new widgets::ClickLabel(tekst, rodzic);
    l->setObjectName(QLatin1String(nazwa));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(50, 40);
    QFont f = l->font();
    f.setPixelSize(20);
    l->setFont(f);
    return l;
}

QString tekst_pola(bool zaznaczone)
{
    // The image names must match the keys registered in obrazki in the constructor. The hidden
    // marker [@JEST:T] or [@JEST:N] carries the checked state, and zdarzenie_niepozadane reads it
    // back, so the label's HTML is the only place the flag is kept.
    return QStringLiteral("<p><img src=\"") + (zaznaczone ? QStringLiteral("zaznaczony1") : QStringLiteral("niezaznaczony"))
           + QStringLiteral("\" valign=\"middle\"> zdarzenie niepożądane<!--[@JEST:")
           + (zaznaczone ? QStringLiteral("T") : QStringLiteral("N")) + QStringLiteral("]--></p>");
}

// A stored size other than 8 or 12 counts as 10.
int rozmiar(int zapisany)
{
    // For example, a stored 14 or 0 gives 10, and a stored 8 stays 8.
    return zapisany == 8 || zapisany == 12 ? zapisany : 10;
}

// A TIME column comes as a time, a TIMESTAMP as a date and time.
QTime czas(const fb::Field& f)
{
    const QVariant v = f.value();
    // Both column types give back only the time of day, so the date part of a TIMESTAMP is
    // dropped.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}

QString godzina_html(const QTime& t)
{
    // For example, 09:05 becomes "09<sup>05</sup>", with the minutes raised.
    return t.toString(QStringLiteral("hh")) + QStringLiteral("<sup>") + t.toString(QStringLiteral("mm")) + QStringLiteral("</sup>");
}

} // namespace

Tinfo_wyk::Tinfo_wyk(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("info_wyk"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    resize(868, 750);
    setFont(QFont(QStringLiteral("Tahoma")));
    // Both pictures are registered at size 35 before zdarz_niep's first setHtml, which resolves
    // them through obrazki.
    obrazki.add(QStringLiteral("zaznaczony1"), widgets::PictureCheckBox::picture(true, 35));
    obrazki.add(QStringLiteral("niezaznaczony"), widgets::PictureCheckBox::picture(false, 35));

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(6, 6, 6, 6);

    // Photo, name and details.
    auto* gora = new QHBoxLayout;
    HTMLabel1 = new widgets::HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setHtml(QStringLiteral("Brak zdjęcia"));
    HTMLabel1->setFixedSize(115, 140);
    gora->addWidget(HTMLabel1);
    auto* prawa = new QVBoxLayout;
    imienazwisko = new QLabel(this);
    imienazwisko->setObjectName(QStringLiteral("imienazwisko"));
    {
        QFont f = imienazwisko->font();
        f.setPixelSize(26);
        f.setBold(true);
        imienazwisko->setFont(f);
    }
    prawa->addWidget(imienazwisko);
    dane = new widgets::HtmlLabel(this);
    dane->setObjectName(QStringLiteral("dane"));
    prawa->addWidget(dane, 1);
    gora->addLayout(prawa, 1);
    // Close and the page arrows: touch buttons with glyphs as large as the other screens'.
    auto* przyciski = new QVBoxLayout;
    // Image3 closes through Image3Click. Image1 and Image4 step backward and forward through the
    // visible pages.
    Image3 = widgets::touchButton(QStringLiteral("✕"), this, QStringLiteral("Image3"), 50, 32);
    Image1 = widgets::touchButton(QStringLiteral("◀"), this, QStringLiteral("Image1"), 50, 32);
    Image4 = widgets::touchButton(QStringLiteral("▶"), this, QStringLiteral("Image4"), 50, 32);
    przyciski->addWidget(Image3);
    przyciski->addWidget(Image1);
    przyciski->addWidget(Image4);
    przyciski->addStretch(1);
    gora->addLayout(przyciski);
    glowny->addLayout(gora);

    pc1 = new QTabWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    // The pages are created without a parent, and addTab gives them to pc1. Other code relies on
    // their indices: 1 is hidden by pokaz_info_wyk when there are no notes, and 2 is hidden by
    // WczytajOpis when there is no treatment row.
    plandnia = new QWidget;
    plandnia->setObjectName(QStringLiteral("plandnia"));
    udw = new QWidget;
    udw->setObjectName(QStringLiteral("udw"));
    uw_do_wyk = new QWidget;
    uw_do_wyk->setObjectName(QStringLiteral("uw_do_wyk"));
    pc1->addTab(plandnia, QStringLiteral("Plan dnia"));
    pc1->addTab(udw, QStringLiteral("Uwagi dla wykonującego"));
    pc1->addTab(uw_do_wyk, QStringLiteral("Uwagi do wykonania"));
    widgets::touchTabs(pc1, 50, 21);
    glowny->addWidget(pc1, 1);

    // Page 0: the day plan, its columns within the page: the place column takes what the
    // time column leaves, so no scroll bar hides the plan's last row.
    auto* l0 = new QVBoxLayout(plandnia);
    l0->setContentsMargins(0, 0, 0, 0);
    AdvStringGrid1 = new QTableWidget(plandnia);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setColumnCount(2);
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    // The starting widths are 128 for the time and 714 for the place. stretchColumn then gives
    // column 1 whatever column 0 leaves.
    AdvStringGrid1->setColumnWidth(0, 128);
    AdvStringGrid1->setColumnWidth(1, 714);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(39);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    AdvStringGrid1->setFocusPolicy(Qt::NoFocus);
    AdvStringGrid1->setItemDelegate(new widgets::MiniHtmlDelegate(AdvStringGrid1, {.margin = 2})); // cells hold mini-HTML
    {
        QFont f = AdvStringGrid1->font();
        f.setPixelSize(21);
        AdvStringGrid1->setFont(f);
    }
    widgets::stretchColumn(AdvStringGrid1, 1);
    l0->addWidget(AdvStringGrid1);

    // Page 1: the notes for the performer.
    auto* l1 = new QVBoxLayout(udw);
    uwagi = new QLabel(udw);
    uwagi->setObjectName(QStringLiteral("uwagi"));
    uwagi->setWordWrap(true);
    uwagi->setTextFormat(Qt::PlainText);
    uwagi->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l1->addWidget(uwagi, 1);
    auto* r1 = new QHBoxLayout;
    // The order p8, p10, p12 must match the sizes {8, 10, 12} that oznacz_rozmiar pairs with them
    // by index.
    p8 = przycisk(QStringLiteral("8"), udw, "p8");
    p10 = przycisk(QStringLiteral("10"), udw, "p10");
    p12 = przycisk(QStringLiteral("12"), udw, "p12");
    r1->addStretch(1);
    for (auto* p : {p8, p10, p12})
        r1->addWidget(p);
    l1->addLayout(r1);

    // Page 2: the performer's note.
    auto* l2 = new QVBoxLayout(uw_do_wyk);
    uwagi_do_wyk = new TsAddictRichEdit(uw_do_wyk);
    uwagi_do_wyk->setObjectName(QStringLiteral("uwagi_do_wyk"));
    // Live spelling and correction are switched on, but no checker is assigned: they stay
    // inert while the paste filter works.
    uwagi_do_wyk->setLiveSpelling(true);
    uwagi_do_wyk->setLiveCorrect(true);
    uwagi_do_wyk->setLiveSpellingOptions(0);
    uwagi_do_wyk->setLiveMenuOptions(0);
    uwagi_do_wyk->setLiveSpellingReadOnly(false);
    uwagi_do_wyk->setLiveSpellingColor(Qt::red);
    l2->addWidget(uwagi_do_wyk, 1);
    auto* r2 = new QHBoxLayout;
    zdarz_niep = new widgets::HtmlLabel(uw_do_wyk);
    zdarz_niep->setObjectName(QStringLiteral("zdarz_niep"));
    // The flag label takes its pictures from obrazki, whose images are filled in above.
    zdarz_niep->setPictureSources({nullptr, {&obrazki}});
    zdarz_niep->setHtml(tekst_pola(false));
    zdarz_niep->setMinimumSize(260, 40);
    r2->addWidget(zdarz_niep);
    r2->addStretch(1);
    pdw_8 = przycisk(QStringLiteral("8"), uw_do_wyk, "pdw_8");
    pdw_10 = przycisk(QStringLiteral("10"), uw_do_wyk, "pdw_10");
    pdw_12 = przycisk(QStringLiteral("12"), uw_do_wyk, "pdw_12");
    for (auto* p : {pdw_8, pdw_10, pdw_12})
        r2->addWidget(p);
    l2->addLayout(r2);
    klawiatura = new KlawiaturaDotykowa(uw_do_wyk);
    // The touch keyboard types into the note editor on the same page.
    klawiatura->ustawCel(uwagi_do_wyk);
    l2->addWidget(klawiatura);

    TimeOut1 = new TTimeOut(this);
    TimeOut1->setObjectName(QStringLiteral("TimeOut1"));
    // The timeout goes through Image3Click, so closing after inactivity still saves a changed
    // note.
    TimeOut1->TimeOut = 180;
    TimeOut1->OnTimeOut = [this] { Image3Click(); };

    // The dialog owns a read-only transaction. m_plan owns the plan dataset and IBPlanDnia is a
    // plain alias to it. The destructor frees the dataset before rolling the transaction back.
    IBTr1 = std::make_unique<fb::Transaction>(biezaca_baza(), fb::TransactionKind::ReadOnly);
    m_plan = std::make_unique<fb::Dataset>(IBTr1.get());
    IBPlanDnia = m_plan.get();
    IBPlanDnia->setSql(SqlPlanDnia);

    connect(Image3, &widgets::ClickLabel::clicked, this, &Tinfo_wyk::Image3Click);
    connect(Image4, &widgets::ClickLabel::clicked, this, &Tinfo_wyk::Image4Click);
    connect(Image1, &widgets::ClickLabel::clicked, this, &Tinfo_wyk::Image1Click);
    connect(zdarz_niep, &widgets::HtmlLabel::clicked, this, &Tinfo_wyk::zdarz_niepClick);
    connect(p8, &widgets::ClickLabel::clicked, this, [this] { wybierz_rozmiar_uwag(8); });
    connect(p10, &widgets::ClickLabel::clicked, this, [this] { wybierz_rozmiar_uwag(10); });
    connect(p12, &widgets::ClickLabel::clicked, this, [this] { wybierz_rozmiar_uwag(12); });
    connect(pdw_8, &widgets::ClickLabel::clicked, this, [this] { wybierz_rozmiar_do_wyk(8); });
    connect(pdw_10, &widgets::ClickLabel::clicked, this, [this] { wybierz_rozmiar_do_wyk(10); });
    connect(pdw_12, &widgets::ClickLabel::clicked, this, [this] { wybierz_rozmiar_do_wyk(12); });

    // FormCreate: the stored sizes.
    platform::SettingsStore& r = platform::SettingsStore::user();
    // An absent value gives 10, and rozmiar turns any value other than 8, 10 or 12 into 10.
    m_rozmiarUwag = rozmiar(r.readInteger(klucz_stacji, kCzcionkaUwag, 10));
    m_rozmiarDoWyk = rozmiar(r.readInteger(klucz_stacji, kCzcionkaUwagDoWyk, 10));
    oznacz_rozmiar({p8, p10, p12}, m_rozmiarUwag);
    oznacz_rozmiar({pdw_8, pdw_10, pdw_12}, m_rozmiarDoWyk);
    UstawCzcionke();

    // This centres the window at its initial size. pokaz_cale_dane centres it again once the
    // details have grown.
    wysrodkuj();
}

void Tinfo_wyk::wysrodkuj()
{
    // The parent's screen is used first and the primary screen second. With neither, the window
    // stays where it is.
    QScreen* ekran = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!ekran)
        ekran = QGuiApplication::primaryScreen();
    if (!ekran)
        return;
    QRect g = geometry();
    g.moveCenter(ekran->geometry().center());
    move(g.topLeft());
}

void Tinfo_wyk::pokaz_cale_dane()
{
    // The details are as long as the record makes them: the top row grows to show their last
    // line (the status), the pages take what is left.
    if (layout())
        layout()->activate();
    // Four extra pixels are added to the text's height so its last line is not clipped.
    dane->setMinimumHeight(dane->heightForWidth(dane->width()) + 4);
    if (layout())
        layout()->activate();
    // The window keeps its size unless its contents need more; either way it stays centred.
    wysrodkuj();
}

Tinfo_wyk::~Tinfo_wyk()
{
    // The dataset is destroyed before the transaction it runs in is rolled back. A failing
    // rollback is swallowed because a destructor must not throw.
    m_plan.reset();
    if (IBTr1 && IBTr1->isActive()) {
        try {
            IBTr1->rollback();
        } catch (...) {
        }
    }
}

void Tinfo_wyk::oznacz_rozmiar(const QList<widgets::ClickLabel*>& wiersz, int punkty)
{
    const int rozmiary[] = {8, 10, 12};
    // wiersz must hold exactly three labels. The one whose size equals punkty turns yellow and the
    // others get kKolorRozmiaru.
    for (int i = 0; i < 3; ++i)
        wiersz[i]->setColors(rozmiary[i] == punkty ? QColor(Qt::yellow) : kKolorRozmiaru, Qt::black);
}

void Tinfo_wyk::UstawCzcionke()
{
    QFont f = uwagi->font();
    // Point sizes are used here, unlike the pixel sizes elsewhere in the dialog, so these two
    // fonts follow the screen's DPI.
    f.setPointSize(m_rozmiarUwag);
    uwagi->setFont(f);
    QFont g = uwagi_do_wyk->font();
    g.setPointSize(m_rozmiarDoWyk);
    uwagi_do_wyk->setFont(g);
}

void Tinfo_wyk::wybierz_rozmiar_uwag(int punkty)
{
    // Choosing the size already set does nothing. The buttons pass only 8, 10 or 12, so rozmiar
    // returns them unchanged.
    if (punkty == m_rozmiarUwag)
        return;
    m_rozmiarUwag = rozmiar(punkty);
    oznacz_rozmiar({p8, p10, p12}, m_rozmiarUwag);
    UstawCzcionke();
}

void Tinfo_wyk::wybierz_rozmiar_do_wyk(int punkty)
{
    if (punkty == m_rozmiarDoWyk)
        return;
    m_rozmiarDoWyk = rozmiar(punkty);
    oznacz_rozmiar({pdw_8, pdw_10, pdw_12}, m_rozmiarDoWyk);
    UstawCzcionke();
}

bool Tinfo_wyk::zdarzenie_niepozadane() const
{
    // Only the marker value T counts as checked. A missing marker or any other value reads as
    // false.
    return wartosc_znacznika(zdarz_niep->html(), QStringLiteral("[@JEST:")) == QLatin1String("T");
}

void Tinfo_wyk::zdarz_niepClick()
{
    // Each click rebuilds the label's HTML with the opposite state, then returns focus to the note
    // editor.
    zdarz_niep->setHtml(tekst_pola(!zdarzenie_niepozadane()));
    uwagi_do_wyk->setFocus();
}

void Tinfo_wyk::Image4Click()
{
    const int n = pc1->count();
    int i = pc1->currentIndex();
    // The loop steps forward with wrap-around and skips hidden pages. For example, with 3 pages,
    // page 0 current and page 1 hidden, it lands on 2. If every other page is hidden, n steps
    // bring it back to the current page.
    for (int k = 0; k < n; ++k) {
        i = (i + 1) % n;
        if (pc1->isTabVisible(i))
            break;
    }
    pc1->setCurrentIndex(i);
}

void Tinfo_wyk::Image1Click()
{
    const int n = pc1->count();
    int i = pc1->currentIndex();
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the value from going negative before the modulo, so page 0 goes back to
        // page n-1.
        i = (i + n - 1) % n;
        if (pc1->isTabVisible(i))
            break;
    }
    pc1->setCurrentIndex(i);
}

void Tinfo_wyk::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show loads data. Showing the dialog again does not repeat the queries.
    if (!m_pokazany) {
        m_pokazany = true;
        pokaz_cale_dane();
        FormShow();
    }
}

void Tinfo_wyk::WczytajPlan()
{
    // The colours are passed as name strings into the mini-HTML font tags. High contrast gives
    // yellow text with white place names on black day rows.
    const QString tekst = wysoki_kontrast ? QStringLiteral("clYellow") : QStringLiteral("clBlack");
    const QString obiekt = wysoki_kontrast ? QStringLiteral("clWhite") : QStringLiteral("clMaroon");
    const QColor dzien_tlo = wysoki_kontrast ? QColor(Qt::black) : QColor(Qt::white);
    const widgets::ScreenColors barwy = widgets::screenColors(wysoki_kontrast);
    const QColor pozycja1 = barwy.rowBase1;
    const QColor pozycja2 = barwy.rowBase2;
    // Old spans are cleared before the rows are dropped, so date rows from an earlier load do not
    // carry their span over.
    AdvStringGrid1->clearSpans();
    AdvStringGrid1->setRowCount(0);
    // The dataset is closed before its parameters are set and it is reopened.
    IBPlanDnia->close();
    IBPlanDnia->setParam(QStringLiteral("TYP_K"), typ_k);
    IBPlanDnia->setParam(QStringLiteral("ID_KURACJUSZA"), id_kur);
    IBPlanDnia->setParam(QStringLiteral("DT1"), dt1);
    IBPlanDnia->open();
    auto komorka = [this](int r, int c, const QString& html, const QColor& tlo) {
        auto* it = new QTableWidgetItem(html);
        it->setBackground(tlo);
        AdvStringGrid1->setItem(r, c, it);
    };
    QDate poprzedni;
    bool pierwszy = true;
    int naprzemian = 0;
    for (IBPlanDnia->first(); !IBPlanDnia->eof(); IBPlanDnia->next()) {
        const QDate dzien = IBPlanDnia->field(QStringLiteral("DZIEN")).asDate();
        // A date row spanning both columns starts each new day. Resetting naprzemian makes each
        // day's first entry use rowBase1.
        if (pierwszy || dzien != poprzedni) {
            pierwszy = false;
            poprzedni = dzien;
            const int r = AdvStringGrid1->rowCount();
            AdvStringGrid1->setRowCount(r + 1);
            komorka(r, 0,
                    QStringLiteral("<p align=\"center\"><font color=\"") + tekst + QStringLiteral("\">")
                        + formatuj_date(QStringLiteral("dddd d MMMM yyyy"), dzien) + QStringLiteral("</font></p>"),
                    dzien_tlo);
            AdvStringGrid1->setSpan(r, 0, 1, 2);
            naprzemian = 0;
        }
        const int r = AdvStringGrid1->rowCount();
        AdvStringGrid1->setRowCount(r + 1);
        QString godz = godzina_html(czas(IBPlanDnia->field(QStringLiteral("GODZINA"))));
        const fb::Field zak = IBPlanDnia->field(QStringLiteral("GODZ_ZAK"));
        if (!zak.isNull())
            godz += QStringLiteral("-") + godzina_html(czas(zak));
        QString nazwa = QStringLiteral("<p align=\"left\"><font color=\"") + tekst + QStringLiteral("\">")
                        + komorki_zabiegow::html(IBPlanDnia->field(QStringLiteral("NAZWA")).asString()) + QStringLiteral("</font>");
        const fb::Field ob = IBPlanDnia->field(QStringLiteral("OBIEKT"));
        if (!ob.isNull())
            nazwa += QStringLiteral("<font color=\"") + obiekt + QStringLiteral("\" size=\"12\"> (")
                     + komorki_zabiegow::html(ob.asString()) + QStringLiteral(")</font>");
        nazwa += QStringLiteral("</p>");
        // The alternation restarts per day: entries 0, 1 and 2 get rowBase1, rowBase2 and
        // rowBase1.
        const QColor tlo = naprzemian++ % 2 == 0 ? pozycja1 : pozycja2;
        komorka(r, 0, QStringLiteral("<p align=\"center\"><font color=\"") + tekst + QStringLiteral("\">") + godz
                          + QStringLiteral("</font></p>"),
                tlo);
        komorka(r, 1, nazwa, tlo);
    }
    IBPlanDnia->close();
}

void Tinfo_wyk::WczytajOpis()
{
    // The performer's note page shows only for a treatment row id above 0. pokaz_info_wyk sets
    // that id only for rows whose ZRODLO is Z.
    pc1->setTabVisible(2, id_kur_zab > 0);
    fb::Dataset q(IBTr1.get());
    q.setSql(SqlZwrocOpis);
    q.setParam(QStringLiteral("ID_KUR_ZAB"), id_kur_zab);
    // The operator id comes from DM1's employee dataset when it is open and not empty, and is -1
    // otherwise.
    q.setParam(QStringLiteral("ID_OPER"), DM1 && DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty()
                                              ? DM1->IBPracownik->field(QStringLiteral("ID")).asInteger()
                                              : -1);
    q.open();
    // Only a row with a non-null OPIS loads anything. Otherwise the editor keeps the cleared flag
    // and the Tag 0 that FormShow set.
    if (!q.isEmpty() && !q.field(QStringLiteral("OPIS")).isNull()) {
        const QString zd = q.field(QStringLiteral("ZD_NIEP")).asString().trimmed();
        if (zd == QLatin1String("T"))
            zdarz_niep->setHtml(tekst_pola(true));
        // zd_niep keeps the stored flag's first letter, or 'N' when it is empty, for comparison
        // when the dialog closes.
        zd_niep = zd.isEmpty() ? QLatin1Char('N') : zd.at(0);
        uwagi_do_wyk->setPlainText(q.field(QStringLiteral("OPIS")).asString());
        // The baseline is read back from the editor and trimmed, the same way Image3Click reads
        // the text, so an untouched note compares equal.
        opis_bylo = uwagi_do_wyk->toPlainText().trimmed();
        // Tag holds the stored position id that ZapiszOpis sends as ID_POZ.
        uwagi_do_wyk->setProperty("Tag", q.field(QStringLiteral("ID_POZ")).asInteger());
    }
    q.close();
}

void Tinfo_wyk::FormShow()
{
    // A load error is only logged: the dialog still opens with whatever was filled in, and colours
    // and focus are set either way.
    try {
        if (!IBTr1->isActive())
            IBTr1->start();
        WczytajPlan();
        // The position and the flag are reset before reading, so a treatment with no stored note
        // starts empty and unchecked.
        uwagi_do_wyk->setProperty("Tag", 0);
        zdarz_niep->setHtml(tekst_pola(false));
        WczytajOpis();
        try {
            // The transaction is ended after reading. If the commit fails, a rollback is tried
            // instead, and neither failure reaches the outer handler.
            IBTr1->commit();
        } catch (const std::exception&) {
            try {
                IBTr1->rollback();
            } catch (...) {
            }
        }
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Tinfo_wyk.FormShow: ") + QString::fromUtf8(e.what()));
        if (IBTr1->isActive()) {
            try {
                IBTr1->rollback();
            } catch (...) {
            }
        }
    }
    UstawKolory();
    setFocus();
}

void Tinfo_wyk::UstawKolory()
{
    const bool k = wysoki_kontrast;
    // High contrast paints everything black with yellow text. Otherwise each area gets its own
    // fixed colour.
    widgets::setBackground(this, k ? QColor(Qt::black) : kolor_z_bgr(0xDAAE04));
    widgets::setBackground(imienazwisko, k ? QColor(Qt::black) : kolor_z_bgr(0xF7F6F5), k ? QColor(Qt::yellow) : kolor_z_bgr(0xDAAE04));
    widgets::setBackground(dane, k ? QColor(Qt::black) : kolor_z_bgr(0xF9F9F9));
    widgets::setBackground(HTMLabel1, k ? QColor(Qt::black) : kolor_z_bgr(0xF9F9F9));
    widgets::setBackground(uwagi, k ? QColor(Qt::black) : kolor_z_bgr(0xF7F6F5), k ? QColor(Qt::yellow) : QColor(Qt::black));
    QPalette p = AdvStringGrid1->palette();
    p.setColor(QPalette::Base, k ? QColor(Qt::black) : QGuiApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::Text, k ? QColor(Qt::yellow) : QColor(Qt::black));
    p.setColor(QPalette::Highlight, k ? kolor_z_bgr(0x008080) : kolor_z_bgr(0xEACAB6));
    AdvStringGrid1->setPalette(p);
    // An empty style sheet leaves the tabs in their default look when high contrast is off.
    pc1->setStyleSheet(k ? QStringLiteral("QTabWidget::pane{background:black;} QTabBar::tab{background:black;color:yellow;}")
                         : QString());
}

bool Tinfo_wyk::ZapiszOpis(const QString& opis, QString& blad)
{
    // The save runs in its own read-committed transaction, separate from the dialog's read-only
    // one. A null transaction is reported as a missing connection.
    std::unique_ptr<fb::Transaction> t = utworz_transakcje(fb::TransactionKind::ReadCommitted);
    if (!t) {
        blad = QStringLiteral("Brak połączenia z bazą.");
        return false;
    }
    try {
        auto s = utworz_sql(t.get());
        s->setSql(SqlDodajOpis);
        const int poz = uwagi_do_wyk->property("Tag").toInt();
        s->setParam(QStringLiteral("ID_KUR_ZAB"), id_kur_zab);
        s->setParam(QStringLiteral("ID_OPER"), DM1->IBPracownik->field(QStringLiteral("ID")).asInteger());
        s->setParam(QStringLiteral("KOMPUTER"), id_stacji_lokalnej());
        // An empty note is sent as a single space.
        s->setParam(QStringLiteral("OPIS"), opis.isEmpty() ? QStringLiteral(" ") : opis);
        s->setParam(QStringLiteral("ZD_NIEP"), zdarzenie_niepozadane() ? QStringLiteral("T") : QStringLiteral("N"));
        // For example, Tag 0 (no stored note) sends -1, while a loaded Tag 57 sends 57.
        s->setParam(QStringLiteral("ID_POZ"), poz < 1 ? -1 : poz);
        s->execute();
        s->close();
        t->commit();
        return true;
    } catch (const fb::Error& e) {
        // Database errors give their own message, and other exceptions give their what() text.
        blad = e.message();
    } catch (const std::exception& e) {
        blad = QString::fromUtf8(e.what());
    }
    // Nothing of a failed save stays behind.
    try {
        // Whatever failed, an active transaction is rolled back before the error is logged and
        // false is returned.
        if (t->isActive())
            t->rollback();
    } catch (...) {
    }
    zapisz_log(QStringLiteral("Tinfo_wyk: błąd zapisu uwag: ") + blad);
    return false;
}

void Tinfo_wyk::Image3Click()
{
    // The timeout, F10 or Esc, and the close button all come here. The guard makes sure only the
    // first call saves and closes.
    if (m_zamykany)
        return;
    m_zamykany = true;
    if (pc1->isTabVisible(2)) {
        const QString opis = uwagi_do_wyk->toPlainText().trimmed();
        const QChar flaga = zdarzenie_niepozadane() ? QLatin1Char('T') : QLatin1Char('N');
        // A save happens when the trimmed text changed, or when the text is non-empty and the flag
        // changed. Stored "abc" with N, closed as "abc" with T, saves. An empty note with only the
        // flag toggled does not.
        if (opis != opis_bylo || (!opis.isEmpty() && flaga != zd_niep)) {
            QString blad;
            if (!ZapiszOpis(opis, blad))
                pytaj(QStringLiteral("Błąd zapisu danych!\n") + blad, 25, true);
        }
    }
    // The dialog closes with 1 even after a failed save, once the error question has been shown.
    done(1);
}

void Tinfo_wyk::keyPressEvent(QKeyEvent* e)
{
    // Esc and F10 both take the saving close path instead of QDialog's reject.
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Escape) {
        Image3Click();
        return;
    }
    // Enter is swallowed, so QDialog never triggers a default button and no key closes the dialog
    // without saving.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // no default button
    QDialog::keyPressEvent(e);
}

void Tinfo_wyk::FormClose()
{
    // done and closeEvent can both arrive for one closing, and the guard writes the sizes only
    // once.
    if (m_zamkniety)
        return;
    m_zamkniety = true;
    platform::SettingsStore& r = platform::SettingsStore::user();
    r.writeInteger(klucz_stacji, kCzcionkaUwag, m_rozmiarUwag);
    r.writeInteger(klucz_stacji, kCzcionkaUwagDoWyk, m_rozmiarDoWyk);
}

void Tinfo_wyk::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void Tinfo_wyk::closeEvent(QCloseEvent* e)
{
    FormClose();
    QDialog::closeEvent(e);
}

void pokaz_info_wyk(Tp_info& ekran, fb::Dataset& ds)
{
    // The row number is read before anything else and passed to the photo and details cells.
    const int rec = ds.recNo();
    Tinfo_wyk okno(&ekran);
    okno.wysoki_kontrast = ekran.wysoki_kontrast;
    // With no notes, the notes page and both arrows are hidden and the plan is shown. Otherwise
    // the dialog opens on the notes.
    if (ds.field(QStringLiteral("UWAGI_WYK")).isNull()) {
        okno.pc1->setTabVisible(1, false);
        okno.pc1->setCurrentIndex(0);
        okno.Image4->hide();
        okno.Image1->hide();
    } else {
        okno.pc1->setCurrentIndex(1);
    }
    okno.typ_k = ds.field(QStringLiteral("TYP_K")).asString();
    okno.id_kur = ds.field(QStringLiteral("KUR_ID")).asInteger();
    // typ_k, id_kur and dt1 must be set before exec, because the plan query reads them when the
    // dialog is first shown.
    okno.dt1 = ekran.dzien_tag;
    okno.uwagi->setText(ds.field(QStringLiteral("UWAGI_WYK")).asString().trimmed());
    // The photo cell puts the person's picture into the screen's container.
    komorki_zabiegow::zdjecie(ds, rec, ekran.kontener);
    okno.HTMLabel1->setPictureSources({nullptr, {&ekran.kontener}});
    okno.HTMLabel1->setHtml(QStringLiteral("<p align=\"center\"><img src=\"")
                            + komorki_zabiegow::klucz_zdjecia(ds.field(QStringLiteral("ZRODLO")).asString(),
                                                              ds.field(QStringLiteral("TYP_K")).asString(),
                                                              ds.field(QStringLiteral("KUR_ID")).asInteger())
                            + QStringLiteral("\" valign=\"middle\" height=\"133\" width=\"109\"></p>"));
    okno.imienazwisko->setText(ds.field(QStringLiteral("NAZWISKO_IMIE")).asString());
    komorki_zabiegow::Kontekst k;
    k.wysoki_kontrast = ekran.wysoki_kontrast;
    k.nwdu = ekran.nwdu;
    k.nwpz = ekran.nwpz;
    k.nwnp = ekran.nwnp;
    k.dzien = ekran.dzien_tag;
    // The server's date, not the local clock, is given to the details cell.
    k.dzis_serwera = czas_serwera().date();
    okno.dane->setHtml(komorki_zabiegow::dane_okna_info(ds, rec, k));
    // Only a row with ZRODLO Z gives the note page a treatment id.
    if (ds.field(QStringLiteral("ZRODLO")).asString() == QLatin1String("Z"))
        okno.id_kur_zab = ds.field(QStringLiteral("ID")).asInteger();
    // The object lives for the whole modal run and is destroyed after exec returns.
    EkranPodrzedny chroniony;
    okno.exec();
}
