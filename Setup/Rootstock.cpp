/*
 * Runs the dialog that maintains clones and rootstock names on two pages, with a tree on each that
 * drives the data beside it. VitOnly, set in Prepare, changes what the first page holds: normally
 * varieties sit under their crops and the grid lists Vit_Clones, while in VitOnly mode the tree
 * lists crops and the grid their CropVarieties rows. Choosing a node posts a pending edit, opens
 * or finds the matching rows and refreshes the title and buttons. The constructor builds and wires
 * the controls but loads nothing, so Prepare must run before the form is shown. After the dialog
 * closes, ShowRootstocksAndClones updates the dependent viticulture data if a crop was added or
 * edited.
 */
#include "Setup/Rootstock.h"

#include "Setup/CloneName.h"
#include "Setup/SetupDlg.h"
#include "Setup/ViticultureOnly.h"
#include "Setup/fmCropVariety.h"
#include "Setup/frmCropNames.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QTreeWidgetItem>

// The user's terminology applied to a text (declared here: its header's farm and paddock terms clash
// with the set-up's own in a batched build).
QString TerminologyText(const QString& text);

namespace {

// Tree nodes keep their record's ID under this role: CropID in VitOnly mode, VarietyID otherwise.
constexpr int IDRole = Qt::UserRole;
// The crop with this ID is kept out of the VitOnly crop list.
constexpr int RootstockMasterCrop = -999;

// A missing right counts as no permission to write.
bool Writes(const TPermission* right)
{
    return right && right->GetWrite();
}

// The buttons stick to the bottom edge; a caller that places one elsewhere has to set its anchors
// again, as the rootstock page does.
TButton* NewButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* b = new TButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 25);
    b->SetAnchors(akLeft | akBottom);
    return b;
}

} // namespace

