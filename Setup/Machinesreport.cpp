/*
 * Prints the details and costs of one machine as a single record. The constructor lays out the
 * Details band with expressions over the in-memory table Work. Prepare then finds the machine in
 * WorkList, copies its figures to Work and adds the results of ReportCosts.
 * ShowMachineDetailsReport runs these steps in order, sets the title, opens the preview and
 * releases the table afterwards. The two field name lists drive both the creation and the filling
 * of Work, so they tie the constructor to Prepare.
 */
#include "Setup/Machinesreport.h"

#include "Setup/MachineCosts.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Vcl/Forms.h"

#include <QScopeGuard>

namespace {

// These names must exist in WorkList as well, because Prepare copies each one across under the
// same name.
const char* const ReportInputFields[] = {"Price", "SaleValue", "Interest", "Life", "Useage", "Insurance", "Shelter",
                                   "FuelPrice", "FuelCons", "OilGrease", "Repairs", "TyresTube"};
// The order must match the values array in Prepare, which is paired with this list by position.
const char* const ReportCostFields[] = {"nOppCost", "nDepreciation", "nInsurance", "nShelter", "nFuelCost", "nLubeCosts", "nRepairs", "nTyres",
                                  "nFuelCon", "nTFC", "nTVC", "nVCPerHour", "nTCPerHour", "nFCPerHour", "nFuelPerHour", "nTCPerYear"};

const QString ReportNumberMask = QStringLiteral("#,##0.00");
const QString ReportMoneyMask = QStringLiteral("$###,###.00");

} // namespace

QString MachineUsageUnitName(const QString& unit)
{
    // An empty string has no first character to read, so it becomes '\0' and ends in the default
    // case. Upper-casing lets "a" and "A" give the same wording.
    switch (unit.isEmpty() ? '\0' : unit.at(0).toUpper().toLatin1()) {
    case 'A': return AreaUnitLongSingular();
    case 'T': return QStringLiteral("Hours");
    case 'D': return DistanceUnitLongSingular();
    case 'H': return QStringLiteral("Harvest Units");
    case 'V': return VolumeUnitLong();
    case 'M': return WeightUnitLong();
    default: return QString();
    }
}

