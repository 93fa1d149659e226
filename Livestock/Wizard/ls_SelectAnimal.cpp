// The animal selection page: per mob line of an activity, the identified animals that take part, chosen
// between two lists; the same form serves the identity and stock-adjustment dialogs.

#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Livestock/Wizard/AgistmentAnimals.h"
#include "Livestock/Wizard/ls_SelectAnimalParts.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "Livestock/Traits/TraitForms.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHash>
#include <QSet>
#include <QScopeGuard>
#include <cmath>

using namespace SelectAnimalParts;

namespace {

// The pairs grid: a figure typed into a cell is handed on as soon as the cell takes it.
class TPairsGrid : public TkxStringGrid {
public:
    using TkxStringGrid::TkxStringGrid;
    std::function<void(int col, int row)> OnTyped;

protected:
    void SetEditText(int col, int row, const QString& value) override
    {
        TkxStringGrid::SetEditText(col, row, value);
        if (OnTyped)
            OnTyped(col, row);
    }
};

} // namespace

TfmSelectAnimal::TfmSelectAnimal(TComponent* owner, int page)
    : TForm(owner, QStringLiteral("fmSelectAnimal"))
    , FPage(page)
{
    SetCaption(QStringLiteral("Select Animals"));
    SetClientWidth(624);
    SetClientHeight(443);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    pnlSelAnimal = new TPanel(kxWizardPanel1, QStringLiteral("pnlSelAnimal"));
    pnlSelAnimal->SetAlign(alClient);
    pnlSelAnimal->SetBevelOuter(bvNone);
    pnlTitle = new TPanel(pnlSelAnimal, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    pnlTitle->SetColor(clYellow);
    pnlTop = new TPanel(pnlSelAnimal, QStringLiteral("pnlTop"));
    pnlTop->SetAlign(alTop);
    pnlTop->SetHeight(170);
    pnlTop->SetBevelOuter(bvNone);
    lblTop = new TLabel(pnlTop, QStringLiteral("lblTop"));
    lblTop->SetAlign(alTop);
    lblTop->SetWordWrap(true);
    lblTop->SetHeight(34);
    grdMobMove = MakeGrid(QStringLiteral("grdMobMove"), {QStringLiteral("Mob Code"), QStringLiteral("From Paddock"), QStringLiteral("Destination Paddock"),
                                                         QStringLiteral("Paddock~Allocation"), QStringLiteral("No. of Identified~Animals"),
                                                         QStringLiteral("No. of Unidentified~Animals")});
    grdAdjustment = MakeGrid(QStringLiteral("grdAdjustment"), {QStringLiteral("Adjustment"), QStringLiteral("Total"), QStringLiteral("Number of~Identified Animals"),
                                                               QStringLiteral("Number of~Unidentified Animals")});
    grdMatingsSelAni = MakeGrid(QStringLiteral("grdMatingsSelAni"), {QStringLiteral("Mob Code"), QStringLiteral("Paddock"), QStringLiteral("Mob~Type"),
                                                                     QStringLiteral("Number~Mating"), QStringLiteral("Number of~Identified Animals"),
                                                                     QStringLiteral("Number of~Unidentified Animals")});
    auto* pairs = new TPairsGrid(pnlTop, QStringLiteral("grdMatingsSelMate"));
    grdMatingsSelMate = MakeGrid(pairs, {QStringLiteral("Mob Code"), QStringLiteral("Paddock"), QStringLiteral("Visual ID"),
                                                                       QStringLiteral("Nickname"), QStringLiteral("Mating~Type"), QStringLiteral("Identified~Females"),
                                                                       QStringLiteral("Unidentified~Females")});
    grdPregTests = MakeGrid(QStringLiteral("grdPregTests"), {QStringLiteral("Mob Code"), QStringLiteral("Paddock"), QStringLiteral("Number~Tested"),
                                                             QStringLiteral("Number of~Identified Animals"), QStringLiteral("Number of~Unidentified Animals")});
    grdTreatments = MakeGrid(QStringLiteral("grdTreatments"), {QStringLiteral("Mob Code"), QStringLiteral("Paddock"), QStringLiteral("Number~Treated"),
                                                               QStringLiteral("Number of~Identified Animals"), QStringLiteral("Number of~Unidentified Animals")});
    grdSalesSelClass = MakeGrid(QStringLiteral("grdSalesSelClass"), {QStringLiteral("Sale Group"), QStringLiteral("Class / Grade"), QStringLiteral("Number~Sold"),
                                                                     QStringLiteral("Number of~Identified Animals"), QStringLiteral("Number of~Unidentified Animals")});
    grdSalesSelClassNCB = MakeGrid(QStringLiteral("grdSalesSelClassNCB"), {QStringLiteral("Class / Grade"), QStringLiteral("Number Sold"),
                                                                           QStringLiteral("Number of~Identified Animals"), QStringLiteral("Number of~Unidentified Animals")});
    grdSalesIdvDetails = MakeGrid(QStringLiteral("grdSalesIdvDetails"), {QStringLiteral("Sale Group"), QStringLiteral("Class / Grade"), QStringLiteral("Average~Weight (kg)"),
                                                                         QStringLiteral("Price~Per kg"), QStringLiteral("Price~Per Head"), QStringLiteral("Total~Value")});
    grdSalesIdvDetailsNCB = MakeGrid(QStringLiteral("grdSalesIdvDetailsNCB"), {QStringLiteral("Class / Grade"), QStringLiteral("Average~Weight (kg)"),
                                                                               QStringLiteral("Price~Per kg"), QStringLiteral("Price~Per Head"), QStringLiteral("Total~Value")});
    grdAssignID = MakeGrid(QStringLiteral("grdAssignID"), {QStringLiteral("Mob Code"), QStringLiteral("Description"), QStringLiteral("Paddock"),
                                                           QStringLiteral("Number of~Identified Animals"), QStringLiteral("Number of~Unidentified Animals")});
    // The unidentified females of each sire are typed into the pairs grid; the rest goes to the next sire.
    grdMatingsSelMate->SetEditing(true);
    grdMatingsSelMate->SetTabKeys(true);
    // A press anywhere on a row makes it current, the figure typed on the row left being shared first.
    grdMatingsSelMate->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        if (SelectionMode() != 3)
            return;
        int col = 0, row = 0;
        grdMatingsSelMate->MouseToCell(x, y, col, row);
        if (grdMatingsSelMate->EditorMode())
            grdMatingsSelMate->HideEditor();
        SetSireUnidentifiedFemales(grdMatingsSelMate->Row(), IntCell(grdMatingsSelMate->Cells(6, grdMatingsSelMate->Row())));
        if (row >= 1 && row < grdMatingsSelMate->RowCount())
            grdMatingsSelMate->MoveCurrent(FUnidFemalesTotal > 0 ? 6 : 0, row);
    };
    // Scrolled, the drop-down follows its row's Mating Type cell, or is hidden while the row is out of view.
    grdMatingsSelMate->OnTopLeftChanged = [this](TObject*) {
        if (SelectionMode() == 3 && grdMatingsSelMate->isVisible())
            PlaceMatingTypeCombo();
    };
    pairs->OnTyped = [this](int col, int row) {
        if (SelectionMode() == 3 && col == 6 && row >= 1)
            SetSireUnidentifiedFemales(row, IntCell(grdMatingsSelMate->Cells(6, row)));
    };
    cbxMatingType = new TComboBox(pnlTop, QStringLiteral("cbxMatingType"));
    cbxMatingType->SetStyle(csDropDownList);
    cbxMatingType->SetVisible(false);
    cbxMatingType->OnChange = [this](TObject*) { cbxMatingTypeChange(); };

    pnlBottom = new TPanel(pnlSelAnimal, QStringLiteral("pnlBottom"));
    pnlBottom->SetAlign(alClient);
    pnlBottom->SetBevelOuter(bvNone);
    nbkSelectAnimal = new TNotebook(pnlBottom, QStringLiteral("nbkSelectAnimal"));
    nbkSelectAnimal->SetAlign(alClient);
    TPage* defaultPage = nbkSelectAnimal->AddPage(QStringLiteral("Default"));
    TPage* salesPage = nbkSelectAnimal->AddPage(QStringLiteral("SalesDetails"));

    paBottomLabels = new TPanel(defaultPage, QStringLiteral("paBottomLabels"));
    paBottomLabels->SetAlign(alTop);
    paBottomLabels->SetHeight(36);
    paBottomLabels->SetBevelOuter(bvNone);
    paBottomLabels->SetVisible(false);
    lblpnlBtmTop1 = new TMarkupLabel(paBottomLabels, QStringLiteral("lblpnlBtmTop1"));
    lblpnlBtmTop1->SetBounds(4, 2, 600, 16);
    lblpnlBtmTop2 = new TMarkupLabel(paBottomLabels, QStringLiteral("lblpnlBtmTop2"));
    lblpnlBtmTop2->SetBounds(4, 18, 600, 16);
    paSelectAnimal = new TPanel(defaultPage, QStringLiteral("paSelectAnimal"));
    paSelectAnimal->SetAlign(alClient);
    paSelectAnimal->SetBevelOuter(bvNone);
    paLeft = new TPanel(paSelectAnimal, QStringLiteral("paLeft"));
    paLeft->SetBevelOuter(bvNone);
    paRight = new TPanel(paSelectAnimal, QStringLiteral("paRight"));
    paRight->SetBevelOuter(bvNone);
    pnlIncExc = new TPanel(paSelectAnimal, QStringLiteral("pnlIncExc"));
    pnlIncExc->SetBevelOuter(bvNone);
    pnlIncExc->SetWidth(40);
    const auto makeSide = [](TPanel* side, const QString& suffix, const QString& tools, TLabel*& caption, TListBox*& list, TLabel*& total, TLabel*& chosen,
                             TButton*& button) {
        caption = new TMarkupLabel(side, QStringLiteral("lbl%1List").arg(suffix));
        caption->SetAlign(alTop);
        caption->SetHeight(18);
        auto* foot = new TPanel(side, QStringLiteral("pa%1Foot").arg(suffix));
        foot->SetAlign(alBottom);
        foot->SetHeight(28);
        foot->SetBevelOuter(bvNone);
        total = new TLabel(foot, suffix == QStringLiteral("Left") ? QStringLiteral("lblNumFromPdk") : QStringLiteral("lblNumSelected"));
        total->SetBounds(2, 6, 80, 16);
        chosen = new TLabel(foot, suffix == QStringLiteral("Left") ? QStringLiteral("lblFromPdkSelected") : QStringLiteral("lblSelectedSelected"));
        chosen->SetBounds(84, 6, 90, 16);
        button = new TButton(foot, QStringLiteral("btnTools%1").arg(suffix), tools);
        button->SetBounds(176, 2, 60, 24);
        list = new TListBox(side, QStringLiteral("lbx%1").arg(suffix));
        list->SetAlign(alClient);
        list->SetMultiSelect(true);
        list->SetSorted(true);
    };
    makeSide(paLeft, QStringLiteral("Left"), QStringLiteral("&Tools"), lblLeftList, lbxLeft, lblNumFromPdk, lblFromPdkSelected, btnToolsLeft);
    makeSide(paRight, QStringLiteral("Right"), QStringLiteral("T&ools"), lblRightList, lbxRight, lblNumSelected, lblSelectedSelected, btnToolsRight);
    const auto makeButton = [this](const QString& name, const QString& caption, const QString& hint, int top) {
        auto* b = new TSpeedButton(pnlIncExc, name, caption);
        b->SetBounds(4, top, 32, 26);
        b->setToolTip(hint);
        return b;
    };
    btnInclude = makeButton(QStringLiteral("btnInclude"), QStringLiteral(">"), QStringLiteral("Add selected item to list"), 30);
    btnIncAll = makeButton(QStringLiteral("btnIncAll"), QStringLiteral(">>"), QStringLiteral("Add all items to yourlist"), 60);
    btnExclude = makeButton(QStringLiteral("btnExclude"), QStringLiteral("<"), QStringLiteral("Remove selected item from list"), 100);
    btnExAll = makeButton(QStringLiteral("btnExAll"), QStringLiteral("<<"), QStringLiteral("Remove all items from your list"), 130);
    btnInclude->OnClick = [this](TObject*) { IncludeItems(false); };
    btnIncAll->OnClick = [this](TObject*) { IncludeItems(true); };
    btnExclude->OnClick = [this](TObject*) { ExcludeItems(false); };
    btnExAll->OnClick = [this](TObject*) { ExcludeItems(true); };
    lbxLeft->OnDblClick = [this](TObject*) { IncludeItems(false); };
    lbxRight->OnDblClick = [this](TObject*) { ExcludeItems(false); };
    lbxLeft->OnClick = [this](TObject*) { lblFromPdkSelected->SetCaption(QStringLiteral("Selected : %1").arg(lbxLeft->SelCount())); };
    lbxRight->OnClick = [this](TObject*) { lblSelectedSelected->SetCaption(QStringLiteral("Selected : %1").arg(lbxRight->SelCount())); };

    popmFromPdk = new TPopupMenu(this, QStringLiteral("popmFromPdk"));
    popmDestPdk = new TPopupMenu(this, QStringLiteral("popmDestPdk"));
    const auto addItem = [](TPopupMenu* menu, const QString& name, const QString& caption, std::function<void()> action) {
        auto* item = new TMenuItem(menu, name, caption);
        item->OnClick = [action](TObject*) { action(); };
        menu->Items()->Add(item);
        return item;
    };
    for (auto [menu, list] : {std::pair{popmFromPdk, &lbxLeft}, std::pair{popmDestPdk, &lbxRight}}) {
        TListBox* box = *list;
        const QString side = menu == popmFromPdk ? QStringLiteral("Left") : QStringLiteral("Right");
        addItem(menu, QStringLiteral("SelectAll%1").arg(side), QStringLiteral("Select All"), [box] { box->SelectAll(); });
        addItem(menu, QStringLiteral("UnSelectAll%1").arg(side), QStringLiteral("Un-Select All"), [box] { box->ClearSelection(); });
        addItem(menu, QStringLiteral("InvertSelection%1").arg(side), QStringLiteral("Invert Selection"), [box] {
            for (int i = 0; i < box->Count(); ++i)
                box->SetSelected(i, !box->Selected(i));
        });
    }
    AddNewAnimals1 = new TMenuItem(popmFromPdk, QStringLiteral("AddNewAnimals1"), QStringLiteral("Add New Animals..."));
    AddNewAnimals1->SetVisible(false);
    // The bulk add of animals with their tags.
    AddNewAnimals1->OnClick = [this](TObject*) { AddNewAnimalsClick(); };
    popmFromPdk->Items()->Add(AddNewAnimals1);
    // The animals of a file's identifiers, from either list's menu (not while classes are given).
    SelectEarTagsfromFile1 = addItem(popmFromPdk, QStringLiteral("SelectEarTagsfromFile1"), QStringLiteral("Select Ear Tags / Visual IDs from CSV File..."),
                                     [this] { SelectEarTagsFromFile(); });
    SelectEarTagsfromFile2 = addItem(popmDestPdk, QStringLiteral("SelectEarTagsfromFile2"), QStringLiteral("Select Ear Tags / Visual IDs from CSV File..."),
                                     [this] { SelectEarTagsFromFile(); });
    for (TPopupMenu* menu : {popmFromPdk, popmDestPdk})
        menu->OnPopup = [this](TObject*) {
            SelectEarTagsfromFile1->SetVisible(SelectionMode() != 9);
            SelectEarTagsfromFile2->SetVisible(SelectionMode() != 9);
        };
    btnToolsLeft->OnClick = [this](TObject*) { popmFromPdk->Popup(btnToolsLeft->mapToGlobal(QPoint(0, btnToolsLeft->height())).x(), btnToolsLeft->mapToGlobal(QPoint(0, btnToolsLeft->height())).y()); };
    btnToolsRight->OnClick = [this](TObject*) { popmDestPdk->Popup(btnToolsRight->mapToGlobal(QPoint(0, btnToolsRight->height())).x(), btnToolsRight->mapToGlobal(QPoint(0, btnToolsRight->height())).y()); };

    // The individual weights and prices of a sale.
    auto* salesTop = new TPanel(salesPage, QStringLiteral("paSalesTop"));
    salesTop->SetAlign(alTop);
    salesTop->SetHeight(84);
    salesTop->SetBevelOuter(bvNone);
    lblDetails = new TMarkupLabel(salesTop, QStringLiteral("lblDetails"));
    lblDetails->SetBounds(4, 2, 600, 18);
    auto* weightLabel = new TLabel(salesTop, QStringLiteral("lblWeightType"), QStringLiteral("&Record weight sold in Weight Type of"));
    weightLabel->SetBounds(4, 26, 220, 18);
    cbxWeightType = new TComboBox(salesTop, QStringLiteral("cbxWeightType"));
    cbxWeightType->SetStyle(csDropDownList);
    cbxWeightType->SetBounds(228, 22, 140, 24);
    btnWeightList = new TButton(salesTop, QStringLiteral("btnWeightList"), QStringLiteral("&Weight List..."));
    btnWeightList->SetBounds(376, 22, 100, 25);
    btnImport = new TButton(salesTop, QStringLiteral("btnImport"), QStringLiteral("&Import..."));
    btnImport->SetBounds(484, 22, 90, 25);
    rgpSellingMethod = new TRadioGroup(salesTop, QStringLiteral("rgpSellingMethod"), QStringLiteral("Selling Method:"));
    rgpSellingMethod->SetBounds(4, 48, 300, 34);
    rgpSellingMethod->SetColumns(2);
    rgpSellingMethod->Items().Add(QStringLiteral("Price/Kg"));
    rgpSellingMethod->Items().Add(QStringLiteral("Price/Head"));
    rgpSellingMethod->OnClick = [this](TObject*) { rgpSellingMethodClick(); };
    cbxWeightType->OnChange = [this](TObject*) { cbxWeightTypeChange(); };
    btnWeightList->OnClick = [this](TObject*) {
        ShowTraitSetup(2);
        FillWeightTypes();
    };
    // The identifiers of a file with the animals' weights and prices.
    btnImport->OnClick = [this](TObject*) { SelectEarTagsFromFile(); };
    auto* note = new TLabel(salesPage, QStringLiteral("lblDefaultNote"),
                            QStringLiteral("The default value for Weight and Price of individual animals is the Average Weight and Price of the Sales Group."));
    note->SetAlign(alBottom);
    note->SetWordWrap(true);
    note->SetHeight(32);
    grdDetails = new TkxStringGrid(salesPage, QStringLiteral("grdDetails"));
    grdDetails->SetAlign(alClient);
    grdDetails->SetColCount(4);
    grdDetails->SetRowCount(2);
    grdDetails->SetFixedRows(1);
    grdDetails->SetFixedCols(0);
    grdDetails->SetEditing(true);
    grdDetails->SetTabKeys(true);
    grdDetails->SetTitleLineheight(20);
    {
        TStringList titles;
        for (const char* t : {"Visual ID", "Nickname", "Price", "Weight (kg)"})
            titles.Add(QString::fromLatin1(t));
        grdDetails->SetTitles(titles);
    }
    grdDetails->OnKeyUp = [this](TObject*, Word&, TShiftState) {
        const int r = grdDetails->Row();
        TSalesDetailsObj* row = CurrentSaleRow();
        auto* holder = dynamic_cast<TAnimalHolder*>(grdDetails->Objects(0, r));
        if (!row || !holder)
            return;
        if (grdDetails->Cells(3, r).trimmed().isEmpty())
            grdDetails->SetCells(3, r, QStringLiteral("0"));
        if (row->SellingMethod == 1) {
            holder->Animal->Weight = grdDetails->Cells(3, r).trimmed().toDouble();
            holder->Animal->Price = holder->Animal->Weight * row->PricePerKg;
            grdDetails->SetCells(2, r, Format(QStringLiteral("$%.2f"), {holder->Animal->Price}));
        }
        RecalcShownSaleRow();
    };

    // The dialogs' own buttons, below the page.
    paButtons = new TPanel(this, QStringLiteral("paButtons"));
    paButtons->SetAlign(alBottom);
    paButtons->SetHeight(36);
    paButtons->SetBevelOuter(bvNone);
    paButtons->SetVisible(false);
    btnOk = new TBitBtn(paButtons, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
    btnOk->SetBounds(440, 6, 80, 25);
    btnCancel = new TBitBtn(paButtons, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(530, 6, 80, 25);
    btnOk->OnClick = [this](TObject*) { btnOkClick(); };
    btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

    pnlTop->OnResize = [this](TObject*) { LayoutLists(); };
    pnlBottom->OnResize = [this](TObject*) { LayoutLists(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnDestroy = [](TObject*) { FreeAnimalSelectionLists(); };
    kxWizardPanel1->OnPost = [this](TObject*) {
        PostJobPart([this] { PostAnimalJobs(); }, [](const std::exception& e) { ShowError(e, QStringLiteral("Select Animal Post")); });
    };
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) { forwards = CanMoveNext(); };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = CanFinishSelection(); };
    nbkSelectAnimal->SetPageIndex(0);
    DoCreate();
}

TfmSelectAnimal::~TfmSelectAnimal()
{
    ListAnimals().remove(lbxLeft);
    ListAnimals().remove(lbxRight);
    ClearGridObjects(grdDetails);
}

TkxStringGrid* TfmSelectAnimal::MakeGrid(const QString& name, const QStringList& titles)
{
    return MakeGrid(new TkxStringGrid(pnlTop, name), titles);
}

TkxStringGrid* TfmSelectAnimal::MakeGrid(TkxStringGrid* grid, const QStringList& titles)
{
    grid->SetColCount(titles.size());
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetTitleLineheight(32);
    grid->SetEditing(false);
    grid->SetVisible(false);
    TStringList t;
    for (const QString& title : titles)
        t.Add(title);
    grid->SetTitles(t);
    grid->SetColWidths(0, 120);
    grid->OnClick = [this](TObject*) {
        LoadRowAnimals();
        UpdateDetails();
    };
    grid->OnKeyUp = [this](TObject*, Word&, TShiftState) {
        LoadRowAnimals();
        UpdateDetails();
    };
    return grid;
}

void TfmSelectAnimal::ClearGridObjects(TkxStringGrid* grid)
{
    if (!grid)
        return;
    for (int r = 0; r < grid->RowCount(); ++r) {
        TObject* object = grid->Objects(0, r);
        grid->SetObjects(0, r, nullptr);
        delete object;
    }
}

TKeyedAnimalList& TfmSelectAnimal::ModeAnimals() const
{
    return SelectionMode() == 20 ? BirthDams() : JobAnimals();
}

TkxStringGrid* TfmSelectAnimal::GetGrid() const
{
    switch (SelectionMode()) {
    case 0:
    case 11: return grdMobMove;
    case 1:
    case 15:
    case 16: return grdAdjustment;
    case 2: return grdMatingsSelAni;
    case 3: return grdMatingsSelMate;
    case 5:
    case 20: return grdPregTests;
    case 6:
    case 7:
    case 8:
    case 12:
    case 13:
    case 14:
    case 17:
    case 21: return grdTreatments;
    case 9: return ProgramFlags.CattleStation ? grdSalesSelClass : grdSalesSelClassNCB;
    case 10: return ProgramFlags.CattleStation ? grdSalesIdvDetails : grdSalesIdvDetailsNCB;
    case 18:
    case 19: return grdAssignID;
    default: throw Exception(Format(QStringLiteral("GetGrid: Cannot get grid for transaction (%d)"), {SelectionMode()}));
    }
}

TGridObj* TfmSelectAnimal::CurrentRow() const
{
    const TkxStringGrid* grid = GetGrid();
    const int r = std::max(1, grid->Row()) - 1;
    return r < int(FRows.size()) ? FRows[size_t(r)] : nullptr;
}

TSalesDetailsObj* TfmSelectAnimal::CurrentSaleRow() const
{
    const TkxStringGrid* grid = GetGrid();
    const int r = std::max(1, grid->Row()) - 1;
    return r < int(FSaleRows.size()) ? FSaleRows[size_t(r)] : nullptr;
}

TAnimalObj* TfmSelectAnimal::CurrentSire() const
{
    const int r = std::max(1, grdMatingsSelMate->Row()) - 1;
    return r < int(FSires.size()) ? FSires[size_t(r)] : nullptr;
}

bool TfmSelectAnimal::LaterPageExists() const
{
    return WizardForm && WizardForm->CurrentIndex < int(WizardForm->ActivityList.size());
}

// The mob lines of a step whose mob page left none: one per chosen mob, its animals at the job's point
// in the working list.
void TfmSelectAnimal::PrepareMobLines()
{
    InitMobPdkList();
    const TDateTime date = glsWizardData.GetTheDate();
    for (int k = 0; k < glsWizardData.MobList.Count(); ++k) {
        auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(k));
        if (!mob)
            continue;
        const int number = mob->ActionTally > 0 ? mob->ActionTally : mob->Tally;
        auto addLine = [&](const TMobObj* line, int head) {
            const int found = LoadMobAnimals(line->MobID, line->PdkID, glsWizardData.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
            TGridObj* row = AddMobPdkListItem(line->MobCode, line->Pdk, TMobObj::GetSexFromSexType(line), QString(), line->MobID, line->PdkID, 0, 0, head,
                                              std::max(0, line->Tally - found), 0, head, 0, 0);
            row->IndividuallyRecorded = true;
        };
        // A management group chosen whole: its animals stand in its member mobs, one line each with
        // its share of the head chosen.
        if (mob->MobCode.trimmed().isEmpty() && !mob->SubMobs.empty()) {
            for (const auto& member : mob->SubMobs)
                addLine(member.get(), GroupMemberShare(member->Tally, mob->Tally, number));
            continue;
        }
        addLine(mob, number);
    }
    // Agistment away: each line's station, where its animals go.
    if (SelectionMode() == 11)
        AgistmentAnimals::SetAwayStations();
    // An edited job's own animals come back chosen, and are taken out of it again at Finish.
    if (glsWizardData.IsEdit) {
        OriginalJobAnimals().Clear();
        LoadOriginalJobAnimals(glsWizardData.JobNo, &OriginalJobAnimals());
    }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        a->InJob = WholeMobSelection() || (glsWizardData.IsEdit && OriginalJobAnimals().Contains(a->AnimalID));
        a->SaleGroup = QStringLiteral("-1");
        a->SalesClassID = -1;
        a->SAID = -1;
    }
}

void TfmSelectAnimal::kxWizardPanel1Entry()
{
    try {
        if (!FDialog) {
            const int mode = SelectionModeOfPage(FPage, glsWizardData.ActivityID);
            if (mode >= 0)
                SetSelectionMode(mode);
        }
        // A job opened without the right to change livestock records is only shown.
        if (!FDialog && !LivestockEditAllowed)
            SelectAnimalsViewOnly() = true;
        const int mode = SelectionMode();
        const bool mobModes = mode == 2 || mode == 5 || mode == 6 || mode == 7 || mode == 8 || mode == 11 || mode == 12 || mode == 13 || mode == 14
                           || mode == 17 || mode == 21;
        if (mobModes && (!MobPdkList() || MobPdkList()->empty()))
            PrepareMobLines();
        if (glsWizardData.IsEdit && !FDialog) {
            glsWizardData.NumbersChanged = true;
            RecountRows();
        }
        paBottomLabels->SetVisible(false);
        nbkSelectAnimal->SetPageIndex(mode == 10 ? 1 : 0);
        if (mode == 9 && !SaleRowsReset())
            for (int i = 0; i < JobAnimals().Count(); ++i)
                if (JobAnimals().Animal(i)->SAID == 0)
                    JobAnimals().Animal(i)->SAID = -1;
        if (mode == 10) {
            FillWeightTypes();
            if (!SaleRowsReset() && !glsWizardData.IsEdit)
                SaleDefaults();
            SaleRowsReset() = true;
        }
        FillGrid();
        // Every row's lists and counts once, from the last up, so the first row ends current.
        TkxStringGrid* grid = GetGrid();
        const int rows = mode == 3 ? int(FSires.size()) : mode == 9 || mode == 10 ? int(FSaleRows.size()) : int(FRows.size());
        for (int r = rows; r >= 1; --r) {
            try {
                grid->MoveCurrent(0, r);
                LoadRowAnimals();
                UpdateDetails();
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception&) {
            }
        }
        SetButtons();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, ActivatePlace);
    }
}

