// libFuzzer target: the serial reader's frame cutting and decoding on arbitrary bytes.
// The input is cut into reads and quiet gaps by its own bytes; cutting must not change the
// frames, and every frame's text must be trimmed plain text or upper-case hex pairs.
#include "reader/czytnik_rfid.h"

#include <cstdint>
#include <cstdlib>

namespace {

void sprawdz(bool warunek)
{
    if (!warunek)
        std::abort();
}

bool drukowalny(unsigned char b)
{
    return b == 9 || b == 10 || b == 13 || (b >= 32 && b <= 127);
}

void sprawdzTekst(const QByteArray& ramka)
{
    const QString t = dekoduj_ramke(ramka);
    QByteArrayView tresc = ramka;
    if (tresc.size() >= 2 && tresc.front() == 0x02 && tresc.back() == 0x03)
        tresc = tresc.sliced(1, tresc.size() - 2);
    bool tekst = true;
    for (char c : tresc)
        tekst = tekst && drukowalny(static_cast<unsigned char>(c));
    if (tekst) {
        sprawdz(t.size() <= tresc.size());
        sprawdz(t.isEmpty() || (t.front() > QLatin1Char(' ') && t.back() > QLatin1Char(' ')));
        sprawdz(QByteArrayView(tresc).indexOf(t.toLatin1()) >= 0);
    } else {
        sprawdz(t.size() == 2 * tresc.size());
        for (QChar c : t)
            sprawdz((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        sprawdz(QByteArray::fromHex(t.toLatin1()) == tresc);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray wejscie(reinterpret_cast<const char*>(data), qsizetype(size));

    // The whole input in one read.
    DekoderRamek calosc;
    QList<QByteArray> wzor = calosc.dodaj(wejscie);

    // The same bytes in reads whose lengths come from the input itself.
    DekoderRamek kawalki;
    QList<QByteArray> ramki;
    qsizetype i = 0;
    while (i < wejscie.size()) {
        const qsizetype n = 1 + static_cast<unsigned char>(wejscie[i]) % 17;
        ramki += kawalki.dodaj(QByteArrayView(wejscie).sliced(i, qMin(n, wejscie.size() - i)));
        i += n;
    }
    sprawdz(ramki == wzor);
    sprawdz(calosc.czeka() == kawalki.czeka());

    qsizetype suma = 0;
    for (const QByteArray& r : wzor) {
        sprawdz(!r.isEmpty() && r.size() <= DekoderRamek::MaksRamki);
        suma += r.size();
        sprawdzTekst(r);
    }
    const QList<QByteArray> reszta = calosc.przerwa();
    sprawdz(!calosc.czeka());
    for (const QByteArray& r : reszta) {
        sprawdz(!r.isEmpty() && r.size() <= DekoderRamek::MaksRamki);
        suma += r.size();
        sprawdzTekst(r);
    }
    sprawdz(suma <= wejscie.size());

    // Reads interleaved with quiet gaps where the input has a 0xFF: no crash, bounded frames.
    DekoderRamek zCisza;
    for (const QByteArray& kawalek : wejscie.split('\xff')) {
        for (const QByteArray& r : zCisza.dodaj(kawalek))
            sprawdzTekst(r);
        for (const QByteArray& r : zCisza.przerwa())
            sprawdzTekst(r);
    }
    sprawdzTekst(wejscie);
    return 0;
}
