#include "Setup/CropSetupForm.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Setup/_PickItems.h"
#include "Setup/frmCropLTGSGuide.h"
#include "Setup/frmCropMIGSGuide.h"
#include "Setup/ViticultureOnly.h"
#include "Setup/fmCropVariety.h"
#include "Setup/frmCropNames.h"
#include "Setup/frmCropSeason.h"
#include "Setup/frmHarvestClass.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

TButton* PageButton(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* b = new TButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, 110, 25);
    return b;
}

// The client's chosen test items of the table, with the calculated crop and variety columns the
// guides read.
std::unique_ptr<TkxQuery> TestItemsQuery(const QString& table, std::function<int()> crop, std::function<int()> variety)
{
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(QStringLiteral("TavLocal"));
    q->SetSQLText(QStringLiteral("SELECT %1.LongName,%1.ID ,%1.URI FROM %1 WHERE (((%1.UserPick)>0)) ORDER BY %1.UserPick;").arg(table));
    auto field = [&q](TField* f, const char* name, bool calculated) {
        f->SetFieldName(QString::fromLatin1(name));
        if (calculated)
            f->SetFieldKind(fkCalculated);
        f->SetDataSet(q.get());
    };
    field(new TStringField(q.get()), "LongName", false);
    field(new TIntegerField(q.get()), "ID", false);
    field(new TStringField(q.get()), "URI", false);
    field(new TIntegerField(q.get()), "CropId", true);
    field(new TIntegerField(q.get()), "VarietyId", true);
    q->OnCalcFields = [crop = std::move(crop), variety = std::move(variety)](TDataSet* ds) {
        ds->FieldByName("CropId")->SetAsInteger(crop());
        const int v = variety();
        if (v != 0)
            ds->FieldByName("VarietyId")->SetAsInteger(v);
    };
    return q;
}

std::unique_ptr<TkxQuery> OpenDetail(const QString& table, const QString& order, int cropID)
{
    return OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE CropID = %2 ORDER BY %3").arg(table).arg(cropID).arg(order), ooLive | ooReRaise);
}

} // namespace

