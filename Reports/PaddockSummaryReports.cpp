/*
 * Builds the reports that start from a choice of paddocks and a season, plus a paddock summary for
 * a budget. RunSelectedPaddocksReport asks for the choice and, by mode, previews the paddock
 * summary, runs the cropped areas report or passes a query on for products consumed. The summary
 * form walks one master query of paddock-seasons; for each row DetailsBeforePrint reopens three
 * detail queries, and the sub-bands then print from them. BudgetID decides between actual and
 * budget tables, and the running total and last timing are shared state that must be reset per
 * row.
 */
#include "Reports/PaddockSummaryReports.h"
#include "Reports/ConsumablesReport.h"
#include "Reports/PdkSelector.h"
#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

// Turns the selector's season text into a plain year. A positive number is returned in normal
// form, so 2023 with spaces around it gives 2023; the starting value -1, or text that is not a
// number, gives the current calendar year.
QString SelectedPaddocksSeason(const QString& season)
{
    bool ok = false;
    const int n = season.trimmed().toInt(&ok);
    if (ok && n > 0)
        return QString::number(n);
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return QString::number(year);
}

// A key is the area's text with the season stuck on, such as North: Hill2023. QryFilterRecord
// builds the same text from paddock, farm and year, so both places must change together.
QStringList PaddockSummaryKeys(const TStringList& areas, const QString& season)
{
    QStringList keys;
    for (int i = 0; i < areas.Count(); ++i)
        keys << areas[i] + season;
    return keys;
}

// Mode 0 is the paddock summary, 1 the cropped areas, 2 the products consumed; another value asks
// for paddocks and then does nothing. Cancelling the selection ends it.
void RunSelectedPaddocksReport(int Mode)
{
    TStringList areas;
    areas.SetOwnsObjects(true);
    QString season = QStringLiteral("-1");
    if (!SelectPaddocks(season, true, areas, 2))
        return;
    season = SelectedPaddocksSeason(season);
    const QString client = QString::number(CurrentClientID());
    if (Mode == 0) {
        if (PaddockSummaryKeys(areas, season).isEmpty()) {
            ShowNoItemSelected();
            return;
        }
        ShowPaddockSummaryReport(PaddockSummaryKeys(areas, season));
    } else if (Mode == 1) {
        // The selection lists are shared state, so they are created here only if absent, and the
        // guard frees them only in that case. Paddocks already in ChosenAreas are not kept: the
        // list is cleared before and after the report.
        const bool created = !ChosenAreas;
        if (created)
            CreateSelectionLists();
        const auto release = qScopeGuard([created] {
            if (ChosenAreas)
                ChosenAreas->Clear();
            if (created)
                FreeSelectionLists();
        });
        ChosenAreas->Clear();
        for (int i = 0; i < areas.Count(); ++i) {
            auto* a = dynamic_cast<TReportAreaObject*>(areas.Objects(i));
            // Clones are added because areas owns its objects and deletes them when this function
            // returns. An entry without an area object goes in with its text alone.
            ChosenAreas->AddObject(areas[i], a ? a->Clone() : nullptr);
        }
        QString sql = TPdkSelector::CropSummarySQL();
        InsertSQLWhere(sql, QStringLiteral("(CropStats.Year = ") + Quote(season) + QStringLiteral(") AND (CropStats.ClientID = ") + client +
                                QStringLiteral(")"));
        RunStandardReport(QStringLiteral("qrep_MC_CroppedAreas"), QStringLiteral("Farm;Pdk"), sql, season, true, 1);
    } else if (Mode == 2) {
        RunProductsConsumedSummary(areas, season);
    }
}

