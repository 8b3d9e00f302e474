/*
 * Counts the selected meal per diet and shows the result in two grids: the per-diet grid, with a
 * header row and then two rows per diet, and the totals grid below it. The first non-spontaneous
 * show runs FormShow, which selects breakfast through ustaw_posilek, which in turn runs
 * policz_posilki and then wypelnij_liste. A card read, the room dialog, the settings and the
 * single-shot five-minute timer all lead back to policz_posilki, which allows one count at a time
 * and restarts the timer when it ends. Slots run their work through bezpiecznie, so database and
 * standard exceptions reach NieoczekiwanyBlad and do not leave the slot.
 */
#include "canteen/stolowka.h"

#include "canteen/sql_stolowka.h"
#include "canteen/stolowka_info.h"
#include "canteen/stolowka_pokoj_info.h"
#include "cards/karty.h"
#include "data/bazy_operacje.h"
#include "fb/error.h"
#include "screens/klawiatura.h"
#include "screens/pytaj.h"
#include "widgets/clicklabel.h"
#include "widgets/minihtml.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shown on the version label in the bottom panel; a double touch on that label runs serwis_zdalny.
const QString kWersja = QStringLiteral("2.0.6");

// Sets both Window and Base, so plain panels and item views get the same colour;
// autoFillBackground makes the Window colour actually paint.
void tlo(QWidget* w, const QColor& kolor)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor);
    p.setColor(QPalette::Base, kolor);
    w->setPalette(p);
}

// The three 18 x 18 pictures of the count grids: residents, reservations, sums.
QPixmap rysuj_obraz_liczby(int indeks)
{
    // Drawn on a transparent pixmap, so the cell's background shows around the shape.
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Any index other than 0 or 1 draws the sum sign.
    switch (indeks) {
    case 0: // a person: residents
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QRectF(6, 1, 6, 6));
        p.drawRoundedRect(QRectF(3, 8, 12, 9), 3, 3);
        break;
    case 1: // a calendar page: reservations
        p.setBrush(QColor(201, 48, 44));
        p.drawRect(QRectF(2, 3, 14, 4));
        p.setBrush(QColor(240, 240, 240));
        p.setPen(QColor(201, 48, 44));
        p.drawRect(QRectF(2.5, 7, 13, 9));
        break;
    default: // a sum sign
        p.setPen(QPen(QColor(13, 110, 253), 2.2));
        p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(4, 3), QPointF(10, 9), QPointF(4, 15), QPointF(14, 15)}));
        break;
    }
    return pm;
}

const QPixmap& obraz_liczby(int indeks)
{
    // Drawn once, on the first call. qBound clamps the index, so 5 gives the sum sign and -1 gives
    // the person.
    static const QPixmap obrazy[3] = {rysuj_obraz_liczby(0), rysuj_obraz_liczby(1), rysuj_obraz_liczby(2)};
    return obrazy[qBound(0, indeks, 2)];
}

// Cells in mini-HTML with the grid's picture in the top-left corner.
class DelegatLiczb : public QStyledItemDelegate {
public:
    // obrazek maps (column, row) to a picture index; a negative result means the cell has no
    // picture.
    DelegatLiczb(std::function<int(int c, int r)> obrazek, QObject* rodzic)
        : QStyledItemDelegate(rodzic), m_obrazek(std::move(obrazek))
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& opcje, const QModelIndex& i) const override
    {
        // The item's own background comes first, so the grey that wpisz_ilosci sets on the small
        // cells shows; otherwise the palette's Base colour is used.
        const QVariant tloKomorki = i.data(Qt::BackgroundRole);
        p->fillRect(opcje.rect, tloKomorki.isValid() ? tloKomorki.value<QBrush>() : opcje.palette.base());
        QFont f = opcje.font;
        f.setFamily(QStringLiteral("Arial"));
        const QString tekst = i.data(Qt::DisplayRole).toString();
        QRect r = opcje.rect;
        // Each text is laid out once; repaints of the same numbers reuse the layout.
        const QTextDocument& doc = m_uklady.layout(tekst, r.width(), {}, f);
        const QSize rozm = widgets::documentSize(doc);
        // Centres short text vertically. For example, text 30 px high in a 44 px cell moves down
        // (44 - 30) / 2 = 7 px. Text taller than the cell keeps its top edge.
        if (rozm.height() < r.height())
            r.setTop(r.top() + (r.height() - rozm.height()) / 2);
        widgets::paintDocument(p, r, doc);
        const int obraz = m_obrazek(i.column(), i.row());
        // The picture is drawn after the text, so it stays on top in the corner, 1 px in from the
        // edge.
        if (obraz >= 0)
            p->drawPixmap(opcje.rect.topLeft() + QPoint(1, 1), obraz_liczby(obraz));
    }

