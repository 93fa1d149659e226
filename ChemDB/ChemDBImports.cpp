/*
 * Fills the chemical tables from two outside sources, each import running in one write transaction
 * that commits near its end. The registration import copies dBase tables into Temp_ tables, fills
 * the targets from Qry views, then merges duplicate brands and empties the Temp_ tables. The
 * viticulture import copies row by row, passing rows through a rule for their target table and
 * reading constituent amounts out of a product's text. Both take their table pairs from
 * TableImportMap in ProcessOrder, which matters where one step reads rows another has written.
 * Errors end in run.Failure and a false result, while an EAbort passes on to the caller.
 */
#include "ChemDB/ChemDBImports.h"

#include "ChemDB/ChemDBFieldParser.h"
#include "ChemDB/ChemDBMaintSql.h"
#include "ChemDB/ChemDBRoutines.h"
#include "ChemDB/FoxDSet.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Forms.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <cmath>

namespace ChemDB {

namespace {

const QString InfoPest = QStringLiteral("InfoPest");
const QString Tendro = QStringLiteral("Tendro");

void Note(TImportRun& run, const QString& line)
{
    if (run.Log)
        *run.Log << line;
}

void Report(TImportRun& run, int overall, int table)
{
    if (run.Progress)
        run.Progress(overall, table);
}

// Whole percent, rounded down: 3 of 8 gives 37. The multiplication comes first, as done / total
// alone would be 0 until the end, and it runs in 64 bits so that large counts do not overflow. A
// total of 0, such as an empty table, gives 0 instead of a division by zero.
int Percent(qint64 done, qint64 total)
{
    return total > 0 ? int(done * 100 / total) : 0;
}

// The map rows of a source, in their order.
struct TMapRow {
    QString Target, Source;
};
// ProcessOrder sets the order in which the imports work through the tables. With enabledOnly false
// the switched-off rows come too; the registration import asks for that when it empties the
// temporary tables at the end.
QList<TMapRow> MapRows(const QString& company, bool enabledOnly)
{
    QList<TMapRow> rows;
    auto q = MaintSelect(QStringLiteral("SELECT ChemDBTableName, CompanyTableName FROM TableImportMap WHERE (CompanyCode = :Code)")
                             + (enabledOnly ? QStringLiteral(" AND (Enabled <> 0)") : QString()) + QStringLiteral(" ORDER BY ProcessOrder"),
                         {{QStringLiteral("Code"), company}});
    for (; !q->Eof(); q->Next())
        rows.push_back({q->FieldByName("ChemDBTableName")->AsString().trimmed(), q->FieldByName("CompanyTableName")->AsString().trimmed()});
    return rows;
}

// --- The registration database ------------------------------------------------------------------------

// Copies a FoxPro table into its temporary table: the fields of equal name, texts trimmed, empty texts
// stored as null. Rows whose PROD_CODE is not above '0' are left out.
void LoadTempTable(TImportRun& run, const QString& source, const QString& temp, int& step, int steps)
{
    Note(run, QStringLiteral("InfoPest_LoadTempTable() : %1 -> %2").arg(source, temp));
    MaintExec(QStringLiteral("DELETE FROM [%1]").arg(temp));
    TFoxDSet fox;
    fox.SetTableType(TTypeDBF::UnKnown);
    fox.SetTableName(run.SourceFolder + source);
    fox.SetReadOnly(true);
    fox.SetFiltered(false);
    fox.Open();
    // The filter is set once the table is open, since whether it has a PROD_CODE field is not
    // known before. Tables without the field are copied whole.
    if (fox.FindField(QStringLiteral("PROD_CODE")) >= 0) {
        fox.SetFilter(QStringLiteral("PROD_CODE > '0'"));
        fox.SetFiltered(true);
    }
    const QStringList columns = TableColumns(temp);
    // fields and names grow in step: fields[i] is the position read from the source, names[i] the
    // target column in the target's own spelling. Source fields with no column of that name are
    // passed over, and the values below must keep the same order as names.
    QList<int> fields;
    QStringList names;
    for (int i = 0; i < fox.FieldCount(); ++i)
        for (const QString& c : columns)
            if (c.compare(fox.FieldName(i), Qt::CaseInsensitive) == 0) {
                fields << i;
                names << c;
            }
    TMaintInsert insert(temp, names);
    const int count = fox.RecordCount();
    int done = 0;
    for (fox.First(); !fox.Eof(); fox.Next()) {
        QVariantList values;
        for (int i : fields) {
            Variant v = fox.Value(i);
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                v = t.isEmpty() ? Variant() : Variant(t);
            }
            values << v;
        }
        insert.Exec(values);
        if (++done % 500 == 0)
            Report(run, Percent(step, steps), Percent(done, count));
    }
    fox.Close();
    // Products without a group code, or with one outside this list, leave the temporary table
    // here, before the fill steps run.
    if (temp.compare(QLatin1String("Temp_Product"), Qt::CaseInsensitive) == 0)
        MaintExec(QStringLiteral("DELETE FROM [%1] WHERE (PRODUCT_GR Is Null) OR (PRODUCT_GR NOT IN ('I','IK','K','IS','F','S','SG','V','VI','G','D','H'))").arg(temp));
    if (temp.compare(QLatin1String("Temp_DEALER"), Qt::CaseInsensitive) == 0 || temp.compare(QLatin1String("Temp_HOST"), Qt::CaseInsensitive) == 0)
        MaintExec(QStringLiteral("UPDATE [%1] SET [NAME] = :Name WHERE ([NAME] IS NULL) OR ([NAME] = '')").arg(temp), {{QStringLiteral("Name"), QStringLiteral("Un-Specified")}});
    Report(run, Percent(++step, steps), 100);
}

void ClearCompanyRows(TImportRun& run, const QString& table)
{
    // Rows of other company codes stay, so the sources can share one target table. The log line is
    // text for the reader; the statement itself passes the code as a parameter.
    Note(run, QStringLiteral("  Clearing Table : DELETE FROM %1%2").arg(table, WhereCCText(InfoPest)));
    MaintExec(QStringLiteral("DELETE FROM [%1] WHERE (CompanyCode = :Code)").arg(table), {{QStringLiteral("Code"), InfoPest}});
}

void FillChemDBTables(TImportRun& run, const QString& q, const QString& t)
{
    ClearCompanyRows(run, t);
    if (t.compare(QLatin1String("ChemDB_Company"), Qt::CaseInsensitive) == 0)
        MaintExec(QStringLiteral("DELETE FROM [%1] WHERE WebSite = :Code").arg(t), {{QStringLiteral("Code"), InfoPest}});
    // The view's own columns make both the insert list and the select list, so the target has to
    // have a column for every one of them. With no columns there is nothing to copy, and the
    // exception ends the import before its commit.
    const QString list = TableColumns(q).isEmpty() ? QString() : BracketedList(TableColumns(q));
    if (list.isEmpty())
        throw Exception(QStringLiteral("InfoPest_FillChemDBTables() : Unable to retrieve Field List for Table \"%1\"").arg(t));
    MaintExec(QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%3]").arg(t, list, q));
}

void FillConstitTable(TImportRun& run, const QString& q, const QString& t)
{
    Note(run, QStringLiteral("InfoPest_FillConstitTable() ... begin"));
    ClearCompanyRows(run, t);
    // The view gives each constituent the IDs of its unit text's units (none for a text without "/"
    // or a unit not in the list), so the rows and their units go in one statement.
    const QString sql = QStringLiteral("INSERT INTO [%1] (PRODUCT, NRACODE, CONSTITUEN, SEQUENCE, AMOUNT, NumeratorUnitID, DenominatorUnitID, COMPANYCODE) "
                                       "SELECT [%2].Product, [%2].NRACode, [%2].CONSTITUEN, [%2].SEQUENCE, [%2].AMOUNT, [%2].NumeratorUnitID, "
                                       "[%2].DenominatorUnitID, [%2].COMPANYCODE FROM [%2] ")
                            .arg(t, q);
    Note(run, QStringLiteral("qryTemp2.SQL.Text = ") + sql);
    try {
        MaintExec(sql);
    } catch (const std::exception& e) {
        Note(run, QString::fromUtf8(e.what()));
        throw;
    }
    Note(run, QStringLiteral("  Updating Units ..."));
    Report(run, -1, 100);
    Note(run, QStringLiteral("InfoPest_FillConstitTable() ... end"));
}

void FillRegistryTable(TImportRun& run, const QString& q, const QString& t)
{
    Note(run, QStringLiteral("InfoPest_FillRegistryTable() ... begin"));
    ClearCompanyRows(run, t);
    const QString sql = QStringLiteral("INSERT INTO [%1] (NRACODE, PRODUCT, PESTNAME, STATE, APP_NOTE, COMPANYCODE) SELECT [%2].NRACODE, "
                                       "[%2].Product, [%2].PESTNAME, [%2].STATE, [%2].APP_NOTE, [%2].COMPANYCODE FROM [%2] ")
                            .arg(t, q);
    try {
        MaintExec(sql);
    } catch (const std::exception&) {
        Note(run, QStringLiteral("*ERROR* FillRegistryTable() : SQL = ") + sql);
        throw;
    }
    Note(run, QStringLiteral("InfoPest_FillRegistryTable() ... end"));
}

// Replaces each distinct text of a column by what the rule makes of it, through a marker no text
// holds, so that a new text equal to another old one is not changed twice.
void RewriteColumn(const QString& table, const QString& column, const QString& where, const QVariantMap& whereParams,
                   const std::function<QString(const QString&)>& rule)
{
    auto rows = MaintSelect(QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE ([%1] Is Not Null)%3").arg(column, table, where), whereParams);
    // The texts are gathered and the query closed before the first update, so the updates do not
    // run against a column that is still being read.
    QStringList olds;
    for (; !rows->Eof(); rows->Next())
        olds << rows->Fields()[0]->AsString();
    rows.reset();
    QStringList news;
    for (int i = 0; i < olds.size(); ++i) {
        news << rule(olds[i]);
        if (news.last() == olds[i])
            continue;
        // With "A" to become "B" and "B" to become "C", a direct update would carry the A rows on
        // to C. Here the A rows first take marker 0 and the B rows marker 1; the second pass then
        // turns 0 into B and 1 into C. The where parameters are copied along because the condition
        // is part of both updates.
        QVariantMap p = whereParams;
        p[QStringLiteral("Old")] = olds[i];
        p[QStringLiteral("Mark")] = QStringLiteral("\x01%1").arg(i);
        MaintExec(QStringLiteral("UPDATE [%1] SET [%2] = :Mark WHERE ([%2] = :Old)%3").arg(table, column, where), p);
    }
    for (int i = 0; i < olds.size(); ++i) {
        if (news[i] == olds[i])
            continue;
        QVariantMap p = whereParams;
        p[QStringLiteral("Mark")] = QStringLiteral("\x01%1").arg(i);
        // A rule that leaves nothing, such as stripping the flags from a lone "*", stores null and
        // not an empty text.
        p[QStringLiteral("New")] = news[i].isEmpty() ? Variant() : Variant(news[i]);
        MaintExec(QStringLiteral("UPDATE [%1] SET [%2] = :New WHERE ([%2] = :Mark)%3").arg(table, column, where), p);
    }
}

void FillResLevelTable(TImportRun& run, const QString& q, const QString& t, const QString& p)
{
    Note(run, QStringLiteral("InfoPest_FillResLevelTable() ... begin"));
    Note(run, QStringLiteral(" Clearing Table : DELETE FROM %1%2").arg(t, WhereCCText(InfoPest)));
    MaintExec(QStringLiteral("DELETE FROM [%1] WHERE (CompanyCode = :Code)").arg(t), {{QStringLiteral("Code"), InfoPest}});
    // The flags are stripped in the temporary table p, for all its rows, before the insert reads
    // q. "0.05*" becomes "0.05", and a text of flags alone becomes null.
    for (const char* column : {"NRA_MRL", "ANZFA_MRL", "CODEX_MRL"})
        RewriteColumn(p, QLatin1String(column), QString(), {}, StripMRLFlags);
    MaintExec(QStringLiteral("INSERT INTO [%1] (CONSTITUEN, COUNTRY, VERINFO, MRLFOID, MRL, RESIDUE, COMMODITY, COMPANYCODE) SELECT "
                             "[%2].CONSTITUEN, [%2].COUNTRY, [%2].VERINFO, [%2].MRLFOID, [%2].MRL, [%2].RESIDUE, [%2].COMMODITY, "
                             "[%2].COMPANYCODE FROM [%2] ")
                  .arg(t, q));
    Note(run, QStringLiteral("InfoPest_FillResLevelTable() ... end"));
}

void FillProductTable(TImportRun& run, const QString& q, const QString& t)
{
    Note(run, QStringLiteral("InfoPest_FillProductTable() ... begin"));
    ClearCompanyRows(run, t);
    const QStringList columns = TableColumns(q);
    if (columns.isEmpty())
        throw Exception(QStringLiteral("InfoPest_FillProductTable() : Unable to retrieve Field List for Table \"%1\"").arg(t));
    const QString list = BracketedList(columns);
    MaintExec(QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%3]").arg(t, list, q));
    // The group text: its "group <code>", else the text in proper case; a second group after a comma.
    // A text without a comma has no second group.
    const QString where = QStringLiteral(" AND (CompanyCode = :Code)");
    const QVariantMap code = {{QStringLiteral("Code"), InfoPest}};
    // A group code wins over the rest of the text: when one is found, the words and commas around
    // it are dropped, and CHEMGROUP2 is not filled from them. Without one the whole text is kept
    // in proper case, commas included.
    const auto first = [](const QString& text) {
        const Variant g = ExtractChemGroup1(text);
        QString group = g.isNull() ? StrProperTextWithKnownWords(text.trimmed()) : g.toString();
        return group.trimmed();
    };
    RewriteColumn(t, QStringLiteral("CHEMGROUP1"), where, code, [&](const QString& text) {
        const QString g = first(text);
        return g; // the comma is split below, so the whole group text is kept here first
    });
    auto rows = MaintSelect(QStringLiteral("SELECT DISTINCT CHEMGROUP1 FROM [%1] WHERE (CHEMGROUP1 Like '%,%')").arg(t) + where, code);
    QStringList withComma;
    for (; !rows->Eof(); rows->Next())
        withComma << rows->Fields()[0]->AsString();
    rows.reset();
    for (const QString& g : withComma) {
        // The split is at the first comma: "A, B, C" gives CHEMGROUP1 "A" and CHEMGROUP2 "B, C".
        // The update finds its rows by the full old text, so it has to run after the rewrite above
        // has stored that text.
        const int comma = int(g.indexOf(QLatin1Char(',')));
        MaintExec(QStringLiteral("UPDATE [%1] SET CHEMGROUP1 = :First, CHEMGROUP2 = :Second WHERE (CHEMGROUP1 = :Old)").arg(t) + where,
                  {{QStringLiteral("First"), g.left(comma).trimmed()},
                   {QStringLiteral("Second"), g.mid(comma + 1).trimmed()},
                   {QStringLiteral("Old"), g},
                   {QStringLiteral("Code"), InfoPest}});
    }
    Note(run, QStringLiteral("InfoPest_FillProductTable() ... end"));
}

void UpdateStateAndCountryTableFields(TImportRun& run)
{
    Note(run, QStringLiteral("InfoPest_UpdateStateAndCountryTableFields() ... begin"));
    const std::pair<const char*, const char*> states[] = {
        {"WA", "Western Australia"}, {"NT", "Northern Territory"}, {"ACT", "Australian Capital Territory"}, {"NSW", "New South Wales"},
        {"VIC", "Victoria"},         {"QLD", "Queensland"},         {"TAS", "Tasmania"},                     {"SA", "South Australia"}};
    // States are added where missing and existing rows are left alone, so a name that was edited
    // stays. Codes are compared trimmed and in upper case; " wa" counts as WA. The country rows
    // below belong to the company code and are deleted and written anew.
    QSet<QString> present;
    for (auto q = MaintSelect(QStringLiteral("SELECT STATE FROM ChemDB_State")); !q->Eof(); q->Next())
        present << q->Fields()[0]->AsString().trimmed().toUpper();
    for (const auto& [state, name] : states)
        if (!present.contains(QLatin1String(state)))
            MaintExec(QStringLiteral("INSERT INTO ChemDB_State (State, State_Name) VALUES (:State, :Name)"),
                      {{QStringLiteral("State"), QLatin1String(state)}, {QStringLiteral("Name"), QLatin1String(name)}});
    MaintExec(QStringLiteral("DELETE FROM ChemDB_Country WHERE (CompanyCode = :Code)"), {{QStringLiteral("Code"), InfoPest}});
    for (const char* name : {"NRA", "ANZFA", "Codex"})
        MaintExec(QStringLiteral("INSERT INTO ChemDB_Country (Name, CompanyCode) VALUES (:Name, :Code)"),
                  {{QStringLiteral("Name"), QLatin1String(name)}, {QStringLiteral("Code"), InfoPest}});
    Note(run, QStringLiteral("InfoPest_UpdateStateAndCountryTableFields() ... end"));
}

void UpdateModeDesc(TImportRun& run)
{
    Note(run, QStringLiteral("InfoPest_UpdateModeDesc() ... begin"));
    Note(run, QStringLiteral("  Clearing Table : DELETE FROM ChemDB_MODEDESC") + WhereCCText(InfoPest));
    MaintExec(QStringLiteral("DELETE FROM ChemDB_MODEDESC WHERE (CompanyCode = :Code)"), {{QStringLiteral("Code"), InfoPest}});
    MaintExec(QStringLiteral("INSERT INTO ChemDB_MODEDESC (Mode, CompanyCode) VALUES ('A', :Code)"), {{QStringLiteral("Code"), InfoPest}});
    Note(run, QStringLiteral("InfoPest_UpdateModeDesc() ... end"));
}

// The company rows of one brand become one row holding, for each field, the longest text among them
// (the earlier on a tie).
void RemoveDuplicateBrands(TImportRun& run)
{
    Note(run, QStringLiteral("InfoPest_RemoveDuplicateBrands() ... begin"));
    static const QStringList fields = {QStringLiteral("Comp_Name"), QStringLiteral("Address"), QStringLiteral("City"),   QStringLiteral("State"),
                                       QStringLiteral("Code"),      QStringLiteral("Phone"),   QStringLiteral("Contact"), QStringLiteral("Notes"),
                                       QStringLiteral("Fax"),       QStringLiteral("Freecall"), QStringLiteral("Mobile"), QStringLiteral("Email"),
                                       QStringLiteral("WebSite")};
    // Brands are collected before any merging, since the loop below deletes and inserts rows in
    // the table this query reads. Rows without a brand are not merged.
    QStringList brands;
    for (auto q = MaintSelect(QStringLiteral("SELECT BRAND, COUNT(*) AS N FROM ChemDB_Company WHERE (CompanyCode = :Code) AND (BRAND Is Not Null) "
                                             "GROUP BY BRAND HAVING COUNT(*) > 1 ORDER BY BRAND"),
                              {{QStringLiteral("Code"), InfoPest}});
         !q->Eof(); q->Next())
        brands << q->FieldByName("BRAND")->AsString();
    for (const QString& brand : brands) {
        // kept[i] is the value for fields[i]. The first row fills it, nulls included; a later row
        // replaces an entry when its text is longer, so "Sydney" takes the place of "Syd" or of a
        // null, but not of another text of six characters. The fields are judged one by one, and
        // the merged row can hold values from several rows.
        QVariantList kept;
        bool firstRow = true;
        for (auto q = MaintSelect(QStringLiteral("SELECT * FROM ChemDB_Company WHERE (CompanyCode = :Code) AND (BRAND = :Brand)"),
                                  {{QStringLiteral("Code"), InfoPest}, {QStringLiteral("Brand"), brand}});
             !q->Eof(); q->Next()) {
            for (int i = 0; i < fields.size(); ++i) {
                TField* f = q->FieldByName(fields[i]);
                const Variant v = f->IsNull() ? Variant() : f->AsVariant();
                if (firstRow)
                    kept << v;
                else if (!v.isNull() && v.toString().size() > kept[i].toString().size())
                    kept[i] = v;
            }
            firstRow = false;
        }
        // Columns other than the listed fields, the brand and the two codes are lost in the merge,
        // as the old rows go before the new one is written. The three values added to kept have to
        // follow the order of the three added column names.
        MaintExec(QStringLiteral("DELETE FROM ChemDB_Company WHERE (CompanyCode = :Code) AND (BRAND = :Brand)"),
                  {{QStringLiteral("Code"), InfoPest}, {QStringLiteral("Brand"), brand}});
        TMaintInsert insert(QStringLiteral("ChemDB_Company"), QStringList(fields) << QStringLiteral("BRAND") << QStringLiteral("ImportCode")
                                                                                  << QStringLiteral("CompanyCode"));
        insert.Exec(kept << brand << QStringLiteral("KWD_Merge") << InfoPest);
    }
    Note(run, QStringLiteral("InfoPest_RemoveDuplicateBrands() ... end"));
}

void ShowImportError(const QString& text)
{
    ForceDefaultCursor();
    ShowChemDBMessage(Application->Title(), QStringLiteral("Error"), text, pmError, pmCenter);
}

} // namespace

bool DoImportData_InfoPest(TImportRun& run)
{
    PushCursorWait();
    // These stand outside the try block so that the handler can name the place of the failure.
    // step is still empty while the temporary tables are loaded; tempName then tells which table
    // was at work.
    QString step, queryName, tableName, tempName;
    TDatabase* db = MaintDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const QList<TMapRow> rows = MapRows(InfoPest, true);
        // One step per row for loading, one for filling and one for the clearing at the end. With
        // 4 rows that is 12 steps: the loads end at 33 percent and the fills at 66.
        const int steps = 3 * int(rows.size());
        int done = 0;
        QSet<QString> loaded;
        for (const TMapRow& r : rows) {
            tempName = QStringLiteral("Temp_") + r.Source;
            // A source table that feeds several targets is loaded once; its further rows still
            // count as a step to keep the progress even.
            if (!loaded.contains(r.Source.toUpper()))
                LoadTempTable(run, r.Source, tempName, done, steps);
            else
                Report(run, Percent(++done, steps), 100);
            loaded << r.Source.toUpper();
            Application->ProcessMessages();
        }
        // The data are dated by their oldest source table file.
        const QDateTime now = QDateTime::currentDateTime();
        // Starting at now means that a missing file, whose time is invalid, or one dated in the
        // future cannot set the version. For files two and five days old the result is the time of
        // the older one. If no file counts, version stays at now and no version date is written.
        QDateTime version = now;
        for (const TMapRow& r : rows) {
            queryName = QStringLiteral("Qry") + r.Target;
            tableName = r.Target;
            tempName = QStringLiteral("Temp_") + r.Source;
            Report(run, Percent(done, steps), 0);
            Note(run, QStringLiteral("InfoPest_UpdateDateVersion() ... begin"));
            const QDateTime modified = QFileInfo(run.SourceFolder + r.Source + QStringLiteral(".dbf")).lastModified();
            if (modified.isValid() && modified < now && modified < version)
                version = modified;
            Note(run, QStringLiteral("InfoPest_UpdateDateVersion() ... end"));
            // These comparisons are case-sensitive and take the target name as the map spells it;
            // any other spelling falls to the general copy, without the steps special to that
            // table.
            if (queryName == QLatin1String("QryChemDB_CONSTIT")) {
                step = QStringLiteral("FillConstitTable");
                FillConstitTable(run, queryName, tableName);
            } else if (queryName == QLatin1String("QryChemDB_REGISTRY")) {
                step = QStringLiteral("FillRegistryTable");
                FillRegistryTable(run, queryName, tableName);
            } else if (queryName == QLatin1String("QryChemDB_RESLEVEL")) {
                step = QStringLiteral("FillResLevelTable");
                FillResLevelTable(run, queryName, tableName, tempName);
            } else if (queryName == QLatin1String("QryChemDB_PRODUCT")) {
                step = QStringLiteral("FillProductTable");
                FillProductTable(run, queryName, tableName);
            } else {
                step = QStringLiteral("FillChemDBTables");
                FillChemDBTables(run, queryName, tableName);
            }
            transaction.CheckOpen();
            Report(run, Percent(++done, steps), 100);
        }
        // In a TDateTime the whole part is the day and the fraction the time, so floor keeps the
        // day alone: 45000.75 becomes 45000.
        if (version < now)
            WriteVersionDate(InfoPest, std::floor(QDateTimeToDateTime(version)));
        step = QStringLiteral("InfoPest_UpdateStateAndCountryTableFields");
        UpdateStateAndCountryTableFields(run);
        step = QStringLiteral("InfoPest_UpdateModeDesc");
        UpdateModeDesc(run);
        step = QStringLiteral("InfoPest_RemoveDuplicateBrands");
        RemoveDuplicateBrands(run);
        // The disabled map rows are included, so that their temporary tables are emptied too. This
        // runs before the commit and so belongs to the same transaction as the fills.
        for (const TMapRow& r : MapRows(InfoPest, false)) {
            tempName = QStringLiteral("Temp_") + r.Source;
            MaintExec(QStringLiteral("DELETE FROM [%1]").arg(tempName));
            Report(run, Percent(++done, steps), 100);
        }
        transaction.Commit();
    } catch (const EAbort&) {
        // An EAbort goes on to the caller without a message or a Failure text. Its handler has to
        // stand before the one for std::exception, which would otherwise take it first.
        PopCursorWait();
        throw;
    } catch (const std::exception& e) {
        run.Failure = QString::fromUtf8(e.what());
        Note(run, run.Failure + QStringLiteral("\n\n") + step + QStringLiteral("\nQueryName = ") + queryName + QStringLiteral("\nChemDBTableName = ")
                      + tableName + QStringLiteral("\nTempTableName = ") + tempName);
        ShowImportError(run.Title + QLatin1Char('\n') + step + QStringLiteral("\n\n") + run.Failure);
        PopCursorWait();
        return false;
    }
    PopCursorWait();
    return true;
}