// Narrows the general consumption query by client, by PABRID 0, by season and by paddock. The
// season is quoted because the column is compared as text.
QString ProductsConsumedSummarySQL(int clientID, const QString& season, const QList<int>& pdkIDs)
{
    QString sql = TPdkSelector::ConsumedSQL();
    InsertSQLWhere(sql, QStringLiteral("ConsumablesTotal.ClientID = ") + QString::number(clientID));
    InsertSQLWhere(sql, QStringLiteral("ConsumablesTotal.PABRID = ") + QStringLiteral("0"));
    // The report keeps the season's rows of the chosen paddocks; the engine finds them by the records'
    // paddock and season rather than the report reading every record of the client.
    InsertSQLWhere(sql, QStringLiteral("ConsumablesTotal.[Year] = ") + Quote(season));
    QStringList ids;
    for (int id : pdkIDs)
        ids << QString::number(id);
    // Paddocks 4 and 9 give IN (4,9). With none the list becomes IN (NULL), which is valid SQL
    // that matches no row.
    InsertSQLWhere(sql, QStringLiteral("ConsumablesTotal.PdkID IN (%1)").arg(ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QLatin1Char(','))));
    return sql;
}

void RunProductsConsumedSummary(const TStringList& areas, const QString& season)
{
    QList<int> ids;
    for (int i = 0; i < areas.Count(); ++i)
        if (auto* a = dynamic_cast<TReportAreaObject*>(areas.Objects(i)))
            ids << a->PdkID;
    ShowProductsConsumedSummaryReport(ProductsConsumedSummarySQL(CurrentClientID(), season, ids), season, areas);
}

void ShowCroppedAreasReport()
{
    RunSelectedPaddocksReport(1);
}

void ShowProductsConsumedSummary()
{
    RunSelectedPaddocksReport(2);
}

// Places an operation relative to the first sowing, tested in order: before, same day, then the
// recorded stage, then a fallback with the month. A firstSowing of 0 means none was found and
// skips the first two tests.
QString PaddockSummaryTiming(TDateTime date, TDateTime firstSowing, const QString& stage)
{
    if (firstSowing > 0) {
        // Times of day are cut off, so an operation at 8:00 and a sowing at 14:00 on one day count
        // as At Planting.
        const double day = std::floor(date), sown = std::floor(firstSowing);
        if (day < sown)
            return QStringLiteral("Pre Planting");
        if (day == sown)
            return QStringLiteral("At Planting");
    }
    // A lone underscore is treated as having no stage name; for an operation dated in May the text
    // is then Post Planting (May). Any other stage text is returned unchanged.
    if (stage != QLatin1String("_"))
        return stage;
    return QStringLiteral("Post Planting") + QStringLiteral(" (") + FormatDateTime(QStringLiteral("mmmm"), date) + QLatin1Char(')');
}

// Lists the groups recorded for one paddock in one year, joined by commas. The word group is
// removed in any letter case, so Group B and group M come out as B, M. No rows give an empty text.
QString PaddockSummaryHerbicideGroups(const QString& farm, const QString& pdk, const QString& year)
{
    QStringList groups;
    auto q = OpenQuery(QStringLiteral("SELECT HerbGroupsBrowse.Farm, HerbGroupsBrowse.Pdk, HerbGroupsBrowse.Year, [Group] AS Grp FROM "
                                      "HerbGroupsBrowse WHERE (Farm = ") + Quote(farm) + QStringLiteral(") AND (Pdk = ") + Quote(pdk) +
                       QStringLiteral(") AND ([Year] = ") + Quote(year) + QLatin1Char(')'));
    static const QRegularExpression word(QStringLiteral("group"), QRegularExpression::CaseInsensitiveOption);
    for (; q && !q->Eof(); q->Next())
        groups << q->FieldByName(QStringLiteral("Grp"))->AsString().remove(word).trimmed();
    return groups.join(QStringLiteral(", "));
}

