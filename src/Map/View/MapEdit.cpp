#include "src/Map/View/MapView.h"

#include "src/Platform/Rtl/Dialogs.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <algorithm>

namespace {

// The tag of a tool button (its "Tag" property), 0 when it has none.
int ButtonTag(const QAbstractButton* button)
{
    return button->property("Tag").toInt();
}

std::vector<QAbstractButton*> BarButtons(QWidget* bar)
{
    std::vector<QAbstractButton*> buttons;
    if (bar)
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
            buttons.push_back(b);
    return buttons;
}

void SetBarButtonDown(QWidget* bar, int tag, bool down)
{
    for (QAbstractButton* b : BarButtons(bar)) {
        if (ButtonTag(b) != tag && b->isChecked())
            b->setChecked(false);
        if (ButtonTag(b) == tag) {
            b->setCheckable(true);
            b->setChecked(down);
        }
    }
}

void SetBarButtonEnabled(QWidget* bar, int tag, bool enabled)
{
    for (QAbstractButton* b : BarButtons(bar))
        if (ButtonTag(b) == tag) {
            b->setEnabled(enabled);
            return;
        }
}

constexpr int EnabledTags[] = {1, 2, 3, 5, 4, 103, 99, 100, 102, 101, 104, 300, 1000, 1002};

} // namespace

// --- Rubber band ------------------------------------------------------------------------------------

TRubber::TRubber(TMapView* view) : View(view)
{
    if (!view)
        throw EMapViewError(QStringLiteral("Owner not set for rubber!"));
}

void TRubber::Init(TRubberType type, const TLogPoint& anchor, const TLogPoint& second, const TLogPoint& moving)
{
    RubberType = type;
    AnchorPoint = anchor;
    SecondPoint = second;
    MovingPoint = moving;
    Shown = true;
    View->InvalidateMap();
}

void TRubber::Relocate(const TLogPoint& mousePoint)
{
    if (!Shown)
        return;
    MovingPoint = mousePoint;
    View->InvalidateMap();
}

void TRubber::Remove()
{
    if (!Shown)
        return;
    Shown = false;
    View->InvalidateMap();
}

void TRubber::InitForObject(TMapObject* object, TMapPoint* point, const TLogPoint& mousePoint)
{
    if (!object || object->PointCount() == 0)
        return;
    int first = 0;
    const int last = object->PointCount() - 1;
    for (int i = last; i > 0; --i)
        if (object->Point(i)->Flags().Contains(pfBreak)) {
            first = i;
            break;
        }
    const int count = last - first + 1;
    const auto lp = [&](int i) { return LogPoint(object->Point(i)->GetX(), object->Point(i)->GetY()); };
    const int type = object->ObjectType();
    const bool polygon = type == otPolygon || type == otInnerPolygon || type == otOuterPolygon;
    if (count > 2) {
        int index = -1;
        for (int i = first; i <= last; ++i)
            if (object->Point(i) == point)
                index = i;
        TLogPoint a, b;
        if (index < 0) {
            a = lp(first);
            b = lp(last);
        } else if (index == first) {
            a = lp(first + 1);
            b = lp(last);
        } else if (index == last) {
            a = lp(last - 1);
            b = lp(first);
        } else {
            a = lp(index - 1);
            b = lp(index + 1);
        }
        if (polygon)
            Init(rt3PointLine, a, b, mousePoint);
        else if (type == otLine)
            Init(rt2PointLine, b, b, mousePoint);
        return;
    }
    const TLogPoint a = lp(first);
    const TLogPoint b = count > 1 ? lp(first + 1) : a;
    if (polygon)
        Init(count == 1 ? rt2PointLine : rt3PointLine, a, b, mousePoint);
    else if (type == otLine)
        Init(rt2PointLine, b, b, mousePoint);
    else if (type == otCircle)
        Init(rtCircle, a, b, mousePoint);
    else if (type == otNote || type == otMapSection || type == otRectangle || type == otLegend || type == otMetafile)
        Init(rtBox, a, b, mousePoint);
}

void TRubber::DrawRubber(QPainter& painter)
{
    QPoint anchor, second, moving;
    View->MapLPtoDP(AnchorPoint.X, AnchorPoint.Y, anchor);
    View->MapLPtoDP(SecondPoint.X, SecondPoint.Y, second);
    View->MapLPtoDP(MovingPoint.X, MovingPoint.Y, moving);
    PixelWidth = std::abs(moving.x() - anchor.x());
    PixelHeight = std::abs(moving.y() - anchor.y());
    painter.save();
    // An inverting pen: the band shows on any background.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    switch (RubberType) {
    case rtBox:
        painter.drawRect(QRect(anchor, moving).normalized());
        break;
    case rt2PointLine:
        painter.drawLine(anchor, moving);
        break;
    case rt3PointLine:
        painter.drawLine(anchor, moving);
        painter.drawLine(moving, second);
        break;
    case rtCircle:
        painter.drawEllipse(QRect(anchor, moving).normalized());
        break;
    }
    painter.restore();
}

