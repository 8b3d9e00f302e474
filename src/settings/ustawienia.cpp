/*
 * Builds and runs the station settings dialog. The constructor lays out the general options, the
 * card reader, the time-outs, five mode panels and one settings group per mode; the first show
 * fills them from the settings store and the database. Clicking a mode panel calls UstawTryb,
 * which colours the panels, shows only that mode's group and fixes the dialog height; wybrany_tryb
 * reads the choice back from the panels' property. Confirming checks the visible canteen or RCP
 * group, binds the RCP clock in the database, writes every field to the store, hands an updated
 * UstawieniaStacji to zmien_ustawienia and closes with 1. Cancelling closes with 2.
 */
#include "settings/ustawienia.h"

#include "data/sql_teksty.h"
#include "common/wspolne.h"
#include "controls/sHTMLComboBox.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "platform/autostart.h"
#include "platform/settingsstore.h"
#include "reader/czytnik_rfid.h"
#include "remote/urzadzenia_zewnetrzne.h"
#include "screens/TimeOut.h"
#include "screens/ekran_karty.h"
#include "screens/pytaj.h"
#include "widgets/clicklabel.h"
#include "widgets/picturecheckbox.h"
#include "widgets/screenkit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

// The SQL texts are public statics so sql_teksty can register them by name below. SqlZegary binds
// :ID_ED, so the clock already chosen stays listed even when it is switched off.
const QString Tust::SqlUrzadzenia = QStringLiteral(
    "select UZ.ID, UZ.IP, UZ.NAZWA from DEF_URZ_ZEWN UZ where UZ.TYP = 'P' order by UZ.NAZWA, UZ.IDENTYFIKATOR");
const QString Tust::SqlZegary = QStringLiteral(
    "select R.ID, R.WYLACZONY, O.SKROT as OBIEKT, R.KOMPUTER, R.OPIS\r\n"
    "from DEF_ZEGAR_RCP R\r\n"
    "join OBIEKTY O on O.ID = R.OBIEKT\r\n"
    "where (R.ID = :ID_ED) or (R.WYLACZONY = 'N')\r\n"
    "order by R.OPIS");
const QString Tust::SqlRejestry = QStringLiteral(
    "select R.REJESTR from FK_REJETRY R where R.REJESTR <> 'ZL' and R.REJESTR <> 'DF' and R.REJESTR <> 'PR' and R.REJESTR <> 'PF' "
    "order by R.REJESTR");
const QString Tust::SqlStolowki = QStringLiteral(
    "select O.ID, O.NAZWA from OBIEKTY O where  O.WYLACZONY= 'N' and O.JADLODAJNIA = 'T'\r\n"
    "and (select T.ID from POSILKI_TURY T where T.ID_OBIEKTU = O.ID rows 1) is not null\r\n"
    "and (select J.ID from JADLODAJNIA_STOLIKI J where J.ID_OBIEKTU = O.ID rows 1) is not null\r\n"
    "order by O.NAZWA");
const QString Tust::SqlZegarZwolnij =
    QStringLiteral("update DEF_ZEGAR_RCP R set R.KOMPUTER = null where R.KOMPUTER = :KOMPUTER");
const QString Tust::SqlZegarPrzypisz = QStringLiteral("update DEF_ZEGAR_RCP R set R.KOMPUTER = :KOMPUTER where R.ID = :ID");
const QString Tust::SqlUrzadzenie = QStringLiteral("select UZ.IP, UZ.IDENTYFIKATOR from DEF_URZ_ZEWN UZ where UZ.ID = :ID");

// Registers the dialog's SQL texts in the group "ustawienia", each under its member's name.
void sql_teksty::zarejestruj_ustawienia()
{
    zarejestruj(QStringLiteral("ustawienia"), {
        {"SqlUrzadzenia", Tust::SqlUrzadzenia},
        {"SqlZegary", Tust::SqlZegary},
        {"SqlRejestry", Tust::SqlRejestry},
        {"SqlStolowki", Tust::SqlStolowki},
        {"SqlZegarZwolnij", Tust::SqlZegarZwolnij},
        {"SqlZegarPrzypisz", Tust::SqlZegarPrzypisz},
        {"SqlUrzadzenie", Tust::SqlUrzadzenie},
    });
}

namespace {

// The printer role and key passed to wczytaj_drukarki and zapisz_drukarke; unlike klucz_stacji,
// this key ends with a backslash.
const QString kRolaDrukarki = QStringLiteral("ValmorentaKIOSKPotwierdzenia");
const QString kKluczDrukarki = QStringLiteral("Software\\LUMERA\\lumera.kiosk\\");
// kWybrany colours the selected mode panel. kBladPola fills the sale prefix combo when a prefix is
// required but empty.
const QColor kWybrany = kolor_z_bgr(0x00BF60);
const QColor kBladPola = kolor_z_bgr(0xB9B9FF);

// The settings store that the dialog's station keys are read from and written to.
platform::SettingsStore& rejestr()
{
    return platform::SettingsStore::user();
}

// The reader's port name and speed are kept under a Program subkey, not under the station key
// itself.
QString klucz_programu()
{
    return klucz_stacji + QStringLiteral("\\Program");
}

// Each port item shows its name, in red when the system does not list the port and in black
// otherwise. It carries the name in a [@NAZWA:...] marker, which OdswiezPortyCOM and
// ZapiszUstawienia read back with wartosc_znacznika.
QString tekst_portu(const QString& nazwa, bool obcy)
{
    return QStringLiteral("<p><font color=\"") + (obcy ? QStringLiteral("clRed") : QStringLiteral("clBlack"))
           + QStringLiteral("\">") + nazwa + QStringLiteral("</font></p><!--[@NAZWA:") + nazwa + QStringLiteral("]-->");
}

// The mode panels and the Anuluj, Zatwierdź and Test buttons are centred click labels of at least
// 110 by 40.
widgets::ClickLabel* panel(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    auto* l = new widgets::ClickLabel(tekst, rodzic);
    l->setObjectName(QLatin1String(nazwa));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(110, 40);
    return l;
}

QSpinBox* spin(QWidget* rodzic, const char* nazwa, int od, int do_)
{
    auto* s = new QSpinBox(rodzic);
    s->setObjectName(QLatin1String(nazwa));
    s->setRange(od, do_);
    return s;
}

widgets::PictureCheckBox* pole(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    auto* c = new widgets::PictureCheckBox(tekst, rodzic);
    c->setObjectName(QLatin1String(nazwa));
    return c;
}

// The port list is read afresh each time it drops down, keeping the choice.
class ComboPortow : public TsHTMLComboBox {
public:
    using TsHTMLComboBox::TsHTMLComboBox;
    // The constructor sets this to rebuild the port list from the current marker, so a port
    // plugged in after the dialog opened shows up.
    std::function<void()> przed_rozwinieciem;
    void showPopup() override
    {
        if (przed_rozwinieciem)
            przed_rozwinieciem();
        TsHTMLComboBox::showPopup();
    }
};

// A text of digits only: its value; otherwise `domyslna`.
int liczba(const QString& tekst, int domyslna)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 12 " gives 12, while "" or "12a" gives domyslna.
    const int n = tekst.trimmed().toInt(&ok);
    return ok ? n : domyslna;
}

} // namespace

