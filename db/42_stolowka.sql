/* Canteen: diets, patients' meal plans, canteen tables, meal entries, extra plans of other sources,
   and the routines the canteen statements call. */

create table DIETY (
  ID            D_ID not null primary key,
  NAZWA         D_VARCHAR_100 not null,
  NR_SORT       D_INTEGER default 0 not null,
  SN            D_TN default 'T' not null,
  S2            D_TN default 'T' not null,
  LU            D_TN default 'T' not null,
  OB            D_TN default 'T' not null,
  PW            D_TN default 'T' not null,
  KL            D_TN default 'T' not null,
  SN_NAZWA      D_VARCHAR_50 default 'ŚNIADANIE' not null,
  S2_NAZWA      D_VARCHAR_50 default 'DRUGIE ŚNIADANIE' not null,
  LU_NAZWA      D_VARCHAR_50 default 'LUNCH' not null,
  OB_NAZWA      D_VARCHAR_50 default 'OBIAD' not null,
  PW_NAZWA      D_VARCHAR_50 default 'PODWIECZOREK' not null,
  KL_NAZWA      D_VARCHAR_50 default 'KOLACJA' not null
);

/* tables of the dining rooms; a patient's table (KURACJUSZE.STOLIK_ID) gives the patient's canteen */
create table JADLODAJNIA_STOLIKI (
  ID            D_ID not null primary key,
  ID_OBIEKTU    D_ID not null references OBIEKTY (ID),
  STOLIK        D_VARCHAR_10 not null,
  NR_STOLIKA    D_INTEGER not null,
  OPIS          D_VARCHAR_50
);

/* portions of each meal assigned to a patient for one day (texts, as the diet office types them) */
create table KURACJUSZE_POSILKI (
  ID             D_ID not null primary key,
  ID_KURACJUSZA  D_ID not null references KURACJUSZE (ID) on delete cascade,
  DATA           D_DATE not null,
  DIETA          D_ID references DIETY (ID),
  SNIADANIE      D_VARCHAR_10,
  SNIADANIE2     D_VARCHAR_10,
  LUNCH          D_VARCHAR_10,
  OBIAD          D_VARCHAR_10,
  PODWIECZOREK   D_VARCHAR_10,
  KOLACJA        D_VARCHAR_10,
  constraint KURACJUSZE_POSILKI_DZIEN unique (ID_KURACJUSZA, DATA)
);

/* planned portions of other sources than the resident patients: reservations ('R'),
   day visitors ('D'), extra portions ('+'), staff ('P') */
create table ZYW_PLAN (
  ID             D_ID not null primary key,
  DATA           D_DATE not null,
  ID_STOLOWKI    D_ID not null,
  SRC            D_CHAR1 not null,
  DIETA          D_ID not null references DIETY (ID),
  SNIADAN        D_INTEGER default 0 not null,
  SNIADAN2       D_INTEGER default 0 not null,
  LUNCH          D_INTEGER default 0 not null,
  OBIADOW        D_INTEGER default 0 not null,
  PODWIECZORKOW  D_INTEGER default 0 not null,
  KOLACJI        D_INTEGER default 0 not null
);
create index ZYW_PLAN_DZIEN on ZYW_PLAN (DATA, ID_STOLOWKI);

/* issued meals: TYP_KONSUMENTA 'K' = patient; POSILEK one of S 2 L O P K;
   RP 'R' = confirmed for a whole room, 'P' = by the patient's own card */
create table STOLOWKI_WEJSCIA (
  ID              D_ID not null primary key,
  TYP_KONSUMENTA  D_CHAR1 not null,
  ID_KONSUMENTA   D_ID not null,
  DATA_WPISU      D_TIMESTAMP default localtimestamp not null,
  POSILEK         D_CHAR1 not null,
  ID_STOLOWKI     D_ID,
  ID_OPERATORA    D_ID,
  WEJSCIE         D_INTEGER default 0,
  RP              D_CHAR1 default 'P'
);
create index KURACJUSZE_POSILKI_DATA on KURACJUSZE_POSILKI (DATA);
create index STOLOWKI_WEJSCIA_DZIEN on STOLOWKI_WEJSCIA (DATA_WPISU);
create index STOLOWKI_WEJSCIA_KONS on STOLOWKI_WEJSCIA (TYP_KONSUMENTA, ID_KONSUMENTA);

create sequence DIETY_ID_GEN start with 1000;
create sequence JADLODAJNIA_STOLIKI_ID_GEN start with 1000;
create sequence KURACJUSZE_POSILKI_ID_GEN start with 1000;
create sequence ZYW_PLAN_ID_GEN start with 1000;
create sequence STOLOWKI_WEJSCIA_ID_GEN start with 1000;

set term ^ ;

create trigger DIETY_BI for DIETY active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for DIETY_ID_GEN;
end^
create trigger JADLODAJNIA_STOLIKI_BI for JADLODAJNIA_STOLIKI active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for JADLODAJNIA_STOLIKI_ID_GEN;
end^
create trigger KURACJUSZE_POSILKI_BI for KURACJUSZE_POSILKI active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for KURACJUSZE_POSILKI_ID_GEN;
end^
create trigger ZYW_PLAN_BI for ZYW_PLAN active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for ZYW_PLAN_ID_GEN;
end^
create trigger STOLOWKI_WEJSCIA_BI for STOLOWKI_WEJSCIA active before insert position 0 as
begin
  if (new.ID is null) then new.ID = next value for STOLOWKI_WEJSCIA_ID_GEN;
