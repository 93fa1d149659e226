// The child rows of posted records (labour, inventory batches, chemical targets, harvest monitoring)
// copied from the wizard's work tables, the batch work rows and the inventory tracking checks.
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/Forms.h"

namespace {

// A copy of child rows: the work rows of the key, each inserted into the real table under the new
// key by the statement, whose parameters the row fills; then the new rows noted in the log.
void CopyChildRows(const QString& workTable, const QString& keyField, int workKey, int newKey, const QString& insertSQL,
                   const std::function<TSQLParams(TDataSet*)>& rowParams, const QString& realTable, const QString& context)
{
    if (workKey <= 0 || newKey <= 0)
        return;
    try {
        const auto rows = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT %1.* FROM %1 WHERE (%2 = :Key)").arg(workTable, keyField),
                                      {{"Key", workKey}}, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TSQLParams params = rowParams(rows.get());
            params.push_back({"ClientID", CurrentClientID()});
            params.push_back({"NewKey", newKey});
            params.push_back({"URI", NewURI()});
            ExecuteSQL(insertSQL, params);
        }
        if (!EditionFlags.CropDiaryEdition)
            GetEditOrDelete()->LogKeyChangeBySQL(realTable, QStringLiteral("SELECT * FROM %1 WHERE (%2 = :Key)").arg(realTable, keyField), QString(),
                                                 QString(), {{"Key", newKey}});
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
    }
}

Variant Value(TDataSet* row, const char* field)
{
    return row->FieldByName(QString::fromLatin1(field))->Value();
}

// A number scaled by the share; null stays null.
Variant Scaled(TDataSet* row, const char* field, double share)
{
    TField* f = row->FieldByName(QString::fromLatin1(field));
    return f->IsNull() ? Variant() : Variant(f->AsFloat() * share);
}

// The batch number to store: null for no number.
Variant BatchNumber(const QString& text)
{
    return IsUnspecifiedBatch(text) ? Variant() : Variant(text);
}

} // namespace

bool IsUnspecifiedBatch(const QString& BatchText)
{
    const QString t = BatchText.trimmed();
    return t.isEmpty() || t.compare(QStringLiteral("Un-specified"), Qt::CaseInsensitive) == 0;
}

bool BatchTextGiven(const QString& BatchText)
{
    const QString t = BatchText.trimmed();
    return !t.isEmpty() && t.compare(QStringLiteral("(space)"), Qt::CaseInsensitive) != 0;
}

void InsertLabrRecs(int WorkKey, int NewKey, double AreaShare)
{
    CopyChildRows(QStringLiteral("LabrRecsWork"), QStringLiteral("WorkRecsKey"), WorkKey, NewKey,
                  QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrId, HoursWorked, TotalCost, NumItems, RatePerItem, ReceiptNumber, URI) "
                                 "VALUES (:ClientID, :NewKey, :LabrID, :HoursWorked, :TotalCost, :NumItems, :RatePerItem, :ReceiptNumber, :URI)"),
                  [AreaShare](TDataSet* row) {
                      return TSQLParams{{"LabrID", Value(row, "LabrID")},
                                        {"HoursWorked", Scaled(row, "HoursWorked", AreaShare)},
                                        {"TotalCost", Scaled(row, "TotalCost", AreaShare)},
                                        {"NumItems", Value(row, "NumItems")},
                                        {"RatePerItem", Value(row, "RatePerItem")},
                                        {"ReceiptNumber", Value(row, "ReceiptNumber")}};
                  },
                  QStringLiteral("LabrRecs"), QStringLiteral("PadGlobals.InsertLabrRecs()"));
}