// When set, this replaces the system port enumeration in WczytajPortyCOM.
std::function<QStringList()> Tust::porty_systemu;

// Returns only the port names, in the order QSerialPortInfo gives them.
QStringList Tust::WczytajPortyCOM()
{
    if (porty_systemu)
        return porty_systemu();
    QStringList l;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        l << p.portName();
    return l;
}

// The constructor only builds the widgets. Values are loaded in FormShow on the first show, so a
// dialog that is never shown keeps the widgets' own defaults.
Tust::Tust(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ust"));
    // The dialog is frameless and modal with a fixed width; UstawTryb later fixes the height for
    // each mode.
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    setAutoFillBackground(true);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
        setPalette(p);
    }
    setFixedWidth(695);
    auto* glowny = new QVBoxLayout(this);

    auto* gora = new QFormLayout;
    komp_nazwa = new QLineEdit(this);
    komp_nazwa->setObjectName(QStringLiteral("komp_nazwa"));
    komp_nazwa->setMaxLength(50);
    // Edits are upper-cased in place. The cursor is saved and restored because setText moves it to
    // the end.
    connect(komp_nazwa, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int k = komp_nazwa->cursorPosition();
        komp_nazwa->setText(t.toUpper());
        komp_nazwa->setCursorPosition(k);
    });
    gora->addRow(QStringLiteral("Nazwa komputera:"), komp_nazwa);
    glowny->addLayout(gora);
    auto* opcje = new QHBoxLayout;
    uruch = pole(QStringLiteral("uruchamiaj przy starcie systemu"), this, "uruch");
    wylacz = pole(QStringLiteral("wyłącz komputer"), this, "wylacz");
    mpz_ = pole(QStringLiteral("minimalizuj po zablokowaniu"), this, "mpz_");
    kekr = pole(QStringLiteral("pokazuj klawiaturę ekranową"), this, "kekr");
    auto* kol = new QVBoxLayout;
    for (auto* c : {uruch, wylacz, mpz_, kekr})
        kol->addWidget(c);
    opcje->addLayout(kol);

    auto* czytnik = new QGroupBox(QStringLiteral(" Czytnik kart RFID: "), this);
    auto* fc = new QFormLayout(czytnik);
    auto* porty = new ComboPortow(czytnik);
    // Keeps the chosen port across the refresh by reading its name from the current item's marker
    // first.
    porty->przed_rozwinieciem = [this] { OdswiezPortyCOM(wartosc_znacznika(com_rfid->Text(), QStringLiteral("[@NAZWA:"))); };
    com_rfid = porty;
    com_rfid->setObjectName(QStringLiteral("com_rfid"));
    rfid_com_szybkosc = new QComboBox(czytnik);
    rfid_com_szybkosc->setObjectName(QStringLiteral("rfid_com_szybkosc"));
    // The offered speeds. A stored speed not among them falls back to index 1 in
    // WczytajUstawienia.
    rfid_com_szybkosc->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("115200")});
    fc->addRow(QStringLiteral("Port:"), com_rfid);
    fc->addRow(QStringLiteral("Prędkość:"), rfid_com_szybkosc);
    opcje->addWidget(czytnik);

    auto* zamykanie = new QGroupBox(QStringLiteral(" Automatyczne zamykanie: "), this);
    auto* fz = new QFormLayout(zamykanie);
    // Time-outs are whole seconds from 1 to 999.
    prac_timeout = spin(zamykanie, "prac_timeout", 1, 999);
    prac_timeout->setSuffix(QStringLiteral(" s"));
    kur_timeout = spin(zamykanie, "kur_timeout", 1, 999);
    kur_timeout->setSuffix(QStringLiteral(" s"));
    fz->addRow(QStringLiteral("Pracownik:"), prac_timeout);
    fz->addRow(QStringLiteral("Kuracjusz:"), kur_timeout);
    opcje->addWidget(zamykanie);
    glowny->addLayout(opcje);

    auto* tryby = new QGroupBox(QStringLiteral(" Tryb pracy: "), this);
    tryby->setObjectName(QStringLiteral("tryby"));
    tryby->setFocusPolicy(Qt::StrongFocus);
    auto* ft = new QHBoxLayout(tryby);
    Panel1 = panel(QStringLiteral("Zabiegi"), tryby, "Panel1");
    Panel2 = panel(QStringLiteral("Stołówka"), tryby, "Panel2");
    Panel3 = panel(QStringLiteral("Basen"), tryby, "Panel3");
    Panel4 = panel(QStringLiteral("Wejścia gości"), tryby, "Panel4");
    Panel5 = panel(QStringLiteral("RCP"), tryby, "Panel5");
    // The i-th letter belongs to the i-th panel. Each panel's click selects its mode by letter,
    // the same letters UstawTryb matches.
    const QString litery = QStringLiteral("ZSBWR");
    int i = 0;
    for (auto* p : {Panel1, Panel2, Panel3, Panel4, Panel5}) {
        ft->addWidget(p);
        const QChar l = litery[i++];
        connect(p, &widgets::ClickLabel::clicked, this, [this, l] { UstawTryb(l); });
    }
    glowny->addWidget(tryby);

    // Mode Z: three pages.
    zabiegi = new QTabWidget(this);
    zabiegi->setObjectName(QStringLiteral("zabiegi"));
    auto* s1 = new QWidget;
    auto* f1 = new QGridLayout(s1);
    sprczas = pole(QStringLiteral("sprawdzanie czasu wykonania zabiegów"), s1, "sprczas");
    // Window limits are in minutes, 1 to 300; the spin box clamps stored values that fall outside
    // this range.
    czprzed = spin(s1, "czprzed", 1, 300);
    czprzed->setPrefix(QStringLiteral("przed: "));
    czprzed->setSuffix(QStringLiteral(" minut"));
    czpo = spin(s1, "czpo", 1, 300);
    czpo->setPrefix(QStringLiteral("po: "));
    czpo->setSuffix(QStringLiteral(" minut"));
    blokprz = pole(QStringLiteral("blokada przycisków statusu wykonania zabiegów"), s1, "blokprz");
    nwpz_ = pole(QStringLiteral("nie wyświetlaj parametrow zabiegu"), s1, "nwpz_");
    grupa = new QLineEdit(s1);
    grupa->setObjectName(QStringLiteral("grupa"));
    nwdu_ = pole(QStringLiteral("nie wyświetlaj daty urodzenia"), s1, "nwdu_");
    nwnp_ = pole(QStringLiteral("nie wyświetlaj numeru pokoju"), s1, "nwnp_");
    autuwag = pole(QStringLiteral("automatycznie wyświetlaj uwagi"), s1, "autuwag");
    kzgz_ = pole(QStringLiteral("korekta zaplanowanej godziny zabiegu"), s1, "kzgz_");
    f1->addWidget(sprczas, 0, 0);
    f1->addWidget(czprzed, 0, 1);
    f1->addWidget(czpo, 0, 2);
    f1->addWidget(blokprz, 1, 0, 1, 3);
    f1->addWidget(nwpz_, 2, 0);
    f1->addWidget(new QLabel(QStringLiteral("Grupa:"), s1), 2, 1);
    f1->addWidget(grupa, 2, 2);
    f1->addWidget(nwdu_, 3, 0);
    f1->addWidget(nwnp_, 4, 0);
    f1->addWidget(autuwag, 5, 0);
    f1->addWidget(kzgz_, 6, 0);
    zabiegi->addTab(s1, QStringLiteral("Ustawienia trybu"));
    auto* s2 = new QWidget;
    auto* f2 = new QFormLayout(s2);
    drukarka = new QComboBox(s2);
    drukarka->setObjectName(QStringLiteral("drukarka"));
    rodzaj = new QComboBox(s2);
    rodzaj->setObjectName(QStringLiteral("rodzaj"));
    rodzaj->addItems({QStringLiteral("A5"), QStringLiteral("Bonownik")});
    drukuj_nie = new QRadioButton(QStringLiteral("nie drukuj"), s2);
    drukuj_nie->setObjectName(QStringLiteral("drukuj_nie"));
    drukuj_auto = new QRadioButton(QStringLiteral("automatycznie przy potwierdzeniu"), s2);
    drukuj_auto->setObjectName(QStringLiteral("drukuj_auto"));
    drukuj_zadanie = new QRadioButton(QStringLiteral("na żądanie"), s2);
    drukuj_zadanie->setObjectName(QStringLiteral("drukuj_zadanie"));
    f2->addRow(QStringLiteral("Drukarka:"), drukarka);
    f2->addRow(QStringLiteral("Rodzaj wydruku:"), rodzaj);
    f2->addRow(drukuj_nie);
    f2->addRow(drukuj_auto);
    f2->addRow(drukuj_zadanie);
    zabiegi->addTab(s2, QStringLiteral("Drukowanie"));
    auto* s3 = new QWidget;
    auto* f3 = new QHBoxLayout(s3);
    f3->addWidget(new QLabel(QStringLiteral("Urządzenie:"), s3));
    // The device list holds an empty item first, then one item per device with an [@ID:...]
    // marker.
    telewizor = new TsHTMLComboBox(s3);
    telewizor->setObjectName(QStringLiteral("telewizor"));
    telewizor->setDropDownCount(4);
    telewizor->setDelKeyClear(true);
    f3->addWidget(telewizor, 1);
    test_przyw = panel(QStringLiteral("Test"), s3, "test_przyw");
    test_przyw->setColors(kolor_z_bgr(0x00BF60));
    f3->addWidget(test_przyw);
    zabiegi->addTab(s3, QStringLiteral("Urządzenie powiadomień"));
    glowny->addWidget(zabiegi);

    // Mode S.
    ustawieniastolowka = new QGroupBox(this);
    ustawieniastolowka->setObjectName(QStringLiteral("ustawieniastolowka"));
    auto* fs = new QFormLayout(ustawieniastolowka);
    stolowka = new QComboBox(ustawieniastolowka);
    stolowka->setObjectName(QStringLiteral("stolowka"));
    stolowka2 = new QComboBox(ustawieniastolowka);
    stolowka2->setObjectName(QStringLiteral("stolowka2"));
    auto* st = new QHBoxLayout;
    st->addWidget(stolowka);
    st->addWidget(stolowka2);
    fs->addRow(QStringLiteral("Stołówki:"), st);
    // Entry number from 0 to 10, copied into UstawieniaStolowki::Wejscie on save.
    wejscie = spin(ustawieniastolowka, "wejscie", 0, 10);
    fs->addRow(QStringLiteral("Wejście:"), wejscie);
    innastol = pole(QStringLiteral("Zezwalaj na potwierdzanie wejścia na inną stołówkę"), ustawieniastolowka, "innastol");
    fs->addRow(innastol);
    uslugi = new QLineEdit(ustawieniastolowka);
    uslugi->setObjectName(QStringLiteral("uslugi"));
    uslugi->setToolTip(QStringLiteral("(Należy wpisać numery ID usług odzielone przecinkami)"));
    // Keys are filtered, a paste is not: the list is stored as typed and read by the canteen.
    uslugi->installEventFilter(this);
    fs->addRow(QStringLiteral("Dostępne usługi:"), uslugi);
    rejestrsp = new QComboBox(ustawieniastolowka);
    rejestrsp->setObjectName(QStringLiteral("rejestrsp"));
    rejestrsp->setEditable(true);
    rejestrsp->setToolTip(
        QStringLiteral("(Korzystanie z możliwości dodatkowej sprzedaży usług jest możliwe tylko po wybraniu rejestru) "));
    fs->addRow(QStringLiteral("Prefix sprzedaży:"), rejestrsp);
    // Clears the error colour set by zatwierdzClick once a non-empty prefix is typed or chosen.
    auto przywroc_kolor = [this] {
        if (!rejestrsp->currentText().trimmed().isEmpty())
            rejestrsp->setStyleSheet(QString());
    };
    connect(rejestrsp, &QComboBox::currentTextChanged, this, przywroc_kolor);
    glowny->addWidget(ustawieniastolowka);

    // Mode W.
    ustawieniawejscia = new QGroupBox(this);
    ustawieniawejscia->setObjectName(QStringLiteral("ustawieniawejscia"));
    auto* fw = new QFormLayout(ustawieniawejscia);
    brama = new QComboBox(ustawieniawejscia);
    brama->setObjectName(QStringLiteral("brama"));
    // Gate characters 1 to 9, then 0. The first item is the fallback for an unknown stored gate.
    for (const char* b : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        brama->addItem(QLatin1String(b));
    fw->addRow(QStringLiteral("Brama:"), brama);
    glowny->addWidget(ustawieniawejscia);

    // Mode R.
    ustawieniarcp = new QGroupBox(this);
    ustawieniarcp->setObjectName(QStringLiteral("ustawieniarcp"));
    auto* fr = new QFormLayout(ustawieniarcp);
    rcp_zegar_combo = new TsHTMLComboBox(ustawieniarcp);
    rcp_zegar_combo->setObjectName(QStringLiteral("rcp_zegar_combo"));
    fr->addRow(QStringLiteral("Zegar:"), rcp_zegar_combo);
    // Minutes from 0 to 10, stored as MinutDoUsunieciaRCP.
    rcp_minut = spin(ustawieniarcp, "rcp_minut", 0, 10);
    rcp_minut->setPrefix(QStringLiteral("Usuń ostatni wpis wykonany w ciągu "));
    rcp_minut->setSuffix(QStringLiteral(" minut."));
    fr->addRow(rcp_minut);
    glowny->addWidget(ustawieniarcp);

    glowny->addStretch(1);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    // Anuluj closes with 2, and Zatwierdź saves and closes with 1, through the handlers connected
    // below.
    Image3 = panel(QStringLiteral("Anuluj"), this, "Image3");
    Image3->setColors(kolor_z_bgr(0x0000C0));
    zatwierdz = panel(QStringLiteral("Zatwierdź"), this, "zatwierdz");
    zatwierdz->setColors(kolor_z_bgr(0x00BF60));
    dol->addWidget(Image3);
    dol->addWidget(zatwierdz);
    glowny->addLayout(dol);

    TimeOut1 = new TTimeOut(this);
    TimeOut1->TimeOut = 180;

    connect(zatwierdz, &widgets::ClickLabel::clicked, this, &Tust::zatwierdzClick);
    connect(Image3, &widgets::ClickLabel::clicked, this, &Tust::Image3Click);
    connect(test_przyw, &widgets::ClickLabel::clicked, this, &Tust::test_przywClick);
}

