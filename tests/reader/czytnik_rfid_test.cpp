/*
 * Tests the card reader path in three layers: dekoduj_ramke turns one gathered byte cluster into
 * text, DekoderRamek splits a stream of reads into clusters by STX/ETX framing and quiet gaps, and
 * CzytnikRfid reads a real pseudo-terminal and types each card into the active edit followed by
 * Enter. The Pty helper writes on the master side while the reader opens the slave through a
 * symbolic link, so closing the master acts as unplugging and a new pair under the same link acts
 * as plugging in again. EkranKart stands in for a screen, dm.AktywnyEdit picks the edit that gets
 * cards, and its observer records the edit's text at each Enter. Without a database, numbers
 * arrive prefixed by an asterisk and codes starting with '$' arrive unchanged; with one, a known
 * number is replaced by its code and an unknown one by the empty text.
 */
#include "data/bazy_operacje.h"
#include "reader/czytnik_rfid.h"
#include "support/fixtures.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

QByteArray B(const char* s, qsizetype n)
{
    return QByteArray(s, n);
}
// The length is passed explicitly so that embedded NUL bytes are kept: BAJTY("\x02\x00\x03") gives
// 3 bytes (sizeof counts the terminator, hence the minus one), whereas constructing from a plain
// const char* would stop at the NUL.
#define BAJTY(lit) B(lit, sizeof(lit) - 1)

// Runs the event loop until the condition holds, at most 5 s.
bool czekaj(const std::function<bool()>& warunek)
{
    // Returns false on timeout; several callers ignore it and follow with an ASSERT that shows the
    // state actually reached.
    return QTest::qWaitFor(warunek, 5000);
}

// ---- dekoduj_ramke ----

struct PrzypadekRamki {
    const char* opis;
    QByteArray ramka;
    QString tekst;
};

// The cases show the rules: the outer STX/ETX pair is dropped only when both are present, blanks,
// tabs and CR LF are trimmed from the ends, and the rest comes back as text if every byte is
// printable ASCII (DEL included), otherwise every byte as two uppercase hex digits. For example
// "12\xff" has a non-printable last byte, so all three bytes give "3132FF".
TEST(RamkaDekoduj, Przypadki)
{
    const PrzypadekRamki przypadki[] = {
        {"digits with CR LF inside STX/ETX", BAJTY("\x02" "12345678\r\n\x03"), "12345678"},
        {"leading zeros stay", BAJTY("\x02" "0004511111\x03"), "0004511111"},
        {"card code passes as is", BAJTY("\x02$Z15\x03"), "$Z15"},
        {"unframed text", BAJTY("0004511111\r\n"), "0004511111"},
        {"trimmed of blanks and tabs, inner blank kept", BAJTY(" \t12 34\r\n"), "12 34"},
        {"DEL counts as printable", BAJTY("A\x7f"), "A\x7f"},
        {"binary bytes as hex pairs", BAJTY("\x04\xa1"), "04A1"},
        {"last byte 0xFF alone: all bytes in hex", BAJTY("12\xff"), "3132FF"},
        {"NUL inside a frame", BAJTY("\x02\x00\x03"), "00"},
        {"vertical tab is not printable", BAJTY("1\x0b"), "310B"},
        {"8-bit letter is not printable", BAJTY("\x02\xb1\x03"), "B1"},
        {"empty frame", BAJTY("\x02\x03"), ""},
        {"nothing", QByteArray(), ""},
        {"only blanks", BAJTY("\r\n  \t"), ""},
        {"STX without ETX keeps its STX", BAJTY("\x02" "1234"), "0231323334"},
        {"ETX without STX", BAJTY("1234\x03"), "3132333403"},
        {"lone STX", BAJTY("\x02"), "02"},
        {"reversed framing bytes", BAJTY("\x03" "12\x02"), "03313202"},
        {"only the outer pair is dropped", BAJTY("\x02\x02" "1\x03\x03"), "023103"},
    };
    // Each failure names its case through its description.
    for (const auto& p : przypadki)
        EXPECT_EQ(dekoduj_ramke(p.ramka), p.tekst) << p.opis;
}

// ---- DekoderRamek ----

// A step: bytes as one read, or a quiet gap (przerwa).
struct Krok {
    QByteArray bajty;
    bool przerwa = false;
};
Krok R(const QByteArray& b)
{
    return {b, false};
}
// A gap step carries no bytes; przepusc turns it into a przerwa() call, which releases whatever
// the decoder has gathered.
const Krok Cisza{QByteArray(), true};

