// The diary display builder: the texts of the saved cropping records for the diary grids and the
// diary report table.

#include "Shared/CropAreas/PadGlobalsDisplay.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QHash>
#include <QScopeGuard>
#include <cmath>

namespace {

// The view number of the paddock diary among the refresh flags.
constexpr std::uint8_t PaddockDiaryView = 1;

int MonthOf(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return m;
}

bool IsHarvestLike(int kind)
{
    return kind == 7 || kind == 8 || kind == 11 || kind == 12 || kind == 13;
}

bool IsMonitoring(int kind)
{
    return kind == 15 || kind == 16 || kind == 17 || kind == 19;
}

// The item and rate columns of a kind; empty for a kind the diary does not list.
struct TKindColumns {
    const char* Item;
    const char* Rate;
};

TKindColumns KindColumns(int kind)
{
    switch (kind) {
    case 3: return {"Chemical", "Rate"};
    case 4: return {"Pump", "AppRate"};
    case 5: return {"Fertiliser", "Rate"};
    case 6: return {"Method", "Hours"};
    case 7: return {"Class", "TotUnits"};
    case 9: return {"LineNo", "SowRate"};
    case 10: return {"Method", "Hours"};
    case 11:
    case 12:
    case 13: return {"Class", "TotUnits"};
    case 14: return {"Consumable", "Quantity"};
    case 15:
    case 16:
    case 17:
    case 19:
    case 22: return {"Item", "Reading"};
    case 20: return {"Item", "Tdm"};
    case 21: return {"Item", "Inspection"};
    default: return {nullptr, nullptr};
    }
}

TField* Col(TDataSet* ds, const char* name)
{
    return name ? ds->FindField(QString::fromLatin1(name)) : nullptr;
}

QString Text(const TField* f)
{
    return f && !f->IsNull() ? f->AsString() : QString();
}

double Number(const TField* f)
{
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

int Integer(const TField* f)
{
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString Money(double value)
{
    return Format(QStringLiteral("%m"), {value});
}

QString Doubled(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The record table that a record query reads.
QString SourceTable(int kind, const QString& name)
{
    if (IsMonitoring(kind) || kind == 22)
        return QStringLiteral("CMonRecs");
    if (kind == 11 || kind == 12 || kind == 13)
        return QStringLiteral("HarvRecsOther");
    return name;
}

// The columns of one record query, looked up once per table.
struct TRecordColumns {
    explicit TRecordColumns(TDataSet* ds, int kind)
    {
        const TKindColumns k = KindColumns(kind);
        Item = Col(ds, k.Item);
        Rate = Col(ds, k.Rate);
        Farm = Col(ds, "Farm");
        Pdk = Col(ds, "Pdk");
        PdkID = Col(ds, "PdkID");
        JobNo = Col(ds, "JobNo");
        Year = Col(ds, "Year");
        TheDate = Col(ds, "TheDate");
        TheTime = Col(ds, "TheTime");
        for (const auto& [field, name] : {std::pair{Farm, "Farm"}, std::pair{Pdk, "Pdk"}, std::pair{PdkID, "PdkID"},
                                          std::pair{JobNo, "JobNo"}, std::pair{Year, "Year"}, std::pair{TheDate, "TheDate"}})
            if (!field)
                throw Exception(QStringLiteral("Assertion failed: the record query %1 has no column %2").arg(ds->Name(), QString::fromLatin1(name)));
        Area = Col(ds, "Area");
        CropName = Col(ds, "CropName");
        Variety = Col(ds, "Variety");
        const bool harvestUnit = kind == 7 || kind == 11 || kind == 12 || kind == 13;
        Unit = Col(ds, harvestUnit ? "HarvUnit" : "ApplUnitsText");
        PerUnit = Col(ds, kind == 7 ? "HarvUnitPer" : "ApplUnitsPerText");
        PurchUnit = Col(ds, "PurchUnitsText");
        if (kind != 6 && kind != 10 && kind != 20)
            Cost = Col(ds, "Cost");
        TotCst = Col(ds, "TotCst");
        YrPercent = Col(ds, "YrPercent");
        PABRID = Col(ds, "PABRID");
        PABRName = Col(ds, "PABRName");
        EndDate = Col(ds, "EndDate");
        HasRecheckDate = Col(ds, "HasRecheckDate");
        StartOrRecheckedDate = Col(ds, "StartOrRecheckedDate");
        PlanNo = Col(ds, "PlanNo");
        WasPlanNo = Col(ds, "WasPlanNo");
        PlanName = Col(ds, "PlanName");
        ProjectName = Col(ds, "ProjectName");
        ProjectID = Col(ds, "ProjectID");
        Code = Col(ds, "Code");
        HasJobNotes = Col(ds, "HasJobNotes");
        Applied = Col(ds, "Applied");
        AutoRecID = Col(ds, "AutoRecID");
        URI = Col(ds, "URI");
        CropID = Col(ds, "CropID");
        VarietyID = Col(ds, "VarietyID");
        CropCode = Col(ds, "CropCode");
        if (IsHarvestLike(kind)) {
            UnitPrice = Col(ds, "UnitPrice");
            PackID = Col(ds, "PackID");
            PackName = Col(ds, "PackName");
            PackNameShort = Col(ds, "PackNameShort");
            PackageMultiples = Col(ds, "PackageMultiples");
            PackageBaseUnit = Col(ds, "PackageBaseUnit");
            PackageTotUnits = Col(ds, "PackageTotUnits");
            TotPrice = Col(ds, "TotPrice");
        }
        if (kind == 3 || kind == 5 || kind == 14)
            ACCode = Col(ds, "ACCode");
        if (kind == 3) {
            SeedDressingsKey = Col(ds, "SeedDressingsKey");
            AmountToDeduct = Col(ds, "AmountToDeductFromInventory");
        }
        if (kind == 4) {
            Valve = Col(ds, "Valve");
            ValveID = Col(ds, "ValveID");
        }
        if (kind == 5)
            MixName = Col(ds, "MixName");
        if (kind == 6)
            Supplier1 = Col(ds, "Supplier1");
        if (kind == 7) {
            Destination = Col(ds, "Destination");
            Receipt = Col(ds, "Receipt");
        }
        if (IsMonitoring(kind) || kind == 21) {
            Inspection = Col(ds, "Inspection");
            ObservationCount = Col(ds, "ObservationCount");
        }
        if (kind == 17)
            PestStage = Col(ds, "PestStage");
        if (kind == 20)
            Pgr = Col(ds, "pgr");
        if (kind == 10) {
            WorkTypeID = Col(ds, "WorkTypeID");
            MachOp = Col(ds, "MachOp");
        }
    }
    TField *Item, *Rate, *Farm, *Pdk, *PdkID, *JobNo, *Year, *TheDate, *TheTime, *Area, *CropName, *Variety, *Unit, *PerUnit,
        *PurchUnit, *Cost = nullptr, *TotCst, *YrPercent, *PABRID, *PABRName, *EndDate, *HasRecheckDate, *StartOrRecheckedDate, *PlanNo,
        *WasPlanNo, *PlanName, *ProjectName, *ProjectID, *Code, *HasJobNotes, *Applied, *AutoRecID, *URI, *CropID, *VarietyID, *CropCode;
    TField *UnitPrice = nullptr, *PackID = nullptr, *PackName = nullptr, *PackNameShort = nullptr, *PackageMultiples = nullptr,
           *PackageBaseUnit = nullptr, *PackageTotUnits = nullptr, *TotPrice = nullptr, *ACCode = nullptr, *SeedDressingsKey = nullptr,
           *AmountToDeduct = nullptr, *Valve = nullptr, *ValveID = nullptr, *MixName = nullptr, *Supplier1 = nullptr,
           *Destination = nullptr, *Receipt = nullptr, *Inspection = nullptr, *ObservationCount = nullptr, *PestStage = nullptr,
           *Pgr = nullptr, *WorkTypeID = nullptr, *MachOp = nullptr;
};

// The texts of one record.
struct TRecordTexts {
    QString Item, Area, Rate, Crop, CostPerArea, Total, ReportCost, YrPercent;
    int Image = -1;
};

QString ItemText(int kind, const TRecordColumns& c)
{
    // A sowing names its seed line where seed lines are kept, else the variety sown.
    if (kind == 9) {
        const QString line = Text(c.Item).trimmed();
        return line.isEmpty() ? Text(c.Variety).trimmed() : line;
    }
    if (!c.Item)
        return QString();
    QString item = Text(c.Item);
    if (ProgramFlags.HaldenCompanyFlag) {
        if ((kind == 3 || kind == 5 || kind == 14) && c.ACCode)
            item += QStringLiteral(" [") + Text(c.ACCode) + QLatin1Char(']');
        if (kind == 6 && c.Supplier1 && !Text(c.Supplier1).isEmpty()) {
            const QString supplier = Text(c.Supplier1);
            item = item.length() > 20 ? item.left(20) + QStringLiteral("...[") + supplier + QLatin1Char(']')
                                      : item + QStringLiteral(" [") + supplier + QLatin1Char(']');
        }
    }
    if (kind == 5 && c.MixName && !Text(c.MixName).isEmpty())
        return item + QStringLiteral(" (") + Text(c.MixName) + QLatin1Char(')');

    if (kind == 7) {
        const QString destination = Text(c.Destination).trimmed();
        if (!destination.isEmpty())
            item = item.isEmpty() ? destination : item + QStringLiteral(" / ") + destination;
        const QString receipt = Text(c.Receipt).trimmed();
        if (!receipt.isEmpty())
            item = item.isEmpty() ? receipt : receipt + QStringLiteral(" / ") + item;
    } else if (kind == 10 && ProgramFlags.OrvaneCompanyFlag && c.WorkTypeID && c.MachOp) {
        const QString inner = QStringLiteral(" (") + item + QLatin1Char(')');
        switch (Integer(c.WorkTypeID)) {
        case 0: item = Text(c.MachOp) + inner; break;
        case 1: item = QStringLiteral("Travel") + inner; break;
        case 2: item = QStringLiteral("Service") + inner; break;
        case 3: item = QStringLiteral("Repairs") + inner; break;
        case 99: item = QStringLiteral("Other") + inner; break;
        default: break;
        }
    } else if (kind == 4 && c.ValveID && Integer(c.ValveID) > 0 && !Text(c.Valve).trimmed().isEmpty()) {
        item += QStringLiteral(" (") + Text(c.Valve).trimmed() + QLatin1Char(')');
    } else if (kind == 17 && !Text(c.PestStage).trimmed().isEmpty()) {
        item += QStringLiteral(" : ") + Text(c.PestStage).trimmed();
    }
    return item;
}

TRecordTexts BuildTexts(int kind, TDataSet* ds, const TRecordColumns& c, int options)
{
    TRecordTexts t;
    t.Image = DiaryImageForRecsID(kind);
    t.Item = ItemText(kind, c);

    if (c.Area)
        t.Area = kind == 7 ? QStringLiteral(" ") : FormatFloat(QStringLiteral("########0.###"), Number(c.Area));
    else if (kind == 21 && c.Inspection)
        t.Area = QStringLiteral("Severity : ") + FormatFloat(QStringLiteral("#########0.#"), Number(c.Inspection));

    const bool units = options & doUnitTexts;
    const QString unit = units && c.Unit ? QStringLiteral(" ") + Text(c.Unit) : QString();
    QString perArea;
    if (options & doPerAreaSuffix)
        perArea = c.PerUnit ? QStringLiteral("/") + Text(c.PerUnit) : QStringLiteral("/") + AreaUnitShort();
    const QString purchUnit = units && c.PurchUnit ? QStringLiteral(" ") + Text(c.PurchUnit) : QString();
    QString package;
    if (IsHarvestLike(kind) && units && Integer(c.PackID) > 0) {
        if (!Text(c.PackNameShort).isEmpty())
            package = QStringLiteral(" ") + Text(c.PackNameShort);
        else if (!Text(c.PackName).isEmpty())
            package = QStringLiteral(" ") + Text(c.PackName);
        if (!package.isEmpty() && c.PackageMultiples && c.PackageBaseUnit)
            package += QStringLiteral(" (") + FormatFloat(QStringLiteral("#########0.###"), Number(c.PackageMultiples)) + QLatin1Char(' ')
                     + Text(c.PackageBaseUnit) + QLatin1Char(')');
    }

    if (c.Rate) {
        const double value = Number(c.Rate);
        if (IsMonitoring(kind) || kind == 22) {
            t.Rate = c.Rate->IsNull() ? QString() : DiaryNumberText(value, 3);
        } else if (kind == 21 && c.ObservationCount) {
            t.Rate = Text(c.ObservationCount).trimmed();
        } else if (kind == 6 || kind == 10) {
            t.Rate = DiaryNumberText(value, 3) + QStringLiteral(" Hrs");
        } else if (kind == 4) {
            t.Rate = FormatFloat(QStringLiteral("#########0.####"), value) + QLatin1Char(' ') + RainUnitWithDot();
        } else if (kind == 14) {
            t.Rate = DiaryNumberText(value, 3) + unit;
        } else if (kind == 20) {
            if (value > 0)
                t.Rate = DiaryNumberText(value, 3) + WeightUnitShort() + QLatin1Char('/') + AreaUnitShort();
            if (c.Pgr && !c.Pgr->IsNull())
                t.Rate += QStringLiteral(" PGR:") + FormatFloat(QStringLiteral("#########0.#"), Number(c.Pgr));
        } else if (IsHarvestLike(kind)) {
            t.Rate = DiaryNumberText(value, 2) + unit;
            if (kind == 7 && !package.isEmpty() && c.PackageTotUnits)
                t.Rate = DiaryNumberText(Number(c.PackageTotUnits), 2) + package;
        } else {
            t.Rate = DiaryNumberText(value, 2) + unit + perArea;
            if (kind == 3 && Integer(c.SeedDressingsKey) > 0) {
                t.Image = 19;
                if (c.AmountToDeduct)
                    t.Rate = DiaryNumberText(Number(c.AmountToDeduct), 2) + purchUnit;
            }
        }
    } else if (c.Cost && c.TotCst) {
        const double cost = Number(c.Cost);
        t.Rate = cost != 0 ? Format(QStringLiteral("%.2f%s%s"), {Number(c.TotCst) / cost, unit, perArea}) : Format(QStringLiteral("%.2f"), {0.0});
    }

    if (c.CropName && c.Variety)
        t.Crop = (Format(QStringLiteral("%s %s"), {Text(c.CropName), Text(c.Variety)}) + QLatin1Char(' ') + GetHarvTypeLabel(ds)).trimmed();
    else
        t.Crop = QStringLiteral("(no crop)");

    const double area = Number(c.Area);
    if (IsHarvestLike(kind)) {
        const double total = Number(c.Rate) * Number(c.UnitPrice);
        t.Total = Money(total);
        if (area != 0) {
            t.CostPerArea = Money(total / area);
            t.ReportCost = Format(QStringLiteral("%.4f"), {total / area});
        } else if (kind == 7 && !package.isEmpty() && c.PackageTotUnits && Number(c.PackageTotUnits) != 0) {
            t.CostPerArea = Money(Number(c.TotPrice) / Number(c.PackageTotUnits)) + QStringLiteral("/U");
        } else {
            t.CostPerArea = QStringLiteral("  ");
        }
    } else {
        if (c.TotCst && c.Area) {
            if (area != 0) {
                t.CostPerArea = Money(Number(c.TotCst) / area);
                t.ReportCost = Format(QStringLiteral("%.4f"), {Number(c.TotCst) / area});
            } else {
                t.CostPerArea = QStringLiteral("  ");
            }
        }
        if (c.TotCst)
            t.Total = Money(Number(c.TotCst));
        else if (c.Cost && c.Rate)
            t.Total = Money(Number(c.Cost) * Number(c.Rate));
    }
    if (c.YrPercent)
        t.YrPercent = Text(c.YrPercent) + QLatin1Char('%');
    return t;
}

void WriteReportRow(TDataSet* report, int kind, const TRecordColumns& c, const TRecordTexts& t)
{
    report->Append();
    const auto set = [report](const char* name, const QString& value) { report->FieldByName(QString::fromLatin1(name))->SetAsString(value); };
    set("Farm", Text(c.Farm));
    set("Pdk", Text(c.Pdk));
    report->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(c.TheDate->AsDateTime());
    if (c.TheTime && !c.TheTime->IsNull())
        report->FieldByName(QStringLiteral("TheTime"))->SetAsDateTime(c.TheTime->AsDateTime());
    report->FieldByName(QStringLiteral("JobNo"))->SetAsInteger(Integer(c.JobNo));
    set("Activity", GetCaptionForRecsID(kind));
    set("CropVar", t.Crop);
    set("Item", t.Item);
    set("Area", t.Area);
    set("Rate", t.Rate);
    // Harvest rows carry no money in the report.
    set("CostHa", IsHarvestLike(kind) ? QString() : t.ReportCost);
    set("Season", Text(c.Year));
    set("YrPercent", t.YrPercent);
    if (c.HasJobNotes && c.HasJobNotes->AsBoolean())
        set("Notes", GetJobNotesText(Integer(c.JobNo)));
    if (c.PlanName)
        set("PABRName", Text(c.PlanName));
    if (ProgramFlags.ProjectsFeatureFlag) {
        if (c.ProjectName)
            set("ProjectName", Text(c.ProjectName));
        if (c.Code)
            set("Code", Text(c.Code));
        if (c.ProjectID && !c.ProjectID->IsNull())
            report->FieldByName(QStringLiteral("ProjectID"))->SetAsInteger(Integer(c.ProjectID));
    }
    report->Post();
}

// The budget that the rows of a budget build belong to.
struct TBudgetStart {
    TDateTime Start = 0;
    bool Weekly = false;
};

void WriteGridRow(TkxCellGrid* grid, int kind, TDataSet* ds, const QString& table, const TRecordColumns& c, const TRecordTexts& t,
                  int modes, int options, bool hasNotes, const TBudgetStart& budget)
{
    int row = grid->RowCount() - 1;
    if (grid->Objects(3, row)) {
        grid->SetRowCount(grid->RowCount() + 1);
        row = grid->RowCount() - 1;
    }
    auto* info = new TDiaryGridRowInfo;
    info->ImageIndex = t.Image;
    info->HasJobNotes = hasNotes;
    info->TheDate = c.TheDate->AsDateTime();
    info->TheTime = c.TheTime && !c.TheTime->IsNull() ? c.TheTime->AsDateTime() : 0;
    info->JobNo = Integer(c.JobNo);
    info->PABRID = Integer(c.PABRID);
    info->PABRName = Text(c.PABRName);
    info->Applied = c.Applied && c.Applied->AsBoolean();
    info->AutoRecID = Integer(c.AutoRecID);
    info->URI = Text(c.URI);
    info->RecsID = kind;
    info->DatasetName = ds->Name();
    info->TableName = table;
    info->Dataset = ds;
    info->Farm = Text(c.Farm);
    info->PdkID = Integer(c.PdkID);
    info->CropID = Integer(c.CropID);
    info->VarietyID = Integer(c.VarietyID);
    info->CropCode = Text(c.CropCode);
    info->Year = Text(c.Year);
    info->HasRecheckDate = c.HasRecheckDate && c.HasRecheckDate->AsBoolean();
    if (info->HasRecheckDate && c.StartOrRecheckedDate)
        info->RecheckDate = Number(c.StartOrRecheckedDate);
    info->EndDate = Number(c.EndDate);
    info->ValveID = Integer(c.ValveID);
    info->SeedDressingsKey = Integer(c.SeedDressingsKey);
    switch (info->PABRID) {
    case 0:
    case -999:
        info->Mode = amActual;
        info->PlanNoText = Text(c.WasPlanNo);
        break;
    case -2: info->Mode = amVerifiable; break;
    case -1:
        info->Mode = amPlan;
        info->PlanNoText = Text(c.PlanNo);
        info->PlanName = Text(c.PlanName);
        break;
    default:
        info->Mode = modes == msBudget ? amBudget : modes == msRecommendation ? amRecommendation : amActual;
        break;
    }
    grid->SetObjects(3, row, info);
    grid->SetObjects(4, row, IntToObj(IsHarvestLike(kind) ? 1 : 0));

    const QString place = Doubled(Text(c.Pdk) + QStringLiteral(" : ") + Text(c.Farm));
    const QString crop = Doubled(t.Crop);
    const QString item = Doubled(t.Item);
    const bool financials = options & doFinancials;
    const auto date = [](TDateTime d) { return d > 0 ? FormatDateTime(FormatSettings.ShortDateFormat, d) : QString(); };
    const QString endDate = c.EndDate ? date(info->EndDate) : QString();
    const QString recheck = info->HasRecheckDate ? date(info->RecheckDate) : QString();
    if (!IsRecommendationsGrid(grid)) {
        QString placeCell = place;
        if (ProgramFlags.HaldenCompanyFlag && ProgramFlags.ProjectsFeatureFlag && !Text(c.Code).isEmpty())
            placeCell += QStringLiteral(" [") + Text(c.Code) + QLatin1Char(']');
        grid->SetCells(0, row, QString());
        grid->SetCells(1, row, placeCell);
        grid->SetCells(2, row, crop);
        grid->SetCells(3, row, item);
        grid->SetCells(4, row, t.Area);
        grid->SetCells(5, row, t.Rate);
        if (financials) {
            grid->SetCells(6, row, t.CostPerArea);
            grid->SetCells(7, row, t.Total);
        }
        const int planCol = financials ? 8 : 6;
        if (planCol < grid->ColCount() && (info->Mode == amPlan || (info->Mode == amActual && (options & doPlanNumbers))))
            grid->SetCells(planCol, row, info->PlanNoText.isEmpty() ? QString() : QLatin1Char(' ') + info->PlanNoText + QLatin1Char(' '));
        return;
    }
    const auto put = [grid, row](int col, const QString& text) {
        if (col < grid->ColCount())
            grid->SetCells(col, row, text);
    };
    if (!IsSeasonViewRecommendationsGrid(grid)) {
        info->PeriodIndex = MonthOf(info->TheDate);
        const QStringList cells{QString(), QString(), date(info->TheDate), endDate, recheck, place, crop, item, t.Area, t.Rate};
        for (int i = 0; i < cells.size(); ++i)
            put(i, cells[i]);
        return;
    }
    if (IsBudgetRecommendationsGrid(grid)) {
        if (budget.Weekly) {
            info->PeriodIndex = int(std::floor((info->TheDate - budget.Start) / 7));
            info->PeriodStart = budget.Start + 7 * info->PeriodIndex;
        } else {
            info->PeriodIndex = MonthOf(info->TheDate);
        }
        QStringList cells{QString(), QString(), QString(), place, crop, item, t.Area, t.Rate};
        if (financials)
            cells << t.CostPerArea << t.Total;
        for (int i = 0; i < cells.size(); ++i)
            put(i, cells[i]);
        return;
    }
    info->PeriodIndex = MonthOf(info->TheDate);
    const QStringList cells{QString(), QString(), QString(), date(info->TheDate), endDate, recheck, place, crop, item, t.Area, t.Rate};
    for (int i = 0; i < cells.size(); ++i)
        put(i, cells[i]);
}

// Points the crop totals joined by a budget build at the budget's table.
void UseBudgetCropStats(QString& sql, const QString& table)
{
    ReplaceTableInSQL(sql, QStringLiteral("cropstats_budget"), QStringLiteral("cropstats"));
    ReplaceTableInSQL(sql, QStringLiteral("cropstats"), QStringLiteral("cropstats_budget"));
    const QString lower = sql.toLower();
    const QString join = QStringLiteral("join cropstats_budget on");
    if (lower.contains(join) && !lower.contains(QStringLiteral("(") + table.toLower() + QStringLiteral(".pabrid = cropstats_budget.budgetid)"))) {
        const int at = int(lower.indexOf(join));
        sql.replace(at, join.length(), QStringLiteral("join cropstats_budget on (") + table + QStringLiteral(".PABRID = cropstats_budget.BudgetID) AND "));
    }
}

// The text of a record query with the condition, the modes and the order of the display rows, made
// once for each query text, table, condition and modes: a view that binds its day or paddock asks for
// the same text at every click, and cutting the query apart to insert them cost more than reading a
// small farm's day of records.
QString DisplayRowsSQL(const QString& design, const QString& table, const QString& condition, int modes)
{
    static QHash<QString, QString> made;
    const QString modeWhere = MakePABRModeWhere(modes, table);
    const QChar part(0x1f);
    const QString key = design + part + table + part + condition + part + modeWhere + part + QString::number(modes & msBudget);
    if (const auto found = made.constFind(key); found != made.cend())
        return found.value();
    QString sql = design;
    InsertSQLWhere(sql, QString(condition).replace(QStringLiteral("%s"), table));
    InsertSQLWhere(sql, modeWhere);
    SetSQLSortOrder(sql, QStringLiteral("%1.TheDate;%1.JobNo;%1.AutoRecID;%1.URI").arg(table), QStringLiteral("AAAA"));
    if (modes & msBudget)
        UseBudgetCropStats(sql, table);
    // Texts with values written into them (a report's dates) would pile up: the store starts again.
    if (made.size() >= 512)
        made.clear();
    made.insert(key, sql);
    return sql;
}

// The mode of a flag column of the diary query.
int FlagColumnMode(const QString& name)
{
    const QString lower = name.toLower();
    if (lower.contains(QStringLiteral("recsplan")))
        return msPlan;
    if (lower.contains(QStringLiteral("recsverifiable")))
        return msVerifiable;
    if (lower.contains(QStringLiteral("recsrmd")))
        return msRecommendation;
    return msActual;
}

} // namespace

QString DiaryNumberText(double Value, int Decimals)
{
    // A whole number without decimals; nought reads "0" (a rate is never left blank).
    if (Value - std::trunc(Value) <= 0.000001)
        return FormatFloat(QStringLiteral("#########0"), Value);
    return FormatFloat(QStringLiteral("#########0.") + QString(Decimals, QLatin1Char('#')), Value);
}

int DiaryImageForRecsID(int RecsID)
{
    switch (RecsID) {
    case 3: return 1;
    case 4: return 8;
    case 5: return 5;
    case 6: return 13;
    case 7: return 7;
    case 9: return 4;
    case 10: return 12;
    case 11: return 6;
    case 12: return 9;
    case 13: return 10;
    case 14: return 11;
    case 15: return 2;
    case 16: return 14;
    case 17: return 15;
    case 19: return 16;
    case 20: return 14;
    case 21: return 18;
    case 22: return 20;
    default: return -1;
    }
}

int GetCMonTypeForRecsID(int RecsID)
{
    switch (RecsID) {
    case 15: return 0;
    case 17: return 1;
    case 16: return 2;
    case 19: return 3;
    case 22: return 4;
    default: return -1;
    }
}

QString GetHarvTypeForRecsID(int RecsID)
{
    switch (RecsID) {
    case 11: return QStringLiteral("F");
    case 12: return QStringLiteral("H");
    case 13: return QStringLiteral("S");
    default: return QString();
    }
}

QSet<QString> PADiaryTablesWithRows(const QStringList& TableNames, const QString& Condition, const TSQLParams& Params, int Modes)
{
    const QSet<QString> all(TableNames.begin(), TableNames.end());
    if (TableNames.isEmpty())
        return all;
    // The modes by the record's own plan key: a recommendation's or budget's record has a key of its
    // own; the record queries narrow those by the plan's type too, so this may name a table whose
    // query then finds nothing, never leave one out that holds a record.
    const auto modeWhere = [Modes](const QString& table) {
        QStringList parts;
        if (Modes & msPlan)
            parts << QStringLiteral("%1.PABRID = -1").arg(table);
        if (Modes & msActual)
            parts << QStringLiteral("%1.PABRID = 0").arg(table);
        if (Modes & msVerifiable)
            parts << QStringLiteral("%1.PABRID = -2").arg(table);
        if (Modes & (msRecommendation | msBudget))
            parts << QStringLiteral("%1.PABRID > 0").arg(table);
        return parts.isEmpty() ? QStringLiteral("(%1.PABRID = -999)").arg(table) : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    };
    QStringList parts;
    for (int i = 0; i < TableNames.size(); ++i) {
        const QString table = SourceTable(GetRecsIDForTableName(TableNames[i], true), TableNames[i]);
        parts << QStringLiteral("SELECT %1 AS TableIndex WHERE EXISTS (SELECT 1 FROM %2 WHERE (%3) AND %4)")
                     .arg(i)
                     .arg(table, QString(Condition).replace(QStringLiteral("%s"), table), modeWhere(table));
    }
    try {
        QSet<QString> found;
        const auto q = OpenQuery(parts.join(QStringLiteral(" UNION ALL ")), Params, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            found.insert(TableNames.value(q->Fields().Fields(0)->AsInteger()));
        return found;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // Each query is asked on its own then, as before.
        return all;
    }
}

void GeneratePADiaryDisplayRowsForTable(const QString& TableName, const QString& Condition, const TRecsIDSet& HiddenKinds,
                                        TDataSet* ReportTable, TkxCellGrid* Grid, int Modes, bool FarmFilter, bool KindCheck,
                                        int DisplayOptions, const TSQLParams& Params)
{
    const int kind = GetRecsIDForTableName(TableName, true);
    if (KindCheck && HiddenKinds.Contains(kind))
        return;
    TRecs* recs = Recs();
    TkxQuery* query = recs ? dynamic_cast<TkxQuery*>(recs->FindDataSet(TableName)) : nullptr;
    if (!query) {
        ShowMessage(QStringLiteral("Internal Error: No dataset found for ") + TableName);
        return;
    }
    QString sql = recs->DesignSQL(query->Name());
    if (sql.isEmpty())
        return;
    query->Close();
    query->SetSQLText(sql);
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    if (kind >= 0 && kind < RefreshFlagKinds && !IsDatasetCurrent(std::uint8_t(kind), PaddockDiaryView))
        MarkDatasetCurrent(std::uint8_t(kind), PaddockDiaryView);

    sql = DisplayRowsSQL(sql, SourceTable(kind, TableName), Condition, Modes);
    query->SetSQLText(sql);
    BindSQLParams(query, Params);
    OpenDataset(query, ooReRaise);
    query->First();
    if (query->Eof()) {
        query->Close();
        return;
    }

    const TRecordColumns columns(query, kind);
    TBudgetStart budget;
    if ((Modes & msBudget) && columns.PABRID) {
        const int key = Integer(columns.PABRID);
        budget.Start = std::trunc(GetPABRFieldValue(QStringLiteral("StartOrRecheckedDate"), QStringLiteral("PABRID = :ID"), 0, true, {{"ID", key}}).toDouble());
        budget.Weekly = GetPABRFieldValue(QStringLiteral("BudgetType"), QStringLiteral("PABRID = :ID"), 0, true, {{"ID", key}}).toInt() != 0;
    }
    int lastJob = 0;
    bool lastNotes = false;
    bool first = true;
    for (; !query->Eof(); query->Next()) {
        if (FarmFilter && !FarmPassesFilter(Text(columns.Farm)))
            continue;
        const TRecordTexts texts = BuildTexts(kind, query, columns, DisplayOptions);
        if (ReportTable)
            WriteReportRow(ReportTable, kind, columns, texts);
        if (Grid) {
            const int job = Integer(columns.JobNo);
            if (first || job != lastJob) {
                lastNotes = columns.HasJobNotes ? columns.HasJobNotes->AsBoolean() : JobHasNotes(job);
                lastJob = job;
                first = false;
            }
            WriteGridRow(Grid, kind, query, GetTableNameForRecsID(kind), columns, texts, Modes, DisplayOptions, lastNotes, budget);
        }
    }
}

void GeneratePADiaryDisplayTable(TDataSet* DiaryQuery, const QString& Condition, const TRecsIDSet& HiddenKinds, TDataSet* ReportTable,
                                 TkxCellGrid* Grid, int Modes, bool FarmFilter, bool KindCheck, int DisplayOptions, const TSQLParams& Params)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    try {
        QStringList done;
        const bool open = DiaryQuery->Active();
        const auto consider = [&](const QString& name, TFieldType type, TField* field) {
            if (type != ftBoolean)
                return;
            if (open && (!field || !field->AsBoolean()))
                return;
            if (!(FlagColumnMode(name) & Modes))
                return;
            const QString lower = name.toLower();
            const int recs = int(lower.indexOf(QStringLiteral("recs")));
            if (recs < 0)
                return;
            const QString table = lower.left(recs) + QStringLiteral("recs");
            if (done.contains(table))
                return;
            done << table;
            // The record query's own name, as the records module spells it.
            QString queryName = table;
            if (TRecs* r = Recs())
                if (TDataSet* ds = r->FindDataSet(table))
                    queryName = ds->Name();
            GeneratePADiaryDisplayRowsForTable(queryName, Condition, HiddenKinds, ReportTable, Grid, Modes, FarmFilter, KindCheck, DisplayOptions,
                                               Params);
        };
        if (open) {
            for (int i = 0; i < DiaryQuery->FieldCount(); ++i) {
                TField* f = DiaryQuery->Fields()[i];
                consider(f->FieldName(), f->DataType(), f);
            }
        } else {
            TFieldDefs& defs = DiaryQuery->FieldDefs();
            for (int i = 0; i < defs.Count(); ++i)
                consider(defs[i]->Name, defs[i]->DataType, nullptr);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PadGlobals.GeneratePADiaryDisplayTable()"));
    }
}

void FillPADiaryReportTable(const QString& Condition, const TRecsIDSet& HiddenKinds, bool KindCheck, bool Extra, int Modes, bool FarmFilter)
{
    ExecuteSQLAlias(QStringLiteral("DELETE FROM PaDiaryReport"), QStringLiteral("TavWorkLocal"));
    const std::unique_ptr<TkxQuery> report = OpenWorkQuery(QStringLiteral("SELECT PaDiaryReport.* FROM PaDiaryReport"), true);
    TRecs* recs = Recs();
    if (!recs)
        return;
    TkxQuery* diary = recs->Query(QStringLiteral("PADiary"));
    diary->Close();
    diary->FieldDefs().Update();
    GeneratePADiaryDisplayTable(diary, Condition, HiddenKinds, report.get(), nullptr, Modes, FarmFilter, KindCheck,
                                Extra ? 0x26 : 0x06);
}

TRecordDisplayTexts GetRecordDisplayTexts(int RecsID, TDataSet* Query)
{
    TRecordDisplayTexts t;
    t.Caption = GetCaptionForRecsID(RecsID);
    const auto first = [Query](std::initializer_list<const char*> names) -> TField* {
        for (const char* n : names)
            if (TField* f = Query->FindField(QString::fromLatin1(n)))
                return f;
        return nullptr;
    };
    TField* item = nullptr;
    switch (RecsID) {
    case 3: item = first({"Chemical"}); break;
    case 4: item = first({"Pump"}); break;
    case 5: item = first({"Fertiliser"}); break;
    case 6:
    case 10: item = first({"Method", "Task"}); break;
    case 14: item = first({"Consumable", "Sundry Item"}); break;
    case 15:
    case 16:
    case 17:
    case 19: item = first({"Item", "Weed", "Pest", "Problem"}); break;
    default: break;
    }
    TField* rate = nullptr;
    switch (RecsID) {
    case 6:
    case 10: rate = first({"Hours"}); break;
    case 7:
    case 11:
    case 13: rate = first({"TotUnits"}); break;
    case 9: rate = first({"SowRate", "Rate"}); break;
    case 14: rate = first({"Quantity"}); break;
    case 15:
    case 16:
    case 17:
    case 19: rate = first({"Reading"}); break;
    default: rate = first({"Rate"}); break;
    }
    if (RecsID == 7 || RecsID == 9 || RecsID == 11 || RecsID == 13) {
        t.Item = GetFormattedDisplay_SeedingPlantingItem(Query);
    } else {
        t.Item = Text(item);
        if (RecsID == 5)
            if (TField* mix = first({"MixName"}); mix && !Text(mix).isEmpty())
                t.Item += QStringLiteral(" (") + Text(mix) + QLatin1Char(')');
    }
    t.Season = Text(first({"Year"}));
    if (TField* date = first({"TheDate", "Date"}); date && !date->IsNull())
        t.Date = DateToStr(date->AsDateTime());
    TField* unitField = first({"ApplUnitsText"});
    const QString unit = unitField ? QStringLiteral(" ") + Text(unitField) : QString();
    const QString perArea = (RecsID == 7 || RecsID == 11 || RecsID == 13) ? QString() : QStringLiteral("/") + AreaUnitShort();
    if (rate) {
        t.Rate = Text(rate) + unit + perArea;
        if (t.Rate == perArea)
            t.Rate.clear();
    } else if (TField *cost = first({"Cost"}), *tot = first({"TotCst"}); cost && tot) {
        const double c = Number(cost);
        t.Rate = c != 0 ? Format(QStringLiteral("%m%s%s"), {Number(tot) / c, unit, perArea}) : Format(QStringLiteral("%m"), {0.0});
    }
    return t;
}

namespace {

std::function<TComponent*()>& DiaryViewFormFinder()
{
    static std::function<TComponent*()> finder;
    return finder;
}

std::function<TComponent*()>& SeasonViewFormFinder()
{
    static std::function<TComponent*()> finder;
    return finder;
}

} // namespace

TComponent* PaddockDiaryViewForm()
{
    return DiaryViewFormFinder() ? DiaryViewFormFinder()() : nullptr;
}

void SetPaddockDiaryViewFormFinder(std::function<TComponent*()> finder)
{
    DiaryViewFormFinder() = std::move(finder);
}

TComponent* PaddockSeasonViewForm()
{
    return SeasonViewFormFinder() ? SeasonViewFormFinder()() : nullptr;
}

void SetPaddockSeasonViewFormFinder(std::function<TComponent*()> finder)
{
    SeasonViewFormFinder() = std::move(finder);
}
