/* Pool demo: the tariff of the demo tickets and two more tickets.

   | ticket | token | started          | paid for | tariff                | shows                      |
   |--------|-------|------------------|----------|-----------------------|----------------------------|
   | 1      | 17    | 40 min ago       | 1 h      | 1: 1 h, 20 zł, 0,50/min | 20 min left              |
   | 2      | 18    | 75 min ago       | 1 h      | 1, multiplier 2       | 15 min over, 15,00 zł due (30,00 zł at weekends) |
   | 3      | 19    | 30 min ago       | 1 h      | none (OPLATA_ID 99)   | time since start, 0,00 zł  |
   Weekend rows cost more per minute (1,00 zł). */
insert into BASEN_OPLATY (ID, NAZWA, PN_1CZAS, PN_1ZL, PN_ZL_MIN, WT_1CZAS, WT_1ZL, WT_ZL_MIN, SR_1CZAS, SR_1ZL, SR_ZL_MIN, CZ_1CZAS, CZ_1ZL, CZ_ZL_MIN, PT_1CZAS, PT_1ZL, PT_ZL_MIN, SB_1CZAS, SB_1ZL, SB_ZL_MIN, ND_1CZAS, ND_1ZL, ND_ZL_MIN)
  values (1, 'Basen – bilet minutowy', '01:00:00', 20.00, 0.50, '01:00:00', 20.00, 0.50, '01:00:00', 20.00, 0.50, '01:00:00', 20.00, 0.50, '01:00:00', 20.00, 0.50, '01:00:00', 25.00, 1.00, '01:00:00', 25.00, 1.00);

insert into BASEN_MINUTOWY (ID, KLUCZ, ST, ZAPLACONO_ZA, MNOZNIK, OPLATA_ID, ZAKONCZONY)
  values (2, '18', dateadd(-75 minute to localtimestamp), '01:00:00', 2, 1, 'N');
insert into BASEN_MINUTOWY (ID, KLUCZ, ST, ZAPLACONO_ZA, MNOZNIK, OPLATA_ID, ZAKONCZONY)
  values (3, '19', dateadd(-30 minute to localtimestamp), '01:00:00', 1, 99, 'N');
insert into BASEN_RFID (ZETON, RFID) values ('18', '0005500018');
insert into BASEN_RFID (ZETON, RFID) values ('19', '0005500019');
