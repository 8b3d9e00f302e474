/*
 * Runs the service sale kiosk screen: a card is read, the patient's photo and stay data are shown,
 * and touching a service's add icon puts that service into the patient's basket after a
 * confirmation. All datasets read inside one read-committed transaction, which showEvent creates
 * on the first non-spontaneous show; the service list is loaded at that point, and the patient
 * dataset is reopened for each card. The list of allowed services comes from the user settings
 * store and passes through lista_uslug before it reaches the SQL. The destructor frees the
 * datasets before the transaction they use.
 */
#include "canteen/st_usluga.h"

#include "canteen/sql_sprzedaz.h"
#include "cards/karty.h"
#include "common/formatdaty.h"
#include "common/wspolne.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "platform/settingsstore.h"
#include "screens/ekrany.h"
#include "screens/pytaj.h"
#include "widgets/clicklabel.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kKlucz = QStringLiteral("Software\\LUMERA\\lumera.kiosk");
const QString kCzekaj = QStringLiteral("Proszę czekać ...");
const QString kBrakOsoby = QStringLiteral("Nie odnaleziono takiej osoby!");
const QString kPusto = QStringLiteral(" - ");
const QColor kNiebo = kolor_z_bgr(0xF0CAA6);  // sky blue
const QColor kDol = QColor(4, 174, 218);
const QColor kSzaryOpis = QColor(79, 79, 79);
const QColor kSzaryWartosc = QColor(68, 68, 68);

// The size is given in pixels, and the colour is set in the label's own palette, so it affects
// only that label.
QLabel* etykieta(QWidget* rodzic, const QString& nazwa, const QString& tekst, int piksele, const QColor& kolor)
{
    auto* l = new QLabel(tekst, rodzic);
    l->setObjectName(nazwa);
    QFont f = l->font();
    f.setPixelSize(piksele);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kolor);
    l->setPalette(p);
    return l;
}

// setAutoFillBackground is what makes the palette's Window colour paint behind the panel's
// children.
QWidget* panel(QWidget* rodzic, const QColor& kolor)
{
    auto* w = new QWidget(rodzic);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor);
    w->setPalette(p);
    return w;
}

// A service list icon: 34 pixels, drawn smooth on a transparent ground.
template <class Rysuj>
QImage ikona(Rysuj rysuj)
{
    // A premultiplied ARGB image filled with transparency keeps everything outside the drawn shape
    // see-through over the grid cell.
    QImage img(34, 34, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    rysuj(p);
    return img;
}

// The add icon: a green disc with a white plus.
QImage ikona_dodaj()
{
    return ikona([](QPainter& p) {
        p.setBrush(QColor(40, 160, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 32, 32));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 7, 4, 20));
        p.drawRect(QRectF(7, 15, 20, 4));
    });
}

// The mark of a service without a stock quantity: a grey ring with a dash.
QImage ikona_bez_ilosci()
{
    return ikona([](QPainter& p) {
        p.setPen(QPen(QColor(110, 110, 110), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 28, 28));
        p.drawLine(QPointF(10, 17), QPointF(24, 17));
    });
}

// The placeholder photo: a grey silhouette.
QImage zaslepka_bz()
{
    // The image has the same 133 by 162 size as the photo label.
    QImage img(133, 162, QImage::Format_RGB32);
    img.fill(QColor(225, 225, 225));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 170));
    p.drawEllipse(QRectF(41, 25, 51, 56));
    QPainterPath tulow;
    tulow.addRoundedRect(QRectF(21, 92, 91, 90), 40, 40);
    p.drawPath(tulow);
    return img;
}

// A null field yields an empty string without asString being called.
QString tekst_pola(const fb::Dataset& ds, const QString& pole)
{
    const fb::Field f = ds.field(pole);
    return f.isNull() ? QString() : f.asString();
}

// The "0.##" and "0" pictures: rounded half away from zero, trailing zeros dropped, '.' as the point.
QString liczba_obrazkowa(const fb::Decimal& d, int miejsca)
{
    // Trailing zeros are chopped only after a point, so 100 stays 100. With miejsca 2, 3.10
    // becomes 3.1 and 2.00 becomes 2. A result that reads '-0' is written as 0.
    QString t = d.rescaled(miejsca).toString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

} // namespace