// --- The editor -------------------------------------------------------------------------------------

TMapEdit::TMapEdit(TMapView* view) : View(view)
{
    if (!view)
        throw EMapViewError(QStringLiteral("Owner not set for edit!"));
    InitStyle(Style, nullptr);
    Style.FillChar = ' ';
}

void TMapEdit::SetEditMode(TMapEditMode mode)
{
    static const TMapEditMode editing[] = {emCreateObject, emEditObject, emInsertPoint, emMovePoint, emDeletePoint, emMoveNewPoint};
    if (View->GetReadOnly() && std::find(std::begin(editing), std::end(editing), mode) != std::end(editing))
        Abort();
    if (View->OnEditModeChanging)
        View->OnEditModeChanging(View, mode);
    DragWholeObject = false;
    if (mode != emEndZoom)
        LastEditMode = EditMode;
    NewObjectReported = ActiveObject == nullptr;
    const auto finish = [this] {
        SetCursor(-999, -999);
        View->Statistic(siEditModeChanged, reinterpret_cast<void*>(quintptr(EditMode)));
    };
    try {
        if (EditMode == emMeasureDistance || EditMode == emMeasureDistanceGotFirst) {
            SetActiveObject(nullptr);
            if (View->WorkLayer) {
                while (View->WorkLayer->Objects.Count() > 0)
                    delete View->WorkLayer->Objects.GetObject(0);
            }
        }
        if (mode == emZoom) {
            EditMode = emZoom;
            EditActions = {};
            finish();
            return;
        }
        if (mode == emEndZoom)
            EditMode = EditMode == emZoom ? LastEditMode : emEndZoom;
        else if (mode == emChooseAnyObject) {
            EditMode = emChooseObject;
            ChooseAnyObject = true;
        } else if (mode == emChooseObject) {
            EditMode = emChooseObject;
            ChooseAnyObject = false;
        } else
            EditMode = mode;
        View->Rubber->Remove();
        switch (EditMode) {
        case emNone:
            EditActions = {};
            SetActiveObject(nullptr);
            break;
        case emDragMap:
        case emDraggingMap:
            View->SetToolBarButtonDown(5, true);
            break;
        case emSelectObject:
            EditActions = {eaSelectObject};
            SetActiveObject(nullptr);
            View->SetToolBarButtonDown(99, true);
            break;
        case emCreateObject:
            if (!ActiveLayer)
                throw EMapError(QStringLiteral("Please pick a layer to draw onto first..."));
            EditActions = {eaCreateObject, eaMovePoint};
            if (ActiveObject && ActiveObject->Layer()) {
                TMapLayer* layer = ActiveObject->Layer();
                Style = layer->Style;
                SetObjectType(layer->CurrentObjectType);
            }
            SetActiveObject(nullptr);
            View->SetToolBarButtonDown(103, true);
            break;
        case emInsertPoint:
            EditActions = {eaInsertPoint, eaSelectObject};
            View->SetToolBarButtonDown(100, true);
            break;
        case emMovePoint:
            EditActions = {eaMovePoint, eaSelectObject};
            View->SetToolBarButtonDown(102, true);
            break;
        case emDeletePoint:
            EditActions = {eaDeletePoint, eaSelectObject};
            View->SetToolBarButtonDown(101, true);
            break;
        case emMeasureDistance:
            View->MeasureTotal = 0;
            View->SetToolBarButtonDown(105, true);
            break;
        case emInformation:
            View->SetToolBarButtonDown(106, true);
            break;
        default:
            break;
        }
        SetActiveObject(ActiveObject);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (View->OnEditModeChanged)
        View->OnEditModeChanged(View, EditMode);
}

void TMapEdit::SetActiveObject(TMapObject* object)
{
    ObjectDiscarded = false;
    const bool shift = View->ShiftHeld();
    if (!object && !ActiveObject) {
        if (!shift && !SelectedObjects.empty())
            UnselectAllSelectedObjects();
        return;
    }
    TMapObject* previous = ActiveObject;
    bool discard = false;
    if (previous) {
        if (previous != object && !previous->Validate())
            discard = true;
        else {
            if (previous->Layer())
                previous->Layer()->Style = Style;
            // An object just drawn is checked and reported once, when its drawing ends.
            if (LastEditMode == emCreateObject && !NewObjectReported) {
                NewObjectReported = true;
                if (!previous->Validate())
                    discard = true;
                else {
                    const bool onePart = previous->GetParts()->GetPartCount() <= 1;
                    if (onePart && View->OnNewObject) {
                        bool deleteIt = false;
                        View->OnNewObject(View, previous, deleteIt);
                        discard = deleteIt;
                    }
                    if (!discard)
                        View->SketchObjects.push_back(previous);
                }
            }
        }
        if (!discard && previous != object)
            View->Statistic(siObjectDeselected, previous);
    }
    if (discard && object == previous)
        object = nullptr;
    ActiveObject = object;
    // The multi-selection of the move tool.
    bool clearSelection = false;
    if (EditMode == emMovePoint) {
        if (object) {
            const bool polygon = object->ObjectType() == otPolygon;
            if (shift && polygon) {
                if (SelectedObjects.empty() && previous && previous != object && !discard)
                    SelectedObjects.push_back(previous);
                auto it = std::find(SelectedObjects.begin(), SelectedObjects.end(), object);
                if (it != SelectedObjects.end())
                    SelectedObjects.erase(it);
                else
                    SelectedObjects.push_back(object);
            } else if (!shift && polygon)
                clearSelection = true;
        } else if (!shift)
            clearSelection = true;
    }
    if (!ActiveObject || (ActivePoint && ActiveObject->Points.IndexOf(ActivePoint) < 0))
        ActivePoint = nullptr;
    if (!ActiveObject) {
        View->Rubber->Remove();
        View->Statistic(siObjectArea, nullptr);
    }
    if (previous && previous != object)
        View->InvalidateMapAtObject(previous);
    if (clearSelection && !SelectedObjects.empty())
        UnselectAllSelectedObjects();
    if (discard && previous) {
        View->InvalidateMapAtObject(previous);
        auto it = std::find(View->SketchObjects.begin(), View->SketchObjects.end(), previous);
        if (it != View->SketchObjects.end())
            View->SketchObjects.erase(it);
        try {
            delete previous;
            ObjectDiscarded = true;
        } catch (const Exception& e) {
            ShowMessage(QStringLiteral("Warning: Unable to dispose of previously active object..continuing (") + e.Message() + QStringLiteral(")"));
        }
    }
    if (ActiveObject) {
        View->InvalidateMapAtObject(ActiveObject);
        View->Statistic(siObjectChanged, ActiveObject);
        if (ActiveObject->ObjectType() != ObjectType && !(ObjectType == otInnerPolygon || ObjectType == otOuterPolygon))
            ObjectType = ActiveObject->ObjectType();
        const TEditCaps caps = ActiveObject->GetEditCaps();
        TMapEditActions actions = EditActions;
        if (caps.Contains(ecCanAppend) || caps.Contains(ecCanInsert) || caps.Contains(ecCanPrepend))
            actions.Include(eaInsertPoint);
        if (caps.Contains(ecCanMove))
            actions.Include(eaMovePoint);
        if (caps.Contains(ecCanDelete))
            actions.Include(eaDeletePoint);
        if (caps.Contains(ecCanCreate))
            actions.Include(eaCreateObject);
        actions.Include(eaDeleteObject);
        actions.Include(eaSelectObject);
        SetEditActions(actions);
    } else {
        TMapEditActions actions = EditActions;
        actions.Exclude(eaDeleteObject);
        actions.Exclude(eaInsertPoint);
        actions.Exclude(eaMovePoint);
        actions.Exclude(eaDeletePoint);
        actions.Include(eaSelectObject);
        SetEditActions(actions);
    }
    if (MapObjectChangeHook)
        MapObjectChangeHook(View, ActiveObject);
}

void TMapEdit::SetActiveLayer(TMapLayer* layer)
{
    if (!layer && !ActiveLayer)
        return;
    if (layer) {
        const bool wasShown = View->LayerVisible(layer) && layer->Flags().Contains(lfInMemory);
        View->AddVisibleLayer(layer, true);
        if (!wasShown) {
            if (!layer->Flags().Contains(lfInMemory))
                layer->ForceLoad();
            View->InvalidateMap();
        }
    }
    if (!layer && ActiveObject)
        SetActiveObject(nullptr);
    if (View->Sketching) {
        ActiveLayer = SketchLayer;
        if (!SketchLayer)
            throw Exception(QStringLiteral("Sketch mode selected, but no Sketch layer chosen!"));
    } else
        ActiveLayer = layer;
    TMapLayer* reported = ActiveLayer && ActiveLayer->Flags().Contains(lfSystemWork) ? nullptr : ActiveLayer;
    if (OnActivateLayer)
        OnActivateLayer(reported);
    View->Statistic(siLayerChanged, reported);
    if (MapLayerChangeHook)
        MapLayerChangeHook(View, ActiveLayer);
}

void TMapEdit::SetSketchLayer(TMapLayer* layer)
{
    SketchLayer = layer;
    SetActiveLayer(layer);
}

void TMapEdit::StyleForType(TMapObjectStyle& style, int objectType)
{
    TMapManager* manager = View->Manager();
    if (!manager)
        return;
    const int hatch = manager->GetFontID(QStringLiteral("Brindell Hatch Patterns"));
    const int symbol = manager->GetFontID(QStringLiteral("Brindell Symbols"));
    if ((style.FillStyle == mfChar || style.FillStyle == mfTransparentChar) && style.FontID != hatch) {
        style.FontID = hatch;
        style.FontHeight = manager->FillFontHeight;
        style.FontUnits = fuFontFixed;
        style.FillChar = ' ';
    }
    if (objectType == otSymbol && style.FontID != symbol) {
        style.FontID = symbol;
        style.FontHeight = 150;
        style.FontUnits = fuFontMetres;
        style.FillChar = 'G';
    }
    if ((objectType == otLabel || objectType == otNote) && (style.FontID == symbol || style.FontID == hatch)) {
        style.FontID = manager->GetFontID(QStringLiteral("Arial"));
        style.FontHeight = 12;
        style.FontUnits = fuFontFixed;
    }
}

void TMapEdit::SetObjectType(int objectType)
{
    if (ActiveObject && ActiveObject->ObjectType() != objectType && !(objectType == otInnerPolygon || objectType == otOuterPolygon))
        SetActiveObject(nullptr);
    ObjectType = objectType;
    if (View->ObjectsToolbar)
        View->RefreshObjectsBar(ObjectType);
    if (ActiveObject && ActiveObject->Layer())
        StyleForType(ActiveObject->Layer()->Style, ObjectType);
    else
        StyleForType(Style, ObjectType);
}

void TMapEdit::SetEditActions(TMapEditActions actions)
{
    EditActions = actions;
    for (QWidget* bar : View->EditToolbars)
        for (int tag : EnabledTags)
            SetBarButtonEnabled(bar, tag, true);
}

void TMapEdit::FinishObject()
{
    if (EditMode != emCreateObject || !ActiveObject)
        return;
    ActivePoint = nullptr;
    View->BeginUpdate();
    try {
        View->Rubber->Remove();
        TMapObject* object = ActiveObject;
        const bool multi = object->GetEditCaps().Contains(ecMultiCreateObject);
        SetEditMode(emMovePoint);
        if (multi)
            SetEditMode(emCreateObject);
    } catch (...) {
        View->EndUpdate();
        throw;
    }
    View->EndUpdate();
}

void TMapEdit::SetCursor(int x, int y)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (EditMode) {
    case emDragMap:
        shape = Qt::OpenHandCursor;
        break;
    case emDraggingMap:
        shape = Qt::ClosedHandCursor;
        break;
    case emInformation:
        shape = Qt::CrossCursor;
        break;
    case emCreateObject:
    case emInsertPoint:
    case emDeletePoint:
    case emMoveNewPoint:
        if (ActiveObject && View->GetPointAtPt(ActiveObject, x, y) && !View->GetAltKey())
            shape = Qt::CrossCursor;
        break;
    case emMovePoint:
        if (ActiveObject) {
            const TEditCaps caps = ActiveObject->GetEditCaps();
            if (caps.Contains(ecCanMovePoint) && View->GetPointAtPt(ActiveObject, x, y))
                shape = Qt::CrossCursor;
            else if (caps.Contains(ecCanDragObject) && ActiveObject->PointCount() > 0 && View->HitObject(ActiveObject, x, y))
                shape = Qt::OpenHandCursor;
        }
        break;
    default:
        break;
    }
    View->PaintBox->setCursor(shape);
}