Tust::~Tust() = default;

void Tust::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs on the first show only, so hiding and showing the dialog again keeps the
    // unsaved edits.
    if (!m_pokazany) {
        m_pokazany = true;
        FormShow();
    }
}

// Accepts digits, commas and the listed control codes; it refuses any code above 255 and any other
// character.
bool Tust::uslugiKeyPress(char32_t znak)
{
    if (znak > 255)
        return false;
    // Example: '5' and ',' pass, while 'a' and ' ' are dropped.
    if ((znak >= U'0' && znak <= U'9') || znak == U',')
        return true;
    // Select all, copy, backspace, Enter, paste, cut, undo, Escape, delete word.
    switch (znak) {
    case 1: case 3: case 8: case 13: case 22: case 24: case 26: case 27: case 127:
        return true;
    default:
        return false;
    }
}

// Turns a key press into the character code that uslugiKeyPress checks, or -1 when the key gives
// none; eventFilter lets a -1 through.
int Tust::znak_klawisza(const QKeyEvent& e)
{
    const bool ctrl = e.modifiers() & Qt::ControlModifier;
    const bool alt = e.modifiers() & Qt::AltModifier;
    const int k = e.key();
    if (ctrl && !alt) {
        // Ctrl+A gives 1, Ctrl+V gives 22 and Ctrl+Backspace gives 127; any other Ctrl key gives
        // -1 and is not filtered.
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return k - Qt::Key_A + 1;
        return k == Qt::Key_Backspace ? 127 : -1;
    }
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    // Alt with a key is a menu key, not a character (Ctrl with Alt is AltGr).
    if (alt && !ctrl)
        return -1;
    // Otherwise the first code point of the typed text. A key with no text, such as an arrow,
    // gives -1 and passes.
    const QList<uint> znaki = e.text().toUcs4();
    return znaki.isEmpty() ? -1 : int(znaki.first());
}

