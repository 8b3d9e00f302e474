/*
 * Builds the on-screen keyboard dialog and the klawiatura_ekranowa entry points. The constructor
 * lays out six rows; each character key is stored in m_znaki with its plain, shifted and Polish
 * character, and its click handler picks one of them from the shift, caps and alt flags. dopisz
 * appends the character, po_klawiszu drops the one-shot Shift and Alt, and odswiez relabels every
 * key from the same flags. Physical Enter, F10 and Esc are caught before the text edit sees them.
 * klawiatura_ekranowa runs the dialog, or the substitute set with ustaw_zastepstwo_klawiatury,
 * inside an EkranPodrzedny guard.
 */
#include "screens/klawiatura.h"

#include "screens/TimeOut.h"
#include "data/bazy_operacje.h"
#include "screens/ekran_karty.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Empty until a substitute is set; klawiatura_ekranowa checks it on every call.
ZastepstwoKlawiatury zastepstwo;

// Given to TTimeOut; when it runs out the dialog is cancelled, as if Anuluj were pressed.
constexpr int kCzasOczekiwania = 180; // seconds

const QString kZwolniony = QStringLiteral("#04AEDA");
const QString kWcisniety = QStringLiteral("#808080");

// A toggled modifier key gets kWcisniety, every other key kZwolniony; disabled keys get their own
// ground.
QString styl_klawisza(bool wcisniety)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid #808080;"
                          " border-radius: 6px; font-size: 20px; }"
                          " QPushButton:disabled { background: #E0E0E0; }")
        .arg(wcisniety ? kWcisniety : kZwolniony);
}

// '&' would be taken as a mnemonic marker.
QString etykieta(QChar c)
{
    return c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c);
}

// One symbol key: its object name, the character it types, and the character it types with Shift.
struct Symbol {
    const char* nazwa;
    char zwykly;
    char z_shift;
};

// The symbol keys, in the order of the rows they sit in.
constexpr Symbol kRzad1[] = {{"btnakcent", '`', '~'}, {"btn1", '1', '!'}, {"btn2", '2', '@'},
                             {"btn3", '3', '#'},      {"btn4", '4', '$'}, {"btn5", '5', '%'},
                             {"btn6", '6', '^'},      {"btn7", '7', '&'}, {"btn8", '8', '*'},
                             {"btn9", '9', '('},      {"btn0", '0', ')'}, {"btnminus", '-', '_'},
                             {"btnplus", '+', '='}};
constexpr Symbol kRzad2[] = {{"btnlnaw", '[', '{'}, {"btnpnaw", ']', '}'}, {"btnbslash", '\\', '|'}};
constexpr Symbol kRzad3[] = {{"btnsrednik", ';', ':'}, {"btnapostrof", '\'', '"'}};
constexpr Symbol kRzad4[] = {{"btnprzecinek", ',', '<'}, {"btnkropka", '.', '>'}, {"btnslash", '/', '?'}};

// Gives the Polish letter that Alt plus the key types; any other letter gets a null QChar, so it
// keeps typing its plain letter under Alt.
QChar polska(char litera)
{
    switch (litera) {
    case 'a': return QChar(0x0105); // ą
    case 'c': return QChar(0x0107); // ć
    case 'e': return QChar(0x0119); // ę
    case 'l': return QChar(0x0142); // ł
    case 'n': return QChar(0x0144); // ń
    case 'o': return QChar(0x00F3); // ó
    case 's': return QChar(0x015B); // ś
    case 'x': return QChar(0x017A); // ź
    case 'z': return QChar(0x017C); // ż
    default: return QChar();
    }
}

} // namespace

