/* Treatment room: the planned treatments of the day per treatment group, therapeutic ("Z",
   KURACJUSZE_ZAB) and commercial ("K", KOMERCJA_KUR_ZAB with its resources), and the
   procedure KIOSK_ZABIEGI that lists them for the employee treatment screen. */

/* Treatment kinds of the therapeutic plan; GRUPA is the treatment group of a room's station. */
create table ZABIEGI_PK (
  ID           D_ID not null primary key,
  NAZWA        D_VARCHAR_100 not null,
  NAZWA_PK     D_VARCHAR_10,
  GRUPA        D_INTEGER not null,
  JAK_POTW_OP  D_TN
);

/* One planned therapeutic treatment. ID_KURACJUSZA is the person within TYP_K
   ('K' patient, 'O' admission queue) or -2 for an anonymous outpatient (NAZWISKO_DOCH). */
create table KURACJUSZE_ZAB (
  ID             D_ID not null primary key,
  ID_KURACJUSZA  D_ID not null,
  TYP_K          D_CHAR1 default 'K' not null,
  NAZWISKO_DOCH  varchar(61),
  ID_ZAB_PK      D_ID not null references ZABIEGI_PK (ID),
  DZIEN          D_DATE not null,
  GODZINA        D_TIME not null,
  GODZ_ZAK       D_TIME,  /* the planned end (the hour correction keeps its distance to the start) */
  STATUS         D_TN default 'N' not null,
  WYKONANO       D_TIMESTAMP,
  WYKONAL        D_VARCHAR_50,
  PODZABIEG      D_VARCHAR_100,
  ID_PODZABIEGU  D_ID,
  PARAMETRY      D_VARCHAR_130,
  UWAGI_WYK      D_MEMO,
  ZAPLACONY      D_TN,
  LEKARZ         D_VARCHAR_100,
  PRZYW_KOD      D_VARCHAR_10,
  OCENA          D_SMALLINT,
  EWUS           D_CHAR1,
  IMPLANT        D_CHAR1,
  ROZRUSZNIK     D_CHAR1,
  NTM            D_CHAR1,
  NTS            D_CHAR1,
  WZW            D_CHAR1,
  CUKRZYCA       D_CHAR1,
  NIESLYSZACY    D_CHAR1,
  IKONKA         D_CHAR1
);
create index KURACJUSZE_ZAB_DZIEN on KURACJUSZE_ZAB (DZIEN, GODZINA);
create index KURACJUSZE_ZAB_OSOBA on KURACJUSZE_ZAB (TYP_K, ID_KURACJUSZA, DZIEN);

/* Resources of commercial treatments; TYP 'M' a place (room) belonging to a treatment group. */
create table KOMERCJA_ZASOBY (
  ID     D_ID not null primary key,
  NAZWA  D_VARCHAR_50 not null,
  TYP    D_CHAR1 not null,
  GRUPA  D_INTEGER
);

create table KOMERCJA_KUR_ZAB_ZAS (
  ID          D_ID not null primary key,
  ID_KUR_ZAB  D_ID not null references KOMERCJA_KUR_ZAB (ID) on delete cascade,
  ID_ZASOBU   D_ID not null references KOMERCJA_ZASOBY (ID),
  POZIOM      D_SMALLINT default 1 not null
);
create index KOMERCJA_KUR_ZAB_ZAS_ZAB on KOMERCJA_KUR_ZAB_ZAS (ID_KUR_ZAB);

/* A planned commercial treatment: DATA holds its day (midnight), GODZINA its hour;
   POTWIERDZIL is set when it is confirmed. */
alter table KOMERCJA_KUR_ZAB add GODZINA D_TIME;
alter table KOMERCJA_KUR_ZAB add POTWIERDZIL D_VARCHAR_50;
alter table KOMERCJA_KUR_ZAB add POTWIERDZONO D_TIMESTAMP;
alter table KOMERCJA_KUR_ZAB add PRZYW_KOD D_VARCHAR_10;
alter table KOMERCJA_KUR_ZAB add UWAGI_WYK D_MEMO;
alter table KOMERCJA_KUR_ZAB add ZAPLACONY D_TN;
/* the length of a commercial treatment in minutes; null when it has no set length */
alter table KOMERCJA_ZABIEGI add CZAS_TRWANIA D_SMALLINT;
/* a person's commercial treatments by day (the day plan) */
create index KOMERCJA_KUR_ZAB_OSOBA on KOMERCJA_KUR_ZAB (TYP_KURACJUSZA, ID_KURACJUSZA, DATA);

