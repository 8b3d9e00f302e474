/* Core tables of the resort: buildings, rooms, patients, baskets, gate events, program users,
   employees with their leave and schedules, card tables, station descriptions, auxiliary values. */

/* ---------- buildings and rooms ---------- */

create table OBIEKTY (
  ID            D_ID not null primary key,
  NAZWA         D_VARCHAR_50 not null,
  SKROT         D_VARCHAR_10,
  WYLACZONY     D_TN default 'N' not null,
  JADLODAJNIA   D_TN default 'N' not null
);

create table DYZURKI (
  ID            D_ID not null primary key,
  NAZWA         D_VARCHAR_50 not null,
  OBIEKT        D_ID references OBIEKTY (ID),
  TELEFON       D_VARCHAR_20
);

create table POKOJE (
  ID            D_ID not null primary key,
  NUMER         D_VARCHAR_10 not null,
  OBIEKT        D_ID not null references OBIEKTY (ID),
  DYZURKA       D_ID references DYZURKI (ID),
  PIETRO        D_SMALLINT,
  LICZBA_MIEJSC D_SMALLINT default 1 not null
);
create index POKOJE_NUMER on POKOJE (NUMER);

create table TYP_POBYTU (
  ID            D_ID not null primary key,
  NAZWA         D_VARCHAR_50 not null,
  SKROT         D_VARCHAR_10
);

/* ---------- patients ---------- */

create table KURACJUSZE (
  ID             D_ID not null primary key,
  NAZWISKO       varchar(30) not null,
  IMIE           varchar(30) not null,
  NAZWISKO_IMIE  computed by (NAZWISKO || ' ' || IMIE),
  PESEL          varchar(11),
  DATA_UR        D_DATE,
  ZDJECIE        D_MEMO,
  OD_            D_DATE,
  DO_            D_DATE,
  DATA_WYJAZDU   D_DATE,
  PS             D_TN default 'N' not null,
  WPWDNZ         D_TN default 'N' not null,
  TYP_POBYTU     D_ID not null references TYP_POBYTU (ID),
  ID_POKOJU1     D_ID references POKOJE (ID),
  KLUCZ_RFID     D_RFID,
  ARCHIWALNY     D_TN default 'N' not null,
  FIRMA          D_ID default 1,
  BLOKUJ_KOSZYK  D_TN default 'N' not null,
  LIMIT_KOSZYKA  D_KWOTA,
  STOLIK_ID      D_ID,
  TURA_POSILKOW  D_SMALLINT,
  TELEFON        D_VARCHAR_20,
  UWAGI          D_VARCHAR_255
);
create index KURACJUSZE_KLUCZ_RFID on KURACJUSZE (KLUCZ_RFID);
create index KURACJUSZE_NAZWISKO on KURACJUSZE (NAZWISKO);

/* who occupies which room when: TYP_POWIAZANE 'K' = patient */
create table POKOJE_ZAJETOSC (
  ID             D_ID not null primary key,
  ID_POKOJU      D_ID not null references POKOJE (ID),
  TYP_POWIAZANE  D_CHAR1 not null,
  ID_POWIAZANE   D_ID not null,
  DATA_OD        D_DATE not null,
  DATA_DO        D_DATE not null,
  constraint POKOJE_ZAJETOSC_OKRES check (DATA_DO >= DATA_OD)
);
create index POKOJE_ZAJETOSC_POW on POKOJE_ZAJETOSC (TYP_POWIAZANE, ID_POWIAZANE);

