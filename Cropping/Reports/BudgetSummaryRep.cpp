/*
 * Prints one paddock's budgeted operations and costs as a landscape report in which nothing is
 * fetched while the pages are drawn. The constructor lays out the bands, one SQL statement is
 * prepared per kind of operation, and the query results are turned into a list of ready-made text
 * lines that the detail band walks through by index. Costs, nutrients and the spraying mark
 * gathered while collecting lines are kept in the form and used afterwards by the footer, so lines
 * must be collected before the footer is filled. Heading and footer also read the open season
 * query, which has to be on its row by then.
 */
#include "Cropping/Reports/BudgetSummaryRep.h"

#include "Cropping/Reports/PdkIncExpListing.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

// The columns every section gives, around the section's own item, unit, rate and cost.
QString BudgetSectionSQL(const QString& recs, const QString& item, const QString& unit, const QString& rate, const QString& cost,
                         const QString& extraColumns, const QString& joins)
{
    // All seven values go in through one multi-argument call, so a percent sign inside an inserted
    // piece of SQL is not taken for a placeholder. The IIf keeps a record with no area from
    // dividing by zero: a total of 500 over 20 gives 25 per area unit, over 0 it gives 0.
    return QStringLiteral("SELECT %1.PdkID, Farms.Farm, PdkStats.Pdk, %1.JobNo, %1.TheDate, %2 AS Item, 0 AS IncomePerHa, "
                          "IIf(%1.Area > 0, %1.TotCst / %1.Area, 0) AS CostPerHa, %3 AS Unit, %4 AS Rate, %5 AS Cost, %1.Area, %1.TotCst, "
                          "0 AS TotInc, %1.[Year], PdkStats.AArea%6 FROM %7")
        .arg(recs, item, unit, rate, cost, extraColumns, joins);
}

// Starts the FROM clause with a record table joined to its paddock and farm. Each join the caller
// appends ends with a closing bracket, and extraJoins is the number of those, opened here in
// advance. A count that differs from the appended joins leaves the brackets unbalanced and the
// statement invalid.
QString BudgetRecsJoin(const QString& recs, int extraJoins)
{
    // The literal holds one opening and two closing brackets, so the prepended one balances it.
    // With extraJoins = 2 the text starts with four brackets: two of this join's own and two for
    // the caller.
    return QString(extraJoins, QLatin1Char('(')) + QStringLiteral("(%1 INNER JOIN PdkStats ON %1.PdkID = PdkStats.PdkID) INNER JOIN Farms ON "
                                                                  "PdkStats.FarmID = Farms.FarmID)")
                                                       .arg(recs)
                                                       .prepend(QLatin1Char('('));
}

// Builds the section for records that use a consumable, with left joins so that a record whose
// consumable or unit is not found still gives a row. extraJoinCount has to equal the number of
// closing join brackets in extraJoins.
QString BudgetConsumableSQL(const QString& recs, const QString& rate, bool purchUnits, const QString& extraColumns, const QString& extraJoins,
                            int extraJoinCount)
{
    // Two joins are fixed, the consumable and its application unit; the purchase unit adds a
    // third. Chemicals bring two more, spray and growth stage, so they ask for 2 + 1 + 2 = 5.
    QString joins = BudgetRecsJoin(recs, 2 + (purchUnits ? 1 : 0) + extraJoinCount)
                    + QStringLiteral(" LEFT JOIN Consumables ON %1.ConID = Consumables.ConID) LEFT JOIN Units AS ApplUnit ON "
                                     "Consumables.ApplUnits = ApplUnit.UnitID)")
                          .arg(recs);
    if (purchUnits)
        joins += QStringLiteral(" LEFT JOIN Units AS PurchUnit ON Consumables.PurchUnits = PurchUnit.UnitID)");
    joins += extraJoins;
    return BudgetSectionSQL(recs, QStringLiteral("Consumables.Consumable"), QStringLiteral("ApplUnit.Unit"), rate, recs + QStringLiteral(".Cost"),
                            QStringLiteral(", %1.ConID").arg(recs) + (purchUnits ? QStringLiteral(", PurchUnit.Unit AS PurchUnits") : QString())
                                + extraColumns,
                            joins);
}

QString BudgetNumber(const QString& mask, double value)
{
    return FormatFloat(mask, value);
}

// Reads a number from a column that may be text, because some sections select '' as their rate or
// cost. A missing field, a null and text that is not a number all give 0.
double BudgetFieldNumber(TField* f)
{
    if (!f || f->IsNull())
        return 0;
    return IsStringType(f->DataType()) ? SafeStrToFloat(f->AsString(), 0) : f->AsFloat();
}

} // namespace