void TfmSelectAnimal::FillGrid()
{
    const int mode = SelectionMode();
    TkxStringGrid* grid = GetGrid();
    FRows.clear();
    FSaleRows.clear();
    FSires.clear();
    grid->SetRowCount(2);
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetCells(c, 1, QString());
    int added = 0;
    const auto addRow = [&](const QStringList& cells) {
        const int r = 1 + added++;
        if (r >= grid->RowCount())
            grid->SetRowCount(r + 1);
        for (int c = 0; c < cells.size() && c < grid->ColCount(); ++c)
            grid->SetCells(c, r, cells[c]);
    };
    if (mode == 3) {
        FillMatingPairs();
        for (TAnimalObj* sire : FSires) {
            addRow({sire->AnimalID == -1 ? QStringLiteral("-") : sire->MobCode, sire->AnimalID == -1 ? QStringLiteral("-") : sire->Pdk, sire->VisualID,
                    sire->AnimalID == -1 ? QStringLiteral("-") : sire->Nickname, MatingTypeText(sire->SireMatingType), QString::number(IdentifiedFemalesOf(sire)),
                    QString::number(sire->UnidentifiedFemales)});
        }
        grdMatingsSelMate->SetReadOnlyCells(TStringList());
        TStringList readOnly;
        for (int c = 0; c < 6; ++c)
            readOnly.Add(QString::number(c));
        if (FUnidFemalesTotal <= 0)
            readOnly.Add(QStringLiteral("6"));
        grdMatingsSelMate->SetReadOnlyColumns(readOnly);
        return;
    }
    if (mode == 9 || mode == 10) {
        const bool groups = ProgramFlags.CattleStation;
        for (const auto& row : SaleRows()) {
            QStringList cells;
            if (groups)
                cells << row->SaleGroupText;
            if (mode == 9)
                cells << row->ClassName_ << QString::number(row->Tally) << QString::number(row->Identified) << QString::number(row->Unidentified);
            else
                cells << row->ClassName_ << Format(QStringLiteral("%.1f"), {row->AverageWeight}) << Format(QStringLiteral("$%.2f"), {row->PricePerKg})
                      << Format(QStringLiteral("$%.2f"), {row->PricePerHead}) << Format(QStringLiteral("$%.2f"), {row->TotalValue});
            addRow(cells);
            FSaleRows.push_back(row.get());
        }
        return;
    }
    if (!MobPdkList())
        return;
    if (mode == 16 && glsWizardData.IsEdit) {
        QSet<int> keys;
        for (const auto& row : *MobPdkList())
            keys.insert(row->TransferKey);
        for (int i = 0; i < JobAnimals().Count(); ++i)
            if (TAnimalObj* a = JobAnimals().Animal(i); !keys.contains(a->TransferKey)) {
                a->InJob = false;
                a->MobID = a->PdkID = SaLocation::None;
                a->TransferKey = 0;
            }
    }
    for (const auto& holder : *MobPdkList()) {
        TGridObj* row = holder.get();
        switch (mode) {
        case 0:
            if (row->Number <= 0)
                continue;
            addRow({row->MobCode, row->PdkName, GetPaddockName(row->DestPdkID), QString::number(row->Number), QString::number(row->Identified),
                    QString::number(row->Unidentified)});
            break;
        case 11:
            addRow({row->MobCode, row->PdkName, row->PdkName2, QString::number(row->Number), QString::number(row->Identified), QString::number(row->Unidentified)});
            break;
        case 1:
        case 15:
        case 16:
            addRow({mode == 1 ? row->Caption : row->MobCode, QString::number(row->Number), QString::number(row->Identified), QString::number(row->Unidentified)});
            break;
        case 2:
            addRow({row->MobCode, row->PdkName, row->MobType, QString::number(row->Number), QString::number(row->Identified), QString::number(row->Unidentified)});
            break;
        case 5:
        case 20:
            if (!FRows.empty())
                continue;
            addRow({row->MobCode, row->PdkName, QString::number(row->Number), QStringLiteral("0"),
                    QString::number(mode == 5 ? row->AvailableUnidentified : row->Unidentified)});
            break;
        case 18:
        case 19:
            addRow({row->MobCode, row->Description, row->PdkName, QString::number(row->Identified), QString::number(row->Unidentified)});
            break;
        default:
            addRow({row->MobCode, row->PdkName, QString::number(row->Number), QString::number(row->Identified), QString::number(row->Unidentified)});
            break;
        }
        FRows.push_back(row);
    }
}

