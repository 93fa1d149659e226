// The source lists of the area page: crop areas, whole paddocks, management groups and valves, each
// an outline or a grid by the user's display settings, their tabs by operation, and the marks that
// show which of their areas are chosen.

#include "Cropping/Entry/AreaPanelViews.h"

#include "Cropping/Entry/AreaPanel.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <memory>

using namespace AreaPanelViews;

namespace AreaPanelViews {

// Keeps several views of the same areas in step with one selection. The rows of grdSelectedAreas
// are the shared truth: outlines copy their marks from it, while grids ask for it as they paint. A
// refresh frees the hidden view, fills the shown one, indexes its nodes and then marks them. User
// choices come back through OnSelect, OnClick or a key, and change the selection. Code that marks
// nodes itself must first turn FSelectEvents off, and the tabs and operation flags must be set
// before a list is refreshed, because hidden lists are not filled.
TAreaInfo* AreaOfRow(const TkxCellGrid* Grid, int Row)
{
    if (Row < 1 || Row >= Grid->RowCount())
        return nullptr;
    // Cell objects are not necessarily areas: the valve grid keeps plain valve numbers in the same
    // slot. The IsAreaInfo test must therefore come before the cast, and callers must expect null
    // for a blank row too.
    TObject* object = Grid->Objects(0, Row);
    return TAreaInfo::IsAreaInfo(object) ? static_cast<TAreaInfo*>(object) : nullptr;
}

// Gives null for a missing node and for nodes whose Data is not an area, such as valve nodes,
// which carry a number there. Callers can thus walk every node of an outline and act only where a
// pointer comes back.
TAreaInfo* AreaOfNode(const TOutlineNode* Node)
{
    if (!Node || !TAreaInfo::IsAreaInfo(Node->Data))
        return nullptr;
    return static_cast<TAreaInfo*>(Node->Data);
}

// Builds the text by which an area in a list is matched to a chosen one. Paddock 12 with crop code
// "#" gives "12|#", and with valve 3 added "12|#|3". Both sides of a comparison must use the same
// ByValve, or nothing matches. The year is not part of the key.
QString AreaKey(const TAreaInfo* Area, bool ByValve)
{
    QString key = QString::number(Area->PdkID) + QLatin1Char('|') + Area->CropCode;
    if (ByValve)
        key += QLatin1Char('|') + QString::number(Area->ValveID);
    return key;
}

// Packs the paddock number into the upper 32 bits and a hash of the crop code into the lower 32,
// so an index lookup needs no string. Different crop codes can share a hash, and the valve is left
// out, so equal keys mean only a possible match. UpdateAllCtrls confirms each hit with SameArea.
quint64 AreaIndexKey(const TAreaInfo* Area)
{
    return (quint64(quint32(Area->PdkID)) << 32) | quint32(qHash(Area->CropCode));
}

TRoutineLog::TRoutineLog(const char* Routine)
{
    // With logging off Context stays empty, and the destructor takes that as its sign to write
    // nothing. Logging switched on halfway through a routine therefore yields no "End" without its
    // "Start".
    if (!DebugLogging())
        return;
    Context = QStringLiteral("AreaPanel.%1()").arg(QString::fromLatin1(Routine));
    LogDebug(Context, QStringLiteral("Start"));
}

TRoutineLog::~TRoutineLog()
{
    // Runs on every way out of the routine, early returns and exceptions included, which is why
    // the routines hold this object as a local.
    if (!Context.isEmpty())
        LogDebug(Context, QStringLiteral("End"));
}

TSourceAreasGrid::TSourceAreasGrid(QWidget* Parent, const QString& Name, TAreaPanelForm* Page)
    : TkxCellGrid(Parent, Name), FPage(Page)
{
}

// The chosen look is worked out at paint time through RowChosen and is not stored in the grid.
// After a change of selection a repaint of the viewport is enough. Heading cells are left out, and
// with no RowChosen set the grid draws as its base class does.
void TSourceAreasGrid::DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect, TkxCellStates State)
{
    if (!(State & csFixed) && RowChosen && RowChosen(Row))
        State |= csSelected;
    TkxCellGrid::DrawCell(Painter, Col, Row, Rect, State);
}

void TSourceAreasGrid::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_SPACE || Key == VK_BACK) {
        FPage->SourceGridKey(this, Key == VK_SPACE);
        // A zero key marks the press as used up, and the return keeps the base grid from also
        // acting on it.
        Key = 0;
        return;
    }
    TkxCellGrid::KeyDown(Key, Shift);
}

} // namespace AreaPanelViews

namespace {

void LogLine(const QString& message)
{
    if (DebugLogging())
        LogDebugMsg(message);
}

// Gives callers a valid reference even when the wizard has no operation set. The reference is
// writable, and Refresh_VisibleTabsAndControls uses it to change flags on the wizard's own
// operation, so copying the result instead would lose those changes.
PadWizard::TOperation& PageOperation()
{
    static PadWizard::TOperation none;
    return WizardData.Operation ? *WizardData.Operation : none;
}

bool VitOnlyClient() { return ProgramOptions.VitOnly || ProgramFlags.ViticultureOnlyFlag; }

TMultiOutline* MakeOutline(TTabSheet* tab, const QString& name)
{
    auto* outline = new TMultiOutline(tab, name);
    outline->SetAlign(alClient);
    outline->SetOutlineStyle(osWin95);
    outline->SetItemSeparator(QStringLiteral("\u00B2"));
    return outline;
}

TCheckBox* MakeBox(TPanel* panel, const QString& name, const QString& caption, int left, int width)
{
    auto* box = new TCheckBox(panel, name, caption);
    box->SetBounds(left, 4, width, 18);
    return box;
}

// Passes the mode on only when it differs from the present one; the log line is written in both
// cases.
void SetMultiSelect(TCustomMultiOutline* outline, bool on)
{
    if (outline->MultiSelect() != on)
        outline->SetMultiSelect(on);
    LogLine(QStringLiteral("MultiSelect state for Control \"%1\" set to %2").arg(outline->Name(), on ? QStringLiteral("ON") : QStringLiteral("OFF")));
}

// Empties a list that is not in use, freeing its area objects.
void EmptyList(TCustomMultiOutline* outline)
{
    // The areas are reached through the nodes, so they have to be freed before Clear drops the
    // nodes.
    FreeAreaInfoObjects(outline);
    outline->Clear();
}

void EmptyList(TkxCellGrid* grid)
{
    FreeAreaInfoObjects(grid);
    // Two rows are the smallest state used here: the heading and one blank row. Row 1 survives the
    // shrink, so its texts and object pointers are cleared by hand; AreaOfRow then finds no area
    // in an empty grid.
    grid->SetRowCount(2);
    for (int col = 0; col < grid->ColCount(); ++col) {
        grid->SetCells(col, 1, QString());
        grid->SetObjects(col, 1, nullptr);
    }
}

// The whole-paddock entries of a list carry the season and no crop.
void MarkWholePaddock(TAreaInfo* area)
{
    // The crop code is part of both AreaKey and AreaIndexKey. It must be set before a list is
    // indexed or marked, or a chosen whole paddock would not be found again in the list.
    area->CropCode = QStringLiteral("#");
    area->CropID = -1;
    area->VarietyID = -1;
    area->Year = WizardData.Year;
}

} // namespace

