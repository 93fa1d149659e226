/*
 * Builds and runs the form on which the user picks a report, its areas, its items and its seasons
 * or dates. The constructor creates and wires the controls, FormCreate prepares the shared
 * selection lists, and FormShow loads the areas. The areas are held twice, in a tree and in a flat
 * list whose line i stands for leaf i of the tree, and SyncAreaSelection carries the choices from
 * one to the other. GetSelections syncs them and passes the lists to GetSelectionsFrom. Tree nodes
 * and list lines carry bare object addresses, so a refill empties the controls before it drops the
 * objects.
 */
#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeWidgetItem>
#include <climits>

// Set by FormCreate and reset by the destructor, which clears it only when it still points to the
// form being destroyed. It is nullptr while no selector has been created.
T_ReportSelector* CurrentReportSelector = nullptr;
// True while FormCreate runs. The click and change handlers test it, so filling a control there
// doesn't start a sync between half-filled lists.
bool SelectorIsBuilding = false;

namespace {

// The address of a node's object, kept as a quintptr in column 0; 0 stands for a node without one,
// such as a group heading.
constexpr int AreaObjectRole = Qt::UserRole;
constexpr int AreaImageRole = Qt::UserRole + 1;

TButton* CommandButton(QWidget* parent, const QString& name, const QString& caption, int tag, int left, int top)
{
    auto* b = new TButton(parent, name, caption);
    b->SetBounds(left, top, 80, 23);
    b->SetTag(tag);
    return b;
}

// The Select All / De-Select All / Invert Selections column beside a selection list; the
// buttons' tags run from firstTag so one click handler tells them apart.
void SelectionButtons(QWidget* parent, const QString& selectAll, const QString& deselectAll, const QString& invert,
                      int firstTag, int left, int top, TButton*& selectButton, TButton*& deselectButton, TButton*& invertButton)
{
    // The tops are 27 apart for buttons 23 high, which leaves the same gap of 4 that
    // LayoutListGroup uses when it stacks them again.
    selectButton = CommandButton(parent, selectAll, QStringLiteral("Select All"), firstTag, left, top);
    deselectButton = CommandButton(parent, deselectAll, QStringLiteral("De-Select All"), firstTag + 1, left, top + 27);
    invertButton = CommandButton(parent, invert, QStringLiteral("Invert Selections"), firstTag + 2, left, top + 54);
}

} // namespace