void TfmSelectAnimal::ShowModeGrid()
{
    TkxStringGrid* grid = GetGrid();
    for (TkxStringGrid* g : {grdMobMove, grdAdjustment, grdMatingsSelAni, grdMatingsSelMate, grdPregTests, grdTreatments, grdSalesSelClass, grdSalesSelClassNCB,
                             grdSalesIdvDetails, grdSalesIdvDetailsNCB, grdAssignID})
        g->SetVisible(g == grid);
    grid->SetFixedRows(1);
}

bool SelectAnimalParts::SexFits(const QString& rowLetter, const TAnimalObj* a)
{
    return rowLetter == QStringLiteral("X") || rowLetter == GetAnimalSexLetter(a).toUpper();
}

QHash<const TListBox*, QMultiHash<QString, TAnimalObj*>>& SelectAnimalParts::ListAnimals()
{
    static QHash<const TListBox*, QMultiHash<QString, TAnimalObj*>> map;
    return map;
}

TModeTexts ModeTexts(int mode)
{
    const QString activity = QStringLiteral("Select a mob and paddock, and then select the animals in this mob and paddock that are ");
    const QString forText = QStringLiteral("Select Animals for") + QLatin1Char(' ');
    const QString out = QStringLiteral("Select a mob and paddock, and then select the animals in this mob and paddock that are transfered out");
    switch (mode) {
    case 0: return {QStringLiteral("Select Animals for Destination Paddock"), QStringLiteral("Select a Mob/Paddock/Destination, and then select the animals to move.")};
    case 1:
        return {QStringLiteral("Select Animals For Stock Adjustments"),
                QStringLiteral("Select an adjustment type, then select the animals that are allocated to this adjustment type")};
    case 2: return {QStringLiteral("Select Animals for Mating"), QStringLiteral("Step 3 : For each Mob and Paddock, select the animals that are mating.")};
    case 3: return {QStringLiteral("Select Mating Pair"), QStringLiteral("Step 4 : Select a male, and then select the females that are mating with it.")};
    case 5:
        return {QStringLiteral("Select Females for Pregnancy Test"),
                QStringLiteral("Step 3 : Select a female, and click on the [>] button to set it for pregnancy test.")};
    case 6: return {forText + QStringLiteral("treatments"), activity + QStringLiteral("treated")};
    case 7: return {forText + QStringLiteral("Supplementary Feedings"), activity + QStringLiteral("fed")};
    case 8: return {forText + QStringLiteral("Sales"), activity + QStringLiteral("sold")};
    case 9:
        return {QStringLiteral("Select Sales Class/Grade for Individual Animals"),
                QStringLiteral("Select a sales group and sales class/grade combination, and then select it's associated animals")};
    case 10:
        return {QStringLiteral("Adjust Weight and Price of Individual Animals"),
                QStringLiteral("Select a sales group and sales class/grade, and adjust the weight and price of individual animals (if needed)")};
    case 11: return {QStringLiteral("Select Animals for Agistment Away"), QStringLiteral("Select a mob and paddock, and select the animals to be agisted away")};
    case 12: return {forText + QStringLiteral("Agistment Return"), activity + QStringLiteral("returned")};
    case 13:
    case 14: return {QStringLiteral("Select Animals for Transfers Out"), out};
    case 15: return {QStringLiteral("Select Animals for Split and Join Stock Classes."), QStringLiteral("Select a Split and Join Stock Class, and then select the animals from mob %s.")};
    case 16: return {QStringLiteral("Select Animals Transfered In"), QStringLiteral("Select a Mob, and then the animals transfered in for that mob.")};
    case 17:
        return {QStringLiteral("Select Animals for Estimated Deaths"),
                QStringLiteral("Select a mob and paddock, and then select the animals in this mob and paddock that are dead")};
    case 18:
        return {QStringLiteral("Assign Identities"), QStringLiteral("Select a Mob/Paddock combination, then select the Ear Tag/Visual IDs to assign identities")};
    case 19:
        return {QStringLiteral("Unassign Identities"), QStringLiteral("Select a Mob/Paddock combination, then select the animals to unassign their identities")};
    case 20: return {QStringLiteral("Select Dams"), QStringLiteral("Select the dams that have given birth.")};
    case 21: return {forText + QStringLiteral("shearing"), activity + QStringLiteral("shorn")};
    default: return {};
    }
}

