/* Demo warehouses, stock, commercial treatments and their materials. */

insert into MAGAZYNY_SPIS (ID, NAZWA, REJESTR, K_5, K_MAGAZYNOWE) values (1, 'Magazyn SPA', 'RWSPA', '501-01', '310-01');
insert into MAGAZYNY_SPIS (ID, NAZWA, REJESTR, K_5, K_MAGAZYNOWE) values (2, 'Magazyn kosmetyków', 'RWKOS', '501-02', '310-02');

insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, PKWIU, KONTO_4, CENA_WARZONA)
  values (1, 1, 'Olejek do masażu lawendowy', 'OL-001', 10, '23%', 'ml', '20.42.19', '401-01', 0.35);
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, PKWIU, KONTO_4, CENA_WARZONA)
  values (2, 1, 'Ręcznik jednorazowy', 'RJ-002', 100, '23%', 'szt', '17.22.11', '401-01', 0.80);
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, PKWIU, KONTO_4, CENA_WARZONA)
  values (3, 2, 'Maseczka algowa', 'MA-003', 1, '23%', 'szt', '20.42.19', '401-02', 12.50);
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, PKWIU, KONTO_4, CENA_WARZONA)
  values (4, 2, 'Peeling solny', 'PS-004', 2, '23%', 'szt', '20.42.19', '401-02', 8.00);
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, PKWIU, KONTO_4, CENA_WARZONA)
  values (5, 2, 'Krem nawilżający', 'KN-005', 0, '23%', 'szt', '20.42.19', '401-02', 5.00);

insert into KOMERCJA_ZABIEGI (ID, NAZWA, CZAS_TRWANIA) values (1, 'Masaż relaksacyjny', 50);          /* warehouse 1 only */
insert into KOMERCJA_ZABIEGI (ID, NAZWA, CZAS_TRWANIA) values (2, 'Rytuał pielęgnacyjny twarzy', 60);  /* warehouse 1, then 2 short */
insert into KOMERCJA_ZABIEGI (ID, NAZWA, CZAS_TRWANIA) values (3, 'Konsultacja', null);                  /* no materials */
insert into KOMERCJA_ZABIEGI (ID, NAZWA, CZAS_TRWANIA) values (4, 'Peeling ciała', 30);                /* "T" materials: 5 of 2, and none in stock */

insert into KOMERCJA_ZAB_MAG (ID, ID_ZAB, ID_MAG, ILOSC, PUSZCZAJ_BEZ_STANU) values (1, 1, 1, 3, 'N');
insert into KOMERCJA_ZAB_MAG (ID, ID_ZAB, ID_MAG, ILOSC, PUSZCZAJ_BEZ_STANU) values (2, 1, 2, 2, 'N');
insert into KOMERCJA_ZAB_MAG (ID, ID_ZAB, ID_MAG, ILOSC, PUSZCZAJ_BEZ_STANU) values (3, 2, 2, 1, 'N');
insert into KOMERCJA_ZAB_MAG (ID, ID_ZAB, ID_MAG, ILOSC, PUSZCZAJ_BEZ_STANU) values (4, 2, 3, 2, 'N');
insert into KOMERCJA_ZAB_MAG (ID, ID_ZAB, ID_MAG, ILOSC, PUSZCZAJ_BEZ_STANU) values (5, 4, 4, 5, 'T');
insert into KOMERCJA_ZAB_MAG (ID, ID_ZAB, ID_MAG, ILOSC, PUSZCZAJ_BEZ_STANU) values (6, 4, 5, 1, 'T');

insert into REZERWACJE_CO (ID, ID_KTO) values (1, 1);

/* performed treatments: of a patient, a spa day visitor and a reservation */
insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA) values (1, 1, 'K', 1);
insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA) values (2, 2, 'D', 1);
insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA) values (3, 3, 'R', 1);
insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA) values (4, 4, 'K', 2);
insert into KOMERCJA_KUR_ZAB (ID, ID_ZABIEGU, TYP_KURACJUSZA, ID_KURACJUSZA) values (5, 1, 'R', 1);