// The bounds set here are starting positions: LayoutSelectionControls later resizes the item, area
// and season lists and restacks their buttons to fit the captions. The area and item lists stay
// empty here; the areas come with FormShow and the seasons with FormCreate.
T_ReportSelector::T_ReportSelector(TComponent* owner, const QString& name)
    : TForm(owner, name)
{
    SetHelpContext(12000);
    SetBorderStyle(bsSingle);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(770);
    SetClientHeight(550);

    pnlTop = new TPanel(this, QStringLiteral("pnlTop"));
    pnlTop->SetAlign(alTop);
    pnlTop->SetHeight(36);
    btnSelectFarm = new TButton(pnlTop, QStringLiteral("btnSelectFarm"), QStringLiteral("Select Reporting Entities or Farms..."));
    btnSelectFarm->SetBounds(8, 6, 240, 25);
    btDoIt = new TButton(pnlTop, QStringLiteral("btDoIt"), QStringLiteral("&Generate Report"));
    btDoIt->SetBounds(500, 6, 110, 25);
    btDoIt->SetHint(QStringLiteral("Generate the selected report"));
    btCancel = new TButton(pnlTop, QStringLiteral("btCancel"), QStringLiteral("&Close"));
    btCancel->SetBounds(615, 6, 70, 25);
    btCancel->SetHint(QStringLiteral("Close the window"));
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
    btHelp = new TButton(pnlTop, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(690, 6, 70, 25);
    btHelp->SetHint(QStringLiteral("Access help for the current screen"));

    GroupBox1 = new TGroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Step &1 : Select Report "));
    GroupBox1->SetBounds(4, 40, 490, 60);
    cbReportList = new TComboBox(GroupBox1, QStringLiteral("cbReportList"));
    cbReportList->SetStyle(csDropDownList);
    cbReportList->SetBounds(8, 20, 300, 22);
    cbReportList->SetHint(QStringLiteral("Select the type of report"));
    chkClientGrouping = new TCheckBox(GroupBox1, QStringLiteral("chkClientGrouping"), QStringLiteral("Group by Business Unit"));
    chkClientGrouping->SetBounds(320, 22, 160, 17);

    grpSelect_1 = new TGroupBox(this, QStringLiteral("grpSelect_1"), QStringLiteral("Step &2"));
    grpSelect_1->SetBounds(4, 104, 490, 150);
    AvailableItems = new TListBox(grpSelect_1, QStringLiteral("AvailableItems"));
    AvailableItems->SetMultiSelect(true);
    AvailableItems->SetBounds(4, 17, 380, 125);
    SelectionButtons(grpSelect_1, QStringLiteral("SelectAll"), QStringLiteral("DeSelectAll"), QStringLiteral("Invert"), 0, 400, 17,
                     SelectAll, DeSelectAll, Invert);

    // This panel holds two controls in the same place: the page control with the management groups
    // and the area group grpSelect_2. FillAreas hides the first and gives the second the whole
    // panel.
    kxBackPanel = new TPanel(this, QStringLiteral("kxBackPanel"));
    kxBackPanel->SetBounds(4, 258, 490, 288);
    kxBackPanel->SetBevelOuter(bvNone);
    pcPaddocks = new TPageControl(kxBackPanel, QStringLiteral("pcPaddocks"));
    pcPaddocks->SetBounds(0, 0, 490, 288);
    pcPaddocks->SetVisible(false);
    tbsPaddocks = new TTabSheet(pcPaddocks, QStringLiteral("tbsPaddocks"), QStringLiteral("Paddocks"));
    tbsManagementGroups = new TTabSheet(pcPaddocks, QStringLiteral("tbsManagementGroups"), QStringLiteral("Management Groups"));
    grpSelect_3 = new TGroupBox(tbsManagementGroups, QStringLiteral("grpSelect_3"), QStringLiteral("Step &3"));
    grpSelect_3->SetBounds(0, 0, 484, 262);
    cbxMGSeason = new TComboBox(grpSelect_3, QStringLiteral("cbxMGSeason"));
    cbxMGSeason->SetBounds(60, 17, 100, 21);
    cbxMGSeason->SetHint(QStringLiteral("Select Season"));
    cbxMGCategory = new TComboBox(grpSelect_3, QStringLiteral("cbxMGCategory"));
    cbxMGCategory->SetBounds(230, 17, 150, 21);
    cbxMGCategory->SetHint(QStringLiteral("Select management group"));
    moMGPaddocks = new TMultiOutline(grpSelect_3, QStringLiteral("moMGPaddocks"));
    moMGPaddocks->SetBounds(4, 44, 380, 210);
    moMGPaddocks->SetItemSeparator(QString(QChar(178)));
    SelectionButtons(grpSelect_3, QStringLiteral("Select4"), QStringLiteral("DeselectAll4"), QStringLiteral("Invert4"), 9, 395, 44,
                     Select4, DeselectAll4, Invert4);
    grpSelect_2 = new TGroupBox(kxBackPanel, QStringLiteral("grpSelect_2"), QStringLiteral("Step &3"));
    grpSelect_2->SetBounds(0, 0, 490, 288);
    // Page 0 holds the tree and page 1 the flat list. The "Display as list" box switches between
    // them by page index, so the order of the two AddPage calls matters.
    NoteBook1 = new TNotebook(grpSelect_2, QStringLiteral("NoteBook1"));
    NoteBook1->SetBounds(4, 17, 380, 265);
    TPage* mo = NoteBook1->AddPage(QStringLiteral("MO"), QStringLiteral("MO"));
    TPage* lb = NoteBook1->AddPage(QStringLiteral("LB"), QStringLiteral("LB"));
    tvAvailableAreas = new TkxTreeView(mo, QStringLiteral("tvAvailableAreas"));
    tvAvailableAreas->SetMultiSelect(true);
    tvAvailableAreas->SetHint(QStringLiteral("Right Click for more options..."));
    tvAvailableAreas->SetBounds(0, 0, 380, 265);
    AvailableAreas = new TListBox(lb, QStringLiteral("AvailableAreas"));
    AvailableAreas->SetMultiSelect(true);
    AvailableAreas->SetBounds(0, 0, 380, 265);
    SelectionButtons(grpSelect_2, QStringLiteral("SelectAll2"), QStringLiteral("DeSelectAll2"), QStringLiteral("Invert2"), 3, 400, 17,
                     SelectAll2, DeSelectAll2, Invert2);
    lblIndicator = new TLabel(grpSelect_2, QStringLiteral("lblIndicator"), QStringLiteral("Display Only..."));
    lblIndicator->SetBounds(400, 110, 80, 15);
    CurrentPdk = new TCheckBox(grpSelect_2, QStringLiteral("CurrentPdk"), QStringLiteral("Current Paddocks"));
    CurrentPdk->SetBounds(400, 128, 85, 17);
    CurrentPdk->SetHint(QStringLiteral("Click to display current paddocks only"));
    // Hidden here, yet FillFarmsAndPaddocks reads its Checked state whether or not it shows.
    cbIndicatorPdks = new TCheckBox(grpSelect_2, QStringLiteral("cbIndicatorPdks"), QStringLiteral("Indicator Paddocks"));
    cbIndicatorPdks->SetBounds(400, 148, 85, 17);
    cbIndicatorPdks->SetVisible(false);
    ListOrMO = new TCheckBox(grpSelect_2, QStringLiteral("ListOrMO"), QStringLiteral("Display as list"));
    ListOrMO->SetBounds(400, 190, 85, 17);

    GrpReportDateType = new TRadioGroup(this, QStringLiteral("GrpReportDateType"), QStringLiteral("Step &4 : Report Date Selection "));
    GrpReportDateType->SetBounds(498, 40, 268, 64);
    GrpReportDateType->Items().AddStrings(QStringList{"Generate Report for Selected Season(s)", "Generate Report between Two Dates"});
    GrpReportDateType->SetItemIndex(0);
    grpYearSelection = new TGroupBox(this, QStringLiteral("grpYearSelection"), QStringLiteral("Season Selection"));
    grpYearSelection->SetBounds(498, 108, 268, 250);
    YearList = new TListBox(grpYearSelection, QStringLiteral("YearList"));
    YearList->SetMultiSelect(true);
    YearList->SetBounds(4, 17, 160, 225);
    SelectionButtons(grpYearSelection, QStringLiteral("Select3"), QStringLiteral("DeselectAll3"), QStringLiteral("Invert3"), 6, 180, 17,
                     Select3, DeselectAll3, Invert3);
    lblBudgetReport = new TLabel(grpYearSelection, QStringLiteral("lblBudgetReport"), QStringLiteral("Budget Report For "));
    lblBudgetReport->SetVisible(false);
    lblBudgetReport2 = new TLabel(grpYearSelection, QStringLiteral("lblBudgetReport2"), QStringLiteral("Budget Report For "));
    lblBudgetReport2->SetVisible(false);
    grpDateSelection = new TGroupBox(this, QStringLiteral("grpDateSelection"), QStringLiteral("Date Selection"));
    // Same bounds as the season group: the two take turns in one place, and the date type decides
    // which of them is visible.
    grpDateSelection->SetBounds(498, 108, 268, 250);
    grpDateSelection->SetVisible(false);
    DatePanel1 = new TDatePanel(grpDateSelection, QStringLiteral("DatePanel1"));
    DatePanel1->SetBounds(4, 17, 260, 120);
    DatePanel1->SetDateSelectionCaption(QStringLiteral("Date selection"));
    DatePanel1->SetStartingDateCaption(QStringLiteral("Starting date"));
    DatePanel1->SetEndingDateCaption(QStringLiteral("Ending date"));
    mnuAreas = new TPopupMenu(this, QStringLiteral("mnuAreas"));
    struct TAreaMenuItem { const char* name; const char* caption; int tag; };
    // Tags 3 and 4 are those of the area buttons SelectAll2 and DeSelectAll2, so the menu and the
    // buttons run the same code in ChangeStateClick. Tags 12 and 13 belong to the menu alone. The
    // separator's tag of -1 keeps it from getting a handler.
    for (const TAreaMenuItem m : {TAreaMenuItem{"PdksSelectAll1", "Select All", 3}, TAreaMenuItem{"PdksDeSelectAll1", "De-Select All", 4},
                                  TAreaMenuItem{"N1", "-", -1}, TAreaMenuItem{"PdksExpandAll1", "&Expand All", 12},
                                  TAreaMenuItem{"PdksCollapseAll1", "Co&llapse All", 13}}) {
        auto* item = new TMenuItem(this, QString::fromLatin1(m.name), QString::fromLatin1(m.caption));
        item->SetTag(m.tag);
        if (m.tag >= 0)
            item->OnClick = [this, tag = m.tag](TObject*) { ChangeStateClick(tag); };
        mnuAreas->Items()->Add(item);
    }
    tvAvailableAreas->SetPopupMenu(mnuAreas);
    FullorSummary = new TRadioGroup(this, QStringLiteral("FullorSummary"), QStringLiteral("Step &5 : Select Report Style"));
    FullorSummary->SetBounds(498, 362, 268, 50);
    FullorSummary->SetColumns(2);
    FullorSummary->Items().AddStrings(QStringList{"Full detailed report", "Summary report only"});
    FullorSummary->SetItemIndex(0);
    auto* panel2 = new TPanel(this, QStringLiteral("Panel2"));
    panel2->SetBounds(498, 416, 268, 130);
    ReportTitle = new TLabel(panel2, QStringLiteral("ReportTitle"));
    ReportTitle->SetBounds(4, 4, 260, 18);
    TheStory = new TLabel(panel2, QStringLiteral("TheStory"));
    TheStory->SetBounds(4, 26, 260, 100);
    TheStory->SetWordWrap(true);

    for (TButton* b : {SelectAll, DeSelectAll, Invert, SelectAll2, DeSelectAll2, Invert2, Select3, DeselectAll3, Invert3, Select4,
                       DeselectAll4, Invert4})
        b->OnClick = [this, b](TObject*) { ChangeStateClick(b->Tag()); };
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    btHelp->OnClick = [](TObject*) { Application->HelpContext(12000); };
    cbReportList->OnChange = [this](TObject*) { cbReportListChange(); };
    ListOrMO->OnClick = [this](TObject*) {
        if (SelectorIsBuilding)
            return;
        // The sync runs before the page turns. The box already has its new state here, so ticking
        // it copies the list to the tree and clearing it copies the tree to the list. Ticking
        // loses nothing, because each click in the tree has already copied its choices to the
        // list.
        SyncAreaSelection(false);
        NoteBook1->SetPageIndex(ListOrMO->Checked() ? 1 : 0);
    };
    AvailableAreas->OnClick = [this](TObject*) {
        if (!SelectorIsBuilding)
            SyncAreaSelection(false);
    };
    tvAvailableAreas->OnClick = [this](TObject*) {
        if (!SelectorIsBuilding)
            SyncAreaSelection(false);
    };
    moMGPaddocks->OnClick = [this](TObject*) {
        if (SelectorIsBuilding)
            return;
        // Outline items count from 1, so an index of 0 or less means that no node is selected.
        if (int index = moMGPaddocks->SelectedItem(); index > 0)
            SetMGPaddocksSelect(moMGPaddocks->Items(index));
        SyncAreaSelection(false);
    };
    for (TComboBox* box : {cbxMGSeason, cbxMGCategory})
        box->OnChange = [this](TObject*) {
            // A new season or category matters only while the management groups page is in use;
            // otherwise the choices are left as they are.
            if (SelectorIsBuilding || !ManagementGroupsActive())
                return;
            TCursorGuard busy;
            SyncAreaSelection(true);
        };
    // The sync before the page turns takes its direction from the page being left, since
    // ManagementGroupsActive still sees that page as the active one. The sync after the turn goes
    // from the list to the tree, whichever page is now shown.
    pcPaddocks->OnChanging = [this](TObject*, bool&) {
        if (!SelectorIsBuilding)
            SyncAreaSelection(false);
    };
    pcPaddocks->OnChange = [this](TObject*) { SyncAreaSelection(true); };
    CurrentPdk->OnClick = [this](TObject*) {
        if (SelectorIsBuilding)
            return;
        TCursorGuard busy;
        // The selection is dropped first because the tree is about to be rebuilt with other
        // paddocks. The -999 asks for the areas without limiting them to one paddock.
        tvAvailableAreas->UnSelectAllNodes();
        LoadAreas(-999);
    };
    GrpReportDateType->OnClick = [this](TObject*) {
        const bool range = IsDateRangeMode();
        // An empty season list never filters, so clearing it keeps seasons from an earlier report
        // from narrowing a date-range report. The list is nullptr until FormCreate has made it.
        if (range && ChosenSeasons)
            ChosenSeasons->Clear();
        grpYearSelection->SetVisible(!range);
        grpDateSelection->SetVisible(range);
    };
    OnShow = [this](TObject*) { FormShow(); };
    OnActivate = [this](TObject*) {
        if (cbReportList->ItemIndex() >= 0)
            ReportTitle->SetCaption(cbReportList->Text());
        // The step captions are remembered without their "&" as the starting point for
        // cbReportListChange, which translates a caption only when it differs from the remembered
        // one. Until FFirstActivation is cleared here, that method does no more than the layout.
        FStep1Caption = QString(grpSelect_1->Text()).remove(QLatin1Char('&'));
        FStep2Caption = QString(grpSelect_2->Text()).remove(QLatin1Char('&'));
        FFirstActivation = false;
    };
    OnCreate = [this](TObject*) { FormCreate(); };
}

T_ReportSelector::~T_ReportSelector()
{
    // An exception that left a destructor would end the program, so errors are shown here instead.
    try {
        if (CurrentReportSelector == this)
            CurrentReportSelector = nullptr;
        // FormCreate reads this ID to decide whether the season list is shown, so a value left
        // behind would make the next selector open as a budget selector.
        PABRState.ReportBudgetID = 0;
        // The nodes hold bare addresses of the objects in FAreaObjects. That member is destroyed
        // after this body has run, so the tree is emptied while the objects still exist.
        tvAvailableAreas->clear();
        FreeSelectionLists();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("T_ReportSelector.FormDestroy()"));
    }
}