TRootstockandClone::TRootstockandClone(TComponent* owner) : T_KeyForm(owner, QStringLiteral("RootstockandClone"))
{
    SetCaption(QStringLiteral("Rootstock Varieties and Clones Lists"));
    SetClientWidth(600);
    SetClientHeight(420);
    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(4, 4, 592, 376);
    PageControl1->SetAnchors(akLeft | akTop | akRight | akBottom);
    tsClones = new TTabSheet(PageControl1, QStringLiteral("tsClones"), QStringLiteral("Clones"));
    tsRootstocks = new TTabSheet(PageControl1, QStringLiteral("tsRootstocks"), QStringLiteral("Rootstock Varieties"));
    btnClose = NewButton(this, "btnClose", QStringLiteral("&Close"), 510, 388, 83);
    btnClose->SetModalResult(mrOk);
    btnClose->SetAnchors(akRight | akBottom);
    // Esc presses this button, so leaving with Esc also runs the click handler below, which posts
    // the pending edit instead of dropping it.
    btnClose->SetCancel(true);

    otClones = new TkxTreeView(tsClones, QStringLiteral("otClones"));
    // The varieties and their clones above two rows of buttons along the bottom of the page.
    const int pageHeight = tsClones->height();
    // For a page 340 high the rows start at 278 and 308, and the second ends at 333. The heights
    // below make both the tree and the grid end at 274, 4 above the first row.
    const int row1 = pageHeight - 62, row2 = pageHeight - 32;
    otClones->SetBounds(4, 4, 200, row1 - 8);
    otClones->SetAnchors(akLeft | akTop | akBottom);
    otClones->setHeaderHidden(true);
    paCloneTitle = new TPanel(tsClones, QStringLiteral("paCloneTitle"));
    paCloneTitle->SetBounds(210, 4, 370, 22);
    paCloneTitle->SetAnchors(akLeft | akTop | akRight);
    grdClones = new TDBGrid(tsClones, QStringLiteral("grdClones"));
    grdClones->SetBounds(210, 30, 370, row1 - 34);
    grdClones->SetAnchors(akLeft | akTop | akRight | akBottom);
    dsClones = new TDataSource(this);
    dsClones->SetName(QStringLiteral("dsClones"));
    grdClones->SetDataSource(dsClones);
    btnAddClone = NewButton(tsClones, "btnAddClone", QStringLiteral("&Add Clone..."), 210, row1, 90);
    btnEditClone = NewButton(tsClones, "btnEditClone", QStringLiteral("&Edit Clone"), 304, row1, 90);
    btnDeleteClone = NewButton(tsClones, "btnDeleteClone", QStringLiteral("&Delete Clone"), 398, row1, 90);
    btnAddVariety = NewButton(tsClones, "btnAddVariety", QStringLiteral("&Add Variety..."), 4, row1, 96);
    btnTools = NewButton(tsClones, "btnTools", QStringLiteral("&Tools"), 104, row1, 96);
    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    EditVariety1 = new TMenuItem(this, QStringLiteral("EditVariety1"), QStringLiteral("Edit Variety"));
    DeleteVariety1 = new TMenuItem(this, QStringLiteral("DeleteVariety1"), QStringLiteral("Delete Variety"));
    ToolsMenu->Items()->Add(EditVariety1);
    ToolsMenu->Items()->Add(DeleteVariety1);
    btnTools->OnClick = [this](TObject*) {
        const QPoint p = btnTools->ClientToScreen(QPoint(0, btnTools->Height()));
        ToolsMenu->Popup(p.x(), p.y());
    };
    btnBrowse = NewButton(tsClones, "btnBrowse", QStringLiteral("&Browse"), 492, row1, 88);
    btnNotes = NewButton(tsClones, "btnNotes", QStringLiteral("&Notes"), 4, row2, 96);
    btnNotes->OnClick = [this](TObject*) { NotesClick(); };

    otRootstocks = new TkxTreeView(tsRootstocks, QStringLiteral("otRootstocks"));
    otRootstocks->SetBounds(4, 4, 200, pageHeight - 12);
    otRootstocks->SetAnchors(akLeft | akTop | akBottom);
    otRootstocks->setHeaderHidden(true);
    paRootTitle = new TPanel(tsRootstocks, QStringLiteral("paRootTitle"));
    paRootTitle->SetBounds(210, 4, 370, 22);
    paRootTitle->SetAnchors(akLeft | akTop | akRight);
    auto* lbName = new TLabel(tsRootstocks, QStringLiteral("lbRootstockName"), QStringLiteral("Rootstock Name"));
    lbName->SetBounds(210, 40, 100, 16);
    tblRootstocks = std::make_unique<TkxTable>(nullptr);
    tblRootstocks->SetDatabaseName(TavLocalDBName);
    tblRootstocks->SetTableName(QStringLiteral("Vit_Rootstocks"));
    // The order by name also gives the tree its order, because LoadRootstocks adds nodes as it
    // walks the table.
    tblRootstocks->SetIndexFieldNames(QStringLiteral("Rootstock"));
    dsRootstocks = new TDataSource(this);
    dsRootstocks->SetName(QStringLiteral("dsRootstocks"));
    dsRootstocks->SetDataSet(tblRootstocks.get());
    edRootstock = new TDBEdit(tsRootstocks, QStringLiteral("edRootstock"));
    edRootstock->SetBounds(316, 36, 260, 21);
    edRootstock->SetMaxLength(50);
    edRootstock->SetDataSource(dsRootstocks);
    edRootstock->SetDataField(QStringLiteral("Rootstock"));
    navRootstocks = new TDBNavigator(tsRootstocks, QStringLiteral("navRootstocks"));
    navRootstocks->SetBounds(210, 70, 60, 25);
    // One bit per button, here Post and Cancel. Adding and deleting go through the form's own
    // buttons, which check the rights and write the delete log.
    navRootstocks->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    navRootstocks->SetDataSource(dsRootstocks);
    btnAddRootstock = NewButton(tsRootstocks, "btnAddRootstock", QStringLiteral("&Add..."), 280, 70, 80);
    btnDeleteRootstock = NewButton(tsRootstocks, "btnDeleteRootstock", QStringLiteral("&Delete"), 366, 70, 80);
    btnAddRootstock->SetAnchors(akLeft | akTop);
    btnDeleteRootstock->SetAnchors(akLeft | akTop);

    // Before a rootstock is posted: a name, not already used (the row being edited counts too).
    tblRootstocks->BeforePost = [this](TDataSet* data) {
        // The name is read from the edit box, so the checks apply while its page is showing.
        if (PageControl1->ActivePage() != tsRootstocks)
            return;
        const QString name = edRootstock->Text().trimmed();
        // Abort throws a silent exception, so a refusal does not return. That stops the post, and
        // the lines after each check rely on it.
        auto refuse = [this](const QString& message) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
            if (edRootstock->CanFocus())
                edRootstock->SetFocus();
            Abort();
        };
        if (name.isEmpty())
            refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Rootstock")));
        if (RecordExists(QStringLiteral("Vit_Rootstocks"), {QStringLiteral("Rootstock")}, {name}))
            refuse(QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Rootstock"), name));
        // An ID and a client are filled in where they are missing, so editing an existing row
        // keeps both.
        if (data->FieldByName("RootstockID")->IsNull() || data->FieldByName("RootstockID")->AsInteger() == 0)
            data->FieldByName("RootstockID")->SetAsInteger(GetNextPrimaryID());
        if (data->FieldByName("ClientID")->IsNull())
            data->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        // The trimmed name is stored, the same text the duplicate check used: "  Abc " is saved as
        // "Abc".
        data->FieldByName("Rootstock")->SetAsString(name);
        // An appended row is in insert state and had no BeforeEdit call, so just changes to
        // existing rows are passed on here.
        if (data->State() == dsEdit)
            GetEditOrDelete()->BeforePost(data, QStringLiteral("Vit_Rootstocks"));
    };
    tblRootstocks->BeforeEdit = [](TDataSet* data) { GetEditOrDelete()->BeforeEdit(data, QStringLiteral("Vit_Rootstocks")); };
    // Posting and cancelling both rebuild the tree, which also switches on again the buttons that
    // AddRootstockClick turned off.
    tblRootstocks->AfterPost = [this](TDataSet*) { LoadRootstocks(); };
    tblRootstocks->AfterCancel = [this](TDataSet*) { LoadRootstocks(); };

    QObject::connect(otClones, &QTreeWidget::currentItemChanged, otClones, [this] { CloneNodeChosen(); });
    QObject::connect(otClones, &QTreeWidget::itemDoubleClicked, otClones, [this] {
        if (VitOnly)
            EditVarietyClick();
    });
    QObject::connect(otRootstocks, &QTreeWidget::currentItemChanged, otRootstocks, [this] { RootstockNodeChosen(); });
    // A double-click reaches the same method as the button, whatever the button's state, so
    // AddCloneClick tests the state itself.
    QObject::connect(grdClones, &QAbstractItemView::doubleClicked, grdClones, [this] { AddCloneClick(false); });
    btnAddClone->OnClick = [this](TObject*) { AddCloneClick(true); };
    btnEditClone->OnClick = [this](TObject*) { AddCloneClick(false); };
    btnDeleteClone->OnClick = [this](TObject*) { DeleteCloneClick(); };
    btnAddVariety->OnClick = [this](TObject*) { AddVarietyClick(); };
    EditVariety1->OnClick = [this](TObject*) { EditVarietyClick(); };
    DeleteVariety1->OnClick = [this](TObject*) { DeleteVarietyClick(); };
    btnAddRootstock->OnClick = [this](TObject*) { AddRootstockClick(); };
    btnDeleteRootstock->OnClick = [this](TObject*) { DeleteRootstockClick(); };
    btnBrowse->OnClick = [this](TObject*) {
        const auto list = OpenQuery(QStringLiteral("SELECT CropNames.CropName, CropVarieties.Variety FROM CropNames INNER JOIN CropVarieties ON "
                                                   "CropNames.CropID = CropVarieties.CropID ORDER BY CropNames.CropName, CropVarieties.Variety"),
                                    ooReRaise);
        BrowseDataset(TerminologyText(QStringLiteral("Crop Types and Varieties List")), list.get(), 49);
    };
    btnClose->OnClick = [this](TObject*) {
        // One dataset is enough here, because changing pages cancels a pending edit on the page
        // being left.
        PostIfEditing(PageControl1->ActivePage() == tsRootstocks ? static_cast<TDataSet*>(tblRootstocks.get()) : qryClones.get());
    };
    // Changing pages drops an unfinished edit, unlike choosing another node, which posts it.
    PageControl1->OnChange = [this](TObject*) {
        if (PageControl1->ActivePage() == tsRootstocks) {
            CancelIfEditing(qryClones.get());
            LoadRootstocks();
        } else {
            CancelIfEditing(tblRootstocks.get());
            CloneNodeChosen();
        }
    };
    DoCreate();
}