void TMapEdit::DrawObject(QPainter& painter)
{
    if (!ActiveObject || View->GetPrinting())
        return;
    const bool selected = std::find(SelectedObjects.begin(), SelectedObjects.end(), ActiveObject) != SelectedObjects.end();
    const QColor colour = selected ? QColor(Qt::red) : QColor(Qt::black);
    painter.save();
    painter.setPen(QPen(colour, 1));
    if (EditMode == emDragDrop) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(View->GetObjectRect(ActiveObject));
    } else {
        painter.setBrush(colour);
        for (int i = 0; i < ActiveObject->PointCount(); ++i) {
            QPoint p;
            if (View->MapLPtoDPBool(ActiveObject->Point(i)->GetX(), ActiveObject->Point(i)->GetY(), p))
                painter.drawRect(QRect(QPoint(p.x() - View->HandleHalfWidth, p.y() - View->HandleHalfHeight),
                                       QPoint(p.x() + View->HandleHalfWidth, p.y() + View->HandleHalfHeight)));
        }
    }
    painter.restore();
}

void TMapEdit::UnselectAllSelectedObjects()
{
    const std::vector<TMapObject*> was = SelectedObjects;
    SelectedObjects.clear();
    for (auto it = was.rbegin(); it != was.rend(); ++it)
        View->InvalidateMapAtObject(*it);
}