// Creates the controls first and attaches most handlers last, so that setting them up does not
// start a refresh. The other methods here use these pointers without testing them, so this has to
// run before any of them.
void TAreaPanelForm::BuildSourceViews()
{
    pgSourceAreas = new TPageControl(kxWizardPanel1, QStringLiteral("pgSourceAreas"));
    pgSourceAreas->SetAlign(alTop);
    pgSourceAreas->SetHeight(220);
    tbsCroppedAreas = new TTabSheet(pgSourceAreas, QStringLiteral("tbsCroppedAreas"), QStringLiteral("Crops"));
    tbsUnCroppedAreas = new TTabSheet(pgSourceAreas, QStringLiteral("tbsUnCroppedAreas"), PaddockTermCap);
    tbsMgmntGroups = new TTabSheet(pgSourceAreas, QStringLiteral("tbsMgmntGroups"), QStringLiteral("Management Groups"));
    tbsValves = new TTabSheet(pgSourceAreas, QStringLiteral("tbsValves"), QStringLiteral("Valves"));
    // Stays hidden until Refresh_VisibleTabsAndControls meets a valve operation.
    tbsValves->SetTabVisible(false);

    // Crop areas.
    auto* cropOptions = new TPanel(tbsCroppedAreas, QStringLiteral("pnlCroppedAreasOptions"));
    cropOptions->SetAlign(alTop);
    cropOptions->SetHeight(26);
    cropOptions->SetBevelOuter(bvNone);
    cbxCroppedAreasDisplayAsList = MakeBox(cropOptions, QStringLiteral("cbxCroppedAreasDisplayAsList"), QStringLiteral("Display as a list"), 6, 110);
    cbxCroppedAreasCollapseExpandOutline =
        MakeBox(cropOptions, QStringLiteral("cbxCroppedAreasCollapseExpandOutline"), QStringLiteral("Display Collapsed"), 120, 120);
    auto* sortLabel = new TLabel(cropOptions, QStringLiteral("lblCroppedAreasSortBy"), QStringLiteral("Sort By "));
    sortLabel->SetBounds(246, 6, 46, 16);
    rbCroppedAreasSortByCrop = new TRadioButton(cropOptions, QStringLiteral("rbCroppedAreasSortByCrop"), QStringLiteral("Crop/Paddock"));
    rbCroppedAreasSortByCrop->SetBounds(294, 4, 100, 18);
    // Checked before OnClick is attached, so the starting state does not run SortClick.
    rbCroppedAreasSortByCrop->SetChecked(true);
    rbCroppedAreasSortByPdk = new TRadioButton(cropOptions, QStringLiteral("rbCroppedAreasSortByPdk"), QStringLiteral("Paddock/Crop"));
    rbCroppedAreasSortByPdk->SetBounds(396, 4, 100, 18);
    rbCroppedAreasSortByCrop->OnClick = [this](TObject*) { SortClick(rbCroppedAreasSortByCrop); };
    rbCroppedAreasSortByPdk->OnClick = [this](TObject*) { SortClick(rbCroppedAreasSortByPdk); };
    cbHideFullPaddocksList = MakeBox(cropOptions, QStringLiteral("cbHideFullPaddocksList"), QStringLiteral("Hide Paddock List"), 500, 130);
    cbHideFullPaddocksList->OnClick = [this](TObject*) { cbHideFullPaddocksListClick(); };
    // The outline and the grid after it both fill the same tab. ShowListOrOutline keeps just one
    // of the two visible.
    moCroppedAreas = MakeOutline(tbsCroppedAreas, QStringLiteral("moCroppedAreas"));
    auto* crops = new TSourceAreasGrid(tbsCroppedAreas, QStringLiteral("grdCroppedAreas"), this);
    grdCroppedAreas = crops;
    grdCroppedAreas->SetColCount(4);

    // Whole paddocks.
    auto* pdkOptions = new TPanel(tbsUnCroppedAreas, QStringLiteral("pnlUnCroppedAreasOptions"));
    pdkOptions->SetAlign(alTop);
    pdkOptions->SetHeight(26);
    pdkOptions->SetBevelOuter(bvNone);
    btnUnCroppedAreasNewPdk = new TButton(pdkOptions, QStringLiteral("btnUnCroppedAreasNewPdk"), QStringLiteral("Add New Paddock..."));
    btnUnCroppedAreasNewPdk->SetBounds(6, 2, 120, 22);
    btnUnCroppedAreasNewPdk->SetHint(QStringLiteral("Maintain Paddocks..."));
    btnUnCroppedAreasNewPdk->OnClick = [this](TObject*) { btnUnCroppedAreasNewPdkClick(); };
    cbxUnCroppedAreasDisplayAsList = MakeBox(pdkOptions, QStringLiteral("cbxUnCroppedAreasDisplayAsList"), QStringLiteral("Display as a list"), 134, 110);
    cbxUnCroppedAreasCollapseExpandOutline =
        MakeBox(pdkOptions, QStringLiteral("cbxUnCroppedAreasCollapseExpandOutline"), QStringLiteral("Display Collapsed"), 248, 120);
    cbxUnCroppedAreasDisplayIndicatorPaddocksOnly = MakeBox(pdkOptions, QStringLiteral("cbxUnCroppedAreasDisplayIndicatorPaddocksOnly"),
                                                            QStringLiteral("Display only indicator paddocks"), 372, 200);
    // Hidden here, but its Checked state is still read whenever the paddock list is refreshed.
    cbxUnCroppedAreasDisplayIndicatorPaddocksOnly->SetVisible(false);
    moUnCroppedAreas = MakeOutline(tbsUnCroppedAreas, QStringLiteral("moUnCroppedAreas"));
    auto* paddocks = new TSourceAreasGrid(tbsUnCroppedAreas, QStringLiteral("grdUnCroppedAreas"), this);
    grdUnCroppedAreas = paddocks;
    grdUnCroppedAreas->SetColCount(2);

    // Management groups (outline only).
    moMgmntGroups = MakeOutline(tbsMgmntGroups, QStringLiteral("moMgmntGroups"));

    // Valves.
    auto* valveOptions = new TPanel(tbsValves, QStringLiteral("pnlValvesOptions"));
    valveOptions->SetAlign(alTop);
    valveOptions->SetHeight(26);
    valveOptions->SetBevelOuter(bvNone);
    cbxUseValvesList = MakeBox(valveOptions, QStringLiteral("cbxUseValvesList"), QStringLiteral("Display as a list"), 6, 110);
    moValves = MakeOutline(tbsValves, QStringLiteral("moValves"));
    auto* valves = new TSourceAreasGrid(tbsValves, QStringLiteral("grdValves"), this);
    grdValves = valves;
    grdValves->SetColCount(1);

    for (TSourceAreasGrid* grid : {crops, paddocks, valves}) {
        grid->SetAlign(alClient);
        grid->SetFixedCols(0);
        // One fixed heading row is the reason the row loops in these methods start at 1.
        grid->SetFixedRows(1);
        grid->SetVisible(false);
        grid->OnMouseDown = [this, grid](TObject*, TMouseButton button, TShiftState, int x, int y) {
            // Both start at -1, so a click that hits no cell fails the row test below, as does a
            // click on the heading.
            int col = -1, row = -1;
            grid->MouseToCell(x, y, col, row);
            if (row >= 1)
                SourceRowClicked(grid, row, button == mbRight);
        };
    }
    // Looks the row up in the live selection each time it is asked, so the grid holds no marks
    // that could fall out of date. A blank row gives a null area and counts as not chosen.
    crops->RowChosen = [this](int row) {
        const TAreaInfo* area = AreaOfRow(grdCroppedAreas, row);
        return area && SelectedAreaRow(area) >= 0;
    };
    paddocks->RowChosen = [this](int row) {
        const TAreaInfo* area = AreaOfRow(grdUnCroppedAreas, row);
        return area && SelectedAreaRow(area) >= 0;
    };
    valves->RowChosen = [this](int row) {
        // Valve rows hold a number instead of an area. A valve counts as chosen as soon as one
        // selected area carries its number. The valveID > 0 test in the loop keeps a row without a
        // valve from matching selected areas that have none.
        const int valveID = int(ObjToInt(grdValves->Objects(0, row)));
        for (int r = 1; valveID > 0 && r < grdSelectedAreas->RowCount(); ++r)
            if (const TAreaInfo* area = AreaOfRow(grdSelectedAreas, r); area && area->ValveID == valveID)
                return true;
        return false;
    };
    for (TMultiOutline* outline : {moCroppedAreas, moUnCroppedAreas, moMgmntGroups, moValves}) {
        outline->OnSelect = [this, outline](TObject*) {
            // The flag separates user choices from marks set by code. Without it, MarkOutline or
            // UpdateAllCtrls setting a node would come back here as a fresh choice and alter the
            // selection they are only displaying.
            if (FSelectEvents)
                OutlineNodeMarked(outline, outline->SelectedNode());
        };
        outline->OnClick = [this, outline](TObject*) {
            if (FSelectEvents)
                OutlineClicked(outline);
        };
    }
    for (TCheckBox* box : {cbxCroppedAreasDisplayAsList, cbxCroppedAreasCollapseExpandOutline, cbxUnCroppedAreasDisplayAsList,
                           cbxUnCroppedAreasCollapseExpandOutline, cbxUnCroppedAreasDisplayIndicatorPaddocksOnly, cbxUseValvesList})
        box->OnClick = [this, box](TObject*) { DisplayOptionClicked(box); };
}