namespace {

TkxQuery* LocalQuery(TComponent* owner, const QString& name)
{
    auto* q = new TkxQuery(owner);
    q->SetName(name);
    q->SetDatabaseName(QStringLiteral("TavLocal"));
    return q;
}

TQRLabel* Heading(TQRBand* band, const QString& name, const QString& caption, double left, double top = 2)
{
    TQRLabel* l = band->AddLabel(name, QString(), left, top);
    l->Font().Bold = true;
    l->SetCaption(caption);
    return l;
}

// A missing column gives an empty text instead of an error, which lets the same handlers print
// from either the actual or the budget tables.
QString Field(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

double FloatField(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f ? f->AsFloat() : 0;
}

} // namespace

// Lays out the form once: the heading band for a paddock-season, then sub-bands for crop history,
// operations, weeds and notes. The handlers set here copy values from the current rows into labels
// while printing. The master query text has no client condition yet; the Show functions add it or
// replace the text.
TMC_SummaryRep::TMC_SummaryRep(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("MC_SummaryRep"))
{
    SetCaption(QStringLiteral("Paddock Summary Report"));
    QRTitle->SetCaption(Caption());
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry->SetSQLText(QStringLiteral("SELECT FPYStats.ClientID, PdkStats.FarmID, FPYStats.PdkID, FPYStats.Year, FPYStats.Notes, PdkStats.Pdk,  "
                                   "PdkStats.Size, Farms.Farm\nFROM (FPYStats INNER JOIN PdkStats ON FPYStats.PdkID = PdkStats.PdkID) "
                                   "INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID\nORDER BY Farms.Farm, PdkStats.Pdk, FPYStats.Year"));
    // The filter matters only while the dataset is Filtered; ShowBudgetSummaryReport turns that
    // off.
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { QryFilterRecord(d, accept); });
    qryCropStatsBrowse = LocalQuery(this, QStringLiteral("qryCropStatsBrowse"));
    Applications = LocalQuery(this, QStringLiteral("Applications"));
    qryWeeds = LocalQuery(this, QStringLiteral("qryWeeds"));

