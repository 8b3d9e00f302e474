#pragma once

class RejestrEkranow;

// The subsystems joined at start-up: the screens of their routes into the main form's
// registry (a route nobody registers keeps the closed answer) ...
void zarejestruj_trasy_podsystemow(RejestrEkranow& rejestr);
// ... and their statements into the statement catalogue.
void zarejestruj_katalog_sql();
