/* Demo of a canteen station: two canteens (the dining room of „Jodła”, ID 1, and the canteen
   of „Zdrój”, ID 3), diets, tables, today's meal plans, entries, and rooms with several occupants.

   | patient               | room | canteen | diet           | today                                     | RFID       | code |
   |-----------------------|------|---------|----------------|-------------------------------------------|------------|------|
   | Barbara Adamczyk      | 301  | 1       | Podstawowa     | every meal once, nothing eaten yet        | 0004530090 | $Z90 |
   | Stanisław Adamczyk    | 301  | 1       | Cukrzycowa     | breakfast eaten at 07:45                  | 0004530091 | $Z91 |
   | Helena Górska         | 301  | 3       | Lekkostrawna   | every meal once (another canteen)         | 0004530092 | $Z92 |
   | Roman Bielecki        | 302  | 1       | Wegetariańska  | two breakfasts, one eaten at canteen 3;   | 0004530093 | $Z93 |
   |                       |      |         |                |   afternoon snack switched off in the diet|            |      |
   | Alicja Czarnecka      | 302  | none    | Podstawowa     | every meal once, no table                 | 0004530094 | $Z94 |
   | Irena Kubiak          | 302  | 1       | -              | no meal plan today                        | 0004530095 | $Z95 |
   | Wiktor Dudek          | 15   | 3       | Podstawowa     | every meal once                           | 0004530096 | $Z96 |

   Plans of other sources for canteen 1: 3 reservations ('R') of diet Podstawowa, 1 extra portion ('+')
   of diet Lekkostrawna, for every meal. */

insert into OBIEKTY (ID, NAZWA, SKROT, WYLACZONY, JADLODAJNIA) values (3, 'Stołówka „Zdrój”', 'ST.ZDRÓJ', 'N', 'T');

insert into POKOJE (ID, NUMER, OBIEKT, DYZURKA, PIETRO, LICZBA_MIEJSC) values (20, '301', 1, 2, 2, 3);
insert into POKOJE (ID, NUMER, OBIEKT, DYZURKA, PIETRO, LICZBA_MIEJSC) values (21, '302', 1, 2, 2, 3);
insert into POKOJE (ID, NUMER, OBIEKT, DYZURKA, PIETRO, LICZBA_MIEJSC) values (22, '15', 2, null, 1, 1);

insert into DIETY (ID, NAZWA, NR_SORT) values (1, 'Podstawowa', 1);
insert into DIETY (ID, NAZWA, NR_SORT) values (2, 'Lekkostrawna', 2);
insert into DIETY (ID, NAZWA, NR_SORT, SN_NAZWA) values (3, 'Cukrzycowa', 3, 'ŚNIADANIE BEZ CUKRU');
insert into DIETY (ID, NAZWA, NR_SORT, PW) values (4, 'Wegetariańska', 4, 'N');

insert into JADLODAJNIA_STOLIKI (ID, ID_OBIEKTU, STOLIK, NR_STOLIKA, OPIS) values (1, 1, ' A ', 1, null);
insert into JADLODAJNIA_STOLIKI (ID, ID_OBIEKTU, STOLIK, NR_STOLIKA, OPIS) values (2, 1, 'A', 2, 'przy oknie');
insert into JADLODAJNIA_STOLIKI (ID, ID_OBIEKTU, STOLIK, NR_STOLIKA, OPIS) values (3, 3, 'B', 1, null);

insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (90, 'Adamczyk', 'Barbara', current_date - 3, current_date + 18, current_date + 18, 1, 20, '0004530090', 1, 1);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (91, 'Adamczyk', 'Stanisław', current_date - 3, current_date + 18, current_date + 18, 1, 20, '0004530091', 1, 1);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (92, 'Górska', 'Helena', current_date - 1, current_date + 13, current_date + 13, 2, 20, '0004530092', 3, 2);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (93, 'Bielecki', 'Roman', current_date - 7, current_date + 7, current_date + 7, 3, 21, '0004530093', 2, 2);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (94, 'Czarnecka', 'Alicja', current_date - 2, current_date + 12, current_date + 12, 1, 21, '0004530094', null, null);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (95, 'Kubiak', 'Irena', current_date - 2, current_date + 12, current_date + 12, 1, 21, '0004530095', 2, 1);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, OD_, DO_, DATA_WYJAZDU, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, STOLIK_ID, TURA_POSILKOW)
  values (96, 'Dudek', 'Wiktor', current_date - 4, current_date + 10, current_date + 10, 2, 22, '0004530096', 3, 1);

insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (20, 20, 'K', 90, current_date - 3, current_date + 18);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (21, 20, 'K', 91, current_date - 3, current_date + 18);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (22, 20, 'K', 92, current_date - 1, current_date + 13);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (23, 21, 'K', 93, current_date - 7, current_date + 7);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (24, 21, 'K', 94, current_date - 2, current_date + 12);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (25, 21, 'K', 95, current_date - 2, current_date + 12);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (26, 22, 'K', 96, current_date - 4, current_date + 10);

insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (90, current_date, 1, '1', '1', '1', '1', '1', '1');
insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (91, current_date, 3, '1', '1', '1', '1', '1', '1');
insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (92, current_date, 2, '1', '1', '1', '1', '1', '1');
insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (93, current_date, 4, '2', '1', '1', '1', '0', '1');
insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (94, current_date, 1, '1', '1', '1', '1', '1', '1');
insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (96, current_date, 1, '1', '1', '1', '1', '1', '1');
/* yesterday's plan must not count today */
insert into KURACJUSZE_POSILKI (ID_KURACJUSZA, DATA, DIETA, SNIADANIE, SNIADANIE2, LUNCH, OBIAD, PODWIECZOREK, KOLACJA)
  values (95, current_date - 1, 1, '1', '1', '1', '1', '1', '1');

insert into ZYW_PLAN (DATA, ID_STOLOWKI, SRC, DIETA, SNIADAN, SNIADAN2, LUNCH, OBIADOW, PODWIECZORKOW, KOLACJI)
  values (current_date, 1, 'R', 1, 3, 3, 3, 3, 3, 3);
insert into ZYW_PLAN (DATA, ID_STOLOWKI, SRC, DIETA, SNIADAN, SNIADAN2, LUNCH, OBIADOW, PODWIECZORKOW, KOLACJI)
  values (current_date, 1, '+', 2, 1, 1, 1, 1, 1, 1);

insert into STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA, DATA_WPISU, POSILEK, ID_STOLOWKI, ID_OPERATORA, WEJSCIE)
  values ('K', 91, current_date + time '07:45:00', 'S', 1, 3, 1);
insert into STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA, DATA_WPISU, POSILEK, ID_STOLOWKI, ID_OPERATORA, WEJSCIE)
  values ('K', 93, current_date + time '08:10:00', 'S', 3, 3, 1);
/* yesterday's supper does not count today */
insert into STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA, DATA_WPISU, POSILEK, ID_STOLOWKI, ID_OPERATORA, WEJSCIE)
  values ('K', 90, current_date - 1 + time '18:05:00', 'K', 1, 3, 1);
