// The Access dialect as the system writes it, answered the same by the embedded engine and by the
// database server: one table of cases, each run on both, each in a transaction that is rolled back.

#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The tables the cases read, created through each engine from the dialect's own definitions.
const char* const Tables[] = {
    "CREATE TABLE PaddockList (PdkID INTEGER PRIMARY KEY, FarmID INTEGER, Farm TEXT(50), Pdk TEXT(50), AArea DOUBLE, IsCurrent BIT)",
    "CREATE TABLE CropNames (CropID INTEGER PRIMARY KEY, CropName TEXT(50), Viticulture BIT)",
    "CREATE TABLE CropVarieties (VarietyID INTEGER PRIMARY KEY, CropID INTEGER, Variety TEXT(50))",
    "CREATE TABLE CropStats (AutoRecID COUNTER, PdkID INTEGER, [Year] TEXT(4), CropCode TEXT(2), CropId INTEGER, "
    "VarietyId INTEGER, Area DOUBLE, TotYield DOUBLE, HarvType TEXT(1), PerennialID INTEGER)",
    "CREATE TABLE CropRecs (JobNo INTEGER PRIMARY KEY, PdkID INTEGER, [Year] TEXT(4), CropCode TEXT(2), PABRID INTEGER)",
    "CREATE TABLE fpystats ([Year] TEXT(4))",
    "CREATE TABLE sa_Jobs (JobNo INTEGER PRIMARY KEY, OperationID INTEGER, Comment TEXT(50), SalePrice DOUBLE, AlterType INTEGER)",
    "CREATE TABLE IrriRecs (JobNo INTEGER, PdkID INTEGER, TheDate DATETIME, AppRate DOUBLE)",
    "CREATE TABLE ls_vetwithhold (ID INTEGER PRIMARY KEY, TheDate DATETIME, Withhold INTEGER, ESI INTEGER)",
    "CREATE TABLE sa_StkdPdks (AnimalID INTEGER, JobNo INTEGER, TheDate DATETIME, [Sequence] INTEGER, DateSequence DOUBLE)",
    "CREATE TABLE LS_Attributes (ID INTEGER PRIMARY KEY, PdkID INTEGER, MobID INTEGER, JobNo INTEGER, X DOUBLE, Y DOUBLE)",
    "CREATE TABLE LS_StkdPdks (PdkID INTEGER, MobID INTEGER, JobNo INTEGER, X DOUBLE, Y DOUBLE)",
    "CREATE TABLE ChemRecs (JobNo INTEGER PRIMARY KEY, PdkID INTEGER, TheDate DATETIME, BatchID INTEGER, Cost DOUBLE, SprayID INTEGER)",
    "CREATE TABLE ChemRecsBatch (BatchID INTEGER PRIMARY KEY, Quantity DOUBLE)",
    "CREATE TABLE Herbicides (Name TEXT(50), CA_CODE TEXT(10), Group1 TEXT(10))",
    "CREATE TABLE BudgetedMonthlyConsumablesSpreadSheet (Type TEXT(10), Item TEXT(50), Unit TEXT(10), [Year] TEXT(4), "
    "MonthNumber INTEGER, Quantity DOUBLE, TotCst DOUBLE)",
    "CREATE TABLE SA_BrowseUnion (VisualID TEXT(10), Type TEXT(2), TraitID INTEGER, TheDate DATETIME, TraitValue TEXT(20))",
    "CREATE TABLE LS_Fates (FateID INTEGER PRIMARY KEY, disposalcode INTEGER, Name TEXT(20), DisposalType INTEGER)",
    "CREATE TABLE Notes (ID COUNTER, Txt LONGTEXT)",
    "CREATE TABLE PdkYearCrops_Budget (BudgetID INTEGER, CropName TEXT(50), Area DOUBLE)",
    "CREATE TABLE LS_Shearings (ShearingID INTEGER PRIMARY KEY, Name TEXT(50), StartDate DATETIME, ShearYear TEXT(4))",
};

