/* Demo sub-treatments, the day's order that covers patient 1's planned massage (so the
   statistics count it), and one earlier note of the therapist (operator 1) on treatment 1. */

insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (11, 'Masaż częściowy – kręgosłup');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (12, 'Masaż częściowy – kończyny');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (13, 'Masaż wirowy kończyn dolnych');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (14, 'Kąpiel solankowa 3%');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (15, 'Kąpiel perełkowa');

insert into KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU) values (1, current_date, 11);

insert into KURACJUSZE_ZAB_OPISY (ID_KUR_ZAB, ID_OPER, KOMPUTER, OPIS, ZD_NIEP)
  values (1, 1, '0A-1B-2C-3D-4E-5F', 'Pacjentka zgłasza ból przy ucisku.', 'N');

commit;

/* Sales registers offered for canteen sales (ZL, DF, PR and PF are not offered). */
update or insert into FK_REJETRY (REJESTR, NAZWA) values ('SP', 'Sprzedaż stołówki') matching (REJESTR);
update or insert into FK_REJETRY (REJESTR, NAZWA) values ('ZL', 'Zlecenia') matching (REJESTR);
commit;
