/*
 * Prints one page for each chosen crop of a season, driven by two queries: Qry walks the crops and
 * Cmon holds the monitoring rows of the crop being printed. The constructor only lays out bands
 * and hooks; ShowPaddockCropMonitoringReport supplies the season and the chosen crops, opens Qry
 * and starts the preview. As each detail band comes up, Cmon is reopened for its crop, and the
 * rows printed from it add their jobs' notes to the JobNotes label. The notes band comes after
 * those rows, so it shows the text gathered for that page. Chosen, Season and LastNotesJob are the
 * state the hooks share.
 */
#include "Cropping/Reports/AnnualCropSummaryRep2.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

TAnnualCropSummaryRep2::TAnnualCropSummaryRep2(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("AnnualCropSummaryRep2"))
{
    SetCaption(QStringLiteral("Paddock Crop Monitoring Report"));
    Qry->SetDatabaseName(TavLocalDBName);
    // The crops of the season with their planting date (the sowing record's).
    Qry->SetSQLText(QStringLiteral(
        "SELECT CropStats.ClientID, CropStats.PdkID, Farms.Farm, PdkStats.Pdk, CropStats.Year, CropStats.CropCode, CropNames.CropName, CropVarieties.Variety, "
        "CropRecs.TheDate, CropStats.Area FROM (((((CropStats INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID) INNER JOIN CropVarieties ON "
        "CropStats.VarietyId = CropVarieties.VarietyID) LEFT JOIN CropRecs ON (CropStats.ClientID = CropRecs.ClientID) AND (CropStats.Year = CropRecs.Year) "
        "AND (CropStats.PdkID = CropRecs.PdkID) AND (CropStats.CropCode = CropRecs.CropCode)) INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID) "
        "INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID) LEFT JOIN PerennialCrops ON (CropStats.PerennialID = PerennialCrops.AutoRecID) AND "
        "(CropStats.VarietyId = PerennialCrops.VarietyID) AND (CropStats.CropId = PerennialCrops.CropID) AND (CropStats.PdkID = PerennialCrops.PdkID) AND "
        "(CropStats.ClientID = PerennialCrops.ClientID) WHERE  (CropStats.[Year] = :Year) ORDER BY CropStats.PdkID, CropStats.CropCode"));
    // The query selects the whole season; the filter narrows it to the chosen crops, so Chosen
    // must be filled before Qry is opened.
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { QryFilterRecord(d, accept); });
    Qry->SetFiltered(true);

    Cmon = new TkxQuery(this);
    Cmon->SetName(QStringLiteral("Cmon"));
    Cmon->SetDatabaseName(TavLocalDBName);
    Cmon->SetSQLText(QStringLiteral(
        "SELECT CMonReport.ClientID, CMonReport.JobNo, CMonReport.PdkID, CMonReport.Year, CMonReport.TheDate, CMonReport.CropCode, CMonReport.Item, "
        "CMonReport.Reading, CMonReport.Stage, JobNotes.Notes , CmonReport.Comment FROM CMonReport LEFT JOIN JobNotes ON CMonReport.JobNo = JobNotes.JobNo "
        "AND CMonReport.ClientID = JobNotes.ClientID WHERE (CMonReport.ClientID = :AClientID) AND (CMonReport.PdkID = :APdkID) AND (CMonReport.[Year] = "
        ":BYear) AND (CMonReport.CropCode = :CCropCode) ORDER BY TheDate"));

    // The report's title under the trading name of every page.
    PageHeaderBand->Height = 50;
    // The label starts empty and gets the form's caption just before the preview.
    ReportTitle = PageHeaderBand->AddLabel(QStringLiteral("ReportTitle"), QString(), 0, 24);
    ReportTitle->Font().Bold = true;
    ReportTitle->Font().Size = 12;
    Title->Enabled = false;
    Title->Height = 0;

    // Each crop on a page of its own, headed by the detail band.
    QRLabel22->Enabled = false;
    // The group breaks when paddock or crop code changes, which relies on the query's order by
    // PdkID and CropCode to keep a crop's rows together. The group band has no height and serves
    // only to force the new page.
    PdkGroup->Expression = QStringLiteral("Qry.PdkID + Qry.CropCode ");
    PdkGroup->ForceNewPage = true;
    PdkGroup->Height = 0;
    // The cast gives the braced list a single element type, which the loop needs because QRGroup2
    // is not declared as a plain band.
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), PdkFooter, Footer, Summary}) {
        b->Enabled = false;
        b->Height = 0;
    }
    struct Caption {
        const char* name;
        const char* text;
        double left, top;
    };
    // The captions stand in two columns, at 0 and 360, on rows 20 apart; their values follow at
    // 110 and 460 with the same tops, so moving a caption means moving its value too.
    const Caption captions[] = {{"lblTradeName", "Trading Name :", 0, 4},  {"lblFarm", "Farm:", 0, 24},          {"lblPaddock", "Paddock:", 0, 44},
                                {"lblCrop", "Crop:", 0, 64},               {"lblVariety", "Variety:", 0, 84},     {"lblPlantDate", "Plant Date:", 360, 24},
                                {"lblCropArea", "Crop Area:", 360, 44},    {"lblHa", "Ha.", 560, 44},           {"lblIrrigatedHead", "Irrigated:", 360, 64}};
    for (const Caption& c : captions)
        Details->AddLabel(QString::fromLatin1(c.name), QString::fromLatin1(c.text), c.left, c.top)->Font().Bold = true;
    TradeName = Details->AddLabel(QStringLiteral("TradeName"), QString(), 110, 4);
    Details->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 110, 24);
    Details->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 110, 44);
    Details->AddDBText(QStringLiteral("dbCropName"), QStringLiteral("CropName"), 110, 64);
    // Variety and crop code share one line: variety Kite with code W1 prints as "Kite [W1]".
    Details->AddExpr(QStringLiteral("exVariety"), QStringLiteral("Variety+' ['+CropCode+']'"), 110, 84);
    Details->AddDBText(QStringLiteral("dbTheDate"), QStringLiteral("TheDate"), 460, 24);
    TQRDBText* area = Details->AddDBText(QStringLiteral("dbArea"), QStringLiteral("Area"), 460, 44);
    // Two decimals are always shown, so 12.5 prints as 12.50. The fixed width with right alignment
    // ends the number at 550, just before the "Ha." caption at 560.
    area->Mask = QStringLiteral("#####.00");
    area->AutoSize = false;
    area->Width = 90;
    area->Alignment = taRightJustify;
    lblIrrigated = Details->AddLabel(QStringLiteral("lblIrrigated"), QString(), 460, 64);
    Details->Height = 108;

    // The crop's observations in date order.
    QRSubDetail2 = QR.AddSubDetail(QStringLiteral("QRSubDetail2"));
    SetSubDetailDataSet(*QRSubDetail2, Cmon);
    CmonHead = QR.AddBand(rbGroupHeader, QStringLiteral("CmonHead"));
    CmonHead->Height = 40;
    CmonHead->Font().Bold = true;
    CmonHead->AddLabel(QStringLiteral("lblMonitoringDetails"), QStringLiteral("Monitoring Details"), 0, 2);
    struct Column {
        const char* head;
        const char* field;
        double left, width;
        bool right;
    };
    // One table drives both the heading and the value of a column, which keeps them aligned. The
    // field name is also used to build both control names, so it must be unique in this list.
    const Column columns[] = {{"Date", "TheDate", 0, 80, false},           {"Observation", "Item", 90, 200, false},
                              {"Growth Stage", "Stage", 300, 120, false},   {"Reading", "Reading", 430, 70, true},
                              {"Comments", "Comment", 510, 200, false}};
    for (const Column& c : columns) {
        TQRLabel* head = CmonHead->AddLabel(QStringLiteral("lblHead") + QString::fromLatin1(c.field), QString::fromLatin1(c.head), c.left, 22);
        head->AutoSize = false;
        head->Width = c.width;
        head->Alignment = c.right ? taRightJustify : taLeftJustify;
        TQRDBText* text = QRSubDetail2->AddDBText(QStringLiteral("dbCmon") + QString::fromLatin1(c.field), QString::fromLatin1(c.field), c.left);
        text->AutoSize = false;
        text->Width = c.width;
        text->Alignment = head->Alignment;
        // Readings get one decimal, so 3 prints as 3.0 and the right-aligned figures line up.
        if (QLatin1String(c.field) == QLatin1String("Reading"))
            text->Mask = QStringLiteral("#######0.0");
    }
    QRSubDetail2->HeaderBand = CmonHead;
    QRSubDetail2->Height = 17;
    QRSubDetail2->BeforePrint = [this](TQRBand*, bool&) { QRSubDetail2BeforePrint(); };

    // The notes of the crop's monitoring jobs, printed even when there are none.
    QRSubDetail4 = QR.AddSubDetail(QStringLiteral("QRSubDetail4"));
    // This band is added after QRSubDetail2 because its text is complete only when the last
    // monitoring row of the crop has been handled.
    QRSubDetail4->Height = 40;
    QRSubDetail4->AddLabel(QStringLiteral("lblObservations"), QStringLiteral("OBSERVATIONS & RECOMMENDATIONS"), 0, 6)->Font().Bold = true;
    JobNotes = QRSubDetail4->AddLabel(QStringLiteral("JobNotes"), QString(), 0, 24);
    // The width is fixed and the text wraps within it; stretching lets the label grow downwards
    // with the number and length of the notes.
    JobNotes->AutoSize = false;
    JobNotes->Width = 700;
    JobNotes->WordWrap = true;
    JobNotes->AutoStretch = true;

    // A run starts with no notes and with -1 as the last job, so nothing is carried over from an
    // earlier run of the same form.
    QR.BeforePrint = [this](TQuickRep*, bool&) {
        JobNotes->SetCaption(QString());
        LastNotesJob = -1;
    };
    Details->BeforePrint = [this](TQRBand*, bool&) { DetailsBeforePrint(); };
    DoCreate();
}

