// The food crop and barley quality-assurance reports: one pass over the chosen crop areas, and for
// each area over the operation groups, feeding the record band line by line.

#include "Reports/CropQAReports.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <algorithm>
#include <exception>

namespace {

const QString MachineryName = QStringLiteral("Machinery Operations");
const QString FertiliserName = QStringLiteral("Fertiliser Applications");
const QString ChemicalName = QStringLiteral("Chemical Applications");
const QString MonitoringName = QStringLiteral("Crop Monitoring");
const QString ManualName = QStringLiteral("Manual Tasks");

// The group queries share the column names Item, Rate and Unit, so AddGroups can read them all
// alike; here the area worked stands in the Rate column. Records without a WorkList row survive
// the left join, but a condition on a WorkList column then drops them. The brackets keep a
// condition with several terms together.
QString MachinerySQL(const QString& condition)
{
    return QStringLiteral("SELECT MachRecs.TheDate, MachRecs.JobNo, MachRecs.Year, MachRecs.PdkID, MachRecs.CropCode, "
                          "WorkList.Method AS Item, MachRecs.Area AS Rate, '' AS Unit FROM MachRecs LEFT JOIN WorkList "
                          "ON MachRecs.MethodID = WorkList.MethodId WHERE (MachRecs.PABRID = 0) AND (") + condition + QLatin1Char(')');
}

// The first machinery method of the job, the way the product went on.
QString JobMethod(const QString& table)
{
    // Min reduces the job's methods to the alphabetically first, so the subquery returns a single
    // value: "Boom" and "Aerial" give "Aerial". The alias JM keeps the inner MachRecs apart from
    // the outer tables.
    return QStringLiteral("(SELECT Min(WorkList.Method) FROM MachRecs AS JM INNER JOIN WorkList ON JM.MethodID = "
                          "WorkList.MethodId WHERE JM.JobNo = ") + table + QStringLiteral(".JobNo) AS Method");
}

// The argument is the rest of a comparison, operator included, such as "= 'H'" or "IN ('W', 'A',
// 'O')", and is pasted behind ChemType. The target is cut down to one by Min, so a record with
// several targets still yields one row.
QString ChemicalSQL(const QString& chemTypes)
{
    return QStringLiteral("SELECT ChemRecs.TheDate, ChemRecs.JobNo, ChemRecs.Year, ChemRecs.PdkID, ChemRecs.CropCode, "
                          "Consumables.Consumable AS Item, ChemRecs.Rate, Units.Unit AS Unit, (SELECT Min(TargetsList.ItemName) "
                          "FROM ChemRecsTgt INNER JOIN TargetsList ON ChemRecsTgt.TargetID = TargetsList.ItemID WHERE "
                          "ChemRecsTgt.ChemRecsKey = ChemRecs.AutoRecID) AS Target, ") + JobMethod(QStringLiteral("ChemRecs")) +
           QStringLiteral(" FROM (ChemRecs INNER JOIN Consumables ON ChemRecs.ConID = Consumables.ConID) LEFT JOIN Units ON "
                          "Consumables.ApplUnits = Units.UnitID WHERE (ChemRecs.PABRID = 0) AND (Consumables.ChemType ") + chemTypes +
           QLatin1Char(')');
}

// There is no Target column here; FieldText turns the missing field into an empty cell.
QString FertiliserSQL()
{
    return QStringLiteral("SELECT FertRecs.TheDate, FertRecs.JobNo, FertRecs.Year, FertRecs.PdkID, FertRecs.CropCode, "
                          "Consumables.Consumable AS Item, FertRecs.Rate, Units.Unit AS Unit, ") + JobMethod(QStringLiteral("FertRecs")) +
           QStringLiteral(" FROM (FertRecs INNER JOIN Consumables ON FertRecs.ConID = Consumables.ConID) LEFT JOIN Units ON "
                          "Consumables.ApplUnits = Units.UnitID WHERE (FertRecs.PABRID = 0)");
}

TSqlData Group(const QString& table, int recsID, const QString& operation, const QString& caption, const QString& sql)
{
    return TSqlData{table, recsID, operation, caption, sql};
}

bool IsChemicalOrFertiliser(const TSqlData& g) { return g.RecsID == 1143 || g.RecsID == 1145 || g.RecsID == 1003; }

// A text rate prints unchanged, a number as "#########0.###" unless it is 0.
QString RateText(TField* f)
{
    // A missing column and a null value both give an empty text.
    if (!f || f->IsNull())
        return QString();
    bool number = false;
    const double d = f->AsString().toDouble(&number);
    if (!number)
        return f->AsString();
    return d == 0 ? QString() : FormatFloat(QStringLiteral("#########0.###"), d);
}

// A date of 0 means that there is no date, which matches the default that MaxDate passes.
QString DateOrNA(TDateTime d) { return d > 0 ? DateToStr(d) : QStringLiteral("N/A"); }

// Callers treat a result of 0 as no matching record, so they have to test it before calculating
// with it.
TDateTime MaxDate(const QString& table, const QString& where)
{
    return GetDateTimeFromSQL(QStringLiteral("SELECT Max(TheDate) FROM ") + table + QStringLiteral(" WHERE ") + where, QString(), 0);
}

// Uses FindField, which returns null for an unknown column, where FieldByName would raise an
// error. AddGroups depends on this, since not every group query supplies Target, Method or
// LabrName.
QString FieldText(TDataSet* d, const char* name)
{
    TField* f = d ? d->FindField(QString::fromLatin1(name)) : nullptr;
    return f ? f->AsString() : QString();
}

// A client detail for the printed record; empty when the client has no registry row.
QString ClientDetail(int detail)
{
    // A failed lookup leaves a gap in the printed address and the report carries on.
    try {
        return GetClientBudgetField(detail);
    } catch (const std::exception&) {
        return QString();
    }
}

// One printed line of the record band: up to six cells, whether it heads something, draws a rule
// above itself, starts a new page (the first line of every area after the first), or stands for the
// area's charts.
struct TQALine {
    // May hold fewer than six texts; Preview treats the missing ones as empty.
    QStringList Cells;
    bool Heading = false;
    bool Rule = false;
    bool NewPage = false;
    // An index and not a pointer, because the Charts vector may move its elements as further areas
    // are added. -1 marks an ordinary line.
    int Charts = -1;    // index of the area's chart data
    double Height = 0;  // 0: the band's own
};

// Works in two phases. AddArea is called for each area and appends finished lines and chart data;
// Preview then plays the lines back in that order without touching the record tables again. ZEL
// selects the barley layout in both phases, so it is fixed at construction.
class TCropQAReport {
public:
    explicit TCropQAReport(bool zel) : ZEL(zel) {}
    bool ZEL;
    bool Rainfall = false, SeasonNotes = false, CombineIrrigationRainfall = false;
    std::vector<TSqlData> Groups;
    std::vector<TQALine> Lines;
    std::vector<TCropQAChartData> Charts;