bool TAreaPanelForm::ValveOperation() const { return Entry().ValveOperation; }

void TAreaPanelForm::DisplayOptionClicked(TCheckBox* Box)
{
    TRoutineLog log("DisplayOptionClicked");
    // While this flag is off, the boxes can be set from code without refilling a list each time.
    if (!FOptionEvents)
        return;
    if (Box == cbxCroppedAreasDisplayAsList || Box == cbxCroppedAreasCollapseExpandOutline)
        Refresh_CroppedAreas();
    else if (Box == cbxUseValvesList)
        Refresh_Valves();
    else
        Refresh_UnCroppedAreas();
}

// Maps area keys to nodes so that UpdateAllCtrls can find an area without walking the outline. It
// looks exactly two levels down, headings and then their areas. The stored node pointers hold only
// until the next fill, so each refill must be followed by a new call; on an emptied outline it
// leaves an empty index.
void TAreaPanelForm::IndexOutline(TCustomMultiOutline* Outline)
{
    QMultiHash<quint64, TOutlineNode*>& index = FNodeIndex[Outline];
    index.clear();
    const TOutlineNode* root = Outline->RootNode();
    for (int i = 0; i < root->ChildCount(); ++i) {
        const TOutlineNode* heading = root->Child(i);
        for (int j = 0; j < heading->ChildCount(); ++j)
            if (TAreaInfo* area = AreaOfNode(heading->Child(j)))
                index.insert(AreaIndexKey(area), heading->Child(j));
    }
}

