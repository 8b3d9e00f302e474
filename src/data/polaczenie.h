#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Connection;
}

// The three connection parameter lines (account, password, code page) that the
// program carries enciphered.
QStringList parametry_polaczenia_programu();

// The program's ini file: its own path with the extension ".ini".
QString sciezka_ini();
// Section "Polaczenie", value "SerwerBaza", or the connection's current database name.
QString serwer_bazy_z_ini(const fb::Connection* baza);

// Points the connection at the station's database and opens it; a failure is logged as
// "Błąd połączenia z bazą: " and the connection stays closed. Once connected, the update
// server's host is read from the database and reported when it changed.
void polacz_z_baza(fb::Connection* baza);

// Receives "ftp://<host>/programy/lumera.kiosk/aktualizacje" when the update host changes.
void ustaw_zglaszanie_serwera(std::function<void(const QString&)> zglos);
// Forgets the remembered update host (program end, tests).
void zapomnij_serwer_aktualizacji();
QString domyslny_serwer_aktualizacji();
