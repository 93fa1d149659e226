/*
 * Builds and runs the crop set-up dialog: a list of crops on the left and tabbed detail tables for
 * the selected crop on the right. RunCropSetup drives it in a fixed order: Prepare settles rights
 * and visible pages, FillCropList opens the crop table and fills the list, ShowPage picks the tab,
 * and the form is then shown modally. A change of selection goes through SelectCrop, which moves
 * the crop table to the crop's row and has OpenDetails replace the detail queries. Event handlers
 * therefore fetch their table at the moment of use. In the viticulture-only mode the names of
 * changed tables gather in ChangedTables and are copied on once the dialog has closed.
 */
#include "Setup/CropSetupForm.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Setup/frmBackDater.h"
#include "Setup/_PickItems.h"
#include "Setup/frmCropLTGSGuide.h"
#include "Setup/frmCropMIGSGuide.h"
#include "Setup/ViticultureOnly.h"
#include "Setup/fmCropVariety.h"
#include "Setup/frmCropNames.h"
#include "Setup/frmCropSeason.h"
#include "Setup/frmHarvestClass.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Common/InventoryHooks.h"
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
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <algorithm>

namespace {

// The function object lives inside the accessor so that it is constructed on the first call. A
// registration made during the static initialisation of another source file then finds it ready,
// whatever the order in which files are initialised.
std::function<void(int)>& LabTestItemsSetup()
{
    static std::function<void(int)> setup;
    return setup;
}

// The set-up of the laboratory tests library; a program without that library says it is not built.
void OpenLabTestItemsSetup(int page)
{
    if (LabTestItemsSetup())
        LabTestItemsSetup()(page);
    else
        ShowNotImplemented();
}

} // namespace

// A later call replaces the earlier function, and an empty function brings back the "not
// implemented" notice. The function is given page 1 for leaf tests and 4 for sap tests, as
// TestGuides asks for them.
void SetLabTestItemsSetup(std::function<void(int page)> setup)
{
    LabTestItemsSetup() = std::move(setup);
}

namespace {

// Buttons are 25 high and keep to the left and bottom edges when the form is resized. A caller
// that wants another edge sets the anchors again afterwards, as is done for btClose.
TButton* PageButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width = 110)
{
    auto* b = new TButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 25);
    b->SetAnchors(akLeft | akBottom);
    return b;
}

// The client's chosen test items of the table, with the calculated crop and variety columns the
// guides read.
std::unique_ptr<TkxQuery> TestItemsQuery(const QString& table, std::function<int()> crop, std::function<int()> variety)
{
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(QStringLiteral("TavLocal"));
    // UserPick is both the choice and the order: an item with 0 or null is left out, and the
    // others come in ascending order of the number.
    q->SetSQLText(QStringLiteral("SELECT %1.LongName,%1.ID ,%1.URI FROM %1 WHERE (((%1.UserPick)>0)) ORDER BY %1.UserPick;").arg(table));
    // The fields are created by hand because CropId and VarietyId do not occur in the SELECT. They
    // have to be declared as calculated, and OnCalcFields then supplies their values.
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
    // The callbacks are asked each time a row is calculated, so the values follow the crop and
    // variety selected at that moment, not those present when the query was built.
    q->OnCalcFields = [crop = std::move(crop), variety = std::move(variety)](TDataSet* ds) {
        ds->FieldByName("CropId")->SetAsInteger(crop());
        const int v = variety();
        // With no current variety the field is left unset. TestGuides relies on that null to tell
        // "no variety" from a real ID, so a 0 must not be written here.
        if (v != 0)
            ds->FieldByName("VarietyId")->SetAsInteger(v);
    };
    return q;
}

// A detail table of the crop: its own columns with the names and codes of the master list it points
// at (read-only), ordered as its key.
std::unique_ptr<TkxQuery> OpenDetail(const QString& table, const QString& lookups, const QString& join, const QString& order, int cropID)
{
    // The left joins passed in keep a crop's row even when its master item is gone. NF is handed
    // over for every table, though just the crop monitoring lookup mentions :NF. The crop ID -1
    // serves as "no crop" and gives an empty table that the grids can still show.
    return OpenQuery(QStringLiteral("SELECT %1.*%2 FROM %1%3 WHERE %1.CropID = :C ORDER BY %4").arg(table, lookups, join, order),
                     {{"C", cropID}, {"NF", QStringLiteral("Item Not Found")}}, ooLive | ooReRaise);
}

// The grid's columns: "field<TAB>width<TAB>title" lines ("<TAB>T" read-only); C.A. code columns only
// with the option to show them.
void SetGridColumns(TDBGrid* grid, QStringList lines)
{
    // The test is on the field name before the first tab, not on the title: "CACode<TAB>10<TAB>CA
    // Code" is dropped, while a column merely titled so would stay. The list is taken by value, so
    // the caller's copy keeps its lines.
    if (!ShowCACode)
        lines.removeIf([](const QString& l) { return l.section(QLatin1Char('\t'), 0, 0).compare(QStringLiteral("CACode"), Qt::CaseInsensitive) == 0; });
    grid->Selected().SetText(lines.join(QLatin1Char('\n')));
    grid->ApplySelected();
}

} // namespace

