/* Demo data of the patient information screen.

   Zofia Kowalska ($Z1): the basket of 90_demo_data (77,00 zł) and a payment history of
   1 036,98 zł (1 050,00 + 18,75 - 35,10 + 3,333).
   Józef Wiśniewski ($Z2, needs help to reach treatments): no basket, no history.
   Grzegorz Żółkiewski ($Z4): no photo, no duty room, no treatments.
   Their day plans are their planned treatments (94_demo_zabiegi.sql). */

insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (1, 1, dateadd(-4 day to localtimestamp), 'Dopłata do pokoju jednoosobowego', 7, 150.00, 'DOBA');
insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (2, 1, dateadd(-3 day to localtimestamp), 'Parking', 1.5, 12.50, 'Doba');
insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (3, 1, dateadd(-2 day to localtimestamp), 'Zwrot za niewykorzystany zabieg', 1, -35.10, 'USŁ.');
insert into KURACJUSZE_PLATNOSCI (ID, ID_KURACJUSZA, DATA, NAZWA, ILOSC, CENA, JM)
  values (4, 1, dateadd(-1 day to localtimestamp), 'Woda mineralna', 0.3333, 10.00, 'L');

commit;
