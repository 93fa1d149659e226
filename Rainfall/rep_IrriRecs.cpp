/*
 * Offers the irrigation reports by crops or by paddocks, builds the SQL of the chosen one and
 * previews it with volumes in a suitable unit. The selector's list index picks an entry from a
 * fixed table, and that entry steers the rest: base query, unit choice, sort order, condition and
 * printing routine. ReportSQL has to run before the report is started, because on the way it
 * leaves the chosen unit in ReportUnitID. IrriReportBeforePrint later uses that unit, or the row's
 * own, to name the column heads.
 */
#include "Rainfall/rep_IrriRecs.h"

#include "Rainfall/qrep_CIrriPlusRain.h"
#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/Report.h"

namespace {

// With the Halden flag set this unit ends the choice early, so ChooseIrriReportUnit returns
// without querying a water source.
constexpr int HaldenReportUnit = 8;

// The valve's water source, -999 when the valve has none.
int ValvePump(int valveID)
{
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT PumpID FROM Valves WHERE ValveID = :ID"), {{"ID", valveID}}, ooReRaise);
    // An unknown valve and a valve with a null PumpID give the same result. ChooseIrriReportUnit
    // looks it up like any other ID and passes over the valve when PumpList has no such row.
    if (q->Eof() || q->FieldByName("PumpID")->IsNull())
        return -999;
    return q->FieldByName("PumpID")->AsInteger();
}

} // namespace

int GetSmallestUnitOfType(const QString& typeLetter)
{
    const TUnitsList* units = GetUnitsList();
    if (!units)
        return 0;
    const bool metric = IsMetric();
    const TUnitRecord* best = nullptr;
    for (const TUnitRecord& u : *units) {
        // The two system flags are tested separately, so a unit flagged for both counts in either
        // system.
        if (u.TypeLetter.compare(typeLetter, Qt::CaseInsensitive) != 0 || (metric ? !u.IsMetric : !u.IsImperial))
            continue;
        // Of units with equal scales the first in the list stays: scales 1000, 1 and 1 give the
        // second unit.
        if (!best || u.Scale < best->Scale)
            best = &u;
    }
    return best ? best->UnitID : 0;
}

TIrriReportUnit DefaultIrriReportUnit()
{
    TIrriReportUnit unit;
    if (ProgramFlags.HaldenCompanyFlag)
        unit.UnitID = HaldenReportUnit;
    else {
        unit.UnitID = GetSmallestUnitOfType(QStringLiteral("L"));
        // The fallback covers a missing units list as well as one without a fitting volume unit,
        // since both come back as 0.
        if (unit.UnitID <= 0)
            unit.UnitID = IsMetric() ? 5 : 22;
    }
    // The scale is looked up once the ID is settled, so that ID and scale belong together on every
    // path.
    unit.Scale = GetUnitScale(unit.UnitID);
    return unit;
}

TIrriReportUnit ChooseIrriReportUnit(const std::vector<TIrriListItem>& items, bool byValves)
{
    TIrriReportUnit unit = DefaultIrriReportUnit();
    if (ProgramFlags.HaldenCompanyFlag)
        return unit;
    bool anySelected = false;
    // A selected line without an ID does not count as a choice. If it is the only one selected,
    // the loop below takes every listed item that has an ID.
    for (const TIrriListItem& item : items)
        anySelected = anySelected || (item.ID > 0 && item.Selected);
    for (const TIrriListItem& item : items) {
        if (item.ID <= 0 || (anySelected && !item.Selected))
            continue;
        // The list holds valve IDs in one case and water-source IDs in the other; a valve is first
        // traced to its water source, as the report unit is kept there.
        const int pumpID = byValves ? ValvePump(item.ID) : item.ID;
        const std::unique_ptr<TkxQuery> q =
            OpenQuery(QStringLiteral("SELECT ReportUnitID FROM PumpList WHERE PumpID = :ID"), {{"ID", pumpID}}, ooReRaise);
        if (q->Eof())
            continue;
        const int reportUnit = q->FieldByName("ReportUnitID")->AsInteger();
        const double scale = GetUnitScale(reportUnit);
        // The unit only grows from the starting one. Starting at scale 1, sources with scales 1000
        // and 10 give the unit of scale 1000, and sources that all stay at or below 1 leave the
        // start unchanged.
        if (scale > unit.Scale) {
            unit.UnitID = reportUnit;
            unit.Scale = scale;
        }
    }
    return unit;
}

