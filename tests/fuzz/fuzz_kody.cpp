// libFuzzer target: card-code decoding and typed-code hashing on arbitrary input,
// with no database (dekoduj_kod must then answer without one).
#include "cards/des_crypt.h"
#include "cards/karty.h"
#include "fb/win1250.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

bool wAlfabecie(char c)
{
    return c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void sprawdz(bool warunek)
{
    if (!warunek)
        std::abort();
}

void kod(const QString& tekst)
{
    QChar typ;
    const int id = dekoduj_kod(nullptr, tekst, typ);
    sprawdz(QStringLiteral("$KODRPN").contains(typ));
    sprawdz(typ != QLatin1Char('N') || id == -1);
    // Queue and day-visitor codes need the database, which is absent here.
    sprawdz((typ != QLatin1Char('O') && typ != QLatin1Char('D')) || tekst.toUpper().startsWith(QLatin1String("$X")));

    const QString h = skrot_kodu(tekst);
    sprawdz(tekst.size() < 2 ? h.isEmpty() : h.size() == 13);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bajty = reinterpret_cast<const char*>(data);
    kod(QString::fromUtf8(bajty, qsizetype(size)));
    kod(fb::fromWin1250(bajty, qsizetype(size)));

    const QByteArray surowe(bajty, qsizetype(size));
    const QByteArray h = des_crypt(surowe, surowe.right(2));
    sprawdz(h.size() == 13);
    for (int i = 2; i < 13; ++i)
        sprawdz(wAlfabecie(h[i]));
    return 0;
}
