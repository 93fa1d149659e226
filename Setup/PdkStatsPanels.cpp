#include "Setup/PdkStatsPanels.h"

#include "Setup/PdkSetup.h"
#include "Setup/PdkStats.h"
#include "Setup/PdkStatsPerennialTabs.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/RainfallHooks.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QTreeWidgetItem>

namespace {

constexpr int ZoneIDRole = Qt::UserRole;

bool Editing(TDataSet* data)
{
    return data->State() == dsEdit || data->State() == dsInsert;
}

// A captioned data control of a paddock field on a panel.
TDBEdit* PanelEdit(TPanel* panel, int top, const char* name, const char* field, const QString& caption, TDataSource* source)
{
    auto* label = new TLabel(panel, QStringLiteral("lbPdk") + QString::fromLatin1(field), caption);
    label->SetBounds(6, top + 4, 120, 16);
    auto* edit = new TDBEdit(panel, QString::fromLatin1(name));
    edit->SetBounds(130, top, 80, 21);
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

} // namespace

QString FitNewButtonCaption(const QFontMetrics& metrics, int buttonWidth, const QString& term, int shortest, const QString& shortTerm)
{
    const int room = buttonWidth - metrics.horizontalAdvance(QStringLiteral("______"));
    const QString full = QStringLiteral("New %1 ...").arg(term);
    if (metrics.horizontalAdvance(full) <= room)
        return full;
    QString cut = term;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + QStringLiteral(" ...")) > room)
        cut.chop(1);
    if (cut.length() < shortest)
        cut = shortTerm;
    return QStringLiteral("New %1 ...").arg(cut);
}