TCropSetupForm::TCropSetupForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("CropSetupForm"))
{
    SetCaption(QStringLiteral("Crop Setup"));
    SetHelpContext(15058);
    SetClientWidth(760);
    SetClientHeight(480);
    paKeyButtons->SetVisible(false);
    lbCrops = new TListBox(this, QStringLiteral("lbCrops"));
    lbCrops->SetBounds(8, 8, 200, 420);
    lbCropName = new TLabel(this, QStringLiteral("lbCropName"));
    lbCropName->SetBounds(220, 8, 400, 16);
    btNewCrop = PageButton(this, "btNewCrop", QStringLiteral("New C&rop..."), 8, 440);
    btEditCrop = PageButton(this, "btEditCrop", QStringLiteral("&Edit Crop..."), 124, 440);
    btDeleteCrop = PageButton(this, "btDeleteCrop", QStringLiteral("&Delete Crop..."), 124, 412);
    btGrowingSeason = PageButton(this, "btGrowingSeason", QStringLiteral("Growing Season &Information..."), 240, 440);
    btGrowingSeason->SetWidth(190);
    btClose = PageButton(this, "btClose", QStringLiteral("&Close"), 640, 440);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    pcPages = new TPageControl(this, QStringLiteral("pcPages"));
    pcPages->SetBounds(220, 30, 530, 400);
    auto page = [this](const char* name, const QString& caption) { return new TTabSheet(pcPages, QString::fromLatin1(name), caption); };
    tsVarieties = page("tsVarieties", QStringLiteral("Varieties"));
    tsNutrients = page("tsNutrients", QStringLiteral("Nutrients Removed"));
    tsGrowthStages = page("tsGrowthStages", QStringLiteral("Growth Stages"));
    tsPests = page("tsPests", QStringLiteral("Pests and Diseases"));
    tsCmon = page("tsCmon", QStringLiteral("Crop Monitoring"));
    tsClasses = page("tsClasses", QStringLiteral("Harvest Classes"));
    tsHarvMon = page("tsHarvMon", QStringLiteral("Harvest Monitoring"));
    btAddVariety = PageButton(tsVarieties, "btAddVariety", QStringLiteral("&Add... "), 8, 330);
    btEditVariety = PageButton(tsVarieties, "btEditVariety", QStringLiteral("&Edit..."), 124, 330);
    btAddClass = PageButton(tsClasses, "btAddClass", QStringLiteral("&Add Class"), 8, 330);
    btEditClass = PageButton(tsClasses, "btEditClass", QStringLiteral("&Edit Class"), 124, 330);
    btDeleteVariety = PageButton(tsVarieties, "btDeleteVariety", QStringLiteral("&Delete "), 240, 330);
    btDeleteClass = PageButton(tsClasses, "btDeleteClass", QStringLiteral("&Delete Class"), 240, 330);
    btDeleteCrop->OnClick = [this](TObject*) { DeleteSelectedCrop(); };
    btDeleteVariety->OnClick = [this](TObject*) {
        if (SelectedCropID() == 0 || tblCropVarieties->IsEmpty())
            return;
        const int crop = SelectedCropID();
        if (DeleteCropVariety(tblCropVarieties.get())) {
            FillCropList(false);
            SelectCrop(FCropIDs.indexOf(crop));
        }
    };
    btDeleteClass->OnClick = [this](TObject*) {
        if (tblHarvestClasses->IsEmpty())
            return;
        if (DeleteHarvestClass(tblHarvestClasses.get())) {
            tblHarvestClasses->Close();
            tblHarvestClasses->Open();
            NoteTableChanged(QStringLiteral("harvestclasses"));
        }
    };

    btPickNutrients = PageButton(tsNutrients, "btPickNutrients", QStringLiteral("Add/Remove..."), 8, 330);
    btPickGrowthStages = PageButton(tsGrowthStages, "btPickGrowthStages", QStringLiteral("Add/Remove..."), 8, 330);
    btPickPests = PageButton(tsPests, "btPickPests", QStringLiteral("Add/Remove..."), 8, 330);
    btPickCmon = PageButton(tsCmon, "btPickCmon", QStringLiteral("Add/Remove..."), 8, 330);
    btPickHarvMon = PageButton(tsHarvMon, "btPickHarvMon", QStringLiteral("Add/Remove..."), 8, 330);
    btPickNutrients->OnClick = [this](TObject*) { PickItems(tblCropNutrRemoved.get(), QStringLiteral("cropnutrremoved"), &PickNutrients); };
    btPickGrowthStages->OnClick = [this](TObject*) { PickItems(tblGrowthStages.get(), QStringLiteral("growthstages"), &PickCropGrowthStages); };
    btPickPests->OnClick = [this](TObject*) {
        PickItems(tblPestList.get(), QStringLiteral("pestlist"), [](TDataSet* t, int crop) { return PickCropTargetItems(t, crop, 0); });
    };
    btPickCmon->OnClick = [this](TObject*) { PickItems(tblCMonItems.get(), QStringLiteral("cmonitems"), &PickCropMonitoringItems); };
    btPickHarvMon->OnClick = [this](TObject*) { PickItems(tblHarvMonSel.get(), QStringLiteral("harvmonsel"), &PickCropHarvestMonitoringItems); };
    btGuides = PageButton(this, "btGuides", QStringLiteral("Crop Monitoring  Guides"), 440, 440);
    btGuides->SetWidth(150);
    mnuGuides = new TPopupMenu(this, QStringLiteral("mnuGuides"));
    miObservationGuides = new TMenuItem(this, QStringLiteral("miObservationGuides"), QStringLiteral("Crop Observations Guides"));
    miLeafTestGuides = new TMenuItem(this, QStringLiteral("miLeafTestGuides"), QStringLiteral("Leaf Test Guides"));
    miSapTestGuides = new TMenuItem(this, QStringLiteral("miSapTestGuides"), QStringLiteral("Sap Test Guides"));
    for (TMenuItem* item : {miObservationGuides, miLeafTestGuides, miSapTestGuides})
        mnuGuides->Items()->Add(item);
    btGuides->OnClick = [this](TObject*) {
        const QPoint p = btGuides->ClientToScreen(QPoint(0, btGuides->Height()));
        mnuGuides->Popup(p.x(), p.y());
    };
    miObservationGuides->OnClick = [this](TObject*) { MonitoringGuides(); };
    miLeafTestGuides->OnClick = [this](TObject*) { TestGuides(true); };
    miSapTestGuides->OnClick = [this](TObject*) { TestGuides(false); };
    const auto currentVariety = [this] {
        return tblCropVarieties && !tblCropVarieties->IsEmpty() ? tblCropVarieties->FieldByName("VarietyID")->AsInteger() : 0;
    };
    qLeafTests = TestItemsQuery(QStringLiteral("LeafTest"), [this] { return SelectedCropID(); }, currentVariety);
    qSapTests = TestItemsQuery(QStringLiteral("SapTest"), [this] { return SelectedCropID(); }, currentVariety);
    lbCrops->OnClick = [this](TObject*) { SelectCrop(lbCrops->ItemIndex()); };
    lbCrops->OnDblClick = [this](TObject*) { EditSelectedCrop(); };
    btNewCrop->OnClick = [this](TObject*) { NewCrop(); };
    btEditCrop->OnClick = [this](TObject*) { EditSelectedCrop(); };
    btGrowingSeason->OnClick = [this](TObject*) {
        if (tblCropNames && !tblCropNames->IsEmpty() && ShowGrowingSeasonInformation(tblCropNames.get()))
            PostIfEditing(tblCropNames.get());
    };
    btAddVariety->OnClick = [this](TObject*) { AddVariety(true); };
    btEditVariety->OnClick = [this](TObject*) { AddVariety(false); };
    btAddClass->OnClick = [this](TObject*) { ClassCommand(true); };
    btEditClass->OnClick = [this](TObject*) { ClassCommand(false); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        PostPendingEdits();
        canClose = true;
    };
    DoCreate();
}

