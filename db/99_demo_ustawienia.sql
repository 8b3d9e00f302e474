/* Demo sub-treatments, the day's orders that cover today's planned treatments of patients,
   and one earlier note of the therapist (operator 1) on treatment 1. */

insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (11, 'Masaż częściowy – kręgosłup');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (12, 'Masaż częściowy – kończyny');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (13, 'Masaż wirowy kończyn dolnych');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (14, 'Kąpiel solankowa 3%');
insert into ZABIEGI_PODZABIEGI (ID, NAZWA) values (15, 'Kąpiel perełkowa');

update KURACJUSZE_ZAB set ID_PODZABIEGU = 12 where ID in (2, 8) and ID_PODZABIEGU is null;
update KURACJUSZE_ZAB set ID_PODZABIEGU = 13 where ID = 3 and ID_PODZABIEGU is null;
update KURACJUSZE_ZAB set ID_PODZABIEGU = 12 where ID = 4 and ID_PODZABIEGU is null;
update KURACJUSZE_ZAB set ID_PODZABIEGU = 14 where ID = 5 and ID_PODZABIEGU is null;
update KURACJUSZE_ZAB set ID_PODZABIEGU = 15 where ID = 6 and ID_PODZABIEGU is null;
update KURACJUSZE_ZAB set ID_PODZABIEGU = 11 where ID = 7 and ID_PODZABIEGU is null;

insert into KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU) values (1, current_date, 11);
insert into KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU) values (2, current_date, 12);
insert into KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU) values (2, current_date, 13);
insert into KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU) values (1, current_date, 14);
insert into KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU) values (6, current_date, 15);

insert into KURACJUSZE_ZAB_OPISY (ID_KUR_ZAB, ID_OPER, KOMPUTER, OPIS, ZD_NIEP)
  values (1, 1, '0A-1B-2C-3D-4E-5F', 'Pacjentka zgłasza ból przy ucisku.', 'N');

commit;