// Feeds the steps in order and concatenates every cluster released by each read or gap, so a case
// can compare the whole output at once.
QList<QByteArray> przepusc(DekoderRamek& d, const QList<Krok>& kroki)
{
    QList<QByteArray> ramki;
    for (const Krok& k : kroki)
        ramki += k.przerwa ? d.przerwa() : d.dodaj(k.bajty);
    return ramki;
}

struct PrzypadekStrumienia {
    const char* opis;
    QList<Krok> kroki;
    QList<QByteArray> ramki;
};

TEST(RamkaDekoder, Strumienie)
{
    // With MaksRamki - 1 letters, "\x02" plus all but one of them plus "\x03" is exactly MaksRamki
    // bytes. In the too-long case "\x02" plus all of them already fills the limit, so that part is
    // released cut and "BB\x03", lacking an STX, waits as an unframed cluster until the gap.
    const QByteArray dlugaTresc(DekoderRamek::MaksRamki - 1, 'A');
    const PrzypadekStrumienia przypadki[] = {
        {"one frame in one read", {R(BAJTY("\x02" "123\x03"))}, {BAJTY("\x02" "123\x03")}},
        {"halves joined across reads", {R(BAJTY("\x02" "12")), R(BAJTY("34\x03"))}, {BAJTY("\x02" "1234\x03")}},
        {"byte by byte", {R("\x02"), R("1"), R("\x03")}, {BAJTY("\x02" "1\x03")}},
        {"two frames in one read", {R(BAJTY("\x02" "A\x03\x02" "B\x03"))}, {BAJTY("\x02" "A\x03"), BAJTY("\x02" "B\x03")}},
        {"bytes between frames ignored",
         {R(BAJTY("\x02" "A\x03\r\nzz\xff")), R(BAJTY("\x00\x02" "B\x03")), R("junk"), Cisza},
         {BAJTY("\x02" "A\x03"), BAJTY("\x02" "B\x03")}},
        {"noise before STX dropped", {R(BAJTY("zz\xff\x02" "A\x03"))}, {BAJTY("\x02" "A\x03")}},
        {"cut frame dropped when a new one starts", {R(BAJTY("\x02" "12")), R(BAJTY("\x02" "34\x03"))}, {BAJTY("\x02" "34\x03")}},
        {"cut frame ended by the gap keeps its STX", {R(BAJTY("\x02" "12")), Cisza}, {BAJTY("\x02" "12")}},
        {"unframed text ends with the gap", {R("0004"), R("511111\r\n"), Cisza, Cisza}, {BAJTY("0004511111\r\n")}},
        {"ETX does not end an unframed cluster", {R(BAJTY("12\x03" "34")), Cisza}, {BAJTY("12\x03" "34")}},
        {"after the gap bytes count again", {R(BAJTY("\x02" "A\x03")), Cisza, R("77"), Cisza}, {BAJTY("\x02" "A\x03"), "77"}},
        {"gap with nothing gathered", {Cisza, Cisza}, {}},
        {"frame of exactly the limit", {R("\x02" + dlugaTresc.left(dlugaTresc.size() - 1) + "\x03")},
         {"\x02" + dlugaTresc.left(dlugaTresc.size() - 1) + "\x03"}},
        {"too long: cut at the limit, the rest is a cluster of its own",
         {R("\x02" + dlugaTresc + "BB\x03"), Cisza},
         {"\x02" + dlugaTresc, BAJTY("BB\x03")}},
    };
    for (const auto& p : przypadki) {
        DekoderRamek d;
        EXPECT_EQ(przepusc(d, p.kroki), p.ramki) << p.opis;
        // Every case ends with a closed frame or a gap, so nothing may still be pending: a closed
        // frame is released at once and a gap flushes the rest.
        EXPECT_FALSE(d.czeka()) << p.opis;
    }
}

