// The printed listings of laboratory test records: results by paddock and by crop, details by paddock
// and by crop, and the soil and leaf results side by side.
#include "LabTests/TestReports.h"

#include "Reports/ReportSelections.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "LabTests/TestRecsData.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <QSet>
#include <QScopedValueRollback>

namespace {

QString FieldText(TDataSet* d, const QString& field)
{
    TField* f = d->FindField(field);
    return f ? f->AsString() : QString();
}

// The date a test was taken: TheDate, or Date where the query renames it.
TField* DateField(TDataSet* d)
{
    TField* f = d->FindField(QStringLiteral("TheDate"));
    return f ? f : d->FindField(QStringLiteral("Date"));
}

const double ColGap = 5;

} // namespace

QString TestReportTitle(const QString& title, const QString& season, bool dateRange, TDateTime fromDate, TDateTime toDate)
{
    if (dateRange)
        return title + QLatin1Char(' ') + Format(QStringLiteral("Between %s and %s"), {DateToStr(fromDate), DateToStr(toDate)});
    if (season != QLatin1String("9999"))
        return title + QLatin1Char(' ') + season;
    return title;
}

QString DetailsItemTableFromTitle(const QString& title, bool withSalt)
{
    QString table;
    const struct {
        const char* Part;
        const char* Table;
    } tests[] = {{"ap", "SapTest"}, {"oil", "SoilTest"}, {"alt", "SaltTest"}, {"ater", "WaterTest"}, {"eaf", "LeafTest"}, {"utrient", "MasterNutrients"}};
    for (const auto& t : tests)
        if (title.contains(QLatin1String(t.Part)) && (withSalt || qstrcmp(t.Table, "SaltTest") != 0))
            table = QString::fromLatin1(t.Table);
    return table;
}

TTestListingForm::TTestListingForm(TComponent* owner, const QString& name, const QString& caption) : T_StdListingForm(owner, name)
{
    SetCaption(caption);
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry->SetRequestLive(false);
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
    lblIndicator = PdkGroup->AddLabel(QStringLiteral("lblIndicator"), QString(), 20, 20);
    lblIndicator->Enabled = false;
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) { PdkGroupBeforePrint(); };
    Details->BeforePrint = [this](TQRBand*, bool& print) { print = Full; };
    Summary->Enabled = false;
    // The listings name no business units unless the query has them.
    DisableBusinessUnitGrouping();
    DoCreate();
}

void TTestListingForm::SetRange(bool full, bool dateRange, TDateTime fromDate, TDateTime toDate)
{
    Full = full;
    DateRange = dateRange;
    FromDate = fromDate;
    ToDate = toDate;
}

bool TTestListingForm::QryFilterRecord(TDataSet* record) const
{
    if (WaterSources) {
        if (!IsAreaSelected(FieldText(record, QStringLiteral("Pump"))))
            return false;
    } else if (!RecordMatchesSelections(record, FilterFields)) {
        return false;
    }
    if (DateRange) {
        TField* date = DateField(record);
        const double day = date ? std::floor(date->AsDateTime()) : 0;
        if (!date || day < std::floor(FromDate) || day > std::floor(ToDate))
            return false;
    }
    return !ExtraFilter || ExtraFilter(record);
}

void TTestListingForm::Prepare(const QString& title, const QString& season, const QString& sql, bool indicators, bool captionToo)
{
    const QString heading = TestReportTitle(title, season, DateRange, FromDate, ToDate);
    QRTitle->SetCaption(heading);
    QR.ReportTitle = heading;
    if (captionToo)
        SetCaption(heading);
    Qry->SetSQLText(sql);
    Qry->SetFiltered(true);
    OpenDataset(Qry);
    if (indicators) {
        std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT Pdk, IndicatorPdkID FROM PaddockList WHERE ClientID = :ClientID ORDER BY Pdk"),
                                                TSQLParams{{"ClientID", CurrentClientID()}}, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            Represented[q->FieldByName(QStringLiteral("IndicatorPdkID"))->AsInteger()] << q->FieldByName(QStringLiteral("Pdk"))->AsString();
        PdkGroup->Height = PdkGroup->Height * 2;
        lblIndicator->Enabled = true;
    }
}

