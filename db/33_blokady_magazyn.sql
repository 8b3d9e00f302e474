/* Cross-station document locks (UNIKATY) and the warehouse: stock items, stock-out documents and their booking. */

/* ---------- locks ---------- */

/* A lock row stays uncommitted in its holder's transaction, so other stations cannot read it.
   Its copy here, written in an autonomous transaction together with the holder's transaction
   number, is what lets them see who holds it while that transaction lives. */
create table UNIKATY_TR (
  ID_TR       bigint not null,
  ID_UNIKATU  D_ID not null,
  UNIKAT      D_VARCHAR_50 not null,
  ID_DOK      D_INTEGER not null,
  MAC         D_STACJA,
  OPERATOR    D_INTEGER,
  KIEDY       D_TIMESTAMP default localtimestamp not null
);
create index UNIKATY_TR_DOK on UNIKATY_TR (UNIKAT, ID_DOK);
create index UNIKATY_TR_TR on UNIKATY_TR (ID_TR);

/* the locks held now: copies whose transaction is still running (an idle one has state 0, so no state filter) */
create view UNIKATY_AKTYWNE (UNIKAT, ID_DOK, MAC, OPERATOR) as
select U.UNIKAT, U.ID_DOK, U.MAC, U.OPERATOR
from UNIKATY_TR U
where exists (select 1 from MON$TRANSACTIONS T where T.MON$TRANSACTION_ID = U.ID_TR);

set term ^ ;

create trigger UNIKATY_AI for UNIKATY
active after insert position 0
as
declare variable TR bigint;
begin
  TR = current_transaction;
  in autonomous transaction do
    insert into UNIKATY_TR (ID_TR, ID_UNIKATU, UNIKAT, ID_DOK, MAC, OPERATOR)
    values (:TR, new.ID, new.UNIKAT, new.ID_DOK, new.MAC, new.OPERATOR);
end^

/* Clean-up after a release: copies of ended transactions, and lock rows that were committed by
   mistake (they would block their document for good) whose holder has ended. */
create procedure UNIKATY_CZYSC
as
begin
  delete from UNIKATY U
  where not exists (select 1 from UNIKATY_TR C
                    join MON$TRANSACTIONS T on T.MON$TRANSACTION_ID = C.ID_TR
                    where C.ID_UNIKATU = U.ID);
  delete from UNIKATY_TR C
  where not exists (select 1 from MON$TRANSACTIONS T where T.MON$TRANSACTION_ID = C.ID_TR);
end^

set term ; ^

/* ---------- commercial treatments and their materials ---------- */

create table REZERWACJE_CO (
  ID       D_ID not null primary key,
  ID_KTO   D_ID not null references REZERWACJE_KTO (ID)
);

create table KOMERCJA_ZABIEGI (
  ID     D_ID not null primary key,
  NAZWA  D_VARCHAR_100 not null
);

/* performed commercial treatments; TYP_KURACJUSZA 'K' patient, 'D' spa day visitor, 'R' reservation */
create table KOMERCJA_KUR_ZAB (
  ID               D_ID not null primary key,
  ID_ZABIEGU       D_ID not null references KOMERCJA_ZABIEGI (ID),
  TYP_KURACJUSZA   D_CHAR1 not null,
  ID_KURACJUSZA    D_ID not null,
  DATA             D_TIMESTAMP default localtimestamp
);

/* ---------- warehouses and stock ---------- */

/* REJESTR is the series of the warehouse's stock-out documents */
create table MAGAZYNY_SPIS (
  ID             D_ID not null primary key,
  NAZWA          D_VARCHAR_50 not null,
  REJESTR        D_VARCHAR_10 not null,
  K_5            D_VARCHAR_30,
  K_MAGAZYNOWE   D_VARCHAR_30
);

create table MAGAZYN (
  ID             D_ID not null primary key,
  MAGAZYN        D_ID not null references MAGAZYNY_SPIS (ID),
  NAZWA          D_VARCHAR_130 not null,
  NUMER          D_VARCHAR_30,
  ILOSC          D_NUMERIC4 default 0 not null,
  VAT_SPRZ       D_VARCHAR_10,
  JM             D_VARCHAR_4,
  PKWIU          D_VARCHAR_20,
  KONTO_4        D_VARCHAR_30,
  CENA_WARZONA   D_NUMERIC4 default 0
);
create index MAGAZYN_MAGAZYN on MAGAZYN (MAGAZYN);