TCropSetupForm::~TCropSetupForm() = default;

TDBGrid* TCropSetupForm::AddGrid(TTabSheet* page, const char* name, TkxQuery* table)
{
    auto* grid = page->findChild<TDBGrid*>(QString::fromLatin1(name));
    if (!grid) {
        grid = new TDBGrid(page, QString::fromLatin1(name));
        grid->SetBounds(4, 4, 515, 320);
        auto* source = new TDataSource(this);
        source->SetName(QString::fromLatin1(name) + QStringLiteral("Source"));
        grid->SetDataSource(source);
    }
    grid->DataSource()->SetDataSet(table);
    return grid;
}

void TCropSetupForm::Prepare(int optionFlags)
{
    OptionFlags = ProgramOptions.Inventory ? optionFlags : (optionFlags & ~1);
    // May edit: an administrator, or a user with the write right of the seed and fertiliser
    // agronomist or of the configuration administration.
    MayEdit = IsAdminUser();
    if (!MayEdit)
        if (TTavPermission* rights = TavPermission())
            MayEdit = (rights->GlobalRights->SeedAndFertAgronomist && rights->GlobalRights->SeedAndFertAgronomist->GetWrite()) ||
                      (rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite());
    for (TButton* b : {btNewCrop, btEditCrop, btDeleteCrop, btDeleteVariety, btDeleteClass, btGrowingSeason, btAddVariety, btEditVariety, btAddClass, btEditClass, btPickNutrients,
                       btPickGrowthStages, btPickPests, btPickCmon, btPickHarvMon})
        b->SetEnabled(MayEdit);
    tsVarieties->SetTabVisible(!SetupVitOnly());
    tsNutrients->SetTabVisible(ProgramOptions.NutrientRemoval);
    tsCmon->SetTabVisible(ProgramOptions.Cmon);
    tsPests->SetTabVisible(ProgramOptions.Pests);
    btGrowingSeason->SetVisible(ProgramOptions.WUE && !SetupVitOnly());
    btGuides->SetVisible(!EditionFlags.CropDiaryEdition);
    // The delete commands need the user's delete right (withdrawn by the "reporter" switch).
    for (TButton* b : {btDeleteCrop, btDeleteVariety, btDeleteClass})
        b->SetVisible(HasRecordRight(4));
    if (SetupVitOnly()) {
        btNewCrop->SetVisible(false);
        lbCrops->SetVisible(false);
    }
}