void T_ReportSelector::FormCreate()
{
    GroupByBusinessUnit = false;
    AreaKind = 1;
    // The rollback restores the flag on each way out, also when one of the calls below raises.
    // Without that the handlers would stay switched off.
    QScopedValueRollback<bool> building(SelectorIsBuilding, true);
    FFirstActivation = true;
    TCursorGuard busy;
    SetupFarmButton();
    NoteBook1->SetPageIndex(0);
    if (cbReportList->Items().Count() > 0)
        cbReportList->SetItemIndex(0);
    FillYears(YearList);
    // A budget ID other than 0 replaces the choice of seasons: the list and its buttons disappear.
    // The budget labels appear only for an ID above 0, so a negative one leaves the group without
    // either.
    if (PABRState.ReportBudgetID != 0) {
        for (QWidget* w : {static_cast<QWidget*>(YearList), static_cast<QWidget*>(Select3), static_cast<QWidget*>(DeselectAll3),
                           static_cast<QWidget*>(Invert3)})
            w->setVisible(false);
        lblBudgetReport->SetVisible(PABRState.ReportBudgetID > 0);
        lblBudgetReport2->SetVisible(PABRState.ReportBudgetID > 0);
    }
    // Makes the shared lists that GetSelections fills; the destructor frees them again.
    CreateSelectionLists();
    chkClientGrouping->SetVisible(false);
    CurrentReportSelector = this;
    FillDateRangePresets(DatePanel1);
}

// Wraps the OnShow handler in place at the time of the call, so it must be called after the
// constructor has set that handler. The earlier handler runs first and loads the areas, then the
// first report is chosen and reportChange is called. reportChange also runs when the report list
// is empty, so it must cope with an ItemIndex of -1.
void T_ReportSelector::ChooseFirstReportWhenShown(const std::function<void()>& reportChange)
{
    const TNotifyEvent baseShow = OnShow;
    OnShow = [this, baseShow, reportChange](TObject* sender) {
        if (baseShow)
            baseShow(sender);
        if (cbReportList->Items().Count() > 0)
            cbReportList->SetItemIndex(0);
        reportChange();
    };
}

void T_ReportSelector::FormShow()
{
    // The areas are loaded at each showing, not just at the first, so changes made while the form
    // was hidden appear. Any earlier choice of areas is lost with the old lines.
    RefreshLists(true, true);
    // A selector that takes no season or date (its date type hidden) keeps both hidden.
    if (!GrpReportDateType->isHidden()) {
        grpDateSelection->SetVisible(GrpReportDateType->ItemIndex() == 1);
        grpYearSelection->SetVisible(GrpReportDateType->ItemIndex() == 0);
    }
    ApplyTerminologyToComponent(ClassName(), cbReportList);
    if (cbReportList->Items().Count() > 0 && cbReportList->ItemIndex() < 0)
        cbReportList->SetItemIndex(0);
    chkClientGrouping->SetVisible(false);
}

