/*
 * Shows and edits the target and actual bud counts of one vintage at a time by way of a work
 * table. In the database a count is a pair of CMonRecs rows under one JobNo; LoadBudCounts folds
 * each pair into one BudCountsWork row, the grid edits that row, and SaveBudCounts writes it back.
 * Loading empties the work table, so the navigation buttons and the add and copy commands call
 * AskToSave first. AddBudCountPairs and CopyBudCountTargetReadings change the database directly,
 * after which the form reads the vintages and the grid anew.
 */
#include "Viticulture/frmTendroBudCounts.h"

#include "Shared/Common/URI.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Viticulture/frmTendroAddBudCount.h"
#include "Viticulture/frmTendroCopyBudCount.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

#include <cmath>

namespace {

// The database queries compare [Year] as text, so the vintage goes to them as an ftString
// parameter; the Year column of BudCountsWork is given the plain number instead.
QString VintageText(int vintage)
{
    return QString::number(vintage);
}

// The columns the work table takes from the pairs and blocks read.
const QStringList WorkColumns{"ClientID", "BusinessUnitName", "PaddockName", "PaddockCode", "CropName", "Area", "Year", "TargetCount", "ActualCount", "PdkID",
                              "CropID", "CropCode", "VarietyID", "JobNo", "TheDate", "OldTargetCount", "OldActualCount", "Changed"};

// Writes one pair: two CMonRecs rows with the same job number, block, crop and date, which differ
// in ProblemID, Reading and URI. A target of 40 with an actual of 0 gives a row of 40 and a row of
// 0. It opens no transaction, so the caller must hold one for both rows to stand or fall together.
void InsertPair(int jobNo, int pdkID, int vintage, const QString& cropCode, TDateTime date, int cropID, const Variant& varietyID, double target,
                double actual)
{
    for (const auto& [problem, reading] : {std::pair{BudCountTargetProblem, target}, std::pair{BudCountActualProblem, actual}})
        ExecuteSQL(QStringLiteral("INSERT INTO CMonRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, CmonType, ProblemID, Reading, CropId, VarietyId, "
                                  "PABRID, URI) VALUES (:ClientID, :JobNo, :PdkID, :Year, :CropCode, :TheDate, 3, :ProblemID, :Reading, :CropID, "
                                  ":VarietyID, 0, :URI)"),
                   {{"ClientID", CurrentClientID()},
                    {"JobNo", jobNo},
                    {"PdkID", pdkID},
                    {"Year", VintageText(vintage), ftString},
                    {"CropCode", cropCode, ftString},
                    {"TheDate", std::floor(date), ftDateTime},
                    {"ProblemID", problem},
                    {"Reading", reading, ftFloat},
                    {"CropID", cropID},
                    {"VarietyID", varietyID, ftInteger},
                    {"URI", NewURI(), ftString}});
}

} // namespace

QStringList BudCountVintages()
{
    QStringList vintages;
    const auto q = OpenQuery(QStringLiteral("SELECT DISTINCT [Year] FROM CMonRecs WHERE (ProblemID = :Target) AND (ClientID = :ClientID) ORDER BY [Year]"),
                             {{"Target", BudCountTargetProblem}, {"ClientID", CurrentClientID()}}, ooReRaise);
    // Blank years are left out and the others trimmed, because the form looks a vintage up by its
    // exact text and turns that text into a number.
    for (q->First(); !q->Eof(); q->Next())
        if (!q->Fields().Fields(0)->AsString().trimmed().isEmpty())
            vintages << q->Fields().Fields(0)->AsString().trimmed();
    return vintages;
}