void TTestListingForm::PdkGroupBeforePrint()
{
    if (!lblIndicator->Enabled)
        return;
    const QStringList names = Represented.value(Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger());
    QString text = QStringLiteral("Represented Paddocks") + QStringLiteral(" :");
    if (names.isEmpty())
        text += QStringLiteral(" None");
    for (int i = 0; i < names.size(); ++i)
        text += QLatin1Char(' ') + names[i] + (i + 1 < names.size() ? QStringLiteral(",") : QString());
    lblIndicator->SetCaption(TerminologyText(text));
}

void TTestListingForm::Run()
{
    const auto done = qScopeGuard([this] {
        ReportIsRunning = false;
        ResetBusyCursor();
        Qry->Close();
    });
    ReportIsRunning = true;
    ResetBusyCursor();
    QR.Preview();
}

TQRGroup* TTestListingForm::AddInnerGroup(const QString& name, const QString& expression, const QString& caption, const QString& field,
                                          TQRBand* footer)
{
    TQRGroup* g = QR.AddGroup(name, expression, footer);
    g->Font().Bold = true;
    g->Height = 18;
    g->AddLabel(name + QStringLiteral("Caption"), caption, 0, 2)->SetCaption(caption);
    g->AddDBText(name + QStringLiteral("Value"), field, 110, 2);
    return g;
}

TQRBand* TTestListingForm::AddFooter(const QString& name, const QString& caption)
{
    TQRBand* f = QR.AddBand(rbGroupFooter, name);
    f->Frame.DrawTop = true;
    f->Font().Color = Qt::darkGreen;
    f->Height = 18;
    f->AddLabel(name + QStringLiteral("Caption"), caption, 0, 2)->SetCaption(caption);
    return f;
}

TQRDBText* TTestListingForm::AddColumn(const QString& name, const QString& caption, const QString& field, double left, double width)
{
    auto* head = ColHead->AddLabel(QStringLiteral("lbl") + name, caption, left, 3);
    head->SetCaption(caption);
    auto* data = Details->AddDBText(QStringLiteral("db") + name, field, left, 2);
    data->AutoSize = false;
    data->Width = width;
    head->AutoSize = false;
    head->Width = width;
    // A heading longer than its column ("Test Depth") goes on in a second line, the band growing with it.
    head->WordWrap = true;
    head->AutoStretch = true;
    // A date prints as a date whatever type the engine gives the query's column (a day count, a text).
    if (field == QLatin1String("TheDate") || field == QLatin1String("Date"))
        data->OnPrint = [this, field](TQRCustomLabel*, QString& text) {
            TField* f = Qry->FindField(field);
            text = !f || f->IsNull() ? QString() : DateToStr(f->AsDateTime());
        };
    return data;
}