// --- The viticulture tables ---------------------------------------------------------------------------

namespace {

// The source of one map row: a dBase table of the folder, or the table of that name in the other
// database file (its Tendro rows).
class TTendroSource {
public:
    // Just one of FFox and FQuery is set, and the other methods choose by FFox. The database file
    // is asked for row.Target, not row.Source; the folder's dBase tables go by row.Source. FNames
    // keeps the field order, so an index into Names() is also the index for Value().
    TTendroSource(const TImportRun& run, TImportDatabaseType type, const TMapRow& row)
    {
        if (type == idtTendroDBase) {
            FFox = std::make_unique<TFoxDSet>();
            FFox->SetTableName(run.SourceFolder + row.Source);
            FFox->SetReadOnly(true);
            FFox->Open();
            FFox->First();
            for (int i = 0; i < FFox->FieldCount(); ++i)
                FNames << FFox->FieldName(i);
        } else {
            FQuery = MaintSelect(QStringLiteral("SELECT * FROM [%1] WHERE (CompanyCode = :Code)").arg(row.Target), {{QStringLiteral("Code"), Tendro}},
                                 TendroSourceDatabaseName());
            for (int i = 0; i < FQuery->FieldCount(); ++i)
                FNames << FQuery->Fields()[i]->FieldName();
        }
    }
    bool Eof() const { return FFox ? FFox->Eof() : FQuery->Eof(); }
    void Next() { FFox ? FFox->Next() : FQuery->Next(); }
    int Count() const { return FFox ? FFox->RecordCount() : FQuery->RecordCount(); }
    const QStringList& Names() const { return FNames; }
    Variant Value(int i) const
    {
        // A dBase text is padded with blanks to its field's length; the padding is not part of it, and
        // a field of blanks holds nothing.
        if (FFox) {
            Variant v = FFox->Value(i);
            if (v.typeId() == QMetaType::QString) {
                QString t = v.toString();
                while (t.endsWith(QLatin1Char(' ')))
                    t.chop(1);
                v = t.isEmpty() ? Variant() : Variant(t);
            }
            return v;
        }
        TField* f = FQuery->Fields()[i];
        return f->IsNull() ? Variant() : f->AsVariant();
    }

private:
    std::unique_ptr<TFoxDSet> FFox;
    std::unique_ptr<TkxQuery> FQuery;
    QStringList FNames;
};

// What the rows of all tables share during one viticulture import. Units is looked up by a unit's
// name in lower case and gives its ID; ModeDescs and Unresolved hold what the database already
// has, so that a row is not inserted twice.
struct TTendroState {
    TImportRun& Run;
    QMap<QString, int> Units;
    QSet<QString> ModeDescs;
    QSet<QString> Unresolved; // product, constituent (lower case)
};

QString Proper(const Variant& v)
{
    // Products and constituents both take their product name through this, so the lookups and
    // joins on Product meet equal texts. A null gives an empty string.
    return StrProperTextWithKnownWords(v.toString().trimmed());
}

QString UnresolvedKey(const QString& product, const QString& constituent)
{
    // The separator keeps the pairs apart: "ab" with "c" and "a" with "bc" would otherwise give
    // one key. Blanks are not trimmed here; callers pass the constituent trimmed.
    return product.toLower() + QLatin1Char('\x01') + constituent.toLower();
}

// Reads the amounts and units of a product's constituents from its advantages text; a constituent
// that cannot be read is listed, and takes the values a maintainer entered for it.
void ParseConstituentAmounts(TTendroState& s, const QString& product, const QString& advantages)
{
    // The constituents are read from ChemDB_CONSTIT, so that table has to be copied before
    // ChemDB_Product in ProcessOrder; otherwise the amounts go to rows that the later copy
    // deletes. An empty advantages text leaves the constituents as they were copied.
    const QString a = advantages.trimmed().toLower();
    if (a.isEmpty())
        return;
    struct TRow {
        QString Constituent;
        Variant NraCode;
    };
    QList<TRow> rows;
    for (auto q = MaintSelect(QStringLiteral("SELECT CONSTITUEN, NRACODE FROM ChemDB_CONSTIT WHERE (Product = :Product) AND (CompanyCode = :Code)"),
                              {{QStringLiteral("Product"), product}, {QStringLiteral("Code"), Tendro}});
         !q->Eof(); q->Next())
        rows.push_back({q->FieldByName("CONSTITUEN")->AsString(), q->FieldByName("NRACODE")->AsVariant()});
    const auto unitId = [&](const QString& u) { return s.Units.value(u.trimmed().toLower()); };
    for (const TRow& row : rows) {
        const QString k = row.Constituent.trimmed().toLower();
        TConstituentReading r = ReadConstituentAmount(a, k, unitId);
        if (!r.Failure.isEmpty()) {
            s.Run.Errors << QStringLiteral("Product : \"%1\", Advantage : \"%2\", Constituent : \"%3\", Denominator : \"%4\", Numerator : \"%5\", "
                                           "Amount : %6, Denominator UnitID : %7, Numerator UnitID : %8 - %9")
                                .arg(product, a, k, r.Denominator, r.Numerator, r.Amount)
                                .arg(r.DenominatorUnitID)
                                .arg(r.NumeratorUnitID)
                                .arg(r.Failure);
            // Without a product or constituent name there is nothing to file the entry under; the
            // row stays as copied and appears in the error list alone.
            if (product.isEmpty() || k.isEmpty())
                continue;
            const QString key = UnresolvedKey(product, k);
            // A pair stays in KWDUnresolvedActives from one import to the next, so it is inserted
            // once and the values entered for it are used again next time.
            if (!s.Unresolved.contains(key)) {
                MaintExec(QStringLiteral("INSERT INTO KWDUnresolvedActives (Product, Constituent, CompanyCode) VALUES (:Product, :Constituent, :Code)"),
                          {{QStringLiteral("Product"), product}, {QStringLiteral("Constituent"), k}, {QStringLiteral("Code"), Tendro}});
                s.Unresolved << key;
            }
            // The maintainer's values for it, where entered.
            auto u = MaintSelect(QStringLiteral("SELECT Amount, NumeratorUnitID, DenominatorUnitID FROM KWDUnresolvedActives WHERE "
                                                "(LCase(Product) = :Product) AND (LCase(Constituent) = :Constituent) AND (CompanyCode = :Code)"),
                                 {{QStringLiteral("Product"), product.toLower()}, {QStringLiteral("Constituent"), k}, {QStringLiteral("Code"), Tendro}});
            // The partial reading is dropped whole, so an amount read from the text is not paired
            // with a unit from the maintainer. For a pair with nothing entered the update below
            // stores 0 for the amount and both unit IDs.
            r = TConstituentReading();
            if (!u->Eof()) {
                if (!u->FieldByName("Amount")->IsNull() && u->FieldByName("Amount")->AsFloat() > 0)
                    r.Amount = QString::number(u->FieldByName("Amount")->AsFloat());
                if (!u->FieldByName("NumeratorUnitID")->IsNull())
                    r.NumeratorUnitID = u->FieldByName("NumeratorUnitID")->AsInteger();
                if (!u->FieldByName("DenominatorUnitID")->IsNull())
                    r.DenominatorUnitID = u->FieldByName("DenominatorUnitID")->AsInteger();
            }
        }
        bool ok = false;
        const double amount = r.Amount.toDouble(&ok);
        // The row is found by the constituent as stored, not by the trimmed lower-case k used for
        // reading.
        MaintExec(QStringLiteral("UPDATE ChemDB_CONSTIT SET Amount = :Amount, DenominatorUnitID = :Den, NumeratorUnitID = :Num WHERE "
                                 "(Product = :Product) AND (CONSTITUEN = :Constituent) AND (CompanyCode = :Code)"),
                  {{QStringLiteral("Amount"), ok ? amount : 0.0},
                   {QStringLiteral("Den"), r.DenominatorUnitID},
                   {QStringLiteral("Num"), r.NumeratorUnitID},
                   {QStringLiteral("Product"), product},
                   {QStringLiteral("Constituent"), row.Constituent},
                   {QStringLiteral("Code"), Tendro}});
    }
}

// The rule of the target table for one copied row: false when the row is left out.
bool ApplyTendroRule(TTendroState& s, const QString& table, QVariantMap& row)
{
    const auto is = [&](const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const auto value = [&](const char* name) {
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value();
        return Variant();
    };
    // A name already in the row is overwritten under its own spelling, so "PRODUCT" and "Product"
    // cannot end up as two entries. A name the source did not supply is added; the caller writes
    // it if the target has such a column.
    const auto set = [&](const char* name, const Variant& v) {
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                it.value() = v;
                return;
            }
        row[QLatin1String(name)] = v;
    };
    if (is("ChemDB_Product")) {
        const QString product = Proper(value("PRODUCT"));
        set("PRODUCT", product);
        set("BRAND", Proper(value("BRAND")));
        const QString measure = value("MEASURE").toString().trimmed();
        // The lookup gives 0 for a measure not in the list, and both that and an empty measure
        // store null for the unit.
        const int unit = s.Units.value(measure.toLower());
        set("UNITID", measure.isEmpty() || !unit ? Variant() : Variant(unit));
        set("CHEMTYPE", ExtractChemType(QStringLiteral("USES"), value("USES").toString()));
        set("CHEMGROUP1", ExtractChemGroup1(value("USES").toString()));
        set("INDUSTRYTYPE", QStringLiteral("V"));
        // The advantages text is carried beside the columns under a key of its own, because the
        // amounts are read after the row has been inserted. The caller takes it out again before
        // it builds the insert.
        row[QStringLiteral("\x01Advantages")] = value("ADVANTAGES");
        return true;
    }
    if (is("ChemDB_Constit")) {
        const QString product = Proper(value("PRODUCT"));
        set("PRODUCT", product);
        return !product.isEmpty();
    }
    if (is("ChemDB_Company")) {
        set("BRAND", Proper(value("BRAND")));
        const QString notes = value("NOTES").toString();
        if (!notes.trimmed().isEmpty()) {
            const TCompanyNotes n = SplitCompanyNotes(notes);
            // The flags guard the row's own values: a field is overwritten when the notes held a
            // line for it and kept otherwise.
            if (n.HasEmail)
                set("Email", n.Email);
            if (n.HasWebSite)
                set("WebSite", n.WebSite);
            if (n.HasMobile)
                set("Mobile", n.Mobile);
            set("NOTES", n.Notes);
        }
        return true;
    }
    if (is("ChemDB_Effect"))
        return !value("CONSTITUEN").toString().trimmed().isEmpty() && !value("PestName").toString().trimmed().isEmpty();
    if (is("ChemDB_Group") || is("ChemDB_Groups")) {
        const QString mode = value("MODE").toString();
        // A mode without a description gets a placeholder row, so the group's mode has one to
        // refer to. This relies on ChemDB_ModeDesc standing earlier in ProcessOrder: copied later,
        // it would first delete these placeholders. Modes are compared with case.
        if (!s.ModeDescs.contains(mode)) {
            MaintExec(QStringLiteral("INSERT INTO ChemDB_MODEDESC (Mode, Descript, Info, CompanyCode) VALUES (:Mode, 'Unknown', 'Unknown', :Code)"),
                      {{QStringLiteral("Mode"), mode}, {QStringLiteral("Code"), Tendro}});
            s.ModeDescs << mode;
        }
        return true;
    }
    return true;
}

} // namespace

