/*
 * A card screen: a line edit hidden above the dialog keeps the keyboard and gathers what a card
 * reader types. An application-wide event filter sends other keys of this window to it, and Enter
 * passes its text to kartaWczytana. Tresc shows a coloured message for a set time and then falls
 * back to the prompt, while Czas shows the clock every 500 ms. DM1->AktywnyEdit points at Edit1
 * while the screen is shown and not busy; ZajetyEkran and EkranPodrzedny clear it and put it back
 * around card handling and child dialogs.
 */
#include "screens/ekran_karty.h"

#include "widgets/screenkit.h"

#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "common/formatdaty.h"
#include "fb/error.h"
#include "widgets/clicklabel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace {

const QString kFormatZegara = QStringLiteral("dddd | d MMMM yyyy | hh:nn:ss");

// Both the main Return key and the keypad Enter.
bool jest_enter(int k)
{
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// The keys 33 to 40 of the platform: page up/down, end, home and the arrows.
bool jest_klawiszem_nawigacji(int k)
{
    switch (k) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// The Window colour shows only on a label with autoFillBackground, which is set for Tresc.
void ustaw_kolory(QLabel* l, const QColor& tlo, const QColor& tekst)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, tlo);
    pal.setColor(QPalette::WindowText, tekst);
    l->setPalette(pal);
}

} // namespace

QColor kolor_bledu() { return kolor_z_bgr(0x0000FF); }
QColor kolor_sukcesu() { return kolor_z_bgr(0x008000); }
QColor kolor_zachety() { return kolor_z_bgr(0x00FF00); }

TEkranKarty::TEkranKarty(QWidget* parent, bool wielkie_litery) : QDialog(parent)
{
    setModal(false);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    oznacz_edit_kart(Edit1);
    // Outside any layout, above the visible area: it holds the focus unseen.
    Edit1->resize(Edit1->sizeHint());
    // Moved up by twice its own height: still a visible child, so it can hold the focus, but drawn
    // outside the dialog.
    Edit1->move(0, -2 * Edit1->height());
    if (wielkie_litery) {
        // Only a real change is written back, so the textChanged that setText emits again finds
        // the text already upper-case and stops. The cursor is restored because setText moves it
        // to the end.
        connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
            const QString w = t.toUpper();
            if (w != t) {
                const int kursor = Edit1->cursorPosition();
                Edit1->setText(w);
                Edit1->setCursorPosition(kursor);
            }
        });
    }

    Tresc = new QLabel(this);
    Tresc->setObjectName(QStringLiteral("Tresc"));
    Tresc->setAlignment(Qt::AlignCenter);
    Tresc->setAutoFillBackground(true);
    QFont f = Tresc->font();
    f.setPixelSize(32);
    Tresc->setFont(f);

    Czas = new widgets::ClickLabel(QString(), this);
    Czas->setObjectName(QStringLiteral("Czas"));
    Czas->setCursor(Qt::ArrowCursor);
    Czas->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        // The clock line of every screen: 29-pixel text; a long line is cut at its own end
        // rather than pushed under the labels beside it.
        QFont fc = Czas->font();
        fc.setPixelSize(29);
        Czas->setFont(fc);
        Czas->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    Komunikat_t = new QTimer(this);
    Komunikat_t->setObjectName(QStringLiteral("Komunikat_t"));
    Komunikat_t->setSingleShot(true);
    // Only a default: Komunikat starts it with czas_komunikatu_ms().
    Komunikat_t->setInterval(3000);
    connect(Komunikat_t, &QTimer::timeout, this, &TEkranKarty::Komunikat_tTimer);

    Zegarek = new QTimer(this);
    Zegarek->setObjectName(QStringLiteral("Zegarek"));
    Zegarek->setInterval(500);
    connect(Zegarek, &QTimer::timeout, this, [this] { ZegarekTimer(); });
    Zegarek->start();

    // Keys reach the focused control directly; the screen sees them first here.
    qApp->installEventFilter(this);
}

