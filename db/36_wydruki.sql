/* Confirmation printouts: the resort's companies with the logo printed on a confirmation, and
   the names the printouts use for a treatment's kind and a commercial treatment's confirmation. */
create table FIRMA (
  ID     D_ID not null primary key,
  NAZWA  D_VARCHAR_100,
  LOGO   blob sub_type 0
);

/* the treatment of a planned therapeutic treatment, by the name the printouts use */
alter table KURACJUSZE_ZAB add ID_ZAB computed by (ID_ZAB_PK);
create view ZABIEGI (ID, NAZWA) as select ID, NAZWA from ZABIEGI_PK;

/* when a commercial treatment was confirmed */
alter table KOMERCJA_KUR_ZAB add DATA_POTWIERDZENIA computed by (POTWIERDZONO);