namespace {

// The groups and columns of the results reports, shared by paddock and by crop.
void AddResultColumns(TTestListingForm& r, int type, const QStringList& items, bool landscape, const QString& mask, TQRBand* zoneFooter,
                      TQRBand* footer, TQRBand* pdkFooter)
{
    if (r.Qry->Eof())
        return;
    const QString table = TestReportItemTable(type);
    TStringList list;
    for (const QString& item : items)
        list.Add(item);
    r.Columns().Clear();
    r.AddItemColumns(r.QR, list, true, true, r.ColHead, r.Details, landscape, 80, 45, nullptr, QString(), footer,
                     footer && footer->Enabled ? NonZeroAverageExpr : QString(), pdkFooter,
                     pdkFooter && pdkFooter->Enabled ? NonZeroAverageExpr : QString(), zoneFooter,
                     zoneFooter && zoneFooter->Enabled ? NonZeroAverageExpr : QString(), mask, table,
                     !(type == trtSalt || type == trtBud));
}

void Disable(TQRBand* band)
{
    band->Enabled = false;
    band->Height = 0;
}

bool ZoneType(int type)
{
    return type == trtSoil || type == trtLeaf;
}

// The crop and variety groups of the crop listings, whose rows must also pass the user's farm filter
// and, with a date range, have a crop.
void SetUpCropGroups(TTestListingForm& r, const QString& filterFields, const QString& cropCaption)
{
    r.FilterFields = filterFields;
    r.ExtraFilter = [dateRange = r.DateRange](TDataSet* d) {
        return FarmPassesFilter(FieldText(d, QStringLiteral("Farm"))) && (!dateRange || !FieldText(d, QStringLiteral("CropName")).isEmpty());
    };
    r.QRGroup2->Expression = QStringLiteral("Qry.CropName");
    r.QRGroup2->Height = 18;
    r.QRGroup2->AddLabel(QStringLiteral("lblCrop"), cropCaption, 0, 2)->SetCaption(cropCaption);
    r.QRGroup2->AddDBText(QStringLiteral("dbCrop"), QStringLiteral("CropName"), 110, 2);
    r.PdkGroup->Expression = QStringLiteral("Qry.CropName + Qry.Variety");
    r.PdkGroup->Height = 18;
    r.QRLabel22->SetCaption(QStringLiteral("Variety : "));
    r.PdkGroup->AddDBText(QStringLiteral("dbVariety"), QStringLiteral("Variety"), 110, 2);
}

} // namespace