TRootstockandClone::~TRootstockandClone()
{
    // qryCrops is opened just in VitOnly mode and qryClones with the first chosen node, so either
    // may still be null.
    for (TDataSet* d : {static_cast<TDataSet*>(tblRootstocks.get()), static_cast<TDataSet*>(qryClones.get()), static_cast<TDataSet*>(qryCrops.get())})
        if (d)
            d->Close();
}

void TRootstockandClone::Prepare(int page)
{
    TTavPermission* rights = TavPermission();
    const TGlobalPermission* global = rights ? rights->GlobalRights : nullptr;
    // Editing the lists takes an administrator or a write right to either of two global areas.
    // Without a permission object an ordinary user gets MayEditLists false and CroppingReadOnly
    // true.
    MayEditLists = IsAdminUser() || (global && (Writes(global->SeedAndFertAgronomist) || Writes(global->ConfigAdmin)));
    CroppingReadOnly = !(rights && Writes(rights->Cropping));
    VitOnly = SetupVitOnly();
    btnAddVariety->SetVisible(VitOnly);
    btnNotes->SetVisible(VitOnly);
    btnAddVariety->SetEnabled(MayEditLists);
    btnTools->SetVisible(VitOnly && !CroppingReadOnly);
    DeleteVariety1->SetVisible(HasRecordRight(4));
    // "&Notes" takes the place of "&Tools" when that is hidden.
    if (VitOnly && CroppingReadOnly)
        btnNotes->SetBounds(btnTools->Left(), btnTools->Top(), btnNotes->Width(), btnNotes->Height());
    // Without the rights to the lists the clone grid is read-only, as are the rootstock names. In the
    // viticulture-only mode the grid selects whole rows for those who edit through the dialogs (or when
    // cropping is read-only) and is edited in place by the others.
    grdClones->SetReadOnly(SetupVitOnly() ? MayEditLists || CroppingReadOnly : !MayEditLists || CroppingReadOnly);
    edRootstock->SetReadOnly(!MayEditLists);
    navRootstocks->SetEnabled(MayEditLists);
    if (VitOnly) {
        SetCaption(QStringLiteral("Viticulture Varieties, Clones and Rootstock Lists"));
        tsClones->SetCaption(QStringLiteral("Variety List"));
        // This query feeds the tree and is also the record that the crop dialogs and the notes
        // work on, so it is live and stays open with the form.
        qryCrops = OpenQuery(QStringLiteral("select * from CropNames where (Viticulture<>0) and (CropID <> :MasterCropID) order by CropName"),
                             TSQLParams{{"MasterCropID", RootstockMasterCrop}}, ooLive | ooReRaise);
        qryCrops->BeforeEdit = [](TDataSet* data) { GetEditOrDelete()->BeforeEdit(data, QStringLiteral("CropNames")); };
    }
    // The tree is filled with its signals blocked, so no rows are opened until the call below for
    // the page that will show. qryCrops must exist by now in VitOnly mode.
    FillCloneOutline();
    PageControl1->SetActivePage(page == 1 ? tsRootstocks : tsClones);
    if (page == 1)
        LoadRootstocks();
    else
        CloneNodeChosen();
}