TBudgetSummaryRep::TBudgetSummaryRep(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("BudgetSummaryRep"))
{
    SetCaption(QStringLiteral("Budgeted Operations and Costs Report"));
    QR.Page.Orientation = poLandscape;
    QR.Font.Size = 8;
    // No dataset drives the report; the rows come from Lines through the handlers set at the end
    // of this constructor.
    SetReportDataSet(QR, nullptr);
    FPY = new TkxQuery(this);
    FPY->SetName(QStringLiteral("FPY"));
    FPY->SetDatabaseName(TavLocalDBName);
    // Parameter A is the budget and B the paddock. AllOther adds other and carried costs for the
    // single footer line that shows them together, and SeasonNotes gives the notes a name of their
    // own beside the columns taken in by the two asterisks.
    FPY->SetSQLText(QStringLiteral("SELECT FPYStats_Budget.PdkID AS PdkID, FPYStats_Budget.*, PaddockList.*, FPYStats_Budget.Other1+FPYStats_Budget.CarriedCosts AS "
                                   "[AllOther], FPYStats_Budget.Notes AS SeasonNotes FROM FPYStats_Budget INNER JOIN PaddockList ON FPYStats_Budget.PdkID = PaddockList.PdkID "
                                   "WHERE (((FPYStats_Budget.BudgetID)=:A)  AND FPYStats_Budget.PdkID = :B) ;"));

    // These bands print nothing in this report; a height of 0 also keeps them from taking up room.
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup), PdkFooter, Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // The heading: farm, paddock, season, the crops of the three seasons before and the areas.
    Title->Height = 110;
    // In the report's own size below the title, a row every 16 pixels.
    auto label = [this](TQRBand* band, const char* name, const QString& caption, double left, double top) {
        TQRLabel* l = band->AddLabel(QString::fromLatin1(name), QString(), left, top + 4);
        l->Font().Size = QR.Font.Size;
        l->SetCaption(caption);
        return l;
    };
    label(Title, "lblFarmCaption", QStringLiteral("Farm :"), 0, 26);
    lblfarm = label(Title, "lblfarm", QStringLiteral("farm999-1"), 90, 26);
    label(Title, "lblPdkCaption", QStringLiteral("Paddock :"), 0, 42);
    lblpdkhdr = label(Title, "lblpdkhdr", QStringLiteral("paddockhdr999-1"), 90, 42);
    label(Title, "lblYearCaption", QStringLiteral("Season :"), 0, 58);
    lblyear = label(Title, "lblyear", QStringLiteral("year999-1"), 90, 58);
    label(Title, "lblRotation", QStringLiteral("Previous Crops :"), 300, 26);
    YearMinus3 = label(Title, "YearMinus3", QString(), 420, 26);
    YearMinus2 = label(Title, "YearMinus2", QString(), 420, 42);
    YearMinus1 = label(Title, "YearMinus1", QString(), 420, 58);
    label(Title, "lblArableCaption", QStringLiteral("Arable Area :"), 0, 78);
    lblArable = label(Title, "lblArable", QString(), 90, 78);
    label(Title, "lblSizeCaption", QStringLiteral("Total Area :"), 300, 78);
    lblSize = label(Title, "lblSize", QString(), 420, 78);

    struct Col {
        const char* name;
        const char* caption;
        double left, width;
        bool right;
    };
    const Col cols[] = {{"lblTiming", "Timing", 0, 150, false},       {"lblItem", "Item", 152, 220, false},
                        {"lblRate", "Rate", 374, 70, true},           {"lblUnit", "Unit", 450, 190, false},
                        {"lblQuantity", "Quantity", 642, 80, true},   {"lblQuantityUnit", "", 726, 60, false},
                        {"lblCostPerHa", "Cost", 788, 80, true},      {"lblTotalCost", "Total Cost", 870, 90, true}};
    // A heading and its value share the same left, width and alignment, so they stay in line. The
    // order of cols is also the order of FDetail, which the detail handler pairs by index with its
    // own array of texts; a column added or moved here needs the same change there.
    for (const Col& c : cols) {
        TQRLabel* head = ColHead->AddLabel(QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.left);
        head->AutoSize = false;
        head->Width = c.width;
        head->Alignment = c.right ? taRightJustify : taLeftJustify;
        // Kept because the caption gets the area unit added just before the report is shown.
        if (QLatin1String(c.name) == QLatin1String("lblCostPerHa"))
            lblCostPerHa = head;
        TQRLabel* value = Details->AddLabel(QString::fromLatin1(c.name) + QStringLiteral("Value"), QString(), c.left);
        value->AutoSize = false;
        value->Width = c.width;
        value->Alignment = c.right ? taRightJustify : taLeftJustify;
        FDetail.push_back(value);
    }
    // Lies over the first columns, which works because a line is either a heading or a data row
    // and the detail handler enables just one of the two.
    lblop = Details->AddLabel(QStringLiteral("lblop"), QStringLiteral("operation999-1"), 0);
    lblop->Font().Bold = true;

    // The paddock footer: totals, spraying configurations and nutrients.
    Total->Enabled = false;
    Summary->Height = 110;
    Summary->Frame.DrawTop = false;
    Summary->Frame.DrawBottom = false;
    struct Sum {
        const char* name;
        const char* caption;
        double top;
    };
    const Sum sums[] = {{"lblTotOps", "Total Operation Costs:", 6},
                        {"lblTotIns", "Total Crop Insurance charges:", 22},
                        {"lblOtherCosts", "Other Costs:", 38},
                        {"lblTotCosts", "Total Costs:", 54},
                        {"lblCostsPerHa", "Costs per Ha (Arable Area):", 70}};
    // The value labels get the caption's name with "Value" added, and FillFooter finds them by
    // that name, so renaming an entry here means renaming it there.
    for (const Sum& s : sums) {
        TQRLabel* caption = Summary->AddLabel(QString::fromLatin1(s.name), QString::fromLatin1(s.caption), 600, s.top);
        if (QLatin1String(s.name) == QLatin1String("lblOtherCosts"))
            lblOtherCosts = caption;
        TQRLabel* value = Summary->AddLabel(QString::fromLatin1(s.name) + QStringLiteral("Value"), QString(), 800, s.top);
        value->AutoSize = false;
        value->Width = 120;
        value->Alignment = taRightJustify;
    }
    lblSprayConfig = Summary->AddLabel(QStringLiteral("lblSprayConfig"), QStringLiteral("* Spraying Configurations:"), 0, 6);
    lblBand = Summary->AddLabel(QStringLiteral("lblBand"), QString(), 160, 6);
    lblConfig = Summary->AddLabel(QStringLiteral("lblConfig"), QString(), 260, 6);
    lblNutrientsTitle = Summary->AddLabel(QStringLiteral("lblNutrientsTitle"), QStringLiteral("Fertiliser Nutrient Quantities:"), 0, 26);
    Nutrients = Summary->Add<TQRMemo>(QStringLiteral("Nutrients"));
    Nutrients->Left = 0;
    Nutrients->Top = 42;
    Nutrients->Width = 150;
    Nutrients->AutoSize = false;
    NutrientValues = Summary->Add<TQRMemo>(QStringLiteral("NutrientValues"));
    NutrientValues->Left = 160;
    NutrientValues->Top = 42;
    NutrientValues->Width = 150;
    NutrientValues->AutoSize = false;
    QRShape3 = Summary->Add<TQRShape>(QStringLiteral("QRShape3"));
    QRShape3->Left = 0;
    QRShape3->Width = 960;
    QRShape3->Height = 1;

    // The notes have a child band of their own, so they follow the totals and can be left out as a
    // whole when there are none.
    NotesBand = Summary->ChildBand();
    NotesBand->Height = 45;
    NotesBand->AddLabel(QStringLiteral("lblSeasonNotes"), QStringLiteral("Season Notes:"), 0, 4);
    lblNotes = NotesBand->AddLabel(QStringLiteral("lblNotes"), QString(), 0, 22);
    lblNotes->AutoSize = false;
    lblNotes->Width = 900;
    lblNotes->Height = 15;
    lblNotes->WordWrap = true;
    lblNotes->AutoStretch = true;

    // Starting again at the first line lets the same form be run more than once, since each run
    // moves FLine to the end of Lines.
    QR.BeforePrint = [this](TQuickRep*, bool&) { FLine = 0; };
    // Offers a row just while one is left; the detail handler indexes Lines without a check of its
    // own and relies on this. An empty list gives no detail rows.
    QR.OnNeedData = [this](TQuickRep*, bool& more) { more = FLine < Lines.size(); };
    Details->BeforePrint = [this](TQRBand*, bool&) {
        // Taking the line also moves FLine on, so this handler must run once per detail row.
        const TLine& l = Lines[FLine++];
        lblop->Enabled = l.Heading;
        lblop->SetCaption(l.Text);
        const QString texts[] = {l.Timing, l.Item, l.Rate, l.Unit, l.Quantity, l.QuantityUnit, l.CostPerHa, l.TotalCost};
        for (size_t i = 0; i < FDetail.size(); ++i) {
            FDetail[i]->Enabled = !l.Heading;
            FDetail[i]->SetCaption(texts[i]);
        }
    };
    NotesBand->BeforePrint = [this](TQRBand*, bool& printBand) { printBand = !lblNotes->Caption.trimmed().isEmpty(); };
    DoCreate();
}

