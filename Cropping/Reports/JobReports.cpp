#include "Cropping/Reports/JobReports.h"

#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {

const double JobLineHeight = 17;

// The form of a section made ready: its own layout built, then created as a report routine creates it.
template <class TJobForm, class... Args>
std::unique_ptr<TJobForm> MakeJobForm(Args&&... args)
{
    auto form = std::make_unique<TJobForm>(std::forward<Args>(args)...);
    form->DoCreate();
    return form;
}

// The report of the section when the job has rows for it, the form then handed to the composite;
// else the form is freed.
template <class TJobForm>
TQuickRep* JobReportIfRows(std::unique_ptr<TJobForm> form, int jobNo)
{
    if (!form->OpenJob(jobNo))
        return nullptr;
    return &form.release()->QR;
}

} // namespace

// --- the section base ------------------------------------------------------------------------------

TfmJobReport::TfmJobReport(TComponent* owner, const QString& name, const QString& title) : T_StdListingForm(owner, name)
{
    SetCaption(title);
    QR.ReportTitle = title;
    for (TQRBand* band : {static_cast<TQRBand*>(PdkGroup), PdkFooter, Footer, Summary, ColHead}) {
        band->Enabled = false;
        band->Height = 0;
    }
    QRLabel23->Enabled = false;
    QRGroup2->Height = 4;
    Details->Height = 0;
    Details->Enabled = false;
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
}

bool TfmJobReport::OpenJob(int jobNo)
{
    JobNo = jobNo;
    Qry->Close();
    Qry->ParamByName(QStringLiteral("pJobNo"))->SetAsInteger(jobNo);
    OpenDataset(Qry, ooReRaise);
    return !Qry->IsEmpty();
}

TQRLabel* TfmJobReport::AddLine(TQRBand* band, const QString& name, const QString& caption, double top, double left, double valueLeft)
{
    band->AddLabel(QStringLiteral("lbl") + name, caption, left, top)->SetCaption(caption);
    TQRLabel* value = band->AddLabel(name, QString(), valueLeft, top);
    value->AutoSize = false;
    value->Width = std::max(100.0, band->Width() - valueLeft);
    band->Height = std::max(band->Height, top + JobLineHeight + 2);
    return value;
}

TQRLabel* TfmJobReport::AddColumn(TQRBand* band, const QString& name, const QString& caption, double left, double width, bool right)
{
    ColHead->Enabled = true;
    ColHead->Height = std::max(ColHead->Height, 20.0);
    TQRLabel* head = ColHead->AddLabel(QStringLiteral("hd") + name, caption, left, 3);
    head->AutoSize = false;
    head->Width = width;
    head->Alignment = right ? taRightJustify : taLeftJustify;
    head->SetCaption(caption);
    TQRLabel* cell = band->AddLabel(name, QString(), left, 2);
    cell->AutoSize = false;
    cell->Width = width;
    cell->Alignment = head->Alignment;
    band->Height = std::max(band->Height, JobLineHeight + 2);
    return cell;
}

QString TfmJobReport::S(const QString& field) const
{
    return Qry->FieldByName(field)->AsString();
}

double TfmJobReport::D(const QString& field) const
{
    return Qry->FieldByName(field)->AsFloat();
}

QStringList TfmJobReport::BatchLines(const QString& table, const QString& keyField, int key, const QString& unit) const
{
    const auto q = OpenQuery(QStringLiteral("SELECT DISTINCT ChemRecsBatch.BatchNo, HarDsLst.Destination AS LocationName, ChemRecsBatch.Quantity, "
                                            "ChemRecsBatch.BatchPC FROM (%1 INNER JOIN ChemRecsBatch ON %1.BatchID = ChemRecsBatch.BatchID) "
                                            "LEFT JOIN HarDsLst ON ChemRecsBatch.LocID = HarDsLst.HarvDestID WHERE %1.JobNo = :JobNo AND %1.%2 = :Key")
                                 .arg(table, keyField),
                             {{"JobNo", JobNo}, {"Key", key}}, ooReRaise);
    QStringList lines;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString batch = q->FieldByName(QStringLiteral("BatchNo"))->AsString().trimmed();
        const QString location = q->FieldByName(QStringLiteral("LocationName"))->AsString().trimmed();
        if (batch.isEmpty() && location.isEmpty())
            continue;
        // The quantity is in the unit the use was picked from its batches in, which may not be the
        // unit of the lines above it (tonnes picked for a rate in kilograms).
        QString quantity = FormatFloat(QStringLiteral("#,##0.###"), q->FieldByName(QStringLiteral("Quantity"))->AsFloat());
        if (!unit.trimmed().isEmpty())
            quantity += QLatin1Char(' ') + unit.trimmed();
        lines << QStringLiteral("Batch : %1    Location : %2    Quantity : %3    %4")
                     .arg(batch, location, quantity, FormatFloat(QStringLiteral("##0.#\"%\""), q->FieldByName(QStringLiteral("BatchPC"))->AsFloat()));
    }
    return lines;
}

QString TfmJobReport::UnitOf(const QString& sql, const TSQLParams& params) const
{
    const auto q = OpenQuery(sql, params, ooReRaise);
    return q->Eof() ? QString() : q->FieldByName(QStringLiteral("Unit"))->AsString();
}

namespace {

// The unit a chemical's or fertiliser's use is picked from its batches in: its purchase unit.
const QString PurchaseUnitSql = QStringLiteral(
    "SELECT Units.Unit FROM Consumables INNER JOIN Units ON Consumables.PurchUnits = Units.UnitID WHERE Consumables.ConID = :ConID");

} // namespace

QString TfmJobReport::TotalUnits(const QString& sql) const
{
    const auto q = OpenQuery(sql, ooReRaise);
    double total = 0;
    QString unit;
    for (q->First(); !q->Eof(); q->Next()) {
        total += q->Fields().Fields(0)->AsFloat();
        unit = q->FieldByName(QStringLiteral("Unit"))->AsString();
    }
    return FormatFloat(QStringLiteral("#########0.##"), total) + QLatin1Char(' ') + unit;
}

TQRMemo* TfmJobReport::AddBatchMemo(TQRBand* band, double top)
{
    auto* memo = band->Add<TQRMemo>(QStringLiteral("mmBatches"));
    memo->Left = 20;
    memo->Top = top;
    memo->Width = band->Width() - 20;
    memo->Height = 0;
    return memo;
}

void TfmJobReport::FitBatchMemo(TQRBand* band, TQRMemo* memo, const QStringList& lines, double heightWithout)
{
    memo->Lines = lines;
    memo->Height = lines.isEmpty() ? 0 : MemoTextHeight(memo);
    band->Height = lines.isEmpty() ? heightWithout : memo->Top + memo->Height + 1;
}

// --- areas -----------------------------------------------------------------------------------------

