#include "Setup/PdkStatsPerennialTabs.h"

#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPanels.h"
#include "Setup/fmCropGrowthStages.h"
#include "Setup/PerennialRows.h"
#include "Setup/PerennialsForm.h"
#include "Setup/SetupDlg.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/RecordSaving.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableWidget>

namespace {

constexpr int MonthRole = Qt::UserRole;

QString LayoutTerm()
{
    return ProgramOptions.PerennialCropWord.isEmpty() ? QStringLiteral("Perennial Crop") : ProgramOptions.PerennialCropWord;
}

} // namespace

TPdkPerennialTabs::TPdkPerennialTabs(TPdkStatsForm& form) : FForm(form)
{
    tsPerennials = new TTabSheet(form.PageControl1, QStringLiteral("tsPerennials"), LayoutTerm());
    tsPerennials->SetTabVisible(ProgramOptions.Perennial && !EditionFlags.CropDiaryEdition);
    grdPerennials = new TDBGrid(tsPerennials, QStringLiteral("grdPerennials"));
    grdPerennials->SetBounds(4, 4, 380, 240);
    grdPerennials->SetReadOnly(true);
    dsPerennials = new TDataSource(&form);
    dsPerennials->SetName(QStringLiteral("dsPerennials"));
    grdPerennials->SetDataSource(dsPerennials);
    QStringList columns{QStringLiteral("CropName\t15\tCrop"), QStringLiteral("Variety\t15\tVariety"), QStringLiteral("Area\t6\tArea"),
                        QStringLiteral("CropYear\t5\tSeason~Estab.")};
    if (ProgramOptions.Horticulture)
        columns << QStringLiteral("NumOfRows\t6\tRows") << QStringLiteral("RowSpacing\t6\tRow Spacing") << QStringLiteral("PlantsPerMetre\t6\tPlant Spacing")
                << QStringLiteral("TotalPlants\t7\tTotal Plants");
    for (const QString& c : columns)
        grdPerennials->Selected().Add(c);
    auto button = [&](const char* name, const QString& caption, int left, int tag) {
        auto* b = new TButton(tsPerennials, QString::fromLatin1(name), caption);
        b->SetBounds(left, 250, 80, 25);
        b->SetTag(tag);
        b->OnClick = [this, tag](TObject*) { BtnPerennialsClick(tag); };
        return b;
    };
    btnAddPerennial = button("btnAddPerennial", QStringLiteral("Add..."), 4, 0);
    btnEditPerennial = button("btnEditPerennial", QStringLiteral("Edit..."), 90, 1);
    btnDeletePerennial = button("btnDeletePerennial", QStringLiteral("Delete..."), 176, 2);
    QObject::connect(grdPerennials, &QAbstractItemView::doubleClicked, grdPerennials, [this] { BtnPerennialsClick(1); });
    lbPlantsPerHa = new TLabel(tsPerennials, QStringLiteral("lbPlantsPerHa"));
    edPlantsPerHa = new TEdit(tsPerennials, QStringLiteral("edPlantsPerHa"));
    lbTotalPlants = new TLabel(tsPerennials, QStringLiteral("lbTotalPlants"), QStringLiteral("Total Plants"));
    edTotalPlants = new TEdit(tsPerennials, QStringLiteral("edTotalPlants"));
    for (TEdit* e : {edPlantsPerHa, edTotalPlants}) {
        e->SetReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // The summary's line: "Plants / ha (n ha)" and its figure, then the total plants.
    const auto placeSummary = [this](int top) {
        lbPlantsPerHa->SetBounds(4, top + 3, 160, 16);
        edPlantsPerHa->SetBounds(166, top, 70, 21);
        lbTotalPlants->SetBounds(244, top + 3, 70, 16);
        edTotalPlants->SetBounds(316, top, 68, 21);
    };
    placeSummary(280);

    // The viticulture page: the selected planting's attributes for the model programs.
    // Viticulture-only mode: the list gives room to the attributes, which scroll below it.
    auto* sbViti = new TScrollBox(tsPerennials, QStringLiteral("sbViti"));
    sbViti->SetBounds(4, 150, 380, 166);
    sbViti->SetVisible(ProgramOptions.VitOnly);
    if (ProgramOptions.VitOnly) {
        grdPerennials->SetBounds(4, 4, 380, 90);
        for (TButton* b : {btnAddPerennial, btnEditPerennial, btnDeletePerennial})
            b->SetBounds(b->Left(), 100, 80, 25);
        placeSummary(126);
    }
    paViti = new TPanel(sbViti->ClientWidget(), QStringLiteral("paViti"));
    paViti->SetBounds(0, 0, 350, 420);
    dsSelected = new TDataSource(&form);
    dsSelected->SetName(QStringLiteral("dsSelected"));
    int top = 4;
    auto label = [&](const char* name, const QString& caption) {
        auto* l = new TLabel(paViti, QString::fromLatin1(name), caption);
        l->SetBounds(4, top + 4, 150, 16);
        return l;
    };
    auto edit = [&](const char* name, const char* field, const QString& caption) {
        auto* l = label((QByteArray("lb") + field).constData(), caption);
        auto* e = new TDBEdit(paViti, QString::fromLatin1(name));
        e->SetBounds(160, top, 70, 21);
        e->SetDataSource(dsSelected);
        e->SetDataField(QString::fromLatin1(field));
        top += 24;
        return std::make_pair(l, e);
    };
    auto choice = [&](const char* name, const char* field, const QString& caption, const QStringList& items) {
        auto* l = label((QByteArray("lb") + field).constData(), caption);
        auto* c = new TwwDBComboBox(paViti, QString::fromLatin1(name));
        c->SetBounds(160, top, 130, 21);
        c->SetMapList(true);
        for (int i = 0; i < items.size(); ++i)
            c->Items().Add(items[i] + QStringLiteral("\t") + QString::number(i));
        c->SetDataSource(dsSelected);
        c->SetDataField(QString::fromLatin1(field));
        c->ApplyList();
        top += 24;
        return std::make_pair(l, static_cast<TwwDBComboBox*>(c));
    };
    auto check = [&](const char* name, const char* field, const QString& caption, const QString& hint = QString()) {
        auto* c = new TDBCheckBox(paViti, QString::fromLatin1(name), caption);
        c->SetBounds(4, top, 280, 17);
        c->SetDataSource(dsSelected);
        c->SetDataField(QString::fromLatin1(field));
        c->SetHint(hint);
        top += 20;
        return c;
    };
    QStringList irrigation{QStringLiteral("None"), QStringLiteral("Dripper"), QStringLiteral("Flood"), QStringLiteral("Overhead")};
    if (!ProgramOptions.UseValves)
        irrigation << QStringLiteral("Undervine Sprinkler");
    choice("cbIrrigationType", "IrrigationType", QStringLiteral("Irrigation"), irrigation);
    edEmmitterSpacing = edit("edEmmitterSpacing", "EmmitterSpacing", QStringLiteral("Emitter Spacing")).second;
    // The total emitters have their own row, with "Calc" beside them.
    edTotalEmmitters = edit("edTotalEmmitters", "TotalEmmitters", QStringLiteral("Total Emitters")).second;
    btTotalEmittersCalculationPerennial = new TButton(paViti, QStringLiteral("btTotalEmittersCalculationPerennial"), QStringLiteral("Calc"));
    btTotalEmittersCalculationPerennial->SetBounds(236, top - 24, 50, 21);
    btTotalEmittersCalculationPerennial->OnClick = [this](TObject*) { btTotalEmittersCalculationPerennialClick(); };
    auto output = edit("edEmitterOutput", "EmitterOutput", QStringLiteral("Emitter Output"));
    edEmitterOutput = output.second;
    output.first->SetVisible(!ProgramOptions.UseValves);
    edEmitterOutput->SetVisible(!ProgramOptions.UseValves);
    edTensionLimit = edit("edTensionLimit", "TensionLimit", QStringLiteral("Tension Limit")).second;
    choice("cbAspect", "Aspect", QStringLiteral("Aspect"), {QStringLiteral("Exposed"), QStringLiteral("Sheltered")});
    choice("cbCanopy", "Canopy", QStringLiteral("Canopy"), {QStringLiteral("Congested"), QStringLiteral("Open")});
    choice("cbEndUse", "EndUse", QStringLiteral("End Use"),
           {QStringLiteral("Early wine"), QStringLiteral("Late wine"), QStringLiteral("Early table"), QStringLiteral("Late table"),
            QStringLiteral("Dried fruit")});
    choice("cbBlackSpotLevel", "BlackSpotLevel", QStringLiteral("Black Spot"),
           {QStringLiteral("None"), QStringLiteral("Crop loss"), QStringLiteral("Trace"), QStringLiteral("Don't know")});
    edBlackSpotCount = edit("edBlackSpotCount", "BlackSpotCount", QStringLiteral("Black Spot sprays")).second;
    edBlackSpotCount->SetHint(QStringLiteral("Count of Black Spot sprays applied before flowering last year"));
    choice("cbPowderyMildewLevel", "PowderyMildewLevel", QStringLiteral("Powdery Mildew"),
           {QStringLiteral("None"), QStringLiteral("High"), QStringLiteral("Low"), QStringLiteral("Don't know")});
    check("cbxBotrytisPresent", "BotrytisPresent", QStringLiteral("Botrytis"), QStringLiteral("Was botrytis present or any affect last year?"));
    check("cbxAttrSandyProfile", "AttrSandyProfile", QStringLiteral("Sandy Profile"));
    check("cbxAttrWaterLimited", "AttrWaterLimited", QStringLiteral("Water Limited"));
    check("cbxAttrFrostControl", "AttrFrostControl", QStringLiteral("Frost Control Strategy"));
    check("cbxAttrDifficultVineyard", "AttrDifficultVineyard", QStringLiteral("Difficult Vineyard"));
    check("cbxAttrMinChemUse", "AttrMinChemUse", QStringLiteral("Minimal Chemical Use"));
    check("cbxAttrWaterLoggingInRootZone", "AttrWaterLoggingInRootZone", QStringLiteral("Water logging in Rootzone"),
          QStringLiteral("Does water logging in the rootzone occur in winter or spring?"));
    choice("cbGrowthRateAfterFlowering", "GrowthRateAfterFlowering", QStringLiteral("Estimated Growth Rate after flowering"),
           {QStringLiteral("Low"), QStringLiteral("High")});
    // The phenology shows from the planting list, read-only.
    auto shown = [&](const char* name, const char* field, const QString& caption) {
        label((QByteArray("lb") + field).constData(), caption);
        auto* e = new TDBEdit(paViti, QString::fromLatin1(name));
        e->SetBounds(160, top, 100, 21);
        e->SetDataSource(dsPerennials);
        e->SetDataField(QString::fromLatin1(field));
        e->SetReadOnly(true);
        top += 24;
        return e;
    };
    edGrowthStage = shown("edGrowthStage", "GrowthStage", QStringLiteral("Phenology"));
    btnSetGrowthStage = new TButton(paViti, QStringLiteral("btnSetGrowthStage"), QStringLiteral("..."));
    btnSetGrowthStage->SetBounds(264, top - 24, 24, 21);
    btnSetGrowthStage->OnClick = [this](TObject*) { btnSetGrowthStageClick(); };
    edGrowthIDLastUpdated = shown("edGrowthIDLastUpdated", "GrowthIDLastUpdated", QStringLiteral("Last Updated"));
    // The panel holds every row: the scroll box scrolls to the last.
    paViti->SetHeight(top + 4);
}

void TPdkPerennialTabs::btnSetGrowthStageClick()
{
    if (!qryPerennials || qryPerennials->IsEmpty() || FPdkID <= 0)
        return;
    if (qrySelected)
        PostIfEditing(qrySelected.get());
    const int id = qryPerennials->FieldByName("AutoRecID")->AsInteger();
    ShowPaddockCropPhenology(qryPerennials->FieldByName("CropID")->AsInteger(), id);
    ShowPaddock(FPdkID);
    qryPerennials->Locate(QStringLiteral("AutoRecID"), id);
}

void TPdkPerennialTabs::PerennialsDisplayAfterScroll()
{
    if (!ProgramOptions.VitOnly)
        return;
    if (qrySelected) {
        PostIfEditing(qrySelected.get());
        qrySelected->Close();
    }
    const bool any = qryPerennials && !qryPerennials->IsEmpty();
    qrySelected = OpenQuery(QStringLiteral("SELECT * FROM PerennialCrops WHERE (PdkID = :APdkID) AND (AutoRecID = :APerennialID)"),
                            TSQLParams{{"APdkID", FPdkID}, {"APerennialID", any ? qryPerennials->FieldByName("AutoRecID")->AsInteger() : -1}},
                            ooLive | ooReRaise);
    qrySelected->BeforeEdit = [](TDataSet* data) { GetEditOrDelete()->BeforeEdit(data, QStringLiteral("PerennialCrops")); };
    qrySelected->BeforePost = [](TDataSet* data) {
        if (data->State() == dsEdit)
            GetEditOrDelete()->BeforePost(data, QStringLiteral("PerennialCrops"));
    };
    dsSelected->SetDataSet(qrySelected.get());
    paViti->SetEnabled(any && FPdkID > 0);
}

bool TPdkPerennialTabs::PostPlanting()
{
    return !qrySelected || PostKeepingTyping(qrySelected.get());
}

void TPdkPerennialTabs::btTotalEmittersCalculationPerennialClick()
{
    if (!qrySelected || qrySelected->IsEmpty())
        return;
    TDataSet* planting = qrySelected.get();
    if (!IsEditing(planting))
        planting->Edit();
    TField* area = planting->FieldByName("Area");
    TField* rows = planting->FieldByName("RowSpacing");
    TField* spacing = planting->FieldByName("EmmitterSpacing");
    int emitters = 0;
    if (!area->IsNull() && !rows->IsNull() && !spacing->IsNull() && rows->AsFloat() != 0 && spacing->AsFloat() != 0)
        emitters = int(Round(area->AsFloat() * AreaUnitSquareMetres() / rows->AsFloat() / spacing->AsFloat()));
    planting->FieldByName("TotalEmmitters")->SetAsInteger(emitters);
}

TPdkPerennialTabs::~TPdkPerennialTabs()
{
    if (qrySelected) {
        CancelIfEditing(qrySelected.get());
        qrySelected->Close();
    }
    if (qryPerennials)
        qryPerennials->Close();
}

void TPdkPerennialTabs::CreatePastureTab()
{
    tsPasture = new TTabSheet(FForm.PageControl1, QStringLiteral("tsPasture"), QStringLiteral("Pasture Monitoring"));
    tsPasture->SetTabVisible((ProgramOptions.Pasture && ProgramOptions.LivestockInUse && !ProgramOptions.VitOnly) ||
                             ProgramFlags.SwardLookoutInstalled);
    const bool sward = ProgramFlags.SwardLookoutInstalled;
    const bool countryZero = CurrentCountry() && CurrentCountry()->IsCountry(0);
    auto* heading = new TLabel(tsPasture, QStringLiteral("lbPastureHeading"),
                               sward ? QStringLiteral("Set Your \"Sward Lookout\" Parameters for this Paddock...") : QString());
    heading->SetBounds(4, 4, 380, 16);
    lbMap = new TLabel(tsPasture, QStringLiteral("lbMap"), QStringLiteral("Polygon Number"));
    lbMap->SetBounds(4, 26, 200, 16);
    lbMap->SetVisible(sward);
    auto* edMap = new TDBEdit(tsPasture, QStringLiteral("edMap"));
    edMap->SetBounds(230, 24, 80, 21);
    edMap->SetDataSource(FForm.dsPdkStats);
    edMap->SetDataField(QStringLiteral("Map"));
    edMap->SetReadOnly(true);
    edMap->SetVisible(sward);
    int top = sward ? 52 : 52 - 29 + 6;
    auto watch = [&](const char* name, const char* field, const QString& foo, const QString& other) {
        auto* label = new TLabel(tsPasture, QStringLiteral("lb") + QString::fromLatin1(field), countryZero ? foo : other);
        label->SetBounds(4, top + 4, 220, 16);
        auto* unit = new TLabel(tsPasture, QStringLiteral("lbUnit") + QString::fromLatin1(field), DryMatterPerAreaText());
        unit->SetBounds(316, top + 4, 80, 16);
        auto* edit = new TDBEdit(tsPasture, QString::fromLatin1(name));
        edit->SetBounds(230, top, 80, 21);
        edit->SetDataSource(FForm.dsPdkStats);
        edit->SetDataField(QString::fromLatin1(field));
        top += 26;
        return edit;
    };
    edFOOatBreakOfSeason = watch("edFOOatBreakOfSeason", "FOOatBreakOfSeason", QStringLiteral("Optimum minimum FOO at Break of Season"),
                                 QStringLiteral("Optimum Pasture Cover at Start of Season:"));
    edFOOLow = watch("edFOOLow", "FOOLow", QStringLiteral("Growing Season - Low Watch Point"), QStringLiteral("Pasture Cover - Low Watch Point"));
    edFOOHigh = watch("edFOOHigh", "FOOHigh", QStringLiteral("Growing Season - High Watch Point"), QStringLiteral("Pasture Cover - High Watch Point"));
    edFOOResidual = watch("edFOOResidual", "FOOResidual", QStringLiteral("Optimum Residual FOO at Season End"),
                          QStringLiteral("Optimum Residual Pasture Cover at Season End"));
    auto* explanation = new TLabel(tsPasture, QStringLiteral("lbFOO"), QStringLiteral("\"FOO\" = Food On Offer (%1)").arg(DryMatterPerAreaText()));
    explanation->SetBounds(4, top, 380, 16);
    explanation->SetVisible(sward && countryZero);
    top += 20;
    btnDefaultPGR2 = new TButton(tsPasture, QStringLiteral("btnDefaultPGR2"), QStringLiteral("Use Defaults"));
    btnDefaultPGR2->SetBounds(4, top, 90, 25);
    btnDefaultPGR2->OnClick = [this](TObject*) { DefaultWatchPoints(); };
    top += 30;
    cbxInCrop = new TDBCheckBox(tsPasture, QStringLiteral("cbxInCrop"), QStringLiteral("Paddock in crop last year?"));
    cbxInCrop->SetBounds(4, top, 190, 17);
    cbxInCrop->SetDataSource(FForm.dsPdkStats);
    cbxInCrop->SetDataField(QStringLiteral("InCrop"));
    cbxInCropThisYear = new TDBCheckBox(tsPasture, QStringLiteral("cbxInCropThisYear"), QStringLiteral("Paddock in crop this year?"));
    cbxInCropThisYear->SetBounds(196, top, 190, 17);
    cbxInCropThisYear->SetDataSource(FForm.dsPdkStats);
    cbxInCropThisYear->SetDataField(QStringLiteral("InCropThisYear"));
    top += 24;

    // The twelve months from the season-break month.
    grdPGR = new QTableWidget(1, 12, tsPasture);
    grdPGR->setObjectName(QStringLiteral("grdPGR"));
    grdPGR->setGeometry(4, top, 380, 56);
    grdPGR->verticalHeader()->hide();
    const QList<int> months = GrowthRateMonths(GetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), 4));
    for (int c = 0; c < 12; ++c) {
        auto* head = new QTableWidgetItem(FormatSettings.ShortMonthNames.value(months[c] - 1));
        head->setData(MonthRole, months[c]);
        grdPGR->setHorizontalHeaderItem(c, head);
        grdPGR->setColumnWidth(c, 30);
        auto* cell = new QTableWidgetItem(QStringLiteral("0.0"));
        cell->setTextAlignment(Qt::AlignCenter);
        grdPGR->setItem(0, c, cell);
    }
    // A typed rate is read as a number and shown with one decimal; the paddock goes into edit.
    QObject::connect(grdPGR, &QTableWidget::itemChanged, grdPGR, [this](QTableWidgetItem* item) {
        if (FLoading)
            return;
        const QString shown = GrowthRateText(item->text());
        if (item->text() != shown) {
            const QSignalBlocker block(grdPGR);
            item->setText(shown);
        }
        PutPaddockInEdit();
    });
    top += 60;
    btnDefaultPGR = new TButton(tsPasture, QStringLiteral("btnDefaultPGR"), QStringLiteral("Use Defaults"));
    btnDefaultPGR->SetBounds(4, top, 90, 25);
    btnDefaultPGR->OnClick = [this](TObject*) {
        LoadGrowthRates(QStringLiteral("SELECT TheMonth, PGR FROM PGRDefaults ORDER BY TheMonth"), QStringLiteral("PGR"), true);
    };
    btnCalcPGR = new TButton(tsPasture, QStringLiteral("btnCalcPGR"), QStringLiteral("Calculate"));
    btnCalcPGR->SetBounds(100, top, 90, 25);
    btnCalcPGR->OnClick = [this](TObject*) {
        if (FPdkID <= 0)
            return;
        LoadGrowthRates(QStringLiteral("SELECT Month([TheDate]) AS TheMonth, Avg(PGR) AS AvePGR\nFROM PastureRecs WHERE (PdkID = :PdkID)\nGROUP BY "
                                       "Month([TheDate]) ORDER BY Month([TheDate])"),
                        QStringLiteral("AvePGR"), true, {{"PdkID", FPdkID}});
    };
}

