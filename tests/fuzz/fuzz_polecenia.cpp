// libFuzzer target: datagram verification and the remote command rules on arbitrary bytes.
// Unsigned bytes never get a reply nor a database connection; the same bytes signed get
// replies only when they are a JSON object, and every reply is one valid JSON object whose
// texts survive whatever the station's description holds. The input also grows into huge
// datagrams and deeply nested JSON.
#include "remote/json_zapis.h"
#include "remote/podpis.h"
#include "remote/polecenia.h"
#include "remote/urzadzenia_zewnetrzne.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

void sprawdz(bool warunek)
{
    if (!warunek)
        std::abort();
}

class Stacja : public SrodowiskoPolecen {
public:
    explicit Stacja(const QString& opis) : m_opis(opis) {}
    QString id_stacji() override { return QStringLiteral("02-00-5E-10-20-30"); }
    bool polacz() override
    {
        ++polaczenia;
        return true;
    }
    void rozlacz() override {}
    QString opis() override { return m_opis; }
    bool nadaj_opis(const QString& o) override
    {
        m_opis = o.left(50);
        return true;
    }
    StanStacji stan() override { return {QLatin1Char('Z'), 1024, 690, QStringLiteral("2.0.6")}; }
    void log(const QString&) override {}
    int polaczenia = 0;

private:
    QString m_opis;
};

bool obiekt_json(const QString& tekst, QJsonObject* o = nullptr)
{
    QJsonParseError b{};
    const QJsonDocument d = QJsonDocument::fromJson(tekst.toUtf8(), &b);
    if (b.error != QJsonParseError::NoError || !d.isObject())
        return false;
    if (o)
        *o = d.object();
    return true;
}

// The signed form of a text is answered exactly when it verifies as a JSON object.
void podpisany(const QString& tekst, const QString& opis)
{
    const QByteArray datagram = PodpiszKomunikat(tekst);
    const QString zweryfikowany = OdczytajKomunikat(datagram);
    sprawdz(zweryfikowany.isEmpty() || zweryfikowany == tekst);
    Stacja s(opis);
    const QStringList odp = obsluz_datagram(datagram, s, QStringLiteral("127.0.0.1"));
    const bool obiekt = !zweryfikowany.isEmpty() && obiekt_json(zweryfikowany);
    sprawdz(odp.isEmpty() != obiekt);
    sprawdz(s.polaczenia == (obiekt ? 1 : 0));
    for (const QString& o : odp) {
        QJsonObject j;
        sprawdz(obiekt_json(o, &j));
        sprawdz(j.contains(QStringLiteral("odp")) || j.value(QStringLiteral("nazwaUrzadzenia")).toString() == opis);
        sprawdz(OdczytajKomunikat(PodpiszKomunikat(o)) == o);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray wejscie(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString tekst = QString::fromUtf8(wejscie);

    // The raw bytes as a datagram: verification is all or nothing.
    const QString zweryfikowany = OdczytajKomunikat(wejscie);
    if (!zweryfikowany.isEmpty()) {
        sprawdz(zweryfikowany.endsWith(QLatin1Char('}')));
        sprawdz(PodpiszKomunikat(zweryfikowany) == tekst.toUtf8());
    }
    Stacja s(tekst);
    const QStringList odp = obsluz_datagram(wejscie, s, QStringLiteral("127.0.0.1"));
    if (zweryfikowany.isEmpty()) {
        sprawdz(odp.isEmpty());
        sprawdz(s.polaczenia == 0);
    }

    // The writer keeps any text whole.
    QJsonObject j;
    sprawdz(obiekt_json(JsonZapis().tekst(tekst, tekst).tekst(QStringLiteral("b"), tekst).wynik(), &j));
    sprawdz(j.value(tekst).toString() == tekst);

    // Commands: the input as a description, as a command, as a member, and cut anywhere
    // (truncated UTF-8 included).
    const QString typy[] = {QStringLiteral("ident"), QStringLiteral("stan"), QStringLiteral("nazwa"), tekst};
    for (const QString& typ : typy)
        podpisany(JsonZapis().tekst(QStringLiteral("typ"), typ).tekst(QStringLiteral("nazwa"), tekst).wynik(), tekst);
    podpisany(tekst, QStringLiteral("Gabinet \"3\""));
    if (!wejscie.isEmpty()) {
        const QByteArray uciety = wejscie.left(qsizetype(data[0]) % wejscie.size());
        podpisany(QString::fromUtf8(uciety), tekst);
        sprawdz(OdczytajKomunikat(PodpiszKomunikat(tekst).left(qsizetype(data[0]) % wejscie.size())).isEmpty());
    }

    // Huge datagrams and deep nesting grown from the input.
    if (size >= 2) {
        const int razy = 1 + (data[1] % 64) * 16;
        podpisany(QString::fromUtf8(wejscie.repeated(qMin(razy, 60000 / int(size) + 1))), tekst);
        const int glebokosc = 1 + data[0] * 20;
        podpisany(QStringLiteral("{\"a\":").repeated(glebokosc) + QStringLiteral("1") +
                      QStringLiteral("}").repeated(glebokosc),
                  tekst);
        podpisany(QStringLiteral("{\"typ\":\"stan\",\"x\":") + QStringLiteral("[").repeated(glebokosc) +
                      QStringLiteral("]").repeated(glebokosc) + QLatin1Char('}'),
                  tekst);
    }

    // The device client's reply reader takes anything.
    TUrzadzenie u;
    if (WczytajUrzadzenie(u, tekst))
        sprawdz(!u.uuid.isEmpty());
    return 0;
}