namespace {

class TfmJobAreas : public TfmJobReport {
public:
    TfmJobAreas() : TfmJobReport(nullptr, QStringLiteral("fmJobAreas"), QString())
    {
        QString sql = QStringLiteral(
            "SELECT PAD_Jobs.ClientID, PAD_Jobs.TheDate, PAD_Jobs.PdkID, PAD_Jobs.CropCode, PAD_Jobs.[Year], PAD_Jobs.JobNo, "
            "MAX(PAD_Jobs.Area) AS Area, PaddockList.Farm, PaddockList.Pdk, PaddockList.AArea, CropNames.CropName, CropVarieties.Variety "
            "FROM (((PAD_Jobs INNER JOIN PaddockList ON PAD_Jobs.PdkID = PaddockList.PdkID) LEFT JOIN CropStats ON "
            "(PAD_Jobs.PdkID = CropStats.PdkID AND PAD_Jobs.[Year] = CropStats.[Year] AND PAD_Jobs.CropCode = CropStats.CropCode)) "
            "LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID "
            "WHERE PAD_Jobs.JobNo = :pJobNo "
            "GROUP BY PAD_Jobs.ClientID, PAD_Jobs.TheDate, PAD_Jobs.PdkID, PAD_Jobs.CropCode, PAD_Jobs.[Year], PAD_Jobs.JobNo, PaddockList.Farm, "
            "PaddockList.Pdk, PaddockList.AArea, CropNames.CropName, CropVarieties.Variety ORDER BY PaddockList.Farm, PaddockList.Pdk, PAD_Jobs.CropCode");
        InsertSQLWhere(sql, MakeClientWhereWithOverheads(CurrentClientID(), QStringLiteral("PaddockList")));
        Qry->SetSQLText(sql);
        QRGroup2->Expression = QStringLiteral("Qry.PdkID");
        QRGroup2->Frame.DrawBottom = false;
        Details->Enabled = true;
        Details->Frame.DrawBottom = true;
        lblArea = Details->AddLabel(QStringLiteral("lblAreaName"), QString(), 0, 2);
        lblArea->Font().Bold = true;
        lblWorked = AddLine(Details, QStringLiteral("lblWorkedArea"), QStringLiteral("Worked Area :"), 2 + JobLineHeight, 20);
        lblArable = AddLine(Details, QStringLiteral("lblArableArea"), QStringLiteral("Arable Area :"), 2 + 2 * JobLineHeight, 20);
        Details->BeforePrint = [this](TQRBand*, bool&) {
            QString text = QStringLiteral("Area : ") + S(QStringLiteral("Farm")).trimmed() + QStringLiteral(" / ") + S(QStringLiteral("Pdk"));
            const QString crop = S(QStringLiteral("CropName")), variety = S(QStringLiteral("Variety"));
            if (!crop.isEmpty() && !variety.isEmpty())
                text += QStringLiteral("  -  ") + crop + QStringLiteral("  ") + variety;
            lblArea->SetCaption(text);
            lblWorked->SetCaption(FormatFloat(QStringLiteral("#,###.##"), D(QStringLiteral("Area"))) + QStringLiteral(" Ha"));
            lblArable->SetCaption(FormatFloat(QStringLiteral("#,###.##"), D(QStringLiteral("AArea"))) + QStringLiteral(" Ha"));
        };
    }
    TQRLabel* lblArea = nullptr;
    TQRLabel* lblWorked = nullptr;
    TQRLabel* lblArable = nullptr;
};

} // namespace

TQuickRep* CreateJobAreasReport(int jobNo)
{
    auto form = MakeJobForm<TfmJobAreas>();
    form->OpenJob(jobNo);
    QString title = Format(QStringLiteral("%s Diary Event"), {PaddockTerm});
    if (!form->Qry->IsEmpty())
        title += QLatin1Char(' ') + DateToStr(form->Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()) + QStringLiteral(" - ") +
                 form->S(QStringLiteral("Year"));
    form->QRTitle->SetCaption(title);
    form->QR.ReportTitle = title;
    // The areas head the document even when the job has none left.
    form->QR.PrintIfEmpty = true;
    return &form.release()->QR;
}

// --- chemicals and their spray ---------------------------------------------------------------------

namespace {

class TfmJobChemicals : public TfmJobReport {
public:
    TfmJobChemicals() : TfmJobReport(nullptr, QStringLiteral("fmJobChemicals"), QStringLiteral("Chemical Applications"))
    {
        Qry->SetSQLText(QStringLiteral(
            "SELECT DISTINCT ChemRecs.ClientID, ChemRecs.ConID, Consumables.Consumable, ChemRecs.Rate, Units.Unit, ChemRecs.PcWater, "
            "ChemRecsSpray.MixID, ChemicalMixes.MixName FROM (((ChemRecs LEFT JOIN Consumables ON ChemRecs.ConID = Consumables.ConID) "
            "LEFT JOIN Units ON Consumables.ApplUnits = Units.UnitID) LEFT JOIN ChemRecsSpray ON ChemRecs.SprayID = ChemRecsSpray.SprayID) "
            "LEFT JOIN ChemicalMixes ON ChemRecsSpray.MixID = ChemicalMixes.MixID WHERE ChemRecs.JobNo = :pJobNo "
            "ORDER BY ChemicalMixes.MixName, Consumables.Consumable"));
        ProjectHeader->Enabled = true;
        ProjectHeader->Expression = QStringLiteral("Qry.MixName");
        lblMix = ProjectHeader->AddLabel(QStringLiteral("lblMix"), QString(), 0, 2);
        ProjectHeader->Height = JobLineHeight + 4;
        ProjectHeader->BeforePrint = [this](TQRBand*, bool& print) {
            const QString mix = S(QStringLiteral("MixName"));
            print = !mix.trimmed().isEmpty();
            lblMix->SetCaption(QStringLiteral("Chemical Mix : ") + mix);
        };
        QRGroup2->Expression = QStringLiteral("Qry.Consumable");
        lblChemical = AddLine(QRGroup2, QStringLiteral("lblChemical"), QStringLiteral("Chemical : "), 2);
        lblRate = AddLine(QRGroup2, QStringLiteral("lblRate"), QStringLiteral("Units per Ha : "), 2 + JobLineHeight);
        lblWater = AddLine(QRGroup2, QStringLiteral("lblPcWater"), QStringLiteral("% of water : "), 2 + 2 * JobLineHeight);
        lblTotal = AddLine(QRGroup2, QStringLiteral("lblTotalUnits"), QStringLiteral("Total Units:"), 2 + 3 * JobLineHeight);
        QRGroup2->BeforePrint = [this](TQRBand*, bool&) { GroupBeforePrint(); };

        // The product's targets and batches, printed only when it has any.
        Details->Enabled = true;
        Details->Height = 4;
        QRShape4 = Details->Add<TQRShape>(QStringLiteral("QRShape4"));
        QRShape4->Shape = qrsRightAndLeft;
        QRShape4->Left = 0;
        QRShape4->Width = 352;
        QRShape5 = Details->Add<TQRShape>(QStringLiteral("QRShape5"));
        QRShape5->Shape = qrsRightAndLeft;
        QRShape5->Left = 352;
        QRShape5->Width = 352;
        mmTargets = Details->Add<TQRMemo>(QStringLiteral("mmTargets"));
        mmTargets->Left = 6;
        mmTargets->Top = 2;
        mmTargets->Width = 340;
        mmBatches = Details->Add<TQRMemo>(QStringLiteral("mmBatches"));
        mmBatches->Left = 358;
        mmBatches->Top = 2;
        mmBatches->Width = 340;
        Details->BeforePrint = [this](TQRBand* band, bool& print) {
            print = HasDetails;
            const int tallest = std::max(MemoTextHeight(mmTargets), MemoTextHeight(mmBatches));
            mmTargets->Height = mmBatches->Height = tallest;
            band->Height = 4 + tallest;
            QRShape4->Height = QRShape5->Height = band->Height + 1;
        };
    }

