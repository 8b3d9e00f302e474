/* Patient information screen: the day plan of a person, the payment history of a patient
   and the record of help given to a patient on the way to a treatment. */

/* One entry of a person's plan. TYP_OSOBY 'K' = admitted patient. RODZAJ 'P' = a treatment
   with a planned end; any other kind is shown with its start hour only. */
create table KIOSK_PLAN_POZYCJE (
  ID          D_ID not null primary key,
  TYP_OSOBY   D_CHAR1 default 'K' not null,
  ID_OSOBY    D_ID not null,
  DZIEN       D_DATE not null,
  GODZINA     D_TIME not null,
  GODZ_ZAK    D_TIME,
  RODZAJ      D_CHAR1 default 'P' not null,
  NAZWA       D_VARCHAR_100 not null,
  OBIEKT      D_VARCHAR_50
);
create index KIOSK_PLAN_POZYCJE_OSOBA on KIOSK_PLAN_POZYCJE (TYP_OSOBY, ID_OSOBY, DZIEN);

/* Paid items of a patient's stay. Quantities have four decimals, prices two. */
create table KURACJUSZE_PLATNOSCI (
  ID             D_ID not null primary key,
  ID_KURACJUSZA  D_ID not null references KURACJUSZE (ID) on delete cascade,
  DATA           D_TIMESTAMP default localtimestamp not null,
  NAZWA          D_VARCHAR_130 not null,
  ILOSC          D_NUMERIC4 default 1 not null,
  CENA           D_KWOTA default 0 not null,
  JM             D_VARCHAR_4
);
create index KURACJUSZE_PLATNOSCI_KUR on KURACJUSZE_PLATNOSCI (ID_KURACJUSZA, DATA);

/* An employee confirmed that a patient was helped to reach a treatment. */
create table ZABIEGI_DOWOZ (
  ID             D_ID not null primary key,
  KOMPUTER       D_STACJA,
  ID_OPERATORA   D_ID not null,
  ID_KURACJUSZA  D_ID not null references KURACJUSZE (ID) on delete cascade,
  DATA           D_TIMESTAMP default localtimestamp not null
);
create index ZABIEGI_DOWOZ_KUR on ZABIEGI_DOWOZ (ID_KURACJUSZA, DATA);

create sequence KIOSK_PLAN_POZYCJE_ID_GEN start with 1000;
create sequence KURACJUSZE_PLATNOSCI_ID_GEN start with 1000;
create sequence ZABIEGI_DOWOZ_ID_GEN start with 1000;

set term ^ ;

create trigger KIOSK_PLAN_POZYCJE_BI for KIOSK_PLAN_POZYCJE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KIOSK_PLAN_POZYCJE_ID_GEN;
end^

create trigger KURACJUSZE_PLATNOSCI_BI for KURACJUSZE_PLATNOSCI
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_PLATNOSCI_ID_GEN;
end^

create trigger ZABIEGI_DOWOZ_BI for ZABIEGI_DOWOZ
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for ZABIEGI_DOWOZ_ID_GEN;
end^

/* The plan of a person for the given day and the day after, in time order. */
create procedure KIOSK_PLAN_DNIA (ID_KURACJUSZA integer, TYP_K char(1), DT1 date)
returns (
  DZIEN     date,
  GODZINA   time,
  GODZ_ZAK  time,
  RODZAJ    char(1),
  NAZWA     varchar(100),
  OBIEKT    varchar(50)
)
as
begin
  for select P.DZIEN, P.GODZINA, P.GODZ_ZAK, P.RODZAJ, P.NAZWA, P.OBIEKT
      from KIOSK_PLAN_POZYCJE P
      where P.TYP_OSOBY = :TYP_K and
            P.ID_OSOBY = :ID_KURACJUSZA and
            P.DZIEN between :DT1 and :DT1 + 1
      order by P.DZIEN, P.GODZINA, P.ID
      into :DZIEN, :GODZINA, :GODZ_ZAK, :RODZAJ, :NAZWA, :OBIEKT
  do
    suspend;
end^

/* The payment history of a patient, oldest first. */
create procedure KURACJUSZ_HIS_PL (ID_KURACJUSZA integer)
returns (
  NAZWA  varchar(130),
  ILOSC  numeric(18,4),
  CENA   numeric(18,2),
  JM     varchar(4)
)
as
begin
  for select P.NAZWA, P.ILOSC, P.CENA, P.JM
      from KURACJUSZE_PLATNOSCI P
      where P.ID_KURACJUSZA = :ID_KURACJUSZA
      order by P.DATA, P.ID
      into :NAZWA, :ILOSC, :CENA, :JM
  do
    suspend;
end^

set term ; ^
