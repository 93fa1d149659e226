// The Access dialect as the system writes it, run on SQLite: Access text in, rows out. Most texts are
// the system's own (with its table and column names); each case runs in a transaction that is rolled
// back, so the cases see the same seeded data.

#include "tests/src/Platform/DataDialect/DialectFixture.h"

#include <vector>

namespace {

// One row of a case table. RunCases sends Sql with its parsed Params to the database, appends the
// answer of Check if there is one, and compares the resulting text with Expected. The cases are
// brace lists filled by position, so the order of the fields is part of the contract: a case with
// parameters but no check must write nullptr in the fourth place, as the :Pattern case does. A new
// field belongs at the end with a default, or the existing rows shift.
struct DialectCase {
    // Printed only when a comparison fails. The expectations sit in one shared loop, so the
    // reported source line is the same for every row and this text is what tells which case
    // failed.
    const char* Name;
    // May hold several statements. Their change counts are added up, as in the two inserts into
    // Notes that give "changed 2". When the last one is a SELECT after an UPDATE, its rows are the
    // result and no count appears.
    const char* Sql;
    // Rows as "a|b; c|d"; "changed N" for a text that returns no rows, followed by " => " and the
    // rows of Check when there is one; "error: " and a part of the message for a refused text.
    const char* Expected;
    // Runs after Sql and before the rollback, so it sees what Sql changed. It takes no parameters,
    // so values have to be written into its text. It passes through the same Run as Sql and may
    // use Access syntax too, such as Format or a table IN another file.
    const char* Check = nullptr;
    // Parameter values "Name=value,Other='text'".
    const char* Params = nullptr;
};

// Turns the short text of a case into the map that Run takes. The type of a value follows from its
// spelling: a leading apostrophe makes a text, otherwise a point makes a double, and the rest
// become whole numbers. So Cost='12.5' binds a text, which lets a case test the conversion to the
// column's type, whereas Cost=12.5 would bind a number and skip it.
QVariantMap ParseParams(const char* text)
{
    QVariantMap params;
    // Cases without parameters leave the pointer null and get an empty map, so RunCases can call
    // this for each case without asking first.
    if (!text)
        return params;
    // The split at commas comes before quotes are looked at, so a quoted value cannot contain a
    // comma: 'a,b' would fall into two pieces. Empty pieces are skipped, and a trailing comma
    // therefore adds no parameter with an empty name.
    for (const QString& part : QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The name is what stands before the first equals sign, without the colon that the SQL
        // text uses. For "1=1" it is "1", which fills the numbered parameter :1.
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
        // Everything after the first equals sign belongs to the value, so a text may itself
        // contain further equals signs.
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        // The quote is tested before the point, so that '12.5' stays a text. Dropping two
        // characters assumes a closing apostrophe, and doubled apostrophes inside are not reduced
        // to one. '*E*' has five characters, and mid(1, 3) leaves *E*.
        if (value.startsWith(QLatin1Char('\'')))
            params.insert(name, value.mid(1, value.size() - 2));
        else if (value.contains(QLatin1Char('.')))
            params.insert(name, value.toDouble());
        else
            params.insert(name, value.toLongLong());
    }
    return params;
}

// Runs the cases in order against one database and turns each outcome, whether rows, a change
// count or a refusal, into one text to compare. The comparisons are EXPECT checks, so a failing
// case is reported and the ones after it still run.
void RunCases(const std::vector<DialectCase>& cases)
{
    // Built once per call, so the cases of one TEST share it and another TEST gets its own. Within
    // a table of cases only the rollback keeps them apart.
    DialectDatabase db;
    for (const DialectCase& c : cases) {
        // SQLite's transactions cover table and index definitions as well as rows. The Definitions
        // cases rely on that: one leaves the index pk_CropRecs behind when its insert is refused,
        // and the next expects to count no index on CropRecs.
        db.Exec(QStringLiteral("BEGIN"));
        // Declared outside the try block so that a normal answer and a refusal reach the same
        // comparison below.
        QString got;
        // A refusal is an expected result for some cases, so an exception must not end the loop.
        // One that is not derived from std::exception would leave the function before the
        // rollback.
        try {
            got = db.Run(QString::fromUtf8(c.Sql), ParseParams(c.Params));
            // Reached only if Sql did not throw. If Check throws instead, the handler replaces the
            // whole text, and the answer of Sql is no longer shown.
            if (c.Check)
                got += QStringLiteral(" => ") + db.Run(QString::fromUtf8(c.Check));
        } catch (const std::exception& e) {
            // The prefix is the one that Expected uses for refusals. When a case expected rows,
            // the text simply fails the equality test, and the report shows the engine's message
            // in place of the rows.
            got = QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
        // Stands after the handler so that it also follows a refused statement. SQLite does not
        // nest BEGIN, so a transaction left open here would make the next case fail at its start.
        db.Exec(QStringLiteral("ROLLBACK"));
        const QString expected = QString::fromUtf8(c.Expected);
        // Refusals are matched by a part of the message, since the full one may quote the value or
        // name a column. mid(7) cuts off the seven characters of "error: ", and the rest may stand
        // anywhere in the answer. Requiring the prefix in the answer as well keeps a row that
        // merely contains the same words from passing. Other results must match exactly, including
        // blanks and the order of the rows.
        if (expected.startsWith(QLatin1String("error: ")))
            EXPECT_TRUE(got.startsWith(QLatin1String("error: ")) && got.contains(expected.mid(7)))
                << c.Name << "\n  got: " << got.toStdString();
        else
            EXPECT_EQ(got.toStdString(), expected.toStdString()) << c.Name;
    }
}

} // namespace

// Dates are held as day counts from 30 December 1899, with the time as a fraction, so a date
// literal becomes a plain number. #3/5/2004# gives 38051, which is 5 March; read day first it
// would be 3 May and give 38110. Double-quoted texts need translating because SQLite takes double
// quotes for a name first. The cases with markers inside texts show that literals are recognised
// before semicolons, comments, brackets or parameters are: their checks read back the whole text
// as one value.
TEST(AccessDialect, Literals)
{
    // SQLite's own comparisons yield 1 while Access yields -1, so a comparison selected as a value
    // has to be converted: 12.5 > 10 must show as -1. Comparing a Yes/No column with True cannot
    // be a plain test for -1 either. In the case that stores 1 for paddock 1, that row has to be
    // found beside 2 and 4, which hold -1, and both the = and the <> form must agree on it.
    RunCases({
        {"a date literal is month first",
         "SELECT JobNo FROM IrriRecs WHERE TheDate = #3/5/2013# ORDER BY JobNo", "1; 5"},
        {"a date literal with a blank before its closing sign",
         "SELECT COUNT(*) FROM IrriRecs WHERE TheDate >= #3/20/2013 #", "3"},
        {"a date literal with an hh.nn.ss time",
         "SELECT JobNo FROM IrriRecs WHERE TheDate = #3/20/2013 06.00.00#", "2"},
        {"date literals with times of the 12-hour clock and with colons",
         "SELECT Hour(#3/5/2012 02.05.00 pm#), Minute(#3/5/2012 02.05.00 pm#), Hour(#3/5/2004 13:07:09#), "
         "Second(#3/5/2004 13:07:09#)",
         "14|5|13|9"},
        {"a date literal is the day count of the date",
         "SELECT #3/5/2004#, #1/1/1990#, #2013-03-05#", "38051|32874|41338"},
        {"a date literal in HAVING",
         "SELECT PdkID, Max(TheDate) FROM IrriRecs GROUP BY PdkID HAVING (Max(IrriRecs.TheDate)>#1/1/2014#)",
         "1|41654"},
        {"a double-quoted text is a string, as Quote writes a name holding an apostrophe",
         "SELECT PdkID FROM PaddockList WHERE Farm = \"Hill's Block\" ORDER BY PdkID", "3; 4"},
        {"doubled quotes inside texts of both kinds",
         "SELECT \"say \"\"hi\"\"\", 'it''s'", "say \"hi\"|it's"},
        {"a quote, a semicolon and comment markers in a text literal stay text",
         "INSERT INTO Notes (Txt) VALUES ('a''b; -- c /* d */ \"e\" #1/1/2000# [x] :p')",
         "changed 1 => a'b; -- c /* d */ \"e\" #1/1/2000# [x] :p", "SELECT Txt FROM Notes"},
        {"a statement inside a double-quoted text stays text",
         "INSERT INTO Notes (Txt) VALUES (\"x'); DROP TABLE Notes; --\")",
         "changed 1 => x'); DROP TABLE Notes; --", "SELECT Txt FROM Notes"},
        {"True is stored as -1",
         "UPDATE PaddockList SET IsCurrent = True WHERE PdkID = 3", "changed 1 => 3|-1; 4|-1",
         "SELECT PdkID, IsCurrent FROM PaddockList WHERE PdkID IN (3, 4)"},
        {"False compares with 0", "SELECT PdkID FROM PaddockList WHERE (IsCurrent = False)", "3"},
        {"a Yes/No column holding another non-zero value is True",
         "UPDATE PaddockList SET IsCurrent = 1 WHERE PdkID = 1; SELECT PdkID FROM PaddockList WHERE IsCurrent = True AND "
         "NOT (IsCurrent <> True) ORDER BY PdkID",
         "1; 2; 4"},
        {"bare Boolean predicates",
         "SELECT PdkID FROM PaddockList WHERE IsCurrent AND FarmID = 2 UNION ALL SELECT PdkID FROM PaddockList "
         "WHERE NOT IsCurrent",
         "4; 3"},
        {"a comparison used as a value is -1 or 0",
         "SELECT PdkID, (AArea > 10) AS Big, Not IsCurrent AS Gone FROM PaddockList ORDER BY PdkID",
         "1|-1|0; 2|0|0; 3|-1|-1; 4|0|0"},
        {"a comparison compared with True",
         "SELECT COUNT(*) FROM PaddockList WHERE (AArea > 10) = True", "2"},
    });
}

// The meaning of + depends on its operands. Farm + '-' + Pdk joins, a text column holding 2019
// plus 1 adds to 2020, and 'abc' + 1 is refused rather than counted as zero. Null separates + from
// &: Farm + Null is Null, while & skips the Null and yields Null only if both sides are. Division
// must not follow SQLite's integer rule, by which 1 / 2 would be 0 instead of 0.5. The power binds
// tighter than the minus sign, so -2 ^ 2 is -(2 ^ 2), or -4.
TEST(AccessDialect, Operators)
{
    // In SQLite the collation of a column does not carry over to the result of a function, so
    // Left(Farm, 4) = 'FARM' needs its own comparison without case. Sorting shows the same: in
    // byte order barn would come after South, not first. The pattern of the NOT LIKE case is a
    // parameter, so its wildcards can be interpreted only when the statement runs, not while the
    // text is translated. The Now() - 30 case holds only while row 1 of ls_vetwithhold is later
    // than thirty days before the run and the other rows are not.
    RunCases({
        {"& joins texts and numbers, Null counting as empty",
         "SELECT Farm & \" : \" & Pdk & Null & AArea FROM PaddockList WHERE PdkID = 1", "Farm A : North12.5"},
        {"& of Nulls only is Null", "SELECT Null & Null", "NULL"},
        {"+ of texts joins them, and Null gives Null",
         "SELECT Farm + '-' + Pdk, Farm + Null FROM PaddockList WHERE PdkID = 2", "Farm A-South|NULL"},
        {"+ of numbers adds", "SELECT AArea + 1, PdkID + FarmID FROM PaddockList WHERE PdkID = 2", "9|3"},
        {"+ of a text column holding a number and a number adds",
         "SELECT [Year] + 1 FROM CropStats WHERE AutoRecID = 1", "2020"},
        {"+ binds tighter than &",
         "SELECT IIf(CropStats.HarvType=\"H\",CropVarieties.Variety+' '+CropNames.CropName & ' (Hay)',"
         "CropVarieties.Variety+' '+CropNames.CropName) AS Crop FROM (CropStats INNER JOIN CropNames ON "
         "CropStats.CropId = CropNames.CropID) INNER JOIN CropVarieties ON CropStats.VarietyId = "
         "CropVarieties.VarietyID WHERE CropStats.PdkID = 1 ORDER BY CropStats.[Year]",
         "Mace Wheat; Baudin Barley (Hay); ATR Bonito Canola"},
        {"+ of a text and a number that is not one is refused", "SELECT 'abc' + 1", "error: Type mismatch"},
        {"/ divides as floating point; \\, Mod and ^ are Access's",
         "SELECT PdkID / 2, 7 \\ 2, 7 Mod 3, 2 ^ 3, -2 ^ 2 FROM PaddockList WHERE PdkID = 1", "0.5|3|1|8|-4"},
        {"INT of a date and time compares with a date",
         "SELECT JobNo FROM IrriRecs WHERE INT(TheDate) = #3/20/2013#", "2"},
        {"date arithmetic with Now()",
         "SELECT COUNT(*) FROM ls_vetwithhold WHERE ( ([TheDate]+[Withhold]) > Now() ) OR ( ([TheDate]+[ESI]) > "
         "Now() )",
         "2"},
        {"Now() - 30", "SELECT ID FROM ls_vetwithhold WHERE TheDate > Now() - 30", "1"},
        {"texts of expressions compare without case",
         "SELECT PdkID FROM PaddockList WHERE Left(Farm, 4) = 'FARM' ORDER BY PdkID", "1; 2"},
        {"text columns compare without case", "SELECT PdkID FROM PaddockList WHERE Pdk = 'BARN'", "4"},
        {"IN of an expression compares without case",
         "SELECT PdkID FROM PaddockList WHERE Left(Pdk, 1) IN ('n', 'B') ORDER BY PdkID", "1; 4"},
        {"ORDER BY an expression sorts without case", "SELECT Pdk FROM PaddockList ORDER BY Left(Pdk, 3)",
         "barn; East; North; South"},
        {"LIKE with * and ?",
         "SELECT Pdk FROM PaddockList WHERE Pdk LIKE 'N*' OR Pdk Like \"?arn\" ORDER BY PdkID", "North; barn"},
        {"LIKE with % and _",
         "SELECT Pdk FROM PaddockList WHERE Farm LIKE '%block' AND Pdk LIKE '_ast'", "East"},
        {"LIKE with # and a character list",
         "SELECT Variety FROM CropVarieties WHERE Variety LIKE 'Clone #' OR Variety LIKE '[m-s]*' ORDER BY VarietyID",
         "Mace; Scout; Clone 1"},
        {"NOT LIKE with a parameter as the pattern",
         "SELECT COUNT(*) FROM CropNames WHERE CropName NOT LIKE :Pattern", "2", nullptr, "Pattern='*E*'"},
    });
}

// Several results differ from those of SQLite's nearest function, so replacing one with a built-in
// needs care. Rounding goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Int goes down and
// Fix towards zero, so -2.5 gives -3 and -2. Str keeps a leading blank for the sign, which is why
// the key cases either trim it or use Str on both sides. CDate reads "5/03/2004" day first and
// gives 38051, the same day that the literal #3/5/2004# writes month first.
TEST(AccessDialect, Functions)
{
    // DateDiff counts boundaries crossed, not time elapsed: 23:59 to 00:01 is one hour, and
    // Saturday 2 March to Sunday 10 March 2013 is two weeks because two Sundays are reached.
    // DateAdd stops at the end of a month, and DateSerial(2013, 14, 0) is the day before 1
    // February 2014. Val drops blanks and stops at the first character that does not fit, so " -1
    // 2.5e 1x" is read as -12.5e1, or -125. The four AppRate values have squared deviations adding
    // to 26.75; Var divides by 3 and VarP by 4.
    RunCases({
        {"Val of a text year, Null guarded with IIF",
         "SELECT Min(iif([Year] is Null,0,Val([Year]))), Max(iif([Year] is Null,0,Val([Year]))) FROM fpystats",
         "0|2015"},
        {"CDbl of comments that IsNumeric accepts",
         "UPDATE sa_Jobs SET SalePrice = CDbl(Comment) WHERE (OperationID = 1160) AND (Comment IS NOT NULL) AND "
         "(IsNumeric(Comment))",
         "changed 1 => 1|12.5; 2|NULL; 3|NULL", "SELECT JobNo, SalePrice FROM sa_Jobs WHERE OperationID = 1160 ORDER BY JobNo"},
        {"CINT of a text", "UPDATE sa_Jobs SET AlterType = CINT(Comment) WHERE OperationID = 1154",
         "changed 1 => 3", "SELECT AlterType FROM sa_Jobs WHERE JobNo = 5"},
        {"UCase", "SELECT CropID FROM CropNames WHERE UCase(CropName) = 'WHEAT'", "1"},
        {"DatePart with quoted intervals, grouped and ordered",
         "SELECT DatePart('yyyy', TheDate) AS JobYear,DatePart('m', TheDate) AS MonthNum, Sum(AppRate) AS SumAppRate "
         "FROM IrriRecs  WHERE (PdkID = 1)  GROUP BY DatePart('yyyy', TheDate), DatePart('m', TheDate)  ORDER BY "
         "DatePart('yyyy', TheDate), DatePart('m', TheDate)",
         "2013|3|15; 2013|4|7; 2014|1|3"},
        {"INT(TheDate) and a division of integers",
         "UPDATE sa_StkdPdks SET DateSequence = INT(TheDate) + (Sequence/100000000) ",
         "changed 2 => 1|41338.00000005; 2|41353.00000012", "SELECT AnimalID, DateSequence FROM sa_StkdPdks ORDER BY AnimalID"},
        {"STR and & build keys for NOT IN",
         "DELETE FROM CropStats WHERE (PdkID > 0) AND (PerennialID IS NULL) AND (STR(pdkid) & Year & CropCode NOT IN "
         "(SELECT STR(pdkid) & Year & CropCode FROM CropRecs WHERE (PdkID > 0) and (PABRID = 0)))",
         "changed 2 => 1; 2; 4; 6", "SELECT AutoRecID FROM CropStats ORDER BY AutoRecID"},
        {"TRIM(STR()) + TRIM() joins texts",
         "SELECT YearAlloc.AutoRecID FROM CropStats AS YearAlloc WHERE (TRIM(STR([pdkid])) + TRIM([Year])) = '22020'",
         "4; 5"},
        {"DATEDIFF(\"d\", ..., DATE())",
         "SELECT ID FROM ls_vetwithhold WHERE DATEDIFF(\"d\", TheDate, DATE()) > 20 ORDER BY ID", "2; 3"},
        {"DateDiff by months, years and weeks",
         "SELECT DateDiff(\"m\", #1/31/2013#, #2/1/2013#), DateDiff(\"yyyy\", #12/31/2012#, #1/1/2013#), "
         "DateDiff(\"ww\", #3/2/2013#, #3/10/2013#), DateDiff(\"h\", #3/2/2013 23:59#, #3/3/2013 00:01#)",
         "1|1|2|1"},
        {"DateAdd, DateSerial, Weekday and DatePart of weeks",
         "SELECT DateAdd(\"m\", 1, #1/31/2013#) = #2/28/2013#, DateSerial(2013, 14, 0) = #1/31/2014#, "
         "Weekday(#3/10/2013#), DatePart(\"ww\", #1/6/2013#), DateAdd(\"d\", -1, #3/1/2013#) = #2/28/2013#",
         "-1|-1|1|2|-1"},
        {"Year of a date plus days", "SELECT Year([TheDate]+183) FROM IrriRecs WHERE JobNo IN (3, 4) ORDER BY JobNo",
         "2013; 2014"},
        {"Format with a number picture joined to a text",
         "SELECT Format(disposalcode, \"###000\") + ' - ' + Name AS PrefixName, FateID FROM LS_Fates ORDER BY FateID",
         "005 - Sold|1; 120 - Died|2"},
        {"Format with date pictures",
         "SELECT Format(TheDate,\"yyyymmdd\"), Format([TheDate],\"dd/mm/yyyy\"), Format(TheDate, \"mmmm\"), "
         "Format(TheDate, \"d mmm yy hh:nn\"), Format(TheDate, \"ddd, q, y\") FROM IrriRecs WHERE JobNo = 2",
         "20130320|20/03/2013|March|20 Mar 13 06:00|Wed, 1, 79"},
        {"Format with number pictures and named formats",
         "SELECT FORMAT(3.25 / 2,\"#0.0\"), Format(0.256, \"0.0%\"), Format(1234.5, \"#,##0.00\"), "
         "Format(-2, \"0.0;(0.0)\"), Format(0, \"Yes/No\"), Format(\"abc\", \">\"), Format(Null, \"0\")",
         "1.6|25.6%|1,234.50|(2.0)|No|ABC|NULL"},
        {"Str, String and Space",
         "SELECT Str(5), Str(-2.5), String(3, \"ab\"), String(2, 48), \"[\" & Space(2) & \"]\", "
         "STRING(2 - LEN(TRIM(3)), '0') + Trim(3)",
         " 5|-2.5|aaa|00|[  ]|03"},
        {"FIRST and LAST aggregates",
         "SELECT Name, Max(CA_CODE) AS CACode, First(Herbicides.Group1) AS Group1, LAST(Herbicides.Group1) AS "
         "LastGroup FROM Herbicides GROUP BY Name ORDER BY Name",
         "Glyphosate|N|G1|G2; Paraquat|L|NULL|NULL"},
        {"Mid, InStr, Len, Right and LCase",
         "SELECT Mid(\"Paddock\", 2, 3), InStr(\"Paddock\", \"DD\"), InStr(3, \"abcabc\", \"b\"), Len(Farm), "
         "Right(Farm, 1), LCase(Farm) FROM PaddockList WHERE PdkID = 1",
         "add|3|5|6|A|farm a"},
        {"Round halves to even; Int, Fix, Sgn, Abs, Sqr, CLng, CInt",
         "SELECT Round(2.5), Round(3.5), Round(0.125, 2), Int(-2.5), Fix(-2.5), Sgn(-3), Abs(-4), Sqr(16), "
         "CLng(2.5), CInt(\"7\")",
         "2|4|0.12|-3|-2|-1|4|4|2|7"},
        {"IIF of IsNull, and Nz",
         "SELECT DISTINCT IIF(IsNull(PerennialID), VarietyID, PerennialID) AS ItemID, Nz(PerennialID, -1) FROM "
         "CropStats WHERE PdkID IN (2, 4) ORDER BY 1",
         "7|7; 11|-1; 40|-1"},
        {"CDate of a text in the short date format, CStr, Val, IsDate, IsNumeric",
         "SELECT CDate(\"5/03/2004\"), CStr(1.5), Val(\"  12 3abc\"), Val(\"&H1F\"), IsDate(\"31/12/2013\"), "
         "IsNumeric(\"1e3\"), IsNumeric(\"x1\")",
         "38051|1.5|123|31|-1|-1|0"},
        {"StDev, Var and their population forms",
         "SELECT StDev(AppRate), Var(AppRate), StDevP(AppRate), VarP(AppRate) FROM IrriRecs WHERE PdkID = 1",
         "2.98607881119482|8.91666666666667|2.58602010819715|6.6875"},
        {"more date functions",
         "SELECT DateAdd(\"yyyy\", 1, #2/29/2012#) = #2/28/2013#, DateAdd(\"q\", 1, #1/31/2013#) = #4/30/2013#, "
         "Day(DateAdd(\"h\", 25, #3/5/2013#)) & \":\" & Hour(DateAdd(\"h\", 25, #3/5/2013#)), DatePart(\"q\", #8/1/2013#), "
         "DatePart(\"y\", #2/1/2013#), Weekday(#3/10/2013#, 2), MonthName(2), MonthName(2, True), "
         "TimeSerial(13, 30, 0) = #13:30#, DateValue(#3/5/2013 10:00#) = #3/5/2013#",
         "-1|-1|6:1|3|32|7|February|Feb|-1|-1"},
        {"more text functions",
         "SELECT InStrRev(\"a.b.c\", \".\"), Replace(\"a-b-c\", \"-\", \"+\"), Chr(65) & Asc(\"a\"), Trim(\"  x  \") & \"]\", "
         "LTrim(\"  x\"), RTrim(\"x  \") & \"]\", UCase(Null) IS NULL",
         "4|a+b+c|A97|x]|x|x]|-1"},
        {"more conversions",
         "SELECT CBool(\"yes\"), CBool(0), CCur(1.23456), CSng(0.1) = 0.1, IsDate(\"next week\"), Nz(Null), CLng(\"1e3\"), "
         "Val(\"\")",
         "-1|0|1.2346|0|0||1000|0"},
        {"Val of signed, spaced and exponent texts, and of a text with other letters",
         "SELECT Val(\" -1 2.5e 1x\"), Val(\"1.5D-2\"), Val(\"+.5\"), Val(\"12\u00e9\"), Val(\"1.2.3\"), Val(\"-\"), "
         "Val(\"1e\")",
         "-125|0.015|0.5|12|1.2|0|1"},
        {"CInt out of range", "SELECT CInt(40000)", "error: Overflow"},
        {"Switch", "SELECT Switch(AArea > 10, 'big', True, 'small') FROM PaddockList WHERE PdkID IN (1, 2) ORDER BY PdkID",
         "big; small"},
        {"a function with the wrong number of arguments", "SELECT Left(Farm) FROM PaddockList",
         "error: Left takes 2 argument(s), not 1"},
    });
}

// TOP is more than a LIMIT, because rows that tie with the last one on the whole ORDER BY stay.
// TOP 40 PERCENT of the six CropStats rows is 2.4, rounded up to 3. Ordered by year, the third row
// is one of three from 2020, so two from 2019 and three from 2020 give 5. Adding PdkID to the
// order breaks the tie of the Area case and brings 4 rows down to 3. Without an ORDER BY, with
// DISTINCT, or in a subquery used as a value, the tied rows are not added.
TEST(AccessDialect, Queries)
{
    // DISTINCTROW goes by records, not by values. Paddocks 1, 2 and 4 have crops, so Farm A
    // appears twice, once for each of its paddocks, where DISTINCT would show it once. SQLite
    // rejects an ORDER BY before UNION and an alias used later in the same select list, so both
    // need rewriting: PdkID + 1 AS x, x + 1 AS y, x * y AS z gives 2, 3 and 6. Parameter names
    // ignore case, unlike SQLite's, so :pPdkId and :ppdkid both take the value 1, and the
    // condition finds paddocks 1 and 4.
    RunCases({
        {"TOP n with ORDER BY", "SELECT TOP 2 PdkID FROM PaddockList ORDER BY AArea DESC", "3; 1"},
        {"TOP n PERCENT rounds up", "SELECT TOP 50 PERCENT JobNo FROM CropRecs WHERE JobNo < 4 ORDER BY JobNo", "1; 2"},
        {"TOP n keeps the rows tied with the n-th", "SELECT TOP 1 Farm FROM PaddockList ORDER BY FarmID", "Farm A; Farm A"},
        {"TOP n ties on every ORDER BY term",
         "SELECT COUNT(*) FROM (SELECT TOP 3 AutoRecID FROM CropStats ORDER BY Area DESC) AS T UNION ALL SELECT COUNT(*) "
         "FROM (SELECT TOP 3 AutoRecID FROM CropStats ORDER BY Area DESC, PdkID) AS T2",
         "4; 3"},
        {"TOP n ordered by an alias and by a position",
         "SELECT COUNT(*) FROM (SELECT TOP 1 PdkID, AArea * 0 AS Z FROM PaddockList ORDER BY Z) AS T UNION ALL SELECT "
         "COUNT(*) FROM (SELECT TOP 1 PdkID, AArea * 0 AS Z FROM PaddockList ORDER BY Z, 1) AS T2",
         "4; 1"},
        {"TOP n PERCENT keeps the ties too",
         "SELECT COUNT(*) FROM (SELECT TOP 40 PERCENT PdkID FROM CropStats ORDER BY [Year]) AS T", "5"},
        {"DISTINCT TOP n counts the distinct rows", "SELECT DISTINCT TOP 1 Farm AS F, FarmID FROM PaddockList ORDER BY F",
         "Farm A|1"},
        {"TOP n without ORDER BY takes n rows", "SELECT COUNT(*) FROM (SELECT TOP 2 PdkID FROM CropStats) AS T", "2"},
        {"TOP n in a subquery of an expression takes one of the tied rows",
         "SELECT COUNT(*) FROM PaddockList WHERE AArea > (SELECT TOP 1 Area FROM CropStats WHERE CropStats.PdkID = "
         "PaddockList.PdkID ORDER BY [Year])",
         "1"},
        {"DISTINCTROW over one table keeps the rows", "SELECT DISTINCTROW Farm FROM PaddockList WHERE PdkID < 3",
         "Farm A; Farm A"},
        {"DISTINCTROW over a join gives one row per record of the tables whose fields are selected",
         "SELECT DISTINCTROW PaddockList.Farm FROM PaddockList INNER JOIN CropStats ON PaddockList.PdkID = "
         "CropStats.PdkID ORDER BY PaddockList.Farm",
         "Farm A; Farm A; Hill's Block"},
        {"DISTINCTROW with an unqualified column of a subquery of FROM",
         "SELECT DISTINCTROW Pdk FROM (SELECT PdkID AS ID, Pdk FROM PaddockList) AS P INNER JOIN CropStats ON P.ID = "
         "CropStats.PdkID ORDER BY Pdk",
         "barn; North; South"},
        {"DISTINCTROW with fields of every table keeps the rows",
         "SELECT DISTINCTROW Pdk, CropCode FROM PaddockList INNER JOIN CropStats ON PaddockList.PdkID = CropStats.PdkID "
         "WHERE PaddockList.PdkID = 1",
         "North|A; North|A; North|A"},
        {"SELECT * over a join names the columns that both tables have Table.Column",
         "SELECT * INTO Joined FROM PaddockList AS p INNER JOIN CropStats ON p.PdkID = CropStats.PdkID WHERE AutoRecID = 4",
         "changed 1 => 2|2|South|A", "SELECT [p.PdkID], [CropStats.PdkID], Pdk, CropCode FROM Joined"},
        {"TOP in the parts of a UNION and NOT EXISTS",
         "SELECT TOP 1 ActivityID FROM LS_MobRecs WHERE (ActivityID IS NOT NULL) AND (ClientID = 1) AND (JobNo = 5) "
         "UNION SELECT TOP 1 1176 AS ActivityID FROM LS_Splits WHERE (ClientID = 1) AND (JobNo = 5) "
         "UNION SELECT TOP 1 1153 AS ActivityID FROM LS_Moves WHERE (ClientID = 1) AND (JobNo = 9) AND Not Exists "
         "(SELECT 1 FROM LS_Splits WHERE LS_Splits.ClientID = LS_Moves.ClientID AND LS_Splits.JobNo = LS_Moves.JobNo) "
         "ORDER BY ActivityID",
         "1153; 1201"},
        {"ORDER BY in a part of a UNION and for the whole union",
         "SELECT DISTINCT CropNames.CropName, CropVarieties.Variety,CropVarieties.VarietyID FROM CropNames INNER JOIN "
         "CropVarieties ON CropNames.CropID = CropVarieties.CropID WHERE CropNames.CropID = 1 ORDER BY "
         "CropNames.CropName, CropVarieties.Variety UNION SELECT CropNames.CropName, CropVarieties.Variety,"
         "CropVarieties.VarietyID FROM CropNames INNER JOIN CropVarieties ON CropNames.CropID = CropVarieties.CropID "
         "WHERE (CropNames.Viticulture <> 0) ORDER BY CropNames.CropName, CropVarieties.Variety",
         "Shiraz|Clone 1|30; Wheat|Mace|10; Wheat|Scout|11"},
        {"aliases used again later in the same select list",
         "SELECT PdkID + 1 AS x, x + 1 AS y, x * y AS z FROM PaddockList WHERE PdkID = 1", "2|3|6"},
        {"a numbered parameter",
         "SELECT CropName, Sum(Area) AS TotalArea FROM PdkYearCrops_Budget WHERE (BudgetID=:1) GROUP BY CropName "
         "ORDER BY CropName",
         "Barley|4; Wheat|15", nullptr, "1=1"},
        {"a named parameter used twice in different letter case",
         "SELECT COUNT(*) FROM CropStats WHERE (PdkID = :pPdkId) OR (PdkID = :ppdkid + 3)", "4", nullptr, "pPdkId=1"},
        {"a subquery in FROM", "SELECT x.Farm, x.N FROM (SELECT Farm, Count(*) AS N FROM PaddockList GROUP BY Farm) AS x "
                                "ORDER BY x.Farm",
         "Farm A|2; Hill's Block|2"},
        {"a join that starts with a UNION subquery, all in parentheses",
         "SELECT J.PdkID, Max(J.Area) AS MaxArea, PaddockList.Pdk FROM ((SELECT PdkID, Area FROM CropStats UNION SELECT "
         "PdkID, AArea FROM PaddockList) AS J INNER JOIN PaddockList ON J.PdkID = PaddockList.PdkID) GROUP BY J.PdkID, "
         "PaddockList.Pdk ORDER BY J.PdkID",
         "1|12.5|North; 2|8|South; 3|20|East; 4|5|barn"},
        {"a parenthesised UNION as a subquery of FROM",
         "SELECT COUNT(*) FROM ((SELECT PdkID FROM CropStats) UNION (SELECT PdkID FROM PaddockList)) AS U", "4"},
        {"a LEFT JOIN", "SELECT PaddockList.PdkID FROM PaddockList LEFT JOIN CropStats ON PaddockList.PdkID = "
                        "CropStats.PdkID WHERE CropStats.PdkID IS NULL",
         "3"},
        {"DISTINCT over joined texts ordered without case",
         "SELECT DISTINCT Farm & \" : \" & Pdk AS Item,PdkID FROM PaddockList ORDER BY Farm & \" : \" & Pdk",
         "Farm A : North|1; Farm A : South|2; Hill's Block : barn|4; Hill's Block : East|3"},
        {"DISTINCT(column)", "SELECT DISTINCT(Farm), FarmID FROM PaddockList ORDER BY FarmID",
         "Farm A|1; Hill's Block|2"},
        {"a correlated subquery as a value",
         "SELECT PdkID, (SELECT COUNT(*) FROM CropStats WHERE CropStats.PdkID = PaddockList.PdkID) AS Crops FROM "
         "PaddockList ORDER BY PdkID",
         "1|3; 2|2; 3|0; 4|1"},
        {"aliases without AS and a bang qualifier",
         "SELECT p!Pdk [Paddock], Sum(AArea) Total FROM PaddockList p WHERE p.PdkID = 2 GROUP BY p!Pdk", "South|8"},
        {"CASE of the server editions' texts",
         "SELECT SA_TraitList.PdkID, CASE WHEN LT.PdkID IS NULL THEN 0 ELSE 1 END, CASE LT.CropCode WHEN 'A' THEN 'a' "
         "ELSE 'other' END FROM PaddockList AS SA_TraitList LEFT JOIN (SELECT PdkID, CropCode FROM CropStats WHERE "
         "(AutoRecID = 4)) AS LT ON LT.PdkID = SA_TraitList.PdkID ORDER BY SA_TraitList.PdkID",
         "1|0|other; 2|1|a; 3|0|other; 4|0|other"},
        {"a reserved word as a bare column name",
         "SELECT Item AS [Group], Unit FROM BudgetedMonthlyConsumablesSpreadSheet ORDER BY Group DESC, Unit",
         "Urea|kg; Roundup|L; Roundup|L"},
    });
}

// An update over a join computes its new values from the rows as they were before any is written.
// With Cost 10 and Quantity 40 the swap must end as 40 and 10; if the second assignment saw the
// first one's result, both would be 40. The count is of joined rows, so that case reports 2
// although two tables change. Under a LEFT JOIN the unmatched animals are updated too, which gives
// 4 with -99 in the rows that found no partner.
TEST(AccessDialect, Writes)
{
    // A text written to a typed column is converted to the column's type, whether it comes from a
    // literal, a parameter, another column or a SELECT. Whole-number columns round halves to even:
    // '7.5' becomes 8, but a Comment of 12.5 becomes 12 in AlterType while SalePrice keeps 12.5.
    // Dates become day counts, so '2013-03-20 06:00' is stored as 41353.25. What cannot be
    // converted is refused with the name of the column, and a text column keeps '2012-06-01'
    // unchanged, which typeof confirms. Statements may follow one another without a semicolon, and
    // their counts are added.
    RunCases({
        {"UPDATE over a join",
         "UPDATE LS_Attributes INNER JOIN LS_StkdPdks ON (LS_Attributes.PdkID = LS_StkdPdks.PdkID) AND "
         "(LS_Attributes.MobID = LS_StkdPdks.MobID) AND (LS_Attributes.JobNo = LS_StkdPdks.JobNo) SET "
         "LS_Attributes.X = [ls_stkdpdks].[X], LS_Attributes.Y = [ls_stkdpdks].[Y]",
         "changed 2 => 1|1.5|2.5; 2|0|0; 3|3|4", "SELECT ID, X, Y FROM LS_Attributes ORDER BY ID"},
        {"UPDATE over a join of the right-hand table",
         "UPDATE ChemRecs INNER JOIN ChemRecsBatch ON ChemRecs.BatchID = ChemRecsBatch.BatchID SET "
         "ChemRecsBatch.Quantity = (ChemRecsBatch.Quantity * 0.5) WHERE (ChemRecs.JobNo = 7)",
         "changed 1 => 70|20; 80|60", "SELECT BatchID, Quantity FROM ChemRecsBatch ORDER BY BatchID"},
        {"UPDATE over a LEFT JOIN with an aliased table",
         "UPDATE sa_AllAnimals LEFT JOIN sa_StkdPdks AS A ON sa_AllAnimals.AnimalID = A.AnimalID SET "
         "sa_AllAnimals.MobID = IIF(sa_AllAnimals.Status IN (3,4,5),-9, IIF(a.ToMobID IS NULL, -99, a.ToMobID)), "
         "sa_AllAnimals.PdkID = IIF(sa_AllAnimals.Status IN (3,4,5),-9, IIF(a.ToPdkID IS NULL, -99, a.ToPdkID))",
         "changed 4 => 1|7|2; 2|-99|-99; 3|-9|-9; 4|-99|-99", "SELECT AnimalID, MobID, PdkID FROM sa_AllAnimals ORDER BY AnimalID"},
        {"UPDATE over a join writing both tables from the rows as they were",
         "UPDATE ChemRecs INNER JOIN ChemRecsBatch ON ChemRecs.BatchID = ChemRecsBatch.BatchID SET ChemRecs.Cost = "
         "ChemRecsBatch.Quantity, ChemRecsBatch.Quantity = ChemRecs.Cost",
         "changed 2 => 7|40|10; 8|60|20",
         "SELECT ChemRecs.JobNo, Cost, Quantity FROM ChemRecs INNER JOIN ChemRecsBatch ON ChemRecs.BatchID = "
         "ChemRecsBatch.BatchID ORDER BY ChemRecs.JobNo"},
        {"a qualified SET column", "UPDATE ChemRecs SET ChemRecs.Cost = ChemRecs.Cost + 1 WHERE ChemRecs.JobNo = 8",
         "changed 1 => 21", "SELECT Cost FROM ChemRecs WHERE JobNo = 8"},
        {"DELETE t.* FROM a join",
         "DELETE DISTINCTROW CropStats.* FROM CropStats INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID "
         "WHERE PaddockList.Pdk = \"SOUTH\"",
         "changed 2 => 4", "SELECT COUNT(*) FROM CropStats"},
        {"DELETE * FROM", "Delete * from CropRecs Where JobNo = 4", "changed 1 => 3", "SELECT COUNT(*) FROM CropRecs"},
        {"DELETE without FROM", "DELETE CropRecs WHERE PABRID = 5", "changed 1 => 3", "SELECT COUNT(*) FROM CropRecs"},
        {"SELECT INTO from another file keeps the order and the text comparison without case",
         "SELECT BreedID, Percentage, BreedName INTO SA_BreedInfo FROM SA_BreedInfo IN \"%OTHER%\" WHERE (AnimalID = 5) "
         "ORDER BY Percentage DESC",
         "changed 2 => 2|75; 1|25", "SELECT BreedID, Percentage FROM SA_BreedInfo WHERE BreedName IN ('DORPER', 'merino')"},
        {"SELECT TOP 1 * INTO a work table, then emptied, in one text",
         "SELECT TOP 1 * INTO LeafTestWork FROM LeafTest IN \"%OTHER%\"; DELETE FROM LeafTestWork", "changed 2 => 0",
         "SELECT COUNT(*) FROM LeafTestWork"},
        {"INSERT from another file with NOT IN over the local table",
         "INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) SELECT 0, [Id], LongName, ShortName FROM LeafTest "
         "IN \"%OTHER%\" WHERE ([Id] NOT IN (SELECT [Id] FROM LeafTest)) AND (LongName NOT IN (SELECT LongName FROM "
         "LeafTest)) ",
         "changed 2 => 1|0|Nitrogen; 2|0|Phosphorus; 3|0|Potassium", "SELECT [Id], ClientID, LongName FROM LeafTest ORDER BY [Id]"},
        {"INSERT INTO a table of another file",
         "INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, uri) IN \"%OTHER%\" VALUES (1, 5, 50, 'u1')",
         "changed 1 => 5|u1", "SELECT SprayID, uri FROM ChemRecsSpray IN \"%OTHER%\""},
        {"UPDATE and DELETE of a table of another file",
         "UPDATE LeafTest IN \"%OTHER%\" SET ClientID = 1 WHERE ShortName <> 'n'; DELETE FROM LeafTest IN \"%OTHER%\" "
         "WHERE LeafTest.ClientID = 9",
         "changed 3 => 2|1; 3|1", "SELECT [Id], ClientID FROM LeafTest IN \"%OTHER%\" ORDER BY [Id]"},
        {"two statements run at once, the second after the first's closing parenthesis",
         "INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, uri) VALUES (1,9,50,'{u}')UPDATE ChemRecs SET "
         "SprayID = 9 WHERE JobNo = 7",
         "changed 2 => 7|9; 8|NULL", "SELECT JobNo, SprayID FROM ChemRecs ORDER BY JobNo"},
        {"two statements separated by a semicolon outside literals",
         "INSERT INTO Notes (Txt) VALUES ('one;two'); INSERT INTO Notes (Txt) VALUES (\"three\");",
         "changed 2 => one;two; three", "SELECT Txt FROM Notes ORDER BY ID"},
        {"INSERT with a date and time literal",
         "INSERT INTO ChemRecs (JobNo, PdkID, TheDate, Cost) VALUES (9, 1, #3/5/2004 13.07.09#, -1.5)",
         "changed 1 => 2004-03-05 13:07:09|-1.5", "SELECT Format(TheDate, \"yyyy-mm-dd hh:nn:ss\"), Cost FROM ChemRecs WHERE JobNo = 9"},
        {"a text put into a date column is a date",
         "INSERT INTO ChemRecs (JobNo, PdkID, TheDate) VALUES (9, 1, '2012-06-01')", "changed 1 => 41061|-1",
         "SELECT TheDate, TheDate = #6/1/2012# FROM ChemRecs WHERE JobNo = 9"},
        {"texts of parameters into date, number and whole-number columns",
         "INSERT INTO ChemRecs (JobNo, TheDate, Cost, SprayID) VALUES (:Job, :Day, :Cost, :Spray)",
         "changed 1 => 10|38051|12.5|8", "SELECT JobNo, TheDate, Cost, SprayID FROM ChemRecs WHERE JobNo = 10",
         "Job='10',Day='5/03/2004',Cost='12.5',Spray='7.5'"},
        {"texts of a column into number columns, whole numbers rounded to even",
         "UPDATE sa_Jobs SET AlterType = Comment, SalePrice = Comment WHERE JobNo IN (1, 4)",
         "changed 2 => 1|12|12.5; 4|7|7", "SELECT JobNo, AlterType, SalePrice FROM sa_Jobs WHERE JobNo IN (1, 4) ORDER BY JobNo"},
        {"yes/no texts, and blank texts as Null (No for a yes/no)",
         "UPDATE PaddockList SET IsCurrent = 'No', AArea = '' WHERE PdkID = 1; UPDATE PaddockList SET IsCurrent = 'yes', "
         "AArea = ' 3.5 ' WHERE PdkID = 3; UPDATE PaddockList SET IsCurrent = '' WHERE PdkID = 4",
         "changed 3 => 1|0|NULL; 3|-1|3.5; 4|0|5",
         "SELECT PdkID, IsCurrent, AArea FROM PaddockList WHERE PdkID IN (1, 3, 4) ORDER BY PdkID"},
        {"a text into a date column through UPDATE over a join",
         "UPDATE ChemRecs INNER JOIN ChemRecsBatch ON ChemRecs.BatchID = ChemRecsBatch.BatchID SET ChemRecs.TheDate = "
         "'2013-03-20 06:00' WHERE ChemRecsBatch.Quantity > 50",
         "changed 1 => 7|41338; 8|41353.25", "SELECT JobNo, TheDate FROM ChemRecs ORDER BY JobNo"},
        {"INSERT ... SELECT of texts into a date column, and VALUES without a column list",
         "INSERT INTO ChemRecs (JobNo, TheDate) SELECT 20 + ShearingID, ShearYear & '-01-01' FROM LS_Shearings; INSERT "
         "INTO CropNames VALUES (5, 'Oats', 'Yes')",
         "changed 3 => 41275; 41275; -1",
         "SELECT TheDate FROM ChemRecs WHERE JobNo > 20 UNION ALL SELECT Viticulture FROM CropNames WHERE CropID = 5"},
        {"a text stays a text in a text column", "INSERT INTO Notes (Txt) VALUES ('2012-06-01')",
         "changed 1 => 2012-06-01|text", "SELECT Txt, typeof(Txt) FROM Notes"},
        {"a text that is not a date is refused", "UPDATE IrriRecs SET TheDate = 'next week' WHERE JobNo = 1",
         "error: Data type mismatch"},
        {"a text that is not a number is refused, naming the column", "INSERT INTO ChemRecs (JobNo, Cost) VALUES (11, 'n/a')",
         "error: is not a number for the column Cost"},
        {"another column of the same declared type is named in its own refusal", "UPDATE sa_Jobs SET SalePrice = 'n/a' WHERE JobNo = 1",
         "error: is not a number for the column SalePrice"},
        {"UPDATE with Format of a date joined to a text",
         "UPDATE LS_Shearings SET [Name] = Format(StartDate,\"mmmm\") + \" \" + ShearYear WHERE [Name] IS NULL ",
         "changed 1 => March 2013; Autumn", "SELECT Name FROM LS_Shearings ORDER BY ShearingID"},
    });
}

// The columns of a crosstab depend on the data, so the expected text begins with the headings in
// square brackets and then lists the rows. Headings come out sorted, which is why the system pads
// its months: for month 3, STRING(2 - 1, '0') adds one zero and gives 2013_03, while month 11 gets
// none, and November sorts after March. Grouping columns that are not selected still separate
// rows, so Roundup stands twice, once for each month, with totals of 10 and 5.
TEST(AccessDialect, Crosstabs)
{
    // A cell without rows is still run through the cell expression. COUNT([Area]) > 0 does not
    // hold there, so IIF gives No Crop, whereas Max of nothing joined with + stays Null. A bare
    // Count(*) is Null in such a cell, not 0. PIVOT ... IN fixes the headings and their order:
    // 2030 appears without data, 2020 is left out, and crop code B, found only in 2020, keeps a
    // row of Nulls. For A, 2019 adds 12.5 and 5 to 17.5.
    RunCases({
        {"cells that mix aggregates with IIF, FORMAT and LEFT, and No Crop in an empty cell",
         "TRANSFORM IIF(COUNT([Area]) > 0, MAX(LEFT([CropName],3) + \"/\" + LEFT([Variety],15) + "
         "IIF(([CropStats].[TotYield] = 0),\" [0.0]\",\" [\" + FORMAT([CropStats].[TotYield] / [CropStats].[Area], "
         "\"#0.0\") + \"]\")) + IIF(COUNT([Area]) > 1,\"*\",\"\"),\"No Crop\")  SELECT PaddockList.Farm, "
         "PaddockList.Pdk AS Paddock FROM ((CropStats INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID) "
         "INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID) INNER JOIN CropVarieties ON (CropNames.CropID = "
         "CropVarieties.CropID) AND (CropStats.VarietyId = CropVarieties.VarietyID) WHERE ((CropStats.[Year] >= '2019') "
         "AND (CropStats.[Year] <= '2021'))  GROUP BY PaddockList.Farm, PaddockList.Pdk  ORDER BY PaddockList.Farm, "
         "PaddockList.Pdk PIVOT CropStats.Year",
         "[Farm|Paddock|2019|2020|2021] Farm A|North|Whe/Mace [3.2]|Bar/Baudin [0.0]|Can/ATR Bonito [1.5]; "
         "Farm A|South|No Crop|Whe/Scout [1.6]*|No Crop; Hill's Block|barn|Bar/Baudin [2.0]|No Crop|No Crop"},
        {"a cell that is Null where its group has no rows",
         "TRANSFORM Max(Left([CropName],3))+IIf(Count([Area])>1,\" *\",\"\") AS CAY SELECT  PaddockList.Farm, "
         "PaddockList.Pdk AS Paddock, PaddockList.AArea AS Area FROM ((CropStats INNER JOIN PaddockList ON "
         "CropStats.PdkID = PaddockList.PdkID) INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID) INNER JOIN "
         "CropVarieties ON CropStats.VarietyId = CropVarieties.VarietyID GROUP BY  PaddockList.Farm, PaddockList.Pdk, "
         "PaddockList.AArea ORDER BY PaddockList.Farm, PaddockList.Pdk PIVOT CropStats.Year ",
         "[Farm|Paddock|Area|2019|2020|2021] Farm A|North|12.5|Whe|Bar|Can; Farm A|South|8|NULL|Whe *|NULL; "
         "Hill's Block|barn|5|Bar|NULL|NULL"},
        {"a PIVOT on an expression, with grouping columns that are not shown",
         "TRANSFORM Max(Quantity) AS Qty SELECT Type, Item, Unit, SUM(Quantity) AS Total FROM "
         "BudgetedMonthlyConsumablesSpreadSheet GROUP BY [Type], Item, Unit, [Year], [MonthNumber] ORDER BY [Type], "
         "[Year],[MonthNumber] PIVOT [Year] + '_'+ STRING(2 - LEN(TRIM([MonthNumber])), '0') + Trim([MonthNumber])",
         "[Type|Item|Unit|Total|2013_03|2013_11] Chem|Roundup|L|10|10|NULL; Chem|Roundup|L|5|NULL|5; "
         "Fert|Urea|kg|100|100|NULL"},
        {"a row total beside the pivoted cells",
         "TRANSFORM Sum(BudgetedMonthlyIESpreadSheet.TotCst) AS SumOfTotCst SELECT BudgetedMonthlyIESpreadSheet.ReportOrder, "
         "BudgetedMonthlyIESpreadSheet.RecsID, BudgetedMonthlyIESpreadSheet.Item, Sum(BudgetedMonthlyIESpreadSheet.TotCst) "
         "AS Total FROM BudgetedMonthlyIESpreadSheet GROUP BY BudgetedMonthlyIESpreadSheet.ReportOrder, "
         "BudgetedMonthlyIESpreadSheet.RecsID, BudgetedMonthlyIESpreadSheet.Item ORDER BY "
         "BudgetedMonthlyIESpreadSheet.ReportOrder, [Year]+'_'+ STRING(2 - len(Trim([MonthNumber])), '0') + "
         "Trim([MonthNumber]) PIVOT [Year]+'_'+STRING(2 - len(Trim([MonthNumber])), '0') + Trim([MonthNumber])",
         "[ReportOrder|RecsID|Item|Total|2013_03|2013_11|2014_01] 1|3|Chemicals|80|55|25|NULL; "
         "2|5|Fertiliser|80|NULL|NULL|80"},
        {"headings built of texts, numbers and dates, First of each cell",
         "TRANSFORM First(TraitValue) SELECT VisualID FROM SA_BrowseUnion GROUP BY VisualID PIVOT "
         "Type+Trim(Str([TraitID]))+IIf(IsNull(TheDate),\"\",\"~\"+Format([TheDate],\"yyyymmdd\"))",
         "[VisualID|T12|W0~20130305|W0~20130320] A1|Polled|350|362; B2|NULL|340|NULL"},
        {"PIVOT ... IN gives fixed headings",
         "TRANSFORM Sum(Area) SELECT CropCode FROM CropStats GROUP BY CropCode PIVOT [Year] IN ('2021', '2019', '2030')",
         "[CropCode|2021|2019|2030] A|6|17.5|NULL; B|NULL|NULL|NULL"},
        {"a Null pivot value heads the column <>, and an empty cell of Count is Null",
         "TRANSFORM Count(*) SELECT Farm FROM PaddockList LEFT JOIN CropStats ON PaddockList.PdkID = CropStats.PdkID "
         "GROUP BY Farm PIVOT CropStats.CropCode",
         "[Farm|<>|A|B] Farm A|NULL|4|1; Hill's Block|1|1|NULL"},
        {"an empty cell gives the cell expression over Null aggregates",
         "TRANSFORM Nz(Count(CropCode), 0) & '/' & Sum(Area) SELECT Farm FROM PaddockList LEFT JOIN CropStats ON "
         "PaddockList.PdkID = CropStats.PdkID GROUP BY Farm PIVOT CropStats.CropCode",
         "[Farm|<>|A|B] Farm A|0/|4/33|1/6; Hill's Block|0/|1/5|0/"},
        {"a crosstab with a parameter", "TRANSFORM Sum(Area) AS A SELECT PdkID FROM CropStats WHERE CropCode = :Code "
                                        "GROUP BY PdkID PIVOT [Year]",
         "[PdkID|2019|2020|2021] 1|12.5|12.5|6; 2|NULL|2|NULL; 4|5|NULL|NULL", nullptr, "Code='a'"},
        {"a crosstab without GROUP BY", "TRANSFORM Sum(Area) SELECT PdkID FROM CropStats PIVOT [Year]",
         "error: a crosstab needs a GROUP BY clause"},
    });
}

// Access keeps index names per table, SQLite per database. An index is therefore stored with its
// table's name in front, as the check shows with Notes.ix, and two tables can both have an ix.
// DROP INDEX must also find an index stored under its bare name, as Plain is. The primary key
// belongs to the table itself: dropping PrimaryKey or making it again on the same columns is
// accepted and changes nothing, and a count of 0 shows that no second index appeared.
TEST(AccessDialect, Definitions)
{
    // Definitions report "changed 0", so the result lies in the checks, and those on sqlite_master
    // read SQLite's own catalogue. A created YesNo column must start as 0, since a Null would not
    // be found by Done = False. Text columns compare without case, which makes 'a' collide with
    // the existing 'A' in the unique index and lets 'TAG' find 'Tag'. After the ALTER TABLE case,
    // SELECT * shows the new column last with 5, and the 12.5 of AArea is gone.
    RunCases({
        {"CREATE TABLE with the file engine's types",
         "Create Table [SA_DLWG] ([AnimalID] Int, [VisualID] VarChar(30), [StartWeight] Float, [StartDate] DateTime, "
         "[Done] YesNo, [ID] Counter); INSERT INTO SA_DLWG (AnimalID, VisualID, StartDate, Done) VALUES (1, 'Tag', "
         "#3/5/2013#, True)",
         "changed 1 => 1|1|41338|-1", "SELECT ID, AnimalID, StartDate, Done FROM SA_DLWG WHERE VisualID = 'TAG'"},
        {"a yes/no column of a created table holds No when a row leaves it out",
         "CREATE TABLE Flags (ID Counter, Name Text(10), Done YesNo); INSERT INTO Flags (Name) VALUES ('a')",
         "changed 1 => a|0", "SELECT Name, Done FROM Flags WHERE Done = False"},
        {"ALTER TABLE ADD and DROP COLUMN",
         "ALTER TABLE PaddockList ADD PerennialID INT; UPDATE PaddockList SET PerennialID = 5 WHERE PdkID = 1; ALTER "
         "TABLE PaddockList DROP COLUMN AArea",
         "changed 1 => 1|1|Farm A|North|-1|5", "SELECT * FROM PaddockList WHERE PdkID = 1"},
        {"a unique index WITH PRIMARY refuses a key that differs in case only",
         "CREATE UNIQUE INDEX pk_CropRecs ON CropRecs (PdkID, [Year], CropCode) WITH PRIMARY; INSERT INTO CropRecs "
         "(JobNo, PdkID, [Year], CropCode) VALUES (10, 1, '2019', 'a')",
         "error: UNIQUE constraint failed"},
        {"indexes and constraints dropped by name",
         "CREATE INDEX ix ON CropRecs (PdkID DESC); DROP INDEX ix ON CropRecs; ALTER TABLE CropRecs ADD CONSTRAINT pkc "
         "UNIQUE (JobNo); ALTER TABLE CropRecs DROP CONSTRAINT pkc",
         "changed 0 => 0", "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'CropRecs'"},
        {"index names belong to their table: two tables keep an index of one name, DROP INDEX ON drops its "
         "table's",
         "CREATE INDEX ix ON CropRecs (PdkID); CREATE UNIQUE INDEX ix ON Notes (Txt); DROP INDEX ix ON CropRecs",
         "changed 0 => Notes.ix", "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%ix'"},
        {"an index made under its bare name is dropped by it",
         "DROP INDEX Plain ON IrriRecs", "changed 0 => 0",
         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'IrriRecs'"},
        {"the primary key stays: dropping it does nothing, making it again on its columns does nothing",
         "DROP INDEX PrimaryKey ON CropRecs; CREATE UNIQUE INDEX PrimaryKey ON CropRecs (JobNo) WITH PRIMARY",
         "changed 0 => 0", "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'CropRecs'"},
        {"an index that is not there", "DROP INDEX Nowhere ON CropRecs", "error: no such index: Nowhere"},
        {"DROP TABLE", "DROP TABLE Notes", "changed 0 => 0", "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Notes'"},
    });
}

// Covers the edges of the translation: a text it must pass through, texts it refuses with a
// message of its own, and one whose fault only SQLite notices. A column name is not checked during
// translation, so NoSuchColumn comes back with the engine's "no such column". Changing the wording
// of a refusal breaks these cases, as they look for parts of the messages.
TEST(AccessDialect, ServerTextsAndRefusals)
{
    // In "PaddockList xyz abc" the first extra word can be an alias, since aliases are accepted
    // without AS, so it is abc that has no place in the statement. #13/45/2013# is refused when
    // read, because no month or day order makes 45 a day; it does not become a Null or a number
    // that would match no rows. A WHERE with nothing behind it is likewise an error, not a query
    // without a condition.
    RunCases({
        {"a text marked /*KX*/ runs as it stands", "SELECT CASE WHEN 1 = 1 THEN 'server' END /*KX*/", "server"},
        {"an unterminated text literal", "SELECT 'open FROM PaddockList", "error: text literal without its closing quote"},
        {"a date literal that is not a date", "SELECT * FROM IrriRecs WHERE TheDate = #13/45/2013#",
         "error: date literal that is not a date"},
        {"tables of two other files in one FROM",
         "SELECT PaddockList.Farm FROM PaddockList IN 'a.mdb' INNER JOIN CropStats IN 'b.mdb' ON PaddockList.PdkID = "
         "CropStats.PdkID",
         "error: two other database files"},
        {"a condition that ends too soon", "SELECT Farm FROM PaddockList WHERE",
         "error: the text ends where an expression was expected"},
        {"words after the end of a statement", "SELECT Farm FROM PaddockList xyz abc",
         "error: unexpected text after the end of the statement"},
        {"an unknown column reaches the engine's own message", "SELECT NoSuchColumn FROM PaddockList",
         "error: no such column"},
    });
}