Tklawiat::Tklawiat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("klawiat"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1024, 425);
    setAutoFillBackground(true);
    // The stylesheet also sets the mask character used when haslo switches the edit to password
    // mode.
    setStyleSheet(QStringLiteral("Tklawiat { background: white; } QLineEdit { lineedit-password-character: 42; }"));

    tekst = new QLineEdit(this);
    tekst->setObjectName(QStringLiteral("tekst"));
    QFont f = tekst->font();
    f.setPixelSize(32);
    tekst->setFont(f);
    // The filter lets Enter, F10 and Esc close the dialog while the edit has the focus, before the
    // edit itself handles them.
    tekst->installEventFilter(this);

    // Every button is made here with the same focus, default and style rules and is a child of the
    // dialog, which owns it.
    auto nowy = [this](const QString& nazwa, const QString& napis) {
        auto* b = new QPushButton(napis, this);
        b->setObjectName(nazwa);
        // The typed text keeps the focus; Enter must not press a key.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumSize(56, 56);
        b->setStyleSheet(styl_klawisza(false));
        return b;
    };

    Image4 = nowy(QStringLiteral("Image4"), QStringLiteral("OK"));
    Image3 = nowy(QStringLiteral("Image3"), QStringLiteral("Anuluj"));
    connect(Image4, &QPushButton::clicked, this, &Tklawiat::Image4Click);
    connect(Image3, &QPushButton::clicked, this, &Tklawiat::Image3Click);

    // Adds a character key to its row, to znaki and to m_znaki in the same order, so znaki[i] is
    // m_znaki[i].przycisk.
    auto znakowy = [&](QHBoxLayout* rzad, const QString& nazwa, QChar zwykly, QChar z_shift, QChar pl, bool litera) {
        QPushButton* b = nowy(nazwa, etykieta(zwykly));
        rzad->addWidget(b);
        znaki.append(b);
        m_znaki.append({b, zwykly, z_shift, pl, litera});
        // The click looks up the key's entry by its pointer; the choice made here must match
        // odswiez, so that a key's label shows what a click types.
        connect(b, &QPushButton::clicked, this, [this, b] {
            for (const Znak& z : std::as_const(m_znaki))
                if (z.przycisk == b) {
                    // Example: Alt, then Shift, then l types Ł (ł upper-cased); with caps on, o
                    // types O and Alt with o types Ó.
                    QChar c = z.litera ? ((alt && !z.polski.isNull()) ? z.polski : z.zwykly)
                                       : (shift ? z.z_shift : z.zwykly);
                    if (z.litera && (shift || caps))
                        c = c.toUpper();
                    dopisz(QString(c));
                    return;
                }
        });
    };
    // Symbol keys have no Polish letter and are never upper-cased; their shifted character comes
    // from the table.
    auto symbole = [&](QHBoxLayout* rzad, const auto& lista) {
        for (const Symbol& s : lista)
            znakowy(rzad, QString::fromLatin1(s.nazwa), QLatin1Char(s.zwykly), QLatin1Char(s.z_shift), QChar(), false);
    };
    // Letter keys store the same character as plain and shifted and rely on toUpper for Shift and
    // Caps; their object names are btn plus the letter, e.g. btnq.
    auto litery = [&](QHBoxLayout* rzad, const char* ciag) {
        for (const char* p = ciag; *p; ++p)
            znakowy(rzad, QStringLiteral("btn") + QLatin1Char(*p), QLatin1Char(*p), QLatin1Char(*p), polska(*p), true);
    };

    auto* r0 = new QHBoxLayout;
    r0->addWidget(tekst, 1);
    r0->addWidget(Image3);
    r0->addWidget(Image4);

    auto* r1 = new QHBoxLayout;
    // The four rows hold 13, 13, 11 and 10 character keys, 47 in all, top row first.
    symbole(r1, kRzad1);
    btnbkp = nowy(QStringLiteral("btnbkp"), QStringLiteral("←"));
    r1->addWidget(btnbkp);

    auto* r2 = new QHBoxLayout;
    btntab = nowy(QStringLiteral("btntab"), QStringLiteral("↹  Tab"));
    r2->addWidget(btntab);
    litery(r2, "qwertyuiop");
    symbole(r2, kRzad2);

    auto* r3 = new QHBoxLayout;
    btncaps = nowy(QStringLiteral("btncaps"), QStringLiteral("⍓ Caps"));
    r3->addWidget(btncaps);
    litery(r3, "asdfghjkl");
    symbole(r3, kRzad3);
    btnenter = nowy(QStringLiteral("btnenter"), QStringLiteral("Enter ↵"));
    r3->addWidget(btnenter);

    auto* r4 = new QHBoxLayout;
    btnlshift = nowy(QStringLiteral("btnlshift"), QStringLiteral("Shift"));
    r4->addWidget(btnlshift);
    litery(r4, "zxcvbnm");
    symbole(r4, kRzad4);
    btnshift = nowy(QStringLiteral("btnshift"), QStringLiteral("Shift"));
    r4->addWidget(btnshift);

    auto* r5 = new QHBoxLayout;
    btnlalt = nowy(QStringLiteral("btnlalt"), QStringLiteral("Alt"));
    btnspac = nowy(QStringLiteral("btnspac"), QStringLiteral("␣"));
    btnalt = nowy(QStringLiteral("btnalt"), QStringLiteral("Alt"));
    btnwyczysc = nowy(QStringLiteral("btnwyczysc"), QStringLiteral("Wyczyść"));
    QPushButton* pusty = nowy(QStringLiteral("btnpusty"), QString());
    pusty->setEnabled(false);
    r5->addWidget(btnlalt);
    r5->addWidget(btnspac, 4);
    r5->addWidget(btnalt);
    r5->addWidget(btnwyczysc);
    r5->addWidget(pusty);

    auto* uklad = new QVBoxLayout(this);
    for (QHBoxLayout* r : {r0, r1, r2, r3, r4, r5})
        uklad->addLayout(r);

    // Backspace removes the last character, not the one before the cursor; on an empty text chop
    // does nothing. It also ends a one-shot Shift or Alt.
    connect(btnbkp, &QPushButton::clicked, this, [this] {
        QString t = tekst->text();
        t.chop(1);
        tekst->setText(t);
        po_klawiszu();
    });
    connect(btnspac, &QPushButton::clicked, this, [this] { dopisz(QStringLiteral(" ")); });
    // Tab types a tab character into the text instead of moving the focus.
    connect(btntab, &QPushButton::clicked, this, [this] { dopisz(QStringLiteral("\t")); });
    connect(btnwyczysc, &QPushButton::clicked, this, [this] {
        tekst->clear();
        po_klawiszu();
    });
    connect(btnenter, &QPushButton::clicked, this, &Tklawiat::Image4Click);
    // Caps and Shift exclude each other: toggling caps clears Shift, and Shift clicks are ignored
    // while caps is on.
    connect(btncaps, &QPushButton::clicked, this, [this] {
        caps = !caps;
        if (shift)
            shift = false;
        odswiez();
    });
    for (QPushButton* b : {btnshift, btnlshift})
        connect(b, &QPushButton::clicked, this, [this] {
            if (!caps)
                shift = !shift;
            odswiez();
        });
    // Alt toggles on its own and changes only letter keys that have a Polish letter.
    for (QPushButton* b : {btnalt, btnlalt})
        connect(b, &QPushButton::clicked, this, [this] {
            alt = !alt;
            odswiez();
        });

    TimeOut1 = new TTimeOut(this);
    TimeOut1->TimeOut = kCzasOczekiwania;
    // Running out of time cancels with result 2.
    TimeOut1->OnTimeOut = [this] { Image3Click(); };
}

