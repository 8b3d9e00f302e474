/* The canteen's sale of services into the patient's basket: services and the stock items they
   take (the basket's positions and their booking belong to the stock, 33_blokady_magazyn.sql). */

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

create sequence USLUGI_ID_GEN start with 1000;
create sequence USLUGI_POWIAZANE_ID_GEN start with 1000;

set term ^ ;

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

set term ; ^