// The constructor creates the controls and connects the handlers but opens no table. The crop and
// detail tables stay null until FillCropList has run, which is why several handlers test for null
// first.
TCropSetupForm::TCropSetupForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("CropSetupForm"))
{
    SetCaption(QStringLiteral("Crop Setup"));
    SetHelpContext(15058);
    SetClientWidth(760);
    SetClientHeight(502);
    paKeyButtons->SetVisible(false);
    lbCrops = new TListBox(this, QStringLiteral("lbCrops"));
    lbCrops->SetBounds(8, 8, 204, 390);
    lbCrops->SetAnchors(akLeft | akTop | akBottom);
    lbCropName = new TLabel(this, QStringLiteral("lbCropName"));
    lbCropName->SetBounds(220, 8, 400, 16);
    dsCrop = new TDataSource(this);
    dsCrop->SetName(QStringLiteral("dsCrop"));
    auto headerLabel = [this](const char* name, int left, int top, int width) {
        auto* l = new TLabel(this, QString::fromLatin1(name));
        l->SetBounds(left, top, width, 16);
        return l;
    };
    // The units take the long names of their units ("Planting Units: Kilograms per Hectare"): one
    // above the other, beside the crop type.
    lbCropType = headerLabel("lbCropType", 220, 28, 180);
    lbHarvestUnits = headerLabel("lbHarvestUnits", 410, 28, 340);
    lbPlantUnits = headerLabel("lbPlantUnits", 410, 48, 340);
    lbCACode = headerLabel("lbCACode", 220, 72, 60);
    lbCACode->SetCaption(QStringLiteral("C.A. Code"));
    edCACode = new TDBEdit(this, QStringLiteral("edCACode"));
    edCACode->SetBounds(290, 68, 90, 21);
    edCACode->SetDataSource(dsCrop);
    edCACode->SetDataField(QStringLiteral("CACode"));
    lbSeedGradeFactor = headerLabel("lbSeedGradeFactor", 400, 72, 110);
    lbSeedGradeFactor->SetCaption(QStringLiteral("Seed Grade Factor"));
    edSeedGradeFactor = new TDBEdit(this, QStringLiteral("edSeedGradeFactor"));
    edSeedGradeFactor->SetBounds(515, 68, 70, 21);
    edSeedGradeFactor->SetDataSource(dsCrop);
    edSeedGradeFactor->SetDataField(QStringLiteral("SeedGradeFactor"));
    // Below the crop list, in two columns as wide as the list.
    btTools = PageButton(this, "btTools", QStringLiteral("&Tools"), 8, 406, 100);
    btBrowse = PageButton(this, "btBrowse", QStringLiteral("&Browse"), 112, 406, 100);
    btNotes = new TBitBtn(this, QStringLiteral("btNotes"), QStringLiteral("&Notes"));
    btNotes->SetBounds(8, 434, 100, 25);
    btNotes->SetAnchors(akLeft | akBottom);
    mnuCrops = new TPopupMenu(this, QStringLiteral("mnuCrops"));
    miNewCrop = new TMenuItem(this, QStringLiteral("miNewCrop"), QStringLiteral("&New Crop..."));
    miDeleteCrop = new TMenuItem(this, QStringLiteral("miDeleteCrop"), QStringLiteral("&Delete Crop..."));
    miEditCrop = new TMenuItem(this, QStringLiteral("miEditCrop"), QStringLiteral("&Edit Crop..."));
    miInventory = new TMenuItem(this, QStringLiteral("miInventory"), QStringLiteral("Inventory"));
    for (TMenuItem* item : {miNewCrop, miDeleteCrop, miEditCrop, miInventory})
        mnuCrops->Items()->Add(item);
    // The same menu answers a right click on the list and the Tools button, so rights set on its
    // items hold for both ways in.
    lbCrops->SetPopupMenu(mnuCrops);
    btTools->OnClick = [this](TObject*) {
        // Popup takes screen coordinates. The point (0, Height) is the button's lower left corner,
        // so the menu drops down directly beneath it.
        const QPoint p = btTools->ClientToScreen(QPoint(0, btTools->Height()));
        mnuCrops->Popup(p.x(), p.y());
    };
    miNewCrop->OnClick = [this](TObject*) { NewCrop(); };
    miEditCrop->OnClick = [this](TObject*) { EditSelectedCrop(); };
    miDeleteCrop->OnClick = [this](TObject*) { DeleteSelectedCrop(); };
    miInventory->OnClick = [this](TObject*) {
        // Bit 8 of the option flags chooses between the values 2 and 0 for the inventory window.
        // In the crop diary edition the click does nothing.
        if (!EditionFlags.CropDiaryEdition)
            ShowInventoryOfConsumables((OptionFlags & 8) ? 2 : 0);
    };
    btBrowse->OnClick = [this](TObject*) { BrowseCrops(); };
    btNotes->OnClick = [this](TObject*) { EditNotes(); };
    btNewCrop = PageButton(this, "btNewCrop", QStringLiteral("New C&rop..."), 8, 462, 100);
    btEditCrop = PageButton(this, "btEditCrop", QStringLiteral("&Edit Crop..."), 112, 462, 100);
    btDeleteCrop = PageButton(this, "btDeleteCrop", QStringLiteral("&Delete Crop..."), 112, 434, 100);
    btGrowingSeason = PageButton(this, "btGrowingSeason", QStringLiteral("Growing Season &Information..."), 220, 462, 190);
    btClose = PageButton(this, "btClose", QStringLiteral("&Close"), 640, 462);
    btClose->SetAnchors(akRight | akBottom);
    // The modal result ends ShowModal, and as the cancel button it also answers the Esc key. The
    // base dialog's own button panel is hidden above.
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    pcPages = new TPageControl(this, QStringLiteral("pcPages"));
    pcPages->SetBounds(220, 94, 530, 358);
    pcPages->SetMultiLine(true); // seven tabs: two rows
    pcPages->SetAnchors(akLeft | akTop | akRight | akBottom);
    auto page = [this](const char* name, const QString& caption) { return new TTabSheet(pcPages, QString::fromLatin1(name), caption); };
    tsVarieties = page("tsVarieties", QStringLiteral("Varieties"));
    tsNutrients = page("tsNutrients", QStringLiteral("Nutrients Removed"));
    tsGrowthStages = page("tsGrowthStages", QStringLiteral("Growth Stages"));
    tsPests = page("tsPests", QStringLiteral("Pests and Diseases"));
    tsCmon = page("tsCmon", QStringLiteral("Crop Monitoring"));
    tsClasses = page("tsClasses", QStringLiteral("Harvest Classes"));
    tsHarvMon = page("tsHarvMon", QStringLiteral("Harvest Monitoring"));
    // Each page: its grid above a row of buttons along the page's bottom edge.
    const int row = tsVarieties->Height() - 31;
    // One row position serves all pages because the sheets share one size: 25 high at height - 31
    // leaves 6 pixels below. The left edges 8, 124, 240 and 356 are 116 apart, a width of 110 and
    // a gap of 6.
    btAddVariety = PageButton(tsVarieties, "btAddVariety", QStringLiteral("&Add... "), 8, row);
    btEditVariety = PageButton(tsVarieties, "btEditVariety", QStringLiteral("&Edit..."), 124, row);
    btAddClass = PageButton(tsClasses, "btAddClass", QStringLiteral("&Add Class"), 8, row);
    btEditClass = PageButton(tsClasses, "btEditClass", QStringLiteral("&Edit Class"), 124, row);
    btDeleteVariety = PageButton(tsVarieties, "btDeleteVariety", QStringLiteral("&Delete "), 240, row);
    btDeleteClass = PageButton(tsClasses, "btDeleteClass", QStringLiteral("&Delete Class"), 240, row);
    btBackDateCosts = PageButton(tsVarieties, "btBackDateCosts", QStringLiteral("Back Date Cost&s..."), 356, row);
    btBackDateIncome = PageButton(tsClasses, "btBackDateIncome", QStringLiteral("Back Date Inc&ome"), 356, row);
    // A cost still being typed in the grid must reach the table before the back dater works on it.
    // When the post does not succeed, the window is not opened. The first argument is 8 for
    // varieties and 9 for harvest classes.
    btBackDateCosts->OnClick = [this](TObject*) {
        if (SelectedCropID() != 0 && PostIfEditing(tblCropVarieties.get()))
            ShowBackDater(8, SelectedCropID());
    };
    btBackDateIncome->OnClick = [this](TObject*) {
        if (SelectedCropID() != 0 && PostIfEditing(tblHarvestClasses.get()))
            ShowBackDater(9, SelectedCropID());
    };
    btDeleteCrop->OnClick = [this](TObject*) { DeleteSelectedCrop(); };
    btDeleteVariety->OnClick = [this](TObject*) {
        if (SelectedCropID() == 0 || tblCropVarieties->IsEmpty())
            return;
        // The ID is taken before the refill, because FillCropList(false) moves the selection to
        // the first crop. The last line then returns to this crop; if it were missing, indexOf
        // would give -1 and SelectCrop would show no crop.
        const int crop = SelectedCropID();
        if (DeleteCropVariety(tblCropVarieties.get())) {
            FillCropList(false);
            SelectCrop(FCropIDs.indexOf(crop));
        }
    };
    btDeleteClass->OnClick = [this](TObject*) {
        if (tblHarvestClasses->IsEmpty())
            return;
        // A delete does not fire the AfterPost handler that WatchDetail installs, so the change is
        // noted by hand here. Closing and opening rereads the rows for the same crop, as the query
        // keeps its parameter.
        if (DeleteHarvestClass(tblHarvestClasses.get())) {
            tblHarvestClasses->Close();
            tblHarvestClasses->Open();
            NoteTableChanged(QStringLiteral("harvestclasses"));
        }
    };

    btPickNutrients = PageButton(tsNutrients, "btPickNutrients", QStringLiteral("Add/Remove..."), 8, row);
    btPickGrowthStages = PageButton(tsGrowthStages, "btPickGrowthStages", QStringLiteral("Add/Remove..."), 8, row);
    btPickPests = PageButton(tsPests, "btPickPests", QStringLiteral("Add/Remove..."), 8, row);
    btPickCmon = PageButton(tsCmon, "btPickCmon", QStringLiteral("Add/Remove..."), 8, row);
    btPickHarvMon = PageButton(tsHarvMon, "btPickHarvMon", QStringLiteral("Add/Remove..."), 8, row);
    // The table is fetched inside the handler, at the click. OpenDetails replaces the query
    // objects at each change of crop, so a pointer captured here in the constructor would go
    // stale.
    btPickNutrients->OnClick = [this](TObject*) { PickItems(tblCropNutrRemoved.get(), QStringLiteral("cropnutrremoved"), &PickNutrients); };
    btPickGrowthStages->OnClick = [this](TObject*) { PickItems(tblGrowthStages.get(), QStringLiteral("growthstages"), &PickCropGrowthStages); };
    btPickPests->OnClick = [this](TObject*) {
        // PickCropTargetItems takes a third argument, so it is wrapped. The lambda captures
        // nothing, which lets it convert to the plain function pointer that PickItems expects.
        PickItems(tblPestList.get(), QStringLiteral("pestlist"), [](TDataSet* t, int crop) { return PickCropTargetItems(t, crop, 0); });
    };
    btPickCmon->OnClick = [this](TObject*) { PickItems(tblCMonItems.get(), QStringLiteral("cmonitems"), &PickCropMonitoringItems); };
    btPickHarvMon->OnClick = [this](TObject*) { PickItems(tblHarvMonSel.get(), QStringLiteral("harvmonsel"), &PickCropHarvestMonitoringItems); };
    btGuides = PageButton(this, "btGuides", QStringLiteral("Crop Monitoring  Guides"), 440, 462);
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
    // Gives 0 both before any details are open and when the crop has no variety. TestItemsQuery
    // turns that 0 into a null VarietyId.
    const auto currentVariety = [this] {
        return tblCropVarieties && !tblCropVarieties->IsEmpty() ? tblCropVarieties->FieldByName("VarietyID")->AsInteger() : 0;
    };
    // The two queries are built here but stay closed; TestGuides opens them for as long as a guide
    // is in use.
    qLeafTests = TestItemsQuery(QStringLiteral("LeafTest"), [this] { return SelectedCropID(); }, currentVariety);
    qSapTests = TestItemsQuery(QStringLiteral("SapTest"), [this] { return SelectedCropID(); }, currentVariety);
    lbCrops->OnClick = [this](TObject*) { SelectCrop(lbCrops->ItemIndex()); };
    lbCrops->OnDblClick = [this](TObject*) { EditSelectedCrop(); };
    btNewCrop->OnClick = [this](TObject*) { NewCrop(); };
    btEditCrop->OnClick = [this](TObject*) { EditSelectedCrop(); };
    btGrowingSeason->OnClick = [this](TObject*) {
        // The season dialog works on the current crop row itself, which is posted when the dialog
        // returns true. That post also marks the other datasets stale through AfterPost.
        if (tblCropNames && !tblCropNames->IsEmpty() && ShowGrowingSeasonInformation(tblCropNames.get()))
            PostIfEditing(tblCropNames.get());
    };
    btAddVariety->OnClick = [this](TObject*) { AddVariety(true); };
    btEditVariety->OnClick = [this](TObject*) { AddVariety(false); };
    btAddClass->OnClick = [this](TObject*) { ClassCommand(true); };
    btEditClass->OnClick = [this](TObject*) { ClassCommand(false); };
    // Closing is not held up by a row that cannot be stored: PostPendingEdits shows the error and
    // cancels that row, after which the form may close.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        PostPendingEdits();
        canClose = true;
    };
    DoCreate();
}

