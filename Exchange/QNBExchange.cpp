// The station's files for the pastoral firm's central system, and the central system's lists merged in.

#include "Exchange/QNBExchange.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/SendEmail.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QFile>
#include <QScopeGuard>

#include <cmath>

namespace Exchange {

// In QNBContacts.cpp.
void ImportQNBSupplierContacts();

namespace {

// A file table of the central system and the dataset table it feeds.
struct TQNBList {
    const char* FileTable;
    const char* Table;
    const char* FileNameField;
    const char* TableNameField;
};
const TQNBList QNBLists[] = {{"BreedsList", "QV_Breeds", "Breed", "Breed"},
                             {"NamesList", "QV_Suppliers", "SupplierName", "Supplier"},
                             {"OtherCharges", "QV_OtherCharges", "OtherCharge", "OtherCharges"},
                             {"StationList", "QV_Stations", "Station", "Station"},
                             {"TransportModesList", "QV_TransportModes", "Mode", "Mode"},
                             {"Yards", "QV_Yards", "Yard", "Yard"}};

void SetProgress(TProgressBar* bar, int position, int maximum = -1)
{
    if (!bar)
        return;
    if (maximum >= 0)
        bar->SetMax(maximum);
    bar->SetPosition(std::min(position, bar->Max()));
}

// The file is sent to the central system; false when it was not.
bool SendToQNB(const QString& fileName, const QString& subject)
{
    QString address;
    return ShowSendEmail({fileName}, subject, false, false, address);
}

void DeleteExportFile(const QString& fileName)
{
    QFile::remove(fileName);
}

QString QNBDateText(TDateTime date)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), date);
}

} // namespace

// --- stations -------------------------------------------------------------------------------------

QString GetCurrentStationName()
{
    auto q = OpenQuery(QStringLiteral("SELECT QV_Stations.* FROM QV_Stations Where CurrentStation = True"), ooQuiet);
    return q && q->Active() && !q->Eof() ? q->FieldByName(QStringLiteral("Station"))->AsString() : QString();
}

bool IsBudgetDataset()
{
    try {
        return GetClientDetail(2).compare(QLatin1String("BUDGET"), Qt::CaseInsensitive) == 0;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// --- the writers ----------------------------------------------------------------------------------

void TXMLExportToQNB::WriteBudgetNameLine(bool isBudget)
{
    WriteLine(isBudget ? QStringLiteral("  <BudgetName> ") + EscapeXMLText(GetCurrentClientName()) + QStringLiteral(" </BudgetName>")
                       : QStringLiteral("  <BudgetName> </BudgetName>"));
}

void TXMLExportToQNB::WriteQNBHeader(int stationID, bool isBudget)
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    WriteLine(QStringLiteral("  <StationID>%1</StationID>").arg(stationID));
    WriteLine(QStringLiteral("  <SourceVersion>7.2.9</SourceVersion>"));
    WriteBudgetNameLine(isBudget);
    WriteLine(QStringLiteral("  <tables>"));
}

QString TXMLExportToQNB::FieldText(TField* field) const
{
    switch (field->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
        // The central system takes days only.
        return field->IsNull() ? QString() : QNBDateText(field->AsDateTime());
    case ftTime:
        return field->IsNull() ? QString() : FormatDateTime(QStringLiteral("hh:nn:ss"), field->AsDateTime());
    default:
        return TXMLExportBase::FieldText(field);
    }
}

void TXMLExportStockNumbers::WriteStockHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    WriteLine(QStringLiteral("  <StationID>%1</StationID>").arg(StationID));
    WriteBudgetNameLine(IsBudgetDataset());
    WriteLine(QStringLiteral("  <fromdate>") + DateToStr(FromDate) + QStringLiteral("</fromdate>"));
    WriteLine(QStringLiteral("  <todate>") + DateToStr(ToDate) + QStringLiteral("</todate>"));
    WriteLine(QStringLiteral("  <tables>"));
}

