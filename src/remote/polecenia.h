#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

// The station's remote commands from the management program, apart from the socket: one
// signed datagram in, the payload texts of its replies out (each to be signed and sent to
// the requester in order). Anything unsigned, or signed but not a JSON object, gets no reply.

// What "ident" tells about the station (read on the main thread).
struct StanStacji {
    QChar tryb;      // working-mode letter
    int szer = 0;    // background picture area, pixels
    int wys = 0;
    QString wersja;  // program version
};

// The station as the commands see it; the listener supplies the real one, tests their own.
class SrodowiskoPolecen {
public:
    virtual ~SrodowiskoPolecen() = default;
    virtual QString id_stacji() = 0;
    // Connects the database for one request; false when it is not reachable.
    virtual bool polacz() = 0;
    virtual void rozlacz() = 0;
    // The station's description (or its identifier when it has none); may throw.
    virtual QString opis() = 0;
    // Stores a new description; false when it was not stored. May throw.
    virtual bool nadaj_opis(const QString& opis) = 0;
    virtual StanStacji stan() = 0;
    virtual void log(const QString& tekst) = 0;
    // The picture configuration transfer ("konfig", "info"): runs the command, answering
    // each reply text through `odp` as it comes; false when the station has none.
    virtual bool transfer(const QString& typ, const QJsonObject& polecenie, const QString& opis,
                          const std::function<void(const QString& tekst)>& odp)
    {
        return false;
    }
};

inline const QString kBladBazyZdalnie = QStringLiteral(":Błąd łączenia z bazą danych na urządzeniu!");
inline const QString kNierozpoznane = QStringLiteral(":Nierozpoznano polecenia!");

// {"odp":<tekst>}
QString odpowiedz(const QString& tekst);
// The identification object, members in the order peers read them.
QString polecenie_ident(const QString& id_stacji, const QString& opis, const StanStacji& stan);

// Handles one received datagram from `nadawca` (for the log).
QStringList obsluz_datagram(const QByteArray& dane, SrodowiskoPolecen& srodowisko, const QString& nadawca);
// The same, each reply handed to `wyslij` as soon as the command produces it.
void obsluz_datagram(const QByteArray& dane, SrodowiskoPolecen& srodowisko, const QString& nadawca,
                     const std::function<void(const QString& odpowiedz)>& wyslij);