// Defaulted here, where TkxQuery is a complete type, because the smart pointers holding the
// queries need the full type to delete them.
TCropSetupForm::~TCropSetupForm() = default;

// The first call for a name creates the grid and its data source; later calls find the grid by
// that name and just connect the new table. The page owns the grid and the form owns the source,
// while the table stays with the caller.
TDBGrid* TCropSetupForm::AddGrid(TTabSheet* page, const char* name, TkxQuery* table)
{
    auto* grid = page->findChild<TDBGrid*>(QString::fromLatin1(name));
    if (!grid) {
        grid = new TDBGrid(page, QString::fromLatin1(name));
        // Down to the row of buttons along the page's bottom edge.
        int bottom = page->Height() - 31;
        // The highest button on the page sets the limit. On a page 300 high with its buttons at
        // 269, the grid gets a height of 257 from top 4 and ends at 261, 8 pixels above the
        // buttons.
        for (TButton* b : ChildControls<TButton>(page))
            bottom = std::min(bottom, b->Top());
        grid->SetBounds(4, 4, page->Width() - 8, bottom - 12);
        grid->SetAnchors(akLeft | akTop | akRight | akBottom);
        auto* source = new TDataSource(this);
        source->SetName(QString::fromLatin1(name) + QStringLiteral("Source"));
        grid->SetDataSource(source);
    }
    // Done on every call, not just on creation, since each change of crop brings a new query
    // object.
    grid->DataSource()->SetDataSet(table);
    return grid;
}