// Splitting a stream into three reads at every pair i ≤ j, empty pieces included, must give the
// same four frames as one read: the framed number, "$Z15", the empty frame and "12345678", with
// "zz", CR LF and 0xFF between them dropped. For n bytes that is (n + 1)(n + 2) / 2 splits.
TEST(RamkaDekoder, PodzialOdczytowNieZmieniaRamek)
{
    const QByteArray strumien = BAJTY("zz\x02" "0004511111\r\n\x03\r\n\x02$Z15\x03\xff\x02\x03\x02" "12345678\x03");
    DekoderRamek wzor;
    const QList<QByteArray> oczekiwane = wzor.dodaj(strumien);
    ASSERT_EQ(oczekiwane.size(), 4);
    for (qsizetype i = 0; i <= strumien.size(); ++i) {
        for (qsizetype j = i; j <= strumien.size(); ++j) {
            DekoderRamek d;
            QList<QByteArray> ramki = d.dodaj(strumien.left(i));
            ramki += d.dodaj(strumien.mid(i, j - i));
            ramki += d.dodaj(strumien.mid(j));
            ASSERT_EQ(ramki, oczekiwane) << "split at " << i << ", " << j;
        }
    }
}

// ---- card edit marker ----

TEST(CzytnikEditKart, Znacznik)
{
    // The marker is the dynamic property "czyta_karty"; a null edit reads as unmarked, and marking
    // with false clears it again.
    QLineEdit e;
    EXPECT_FALSE(czyta_karty(&e));
    EXPECT_FALSE(czyta_karty(nullptr));
    oznacz_edit_kart(&e);
    EXPECT_TRUE(czyta_karty(&e));
    EXPECT_TRUE(e.property("czyta_karty").toBool());
    oznacz_edit_kart(&e, false);
    EXPECT_FALSE(czyta_karty(&e));
}

// ---- through a real pseudo-terminal ----

// A pseudo-terminal pair; the reader opens the slave through a symbolic link that the test
// can point at a new pair, as when a reader is unplugged and plugged in again.
class Pty {
public:
    // The link lives in a temporary directory that is removed with the object, so each test gets
    // its own port name.
    Pty()
    {
        EXPECT_TRUE(m_dir.isValid());
        m_link = m_dir.filePath(QStringLiteral("czytnik"));
        nowa();
    }
    ~Pty() { zamknijMaster(); }

    // The old master is closed first, so the reader sees a hang-up before the link is pointed at
    // the new slave.
    void nowa()
    {
        zamknijMaster();
        termios t{};
        // Raw mode makes the slave pass bytes unchanged, with no echo or line-ending conversion
        // that would alter frames.
        cfmakeraw(&t);
        int slave = -1;
        char nazwa[256] = {};
        ASSERT_EQ(openpty(&m_master, &slave, nazwa, &t, nullptr), 0);
        // Only the reader holds the slave; a hang-up of the master then reaches it.
        ::close(slave);
        // symlink fails when the path already exists, so the link from the previous pair is
        // removed first.
        QFile::remove(m_link);
        ASSERT_EQ(::symlink(nazwa, QFile::encodeName(m_link).constData()), 0);
    }
    void zamknijMaster()
    {
        // Resetting to -1 lets this run twice, from nowa() and from the destructor, without
        // closing a descriptor twice.
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    void pisz(const QByteArray& b)
    {
        // An ASSERT here returns only from this helper, not from the calling test; a short write
        // is reported but the test goes on.
        ASSERT_EQ(::write(m_master, b.constData(), size_t(b.size())), ssize_t(b.size()));
    }
    // The link, not the slave's own name, is what the reader opens, so it can reopen the same name
    // after a new pair is made.
    QString port() const { return m_link; }

private:
    QTemporaryDir m_dir;
    QString m_link;
    int m_master = -1;
};

// Records the edit's text at each Enter that reaches it.
class ObserwatorEnter : public QObject {
public:
    explicit ObserwatorEnter(QLineEdit* e) { e->installEventFilter(this); }
    QStringList teksty;
    // The filter sees the key press before the edit handles it and returns false so the edit still
    // processes it and emits returnPressed; the recorded text is therefore what was written before
    // that Enter, which catches a card written after its own Enter.
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            if (k->key() == Qt::Key_Return)
                teksty << static_cast<QLineEdit*>(o)->text();
        }
        return false;
    }
};

// A card screen's hidden edit with its Enter observed.
struct EkranKart {
    // The edit is declared first because the observer and the spy take its address; members are
    // destroyed in reverse, so the edit outlives both.
    QLineEdit edit;
    ObserwatorEnter enter{&edit};
    QSignalSpy zatwierdzone{&edit, &QLineEdit::returnPressed};
    explicit EkranKart(bool czyta = true)
    {
        if (czyta)
            oznacz_edit_kart(&edit);
        edit.show();
    }
};