int TMapEdit::GetBaseObjectType() const
{
    return ObjectType == otInnerPolygon || ObjectType == otOuterPolygon ? otPolygon : ObjectType;
}

QString TMapEdit::GetSelectedObjectIDs() const
{
    QStringList ids;
    for (TMapObject* object : SelectedObjects)
        ids << QString::number(object->ObjectID);
    return ids.join(QStringLiteral(", "));
}

// --- Tool bars ----------------------------------------------------------------------------------------

std::function<void(TMapView* view, TMapObject* object)> MapObjectChangeHook;
std::function<void(TMapView* view, TMapLayer* layer)> MapLayerChangeHook;

void TMapView::AddEditToolbar(QWidget* bar)
{
    if (std::find(EditToolbars.begin(), EditToolbars.end(), bar) == EditToolbars.end())
        EditToolbars.push_back(bar);
    RefreshToolBar();
}

QWidget* TMapView::GetEditToolbar(int index) const
{
    return index >= 0 && index < int(EditToolbars.size()) ? EditToolbars[size_t(index)] : nullptr;
}

void TMapView::RemoveToolBar(QWidget* bar)
{
    EditToolbars.erase(std::remove(EditToolbars.begin(), EditToolbars.end(), bar), EditToolbars.end());
}

void TMapView::SetToolBarButtonDown(int tag, bool down)
{
    for (QWidget* bar : EditToolbars)
        SetBarButtonDown(bar, tag, down);
}