// Insertion order matters here: the CropStats rows leave out AutoRecID, so the counter numbers
// them 1 to 6 as they are inserted, and cases name those numbers. Most other rows give no column
// list and so depend on the column order in Tables. The ls_vetwithhold dates are counted from
// Date() so that their cases hold on whatever day the test runs: row 1 ends 20 days ahead (-10 +
// 30), row 3 also 20 days ahead through ESI (-40 + 60), and row 2 is over by both counts, which
// gives the expected 2. Changing a row can alter the answers of several cases at once.
const char* const SeedRows[] = {
    "INSERT INTO PaddockList VALUES (1, 1, 'Farm A', 'North', 12.5, -1)",
    "INSERT INTO PaddockList VALUES (2, 1, 'Farm A', 'South', 8, -1)",
    "INSERT INTO PaddockList VALUES (3, 2, 'Hill''s Block', 'East', 20, 0)",
    "INSERT INTO PaddockList VALUES (4, 2, 'Hill''s Block', 'barn', 5, -1)",
    "INSERT INTO CropNames VALUES (1, 'Wheat', 0)",
    "INSERT INTO CropNames VALUES (2, 'Barley', 0)",
    "INSERT INTO CropNames VALUES (3, 'Shiraz', -1)",
    "INSERT INTO CropNames VALUES (4, 'Canola', 0)",
    "INSERT INTO CropVarieties VALUES (10, 1, 'Mace')",
    "INSERT INTO CropVarieties VALUES (11, 1, 'Scout')",
    "INSERT INTO CropVarieties VALUES (20, 2, 'Baudin')",
    "INSERT INTO CropVarieties VALUES (30, 3, 'Clone 1')",
    "INSERT INTO CropVarieties VALUES (40, 4, 'ATR Bonito')",
    "INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES "
    "(1, '2019', 'A', 1, 10, 12.5, 40, 'G', NULL)",
    "INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES "
    "(1, '2020', 'A', 2, 20, 12.5, 0, 'H', NULL)",
    "INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES "
    "(1, '2021', 'A', 4, 40, 6, 9, 'G', NULL)",
    "INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES "
    "(2, '2020', 'A', 1, 11, 2, 3.25, 'G', NULL)",
    "INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES "
    "(2, '2020', 'B', 4, 40, 6, 0, 'G', NULL)",
    "INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES "
    "(4, '2019', 'A', 2, 20, 5, 10, 'G', 7)",
    "INSERT INTO CropRecs VALUES (1, 1, '2019', 'A', 0)",
    "INSERT INTO CropRecs VALUES (2, 1, '2020', 'A', 0)",
    "INSERT INTO CropRecs VALUES (3, 2, '2020', 'A', 0)",
    "INSERT INTO CropRecs VALUES (4, 2, '2020', 'B', 5)",
    "INSERT INTO fpystats VALUES ('2015')",
    "INSERT INTO fpystats VALUES ('2009')",
    "INSERT INTO fpystats VALUES (NULL)",
    "INSERT INTO fpystats VALUES ('2012')",
    "INSERT INTO sa_Jobs VALUES (1, 1160, '12.5', NULL, NULL)",
    "INSERT INTO sa_Jobs VALUES (2, 1160, 'n/a', NULL, NULL)",
    "INSERT INTO sa_Jobs VALUES (3, 1160, NULL, NULL, NULL)",
    "INSERT INTO sa_Jobs VALUES (4, 1161, '7', NULL, NULL)",
    "INSERT INTO sa_Jobs VALUES (5, 1154, '3', NULL, NULL)",
    "INSERT INTO IrriRecs VALUES (1, 1, #3/5/2013#, 10)",
    "INSERT INTO IrriRecs VALUES (2, 1, #3/20/2013 06:00#, 5)",
    "INSERT INTO IrriRecs VALUES (3, 1, #4/2/2013#, 7)",
    "INSERT INTO IrriRecs VALUES (4, 1, #1/15/2014#, 3)",
    "INSERT INTO IrriRecs VALUES (5, 2, #3/5/2013#, 100)",
    "INSERT INTO ls_vetwithhold VALUES (1, Date() - 10, 30, 0)",
    "INSERT INTO ls_vetwithhold VALUES (2, Date() - 40, 30, 5)",
    "INSERT INTO ls_vetwithhold VALUES (3, Date() - 40, 7, 60)",
    "INSERT INTO sa_StkdPdks VALUES (1, 10, #3/5/2013 18:00#, 5, NULL)",
    "INSERT INTO sa_StkdPdks VALUES (2, 11, #3/20/2013#, 12, NULL)",
    "INSERT INTO LS_Attributes VALUES (1, 1, 1, 100, 0, 0)",
    "INSERT INTO LS_Attributes VALUES (2, 2, 1, 100, 0, 0)",
    "INSERT INTO LS_Attributes VALUES (3, 1, 2, 101, 0, 0)",
    "INSERT INTO LS_StkdPdks VALUES (1, 1, 100, 1.5, 2.5)",
    "INSERT INTO LS_StkdPdks VALUES (1, 2, 101, 3, 4)",
    "INSERT INTO ChemRecs VALUES (7, 1, #3/5/2013#, 70, 10, NULL)",
    "INSERT INTO ChemRecs VALUES (8, 2, #3/20/2013#, 80, 20, NULL)",
    "INSERT INTO ChemRecsBatch VALUES (70, 40)",
    "INSERT INTO ChemRecsBatch VALUES (80, 60)",
    "INSERT INTO Herbicides VALUES ('Glyphosate', 'M', 'G1')",
    "INSERT INTO Herbicides VALUES ('Glyphosate', 'N', 'G2')",
    "INSERT INTO Herbicides VALUES ('Paraquat', 'L', NULL)",
    "INSERT INTO BudgetedMonthlyConsumablesSpreadSheet VALUES ('Chem', 'Roundup', 'L', '2013', 3, 10, 50)",
    "INSERT INTO BudgetedMonthlyConsumablesSpreadSheet VALUES ('Chem', 'Roundup', 'L', '2013', 11, 5, 25)",
    "INSERT INTO BudgetedMonthlyConsumablesSpreadSheet VALUES ('Fert', 'Urea', 'kg', '2013', 3, 100, 80)",
    "INSERT INTO SA_BrowseUnion VALUES ('A1', 'W', 0, #3/5/2013#, '350')",
    "INSERT INTO SA_BrowseUnion VALUES ('A1', 'W', 0, #3/20/2013#, '362')",
    "INSERT INTO SA_BrowseUnion VALUES ('A1', 'T', 12, NULL, 'Polled')",
    "INSERT INTO SA_BrowseUnion VALUES ('B2', 'W', 0, #3/5/2013#, '340')",
    "INSERT INTO LS_Fates VALUES (1, 5, 'Sold', 1)",
    "INSERT INTO LS_Fates VALUES (2, 120, 'Died', 2)",
    "INSERT INTO PdkYearCrops_Budget VALUES (1, 'Wheat', 10)",
    "INSERT INTO PdkYearCrops_Budget VALUES (1, 'Wheat', 5)",
    "INSERT INTO PdkYearCrops_Budget VALUES (1, 'Barley', 4)",
    "INSERT INTO PdkYearCrops_Budget VALUES (2, 'Wheat', 99)",
    "INSERT INTO LS_Shearings VALUES (1, NULL, #3/5/2013#, '2013')",
    "INSERT INTO LS_Shearings VALUES (2, 'Autumn', #4/2/2013#, '2013')",
};

