// Copying cropping records with every row that hangs off them: the records and their linked rows are
// gathered into this user's work tables, where keys are renumbered and links rewritten, and then
// appended to the real tables; the totals they touch are recalculated.

#include "Shared/CropAreas/PadGlobalsCopy.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

void TCopyActivityRecordsObj::Reset()
{
    Options = 0;
    SrcClientID = SrcPABRID = SrcPdkID = SrcJobNo = SrcAutoRecID = -999;
    DstClientID = DstPABRID = DstPdkID = NewJobNo = -999;
    SrcYear.clear();
    SrcCropCode.clear();
    DstYear.clear();
    DstCropCode.clear();
    SrcDate = DstDate = 0;
    NewArea = NewTotCst = NewQuantity = NewInventoryAmount = 0;
    ProgressBar = nullptr;
    ProgressText = nullptr;
}

namespace {

const QString WorkPrefix = QStringLiteral("ZTempCA_");

// The record kinds that a copy of explicit records takes, in the order they are copied.
const QList<int>& CopyKinds()
{
    static const QList<int> kinds{3, 4, 5, 6, 10, 14};
    return kinds;
}

// The tables of the rows that hang off the records, in the order their work tables are made.
QStringList LinkedTables()
{
    QStringList tables{QStringLiteral("ChemRecsBatch"), QStringLiteral("ChemRecsSpray"), QStringLiteral("ChemRecsTgt"), QStringLiteral("HarvRecsMon"),
                       QStringLiteral("LabrRecs"),      QStringLiteral("YearAlloc"),     QStringLiteral("ChemRecsWeather"), QStringLiteral("LabrRowRecs")};
    if (ProgramOptions.Horticulture)
        tables << QStringLiteral("JobRowRecs");
    tables << QStringLiteral("PlannedJobs") << QStringLiteral("JobNotes");
    return tables;
}

// A re-total of one place after the copy.
struct TRecalcSummaryCostsObj {
    int RecsID = 0;
    int ActivityID = 0;
    int ClientID = 0;
    int PABRID = 0;
    int PdkID = 0;
    QString Year;
    QString CropCode;
    TDateTime TheDate = 0;
};

// The state of one copy: the work tables it made, the new numbers it handed out, what it re-totals.
class TActivityCopier {
public:
    explicit TActivityCopier(const TCopyActivityRecordsObj& Request) : FRequest(Request) {}
    ~TActivityCopier() { DropWorkTables(); }
    int Run(const TCopyActivityRecordsList* List);

private:
    void Progress(const QString& Text, int Position);
    bool PopulateWorkTables();
    bool AddWorkTable(const QString& Table);
    bool CopyLinkedTableRecords(const QString& Table, const QString& Condition, const TSQLParams& Params, const QString& KeyField, int NewKey,
                                const QString& SecondField = QString(), const Variant& SecondValue = Variant());
    bool CopyJobLevelRows(const QString& Table, const QString& KeyField, int OldKey, int NewKey, bool HasClient, int SrcClient);
    void ApplyIDUpdate(const QString& WorkTable, const QString& Field, const QString& Value);
    void AddRecalc(const TRecalcSummaryCostsObj& Item);
    void CopyBack();
    void DropWorkTables();

