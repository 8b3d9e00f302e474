/*
 * Composes and sends a call-up notice for a patient to an external display device.
 * przywolaj_kuracjusza sets the device id, the individual code and the treatment record id.
 * FormShow then reads the treatment's description, group id and PESEL, loads the saved "text
 * before" for that group, checks the device and loads the group's codes. The user picks the delay,
 * the display time, the individual or group page and which group codes to include. Wyślij turns
 * this into a JSON command for FDev.adres, and Przerwij sends a stop command. Both sends require
 * konf_poprawna from the device check.
 */
#include "treatment/wyslij_przywolanie.h"

#include "data/bazy_operacje.h"
#include "data/sql_teksty.h"
#include "screens/ekran_karty.h"
#include "screens/pytaj.h"
#include "screens/ustawienia_stacji.h"
#include "common/wspolne.h"
#include "fb/statement.h"
#include "platform/settingsstore.h"
#include "remote/json_zapis.h"
#include "widgets/clicklabel.h"
#include "widgets/picturecheckbox.h"
#include "widgets/screenkit.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace sql_przywolania {

// Returns the description, ID_NAG and PESEL of treatment record :ID. The PESEL comes from the
// table chosen by the linked reservation's RODZAJ ('O', 'N' or 'R'), or from KURACJUSZE by
// ID_KURACJUSZA when there is no such reservation.
const QString Zabieg = QStringLiteral(
    "select coalesce(P.SP_OPIS_GABINETU, '') as OPIS, P.ID_NAG as ID_ZAB,\n"
    "coalesce((select case R.RODZAJ\n"
    "  when 'O' then (select O.PESEL from KOLEJKI O where O.ID = R.ID_REZ rows 1)\n"
    "  when 'N' then (select N.PESEL from NOWI_PODPOWIEDZI N where N.ID = R.ID_REZ rows 1)\n"
    "  when 'R' then (select K.PESEL from REZERWACJE_KTO K where K.ID = R.ID_REZ rows 1) end as PESEL\n"
    "  from KURACJUSZE_ZAB_REZ R where R.ID_KUR_ZAB = Z.ID),\n"
    "  (select K.PESEL from KURACJUSZE K where K.ID = Z.ID_KURACJUSZA rows 1)) as PESEL\n"
    "from KURACJUSZE_ZAB Z\n"
    "join ZABIEGI_PK P on P.ID = Z.ID_ZAB_PK\n"
    "where Z.ID = :ID");

// Returns the codes of every record sharing DZIEN, GODZINA and ID_PODZABIEGU with record :ID. A
// code's TYP_POWIAZANY must be 'K' for a positive ID_KURACJUSZA, the reservation's RODZAJ for -3
// (else 'K'), and 'K' otherwise. The query returns at most 15 rows, the number of code labels.
const QString KodyGrupy = QStringLiteral(
    "select K.KOD from KURACJUSZE_ZAB Z\n"
    "join (select Z1.DZIEN, Z1.GODZINA, Z1.ID_ZAB_PK, Z1.ID_PODZABIEGU from KURACJUSZE_ZAB Z1 where Z1.ID = :ID) Z1\n"
    "  on Z1.DZIEN = Z.DZIEN and Z1.GODZINA = Z.GODZINA and Z1.ID_PODZABIEGU = Z.ID_PODZABIEGU\n"
    "join PRZYWOLANIA_KODY K on K.ID_POWIAZANE = Z.ID_KURACJUSZA and\n"
    "  K.TYP_POWIAZANY = iif(Z.ID_KURACJUSZA > 0, 'K', iif(Z.ID_KURACJUSZA = -3,\n"
    "    coalesce((select R.RODZAJ from KURACJUSZE_ZAB_REZ R where R.ID_KUR_ZAB = Z.ID and R.RODZAJ in ('R', 'O', 'N')), 'K'), 'K'))\n"
    "rows 15");

// Returns the external device's IP and identifier; SprawdzUrzadzenie compares the identifier with
// what the device reports.
const QString Urzadzenie = QStringLiteral("select UZ.IP, UZ.IDENTYFIKATOR from DEF_URZ_ZEWN UZ where UZ.ID = :ID");

} // namespace sql_przywolania

void sql_teksty::zarejestruj_przywolania()
{
    // Makes the three texts available by these names under the "przywolania" group.
    zarejestruj(QStringLiteral("przywolania"), {
        {"Zabieg", sql_przywolania::Zabieg},
        {"KodyGrupy", sql_przywolania::KodyGrupy},
        {"Urzadzenie", sql_przywolania::Urzadzenie},
    });
}