// Has to run before FillCropList, whose SelectCrop enables buttons by MayEdit. The bits of
// optionFlags are 1 for the inventory command, 2 for back-dating costs, 4 for back-dating income
// and 8 for the variant of the inventory window.
void TCropSetupForm::Prepare(int optionFlags)
{
    // Without the inventory option bit 1 is cleared and the rest are kept: 7 becomes 6, which
    // still shows both back-date buttons.
    OptionFlags = ProgramOptions.Inventory ? optionFlags : (optionFlags & ~1);
    // May edit: an administrator, or a user with the write right of the seed and fertiliser
    // agronomist or of the configuration administration.
    MayEdit = IsAdminUser();
    // A null permission object, or a right that is not present, counts as no right, so MayEdit
    // then stays false.
    if (!MayEdit)
        if (TTavPermission* rights = TavPermission())
            MayEdit = (rights->GlobalRights->SeedAndFertAgronomist && rights->GlobalRights->SeedAndFertAgronomist->GetWrite()) ||
                      (rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite());
    // SelectCrop sets these again for each selection, except btNewCrop: adding a crop needs no
    // selected crop, so its state is settled here alone.
    for (TButton* b : {btNewCrop, btEditCrop, btDeleteCrop, btDeleteVariety, btDeleteClass, btGrowingSeason, btAddVariety, btEditVariety, btAddClass, btEditClass, btPickNutrients,
                       btPickGrowthStages, btPickPests, btPickCmon, btPickHarvMon, btBackDateCosts, btBackDateIncome})
        b->SetEnabled(MayEdit);
    // A hidden tab may still be asked for as the start page; ShowPage then falls back to the
    // growth stages, whose tab is not hidden here.
    tsVarieties->SetTabVisible(!SetupVitOnly());
    tsNutrients->SetTabVisible(ProgramOptions.NutrientRemoval);
    tsCmon->SetTabVisible(ProgramOptions.Cmon);
    tsPests->SetTabVisible(ProgramOptions.Pests);
    btGrowingSeason->SetVisible(ProgramOptions.WUE && !SetupVitOnly());
    btGuides->SetVisible(!EditionFlags.CropDiaryEdition);
    btBackDateCosts->SetVisible(OptionFlags & 2);
    btBackDateIncome->SetVisible(OptionFlags & 4);
    // The delete commands need the user's delete right (withdrawn by the "reporter" switch).
    for (TButton* b : {btDeleteCrop, btDeleteVariety, btDeleteClass})
        b->SetVisible(HasRecordRight(4));
    miDeleteCrop->SetVisible(HasRecordRight(4));
    for (TMenuItem* item : {miNewCrop, miDeleteCrop, miEditCrop})
        item->SetEnabled(MayEdit);
    miInventory->SetVisible(ProgramOptions.Inventory);
    miInventory->SetEnabled(MayEdit && (OptionFlags & 1));
    lbSeedGradeFactor->SetVisible(ProgramFlags.TarsenGrainsCompanyFlag);
    edSeedGradeFactor->SetVisible(ProgramFlags.TarsenGrainsCompanyFlag);
    ShowCACodeFields(this);
    edCACode->SetReadOnly(!MayEdit);
    edSeedGradeFactor->SetReadOnly(!MayEdit);
    // This mode works on the master crop alone, so there is nothing to choose. The hidden list
    // still holds the selection that SelectedCropID reads, and so it must be filled as usual.
    if (SetupVitOnly()) {
        for (QWidget* w : std::initializer_list<QWidget*>{btNewCrop, lbCrops, btTools, btBrowse, btNotes})
            w->setVisible(false);
        for (QWidget* w : std::initializer_list<QWidget*>{lbCropType, lbHarvestUnits, lbPlantUnits, edCACode, edSeedGradeFactor})
            w->setEnabled(false);
    }
}

void TCropSetupForm::FillCropList(bool keep)
{
    // Read before the list and FCropIDs are cleared, as SelectedCropID needs both. With keep false
    // the 0 matches no crop and the first one gets selected.
    const int keepID = keep ? SelectedCropID() : 0;
    lbCrops->Items().Clear();
    FCropIDs.clear();
    // The edit boxes are disconnected first because the next assignment destroys the old query
    // they were showing.
    dsCrop->SetDataSet(nullptr);
    tblCropNames = OpenQuery(CropListSQL(SetupVitOnly()), ooLive | ooReRaise);
    // After a crop row is posted every view rereads its datasets.
    tblCropNames->AfterPost = [](TDataSet*) { MarkAllDatasetsStale(); };
    AttachEditDeleteLog(tblCropNames.get(), QStringLiteral("CropNames"));
    dsCrop->SetDataSet(tblCropNames.get());
    // The list and FCropIDs are filled in step, so that position i in one is the same crop in the
    // other. Anything that reorders or filters the list must do the same to the IDs.
    for (tblCropNames->First(); !tblCropNames->Eof(); tblCropNames->Next()) {
        lbCrops->Items().Add(tblCropNames->FieldByName("CropName")->AsString());
        FCropIDs << tblCropNames->FieldByName("CropID")->AsInteger();
    }
    // With the IDs 5, 9 and 12, keeping 9 gives position 1. Keeping 7, since deleted, gives -1 and
    // so position 0. An empty list leaves -1, which SelectCrop takes as no crop.
    int index = FCropIDs.indexOf(keepID);
    if (index < 0)
        index = FCropIDs.isEmpty() ? -1 : 0;
    SelectCrop(index);
}

// The result 0 means that no crop is selected, and callers test for it before they act.
int TCropSetupForm::SelectedCropID() const
{
    const int i = lbCrops->ItemIndex();
    return i >= 0 && i < FCropIDs.size() ? FCropIDs[i] : 0;
}