// Places control under previous and returns the control that the next one goes under. A null or
// hidden control returns previous, so it leaves no hole in the column. With no previous the
// control keeps its place and becomes the top of the stack. For example, unscaled and with a gap
// of 4, under a button at top 17 and 23 high the next button goes to 44, and a check box to 48.
TControl* StackBelow(TControl* previous, TControl* control, int gap)
{
    if (!control || !control->Visible())
        return previous;
    if (!previous)
        return control;
    // The step from the buttons to the first other control gets a double gap, which sets the two
    // groups apart. A bevel right under a button is therefore not needed as a divider and is
    // hidden; the next control then stacks under the button itself.
    const bool afterButton = dynamic_cast<TButton*>(previous) != nullptr;
    if (afterButton && dynamic_cast<TBevel*>(control)) {
        control->SetVisible(false);
        return previous;
    }
    const bool isButton = dynamic_cast<TButton*>(control) != nullptr;
    const int space = ScaleY(control->Widget(), afterButton && !isButton ? 2 * gap : gap);
    control->SetLeft(previous->Left());
    control->SetTop(previous->Top() + previous->Height() + space);
    return control;
}

namespace {

// The width of a column of selection buttons: the widest its visible controls are or need.
int SelectionColumnWidth(std::initializer_list<TControl*> column)
{
    int width = 0;
    for (TControl* c : column)
        if (c && c->Visible())
            width = std::max({width, c->Width(), CaptionWidthNeeded(c->Widget())});
    return width;
}

} // namespace

// Fits a list and its column of buttons into the group around them, from the group's present size,
// so it can be called again after any change of size, caption or visibility. The list takes the
// space left of the column, the buttons stand against the right edge, and the controls in
// underButtons follow below them. Without a select button no width is kept for buttons.
void LayoutListGroup(TControl* list, TControl* header, TControl* invert, TControl* deselect, TControl* select,
                     std::initializer_list<TControl*> underButtons)
{
    QWidget* group = list->ParentWidget();
    if (!group)
        return;
    // A list that stands in a container of its own (a notebook page): the container is sized.
    TControl* box = list;
    if (!dynamic_cast<TGroupBox*>(group))
        if (TControl* container = list->Parent(); container && container->Parent())
            box = dynamic_cast<TPage*>(container) ? container->Parent() : container;
    QWidget* frame = box->ParentWidget();
    const auto x = [frame](int v) { return ScaleX(frame, v); };
    const auto y = [frame](int v) { return ScaleY(frame, v); };
    // The column is as wide as the widest of its buttons and of the controls under them needs.
    int column = select ? SelectionColumnWidth({select, deselect, invert}) : 0;
    // Controls under the buttons count with the width their caption needs, not with their present
    // width, so a check box that was made wide doesn't widen the column.
    for (TControl* c : underButtons)
        if (c && c->Visible())
            column = std::max(column, CaptionWidthNeeded(c->Widget()));
    const int top = header ? header->Top() + header->Height() + y(10) : y(17);
    // The 24 is made up of 4 at the left, 12 between list and column, and 8 at the right. In a
    // frame 490 wide with a column of 80, unscaled, the list is 386 wide and ends at 390, and the
    // buttons start at 402. The height never falls below 20, so a very low frame can't give a
    // negative one.
    box->SetBounds(x(4), top, frame->width() - column - x(24), std::max(y(20), frame->height() - y(6) - top));
    if (box != list)
        list->SetBounds(0, 0, box->Width(), box->Height());
    // The buttons get one common width before they are stacked. SelectionColumnWidth has already
    // made sure that it holds the longest visible caption.
    for (TControl* b : {select, deselect, invert})
        if (b)
            b->SetWidth(column);
    if (select) {
        select->SetLeft(frame->width() - x(8) - column);
        select->SetTop(top);
    }
    // StackBelow returns the last control that took part, so the controls under the buttons follow
    // on correctly when deselect or invert is hidden or missing.
    TControl* last = StackBelow(StackBelow(select, deselect, 4), invert, 4);
    for (TControl* c : underButtons) {
        // A control grows to the width its caption needs, but no wider than the column. Bevels
        // keep their width because they have no caption to fit.
        if (c && c->Visible() && !dynamic_cast<TBevel*>(c))
            c->SetWidth(std::min(column, std::max(c->Width(), CaptionWidthNeeded(c->Widget()))));
        last = StackBelow(last, c, 4);
    }
}

void T_ReportSelector::LayoutSelectionControls()
{
    LayoutListGroup(AvailableItems, nullptr, Invert, DeSelectAll, SelectAll);
    // Under the area buttons: the display choices.
    LayoutListGroup(AvailableAreas, nullptr, Invert2, DeSelectAll2, SelectAll2, {lblIndicator, CurrentPdk, cbIndicatorPdks, ListOrMO});
    // LayoutListGroup sized the notebook and the flat list on it, but knows nothing of the tree on
    // the other page. The tree therefore takes the notebook's size here, and must do so after that
    // call.
    tvAvailableAreas->SetBounds(0, 0, NoteBook1->Width(), NoteBook1->Height());
    LayoutListGroup(YearList, nullptr, Invert3, DeselectAll3, Select3);
}

void T_ReportSelector::SetupFarmButton()
{
    btnSelectFarm->SetVisible(false);
    btnSelectFarm->SetEnabled(btnSelectFarm->Visible());
}

// The second parameter, for reloading items, has no name and is not used here: this version
// reloads areas only. The layout runs in either case, since captions or visible controls may have
// changed without a reload.
void T_ReportSelector::RefreshAreasAndLayout(bool reloadAreas, bool, int pdkID)
{
    TCursorGuard busy;
    if (reloadAreas)
        LoadAreas(pdkID);
    LayoutSelectionControls();
}

void T_ReportSelector::RefreshLists(bool reloadAreas, bool reloadItems)
{
    TCursorGuard busy;
    RefreshAreasAndLayout(reloadAreas, reloadItems, -999);
}

void T_ReportSelector::LoadAreas(int pdkID)
{
    FillAreas(GetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false), pdkID);
}

// Loads the areas for the current AreaKind: 0 crop varieties, 1 paddocks, 2 mobs, 3 paddocks with
// the yards, 4 the areas of FillCustomAreas. For another value the areas already loaded stay. A
// pdkID of -999 means no limit to one paddock; kinds 0, 2 and 4 take no account of it.
void T_ReportSelector::FillAreas(bool includeOverheads, int pdkID)
{
    pcPaddocks->SetVisible(false);
    grpSelect_2->SetParent(kxBackPanel);
    grpSelect_2->SetBounds(0, 0, kxBackPanel->Width(), kxBackPanel->Height());
    switch (AreaKind) {
    case 0: FillCropVarieties(false); break;
    case 1: {
        int overheadsPdk = -999;
        // Overhead paddocks belong to farm -20, which the main query of FillFarmsAndPaddocks
        // leaves out. When the one paddock asked for is such a paddock, the overheads are switched
        // on whatever the setting says, and limited to it. For pdkID 57 with FarmID -20,
        // includeOverheads becomes true and overheadsPdk 57. A paddock that isn't found gives -999
        // and changes nothing.
        if (pdkID != -999 && GetIntegerFromSQL(QStringLiteral("SELECT FarmID FROM PdkStats WHERE PdkID = :PdkID"),
                                               TSQLParams{{"PdkID", pdkID}}, -999)
                                 == -20) {
            includeOverheads = true;
            overheadsPdk = pdkID;
        }
        FillFarmsAndPaddocks(false, pdkID, includeOverheads, overheadsPdk);
        break;
    }
    case 2: FillMobs(); break;
    case 3: FillFarmsAndPaddocks(true, pdkID, includeOverheads, -999); break;
    case 4: FillCustomAreas(); break;
    }
}