create sequence ZABIEGI_PK_ID_GEN start with 1000;
create sequence KURACJUSZE_ZAB_ID_GEN start with 1000;
create sequence KOMERCJA_KUR_ZAB_ZAS_ID_GEN start with 1000;

set term ^ ;

create trigger ZABIEGI_PK_BI for ZABIEGI_PK
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for ZABIEGI_PK_ID_GEN;
end^

create trigger KURACJUSZE_ZAB_BI for KURACJUSZE_ZAB
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_ZAB_ID_GEN;
end^

create trigger KOMERCJA_KUR_ZAB_ZAS_BI for KOMERCJA_KUR_ZAB_ZAS
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KOMERCJA_KUR_ZAB_ZAS_ID_GEN;
end^

/* The treatments of group GRUPA on day DT1 with STATUS = CZY_WYKONANE ('T' performed, 'N' not),
   therapeutic ones when ZAB = 'T', commercial ones when SPA = 'T'; by hour, then source and ID. */
create procedure KIOSK_ZABIEGI (DT1 date, GRUPA integer, CZY_WYKONANE char(1), ZAB char(1), SPA char(1))
returns (
  GODZINA         time,
  NAZWA_ZAB       varchar(100),
  ZRODLO          char(1),
  TYP_K           char(1),
  NAZWISKO_IMIE   varchar(61),
  KUR_ID          integer,
  WYKONANO        timestamp,
  NAZWA_PK        varchar(10),
  PODZABIEG       varchar(100),
  DATA_URODZENIA  date,
  ZDJECIE         blob sub_type text,
  OCENA           smallint,
  IMPLANT         char(1),
  ROZRUSZNIK      char(1),
  NTM             char(1),
  NTS             char(1),
  WZW             char(1),
  CUKRZYCA        char(1),
  NIESLYSZACY     char(1),
  ID              integer,
  STATUS          char(1),
  ZAPLACONY       char(1),
  PARAMETRY       varchar(130),
  UWAGI_WYK       blob sub_type text,
  K_POKOJ         varchar(10),
  LEKARZ          varchar(100),
  EWUS            char(1),
  POBYT           varchar(10),
  WYKONAL         varchar(50),
  IKONKA          char(1),
  PRZYW_KOD       varchar(10),
  JAK_POTW_OP     char(1),
  ID_TP           integer,
  ID_PODZABIEGU   integer
)
as
begin
  for select GODZINA, NAZWA_ZAB, ZRODLO, TYP_K, NAZWISKO_IMIE, KUR_ID, WYKONANO, NAZWA_PK, PODZABIEG,
             DATA_URODZENIA, ZDJECIE, OCENA, IMPLANT, ROZRUSZNIK, NTM, NTS, WZW, CUKRZYCA, NIESLYSZACY, ID,
             STATUS, ZAPLACONY, PARAMETRY, UWAGI_WYK, K_POKOJ, LEKARZ, EWUS, POBYT, WYKONAL, IKONKA, PRZYW_KOD,
             JAK_POTW_OP, ID_TP, ID_PODZABIEGU
      from (
        select KZ.GODZINA, P.NAZWA as NAZWA_ZAB, 'Z' as ZRODLO, KZ.TYP_K,
               case
                 when KZ.ID_KURACJUSZA = -2 then KZ.NAZWISKO_DOCH
                 when KZ.TYP_K = 'K' then K.NAZWISKO_IMIE
                 else KO.NAZWISKO || ' ' || KO.IMIE
               end as NAZWISKO_IMIE,
               KZ.ID_KURACJUSZA as KUR_ID, KZ.WYKONANO, P.NAZWA_PK, KZ.PODZABIEG,
               case when KZ.TYP_K = 'K' then K.DATA_UR end as DATA_URODZENIA,
               case when KZ.TYP_K = 'K' then K.ZDJECIE end as ZDJECIE,
               KZ.OCENA, KZ.IMPLANT, KZ.ROZRUSZNIK, KZ.NTM, KZ.NTS, KZ.WZW, KZ.CUKRZYCA, KZ.NIESLYSZACY,
               KZ.ID, KZ.STATUS, KZ.ZAPLACONY, KZ.PARAMETRY, KZ.UWAGI_WYK,
               case
                 when KZ.ID_KURACJUSZA = -2 then cast('Dochodzący' as varchar(10))
                 when KZ.TYP_K = 'K' then PK.NUMER
               end as K_POKOJ,
               KZ.LEKARZ, KZ.EWUS,
               case when KZ.TYP_K = 'K' then TP.SKROT when KZ.TYP_K = 'O' then cast('Kolejka' as varchar(10)) end as POBYT,
               /* the confirmation stores the operator's ID; the list shows the name */
               coalesce((select first 1 cast(substring(PR.IMIE || ' ' || PR.NAZWISKO from 1 for 50) as varchar(50))
                         from PRACOWNICY PR
                         where cast(PR.ID as varchar(11)) = KZ.WYKONAL), KZ.WYKONAL) as WYKONAL,
               KZ.IKONKA, KZ.PRZYW_KOD, P.JAK_POTW_OP,
               case when KZ.TYP_K = 'K' then K.TYP_POBYTU end as ID_TP,
               KZ.ID_PODZABIEGU
        from KURACJUSZE_ZAB KZ
        join ZABIEGI_PK P on P.ID = KZ.ID_ZAB_PK
        left join KURACJUSZE K on K.ID = KZ.ID_KURACJUSZA and KZ.TYP_K = 'K'
        left join KOLEJKI KO on KO.ID = KZ.ID_KURACJUSZA and KZ.TYP_K = 'O'
        left join POKOJE PK on PK.ID = K.ID_POKOJU1
        left join TYP_POBYTU TP on TP.ID = K.TYP_POBYTU
        where P.GRUPA = :GRUPA and
              KZ.DZIEN = :DT1 and
              KZ.STATUS = :CZY_WYKONANE and
              :ZAB = 'T'
        union all
        select KS.GODZINA, KZB.NAZWA, 'K', KS.TYP_KURACJUSZA,
               case KS.TYP_KURACJUSZA
                 when 'K' then K.NAZWISKO_IMIE
                 when 'D' then SD.NAZWISKO || ' ' || SD.IMIE
                 else RK.NAZWISKO || ' ' || RK.IMIE
               end,
               KS.ID_KURACJUSZA, KS.POTWIERDZONO, cast(substring(KZM.NAZWA from 1 for 10) as varchar(10)),
               /* the performer: the person resource of the treatment, else the treatment's name */
               coalesce((select first 1 ZP.NAZWA
                         from KOMERCJA_KUR_ZAB_ZAS Z2
                         join KOMERCJA_ZASOBY ZP on ZP.ID = Z2.ID_ZASOBU and ZP.TYP = 'P'
                         where Z2.ID_KUR_ZAB = KS.ID
                         order by Z2.POZIOM, Z2.ID), KZB.NAZWA),
               case KS.TYP_KURACJUSZA when 'K' then K.DATA_UR end,
               case KS.TYP_KURACJUSZA when 'K' then K.ZDJECIE when 'D' then SD.ZDJECIE end,
               null, null, null, null, null, null, null, null,
               KS.ID, iif(KS.POTWIERDZIL is null, 'N', 'T'), KS.ZAPLACONY, null, KS.UWAGI_WYK,
               case KS.TYP_KURACJUSZA when 'K' then PK.NUMER else cast('Dochodzący' as varchar(10)) end,
               null, null,
               case KS.TYP_KURACJUSZA when 'K' then TP.SKROT when 'D' then cast('SPA' as varchar(10)) else cast('Rezerwacja' as varchar(10)) end,
               coalesce((select first 1 cast(substring(PR.IMIE || ' ' || PR.NAZWISKO from 1 for 50) as varchar(50))
                         from PRACOWNICY PR
                         where cast(PR.ID as varchar(11)) = KS.POTWIERDZIL), KS.POTWIERDZIL),
               null, KS.PRZYW_KOD, null,
               case KS.TYP_KURACJUSZA when 'K' then K.TYP_POBYTU end,
               null
        from KOMERCJA_KUR_ZAB KS
        join KOMERCJA_ZABIEGI KZB on KZB.ID = KS.ID_ZABIEGU
        join KOMERCJA_KUR_ZAB_ZAS KZZ on KZZ.ID_KUR_ZAB = KS.ID and KZZ.POZIOM = 1
        join KOMERCJA_ZASOBY KZM on KZM.ID = KZZ.ID_ZASOBU and KZM.TYP = 'M'
        left join KURACJUSZE K on K.ID = KS.ID_KURACJUSZA and KS.TYP_KURACJUSZA = 'K'
        left join SPA_DOCHODZACY SD on SD.ID = KS.ID_KURACJUSZA and KS.TYP_KURACJUSZA = 'D'
        left join REZERWACJE_CO RC on RC.ID = KS.ID_KURACJUSZA and KS.TYP_KURACJUSZA = 'R'
        left join REZERWACJE_KTO RK on RK.ID = RC.ID_KTO
        left join POKOJE PK on PK.ID = K.ID_POKOJU1
        left join TYP_POBYTU TP on TP.ID = K.TYP_POBYTU
        where KZM.GRUPA = :GRUPA and
              KS.DATA = :DT1 and
              iif(KS.POTWIERDZIL is null, 'N', 'T') = :CZY_WYKONANE and
              :SPA = 'T'
      ) X
      order by GODZINA, ZRODLO desc, ID
      into :GODZINA, :NAZWA_ZAB, :ZRODLO, :TYP_K, :NAZWISKO_IMIE, :KUR_ID, :WYKONANO, :NAZWA_PK, :PODZABIEG,
           :DATA_URODZENIA, :ZDJECIE, :OCENA, :IMPLANT, :ROZRUSZNIK, :NTM, :NTS, :WZW, :CUKRZYCA, :NIESLYSZACY, :ID,
           :STATUS, :ZAPLACONY, :PARAMETRY, :UWAGI_WYK, :K_POKOJ, :LEKARZ, :EWUS, :POBYT, :WYKONAL, :IKONKA, :PRZYW_KOD,
           :JAK_POTW_OP, :ID_TP, :ID_PODZABIEGU
  do
    suspend;