    ColHead->Height = 0;
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), Footer, static_cast<TQRBand*>(PdkGroup), PdkFooter, Summary,
                       static_cast<TQRBand*>(ProjectHeader), ProjectFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }

    // The paddock-season's heading.
    Details->Height = 40;
    Details->Frame.DrawTop = true;
    // The values stand past the wider of their bold headings.
    TQRLabel* farmHeading = Heading(Details, QStringLiteral("QRLabel1"), QStringLiteral("Farm :"), 0, 4);
    TQRLabel* areaHeading = Heading(Details, QStringLiteral("QRLabel3"), QStringLiteral("Paddock Area :"), 0, 21);
    // 90 is the least distance; a heading 100 wide moves the values to 108, and both value labels
    // share that edge.
    const double valueLeft = std::max({90.0, farmHeading->Width + 8, areaHeading->Width + 8});
    lblFarm = Details->AddLabel(QStringLiteral("lblFarm"), QString(), valueLeft, 4);
    TQRLabel* pdkHeading = Heading(Details, QStringLiteral("QRLabel2"), QStringLiteral("Paddock :"), 250, 4);
    lblPdk = Details->AddLabel(QStringLiteral("lblPdk"), QString(), std::max(340.0, 250 + pdkHeading->Width + 8), 4);
    lblSize = Details->AddLabel(QStringLiteral("lblSize"), QString(), valueLeft, 21);
    Details->BeforePrint = [this](TQRBand*, bool&) { DetailsBeforePrint(); };

    // The crop history, newest first.
    CropHistory = QR.AddSubDetail(QStringLiteral("CropHistory"));
    SetSubDetailDataSet(*CropHistory, qryCropStatsBrowse);
    CropHistory->Height = 17;
    CropHistory->PrintIfEmpty = false;
    CropHistory->HeaderBand = QR.AddBand(rbGroupHeader, QStringLiteral("CropHistoryHeader"));
    CropHistory->HeaderBand->Height = 36;
    Heading(CropHistory->HeaderBand, QStringLiteral("QRLabel4"), QStringLiteral("Crop History:"), 0, 2);
    const struct { const char* caption; double left; } history[] = {
        {"Year", 0}, {"Crop", 70}, {"Variety", 170}, {"Yield", 270}, {"Crop Area", 390}, {"Herbicide Groups", 500}};
    for (int i = 0; i < 6; ++i)
        Heading(CropHistory->HeaderBand, QStringLiteral("lblHistHead%1").arg(i), QString::fromLatin1(history[i].caption), history[i].left, 19);
    lblHistYear = CropHistory->AddLabel(QStringLiteral("lblHistYear"), QString(), 0);
    lblHistCrop = CropHistory->AddLabel(QStringLiteral("lblHistCrop"), QString(), 70);
    lblHistVariety = CropHistory->AddLabel(QStringLiteral("lblHistVariety"), QString(), 170);
    lblHistYield = CropHistory->AddLabel(QStringLiteral("lblHistYield"), QString(), 270);
    lblHistArea = CropHistory->AddLabel(QStringLiteral("lblHistArea"), QString(), 390);
    lblHistCode = CropHistory->AddLabel(QStringLiteral("lblHistCode"), QString(), 460);
    lblHistGroups = CropHistory->AddLabel(QStringLiteral("lblHistGroups"), QString(), 500);
    CropHistory->BeforePrint = [this](TQRBand*, bool&) {
        TDataSet* d = qryCropStatsBrowse;
        const QString year = Field(d, "Year");
        lblHistYear->SetCaption(year == Season ? QStringLiteral("This Year") : year);
        lblHistCrop->SetCaption(Field(d, "Crop"));
        lblHistVariety->SetCaption(Field(d, "Variety"));
        lblHistYield->SetCaption(QString::asprintf("%.2f", FloatField(d, "AvgYield")) + QLatin1Char(' ') + Field(d, "HarvestUnitShort") +
                                 QStringLiteral(" / ") + Field(d, "HarvestUnitPerShort"));
        lblHistArea->SetCaption(QString::asprintf("%.2f", FloatField(d, "Area")));
        lblHistCode->SetCaption(Field(d, "CropCode"));
        // The farm and paddock come from the master row and the year from the history row, so the
        // groups are looked up by a query of their own for each line.
        lblHistGroups->SetCaption(PaddockSummaryHerbicideGroups(Field(Qry, "Farm"), Field(Qry, "Pdk"), year));
    };

    // The season's operations, timed against the first sowing.
    ApplicationsBand = QR.AddSubDetail(QStringLiteral("ApplicationsBand"));
    SetSubDetailDataSet(*ApplicationsBand, Applications);
    ApplicationsBand->Height = 17;
    ApplicationsBand->PrintIfEmpty = false;
    ApplicationsBand->HeaderBand = QR.AddBand(rbGroupHeader, QStringLiteral("ApplicationsHeader"));
    ApplicationsBand->HeaderBand->Height = 22;
    Heading(ApplicationsBand->HeaderBand, QStringLiteral("QRLabel5"), QStringLiteral("Timing "), 0, 4);
    Heading(ApplicationsBand->HeaderBand, QStringLiteral("QRLabel6"), QStringLiteral("Product"), 150, 4);
    Heading(ApplicationsBand->HeaderBand, QStringLiteral("QRLabel7"), QStringLiteral("Rate"), 370, 4);
    Heading(ApplicationsBand->HeaderBand, QStringLiteral("QRLabel8"), QStringLiteral("Cost/Ha"), 510, 4);
    lblTiming = ApplicationsBand->AddLabel(QStringLiteral("lblTiming"), QString(), 0);
    lblTiming->AutoSize = false;
    lblTiming->Width = 150;
    lblItem = ApplicationsBand->AddLabel(QStringLiteral("lblItem"), QString(), 150);
    lblRate = ApplicationsBand->AddLabel(QStringLiteral("lblRate"), QString(), 370);
    lblUnit = ApplicationsBand->AddLabel(QStringLiteral("lblUnit"), QString(), 430);
    lblCostPerHa = ApplicationsBand->AddLabel(QStringLiteral("lblCostPerHa"), QString(), 510);
    lblCropCode = ApplicationsBand->AddLabel(QStringLiteral("lblCropCode"), QString(), 600);
    ApplicationsBand->BeforePrint = [this](TQRBand*, bool&) {
        TDataSet* d = Applications;
        const QString timing = PaddockSummaryTiming(d->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), FirstSowing,
                                                    Field(d, "Stage"));
        // Each timing shows once, on the first of its lines.
        lblTiming->Width = timing == LastTiming ? 0 : 150;
        lblTiming->SetCaption(timing == LastTiming ? QString() : timing);
        // Kept for the next line to compare with. Operations come in date order, so a timing that
        // returns after a different one prints again.
        LastTiming = timing;
        const double perHa = FloatField(d, "CostPerHa");
        lblItem->SetCaption(Field(d, "Item"));
        lblRate->SetCaption(QString::asprintf("%.2f", FloatField(d, "Rate")));
        lblUnit->SetCaption(Field(d, "Unit"));
        lblCostPerHa->SetCaption(Format(QStringLiteral("%m"), {perHa}));
        lblCropCode->SetCaption(Field(d, "CropCode"));
        // Adds up in print order for the footer; lines of 12.50 and 30.00 make a total of 42.50.
        RunningTotal += perHa;
    };
    ApplicationsBand->FooterBand = QR.AddBand(rbGroupFooter, QStringLiteral("ApplicationsFooter"));
    ApplicationsBand->FooterBand->Height = 20;
    lblTotal = Heading(ApplicationsBand->FooterBand, QStringLiteral("lblTotal"), QString(), 510, 2);
    ApplicationsBand->FooterBand->BeforePrint = [this](TQRBand*, bool& print) {
        print = RunningTotal > 0;
        lblTotal->SetCaption(print ? Format(QStringLiteral("%m"), {RunningTotal}) : QString());
    };

    // The weeds found in the season.
    WeedsBand = QR.AddSubDetail(QStringLiteral("WeedsBand"));
    SetSubDetailDataSet(*WeedsBand, qryWeeds);
    WeedsBand->Height = 17;
    WeedsBand->PrintIfEmpty = false;
    WeedsBand->HeaderBand = QR.AddBand(rbGroupHeader, QStringLiteral("WeedsHeader"));
    WeedsBand->HeaderBand->Height = 36;
    Heading(WeedsBand->HeaderBand, QStringLiteral("QRLabel9"), QStringLiteral("Weeds Present"), 0, 2);
    Heading(WeedsBand->HeaderBand, QStringLiteral("QRLabel10"), QStringLiteral("Weed"), 0, 19);
    Heading(WeedsBand->HeaderBand, QStringLiteral("QRLabel11"), QStringLiteral("Comment"), 250, 19);
    lblWeed = WeedsBand->AddLabel(QStringLiteral("lblWeed"), QString(), 0);
    lblWeedComment = WeedsBand->AddLabel(QStringLiteral("lblWeedComment"), QString(), 250);
    WeedsBand->BeforePrint = [this](TQRBand*, bool&) {
        lblWeed->SetCaption(Field(qryWeeds, "Item") + QLatin1Char(' ') + Field(qryWeeds, "Reading").trimmed());
        lblWeedComment->SetCaption(Field(qryWeeds, "Comment").trimmed());
    };

    // The season's notes.
    CommentsBand = QR.AddSubDetail(QStringLiteral("CommentsBand"));
    CommentsBand->Height = 40;
    Heading(CommentsBand, QStringLiteral("QRLabel12"), QStringLiteral("General Comments"), 0, 4);
    lblNotes = CommentsBand->AddLabel(QStringLiteral("lblNotes"), QString(), 0, 21);
    lblNotes->Height = 15;
    // The width is fixed and the text wraps, so long notes grow downwards through AutoStretch
    // instead of running on sideways.
    lblNotes->AutoSize = false;
    lblNotes->Width = 700;
    lblNotes->WordWrap = true;
    lblNotes->AutoStretch = true;
    CommentsBand->BeforePrint = [this](TQRBand*, bool&) { lblNotes->SetCaption(Field(Qry, "Notes")); };
    DoCreate();
}