void ShowTestResultsReport(int type, const QString& sql, const QString& season, bool byManagementGroup, bool byZone, bool listIndicators,
                           TDateTime toDate, TDateTime fromDate, bool dateRange, const QStringList& items, bool full, const QString& title)
{
    if (TestReportItemTable(type).isEmpty())
        throw Exception(QStringLiteral("Unknown TestsAndCMonReportType!?"));
    PushBusyCursor();
    TTestListingForm r(nullptr, QStringLiteral("SoilTestsReport"), QStringLiteral("Soil Tests Report"));
    r.SetRange(full, dateRange, fromDate, toDate);
    const bool water = type == trtWater, virus = type == trtVirus, bud = type == trtBud, salt = type == trtSalt;
    const bool groups = byManagementGroup && ZoneType(type);
    r.WaterSources = water;
    r.FilterFields = QStringLiteral("Farm;Pdk;Year");

    // Farm (or management group), paddock and season, zone or bud date.
    r.QRGroup2->Expression = groups ? QStringLiteral("Qry.GroupName") : QStringLiteral("Qry.Farm");
    r.QRGroup2->Height = 18;
    const QString farmCaption = groups ? QStringLiteral("Management Group") + QStringLiteral(" :") : QStringLiteral("Farm :");
    r.QRGroup2->AddLabel(QStringLiteral("lblFarm"), farmCaption, 0, 2)->SetCaption(farmCaption);
    r.QRGroup2->AddDBText(QStringLiteral("dbFarm"), groups ? QStringLiteral("GroupName") : QStringLiteral("Farm"), 110, 2);
    r.PdkGroup->Height = 18;
    if (water) {
        Disable(r.QRGroup2);
        Disable(r.Footer);
        r.PdkGroup->Expression = QStringLiteral("Qry.Pump");
        r.QRLabel22->SetCaption(QStringLiteral("Water Source") + QStringLiteral(" :"));
        r.PdkGroup->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pump"), 110, 2);
    } else {
        r.PdkGroup->Expression = QStringLiteral("Qry.Pdk + Qry.Year");
        if (bud) {
            r.QRLabel22->SetCaption(PaddockTerm + QStringLiteral(" :"));
            r.PdkGroup->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 110, 2);
            r.PdkGroup->AddLabel(QStringLiteral("lblISCode"), QStringLiteral("Paddock Code"), 260, 2)->SetCaption(QStringLiteral("Paddock Code"));
            r.PdkGroup->AddDBText(QStringLiteral("dbISCode"), QStringLiteral("ISCode"), 350, 2);
            r.PdkGroup->AddDBText(QStringLiteral("dbCrop"), QStringLiteral("Crop"), 450, 2);
        } else {
            r.QRLabel22->SetCaption(QStringLiteral("Paddock :"));
            r.PdkGroup->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 110, 2);
            r.PdkGroup->AddDBText(QStringLiteral("dbYear"), QStringLiteral("Year"), 300, 2);
        }
    }
    r.QRLabel21->SetCaption(groups ? QStringLiteral("Group Totals") + QStringLiteral(" :") : QStringLiteral("Averages :"));
    r.QRLabel23->SetCaption(QStringLiteral("Averages :"));
    if (groups) {
        // The group's averages stand in the group footer in place of each paddock's.
        Disable(r.PdkFooter);
        r.QRLabel23->SetCaption(QStringLiteral("Group Totals") + QStringLiteral(" :"));
    }
    TQRBand* zoneFooter = r.AddFooter(QStringLiteral("ZoneFooter"), QStringLiteral("Averages :"));
    TQRGroup* zoneGroup = nullptr;
    if (bud) {
        zoneGroup = r.AddInnerGroup(QStringLiteral("ZoneGroup"), QStringLiteral("Qry.TheDate"), QStringLiteral("Date") + QStringLiteral(":"),
                                    QStringLiteral("TheDate"), zoneFooter);
    } else {
        zoneGroup = r.AddInnerGroup(QStringLiteral("ZoneGroup"), QStringLiteral("Qry.Zone"), QStringLiteral("Zone / Region :"),
                                    QStringLiteral("Zone"), zoneFooter);
        zoneGroup->Enabled = byZone && ZoneType(type) && full;
        if (!zoneGroup->Enabled)
            zoneGroup->Height = 0;
    }
    if (!(byZone && ZoneType(type)))
        Disable(zoneFooter);
    if (virus || bud) {
        Disable(zoneFooter);
        Disable(r.PdkFooter);
    }

    // The test's own columns before the items.
    double x = 0;
    const auto column = [&](const QString& name, const QString& caption, const QString& field, double width) {
        r.AddColumn(name, caption, field, x, width);
        x += width + ColGap;
    };
    if (bud) {
        r.QR.Page.Orientation = poPortrait;
        column(QStringLiteral("Site"), QStringLiteral("Node"), QStringLiteral("Site"), 50);
    } else {
        column(QStringLiteral("Date"), QStringLiteral("Date"), virus || salt ? QStringLiteral("Date") : QStringLiteral("TheDate"), 70);
        if (virus) {
            column(QStringLiteral("Depth"), QStringLiteral("Test ID"), QStringLiteral("Test ID"), 60);
            column(QStringLiteral("Site"), QStringLiteral("Sample ID"), QStringLiteral("Sample ID"), 60);
            column(QStringLiteral("Crop"), QStringLiteral("Crop"), QStringLiteral("Crop"), 70);
            column(QStringLiteral("TestType"), QStringLiteral("Test Type"), QStringLiteral("VirusTestType"), 70);
            column(QStringLiteral("Comment"), QStringLiteral("Comment"), QStringLiteral("Comment"), 90);
        } else {
            const bool cmon = type >= trtCmonItems && type <= trtTargets2;
            if (!water && !cmon)
                column(QStringLiteral("Site"), QStringLiteral("Site #"), QStringLiteral("Site"), 50);
            if (type == trtSoil)
                column(QStringLiteral("Depth"), QStringLiteral("Test Depth"), QStringLiteral("TestDepth"), 60);
        }
    }

    r.Prepare(title, season, sql, listIndicators && !water, true);
    r.LocaliseLabels(&r);
    AddResultColumns(r, type, items, true, QStringLiteral("####0.00; ; "), zoneFooter, r.Footer, r.PdkFooter);
    r.Run();
}