create table KURACJUSZE_KOSZYK (
  ID                    D_ID not null primary key,
  ID_KURACJUSZA         D_ID not null references KURACJUSZE (ID) on delete cascade,
  ILOSC                 D_ILOSC default 1 not null,
  J_M                   D_VARCHAR_4,
  CENA                  D_KWOTA default 0 not null,
  VAT_SPRZ              D_INTEGER,
  VAT_SPRZ_OPIS         D_VARCHAR_10,
  RABAT                 D_NUMERIC4 default 0 not null,
  PKWIU                 D_VARCHAR_20,
  NUMER                 D_VARCHAR_30,
  NAZWA                 D_VARCHAR_130,
  KONTO_KSIEGOWE        D_VARCHAR_30,
  KONTO_VATU            D_VARCHAR_30,
  ID_MAG                D_ID,
  TYP                   D_CHAR1,
  MODYFIKACJA_CENY      D_TN default 'N',
  CENA_ZAK_WARZONA      D_NUMERIC4 default 0,
  KOMPUTER              D_STACJA,
  OPERATOR              D_VARCHAR_50,
  BYLO                  D_NUMERIC4 default 0,
  K_MAGAZYNOWE          D_VARCHAR_30,
  K_ROZLICZENIA_ZAKUPU  D_VARCHAR_30,
  ZAZNACZONY            D_TN default 'T',
  ID_GRUPOWANIA         D_ID,
  SERIA                 D_VARCHAR_10,
  DATA_WPISU            D_TIMESTAMP default localtimestamp not null
);
create index KURACJUSZE_KOSZYK_KUR on KURACJUSZE_KOSZYK (ID_KURACJUSZA);

/* gate events: TRYB 'I' entry, 'O' exit, 'A' cancelled; 'J'/'B' the same for patients who must not leave */
create table KURACJUSZE_IO (
  ID         D_ID not null primary key,
  ID_KUR     D_ID not null,
  TRYB       D_CHAR1 not null,
  OPERATOR   D_ID default -1 not null,
  BRAMA      D_CHAR1,
  DATA       D_TIMESTAMP default localtimestamp not null
);
create index KURACJUSZE_IO_KUR on KURACJUSZE_IO (ID_KUR, DATA);

/* admission queue, reservations, spa day visitors */
create table KOLEJKI (
  ID               D_ID not null primary key,
  ID_KURACJUSZA    D_ID references KURACJUSZE (ID),
  NAZWISKO         varchar(30) not null,
  IMIE             varchar(30) not null,
  PESEL            varchar(11),
  DATA_PRZYJAZDU   D_DATE
);

create table REZERWACJE_KTO (
  ID          D_ID not null primary key,
  NAZWISKO    varchar(30) not null,
  IMIE        varchar(30) not null,
  PESEL       varchar(11),
  TELEFON     D_VARCHAR_20
);

create table SPA_DOCHODZACY (
  ID               D_ID not null primary key,
  NAZWISKO         varchar(30) not null,
  IMIE             varchar(30) not null,
  PESEL            varchar(11),
  RFID             D_RFID,
  KOD_ZEWNETRZNY   D_VARCHAR_30,
  DATA_WIZYTY      D_DATE,
  ZDJECIE          D_MEMO
);
create index SPA_DOCHODZACY_RFID on SPA_DOCHODZACY (RFID);
create unique index SPA_DOCHODZACY_KOD on SPA_DOCHODZACY (KOD_ZEWNETRZNY);

/* ---------- cards that are not a person's ---------- */

/* minute-pool tickets; KLUCZ is the token (locker key) handed out with the ticket */
create table BASEN_MINUTOWY (
  ID             D_ID not null primary key,
  KLUCZ          D_VARCHAR_20 not null,
  ST             D_TIMESTAMP default localtimestamp not null,
  ZAPLACONO_ZA   D_TIME,
  MNOZNIK        D_NUMERIC4 default 1 not null,
  OPLATA_ID      D_ID,
  ZAKONCZONY     D_TN default 'N' not null
);
create index BASEN_MINUTOWY_KLUCZ on BASEN_MINUTOWY (KLUCZ);

create table BASEN_RFID (
  ZETON   D_VARCHAR_20 not null primary key,
  RFID    D_RFID not null
);
create index BASEN_RFID_RFID on BASEN_RFID (RFID);

create table KARNET_KWOTOWY (
  ID          D_ID not null primary key,
  KOD_RFID    D_RFID,
  AKTYWNY     D_TN default 'T' not null,
  KWOTA       D_KWOTA default 0 not null,
  POZOSTALO   D_KWOTA default 0 not null,
  WLASCICIEL  D_VARCHAR_50
);
create index KARNET_KWOTOWY_RFID on KARNET_KWOTOWY (KOD_RFID);

