#include "Rainfall/rep_IrriRecs.h"

#include "Reports/StandardReports.h"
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

constexpr int HaldenReportUnit = 8;

// The valve's water source, -999 when the valve has none.
int ValvePump(int valveID)
{
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT PumpID FROM Valves WHERE ValveID = :ID"), {{"ID", valveID}}, ooReRaise);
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
        if (u.TypeLetter.compare(typeLetter, Qt::CaseInsensitive) != 0 || (metric ? !u.IsMetric : !u.IsImperial))
            continue;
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
        if (unit.UnitID <= 0)
            unit.UnitID = IsMetric() ? 5 : 22;
    }
    unit.Scale = GetUnitScale(unit.UnitID);
    return unit;
}

TIrriReportUnit ChooseIrriReportUnit(const std::vector<TIrriListItem>& items, bool byValves)
{
    TIrriReportUnit unit = DefaultIrriReportUnit();
    if (ProgramFlags.HaldenCompanyFlag)
        return unit;
    bool anySelected = false;
    for (const TIrriListItem& item : items)
        anySelected = anySelected || (item.ID > 0 && item.Selected);
    for (const TIrriListItem& item : items) {
        if (item.ID <= 0 || (anySelected && !item.Selected))
            continue;
        const int pumpID = byValves ? ValvePump(item.ID) : item.ID;
        const std::unique_ptr<TkxQuery> q =
            OpenQuery(QStringLiteral("SELECT ReportUnitID FROM PumpList WHERE PumpID = :ID"), {{"ID", pumpID}}, ooReRaise);
        if (q->Eof())
            continue;
        const int reportUnit = q->FieldByName("ReportUnitID")->AsInteger();
        const double scale = GetUnitScale(reportUnit);
        if (scale > unit.Scale) {
            unit.UnitID = reportUnit;
            unit.Scale = scale;
        }
    }
    return unit;
}

QString WriteReportUnitScale(const QString& sql, double scale)
{
    QString text = CleanSpaces(sql);
    const QString by = QStringLiteral(" / ") + FloatToSQLStr(scale);
    text.replace(QStringLiteral(" / [ReportUnitsScale] AS QtyInReportUnits"), by + QStringLiteral(" AS QtyInReportUnits"));
    text.replace(QStringLiteral(" / [ReportUnitsScale] AS WaterVolumeInReportUnits"), by + QStringLiteral(" AS WaterVolumeInReportUnits"));
    return text;
}

int IrriRowReportUnit(int recordUnitID, int waterSourceUnitID, int waterSourceReportUnitID, bool metric)
{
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
    TField* f = rows ? rows->FindField(QString::fromLatin1(name)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : -999;
}

QString PerAreaUnitName(const QString& unitName)
{
    return TerminologyText(QString(PerAreaFormat()).replace(QStringLiteral("%s"), unitName));
}

} // namespace

void IrriReportBeforePrint(T_StdListingForm1& report, int selectorReportUnit)
{
    const QString key = report.ReportKey;
    const bool selectorUnit = key == QLatin1String("qrep_IrrionCrops") || key == QLatin1String("qrep_IrriByPdks") || key == QLatin1String("qrep_IrriByValves");
    const int unitID = selectorUnit ? selectorReportUnit
                                    : IrriRowReportUnit(FieldOrMissing(report.Qry, "RecordUnitID"), FieldOrMissing(report.Qry, "WaterSourceUnitID"),
                                                        FieldOrMissing(report.Qry, "WaterSourceReportUnitID"), IsMetric());
    const QString unitName = GetUnitName(unitID, 0);
    const QString head = QStringLiteral("Total Units %1").arg(unitName);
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
    const bool byCrops = key == QLatin1String("qrep_IrrionCrops") || key == QLatin1String("qrep_CIrriByIrri");
    const QString costPerArea = byCrops ? QStringLiteral("(Qry.TotCst) / (Qry.AreaTreated)") : QStringLiteral("(Qry.Cost) / (Qry.Area)");
    const QString volumePerArea = byCrops ? QStringLiteral("Qry.QtyInReportUnits / Qry.AreaTreated") : QStringLiteral("Qry.WaterVolumeInReportUnits / Qry.Area");
    if (TQRExpr* x = report.SetBandExpression(QStringLiteral("Details"), costPerArea, volumePerArea, mask))
        for (const char* band : {"PdkFooter", "Footer", "GroupBusinessUnitFooter", "Summary"})
            report.AddBandExpression(QString::fromLatin1(band), QStringLiteral("SUM(%1)").arg(volumePerArea), x->Left, x->Width, mask);
}

void RunIrrigationStandardReport(const QString& reportKey, const QString& filterFieldNames, const QString& sql, const QString& title,
                                 bool detailed, int selectorReportUnit)
{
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
    ResetBusyCursor();
    form->QR.Preview();
    form->Qry->Close();
}