QString WriteReportUnitScale(const QString& sql, double scale)
{
    // The spacing has to be normalised first, because the replacements match the text exactly,
    // with single spaces.
    QString text = CleanSpaces(sql);
    const QString by = QStringLiteral(" / ") + FloatToSQLStr(scale);
    // The alias is part of the match, so just the two volume columns get the fixed scale. With
    // scale 1000, a volume divided by [ReportUnitsScale] is divided by 1000 in every row, which
    // makes rows of different water sources comparable and their totals meaningful.
    text.replace(QStringLiteral(" / [ReportUnitsScale] AS QtyInReportUnits"), by + QStringLiteral(" AS QtyInReportUnits"));
    text.replace(QStringLiteral(" / [ReportUnitsScale] AS WaterVolumeInReportUnits"), by + QStringLiteral(" AS WaterVolumeInReportUnits"));
    return text;
}

int IrriRowReportUnit(int recordUnitID, int waterSourceUnitID, int waterSourceReportUnitID, bool metric)
{
    // Each missing ID falls back on the one before it, so the order of these lines matters. In
    // metric, IDs 0, 0 and 0 give 6 at each step; 0, 5 and 0 give 5. The result still has to pass
    // the volume test below.
    const int sourceUnit = waterSourceUnitID <= 0 ? (metric ? 6 : 24) : waterSourceUnitID;
    const int recordUnit = recordUnitID <= 0 ? sourceUnit : recordUnitID;
    const int reportUnit = waterSourceReportUnitID <= 0 ? recordUnit : waterSourceReportUnitID;
    if (GetUnitType(reportUnit).compare(QStringLiteral("L"), Qt::CaseInsensitive) != 0)
        return metric ? 7 : 24;
    return reportUnit;
}

