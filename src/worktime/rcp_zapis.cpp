/*
 * Confirms and records one chosen event. The window shows the event's picture, text and colour,
 * lets a bar run down over about a second, and writes the event when the 1700 ms single-shot
 * TimerZapis fires. Cancel before the write ends the dialog with 2; the write ends it with 1 on
 * success and 2 on failure. m_zapis, set when the write begins, shuts out cancel and a second
 * write. The caller sets the employee, code, clock, minutes and time source before the window is
 * shown.
 */
#include "worktime/rcp_zapis.h"

#include "data/bazy_operacje.h"
#include "fb/error.h"
#include "widgets/clicklabel.h"
#include "worktime/sql_rcp.h"
#include "worktime/zdarzenia_rcp.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

Tr_zapis::Tr_zapis(QWidget* parent) : OknoRcp(QStringLiteral("r_zapis"), QSize(546, 148), parent)
{
    // Server time by default; Tr_info passes in its own time source.
    czas = [] { return czas_serwera(); };

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(6, 6, 6, 6);
    auto* wiersz = new QHBoxLayout;
    uklad->addLayout(wiersz, 1);

    const struct {
        QLabel** obraz;
        const char* nazwa;
        char kod;
    } obrazy[] = {{&rozpoczecie, "rozpoczecie", 'I'}, {&zakonczenie, "zakonczenie", 'O'}, {&wyjscie_s, "wyjscie_s", 's'},
                  {&wyjscie_p, "wyjscie_p", 'p'},     {&powrot, "powrot", 'i'},           {&wej_ob, "wej_ob", 'B'},
                  {&wyj_ob, "wyj_ob", 'b'}};
    // The pictures are made once here, and PokazZdarzenie shows the one for the chosen code.
    for (const auto& o : obrazy) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(o.nazwa));
        l->setPixmap(zdarzenia_rcp::obraz(QLatin1Char(o.kod), false, 106));
        l->setFixedSize(106, 106);
        *o.obraz = l;
        wiersz->addWidget(l); // only one is ever visible: they share the place on the left
    }

    zdarzenie = new QLabel(QStringLiteral("WYBRANA OPCJA"), this);
    zdarzenie->setObjectName(QStringLiteral("zdarzenie"));
    zdarzenie->setWordWrap(true);
    zdarzenie->setAlignment(Qt::AlignCenter);
    zdarzenie->setAutoFillBackground(true);
    styl_tytulu(zdarzenie);
    wiersz->addWidget(zdarzenie, 1);

    anulacja = new widgets::ClickLabel(QString(), this);
    anulacja->setObjectName(QStringLiteral("anulacja"));
    anulacja->setPixmap(zdarzenia_rcp::obraz_anuluj(106));
    anulacja->setFixedSize(106, 106);
    wiersz->addWidget(anulacja);

    progress = nowy_pasek();
    uklad->addWidget(progress);

    TimerZapis = new QTimer(this);
    TimerZapis->setObjectName(QStringLiteral("TimerZapis"));
    TimerZapis->setSingleShot(true);
    // TimerZapis waits 1700 ms before writing while TimerProgress ticks every 10 ms. The bar
    // therefore empties after about 1000 ms, and the write follows about 700 ms later.
    TimerZapis->setInterval(1700);
    TimerProgress = new QTimer(this);
    TimerProgress->setObjectName(QStringLiteral("TimerProgress"));
    TimerProgress->setInterval(10);

    connect(TimerZapis, &QTimer::timeout, this, &Tr_zapis::TimerZapisTimer);
    connect(TimerProgress, &QTimer::timeout, this, &Tr_zapis::TimerProgressTimer);
    connect(anulacja, &widgets::ClickLabel::clicked, this, &Tr_zapis::anulacjaClick);
}