void TRootstockandClone::FillCloneOutline()
{
    // Without the block, clearing the tree would run CloneNodeChosen in the middle of the rebuild.
    const QSignalBlocker block(otClones);
    otClones->clear();
    if (VitOnly) {
        // Closing and opening reads the table again, so crops just added or renamed appear.
        qryCrops->Close();
        qryCrops->Open();
        for (qryCrops->First(); !qryCrops->Eof(); qryCrops->Next()) {
            auto* node = new QTreeWidgetItem(otClones, QStringList{qryCrops->FieldByName("CropName")->AsString()});
            node->setData(0, IDRole, qryCrops->FieldByName("CropID")->AsInteger());
        }
        return;
    }
    // The first half brings in varieties that have clones, whatever their crop; the second brings
    // in the varieties of viticulture crops even without clones. UNION removes the overlap. The
    // sort by crop name keeps a crop's rows together, which the loop below needs.
    const auto q = OpenQuery(
        QStringLiteral("SELECT DISTINCT CropNames.CropName, CropVarieties.Variety,CropVarieties.VarietyID FROM (CropNames INNER JOIN CropVarieties ON "
                       "CropNames.CropID = CropVarieties.CropID) INNER JOIN Vit_Clones ON (CropVarieties.VarietyID = Vit_Clones.VarietyID) UNION "
                       "SELECT CropNames.CropName, CropVarieties.Variety,CropVarieties.VarietyID FROM CropNames INNER JOIN CropVarieties ON "
                       "CropNames.CropID = CropVarieties.CropID WHERE (CropNames.Viticulture <> 0) ORDER BY 1, 2"),
        ooReRaise);
    QTreeWidgetItem* crop = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->FieldByName("CropName")->AsString();
        // A crop node starts when the name changes: Apples/Gala, Grapes/Merlot, Grapes/Shiraz give
        // two crop nodes with one and two children. Crop nodes carry no ID here, as they cannot be
        // chosen for clones.
        if (!crop || crop->text(0) != name)
            crop = new QTreeWidgetItem(otClones, QStringList{name});
        auto* node = new QTreeWidgetItem(crop, QStringList{q->FieldByName("Variety")->AsString()});
        node->setData(0, IDRole, q->FieldByName("VarietyID")->AsInteger());
    }
    otClones->expandAll();
}