void TPdkPerennialTabs::PutPaddockInEdit()
{
    TDataSet* paddock = FForm.tblPdkStats;
    if (FPdkID > 0 && paddock->Active() && paddock->State() == dsBrowse)
        paddock->Edit();
}

void TPdkPerennialTabs::LoadGrowthRates(const QString& sql, const QString& rateField, bool edit, const TSQLParams& params)
{
    if (!grdPGR)
        return;
    {
        FLoading = true;
        const auto done = qScopeGuard([this] { FLoading = false; });
        QHash<int, double> rates;
        if (FPdkID > 0 || edit) {
            const auto q = OpenQuery(sql, params, ooReRaise);
            for (q->First(); !q->Eof(); q->Next())
                rates[q->FieldByName("TheMonth")->AsInteger()] = q->FieldByName(rateField)->AsFloat();
        }
        for (int c = 0; c < 12; ++c) {
            const int month = grdPGR->horizontalHeaderItem(c)->data(MonthRole).toInt();
            grdPGR->item(0, c)->setText(GrowthRateText(FloatToSQLStr(rates.value(month, 0.0))));
        }
    }
    if (edit)
        PutPaddockInEdit();
}

void TPdkPerennialTabs::DefaultWatchPoints()
{
    TDataSet* paddock = FForm.tblPdkStats;
    if (FPdkID <= 0 || !FForm.WritePermission)
        return;
    PutPaddockInEdit();
    paddock->FieldByName("FOOatBreakOfSeason")->SetAsInteger(GetConfigInteger(clDataset, QStringLiteral("FOOAtBreak"), 500));
    paddock->FieldByName("FOOLow")->SetAsInteger(GetConfigInteger(clDataset, QStringLiteral("FOOLow"), 500));
    paddock->FieldByName("FOOHigh")->SetAsInteger(GetConfigInteger(clDataset, QStringLiteral("FOOHigh"), 2500));
    paddock->FieldByName("FOOResidual")->SetAsInteger(GetConfigInteger(clDataset, QStringLiteral("FOOResidual"), 2000));
    paddock->Post();
}