end^

/* a number typed as text; 0 when empty or not a whole number */
create function STR2INTEGER (S varchar(50))
returns integer
as
begin
  begin
    return coalesce(cast(trim(S) as integer), 0);
    when any do
      return 0;
  end
end^

/* the canteen a patient eats at: the building of the patient's table */
create function KURACJUSZ_STOLOWKA (ID_KUR integer)
returns integer
as
begin
  return (select JS.ID_OBIEKTU
          from KURACJUSZE K
          join JADLODAJNIA_STOLIKI JS on JS.ID = K.STOLIK_ID
          where K.ID = :ID_KUR);
end^

/* the patient's room: the latest occupancy covering today clamped into the stay */
create function KURACJUSZ_POKOJ (ID_KUR integer)
returns integer
as
begin
  return (select first 1 J.ID_POKOJU
          from KURACJUSZE K
          join POKOJE_ZAJETOSC J on J.TYP_POWIAZANE = 'K' and J.ID_POWIAZANE = K.ID
          where K.ID = :ID_KUR and
                J.DATA_DO >= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU) and
                J.DATA_OD <= minvalue(maxvalue(K.OD_, current_date), K.DATA_WYJAZDU)
          order by J.DATA_OD desc);
end^

/* planned portions of one day at one canteen, per source and diet; ILE_WSZYSTKICH is the
   row's portions of all meals together (rows without any portion are left out) */
create procedure ZYW_POSILKI (DATA date, ID_STOLOWKI integer, TRYB char(1))
returns (SRC char(1), DIETA integer, DIETA_NAZWA varchar(100), NR_SORT integer,
         SNIADAN integer, SNIADAN2 integer, LUNCH integer, OBIADOW integer,
         PODWIECZORKOW integer, KOLACJI integer, ILE_WSZYSTKICH integer)
as
begin
  for select 'K', KP.DIETA, D.NAZWA, D.NR_SORT,
             sum(STR2INTEGER(KP.SNIADANIE)), sum(STR2INTEGER(KP.SNIADANIE2)), sum(STR2INTEGER(KP.LUNCH)),
             sum(STR2INTEGER(KP.OBIAD)), sum(STR2INTEGER(KP.PODWIECZOREK)), sum(STR2INTEGER(KP.KOLACJA))
      from KURACJUSZE_POSILKI KP
      join KURACJUSZE K on K.ID = KP.ID_KURACJUSZA and K.ARCHIWALNY = 'N'
      join JADLODAJNIA_STOLIKI JS on JS.ID = K.STOLIK_ID
      join DIETY D on D.ID = KP.DIETA
      where KP.DATA = :DATA and JS.ID_OBIEKTU = :ID_STOLOWKI
      group by KP.DIETA, D.NAZWA, D.NR_SORT
      union all
      select Z.SRC, Z.DIETA, D.NAZWA, D.NR_SORT, sum(Z.SNIADAN), sum(Z.SNIADAN2), sum(Z.LUNCH),
             sum(Z.OBIADOW), sum(Z.PODWIECZORKOW), sum(Z.KOLACJI)
      from ZYW_PLAN Z
      join DIETY D on D.ID = Z.DIETA
      where Z.DATA = :DATA and Z.ID_STOLOWKI = :ID_STOLOWKI
      group by Z.SRC, Z.DIETA, D.NAZWA, D.NR_SORT
      into :SRC, :DIETA, :DIETA_NAZWA, :NR_SORT, :SNIADAN, :SNIADAN2, :LUNCH, :OBIADOW,
           :PODWIECZORKOW, :KOLACJI
  do
  begin
    ILE_WSZYSTKICH = SNIADAN + SNIADAN2 + LUNCH + OBIADOW + PODWIECZORKOW + KOLACJI;
    if (ILE_WSZYSTKICH > 0) then
      suspend;
  end
end^

/* patients' entries of today for one meal at one canteen, per the patient's diet of today */
create procedure STOLOWKA_LICZBA_WEJSC (ID_STOLOWKI integer, POSILEK char(1))
returns (ID_DIETY integer, ILE_WYKORZYSTANO integer)
as
begin
  for select KP.DIETA, count(W.ID)
      from STOLOWKI_WEJSCIA W
      join KURACJUSZE_POSILKI KP on KP.ID_KURACJUSZA = W.ID_KONSUMENTA and KP.DATA = current_date
      where W.TYP_KONSUMENTA = 'K' and
            W.DATA_WPISU between current_date and dateadd(1 day to current_date) and
            W.POSILEK = :POSILEK and
            W.ID_STOLOWKI = :ID_STOLOWKI
      group by KP.DIETA
      into :ID_DIETY, :ILE_WYKORZYSTANO
  do
    suspend;
end^

set term ; ^