    void GroupBeforePrint()
    {
        const int conID = Qry->FieldByName(QStringLiteral("ConID"))->AsInteger();
        lblChemical->SetCaption(S(QStringLiteral("Consumable")));
        lblRate->SetCaption(FormatFloat(QStringLiteral("#,##0.00"), D(QStringLiteral("Rate"))) + QLatin1Char(' ') + S(QStringLiteral("Unit")));
        lblWater->SetCaption(FormatFloat(QStringLiteral("0.##"), D(QStringLiteral("PcWater"))) + QLatin1Char('%'));
        lblTotal->SetCaption(TotalUnits(
            QStringLiteral("SELECT ChemRecs.AmountToDeductFromInventory, Units.Unit FROM  (ChemRecs INNER JOIN Consumables ON ChemRecs.ConId = "
                           "Consumables.ConID) INNER JOIN Units ON Consumables.PurchUnits = Units.UnitID WHERE ChemRecs.ConID = %1  AND "
                           "ChemRecs.jobNo = %2 AND ChemRecs.ClientID = %3")
                .arg(conID)
                .arg(JobNo)
                .arg(Qry->FieldByName(QStringLiteral("ClientID"))->AsInteger())));
        mmTargets->Lines.clear();
        const auto targets = OpenQuery(QStringLiteral("SELECT DISTINCT \tChemRecs.ClientID, \tTargetsList.ItemName, \tChemRecsTgt.Result FROM \t((ChemRecs "
                                                      "\t\tINNER JOIN ChemRecsTgt ON ChemRecs.ChemRecsKey = ChemRecsTgt.ChemRecsKey AND ChemRecs.ClientID = "
                                                      "ChemRecsTgt.ClientID) \t\tLEFT JOIN TargetsList ON ChemRecsTgt.TargetID = TargetsList.ItemID) WHERE "
                                                      "\tChemRecs.JobNo = %1 AND   ChemRecs.ConID = %2 ")
                                           .arg(JobNo)
                                           .arg(conID),
                                       ooReRaise);
        for (targets->First(); !targets->Eof(); targets->Next()) {
            const QString target = targets->FieldByName(QStringLiteral("ItemName"))->AsString();
            const QString result = targets->FieldByName(QStringLiteral("Result"))->AsString();
            mmTargets->Lines << QStringLiteral("Target : ") + target + (result.isEmpty() ? QString() : QStringLiteral("    Result : ") + result);
        }
        mmBatches->Lines = BatchLines(QStringLiteral("ChemRecs"), QStringLiteral("ConID"), conID, UnitOf(PurchaseUnitSql, {{"ConID", conID}}));
        HasDetails = !mmTargets->Lines.isEmpty() || !mmBatches->Lines.isEmpty();
    }

    TQRLabel* lblMix = nullptr;
    TQRLabel* lblChemical = nullptr;
    TQRLabel* lblRate = nullptr;
    TQRLabel* lblWater = nullptr;
    TQRLabel* lblTotal = nullptr;
    TQRShape* QRShape4 = nullptr;
    TQRShape* QRShape5 = nullptr;
    TQRMemo* mmTargets = nullptr;
    TQRMemo* mmBatches = nullptr;
    bool HasDetails = false;
};

class TfmJobSprayConditions : public TfmJobReport {
public:
    TfmJobSprayConditions() : TfmJobReport(nullptr, QStringLiteral("fmJobSprayConditions"), QStringLiteral("Spray Conditions"))
    {
        Qry->SetSQLText(QStringLiteral(
            "SELECT DISTINCT ChemRecs.SprayID, WorkList.Method, ChemRecsSpray.WaterRate, ChemRecsSpray.TankVolume, ChemRecsSpray.TotalWater, "
            "ChemRecsSpray.GroundSpd, ChemRecsSpray.Vigour, ChemRecsSpray.Pressure, ChemRecsSpray.BandPc, ChemRecsSpray.ConfigPc, "
            "GrowthStagesMaster.Stage, SprayNozzles.Nozzle, ChemRecsWeather.StartTime, ChemRecsWeather.StopTime, ChemRecsWeather.Temp, "
            "ChemRecsWeather.CloudCoverPC, ChemRecsWeather.Humidity, ChemRecsWeather.WindDir, ChemRecsWeather.WindStr, ChemRecsWeather.DeltaT "
            "FROM ((((ChemRecs INNER JOIN ChemRecsSpray ON ChemRecs.SprayID = ChemRecsSpray.SprayID) LEFT JOIN WorkList ON "
            "ChemRecsSpray.SprayerMethodID = WorkList.MethodId) LEFT JOIN ChemRecsWeather ON ChemRecs.SprayID = ChemRecsWeather.SprayID) "
            "LEFT JOIN GrowthStagesMaster ON ChemRecsSpray.GrowthID = GrowthStagesMaster.GrowthID) LEFT JOIN SprayNozzles ON "
            "ChemRecsSpray.NozzleID = SprayNozzles.NozzleID WHERE ChemRecs.JobNo = :pJobNo ORDER BY WorkList.Method, ChemRecsWeather.StartTime"));
        QRGroup2->Expression = QStringLiteral("Qry.Method");
        struct Line { const char* name; const char* caption; std::function<QString()> value; };
        const Line lines[] = {
            {"lblSprayer", "Sprayer : ", [this] { return S(QStringLiteral("Method")); }},
            {"lblWaterRate", "Water Rate : ", [this] { return Num("WaterRate"); }},
            {"lblTankVolume", "Tank Volume : ", [this] { return Num("TankVolume"); }},
            {"lblTotalWater", "Total Water : ", [this] { return Num("TotalWater"); }},
            {"lblGroundSpeed", "Ground Speed : ", [this] { return Num("GroundSpd"); }},
            {"lblVigour", "Plant Vigour : ", [this] { return S(QStringLiteral("Vigour")); }},
            {"lblPressure", "Pressure : ", [this] { return Num("Pressure"); }},
            {"lblBand", "Band : ", [this] { return Num("BandPc") + QLatin1Char('%'); }},
            {"lblConfiguration", "Configuration : ", [this] { return Num("ConfigPc") + QLatin1Char('%'); }},
            {"lblGrowthStage", "Growth Stage : ", [this] { return S(QStringLiteral("Stage")); }},
        };
        double top = 2;
        for (const Line& l : lines) {
            Values.push_back({AddLine(QRGroup2, QString::fromLatin1(l.name), QString::fromLatin1(l.caption), top), l.value});
            top += JobLineHeight;
        }
        if (ProgramOptions.Crops || ProgramOptions.Perennial)
            Values.push_back({AddLine(QRGroup2, QStringLiteral("lblNozzle"), QStringLiteral("Spray Nozzle : "), top),
                              [this] { return S(QStringLiteral("Nozzle")); }});
        QRGroup2->BeforePrint = [this](TQRBand*, bool&) {
            for (auto& [label, value] : Values)
                label->SetCaption(value());
        };
        Details->Enabled = true;
        struct Column { const char* name; const char* caption; double width; std::function<QString()> value; };
        const Column columns[] = {
            {"dbStart", "Start Time", 90, [this] { return Time("StartTime"); }},
            {"dbStop", "Stop Time", 90, [this] { return Time("StopTime"); }},
            {"dbTemp", "Temp", 70, [this] { return Num("Temp") + QStringLiteral(" \u00B0C"); }},
            {"dbCloud", "Cloud %", 70, [this] { return Num("CloudCoverPC"); }},
            {"dbHumidity", "Humidity", 70, [this] { return Num("Humidity") + QLatin1Char('%'); }},
            {"dbWindDir", "Wind Direction", 100, [this] { return S(QStringLiteral("WindDir")); }},
            {"dbWindSpeed", "Wind Speed", 100, [this] { return Num("WindStr") + QStringLiteral(" Km/Hr"); }},
            {"dbDeltaT", "Delta T", 70, [this] { return Num("DeltaT"); }},
        };
        double left = 0;
        for (const Column& c : columns) {
            Cells.push_back({AddColumn(Details, QString::fromLatin1(c.name), QString::fromLatin1(c.caption), left, c.width), c.value});
            left += c.width + 4;
        }
        Details->BeforePrint = [this](TQRBand*, bool& print) {
            print = !Qry->FieldByName(QStringLiteral("StartTime"))->IsNull();
            for (auto& [label, value] : Cells)
                label->SetCaption(value());
        };
    }
    QString Num(const char* field) const { return FormatFloat(QStringLiteral("0.##"), D(QString::fromLatin1(field))); }
    QString Time(const char* field) const
    {
        TField* f = Qry->FieldByName(QString::fromLatin1(field));
        return f->IsNull() ? QString() : FormatDateTime(QStringLiteral("hh:nn"), f->AsDateTime());
    }
    std::vector<std::pair<TQRLabel*, std::function<QString()>>> Values, Cells;
};

} // namespace

TQuickRep* CreateJobChemicalsReport(int jobNo)
{
    return JobReportIfRows(MakeJobForm<TfmJobChemicals>(), jobNo);
}

TQuickRep* CreateJobSprayConditionsReport(int jobNo)
{
    return JobReportIfRows(MakeJobForm<TfmJobSprayConditions>(), jobNo);
}