void TCropSetupForm::FillCropList(bool keep)
{
    const int keepID = keep ? SelectedCropID() : 0;
    lbCrops->Items().Clear();
    FCropIDs.clear();
    tblCropNames = OpenQuery(CropListSQL(SetupVitOnly()), ooLive | ooReRaise);
    for (tblCropNames->First(); !tblCropNames->Eof(); tblCropNames->Next()) {
        lbCrops->Items().Add(tblCropNames->FieldByName("CropName")->AsString());
        FCropIDs << tblCropNames->FieldByName("CropID")->AsInteger();
    }
    int index = FCropIDs.indexOf(keepID);
    if (index < 0)
        index = FCropIDs.isEmpty() ? -1 : 0;
    SelectCrop(index);
}

int TCropSetupForm::SelectedCropID() const
{
    const int i = lbCrops->ItemIndex();
    return i >= 0 && i < FCropIDs.size() ? FCropIDs[i] : 0;
}

void TCropSetupForm::SelectCrop(int index)
{
    const bool none = index < 0 || index >= FCropIDs.size();
    lbCrops->SetItemIndex(none ? -1 : index);
    for (TButton* b : {btEditCrop, btDeleteCrop, btDeleteVariety, btDeleteClass, btGrowingSeason, btAddVariety, btEditVariety, btAddClass, btEditClass, btPickNutrients,
                       btPickGrowthStages, btPickPests, btPickCmon, btPickHarvMon})
        b->SetEnabled(MayEdit && !none);
    if (none) {
        lbCropName->SetCaption(QString());
        OpenDetails(-1);
        return;
    }
    const QString name = lbCrops->Items().Strings(index);
    if (!tblCropNames->Locate(QStringLiteral("CropID"), FCropIDs[index]))
        throw Exception(QStringLiteral("Unable to Locate Crop Name record\n\n") + name);
    lbCropName->SetCaption(name.trimmed().replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The crop named "Fodder" cannot be deleted from here.
    btDeleteCrop->SetEnabled(MayEdit && name.trimmed().compare(QStringLiteral("Fodder"), Qt::CaseInsensitive) != 0);
    OpenDetails(FCropIDs[index]);
}

void TCropSetupForm::OpenDetails(int cropID)
{
    tblCropVarieties = OpenDetail(QStringLiteral("CropVarieties"), QStringLiteral("CropID, Variety"), cropID);
    tblCropNutrRemoved = OpenDetail(QStringLiteral("CropNutrRemoved"), QStringLiteral("CropID, NutrientId"), cropID);
    tblGrowthStages = OpenDetail(QStringLiteral("GrowthStages"), QStringLiteral("CropID, GrowthID"), cropID);
    tblPestList = OpenDetail(QStringLiteral("PestList"), QStringLiteral("CropID, PestID"), cropID);
    tblCMonItems = OpenDetail(QStringLiteral("CMonItems"), QStringLiteral("CropID, ItemId"), cropID);
    tblHarvestClasses = OpenDetail(QStringLiteral("HarvestClasses"), QStringLiteral("CropID, Class"), cropID);
    tblHarvMonSel = OpenDetail(QStringLiteral("HarvMonSel"), QStringLiteral("CropID, HarvMonId"), cropID);
    tblHarvestClasses->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName("IsCurrent")->SetAsBoolean(true);
        ds->FieldByName("CropId")->SetAsInteger(SelectedCropID());
    };
    tblCropVarieties->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("IsCurrent")->SetAsBoolean(true); };
    AddGrid(tsVarieties, "grVarieties", tblCropVarieties.get());
    AddGrid(tsNutrients, "grNutrients", tblCropNutrRemoved.get());
    AddGrid(tsGrowthStages, "grGrowthStages", tblGrowthStages.get());
    AddGrid(tsPests, "grPests", tblPestList.get());
    AddGrid(tsCmon, "grCmon", tblCMonItems.get());
    AddGrid(tsClasses, "grClasses", tblHarvestClasses.get());
    AddGrid(tsHarvMon, "grHarvMon", tblHarvMonSel.get());
}

