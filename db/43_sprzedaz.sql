/* The canteen's sale of services into the patient's basket: services and the stock items they
   take, the basket's positions, and the booking of those positions. */

/* ---------- canteen tables the patient query reads ---------- */

/* Diets, the patient's meal plan per day and the dining tables are the canteen's own; they are
   created here only when the database does not hold them yet. */
set term ^ ;
execute block
as
begin
  if (not exists (select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'DIETY')) then
    execute statement 'create table DIETY (
      ID        D_ID not null primary key,
      NAZWA     D_VARCHAR_50 not null)';
  if (not exists (select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'KURACJUSZE_POSILKI')) then
    execute statement 'create table KURACJUSZE_POSILKI (
      ID_KURACJUSZA  D_ID not null,
      DATA           D_DATE not null,
      DIETA          D_ID)';
  if (not exists (select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'JADLODAJNIA_STOLIKI')) then
    execute statement 'create table JADLODAJNIA_STOLIKI (
      ID           D_ID not null primary key,
      ID_OBIEKTU   D_ID,
      STOLIK       varchar(10),
      NR_STOLIKA   D_INTEGER,
      OPIS         D_VARCHAR_50)';
end^
set term ; ^
commit;

/* ---------- services ---------- */

/* a quantity of whole or partial units as the service list computes it */
create domain ILOSC_4_0 as numeric(18,4);

/* VAT the rate as an integer (negative: none), MODYFIKACJA_CENY 'T' the price may be changed at sale */
create table USLUGI (
  ID                D_ID not null primary key,
  NAZWA             D_VARCHAR_100 not null,
  NUMER             D_VARCHAR_30,
  VAT               D_INTEGER,
  VAT_OPIS          D_VARCHAR_10,
  PKWIU             D_VARCHAR_20,
  KONTO_KSIEGOWE    D_VARCHAR_30,
  KONTO_VATU        D_VARCHAR_30,
  MODYFIKACJA_CENY  D_TN default 'N',
  CENA              D_KWOTA default 0 not null,
  ID_GRUPOWANIA     D_INTEGER,
  JM                D_VARCHAR_4
);
create index USLUGI_NAZWA on USLUGI (NAZWA);

/* stock items one unit of a service takes; WYLACZONA 'T' switched off, OPCJE_GRUPA other than 'N':
   an option of a group, chosen at sale, not taken by the canteen's sale */
create table USLUGI_POWIAZANE (
  ID            D_ID not null primary key,
  ID_USLUGI     D_ID not null references USLUGI (ID) on delete cascade,
  ID_MAGAZYNU   D_ID not null references MAGAZYN (ID),
  ILOSC         D_NUMERIC4 not null,
  WYLACZONA     D_TN default 'N' not null,
  OPCJE_GRUPA   D_CHAR1 default 'N' not null
);
create index USLUGI_POWIAZANE_USLUGA on USLUGI_POWIAZANE (ID_USLUGI);

/* what a basket position takes from stock is sold at the item's price and booked to its accounts */
alter table MAGAZYN add CENA_SPRZEDAZY D_NUMERIC4 default 0;
alter table MAGAZYN add KONTO_KWS D_VARCHAR_30;

/* identification (batch) documents of document lines; TYP_DOK 'L' basket positions */
create table MAGAZYN_IDENTF_DOK (
  ID           D_ID not null primary key,
  ID_NAG       D_ID not null,
  TYP_DOK      D_CHAR1 not null,
  ID_DOK_POZ   D_ID not null
);
create index MAGAZYN_IDENTF_DOK_POZ on MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ);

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
create sequence USLUGI_ID_GEN start with 1000;
create sequence USLUGI_POWIAZANE_ID_GEN start with 1000;

set term ^ ;

create trigger KURACJUSZE_KOSZYK_POW_BI for KURACJUSZE_KOSZYK_POW
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_KOSZYK_POW_ID_GEN;
end^

create trigger USLUGI_BI for USLUGI
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for USLUGI_ID_GEN;
end^

create trigger USLUGI_POWIAZANE_BI for USLUGI_POWIAZANE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for USLUGI_POWIAZANE_ID_GEN;
end^

commit^

/* Applies one document line to the stock: 'R' a stock-out line (RW_POZ), 'L' a basket position:
   a row of KURACJUSZE_KOSZYK_POW (its quantity per unit times the basket row's quantity), or,
   for a basket row without positions, the basket row itself (KURACJUSZE_KOSZYK with ID_MAG).
   The change since the last booking is kept in BYLO. Stock never goes below zero: the shortage
   checks run before the warehouse is locked, so the booking checks again. */
alter procedure MAGAZYN_MODYFIKACJA (TYP_DOK char(1), ID_DOK_POZ integer, ID_IDENTF integer)
as
declare variable ID_MAG integer;
declare variable ILOSC numeric(18,4);
declare variable BYLO numeric(18,4);
declare variable FLAGA char(1);
declare variable STAN numeric(18,4);
begin
  if (TYP_DOK = 'R') then
  begin
    select ID_MAG, ILOSC, ZAKSIEGOWANA from RW_POZ where ID = :ID_DOK_POZ
    into :ID_MAG, :ILOSC, :FLAGA;
    if (row_count = 0) then
      exception MAGAZYN_BLAD 'Brak pozycji dokumentu RW ' || ID_DOK_POZ;
    if (FLAGA = 'T') then
      exception MAGAZYN_BLAD 'Pozycja RW ' || ID_DOK_POZ || ' jest już zaksięgowana';
    update MAGAZYN set ILOSC = ILOSC - :ILOSC where ID = :ID_MAG
    returning ILOSC into :STAN;
    if (row_count = 0) then
      exception MAGAZYN_BLAD 'Brak towaru ' || ID_MAG;
    if (STAN < 0) then
      exception MAGAZYN_BLAD 'Za mało towaru ' || ID_MAG;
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
        update MAGAZYN set ILOSC = ILOSC - (:ILOSC - :BYLO) where ID = :ID_MAG
        returning ILOSC into :STAN;
        if (row_count = 0) then
          exception MAGAZYN_BLAD 'Brak towaru ' || ID_MAG;
        if (STAN < 0) then
          exception MAGAZYN_BLAD 'Za mało towaru ' || ID_MAG;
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
        update MAGAZYN set ILOSC = ILOSC - (:ILOSC - :BYLO) where ID = :ID_MAG
        returning ILOSC into :STAN;
        if (row_count = 0) then
          exception MAGAZYN_BLAD 'Brak towaru ' || ID_MAG;
        if (STAN < 0) then
          exception MAGAZYN_BLAD 'Za mało towaru ' || ID_MAG;
      end
      update KURACJUSZE_KOSZYK set BYLO = :ILOSC where ID = :ID_DOK_POZ;
    end
  end
  else
    exception MAGAZYN_BLAD 'Nieznany rodzaj dokumentu ' || coalesce(TYP_DOK, '');
end^

set term ; ^
