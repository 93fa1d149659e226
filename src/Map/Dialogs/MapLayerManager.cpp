#include "src/Map/Dialogs/MapLayerManager.h"

#include "src/Controls/CellGrid.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapLayerDialogs.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QGuiApplication>

bool LayersModified = false;

namespace {

// A grid that tells the form which cell a mouse button went down on.
class TLayerManagerGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    std::function<void(TMouseButton button, int col, int row)> OnCellMouseDown;
    std::function<bool(int col, int row)> OnSelectCell;
    bool SelectCell(int col, int row) override { return OnSelectCell ? OnSelectCell(col, row) : TkxCellGrid::SelectCell(col, row); }
    void GridMouseDown(TMouseButton button, TShiftState, int x, int y) override
    {
        int col = -1;
        int row = -1;
        MouseToCell(x, y, col, row);
        if (OnCellMouseDown)
            OnCellMouseDown(button, col, row);
    }
};

// Under the wait cursor for the length of a block.
struct TWaitCursor {
    TWaitCursor() { PushCursorWait(); }
    ~TWaitCursor() { PopCursorWait(); }
};

const int ExtendedWidth = 250;

TButton* BoxButton(QWidget* box, const char* name, const QString& caption, int left, int top, int width)
{
    auto* button = new TButton(box, QString::fromLatin1(name), caption);
    button->SetBounds(left, top, width, 25);
    return button;
}

enum TLayerColumn { lcModified, lcName, lcVisible, lcEditable, lcLockedBy };

