/*
 * Shows the occupants of one room for the current meal and lets the employee confirm portions for
 * several of them at once. The constructor builds a grid over the IBOsoby dataset, whose
 * calculated fields render each column as HTML. Opening the dataset (odswiez_liste, reached from
 * FormShow when the dialog is shown) triggers IBOsobyAfterOpen, which gives each record a state in
 * m_stany. Clicks on column 0 and the select-all button change those states, and potw_posClick
 * writes one entry per marked record in a single transaction. pokoj and jak_posilek are query
 * parameters, so the opener sets them before showing the dialog.
 */
#include "canteen/stolowka_pokoj_info.h"

#include "canteen/sql_stolowka.h"
#include "canteen/stolowka_info.h"
#include "common/formatdaty.h"
#include "common/wspolne.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "screens/ekran_karty.h"
#include "screens/pytaj.h"
#include "widgets/clicklabel.h"
#include "widgets/imagelist.h"
#include "widgets/picturecontainer.h"
#include "widgets/screenkit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Draws the 40×40 picture for a row state: every state gets the white rounded box, 0 leaves it
// empty, and 3 repaints the box grey under its tick.
QImage obraz_stanu(int stan)
{
    QImage im(40, 40, QImage::Format_ARGB32_Premultiplied);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 4, 32, 32), 4, 4);
    if (stan == 1) { // marked: a tick
        p.setPen(QPen(QColor(0, 128, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(17, 28), QPointF(30, 11)}));
    } else if (stan == 2) { // not confirmable: a red bar
        p.setPen(QPen(QColor(221, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 20), QPointF(29, 20));
    } else if (stan == 3) { // taken: a filled grey tick
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(4, 4, 32, 32), 4, 4);
        p.setPen(QPen(QColor(90, 90, 90), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(17, 28), QPointF(30, 11)}));
    }
    return im;
}

// The action button face: "potw" gives the green confirm button, and any other name gives the blue
// select-all one.
QPixmap obraz_akcji(const QString& nazwa)
{
    QPixmap pm(160, 60);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(nazwa == QLatin1String("potw") ? QColor(68, 168, 68) : QColor(4, 174, 218));
    p.drawRoundedRect(QRectF(1, 1, 158, 58), 8, 8);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter,
               nazwa == QLatin1String("potw") ? QStringLiteral("ZATWIERDŹ") : QStringLiteral("ZAZNACZ\nWSZYSTKO"));
    return pm;
}

// A filled triangle for the scroll buttons, pointing up when gora is true.
QPixmap strzalka(bool gora)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(4, 174, 218));
    p.drawPolygon(gora ? QPolygonF({QPointF(24, 6), QPointF(44, 40), QPointF(4, 40)})
                       : QPolygonF({QPointF(4, 8), QPointF(44, 8), QPointF(24, 42)}));
    return pm;
}

} // namespace

// Only the first character counts and case matters: "Obiad" gives "Ob.", while "obiad" or an
// unknown letter gives an empty string; an empty meal counts as 'S'.
QString SkrotPosilku(const QString& jak_posilek)
{
    const QChar c = jak_posilek.isEmpty() ? QLatin1Char('S') : jak_posilek.at(0);
    switch (c.unicode()) {
    case '2': return QStringLiteral("2Śn.");
    case 'K': return QStringLiteral("Kol.");
    case 'L': return QStringLiteral("Lun.");
    case 'O': return QStringLiteral("Ob.");
    case 'P': return QStringLiteral("Podw.");
    case 'S': return QStringLiteral("Śn.");
    default: return QString();
    }
}

// The picture is named from the obrazy table and the state number follows in an HTML comment,
// where stan_wiersza reads it back; stan 2 gives the NIEPOTWIERDZONY picture and [@ID:2]. A state
// outside 0..3, such as the -1 of a record with no state yet, leaves the cell empty.
QString tekst_stanu(int stan)
{
    static const char* const obrazy[] = {"NIEZAZNACZONY", "ZAZNACZONY", "NIEPOTWIERDZONY", "POTWIERDZONY"};
    if (stan < 0 || stan > 3)
        return QString();
    return QStringLiteral("<p align=\"center\"><img src=\"%1\"><!--[@ID:%2]--></p>")
        .arg(QLatin1String(obrazy[stan]), QString::number(stan));
}