void InsertBatchRecs(int WorkBatchKey, int NewBatchKey)
{
    CopyChildRows(QStringLiteral("ChemRecsBatchWork"), QStringLiteral("BatchID"), WorkBatchKey, NewBatchKey,
                  QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, BatchPC, LocID, Quantity, SeedCount, Germination, ReleaseStatus, "
                                 "VarietyCode, URI) VALUES (:ClientID, :NewKey, :BatchNo, :BatchPC, :LocID, :Quantity, :SeedCount, :Germination, "
                                 ":ReleaseStatus, :VarietyCode, :URI)"),
                  [](TDataSet* row) {
                      return TSQLParams{{"BatchNo", BatchNumber(row->FieldByName("BatchNo")->AsString())},
                                        {"BatchPC", Value(row, "BatchPC")},
                                        {"LocID", Value(row, "LocID")},
                                        {"Quantity", Value(row, "Quantity")},
                                        {"SeedCount", Value(row, "SeedCount")},
                                        {"Germination", Value(row, "Germination")},
                                        {"ReleaseStatus", Value(row, "ReleaseStatus")},
                                        {"VarietyCode", Value(row, "VarietyCode")}};
                  },
                  QStringLiteral("ChemRecsBatch"), QStringLiteral("PadGlobals.InsertBatchRecs()"));
}

void InsertChemTargetsRecs(int WorkChemRecsKey, int NewChemRecsKey)
{
    CopyChildRows(QStringLiteral("ChemRecsTgtWork"), QStringLiteral("ChemRecsKey"), WorkChemRecsKey, NewChemRecsKey,
                  QStringLiteral("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey, TargetID, Result, URI) VALUES (:ClientID, :NewKey, :TargetID, :Result, :URI)"),
                  [](TDataSet* row) { return TSQLParams{{"TargetID", Value(row, "TargetID")}, {"Result", Value(row, "Result")}}; },
                  QStringLiteral("ChemRecsTgt"), QStringLiteral("PadGlobals.InsertChemTargetsRecs()"));
}

void InsertHarvMonRecs(int WorkHarvRecsKey, int NewHarvRecsKey)
{
    CopyChildRows(QStringLiteral("HarvRecsMonWork"), QStringLiteral("HarvRecsKey"), WorkHarvRecsKey, NewHarvRecsKey,
                  QStringLiteral("INSERT INTO HarvRecsMon (ClientID, HarvRecsKey, HarvMonId, MonItemValue, URI) VALUES (:ClientID, :NewKey, :HarvMonID, "
                                 ":MonItemValue, :URI)"),
                  [](TDataSet* row) { return TSQLParams{{"HarvMonID", Value(row, "HarvMonID")}, {"MonItemValue", Value(row, "MonItemValue")}}; },
                  QStringLiteral("HarvRecsMon"), QStringLiteral("PadGlobals.InsertHarvMonRecs()"));
}

void DeleteBatchRecs(int BatchKey)
{
    if (BatchKey <= 0)
        return;
    try {
        if (!EditionFlags.CropDiaryEdition)
            GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("ChemRecsBatch"), QStringLiteral("SELECT * FROM ChemRecsBatch WHERE (BatchID = :Key)"),
                                              {{"Key", BatchKey}});
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsBatch WHERE (BatchID = :Key)"), {{"Key", BatchKey}});
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.DeleteBatchRecs()"));
    }
}

void DeleteBatchWorkRec(int BatchKey)
{
    if (BatchKey <= 0)
        return;
    try {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsBatchWork WHERE (BatchID = :Key)"), {{"Key", BatchKey}});
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.DeleteBatchWorkRec()"));
    }
}

void InsertBatchWorkRec(int BatchKey, const QString& BatchText, double Quantity)
{
    if (BatchKey <= 0)
        return;
    DeleteBatchWorkRec(BatchKey);
    try {
        ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsBatchWork (ClientID, BatchID, BatchNo, BatchPC, LocID, Quantity, SeedCount, Germination, "
                                      "ReleaseStatus, VarietyCode, URI) VALUES (:ClientID, :BatchID, :BatchNo, 100, NULL, :Quantity, 0, 0, NULL, NULL, :URI)"),
                       {{"ClientID", CurrentClientID()},
                        {"BatchID", BatchKey},
                        {"BatchNo", BatchNumber(BatchText)},
                        {"Quantity", Quantity},
                        {"URI", NewURI()}});
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.InsertBatchWorkRec()"));
    }
}

void ScaleBatchWorkQuantities(double Factor)
{
    ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET Quantity = IIF((Quantity IS NOT NULL) OR (Quantity > 0.0), Quantity * :Factor, Quantity)"),
                   {{"Factor", Factor}});
}