void TMapView::RefreshToolBar()
{
    for (QWidget* bar : EditToolbars) {
        for (int tag : EnabledTags)
            SetBarButtonEnabled(bar, tag, true);
        int tag = 0;
        switch (Editor->EditMode) {
        case emDragMap:
        case emDraggingMap:
            tag = 5;
            break;
        case emSelectObject:
            tag = 99;
            break;
        case emCreateObject:
            tag = 103;
            break;
        case emInsertPoint:
            tag = 100;
            break;
        case emMovePoint:
            tag = 102;
            break;
        case emDeletePoint:
            tag = 101;
            break;
        case emMeasureDistance:
            tag = 105;
            break;
        default:
            break;
        }
        if (tag)
            SetBarButtonDown(bar, tag, true);
    }
}

void TMapView::SetObjectsToolbar(QWidget* bar)
{
    ObjectsToolbar = bar;
    if (bar) {
        int type = Editor->ObjectType;
        RefreshObjectsBar(type);
        if (type != Editor->ObjectType)
            Editor->ObjectType = type;
    }
}

void TMapView::RefreshObjectsBar(int& objectType)
{
    bool matched = false;
    for (QAbstractButton* b : BarButtons(ObjectsToolbar)) {
        b->setCheckable(true);
        const bool down = ButtonTag(b) == 2000 + objectType;
        b->setChecked(down);
        matched = matched || down;
    }
    if (!matched) {
        objectType = otPolygon;
        for (QAbstractButton* b : BarButtons(ObjectsToolbar))
            if (ButtonTag(b) == 2001) {
                b->setChecked(true);
                break;
            }
    }
}

int TMapView::GetObjectBarSelection() const
{
    return GetObjectBarSelectionEx(ObjectsToolbar);
}

int TMapView::GetObjectBarSelectionEx(QWidget* bar)
{
    if (!bar)
        throw Exception(QStringLiteral("No Object bar to get default object type..."));
    for (QAbstractButton* b : BarButtons(bar))
        if (b->isChecked()) {
            switch (ButtonTag(b)) {
            case 2001:
                return otPolygon;
            case 2002:
                return otLine;
            case 2004:
                return otCircle;
            case 2005:
                return otSymbol;
            case 2006:
                return otLabel;
            case 2011:
                return otRectangle;
            default:
                return otNone;
            }
        }
    throw Exception(QStringLiteral("Unknown object type selected."));
}