// Refills BudCountsWork for one vintage, dropping any edits it held. The first half of the query
// sums each problem into its own column: readings of 40 (target) and 38 (actual) under one JobNo
// become a single row with TargetCount 40 and ActualCount 38. The second half gives cropped blocks
// without a target row zero counts and a null JobNo, which SaveBudCounts takes as the sign to
// insert a pair.
void LoadBudCounts(int vintage)
{
    ExecuteWorkSQL(QStringLiteral("DELETE FROM BudCountsWork"));
    const TSQLParams params{{"ClientID", CurrentClientID()}, {"Year", VintageText(vintage), ftString}, {"Target", BudCountTargetProblem},
                            {"Actual", BudCountActualProblem}};
    // The pairs of the vintage, and the blocks cropped in it that have none yet.
    const auto rows = OpenQuery(
        QStringLiteral("SELECT ClientBudget.ChildName AS BusinessUnitName, PdkStats.Pdk AS PaddockName, PdkStats.IsCode AS PaddockCode, CropNames.CropName, "
                       "PdkStats.AArea AS Area, M.[Year], SUM(IIf(M.ProblemID = :Target, M.Reading, 0)) AS TargetCount, "
                       "SUM(IIf(M.ProblemID = :Actual, M.Reading, 0)) AS ActualCount, M.PdkID, M.CropID, M.CropCode, M.VarietyID, M.JobNo, M.TheDate "
                       "FROM ((CMonRecs AS M INNER JOIN PdkStats ON M.PdkID = PdkStats.PdkID) LEFT JOIN CropNames ON M.CropID = CropNames.CropID) "
                       "LEFT JOIN ClientBudget ON M.ClientID = ClientBudget.ID "
                       "WHERE (M.ClientID = :ClientID) AND (M.[Year] = :Year) AND (M.ProblemID IN (:Target, :Actual)) "
                       "GROUP BY ClientBudget.ChildName, PdkStats.Pdk, PdkStats.IsCode, CropNames.CropName, PdkStats.AArea, M.[Year], M.PdkID, M.CropID, "
                       "M.CropCode, M.VarietyID, M.JobNo, M.TheDate "
                       "UNION ALL "
                       "SELECT ClientBudget.ChildName, PdkStats.Pdk, PdkStats.IsCode, CropNames.CropName, PdkStats.AArea, S.[Year], 0, 0, S.PdkID, "
                       "S.CropID, S.CropCode, S.VarietyID, NULL, NULL "
                       "FROM ((CropStats AS S INNER JOIN PdkStats ON S.PdkID = PdkStats.PdkID) LEFT JOIN CropNames ON S.CropID = CropNames.CropID) "
                       "LEFT JOIN ClientBudget ON S.ClientID = ClientBudget.ID "
                       "WHERE (S.ClientID = :ClientID) AND (S.[Year] = :Year) AND NOT EXISTS (SELECT 1 FROM CMonRecs AS P WHERE (P.ClientID = S.ClientID) "
                       "AND (P.PdkID = S.PdkID) AND (P.CropCode = S.CropCode) AND (P.[Year] = S.[Year]) AND (P.ProblemID = :Target)) "
                       "ORDER BY 1, 6, 2"),
        params, ooReRaise);
    // Both lists of the statement come from WorkColumns; the second join puts a colon before each
    // name, so ClientID, BusinessUnitName becomes :ClientID, :BusinessUnitName. A column added
    // there needs its value in the parameter list below as well.
    const QString insert = QStringLiteral("INSERT INTO BudCountsWork (%1) VALUES (:%2)").arg(WorkColumns.join(QStringLiteral(", ")), WorkColumns.join(QStringLiteral(", :")));
    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    // One transaction spans all the inserts, so that a failing row does not leave a grid with only
    // part of the blocks.
    TTransactionScope transaction(work, StartWriteTransaction(work));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const auto value = [&](const char* name) { return rows->FieldByName(QLatin1String(name))->AsVariant(); };
        // Readings are stored as floating point but edited as whole counts, so 39.6 becomes 40.
        // The same rounded number goes into the Old column, so a fresh row compares as unchanged
        // in tbBudCountsBeforePost.
        const int target = int(std::lround(rows->FieldByName("TargetCount")->AsFloat()));
        const int actual = int(std::lround(rows->FieldByName("ActualCount")->AsFloat()));
        ExecuteWorkSQL(insert, {{"ClientID", CurrentClientID()},
                                {"BusinessUnitName", value("BusinessUnitName"), ftString},
                                {"PaddockName", value("PaddockName"), ftString},
                                {"PaddockCode", value("PaddockCode"), ftInteger},
                                {"CropName", value("CropName"), ftString},
                                {"Area", value("Area"), ftFloat},
                                {"Year", vintage},
                                {"TargetCount", target},
                                {"ActualCount", actual},
                                {"PdkID", value("PdkID"), ftInteger},
                                {"CropID", value("CropID"), ftInteger},
                                {"CropCode", value("CropCode"), ftString},
                                {"VarietyID", value("VarietyID"), ftInteger},
                                {"JobNo", value("JobNo"), ftInteger},
                                {"TheDate", value("TheDate"), ftDateTime},
                                {"OldTargetCount", target},
                                {"OldActualCount", actual},
                                {"Changed", false, ftBoolean}});
    }
    transaction.Commit();
}