QPushButton* Tklawiat::klawisz(const QString& nazwa) const
{
    // findChild searches every descendant by object name and gives the first match, or null when
    // none exists.
    return findChild<QPushButton*>(nazwa);
}

void Tklawiat::Image4Click()
{
    done(1);
}

void Tklawiat::Image3Click()
{
    done(2);
}

void Tklawiat::ustaw_czas_oczekiwania(int ms)
{
    TimeOut1->ustaw_limit_ms(ms);
}

// Always appends at the end of the text rather than at the cursor, then resets the one-shot
// modifiers.
void Tklawiat::dopisz(const QString& s)
{
    tekst->setText(tekst->text() + s);
    po_klawiszu();
}

// Alt and Shift hold for one character only.
void Tklawiat::po_klawiszu()
{
    // Gives the focus back to the edit so that physical keys and Enter keep reaching it after a
    // button click.
    tekst->setFocus();
    if (alt)
        alt = false;
    if (shift)
        shift = false;
    odswiez();
}

void Tklawiat::odswiez()
{
    // Relabels every character key with what a click would type now, then marks Caps, both Shifts
    // and both Alts as pressed or released.
    for (const Znak& z : std::as_const(m_znaki)) {
        QChar c;
        if (z.litera) {
            c = (alt && !z.polski.isNull()) ? z.polski : z.zwykly;
            if (shift || caps)
                c = c.toUpper();
        } else {
            c = shift ? z.z_shift : z.zwykly;
        }
        z.przycisk->setText(etykieta(c));
    }
    btncaps->setStyleSheet(styl_klawisza(caps));
    for (QPushButton* b : {btnshift, btnlshift})
        b->setStyleSheet(styl_klawisza(shift));
    for (QPushButton* b : {btnalt, btnlalt})
        b->setStyleSheet(styl_klawisza(alt));
}