TPdkDetailPanels::TPdkDetailPanels(TPdkStatsForm& form) : F(form)
{
    const bool write = F.WritePermission;
    QWidget* general = F.findChild<TTabSheet*>(QStringLiteral("tsGeneral"));
    // The detail panels take a second column of the General Details tab, close beside the first, so
    // that the window fits the smallest screen at the larger font too.
    // The pages are anchored to every edge: they grow with the window.
    F.SetClientWidth(F.ClientWidth() + 240);
    F.SetClientHeight(F.ClientHeight() + 60);
    const int left = ScaleX(&F, 330);
    int top = 12;

    // The rainfall station of the paddock, with "New..." to add a gauge.
    FGauges = OpenQuery(QStringLiteral("SELECT GaugeID, Gauge FROM RainGauges ORDER BY Gauge"), ooReRaise);
    FGaugeSource = new TDataSource(&F);
    FGaugeSource->SetDataSet(FGauges.get());
    lbGauge = new TLabel(general, QStringLiteral("lbGaugeId"),
                         ProgramOptions.VitOnly ? QStringLiteral(" Weather / Rainfall Station") : QStringLiteral("Rainfall Station"));
    lbGauge->SetBounds(left, top + 4, 120, 16);
    cbGauge = new TDBLookupComboBox(general, QStringLiteral("cbGauge"));
    cbGauge->SetBounds(left + 124, top, 110, 21);
    cbGauge->SetDataSource(F.dsPdkStats);
    cbGauge->SetDataField(QStringLiteral("GaugeId"));
    cbGauge->SetListSource(FGaugeSource);
    cbGauge->SetKeyField(QStringLiteral("GaugeID"));
    cbGauge->SetListField(QStringLiteral("Gauge"));
    btnNewGauge = new TButton(general, QStringLiteral("btnNewGauge"), QStringLiteral("New..."));
    btnNewGauge->SetBounds(left + 238, top, 50, 21);
    btnNewGauge->OnClick = [this](TObject*) { btnNewGaugeClick(); };
    for (TControl* c : std::initializer_list<TControl*>{lbGauge, cbGauge})
        c->SetVisible(ProgramOptions.Weather);
    btnNewGauge->SetVisible(ProgramOptions.Weather && write);
    top += 30;

    // The indicator paddock that stands for this one, or the box that makes it one.
    paIndicator = new TPanel(general, QStringLiteral("paIndicator"));
    paIndicator->SetBounds(left, top, 290, 72);
    new TLabel(paIndicator, QStringLiteral("lbIndicatorHeading"), QStringLiteral("Indicator Paddock"));
    cbxIsIndicatorPdk = new TCheckBox(paIndicator, QStringLiteral("cbxIsIndicatorPdk"), QStringLiteral("Is an Indicator Paddock?"));
    cbxIsIndicatorPdk->SetBounds(6, 20, 200, 17);
    cbxIsIndicatorPdk->OnClick = [this](TObject*) { cbxIsIndicatorPdkClick(); };
    lbIndicatorPdk = new TLabel(paIndicator, QStringLiteral("lbIndicatorPdk"), QStringLiteral("Indicator Paddock"));
    lbIndicatorPdk->SetBounds(6, 46, 110, 16);
    cbIndicatorPdk = new TComboBox(paIndicator, QStringLiteral("cbIndicatorPdk"));
    cbIndicatorPdk->SetBounds(124, 42, 160, 21);
    cbIndicatorPdk->SetStyle(csDropDownList);
    cbIndicatorPdk->OnChange = [this](TObject*) { cbIndicatorPdkChange(); };
    paIndicator->SetVisible(ProgramOptions.IndicatorPaddocks);
    top += 78;

    // The projects the paddock is assigned to today; shown for capital paddocks of the server editions.
    paProjects = new TPanel(general, QStringLiteral("paProjects"));
    paProjects->SetBounds(left, top, 290, 96);
    new TLabel(paProjects, QStringLiteral("lbProjects"), QStringLiteral("Projects Assigned to Paddock"));
    auto* asAt = new TLabel(paProjects, QStringLiteral("lbProjectsAsAt"), QStringLiteral("(As at now)"));
    asAt->SetBounds(200, 0, 80, 16);
    lstProjects = new TListBox(paProjects, QStringLiteral("lstProjects"));
    lstProjects->SetBounds(6, 18, 278, 52);
    cbxCapitalBlock = new TCheckBox(paProjects, QStringLiteral("cbxCapitalBlock"),
                                    QStringLiteral("Paddock is a ") + QStringLiteral("\"Capital Paddock\""));
    cbxCapitalBlock->SetBounds(6, 74, 270, 17);
    paProjects->SetVisible(EditionFlags.SqlServerEdition && ProgramOptions.UseCapitalPaddocks);
    paProjects->SetEnabled(false);
    // Each panel below takes its place only when shown, so the rows under them stay on the page.
    if (paProjects->isVisibleTo(general))
        top += 102;

    // Where the paddock's fertilisers and chemicals are stored: the consumable stores of the storage list.
    FLocations = OpenQuery(QStringLiteral("SELECT HarvDestID, Destination FROM HarDsLst WHERE InventoryStore <> 0 ORDER BY Destination"),
                           ooReRaise);
    FLocationSource = new TDataSource(&F);
    FLocationSource->SetDataSet(FLocations.get());
    paStorage = new TPanel(general, QStringLiteral("paStorage"));
    paStorage->SetBounds(left, top, 290, 54);
    auto storagePicker = [this](int y, const char* name, const char* field, const QString& caption) {
        auto* label = new TLabel(paStorage, QStringLiteral("lb") + QString::fromLatin1(field), caption);
        label->SetBounds(6, y + 4, 150, 16);
        auto* combo = new TDBLookupComboBox(paStorage, QString::fromLatin1(name));
        combo->SetBounds(160, y, 124, 21);
        combo->SetDataSource(F.dsPdkStats);
        combo->SetDataField(QString::fromLatin1(field));
        combo->SetListSource(FLocationSource);
        combo->SetKeyField(QStringLiteral("HarvDestID"));
        combo->SetListField(QStringLiteral("Destination"));
        return combo;
    };
    cbFertLocation = storagePicker(2, "cbFertLocation", "FertLocationID", QStringLiteral("Fertiliser Storage Facility"));
    cbChemLocation = storagePicker(28, "cbChemLocation", "ChemLocationID", QStringLiteral("Chemical Storage Facility"));
    paStorage->SetVisible(ProgramFlags.BrenmoorCompanyFlag);
    if (paStorage->isVisibleTo(general))
        top += 60;

    // The emitters of the paddock's rows.
    paIrrigation = new TPanel(general, QStringLiteral("paIrrigation"));
    paIrrigation->SetBounds(left, top, 290, 80);
    const QString spacingUnit = GetUnitName(MetricFlag() ? 14 : 27, 2).toLower();
    edEmmitterSpacing = PanelEdit(paIrrigation, 2, "edPdkEmmitterSpacing", "EmmitterSpacing", QStringLiteral("Emitter Spacing"), F.dsPdkStats);
    (new TLabel(paIrrigation, QStringLiteral("lbEmmitterSpacingUnit"), spacingUnit))->SetBounds(214, 6, 70, 16);
    edTotalEmmitters = PanelEdit(paIrrigation, 28, "edPdkTotalEmmitters", "TotalEmmitters", QStringLiteral("Total Emitters"), F.dsPdkStats);
    edEmitterOutput = PanelEdit(paIrrigation, 54, "edPdkEmitterOutput", "EmitterOutput", QStringLiteral("Emitter Output"), F.dsPdkStats);
    (new TLabel(paIrrigation, QStringLiteral("lbEmitterOutputUnit"), VolumeUnitLong() + QStringLiteral("/") + QStringLiteral("Hour")))
        ->SetBounds(214, 58, 70, 16);
    edEmmitterSpacing->SetVisible(ProgramOptions.Irrigation);
    edTotalEmmitters->SetVisible(ProgramOptions.Irrigation);
    edEmitterOutput->SetVisible(ProgramOptions.UseEmitter);
    paIrrigation->SetVisible(ProgramOptions.Irrigation && ProgramOptions.Horticulture && !ProgramOptions.VitOnly);
    // A spacing changed to a value above 0 gives the emitters of the paddock's rows.
    F.tblPdkStats->FieldByName("EmmitterSpacing")->OnChange = [this](TField*) { EmitterSpacingChange(); };
    // The three areas changed through the paddock dialog read as the plain number, with one space after
    // it while browsing.
    for (const char* field : {"Size", "AArea", "SeedArea"})
        F.tblPdkStats->FieldByName(field)->OnGetText = [this](TField* f, QString& text, bool) {
            text = f->IsNull() ? QString() : QString::number(f->AsFloat());
            if (!text.isEmpty() && F.tblPdkStats->State() == dsBrowse)
                text += QLatin1Char(' ');
        };
    // The notes button's picture follows the paddock record that becomes current.
    const TDataSetNotifyEvent afterScroll = F.tblPdkStats->AfterScroll;
    F.tblPdkStats->AfterScroll = [this, afterScroll](TDataSet* data) {
        if (afterScroll)
            afterScroll(data);
        if (btnNotes)
            ShowNotesGlyph();
    };
    // A paddock written may have become an indicator paddock or left off being one.
    for (TDataSetNotifyEvent* event : {&F.tblPdkStats->AfterPost, &F.tblPdkStats->AfterDelete}) {
        const TDataSetNotifyEvent before = *event;
        *event = [this, before](TDataSet* data) {
            if (before)
                before(data);
            ForgetIndicatorPaddocks();
        };
    }
    // In the server editions an indicator paddock is saved without an indicator paddock of its own.
    const TDataSetNotifyEvent beforePost = F.tblPdkStats->BeforePost;
    F.tblPdkStats->BeforePost = [beforePost](TDataSet* data) {
        if (beforePost)
            beforePost(data);
        if (EditionFlags.SqlServerEdition && ProgramOptions.IndicatorPaddocks && data->FieldByName("IsIndicatorPdk")->AsBoolean())
            data->FieldByName("IndicatorPdkID")->Clear();
    };

    // The area tab: units in the captions, the non-arable areas and the livestock information.
    const QString areaUnit = AreaUnitShort();
    auto relabel = [this](const char* name, const QString& caption) {
        if (auto* label = F.findChild<TLabel*>(QString::fromLatin1(name)))
            label->SetCaption(caption);
    };
    relabel("lbSize", QStringLiteral("Total Area (%1)").arg(areaUnit));
    relabel("lbDseArea", QStringLiteral("Grazable Area (%1)").arg(areaUnit));
    relabel("lbTopSoilDepth", QStringLiteral("Top Soil Depth (%1)").arg(SmallLengthUnitShort()));
    QWidget* areaTab = F.findChild<TTabSheet*>(QStringLiteral("tsArea"));
    int areaTop = 12;
    auto areaHeading = [&](const char* name, const QString& caption) {
        (new TLabel(areaTab, QString::fromLatin1(name), caption))->SetBounds(left, areaTop + 4, 280, 16);
        areaTop += 24;
    };
    auto areaRow = [&](const char* name, const char* field, const QString& caption) {
        auto* label = new TLabel(areaTab, QStringLiteral("lb") + QString::fromLatin1(field), caption);
        label->SetBounds(left, areaTop + 4, 170, 16);
        auto* edit = new TDBEdit(areaTab, QString::fromLatin1(name));
        edit->SetBounds(left + 174, areaTop, 100, 21);
        edit->SetDataSource(F.dsPdkStats);
        edit->SetDataField(QString::fromLatin1(field));
        areaTop += 28;
        return std::make_pair(label, edit);
    };
    areaHeading("lbNonArable", QStringLiteral("Non-Arable Areas :"));
    edWaterSaltArea = areaRow("edWaterSaltArea", "WaterSaltArea", QStringLiteral(" Water or Salt Affected Area")).second;
    edRemnantVegArea = areaRow("edRemnantVegArea", "RemnantVegArea", QStringLiteral("Remnant Vegetation Area")).second;
    const int livestockTop = areaTop;
    areaHeading("lbLivestock", QStringLiteral("Livestock Information :"));
    const auto maxDse = areaRow("edMaxDse", "MaxDse", QStringLiteral("Maximum stocking rate"));
    const auto water = areaRow("edWater", "Water", QStringLiteral("Stock Water system"));
    edMaxDse = maxDse.second;
    edWater = water.second;
    cbxIsOnMilkingPlatform = new TDBCheckBox(areaTab, QStringLiteral("cbxIsOnMilkingPlatform"), QStringLiteral("Is on the Milking Platform? "));
    cbxIsPartOfTheRunOff = new TDBCheckBox(areaTab, QStringLiteral("cbxIsPartOfTheRunOff"), QStringLiteral("Is part of the Run-Off?"));
    lbMilkingPlatformArea = new TLabel(areaTab, QStringLiteral("lbMilkingPlatformArea"));
    lbRunOffArea = new TLabel(areaTab, QStringLiteral("lbRunOffArea"));
    for (auto [box, label] : {std::pair{cbxIsOnMilkingPlatform, lbMilkingPlatformArea}, std::pair{cbxIsPartOfTheRunOff, lbRunOffArea}}) {
        box->SetBounds(left, areaTop, 280, 17);
        box->SetDataSource(F.dsPdkStats);
        label->SetBounds(left, areaTop, 280, 16);
        box->SetVisible(false);
        label->SetVisible(false);
        areaTop += 24;
    }
    cbxIsOnMilkingPlatform->SetDataField(QStringLiteral("IsOnMilkingPlatform"));
    cbxIsPartOfTheRunOff->SetDataField(QStringLiteral("IsPartOfTheRunOff"));
    // Outside the firm's own mode a paddock is on the milking platform or part of the run-off, not both.
    for (const char* flag : {"IsOnMilkingPlatform", "IsPartOfTheRunOff"}) {
        const QString field = QString::fromLatin1(flag);
        F.tblPdkStats->FieldByName(field)->OnChange = [this, field](TField* f) {
            if (FSettingDairy || !f->AsBoolean() || !Editing(F.tblPdkStats))
                return;
            FSettingDairy = true;
            const auto done = qScopeGuard([this] { FSettingDairy = false; });
            SetDairyFlag(F.tblPdkStats, field, true, ProgramFlags.KelmCompanyFlag);
        };
    }
    // The livestock controls need livestock.
    for (QWidget* w : areaTab->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<TControl*>(w);
        if (c && (c->Tag() == 100 || w->geometry().top() >= livestockTop + 4) && w->geometry().left() >= left && !ProgramOptions.LivestockInUse)
            c->SetVisible(false);
    }
    for (const char* name : {"lbDseArea", "edDseArea"})
        if (auto* c = F.findChild<QWidget*>(QString::fromLatin1(name)))
            dynamic_cast<TControl*>(c)->SetVisible(ProgramOptions.LivestockInUse);

    // The General Details tab: the paddock's code and value.
    int generalTop = top + (paIrrigation->isVisibleTo(general) ? 86 : 0);
    auto generalRow = [&](const char* name, const char* field, const QString& caption) {
        auto* label = new TLabel(general, QStringLiteral("lb") + QString::fromLatin1(field), caption);
        label->SetBounds(left, generalTop + 4, 150, 16);
        auto* edit = new TDBEdit(general, QString::fromLatin1(name));
        edit->SetBounds(left + 154, generalTop, 130, 21);
        edit->SetDataSource(F.dsPdkStats);
        edit->SetDataField(QString::fromLatin1(field));
        generalTop += 26;
        return std::make_pair(label, edit);
    };
    edValHa = generalRow("edValHa", "ValHa", QStringLiteral("Value %1/%2").arg(FormatSettings.CurrencyString, areaUnit)).second;
    const auto code = generalRow("edPaddock", "Paddock", QStringLiteral("Paddock Code (CA Code)"));
    edPaddock = code.second;
    code.first->SetVisible(ShowCACode);
    edPaddock->SetVisible(ShowCACode);

    // The Other tab's centroid under its heading.
    if (QWidget* other = F.findChild<TTabSheet*>(QStringLiteral("tsOther"))) {
        for (QWidget* w : other->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            w->move(w->x() + 8, w->y() + 24);
        (new TLabel(other, QStringLiteral("lbCentroid"), QStringLiteral("Paddock Centroid (Geo-Location of the centre of the Paddock)")))
            ->SetBounds(8, 10, 380, 16);
    }

    // The notes editor of the Notes tab.
    auto* notes = F.findChild<TTabSheet*>(QStringLiteral("tsNotes"));
    btnNotes = new TBitBtn(notes, QStringLiteral("btnNotes"), QStringLiteral("Add / Edit Paddock Notes..."));
    btnNotes->SetHint(QStringLiteral("Enter / Edit Paddock Notes"));
    btnNotes->SetBounds(8, 312, 200, 25);
    btnNotes->OnClick = [this](TObject*) { btnNotesClick(); };

    // The Management Zones tab, before the Notes tab, shown when the client has zones.
    tsZones = new TTabSheet(F.PageControl1, QStringLiteral("tsZones"), QStringLiteral("Management Zones"));
    tsZones->SetPageIndex(notes->PageIndex());
    tvZones = new TkxTreeView(tsZones, QStringLiteral("tvZones"));
    tvZones->SetBounds(8, 8, 372, 300);
    tvZones->setHeaderHidden(true);
    tvZones->setToolTip(QStringLiteral("Double Click to edit item..."));
    const bool zones = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM PaddockZones WHERE ClientID = :ClientID"),
                                            TSQLParams{{"ClientID", CurrentClientID()}}, 0) > 0;
    tsZones->SetTabVisible(zones);

    // The tool-bar captions cut to their buttons: a farm term below 5 letters gives the short farm
    // term, a paddock term below 8 its first 7 letters.
    const QString farmTerm = FarmTerm;
    const QString paddockTerm = CapitalisedTerm(PaddockTerm);
    F.btnNewFarm->SetCaption(FitNewButtonCaption(F.btnNewFarm->fontMetrics(), F.btnNewFarm->Width(), farmTerm, 5,
                                                 farmTerm.length() > 4 ? farmTerm.left(4) + QStringLiteral(".") : farmTerm));
    F.btnNewPdk->SetCaption(FitNewButtonCaption(F.btnNewPdk->fontMetrics(), F.btnNewPdk->Width(), paddockTerm, 8, paddockTerm.left(7)));

    // "&Browse" and the menu items.
    btnBrowse = new TButton(&F, QStringLiteral("btnBrowse"), QStringLiteral("&Browse"));
    btnBrowse->SetHint(QStringLiteral("Browse Dataset..."));
    btnBrowse->SetBounds(F.btnClose->Left() + F.btnClose->Width() + 6, F.btnClose->Top(), 80, 25);
    btnBrowse->OnClick = [this](TObject*) { btnBrowseClick(); };
    auto* paddockMenu = dynamic_cast<TMenuItem*>(F.FindComponent(QStringLiteral("Paddock1")));
    SavePdkAs1 = new TMenuItem(&F, QStringLiteral("SavePdkAs1"), QStringLiteral("Save Paddock and Details &As ..."));
    SavePdkAs1->SetTag(1);
    SavePdkAs1->SetVisible(ProgramFlags.BrenmoorCompanyFlag);
    // The command has no effect beyond the checks of New Paddock.
    SavePdkAs1->OnClick = [this](TObject*) {
        if (!F.SelectedFarm().isEmpty())
            return;
        F.NewPdkClick();
    };
    if (paddockMenu)
        paddockMenu->Add(SavePdkAs1);
    ZoneLayerOptions1 = new TMenuItem(&F, QStringLiteral("ZoneLayerOptions1"), QStringLiteral("Zone Layer Options..."));
    ZoneLayerOptions1->SetVisible(zones);
    F.Menu->Items()->Add(ZoneLayerOptions1);
    const TCloseQueryEvent closeQuery = F.OnCloseQuery;
    F.OnCloseQuery = [this, closeQuery](TObject* sender, bool& canClose) {
        if (closeQuery)
            closeQuery(sender, canClose);
        if (canClose)
            canClose = CanClose();
    };
        const TNotifyEvent popup = F.Menu->OnPopup;
    F.Menu->OnPopup = [this, popup](TObject* sender) {
        if (popup)
            popup(sender);
        UpdateMenus();
    };
}