// Sees only flags that have been posted to the work table; a row still in edit does not count,
// which is why BudCountsChanged posts it first.
bool BudCountsWorkChanged()
{
    return GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM BudCountsWork WHERE Changed <> 0"), {}, 0, TavWorkDBName).toInt() > 0;
}

// Writes every work row back, changed or not: a row with a job number updates its two CMonRecs
// rows, one without gets a new pair. The database part is a single transaction, so a failing row
// leaves the stored counts as they were. New job numbers reach the work table only after the
// commit, since those of a save that was rolled back would point to no pair.
void SaveBudCounts()
{
    const auto rows = OpenWorkQuery(QStringLiteral("SELECT * FROM BudCountsWork"));
    if (rows->IsEmpty())
        return;
    // The block and crop code serve to find the work row again after the commit; the job number
    // and date are what it then receives.
    struct TNewPair {
        int PdkID;
        QString CropCode;
        int JobNo;
        TDateTime Date;
    };
    QList<TNewPair> added;
    // Ends up as the date of the last row handled, whether updated or newly inserted, and is
    // passed to ValidatePAD.
    TDateTime lastDate = 0;
    TDatabase* db = CurrentDatabase();
    {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            transaction.CheckOpen();
            const int target = rows->FieldByName("TargetCount")->AsInteger();
            const int actual = rows->FieldByName("ActualCount")->AsInteger();
            const TField* job = rows->FieldByName("JobNo");
            // Null marks a block that LoadBudCounts found without a pair. Zero or less is treated
            // the same way, so the updates below run only with a positive job number.
            if (job->IsNull() || job->AsInteger() <= 0) {
                // A block cropped in the vintage after its pairs were made gets its own pair now.
                const TNewPair pair{rows->FieldByName("PdkID")->AsInteger(), rows->FieldByName("CropCode")->AsString(), GetNextPrimaryID(), std::floor(Date())};
                InsertPair(pair.JobNo, pair.PdkID, rows->FieldByName("Year")->AsInteger(), pair.CropCode, pair.Date, rows->FieldByName("CropID")->AsInteger(),
                           rows->FieldByName("VarietyID")->AsVariant(), target, actual);
                added << pair;
                lastDate = pair.Date;
                continue;
            }
            // The job number names the pair and the problem picks the row within it: a target of
            // 45 and an actual of 41 become two updates under the same JobNo.
            for (const auto& [problem, reading] : {std::pair{BudCountTargetProblem, target}, std::pair{BudCountActualProblem, actual}})
                ExecuteSQL(QStringLiteral("UPDATE CMonRecs SET Reading = :Reading WHERE (ClientID = :ClientID) AND (JobNo = :JobNo) AND (ProblemID = :ProblemID)"),
                           {{"Reading", double(reading), ftFloat}, {"ClientID", CurrentClientID()}, {"JobNo", job->AsInteger()}, {"ProblemID", problem}});
            lastDate = rows->FieldByName("TheDate")->AsDateTime();
        }
        transaction.Commit();
    }
    // The rows saved under a new job number keep it, so that a second save updates their pair.
    for (const TNewPair& pair : added)
        ExecuteWorkSQL(QStringLiteral("UPDATE BudCountsWork SET JobNo = :JobNo, TheDate = :TheDate WHERE (PdkID = :PdkID) AND (CropCode = :CropCode) AND "
                                      "(JobNo IS NULL OR JobNo <= 0)"),
                       {{"JobNo", pair.JobNo}, {"TheDate", pair.Date, ftDateTime}, {"PdkID", pair.PdkID}, {"CropCode", pair.CropCode, ftString}});
    ValidatePAD(0, 0, lastDate);
}