// Hides all seven pictures. Then, when zdarzenia_rcp::napis_paska knows the first code character,
// it shows that code's text (CR-LF turned into newlines), colour and picture. For an empty or
// unknown code the title keeps its text, no picture shows and the window keeps its colour.
void Tr_zapis::PokazZdarzenie()
{
    for (QLabel* l : {rozpoczecie, zakonczenie, wyjscie_s, wyjscie_p, powrot, wej_ob, wyj_ob})
        l->hide();
    const QChar kod = r_zapis_wybrane_zdarzenie.isEmpty() ? QLatin1Char('N') : r_zapis_wybrane_zdarzenie.at(0);
    QColor kolor = palette().color(QPalette::Window);
    const QString napis = zdarzenia_rcp::napis_paska(kod);
    if (!napis.isEmpty()) {
        zdarzenie->setText(QString(napis).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        kolor = zdarzenia_rcp::kolor_paska(kod);
        QLabel* obraz = nullptr;
        switch (kod.unicode()) {
        case 'B': obraz = wej_ob; break;
        case 'b': obraz = wyj_ob; break;
        case 'I': obraz = rozpoczecie; break;
        case 'O': obraz = zakonczenie; break;
        case 'i': obraz = powrot; break;
        case 'p': obraz = wyjscie_p; break;
        case 's': obraz = wyjscie_s; break;
        default: break;
        }
        if (obraz)
            obraz->show();
    }
    // The chosen colour goes to the window, to the title's background behind white text, and to
    // the bar.
    QPalette p = palette();
    p.setColor(QPalette::Window, kolor);
    setPalette(p);
    QPalette pz = zdarzenie->palette();
    pz.setColor(QPalette::Window, kolor);
    pz.setColor(QPalette::WindowText, Qt::white);
    zdarzenie->setPalette(pz);
    progress->setStyleSheet(styl_paska(kolor));
}

// Everything starts when the window is shown: the event display, a full bar and both timers.
void Tr_zapis::pokazane()
{
    PokazZdarzenie();
    progress->setRange(0, 100);
    progress->setValue(100);
    TimerZapis->start();
    TimerProgress->start();
}

// The bar only shows the time passing; when it empties it just stops, and the write waits for
// TimerZapis.
void Tr_zapis::TimerProgressTimer()
{
    progress->setValue(progress->value() - 1);
    if (progress->value() <= progress->minimum())
        TimerProgress->stop();
}

// Does nothing once the write has begun.
void Tr_zapis::TimerZapisTimer()
{
    if (m_zapis)
        return;
    done(ZapiszZdarzenie() ? 1 : 2);
}

void Tr_zapis::anulacjaClick()
{
    if (m_zapis)
        return; // the write has started
    TimerZapis->stop();
    TimerProgress->stop();
    done(2);
}

// Runs in one read-committed transaction. When rcp_minut is above 0, UsunOstatnie runs first for
// the employee with the time rcp_minut minutes before now (3 gives now minus 180 seconds). Then
// Dodaj runs with the employee, code and clock, followed by a commit. Setting m_zapis, hiding
// cancel and stopping the timers come first so nothing else can end the dialog during the write.
bool Tr_zapis::ZapiszZdarzenie()
{
    m_zapis = true;
    anulacja->hide();
    TimerZapis->stop();
    TimerProgress->stop();
    // Declared outside the try so the catch can still reach its transaction.
    NowySql s;
    try {
        s = nowy_sql(fb::TransactionKind::ReadCommitted);
        // Without a statement nothing is written, and the caller ends the dialog with 2.
        if (!s)
            return false;
        if (rcp_minut > 0) {
            s->setSql(sql_rcp::UsunOstatnie);
            s->prepare();
            s->setParam(QStringLiteral("ID_PRACOWNIKA"), r_zapis_id_pracownika);
            s->setParam(QStringLiteral("KIEDY"), czas().addSecs(-qint64(rcp_minut) * 60));
            s->execute();
        }
        s->setSql(sql_rcp::Dodaj);
        s->prepare();
        s->setParam(QStringLiteral("ID_PRACOWNIKA"), r_zapis_id_pracownika);
        s->setParam(QStringLiteral("IO"), r_zapis_wybrane_zdarzenie);
        s->setParam(QStringLiteral("ZEGAR"), rcp_zegar);
        s->execute();
        s.transakcja()->commit();
        return true;
    } catch (const std::exception&) {
        // The delete and the insert go back together: no event is lost without its successor.
        if (s && s.transakcja()->isActive()) {
            try {
                // A failing rollback is swallowed, and the result is false either way.
                s.transakcja()->rollback();
            } catch (const std::exception&) {
            }
        }
        return false;
    }
}
