#include "treatment/lista_zatw.h"

#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "app/glowne.h"
#include "cards/karty.h"
#include "screens/klawiatura.h"
#include "common/wspolne.h"
#include "fb/dataset.h"
#include "platform/settingsstore.h"
#include "treatment/prac_info.h"
#include "treatment/wyb_zab.h"
#include "widgets/clicklabel.h"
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

void tlo(QWidget* w, const QColor& kolor, const QColor& tekst = QColor())
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor);
    if (tekst.isValid())
        p.setColor(QPalette::WindowText, tekst);
    w->setPalette(p);
}

widgets::ClickLabel* przycisk(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    auto* l = new widgets::ClickLabel(tekst, rodzic);
    l->setObjectName(QLatin1String(nazwa));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(50, 50);
    return l;
}

} // namespace

Tlista_do_zatw::Tlista_do_zatw(QWidget* parent) : TEkranKarty(parent, true)
{
    setObjectName(QStringLiteral("lista_do_zatw"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(1024, 700);
    if (DM1) {
        m_kod_pracownika = DM1->p_kod;
        if (DM1->IBPracownik->isOpen() && !DM1->IBPracownik->isEmpty())
            m_id_pracownika = DM1->IBPracownik->field(QStringLiteral("ID")).asInteger();
    }

    auto* glowny = new QVBoxLayout(this);
    glowny->setContentsMargins(0, 0, 0, 0);
    auto* gora = new QHBoxLayout;
    Image4 = przycisk(QStringLiteral("✕"), this, "Image4");
    gora->addWidget(Image4);
    gora->addWidget(Tresc, 1);
    Klaw = new QWidget(this);
    auto* kl = new QHBoxLayout(Klaw);
    kl->setContentsMargins(0, 0, 0, 0);
    Image2 = przycisk(QStringLiteral("⌨"), Klaw, "Image2");
    kl->addWidget(Image2);
    gora->addWidget(Klaw);
    glowny->addLayout(gora);

    PanelSrodek = new QWidget(this);
    auto* srodek = new QHBoxLayout(PanelSrodek);
    lista_w = new TDBAdvStringGrid(PanelSrodek);
    lista_w->setObjectName(QStringLiteral("lista_w"));
    srodek->addWidget(lista_w, 1);
    auto* prawa = new QVBoxLayout;
    Image7 = przycisk(QStringLiteral("⇞"), PanelSrodek, "Image7");
    Image8 = przycisk(QStringLiteral("⇟"), PanelSrodek, "Image8");
    prawa->addWidget(Image7);
    prawa->addStretch(1);
    prawa->addWidget(Image8);
    srodek->addLayout(prawa);
    glowny->addWidget(PanelSrodek, 1);

    PanelDol = new QWidget(this);
    PanelDol->setFixedHeight(39);
    auto* dol = new QHBoxLayout(PanelDol);
    dol->addWidget(Czas, 1);
    glowny->addWidget(PanelDol);

    lista_w->BeginLoading();
    lista_w->setFixedRows(1);
    lista_w->setFixedCols(0);
    lista_w->setColCount(3);
    lista_w->setRowCount(2);
    const int szer[] = {128, 739, 90};
    for (int c = 0; c < 3; ++c)
        lista_w->setColWidths(c, szer[c]);
    lista_w->setDefaultRowHeight(120);
    lista_w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_w->setGridImages(&widgets::ImageList::shared());
    if (p_info)
        lista_w->setPictureContainer(&p_info->kontener);
    lista_w->Loaded();
    lista_w->setRowHeights(0, 33);

    auto klawisz = [this](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(lista_w, &e);
    };
    connect(Image7, &widgets::ClickLabel::clicked, this, [klawisz] { klawisz(Qt::Key_PageUp); });
    connect(Image8, &widgets::ClickLabel::clicked, this, [klawisz] { klawisz(Qt::Key_PageDown); });
    connect(Image4, &widgets::ClickLabel::clicked, this, [this] { done(2); });
    connect(Image2, &widgets::ClickLabel::clicked, this, [this] {
        QString tekst;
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
    Klaw->setVisible(ValmorentaKiosk_lumera && ValmorentaKiosk_lumera->klw);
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

void Tlista_do_zatw::UstawKolory()
{
    const bool k = wysoki_kontrast;
    tlo(PanelSrodek, k ? QColor(Qt::black) : kolor_z_bgr(0xF7F6F5));
    tlo(PanelDol, k ? QColor(Qt::black) : kolor_z_bgr(0xDAAE04));
    QPalette c = Czas->palette();
    c.setColor(QPalette::WindowText, k ? QColor(Qt::yellow) : QColor(Qt::white));
    Czas->setPalette(c);
    QPalette p = lista_w->palette();
    p.setColor(QPalette::Base, k ? QColor(Qt::black) : QApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::Text, k ? QColor(Qt::yellow) : QColor(Qt::black));
    lista_w->setPalette(p);
    lista_w->setSelectionColor(k ? kolor_z_bgr(0x008080) : kolor_z_bgr(0xEACAB6));
    const char* tytuly[] = {"Godzina", "Opis", "Uwagi"};
    for (int i = 0; i < 3; ++i)
        lista_w->setCells(i, 0, Tp_info::tytul_kolumny(QString::fromUtf8(tytuly[i]), k));
}

void Tlista_do_zatw::Dodaj(const QString& godzina_pokoj, const QString& opis, const QString& uwagi)
{
    auto_uwagi = platform::SettingsStore::user().readBool(klucz_stacji, QStringLiteral("AutomatyczneWyswietlanieUwag"), false);
    for (int r = 1; r < lista_w->RowCount(); ++r) {
        if (lista_w->Cells(0, r) == godzina_pokoj) {
            lista_w->setRow(r);
            return;
        }
    }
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
    if (r >= 1 && !u.isEmpty() && auto_uwagi && u.contains(QStringLiteral("src=\"info\"")))
        okno_info_wiersza(r);
}

void Tlista_do_zatw::okno_info_wiersza(int row)
{
    if (!p_info)
        return;
    const QString t = lista_w->Cells(0, row);
    bool ok = false;
    int id = wartosc_znacznika(t, QStringLiteral("[@ID:")).trimmed().toInt(&ok);
    if (!ok)
        id = -1;
    p_info->pokaz_okno_info(wartosc_znacznika(t, QStringLiteral("[@ZRODLO:")), id);
}

void Tlista_do_zatw::lista_wClickCell(int row, int col)
{
    if (col != 2 || row < 1)
        return;
    const QString u = lista_w->Cells(2, row);
    if (!u.isEmpty() && u.contains(QStringLiteral("src=\"info\"")))
        okno_info_wiersza(lista_w->Row());
}

void Tlista_do_zatw::kartaWczytana(const QString& kod)
{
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
    if (q->recordCount() > 1) {
        q->first();
        Tli_wyb wybor(this);
        wybor.wysoki_kontrast = wysoki_kontrast;
        if (pokaz_podrzedny(wybor) != 1)
            return;
    }
    const QTime g = q->field(QStringLiteral("GODZINA")).value().toTime();
    if (!ValmorentaKiosk_lumera || ValmorentaKiosk_lumera->SprawdzCzas(g))
        Dodaj(q->field(QStringLiteral("godzina_pokoj")).asString(), q->field(QStringLiteral("opis")).asString(),
              q->field(QStringLiteral("uwagi1")).asString());
    else
        PokazKomunikat(QStringLiteral("Zabieg może być wykonany o godzinie: ") + g.toString(QStringLiteral("hh:mm")));
}
