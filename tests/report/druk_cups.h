/*
 * Helpers for tests that print through a private CUPS daemon named by the environment. They check
 * that the daemon is set up (with a skip macro for tests), give each queue's output file path,
 * wait on a condition while the event loop runs, and query the daemon over IPP for a queue's
 * newest job number and for a job's attributes once it has ended.
 */
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QString>
#include <QThread>
#include <QVariant>
#include <cups/cups.h>
#include <gtest/gtest.h>

// The private CUPS daemon of the test command (scripts/cups.sh): jobs go to its queues only.
namespace druk {

// Both variables are needed: CUPS_SERVER sends libcups requests to the private daemon, and
// KIOSK_CUPS_OUT names the folder where its queues write their output.
inline bool cupsTestowy()
{
    return !qEnvironmentVariableIsEmpty("CUPS_SERVER") && !qEnvironmentVariableIsEmpty("KIOSK_CUPS_OUT");
}

// The do/while(0) lets the macro stand as a single statement. GTEST_SKIP returns from the
// enclosing function, so the macro must be used in the test body itself.
#define WYMAGA_CUPS()                                                                                              \
    do {                                                                                                           \
        if (!druk::cupsTestowy())                                                                                  \
            GTEST_SKIP() << "no private CUPS daemon (scripts/test.sh starts one)";                                \
    } while (0)

inline QString wyjscie(const QString& kolejka)
{
    // For example "kiosk-pdf" gives "<KIOSK_CUPS_OUT>/kiosk-pdf.out".
    return qEnvironmentVariable("KIOSK_CUPS_OUT") + QLatin1Char('/') + kolejka + QStringLiteral(".out");
}

// Runs the event loop until `warunek` holds or `ms` pass; whether it held.
template <typename F>
bool czekaj(F warunek, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    // The condition is checked before the clock, so one that already holds returns true even when
    // ms is 0.
    while (!warunek()) {
        if (t.elapsed() > ms)
            return false;
        // Each pass handles events for up to 20 ms and then sleeps 1 ms, so a test waiting on
        // signals does not spin the CPU.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// The number of the newest job of the queue (0 when it has none).
inline int ostatnieZadanie(const char* kolejka = "kiosk-tace")
{
    cups_job_t* jobs = nullptr;
    // myjobs 0 and CUPS_WHICHJOBS_ALL include every user's jobs, finished ones too, so a job that
    // has already completed still counts.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kolejka, 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    // The newest job is taken to be the one with the highest number.
    for (int i = 0; i < n; ++i)
        id = qMax(id, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return id;
}

// The job's attributes as texts (several values joined by ","), after it has ended.
inline QMap<QString, QString> zadanie(int id, int sekundy = 60)
{
    QMap<QString, QString> wynik;
    // One try every 100 ms, so sekundy 60 gives 600 tries, about a minute plus request time.
    for (int i = 0; i < sekundy * 10; ++i) {
        // Cleared on every try so the map always holds a single response.
        wynik.clear();
        ipp_t* req = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
        ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        const char* all = "all";
        // The single keyword "all" asks for every job attribute, not just the defaults.
        ippAddStrings(req, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, &all);
        ipp_t* resp = cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/");
        if (resp) {
            for (ipp_attribute_t* a = ippFirstAttribute(resp); a; a = ippNextAttribute(resp)) {
                if (!ippGetName(a))
                    continue;
                char buf[1024];
                // Values longer than the buffer come back truncated.
                ippAttributeString(a, buf, sizeof buf);
                wynik.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(buf));
            }
            ippDelete(resp);
        }
        // ippAttributeString writes the job state as its keyword, such as "completed". The toInt
        // check covers a numeric form, where canceled, aborted and completed are the states at or
        // above IPP_JSTATE_CANCELED.
        const int stan = wynik.value(QStringLiteral("job-state")).toInt();
        const QString s = wynik.value(QStringLiteral("job-state"));
        if (s == QLatin1String("completed") || s == QLatin1String("aborted") || s == QLatin1String("canceled") ||
            stan >= IPP_JSTATE_CANCELED)
            return wynik;
        QThread::msleep(100);
    }
    // On timeout the last try's attributes are returned, perhaps empty, and callers see this
    // through the job-state check.
    return wynik;
}

} // namespace druk