namespace {

void SetTitle(TkxStringGrid* grid, int col, const QString& title)
{
    TStringList titles;
    titles.Assign(grid->Titles());
    if (col < titles.Count()) {
        titles.SetStrings(col, title);
        grid->SetTitles(titles);
    }
}

} // namespace

void TfmSelectAnimal::kxWizardPanel1Activate()
{
    const int mode = SelectionMode();
    try {
        const bool changeable = !SelectAnimalsViewOnly();
        for (TControl* c : std::initializer_list<TControl*>{btnInclude, btnIncAll, btnExclude, btnExAll, btnToolsLeft, btnToolsRight})
            c->SetEnabled(changeable);
        ShowModeGrid();
        const TModeTexts texts = ModeTexts(mode);
        pnlTitle->SetCaption(texts.Title);
        QString prompt = texts.Prompt;
        if (mode == 15)
            prompt.replace(QStringLiteral("%s"), SplitSource().MobCode);
        lblTop->SetCaption(prompt);
        switch (mode) {
        case 8: SetTitle(grdTreatments, 2, QStringLiteral("Number~sold")); break;
        case 12:
            SetTitle(grdTreatments, 1, QStringLiteral("Agistmen~Paddock"));
            SetTitle(grdTreatments, 2, QStringLiteral("Number~returned"));
            break;
        case 13:
        case 14: SetTitle(grdTreatments, 2, QStringLiteral("Number~Transfered")); break;
        case 17: SetTitle(grdTreatments, 2, QStringLiteral("Number of~Deaths")); break;
        case 11:
            SetTitle(grdMobMove, 2, QStringLiteral("Agistment Paddock"));
            SetTitle(grdMobMove, 3, QStringLiteral("Number~Agisted"));
            break;
        case 15:
            SetTitle(grdAdjustment, 0, QStringLiteral("Split and Join Stock Class~(Mob Code)"));
            lblLeftList->SetCaption(QStringLiteral("Animals from mob <b>%1</b> - <b>%2</b>:").arg(SplitSource().MobCode.toHtmlEscaped(), SplitSource().PdkName.toHtmlEscaped()));
            break;
        case 16:
            SetTitle(grdAdjustment, 0, QStringLiteral("Mob Code"));
            SetTitle(grdAdjustment, 1, QStringLiteral("Number~Transfered"));
            lblLeftList->SetCaption(QStringLiteral("New Animals List"));
            AddNewAnimals1->SetVisible(true);
            break;
        case 20: SetTitle(grdPregTests, 2, QStringLiteral("Number~Of Dams")); break;
        case 3: paBottomLabels->SetVisible(true); break;
        default: break;
        }
        const QString forText = QStringLiteral("Animals selected for") + QLatin1Char(' ');
        switch (mode) {
        case 5: {
            const TAnimalObj* first = JobAnimals().Count() > 0 ? JobAnimals().Animal(0) : nullptr;
            lblLeftList->SetCaption(QStringLiteral("Females in mob <b>%1</b> - <b>%2</b>:").arg(first ? first->MobCode.toHtmlEscaped() : QString(), first ? first->Pdk.toHtmlEscaped() : QString()));
            lblRightList->SetCaption(QStringLiteral("Females selected for pregnancy test:"));
            break;
        }
        case 20:
            if (!FRows.empty())
                lblLeftList->SetCaption(QStringLiteral("Dams in mob <b>%1</b> - <b>%2</b>:").arg(FRows.front()->MobCode.toHtmlEscaped(), FRows.front()->PdkName.toHtmlEscaped()));
            lblRightList->SetCaption(QStringLiteral("Dams that have given birth:"));
            break;
        case 6: lblRightList->SetCaption(forText + QStringLiteral("treatments;")); break;
        case 7: lblRightList->SetCaption(forText + QStringLiteral("Supplementary Feedings:")); break;
        case 8: lblRightList->SetCaption(forText + QStringLiteral("Sales")); break;
        case 12: lblRightList->SetCaption(forText + QStringLiteral("Agistment Return")); break;
        case 13:
        case 14: lblRightList->SetCaption(QStringLiteral("Animals selected for transfers out:")); break;
        case 17: lblRightList->SetCaption(QStringLiteral("Animals that are dead:")); break;
        case 21: lblRightList->SetCaption(forText + QStringLiteral("shearing;")); break;
        default: break;
        }
        LoadRowAnimals();
        LayoutLists();
        if (GetGrid()->isVisible())
            GetGrid()->setFocus();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, ActivatePlace);
    }
    UpdateDetails();
}

