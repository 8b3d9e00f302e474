/* Demo rows of the work-time clock. Jan Kamiński (card 0007700004, $_P4, typed code KOD4321) has
   events of the last days, messages waiting for him and a full month in the calendar: sick leave,
   leave (one crossing a month boundary), schedule shifts, days off in lieu (for a Saturday and for
   another day) and company days off. Nothing of it covers today, so his card is never blocked. */

/* the fixed public holidays of this and the next year, and one company day off in every month
   of this year: a day off for a holiday falling on a Saturday, on the month's second Friday */
set term ^ ;

execute block
as
declare variable R integer;
declare variable M integer;
declare variable D date;
begin
  R = extract(year from current_date);
  while (R <= extract(year from current_date) + 1) do
  begin
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-01-01' as date), 'Nowy Rok');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-01-06' as date), 'Trzech Króli');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-05-01' as date), 'Święto Pracy');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-05-03' as date), 'Święto Konstytucji 3 Maja');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-08-15' as date), 'Wniebowzięcie NMP');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-11-01' as date), 'Wszystkich Świętych');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-11-11' as date), 'Święto Niepodległości');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-12-24' as date), 'Wigilia');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-12-25' as date), 'Boże Narodzenie');
    update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (cast(:R || '-12-26' as date), 'Drugi dzień Bożego Narodzenia');
    R = R + 1;
  end

  M = 1;
  while (M <= 12) do
  begin
    D = cast(extract(year from current_date) || '-' || M || '-08' as date);
    /* the second Friday: the first day from the 8th on whose weekday is 5 */
    while (extract(weekday from D) <> 5) do
      D = D + 1;
    if (D <> current_date) then
      update or insert into PRACOWNICY_DNI_WOLNE (DZIEN, OPIS) values (:D, 'Dzień wolny za święto w sobotę');
    M = M + 1;
  end
end^