// An index out of range, such as the -1 of a failed indexOf, means "no crop". The list position is
// set first, since ShowCropHeader reads the selection back through SelectedCropID.
void TCropSetupForm::SelectCrop(int index)
{
    const bool none = index < 0 || index >= FCropIDs.size();
    lbCrops->SetItemIndex(none ? -1 : index);
    for (TButton* b : {btEditCrop, btDeleteCrop, btDeleteVariety, btDeleteClass, btGrowingSeason, btAddVariety, btEditVariety, btAddClass, btEditClass, btPickNutrients,
                       btPickGrowthStages, btPickPests, btPickCmon, btPickHarvMon, btBackDateCosts, btBackDateIncome})
        b->SetEnabled(MayEdit && !none);
    for (QWidget* w : std::initializer_list<QWidget*>{lbCropType, lbHarvestUnits, lbPlantUnits, btNotes, btBrowse, btTools})
        w->setEnabled(!none);
    // The details are opened for -1 instead of being left alone; otherwise the pages would go on
    // showing the rows of the crop selected before.
    if (none) {
        lbCropName->SetCaption(QString());
        ShowCropHeader();
        OpenDetails(-1);
        return;
    }
    const QString name = lbCrops->Items().Strings(index);
    // The crop table must stand on the selected crop's row: the edit boxes, the header, the notes
    // and the planting unit for varieties are read from the current row. A crop in the list
    // without a row is treated as an error.
    if (!tblCropNames->Locate(QStringLiteral("CropID"), FCropIDs[index]))
        throw Exception(QStringLiteral("Unable to Locate Crop Name record\n\n") + name);
    // A label takes a single & as the mark of a shortcut letter. Doubled, "Peas & Beans" is
    // displayed with its ampersand.
    lbCropName->SetCaption(name.trimmed().replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The crop named "Fodder" cannot be deleted from here.
    btDeleteCrop->SetEnabled(MayEdit && name.trimmed().compare(QStringLiteral("Fodder"), Qt::CaseInsensitive) != 0);
    ShowCropHeader();
    OpenDetails(FCropIDs[index]);
}

void TCropSetupForm::ShowCropHeader()
{
    const bool crop = tblCropNames && !tblCropNames->IsEmpty() && SelectedCropID() != 0;
    // Joins the two unit names, the first in its usual long form and the second in the singular,
    // as in "Kilograms per Hectare". Without a crop it returns an empty text, so the caption shows
    // just its heading.
    const auto units = [this, crop](const char* unit, const char* per) {
        if (!crop)
            return QString();
        return GetUnitName(tblCropNames->FieldByName(unit)->AsInteger(), unLong) + QStringLiteral(" per ")
               + GetUnitName(tblCropNames->FieldByName(per)->AsInteger(), unLong | unSingular);
    };
    lbCropType->SetCaption(QStringLiteral("Crop Type: ") + (crop ? tblCropNames->FieldByName("CropType")->AsString() : QString()));
    lbHarvestUnits->SetCaption(QStringLiteral("Harvest Units: ") + units("HarvestUnit", "HarvestUnitPer"));
    lbPlantUnits->SetCaption(QStringLiteral("Planting Units: ") + units("PlantUnits", "PlantUnitsPer"));
    SetNotesButtonGlyph(btNotes, crop ? tblCropNames.get() : nullptr, nullptr, nullptr);
}

// Replaces every detail query with one for the given crop, in three steps: open the tables, attach
// the handlers, connect the grids. The handlers belong to the query objects, so they have to be
// attached anew on each call.
void TCropSetupForm::OpenDetails(int cropID)
{
    const bool vitOnly = SetupVitOnly();
    const QString tendro = vitOnly ? QStringLiteral("Tendro ID") : QString();
    tblCropVarieties = OpenDetail(QStringLiteral("CropVarieties"), QString(), QString(), QStringLiteral("CropVarieties.CropID, CropVarieties.Variety"), cropID);
    tblCropNutrRemoved = OpenDetail(QStringLiteral("CropNutrRemoved"), QStringLiteral(", MasterNutrients.Nutrient, MasterNutrients.CACode"),
                                    QStringLiteral(" LEFT JOIN MasterNutrients ON CropNutrRemoved.NutrientID = MasterNutrients.NutrientID"),
                                    QStringLiteral("CropNutrRemoved.CropID, CropNutrRemoved.NutrientID"), cropID);
    tblGrowthStages = OpenDetail(QStringLiteral("GrowthStages"),
                                 QStringLiteral(", GrowthStagesMaster.Stage, GrowthStagesMaster.CACode, GrowthStagesMaster.TendroGrowthStageID AS TendroID"),
                                 QStringLiteral(" LEFT JOIN GrowthStagesMaster ON GrowthStages.GrowthID = GrowthStagesMaster.GrowthID"),
                                 QStringLiteral("GrowthStages.CropID, GrowthStages.GrowthID"), cropID);
    // The type number is shown as a word: 0 becomes "Disease" and another number "Pest".
    tblPestList = OpenDetail(QStringLiteral("PestList"),
                             QStringLiteral(", TargetsList.ItemName, TargetsList.CACode, IIf(TargetsList.ItemType = 0, 'Disease', 'Pest') AS ItemType, TargetsList.TendroID"),
                             QStringLiteral(" LEFT JOIN TargetsList ON PestList.PestID = TargetsList.ItemID"), QStringLiteral("PestList.CropID, PestList.PestID"), cropID);
    // A monitoring item whose master row is gone shows the text "Item Not Found" from the :NF
    // parameter, so the row stays recognisable in the grid.
    tblCMonItems = OpenDetail(QStringLiteral("CMonItems"), QStringLiteral(", IIf(CMonItemsMaster.Item Is Null, :NF, CMonItemsMaster.Item) AS Item, CMonItemsMaster.CACode"),
                              QStringLiteral(" LEFT JOIN CMonItemsMaster ON CMonItems.ItemID = CMonItemsMaster.ItemID"), QStringLiteral("CMonItems.CropID, CMonItems.ItemID"),
                              cropID);
    tblHarvestClasses = OpenDetail(QStringLiteral("HarvestClasses"), QString(), QString(), QStringLiteral("HarvestClasses.CropID, HarvestClasses.Class"), cropID);
    tblHarvMonSel = OpenDetail(QStringLiteral("HarvMonSel"), QStringLiteral(", HarvMonMaster.Item, HarvMonMaster.CACode"),
                               QStringLiteral(" LEFT JOIN HarvMonMaster ON HarvMonSel.HarvMonID = HarvMonMaster.HarvMonID"),
                               QStringLiteral("HarvMonSel.CropID, HarvMonSel.HarvMonID"), cropID);
    // The query's crop parameter filters the rows read but does not fill in new ones, so a new
    // class gets its CropId here, together with a fresh MergeJobNo and the "in use" mark.
    tblHarvestClasses->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName("IsCurrent")->SetAsBoolean(true);
        ds->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID());
        ds->FieldByName("CropId")->SetAsInteger(SelectedCropID());
    };
    tblCropVarieties->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("IsCurrent")->SetAsBoolean(true); };
    WatchDetail(tblCropVarieties.get(), QStringLiteral("CropVarieties"), false);
    WatchDetail(tblCropNutrRemoved.get(), QStringLiteral("CropNutrRemoved"), true);
    WatchDetail(tblGrowthStages.get(), QStringLiteral("GrowthStages"), false);
    WatchDetail(tblPestList.get(), QStringLiteral("PestList"), false);
    WatchDetail(tblCMonItems.get(), QStringLiteral("CMonItems"), true);
    WatchDetail(tblHarvestClasses.get(), QStringLiteral("HarvestClasses"), false);
    WatchDetail(tblHarvMonSel.get(), QStringLiteral("HarvMonSel"), false);

    // The name is read-only in the grid because names are changed through the edit dialog. The
    // C.A. code, the cost and the "in use" mark can be typed directly into the row.
    SetGridColumns(AddGrid(tsVarieties, "grVarieties", tblCropVarieties.get()),
                   {"Variety\t36\tVariety\tT", "CACode\t10\tCA Code", "SeedCost\t13\tSeed/Plant Cost", "IsCurrent\t14\tCurrently In Use? "});
    SetGridColumns(AddGrid(tsNutrients, "grNutrients", tblCropNutrRemoved.get()), {"Nutrient\t20\tNutrient\tT", "CACode\t20\tCACode\tT", "Amount\t14\tKg/Tonne"});
    QStringList stageColumns{"Stage\t22\tStage\tT", "CACode\t10\tCA Code\tT"};
    // The viticulture-only mode shows the Tendro ID in the place of the days from origin.
    if (!vitOnly)
        stageColumns << QStringLiteral("DaysFromOrigin\t10\tDays from Origin");
    else
        stageColumns << QStringLiteral("TendroID\t10\tTendro ID");
    SetGridColumns(AddGrid(tsGrowthStages, "grGrowthStages", tblGrowthStages.get()), stageColumns);
    QStringList pestColumns{"ItemName\t27\tPest or Disease\tT", "CACode\t11\tCA Code\tT", "ItemType\t20\tItem Type\tT"};
    if (vitOnly)
        pestColumns << QStringLiteral("TendroID\t10\tTendro ID");
    SetGridColumns(AddGrid(tsPests, "grPests", tblPestList.get()), pestColumns);
    QStringList cmonColumns{"Item\t23\tMonitoring Item\tT", "CACode\t11\tCA Code\tT"};
    if (!vitOnly)
        cmonColumns << QStringLiteral("GrowthID\t41\tPerformed at Growth Stage");
    TDBGrid* cmon = AddGrid(tsCmon, "grCmon", tblCMonItems.get());
    SetGridColumns(cmon, cmonColumns);
    // "Performed at Growth Stage" offers the crop's growth stages.
    if (TColumn* stage = cmon->Columns().Find(QStringLiteral("GrowthID"))) {
        // With a mapped list the user sees the stage name while the field stores the number behind
        // the tab: an entry "Flowering<TAB>12" shows Flowering and stores 12. The list is rebuilt
        // for each crop, since crops differ in their stages.
        stage->SetCombo();
        stage->SetMapList(true);
        stage->PickList().Clear();
        // The inner join leaves out a stage without a master row, which would have no name to
        // offer.
        auto stages = OpenQuery(QStringLiteral("SELECT GrowthStages.GrowthID, GrowthStagesMaster.Stage FROM GrowthStages INNER JOIN GrowthStagesMaster ON "
                                               "GrowthStages.GrowthID = GrowthStagesMaster.GrowthID WHERE GrowthStages.CropID = :C ORDER BY GrowthStagesMaster.Stage"),
                                {{"C", cropID}}, ooReRaise);
        for (stages->First(); !stages->Eof(); stages->Next())
            stage->PickList().Add(stages->FieldByName("Stage")->AsString().trimmed() + QLatin1Char('\t') + stages->FieldByName("GrowthID")->AsString());
    }
    // In the viticulture-only mode the Tendro IDs are edited on the pages and belong to the master lists.
    if (vitOnly) {
        TTavPermission* rights = TavPermission();
        const bool mayWrite = IsAdminUser() || (rights && rights->Cropping && rights->Cropping->GetWrite());
        struct TTendroLink {
            TkxQuery* Table;
            const char* Sql;
            const char* Key;
        };
        // TendroID comes from the joined master table, so each link carries its own UPDATE for
        // that table. For pests the row's PestID is matched with ItemID in TargetsList. As the
        // master row is shared, a new value shows for each crop that uses the same stage or pest.
        for (const TTendroLink& link : {TTendroLink{tblGrowthStages.get(), "UPDATE GrowthStagesMaster SET TendroGrowthStageID = :T WHERE GrowthID = :K", "GrowthID"},
                                        TTendroLink{tblPestList.get(), "UPDATE TargetsList SET TendroID = :T WHERE ItemID = :K", "PestID"}}) {
            TField* tendro = link.Table->FieldByName("TendroID");
            tendro->SetReadOnly(!mayWrite);
            // The link is captured by value because the loop variable is gone by the time the
            // field changes.
            tendro->OnChange = [link](TField* f) {
                TDataSet* ds = f->DataSet();
                // Writes to the master table happen just for a row being edited or inserted; a
                // change of the field in another state is passed over.
                if (ds->State() != dsEdit && ds->State() != dsInsert)
                    return;
                // A cleared field stores NULL and not 0. The master row is written as soon as the
                // field changes, without waiting for the grid row to be posted.
                ExecuteSQL(QString::fromLatin1(link.Sql), {{"T", f->IsNull() ? QVariant() : QVariant(f->AsInteger())}, {"K", ds->FieldByName(link.Key)->AsInteger()}});
            };
        }
        for (TDBGrid* grid : {tsGrowthStages->findChild<TDBGrid*>(QStringLiteral("grGrowthStages")), tsPests->findChild<TDBGrid*>(QStringLiteral("grPests"))})
            if (TColumn* column = grid->Columns().Find(QStringLiteral("TendroID")))
                column->SetReadOnly(!mayWrite);
    }
    SetGridColumns(AddGrid(tsClasses, "grClasses", tblHarvestClasses.get()),
                   {"Class\t17\tClass\tT", "CACode\t14\tCA Code\tT", "BasePrice\t9\tBase Price", "IsCurrent\t5\tCurrently in Use?"});
    TDBGrid* harvMon = AddGrid(tsHarvMon, "grHarvMon", tblHarvMonSel.get());
    SetGridColumns(harvMon, {"Item\t27\tHarvest Item\tT", "CACode\t12\tCACode\tT"});
    // This page has nothing to type: its rows come and go through the Add/Remove list.
    harvMon->SetReadOnly(true);
}

