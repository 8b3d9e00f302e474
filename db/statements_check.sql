set term ^ ;

execute block
as
declare variable Q varchar(8000);
declare variable S varchar(1000);
declare variable ID integer;
declare variable NAZWISKO varchar(30);
declare variable IMIE varchar(30);
declare variable ZDJECIE blob sub_type binary;
declare variable NAZWISKO_IMIE varchar(61);
declare variable OD_ date;
declare variable DO_ date;
declare variable PS char(1);
declare variable POKOJ varchar(10);
declare variable OBIEKT varchar(50);
declare variable TYP_POBYTU_NAZWA varchar(50);
declare variable WPWDNZ char(1);
declare variable DYZURKA_NAZWA varchar(50);
declare variable DATA_CZAS timestamp;
declare variable KOSZYK numeric(18,4);
begin
  Q = 'select K.ID, K.NAZWISKO, K.IMIE, K.ZDJECIE, K.NAZWISKO_IMIE, K.OD_, K.DO_, K.PS, PK.NUMER as POKOJ, OB.NAZWA as OBIEKT,' || ascii_char(13) || ascii_char(10) ||
    'TP.NAZWA as TYP_POBYTU_NAZWA, K.WPWDNZ, D.NAZWA as DYZURKA_NAZWA, localtimestamp as DATA_CZAS' || ascii_char(13) || ascii_char(10) ||
    ',' || ascii_char(13) || ascii_char(10) ||
    '(select sum(ILOSC * CENA)' || ascii_char(13) || ascii_char(10) ||
    'from KURACJUSZE_KOSZYK' || ascii_char(13) || ascii_char(10) ||
    'where ID_KURACJUSZA = K.ID) as KOSZYK' || ascii_char(13) || ascii_char(10) ||
    'from KURACJUSZE K' || ascii_char(13) || ascii_char(10) ||
    'join TYP_POBYTU TP on TP.ID = K.TYP_POBYTU' || ascii_char(13) || ascii_char(10) ||
    'left join POKOJE PK on PK.ID = K.ID_POKOJU1' || ascii_char(13) || ascii_char(10) ||
    'left join OBIEKTY OB on OB.ID = PK.OBIEKT' || ascii_char(13) || ascii_char(10) ||
    'left join DYZURKI D on D.ID = (select P.DYZURKA' || ascii_char(13) || ascii_char(10) ||
    'from POKOJE_ZAJETOSC J' || ascii_char(13) || ascii_char(10) ||
    'join POKOJE P on P.ID = J.ID_POKOJU' || ascii_char(13) || ascii_char(10) ||
    'where J.TYP_POWIAZANE = ''K'' and' || ascii_char(13) || ascii_char(10) ||
    'J.ID_POWIAZANE = K.ID and' || ascii_char(13) || ascii_char(10) ||
    'J.DATA_DO >= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU) and' || ascii_char(13) || ascii_char(10) ||
    'J.DATA_OD <= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU)' || ascii_char(13) || ascii_char(10) ||
    'order by J.DATA_OD desc rows 1)' || ascii_char(13) || ascii_char(10) ||
    'where K.ID = :ID_KURACJUSZA';
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 1)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '101|Sanatorium „Jodła”|Dyżurka pielęgniarska – parter|77.0000|N|N|Leczenie uzdrowiskowe NFZ|Kowalska Zofia|foto') then
    exception KIOSK_BLAD 'IBKuracjusz 1: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 2)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '102|Sanatorium „Jodła”|Dyżurka pielęgniarska – parter|-|T|T|Leczenie uzdrowiskowe NFZ|Wiśniewski Józef|foto') then
    exception KIOSK_BLAD 'IBKuracjusz 2: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 3)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '201|Sanatorium „Jodła”|Dyżurka pielęgniarska – I piętro|-|N|N|Rehabilitacja lecznicza ZUS|Dąbrowska Łucja|-') then
    exception KIOSK_BLAD 'IBKuracjusz 3: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 4)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '12|Pensjonat Zdrój|-|9.6000|N|N|Pobyt komercyjny|Żółkiewski Grzegorz|-') then
    exception KIOSK_BLAD 'IBKuracjusz 4: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 5)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '201|Sanatorium „Jodła”|Dyżurka pielęgniarska – I piętro|-|N|N|Leczenie uzdrowiskowe NFZ|Nowak Małgorzata|-') then
    exception KIOSK_BLAD 'IBKuracjusz 5: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 6)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '-|-|-|-|N|N|Rehabilitacja lecznicza ZUS|Szczęsny Paweł|-') then
    exception KIOSK_BLAD 'IBKuracjusz 6: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 7)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '12|Pensjonat Zdrój|-|-|N|N|Leczenie uzdrowiskowe NFZ|Kaczmarek Ewa|-') then
    exception KIOSK_BLAD 'IBKuracjusz 7: ' || coalesce(S, 'brak wiersza');
  S = null;
  for execute statement (:Q) (ID_KURACJUSZA := 8)
      into :ID, :NAZWISKO, :IMIE, :ZDJECIE, :NAZWISKO_IMIE, :OD_, :DO_, :PS, :POKOJ, :OBIEKT, :TYP_POBYTU_NAZWA, :WPWDNZ, :DYZURKA_NAZWA, :DATA_CZAS, :KOSZYK do
    S = coalesce(S || '#', '') || coalesce(POKOJ, '-') || '|' || coalesce(OBIEKT, '-') || '|' || coalesce(DYZURKA_NAZWA, '-') || '|' ||
        coalesce(KOSZYK, '-') || '|' || PS || '|' || WPWDNZ || '|' || TYP_POBYTU_NAZWA || '|' || NAZWISKO_IMIE || '|' || iif(ZDJECIE is null, '-', 'foto');
  if (S is distinct from '102|Sanatorium „Jodła”|Dyżurka pielęgniarska – parter|-|N|N|Leczenie uzdrowiskowe NFZ|Lewandowski Ryszard|-') then
    exception KIOSK_BLAD 'IBKuracjusz 8: ' || coalesce(S, 'brak wiersza');
