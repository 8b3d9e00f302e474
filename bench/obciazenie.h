#pragma once

// The benchmarks' own work on the database outside what they measure (connecting as the
// program does, preparing rows, reading counts), and the scaffolding of a benchmark with N
// station processes on the server: the program starts copies of itself with "--stacja NR ...",
// each prints one line "STACJA <numbers>" at its end, and the parent adds them up and checks
// the database afterwards.
#include "data/polaczenie.h"
#include "fb/database.h"
#include "fb/statement.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace obciazenie {

// Opens `c` on `baza` as the program connects (its account, password and code page).
inline void otworz(fb::Connection& c, const QString& baza)
{
    c.setDatabaseName(baza);
    c.setParams(parametry_polaczenia_programu());
    c.open();
}

inline std::unique_ptr<fb::Connection> polacz(const QString& baza)
{
    auto c = std::make_unique<fb::Connection>();
    otworz(*c, baza);
    return c;
}

// The first column of the first row; null when there is no row or the value is NULL.
inline QVariant wartosc(fb::Connection* c, const QString& sql)
{
    fb::Transaction t(c, fb::TransactionKind::ReadCommitted);
    t.start();
    fb::Statement s(&t);
    s.setSql(sql);
    s.execute();
    return s.eof() || s.isNull(0) ? QVariant() : s.value(0);
}

inline qint64 liczba(fb::Connection* c, const QString& sql)
{
    return wartosc(c, sql).toLongLong();
}

inline void wykonaj(fb::Transaction& t, const QString& sql)
{
    fb::Statement s(&t);
    s.setParamCheck(false);
    s.setSql(sql);
    s.execute();
}

// `sql` in a read-committed transaction of its own, committed.
inline void wykonaj(fb::Connection& c, const QString& sql)
{
    fb::Transaction t(&c, fb::TransactionKind::ReadCommitted);
    t.start();
    wykonaj(t, sql);
    t.commit();
}

// Argument i as a number, or the default when it is not given.
inline int wartosc_arg(int argc, char** argv, int i, int domyslna)
{
    return argc > i ? QByteArray(argv[i]).toInt() : domyslna;
}

// Starts stations 1 to `ile`: this program with "--stacja NR" and the station's own arguments.
inline std::vector<std::unique_ptr<QProcess>> uruchom(int ile, const std::function<QStringList(int nr)>& argumenty)
{
    std::vector<std::unique_ptr<QProcess>> procesy;
    for (int s = 1; s <= ile; ++s) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--stacja"), QString::number(s)} + argumenty(s));
        procesy.push_back(std::move(p));
    }
    return procesy;
}

// Waits for every station and hands each "STACJA" line of at least `pol` words ("STACJA"
// first) to `dodaj`. False when a station failed, did not end in ten minutes or printed no
// such line.
inline bool zbierz(std::vector<std::unique_ptr<QProcess>>& procesy, int pol, const std::function<void(const QStringList&)>& dodaj)
{
    bool dobrze = true;
    for (size_t s = 0; s < procesy.size(); ++s) {
        QProcess& p = *procesy[s];
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "station %d failed (exit %d)\n", int(s + 1), p.exitCode());
            dobrze = false;
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const qsizetype i = out.indexOf(QLatin1String("STACJA "));
        if (i < 0) {
            dobrze = false;
            continue;
        }
        const QStringList f = out.mid(i).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
        if (f.size() < pol) {
            dobrze = false;
            continue;
        }
        dodaj(f);
    }
    return dobrze;
}

// One line per check: what, the value found, the value expected, "ok" or "FAILED".
class Sprawdzenia {
public:
    explicit Sprawdzenia(int szerokosc) : m_szerokosc(szerokosc) {}
    void operator()(const char* co, qint64 jest, qint64 ma_byc)
    {
        const bool ok = jest == ma_byc;
        std::printf("  %-*s %8lld (expected %lld) %s\n", m_szerokosc, co, static_cast<long long>(jest),
                    static_cast<long long>(ma_byc), ok ? "ok" : "FAILED");
        m_dobrze = m_dobrze && ok;
    }
    bool dobrze() const { return m_dobrze; }

    // No warehouse or document lock left behind: neither its row nor a live one.
    void bez_blokad(fb::Connection* c)
    {
        (*this)("lock rows in UNIKATY", liczba(c, QStringLiteral("select count(*) from UNIKATY")), 0);
        (*this)("locks in UNIKATY_AKTYWNE", liczba(c, QStringLiteral("select count(*) from UNIKATY_AKTYWNE")), 0);
    }

    // The verdict line of the checks and of the stations' ends; the benchmark's exit code.
    int werdykt(bool stacje_skonczyly) const
    {
        const bool dobrze = stacje_skonczyly && m_dobrze;
        std::printf("%s\n", dobrze ? "all checks passed" : "CHECKS FAILED");
        return dobrze ? 0 : 1;
    }

private:
    int m_szerokosc;
    bool m_dobrze = true;
};

} // namespace obciazenie
