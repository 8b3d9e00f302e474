#pragma once

#include <QString>

// A named marker between processes: a lock file held with flock. The marker exists while
// a live process holds the lock on its file; a file left by a process that ended does not
// count.
class Znacznik {
public:
    explicit Znacznik(QString plik) : m_plik(std::move(plik)) {}
    ~Znacznik() { zwolnij(); }
    Znacznik(const Znacznik&) = delete;
    Znacznik& operator=(const Znacznik&) = delete;

    // Whether some process holds the marker. A file that cannot be opened for any reason
    // other than its absence counts as held.
    static bool istnieje(const QString& plik);

    // Takes the marker (shared, so several holders may announce themselves at once).
    bool utworz();
    void zwolnij();
    bool trzymany() const { return m_fd >= 0; }
    QString plik() const { return m_plik; }

private:
    QString m_plik;
    int m_fd = -1;
};