// Gives nullptr for no node, for a group heading and for a leaf whose object is of another class,
// such as the TIntegerObj of varieties and mobs. The address goes back through TObject, the type
// AddNode stored it as; a cast straight to TReportAreaObject would skip the check of the class.
TReportAreaObject* T_ReportSelector::AreaOf(QTreeWidgetItem* node)
{
    return node ? dynamic_cast<TReportAreaObject*>(reinterpret_cast<TObject*>(node->data(0, AreaObjectRole).value<quintptr>())) : nullptr;
}

// The node doesn't own the object: the caller must keep it alive as long as the node. A null
// parent makes a top-level node.
QTreeWidgetItem* T_ReportSelector::AddNode(QTreeWidgetItem* parent, const QString& text, int image, TObject* object)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvAvailableAreas);
    node->setText(0, text);
    node->setData(0, AreaImageRole, image);
    node->setData(0, AreaObjectRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(object)));
    return node;
}

// Builds a two-level tree from sorted rows, with a new heading whenever the group's name changes.
// The rows must be ordered by groupField, or a group would appear several times. Rows with the
// groups A, A, B give heading A with two leaves and heading B with one. leafOfRow reads the row
// the query stands on and returns a new object, which FAreaObjects takes over.
void T_ReportSelector::AddGroupedAreas(TkxQuery& rows, const QString& groupField, int groupImage, int leafImage,
                                       const std::function<TGroupedLeaf()>& leafOfRow)
{
    QTreeWidgetItem* groupNode = nullptr;
    QString group;
    bool first = true;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString name = rows.FieldByName(groupField)->AsString();
        // The flag is needed for a first group whose name is empty: it equals the empty starting
        // value of group, so without the flag its leaves would get no heading.
        if (first || name != group) {
            group = name;
            first = false;
            groupNode = AddNode(nullptr, group, groupImage, nullptr);
        }
        const TGroupedLeaf leaf = leafOfRow();
        FAreaObjects.emplace_back(leaf.Object);
        AddNode(groupNode, leaf.Text, leafImage, leaf.Object);
    }
}

void T_ReportSelector::ClearAreas()
{
    // The tree and the list go first because both hold addresses of the objects freed at the end.
    tvAvailableAreas->UnSelectAllNodes();
    tvAvailableAreas->clear();
    AvailableAreas->Clear();
    // The chosen areas hold copies, so the objects of the old lines can go.
    FAreaObjects.clear();
}

// Adds one line per leaf in the order of the leaves, which SyncAreaSelection relies on when it
// pairs line i with leaf i. A report area gives its key text, so a paddock's line also names the
// farm; another object gives the text of its node. The objects are shared with the tree, not
// copied.
void T_ReportSelector::FillListFromTree()
{
    AvailableAreas->Clear();
    for (QTreeWidgetItem* leaf : tvAvailableAreas->GetLowestNodeList()) {
        TObject* object = reinterpret_cast<TObject*>(leaf->data(0, AreaObjectRole).value<quintptr>());
        if (auto* area = dynamic_cast<TReportAreaObject*>(object))
            AvailableAreas->Items().AddObject(area->KeyText, area);
        else if (object)
            AvailableAreas->Items().AddObject(leaf->text(0), object);
        else
            AvailableAreas->Items().Add(leaf->text(0));
    }
}

// Fills the tree with the yards if asked for, then the farms with their paddocks, then the
// overheads, and copies the result to the list. Each object goes to FAreaObjects as soon as it is
// made, and the nodes only refer to it. Farms that fail the farm filter are left out with their
// paddocks.
void T_ReportSelector::FillFarmsAndPaddocks(bool includeYards, int pdkID, bool includeOverheads, int overheadsPdkID)
{
    tvAvailableAreas->setUpdatesEnabled(false);
    ClearAreas();
    auto own = [this](TReportAreaObject* a) {
        FAreaObjects.emplace_back(a);
        return a;
    };
    if (includeYards) {
        auto* yards = own(new TReportAreaObject());
        yards->ClientID = CurrentClientID();
        yards->FarmID = -1;
        yards->PdkID = -1;
        yards->KeyText = YardsKey;
        AddNode(nullptr, YardsKey, 3, yards);
    }
    QString sql = QStringLiteral("SELECT 1 AS ItemOrder, :ChildName AS ChildName, :ClientID AS ClientID, PaddockList.Farm, PaddockList.Pdk, "
                                 "PaddockList.FarmID, PaddockList.PdkID, PaddockList.Paddock AS PdkCode FROM PaddockList "
                                 "GROUP BY PaddockList.Farm, PaddockList.Pdk, PaddockList.FarmID, PaddockList.PdkID, PaddockList.Paddock");
    // Farm -20 holds the overheads, which get their own query and heading further down.
    InsertSQLWhere(sql, QStringLiteral("PaddockList.FarmID <> -20"));
    // The box for current paddocks comes before pdkID: while it is ticked, the limit to one
    // paddock isn't applied. Without it, a pdkID of -1 or more goes to PdkWhere, while -999 leaves
    // the paddocks unlimited.
    if (CurrentPdk->Checked())
        InsertSQLWhere(sql, QStringLiteral("IsCurrent <> 0"));
    else if (pdkID >= -1)
        InsertSQLWhere(sql, PdkWhere(pdkID, false, QStringLiteral("PaddockList")));
    if (cbIndicatorPdks->Checked())
        InsertSQLWhere(sql, QStringLiteral("IsIndicatorPdk <> 0"));
    sql += QStringLiteral(" ORDER BY PaddockList.Farm, PaddockList.Pdk");
    std::unique_ptr<TkxQuery> q = OpenQuery(sql, TSQLParams{{"ChildName", GetCurrentClientName()}, {"ClientID", CurrentClientID()}}, ooReRaise);
    QTreeWidgetItem* farmNode = nullptr;
    // The start value lies outside the IDs used here, which include -1 and -20, so the first row
    // opens a farm.
    int farmID = INT_MIN;
    bool farmShown = false;
    for (q->First(); !q->Eof(); q->Next()) {
        const int fid = q->FieldByName(QStringLiteral("FarmID"))->AsInteger();
        const QString farm = q->FieldByName(QStringLiteral("Farm"))->AsString();
        if (fid != farmID) {
            farmID = fid;
            // The filter is asked once per farm and the answer kept for the farm's other rows.
            // This works because the rows are sorted by farm.
            farmShown = FarmPassesFilter(farm);
            farmNode = farmShown ? AddNode(nullptr, farm, 1, nullptr) : nullptr;
        }
        if (!farmShown)
            continue;
        auto* a = own(new TReportAreaObject());
        a->ClientName = q->FieldByName(QStringLiteral("ChildName"))->AsString();
        a->ClientID = q->FieldByName(QStringLiteral("ClientID"))->AsInteger();
        a->FarmID = fid;
        a->Farm = farm;
        a->PdkID = q->FieldByName(QStringLiteral("PdkID"))->AsInteger();
        a->Pdk = q->FieldByName(QStringLiteral("Pdk"))->AsString();
        a->PdkCode = q->FieldByName(QStringLiteral("PdkCode"))->AsString();
        // The filters compare this text with the records. Paddock "North" on farm "Hill" gives
        // "North: Hill", which tells it from a "North" on another farm, while the tree shows just
        // "North" under its farm.
        a->KeyText = a->Pdk + AreaKeySeparator + a->Farm;
        AddNode(farmNode, a->Pdk, 2, a);
    }
    const QString overheadsName = GetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QStringLiteral("General Overheads"));
    // The overheads appear when no single paddock was asked for, or when the one asked for is
    // itself an overhead paddock. For one ordinary paddock they are left out even if the setting
    // includes them. The farm filter is tested with the configured name, since that is the name
    // shown.
    if (includeOverheads && (pdkID == -999 || overheadsPdkID != -999) && FarmPassesFilter(overheadsName)) {
        QString oh = QStringLiteral("SELECT 99 AS ItemOrder, PaddockList.ClientID, PaddockList.Farm, PaddockList.Pdk, PaddockList.FarmID, "
                                    "PaddockList.PdkID, PaddockList.Paddock AS PdkCode FROM PaddockList WHERE (PaddockList.FarmID = -20) AND "
                                    "((PaddockList.ACCode IS NULL) OR (PaddockList.ACCode = ''))");
        TSQLParams params;
        if (overheadsPdkID != -999) {
            oh += QStringLiteral(" AND (PaddockList.PdkID = :PdkID)");
            params.push_back({"PdkID", overheadsPdkID});
        }
        oh += QStringLiteral(" ORDER BY PaddockList.Farm, PaddockList.Pdk");
        std::unique_ptr<TkxQuery> o = OpenQuery(oh, params, ooReRaise);
        // The heading is made only when there are rows, so no empty overheads farm appears.
        if (!o->Eof()) {
            QTreeWidgetItem* node = AddNode(nullptr, overheadsName, 1, nullptr);
            for (o->First(); !o->Eof(); o->Next()) {
                auto* a = own(new TReportAreaObject());
                a->ClientName = GetCurrentClientName();
                a->ClientID = o->FieldByName(QStringLiteral("ClientID"))->AsInteger();
                a->FarmID = o->FieldByName(QStringLiteral("FarmID"))->AsInteger();
                // The configured name replaces the farm name of the database, so the key text and
                // the heading agree.
                a->Farm = overheadsName;
                a->PdkID = o->FieldByName(QStringLiteral("PdkID"))->AsInteger();
                a->Pdk = o->FieldByName(QStringLiteral("Pdk"))->AsString();
                a->PdkCode = o->FieldByName(QStringLiteral("PdkCode"))->AsString();
                a->KeyText = a->Pdk + AreaKeySeparator + a->Farm;
                AddNode(node, a->Pdk, 8, a);
            }
        }
    }
    tvAvailableAreas->collapseAll();
    tvAvailableAreas->setUpdatesEnabled(true);
    // The list is built last, from the finished tree, so that its lines follow the leaves.
    FillListFromTree();
}

