/*
 * Prints the worksheet for a planned spraying job: machines, problem, areas and operators at the
 * top, then a row per product with its amounts per tank and for the job, then water and tank
 * totals. Prepare opens the query; during printing, band handlers read its current record and
 * share the results in members. QRBeforePrint sets the area A and the fractions B and C, the title
 * band adds water rate W and tank volume V, and from these come total water T and tank count N.
 * Product rows and footer use them, so the bands must print in that order.
 */
#include "Cropping/Reports/qrep_ChemSprayWorkSheet.h"

#include "Cropping/Reports/WorkSheetShared.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadGlobalsLookups.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

namespace {

const QString SprayLongDate = QStringLiteral("ddd. d mmmm yyyy");
const QString QtyMask = QStringLiteral("#########0.###");

// A field the dataset lacks reads as 0, which the calculations here take as "not given":
// PercentFactor, for one, turns it into a full 100 percent.
double SprayFieldValue(TDataSet* q, const char* field)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return f ? f->AsFloat() : 0;
}

} // namespace

// 50 gives 0.5. An empty, zero or negative percentage means no reduction and gives 1, since a
// factor of 0 would wipe out the water and product totals. Values above 100 are not cut off: 150
// gives 1.5.
double TChemSprayWorkForm::PercentFactor(double Percent)
{
    return Percent > 0 ? Percent / 100 : 1;
}

// With R = 2, CF = 2, W = 100, V = 1000, N = 2.5, A = 25 and B = C = 1: per 100 it is 2 * 100 /
// 100 / 2 = 1, a full tank takes 2 * 1000 / 100 = 20, the part tank half of that, 10, and the job
// 2 * 25 = 50, which is two full tanks and the part one. B and C reduce only the job total. The
// tank mix stays the same, because banding cuts water and product alike.
TChemSprayWorkForm::TQuantities TChemSprayWorkForm::ProductQuantities(double R, double CF, double W, double V, double N, double A, double B,
                                                                      double C)
{
    // A missing or zero concentration factor counts as 1, so it leaves the rate per 100 unchanged.
    const double cf = CF > 0 ? CF : 1;
    TQuantities q;
    q.Rate = R;
    q.RatePer100 = SafeDivide(SafeDivide(R * 100, W), cf);
    q.PerFullTank = SafeDivide(R * V, W);
    // Only the fraction of N matters: 2.5 tanks leave half a tank to mix, and a whole number of
    // tanks leaves 0.
    q.PerPartTank = q.PerFullTank * (N - std::floor(N));
    q.ForJob = R * A * B * C;
    return q;
}

// Sprayer type 4 takes the recorded total water as it is and has no area per tank. Otherwise water
// comes from rate and area: W = 100, A = 25, B = 0.5 and C = 1 give T = 1250, and V = 1000 covers
// 1000 / 50 = 20 units of area per tank. With neither a water rate nor type 4, T is 0 and
// AreaPerTank empty. N is worked out last, as it needs T: here 1250 / 1000 = 1.25.
void TChemSprayWorkForm::WaterAndTanks(bool HasWaterRate, int SprayerType, double TotalWater, double W, double V, double A, double B,
                                       double C, const QString& AreaMask_, double& T, double& N, QString& AreaPerTank)
{
    T = 0;
    AreaPerTank.clear();
    if (HasWaterRate || SprayerType == 4) {
        if (SprayerType == 4) {
            T = TotalWater;
        } else {
            T = W * A * B * C;
            AreaPerTank = FormatFloat(AreaMask_, SafeDivide(V, W * B * C));
        }
    }
    N = SafeDivide(T, V);
}