// One question with the single answer that both engines must give. The members are filled by
// position, and the last two default to null, so a plain query needs three texts. A case that has
// parameters but no check must write nullptr in the place of Check, or its parameters would be run
// as a query.
struct Case {
    const char* Name;
    // The first word decides how the text is run, so it must be SELECT or TRANSFORM, or an opening
    // bracket, for rows to be read; anything else is executed and counted. An executed text may
    // hold several statements separated by semicolons, and their counts are expected as one sum:
    // two updates of one row each give "changed 2".
    const char* Sql;
    // Rows as "a|b; c|d" ("[columns] rows" for a crosstab); "changed N" for a text that returns no
    // rows, then " => " and the rows of Check; "error: " and a part of the message for a refused text.
    const char* Expected;
    // A query run after Sql in the same transaction, so it sees the change before the rollback
    // removes it. It gets no parameters. For the DELETE with STR keys, rows 1 to 5 have a Null
    // PerennialID; the keys of rows 1, 2 and 4 occur among the CropRecs with PABRID 0, so rows 3
    // and 5 go. That gives "changed 2", and the check lists "1; 2; 4; 6".
    const char* Check = nullptr;
    // Parameter values "Name=value,Other='text'".
    const char* Params = nullptr;
};

// Each case is written against the seed rows alone, since Answer rolls back what the case before
// it changed. Expected values follow the forms Render gives: a date is its day count, a true value
// -1, a missing value NULL. A date between # signs is month first while a text date is day first,
// so #3/5/2004# and CDate("5/03/2004") both expect 38051, the fifth of March. A query with several
// rows needs an ORDER BY on something that tells the rows apart, because the order of the rows is
// compared too.
const std::vector<Case> Cases = {
    // Dates
    {"a date literal is month first", "SELECT JobNo FROM IrriRecs WHERE TheDate = #3/5/2013# ORDER BY JobNo", "1; 5"},
    {"subqueries of FROM left unnamed, two in one text",
     "SELECT A.JobNo FROM (SELECT JobNo FROM IrriRecs WHERE TheDate = #3/5/2013# ORDER BY JobNo) AS A WHERE A.JobNo IN "
     "(SELECT JobNo FROM (SELECT JobNo FROM IrriRecs) WHERE JobNo > 0) AND EXISTS (SELECT * FROM (SELECT JobNo FROM IrriRecs)) "
     "ORDER BY A.JobNo",
     "1; 5"},
    {"a date literal with an hh.nn.ss time", "SELECT JobNo FROM IrriRecs WHERE TheDate = #3/20/2013 06.00.00#", "2"},
    {"a date literal is the day count of the date", "SELECT #3/5/2004#, #1/1/1990#, #2013-03-05#", "38051|32874|41338"},
    {"date arithmetic with Now()",
     "SELECT COUNT(*) FROM ls_vetwithhold WHERE ( ([TheDate]+[Withhold]) > Now() ) OR ( ([TheDate]+[ESI]) > Now() )", "2"},
    {"INT of a date and time compares with a date", "SELECT JobNo FROM IrriRecs WHERE INT(TheDate) = #3/20/2013#", "2"},
    {"DatePart with quoted intervals, grouped and ordered",
     "SELECT DatePart('yyyy', TheDate) AS JobYear, DatePart('m', TheDate) AS MonthNum, Sum(AppRate) AS SumAppRate FROM "
     "IrriRecs WHERE (PdkID = 1) GROUP BY DatePart('yyyy', TheDate), DatePart('m', TheDate) ORDER BY DatePart('yyyy', "
     "TheDate), DatePart('m', TheDate)",
     "2013|3|15; 2013|4|7; 2014|1|3"},
    {"DateDiff by months, years, weeks and hours",
     "SELECT DateDiff(\"m\", #1/31/2013#, #2/1/2013#), DateDiff(\"yyyy\", #12/31/2012#, #1/1/2013#), DateDiff(\"ww\", "
     "#3/2/2013#, #3/10/2013#), DateDiff(\"h\", #3/2/2013 23:59#, #3/3/2013 00:01#)",
     "1|1|2|1"},
    {"DateAdd, DateSerial, Weekday and DatePart of weeks",
     "SELECT DateAdd(\"m\", 1, #1/31/2013#) = #2/28/2013#, DateSerial(2013, 14, 0) = #1/31/2014#, Weekday(#3/10/2013#), "
     "DatePart(\"ww\", #1/6/2013#), DateAdd(\"d\", -1, #3/1/2013#) = #2/28/2013#",
     "-1|-1|1|2|-1"},
    {"DATEDIFF(\"d\", ..., DATE())", "SELECT ID FROM ls_vetwithhold WHERE DATEDIFF(\"d\", TheDate, DATE()) > 20 ORDER BY ID", "2; 3"},
    {"Format with date pictures",
     "SELECT Format(TheDate,\"yyyymmdd\"), Format([TheDate],\"dd/mm/yyyy\"), Format(TheDate, \"mmmm\"), Format(TheDate, "
     "\"d mmm yy hh:nn\"), Format(TheDate, \"ddd, q, y\") FROM IrriRecs WHERE JobNo = 2",
     "20130320|20/03/2013|March|20 Mar 13 06:00|Wed, 1, 79"},
    {"a text put into a date column is a date", "INSERT INTO ChemRecs (JobNo, PdkID, TheDate) VALUES (9, 1, '2012-06-01')",
     "changed 1 => 41061|-1", "SELECT TheDate, TheDate = #6/1/2012# FROM ChemRecs WHERE JobNo = 9"},
    {"CDate of a text in the short date format, and IsDate", "SELECT CDate(\"5/03/2004\"), IsDate(\"31/12/2013\"), "
                                                             "IsDate(\"next week\")",
     "38051|-1|0"},
    // Nulls
    {"& of Nulls only is Null, Null counting as empty otherwise",
     "SELECT Null & Null, Farm & \" : \" & Pdk & Null & AArea FROM PaddockList WHERE PdkID = 1", "NULL|Farm A : North12.5"},
    {"+ of texts joins them, and Null gives Null", "SELECT Farm + '-' + Pdk, Farm + Null FROM PaddockList WHERE PdkID = 2",
     "Farm A-South|NULL"},
    {"IS NULL and IsNull()", "SELECT COUNT(*), Sum(IIf(IsNull([Year]), 1, 0)) FROM fpystats WHERE [Year] IS NULL", "1|1"},
    {"a yes/no text, and blank texts as Null (No for a yes/no)",
     "UPDATE PaddockList SET IsCurrent = 'No', AArea = '' WHERE PdkID = 1; UPDATE PaddockList SET IsCurrent = 'yes', AArea "
     "= ' 3.5 ' WHERE PdkID = 3",
     "changed 2 => 1|0|NULL; 3|-1|3.5", "SELECT PdkID, IsCurrent, AArea FROM PaddockList WHERE PdkID IN (1, 3) ORDER BY PdkID"},
    // IIf and Nz
    {"IIF of IsNull, and Nz",
     "SELECT DISTINCT IIF(IsNull(PerennialID), VarietyID, PerennialID) AS ItemID, Nz(PerennialID, -1) FROM CropStats WHERE "
     "PdkID IN (2, 4) ORDER BY 1",
     "7|7; 11|-1; 40|-1"},
    {"IIf of a number and a text", "SELECT IIf(AArea > 10, AArea, 'small') FROM PaddockList WHERE PdkID IN (1, 2) ORDER BY PdkID",
     "12.5; small"},
    {"Nz of a text column with a number", "SELECT Nz([Year], 0) FROM fpystats ORDER BY Nz([Year], 0)", "0; 2009; 2012; 2015"},
    {"Val of a text year, Null guarded with IIF",
     "SELECT Min(iif([Year] is Null,0,Val([Year]))), Max(iif([Year] is Null,0,Val([Year]))) FROM fpystats", "0|2015"},
    {"Switch", "SELECT Switch(AArea > 10, 'big', True, 'small') FROM PaddockList WHERE PdkID IN (1, 2) ORDER BY PdkID",
     "big; small"},
    // Booleans and comparisons
    {"True is stored as -1", "UPDATE PaddockList SET IsCurrent = True WHERE PdkID = 3", "changed 1 => 3|-1; 4|-1",
     "SELECT PdkID, IsCurrent FROM PaddockList WHERE PdkID IN (3, 4) ORDER BY PdkID"},
    {"bare Boolean predicates",
     "SELECT PdkID FROM PaddockList WHERE IsCurrent AND FarmID = 2 UNION ALL SELECT PdkID FROM PaddockList WHERE NOT IsCurrent",
     "4; 3"},
    {"a comparison used as a value is -1 or 0",
     "SELECT PdkID, (AArea > 10) AS Big, Not IsCurrent AS Gone FROM PaddockList ORDER BY PdkID",
     "1|-1|0; 2|0|0; 3|-1|-1; 4|0|0"},
    {"text columns and texts of expressions compare without case",
     "SELECT PdkID FROM PaddockList WHERE Pdk = 'BARN' OR Left(Farm, 4) = 'FARM' ORDER BY PdkID", "1; 2; 4"},
    {"ORDER BY a text column sorts without case", "SELECT Pdk FROM PaddockList ORDER BY Pdk", "barn; East; North; South"},
    {"a text column compared with a number", "SELECT COUNT(*) FROM CropStats WHERE [Year] = 2020", "3"},
    // TOP
    {"TOP n with ORDER BY", "SELECT TOP 2 PdkID FROM PaddockList ORDER BY AArea DESC", "3; 1"},
    {"TOP n keeps the rows tied with the n-th", "SELECT TOP 1 Farm FROM PaddockList ORDER BY FarmID", "Farm A; Farm A"},
    {"TOP n PERCENT rounds up", "SELECT TOP 50 PERCENT JobNo FROM CropRecs WHERE JobNo < 4 ORDER BY JobNo", "1; 2"},
    {"TOP in the parts of a UNION",
     "SELECT TOP 1 PdkID FROM PaddockList WHERE Pdk = 'EAST' UNION SELECT TOP 1 PdkID FROM PaddockList WHERE AArea < 6 "
     "ORDER BY PdkID",
     "3; 4"},
    // LIKE
    {"LIKE with * and ?", "SELECT Pdk FROM PaddockList WHERE Pdk LIKE 'N*' OR Pdk Like \"?arn\" ORDER BY PdkID", "North; barn"},
    {"LIKE with % and _", "SELECT Pdk FROM PaddockList WHERE Farm LIKE '%block' AND Pdk LIKE '_ast'", "East"},
    {"LIKE with # and a character list",
     "SELECT Variety FROM CropVarieties WHERE Variety LIKE 'Clone #' OR Variety LIKE '[m-s]*' ORDER BY VarietyID",
     "Mace; Scout; Clone 1"},
    {"LIKE with a wildcard escaped in brackets", "SELECT COUNT(*) FROM Herbicides WHERE Name LIKE 'Gly[*]*' OR Name LIKE '[%]*'", "0"},
    {"LIKE with a backslash, which is no escape", "SELECT COUNT(*) FROM PaddockList WHERE 'a\\b' LIKE 'a\\b'", "4"},
    {"NOT LIKE with a parameter as the pattern", "SELECT COUNT(*) FROM CropNames WHERE CropName NOT LIKE :Pattern", "2",
     nullptr, "Pattern='*E*'"},
    // Texts and numbers
    {"+ of a text column holding a number and a number adds", "SELECT [Year] + 1 FROM CropStats WHERE AutoRecID = 1", "2020"},
    {"+ of a text and a number that is not one is refused", "SELECT 'abc' + 1", "error: Type mismatch"},
    {"/ divides as floating point; \\, Mod and ^ are Access's",
     "SELECT PdkID / 2, 7 \\ 2, 7 Mod 3, 2 ^ 3, -2 ^ 2 FROM PaddockList WHERE PdkID = 1", "0.5|3|1|8|-4"},
    {"CDbl of comments that IsNumeric accepts",
     "UPDATE sa_Jobs SET SalePrice = CDbl(Comment) WHERE (OperationID = 1160) AND (Comment IS NOT NULL) AND (IsNumeric(Comment))",
     "changed 1 => 1|12.5; 2|NULL; 3|NULL", "SELECT JobNo, SalePrice FROM sa_Jobs WHERE OperationID = 1160 ORDER BY JobNo"},
    {"STR and & build keys for NOT IN",
     "DELETE FROM CropStats WHERE (PdkID > 0) AND (PerennialID IS NULL) AND (STR(pdkid) & Year & CropCode NOT IN (SELECT "
     "STR(pdkid) & Year & CropCode FROM CropRecs WHERE (PdkID > 0) and (PABRID = 0)))",
     "changed 2 => 1; 2; 4; 6", "SELECT AutoRecID FROM CropStats ORDER BY AutoRecID"},
    {"Format with a number picture joined to a text",
     "SELECT Format(disposalcode, \"###000\") + ' - ' + Name AS PrefixName, FateID FROM LS_Fates ORDER BY FateID",
     "005 - Sold|1; 120 - Died|2"},
    {"Format with number pictures and named formats",
     "SELECT FORMAT(3.25 / 2,\"#0.0\"), Format(0.256, \"0.0%\"), Format(1234.5, \"#,##0.00\"), Format(-2, \"0.0;(0.0)\"), "
     "Format(0, \"Yes/No\"), Format(\"abc\", \">\"), Format(Null, \"0\")",
     "1.6|25.6%|1,234.50|(2.0)|No|ABC|NULL"},
    {"Str, String and Space",
     "SELECT Str(5), Str(-2.5), String(3, \"ab\"), String(2, 48), \"[\" & Space(2) & \"]\", STRING(2 - LEN(TRIM(3)), '0') "
     "+ Trim(3)",
     " 5|-2.5|aaa|00|[  ]|03"},
    {"Mid, InStr, Len, Right and LCase",
     "SELECT Mid(\"Paddock\", 2, 3), InStr(\"Paddock\", \"DD\"), InStr(3, \"abcabc\", \"b\"), Len(Farm), Right(Farm, 1), "
     "LCase(Farm) FROM PaddockList WHERE PdkID = 1",
     "add|3|5|6|A|farm a"},
    {"Round halves to even; Int, Fix, Sgn, Abs, Sqr, CLng, CInt",
     "SELECT Round(2.5), Round(3.5), Round(0.125, 2), Int(-2.5), Fix(-2.5), Sgn(-3), Abs(-4), Sqr(16), CLng(2.5), CInt(\"7\")",
     "2|4|0.12|-3|-2|-1|4|4|2|7"},
    {"CStr, Val and IsNumeric",
     "SELECT CStr(1.5), Val(\"  12 3abc\"), Val(\"&H1F\"), IsNumeric(\"1e3\"), IsNumeric(\"x1\")", "1.5|123|31|-1|0"},
    {"CInt out of range", "SELECT CInt(40000)", "error: Overflow"},
    {"texts of parameters into date, number and whole-number columns",
     "INSERT INTO ChemRecs (JobNo, TheDate, Cost, SprayID) VALUES (:Job, :Day, :Cost, :Spray)", "changed 1 => 10|38051|12.5|8",
     "SELECT JobNo, TheDate, Cost, SprayID FROM ChemRecs WHERE JobNo = 10", "Job='10',Day='5/03/2004',Cost='12.5',Spray='7.5'"},
    {"a text that is not a number is refused, naming the column", "INSERT INTO ChemRecs (JobNo, Cost) VALUES (11, 'n/a')",
     "error: is not a number for the column Cost"},
    {"UPDATE with Format of a date joined to a text",
     "UPDATE LS_Shearings SET [Name] = Format(StartDate,\"mmmm\") + \" \" + ShearYear WHERE [Name] IS NULL ",
     "changed 1 => March 2013; Autumn", "SELECT Name FROM LS_Shearings ORDER BY ShearingID"},
    // Queries and writes
    {"aliases used again later in the same select list", "SELECT PdkID + 1 AS x, x + 1 AS y, x * y AS z FROM PaddockList WHERE PdkID = 1",
     "2|3|6"},
    {"a numbered parameter",
     "SELECT CropName, Sum(Area) AS TotalArea FROM PdkYearCrops_Budget WHERE (BudgetID=:1) GROUP BY CropName ORDER BY CropName",
     "Barley|4; Wheat|15", nullptr, "1=1"},
    {"a named parameter used twice in different letter case",
     "SELECT COUNT(*) FROM CropStats WHERE (PdkID = :pPdkId) OR (PdkID = :ppdkid + 3)", "4", nullptr, "pPdkId=1"},
    {"DISTINCT over joined texts ordered without case",
     "SELECT DISTINCT Farm & \" : \" & Pdk AS Item,PdkID FROM PaddockList ORDER BY Farm & \" : \" & Pdk",
     "Farm A : North|1; Farm A : South|2; Hill's Block : barn|4; Hill's Block : East|3"},
    {"a correlated subquery as a value",
     "SELECT PdkID, (SELECT COUNT(*) FROM CropStats WHERE CropStats.PdkID = PaddockList.PdkID) AS Crops FROM PaddockList "
     "ORDER BY PdkID",
     "1|3; 2|2; 3|0; 4|1"},
    {"DISTINCTROW over a join gives one row per record of the tables whose fields are selected",
     "SELECT DISTINCTROW PaddockList.Farm FROM PaddockList INNER JOIN CropStats ON PaddockList.PdkID = CropStats.PdkID ORDER "
     "BY PaddockList.Farm",
     "Farm A; Farm A; Hill's Block"},
    {"FIRST and LAST aggregates",
     "SELECT Name, Max(CA_CODE) AS CACode, First(Herbicides.Group1) AS Group1, LAST(Herbicides.Group1) AS LastGroup FROM "
     "Herbicides GROUP BY Name ORDER BY Name",
     "Glyphosate|N|G1|G2; Paraquat|L|NULL|NULL"},
    {"FIRST and LAST over a literal, as the diary flags' rebuild names its table",
     "SELECT Name, FIRST('Herbicides') AS ATable, LAST(\"x\") AS Other FROM Herbicides GROUP BY Name ORDER BY Name",
     "Glyphosate|Herbicides|x; Paraquat|Herbicides|x"},
    {"UPDATE over a join",
     "UPDATE LS_Attributes INNER JOIN LS_StkdPdks ON (LS_Attributes.PdkID = LS_StkdPdks.PdkID) AND (LS_Attributes.MobID = "
     "LS_StkdPdks.MobID) AND (LS_Attributes.JobNo = LS_StkdPdks.JobNo) SET LS_Attributes.X = [ls_stkdpdks].[X], "
     "LS_Attributes.Y = [ls_stkdpdks].[Y]",
     "changed 2 => 1|1.5|2.5; 2|0|0; 3|3|4", "SELECT ID, X, Y FROM LS_Attributes ORDER BY ID"},
    {"DELETE over a join", "DELETE CropStats.* FROM CropStats INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID "
                           "WHERE PaddockList.Pdk = \"SOUTH\"",
     "changed 2 => 4", "SELECT COUNT(*) FROM CropStats"},
    {"INSERT with a date and time literal",
     "INSERT INTO ChemRecs (JobNo, PdkID, TheDate, Cost) VALUES (9, 1, #3/5/2004 13.07.09#, -1.5)",
     "changed 1 => 2004-03-05 13:07:09|-1.5", "SELECT Format(TheDate, \"yyyy-mm-dd hh:nn:ss\"), Cost FROM ChemRecs WHERE JobNo = 9"},
    {"a counter numbers new rows", "INSERT INTO Notes (Txt) VALUES ('one;two'); INSERT INTO Notes (Txt) VALUES (\"three\");",
     "changed 2 => 1|one;two; 2|three", "SELECT ID, Txt FROM Notes ORDER BY ID"},
    {"a counter goes on above a number stored in it", "INSERT INTO Notes (ID, Txt) VALUES (5, 'five'); INSERT INTO Notes (Txt) VALUES ('six');",
     "changed 2 => 5|five; 6|six", "SELECT ID, Txt FROM Notes ORDER BY ID"},
    {"SELECT INTO keeps the order and the comparison without case",
     "SELECT CropID, CropName INTO CropCopy FROM CropNames WHERE CropID < 3 ORDER BY CropName",
     "changed 2 => 1|Wheat", "SELECT CropID, CropName FROM CropCopy WHERE CropName = 'WHEAT'"},
    // Crosstabs
    {"a crosstab with a Null cell where its group has no rows",
     "TRANSFORM Max(Left([CropName],3))+IIf(Count([Area])>1,\" *\",\"\") AS CAY SELECT PaddockList.Farm, PaddockList.Pdk AS "
     "Paddock, PaddockList.AArea AS Area FROM ((CropStats INNER JOIN PaddockList ON CropStats.PdkID = PaddockList.PdkID) "
     "INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID) INNER JOIN CropVarieties ON CropStats.VarietyId = "
     "CropVarieties.VarietyID GROUP BY PaddockList.Farm, PaddockList.Pdk, PaddockList.AArea ORDER BY PaddockList.Farm, "
     "PaddockList.Pdk PIVOT CropStats.Year ",
     "[Farm|Paddock|Area|2019|2020|2021] Farm A|North|12.5|Whe|Bar|Can; Farm A|South|8|NULL|Whe *|NULL; "
     "Hill's Block|barn|5|Bar|NULL|NULL"},
    {"a crosstab whose headings are built of texts, numbers and dates",
     "TRANSFORM First(TraitValue) SELECT VisualID FROM SA_BrowseUnion GROUP BY VisualID PIVOT "
     "Type+Trim(Str([TraitID]))+IIf(IsNull(TheDate),\"\",\"~\"+Format([TheDate],\"yyyymmdd\"))",
     "[VisualID|T12|W0~20130305|W0~20130320] A1|Polled|350|362; B2|NULL|340|NULL"},
    {"PIVOT ... IN gives fixed headings",
     "TRANSFORM Sum(Area) SELECT CropCode FROM CropStats GROUP BY CropCode PIVOT [Year] IN ('2021', '2019', '2030')",
     "[CropCode|2021|2019|2030] A|6|17.5|NULL; B|NULL|NULL|NULL"},
    {"an empty cell gives the cell expression over Null aggregates",
     "TRANSFORM Nz(Count(CropCode), 0) & '/' & Sum(Area) SELECT Farm FROM PaddockList LEFT JOIN CropStats ON "
     "PaddockList.PdkID = CropStats.PdkID GROUP BY Farm PIVOT CropStats.CropCode",
     "[Farm|<>|A|B] Farm A|0/|4/33|1/6; Hill's Block|0/|1/5|0/"},
    {"a crosstab with a parameter",
     "TRANSFORM Sum(Area) AS A SELECT PdkID FROM CropStats WHERE CropCode = :Code GROUP BY PdkID PIVOT [Year]",
     "[PdkID|2019|2020|2021] 1|12.5|12.5|6; 2|NULL|2|NULL; 4|5|NULL|NULL", nullptr, "Code='a'"},
};