TPdkDetailPanels::~TPdkDetailPanels()
{
    if (F.tblPdkStats && F.tblPdkStats->Active())
        for (const char* field : {"EmmitterSpacing", "IsOnMilkingPlatform", "IsPartOfTheRunOff"})
            F.tblPdkStats->FieldByName(field)->OnChange = nullptr;
    if (F.tblPdkStats && F.tblPdkStats->Active())
        for (const char* field : {"Size", "AArea", "SeedArea"})
            F.tblPdkStats->FieldByName(field)->OnGetText = nullptr;
}

void TPdkDetailPanels::UpdateMenus()
{
    SavePdkAs1->SetEnabled(F.SelectedPdkID() > 0);
}

void TPdkDetailPanels::ShowNode(int PdkID, bool found)
{
    const bool shown = PdkID > 0 && found;
    const bool enabled = PanelsEnabled(shown);
    F.PageControl1->SetEnabled(enabled);
    F.btnNewPdk->SetEnabled(F.WritePermission && F.PdkList->topLevelItemCount() > 0);
    btnNewGauge->SetEnabled(enabled && F.WritePermission);
    btnNotes->SetEnabled(enabled);
    ShowNotesGlyph();
    paProjects->SetEnabled(false);
    if (tsZones->TabVisible())
        FillZones(shown ? PdkID : 0);
    if (paProjects->Visible())
        FillProjects(shown ? PdkID : 0);
    RefreshIndicatorPanel(false);
    // In the server editions with horticulture a limited user keeps the soils, notes and location but
    // not the areas and details; the rainfall station stays readable.
    if (enabled && EditionFlags.SqlServerEdition && ProgramOptions.Horticulture && !F.WritePermission && F.LimitedPermission) {
        for (QWidget* w : F.findChild<TTabSheet*>(QStringLiteral("tsArea"))->findChildren<QWidget*>())
            if (w != cbxIsOnMilkingPlatform && w != cbxIsPartOfTheRunOff)
                w->setEnabled(false);
        for (const char* name : {"edIsCode", "edLocation", "edLifeBegin", "edLifeEnd", "DBCheckBox1", "edValHa", "edPaddock", "paIndicator",
                                 "paStorage", "paIrrigation", "btnNewGauge"})
            if (QWidget* w = F.findChild<QWidget*>(QString::fromLatin1(name)))
                w->setEnabled(false);
        lbGauge->SetEnabled(ProgramOptions.Weather);
        cbGauge->SetEnabled(lbGauge->Enabled());
    }
    // The planting buttons follow the panels' state.
    if (F.PerennialTabs)
        F.PerennialTabs->UpdateButtons();
    const int farmID = F.PdkList->currentItem() ? F.PdkList->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    ShowDairy(shown ? PdkID : 0, farmID);
    UpdateMenus();
}