/* materials a treatment consumes; PUSZCZAJ_BEZ_STANU 'T': issue only what is in stock */
create table KOMERCJA_ZAB_MAG (
  ID                   D_ID not null primary key,
  ID_ZAB               D_ID not null references KOMERCJA_ZABIEGI (ID),
  ID_MAG               D_ID not null references MAGAZYN (ID),
  ILOSC                D_NUMERIC4 not null,
  PUSZCZAJ_BEZ_STANU   D_TN default 'N' not null
);
create index KOMERCJA_ZAB_MAG_ZAB on KOMERCJA_ZAB_MAG (ID_ZAB);

/* ---------- stock-out documents ---------- */

/* a refused booking; the text says why */
create exception MAGAZYN_BLAD 'Błąd magazynu';

create sequence RW_NAG_ID_GEN start with 1000;
create sequence RW_POZ_ID_GEN start with 1000;
create sequence KOMERCJA_KUR_ZAB_ID_GEN start with 1000;

/* Numbers run per series, year and month; the key turns a numbering clash between stations into
   a failed issue instead of two documents with one number. */
create table RW_NAG (
  ID           D_ID not null primary key,
  FIRMA        D_ID default 1,
  NR           D_INTEGER not null,
  SERIA        D_VARCHAR_10 not null,
  ROK          D_SMALLINT not null,
  MIESIAC      D_SMALLINT not null,
  OPIS         D_VARCHAR_130,
  POBRAL       D_VARCHAR_50,
  WYDAL        D_VARCHAR_50,
  KOMPUTER     D_STACJA,
  DATA_WPISU   D_TIMESTAMP default localtimestamp not null,
  RODZAJ       D_CHAR1,
  LIM_IL       D_KWOTA,
  LIM_KW       D_KWOTA,
  constraint RW_NAG_NUMER unique (SERIA, ROK, MIESIAC, NR)
);

create table RW_POZ (
  ID              D_ID not null primary key,
  ID_NAG          D_ID not null references RW_NAG (ID) on delete cascade,
  ID_MAG          D_ID not null references MAGAZYN (ID),
  TYP             D_CHAR1,
  NAZWA           D_VARCHAR_130,
  NUMER           D_VARCHAR_30,
  VAT_SPRZ_OPIS   D_VARCHAR_10,
  J_M             D_VARCHAR_4,
  ILOSC           D_NUMERIC4 not null,
  PKWIU           D_VARCHAR_20,
  KONTO_4         D_VARCHAR_30,
  KONTO_5         D_VARCHAR_30,
  K_MAGAZYNOWE    D_VARCHAR_30,
  CENA            D_NUMERIC4,
  ZAKSIEGOWANA    D_TN default 'N' not null
);
create index RW_POZ_NAG on RW_POZ (ID_NAG);

/* documents handed on to the accounting buffer */
create table RW_BUFOR (
  ID_NAG   D_ID not null primary key references RW_NAG (ID) on delete cascade,
  KIEDY    D_TIMESTAMP default localtimestamp not null
);

/* ---------- basket positions ---------- */

/* The stock items of one basket row; ILOSC per unit of the row. BYLO is what has been booked so
   far, so that booking the same position again moves only the change. */
create table KURACJUSZE_KOSZYK_POW (
  ID                     D_ID not null primary key,
  ID_KURACJUSZE_KOSZYK   D_ID not null references KURACJUSZE_KOSZYK (ID) on delete cascade,
  ID_MAG                 D_ID not null references MAGAZYN (ID),
  CENA_SPRZ_NETTO        numeric(18,2),
  VAT_SPRZ_OPIS          varchar(4),
  VAT_SPRZ               numeric(18,2),
  ILOSC                  numeric(18,4) not null,
  CENA_ZAK_WARZONA       numeric(18,4),
  K_MAGAZYNOWE           D_VARCHAR_30,
  K_ROZLICZENIA_ZAKUPU   D_VARCHAR_30,
  BYLO                   numeric(18,4) default 0
);
create index KURACJUSZE_KOSZYK_POW_KOSZ on KURACJUSZE_KOSZYK_POW (ID_KURACJUSZE_KOSZYK);
create sequence KURACJUSZE_KOSZYK_POW_ID_GEN start with 1000;

set term ^ ;

create trigger KURACJUSZE_KOSZYK_POW_BI for KURACJUSZE_KOSZYK_POW
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_KOSZYK_POW_ID_GEN;
end^

create trigger RW_POZ_BI for RW_POZ
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for RW_POZ_ID_GEN;
end^

