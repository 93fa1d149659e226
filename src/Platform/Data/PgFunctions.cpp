// The Access functions on the database server: the functions the server engine's translation calls
// ("acc_" and the Access name), written in the server's own procedural language so that any server
// runs them without an extension of ours. Dates are day counts from 30 December 1899 (double
// precision), yes/no values -1 and 0, as in the database files. The format settings of the program
// (short date format, decimal separator, ...) reach them as settings of the session ("tav.shortdate",
// ...), which the connection sets.

#include "src/Platform/Data/PgFunctions.h"

namespace {

// Builds one SQL script, kept as a raw string, that creates the acc_ functions, three trigger
// functions and two aggregates on the server. Text arguments are first turned into numbers or day
// counts by acc_tonumber, acc_parsedate and acc_todate, and the work is then done by overloads
// taking double precision. The acc_format functions choose between a number picture, a date
// picture and a text picture. Locale-dependent parts share the session's "tav." settings, read
// through acc_setting. PgFunctionLibrary hands the script out as text; nothing here runs it.
const char* const Library = R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;

CREATE OR REPLACE FUNCTION acc_setting(name text, fallback text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(NULLIF(current_setting('tav.' || name, true), ''), fallback) $$;

CREATE OR REPLACE FUNCTION acc_fail(what text) RETURNS double precision LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION '%', what USING ERRCODE = '22018'; END $$;

-- Numbers -------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION acc_tonumber(t text) RETURNS double precision LANGUAGE plpgsql STABLE AS $$
DECLARE s text := btrim(t); dec text := acc_setting('decimal', '.');
BEGIN
    IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
    IF dec <> '.' THEN s := replace(s, dec, '.'); END IF;
    IF s ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN RETURN s::double precision; END IF;
    RETURN NULL;
EXCEPTION WHEN numeric_value_out_of_range THEN RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION acc_num(t text) RETURNS double precision LANGUAGE plpgsql STABLE AS $$
DECLARE v double precision;
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    v := acc_tonumber(t);
    IF v IS NULL THEN PERFORM acc_fail('Type mismatch'); END IF;
    RETURN v;
END $$;
CREATE OR REPLACE FUNCTION acc_num(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT x $$;

-- Halves to even, as VB rounds.
CREATE OR REPLACE FUNCTION acc_round(x double precision, places double precision DEFAULT 0) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE p double precision; s double precision; r double precision; diff double precision;
BEGIN
    IF x IS NULL OR places IS NULL THEN RETURN NULL; END IF;
    IF places < 0 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    p := power(10::double precision, trunc(places));
    s := x * p;
    r := floor(s);
    diff := s - r;
    IF diff > 0.5 OR (diff = 0.5 AND mod(r::numeric, 2) <> 0) THEN r := r + 1; END IF;
    RETURN r / p;
END $$;

CREATE OR REPLACE FUNCTION acc_banker(x double precision) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT acc_round(x, 0)::bigint $$;

CREATE OR REPLACE FUNCTION acc_cint(x double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r double precision := acc_round(x, 0);
BEGIN
    IF r IS NULL THEN RETURN NULL; END IF;
    IF r < -32768 OR r > 32767 THEN PERFORM acc_fail('Overflow'); END IF;
    RETURN r::integer;
END $$;
CREATE OR REPLACE FUNCTION acc_clng(x double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r double precision := acc_round(x, 0);
BEGIN
    IF r IS NULL THEN RETURN NULL; END IF;
    IF r < -2147483648 OR r > 2147483647 THEN PERFORM acc_fail('Overflow'); END IF;
    RETURN r::integer;
END $$;
CREATE OR REPLACE FUNCTION acc_cdbl(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT x $$;
CREATE OR REPLACE FUNCTION acc_csng(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT x::real::double precision $$;
CREATE OR REPLACE FUNCTION acc_ccur(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT acc_round(x, 4) $$;

CREATE OR REPLACE FUNCTION acc_sqr(x double precision) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF x < 0 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    RETURN sqrt(x);
END $$;
CREATE OR REPLACE FUNCTION acc_log(x double precision) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF x <= 0 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    RETURN ln(x);
END $$;

CREATE OR REPLACE FUNCTION acc_intdiv(x double precision, y double precision) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN acc_banker(y) = 0 THEN NULL ELSE trunc(acc_banker(x)::numeric / acc_banker(y))::bigint END $$;
CREATE OR REPLACE FUNCTION acc_mod(x double precision, y double precision) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN acc_banker(y) = 0 THEN NULL ELSE mod(acc_banker(x), acc_banker(y)) END $$;
CREATE OR REPLACE FUNCTION acc_pow(x double precision, y double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$
SELECT power(x, y) $$;

-- VB's Val: the number at the start of the text, blanks ignored, "." as decimal point.
CREATE OR REPLACE FUNCTION acc_val(t text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text; m text[];
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    s := regexp_replace(t, '[ \t\r\n]', '', 'g');
    IF s ~* '^&H[0-9a-f]+' THEN RETURN ('x' || lpad(substring(s from '^&[Hh]([0-9a-fA-F]+)'), 16, '0'))::bit(64)::bigint; END IF;
    m := regexp_match(s, '^([+-]?([0-9]+\.?[0-9]*|\.[0-9]+))([eEdD]([+-]?[0-9]+))?');
    IF m IS NULL THEN RETURN 0; END IF;
    IF m[4] IS NOT NULL THEN RETURN (m[1] || 'e' || m[4])::double precision; END IF;
    RETURN m[1]::double precision;
END $$;

-- A number as Access writes it as text: whole numbers without decimals, others with up to 15 digits.
CREATE OR REPLACE FUNCTION acc_cstr(x double precision) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE s text;
BEGIN
    IF x IS NULL THEN RETURN NULL; END IF;
    IF x = trunc(x) AND abs(x) < 1e15 THEN RETURN trunc(x)::bigint::text; END IF;
    s := (x::numeric(40, 20))::text;
    IF abs(x) >= 1e15 OR abs(x) < 1e-5 THEN
        s := to_char(x, 'FM9.99999999999999EEEE');
        s := regexp_replace(s, '\.?0*e', 'E');
        RETURN s;
    END IF;
    s := round(x::numeric, 15 - greatest(0, floor(log(abs(x)))::int + 1))::text;
    IF position('.' in s) > 0 THEN s := rtrim(rtrim(s, '0'), '.'); END IF;
    IF acc_setting('decimal', '.') <> '.' THEN s := replace(s, '.', acc_setting('decimal', '.')); END IF;
    RETURN s;
END $$;
CREATE OR REPLACE FUNCTION acc_cstr(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT t $$;

CREATE OR REPLACE FUNCTION acc_str(x double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text;
BEGIN
    IF x IS NULL THEN RETURN NULL; END IF;
    IF x = trunc(x) AND abs(x) < 1e15 THEN s := trunc(x)::bigint::text;
    ELSE s := rtrim(rtrim(round(x::numeric, 14)::text, '0'), '.'); END IF;
    RETURN CASE WHEN x >= 0 THEN ' ' || s ELSE s END;
END $$;

CREATE OR REPLACE FUNCTION acc_isnumeric(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN x IS NULL THEN 0 ELSE -1 END $$;
CREATE OR REPLACE FUNCTION acc_isnumeric(t text) RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN acc_tonumber(t) IS NULL THEN 0 ELSE -1 END $$;

-- Yes/No: True/Yes/False/No or a number.
CREATE OR REPLACE FUNCTION acc_tobool(t text) RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE s text := lower(btrim(t)); v double precision;
BEGIN
    IF s IN ('true', 'yes') THEN RETURN -1; END IF;
    IF s IN ('false', 'no') THEN RETURN 0; END IF;
    v := acc_tonumber(s);
    IF v IS NULL THEN RETURN NULL; END IF;
    RETURN CASE WHEN v <> 0 THEN -1 ELSE 0 END;
END $$;
CREATE OR REPLACE FUNCTION acc_cbool(t text) RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE r integer;
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    r := acc_tobool(t);
    IF r IS NULL THEN PERFORM acc_fail('Type mismatch'); END IF;
    RETURN r;
END $$;
CREATE OR REPLACE FUNCTION acc_cbool(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN x IS NULL THEN NULL WHEN x <> 0 THEN -1 ELSE 0 END $$;

-- Dates ---------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION acc_ts(d double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT timestamp '1899-12-30' + (round(d * 86400000) / 1000) * interval '1 second' $$;
CREATE OR REPLACE FUNCTION acc_daycount(t timestamp) RETURNS double precision LANGUAGE sql IMMUTABLE AS
$$ SELECT extract(epoch FROM (t - timestamp '1899-12-30'))::double precision / 86400 $$;

-- A year of two digits read within the window around this year.
CREATE OR REPLACE FUNCTION acc_fullyear(y integer, digits integer) RETURNS integer LANGUAGE plpgsql STABLE AS $$
DECLARE now_y integer := extract(year FROM now())::integer; c integer;
BEGIN
    IF digits > 2 THEN RETURN y; END IF;
    c := (now_y - 50);
    RETURN c + ((y - c) % 100 + 100) % 100;
END $$;

CREATE OR REPLACE FUNCTION acc_timeof(t text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE m text[]; h integer; n integer; s integer;
BEGIN
    m := regexp_match(btrim(t), '^([0-9]{1,2})[:.]([0-9]{1,2})([:.]([0-9]{1,2}))?\s*([aApP][mM]?)?$');
    IF m IS NULL THEN RETURN NULL; END IF;
    h := m[1]::integer; n := m[2]::integer; s := COALESCE(m[4], '0')::integer;
    IF m[5] IS NOT NULL THEN
        IF h < 1 OR h > 12 THEN RETURN NULL; END IF;
        IF lower(left(m[5], 1)) = 'p' AND h < 12 THEN h := h + 12; END IF;
        IF lower(left(m[5], 1)) = 'a' AND h = 12 THEN h := 0; END IF;
    END IF;
    IF h > 23 OR n > 59 OR s > 59 THEN RETURN NULL; END IF;
    RETURN (h * 3600 + n * 60 + s)::double precision / 86400;
END $$;

CREATE OR REPLACE FUNCTION acc_month_number(name text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT CASE lower(left(name, 3)) WHEN 'jan' THEN 1 WHEN 'feb' THEN 2 WHEN 'mar' THEN 3 WHEN 'apr' THEN 4 WHEN 'may' THEN 5
    WHEN 'jun' THEN 6 WHEN 'jul' THEN 7 WHEN 'aug' THEN 8 WHEN 'sep' THEN 9 WHEN 'oct' THEN 10 WHEN 'nov' THEN 11
    WHEN 'dec' THEN 12 END $$;

CREATE OR REPLACE FUNCTION acc_makedate(y integer, m integer, d integer) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF m < 1 OR m > 12 OR d < 1 OR d > 31 OR y < 100 OR y > 9999 THEN RETURN NULL; END IF;
    RETURN make_date(y, m, d) - date '1899-12-30';
EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format OR others THEN RETURN NULL;
END $$;

-- A text that is a date, a date and time, or a time: the short date format first, then
-- year-month-day, then month/day/year as the #m/d/yyyy# literals write it.
CREATE OR REPLACE FUNCTION acc_parsedate(t text) RETURNS double precision LANGUAGE plpgsql STABLE AS $$
DECLARE
    s text := btrim(t); fmt text := lower(acc_setting('shortdate', 'd/MM/yyyy'));
    m text[]; datepart text; timepart text; tm double precision := 0; d double precision;
    a integer; b integer; c integer; order_ text; y integer; mo integer; dd integer;
BEGIN
    IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
    tm := acc_timeof(s);
    IF tm IS NOT NULL THEN RETURN tm; END IF;
    s := replace(s, 'T', ' ');
    m := regexp_match(s, '^(\S+)\s+(.+)$');
    IF m IS NOT NULL AND acc_timeof(m[2]) IS NOT NULL THEN
        datepart := m[1]; tm := acc_timeof(m[2]);
    ELSE
        datepart := s; tm := 0;
        -- "5 March 2013", "March 5, 2013"
        m := regexp_match(s, '^([0-9]{1,2})[ -]([A-Za-z]{3,})[ -,]+([0-9]{2,4})$');
        IF m IS NOT NULL AND acc_month_number(m[2]) IS NOT NULL THEN
            RETURN acc_makedate(acc_fullyear(m[3]::integer, length(m[3])), acc_month_number(m[2]), m[1]::integer);
        END IF;
        m := regexp_match(s, '^([A-Za-z]{3,})[ -]([0-9]{1,2}),?[ -]([0-9]{2,4})$');
        IF m IS NOT NULL AND acc_month_number(m[1]) IS NOT NULL THEN
            RETURN acc_makedate(acc_fullyear(m[3]::integer, length(m[3])), acc_month_number(m[1]), m[2]::integer);
        END IF;
    END IF;
    m := regexp_match(datepart, '^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$');
    IF m IS NOT NULL THEN
        d := acc_makedate(m[1]::integer, m[2]::integer, m[3]::integer);
        RETURN CASE WHEN d IS NULL THEN NULL ELSE d + tm END;
    END IF;
    m := regexp_match(datepart, '^([0-9]{1,4})[/.-]([0-9]{1,2})[/.-]([0-9]{1,4})$');
    IF m IS NULL THEN RETURN NULL; END IF;
    a := m[1]::integer; b := m[2]::integer; c := m[3]::integer;
    order_ := CASE WHEN position('y' in fmt) < position('m' in fmt) AND position('y' in fmt) < position('d' in fmt) THEN 'ymd'
                   WHEN position('m' in fmt) < position('d' in fmt) THEN 'mdy' ELSE 'dmy' END;
    IF order_ = 'ymd' THEN y := acc_fullyear(a, length(m[1])); mo := b; dd := c;
    ELSIF order_ = 'mdy' THEN mo := a; dd := b; y := acc_fullyear(c, length(m[3]));
    ELSE dd := a; mo := b; y := acc_fullyear(c, length(m[3])); END IF;
    d := acc_makedate(y, mo, dd);
    IF d IS NULL AND order_ <> 'mdy' THEN
        d := acc_makedate(acc_fullyear(c, length(m[3])), a, b);
    END IF;
    RETURN CASE WHEN d IS NULL THEN NULL ELSE d + tm END;
END $$;

CREATE OR REPLACE FUNCTION acc_todate(t text) RETURNS double precision LANGUAGE plpgsql STABLE AS $$
DECLARE d double precision;
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    d := acc_parsedate(t);
    IF d IS NULL THEN d := acc_tonumber(t); END IF;
    IF d IS NULL THEN PERFORM acc_fail('Type mismatch'); END IF;
    RETURN d;
END $$;

CREATE OR REPLACE FUNCTION acc_cdate(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT x $$;
CREATE OR REPLACE FUNCTION acc_cdate(t text) RETURNS double precision LANGUAGE sql STABLE AS $$ SELECT acc_todate(t) $$;
CREATE OR REPLACE FUNCTION acc_isdate(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 0 $$;
CREATE OR REPLACE FUNCTION acc_isdate(t text) RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN acc_parsedate(t) IS NULL THEN 0 ELSE -1 END $$;
CREATE OR REPLACE FUNCTION acc_datevalue(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT trunc(x) $$;
CREATE OR REPLACE FUNCTION acc_datevalue(t text) RETURNS double precision LANGUAGE sql STABLE AS $$ SELECT trunc(acc_todate(t)) $$;
CREATE OR REPLACE FUNCTION acc_timevalue(x double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT abs(x - trunc(x)) $$;
CREATE OR REPLACE FUNCTION acc_timevalue(t text) RETURNS double precision LANGUAGE sql STABLE AS $$ SELECT acc_timevalue(acc_todate(t)) $$;

CREATE OR REPLACE FUNCTION acc_year(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT extract(year FROM acc_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION acc_month(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT extract(month FROM acc_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION acc_day(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT extract(day FROM acc_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION acc_hour(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT extract(hour FROM acc_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION acc_minute(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT extract(minute FROM acc_ts(x))::integer $$;
CREATE OR REPLACE FUNCTION acc_second(x double precision) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT floor(extract(second FROM acc_ts(x)))::integer $$;
CREATE OR REPLACE FUNCTION acc_year(t text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_year(acc_todate(t)) $$;
CREATE OR REPLACE FUNCTION acc_month(t text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_month(acc_todate(t)) $$;
CREATE OR REPLACE FUNCTION acc_day(t text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_day(acc_todate(t)) $$;
CREATE OR REPLACE FUNCTION acc_hour(t text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_hour(acc_todate(t)) $$;
CREATE OR REPLACE FUNCTION acc_minute(t text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_minute(acc_todate(t)) $$;
CREATE OR REPLACE FUNCTION acc_second(t text) RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_second(acc_todate(t)) $$;

-- Day of the week, 1 for the first day of the week (1 Sunday ... 7 Saturday).
CREATE OR REPLACE FUNCTION acc_weekday(x double precision, first double precision DEFAULT 1) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT ((extract(dow FROM acc_ts(x))::integer + 1 - (CASE WHEN first IS NULL OR first < 1 OR first > 7 THEN 1 ELSE trunc(first)::integer END) + 7) % 7) + 1 $$;
CREATE OR REPLACE FUNCTION acc_weekday(t text, first double precision DEFAULT 1) RETURNS integer LANGUAGE sql STABLE AS
$$ SELECT acc_weekday(acc_todate(t), first) $$;

CREATE OR REPLACE FUNCTION acc_monthname(m double precision, abbreviate double precision DEFAULT 0) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF m IS NULL THEN RETURN NULL; END IF;
    IF m < 1 OR m >= 13 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    IF COALESCE(abbreviate, 0) <> 0 THEN
        RETURN split_part(acc_setting('shortmonths', 'Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec'), '|', trunc(m)::integer);
    END IF;
    RETURN split_part(acc_setting('longmonths', 'January|February|March|April|May|June|July|August|September|October|November|December'),
                      '|', trunc(m)::integer);
END $$;

CREATE OR REPLACE FUNCTION acc_now() RETURNS double precision LANGUAGE sql STABLE AS $$ SELECT acc_daycount(localtimestamp(3)) $$;
CREATE OR REPLACE FUNCTION acc_date() RETURNS double precision LANGUAGE sql STABLE AS $$ SELECT trunc(acc_now()) $$;
CREATE OR REPLACE FUNCTION acc_time() RETURNS double precision LANGUAGE sql STABLE AS $$ SELECT acc_now() - trunc(acc_now()) $$;

CREATE OR REPLACE FUNCTION acc_dateserial(y double precision, m double precision, d double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE yy bigint := acc_banker(y); months bigint; first date;
BEGIN
    IF y IS NULL OR m IS NULL OR d IS NULL THEN RETURN NULL; END IF;
    IF yy >= 0 AND yy < 30 THEN yy := yy + 2000; ELSIF yy >= 30 AND yy < 100 THEN yy := yy + 1900; END IF;
    months := yy * 12 + acc_banker(m) - 1;
    first := make_date(floor(months / 12.0)::integer, (months - floor(months / 12.0)::bigint * 12)::integer + 1, 1);
    RETURN (first - date '1899-12-30') + acc_banker(d) - 1;
EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
    PERFORM acc_fail('Invalid procedure call or argument'); RETURN NULL;
END $$;

CREATE OR REPLACE FUNCTION acc_timeserial(h double precision, n double precision, s double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE AS $$ SELECT (acc_banker(h) * 3600 + acc_banker(n) * 60 + acc_banker(s))::double precision / 86400 $$;

CREATE OR REPLACE FUNCTION acc_interval(i text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s text := lower(btrim(i));
BEGIN
    IF s NOT IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    RETURN s;
END $$;

CREATE OR REPLACE FUNCTION acc_incmonth(d double precision, k bigint) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE t timestamp := acc_ts(d); day_ integer := extract(day FROM t)::integer; first timestamp; last_ integer;
BEGIN
    first := date_trunc('month', t) + (k || ' months')::interval;
    last_ := extract(day FROM (first + interval '1 month' - interval '1 day'))::integer;
    RETURN acc_daycount(first + ((least(day_, last_) - 1) || ' days')::interval + (t - date_trunc('day', t)));
END $$;

CREATE OR REPLACE FUNCTION acc_dateadd(i text, n double precision, d double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE iv text := acc_interval(i); k bigint := acc_banker(n);
BEGIN
    IF n IS NULL OR d IS NULL THEN RETURN NULL; END IF;
    RETURN CASE iv
        WHEN 'yyyy' THEN acc_incmonth(d, k * 12)
        WHEN 'q' THEN acc_incmonth(d, k * 3)
        WHEN 'm' THEN acc_incmonth(d, k)
        WHEN 'ww' THEN d + k * 7
        WHEN 'h' THEN d + k::double precision / 24
        WHEN 'n' THEN d + k::double precision / 1440
        WHEN 's' THEN d + k::double precision / 86400
        ELSE d + k END;
END $$;
CREATE OR REPLACE FUNCTION acc_dateadd(i text, n double precision, t text) RETURNS double precision LANGUAGE sql STABLE AS
$$ SELECT acc_dateadd(i, n, acc_todate(t)) $$;

CREATE OR REPLACE FUNCTION acc_seconds(d double precision) RETURNS bigint LANGUAGE sql IMMUTABLE AS
$$ SELECT trunc(d)::bigint * 86400 + round(abs(d - trunc(d)) * 86400)::bigint $$;

CREATE OR REPLACE FUNCTION acc_datediff(i text, d1 double precision, d2 double precision, first double precision DEFAULT 1,
                                        firstweek double precision DEFAULT 1) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE iv text := acc_interval(i); t1 timestamp; t2 timestamp; day1 bigint; day2 bigint;
BEGIN
    IF d1 IS NULL OR d2 IS NULL THEN RETURN NULL; END IF;
    t1 := acc_ts(d1); t2 := acc_ts(d2); day1 := trunc(d1)::bigint; day2 := trunc(d2)::bigint;
    RETURN CASE iv
        WHEN 'yyyy' THEN extract(year FROM t2)::bigint - extract(year FROM t1)::bigint
        WHEN 'q' THEN (extract(year FROM t2)::bigint * 4 + (extract(month FROM t2)::bigint - 1) / 3)
                    - (extract(year FROM t1)::bigint * 4 + (extract(month FROM t1)::bigint - 1) / 3)
        WHEN 'm' THEN (extract(year FROM t2)::bigint * 12 + extract(month FROM t2)::bigint)
                    - (extract(year FROM t1)::bigint * 12 + extract(month FROM t1)::bigint)
        WHEN 'w' THEN (day2 - day1) / 7
        WHEN 'ww' THEN ((day2 - (acc_weekday(day2, first) - 1)) - (day1 - (acc_weekday(day1, first) - 1))) / 7
        WHEN 'h' THEN floor(acc_seconds(d2) / 3600.0)::bigint - floor(acc_seconds(d1) / 3600.0)::bigint
        WHEN 'n' THEN floor(acc_seconds(d2) / 60.0)::bigint - floor(acc_seconds(d1) / 60.0)::bigint
        WHEN 's' THEN acc_seconds(d2) - acc_seconds(d1)
        ELSE day2 - day1 END;
END $$;
CREATE OR REPLACE FUNCTION acc_datediff(i text, d1 text, d2 text, first double precision DEFAULT 1, firstweek double precision DEFAULT 1)
RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT acc_datediff(i, acc_todate(d1), acc_todate(d2), first, firstweek) $$;
CREATE OR REPLACE FUNCTION acc_datediff(i text, d1 double precision, d2 text, first double precision DEFAULT 1, firstweek double precision DEFAULT 1)
RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT acc_datediff(i, d1, acc_todate(d2), first, firstweek) $$;
CREATE OR REPLACE FUNCTION acc_datediff(i text, d1 text, d2 double precision, first double precision DEFAULT 1, firstweek double precision DEFAULT 1)
RETURNS bigint LANGUAGE sql STABLE AS $$ SELECT acc_datediff(i, acc_todate(d1), d2, first, firstweek) $$;

CREATE OR REPLACE FUNCTION acc_weekofyear(d double precision, first double precision DEFAULT 1) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
SELECT (extract(doy FROM acc_ts(d))::integer + acc_weekday(acc_makedate(extract(year FROM acc_ts(d))::integer, 1, 1), first) - 2) / 7 + 1 $$;

CREATE OR REPLACE FUNCTION acc_datepart(i text, d double precision, first double precision DEFAULT 1, firstweek double precision DEFAULT 1)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE iv text := acc_interval(i); t timestamp;
BEGIN
    IF d IS NULL THEN RETURN NULL; END IF;
    t := acc_ts(d);
    RETURN CASE iv
        WHEN 'yyyy' THEN extract(year FROM t)::integer
        WHEN 'q' THEN (extract(month FROM t)::integer - 1) / 3 + 1
        WHEN 'm' THEN extract(month FROM t)::integer
        WHEN 'y' THEN extract(doy FROM t)::integer
        WHEN 'd' THEN extract(day FROM t)::integer
        WHEN 'w' THEN acc_weekday(d, first)
        WHEN 'ww' THEN acc_weekofyear(d, first)
        WHEN 'h' THEN extract(hour FROM t)::integer
        WHEN 'n' THEN extract(minute FROM t)::integer
        ELSE floor(extract(second FROM t))::integer END;
END $$;
CREATE OR REPLACE FUNCTION acc_datepart(i text, t text, first double precision DEFAULT 1, firstweek double precision DEFAULT 1)
RETURNS integer LANGUAGE sql STABLE AS $$ SELECT acc_datepart(i, acc_todate(t), first, firstweek) $$;

-- Texts ---------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION acc_count(n double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE k bigint := acc_banker(n);
BEGIN
    IF k < 0 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    RETURN least(k, 2147483647)::integer;
END $$;

CREATE OR REPLACE FUNCTION acc_left(t text, n double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT left(t, acc_count(n)) $$;
CREATE OR REPLACE FUNCTION acc_right(t text, n double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT right(t, acc_count(n)) $$;
CREATE OR REPLACE FUNCTION acc_mid(t text, start double precision, n double precision DEFAULT NULL) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s integer := acc_count(start);
BEGIN
    IF t IS NULL OR start IS NULL THEN RETURN NULL; END IF;
    IF s < 1 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    IF n IS NULL THEN RETURN substr(t, s); END IF;
    RETURN substr(t, s, acc_count(n));
END $$;
CREATE OR REPLACE FUNCTION acc_len(t text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT length(t) $$;
CREATE OR REPLACE FUNCTION acc_trim(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT btrim(t, ' ') $$;
CREATE OR REPLACE FUNCTION acc_ltrim(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT ltrim(t, ' ') $$;
CREATE OR REPLACE FUNCTION acc_rtrim(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT rtrim(t, ' ') $$;
CREATE OR REPLACE FUNCTION acc_space(n double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT repeat(' ', acc_count(n)) $$;
CREATE OR REPLACE FUNCTION acc_chr(n double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT chr(acc_count(n)) $$;
CREATE OR REPLACE FUNCTION acc_asc(t text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    IF t = '' THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    RETURN ascii(t);
END $$;
CREATE OR REPLACE FUNCTION acc_string(n double precision, c text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF n IS NULL OR c IS NULL THEN RETURN NULL; END IF;
    IF c = '' THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    RETURN repeat(left(c, 1), acc_count(n));
END $$;
CREATE OR REPLACE FUNCTION acc_string(n double precision, c double precision) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT repeat(chr((acc_banker(c) & 65535)::integer), acc_count(n)) $$;

-- InStr(start, text, sought, compare): 1-based, 0 when not found; compare 0 with case.
CREATE OR REPLACE FUNCTION acc_instr(start double precision, t text, sought text, cmp double precision DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s integer; hit integer;
BEGIN
    IF t IS NULL OR sought IS NULL OR start IS NULL THEN RETURN NULL; END IF;
    s := acc_count(start);
    IF s < 1 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    IF s > length(t) THEN RETURN 0; END IF;
    IF sought = '' THEN RETURN s; END IF;
    IF COALESCE(cmp, 1) = 0 THEN hit := strpos(substr(t, s), sought);
    ELSE hit := strpos(lower(substr(t, s)), lower(sought)); END IF;
    RETURN CASE WHEN hit = 0 THEN 0 ELSE hit + s - 1 END;
END $$;

CREATE OR REPLACE FUNCTION acc_instrrev(t text, sought text, start double precision DEFAULT -1, cmp double precision DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s integer := acc_banker(COALESCE(start, -1)); hay text; pos integer := 0; k integer;
BEGIN
    IF t IS NULL OR sought IS NULL THEN RETURN NULL; END IF;
    IF s = 0 OR s < -1 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    IF sought = '' THEN RETURN CASE WHEN s < 0 THEN length(t) ELSE s END; END IF;
    IF s > length(t) THEN RETURN 0; END IF;
    hay := CASE WHEN s < 0 THEN t ELSE left(t, s) END;
    IF COALESCE(cmp, 1) <> 0 THEN hay := lower(hay); sought := lower(sought); END IF;
    FOR k IN REVERSE length(hay) - length(sought) + 1 .. 1 LOOP
        IF substr(hay, k, length(sought)) = sought THEN RETURN k; END IF;
    END LOOP;
    RETURN pos;
END $$;

CREATE OR REPLACE FUNCTION acc_replace(t text, find text, repl text, start double precision DEFAULT 1, count_ double precision DEFAULT -1,
                                       cmp double precision DEFAULT 0) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE s integer := acc_count(COALESCE(start, 1)); rest text; out_ text := ''; hit integer; done bigint := 0; limit_ bigint := acc_banker(COALESCE(count_, -1));
BEGIN
    IF t IS NULL OR find IS NULL OR repl IS NULL THEN RETURN NULL; END IF;
    IF s < 1 THEN PERFORM acc_fail('Invalid procedure call or argument'); END IF;
    rest := substr(t, s);
    IF find = '' OR limit_ = 0 THEN RETURN rest; END IF;
    LOOP
        IF limit_ > 0 AND done >= limit_ THEN EXIT; END IF;
        hit := CASE WHEN COALESCE(cmp, 0) = 0 THEN strpos(rest, find) ELSE strpos(lower(rest), lower(find)) END;
        EXIT WHEN hit = 0;
        out_ := out_ || left(rest, hit - 1) || repl;
        rest := substr(rest, hit + length(find));
        done := done + 1;
    END LOOP;
    RETURN out_ || rest;
END $$;

-- Access's & : every operand as text, Null as ""; Null only when every operand is Null.
CREATE OR REPLACE FUNCTION acc_concat(VARIADIC parts text[]) RETURNS text LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN array_position(parts, NULL) IS NOT NULL AND (SELECT bool_and(p IS NULL) FROM unnest(parts) AS p) THEN NULL
            ELSE array_to_string(parts, '') END $$;

-- Access's LIKE: * and % any run, ? and _ one character, # a digit, [abc], [a-z], [!a-z] lists; no case.
CREATE OR REPLACE FUNCTION acc_like_regex(p text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE out_ text := '^'; i integer := 1; c text; close_ integer; list text;
BEGIN
    WHILE i <= length(p) LOOP
        c := substr(p, i, 1);
        IF c IN ('*', '%') THEN out_ := out_ || '.*';
        ELSIF c IN ('?', '_') THEN out_ := out_ || '.';
        ELSIF c = '#' THEN out_ := out_ || '[0-9]';
        ELSIF c = '[' THEN
            close_ := strpos(substr(p, i + 2), ']');
            IF close_ = 0 THEN out_ := out_ || '\['; ELSE
                list := substr(p, i + 1, close_);
                IF left(list, 1) = '!' AND length(list) > 1 THEN list := '^' || substr(list, 2); END IF;
                out_ := out_ || '[' || replace(replace(list, '\', '\\'), '[', '\[') || ']';
                i := i + close_ + 1;
            END IF;
        ELSE out_ := out_ || regexp_replace(c, '([.^$+(){}|\\])', '\\\1');
        END IF;
        i := i + 1;
    END LOOP;
    RETURN out_ || '$';
END $$;
CREATE OR REPLACE FUNCTION acc_like(t text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ SELECT t ~* acc_like_regex(p) $$;

-- A text that INSERT or UPDATE puts into a column of another type, converted as its declared type
-- asks: a date, a number (whole numbers rounded as CLng, money to four decimals) or a yes/no; a blank
-- text is Null (No for a yes/no); a text that is not of the type is refused.
CREATE OR REPLACE FUNCTION acc_store(t text, decl text, col text) RETURNS double precision LANGUAGE plpgsql STABLE AS $$
DECLARE kind text := upper(split_part(decl, '(', 1)); v double precision; what text := 'a number';
BEGIN
    IF t IS NULL THEN RETURN NULL; END IF;
    IF btrim(t) = '' THEN RETURN CASE WHEN kind IN ('BIT', 'YESNO', 'LOGICAL', 'LOGICAL1', 'BOOLEAN') THEN 0 ELSE NULL END; END IF;
    IF kind IN ('BIT', 'YESNO', 'LOGICAL', 'LOGICAL1', 'BOOLEAN') THEN
        v := acc_tobool(t); what := 'a yes/no value';
    ELSIF kind IN ('DATETIME', 'DATE', 'TIME', 'TIMESTAMP') THEN
        what := 'a date';
        v := acc_parsedate(t);
        IF v IS NULL THEN v := acc_tonumber(t); END IF;
    ELSE
        v := acc_tonumber(t);
        IF v IS NOT NULL AND kind IN ('INTEGER', 'INT', 'LONG', 'SMALLINT', 'SHORT', 'BYTE', 'TINYINT', 'COUNTER', 'AUTOINCREMENT', 'BIGINT') THEN
            v := acc_round(v, 0);
        ELSIF v IS NOT NULL AND kind IN ('CURRENCY', 'MONEY') THEN
            v := acc_round(v, 4);
        END IF;
    END IF;
    IF v IS NULL THEN
        PERFORM acc_fail(format('Data type mismatch: "%s" is not %s for the column %s',
                                CASE WHEN length(t) > 60 THEN left(t, 60) || '...' ELSE t END, what, col));
    END IF;
    RETURN v;
END $$;

CREATE OR REPLACE FUNCTION acc_store(x double precision, decl text, col text) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN x IS NULL THEN NULL
    WHEN upper(split_part(decl, '(', 1)) IN ('BIT', 'YESNO', 'LOGICAL', 'LOGICAL1', 'BOOLEAN') THEN CASE WHEN x <> 0 THEN -1 ELSE 0 END
    WHEN upper(split_part(decl, '(', 1)) IN ('INTEGER', 'INT', 'LONG', 'SMALLINT', 'SHORT', 'BYTE', 'TINYINT', 'COUNTER', 'AUTOINCREMENT', 'BIGINT')
        THEN acc_round(x, 0)
    WHEN upper(split_part(decl, '(', 1)) IN ('CURRENCY', 'MONEY') THEN acc_round(x, 4)
    ELSE x END $$;

-- Format ---------------------------------------------------------------------------------------------

CREATE OR REPLACE FUNCTION acc_two(n integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT lpad(n::text, 2, '0') $$;

CREATE OR REPLACE FUNCTION acc_format_date(fmt text, d double precision) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    t timestamp := acc_ts(d); y integer := extract(year FROM t)::integer; mo integer := extract(month FROM t)::integer;
    dd integer := extract(day FROM t)::integer; h integer := extract(hour FROM t)::integer; mi integer := extract(minute FROM t)::integer;
    s integer := floor(extract(second FROM t))::integer; dow integer := extract(dow FROM t)::integer + 1;
    doy integer := extract(doy FROM t)::integer;
    plain text := lower(regexp_replace(regexp_replace(fmt, '"[^"]*"', '', 'g'), '\\.', '', 'g'));
    twelve boolean; h12 integer; out_ text := ''; i integer := 1; n integer := length(fmt); c text; l text; run integer;
    close_ integer; after_hour boolean := false; hour_ boolean;
BEGIN
    twelve := position('am/pm' in plain) > 0 OR position('a/p' in plain) > 0 OR position('ampm' in plain) > 0;
    h12 := CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END;
    WHILE i <= n LOOP
        c := substr(fmt, i, 1);
        IF c = '"' THEN
            close_ := strpos(substr(fmt, i + 1), '"');
            IF close_ = 0 THEN out_ := out_ || substr(fmt, i + 1); i := n + 1;
            ELSE out_ := out_ || substr(fmt, i + 1, close_ - 1); i := i + close_ + 1; END IF;
            CONTINUE;
        END IF;
        IF c = '\' THEN out_ := out_ || substr(fmt, i + 1, 1); i := i + 2; CONTINUE; END IF;
        IF c = '/' THEN out_ := out_ || acc_setting('datesep', '/'); i := i + 1; CONTINUE; END IF;
        IF c = ':' THEN out_ := out_ || acc_setting('timesep', ':'); i := i + 1; CONTINUE; END IF;
        IF lower(substr(fmt, i, 5)) = 'am/pm' THEN
            out_ := out_ || CASE WHEN h < 12 THEN substr(fmt, i, 2) ELSE substr(fmt, i + 3, 2) END; i := i + 5; CONTINUE;
        END IF;
        IF lower(substr(fmt, i, 3)) = 'a/p' THEN
            out_ := out_ || CASE WHEN h < 12 THEN substr(fmt, i, 1) ELSE substr(fmt, i + 2, 1) END; i := i + 3; CONTINUE;
        END IF;
        IF lower(substr(fmt, i, 4)) = 'ampm' THEN
            out_ := out_ || CASE WHEN h < 12 THEN acc_setting('am', 'AM') ELSE acc_setting('pm', 'PM') END; i := i + 4; CONTINUE;
        END IF;
        l := lower(c);
        run := 1;
        WHILE i + run <= n AND lower(substr(fmt, i + run, 1)) = l LOOP run := run + 1; END LOOP;
        hour_ := false;
        IF l = 'd' THEN
            out_ := out_ || CASE run WHEN 1 THEN dd::text WHEN 2 THEN acc_two(dd)
                WHEN 3 THEN split_part(acc_setting('shortdays', 'Sun|Mon|Tue|Wed|Thu|Fri|Sat'), '|', dow)
                WHEN 4 THEN split_part(acc_setting('longdays', 'Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday'), '|', dow)
                WHEN 5 THEN acc_format_date(acc_setting('shortdate', 'd/MM/yyyy'), d)
                ELSE acc_format_date(acc_setting('longdate', 'dddd, d MMMM yyyy'), d) END;
        ELSIF l = 'w' THEN
            out_ := out_ || CASE WHEN run = 1 THEN dow::text ELSE ((doy + acc_weekday(acc_makedate(y, 1, 1)) - 2) / 7 + 1)::text END;
        ELSIF l = 'm' THEN
            IF after_hour AND run <= 2 THEN out_ := out_ || CASE WHEN run = 1 THEN mi::text ELSE acc_two(mi) END;
            ELSE out_ := out_ || CASE run WHEN 1 THEN mo::text WHEN 2 THEN acc_two(mo)
                WHEN 3 THEN split_part(acc_setting('shortmonths', 'Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec'), '|', mo)
                ELSE split_part(acc_setting('longmonths', 'January|February|March|April|May|June|July|August|September|October|November|December'), '|', mo) END;
            END IF;
        ELSIF l = 'q' THEN out_ := out_ || ((mo - 1) / 3 + 1)::text;
        ELSIF l = 'y' THEN
            out_ := out_ || CASE run WHEN 1 THEN doy::text WHEN 2 THEN acc_two(y % 100) WHEN 3 THEN acc_two(y % 100) || doy::text
                ELSE lpad(y::text, 4, '0') END;
        ELSIF l = 'h' THEN
            out_ := out_ || CASE WHEN run = 1 THEN (CASE WHEN twelve THEN h12 ELSE h END)::text ELSE acc_two(CASE WHEN twelve THEN h12 ELSE h END) END;
            hour_ := true;
        ELSIF l = 'n' THEN out_ := out_ || CASE WHEN run = 1 THEN mi::text ELSE acc_two(mi) END;
        ELSIF l = 's' THEN out_ := out_ || CASE WHEN run = 1 THEN s::text ELSE acc_two(s) END;
        ELSIF l = 't' AND run >= 5 THEN out_ := out_ || acc_format_date(acc_setting('longtime', 'h:mm:ss AMPM'), d);
        ELSIF l = 't' AND run = 2 THEN out_ := out_ || acc_format_date(acc_setting('shorttime', 'h:mm AMPM'), d);
        ELSIF l = 'c' THEN out_ := out_ || acc_format_date('ddddd tt', d);
        ELSE out_ := out_ || substr(fmt, i, run); i := i + run; CONTINUE;
        END IF;
        after_hour := hour_;
        i := i + run;
    END LOOP;
    RETURN out_;
END $$;

-- A number picture: 0 and # digits, "." and ",", %, E+00, quoted and escaped literals.
CREATE OR REPLACE FUNCTION acc_format_picture(pic text, x double precision) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
    plain text := ''; lits text[] := ARRAY[]::text[]; i integer := 1; c text; close_ integer; n integer := length(pic);
    first_ integer := 0; last_ integer := 0; intpart text; frac text := ''; dot integer; mindigits integer; decimals integer;
    required integer; grouping boolean; v numeric; body text; intdigits text; fracdigits text; prefix text := ''; suffix text := '';
    neg boolean; sci boolean := false; expo integer := 0; expdigits integer := 0; expsign text := ''; epos integer; k integer;
BEGIN
    -- The picture with its literals marked: a literal character becomes chr(1) and is kept apart.
    WHILE i <= n LOOP
        c := substr(pic, i, 1);
        IF c = '"' THEN
            close_ := strpos(substr(pic, i + 1), '"');
            IF close_ = 0 THEN close_ := n - i + 1; END IF;
            lits := lits || substr(pic, i + 1, close_ - 1); plain := plain || chr(1); i := i + close_ + 1; CONTINUE;
        ELSIF c = '\' THEN
            lits := lits || substr(pic, i + 1, 1); plain := plain || chr(1); i := i + 2; CONTINUE;
        END IF;
        plain := plain || c; i := i + 1;
    END LOOP;
    -- Scientific notation.
    epos := position('E+' in upper(plain));
    IF epos = 0 THEN epos := position('E-' in upper(plain)); END IF;
    IF epos > 0 THEN
        sci := true; expsign := substr(plain, epos + 1, 1);
        expdigits := length(substring(substr(plain, epos + 2) from '^[0#]+'));
        plain := left(plain, epos - 1) || substr(plain, epos + 2 + expdigits);
    END IF;
    FOR k IN 1 .. length(plain) LOOP
        IF substr(plain, k, 1) IN ('0', '#') THEN
            IF first_ = 0 THEN first_ := k; END IF;
            last_ := k;
        END IF;
    END LOOP;
    IF first_ = 0 THEN
        body := plain;
        first_ := length(plain) + 1; last_ := length(plain);
    END IF;
    dot := position('.' in substr(plain, first_));
    IF dot > 0 THEN dot := dot + first_ - 1; END IF;
    IF dot > 0 AND dot <= last_ + 1 THEN
        intpart := substr(plain, first_, dot - first_); frac := substr(plain, dot + 1, last_ - dot);
    ELSE
        intpart := substr(plain, first_, last_ - first_ + 1); dot := 0;
    END IF;
    prefix := left(plain, first_ - 1);
    suffix := substr(plain, last_ + 1);
    IF dot > 0 AND last_ < dot THEN suffix := substr(plain, dot + 1); END IF;
    mindigits := length(regexp_replace(intpart, '[^0]', '', 'g'));
    decimals := length(regexp_replace(frac, '[^0#]', '', 'g'));
    required := length(substring(regexp_replace(frac, '[^0#]', '', 'g') from '^0*'));
    grouping := position(',' in intpart) > 0;
    neg := x < 0;
    v := abs(x)::numeric;
    IF position('%' in plain) > 0 THEN v := v * 100; END IF;
    IF sci THEN
        IF v <> 0 THEN expo := floor(log(v))::integer - (greatest(mindigits, 1) - 1); END IF;
        v := v / power(10::numeric, expo);
    END IF;
    v := round(v, decimals);
    intdigits := trunc(v)::text;
    IF intdigits = '0' AND mindigits = 0 THEN intdigits := ''; END IF;
    IF length(intdigits) < mindigits THEN intdigits := lpad(intdigits, mindigits, '0'); END IF;
    IF grouping AND length(intdigits) > 3 THEN
        intdigits := reverse(regexp_replace(reverse(intdigits), '([0-9]{3})(?=[0-9])', '\1' || reverse(acc_setting('thousand', ',')), 'g'));
    END IF;
    fracdigits := '';
    IF decimals > 0 THEN
        fracdigits := right(to_char(v - trunc(v), 'FM0.' || repeat('0', decimals)), decimals);
        WHILE length(fracdigits) > required AND right(fracdigits, 1) = '0' LOOP fracdigits := left(fracdigits, length(fracdigits) - 1); END LOOP;
    END IF;
    body := intdigits || CASE WHEN fracdigits <> '' OR (dot > 0 AND required > 0) THEN acc_setting('decimal', '.') || fracdigits ELSE '' END;
    IF sci THEN
        body := body || 'E' || CASE WHEN expo < 0 THEN '-' WHEN expsign = '+' THEN '+' ELSE '' END || lpad(abs(expo)::text, greatest(expdigits, length(abs(expo)::text)), '0');
    END IF;
    body := prefix || body || suffix;
    -- Literals back in their places.
    FOR k IN 1 .. coalesce(array_length(lits, 1), 0) LOOP
        body := regexp_replace(body, chr(1), replace(lits[k], '\', '\\'));
    END LOOP;
    RETURN CASE WHEN neg AND v <> 0 THEN '-' || body ELSE body END;
END $$;

CREATE OR REPLACE FUNCTION acc_format_number(fmt text, x double precision) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE sections text[]; section text; v double precision := x; cur text := ''; quoted boolean := false; i integer; c text;
BEGIN
    sections := ARRAY[]::text[];
    i := 1;
    WHILE i <= length(fmt) LOOP
        c := substr(fmt, i, 1);
        IF c = '"' THEN quoted := NOT quoted; END IF;
        IF NOT quoted AND c = '\' AND i < length(fmt) THEN cur := cur || c || substr(fmt, i + 1, 1); i := i + 2; CONTINUE; END IF;
        IF NOT quoted AND c = ';' THEN sections := sections || cur; cur := ''; i := i + 1; CONTINUE; END IF;
        cur := cur || c; i := i + 1;
    END LOOP;
    sections := sections || cur;
    section := sections[1];
    IF x < 0 AND array_length(sections, 1) >= 2 AND sections[2] <> '' THEN section := sections[2]; v := -x;
    ELSIF x = 0 AND array_length(sections, 1) >= 3 AND sections[3] <> '' THEN section := sections[3]; END IF;
    RETURN acc_format_picture(section, v);
END $$;

CREATE OR REPLACE FUNCTION acc_format_text(fmt text, t text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE plain text := regexp_replace(regexp_replace(fmt, '"[^"]*"', '', 'g'), '\\.', '', 'g'); s text := t; places integer;
    fill text[]; extra integer; k integer; out_ text := ''; place integer := 1; i integer := 1; c text; close_ integer; f text;
BEGIN
    IF position('>' in plain) > 0 THEN s := upper(s); ELSIF position('<' in plain) > 0 THEN s := lower(s); END IF;
    places := length(plain) - length(replace(replace(plain, '@', ''), '&', ''));
    IF places = 0 THEN RETURN s; END IF;
    fill := array_fill(''::text, ARRAY[places]);
    IF position('!' in plain) > 0 THEN
        FOR k IN 1 .. length(s) LOOP fill[least(k, places)] := fill[least(k, places)] || substr(s, k, 1); END LOOP;
    ELSE
        extra := length(s) - places;
        IF extra > 0 THEN
            fill[1] := left(s, extra + 1);
            FOR k IN 2 .. places LOOP fill[k] := substr(s, extra + k, 1); END LOOP;
        ELSE
            FOR k IN 1 .. places LOOP
                IF k - (places - length(s)) >= 1 THEN fill[k] := substr(s, k - (places - length(s)), 1); END IF;
            END LOOP;
        END IF;
    END IF;
    WHILE i <= length(fmt) LOOP
        c := substr(fmt, i, 1);
        IF c = '"' THEN
            close_ := strpos(substr(fmt, i + 1), '"');
            IF close_ = 0 THEN out_ := out_ || substr(fmt, i + 1); EXIT; END IF;
            out_ := out_ || substr(fmt, i + 1, close_ - 1); i := i + close_ + 1; CONTINUE;
        END IF;
        IF c = '\' THEN out_ := out_ || substr(fmt, i + 1, 1); i := i + 2; CONTINUE; END IF;
        IF c IN ('@', '&') THEN
            f := fill[place]; place := place + 1;
            out_ := out_ || CASE WHEN f = '' AND c = '@' THEN ' ' ELSE f END;
        ELSIF c NOT IN ('<', '>', '!') THEN out_ := out_ || c; END IF;
        i := i + 1;
    END LOOP;
    RETURN out_;
END $$;

CREATE OR REPLACE FUNCTION acc_format_currency(x double precision) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE cur text := acc_setting('currency', '$'); body text; pos integer := acc_setting('currfmt', '0')::integer;
    neg integer := acc_setting('negcurrfmt', '1')::integer; dec integer := acc_setting('currdec', '2')::integer; s text;
BEGIN
    body := acc_format_picture('#,##0' || CASE WHEN dec > 0 THEN '.' || repeat('0', dec) ELSE '' END, abs(x));
    s := CASE pos WHEN 1 THEN body || cur WHEN 2 THEN cur || ' ' || body WHEN 3 THEN body || ' ' || cur ELSE cur || body END;
    IF x >= 0 THEN RETURN s; END IF;
    RETURN CASE neg WHEN 0 THEN '(' || s || ')' WHEN 2 THEN cur || '-' || body WHEN 3 THEN cur || body || '-'
        WHEN 4 THEN '(' || body || cur || ')' WHEN 5 THEN '-' || body || cur WHEN 8 THEN '-' || body || ' ' || cur
        ELSE '-' || s END;
END $$;

CREATE OR REPLACE FUNCTION acc_format(v text, fmt text DEFAULT NULL, first double precision DEFAULT 1, firstweek double precision DEFAULT 1)
RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE named text := lower(btrim(COALESCE(fmt, ''))); x double precision := acc_tonumber(v); d double precision;
    plain text; digits boolean; datechars boolean; textchars boolean;
BEGIN
    IF v IS NULL THEN RETURN NULL; END IF;
    IF COALESCE(fmt, '') = '' THEN RETURN v; END IF;
    IF named IN ('general number', 'currency', 'fixed', 'standard', 'percent', 'scientific', 'yes/no', 'true/false', 'on/off') THEN
        IF x IS NULL THEN RETURN v; END IF;
        RETURN acc_format(x, fmt);
    END IF;
    IF named IN ('general date', 'long date', 'medium date', 'short date', 'long time', 'medium time', 'short time') THEN
        d := acc_parsedate(v);
        IF d IS NULL THEN RETURN v; END IF;
        RETURN acc_format_dates(d, fmt);
    END IF;
    plain := lower(regexp_replace(regexp_replace(fmt, '"[^"]*"', '', 'g'), '\\.', '', 'g'));
    digits := plain ~ '[0#]'; datechars := plain ~ '[dmyhnswqc]'; textchars := plain ~ '[@&<>!]';
    IF digits THEN
        IF x IS NULL THEN RETURN v; END IF;
        RETURN acc_format_number(fmt, x);
    END IF;
    IF datechars THEN
        d := acc_parsedate(v);
        IF d IS NULL THEN RETURN v; END IF;
        RETURN acc_format_date(fmt, d);
    END IF;
    RETURN acc_format_text(fmt, v);
END $$;

CREATE OR REPLACE FUNCTION acc_format_dates(d double precision, fmt text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE named text := lower(btrim(fmt));
BEGIN
    IF named = 'general date' THEN
        IF d = trunc(d) THEN RETURN acc_format_date('ddddd', d); END IF;
        IF trunc(d) = 0 THEN RETURN acc_format_date('tt', d); END IF;
        RETURN acc_format_date('ddddd tt', d);
    END IF;
    RETURN acc_format_date(CASE named WHEN 'long date' THEN 'dddddd' WHEN 'medium date' THEN 'dd-mmm-yy' WHEN 'short date' THEN 'ddddd'
        WHEN 'long time' THEN 'ttttt' WHEN 'medium time' THEN 'hh:nn AMPM' ELSE 'hh:nn' END, d);
END $$;

CREATE OR REPLACE FUNCTION acc_format(x double precision, fmt text DEFAULT NULL, first double precision DEFAULT 1,
                                      firstweek double precision DEFAULT 1) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE named text := lower(btrim(COALESCE(fmt, ''))); plain text; words text[];
BEGIN
    IF x IS NULL THEN RETURN NULL; END IF;
    IF COALESCE(fmt, '') = '' THEN RETURN acc_cstr(x); END IF;
    IF named = 'general number' THEN RETURN acc_cstr(x); END IF;
    IF named = 'currency' THEN RETURN acc_format_currency(x); END IF;
    IF named = 'fixed' THEN RETURN acc_format_number('0.00', x); END IF;
    IF named = 'standard' THEN RETURN acc_format_number('#,##0.00', x); END IF;
    IF named = 'percent' THEN RETURN acc_format_number('0.00%', x); END IF;
    IF named = 'scientific' THEN RETURN acc_format_number('0.00E+00', x); END IF;
    IF named IN ('yes/no', 'true/false', 'on/off') THEN
        words := string_to_array(btrim(fmt), '/');
        RETURN CASE WHEN x <> 0 THEN words[1] ELSE words[2] END;
    END IF;
    IF named IN ('general date', 'long date', 'medium date', 'short date', 'long time', 'medium time', 'short time') THEN
        RETURN acc_format_dates(x, fmt);
    END IF;
    plain := lower(regexp_replace(regexp_replace(fmt, '"[^"]*"', '', 'g'), '\\.', '', 'g'));
    IF plain ~ '[0#]' OR (plain !~ '[dmyhnswqc]' AND plain !~ '[@&<>!]') THEN RETURN acc_format_number(fmt, x); END IF;
    IF plain ~ '[dmyhnswqc]' THEN RETURN acc_format_date(fmt, x); END IF;
    RETURN acc_format_text(fmt, acc_cstr(x));
END $$;

-- Every table tells the programs on the database when a statement changed it (their datasets then know
-- that what they read may be out of date).
CREATE OR REPLACE FUNCTION acc_notify_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify('tav_changes', TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME);
    RETURN NULL;
END $$;

-- A counter goes on above the largest number a statement stored in it, as the embedded engine's does:
-- rows given their numbers (a restore, an import, a copy) are never numbered again by a later row.
CREATE OR REPLACE FUNCTION acc_counter_follows() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    seq text;
    top bigint;
    last bigint;
    called boolean;
BEGIN
    seq := pg_get_serial_sequence(TG_RELID::regclass::text, TG_ARGV[0]);
    IF seq IS NULL THEN RETURN NULL; END IF;
    EXECUTE format('SELECT MAX(%I) FROM kx_new_rows', TG_ARGV[0]) INTO top;
    IF top IS NULL THEN RETURN NULL; END IF;
    EXECUTE format('SELECT last_value, is_called FROM %s', seq) INTO last, called;
    IF top > last OR (top = last AND NOT called) THEN
        PERFORM setval(seq, top);
    END IF;
    RETURN NULL;
END $$;

-- A table keyed by one whole-number column numbers a row inserted without a key as the embedded
-- engine does: one above the largest key (programs take turns through a lock of the table).
CREATE OR REPLACE FUNCTION acc_next_key() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    next bigint;
BEGIN
    IF to_jsonb(NEW) ->> TG_ARGV[0] IS NULL THEN
        PERFORM pg_advisory_xact_lock(1096041291, TG_RELID::integer);
        EXECUTE format('SELECT COALESCE(MAX(%I), 0) + 1 FROM %s', TG_ARGV[0], TG_RELID::regclass) INTO next;
        NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], next));
    END IF;
    RETURN NEW;
END $$;

-- First and Last: the first and the last value of a group, as read.
CREATE OR REPLACE FUNCTION acc_first_step(state anyelement, value anyelement) RETURNS anyelement LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT state $$;
CREATE OR REPLACE FUNCTION acc_last_step(state anyelement, value anyelement) RETURNS anyelement LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT value $$;
DO $$ BEGIN
    IF to_regprocedure('acc_first(anyelement)') IS NULL THEN
        CREATE AGGREGATE acc_first(anyelement) (SFUNC = acc_first_step, STYPE = anyelement);
    END IF;
    IF to_regprocedure('acc_last(anyelement)') IS NULL THEN
        CREATE AGGREGATE acc_last(anyelement) (SFUNC = acc_last_step, STYPE = anyelement);
    END IF;
END $$;
)SQL";

} // namespace

// Returns the whole script without running it. The caller has to send it over a connection that
// may create functions and the citext extension. The text holds many statements, and the function
// bodies between dollar quotes contain semicolons themselves, so cutting it at each semicolon
// would break them; it has to go as a whole or be split by something that understands dollar
// quoting.
QString PgFunctionLibrary()
{
    // The length is found from the terminating zero, and the bytes are decoded as UTF-8, so this
    // source has to stay in UTF-8 if the script gains characters outside ASCII. The chr(1) marks
    // in the script are SQL calls, not raw control bytes in this text.
    return QString::fromUtf8(Library);
}
