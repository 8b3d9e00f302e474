/* Treatment confirmation: the per-procedure operator lists, the admission of a queue person
   and the status change of one treatment. */

/* Operators listed per treatment procedure; TYP_POBYTU -1 stands for every stay type. How a
   treatment applies its rows is ZABIEGI_PK.JAK_POTW_OP ('N' deny list, 'T' allow list). */
create table ZABIEGI_PODZAB_OP_POTW (
  TYP_POBYTU     D_INTEGER not null,
  ID_OPERATORA   D_ID not null references OPERATORZY (ID) on delete cascade,
  ID_PODZABIEGU  D_ID not null,
  constraint ZABIEGI_PODZAB_OP_POTW_PK primary key (ID_PODZABIEGU, ID_OPERATORA, TYP_POBYTU)
);

/* an error of the status change; the text says why */
create exception ZABIEGI_POTWIERDZ_BLAD 'Błąd zmiany statusu zabiegu';

set term ^ ;

/* Turns the queue entry ID_KOLEJKI into an admitted patient (the one it already points to, or
   a new one) and moves its planned therapeutic treatments to that patient. */
create procedure KOL2PAC_AUT (ID_KOLEJKI integer, ID_OPERATORA integer, KOMPUTER varchar(50), GDZIE varchar(100))
returns (ID_KURACJUSZA integer)
as
declare variable NAZWISKO varchar(30);
declare variable IMIE varchar(30);
declare variable PESEL varchar(11);
declare variable PRZYJAZD date;
begin
  ID_KURACJUSZA = null;
  select K.ID_KURACJUSZA, K.NAZWISKO, K.IMIE, K.PESEL, K.DATA_PRZYJAZDU
  from KOLEJKI K
  where K.ID = :ID_KOLEJKI
  into :ID_KURACJUSZA, :NAZWISKO, :IMIE, :PESEL, :PRZYJAZD;
  if (row_count = 0) then
    exit;
  if (ID_KURACJUSZA is null) then
  begin
    insert into KURACJUSZE (NAZWISKO, IMIE, PESEL, OD_, TYP_POBYTU)
    values (:NAZWISKO, :IMIE, :PESEL, current_date, (select min(ID) from TYP_POBYTU))
    returning ID into :ID_KURACJUSZA;
    update KOLEJKI set ID_KURACJUSZA = :ID_KURACJUSZA where ID = :ID_KOLEJKI;
  end
  update KURACJUSZE_ZAB
  set TYP_K = 'K', ID_KURACJUSZA = :ID_KURACJUSZA
  where TYP_K = 'O' and ID_KURACJUSZA = :ID_KOLEJKI and STATUS = 'N';
  suspend;
end^

/* STATUS 'T': performed by WYKONAL (the operator's ID) now; 'N': back to not performed.
   A treatment is never confirmed twice: a row already performed is refused. */
create procedure KIOSK_ZABIEGI_POTWIERDZ (ZRODLO char(1), ID integer, WYKONAL integer, STATUS char(1))
as
declare variable TERAZ char(1);
begin
  if (STATUS is null or STATUS not in ('T', 'N')) then
    exception ZABIEGI_POTWIERDZ_BLAD 'Nieznany status zabiegu: ' || coalesce(STATUS, '');
  if (ZRODLO = 'Z') then
  begin
    select STATUS from KURACJUSZE_ZAB where ID = :ID with lock into :TERAZ;
    if (row_count = 0) then
      exception ZABIEGI_POTWIERDZ_BLAD 'Brak zabiegu ' || ID;
    if (STATUS = 'T' and TERAZ = 'T') then
      exception ZABIEGI_POTWIERDZ_BLAD 'Zabieg ' || ID || ' jest już potwierdzony';
    if (STATUS = 'T') then
      update KURACJUSZE_ZAB set STATUS = 'T', WYKONANO = localtimestamp, WYKONAL = :WYKONAL where ID = :ID;
    else
      update KURACJUSZE_ZAB set STATUS = 'N', WYKONANO = null, WYKONAL = null where ID = :ID;
  end
  else
  begin
    select iif(POTWIERDZIL is null, 'N', 'T') from KOMERCJA_KUR_ZAB where ID = :ID with lock into :TERAZ;
    if (row_count = 0) then
      exception ZABIEGI_POTWIERDZ_BLAD 'Brak zabiegu ' || ID;
    if (STATUS = 'T' and TERAZ = 'T') then
      exception ZABIEGI_POTWIERDZ_BLAD 'Zabieg ' || ID || ' jest już potwierdzony';
    if (STATUS = 'T') then
      update KOMERCJA_KUR_ZAB set POTWIERDZIL = :WYKONAL, POTWIERDZONO = localtimestamp where ID = :ID;
    else
      update KOMERCJA_KUR_ZAB set POTWIERDZIL = null, POTWIERDZONO = null where ID = :ID;
  end
end^

set term ; ^