end^

execute block
as
declare variable S varchar(1000);
declare variable ID integer;
declare variable NAZWISKO varchar(50);
declare variable LUMERA char(1);
declare variable BLOKADA char(1);
begin
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 1)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '1N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 1: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 2)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '2N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 2: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 3)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '3N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 3: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 4)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '4N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 4: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 5)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '5C') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 5: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 6)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '6U') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 6: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 7)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '7N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 7: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 8)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '8N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 8: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 9)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '9T') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 9: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 10)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '10N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 10: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 11)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 11: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.ID = :ID') (ID := 99)
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_id 99: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.KOD_KARTY = :EM') (EM := '$9ADMIN02')
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '2N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_kodzie $9ADMIN02: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.KOD_KARTY = :EM') (EM := '$9ADMIN03')
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_kodzie $9ADMIN03: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.KOD_SKROT = :HA') (HA := '1KJYq9H62TNDE')
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '4N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_skrocie 1KJYq9H62TNDE: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.KOD_SKROT = :HA') (HA := '1St.ia02w9bhE')
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '3N') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_skrocie 1St.ia02w9bhE: ' || S;
  S = '';
  for execute statement ('select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and' || ascii_char(13) || ascii_char(10) ||
    'O.KOD_SKROT = :HA') (HA := '1KJYq9H62TNDF')
      into :ID, :NAZWISKO, :LUMERA, :BLOKADA do
    S = S || ID || BLOKADA;
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBPracownik pracownik_po_skrocie 1KJYq9H62TNDF: ' || S;
end^