private:
    std::function<int(int, int)> m_obrazek;
    // Mutable because paint is const while the layout cache fills up during painting.
    mutable widgets::MiniHtmlLayouts m_uklady{100000};
};

// Builds a grid with the given number of rows and six columns: column 0 (the name) stretches, and
// the other five are 100 px each. It has no headers, no selection, no editing and no focus, and
// every row is a fixed 44 px.
QTableWidget* siatka(QWidget* rodzic, const char* nazwa, int wiersze)
{
    auto* s = new QTableWidget(wiersze, 6, rodzic);
    s->setObjectName(QLatin1String(nazwa));
    s->horizontalHeader()->hide();
    s->verticalHeader()->hide();
    s->setSelectionMode(QAbstractItemView::NoSelection);
    s->setEditTriggers(QAbstractItemView::NoEditTriggers);
    s->setFocusPolicy(Qt::NoFocus);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->verticalHeader()->setDefaultSectionSize(44);
    s->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int szer[] = {312, 100, 100, 100, 100, 100};
    for (int c = 0; c < 6; ++c)
        s->setColumnWidth(c, szer[c]);
    s->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return s;
}

// Takes the column before the row, the reverse of Qt's order. It creates the item on the first
// write and only changes its text after that.
void wpisz(QTableWidget* s, int c, int r, const QString& tekst)
{
    auto* it = s->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        s->setItem(r, c, it);
    }
    it->setText(tekst);
}

// Joins rows r and r+1 in column c. An existing two-row span is left alone, so calling this again
// does nothing.
void scal(QTableWidget* s, int c, int r)
{
    if (s->rowSpan(r, c) != 2)
        s->setSpan(r, c, 2, 1);
}

// The issued count in dark green at the given font size; the size-40 spaces on either side keep
// the cell's line height.
QString liczba_wydana(const QString& rozmiar, qint64 n)
{
    return QStringLiteral("<p align=\"center\"><font size=\"40\">&nbsp;</font><font color=\"darkgreen\" size=\"%1\"><b>%2</b></font><font size=\"40\">&nbsp;</font></p>")
        .arg(rozmiar, QString::number(n));
}

// Suspends a grid's drawing and resumes it on every way out.
struct BezRysowania {
    // Drawing is turned off in the constructor and back on in the destructor, so an exception in
    // between cannot leave the grid frozen.
    QWidget* w;
    explicit BezRysowania(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
    ~BezRysowania() { w->setUpdatesEnabled(true); }
};

} // namespace

