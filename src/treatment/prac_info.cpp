/*
 * Builds and runs the employee treatment screen: a list page and a statistics page between a top
 * bar and a clock bar, fed by three queries on one read-only transaction. The shown day, the
 * performed/not-performed switch and the station settings become the queries' parameters through
 * ustaw_parametry. Whenever one of them changes, pc1Change reopens the list or runs the statistics
 * hook. Buttons call the screen's On... hooks, which the confirmation and statistics objects
 * created in the constructor fill in, and a read card goes to OnKarta. The global p_info points at
 * the live screen until its destructor clears it.
 */
#include "treatment/prac_info.h"

#include "controls/sDBAdvGrd.h"
#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "screens/ekrany.h"
#include "common/formatdaty.h"
#include "cards/karty.h"
#include "screens/klawiatura.h"
#include "treatment/sql_zabiegow.h"
#include "data/zegary.h"
#include "fb/dataset.h"
#include "platform/settingsstore.h"
#include "treatment/komorki_zabiegow.h"
#include "treatment/potwierdzenie.h"
#include "treatment/statystyka.h"
#include "treatment/zab_wyk_info.h"
#include "treatment/widok_listy.h"
#include "treatment/wyslij_przywolanie.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

// Set to the last screen constructed; the destructor clears it only while it still points at that
// screen.
Tp_info* p_info = nullptr;

namespace {

// Returned by zacheta as the screen's prompt.
const QString kZacheta = QStringLiteral("Proszę zbliżyć kartę kuracjusza do czytnika");

// This screen's buttons: 50 pixels at least, with 24-pixel text.
widgets::ClickLabel* przycisk(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    return widgets::touchButton(tekst, rodzic, QLatin1String(nazwa), 50, 24);
}

platform::SettingsStore& rejestr()
{
    return platform::SettingsStore::user();
}

} // namespace

