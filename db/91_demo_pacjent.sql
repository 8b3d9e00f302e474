/* Demo data of the patient information screen.

   Zofia Kowalska ($Z1): a plan of today and tomorrow, the basket of 90_demo_data (77,00 zł) and a
   payment history of 1 036,98 zł (1 050,00 + 18,75 - 35,10 + 3,333).
   Józef Wiśniewski ($Z2, needs help to reach treatments): one plan entry, no basket, no history.
   Grzegorz Żółkiewski ($Z4): no photo, no duty room, no plan. */

/* Zofia: today a treatment without a place, a meal (kind 'W', end not shown) and a treatment with
   a place, inserted out of order; tomorrow one treatment. */
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (1, 'K', 1, current_date, '10:30', '10:50', 'P', 'Masaż klasyczny częściowy', 'Gabinet 12');
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (2, 'K', 1, current_date, '08:05', '08:20', 'P', 'Kąpiel solankowa', null);
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (3, 'K', 1, current_date, '13:00', '14:00', 'W', 'Obiad', 'Jadalnia');
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (4, 'K', 1, current_date + 1, '09:15', '09:45', 'P', 'Gimnastyka <grupowa> & relaks', 'Sala A');
/* outside the plan's two days */
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (5, 'K', 1, current_date + 2, '09:00', '09:30', 'P', 'Inhalacja', null);
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (6, 'K', 1, current_date - 1, '09:00', '09:30', 'P', 'Inhalacja', null);
insert into KIOSK_PLAN_POZYCJE (ID, TYP_OSOBY, ID_OSOBY, DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT)
  values (7, 'K', 2, current_date, '11:00', '11:30', 'P', 'Kinezyterapia', 'Sala B');

insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (1, 1, dateadd(-4 day to localtimestamp), 'Dopłata do pokoju jednoosobowego', 7, 150.00, 'DOBA');
insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (2, 1, dateadd(-3 day to localtimestamp), 'Parking', 1.5, 12.50, 'Doba');
insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (3, 1, dateadd(-2 day to localtimestamp), 'Zwrot za niewykorzystany zabieg', 1, -35.10, 'USŁ.');
insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (4, 1, dateadd(-1 day to localtimestamp), 'Woda mineralna', 0.3333, 10.00, 'L');

commit;
