/*
 * Fills the destination lists for agistment lines, works out what a line is worth, and writes a
 * line to LS_MobStats with the matching stock movements. FillUnitStations may give a business
 * unit's negated ID in place of a paddock, and StationForUnit finds or makes the paddock for such
 * a unit. PostLine reads the line through the Ln helpers, takes the date, time and job from
 * glsWizardData and gets its money from LineTotal. RestoreOutLines runs that sum backwards for a
 * saved job, so a change to LineTotal or to the values PostLine saves must be matched there.
 */
#include "Livestock/Wizard/AgistmentLines.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/AgistArrivalFrm.h"
#include "Livestock/Wizard/MobLines.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace AgistmentLines {

namespace {

// The same number as AgistIn in the agistment selector. RestoreOutLines uses it to pick out the
// rows that record a mob's arrival.
constexpr int AgistmentInActivity = 1156;

// A missing field and a null value both read as 0, so callers take 0 as "none". A misspelt field
// name therefore gives 0 and no error.
int LnInt(TDataSet* line, const char* field)
{
    TField* f = line->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

double LnNum(TDataSet* line, const char* field)
{
    TField* f = line->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

QString LnText(TDataSet* line, const char* field)
{
    TField* f = line->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

} // namespace

void FillStations(TwwDBComboBox* combo, bool editing)
{
    // The join limits the list to paddocks with a PdkStats row for the current client. Both 0 and
    // null in AgistedToClientID mean that the paddock stands for no other unit.
    QString sql = QStringLiteral("SELECT DISTINCT QV_UniqueStationsandPdks.Station, QV_UniqueStationsandPdks.StationID FROM QV_UniqueStationsandPdks "
                                 "INNER JOIN PdkStats ON QV_UniqueStationsandPdks.StationID = PdkStats.PdkID WHERE (QV_UniqueStationsandPdks.FarmID = -10) "
                                 "AND (PdkStats.ClientID = :ClientID) AND ((PdkStats.AgistedToClientID = 0) OR (PdkStats.AgistedToClientID IS NULL))");
    // An edited job keeps closed paddocks in the list, so a saved line whose paddock has since
    // closed still finds its entry.
    if (!editing)
        sql += QStringLiteral(" AND (PdkStats.IsCurrent <> 0)");
    sql += QStringLiteral(" ORDER BY QV_UniqueStationsandPdks.Station");
    const auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
    FillObjectMapped(combo, q.get(), QStringLiteral("Station"), QStringLiteral("StationID"), true);
}

// The sign of an entry's value tells the two sorts apart: 42 is an existing paddock's ID, while -7
// is unit 7, which has no paddock here yet.
void FillUnitStations(TwwDBComboBox* combo, bool editing)
{
    struct TEntry {
        QString Name;
        int Value;
    };
    std::vector<TEntry> entries;
    // Every unit that has a paddock here, current or not, is reached through it: a closed unit's
    // paddock is not made a second time.
    std::set<int> served;
    const auto q = OpenQuery(QStringLiteral("SELECT DISTINCT QV_UniqueStationsandPdks.Station, QV_UniqueStationsandPdks.StationID, PdkStats.AgistedToClientID, "
                                            "PdkStats.IsCurrent FROM QV_UniqueStationsandPdks INNER JOIN PdkStats ON QV_UniqueStationsandPdks.StationID = "
                                            "PdkStats.PdkID WHERE (QV_UniqueStationsandPdks.FarmID = -10) AND (PdkStats.ClientID = :ClientID) AND "
                                            "(PdkStats.AgistedToClientID > 0)"),
                             {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // Recorded before the test on IsCurrent, because a new job hides a closed paddock and its
        // unit must still not come up again as a negated ID.
        served.insert(LnInt(q.get(), "AgistedToClientID"));
        const TField* current = q->FieldByName(QStringLiteral("IsCurrent"));
        if (editing || (!current->IsNull() && current->AsBoolean()))
            entries.push_back({LnText(q.get(), "Station"), LnInt(q.get(), "StationID")});
    }
    TClientList units;
    GetClientInfoList(&units, false);
    for (int i = 0; i < units.Count(); ++i) {
        const TClientInfo* unit = units.GetClient(i);
        if (unit->ID == CurrentClientID() || served.count(unit->ID) || (!editing && !unit->IsActive))
            continue;
        entries.push_back({unit->Name, -unit->ID});
    }
    // Paddocks were added before units and the sort is stable, so where two names differ only in
    // case, or not at all, the paddock comes first.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
    combo->Items().Clear();
    combo->SetMapList(true);
    combo->Items().BeginUpdate();
    // Each mapped item is the shown name, a tab, then the stored value.
    for (const TEntry& e : entries)
        combo->Items().Add(e.Name + QLatin1Char('\t') + QString::number(e.Value));
    combo->Items().EndUpdate();
    combo->ApplyList();
    FitComboDropDownWidth(combo);
}

int StationForUnit(int unitID)
{
    const int client = CurrentClientID();
    // IsCurrent is not tested, so a closed paddock of the unit is used again. This agrees with
    // FillUnitStations, which offers no negated ID for such a unit.
    const Variant found = GetValueFromSQL(QStringLiteral("SELECT PdkID FROM PdkStats WHERE (FarmID = -10) AND (ClientID = :ClientID) AND "
                                                         "(AgistedToClientID = :Unit)"),
                                          {{"ClientID", client}, {"Unit", unitID}}, Variant());
    if (!VarIsNull(found))
        return found.toInt();
    // The unit as the destination list offers it: any business unit of the registry.
    const Variant unitName = GetValueFromSQL(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = :ID"), {{"ID", unitID}}, Variant(),
                                             ClientBudgetDatabaseName());
    // An unknown unit raises an exception, unlike the failures further down, which return -1.
    if (VarIsNull(unitName))
        throw EClientNotFound(unitID);
    // Two units whose names share their first 20 characters get the same paddock name, so the
    // second one ends at the "already exists" message below.
    const QString name = unitName.toString().left(20);
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // A paddock of that name that stands for no unit, or another one, is not taken for this one.
    const Variant taken = GetValueFromSQL(QStringLiteral("SELECT PdkID FROM PdkStats WHERE (FarmID = -10) AND (ClientID = :ClientID) AND (Pdk = :Pdk)"),
                                          {{"ClientID", client}, {"Pdk", name}}, Variant());
    if (!VarIsNull(taken)) {
        ShowInfoMessage(QStringLiteral("New Agistment Paddock"), QStringLiteral("Please Note"), QStringLiteral("Agistment Paddock already exists."));
        return -1;
    }
    int pdkID = -1;
    // The farm comes first because the paddock belongs to it, and a failure there skips the
    // paddock. Commit is reached only when both calls succeed and pdkID has been filled in.
    if (!MakeAgistmentFarm() || !MakeAgistmentPdkUsingKelmStation(name, pdkID, false, unitID))
        return -1;
    transaction.Commit();
    return pdkID;
}

bool IsAgistmentLineKind(int kind)
{
    return kind == KindAgistmentOut || kind == KindAgistmentAway;
}

// For agistment out the rate is per week: 50 head at 1.40 for 21 days is 50 * 0.20 * 21 = 210. Any
// other kind takes the rate as a plain amount per head, so the same 50 head at 1.40 cost 70 and
// totalDays is ignored.
double LineTotal(int kind, int tally, double costPerHead, int totalDays)
{
    if (kind == KindAgistmentOut)
        return tally * (costPerHead / 7) * totalDays;
    return tally * costPerHead;
}

bool PickArrival(TDataSet* line, TDateTime activityDate)
{
    double income = 0;
    int days = 0;
    // Nothing on the line is touched until the dialog has given an arrival, so a cancelled pick
    // leaves the line as it was.
    if (!GetArrivalData(income, days, LnInt(line, "MobID"), activityDate))
        return false;
    // A line already being edited or inserted stays in that state. The new values are not posted
    // here.
    if (line->State() == dsBrowse)
        line->Edit();
    line->FieldByName(QStringLiteral("IncomePerHead"))->SetAsFloat(income);
    // CostPerHead is the rate PostLine passes to LineTotal, so the weekly income has to be stored
    // here as well as in IncomePerHead.
    line->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(income);
    line->FieldByName(QStringLiteral("TotalDays"))->SetAsInteger(days);
    return true;
}

double RestoreOutLines(int jobNo, TDateTime jobDate)
{
    double income = 0;
    const int client = CurrentClientID();
    // The whole part of a TDateTime is the day and the fraction is the time, so dropping the
    // fraction makes the stay a count of whole days.
    const double day = std::floor(double(jobDate));
    const auto rows = OpenQuery(QStringLiteral("SELECT MobID, PdkID, Agistments, TotVal, MiscIncome FROM LS_MobStats WHERE (JobNo = :JobNo) AND "
                                               "(ClientID = :ClientID)"),
                                {{"JobNo", jobNo}, {"ClientID", client}}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const int mobID = LnInt(rows.get(), "MobID");
        // PostLine saves departing head as a negative number.
        const int tally = std::abs(LnInt(rows.get(), "Agistments"));
        const double share = LnNum(rows.get(), "MiscIncome");
        income += share;
        const auto arrived = OpenQuery(QStringLiteral("SELECT MAX(TheDate) FROM LS_MobStats WHERE (MobID = :MobID) AND (ClientID = :ClientID) AND "
                                                      "(ActivityID = :AgistIn) AND (Agistments > 0) AND (TheDate <= :TheDate)"),
                                       {{"MobID", mobID}, {"ClientID", client}, {"AgistIn", AgistmentInActivity}, {"TheDate", day, ftDateTime}}, ooReRaise);
        // MAX without grouping gives one row even when no arrival matches, so the null test is
        // what finds a mob with no arrival.
        const bool none = arrived->IsEmpty() || arrived->Fields().Fields(0)->IsNull();
        const int days = none ? 0 : int(day - std::floor(arrived->Fields().Fields(0)->AsFloat()));
        // Undoes PostLine's total. A saved 260 with a share of 50 leaves 210, and 210 / 50 head /
        // 21 days * 7 gives back 1.40 a week. With no days or no head the rate is 0, which also
        // avoids dividing by zero.
        const double perWeek = days > 0 && tally > 0 ? (LnNum(rows.get(), "TotVal") - share) / tally / days * 7 : 0.0;
        // Only updates, so the work table must already hold the job's lines when this runs.
        ExecuteWorkSQL(QStringLiteral("UPDATE LSMobSelections SET TotalDays = :Days, CostPerHead = :Cost, IncomePerHead = :Cost WHERE (MobID = :MobID) AND "
                                      "(PdkID = :PdkID)"),
                       {{"Days", days}, {"Cost", perWeek}, {"MobID", mobID}, {"PdkID", LnInt(rows.get(), "PdkID")}});
    }
    return income;
}

void PostLine(int kind, TDataSet* line, double miscShare, int sanID, bool firstLine)
{
    if (!IsAgistmentLineKind(kind))
        throw Exception(QStringLiteral("Unknown Livestock Activity for %1").arg(ProgramFlags.LSShortSAN));
    const int mobID = LnInt(line, "MobID");
    const int tally = LnInt(line, "Tally");
    // A line with no mob or no head writes nothing. The division by tally further down relies on
    // this check.
    if (mobID <= 0 || tally <= 0)
        return;
    const bool out = kind == KindAgistmentOut;
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    const int pdkID = LnInt(line, "PdkID");
    const int station = LnInt(line, "SupplierID");
    // Agistment out ignores any new mob on the line, so it takes the branch where the head leave
    // the farm.
    const int newMob = out ? 0 : LnInt(line, "NewMobID");
    // Agistment out earns its income, shared costs included, as income; agistment away costs.
    const double totVal = LineTotal(kind, tally, LnNum(line, "CostPerHead"), LnInt(line, "TotalDays")) + miscShare;
    TSQLParams row = MobLines::LineStatsValues(line, mobID, pdkID, LnText(line, "Group"), ProgramFlags.CattleStation ? sanID : 0);
    // Agistment out carries no notice number.
    if (out)
        MobLines::SetStatsValue(row, "SANID", Variant(), ftInteger);
    MobLines::SetStatsValue(row, "NationalLivestockNumber", LnText(line, "NationalLivestockNumber"));
    // This is the whole total spread over the head, not the weekly rate: 260 over 50 head is saved
    // as 5.20. That is why RestoreOutLines has to work the rate out again.
    MobLines::SetStatsValue(row, "CostPerHead", totVal / tally);
    MobLines::SetStatsValue(row, "MiscCosts", out ? 0.0 : miscShare);
    // The share goes to either costs or income, never both. RestoreOutLines reads it back from
    // MiscIncome and adds the shares up to the page's figure.
    MobLines::SetStatsValue(row, "MiscIncome", out ? miscShare : 0.0);
    MobLines::SetStatsValue(row, "TotVal", totVal);
    MobLines::SetStatsValue(row, "AWOSB", LnNum(line, "AWOSB"));
    MobLines::SetStatsValue(row, "SaleGroup", out ? QStringLiteral("I") : QStringLiteral("E"));
    MobLines::SetStatsValue(row, "NewMobID", newMob);
    // Negative for head leaving; the new mob's row below carries the same number as a positive.
    MobLines::SetStatsValue(row, "Agistments", -tally);
    MobLines::InsertMobStatsRow(row);
    if (firstLine)
        MobLines::SetNoticeHerd(QStringLiteral("HerdIDFrom"), mobID);
    if (newMob <= 0) {
        // The head leave the farm.
        MoveTheseOut(pdkID, 0, mobID, date, time, QStringLiteral(" "), tally, -1, false, false, glsWizardData.JobNo, glsWizardData.Sequence,
                     glsWizardData.SelectByIAR, 0);
        return;
    }
    // Sent away as a new mob: the new mob stands at the station.
    const QString nickname = GetMobNickName(newMob);
    if (firstLine)
        MobLines::SetNoticeHerd(QStringLiteral("HerdIDTo"), newMob, QStringLiteral("ConsignedToID"));
    TSQLParams arrived = MobLines::LineStatsValues(line, newMob, station, nickname, 0);
    MobLines::SetStatsValue(arrived, "SANID", Variant(), ftInteger);
    // The two rows point at each other: the first names the new mob, and this one names the mob
    // and the paddock the head came from.
    MobLines::SetStatsValue(arrived, "NewMobID", mobID);
    MobLines::SetStatsValue(arrived, "SupplierID", pdkID);
    MobLines::SetStatsValue(arrived, "SaleGroup", QStringLiteral("I"));
    MobLines::SetStatsValue(arrived, "Agistments", tally);
    // The money stays on the row of the mob that left, so the line's cost is not counted twice.
    for (const char* none : {"CostPerHead", "MiscCosts", "MiscIncome", "TotVal"})
        MobLines::SetStatsValue(arrived, none, 0);
    MobLines::InsertMobStatsRow(arrived);
    // The two moves take the same tally, date and time, so the head taken from the paddock equal
    // the head that reach the station.
    MoveTheseOutCurrentJob(pdkID, station, mobID, date, time, nickname, tally, 0, false, false, glsWizardData.SelectByIAR);
    MoveTheseIn(pdkID, station, newMob, date, time, tally, nickname, 0, LnNum(line, "AvgWeight"), 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, true, 0);
}

} // namespace AgistmentLines