namespace {

// Defaults for the saved "text before", used when nothing is stored for the treatment group.
const QString kDomyslnyInd = QStringLiteral("Zapraszamy osobę o identyfikatorze ");
const QString kDomyslnyGr = QStringLiteral("Zapraszamy osoby o identyfikatorach");
const QString kBlednaKonfiguracja = QStringLiteral("Błędna konfiguracja wysyłki powiadomień!");
// kRozmiar is the size passed to every pytaj message here; kCzekanie is the wait passed to
// WyslijPolecenie.
constexpr int kRozmiar = 25;
constexpr int kCzekanie = 2000;

const QColor kBordowy = kolor_z_bgr(0x000080);
const QColor kZielony = kolor_z_bgr(0x008000);
const QColor kCzerwony = kolor_z_bgr(0x0000FF);
const QColor kGranat = kolor_z_bgr(0x800000);
const QColor kOpoznienieTlo = kolor_z_bgr(0x9DFFFF);
const QColor kCzasTlo = kolor_z_bgr(0xFEA398);

void komunikat(const QString& tekst)
{
    pytaj(tekst, kRozmiar, false);
}

// A clickable bold 20-pixel label used for buttons, choices and keys; wys is its minimum height.
widgets::ClickLabel* panel(const QString& tekst, QWidget* rodzic, const char* nazwa, int wys = 44)
{
    auto* l = new widgets::ClickLabel(tekst, rodzic);
    l->setObjectName(QLatin1String(nazwa));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(wys);
    QFont f = l->font();
    f.setPixelSize(20);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The status pictures: a green disc with "OK", a red one with a cross.
QPixmap obraz(const QString& nazwa)
{
    QPixmap p(106, 106);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const bool ok = nazwa == QLatin1String("OK");
    g.setBrush(ok ? QColor(0x2e, 0xa0, 0x43) : QColor(0xd0, 0x21, 0x21));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QRectF(3, 3, 100, 100));
    g.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
    if (ok) {
        QFont f = g.font();
        f.setPixelSize(40);
        f.setBold(true);
        g.setFont(f);
        g.drawText(QRectF(0, 0, 106, 106), Qt::AlignCenter, QStringLiteral("OK"));
    } else {
        g.drawLine(QPointF(33, 33), QPointF(73, 73));
        g.drawLine(QPointF(73, 33), QPointF(33, 73));
    }
    return p;
}

// Keeps an edit's text in upper case, as typed and as set.
void wielkie_litery(QLineEdit* e)
{
    // setText moves the cursor to the end, so its position is restored; the textChanged fired by
    // setText finds the text already upper case and stops there.
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
        const QString w = t.toUpper();
        if (w != t) {
            const int kursor = e->cursorPosition();
            e->setText(w);
            e->setCursorPosition(kursor);
        }
    });
}

// A check box of the window: its picture and a 20-pixel caption, either of them toggles it.
widgets::PictureCheckBox* pole_wyboru(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    auto* c = new widgets::PictureCheckBox(tekst, rodzic, 32);
    c->setObjectName(QLatin1String(nazwa));
    QFont f = c->font();
    f.setPixelSize(20);
    c->setFont(f);
    return c;
}

// "<pan>" and the others, first occurrence only, in any letter case.
QString zastap_pierwszy(const QString& tekst, const QString& co, const QString& czym)
{
    // The search ignores letter case, so "<PAN>" or "<Pan>" in saved text is replaced too; text
    // without the tag comes back unchanged.
    const qsizetype i = tekst.indexOf(co, 0, Qt::CaseInsensitive);
    if (i < 0)
        return tekst;
    QString w = tekst;
    return w.replace(i, co.size(), czym);
}

} // namespace

// Appends '&' after every letter A–Z of either case; digits and letters outside A–Z stay bare.
// Example: "Ab3Ś" becomes "A&b&3Ś".
QString Literuj(const QString& kod)
{
    QString w;
    for (const QChar c : kod) {
        w += c;
        const QChar d = c.toUpper();
        if (d >= QLatin1Char('A') && d <= QLatin1Char('Z'))
            w += QLatin1Char('&');
    }
    return w;
}