TMachinesreport::TMachinesreport(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("Machinesreport"))
{
    SetCaption(QStringLiteral("Machine Details and Costs Report"));
    QRTitle->SetCaption(Caption());
    QR.ReportTitle = Caption();

    WorkTable = new TkxTable(this);
    WorkTable->SetName(QStringLiteral("WorkTable"));
    WorkTable->SetDatabaseName(TavLocalDBName);
    WorkTable->SetTableName(QStringLiteral("WorkList"));
    Work = new TMemTable(this);
    // The report expressions refer to columns as "Work.Price" and so on, so this name and their
    // prefix must stay the same.
    Work->SetName(QStringLiteral("Work"));
    Work->FieldDefs().Add(QStringLiteral("Method"), ftString, 50);
    Work->FieldDefs().Add(QStringLiteral("Purchased"), ftDateTime);
    Work->FieldDefs().Add(QStringLiteral("Unit"), ftString, 50);
    // Adding a name to either list creates its column here. An input is then copied without
    // further code, while a cost also needs its entry in the values array.
    for (const char* f : ReportInputFields)
        Work->FieldDefs().Add(QString::fromLatin1(f), ftFloat);
    for (const char* f : ReportCostFields)
        Work->FieldDefs().Add(QString::fromLatin1(f), ftFloat);
    SetReportDataSet(QR, Work);

    // The standard listing's summary, footer, group and column heading bands are switched off, as
    // this report puts its content in the Details band.
    for (TQRBand* b : {Summary, Footer, PdkFooter, ProjectFooter, GroupBusinessUnitFooter})
        b->Enabled = false;
    for (TQRGroup* g : {GroupBusinessUnit, ProjectHeader, QRGroup2, PdkGroup})
        g->Enabled = false;
    ColHead->Enabled = false;

    // Running y position in the band. AddLine takes it by reference and moves it down 17, while
    // the two headings added with AddLabel must advance it by hand.
    int top = 2;
    TQRBand* d = Details;
    AddLine(d, top, QStringLiteral("Purchase Date"), QStringLiteral("Work.Purchased"), QString());
    AddLine(d, top, QStringLiteral("Purchase Price"), QStringLiteral("Work.Price"), ReportMoneyMask);
    AddLine(d, top, QStringLiteral("Expected Sale Value"), QStringLiteral("Work.SaleValue"), ReportMoneyMask);
    AddLine(d, top, QStringLiteral("Interest Rate"), QStringLiteral("Work.Interest"), QStringLiteral("###.00 %"));
    AddLine(d, top, QStringLiteral("Annual Usage"), QStringLiteral("Work.Useage"), ReportNumberMask, QStringLiteral("Work.Unit"));
    // The text after the value is an expression too, so fixed wording needs its own single quotes
    // inside the string.
    AddLine(d, top, QStringLiteral("Insurance"), QStringLiteral("Work.Insurance"), QStringLiteral("###.00 %"),
            QStringLiteral("'as a percentage of the purchase price'"));
    AddLine(d, top, QStringLiteral("Shelter"), QStringLiteral("Work.Shelter"), QStringLiteral("###.00 %"),
            QStringLiteral("'as a percentage of the purchase price'"));
    d->AddLabel(QStringLiteral("lblAnnualCosts"), QStringLiteral("Annual Costs"), 0, top);
    top += 17;
    AddLine(d, top, QStringLiteral("Opportunity Costs"), QStringLiteral("Work.nOppCost"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Depreciation"), QStringLiteral("Work.nDepreciation"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Insurance"), QStringLiteral("Work.nInsurance"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Shelter"), QStringLiteral("Work.nShelter"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Annual Total Fixed Costs"), QStringLiteral("Work.nTFC"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Fuel Price"), QStringLiteral("Work.FuelPrice"), ReportNumberMask, QStringLiteral("'cents per Litre'"));
    AddLine(d, top, QStringLiteral("Fuel Consumption"), QStringLiteral("Work.FuelCons"), ReportNumberMask, QStringLiteral("'Litres per ' + Work.Unit"));
    AddLine(d, top, QStringLiteral("Litres / Year"), QStringLiteral("Work.nFuelCon"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Fuel Cost"), QStringLiteral("Work.nFuelCost"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Fuel Cost per Unit"), QStringLiteral("Work.nFuelPerHour"), ReportNumberMask);
    // The doubled quote is an escaped one: for a machine measured in hours this prints "in $'s per
    // Hours".
    AddLine(d, top, QStringLiteral("Tyres & Tubes"), QStringLiteral("Work.TyresTube"), ReportNumberMask, QStringLiteral("'in $''s per ' + Work.Unit"));
    AddLine(d, top, QStringLiteral("Tyres & Tubes per Year"), QStringLiteral("Work.nTyres"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Lubricants"), QStringLiteral("Work.OilGrease"), QStringLiteral("######.00 %"), QStringLiteral("'of fuel cost'"));
    AddLine(d, top, QStringLiteral("Lubricants per Year"), QStringLiteral("Work.nLubeCosts"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Repairs"), QStringLiteral("Work.Repairs"), QStringLiteral("######.00 %"), QStringLiteral("'of purchase price'"));
    AddLine(d, top, QStringLiteral("Repairs per Year"), QStringLiteral("Work.nRepairs"), ReportNumberMask);
    AddLine(d, top, QStringLiteral("Annual Total Variable Costs"), QStringLiteral("Work.nTVC"), ReportNumberMask);
    d->AddLabel(QStringLiteral("lblTotalCosts"), QStringLiteral("Total Costs"), 0, top);
    top += 17;
    AddLine(d, top, QStringLiteral("per Year"), QStringLiteral("Work.nTCPerYear"), ReportMoneyMask);
    AddLine(d, top, QStringLiteral("per Unit"), QStringLiteral("Work.nTCPerHour"), ReportNumberMask);
    // Per-unit figures are 0 for a machine without usage.
    AddLine(d, top, QStringLiteral("Total Variable Costs per Unit"), QStringLiteral("IF(Work.Useage = 0, 0, Work.nTVC / Work.Useage)"), ReportNumberMask);
    // Work has no column for variable costs without fuel, so the expression works it out while
    // printing.
    AddLine(d, top, QStringLiteral("Variable Costs (Less Fuel) per Year"), QStringLiteral("(Work.nTVC - Work.nFuelCost)"), ReportMoneyMask);
    AddLine(d, top, QStringLiteral("Variable Costs (Less Fuel) per Unit"),
            QStringLiteral("IF(Work.Useage = 0, 0, (Work.nTVC - Work.nFuelCost) / Work.Useage)"), ReportNumberMask);
    // Set last, when top has passed the final line, so the band is tall enough for all of them.
    d->Height = top + 4;
    DoCreate();
}

void TMachinesreport::AddLine(TQRBand* band, int& top, const QString& caption, const QString& expression, const QString& mask,
                              const QString& after)
{
    // Control names come from the y position, which differs for each line: the first gets "l2" and
    // the next "l19".
    const QString base = QStringLiteral("l%1").arg(top);
    band->AddLabel(base + QStringLiteral("Caption"), caption, 0, top);
    TQRExpr* value = band->AddExpr(base + QStringLiteral("Value"), expression, 220, top);
    // A fixed width is needed for the right alignment to line the numbers up. The value spans 220
    // to 340, and the text after it starts at 350.
    value->AutoSize = false;
    value->Width = 120;
    value->Alignment = taRightJustify;
    value->Mask = mask;
    if (!after.isEmpty())
        band->AddExpr(base + QStringLiteral("After"), after, 350, top);
    top += 17;
}

bool TMachinesreport::Prepare(int methodID)
{
    WorkTable->SetFilter(QStringLiteral("MethodID =") + QString::number(methodID));
    WorkTable->SetFiltered(true);
    WorkTable->Open();
    // WorkTable stays open on this path as well; ShowMachineDetailsReport closes it through its
    // scope guard.
    if (WorkTable->IsEmpty())
        return false;
    // The table is closed and created again before the append, so that it holds just this machine.
    Work->Close();
    Work->CreateTable();
    Work->Append();
    Work->FieldByName(QStringLiteral("Method"))->SetAsString(WorkTable->FieldByName(QStringLiteral("Method"))->AsString());
    // A missing purchase date is left NULL so that it prints blank. Copying it as 0 would give a
    // real date, 30 December 1899.
    if (!WorkTable->FieldByName(QStringLiteral("Purchased"))->IsNull())
        Work->FieldByName(QStringLiteral("Purchased"))->SetAsFloat(WorkTable->FieldByName(QStringLiteral("Purchased"))->AsFloat());
    // Stores the wording and not the letter, because the expressions print Work.Unit directly: "T"
    // becomes "Hours".
    Work->FieldByName(QStringLiteral("Unit"))->SetAsString(MachineUsageUnitName(WorkTable->FieldByName(QStringLiteral("Units"))->AsString()));
    // Empty columns are copied as 0, since AsFloat reads NULL that way.
    for (const char* f : ReportInputFields)
        Work->FieldByName(QString::fromLatin1(f))->SetAsFloat(WorkTable->FieldByName(QString::fromLatin1(f))->AsFloat());
    // Uses the report's calculation, which treats FuelPrice as cents and derives insurance,
    // repairs and the like from their rates. The yearly amounts stored in WorkList do not affect
    // the printout.
    const TMachineCosts c = ReportCosts(MachineInputsOf(WorkTable));
    // Paired by position with ReportCostFields: nFuelCost is fifth in both. A value out of place
    // would print under another caption without any error.
    const double values[] = {c.nOppCost, c.nDepreciation, c.nInsurance, c.nShelter, c.nFuelCost, c.nLubeCosts, c.nRepairs, c.nTyres,
                             c.nFuelCon, c.nTFC, c.nTVC, c.nVCPerHour, c.nTCPerHour, c.nFCPerHour, c.nFuelPerHour, c.nTCPerYear};
    int i = 0;
    for (const char* f : ReportCostFields)
        Work->FieldByName(QString::fromLatin1(f))->SetAsFloat(values[i++]);
    // The row must be posted before the report reads it, and First then makes it the current
    // record.
    Work->Post();
    Work->First();
    return true;
}

void ShowMachineDetailsReport(int methodID)
{
    TMachinesreport report(nullptr);
    // Declared after report, so it runs before report is destroyed, and on every way out,
    // including the early return and an exception.
    const auto closeTable = qScopeGuard([&] {
        report.WorkTable->Close();
        report.WorkTable->SetFiltered(false);
        report.WorkTable->SetFilter(QString());
    });
    {
        // The inner block ends this guard before the preview opens, so it covers just the
        // preparation.
        TCursorGuard busy;
        // An unknown machine ends the command here without a preview or a message.
        if (!report.Prepare(methodID))
            return;
        // Reads the name while WorkTable is still open on the filtered row. The title goes to the
        // window caption, the printed heading and the report's own title, which are set
        // separately.
        const QString title = report.Caption() + QStringLiteral(" - ") + report.WorkTable->FieldByName(QStringLiteral("Method"))->AsString();
        report.SetCaption(title);
        report.QRTitle->SetCaption(title);
        report.QR.ReportTitle = title;
    }
    report.QR.Preview();
}
