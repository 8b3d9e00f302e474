/* Patient information screen: the payment history of a patient and the record of help given
   to a patient on the way to a treatment. The day plan of a person is KIOSK_PLAN_DNIA, beside
   the planned treatments it is made of (34_zabiegi.sql). */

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

create sequence KURACJUSZE_PLATNOSCI_ID_GEN start with 1000;
create sequence ZABIEGI_DOWOZ_ID_GEN start with 1000;

set term ^ ;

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