void TfmSelectAnimal::UpdateDetails()
{
    const int mode = SelectionMode();
    try {
        TkxStringGrid* grid = GetGrid();
        const int r = std::max(1, grid->Row());
        const int identified = lbxRight->Count();
        TGridObj* row = mode == 3 || mode == 9 || mode == 10 ? nullptr : CurrentRow();
        const auto counts = [&](int numberCol, int idCol, int unidCol, int gridRow) {
            const int number = IntCell(grid->Cells(numberCol, gridRow));
            grid->SetCells(idCol, gridRow, QString::number(identified));
            grid->SetCells(unidCol, gridRow, QString::number(number - identified));
            if (row) {
                row->Identified = identified;
                row->Unidentified = number - identified;
            }
        };
        const QString fromMob = QStringLiteral("Animals from mob <b>%1</b> - <b>%2</b>:");
        switch (mode) {
        case 0:
            if (row) {
                counts(3, 4, 5, r);
                lblLeftList->SetCaption(fromMob.arg(row->MobCode.toHtmlEscaped(), row->PdkName.toHtmlEscaped()));
                lblRightList->SetCaption(QStringLiteral("Animals moved to <b>%1</b>:").arg(GetPaddockName(row->DestPdkID).toHtmlEscaped()));
            }
            break;
        case 11:
            if (row) {
                counts(3, 4, 5, r);
                lblLeftList->SetCaption(fromMob.arg(grid->Cells(0, r).toHtmlEscaped(), grid->Cells(1, r).toHtmlEscaped()));
                lblRightList->SetCaption(QStringLiteral("Animals agisted away"));
            }
            break;
        case 1:
        case 15:
        case 16:
            if (row) {
                counts(1, 2, 3, r);
                if (mode == 15)
                    lblRightList->SetCaption(QStringLiteral("Animals split and join to <b>%1</b>:").arg(GetPaddockName(row->DestPdkID).toHtmlEscaped()));
                if (mode == 16)
                    lblRightList->SetCaption(QStringLiteral("Animals transfered in to mob <b>%1</b>:").arg(row->MobCode.toHtmlEscaped()));
                if (mode == 1) {
                    const int t = row->AdjustmentType;
                    const auto were = [](const QString& what) { return QStringLiteral("Animals that were <b>%1</b>:").arg(what); };
                    lblLeftList->SetCaption(t == 0   ? QStringLiteral("New Animals List")
                                            : t == 3 ? were(QStringLiteral("Dead"))
                                            : t == 5 ? were(QStringLiteral("Rationed"))
                                            : t == 7 ? were(QStringLiteral("Lost"))
                                                     : fromMob.arg(GetMobCode(row->MobID).toHtmlEscaped(), GetPaddockName(row->PdkID).toHtmlEscaped()));
                    static const QString rights[] = {QString(),
                                                     were(QStringLiteral("Removed")),
                                                     were(QStringLiteral("Dead")),
                                                     QStringLiteral("Animals <b>Reinstated from Deaths</b>:"),
                                                     QStringLiteral("Animals used for <b>Rations</b>:"),
                                                     QStringLiteral("Animals <b>Reinstated from Rations</b>:"),
                                                     QStringLiteral("Animals that were <b>Lost</b>:"),
                                                     QStringLiteral("Animals that were <b>Found</b>:")};
                    lblRightList->SetCaption(t == 0 ? were(ProgramFlags.CattleStation ? QStringLiteral("Recovered") : QStringLiteral("Added")) : t < 8 ? rights[t] : QString());
                    AddNewAnimals1->SetVisible(t == 0 && !ProgramFlags.KelmCompanyFlag);
                }
            }
            break;
        case 2:
            if (row) {
                counts(3, 4, 5, r);
                lblLeftList->SetCaption(QStringLiteral("Animals from <b>%1</b> mob <b>%2</b>:").arg(row->MobType.toHtmlEscaped(), row->MobCode.toHtmlEscaped()));
                lblRightList->SetCaption(QStringLiteral("Animals selected for mating:"));
            }
            break;
        case 5:
        case 20:
            if (!FRows.empty()) {
                row = FRows.front();
                counts(2, 3, 4, 1);
            }
            break;
        case 6:
        case 7:
        case 8:
        case 12:
        case 13:
        case 14:
        case 17:
        case 21:
            if (row) {
                counts(2, 3, 4, r);
                lblLeftList->SetCaption(fromMob.arg(grid->Cells(0, r).toHtmlEscaped(), grid->Cells(1, r).toHtmlEscaped()));
            }
            break;
        case 3:
            if (TAnimalObj* sire = CurrentSire()) {
                grid->SetCells(5, r, QString::number(identified));
                lblLeftList->SetCaption(QStringLiteral("Females (with identification):"));
                lblRightList->SetCaption(QStringLiteral("Females mating with <b>%1</b>:").arg(sire->VisualID.toHtmlEscaped()));
                PlaceMatingTypeCombo();
            }
            break;
        case 9:
            if (TSalesDetailsObj* sale = CurrentSaleRow()) {
                const int shift = ProgramFlags.CattleStation ? 0 : 1;
                sale->Identified = identified;
                sale->Unidentified = sale->Tally - identified;
                grid->SetCells(3 - shift, r, QString::number(sale->Identified));
                grid->SetCells(4 - shift, r, QString::number(sale->Unidentified));
                lblLeftList->SetCaption(ProgramFlags.CattleStation ? QStringLiteral("Animals in sales group <b>%1</b>:").arg(grid->Cells(0, r).toHtmlEscaped())
                                                                   : QStringLiteral("Animals To Sell"));
                lblRightList->SetCaption(QStringLiteral("Animals Sold with class/grade of <b>%1</b>:").arg(grid->Cells(1 - shift, r).toHtmlEscaped()));
            }
            break;
        case 18:
        case 19:
            if (row) {
                row->AssignValue = identified;
                const int sign = mode == 18 ? 1 : -1;
                grid->SetCells(3, r, QString::number(row->Identified + sign * identified));
                grid->SetCells(4, r, QString::number(row->Unidentified - sign * identified));
                if (mode == 18) {
                    lblLeftList->SetCaption(QStringLiteral("New Animals List"));
                    lblRightList->SetCaption(QStringLiteral("Identified Animals : <b>%1</b> - <b>%2</b>").arg(row->MobCode.toHtmlEscaped(), row->PdkName.toHtmlEscaped()));
                } else {
                    lblLeftList->SetCaption(QStringLiteral("Animals from <b>%1</b> - <b>%2</b>").arg(row->MobCode.toHtmlEscaped(), row->PdkName.toHtmlEscaped()));
                    lblRightList->SetCaption(QStringLiteral("Unassigned identities"));
                }
            }
            break;
        default: break;
        }
        lblNumFromPdk->SetCaption(QStringLiteral("Total : %1").arg(lbxLeft->Count()));
        lblNumSelected->SetCaption(QStringLiteral("Total : %1").arg(lbxRight->Count()));
        lblFromPdkSelected->SetCaption(QStringLiteral("Selected : %1").arg(lbxLeft->SelCount()));
        lblSelectedSelected->SetCaption(QStringLiteral("Selected : %1").arg(lbxRight->SelCount()));
        SetButtons();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, DetailsPlace);
    }
}