bool Tust::eventFilter(QObject* obiekt, QEvent* e)
{
    // Only key presses on uslugi are filtered. Returning true drops the key, so a refused
    // character never reaches the edit.
    if (obiekt == uslugi && e->type() == QEvent::KeyPress) {
        const int znak = znak_klawisza(*static_cast<QKeyEvent*>(e));
        if (znak >= 0 && !uslugiKeyPress(char32_t(znak)))
            return true;
    }
    return QDialog::eventFilter(obiekt, e);
}

void Tust::keyPressEvent(QKeyEvent* e)
{
    // No default button and no close on Esc.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

// Loads the canteen and register lists before WczytajUstawienia, because it selects the stored
// canteens and prefix among their items.
void Tust::FormShow()
{
    // The correction option is shown only when the logged-in employee dataset is open, is not
    // empty and has its employee flag field set to "T".
    const bool lumera = DM1 && DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty()
                        && DM1->IBPracownik->field(QStringLiteral("PRACOWNIK_LUMERA")).asString() == QLatin1String("T");
    kzgz_->setVisible(lumera);
    WczytajStolowki();
    WczytajRejestry();
    WczytajUstawienia();
    // The autostart box reflects whether an autostart program entry exists, not a stored value.
    uruch->setChecked(!platform::autostartProgram().isEmpty());
    if (auto* tryby = findChild<QWidget*>(QStringLiteral("tryby")))
        tryby->setFocus(Qt::OtherFocusReason);
    // Centres the dialog on the primary screen's available area; with no screen, the position
    // stays as it is.
    if (QScreen* ekran = QGuiApplication::primaryScreen()) {
        QRect g = geometry();
        g.moveCenter(ekran->availableGeometry().center());
        move(g.topLeft());
    }
}

// Reads each widget from the store with its own default, which a missing key takes.
void Tust::WczytajUstawienia()
{
    platform::SettingsStore& r = rejestr();
    const QString k = klucz_stacji;
    // With settings handed over, the two time-outs default to their values; with none, they
    // default to 30 and 60 seconds.
    const UstawieniaStacji& stacja = ustawienia_albo_domyslne(ustawienia);
    wylacz->setChecked(r.readBool(k, QStringLiteral("WylaczKomputer"), false));
    mpz_->setChecked(r.readBool(k, QStringLiteral("MinimalizujPoZablokowaniu"), false));
    kekr->setChecked(r.readBool(k, QStringLiteral("KlawiaturaEkranowa"), false));
    const QString predkosc = r.readString(klucz_programu(), QStringLiteral("PredkoscPortuCzytnikaRFID"), QStringLiteral("9600"));
    // Example: a stored "19200 " trims to "19200", which is index 2; an unknown "38400" gives -1
    // and selects 9600 at index 1.
    const int ip = rfid_com_szybkosc->findText(predkosc.trimmed());
    rfid_com_szybkosc->setCurrentIndex(ip >= 0 ? ip : 1);
    prac_timeout->setValue(r.readInteger(k, QStringLiteral("PracownikTimeOut"), ustawienia ? stacja.pracownik_timeout : 30));
    kur_timeout->setValue(r.readInteger(k, QStringLiteral("KuracjuszTimeOut"), ustawienia ? stacja.kuracjusz_timeout : 60));
    sprczas->setChecked(r.readBool(k, QStringLiteral("SprawdzanieCzasuWykoniania"), false));
    czprzed->setValue(r.readInteger(k, QStringLiteral("CzasWykonianiaPrzed"), 15));
    czpo->setValue(r.readInteger(k, QStringLiteral("CzasWykonianiaPo"), 15));
    blokprz->setChecked(r.readBool(k, QStringLiteral("BlokowaniePrzyciskowStatusu"), false));
    nwpz_->setChecked(r.readBool(k, QStringLiteral("NieWyswietlajParametrowZabiegu"), false));
    grupa->setText(r.readString(k, QStringLiteral("Grupa"), QString()));
    nwdu_->setChecked(r.readBool(k, QStringLiteral("NieWyswietlajDatyUrodzenia"), false));
    nwnp_->setChecked(r.readBool(k, QStringLiteral("NieWyswietlajNumeruPokoju"), false));
    autuwag->setChecked(r.readBool(k, QStringLiteral("AutomatyczneWyswietlanieUwag"), false));
    kzgz_->setChecked(r.readBool(k, QStringLiteral("KorektaZaplanowanejGodzinyZabiegu"), false));
    const int rw = r.readInteger(k, QStringLiteral("RodzajWydrukuPotwierdzeniaZabiegu"), 0);
    // Any stored print kind other than 1 shows A5, and any print mode other than 1 or 2 checks nie
    // drukuj.
    rodzaj->setCurrentIndex(rw == 1 ? 1 : 0);
    const int druk = r.readInteger(k, QStringLiteral("DrukowaniePotwierdzeniaZabiegu"), 0);
    (druk == 1 ? drukuj_auto : druk == 2 ? drukuj_zadanie : drukuj_nie)->setChecked(true);
    // findData looks up the object ID; an ID not in the list gives -1, which leaves the combo with
    // no selection.
    stolowka->setCurrentIndex(stolowka->findData(r.readInteger(k, QStringLiteral("Stolowka"), 0)));
    stolowka2->setCurrentIndex(stolowka2->findData(r.readInteger(k, QStringLiteral("Stolowka2"), 0)));
    wejscie->setValue(r.readInteger(k, QStringLiteral("Wejscie"), 0));
    innastol->setChecked(r.readBool(k, QStringLiteral("BlokowaniePotwierdzaniaInnejStolowki"), false));
    uslugi->setText(r.readString(k, QStringLiteral("StolowkaDostepneUslugi"), QString()));
    rejestrsp->setEditText(r.readString(k, QStringLiteral("StolowkaPrefixSprzedazy"), QString()));
    const QString b = r.readString(k, QStringLiteral("Brama"), QStringLiteral("1"));
    // Only the first character of the stored gate counts; empty or unknown text selects the first
    // gate, 1.
    const int ib = b.isEmpty() ? -1 : brama->findText(b.left(1));
    brama->setCurrentIndex(ib >= 0 ? ib : 0);
    rcp_minut->setValue(r.readInteger(k, QStringLiteral("MinutDoUsunieciaRCP"), 2));
    // The port list is built with the stored name, so a port the system does not list now still
    // shows, in red.
    OdswiezPortyCOM(r.readString(klucz_programu(), QStringLiteral("PortSzeregowyCzytnikaRFID"), QString()).trimmed());
    const QString tryb = r.readString(k, QStringLiteral("TrybPracy"), QStringLiteral("Z"));
    // As the main form reads it: the first character, letter case included.
    const QChar t = tryb.isEmpty() ? QLatin1Char('Z') : tryb.at(0);
    // The check is case-sensitive: a stored lower-case "s" is not in ZSBWR and opens as mode Z.
    UstawTryb(QStringLiteral("ZSBWR").contains(t) ? t : QLatin1Char('Z'));
    // The clock and device lists are filled here, after the mode, with the stored IDs to select;
    // -1 is the default when none is stored.
    WczytajZegary(r.readInteger(k, QStringLiteral("ZegarRCP"), -1));
    WczytajUrzadzenia(r.readInteger(k, QStringLiteral("PowiadomienieID"), -1));
    wczytaj_drukarki(drukarka, kRolaDrukarki, kKluczDrukarki, drukarki);
    // If reading the computer description throws a std::exception, it is logged and the name field
    // keeps its previous text.
    try {
        komp_nazwa->setText(DM1 ? DM1->zwroc_opis_komputera(id_stacji_lokalnej()) : QString());
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Tust: opis stacji: ") + QString::fromUtf8(e.what()));
    }
}

// Rebuilds the port items: an empty first item, one item per system port, and the given name in
// red when the system lacks it. It then selects the item whose marker holds that name.
void Tust::OdswiezPortyCOM(const QString& nazwa)
{
    auto& items = com_rfid->Items();
    items.BeginUpdate();
    items.Clear();
    items.Add(QString());
    // teksty mirrors the items, so indeks_znacznika can search them without reading back from the
    // combo.
    QStringList teksty{QString()};
    for (const QString& p : WczytajPortyCOM()) {
        items.Add(tekst_portu(p, false));
        teksty << tekst_portu(p, false);
    }
    if (!nazwa.isEmpty() && indeks_znacznika(teksty, QStringLiteral("[@NAZWA:"), nazwa) < 0) {
        items.Add(tekst_portu(nazwa, true));
        teksty << tekst_portu(nazwa, true);
    }
    items.EndUpdate();
    // An empty name selects index -1, not the empty first item. Example: ports COM1 and COM3 with
    // a stored COM5 give the items empty, COM1, COM3 and a red COM5, and index 3 is selected.
    const int i = nazwa.isEmpty() ? -1 : indeks_znacznika(teksty, QStringLiteral("[@NAZWA:"), nazwa);
    com_rfid->setCurrentIndex(i);
}

// The chosen panel gets kWybrany with white bold text and its wybrany property set to true, while
// the others turn grey. Only the chosen group is visible, and the dialog takes that mode's fixed
// height.
void Tust::UstawTryb(QChar litera)
{
    // Mode B has no settings group, so its nullptr skips the visibility step and only the height
    // changes.
    struct {
        QChar l;
        widgets::ClickLabel* p;
        QWidget* grupa;
        int wysokosc;
    } const tryby[] = {{QLatin1Char('Z'), Panel1, zabiegi, 547},
                       {QLatin1Char('S'), Panel2, ustawieniastolowka, 516},
                       {QLatin1Char('B'), Panel3, nullptr, 350},
                       {QLatin1Char('W'), Panel4, ustawieniawejscia, 421},
                       {QLatin1Char('R'), Panel5, ustawieniarcp, 461}};
    int wybrany = -1;
    // The letters in the table are distinct, so at most one row matches.
    for (int i = 0; i < 5; ++i)
        if (tryby[i].l == litera)
            wybrany = i;
    // A letter outside ZSBWR changes nothing and keeps the previous selection.
    if (wybrany < 0)
        return;
    for (int i = 0; i < 5; ++i) {
        const bool ten = i == wybrany;
        tryby[i].p->setColors(ten ? kWybrany : QColor(0xC0, 0xC0, 0xC0), ten ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80));
        QFont f = tryby[i].p->font();
        f.setBold(ten);
        tryby[i].p->setFont(f);
        tryby[i].p->setProperty("wybrany", ten);
        if (tryby[i].grupa)
            tryby[i].grupa->setVisible(ten);
    }
    // Example: W sets the height to 421.
    setFixedHeight(tryby[wybrany].wysokosc);
}

