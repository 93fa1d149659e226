// The daily live-weight gain projection: its options dialog, the work table's calculation and the
// three listings.

#include "Animals/fmDLWGReport.h"

#include "Animals/sa_ReportsWork.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/Wwdate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using namespace LSReportBands;

namespace {

// At most two decimals, a gain below 1 with its "0" ("0.11"), zero printed blank.
const QString DLWGNumberMask = QStringLiteral("########0.##;; ");

// The day a target weight is reached is the first whole day at or past it (99.53 days away: the
// 100th day), counted after a part of a second is taken off: a gain worked out from weights that are
// not exact in binary (3.0 kg over 30 days) would otherwise put a target that is reached on a day at
// the day after it.
constexpr double DLWGDayTolerance = 1e-6;

TDateTime DLWGToday()
{
    return std::floor(double(Date()));
}

TLabel* AddDLWGLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* l = new TLabel(parent, QString::fromLatin1(name), caption);
    l->SetBounds(left, top, width, 16);
    return l;
}

TRightEdit* AddDLWGNumberEdit(QWidget* parent, const char* name, const QString& hint, int left, int top)
{
    auto* e = new TRightEdit(parent, QString::fromLatin1(name));
    e->SetedtType(edtFloat);
    e->SetedtAlign(edtRight);
    e->SetPrecision(2);
    e->SetNegs(false);
    e->SetHint(hint);
    e->SetBounds(left, top, 80, 22);
    e->SetValue(0);
    return e;
}

TwwDBDateEdit* AddDLWGDateEdit(QWidget* parent, const char* name, const QString& hint, int left, int top)
{
    auto* e = new TwwDBDateEdit(parent, QString::fromLatin1(name));
    e->SetHint(hint);
    e->SetBounds(left, top, 110, 22);
    return e;
}

QString DLWGDateOrNull(TDateTime date)
{
    return DateToSQLStr(true, date);
}

} // namespace

// --- dialog ------------------------------------------------------------------------------------------------

