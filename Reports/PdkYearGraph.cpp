#include "Reports/PdkYearGraph.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/Seasons.h"
#include "Reports/PdkSelector.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QScopedValueRollback>

namespace {


double Sum(TDataSet* data, const char* field)
{
    if (QLatin1String(field) == QLatin1String("Income"))
        return GraphFieldValue(data, {"Income", "TotInc"});
    return GraphFieldValue(data, {field});
}

QString Money(double value)
{
    return Format(QStringLiteral("%m"), {value});
}

QString SeedingCaption()
{
    return ProgramOptions.VitOnly ? QStringLiteral("Planting") : QStringLiteral("Seeding and Planting");
}

} // namespace

double GraphFieldValue(TDataSet* record, std::initializer_list<const char*> fields)
{
    for (const char* name : fields)
        if (TField* f = record->FindField(QString::fromLatin1(name)))
            return f->IsNull() ? 0 : f->AsFloat();
    return 0;
}

QString GraphAreaKey(const TReportAreaObject* area, bool paddockMode)
{
    return paddockMode ? area->Pdk + area->Farm : area->CropCode + area->Farm + area->Pdk;
}

QString GraphRecordKey(TDataSet* record, bool paddockMode)
{
    const QString farm = record->FieldByName(QStringLiteral("Farm"))->AsString();
    const QString pdk = record->FieldByName(QStringLiteral("Pdk"))->AsString();
    return paddockMode ? pdk + farm : record->FieldByName(QStringLiteral("CropCode"))->AsString() + farm + pdk;
}

TIncomeExpensePie IncomeExpensePie(TDataSet* totals, bool paddockMode, bool onlyFirst, const QString& titleText)
{
    struct Item { QString label; const char* paddockField; const char* cropField; bool income; };
    const std::vector<Item> items{
        {QStringLiteral("Production Income"), "Income", "Income", true},
        {QStringLiteral("Other Income"), "OtherIncome", "OtherIncome", true},
        {SeedingCaption(), "Seed", "SeedCostsMain", false},
        {QStringLiteral("Seeding - Non Main"), nullptr, "SeedCostsSecondary", false},
        {QStringLiteral("Fertilisers"), "Fert", "FertCost", false},
        {QStringLiteral("Chemicals"), "Chem", "ChemCost", false},
        {QStringLiteral("Insurance"), "InsCst", "InsCost", false},
        {QStringLiteral("Machinery"), "Machinery", "WorkCosts", false},
        {QStringLiteral("Contract"), "Contract", "ContractCosts", false},
        {QStringLiteral("Labour"), "Labour", "LabrCosts", false},
        {QStringLiteral("Fuel"), "Fuel", "FuelCosts", false},
        {QStringLiteral("Irrigation"), "Irrigation", "IrriCost", false},
        {QStringLiteral("Sundries"), "Sundries", "SundCost", false},
        {QStringLiteral("Other Costs"), "OtherCosts", "OtherCosts", false},
        {QStringLiteral("Carried Costs"), "CarriedCosts", "CarriedCosts", false},
    };
    std::vector<double> sums(items.size(), 0);
    TIncomeExpensePie pie;
    for (totals->First(); !totals->Eof(); totals->Next()) {
        for (size_t i = 0; i < items.size(); ++i) {
            const char* field = paddockMode ? items[i].paddockField : items[i].cropField;
            if (field)
                sums[i] += Sum(totals, field);
        }
        pie.TotalIncome += Sum(totals, "Income") + Sum(totals, "OtherIncome");
        pie.TotalCosts += Sum(totals, paddockMode ? "Total" : "TotalCosts");
        if (onlyFirst)
            break;
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].income ? sums[i] > 0 : sums[i] != 0)
            pie.Slices.push_back({items[i].label, sums[i]});
    const double net = pie.TotalIncome - pie.TotalCosts;
    if (pie.TotalIncome > 0) {
        pie.Title << QStringLiteral("Income and Expenses for ") + titleText
                  << QStringLiteral("(Total Income : %1  Total Costs : %2  Net : %3)").arg(Money(pie.TotalIncome), Money(pie.TotalCosts), Money(net));
    } else {
        pie.Title << QStringLiteral("Expenses for ") + titleText << QStringLiteral("(Total Costs : %1)").arg(Money(pie.TotalCosts));
    }
    return pie;
}