/* Jan Kamiński's month around today. */
execute block
as
declare variable M1 date;   /* first day of this month */
declare variable ML date;   /* last day of this month */
declare variable D date;
declare variable N integer;
declare variable C_OD date;
declare variable C_DO date;
declare variable U_OD date;
declare variable U_DO date;
declare variable SOB date;
declare variable WOLNY date;
declare variable INNY date;
declare variable H timestamp;
begin
  M1 = dateadd(1 - extract(day from current_date) day to current_date);
  ML = dateadd(-1 day to dateadd(1 month to M1));

  /* sick leave and leave in the half of the month that today is not in; the leave runs over
     the month's edge there */
  if (extract(day from current_date) > 15) then
  begin
    U_OD = dateadd(-6 day to M1);
    U_DO = dateadd(2 day to M1);
    C_OD = dateadd(7 day to M1);
    C_DO = dateadd(9 day to M1);
  end
  else
  begin
    U_OD = dateadd(-3 day to ML);
    U_DO = dateadd(4 day to ML);
    C_OD = dateadd(19 day to M1);
    C_DO = dateadd(21 day to M1);
  end
  insert into PRACOWNICY_CHOROBOWE (ID, ID_PRACOWNIKA, OD_, DO_, KOD_POKREWIENSTWA) values (40, 4, :C_OD, :C_DO, null);
  insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ) values (40, 4, :U_OD, :U_DO, 'U', 1);
  /* a planned, not granted leave stays out of the calendar */
  insert into PRACOWNICY_URLOPY (ID, ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP, RODZAJ)
    values (41, 4, dateadd(1 month to :C_OD), dateadd(1 month to :C_DO), 'P', 2);

  /* a Saturday of the month and two weekdays free of everything above (today excluded) */
  SOB = null;
  WOLNY = null;
  INNY = null;
  D = M1;
  while (D <= ML) do
  begin
    if (D <> current_date and not (D between U_OD and U_DO) and not (D between C_OD and C_DO)) then
    begin
      if (extract(weekday from D) = 6 and SOB is null) then
        SOB = D;
      else if (extract(weekday from D) between 1 and 5 and SOB is not null and WOLNY is null) then
        WOLNY = D;
      else if (extract(weekday from D) between 1 and 5 and WOLNY is not null and INNY is null and D > WOLNY + 2) then
        INNY = D;
    end
    D = D + 1;
  end

  /* shifts 7:00 to 15:00 on the other weekdays of the month (today has its own shift) */
  N = 100;
  D = M1;
  while (D <= ML) do
  begin
    if (D <> current_date and extract(weekday from D) between 1 and 5 and
        not (D between U_OD and U_DO) and not (D between C_OD and C_DO) and
        D is distinct from WOLNY and D is distinct from INNY and
        not exists(select 1 from PRACOWNICY_DNI_WOLNE W where W.DZIEN = :D)) then
    begin
      insert into PRACOWNICY_CZAS_PR_DEF (ID, ID_PRACOWNIKA, RODZAJ, DATA, OD_, DO_)
        values (:N, 4, 'R', :D, dateadd(7 hour to cast(:D as timestamp)), dateadd(15 hour to cast(:D as timestamp)));
      N = N + 1;
    end
    D = D + 1;
  end

  /* days off in lieu: one for the Saturday worked, one for another day */
  if (WOLNY is not null) then
    insert into PRACOWNICY_GRAF_WOLNE_ZA (ID, ID_PRACOWNIKA, DATA_KIEDY, DATA_ZA_KIEDY, RODZAJ_GRAFIKU) values (1, 4, :WOLNY, :SOB, 'R');
  if (INNY is not null) then
    insert into PRACOWNICY_GRAF_WOLNE_ZA (ID, ID_PRACOWNIKA, DATA_KIEDY, DATA_ZA_KIEDY, RODZAJ_GRAFIKU)
      values (2, 4, :INNY, (select first 1 W.DZIEN from PRACOWNICY_DNI_WOLNE W where W.DZIEN >= :M1 order by W.DZIEN), 'R');

  /* the events of the last two days and of this morning, the clock at the gatehouse */
  H = dateadd(-2 day to localtimestamp);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-9 hour to :H), 'B', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-537 minute to :H), 'I', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-1 hour to :H), 'O', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-58 minute to :H), 'b', 1);
  H = dateadd(-1 day to localtimestamp);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-9 hour to :H), 'B', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-537 minute to :H), 'I', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-7 hour to :H), 's', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-6 hour to :H), 'i', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-4 hour to :H), 'o', null);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-220 minute to :H), 'i', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-1 hour to :H), 'O', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-57 minute to :H), 'b', 1);
  insert into PRACOWNICY_CZAS_PR (ID_PRACOWNIKA, KIEDY, IO, ZEGAR) values (4, dateadd(-3 hour to localtimestamp), 'B', 1);

  /* messages: one read, one from yesterday and one from today waiting, one for tomorrow */
  insert into PRACOWNICY_RCP_KOM (ID, ID_PRACOWNIKA, OD_KIEDY, KOMUNIKAT, ODCZYTANO, ZEGAR)
    values (1, 4, current_date - 5, 'Przegląd kotłowni przesunięto na przyszły tydzień.', dateadd(-4 day to localtimestamp), 1);
  insert into PRACOWNICY_RCP_KOM (ID, ID_PRACOWNIKA, OD_KIEDY, KOMUNIKAT, ODCZYTANO, ZEGAR)
    values (2, 4, current_date - 1, 'Proszę odebrać nową odzież roboczą w magazynie (pokój 12).', null, null);
  insert into PRACOWNICY_RCP_KOM (ID, ID_PRACOWNIKA, OD_KIEDY, KOMUNIKAT, ODCZYTANO, ZEGAR)
    values (3, 4, current_date, 'Szkolenie BHP w piątek o 10:00 w sali konferencyjnej.', null, null);
  insert into PRACOWNICY_RCP_KOM (ID, ID_PRACOWNIKA, OD_KIEDY, KOMUNIKAT, ODCZYTANO, ZEGAR)
    values (4, 4, current_date + 1, 'Jutro zebranie działu technicznego o 8:00.', null, null);
end^

/* today's name days (the program looks them up by month and day, one-digit numbers with a trailing space) */
execute block
as
begin
  insert into IMIENINY (MIESIAC, DZIEN, IMIE1, IMIE2, IMIE3)
    values (cast(extract(month from current_date) as varchar(2)), cast(extract(day from current_date) as varchar(2)),
            'Jan', 'Anna', null);
  insert into IMIENINY (MIESIAC, DZIEN, IMIE1, IMIE2, IMIE3)
    values (cast(extract(month from current_date + 1) as varchar(2)), cast(extract(day from current_date + 1) as varchar(2)),
            'Piotr', null, 'Paweł');
end^

set term ; ^
