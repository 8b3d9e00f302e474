/* Minute-pool tariffs: per weekday the length and price of the first period and the
   charge per started minute over the paid time. BASEN_MINUTOWY.OPLATA_ID points here. */
create table BASEN_OPLATY (
  ID          D_ID not null primary key,
  NAZWA       D_VARCHAR_50,
  PN_1CZAS    D_TIME,
  PN_1ZL      D_KWOTA,
  PN_ZL_MIN   D_KWOTA,
  WT_1CZAS    D_TIME,
  WT_1ZL      D_KWOTA,
  WT_ZL_MIN   D_KWOTA,
  SR_1CZAS    D_TIME,
  SR_1ZL      D_KWOTA,
  SR_ZL_MIN   D_KWOTA,
  CZ_1CZAS    D_TIME,
  CZ_1ZL      D_KWOTA,
  CZ_ZL_MIN   D_KWOTA,
  PT_1CZAS    D_TIME,
  PT_1ZL      D_KWOTA,
  PT_ZL_MIN   D_KWOTA,
  SB_1CZAS    D_TIME,
  SB_1ZL      D_KWOTA,
  SB_ZL_MIN   D_KWOTA,
  ND_1CZAS    D_TIME,
  ND_1ZL      D_KWOTA,
  ND_ZL_MIN   D_KWOTA
);