void TCropSetupForm::WatchDetail(TkxQuery* table, const QString& tableName, bool mergeJobNo)
{
    // The row gets a new MergeJobNo before each post, on edits as well as on new rows. OpenDetails
    // asks for this for the nutrients and the monitoring items.
    if (mergeJobNo)
        table->BeforePost = [](TDataSet* ds) { ds->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID()); };
    AttachEditDeleteLog(table, tableName);
    // Abort raises the silent exception, so the insert is dropped without an error message. An
    // explanation, where there is one, has already been shown by RefuseGridInsert.
    table->BeforeInsert = [this](TDataSet* ds) {
        if (RefuseGridInsert(ds))
            Abort();
    };
    // Posts to the other detail tables are noted under the lower-case table name; CropVarieties
    // gets no such handler.
    if (tableName.compare(QStringLiteral("CropVarieties"), Qt::CaseInsensitive) != 0)
        table->AfterPost = [this, name = tableName.toLower()](TDataSet*) { NoteTableChanged(name); };
}

// Returns true when the insert is to be abandoned. It is called from BeforeInsert, when the new
// row does not exist yet, so IsEmpty still describes the stored rows.
bool TCropSetupForm::RefuseGridInsert(TDataSet* table)
{
    // Rows are added by the dialogs and selection lists only: a row typed into the page's grid is
    // abandoned, with a note when the grid has no item yet.
    auto* grid = dynamic_cast<TDBGrid*>(QApplication::focusWidget());
    // The focus tells the two sources of an insert apart. When it is not in a grid showing this
    // very table, the insert comes from a dialog or a selection list and is let through.
    if (!grid || grid->DataSet() != table)
        return false;
    // With rows present, the insert is usually just an arrow key pressed on the last row, so it is
    // dropped without a message.
    if (!table->IsEmpty())
        return true;
    struct TRefusal {
        TkxQuery* Table;
        const char* Message;
        const char* Caption;
        TButton* Button;
    };
    const TRefusal refusals[] = {
        {tblCropVarieties.get(), "Before editing this record a variety must first be added.", "Varieties", nullptr},
        {tblCropNutrRemoved.get(), "Before editing this record a Nutrient must first be added.", "Nutrients Removed", nullptr},
        {tblHarvestClasses.get(), "Before editing this record a Class must first be added.", "Harvest Classes", nullptr},
        {tblGrowthStages.get(), "Before editing this record a Growth Stage must first be added.", "Add/Remove Growth Stages", btPickGrowthStages},
        {tblCMonItems.get(), "Before editing this record a Monitoring Item must first be added.", "Add/Remove Monitoring Items", btPickCmon},
    };
    for (const TRefusal& r : refusals) {
        // A table without an entry, such as the pest list, runs through the loop and is refused
        // without a message by the last return.
        if (r.Table != table)
            continue;
        ShowInfoMessage(QString::fromLatin1(r.Caption), QStringLiteral("Please Note"), QString::fromLatin1(r.Message));
        // The focus moves to the button that adds items. A disabled button cannot take the focus,
        // so for a user without the right to edit it goes to the crop list.
        if (r.Button)
            (r.Button->Enabled() ? static_cast<QWidget*>(r.Button) : static_cast<QWidget*>(lbCrops))->setFocus();
        return true;
    }
    return true;
}

