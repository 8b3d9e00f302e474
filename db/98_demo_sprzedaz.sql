/* Demo of the canteen's service sale: the canteen's store, the services it sells (plain ones and
   ones that take stock items) and patients with basket limits. A canteen station sells
   4301-4309 (settings value StolowkaDostepneUslugi "4301,4302,4303,4304,4305,4306,4307,4308,4309"). */

insert into MAGAZYNY_SPIS (ID, NAZWA, REJESTR, K_5, K_MAGAZYNOWE) values (43, 'Magazyn stołówki', 'RWSTO', '501-43', '310-43');
insert into MAGAZYNY_SPIS (ID, NAZWA, REJESTR, K_5, K_MAGAZYNOWE) values (44, 'Magazyn baru', 'RWBAR', '501-44', '310-44');

insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4301, 43, 'Kawa mielona (porcja)', 'ST-4301', 40, '8%', 'szt', 0.90, 4.00, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4302, 43, 'Mleko (porcja)', 'ST-4302', 12, '5%', 'szt', 0.40, 1.00, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4303, 43, 'Sok pomarańczowy 0,1 l', 'ST-4303', 5, '23%', 'szt', 0.60, 2.50, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4304, 43, 'Ciasto drożdżowe (kawałek)', 'ST-4304', 0, '5%', 'szt', 2.00, 6.00, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4305, 43, 'Cytryna (plaster)', 'ST-4305', 50, '5%', 'szt', 0.20, 0.50, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4306, 43, 'Deser dnia (porcja)', 'ST-4306', 3, '8%', 'szt', 3.00, 9.00, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4307, 43, 'Polewa czekoladowa', 'ST-4307', 10, '8%', 'szt', 0.30, 1.00, '731-43');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4308, 44, 'Mix owoców do koktajlu (kg)', 'BR-4308', 0.99, '8%', 'kg', 11.00, 25.00, '731-44');
insert into MAGAZYN (ID, MAGAZYN, NAZWA, NUMER, ILOSC, VAT_SPRZ, JM, CENA_WARZONA, CENA_SPRZEDAZY, KONTO_KWS)
  values (4309, 44, 'Lody waniliowe (gałka)', 'BR-4309', 20, '8%', 'szt', 1.10, 3.00, '731-44');

/* 4301, 4307 plain; 4302 two items of one store (12 units); 4303 2.5 units; 4304 none in stock;
   4305 its only item switched off; 4306 an option of a group besides its item; 4308 0.99 units;
   4309 items of two stores */
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4301, 'Herbata owocowa', 'U-4301', 8, '8%', '56.10.19', '730-01', '222-08', 'N', 6.00, 3, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4302, 'Kawa z mlekiem', 'U-4302', 8, '8%', '56.10.19', '730-01', '222-08', 'T', 7.50, 3, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4303, 'Sok pomarańczowy', 'U-4303', 23, '23%', '56.10.19', '730-01', '222-23', 'N', 5.00, 3, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4304, 'Ciasto drożdżowe', 'U-4304', 5, '5%', '56.10.19', '730-01', '222-05', 'N', 8.00, 4, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4305, 'Woda z cytryną', 'U-4305', 8, '8%', '56.10.19', '730-01', '222-08', 'N', 3.00, 3, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4306, 'Deser dnia', 'U-4306', 8, '8%', '56.10.19', '730-01', '222-08', 'N', 12.00, 4, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4307, 'Obiad dodatkowy', '  ', null, '', null, null, null, null, 35.00, null, '  ');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4308, 'Koktajl owocowy', 'U-4308', 8, '8%', '56.10.19', '730-01', '222-08', 'N', 14.00, 4, 'szt.');
insert into USLUGI (ID, NAZWA, NUMER, VAT, VAT_OPIS, PKWIU, KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, CENA, ID_GRUPOWANIA, JM)
  values (4309, 'Kawa mrożona z lodami', 'U-4309', 8, '8%', '56.10.19', '730-01', '222-08', 'N', 11.00, 4, 'szt.');

insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4301, 4302, 4301, 1, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4302, 4302, 4302, 1, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4303, 4303, 4303, 2, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4304, 4304, 4304, 1, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4305, 4305, 4305, 1, 'T', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4306, 4306, 4306, 1, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4307, 4306, 4307, 1, 'N', 'T');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4308, 4308, 4308, 1, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4309, 4309, 4301, 1, 'N', 'N');
insert into USLUGI_POWIAZANE (ID, ID_USLUGI, ID_MAGAZYNU, ILOSC, WYLACZONA, OPCJE_GRUPA) values (4310, 4309, 4309, 2, 'N', 'N');

/* patients of the canteen (IDs above the core demo's, so that lists sorted by the ID's text keep their order):
   a basket limit of 100 zł, a blocked basket, a limit of exactly 6 zł */
insert into KURACJUSZE (ID, NAZWISKO, IMIE, PESEL, DATA_UR, OD_, DO_, DATA_WYJAZDU, PS, WPWDNZ, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, ARCHIWALNY, BLOKUJ_KOSZYK, LIMIT_KOSZYKA)
  values (97, 'Mazur', 'Anna', '63040512344', '1963-04-05', current_date - 3, current_date + 11, current_date + 11, 'N', 'N', 2, 1, '0004500097', 'N', 'N', 100);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, PESEL, DATA_UR, OD_, DO_, DATA_WYJAZDU, PS, WPWDNZ, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, ARCHIWALNY, BLOKUJ_KOSZYK, LIMIT_KOSZYKA)
  values (98, 'Kubiak', 'Tadeusz', '55111809876', '1955-11-18', current_date - 7, current_date + 7, current_date + 7, 'N', 'N', 1, 3, null, 'N', 'T', 100);
insert into KURACJUSZE (ID, NAZWISKO, IMIE, PESEL, DATA_UR, OD_, DO_, DATA_WYJAZDU, PS, WPWDNZ, TYP_POBYTU, ID_POKOJU1, KLUCZ_RFID, ARCHIWALNY, BLOKUJ_KOSZYK, LIMIT_KOSZYKA)
  values (99, 'Sikora', 'Jadwiga', '49022304567', '1949-02-23', current_date - 1, current_date + 20, current_date + 20, 'N', 'N', 2, 2, null, 'N', 'N', 6);

insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (4301, 1, 'K', 97, current_date - 3, current_date + 11);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (4302, 3, 'K', 98, current_date - 7, current_date + 7);
insert into POKOJE_ZAJETOSC (ID, ID_POKOJU, TYP_POWIAZANE, ID_POWIAZANE, DATA_OD, DATA_DO) values (4303, 2, 'K', 99, current_date - 1, current_date + 20);