Tstol_pok_info::Tstol_pok_info(const UstawieniaStolowki& u, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("stol_pok_info"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(1024, 768);
    // The station's settings are copied here once; later changes to u do not reach this dialog.
    idstolowki = u.Stolowka;
    idstolowki2 = u.Stolowka2;
    wejscie = u.Wejscie;
    innastolowka = u.BlokowaniePotwierdzaniaInnejStolowki;

    // These four names must stay equal to the obrazy table in tekst_stanu, since column 0's HTML
    // refers to the pictures by name.
    m_kontener = std::make_unique<widgets::PictureContainer>();
    m_kontener->add(QStringLiteral("NIEZAZNACZONY"), obraz_stanu(0));
    m_kontener->add(QStringLiteral("ZAZNACZONY"), obraz_stanu(1));
    m_kontener->add(QStringLiteral("NIEPOTWIERDZONY"), obraz_stanu(2));
    m_kontener->add(QStringLiteral("POTWIERDZONY"), obraz_stanu(3));

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    glowny->setSpacing(0);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(56);
    {
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(32);
        Label1->setFont(f);
    }
    widgets::setBackground(Label1, kolor_zachety());
    glowny->addWidget(Label1);

    auto* srodek = new QWidget(this);
    srodek->setObjectName(QStringLiteral("PanelSrodek"));
    widgets::setBackground(srodek, QColor(245, 246, 247));
    auto* ls = new QVBoxLayout(srodek);
    auto* wiersz = new QHBoxLayout;
    ls->addLayout(wiersz, 1);

    // m_osoby owns the dataset and IBOsoby is the raw pointer the rest of the class uses; without
    // DM1 the dataset gets no transaction.
    m_osoby = std::make_unique<fb::Dataset>(DM1 ? DM1->IBTr1 : nullptr);
    IBOsoby = m_osoby.get();
    IBOsoby->setSql(sql_stolowka::Osoby);
    // Reads m_stany, so the column follows whatever ustaw_stan or IBOsobyAfterOpen stored once the
    // grid repaints.
    IBOsoby->addCalculatedField(QStringLiteral("stan1"), [this](const fb::Dataset&, int r) {
        return QVariant(tekst_stanu(m_stany.value(r, -1)));
    });
    IBOsoby->addCalculatedField(QStringLiteral("nazwisko1"), [](const fb::Dataset& d, int r) {
        return QVariant(QStringLiteral("<p align=\"left\"><b>%1</b><font size=\"30\">&nbsp;</font></p>")
                            .arg(d.fieldAt(r, QStringLiteral("NAZWISKO_IMIE")).asString()));
    });
    IBOsoby->addCalculatedField(QStringLiteral("dieta1"), [](const fb::Dataset& d, int r) {
        return QVariant(
            QStringLiteral("<p align=\"left\"><font color=\"clNavy\"><b>%1</b></font><font size=\"30\">&nbsp;</font></p>")
                .arg(d.fieldAt(r, QStringLiteral("DIETA")).asString()));
    });
    // Portions still due: with ILOSC_POSILKOW 3 and WYKORZYSTANYCH_POS 1 the cell shows 2. The
    // same difference decides between state 0 and 3 in IBOsobyAfterOpen.
    IBOsoby->addCalculatedField(QStringLiteral("ile_przysluguje1"), [](const fb::Dataset& d, int r) {
        const qint64 n = d.fieldAt(r, QStringLiteral("ILOSC_POSILKOW")).asLargeInt()
                         - d.fieldAt(r, QStringLiteral("WYKORZYSTANYCH_POS")).asLargeInt();
        return QVariant(QStringLiteral("<p align=\"center\"><font size=\"31\">&nbsp;</font><font size=\"20\"><b>%1</b></font><font size=\"30\">&nbsp;</font></p>")
                            .arg(n));
    });
    IBOsoby->addCalculatedField(QStringLiteral("ost_wejscie1"), [](const fb::Dataset& d, int r) {
        const fb::Field f = d.fieldAt(r, QStringLiteral("OST_WEJSCIE"));
        const QDateTime t = f.isNull() ? QDateTime() : f.asDateTime();
        // A null or invalid time stays blank, and so does a time of exactly 00:00.
        if (!t.isValid() || t.time() == QTime(0, 0))
            return QVariant(QString());
        return QVariant(QStringLiteral("<p align=\"center\"><font size=\"31\">&nbsp;</font><font size=\"20\" color=\"clMaroon\"><b>%1</b></font><font size=\"30\">&nbsp;</font></p>")
                            .arg(t.toString(QStringLiteral("HH:mm"))));
    });
    // The canteen name turns maroon when the patient's canteen is neither of the station's two.
    // When the lodging building has the same name, only one line is shown; otherwise the lodging
    // building follows in navy on a second line.
    IBOsoby->addCalculatedField(QStringLiteral("stolowka1"), [this](const fb::Dataset& d, int r) {
        const QString skrot = d.fieldAt(r, QStringLiteral("OBIEKT_STOLOWKA")).asString();
        const QString mieszkanie = d.fieldAt(r, QStringLiteral("OBIEKT_MIESZKANIA")).asString();
        const int id = d.fieldAt(r, QStringLiteral("ID_STOLOWKI")).asInteger();
        const QString c = (id == idstolowki || id == idstolowki2)
                              ? skrot
                              : QStringLiteral("<font color=\"clMaroon\">") + skrot + QStringLiteral("</font>");
        if (skrot == mieszkanie)
            return QVariant(QStringLiteral("<p align=\"center\"><font size=\"30\">&nbsp;</font><b>%1</b><font size=\"30\">&nbsp;</font></p>").arg(c));
        return QVariant(QStringLiteral("<p align=\"center\"><font size=\"18\">&nbsp;</font><b>%1<font size=\"18\">&nbsp;</font><br><font color=\"clNavy\">%2</font></b></p>")
                            .arg(c, mieszkanie));
    });
    // Every open recomputes the row states, and every scroll updates the arrows.
    connect(IBOsoby, &fb::Dataset::afterOpen, this, &Tstol_pok_info::IBOsobyAfterOpen);
    connect(IBOsoby, &fb::Dataset::afterScroll, this, &Tstol_pok_info::PokazStrzalki);

    lista = new TDBAdvStringGrid(srodek);
    lista->setObjectName(QStringLiteral("lista"));
    // Six fields, matching the length of kolumny and the bound of the loop below.
    lista->BeginRecordList(6);
    QFont fk(QStringLiteral("Arial"));
    fk.setPixelSize(21);
    lista->setFont(fk);
    QFont fn = fk;
    fn.setPixelSize(19);
    fn.setBold(true);
    // Column 4's empty title is replaced in FormShow with the meal's short name.
    const struct {
        const char* pole;
        const char* tytul;
        int szer;
    } kolumny[] = {
        // the state pictures' column has no title: an empty one would show the field's name
        {"stan1", "<p align=\"center\"></p>", 60},
        {"nazwisko1", "<p align =\"center\">Kuracjusz</p>", 235},
        {"stolowka1", "<p align =\"center\">Stoł. / <font color=\"clNavy\">Pobyt</font></p>", 131},
        {"dieta1", "<p align =\"center\">Dieta</p>", 315},
        {"ile_przysluguje1", "", 75},
        {"ost_wejscie1", "<p align =\"center\">Ost. wejście</p>", 125},
    };
    for (int i = 0; i < 6; ++i) {
        TStringGridField* f = lista->Fields().Add();
        f->setFieldName(QLatin1String(kolumny[i].pole));
        f->setTitle(QString::fromUtf8(kolumny[i].tytul));
        f->setReadOnly(true);
        f->setFont(fk);
        lista->setColWidths(i, kolumny[i].szer);
    }
    lista->setDefaultRowHeight(60);
    lista->setRowHeights(0, 30);
    lista->setVAlignment(Qt::AlignVCenter);
    // Scroll bars stay hidden; the arrow labels Image7 and Image8 do the scrolling instead.
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setGridImages(&widgets::ImageList::shared());
    lista->setPictureContainer(m_kontener.get());
    lista->setSelectionColor(QColor(182, 202, 234));
    lista->Loaded();
    lista->setDataSource(IBOsoby);
    widgets::stretchColumn(lista, 1);
    connect(lista, &TDBAdvStringGrid::clickCell, this, &Tstol_pok_info::listaClickCell);
    wiersz->addWidget(lista, 1);

    auto* strzalki = new QVBoxLayout;
    Image7 = new widgets::ClickLabel(QString(), srodek);
    Image7->setObjectName(QStringLiteral("Image7"));
    Image7->setPixmap(strzalka(true));
    Image8 = new widgets::ClickLabel(QString(), srodek);
    Image8->setObjectName(QStringLiteral("Image8"));
    Image8->setPixmap(strzalka(false));
    strzalki->addWidget(Image7);
    strzalki->addStretch(1);
    strzalki->addWidget(Image8);
    wiersz->addLayout(strzalki);
    // The arrows page the grid by sending it the PageUp and PageDown keys it already handles, so
    // paging follows the grid's own rules.
    connect(Image7, &widgets::ClickLabel::clicked, this, [this] {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(lista, &k);
    });
    connect(Image8, &widgets::ClickLabel::clicked, this, [this] {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(lista, &k);
    });

    auto* przyciski = new QHBoxLayout;
    // Both action buttons start hidden: IBOsobyAfterOpen shows select-all when some row is still
    // due, and marking a row shows confirm.
    zaznacz_odznacz = new widgets::ClickLabel(QString(), srodek);
    zaznacz_odznacz->setObjectName(QStringLiteral("zaznacz_odznacz"));
    zaznacz_odznacz->setPixmap(obraz_akcji(QStringLiteral("zaznacz")));
    zaznacz_odznacz->hide();
    potw_pos = new widgets::ClickLabel(QString(), srodek);
    potw_pos->setObjectName(QStringLiteral("potw_pos"));
    potw_pos->setPixmap(obraz_akcji(QStringLiteral("potw")));
    potw_pos->hide();
    Image2 = new widgets::ClickLabel(QString(), srodek);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(obraz_stolowki(QStringLiteral("anuluj"), 60));
    przyciski->addWidget(zaznacz_odznacz);
    przyciski->addWidget(potw_pos);
    przyciski->addStretch(1);
    przyciski->addWidget(Image2);
    ls->addLayout(przyciski);
    connect(zaznacz_odznacz, &widgets::ClickLabel::clicked, this, &Tstol_pok_info::zaznacz_odznaczClick);
    connect(potw_pos, &widgets::ClickLabel::clicked, this, &Tstol_pok_info::potw_posClick);
    // Closing writes nothing and ends with result 2, the same as reject.
    connect(Image2, &widgets::ClickLabel::clicked, this, [this] { done(2); });
    glowny->addWidget(srodek, 1);

    Czas = new widgets::ClickLabel(QString(), this);
    Czas->setObjectName(QStringLiteral("Czas"));
    const widgets::BottomBar dol = widgets::bottomBar(this, Czas, QColor(4, 174, 218));
    dol.logo->setObjectName(QStringLiteral("Image1"));
    glowny->addWidget(dol.panel);

    // Refreshes the clock twice a second.
    auto* zegarek = new QTimer(this);
    zegarek->setObjectName(QStringLiteral("Zegarek"));
    zegarek->setInterval(500);
    connect(zegarek, &QTimer::timeout, this, &Tstol_pok_info::ZegarekTimer);
    zegarek->start();
}

Tstol_pok_info::~Tstol_pok_info()
{
    // Detaches the grid while the dataset still exists: m_osoby is destroyed with the members,
    // before the base class deletes the grid as a child widget.
    lista->setDataSource(nullptr);
}

int Tstol_pok_info::odswiez_liste()
{
    // The current record's ID, or -1 when the set is closed or empty, lets the cursor return to
    // the same person after reloading.
    const int poprzedni = IBOsoby->isOpen() && !IBOsoby->isEmpty() ? IBOsoby->field(QStringLiteral("ID")).asInteger() : -1;
    IBOsoby->close();
    IBOsoby->setParam(QStringLiteral("POSILEK"), jak_posilek);
    IBOsoby->setParam(QStringLiteral("ID_STOLOWKI1"), idstolowki);
    IBOsoby->setParam(QStringLiteral("ID_STOLOWKI2"), idstolowki2);
    IBOsoby->setParam(QStringLiteral("NR"), pokoj);
    IBOsoby->open();
    const int n = IBOsoby->recordCount();
    if (poprzedni > 0)
        IBOsoby->locate(QStringLiteral("ID"), {poprzedni});
    return n;
}

void Tstol_pok_info::IBOsobyAfterOpen()
{
    PokazStrzalki();
    m_stany.clear();
    // States are keyed by 0-based record index and are rebuilt from scratch on every open.
    for (int r = 0; r < IBOsoby->recordCount(); ++r) {
        const qint64 ile = IBOsoby->fieldAt(r, QStringLiteral("ILOSC_POSILKOW")).asLargeInt();
        const qint64 bylo = IBOsoby->fieldAt(r, QStringLiteral("WYKORZYSTANYCH_POS")).asLargeInt();
        const int id = IBOsoby->fieldAt(r, QStringLiteral("ID_STOLOWKI")).asInteger();
        int stan;
        // State 2 goes to a row with no portions at all, or to one whose canteen is neither of the
        // station's while innastolowka is false. Otherwise the row gets state 0 while portions
        // remain and 3 when all are used: ILOSC_POSILKOW 2 with WYKORZYSTANYCH_POS 2 gives 3, and
        // 2 with 1 gives 0.
        if (ile <= 0)
            stan = 2;
        else if (!innastolowka && id != idstolowki && id != idstolowki2)
            stan = 2;
        else if (ile - bylo > 0) {
            stan = 0;
            // Select-all is shown as soon as one row can be marked; nothing here hides it again.
            zaznacz_odznacz->show();
        } else
            stan = 3;
        m_stany.insert(r, stan);
    }
    // Only a repaint, so stan1 is read again; the dataset is not reopened.
    lista->viewport()->update();
}

int Tstol_pok_info::stan_wiersza(int wiersz) const
{
    // Grid row 0 holds the titles, so rows 1..recordCount map to records 0..recordCount-1.
    if (wiersz < 1 || wiersz > IBOsoby->recordCount())
        return -1;
    bool ok = false;
    // The state comes back from the cell text through the [@ID:n] tag that tekst_stanu writes; a
    // cell with no number gives -1.
    const int stan = wartosc_znacznika(lista->Cells(0, wiersz), QStringLiteral("[@ID:")).trimmed().toInt(&ok);
    return ok ? stan : -1;
}

void Tstol_pok_info::ustaw_stan(int rekord, int stan)
{
    m_stany.insert(rekord, stan);
    lista->viewport()->update();
}

// Only column 0 toggles. State 0 becomes 1 and shows the confirm button; 1 becomes 0, and the
// confirm button stays only if another row is still marked. States 2 and 3 ignore clicks. Grid row
// 3 is record 2.
void Tstol_pok_info::listaClickCell(int row, int col)
{
    if (col != 0)
        return;
    const int stan = stan_wiersza(row);
    if (stan == 0) {
        ustaw_stan(row - 1, 1);
        potw_pos->show();
    } else if (stan == 1) {
        ustaw_stan(row - 1, 0);
        potw_pos->hide();
        for (int r = 1; r <= IBOsoby->recordCount(); ++r)
            if (stan_wiersza(r) == 1) {
                potw_pos->show();
                break;
            }
    }
}

// Acts as a toggle: if any row is unmarked, all such rows are marked. Only when none changed are
// all marked rows cleared and confirm hidden.
void Tstol_pok_info::zaznacz_odznaczClick()
{
    bool zmiana = false;
    for (int r = 1; r <= IBOsoby->recordCount(); ++r)
        if (stan_wiersza(r) == 0) {
            ustaw_stan(r - 1, 1);
            zmiana = true;
        }
    if (zmiana) {
        potw_pos->show();
        return;
    }
    for (int r = 1; r <= IBOsoby->recordCount(); ++r)
        if (stan_wiersza(r) == 1)
            ustaw_stan(r - 1, 0);
    potw_pos->hide();
}

void Tstol_pok_info::potw_posClick()
{
    // A hidden confirm button means nothing is marked, so the employee only gets a message.
    if (!potw_pos->isVisibleTo(this)) {
        pytaj(QStringLiteral("Brak dostępnych posiłków!"), 25, false);
        return;
    }
    // Only the two canteen ids are filled in; stolowka_wpisu uses them with the patient's canteen
    // to pick the canteen each entry is written for.
    UstawieniaStolowki u;
    u.Stolowka = idstolowki;
    u.Stolowka2 = idstolowki2;
    // The cursor position is kept and restored below, after the batch, whether it succeeded or
    // not.
    const int biezacy = IBOsoby->recNo();
    bool blad = false;
    {
        // All marked records are written in one read-committed transaction and committed once, so
        // a failure on any of them saves none.
        NowySql sql = nowy_sql(fb::TransactionKind::ReadCommitted);
        try {
            if (!sql)
                throw fb::Error(QStringLiteral("Brak połączenia z bazą"));
            sql->setSql(sql_stolowka::DodajWejsciePokoj);
            for (int r = 0; r < IBOsoby->recordCount(); ++r) {
                // Only state 1 rows are written.
                if (m_stany.value(r, -1) != 1)
                    continue;
                sql->setParam(QStringLiteral("TYP_KONSUMENTA"), QStringLiteral("K"));
                sql->setParam(QStringLiteral("ID_KONSUMENTA"), IBOsoby->fieldAt(r, QStringLiteral("ID")).asInteger());
                sql->setParam(QStringLiteral("POSILEK"), jak_posilek);
                sql->setParam(QStringLiteral("ID_OPERATORA"), id_pracownika);
                sql->setParam(QStringLiteral("ID_STOLOWKI"),
                              u.stolowka_wpisu(IBOsoby->fieldAt(r, QStringLiteral("ID_STOLOWKI")).asInteger()));
                sql->setParam(QStringLiteral("WEJSCIE"), wejscie);
                sql->execute();
            }
            sql.transakcja()->commit();
        } catch (const std::exception& e) {
            const auto* fe = dynamic_cast<const fb::Error*>(&e);
            zapisz_log(fe ? fe->message() : QString::fromLocal8Bit(e.what()));
            // A failing rollback is swallowed, so the original error is the one logged and
            // reported.
            if (sql && sql.transakcja()) {
                try {
                    sql.transakcja()->rollback();
                } catch (...) {
                }
            }
            blad = true;
        }
    }
    if (biezacy >= 0)
        IBOsoby->setRecNo(biezacy);
    // On failure the dialog stays open with m_stany unchanged, so the marks remain for another
    // try; on success it closes with result 1.
    if (blad) {
        pytaj(QStringLiteral("Błąd zatwierdzania posiłków!"), 25, false);
        return;
    }
    done(1);
}

void Tstol_pok_info::PokazStrzalki()
{
    // Row 0 is the title row, so a TopRow above 1 means rows are hidden above. The down arrow
    // shows while rows remain below: TopRow 1 with 6 visible rows out of 11 shows it, since 7 <
    // 11.
    Image7->setVisible(lista->TopRow() > 1);
    Image8->setVisible(lista->TopRow() + lista->VisibleRowCount() < lista->RowCount());
}

void Tstol_pok_info::ZegarekTimer()
{
    // Uses the server's clock, not the station's.
    Czas->setText(formatuj_date(QStringLiteral("dddd | d MMMM yyyy | hh:nn:ss"), czas_serwera()));
}

// Reloads the list for the room and meal currently in pokoj and jak_posilek, then rewrites the
// titles so that column 4 names the meal.
void Tstol_pok_info::FormShow()
{
    ZegarekTimer();
    odswiez_liste();
    PokazStrzalki();
    Label1->setText(QStringLiteral("Lista osób przebywających w pokoju ") + pokoj);
    lista->Fields().GetItem(4)->setTitle(QStringLiteral("<p align =\"center\">") + SkrotPosilku(jak_posilek)
                                 + QStringLiteral("</font></p>"));
    lista->WriteTitles();
}

void Tstol_pok_info::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows requested by the program reload the list; a spontaneous show from the window
    // system does not. A database error is logged, and the dialog stays open with whatever the
    // grid holds.
    if (!e->spontaneous()) {
        try {
            FormShow();
        } catch (const std::exception& wyjatek) {
            const auto* fe = dynamic_cast<const fb::Error*>(&wyjatek);
            zapisz_log(fe ? fe->message() : QString::fromLocal8Bit(wyjatek.what()));
        }
    }
}

void Tstol_pok_info::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    PokazStrzalki();
}

void Tstol_pok_info::keyPressEvent(QKeyEvent* e)
{
    e->accept(); // no Esc, no default button
}