// 0 means that no node is chosen or that it is on the wrong level: crops count in VitOnly mode,
// varieties under a crop otherwise. Callers use 0 to refuse an action.
int TRootstockandClone::ChosenCloneLevelID() const
{
    QTreeWidgetItem* node = otClones->currentItem();
    if (!node || (VitOnly ? node->parent() != nullptr : node->parent() == nullptr))
        return 0;
    return node->data(0, IDRole).toInt();
}

// Opens the grid's rows for a crop or a variety, depending on the mode. An ID of 0 stands for no
// choice and still opens the query, so the grid keeps its columns.
void TRootstockandClone::OpenClones(int id)
{
    if (qryClones)
        qryClones->Close();
    if (VitOnly)
        qryClones = OpenQuery(QStringLiteral("SELECT CropVarieties.*, Units.LongUnit AS SeedCostUnitLong, CropNames.CropName FROM (CropVarieties LEFT "
                                             "JOIN Units ON (CropVarieties.ClientID = Units.ClientID) AND (CropVarieties.SeedCostUnit = Units.UnitID)) "
                                             "LEFT JOIN CropNames ON (CropVarieties.ClientID = CropNames.ClientID) AND (CropVarieties.CropID = "
                                             "CropNames.CropID) WHERE CropVarieties.CropID = :ID ORDER BY Variety"),
                              TSQLParams{{"ID", id}}, ooLive | ooReRaise);
    else
        qryClones = OpenQuery(QStringLiteral("SELECT * FROM Vit_Clones WHERE VarietyID = :ID ORDER BY Clone"), TSQLParams{{"ID", id}},
                              ooLive | ooReRaise);
    // The handlers belong to the query object, which is new after each call, so they are attached
    // again every time. The table named is the one being edited, not those joined to it.
    qryClones->BeforeEdit = [this](TDataSet* data) {
        GetEditOrDelete()->BeforeEdit(data, VitOnly ? QStringLiteral("CropVarieties") : QStringLiteral("Vit_Clones"));
    };
    dsClones->SetDataSet(qryClones.get());
    grdClones->Selected().Clear();
    if (VitOnly) {
        // "Plant Cost": the variety's seed cost as money and its unit.
        qryClones->FieldByName("SeedCost")->OnGetText = [this](TField* field, QString& text, bool displayText) {
            // An empty result shows nothing. A cost of 2.5 with the unit Plant is displayed as
            // money followed by " / Plant", while text for editing is the bare number, without
            // currency or unit.
            if (qryClones->IsEmpty())
                text.clear();
            else if (displayText)
                text = Format(QStringLiteral("%m"), {field->AsFloat()}) + QStringLiteral(" / ") +
                       qryClones->FieldByName("SeedCostUnitLong")->AsString();
            else
                text = field->AsString();
        };
        // In this mode the crop takes the place of the variety and its CropVarieties rows that of
        // the clones, hence a Variety column titled Clone.
        grdClones->Selected().Add(QStringLiteral("Variety\t20\tClone"));
        grdClones->Selected().Add(QStringLiteral("SeedCost\t12\tPlant Cost\tT"));
        grdClones->Selected().Add(QStringLiteral("IsCurrent\t8\tInclude in~pick lists?"));
    } else {
        grdClones->Selected().Add(QStringLiteral("Clone\t30\tClone"));
    }
    grdClones->ApplySelected();
}

