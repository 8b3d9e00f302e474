/* Call-up codes of the demo persons and the rooms' descriptions shown after the codes.
   Display device 1 ("Tablica przywołań – hydroterapia", 127.0.0.1) serves group 1. */

update ZABIEGI_PK set SP_OPIS_GABINETU = 'Gabinet nr 1, parter', ID_NAG = 1 where ID = 1;
update ZABIEGI_PK set SP_OPIS_GABINETU = 'Wanna nr 2, parter', ID_NAG = 1 where ID = 2;
update ZABIEGI_PK set SP_OPIS_GABINETU = 'Basen A, poziom -1', ID_NAG = 2 where ID = 3;
update ZABIEGI_PK set SP_OPIS_GABINETU = 'Wanna nr 5, poziom -1', ID_NAG = 2 where ID = 4;

insert into PRZYWOLANIA_KODY (ID, KOD, TYP_POWIAZANY, ID_POWIAZANE) values (1, 'A12', 'K', 1);
insert into PRZYWOLANIA_KODY (ID, KOD, TYP_POWIAZANY, ID_POWIAZANE) values (2, 'C31', 'K', 2);
insert into PRZYWOLANIA_KODY (ID, KOD, TYP_POWIAZANY, ID_POWIAZANE) values (3, 'Q05', 'O', 2);