// Builds both layouts, landscape for horticulture and portrait otherwise. Each extra band is made
// as the child of the one before it, so the chain of ChildBand calls is the order on paper, and
// the calculations rely on it: the areas band may change A and must come before the product rows.
// The handlers are attached once all bands exist. The area list is created here and freed by the
// destructor.
TChemSprayWorkForm::TChemSprayWorkForm(TComponent* owner, bool Horticulture)
    : T_StdListingForm(owner, Horticulture ? QStringLiteral("ChemSprayWorkFormHort") : QStringLiteral("ChemSprayWorkForm")), FHortForm(Horticulture)
{
    SetCaption(QStringLiteral("Planned Chemical Spraying Worksheet"));
    QR.ReportTitle = Caption();
    QR.Page.Orientation = FHortForm ? poLandscape : poPortrait;
    AreaList = new TAreaList;
    SetUpWorkSheetBands(*this);

    const double width = QR.PrintableWidth();
    const double valueLeft = 150;

    // The header: title, plan number, type marks and the machines.
    ChildBand5 = QRGroup2->ChildBand();
    ChildBand5->Height = 60;
    ChildBand5->Font().Bold = true;
    TQRLabel* heading = AddSheetLabel(ChildBand5, QStringLiteral("lblWorksheetTitle"), QStringLiteral("Planned Spraying Worksheet"), 0, 2);
    heading->Font().Size = 14;
    lblPlanNo = AddSheetLabel(ChildBand5, QStringLiteral("lblPlanNo"), QString(), width - 200, 4, 200, true);
    lblHerbicide = AddSheetLabel(ChildBand5, QStringLiteral("lblHerbicide"), QStringLiteral("HERBICIDE"), 0, 26);
    lblFungicide = AddSheetLabel(ChildBand5, QStringLiteral("lblFungicide"), QStringLiteral("FUNGICIDE"), 90, 26);
    lblInsecticide = AddSheetLabel(ChildBand5, QStringLiteral("lblInsecticide"), QStringLiteral("INSECTICIDE"), 180, 26);
    lblOther = AddSheetLabel(ChildBand5, QStringLiteral("lblOther"), QStringLiteral("OTHER"), 280, 26);
    lblOtherTypes = AddSheetLabel(ChildBand5, QStringLiteral("lblOtherTypes"), QString(), 330, 26, width - 330);
    lblMachines = AddSheetLabel(ChildBand5, QStringLiteral("lblMachines"), QStringLiteral("MACHINE(S) :"), 0, 44);
    MachinesMemo = AddSheetMemo(ChildBand5, QStringLiteral("MachinesMemo"), valueLeft, 44, width - valueLeft);
    // Shown until FillMachinesMemo puts the job's machines in its place.
    MachinesMemo->Lines = {QStringLiteral("Machine or Spray Unit Number")};

    TankVolumeBand = ChildBand5->ChildBand();
    TankVolumeBand->Height = 18;
    AddSheetLabel(TankVolumeBand, QStringLiteral("lblTankVolumeCaption"), QStringLiteral("TANK VOLUME :"), 0, 2);
    lblTankVolume = AddSheetLabel(TankVolumeBand, QStringLiteral("lblTankVolume"), QString(), valueLeft, 2);
    AddSheetLabel(TankVolumeBand, QStringLiteral("lblLitres"), QStringLiteral("Litres"), valueLeft + 80, 2);

    DatesBand = TankVolumeBand->ChildBand();
    DatesBand->Height = 18;
    AddSheetLabel(DatesBand, QStringLiteral("lblGeneratedCaption"), QStringLiteral("DATE PLAN GENERATED :"), 0, 2);
    lblGenerated = AddSheetLabel(DatesBand, QStringLiteral("lblGenerated"), QString(), valueLeft + 20, 2);
    AddSheetLabel(DatesBand, QStringLiteral("lblStartCaption"), QStringLiteral("START SPRAY DATE :"), width / 2, 2);
    lblStartDate = AddSheetLabel(DatesBand, QStringLiteral("lblStartDate"), QString(), width / 2 + 145, 2);

    ProblemBand = DatesBand->ChildBand();
    ProblemBand->Height = 30;
    AddSheetLabel(ProblemBand, QStringLiteral("lblProblem"), QStringLiteral("PROBLEM :"), 0, 2);
    TargetsMemo = AddSheetMemo(ProblemBand, QStringLiteral("TargetsMemo"), valueLeft, 2, width / 2 - valueLeft - 10);
    AddSheetLabel(ProblemBand, QStringLiteral("lblGrowthStageCaption"), QStringLiteral("GROWTH STAGE :"), width / 2, 2);
    lblGrowthStage = AddSheetLabel(ProblemBand, QStringLiteral("lblGrowthStage"), QString(), width / 2 + 120, 2);

    AreasBand = ProblemBand->ChildBand();
    AreasBand->Height = 30;
    lblAreas = AddSheetLabel(AreasBand, QStringLiteral("lblAreas"), QStringLiteral("AREA(S) :"), 0, 2);
    AreasMemo = AddSheetMemo(AreasBand, QStringLiteral("AreasMemo"), valueLeft, 2, width - valueLeft);

    OperatorBand = AreasBand->ChildBand();
    OperatorBand->Height = 30;
    AddSheetLabel(OperatorBand, QStringLiteral("lblOperators"), QStringLiteral("OPERATOR(S) :"), 0, 2);
    OperatorsMemo = AddSheetMemo(OperatorBand, QStringLiteral("OperatorsMemo"), valueLeft, 2, width / 2 - valueLeft);
    // In landscape the supervisor's line stands here, and the write-in lines further down leave
    // theirs out, so it appears once in either layout.
    if (FHortForm)
        AddSheetLabel(OperatorBand, QStringLiteral("lblSupervisorHort"), QStringLiteral("SUPERVISOR :  ______________________"), width / 2, 2);

    // The product columns.
    PdkGroup->Height = 32;
    BuildColumns();
    Details->Height = 17;
    lblCategory = AddSheetLabel(Details, QStringLiteral("lblCategory"), QString(), 0, 2);
    lblCategory->Font().Bold = true;

    // The footer: water, tanks, the job's area and the tractor settings.
    Footer->Font().Bold = true;
    Footer->Height = 96;
    lblWaterCaption = AddSheetLabel(Footer, QStringLiteral("lblWaterCaption"), QStringLiteral("VOLUME WATER PER HA :"), 0, 4);
    lblWaterPerArea = AddSheetLabel(Footer, QStringLiteral("lblWaterPerArea"), QString(), valueLeft + 20, 4);
    lblAdjusted = AddSheetLabel(Footer, QStringLiteral("lblAdjusted"), QStringLiteral("(*Adjusted)"), valueLeft + 140, 4);
    lblTotalWaterCaption = AddSheetLabel(Footer, QStringLiteral("lblTotalWaterCaption"), QStringLiteral("TOTAL WATER :"), 0, 22);
    lblTotalWater = AddSheetLabel(Footer, QStringLiteral("lblTotalWater"), QString(), valueLeft + 20, 22);
    AddSheetLabel(Footer, QStringLiteral("lblTanksCaption"), QStringLiteral("NUMBER OF TANKS :"), 0, 40);
    lblTanks = AddSheetLabel(Footer, QStringLiteral("lblTanks"), QString(), valueLeft + 20, 40);
    lblJobArea = AddSheetLabel(Footer, QStringLiteral("lblJobArea"), QString(), 0, 58, width / 2 + 40);
    const double right = width / 2 + 60;
    // The tractor settings' values stand past the widest bold caption, "SPRAYING PRESSURE".
    const double settingLeft = right + 150, unitLeft = right + 220;
    AddSheetLabel(Footer, QStringLiteral("lblSpeedCaption"), QStringLiteral("GROUND SPEED"), right, 4);
    lblSpeed = AddSheetLabel(Footer, QStringLiteral("lblSpeed"), QString(), settingLeft, 4);
    lblSpeedUnit = AddSheetLabel(Footer, QStringLiteral("lblSpeedUnit"), QString(), unitLeft, 4);
    AddSheetLabel(Footer, QStringLiteral("lblGearCaption"), QStringLiteral("TRACTOR GEAR"), right, 22);
    lblGear = AddSheetLabel(Footer, QStringLiteral("lblGear"), QString(), settingLeft, 22);
    AddSheetLabel(Footer, QStringLiteral("lblRevsCaption"), QStringLiteral("ENGINE REVS"), right, 40);
    lblRevs = AddSheetLabel(Footer, QStringLiteral("lblRevs"), QString(), settingLeft, 40);
    AddSheetLabel(Footer, QStringLiteral("lblPressureCaption"), QStringLiteral("SPRAYING PRESSURE"), right, 58);
    lblPressure = AddSheetLabel(Footer, QStringLiteral("lblPressure"), QString(), settingLeft, 58);
    lblPressureUnit = AddSheetLabel(Footer, QStringLiteral("lblPressureUnit"), QString(), unitLeft, 58);
    // Kept because ApplySprayerLayout shortens the footer for a spot sprayer and has to restore it
    // for the next page.
    FFooterHeight = Footer->Height;

    MethodNotes = Footer->ChildBand();
    MethodNotes->Height = 30;
    lblMethodNotes = AddSheetLabel(MethodNotes, QStringLiteral("lblMethodNotes"), QStringLiteral("MACHINE NOTES :"), 0, 2);
    MethodNotesMemo = AddSheetMemo(MethodNotes, QStringLiteral("MethodNotesMemo"), valueLeft, 2, width - valueLeft);

    // Lines to fill in and the planned conditions.
    JobDetails = MethodNotes->ChildBand();
    // Room for the eleven condition rows of 17 each plus a margin: 11 * 17 + 8 = 195. A further
    // caption in the right-hand list needs a larger number here.
    JobDetails->Height = 11 * 17 + 8;
    int row = 0;
    for (const char* writeIn : {"COMMENTS :", "ACTUAL DATE :", "START TIME :", "END TIME :", "SUPERVISOR :"}) {
        if (FHortForm && QLatin1String(writeIn) == QLatin1String("SUPERVISOR :"))
            continue;
        AddSheetLabel(JobDetails, QStringLiteral("lblWriteIn%1").arg(row), QString::fromLatin1(writeIn) + QStringLiteral("  ______________________________"),
                   0, 4 + row * 17);
        ++row;
    }
    row = 0;
    for (const char* caption : {"TEMP :", "CLOUD COVER % :", "HUMIDITY % :", "WIND SPEED :", "WIND DIRECTION :", "BAND % :", "CONFIG % :",
                                "PLANT VIGOUR :", "GROUND SPEED :", "PRESSURE :", "NOZZLE :"}) {
        TQRLabel* c = AddSheetLabel(JobDetails, QStringLiteral("lblCondition%1").arg(row), QString::fromLatin1(caption), right, 4 + row * 17);
        // These two captions are remembered because QRBeforePrint sets them in bold when band or
        // configuration is below 100 percent.
        if (QLatin1String(caption) == QLatin1String("BAND % :"))
            lblBandCaption = c;
        if (QLatin1String(caption) == QLatin1String("CONFIG % :"))
            lblConfigCaption = c;
        ConditionValues.append(AddSheetLabel(JobDetails, QStringLiteral("lblConditionValue%1").arg(row), QString(), right + 130, 4 + row * 17));
        ++row;
    }

    JobNotes = JobDetails->ChildBand();
    JobNotes->Height = 30;
    lblJobNotes = AddSheetLabel(JobNotes, QStringLiteral("lblJobNotes"), QStringLiteral("JOB NOTES :"), 0, 2);
    NotesMemo = AddSheetMemo(JobNotes, QStringLiteral("NotesMemo"), valueLeft, 2, width - valueLeft);

    lblBandingNote = AddSheetLabel(PageFooter, QStringLiteral("lblBandingNote"), QString(), 150, 2);

    QR.BeforePrint = [this](TQuickRep*, bool&) { QRBeforePrint(); };
    // Every page group starts without a last category, so its first product prints its category
    // heading even if the page before ended with the same one.
    QRGroup2->BeforePrint = [this](TQRBand*, bool&) { LastCategory.clear(); };
    ChildBand5->BeforePrint = [this](TQRBand* band, bool&) { TitleBeforePrint(band); };
    TankVolumeBand->BeforePrint = [this](TQRBand*, bool&) { lblTankVolume->SetCaption(SheetFieldText(Qry, "TankVolume")); };
    DatesBand->BeforePrint = [this](TQRBand*, bool&) {
        // A plan without a date leaves the start date blank instead of printing day zero.
        TField* date = Qry->FindField(QStringLiteral("TheDate"));
        lblStartDate->SetCaption(date && !date->IsNull() ? FormatDateTime(SprayLongDate, date->AsDateTime()) : QString());
    };
    ProblemBand->BeforePrint = [this](TQRBand* band, bool&) { ProblemBandBeforePrint(band); };
    AreasBand->BeforePrint = [this](TQRBand* band, bool&) { AreasBandBeforePrint(band); };
    OperatorBand->BeforePrint = [this](TQRBand* band, bool&) { OperatorBandBeforePrint(band); };
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) { PdkGroupBeforePrint(); };
    Details->BeforePrint = [this](TQRBand* band, bool& printBand) { DetailsBeforePrint(band, printBand); };
    // The category counts as shown only once its row was really printed. A repeated product that
    // DetailsBeforePrint holds back leaves LastCategory as it was.
    Details->AfterPrint = [this](TQRBand*, bool printed) {
        if (printed)
            LastCategory = lblCategory->Caption;
    };
    Footer->BeforePrint = [this](TQRBand*, bool&) { FooterBeforePrint(); };
    MethodNotes->BeforePrint = [this](TQRBand*, bool&) { ShowMachineNotes(); };
    DoCreate();
}

