/*
 * Drives the background show on a label. wczytaj or zamien_konfig puts a configuration in place,
 * and PokazObraz picks the next showable picture and rearms the repeating timer with that
 * picture's display time. pokaz fits the picture to the label's contents area. An undecoded JPEG
 * is decoded through QtConcurrent, and m_pokolenie discards results whose choice was overtaken in
 * the meantime. Resizes of the label refit the picture, and other threads reach the configuration
 * only through na_watku_glownym, which queues work to this object's thread and waits for it.
 */
#include "pictures/pokaz_obrazow.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QPixmap>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

PokazObrazow::PokazObrazow(QLabel* obrazek, QString scKonfig, QObject* parent)
    : QObject(parent), m_obrazek(obrazek), m_sc(std::move(scKonfig))
{
    zegar = [] { return QDateTime::currentDateTime(); };
    m_timer.setObjectName(QStringLiteral("Obrazy_t"));
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &PokazObrazow::Obrazy_tTimer);
    if (m_obrazek) {
        m_obrazek->installEventFilter(this);
        // With a direct connection the pointer is cleared while the label is being destroyed.
        connect(m_obrazek, &QObject::destroyed, this, [this] { m_obrazek = nullptr; }, Qt::DirectConnection);
    }
}

PokazObrazow::~PokazObrazow()
{
    if (m_obrazek)
        m_obrazek->removeEventFilter(this);
}

bool PokazObrazow::wczytaj(const QString& folder, const QString& plik)
{
    TDane dane = WczytajKonfig(m_sc, folder, plik);
    if (dane.folder.isEmpty() || !WczytajObrazy(m_sc, dane))
        return false;
    m_dane = std::move(dane);
    PokazObraz(true);
    return true;
}

void PokazObrazow::PokazObraz(bool od_poczatku)
{
    m_timer.stop();
    if (od_poczatku)
        m_indeks = -2;
    const int stary = m_indeks;
    m_indeks = WybierzObraz(m_dane, m_indeks, zegar());
    // When the same index comes back, the picture stays on screen and only the timer restarts.
    if (m_indeks != stary) {
        if (m_indeks == -1) {
            Obraz domyslny;
            if (!m_dane.domyslneTloPlik.isEmpty() && poprawna_nazwa_pliku(m_dane.domyslneTloPlik)
                && poprawna_nazwa_pliku(m_dane.folder))
                domyslny = Obraz::z_pliku(m_sc + QLatin1Char('/') + m_dane.folder + QStringLiteral("/tlo/")
                                          + m_dane.domyslneTloPlik);
            // With no showable picture, the default one is shown and the choice is retried every
            // minute. A default picture that cannot be read leaves domyslny null, and the label is
            // cleared.
            m_timer.setInterval(60000);
            pokaz(domyslny, false);
        } else {
            const TGrafika& g = m_dane.listaTlo[size_t(m_indeks)];
            // czasWyswietlania is capped at kNajdluzejSekund when parsed, so the product fits an
            // int.
            m_timer.setInterval(int(g.czasWyswietlania) * 1000);
            pokaz(g.obraz, g.dopasowanie);
        }
    }
    m_timer.start();
}