// Reads the mode back from the panels' property; B is returned when Panel3 is selected and also
// when no panel is.
QChar Tust::wybrany_tryb() const
{
    if (Panel1->property("wybrany").toBool())
        return QLatin1Char('Z');
    if (Panel2->property("wybrany").toBool())
        return QLatin1Char('S');
    if (Panel4->property("wybrany").toBool())
        return QLatin1Char('W');
    if (Panel5->property("wybrany").toBool())
        return QLatin1Char('R');
    return QLatin1Char('B');
}

// Lists the notification devices of type P by name. Each item shows the name and IP and keeps the
// device ID in an [@ID:...] marker.
void Tust::WczytajUrzadzenia(int id)
{
    auto& items = telewizor->Items();
    items.Clear();
    items.Add(QString());
    // When no query can be made, the list holds only the empty item.
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (q) {
        q->setSql(SqlUrzadzenia);
        q->open();
        for (q->first(); !q->eof(); q->next())
            items.Add(QStringLiteral("<p align=\"left\"><font color=\"clWindowText\">") + q->field(QStringLiteral("NAZWA")).asString()
                      + QStringLiteral("</font><br><font color=\"clMaroon\">[") + q->field(QStringLiteral("IP")).asString()
                      + QStringLiteral("]</font><!--[@ID:") + QString::number(q->field(QStringLiteral("ID")).asInteger())
                      + QStringLiteral("]--></p>"));
    }
    // i > 0 skips the empty first item, so an ID that is not found, or -1, leaves the choice
    // empty.
    const int i = indeks_znacznika(items.Strings(), QStringLiteral("[@ID:"), QString::number(id));
    telewizor->setText(i > 0 ? items.Get(i) : QString());
}