// Each key falls back to '-1' when it is missing from the store.
UstawieniaSprzedazy czytaj_ustawienia_sprzedazy(const platform::SettingsStore& magazyn)
{
    UstawieniaSprzedazy u;
    u.uslugi_dostepne = magazyn.readString(kKlucz, QStringLiteral("StolowkaDostepneUslugi"), QStringLiteral("-1"));
    u.seria = magazyn.readString(kKlucz, QStringLiteral("StolowkaPrefixSprzedazy"), QStringLiteral("-1"));
    return u;
}

UstawieniaSprzedazy czytaj_ustawienia_sprzedazy()
{
    return czytaj_ustawienia_sprzedazy(platform::SettingsStore::user());
}

QString lista_uslug(const QString& wpisane)
{
    // Only integers reach the statement: the setting is typed by hand and pasted into the SQL.
    QStringList liczby;
    for (const QString& czesc : wpisane.split(QLatin1Char(','))) {
        bool ok = false;
        // Example: ' 3, x,12 ' gives '3,12'. Empty or non-numeric parts fail toInt and are
        // skipped, and when nothing is left the result is '-1'.
        const qint32 n = czesc.trimmed().toInt(&ok);
        if (ok)
            liczby << QString::number(n);
    }
    return liczby.isEmpty() ? QStringLiteral("-1") : liczby.join(QLatin1Char(','));
}

// The screen runs as a child dialog, and its result is returned. Both callbacks may be empty; each
// is called only when it is set.
int pokaz_sprzedaz_uslug(const UstawieniaSprzedazy& ustawienia, std::function<void()> ustawienia_stacji,
                         std::function<void()> serwis_zdalny)
{
    Tst_usluga ekran(ustawienia);
    ekran.ustawienia_stacji = std::move(ustawienia_stacji);
    ekran.serwis_zdalny = std::move(serwis_zdalny);
    ekran.setWindowState(Qt::WindowMaximized);
    return pokaz_podrzedny(ekran);
}