TAnnualCropSummaryRep2::~TAnnualCropSummaryRep2()
{
    // The sub-detail's source reads Cmon: the bands let go of it first.
    if (QRSubDetail2)
        SetSubDetailDataSet(*QRSubDetail2, nullptr);
}

// Accepts a row when its paddock key followed directly by its crop code is in Chosen. Paddock 12
// with code W1 is looked up as "12W1", so callers must build their texts in exactly this form,
// without a separator.
void TAnnualCropSummaryRep2::QryFilterRecord(TDataSet* dataSet, bool& accept)
{
    accept = Chosen.contains(dataSet->FieldByName(QStringLiteral("PdkID"))->AsString() + dataSet->FieldByName(QStringLiteral("CropCode"))->AsString());
}

QString TAnnualCropSummaryRep2::IrrigatedText(int clientID, int pdkID) const
{
    // With the feature off the answer is "No" and the irrigation table is not queried.
    if (!ProgramOptions.Irrigation)
        return QStringLiteral("No");
    const auto q = OpenQuery(QStringLiteral("SELECT COUNT(*) AS N FROM IrriRecs WHERE (ClientID = :ClientID) AND (PdkID = :PdkID) AND ([Year] = :Season)"),
                             {{"ClientID", clientID}, {"PdkID", pdkID}, {"Season", Season}}, ooReRaise);
    // A COUNT without grouping gives exactly one row, so the field can be read without testing for
    // an empty result.
    return q->FieldByName(QStringLiteral("N"))->AsInteger() > 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Moves the monitoring query on to the crop that Qry stands on. This has to happen before the
// sub-detail rows print, since they read whatever Cmon holds.
void TAnnualCropSummaryRep2::DetailsBeforePrint()
{
    const int clientID = Qry->FieldByName(QStringLiteral("ClientID"))->AsInteger();
    const int pdkID = Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger();
    // Cmon is closed before its parameters change, so that opening it runs the query again with
    // the new values.
    Cmon->Close();
    Cmon->ParamByName(QStringLiteral("AClientID"))->SetAsInteger(clientID);
    Cmon->ParamByName(QStringLiteral("APdkID"))->SetAsInteger(pdkID);
    Cmon->ParamByName(QStringLiteral("BYear"))->SetAsString(Season);
    Cmon->ParamByName(QStringLiteral("CCropCode"))->SetAsString(Qry->FieldByName(QStringLiteral("CropCode"))->AsString());
    OpenDataset(Cmon, ooReRaise);
    // The label still holds the previous crop's notes at this point; clearing it makes each page
    // collect its own.
    JobNotes->SetCaption(QString());
    lblIrrigated->SetCaption(IrrigatedText(clientID, pdkID));
}

// Collects notes while the rows print. Notes belong to the job but are repeated on each of its
// rows by the join, so consecutive rows of one job add them once: three readings of job 7 give one
// entry.
void TAnnualCropSummaryRep2::QRSubDetail2BeforePrint()
{
    const int job = Cmon->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    if (job == LastNotesJob)
        return;
    // The join keeps observations whose job has no notes; their text is empty and adds no date
    // heading either.
    const QString notes = Cmon->FieldByName(QStringLiteral("Notes"))->AsString();
    if (!notes.isEmpty())
        JobNotes->SetCaption(JobNotes->Caption + Cmon->FieldByName(QStringLiteral("TheDate"))->AsString() + QStringLiteral("\r\n") + notes
                             + QStringLiteral("\n"));
    // The job is remembered even when it had no notes, so its next row returns early.
    LastNotesJob = job;
}

void ShowPaddockCropMonitoringReport(const QString& Season, const QStringList& Crops)
{
    PushBusyCursor();
    auto form = std::make_unique<TAnnualCropSummaryRep2>(nullptr);
    // Runs on leaving the function, also when opening the query throws. It is declared after the
    // form and so runs before the form is destroyed, while the datasets it closes still exist.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Chosen.clear();
        form->Cmon->Close();
        form->Qry->Close();
    });
    // Both values go in before Qry opens: the filter reads Chosen, and the detail hook passes
    // Season to the monitoring and irrigation queries.
    form->Chosen = Crops;
    form->Season = Season;
    form->Qry->ParamByName(QStringLiteral("Year"))->SetAsString(Season);
    OpenDataset(form->Qry, ooReRaise);
    form->TradeName->SetCaption(form->TradingName->Caption);
    form->ReportTitle->SetCaption(form->Caption());
    // The cursor is restored before the preview, so the user does not read the report under a busy
    // cursor.
    ResetBusyCursor();
    form->QR.Preview();
}