std::vector<TPieSlice> AreaUsageSlices(const QString& season)
{
    std::vector<TPieSlice> slices;
    bool ok = false;
    const int year = season.toInt(&ok);
    if (!ok || year <= 0)
        return slices;
    auto crops = OpenQuery(QStringLiteral("SELECT PdkYearcrops.ClientID,PdkYearcrops.Pdkid, PdkYearCrops.CropName, Sum(PdkYearCrops.Area) AS Area\n"
                                          "FROM PdkYearCrops\nWHERE (((PdkYearCrops.Year)=:1))\n"
                                          "GROUP BY PdkYearcrops.ClientID,PdkYearcrops.PdkID, PdkYearCrops.CropName\n"
                                          "ORDER BY PdkYearcrops.ClientID,PdkYearcrops.PdkID, PdkYearCrops.CropName"),
                           TSQLParams{{"1", season}}, ooReRaise);
    QMultiHash<int, std::pair<QString, double>> byPaddock;
    for (crops->First(); !crops->Eof(); crops->Next())
        byPaddock.insert(crops->FieldByName(QStringLiteral("PdkID"))->AsInteger(),
                         {crops->FieldByName(QStringLiteral("CropName"))->AsString(), crops->FieldByName(QStringLiteral("Area"))->AsFloat()});
    TDateTime first = 0, last = 0;
    GetSeasonRange(year, first, last);
    double outOfCrop = 0;
    auto addCrop = [&slices](const QString& name, double area) {
        for (TPieSlice& s : slices)
            if (s.Label == name) {
                s.Value += area;
                return;
            }
        slices.push_back({name, area});
    };
    TkxQuery* q = FetchSQL(QStringLiteral("SELECT PdkID, AArea, LifeBegin, LifeEnd, IsCurrent FROM PaddockList ORDER BY PdkID"));
    const auto release = qScopeGuard([] { ClearSQL(); });
    for (q->First(); !q->Eof(); q->Next()) {
        const int pdkID = q->FieldByName(QStringLiteral("PdkID"))->AsInteger();
        const auto rows = byPaddock.values(pdkID);
        if (!rows.isEmpty()) {
            // values() lists the latest inserted first: put them back in query order.
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                addCrop(it->first, it->second);
            continue;
        }
        const double lifeBegin = q->FieldByName(QStringLiteral("LifeBegin"))->AsFloat();
        const double lifeEnd = q->FieldByName(QStringLiteral("LifeEnd"))->AsFloat();
        const bool current = q->FieldByName(QStringLiteral("IsCurrent"))->AsBoolean();
        const bool existed = first > 0 && lifeBegin <= first && ((current && lifeEnd <= 0) || (!current && lifeEnd > last));
        if (existed)
            outOfCrop += q->FieldByName(QStringLiteral("AArea"))->AsFloat();
    }
    slices.push_back({QStringLiteral("Out Of Crop"), outOfCrop});
    return slices;
}

TPdkYearGraphForm::TPdkYearGraphForm(TComponent* owner) : TGraphForm(owner, QStringLiteral("PdkYearGraphForm"))
{
    SetCaption(QStringLiteral("Paddock-Season Graph"));
    Series1 = Chart().AddSeries<TPieSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Income");
    Series1->Marks.Visible = true;
    Series1->Marks.Style = smsLabelPercent;
    Series1->Marks.PercentFormat = QStringLiteral("##0.# %");
    Series1->Marks.ValueFormat = FormatSettings.CurrencyString + QStringLiteral("#,##0.00");
    Series1->Circled = true;
    Series1->RotationAngle = 25;
    TChart& chart = Chart();
    chart.Legend.Alignment = laRight;
    chart.Legend.TextStyle = ltsRightValue;
    chart.LeftAxis.Visible = false;
    chart.BottomAxis.Visible = false;
    chart.Elevation = 315;
    chart.Perspective = 0;
    chart.Rotation = 360;
    chart.Orthogonal = false;
    Rotater->setVisible(true);

    YearList = new TComboBox(Panel2, QStringLiteral("YearList"));
    YearList->SetStyle(csDropDownList);
    YearList->SetHint(QStringLiteral("Select Season"));
    YearList->SetBounds(8, 14, 80, 21);
    PdksList = new TButton(Panel2, QStringLiteral("PdksList"), QStringLiteral("Select Paddocks"));
    PdksList->SetBounds(96, 12, 150, 25);
    cbPdkList = new TComboBox(Panel2, QStringLiteral("cbPdkList"));
    cbPdkList->SetStyle(csDropDownList);
    cbPdkList->SetBounds(254, 14, 300, 21);
    cbPdkList->SetVisible(false);
    FAreas.SetOwnsObjects(true);

    YearList->OnChange = [this](TObject*) { YearListChange(); };
    PdksList->OnClick = [this](TObject*) { PdksListClick(); };
    cbPdkList->OnChange = [this](TObject*) { cbPdkListChange(); };
    DoCreate();
}