// The areas are separate objects, so they are freed before the list that points to them.
// MngtGroups is null unless a print with management groups created it.
TChemSprayWorkForm::~TChemSprayWorkForm()
{
    if (AreaList) {
        FreeAreaListItems(AreaList);
        delete AreaList;
    }
    if (MngtGroups) {
        FreeManagementGroupsAreasList(MngtGroups);
        delete MngtGroups;
    }
}

// Turns a table of columns into heading and cell labels and records their places in FColumns. A
// width of 0 means the rest of the page and so belongs to the last column: in portrait the fixed
// widths add up to 596, and the batch column takes what is left. A null cellPtr makes a column
// with a heading but nothing printed below, for writing in by hand.
void TChemSprayWorkForm::BuildColumns()
{
    struct Col {
        const char* head;
        const char* name;
        double width;
        TQRLabel** headPtr;
        TQRLabel** cellPtr;
    };
    // ApplySprayerLayout and Prepare reach these columns by position: 0 brand, 1 CF, 2 rate and 6
    // job total. Inserting or moving a column among the first seven means changing those indexes
    // too.
    QList<Col> cols = {{"BRAND NAME", "Brand", FHortForm ? 200.0 : 176.0, &hdBrand, &cBrand},
                       {"CF", "CF", 40, &hdCF, &cCF},
                       {FHortForm ? "RATE PER Ha" : "RATE PER HA", "Rate", 66, &hdRate, &cRate},
                       {"RATE PER 100L", "Rate100", 76, &hdRate100, &cRate100},
                       {"QTY PER FULL TANK", "FullTank", 76, &hdFullTank, &cFullTank},
                       {"QTY IN 0 TANK", "PartTank", 76, &hdPartTank, &cPartTank},
                       {"TOTAL QTY FOR JOB", "Total", 86, &hdTotal, &cTotal}};
    if (FHortForm) {
        cols.append({"Actual Rate OR Total Used", "Actual", 110, &hdActual, nullptr});
        cols.append({"REI (hrs)", "REI", 56, &hdREI, &cREI});
        cols.append({"PHI (dys)", "PHI", 56, &hdPHI, &cPHI});
        cols.append({"EPA Reg No", "Reg", 0, &hdReg, &cReg});
    } else {
        cols.append({"BATCH NUMBER(S)", "Batch", 0, &hdBatch, nullptr});
    }
    double left = 0;
    const double width = QR.PrintableWidth();
    for (const Col& c : cols) {
        const double w = c.width > 0 ? c.width : width - left;
        // A gap of 2 is kept on both sides, hence w - 4. The first column is left-justified, the
        // others right-justified.
        TQRLabel* head = AddSheetLabel(PdkGroup, QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.head), left + 2, 2, w - 4, left > 0);
        head->WordWrap = true;
        head->Height = 28;
        *c.headPtr = head;
        TQRLabel* cell = nullptr;
        if (c.cellPtr) {
            cell = AddSheetLabel(Details, QStringLiteral("c") + QString::fromLatin1(c.name), QString(), left + 2, 2, w - 4, left > 0);
            *c.cellPtr = cell;
        }
        FColumns.append({head, cell, left, w});
        left += w;
    }
}