TfmSARep_DLWG::TfmSARep_DLWG(TComponent* owner)
    : TfmSARepSel(owner, QStringLiteral("fmSARep_DLWG"))
{
    SetCaption(QStringLiteral("Daily Liveweight Gain Projection Report Options"));
    SetDialogLook(*this, 768, 560);
    gbReports->SetCaption(QStringLiteral("Step &1 : Select the Daily Liveweight Gain Report Type "));
    for (const char* item : {"Days to reach a target Weight Report", "Weights achieved at a target Date Report", "Calculated Daily Liveweight Gain per Animal Report"})
        cbReportList->Items().Add(QString::fromLatin1(item));

    gbReportTarget = new TGroupBox(pnlLeft, QStringLiteral("gbReportTarget"), QStringLiteral(" Step &2 : Specify a target Value "));
    gbReportTarget->SetAlign(alTop);
    gbReportTarget->SetHeight(56);
    // Below the report list, above the animals.
    gbReportTarget->SetTop(gbReports->Top() + gbReports->Height());
    nbReportTarget = new TNotebook(gbReportTarget, QStringLiteral("nbReportTarget"));
    nbReportTarget->SetAlign(alClient);
    TPage* weightPage = nbReportTarget->AddPage(QStringLiteral("WeightReport"), QStringLiteral("WeightReport"));
    AddDLWGLabel(weightPage, "lblTargetWeight", QStringLiteral("Target &Weight :"), 8, 8, 100);
    edTargetWeight = AddDLWGNumberEdit(weightPage, "edTargetWeight", QStringLiteral("Target Weight to be reached"), 112, 4);
    lblKg1 = AddDLWGLabel(weightPage, "lblKg1", QString(), 198, 8, 40);
    TPage* datePage = nbReportTarget->AddPage(QStringLiteral("DateReport"), QStringLiteral("DateReport"));
    AddDLWGLabel(datePage, "lblTargetDate", QStringLiteral("Target &Date :"), 8, 8, 100);
    edTargetDate = AddDLWGDateEdit(datePage, "edTargetDate", QStringLiteral("Target Date to be reached"), 112, 4);
    TPage* calcPage = nbReportTarget->AddPage(QStringLiteral("CalcDLWGReport"), QStringLiteral("CalcDLWGReport"));
    AddDLWGLabel(calcPage, "lblNoInfo", QStringLiteral("No Information Required."), 8, 8, 300);
    gbAnimals->SetCaption(QStringLiteral(" Step &3 : Select Animals to include in the Report "));

    GroupBox3->SetCaption(QStringLiteral(" Step &4 : Select Daily Liveweight Gain calculation Options "));
    cbxCalcDLWG = new TCheckBox(GroupBox3, QStringLiteral("cbxCalcDLWG"), QStringLiteral("Calculate a Daily Liveweight Gain value for eac&h Animal?"));
    cbxCalcDLWG->SetBounds(10, 20, 370, 20);
    cbxCalcDLWG->SetChecked(true);
    rbCalcTypeAll = new TRadioButton(GroupBox3, QStringLiteral("rbCalcTypeAll"), QStringLiteral("Use &all Weight records in calculation?"));
    rbCalcTypeAll->SetBounds(26, 44, 360, 20);
    rbCalcTypeAll->SetChecked(true);
    rbCalcTypeRange = new TRadioButton(GroupBox3, QStringLiteral("rbCalcTypeRange"), QStringLiteral("Use Weight records within a Date &Range?"));
    rbCalcTypeRange->SetBounds(26, 66, 360, 20);
    lblCalcDateFrom = AddDLWGLabel(GroupBox3, "lblCalcDateFrom", QStringLiteral("&Starting On :"), 44, 94, 80);
    edCalcDateFrom = AddDLWGDateEdit(GroupBox3, "edCalcDateFrom", QStringLiteral("Starting Date of Records"), 126, 90);
    lblCalcDateTo = AddDLWGLabel(GroupBox3, "lblCalcDateTo", QStringLiteral("&Ending On :"), 44, 120, 80);
    edCalcDateTo = AddDLWGDateEdit(GroupBox3, "edCalcDateTo", QStringLiteral("Ending Date of Records"), 126, 116);
    rbCalcTypeLast = new TRadioButton(GroupBox3, QStringLiteral("rbCalcTypeLast"), QStringLiteral("Use only the &last two Weight records for each animal in calculation?"));
    rbCalcTypeLast->SetBounds(26, 144, 370, 20);
    lblUseDef = new TLabel(GroupBox3, QStringLiteral("lblUseDef"),
                           QStringLiteral("Please note : If no Daily Liveweight Gain value can be calculated for any animal, then the Default Daily Liveweight Gain "
                                          "value specified below will be used."));
    lblUseDef->SetWordWrap(true);
    lblUseDef->SetBounds(10, 170, 370, 46);
    AddDLWGLabel(GroupBox3, "lblDefaultDLWG", QStringLiteral("Default Daily Liveweight Gain &value for each Animal :"), 10, 224, 370);
    edDefaultDLWG = AddDLWGNumberEdit(GroupBox3, "edDefaultDLWG", QStringLiteral("Default Daily Liveweight Gain value"), 44, 246);
    lblKg2 = AddDLWGLabel(GroupBox3, "lblKg2", QString(), 130, 250, 40);

    gbSort = new TGroupBox(pnlRight, QStringLiteral("gbSort"), QStringLiteral(" Step &5 : Select Report Sorting Options "));
    gbSort->SetAlign(alBottom);
    gbSort->SetHeight(50);
    rbSortVisualID = new TRadioButton(gbSort, QStringLiteral("rbSortVisualID"), QStringLiteral("Visual ID"));
    rbSortVisualID->SetBounds(10, 22, 90, 20);
    rbSortVisualID->SetChecked(true);
    rbSortDLWG = new TRadioButton(gbSort, QStringLiteral("rbSortDLWG"), QStringLiteral("Daily Liveweight Gain"));
    rbSortDLWG->SetBounds(104, 22, 140, 20);
    rbSortOther = new TRadioButton(gbSort, QStringLiteral("rbSortOther"), QStringLiteral("Days to Target Weight"));
    rbSortOther->SetBounds(248, 22, 140, 20);
    gbDateSel->SetVisible(false);
    gbDateSel->SetEnabled(false);
    for (TControl* c : {static_cast<TControl*>(gbReportTarget), static_cast<TControl*>(gbSort)})
        InheritParentColours(c);

    LoadSettings();
    for (TControl* c : {static_cast<TControl*>(cbxCalcDLWG), static_cast<TControl*>(rbCalcTypeAll), static_cast<TControl*>(rbCalcTypeRange),
                        static_cast<TControl*>(rbCalcTypeLast), static_cast<TControl*>(rbSortVisualID), static_cast<TControl*>(rbSortDLWG),
                        static_cast<TControl*>(rbSortOther)})
        c->OnClick = [this](TObject*) { cbxCalcDLWGClick(); };
    cbxCalcDLWGClick();
    lblKg1->SetCaption(WeightUnitShort());
    lblKg2->SetCaption(WeightUnitShort());
    cbReportListChange();
}