// Builds the parameter map from the compact text of a case. The form of a value picks its type:
// quotes give a text, a decimal point a floating-point number, anything else a whole number. So
// Job='10' stays the text 10 and tests the engine's own conversion, while pPdkId=1 is passed as a
// number. A key given twice keeps its last value.
QVariantMap ParseParams(const char* text)
{
    QVariantMap params;
    // A case without parameters has a null pointer here, and the empty map then makes each lookup
    // in Run report the name as not found.
    if (!text)
        return params;
    // The split at commas comes before quotes are looked at, so a quoted value cannot contain a
    // comma.
    for (const QString& part : QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
        // Takes everything after the first equals sign, so a value may itself contain one.
        // Trimming before the quote test lets a space stand after the sign; spaces inside the
        // quotes are kept.
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        // The first and last characters are cut off without looking at the last one, so a quoted
        // value must end with its closing quote. The test for quotes has to come first:
        // Cost='12.5' contains a point but must reach the engine as a text. An unquoted value has
        // to be a number, as the conversions below give 0 for other text.
        if (value.startsWith(QLatin1Char('\'')))
            params.insert(name, value.mid(1, value.size() - 2));
        else if (value.contains(QLatin1Char('.')))
            params.insert(name, value.toDouble());
        else
            params.insert(name, value.toLongLong());
    }
    return params;
}