// The first item, with object -1, is the no-clock choice; the enabled clocks and the stored one
// follow, each with its ID as object.
void Tust::WczytajZegary(int id)
{
    auto& items = rcp_zegar_combo->Items();
    items.Clear();
    items.AddObject(QStringLiteral("<p><!--[@ID_ZEGARA:-1]--></p>"), -1);
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (q) {
        q->setSql(SqlZegary);
        q->setParam(QStringLiteral("ID_ED"), id);
        q->open();
        const QString stacja = id_stacji_lokalnej();
        for (q->first(); !q->eof(); q->next()) {
            const QString wyl = q->field(QStringLiteral("WYLACZONY")).asString();
            const QString komp = q->field(QStringLiteral("KOMPUTER")).asString();
            // Every clock item carries its WYLACZONY and KOMPUTER values in markers. A clock that
            // is switched off or bound to another station is also struck through.
            const bool skreslony = wyl == QLatin1String("T") || (!komp.isEmpty() && komp != stacja);
            items.AddObject(QStringLiteral("<p>") + (skreslony ? QStringLiteral("<s>") : QString())
                                + q->field(QStringLiteral("OPIS")).asString() + QStringLiteral(" <font color=\"clMaroon\">[")
                                + q->field(QStringLiteral("OBIEKT")).asString() + QStringLiteral("]</font>")
                                + (skreslony ? QStringLiteral("</s>") : QString()) + QStringLiteral("<!--[@WYLACZONY:") + wyl
                                + QStringLiteral("][@KOMPUTER:") + komp + QStringLiteral("]--></p>"),
                            q->field(QStringLiteral("ID")).asInteger());
        }
    }
    // With only the no-clock item, index 0 is selected; otherwise the item whose object is id,
    // falling back to 0 when there is none.
    const int i = items.Count() < 2 ? 0 : items.IndexOfObject(id);
    rcp_zegar_combo->setCurrentIndex(i >= 0 ? i : 0);
}

// Loads the sale prefixes from the registers, leaving out ZL, DF, PR and PF. When no query can be
// made, the list stays empty but typed text is still saved.
void Tust::WczytajRejestry()
{
    rejestrsp->clear();
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        return;
    q->setSql(SqlRejestry);
    q->open();
    for (q->first(); !q->eof(); q->next())
        rejestrsp->addItem(q->field(QStringLiteral("REJESTR")).asString());
}

// Both canteen combos get the same items: an empty first item with data -1, then each enabled
// dining object that has both meal turns and tables, with its ID as data.
void Tust::WczytajStolowki()
{
    for (auto* c : {stolowka, stolowka2}) {
        c->clear();
        c->addItem(QString(), -1);
    }
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        return;
    q->setSql(SqlStolowki);
    q->open();
    for (q->first(); !q->eof(); q->next())
        for (auto* c : {stolowka, stolowka2})
            c->addItem(q->field(QStringLiteral("NAZWA")).asString(), q->field(QStringLiteral("ID")).asInteger());
}

