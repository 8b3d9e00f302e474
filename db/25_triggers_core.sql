/* ID generators of the core tables: <TABLE>_ID_GEN, filled in by a before-insert trigger when ID is NULL.
   They start at 1000 so that the demo rows can use fixed small IDs. */

create sequence OBIEKTY_ID_GEN start with 1000;
create sequence DYZURKI_ID_GEN start with 1000;
create sequence POKOJE_ID_GEN start with 1000;
create sequence TYP_POBYTU_ID_GEN start with 1000;
create sequence KURACJUSZE_ID_GEN start with 1000;
create sequence POKOJE_ZAJETOSC_ID_GEN start with 1000;
create sequence KURACJUSZE_KOSZYK_ID_GEN start with 1000;
create sequence KURACJUSZE_IO_ID_GEN start with 1000;
create sequence KOLEJKI_ID_GEN start with 1000;
create sequence REZERWACJE_KTO_ID_GEN start with 1000;
create sequence SPA_DOCHODZACY_ID_GEN start with 1000;
create sequence BASEN_MINUTOWY_ID_GEN start with 1000;
create sequence KARNET_KWOTOWY_ID_GEN start with 1000;
create sequence PRACOWNICY_ID_GEN start with 1000;
create sequence URLOPY_RODZAJE_ID_GEN start with 1000;
create sequence PRACOWNICY_CHOROBOWE_ID_GEN start with 1000;
create sequence PRACOWNICY_URLOPY_ID_GEN start with 1000;
create sequence PRACOWNICY_DELEGACJE_ID_GEN start with 1000;
create sequence PRACOWNICY_CZAS_PR_DEF_ID_GEN start with 1000;
create sequence PRACOWNICY_NADG_ID_GEN start with 1000;
create sequence PRACOWNICY_CZAS_PR_ID_GEN start with 1000;
create sequence DEF_ZEGAR_RCP_ID_GEN start with 1000;
create sequence DEF_URZ_ZEWN_ID_GEN start with 1000;
create sequence OPERATORZY_ID_GEN start with 1000;
create sequence KARTY_UZYCIE_ID_GEN start with 1000;
create sequence UNIKATY_ID_GEN start with 1000;

set term ^ ;

create trigger OBIEKTY_BI for OBIEKTY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for OBIEKTY_ID_GEN;
end^

create trigger DYZURKI_BI for DYZURKI
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for DYZURKI_ID_GEN;
end^

create trigger POKOJE_BI for POKOJE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for POKOJE_ID_GEN;
end^

create trigger TYP_POBYTU_BI for TYP_POBYTU
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for TYP_POBYTU_ID_GEN;
end^

create trigger KURACJUSZE_BI for KURACJUSZE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_ID_GEN;
end^

create trigger POKOJE_ZAJETOSC_BI for POKOJE_ZAJETOSC
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for POKOJE_ZAJETOSC_ID_GEN;
end^

create trigger KURACJUSZE_KOSZYK_BI for KURACJUSZE_KOSZYK
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_KOSZYK_ID_GEN;
end^

create trigger KURACJUSZE_IO_BI for KURACJUSZE_IO
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KURACJUSZE_IO_ID_GEN;
end^

create trigger KOLEJKI_BI for KOLEJKI
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KOLEJKI_ID_GEN;
end^

create trigger REZERWACJE_KTO_BI for REZERWACJE_KTO
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for REZERWACJE_KTO_ID_GEN;
end^

create trigger SPA_DOCHODZACY_BI for SPA_DOCHODZACY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for SPA_DOCHODZACY_ID_GEN;
end^

create trigger BASEN_MINUTOWY_BI for BASEN_MINUTOWY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for BASEN_MINUTOWY_ID_GEN;
end^

create trigger KARNET_KWOTOWY_BI for KARNET_KWOTOWY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KARNET_KWOTOWY_ID_GEN;
end^

create trigger PRACOWNICY_BI for PRACOWNICY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_ID_GEN;
end^

create trigger URLOPY_RODZAJE_BI for URLOPY_RODZAJE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for URLOPY_RODZAJE_ID_GEN;
end^

create trigger PRACOWNICY_CHOROBOWE_BI for PRACOWNICY_CHOROBOWE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_CHOROBOWE_ID_GEN;
end^

create trigger PRACOWNICY_URLOPY_BI for PRACOWNICY_URLOPY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_URLOPY_ID_GEN;
end^

create trigger PRACOWNICY_DELEGACJE_BI for PRACOWNICY_DELEGACJE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_DELEGACJE_ID_GEN;
end^

create trigger PRACOWNICY_CZAS_PR_DEF_BI for PRACOWNICY_CZAS_PR_DEF
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_CZAS_PR_DEF_ID_GEN;
end^

create trigger PRACOWNICY_NADG_BI for PRACOWNICY_NADG
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_NADG_ID_GEN;
end^

create trigger PRACOWNICY_CZAS_PR_BI for PRACOWNICY_CZAS_PR
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for PRACOWNICY_CZAS_PR_ID_GEN;
end^

create trigger DEF_ZEGAR_RCP_BI for DEF_ZEGAR_RCP
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for DEF_ZEGAR_RCP_ID_GEN;
end^

create trigger DEF_URZ_ZEWN_BI for DEF_URZ_ZEWN
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for DEF_URZ_ZEWN_ID_GEN;
end^

create trigger OPERATORZY_BI for OPERATORZY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for OPERATORZY_ID_GEN;
end^

create trigger KARTY_UZYCIE_BI for KARTY_UZYCIE
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for KARTY_UZYCIE_ID_GEN;
end^

create trigger UNIKATY_BI for UNIKATY
active before insert position 0
as
begin
  if (new.ID is null) then
    new.ID = next value for UNIKATY_ID_GEN;
end^

set term ; ^