// Brings a cell to one spelling whatever type the engine delivered, so that a count returned as an
// integer by one and as a double by the other compares equal. The price is that types are not told
// apart: the number 12.5 and the text "12.5" both come out as 12.5. A case that must prove the
// type has to do so in its SQL, as the one that compares TheDate with a date literal does.
QString Render(const Variant& value)
{
    // Null is tested before any conversion, because a null variant would otherwise turn into an
    // empty text. An empty text is left empty, so the two remain different in the answer.
    if (VarIsNull(value))
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A whole number is printed without exponent or decimals, so 20.0 reads "20" as an integer
        // would. Below 1e15 the cast to a 64-bit integer is exact and cannot overflow. The limit
        // also keeps infinity out of the cast: it equals its own floor but fails the size test,
        // and is printed by the line for fractions.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen significant digits are what a double holds reliably, so noise in the last binary
        // places does not make the engines differ: 0.1 + 0.2 is stored as 0.30000000000000004 and
        // prints as 0.3.
        return QString::number(d, 'g', 15);
    }
    // The dialect's true is -1, so an engine that returns a real Boolean must be brought to the
    // same number as one that returns the stored -1. Without this branch toString would give
    // "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    return value.toString();
}

// Reads the cursor to its end and joins cells with a bar and rows with a semicolon and a space.
// Rows stay in the order they arrive, so a wrong sort shows up as a different answer. No rows give
// an empty text. A semicolon without a space after it, as in the note "one;two", still looks
// different from a row break.
QString Rows(TDbCursor& cursor, bool crosstab)
{
    QStringList lines;
    while (cursor.Next()) {
        QStringList cells;
        for (int i = 0; i < cursor.ColumnCount(); ++i)
            cells << Render(cursor.Value(i, ftUnknown));
        lines << cells.join(QLatin1Char('|'));
    }
    QString out = lines.join(QStringLiteral("; "));
    // In a crosstab the headings come from the data or from the IN list, so they are part of the
    // answer and go in front of the rows. With PIVOT [Year] IN ('2021', '2019', '2030') the
    // headings keep the order of the list; row A shows 6, then 12.5 + 5 = 17.5, then NULL, as no
    // crop has the year 2030. The space after the bracket stays even when there are no rows.
    if (crosstab) {
        QStringList names;
        for (int i = 0; i < cursor.ColumnCount(); ++i)
            names << cursor.Column(i).Name;
        out = QLatin1Char('[') + names.join(QLatin1Char('|')) + QStringLiteral("] ") + out;
    }
    return out;
}