class TLayerManagerForm : public TForm {
public:
    TLayerManagerForm(TMapView* view, bool extended)
        : TForm(nullptr, QStringLiteral("LayerManagerForm")), FView(view), FExtended(extended)
    {
        SetCaption(QStringLiteral("Layer Manager"));
        SetHelpContext(33000);
        MapDialogLook(*this, 540 + (extended ? ExtendedWidth : 0), 452);
        SetBorderStyle(bsToolWindow);
        const int layersWidth = 336 + (extended ? ExtendedWidth : 0);

        MapDialogLabel(this, "lbSelected", QStringLiteral("Currently Selected Group && Layer:"), 8, 12, 200);
        edSelected = new TEdit(this, QStringLiteral("edSelected"));
        edSelected->SetReadOnly(true);
        edSelected->SetBounds(212, 8, 320 + (extended ? ExtendedWidth : 0), 21);
        cbMaps = new TComboBox(this, QStringLiteral("cbMaps"), csDropDownList);
        cbMaps->SetBounds(8, 8, 100, 21);
        cbMaps->SetVisible(false);

        auto* groupsBar = new TPanel(this, QStringLiteral("pnGroups"), QStringLiteral("Layer Groups"));
        groupsBar->SetBounds(8, 38, 180, 20);
        GroupGrid = new TLayerManagerGrid(this, QStringLiteral("sgGroups"));
        GroupGrid->SetBounds(8, 58, 180, 220);
        GroupGrid->SetColCount(1);
        GroupGrid->SetFixedCols(0);
        GroupGrid->SetFixedRows(1);
        GroupGrid->SetRowCount(2);
        GroupGrid->SetColWidths(0, 180 - 5);
        GroupGrid->SetCells(0, 0, QStringLiteral("Layer Group"));

        auto* layersBar = new TPanel(this, QStringLiteral("pnLayers"), QStringLiteral("Layers"));
        layersBar->SetBounds(196, 38, layersWidth, 20);
        LayerGrid = new TLayerManagerGrid(this, QStringLiteral("sgLayers"));
        LayerGrid->SetBounds(196, 58, layersWidth, 220);
        LayerGrid->SetColCount(extended ? 5 : 4);
        LayerGrid->SetFixedCols(0);
        LayerGrid->SetFixedRows(1);
        LayerGrid->SetRowCount(2);
        LayerGrid->SetColWidths(lcModified, 20);
        LayerGrid->SetColWidths(lcName, 160);
        LayerGrid->SetColWidths(lcVisible, 60);
        LayerGrid->SetColWidths(lcEditable, 60);
        LayerGrid->SetCells(lcName, 0, QStringLiteral("Layer Name"));
        LayerGrid->SetCells(lcVisible, 0, QStringLiteral("Visible"));
        LayerGrid->SetCells(lcEditable, 0, QStringLiteral("Editable"));
        if (extended) {
            LayerGrid->SetColWidths(lcLockedBy, ExtendedWidth);
            LayerGrid->SetCells(lcLockedBy, 0, QStringLiteral("Locked By"));
        }

        auto* groupBox = new TGroupBox(this, QStringLiteral("gbGroups"), QStringLiteral("Layer Groups..."));
        groupBox->SetBounds(8, 286, 180, 122);
        const auto groupButton = [groupBox](const char* name, const QString& caption, int left, int top) {
            return BoxButton(groupBox, name, caption, left, top, 78);
        };
        btGroupNew = groupButton("btGroupNew", QStringLiteral("New"), 10, 20);
        btGroupDelete = groupButton("btGroupDelete", QStringLiteral("Delete"), 92, 20);
        auto* groupUp = groupButton("btGroupUp", QStringLiteral("Move Up"), 10, 52);
        auto* groupDown = groupButton("btGroupDown", QStringLiteral("Move Down"), 92, 52);
        btGroupRename = groupButton("btGroupRename", QStringLiteral("Rename"), 10, 84);
        btGroupLock = groupButton("btGroupLock", QStringLiteral("Lock/Unlock"), 92, 84);

        auto* layerBox = new TGroupBox(this, QStringLiteral("gbLayers"), QStringLiteral("Layers..."));
        layerBox->SetBounds(196, 286, layersWidth, 122);
        const auto layerButton = [layerBox](const char* name, const QString& caption, int left, int top) {
            return BoxButton(layerBox, name, caption, left, top, 100);
        };
        btLayerNew = layerButton("btLayerNew", QStringLiteral("&New"), 10, 20);
        btLayerDelete = layerButton("btLayerDelete", QStringLiteral("&Delete"), 116, 20);
        btLayerRename = layerButton("btLayerRename", QStringLiteral("&Rename"), 222, 20);
        auto* layerUp = layerButton("btLayerUp", QStringLiteral("Move &Up"), 10, 52);
        auto* layerDown = layerButton("btLayerDown", QStringLiteral("Move D&own"), 116, 52);
        btDisplay = layerButton("btDisplay", QStringLiteral("Display..."), 222, 52);
        auto* allVisible = layerButton("btAllVisible", QStringLiteral("All &Visible"), 10, 84);
        auto* allInvisible = layerButton("btAllInvisible", QStringLiteral("All &Invisible"), 116, 84);

        const int right = 540 + (extended ? ExtendedWidth : 0);
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 418)->OnClick = [this](TObject*) { MappingHelpContext(HelpContext()); };
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), right - 166, 418);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            if (!SelectedGroup())
                throw Exception(QStringLiteral("No Layer Group is selected"));
            if (!SelectedLayer())
                throw Exception(QStringLiteral("No Layer selected"));
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, right - 83, 418);

        const bool admin = Manager()->IsAdmin;
        btDisplay->SetEnabled(admin);
        btGroupLock->SetVisible(admin);
        // While the view sketches or reports its layers stay as they are.
        if (view->Sketching || view->Reporting)
            for (TButton* button : {btGroupNew, btGroupDelete, btGroupRename, btLayerNew, btLayerDelete, btLayerRename})
                button->SetEnabled(false);

        btGroupNew->OnClick = [this](TObject*) { NewGroup(); };
        btGroupDelete->OnClick = [this](TObject*) { DeleteGroup(); };
        groupUp->OnClick = [this](TObject*) { MoveGroup(+1); };
        groupDown->OnClick = [this](TObject*) { MoveGroup(-1); };
        btGroupRename->OnClick = [this](TObject*) { RenameGroup(); };
        btGroupLock->OnClick = [this](TObject*) { LockGroup(); };
        btLayerNew->OnClick = [this](TObject*) { NewLayer(); };
        btLayerDelete->OnClick = [this](TObject*) { DeleteLayer(); };
        layerUp->OnClick = [this](TObject*) { MoveLayer(+1); };
        layerDown->OnClick = [this](TObject*) { MoveLayer(-1); };
        allVisible->OnClick = [this](TObject*) { SetAllVisible(true); };
        allInvisible->OnClick = [this](TObject*) { SetAllVisible(false); };
        btLayerRename->OnClick = [this](TObject*) { RenameLayer(); };
        btDisplay->OnClick = [this](TObject*) {
            TMapLayer* layer = SelectedLayer();
            if (!layer)
                throw Exception(QStringLiteral("No Layer selected"));
            ShowMapLayerViewRestrict(layer);
        };

        GroupGrid->OnCellMoved = [this](int, int) { RefreshLayers(); };
        GroupGrid->OnGetCellStyle = [this](int col, int row, TkxCellStates, TCellStyle& style) { GroupCellStyle(col, row, style); };
        LayerGrid->OnSelectCell = [](int col, int) { return col == lcName; };
        LayerGrid->OnCellMoved = [this](int, int) { ShowSelected(); };
        LayerGrid->OnCellMouseDown = [this](TMouseButton button, int col, int row) { LayerMouseDown(button, col, row); };
        LayerGrid->OnGetCellStyle = [this](int col, int row, TkxCellStates, TCellStyle& style) { LayerCellStyle(col, row, style); };
        LayerGrid->OnCanStartDrag = [this](int col, int row) { return col == lcModified && LayerAt(row) && SelectedGroup(); };
        LayerGrid->OnDragOver = [this](TkxCellGrid* source, int x, int y) {
            TMapLayer* target = LayerAtPoint(x, y);
            return source == LayerGrid && FDragged && target && target != FDragged;
        };
        LayerGrid->OnDragDrop = [this](TkxCellGrid*, int x, int y) { DropOnLayer(LayerAtPoint(x, y)); };
        GroupGrid->OnDragOver = [this](TkxCellGrid* source, int x, int y) {
            TMapLayerGroup* group = GroupAtPoint(x, y);
            FDropGroup = group && FDragged && group != FDragged->LayerGroup() ? group : nullptr;
            GroupGrid->viewport()->update();
            return source == LayerGrid && FDragged && group;
        };
        GroupGrid->OnDragDrop = [this](TkxCellGrid*, int x, int y) { DropOnGroup(GroupAtPoint(x, y)); };
        DoCreate();
    }

    void FillMaps(TMap* map)
    {
        for (int i = 0; i < FView->Maps.Count(); ++i)
            cbMaps->Items().AddObject(FView->Maps.GetMap(i)->Description, nullptr);
        int index = map ? FView->Maps.IndexOf(map) : -1;
        cbMaps->SetItemIndex(index >= 0 ? index : 0);
        FMap = FView->Maps.GetMap(std::max(0, cbMaps->ItemIndex()));
    }

    // Selects the layer's group and the layer (none: the first group's first layer).
    void SetCurrentLayer(TMapLayer* layer)
    {
        RefreshGroups();
        if (layer) {
            const int groupRow = RowOfGroup(layer->LayerGroup());
            if (groupRow >= 0) {
                GroupGrid->MoveCurrent(0, groupRow);
                RefreshLayers();
                const int layerRow = RowOfLayer(layer);
                if (layerRow >= 0)
                    LayerGrid->MoveCurrent(lcName, layerRow);
            }
        }
        ShowSelected();
    }

    TMapLayerGroup* SelectedGroup() const { return GroupAt(GroupGrid->Row()); }
    TMapLayer* SelectedLayer() const { return LayerAt(LayerGrid->Row()); }
    bool Changed = false;