bool TPdkDetailPanels::PanelsEnabled(bool paddockShown) const
{
    return paddockShown && (!EditionFlags.SqlServerEdition || F.WritePermission || F.LimitedPermission);
}

void TPdkDetailPanels::ShowDairy(int PdkID, int FarmID)
{
    for (TControl* c : std::initializer_list<TControl*>{cbxIsOnMilkingPlatform, cbxIsPartOfTheRunOff, lbMilkingPlatformArea, lbRunOffArea})
        c->SetVisible(false);
    if (!(CurrentCountry() && CurrentCountry()->IsCountry(1) && ProgramOptions.LivestockInUse))
        return;
    if (PdkID > 0) {
        const bool dairy = GetIntegerFromSQL(QStringLiteral("SELECT IsDairyFarm FROM Farms INNER JOIN PdkStats ON Farms.FarmID = PdkStats.FarmID "
                                                            "WHERE PdkID = :PdkID"),
                                             TSQLParams{{"PdkID", PdkID}}, 0) != 0;
        cbxIsOnMilkingPlatform->SetVisible(dairy);
        cbxIsPartOfTheRunOff->SetVisible(dairy);
        return;
    }
    if (FarmID == 0 ||
        GetIntegerFromSQL(QStringLiteral("SELECT IsDairyFarm FROM Farms WHERE FarmID = :FarmID"), TSQLParams{{"FarmID", FarmID}}, 0) == 0)
        return;
    auto sum = [FarmID](const char* flag) {
        const auto q = OpenQuery(QStringLiteral("SELECT SUM(DseArea) AS A FROM PdkStats WHERE (FarmID = :FarmID) AND (IsCurrent <> 0) AND (%1 <> 0)")
                                     .arg(QString::fromLatin1(flag)),
                                 TSQLParams{{"FarmID", FarmID}}, ooReRaise);
        return FormatArea(q->FieldByName("A")->AsFloat());
    };
    lbMilkingPlatformArea->SetCaption(QStringLiteral("Milking Platform Area (%1)").arg(AreaUnitShort()) + QStringLiteral(" ") +
                                      sum("IsOnMilkingPlatform"));
    lbRunOffArea->SetCaption(QStringLiteral("Run-Off Area (%1)").arg(AreaUnitShort()) + QStringLiteral(" ") + sum("IsPartOfTheRunOff"));
    lbMilkingPlatformArea->SetVisible(true);
    lbRunOffArea->SetVisible(true);
}