Ttryb_stolowka::Ttryb_stolowka(QWidget* parent) : TEkranKarty(parent)
{
    setObjectName(QStringLiteral("tryb_stolowka"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(1024, 768);
    // Covers the primary screen's available area; 1024 x 768 remains when there is no screen.
    if (QScreen* ekran = QGuiApplication::primaryScreen())
        setGeometry(ekran->availableGeometry());

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(0);

    auto* gora = new QWidget(this);
    gora->setObjectName(QStringLiteral("PanelGora"));
    auto* lg = new QHBoxLayout(gora);
    lg->setContentsMargins(0, 0, 0, 0);
    Image2 = new widgets::ClickLabel(QString(), gora);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(obraz_stolowki(QStringLiteral("anuluj"), 48));
    connect(Image2, &widgets::ClickLabel::clicked, this, &Ttryb_stolowka::Image2Click);
    lg->addWidget(Image2);
    // The message banner is moved into the top panel, next to the close icon, and gets the
    // remaining width.
    Tresc->setParent(gora);
    Tresc->setMinimumHeight(56);
    QFont ft(QStringLiteral("Tahoma"));
    ft.setPixelSize(32);
    Tresc->setFont(ft);
    lg->addWidget(Tresc, 1);
    glowny->addWidget(gora);

    auto* srodek = new QHBoxLayout;
    srodek->setSpacing(0);
    glowny->addLayout(srodek, 1);
    auto* lewy = new QWidget(this);
    tlo(lewy, QColor(166, 202, 240));
    auto* ll = new QVBoxLayout(lewy);
    ll->setContentsMargins(10, 10, 10, 10);
    ll->setSpacing(0);
    // Starts with only the header row; wypelnij_liste adds two rows per diet.
    lista1 = siatka(lewy, "lista1", 1);
    lista1->verticalHeader()->resizeSection(0, 33);
    lista1->setItemDelegate(new DelegatLiczb(
        [](int c, int r) {
            if (r == 0 || c == 0)
                return -1;
            if (c == 1 || c == 4)
                return 0;
            if (c == 2 || c == 5)
                return r % 2 == 1 ? 1 : 2;
            return -1;
        },
        lista1));
    ll->addWidget(lista1, 1);
    // The totals grid has no header row: row 0 is the top of its single pair.
    lista = siatka(lewy, "lista", 2);
    lista->setFixedHeight(92);
    lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette p = lista->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 225)); // info background
        lista->setPalette(p);
    }
    lista->setItemDelegate(new DelegatLiczb(
        [](int c, int r) {
            if (c == 1 || c == 4)
                return 0;
            if (c == 2 || c == 5)
                return r == 0 ? 1 : 2;
            return -1;
        },
        lista));
    ll->addWidget(lista);
    srodek->addWidget(lewy, 1);
    // A touch on either grid calls ustaw_aktywny_edit, which the meal buttons and the dialogs also
    // call when they are done.
    connect(lista1, &QTableWidget::cellClicked, this, [this] { ustaw_aktywny_edit(); });
    connect(lista, &QTableWidget::cellClicked, this, [this] { ustaw_aktywny_edit(); });

    auto* PanelPrawy = new QWidget(this);
    PanelPrawy->setObjectName(QStringLiteral("PanelPrawy"));
    PanelPrawy->setFixedWidth(188);
    tlo(PanelPrawy, QColor(166, 202, 240));
    auto* lp = new QVBoxLayout(PanelPrawy);
    lp->setContentsMargins(10, 10, 10, 10);
    lp->setSpacing(8);
    // Each call adds a 168 px wide, bold 19 px button to the right panel, in the order of the
    // calls.
    auto przycisk = [&](const char* nazwa, const QString& tekst, int wys) {
        auto* b = new widgets::ClickLabel(tekst, PanelPrawy);
        b->setObjectName(QLatin1String(nazwa));
        b->setFixedSize(168, wys);
        b->setAlignment(Qt::AlignCenter);
        b->setWordWrap(true);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(19);
        f.setBold(true);
        b->setFont(f);
        lp->addWidget(b);
        return b;
    };
    pokoj = przycisk("pokoj", QStringLiteral("POKÓJ"), 70);
    pokoj->setColors(QColor(255, 128, 0), Qt::white);
    connect(pokoj, &widgets::ClickLabel::clicked, this, [this] { bezpiecznie([this] { pokojClick(); }); });
    // Each meal button passes its one-letter code to ustaw_posilek. The two buttons with empty
    // text get overlay labels further down.
    const struct {
        widgets::ClickLabel** b;
        const char* nazwa;
        const char* tekst;
        char kod;
    } posilki[] = {
        {&sniadanie, "sniadanie", "ŚNIADANIE", 'S'},
        {&drugiesniadanie, "drugiesniadanie", "", '2'},
        {&lunch, "lunch", "LUNCH", 'L'},
        {&obiad, "obiad", "OBIAD", 'O'},
        {&podwieczorek, "podwieczorek", "", 'P'},
        {&kolacja, "kolacja", "KOLACJA", 'K'},
    };
    for (const auto& p : posilki) {
        *p.b = przycisk(p.nazwa, QString::fromUtf8(p.tekst), 70);
        const QChar kod = QLatin1Char(p.kod);
        connect(*p.b, &widgets::ClickLabel::clicked, this, [this, kod] { bezpiecznie([this, kod] { ustaw_posilek(kod); }); });
    }
    // The overlay label covers the whole button and uses its font. wyglad_przycisku colours it
    // separately, because the button's own colours do not reach a child label.
    auto etykieta_przycisku = [](widgets::ClickLabel* b, const char* nazwa, const QString& tekst) {
        auto* l = new QLabel(tekst, b);
        l->setObjectName(QLatin1String(nazwa));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setFont(b->font());
        l->setGeometry(0, 0, b->width(), b->height());
        l->setAttribute(Qt::WA_TransparentForMouseEvents); // a touch on the label selects the meal
        return l;
    };
    drugiesniadanielabel = etykieta_przycisku(drugiesniadanie, "drugiesniadanielabel", QStringLiteral("DRUGIE ŚNIADANIE"));
    podwieczoreklabel = etykieta_przycisku(podwieczorek, "podwieczoreklabel", QStringLiteral("PODWIECZOREK"));
    // The stretch pushes the service button to the bottom of the panel.
    lp->addStretch(1);
    usluga = przycisk("usluga", QStringLiteral("USŁUGA"), 57);
    {
        QFont f = usluga->font();
        f.setPixelSize(27);
        usluga->setFont(f);
    }
    usluga->setColors(kolor_z_bgr(0x0000DD), Qt::white);
    connect(usluga, &widgets::ClickLabel::clicked, this, &Ttryb_stolowka::uslugaClick);
    srodek->addWidget(PanelPrawy);

    auto* dol = new QWidget(this);
    dol->setObjectName(QStringLiteral("PanelDol"));
    tlo(dol, QColor(4, 174, 218));
    dol->setFixedHeight(48);
    auto* ld = new QHBoxLayout(dol);
    ld->setContentsMargins(10, 0, 10, 0);
    Czas->setParent(dol);
    {
        QPalette p = Czas->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        Czas->setPalette(p);
    }
    ld->addWidget(Czas, 1);
    wersja = new widgets::ClickLabel(kWersja, dol);
    wersja->setObjectName(QStringLiteral("wersja"));
    {
        // Read and double-touched by the service staff: as large as the main screen's.
        QFont f = wersja->font();
        f.setPixelSize(18);
        wersja->setFont(f);
    }
    // A double touch on the version label runs wersjaDblClick, and a double touch on the logo runs
    // Image1DblClick.
    connect(wersja, &widgets::ClickLabel::doubleClicked, this, &Ttryb_stolowka::wersjaDblClick);
    ld->addWidget(wersja);
    ld->addSpacing(6);
    Image1 = new widgets::ClickLabel(QStringLiteral("LUMERA"), dol);
    Image1->setObjectName(QStringLiteral("Image1"));
    {
        QFont f = Image1->font();
        f.setBold(true);
        f.setPixelSize(22);
        Image1->setFont(f);
        Image1->setColors(QColor(4, 174, 218), Qt::white);
    }
    connect(Image1, &widgets::ClickLabel::doubleClicked, this, [this] { bezpiecznie([this] { Image1DblClick(); }); });
    ld->addWidget(Image1);
    glowny->addWidget(dol);

    // 300000 ms is five minutes. The timer is single-shot: policz_posilki stops it at the start
    // and starts it again at the end, so the refresh comes five minutes after the last count,
    // whatever started that count.
    odswiez_liste = new QTimer(this);
    odswiez_liste->setObjectName(QStringLiteral("odswiez_liste"));
    odswiez_liste->setInterval(300000);
    odswiez_liste->setSingleShot(true); // every count starts it again
    connect(odswiez_liste, &QTimer::timeout, this, [this] { bezpiecznie([this] { policz_posilki(aktywny_posilek); }); });

    // Both dialog runners are members, so they can be replaced. sprawdz_kuracjusza treats a result
    // of 1 from pokaz_info as a confirmed meal, and pokojClick treats a result of 1 from
    // pokaz_pokoj as confirmed meals.
    pokaz_info = [](Tstol_info& okno) { return pokaz_podrzedny(okno); };
    pokaz_pokoj = [](Tstol_pok_info& okno) {
        // Over the whole screen: without a window manager a request to maximise changes nothing.
        widgets::coverScreen(&okno);
        return okno.exec();
    };
}