// --- fertilisers, sowing, sundries -----------------------------------------------------------------

namespace {

// A section of products, one group each with its lines, its total units and its batches.
class TfmJobProducts : public TfmJobReport {
public:
    struct Line {
        const char* name;
        const char* caption;
        std::function<QString()> value;
    };
    TfmJobProducts(const QString& name, const QString& title, const QString& sql, const QString& groupExpr) : TfmJobReport(nullptr, name, title)
    {
        Qry->SetSQLText(sql);
        QRGroup2->Expression = groupExpr;
        QRGroup2->BeforePrint = [this](TQRBand* band, bool&) {
            for (auto& [label, value] : Values)
                label->SetCaption(value());
            FitBatchMemo(band, Batches, BatchesOfRow ? BatchesOfRow() : QStringList(), LinesHeight);
        };
    }
    void AddLines(const std::vector<Line>& lines)
    {
        double top = 2;
        for (const Line& l : lines) {
            if (!l.caption)
                continue;
            Values.push_back({AddLine(QRGroup2, QString::fromLatin1(l.name), QString::fromLatin1(l.caption), top), l.value});
            top += JobLineHeight;
        }
        LinesHeight = top + 2;
        Batches = AddBatchMemo(QRGroup2, top);
        QRGroup2->Height = LinesHeight;
    }
    std::vector<std::pair<TQRLabel*, std::function<QString()>>> Values;
    std::function<QStringList()> BatchesOfRow;
    TQRMemo* Batches = nullptr;
    double LinesHeight = 0;
};

std::unique_ptr<TfmJobProducts> MakeFertilizersForm()
{
    auto form = std::make_unique<TfmJobProducts>(
        QStringLiteral("fmJobFertilizers"), QStringLiteral("Fertilizer Details"),
        QStringLiteral("SELECT DISTINCT FertRecs.ClientID, FertRecs.JobNo, FertRecs.ConID, FertRecs.Rate, Consumables.Consumable, Consumables.ApplUnits, "
                       "Units.Unit FROM (FertRecs LEFT JOIN Consumables ON FertRecs.ConID = Consumables.ConID) LEFT JOIN Units ON "
                       "Consumables.ApplUnits = Units.UnitID WHERE FertRecs.JobNo = :pJobNo ORDER BY Consumables.Consumable, FertRecs.Rate"),
        QStringLiteral("Qry.Consumable"));
    TfmJobProducts* f = form.get();
    auto conID = [f] { return f->Qry->FieldByName(QStringLiteral("ConID"))->AsInteger(); };
    f->AddLines({{"lblFertilizer", "Fertilizer : ", [f] { return f->S(QStringLiteral("Consumable")); }},
                 {"lblAppRate", "Application Rate : ",
                  [f] { return FormatFloat(QStringLiteral("#########0.00"), f->D(QStringLiteral("Rate"))) + QLatin1Char(' ') + f->S(QStringLiteral("Unit")) + QStringLiteral(" per Ha"); }},
                 {"lblTotalUnits", "Total Units : ", [f, conID] {
                      return f->TotalUnits(QStringLiteral("SELECT FertRecs.Rate*FertRecs.Area AS AmountToDeductFromInventory, Units.Unit FROM  (FertRecs INNER JOIN "
                                                          "Consumables ON FertRecs.ConId = Consumables.ConID) INNER JOIN Units ON Consumables.ApplUnits = "
                                                          "Units.UnitID WHERE FertRecs.ConID = %1  AND FertRecs.jobNo = %2 AND FertRecs.ClientID = %3")
                                               .arg(conID())
                                               .arg(f->JobNo)
                                               .arg(f->Qry->FieldByName(QStringLiteral("ClientID"))->AsInteger()));
                  }}});
    f->BatchesOfRow = [f, conID] {
        return f->BatchLines(QStringLiteral("FertRecs"), QStringLiteral("ConID"), conID(), f->UnitOf(PurchaseUnitSql, {{"ConID", conID()}}));
    };
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobProducts> MakeCropsForm()
{
    auto form = std::make_unique<TfmJobProducts>(
        QStringLiteral("fmJobCrops"), GetOperationName(1144),
        QStringLiteral("SELECT DISTINCT CropRecs.ClientID, CropRecs.CropID, CropRecs.SowRate, CropRecs.SowDepth, CropRecs.RowSpacing, CropRecs.MainCrop, "
                       "CropNames.CropName, CropVarieties.Variety, WorkList.Method, Nz(CropNames.CropName, '') & Nz(CropVarieties.Variety, '') & "
                       "Nz(WorkList.Method, '') AS CropGroup FROM ((CropRecs LEFT JOIN CropNames ON CropRecs.CropID = CropNames.CropID) LEFT JOIN "
                       "CropVarieties ON CropRecs.VarietyID = CropVarieties.VarietyID) LEFT JOIN WorkList ON CropRecs.MethodID = WorkList.MethodId "
                       "WHERE CropRecs.JobNo = :pJobNo ORDER BY CropNames.CropName, CropVarieties.Variety, WorkList.Method"),
        QStringLiteral("Qry.CropGroup"));
    TfmJobProducts* f = form.get();
    // A field left blank prints blank, not "0 cm".
    auto number = [f](const char* field, const char* unit) {
        return [f, field, unit] {
            const QString name = QString::fromLatin1(field);
            return f->Qry->FieldByName(name)->IsNull() ? QString() : FormatFloat(QStringLiteral("0.##"), f->D(name)) + QString::fromLatin1(unit);
        };
    };
    f->AddLines({{"lblCrop", "Crop : ", [f] { return f->S(QStringLiteral("CropName")); }},
                 {"lblVariety", "Variety : ", [f] { return f->S(QStringLiteral("Variety")); }},
                 {"lblMethod", ProgramFlags.OrvaneCompanyFlag ? "Method : " : nullptr, [f] { return f->S(QStringLiteral("Method")); }},
                 {"lblSowRate", "Sow/Plant Rate : ", number("SowRate", " kg/Ha")},
                 {"lblSowDepth", "Sow Depth : ", number("SowDepth", " cm")},
                 {"lblRowSpacing", "Row Spacing : ", number("RowSpacing", " cm")},
                 {"lblMainCrop", "Main Crop : ", [f] { return f->Qry->FieldByName(QStringLiteral("MainCrop"))->AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No"); }}});
    // Seed is picked from its batches in the sowing's planting unit.
    f->BatchesOfRow = [f] {
        const int cropID = f->Qry->FieldByName(QStringLiteral("CropID"))->AsInteger();
        return f->BatchLines(QStringLiteral("CropRecs"), QStringLiteral("CropID"), cropID,
                             f->UnitOf(QStringLiteral("SELECT Units.Unit FROM CropRecs INNER JOIN Units ON CropRecs.PlantUnits = Units.UnitID WHERE "
                                                      "CropRecs.JobNo = :JobNo AND CropRecs.CropID = :CropID"),
                                       {{"JobNo", f->JobNo}, {"CropID", cropID}}));
    };
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobProducts> MakeSundriesForm()
{
    auto form = std::make_unique<TfmJobProducts>(
        QStringLiteral("fmJobSundries"), QStringLiteral("Sundry Details"),
        QStringLiteral("SELECT SundRecs.ClientID, SundRecs.ConID, SUM(SundRecs.Quantity) AS Quantity, Consumables.Consumable, Consumables.SundUnitId, "
                       "Units.Unit FROM (SundRecs LEFT JOIN Consumables ON SundRecs.ConID = Consumables.ConID) LEFT JOIN Units ON "
                       "Consumables.SundUnitId = Units.UnitID WHERE SundRecs.JobNo = :pJobNo GROUP BY SundRecs.ClientID, SundRecs.ConID, "
                       "Consumables.Consumable, Consumables.SundUnitId, Units.Unit ORDER BY Consumables.Consumable"),
        QStringLiteral("Qry.ConID"));
    TfmJobProducts* f = form.get();
    auto conID = [f] { return f->Qry->FieldByName(QStringLiteral("ConID"))->AsInteger(); };
    f->AddLines({{"lblSundry", "Sundry : ", [f] { return f->S(QStringLiteral("Consumable")); }},
                 {"lblQuantity", "Quantity : ",
                  [f] { return FormatFloat(QStringLiteral("#,##0.00"), f->D(QStringLiteral("Quantity"))) + QLatin1Char(' ') + f->S(QStringLiteral("Unit")); }},
                 {"lblTotalUnits", "Total Units : ", [f, conID] {
                      return f->TotalUnits(QStringLiteral("SELECT SundRecs.Quantity, Units.Unit FROM (SundRecs INNER JOIN Consumables ON SundRecs.ConID = "
                                                          "Consumables.ConID) INNER JOIN Units ON Consumables.SundUnitId = Units.UnitID WHERE "
                                                          "SundRecs.ConID = %1 AND SundRecs.JobNo = %2 AND SundRecs.ClientID = %3")
                                               .arg(conID())
                                               .arg(f->JobNo)
                                               .arg(f->Qry->FieldByName(QStringLiteral("ClientID"))->AsInteger()));
                  }}});
    f->BatchesOfRow = [f, conID] { return f->BatchLines(QStringLiteral("SundRecs"), QStringLiteral("ConID"), conID(), f->S(QStringLiteral("Unit"))); };
    f->DoCreate();
    return form;
}

} // namespace

TQuickRep* CreateJobFertilizersReport(int jobNo)
{
    auto form = MakeFertilizersForm();
    form->OpenJob(jobNo);
    return &form.release()->QR;
}

TQuickRep* CreateJobCropsReport(int jobNo)
{
    return JobReportIfRows(MakeCropsForm(), jobNo);
}

TQuickRep* CreateJobSundriesReport(int jobNo)
{
    return JobReportIfRows(MakeSundriesForm(), jobNo);
}

// --- tables of rows: monitoring, irrigation, tasks, machines, labour, pasture ------------------------

namespace {

// A section of one table of rows: a heading per column and a row per record.
class TfmJobTable : public TfmJobReport {
public:
    struct Column {
        const char* name;
        const char* caption;
        double width;
        std::function<QString()> value;
        bool right = false;
    };
    TfmJobTable(const QString& name, const QString& title, const QString& sql) : TfmJobReport(nullptr, name, title)
    {
        Qry->SetSQLText(sql);
        QRGroup2->Enabled = false;
        QRGroup2->Height = 0;
        Details->Enabled = true;
        Details->BeforePrint = [this](TQRBand*, bool&) {
            for (auto& [label, value] : Cells)
                label->SetCaption(value());
        };
    }
    void AddColumns(const std::vector<Column>& columns)
    {
        double left = 0;
        for (const Column& c : columns) {
            if (!c.caption)
                continue;
            Cells.push_back({AddColumn(Details, QString::fromLatin1(c.name), QString::fromLatin1(c.caption), left, c.width, c.right), c.value});
            left += c.width + 6;
        }
    }
    std::function<QString()> Text(const char* field)
    {
        return [this, field] { return S(QString::fromLatin1(field)); };
    }
    std::function<QString()> Number(const char* field, const char* mask = "#,##0.##", const char* unit = "")
    {
        return [this, field, mask, unit] { return FormatFloat(QString::fromLatin1(mask), D(QString::fromLatin1(field))) + QString::fromLatin1(unit); };
    }
    std::vector<std::pair<TQRLabel*, std::function<QString()>>> Cells;
};

QString CMonTitle(int cmonType)
{
    switch (cmonType) {
    case 0:
        return QStringLiteral("Crop Monitoring Details");
    case 1:
        return QStringLiteral("Disease and Pest Count Details");
    default:
        return QStringLiteral("Weed Count Details");
    }
}

std::unique_ptr<TfmJobTable> MakeCMonForm(int cmonType)
{
    auto form = std::make_unique<TfmJobTable>(
        QStringLiteral("fmjobCMon"), CMonTitle(cmonType),
        QStringLiteral("SELECT CMonRecs.CmonType, CMonRecs.Reading, CMonRecs.Inspection, CMonRecs.Comment, GrowthStagesMaster.Stage, "
                       "InvSuppliers.Supplier AS ObservedBy, PestStages.PestStage, IIf(CMonRecs.CmonType = 0, CMonItemsMaster.Item, "
                       "TargetsList.ItemName) AS ItemName FROM ((((CMonRecs LEFT JOIN GrowthStagesMaster ON CMonRecs.GrowthID = "
                       "GrowthStagesMaster.GrowthID) LEFT JOIN TargetsList ON CMonRecs.ProblemID = TargetsList.ItemID) LEFT JOIN InvSuppliers ON "
                       "CMonRecs.LabrID = InvSuppliers.SupplierID) LEFT JOIN PestStages ON CMonRecs.PestStageID = PestStages.PestStageID) LEFT JOIN "
                       "CMonItemsMaster ON CMonRecs.ProblemID = CMonItemsMaster.ItemID WHERE CMonRecs.CmonType = :pCMonType AND "
                       "CMonRecs.JobNo = :pJobNo ORDER BY CMonRecs.AutoRecID"));
    TfmJobTable* f = form.get();
    f->AddColumns({{"dbItem", "Item", 170, f->Text("ItemName")},
                   {"dbReading", "Reading", 70, f->Number("Reading"), true},
                   {"dbGrowthStage", "Growth Stage", 120, f->Text("Stage")},
                   {"dbPestStage", cmonType == 2 ? nullptr : "Pest Stage", 100, f->Text("PestStage")},
                   {"dbObservedBy", "Observed By", 120, f->Text("ObservedBy")},
                   {"dbInspection", "Inspection #", 80, f->Text("Inspection"), true}});
    TQRChildBand* comments = f->Details->ChildBand();
    comments->Height = JobLineHeight + 2;
    TQRLabel* comment = comments->AddLabel(QStringLiteral("lblComment"), QString(), 20, 1);
    comment->AutoSize = false;
    comment->Width = comments->Width() - 20;
    comment->WordWrap = true;
    comment->AutoStretch = true;
    comments->BeforePrint = [f, comment](TQRBand*, bool& print) {
        const QString text = f->S(QStringLiteral("Comment")).trimmed();
        print = !text.isEmpty();
        comment->SetCaption(QStringLiteral("Comments: ") + text);
    };
    f->Qry->ParamByName(QStringLiteral("pCMonType"))->SetAsInteger(cmonType);
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobTable> MakeIrrigationForm()
{
    auto form = std::make_unique<TfmJobTable>(
        QStringLiteral("fmJobIrrigation"), QStringLiteral("Irrigation Details"),
        QStringLiteral("SELECT DISTINCT IrriRecs.ClientID, IrriRecs.PumpID, IrriRecs.Hours, IrriRecs.Output, IrriRecs.AppRate, PumpList.Pump, Units.Unit "
                       "FROM (IrriRecs LEFT JOIN PumpList ON IrriRecs.PumpID = PumpList.PumpID) LEFT JOIN Units ON IrriRecs.UnitID = Units.UnitID "
                       "WHERE IrriRecs.JobNo = :pJobNo ORDER BY PumpList.Pump"));
    TfmJobTable* f = form.get();
    f->AddColumns({{"dbPump", "Pump", 150, f->Text("Pump")},
                   {"dbHours", "Hours", 70, f->Number("Hours"), true},
                   {"dbAppRateHour", "Application Rate / Hour", 140,
                    [f] {
                        const double hours = f->D(QStringLiteral("Hours"));
                        return hours == 0 ? QString() : FormatFloat(QStringLiteral("#,###.##"), f->D(QStringLiteral("AppRate")) / hours) + QStringLiteral(" mm");
                    },
                    true},
                   {"dbOutput", "Output / Hour", 120, [f] { return FormatFloat(QStringLiteral("#,##0.##"), f->D(QStringLiteral("Output"))) + QLatin1Char(' ') + f->S(QStringLiteral("Unit")); }, true},
                   {"dbTotalApplied", "Total Applied", 100, f->Number("AppRate", "#,##0.##", " mm"), true}});
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobTable> MakeManualTasksForm()
{
    auto form = std::make_unique<TfmJobTable>(
        QStringLiteral("fmJobManualTasks"), QStringLiteral("Manual Task Details"),
        QStringLiteral("SELECT ManuRecs.MethodID, WorkList.Method, SUM(ManuRecs.Hours) As Hours FROM ManuRecs LEFT JOIN WorkList ON ManuRecs.MethodID = "
                       "WorkList.MethodId WHERE ManuRecs.JobNo = :pJobNo GROUP BY ManuRecs.MethodID, WorkList.Method ORDER BY WorkList.Method"));
    TfmJobTable* f = form.get();
    f->AddColumns({{"dbTask", "Manual Task", 250, f->Text("Method")}, {"dbHours", "Hours", 80, f->Number("Hours"), true}});
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobTable> MakeMachinesForm()
{
    auto form = std::make_unique<TfmJobTable>(
        QStringLiteral("fmJobMachines"), QStringLiteral("Machine Details"),
        QStringLiteral("SELECT MachRecs.MethodID, WorkList.Method, MachRecs.MachOpID, MachOps.Description, SUM(MachRecs.Hours) As Hours FROM (MachRecs "
                       "LEFT JOIN WorkList ON MachRecs.MethodID = WorkList.MethodId) LEFT JOIN MachOps ON MachRecs.MachOpID = MachOps.MachOpID "
                       "WHERE MachRecs.JobNo = :pJobNo GROUP BY MachRecs.MethodID, WorkList.Method, MachRecs.MachOpID, MachOps.Description "
                       "ORDER BY WorkList.Method"));
    TfmJobTable* f = form.get();
    f->AddColumns({{"dbMachine", "Machine", 200, f->Text("Method")},
                   {"dbOperation", "Operation", 200, f->Text("Description")},
                   {"dbHours", "Hours", 80, f->Number("Hours"), true}});
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobTable> MakeLabourForm(bool contractors)
{
    QString sql = QStringLiteral(
        "SELECT LabrRecs.LabrID, InvSuppliers.Supplier, SUM(LabrRecs.HoursWorked) AS HoursWorked FROM LabrRecs LEFT JOIN InvSuppliers ON "
        "LabrRecs.LabrID = InvSuppliers.SupplierID WHERE LabrRecs.WorkRecsKey IN (SELECT MachRecs.WorkRecsKey FROM MachRecs WHERE "
        "MachRecs.JobNo = :pJobNo) OR LabrRecs.WorkRecsKey IN (SELECT ManuRecs.WorkRecsKey FROM ManuRecs WHERE ManuRecs.JobNo = :pJobNo) "
        "GROUP BY LabrRecs.LabrID, InvSuppliers.Supplier ORDER BY InvSuppliers.Supplier");
    if (contractors)
        sql.replace(QStringLiteral("MachRecs.WorkRecsKey"), QStringLiteral("MachRecs.ContractRecsKey"))
            .replace(QStringLiteral("ManuRecs.WorkRecsKey"), QStringLiteral("ManuRecs.ContractRecsKey"));
    auto form = std::make_unique<TfmJobTable>(contractors ? QStringLiteral("fmJobContractors") : QStringLiteral("fmJobLabour"),
                                              contractors ? QStringLiteral("Contractor Details") : QStringLiteral("Labour Details"), sql);
    TfmJobTable* f = form.get();
    f->AddColumns({{"dbName", "Name", 250, f->Text("Supplier")}, {"dbHours", "Hours", 80, f->Number("HoursWorked"), true}});
    f->DoCreate();
    return form;
}

class TfmJobPastureMonitoring : public TfmJobTable {
public:
    TfmJobPastureMonitoring()
        : TfmJobTable(QStringLiteral("fmJobPastureMonitoring"), QStringLiteral("Pasture Monitoring Details"),
                      QStringLiteral("SELECT DISTINCT PastureRecs.Site, PastureRecs.Tdm, PastureRecs.PGR, PastureRecs.ForecastPGR, PastureRecs.Dm, "
                                     "PastureRecs.Cp, PastureRecs.Fibre, PastureRecs.Mj, PastureRecsDet.SpeciesID, TargetsList.ItemName AS Species, "
                                     "PastureRecsDet.Result FROM (PastureRecs LEFT JOIN PastureRecsDet ON PastureRecs.JobNo = PastureRecsDet.JobNo) "
                                     "LEFT JOIN TargetsList ON PastureRecsDet.SpeciesID = TargetsList.ItemID WHERE PastureRecs.JobNo = :pJobNo "
                                     "ORDER BY PastureRecs.Site, TargetsList.ItemName"))
    {
        QRGroup2->Enabled = true;
        QRGroup2->Expression = QStringLiteral("Qry.sITE");
        struct Line { const char* name; const char* caption; const char* field; const char* unit; };
        const Line lines[] = {{"lblSite", "Site", "Site", nullptr},
                              {"lblFOO", "Pasture Cover (FOO)", "Tdm", " Kg DM/Ha"},
                              {"lblPGR", "Growth Rate (PGR)", "PGR", " Kg DM/Ha/Day"},
                              {"lblForecast", "Forcast PGR", "ForecastPGR", " Kg DM/Ha/Day"},
                              {"lblDM", "Dry Matter %", "Dm", ""},
                              {"lblCP", "Crude Protien %", "Cp", ""},
                              {"lblFibre", "Fibre %", "Fibre", ""},
                              {"lblME", "Metobilisable Energy", "Mj", " MJ/Kg"}};
        double top = 2;
        for (const Line& l : lines) {
            TQRLabel* value = AddLine(QRGroup2, QString::fromLatin1(l.name), QString::fromLatin1(l.caption), top, 0, 180);
            Values.push_back({value, l.unit ? Number(l.field, "#,##0.##", l.unit) : Text(l.field)});
            top += JobLineHeight;
        }
        QRGroup2->AddLabel(QStringLiteral("lblComposition"), QStringLiteral("Pasture Composition"), 0, top)->SetCaption(QStringLiteral("Pasture Composition"));
        QRGroup2->Height = top + JobLineHeight + 2;
        QRGroup2->BeforePrint = [this](TQRBand*, bool&) {
            for (auto& [label, value] : Values)
                label->SetCaption(value());
        };
        AddColumns({{"dbSpecies", "Species", 200, Text("Species")}, {"dbResult", "Result", 80, Number("Result", "#,##0.##", "%"), true}});
        ColHead->Enabled = false;
        ColHead->Height = 0;
        Details->BeforePrint = [this](TQRBand*, bool& print) {
            print = !Qry->FieldByName(QStringLiteral("SpeciesID"))->IsNull();
            for (auto& [label, value] : Cells)
                label->SetCaption(value());
        };
        DoCreate();
    }
    std::vector<std::pair<TQRLabel*, std::function<QString()>>> Values;
};

} // namespace

TQuickRep* CreateJobCMonReport(int jobNo, int cmonType)
{
    return JobReportIfRows(MakeCMonForm(cmonType), jobNo);
}

TQuickRep* CreateJobIrrigationReport(int jobNo)
{
    return JobReportIfRows(MakeIrrigationForm(), jobNo);
}

TQuickRep* CreateJobManualTasksReport(int jobNo)
{
    return JobReportIfRows(MakeManualTasksForm(), jobNo);
}

TQuickRep* CreateJobMachinesReport(int jobNo)
{
    return JobReportIfRows(MakeMachinesForm(), jobNo);
}

TQuickRep* CreateJobLabourReport(int jobNo, bool contractors)
{
    return JobReportIfRows(MakeLabourForm(contractors), jobNo);
}

TQuickRep* CreateJobPastureMonitoringReport(int jobNo)
{
    return JobReportIfRows(std::make_unique<TfmJobPastureMonitoring>(), jobNo);
}

// --- harvests and production -----------------------------------------------------------------------

namespace {

// Harvest loads or production with their monitoring values: the group prints the first monitoring
// item, each further row of the group one more item.
class TfmJobHarvestBase : public TfmJobTable {
public:
    TfmJobHarvestBase(const QString& name, const QString& title, const QString& sql) : TfmJobTable(name, title, sql)
    {
        QRGroup2->Enabled = true;
    }
    struct Line {
        const char* name;
        const char* caption;
        std::function<QString()> value;
    };
    void Finish(const std::vector<Line>& lines, const std::vector<Column>& monitoring)
    {
        double left = 0;
        double top = 2;
        for (const Line& l : lines) {
            if (!l.caption)
                continue;
            TQRLabel* value = AddLine(QRGroup2, QString::fromLatin1(l.name), QString::fromLatin1(l.caption), top, 0, 150);
            Values.push_back({value, l.value});
            top += JobLineHeight;
        }
        left = MonitoringLeft;
        for (const Column& c : monitoring) {
            if (!c.caption)
                continue;
            QRGroup2->AddLabel(QStringLiteral("hd") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), left, 2)->SetCaption(QString::fromLatin1(c.caption));
            TQRLabel* first = QRGroup2->AddLabel(QStringLiteral("g") + QString::fromLatin1(c.name), QString(), left, 2 + JobLineHeight);
            first->AutoSize = false;
            first->Width = c.width;
            Values.push_back({first, c.value});
            TQRLabel* cell = Details->AddLabel(QString::fromLatin1(c.name), QString(), left, 2);
            cell->AutoSize = false;
            cell->Width = c.width;
            Cells.push_back({cell, c.value});
            left += c.width + 6;
        }
        QRGroup2->Height = std::max(top, 2 + 2 * JobLineHeight) + 2;
        Details->Height = JobLineHeight + 2;
        QRGroup2->BeforePrint = [this](TQRBand*, bool&) {
            for (auto& [label, value] : Values)
                label->SetCaption(value());
        };
        QRGroup2->AfterPrint = [this](TQRBand*, bool printed) {
            if (printed)
                RememberedMonID = Qry->FieldByName(QStringLiteral("HarvMonID"))->AsInteger();
        };
        Details->BeforePrint = [this](TQRBand*, bool& print) {
            TField* mon = Qry->FieldByName(QStringLiteral("HarvMonID"));
            print = AlwaysDetails || (RememberedMonID >= 1 && !mon->IsNull() && mon->AsInteger() != RememberedMonID);
            for (auto& [label, value] : Cells)
                label->SetCaption(value());
        };
    }
    std::vector<std::pair<TQRLabel*, std::function<QString()>>> Values;
    double MonitoringLeft = 330;
    bool AlwaysDetails = false;
    int RememberedMonID = 0;
};

QString ProductionTitle(const QString& harvType)
{
    if (harvType == QLatin1String("S"))
        return QStringLiteral("Straw Production Details");
    if (harvType == QLatin1String("H"))
        return QStringLiteral("Hay Production Details");
    return QStringLiteral("Fodder Production Details");
}

std::unique_ptr<TfmJobHarvestBase> MakeProductionForm(const QString& harvType)
{
    auto form = std::make_unique<TfmJobHarvestBase>(
        QStringLiteral("fmJobProduction"), ProductionTitle(harvType),
        QStringLiteral("SELECT DISTINCT HarvRecsOther.HarvType, HarvRecsOther.TotUnits, HarvRecsOther.LockedUp, HarvRecsOther.DSEHa, HarDsLst.Destination, "
                       "Units.Unit, HarvRecsMon.HarvMonID, HarvMonMaster.Item AS MonItem, HarvRecsMon.MonItemValue FROM ((((HarvRecsOther LEFT JOIN "
                       "HarDsLst ON HarvRecsOther.HarvDestID = HarDsLst.HarvDestID) LEFT JOIN CropNames ON HarvRecsOther.CropID = CropNames.CropID) "
                       "LEFT JOIN Units ON HarvRecsOther.Unit = Units.UnitID) LEFT JOIN HarvRecsMon ON HarvRecsOther.HarvRecsKey = "
                       "HarvRecsMon.HarvRecsKey) LEFT JOIN HarvMonMaster ON HarvRecsMon.HarvMonID = HarvMonMaster.HarvMonID WHERE "
                       "HarvRecsOther.JobNo = :pJobNo AND HarvRecsOther.HarvType = '%1' ORDER BY HarvMonMaster.Item")
            .arg(harvType == QLatin1String("H") || harvType == QLatin1String("S") ? harvType : QStringLiteral("F")));
    TfmJobHarvestBase* f = form.get();
    f->QRGroup2->Expression = QStringLiteral("Qry.HarvType");
    const bool fodder = harvType != QLatin1String("H") && harvType != QLatin1String("S");
    const bool straw = harvType == QLatin1String("S");
    const QString stockUnit = ProgramOptions.DSEName.isEmpty() ? QStringLiteral("LU") : ProgramOptions.DSEName;
    const QString forgone = Format(PerAreaFormat(), {stockUnit}) + QStringLiteral(" Forgone");
    f->MonitoringLeft = fodder ? 330 : 400;
    f->AlwaysDetails = straw;
    f->Finish({{"lblTotalUnits", "Total Units : ",
                [f] { return FormatFloat(QStringLiteral("#,##0.##"), f->D(QStringLiteral("TotUnits"))) + QLatin1Char(' ') + f->S(QStringLiteral("Unit")); }},
               {"lblDestination", "Destination : ", f->Text("Destination")},
               {"lblLockedUp", fodder ? "Locked Up : " : nullptr,
                [f] {
                    TField* d = f->Qry->FieldByName(QStringLiteral("LockedUp"));
                    return d->IsNull() ? QString() : DateToStr(d->AsDateTime());
                }},
               {"lblForgone", fodder ? "Forgone : " : nullptr, f->Number("DSEHa")}},
              {{"dbMonItem", straw ? nullptr : "Monitoring Item", 150, f->Text("MonItem")},
               {"dbMonValue", straw ? nullptr : "Value", 80, f->Number("MonItemValue"), true}});
    if (fodder)
        if (auto* label = dynamic_cast<TQRLabel*>(f->QRGroup2->FindElement(QStringLiteral("lbllblForgone"))))
            label->SetCaption(forgone + QStringLiteral(" : "));
    f->DoCreate();
    return form;
}

std::unique_ptr<TfmJobHarvestBase> MakeHarvestsForm()
{
    auto form = std::make_unique<TfmJobHarvestBase>(
        QStringLiteral("fmJobHarvests"), QStringLiteral("Harvest Details"),
        QStringLiteral("SELECT HarvRecs.Class, HarvRecs.Receipt, HarDsLst.Destination, Units.Unit, HarvRecsMon.MonItemValue, HarvRecsMon.HarvMonID, "
                       "HarvMonMaster.Item AS MonItem, SUM(HarvRecs.TotUnits) AS TotUnits FROM ((((HarvRecs LEFT JOIN HarDsLst ON HarvRecs.HarvDestID = "
                       "HarDsLst.HarvDestID) LEFT JOIN CropNames ON HarvRecs.CropID = CropNames.CropID) LEFT JOIN Units ON CropNames.HarvestUnit = "
                       "Units.UnitID) LEFT JOIN HarvRecsMon ON HarvRecs.HarvRecsKey = HarvRecsMon.HarvRecsKey) LEFT JOIN HarvMonMaster ON "
                       "HarvRecsMon.HarvMonID = HarvMonMaster.HarvMonID WHERE HarvRecs.JobNo = :pJobNo GROUP BY HarvRecs.Class, HarvRecs.Receipt, "
                       "HarDsLst.Destination, Units.Unit, HarvRecsMon.MonItemValue, HarvRecsMon.HarvMonID, HarvMonMaster.Item "
                       "ORDER BY HarvRecs.Class, HarvRecs.Receipt, HarvMonMaster.Item"));
    TfmJobHarvestBase* f = form.get();
    f->QRGroup2->Expression = QStringLiteral("Qry.Class");
    f->Finish({{"lblClass", "Class or Grade : ", f->Text("Class")},
               {"lblLoadID", "Load ID : ", f->Text("Receipt")},
               {"lblTotalUnits", "Total Units : ",
                [f] { return FormatFloat(QStringLiteral("#,##0.##"), f->D(QStringLiteral("TotUnits"))) + QLatin1Char(' ') + f->S(QStringLiteral("Unit")); }},
               {"lblDeliveredTo", "Delivered To : ", f->Text("Destination")}},
              {{"dbMonItem", "Monitoring Item", 150, f->Text("MonItem")}, {"dbMonValue", "Value", 80, f->Number("MonItemValue"), true}});
    f->DoCreate();
    return form;
}

} // namespace

TQuickRep* CreateJobProductionReport(int jobNo, const QString& harvType)
{
    return JobReportIfRows(MakeProductionForm(harvType), jobNo);
}

TQuickRep* CreateJobHarvestsReport(int jobNo)
{
    return JobReportIfRows(MakeHarvestsForm(), jobNo);
}

// --- notes and rows --------------------------------------------------------------------------------

namespace {

class TfmJobNotes : public TfmJobReport {
public:
    TfmJobNotes() : TfmJobReport(nullptr, QStringLiteral("fmJobNotes"), QStringLiteral("Job Notes"))
    {
        Qry->SetSQLText(QStringLiteral("SELECT ClientID, JobNo, Notes FROM JobNotes WHERE JobNo = :pJobNo"));
        Details->Enabled = true;
        QRShape4 = Details->Add<TQRShape>(QStringLiteral("QRShape4"));
        QRShape4->Shape = qrsRightAndLeft;
        QRShape4->Width = Details->Width();
        QRShape5 = Details->Add<TQRShape>(QStringLiteral("QRShape5"));
        QRShape5->Shape = qrsTopAndBottom;
        QRShape5->Width = Details->Width();
        mmNotes = Details->Add<TQRMemo>(QStringLiteral("mmNotes"));
        mmNotes->Left = 6;
        mmNotes->Top = 2;
        mmNotes->Width = Details->Width() - 12;
        Details->BeforePrint = [this](TQRBand* band, bool& print) {
            const QString notes = S(QStringLiteral("Notes")).trimmed();
            print = !notes.isEmpty();
            mmNotes->Lines = notes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            mmNotes->Height = MemoTextHeight(mmNotes);
            band->Height = mmNotes->Top + mmNotes->Height + 2;
            QRShape4->Height = QRShape5->Height = band->Height;
        };
    }
    TQRShape* QRShape4 = nullptr;
    TQRShape* QRShape5 = nullptr;
    TQRMemo* mmNotes = nullptr;
};

std::unique_ptr<TfmJobTable> MakeRowDetailsForm()
{
    auto form = std::make_unique<TfmJobTable>(
        QStringLiteral("fmJobRowDetails"), QStringLiteral("Row Details"),
        QStringLiteral("SELECT DISTINCT JobRowRecs.PdkID, JobRowRecs.RowID, PaddockList.Pdk, CropNames.CropName, CropVarieties.Variety, "
                       "PerennialRowDetail.RowNumber, PerennialRowDetail.VineSpace FROM ((((JobRowRecs INNER JOIN PaddockList ON JobRowRecs.PdkID = "
                       "PaddockList.PdkID) LEFT JOIN PerennialRowDetail ON (JobRowRecs.PerennialID = PerennialRowDetail.PerennialID AND "
                       "JobRowRecs.SectionID = PerennialRowDetail.SectionID AND JobRowRecs.RowID = PerennialRowDetail.RowID)) LEFT JOIN "
                       "PerennialCrops ON JobRowRecs.PerennialID = PerennialCrops.AutoRecID) LEFT JOIN CropNames ON PerennialCrops.CropID = "
                       "CropNames.CropID) LEFT JOIN CropVarieties ON PerennialCrops.VarietyID = CropVarieties.VarietyID WHERE JobRowRecs.JobNo = :pJobNo "
                       "ORDER BY PaddockList.Pdk, PerennialRowDetail.RowNumber"));
    TfmJobTable* f = form.get();
    f->AddColumns({{"dbPaddock", "Paddock", 150, f->Text("Pdk")},
                   {"dbCrop", "Crop", 220, [f] { return (f->S(QStringLiteral("CropName")) + QLatin1Char(' ') + f->S(QStringLiteral("Variety"))).trimmed(); }},
                   {"dbRowNumber", "Row Number", 90, f->Text("RowNumber"), true},
                   {"dbPlants", "Plants", 90, f->Number("VineSpace", "#,##0"), true}});
    f->Summary->Enabled = true;
    f->Summary->Frame.DrawBottom = false;
    f->Total->Enabled = false;
    TQRLabel* rows = f->Summary->AddLabel(QStringLiteral("lblRowsUsed"), QString(), 0, 2);
    TQRLabel* plants = f->Summary->AddLabel(QStringLiteral("lblPlantsUsed"), QString(), 0, 2 + JobLineHeight);
    f->Summary->Height = 2 * JobLineHeight + 6;
    f->Summary->BeforePrint = [f, rows, plants](TQRBand*, bool&) {
        const auto total = OpenQuery(QStringLiteral("SELECT 0 AS UsedRows, SUM(NumOfRows) AS TotalRows, 0 AS UsedPlants, SUM(TotalPlants) AS "
                                                    "[TotalPlantss]  \n\rFROM  \n\r\tPdkStats  \n\rWHERE \n\r\tPdkId IN (SELECT PdkID FROM JobRowRecs  "
                                                    "WHERE JobNo = %1) ")
                                         .arg(f->JobNo),
                                     ooReRaise);
        const auto used = OpenQuery(QStringLiteral("SELECT COUNT(PerennialRowDetail.RowID) AS UsedRows, 0 AS TotalRows, SUM(PerennialRowDetail.VineSpace) "
                                                   "AS UsedPlants, 0 AS TotalPlantss FROM JobRowRecs LEFT JOIN PerennialRowDetail ON "
                                                   "(JobRowRecs.PerennialID = PerennialRowDetail.PerennialID AND JobRowRecs.ClientID = "
                                                   "PerennialRowDetail.ClientID AND JobRowRecs.RowID = PerennialRowDetail.RowID AND JobRowRecs.SectionID = "
                                                   "PerennialRowDetail.SectionID) WHERE JobRowRecs.JobNo = %1")
                                        .arg(f->JobNo),
                                    ooReRaise);
        auto value = [](TkxQuery* q, const char* field) { return q->Eof() ? 0.0 : q->FieldByName(QString::fromLatin1(field))->AsFloat(); };
        rows->SetCaption(QStringLiteral("Rows : ") + FormatFloat(QStringLiteral("#,##0"), value(used.get(), "UsedRows")) + QStringLiteral(" out of ") +
                         FormatFloat(QStringLiteral("#,##0"), value(total.get(), "TotalRows")));
        plants->SetCaption(QStringLiteral("Plants : ") + FormatFloat(QStringLiteral("#,##0"), value(used.get(), "UsedPlants")) + QStringLiteral(" out of ") +
                           FormatFloat(QStringLiteral("#,##0"), value(total.get(), "TotalPlantss")));
    };
    f->DoCreate();
    return form;
}

} // namespace

TQuickRep* CreateJobNotesReport(int jobNo)
{
    auto form = MakeJobForm<TfmJobNotes>();
    if (!form->OpenJob(jobNo) || form->S(QStringLiteral("Notes")).trimmed().isEmpty())
        return nullptr;
    return &form.release()->QR;
}

TQuickRep* CreateJobRowDetailsReport(int jobNo)
{
    return JobReportIfRows(MakeRowDetailsForm(), jobNo);
}