// Lists the varieties found in a paddock's crop records, grouped by crop. Each leaf carries a
// TIntegerObj with the VarietyID, so AreaOf gives nullptr for it.
void T_ReportSelector::FillCropVarieties(bool budget)
{
    ClearAreas();
    QString sql = QStringLiteral(
        "SELECT Distinct CropNames.CropName, CropVarieties.Variety, CropVarieties.VarietyID "
        "FROM ((CropStats INNER JOIN CropVarieties ON (CropStats.CropId = CropVarieties.CropID) AND (CropStats.VarietyId = CropVarieties.VarietyID)) "
        "LEFT JOIN CropNames ON CropVarieties.CropID = CropNames.CropID) INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID "
        "GROUP BY CropNames.CropName, CropVarieties.Variety, CropVarieties.VarietyID "
        "ORDER BY CropNames.CropName, CropVarieties.Variety, CropVarieties.VarietyID");
    // The name is replaced throughout the statement, in the joins and in front of the field names,
    // so that "CropStats.PdkID" becomes "CropStats_Budget.PdkID" and still matches its table.
    if (budget)
        sql.replace(QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
    std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
    AddGroupedAreas(*q, QStringLiteral("CropName"), 2, EditionFlags.Horticulture ? 5 : 4, [&q] {
        return TGroupedLeaf{q->FieldByName(QStringLiteral("Variety"))->AsString(),
                            new TIntegerObj(q->FieldByName(QStringLiteral("VarietyID"))->AsInteger())};
    });
    // The list lines read "crop: variety".
    AvailableAreas->Clear();
    // FillListFromTree would use the leaf's text alone, and the same variety name can occur under
    // two crops. The crop is therefore put in front, with the separator the key texts use. The
    // order is still that of the leaves, as SyncAreaSelection needs.
    for (QTreeWidgetItem* leaf : tvAvailableAreas->GetLowestNodeList()) {
        TObject* object = reinterpret_cast<TObject*>(leaf->data(0, AreaObjectRole).value<quintptr>());
        const QString text = leaf->parent() ? leaf->parent()->text(0) + AreaKeySeparator + leaf->text(0) : leaf->text(0);
        AvailableAreas->Items().AddObject(text, object);
    }
}

// The inner joins leave out a mob whose category or subcategory isn't in its table. Ordering by
// Category first keeps each category under a single heading.
void T_ReportSelector::FillMobs()
{
    ClearAreas();
    std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT LS_MobsList.MobCode, LS_MobsList.Nickname, LS_Categories.Category, LS_MobsList.MobID, LS_MobsList.ClientID "
                       "FROM (LS_MobsList INNER JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) INNER JOIN LS_SubCats ON "
                       "(LS_MobsList.CatID = LS_SubCats.CatID) AND (LS_MobsList.SubCatId = LS_SubCats.SubCatID) ORDER BY Category, MobCode"),
        ooReRaise);
    AddGroupedAreas(*q, QStringLiteral("Category"), 7, 2, [&q] {
        // The leaf text already has the form "code: nickname", so the list can take it unchanged.
        // The object keeps the business unit beside the mob's ID.
        return TGroupedLeaf{q->FieldByName(QStringLiteral("MobCode"))->AsString() + AreaKeySeparator + q->FieldByName(QStringLiteral("Nickname"))->AsString(),
                            new TIntegerObj(q->FieldByName(QStringLiteral("ClientID"))->AsInteger(), q->FieldByName(QStringLiteral("MobID"))->AsInteger(), 0)};
    });
    FillListFromTree();
}

namespace {

// Fills the list with the query's rows: the text of the first column with the ID of the second.
void FillItems(TListBox* list, const QString& sql, bool withClient)
{
    list->Clear();
    std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->Fields().Fields(1)->AsInteger();
        list->Items().AddObject(q->Fields().Fields(0)->AsString(),
                                withClient ? static_cast<TObject*>(new TIntegerObj(CurrentClientID(), id, 0)) : IntToObj(id));
    }
    FitListBoxScrollWidth(list);
}

} // namespace