Ttryb_stolowka::~Ttryb_stolowka() = default;

QString Ttryb_stolowka::zacheta() const
{
    return QStringLiteral("Proszę zbliżyć kartę kuracjusza do czytnika");
}

QWidget* Ttryb_stolowka::lista_kart() const
{
    return lista1;
}

void Ttryb_stolowka::showEvent(QShowEvent* e)
{
    TEkranKarty::showEvent(e);
    // Runs FormShow only on the first show caused by the program itself; later spontaneous shows,
    // such as a window being restored, do not reset the screen.
    if (!e->spontaneous() && !m_pokazany) {
        m_pokazany = true;
        bezpiecznie([this] { FormShow(); });
    }
}

void Ttryb_stolowka::resizeEvent(QResizeEvent* e)
{
    TEkranKarty::resizeEvent(e);
}

bool Ttryb_stolowka::eventFilter(QObject* obj, QEvent* e)
{
    // The service button looks pressed while held, and takes its own red when let go.
    if (obj == usluga && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        const bool wcisniety = e->type() == QEvent::MouseButtonPress;
        QFont f = usluga->font();
        f.setBold(!wcisniety);
        usluga->setFont(f);
        usluga->setFrameStyle(wcisniety ? (QFrame::Panel | QFrame::Raised) : QFrame::NoFrame);
        if (wcisniety)
            usluga->setColors(QColor(192, 192, 192), QColor(128, 128, 128));
        else
            usluga->setColors(QColor(233, 44, 10), Qt::white);
    }
    return TEkranKarty::eventFilter(obj, e);
}