// Accepts a row whose paddock, farm and year form one of the Keys, for example North: Hill2023.
// The match is exact, including case and spaces, and with no keys nothing passes.
void TMC_SummaryRep::QryFilterRecord(TDataSet* dataSet, bool& accept)
{
    accept = Keys.contains(Field(dataSet, "Pdk") + QStringLiteral(": ") + Field(dataSet, "Farm") + Field(dataSet, "Year"));
}

// Runs before a paddock-season's heading prints. It takes season and paddock from the master row,
// reopens the history, operations and weeds for them, finds the first sowing and resets the
// running values. The bands below depend on all of this being done first.
void TMC_SummaryRep::DetailsBeforePrint()
{
    Season = Field(Qry, "Year");
    PdkID = Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger();
    lblFarm->SetCaption(Field(Qry, "Farm"));
    lblPdk->SetCaption(Field(Qry, "Pdk"));
    lblSize->SetCaption(Field(Qry, "Size") + QStringLiteral(" Ha."));
    const QString client = QString::number(CurrentClientID());
    const QString pdk = QString::number(PdkID);
    // The comparison is strictly greater, so season 2023 gives 2017 here and history from 2018 on,
    // six seasons up to the current one. Later years are not cut off.
    const QString since = Quote(QString::number(Season.toInt() - 6));
    // PdkWhere has to supply the WHERE itself, because the conditions that follow begin with AND.
    const QString pdkWhere = PdkWhere(PdkID, true);
    qryCropStatsBrowse->Close();
    if (BudgetID == 0) {
        qryCropStatsBrowse->SetSQLText(QStringLiteral("SELECT CropStatsBrowse.* FROM CropStatsBrowse ") + pdkWhere + QStringLiteral("AND (ClientID = ") +
                                       client + QStringLiteral(") ") + QStringLiteral("AND ([Year] > ") + since + QStringLiteral(") ") +
                                       QStringLiteral("ORDER BY [Year] DESC"));
    } else {
        // A UNION needs matching columns in the same order on both sides, so the two halves share
        // one list. It joins the budget's crops to the actual history and drops identical rows;
        // the closing ORDER BY sorts the whole.
        const QString columns = QStringLiteral("SELECT ClientID, Year, Crop, Variety, Farm, Pdk, Area, CropCode, AvgYield, HarvestUnitShort, "
                                               "HarvestUnitPerShort ");
        qryCropStatsBrowse->SetSQLText(columns + QStringLiteral("FROM CropStats_BudgetBrowse ") + pdkWhere + QStringLiteral("AND (BudgetID = ") +
                                       QString::number(BudgetID) + QStringLiteral(") ") + QStringLiteral("AND (ClientID = ") + client +
                                       QStringLiteral(") ") + QStringLiteral("UNION ") + columns + QStringLiteral("FROM CropStatsBrowse ") +
                                       pdkWhere + QStringLiteral("AND (ClientID = ") + client + QStringLiteral(") ") +
                                       QStringLiteral("AND ([Year] > ") + since + QStringLiteral(") ") + QStringLiteral("ORDER BY [Year] DESC"));
    }
    OpenDataset(qryCropStatsBrowse);
    // The earliest sowing decides the timing text of the operations. With none on record the
    // default 0 comes back, which PaddockSummaryTiming takes as not sown.
    FirstSowing = BudgetID == 0
                      ? GetDateTimeFromSQL(QStringLiteral("SELECT MIN(Sowing) FROM MC_CombinedOperations WHERE (PdkID = ") + pdk +
                                               QStringLiteral(") AND (Year = ") + Quote(Season) + QLatin1Char(')'),
                                           QString(), 0)
                      : GetDateTimeFromSQL(QStringLiteral("SELECT MIN(Sowing) FROM MC_CombinedOperations_Budget WHERE (PdkID = ") + pdk +
                                               QStringLiteral(") AND (PABRID = ") + QString::number(BudgetID) + QLatin1Char(')'),
                                           QString(), 0);
    Applications->Close();
    // Both choices leave a bracket open that the shared ending closes, so they must be edited
    // together. The date order also decides how the timing column groups its lines.
    Applications->SetSQLText(
        (BudgetID == 0 ? QStringLiteral("SELECT MC_CombinedOperations.* FROM MC_CombinedOperations WHERE ([Year] = ") + Quote(Season)
                       : QStringLiteral("SELECT MC_CombinedOperations_Budget.* FROM MC_CombinedOperations_Budget WHERE (PABRID = ") +
                             QString::number(BudgetID)) +
        QStringLiteral(") AND (PdkID = ") + pdk + QStringLiteral(") AND (ClientID = ") + client + QStringLiteral(") ORDER BY TheDate"));
    OpenDataset(Applications);
    qryWeeds->Close();
    qryWeeds->SetSQLText(QStringLiteral("SELECT CMonRecs.*, TargetsList.ItemName AS Item, TargetsList.ItemType AS Type FROM (CMonRecs INNER "
                                        "JOIN PaddockList ON CMonRecs.PdkID = PaddockList.PdkID) INNER JOIN TargetsList ON "
                                        "CMonRecs.ProblemID = TargetsList.ItemID WHERE (TargetsList.ItemType = 2) AND (CMonRecs.PdkID = ") +
                         pdk + QStringLiteral(") AND (CMonRecs.[Year] = ") + Quote(Season) + QStringLiteral(") AND (CMonRecs.ClientID = ") +
                         client + QStringLiteral(") ORDER BY CMonRecs.TheDate"));
    OpenDataset(qryWeeds);
    // Without these resets a paddock would carry the previous one's cost into its total and could
    // lose its first timing.
    RunningTotal = 0;
    LastTiming.clear();
}