// Adds a pair for each crop row that CropStats lists in the source vintage and returns how many
// were added. A block that has a target row in the new vintage is left out, whatever its crop, so
// a repeated run does not double its pairs. With five single-crop blocks in the source, two of
// them already with targets in the new vintage, the result is 3.
int AddBudCountPairs(int newVintage, int sourceVintage, bool copyTargets)
{
    const auto blocks = OpenQuery(
        QStringLiteral("SELECT S.PdkID, S.CropID, S.CropCode, S.VarietyID, (SELECT SUM(T.Reading) FROM CMonRecs AS T WHERE (T.ClientID = S.ClientID) AND "
                       "(T.PdkID = S.PdkID) AND (T.CropCode = S.CropCode) AND (T.[Year] = S.[Year]) AND (T.ProblemID = :Target)) AS TargetCount "
                       "FROM CropStats AS S INNER JOIN PdkStats ON S.PdkID = PdkStats.PdkID WHERE (S.ClientID = :ClientID) AND (S.[Year] = :Source) "
                       "AND NOT EXISTS (SELECT 1 FROM CMonRecs AS N WHERE (N.ClientID = S.ClientID) AND (N.PdkID = S.PdkID) AND (N.[Year] = :NewYear) AND "
                       "(N.ProblemID = :Target)) ORDER BY PdkStats.Pdk, S.CropCode"),
        {{"Target", BudCountTargetProblem}, {"ClientID", CurrentClientID()}, {"Source", VintageText(sourceVintage), ftString},
         {"NewYear", VintageText(newVintage), ftString}},
        ooReRaise);
    // Taken once before the loop, so all pairs of a run carry the same day even if it passes
    // midnight.
    const TDateTime today = std::floor(Date());
    int added = 0;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    for (blocks->First(); !blocks->Eof(); blocks->Next()) {
        transaction.CheckOpen();
        // Only the target can be carried over; the actual count of a new pair starts at 0 either
        // way.
        const double target = copyTargets ? blocks->FieldByName("TargetCount")->AsFloat() : 0;
        InsertPair(GetNextPrimaryID(), blocks->FieldByName("PdkID")->AsInteger(), newVintage, blocks->FieldByName("CropCode")->AsString(), today,
                   blocks->FieldByName("CropID")->AsInteger(), blocks->FieldByName("VarietyID")->AsVariant(), target, 0);
        ++added;
    }
    transaction.Commit();
    return added;
}

