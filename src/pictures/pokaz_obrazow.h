#pragma once

#include "pictures/konfiguracja_obrazow.h"

#include <QObject>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>


// The background picture show of the main screen: the configuration in use, the index of
// the picture on show and the timer that moves it on. Lives on the main thread; other
// threads hand a new configuration over with zamien_konfig, which waits for the main thread.
class PokazObrazow : public QObject {
    Q_OBJECT
public:
    PokazObrazow(QLabel* obrazek, QString scKonfig, QObject* parent = nullptr);
    ~PokazObrazow() override;

    // Local time of the station (tests inject their own).
    std::function<QDateTime()> zegar;

    // Start-up: loads folder/plik with its pictures and starts the show when that succeeds.
    bool wczytaj(const QString& folder, const QString& plik);

    void PokazObraz(bool od_poczatku);
    void Obrazy_tTimer() { PokazObraz(false); }

    // Makes the given configuration the one in use and starts its show; from any thread.
    void zamien_konfig(TDane nowa);
    // A copy of the configuration in use (its pictures shared); from any thread.
    TDane kopiuj_konfig();

    // The main thread takes no more hand-overs (program end): waiting ones give up.
    void zamknij();

    const TDane& daneKonfig() const { return m_dane; }
    int Obraz_indeks() const { return m_indeks; }
    QTimer* Obrazy_t() { return &m_timer; }
    QString scKonfig() const { return m_sc; }
    // The picture on show as it was last given to the label (null when empty).
    QImage obrazNaEkranie() const { return m_obraz; }

signals:
    // The chosen picture is on the label (after its decoding, for a JPEG).
    void pokazano();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    template <typename F> void na_watku_glownym(F&& f);
    // Puts the picture on the label; one still to be decoded is decoded and fitted off the
    // main thread, the one on show staying until then.
    void pokaz(const Obraz& obraz, bool rozciagnij);
    void ustaw(const QImage& obraz, bool rozciagnij, const QImage& widok);
    QSize obszar() const;
    void odswiez();

    QLabel* m_obrazek; // cleared when the label goes before the show does
    QString m_sc;
    TDane m_dane;
    int m_indeks = -1;
    QTimer m_timer;
    QImage m_obraz;
    bool m_rozciagnij = false;
    quint64 m_pokolenie = 0; // the latest choice; older decodings are dropped
    std::shared_ptr<std::atomic<bool>> m_zamkniety = std::make_shared<std::atomic<bool>>(false);
};