bool TPdkPerennialTabs::BeforeShowPaddock(int pdkID, TDataSet* paddock)
{
    FSummaryPdkID = 0;
    if (pdkID <= 0 || EditionFlags.CropDiaryEdition)
        return false;
    bool written = false;
    // A session that may not write (a reporter) is shown the summary as worked out; nothing is written.
    FSummary = UpdatePaddockPerennialSummary(pdkID, SessionMayWrite() ? paddock : nullptr, written);
    FSummaryPdkID = pdkID;
    return written;
}

void TPdkPerennialTabs::ShowPaddock(int pdkID)
{
    const bool otherPaddock = pdkID != FPdkID;
    FPdkID = pdkID;
    if (qryPerennials && qryPerennials->Active()) {
        // The plantings' query stays open with its grid: another paddock's plantings are read into it,
        // from the first.
        qryPerennials->ParamByName(QStringLiteral("Pdk"))->SetAsInteger(pdkID);
        qryPerennials->Refresh();
        if (otherPaddock && qryPerennials->RecNo() > 1)
            qryPerennials->First();
    } else {
        if (qryPerennials)
            qryPerennials->Close();
        qryPerennials = OpenQuery(QStringLiteral("SELECT [CropName], [Variety], [Area], [CropYear], [NumOfRows], [RowSpacing], [AvRowLength], "
                                                 "[PlantsPerMetre], [TotalPlants], [PdkID], [VarietyID], [CropID], [Current], [AutoRecID], [Rootstock], "
                                                 "[Clone], [URI], [EarliestHarvestDate], [TargetYield], [GrowthStage], [GrowthID], "
                                                 "[GrowthIDLastUpdated], [HarvestUnit], [RetiredYear]\nFROM PerennialCropDetails\nWHERE PdkId = :Pdk\n"
                                                 "ORDER BY RetiredYear, CropYear"),
                                  TSQLParams{{"Pdk", pdkID}}, ooReRaise);
        qryPerennials->BeforeScroll = [this](TDataSet*) {
            if (qrySelected)
                PostIfEditing(qrySelected.get());
        };
        qryPerennials->AfterScroll = [this](TDataSet*) {
            if (!FLoading)
                PerennialsDisplayAfterScroll();
            // With the Brenmoor setting whether a planting can be edited depends on its diary records.
            if (EditionFlags.SqlServerEdition && ProgramOptions.Horticulture && ProgramFlags.BrenmoorCompanyFlag && btnEditPerennial)
                UpdateButtons();
        };
        dsPerennials->SetDataSet(qryPerennials.get());
        grdPerennials->ApplySelected();
    }
    QString caption = QStringLiteral("Plants / %1").arg(AreaUnitShort());
    TPaddockPerennialSummary summary;
    if (pdkID > 0 && !EditionFlags.CropDiaryEdition) {
        // The current plantings' summary, as worked out before the paddock was shown (else worked out
        // now without writing it).
        bool written = false;
        summary = FSummaryPdkID == pdkID ? FSummary : UpdatePaddockPerennialSummary(pdkID, nullptr, written);
        if (summary.Area > 0)
            caption += QStringLiteral(" (") + FormatFloat(QStringLiteral("#########0.###"), summary.Area) + QStringLiteral(" ") + AreaUnitShort() +
                       QStringLiteral(")");
    }
    const bool planted = pdkID > 0 && summary.Plants > 0;
    edPlantsPerHa->SetText(planted ? FormatFloat(QStringLiteral("#,##0"), PaddockPlantsPerArea(summary)) : QString());
    edTotalPlants->SetText(planted ? FormatFloat(QStringLiteral("#,##0"), summary.Plants) : QString());
    FSummaryPdkID = 0;
    lbPlantsPerHa->SetCaption(caption);
    UpdateButtons();
    PerennialsDisplayAfterScroll();
    ReadPaddockRates();
}