// Page 0 stands for the default page, and a number that is not known gives the growth stages. In
// the viticulture-only mode page 0 leads to crop monitoring; if that tab is hidden too, the second
// test ends at the growth stages.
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

// Each table is kept once, compared without case: two edits of harvest classes leave a single
// "harvestclasses". Outside the viticulture-only mode nothing is collected, so
// CopyChangedConfiguration has nothing to do.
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

// To be called after a crop was added, edited or deleted. The cotton rule may add a harvest class
// to the database, so it runs first and the open class table is reread afterwards; otherwise the
// new class would not appear on the page.
void TCropSetupForm::CropsChanged()
{
    ApplyCottonRule();
    // The main window shows its cotton menus only while the dataset has cotton crops.
    if (TMainWindowLink* window = MainWindow())
        window->UpdateCottonMenuItems();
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
        // Read while the table still stands on the new crop's row. FillCropList replaces the
        // query, and the new crop can then be found by its ID alone.
        const int id = tblCropNames->FieldByName("CropID")->AsInteger();
        CropsChanged();
        FillCropList(false);
        SelectCrop(FCropIDs.indexOf(id));
    }
}

void TCropSetupForm::EditSelectedCrop()
{
    const int id = SelectedCropID();
    // The rights are tested here as well as on the button, because a double click on the list gets
    // here without passing through a button.
    if (!MayEdit || id == 0 || !tblCropNames->Locate(QStringLiteral("CropID"), id))
        return;
    if (EditCrop(tblCropNames.get()))
        CropsChanged();
    // The list is refilled even when the edit was given up. Selecting by ID keeps the same crop
    // although a new name may have moved it in the list.
    FillCropList(true);
}

void TCropSetupForm::DeleteSelectedCrop()
{
    const int id = SelectedCropID();
    if (!MayEdit || id == 0 || !tblCropNames->Locate(QStringLiteral("CropID"), id))
        return;
    if (DeleteCrop(tblCropNames.get())) {
        CropsChanged();
        // The deleted crop cannot be selected again, so the first remaining one is taken, or none
        // when the list is empty.
        FillCropList(false);
    }
}

void TCropSetupForm::AddVariety(bool adding)
{
    const int id = SelectedCropID();
    if (id == 0 || (!adding && tblCropVarieties->IsEmpty()))
        return;
    // Relies on SelectCrop having left the crop table on the selected crop's row.
    const int plantUnits = tblCropNames->FieldByName("PlantUnits")->AsInteger();
    if (adding)
        AddCropVariety(tblCropVarieties.get(), id, plantUnits);
    else
        EditCropVariety(tblCropVarieties.get(), id, plantUnits);
}

void TCropSetupForm::ClassCommand(bool adding)
{
    // A new class belongs to the selected crop, while an edit goes by the crop ID of the class row
    // itself. An edit with no class on the page yields 0 and so ends in the same message as a
    // missing crop.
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
    // The pick function returns true when the table is to be noted as changed; a false, as from a
    // cancelled list, leaves ChangedTables as it is.
    if (pick(table, id))
        NoteTableChanged(changedTable);
}

void TCropSetupForm::PostPendingEdits()
{
    // Each table is handled by itself: a row that fails to post is cancelled and its error shown,
    // and the loop goes on with the next table. Tables not opened yet are skipped.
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
    // The guides belong to a variety, so there must be a current variety row with an ID before
    // they can be opened.
    if (!tblCropVarieties || tblCropVarieties->IsEmpty() || tblCropVarieties->FieldByName("VarietyID")->IsNull()) {
        ShowInfoMessage(QStringLiteral("Varieties"), QStringLiteral("Please Note"), QStringLiteral("Please select at least one Variety to configure a Monitoring Item guide."));
        return;
    }
    ShowMonitoringItemGuides(tblCropVarieties.get());
}