// With both flags a destination of either kind is listed; with neither there is no condition and
// the whole table appears. These differ: a destination with OnFarm set but InventoryStore 0 fits
// neither kind, so it appears only when both flags are false.
void T_ReportSelector::FillHarvestDestinations(bool onFarm, bool offFarm)
{
    const QString off = QStringLiteral("((HarDsLst.OnFarm = 0) AND (HarDsLst.InventoryStore = 0))");
    const QString on = QStringLiteral("((HarDsLst.OnFarm <> 0) AND (HarDsLst.InventoryStore <> 0))");
    QString sql = QStringLiteral("SELECT DISTINCT HarDsLst.Destination, HarDsLst.HarvDestId FROM HarDsLst");
    if (onFarm && offFarm)
        sql += QStringLiteral(" WHERE (") + off + QStringLiteral(" OR ") + on + QStringLiteral(" )");
    else if (offFarm)
        sql += QStringLiteral(" WHERE ") + off;
    else if (onFarm)
        sql += QStringLiteral(" WHERE ") + on;
    sql += QStringLiteral(" ORDER BY Destination");
    // The list is emptied before its objects are dropped, so no line is left with the address of a
    // freed object.
    AvailableItems->Clear();
    FItemObjects.clear();
    FillItems(AvailableItems, sql, true);
    // Takes over the TIntegerObj objects FillItems has just made; the list itself only refers to
    // them.
    for (int i = 0; i < AvailableItems->Count(); ++i)
        FItemObjects.emplace_back(AvailableItems->Items().Objects(i));
}

void T_ReportSelector::FillPumps()
{
    QString sql = QStringLiteral("SELECT DISTINCT PumpList.Pump, PumpList.PumpID FROM PumpList ORDER BY PumpList.Pump");
    if (GetConfigBoolean(clDataset, QStringLiteral("UseEmitter"), false))
        InsertSQLWhere(sql, QStringLiteral("IsEmitterPump = True"));
    FillItems(AvailableItems, sql, false);
}

void T_ReportSelector::FillValves()
{
    FillItems(AvailableItems, QStringLiteral("SELECT DISTINCT Valves.Valve, Valves.ValveID FROM Valves ORDER BY Valves.Valve"), false);
}

void T_ReportSelector::FillVarietyItems()
{
    FillItems(AvailableItems, QStringLiteral("SELECT DISTINCT Variety, VarietyID FROM CropVarieties Order By Variety"), false);
}

// Fills a list box with "paddock: farm" lines that carry the PdkID. A season that reads as a
// number of 2 or more lists that year's paddocks; other text, such as an empty season or "1",
// lists the paddocks without regard to the year. The old lines are cleared only after the query
// has opened, so they stay if it fails. Errors are shown and not passed on.
void FillPdkYearList(QWidget* control, const QString& season)
{
    try {
        auto* list = dynamic_cast<TListBox*>(control);
        if (!list)
            throw EBadParam(QStringLiteral("Fill_PdkYearList: a list box is needed"));
        bool ok = false;
        const int year = season.toInt(&ok);
        std::unique_ptr<TkxQuery> q = ok && year >= 2
            ? OpenQuery(QStringLiteral("SELECT FPYStatsBrowse.* FROM FPYStatsBrowse WHERE (Year = :Season) ORDER BY Farm, Pdk"),
                        TSQLParams{{"Season", season}}, ooReRaise)
            : OpenQuery(QStringLiteral("SELECT PaddockList.* FROM PaddockList ORDER BY Farm, Pdk"), ooReRaise);
        list->Clear();
        for (q->First(); !q->Eof(); q->Next())
            list->Items().AddObject(q->FieldByName(QStringLiteral("Pdk"))->AsString() + AreaKeySeparator
                                        + q->FieldByName(QStringLiteral("Farm"))->AsString(),
                                    IntToObj(q->FieldByName(QStringLiteral("PdkID"))->AsInteger()));
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Fill_PdkYearList"));
    }
}

// The chosen items hold descriptions while the record holds a type code, so the code is translated
// before the search. The answer is false when there is no list or nothing is chosen in it.
bool IsChemTypeSelected(TDataSet* record)
{
    return ChosenItems && ChosenItems->IndexOf(GetConsumableTypeDescriptionForChemType(record->FieldByName(QStringLiteral("ChemType"))->AsString())) >= 0;
}

// Qt's isVisible is false while the control or a parent is hidden, so the answer is also false
// before the form shows and after FillAreas has hidden the page control.
bool T_ReportSelector::ManagementGroupsActive() const
{
    return ProgramFlags.OrvaneCompanyFlag && pcPaddocks->isVisible() && pcPaddocks->ActivePage() == tbsManagementGroups;
}

// A paddock can stand under several management groups. When one of its nodes is clicked, the other
// nodes with the same Data take over its state, so the paddock can't be chosen in one group and
// not in another. A click on a node of another level changes nothing.
void T_ReportSelector::SetMGPaddocksSelect(TOutlineNode* clicked)
{
    if (!clicked || clicked->GetLevel() != 2)
        return;
    for (int i = 1; i <= moMGPaddocks->ItemCount(); ++i) {
        TOutlineNode* node = moMGPaddocks->Items(i);
        if (node != clicked && node->GetLevel() == 2 && node->Data == clicked->Data)
            node->SetSelect(clicked->Select());
    }
    moMGPaddocks->update();
}

bool T_ReportSelector::IsDateRangeMode() const
{
    return GrpReportDateType->ItemIndex() == 1;
}

// Makes the selections of the tree and the list equal. The list is the source when listToTree is
// set, or when it is on show and the management groups aren't active; otherwise the tree is. The
// two are matched by position, so both must come from the same fill.
void T_ReportSelector::SyncAreaSelection(bool listToTree)
{
    const bool listShowing = ListOrMO->isVisible() && ListOrMO->Checked();
    // Setting selections can move the list's current line, so it is noted here and put back at the
    // end.
    const int current = listShowing ? AvailableAreas->ItemIndex() : -1;
    if (listToTree || (listShowing && !ManagementGroupsActive())) {
        const int count = AvailableAreas->Count();
        const int selected = AvailableAreas->SelCount();
        // Nothing chosen and everything chosen are handled in one call each, which saves walking a
        // long tree. Only a partial choice is carried over leaf by leaf.
        if (count == 0 || selected == 0) {
            tvAvailableAreas->UnSelectAllNodes();
        } else if (selected == count) {
            tvAvailableAreas->SelectAllNodes();
        } else {
            const std::vector<QTreeWidgetItem*> leaves = tvAvailableAreas->GetLowestNodeList();
            tvAvailableAreas->UnSelectAllNodes();
            // Both bounds are tested because the tree and the list may differ in length; what has
            // no partner is left unselected.
            for (int i = 0; i < int(leaves.size()) && i < count; ++i)
                if (AvailableAreas->Selected(i))
                    tvAvailableAreas->SelectNode(leaves[size_t(i)], true);
        }
    } else if (AvailableAreas->Count() > 0) {
        // The tree's choices copied to the list; an empty list (the tree alone is filled) takes none,
        // and the tree of every paddock is not walked for it.
        const std::vector<QTreeWidgetItem*> leaves = tvAvailableAreas->GetLowestNodeList();
        int chosen = 0;
        for (QTreeWidgetItem* leaf : leaves)
            chosen += tvAvailableAreas->NodeIsSelected(leaf) ? 1 : 0;
        // When all the leaves are chosen, all the lines are selected without asking the tree
        // again. When none is, the lines are cleared. With three leaves of which the second is
        // chosen, chosen is 1 and the lines become false, true, false.
        for (int i = 0; i < AvailableAreas->Count(); ++i)
            AvailableAreas->SetSelected(i, chosen == int(leaves.size()) && chosen > 0
                                               ? true
                                               : chosen > 0 && i < int(leaves.size()) && tvAvailableAreas->NodeIsSelected(leaves[size_t(i)]));
    }
    if (current >= 0)
        AvailableAreas->SetItemIndex(current);
}