execute block
as
declare variable S char(1);
declare variable I integer;
begin
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (228)) rows 1') (ID_OPERATORA := 1) into :I do
    S = 'T';
  if (S <> 'T') then
    exception KIOSK_BLAD 'prawa 1 [228]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (219,228)) rows 1') (ID_OPERATORA := 1) into :I do
    S = 'T';
  if (S <> 'T') then
    exception KIOSK_BLAD 'prawa 1 [219, 228]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (1,218)) rows 1') (ID_OPERATORA := 1) into :I do
    S = 'T';
  if (S <> 'N') then
    exception KIOSK_BLAD 'prawa 1 [1, 218]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (1,218)) rows 1') (ID_OPERATORA := 2) into :I do
    S = 'T';
  if (S <> 'T') then
    exception KIOSK_BLAD 'prawa 2 [1, 218]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (218,219,228)) rows 1') (ID_OPERATORA := 2) into :I do
    S = 'T';
  if (S <> 'T') then
    exception KIOSK_BLAD 'prawa 2 [218, 219, 228]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (143,218)) rows 1') (ID_OPERATORA := 3) into :I do
    S = 'T';
  if (S <> 'T') then
    exception KIOSK_BLAD 'prawa 3 [143, 218]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (228)) rows 1') (ID_OPERATORA := 3) into :I do
    S = 'T';
  if (S <> 'N') then
    exception KIOSK_BLAD 'prawa 3 [228]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (1,143,218,219,228)) rows 1') (ID_OPERATORA := 4) into :I do
    S = 'T';
  if (S <> 'N') then
    exception KIOSK_BLAD 'prawa 4 [1, 143, 218, 219, 228]: ' || S;
  S = 'N';
  for execute statement ('select P.ID_PRAWA' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY_PRAWA P' || ascii_char(13) || ascii_char(10) ||
    'where P.ID_OPERATORA = :ID_OPERATORA and' || ascii_char(13) || ascii_char(10) ||
    '      (P.ID_PRAWA in (1,218)) rows 1') (ID_OPERATORA := 10) into :I do
    S = 'T';
  if (S <> 'T') then
    exception KIOSK_BLAD 'prawa 10 [1, 218]: ' || S;
end^

execute block
as
declare variable Q varchar(8000);
declare variable S varchar(1000);
declare variable T char(1);
declare variable I integer;
begin
  Q = 'select ''B'' as TYP, B.ID' || ascii_char(13) || ascii_char(10) ||
    'from BASEN_MINUTOWY B' || ascii_char(13) || ascii_char(10) ||
    'join BASEN_RFID K on K.ZETON = B.KLUCZ' || ascii_char(13) || ascii_char(10) ||
    'where K.RFID in (:RFID, ''000000'' || :RFID)' || ascii_char(13) || ascii_char(10) ||
    'union all' || ascii_char(13) || ascii_char(10) ||
    'select ''O'', O.ID' || ascii_char(13) || ascii_char(10) ||
    'from OPERATORZY O' || ascii_char(13) || ascii_char(10) ||
    'where O.WYLACZONE = ''N'' and O.KOD_RFID in (:RFID, ''000000'' || :RFID)' || ascii_char(13) || ascii_char(10) ||
    'union all' || ascii_char(13) || ascii_char(10) ||
    'select ''K'', K.ID' || ascii_char(13) || ascii_char(10) ||
    'from KURACJUSZE K' || ascii_char(13) || ascii_char(10) ||
    'where K.ARCHIWALNY = ''N'' and K.KLUCZ_RFID in (:RFID, ''000000'' || :RFID)' || ascii_char(13) || ascii_char(10) ||
    'union all' || ascii_char(13) || ascii_char(10) ||
    'select ''A'', A.ID' || ascii_char(13) || ascii_char(10) ||
    'from KARNET_KWOTOWY A' || ascii_char(13) || ascii_char(10) ||
    'where A.AKTYWNY = ''T'' and A.KOD_RFID in (:RFID, ''000000'' || :RFID)' || ascii_char(13) || ascii_char(10) ||
    'union all' || ascii_char(13) || ascii_char(10) ||
    'select ''D'', D.ID' || ascii_char(13) || ascii_char(10) ||
    'from SPA_DOCHODZACY D' || ascii_char(13) || ascii_char(10) ||
    'where D.RFID in (:RFID, ''000000'' || :RFID)' || ascii_char(13) || ascii_char(10) ||
    'union all' || ascii_char(13) || ascii_char(10) ||
    'select ''P'', P.ID' || ascii_char(13) || ascii_char(10) ||
    'from PRACOWNICY P' || ascii_char(13) || ascii_char(10) ||
    'where P.ARCHIWALNY = ''N'' and P.RFID in (:RFID, ''000000'' || :RFID)';
  S = '';
  for execute statement (:Q) (RFID := '0004511111') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'K1') then
    exception KIOSK_BLAD 'IBRFID 0004511111: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '4522222333') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'K2') then
    exception KIOSK_BLAD 'IBRFID 4522222333: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0000004522222333') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'K2') then
    exception KIOSK_BLAD 'IBRFID 0000004522222333: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0004566666') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'K6 P11') then
    exception KIOSK_BLAD 'IBRFID 0004566666: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0004577777') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBRFID 0004577777: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0007700001') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'O1 P1') then
    exception KIOSK_BLAD 'IBRFID 0007700001: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0007700004') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'O4 P4') then
    exception KIOSK_BLAD 'IBRFID 0007700004: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0007700005') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'O5 P5') then
    exception KIOSK_BLAD 'IBRFID 0007700005: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0007700010') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'O10') then
    exception KIOSK_BLAD 'IBRFID 0007700010: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0007700011') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBRFID 0007700011: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0007700012') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBRFID 0007700012: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0005500017') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'B1') then
    exception KIOSK_BLAD 'IBRFID 0005500017: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0006600001') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'A1') then
    exception KIOSK_BLAD 'IBRFID 0006600001: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0006600002') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBRFID 0006600002: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '0008800001') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from 'D1') then
    exception KIOSK_BLAD 'IBRFID 0008800001: ' || S;
  S = '';
  for execute statement (:Q) (RFID := '9999999999') into :T, :I do
    S = iif(S = '', T || I, S || ' ' || T || I);
  if (S is distinct from '') then
    exception KIOSK_BLAD 'IBRFID 9999999999: ' || S;