void TCropSetupForm::EditNotes()
{
    if (!tblCropNames || tblCropNames->IsEmpty())
        return;
    // Pending changes of the crop row are stored first. Giving up the notes ends in Cancel, which
    // would otherwise also throw away a C.A. code typed just before.
    if (!PostIfEditing(tblCropNames.get()))
        return;
    // Without the right to edit, the notes open read-only and the second test keeps them from
    // being posted. Any edit state left behind is cancelled.
    if (EditRecordNotes(tblCropNames.get(), MayEdit ? neClear | neTemplates | neWordWrap : neClear | neReadOnly | neWordWrap, MayEdit) && MayEdit)
        PostIfEditing(tblCropNames.get());
    else if (IsEditing(tblCropNames.get()))
        tblCropNames->Cancel();
    SetNotesButtonGlyph(btNotes, tblCropNames.get(), nullptr, nullptr);
}

void TCropSetupForm::BrowseCrops()
{
    if (tblCropVarieties && !PostIfEditing(tblCropVarieties.get()))
        return;
    TDataSet* cropList = Browse() ? Browse()->FindDataSet(QStringLiteral("CropList")) : nullptr;
    if (!cropList)
        return;
    BrowseDataset(QStringLiteral("Crop List"), cropList, 0);
}

void TCropSetupForm::TestGuides(bool leaf)
{
    PostPendingEdits();
    TkxQuery* items = leaf ? qLeafTests.get() : qSapTests.get();
    const QString kind = leaf ? QStringLiteral("Leaf") : QStringLiteral("Sap");
    const QString caption = QStringLiteral("Setup %1 Test Items").arg(kind);
    // Offered once: after setting the items up, the command starts again only when there are some.
    for (bool offered = false;;) {
        // Reopened on every pass, so that items chosen in the set-up are read and the calculated
        // crop and variety match the present selection.
        items->Close();
        items->Open();
        // VarietyId is null for two reasons: there is no item at all, or there are items but no
        // current variety. The IsEmpty test below separates the two, and just the first leads to
        // the offer to set items up.
        if (!items->FieldByName("VarietyId")->IsNull()) {
            ShowTestItemGuides(items, leaf ? QStringLiteral("LEAF") : QStringLiteral("SAP"));
            break;
        }
        if (!items->IsEmpty()) {
            ShowInfoMessage(caption, QStringLiteral("Please Note"), QStringLiteral("Please select at least one Variety to configure a %1 Test Item guide.").arg(kind));
            break;
        }
        // After one offer, an item list that is still empty ends the command without asking again.
        // Example: the user answers yes, chooses nothing and closes the set-up; the second pass
        // finds offered true and leaves.
        if (offered
            || AskYesNo(caption, QStringLiteral("Confirmation"),
                        QStringLiteral("%1 test items have not yet been setup or selected.\n\nWould you like to select / setup %2 test items now?").arg(kind, kind.toLower()))
                   != TavMsgYes)
            break;
        offered = true;
        OpenLabTestItemsSetup(leaf ? 1 : 4);
    }
    items->Close();
}

// Closes the shared crop lists so that their next use reads fresh data. With reopen true, the
// master lists are opened again at once.
void ResetCropListDatasets(bool reopen)
{
    TLists* lists = Lists();
    if (!lists)
        return;
    const QStringList names{"CropNames", "CropVarieties", "MasterNutrients", "GrowthStagesMaster", "CMonItemsMaster", "TargetsList", "HarvMonMaster"};
    for (const QString& n : names)
        if (TDataSet* ds = lists->FindDataSet(n))
            ds->Close();
    // Starts at 2 to leave CropNames and CropVarieties closed, so those two must stay at the front
    // of the list of names.
    if (reopen)
        for (int i = 2; i < names.size(); ++i)
            if (TDataSet* ds = lists->FindDataSet(names[i]))
                ds->Open();
}

namespace {

void RunCropSetup(int cropID, int startPage, int optionFlags, bool positioned)
{
    auto form = std::make_unique<TCropSetupForm>(nullptr);
    // Runs after a normal close and after an exception alike. The form is destroyed last because
    // its ChangedTables are still needed for the copying. The general stale mark is set just for a
    // dialog opened without a given crop.
    const auto finish = [&form, positioned] {
        form->CopyChangedConfiguration();
        ResetCropListDatasets(false);
        if (!positioned)
            MarkAllDatasetsStale();
        form.reset();
    };
    try {
        {
            // The busy cursor ends with this block, before the dialog is shown; otherwise it would
            // stay for as long as the user works in the form.
            TCursorGuard busy;
            ResetCropListDatasets(true);
            form->Prepare(optionFlags);
            form->FillCropList(false);
            if (positioned) {
                // The master crop is checked in the database first, so that its absence is
                // reported as an error instead of another crop being shown in its place.
                if (SetupVitOnly() && GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropNames WHERE CropID = -999"), {}, 0) == 0)
                    throw Exception(QStringLiteral("Unable to Locate Master Crop!"));
                const int wanted = SetupVitOnly() ? MasterCropID : cropID;
                for (int i = 0; i < form->lbCrops->Count(); ++i) {
                    // Moving the list position is enough for SelectedCropID to give the crop
                    // there. The full SelectCrop, with its detail queries, runs just for the
                    // match.
                    form->lbCrops->SetItemIndex(i);
                    if (form->SelectedCropID() == wanted) {
                        form->SelectCrop(i);
                        break;
                    }
                }
                // Without a match the loop leaves the last entry highlighted while the pages still
                // show another crop. Selecting the first crop, or none in an empty list, brings
                // the two together again.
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

// In the viticulture-only mode cropID is passed over and the master crop is shown. A startPage
// whose tab is hidden ends at the growth stages.
void ShowCropSetupForCrop(int cropID, int startPage, int optionFlags)
{
    RunCropSetup(cropID, startPage, optionFlags, true);
}

namespace {

// The initialiser runs during static initialisation and thereby registers the menu command; the
// constant gives that call a place to run.
const bool CropSetupRegistered = [] {
    // The flags 7 are 1 + 2 + 4: the inventory command and both back-date buttons. Bit 8 is not
    // set, so the inventory window is opened with 0.
    RegisterAreaCommand(QStringLiteral("CropListsClick"), [](TScafoldForm&, TObject*) { ShowCropSetup(7); });
    return true;
}();

} // namespace