namespace {

// Shared end of both summary reports. The cursor goes back to normal before the preview opens, and
// the guard closes the master and detail queries when it ends or throws.
void PreviewSummary(TMC_SummaryRep& rep)
{
    const auto done = qScopeGuard([&rep] {
        ResetBusyCursor();
        for (TDataSet* d : {static_cast<TDataSet*>(rep.Qry), static_cast<TDataSet*>(rep.qryCropStatsBrowse),
                            static_cast<TDataSet*>(rep.Applications), static_cast<TDataSet*>(rep.qryWeeds)})
            d->Close();
    });
    ResetBusyCursor();
    rep.QR.Preview();
}

} // namespace

// Prints the actual records for the given keys. The client condition narrows the query in the
// database, and the filter then keeps the chosen paddock-seasons.
void ShowPaddockSummaryReport(const QStringList& Keys)
{
    PushBusyCursor();
    TMC_SummaryRep rep(nullptr);
    rep.Keys = Keys;
    QString sql = rep.Qry->Text();
    InsertSQLWhere(sql, QStringLiteral("FPYStats.ClientID = ") + QString::number(CurrentClientID()));
    rep.Qry->SetSQLText(sql);
    // Filtering is on before opening, so the Eof test and the title below see accepted rows. The
    // title takes the year of the first one, which suits keys that share one season, as those from
    // RunSelectedPaddocksReport do.
    rep.Qry->SetFiltered(true);
    OpenDataset(rep.Qry);
    if (!rep.Qry->Eof()) {
        rep.QRTitle->SetCaption(rep.Caption() + QStringLiteral(" - ") + rep.Qry->FieldByName(QStringLiteral("Year"))->AsString());
        rep.QR.ReportTitle = rep.QRTitle->Caption;
    }
    PreviewSummary(rep);
}