// Changes existing target rows and inserts none. With overwrite false only targets still at 0 are
// filled: a 0 becomes the 45 of the source vintage, while a 50 already entered stays. With
// overwrite true the 50 becomes 45 as well.
void CopyBudCountTargetReadings(int toVintage, int fromVintage, bool overwrite)
{
    // Ties a row to its counterpart in the source vintage. The variety needs the extra null test
    // because null = null is not true in SQL, so rows without a variety would otherwise find no
    // counterpart.
    const QString same = QStringLiteral("(F.ClientID = CMonRecs.ClientID) AND (F.PdkID = CMonRecs.PdkID) AND (F.CropID = CMonRecs.CropID) AND "
                                        "(F.CropCode = CMonRecs.CropCode) AND ((F.VarietyID = CMonRecs.VarietyID) OR (F.VarietyID IS NULL AND "
                                        "CMonRecs.VarietyID IS NULL)) AND (F.ProblemID = CMonRecs.ProblemID) AND (F.[Year] = :From)");
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The condition goes in twice through %1. In the subquery it fetches the reading, with MAX
    // giving a single value should several rows match. In EXISTS it limits the update to rows that
    // have a counterpart; for the others the subquery would yield null and wipe out their reading.
    ExecuteSQL(QStringLiteral("UPDATE CMonRecs SET Reading = (SELECT MAX(F.Reading) FROM CMonRecs AS F WHERE %1) WHERE (CMonRecs.ClientID = :ClientID) AND "
                              "(CMonRecs.ProblemID = :Target) AND (CMonRecs.[Year] = :To) AND EXISTS (SELECT 1 FROM CMonRecs AS F WHERE %1)%2")
                   .arg(same, overwrite ? QString() : QStringLiteral(" AND (CMonRecs.Reading = 0)")),
               {{"From", VintageText(fromVintage), ftString},
                {"ClientID", CurrentClientID()},
                {"Target", BudCountTargetProblem},
                {"To", VintageText(toVintage), ftString}});
    transaction.Commit();
}

// Gives just the two ends of the range, found in text order, which agrees with number order for
// years of equal length. When it returns false both arguments keep the caller's values, and
// SetCopyFromRange relies on that for its zeros.
bool BudCountVintageRange(int except, int& lowest, int& highest)
{
    const auto q = OpenQuery(QStringLiteral("SELECT MIN([Year]) AS Lowest, MAX([Year]) AS Highest FROM CMonRecs WHERE (ProblemID = :Target) AND (ClientID = "
                                            ":ClientID) AND ([Year] <> :Except)"),
                             {{"Target", BudCountTargetProblem}, {"ClientID", CurrentClientID()}, {"Except", VintageText(except), ftString}}, ooReRaise);
    // MIN and MAX over no rows still return one row, holding nulls, so testing for an empty result
    // alone would not catch a client without other vintages.
    if (q->IsEmpty() || q->FieldByName("Lowest")->IsNull())
        return false;
    lowest = q->FieldByName("Lowest")->AsString().trimmed().toInt();
    highest = q->FieldByName("Highest")->AsString().trimmed().toInt();
    return true;
}

// --- the form ----------------------------------------------------------------------------------------

