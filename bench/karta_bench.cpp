// Card-to-screen latency: a reader frame written into a pseudo-terminal until the
// dispatch's target screen is shown with its data loaded, for a patient's card and an
// employee's card at a treatment-room station, with the connection made per request.
// The floor is the same connect, statements and disconnect through the database layer
// alone. Usage: karta_bench DATABASE (e.g. 127.0.0.1/3050:/var/tmp/kiosk-fb/bench.fdb)
#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "app/glowne.h"
#include "data/polaczenie.h"
#include "data/sql_teksty.h"
#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/statement.h"
#include "patient/kracjusz_info.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

QElapsedTimer zegar;
bool pokazano = false;
qint64 chwila = 0;

void oznacz()
{
    chwila = zegar.nsecsElapsed();
    pokazano = true;
}

// The real patient screen, prepared and loaded; instead of waiting for the patient it
// notes the moment and closes. The employee's route is noted where its screen opens.
class Fabryka : public FabrykaPacjenta {
public:
    int p_info(int) override
    {
        oznacz();
        return ekran_anuluj;
    }

protected:
    int pokaz(Tk_info&) override
    {
        oznacz();
        return ekran_anuluj;
    }
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Karta {
    const char* nazwa;
    QByteArray numer;
};

double przez_czytnik(int master, const Karta& karta, int ile)
{
    std::vector<double> czasy;
    for (int i = 0; i < ile; ++i) {
        pokazano = false;
        const QByteArray ramka = "\x02" + karta.numer + "\x03";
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
            std::fprintf(stderr, "%s: no screen within 10 s\n", karta.nazwa);
            return -1;
        }
        czasy.push_back(double(chwila) / 1e6);
        // Let the request finish (database closed, reader re-armed) before the next card.
        for (int k = 0; k < 20 && (DM1->IBBaza->isOpen() || !DM1->AktywnyEdit); ++k)
            petla.processEvents(QEventLoop::AllEvents, 10);
    }
    return mediana(czasy);
}

// The statements the request sends, through the database layer alone.
double podloga(const QString& baza, const std::function<void(fb::Connection&)>& praca, int ile)
{
    std::vector<double> czasy;
    for (int i = 0; i < ile; ++i) {
        QElapsedTimer t;
        t.start();
        fb::Connection c;
        c.setDatabaseName(baza);
        c.setParams(parametry_polaczenia_programu());
        c.open();
        praca(c);
        c.close();
        czasy.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return mediana(czasy);
}

void zapytanie(fb::Transaction& t, const QString& sql, const QString& nazwa, const QVariant& wartosc)
{
    fb::Dataset d(&t);
    d.setSql(sql);
    if (!nazwa.isEmpty())
        d.setParam(nazwa, wartosc);
    d.open();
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

    TDM1 dm;
    DM1 = &dm;
    Fabryka fabryka;
    ustaw_fabryke_ekranow(&fabryka);
    TValmorentaKiosk_lumera forma;
    forma.tryb = QLatin1Char('Z');
    forma.kuracjusz_timeout = 60;
    forma.pracownik_timeout = 60;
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

    const int ile = 31;
    const Karta pacjent{"patient card", "0004511111"};
    const Karta pracownik{"employee card", "0007700001"};
    przez_czytnik(master, pacjent, 3); // warm-up
    const double czas_pacjent = przez_czytnik(master, pacjent, ile);
    const double czas_pracownik = przez_czytnik(master, pracownik, ile);

    const auto wspolne = [](fb::Connection& c, fb::Transaction& t, const QString& rfid) {
        zapytanie(t, sql_teksty::PomocniczaPole, "POLE", "FTP_LOCAL");
        zapytanie(t, sql_teksty::IBRFID, "RFID", rfid);
        (void)c;
    };
    const double floor_pacjent = podloga(baza, [&](fb::Connection& c) {
        fb::Transaction t(&c, fb::TransactionKind::ReadOnly);
        t.start();
        wspolne(c, t, "0004511111");
        zapytanie(t, sql_teksty::IBKuracjusz, "ID_KURACJUSZA", 1);
        zapytanie(t, sql_teksty::KInfoPlanDnia, "ID_KURACJUSZA", 1);
        zapytanie(t, sql_teksty::KInfoKoszyk, "ID_KURACJUSZA", 1);
        zapytanie(t, sql_teksty::KInfoHistoria, "ID_KURACJUSZA", 1);
        t.commit();
    }, ile);
    const double floor_pracownik = podloga(baza, [&](fb::Connection& c) {
        fb::Transaction t(&c, fb::TransactionKind::ReadOnly);
        t.start();
        wspolne(c, t, "0007700001");
        QString pracownik = sql_teksty::IBPracownik;
        pracownik.replace("1 = 0", "O.ID = :ID");
        zapytanie(t, pracownik, "ID", 1);
        zapytanie(t, "select P.ID_PRAWA from OPERATORZY_PRAWA P where P.ID_OPERATORA = :ID and "
                     "(P.ID_PRAWA in (218,219,228)) rows 1", "ID", 1);
        t.commit();
        fb::Transaction w(&c, fb::TransactionKind::ReadCommitted);
        w.start();
        fb::Statement s(&w);
        s.setSql("insert into KARTY_UZYCIE (ID_OSOBY, TYP_OSOBY, KOMPUTER, SPOSOB, GDZIE) "
                 "values (:ID_OSOBY, 'P', 'BENCH', 'K', 560)");
        s.setParam("ID_OSOBY", 1);
        s.execute();
        w.commit();
    }, ile);

    std::printf("patient card  : frame to screen %7.2f ms, floor %7.2f ms, ratio %.2f (goal: at most 1.50)\n",
                czas_pacjent, floor_pacjent, czas_pacjent / floor_pacjent);
    std::printf("employee card : frame to screen %7.2f ms, floor %7.2f ms, ratio %.2f (goal: at most 1.50)\n",
                czas_pracownik, floor_pracownik, czas_pracownik / floor_pracownik);
    ::close(master);
    ::close(slave);
    ustaw_fabryke_ekranow(nullptr);
    return 0;
}