end^

/* The day plan of a person (TYP_K and ID_KURACJUSZA as in the treatment lists: 'K' patient,
   'O' admission queue, 'D' spa day visitor, 'R' reservation) for day DT1 and the day after:
   the same planned treatments the treatment rooms list, performed or not, in time order.
   RODZAJ 'P' a treatment of the stay's therapeutic plan, 'K' a commercial one; GODZ_ZAK the
   planned end (a commercial one's: the start plus the treatment's length), null when unknown;
   OBIEKT the room. Anonymous outpatients (ID -2) are nobody's plan. */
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
  if (ID_KURACJUSZA is null or ID_KURACJUSZA = -2) then
    exit;
  for select DZIEN, GODZINA, GODZ_ZAK, RODZAJ, NAZWA, OBIEKT
      from (
        select KZ.DZIEN, KZ.GODZINA,
               KZ.GODZ_ZAK,
               cast('P' as char(1)) as RODZAJ, P.NAZWA, cast(P.NAZWA_PK as varchar(50)) as OBIEKT,
               0 as ZRODLO, KZ.ID
        from KURACJUSZE_ZAB KZ
        join ZABIEGI_PK P on P.ID = KZ.ID_ZAB_PK
        where KZ.TYP_K = :TYP_K and
              KZ.ID_KURACJUSZA = :ID_KURACJUSZA and
              KZ.DZIEN between :DT1 and :DT1 + 1
        union all
        select cast(KS.DATA as date), KS.GODZINA,
               dateadd(KZB.CZAS_TRWANIA minute to KS.GODZINA),
               'K', KZB.NAZWA,
               (select first 1 M.NAZWA
                from KOMERCJA_KUR_ZAB_ZAS Z
                join KOMERCJA_ZASOBY M on M.ID = Z.ID_ZASOBU and M.TYP = 'M'
                where Z.ID_KUR_ZAB = KS.ID
                order by Z.POZIOM, Z.ID),
               1, KS.ID
        from KOMERCJA_KUR_ZAB KS
        join KOMERCJA_ZABIEGI KZB on KZB.ID = KS.ID_ZABIEGU
        where KS.TYP_KURACJUSZA = :TYP_K and
              KS.ID_KURACJUSZA = :ID_KURACJUSZA and
              KS.DATA in (cast(:DT1 as timestamp), cast(:DT1 + 1 as timestamp)) and
              KS.GODZINA is not null
      ) X
      order by DZIEN, GODZINA, ZRODLO, ID
      into :DZIEN, :GODZINA, :GODZ_ZAK, :RODZAJ, :NAZWA, :OBIEKT
  do
    suspend;
end^

set term ; ^