bool TPdkDetailPanels::CanClose()
{
    TDataSet* data = F.tblPdkStats;
    if (!F.PageControl1->Enabled() || !ProgramOptions.LivestockInUse || !data->Active() || data->IsEmpty())
        return true;
    if (!Editing(data)) {
        if (data->FieldByName("DseArea")->IsNull() || data->FieldByName("DseArea")->AsFloat() - data->FieldByName("Size")->AsFloat() <= AreaTolerance)
            return true;
        data->Edit();
    }
    // A corrected grazable area keeps the form open for the user to see it.
    return !CheckGrazableArea(data);
}

void TPdkDetailPanels::FillZones(int PdkID)
{
    tvZones->clear();
    if (PdkID <= 0)
        return;
    // Several map objects may make one zone: one node per zone of each layer.
    const auto q = OpenQuery(QStringLiteral("SELECT LayerName, PdkZoneName, PdkZoneID, Area, MIN(ObjectID) AS ObjectID FROM PaddockZones "
                                            "WHERE (ClientID = :ClientID) AND (PdkID = :PdkID) "
                                            "GROUP BY LayerName, PdkZoneName, PdkZoneID, Area ORDER BY LayerName, PdkZoneName"),
                             TSQLParams{{"ClientID", CurrentClientID()}, {"PdkID", PdkID}}, ooReRaise);
    QTreeWidgetItem* layer = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString layerName = q->FieldByName("LayerName")->AsString();
        if (!layer || layer->text(0) != layerName)
            layer = new QTreeWidgetItem(tvZones, QStringList{layerName});
        auto* zone = new QTreeWidgetItem(layer, QStringList{q->FieldByName("PdkZoneName")->AsString() + QStringLiteral(" [") +
                                                            FormatArea(q->FieldByName("Area")->AsFloat()) + QStringLiteral(" ") +
                                                            AreaUnitShort() + QStringLiteral("]")});
        zone->setData(0, ZoneIDRole, q->FieldByName("PdkZoneID")->AsInteger());
    }
    tvZones->expandAll();
}