// Serves the selection buttons and the area menu. For tags 0 to 8, tag / 3 picks the list (items,
// areas, seasons) and tag % 3 the command (select, de-select, invert). Tag 7 gives list 2 and
// command 1, so it de-selects the seasons. Tags 9 to 11 do the same for the management groups, and
// 12 and 13 expand and collapse the tree.
void T_ReportSelector::ChangeStateClick(int tag)
{
    TCursorGuard busy;
    auto apply = [](TListBox* list, int command) {
        if (command == 0)
            list->MultiSelect() ? list->SelectAll() : list->SetItemIndex(-1);
        else if (command == 1)
            list->MultiSelect() ? list->ClearSelection() : list->SetItemIndex(-1);
        else if (list->MultiSelect())
            for (int i = 0; i < list->Count(); ++i)
                list->SetSelected(i, !list->Selected(i));
    };
    // Only the paddock nodes at level 2 change; the group headings above them stay as they are.
    // Inverting flips each node by itself, and nodes of the same paddock that agreed before agree
    // afterwards.
    if (tag >= 9 && tag <= 11) {
        for (int i = 1; i <= moMGPaddocks->ItemCount(); ++i)
            if (TOutlineNode* node = moMGPaddocks->Items(i); node->GetLevel() == 2)
                node->SetSelect(tag == 9 ? true : tag == 10 ? false : !node->Select());
        moMGPaddocks->update();
        SyncAreaSelection(false);
        return;
    }
        if (tag == 12 || tag == 13) {
        tag == 12 ? tvAvailableAreas->ExpandAllNodes() : tvAvailableAreas->CollapseAllNodes();
        return;
    }
    const int command = tag % 3;
    switch (tag / 3) {
    case 0: apply(AvailableItems, command); break;
    case 1: {
        const int current = AvailableAreas->ItemIndex();
        // The command goes to the tree and to the list alike, so the two stay equal without a
        // sync.
        if (command == 0)
            tvAvailableAreas->SelectAllNodes();
        else if (command == 1)
            tvAvailableAreas->UnSelectAllNodes();
        else
            tvAvailableAreas->InvertSelectedNodes();
        apply(AvailableAreas, command);
        // Inverting sets the lines one by one, which can move the current line, so it is put back.
        if (command == 2 && current >= 0)
            AvailableAreas->SetItemIndex(current);
        break;
    }
    case 2: apply(YearList, command); break;
    }
}

void T_ReportSelector::cbReportListChange()
{
    // While the form is being built or is hidden, the captions are left alone and only the
    // positions are brought up to date.
    if (SelectorIsBuilding || !isVisible()) {
        LayoutSelectionControls();
        return;
    }
    // The guard lays the controls out when the method ends, after the captions below have changed,
    // because the width of the button columns depends on captions. It also covers the early
    // return.
    const auto layout = qScopeGuard([this] { LayoutSelectionControls(); });
    if (FFirstActivation)
        return;
    TheStory->SetCaption(TerminologyText(TheStory->Caption()));
    // A label takes a single "&" as the mark of a shortcut key, so it is doubled: "Crops & Areas"
    // is stored as "Crops && Areas" and shows as written.
    ReportTitle->SetCaption(cbReportList->Text().replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The terminology reaches only captions a descendant has just changed.
    for (auto [group, remembered] : {std::pair{grpSelect_1, &FStep1Caption}, std::pair{grpSelect_2, &FStep2Caption}}) {
        const QString caption = QString(group->Text()).remove(QLatin1Char('&'));
        if (caption != *remembered) {
            group->SetText(TerminologyText(group->Text()));
            *remembered = QString(group->Text()).remove(QLatin1Char('&'));
        }
    }
}

// The sync must come first, because GetSelectionsFrom reads the areas from the list while the user
// may have chosen them in the tree. The result is its season text, and in date-range mode no
// seasons are taken over.
QString T_ReportSelector::GetSelections()
{
    SyncAreaSelection(false);
    return GetSelectionsFrom(AvailableAreas, AvailableItems, YearList, IsDateRangeMode());
}

void T_ReportSelector::btDoItClick()
{
    // The box counts only while it is visible, so a tick left on a hidden box doesn't group the
    // report.
    GroupByBusinessUnit = chkClientGrouping->isVisible() && chkClientGrouping->Checked();
    // The stock question applies to paddocks, mobs and paddocks with yards, but not to crop
    // varieties or custom areas. Abort leaves by an exception, so the code that would generate the
    // report after this call isn't reached when the user cancels.
    if (!EditionFlags.UseCropOnly && AreaKind >= 1 && AreaKind <= 3 && !CheckStockNumbers())
        Abort();
}

// Looks for messages of type 1 for the business units in the user's report filter and offers to
// rebuild their stock numbers. It returns false only for Cancel. Yes rebuilds first and returns
// true; No returns true at once, and the report runs on the numbers as they are.
bool CheckStockNumbers()
{
    std::unique_ptr<TkxQuery> q = OpenQueryOn(
        TavCBDBName,
        QStringLiteral("SELECT DISTINCT rptFarmFilter.ClientID, ClientBudget.ChildName FROM (rptFarmFilter INNER JOIN LS_Messages ON "
                       "LS_Messages.ClientID = rptFarmFilter.ClientID) INNER JOIN ClientBudget ON ClientBudget.[ID] = rptFarmFilter.ClientID "
                       "WHERE (rptFarmFilter.UserID = :UserID) AND (LS_Messages.MsgType = :MsgType)"),
        TSQLParams{{"UserID", GetCurrentUserID()}, {"MsgType", 1}}, ooQuiet);
    TStringList units;
    QStringList names;
    // Active is tested in each round, so a query that didn't open gives no rows. The list of units
    // is then empty and the report goes ahead without a question.
    for (q->First(); q->Active() && !q->Eof(); q->Next()) {
        names << q->FieldByName(QStringLiteral("ChildName"))->AsString();
        // The names serve the question, while units pairs each name with its ClientID for the
        // rebuild.
        units.AddObject(q->FieldByName(QStringLiteral("ChildName"))->AsString(), IntToObj(q->FieldByName(QStringLiteral("ClientID"))->AsInteger()));
    }
    if (units.IsEmpty())
        return true;
    const int answer = AskYesNoCancel(
        QStringLiteral("Stock Numbers"), QStringLiteral("Confirm"),
        Format(QStringLiteral("Stock numbers need rebuilding in the following business unit(s): \n\n%s\nDo you want to rebuild stock numbers before proceeding with this report?"),
               {names.join(QLatin1Char('\n')) + QLatin1Char('\n')}),
        4, 2);
    if (answer == TavMsgCancel)
        return false;
    if (answer == TavMsgYes)
        RebuildAllBusinessUnits(17, &units, nullptr, -1, nullptr);
    return true;
}