// Switches the view and empties the one being hidden; filling the shown one is left to the caller.
// Collapsed has a meaning for the outline only, so it is disabled in list view, and the code
// accepts null for it.
void TAreaPanelForm::ShowListOrOutline(TCustomMultiOutline* Outline, TkxCellGrid* Grid, TCheckBox* AsList, TCheckBox* Collapsed)
{
    const bool list = AsList->Checked();
    Outline->SetVisible(!list);
    Grid->SetVisible(list);
    if (Collapsed)
        Collapsed->SetEnabled(!list);
    if (list) {
        // The outline is indexed again straight after being emptied, so that FNodeIndex keeps no
        // pointers to the nodes just removed.
        EmptyList(Outline);
        IndexOutline(Outline);
    } else {
        EmptyList(Grid);
    }
}

// Marks the level-2 nodes whose areas are chosen. MakeCurrent: a marked node becomes the current item
// (in single selection only, unless AlwaysCurrent).
void TAreaPanelForm::MarkOutline(TCustomMultiOutline* Outline, bool MakeCurrent, bool AlwaysCurrent)
{
    // The keys of the chosen areas are gathered once, so each node costs one lookup instead of a
    // pass over the selected grid. If the selection holds paddock 12 with "#", the set holds
    // "12|#" and every level-2 node with that key is marked.
    QSet<QString> chosen;
    const bool byValve = ValveOperation();
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (const TAreaInfo* area = AreaOfRow(grdSelectedAreas, row))
            chosen.insert(AreaKey(area, byValve));
    // The earlier value is put back rather than true, so a caller that had already turned events
    // off keeps them off. The guard does this on an exception as well.
    const bool events = FSelectEvents;
    FSelectEvents = false;
    const auto restore = qScopeGuard([this, events] { FSelectEvents = events; });
    // Outline items are counted from 1, and SetSelectedItem takes the same numbering.
    for (int i = 1; i <= Outline->ItemCount(); ++i) {
        TOutlineNode* node = Outline->Items(i);
        if (node->GetLevel() != 2)
            continue;
        const TAreaInfo* area = AreaOfNode(node);
        const bool mark = area && chosen.contains(AreaKey(area, byValve));
        // Called for unchosen nodes too, which clears marks left from an earlier selection.
        node->SetSelect(mark);
        if (mark && MakeCurrent && (AlwaysCurrent || !Outline->MultiSelect()))
            Outline->SetSelectedItem(i);
    }
}

// Fills the paddock list in whichever view is set. The order matters: the old view is freed, the
// list filled, the areas given their whole-paddock values, and only then are the nodes indexed and
// marked. It returns without touching the list while the page loads or when the tab is hidden, so
// the tab must be made visible first.
void TAreaPanelForm::Refresh_UnCroppedAreas()
{
    TRoutineLog log("Refresh_UnCroppedAreas");
    const PadWizard::TOperation& op = PageOperation();
    if (FLoading) {
        LogLine(QStringLiteral("Loading ... exiting"));
        return;
    }
    if (!tbsUnCroppedAreas->TabVisible() || !op.UsesPaddocks) {
        LogLine(QStringLiteral("List not in use exiting"));
        return;
    }
    SetMultiSelect(moUnCroppedAreas, op.MultipleAllowed);
    int options = fpCurrentOnly;
    if (cbxUnCroppedAreasDisplayIndicatorPaddocksOnly->Checked())
        options |= fpIndicatorOnly;
    // Overheads are offered as a choice only for general overheads, and not when the entry is a
    // seeding.
    if (GeneralOverheads() && !Entry().Seeding)
        options |= fpWithOverheads;
    const bool list = cbxUnCroppedAreasDisplayAsList->Checked();
    ShowListOrOutline(moUnCroppedAreas, grdUnCroppedAreas, cbxUnCroppedAreasDisplayAsList, cbxUnCroppedAreasCollapseExpandOutline);
    if (list) {
        FillFarmsAndPaddocks(grdUnCroppedAreas, options, 0, WizardData.Year);
        for (int row = 1; row < grdUnCroppedAreas->RowCount(); ++row)
            if (TAreaInfo* area = AreaOfRow(grdUnCroppedAreas, row))
                MarkWholePaddock(area);
        // A repaint is all the grid needs, since DrawCell asks for the marks itself.
        grdUnCroppedAreas->viewport()->update();
        return;
    }
    // The index points at nodes that the fill is about to replace. With the entry gone,
    // UpdateAllCtrls skips this outline until IndexOutline has built a new one, even if the fill
    // throws.
    FNodeIndex.erase(moUnCroppedAreas);
    FillFarmsAndPaddocks(moUnCroppedAreas, options, 0, WizardData.Year);
    for (int i = 1; i <= moUnCroppedAreas->ItemCount(); ++i)
        if (TAreaInfo* area = AreaOfNode(moUnCroppedAreas->Items(i)))
            MarkWholePaddock(area);
    if (cbxUnCroppedAreasCollapseExpandOutline->Checked())
        moUnCroppedAreas->FullCollapse();
    else
        moUnCroppedAreas->FullExpand();
    // Has to follow the MarkWholePaddock loop, because the crop code set there goes into the index
    // key.
    IndexOutline(moUnCroppedAreas);
    MarkOutline(moUnCroppedAreas, true, false);
}

void TAreaPanelForm::Refresh_Paddocks()
{
    // The separate paddocks tab is never offered; its settings are kept as read.
    TRoutineLog log("Refresh_Paddocks");
}