namespace {

// The picture as the area shows it: stretched to it, or shrunk to fit keeping its shape and
// never enlarged. Null when it stays as it is.
QImage dopasuj(const QImage& obraz, QSize obszar, bool rozciagnij)
{
    if (obraz.isNull() || obszar.isEmpty())
        return {};
    if (rozciagnij)
        return obraz.scaled(obszar, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (obraz.width() > obszar.width() || obraz.height() > obszar.height())
        return obraz.scaled(obszar, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {};
}

struct Zdekodowany {
    QImage obraz;
    QImage widok;
    QSize obszar;
};

} // namespace

QSize PokazObrazow::obszar() const
{
    return m_obrazek ? m_obrazek->contentsRect().size() : QSize();
}

void PokazObrazow::pokaz(const Obraz& obraz, bool rozciagnij)
{
    // Each call starts a new generation, so a decoding that finishes after a later choice is
    // dropped.
    const quint64 nr = ++m_pokolenie;
    // A null or already decoded picture is put up at once on this thread.
    if (obraz.isNull() || obraz.zdekodowany()) {
        const QImage o = obraz.dekoduj();
        ustaw(o, rozciagnij, dopasuj(o, obszar(), rozciagnij));
        return;
    }
    auto* obserwator = new QFutureWatcher<Zdekodowany>(this);
    connect(obserwator, &QFutureWatcherBase::finished, this, [this, obserwator, nr, rozciagnij] {
        obserwator->deleteLater();
        if (nr != m_pokolenie)
            return;
        const Zdekodowany z = obserwator->result();
        // The label may have been resized during decoding; the precomputed view is used only if
        // the area is unchanged.
        if (z.obszar == obszar())
            ustaw(z.obraz, rozciagnij, z.widok);
        else
            ustaw(z.obraz, rozciagnij, dopasuj(z.obraz, obszar(), rozciagnij));
    });
    // The picture is captured by value, together with the area at the moment of the call.
    obserwator->setFuture(QtConcurrent::run([obraz, rozciagnij, cel = obszar()] {
        Zdekodowany z;
        z.obraz = obraz.dekoduj();
        z.obszar = cel;
        z.widok = dopasuj(z.obraz, cel, rozciagnij);
        return z;
    }));
}

void PokazObrazow::ustaw(const QImage& obraz, bool rozciagnij, const QImage& widok)
{
    m_obraz = obraz;
    m_rozciagnij = rozciagnij;
    if (m_obrazek) {
        if (m_obraz.isNull()) {
            m_obrazek->clear();
        } else {
            m_obrazek->setAlignment(Qt::AlignCenter);
            // A null view means the picture already fits, so the full picture is shown.
            m_obrazek->setPixmap(QPixmap::fromImage(widok.isNull() ? m_obraz : widok));
        }
    }
    emit pokazano();
}

void PokazObrazow::odswiez()
{
    // Refitting needs both a label and a picture on show.
    if (m_obrazek && !m_obraz.isNull())
        ustaw(m_obraz, m_rozciagnij, dopasuj(m_obraz, obszar(), m_rozciagnij));
}

bool PokazObrazow::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == m_obrazek && e->type() == QEvent::Resize)
        odswiez();
    return QObject::eventFilter(obj, e);
}

// Waiters in na_watku_glownym poll this flag and give up once it is set.
void PokazObrazow::zamknij()
{
    *m_zamkniety = true;
}

template <typename F>
void PokazObrazow::na_watku_glownym(F&& f)
{
    // On the object's own thread the work runs directly, since queueing it and then waiting would
    // block that thread.
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    // Queued to the main thread and waited for, unless the program ends meanwhile.
    struct Stan {
        std::mutex m;
        std::condition_variable cv;
        bool gotowe = false;
    };
    auto stan = std::make_shared<Stan>();
    auto zamkniety = m_zamkniety;
    if (*zamkniety)
        return;
    std::function<void()> zadanie = std::forward<F>(f);
    QMetaObject::invokeMethod(
        this,
        [stan, zamkniety, &zadanie] {
            std::lock_guard l(stan->m);
            if (!*zamkniety)
                zadanie();
            stan->gotowe = true;
            stan->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock l(stan->m);
    // The wait runs in 50 ms steps, because zamknij sets the flag without notifying.
    while (!stan->gotowe && !*zamkniety)
        stan->cv.wait_for(l, std::chrono::milliseconds(50));
}

void PokazObrazow::zamien_konfig(TDane nowa)
{
    na_watku_glownym([this, &nowa] {
        try {
            // The old configuration is moved out before the new one moves in, and its pictures are
            // released only afterwards.
            TDane stara = std::move(m_dane);
            m_dane = std::move(nowa);
            ZwolnijObrazy(stara);
            PokazObraz(true);
        } catch (...) {
            // The show goes on with whatever is in place.
        }
    });
}

TDane PokazObrazow::kopiuj_konfig()
{
    TDane kopia;
    na_watku_glownym([this, &kopia] { kopia = m_dane; });
    return kopia;
}