    const TCopyActivityRecordsObj& FRequest;
    QList<TCopyActivityRecordsObj> FRequests;
    QStringList FWorkTables;
    QHash<QString, int> FJobMap;
    QHash<QString, int> FSprayMap;
    QList<TRecalcSummaryCostsObj> FRecalcs;
    QSet<QString> FRecalcKeys;
    int FCount = 0;
};

void TActivityCopier::Progress(const QString& Text, int Position)
{
    if (FRequest.ProgressBar && Position >= 0 && FRequest.ProgressBar->Position() != Position)
        FRequest.ProgressBar->SetPosition(Position);
    if (FRequest.ProgressText && !Text.isEmpty()) {
        const QString frame = QStringLiteral("Progress : ") + Text + QStringLiteral(" ... Please wait");
        if (FRequest.ProgressText->Text() != frame)
            FRequest.ProgressText->SetText(frame);
    }
    if (FRequest.ProgressBar || FRequest.ProgressText)
        RefreshActiveForm(false);
}

bool TActivityCopier::AddWorkTable(const QString& Table)
{
    const QString work = CopyWorkTableName(Table);
    try {
        try {
            CreateWorkTableLike(work, Table);
        } catch (const std::exception&) {
            // A work table of this user's left behind by a copy that was interrupted: it holds nothing
            // of this copy, so it goes and is made again.
            ExecuteWorkSQL(QStringLiteral("DROP TABLE ") + work);
            CreateWorkTableLike(work, Table);
        }
        FWorkTables << work;
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ") + work);
        return true;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.CopyActivityRecords.AddWorkTable()"));
        return false;
    }
}

bool TActivityCopier::CopyLinkedTableRecords(const QString& Table, const QString& Condition, const TSQLParams& Params, const QString& KeyField,
                                             int NewKey, const QString& SecondField, const Variant& SecondValue)
{
    try {
        QString sql = QStringLiteral("SELECT %1.* FROM %1").arg(Table);
        InsertSQLWhere(sql, Condition);
        std::unique_ptr<TkxQuery> source = OpenQuery(sql, Params, ooReRaise);
        std::unique_ptr<TkxQuery> work = OpenWorkQueryEx(QStringLiteral("SELECT TOP 1 * FROM ") + CopyWorkTableName(Table), ooLive | ooReRaise);
        FCount += source->RecordCount();
        for (source->First(); !source->Eof(); source->Next()) {
            work->Append();
            CopyRecordValues(source.get(), work.get(), QStringLiteral("URI,AutoRecID"));
            work->FieldByName(KeyField)->SetAsInteger(NewKey);
            if (!SecondField.isEmpty())
                work->FieldByName(SecondField)->SetValue(SecondValue);
            work->Post();
        }
        return true;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.CopyActivityRecords.CopyLinkedTableRecords()"));
        return false;
    }
}

// Job-level rows (job rows, plan row, notes, and a spray's conditions and weather) are gathered once
// under each new key: not again when this copy gathered them already or an earlier copy put them
// under that key.
bool TActivityCopier::CopyJobLevelRows(const QString& Table, const QString& KeyField, int OldKey, int NewKey, bool HasClient, int SrcClient)
{
    const TSQLParams key{{"Key", NewKey}};
    const QString where = QStringLiteral(" WHERE %1 = :Key").arg(KeyField);
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ") + Table + where, key, 0) > 0)
        return true;
    if (GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM ") + CopyWorkTableName(Table) + where, key, 0, TavWorkDBName).toInt() > 0)
        return true;
    QString condition = QStringLiteral("(%1 = :Old)").arg(KeyField);
    TSQLParams params{{"Old", OldKey}};
    if (HasClient) {
        condition += QStringLiteral(" AND (ClientID = :Client)");
        params.push_back({"Client", SrcClient});
    }
    return CopyLinkedTableRecords(Table, condition, params, KeyField, NewKey);
}

void TActivityCopier::ApplyIDUpdate(const QString& WorkTable, const QString& Field, const QString& Value)
{
    try {
        ExecuteWorkSQL(QStringLiteral("UPDATE %1 SET %2 = %3").arg(WorkTable, Field, Value));
    } catch (const std::exception&) {
        // A work table without the column keeps what it has.
    }
}

void TActivityCopier::AddRecalc(const TRecalcSummaryCostsObj& Item)
{
    const QString key = QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
                            .arg(Item.ClientID)
                            .arg(Item.PdkID)
                            .arg(Item.Year, Item.CropCode)
                            .arg(Item.RecsID)
                            .arg(Item.ActivityID)
                            .arg(qint64(Item.TheDate));
    if (FRecalcKeys.contains(key))
        return;
    FRecalcKeys.insert(key);
    FRecalcs << Item;
}

bool TActivityCopier::PopulateWorkTables()
{
    DropWorkTables();
    for (int kind : CopyKinds()) {
        const QString table = GetTableNameForRecsID(kind);
        if (!AddWorkTable(table))
            return false;
        if (kind == 3) {
            try {
                ExecuteWorkSQL(QStringLiteral("ALTER TABLE ") + CopyWorkTableName(table) + QStringLiteral(" ADD Old_SeedDressingsKey INT"));
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("PadGlobals.CopyActivityRecords.AddFieldToWorkTable()"));
                return false;
            }
        }
    }
    for (const QString& table : LinkedTables())
        if (!AddWorkTable(table))
            return false;
    const bool horticulture = ProgramOptions.Horticulture;
    int kindIndex = 0;
    for (int kind : CopyKinds()) {
        const QString table = GetTableNameForRecsID(kind);
        for (const TCopyActivityRecordsObj& r : FRequests) {
            QString sql = QStringLiteral(
                "SELECT %RealTableName.* FROM %RealTableName WHERE (%RealTableName.ClientID = :Client) AND (%RealTableName.PABRID = :PABRID) AND "
                "(%RealTableName.[Year] = :Year) AND (%RealTableName.PdkID = :Pdk) AND (%RealTableName.AutoRecID = :Rec) AND (%RealTableName.JobNo = "
                ":Job) AND (%RealTableName.TheDate = ");
            sql += DateToSQLStr(false, r.SrcDate) + QStringLiteral(") AND (%RealTableName.CropCode = :Crop)");
            if (kind == 4 && (r.SrcClientID != r.DstClientID || r.SrcPdkID != r.DstPdkID || r.SrcCropCode != r.DstCropCode))
                sql += QStringLiteral(" AND ((%RealTableName.ValveID <= 0) OR (%RealTableName.ValveID IS NULL))");
            sql += QStringLiteral(" ORDER BY %RealTableName.ClientID, %RealTableName.[Year], %RealTableName.TheDate, %RealTableName.JobNo, %RealTableName.AutoRecID");
            sql.replace(QStringLiteral("%RealTableName"), table);
            std::unique_ptr<TkxQuery> source, work;
            try {
                source = OpenQuery(sql,
                                   {{"Client", r.SrcClientID},
                                    {"PABRID", r.SrcPABRID},
                                    {"Year", r.SrcYear},
                                    {"Pdk", r.SrcPdkID},
                                    {"Rec", r.SrcAutoRecID},
                                    {"Job", r.SrcJobNo},
                                    {"Crop", r.SrcCropCode}},
                                   ooReRaise);
                work = OpenWorkQueryEx(QStringLiteral("SELECT TOP 1 ") + CopyWorkTableName(table) + QStringLiteral(".* FROM ") + CopyWorkTableName(table),
                                       ooLive | ooReRaise);
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("PadGlobals.CopyActivityRecords.GetDataset()"));
                return false;
            }
            FCount += source->RecordCount();
            const bool hasClient = source->FindField(QStringLiteral("ClientID"));
            int lastJob = -999;
            for (source->First(); !source->Eof(); source->Next()) {
                auto value = [&](const char* field) -> TField* { return source->FindField(QString::fromLatin1(field)); };
                auto intOf = [&](const char* field) { return value(field) && !value(field)->IsNull() ? value(field)->AsInteger() : 0; };
                const int srcClient = intOf("ClientID");
                const auto withClient = [&](QString condition, TSQLParams params) {
                    if (hasClient) {
                        condition += QStringLiteral(" AND (ClientID = :Client)");
                        params.push_back({"Client", srcClient});
                    }
                    return std::pair{condition, params};
                };
                work->Append();
                CopyRecordValues(source.get(), work.get(), QStringLiteral("URI,AutoRecID"));
                const int oldJob = intOf("JobNo");
                const QString jobKey = (hasClient ? QString::number(srcClient) + QStringLiteral("!KWD!") : QString()) + QString::number(oldJob);
                int newSpray = 0;
                const int oldSpray = kind == 3 ? intOf("SprayID") : 0;
                if (kind == 3 && value("SprayID")) {
                    const QString sprayKey = jobKey + QStringLiteral("@KWD@") + QString::number(oldSpray);
                    if (!FSprayMap.contains(sprayKey))
                        FSprayMap.insert(sprayKey, GetNextPrimaryID());
                    newSpray = FSprayMap.value(sprayKey);
                }
                if (!FJobMap.contains(jobKey))
                    FJobMap.insert(jobKey, r.NewJobNo > 0 ? r.NewJobNo : GetNextPrimaryID());
                const int newJob = FJobMap.value(jobKey);
                work->FieldByName(QStringLiteral("JobNo"))->SetAsInteger(newJob);
                if (kind == 3 && value("SprayID"))
                    work->FieldByName(QStringLiteral("SprayID"))->SetAsInteger(newSpray);
                if (oldJob != lastJob) {
                    lastJob = oldJob;
                    bool ok = true;
                    if (oldJob > 0) {
                        if (horticulture)
                            ok = ok && CopyJobLevelRows(QStringLiteral("JobRowRecs"), QStringLiteral("JobNo"), oldJob, newJob, hasClient, srcClient);
                        if (intOf("PABRID") == -1 && PABRState.ConversionKind == 0)
                            ok = ok && CopyJobLevelRows(QStringLiteral("PlannedJobs"), QStringLiteral("JobNo"), oldJob, newJob, hasClient, srcClient);
                        ok = ok && CopyJobLevelRows(QStringLiteral("JobNotes"), QStringLiteral("JobNo"), oldJob, newJob, hasClient, srcClient);
                    }
                    if (kind == 3 && oldSpray > 0) {
                        ok = ok && CopyJobLevelRows(QStringLiteral("ChemRecsSpray"), QStringLiteral("SprayID"), oldSpray, newSpray, hasClient, srcClient);
                        ok = ok && CopyJobLevelRows(QStringLiteral("ChemRecsWeather"), QStringLiteral("SprayID"), oldSpray, newSpray, hasClient, srcClient);
                    }
                    if (!ok)
                        return false;
                }
                // Every other link gets a key of its own, and its rows are copied under it.
                struct Link {
                    QList<int> Kinds;
                    const char* KeyField;
                    QString Table;
                    QString LinkField;
                };
                const QList<Link> links{{{3, 5, 14}, "BatchID", QStringLiteral("ChemRecsBatch"), QStringLiteral("BatchID")},
                                        {{3}, "ChemRecsKey", QStringLiteral("ChemRecsTgt"), QStringLiteral("ChemRecsKey")},
                                        {{6, 10}, "WorkRecsKey", QStringLiteral("LabrRecs"), QStringLiteral("WorkRecsKey")},
                                        {{6, 10}, "ContractRecsKey", QStringLiteral("LabrRecs"), QStringLiteral("WorkRecsKey")},
                                        {{3, 5, 6, 10}, "YearPCID", QStringLiteral("YearAlloc"), QStringLiteral("YearPCID")}};
                for (const Link& link : links) {
                    const int oldKey = intOf(link.KeyField);
                    if (!link.Kinds.contains(kind) || !value(link.KeyField) || oldKey <= 0)
                        continue;
                    const int newKey = GetNextPrimaryID();
                    work->FieldByName(QString::fromLatin1(link.KeyField))->SetAsInteger(newKey);
                    const auto [condition, params] = withClient(QStringLiteral("(%1 = :Old)").arg(link.LinkField), {{"Old", oldKey}});
                    if (!CopyLinkedTableRecords(link.Table, condition, params, link.LinkField, newKey))
                        return false;
                    if (horticulture && link.Table == QLatin1String("LabrRecs")) {
                        const auto [rowCondition, rowParams] =
                            withClient(QStringLiteral("(JobNo = :OldJob) AND (WorkRecsKey = :Old)"), {{"OldJob", oldJob}, {"Old", oldKey}});
                        if (!CopyLinkedTableRecords(QStringLiteral("LabrRowRecs"), rowCondition, rowParams, QStringLiteral("WorkRecsKey"), newKey,
                                                    QStringLiteral("JobNo"), newJob))
                            return false;
                    }
                }
                if (kind == 3 && intOf("SeedDressingsKey") > 0) {
                    work->FieldByName(QStringLiteral("Old_SeedDressingsKey"))->SetAsInteger(intOf("SeedDressingsKey"));
                    work->FieldByName(QStringLiteral("SeedDressingsKey"))->SetAsInteger(GetNextPrimaryID());
                }
                if (r.Options & carExplicitRecords) {
                    auto set = [&](const char* field, const Variant& v) {
                        if (TField* f = work->FindField(QString::fromLatin1(field)))
                            f->SetValue(v);
                    };
                    set("CropCode", r.DstCropCode);
                    set("Area", r.NewArea);
                    set("TotCst", r.NewTotCst);
                    if (kind == 14)
                        set("Quantity", r.NewQuantity);
                    set("AmountToDeductFromInventory", r.NewInventoryAmount);
                    if ((kind == 6 || kind == 10) && value("Area") && value("Hours")) {
                        const double area = value("Area")->AsFloat();
                        work->FieldByName(QStringLiteral("Hours"))->SetAsFloat(area == 0 ? 0 : value("Hours")->AsFloat() / area * r.NewArea);
                    }
                }
                if (value("PdkID") && value("Year")) {
                    TRecalcSummaryCostsObj recalc;
                    recalc.RecsID = kind;
                    recalc.ActivityID = GetActivityIDForRecsID(kind);
                    recalc.ClientID = r.DstClientID;
                    recalc.PABRID = r.DstPABRID;
                    recalc.PdkID = intOf("PdkID");
                    recalc.Year = value("Year")->AsString();
                    recalc.CropCode = value("CropCode") ? value("CropCode")->AsString() : QStringLiteral("#");
                    recalc.TheDate = value("TheDate") ? value("TheDate")->AsDateTime() : 0;
                    AddRecalc(recalc);
                    // The copy's own place, where it differs from its source's.
                    if (TField* crop = work->FindField(QStringLiteral("CropCode")))
                        recalc.CropCode = crop->AsString();
                    if (!FRequest.DstYear.isEmpty())
                        recalc.Year = FRequest.DstYear;
                    AddRecalc(recalc);
                }
                work->Post();
            }
        }
        Progress(QString(), (++kindIndex) * 100 / int(CopyKinds().size()));
    }
    if (FCount == 0)
        return true;
    for (const QString& work : FWorkTables) {
        if (work == CopyWorkTableName(QStringLiteral("ChemRecs")))
            ApplyIDUpdate(work, QStringLiteral("SprayID"),
                          QStringLiteral("NULL  WHERE   ((") + work + QStringLiteral(".SeedDressingsKey IS NOT NULL) AND    (") + work
                              + QStringLiteral(".SeedDressingsKey > 0))   OR   ((") + work + QStringLiteral(".Old_SeedDressingsKey IS NOT NULL) AND    (")
                              + work + QStringLiteral(".Old_SeedDressingsKey > 0)) "));
        ApplyIDUpdate(work, QStringLiteral("ClientID"), QString::number(FRequest.DstClientID));
        if (!FRequest.DstYear.isEmpty())
            ApplyIDUpdate(work, QStringLiteral("[Year]"), QuotedSQLStr(FRequest.DstYear));
    }
    return true;
}