TPdkYearGraphForm::~TPdkYearGraphForm() = default;

void TPdkYearGraphForm::RotaterChange()
{
    TGraphForm::RotaterChange();
    Series1->RotationAngle = Rotater->value();
    Chart1->Refresh();
}

void TPdkYearGraphForm::YearListChange()
{
    const QString season = YearList->Text();
    if (FAreaUsage) {
        Chart().Title.Text = QStringList{QStringLiteral("Area Usage for Season: ") + season};
        FillAreaUsage();
        return;
    }
    FAreas.Clear();
    FAreaKeys.clear();
    cbPdkList->Clear();
    cbPdkList->SetVisible(false);
    FSingleArea = false;
    PdksList->SetCaption(QStringLiteral("Select %1 Areas").arg(season));
    GrabFPYData();
}

void TPdkYearGraphForm::PdksListClick()
{
    const QString season = YearList->Text();
    FAreas.Clear();
    FAreaKeys.clear();
    QString chosenSeason = season;
    SelectPaddocks(chosenSeason, FPaddockMode, FAreas, 0);
    cbPdkList->Clear();
    if (FAreas.Count() == 0) {
        cbPdkList->Items().Add(QStringLiteral("All Areas for %1 season").arg(season));
        cbPdkList->SetVisible(false);
    } else {
        cbPdkList->Items().Add(QStringLiteral("All Selected Areas for %1 season.").arg(season));
        for (int i = 0; i < FAreas.Count(); ++i) {
            auto* area = dynamic_cast<TReportAreaObject*>(FAreas.Objects(i));
            if (!area)
                continue;
            QString text = area->Pdk + QStringLiteral(": ") + area->Farm;
            if (!FPaddockMode)
                text += QLatin1Char(' ') + area->CropName + QLatin1Char('/') + area->Variety;
            cbPdkList->Items().AddObject(text, area);
        }
        cbPdkList->SetVisible(true);
    }
    {
        QScopedValueRollback<TNotifyEvent> quiet(cbPdkList->OnChange, nullptr);
        cbPdkList->SetItemIndex(0);
    }
    GrabFPYData();
}

void TPdkYearGraphForm::cbPdkListChange()
{
    GrabFPYData();
}

bool TPdkYearGraphForm::QryFilterRecord(TDataSet* dataSet) const
{
    return FAreaKeys.isEmpty() || FAreaKeys.contains(GraphRecordKey(dataSet, FPaddockMode));
}

void TPdkYearGraphForm::GrabFPYData()
{
    const QString season = YearList->Text();
    QString sql = FPaddockMode ? PaddockTotalsSQL : CropTotalsSQL;
    InsertSQLWhere(sql, FPaddockMode ? QStringLiteral("(FPYStatsBrowse.[Year] = :Season)") : QStringLiteral("(CropStatsBrowse.[Year] = :Season)"));
    if (FBudgetMode) {
        ReplaceTableInSQL(sql, QStringLiteral("cropstatsbrowse"), QStringLiteral("cropstats_budgetbrowse"));
        ReplaceTableInSQL(sql, QStringLiteral("fpystatsbrowse"), QStringLiteral("fpystats_budgetbrowse"));
    }
    FSingleArea = cbPdkList->ItemIndex() > 0;
    FAreaKeys.clear();
    auto keyOf = [this](const TReportAreaObject* a) { return GraphAreaKey(a, FPaddockMode); };
    if (FSingleArea) {
        if (auto* a = dynamic_cast<TReportAreaObject*>(cbPdkList->Items().Objects(cbPdkList->ItemIndex())))
            FAreaKeys << keyOf(a);
    } else
        for (int i = 0; i < FAreas.Count(); ++i)
            if (auto* a = dynamic_cast<TReportAreaObject*>(FAreas.Objects(i)))
                FAreaKeys << keyOf(a);
    auto qry = OpenQuery(sql, TSQLParams{{"Season", season}}, ooReRaise);
    QString titleText = QStringLiteral("All Areas");
    if (FSingleArea)
        titleText = cbPdkList->Text();
    else if (FAreas.Count() > 0 && cbPdkList->ItemIndex() == 0)
        titleText = QStringLiteral("%1 Selected Areas").arg(FAreas.Count());
    qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
    qry->SetFiltered(true);
    FillFPYSeries(qry.get(), titleText + QStringLiteral(" (") + season + QLatin1Char(')'));
}