// AktywnyEdit is cleared only when it still points here, so another screen's edit is left in
// place.
TEkranKarty::~TEkranKarty()
{
    qApp->removeEventFilter(this);
    if (DM1 && DM1->AktywnyEdit == Edit1)
        DM1->AktywnyEdit = nullptr;
}

QString TEkranKarty::zacheta() const
{
    return QStringLiteral("Proszę zbliżyć kartę do czytnika");
}

QString TEkranKarty::tekst_zegara() const
{
    return formatuj_date(kFormatZegara, czas_serwera());
}

void TEkranKarty::kartaWczytana(const QString&) {}

void TEkranKarty::Komunikat(const QString& aTresc, const QColor& color)
{
    Tresc->setText(aTresc);
    ustaw_kolory(Tresc, color, Qt::white);
    Komunikat_t->stop();
    // Restarting gives each new message a full display period, even over a message still showing.
    Komunikat_t->start(czas_komunikatu_ms());
}

void TEkranKarty::NieoczekiwanyBlad(const QString& do_logu)
{
    if (!do_logu.isEmpty())
        zapisz_log(do_logu);
    Komunikat(QStringLiteral("Nieoczekiwany błąd!"), kolor_bledu());
    // Clears the edit so the next card starts from empty input.
    Edit1->clear();
}

void TEkranKarty::Komunikat_tTimer()
{
    Tresc->setText(zacheta());
    ustaw_kolory(Tresc, kolor_zachety(), QApplication::palette().color(QPalette::WindowText));
    // Also called directly from showEvent, where stopping cancels any pending message timeout.
    Komunikat_t->stop();
}

void TEkranKarty::ZegarekTimer()
{
    Czas->setText(tekst_zegara());
}

void TEkranKarty::ustaw_aktywny_edit()
{
    if (DM1)
        DM1->AktywnyEdit = Edit1;
}

void TEkranKarty::przyjmij_kod()
{
    // Keys that still reach this screen while its card opened another one are dropped:
    // one card is one request.
    if (m_w_toku) {
        Edit1->clear();
        return;
    }
    const QString kod = Edit1->text();
    m_w_toku = true;
    // Koniec clears the flag on every exit, an exception included. It is declared before zajety,
    // so zajety is destroyed first and hands the edit back before the flag drops.
    struct Koniec {
        bool& flaga;
        ~Koniec() { flaga = false; }
    } koniec{m_w_toku};
    ZajetyEkran zajety(*this);
    // Only std::exception is caught; an fb::Error supplies its own message instead of what().
    try {
        kartaWczytana(kod);
    } catch (const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        NieoczekiwanyBlad(fe ? fe->message() : QString::fromLocal8Bit(e.what()));
    }
}