void TCropSetupForm::ShowPage(int page)
{
    TTabSheet* sheet = nullptr;
    switch (page) {
    case 0: sheet = tsVarieties->TabVisible() ? tsVarieties : tsCmon; break;
    case pgVarieties: sheet = tsVarieties; break;
    case pgNutrients: sheet = tsNutrients; break;
    case pgPests: sheet = tsPests; break;
    case pgCmon: sheet = tsCmon; break;
    case pgClasses: sheet = tsClasses; break;
    case pgHarvMon: sheet = tsHarvMon; break;
    default: sheet = tsGrowthStages; break;
    }
    if (!sheet->TabVisible())
        sheet = tsGrowthStages;
    pcPages->setCurrentWidget(sheet);
}

void TCropSetupForm::NoteTableChanged(const QString& table)
{
    if (!SetupVitOnly())
        return;
    for (const QString& t : ChangedTables)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return;
    ChangedTables << table;
}

void TCropSetupForm::CopyChangedConfiguration()
{
    if (!SetupVitOnly() || ChangedTables.isEmpty())
        return;
    TCursorGuard busy;
    VitiUpdateCropConfigurationItems(ChangedTables, 0);
}

void TCropSetupForm::CropsChanged()
{
    ApplyCottonRule();
    if (tblHarvestClasses) {
        tblHarvestClasses->Close();
        tblHarvestClasses->Open();
    }
}

void TCropSetupForm::NewCrop()
{
    if (!tblCropNames)
        return;
    if (AddCrop(tblCropNames.get())) {
        const int id = tblCropNames->FieldByName("CropID")->AsInteger();
        CropsChanged();
        FillCropList(false);
        SelectCrop(FCropIDs.indexOf(id));
    }
}

void TCropSetupForm::EditSelectedCrop()
{
    const int id = SelectedCropID();
    if (!MayEdit || id == 0 || !tblCropNames->Locate(QStringLiteral("CropID"), id))
        return;
    if (EditCrop(tblCropNames.get()))
        CropsChanged();
    FillCropList(true);
}

void TCropSetupForm::DeleteSelectedCrop()
{
    const int id = SelectedCropID();
    if (!MayEdit || id == 0 || !tblCropNames->Locate(QStringLiteral("CropID"), id))
        return;
    if (DeleteCrop(tblCropNames.get())) {
        CropsChanged();
        FillCropList(false);
    }
}

void TCropSetupForm::AddVariety(bool adding)
{
    const int id = SelectedCropID();
    if (id == 0 || (!adding && tblCropVarieties->IsEmpty()))
        return;
    const int plantUnits = tblCropNames->FieldByName("PlantUnits")->AsInteger();
    if (adding)
        AddCropVariety(tblCropVarieties.get(), id, plantUnits);
    else
        EditCropVariety(tblCropVarieties.get(), id, plantUnits);
}

void TCropSetupForm::ClassCommand(bool adding)
{
    const int id = adding ? SelectedCropID() : (tblHarvestClasses->IsEmpty() ? 0 : tblHarvestClasses->FieldByName("CropId")->AsInteger());
    if (id == 0) {
        ShowInfoMessage(QStringLiteral("Harvest Classes"), QStringLiteral("Please Note"), QStringLiteral("No CropID for Harvest Class found!?"));
        return;
    }
    if (adding ? AddHarvestClass(tblHarvestClasses.get()) : EditHarvestClass(tblHarvestClasses.get()))
        NoteTableChanged(QStringLiteral("harvestclasses"));
}

void TCropSetupForm::PickItems(TkxQuery* table, const QString& changedTable, bool (*pick)(TDataSet*, int))
{
    const int id = SelectedCropID();
    if (id == 0 || !table)
        return;
    if (pick(table, id))
        NoteTableChanged(changedTable);
}

void TCropSetupForm::PostPendingEdits()
{
    for (TkxQuery* t : {tblCMonItems.get(), tblGrowthStages.get(), tblCropVarieties.get(), tblHarvestClasses.get(), tblCropNames.get()}) {
        if (!t || !IsEditing(t))
            continue;
        try {
            t->Post();
        } catch (const std::exception& e) {
            t->Cancel();
            ShowError(e, QStringLiteral("TCropSetupForm.FormCloseQuery()"));
        }
    }
}