end^

execute block
as
declare variable S varchar(100);
declare variable I integer;
declare variable D timestamp;
begin
  execute statement ('insert into KARTY_UZYCIE (ID_OSOBY, TYP_OSOBY, KOMPUTER, SPOSOB, GDZIE) values (:ID_OSOBY, :TYP_OSOBY, :KOMPUTER, :SPOSOB, :GDZIE)')
    (ID_OSOBY := 2, TYP_OSOBY := 'P', KOMPUTER := '00-00-00-00-00-00', SPOSOB := 'K', GDZIE := 560);
  select count(*) from KARTY_UZYCIE where ID_OSOBY = 2 and TYP_OSOBY = 'P' and GDZIE = 560 and KIEDY is not null into :I;
  if (I <> 1) then
    exception KIOSK_BLAD 'KARTY_UZYCIE: ' || I;
  execute statement ('update or insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)') (MAC := '52-54-00-12-34-56', OPIS := 'Basen – kasa');
  execute statement ('update or insert into KOMPUTERY_OPIS (MAC, OPIS) values (:MAC, :OPIS)') (MAC := '', OPIS := null);
  select count(*) from KOMPUTERY_OPIS into :I;
  if (I <> 2) then
    exception KIOSK_BLAD 'KOMPUTERY_OPIS: ' || I;
  execute statement ('select OPIS from KOMPUTERY_OPIS where MAC = :MAC') (MAC := '52-54-00-12-34-56') into :S;
  if (S is distinct from 'Basen – kasa') then
    exception KIOSK_BLAD 'KOMPUTERY_OPIS: ' || coalesce(S, '-');
  execute statement ('select P_STRING100 from POMOCNICZA where POLE = :POLE') (POLE := 'FTP_LOCAL') into :S;
  if (S is distinct from '127.0.0.1') then
    exception KIOSK_BLAD 'POMOCNICZA: ' || coalesce(S, '-');
  I = null;
  execute statement ('select O.ID_KURACJUSZA from KOLEJKI O where O.ID = :ID and O.ID_KURACJUSZA is not null') (ID := 1) into :I;
  if (I is distinct from 5) then
    exception KIOSK_BLAD 'KOLEJKI 1';
  I = null;
  execute statement ('select O.ID_KURACJUSZA from KOLEJKI O where O.ID = :ID and O.ID_KURACJUSZA is not null') (ID := 2) into :I;
  if (I is not null) then
    exception KIOSK_BLAD 'KOLEJKI 2';
  I = null;
  execute statement ('select ID from SPA_DOCHODZACY where KOD_ZEWNETRZNY = :KOD') (KOD := '$XZ12345') into :I;
  if (I is distinct from 1) then
    exception KIOSK_BLAD 'SPA_DOCHODZACY';
  execute statement ('insert into KURACJUSZE_IO (ID_KUR, TRYB, OPERATOR, BRAMA) values (:ID_KUR, :TRYB, :OPERATOR, :BRAMA)')
    (ID_KUR := 2, TRYB := 'J', OPERATOR := -1, BRAMA := '1');
  execute statement ('select localtimestamp as DATA from RDB$DATABASE rows 1') into :D;
end^

set term ; ^

rollback;