// Checks run only for the visible mode group. A failed check returns without saving and keeps the
// dialog open.
void Tust::zatwierdzClick()
{
    if (!ustawieniastolowka->isHidden()) {
        // A list of services needs a sale prefix: the prefix field is coloured and nothing is
        // saved until one is given.
        if (!uslugi->text().isEmpty() && rejestrsp->currentText().trimmed().isEmpty()) {
            rejestrsp->setStyleSheet(QStringLiteral("QComboBox, QLineEdit { background: %1; }").arg(kBladPola.name()));
            return;
        }
        const int s1 = obiekt_wybranego(stolowka, -1), s2 = obiekt_wybranego(stolowka2, -1);
        // Example: two combos both on ID 12 are refused, while 12 together with the empty item
        // (-1) passes.
        if (s1 > 0 && s2 > 0 && s1 == s2) {
            pytaj(QStringLiteral("Nie można wybrać dwóch tych samych stołówek!"), 25, false);
            return;
        }
    }
    // The object of the chosen clock item: -1 for the no-clock item or when nothing is selected.
    const int zegar = rcp_zegar_combo->currentIndex() >= 0
                          ? rcp_zegar_combo->Items().GetObject(rcp_zegar_combo->currentIndex()).toInt()
                          : -1;
    if (!ustawieniarcp->isHidden()) {
        const QString t = rcp_zegar_combo->Text();
        const QString komp = wartosc_znacznika(t, QStringLiteral("[@KOMPUTER:"));
        // A clock that is switched off or bound to another station is refused, with a message when
        // komunikat is set.
        if (zegar >= 0
            && (wartosc_znacznika(t, QStringLiteral("[@WYLACZONY:")) == QLatin1String("T")
                || (!komp.isEmpty() && komp != id_stacji_lokalnej()))) {
            if (komunikat)
                komunikat(QStringLiteral("Wybierz inny zegar RCP!"), kolor_z_bgr(255));
            return;
        }
        // A failed binding is logged; the rest of the save goes on.
        QVariant w;
        // This station's earlier clock binding is cleared first, so binding the new clock does not
        // leave the old one bound to it as well.
        if (!sql_wartosc(nullptr, SqlZegarZwolnij, QStringLiteral("KOMPUTER"), {id_stacji_lokalnej()}, w))
            zapisz_log(QStringLiteral("Tust: nie zwolniono zegara RCP stacji ") + id_stacji_lokalnej());
        if (zegar >= 0
            && !sql_wartosc(nullptr, SqlZegarPrzypisz, QStringLiteral("KOMPUTER;ID"), {id_stacji_lokalnej(), zegar}, w))
            zapisz_log(QStringLiteral("Tust: nie przypisano zegara RCP %1 stacji %2").arg(zegar).arg(id_stacji_lokalnej()));
    }
    // Saving and autostart happen only after every check has passed; done(1) makes the modal
    // result 1.
    ZapiszUstawienia();
    ustaw_autostart(uruch->isChecked());
    done(1);
}

// Turning autostart on writes the entry for the program path, taken from KIOSK_PROGRAM_PATH when
// it is set and otherwise from the running binary.
void Tust::ustaw_autostart(bool wlacz)
{
    if (wlacz) {
        const QString program = qEnvironmentVariable("KIOSK_PROGRAM_PATH", QCoreApplication::applicationFilePath());
        if (!platform::setAutostart(program))
            zapisz_log(QStringLiteral("Tust: nie zapisano autostartu"));
        return;
    }
    // Unticking keeps the entry and switches it off.
    const QString sciezka = platform::autostartFilePath();
    QFile f(sciezka);
    // Without an existing entry file there is nothing to switch off, so the function returns.
    if (!f.open(QIODevice::ReadOnly))
        return;
    QStringList linie;
    // Old Hidden and autostart-enabled lines, and empty lines, are dropped before both keys are
    // appended as off, so repeating this never duplicates them.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(raw);
        if (l.startsWith(QLatin1String("Hidden=")) || l.startsWith(QLatin1String("X-GNOME-Autostart-enabled=")))
            continue;
        if (!l.isEmpty())
            linie << l;
    }
    f.close();
    linie << QStringLiteral("Hidden=true") << QStringLiteral("X-GNOME-Autostart-enabled=false");
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old entry in place.
    QSaveFile z(sciezka);
    const QByteArray dane = (linie.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!z.open(QIODevice::WriteOnly) || z.write(dane) != dane.size() || !z.commit())
        zapisz_log(QStringLiteral("Tust: nie wyłączono autostartu"));
}