create trigger KOMERCJA_KUR_ZAB_BI for KOMERCJA_KUR_ZAB
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KOMERCJA_KUR_ZAB_ID_GEN;
end^

/* Applies one document line to the stock: 'R' a stock-out line (RW_POZ), 'L' a basket position:
   a row of KURACJUSZE_KOSZYK_POW (its quantity per unit times the basket row's quantity), or,
   for a basket row without positions, the basket row itself (KURACJUSZE_KOSZYK with ID_MAG).
   The change since the last booking is kept in BYLO. Stock never goes below zero: the shortage
   checks run before the warehouse is locked, so the booking checks again. */
create procedure MAGAZYN_MODYFIKACJA (TYP_DOK char(1), ID_DOK_POZ integer, ID_IDENTF integer)
as
declare variable ID_MAG integer;
declare variable ILOSC numeric(18,4);
declare variable BYLO numeric(18,4);
declare variable FLAGA char(1);
-- Takes a quantity off a stock item; a missing item or one that would go below zero fails.
declare procedure ZDEJMIJ (ID_MAG integer, ILOSC numeric(18,4))
as
declare variable STAN numeric(18,4);
begin
  update MAGAZYN set ILOSC = ILOSC - :ILOSC where ID = :ID_MAG
  returning ILOSC into :STAN;
  if (row_count = 0) then
    exception MAGAZYN_BLAD 'Brak towaru ' || ID_MAG;
  if (STAN < 0) then
    exception MAGAZYN_BLAD 'Za mało towaru ' || ID_MAG;
end
begin
  if (TYP_DOK = 'R') then
  begin
    select ID_MAG, ILOSC, ZAKSIEGOWANA from RW_POZ where ID = :ID_DOK_POZ
    into :ID_MAG, :ILOSC, :FLAGA;
    if (row_count = 0) then
      exception MAGAZYN_BLAD 'Brak pozycji dokumentu RW ' || ID_DOK_POZ;
    if (FLAGA = 'T') then
      exception MAGAZYN_BLAD 'Pozycja RW ' || ID_DOK_POZ || ' jest już zaksięgowana';
    execute procedure ZDEJMIJ(:ID_MAG, :ILOSC);
    update RW_POZ set ZAKSIEGOWANA = 'T' where ID = :ID_DOK_POZ;
  end
  else if (TYP_DOK = 'L') then
  begin
    select P.ID_MAG, P.ILOSC * K.ILOSC, coalesce(P.BYLO, 0)
    from KURACJUSZE_KOSZYK_POW P
    join KURACJUSZE_KOSZYK K on K.ID = P.ID_KURACJUSZE_KOSZYK
    where P.ID = :ID_DOK_POZ
    into :ID_MAG, :ILOSC, :BYLO;
    if (row_count > 0) then
    begin
      if (ILOSC <> BYLO) then
      begin
        execute procedure ZDEJMIJ(:ID_MAG, :ILOSC - :BYLO);
      end
      update KURACJUSZE_KOSZYK_POW set BYLO = :ILOSC where ID = :ID_DOK_POZ;
    end
    else
    begin
      select ID_MAG, ILOSC, coalesce(BYLO, 0) from KURACJUSZE_KOSZYK where ID = :ID_DOK_POZ
      into :ID_MAG, :ILOSC, :BYLO;
      if (row_count = 0) then
        exception MAGAZYN_BLAD 'Brak pozycji koszyka ' || ID_DOK_POZ;
      if (ID_MAG is not null and ILOSC <> BYLO) then
      begin
        execute procedure ZDEJMIJ(:ID_MAG, :ILOSC - :BYLO);
      end
      update KURACJUSZE_KOSZYK set BYLO = :ILOSC where ID = :ID_DOK_POZ;
    end
  end
  else
    exception MAGAZYN_BLAD 'Nieznany rodzaj dokumentu ' || coalesce(TYP_DOK, '');
end^

/* hands a fully booked document on to the accounting buffer, once */
create procedure BUF_RW (ID_NAG integer)
as
begin
  if (not exists (select 1 from RW_NAG where ID = :ID_NAG)) then
    exception MAGAZYN_BLAD 'Brak dokumentu RW ' || ID_NAG;
  if (exists (select 1 from RW_POZ where ID_NAG = :ID_NAG and ZAKSIEGOWANA <> 'T')) then
    exception MAGAZYN_BLAD 'Dokument RW ' || ID_NAG || ' ma niezaksięgowane pozycje';
  update or insert into RW_BUFOR (ID_NAG) values (:ID_NAG) matching (ID_NAG);
end^

set term ; ^
