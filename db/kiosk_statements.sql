-- Statements and texts the program needs whose wording the resort keeps private, written for this schema.
-- The program has this file built in; a real resort puts its own beside the program (or names it by
-- $KIOSK_STATEMENTS), and each entry there replaces the built-in one. Format: a line "--@ NAME" starts an entry; the entry is
-- every following line up to the next "--@ " line, with trailing blank lines dropped. Lines before the first
-- entry are comments. Parameter names are the ":NAME" markers in the text.

--@ IBPracownik
select O.ID, O.NAZWISKO, O.PRACOWNIK_LUMERA, KIOSK_BLOKADA(O.ID) as BLOKADA
from OPERATORZY O
where O.WYLACZONE = 'N' and
1 = 0

--@ pracownik_po_id
O.ID = :ID

--@ pracownik_po_kodzie
O.KOD_KARTY = :EM

--@ pracownik_po_skrocie
O.KOD_SKROT = :HA

--@ blokada_C
Jesteś na zwolnieniu lekarskim!

--@ blokada_U
Jesteś na urlopie!

--@ blokada_T
Nie ma Cię w grafiku pracy!

--@ uzycie_karty
insert into KARTY_UZYCIE (ID_OSOBY, TYP_OSOBY, KOMPUTER, SPOSOB, GDZIE) values (:ID_OSOBY, :TYP_OSOBY, :KOMPUTER, :SPOSOB, :GDZIE)

--@ uzycie_karty_nazwy
ID_OSOBY;TYP_OSOBY;KOMPUTER;SPOSOB;GDZIE

--@ prawa_poczatek
select P.ID_PRAWA
from OPERATORZY_PRAWA P
where P.ID_OPERATORA = :ID_OPERATORA and

--@ IBRFID
select 'B' as TYP, B.ID
from BASEN_MINUTOWY B
join BASEN_RFID K on K.ZETON = B.KLUCZ
where K.RFID in (:RFID, '000000' || :RFID)
union all
select 'O', O.ID
from OPERATORZY O
where O.WYLACZONE = 'N' and O.KOD_RFID in (:RFID, '000000' || :RFID)
union all
select 'K', K.ID
from KURACJUSZE K
where K.ARCHIWALNY = 'N' and K.KLUCZ_RFID in (:RFID, '000000' || :RFID)
union all
select 'A', A.ID
from KARNET_KWOTOWY A
where A.AKTYWNY = 'T' and A.KOD_RFID in (:RFID, '000000' || :RFID)
union all
select 'D', D.ID
from SPA_DOCHODZACY D
where D.RFID in (:RFID, '000000' || :RFID)
union all
select 'P', P.ID
from PRACOWNICY P
where P.ARCHIWALNY = 'N' and P.RFID in (:RFID, '000000' || :RFID)