bool TXMLExportStockNumbers::IncludeField(const QString& fieldName)
{
    for (const char* left : {"MobID", "PdkID", "SubCatID", "SubCategory"})
        if (fieldName.compare(QLatin1String(left), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void TXMLExportStockNumbers::WriteRecordExtras(TDataSet*)
{
    if (!OpeningStock && !ClosingStock)
        return;
    WriteFieldLine(QStringLiteral("TallyChangeType"), OpeningStock ? QStringLiteral("Opening Stock") : QStringLiteral("Closing Stock"));
    const TDateTime date = ClosingStock || ExportKind == QLatin1String("OSN") ? ToDate : FromDate;
    WriteFieldLine(QStringLiteral("TheDate"), DateToStr(date));
}

void TXMLExportLiveWeights::WriteLiveWeightHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    WriteLine(QStringLiteral("  <StationID>%1</StationID>").arg(StationID));
    WriteBudgetNameLine(IsBudgetDataset());
    WriteLine(QStringLiteral("  <exportdate>") + DateToStr(ExportDate) + QStringLiteral("</exportdate>"));
    WriteLine(QStringLiteral("  <tables>"));
}

void TXMLExportLiveWeights::AddWeight(const QString& category, int catID, const QString& stockClass, const QString& yearBorn, int tally,
                                      double bodyWeight)
{
    const QString key = category + QLatin1Char('_') + stockClass + QLatin1Char('_') + yearBorn;
    for (auto& [k, info] : Entries)
        if (k == key) {
            info.Tally += tally;
            info.TotalWeight += tally * bodyWeight;
            return;
        }
    Entries.emplace_back(key, TLiveWeightInfo{category, catID, stockClass, yearBorn, tally, tally * bodyWeight});
}

void TXMLExportLiveWeights::WriteLiveWeights()
{
    WriteLine(QStringLiteral("    <OpeningClosingLiveWeight>"));
    for (const auto& [key, info] : Entries) {
        WriteLine(QStringLiteral("      <record>"));
        WriteFieldLine(QStringLiteral("Category"), info.Category);
        WriteFieldLine(QStringLiteral("CatID"), QString::number(info.CatID));
        WriteFieldLine(QStringLiteral("StockClass"), info.StockClass);
        WriteFieldLine(QStringLiteral("YearNumber"), info.YearBorn);
        WriteFieldLine(QStringLiteral("TheDate"), DateToStr(ExportDate));
        WriteFieldLine(QStringLiteral("Weight"), QString::number(info.Tally == 0 ? 0.0 : info.TotalWeight / info.Tally, 'f', 2));
        WriteLine(QStringLiteral("      </record>"));
    }
    WriteLine(QStringLiteral("    </OpeningClosingLiveWeight>"));
}

// --- stock numbers --------------------------------------------------------------------------------

bool CalcStockNumbers(const QString& kind, TDateTime date, const TQNBStockSource& source)
{
    try {
        if (kind != QLatin1String("Opening") && kind != QLatin1String("Closing"))
            throw Exception(QStringLiteral("CalcStockNumbers() - Unknown kind \"%1\"").arg(kind));
        RunWorkSQL(QStringLiteral("DELETE FROM stockreturn"));
        // One row a stock class: the sex by the sub-category, a blank for a class without a short
        // name; the stock classes carry their day, the losses none.
        const auto insert = [&kind](TDataSet* rows, const QString& tallyField, bool withDate) {
            for (rows->First(); !rows->Eof(); rows->Next()) {
                const auto text = [&](const char* f) { return rows->FieldByName(QString::fromLatin1(f))->AsString(); };
                const int catID = rows->FieldByName(QStringLiteral("CatID"))->AsInteger();
                QString stockClass = text("shortname");
                if (stockClass.isEmpty())
                    stockClass = QStringLiteral(" ");
                TSQLParams params{{"Category", text("Category")},
                                  {"CatID", catID},
                                  {"Sex", IsSubCatMale(catID, text("SubCatID"), text("Sex")) ? QStringLiteral("M") : QStringLiteral("F")},
                                  {"SubCategory", text("SubCategory")},
                                  {"SubCatID", text("SubCatID")},
                                  {"StockClass", stockClass},
                                  {"YearBorn", text("YearBrn")},
                                  {"Tally", rows->FieldByName(tallyField)->AsInteger()}};
                if (withDate)
                    params.push_back({"JobDate", std::floor(rows->FieldByName(QStringLiteral("theDate"))->AsFloat()), ftDate});
                ExecuteWorkSQL(QStringLiteral("INSERT INTO stockreturn (farmid,category,catid,sex,subcategory,subcatid,stockclass,yearborn,%1%2) "
                                              "VALUES (-1, :Category, :CatID, :Sex, :SubCategory, :SubCatID, :StockClass, :YearBorn, :Tally%3)")
                                   .arg(kind, withDate ? QStringLiteral(",JobDate") : QString(), withDate ? QStringLiteral(", :JobDate") : QString()),
                               params);
            }
        };
        if (source.StockClasses)
            insert(source.StockClasses, QStringLiteral("tally"), true);
        if (source.Losses)
            if (TDataSet* losses = source.Losses(date))
                insert(losses, QStringLiteral("Loss"), false);
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("CalcStockNumbers()"));
        return false;
    }
}

namespace {

// The stock numbers the form gives, written from their first row.
void WriteStockNumbers(TXMLExportStockNumbers& writer, const TQNBStockSource& source)
{
    if (!source.StockNumbers)
        return;
    if (TDataSet* numbers = source.StockNumbers()) {
        numbers->First();
        writer.WriteTable(QStringLiteral("StockNumbers"), numbers);
    }
}

} // namespace

bool RunOpeningStockExport(const QString& fileName, const TQNBStockSource& source, TProgressBar* progress)
{
    SetProgress(progress, 0, 4);
    const auto remove = qScopeGuard([&] { DeleteExportFile(fileName); });
    if (!CalcStockNumbers(QStringLiteral("Opening"), source.FromDate - 1, source))
        return false;
    SetProgress(progress, 1);
    TXMLExportStockNumbers writer;
    writer.ExportKind = QStringLiteral("OSN");
    writer.OpeningStock = true;
    writer.FromDate = source.FromDate;
    writer.ToDate = source.ToDate;
    writer.CreateXMLTextFile(fileName);
    writer.StationID = GetCurrentStationID();
    writer.WriteStockHeader();
    WriteStockNumbers(writer, source);
    writer.WriteClosingTags();
    writer.CloseXMLTextFile();
    SetProgress(progress, 3);
    const bool sent = SendToQNB(fileName, QStringLiteral("Opening Stock Numbers - ") + GetCurrentStationName());
    SetProgress(progress, 4);
    return sent;
}

bool RunStockNumberChangesExport(const QString& fileName, const TQNBStockSource& source, TProgressBar* progress)
{
    SetProgress(progress, 0, 6);
    const auto remove = qScopeGuard([&] { DeleteExportFile(fileName); });
    TXMLExportStockNumbers writer;
    writer.ExportKind = QStringLiteral("SNC");
    writer.FromDate = source.FromDate;
    writer.ToDate = source.ToDate;
    writer.CreateXMLTextFile(fileName);
    writer.StationID = GetCurrentStationID();
    writer.WriteStockHeader();
    if (!CalcStockNumbers(QStringLiteral("Opening"), source.FromDate - 1, source))
        return false;
    writer.OpeningStock = true;
    WriteStockNumbers(writer, source);
    writer.OpeningStock = false;
    SetProgress(progress, 2);
    if (!CalcStockNumbers(QStringLiteral("Closing"), source.ToDate, source))
        return false;
    QStringList negative;
    if (source.ClosingNumbers)
        if (TDataSet* closing = source.ClosingNumbers())
            for (closing->First(); !closing->Eof(); closing->Next())
                if (closing->FieldByName(QStringLiteral("Closing"))->AsInteger() < 0)
                    negative << QStringLiteral("Herd : %1, Stock Class : %2, Year : %3, Tally : %4")
                                    .arg(closing->FieldByName(QStringLiteral("Category"))->AsString(),
                                         closing->FieldByName(QStringLiteral("StockClass"))->AsString(),
                                         closing->FieldByName(QStringLiteral("YearBorn"))->AsString(),
                                         closing->FieldByName(QStringLiteral("Closing"))->AsString());
    const QString zeroFile = GetUserPath() + QStringLiteral("ZeroStockReturn.Txt");
    QFile::remove(zeroFile);
    if (!negative.isEmpty()) {
        QFile lines(zeroFile);
        if (lines.open(QIODevice::WriteOnly))
            lines.write((negative.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        lines.close();
        writer.CloseXMLTextFile();
        ShowInfoMessage(QStringLiteral("Stock Number Changes"), QStringLiteral("Problem"),
                        QStringLiteral("One or more of your stock's closing numbers were found with tallies less than zero and cannot be sent to QNB.\n\n"
                                       "Please alter mob numbers for each of these stock classes / year group's before proceeding.\n"
                                       "(e.g. record \"recoveries\" or \"split & join\" stock numbers into each stock class / year group).\n\n"
                                       "Please select the OK button to view the list of these stock class / year group's"),
                        1);
        ShowLogFile(zeroFile);
        return false;
    }
    writer.ClosingStock = true;
    WriteStockNumbers(writer, source);
    writer.ClosingStock = false;
    {
        auto changes = OpenQuery(QStringLiteral("SELECT * FROM QV_StockNumbers WHERE (TheDate >= :FromDate) AND (TheDate <= :ToDate)"),
                                 {{"FromDate", std::floor(source.FromDate), ftDate}, {"ToDate", std::floor(source.ToDate), ftDate}}, ooReRaise);
        writer.WriteTable(QStringLiteral("StockNumbers"), changes.get());
    }
    writer.WriteClosingTags();
    writer.CloseXMLTextFile();
    SetProgress(progress, 5);
    const bool sent = SendToQNB(fileName, QStringLiteral("Stock Number Changes - ") + GetCurrentStationName());
    if (sent) {
        // The last day sent moves on to a later to-date only.
        const int last = GetConfigInteger(clDataset, QStringLiteral("LastSNCDate"), int(std::floor(source.ToDate)));
        if (int(std::floor(source.ToDate)) > last)
            SetConfigInteger(clDataset, QStringLiteral("LastSNCDate"), int(std::floor(source.ToDate)));
    }
    SetProgress(progress, 6);
    return sent;
}

bool RunLiveWeightExport(const QString& fileName, const TQNBLiveWeightSource& source, TProgressBar* progress)
{
    const auto remove = qScopeGuard([&] { DeleteExportFile(fileName); });
    TXMLExportLiveWeights writer;
    writer.ExportDate = source.ExportDate;
    writer.CreateXMLTextFile(fileName);
    writer.StationID = GetCurrentStationID();
    writer.WriteLiveWeightHeader();
    bool allWeighed = true;
    if (TDataSet* mobs = source.Mobs) {
        SetProgress(progress, 0, mobs->RecordCount() + 1);
        int n = 0;
        for (mobs->First(); !mobs->Eof(); mobs->Next()) {
            const int tally = mobs->FieldByName(QStringLiteral("Tally"))->AsInteger();
            const std::optional<TQNBWeightRow> weight =
                source.Weight ? source.Weight(mobs->FieldByName(QStringLiteral("MobID"))->AsInteger(), mobs->FieldByName(QStringLiteral("PdkID"))->AsInteger(),
                                              source.ExportDate)
                              : std::nullopt;
            if (!weight || weight->Tally != tally) {
                allWeighed = false;
                ShowInfoMessage(QStringLiteral("Livestock Weights"), QStringLiteral("Problem"),
                                QStringLiteral("There are mobs which do not have weights recorded against them on or before this date\n"
                                               "Please ensure all mobs have weights recorded before continuing the Export"),
                                1);
                break;
            }
            writer.AddWeight(weight->Category, weight->CatID, weight->StockClass, weight->YearBorn, weight->Tally, weight->BodyWgt);
            SetProgress(progress, ++n);
        }
    }
    if (allWeighed)
        writer.WriteLiveWeights();
    writer.WriteClosingTags();
    writer.CloseXMLTextFile();
    return allWeighed && SendToQNB(fileName, QStringLiteral("Livestock Weights - ") + GetCurrentStationName());
}

bool RunSANExport(const QString& fileName, int sanID, TProgressBar* progress)
{
    const auto remove = qScopeGuard([&] { DeleteExportFile(fileName); });
    struct TSANTable {
        const char* Name;
        const char* SQL;
    };
    const TSANTable tables[] = {{"QV_SAN", "SELECT * FROM QV_AllSANS WHERE (SANID = :SANID)"},
                                {"QV_SANDetails", "SELECT * FROM QV_SANDetails WHERE (SANID = :SANID)"},
                                {"QV_Transport", "SELECT * FROM QV_ExportTransport WHERE (SANID = :SANID)"},
                                {"QV_SANOtherCharges", "SELECT * FROM QV_ExportOtherCharges WHERE (SANID = :SANID)"}};
    SetProgress(progress, 0, 5);
    TXMLExportToQNB writer;
    writer.CreateXMLTextFile(fileName);
    writer.StationID = GetCurrentStationID();
    writer.WriteQNBHeader(writer.StationID, IsBudgetDataset());
    int n = 0;
    for (const TSANTable& t : tables) {
        auto q = OpenQuery(QString::fromLatin1(t.SQL), {{"SANID", sanID}}, ooReRaise);
        writer.WriteTable(QString::fromLatin1(t.Name), q.get());
        SetProgress(progress, ++n);
    }
    writer.WriteClosingTags();
    writer.CloseXMLTextFile();
    const bool sent = SendToQNB(fileName, QStringLiteral("Stock Advice Notice %1 - ").arg(sanID) + GetCurrentStationName());
    SetProgress(progress, 5);
    return sent;
}

// --- the central system's lists -------------------------------------------------------------------

bool DoChildTableUpdate(const QString& childTable, const QString& childField, int oldID, int newID)
{
    const QString table = QLatin1Char('[') + childTable + QLatin1Char(']');
    const QString field = QLatin1Char('[') + childField + QLatin1Char(']');
    TDatabase* db = CurrentDatabase();
    try {
        TSavepointScope whole(db);
        ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = :NewID WHERE (%2 = :OldID)").arg(table, field), {{"NewID", newID}, {"OldID", oldID}});
        whole.Release();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!IsKeyViolation(e)) {
            ShowError(e, QStringLiteral("DoChildTableUpdate"));
            return false;
        }
    }
    // Row by row: a row that would then hold a key twice is deleted.
    try {
        auto q = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE (%2 = :OldID)").arg(table, field), {{"OldID", oldID}}, ooLive | ooReRaise);
        while (!q->Eof()) {
            bool duplicate = false;
            {
                TSavepointScope row(db);
                try {
                    q->Edit();
                    q->FieldByName(childField)->SetAsInteger(newID);
                    q->Post();
                    row.Release();
                } catch (const EAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    if (!IsKeyViolation(e))
                        throw;
                    q->Cancel();
                    duplicate = true;
                }
            }
            if (duplicate)
                q->Delete();
            else
                q->Next();
        }
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("DoChildTableUpdate"));
        return false;
    }
}

bool ReplaceForeignKeys(const QString& table, const QString& keyField, int oldID, int newID)
{
    TDatabase* db = CurrentDatabase();
    TSavepointScope merge(db);
    try {
        DeleteRecords(table, QStringLiteral("(%1 = :OldID)").arg(keyField), {{"OldID", oldID}});
        auto refs = OpenQueriesDBQuery(QStringLiteral("SELECT DISTINCT TableName, FieldName FROM FieldList WHERE (LCase(ForeignKeyTable) = %1) AND "
                                                      "(LCase(ForeignKeyField) = %2)")
                                           .arg(QuotedSQLStr(table.toLower()), QuotedSQLStr(keyField.toLower())));
        QList<QPair<QString, QString>> fields;
        for (; !refs->Eof(); refs->Next())
            fields << qMakePair(refs->FieldByName(QStringLiteral("TableName"))->AsString().toLower(),
                                refs->FieldByName(QStringLiteral("FieldName"))->AsString().toLower());
        for (const auto& [child, field] : fields)
            if (!DoChildTableUpdate(child, field, oldID, newID))
                return false; // the whole merge is taken back
        merge.Release();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ReplaceForeignKeys()"));
        return false;
    }
}

namespace {

// The value of a record's field, the name matched exactly or (for original and isvariant) without
// regard to case.
QString RecordValue(const TTableRecord& record, const QString& name, bool anyCase, bool& present)
{
    for (const TFieldDefinition& f : record.Fields)
        if (anyCase ? f.FieldName.compare(name, Qt::CaseInsensitive) == 0 : f.FieldName == name) {
            present = true;
            return f.Value;
        }
    present = false;
    return QString();
}

struct TListRow {
    int ID;
    QString Name;
};

std::vector<TListRow> ListRows(const QString& table, const QString& keyField, const QString& nameField)
{
    std::vector<TListRow> rows;
    auto q = OpenQuery(QStringLiteral("SELECT [%1], [%2] FROM [%3]").arg(keyField, nameField, table), ooReRaise);
    for (; !q->Eof(); q->Next())
        rows.push_back({q->Fields().Fields(0)->AsInteger(), q->Fields().Fields(1)->AsString()});
    return rows;
}

const TListRow* FindRow(const std::vector<TListRow>& rows, const QString& name, bool anyCase)
{
    for (const TListRow& r : rows)
        if (anyCase ? r.Name.compare(name, Qt::CaseInsensitive) == 0 : r.Name == name)
            return &r;
    return nullptr;
}

bool TableHasField(const QString& table, const QString& field)
{
    auto q = OpenQuery(QStringLiteral("SELECT * FROM [%1] WHERE (1 = 0)").arg(table), ooReRaise);
    return q->FindField(field) != nullptr;
}

enum class TListKind { Names, Suppliers, Stations };

} // namespace

static void ImportList(XMLQNBListImport& importer, const QString& table, const QString& fileNameField, const QString& tableNameField,
                       TListKind kind)
{
    const QString keyField = tableNameField + QStringLiteral("ID");
    std::vector<TListRow> rows = ListRows(table, keyField, tableNameField);
    const bool hasCurrent = TableHasField(table, QStringLiteral("IsCurrent"));
    TDatabase* db = CurrentDatabase();
    QString original, isVariant;
    for (const auto& record : importer.Records) {
        bool present = false;
        const QString name = RecordValue(*record, fileNameField, false, present);
        // A record without them keeps the values of the record before it.
        if (const QString v = RecordValue(*record, QStringLiteral("original"), true, present); present)
            original = v;
        if (const QString v = RecordValue(*record, QStringLiteral("isvariant"), true, present); present)
            isVariant = v;
        const bool variant = isVariant.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        const TListRow* found = FindRow(rows, name, kind == TListKind::Stations);
        try {
            if (found && variant) {
                const TListRow* target = FindRow(rows, original, false);
                if (target && target->ID != found->ID) {
                    ReplaceForeignKeys(table, keyField, found->ID, target->ID);
                } else if (!target) {
                    TSavepointScope rename(db);
                    ExecuteSQL(QStringLiteral("UPDATE [%1] SET [%2] = :Name WHERE ([%3] = :ID)").arg(table, tableNameField, keyField),
                               {{"Name", original}, {"ID", found->ID}});
                    rename.Release();
                }
            } else if (found && kind == TListKind::Stations) {
                bool ok = false;
                const int fileID = RecordValue(*record, QStringLiteral("StationID"), false, present).trimmed().toInt(&ok);
                if (ok && fileID != found->ID) {
                    // The station takes the central system's number; its notices and mob statistics follow.
                    TSavepointScope renumber(db);
                    const TSQLParams ids{{"NewID", fileID}, {"OldID", found->ID}};
                    ExecuteSQL(QStringLiteral("UPDATE QV_Stations SET StationID = :NewID WHERE (StationID = :OldID)"), ids);
                    ExecuteSQL(QStringLiteral("Update QV_SAN Set ConsigneeID = :NewID Where ConsigneeID = :OldID"), ids);
                    ExecuteSQL(QStringLiteral("Update QV_SAN Set ConsignedToID = :NewID Where ConsignedToID = :OldID"), ids);
                    ExecuteSQL(QStringLiteral("Update LS_MobStats Set SupplierID = :NewID Where SupplierID = :OldID"), ids);
                    renumber.Release();
                }
            } else if (!found && !variant) {
                int id = 0;
                QString logged = tableNameField + QStringLiteral(" = ") + name;
                QStringList columns{QStringLiteral("ClientID"), keyField, tableNameField};
                QStringList values{QStringLiteral(":ClientID"), QStringLiteral(":ID"), QStringLiteral(":Name")};
                TSQLParams params{{"ClientID", CurrentClientID()}, {"Name", name}};
                if (kind == TListKind::Stations) {
                    bool ok = false;
                    id = RecordValue(*record, QStringLiteral("StationID"), false, present).trimmed().toInt(&ok);
                    if (!ok)
                        id = GetNextPrimaryID();
                    logged = QStringLiteral("Station = %1, StationID = %2").arg(name).arg(id);
                } else {
                    id = GetNextPrimaryID();
                }
                if (kind == TListKind::Suppliers) {
                    bool ok = false;
                    int type = RecordValue(*record, QStringLiteral("SupplierType"), false, present).trimmed().toInt(&ok);
                    if (!ok)
                        type = 0;
                    columns << QStringLiteral("SupplierType");
                    values << QStringLiteral(":SupplierType");
                    params.push_back({"SupplierType", type});
                    logged = QStringLiteral("Supplier = %1, SupplierType = %2").arg(name).arg(type);
                }
                if (hasCurrent) {
                    columns << QStringLiteral("IsCurrent");
                    values << QStringLiteral(":IsCurrent");
                    params.push_back({"IsCurrent", true, ftBoolean});
                }
                params.push_back({"ID", id});
                TSavepointScope insert(db);
                ExecuteSQL(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                           params);
                insert.Release();
                importer.LogInserted(logged);
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // A row that cannot be written is left out; the import goes on with the next record.
            importer.LogError(table, name, ErrorMessage(e));
        }
        rows = ListRows(table, keyField, tableNameField);
    }
}

void XMLQNBListImport::ImportQNBNameList(const QString& table, const QString& fileNameField, const QString& tableNameField)
{
    ImportList(*this, table, fileNameField, tableNameField, TListKind::Names);
}

void XMLQNBListImport::ImportQNBSuppliers()
{
    ImportList(*this, QStringLiteral("QV_Suppliers"), QStringLiteral("SupplierName"), QStringLiteral("Supplier"), TListKind::Suppliers);
    ImportQNBSupplierContacts();
}

void XMLQNBListImport::ImportQNBStations()
{
    ImportList(*this, QStringLiteral("QV_Stations"), QStringLiteral("Station"), QStringLiteral("Station"), TListKind::Stations);
}

void XMLQNBListImport::ImportQNBLists(TProgressBar* progress)
{
    SetProgress(progress, 0, 6);
    int n = 0;
    if (FindTables())
        while (ReadTable()) {
            for (const TQNBList& list : QNBLists) {
                if (TableName != QLatin1String(list.FileTable))
                    continue;
                if (QLatin1String(list.Table) == QLatin1String("QV_Suppliers"))
                    ImportQNBSuppliers();
                else if (QLatin1String(list.Table) == QLatin1String("QV_Stations"))
                    ImportQNBStations();
                else
                    ImportQNBNameList(QString::fromLatin1(list.Table), QString::fromLatin1(list.FileNameField), QString::fromLatin1(list.TableNameField));
            }
            SetProgress(progress, ++n);
        }
    SetProgress(progress, 6);
}

void RunQNBListImport(const QString& fileName, TProgressBar* progress)
{
    XMLQNBListImport importer;
    importer.CreateLog();
    importer.LogLine(QStringLiteral("Import Log for List tables from QNB"));
    importer.LogLine(QStringLiteral("Date Imported : ") + DateToStr(Date()));
    const auto close = qScopeGuard([&] {
        importer.CloseXMLTextFile();
        importer.CloseLog();
    });
    importer.OpenXMLTextFile(fileName);
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    importer.ImportQNBLists(progress);
    transaction.Commit();
}

} // namespace Exchange