/* ---------- employees ---------- */

create table PRACOWNICY (
  ID           D_ID not null primary key,
  NAZWISKO     D_VARCHAR_50 not null,
  IMIE         varchar(30),
  PESEL        varchar(11),
  STANOWISKO   D_VARCHAR_50,
  RFID         D_RFID,
  ARCHIWALNY   D_TN default 'N' not null
);
create index PRACOWNICY_RFID on PRACOWNICY (RFID);

create table URLOPY_RODZAJE (
  ID      D_ID not null primary key,
  NAZWA   D_VARCHAR_50 not null,
  SKROT   D_VARCHAR_10
);

/* sick leave, whole days */
create table PRACOWNICY_CHOROBOWE (
  ID                 D_ID not null primary key,
  ID_PRACOWNIKA      D_ID not null references PRACOWNICY (ID) on delete cascade,
  OD_                D_DATE not null,
  DO_                D_DATE not null,
  KOD_POKREWIENSTWA  D_VARCHAR_10
);
create index PRACOWNICY_CHOROBOWE_PR on PRACOWNICY_CHOROBOWE (ID_PRACOWNIKA, OD_);

/* holidays, whole days; PLAN_URLOP 'P' planned only, 'U' granted */
create table PRACOWNICY_URLOPY (
  ID             D_ID not null primary key,
  ID_PRACOWNIKA  D_ID not null references PRACOWNICY (ID) on delete cascade,
  OD_            D_DATE not null,
  DO_            D_DATE not null,
  PLAN_URLOP     D_CHAR1 default 'U' not null,
  RODZAJ         D_ID references URLOPY_RODZAJE (ID)
);
create index PRACOWNICY_URLOPY_PR on PRACOWNICY_URLOPY (ID_PRACOWNIKA, OD_);

/* business trips, moments */
create table PRACOWNICY_DELEGACJE (
  ID             D_ID not null primary key,
  ID_PRACOWNIKA  D_ID not null references PRACOWNICY (ID) on delete cascade,
  OD_            D_TIMESTAMP not null,
  DO_            D_TIMESTAMP not null,
  CEL            D_VARCHAR_100
);
create index PRACOWNICY_DELEGACJE_PR on PRACOWNICY_DELEGACJE (ID_PRACOWNIKA, OD_);

/* work schedule: RODZAJ 'R' planned work; DATA the schedule day, OD_/DO_ the moments (may cross midnight) */
create table PRACOWNICY_CZAS_PR_DEF (
  ID             D_ID not null primary key,
  ID_PRACOWNIKA  D_ID not null references PRACOWNICY (ID) on delete cascade,
  RODZAJ         D_CHAR1 default 'R' not null,
  DATA           D_DATE not null,
  OD_            D_TIMESTAMP not null,
  DO_            D_TIMESTAMP not null
);
create index PRACOWNICY_CZAS_PR_DEF_PR on PRACOWNICY_CZAS_PR_DEF (ID_PRACOWNIKA, DATA);

/* overtime: DZIEN with times of day; DO_ earlier than OD_ ends on the following day */
create table PRACOWNICY_NADG (
  ID             D_ID not null primary key,
  ID_PRACOWNIKA  D_ID not null references PRACOWNICY (ID) on delete cascade,
  DZIEN          D_DATE not null,
  OD_            D_TIME not null,
  DO_            D_TIME not null
);
create index PRACOWNICY_NADG_PR on PRACOWNICY_NADG (ID_PRACOWNIKA, DZIEN);

/* work-time events written by the clock stations */
create table PRACOWNICY_CZAS_PR (
  ID             D_ID not null primary key,
  ID_PRACOWNIKA  D_ID not null references PRACOWNICY (ID) on delete cascade,
  KIEDY          D_TIMESTAMP default localtimestamp not null,
  IO             D_CHAR1 not null,
  ZEGAR          D_ID
);
create index PRACOWNICY_CZAS_PR_PR on PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY);