private:
    TMapManager* Manager() const { return FView->Manager(); }

    // Anything changed is told to every view at once, so that they draw it while the form is open.
    void MarkChanged()
    {
        Changed = true;
        if (Manager())
            Manager()->BroadcastStatistic(siLayersChanged, nullptr);
    }

    void ClearActiveLayer()
    {
        if (FView->Editor)
            FView->Editor->SetActiveLayer(nullptr);
    }

    TMapLayerGroup* GroupAt(int row) const
    {
        return row >= 1 ? reinterpret_cast<TMapLayerGroup*>(GroupGrid->Objects(0, row)) : nullptr;
    }
    TMapLayer* LayerAt(int row) const { return row >= 1 ? reinterpret_cast<TMapLayer*>(LayerGrid->Objects(0, row)) : nullptr; }
    TMapLayer* LayerAtPoint(int x, int y) const
    {
        int col = -1, row = -1;
        LayerGrid->MouseToCell(x, y, col, row);
        return LayerAt(row);
    }
    TMapLayerGroup* GroupAtPoint(int x, int y) const
    {
        int col = -1, row = -1;
        GroupGrid->MouseToCell(x, y, col, row);
        return GroupAt(row);
    }
    int RowOfGroup(const TMapLayerGroup* group) const
    {
        for (int row = 1; row < GroupGrid->RowCount(); ++row)
            if (group && GroupAt(row) == group)
                return row;
        return -1;
    }
    int RowOfLayer(const TMapLayer* layer) const
    {
        for (int row = 1; row < LayerGrid->RowCount(); ++row)
            if (layer && LayerAt(row) == layer)
                return row;
        return -1;
    }

    // The map's groups, the last of its list (drawn on top) first.
    void RefreshGroups()
    {
        const QString previous = GroupGrid->Cells(0, GroupGrid->Row());
        std::vector<TMapLayerGroup*> groups;
        for (int i = FMap->LayerGroups.Count() - 1; i >= 0; --i) {
            TMapLayerGroup* group = FMap->LayerGroups.GetLayerGroup(i);
            if (!group->Flags().Contains(gfManualLoading) && !group->Flags().Contains(gfHidden))
                groups.push_back(group);
        }
        GroupGrid->BeginUpdate();
        GroupGrid->SetRowCount(1 + std::max<int>(1, int(groups.size())));
        GroupGrid->SetCells(0, 1, QString());
        GroupGrid->SetObjects(0, 1, nullptr);
        int selected = 1;
        for (size_t i = 0; i < groups.size(); ++i) {
            const int row = int(i) + 1;
            GroupGrid->SetCells(0, row, groups[i]->Description());
            GroupGrid->SetObjects(0, row, reinterpret_cast<TObject*>(groups[i]));
            if (groups[i]->Description() == previous)
                selected = row;
        }
        GroupGrid->EndUpdate();
        GroupGrid->MoveCurrent(0, selected);
        RefreshLayers();
    }

    QString LockedByText(TMapLayer* layer) const
    {
        if (layer->IsLockedByMe())
            return QStringLiteral("(Me)");
        const TMapLockInfo lock = layer->GetLockInfo();
        if (lock.LockedByID == 0 || lock.LockedByID == Manager()->CurrentUserID)
            return QString();
        return Manager()->GetUserName(lock.LockedByID) + QStringLiteral(", ") + DateTimeToStr(lock.LockDateTime);
    }

    void WriteLayerRow(int row, TMapLayer* layer)
    {
        LayerGrid->SetObjects(0, row, reinterpret_cast<TObject*>(layer));
        LayerGrid->SetCells(lcModified, row, layer->Flags().Contains(lfModified) ? QStringLiteral("*") : QString());
        LayerGrid->SetCells(lcName, row, layer->Description());
        LayerGrid->SetCells(lcVisible, row, layer->Flags().Contains(lfVisible) ? QStringLiteral("Show") : QStringLiteral("Hide"));
        LayerGrid->SetCells(lcEditable, row, layer->Flags().Contains(lfEditable) ? QStringLiteral("Edit") : QStringLiteral("Locked"));
        if (FExtended)
            LayerGrid->SetCells(lcLockedBy, row, LockedByText(layer));
    }

    // The selected group's layers, the last of its list first.
    void RefreshLayers()
    {
        const QString previous = LayerGrid->Cells(lcName, LayerGrid->Row());
        TMapLayerGroup* group = SelectedGroup();
        const int count = group ? group->Layers.Count() : 0;
        LayerGrid->BeginUpdate();
        LayerGrid->SetRowCount(1 + std::max(1, count));
        for (int col = 0; col < LayerGrid->ColCount(); ++col)
            LayerGrid->SetCells(col, 1, QString());
        LayerGrid->SetObjects(0, 1, nullptr);
        int selected = 1;
        for (int i = 0; i < count; ++i) {
            const int row = i + 1;
            TMapLayer* layer = group->Layers.GetLayer(count - 1 - i);
            WriteLayerRow(row, layer);
            if (layer->Description() == previous)
                selected = row;
        }
        LayerGrid->EndUpdate();
        LayerGrid->MoveCurrent(lcName, selected);
        ShowSelected();
        GroupGrid->viewport()->update();
        LayerGrid->viewport()->update();
    }

    void ShowSelected()
    {
        TMapLayerGroup* group = SelectedGroup();
        TMapLayer* layer = SelectedLayer();
        edSelected->SetText(group && layer ? group->Description() + QStringLiteral(" - ") + layer->Description() : QString());
    }

    void LayerMouseDown(TMouseButton button, int col, int row)
    {
        FDragged = nullptr;
        FDropGroup = nullptr;
        TMapLayer* layer = LayerAt(row);
        if (!layer)
            return;
        LayerGrid->MoveCurrent(lcName, row);
        switch (col) {
        case lcVisible:
            if (button == mbLeft) {
                layer->SetVisible(!layer->GetVisible());
                WriteLayerRow(row, layer);
            }
            break;
        case lcEditable:
            if (button == mbLeft) {
                TMapLayerFlags flags = layer->Flags();
                if (flags.Contains(lfEditable))
                    flags.Exclude(lfEditable);
                else
                    flags.Include(lfEditable);
                layer->SetFlags(flags);
                WriteLayerRow(row, layer);
            }
            break;
        case lcLockedBy:
            if (button == mbRight && FExtended && Manager()->IsAdmin) {
                const QString holder = LayerGrid->Cells(lcLockedBy, row);
                const QString question =
                    QStringLiteral("Clear lock for layer \"%1\" - if the user \"%2\" has legitimately locked this layer, they will lose all their changes!\r\n\r\nUnlock?")
                        .arg(layer->Description(), holder);
                if (MessageDlgCaption(QStringLiteral("Unlock Layer!"), question, mtWarning, mbYesNo) == mrYes) {
                    layer->ForceReleaseLock();
                    RefreshLayers();
                }
            }
            break;
        case lcModified:
            if (button == mbLeft && SelectedGroup())
                FDragged = layer;
            break;
        default:
            break;
        }
        LayerGrid->viewport()->update();
    }

    void LayerCellStyle(int col, int row, TCellStyle& style) const
    {
        if (row == 0) {
            style.Alignment = taCenter;
            return;
        }
        TMapLayer* layer = LayerAt(row);
        if (!layer)
            return;
        style.Bold = layer->GetVisible();
        if (col == lcModified || col == lcVisible || col == lcEditable)
            style.Alignment = taCenter;
        if (col == lcEditable)
            style.FontColor = layer->Flags().Contains(lfEditable) ? clGreen : clRed;
        if (layer == FDragged && LayerGrid->Dragging()) {
            style.Fill = clYellow;
            style.FontColor = clBlack;
            style.Bold = true;
        }
    }

    void GroupCellStyle(int, int row, TCellStyle& style) const
    {
        if (row == 0) {
            style.Alignment = taCenter;
            return;
        }
        TMapLayerGroup* group = GroupAt(row);
        if (!group)
            return;
        style.Bold = group == SelectedGroup();
        if (group == FDropGroup && LayerGrid->Dragging()) {
            style.Fill = clGreen;
            style.FontColor = clWhite;
            style.Bold = true;
        }
    }

    void EndDrag()
    {
        FDragged = nullptr;
        FDropGroup = nullptr;
        GroupGrid->viewport()->update();
        LayerGrid->viewport()->update();
    }

    void DropOnLayer(TMapLayer* target)
    {
        TMapLayer* dragged = FDragged;
        EndDrag();
        if (!dragged || !target || target == dragged)
            return;
        TMapLayerGroup* group = dragged->LayerGroup();
        if (target->LayerGroup() != group)
            return;
        int choice = -1;
        if (!ShowLayerMoveDlg(dragged, target, choice))
            return;
        if (choice == 0) {
            // Directly after the target in the list: above it in the grid.
            const int from = group->Layers.IndexOf(dragged);
            const int to = group->Layers.IndexOf(target);
            group->Layers.Move(from, from < to ? to : to + 1);
        } else if (choice == 1)
            Merge(dragged, target);
        RefreshLayers();
        MarkChanged();
    }

    void Merge(TMapLayer* dragged, TMapLayer* target)
    {
        ClearActiveLayer();
        dragged->ForceLoad();
        TMapManager* manager = Manager();
        const bool fastAdd = manager->FastAdd();
        manager->SetFastAddNoUpdate(false);
        int count = 0;
        try {
            while (dragged->Objects.Count() > 0) {
                dragged->Objects.GetObject(dragged->Objects.Count() - 1)->SetLayer(target);
                ++count;
            }
        } catch (...) {
            manager->SetFastAddNoUpdate(fastAdd);
            throw;
        }
        manager->SetFastAddNoUpdate(fastAdd);
        const QString question = QStringLiteral("Merged %1 objects from \"%2\" into \"%3\"\r\rDelete the empty layer \"%2\"?")
                                     .arg(count)
                                     .arg(dragged->Description(), target->Description());
        if (MessageDlg(question, mtConfirmation, mbYesNo) == mrYes)
            dragged->Delete();
    }

    void DropOnGroup(TMapLayerGroup* group)
    {
        TMapLayer* dragged = FDragged;
        EndDrag();
        if (!dragged || !group || group == dragged->LayerGroup())
            return;
        const QString question = QStringLiteral("Move the layer \" %1 \" into the layer group \" %2 \"").arg(dragged->Description(), group->Description())
                               + QStringLiteral("?");
        if (MessageDlg(question, mtConfirmation, {mbYes, mbCancel}) != mrYes)
            return;
        dragged->SetLayerGroup(group);
        RefreshGroups();
        MarkChanged();
    }

    // --- the group buttons ---------------------------------------------------------------------------

    TMapLayerGroup* NeedGroup() const
    {
        TMapLayerGroup* group = SelectedGroup();
        if (!group)
            throw Exception(QStringLiteral("No Layer Group is selected"));
        return group;
    }

    TMapLayer* NeedLayer() const
    {
        TMapLayer* layer = SelectedLayer();
        if (!layer)
            throw Exception(QStringLiteral("No Layer selected"));
        return layer;
    }

    void NewGroup()
    {
        for (;;) {
            QString name = QStringLiteral("Group ") + QString::number(Manager()->GetNextID(QStringLiteral("UsrGroupID")));
            if (!InputQuery(QStringLiteral("New Layer Group"), QStringLiteral("Enter a name for this layer group :"), name))
                return;
            name = name.trimmed();
            if (name.isEmpty())
                return;
            if (FMap->FindLayerGroup(name)) {
                MessageDlg(QStringLiteral("A layer group called \"%1\" already exists.").arg(name), mtWarning, mbOK);
                continue;
            }
            TMapLayerGroup* group = FMap->CreateLayerGroup(name);
            MarkChanged();
            RefreshGroups();
            GroupGrid->MoveCurrent(0, RowOfGroup(group));
            RefreshLayers();
            return;
        }
    }

    void DeleteGroup()
    {
        ClearActiveLayer();
        TMapLayerGroup* group = NeedGroup();
        bool standard = group->Flags().Contains(gfFixed);
        for (int i = 0; i < group->Layers.Count(); ++i)
            standard = standard || group->Layers.GetLayer(i)->Flags().Contains(lfFixed);
        if (standard)
            throw Exception(QStringLiteral("Layer Group \"%1\" contains standard layers, which cannot be deleted\r\rIf nescessary to delete this group, move the layers to another group")
                                .arg(group->Description()));
        const QString question =
            QStringLiteral("Delete the Layer Group \"%1?\"\r\rBeware, this will delete all the layers in the group also!").arg(group->Description());
        if (MessageDlg(question, mtConfirmation, mbYesNo) != mrYes)
            return;
        {
            TWaitCursor wait;
            delete group;
        }
        if (FView->OnStatistics)
            FView->OnStatistics(FView, siLayersChanged, nullptr);
        GroupGrid->SetCells(0, GroupGrid->Row(), QString());
        RefreshGroups();
        MarkChanged();
    }

    void MoveGroup(int step)
    {
        TMapLayerGroup* group = NeedGroup();
        const int from = FMap->LayerGroups.IndexOf(group);
        const int to = from + step;
        if (to >= 0 && to < FMap->LayerGroups.Count())
            FMap->LayerGroups.Move(from, to);
        RefreshGroups();
        MarkChanged();
    }

    void RenameGroup()
    {
        TMapLayerGroup* group = NeedGroup();
        QString name = group->Description();
        if (!ShowRenameDlg(name))
            return;
        if (name != group->Description())
            group->SetDescription(name);
        GroupGrid->SetCells(0, GroupGrid->Row(), name);
        RefreshGroups();
        MarkChanged();
    }

    void LockGroup()
    {
        TMapLayerGroup* group = NeedGroup();
        TMapLayerGroupFlags flags = group->Flags();
        const bool locked = !flags.Contains(gfLayersLocked);
        if (locked)
            flags.Include(gfLayersLocked);
        else
            flags.Exclude(gfLayersLocked);
        group->SetFlags(flags);
        MapInform(QStringLiteral("\"") + group->Description() + QStringLiteral("\"") + (locked ? QStringLiteral(" locked") : QStringLiteral(" unlocked")));
    }

    // --- the layer buttons ---------------------------------------------------------------------------

    void NewLayer()
    {
        TMapLayer* layer = nullptr;
        if (!CreateNewLayerDialog(FMap, SelectedGroup(), layer))
            return;
        SetCurrentLayer(layer);
        MarkChanged();
    }

    void DeleteLayer()
    {
        ClearActiveLayer();
        TMapLayer* layer = NeedLayer();
        // The standard layers and the data-entry layers stay.
        if (layer->Flags().Contains(lfFixed) || layer->Flags().Contains(lfDataEntry))
            return;
        if (MessageDlg(QStringLiteral("Delete the Layer \"%1?\"").arg(layer->Description()), mtConfirmation, mbYesNo) != mrYes)
            return;
        TMapLayerGroup* group = layer->LayerGroup();
        {
            TWaitCursor wait;
            layer->Delete();
        }
        MarkChanged();
        if (group)
            group->UpdateBounds();
        RefreshLayers();
    }

    void MoveLayer(int step)
    {
        TMapLayer* layer = NeedLayer();
        TMapLayerGroup* group = NeedGroup();
        const int from = group->Layers.IndexOf(layer);
        const int to = from + step;
        if (from >= 0 && to >= 0 && to < group->Layers.Count())
            group->Layers.Move(from, to);
        RefreshLayers();
        MarkChanged();
    }

    void SetAllVisible(bool visible)
    {
        {
            TWaitCursor wait;
            for (int row = 1; row < LayerGrid->RowCount(); ++row)
                if (TMapLayer* layer = LayerAt(row))
                    layer->SetVisible(visible);
        }
        MarkChanged();
        RefreshLayers();
    }

    void RenameLayer()
    {
        TMapLayer* layer = NeedLayer();
        if (layer->Flags().Contains(lfDataEntry)) {
            MapInform(QStringLiteral("This is a special layer which cannot be renamed here.\r\rRenaming is handled via the Right Mouse Click menu \r\ron the layer list on the main screen"));
            return;
        }
        QString name = layer->Description();
        if (!ShowRenameDlg(name))
            return;
        layer->SetDescription(name);
        LayerGrid->SetCells(lcName, LayerGrid->Row(), layer->Description());
        RefreshLayers();
        MarkChanged();
    }

    TMapView* FView;
    TMap* FMap = nullptr;
    bool FExtended;
    TMapLayer* FDragged = nullptr;
    TMapLayerGroup* FDropGroup = nullptr;
    TEdit* edSelected;
    TComboBox* cbMaps;
    TLayerManagerGrid* GroupGrid;
    TLayerManagerGrid* LayerGrid;
    TButton *btGroupNew, *btGroupDelete, *btGroupRename, *btGroupLock;
    TButton *btLayerNew, *btLayerDelete, *btLayerRename, *btDisplay;
};

} // namespace

bool ChooseLayer(TMapView* view, TMap* map, TChooseLayerFlags, TMapLayer*& layer)
{
    if (!view || !view->Manager())
        return false;
    if (view->Maps.Count() == 0) {
        MapInform(QStringLiteral("No maps for current view!"));
        return false;
    }
    const bool extended = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    TLayerManagerForm form(view, extended);
    bool chosen = false;
    try {
        view->ApplyVisibleLayersToMaps();
        form.FillMaps(map);
        form.SetCurrentLayer(layer);
        if (form.ShowModal() == mrOk) {
            layer = form.SelectedLayer();
            for (int i = 0; i < view->Maps.Count(); ++i)
                view->FetchVisibleLayersFromMap(view->Maps.GetMap(i));
            view->UpdateLayersForUser();
            chosen = true;
        }
    } catch (...) {
        LayersModified = form.Changed;
        throw;
    }
    LayersModified = form.Changed;
    return chosen;
}

bool TMapView::ShowLayerManager()
{
    TMapLayer* layer = nullptr;
    if (!ChooseLayer(this, GetDefaultMap(), {}, layer))
        return false;
    if (Editor && layer)
        Editor->SetActiveLayer(layer);
    InvalidateMap();
    return true;
}