    // The returned reference is good only until the next Add, because the vector may reallocate.
    // Set the line's extra properties at once.
    TQALine& Add(const QStringList& cells, bool heading = false)
    {
        Lines.push_back({cells, heading});
        return Lines.back();
    }
    void AddArea(const TReportAreaObject& a);
    void AddGroups(const TReportAreaObject& a);
    void Preview(const QString& title);
};

// Every text field of the barley record that would be empty prints "N/A".
QString NA(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("N/A") : s; }

// A unit's name; blank for no unit.
QString UnitName(int unitID, int flags) { return unitID > 0 ? GetUnitName(unitID, flags) : QString(); }

// The first labourer of the job's machinery work.
QString JobApplicator(int job)
{
    // The left joins also return machinery records without a labourer, so the loop passes over
    // empty names until it finds one. A job with no named labourer gives an empty text, which the
    // barley record prints as "N/A".
    auto q = OpenQuery(QStringLiteral("SELECT MachRecs.JobNo, LabrRecs.WorkRecsKey, LabrList.LabrName\n") +
                       QStringLiteral("FROM MachRecs LEFT JOIN (LabrRecs LEFT JOIN LabrList ON LabrList.LabrId = LabrRecs.LabrId) ON "
                                      "MachRecs.WorkRecsKey = LabrRecs.WorkRecsKey") +
                       QStringLiteral(" WHERE JobNo = %1").arg(job));
    for (; q && !q->Eof(); q->Next())
        if (const QString name = FieldText(q.get(), "LabrName"); !name.isEmpty())
            return name;
    return QString();
}

// Left edges of the six columns. The last one starts at 590 and is 128 wide, which gives the line
// width of 718; change these values together.
const double CellLefts[] = {0, 110, 240, 370, 480, 590};
const double CommentsWidth = 128;
const double LineWidth = 718; // the last column's right edge
const double CellGap = 6;

// The lines the comments take in their column of the barley record.
int CommentLines(const QString& comments)
{
    if (comments.trimmed().isEmpty())
        return 0;
    // Has to match the font size that Preview gives the report, or the counted lines will differ
    // from the printed ones.
    TQRFont font;
    font.Size = 8;
    int lines = 0;
    // Wraps greedily, word by word. If two words fit into 128 but a third does not, the third
    // starts line two and the count is 2. An empty paragraph between two others still counts as
    // one line.
    for (const QString& paragraph : comments.split(QLatin1Char('\n'))) {
        QString line;
        int count = 1;
        for (const QString& word : paragraph.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString wider = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word too wide for the column is left on a line of its own; the test for an empty
            // line stops it from adding a blank line before itself.
            if (!line.isEmpty() && QRTextWidth(font, wider) > CommentsWidth) {
                ++count;
                line = word;
            } else {
                line = wider;
            }
        }
        lines += count;
    }
    return lines;
}

// The sow rate of the area's first sowing: the rate, a blank and its units "per / unit"; blank
// without a sowing.
QString SowRateText(const QString& areaWhere)
{
    // The condition comes with bare column names, and the replacements put the table name in
    // front: "(PdkID = 5)" becomes "(CropRecsBrowse.PdkID = 5)". They look for the opening bracket
    // plus the name, so the spelling in AddArea must stay exactly like that.
    auto q = OpenQuery(QStringLiteral("SELECT CropRecsBrowse.* FROM CropRecsBrowse WHERE ") +
                       QString(areaWhere).replace(QStringLiteral("(PdkID"), QStringLiteral("(CropRecsBrowse.PdkID"))
                           .replace(QStringLiteral("([Year]"), QStringLiteral("(CropRecsBrowse.[Year]"))
                           .replace(QStringLiteral("(CropCode"), QStringLiteral("(CropRecsBrowse.CropCode")) +
                       QStringLiteral(" ORDER BY CropRecsBrowse.TheDate"));
    if (!q || q->Eof())
        return QString();
    const QString rate = FormatFloat(QStringLiteral("#########0.###"), q->FieldByName(QStringLiteral("SowRate"))->AsFloat());
    const QString units = UnitName(q->FieldByName(QStringLiteral("PlantUnits"))->AsInteger(), unShort);
    const QString per = UnitName(q->FieldByName(QStringLiteral("PlantUnitsPer"))->AsInteger(), unShort);
    // Without either unit the rate stands alone and the slash is dropped.
    return units.isEmpty() && per.isEmpty() ? rate : rate + QLatin1Char(' ') + Format(QStringLiteral("%s / %s"), {units, per});
}

// Collects the facts that both layouts need, then writes either the barley record, which returns
// early, or the food record. It only appends to Lines and Charts, so areas print in the order of
// the calls.
void TCropQAReport::AddArea(const TReportAreaObject& a)
{
    // Two scopes are used below: pdkWhere covers the paddock for the season, for soil tests and
    // season notes, and areaWhere adds the crop code, for sowing, harvest and crop figures.
    const QString pdkWhere = QStringLiteral("(PdkID = %1) AND ([Year] = %2)").arg(a.PdkID).arg(Quote(a.Season));
    const QString areaWhere = pdkWhere + QStringLiteral(" AND (CropCode = ") + Quote(a.CropCode) + QLatin1Char(')');
    QString cropName, variety, contract, germination, soilType, pdkNotes;
    double cropArea = 0, totYield = 0, pdkArea = 0;
    int gauge = 0, harvestUnit = 0, varietyID = 0;
    bool hasCrop = false;
    // The query joins three tables, so the condition's columns are tied to CropStats here, in the
    // same way as in SowRateText.
    if (auto q = OpenQuery(QStringLiteral("SELECT CropStats.*, CropNames.CropName, CropNames.HarvestUnit, CropVarieties.Variety FROM "
                                          "(CropStats LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID) LEFT JOIN CropVarieties "
                                          "ON CropStats.VarietyID = CropVarieties.VarietyID WHERE ") +
                           QString(areaWhere).replace(QStringLiteral("(PdkID"), QStringLiteral("(CropStats.PdkID"))
                               .replace(QStringLiteral("([Year]"), QStringLiteral("(CropStats.[Year]"))
                               .replace(QStringLiteral("(CropCode"), QStringLiteral("(CropStats.CropCode")));
        q && !q->Eof()) {
        // When no row is found the texts stay empty and the numbers 0, and the rest of the method
        // has to cope with that.
        hasCrop = true;
        cropName = FieldText(q.get(), "CropName");
        variety = FieldText(q.get(), "Variety");
        contract = FieldText(q.get(), "ContractNumber");
        germination = FieldText(q.get(), "Germination");
        cropArea = q->FieldByName("Area")->AsFloat();
        totYield = q->FieldByName("TotYield")->AsFloat();
        harvestUnit = q->FieldByName("HarvestUnit")->AsInteger();
        varietyID = q->FieldByName("VarietyID")->AsInteger();
    }
    // The paddock also names the rain gauge that supplies the monthly totals or the rainfall
    // chart. Without a paddock row the gauge stays 0.
    if (auto q = OpenQuery(QStringLiteral("SELECT * FROM PaddockList WHERE PdkID = %1").arg(a.PdkID)); q && !q->Eof()) {
        pdkArea = q->FieldByName("AArea")->AsFloat();
        gauge = q->FieldByName("GaugeID")->AsInteger();
        soilType = FieldText(q.get(), "SoilType");
        pdkNotes = FieldText(q.get(), "Notes");
    }
    const QString unit = QLatin1Char(' ') + AreaUnitShort();
    // These are the latest dates on record, and 0 when there is none.
    const TDateTime plant = MaxDate(QStringLiteral("CropRecs"), QStringLiteral("(PABRID = 0) AND ") + areaWhere);
    const TDateTime harvest = MaxDate(QStringLiteral("HarvRecs"), QStringLiteral("(PABRID = 0) AND ") + areaWhere);
    // Taken before this area adds anything, so it is false for the first area and true for those
    // after it.
    const bool newPage = !Lines.empty();
    if (ZEL) {
        // The user is told, but the record is still built, with "N/A" in place of the missing
        // texts.
        if (!hasCrop)
            ShowMessage(QStringLiteral("No Data Found...? "));
        // The previous crop: the one the sowing names, else the paddock's crop of the season before.
        QString previous;
        int prevCropID = 0;
        if (auto q = OpenQuery(QStringLiteral("SELECT * FROM CropRecs WHERE (PABRID = 0) AND ") + areaWhere); q && !q->Eof())
            if (TField* f = q->FindField(QStringLiteral("PrevCropID")))
                prevCropID = f->AsInteger();
        // A crop ID on the sowing takes precedence. If it is absent or has no name, the paddock's
        // crop of the year before is used: for season 2021 the query asks for 2020, whatever the
        // crop code.
        if (prevCropID > 0)
            previous = GetStringFromSQL(QStringLiteral("SELECT CropName FROM CropNames WHERE CropID=%1").arg(prevCropID), QString());
        if (previous.isEmpty())
            previous = GetStringFromSQL(QStringLiteral("SELECT CropNames.CropName FROM cropstats INNER JOIN CropNames ON cropstats.CropId = "
                                                       "CropNames.CropID WHERE (cropstats.PdkID = %1) AND (cropstats.[Year] = ")
                                                .arg(a.PdkID) + Quote(QString::number(a.Season.toInt() - 1)) + QLatin1Char(')'),
                                        QString());
        const QString address = ClientDetail(4) + QLatin1Char(' ') + ClientDetail(5) + QStringLiteral(", ") + ClientDetail(6) +
                                QStringLiteral(", ") + ClientDetail(7);
        if (!hasCrop) {
            Add({QStringLiteral("1. VARIETY")}, true).NewPage = newPage;
        } else {
            Add({QStringLiteral("1. VARIETY"), NA(variety), QStringLiteral("Previous Crop"), NA(previous)}, true).NewPage = newPage;
        }
        Add({QStringLiteral("2. PARTNER DETAIL"), QStringLiteral("Contract No."), NA(hasCrop ? contract : QString()), QStringLiteral("Grower"),
             NA(GetCurrentClientName())}, true);
        Add({QString(), QStringLiteral("Address"), NA(address.trimmed() == QLatin1String(",  ,") ? QString() : address)});
        Add({QStringLiteral("3. PADDOCK INFORMATION"), QStringLiteral("Paddock No."), NA(a.Pdk), QStringLiteral("Area"),
             FormatFloat(QStringLiteral("#########0.###"), cropArea) + unit}, true);
        Add({QString(), QStringLiteral("Soil Type"), NA(soilType), QStringLiteral("Paddock Comments"), NA(pdkNotes)});
        // Seed: the generation and certification of the seed sown, and when that seed was bought.
        QString generation, certification;
        if (auto q = OpenQuery(QStringLiteral("SELECT CertificationNo, LastSeedGeneration FROM InventorySeedGenerations WHERE ") + areaWhere);
            q && !q->Eof()) {
            generation = FieldText(q.get(), "LastSeedGeneration");
            certification = FieldText(q.get(), "CertificationNo");
        }
        // The substitute serves the lookup only, so purchases are not searched with an empty
        // certification number. The printed cell still shows "N/A".
        const QString certificationNo = certification.isEmpty() ? QStringLiteral("-1") : certification;
        const TDateTime purchased =
            GetDateTimeFromSQL(QStringLiteral("SELECT TheDate FROM Inventory WHERE (SeedGeneration = 1) AND (CertificationNo = ") +
                                   Quote(certificationNo) +
                                   QStringLiteral(") AND (VarietyID=%1) AND (Purchase <> 0) ORDER BY TheDate").arg(varietyID),
                               QString(), 0);
        Add({QStringLiteral("4. SEED INFORMATION"), QStringLiteral("Seed Generation"), NA(generation), QStringLiteral("Certification No."),
             NA(certification)}, true);
        Add({QString(), QStringLiteral("Date Purchased"), DateOrNA(purchased), QStringLiteral("Date Sown"), DateOrNA(plant)});
        Add({QString(), QStringLiteral("Sow Rate"), NA(SowRateText(areaWhere))});
        Add({QStringLiteral("5. CHEMICAL AND FERTILISER APPLICATIONS")}, true);
        TQALine& columns = Add({QStringLiteral("Date Applied"), QStringLiteral("Product Applied"), QStringLiteral("Application Rate"),
                                QStringLiteral("Application Method"), QStringLiteral("Applicator"), QStringLiteral("Comments")},
                               true);
        // Set before AddGroups runs, because the lines added there can invalidate the reference.
        columns.Height = 41;
        AddGroups(a);
        Add({QStringLiteral("6. WEATHER RECORDS")}, true);
        static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        // Runs parallel to the month names: the same index must mean the same month in both
        // arrays.
        static const char* const totals[] = {"JanTot", "FebTot", "MarTot", "AprTot", "MayTot", "JunTot",
                                             "JulTot", "AugTot", "SepTot", "OctTot", "NovTot", "DecTot"};
        auto q = OpenQuery(QStringLiteral("SELECT MonthTot.* FROM MonthTot WHERE (gaugeid=%1) AND (Year=\"%2\")").arg(gauge).arg(a.Season));
        // One row holds the whole year. Without it all twelve months print "NR", while a recorded
        // month without rain prints 0, so the two cases stay distinct.
        const bool recorded = q && !q->Eof();
        // Two lines of six months, as the band has six cells: indexes 0 to 5, then 6 to 11.
        for (int half = 0; half < 2; ++half) {
            QStringList cells;
            for (int m = half * 6; m < half * 6 + 6; ++m)
                cells << QString::fromLatin1(months[m]) + QLatin1Char(' ') +
                             (recorded ? FormatFloat(QStringLiteral("0.#"), q->FieldByName(QString::fromLatin1(totals[m]))->AsFloat())
                                       : QStringLiteral("NR"));
            Add(cells);
        }
        QString weatherNotes, acquirersNotes;
        // The literals stand in double quotes, so a double quote inside the crop code is doubled
        // to keep it from ending the literal early.
        if (auto n = OpenQuery(QStringLiteral("SELECT CropQANotes.* FROM CropQANotes WHERE (PdkID=%1) AND (Year=\"%2\") AND (CropCode = \"%3\")")
                                   .arg(a.PdkID).arg(a.Season, QString(a.CropCode).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
            n && !n->Eof()) {
            weatherNotes = FieldText(n.get(), "WeatherNotes");
            acquirersNotes = FieldText(n.get(), "AcquirersNotes");
        }
        Add({QStringLiteral("Unusual Weather Occurrences"), NA(weatherNotes)});
        Add({QStringLiteral("7. HARVEST"), QStringLiteral("Date Harvested"), DateOrNA(harvest), QStringLiteral("Date Winrowed"),
             DateOrNA(MaxDate(QStringLiteral("MachRecs"), QStringLiteral("(PABRID = 0) AND ") + areaWhere + QStringLiteral(" AND (MachOpID = 11)")))},
            true);
        // The test on the area avoids a division by zero and gives 0.0 instead. A yield of 50 from
        // an area of 20 prints as 2.5.
        Add({QString(), QStringLiteral("Tonnage Harvested "), FormatFloat(QStringLiteral("0.##"), totYield), QStringLiteral("Yield/Hectare"),
             QString::asprintf("%.1f", cropArea > 0 ? totYield / cropArea : 0.0) + QStringLiteral(" T/Ha")});
        Add({QStringLiteral("8. GENERAL COMMENTS : PERFORMANCE OF THE VARIETY"), NA(acquirersNotes)}, true);
        Add({QStringLiteral("I hereby certify that this record is true and correct and records all agrochemical and/or fertiliser usage on "
                            "land, machinery and the crop as specified above and unless specified, applied to the total crop.")});
        Add({QStringLiteral("SIGNED __________________________ NAME___________________________ DATE _________________")});
        // The barley record ends here; the history, charts and season notes below belong to the
        // food report.
        return;
    }
    QString previous, before, yearsSince;
    CropQAHistory(a.PdkID, a.Season, cropName, previous, before, yearsSince);
    const QString group = GetStringFromSQL(QStringLiteral("SELECT GroupName FROM PdkGroups WHERE ") + areaWhere, QString());
    Add({QStringLiteral("Paddock :"), a.Pdk, QStringLiteral("Crop :"), cropName, QStringLiteral("Variety :"), variety}).NewPage = newPage;
    Add({QStringLiteral("Plant Date :"), DateOrNA(plant), QStringLiteral("Contract:"), QString(), QStringLiteral("Seed Source/Supplier:"), QString()});
    Add({QStringLiteral("Management Group:"), group, QStringLiteral("Paddock Area:"), FormatFloat(QStringLiteral("#########0.###"), pdkArea) + unit,
         QStringLiteral("Crop Area:"), FormatFloat(QStringLiteral("#########0.###"), cropArea) + unit});
    Add({QStringLiteral("Previous Crop:"), previous, QStringLiteral("Crop Before That:"), before, QStringLiteral("Years Since Same Crop:"), yearsSince});
    // Searched by paddock and season without the crop code, so a soil test counts for each crop
    // grown there that season.
    const TDateTime soil = MaxDate(QStringLiteral("SoilRecs"), QStringLiteral("(PABRID = 0) AND ") + pdkWhere);
    Add({QStringLiteral("Sow Rate:"), SowRateText(areaWhere), QStringLiteral("Germination %:"), germination, QStringLiteral("Soil Test Completed:"),
         soil > 0 ? DateToStr(soil) : QStringLiteral("No test performed")});
    const QString harvestUnitName = UnitName(harvestUnit, unLong);
    Add({QStringLiteral("Total Crop Yield:"),
         FormatFloat(QStringLiteral("#########0.###"), totYield) + QLatin1Char(' ') + harvestUnitName + QStringLiteral(" (") +
             FormatFloat(QStringLiteral("#########0.###"), SafeDivide(totYield, cropArea)) + QLatin1Char(' ') + harvestUnitName +
             QStringLiteral(" / ") + AreaUnitShort() + QLatin1Char(')'),
         QStringLiteral("Harvest Date :"), DateOrNA(harvest)});
    // The line that carries the charts is added only if at least one is wanted. Its index is the
    // last position in Charts after the push, so the first area with charts gets 0.
    TCropQAChartData charts = CropQAChartData(a, gauge, Rainfall, CombineIrrigationRainfall);
    if (charts.Rainfall || charts.Irrigation || charts.Combined) {
        Charts.push_back(std::move(charts));
        Add({}).Charts = int(Charts.size()) - 1;
    }
    AddGroups(a);
    if (SeasonNotes) {
        const QString notes = GetStringFromSQL(QStringLiteral("SELECT Notes FROM FPYStats WHERE ") + pdkWhere, QString());
        if (!notes.trimmed().isEmpty())
            Add({QStringLiteral("Season Notes:"), notes});
    }
}

// Runs each group's query for one area and appends its rows, in the order of Groups. A group with
// no rows leaves no trace, not even a heading.
void TCropQAReport::AddGroups(const TReportAreaObject& a)
{
    // The starting values differ from the first real kind, so the first group with rows prints its
    // operation name. After that the name prints only when the kind changes: land preparation and
    // planting share one machinery heading, while harvest work gets a new one if fertiliser or
    // chemical rows came between.
    int lastKind = -999;
    int lastJob = -1;
    QString lastItem, lastCaption;
    for (const TSqlData& g : Groups) {
        // A copy, because the conditions added below belong to this area and the group's own text
        // is used again for the next one.
        QString sql = g.SQL;
        // The last bracket is left open on purpose; the next statement closes it, for monitoring
        // after adding the alternative crop code. Without that bracket the OR would let in records
        // of other paddocks and years.
        QString condition = QStringLiteral("([%1].PdkID = %2) AND ([%1].Year = %3) AND ([%1].CropCode = %4")
                                .arg(g.TableName).arg(a.PdkID).arg(Quote(a.Season), Quote(a.CropCode));
        // A crop monitoring record of the whole paddock ("#") belongs to every crop of it.
        condition += g.RecsID == 1148 ? QStringLiteral(" OR [%1].CropCode = %2)").arg(g.TableName, Quote(QStringLiteral("#")))
                                      : QStringLiteral(")");
        InsertSQLWhere(sql, condition);
        SetSQLSortOrder(sql, QStringLiteral("TheDate"), QStringLiteral("ASC"));
        std::unique_ptr<TkxQuery> q;
        // A query that fails is reported with its group's name and skipped, so the other groups
        // still print.
        try {
            q = OpenQuery(sql, 1);
        } catch (const std::exception& e) {
            ShowDatasetError(e, nullptr, g.OperationName + QStringLiteral(" : ") + g.Caption);
            continue;
        }
        if (!q || q->Eof())
            continue;
        if (!ZEL) {
            if (g.RecsID != lastKind)
                Add({g.OperationName}, true);
            lastKind = g.RecsID;
            const bool chemical = g.RecsID == 1143;
            const bool monitoring = g.RecsID == 1148;
            // The titles match the cells of the rows below by position: caption or blank, date,
            // item, rate or reading, target or growth stage, method. For kinds without such a
            // value the title stays empty.
            Add({g.Caption, QStringLiteral("Date"), QStringLiteral("Item"),
                 monitoring ? QStringLiteral("Reading or Count") : g.RecsID == 1152 ? QStringLiteral("Application Rate") : QString(),
                 monitoring ? QStringLiteral("Growth Stage")
                            : chemical && g.Caption.compare(QStringLiteral("Wetters and Oils"), Qt::CaseInsensitive) != 0 ? QStringLiteral("Target") : QString(),
                 chemical || g.RecsID == 1145 ? QStringLiteral("Method") : QString()}, true);
        }
        for (; !q->Eof(); q->Next()) {
            const int job = q->FieldByName("JobNo")->AsInteger();
            const QString item = FieldText(q.get(), "Item");
            const QString method = FieldText(q.get(), "Method");
            const TDateTime date = q->FieldByName("TheDate")->AsDateTime();
            // Compared with the row just before, so it has to be worked out before lastJob and
            // lastItem are overwritten. If job 7 lists the same product twice in a row, the second
            // food line shows only its method.
            const bool repeat = IsChemicalOrFertiliser(g) && job == lastJob && item == lastItem;
            lastJob = job;
            lastItem = item;
            if (ZEL) {
                // The barley caption is tied to the first row that carries it and has to be added
                // before that row.
                const bool newCaption = g.Caption != lastCaption;
                lastCaption = g.Caption;
                QString applicator = FieldText(q.get(), "LabrName");
                // Grain treatments bring their signatory along as LabrName; for other groups the
                // name comes from the job's labour records.
                if (applicator.isEmpty())
                    applicator = JobApplicator(job);
                const QString comments = GetStringFromSQL(QStringLiteral("Select notes from Jobnotes") + QStringLiteral(" WHERE JobNo = %1").arg(job),
                                                          QString());
                // Rates are given per unit of area, such as "2 L/ha", except for grain treatments,
                // where the unit stands alone.
                const QString rate = RateText(q->FindField("Rate")) + QLatin1Char(' ') + FieldText(q.get(), "Unit") +
                                     (g.RecsID == 1004 ? QString() : QLatin1Char('/') + AreaUnitShort());
                if (newCaption)
                    Add({g.Caption}, true).Rule = true;
                TQALine& line = Add({DateOrNA(date), NA(item), rate.trimmed(), NA(method), NA(applicator), comments});
                // Allows 20 per line of comments and at least one line: three lines give 60, no
                // comments give 20.
                line.Height = 20 * std::max(1, CommentLines(comments));
            } else if (repeat) {
                Add({QString(), QString(), QString(), QString(), QString(), method});
            } else {
                Add({QString(), DateOrNA(date), item.isEmpty() ? QStringLiteral("N/A") : item,
                     (RateText(q->FindField("Rate")) + QLatin1Char(' ') + FieldText(q.get(), "Unit")).trimmed(), FieldText(q.get(), "Target"), method});
            }
        }
    }
}

// Sets up one detail band that is printed once for each entry of Lines, with a child band for the
// charts. The handlers hold references to local variables, so the report has to finish within this
// method.
void TCropQAReport::Preview(const QString& title)
{
    TQuickRep QR;
    QR.ReportTitle = title;
    QR.Font.Size = 8;
    TQRBand* header = QR.AddBand(rbPageHeader, QStringLiteral("PageHeaderBand"));
    header->AddLabel(QStringLiteral("ReportTitle"), ZEL ? QStringLiteral("ZEL Barley Quality Assurance Records") : title, 0);
    if (!ZEL)
        header->AddLabel(QStringLiteral("TradeName"), QStringLiteral("Trading Name:  ") + GetCurrentClientName(), 0, 18);
    header->Height = 36;
    TQRBand* detail = QR.AddBand(rbDetail, QStringLiteral("RecordBand"));
    // Kept because the handler changes the band's height from line to line and needs the original
    // value back for lines without their own.
    const double detailHeight = detail->Height;
    std::vector<TQRLabel*> cells;
    // Each cell wraps within the room it has on its line (the band grows with it): the comments of a
    // barley row within their column, a title or a long value up to the next cell that prints.
    for (int i = 0; i < 6; ++i) {
        TQRLabel* cell = detail->AddLabel(QStringLiteral("Cell%1").arg(i), QString(), CellLefts[i]);
        cell->AutoSize = false;
        // Only a starting width; the band's handler sets the left edge and width anew for each
        // line.
        cell->Width = i == 5 ? CommentsWidth : CellLefts[i + 1] - CellLefts[i] - CellGap;
        cell->WordWrap = true;
        cell->AutoStretch = true;
        cells.push_back(cell);
    }

    // The area's charts: irrigation at the left and rainfall beside it, or one combined chart.
    TQRChildBand* chartBand = detail->ChildBand();
    chartBand->Name = QStringLiteral("ChartBand");
    chartBand->Height = 250;
    auto* irrigationChart = chartBand->Add<TQRChart>(QStringLiteral("IrrigationChart"));
    auto* rainfallChart = chartBand->Add<TQRChart>(QStringLiteral("RainfallChart"));
    auto* combinedChart = chartBand->Add<TQRChart>(QStringLiteral("CombinedChart"));
    const double halfWidth = 350, fullWidth = 710;
    for (TQRChart* c : {irrigationChart, rainfallChart, combinedChart}) {
        c->Top = 4;
        c->Height = 240;
    }

    // The position in Lines, shared by the handlers. It returns to 0 whenever the report starts,
    // so a repeated run begins again with the first line.
    std::size_t at = 0;
    QR.BeforePrint = [&at](TQuickRep*, bool&) { at = 0; };
    // Only tests whether lines remain; the detail band's handler moves the position on. Advancing
    // here as well would skip lines.
    QR.OnNeedData = [this, &at](TQuickRep*, bool& more) { more = at < Lines.size(); };
    detail->BeforePrint = [this, &at, cells, detailHeight](TQRBand* band, bool&) {
        // Moves on while reading, so for the rest of this line's printing the current entry is at
        // - 1, which the chart band relies on.
        const TQALine& line = Lines[at++];
        band->ForceNewPage = line.NewPage;
        band->Frame.DrawTop = line.Rule;
        // A chart line takes no height of its own, since only its child band has something to
        // show.
        band->Height = line.Charts >= 0 ? 0 : line.Height > 0 ? line.Height : detailHeight;
        // A heading's title wraps within the room up to the next cell, keeping the columns under it; on
        // other lines a caption wider than its column pushes the cells after it along, and only text
        // longer than the rest of the line wraps.
        const auto text = [&line](int i) { return i < line.Cells.size() ? line.Cells[i] : QString(); };
        double nextFree = 0;
        for (int i = 0; i < 6; ++i) {
            TQRLabel* cell = cells[i];
            cell->Font().Bold = line.Heading;
            // Trace of an ordinary line: a caption 150 wide in the first cell, with the second
            // cell filled, has 110 - 0 - 6 = 104 of room, so it takes 150 and nextFree becomes
            // 156. The second cell then starts at 156 instead of 110. In a heading it stays at 110
            // and the caption wraps within 104.
            const double left = line.Heading ? CellLefts[i] : std::max(CellLefts[i], nextFree);
            cell->Left = left;
            int next = i + 1;
            // Empty cells lend their room to the text before them: with cells 1 and 2 empty, cell
            // 0 reaches up to cell 3 at 370, less the gap.
            while (next < 6 && text(next).isEmpty())
                ++next;
            const double room = (next < 6 ? CellLefts[next] : LineWidth) - left - CellGap;
            const double natural = QRTextWidth(cell->Font(), text(i));
            // The last column keeps its width of 128 unless it has been pushed to the right, where
            // the end of the line cuts it shorter.
            if (i == 5)
                cell->Width = std::min(CommentsWidth, LineWidth - left);
            else
                cell->Width = line.Heading ? room : std::min(std::max(room, natural), LineWidth - left);
            cell->SetCaption(text(i));
            // An empty cell takes no space, so it does not push the following ones along.
            if (!text(i).isEmpty())
                nextFree = left + std::min(cell->Width, natural) + CellGap;
        }
    };
    chartBand->BeforePrint = [&, this](TQRBand*, bool& print) {
        // The detail handler has already moved the position past this line.
        const TQALine& line = Lines[at - 1];
        print = line.Charts >= 0;
        if (!print)
            return;
        const TCropQAChartData& data = Charts[std::size_t(line.Charts)];
        irrigationChart->Enabled = data.Irrigation;
        rainfallChart->Enabled = data.Rainfall;
        combinedChart->Enabled = data.Combined;
        irrigationChart->Left = 0;
        // Two charts side by side take 350 each with 10 between them, which adds up to the full
        // 710. A chart on its own gets the full width.
        irrigationChart->Width = data.Rainfall ? halfWidth : fullWidth;
        rainfallChart->Left = data.Irrigation ? halfWidth + 10 : 0;
        rainfallChart->Width = data.Irrigation ? halfWidth : fullWidth;
        combinedChart->Left = 0;
        combinedChart->Width = fullWidth;
        // The same three chart objects serve all areas, so they are filled again for each chart
        // line just before it prints.
        FillCropQACharts(data, rainfallChart->Chart(), irrigationChart->Chart(), combinedChart->Chart());
    };
    QR.Preview();
}

// A null list gives an empty result, and entries without an area object are left out. The pointers
// are borrowed from the list, which has to outlive their use.
std::vector<TReportAreaObject*> AreasOf(TStringList* areas)
{
    std::vector<TReportAreaObject*> list;
    for (int i = 0; areas && i < areas->Count(); ++i)
        if (auto* a = dynamic_cast<TReportAreaObject*>(areas->Objects(i)))
            list.push_back(a);
    return list;
}

} // namespace

// The order of the groups is the order of printing. Each group's table name has to be one that its
// query selects from, because AddGroups puts that name in front of the paddock, year and crop
// conditions.
std::vector<TSqlData> FoodQAGroups(bool cropMonitoring, bool allMachinery, bool manualTasks)
{
    std::vector<TSqlData> g;
    const QString mach = QStringLiteral("Machrecs");
    const QString chem = QStringLiteral("Chemrecs");
    g.push_back(Group(mach, 1152, MachineryName, QStringLiteral("Land Preparation"), MachinerySQL(QStringLiteral("WorkList.MachOpID IN (1, 3, 4, 6, 10, 12)"))));
    g.push_back(Group(mach, 1152, MachineryName, QStringLiteral("Planting and Seeding Operations"), MachinerySQL(QStringLiteral("WorkList.MachOpID = 7"))));
    g.push_back(Group(QStringLiteral("Fertrecs"), 1145, FertiliserName, FertiliserName, FertiliserSQL()));
    // Both name lists are joined on the same ProblemID, and the record's type decides which name
    // applies: type 0 takes it from CMonItemsMaster, types 1 and 2 from TargetsList. The growth
    // stage is returned as Target so that it lands in the same cell as a chemical's target.
    if (cropMonitoring)
        g.push_back(Group(QStringLiteral("Cmonrecs"), 1148, MonitoringName, QStringLiteral("Crop Monitoring and Observations"),
                          QStringLiteral("SELECT CMonRecs.TheDate, CMonRecs.JobNo, IIf(CMonRecs.CmonType = 0, CMonItemsMaster.Item, "
                                         "TargetsList.ItemName) AS Item, CMonRecs.Reading AS Rate, '' AS Unit, GrowthStagesMaster.Stage AS "
                                         "Target FROM ((CMonRecs LEFT JOIN TargetsList ON CMonRecs.ProblemID = TargetsList.ItemID) LEFT JOIN "
                                         "CMonItemsMaster ON CMonRecs.ProblemID = CMonItemsMaster.ItemID) LEFT JOIN GrowthStagesMaster ON "
                                         "CMonRecs.GrowthID = GrowthStagesMaster.GrowthID WHERE (CMonRecs.PABRID = 0) AND (CMonRecs.CmonType < 3) "
                                         "AND EXISTS (SELECT 1 FROM CropStats WHERE CropStats.PdkID = CMonRecs.PdkID AND CropStats.Year = "
                                         "CMonRecs.Year)")));
    // Each caption is paired with the comparison that ChemicalSQL appends to ChemType. The groups
    // share one kind, so consecutive ones stand under a single operation heading, each with its
    // own column titles.
    const struct { const char* caption; const char* types; } chems[] = {
        {"Seed Dressings", "= 'S'"}, {"Herbicides", "= 'H'"}, {"Insecticides", "= 'I'"}, {"Regulators", "= 'R'"},
        {"Defoliants", "= 'D'"}, {"Fungicides", "= 'F'"}, {"Wetters and Oils", "IN ('W', 'A', 'O')"}};
    for (const auto& c : chems)
        g.push_back(Group(chem, 1143, ChemicalName, QString::fromLatin1(c.caption), ChemicalSQL(QString::fromLatin1(c.types))));
    g.push_back(Group(mach, 1152, MachineryName, QStringLiteral("Harvest Operations"), MachinerySQL(QStringLiteral("WorkList.MachOpID IN (2, 9, 11)"))));
    if (allMachinery)
        g.push_back(Group(mach, 1152, MachineryName, QStringLiteral("Other Machinery Operations"),
                          MachinerySQL(QStringLiteral("WorkList.MachOpID <> 0 AND WorkList.MachOpID > 12"))));
    // The hours go out as the rate with "hrs" as the unit, so manual tasks need no case of their
    // own in AddGroups.
    if (manualTasks)
        g.push_back(Group(QStringLiteral("Manurecs"), 1138, ManualName, ManualName,
                          QStringLiteral("SELECT ManuRecs.TheDate, ManuRecs.JobNo, WorkList.Method AS Item, ManuRecs.Hours AS Rate, "
                                         "'hrs' AS Unit FROM ManuRecs LEFT JOIN WorkList ON ManuRecs.MethodID = WorkList.MethodId "
                                         "WHERE (ManuRecs.PABRID = 0)")));
    return g;
}

// The grain treatments name HarvRecs as their table, so AddGroups limits the harvest to the area,
// and the treatments follow through the shared HarvDestID. DISTINCT prints a treatment once even
// if several harvest records lead to it.
std::vector<TSqlData> ZELBarleyQAGroups()
{
    std::vector<TSqlData> g;
    const QString chem = QStringLiteral("Chemrecs");
    const struct { const char* caption; const char* types; } chems[] = {
        {"Seed Treatments", "= 'S'"}, {"Herbicides", "= 'H'"}, {"Regulators", "= 'R'"}, {"Fungicides", "= 'F'"}, {"Insecticides", "= 'I'"}};
    for (const auto& c : chems)
        g.push_back(Group(chem, 1143, ChemicalName, QString::fromLatin1(c.caption), ChemicalSQL(QString::fromLatin1(c.types))));
    g.push_back(Group(chem, 1003, QStringLiteral("Other Chemicals"), QStringLiteral("Other Chemicals"),
                      ChemicalSQL(QStringLiteral("NOT IN ('D', 'F', 'H', 'I', 'R', 'S')"))));
    g.push_back(Group(QStringLiteral("Fertrecs"), 1145, FertiliserName, QStringLiteral("Fertilisers"), FertiliserSQL()));
    // Treatments of the harvested grain in store within 170 days after its harvest, signed by their applicator.
    g.push_back(Group(QStringLiteral("HarvRecs"), 1004, QStringLiteral("Grain Treatments"), QStringLiteral("Grain Treatments"),
                      QStringLiteral("SELECT DISTINCT InvChemRecsBrowse.TheDate, InvChemRecsBrowse.JobNo, InvChemRecsBrowse.Consumable AS Item, "
                                     "InvChemRecsBrowse.Rate, InvChemRecsBrowse.ApplUnit AS Unit, InvChemRecsBrowse.Signatory AS LabrName, "
                                     "'' AS Method FROM InvChemRecsBrowse INNER JOIN HarvRecs ON "
                                     "InvChemRecsBrowse.HarvDestID = HarvRecs.HarvDestID WHERE (HarvRecs.PABRID = 0) AND "
                                     "(InvChemRecsBrowse.TheDate > HarvRecs.TheDate) AND (InvChemRecsBrowse.TheDate < HarvRecs.TheDate + 170)")));
    return g;
}

// The period runs from the first sowing to the last harvest. Without a harvest it ends on 31
// December of the season; without a sowing it starts on the first of the month in which the day
// 365 days before the end falls. Season 2021 with neither record gives 1 December 2020 to 31
// December 2021.
void CropQAChartYear(const TReportAreaObject& a, TDateTime& start, TDateTime& end)
{
    const QString where = QStringLiteral("(PABRID = 0) AND (PdkID = %1) AND ([Year] = %2) AND (CropCode = %3)")
                              .arg(a.PdkID).arg(Quote(a.Season), Quote(a.CropCode));
    end = MaxDate(QStringLiteral("HarvRecs"), where);
    if (end <= 0)
        end = EncodeDate(a.Season.toInt(), 12, 31);
    start = StartOfTheMonth(end - 365);
    const TDateTime sown = GetDateTimeFromSQL(QStringLiteral("SELECT Min(TheDate) FROM CropRecs WHERE ") + where, QString(), 0);
    if (sown > 0)
        start = sown;
}

// Turns the daily readings of one gauge into totals of seven days, counted from the start date and
// not from a calendar weekday, and stores them in the work table for CropQAChartData to read.
void FillWeeklyRain(int gaugeID, TDateTime start, TDateTime end)
{
    // The table is reused for each area, so rows from the previous call would otherwise mix with
    // the new ones.
    RunWorkSQL(QStringLiteral("DELETE FROM DailyRain"));
    int sy = 0, sm = 0, sd = 0, ey = 0, em = 0, ed = 0;
    DecodeDate(start, sy, sm, sd);
    DecodeDate(end, ey, em, ed);
    QHash<int, std::vector<double>> months;   // year * 100 + month: rain of days 1 to 31
    // Year * 100 + month makes months comparable across the turn of the year: 202012 comes before
    // 202101.
    auto q = OpenQuery(QStringLiteral("SELECT DayTotal.* FROM DayTotal WHERE (GaugeID = %1) AND (((Year * 100) + Month) >= %2) AND "
                                      "(((Year * 100) + Month) <= %3) ORDER BY GaugeID, Year, Month")
                           .arg(gaugeID).arg(sy * 100 + sm).arg(ey * 100 + em));
    for (; q && !q->Eof(); q->Next()) {
        // 32 places let the day of the month serve directly as the index; place 0 is unused.
        std::vector<double> days(32, 0.0);
        for (int d = 1; d <= 31; ++d)
            days[d] = q->FieldByName(QStringLiteral("Day%1").arg(d))->AsFloat();
        months.insert(q->FieldByName("Year")->AsInteger() * 100 + q->FieldByName("Month")->AsInteger(), days);
    }
    const auto write = [gaugeID](TDateTime week, double total) {
        ExecuteWorkSQL(QStringLiteral("INSERT INTO dailyrain (gauge,thedate,rainfall) VALUES (%1,%2,%3)")
                           .arg(gaugeID).arg(DateToSQLStr(false, week), FloatToSQLStr(total)));
    };
    TDateTime week = std::floor(start);
    double total = 0;
    for (TDateTime day = std::floor(start); day <= end; day += 1) {
        int y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        // A month without a row counts as dry, so a gap in the readings does not break the run of
        // weeks.
        const auto it = months.constFind(y * 100 + m);
        const double rain = it == months.constEnd() ? 0 : it.value()[d];
        // With a start on 1 March, days 1 to 7 add up. Day 8 lies past week + 6, so the total is
        // written under 1 March, the week moves to 8 March and the new total begins with the rain
        // of day 8. Starting from 0 there would lose that day.
        if (day <= week + 6) {
            total += rain;
        } else {
            write(week, total);
            week += 7;
            total = rain;
        }
    }
    // The last week, cut short by the end date, gets its bar as well.
    if (week <= end)
        write(week, total);
}

// Irrigation is read in any case, but rain only if a chart will show it. The result's flags tell
// the caller which charts to print, and its points feed FillCropQACharts.
TCropQAChartData CropQAChartData(const TReportAreaObject& a, int gaugeID, bool rainfall, bool combine)
{
    TCropQAChartData data;
    const QString where = QStringLiteral("(IrriRecs.PABRID = 0) AND (IrriRecs.PdkID = %1) AND (IrriRecs.[Year] = %2)").arg(a.PdkID).arg(Quote(a.Season));
    auto irrigation = OpenQuery(QStringLiteral("SELECT IrriRecs.TheDate, PumpList.Pump AS Item, IrriRecs.AppRate AS Rate, 'mm.' AS Unit FROM "
                                               "IrriRecs LEFT JOIN PumpList ON IrriRecs.PumpID = PumpList.PumpID WHERE ") + where +
                                QStringLiteral(" ORDER BY IrriRecs.TheDate"));
    for (; irrigation && !irrigation->Eof(); irrigation->Next())
        data.Irrigations.emplace_back(irrigation->FieldByName(QStringLiteral("TheDate"))->AsDateTime(),
                                      irrigation->FieldByName(QStringLiteral("Rate"))->AsFloat());
    // Combining takes precedence over the two separate charts. The irrigation chart needs at least
    // one record, while the rainfall and combined charts are shown on request even without points.
    data.Combined = combine;
    data.Irrigation = !combine && !data.Irrigations.empty();
    data.Rainfall = rainfall && !combine;
    // Leaves before the work table is rebuilt, since no chart would use the rain.
    if (!data.Rainfall && !data.Combined)
        return data;
    TDateTime start = 0, end = 0;
    CropQAChartYear(a, start, end);
    data.RainfallTitle = Format(QStringLiteral("Weekly Rainfall Totals for 12 Months to %s"), {DateToStr(end)});
    // Must come before the query below, which reads the work table without naming a gauge or a
    // period.
    FillWeeklyRain(gaugeID, start, end);
    // Weeks without rain are left out and so get no bar.
    auto rain = OpenWorkQuery(QStringLiteral("SELECT dailyrain.TheDate, ' ' AS Item, dailyrain.Rainfall AS Rate, ' mm.' AS Unit\n"
                                             "FROM dailyrain\nwhere (Rainfall > 0) ORDER BY TheDate"));
    for (; rain && !rain->Eof(); rain->Next())
        data.Rain.emplace_back(rain->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), rain->FieldByName(QStringLiteral("Rate"))->AsFloat());
    return data;
}

// Fills all three charts whatever the flags say; Preview enables the ones that apply.
void FillCropQACharts(const TCropQAChartData& data, TChart& rainfall, TChart& irrigation, TChart& combined)
{
    const auto setUp = [](TChart& chart, const QString& title, const QString& axisTitle) {
        // The charts are used again for the next area, whose bars would otherwise join those
        // already there.
        chart.FreeAllSeries();
        chart.Title.Text = QStringList{title};
        chart.View3D = false;
        chart.Legend.Visible = false;
        chart.BottomAxis.DateTimeFormat = QStringLiteral("dd/MM/yy");
        chart.BottomAxis.LabelsAngle = 90;
        chart.LeftAxis.AxisValuesFormat = QStringLiteral("#,##0.#");
        chart.LeftAxis.Title = axisTitle;
    };
    const auto bars = [](TChart& chart, const QString& title, const QColor& colour, const std::vector<std::pair<TDateTime, double>>& points) {
        auto* s = chart.AddSeries<TBarSeries>(title);
        s->Title = title;
        s->SeriesColor = colour;
        s->BarWidthPercent = 40;
        s->Marks.Visible = false;
        for (const auto& [date, value] : points)
            s->AddXY(date, value);
    };
    setUp(rainfall, data.RainfallTitle, QStringLiteral("Rain mm."));
    bars(rainfall, QStringLiteral("Rainfall"), QColor(Qt::darkGreen), data.Rain);
    setUp(irrigation, QStringLiteral("Irrigation"), QStringLiteral("Irrigation mm."));
    bars(irrigation, QStringLiteral("Irrigation"), QColor(Qt::blue), data.Irrigations);
    setUp(combined, QStringLiteral("Weekly Rainfall & Irrigation Totals"), QStringLiteral("mm."));
    // Has to follow setUp, which hides the legend. Only this chart carries two series that need
    // telling apart.
    combined.Legend.Visible = true;
    bars(combined, QStringLiteral("Rainfall"), QColor(Qt::darkGreen), data.Rain);
    bars(combined, QStringLiteral("Irrigation"), QColor(Qt::blue), data.Irrigations);
}

void CropQAHistory(int pdkID, const QString& season, const QString& cropName, QString& previous, QString& before, QString& yearsSince)
{
    // The defaults stand for a paddock without earlier crops, and yearsSince keeps its own if the
    // crop was not grown there before.
    previous = before = yearsSince = QStringLiteral("N/A");
    auto q = OpenQuery(QStringLiteral("SELECT Year, cropstats.CropId, CropNames.CropName FROM cropstats INNER JOIN CropNames ON "
                                      "cropstats.CropId = CropNames.CropID WHERE ([year] < ") + Quote(season) +
                       QStringLiteral(") AND (pdkid = %1) ").arg(pdkID) + QStringLiteral("ORDER BY cropstats.Year DESC"));
    // The rows run from the newest year back. For wheat in 2021 after barley in 2020, wheat in
    // 2019 and wheat in 2017, previous is barley, before is wheat and yearsSince is 2.
    for (int row = 0; q && !q->Eof(); q->Next(), ++row) {
        const QString name = q->FieldByName("CropName")->AsString();
        if (row == 0)
            previous = name;
        else if (row == 1)
            before = name;
        // The "N/A" doubles as the sign that nothing was found yet, so only the most recent match
        // counts. The test for an empty name keeps an area without a crop from matching rows with
        // a blank one.
        if (yearsSince == QLatin1String("N/A") && !cropName.isEmpty() && name == cropName)
            yearsSince = QString::number(season.toInt() - q->FieldByName("Year")->AsInteger());
    }
}

// Options and groups have to be set before the first AddArea, which reads them while it builds the
// lines. Without any area object the user gets a message and no preview opens.
void ShowFoodQAReport(TStringList* areas, bool rainfall, bool cropMonitoring, bool combineIrrigationAndRainfall, bool seasonNotes,
                      bool allMachineryEvents, bool manualTasks)
{
    const QString title = QStringLiteral("Food Quality Assurance Report");
    TCropQAReport rep(false);
    rep.Rainfall = rainfall;
    rep.SeasonNotes = seasonNotes;
    rep.CombineIrrigationRainfall = combineIrrigationAndRainfall;
    rep.Groups = FoodQAGroups(cropMonitoring, allMachineryEvents, manualTasks);
    const auto list = AreasOf(areas);
    if (list.empty() || rep.Groups.empty()) {
        ShowInfoMessage(title, QStringLiteral("Please Note"), QStringLiteral("Sorry, there was no data found for your reports selection criteria"));
        return;
    }
    for (TReportAreaObject* a : list)
        rep.AddArea(*a);
    rep.Preview(title);
}

// Takes the same parameters as the food report, so both can be called alike, but ignores the six
// options: the barley groups are fixed, and the charts and season notes are not part of its
// layout.
void ShowZELBarleyQAReport(TStringList* areas, bool, bool, bool, bool, bool, bool)
{
    const QString title = QStringLiteral("ZEL Barley Quality Assurance Report");
    TCropQAReport rep(true);
    rep.Groups = ZELBarleyQAGroups();
    const auto list = AreasOf(areas);
    if (list.empty()) {
        ShowInfoMessage(title, QStringLiteral("Please Note"),
                        QStringLiteral("There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again."));
        return;
    }
    // All areas are gathered first, because the preview only replays the finished lines.
    for (TReportAreaObject* a : list)
        rep.AddArea(*a);
    rep.Preview(title);
}