void TCropSetupForm::MonitoringGuides()
{
    PostPendingEdits();
    if (!tblCropVarieties || tblCropVarieties->IsEmpty() || tblCropVarieties->FieldByName("VarietyID")->IsNull()) {
        ShowInfoMessage(QStringLiteral("Varieties"), QStringLiteral("Please Note"), QStringLiteral("Please select at least one Variety to configure a Monitoring Item guide."));
        return;
    }
    ShowMonitoringItemGuides(tblCropVarieties.get());
}

void TCropSetupForm::TestGuides(bool leaf)
{
    PostPendingEdits();
    TkxQuery* items = leaf ? qLeafTests.get() : qSapTests.get();
    const QString kind = leaf ? QStringLiteral("Leaf") : QStringLiteral("Sap");
    const QString caption = QStringLiteral("Setup %1 Test Items").arg(kind);
    // Offered once: after setting the items up, the command starts again only when there are some.
    for (bool offered = false;;) {
        items->Close();
        items->Open();
        if (!items->FieldByName("VarietyId")->IsNull()) {
            ShowTestItemGuides(items, leaf ? QStringLiteral("LEAF") : QStringLiteral("SAP"));
            break;
        }
        if (!items->IsEmpty()) {
            ShowInfoMessage(caption, QStringLiteral("Please Note"), QStringLiteral("Please select at least one Variety to configure a %1 Test Item guide.").arg(kind));
            break;
        }
        if (offered
            || AskYesNo(caption, QStringLiteral("Confirmation"),
                        QStringLiteral("%1 test items have not yet been setup or selected.\n\nWould you like to select / setup %2 test items now?").arg(kind, kind.toLower()))
                   != TavMsgYes)
            break;
        offered = true;
        ShowLabTestItemsSetup(leaf ? 1 : 4);
    }
    items->Close();
}

void ResetCropListDatasets(bool reopen)
{
    TLists* lists = Lists();
    if (!lists)
        return;
    const QStringList names{"CropNames", "CropVarieties", "MasterNutrients", "GrowthStagesMaster", "CMonItemsMaster", "TargetsList", "HarvMonMaster"};
    for (const QString& n : names)
        if (TDataSet* ds = lists->FindDataSet(n))
            ds->Close();
    if (reopen)
        for (int i = 2; i < names.size(); ++i)
            if (TDataSet* ds = lists->FindDataSet(names[i]))
                ds->Open();
}

namespace {

void RunCropSetup(int cropID, int startPage, int optionFlags, bool positioned)
{
    auto form = std::make_unique<TCropSetupForm>(nullptr);
    const auto finish = [&form, positioned] {
        form->CopyChangedConfiguration();
        ResetCropListDatasets(false);
        if (!positioned)
            MarkAllDatasetsStale();
        form.reset();
    };
    try {
        {
            TCursorGuard busy;
            ResetCropListDatasets(true);
            form->Prepare(optionFlags);
            form->FillCropList(false);
            if (positioned) {
                if (SetupVitOnly() && GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropNames WHERE CropID = -999"), {}, 0) == 0)
                    throw Exception(QStringLiteral("Unable to Locate Master Crop!"));
                const int wanted = SetupVitOnly() ? MasterCropID : cropID;
                for (int i = 0; i < form->lbCrops->Count(); ++i) {
                    form->lbCrops->SetItemIndex(i);
                    if (form->SelectedCropID() == wanted) {
                        form->SelectCrop(i);
                        break;
                    }
                }
                if (form->SelectedCropID() != wanted)
                    form->SelectCrop(form->lbCrops->Count() > 0 ? 0 : -1);
            }
            form->ShowPage(positioned ? startPage : 0);
        }
        form->ShowModal();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace

void ShowCropSetup(int optionFlags)
{
    RunCropSetup(0, 0, optionFlags, false);
}

void ShowCropSetupForCrop(int cropID, int startPage, int optionFlags)
{
    RunCropSetup(cropID, startPage, optionFlags, true);
}

namespace {

const bool CropSetupRegistered = [] {
    RegisterAreaCommand(QStringLiteral("CropListsClick"), [](TScafoldForm&, TObject*) { ShowCropSetup(7); });
    return true;
}();

} // namespace