void Tklawiat::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred on the dialog's screen each time it is shown.
    if (QScreen* ekran = screen())
        move(ekran->geometry().center() - rect().center());
    // The edit has no card handler, so the serial reader stays silent meanwhile.
    if (DM1)
        DM1->AktywnyEdit = tekst;
    // Set here rather than in the constructor because klawiatura_ekranowa assigns haslo after
    // constructing the dialog.
    tekst->setEchoMode(haslo ? QLineEdit::Password : QLineEdit::Normal);
    // Inactivity counting starts only when the keyboard appears.
    TimeOut1->setEnabled(true);
    activateWindow();
    tekst->setFocus();
}

// Answers true when the key has closed the dialog: Enter, Return and F10 confirm, Esc cancels.
bool Tklawiat::obsluz_klawisz(int klawisz)
{
    switch (klawisz) {
    case Qt::Key_F10:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Image4Click();
        return true;
    case Qt::Key_Escape:
        Image3Click();
        return true;
    default:
        return false;
    }
}

bool Tklawiat::eventFilter(QObject* o, QEvent* e)
{
    // Only key presses aimed at the text edit are checked; every other key reaches the edit as
    // usual.
    if (o == tekst && e->type() == QEvent::KeyPress && obsluz_klawisz(static_cast<QKeyEvent*>(e)->key()))
        return true;
    return QDialog::eventFilter(o, e);
}

void Tklawiat::keyPressEvent(QKeyEvent* e)
{
    if (obsluz_klawisz(e->key()))
        return;
    const int k = e->key();
    // Typed keys go into the text, as on every card screen (Tab and Space excepted).
    if (k != Qt::Key_Tab && k != Qt::Key_Space && focusWidget() != tekst) {
        tekst->setFocus();
        // A new event with the same key, modifiers, text, repeat flag and count goes to the edit,
        // and handling of the original stops here.
        QKeyEvent kopia(e->type(), k, e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
        QCoreApplication::sendEvent(tekst, &kopia);
        return;
    }
    // Tab and Space, and any key pressed while the edit already has the focus, get the dialog's
    // default handling.
    QDialog::keyPressEvent(e);
}

void ustaw_zastepstwo_klawiatury(ZastepstwoKlawiatury z)
{
    // Takes effect on the next klawiatura_ekranowa call; an empty function brings back the real
    // keyboard.
    zastepstwo = std::move(z);
}

bool klawiatura_ekranowa(bool haslo, QString& tekst)
{
    EkranPodrzedny podrzedny; // the caller's card edit comes back afterwards

    // Cleared first, so a substitute starts from an empty text.
    tekst.clear();
    bool ok = false;
    if (zastepstwo) {
        ok = zastepstwo(haslo, tekst);
    } else {
        Tklawiat okno;
        okno.haslo = haslo;
        // Only result 1 counts as confirmed; Anuluj, Esc and the time-out all give 2.
        ok = okno.exec() == 1;
        if (ok)
            tekst = okno.tekst->text();
    }
    // Any cancel leaves tekst empty, even when a substitute wrote text into it and then returned
    // false.
    if (!ok)
        tekst.clear();
    return ok;
}

// A confirmed empty text and a cancel both come back empty here; callers that need to tell them
// apart use the bool overload.
QString klawiatura_ekranowa(bool haslo)
{
    QString t;
    klawiatura_ekranowa(haslo, t);
    return t;
}
