/* Functions used by the program's statements. */

/* a general error whose text the raising code supplies */
create exception KIOSK_BLAD 'Błąd';

set term ^ ;

/* Block state of a program user's card at this moment:
   'N' not blocked, 'C' sick leave, 'U' holiday, 'T' absent from the work schedule.
   Users without an employee record, the maker's staff and users not bound to the schedule are never blocked. */
create function KIOSK_BLOKADA (ID_OPERATORA integer)
returns char(1)
as
declare variable UHPNO char(1);
declare variable ID_PRACOWNIKA integer;
declare variable LUMERA char(1);
declare variable TERAZ timestamp;
declare variable DZIS date;
begin
  select O.UHPNO, O.ID_PRACOWNIKA, O.PRACOWNIK_LUMERA
  from OPERATORZY O
  where O.ID = :ID_OPERATORA
  into :UHPNO, :ID_PRACOWNIKA, :LUMERA;

  if (UHPNO is null or UHPNO = 'T' or ID_PRACOWNIKA is null or coalesce(LUMERA, '') <> 'N') then
    return 'N';

  TERAZ = localtimestamp;
  DZIS = current_date;

  if (exists(select 1 from PRACOWNICY_CHOROBOWE S
             where S.ID_PRACOWNIKA = :ID_PRACOWNIKA and S.OD_ <= :DZIS and S.DO_ >= :DZIS)) then
    return 'C';

  if (exists(select 1 from PRACOWNICY_URLOPY U
             where U.ID_PRACOWNIKA = :ID_PRACOWNIKA and U.PLAN_URLOP = 'U' and
                   U.OD_ <= :DZIS and U.DO_ >= :DZIS)) then
    return 'U';

  if (UHPNO <> 'N') then
    return 'N';

  if (exists(select 1 from PRACOWNICY_DELEGACJE D
             where D.ID_PRACOWNIKA = :ID_PRACOWNIKA and D.OD_ <= :TERAZ and D.DO_ >= :TERAZ)) then
    return 'N';

  /* planned work of yesterday or today, widened by half an hour on both sides */
  if (exists(select 1 from PRACOWNICY_CZAS_PR_DEF C
             where C.ID_PRACOWNIKA = :ID_PRACOWNIKA and C.RODZAJ = 'R' and
                   C.DATA between dateadd(-1 day to :DZIS) and :DZIS and
                   dateadd(-30 minute to C.OD_) <= :TERAZ and
                   dateadd(30 minute to C.DO_) >= :TERAZ)) then
    return 'N';

  /* overtime of yesterday or today; an end earlier than the start falls on the next day */
  if (exists(select 1 from PRACOWNICY_NADG G
             where G.ID_PRACOWNIKA = :ID_PRACOWNIKA and
                   G.DZIEN between dateadd(-1 day to :DZIS) and :DZIS and
                   dateadd(-30 minute to (G.DZIEN + G.OD_)) <= :TERAZ and
                   dateadd(30 minute to (iif(G.DO_ < G.OD_, G.DZIEN + 1, G.DZIEN) + G.DO_)) >= :TERAZ)) then
    return 'N';

  return 'T';
end^

set term ; ^
