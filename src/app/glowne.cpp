/*
 * The kiosk's main form. The constructor builds a frameless 1024×768 window with a top button bar,
 * a stretching picture area and a bottom bar holding the clock, version and logo, and it wires the
 * card hook to the dispatch and the logo route. FormCreate must be called after construction: it
 * keeps the settings store and runs the preparation steps through krok, so a step that throws is
 * logged and the later steps still run. The folder and registry migrations run before settings,
 * reader, station ID and printer are read. At a gate station, wejscia holds the logged-in
 * operator; the clock tick logs them out after six hours and a click on the clock does so at once.
 */
#include "app/glowne.h"

#include "data/bazy_operacje.h"
#include "app/dyspozycja.h"
#include "canteen/ustawienia_stolowki.h"
#include "common/formatdaty.h"
#include "screens/klawiatura.h"
#include "data/zegary.h"
#include "widgets/clicklabel.h"
#include "data/polaczenie.h"
#include "screens/pytaj.h"
#include "common/wspolne.h"
#include "platform/folders.h"
#include "platform/power.h"
#include "platform/settingsstore.h"
#include "pictures/pokaz_obrazow.h"
#include "widgets/screenkit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <exception>

// Points at the first form constructed; only that form's destructor clears it.
TValmorentaKiosk_lumera* ValmorentaKiosk_lumera = nullptr;