void Ttryb_stolowka::FormShow()
{
    ustaw_aktywny_edit();
    ZegarekTimer();
    aktywny_posilek = QLatin1Char('S');
    // The header row holds DIETA in column 0, ILE over columns 1 and 2, WYDANO in column 3 and
    // POZOSTAŁO over columns 4 and 5, which matches the column layout that wypelnij_liste fills.
    const QString naglowek = QStringLiteral("<p align=\"center\"><font size=\"14\"><b>%1</b></font></p>");
    wpisz(lista1, 0, 0, naglowek.arg(QStringLiteral("DIETA")));
    wpisz(lista1, 1, 0, naglowek.arg(QStringLiteral("ILE")));
    lista1->setSpan(0, 1, 1, 2);
    wpisz(lista1, 3, 0, naglowek.arg(QStringLiteral("WYDANO")));
    wpisz(lista1, 4, 0, naglowek.arg(QStringLiteral("POZOSTAŁO")));
    lista1->setSpan(0, 4, 1, 2);
    // In the totals grid, columns 0, 1, 3 and 4 span both rows; only the small columns 2 and 5
    // keep separate rows.
    for (int c : {0, 1, 3, 4})
        scal(lista, c, 0);
    wpisz(lista, 0, 0,
          QStringLiteral("<p align=\"right\"><font size=\"40\">&nbsp;</font><font size=\"23\"><b>RAZEM:&nbsp;</b></font></p>"));
    ustaw_posilek(QLatin1Char('S'));
}

void Ttryb_stolowka::wyglad_przycisku(QChar kod, bool wybrany)
{
    widgets::ClickLabel* b = nullptr;
    QLabel* etykieta = nullptr;
    // Any code other than the five listed, including 'K', selects the supper button.
    switch (kod.unicode()) {
    case 'S': b = sniadanie; break;
    case '2': b = drugiesniadanie; etykieta = drugiesniadanielabel; break;
    case 'L': b = lunch; break;
    case 'O': b = obiad; break;
    case 'P': b = podwieczorek; etykieta = podwieczoreklabel; break;
    default: b = kolacja; break;
    }
    const QColor tloB = wybrany ? QColor(96, 191, 0) : QColor(192, 192, 192);
    const QColor tekst = wybrany ? QColor(Qt::white) : QColor(128, 128, 128);
    // The selected meal is flat and green with white text; the others are raised grey with grey
    // text.
    b->setFrameStyle(wybrany ? QFrame::NoFrame : (QFrame::Panel | QFrame::Raised));
    b->setColors(tloB, tekst);
    if (etykieta) {
        QPalette p = etykieta->palette();
        p.setColor(QPalette::WindowText, tekst);
        etykieta->setPalette(p);
    }
}

void Ttryb_stolowka::ustaw_posilek(QChar posilek)
{
    // The active edit is cleared only when DM1 exists, and ustaw_aktywny_edit sets it again after
    // the buttons are recoloured.
    if (DM1)
        DM1->AktywnyEdit = nullptr;
    // All six buttons are restyled, so exactly one of them appears selected.
    for (QChar k : {QLatin1Char('S'), QLatin1Char('2'), QLatin1Char('L'), QLatin1Char('O'), QLatin1Char('P'),
                    QLatin1Char('K')})
        wyglad_przycisku(k, k == posilek);
    aktywny_posilek = posilek;
    ustaw_aktywny_edit();
    policz_posilki(posilek);
}

void Ttryb_stolowka::policz_posilki(QChar posilek)
{
    // One count at a time: a request made while one runs is counted once it ends.
    if (m_liczy) {
        m_ponownie = true;
        return;
    }
    {
        // Resets the flag and restarts the timer whether wypelnij_liste returns or throws. After
        // an exception the recount below is skipped but m_ponownie stays set, so the next
        // successful count is followed by one more.
        struct Koniec {
            Ttryb_stolowka* t;
            ~Koniec()
            {
                t->m_liczy = false;
                t->odswiez_liste->start(); // also after an error: the next refresh in 5 minutes
            }
        };
        m_liczy = true;
        odswiez_liste->stop();
        Koniec koniec{this};
        // The settings are read again for every count, so a change of canteen takes effect at the
        // next count.
        const UstawieniaStolowki u = ustawienia();
        wypelnij_liste(posilek, u.Stolowka, u.Stolowka2);
    }
    if (m_ponownie) {
        m_ponownie = false;
        policz_posilki(aktywny_posilek);
    }
}

void Ttryb_stolowka::bezpiecznie(const std::function<void()>& f)
{
    // fb::Error is caught first so that its own message is used. Because pokaz_kuracjusza casts a
    // std::exception to fb::Error, this order is what keeps the second handler from taking it.
    // Other exception types are not caught here.
    try {
        f();
    } catch (const fb::Error& e) {
        NieoczekiwanyBlad(e.message());
    } catch (const std::exception& e) {
        NieoczekiwanyBlad(QString::fromLocal8Bit(e.what()));
    }
}