void ShowTestResultsByCropReport(int type, const QString& sql, const QString& season, TDateTime toDate, TDateTime fromDate, bool dateRange,
                                 const QStringList& items, bool full, const QString& title)
{
    if (TestReportItemTable(type).isEmpty())
        throw Exception(QStringLiteral("Unknown TestsAndCMonReportType!?"));
    PushBusyCursor();
    TTestListingForm r(nullptr, QStringLiteral("SoilTestsReport1"), QStringLiteral("Soil Tests Report : Listed By Crops"));
    r.SetRange(full, dateRange, fromDate, toDate);
    SetUpCropGroups(r, QStringLiteral("Variety;CropName;Year"), QStringLiteral("Crop :"));
    r.QRLabel21->SetCaption(QStringLiteral("Averages :"));
    Disable(r.Footer);
    TQRBand* seasonFooter = r.AddFooter(QStringLiteral("SeasonFooter"), QString());
    Disable(seasonFooter);
    r.AddInnerGroup(QStringLiteral("SeasonGroup"), QStringLiteral("Qry.CropName + Qry.Variety + Qry.Year"), QStringLiteral("Season :"),
                    QStringLiteral("Year"), seasonFooter);
    TQRBand* zoneFooter = r.AddFooter(QStringLiteral("ZoneFooter"), QStringLiteral("Averages :"));
    const bool zones = SoilLeafZonesShown() && ZoneType(type);
    TQRGroup* zoneGroup = r.AddInnerGroup(QStringLiteral("ZoneGroup"), QStringLiteral("Qry.Zone"), QStringLiteral("Zone / Region :"),
                                          QStringLiteral("Zone"), zoneFooter);
    zoneGroup->Enabled = zones && full;
    if (!zones)
        Disable(zoneFooter);
    double x = 0;
    for (const auto& [name, caption, field, width] :
         {std::tuple{"Date", "Date", "TheDate", 70.0}, std::tuple{"Site", "Site #", "Site", 45.0}, std::tuple{"Farm", "Farm", "Farm", 80.0},
          std::tuple{"Pdk", "Paddock", "Pdk", 80.0}, std::tuple{"Depth", "Test Depth", "TestDepth", 55.0}}) {
        if (qstrcmp(field, "TestDepth") == 0 && type != trtSoil)
            continue;
        r.AddColumn(QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(field), x, width);
        x += width + ColGap;
    }
    r.Prepare(title, season, sql, false, true);
    r.LocaliseLabels(&r);
    AddResultColumns(r, type, items, true, QStringLiteral("###0.00; ; "), zoneFooter, nullptr, r.PdkFooter);
    r.Run();
}

namespace {

// The columns of the details reports and the guide range of each line.
void AddDetailColumns(TTestListingForm& r, bool byCrop, bool water)
{
    double x = 0;
    const auto column = [&](const char* name, const char* caption, const char* field, double width) {
        TQRDBText* t = r.AddColumn(QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(field), x, width);
        x += width + ColGap;
        return t;
    };
    if (byCrop) {
        column("Farm", "Farm", "Farm", 90);
        column("Pdk", "Paddock", "Pdk", 90);
        column("Site", "Site", "Site", 50);
    }
    column("Item", "Test Item", "LongName", 130);
    column("Result", "Result", "Result", 60)->Mask = QStringLiteral("####0.00");
    column("Comment", "Comment", "Comment", 160);
    if (byCrop)
        return;
    if (!water)
        column("Site", "Site", "Site", 50);
    TQRDBText* guide = column("Guide", "Guides", "GuideLow", 90);
    guide->OnPrint = [&r](TQRCustomLabel*, QString& text) {
        const double low = r.Qry->FieldByName(QStringLiteral("GuideLow"))->AsFloat();
        const double high = r.Qry->FieldByName(QStringLiteral("GuideHigh"))->AsFloat();
        text = low == 0 && high == 0 ? QString() : FloatToStr(low) + QStringLiteral(" - ") + FloatToStr(high);
    };
}

// The date group of the details reports, with the test's notes in its footer.
void AddDateGroup(TTestListingForm& r, const QString& dateCaption)
{
    TQRBand* dateFooter = r.AddFooter(QStringLiteral("DateFooter"), QString());
    dateFooter->Font().Color = Qt::black;
    dateFooter->Frame.DrawTop = false;
    TQRDBText* notes = dateFooter->AddDBText(QStringLiteral("dbNotes"), QStringLiteral("Notes"), 20, 2);
    notes->AutoSize = false;
    notes->Width = 600;
    notes->WordWrap = true;
    notes->AutoStretch = true;
    r.AddInnerGroup(QStringLiteral("DateGroup"), QStringLiteral("Qry.TheDate"), dateCaption, QStringLiteral("TheDate"), dateFooter);
}

} // namespace

