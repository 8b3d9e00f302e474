/* Treatment notes written by the performer after a treatment, and the sources of the
   treatment statistics of a room (sub-treatments and the doctor's orders per day). */

/* Sub-treatments: the named procedures a planned therapeutic treatment is performed as. */
create table ZABIEGI_PODZABIEGI (
  ID     D_ID not null primary key,
  NAZWA  D_VARCHAR_100 not null
);

/* The doctor's orders of one day: one row per ordered sub-treatment of a patient. A planned
   treatment of a patient counts in the statistics only while its orders cover the plan. */
create table KURACJUSZE_ZAB_LEK (
  ID             D_ID not null primary key,
  ID_KURACJUSZA  D_ID not null,
  DATA           D_DATE not null,
  ID_PODZABIEGU  D_ID not null
);
create index KURACJUSZE_ZAB_LEK_OSOBA on KURACJUSZE_ZAB_LEK (ID_KURACJUSZA, DATA, ID_PODZABIEGU);

/* The performer's note on a therapeutic treatment, one per treatment and employee;
   ZD_NIEP 'T' marks an adverse event. */
create table KURACJUSZE_ZAB_OPISY (
  ID          D_ID not null primary key,
  ID_KUR_ZAB  D_ID not null references KURACJUSZE_ZAB (ID) on delete cascade,
  ID_OPER     D_ID not null references OPERATORZY (ID),
  KOMPUTER    D_STACJA,
  OPIS        D_MEMO not null,
  ZD_NIEP     D_TN default 'N' not null,
  KIEDY       D_TIMESTAMP default localtimestamp not null
);
create unique index KURACJUSZE_ZAB_OPISY_ZAB on KURACJUSZE_ZAB_OPISY (ID_KUR_ZAB, ID_OPER);

create sequence ZABIEGI_PODZABIEGI_ID_GEN start with 1000;
create sequence KURACJUSZE_ZAB_LEK_ID_GEN start with 1000;
create sequence KURACJUSZE_ZAB_OPISY_ID_GEN start with 1000;

set term ^ ;

create trigger ZABIEGI_PODZABIEGI_BI for ZABIEGI_PODZABIEGI
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for ZABIEGI_PODZABIEGI_ID_GEN;
end^

create trigger KURACJUSZE_ZAB_LEK_BI for KURACJUSZE_ZAB_LEK
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_ZAB_LEK_ID_GEN;
end^

create trigger KURACJUSZE_ZAB_OPISY_BI for KURACJUSZE_ZAB_OPISY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_ZAB_OPISY_ID_GEN;
end^

/* The employee's note on a treatment: no row when there is none. */
create procedure KURACJUSZ_ZWROC_OPIS_ZAB (ID_KUR_ZAB integer, ID_OPER integer)
returns (ID_POZ integer, OPIS blob sub_type text, ZD_NIEP char(1))
as
begin
  for select ID, OPIS, ZD_NIEP from KURACJUSZE_ZAB_OPISY
      where ID_KUR_ZAB = :ID_KUR_ZAB and ID_OPER = :ID_OPER
      into :ID_POZ, :OPIS, :ZD_NIEP
  do
    suspend;
end^

/* Stores the employee's note: ID_POZ > 0 rewrites that note, otherwise the treatment's
   note of the employee is written (created when missing). */
create procedure KURACJUSZ_DOD_OPIS_ZAB (ID_KUR_ZAB integer, ID_OPER integer, KOMPUTER varchar(50),
                                         OPIS blob sub_type text, ZD_NIEP char(1), ID_POZ integer)
as
begin
  if (coalesce(:ID_POZ, -1) > 0) then
  begin
    update KURACJUSZE_ZAB_OPISY set OPIS = :OPIS, ZD_NIEP = :ZD_NIEP, KOMPUTER = :KOMPUTER, KIEDY = localtimestamp
      where ID = :ID_POZ;
    if (row_count > 0) then
      exit;
  end
  update or insert into KURACJUSZE_ZAB_OPISY (ID_KUR_ZAB, ID_OPER, KOMPUTER, OPIS, ZD_NIEP, KIEDY)
    values (:ID_KUR_ZAB, :ID_OPER, :KOMPUTER, :OPIS, :ZD_NIEP, localtimestamp)
    matching (ID_KUR_ZAB, ID_OPER);
end^

set term ; ^

commit;

/* ---------- lists of the station settings dialog ---------- */

/* The sales registers, the canteens' meal turns and dining tables belong to the resort's
   accounting and canteen; they are created here only when the database does not hold them yet. */
set term ^ ;
execute block
as
begin
  if (not exists (select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'FK_REJETRY')) then
    execute statement 'create table FK_REJETRY (
      REJESTR  D_VARCHAR_10 not null primary key,
      NAZWA    D_VARCHAR_50)';
  if (not exists (select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'POSILKI_TURY')) then
    execute statement 'create table POSILKI_TURY (
      ID          D_ID not null primary key,
      ID_OBIEKTU  D_ID not null,
      POSILEK     D_CHAR1,
      OD_         D_TIME,
      DO_         D_TIME)';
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