void TRootstockandClone::CloneNodeChosen()
{
    // The pending row is posted first because OpenClones closes the query and puts another in its
    // place.
    if (qryClones)
        PostIfEditing(qryClones.get());
    QTreeWidgetItem* node = otClones->currentItem();
    const bool cloneLevel = node && (VitOnly ? node->parent() == nullptr : node->parent() != nullptr);
    const int id = cloneLevel ? node->data(0, IDRole).toInt() : 0;
    if (cloneLevel && id <= 0 && !VitOnly)
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("%1 does not exist").arg(QStringLiteral("Variety")));
    OpenClones(cloneLevel ? id : 0);
    // Brings qryCrops to the chosen crop as well, so tree, grid and crop record agree.
    if (VitOnly && cloneLevel)
        LocateChosenCrop();
    paCloneTitle->SetCaption(node ? node->text(0) : QStringLiteral("No %1 selected").arg(QStringLiteral("Variety")));
    UpdateCloneButtons();
}

void TRootstockandClone::UpdateCloneButtons()
{
    // Everything here needs a node on the right level and the right to edit the lists; editing and
    // deleting also need a row in the grid.
    const bool add = ChosenCloneLevelID() != 0 && MayEditLists;
    btnAddClone->SetEnabled(add);
    btnEditClone->SetEnabled(add && qryClones && !qryClones->IsEmpty());
    btnDeleteClone->SetEnabled(add && qryClones && !qryClones->IsEmpty());
    btnTools->SetEnabled(add && VitOnly);
    EditVariety1->SetEnabled(btnTools->Enabled());
    DeleteVariety1->SetEnabled(btnTools->Enabled());
    // Without the tools the outline has no pop-up menu.
    otClones->SetPopupMenu(btnTools->Visible() && btnTools->Enabled() ? ToolsMenu : nullptr);
}

// Rereads the crops and moves to the chosen one. False outside VitOnly mode or when the crop is no
// longer found; callers must then stop, since the current record would be some other crop.
bool TRootstockandClone::LocateChosenCrop()
{
    if (!qryCrops)
        return false;
    qryCrops->Close();
    qryCrops->Open();
    return qryCrops->Locate(QStringLiteral("CropID"), ChosenCloneLevelID());
}