TfrmTendroBudCounts::TfrmTendroBudCounts(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmTendroBudCounts"))
{
    SetCaption(QStringLiteral("Block Target & Actual Bud Counts"));
    SetClientWidth(760);
    SetClientHeight(460);
    auto* lbSeason = new TLabel(this, QStringLiteral("lbSeason"), QStringLiteral("&Vintage :"));
    lbSeason->SetBounds(10, 14, 60, 16);
    cbSeason = new TComboBox(this, QStringLiteral("cbSeason"));
    cbSeason->SetStyle(csDropDownList);
    // The buttons and the fallback in LoadBudCountSeasons go by position, so they need the list in
    // ascending order with the latest vintage at the end.
    cbSeason->SetSorted(true);
    cbSeason->SetBounds(74, 10, 90, 21);
    lbSeason->SetFocusControl(cbSeason);
    // The four buttons share one handler, which tells them apart by their tag: 1 first, 2 prior, 3
    // next, 4 last.
    const auto speed = [this](const char* name, const char* caption, int tag, int left) {
        auto* b = new TSpeedButton(this, QLatin1String(name), QLatin1String(caption));
        b->SetBounds(left, 9, 28, 23);
        b->SetTag(tag);
        b->OnClick = [this](TObject* sender) { sbFirstClick(sender); };
        return b;
    };
    sbFirst = speed("sbFirst", "|<", 1, 172);
    sbPrior = speed("sbPrior", "<", 2, 202);
    sbNext = speed("sbNext", ">", 3, 232);
    sbLast = speed("sbLast", ">|", 4, 262);
    btAddVintage = new TButton(this, QStringLiteral("btAddVintage"), QStringLiteral("Add New Vintage"));
    btAddVintage->SetBounds(330, 8, 150, 25);
    btCopy = new TButton(this, QStringLiteral("btCopy"), QStringLiteral("Copy Targets From Past Vintage"));
    btCopy->SetBounds(490, 8, 260, 25);

    tbBudCounts = new TkxTable(this);
    tbBudCounts->SetName(QStringLiteral("tbBudCounts"));
    tbBudCounts->SetDatabaseName(TavWorkDBName);
    tbBudCounts->SetTableName(QStringLiteral("BudCountsWork"));
    tbBudCounts->BeforePost = [this](TDataSet*) { tbBudCountsBeforePost(); };
    FSource = new TDataSource(this);
    FSource->SetName(QStringLiteral("dsBudCounts"));
    FSource->SetDataSet(tbBudCounts);
    wwDBGrid1 = new TDBGrid(this, QStringLiteral("wwDBGrid1"));
    wwDBGrid1->SetBounds(8, 42, 744, 370);
    wwDBGrid1->SetAnchors(akLeft | akTop | akRight | akBottom);
    wwDBGrid1->SetDataSource(FSource);
    wwDBGrid1->SetTitleLines(2);
    // Each entry gives field, width and title, where ~ splits a title over the two title lines.
    // The T marks columns that are only shown; the two counts go without it, so they can be
    // edited.
    wwDBGrid1->Selected().SetText(QStringLiteral("BusinessUnitName\t18\tVineyard\tT\nPaddockName\t18\tBlock\tT\nPaddockCode\t8\tBlock~Code\tT\n"
                                                 "CropName\t18\tCrop\tT\nArea\t8\tArea\tT\nYear\t8\tYear\tT\nTargetCount\t10\tTarget\nActualCount\t10\tActual"));
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->SetBounds(588, 424, 75, 25);
    btnOK->SetAnchors(akRight | akBottom);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(676, 424, 75, 25);
    btnCancel->SetAnchors(akRight | akBottom);
    btnCancel->SetCancel(true);

    cbSeason->OnChange = [this](TObject*) {
        UpdateSeasonButtons();
        LoadGrid(ShownVintage());
    };
    btAddVintage->OnClick = [this](TObject*) { btAddVintageClick(); };
    btCopy->OnClick = [this](TObject*) { btCopyClick(); };
    btnOK->OnClick = [this](TObject*) { btnOKClick(); };
    btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
    new TkxGlobalForm(this);
    DoCreate();
}

TfrmTendroBudCounts::~TfrmTendroBudCounts()
{
    // The source is detached before the table closes, so the closing no longer reaches the grid.
    FSource->SetDataSet(nullptr);
    tbBudCounts->Close();
}

// Gives 0 when nothing is selected; LoadGrid, btAddVintageClick and btCopyClick test for that
// value.
int TfrmTendroBudCounts::ShownVintage() const
{
    return cbSeason->ItemIndex() < 0 ? 0 : cbSeason->Text().toInt();
}

// Refills the list and loads the grid but leaves the navigation buttons alone, so its callers
// follow it with UpdateSeasonButtons.
void TfrmTendroBudCounts::LoadBudCountSeasons()
{
    cbSeason->Items().Clear();
    for (const QString& vintage : BudCountVintages())
        cbSeason->Items().Add(vintage);
    // The current season is preferred, else the last entry: with 2019, 2020 and 2021 listed and
    // 2023 current, IndexOf gives -1 and index 2 is selected. An empty list ends at index -1,
    // hence vintage 0.
    const int current = cbSeason->Items().IndexOf(QString::number(CalculateSeason(Date())));
    cbSeason->SetItemIndex(current >= 0 ? current : cbSeason->Items().Count() - 1);
    LoadGrid(ShownVintage());
}

void TfrmTendroBudCounts::LoadGrid(int vintage)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // LoadBudCounts replaces the rows by SQL rather than through this table component, so the
    // table is closed meanwhile and opened again to read the new ones.
    tbBudCounts->Close();
    LoadBudCounts(vintage);
    tbBudCounts->Open();
    wwDBGrid1->ApplySelected();
    // Must follow the same rule as btAddVintageClick: with 2023 shown the next vintage is 2024,
    // and the button is enabled only if CropStats has rows of the client for 2024.
    const int next = vintage > 0 ? vintage + 1 : CalculateSeason(Date());
    btAddVintage->SetEnabled(
        GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE ([Year] = :Year) AND (ClientID = :ClientID)"),
                          {{"Year", QString::number(next), ftString}, {"ClientID", CurrentClientID()}}, 0)
        > 0);
    // Copying needs a vintage on show and target rows in at least one other.
    btCopy->SetEnabled(vintage > 0
                       && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CMonRecs WHERE ([Year] <> :Year) AND (ProblemID = :Target) AND (ClientID = :ClientID)"),
                                            {{"Year", QString::number(vintage), ftString}, {"Target", BudCountTargetProblem}, {"ClientID", CurrentClientID()}}, 0)
                              > 0);
}