// Works as the paddock refresh does, with two differences: the areas keep the crop codes they were
// filled with, and the filters depend on the operation.
void TAreaPanelForm::Refresh_CroppedAreas()
{
    TRoutineLog log("Refresh_CroppedAreas");
    const PadWizard::TOperation& op = PageOperation();
    if (FLoading) {
        LogLine(QStringLiteral("Loading ... exiting"));
        return;
    }
    if (!tbsCroppedAreas->TabVisible() || !op.UsesCroppedAreas) {
        LogLine(QStringLiteral("List not in use exiting"));
        return;
    }
    SetMultiSelect(moCroppedAreas, op.MultipleAllowed);
    int options = faCurrentPaddocks;
    if (rbCroppedAreasSortByPdk->Checked())
        options |= faByFarm;
    if (VitOnlyClient() && op.OperationID == AreaRules::OpDiseaseModels)
        options |= faPerennialOnly;
    // This operation and the one tested next take opposite filters: one asks for fodder areas
    // only, the other for everything but fodder.
    if (op.OperationID == 1142)
        options |= faFodderOnly;
    if (op.OperationID == 1140)
        options |= faNonFodderOnly;
    const bool list = cbxCroppedAreasDisplayAsList->Checked();
    ShowListOrOutline(moCroppedAreas, grdCroppedAreas, cbxCroppedAreasDisplayAsList, cbxCroppedAreasCollapseExpandOutline);
    if (list) {
        FillAreas(grdCroppedAreas, options, WizardData.Year, 0);
        grdCroppedAreas->viewport()->update();
        return;
    }
    FNodeIndex.erase(moCroppedAreas);
    FillAreas(moCroppedAreas, options, WizardData.Year, 0);
    if (cbxCroppedAreasCollapseExpandOutline->Checked())
        moCroppedAreas->FullCollapse();
    else
        moCroppedAreas->FullExpand();
    IndexOutline(moCroppedAreas);
    // Here a marked node becomes current in multiple selection too, unlike in the paddock outline.
    // With several marked, the last one in outline order is set last.
    MarkOutline(moCroppedAreas, true, true);
}

// Groups serve to choose many areas at once, so nothing is filled when the operation allows a
// single area. There is no grid for this tab and therefore no view to switch.
void TAreaPanelForm::Refresh_MgmntGroups()
{
    TRoutineLog log("Refresh_MgmntGroups");
    const PadWizard::TOperation& op = PageOperation();
    if (FLoading || !op.MultipleAllowed)
        return;
    FNodeIndex.erase(moMgmntGroups);
    FillPdkGroups(moMgmntGroups, GeneralOverheads() && Entry().Seeding ? 8 : 0, WizardData.Year, 0);
    for (int i = 1; i <= moMgmntGroups->ItemCount(); ++i)
        if (TAreaInfo* area = AreaOfNode(moMgmntGroups->Items(i))) {
            // An entry without a crop is treated as the whole paddock, which lets its key match a
            // choice made on the paddock tab. Entries with a crop keep it and receive just the
            // year.
            if (area->CropCode.isEmpty() || area->CropCode == QLatin1String("#"))
                MarkWholePaddock(area);
            area->Year = WizardData.Year;
        }
    moMgmntGroups->FullExpand();
    IndexOutline(moMgmntGroups);
    SetMultiSelect(moMgmntGroups, op.MultipleAllowed);
    // Marks the chosen areas without moving the current item.
    MarkOutline(moMgmntGroups, false, false);
}

// Valve nodes and rows carry valve numbers, not areas, so this list has no node index and does its
// own marking by number instead of calling MarkOutline.
void TAreaPanelForm::Refresh_Valves()
{
    TRoutineLog log("Refresh_Valves");
    if (FLoading || !ValveOperation())
        return;
    const PadWizard::TOperation& op = PageOperation();
    SetMultiSelect(moValves, op.MultipleAllowed);
    const bool list = cbxUseValvesList->Checked();
    moValves->SetVisible(!list);
    grdValves->SetVisible(list);
    if (list) {
        // A plain Clear is enough here, as the nodes own no area objects to free.
        moValves->Clear();
        FillValves(grdValves, CurrentClientID());
        grdValves->SetCells(0, 0, QStringLiteral("Valve"));
        grdValves->viewport()->update();
        return;
    }
    FillValves(moValves, CurrentClientID());
    // Several chosen areas may share a valve; the set reduces them to one number each.
    QSet<int> chosen;
    for (int row = 1; row < grdSelectedAreas->RowCount(); ++row)
        if (const TAreaInfo* area = AreaOfRow(grdSelectedAreas, row))
            chosen.insert(area->ValveID);
    // Marking the nodes below must not be taken for user choices, which would add or remove the
    // areas of each valve.
    const bool events = FSelectEvents;
    FSelectEvents = false;
    const auto restore = qScopeGuard([this, events] { FSelectEvents = events; });
    for (int i = 1; i <= moValves->ItemCount(); ++i) {
        TOutlineNode* node = moValves->Items(i);
        const bool mark = chosen.contains(int(ObjToInt(node->Data)));
        node->SetSelect(mark);
        if (mark && !moValves->MultiSelect())
            moValves->SetSelectedItem(i);
    }
}