/* work-time clocks; KOMPUTER the station acting as the clock */
create table DEF_ZEGAR_RCP (
  ID          D_ID not null primary key,
  OPIS        D_VARCHAR_50 not null,
  OBIEKT      D_ID not null references OBIEKTY (ID),
  KOMPUTER    D_STACJA,
  WYLACZONY   D_TN default 'N' not null
);

/* external display devices; TYP 'P' call-up display */
create table DEF_URZ_ZEWN (
  ID             D_ID not null primary key,
  NAZWA          D_VARCHAR_50 not null,
  IP             D_VARCHAR_50,
  IDENTYFIKATOR  D_VARCHAR_50,
  TYP            D_CHAR1 default 'P' not null
);

/* ---------- program users and rights ---------- */

/* PRACOWNIK_LUMERA 'T': the maker's staff; UHPNO 'N': the work schedule blocks the card (see KIOSK_BLOKADA);
   KOD_KARTY: the whole "$<digit>..." code of a coded card; KOD_SKROT: crypt(3) hash of a typed code */
create table OPERATORZY (
  ID                D_ID not null primary key,
  NAZWISKO          D_VARCHAR_50 not null,
  LOGIN             D_VARCHAR_30,
  PRACOWNIK_LUMERA  D_TN default 'N' not null,
  WYLACZONE         D_TN default 'N' not null,
  UHPNO             D_CHAR1,
  ID_PRACOWNIKA     D_ID references PRACOWNICY (ID),
  KOD_RFID          D_RFID,
  KOD_KARTY         D_VARCHAR_50,
  KOD_SKROT         varchar(13)
);
create index OPERATORZY_KOD_RFID on OPERATORZY (KOD_RFID);
create index OPERATORZY_KOD_KARTY on OPERATORZY (KOD_KARTY);
create index OPERATORZY_KOD_SKROT on OPERATORZY (KOD_SKROT);

create table PRAWA (
  ID      D_ID not null primary key,
  NAZWA   D_VARCHAR_100 not null
);

create table OPERATORZY_PRAWA (
  ID_OPERATORA  D_ID not null references OPERATORZY (ID) on delete cascade,
  ID_PRAWA      D_ID not null references PRAWA (ID),
  constraint OPERATORZY_PRAWA_PK primary key (ID_OPERATORA, ID_PRAWA)
);

/* one row per employee card use: TYP_OSOBY 'P' employee, SPOSOB 'K' card; GDZIE the place code of the screen */
create table KARTY_UZYCIE (
  ID          D_ID not null primary key,
  ID_OSOBY    D_ID not null,
  TYP_OSOBY   D_CHAR1 not null,
  KOMPUTER    D_STACJA,
  SPOSOB      D_CHAR1,
  GDZIE       D_INTEGER,
  KIEDY       D_TIMESTAMP default localtimestamp not null
);
create index KARTY_UZYCIE_OSOBA on KARTY_UZYCIE (TYP_OSOBY, ID_OSOBY, KIEDY);

/* ---------- stations and auxiliary values ---------- */

create table KOMPUTERY_OPIS (
  MAC    D_STACJA not null primary key,
  OPIS   D_VARCHAR_50
);

create table POMOCNICZA (
  POLE          D_VARCHAR_50 not null primary key,
  P_STRING100   D_VARCHAR_100,
  P_STRING255   D_VARCHAR_255,
  P_INTEGER     D_INTEGER,
  P_NUMERIC     D_NUMERIC4,
  P_DATA        D_TIMESTAMP,
  P_BLOB        D_MEMO
);

/* cross-station document locks: one row per (lock name, document) */
create table UNIKATY (
  ID         D_ID not null primary key,
  UNIKAT     D_VARCHAR_50 not null,
  ID_DOK     D_INTEGER not null,
  MAC        D_STACJA,
  OPERATOR   D_INTEGER,
  KIEDY      D_TIMESTAMP default localtimestamp not null,
  constraint UNIKATY_UNIKAT unique (UNIKAT, ID_DOK)
);