// Writes every widget to the store and builds the new UstawieniaStacji from the handed-over
// settings, so fields the dialog does not show keep their values. The reader port is reopened
// first.
void Tust::ZapiszUstawienia()
{
    platform::SettingsStore& r = rejestr();
    const QString k = klucz_stacji;
    UstawieniaStacji nowe = ustawienia_albo_domyslne(ustawienia);
    nowe.mpz = mpz_->isChecked();
    // Minimising wins over switching off: with both ticked, the value handed on has wylacz false,
    // while the store still records both as ticked.
    nowe.wylacz = !nowe.mpz && wylacz->isChecked();
    nowe.klw = kekr->isChecked();
    // The serial reader again with the new port and speed.
    const QString port = wartosc_znacznika(com_rfid->Text(), QStringLiteral("[@NAZWA:")).left(255);
    const int predkosc = liczba(rfid_com_szybkosc->currentText(), 9600);
    if (DM1 && DM1->SerialPortNG1) {
        DM1->SerialPortNG1->zamknij();
        // The reader is closed and reopened only when a port item other than the empty one is
        // chosen.
        if (!com_rfid->Text().isEmpty())
            DM1->SerialPortNG1->otworz(port, predkosc);
    }
    nowe.port_czytnika = port;
    nowe.predkosc_czytnika = predkosc;
    r.writeBool(k, QStringLiteral("WylaczKomputer"), wylacz->isChecked());
    r.writeBool(k, QStringLiteral("MinimalizujPoZablokowaniu"), mpz_->isChecked());
    r.writeBool(k, QStringLiteral("KlawiaturaEkranowa"), kekr->isChecked());
    r.writeString(klucz_programu(), QStringLiteral("PortSzeregowyCzytnikaRFID"), port);
    r.writeString(klucz_programu(), QStringLiteral("PredkoscPortuCzytnikaRFID"), rfid_com_szybkosc->currentText());
    r.writeInteger(k, QStringLiteral("PracownikTimeOut"), prac_timeout->value());
    r.writeInteger(k, QStringLiteral("KuracjuszTimeOut"), kur_timeout->value());
    const QChar tryb = wybrany_tryb();
    // The mode is stored as one letter, which WczytajUstawienia reads back.
    r.writeString(k, QStringLiteral("TrybPracy"), QString(tryb));
    r.writeBool(k, QStringLiteral("SprawdzanieCzasuWykoniania"), sprczas->isChecked());
    r.writeInteger(k, QStringLiteral("CzasWykonianiaPrzed"), czprzed->value());
    r.writeInteger(k, QStringLiteral("CzasWykonianiaPo"), czpo->value());
    r.writeBool(k, QStringLiteral("BlokowaniePrzyciskowStatusu"), blokprz->isChecked());
    r.writeBool(k, QStringLiteral("NieWyswietlajParametrowZabiegu"), nwpz_->isChecked());
    r.writeString(k, QStringLiteral("Grupa"), grupa->text());
    r.writeBool(k, QStringLiteral("NieWyswietlajDatyUrodzenia"), nwdu_->isChecked());
    r.writeBool(k, QStringLiteral("NieWyswietlajNumeruPokoju"), nwnp_->isChecked());
    r.writeBool(k, QStringLiteral("AutomatyczneWyswietlanieUwag"), autuwag->isChecked());
    r.writeBool(k, QStringLiteral("KorektaZaplanowanejGodzinyZabiegu"), kzgz_->isChecked());
    // qMax turns the -1 index of a combo with no selection into 0, storing A5.
    r.writeInteger(k, QStringLiteral("RodzajWydrukuPotwierdzeniaZabiegu"), qMax(0, rodzaj->currentIndex()));
    r.writeInteger(k, QStringLiteral("DrukowaniePotwierdzeniaZabiegu"),
                   drukuj_auto->isChecked() ? 1 : drukuj_zadanie->isChecked() ? 2 : 0);
    // The device ID comes from the marker; the empty item has no number, so it stores -1.
    r.writeInteger(k, QStringLiteral("PowiadomienieID"),
                   liczba(wartosc_znacznika(telewizor->Text(), QStringLiteral("[@ID:")), -1));
    // Canteen IDs come from obiekt_wybranego with -1 as the fallback; the same values go into
    // nowe.stolowka below.
    r.writeInteger(k, QStringLiteral("Stolowka"), obiekt_wybranego(stolowka, -1));
    r.writeInteger(k, QStringLiteral("Stolowka2"), obiekt_wybranego(stolowka2, -1));
    r.writeInteger(k, QStringLiteral("Wejscie"), wejscie->value());
    r.writeBool(k, QStringLiteral("BlokowaniePotwierdzaniaInnejStolowki"), innastol->isChecked());
    r.writeString(k, QStringLiteral("StolowkaDostepneUslugi"), uslugi->text());
    // The editable combo's current text is stored, so a typed prefix that is not in the list is
    // saved too.
    r.writeString(k, QStringLiteral("StolowkaPrefixSprzedazy"), rejestrsp->currentText());
    r.writeString(k, QStringLiteral("Brama"), brama->currentText().left(1));
    const int zegar = rcp_zegar_combo->currentIndex() >= 0
                          ? rcp_zegar_combo->Items().GetObject(rcp_zegar_combo->currentIndex()).toInt()
                          : -1;
    r.writeInteger(k, QStringLiteral("ZegarRCP"), zegar);
    r.writeInteger(k, QStringLiteral("MinutDoUsunieciaRCP"), rcp_minut->value());
    nowe.czas_po = czpo->value();
    nowe.czas_przed = czprzed->value();
    nowe.sprawdzaj_czas = sprczas->isChecked();
    // The box blocks the status buttons, so the value handed on is its negation.
    nowe.przyciski_statusu = !blokprz->isChecked();
    nowe.tryb = tryb_z_litery(tryb);
    nowe.pracownik_timeout = prac_timeout->value();
    nowe.kuracjusz_timeout = kur_timeout->value();
    // An empty gate text keeps the previous character.
    nowe.brama = brama->currentText().isEmpty() ? nowe.brama : brama->currentText().at(0);
    nowe.rcp_zegar = zegar;
    nowe.rcp_minut = rcp_minut->value();
    nowe.stolowka.Stolowka = obiekt_wybranego(stolowka, -1);
    nowe.stolowka.Stolowka2 = obiekt_wybranego(stolowka2, -1);
    nowe.stolowka.Wejscie = wejscie->value();
    nowe.stolowka.BlokowaniePotwierdzaniaInnejStolowki = innastol->isChecked();
    // With no printer listed (the print service down) the stored choice stays.
    if (drukarka->count() > 0) {
        nowe.drukarka_potwierdzen = drukarka->currentText();
        zapisz_drukarke(drukarka, kRolaDrukarki, kKluczDrukarki);
    }
    // Hands the new value back to the route's caller, so screens opened later see it; nothing is
    // handed back when no route supplied a callback.
    if (zmien_ustawienia)
        zmien_ustawienia(nowe);
    if (DM1) {
        try {
            // The computer description is written only when it has changed. An exception is logged
            // and does not undo the settings already saved.
            if (komp_nazwa->text() != DM1->zwroc_opis_komputera(id_stacji_lokalnej()))
                DM1->nadaj_opis_komputera(id_stacji_lokalnej(), komp_nazwa->text());
        } catch (const std::exception& e) {
            zapisz_log(QStringLiteral("Tust: opis stacji: ") + QString::fromUtf8(e.what()));
        }
    }
}

// Checks the chosen notification device: reads its IP and identifier from the database, asks the
// device at that IP to identify itself, and tells the user whether it answered and whether its
// uuid matches.
void Tust::test_przywClick()
{
    bool ok = false;
    // The empty item has no numeric marker, so the user is asked to choose a device.
    const int id = wartosc_znacznika(telewizor->Text(), QStringLiteral("[@ID:")).toInt(&ok);
    if (!ok) {
        pytaj(QStringLiteral("Wybierz urządzenie zewnętrzne!"), 25, false);
        return;
    }
    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    if (!q)
        return;
    q->setSql(SqlUrzadzenie);
    q->setParam(QStringLiteral("ID"), id);
    q->open();
    if (q->isEmpty()) {
        pytaj(QStringLiteral("Brak urządzenia w bazie. Wybierz ponownie w ustawieniach."), 25, false);
        return;
    }
    const QString ip = q->field(QStringLiteral("IP")).asString().trimmed();
    const QString identyfikator = q->field(QStringLiteral("IDENTYFIKATOR")).asString().trimmed();
    // The values are copied out and the query is closed before the network call.
    q->close();
    TUrzadzenie u;
    IdentyfikujUrzadzenie(ip, u);
    // An empty address is reported as a connection error, and a uuid that differs from
    // IDENTYFIKATOR is reported as a mismatch.
    if (u.adres.isEmpty())
        pytaj(QStringLiteral("Błąd połączenia!"), 25, false);
    else if (u.uuid != identyfikator)
        pytaj(QStringLiteral("Identyfikator niezgodny. Wymagana aktualizacja danych."), 25, false);
    else
        pytaj(QStringLiteral("Konfiguracja poprawna."), 25, false);
}

// Cancelling gives result 2 and saves nothing.
void Tust::Image3Click()
{
    done(2);
}