// Runs one text and puts the result in the notation of Expected: a count for an executed text, the
// rendered rows for a query. The caller decides which, through returnsRows. Errors are not handled
// here; they pass up to Answer.
QString Run(TDbConnection& conn, const QString& sql, const QVariantMap& params, bool returnsRows)
{
    // The engine calls this back with the name of a parameter, and the return value tells it
    // whether the name is known. The map is held by reference, so the lookup is good only while
    // the caller's map lives; the cursor that might use it is read out and released before Run
    // returns.
    const TDbParamLookup lookup = [&params](const QString& name, Variant& value, TFieldType& type) {
        // The map's own find is case-sensitive while parameter names in the dialect are not, hence
        // the walk through the keys. With pPdkId=1, both :pPdkId and :ppdkid get the value 1, so
        // the case counts the crops of paddocks 1 and 4, which are 3 + 1 = 4.
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                value = it.value();
                // No field type is claimed for the value, so a text such as '5/03/2004' goes to
                // the engine as a text and its fitting to a date column is left to the engine
                // under test.
                type = ftUnknown;
                return true;
            }
        // An unknown name leaves value and type untouched.
        return false;
    };
    if (!returnsRows)
        return QStringLiteral("changed %1").arg(conn.ExecuteText(sql, lookup));
    // The crosstab is recognised by its first word, and this holds for a Check text as well, since
    // both go through here.
    const bool crosstab = sql.trimmed().startsWith(QLatin1String("TRANSFORM"), Qt::CaseInsensitive);
    // The cursor must outlive the call to Rows, which only borrows it. It is released when Run
    // returns, and so before Answer rolls the transaction back.
    TDbCursorPtr cursor = conn.OpenQuery(sql, lookup);
    return Rows(*cursor, crosstab);
}