void ShowTestDetailsReport(const QString& recordTable, const QString& sql, const QString& season, bool listIndicators, TDateTime toDate,
                           TDateTime fromDate, bool dateRange, bool full, const QString& title)
{
    PushBusyCursor();
    TTestListingForm r(nullptr, QStringLiteral("SoilTestDetails"), QStringLiteral("Soil Test Details"));
    r.SetRange(full, dateRange, fromDate, toDate);
    const QString table = DetailsItemTableFromTitle(title);
    const bool water = table == QLatin1String("WaterTest");
    r.WaterSources = water;
    r.FilterFields = QStringLiteral("Farm;Pdk;Year;LongName");
    r.QRGroup2->Expression = QStringLiteral("Qry.Farm");
    r.QRGroup2->Height = 18;
    r.QRGroup2->AddLabel(QStringLiteral("lblFarm"), QStringLiteral("Farm :"), 0, 2)->SetCaption(QStringLiteral("Farm :"));
    r.QRGroup2->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 110, 2);
    r.PdkGroup->Height = 18;
    if (water) {
        Disable(r.QRGroup2);
        r.PdkGroup->Expression = QStringLiteral("Qry.Pump");
        r.QRLabel22->SetCaption(QStringLiteral("Water Source") + QStringLiteral(":"));
        r.PdkGroup->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pump"), 110, 2);
    } else {
        r.PdkGroup->Expression = QStringLiteral("Qry.Farm + Qry.Pdk");
        r.QRLabel22->SetCaption(QStringLiteral("Paddock :"));
        r.PdkGroup->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 110, 2);
    }
    Disable(r.Footer);
    Disable(r.PdkFooter);
    const QString record = recordTable.toLower();
    TQRBand* zoneFooter = r.AddFooter(QStringLiteral("ZoneFooter"), QString());
    if (!(SoilLeafZonesShown() && (record == QLatin1String("soilrecs") || record == QLatin1String("leafrecs"))))
        Disable(zoneFooter);
    TQRGroup* zoneGroup = r.AddInnerGroup(QStringLiteral("ZoneGroup"), QStringLiteral("Qry.Zone"), QStringLiteral("Zone / Region :"),
                                          QStringLiteral("Zone"), zoneFooter);
    zoneGroup->Enabled = full && table != QLatin1String("SaltTest") && !water;
    AddDateGroup(r, QStringLiteral("Date :"));
    AddDetailColumns(r, false, water);
    r.Prepare(title, season, sql, listIndicators && !water, false);
    r.LocaliseLabels(&r);
    r.Run();
}