Twys_przyw::Twys_przyw(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("wys_przyw"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(768, 726);
    widgets::setBackground(this, kolor_z_bgr(0xF7F6F5));
    QFont tahoma(QStringLiteral("Tahoma"));
    setFont(tahoma);

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(6, 6, 6, 6);
    glowny->setSpacing(4);

    // Status and the two check boxes.
    auto* gora = new QWidget(this);
    widgets::setBackground(gora, kolor_z_bgr(0xD8D8D8));
    auto* ugora = new QHBoxLayout(gora);
    status = new QLabel(gora);
    status->setObjectName(QStringLiteral("status"));
    status->setFixedSize(106, 106);
    status->setAlignment(Qt::AlignCenter);
    // The status picture is a plain label; the event filter turns a mouse release on it into a
    // device check.
    status->installEventFilter(this);
    ugora->addWidget(status);
    auto* pola = new QVBoxLayout;
    dzwiek = pole_wyboru(QStringLiteral("odtwarzaj dźwięk"), gora, "dzwiek");
    kom = pole_wyboru(QStringLiteral("czytaj komunikat"), gora, "kom");
    pola->addWidget(dzwiek);
    pola->addWidget(kom);
    ugora->addLayout(pola, 1);
    glowny->addWidget(gora);

    // Header and the text after the codes.
    auto* teksty = new QGridLayout;
    auto* lnag = new QLabel(QStringLiteral("Tekst przed:"), this);
    naglowek = new QLineEdit(this);
    naglowek->setObjectName(QStringLiteral("naglowek"));
    naglowek->setMaxLength(50);
    wielkie_litery(naglowek);
    zapisz_naglowek = panel(QStringLiteral("Zapisz"), this, "zapisz_naglowek", 32);
    zapisz_naglowek->setColors(kolor_z_bgr(0x808080));
    auto* lopis = new QLabel(QStringLiteral("Tekst po:"), this);
    dod_opis = new QLineEdit(this);
    dod_opis->setObjectName(QStringLiteral("dod_opis"));
    dod_opis->setMaxLength(50);
    wielkie_litery(dod_opis);
    // Both edits are filtered so that focusing either one makes it the touch keyboard's target.
    for (QLineEdit* e : {naglowek, dod_opis}) {
        QFont f = e->font();
        f.setPixelSize(20);
        e->setFont(f);
        e->installEventFilter(this);
    }
    teksty->addWidget(lnag, 0, 0);
    teksty->addWidget(naglowek, 0, 1);
    teksty->addWidget(zapisz_naglowek, 0, 2);
    teksty->addWidget(lopis, 1, 0);
    teksty->addWidget(dod_opis, 1, 1, 1, 2);
    glowny->addLayout(teksty);
    // The keyboard types into the heading until the other edit gets focus.
    m_cel = naglowek;

    // Delay and display time.
    auto* wybory = new QGridLayout;
    wybory->addWidget(new QLabel(QStringLiteral("Opóźnienie:"), this), 0, 0);
    opoz0 = panel(QStringLiteral("0s"), this, "opoz0");
    opoz5 = panel(QStringLiteral("5s"), this, "opoz5");
    opoz30 = panel(QStringLiteral("30s"), this, "opoz30");
    opoz1m = panel(QStringLiteral("1m"), this, "opoz1m");
    opoz2m = panel(QStringLiteral("2m"), this, "opoz2m");
    opoz5m = panel(QStringLiteral("5m"), this, "opoz5m");
    int k = 1;
    for (auto* p : {opoz0, opoz5, opoz30, opoz1m, opoz2m, opoz5m}) {
        wybory->addWidget(p, 0, k++);
        // Each click makes that label the selection and recolours the whole row; CzasOpoznienia
        // reads the selection back by pointer.
        connect(p, &widgets::ClickLabel::clicked, this, [this, p] { wybierz_opoznienie(p); });
    }
    wybory->addWidget(new QLabel(QStringLiteral("Czas wyświetlania:"), this), 1, 0);
    wysw5 = panel(QStringLiteral("5s"), this, "wysw5");
    wysw30 = panel(QStringLiteral("30s"), this, "wysw30");
    wysw1m = panel(QStringLiteral("1m"), this, "wysw1m");
    wysw2m = panel(QStringLiteral("2m"), this, "wysw2m");
    wysw5m = panel(QStringLiteral("5m"), this, "wysw5m");
    k = 1;
    for (auto* p : {wysw5, wysw30, wysw1m, wysw2m, wysw5m}) {
        wybory->addWidget(p, 1, k++);
        connect(p, &widgets::ClickLabel::clicked, this, [this, p] { wybierz_czas(p); });
    }
    glowny->addLayout(wybory);

    // The individual and the group page.
    pc1 = new QTabWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    tab_indyw = new QWidget;
    tab_indyw->setObjectName(QStringLiteral("tab_indyw"));
    auto* uind = new QVBoxLayout(tab_indyw);
    kod_ind = new QLabel(tab_indyw);
    kod_ind->setObjectName(QStringLiteral("kod_ind"));
    kod_ind->setAlignment(Qt::AlignCenter);
    QFont fk = kod_ind->font();
    fk.setPixelSize(80);
    fk.setBold(true);
    kod_ind->setFont(fk);
    widgets::setBackground(kod_ind, kZielony);
    QPalette pk = kod_ind->palette();
    pk.setColor(QPalette::WindowText, kBordowy);
    kod_ind->setPalette(pk);
    uind->addWidget(kod_ind);
    tab_grup = new QWidget;
    tab_grup->setObjectName(QStringLiteral("tab_grup"));
    auto* ugrup = new QGridLayout(tab_grup);
    // Creates 15 hidden code labels in a 5-column grid: label i goes to row i / 5, column i % 5.
    // For example, the seventh label (i = 6) goes to row 1, column 1.
    for (int i = 0; i < 15; ++i) {
        auto* p = panel(QString(), tab_grup, "", 40);
        p->setObjectName(QStringLiteral("kod%1").arg(i + 1));
        p->setColors(kZielony, kBordowy);
        p->hide();
        ugrup->addWidget(p, i / 5, i % 5);
        // A click toggles between kZielony and kCzerwony; KodZaznaczony treats kCzerwony as left
        // out, so every shown code starts included.
        connect(p, &widgets::ClickLabel::clicked, this, [p] {
            const bool czerwony = p->palette().color(QPalette::Window) == kCzerwony;
            p->setColors(czerwony ? kZielony : kCzerwony, kBordowy);
        });
        kody << p;
    }
    pc1->addTab(tab_indyw, QStringLiteral("Indywidualnie"));
    pc1->addTab(tab_grup, QStringLiteral("Grupowo"));
    // currentChanged fires after the switch; pc1Changing swaps the heading texts of the two pages.
    connect(pc1, &QTabWidget::currentChanged, this, &Twys_przyw::pc1Changing);
    glowny->addWidget(pc1, 1);

    // Send, stop, close.
    auto* przyciski = new QHBoxLayout;
    zatwierdz = panel(QStringLiteral("Wyślij"), this, "zatwierdz", 50);
    zatwierdz->setColors(kZielony);
    Image1 = panel(QStringLiteral("Przerwij"), this, "Image1", 50);
    Image1->setColors(kolor_z_bgr(0x0080FF));
    Image3 = panel(QStringLiteral("Zamknij"), this, "Image3", 50);
    Image3->setColors(kolor_z_bgr(0x808080));
    przyciski->addWidget(zatwierdz);
    przyciski->addWidget(Image1);
    przyciski->addWidget(Image3);
    glowny->addLayout(przyciski);
    connect(zatwierdz, &widgets::ClickLabel::clicked, this, &Twys_przyw::zatwierdzClick);
    connect(Image1, &widgets::ClickLabel::clicked, this, &Twys_przyw::Image1Click);
    // Zamknij ends the dialog with 2; Escape is swallowed in keyPressEvent.
    connect(Image3, &widgets::ClickLabel::clicked, this, [this] { done(2); });
    connect(zapisz_naglowek, &widgets::ClickLabel::clicked, this, &Twys_przyw::zapisz_naglowekClick);

    // The touch keyboard types into the edit last touched.
    klawiatura = new QWidget(this);
    klawiatura->setObjectName(QStringLiteral("klawiatura"));
    auto* uklaw = new QVBoxLayout(klawiatura);
    uklaw->setSpacing(2);
    uklaw->setContentsMargins(0, 0, 0, 0);
    // '<' and '>' are typed as characters like the rest; only spacja and ⌫ act differently.
    const QStringList rzedy = {QStringLiteral("1234567890-"), QStringLiteral("QWERTYUIOP<"), QStringLiteral("ASDFGHJKL>,"),
                               QStringLiteral("ZXCVBNM.:!?"), QStringLiteral("ĄĆĘŁŃÓŚŹŻ")};
    for (const QString& rzad : rzedy) {
        auto* r = new QHBoxLayout;
        r->setSpacing(2);
        for (const QChar c : rzad) {
            auto* kl = panel(QString(c), klawiatura, "", 34);
            kl->setObjectName(QStringLiteral("klawisz_") + c);
            kl->setColors(kolor_z_bgr(0x505050));
            // c is captured by value; m_cel is read at click time, so it follows focus changes.
            connect(kl, &widgets::ClickLabel::clicked, this, [this, c] { m_cel->insert(QString(c)); });
            r->addWidget(kl);
        }
        uklaw->addLayout(r);
    }
    auto* ostatni = new QHBoxLayout;
    auto* spacja = panel(QStringLiteral("spacja"), klawiatura, "klawisz_spacja", 34);
    auto* cofnij = panel(QStringLiteral("⌫"), klawiatura, "klawisz_cofnij", 34);
    spacja->setColors(kolor_z_bgr(0x505050));
    cofnij->setColors(kolor_z_bgr(0x505050));
    connect(spacja, &widgets::ClickLabel::clicked, this, [this] { m_cel->insert(QStringLiteral(" ")); });
    connect(cofnij, &widgets::ClickLabel::clicked, this, [this] { m_cel->backspace(); });
    ostatni->addWidget(spacja, 4);
    ostatni->addWidget(cofnij, 1);
    uklaw->addLayout(ostatni);
    glowny->addWidget(klawiatura);

    // FormCreate.
    kod_przyw.clear();
    id_kur_zab = -1;
    konf_poprawna = false;
}

bool Twys_przyw::eventFilter(QObject* o, QEvent* e)
{
    // The release is consumed, so the label does nothing else with it.
    if (o == status && e->type() == QEvent::MouseButtonRelease) {
        statusClick();
        return true;
    }
    // Not consumed: the edit still handles its own focus.
    if (e->type() == QEvent::FocusIn && (o == naglowek || o == dod_opis))
        m_cel = static_cast<QLineEdit*>(o);
    return QDialog::eventFilter(o, e);
}

void Twys_przyw::keyPressEvent(QKeyEvent* e)
{
    // Escape is accepted and dropped, so it neither closes the dialog nor reaches QDialog.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Twys_przyw::FormShow()
{
    // Must run after urz_zew_id, kod_przyw and id_kur_zab are set. Without a database connection
    // it throws std::runtime_error, which is not caught here.
    kod_ind->setText(kod_przyw);
    dzwiek->setChecked(true);
    kom->setChecked(true);

    NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
    if (!s)
        throw std::runtime_error("Brak połączenia z bazą danych");
    s->setSql(sql_przywolania::Zabieg);
    s->setParam(QStringLiteral("ID"), id_kur_zab);
    s->execute();
    // With no matching record the description is empty, id_zab is 0 and plec_z_pesel gets an empty
    // string.
    if (!s->eof()) {
        dod_opis->setText(s->text(0));
        id_zab = s->isNull(1) ? 0 : s->value(1).toInt();
        plec_os = QString(plec_z_pesel(s->text(2)));
    } else {
        dod_opis->clear();
        id_zab = 0;
        plec_os = QString(plec_z_pesel(QString()));
    }
    s->close();

    platform::SettingsStore& r = platform::SettingsStore::user();
    // Keys are per id_zab: id_zab 12, for example, reads "PowiadomienieInd12" and
    // "PowiadomienieGr12" under klucz_stacji.
    czyt_ind = r.readString(klucz_stacji, QStringLiteral("PowiadomienieInd") + QString::number(id_zab), kDomyslnyInd);
    czyt_grp = r.readString(klucz_stacji, QStringLiteral("PowiadomienieGr") + QString::number(id_zab), kDomyslnyGr);

    // FDev is cleared first, so a failed check leaves no address from earlier; this check shows
    // its picture without a message.
    WyczyscUrzadzenie(FDev);
    SprawdzUrzadzenie(false);
    // The individual page is the first tab, so the heading starts with its text.
    naglowek->setText(czyt_ind);

    // Defaults on every show: delay opoz0 and display time wysw5.
    wybierz_opoznienie(opoz0);
    wybierz_czas(wysw5);

    WczytajKodyGrupy();
}

void Twys_przyw::WczytajKodyGrupy()
{
    for (auto* p : kody)
        p->hide();
    QStringList znalezione;
    NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
    if (!s)
        throw std::runtime_error("Brak połączenia z bazą danych");
    s->setSql(sql_przywolania::KodyGrupy);
    s->setParam(QStringLiteral("ID"), id_kur_zab);
    s->execute();
    // Stops at the number of code labels as well as at the end of the rows.
    for (; !s->eof() && znalezione.size() < kody.size(); s->next())
        znalezione << s->text(0).trimmed();
    s->close();
    // The group page appears only with two or more codes; with zero or one it is hidden and all
    // labels stay hidden.
    const bool grupa = znalezione.size() > 1;
    pc1->setTabVisible(1, grupa);
    if (!grupa)
        return;
    for (int i = 0; i < znalezione.size(); ++i) {
        kody[i]->setText(znalezione[i]);
        // Every shown code starts included again.
        kody[i]->setColors(kZielony, kBordowy);
        kody[i]->show();
    }
}

void Twys_przyw::pokaz_status(const QString& nazwa)
{
    m_obraz = nazwa;
    status->setPixmap(obraz(nazwa));
}

void Twys_przyw::SprawdzUrzadzenie(bool komunikaty)
{
    QString tekst;
    konf_poprawna = false;
    NowySql s = nowy_sql(fb::TransactionKind::ReadOnly);
    if (!s)
        throw std::runtime_error("Brak połączenia z bazą danych");
    s->setSql(sql_przywolania::Urzadzenie);
    s->setParam(QStringLiteral("ID"), urz_zew_id);
    s->execute();
    // With no device row, the message asks the user to choose the device again, and konf_poprawna
    // stays false.
    if (s->eof()) {
        tekst = QStringLiteral("Brak urządzenia w bazie. Wybierz ponownie w ustawieniach.");
    } else {
        const QString ip = s->text(0).trimmed();
        const QString identyfikator = s->text(1).trimmed();
        s->close();
        // IdentyfikujUrzadzenie fills FDev from the IP; an empty adres afterwards counts as a
        // connection error.
        IdentyfikujUrzadzenie(ip, FDev);
        if (FDev.adres.isEmpty()) {
            tekst = QStringLiteral("Błąd połączenia!");
        } else if (FDev.uuid != identyfikator) {
            tekst = QStringLiteral("Identyfikator niezgodny. Wymagana aktualizacja danych.");
        } else {
            konf_poprawna = true;
            tekst = QStringLiteral("Konfiguracja poprawna.");
        }
    }
    // Any failure clears FDev, and konf_poprawna stays false, which both send handlers check.
    if (!konf_poprawna)
        WyczyscUrzadzenie(FDev);
    pokaz_status(konf_poprawna ? QStringLiteral("OK") : QStringLiteral("blad"));
    // Messages appear only for a check the user asked for; FormShow passes false.
    if (komunikaty)
        komunikat(tekst);
}

void Twys_przyw::statusClick()
{
    // Database errors are logged and shown as a connection error instead of leaving the click
    // handler.
    try {
        SprawdzUrzadzenie(true);
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Sprawdzenie urządzenia przywołań: ") + QString::fromUtf8(e.what()));
        pokaz_status(QStringLiteral("blad"));
        komunikat(QStringLiteral("Błąd połączenia!"));
    }
}

void Twys_przyw::wybierz_opoznienie(widgets::ClickLabel* p)
{
    m_opoznienie = p;
    pokoloruj_opoznienia();
}

void Twys_przyw::wybierz_czas(widgets::ClickLabel* p)
{
    m_czas = p;
    pokoloruj_czasy();
}

void Twys_przyw::pokoloruj_opoznienia()
{
    for (auto* p : {opoz0, opoz5, opoz30, opoz1m, opoz2m, opoz5m}) {
        if (p == m_opoznienie)
            p->setColors(kBordowy, Qt::white);
        else
            p->setColors(kOpoznienieTlo, kGranat);
    }
}

void Twys_przyw::pokoloruj_czasy()
{
    for (auto* p : {wysw5, wysw30, wysw1m, wysw2m, wysw5m}) {
        if (p == m_czas)
            p->setColors(kBordowy, Qt::white);
        else
            p->setColors(kCzasTlo, kGranat);
    }
}

QString Twys_przyw::CzasOpoznienia() const
{
    // Returns seconds as text: the "2m" label gives "120", and opoz0 or no selection gives "0".
    if (m_opoznienie == opoz5)
        return QStringLiteral("5");
    if (m_opoznienie == opoz30)
        return QStringLiteral("30");
    if (m_opoznienie == opoz1m)
        return QStringLiteral("60");
    if (m_opoznienie == opoz2m)
        return QStringLiteral("120");
    if (m_opoznienie == opoz5m)
        return QStringLiteral("300");
    return QStringLiteral("0");
}

QString Twys_przyw::PobierzCzasWyswietlania() const
{
    // Uses the same mapping for the display time; "0" comes only when m_czas matches none of the
    // labels.
    if (m_czas == wysw5)
        return QStringLiteral("5");
    if (m_czas == wysw30)
        return QStringLiteral("30");
    if (m_czas == wysw1m)
        return QStringLiteral("60");
    if (m_czas == wysw2m)
        return QStringLiteral("120");
    if (m_czas == wysw5m)
        return QStringLiteral("300");
    return QStringLiteral("0");
}

bool Twys_przyw::grupowo() const
{
    return pc1->currentWidget() == tab_grup;
}

bool Twys_przyw::KodZaznaczony(int i) const
{
    // Indexes out of range count as not selected.
    if (i < 0 || i >= kody.size())
        return false;
    const widgets::ClickLabel* p = kody[i];
    // Hidden labels, the ones no code was loaded into, never count.
    return !p->isHidden() && p->palette().color(QPalette::Window) != kCzerwony;
}

QString Twys_przyw::ListaKodow() const
{
    // On the individual page the result is the single code at size 150 and is never empty.
    if (!grupowo())
        return QStringLiteral("<fs:150>") + kod_przyw + QStringLiteral("</fs>");
    QString lista;
    int ile = 0;
    for (int i = 0; i < kody.size(); ++i) {
        if (!KodZaznaczony(i))
            continue;
        // Puts a line break after the fifth and tenth included code and a comma otherwise.
        // Example: seven codes A…G give "A, B, C, D, E<br>F, G".
        if (ile > 0)
            lista += (ile == 5 || ile == 10) ? QStringLiteral("<br>") : QStringLiteral(", ");
        lista += kody[i]->text();
        ++ile;
    }
    // With no code included on the group page the result is empty, and polecenie_komunikatu then
    // builds no command.
    if (ile == 0)
        return QString();
    // Fewer codes get a larger font: 1–2 codes use 150, 3–4 use 80, and 5 or more use 70.
    const QString rozmiar = ile <= 2 ? QStringLiteral("150") : ile <= 4 ? QStringLiteral("80") : QStringLiteral("70");
    return QStringLiteral("<fs:") + rozmiar + QLatin1Char('>') + lista + QStringLiteral("</fs>");
}

QString Twys_przyw::ListaKodowCzytana() const
{
    if (!grupowo())
        return Literuj(kod_przyw);
    // Every code stands apart, the line breaks of the display list included, so a device
    // reading aloud never runs two codes together.
    QStringList lista;
    for (int i = 0; i < kody.size(); ++i)
        if (KodZaznaczony(i))
            lista << Literuj(kody[i]->text());
    // Example: codes "A1" and "B2" give "A&1|B&2".
    return lista.join(QLatin1Char('|'));
}

QString Twys_przyw::PodstawZwroty(const QString& tekst) const
{
    const bool grupa = grupowo();
    // Any plec_os other than "M", empty included, picks the second form of each pair.
    const bool pan = plec_os == QLatin1String("M");
    QString w = tekst;
    // Only the first occurrence of each tag is replaced; later ones stay as typed.
    w = zastap_pierwszy(w, QStringLiteral("<pan>"),
                        grupa ? QStringLiteral("Państwa") : pan ? QStringLiteral("Pana") : QStringLiteral("Panią"));
    w = zastap_pierwszy(w, QStringLiteral("<kuracjusz>"),
                        grupa ? QStringLiteral("Kuracjuszy") : pan ? QStringLiteral("Kuracjusza") : QStringLiteral("Kuracjuszkę"));
    w = zastap_pierwszy(w, QStringLiteral("<pacjent>"),
                        grupa ? QStringLiteral("Pacjentów") : pan ? QStringLiteral("Pacjenta") : QStringLiteral("Pacjentkę"));
    return w;
}

QString Twys_przyw::polecenie_komunikatu() const
{
    const QString lista = ListaKodow();
    // An empty result means there is nothing to send; zatwierdzClick shows the "at least one code"
    // message for it.
    if (grupowo() && lista.trimmed().isEmpty())
        return QString();
    const QString naglowek_tekst = PodstawZwroty(naglowek->text().trimmed());
    const QString opis = dod_opis->text().trimmed();
    // The reading text is heading|codes|description in lower case, or empty when kom is unchecked.
    const QString czytany = kom->isChecked()
                                ? (naglowek_tekst + QLatin1Char('|') + ListaKodowCzytana() + QLatin1Char('|') + opis).toLower()
                                : QString();
    // All values are strings: times in seconds and the sound flag as "True" or "False". tekst puts
    // the heading and description at size 60 around the bold code list.
    return JsonZapis()
        .tekst(QStringLiteral("typ"), QStringLiteral("kom"))
        .tekst(QStringLiteral("czasOczek"), CzasOpoznienia())
        .tekst(QStringLiteral("czasWysw"), PobierzCzasWyswietlania())
        .tekst(QStringLiteral("czySygnal"), dzwiek->isChecked() ? QStringLiteral("True") : QStringLiteral("False"))
        .tekst(QStringLiteral("tekst"), QStringLiteral("<fs:60>") + naglowek_tekst + QStringLiteral("</fs><br><br><b>") + lista +
                                           QStringLiteral("</b><br><br><fs:60>") + opis + QStringLiteral("</fs>"))
        .tekst(QStringLiteral("tekstCzyt"), czytany)
        .wynik();
}

void Twys_przyw::zatwierdzClick()
{
    // Nothing is sent without a device id and a passing device check.
    if (urz_zew_id == -1 || !konf_poprawna) {
        pytaj(kBlednaKonfiguracja, kRozmiar, true);
        return;
    }
    const QString polecenie = polecenie_komunikatu();
    if (polecenie.isEmpty()) {
        komunikat(QStringLiteral("Musisz zaznaczyć przynajmniej jeden kod!"));
        return;
    }
    // Closes with 1 only after WyslijPolecenie reports success; on failure the dialog stays open
    // for another try.
    if (WyslijPolecenie(FDev.adres, polecenie, kCzekanie))
        done(1);
    else
        komunikat(QStringLiteral("Błąd wysyłania powiadomienia"));
}

void Twys_przyw::Image1Click()
{
    if (urz_zew_id == -1 || !konf_poprawna) {
        pytaj(kBlednaKonfiguracja, kRozmiar, true);
        return;
    }
    // Asks for confirmation first; declining sends nothing.
    if (!pytaj(QStringLiteral("Czy chcesz przerwać prezentację komunikatu?"), kRozmiar, true))
        return;
    // The stop command carries only typ "stopkom"; the dialog stays open whatever the result.
    const QString stop = JsonZapis().tekst(QStringLiteral("typ"), QStringLiteral("stopkom")).wynik();
    if (!WyslijPolecenie(FDev.adres, stop, kCzekanie))
        komunikat(QStringLiteral("Błąd wysyłania prośby o przerwanie!"));
}

void Twys_przyw::zapisz_naglowekClick()
{
    // Saves under the current page's key for this id_zab, the same key FormShow reads. A failed
    // write is only logged, and the confirmation is shown either way.
    const QString nazwa = (grupowo() ? QStringLiteral("PowiadomienieGr") : QStringLiteral("PowiadomienieInd")) + QString::number(id_zab);
    if (!platform::SettingsStore::user().writeString(klucz_stacji, nazwa, naglowek->text().trimmed()))
        zapisz_log(QStringLiteral("Błąd zapisu ustawienia ") + nazwa);
    komunikat(QStringLiteral("Zapisano \"tekst przed\" dla grupy zabiegowej."));
}

void Twys_przyw::pc1Changing(int nowa)
{
    // A repeated index is ignored.
    if (nowa == m_strona)
        return;
    // The edit's text is kept for the page being left and the entered page's text is put in, so
    // each page keeps its own heading across switches.
    if (pc1->widget(nowa) == tab_grup) {
        czyt_ind = naglowek->text().trimmed();
        naglowek->setText(czyt_grp);
    } else {
        czyt_grp = naglowek->text().trimmed();
        naglowek->setText(czyt_ind);
    }
    m_strona = nowa;
}

int przywolaj_kuracjusza(int urz_zew_id, const QString& kod_przyw, int id_kur_zab, QWidget* rodzic)
{
    // Fields are set before FormShow, which reads them; exceptions from FormShow reach this
    // function's caller.
    Twys_przyw okno(rodzic);
    okno.urz_zew_id = urz_zew_id;
    okno.kod_przyw = kod_przyw;
    okno.id_kur_zab = id_kur_zab;
    okno.FormShow();
    // Returns pokaz_podrzedny's result for the dialog, whose done codes are 1 after a send and 2
    // for Zamknij.
    return pokaz_podrzedny(okno);
}