Tp_info::Tp_info(QWidget* parent, const UstawieniaStacji* ustawienia)
    : TEkranKarty(parent, true), m_ustawienia(ustawienia)
{
    setObjectName(QStringLiteral("p_info"));
    setWindowFlag(Qt::FramelessWindowHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    setFont(tahoma);
    widgets::setBackground(this, Qt::white);
    resize(1024, 768);

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(0);

    // The pages are built after zbuduj_zakladki because they fill the zabiegi and udw widgets it
    // creates.
    zbuduj_gorny_pasek(glowny);
    zbuduj_zakladki(glowny);
    zbuduj_strone_zabiegow();
    zbuduj_strone_statystyki();
    zbuduj_dolny_pasek(glowny);

    TimeOut1 = new TTimeOut(this);
    TimeOut1->setObjectName(QStringLiteral("TimeOut1"));
    // Starts at 30 and is replaced by the station's employee timeout after the settings screen is
    // closed in Image1DblClick.
    TimeOut1->TimeOut = 30;
    TimeOut1->TimeOutMsg = 0;
    TimeOut1->TimeOutFlash = 0;

    // The queries come before the list, which binds to IBlista, and before the buttons, whose
    // connections use IBlista and IBTransaction1.
    przygotuj_zapytania();
    przygotuj_liste();
    polacz_przyciski();

    // FormCreate.
    dzien_tag = czas_serwera().date();
    PokazDzien();
    Klaw->setVisible(ustawienia_stacji().klw);
    WczytajUstawienia();
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        setGeometry(ekran->availableGeometry());
    // Column 2 takes whatever width the grid has beyond 700 pixels, e.g. a 1000-pixel grid widens
    // it by 300; a narrower grid leaves it as it is.
    lista->setColWidths(2, lista->ColWidths(2) + qMax(0, lista->width() - 700));
    // The not-performed switch pair is shown first, matching the state FormShow sets through
    // p21Click.
    p12->show();
    p21->show();
    p11->hide();
    p22->hide();
    wersja->setText(QStringLiteral("2.0.6"));
    // Both objects are children of the screen and are deleted with it.
    new PotwierdzenieZabiegow(*this); // installs the confirmation hooks
    new StatystykaZabiegow(*this);    // the statistics page
    OnOknoInfo = [this](fb::Dataset& ds) { pokaz_info_wyk(*this, ds); };
    // The call-up notice for the current row (its time cell clicked).
    OnPrzywolaj = [this](int id) {
        // A failing call-up is passed to NieoczekiwanyBlad instead of leaving the hook.
        try {
            przywolaj_kuracjusza(urz_zew_id, IBlista->field(QStringLiteral("PRZYW_KOD")).asString(), id, this);
        } catch (const std::exception& e) {
            NieoczekiwanyBlad(QString::fromUtf8(e.what()));
        }
    };
    p_info = this;
}

// The top bar: close, the banner, the on-screen keyboard button.
void Tp_info::zbuduj_gorny_pasek(QVBoxLayout* glowny)
{
    const widgets::TopBar pasek = widgets::topBar(this, Tresc, 39, 24);
    PanelGora = pasek.panel;
    PanelGora->setObjectName(QStringLiteral("PanelGora"));
    PanelGora->setFixedHeight(39);
    Image2 = pasek.close;
    Image2->setObjectName(QStringLiteral("Image2"));
    Klaw = pasek.keyboardPanel;
    Klaw->setObjectName(QStringLiteral("Klaw"));
    // The keyboard panel's colour is given in blue-green-red order and converted by kolor_z_bgr.
    widgets::setBackground(Klaw, kolor_z_bgr(0xDAAE04));
    Image11 = pasek.keyboard;
    Image11->setObjectName(QStringLiteral("Image11"));
    glowny->addWidget(PanelGora);
}

// The pages with the shown day and its arrows in the corner.
void Tp_info::zbuduj_zakladki(QVBoxLayout* glowny)
{
    // Tab 0 is the list and tab 1 the statistics; pc1Change depends on this order.
    pc1 = new QTabWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    zabiegi = new QWidget;
    zabiegi->setObjectName(QStringLiteral("zabiegi"));
    udw = new QWidget;
    udw->setObjectName(QStringLiteral("udw"));
    pc1->addTab(zabiegi, QStringLiteral("Zabiegi"));
    pc1->addTab(udw, QStringLiteral("Statystyka"));
    // 50-pixel tabs of 21-pixel text: the day panel and the page arrows beside them are as
    // high as the tabs, so lower tabs would cut them.
    widgets::touchTabs(pc1, 50, 21);

    // The day button and the page arrows sit in the tab bar's top-right corner.
    auto* rog = new QWidget(pc1);
    auto* rogl = new QHBoxLayout(rog);
    rogl->setContentsMargins(0, 0, 0, 0);
    dzien = przycisk(QString(), rog, "dzien");
    {
        QFont f = dzien->font();
        f.setBold(true);
        f.setPixelSize(19);
        dzien->setFont(f);
        dzien->setMinimumWidth(320);
    }
    Image3a = przycisk(QStringLiteral("◀"), rog, "Image3a");
    Image4a = przycisk(QStringLiteral("▶"), rog, "Image4a");
    rogl->addWidget(dzien);
    rogl->addWidget(Image3a);
    rogl->addWidget(Image4a);
    pc1->setCornerWidget(rog, Qt::TopRightCorner);
    glowny->addWidget(pc1, 1);
}

void Tp_info::zbuduj_strone_zabiegow()
{
    // Page 0: the list with its switches and buttons.
    auto* z = new QVBoxLayout(zabiegi);
    z->setContentsMargins(0, 0, 0, 0);
    PanelSrodek = new QWidget(zabiegi);
    PanelSrodek->setObjectName(QStringLiteral("PanelSrodek"));
    z->addWidget(PanelSrodek);
    // The shared list panel supplies the header label, the grid and the layouts the buttons are
    // added to.
    const widok_listy::Panel panel = widok_listy::panel(PanelSrodek, true);
    DBText1 = panel.naglowek;
    lista = panel.lista;
    QVBoxLayout* srodek = panel.kolumna;
    QHBoxLayout* wiersz = panel.wiersz;
    auto* prawa = new QVBoxLayout;
    auto* sw = new QHBoxLayout;
    // Each switch exists twice: the maroon one marks the chosen list and the grey one the other.
    // ustaw_przelacznik shows exactly one of each pair.
    p11 = przycisk(QStringLiteral("Wykonane"), PanelSrodek, "p11");
    p12 = przycisk(QStringLiteral("Wykonane"), PanelSrodek, "p12");
    p21 = przycisk(QStringLiteral("Niewykonane"), PanelSrodek, "p21");
    p22 = przycisk(QStringLiteral("Niewykonane"), PanelSrodek, "p22");
    for (auto* p : {p11, p21})
        p->setColors(kolor_z_bgr(0x800000));
    for (auto* p : {p12, p22})
        p->setColors(kolor_z_bgr(0xC0C0C0), Qt::black);
    for (auto* p : {p11, p12, p21, p22})
        sw->addWidget(p);
    prawa->addLayout(sw);
    auto* przyc = new QHBoxLayout;
    kolory = przycisk(QStringLiteral("◐"), PanelSrodek, "kolory");
    drukuj = przycisk(QStringLiteral("🖶"), PanelSrodek, "drukuj");
    // ✔ runs OnWykonaj and ✘ runs OnNieWykonaj; PokazPrzyciskiStatusu shows at most one of them.
    Image4 = przycisk(QStringLiteral("✔"), PanelSrodek, "Image4");
    Image3 = przycisk(QStringLiteral("✘"), PanelSrodek, "Image3");
    for (auto* p : {kolory, drukuj, Image4, Image3})
        przyc->addWidget(p);
    prawa->addLayout(przyc);
    prawa->addStretch(1);
    auto* nav1 = new QHBoxLayout;
    Image7 = przycisk(QStringLiteral("↑"), PanelSrodek, "Image7");
    Image9 = przycisk(QStringLiteral("⇞"), PanelSrodek, "Image9");
    Image13 = przycisk(QStringLiteral("⤒"), PanelSrodek, "Image13");
    auto* nav2 = new QHBoxLayout;
    Image8 = przycisk(QStringLiteral("↓"), PanelSrodek, "Image8");
    Image10 = przycisk(QStringLiteral("⇟"), PanelSrodek, "Image10");
    Image12 = przycisk(QStringLiteral("⤓"), PanelSrodek, "Image12");
    for (auto* p : {Image7, Image9, Image13})
        nav1->addWidget(p);
    for (auto* p : {Image8, Image10, Image12})
        nav2->addWidget(p);
    prawa->addLayout(nav1);
    prawa->addLayout(nav2);
    wiersz->addLayout(prawa);
    srodek->addLayout(wiersz, 1);
}

void Tp_info::zbuduj_strone_statystyki()
{
    // Page 1: statistics (filled through OnStatystyka).
    auto* s = new QVBoxLayout(udw);
    tabs = new QTableWidget(udw);
    tabs->setObjectName(QStringLiteral("tabs"));
    s->addWidget(tabs, 1);
    rzmkoszlabel = new QLabel(udw);
    rzmkoszlabel->setObjectName(QStringLiteral("rzmkoszlabel"));
    s->addWidget(rzmkoszlabel);
}

// The bottom bar: the clock line, the version and the logo.
void Tp_info::zbuduj_dolny_pasek(QVBoxLayout* glowny)
{
    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    PanelDol->setFixedHeight(39);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(4, 0, 4, 0);
    dol->addWidget(Czas, 1);
    wersja = new QLabel(PanelDol);
    wersja->setObjectName(QStringLiteral("wersja"));
    wersja->installEventFilter(this); // a double-click starts remote support
    dol->addWidget(wersja);
    // The logo is a button as tall as the bar: a taller one hangs below the display.
    Image1 = widgets::touchButton(QStringLiteral("LUMERA"), PanelDol, QStringLiteral("Image1"), PanelDol->height(), 24);
    dol->addWidget(Image1);
    glowny->addWidget(PanelDol);
}

void Tp_info::przygotuj_zapytania()
{
    // One read-only read-committed transaction for every query of the screen.
    IBTransaction1 = utworz_transakcje(fb::TransactionKind::ReadOnly);
    if (!IBTransaction1 && biezaca_baza()) // not started (connection lost): the queries report it
        IBTransaction1 = std::make_unique<fb::Transaction>(biezaca_baza(), fb::TransactionKind::ReadOnly);
    // All three queries share IBTransaction1. IBlista, ibsumile and IBQuery2 are plain pointers to
    // the owned objects and are valid only while those live.
    m_lista = utworz_zapytanie(IBTransaction1.get());
    m_sumile = utworz_zapytanie(IBTransaction1.get());
    m_query2 = utworz_zapytanie(IBTransaction1.get());
    IBlista = m_lista.get();
    ibsumile = m_sumile.get();
    IBQuery2 = m_query2.get();
    IBlista->setSql(sql_teksty::ZabiegiLista);
    ibsumile->setSql(sql_teksty::ZabiegiLiczniki);
    IBQuery2->setSql(sql_teksty::ZabiegiKarty);

    // Calculated fields are worked out per row when asked for. The list's fields get the shown
    // day, the server's today and the contrast through kontekst, while the card query's
    // description takes only the server's today.
    komorki_zabiegow::dodaj_obrazki(kontener);
    IBlista->addCalculatedField(QStringLiteral("godzina_pokoj"), [this](const fb::Dataset& d, int r) {
        return QVariant(komorki_zabiegow::godzina_pokoj(d, r, kontekst()));
    });
    IBlista->addCalculatedField(QStringLiteral("zdjecie1"), [this](const fb::Dataset& d, int r) {
        return QVariant(komorki_zabiegow::zdjecie(d, r, kontener));
    });
    IBlista->addCalculatedField(QStringLiteral("opis"), [this](const fb::Dataset& d, int r) {
        return QVariant(komorki_zabiegow::opis(d, r, kontekst()));
    });
    IBlista->addCalculatedField(QStringLiteral("uwagi1"),
                                [](const fb::Dataset& d, int r) { return QVariant(komorki_zabiegow::uwagi(d, r)); });
    IBQuery2->addCalculatedField(QStringLiteral("godzina_pokoj"), [](const fb::Dataset& d, int r) {
        return QVariant(komorki_zabiegow::godzina_pokoj_karty(d, r));
    });
    IBQuery2->addCalculatedField(QStringLiteral("opis"), [](const fb::Dataset& d, int r) {
        return QVariant(komorki_zabiegow::opis_karty(d, r, czas_serwera().date()));
    });
    IBQuery2->addCalculatedField(QStringLiteral("uwagi1"),
                                 [](const fb::Dataset& d, int r) { return QVariant(komorki_zabiegow::uwagi(d, r)); });
}

void Tp_info::przygotuj_liste()
{
    // The list grid: four HTML columns, 120-pixel rows, pictures from the container.
    lista->BeginRecordList(4);
    const struct {
        const char* pole;
        int szerokosc;
    } kolumny[] = {{"godzina_pokoj", 128}, {"zdjecie1", 100}, {"opis", 420}, {"uwagi1", 77}};
    int c = 0;
    for (const auto& k : kolumny) {
        // The field order fixes the column numbers used elsewhere: 0 time, 1 picture, 2
        // description, 3 notes, which listaClickCell and the column-2 stretch expect.
        lista->Fields().Add()->setFieldName(QLatin1String(k.pole));
        lista->setColWidths(c++, k.szerokosc);
    }
    widok_listy::zaladuj(lista, &kontener);
    lista->setDataSource(IBlista);
    widgets::stretchColumn(lista, 2);
}

void Tp_info::polacz_przyciski()
{
    // The close button ends the screen with ekran_anuluj, which runs FormClose through done.
    connect(Image2, &widgets::ClickLabel::clicked, this, [this] { done(ekran_anuluj); });
    connect(Image11, &widgets::ClickLabel::clicked, this, [this] {
        QString tekst;
        // A confirmed, non-empty text from the on-screen keyboard is taken as a card code; the
        // edit is made active again in every case.
        if (klawiatura_ekranowa(true, tekst)) {
            Edit1->setText(tekst);
            if (!tekst.isEmpty())
                przyjmij_kod();
        }
        ustaw_aktywny_edit();
    });
    connect(Image1, &widgets::ClickLabel::doubleClicked, this, &Tp_info::Image1DblClick);
    connect(dzien, &widgets::ClickLabel::clicked, this, [this] {
        if (OnWyborDnia)
            OnWyborDnia();
    });
    connect(pc1, &QTabWidget::currentChanged, this, [this] { pc1Change(); });
    connect(Image3a, &widgets::ClickLabel::clicked, this, &Tp_info::Image3aClick);
    connect(Image4a, &widgets::ClickLabel::clicked, this, &Tp_info::Image4aClick);
    for (auto* p : {p11, p12})
        connect(p, &widgets::ClickLabel::clicked, this, &Tp_info::p11Click);
    for (auto* p : {p21, p22})
        connect(p, &widgets::ClickLabel::clicked, this, &Tp_info::p21Click);
    connect(kolory, &widgets::ClickLabel::clicked, this, &Tp_info::koloryClick);
    connect(drukuj, &widgets::ClickLabel::clicked, this, [this] {
        if (OnDrukuj)
            OnDrukuj();
    });
    connect(Image4, &widgets::ClickLabel::clicked, this, [this] {
        if (OnWykonaj)
            OnWykonaj();
    });
    connect(Image3, &widgets::ClickLabel::clicked, this, [this] {
        if (OnNieWykonaj)
            OnNieWykonaj();
    });
    // Steps of one row run only while the transaction is active; the page and end buttons below do
    // not check it.
    auto aktywna = [this] { return IBTransaction1->isActive(); };
    connect(Image7, &widgets::ClickLabel::clicked, this, [this, aktywna] {
        if (aktywna())
            IBlista->prior();
    });
    connect(Image8, &widgets::ClickLabel::clicked, this, [this, aktywna] {
        if (aktywna())
            IBlista->next();
    });
    // Page steps are sent to the grid as key presses, so the grid decides how far a page goes.
    auto klawisz = [this](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(lista, &e);
    };
    connect(Image9, &widgets::ClickLabel::clicked, this, [klawisz] { klawisz(Qt::Key_PageUp); });
    connect(Image10, &widgets::ClickLabel::clicked, this, [klawisz] { klawisz(Qt::Key_PageDown); });
    connect(Image13, &widgets::ClickLabel::clicked, this, [this] { IBlista->first(); });
    connect(Image12, &widgets::ClickLabel::clicked, this, [this] { IBlista->last(); });
    connect(lista, &TDBAdvStringGrid::clickCell, this, &Tp_info::listaClickCell);
    // Each reopen of the list decides again which status button shows.
    connect(IBlista, &fb::Dataset::afterOpen, this, &Tp_info::PokazPrzyciskiStatusu);
    // The header shows the current row's treatment name, or nothing on a closed or empty list.
    connect(IBlista, &fb::Dataset::afterScroll, this, [this] {
        DBText1->setText(IBlista->isOpen() && !IBlista->isEmpty() ? IBlista->field(QStringLiteral("NAZWA_ZAB")).asString()
                                                                  : QString());
    });
}

bool Tp_info::eventFilter(QObject* obj, QEvent* e)
{
    // A double-click on the version label opens remote support and is consumed; every other event
    // goes to the base class.
    if (obj == wersja && e->type() == QEvent::MouseButtonDblClick) {
        if (ekrany)
            ekrany->otworz(Trasa::serwis_zdalny);
        return true;
    }
    return TEkranKarty::eventFilter(obj, e);
}

Tp_info::~Tp_info()
{
    if (p_info == this)
        p_info = nullptr;
    // The grid is detached before the queries are freed, and the queries are freed before their
    // transaction.
    lista->setDataSource(nullptr);
    m_lista.reset();
    m_sumile.reset();
    m_query2.reset();
    IBTransaction1.reset();
}

QString Tp_info::zacheta() const
{
    return kZacheta;
}

QWidget* Tp_info::lista_kart() const
{
    return lista;
}

komorki_zabiegow::Kontekst Tp_info::kontekst() const
{
    komorki_zabiegow::Kontekst k;
    k.wysoki_kontrast = wysoki_kontrast;
    k.nwdu = nwdu;
    k.nwpz = nwpz;
    k.nwnp = nwnp;
    k.nie_wykonane = wyk == Twyk::nie_wykonane;
    k.dzien = dzien_tag;
    // The local clock and the server's date are both passed, so the cells can compare against
    // either.
    k.teraz_lokalnie = zegary::lokalny();
    k.dzis_serwera = czas_serwera().date();
    return k;
}

void Tp_info::WczytajUstawienia()
{
    platform::SettingsStore& r = rejestr();
    // A missing group setting gives "0"; grupa_nr turns a non-numeric one into -1.
    grupa = r.readString(klucz_stacji, QStringLiteral("Grupa"), QStringLiteral("0"));
    nwdu = r.readBool(klucz_stacji, QStringLiteral("NieWyswietlajDatyUrodzenia"), false);
    nwpz = r.readBool(klucz_stacji, QStringLiteral("NieWyswietlajParametrowZabiegu"), false);
    nwnp = r.readBool(klucz_stacji, QStringLiteral("NieWyswietlajNumeruPokoju"), false);
    kzgz = r.readBool(klucz_stacji, QStringLiteral("KorektaZaplanowanejGodzinyZabiegu"), false);
    // 1 shows the print button and prints after each confirmation, 2 shows the button only, and
    // any other value hides it and prints nothing.
    const int druk = r.readInteger(klucz_stacji, QStringLiteral("DrukowaniePotwierdzeniaZabiegu"), 0);
    drukuj->setVisible(druk == 1 || druk == 2);
    czy_drukowac_potw = druk == 1;
    ktory_wydruk_potw = r.readInteger(klucz_stacji, QStringLiteral("RodzajWydrukuPotwierdzeniaZabiegu"), 0);
    // The default -1 turns call-ups off: listaClickCell sends none while urz_zew_id is -1.
    urz_zew_id = r.readInteger(klucz_stacji, QStringLiteral("PowiadomienieID"), -1);
}

int Tp_info::grupa_nr() const
{
    bool ok = false;
    const int n = grupa.trimmed().toInt(&ok);
    return ok ? n : -1;
}

void Tp_info::ustaw_parametry(fb::Dataset* ds) const
{
    ds->setParam(QStringLiteral("GRUPA"), grupa_nr());
    // ZAB and SPA are "T" unless the matching right is missing, the same rights PotwierdzZabieg
    // checks for Z and other sources.
    ds->setParam(QStringLiteral("ZAB"), brak_uprawnien({228}) ? QStringLiteral("N") : QStringLiteral("T"));
    ds->setParam(QStringLiteral("SPA"), brak_uprawnien({219}) ? QStringLiteral("N") : QStringLiteral("T"));
    // The card query gets no DT1, and only the list gets WYKONANO: the not-performed switch gives
    // "N", the performed one "T".
    if (ds != IBQuery2)
        ds->setParam(QStringLiteral("DT1"), dzien_tag);
    if (ds == IBlista)
        ds->setParam(QStringLiteral("WYKONANO"), wyk == Twyk::nie_wykonane ? QStringLiteral("N") : QStringLiteral("T"));
}

void Tp_info::IBQuery2Otworz()
{
    // Closing first lets the parameters be set again; the card code is decoded on the screen's own
    // transaction into an ID and a type letter.
    IBQuery2->close();
    ustaw_parametry(IBQuery2);
    QChar typ;
    const int id = dekoduj_kod(IBTransaction1.get(), Edit1->text(), typ);
    IBQuery2->setParam(QStringLiteral("ID_KURACJUSZA"), id);
    IBQuery2->setParam(QStringLiteral("TYP_K"), QString(typ));
    IBQuery2->open();
}

QString Tp_info::tytul_kolumny(const QString& nazwa, bool kontrast)
{
    // The title row's own type, 19-pixel bold Arial (14 points): the lists' cells take the
    // grids' small base type.
    return QStringLiteral("<p align=\"center\"><font color=\"") + (kontrast ? QStringLiteral("clWhite") : QStringLiteral("clBlack"))
           + QStringLiteral("\" size=\"14\" face=\"Arial\"><b>") + nazwa + QStringLiteral("</b></font></p>");
}

void Tp_info::UstawKolory()
{
    // Runs after each list reopen and each contrast change, so the palette and the column titles
    // always follow wysoki_kontrast.
    const bool k = wysoki_kontrast;
    const widgets::ScreenColors barwy = widgets::screenColors(k);
    widgets::colorPanel(PanelSrodek, barwy);
    widgets::setBackground(DBText1, barwy.noteBase, barwy.noteText);
    widgets::setBackground(PanelDol, barwy.bottomBar);
    {
        for (QWidget* w : {static_cast<QWidget*>(Czas), static_cast<QWidget*>(wersja), static_cast<QWidget*>(Image1)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, barwy.clockText);
            w->setPalette(p);
        }
    }
    widgets::colorList(lista, barwy);
    lista->setSelectionColor(barwy.selection);
    // The titles follow the order of the list's four fields.
    const char* tytuly[] = {"Godzina", "Zdjęcie", "Opis", "Uwagi"};
    for (int c = 0; c < 4; ++c) {
        TStringGridField* f = lista->Fields().GetItem(c);
        f->setColor(barwy.panel);
        f->setTitle(tytul_kolumny(QString::fromUtf8(tytuly[c]), k));
    }
    QPalette t = tabs->palette();
    t.setColor(QPalette::Base, barwy.tableBase);
    t.setColor(QPalette::Text, barwy.listText);
    t.setColor(QPalette::Highlight, barwy.selection);
    tabs->setPalette(t);
    widgets::colorPages(pc1, k);
    KolorujNaglowkiStatystyki(tabs, k);
}

void Tp_info::PokazDzien()
{
    const QDate dzis = czas_serwera().date();
    // Green for the server's today, yellow for a later day, red for an earlier one.
    QColor kolor = QColor(0x00, 0xFF, 0x00);
    if (dzien_tag > dzis)
        kolor = QColor(Qt::yellow);
    else if (dzien_tag < dzis)
        kolor = QColor(Qt::red);
    dzien->setColors(kolor, kolor_z_bgr(0x800000));
    // dayOfWeek gives 1 for Monday to 7 for Sunday; % 7 turns Sunday's 7 into 0, the first entry,
    // e.g. Wednesday's 3 picks Środa.
    static const char* dni[] = {"Niedziela", "Poniedziałek", "Wtorek", "Środa", "Czwartek", "Piątek", "Sobota"};
    dzien->setText(QString::fromUtf8(dni[dzien_tag.dayOfWeek() % 7]) + QLatin1Char(' ')
                   + formatuj_date(QStringLiteral("d MMMM yyyy"), dzien_tag));
}

void Tp_info::zmien_dzien(const QDate& d)
{
    // An invalid date or the day already shown does nothing; any other day is shown and the
    // current page reloads.
    if (!d.isValid() || d == dzien_tag)
        return;
    dzien_tag = d;
    PokazDzien();
    pc1Change();
}

void Tp_info::OdswiezListe()
{
    // Errors leave the screen usable: the refresh just ends.
    try {
        IBlista->close();
        ustaw_parametry(IBlista);
        IBlista->open();
        // Colours and counts follow only a successful open; an exception skips them and is logged.
        UstawKolory();
        PokazLiczniki();
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Tp_info.OdswiezListe: ") + QString::fromUtf8(e.what()));
    }
}

void Tp_info::PokazLiczniki()
{
    ibsumile->close();
    ustaw_parametry(ibsumile);
    ibsumile->open();
    // A count of 0 or an empty result shows the bare label; e.g. ILE1 of 5 gives "Wykonane [5]",
    // copied to the other button of the pair.
    auto podpis = [this](const char* pole, const QString& tekst) {
        const qint64 n = ibsumile->isEmpty() ? 0 : ibsumile->field(QLatin1String(pole)).asLargeInt();
        return n > 0 ? tekst + QStringLiteral(" [") + QString::number(n) + QLatin1Char(']') : tekst;
    };
    p11->setText(podpis("ILE1", QStringLiteral("Wykonane")));
    p12->setText(p11->text());
    p21->setText(podpis("ILE2", QStringLiteral("Niewykonane")));
    p22->setText(p21->text());
}

void Tp_info::PokazKomunikat(const QString& tekst)
{
    Komunikat(tekst, kolor_bledu());
}

void Tp_info::PokazPrzyciskiStatusu()
{
    // Status buttons appear only when the station allows them, the list has rows and the shown day
    // is the server's today. The performed list can show only ✘ (Image3), the not-performed list
    // only ✔ (Image4).
    const bool wolno = ustawienia_stacji().przyciski_statusu && IBlista->isOpen() && !IBlista->isEmpty()
                       && dzien_tag == czas_serwera().date();
    Image3->setVisible(wolno && wyk == Twyk::wykonane);
    Image4->setVisible(wolno && wyk == Twyk::nie_wykonane);
}

void Tp_info::ustaw_przelacznik(bool wykonane)
{
    // wyk is set before pc1Change, so the reload uses the new WYKONANO; the buttons are decided
    // again once the switch pair is swapped.
    wyk = wykonane ? Twyk::wykonane : Twyk::nie_wykonane;
    pc1Change();
    p11->setVisible(wykonane);
    p22->setVisible(wykonane);
    p12->setVisible(!wykonane);
    p21->setVisible(!wykonane);
    PokazPrzyciskiStatusu();
}

void Tp_info::p11Click()
{
    ustaw_przelacznik(true);
}

void Tp_info::p21Click()
{
    ustaw_przelacznik(false);
}

void Tp_info::pc1Change()
{
    if (pc1->currentIndex() == 0)
        OdswiezListe();
    else if (OnStatystyka)
        OnStatystyka();
}

void Tp_info::Image3aClick()
{
    const int n = pc1->count();
    // Adding n keeps the index non-negative: with two pages, going back from 0 gives (0 + 2 - 1) %
    // 2 = 1.
    pc1->setCurrentIndex((pc1->currentIndex() + n - 1) % n);
}

void Tp_info::Image4aClick()
{
    pc1->setCurrentIndex((pc1->currentIndex() + 1) % pc1->count());
}

void Tp_info::koloryClick()
{
    wysoki_kontrast = !wysoki_kontrast;
    UstawKolory();
    lista->viewport()->update();
}

void Tp_info::Image1DblClick()
{
    try {
        // A failing rights check counts as a refusal, with the same message.
        if (brak_uprawnien({1, 218})) {
            PokazKomunikat(QStringLiteral("Nie masz uprawnień!"));
            return;
        }
    } catch (const std::exception&) {
        PokazKomunikat(QStringLiteral("Nie masz uprawnień!"));
        return;
    }
    {
        EkranPodrzedny chroniony;
        if (ekrany) {
            ZadanieEkranu z;
            z.ustawienia = m_ustawienia;
            z.zmien_ustawienia = zmien_ustawienia;
            ekrany->otworz(Trasa::ustawienia, z);
        }
    }
    // After the settings screen closes, the settings are read again, the timeout and keyboard
    // follow the station's values, and the current page reloads.
    WczytajUstawienia();
    if (m_ustawienia) {
        TimeOut1->TimeOut = m_ustawienia->pracownik_timeout;
        Klaw->setVisible(m_ustawienia->klw);
    }
    ustaw_aktywny_edit();
    pc1Change();
}

void Tp_info::listaClickCell(int row, int col)
{
    // Title rows and an empty list are ignored.
    if (row < lista->FixedRows() || !IBlista->isOpen() || IBlista->isEmpty())
        return;
    if (col == 0) {
        // A click on the time column sends a call-up only when call-ups are configured and the
        // list's current row has a call-up code; the notes column opens the notes for that row.
        if (urz_zew_id != -1 && !IBlista->field(QStringLiteral("PRZYW_KOD")).asString().trimmed().isEmpty() && OnPrzywolaj)
            OnPrzywolaj(IBlista->field(QStringLiteral("ID")).asInteger());
    } else if (col == 3) {
        pokaz_okno_info(QString(), -1);
    }
}

void Tp_info::pokaz_okno_info(const QString& zrodlo, int id)
{
    if (!IBlista->isOpen() || IBlista->isEmpty())
        return;
    // With a source and a positive id, the list moves to that row with the grid's drawing paused,
    // shows it and goes back to the saved row; otherwise the current row is shown. An empty source
    // with -1, as wykonajClick passes, never searches.
    const bool szukaj = !zrodlo.isEmpty() && id > 0;
    const fb::Dataset::Bookmark zapamietany = IBlista->bookmark();
    bool znaleziony = true;
    if (szukaj) {
        lista->setUpdatesEnabled(false);
        znaleziony = IBlista->locate(QStringLiteral("ZRODLO;ID"), {zrodlo, id});
    }
    try {
        // A row that was not found, or has KUR_ID -2, opens no window.
        if (znaleziony && IBlista->field(QStringLiteral("KUR_ID")).asInteger() != -2) {
            // The person's picture in the container, as the notes window shows it.
            komorki_zabiegow::zdjecie(*IBlista, IBlista->recNo(), kontener);
            if (OnOknoInfo)
                OnOknoInfo(*IBlista);
        }
    } catch (...) {
        // On an exception the saved row and the grid's drawing are restored before it is rethrown.
        if (szukaj) {
            if (IBlista->bookmarkValid(zapamietany))
                IBlista->gotoBookmark(zapamietany);
            lista->setUpdatesEnabled(true);
        }
        throw;
    }
    if (szukaj) {
        if (IBlista->bookmarkValid(zapamietany))
            IBlista->gotoBookmark(zapamietany);
        lista->setUpdatesEnabled(true);
    }
}

void Tp_info::kartaWczytana(const QString& kod)
{
    // A read card goes to the hook the confirmation object installed; without it the card is
    // dropped.
    if (OnKarta)
        OnKarta(kod);
}

void Tp_info::FormShow()
{
    // The contrast comes from the station's settings, where FormClose stores it.
    wysoki_kontrast = rejestr().readBool(klucz_stacji, kZabiegiWysokiKontrast, false);
    UstawKolory();
    // The screen always opens on the not-performed list; p21Click reloads it with that switch.
    wyk = Twyk::nie_wykonane;
    p21Click();
    ZegarekTimer();
    ustaw_aktywny_edit();
}

void Tp_info::setVisible(bool visible)
{
    // The screen is made ready before it appears: its switches, counts and colours are in
    // place when its windows are first drawn, not changed under them.
    if (visible && !m_pokazany && !isVisible()) {
        // m_pokazany lets FormShow run only on the first show, not on later ones.
        m_pokazany = true;
        FormShow();
    }
    TEkranKarty::setVisible(visible);
}

void Tp_info::FormClose()
{
    // Stores the contrast for the next FormShow.
    rejestr().writeBool(klucz_stacji, kZabiegiWysokiKontrast, wysoki_kontrast);
}

void Tp_info::done(int r)
{
    if (!m_zamkniety) {
        // m_zamkniety makes FormClose run once even if done is called again.
        m_zamkniety = true;
        FormClose();
    }
    TEkranKarty::done(r);
}