// With three vintages and index 2, First and Prior are enabled while Next and Last are not; an
// empty list disables all four.
void TfrmTendroBudCounts::UpdateSeasonButtons()
{
    const int count = cbSeason->Items().Count();
    const int at = cbSeason->ItemIndex();
    sbFirst->SetEnabled(count > 0 && at > 0);
    sbPrior->SetEnabled(count > 0 && at > 0);
    sbNext->SetEnabled(count > 0 && at < count - 1);
    sbLast->SetEnabled(count > 0 && at < count - 1);
}

void TfrmTendroBudCounts::tbBudCountsBeforePost()
{
    // Compares with the counts as loaded instead of noting that an edit took place: 40 changed to
    // 45 sets the flag, and putting 40 back clears it.
    const bool changed = tbBudCounts->FieldByName("TargetCount")->AsInteger() != tbBudCounts->FieldByName("OldTargetCount")->AsInteger()
                         || tbBudCounts->FieldByName("ActualCount")->AsInteger() != tbBudCounts->FieldByName("OldActualCount")->AsInteger();
    tbBudCounts->FieldByName("Changed")->SetAsBoolean(changed);
}

bool TfrmTendroBudCounts::BudCountsChanged()
{
    // Posting runs tbBudCountsBeforePost, so a count typed but not yet left is flagged before the
    // flags are counted.
    PostIfEditing(tbBudCounts);
    return BudCountsWorkChanged();
}

// Returns false after an error that has been shown to the user, while an abort goes on to the
// caller without a message. Both guards run on every way out, the controls coming back before the
// cursor does.
bool TfrmTendroBudCounts::Save()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    tbBudCounts->DisableControls();
    const auto enable = qScopeGuard([this] { tbBudCounts->EnableControls(); });
    try {
        SaveBudCounts();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("SaveBudCounts()"));
        return false;
    }
}

// Returns false only when a save was tried and failed. Without changes, or with an answer other
// than Yes, it returns true; in the latter case the edits stay in the work table until the next
// load drops them.
bool TfrmTendroBudCounts::AskToSave()
{
    if (!BudCountsChanged())
        return true;
    if (AskYesNoCancelDefaultYes(QStringLiteral("Save Changes"), QStringLiteral("Save Changes"),
                                 QStringLiteral("Your data has been modified do you want to save the changes?"))
        != TavMsgYes)
        return true;
    return Save();
}