void TActivityCopier::CopyBack()
{
    int done = 0;
    for (const QString& work : FWorkTables) {
        const QString table = CopyRealTableName(work);
        if (table.isEmpty())
            throw Exception(QStringLiteral("Unknown dest table!? Value = ") + work);
        std::unique_ptr<TkxQuery> source = OpenWorkQueryEx(QStringLiteral("SELECT * FROM ") + work, ooReRaise);
        if (source->IsEmpty()) {
            Progress(QString(), (++done) * 100 / int(FWorkTables.size()));
            continue;
        }
        std::unique_ptr<TkxQuery> dest = OpenQuery(QStringLiteral("SELECT TOP 1 %1.* FROM %1").arg(table), ooLive | ooReRaise);
        for (source->First(); !source->Eof(); source->Next()) {
            dest->Append();
            CopyRecordValues(source.get(), dest.get(), QStringLiteral("URI,AutoRecID"));
            SetURIField(dest.get(), true);
            try {
                dest->Post();
            } catch (const std::exception& e) {
                dest->Cancel();
                if (!IsKeyViolation(e))
                    throw;
            }
        }
        Progress(QString(), (++done) * 100 / int(FWorkTables.size()));
    }
}

void TActivityCopier::DropWorkTables()
{
    for (const QString& work : FWorkTables)
        ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE ") + work);
    FWorkTables.clear();
}