// Call this once after construction and before the preview: it keeps the choices, builds the job
// condition that the later queries share and opens the main query. A failure to open it is raised
// to the caller.
void TChemSprayWorkForm::Prepare(int JobNo_, bool PagePerArea_, bool HideCropNames_, bool ManagementGroups_, int TemplateID_)
{
    JobNo = JobNo_;
    PagePerArea = PagePerArea_;
    HideCropNames = HideCropNames_;
    ManagementGroups = ManagementGroups_;
    TemplateID = TemplateID_;
    // Notes taken from a template start on a page of their own; the job's own notes follow on.
    if (TemplateID > 0)
        JobNotes->ForceNewPage = true;
    JobWhere = QStringLiteral(" (JobNo = ") + QString::number(JobNo) + QStringLiteral(") ");
    // With this expression the outer group changes with every farm, paddock and crop, and as it
    // forces a new page, each area gets its own sheet. The ORDER BY below begins with the same
    // three fields; without that order an area's records could be split over several pages.
    if (PagePerArea)
        QRGroup2->Expression = QStringLiteral("Farm + Pdk + CropCode");
    QString sql = QStringLiteral("SELECT PlannedChemSprayWorkSheetReport.* FROM PlannedChemSprayWorkSheetReport ORDER BY Farm, Pdk, CropCode, Area, URI, "
                                 "AutoRecID, ChemType, Chemical");
    InsertSQLWhere(sql, JobWhere);
    InsertSQLWhere(sql, QStringLiteral("PABRID = -1"));
    Qry->SetSQLText(sql);
    OpenDataset(Qry, ooReRaise);
    if (!ProgramFlags.HorticultureFlag && FColumns.size() > 1) {
        // Without horticulture the concentration factor column goes and the brand name takes its room.
        hdCF->Enabled = false;
        cCF->Enabled = false;
        hdBrand->Width += FColumns[1].Width;
        cBrand->Width += FColumns[1].Width;
    }
    lblSpeedUnit->SetCaption(SpeedUnitText());
    lblPressureUnit->SetCaption(PressureUnitText());
    // The registration column is filled only for country 3. Elsewhere its cells are switched off
    // and the heading makes it a column for batch numbers written by hand. The test on FHortForm
    // must come first, since portrait never creates these two labels.
    if (FHortForm && !(CurrentCountry() && CurrentCountry()->IsCountry(3))) {
        cReg->Enabled = false;
        hdReg->SetCaption(QStringLiteral("BATCH NUMBERS"));
    }
}