void ShowTestDetailsByCropReport(int type, const QString& sql, const QString& season, TDateTime toDate, TDateTime fromDate, bool dateRange,
                                 const QStringList&, bool full, const QString& title)
{
    if (TestReportItemTable(type).isEmpty())
        throw Exception(QStringLiteral("Unknown TestsAndCMonReportType!?"));
    PushBusyCursor();
    TTestListingForm r(nullptr, QStringLiteral("CropSoilDetails"), QStringLiteral("Soil Test Details - By Crop"));
    r.SetRange(full, dateRange, fromDate, toDate);
    SetUpCropGroups(r, QStringLiteral("Variety;CropName;Year;LongName"), QStringLiteral("Crop : "));
    Disable(r.Footer);
    Disable(r.PdkFooter);
    TQRBand* zoneFooter = r.AddFooter(QStringLiteral("ZoneFooter"), QString());
    const bool zones = SoilLeafZonesShown() && ZoneType(type);
    if (!zones)
        Disable(zoneFooter);
    TQRGroup* zoneGroup = r.AddInnerGroup(QStringLiteral("ZoneGroup"), QStringLiteral("Qry.Zone"), QStringLiteral("Zone / Region :"),
                                          QStringLiteral("Zone"), zoneFooter);
    zoneGroup->Enabled = zones && full;
    AddDateGroup(r, QStringLiteral("Date : "));
    AddDetailColumns(r, true, false);
    r.Prepare(title, season, sql, false, false);
    r.LocaliseLabels(&r);
    r.Run();
}

QList<QStringList> CombinedColumns(const QList<TCombinedRow>& rows)
{
    QList<QStringList> columns(6);
    int soil = 0, leaf = 0;
    QString lastSoilSite, lastLeafSite;
    for (const TCombinedRow& row : rows) {
        const bool isSoil = row.Table.compare(QLatin1String("SoilRecs"), Qt::CaseInsensitive) == 0;
        const int base = isSoil ? 0 : 3;
        QString& last = isSoil ? lastSoilSite : lastLeafSite;
        int& count = isSoil ? soil : leaf;
        // A site is printed on the first of its lines only.
        columns[base] << (count > 0 && row.Site == last ? QString() : row.Site);
        columns[base + 1] << row.Item;
        columns[base + 2] << row.Result;
        last = row.Site;
        ++count;
    }
    const int lines = std::max(soil, leaf);
    for (QStringList& c : columns)
        while (c.size() < lines)
            c << QString();
    return columns;
}

