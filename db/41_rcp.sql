/* Work-time registration: the personnel view of employees, their position, name days,
   messages for the clock stations, days off in lieu and the company's days off. */

/* Employees in service as the personnel module lists them; archived ones are left out, yet
   their work-time events are still kept (PRACOWNICY_CZAS_PR refers to PRACOWNICY). */
create view PRACOWNICY2 (ID, NAZWISKO, IMIE, PESEL, RFID)
as
select P.ID, P.NAZWISKO, coalesce(P.IMIE, ''), P.PESEL, P.RFID
from PRACOWNICY P
where P.ARCHIWALNY = 'N';

/* name days: MIESIAC and DZIEN as the program sends them (a one-digit number with a trailing space) */
create table IMIENINY (
  MIESIAC  char(2) not null,
  DZIEN    char(2) not null,
  IMIE1    D_VARCHAR_30,
  IMIE2    D_VARCHAR_30,
  IMIE3    D_VARCHAR_30,
  constraint IMIENINY_PK primary key (MIESIAC, DZIEN)
);

/* messages for an employee, shown at a work-time clock from OD_KIEDY on until read;
   ZEGAR the clock at which the message was read */
create table PRACOWNICY_RCP_KOM (
  ID             D_ID not null primary key,
  ID_PRACOWNIKA  D_ID not null references PRACOWNICY (ID) on delete cascade,
  OD_KIEDY       D_DATE not null,
  KOMUNIKAT      varchar(2000) not null,
  ODCZYTANO      D_TIMESTAMP,
  ZEGAR          D_ID
);
create index PRACOWNICY_RCP_KOM_PR on PRACOWNICY_RCP_KOM (ID_PRACOWNIKA, OD_KIEDY);

/* days off in lieu: DATA_KIEDY the day off, DATA_ZA_KIEDY the day it stands for; RODZAJ_GRAFIKU 'R' the work schedule */
create table PRACOWNICY_GRAF_WOLNE_ZA (
  ID              D_ID not null primary key,
  ID_PRACOWNIKA   D_ID not null references PRACOWNICY (ID) on delete cascade,
  DATA_KIEDY      D_DATE not null,
  DATA_ZA_KIEDY   D_DATE not null,
  RODZAJ_GRAFIKU  D_CHAR1 default 'R' not null
);
create index PRACOWNICY_GRAF_WOLNE_ZA_PR on PRACOWNICY_GRAF_WOLNE_ZA (ID_PRACOWNIKA, DATA_KIEDY);

/* the company's days off (public holidays and bridge days) */
create table PRACOWNICY_DNI_WOLNE (
  DZIEN  D_DATE not null primary key,
  OPIS   D_VARCHAR_50
);

create sequence PRACOWNICY_RCP_KOM_ID_GEN start with 1000;
create sequence PRACOWNICY_GRAF_WOLNE_ZA_ID_GEN start with 1000;

set term ^ ;

create trigger PRACOWNICY_RCP_KOM_BI for PRACOWNICY_RCP_KOM
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_RCP_KOM_ID_GEN;
end^

create trigger PRACOWNICY_GRAF_WOLNE_ZA_BI for PRACOWNICY_GRAF_WOLNE_ZA
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_GRAF_WOLNE_ZA_ID_GEN;
end^

/* the employee's position; null when there is no such employee */
create function PRACOWNIK_STANOWISKO (ID_PRACOWNIKA integer)
returns varchar(50)
as
begin
  return (select P.STANOWISKO from PRACOWNICY P where P.ID = :ID_PRACOWNIKA);
end^

set term ; ^