void Ttryb_stolowka::wpisz_ilosci(QTableWidget* s, int c, int r, const QString& kolor, qint64 b, qint64 m)
{
    // For example, b = 12 and m = 3 write a large 12 in column c, a red 3 in the top small cell
    // and a blue 15 in the bottom small cell. fs must already be set; wypelnij_liste sets it
    // before each use.
    wpisz(s, c, r,
          QStringLiteral("<p align=\"center\"><font size=\"40\">&nbsp;</font><font color=\"%1\" size=\"%2\"><b>%3</b></font><font size=\"40\">&nbsp;</font></p>")
              .arg(kolor, fs, QString::number(b)));
    const QString maly = QStringLiteral(
        "<p align=\"center\"><font size=\"21\">&nbsp;</font><font color=\"%1\" size=\"14\"><b>%2</b></font><font size=\"21\">&nbsp;</font></p>");
    wpisz(s, c + 1, r, maly.arg(QStringLiteral("#c9302c"), QString::number(m)));
    wpisz(s, c + 1, r + 1, maly.arg(QStringLiteral("#0d6efd"), QString::number(b + m)));
    // These items exist because the wpisz calls just above create them.
    s->item(r, c + 1)->setBackground(QColor(234, 234, 234));
    s->item(r + 1, c + 1)->setBackground(QColor(234, 234, 234));
}