void TfmSelectAnimal::SetButtons()
{
    const int mode = SelectionMode();
    if (FDialog) {
        if (mode == 18)
            btnOk->SetEnabled(CanFinishSelection());
        return;
    }
    if (!WizardForm || WizardForm->CurrentForm != this)
        return;
    const bool finish = CanFinishSelection();
    WizardForm->Next->SetEnabled(CanMoveNext());
    WizardForm->CanFinish = finish;
    WizardForm->Commit->SetEnabled(finish);
}

void TfmSelectAnimal::kxWizardPanel1Exit()
{
    const bool forward = WizardForm && WizardForm->MovingForward;
    const int mode = SelectionMode();
    cbxMatingType->SetVisible(false);
    if (mode == 2 && !forward) {
        if (MobPdkList())
            MobPdkList()->clear();
        JobAnimals().Clear();
    }
}

void TfmSelectAnimal::LayoutLists()
{
    for (TPanel* panel : {pnlTop, pnlBottom})
        for (TkxStringGrid* g : {grdMobMove, grdAdjustment, grdMatingsSelAni, grdMatingsSelMate, grdPregTests, grdTreatments, grdSalesSelClass, grdSalesSelClassNCB,
                                 grdSalesIdvDetails, grdSalesIdvDetailsNCB, grdAssignID})
            if (g->parentWidget() == panel)
                g->SetBounds(5, lblTop->Top() + lblTop->Height() + 2, std::max(50, panel->Width() - 10),
                             std::max(40, panel->Height() - (lblTop->Top() + lblTop->Height() + 2) - 5));
    if (cbxMatingType && SelectionMode() == 3 && grdMatingsSelMate->isVisible() && cbxMatingType->Items().Count() > 0)
        PlaceMatingTypeCombo();
    const int mid = paSelectAnimal->Width() / 2 - pnlIncExc->Width() / 2;
    pnlIncExc->SetBounds(mid, 0, pnlIncExc->Width(), paSelectAnimal->Height());
    paLeft->SetBounds(2, 0, std::max(40, mid - 2), paSelectAnimal->Height());
    paRight->SetBounds(mid + pnlIncExc->Width(), 0, std::max(40, mid - 2), paSelectAnimal->Height());
}