// The answer of one engine to one case.
QString Answer(TDbConnection& conn, const Case& c)
{
    const QString expected = QString::fromUtf8(c.Expected);
    QString got;
    // The transaction is what lets the cases share one seeded database: rows changed and tables
    // created by a case, such as CropCopy, are gone before the next one. It is begun outside the
    // try, so a connection that cannot begin one ends the test with an exception instead of
    // passing for a refused text.
    conn.BeginTransaction();
    try {
        const QString sql = QString::fromUtf8(c.Sql).trimmed();
        // SELECT INTO starts like a query but writes a table and returns no rows, so it must be
        // executed and counted. The search for INTO is case-sensitive and wants a space on both
        // sides, so a new case has to spell it that way; a query must not contain that sequence,
        // even inside a quoted text.
        const bool rows = (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && !sql.contains(QLatin1String(" INTO ")))
            || sql.startsWith(QLatin1String("TRANSFORM"), Qt::CaseInsensitive) || sql.startsWith(QLatin1Char('('));
        got = Run(conn, sql, ParseParams(c.Params), rows);
        // Appends the state after the change, as in "changed 1 => 3|-1; 4|-1". It must run before
        // the rollback, which would restore the old rows. If it throws, the count already gathered
        // is replaced by the error.
        if (c.Check)
            got += QStringLiteral(" => ") + Run(conn, QString::fromUtf8(c.Check), {}, true);
    } catch (const std::exception& e) {
        // A refusal is a proper answer here, written with the same prefix as in Expected so that
        // Matches can recognise it. A case that fails unexpectedly is reported in the same way and
        // does not stop the ones after it.
        got = QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
    // Reached after success and after a caught error alike. The error path needs it most:
    // PostgreSQL refuses further statements in a transaction where one has failed, until it is
    // rolled back, so a refused text like CInt(40000) would otherwise spoil the case that follows.
    conn.Rollback();
    return got;
}

// Prepares an empty database for the cases and is meant to be run once for each, since the CREATE
// TABLE statements fail on tables that exist. Both engines get the same texts in the same order,
// which is what makes their counter values agree. A failing statement throws out of the test.
void Seed(TDbConnection& conn)
{
    for (const char* t : Tables)
        conn.ExecuteText(QString::fromUtf8(t));
    // One transaction covers all the rows, sparing the engines a commit for each insert and
    // leaving no half-filled tables if one of them fails.
    conn.BeginTransaction();
    for (const char* r : SeedRows)
        conn.ExecuteText(QString::fromUtf8(r));
    // The rows have to be committed before the first case, because Answer rolls back after each
    // one and would otherwise take the seed with it.
    conn.Commit();
}

// Compares an answer with the expected text, exactly for rows and counts, loosely for refusals.
// The engines may word an error differently around the common part, so only that part has to
// occur, in the same letter case.
bool Matches(const QString& got, const QString& expected)
{
    // The prefix is 7 characters long, so mid(7) leaves the wanted part: "error: Overflow" accepts
    // any error whose message contains "Overflow". The answer must be an error too, so a row that
    // happens to contain the word does not pass.
    if (expected.startsWith(QLatin1String("error: ")))
        return got.startsWith(QLatin1String("error: ")) && got.contains(expected.mid(7));
    return got == expected;
}

} // namespace

