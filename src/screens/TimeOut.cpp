/*
 * Restarts an idle countdown on any user input anywhere in the program and closes, or hands off,
 * the owner's form when the countdown reaches zero. One application-wide filter, installed once by
 * sledz_okna, sees every event: input events call aktywnosc on every live TTimeOut, and shown or
 * activated windows are moved to the back of a list whose last visible entry counts as the
 * front-most form. Each TTimeOut runs its own timer, and tik does the work: it checks the form is
 * in front, works out the seconds left, writes the countdown into the window title, flashes the
 * window and acts at zero.
 */
#include "screens/TimeOut.h"

#include "data/zegary.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace {

// Default step of the timer in milliseconds, and the longest step ustaw_limit_ms sets.
constexpr int kOdstep = 200;

// Every live TTimeOut: the constructor adds it and the destructor removes it, so the filter never
// calls a destroyed one.
QList<TTimeOut*>& skladniki()
{
    static QList<TTimeOut*> lista;
    return lista;
}

// Windows in the order they were shown or activated, last = front-most.
QList<QPointer<QWidget>>& kolejnosc()
{
    static QList<QPointer<QWidget>> lista;
    return lista;
}

// Non-client mouse events count too, so dragging the title bar keeps the form alive.
bool jest_wejsciem(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
        return true;
    default:
        return false;
    }
}

// Drops destroyed entries and any earlier entry for w, then appends w. For example, [A, B, C] with
// A activated becomes [B, C, A].
void na_wierzch(QWidget* w)
{
    auto& l = kolejnosc();
    l.removeIf([w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    l.append(w);
}

// The one application-wide filter: input restarts every count, and shown or
// activated windows move to the front of our order.
class Straznik : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (jest_wejsciem(t)) {
            for (TTimeOut* s : skladniki())
                s->aktywnosc();
        } else if (t == QEvent::Show || t == QEvent::WindowActivate) {
            if (o->isWidgetType()) {
                auto* w = static_cast<QWidget*>(o);
                if (w->isWindow() && w->windowType() != Qt::ToolTip)
                    na_wierzch(w);
            }
        }
        // Always false: the filter only watches, and every event still reaches its receiver.
        return false;
    }
};

// True only when wlasciciel is a strict ancestor of okno, found by walking okno's parent chain.
bool posiada(QWidget* wlasciciel, QWidget* okno)
{
    for (QWidget* p = okno->parentWidget(); p; p = p->parentWidget())
        if (p == wlasciciel)
            return true;
    return false;
}

// Visible, not covered by a window it owns, and the front-most form of the program.
bool na_przedzie(QWidget* form)
{
    if (!form->isVisible())
        return false;
    // A visible top-level window parented, at any depth, to the form (a dialog it opened) counts
    // as covering it.
    const auto okna = QApplication::topLevelWidgets();
    for (QWidget* w : okna)
        if (w != form && w->isVisible() && w->windowType() != Qt::ToolTip && posiada(form, w))
            return false;
    return przednie_okno() == form;
}

} // namespace

// The static QPointer makes repeated calls do nothing; before a QApplication exists it also does
// nothing.
void sledz_okna()
{
    static QPointer<Straznik> straznik;
    if (straznik || !qApp)
        return;
    straznik = new Straznik(qApp);
    qApp->installEventFilter(straznik);
    // Windows already up count as shown before anything tracked.
    const auto okna = QApplication::topLevelWidgets();
    // Prepending puts these windows behind every window tracked from now on.
    for (QWidget* w : okna)
        if (w->isVisible() && w->windowType() != Qt::ToolTip && !kolejnosc().contains(w))
            kolejnosc().prepend(w);
}

// Scans from the back and skips destroyed or hidden entries without removing them.
QWidget* przednie_okno()
{
    auto& l = kolejnosc();
    for (qsizetype i = l.size() - 1; i >= 0; --i)
        if (l[i] && l[i]->isVisible())
            return l[i];
    return nullptr;
}

// Parented to the owner, so it is deleted with it; the count starts at construction.
TTimeOut::TTimeOut(QWidget* owner) : QObject(owner), m_owner(owner)
{
    sledz_okna();
    skladniki().append(this);
    m_last = zegary::tick();
    m_timer = new QTimer(this);
    m_timer->setInterval(kOdstep);
    connect(m_timer, &QTimer::timeout, this, &TTimeOut::tik);
    m_timer->start();
}

TTimeOut::~TTimeOut()
{
    m_timer->stop();
    skladniki().removeAll(this);
}

void TTimeOut::setEnabled(bool on)
{
    m_enabled = on;
    if (on)
        m_timer->start();
    else
        m_timer->stop();
    // Re-enabling starts a full period rather than resuming the old one.
    m_last = zegary::tick();
}

void TTimeOut::ustaw_limit_ms(int ms)
{
    m_limitMs = ms;
    // The step is a fifth of the limit, clamped to 5–200 ms. For example, 500 ms gives 100, 10
    // gives 5 and 5000 gives 200.
    m_timer->setInterval(ms > 0 ? std::clamp(ms / 5, 5, kOdstep) : kOdstep);
}

qint64 TTimeOut::limit_ms() const
{
    return m_limitMs > 0 ? qint64(m_limitMs) : qint64(TimeOut) * 1000;
}

void TTimeOut::aktywnosc()
{
    m_last = zegary::tick();
}

QWidget* TTimeOut::formularz() const
{
    return m_owner ? m_owner->window() : nullptr;
}

void TTimeOut::tik()
{
    if (!m_enabled)
        return;
    QWidget* form = formularz();
    if (!form) {
        setEnabled(false);
        return;
    }
    const quint32 a = zegary::tick();
    // While the form is not in front, the count is held at the full limit.
    if (!na_przedzie(form))
        m_last = a;
    if (a < m_last) // the tick counter wrapped
        m_last = a;
    const qint64 reszta_ms = limit_ms() - qint64(a - m_last);
    // Rounded up, so that whole-second limits give TimeOut - elapsed div 1000.
    const qint64 reszta = std::max<qint64>(0, (reszta_ms + 999) / 1000);
    m_pozostalo = int(reszta);

    // A title that differs from the one set last was changed by someone else: it becomes the new
    // base, and its length marks where our suffix starts.
    if (form->windowTitle() != m_lastCaption) {
        m_lastCaption = form->windowTitle();
        m_captionLength = int(m_lastCaption.size());
    }
    // Cutting to the base length strips the previous countdown. For example, a base "Kasa" with 45
    // s left becomes "Kasa " + Caption + "00:00:45".
    QString tytul = m_lastCaption.left(m_captionLength);
    if (reszta < TimeOutMsg)
        tytul += QLatin1Char(' ') + Caption
                 + QTime::fromMSecsSinceStartOfDay(int((reszta % 86400) * 1000)).toString(QStringLiteral("HH:mm:ss"));
    if (form->windowTitle() != tytul)
        form->setWindowTitle(tytul);
    m_lastCaption = tytul;

    if (reszta < TimeOutFlash) {
        emit miganie();
        // A duration of 0 keeps the alert up until the window is activated.
        QApplication::alert(form, 0);
    }

    if (reszta <= 0) {
        // Disabled first, so later steps do nothing while the form closes or OnTimeOut runs.
        setEnabled(false);
        if (OnTimeOut) {
            OnTimeOut();
        } else {
            if (QWidget* f = form->focusWidget())
                f->clearFocus();
            form->close();
        }
    }
}
