/* Demo operator lists of treatment procedures: procedure 11 (Masaż klasyczny of patient 1,
   a deny list) may not be confirmed by operator 7 on any stay type. */
insert into ZABIEGI_PODZAB_OP_POTW (TYP_POBYTU, ID_OPERATORA, ID_PODZABIEGU) values (-1, 7, 11);