// Prints the summary from a budget's tables. The id must not be 0, since the form reads 0 as the
// actual records.
void ShowBudgetSummaryReport(int BudgetID)
{
    PushBusyCursor();
    TMC_SummaryRep rep(nullptr);
    rep.BudgetID = BudgetID;
    const QString budgetWhere = MakeBudgetIDWhere(BudgetID, true, QStringLiteral("FPYStats_Budget"));
    rep.Qry->SetSQLText(QStringLiteral("SELECT FPYStats_Budget.ClientID, PdkStats.FarmID, FPYStats_Budget.PdkID, FPYStats_Budget.Year, "
                                       "FPYStats_Budget.Notes, PdkStats.Pdk,  PdkStats.Size, Farms.Farm FROM (FPYStats_Budget INNER JOIN "
                                       "PdkStats ON FPYStats_Budget.PdkID = PdkStats.PdkID) INNER JOIN Farms ON PdkStats.FarmID = "
                                       "Farms.FarmID ") +
                        budgetWhere + QStringLiteral(" AND (FPYStats_Budget.ClientID = ") + QString::number(CurrentClientID()) +
                        QStringLiteral(") ") + QStringLiteral("ORDER BY Farms.Farm, PdkStats.Pdk, FPYStats_Budget.Year"));
    // Keys is empty here, so the filter would reject all rows; the budget condition does the
    // selecting instead.
    rep.Qry->SetFiltered(false);
    OpenDataset(rep.Qry);
    if (!rep.Qry->Eof()) {
        const QString name = GetStringFromSQL(QStringLiteral("SELECT PABRName FROM PABR WHERE PABRID = ") + QString::number(BudgetID), QString());
        rep.QRTitle->SetCaption(rep.Caption() + QStringLiteral(" - ") + QStringLiteral("Budget") + QStringLiteral(" : ") + name);
        rep.QR.ReportTitle = rep.QRTitle->Caption;
    }
    PreviewSummary(rep);
}