// Brings the views in line after one area was chosen or dropped, touching just its own nodes. The
// selected grid must already hold the new state, because the valve marks and the grid painting are
// read from it and not from Mark.
void TAreaPanelForm::UpdateAllCtrls(const TAreaInfo* Area, bool Mark)
{
    TRoutineLog log("UpdateAllCtrls");
    const bool byValve = ValveOperation();
    const bool events = FSelectEvents;
    FSelectEvents = false;
    LogLine(QStringLiteral("Controls Select Events turned OFF"));
    const auto restore = qScopeGuard([this, events] {
        FSelectEvents = events;
        LogLine(QStringLiteral("Controls Select Events turned ON"));
    });
    for (TCustomMultiOutline* outline : {static_cast<TCustomMultiOutline*>(moUnCroppedAreas), static_cast<TCustomMultiOutline*>(moMgmntGroups),
                                         static_cast<TCustomMultiOutline*>(moCroppedAreas)}) {
        TOutlineNode* current = nullptr;
        const auto found = FNodeIndex.find(outline);
        // No entry means the outline has not been filled yet or is being refilled; the refresh
        // sets its marks itself.
        if (found == FNodeIndex.end())
            continue;
        const quint64 key = AreaIndexKey(Area);
        // Nodes with equal keys lie next to each other in the hash, so the walk ends at the first
        // different key.
        for (auto it = found->second.constFind(key); it != found->second.cend() && it.key() == key; ++it) {
            TOutlineNode* node = it.value();
            const TAreaInfo* area = AreaOfNode(node);
            // Sorts out areas that share the key but differ in crop, or in valve during a valve
            // operation.
            if (!area || !SameArea(area, Area, byValve))
                continue;
            node->SetSelect(Mark);
            // The first of several in the outline becomes current (a node's place is only looked
            // up when there is more than one).
            if (!current || node->Index() < current->Index())
                current = node;
        }
        // The current item is left alone while the outline holds its drawing or a burst is
        // running, so a heading with many areas does not move it once for each.
        if (Mark && current && !outline->Updating() && !FBurst)
            outline->SetSelectedItem(current->Index());
    }
    if (byValve)
        for (int i = 1; i <= moValves->ItemCount(); ++i) {
            TOutlineNode* node = moValves->Items(i);
            if (int(ObjToInt(node->Data)) != Area->ValveID)
                continue;
            // A valve can serve several areas, so its mark follows the whole selection. If valve 3
            // brought in paddocks 12 and 15 and 12 is removed, the row of 15 still has ValveID 3
            // and the valve stays marked.
            bool any = false;
            for (int row = 1; row < grdSelectedAreas->RowCount() && !any; ++row)
                if (const TAreaInfo* chosen = AreaOfRow(grdSelectedAreas, row))
                    any = chosen->ValveID == Area->ValveID;
            node->SetSelect(any);
        }
    for (TkxCellGrid* grid : {grdCroppedAreas, grdUnCroppedAreas, grdValves})
        if (grid->Visible())
            grid->viewport()->update();
}

// Turns a node's mark into a change of the selection. When mark and selection already agree,
// nothing happens, so a repeated event for the same node adds no second row. Node may be null.
void TAreaPanelForm::HandleOutlineArea(TAreaInfo* Area, bool Marked, TOutlineNode* Node)
{
    const int row = SelectedAreaRow(Area);
    if (Marked && row < 0) {
        try {
            // Selected areas that conflict are taken out before the new one is added.
            RemoveConflictingSelection(Area);
            AddSelection(Area);
        } catch (...) {
            // The mark was set before the area was accepted. It is taken back so that the outline
            // does not show an area that failed to be added, and the error then goes on to the
            // caller.
            if (Node)
                Node->SetSelect(false);
            throw;
        }
        // AddSelection can also turn an area down without throwing, so the selection is searched
        // once more to learn the outcome.
        if (Node && SelectedAreaRow(Area) < 0)
            Node->SetSelect(false);
    } else if (!Marked && row >= 0) {
        RemoveSelectedRow(row);
    }
}

// Adds or removes all areas on one valve. Areas already in the wanted state are passed over, so
// marking a valve of which some areas are chosen adds just the rest.
void TAreaPanelForm::HandleValveAreas(int ValveID, bool Mark)
{
    std::unique_ptr<TAreaList> areas(GetValvePdksAsAreaList(CurrentClientID(), ValveID));
    if (!areas)
        return;
    // The list and its items are freed separately. Locals are destroyed in reverse order, so this
    // guard frees the items while the list still exists. The item pointers must not be used after
    // this method returns.
    const auto freeAreas = qScopeGuard([&areas] { FreeAreaListItems(areas.get()); });
    for (int i = 0; i < areas->Count(); ++i) {
        TAreaInfo* area = areas->GetItem(i);
        // Year, crop code and valve are completed before SelectedAreaRow compares the area. An
        // area that already names a valve keeps it; one with ValveID 0 on a call for valve 3
        // becomes 3.
        area->Year = WizardData.Year;
        if (area->CropCode.isEmpty())
            area->CropCode = QStringLiteral("#");
        if (area->ValveID < 1)
            area->ValveID = ValveID;
        // Looked up afresh for each area, because every added or removed row can shift the others.
        const int row = SelectedAreaRow(area);
        if (Mark && row < 0)
            AddSelection(area);
        else if (!Mark && row >= 0)
            RemoveSelectedRow(row);
    }
}

// Receives each mark set or cleared by the user. A valve node stands for all its areas, while in
// the other outlines just level-2 nodes count and headings act through their children.
void TAreaPanelForm::OutlineNodeMarked(TCustomMultiOutline* Outline, TOutlineNode* Node)
{
    TRoutineLog log("OutlineNodeMarked");
    if (!Node || Node == Outline->RootNode())
        return;
    // Cleared at the start of each user action, so a rejection from an earlier choice does not
    // carry over.
    FRejectedByCropCheck = false;
    if (Outline == moValves) {
        if (ValveOperation())
            HandleValveAreas(int(ObjToInt(Node->Data)), Node->Select());
        return;
    }
    if (Node->GetLevel() != 2)
        return;
    // A heading marks or unmarks its areas one after another while the outline holds its drawing: the
    // chosen grid takes them as one burst, from the first of them to the last.
    TOutlineNode* heading = Node->Parent();
    const bool burst = Outline->Updating() && Outline->MultiSelect() && heading && heading->ChildCount() > 1;
    // When marking, the burst is told how many areas to expect; when unmarking it gets 0. For a
    // heading with five areas the first child opens the burst with 5 and the fifth closes it.
    if (burst && heading->Child(0) == Node)
        BeginSelectionBurst(Node->Select() ? heading->ChildCount() : 0);
    try {
        if (TAreaInfo* area = AreaOfNode(Node))
            HandleOutlineArea(area, Node->Select(), Node);
    } catch (...) {
        // After an exception the last child may not be reached, so the burst is closed here. The
        // rethrow skips the normal close below, which keeps it to one end per begin.
        if (burst)
            EndSelectionBurst();
        throw;
    }
    if (burst && heading->Child(heading->ChildCount() - 1) == Node)
        EndSelectionBurst();
}

