/*
 * Handles one remote-command datagram. obsluz_datagram verifies the signature, requires a JSON
 * object, connects through SrodowiskoPolecen and runs wykonaj, which picks the reply by the "typ"
 * member. Every reply goes through the callback as an {"odp":...} object, and the list overload
 * just collects those replies. Once the datagram is accepted, Polaczenie disconnects on every way
 * out, exceptions included.
 */
#include "remote/polecenia.h"

#include "remote/json_odczyt.h"
#include "remote/json_zapis.h"
#include "remote/podpis.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <exception>

namespace {

// Ends the request's connection however the command ends.
struct Polaczenie {
    SrodowiskoPolecen& s;
    // Runs even when polacz failed, because the guard is built before the connection attempt.
    ~Polaczenie() { s.rozlacz(); }
};

// opis may itself throw while an error is being reported; the station id then names the station.
QString opis_lub_id(SrodowiskoPolecen& s)
{
    try {
        return s.opis();
    } catch (...) {
        return s.id_stacji();
    }
}

using Wyslij = std::function<void(const QString&)>;

void wykonaj(const QJsonObject& o, SrodowiskoPolecen& s, const QString& nadawca, const Wyslij& wyslij)
{
    // Read with booleans as text, so a boolean "typ" becomes "true" or "false", matches no command
    // and gets the unrecognised reply.
    const QString typ = tekst_czlonu(o, QStringLiteral("typ"), true);
    if (typ == QLatin1String("ident"))
        return wyslij(polecenie_ident(s.id_stacji(), s.opis(), s.stan()));
    if (typ == QLatin1String("stan"))
        return wyslij(odpowiedz(QStringLiteral("WOLNY")));
    if (typ == QLatin1String("nazwa")) {
        const QString nazwa = tekst_czlonu(o, QStringLiteral("nazwa"), true);
        // Writes only a changed name; a failed write is only logged, and the sender still gets
        // "OK".
        if (nazwa != s.opis() && !s.nadaj_opis(nazwa))
            s.log(QStringLiteral("Polecenie zdalne \"nazwa\" od %1: nie zapisano opisu stacji \"%2\"")
                      .arg(nadawca, nazwa));
        return wyslij(odpowiedz(QStringLiteral("OK")));
    }
    if (typ == QLatin1String("konfig") || typ == QLatin1String("info")) {
        const QString opis = s.opis();
        // When transfer does not handle the request, control falls through to the unrecognised
        // reply.
        if (s.transfer(typ, o, opis, [&wyslij](const QString& tekst) { wyslij(odpowiedz(tekst)); }))
            return;
    }
    wyslij(odpowiedz(s.opis() + kNierozpoznane));
}

} // namespace

QString odpowiedz(const QString& tekst)
{
    return JsonZapis().tekst(QStringLiteral("odp"), tekst).wynik();
}

QString polecenie_ident(const QString& id_stacji, const QString& opis, const StanStacji& stan)
{
    JsonZapis j;
    j.tekst(QStringLiteral("uuid"), id_stacji.trimmed());
    j.tekst(QStringLiteral("nazwaUrzadzenia"), opis);
    // A tryb of 'X' gives "KX"; a null tryb gives just "K".
    j.tekst(QStringLiteral("typ"), QLatin1Char('K') + (stan.tryb.isNull() ? QString() : QString(stan.tryb)));
    j.tekst(QStringLiteral("wersja"), stan.wersja);
    j.liczba(QStringLiteral("szer"), stan.szer);
    j.liczba(QStringLiteral("wys"), stan.wys);
    return j.wynik();
}

QStringList obsluz_datagram(const QByteArray& dane, SrodowiskoPolecen& s, const QString& nadawca)
{
    QStringList odpowiedzi;
    obsluz_datagram(dane, s, nadawca, [&odpowiedzi](const QString& o) { odpowiedzi << o; });
    return odpowiedzi;
}

void obsluz_datagram(const QByteArray& dane, SrodowiskoPolecen& s, const QString& nadawca, const Wyslij& wyslij)
{
    const QString tekst = OdczytajKomunikat(dane);
    // An unsigned or badly signed datagram, like text that is not a JSON object, gets no reply at
    // all.
    if (tekst.isEmpty())
        return;
    QJsonParseError blad{};
    const QJsonDocument doc = QJsonDocument::fromJson(tekst.toUtf8(), &blad);
    if (blad.error != QJsonParseError::NoError || !doc.isObject())
        return;
    Polaczenie koniec{s};
    if (!s.polacz())
        return wyslij(odpowiedz(s.id_stacji() + kBladBazyZdalnie));
    try {
        wykonaj(doc.object(), s, nadawca, wyslij);
    } catch (const std::exception& e) {
        // Any failure becomes a reply of the form "<description>:<message>".
        wyslij(odpowiedz(opis_lub_id(s) + QLatin1Char(':') + QString::fromUtf8(e.what())));
    } catch (...) {
        wyslij(odpowiedz(opis_lub_id(s) + QStringLiteral(":Nieznany błąd")));
    }
}