// Runs at the start of a print, before any band, and sets up what holds for the whole job. It
// rebuilds the lists and marks from scratch, so that printing the same form again does not add to
// what the last run left.
void TChemSprayWorkForm::QRBeforePrint()
{
    LastCategory.clear();
    lblGenerated->SetCaption(FormatDateTime(SprayLongDate, Date()));

    // The job's kinds of product.
    for (TQRLabel* mark : {lblHerbicide, lblFungicide, lblInsecticide, lblOther})
        mark->Enabled = false;
    QStringList others;
    {
        const std::unique_ptr<TkxQuery> types =
            OpenQuery(QStringLiteral("SELECT ChemType FROM PlannedChemSprayWorkSheetReport WHERE ") + JobWhere + QStringLiteral("GROUP BY ChemType"), ooReRaise);
        // The query returns each type once, so a mark is simply switched on. Types W and A get no
        // mark; the product rows put them under their own "Wetter" heading.
        for (types->First(); !types->Eof(); types->Next()) {
            const QString type = types->FieldByName(QStringLiteral("ChemType"))->AsString().trimmed().toUpper();
            if (type == QLatin1String("H"))
                lblHerbicide->Enabled = true;
            else if (type == QLatin1String("F"))
                lblFungicide->Enabled = true;
            else if (type == QLatin1String("I"))
                lblInsecticide->Enabled = true;
            else if (type != QLatin1String("W") && type != QLatin1String("A") && type != QLatin1String("O")) {
                lblOther->Enabled = true;
                others.append(GetConsumableTypeDescriptionForChemType(type));
            }
        }
    }
    lblOtherTypes->SetCaption(others.join(QStringLiteral(", ")));

    // The job's areas.
    FreeAreaListItems(AreaList);
    {
        const std::unique_ptr<TkxQuery> areas =
            OpenQuery(QStringLiteral("SELECT Farm, Pdk, Year, CropCode, CropName, Variety, Area, AArea, PdkID, CropID, VarietyID FROM "
                                     "PlannedChemSprayWorkSheetReport WHERE ")
                          + JobWhere
                          + QStringLiteral("GROUP BY Farm, Pdk, Year, CropCode, CropName, Variety, Area, AArea, PdkID, CropID, VarietyID"),
                      ooReRaise);
        // The query groups by area, so an area sprayed with three products comes back as one row
        // and is counted once in the total below.
        LoadWorkSheetAreas(AreaList, areas.get());
    }
    // The main query goes back to its first record, because the season, notes, percentages and
    // conditions below are read from the current one.
    Qry->First();
    lblAreas->SetCaption(QStringLiteral("AREA(S) :"));
    if (MngtGroups) {
        FreeManagementGroupsAreasList(MngtGroups);
        delete MngtGroups;
        MngtGroups = nullptr;
    }
    // Group names can stand for the areas only on a sheet for the whole job. If no group covers
    // the job exactly, the list stays empty, the caption remains "AREA(S)" and
    // AreasBandBeforePrint writes out the single areas.
    if (ManagementGroups && !PagePerArea) {
        MngtGroups = new TStringList;
        GetManagementGroupsAreasList(MngtGroups, -999, Qry->FieldByName(QStringLiteral("Year"))->AsString());
        if (KeepGroupsCoveringJob(MngtGroups, AreaList))
            lblAreas->SetCaption(QStringLiteral("Mngt Groups").toUpper() + QStringLiteral(" :"));
    }
    // The area of the whole job. On a sheet per area AreasBandBeforePrint replaces it with that
    // page's area.
    A = WorkSheetTotalArea(AreaList);
    hdRate100->SetCaption(QStringLiteral("Rate Per 100").toUpper() + VolumeUnitShort());

    MethodNotesMemo->Lines.clear();
    for (TQRLabel* l : {lblGear, lblSpeed, lblRevs, lblPressure})
        l->SetCaption(QString());

    // The job's notes, or the chosen template's.
    QString notes;
    if (TemplateID > 0)
        notes = GetStringFromSQL(QStringLiteral("SELECT Notes FROM RecommendationNotesTemplates  WHERE TemplateID =") + QString::number(TemplateID), QString());
    else
        notes = SheetFieldText(Qry, "Notes");
    // The two-character break stands first in the pattern; otherwise a Windows line end would be
    // split twice and leave a blank line after every line of the notes.
    SetMemoLines(NotesMemo, notes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
    if (notes.trimmed().isEmpty())
        JobNotes->Height = 1;
    else
        JobNotes->Height = 30;
    NotesMemo->Enabled = !notes.trimmed().isEmpty();
    lblJobNotes->Enabled = NotesMemo->Enabled;

    // Band and configuration.
    B = PercentFactor(SprayFieldValue(Qry, "BandPC"));
    C = PercentFactor(SprayFieldValue(Qry, "ConfigPC"));
    const bool adjusted = B < 1 || C < 1;
    lblBandCaption->Font().Bold = adjusted;
    lblConfigCaption->Font().Bold = adjusted;
    lblAdjusted->Enabled = adjusted;
    lblBandingNote->SetCaption(adjusted ? QStringLiteral("* BAND AT ") + SheetFieldText(Qry, "BandPC") + QStringLiteral("% and CONFIGURATION AT ")
                                              + SheetFieldText(Qry, "ConfigPC") + QStringLiteral("%")
                                        : QString());
    int i = 0;
    for (const char* field : {"Temp", "CloudCoverPC", "Humidity", "WindStr", "WindDir", "BandPC", "ConfigPC", "GroundSPD", "Vigour", "Nozzle", "Pressure"})
        ConditionValues[i++]->SetCaption(SheetFieldText(Qry, field));
}

// Reads the notes of the current record and gives the band its full height or almost none. It runs
// from the title, the footer and the band itself, so the labels and the height follow the record
// at each of those points. Without horticulture the notes never show.
void TChemSprayWorkForm::ShowMachineNotes()
{
    const QString notes = SheetFieldText(Qry, "CalibrationNotes");
    const bool show = ProgramFlags.HorticultureFlag && !notes.trimmed().isEmpty();
    MethodNotesMemo->Enabled = show;
    lblMethodNotes->Enabled = show;
    if (show)
        SetMemoLines(MethodNotesMemo, {notes});
    MethodNotes->Height = show ? 30 : 1;
}

// Works out machines, sprayer type, water rate and tank volume at the top of each page group.
// SprayerType is first set to a value that matches no type, so that the last page's sprayer does
// not carry over.
void TChemSprayWorkForm::TitleBeforePrint(TQRBand* band)
{
    lblPlanNo->SetCaption(PlanNumberText(Qry, QStringLiteral("PABRName")));
    ShowMachineNotes();
    SprayerType = -999;
    if (ProgramFlags.HorticultureFlag) {
        lblGear->SetCaption(SheetFieldText(Qry, "MethodGear"));
        lblSpeed->SetCaption(SheetFieldText(Qry, "MethodSpeed"));
        lblRevs->SetCaption(SheetFieldText(Qry, "MethodRPM"));
        lblPressure->SetCaption(SheetFieldText(Qry, "MethodPressure"));
        lblMachines->SetCaption(QStringLiteral("MACHINE(S)") + QStringLiteral(" :"));
        // The order matters: filling the memo also finds the sprayer type, and the layout is
        // chosen by it.
        FillMachinesMemo();
        ApplySprayerLayout();
    } else {
        // Without horticulture the tractor settings are blanks to fill in by hand.
        lblGear->SetCaption(QStringLiteral("_______"));
        lblSpeed->SetCaption(QStringLiteral("_______"));
        lblRevs->SetCaption(QStringLiteral("________"));
        lblPressure->SetCaption(QStringLiteral("________"));
        // If the record names no machine, the memo is left alone and shows the text it already
        // has.
        if (!SheetFieldText(Qry, "Method").isEmpty()) {
            lblMachines->SetCaption(QStringLiteral("MACHINE(S)") + QStringLiteral(" :"));
            FillMachinesMemo();
        }
    }
    // The memo starts at 44, so a memo 48 high makes the band 44 + 48 + 4 = 96. It does not go
    // below 60, the height the constructor gives it.
    band->Height = std::max(60.0, MachinesMemo->Top + MachinesMemo->Height + 4);
    // W and V keep the highest value met so far. They have to be in place before the calculation
    // on the last line, which works out T and N from them.
    W = std::max(W, SprayFieldValue(Qry, "WaterRate"));
    V = std::max(V, SprayFieldValue(Qry, "TankVolume"));
    CalcWaterAndTanks();
}

// Writes one line per machine, such as "Boom (S1) (3.5 Hours)", with the last calibration date
// behind it if there is one. It also sets SprayerType as a side effect, from machines that have a
// sprayer ID; with several of them the last one read decides. The left join keeps machines that
// have no entry in WorkList.
void TChemSprayWorkForm::FillMachinesMemo()
{
    QStringList lines;
    const std::unique_ptr<TkxQuery> machines =
        OpenQuery(QStringLiteral("SELECT DISTINCT MachRecs.ClientID, MachRecs.MethodID, WorkList.Method, WorkList.SprayerID, WorkList.SprayerTypeID FROM "
                                 "MachRecs LEFT JOIN WorkList ON MachRecs.MethodID = WorkList.MethodID WHERE ")
                      + JobWhere,
                  ooReRaise);
    for (machines->First(); !machines->Eof(); machines->Next()) {
        const QString sprayerID = machines->FieldByName(QStringLiteral("SprayerID"))->AsString().trimmed();
        if (!sprayerID.isEmpty())
            SprayerType = machines->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger();
        QString text = machines->FieldByName(QStringLiteral("Method"))->AsString();
        if (!sprayerID.isEmpty())
            text += QStringLiteral(" (") + sprayerID + QStringLiteral(")");
        const int client = machines->FieldByName(QStringLiteral("ClientID"))->AsInteger();
        const int method = machines->FieldByName(QStringLiteral("MethodID"))->AsInteger();
        // On a sheet per area the hours are those of the page's paddock, season and crop.
        // Otherwise -1 switches that filter off and the hours are the machine's total for the job.
        const double hours = PagePerArea ? PlannedMachineHours(JobWhere, client, method, Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger(),
                                                               SheetFieldText(Qry, "Year"), SheetFieldText(Qry, "CropCode"))
                                         : PlannedMachineHours(JobWhere, client, method, -1, QString(), QString());
        text += QStringLiteral(" (") + FormatFloat(QStringLiteral("#########0.#"), hours) + QStringLiteral(" ") + QStringLiteral("Hours") + QStringLiteral(")");
        const Variant calibrated = GetValueFromSQL(QStringLiteral("SELECT MAX(TheDate) FROM MachineryQARecs WHERE (ClientID = :ClientID) AND (MethodID = :MethodID) "
                                                                  "AND (Action = 1)"),
                                                   {{"ClientID", client}, {"MethodID", method}}, Variant());
        // MAX yields null when the machine has no such record, and nothing is added to the line
        // then.
        if (!calibrated.isNull() && calibrated.toDouble() > 0)
            text += QStringLiteral(" - ") + QStringLiteral("last calibrated %1").arg(DateToStr(calibrated.toDouble()));
        lines.append(text);
    }
    SetMemoLines(MachinesMemo, lines);
}

// Moves and hides labels to suit the sprayer found for this page. Since the labels are shared by
// all pages, it first puts everything back to the places in FColumns and then makes the changes
// for a spot sprayer; without the first step one spot sprayer page would alter every page after
// it.
void TChemSprayWorkForm::ApplySprayerLayout()
{
    // The normal places first.
    for (const TColumn& c : FColumns) {
        c.Head->Left = c.Left + 2;
        c.Head->Width = c.Width - 4;
        if (c.Cell) {
            c.Cell->Left = c.Head->Left;
            c.Cell->Width = c.Head->Width;
        }
    }
    const bool cfShown = ProgramFlags.HorticultureFlag;
    hdCF->Enabled = cfShown;
    cCF->Enabled = cfShown;
    if (!cfShown) {
        hdBrand->Width += FColumns[1].Width;
        cBrand->Width = hdBrand->Width;
    }
    for (TQRLabel* l : {hdRate, cRate, hdTotal, cTotal, lblWaterCaption, lblWaterPerArea})
        l->Enabled = true;
    lblTotalWaterCaption->SetCaption(QStringLiteral("TOTAL WATER :"));
    Footer->Height = FFooterHeight;
    if (SprayerType != 4)
        return;
    // A spot sprayer: no rates per area, no job totals and no water per area.
    for (TQRLabel* l : {hdCF, cCF, hdRate, cRate, hdTotal, cTotal, lblWaterCaption, lblWaterPerArea, lblAdjusted})
        l->Enabled = false;
    // The brand name spreads over the two hidden columns beside it: in portrait 176 + 40 + 66 - 4
    // = 278.
    hdBrand->Width = FColumns[0].Width + FColumns[1].Width + FColumns[2].Width - 4;
    cBrand->Width = hdBrand->Width;
    // Only portrait has a batch column. It begins where the hidden job total stood, at 510 + 2,
    // and runs to the edge of the page.
    if (hdBatch) {
        const TColumn& total = FColumns[6];
        hdBatch->Left = total.Left + 2;
        hdBatch->Width = QR.PrintableWidth() - total.Left - 4;
    }
    lblTotalWaterCaption->SetCaption(QStringLiteral("Total Amount of Water for Job"));
    Footer->Height = lblJobArea->Top + lblJobArea->Height + 5;
}

// Must run again whenever A, W or V changes, as T, N and AreaPerTank are stored and not worked out
// on use. Whether a water rate is given goes by the field's text, so a rate entered as 0 still
// counts as given.
void TChemSprayWorkForm::CalcWaterAndTanks()
{
    const bool hasWater = !SheetFieldText(Qry, "WaterRate").isEmpty();
    WaterAndTanks(hasWater, SprayerType, SprayFieldValue(Qry, "TotalWater"), W, V, A, B, C,
                  FHortForm ? QStringLiteral("#########0.##") : SheetAreaMask, T, N, AreaPerTank);
}

// Lists the job's targets, separated by commas and packed to the width of the memo. Blank targets
// and those already on the lines are left out.
void TChemSprayWorkForm::ProblemBandBeforePrint(TQRBand* band)
{
    band->Height = 30;
    lblGrowthStage->SetCaption(SheetFieldText(Qry, "Growth Stage"));
    QStringList lines;
    const std::unique_ptr<TkxQuery> targets = OpenQuery(QStringLiteral("SELECT * FROM ChemrecsTargetBrowse_Plans WHERE ") + JobWhere, ooReRaise);
    for (targets->First(); !targets->Eof(); targets->Next()) {
        const QString target = targets->FieldByName(QStringLiteral("Target"))->AsString();
        if (target.trimmed().isEmpty() || lines.join(QString()).contains(target))
            continue;
        PackOntoLine(lines, target + QStringLiteral(","), TargetsMemo->EffectiveFont(), TargetsMemo->Width);
    }
    // Every target was added with a comma behind it, so the last one is taken off: "Aphids,Mites,"
    // ends as "Aphids,Mites". With no targets there is no last line to touch.
    if (!lines.isEmpty() && lines.last().endsWith(QLatin1Char(',')))
        lines.last().chop(1);
    SetMemoLines(TargetsMemo, lines);
    band->Height = std::max(band->Height, TargetsMemo->Top + TargetsMemo->Height + 2);
}

// Finds the area of the current page in the job's list, or null when it is not there. In landscape
// a whole-paddock record gives way to the same paddock's area with crop code "A" if the job has
// one. The area stays the list's property and must not be freed.
TAreaInfo* TChemSprayWorkForm::FindPageArea()
{
    const int pdk = Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger();
    const QString season = SheetFieldText(Qry, "Year");
    TAreaInfo* area = FindSameAreaObject(WorkSheetAreaKey(pdk, season, SheetFieldText(Qry, "CropCode")), AreaList);
    if (FHortForm && area && IsWholePaddockCode(area->CropCode))
        if (TAreaInfo* crop = FindSameAreaObject(WorkSheetAreaKey(pdk, season, QStringLiteral("A")), AreaList))
            area = crop;
    return area;
}

// Writes the areas in one of three ways: the page's own area, the names of the management groups
// that cover the job, or all areas by farm with a total. In the first case it also narrows A to
// that area and recalculates water and tanks, which the product rows and the footer then use.
void TChemSprayWorkForm::AreasBandBeforePrint(TQRBand* band)
{
    band->Height = 30;
    const QString unit = QStringLiteral(" ") + AreaUnitShort();
    QStringList lines;
    auto areaText = [&](double area) { return QStringLiteral(" (") + FormatFloat(SheetAreaMask, area) + unit + QStringLiteral(")"); };
    if (PagePerArea) {
        QString line;
        if (TAreaInfo* area = FindPageArea()) {
            A = area->WorkedArea;
            CalcWaterAndTanks();
            line = FormatAreaFarmPaddock(area);
            if (!HideCropNames && !IsWholePaddockCode(area->CropCode))
                line += QStringLiteral(" ") + FormatAreaCropVariety(area);
        } else {
            // An area missing from the list is described from the record itself, so the page still
            // gets a name and an area to calculate with.
            A = SprayFieldValue(Qry, "Area");
            CalcWaterAndTanks();
            line = QStringLiteral("%1 : %2").arg(SheetFieldText(Qry, "Farm"), SheetFieldText(Qry, "Pdk"));
            if (!HideCropNames && !IsWholePaddockCode(SheetFieldText(Qry, "CropCode")))
                line += QStringLiteral(" ") + QStringLiteral("%1 %2").arg(SheetFieldText(Qry, "CropName"), SheetFieldText(Qry, "Variety"));
        }
        lines.append(line + areaText(A) + SheetTick);
    } else if (MngtGroups && MngtGroups->Count() > 0) {
        for (int i = 0; i < MngtGroups->Count(); ++i)
            PackOntoLine(lines, ManagementGroupName(MngtGroups->Strings(i)) + SheetTick, AreasMemo->EffectiveFont(), AreasMemo->Width);
    } else {
        QString farm;
        for (int i = 0; i < AreaList->Count(); ++i) {
            TAreaInfo* area = AreaList->Items(i);
            // A change of farm starts a new line, and its paddocks are packed on behind the
            // heading, as in "Home : North (12.5 ha)". Only the previous area's farm is compared,
            // so a farm that comes back later gets its heading again.
            if (i == 0 || area->Farm != farm) {
                farm = area->Farm;
                lines.append(farm + QStringLiteral(" : "));
            }
            QString text = area->Pdk;
            if (!HideCropNames && !IsWholePaddockCode(area->CropCode))
                text += QStringLiteral(" ") + FormatAreaCropVariety(area);
            PackOntoLine(lines, text + areaText(area->WorkedArea) + SheetTick, AreasMemo->EffectiveFont(), AreasMemo->Width);
        }
        // A is still the sum over the job here, as this branch runs only for a sheet that covers
        // the whole job.
        lines.append(QStringLiteral("%1 : %2").arg(QStringLiteral("Total"), FormatFloat(SheetAreaMask, A) + unit));
    }
    SetMemoLines(AreasMemo, lines);
    band->Height = std::max(band->Height, AreasMemo->Top + AreasMemo->Height + 2);
}

void TChemSprayWorkForm::OperatorBandBeforePrint(TQRBand* band)
{
    SetMemoLines(OperatorsMemo, JobOperators(JobWhere));
    band->Height = std::max(30.0, OperatorsMemo->Top + OperatorsMemo->Height + 2);
}

void TChemSprayWorkForm::PdkGroupBeforePrint()
{
    Products.clear();
    hdPartTank->SetCaption(QStringLiteral("QTY IN %1 TANK").arg(FormatFloat(QStringLiteral("#########0.##"), N - std::floor(N))));
}

// The query has a record per area and product, so on a sheet for the whole job the same product
// comes up once for every area. Only its first record is printed: the amounts are calculated with
// A, which already covers all areas, and a second row would show the job total twice. The rate and
// unit printed are those of that first record.
void TChemSprayWorkForm::DetailsBeforePrint(TQRBand* band, bool& printBand)
{
    const QString conID = SheetFieldText(Qry, "ConID");
    if (Products.contains(conID)) {
        printBand = false;
        return;
    }
    Products.append(conID);
    const QString unit = SheetFieldText(Qry, "AppUnit").isEmpty() ? QString() : QStringLiteral(" ") + SheetFieldText(Qry, "AppUnit");
    const TQuantities q = ProductQuantities(SprayFieldValue(Qry, "Rate"), SprayFieldValue(Qry, "ConcentrationFactor"), W, V, N, A, B, C);
    cBrand->SetCaption(SheetFieldText(Qry, "Chemical"));
    cCF->SetCaption(FormatFloat(QtyMask, SprayFieldValue(Qry, "ConcentrationFactor")));
    cRate->SetCaption(FormatFloat(QtyMask, q.Rate) + unit);
    cRate100->SetCaption(FormatFloat(QtyMask, q.RatePer100) + unit);
    cFullTank->SetCaption(FormatFloat(QtyMask, q.PerFullTank) + unit);
    cPartTank->SetCaption(FormatFloat(QtyMask, q.PerPartTank) + unit);
    cTotal->SetCaption(FormatFloat(QtyMask, q.ForJob) + unit);
    // These three cells are created together, in landscape only, so one test covers them all.
    if (cREI) {
        cREI->SetCaption(SheetFieldText(Qry, "REI"));
        cPHI->SetCaption(SheetFieldText(Qry, "WHP"));
        cReg->SetCaption(SheetFieldText(Qry, "CACode"));
    }
    const QString type = SheetFieldText(Qry, "ChemType").trimmed().toUpper();
    QString category = type == QLatin1String("W") || type == QLatin1String("A") ? QStringLiteral("Wetter")
                       : type == QLatin1String("Z")                             ? QStringLiteral("Fertilisers")
                                                                                : QStringLiteral("Chemicals");
    category = category.toUpper() + QStringLiteral(" :");
    lblCategory->SetCaption(category);
    // The heading is compared with that of the row printed last and nothing further back, so a
    // category that returns after another gets its heading again. With a heading the cells move
    // down to 18 and the band is 33 high; without one they sit at 2 and it is 17.
    const bool showCategory = category != LastCategory;
    lblCategory->Height = showCategory ? 15 : 0;
    const double top = showCategory ? 18 : 2;
    for (const TColumn& c : FColumns)
        if (c.Cell)
            c.Cell->Top = top;
    band->Height = top + 15;
}

// The values are emptied first, because a job with neither a water rate nor a spot sprayer leaves
// early and must not show figures from the page before.
void TChemSprayWorkForm::FooterBeforePrint()
{
    ShowMachineNotes();
    lblWaterPerArea->SetCaption(QString());
    lblTotalWater->SetCaption(QString());
    lblTanks->SetCaption(QString());
    lblJobArea->SetCaption(QString());
    if (SheetFieldText(Qry, "WaterRate").isEmpty() && SprayerType != 4)
        return;
    if (SprayerType == 4) {
        lblJobArea->SetCaption(QStringLiteral("FOR JOB"));
    } else {
        QString water = FloatToStr(W);
        // With W = 100 and a band of 50 percent this reads "100 (50 *)": the rate on the sprayed
        // strip, then the water spread over the whole area. The star points to the note at the
        // foot of the page.
        if (B < 1 || C < 1)
            water += QStringLiteral(" (") + FormatFloat(QStringLiteral("#########0.#"), W * B * C) + QStringLiteral(" *)");
        lblWaterPerArea->SetCaption(water);
        lblJobArea->SetCaption(QStringLiteral("FOR JOB") + QStringLiteral(" (") + FormatFloat(SheetAreaMask, A) + QStringLiteral(" ") + AreaUnitWithDot()
                               + QStringLiteral(")  ") + AreaPerTank + QStringLiteral(" ") + AreaUnitWithDot() + QStringLiteral(" ")
                               + QStringLiteral("PER FULL TANK"));
    }
    lblTotalWater->SetCaption(FormatFloat(QStringLiteral("#########0.##"), T));
    lblTanks->SetCaption(FormatFloat(QStringLiteral("#########0.##"), N));
}

// The caller passes a function that makes the form instead of the form itself, so that the busy
// cursor is already up while it is built. A job number below 1 does nothing, and the form lives
// until the preview returns.
void PreviewChemSprayWorkSheet(const std::function<std::unique_ptr<TChemSprayWorkForm>()>& Create, int JobNo, bool PagePerArea,
                               bool HideCropNames, bool ManagementGroups, int TemplateID)
{
    if (JobNo < 1)
        return;
    PushBusyCursor();
    // Covers the case where building or preparing the form raises an error; the normal path resets
    // the cursor itself before the preview, so that the user does not read under a busy cursor.
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    const std::unique_ptr<TChemSprayWorkForm> form = Create();
    form->Prepare(JobNo, PagePerArea, HideCropNames, ManagementGroups, TemplateID);
    ResetBusyCursor();
    form->QR.Preview();
}

void ShowChemSprayWorkSheet(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups, int TemplateID)
{
    PreviewChemSprayWorkSheet([] { return std::make_unique<TChemSprayWorkForm>(nullptr); }, JobNo, PagePerArea, HideCropNames, ManagementGroups,
                              TemplateID);
}