void TfrmTendroBudCounts::sbFirstClick(TObject* sender)
{
    const auto* button = dynamic_cast<TSpeedButton*>(sender);
    const int count = cbSeason->Items().Count();
    if (!button || count == 0)
        return;
    // Has to come before LoadGrid, which empties the work table and with it any edit of the
    // vintage being left.
    AskToSave();
    int at = cbSeason->ItemIndex();
    switch (button->Tag()) {
    case 1: at = 0; break;
    // Prior and Next stop at the ends: with three vintages, Next at index 2 gives min(2, 3) = 2,
    // and Prior at index 0 stays at 0.
    case 2: at = std::max(0, at - 1); break;
    case 3: at = std::min(count - 1, at + 1); break;
    case 4: at = count - 1; break;
    default: return;
    }
    cbSeason->SetItemIndex(at);
    UpdateSeasonButtons();
    LoadGrid(ShownVintage());
}

void TfrmTendroBudCounts::btAddVintageClick()
{
    AskToSave();
    const int shown = ShownVintage();
    // The vintage after the one shown, so 2023 leads to 2024; with nothing selected it is the
    // current season, which lets the first pairs be made from an empty list.
    const int vintage = shown > 0 ? shown + 1 : CalculateSeason(Date());
    if (!AddBudCountVintage(vintage))
        return;
    // Reads the list again so that it takes in the new vintage; the selection follows the rule of
    // LoadBudCountSeasons and need not be the vintage just added.
    LoadBudCountSeasons();
    UpdateSeasonButtons();
}

void TfrmTendroBudCounts::btCopyClick()
{
    AskToSave();
    if (ShownVintage() <= 0 || !CopyBudCountTargets(ShownVintage()))
        return;
    // Reloading may jump to the current season, so the position is kept and restored. Copying only
    // updates existing rows and adds no vintage, so the same index still names the same one. The
    // grid is loaded a second time only if the selection moved.
    const int shown = cbSeason->ItemIndex();
    LoadBudCountSeasons();
    if (shown >= 0 && shown < cbSeason->Items().Count() && cbSeason->ItemIndex() != shown) {
        cbSeason->SetItemIndex(shown);
        LoadGrid(ShownVintage());
    }
    UpdateSeasonButtons();
}

void TfrmTendroBudCounts::btnOKClick()
{
    AskToSave();
    SetModalResult(mrOk);
}

// Asks only when counts differ from those loaded, and No returns to the grid. The check may post a
// row, but only to the work table; nothing goes to CMonRecs from here.
void TfrmTendroBudCounts::btnCancelClick()
{
    if (BudCountsChanged()
        && AskYesNoCancelDefaultNo(QStringLiteral("Data Changed"), QStringLiteral("Data Changed"),
                                   QStringLiteral("Changes have been made. Are you sure you wish to Cancel them?"))
               == TavMsgNo)
        return;
    SetModalResult(mrCancel);
}

void ShowBudCounts()
{
    // The form lives only for this call, and its destructor closes the work table. Vintages and
    // buttons are set up before ShowModal, so the window opens with its grid filled.
    TfrmTendroBudCounts form;
    form.LoadBudCountSeasons();
    form.UpdateSeasonButtons();
    form.ShowModal();
}

namespace {

// The main window's "Bud Counts" entry (hidden in its menus, as the window keeps it).
const bool BudCountsRegistered = [] {
    // Runs while the program's static objects are initialised; the constant exists only to give
    // the registration a place to run. The form itself is created each time the command is called.
    RegisterAreaCommand(QStringLiteral("BudCounts1Click"), [](TScafoldForm& main, TObject*) { main.RunGuarded(true, [] { ShowBudCounts(); }); });
    return true;
}();

} // namespace