void TPdkPerennialTabs::ReadPaddockRates()
{
    LoadGrowthRates(QStringLiteral("SELECT TheMonth, PGR FROM PdkGrowthRates WHERE (PdkID = :PdkID) ORDER BY TheMonth"), QStringLiteral("PGR"),
                    false, {{"PdkID", FPdkID}});
    FRatesUnread = false;
}

void TPdkPerennialTabs::UpdateButtons()
{
    const bool any = qryPerennials && !qryPerennials->IsEmpty();
    const bool enabled = FPdkID > 0 && (!FForm.DetailPanels || FForm.DetailPanels->PanelsEnabled(true));
    bool add = enabled, edit = enabled && any, del = enabled && any;
    PerennialViewOnly = false;
    QString caption = QStringLiteral("Edit...");
    // The server editions with horticulture: without the write permission plantings are viewed, unless
    // the Brenmoor setting lets a planting without diary records be edited (but not deleted).
    if (EditionFlags.SqlServerEdition && ProgramOptions.Horticulture) {
        if (!enabled) {
            caption = QStringLiteral("&View...");
        } else if (!FForm.WritePermission) {
            if (ProgramFlags.BrenmoorCompanyFlag) {
                if (any && CountPerennialCropRecords(FPdkID, qryPerennials->FieldByName("AutoRecID")->AsInteger(), 0x10) > 0) {
                    PerennialViewOnly = true;
                    del = false;
                    caption = QStringLiteral("&View...");
                }
            } else {
                PerennialViewOnly = true;
                add = del = false;
                caption = QStringLiteral("&View...");
            }
        }
    }
    btnAddPerennial->SetEnabled(add);
    btnEditPerennial->SetEnabled(edit);
    btnEditPerennial->SetCaption(caption);
    btnDeletePerennial->SetEnabled(del && HasRecordRight(4));
}