int TActivityCopier::Run(const TCopyActivityRecordsList* List)
{
    Progress(QStringLiteral("Retrieving records to copy"), 0);
    if (FRequest.Options & carExplicitRecords) {
        if (!List)
            throw Exception(QStringLiteral("CopyActivityRecords.PopulateCAROList() - ACustomCAROList not assigned?"));
        for (const TCopyActivityRecordsObj* r : *List) {
            if (!r)
                throw Exception(QStringLiteral("Copy List has nil object!?"));
            FRequests << *r;
        }
    }
    if (FRequests.isEmpty())
        return -1;
    Progress(QStringLiteral("Preparing records for Copy"), 0);
    try {
        if (!PopulateWorkTables())
            return 0;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.CopyActivityRecords.PopulateWorkTables()"));
        return 0;
    }
    if (FCount == 0)
        return -1;
    Progress(QStringLiteral("Copying Records"), 0);
    CopyBack();
    Progress(QStringLiteral("Recalculating Summary Costs and Income tables"), 0);
    for (const TRecalcSummaryCostsObj& item : FRecalcs)
        UpdateTotalsAfterPost(item.ActivityID, item.PdkID, item.Year, item.TheDate, item.CropCode, 0, TRecsIDSet{item.RecsID}, false);
    return FCount;
}

} // namespace