// A framed number with CR LF inside the frame; without a database it arrives as "*0004511111".
const QByteArray RamkaDemo = BAJTY("\x02" "0004511111\r\n\x03");

class CzytnikPty : public ::testing::Test {
protected:
    // The reader's code works through the global DM1, so it must point at this fixture's data
    // module before any port is opened.
    void SetUp() override { DM1 = &dm; }
    // Runs before the members are destroyed, so the port is closed while the pseudo-terminal still
    // exists.
    void TearDown() override { dm.SerialPortNG1->zamknij(); }
    TDM1 dm;
    Pty pty;
};

TEST_F(CzytnikPty, KartaBezBazyTrafiaDoEdituZEnterem)
{
    EkranKart ekran;
    dm.AktywnyEdit = &ekran.edit;
    ASSERT_TRUE(dm.SerialPortNG1->otworz(pty.port(), 9600));

    // An unframed binary number ends with the quiet gap and comes in hexadecimal.
    pty.pisz(BAJTY("12\xff"));
    // This text is unframed, so only the quiet gap after it ends the cluster; the wait covers that
    // gap.
    czekaj([&] { return !ekran.enter.teksty.isEmpty(); });
    ASSERT_EQ(ekran.enter.teksty, QStringList({"*3132FF"}));

    // Noise, an empty frame and a frame cut in half around good ones: only the cards arrive,
    // each written before its Enter.
    pty.pisz(BAJTY("\xff\x02\x03\r\n\x02" "123"));
    pty.pisz(BAJTY("45678\r\n\x03\x00\x02$Z15"));
    // A 5 ms pause is shorter than the 50 ms gap used at 9600 baud, so "$Z15" and its separately
    // written ETX still form one frame.
    QTest::qWait(5);
    pty.pisz(BAJTY("\x03"));
    czekaj([&] { return ekran.enter.teksty.size() == 3; });
    // The 0xFF and NUL noise and the empty frame give nothing; "123" and "45678" written apart
    // join into one frame, so three Enters in all.
    ASSERT_EQ(ekran.enter.teksty, QStringList({"*3132FF", "*12345678", "$Z15"}));
    // Three returnPressed signals show that each Enter reached the edit's own handling, not just
    // the filter.
    EXPECT_EQ(ekran.zatwierdzone.count(), 3);
}