// Fills the list of sections in the order in which they are printed. The statements have no WHERE
// clause yet: the paddock condition is stored beside each one and inserted by CollectLines, which
// also supplies the values.
void TBudgetSummaryRep::BuildOperationList()
{
    Operations.clear();
    const QString chemExtra = QStringLiteral(", ChemRecs.SprayID, ChemRecsSpray.WaterRate, ChemRecsSpray.BandPc, ChemRecsSpray.ConfigPc, GrowthStagesMaster.Stage");
    const QString chemJoins = QStringLiteral(" LEFT JOIN ChemRecsSpray ON ChemRecs.SprayID = ChemRecsSpray.SprayID) LEFT JOIN GrowthStagesMaster ON "
                                             "ChemRecsSpray.GrowthID = GrowthStagesMaster.GrowthID)");
    // Sowing has its own statement because item, units and cost come from the crop tables and not
    // from consumables. Its five left joins match the 5 given to BudgetRecsJoin; the join to
    // CropStats has a bracketed condition of its own, so its last two brackets close one join. The
    // harvest type found there adds " (Hay)" to the crop and variety.
    const QString sowing = BudgetSectionSQL(
        QStringLiteral("CropRecs"),
        QStringLiteral("CropNames.CropName & '/' & CropVarieties.Variety & IIf(CropStats.HarvType = 'H', ' (Hay)', '')"), QStringLiteral("PlantUnit.Unit"),
        QStringLiteral("CropRecs.SowRate"), QStringLiteral("CropRecs.Cost"), QStringLiteral(", SeedUnit.Unit AS PurchUnits"),
        BudgetRecsJoin(QStringLiteral("CropRecs"), 5)
            + QStringLiteral(" LEFT JOIN CropNames ON CropRecs.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON CropRecs.VarietyID = "
                             "CropVarieties.VarietyID) LEFT JOIN Units AS PlantUnit ON CropNames.PlantUnits = PlantUnit.UnitID) LEFT JOIN Units AS "
                             "SeedUnit ON CropVarieties.SeedCostUnit = SeedUnit.UnitID) LEFT JOIN CropStats ON (CropRecs.PdkID = CropStats.PdkID AND "
                             "CropRecs.[Year] = CropStats.[Year] AND CropRecs.CropCode = CropStats.CropCode))"));
    // A template for the two sections that take their item from the work list; the record table is
    // filled in for each, and its closing bracket is the one extra join they announce.
    const QString work = QStringLiteral(" LEFT JOIN WorkList ON %1.MethodID = WorkList.MethodId)");
    const struct {
        int id;
        QString heading, caption2, sql, order, table;
    } rows[] = {
        {1144, GetOperationName(1144), QString(), sowing, QStringLiteral("ORDER BY CropRecs.JobNo"), QStringLiteral("CropRecs")},
        {1143, QStringLiteral("Chemical Applications"), QString(),
         BudgetConsumableSQL(QStringLiteral("ChemRecs"), QStringLiteral("ChemRecs.Rate"), true, chemExtra, chemJoins, 2),
         QStringLiteral("ORDER BY ChemRecs.JobNo"), QStringLiteral("ChemRecs")},
        {1145, QStringLiteral("Fertiliser Applications"), QStringLiteral("Fertilisers"),
         BudgetConsumableSQL(QStringLiteral("FertRecs"), QStringLiteral("FertRecs.Rate"), true, QString(), QString(), 0), QString(),
         QStringLiteral("FertRecs")},
        {1139, QStringLiteral("Sundry Item Consumption"), QStringLiteral("Sundries"),
         BudgetConsumableSQL(QStringLiteral("SundRecs"), QStringLiteral("SundRecs.Quantity"), false, QString(), QString(), 0),
         QStringLiteral("ORDER BY SundRecs.JobNo"), QStringLiteral("SundRecs")},
        {1147, QStringLiteral("Irrigation"), QString(),
         BudgetSectionSQL(QStringLiteral("IrriRecs"), QStringLiteral("PumpList.Pump"), QStringLiteral("'mm. '"), QStringLiteral("IrriRecs.AppRate"),
                          QStringLiteral("''"), QString(),
                          BudgetRecsJoin(QStringLiteral("IrriRecs"), 1) + QStringLiteral(" LEFT JOIN PumpList ON IrriRecs.PumpID = PumpList.PumpID)")),
         QStringLiteral("ORDER BY IrriRecs.JobNo"), QStringLiteral("IrriRecs")},
        {1152, QStringLiteral("Machinery Operations"), QString(),
         BudgetSectionSQL(QStringLiteral("MachRecs"), QStringLiteral("WorkList.Method"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
                          QString(), BudgetRecsJoin(QStringLiteral("MachRecs"), 1) + work.arg(QStringLiteral("MachRecs"))),
         QStringLiteral("ORDER BY MachRecs.JobNo"), QStringLiteral("MachRecs")},
        {1138, QStringLiteral("Manual Tasks"), QString(),
         BudgetSectionSQL(QStringLiteral("ManuRecs"), QStringLiteral("WorkList.Method"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"),
                          QString(), BudgetRecsJoin(QStringLiteral("ManuRecs"), 1) + work.arg(QStringLiteral("ManuRecs"))),
         QStringLiteral("ORDER BY ManuRecs.JobNo"), QStringLiteral("ManuRecs")},
    };
    for (const auto& r : rows) {
        TSqlData d;
        d.OperationID = r.id;
        d.Heading = r.heading;
        // Caption2 names the section in an error message and falls back to the printed heading
        // where no shorter name is given.
        d.Caption2 = r.caption2.isEmpty() ? r.heading : r.caption2;
        d.SQL = r.order.isEmpty() ? r.sql : r.sql + QLatin1Char(' ') + r.order;
        // The columns carry the table's name because PdkID is also a column of the joined
        // PdkStats, and an unqualified name would be ambiguous.
        d.PdkCondition = QStringLiteral("(%1.PABRID = :PABRID) AND (%1.PdkID = :PdkID)").arg(r.table);
        Operations.push_back(d);
    }
}

// Adds the nutrients of one fertiliser record to the paddock's totals. The amounts are per area
// unit, as the rate is not multiplied by the area, and the footer prints them that way. A failed
// query is reported and the report goes on with the totals gathered so far.
void TBudgetSummaryRep::AddNutrients(int jobNo, int pdkID, int conID)
{
    try {
        // The units' scales are sizes in the base unit of their system (a kilogram or a pound), so a
        // rate times its unit's scale is the weight applied; litres count as kilograms.
        const QString kg = IsMetric() ? QStringLiteral("IIf(Units.UnitID = 6,[Rate]*([Percent]/100), [Rate]*[Scale]*([Percent]/100))")
                                      : QStringLiteral("[Rate]*[Scale]*([Percent]/100)");
        auto q = OpenQuery(QStringLiteral("SELECT %1 AS Kg, FertRecs.JobNo, Consumables.ConID, MasterNutrients.Nutrient, FertNutrList.Percent  FROM "
                                          "(((Consumables INNER JOIN FertNutrList ON Consumables.ConID = FertNutrList.ConId) INNER JOIN MasterNutrients ON "
                                          "FertNutrList.NutrientID = MasterNutrients.NutrientID) INNER JOIN FertRecs ON Consumables.ConID = FertRecs.ConId) "
                                          "INNER JOIN Units ON Consumables.ApplUnits = Units.UnitID WHERE JobNo = :JobNo AND PdkID = :PdkID AND "
                                          "FertRecs.ConID = :ConID ORDER BY JobNo")
                               .arg(kg),
                           TSQLParams{{"JobNo", jobNo}, {"PdkID", pdkID}, {"ConID", conID}}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString nutrient = q->FieldByName(QStringLiteral("Nutrient"))->AsString();
            // The test has to come before the addition below, which creates the entry.
            // NutrientOrder remembers the order of first appearance, in which the footer lists the
            // nutrients.
            if (!NutrientList.contains(nutrient))
                NutrientOrder << nutrient;
            // Totals are kept in whole hundredths, with the rest cut off at each addition: a rate
            // of 120 with scale 1 and 10 percent is 12, stored as 1200, while 0.256 is stored as
            // 25. FillFooter divides by 100 again.
            NutrientList[nutrient] += Trunc(q->FieldByName(QStringLiteral("Kg"))->AsFloat() * 100);
        }
    } catch (const EAbort&) {
        // An abort ends the whole report and is passed on without a message, unlike the errors
        // handled below.
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, Caption() + QStringLiteral(" Cannot retrieve Nutrient figures.") + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
}

// Runs each section's query for one budget and paddock and turns its rows into display lines.
// Everything gathered for the footer is cleared first, so a second call does not add to the first.
// A section whose query fails is reported and left out, and its costs are then not in PdkTotCst
// either.
void TBudgetSummaryRep::CollectLines(int budgetID, int pdkID)
{
    Lines.clear();
    NutrientList.clear();
    NutrientOrder.clear();
    SprayConfigMarked = false;
    PdkTotCst = 0;
    LastHeading.clear();
    LastOperationID = -1;
    const QString area = SlashAreaUnit();
    const bool bandAndConfig = ProgramOptions.ChemicalsBAndC;
    for (const TSqlData& op : Operations) {
        // A copy is changed, so the statement stored in Operations stays as it was built and can
        // be used again.
        QString sql = op.SQL;
        SetSQLSortOrder(sql, QStringLiteral("thedate"), QStringLiteral("A"));
        InsertSQLWhere(sql, op.PdkCondition);
        std::unique_ptr<TkxQuery> q;
        try {
            q = OpenQuery(sql, TSQLParams{{"PABRID", budgetID}, {"PdkID", pdkID}}, ooReRaise);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ResetBusyCursor();
            ShowError(e, LastHeading + QStringLiteral(" : ") + op.Caption2);
            continue;
        }
        // Leaving before the heading is added keeps a section without records from printing a bare
        // heading.
        if (q->Eof())
            continue;
        if (op.OperationID != LastOperationID) {
            LastHeading = op.Heading;
            LastOperationID = op.OperationID;
            TLine h;
            h.Heading = true;
            h.Text = op.Heading;
            Lines.push_back(h);
        }
        // The timing is printed on the first row of a job and left blank on the rows that follow,
        // which works as long as a job's rows are next to each other. -1 stands for no job yet and
        // is set anew for each section.
        int previousJob = -1;
        for (; !q->Eof(); q->Next()) {
            TLine l;
            l.Item = QStringLiteral("n/a");
            bool bandShown = false;
            if (op.OperationID == 1145)
                AddNutrients(q->FieldByName(QStringLiteral("JobNo"))->AsInteger(), pdkID, q->FieldByName(QStringLiteral("ConID"))->AsInteger());
            if (op.OperationID == 1143 && bandAndConfig && !q->FieldByName(QStringLiteral("SprayID"))->IsNull()) {
                const double bandPc = q->FieldByName(QStringLiteral("BandPc"))->AsFloat();
                const double configPc = q->FieldByName(QStringLiteral("ConfigPc"))->AsFloat();
                // Full band and full configuration, 100 and 100, is the ordinary case and gets no
                // mark. Other values put an asterisk in the unit text of the job's first row and
                // turn on the footer note that explains it; with 50 and 100 the note reads "Band%:
                // 50" and "Config%: 100".
                if (!(bandPc == 100 && configPc == 100)) {
                    bandShown = true;
                    SprayConfigMarked = true;
                    lblBand->SetCaption(QStringLiteral("Band%: ") + BudgetNumber(QStringLiteral("#########0.#"), bandPc));
                    lblConfig->SetCaption(QStringLiteral("Config%: ") + BudgetNumber(QStringLiteral("#########0.#"), configPc));
                }
            }
            TField* unitField = q->FieldByName(QStringLiteral("Unit"));
            const QString unit = unitField->AsString();
            const int job = q->FieldByName(QStringLiteral("JobNo"))->AsInteger();
            const double rateValue = BudgetFieldNumber(q->FieldByName(QStringLiteral("Rate")));
            if (op.OperationID == 1143) {
                const double water = q->FieldByName(QStringLiteral("WaterRate"))->AsFloat();
                // The amount of product in 100 units of water: a rate of 2 with a water rate of 80
                // gives 2 * 100 / 80 = 2.5. Without water it is 0 instead of a division by zero.
                const QString per100 = BudgetNumber(QStringLiteral("#########0.#"), water == 0 ? 0 : rateValue * 100 / water);
                // Further products in the same spray job repeat neither timing nor water; they
                // show their unit and the bare figure per 100.
                if (job == previousJob) {
                    if (!unitField->IsNull())
                        l.Unit = unit + QStringLiteral(" (") + per100 + QLatin1Char(')');
                } else {
                    previousJob = job;
                    QString timing = q->FieldByName(QStringLiteral("Stage"))->AsString().trimmed();
                    // Without a growth stage the month of the operation stands in for the timing.
                    if (timing.isEmpty())
                        timing = FormatDateTime(QStringLiteral("mmm"), q->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
                    // The bracketed figure is the water for the whole area: 80 per area unit on 50
                    // gives 4000.
                    l.Timing = timing + QStringLiteral(" - ") + QStringLiteral("Water") + area + QStringLiteral(": ") + FloatToStr(water) + QStringLiteral(" (")
                               + BudgetNumber(QStringLiteral("#########0.##"), q->FieldByName(QStringLiteral("Area"))->AsFloat() * water)
                               + VolumeUnitShort() + QLatin1Char(')');
                    if (!unitField->IsNull())
                        l.Unit = unit + (bandShown ? QStringLiteral("*") : QStringLiteral(" ")) + QLatin1Char('(') + per100 + unit + QStringLiteral("/100")
                                 + VolumeUnitShort() + QStringLiteral("Water") + QLatin1Char(')');
                }
            } else {
                if (job != previousJob) {
                    previousJob = job;
                    l.Timing = FormatDateTime(QStringLiteral("mmm"), q->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
                }
                l.Unit = unit;
            }
            // The item comes from a left join in the sections, so it is null when the linked entry
            // is missing, and the "n/a" set above then stays.
            if (!q->FieldByName(QStringLiteral("Item"))->IsNull())
                l.Item = q->FieldByName(QStringLiteral("Item"))->AsString();
            TField* rate = q->FieldByName(QStringLiteral("Rate"));
            // A section that selects its rate as text is printed as it stands, without number
            // formatting. A numeric rate of 0 leaves the column blank.
            if (IsStringType(rate->DataType()))
                l.Rate = rate->AsString();
            else if (rateValue != 0)
                l.Rate = BudgetNumber(QStringLiteral("#########0.###"), rateValue);
            // Looked up with FindField because several sections do not select this column; the
            // unit of the rate is used for them and for a null.
            TField* purch = q->FindField(QStringLiteral("PurchUnits"));
            l.QuantityUnit = purch && !purch->IsNull() ? purch->AsString() : unit;
            const double cost = BudgetFieldNumber(q->FieldByName(QStringLiteral("Cost")));
            TField* perHa = q->FieldByName(QStringLiteral("CostPerHa"));
            if (!perHa->IsNull()) {
                const double v = BudgetFieldNumber(perHa);
                if (v != 0)
                    l.CostPerHa = Format(QStringLiteral("%.2f"), {v});
            }
            double quantity = 0;
            TField* totCst = q->FieldByName(QStringLiteral("TotCst"));
            if (!totCst->IsNull()) {
                const double t = totCst->AsFloat();
                if (t != 0)
                    l.TotalCost = Format(QStringLiteral("%.2f"), {t});
                // The quantity bought follows from the money: a total of 500 at a unit cost of 25
                // is 20, counted in purchase units. A cost of 0 gives no quantity here and leads
                // to the fallback below.
                quantity = cost == 0 ? 0 : t / cost;
                // Sums the unrounded amounts, which FillFooter prints as total operation costs and
                // uses in the overall total.
                PdkTotCst += t;
            }
            if (quantity > 0) {
                l.Quantity = BudgetNumber(QStringLiteral("#########0.###"), quantity);
            } else {
                // Without a usable cost the quantity is rate times area, so 2 on 50 gives 100.
                // That is measured in the unit of the rate, so the purchase unit chosen earlier
                // has to be replaced on the next line.
                l.Quantity = BudgetNumber(QStringLiteral("#########0.###"), rateValue * q->FieldByName(QStringLiteral("Area"))->AsFloat());
                l.QuantityUnit = unit;
            }
            Lines.push_back(l);
        }
    }
}

// Fills the title from the current row of FPY and adds the crops of the three seasons before. If
// the crop query fails, the error is shown and the seasons not yet filled keep their "No Crop"
// text.
void TBudgetSummaryRep::FillHeading()
{
    const QString season = FPY->FieldByName(QStringLiteral("Year"))->AsString();
    lblpdkhdr->SetCaption(FPY->FieldByName(QStringLiteral("Pdk"))->AsString());
    lblfarm->SetCaption(FPY->FieldByName(QStringLiteral("Farm"))->AsString());
    lblyear->SetCaption(season);
    const int year = season.toInt();
    TQRLabel* before[] = {YearMinus3, YearMinus2, YearMinus1};
    // Each season gets its default first, so one without a record still shows. For 2020 the labels
    // start as 2017, 2018 and 2019.
    for (int i = 0; i < 3; ++i)
        before[i]->SetCaption(QString::number(year - 3 + i) + QStringLiteral(": ") + QStringLiteral("No Crop"));
    try {
        // Farm and paddock are read back from the labels, so those captions must be set before
        // this query.
        auto rot = OpenQuery(QStringLiteral("SELECT CropRecsBrowse.* FROM CropRecsBrowse WHERE (Farm = :Farm) AND (Pdk = :Pdk) AND ([Year] >= :FromYear)"),
                             TSQLParams{{"Farm", lblfarm->Caption}, {"Pdk", lblpdkhdr->Caption}, {"FromYear", QString::number(year - 3)}}, ooReRaise);
        for (; !rot->Eof(); rot->Next()) {
            const int y = rot->FieldByName(QStringLiteral("Year"))->AsString().toInt();
            // The query has just a lower limit, so the budget's own season and later ones are
            // dropped here. The test also keeps the index below within 0 to 2.
            if (y < year - 3 || y > year - 1)
                continue;
            // For a 2020 budget a 2018 crop goes to index 2018 - 2017 = 1, the middle label. When
            // a season has several records, the last one read is the one shown.
            before[y - (year - 3)]->SetCaption(QString::number(y) + QStringLiteral(": ") + rot->FieldByName(QStringLiteral("CropName"))->AsString()
                                               + QLatin1Char(' ') + FormatFloat(QStringLiteral("#########0.#"), rot->FieldByName(QStringLiteral("Yield"))->AsFloat())
                                               + SlashAreaUnit());
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, Caption() + QStringLiteral(" Cannot retrieve Rotation Info.") + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
    const QString unit = QLatin1Char(' ') + AreaUnitWithDot();
    lblArable->SetCaption(FormatFloat(QStringLiteral("#########.###"), FPY->FieldByName(QStringLiteral("AArea"))->AsFloat()) + unit);
    lblSize->SetCaption(FormatFloat(QStringLiteral("#########.###"), FPY->FieldByName(QStringLiteral("Size"))->AsFloat()) + unit);
}

// Fills the totals, nutrients and notes, and sizes the band to fit them. It needs the results of
// CollectLines for this paddock and FPY still open on its row.
void TBudgetSummaryRep::FillFooter()
{
    lblSprayConfig->Enabled = lblBand->Enabled = lblConfig->Enabled = SprayConfigMarked;
    Nutrients->Lines.clear();
    NutrientValues->Lines.clear();
    for (const QString& n : NutrientOrder) {
        Nutrients->Lines << n + QLatin1Char(':');
        NutrientValues->Lines << FormatFloat(QStringLiteral("#########0.##"), NutrientList.value(n) / 100.0) + QLatin1Char(' ') + WeightUnitShort()
                                     + SlashAreaUnit();
    }
    lblNutrientsTitle->Enabled = !NutrientOrder.isEmpty();
    // Allows 14 pixels for each nutrient line; both memos get the same height so that names and
    // values stay side by side.
    const double h = std::max(Nutrients->Lines.size(), NutrientValues->Lines.size()) * 14.0;
    Nutrients->Height = NutrientValues->Height = h;
    // The memos start at 42 and get 10 below them: five nutrients give 42 + 70 + 10 = 122. The
    // minimum of 96 keeps room for the totals on the right, whose last line starts at 70.
    Summary->Height = std::max(96.0, 42 + h + 10);
    lblNotes->SetCaption(FPY->FieldByName(QStringLiteral("SeasonNotes"))->AsString());
    const bool noNotes = lblNotes->Caption.trimmed().isEmpty();
    // The two twenties cancel out, so the line sits on the band's lower edge, at 121 for a height
    // of 122. The band's height must be set before this.
    QRShape3->Top = Summary->Height + 20 - QRShape3->Height - 20;
    // The rule closes the report when no notes follow; with notes, the band below prints them
    // instead. The same test on the trimmed caption decides in both places.
    QRShape3->Enabled = noNotes;
    const double ins = FPY->FieldByName(QStringLiteral("InsCst"))->AsFloat();
    const double other = FPY->FieldByName(QStringLiteral("Other1"))->AsFloat();
    const double carried = FPY->FieldByName(QStringLiteral("CarriedCosts"))->AsFloat();
    // Insurance 100, other 50, operations 1000 and carried 30 make 1180. Other and carried costs
    // are added one by one here, while the line above the total shows them as one sum.
    const double total = ins + other + PdkTotCst + carried;
    const double arable = FPY->FieldByName(QStringLiteral("AArea"))->AsFloat();
    const QString money = QStringLiteral("$###,###,##0.00");
    QR.Find<TQRLabel>(QStringLiteral("lblTotOpsValue"))->SetCaption(Format(QStringLiteral("%m"), {PdkTotCst}));
    QR.Find<TQRLabel>(QStringLiteral("lblTotInsValue"))->SetCaption(MoneyPicture(money, ins));
    QR.Find<TQRLabel>(QStringLiteral("lblOtherCostsValue"))->SetCaption(MoneyPicture(money, FPY->FieldByName(QStringLiteral("AllOther"))->AsFloat()));
    QR.Find<TQRLabel>(QStringLiteral("lblTotCostsValue"))->SetCaption(Format(QStringLiteral("%m"), {total}));
    // Spread over the arable area, not the total area: 1180 on 40 gives 29.50. An arable area of 0
    // shows a zero amount.
    QR.Find<TQRLabel>(QStringLiteral("lblCostsPerHaValue"))->SetCaption(Format(QStringLiteral("%m"), {arable == 0 ? 0.0 : total / arable}));
}

// Builds the report for one budget and one paddock and previews it. Sections are prepared first,
// then the season row is opened, and the lines are collected before the footer that sums them up.
// An error from opening the season query goes on to the caller.
void ShowBudgetSummaryReport(int BudgetID, int PdkID)
{
    PushBusyCursor();
    auto form = std::make_unique<TBudgetSummaryRep>(nullptr);
    // Declared after the form, so it runs before the form is destroyed and can still reach FPY. It
    // covers the early return and exceptions as well as the normal end.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->FPY->Close();
    });
    form->lblCostPerHa->SetCaption(QStringLiteral("Cost") + SlashAreaUnit());
    form->BuildOperationList();
    form->FPY->ParamByName(QStringLiteral("A"))->SetAsInteger(BudgetID);
    form->FPY->ParamByName(QStringLiteral("B"))->SetAsInteger(PdkID);
    OpenDataset(form->FPY, ooReRaise);
    form->lblOtherCosts->SetCaption(OtherCostsCaption() + QLatin1Char(':'));
    // The cursor goes back to normal here because a message or the preview may now wait for the
    // user; the guard's later reset covers the paths that do not get this far.
    ResetBusyCursor();
    // Without a season row there is nothing to head or total the report with, so it stops before
    // any operation is read.
    if (form->FPY->Eof()) {
        ShowInfoMessage(form->Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again."));
        return;
    }
    form->CollectLines(BudgetID, PdkID);
    form->FillHeading();
    form->FillFooter();
    form->QR.Preview();
}