// Installed on the application, so it sees key and focus events for every widget, also those of
// other windows.
bool TEkranKarty::eventFilter(QObject* obj, QEvent* e)
{
    const QEvent::Type typ = e->type();
    if (typ != QEvent::KeyPress && typ != QEvent::FocusIn)
        return false;
    if (obj == Edit1) {
        if (typ == QEvent::KeyPress && jest_enter(static_cast<QKeyEvent*>(e)->key())) {
            przyjmij_kod();
            return true; // consumed: no beep, no default button
        }
        if (typ == QEvent::FocusIn) {
            // A focus arrival from window activation or a closing popup keeps the text.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Only a move of the focus within the screen, not the window coming back.
            if (czysc_przy_wejsciu() && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                Edit1->clear();
        }
        return false;
    }
    // Keys for other widgets of this screen are redirected; widgets of other windows are left
    // alone.
    if (typ == QEvent::KeyPress && obj->isWidgetType()) {
        auto* w = static_cast<QWidget*>(obj);
        if (w->window() == this)
            return przekieruj_klawisz(w, static_cast<QKeyEvent*>(e));
    }
    return false;
}

bool TEkranKarty::przekieruj_klawisz(QWidget* odbiorca, QKeyEvent* e)
{
    const int k = e->key();
    // Tab, Backtab, Enter and Space stay with their widget, so focus movement and button presses
    // keep working.
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || jest_enter(k) || k == Qt::Key_Space)
        return false;
    if (zatrzymuje_klawisze_listy() && jest_klawiszem_nawigacji(k)) {
        QWidget* lista = lista_kart();
        // The copy sent below passes through the filter again with the list as receiver, so it
        // returns false here instead of looping.
        if (!lista || odbiorca == lista || lista->isAncestorOf(odbiorca))
            return false;
        lista->setFocus(Qt::OtherFocusReason);
        QKeyEvent kopia(QEvent::KeyPress, k, e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
        QCoreApplication::sendEvent(lista, &kopia);
        return true;
    }
    // Edit1 already holds the focus, so the key is left to go on unchanged.
    if (focusWidget() == Edit1)
        return false;
    Edit1->setFocus(Qt::OtherFocusReason);
    QKeyEvent kopia(QEvent::KeyPress, k, e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
    // The copy reaches Edit1 through the filter's Edit1 branch, so it is not redirected again. For
    // example, a reader typing while a button has focus: the first key moves the focus and is
    // replayed, and the following keys go straight to Edit1.
    QCoreApplication::sendEvent(Edit1, &kopia);
    return true;
}

void TEkranKarty::setVisible(bool visible)
{
    // Covers the screen only when a hidden top-level screen is about to be shown, before the
    // dialog appears.
    if (visible && isWindow() && !isVisible())
        widgets::coverScreen(this);
    QDialog::setVisible(visible);
}

void TEkranKarty::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Restored from the task bar, the screen keeps its message, focus and state.
    if (e->spontaneous())
        return; // restored from the task bar: not a new showing
    // The prompt is set only when no message is showing.
    if (Tresc->text().isEmpty())
        Komunikat_tTimer();
    // Fills the clock at once instead of after the first 500 ms step.
    ZegarekTimer();
    // The newest screen takes the keyboard, also where no window manager hands it over.
    raise();
    activateWindow();
    Edit1->setFocus(Qt::OtherFocusReason);
    ustaw_aktywny_edit();
}

void TEkranKarty::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // A spontaneous hide, such as minimising, keeps the edit registered.
    if (!e->spontaneous() && DM1 && DM1->AktywnyEdit == Edit1)
        DM1->AktywnyEdit = nullptr;
}

void TEkranKarty::keyPressEvent(QKeyEvent* e)
{
    // Swallowing these keys stops QDialog from rejecting on Escape or pressing the default button
    // on Enter unless m_escape or m_domyslny allows it. Enter typed in Edit1 never gets here,
    // since the filter consumes it.
    if ((e->key() == Qt::Key_Escape && !m_escape) || (jest_enter(e->key()) && !m_domyslny)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// While a card is handled, no edit is registered.
ZajetyEkran::ZajetyEkran(TEkranKarty& ekran) : m_ekran(&ekran)
{
    if (DM1)
        DM1->AktywnyEdit = nullptr;
}

ZajetyEkran::~ZajetyEkran()
{
    // The edit is handed back only when the screen is still shown, so a screen hidden during
    // handling does not get it again.
    if (DM1 && m_ekran && m_ekran->isVisible())
        DM1->AktywnyEdit = m_ekran->Edit1;
}

// Saves the registered edit and clears it for the life of a child dialog.
EkranPodrzedny::EkranPodrzedny()
{
    if (DM1) {
        m_zapisany = DM1->AktywnyEdit;
        DM1->AktywnyEdit = nullptr;
    }
}

EkranPodrzedny::~EkranPodrzedny()
{
    if (DM1)
        DM1->AktywnyEdit = m_zapisany; // null when the saved edit was destroyed meanwhile
}

// The guard stays in scope for the whole exec, so no edit is registered while the dialog runs, and
// it is restored afterwards; returns exec's result.
int pokaz_podrzedny(QDialog& okno)
{
    EkranPodrzedny podrzedny;
    return okno.exec();
}
