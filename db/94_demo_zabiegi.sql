/* Demo treatments of today for the treatment rooms (stations with Grupa "1" and "0").

   Group 1 ("Masaże"), therapeutic rooms and the SPA room:
   | ID | hour  | person                                   | treatment           | state     | notes, call-up   |
   |----|-------|------------------------------------------|---------------------|-----------|------------------|
   |  1 | 08:00 | patient 1 Kowalska Zofia                 | Masaż klasyczny     | planned   | notes, A12, paid |
   |  2 | 09:05 | queue entry 2 Błaszczyk Irena (ID 2!)    | Masaż klasyczny     | planned   | unpaid           |
   |  3 | 10:30 | patient 2 Wiśniewski Józef               | Masaż podwodny      | performed | 10:35 A. Zielińska |
   |  4 | 11:00 | anonymous outpatient "Gość hotelowy"     | Masaż podwodny      | planned   | B07              |
   |  8 | 12:00 | patient 2 Wiśniewski Józef (same ID as 2)| Masaż klasyczny     | planned   | paid             |
   | 10 | 14:00 | spa day visitor 1 Ogórek Wiesława ("K")  | Masaż relaksacyjny  | planned   | paid             |
   Group 0 ("Kąpiele"):
   |  5 | 08:30 | patient 1 Kowalska Zofia                 | Kąpiel solankowa    | planned   |                  |
   |  6 | 09:00 | patient 6 Szczęsny Paweł                 | Kąpiel perełkowa    | performed |                  |
   Tomorrow, group 1:
   |  7 | 08:00 | patient 8 Lewandowski Ryszard            | Masaż klasyczny     | planned   |                  |
   | 11 | 10:00 | patient 1 Kowalska Zofia ("K")           | Rytuał pielęgnacyjny twarzy | planned |          |
   Tomorrow, group 0:
   |  9 | 09:15 | patient 1 Kowalska Zofia                 | Inhalacja (no room) | planned   |                  |

   A person's day plan (KIOSK_PLAN_DNIA) is made of these rows: Zofia's shows today's massage
   08:00-08:20 (Gab. 1) and brine bath 08:30-08:50 (Basen A), tomorrow's inhalation 09:15-09:30
   and her commercial facial at 10:00 (Gabinet SPA; a commercial treatment shows its start only). */

insert into ZABIEGI_PK (ID, NAZWA, NAZWA_PK, GRUPA, JAK_POTW_OP) values (1, 'Masaż klasyczny', 'Gab. 1', 1, 'N');
insert into ZABIEGI_PK (ID, NAZWA, NAZWA_PK, GRUPA, JAK_POTW_OP) values (2, 'Masaż podwodny', 'Wanna 2', 1, 'T');
insert into ZABIEGI_PK (ID, NAZWA, NAZWA_PK, GRUPA, JAK_POTW_OP) values (3, 'Kąpiel solankowa', 'Basen A', 0, null);
insert into ZABIEGI_PK (ID, NAZWA, NAZWA_PK, GRUPA, JAK_POTW_OP) values (4, 'Kąpiel perełkowa', 'Wanna 5', 0, null);
insert into ZABIEGI_PK (ID, NAZWA, NAZWA_PK, GRUPA, JAK_POTW_OP) values (5, 'Inhalacja', null, 0, null);

insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, ID_PODZABIEGU, PARAMETRY,
                            UWAGI_WYK, ZAPLACONY, LEKARZ, PRZYW_KOD, OCENA, IMPLANT, CUKRZYCA, IKONKA)
  values (1, 1, 'K', 1, current_date, '08:00', 'N', 'Masaż częściowy – kręgosłup', 11, '20 min',
          'Uwaga na kręgosłup szyjny', 'T', 'dr Piotr Lis', 'A12', 5, 'T', 't', '3');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, LEKARZ)
  values (2, 2, 'O', 1, current_date, '09:05', 'N', 'Masaż częściowy – kończyny', 'dr Piotr Lis');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, WYKONANO, WYKONAL, PODZABIEG, ZAPLACONY, LEKARZ, EWUS)
  values (3, 2, 'K', 2, current_date, '10:30', 'T', dateadd(635 minute to cast(current_date as timestamp)), '1',
          'Masaż wirowy kończyn dolnych', 'T', 'dr Ewa Mróz', '1');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, NAZWISKO_DOCH, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, ZAPLACONY, PRZYW_KOD)
  values (4, -2, 'K', 'Gość hotelowy', 2, current_date, '11:00', 'N', 'Anna Zielińska', 'T', 'B07');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, ZAPLACONY, LEKARZ)
  values (8, 2, 'K', 1, current_date, '12:00', 'N', 'Masaż częściowy – kończyny', 'T', 'dr Ewa Mróz');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, ZAPLACONY, LEKARZ)
  values (5, 1, 'K', 3, current_date, '08:30', 'N', 'Kąpiel solankowa 3%', 'T', 'dr Piotr Lis');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, WYKONANO, WYKONAL, PODZABIEG, ZAPLACONY, LEKARZ)
  values (6, 6, 'K', 4, current_date, '09:00', 'T', dateadd(560 minute to cast(current_date as timestamp)), '1',
          'Kąpiel perełkowa', 'T', 'dr Ewa Mróz');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, ZAPLACONY, LEKARZ)
  values (7, 8, 'K', 1, current_date + 1, '08:00', 'N', 'Masaż częściowy – kręgosłup', 'T', 'dr Piotr Lis');
insert into KURACJUSZE_ZAB (ID, ID_KURACJUSZA, TYP_K, ID_ZAB_PK, DZIEN, GODZINA, STATUS, PODZABIEG, ZAPLACONY, LEKARZ)
  values (9, 1, 'K', 5, current_date + 1, '09:15', 'N', 'Inhalacja solankowa', 'T', 'dr Piotr Lis');

/* planned ends: massages and brine baths 20 minutes, the rest 15 */
update KURACJUSZE_ZAB set GODZ_ZAK = dateadd(iif(ID_ZAB_PK in (1, 3), 20, 15) minute to GODZINA);

insert into KOMERCJA_ZASOBY (ID, NAZWA, TYP, GRUPA) values (1, 'Gabinet SPA', 'M', 1);
insert into KOMERCJA_ZASOBY (ID, NAZWA, TYP, GRUPA) values (2, 'Anna Zielińska', 'P', 1);

insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA, DATA, GODZINA, ZAPLACONY)
  values (10, 1, 'D', 1, cast(current_date as timestamp), '14:00', 'T');
insert into KOMERCJA_KUR_ZAB_ZAS (ID, ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (1, 10, 1, 1);
insert into KOMERCJA_KUR_ZAB_ZAS (ID, ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (2, 10, 2, 2);

insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA, DATA, GODZINA, ZAPLACONY)
  values (11, 2, 'K', 1, cast(current_date + 1 as timestamp), '10:00', 'N');
insert into KOMERCJA_KUR_ZAB_ZAS (ID, ID_KUR_ZAB, ID_ZASOBU, POZIOM) values (3, 11, 1, 1);