void Ttryb_stolowka::wypelnij_liste(QChar posilek, int s1, int s2)
{
    fs = QStringLiteral("23");
    // With neither canteen set (both below 1), no query runs: the per-diet grid goes back to its
    // header row and every total is zero.
    if (s1 < 1 && s2 < 1) {
        lista1->setRowCount(1);
        wpisz_ilosci(lista, 1, 0, QStringLiteral("black"), 0, 0);
        wpisz(lista, 3, 0, liczba_wydana(QStringLiteral("23"), 0));
        wpisz_ilosci(lista, 4, 0, QStringLiteral("maroon"), 0, 0);
        return;
    }
    // A message the count interrupts (a card's outcome) comes back after it, so the
    // waiting text never hides it.
    const bool byl_komunikat = Komunikat_t->isActive();
    const QString komunikat = Tresc->text();
    const QColor kolor = Tresc->palette().color(QPalette::Window);
    Komunikat(QStringLiteral("Proszę czekać ..."), kolor_sukcesu());
    // The query blocks the event loop, so the timer is stopped and repaint() draws the waiting
    // text at once.
    Komunikat_t->stop(); // the waiting text stays for the whole count
    Tresc->repaint();

    // Runs on every way out, including a throw from the query. It turns drawing back on, then
    // either restores the earlier message or calls Komunikat_tTimer at once in place of the
    // stopped timer.
    struct Sprzatanie {
        Ttryb_stolowka* t;
        bool byl;
        QString tekst;
        QColor kolor;
        ~Sprzatanie()
        {
            t->lista1->setUpdatesEnabled(true);
            if (byl)
                t->Komunikat(tekst, kolor);
            else
                t->Komunikat_tTimer();
        }
    } sprzatanie{this, byl_komunikat, komunikat, kolor};
    lista1->setUpdatesEnabled(false);

    auto q = nowe_zapytanie(fb::TransactionKind::ReadOnly);
    // A missing query throws, which reaches the caller's bezpiecznie; the cleanup struct still
    // restores the banner.
    if (!q)
        throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
    q->setSql(sql_stolowka::LiczbaPosilkow);
    // Each canteen parameter is set only when it is positive, so a station with one canteen sends
    // only that canteen's parameter.
    if (s1 > 0)
        q->setParam(QStringLiteral("ID_STOLOWKI"), s1);
    if (s2 > 0)
        q->setParam(QStringLiteral("ID_STOLOWKI2"), s2);
    q->setParam(QStringLiteral("POSILEK"), QString(posilek));
    q->open();

    // Rebuilding the rows drops the old diet spans, so the two header spans are set again.
    lista1->clearSpans();
    lista1->setRowCount(1);
    lista1->setSpan(0, 1, 1, 2);
    lista1->setSpan(0, 4, 1, 2);
    qint64 wp = 0, wr = 0, yp = 0, yr = 0;
    const int iNazwa = q->fieldIndex(QStringLiteral("DIETA_NAZWA"));
    const int iPosilek = q->fieldIndex(QStringLiteral("NAZWA_POSILKU"));
    const int iWszP = q->fieldIndex(QStringLiteral("ILE_WSZ_POBYT"));
    const int iWszR = q->fieldIndex(QStringLiteral("ILE_WSZ_REZ"));
    const int iWykP = q->fieldIndex(QStringLiteral("ILE_WYK_POBYT"));
    const int iWykR = q->fieldIndex(QStringLiteral("ILE_WYK_REZ"));
    int k = 0;
    // Diet number k occupies rows 2k-1 and 2k. For example, the second diet shown takes rows 3 and
    // 4. Skipped diets leave no gap, because k counts only the diets that are shown.
    for (int rek = 0; rek < q->recordCount(); ++rek) {
        const qint64 wszP = q->value(rek, iWszP).toLongLong();
        const qint64 wszR = q->value(rek, iWszR).toLongLong();
        const qint64 wykP = q->value(rek, iWykP).toLongLong();
        const qint64 wykR = q->value(rek, iWykR).toLongLong();
        // A diet planned only for other meals has nothing of this one to show.
        if (wszP == 0 && wszR == 0 && wykP == 0 && wykR == 0)
            continue;
        ++k;
        lista1->setRowCount(1 + 2 * k);
        const int r = 2 * k - 1;
        for (int c : {0, 1, 3, 4})
            scal(lista1, c, r);
        const QString nazwa = q->text(rek, iNazwa);
        const QString wlasna = q->text(rek, iPosilek);
        // A diet's own meal name appears in maroon parentheses under the diet name.
        if (!wlasna.isEmpty())
            wpisz(lista1, 0, r,
                  QStringLiteral("<p align=\"left\"><font size=\"23\"><b>&nbsp;%1</b></font><font size=\"30\">&nbsp;</font><br><font color=\"maroon\" size=\"14\">&nbsp;&nbsp;(%2)</font></p>")
                      .arg(nazwa, wlasna));
        else
            wpisz(lista1, 0, r,
                  QStringLiteral("<p align=\"left\"><font size=\"23\"><b>&nbsp;%1</b></font><font size=\"40\">&nbsp;</font></p>")
                      .arg(nazwa));
        // Once any diet has 1000 or more stay meals, the large numbers use size 17 for the rest of
        // this count, including the totals.
        if (wszP >= 1000)
            fs = QStringLiteral("17");
        wpisz_ilosci(lista1, 1, r, QStringLiteral("black"), wszP, wszR);
        wpisz(lista1, 3, r, liczba_wydana(QStringLiteral("23"), wykP + wykR));
        // Remaining is planned minus issued, for stays and reservations separately.
        wpisz_ilosci(lista1, 4, r, QStringLiteral("maroon"), wszP - wykP, wszR - wykR);
        wp += wszP;
        wr += wszR;
        yp += wykP;
        yr += wykR;
    }
    // The query is released before the totals are written.
    q.reset();
    if (wp >= 1000)
        fs = QStringLiteral("17");
    BezRysowania bez(lista);
    wpisz_ilosci(lista, 1, 0, QStringLiteral("black"), wp, wr);
    // Unlike the per-diet rows, which always use size 23, the issued total follows fs and so
    // shrinks when the totals reach 1000.
    wpisz(lista, 3, 0, liczba_wydana(fs, yp + yr));
    wpisz_ilosci(lista, 4, 0, QStringLiteral("maroon"), wp - yp, wr - yr);
}

void Ttryb_stolowka::kartaWczytana(const QString& kod)
{
    QChar typ;
    // Only a card decoded as type 'K' is looked up; any other type shows the not-recognised
    // message.
    const int id = dekoduj_kod(nullptr, kod, typ);
    if (typ == QLatin1Char('K'))
        pokaz_kuracjusza(id);
    else
        Komunikat(QStringLiteral("Nie rozpoznano karty!"), kolor_bledu());
    Edit1->clear();
}

void Ttryb_stolowka::pokaz_kuracjusza(int id_kur)
{
    // If the check throws, the counts are refreshed under bezpiecznie (so a second error is shown
    // rather than thrown) and then the first error is passed on.
    try {
        sprawdz_kuracjusza(id_kur);
    } catch (...) {
        bezpiecznie([this] { policz_posilki(aktywny_posilek); });
        throw;
    }
    // In every case; a failed count keeps the card's outcome on the banner.
    try {
        policz_posilki(aktywny_posilek);
    } catch (const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        zapisz_log(fe ? fe->message() : QString::fromLocal8Bit(e.what()));
        if (!Komunikat_t->isActive())
            NieoczekiwanyBlad();
    }
}

