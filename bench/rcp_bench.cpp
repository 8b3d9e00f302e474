// Card-to-screen latency of the work-time clock: a reader frame written into a
// pseudo-terminal at a mode-R station until the clock screen's first frame is painted
// with its events and month calendar, against the same database work alone (connect,
// the card lookup, the clock check, the screen's five queries, disconnect).
// The database gets 500 employees with two years of work-time events first (once).
// Usage: rcp_bench DATABASE (e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "app/glowne.h"
#include "controls/sDBAdvGrd.h"
#include "data/bazy_operacje.h"
#include "data/polaczenie.h"
#include "data/sql_teksty.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "platform/inifile.h"
#include "reader/czytnik_rfid.h"
#include "widgets/monthview.h"
#include "worktime/fabryka_rcp.h"
#include "worktime/kalendarz_rcp.h"
#include "worktime/sql_rcp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPierwszy = 5000; // IDs of the generated employees
constexpr int kIlu = 500;

QElapsedTimer zegar;
bool pokazano = false;
qint64 chwila = 0;
int wydarzen = 0;
int pozycji = 0;

// Notes that a widget has painted.
class Malowanie : public QObject {
public:
    bool jest = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            jest = true;
        return false;
    }
};

// The real clock screen, loaded; shown until its grid and calendar have painted once,
// then the moment is noted and the screen closes.
class Fabryka : public FabrykaRcp {
protected:
    int pokaz(Tr_info& e) override
    {
        Malowanie lista, kal;
        e.lista->viewport()->installEventFilter(&lista);
        e.kal->installEventFilter(&kal);
        e.showMaximized();
        while (!(lista.jest && kal.jest))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        chwila = zegar.nsecsElapsed();
        pokazano = true;
        wydarzen = e.IBZdarzenia->recordCount();
        pozycji = int(e.kal->items().size());
        e.hide();
        return ekran_anuluj;
    }
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void wykonaj(fb::Connection& c, const QString& sql)
{
    fb::Transaction t(&c, fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    s.setParamCheck(false);
    s.setSql(sql);
    s.execute();
    t.commit();
}

// 500 employees with reader cards, two years of events on every working day, this month's
// shifts, and a leave and a sick leave each.
void przygotuj(const QString& baza)
{
    fb::Connection c;
    c.setDatabaseName(baza);
    c.setParams(parametry_polaczenia_programu());
    c.open();
    {
        fb::Transaction t(&c, fb::TransactionKind::ReadOnly);
        t.start();
        fb::Statement s(&t);
        s.setSql(QStringLiteral("select count(*) from PRACOWNICY where ID >= %1").arg(kPierwszy));
        s.execute();
        if (s.value(0).toInt() >= kIlu)
            return;
    }
    std::fprintf(stderr, "generating %d employees with two years of events ...\n", kIlu);
    for (int od = 0; od < kIlu; od += 50) {
        wykonaj(c, QStringLiteral(
            "execute block as\n"
            "declare variable I integer; declare variable D date; declare variable H timestamp;\n"
            "begin\n"
            "  I = %1;\n"
            "  while (I < %2) do begin\n"
            "    insert into PRACOWNICY (ID, NAZWISKO, IMIE, STANOWISKO, RFID, ARCHIWALNY)\n"
            "      values (:I, 'Pracownik' || :I, 'Imię', 'Stanowisko ' || mod(:I, 17), '0099' || lpad(:I, 6, '0'), 'N');\n"
            "    D = dateadd(-730 day to current_date);\n"
            "    while (D < current_date) do begin\n"
            "      if (extract(weekday from D) between 1 and 5) then begin\n"
            "        H = dateadd(7 hour to cast(D as timestamp));\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, dateadd(-5 minute to :H), 'B', 1);\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, :H, 'I', 1);\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, dateadd(8 hour to :H), 'O', 1);\n"
            "        insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (:I, dateadd(485 minute to :H), 'b', 1);\n"
            "        if (D >= dateadd(-40 day to current_date)) then\n"
            "          insert into PRACOWNICY_CZAS_PR_DEF (ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_) values (:I, 'R', :D, :H, dateadd(8 hour to :H));\n"
            "      end\n"
            "      D = D + 1;\n"
            "    end\n"
            "    insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ)\n"
            "      values (100000 + :I, :I, dateadd(-20 day to current_date), dateadd(-17 day to current_date), 'U', 1);\n"
            "    insert into PRACOWNICY_CHOROBOWE (ID, ID_PRACOWNIKA, OD_, DO_) values (100000 + :I, :I, dateadd(-12 day to current_date), dateadd(-11 day to current_date));\n"
            "    I = I + 1;\n"
            "  end\n"
            "end")
                             .arg(kPierwszy + od)
                             .arg(kPierwszy + od + 50));
        std::fprintf(stderr, "  %d\n", od + 50);
    }
}

double przez_czytnik(int master, const QByteArray& numer, int ile)
{
    std::vector<double> czasy;
    for (int i = 0; i < ile; ++i) {
        pokazano = false;
        const QByteArray ramka = "\x02" + numer + "\x03";
        zegar.restart();
        if (::write(master, ramka.constData(), size_t(ramka.size())) != ramka.size())
            return -1;
        QEventLoop petla;
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(10000);
        while (!pokazano && limit.isActive())
            petla.processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!pokazano) {
            std::fprintf(stderr, "no clock screen within 10 s\n");
            return -1;
        }
        czasy.push_back(double(chwila) / 1e6);
        for (int k = 0; k < 20 && (DM1->IBBaza->isOpen() || !DM1->AktywnyEdit); ++k)
            petla.processEvents(QEventLoop::AllEvents, 10);
    }
    return mediana(czasy);
}

void zapytanie(fb::Transaction& t, const QString& sql, const QStringList& nazwy, const QVariantList& wartosci)
{
    fb::Dataset d(&t);
    d.setSql(sql);
    for (int i = 0; i < nazwy.size(); ++i)
        d.setParam(nazwy[i], wartosci[i]);
    d.open();
}

// The same database work alone.
double podloga(const QString& baza, const QByteArray& numer, int id, int ile)
{
    std::vector<double> czasy;
    for (int i = 0; i < ile; ++i) {
        QElapsedTimer t;
        t.start();
        fb::Connection c;
        c.setDatabaseName(baza);
        c.setParams(parametry_polaczenia_programu());
        c.open();
        fb::Transaction tr(&c, fb::TransactionKind::ReadOnly);
        tr.start();
        zapytanie(tr, sql_teksty::PomocniczaPole, {"POLE"}, {"FTP_LOCAL"});
        zapytanie(tr, sql_teksty::IBRFID, {"RFID"}, {QString::fromLatin1(numer)});
        zapytanie(tr, sql_teksty::ZegarRcpIstnieje, {"ID"}, {1});
        const QDate dzis = QDate::currentDate();
        zapytanie(tr, sql_rcp::Pracownik, {"ID"}, {id});
        zapytanie(tr, sql_rcp::IBZdarzenia, {"ID"}, {id});
        zapytanie(tr, sql_rcp::DniWolne, {"DT1", "DT2"},
                  {QDate(dzis.year(), dzis.month(), 1), QDate(dzis.year(), dzis.month(), dzis.daysInMonth())});
        zapytanie(tr, sql_rcp::IBCzasPracy, {"ID", "DT1", "DT2"},
                  {id, kalendarz_rcp::poczatek_miesiaca(dzis), kalendarz_rcp::koniec_miesiaca(dzis)});
        zapytanie(tr, sql_rcp::Imieniny, {"MIESIAC", "DZIEN"}, {QString::number(dzis.month()), QString::number(dzis.day())});
        tr.commit();
        c.close();
        czasy.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return mediana(czasy);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    const QString baza = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    qputenv("KIOSK_PROGRAM_PATH", QFile::encodeName(dir.path() + "/ValmorentaKiosk"));
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    platform::IniFile::writeValue(sciezka_ini(), "Polaczenie", "SerwerBaza", baza);
    przygotuj(baza);

    TDM1 dm;
    DM1 = &dm;
    Fabryka fabryka;
    ustaw_fabryke_ekranow(&fabryka);
    TValmorentaKiosk_lumera forma;
    forma.tryb = QLatin1Char('R');
    forma.rcp_zegar = 1;
    forma.show();
    app.processEvents();

    int master = -1, slave = -1;
    char nazwa[256] = {};
    if (openpty(&master, &slave, nazwa, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    if (!DM1->SerialPortNG1->otworz(QString::fromLocal8Bit(nazwa), 9600)) {
        std::fprintf(stderr, "cannot open the reader on %s\n", nazwa);
        return 1;
    }

    const int id = kPierwszy + 250;
    const QByteArray numer = "0099" + QByteArray::number(id).rightJustified(6, '0');
    przez_czytnik(master, numer, 3); // warm-up
    // The two sides alternate card by card on a shared machine.
    std::vector<double> ekran, baza_sama;
    for (int runda = 0; runda < 61; ++runda) {
        ekran.push_back(przez_czytnik(master, numer, 1));
        baza_sama.push_back(podloga(baza, numer, id, 1));
    }
    const double czas = mediana(ekran), floor = mediana(baza_sama);
    std::printf("work-time clock card : frame to first painted screen %7.2f ms (%d events, %d calendar items), "
                "floor %7.2f ms, ratio %.2f (goal: at most 1.30)\n",
                czas, wydarzen, pozycji, floor, czas / floor);
    ::close(master);
    ::close(slave);
    ustaw_fabryke_ekranow(nullptr);
    return 0;
}