QString CopyWorkTableName(const QString& Table)
{
    return WorkPrefix + Table + QLatin1Char('_') + QString::number(GetCurrentUserID());
}

QString CopyRealTableName(const QString& WorkTable)
{
    const QString suffix = QLatin1Char('_') + QString::number(GetCurrentUserID());
    if (!WorkTable.startsWith(WorkPrefix) || !WorkTable.endsWith(suffix))
        return QString();
    return WorkTable.mid(WorkPrefix.size(), WorkTable.size() - WorkPrefix.size() - suffix.size());
}

int CopyActivityRecords(const TCopyActivityRecordsObj& Request, const TCopyActivityRecordsList* List)
{
    PushBusyCursor();
    int result = 0;
    {
        const auto busy = qScopeGuard([&] {
            PopBusyCursor();
            if (Request.ProgressBar)
                Request.ProgressBar->SetPosition(0);
            if (Request.ProgressText)
                Request.ProgressText->SetText(QString());
        });
        try {
            TActivityCopier copier(Request);
            result = copier.Run(List);
        } catch (const std::exception& e) {
            result = 0;
            ResetBusyCursor();
            PushBusyCursor();
            ShowError(e, QStringLiteral("PadGlobals.CopyActivityRecords()"));
        }
    }
    return result;
}