void TPdkYearGraphForm::FillFPYSeries(TDataSet* totals, const QString& titleText)
{
    Series1->Clear();
    const TIncomeExpensePie pie = IncomeExpensePie(totals, FPaddockMode, FSingleArea, titleText);
    for (const TPieSlice& s : pie.Slices)
        Series1->Add(s.Value, s.Label);
    Chart().Title.Text = pie.Title;
    Chart1->Refresh();
}

void TPdkYearGraphForm::FillAreaUsage()
{
    Series1->Clear();
    if (YearList->Items().Count() == 0)
        return;
    for (const TPieSlice& s : AreaUsageSlices(YearList->Text()))
        Series1->Add(s.Value, s.Label);
    Chart1->Refresh();
}

namespace {

void ShowIncomeExpense(bool paddockMode)
{
    OpenDatabases();
    TPdkYearGraphForm form;
    PrepareSeasonGraph(form, paddockMode, QStringLiteral("Cropped Area - Season Income and Expenditure Graph"));
    form.ShowModal();
}

} // namespace

void ShowPaddockIncomeExpenseGraph()
{
    ShowIncomeExpense(true);
}

void ShowCropIncomeExpenseGraph()
{
    ShowIncomeExpense(false);
}

void ShowAreaUsageGraph()
{
    OpenDatabases();
    TPdkYearGraphForm form;
    {
        PushBusyCursor();
        const auto reset = qScopeGuard([] { ResetBusyCursor(); });
        form.SetCaption(QStringLiteral("Area Usage Graph"));
        form.Series1->Title = QStringLiteral("Area Usage Graph");
        form.FAreaUsage = true;
        form.PdksList->SetVisible(false);
        form.cbPdkList->SetVisible(false);
        FillYears(form.YearList);
        if (form.YearList->Items().Count() > 0) {
            QScopedValueRollback<TNotifyEvent> quiet(form.YearList->OnChange, nullptr);
            form.YearList->SetItemIndex(0);
        }
        form.YearListChange();
        form.Series1->Marks.ValueFormat = QStringLiteral("#,##0.00") + AreaUnitShort();
    }
    form.ShowModal();
}

void ShowPaddockSeasonGraph(const QString& farm, const QString& paddock, const QString& season)
{
    OpenDatabases();
    TPdkYearGraphForm form;
    form.FPaddockMode = true;
    form.YearList->SetVisible(false);
    form.PdksList->SetVisible(false);
    const QString sql = PaddockTotalsSQL + QStringLiteral(" WHERE (Farm = ") + Quote(farm) + QStringLiteral(") AND (Pdk = ") + Quote(paddock)
                        + QStringLiteral(") AND (FPYStatsBrowse.Year = ") + Quote(season) + QLatin1Char(')');
    {
        auto qry = OpenQuery(sql, ooReRaise);
        form.FillFPYSeries(qry.get(), farm + QLatin1Char('/') + paddock + QStringLiteral(" : ") + season);
    }
    form.ShowModal();
}

void ShowBudgetPaddockSeasonGraph(const QString& farm, const QString& paddock, const QString& budgetKey)
{
    OpenDatabases();
    TPdkYearGraphForm form;
    form.FPaddockMode = true;
    form.FBudgetMode = true;
    form.YearList->SetVisible(false);
    form.PdksList->SetVisible(false);
    // The key is a plan number: only its value reaches the SQL text.
    const QString key = QString::number(budgetKey.trimmed().toInt());
    const QString budgetName = GetPABRFieldValue(QStringLiteral("PABRName"), QStringLiteral("(PABRID = ") + key + QLatin1Char(')'), QString()).toString();
    QString sql = PaddockTotalsSQL + QStringLiteral(" WHERE (Farm = ") + Quote(farm) + QStringLiteral(") AND (Pdk = ") + Quote(paddock)
                  + QStringLiteral(") AND (FPYStatsBrowse.BudgetID = ") + key + QLatin1Char(')');
    ReplaceTableInSQL(sql, QStringLiteral("fpystatsbrowse"), QStringLiteral("fpystats_budgetbrowse"));
    {
        auto qry = OpenQuery(sql, ooReRaise);
        form.FillFPYSeries(qry.get(), farm + QLatin1Char('/') + paddock + QStringLiteral(" : ") + budgetName);
    }
    form.ShowModal();
}
