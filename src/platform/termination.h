#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// SIGTERM and SIGINT as a Qt signal: the handler only writes the signal's number to a
// pipe, and the notifier delivers it on the event loop, where a clean end is safe.
// One instance at a time; the previous handlers come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // For other code that learns of the signal first (the database client library
    // holds SIGTERM and SIGINT once it has attached): safe from any thread; 0 when the
    // signal's number is not known.
    static void notify(int signo);

signals:
    // The number of the signal when known, else 0.
    void terminationRequested(int signo);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
