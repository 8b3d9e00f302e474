/* Domains shared by the resort's tables and by the program's casts (D_INTEGER, D_TIMESTAMP, D_VARCHAR_10). */

create domain D_ID as integer;
create domain D_INTEGER as integer;
create domain D_SMALLINT as smallint;
create domain D_DATE as date;
create domain D_TIME as time;
create domain D_TIMESTAMP as timestamp;
create domain D_CHAR1 as char(1);
/* 'T'/'N' flags */
create domain D_TN as char(1) check (value is null or value in ('T', 'N'));
create domain D_VARCHAR_4 as varchar(4);
create domain D_VARCHAR_10 as varchar(10);
create domain D_VARCHAR_20 as varchar(20);
create domain D_VARCHAR_30 as varchar(30);
create domain D_VARCHAR_50 as varchar(50);
create domain D_VARCHAR_100 as varchar(100);
create domain D_VARCHAR_130 as varchar(130);
create domain D_VARCHAR_255 as varchar(255);
/* prices and quantities of baskets: two decimals each, so quantity * price has four */
create domain D_KWOTA as numeric(18,2);
create domain D_ILOSC as numeric(18,2);
create domain D_NUMERIC4 as numeric(18,4);
create domain D_MEMO as blob sub_type text;
/* card numbers as the readers deliver them (digits, possibly with leading zeros) */
create domain D_RFID as varchar(30);
/* station identifier: MAC address "00-11-22-33-44-55" or the registry's ID_STACJI */
create domain D_STACJA as varchar(50);