// Seeds one database for each engine and puts every case to both. Each answer is held against the
// written expectation and not against the other engine, so a mistake the two have in common still
// fails.
TEST(TwoEngines, AccessDialectCasesAnsweredAlike)
{
    // Texts such as "5/03/2004" are read by the short date format, and the cases expect the day
    // first, so the settings are put in a known state before any case runs.
    ResetFormatSettings();
    // Declared before the connection, and so destroyed after it: the connection to the file goes
    // first, then the folder that holds it.
    TestSupport::TempFolder folder;
    TDbConnectParams file;
    file.Database = folder.File(QStringLiteral("TAV.mdb"));
    // The folder is new and has no database in it yet, so the engine is told to create the file.
    // The mdb ending is only a name; SqliteEngine opens it.
    file.Create = true;
    TDbConnectionPtr sqlite = SqliteEngine().Connect(file);
    Seed(*sqlite);

    TestSupport::TServerDatabase database;
    // Without a usable server database the test fails and stops here, before any case has run on
    // either engine.
    ASSERT_TRUE(database.Valid());
    TDbConnectParams server;
    // For the server, the Database field carries a descriptor instead of a file path, and Create
    // is left at its default.
    server.Database = database.Descriptor();
    TDbConnectionPtr pg = PostgresEngine().Connect(server);
    Seed(*pg);

    for (const Case& c : Cases) {
        const QString expected = QString::fromUtf8(c.Expected);
        // Both answers are taken before either is judged, and the EXPECT checks below do not end
        // the loop, so one run lists each case that differs and on which engine.
        const QString onFile = Answer(*sqlite, c);
        const QString onServer = Answer(*pg, c);
        // The case name and the raw answer are printed because the EXPECT alone would only say
        // that Matches returned false.
        EXPECT_TRUE(Matches(onFile, expected)) << c.Name << "\n  embedded engine: " << onFile.toStdString();
        EXPECT_TRUE(Matches(onServer, expected)) << c.Name << "\n  server: " << onServer.toStdString();
    }
}