void TRootstockandClone::AddCloneClick(bool add)
{
    if (!btnAddClone->Enabled() || !btnAddClone->Visible() || ChosenCloneLevelID() == 0)
        return;
    if (!add && qryClones->IsEmpty())
        return;
    // Kept before the dialog opens, so that the same node's rows are loaded again afterwards.
    const int id = ChosenCloneLevelID();
    bool saved = false;
    if (VitOnly) {
        if (!LocateChosenCrop())
            return;
        const int plantUnits = qryCrops->FieldByName("PlantUnits")->AsInteger();
        saved = add ? AddCropVariety(qryClones.get(), id, plantUnits) : EditCropVariety(qryClones.get(), id, plantUnits);
    } else {
        // A new clone goes to the dialog as an empty name with ID -1, an existing one with its own
        // name and ID.
        QString name = add ? QString() : qryClones->FieldByName("Clone")->AsString();
        int variety = id;
        int cloneID = add ? -1 : qryClones->FieldByName("CloneID")->AsInteger();
        saved = EditCloneName(name, variety, cloneID);
    }
    if (saved) {
        // Opening the query again brings a new or renamed row into its sorted place.
        OpenClones(id);
        UpdateCloneButtons();
    }
}

void TRootstockandClone::DeleteCloneClick()
{
    if (!btnDeleteClone->Enabled())
        return;
    // Cancelling may remove a row that was just being added, so emptiness is tested again
    // afterwards.
    CancelIfEditing(qryClones.get());
    if (qryClones->IsEmpty())
        return;
    // Varieties are removed through their own routine, clones straight from the query.
    if (VitOnly)
        DeleteCropVariety(qryClones.get());
    else
        qryClones->Delete();
    OpenClones(ChosenCloneLevelID());
    UpdateCloneButtons();
}

void TRootstockandClone::AddVarietyClick()
{
    if (!VitOnly || !MayEditLists)
        return;
    const bool saved = AddCrop(qryCrops.get());
    RefreshActiveForm(false);
    if (saved) {
        // The new crop's ID is read before the tree is refilled, because FillCloneOutline reopens
        // qryCrops and walks it to the end.
        const int cropID = qryCrops->FieldByName("CropID")->AsInteger();
        // ShowRootstocksAndClones reads this flag after the dialog closes.
        VarietiesChanged = true;
        FillCloneOutline();
        SelectVarietyNode(cropID);
    }
    CloneNodeChosen();
}

void TRootstockandClone::SelectVarietyNode(int cropID)
{
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < otClones->topLevelItemCount() && !found; ++i)
        if (otClones->topLevelItem(i)->data(0, IDRole).toInt() == cropID)
            found = otClones->topLevelItem(i);
    // Falls back to the first crop when the ID is not in the tree; with an empty tree this is null
    // and nothing is selected.
    otClones->setCurrentItem(found ? found : otClones->topLevelItem(0));
}

void TRootstockandClone::EditVarietyClick()
{
    if (!VitOnly || !EditVariety1->Enabled() || !LocateChosenCrop())
        return;
    // Taken from the node now, because refilling the tree destroys its nodes.
    const int cropID = ChosenCloneLevelID();
    const bool saved = EditCrop(qryCrops.get());
    RefreshActiveForm(false);
    if (saved) {
        VarietiesChanged = true;
        FillCloneOutline();
        SelectVarietyNode(cropID);
    }
    CloneNodeChosen();
}

void TRootstockandClone::DeleteVarietyClick()
{
    if (!VitOnly || !DeleteVariety1->Enabled() || !DeleteVariety1->Visible() || !LocateChosenCrop())
        return;
    // After the refill no node is current, so the call below empties the grid and shows the title
    // for no selection.
    if (DeleteCrop(qryCrops.get()))
        FillCloneOutline();
    CloneNodeChosen();
}

void TRootstockandClone::NotesClick()
{
    if (!VitOnly || ChosenCloneLevelID() == 0 || !LocateChosenCrop())
        return;
    EditRecordNotes(qryCrops.get(), 4 | 32 | (MayEditLists ? 8 : 16), MayEditLists);
    // With list rights, whatever the notes editor left in edit is saved; without them it is
    // dropped.
    if (MayEditLists)
        PostIfEditing(qryCrops.get());
    else
        CancelIfEditing(qryCrops.get());
}