void UpdateBatchWorkQuantities(int BatchKey, double TotalQuantity)
{
    if (BatchKey <= 0)
        return;
    ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET Quantity = IIF(((Quantity IS NOT NULL) OR (Quantity > 0.0)) AND (BatchPC IS NOT NULL), "
                                  ":Total * BatchPC / 100, Quantity) WHERE (BatchID = :Key)"),
                   {{"Total", TotalQuantity}, {"Key", BatchKey}});
}

namespace {

// The saves checking their pages now, and whether the question was answered "continue" in them.
int TrackingQuestionScopes = 0;
bool TrackingQuestionAnswered = false;

} // namespace

TTrackingQuestionOnce::TTrackingQuestionOnce()
{
    if (TrackingQuestionScopes++ == 0)
        TrackingQuestionAnswered = false;
}

TTrackingQuestionOnce::~TTrackingQuestionOnce()
{
    if (--TrackingQuestionScopes == 0)
        TrackingQuestionAnswered = false;
}

bool ValidateInvTrackingRules(const QString& Caption, int Options, const QString& BatchText, const QString& LocationText, bool& Continue)
{
    bool result = true;
    Continue = false;
    try {
        if ((Options & itActualOnly) && !IsActualRecordMode())
            return result;
        if (TrackingQuestionScopes > 0 && TrackingQuestionAnswered)
            return result;
        const QString caption = Caption.isEmpty() ? Application->Title() : Caption;
        QString batch = BatchText;
        QString location = LocationText;
        if (batch.trimmed().compare(QStringLiteral("(space)"), Qt::CaseInsensitive) == 0) {
            batch.clear();
            location.clear();
        }
        if ((Options & itCheckBatch) && InvBatchNoTracking().IsMandatory() && batch.trimmed().isEmpty()) {
            result = false;
            if (Options & itAskBatch)
                Continue = AskYesNo(caption, QStringLiteral("Please Note"),
                                    QStringLiteral("Your TAV is currently configured to require batch numbers when purchasing and consuming inventory. \n"
                                                   "If you continue without selecting a batch number your data will be incomplete and your Stock on "
                                                   "Hand reports will be unreliable. \n\nDo you wish to continue?"))
                           == TavMsgYes;
        } else if ((Options & itCheckLocation) && ProgramOptions.Inventory && ProgramOptions.InvLocationTracking && location.trimmed().isEmpty()) {
            result = false;
            if (Options & itAskLocation)
                Continue = AskYesNo(caption, QStringLiteral("Please Note"),
                                    QStringLiteral("Your TAV is currently configured to require storage locations when purchasing and consuming inventory. "
                                                   "\nIf you continue without selecting a storage location your data will be incomplete and your Stock "
                                                   "on Hand reports will be unreliable. \n\nDo you wish to continue?"))
                           == TavMsgYes;
        }
        if (Continue && TrackingQuestionScopes > 0)
            TrackingQuestionAnswered = true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadGlobals.ValidateInvTrackingRules()"));
    }
    return result;
}

void SetupBatchColumn(TControl* BatchControl, TField* BatchField, bool NumbersTracked, bool LocationsTracked)
{
    QString title = QStringLiteral("Batch~Number");
    if (NumbersTracked && LocationsTracked)
        title = QStringLiteral("Batch # and~Location");
    else if (LocationsTracked)
        title = QStringLiteral("Location");
    if (BatchField)
        BatchField->SetDisplayLabel(title);
    if (BatchControl)
        BatchControl->SetVisible(NumbersTracked || LocationsTracked);
}

void WarnIfLabourRows(int WorkKey, bool& Warned)
{
    if (Warned)
        return;
    const int rows =
        GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LabrRecsWork WHERE (WorkRecsKey = :Key)"), {{"Key", WorkKey}}, 0, TavWorkDBName).toInt();
    if (rows <= 0)
        return;
    ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                    QStringLiteral("Please verify that your Staff/Labour and Contract records are correct before saving your changes."));
    Warned = true;
}