// In multiple selection OnSelect has already changed the selection, so the click just shows the
// pending message and updates the views. In single selection the click itself makes the choice.
void TAreaPanelForm::OutlineClicked(TCustomMultiOutline* Outline)
{
    TRoutineLog log("OutlineClicked");
    if (!Outline->MultiSelect()) {
        // One area: the node chosen replaces the selection.
        TOutlineNode* node = Outline->SelectedNode();
        if (node && node != Outline->RootNode()) {
            FRejectedByCropCheck = false;
            if (Outline == moValves && ValveOperation()) {
                // One valve may bring in several areas, so the old selection is cleared as a whole
                // first.
                ClearSelectedAreas();
                HandleValveAreas(int(ObjToInt(node->Data)), true);
            } else if (TAreaInfo* area = node->GetLevel() == 2 ? AreaOfNode(node) : nullptr; area && SelectedAreaRow(area) < 0) {
                RemoveConflictingSelection(area);
                AddSelection(area);
            }
        }
    }
    ShowPendingCropMessage();
    // The last row is the area most recently at the end of the selection. An empty selection gives
    // null here, and the views are left as they are.
    if (const TAreaInfo* last = AreaOfRow(grdSelectedAreas, grdSelectedAreas->RowCount() - 1))
        UpdateAllCtrls(last, true);
}

// Both keys remove a row that is already chosen. On a row not chosen, Space adds the area, whereas
// Backspace goes to AskAreaUsed, except in a valve operation. In the valve grid both keys simply
// toggle the valve.
void TAreaPanelForm::SourceGridKey(TkxCellGrid* Grid, bool Space)
{
    TRoutineLog log("SourceGridKey");
    const int row = Grid->Row();
    FRejectedByCropCheck = false;
    if (Grid == grdValves) {
        const int valveID = int(ObjToInt(Grid->Objects(0, row)));
        if (valveID <= 0)
            return;
        // The valve counts as chosen if any selected area carries it, the same test the grid uses
        // for painting, so the key reverses what the user sees.
        bool chosen = false;
        for (int r = 1; r < grdSelectedAreas->RowCount() && !chosen; ++r)
            if (const TAreaInfo* area = AreaOfRow(grdSelectedAreas, r))
                chosen = area->ValveID == valveID;
        HandleValveAreas(valveID, !chosen);
        return;
    }
    TAreaInfo* area = AreaOfRow(Grid, row);
    if (!area)
        return;
    const int selected = SelectedAreaRow(area);
    if (selected >= 0)
        RemoveSelectedRow(selected);
    else if (Space)
        AddSelection(area);
    else if (!ValveOperation())
        AskAreaUsed(area);
    ShowPendingCropMessage();
}

// Switches the crop and paddock outlines without refilling them. The other two outlines get their
// mode when they are refreshed.
void TAreaPanelForm::SetOutlinesMultiSelect()
{
    const bool events = FSelectEvents;
    FSelectEvents = false;
    const bool multiple = PageOperation().MultipleAllowed;
    for (TCustomMultiOutline* outline : {static_cast<TCustomMultiOutline*>(moCroppedAreas), static_cast<TCustomMultiOutline*>(moUnCroppedAreas)})
        SetMultiSelect(outline, multiple);
    FSelectEvents = events;
}

void TAreaPanelForm::SelectedAreas_SetActivePage()
{
    TRoutineLog log("SelectedAreas_SetActivePage");
    pgSelectedAreas->SetActivePage(PageOperation().MultipleAllowed ? MultiAreaTab : SingleAreaTab);
}

