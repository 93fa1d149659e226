// The SQL texts of the livestock module's queries.
#include "Shared/db/dbLSData.h"

#include "Shared/db/dbModuleSQL.h"

#include <QHash>
#include <algorithm>

namespace {

// A livestock record query: the rows of one record kind with the mob (code, category, sub-category,
// year born, and the record's group or else the mob's nickname as MobGroup), the paddock (farm and
// paddock, "Yards" for paddock -1), the job's movement-book number and whether the farm is logged
// out to the hand-held; counts appear as Tally.
struct TLSRec {
    // Serves as both the FROM table and the prefix of the common columns, so it must have MobID,
    // PdkID, ClientID and JobNo columns for the standard joins to work.
    QString Table;
    QString Tally;          // the count's expression when the table has no Tally of its own
    // When false, MobGroup is the mob's nickname alone, because naming a [Group] column the table
    // lacks would make the whole query fail.
    bool HasGroup = true;   // the table has a Group column
    // Written without a leading comma: LSRecordSQL adds the separator. Several columns go in one
    // string with commas between them.
    QString Extra;          // the kind's own columns
    // These come after the four standard joins, so their conditions may refer to LS_MobsList,
    // LSPaddockList, Farms and LS_JobNoMSBNo.
    QStringList Joins;      // their joins
    // The bare condition, without the WHERE keyword; empty selects every row of the table.
    QString Where;
    QString OrderBy;
    bool Distinct = false;
};

// Builds the text in the order columns, joins, WHERE, ORDER BY, leaving out the optional parts
// whose strings are empty. No terminator is added, so finished texts can be strung together, as
// NumRecs does with UNION ALL.
QString LSRecordSQL(const TLSRec& r)
{
    const QString& x = r.Table;
    QStringList columns{x + QStringLiteral(".*")};
    // With no expression given there is no AS Tally column; a Tally then comes through the table's
    // own .* columns, if it has one.
    if (!r.Tally.isEmpty())
        columns << r.Tally + QStringLiteral(" AS Tally");
    // A null or empty [Group] falls back on the nickname, since Nz turns null into '' before the
    // comparison. A row with group 'A' shows 'A'; one with a null group in a mob nicknamed 'Reds'
    // shows 'Reds'.
    columns << QStringLiteral("LS_MobsList.MobCode") << QStringLiteral("LS_MobsList.CatID") << QStringLiteral("LS_MobsList.SubCatID")
            << QStringLiteral("LS_MobsList.YearBorn")
            << (r.HasGroup ? QStringLiteral("IIf(Nz(%1.[Group],'') = '', LS_MobsList.NickName, %1.[Group]) AS MobGroup").arg(x)
                           : QStringLiteral("LS_MobsList.NickName AS MobGroup"))
            << QStringLiteral("IIf(%1.PdkID = -1, '', LSPaddockList.Farm) AS Farm").arg(x)
            << QStringLiteral("IIf(%1.PdkID = -1, 'Yards', LSPaddockList.Pdk) AS Pdk").arg(x) << QStringLiteral("LS_JobNoMSBNo.MSBNo")
            << QStringLiteral("Farms.LSLoggedOutToPP");
    if (!r.Extra.isEmpty())
        columns << r.Extra;
    // Left joins keep a record whose mob, paddock, farm or movement-book number is not found; its
    // joined columns are then null. The Farms join takes its key from LSPaddockList.FarmID, so it
    // has to follow the paddock join.
    QStringList joins{QStringLiteral("LEFT JOIN LS_MobsList ON %1.MobID = LS_MobsList.MobID").arg(x),
                      QStringLiteral("LEFT JOIN LSPaddockList ON (%1.PdkID = LSPaddockList.PdkID) AND (%1.ClientID = LSPaddockList.ClientID)").arg(x),
                      QStringLiteral("LEFT JOIN Farms ON LSPaddockList.FarmID = Farms.FarmID"),
                      QStringLiteral("LEFT JOIN LS_JobNoMSBNo ON (%1.ClientID = LS_JobNoMSBNo.ClientID) AND (%1.JobNo = LS_JobNoMSBNo.JobNo)").arg(x)};
    // Appended last so that a kind's own joins can build on the standard ones, as the category
    // join of SupRecs does with LS_MobsList.CatID.
    joins << r.Joins;
    QString sql = QStringLiteral("SELECT ") + (r.Distinct ? QStringLiteral("DISTINCT ") : QString()) + columns.join(QStringLiteral(", "))
                + QStringLiteral("\nFROM ") + NestedJoins(x, joins);
    if (!r.Where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + r.Where;
    if (!r.OrderBy.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + r.OrderBy;
    return sql;
}

// LS_MobStats holds a separate count column for each kind of change, so a kind is chosen by two
// things together: the column given as tally and the condition in where. Passing the wrong pair
// would show one kind's rows with another kind's count.
TLSRec MobStatsRecord(const QString& tally, const QString& where)
{
    TLSRec r;
    r.Table = QStringLiteral("LS_MobStats");
    r.Tally = tally;
    r.Where = where;
    return r;
}

// Treatments and the other mob records, with their activity, method, consumable and unit; the
// record's total cost (TtlCst) is also given as TotCost, the total every record kind shows by.
TLSRec MobRecsRecord(const QString& where)
{
    TLSRec r;
    r.Table = QStringLiteral("LS_MobRecs");
    // Callers may extend this list, but must begin their addition with a comma because the text is
    // never empty.
    r.Extra = QStringLiteral("LS_MobRecs.TtlCst AS TotCost, LS_Activity.Activity, LS_Method.Method, Consumables.Consumable, Units.Unit");
    // The activity join is more than a caption lookup: the treatment and pregnancy-test conditions
    // compare LS_Activity.Activity, so they are valid only in queries built from this record.
    r.Joins = {QStringLiteral("LEFT JOIN LS_Activity ON LS_MobRecs.ActivityID = LS_Activity.ActivityId"),
               QStringLiteral("LEFT JOIN LS_Method ON LS_MobRecs.MethodID = LS_Method.MethodId"),
               QStringLiteral("LEFT JOIN Consumables ON LS_MobRecs.ConID = Consumables.ConID"),
               QStringLiteral("LEFT JOIN Units ON LS_MobRecs.UnitID = Units.UnitID")};
    r.Where = where;
    return r;
}

// The purchase columns: breed, supplier, the notice's fields and the vendor.
TLSRec PurchasesRecord(const QString& tally, const QString& where)
{
    // Starts from the plain stats record and adds only columns and joins, so the caller still
    // chooses the count column and condition: Purchases for bought stock, Transfers for
    // KelmPurchReps.
    TLSRec r = MobStatsRecord(tally, where);
    // Vendor takes the first non-empty of supplier, notice consignor and ''. With no supplier and
    // ConsignedFrom 'Hill Farm' it shows 'Hill Farm'; with both filled in, the supplier wins.
    r.Extra = QStringLiteral(
        "QV_Breeds.Breed, InvSuppliers.Supplier, QV_AllSANS.SANTypeDisplay, QV_AllSANS.ConsignedFrom, QV_AllSANS.ConsignedTo, "
        "QV_AllSANS.Station, QV_AllSANS.DisplaySANID, IIf(Nz(InvSuppliers.Supplier,'') <> '', InvSuppliers.Supplier, "
        "IIf(Nz(QV_AllSANS.ConsignedFrom,'') <> '', QV_AllSANS.ConsignedFrom, '')) AS Vendor, True AS HealthStatusEntered");
    // All three are left joins, so a purchase without a breed, supplier or notice is still listed,
    // with nulls in those columns.
    r.Joins = {QStringLiteral("LEFT JOIN QV_Breeds ON LS_MobStats.BreedID = QV_Breeds.BreedID"),
               QStringLiteral("LEFT JOIN InvSuppliers ON LS_MobStats.SupplierID = InvSuppliers.SupplierID"),
               QStringLiteral("LEFT JOIN QV_AllSANS ON LS_MobStats.SANID = QV_AllSANS.SANID")};
    return r;
}

// Sales (or group transfers out) summed per job, sequence, mob and paddock, with the group the rows
// were sold under.
QString GroupedSalesSQL(const QString& countColumn, const QString& where)
{
    // The same list feeds both SELECT and GROUP BY, because a column selected outside an aggregate
    // has to be grouped. A column added here therefore reaches both places, but it also splits the
    // sums wherever its value differs within a job.
    const QString keys = QStringLiteral(
        "LS_MobStats.ClientID, LS_MobStats.JobNo, LS_MobStats.Sequence, LS_MobStats.MobID, LS_MobStats.PdkID, LS_MobStats.[Group], LS_MobStats.ActivityID, "
        "LS_MobStats.TheDate, LS_MobStats.SaleGroup, LS_MobStats.SalesClassID, LS_MobStats.SANID, LS_MobStats.SupplierID, "
        "LS_MobStats.DressedOrLiveWeight, LS_MobStats.PriceDetails, LS_MobStats.Comments, LS_MobsList.MobCode, LS_MobsList.CatID, "
        "LS_MobsList.SubCatID, LS_MobsList.YearBorn, LS_MobsList.NickName, LSPaddockList.Farm, LSPaddockList.Pdk, LS_JobNoMSBNo.MSBNo, "
        "Farms.LSLoggedOutToPP");
    // The three-argument arg call fills the markers in one pass, so text inside one argument is
    // not taken for another's marker. Avg counts each row once whatever its head count: rows of 10
    // head at 400 and 30 head at 500 give 450. HAVING drops groups whose count sums to zero or
    // less, which matters for the group transfers, since their condition tests only the activity.
    return QStringLiteral("SELECT %1, Sum(LS_MobStats.%2) AS Tally, Sum(LS_MobStats.TotVal) AS TotVal, Avg(LS_MobStats.AvgWeight) AS "
                          "AvgWeight, Avg(LS_MobStats.PriceKg) AS PriceKg, Avg(LS_MobStats.CostPerHead) AS CostPerHead, True AS "
                          "HealthStatusEntered\n"
                          "FROM (((LS_MobStats LEFT JOIN LS_MobsList ON LS_MobStats.MobID = LS_MobsList.MobID) LEFT JOIN LSPaddockList ON "
                          "(LS_MobStats.PdkID = LSPaddockList.PdkID) AND (LS_MobStats.ClientID = LSPaddockList.ClientID)) LEFT JOIN Farms "
                          "ON LSPaddockList.FarmID = Farms.FarmID) LEFT JOIN LS_JobNoMSBNo ON (LS_MobStats.ClientID = "
                          "LS_JobNoMSBNo.ClientID) AND (LS_MobStats.JobNo = LS_JobNoMSBNo.JobNo)\n"
                          "WHERE %3\n"
                          "GROUP BY %1\n"
                          "HAVING Sum(LS_MobStats.%2) > 0")
        .arg(keys, countColumn, where);
}

// Sales summed by sale group and class.
QString SalesByGroupSQL(const QString& view)
{
    // The view must supply both a Sales and a Transfers column. Each goes through Nz before the
    // addition because null plus a number is null: Sales 12 with Transfers null gives 12.
    // SaleGroupDisplay depends only on the grouped SaleGroup, so it needs no place of its own in
    // GROUP BY.
    return QStringLiteral("SELECT %1.ClientID, %1.SaleGroup, IIf(Nz(%1.SaleGroup,'') = '', '', %1.SaleGroup) AS SaleGroupDisplay, "
                          "%1.SalesClass, %1.DressedOrLiveWeight, Sum(Nz(%1.Sales,0) + Nz(%1.Transfers,0)) AS Tally, Sum(%1.TotVal) AS TotVal, "
                          "Avg(%1.AvgWeight) AS AvgWeight\n"
                          "FROM %1\n"
                          "GROUP BY %1.ClientID, %1.SaleGroup, %1.SalesClass, %1.DressedOrLiveWeight")
        .arg(view);
}

// Ends after GROUP BY so that each user can append its own ORDER BY: ReconReps sorts by farm and
// paddock first, ReconReps2 by mob first. Several rows of one mob in one paddock are summed into
// one.
const QString StockOnHand = QStringLiteral(
    "SELECT LS_CurrentStkdPdks.ClientID, LS_CurrentStkdPdks.Farm, LS_CurrentStkdPdks.Pdk, LS_CurrentStkdPdks.PdkID, "
    "LS_CurrentStkdPdks.MobID, LS_CurrentStkdPdks.MobCode, LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.SubCategory, "
    "LS_CurrentStkdPdks.Sex, Sum(LS_CurrentStkdPdks.Tally) AS Tally\n"
    "FROM LS_CurrentStkdPdks\n"
    "WHERE LS_CurrentStkdPdks.PdkID <> -99\n"
    "GROUP BY LS_CurrentStkdPdks.ClientID, LS_CurrentStkdPdks.Farm, LS_CurrentStkdPdks.Pdk, LS_CurrentStkdPdks.PdkID, "
    "LS_CurrentStkdPdks.MobID, LS_CurrentStkdPdks.MobCode, LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.SubCategory, "
    "LS_CurrentStkdPdks.Sex");

// The record queries whose server-dialect twins the module keeps, by the twin's name.
const char* const ServerTwins[][2] = {
    {"MovRecs_SQLServer", "MovRecs"},
    {"PchRecs_SQLServer", "PchRecs"},
    {"SalRecs_SQLServer", "SalRecs"},
    {"AgtAwayRecs_SQLServer", "AgtAwayRecs"},
    {"AgtReturnRecs_SQLServer", "AgtReturnRecs"},
    {"AgtRecs_SQLServer", "Agtrecs"},
    {"SplitRecs_SQLServer", "SplitRecs"},
    {"TrnRecs_SQLServer", "TrnRecs"},
    {"KelmGrpSalesRecs_SQLServer", "KelmGrpSalesRecs"},
    {"KelmGroupSalesBySaleGroups_SQLServer", "KelmGroupSalesBySaleGroups"},
    {"BthRecs_SQLServer", "Bthrecs"},
    {"KelmAuditTrail_SQLServer", "KelmAuditTrail"},
    {"AttRecs_SQLServer", "AttRecs"},
    {"NumRecs_SQLServer_Kelm", "NumRecs"},
    {"LSErrorRecs_SQLServer", "LSErrorRecs"},
    {"SalRecs_Kelm_SR_Sale", "SalRecs"},
    {"KelmGrpSalesRecs_SRSale", "KelmGrpSalesRecs"},
    {"AttRecs_SQLServerOrig", "AttRecs"},
    {"ShearingRecs_SQLServer", "ShearingRecs"},
};

// The arguments of a call whose opening parenthesis is at open; end receives the closing one. Each
// argument is the text between the separating commas (outside quotes and inner parentheses), trimmed.
QStringList CallArguments(const QString& text, int open, int& end)
{
    // One scan from left to right, with depth 0 meaning the call's own level. For Nz(x,'a,b') the
    // comma inside the quotes does not separate, so the result is x and 'a,b', and end points at
    // the last parenthesis.
    QStringList args;
    int start = open + 1;
    int depth = 0;
    QChar quote;
    for (int i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside a text closes it and the next character opens it again, so
            // 'it''s' is passed over as a whole without special handling.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // At depth 0 this parenthesis closes the call itself; any deeper one closes an inner
            // parenthesis and only lowers the depth.
            if (depth == 0) {
                // The last argument has no comma after it, so it is taken here. A call with
                // nothing between its parentheses yields one empty argument, not an empty list.
                args << QStringView(text).mid(start, i - start).trimmed().toString();
                end = i;
                return args;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            // In IIf(Nz(d,0) <= 0, 1, d) the comma within Nz is at depth 1 and skipped, so the
            // first argument is Nz(d,0) <= 0.
            args << QStringView(text).mid(start, i - start).trimmed().toString();
            start = i + 1;
        }
    }
    // The text ended before the call was closed. The -1 tells the caller to leave the call as it
    // stands, since the arguments found so far cannot be relied on.
    end = -1;
    return {};
}

// The underscore counts as part of a word, so a name such as Is_True is not mistaken for the word
// True. Dots, brackets, quotes and spaces all end a word.
bool IsSqlWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// The first place at or after from where the word (of lower-case letters, matched without case)
// stands with no word character before it and, for a call, spaces and an opening parenthesis after
// it (open receives the parenthesis's place), else no word character after it; -1 when none.
int FindSqlWord(const QString& text, int from, QLatin1String word, bool call, int& open)
{
    const int n = int(text.size());
    const int w = int(word.size());
    // The first letter rules out nearly every place before the neighbours are looked at: with the
    // case bit set, only the letter in either case gives the word's (lower-case) first letter.
    const char16_t first = char16_t(word[0].unicode());
    // QChar is a 16-bit UTF-16 unit, so its data can be read as char16_t. The pointer stays valid
    // because the text is not changed during the search.
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    // The bound p + w <= n keeps the letter comparison below inside the text, and a negative start
    // is treated as 0. The word itself must not be empty, as its first letter is read above.
    for (int p = std::max(from, 0); p + w <= n; ++p) {
        // For the word iif, 'I' (0x49) becomes 0x69, which is 'i', so both cases pass this test.
        if (char16_t(t[p] | 0x20) != first)
            continue;
        if (p > 0 && IsSqlWordChar(text[p - 1]))
            continue;
        int k = 0;
        // Folds A to Z only and leaves the loop at the first difference; k reaches w only when
        // every letter matched.
        while (k < w) {
            char16_t c = text[p + k].unicode();
            if (c >= 'A' && c <= 'Z')
                c = char16_t(c + ('a' - 'A'));
            if (c != char16_t(word[k].unicode()))
                break;
            ++k;
        }
        if (k < w)
            continue;
        int q = p + w;
        // A call may have blanks, tabs or line breaks before its parenthesis, so "IIf (" is found
        // as well. A longer name such as nzx( fails here, because neither a blank nor a
        // parenthesis follows the word. A miss continues the search at the next place.
        if (call) {
            while (q < n && (text[q] == QLatin1Char(' ') || (text[q].unicode() >= 9 && text[q].unicode() <= 13)))
                ++q;
            if (q < n && text[q] == QLatin1Char('(')) {
                open = q;
                return p;
            }
        } else if (q >= n || !IsSqlWordChar(text[q])) {
            return p;
        }
    }
    return -1;
}

// Rewrites every call of the function (without case) with the builder, innermost arguments first.
QString RewriteCalls(QString text, QLatin1String function, const std::function<QString(const QStringList&)>& build)
{
    // Each round rewrites one outermost call and moves on past it, until none is left or a call
    // has no closing parenthesis.
    int from = 0;
    for (;;) {
        int open = 0;
        const int start = FindSqlWord(text, from, function, true, open);
        if (start < 0)
            return text;
        int end = 0;
        QStringList args = CallArguments(text, open, end);
        // Calls before this place are already rewritten; the unclosed one and whatever follows it
        // stay as they are.
        if (end < 0)
            return text;
        // The arguments are finished before the builder sees them. IIf(a, IIf(b, 1, 2), 3) first
        // turns its second argument into CASE WHEN b THEN 1 ELSE 2 END, then the whole becomes
        // CASE WHEN a THEN that text ELSE 3 END.
        for (QString& a : args)
            a = RewriteCalls(a, function, build);
        const QString replacement = build(args);
        text.replace(start, end + 1 - start, replacement);
        // Continuing after the replacement is enough because the recursion has dealt with the
        // nested calls, and it guarantees an end even if a builder's output contained the
        // function's own name.
        from = start + replacement.size();
    }
}

// Replaces every whole word (without case) with the text.
void ReplaceSqlWord(QString& text, QLatin1String word, const QString& by)
{
    // Filled only for calls; it is here because FindSqlWord needs somewhere to write.
    int open = 0;
    // The search resumes behind the inserted text, so the replacement is not examined again and
    // may have another length than the word.
    for (int at = FindSqlWord(text, 0, word, false, open); at >= 0; at = FindSqlWord(text, at + int(by.size()), word, false, open))
        text.replace(at, word.size(), by);
}

} // namespace

QString ServerDialectSQL(const QString& accessSQL)
{
    // IIf goes first and passes its Nz calls through untouched, for the next step to find inside
    // the CASE. IIf(Nz(g,'') = '', n, g) becomes CASE WHEN Nz(g,'') = '' THEN n ELSE g END and
    // then CASE WHEN COALESCE(g, '') = '' THEN n ELSE g END. A missing argument comes out as empty
    // text.
    QString sql = RewriteCalls(accessSQL, QLatin1String("iif"), [](const QStringList& a) {
        return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(a.value(0), a.value(1), a.value(2));
    });
    sql = RewriteCalls(sql, QLatin1String("nz"), [](const QStringList& a) {
        // Nz with one argument gets 0 as its substitute, so Nz(x) becomes COALESCE(x, 0).
        return QStringLiteral("COALESCE(%1, %2)").arg(a.value(0), a.value(1, QStringLiteral("0")));
    });
    // Whole words only, so a column whose name merely contains the letters keeps its name.
    ReplaceSqlWord(sql, QLatin1String("true"), QStringLiteral("1"));
    ReplaceSqlWord(sql, QLatin1String("false"), QStringLiteral("0"));
    // Matches the operator only with a space on each side, so concatenations in the query texts
    // have to be written that way to be converted.
    sql.replace(QStringLiteral(" & "), QStringLiteral(" + "));
    // Comes after the call rewriting, which accepts either kind of quote as a text delimiter.
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    return sql + QStringLiteral(" /*KX*/");
}

// Builds the list afresh at each call, in creation order: first the Access-dialect queries, then
// the server twins, which copy their text from entries already in the list.
QList<TLSDataQueryDef> LSDataQueryDefs()
{
    QList<TLSDataQueryDef> defs;
    // For summaries, views and unions, whose rows are not single records of one table: Table stays
    // empty. The values are given in the order of the struct's fields, so a field inserted there
    // shifts what is set here.
    const auto add = [&defs](const char* name, const QString& sql, bool filterByID = true) {
        defs.append({QString::fromLatin1(name), sql, filterByID, QString()});
    };
    // A record query over one table: its edits go to the edit/delete log under that table.
    const auto addRecord = [&defs](const char* name, const TLSRec& r, bool filterByID = true) {
        // Passing r.Table along ties the query to the table whose rows it edits, so the text and
        // the table name cannot drift apart.
        defs.append({QString::fromLatin1(name), LSRecordSQL(r), filterByID, r.Table});
    };

    // The test is <> 0 and not > 0, so negative birth counts are listed too; rows with a null
    // count are left out.
    addRecord("Bthrecs", MobStatsRecord(QStringLiteral("LS_MobStats.Births"), QStringLiteral("LS_MobStats.Births <> 0")));
    {
        // Every number change of a mob, one selection per count column, each naming its change as the
        // number-change page's alteration list names it.
        const char* const changes[][3] = {
            // Estimated deaths are number changes of their own activity, listed (and edited) with them.
            {"DeathsSA", "(LS_MobStats.DeathsSA > 0) AND (LS_MobStats.ActivityID IN (1154, 1175))", "Deaths"},
            {"DeathsReinst", "LS_MobStats.DeathsReinst > 0", "Reinstated Deaths"},
            {"LossesSA", "LS_MobStats.LossesSA > 0", "Lost"},
            {"Found", "(LS_MobStats.Found > 0) AND (LS_MobStats.ActivityID = 1154)", "Found"},
            {"RationsSA", "LS_MobStats.RationsSA > 0", "Rations"},
            {"RationsReinst", "LS_MobStats.RationsReinst > 0", "Reinstated Rations"},
            {"StraysIn", "LS_MobStats.StraysIn > 0", "Strays In"},
            {"StraysOut", "LS_MobStats.StraysOut > 0", "Strays Removed"},
            {"Add", "LS_MobStats.[Add] > 0", "Add (Tally Update)"},
            {"Remove", "LS_MobStats.Remove > 0", "Remove (Tally Update)"},
            {"Found", "(LS_MobStats.Found <> 0) AND (LS_MobStats.ActivityID = 1185)", "Found"},
        };
        QStringList parts;
        for (const auto& c : changes) {
            // The brackets are needed for Add, which is a reserved word in Access SQL, and do no
            // harm to the other column names.
            TLSRec r = MobStatsRecord(QStringLiteral("LS_MobStats.[%1]").arg(QLatin1String(c[0])), QString::fromLatin1(c[1]));
            // The fixed text tells the selections apart once they are joined. Found appears twice,
            // under activities 1154 and 1185, so one row cannot come up in both.
            r.Extra = QStringLiteral("'%1' AS Adjustment").arg(QLatin1String(c[2]));
            // A row with several counts filled in is listed once for each: StraysIn 3 and LossesSA
            // 1 give a 'Strays In' row with Tally 3 and a 'Lost' row with Tally 1.
            parts << LSRecordSQL(r);
        }
        // UNION ALL keeps rows that happen to be equal, where UNION would merge them. The
        // selections must have the same columns in the same order, which holds because each comes
        // from LSRecordSQL with the same kind of record.
        add("NumRecs", parts.join(QStringLiteral("\nUNION ALL\n")));
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_StkdPdks");
        r.Distinct = true;
        // Comparing with 0 works for a yes/no value in both dialects: Access stores True as -1,
        // the server bit as 1, and both differ from 0.
        r.Where = QStringLiteral("(LS_StkdPdks.Current <> 0) AND ((LS_StkdPdks.BCDExcept = '#') OR (LS_StkdPdks.BCDExcept = 'N'))");
        addRecord("PdkRecs", r);
    }
    {
        TLSRec r = MobRecsRecord(QStringLiteral("LS_MobRecs.ActivityID = 1"));
        // Begins with a comma because MobRecsRecord has already filled Extra.
        r.Extra += QStringLiteral(", LS_Categories.Category");
        r.Joins << QStringLiteral("LEFT JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID");
        addRecord("SupRecs", r);
    }
    // Matings and pregnancy tests are mob records of the activities named "Mating" and "Pregnancy" (older
    // datasets kept pregnancy tests under -2): they have records of their own, never treatments.
    const QString treatments = QStringLiteral("(LS_MobRecs.ActivityID > 1) AND (LS_MobRecs.ActivityID <> 9) AND (LS_MobRecs.ActivityID <> 14) AND "
                                              "((LS_Activity.Activity IS NULL) OR (LS_Activity.Activity NOT IN ('Mating','Pregnancy')))");
    // Accepts either the old activity number or the activity's name. The outer parentheses keep
    // the OR together should another condition be added with AND.
    const QString pregnancyTests = QStringLiteral("((LS_MobRecs.ActivityID = -2) OR (LS_Activity.Activity = 'Pregnancy'))");
    // The treatments condition tests the activity name for null on its own, because NULL NOT IN
    // (...) is not true in SQL and would drop records whose activity is not in LS_Activity.
    // Activities 1, 9 and 14 are left to SupRecs and ShearingRecs.
    addRecord("VetRecs", MobRecsRecord(treatments));
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_MatingRecords");
        addRecord("MatRecs", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_Harvest");
        r.Extra = QStringLiteral("LS_HarvestTypes.Item, Units.Unit");
        r.Joins = {QStringLiteral("LEFT JOIN LS_HarvestTypes ON LS_Harvest.HarvestID = LS_HarvestTypes.HarvestID"),
                   QStringLiteral("LEFT JOIN Units ON LS_Harvest.UnitID = Units.UnitID")};
        addRecord("HarRecs", r);
    }
    add("StockedPaddocks", QStringLiteral("SELECT ls_StockedPaddocks.*\nFROM ls_StockedPaddocks\nWHERE ls_StockedPaddocks.Current <> 0\n"
                                          "ORDER BY ls_StockedPaddocks.Farm, ls_StockedPaddocks.Pdk, ls_StockedPaddocks.MobCode"));
    // The left joins keep moves whose mob or paddock is not found. Rows run mob by mob, and by
    // date within a mob.
    add("MobMovements",
        QStringLiteral("SELECT ls_MobMoves.*, LS_MobsList.MobCode, LSPaddockList.Farm, LSPaddockList.Pdk\n"
                       "FROM (ls_MobMoves LEFT JOIN LS_MobsList ON ls_MobMoves.MobID = LS_MobsList.MobID) LEFT JOIN LSPaddockList ON "
                       "(ls_MobMoves.PdkID = LSPaddockList.PdkID) AND (ls_MobMoves.ClientID = LSPaddockList.ClientID)\n"
                       "ORDER BY LS_MobsList.MobCode, ls_MobMoves.TheDate"));
    add("ReconReps", StockOnHand + QStringLiteral("\nORDER BY LS_CurrentStkdPdks.Farm, LS_CurrentStkdPdks.Pdk, LS_CurrentStkdPdks.MobCode"));
    // An Access crosstab: each YearBorn in the data becomes a column, so the field names are not
    // fixed and change with the rows selected. TRANSFORM and PIVOT are Access syntax, and this
    // query has no server twin.
    add("AgeSexCat", QStringLiteral("TRANSFORM Sum(LS_CurrentStkdPdks.Tally) AS SumOfTally\n"
                                    "SELECT LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.Sex\n"
                                    "FROM LS_CurrentStkdPdks\n"
                                    "WHERE LS_CurrentStkdPdks.PdkID <> -99\n"
                                    "GROUP BY LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.Sex\n"
                                    "PIVOT LS_CurrentStkdPdks.YearBorn"));
    add("StockingRates", QStringLiteral("SELECT LS_StockingRates.*\nFROM LS_StockingRates\nORDER BY LS_StockingRates.Farm, LS_StockingRates.Pdk"));
    // The inner join limits the list to paddocks with at least one stocking row, so one never
    // stocked does not appear. The subquery leaves out null paddocks because a single null would
    // keep NOT IN from ever being true. A latest OutDate ten days ago gives DaysEmpty 10.
    add("EmptyPaddocks",
        QStringLiteral("SELECT LSPaddockList.ClientID, LSPaddockList.Farm, LSPaddockList.FarmID, LSPaddockList.Pdk, LSPaddockList.PdkID, "
                       "Max(LS_StkdPdks.OutDate) AS LastOutDate, Int(Date() - Max(LS_StkdPdks.OutDate)) AS DaysEmpty\n"
                       "FROM LSPaddockList INNER JOIN LS_StkdPdks ON LSPaddockList.PdkID = LS_StkdPdks.PdkID\n"
                       "WHERE (LSPaddockList.PdkID > 0) AND (LSPaddockList.PdkID NOT IN (SELECT S.PdkID FROM LS_StkdPdks AS S WHERE "
                       "(S.Current <> 0) AND (S.Tally <> 0) AND (S.PdkID IS NOT NULL)))\n"
                       "GROUP BY LSPaddockList.ClientID, LSPaddockList.Farm, LSPaddockList.FarmID, LSPaddockList.Pdk, LSPaddockList.PdkID\n"
                       "ORDER BY LSPaddockList.Farm, LSPaddockList.Pdk"));
    addRecord("PrgRecs", MobRecsRecord(pregnancyTests));
    {
        // Same rows as Bthrecs, but in date and mob order for reporting.
        TLSRec r = MobStatsRecord(QStringLiteral("LS_MobStats.Births"), QStringLiteral("LS_MobStats.Births <> 0"));
        r.OrderBy = QStringLiteral("LS_MobStats.TheDate, LS_MobsList.MobCode");
        addRecord("BirthReps", r);
    }
    {
        TLSRec r = MobRecsRecord(pregnancyTests);
        r.OrderBy = QStringLiteral("LS_MobRecs.TheDate, LS_MobsList.MobCode");
        addRecord("PregReps", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_MatingRecords");
        r.OrderBy = QStringLiteral("LS_MatingRecords.TheDate, LS_MobsList.MobCode");
        addRecord("MatingReps1", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_StkdPdks");
        r.OrderBy = QStringLiteral("LS_MobsList.MobCode, LS_StkdPdks.TheDate, LS_StkdPdks.Sequence");
        addRecord("AuditTrail", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_Harvest");
        r.Extra = QStringLiteral("LS_HarvestTypes.Item");
        r.Joins = {QStringLiteral("LEFT JOIN LS_HarvestTypes ON LS_Harvest.HarvestID = LS_HarvestTypes.HarvestID")};
        r.OrderBy = QStringLiteral("LS_Harvest.TheDate");
        addRecord("ProdRecs", r);
    }
    // A null, zero or negative DSE counts as 1 per head: 20 head at 1.5 give a TotalDSE of 30, and
    // 20 head at 0 give 20. The text has no date condition; TheDate and OutDate are selected
    // alongside.
    add("StockRatesAnyDate",
        QStringLiteral("SELECT ls_StockedPaddocks.ClientID, ls_StockedPaddocks.Farm, ls_StockedPaddocks.FarmID, ls_StockedPaddocks.Pdk, "
                       "ls_StockedPaddocks.PdkID, ls_StockedPaddocks.DseArea, ls_StockedPaddocks.MobID, ls_StockedPaddocks.MobCode, "
                       "ls_StockedPaddocks.TheDate, ls_StockedPaddocks.OutDate, ls_StockedPaddocks.Tally, ls_StockedPaddocks.DSE, "
                       "ls_StockedPaddocks.Tally * IIf(Nz(ls_StockedPaddocks.DSE,0) <= 0, 1, ls_StockedPaddocks.DSE) AS TotalDSE\n"
                       "FROM ls_StockedPaddocks"));
    // DSE here is the row's total, not the rate per head: 20 head at 1.5 give 30. Without a
    // positive rate it is the tally itself, the same rule as in StockRatesAnyDate.
    add("StkRateReports",
        QStringLiteral("SELECT LS_CurrentStkdPdks.ClientID, LS_CurrentStkdPdks.Farm, LS_CurrentStkdPdks.FarmID, LS_CurrentStkdPdks.Pdk, "
                       "LS_CurrentStkdPdks.PdkID, LS_CurrentStkdPdks.DseArea, LS_CurrentStkdPdks.MobID, LS_CurrentStkdPdks.MobCode, "
                       "LS_CurrentStkdPdks.[Group], LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.SubCategory, LS_CurrentStkdPdks.Sex, "
                       "LS_CurrentStkdPdks.Tally, IIf(Nz(LS_CurrentStkdPdks.DSE,0) > 0, LS_CurrentStkdPdks.Tally * LS_CurrentStkdPdks.DSE, "
                       "LS_CurrentStkdPdks.Tally) AS DSE, LS_CurrentStkdPdks.BodyWgt\n"
                       "FROM LS_CurrentStkdPdks\n"
                       "ORDER BY LS_CurrentStkdPdks.Farm, LS_CurrentStkdPdks.Pdk"));
    add("MobWeightsReport", QStringLiteral("SELECT * FROM ls_Mobs"));
    // Both parameters need values before the query is opened. BETWEEN includes its ends, so a
    // weight equal to Lo or Hi is in the range.
    add("WeightRangeRep", QStringLiteral("SELECT ls_Mobs.*\nFROM ls_Mobs\nWHERE (ls_Mobs.Current <> 0) AND (ls_Mobs.BodyWgt BETWEEN :Lo AND :Hi)"));
    add("ReconReps2", StockOnHand + QStringLiteral("\nORDER BY LS_CurrentStkdPdks.MobCode, LS_CurrentStkdPdks.Farm, LS_CurrentStkdPdks.Pdk"));
    {
        TLSRec r = PurchasesRecord(QStringLiteral("LS_MobStats.Purchases"), QStringLiteral("LS_MobStats.Purchases > 0"));
        r.OrderBy = QStringLiteral("LS_MobStats.TheDate");
        addRecord("PurchReps", r);
    }
    add("SalesRpt", QStringLiteral("SELECT ls_sales.* FROM ls_sales"));
    add("SalesBySaleGroups", SalesByGroupSQL(QStringLiteral("ls_sales")));
    // Rows with sale group 'E' are shown by AgtAwayRecs and AgtReturnRecs instead. The IS NULL
    // tests are needed because a comparison with null is not true, so rows without a sale group or
    // activity would otherwise vanish.
    addRecord("Agtrecs", MobStatsRecord(QStringLiteral("LS_MobStats.Agistments"),
                                  QStringLiteral("(LS_MobStats.Agistments <> 0) AND ((LS_MobStats.SaleGroup IS NULL) OR "
                                                 "(LS_MobStats.SaleGroup <> 'E')) AND ((LS_MobStats.ActivityID IS NULL) OR "
                                                 "((LS_MobStats.ActivityID <> 1172) AND (LS_MobStats.ActivityID <> 1173)))")));
    addRecord("PchRecs", PurchasesRecord(QStringLiteral("LS_MobStats.Purchases"), QStringLiteral("LS_MobStats.Purchases > 0")));
    // Registered without a record table because each row sums several LS_MobStats rows and does
    // not stand for a single record.
    add("SalRecs", GroupedSalesSQL(QStringLiteral("Sales"), QStringLiteral("LS_MobStats.Sales > 0")));
    // Activity 1174 is left out since KelmGrpSalesRecs lists those transfers. Both directions are
    // included, as the test is <> 0.
    addRecord("TrnRecs", MobStatsRecord(QStringLiteral("LS_MobStats.Transfers"),
                                  QStringLiteral("(LS_MobStats.Transfers <> 0) AND ((LS_MobStats.ActivityID IS NULL) OR "
                                                 "(LS_MobStats.ActivityID <> 1174))")));
    // The sign tells the direction: a count of -5 is five head sent away and belongs here, while
    // +5 is listed by AgtReturnRecs.
    addRecord("AgtAwayRecs", MobStatsRecord(QStringLiteral("LS_MobStats.Agistments"),
                                            QStringLiteral("(LS_MobStats.Agistments < 0) AND (LS_MobStats.SaleGroup = 'E')")));
    addRecord("AgtReturnRecs", MobStatsRecord(QStringLiteral("LS_MobStats.Agistments"),
                                              QStringLiteral("(LS_MobStats.Agistments > 0) AND (LS_MobStats.SaleGroup = 'E')")));
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_MateSires");
        r.HasGroup = false;
        addRecord("MatSireRecs", r);
    }
    // The condition does not look at the count, so it is the HAVING clause of GroupedSalesSQL that
    // removes jobs without a positive sum of transfers.
    add("KelmGrpSalesRecs", GroupedSalesSQL(QStringLiteral("Transfers"), QStringLiteral("LS_MobStats.ActivityID = 1174")));
    add("KelmGrpSalesRecsRpt", QStringLiteral("SELECT ls_KelmGroupSales.* FROM ls_KelmGroupSales"));
    add("KelmGroupSalesBySaleGroups", SalesByGroupSQL(QStringLiteral("ls_KelmGroupSales")));
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_StkdPdks");
        r.Extra = QStringLiteral("LS_MobStats.SaleGroup, LS_MobStats.ActivityID AS StatsActivityID");
        // Matching on job, sequence and mob ties a stocking row to the change that caused it. If
        // several stats rows match, the stocking row is repeated for each.
        r.Joins = {QStringLiteral("LEFT JOIN LS_MobStats ON (LS_StkdPdks.JobNo = LS_MobStats.JobNo) AND (LS_StkdPdks.Sequence = "
                                  "LS_MobStats.Sequence) AND (LS_StkdPdks.MobID = LS_MobStats.MobID)")};
        r.OrderBy = QStringLiteral("LS_MobsList.MobCode, LS_StkdPdks.TheDate, LS_StkdPdks.Sequence");
        addRecord("KelmAuditTrail", r);
    }
    {
        // Incoming transfers shown with the purchase columns, so the report gets the same breed,
        // notice and Vendor fields as PurchReps.
        TLSRec r = PurchasesRecord(QStringLiteral("LS_MobStats.Transfers"),
                             QStringLiteral("(LS_MobStats.Transfers > 0) AND ((LS_MobStats.ActivityID IS NULL) OR (LS_MobStats.ActivityID <> 1174))"));
        r.OrderBy = QStringLiteral("LS_MobStats.TheDate");
        addRecord("KelmPurchReps", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_Moves");
        // Paddock numbers 0 and -1 are captioned here without a lookup: a move from 0 to -1 reads
        // 'New' to 'Yards' with both farms empty. Other numbers take their names from the aliased
        // paddock lists.
        r.Extra = QStringLiteral("IIf(LS_Moves.FromPdkID = 0, '', IIf(LS_Moves.FromPdkID = -1, '', FromPdk.Farm)) AS FromFarm, "
                                 "IIf(LS_Moves.FromPdkID = 0, 'New', IIf(LS_Moves.FromPdkID = -1, 'Yards', FromPdk.Pdk)) AS FromPdk, "
                                 "IIf(LS_Moves.ToPdkID = -1, '', ToPdk.Farm) AS ToFarm, IIf(LS_Moves.ToPdkID = -1, 'Yards', ToPdk.Pdk) AS ToPdk");
        // LSPaddockList is already joined once by LSRecordSQL, so the two ends of the move need
        // aliases of their own.
        r.Joins = {QStringLiteral("LEFT JOIN LSPaddockList AS FromPdk ON (LS_Moves.FromPdkID = FromPdk.PdkID) AND (LS_Moves.ClientID = "
                                  "FromPdk.ClientID)"),
                   QStringLiteral("LEFT JOIN LSPaddockList AS ToPdk ON (LS_Moves.ToPdkID = ToPdk.PdkID) AND (LS_Moves.ClientID = ToPdk.ClientID)")};
        // Moves that belong to a split are left to SplitRecs. The null test in the subquery
        // matters: one null JobNo would make NOT IN exclude every move.
        r.Where = QStringLiteral("(LS_Moves.Display <> 0) AND (LS_Moves.JobNo NOT IN (SELECT LS_Splits.JobNo FROM LS_Splits WHERE LS_Splits.JobNo IS NOT NULL))");
        r.OrderBy = QStringLiteral("LS_Moves.JobNo");
        // The moves name their paddock by ToPdkID.
        QString sql = LSRecordSQL(r);
        // Changes the standard paddock join and the Farm and Pdk captions alike.
        // LS_Moves.FromPdkID is not touched, because the searched text has PdkID directly after
        // the dot.
        sql.replace(QStringLiteral("LS_Moves.PdkID"), QStringLiteral("LS_Moves.ToPdkID"));
        // Appended directly because addRecord would build the text again from r and lose the
        // replacement just made.
        defs.append({QStringLiteral("MovRecs"), sql, true, r.Table});
    }
    // With neither count nor condition this selects every LS_MobStats row and adds no AS Tally
    // column.
    addRecord("AlterRecs", MobStatsRecord(QString(), QString()));
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_Splits");
        r.Extra = QStringLiteral("GoneTo.MobCode AS GoneToMobCode");
        // A second use of LS_MobsList under an alias: the standard join gives the mob that was
        // split, this one the mob the stock went to.
        r.Joins = {QStringLiteral("LEFT JOIN LS_MobsList AS GoneTo ON LS_Splits.GoneToMobID = GoneTo.MobID")};
        r.Where = QStringLiteral("(LS_Splits.MobID IS NOT NULL) AND (LS_Splits.MobID > 0)");
        addRecord("SplitRecs", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_StkdPdks");
        r.Where = QStringLiteral("LS_StkdPdks.BCDExcept = 'G'");
        addRecord("GroupNameChangeRecs", r);
    }
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_SRReclass");
        r.HasGroup = false;
        r.Extra = QStringLiteral("LS_SRSubCats.SRSubCategory, NewSubCats.SRSubCategory AS NewSRSubCategory");
        // The same sub-category table is joined twice, once for the old and once for the new
        // class, so the second needs an alias and its caption a different column name.
        r.Joins = {QStringLiteral("LEFT JOIN LS_SRSubCats ON LS_SRReclass.SRSubCatID = LS_SRSubCats.SRSubCatID"),
                   QStringLiteral("LEFT JOIN LS_SRSubCats AS NewSubCats ON LS_SRReclass.NewSRSubCatID = NewSubCats.SRSubCatID")};
        addRecord("SRReclassRecs", r);
    }
    // Totals over all mobs and paddocks of a client, where StockOnHand keeps them separate. PdkID
    // -99 is excluded in the same way.
    add("ReconReps3",
        QStringLiteral("SELECT LS_CurrentStkdPdks.ClientID, LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.SubCategory, "
                       "LS_CurrentStkdPdks.Sex, Sum(LS_CurrentStkdPdks.Tally) AS Tally\n"
                       "FROM LS_CurrentStkdPdks\n"
                       "WHERE LS_CurrentStkdPdks.PdkID <> -99\n"
                       "GROUP BY LS_CurrentStkdPdks.ClientID, LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.SubCategory, "
                       "LS_CurrentStkdPdks.Sex\n"
                       "ORDER BY LS_CurrentStkdPdks.Category, LS_CurrentStkdPdks.SubCategory"));
    {
        // Lists stocking rows whose tally has fallen below zero.
        TLSRec r;
        r.Table = QStringLiteral("LS_StkdPdks");
        r.Where = QStringLiteral("((LS_StkdPdks.BCDExcept = '#') OR (LS_StkdPdks.BCDExcept = 'N') OR (LS_StkdPdks.BCDExcept = 'B')) AND "
                                 "(LS_StkdPdks.Tally < 0)");
        addRecord("LSErrorRecs", r);
    }
    // Kept outside a block because AttRecsFull and, further down, AttRecs are both registered from
    // it and so start with the same text.
    TLSRec attributes;
    attributes.Table = QStringLiteral("LS_Attributes");
    attributes.Tally = QStringLiteral("LS_Attributes.TallyWeighed");
    // The alternatives stand without outer parentheses. AND binds tighter than OR, so anyone
    // adding a further condition has to enclose these first.
    attributes.Where = QStringLiteral("(LS_Attributes.BCDExcept = 'B') OR (LS_Attributes.BCDExcept = 'C') OR (LS_Attributes.BCDExcept = 'D') OR "
                                      "(LS_Attributes.Display <> 0)");
    addRecord("AttRecsFull", attributes);
    // The inner join with UserClients limits the notices to clients listed there. SAN_ORVBrowseQry
    // has the same text but is registered with FilterByID false.
    add("SANSOrvane",
        QStringLiteral("SELECT QV_SANHeadersBrowse.*\nFROM QV_SANHeadersBrowse INNER JOIN UserClients ON QV_SANHeadersBrowse.ClientID = "
                       "UserClients.ClientID\nORDER BY QV_SANHeadersBrowse.[Date] DESC, QV_SANHeadersBrowse.[SAN No] DESC"));
    // These two activities are the ones the treatments condition shuts out, so a shearing record
    // is not listed as a treatment as well.
    addRecord("ShearingRecs", MobRecsRecord(QStringLiteral("(LS_MobRecs.ActivityID = 9) OR (LS_MobRecs.ActivityID = 14)")));
    add("ShippingRecs", QStringLiteral("SELECT ls_ProduceRegister.*\nFROM ls_ProduceRegister"));
    add("SAN_ORVBrowseQry",
        QStringLiteral("SELECT QV_SANHeadersBrowse.*\nFROM QV_SANHeadersBrowse INNER JOIN UserClients ON QV_SANHeadersBrowse.ClientID = "
                       "UserClients.ClientID\nORDER BY QV_SANHeadersBrowse.[Date] DESC, QV_SANHeadersBrowse.[SAN No] DESC"),
        false);
    // Nz around each part keeps one null from making the sum null: null, 3 and 1 give 4. One
    // non-zero part is enough for a row to be listed, whatever the total comes to.
    addRecord("RationsRep",
              MobStatsRecord(QStringLiteral("Nz(LS_MobStats.Rations,0) + Nz(LS_MobStats.RationsSA,0) + Nz(LS_MobStats.RationsReinst,0)"),
                       QStringLiteral("(LS_MobStats.Rations <> 0) OR (LS_MobStats.RationsSA <> 0) OR (LS_MobStats.RationsReinst <> 0)")),
              false);
    {
        TLSRec r;
        r.Table = QStringLiteral("LS_Weanings");
        r.HasGroup = false;
        // The count comes from the detail table, so the join below is required for this column to
        // exist.
        r.Tally = QStringLiteral("LS_WeaningsDetail.OffspringTally");
        r.Extra = QStringLiteral("LS_WeaningsDetail.MobID AS OffspringMobID");
        // An inner join: a weaning gives one row for each detail row and none when it has no
        // details. MobID remains the weaning's own mob; the offspring's mob is OffspringMobID.
        r.Joins = {QStringLiteral("INNER JOIN LS_WeaningsDetail ON (LS_Weanings.JobNo = LS_WeaningsDetail.JobNo) AND (LS_Weanings.ClientID = "
                                  "LS_WeaningsDetail.ClientID)")};
        addRecord("WeaningRecs", r);
    }
    // No count column is named, so the rows carry the raw LS_MobStats columns without an added AS
    // Tally.
    addRecord("KelmBreederDetails", MobStatsRecord(QString(), QStringLiteral("LS_MobStats.ActivityID = 1162")));
    addRecord("AttRecs", attributes);
    addRecord("VetRecs_ORV", MobRecsRecord(treatments));

    // The server-dialect twins of the record queries: their texts are made when first asked for.
    for (const auto& twin : ServerTwins) {
        // Stays empty when no entry has the twin's source name. The comparison respects case, so
        // the table must spell names exactly as registered, for example Bthrecs and Agtrecs.
        QString stem;
        for (const TLSDataQueryDef& d : std::as_const(defs))
            if (d.Name == QLatin1String(twin[1]))
                stem = d.SQL;
        // The text stored is still the Access one; the final true marks it for ServerDialectSQL
        // later, which saves converting texts that are never asked for. Table is left empty, so a
        // twin is not tied to a record table even when its source query is.
        defs.append({QString::fromLatin1(twin[0]), stem, true, QString(), true});
    }
    return defs;
}