void TPdkPerennialTabs::BtnPerennialsClick(int tag)
{
    if (EditionFlags.CropDiaryEdition || FPdkID <= 0)
        return;
    UpdateButtons();
    TButton* button = tag == 0 ? btnAddPerennial : tag == 1 ? btnEditPerennial : btnDeletePerennial;
    if (!button->Enabled())
        return;
    const bool any = qryPerennials && !qryPerennials->IsEmpty();
    if (tag != 0 && !any)
        return;
    const int pdkID = FPdkID;
    if (IsEditing(FForm.tblPdkStats))
        FForm.tblPdkStats->Post();
    const double arable = GetFloatFromSQL(QStringLiteral("SELECT AArea FROM PdkStats WHERE PdkID = %1").arg(pdkID), 0.0);
    const int id = any ? qryPerennials->FieldByName("AutoRecID")->AsInteger() : 0;
    bool changed = false;
    const auto again = qScopeGuard([this] { FForm.ShowNode(); });
    if (tag == 0)
        changed = PerennialsForm::AddPerennialCrop(pdkID, arable);
    else if (tag == 1)
        changed = PerennialsForm::EditPerennialCrop(id, arable, PerennialViewOnly);
    else
        changed = PerennialsForm::DeletePerennialCrop(id);
    if (changed)
        qryPerennials->Close();
}