void TRootstockandClone::LoadRootstocks()
{
    // The choice is remembered as text because the nodes themselves are destroyed below.
    const QString chosen = otRootstocks->currentItem() ? otRootstocks->currentItem()->text(0) : QString();
    if (!IsEditing(tblRootstocks.get())) {
        tblRootstocks->Close();
        tblRootstocks->Open();
    }
    {
        // The block ends with this scope, so clearing and selecting raise no calls and
        // RootstockNodeChosen then runs once, on the finished tree.
        const QSignalBlocker block(otRootstocks);
        otRootstocks->clear();
        QTreeWidgetItem* again = nullptr;
        for (tblRootstocks->First(); !tblRootstocks->Eof(); tblRootstocks->Next()) {
            auto* node = new QTreeWidgetItem(otRootstocks, QStringList{tblRootstocks->FieldByName("Rootstock")->AsString()});
            if (node->text(0) == chosen)
                again = node;
        }
        // A name that was deleted or changed is not found again, and the first node is chosen
        // instead.
        otRootstocks->setCurrentItem(again ? again : otRootstocks->topLevelItem(0));
    }
    RootstockNodeChosen();
}

void TRootstockandClone::RootstockNodeChosen()
{
    // Posting runs AfterPost, which rebuilds the tree. The current node must therefore be read
    // after this line; a pointer taken earlier would refer to a destroyed node.
    PostIfEditing(tblRootstocks.get());
    QTreeWidgetItem* node = otRootstocks->currentItem();
    // Filling the tree leaves the table at its end, so it is moved back to the record of the
    // chosen name, which the edit box then shows.
    if (node)
        tblRootstocks->Locate(QStringLiteral("Rootstock"), node->text(0));
    paRootTitle->SetCaption(node ? node->text(0) : QStringLiteral("No %1 selected").arg(QStringLiteral("Rootstock")));
    UpdateRootstockButtons();
}

void TRootstockandClone::UpdateRootstockButtons()
{
    btnAddRootstock->SetEnabled(MayEditLists);
    btnDeleteRootstock->SetEnabled(MayEditLists && otRootstocks->currentItem() && !tblRootstocks->IsEmpty());
}

void TRootstockandClone::AddRootstockClick()
{
    if (!MayEditLists || IsEditing(tblRootstocks.get()))
        return;
    // The row has no name or ID yet; BeforePost checks the one and supplies the other. Both
    // buttons stay off until the row is posted or cancelled.
    tblRootstocks->Append();
    btnAddRootstock->SetEnabled(false);
    btnDeleteRootstock->SetEnabled(false);
    if (edRootstock->CanFocus())
        edRootstock->SetFocus();
}

void TRootstockandClone::DeleteRootstockClick()
{
    if (!btnDeleteRootstock->Enabled())
        return;
    // An unfinished edit is dropped first. AfterCancel then reloads the tree and moves the table
    // back to the chosen name.
    CancelIfEditing(tblRootstocks.get());
    PushBusyCursor();
    // Pops the cursor even when logging or deleting throws.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The log entry is made while the record still exists; after Delete the table would stand on
    // another one.
    GetEditOrDelete()->LogDelete(tblRootstocks.get(), QStringLiteral("Vit_Rootstocks"));
    tblRootstocks->Delete();
    tblRootstocks->Refresh();
    LoadRootstocks();
}

void ShowRootstocksAndClones(int Page)
{
    PushBusyCursor();
    auto form = std::make_unique<TRootstockandClone>();
    // Resets the cursor and destroys the form on every way out, including an exception from
    // Prepare.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.reset();
    });
    form->Prepare(Page);
    // The busy cursor covers loading and ends before the user starts to work in the dialog.
    PopBusyCursor();
    form->ShowModal();
    // The form still exists here, as the guard destroys it at the end of the function, so its
    // flags can be read after it has closed.
    if (form->VitOnly && form->VarietiesChanged) {
        PushBusyCursor();
        VitiUpdateGrowingSeasonDataForVitiVariety();
        VitiUpdateCropConfigurationItems(VitiConfigurationTables(), 0);
        PopBusyCursor();
    }
}
