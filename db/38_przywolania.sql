/* Call-up notices of the treatment rooms: the call-up codes of the persons, the room's
   description and header group of each treatment kind, and the bookings made for a
   reserved, queued or newly announced person (KURACJUSZE_ZAB.ID_KURACJUSZA = -3). */

alter table ZABIEGI_PK add SP_OPIS_GABINETU D_VARCHAR_50;
alter table ZABIEGI_PK add ID_NAG D_ID;

/* Persons announced by telephone, not yet in the admission queue. */
create table NOWI_PODPOWIEDZI (
  ID        D_ID not null primary key,
  NAZWISKO  varchar(30) not null,
  IMIE      varchar(30) not null,
  PESEL     varchar(11)
);

/* The person a treatment is booked for when it is not a patient: RODZAJ 'R' a reservation
   (REZERWACJE_KTO), 'O' an admission-queue entry (KOLEJKI), 'N' an announced person
   (NOWI_PODPOWIEDZI); ID_REZ is that row's ID. One per treatment. */
create table KURACJUSZE_ZAB_REZ (
  ID          D_ID not null primary key,
  ID_KUR_ZAB  D_ID not null references KURACJUSZE_ZAB (ID) on delete cascade,
  RODZAJ      D_CHAR1 not null,
  ID_REZ      D_ID not null
);
create unique index KURACJUSZE_ZAB_REZ_ZAB on KURACJUSZE_ZAB_REZ (ID_KUR_ZAB);

/* The call-up code shown on the waiting-room display for a person: TYP_POWIAZANY 'K' a
   patient, 'R', 'O', 'N' as in KURACJUSZE_ZAB_REZ; ID_POWIAZANE that person's ID. */
create table PRZYWOLANIA_KODY (
  ID             D_ID not null primary key,
  KOD            D_VARCHAR_10 not null,
  TYP_POWIAZANY  D_CHAR1 not null,
  ID_POWIAZANE   D_ID not null
);
create index PRZYWOLANIA_KODY_OSOBA on PRZYWOLANIA_KODY (ID_POWIAZANE, TYP_POWIAZANY);