namespace {

// Settings section holding the station's values under klucz_lumera.
const QString kSekcja = QStringLiteral("lumera.kiosk");

// A preparation step that throws must not keep the station from reading its settings.
template <typename F>
void krok(const char* nazwa, F&& f)
{
    // std exceptions are logged with the step's name and message; anything else is logged with the
    // name only.
    try {
        f();
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Błąd przygotowania stacji (%1): %2")
                       .arg(QLatin1String(nazwa), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        zapisz_log(QStringLiteral("Błąd przygotowania stacji (%1)").arg(QLatin1String(nazwa)));
    }
}

// "name=value" lines as the configuration writer leaves them; the first name wins.
QString wartosc_linii(const QStringList& linie, const QString& nazwa)
{
    // The name match ignores case. For example, "Folder=a=b" gives "a=b" for "folder". A line
    // starting with '=' (p = 0) is skipped. A missing name gives an empty string.
    for (const QString& l : linie) {
        const int p = l.indexOf(QLatin1Char('='));
        if (p > 0 && l.left(p).compare(nazwa, Qt::CaseInsensitive) == 0)
            return l.mid(p + 1);
    }
    return {};
}

} // namespace

QString migruj_folder_konfiguracji(const QString& dane_aplikacji)
{
    const QString nowy = dane_aplikacji + QStringLiteral("/lumera_pl/lumera.kiosk");
    const QString stary = dane_aplikacji + QStringLiteral("/lumera_pl/ValmorentaKiosk");
    QStringList bledy;
    // The old folder is renamed only when the new one does not exist yet; if both exist, the old
    // one is left in place.
    if (!QFileInfo::exists(nowy) && QFileInfo(stary).isDir()) {
        if (!QDir().rename(stary, nowy))
            bledy << QStringLiteral("nie można przenieść folderu %1 do %2").arg(stary, nowy);
    }
    const QString konfig = nowy + QStringLiteral("/Konfig");
    const QString reklama = nowy + QStringLiteral("/reklama");
    if (QFileInfo(konfig).isDir()) {
        // Konfig becomes reklama unless reklama already exists; that case is reported as an error
        // and Konfig is kept.
        if (QFileInfo::exists(reklama) || !QDir().rename(konfig, reklama))
            bledy << QStringLiteral("nie można przenieść folderu %1 do %2").arg(konfig, reklama);
    }
    // Errors are joined with "; ", and the result is empty on success.
    return bledy.join(QStringLiteral("; "));
}

QString migruj_rejestr(platform::SettingsStore& m)
{
    const QString nowy = klucz_lumera + QStringLiteral("lumera.kiosk");
    const QString stary = klucz_lumera + QStringLiteral("Valmorenta");
    const QString staryKiosk = stary + QStringLiteral("\\ValmorentaKiosk");
    // Nothing happens when the new key exists or there is no old kiosk key, so the migration runs
    // at most once.
    if (m.keyExists(nowy) || !m.keyExists(staryKiosk))
        return {};

    if (!m.copyKey(staryKiosk, nowy))
        return QStringLiteral("nie można skopiować klucza %1: %2").arg(staryKiosk, m.lastError());
    const QString staryProgram = stary + QStringLiteral("\\Program");
    if (m.keyExists(staryProgram) && !m.copyKey(staryProgram, nowy + QStringLiteral("\\Program")))
        return QStringLiteral("nie można skopiować klucza %1: %2").arg(staryProgram, m.lastError());
    // Each "DrukarkaX" subkey has only its NazwaDrukarki value copied, to nowy\Drukarka\X. mid(8)
    // strips the eight-letter prefix, so "DrukarkaPotw" becomes "Potw".
    for (const QString& podklucz : m.subkeys(stary)) {
        if (!podklucz.startsWith(QLatin1String("Drukarka"), Qt::CaseSensitive))
            continue;
        const QString nazwa = m.readString(stary + QLatin1Char('\\') + podklucz, QStringLiteral("NazwaDrukarki"));
        const QString cel = nowy + QStringLiteral("\\Drukarka\\") + podklucz.mid(8);
        if (!m.writeString(cel, QStringLiteral("NazwaDrukarki"), nazwa))
            return QStringLiteral("nie można zapisać drukarki %1: %2").arg(cel, m.lastError());
    }
    // The old key goes only after everything was copied, so a failure can be retried.
    if (!m.deleteKey(stary))
        return QStringLiteral("nie można usunąć klucza %1: %2").arg(stary, m.lastError());
    return {};
}

TValmorentaKiosk_lumera::TValmorentaKiosk_lumera(QWidget* parent) : TEkranKarty(parent)
{
    setObjectName(QStringLiteral("ValmorentaKiosk_lumera"));
    setWindowTitle(QStringLiteral("ValmorentaKiosk"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1024, 768);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont czcionka(QStringLiteral("Tahoma"));
    setFont(czcionka);

    // The card address is the first source of the station ID in ustaw_id_stacji.
    adres_karty = [] { return adres_mac(); };
    obsluga_karty = [this](const QString& kod) { obsluz_karte(*this, kod); };
    klawiatura_kodu = [] { return klawiatura_ekranowa(true); };
    // Image1DblClick opens this route only while it is registered.
    ekrany.zarejestruj(Trasa::logo, [this](const ZadanieEkranu&) {
        trasa_logo_ustawien(*this);
        return WynikEkranu{};
    });
    // pokaz_obrazow is null until przygotuj_folder_konfiguracji creates it, hence the check.
    wczytaj_konfig_obrazow = [this](const QString& folder, const QString& nazwa) {
        if (pokaz_obrazow)
            pokaz_obrazow->wczytaj(folder, nazwa);
    };

    // The kit's top bar with a hide button beside the close button; the three buttons are
    // 100-pixel panels in their own colours, the close and hide ones hidden until the
    // settings ask for them.
    const widgets::TopBar pasek = widgets::topBar(this, Tresc, 39);
    PanelGora = pasek.panel;
    PanelGora->setObjectName(QStringLiteral("PanelGora"));
    PanelGora->setFixedHeight(39);
    pasek.layout->setSpacing(0);
    Zamknij = pasek.close;
    Zamknij->setText(QStringLiteral("Zamknij"));
    Zamknij->setObjectName(QStringLiteral("Zamknij"));
    Zamknij->setColors(kolor_z_bgr(0x21299C));
    Ukryj = widgets::touchButton(QStringLiteral("Ukryj"), PanelGora, QStringLiteral("Ukryj"), 39);
    Ukryj->setColors(kolor_z_bgr(0x1277D5));
    pasek.layout->insertWidget(1, Ukryj);
    Klaw = pasek.keyboard;
    Klaw->setText(QStringLiteral("Klawiatura"));
    Klaw->setObjectName(QStringLiteral("Klaw"));
    Klaw->setColors(kolor_z_bgr(0xDAAE04));
    for (widgets::ClickLabel* b : {Zamknij, Ukryj, Klaw})
        b->setFixedWidth(100);
    // wczytaj_ustawienia and ZmienUstawienia show these buttons again according to the settings.
    Zamknij->hide();
    Ukryj->hide();
    connect(Zamknij, &widgets::ClickLabel::clicked, this, &TValmorentaKiosk_lumera::Image3Click);
    connect(Ukryj, &widgets::ClickLabel::clicked, this, &TValmorentaKiosk_lumera::Image2Click);
    connect(Klaw, &widgets::ClickLabel::clicked, this, &TValmorentaKiosk_lumera::Image4Click);

    Obrazek = new QLabel(this);
    Obrazek->setObjectName(QStringLiteral("Obrazek"));
    Obrazek->setAlignment(Qt::AlignCenter);
    // The Ignored size policy keeps a large picture from growing the window.
    Obrazek->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    PanelDol = new QWidget(this);
    PanelDol->setObjectName(QStringLiteral("PanelDol"));
    PanelDol->setFixedHeight(39);
    PanelDol->setAutoFillBackground(true);
    QPalette dolPal = PanelDol->palette();
    dolPal.setColor(QPalette::Window, kolor_z_bgr(0xDAAE04));
    PanelDol->setPalette(dolPal);
    // Czas is not created here; it is moved into the bottom bar.
    Czas->setParent(PanelDol);
    Czas->setColors(kolor_z_bgr(0xDAAE04), Qt::white);
    QFont fc = Czas->font();
    fc.setPixelSize(29);
    Czas->setFont(fc);
    // The clock line gets the bar's width left of the version label, never more: a long
    // line (a gate with its operator) is drawn smaller instead of under the label.
    Czas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(Czas, &widgets::ClickLabel::clicked, this, &TValmorentaKiosk_lumera::CzasClick);
    wersja = new widgets::ClickLabel(wersja_programu, PanelDol);
    wersja->setObjectName(QStringLiteral("wersja"));
    wersja->setColors(kolor_z_bgr(0xDAAE04), Qt::white);
    wersja->setCursor(Qt::ArrowCursor);
    QFont fw = wersja->font();
    fw.setPixelSize(19);
    wersja->setFont(fw);
    connect(wersja, &widgets::ClickLabel::doubleClicked, this, &TValmorentaKiosk_lumera::wersjaDblClick);
    Image1 = new widgets::ClickLabel(QString(), PanelDol);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(158, 39);
    // The logo: the maker's name on the bar (a picture may replace it).
    Image1->setText(QStringLiteral("LUMERA"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setColors(kolor_z_bgr(0x800000), Qt::white);
    {
        QFont fl = Image1->font();
        fl.setPixelSize(24);
        fl.setBold(true);
        Image1->setFont(fl);
    }
    Image1->setCursor(Qt::ArrowCursor);
    connect(Image1, &widgets::ClickLabel::doubleClicked, this, &TValmorentaKiosk_lumera::Image1DblClick);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->setContentsMargins(0, 0, 0, 0);
    dol->setSpacing(0);
    // Czas takes all remaining width with stretch 1, while the version label and the 158-pixel
    // logo keep their sizes.
    dol->addWidget(Czas, 1);
    dol->addWidget(wersja);
    dol->addSpacing(6);
    dol->addWidget(Image1);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(PanelGora);
    uklad->addWidget(Obrazek, 1);
    uklad->addWidget(PanelDol);

    Aktualizacja = new QTimer(this);
    Aktualizacja->setObjectName(QStringLiteral("Aktualizacja"));
    // AktualizacjaTimer checks for updates once a minute.
    Aktualizacja->setInterval(60000);
    connect(Aktualizacja, &QTimer::timeout, this, &TValmorentaKiosk_lumera::AktualizacjaTimer);
    Aktualizacja->start();

    Komunikat_tTimer();

    // Only the first form constructed registers itself in the global.
    if (!ValmorentaKiosk_lumera)
        ValmorentaKiosk_lumera = this;
}

TValmorentaKiosk_lumera::~TValmorentaKiosk_lumera()
{
    if (ValmorentaKiosk_lumera == this)
        ValmorentaKiosk_lumera = nullptr;
}

void TValmorentaKiosk_lumera::FormCreate()
{
    FormCreate(platform::SettingsStore::user());
}

void TValmorentaKiosk_lumera::FormCreate(platform::SettingsStore& magazyn)
{
    // The store is kept for wylacz_komputer. A failed reload is logged and the defaults are read.
    m_magazyn = &magazyn;
    if (!magazyn.reload())
        zapisz_log(QStringLiteral("Błąd odczytu ustawień stacji %1: %2; użyto wartości domyślnych")
                       .arg(magazyn.filePath(), magazyn.lastError()));
    krok("nie_usypiaj", [] { nie_usypiaj(); });
    krok("sc", [this] {
        sc = QFileInfo(platform::programPath()).absolutePath();
        if (!sc.endsWith(QLatin1Char('/')))
            sc += QLatin1Char('/');
    });
    // The folder migration runs before the konfig step, so a migrated reklama folder is the one
    // that gets read.
    krok("folder", [] {
        const QString blad = migruj_folder_konfiguracji(platform::appDataFolder());
        if (!blad.isEmpty())
            zapisz_log(QStringLiteral("Błąd przenoszenia folderu konfiguracji: ") + blad);
    });
    krok("konfig", [this] { przygotuj_folder_konfiguracji(); });
    // The registry migration runs before the settings steps, so the values it copied are the ones
    // read.
    krok("rejestr", [&magazyn] {
        const QString blad = migruj_rejestr(magazyn);
        if (!blad.isEmpty())
            zapisz_log(QStringLiteral("Błąd przenoszenia ustawień: ") + blad);
    });
    krok("ustawienia", [&] { wczytaj_ustawienia(magazyn); });
    krok("czytnik", [&] { wczytaj_czytnik(magazyn); });
    krok("id_stacji", [&] { ustaw_id_stacji(magazyn); });
    krok("drukarka", [&] { wczytaj_drukarke(magazyn); });

    Ukryj->setVisible(ustawienia.mpz);
    Klaw->setVisible(ustawienia.klw);
    // Edit1 is moved above the visible area, to y = -2 × its height.
    Edit1->move(Edit1->x(), -2 * Edit1->height());
    // No gate operator is logged in at start.
    wejscia.id_pracownika = -1;
    wejscia.nazwisko_pracownika.clear();
    wejscia.logowanie_pracownika = QDateTime();
}

void TValmorentaKiosk_lumera::przygotuj_folder_konfiguracji()
{
    scKonfig = platform::appDataFolder() + QStringLiteral("/lumera_pl/lumera.kiosk/reklama");
    // Each call deletes the previous picture show and builds a new one on Obrazek.
    delete pokaz_obrazow;
    pokaz_obrazow = new PokazObrazow(Obrazek, scKonfig, this);
    m_folderKonfig.clear();
    m_nazwaKonfig.clear();
    // A missing folder is created, and nothing is read from it.
    if (!QFileInfo(scKonfig).isDir()) {
        if (!QDir().mkpath(scKonfig))
            zapisz_log(QStringLiteral("Nie można utworzyć folderu konfiguracji: ") + scKonfig);
        return;
    }
    QFile plik(scKonfig + QStringLiteral("/konfig.cfg"));
    if (!plik.exists())
        return;
    if (!plik.open(QIODevice::ReadOnly)) {
        zapisz_log(QStringLiteral("Nie można odczytać pliku: ") + plik.fileName());
        return;
    }
    QString tekst = QString::fromUtf8(plik.readAll());
    // A leading byte-order mark is removed so the first line's name can match.
    if (tekst.startsWith(QChar(0xFEFF)))
        tekst.remove(0, 1);
    // Splits on CRLF, LF or a lone CR.
    const QStringList linie = tekst.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    m_folderKonfig = wartosc_linii(linie, QStringLiteral("folder"));
    m_nazwaKonfig = wartosc_linii(linie, QStringLiteral("nazwaKonfig"));
    // Pictures are loaded only when both values are present and the hook is set.
    if (!m_folderKonfig.isEmpty() && !m_nazwaKonfig.isEmpty() && wczytaj_konfig_obrazow)
        wczytaj_konfig_obrazow(m_folderKonfig, m_nazwaKonfig);
}

void TValmorentaKiosk_lumera::wczytaj_ustawienia(platform::SettingsStore& magazyn)
{
    const platform::RegIniFile r(magazyn, klucz_lumera);
    UstawieniaStacji& u = ustawienia;
    u.pracownik_timeout = r.readInteger(kSekcja, QStringLiteral("PracownikTimeOut"), 30);
    u.kuracjusz_timeout = r.readInteger(kSekcja, QStringLiteral("KuracjuszTimeOut"), 60);
    u.klw = r.readBool(kSekcja, QStringLiteral("KlawiaturaEkranowa"), false);
    u.tryb = tryb_z_litery(znak_lub(r.readString(kSekcja, QStringLiteral("TrybPracy"), QStringLiteral("Z")), 1, QLatin1Char('N')));
    u.brama = znak_lub(r.readString(kSekcja, QStringLiteral("Brama"), QStringLiteral("1")), 1, QLatin1Char('N'));
    u.rcp_zegar = r.readInteger(kSekcja, QStringLiteral("ZegarRCP"), -1);
    u.rcp_minut = r.readInteger(kSekcja, QStringLiteral("MinutDoUsunieciaRCP"), 2);
    u.mpz = r.readBool(kSekcja, QStringLiteral("MinimalizujPoZablokowaniu"), false);
    // wylacz can be true only when mpz is false, so minimising after lock wins over power-off.
    u.wylacz = !u.mpz && r.readBool(kSekcja, QStringLiteral("WylaczKomputer"), false);
    Zamknij->setVisible(u.mpz || u.wylacz);
    // A missing value keeps the field's current value.
    u.czas_przed = r.readInteger(kSekcja, QStringLiteral("CzasWykonianiaPrzed"), u.czas_przed);
    u.czas_po = r.readInteger(kSekcja, QStringLiteral("CzasWykonianiaPo"), u.czas_po);
    u.sprawdzaj_czas = r.readBool(kSekcja, QStringLiteral("SprawdzanieCzasuWykoniania"), false);
    // The stored flag blocks the status buttons, so it is inverted here.
    u.przyciski_statusu = !r.readBool(kSekcja, QStringLiteral("BlokowaniePrzyciskowStatusu"), false);
    u.stolowka = wczytaj_ustawienia_stolowki(magazyn);
}

void TValmorentaKiosk_lumera::ZmienUstawienia(const UstawieniaStacji& nowe)
{
    const UstawieniaStacji stare = ustawienia;
    // The whole struct is replaced, then the three start-up fields are restored from the old
    // values.
    ustawienia = nowe;
    // Bound at start-up: they change with the next start.
    ustawienia.brama = stare.brama;
    ustawienia.rcp_zegar = stare.rcp_zegar;
    ustawienia.rcp_minut = stare.rcp_minut;
    Zamknij->setVisible(nowe.mpz || nowe.wylacz);
    Ukryj->setVisible(nowe.mpz);
    Klaw->setVisible(nowe.klw);
}

void TValmorentaKiosk_lumera::wczytaj_czytnik(platform::SettingsStore& magazyn)
{
    const platform::RegIniFile r(magazyn, klucz_stacji);
    UstawieniaStacji& u = ustawienia;
    u.port_czytnika = r.readString(QStringLiteral("Program"), QStringLiteral("PortSzeregowyCzytnikaRFID"), {}).trimmed();
    if (u.port_czytnika.isEmpty())
        return;
    // The speed defaults to 9600. The reader is opened only when a port is set and the hook
    // exists.
    u.predkosc_czytnika = r.readInteger(QStringLiteral("Program"), QStringLiteral("PredkoscPortuCzytnikaRFID"), 9600);
    if (otworz_czytnik)
        otworz_czytnik(u.port_czytnika, u.predkosc_czytnika);
}

void TValmorentaKiosk_lumera::ustaw_id_stacji(platform::SettingsStore& magazyn)
{
    // An existing local ID is kept. Otherwise the card address is used, and if that is empty, the
    // stored ID_STACJI.
    if (!id_stacji_lokalnej().isEmpty())
        return;
    QString id = adres_karty ? adres_karty().trimmed() : QString();
    if (id.isEmpty())
        id = magazyn.readString(klucz_lumera + QStringLiteral("Program"), QStringLiteral("ID_STACJI")).trimmed();
    ustaw_id_stacji_lokalnej(id);
}

void TValmorentaKiosk_lumera::wczytaj_drukarke(platform::SettingsStore& magazyn)
{
    ustawienia.drukarka_potwierdzen = magazyn.readString(
        klucz_stacji + QStringLiteral("\\Drukarka\\ValmorentaKIOSKPotwierdzenia"), QStringLiteral("NazwaDrukarki"));
}

void TValmorentaKiosk_lumera::PolaczZBaza()
{
    if (DM1)
        polacz_z_baza(DM1->IBBaza);
}

bool TValmorentaKiosk_lumera::wylacz_komputer() const
{
    // Uses the store from FormCreate, or the user store if FormCreate has not run. The flag is
    // read from klucz_stacji at call time, not taken from ustawienia.wylacz.
    platform::SettingsStore& m = m_magazyn ? *m_magazyn : platform::SettingsStore::user();
    return m.readBool(klucz_stacji, QStringLiteral("WylaczKomputer"), false);
}

void TValmorentaKiosk_lumera::wyloguj_operatora()
{
    wejscia.id_pracownika = -1;
    wejscia.nazwisko_pracownika.clear();
    wejscia.logowanie_pracownika = QDateTime();
}

void TValmorentaKiosk_lumera::ZegarekTimer()
{
    // Stations other than gates use the base class's clock line.
    if (ustawienia.tryb != TrybStacji::brama) {
        TEkranKarty::ZegarekTimer();
        return;
    }
    const QDateTime teraz = czas_serwera();
    // The log-out comes first so the tick that ends the shift no longer names the operator.
    if (!wejscia.logowanie_pracownika.isValid() || teraz > wejscia.logowanie_pracownika.addSecs(360 * 60))
        wyloguj_operatora();
    QString operator_bramy;
    if (wejscia.id_pracownika >= 0)
        operator_bramy = QStringLiteral("  |  Zalogowany: ") + wejscia.nazwisko_pracownika;
    const QString linia = QStringLiteral("Brama ") + ustawienia.brama + operator_bramy + QStringLiteral("    ")
                          + formatuj_date(QStringLiteral("dddd | d MMMM yyyy | hh:nn:ss"), teraz);
    QFont f = Czas->font();
    f.setPixelSize(29);
    // The font starts at 29 px and shrinks 1 px at a time until the line fits in the width minus
    // 12. It never goes below 14 px.
    while (f.pixelSize() > 14 && QFontMetrics(f).horizontalAdvance(linia) > Czas->width() - 12)
        f.setPixelSize(f.pixelSize() - 1);
    Czas->setFont(f);
    Czas->setText(linia);
}

void TValmorentaKiosk_lumera::CzasClick()
{
    if (ustawienia.tryb == TrybStacji::brama)
        wyloguj_operatora();
}

void TValmorentaKiosk_lumera::AktualizacjaTimer()
{
    // update_restart, once set, stops closeEvent from powering off the computer.
    if (sprawdz_aktualizacje && sprawdz_aktualizacje(wersja_programu) && uruchom_aktualizacje)
        update_restart = uruchom_aktualizacje();
}

void TValmorentaKiosk_lumera::kartaWczytana(const QString& kod)
{
    if (obsluga_karty)
        obsluga_karty(kod);
    // The edit is cleared after the hook, whatever the hook did.
    Edit1->clear();
}

void TValmorentaKiosk_lumera::Image1DblClick()
{
    if (!ekrany.zarejestrowana(Trasa::logo))
        return;
    {
        ZajetyEkran zajety(*this);
        PolaczZBaza();
        try {
            ekrany.otworz(Trasa::logo);
        } catch (const std::exception& e) {
            NieoczekiwanyBlad(QString::fromLocal8Bit(e.what()));
        }
        // The database is closed inside the busy scope, even after an error.
        if (DM1)
            DM1->IBBaza->close();
    }
    // The active edit is re-armed after the busy scope has ended.
    ustaw_aktywny_edit();
}

void TValmorentaKiosk_lumera::Image4Click()
{
    if (!klawiatura_kodu)
        return;
    QString tekst;
    {
        EkranPodrzedny podrzedny; // the reader must not type behind the keyboard
        tekst = klawiatura_kodu();
    }
    // An empty keyboard result, such as a cancel, does nothing.
    if (tekst.isEmpty())
        return;
    Edit1->setText(tekst);
    przyjmij_kod();
}

void TValmorentaKiosk_lumera::wersjaDblClick()
{
    ekrany.otworz(Trasa::serwis_zdalny);
}

void TValmorentaKiosk_lumera::Image2Click()
{
    showMinimized();
}

void TValmorentaKiosk_lumera::Image3Click()
{
    // Without the power-off setting, the form just closes. With it, the computer powers off only
    // after a yes to the question.
    if (!wylacz_komputer()) {
        close();
        return;
    }
    if (pytaj(QStringLiteral("Czy chcesz zakończyć pracę z programem oraz zamknąć system?"), 25))
        platform::powerOff();
}

void TValmorentaKiosk_lumera::closeEvent(QCloseEvent* e)
{
    // Any close powers off the computer when the setting is on, unless an update restart has been
    // started.
    if (!update_restart && wylacz_komputer())
        platform::powerOff();
    e->accept();
}