void Ttryb_stolowka::sprawdz_kuracjusza(int id_kur)
{
    // The dialog receives the patient, both canteens, the current meal and the station's rule on
    // confirming meals from another canteen. A false result from FormShow means the patient was
    // not found.
    Tstol_info info(this);
    const UstawieniaStolowki u = ustawienia();
    info.idKuracjusza = id_kur;
    info.idStolowki = u.Stolowka;
    info.idStolowki2 = u.Stolowka2;
    info.aktPosilek = aktywny_posilek;
    info.innastolowka = u.BlokowaniePotwierdzaniaInnejStolowki;
    if (!info.FormShow()) {
        Komunikat(QStringLiteral("Nie odnaleziono takiej osoby!"), kolor_bledu());
        return;
    }
    if (pokaz_info(info) != 1)
        return;
    // The entry is written only after the dialog returns 1. stolowka_wpisu picks the canteen to
    // record from the patient's canteen.
    const QVariant wynik = sql_wartosc(
        sql_stolowka::DodajWejscie,
        QStringLiteral("TYP_KONSUMENTA;ID_KONSUMENTA;POSILEK;ID_STOLOWKI;ID_OPERATORA;WEJSCIE"),
        {QStringLiteral("K"), id_kur, QString(aktywny_posilek), u.stolowka_wpisu(info.kurIdStolowki), id_pracownika,
         u.Wejscie});
    // An invalid or non-numeric result, or a number below 1, counts as a failed confirmation.
    bool ok = false;
    const int n = wynik.toInt(&ok);
    if (!ok || n < 1)
        Komunikat(QStringLiteral("Błąd zatwierdzania posiłku!"), kolor_bledu());
}

void Ttryb_stolowka::pokojClick()
{
    // Cancelling the keyboard ends the loop. A blank number or one longer than 10 characters shows
    // a message and ends it too. Only an unknown room opens the keyboard again.
    for (;;) {
        QString tekst;
        if (!klawiatura_ekranowa(false, tekst))
            return;
        const QString numer = tekst.trimmed().toUpper();
        if (numer.isEmpty()) {
            pytaj(QStringLiteral("Musisz podać numer pokoju!"), 25, false);
            return;
        }
        if (numer.size() > 10) {
            pytaj(QStringLiteral("Musisz podać poprawny numer pokoju!"), 25, false);
            return;
        }
        const QVariant jest = sql_wartosc(sql_stolowka::PokojIstnieje, QStringLiteral("NR"), {numer});
        // The room exists only when the query returns "T"; a missing or null value counts as not
        // found.
        if (!jest.isValid() || jest_null(jest) || jest.toString() != QStringLiteral("T")) {
            pytaj(QStringLiteral("Nie znaleziono pokoju ") + numer + QStringLiteral("!"), 25, false);
            continue;
        }

        try {
            Tstol_pok_info okno(ustawienia(), this);
            EkranPodrzedny podrzedny;
            okno.jak_posilek = QString(aktywny_posilek);
            okno.pokoj = numer;
            okno.id_pracownika = id_pracownika;
            // A room with nobody from this canteen is reported, and its dialog is not shown.
            if (okno.odswiez_liste() == 0) {
                pytaj(QStringLiteral("W wybranym pokoju brak osób należących do tej stołówki!"), 25, false);
            } else if (pokaz_pokoj(okno) == 1) {
                Komunikat(QStringLiteral("Posiłki zatwierdzono pomyślnie!"), kolor_sukcesu());
            }
        } catch (...) {
            bezpiecznie([this] { policz_posilki(aktywny_posilek); });
            ustaw_aktywny_edit();
            throw;
        }
        policz_posilki(aktywny_posilek);
        ustaw_aktywny_edit();
        return;
    }
}

void Ttryb_stolowka::uslugaClick()
{
    // Nothing happens when the opener supplies no handler for the service sale.
    if (!sprzedaz_uslug)
        return;
    EkranPodrzedny podrzedny;
    sprzedaz_uslug();
}

void Ttryb_stolowka::Image1DblClick()
{
    // The settings open only when brak_uprawnien returns false.
    if (brak_uprawnien({1, 218})) {
        Komunikat(QStringLiteral("Nie masz uprawnień!"), kolor_bledu());
        return;
    }
    {
        EkranPodrzedny podrzedny;
        if (ustawienia_stacji)
            ustawienia_stacji();
    }
    policz_posilki(aktywny_posilek); // the canteens may have changed
    ustaw_aktywny_edit();
}

void Ttryb_stolowka::wersjaDblClick()
{
    if (serwis_zdalny)
        serwis_zdalny();
}

// Closes the screen with result 2.
void Ttryb_stolowka::Image2Click()
{
    done(2);
}
