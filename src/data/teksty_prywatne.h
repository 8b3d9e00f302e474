#pragma once

#include <QMap>
#include <QString>

// Statements and texts the resort keeps private, kept once in db/kiosk_statements.sql and
// built into the program; a file of the same format named by $KIOSK_STATEMENTS, else
// kiosk_statements.sql beside the program, replaces the entries it holds.
QString tekst_prywatny(const char* nazwa);
// Entries of a file in that format ("--@ NAME" starts an entry; trailing blank lines dropped).
QMap<QString, QString> czytaj_teksty_prywatne(const QString& tresc);
// The entries built into the program.
QMap<QString, QString> wbudowane_teksty_prywatne();
// Reads the replacement file again (tests, or after it was changed).
void przeladuj_teksty_prywatne();