void TPdkDetailPanels::FillProjects(int PdkID)
{
    lstProjects->Items().Clear();
    cbxCapitalBlock->SetChecked(false);
    if (PdkID <= 0)
        return;
    const TDateTime today = Date();
    const auto q = OpenQuery(QStringLiteral("SELECT Projects.ProjectName, Projects.Code, ProjectPdks.IsCapitalBlock FROM ProjectPdks "
                                            "INNER JOIN Projects ON ProjectPdks.ProjectID = Projects.ProjectID "
                                            "WHERE (ProjectPdks.ClientID = :ClientID) AND (ProjectPdks.PdkID = :PdkID) AND "
                                            "(ProjectPdks.StartDate <= :Today) AND ((ProjectPdks.EndDate IS NULL) OR (ProjectPdks.EndDate >= :Today)) "
                                            "ORDER BY Projects.ProjectName, Projects.Code"),
                             TSQLParams{{"ClientID", CurrentClientID()}, {"PdkID", PdkID}, {"Today", today}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        lstProjects->Items().Add(q->FieldByName("ProjectName")->AsString() + QStringLiteral(" [") + q->FieldByName("Code")->AsString() +
                                 QStringLiteral("]"));
        cbxCapitalBlock->SetChecked(q->FieldByName("IsCapitalBlock")->AsBoolean());
    }
}

void TPdkDetailPanels::RefreshIndicatorPanel(bool fromClick)
{
    FRefreshingIndicator = true;
    const auto done = qScopeGuard([this] { FRefreshingIndicator = false; });
    TDataSet* data = F.tblPdkStats;
    const int pdkID = F.SelectedPdkID();
    const int farmID = F.PdkList->currentItem() ? F.PdkList->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    const bool shown = pdkID > 0 && F.dsPdkStats->DataSet() && data->Active() && !data->IsEmpty() &&
                       data->FieldByName("PdkID")->AsInteger() == pdkID;
    if (!ProgramOptions.IndicatorPaddocks || !shown) {
        cbxIsIndicatorPdk->SetChecked(false);
        if (!shown) {
            cbIndicatorPdk->Items().Clear();
            FIndicatorPdk = 0;
        }
    } else {
        cbxIsIndicatorPdk->SetChecked(data->FieldByName("IsIndicatorPdk")->AsBoolean());
        if (!(fromClick && FIndicatorFarm == farmID && FIndicatorPdk == pdkID)) {
            // The farm's indicator paddocks are read once for the farm, and again after a change of
            // the paddocks; the picker offers those besides the paddock shown.
            auto read = FIndicatorPaddocks.find(farmID);
            if (read == FIndicatorPaddocks.end()) {
                QList<QPair<int, QString>> paddocks;
                const auto q = OpenQuery(QStringLiteral("SELECT PdkID, Pdk FROM PaddockList WHERE (FarmID = :FarmID) AND (IsIndicatorPdk <> 0) "
                                                        " ORDER BY Pdk "),
                                         TSQLParams{{"FarmID", farmID}}, ooReRaise);
                for (q->First(); !q->Eof(); q->Next())
                    paddocks.append({q->FieldByName("PdkID")->AsInteger(), q->FieldByName("Pdk")->AsString()});
                read = FIndicatorPaddocks.insert(farmID, paddocks);
            }
            FIndicatorFarm = farmID;
            cbIndicatorPdk->Items().BeginUpdate();
            cbIndicatorPdk->Items().Clear();
            for (const auto& [id, name] : *read)
                if (id != pdkID)
                    cbIndicatorPdk->Items().AddObject(name, IntToObj(id));
            cbIndicatorPdk->Items().EndUpdate();
            FIndicatorPdk = pdkID;
        }
        const int indicator = data->FieldByName("IndicatorPdkID")->AsInteger();
        int index = -1;
        for (int i = 0; i < cbIndicatorPdk->Items().Count() && indicator > 0; ++i)
            if (int(ObjToInt(cbIndicatorPdk->Items().Objects(i))) == indicator)
                index = i;
        cbIndicatorPdk->SetItemIndex(index);
    }
    const bool pickerOn = shown && !cbxIsIndicatorPdk->Checked();
    cbIndicatorPdk->SetEnabled(pickerOn);
    lbIndicatorPdk->SetEnabled(pickerOn);
}

void TPdkDetailPanels::cbxIsIndicatorPdkClick()
{
    if (FRefreshingIndicator)
        return;
    TDataSet* data = F.tblPdkStats;
    const int pdkID = F.SelectedPdkID();
    if (pdkID <= 0 || !data->Active() || data->IsEmpty())
        return;
    const bool indicator = cbxIsIndicatorPdk->Checked();
    if (!Editing(data))
        data->Edit();
    data->FieldByName("IsIndicatorPdk")->SetAsBoolean(indicator);
    // An indicator paddock names no indicator paddock of its own.
    if (indicator)
        data->FieldByName("IndicatorPdkID")->Clear();
    RefreshIndicatorPanel(true);
    if (!indicator) {
        // No paddock may go on naming a paddock that is no longer an indicator paddock.
        data->Post();
        ClearIndicatorReferences(pdkID);
        data->Refresh();
        F.ShowNode();
    }
}

void TPdkDetailPanels::cbIndicatorPdkChange()
{
    if (FRefreshingIndicator)
        return;
    TDataSet* data = F.tblPdkStats;
    const int i = cbIndicatorPdk->ItemIndex();
    if (i < 0 || !data->Active() || data->IsEmpty() || cbxIsIndicatorPdk->Checked())
        return;
    if (!Editing(data))
        data->Edit();
    data->FieldByName("IndicatorPdkID")->SetAsInteger(int(ObjToInt(cbIndicatorPdk->Items().Objects(i))));
}

void TPdkDetailPanels::EmitterSpacingChange()
{
    TDataSet* data = F.tblPdkStats;
    if (!Editing(data))
        return;
    const int total = EmitterTotal(data->FieldByName("NumOfRows")->AsInteger(), data->FieldByName("AvRowLength")->AsFloat(),
                                   data->FieldByName("EmmitterSpacing")->AsFloat());
    if (total >= 0)
        data->FieldByName("TotalEmmitters")->SetAsInteger(total);
}

void TPdkDetailPanels::btnNewGaugeClick()
{
    FGauges->Close();
    if (ProgramOptions.VitOnly) {
        RainfallHooks::ShowEnvironConfigLists(1, true);
        FGauges->Open();
        return;
    }
    std::unique_ptr<TkxQuery> gauges =
        OpenQuery(QStringLiteral("SELECT RainGauges.* FROM RainGauges ORDER BY GaugeID"), ooLive | ooReRaise);
    const bool added = RainfallHooks::AddRainStation(gauges.get());
    FGauges->Open();
    if (!added)
        return;
    const int gaugeID = gauges->FieldByName("GaugeID")->AsInteger();
    TDataSet* data = F.tblPdkStats;
    if (gaugeID > 0 && F.SelectedPdkID() > 0 && data->Active() && !data->IsEmpty()) {
        if (!Editing(data))
            data->Edit();
        data->FieldByName("GaugeId")->SetAsInteger(gaugeID);
    }
}

void TPdkDetailPanels::btnNotesClick()
{
    TDataSet* data = F.tblPdkStats;
    if (!btnNotes->Enabled() || F.SelectedPdkID() <= 0 || !data->Active() || data->IsEmpty())
        return;
    const bool write = F.WritePermission;
    if (!EditRecordNotes(data, 0x24 | (write ? 0x08 : 0x10), write)) {
        if (write && Editing(data))
            data->Cancel();
        return;
    }
    if (write && Editing(data))
        data->Post();
    ShowNotesGlyph();
}

void TPdkDetailPanels::ShowNotesGlyph()
{
    TDataSet* data = F.tblPdkStats;
    const bool shown = F.SelectedPdkID() > 0 && data->Active() && !data->IsEmpty();
    SetNotesButtonGlyph(btnNotes, shown ? data : nullptr, nullptr, nullptr);
}

void TPdkDetailPanels::btnBrowseClick()
{
    const auto q = OpenQuery(QStringLiteral("SELECT Farms.Farm, PdkStats.Pdk, PdkStats.Size, PdkStats.AArea, PdkStats.SeedArea, PdkStats.DseArea, "
                                            "PdkStats.IrrigatedArea, RainGauges.Gauge, TopSoil.Soil AS TopSoil, SubSoil.Soil AS SubSoil, "
                                            "PdkStats.Notes FROM (((PdkStats INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID) "
                                            "LEFT JOIN RainGauges ON PdkStats.GaugeId = RainGauges.GaugeID) "
                                            "LEFT JOIN SoilList AS TopSoil ON PdkStats.SoilId = TopSoil.SoilId) "
                                            "LEFT JOIN SoilList AS SubSoil ON PdkStats.SoilAtDepthId = SubSoil.SoilId "
                                            "WHERE PdkStats.ClientID = :ClientID ORDER BY Farms.Farm, PdkStats.Pdk"),
                             TSQLParams{{"ClientID", CurrentClientID()}}, ooReRaise);
    BrowseDataset(QStringLiteral("%1 Areas and Statistics Records").arg(CapitalisedTerm(PaddockTerm)), q.get(), 49);
}