Tst_usluga::Tst_usluga(const UstawieniaSprzedazy& ustawienia, QWidget* parent) : TEkranKarty(parent)
{
    setObjectName(QStringLiteral("st_usluga"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1024, 768);
    // The 1024 by 768 size applies only when there is no primary screen; otherwise the window
    // takes that screen's available area.
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        setGeometry(ekran->availableGeometry());

    uslugi_dostepne = ustawienia.uslugi_dostepne;
    // A whitespace-only setting falls back to '-1', the same default the settings reader uses.
    if (uslugi_dostepne.trimmed().isEmpty())
        uslugi_dostepne = QStringLiteral("-1");
    seria = ustawienia.seria;
    // The basket row names the selling station, as the stock-out documents and locks do.
    id_stacji = id_stacji_lokalnej();
    // The clock that tekst_zegara reads; by default it returns the local time.
    zegar_lokalny = [] { return QDateTime::currentDateTime(); };

    // These names are what 'idx:0' and 'idx:2' in the cell texts turn into after OnGetDisplText,
    // so the keys must match those indices.
    ImageList1.add(QStringLiteral("st_usluga_0"), ikona_dodaj());
    ImageList1.add(QStringLiteral("st_usluga_2"), ikona_bez_ilosci());
    m_bz = zaslepka_bz();

    // top: the close button and the banner; the sale takes no typed codes, so no keyboard
    const widgets::TopBar pasek = widgets::topBar(this, Tresc, 64, 32);
    Image2 = pasek.close;
    Image2->setObjectName(QStringLiteral("Image2"));
    pasek.keyboardPanel->hide();
    connect(Image2, &widgets::ClickLabel::clicked, this, &Tst_usluga::Image2Click);
    Tresc->setMinimumHeight(64);

    // patient panel
    QWidget* pacjent = panel(this, kNiebo);
    pacjent->setObjectName(QStringLiteral("panel_kuracjusza"));
    pacjent->setFixedHeight(191);
    zdjecie = new QLabel(pacjent);
    zdjecie->setObjectName(QStringLiteral("zdjecie"));
    zdjecie->setFixedSize(133, 162);
    zdjecie->setScaledContents(true);
    nazwiskoimie = etykieta(pacjent, QStringLiteral("nazwiskoimie"), kPusto, 28, Qt::white);
    nazwiskoimie->setAutoFillBackground(true);
    {
        QPalette p = nazwiskoimie->palette();
        p.setColor(QPalette::Window, QColor(0, 102, 153));
        nazwiskoimie->setPalette(p);
        QFont f = nazwiskoimie->font();
        f.setBold(true);
        nazwiskoimie->setFont(f);
    }
    nrpokoju_label = etykieta(pacjent, QStringLiteral("nrpokoju_label"), QStringLiteral("Numer pokoju:"), 20, kSzaryOpis);
    obiekt_label = etykieta(pacjent, QStringLiteral("obiekt_label"), QStringLiteral("Obiekt:"), 20, kSzaryOpis);
    pobyt_label = etykieta(pacjent, QStringLiteral("pobyt_label"), QStringLiteral("Typ pobytu:"), 20, kSzaryOpis);
    dieta_label = etykieta(pacjent, QStringLiteral("dieta_label"), QStringLiteral("Dieta:"), 20, kSzaryOpis);
    nrstolika_label = etykieta(pacjent, QStringLiteral("nrstolika_label"), QStringLiteral("Stolik:"), 20, kSzaryOpis);
    nrpokoju = etykieta(pacjent, QStringLiteral("nrpokoju"), kPusto, 22, kSzaryWartosc);
    obiekt = etykieta(pacjent, QStringLiteral("obiekt"), kPusto, 22, kSzaryWartosc);
    pobyt = etykieta(pacjent, QStringLiteral("pobyt"), kPusto, 22, kSzaryWartosc);
    dieta = etykieta(pacjent, QStringLiteral("dieta"), kPusto, 22, kSzaryWartosc);
    nrstolika = etykieta(pacjent, QStringLiteral("nrstolika"), kPusto, 22, kSzaryWartosc);
    auto* dane = new QGridLayout;
    QLabel* opisy[] = {nrpokoju_label, obiekt_label, pobyt_label, dieta_label, nrstolika_label};
    QLabel* wartosci[] = {nrpokoju, obiekt, pobyt, dieta, nrstolika};
    for (int i = 0; i < 5; ++i) {
        dane->addWidget(opisy[i], i, 0);
        dane->addWidget(wartosci[i], i, 1);
    }
    dane->setColumnStretch(1, 1);
    auto* prawa = new QVBoxLayout;
    prawa->addWidget(nazwiskoimie);
    prawa->addLayout(dane);
    auto* uklad_pacjenta = new QHBoxLayout(pacjent);
    uklad_pacjenta->addWidget(zdjecie, 0, Qt::AlignTop);
    uklad_pacjenta->addLayout(prawa, 1);

    // services panel
    QWidget* uslugi = panel(this, kNiebo);
    uslugi->setObjectName(QStringLiteral("panel_uslug"));
    lista_u = new TDBAdvStringGrid(uslugi);
    lista_u->setObjectName(QStringLiteral("lista_u"));
    lista_u->setPageMode(false);
    lista_u->setFixedCols(0);
    lista_u->setFixedRows(1);
    lista_u->setColCount(3);
    lista_u->setRowCount(1);
    // The three widths add up to 926. Column 0 is later resized by eventFilter to whatever the
    // viewport leaves.
    lista_u->setColWidths(0, 774);
    lista_u->setColWidths(1, 106);
    lista_u->setColWidths(2, 46);
    lista_u->setDefaultRowHeight(40);
    lista_u->setRowHeights(0, 28);
    lista_u->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_u->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_u->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_u->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_u->setVAlignment(Qt::AlignVCenter);
    {
        // The column titles take the grid's font: read at arm's length like the other lists'.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(19);
        lista_u->setFont(f);
    }
    lista_u->setPictureContainer(&ImageList1);
    lista_u->setCells(0, 0, QStringLiteral("<p align=\"center\">Usługa</p>"));
    lista_u->setCells(1, 0, QStringLiteral("<p align=\"center\">Dost. Ilość</p>"));
    lista_u->setCells(2, 0, QStringLiteral("<p align=\"center\"></p>"));
    // The cells keep the list's own picture indices; they are drawn from this screen's pictures.
    lista_u->OnGetDisplText = [](int, int, QString& t) {
        // Example: 'src="idx:0"' becomes 'src="st_usluga_0"'. The match ignores case, so 'IDX:' is
        // replaced as well.
        t.replace(QStringLiteral("src=\"idx:"), QStringLiteral("src=\"st_usluga_"), Qt::CaseInsensitive);
    };
    connect(lista_u, &TDBAdvStringGrid::clickCell, this, &Tst_usluga::lista_uClickCell);
    // One row per touch of an arrow, as the arrow keys move it; the arrows show only while
    // the list has rows out of view.
    const widgets::ListColumn strzalki = widgets::listColumn(lista_u, uslugi, 64, {}, {}, widgets::ListStep::Row);
    Image7 = strzalki.pageUp;
    Image7->setObjectName(QStringLiteral("Image7"));
    Image8 = strzalki.pageDown;
    Image8->setObjectName(QStringLiteral("Image8"));
    widgets::arrowsWhileScrollable(strzalki, lista_u);
    auto* uklad_uslug = new QHBoxLayout(uslugi);
    uklad_uslug->addWidget(lista_u, 1);
    uklad_uslug->addLayout(strzalki.layout);

    // bottom: clock, version, logo
    const widgets::BottomBar dol = widgets::bottomBar(this, Czas, kDol, QStringLiteral("2.0.6"));
    wersja = dol.version;
    wersja->setObjectName(QStringLiteral("wersja"));
    Image1 = dol.logo;
    Image1->setObjectName(QStringLiteral("Image1"));
    connect(Image1, &widgets::ClickLabel::doubleClicked, this, &Tst_usluga::Image1DblClick);
    // Double-clicking the version label runs the remote service callback, but only when one was
    // passed in.
    connect(wersja, &widgets::ClickLabel::doubleClicked, this, [this] {
        if (serwis_zdalny)
            serwis_zdalny();
    });

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(pasek.panel);
    uklad->addWidget(pacjent);
    uklad->addWidget(uslugi, 1);
    uklad->addWidget(dol.panel);

    // Edit1 is placed above the window's top edge, which keeps it out of view; kartaWczytana
    // clears it after each card.
    Komunikat_t->setInterval(1500);
    Edit1->move(0, -2 * Edit1->height());
    // The screen starts with dashes in every field and the placeholder photo.
    czysc_kuracjusza();
}

Tst_usluga::~Tst_usluga()
{
    // The datasets go before the transaction they read in.
    IBPozPow.reset();
    IBUslugi.reset();
    IBKuracjusz.reset();
    IBTransaction1.reset();
}

QString Tst_usluga::zacheta() const
{
    return QStringLiteral("Proszę zbliżyć kartę kuracjusza do czytnika");
}

QString Tst_usluga::tekst_zegara() const
{
    // Lower-case "mmmm": the month in its plain form, as the sale screen always wrote it.
    return formatuj_date(QStringLiteral("dddd | d mmmm yyyy | hh:nn:ss"), zegar_lokalny ? zegar_lokalny() : QDateTime::currentDateTime());
}

QWidget* Tst_usluga::lista_kart() const
{
    return lista_u;
}

void Tst_usluga::showEvent(QShowEvent* e)
{
    QString blad;
    // Only the first non-spontaneous show builds the transaction and the datasets; later shows
    // reuse them. If start fails, the datasets still exist, but the service list is not loaded and
    // the error is shown instead.
    if (!e->spontaneous() && !IBTransaction1) {
        fb::Connection* baza = biezaca_baza();
        IBTransaction1 = std::make_unique<fb::Transaction>(baza, fb::TransactionKind::ReadCommitted);
        IBKuracjusz = std::make_unique<fb::Dataset>(IBTransaction1.get());
        IBKuracjusz->setSql(sql_sprzedaz::IBKuracjusz);
        IBUslugi = std::make_unique<fb::Dataset>(IBTransaction1.get());
        IBUslugi->setSql(sql_sprzedaz::IBUslugi);
        IBPozPow = std::make_unique<fb::Dataset>(IBTransaction1.get());
        IBPozPow->setSql(sql_sprzedaz::PozPowSelect);
        IBPozPow->setInsertSql(sql_sprzedaz::PozPowInsert);
        try {
            IBTransaction1->start();
        } catch (const fb::Error& b) {
            blad = b.message();
        }
    }
    // The base handler also runs for spontaneous shows, which then return before any loading.
    TEkranKarty::showEvent(e);
    if (e->spontaneous())
        return;
    // An error here must not leave the event handler: it is logged and shown.
    if (blad.isEmpty()) {
        try {
            WczytajUslugi();
        } catch (const fb::Error& b) {
            blad = b.message();
        }
    }
    if (!blad.isEmpty())
        NieoczekiwanyBlad(blad);
}

bool Tst_usluga::eventFilter(QObject* obj, QEvent* e)
{
    // The service name's column takes what the quantity and icon columns leave.
    if (lista_u && e->type() == QEvent::Resize && obj == lista_u->viewport()) {
        // Example: with a viewport 926 wide and columns 1 and 2 at 106 and 46, column 0 gets 774.
        // It is set only when the value is positive and differs from the current width.
        const int reszta = lista_u->viewport()->width() - lista_u->ColWidths(1) - lista_u->ColWidths(2);
        if (reszta > 0 && reszta != lista_u->ColWidths(0))
            lista_u->setColWidths(0, reszta);
    }
    return TEkranKarty::eventFilter(obj, e);
}

void Tst_usluga::done(int r)
{
    // The positions dataset is closed before the dialog finishes.
    if (IBPozPow)
        IBPozPow->close();
    TEkranKarty::done(r);
}

void Tst_usluga::Image2Click()
{
    done(ekran_anuluj);
}

QString Tst_usluga::KolorUslugi(QChar rodzaj, bool ilosc_null, const fb::Decimal& ilosc)
{
    // A service with stock positions is olive when its quantity is known and not below
    // fb::Decimal{5, 5}, and grey otherwise. Services without positions are always navy.
    if (rodzaj == QLatin1Char('P'))
        return !ilosc_null && !(ilosc < fb::Decimal{5, 5}) ? QStringLiteral("Olive") : QStringLiteral("Gray");
    return QStringLiteral("Navy");
}

QString Tst_usluga::IloscTekst(bool ilosc_null, const fb::Decimal& ilosc)
{
    // A null quantity shows picture idx:2, the ring with a dash. Quantities below fb::Decimal{10,
    // 0} keep up to two decimals, so 3.456 shows 3.46; larger ones are rounded to a whole number.
    if (ilosc_null)
        return QStringLiteral("<IMG src=\"idx:2\" valign=\"bottom\"> ");
    return ilosc < fb::Decimal{10, 0} ? liczba_obrazkowa(ilosc, 2) : liczba_obrazkowa(ilosc, 0);
}

void Tst_usluga::prosze_czekac()
{
    Komunikat(kCzekaj, kolor_sukcesu());
    // The work that follows holds the event loop: the banner is drawn now or not at all.
    if (Tresc->isVisible())
        Tresc->repaint();
}

void Tst_usluga::WczytajUslugi()
{
    // Closing first makes open run the statement again, with whatever text it holds at that point.
    IBUslugi->close();
    prosze_czekac();
    // The setting is replaced by the integers it holds, once; later loads keep the text.
    QString sql = IBUslugi->sql();
    if (sql.contains(sql_sprzedaz::WarunekUslug)) {
        sql.replace(sql_sprzedaz::WarunekUslug,
                    QStringLiteral("where U.ID in (") + lista_uslug(uslugi_dostepne) + QLatin1Char(')'));
        IBUslugi->setSql(sql);
    }
    IBUslugi->open();
    // Row 0 holds the column titles. Data rows start at 1, and the count grows by one per record,
    // so an empty result leaves only the titles.
    lista_u->setRowCount(1);
    int r = 1;
    for (IBUslugi->first(); !IBUslugi->eof(); IBUslugi->next(), ++r) {
        const fb::Field f_ilosc = IBUslugi->field(QStringLiteral("ILOSC"));
        const bool null = f_ilosc.isNull();
        // A null quantity is replaced by zero only so the helpers receive a value; the null flag
        // is what decides colour and text.
        const fb::Decimal ilosc = null ? fb::Decimal{0, 4} : f_ilosc.asDecimal();
        const QString rodzaj = tekst_pola(*IBUslugi, QStringLiteral("RODZAJ"));
        // A kind that is empty or null counts as 'U', a service without stock positions.
        const QString kolor = KolorUslugi(rodzaj.isEmpty() ? QLatin1Char('U') : rodzaj[0], null, ilosc);
        lista_u->setRowCount(r + 1);
        // The HTML comment [@ID_MAG:n] carries the service ID inside the cell text while staying
        // out of view.
        lista_u->setCells(0, r,
                          QStringLiteral("<p align=\"left\"><font size=\"22\" color=\"cl%1\">%2</font></p><!-- [@ID_MAG:%3]-->")
                              .arg(kolor, tekst_pola(*IBUslugi, QStringLiteral("NAZWA")),
                                   QString::number(IBUslugi->field(QStringLiteral("ID")).asInteger())));
        lista_u->setCells(1, r,
                          QStringLiteral("<p align=\"right\"><font size=\"22\" color=\"cl%1\">%2</font></p>")
                              .arg(kolor, IloscTekst(null, ilosc)));
        // Every data row gets the add icon; lista_uClickCell acts on clicks in this column.
        lista_u->setCells(2, r, QStringLiteral("<p align=\"center\"><IMG src=\"idx:0\" valign=\"bottom\"></p>"));
    }
}

void Tst_usluga::czysc_kuracjusza()
{
    // An empty array shows the placeholder photo.
    pokaz_zdjecie({});
    nazwiskoimie->setText(kPusto);
    for (QLabel* l : {nrpokoju, obiekt, pobyt, dieta, nrstolika})
        l->setText(kPusto);
}

void Tst_usluga::pokaz_zdjecie(const QByteArray& jpeg)
{
    QImage obraz;
    // A non-empty array that decodes as JPEG is shown; an empty array shows the placeholder.
    if (!jpeg.isEmpty() && obraz.loadFromData(jpeg, "JPEG")) {
        zdjecie->setPixmap(QPixmap::fromImage(obraz));
        return;
    }
    if (jpeg.isEmpty())
        zdjecie->setPixmap(QPixmap::fromImage(m_bz));
    // a photo that cannot be decoded leaves the photo as it was
}

int Tst_usluga::id_kuracjusza() const
{
    // Returns -1 when no patient dataset exists, it is closed or empty, or the ID is null;
    // lista_uClickCell treats a negative result as no patient.
    if (!IBKuracjusz || !IBKuracjusz->isOpen() || IBKuracjusz->isEmpty())
        return -1;
    const fb::Field f = IBKuracjusz->field(QStringLiteral("ID"));
    return f.isNull() ? -1 : f.asInteger();
}

bool Tst_usluga::kuracjusz_archiwalny() const
{
    if (!IBKuracjusz || !IBKuracjusz->isOpen() || IBKuracjusz->isEmpty())
        return false;
    // Only 'T' after trimming counts as archived, so a null field counts as not archived.
    return tekst_pola(*IBKuracjusz, QStringLiteral("ARCHIWALNY")).trimmed() == QLatin1String("T");
}

void Tst_usluga::pokaz_kuracjusza(int id_kur)
{
    prosze_czekac();
    IBKuracjusz->close();
    IBKuracjusz->setParam(QStringLiteral("ID_KUR"), id_kur);
    IBKuracjusz->open();
    // The dataset stays open but empty, so id_kuracjusza returns -1 and no service can be added.
    if (IBKuracjusz->isEmpty()) {
        Komunikat(kBrakOsoby, kolor_bledu());
        zdjecie->setPixmap(QPixmap::fromImage(m_bz));
        czysc_kuracjusza();
        return;
    }
    // An archived patient's row stays loaded, but kuracjusz_archiwalny stops lista_uClickCell from
    // adding services.
    if (kuracjusz_archiwalny()) {
        Komunikat(QStringLiteral("Kuracjusz przeniesiony do archiwum! Sprawdź kartę!"), kolor_bledu());
        czysc_kuracjusza();
        return;
    }
    try {
        const fb::Field f = IBKuracjusz->field(QStringLiteral("ZDJECIE"));
        pokaz_zdjecie(f.isNull() ? QByteArray() : f.asBytes());
    } catch (...) {
        // a photo that cannot be read leaves the photo as it was
    }
    auto pole = [this](const char* nazwa) {
        const QString t = tekst_pola(*IBKuracjusz, QString::fromLatin1(nazwa));
        // Null fields show the ' - ' placeholder instead of an empty label.
        return IBKuracjusz->field(QString::fromLatin1(nazwa)).isNull() ? kPusto : t;
    };
    nazwiskoimie->setText(pole("NAZWISKO_IMIE"));
    nrpokoju->setText(pole("POKOJ"));
    obiekt->setText(pole("OBIEKT"));
    pobyt->setText(pole("POBYT"));
    dieta->setText(pole("DIETA"));
    nrstolika->setText(pole("NR_STOLIKA"));
}

void Tst_usluga::kartaWczytana(const QString& kod)
{
    // Without an active transaction, the card is not decoded at all.
    if (!IBTransaction1 || !IBTransaction1->isActive()) {
        NieoczekiwanyBlad(QStringLiteral("Sprzedaż usług: brak transakcji"));
        return;
    }
    QChar typ;
    // dekoduj_kod sets typ, and only 'K' is taken as a patient's card.
    const int id = dekoduj_kod(IBTransaction1.get(), kod, typ);
    if (typ == QLatin1Char('K')) {
        pokaz_kuracjusza(id);
    } else {
        IBKuracjusz->close();
        // Reopening with ID -1 replaces the previous patient's row, so that patient is no longer
        // the target of an add.
        IBKuracjusz->setParam(QStringLiteral("ID_KUR"), -1);
        IBKuracjusz->open();
        czysc_kuracjusza();
        Komunikat(QStringLiteral("Nie rozpoznano karty!"), kolor_bledu());
    }
    // The hidden edit is emptied for the next card, whatever the card turned out to be.
    Edit1->clear();
}

void Tst_usluga::lista_uClickCell(int row, int col)
{
    // A patient counts only when one is loaded and is not archived.
    const bool jest = id_kuracjusza() >= 0 && !kuracjusz_archiwalny();
    // Only the icon column of a data row adds a service; the title row is ignored. DodajUsluge
    // fills komunikat when it fails.
    if (col == 2 && row >= 1 && jest) {
        if (!pytaj(QStringLiteral("Czy chcesz dodać wybraną usługę?"), 25, true))
            return;
        ZajetyEkran zajety(*this);
        QString komunikat;
        if (DodajUsluge(row, komunikat))
            Komunikat(QStringLiteral("Dodano usługę do koszyka kuracjusza!"), kolor_sukcesu());
        else
            Komunikat(komunikat, kolor_bledu());
        return;
    }
    // Without a patient, any click warns the user; with a patient, clicks outside the icon column
    // do nothing.
    if (!jest)
        Komunikat(QStringLiteral("Zbliż kartę kuracjusza przed dodaniem usługi!"), kolor_bledu());
}

void Tst_usluga::Image1DblClick()
{
    // brak starts as true, so a database error during the rights check counts as missing rights;
    // the error itself is written to the log.
    bool brak = true;
    try {
        brak = brak_uprawnien({1, 218});
    } catch (const fb::Error& e) {
        zapisz_log(e.message());
    }
    if (brak) {
        Komunikat(QStringLiteral("Nie masz uprawnień!"), kolor_bledu());
        return;
    }
    {
        // The EkranPodrzedny object lives only around the settings callback, and it ends before
        // ustaw_aktywny_edit runs.
        EkranPodrzedny podrzedny;
        if (ustawienia_stacji)
            ustawienia_stacji();
    }
    ustaw_aktywny_edit();
}