namespace {

int FieldOrMissing(TDataSet* rows, const char* name)
{
    // FindField gives null for a column the query lacks, where FieldByName would raise an error.
    // The -999 for a missing or null value is below 0, so IrriRowReportUnit treats it as not set.
    TField* f = rows ? rows->FindField(QString::fromLatin1(name)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : -999;
}

QString PerAreaUnitName(const QString& unitName)
{
    // The name goes into the pattern before the terminology is applied, so the wording of the area
    // part can still be adapted: a pattern like %s/Ha with unit ML gives ML/Ha first.
    return TerminologyText(QString(PerAreaFormat()).replace(QStringLiteral("%s"), unitName));
}

} // namespace

void IrriReportBeforePrint(T_StdListingForm1& report, int selectorReportUnit)
{
    const QString key = report.ReportKey;
    // These are the reports whose entries set a report unit, so their SQL carries the selector's
    // scale. The other reports keep the scale of each row, and their head is named from the row
    // the query stands on.
    const bool selectorUnit = key == QLatin1String("qrep_IrrionCrops") || key == QLatin1String("qrep_IrriByPdks") || key == QLatin1String("qrep_IrriByValves");
    const int unitID = selectorUnit ? selectorReportUnit
                                    : IrriRowReportUnit(FieldOrMissing(report.Qry, "RecordUnitID"), FieldOrMissing(report.Qry, "WaterSourceUnitID"),
                                                        FieldOrMissing(report.Qry, "WaterSourceReportUnitID"), IsMetric());
    const QString unitName = GetUnitName(unitID, 0);
    const QString head = QStringLiteral("Total Units %1").arg(unitName);
    // The report by valves is finished here and never reaches the Halden columns further down.
    if (key == QLatin1String("qrep_IrriByValves")) {
        if (!ProgramOptions.UseValves)
            return;
        if (TQRBand* b = report.GroupBusinessUnitFooter) {
            b->Font().Size = 8;
            b->Height = 19;
        }
        report.SetLabelCaption(QStringLiteral("ColHead"), QStringLiteral("Total Units"), head);
        report.SetLabelCaption(QStringLiteral("ColHead"), QStringLiteral("Units/Ha"), PerAreaUnitName(unitName));
        return;
    }
    if (key != QLatin1String("qrep_IrrionCrops") && key != QLatin1String("qrep_IrriByPdks") && key != QLatin1String("qrep_CIrriByIrri")
        && key != QLatin1String("qrep_IrriByIrri"))
        return;
    report.SetLabelCaption(QStringLiteral("ColHead"), QStringLiteral("Total Units"), head);
    if (!ProgramFlags.HaldenCompanyFlag)
        return;
    report.SetLabelCaption(QStringLiteral("ColHead"), QStringLiteral("Cost/Ha"), PerAreaUnitName(unitName));
    const QString mask = QStringLiteral("########0.0000; ; ");
    // The reports by crops and by paddocks name their cost, area and volume columns differently,
    // so the expressions have to follow the report key. The cost text must match the stored
    // expression it is to replace.
    const bool byCrops = key == QLatin1String("qrep_IrrionCrops") || key == QLatin1String("qrep_CIrriByIrri");
    const QString costPerArea = byCrops ? QStringLiteral("(Qry.TotCst) / (Qry.AreaTreated)") : QStringLiteral("(Qry.Cost) / (Qry.Area)");
    const QString volumePerArea = byCrops ? QStringLiteral("Qry.QtyInReportUnits / Qry.AreaTreated") : QStringLiteral("Qry.WaterVolumeInReportUnits / Qry.Area");
    // The totals are added only when the detail expression was found, because they take their
    // position and width from it to stay in the same column.
    if (TQRExpr* x = report.SetBandExpression(QStringLiteral("Details"), costPerArea, volumePerArea, mask))
        for (const char* band : {"PdkFooter", "Footer", "GroupBusinessUnitFooter", "Summary"})
            report.AddBandExpression(QString::fromLatin1(band), QStringLiteral("SUM(%1)").arg(volumePerArea), x->Left, x->Width, mask);
}

void RunIrrigationStandardReport(const QString& reportKey, const QString& filterFieldNames, const QString& sql, const QString& title,
                                 bool detailed, int selectorReportUnit)
{
    // The callback is handed over before the form exists, so it captures this pointer by
    // reference. While the pointer is null a call does nothing; it is set once the form is built
    // and before the preview.
    T_StdListingForm1* built = nullptr;
    const TStandardReportBeforePrint beforePrint = [&built, selectorReportUnit](TQuickRep*, bool&) {
        if (built)
            IrriReportBeforePrint(*built, selectorReportUnit);
    };
    std::unique_ptr<T_StdListingForm1> form = BuildStandardReport(reportKey, filterFieldNames, sql, title, detailed, 0, QString(), QString(),
                                                                  QString(), beforePrint);
    if (!form)
        return;
    built = form.get();
    // The wait cursor is taken off before the preview, which the user works in; the query is
    // closed after the preview returns.
    ResetBusyCursor();
    form->QR.Preview();
    form->Qry->Close();
}

namespace {

// The position in the table is the index in the report list, so both have to keep the same order.
// The last entry has no report key, which sends btDoItClick to the crop irrigation plus rainfall
// report.
const TIrriReportEntry CropReportEntries[] = {
    {"CropIrriRecs", true, false, "CropName;Variety;Farm;Pdk;Year;TheDate", "qrep_IrrionCrops", "Variety;CropName;Year;Pump", ""},
    {"CropIrriRecs", false, false, "Pump;CropName;Variety;Year;TheDate", "qrep_CIrriByIrri", "Variety;CropName;Year;Pump", ""},
    {"Irri_TotalRainEquiv", false, false, "CropName;Variety;Year", "", "Variety;CropName;Year;Pump", ""},
};
// The valve entry comes last because ShowIrrigationReports lists it only when valves are in use;
// leaving it out does not shift the others. Its condition drops records without a valve.
const TIrriReportEntry PaddockReportEntries[] = {
    {"IrriRecs", true, false, "Farm;Pdk;Year;TheDate", "qrep_IrriByPdks", "Farm;Pdk;Year;Pump", ""},
    {"IrriRecs", false, false, "Pump;Farm;Pdk;Year;TheDate", "qrep_IrriByIrri", "Farm;Pdk;Year;Pump", ""},
    {"IrriRecs", true, true, "Valve;Year;TheDate;JobNo;Farm;Pdk", "qrep_IrriByValves", "Farm;Pdk;Year;Valve", "IrriRecs.ValveID > 0"},
};

QString SubjectWord(bool byPaddocks)
{
    if (!byPaddocks)
        return QStringLiteral("crop");
    return PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
}

} // namespace

const TIrriReportEntry& IrriReportEntry(bool byPaddocks, int index)
{
    // An index outside the table takes the nearest entry: -1 gives the first and 5 the last.
    const int i = std::clamp(index, 0, 2);
    return byPaddocks ? PaddockReportEntries[i] : CropReportEntries[i];
}

TIrriRepsForm::TIrriRepsForm(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("IrriRepsForm"))
{
    SetCaption(QStringLiteral("Irrigation Reports"));
    grpSelect_1->SetText(QStringLiteral("Step &2 :Water Sources Selection "));
    grpSelect_2->SetText(QStringLiteral("Step &3 : Paddock Selection "));
    GrpReportDateType->SetText(QStringLiteral("Step &4 : Report Date Selection "));
    FullorSummary->SetText(QStringLiteral("Step &5 : Select Report Style "));
    grpYearSelection->SetText(QStringLiteral("Season Selection "));
    lblBudgetReport->SetBounds(8, 20, 250, 16);
    lblBudgetReport2->SetBounds(8, 40, 250, 16);
    cbReportList->OnChange = [this](TObject*) { ReportListChange(); };
    // The first choice is put off until the form is shown, since ReportListChange does nothing
    // while the selector is being built.
    ChooseFirstReportWhenShown([this] { ReportListChange(); });
    DoCreate();
}

bool TIrriRepsForm::BudgetMode()
{
    return PABRState.ReportBudgetID > 0;
}

QString TIrriRepsForm::BudgetTitle() const
{
    return QStringLiteral(" - ") + QStringLiteral("Budget") + QStringLiteral(": ") + lblBudgetReport2->Caption();
}

void TIrriRepsForm::RefreshLists(bool reloadAreas, bool reloadItems)
{
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    if (!reloadItems)
        return;
    // The third report by paddocks chooses among valves, every other one among water sources. By
    // crops the third report is the one with rainfall, so the index alone does not decide.
    // SetReportUnits depends on the list holding the matching kind of ID.
    if (ByPaddocks && cbReportList->ItemIndex() == 2)
        FillValves();
    else
        FillPumps();
}

void TIrriRepsForm::ReportListChange()
{
    if (SelectorIsBuilding)
        return;
    // With nothing chosen the list index is -1, which counts as the first report here and wherever
    // the entry is looked up.
    const int index = std::max(0, cbReportList->ItemIndex());
    const QString subject = SubjectWord(ByPaddocks);
    // Both groups are set again at each change, because the rainfall branch below disables the
    // date choice and another report has to get it back. A budget keeps it disabled.
    GrpReportDateType->SetEnabled(!BudgetMode());
    FullorSummary->SetEnabled(true);
    if (index == 0 || (index == 2 && ByPaddocks)) {
        TheStory->SetCaption(Format(QStringLiteral("This report lists irrigation records %s showing amounts and costs. The report groups records by "
                                                   "%s. That is sub-totals are calculated for each %s."),
                                    {subject, subject, subject}));
    } else if (index == 1) {
        TheStory->SetCaption(Format(QStringLiteral("This report lists water applied on %s showing amounts and costs. The report groups records by "
                                                   "water source. That is sub-totals are calculated for each item."),
                                    {subject}));
    } else {
        // The crop irrigation plus rainfall report is by season: its rainfall follows each crop's water year.
        GrpReportDateType->SetItemIndex(0);
        GrpReportDateType->SetEnabled(false);
        grpYearSelection->SetVisible(true);
        grpDateSelection->SetVisible(false);
        TheStory->SetCaption(Format(QStringLiteral("This report lists water applied plus effective rainfall on %s showing amounts and costs. The "
                                                   "report groups records by water source. That is sub-totals are calculated for each item."),
                                    {subject}));
    }
    // The items are reloaded at each change of report, as the new one may need valves where the
    // last needed water sources.
    RefreshLists(false, true);
    cbReportListChange();
}

QString TIrriRepsForm::SetReportUnits(const QString& sql, bool byValves)
{
    std::vector<TIrriListItem> items;
    // Each line carries its ID as the object stored with it. All lines are passed, chosen or not,
    // since ChooseIrriReportUnit falls back on the whole list when none is chosen.
    for (int i = 0; i < AvailableItems->Count(); ++i)
        items.push_back({static_cast<int>(ObjToInt(AvailableItems->Items().Objects(i))), AvailableItems->Selected(i)});
    const TIrriReportUnit unit = ChooseIrriReportUnit(items, byValves);
    // Kept in the form because btDoItClick passes the unit on to the report after the SQL is
    // built.
    ReportUnitID = unit.UnitID;
    ReportUnitScale = unit.Scale;
    return WriteReportUnitScale(sql, unit.Scale);
}

QString TIrriRepsForm::ReportSQL(QString& title)
{
    const int index = std::max(0, cbReportList->ItemIndex());
    const TIrriReportEntry& entry = IrriReportEntry(ByPaddocks, index);
    const bool plusRain = !ByPaddocks && index == 2;
    TkxQuery* base = Browse()->Query(QString::fromLatin1(entry.Query));
    if (!base)
        throw Exception(QStringLiteral("Query ") + QString::fromLatin1(entry.Query) + QStringLiteral(" not found"));
    QString sql = base->Text();
    // For an entry that sets no unit, ReportUnitID keeps its earlier value; that does no harm, as
    // IrriReportBeforePrint takes the row's unit for those reports.
    if (entry.SetsUnit)
        sql = SetReportUnits(sql, entry.ByValves);
    // The base query's own order is cleared before conditions are added, and the entry's order is
    // set at the end when all of them are in.
    SetSQLSortOrder(sql, QString(), QString());
    const bool budget = BudgetMode();
    InsertSQLWhere(sql, MakePABRIDWhere(budget ? PABRState.ReportBudgetID : 0, false));
    title = GetSelections();
    if (budget) {
        title = BudgetTitle();
        // The table has to be renamed before the join is extended, because the join text searched
        // for next already contains the new name. The added part ties each record to the crop row
        // of its own budget.
        ReplaceTableInSQL(sql, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
        sql.replace(QStringLiteral("(IrriRecs.CropCode = CropStats_Budget.CropCode)"),
                    QStringLiteral("(IrriRecs.CropCode = CropStats_Budget.CropCode) AND (IrriRecs.PABRID = CropStats_Budget.BudgetID)"), Qt::CaseInsensitive);
        // The crop rows of the reports by crops are the budget's own: another budget's copy of the same
        // paddock-season would list every record again.
        if (!ByPaddocks)
            InsertSQLWhere(sql, QStringLiteral("(CropStats_Budget.BudgetID = %1)").arg(PABRState.ReportBudgetID));
    }
    // The rainfall report stays by season and never gets a date condition. For the others both end
    // dates are included, and the span replaces the title set above.
    if (IsDateRangeMode() && !plusRain) {
        const TDateTime from = DatePanel1->FromDate(), to = DatePanel1->ToDate();
        title = QLatin1Char(' ') + Format(QStringLiteral("Between %s and %s"), {DateToStr(from), DateToStr(to)});
        InsertSQLWhere(sql, QStringLiteral("(IrriRecs.TheDate >= ") + DateToSQLStr(false, from) + QStringLiteral(") AND (IrriRecs.TheDate <= ")
                                + DateToSQLStr(false, to) + QLatin1Char(')'));
    }
    // Tests the first character, so an empty condition adds nothing.
    if (*entry.Condition)
        InsertSQLWhere(sql, QString::fromLatin1(entry.Condition));
    SetSQLSortOrder(sql, QString::fromLatin1(entry.Sort), QString());
    return sql;
}

void TIrriRepsForm::btDoItClick()
{
    // Ignores a second click while a report is still running.
    if (ReportIsRunning)
        return;
    T_ReportSelector::btDoItClick();
    GroupByBusinessUnit = false;
    PushBusyCursor();
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    const int index = std::max(0, cbReportList->ItemIndex());
    const TIrriReportEntry& entry = IrriReportEntry(ByPaddocks, index);
    QString title;
    // Has to come before the report is started: building the SQL also sets the ReportUnitID passed
    // below. If it throws, the guard above still takes the wait cursor off.
    const QString sql = ReportSQL(title);
    const bool detailed = FullorSummary->ItemIndex() == 0;
    if (*entry.ReportKey)
        RunIrrigationStandardReport(QString::fromLatin1(entry.ReportKey), QString::fromLatin1(entry.FilterFields), sql, title, detailed, ReportUnitID);
    else
        ShowCropIrriPlusRainReport(title, sql, detailed);
}

void ShowIrrigationReports(bool byCrops)
{
    OpenDatabases();
    std::unique_ptr<TIrriRepsForm> form;
    {
        PushBusyCursor();
        const auto reset = qScopeGuard([] { ResetBusyCursor(); });
        // While this is set, ReportListChange returns at once, so filling the list does not reload
        // items on a half-prepared form. The old value comes back at the end of the block, before
        // the form is shown.
        QScopedValueRollback<bool> building(SelectorIsBuilding, true);
        form = std::make_unique<TIrriRepsForm>();
        // Set before the list is filled and the form shown, because the report table, the item
        // list and the wording all depend on it.
        form->ByPaddocks = !byCrops;
        form->AreaKind = byCrops ? 0 : 1;
        if (TIrriRepsForm::BudgetMode()) {
            form->GrpReportDateType->SetEnabled(false);
            form->lblBudgetReport2->SetCaption(
                GetPABRFieldValue(QStringLiteral("PABRName"), MakePABRIDWhere(PABRState.ReportBudgetID, false), QStringLiteral("Unknown")).toString());
        }
        QStringList reports;
        if (byCrops) {
            reports << QStringLiteral("Irrigation Histories : Grouped by Crops") << QStringLiteral("Irrigation Records : Grouped by Water Source")
                    << QStringLiteral("Irrigation Plus Rainfall : Grouped by Crops");
            form->grpSelect_2->SetText(QStringLiteral("Step &3 : Crop Selection "));
        } else {
            const QString plural = PaddockTermPlural.isEmpty() ? QStringLiteral("Paddocks") : PaddockTermPlural;
            // Only the first letter is raised, so a term like blocks is listed as Blocks and the
            // rest stays as entered.
            reports << Format(QStringLiteral("Irrigation Histories : Grouped by %s"), {plural.left(1).toUpper() + plural.mid(1)})
                    << QStringLiteral("Irrigation Records : Grouped by Water Source");
            if (ProgramOptions.UseValves)
                reports << QStringLiteral("Irrigation Records : Grouped by Valve");
        }
        form->cbReportList->Items().Clear();
        form->cbReportList->Items().AddStrings(reports);
        form->cbReportList->SetItemIndex(0);
        form->CurrentPdk->SetVisible(!byCrops);
    }
    form->ShowModal();
}