void ShowSoilLeafCombinedReport(const QString&, const QString& groupingSQL, const QString& dataSQL, bool listIndicators, TDateTime toDate,
                                TDateTime fromDate, bool dateRange, bool full, const QString& title, const QString& season)
{
    PushBusyCursor();
    TTestListingForm r(nullptr, QStringLiteral("SoilLeafCombinedForm"), QStringLiteral("Soil Test Details"));
    r.SetRange(full, dateRange, fromDate, toDate);
    r.FilterFields = QStringLiteral("Farm;Pdk;Year;");
    r.QRGroup2->Expression = QStringLiteral("Qry.Farm");
    r.QRGroup2->Height = 18;
    r.QRGroup2->AddLabel(QStringLiteral("lblFarm"), QStringLiteral("Farm :"), 0, 2)->SetCaption(QStringLiteral("Farm :"));
    r.QRGroup2->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 110, 2);
    r.PdkGroup->Expression = QStringLiteral("Qry.Farm + Qry.Pdk + Qry.Year");
    r.PdkGroup->Height = 18;
    r.QRLabel22->SetCaption(QStringLiteral("Paddock :"));
    r.PdkGroup->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 110, 2);
    r.PdkGroup->AddDBText(QStringLiteral("dbYear"), QStringLiteral("Year"), 300, 2);
    Disable(r.Footer);
    Disable(r.PdkFooter);
    TQRBand* zoneFooter = r.AddFooter(QStringLiteral("ZoneFooter"), QString());
    if (!SoilLeafZonesShown())
        Disable(zoneFooter);
    TQRGroup* zoneGroup = r.AddInnerGroup(QStringLiteral("ZoneGroup"), QStringLiteral("Qry.Zone"), QStringLiteral("Zone / Region :"),
                                          QStringLiteral("Zone"), zoneFooter);
    zoneGroup->Enabled = full;

    // The result rows of every test, read once; each date's lines are taken by comparing the values
    // themselves, so no value is ever written into a filter text.
    std::unique_ptr<TkxQuery> data = OpenQuery(dataSQL, ooReRaise);
    struct TKeyed {
        QStringList Key;
        TCombinedRow Row;
    };
    QList<TKeyed> rows;
    const auto keyOf = [](TDataSet* d) {
        TField* date = d->FindField(QStringLiteral("TheDate"));
        return QStringList{FieldText(d, QStringLiteral("Farm")), FieldText(d, QStringLiteral("Pdk")), FieldText(d, QStringLiteral("Year")),
                           date && !date->IsNull() ? QString::number(std::floor(date->AsDateTime()), 'f', 0) : QString(),
                           FieldText(d, QStringLiteral("Zone"))};
    };
    for (data->First(); !data->Eof(); data->Next()) {
        TField* result = data->FieldByName(QStringLiteral("Result"));
        rows.append({keyOf(data.get()),
                     {FieldText(data.get(), QStringLiteral("TableName")), FieldText(data.get(), QStringLiteral("Site")), FieldText(data.get(), QStringLiteral("LongName")),
                      result->IsNull() ? QString() : FormatFloat(QStringLiteral("####0.00"), result->AsFloat())}});
    }
    data->Close();

    r.AddColumn(QStringLiteral("Date"), QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 70);
    const struct {
        const char* Name;
        const char* Caption;
        double Left;
        double Width;
    } cols[] = {{"SoilSite", "Site", 75, 45},          {"SoilItem", "Soil Test Item", 125, 130}, {"SoilResult", "Result", 260, 60},
                {"LeafSite", "Site", 340, 45},         {"LeafItem", "Leaf/Tissue Test Item", 390, 130}, {"LeafResult", "Result", 525, 60}};
    QList<TQRMemo*> memos;
    for (const auto& c : cols) {
        r.ColHead->AddLabel(QStringLiteral("lbl") + QString::fromLatin1(c.Name), QString::fromLatin1(c.Caption), c.Left, 3)
            ->SetCaption(QString::fromLatin1(c.Caption));
        auto* m = r.Details->Add<TQRMemo>(QStringLiteral("mm") + QString::fromLatin1(c.Name));
        m->Left = c.Left;
        m->Top = 2;
        m->Width = c.Width;
        m->Height = 15;
        m->AutoStretch = true;
        if (qstrcmp(c.Name, "SoilResult") == 0 || qstrcmp(c.Name, "LeafResult") == 0)
            m->Alignment = taRightJustify;
        memos << m;
    }
    // The grouping rows of soil and of leaf tests of one paddock, day and zone (a time of day keeping
    // the union's rows apart) print the day's lines once.
    QSet<QString> printed;
    r.QR.BeforePrint = [&printed, before = r.QR.BeforePrint](TQuickRep* report, bool& print) {
        printed.clear();
        if (before)
            before(report, print);
    };
    r.Details->BeforePrint = [&r, &rows, &memos, &printed, keyOf, full](TQRBand*, bool& print) {
        print = full;
        const QStringList key = keyOf(r.Qry);
        const QString joined = key.join(QChar(0x1F));
        if (printed.contains(joined)) {
            print = false;
            return;
        }
        printed.insert(joined);
        QList<TCombinedRow> mine;
        for (const TKeyed& k : rows)
            if (k.Key == key)
                mine << k.Row;
        const QList<QStringList> columns = CombinedColumns(mine);
        for (int i = 0; i < 6; ++i)
            memos[i]->Lines = columns[i];
    };
    r.Prepare(title, season, groupingSQL, listIndicators, false);
    r.LocaliseLabels(&r);
    r.Run();
}