void TPdkPerennialTabs::BeforePaddockPost(TDataSet* paddock)
{
    if (FLoading || !grdPGR || !FForm.WritePermission)
        return;
    const int pdkID = paddock->FieldByName("PdkID")->AsInteger();
    if (pdkID <= 0 || pdkID != FPdkID)
        return;
    if (FRatesUnread)
        ReadPaddockRates();
    QList<QPair<int, QString>> rates;
    for (int c = 0; c < 12; ++c)
        rates.append({grdPGR->horizontalHeaderItem(c)->data(MonthRole).toInt(), grdPGR->item(0, c)->text()});
    SavePaddockGrowthRates(pdkID, rates);
}

void TPdkPerennialTabs::AfterPaddockCancel()
{
    // Cancelling goes through while the database server cannot be reached; the rates cancelled are
    // read again before the next save.
    FRatesUnread = true;
    try {
        ReadPaddockRates();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!IsServerUnreachable(e))
            throw;
    }
}

void TPdkPerennialTabs::RebuildPaddockSummaryStats(bool quiet)
{
    if (EditionFlags.CropDiaryEdition || !FForm.WritePermission)
        return;
    const auto again = qScopeGuard([this] {
        ResetBusyCursor();
        FForm.ShowNode();
    });
    if (!quiet && AskYesNoCancelDefaultNo(FForm.Caption(), QStringLiteral("Confirmation"),
                                          QStringLiteral("Do you wish to rebuild ALL Paddock Summary Statistics values now?") +
                                              QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?")) != TavMsgYes)
        return;
    PushBusyCursor();
    for (int pdkID : FForm.TreePaddockIDs())
        UpdatePaddockPerennialSummary(pdkID);
    PopBusyCursor();
    if (!quiet)
        ShowInfoMessage(FForm.Caption(), QStringLiteral("Confirmation"), QStringLiteral("Process Complete"));
}

void TPdkPerennialTabs::RecalcAllPerennialAreas(bool quiet)
{
    if (EditionFlags.CropDiaryEdition || !FForm.WritePermission)
        return;
    if (!quiet && AskYesNoCancelDefaultNo(FForm.Caption(), QStringLiteral("Confirmation"),
                                          QStringLiteral("Do you wish to recalculate ALL Perennial Areas now?") + QStringLiteral("\n\n") +
                                              QStringLiteral("Do you wish to proceed?")) != TavMsgYes)
        return;
    const auto again = qScopeGuard([this] {
        ResetBusyCursor();
        FForm.ShowNode();
    });
    PushBusyCursor();
    try {
        if (IsEditing(FForm.tblPdkStats))
            FForm.tblPdkStats->Post();
        RecalcAllPerennialAreasOf(FForm.TreePaddockIDs());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TPdkStatsForm.RecalcAllPerennialAreas()"));
    }
}