TfmSARep_DLWG::~TfmSARep_DLWG()
{
    SaveSettings();
}

void TfmSARep_DLWG::LoadSettings()
{
    int report = GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_RptType"), 0);
    if (report < 0 || report > 2)
        report = 0;
    cbReportList->SetItemIndex(report);
    edTargetWeight->SetValue(SafeStrToFloat(GetConfigString(clDataset, QStringLiteral("SA_DLWG_TWgt"), QStringLiteral("0.00")), 0));
    edTargetDate->SetValue(GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_TDate"), int(DLWGToday())));
    cbxCalcDLWG->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_DLWG_Calc"), true));
    const int calcType = GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_CalcType"), 0);
    (calcType == 1 ? rbCalcTypeRange : calcType == 2 ? rbCalcTypeLast : rbCalcTypeAll)->SetChecked(true);
    const QDate today = QDate::currentDate();
    edCalcDateFrom->SetValue(GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_CalcFrom"), int(EncodeDate(today.year(), 1, 1))));
    edCalcDateTo->SetValue(GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_CalcTo"), int(DLWGToday())));
    edDefaultDLWG->SetValue(SafeStrToFloat(GetConfigString(clDataset, QStringLiteral("SA_DLWG_DefWgt"), QStringLiteral("0.00")), 0));
    const int sort = GetConfigInteger(clDataset, QStringLiteral("SA_DLWG_SortBy"), 0);
    (sort == 1 ? rbSortDLWG : sort == 2 ? rbSortOther : rbSortVisualID)->SetChecked(true);
}

void TfmSARep_DLWG::SaveSettings()
{
    const auto day = [](TwwDBDateEdit* e) { return e->Value() > 0 ? int(e->Value()) : int(DLWGToday()); };
    SetConfigInteger(clDataset, QStringLiteral("SA_DLWG_RptType"), cbReportList->ItemIndex());
    SetConfigString(clDataset, QStringLiteral("SA_DLWG_TWgt"), FormatFloat(QStringLiteral("#########0.##"), edTargetWeight->Value()));
    SetConfigInteger(clDataset, QStringLiteral("SA_DLWG_TDate"), day(edTargetDate));
    SetConfigBoolean(clDataset, QStringLiteral("SA_DLWG_Calc"), cbxCalcDLWG->Checked());
    SetConfigInteger(clDataset, QStringLiteral("SA_DLWG_CalcType"), rbCalcTypeRange->Checked() ? 1 : rbCalcTypeLast->Checked() ? 2 : 0);
    SetConfigInteger(clDataset, QStringLiteral("SA_DLWG_CalcFrom"), day(edCalcDateFrom));
    SetConfigInteger(clDataset, QStringLiteral("SA_DLWG_CalcTo"), day(edCalcDateTo));
    SetConfigString(clDataset, QStringLiteral("SA_DLWG_DefWgt"), FormatFloat(QStringLiteral("#########0.##"), edDefaultDLWG->Value()));
    SetConfigInteger(clDataset, QStringLiteral("SA_DLWG_SortBy"), rbSortDLWG->Checked() ? 1 : rbSortOther->Checked() ? 2 : 0);
}

void TfmSARep_DLWG::cbxCalcDLWGClick()
{
    const bool calc = cbxCalcDLWG->Checked();
    for (TControl* c : {static_cast<TControl*>(rbCalcTypeAll), static_cast<TControl*>(rbCalcTypeRange), static_cast<TControl*>(rbCalcTypeLast),
                        static_cast<TControl*>(lblUseDef)})
        c->SetEnabled(calc);
    const bool range = calc && rbCalcTypeRange->Checked();
    for (TControl* c : {static_cast<TControl*>(lblCalcDateFrom), static_cast<TControl*>(edCalcDateFrom), static_cast<TControl*>(lblCalcDateTo),
                        static_cast<TControl*>(edCalcDateTo)})
        c->SetEnabled(range);
}

void TfmSARep_DLWG::cbReportListChange()
{
    const int report = cbReportList->ItemIndex();
    if (report == 0) {
        TheStory->SetCaption(QStringLiteral("This report will list the dates your Animals will reach the specified target weight."));
        rbSortOther->SetCaption(QStringLiteral("Days to Target Weight"));
    } else if (report == 1) {
        TheStory->SetCaption(QStringLiteral("This report will list the weights your Animals will reach at the specified target date."));
        rbSortOther->SetCaption(QStringLiteral("Weight at Target Date"));
    } else if (report == 2) {
        TheStory->SetCaption(QStringLiteral("This report will list all Animals with a calculated Dialy Liveweight Gain value using your selected options."));
        if (rbSortOther->Checked())
            rbSortDLWG->SetChecked(true);
    }
    if (report >= 0) {
        rbSortOther->SetVisible(report != 2);
        nbReportTarget->SetPageIndex(report);
    }
    TfmSARepSel::cbReportListChange();
}

bool TfmSARep_DLWG::CreateDLWGWorkTable()
{
    try {
        TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
        work->CloseDataSets();
        ExecuteWorkSQLQuiet(QStringLiteral("Drop Table [SA_DLWG] "));
        work->CloseDataSets();
        ExecuteWorkSQL(QStringLiteral("Create Table [SA_DLWG] ([AnimalID] Int, [VisualID] VarChar(30), [StartWeight] Float, [StartDate] DateTime, [EndWeight] Float, "
                                      "[EndDate] DateTime, [DLWG] Float, [DaysToTarget] Int, [TargetDate] DateTime, [ExpWeight] Float)"));
        work->CloseDataSets();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("CreateDLWGWorkTable()"));
        return false;
    }
}

void TfmSARep_DLWG::UpdateAnimalRow(int animalID, double gain, double startWeight, TDateTime startDate, double endWeight, TDateTime endDate)
{
    ExecuteWorkSQL(QStringLiteral("UPDATE SA_DLWG SET DLWG = ") + FloatToSQLStr(gain) + QStringLiteral(",") + QStringLiteral("StartWeight = ") + FloatToSQLStr(startWeight) +
                   QStringLiteral(",") + QStringLiteral("StartDate = ") + DLWGDateOrNull(startDate) + QStringLiteral(",") + QStringLiteral("EndWeight = ") +
                   FloatToSQLStr(endWeight) + QStringLiteral(",") + QStringLiteral("EndDate = ") + DLWGDateOrNull(endDate) + QStringLiteral(" ") +
                   QStringLiteral("WHERE AnimalID = ") + QString::number(animalID));
}

void TfmSARep_DLWG::FillDLWGBatch(const QString& animalIDs, const QString& datasetPath)
{
    if (animalIDs.trimmed().isEmpty())
        return;
    Batches << animalIDs;
    const QString animals = QStringLiteral("SELECT AnimalID, VisualID FROM SA_AllAnimals");
    FillWorkTableRows(QStringLiteral("INSERT INTO SA_DLWG (AnimalID, VisualID)  ") + animals + QStringLiteral(" IN ") + datasetPath +
                          QStringLiteral(" WHERE AnimalID IN (") + animalIDs + QStringLiteral(")"),
                      animals + QStringLiteral(" WHERE AnimalID IN (") + animalIDs + QStringLiteral(")"), QStringLiteral("SA_DLWG"),
                      {QStringLiteral("AnimalID"), QStringLiteral("VisualID")});
    const double defaultGain = edDefaultDLWG->Value();
    if (cbxCalcDLWG->Checked() && rbCalcTypeLast->Checked()) {
        auto q = OpenQuery(Format(QStringLiteral("SELECT SA_AllAnimals.VisualID, SA_WeightRecs.AnimalID, SA_WeightRecs.TheDate, MAX(sa_weightrecs.Weight) AS Weight FROM "
                                                 "SA_WeightRecs INNER JOIN SA_AllAnimals ON SA_WeightRecs.AnimalID = SA_AllAnimals.AnimalID WHERE "
                                                 "(SA_WeightRecs.AnimalID in (%s)) GROUP BY SA_AllAnimals.VisualID, SA_WeightRecs.AnimalID, SA_WeightRecs.TheDate "
                                                 "ORDER BY SA_AllAnimals.VisualID DESC, SA_WeightRecs.AnimalID DESC , SA_WeightRecs.TheDate DESC"),
                                  {animalIDs}),
                           ooReRaise);
        q->First();
        while (!q->Eof()) {
            const int animalID = q->FieldByName(QStringLiteral("AnimalID"))->AsInteger();
            const TDateTime endDate = std::floor(double(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
            const double endWeight = q->FieldByName(QStringLiteral("Weight"))->AsFloat();
            double gain = defaultGain, startWeight = 0;
            TDateTime startDate = 0;
            q->Next();
            if (!q->Eof() && q->FieldByName(QStringLiteral("AnimalID"))->AsInteger() == animalID) {
                startDate = std::floor(double(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
                startWeight = q->FieldByName(QStringLiteral("Weight"))->AsFloat();
                gain = SafeDivide(endWeight - startWeight, double(endDate) - double(startDate));
            }
            // Further weighings of the animal are passed over.
            while (!q->Eof() && q->FieldByName(QStringLiteral("AnimalID"))->AsInteger() == animalID)
                q->Next();
            UpdateAnimalRow(animalID, gain, startWeight, startDate, endWeight, endDate);
        }
        return;
    }
    // The gain runs from the first weighing to the last by date (the heavier of a day's weighings),
    // signed, so an animal losing weight shows a loss; records spanning no time give the default gain.
    QString sql = Format(QStringLiteral("SELECT SA_WeightRecs.AnimalID, SA_WeightRecs.TheDate, SA_WeightRecs.Weight FROM SA_WeightRecs INNER JOIN SA_AllAnimals ON "
                                        "SA_WeightRecs.AnimalID = SA_AllAnimals.AnimalID WHERE (SA_WeightRecs.AnimalID in (%s)) ORDER BY SA_WeightRecs.AnimalID, "
                                        "SA_WeightRecs.TheDate"),
                         {animalIDs});
    if (cbxCalcDLWG->Checked() && rbCalcTypeRange->Checked())
        InsertSQLWhere(sql, QStringLiteral("((SA_WeightRecs.TheDate >= ") + DateToSQLStr(false, edCalcDateFrom->Value()) + QStringLiteral(") AND (SA_WeightRecs.TheDate <= ") +
                                DateToSQLStr(false, edCalcDateTo->Value()) + QStringLiteral("))"));
    auto q = OpenQuery(sql, ooReRaise);
    q->First();
    while (!q->Eof()) {
        const int animalID = q->FieldByName(QStringLiteral("AnimalID"))->AsInteger();
        double startDay = 0, endDay = 0, startWeight = 0, endWeight = 0;
        bool first = true;
        for (; !q->Eof() && q->FieldByName(QStringLiteral("AnimalID"))->AsInteger() == animalID; q->Next()) {
            const double day = std::floor(double(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
            const double weight = q->FieldByName(QStringLiteral("Weight"))->AsFloat();
            if (first) {
                startDay = day;
                startWeight = weight;
            } else if (day == startDay) {
                startWeight = std::max(startWeight, weight);
            }
            if (first || day != endDay)
                endWeight = weight;
            else
                endWeight = std::max(endWeight, weight);
            endDay = day;
            first = false;
        }
        const double gain = endDay > startDay ? (endWeight - startWeight) / (endDay - startDay) : defaultGain;
        UpdateAnimalRow(animalID, gain, startWeight, TDateTime(startDay), endWeight, TDateTime(endDay));
    }
}

void TfmSARep_DLWG::btnGenerateReportClick()
{
    TfmSARepSel::btnGenerateReportClick();
    if (lbxAnimals->SelCount() == 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please select at least one Animal before proceeding."));
        return;
    }
    PushBusyCursor();
    // The work table goes after every run, a failed one too.
    const auto cleanUp = qScopeGuard([] {
        ResetBusyCursor();
        TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
        work->CloseDataSets();
        ExecuteWorkSQLQuiet(QStringLiteral("Drop Table [SA_DLWG] "));
        work->CloseDataSets();
    });
    Batches.clear();
    if (!CreateDLWGWorkTable())
        return;
    try {
        const QString path = QuotedDatasetFileForWork();
        for (const QStringList& batch : IDBatches(SelectedAnimalIDs(false).split(QLatin1Char(','), Qt::SkipEmptyParts), 50))
            FillDLWGBatch(batch.join(QLatin1Char(',')), path);
        const double defaultGain = edDefaultDLWG->Value();
        QString update = QStringLiteral("UPDATE SA_DLWG SET DLWG = ") + FloatToSQLStr(defaultGain);
        if (cbxCalcDLWG->Checked())
            update += QStringLiteral(" WHERE IsNull(DLWG) OR (DLWG = 0)");
        ExecuteWorkSQL(update);
        const int report = cbReportList->ItemIndex();
        const QString tw = FloatToSQLStr(edTargetWeight->Value());
        const TDateTime targetDate = std::floor(edTargetDate->Value());
        // Only a gain is projected: an animal gaining nothing or losing weight gets no target date and
        // no expected weight (the listing shows "-").
        if (report == 0) {
            // The whole days to the target, rounded up (-Int(-x) is x's ceiling), and that day.
            const QString tol = FloatToSQLStr(DLWGDayTolerance);
            const QString days = QStringLiteral("(-Int(") + tol + QStringLiteral(" - ((") + tw + QStringLiteral(" - EndWeight) / DLWG)))");
            ExecuteWorkSQL(QStringLiteral("UPDATE SA_DLWG SET DaysToTarget = IIF((NOT IsNull(DLWG)) AND (DLWG > 0), ") + days + QStringLiteral(", NULL)"));
            ExecuteWorkSQL(QStringLiteral("UPDATE SA_DLWG SET TargetDate = IIF((NOT IsNull(DaysToTarget)), Int(EndDate + ") + tol +
                           QStringLiteral(") + DaysToTarget, NULL)"));
            ExecuteWorkSQL(QStringLiteral("UPDATE SA_DLWG SET DaysToTarget = 0, TargetDate = NULL WHERE (EndWeight > ") + tw + QStringLiteral(") AND (DLWG > 0)"));
        } else if (report == 1) {
            ExecuteWorkSQL(QStringLiteral("UPDATE SA_DLWG ") + QStringLiteral("SET ExpWeight = IIF((NOT IsNull(DLWG)) AND (DLWG > 0), EndWeight + ((") +
                           FloatToSQLStr(targetDate) + QStringLiteral(" - EndDate) * DLWG), NULL)"));
            const QString day = DateToSQLStr(false, targetDate);
            ExecuteWorkSQL(QStringLiteral("UPDATE SA_DLWG SET ExpWeight = 0 WHERE (EndDate > ") + day + QStringLiteral(") AND (DLWG > 0)"));
        }
        QString sort;
        if (rbSortDLWG->Checked())
            sort = QStringLiteral("DLWG DESC,");
        else if (rbSortOther->Checked())
            sort = report == 0 ? QStringLiteral("DaysToTarget DESC,") : report == 1 ? QStringLiteral("ExpWeight DESC,") : QStringLiteral("DLWG DESC,");
        const QString sql = QStringLiteral("Select * from SA_DLWG in ") + Quote(GetAliasPath(TTavAlias::TAVWork)) + QStringLiteral(" Order by ") + sort + QStringLiteral("VisualID ASC");
        QString title;
        if (report == 0)
            title = Format(QStringLiteral("Days to reach target weight of : %s"), {FormatFloat(QStringLiteral("#########0.##"), edTargetWeight->Value()) + WeightUnitShort()});
        else if (report == 1)
            title = Format(QStringLiteral("Expected weight at target date : %s"), {FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), targetDate)});
        else
            title = QStringLiteral("Daily Liveweight Gain values");
        if (cbxCalcDLWG->Checked()) {
            QString how = QStringLiteral("All Weight Records");
            if (rbCalcTypeRange->Checked())
                how = Format(QStringLiteral("Weight Records from %s to %s"), {DateToStr(edCalcDateFrom->Value()), DateToStr(edCalcDateTo->Value())});
            else if (rbCalcTypeLast->Checked())
                how = QStringLiteral("Last calculated Daily Liveweight Gain");
            title += QStringLiteral(" (") + how + QStringLiteral(")");
        }
        ResetBusyCursor();
        if (report == 0)
            ShowDLWGByWeightReport(title, sql);
        else if (report == 1)
            ShowDLWGByDateReport(title, sql);
        else
            ShowDLWGByDLWGReport(title, sql);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Caption());
    }
}

void ShowDLWGReportOptions(TMenuItem* showItem)
{
    TfmSARep_DLWG form(nullptr);
    form.HandedShowItem = showItem;
    form.ShowModal();
}

// --- listings ------------------------------------------------------------------------------------------------

TfmSARep_DLWGList::TfmSARep_DLWGList(int layout, TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("fmSARep_DLWGList"))
    , Layout(layout)
{
    SetCaption(layout == 0   ? QStringLiteral("Liveweight Gain Report : Days to reach target weight")
                   : layout == 1 ? QStringLiteral("Liveweight Gain Report : Expected weight at target date")
                                 : QStringLiteral("Liveweight Gain Report : Daily Liveweight Gain values"));
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavWorkDBName);
    ColHead->Height = 32;
    ColHead->Font().Bold = true;
    ColHead->Font().Size = 8;
    Details->Font().Size = 8;
    Details->Height = 15;
    struct TColumn {
        const char* Heading;
        const char* Field;
        bool Date;
    };
    QList<TColumn> columns{{"Visual ID", "VisualID", false},          {"Starting Weight", "StartWeight", false}, {"Weighing Date (Start)", "StartDate", true},
                           {" Ending Weight", "EndWeight", false},      {"Weighing Date (End)", "EndDate", true},  {"Avg. Daily Gain", "DLWG", false}};
    // The gain is a weight a day.
    const QString gainHeading = QStringLiteral("Avg. Daily Gain (%1/day)").arg(WeightUnitShort());
    if (layout == 0)
        columns << TColumn{"Days to Target", "DaysToTarget", false} << TColumn{" Date of Target", "TargetDate", true};
    else if (layout == 1)
        columns << TColumn{"Expected weight at Target Date", "ExpWeight", false};
    double left = 0;
    const double width = 88;
    for (const TColumn& c : columns) {
        const QString field = QString::fromLatin1(c.Field);
        const bool text = field == QLatin1String("VisualID");
        TQRLabel* h = Label(ColHead, QStringLiteral("lbl") + field, field == QLatin1String("DLWG") ? gainHeading : QString::fromLatin1(c.Heading), left,
                            width - 6, !text);
        h->WordWrap = true;
        h->AutoStretch = true;
        TQRDBText* t = Field(Details, QStringLiteral("db") + field, field, left, width - 6, !text, text || c.Date ? QString() : DLWGNumberMask);
        // The projection columns of an animal gaining nothing or losing weight show "-".
        const bool projection = field == QLatin1String("DaysToTarget") || field == QLatin1String("TargetDate") || field == QLatin1String("ExpWeight");
        if (c.Date || projection)
            t->OnPrint = [this, field, projection, date = c.Date](TQRCustomLabel*, QString& s) {
                TField* gain = Qry->FieldByName(QStringLiteral("DLWG"));
                if (projection && (gain->IsNull() || gain->AsFloat() <= 0)) {
                    s = QStringLiteral("-");
                    return;
                }
                TField* f = Qry->FieldByName(field);
                if (date)
                    s = f->IsNull() ? QString() : DateToStr(f->AsDateTime());
            };
        left += width;
    }
    for (TQRBand* unused : {PdkFooter, Footer, Summary})
        unused->Enabled = false;
    PdkGroup->Enabled = false;
    QRGroup2->Enabled = false;
    ClearFooterLines(QR);
    DoCreate();
}

namespace {

void ShowDLWGLayout(int layout, const QString& title, const QString& sql)
{
    TfmSARep_DLWGList form(layout);
    form.TradingName->SetCaption(GetCurrentClientName());
    form.TradingName->Enabled = true;
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;
    form.Qry->SetSQLText(sql);
    PushBusyCursor();
    const auto close = qScopeGuard([&form] {
        ResetBusyCursor();
        CloseDataset(form.Qry);
    });
    OpenDataset(form.Qry);
    ResetBusyCursor();
    if (form.Qry->Active())
        form.QR.Preview();
}

} // namespace

void ShowDLWGByWeightReport(const QString& title, const QString& sql)
{
    ShowDLWGLayout(0, title, sql);
}

void ShowDLWGByDateReport(const QString& title, const QString& sql)
{
    ShowDLWGLayout(1, title, sql);
}

void ShowDLWGByDLWGReport(const QString& title, const QString& sql)
{
    ShowDLWGLayout(2, title, sql);
}