// The program folder's, where it may be written; an installed program's folder is read-only, and the
// list then goes to the temporary folder rather than be lost.
QString TendroImportErrorsFile()
{
    const QFileInfo program(gProgramPath);
    const bool writable = !gProgramPath.isEmpty() && program.isDir() && program.isWritable();
    return IncludeTrailingPathDelimiter(writable ? gProgramPath : GetTemporaryPath()) + QStringLiteral("CRC Tendro Chemical Database Import Errors.txt");
}

bool DoImportData_Tendro(TImportRun& run, TImportDatabaseType type)
{
    PushCursorWait();
    TDatabase* db = MaintDatabase();
    TMapRow current;
    int line = 0;
    bool inTables = false;
    try {
        // Declared ahead of the transaction and the sources, and so destroyed after them: the
        // queries of TTendroSource read from this file.
        std::unique_ptr<TTendroSourceFile> sourceFile;
        if (type == idtTendroAccess)
            sourceFile = std::make_unique<TTendroSourceFile>(run.SourceFolder + QStringLiteral("ChemDB.mdb"));
        TTransactionScope transaction(db, StartWriteTransaction(db));
        TTendroState s{run, UnitIdsByName(), {}, {}};
        for (auto q = MaintSelect(QStringLiteral("SELECT Product, Constituent FROM KWDUnresolvedActives WHERE (CompanyCode = :Code)"),
                                  {{QStringLiteral("Code"), Tendro}});
             !q->Eof(); q->Next())
            s.Unresolved << UnresolvedKey(q->Fields()[0]->AsString(), q->Fields()[1]->AsString().trimmed());
        const QList<TMapRow> rows = MapRows(Tendro, true);
        int tablesDone = 0;
        inTables = true;
        for (const TMapRow& r : rows) {
            current = r;
            // line counts the finished rows of the current table, so the message for a failure on
            // the first row says 0.
            line = 0;
            // Clearing happens for each map row, so two enabled rows with the same target would
            // leave just the rows of the second.
            MaintExec(QStringLiteral("DELETE FROM [%1] WHERE (CompanyCode = :Code)").arg(r.Target), {{QStringLiteral("Code"), Tendro}});
            TTendroSource source(run, type, r);
            if (run.ShowTableNames && run.Status)
                run.Status(r.Target + QStringLiteral(" / ") + r.Source);
            const QStringList targetColumns = TableColumns(r.Target);
            std::unique_ptr<TMaintInsert> insert;
            QStringList insertColumns;
            const int count = source.Count();
            for (; !source.Eof(); source.Next()) {
                QVariantMap row;
                // Columns are matched by name without case; a source field with no such column is
                // dropped, and a column the source lacks stays out of the insert unless the rule
                // sets it.
                for (int i = 0; i < source.Names().size(); ++i)
                    for (const QString& c : targetColumns)
                        if (c.compare(source.Names()[i], Qt::CaseInsensitive) == 0)
                            row[c] = source.Value(i);
                if (ApplyTendroRule(s, r.Target, row)) {
                    const Variant advantages = row.take(QStringLiteral("\x01Advantages"));
                    row[QStringLiteral("CompanyCode")] = Tendro;
                    QStringList columns;
                    QVariantList values;
                    for (const QString& c : targetColumns)
                        for (auto it = row.cbegin(); it != row.cend(); ++it)
                            if (it.key().compare(c, Qt::CaseInsensitive) == 0) {
                                columns << c;
                                values << it.value();
                            }
                    // The insert is rebuilt when the set of columns changes, as when a source has
                    // no Email field and one company's notes yield an address while the next one's
                    // do not. Otherwise it is used again for the next row.
                    if (!insert || columns != insertColumns) {
                        insert = std::make_unique<TMaintInsert>(r.Target, columns);
                        insertColumns = columns;
                    }
                    insert->Exec(values);
                    // The product's name has been put in proper case by now, as the constituents'
                    // has, so the two match. The key is looked up with case here, so the target
                    // has to spell the column PRODUCT.
                    if (r.Target.compare(QLatin1String("ChemDB_Product"), Qt::CaseInsensitive) == 0)
                        ParseConstituentAmounts(s, row.value(QStringLiteral("PRODUCT")).toString(), advantages.toString());
                }
                ++line;
                if (line % 200 == 0)
                    Report(run, Percent(tablesDone, rows.size()), Percent(line, count));
            }
            // The copied modes are read back so that the group rule inserts placeholders just for
            // modes that are missing.
            if (r.Target.compare(QLatin1String("ChemDB_ModeDesc"), Qt::CaseInsensitive) == 0)
                for (auto q = MaintSelect(QStringLiteral("SELECT Mode FROM ChemDB_ModeDesc WHERE (CompanyCode = :Code)"), {{QStringLiteral("Code"), Tendro}});
                     !q->Eof(); q->Next())
                    s.ModeDescs << q->Fields()[0]->AsString();
            transaction.CheckOpen();
            Report(run, Percent(++tablesDone, rows.size()), 100);
        }
        inTables = false;
        // current names the tables of the join for the error message, which leaves out the line
        // number once inTables is false.
        current = {QStringLiteral("ChemDB_CONSTIT"), QStringLiteral("ChemDB_PRODUCT")};
        // The registration codes are copied over after the loop, when products, constituents and
        // registry rows are all there. The join compares the company codes but names none, so rows
        // of other companies are matched with their own products too. A constituent without a
        // product keeps its NRACODE.
        MaintExec(QStringLiteral("UPDATE ChemDB_CONSTIT INNER JOIN ChemDB_PRODUCT ON ((ChemDB_CONSTIT.Product = ChemDB_PRODUCT.PRODUCT) AND "
                                 "(ChemDB_CONSTIT.CompanyCode = ChemDB_PRODUCT.CompanyCode)) SET ChemDB_CONSTIT.NRACODE = ChemDB_PRODUCT.NRACODE"));
        current = {QStringLiteral("ChemDB_REGISTRY"), QStringLiteral("ChemDB_PRODUCT")};
        MaintExec(QStringLiteral("UPDATE ChemDB_REGISTRY INNER JOIN ChemDB_PRODUCT ON ((ChemDB_REGISTRY.Product = ChemDB_PRODUCT.PRODUCT) AND "
                                 "(ChemDB_REGISTRY.CompanyCode = ChemDB_PRODUCT.CompanyCode)) SET ChemDB_REGISTRY.NRACODE = ChemDB_PRODUCT.NRACODE"));
        transaction.Commit();
    } catch (const EAbort&) {
        PopCursorWait();
        throw;
    } catch (const std::exception& e) {
        run.Failure = QString::fromUtf8(e.what());
        const QString where = inTables ? QStringLiteral("Table : %1 (%2)\n\nLine : %3").arg(current.Target, current.Source).arg(line)
                                       : QStringLiteral("(Table : %1 (%2))").arg(current.Target, current.Source);
        ShowImportError(run.Title + QStringLiteral("\n\n") + where + QStringLiteral("\n\n") + run.Failure);
        PopCursorWait();
        return false;
    }
    // The list is written after the commit, and a file that cannot be written does not turn the
    // import into a failure. It is opened with Truncate, so an import without errors leaves an
    // empty file and not an older run's list.
    run.Errors.sort();
    try {
        QFile file(TendroImportErrorsFile());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream out(&file);
            for (const QString& l : run.Errors)
                out << l << '\n';
        }
    } catch (...) {
    }
    PopCursorWait();
    return true;
}

} // namespace ChemDB