// A frame read while the previous frame's Enter still waits in the event loop must not
// overwrite that frame's code: every card reaches the edit with its own Enter.
TEST_F(CzytnikPty, FrameReadWhileAnEnterWaitsKeepsItsOwnCode)
{
    EkranKart ekran;
    dm.AktywnyEdit = &ekran.edit;
    ASSERT_TRUE(dm.SerialPortNG1->otworz(pty.port(), 9600));
    QSignalSpy ramki(dm.SerialPortNG1, &CzytnikRfid::klaster);
    // A second descriptor of the reader's terminal tells when bytes wait to be read.
    const int podglad = ::open(QFile::encodeName(pty.port()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(podglad, 0);
    auto do_odczytu = [podglad] {
        pollfd p{podglad, POLLIN, 0};
        return ::poll(&p, 1, 5000) == 1;
    };
    // Two frames in one read: the first is announced, the second waits its turn.
    pty.pisz(BAJTY("\x02$Z1\x03\x02$Z2\x03"));
    ASSERT_TRUE(do_odczytu());
    // Events are processed only until the first cluster is announced, at most 100 rounds, so the
    // second frame from the same read is still waiting.
    for (int i = 0; i < 100 && ramki.count() < 1; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(ramki.count(), 1);
    // A third frame is ready by the turn that delivers the first Enter and announces the second.
    pty.pisz(BAJTY("\x02$Z3\x03"));
    ASSERT_TRUE(do_odczytu());
    // A single turn: it must deliver the first Enter and announce the second frame while the third
    // is already readable.
    QCoreApplication::processEvents();
    ::close(podglad);
    czekaj([&] { return ekran.enter.teksty.size() >= 3; });
    // Each card keeps its own code and order although a later frame was read while an earlier
    // Enter was still queued.
    EXPECT_EQ(ekran.enter.teksty, QStringList({"$Z1", "$Z2", "$Z3"}));
}

struct PrzypadekCiszy {
    const char* opis;
    bool edit;
    bool znacznik;
};

TEST_F(CzytnikPty, BezAktywnegoEdituZKartamiNicNiePrzychodzi)
{
    const PrzypadekCiszy przypadki[] = {
        {"no active edit", false, true},
        {"edit without a key handler", true, false},
    };
    ASSERT_TRUE(dm.SerialPortNG1->otworz(pty.port(), 9600));
    QSignalSpy ramki(dm.SerialPortNG1, &CzytnikRfid::klaster);
    for (const auto& p : przypadki) {
        EkranKart ekran(p.znacznik);
        dm.AktywnyEdit = p.edit ? &ekran.edit : nullptr;
        const qsizetype przed = ramki.count();
        pty.pisz(RamkaDemo);
        // Waiting for the announcement proves the frame was read; the checks below then prove it
        // was not delivered.
        czekaj([&] { return ramki.count() == przed + 1; });
    ASSERT_EQ(ramki.count(), przed + 1);
        // One more turn gives any queued delivery the chance to happen before the edit is checked
        // empty.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ekran.edit.text().isEmpty()) << p.opis;
        EXPECT_TRUE(ekran.enter.teksty.isEmpty()) << p.opis;
    }
    // The frames were read and dropped: a card edit set later gets only new cards.
    EkranKart ekran;
    dm.AktywnyEdit = &ekran.edit;
    pty.pisz(BAJTY("\x02" "777\x03"));
    // Only "*777" arrives, so the dropped frames were not kept for a later edit.
    czekaj([&] { return ekran.enter.teksty == QStringList({"*777"}); });
    ASSERT_EQ(ekran.enter.teksty, QStringList({"*777"}));
}

// AktywnyEdit clears itself when its edit is destroyed at the end of the block, and a frame read
// afterwards is announced without using the destroyed edit.
TEST_F(CzytnikPty, EditUsunietyNieJestUzywany)
{
    ASSERT_TRUE(dm.SerialPortNG1->otworz(pty.port(), 9600));
    QSignalSpy ramki(dm.SerialPortNG1, &CzytnikRfid::klaster);
    {
        EkranKart ekran;
        dm.AktywnyEdit = &ekran.edit;
    }
    pty.pisz(RamkaDemo);
    czekaj([&] { return ramki.count() == 1; });
    ASSERT_EQ(ramki.count(), 1);
    EXPECT_TRUE(dm.AktywnyEdit.isNull());
}

TEST_F(CzytnikPty, BrakPortuPonawiaOtwieranieAzSiePojawi)
{
    // A link name that does not exist yet, so the first open fails and the retry path is
    // exercised.
    const QString port = pty.port() + QStringLiteral("-brak");
    QSignalSpy bledy(dm.SerialPortNG1, &CzytnikRfid::blad);
    EXPECT_FALSE(dm.SerialPortNG1->otworz(port, 9600));
    ASSERT_TRUE(czekaj([&] { return !bledy.isEmpty(); }));
    // The error signal carries the place first and the code second; the code is checked as
    // reported.
    EXPECT_EQ(bledy.first().at(1).toUInt(), 2u);
    EXPECT_EQ(bledy.first().at(0).toUInt(), quint32(CzytnikRfid::MiejsceOtwarcie));
    EXPECT_TRUE(dm.SerialPortTimer->isActive());
    EXPECT_FALSE(dm.SerialPortNG1->otwarty());
    // Each tick fails again and re-arms the timer.
    ASSERT_TRUE(czekaj([&] { return bledy.size() >= 2; }));
    EXPECT_TRUE(dm.SerialPortTimer->isActive());

    // The reader appears: the next tick opens it and cards flow.
    ASSERT_EQ(::symlink(QFile::encodeName(QFile::symLinkTarget(pty.port())).constData(),
                        QFile::encodeName(port).constData()),
              0);
    ASSERT_TRUE(czekaj([&] { return dm.SerialPortNG1->otwarty(); }));
    // The retry timer stops once the port is open.
    EXPECT_FALSE(dm.SerialPortTimer->isActive());
    EkranKart ekran;
    dm.AktywnyEdit = &ekran.edit;
    pty.pisz(RamkaDemo);
    czekaj([&] { return ekran.enter.teksty == QStringList({"*0004511111"}); });
    ASSERT_EQ(ekran.enter.teksty, QStringList({"*0004511111"}));
    // The extra link is removed by hand; the temporary directory only removes its own contents.
    QFile::remove(port);
}

TEST_F(CzytnikPty, OdlaczenieZamykaPortAPonowneWlaczenieGoOtwiera)
{
    EkranKart ekran;
    dm.AktywnyEdit = &ekran.edit;
    // 19200 is used so the reopen can be checked to keep the speed instead of returning to the
    // 9600 default.
    ASSERT_TRUE(dm.SerialPortNG1->otworz(pty.port(), 19200));
    QSignalSpy bledy(dm.SerialPortNG1, &CzytnikRfid::blad);

    pty.zamknijMaster(); // the reader is unplugged
    ASSERT_TRUE(czekaj([&] { return !dm.SerialPortNG1->otwarty(); }));
    EXPECT_TRUE(dm.SerialPortTimer->isActive());
    // The bledy spy may hold several errors after the hang-up; at least one must carry code 22.
    bool zla_komenda = false;
    for (const auto& b : bledy)
        zla_komenda = zla_komenda || b.at(1).toUInt() == 22u;
    EXPECT_TRUE(zla_komenda);

    pty.nowa(); // plugged in again, same name
    ASSERT_TRUE(czekaj([&] { return dm.SerialPortNG1->otwarty(); }));
    EXPECT_EQ(dm.SerialPortNG1->predkosc(), 19200);
    pty.pisz(RamkaDemo);
    czekaj([&] { return ekran.enter.teksty == QStringList({"*0004511111"}); });
    ASSERT_EQ(ekran.enter.teksty, QStringList({"*0004511111"}));
}

TEST_F(CzytnikPty, InneBledyNieZmieniajaStanu)
{
    ASSERT_TRUE(dm.SerialPortNG1->otworz(pty.port(), 9600));
    // The timer is stopped first, so any re-arming by the handler would show up in the check
    // below.
    dm.SerialPortTimer->stop();
    for (quint32 kod : {5u, 6u, 31u, 50u, 87u}) {
        // Errors from MiejsceInne with these codes are passed straight to the handler; none may
        // close the port or arm the retry timer.
        dm.SerialPortNG1ProcessError(dm.SerialPortNG1, CzytnikRfid::MiejsceInne, kod, "x", 255);
        EXPECT_TRUE(dm.SerialPortNG1->otwarty()) << kod;
        EXPECT_FALSE(dm.SerialPortTimer->isActive()) << kod;
    }
}

// The defaults are COM2 at 9600 baud with a 50 ms gap; at 1200 baud the gap grows to 250 ms, and
// at 115200 it stays at 50 ms.
TEST(CzytnikRfidPort, PrzerwaZalezyOdPredkosci)
{
    CzytnikRfid c;
    EXPECT_EQ(c.port(), "COM2");
    EXPECT_EQ(c.predkosc(), 9600);
    EXPECT_EQ(c.przerwaMs(), 50);
    c.ustawPredkosc(1200);
    EXPECT_EQ(c.przerwaMs(), 250);
    c.ustawPredkosc(115200);
    EXPECT_EQ(c.przerwaMs(), 50);
}

// ---- with the resort database ----

class CzytnikBaza : public BazaTest {
protected:
    // The port is closed before the base fixture tears down the database.
    void TearDown() override
    {
        dm->SerialPortNG1->zamknij();
        BazaTest::TearDown();
    }
    Pty pty;
};

TEST_F(CzytnikBaza, PolaczonaBazaZamieniaNumerNaKod)
{
    EkranKart ekran;
    dm->AktywnyEdit = &ekran.edit;
    ASSERT_TRUE(dm->SerialPortNG1->otworz(pty.port(), 9600));
    // In one read: a known number, an unknown one (empty text and Enter) and a card code
    // (unchanged); each card is in the edit when its own Enter arrives.
    pty.pisz(RamkaDemo + BAJTY("\x02" "9999999999\x03\x02$Z15\x03"));
    czekaj([&] { return ekran.enter.teksty == QStringList({"$Z1", "", "$Z15"}); });
    ASSERT_EQ(ekran.enter.teksty, QStringList({"$Z1", "", "$Z15"}));

    // With the connection closed the number can no longer be looked up and falls back to the
    // asterisk form.
    dm->IBBaza->close();
    pty.pisz(RamkaDemo);
    czekaj([&] { return ekran.enter.teksty.size() == 4; });
    ASSERT_EQ(ekran.enter.teksty.size(), 4);
    EXPECT_EQ(ekran.enter.teksty.last(), "*0004511111");
}

} // namespace