// Decides which tabs the operation offers, fills them and picks the active one. The blocks build
// on each other: the first settles valve or not and resets Options, the next set the tabs and
// flags, the groups block reads those flags, and the last moves off a tab that has become hidden.
// Moving a block changes what the later ones see.
void TAreaPanelForm::Refresh_VisibleTabsAndControls()
{
    TRoutineLog log("Refresh_VisibleTabsAndControls");
    PadWizard::TOperation& op = PageOperation();
    SelectedAreas_SetActivePage();
    const bool valve = ValveOperation();
    const bool lite = EditionFlags.CropDiaryEdition;
    // Each block shows its own errors and the refresh goes on.
    auto block = [](const char* name, const std::function<void()>& work) {
        try {
            work();
        } catch (const EAbort&) {
            // EAbort is passed on without a message and ends the whole refresh; other standard
            // exceptions are shown under the block's name and the next block still runs.
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("AreaPanel.Refresh_VisibleTabsAndControls() - %1").arg(QString::fromLatin1(name)));
        }
    };
    LogLine(QStringLiteral("Valve Irrigation Operation = ") + (valve ? QStringLiteral("True") : QStringLiteral("False")));
    block("ValvesPage", [&] {
        if (valve) {
            tbsValves->SetTabVisible(true);
            pgSourceAreas->SetActivePage(tbsValves);
            // Bit 2 set here is what later keeps the management groups off, through the Options
            // test in their block.
            Options |= 1 | 2;
            tbsCroppedAreas->SetTabVisible(false);
            tbsUnCroppedAreas->SetTabVisible(false);
            tbsMgmntGroups->SetTabVisible(false);
            btnUnCroppedAreasNewPdk->SetVisible(false);
            btnMaintainMgmntGroups->SetVisible(false);
            // These flags are written to the wizard's operation itself, so later refreshes and the
            // choice of default page see them as well.
            op.UsesCroppedAreas = false;
            op.UsesPaddocks = true;
            Refresh_Valves();
        } else {
            // Starts again from the caller's options, which drops the bits a valve operation may
            // have added on an earlier run.
            Options = FCallerOptions;
            tbsCroppedAreas->SetTabVisible(true);
            tbsUnCroppedAreas->SetTabVisible(true);
            pgSourceAreas->SetActivePage(tbsUnCroppedAreas);
            tbsValves->SetTabVisible(false);
            btnUnCroppedAreasNewPdk->SetVisible(true);
        }
        SetMultiAreaSelectionControlsDisplayAndLayout();
    });
    if (!valve && !ProgramFlags.BrenmoorCompanyFlag) {
        if (ProgramOptions.PdkZones && op.OperationID == AreaRules::OpDiseasesPestsMonitoring && WizardHasActivity(6)) {
            block("Zones - SetPagesVisible", [&] {
                tbsCroppedAreas->SetTabVisible(false);
                op.UsesCroppedAreas = false;
                op.NeedArea = true;
                // The zones are chosen through their paddocks, so the paddock list is filled.
                if (op.UsesPaddocks && tbsUnCroppedAreas->TabVisible())
                    Refresh_UnCroppedAreas();
            });
        } else {
            block("SetPagesVisible", [&] {
                tbsCroppedAreas->SetTabVisible(true);
                tbsUnCroppedAreas->SetTabVisible(true);
                tbsMgmntGroups->SetTabVisible(!lite);
                pgSourceAreas->SetActivePage(tbsCroppedAreas);
            });
            block("tbsUnCroppedAreas", [&] {
                // The box counts only while it is visible; a tick left in a hidden box does not
                // hide the paddocks.
                const bool hide = cbHideFullPaddocksList->Visible() && cbHideFullPaddocksList->Checked();
                // Visibility is set before the refresh because Refresh_UnCroppedAreas returns at
                // once for a hidden tab. The crops block keeps the same order.
                tbsUnCroppedAreas->SetTabVisible(op.UsesPaddocks && !hide);
                if (tbsUnCroppedAreas->TabVisible())
                    Refresh_UnCroppedAreas();
            });
            block("CropsPage", [&] {
                tbsCroppedAreas->SetTabVisible(op.UsesCroppedAreas);
                if (tbsCroppedAreas->TabVisible())
                    Refresh_CroppedAreas();
            });
        }
    } else if (!valve) {
        // Under the Brenmoor setting the tabs stay as set above; their lists are filled all the same.
        block("SetPagesVisible", [&] {
            if (op.UsesPaddocks)
                Refresh_UnCroppedAreas();
            if (op.UsesCroppedAreas)
                Refresh_CroppedAreas();
        });
    }
    block("tbsMgmntGroups", [&] {
        // Groups need an operation that takes several areas and uses crops. The valve and zone
        // blocks have set UsesCroppedAreas to false by now, so the tab disappears for them.
        const bool groups = tbsMgmntGroups->TabVisible() && op.MultipleAllowed && op.UsesCroppedAreas && !(Options & 2);
        tbsMgmntGroups->SetTabVisible(groups);
        btnMaintainMgmntGroups->SetVisible(groups);
        tbsMgmntGroups->SetCaption(WizardData.Year + QStringLiteral(" Management Groups"));
        if (groups)
            Refresh_MgmntGroups();
    });
    block("SetActivePage", [&] {
        // The order of the arguments is the order of preference. If the crops tab is active but
        // the operation uses no crops, the paddock tab is tried first and then the groups.
        auto firstVisible = [](std::initializer_list<TTabSheet*> tabs) -> TTabSheet* {
            for (TTabSheet* tab : tabs)
                if (tab->TabVisible())
                    return tab;
            return nullptr;
        };
        TTabSheet* active = pgSourceAreas->ActivePage();
        TTabSheet* next = active;
        if (active == tbsCroppedAreas && (!op.UsesCroppedAreas || !tbsCroppedAreas->TabVisible()))
            next = firstVisible({tbsUnCroppedAreas, tbsMgmntGroups});
        else if (active == tbsUnCroppedAreas && (!op.UsesPaddocks || !tbsUnCroppedAreas->TabVisible()))
            next = firstVisible({tbsCroppedAreas, tbsMgmntGroups});
        else if (active == tbsMgmntGroups && !tbsMgmntGroups->TabVisible())
            next = firstVisible({tbsCroppedAreas, tbsUnCroppedAreas});
        // With no other tab visible next is null, and the present page is kept.
        if (next)
            active = next;
        LogLine(QStringLiteral("Source Areas Active Page set to\"%1\"").arg(active ? active->Caption() : QString()));
        // Clearing the page first makes the second call a real change even when the same tab stays
        // active.
        pgSourceAreas->SetActivePage(nullptr);
        pgSourceAreas->SetActivePage(active);
    });
    SetMultiAreaSelectionControlsDisplayAndLayout();
}

// Picks the tab the user starts on. Valve operations are left alone, since their page was set
// along with the tabs. The lists should be filled before the call, because for a new entry the
// choice depends on whether the crop list has anything in it.
void TAreaPanelForm::SourceAreas_SetDefaultActivePage()
{
    TRoutineLog log("SourceAreas_SetDefaultActivePage");
    if (ValveOperation()) {
        LogLine(QStringLiteral("Valve Operation ... exiting"));
        return;
    }
    const PadWizard::TOperation& op = PageOperation();
    bool preferCrops = false;
    if (!Entry().Seeding && op.UsesCroppedAreas) {
        if (WizardData.EditingExisting) {
            for (int i = 0; WizardData.AreaList && i < WizardData.AreaList->Count() && !preferCrops; ++i) {
                const QString code = WizardData.AreaList->GetItem(i)->CropCode;
                // One area with a code other than these two is enough to start on crops. The codes
                // "#", "@", "WHT" give false, false, true, and the loop stops at the third.
                preferCrops = code != QLatin1String("#") && code != QLatin1String("@");
            }
        } else {
            // The view not in use has been emptied, so the test must look at the one being shown.
            // A grid always has a row 1, hence the check for an area in it rather than a row
            // count.
            preferCrops = cbxCroppedAreasDisplayAsList->Checked() ? AreaOfRow(grdCroppedAreas, 1) != nullptr : moCroppedAreas->ItemCount() > 0;
        }
    }
    // If the preferred tab is hidden, neither branch applies and the active page stays as it was.
    if (preferCrops && tbsCroppedAreas->TabVisible())
        pgSourceAreas->SetActivePage(tbsCroppedAreas);
    else if (!preferCrops && tbsUnCroppedAreas->TabVisible())
        pgSourceAreas->SetActivePage(tbsUnCroppedAreas);
    LogLine(QStringLiteral("Default Source Areas Active Page set to\"%1\"")
            .arg(pgSourceAreas->ActivePage() ? pgSourceAreas->ActivePage()->Caption() : QString()));
}
