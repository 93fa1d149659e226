#include "src/Map/Dialogs/MapDrawTools.h"

#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapLayerManager.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QAbstractButton>
#include <algorithm>

// --- What the drawing windows share --------------------------------------------------------------

namespace MapDrawTools {

TMapEditMode EditModeOfTag(int tag)
{
    switch (tag) {
    case 5:
        return emDragMap;
    case 99:
        return emSelectObject;
    case 100:
        return emInsertPoint;
    case 101:
        return emDeletePoint;
    case 102:
        return emMovePoint;
    case 103:
        return emCreateObject;
    case 105:
        return emMeasureDistance;
    case 106:
        return emInformation;
    default:
        return emNone;
    }
}

int ObjectTypeOfTag(int tag)
{
    switch (tag) {
    case 2001:
    case 2002:
    case 2003:
    case 2004:
    case 2005:
    case 2006:
    case 2011:
    case 2017:
    case 2018:
        return tag - 2000;
    default:
        throw Exception(QStringLiteral("Unknown object type selected."));
    }
}

TPanel* ToolBar(QWidget* parent, const char* name, int left, int top, int buttons)
{
    auto* bar = new TPanel(parent, QString::fromLatin1(name));
    bar->SetBevelOuter(bvNone);
    bar->SetBounds(left, top, buttons * 26, 26);
    return bar;
}

TSpeedButton* ToolButton(QWidget* bar, const char* name, const QString& caption, int tag, const QString& hint, int left, int top,
                         int width)
{
    auto* button = new TSpeedButton(bar, QString::fromLatin1(name), caption);
    button->setProperty("Tag", tag);
    button->SetGroupIndex(1);
    button->SetHint(hint.isEmpty() ? caption : hint);
    button->SetShowHint(true);
    button->SetBounds(left, top, width, 24);
    return button;
}

void SetObjectType(TMapView* view, int tag)
{
    const int type = ObjectTypeOfTag(tag);
    TMapEdit* editor = view->Editor.get();
    editor->SetObjectType(type);
    TMapLayer* layer = editor->ActiveObject && editor->ActiveObject->Layer() ? editor->ActiveObject->Layer() : editor->ActiveLayer;
    if (layer)
        layer->CurrentObjectType = type;
}

void DrawSample(TMapView* view, QPainter& canvas, const QRect& rect)
{
    if (!view)
        return;
    TMapEdit* editor = view->Editor.get();
    if (editor->ActiveObject)
        DrawStyle(canvas, rect, editor->ActiveObject->Style(), editor->ActiveObject->ObjectType());
    else
        DrawStyle(canvas, rect, editor->Style, editor->GetBaseObjectType());
}

void EditCurrentStyle(TMapView* view, bool withSelection)
{
    TMapEdit* editor = view->Editor.get();
    if (TMapObject* object = editor->ActiveObject) {
        const QRect before = view->GetObjectRect(object);
        const int changed = EditObjectStyle(object, view->CoordSystem, withSelection ? &editor->SelectedObjects : nullptr);
        if (changed == 1) {
            view->InvalidateMapAtRect(before);
            view->InvalidateMapAtObject(object);
        } else if (changed > 1)
            view->InvalidateMap();
        if (changed > 0) {
            editor->Style = object->Style();
            if (object->Layer())
                object->Layer()->Style = object->Style();
        }
        return;
    }
    if (EditStyle(editor->Style, editor->GetBaseObjectType(), view->CoordSystem) > 0 && editor->ActiveLayer)
        editor->ActiveLayer->Style = editor->Style;
    view->InvalidateMap();
}

} // namespace MapDrawTools

using namespace MapDrawTools;

// --- Drawing Tools ----------------------------------------------------------------------------------

namespace {

QPointer<TMapDrawBarForm> gDrawBar;
QPointer<TMapMeasureForm> gMeasureForm;

std::vector<QAbstractButton*> ButtonsOf(QWidget* bar)
{
    const QList<QAbstractButton*> found = bar->findChildren<QAbstractButton*>();
    return {found.begin(), found.end()};
}

} // namespace

TMapDrawBarForm::TMapDrawBarForm() : TForm(nullptr, QStringLiteral("MapDrawBarForm"))
{
    // The information button is hidden: the bars hold one button less than they have.
    MapToolWindowLook(*this, QStringLiteral("Drawing Tools"), 260, 196);
    SetHelpContext(32000);

    MapDrawToolBar1 = ToolBar(this, "MapDrawToolBar1", 4, 4, 8);
    const TToolSpec tools[] = {{"btPan", "Map Panning Tool", 5},      {"btSelect", "Object Selector", 99}, {"btInsert", "Insert Points", 100},
                           {"btDeletePoints", "Delete Points", 101}, {"btMove", "Move Points", 102},     {"btCreate", "Create Object", 103},
                           {"btDeleteObject", "Delete Object", 104}, {"btMeasure", "Measure Tool", 105},  {"btInfo", "Information tool", 106}};
    int left = 0;
    for (const TToolSpec& t : tools) {
        const QString caption = QString::fromLatin1(t.Caption);
        TSpeedButton* b = ToolButton(MapDrawToolBar1, t.Name, caption.left(2), t.Tag, caption, t.Tag == 106 ? 0 : left, 0);
        left += 26;
        if (t.Tag == 104) {
            b->SetGroupIndex(0);
            b->OnClick = [this](TObject*) {
                if (FView)
                    FView->Editor->DeleteActiveObject(false);
            };
            continue;
        }
        b->SetAllowAllUp(true);
        b->SetDown(t.Tag == 5);
        if (t.Tag == 106)
            b->SetVisible(false);
        const TMapEditMode mode = EditModeOfTag(t.Tag);
        b->OnClick = [this, mode](TObject*) {
            if (FView)
                FView->Editor->SetEditMode(mode);
        };
    }

    ObjectsToolbar = ToolBar(this, "ObjectsToolbar", 4, 34, 8);
    const TToolSpec objects[] = {{"btPolygon", "Polygon", 2001},
                             {"btHole", "Draw a hole inside a polygon", 2017},
                             {"btOuter", "Add an additional polygon to existing polygon(s)", 2018},
                             {"btCircle", "Circle", 2004},
                             {"btRectangle", "Rectangle", 2011},
                             {"btLine", "Line", 2002},
                             {"btLabel", "Label", 2006},
                             {"btSymbol", "Symbol", 2005},
                             {"btPoint", "Point", 2003}};
    left = 0;
    for (const TToolSpec& t : objects) {
        const QString caption = QString::fromLatin1(t.Caption);
        TSpeedButton* b = ToolButton(ObjectsToolbar, t.Name, caption.left(2), t.Tag, caption, t.Tag == 2018 ? 0 : left, 0);
        b->SetDown(t.Tag == 2001);
        if (t.Tag == 2018)
            b->SetVisible(false);
        else
            left += 26;
        const int tag = t.Tag;
        b->OnClick = [this, tag](TObject*) {
            if (!FView)
                return;
            SetObjectType(FView, tag);
            pbStyle->update();
        };
    }

    auto* fill = new TButton(this, QStringLiteral("btFill"), QStringLiteral("Style"));
    fill->SetHint(QStringLiteral("Show the Style dialog for current object type"));
    fill->SetShowHint(true);
    fill->SetBounds(4, 66, 72, 25);
    fill->OnClick = [this](TObject*) {
        if (!FView)
            return;
        EditCurrentStyle(FView, true);
        pbStyle->update();
    };
    pbStyle = new TPaintBox(this, QStringLiteral("pbStyle"));
    pbStyle->SetBounds(80, 66, 88, 25);
    pbStyle->OnPaint = [this](TObject*, QPainter& canvas) { DrawSample(FView, canvas, pbStyle->rect()); };
    auto* layers = new TButton(this, QStringLiteral("btLayerMan"), QStringLiteral("Layers"));
    layers->SetHint(QStringLiteral("Show the Layer Manager"));
    layers->SetShowHint(true);
    layers->SetBounds(172, 66, 80, 25);
    layers->OnClick = [this](TObject*) {
        if (!FView)
            return;
        TMapLayer* layer = FView->Editor->ActiveLayer;
        if (ChooseLayer(FView, nullptr, {}, layer)) {
            FView->InvalidateMap();
            FView->Editor->SetActiveLayer(layer);
        }
    };

    auto* snap = new TLabel(this, QStringLiteral("lbSnap"));
    snap->SetCaption(QStringLiteral("Snap:"));
    snap->SetBounds(4, 102, 40, 13);
    const QString snapHint = QStringLiteral("Will snap new points to an existing point");
    rbSnapOff = new TRadioButton(this, QStringLiteral("rbSnapOff"), QStringLiteral("Off"));
    rbSnapOff->setProperty("Tag", 0);
    rbSnapOff->SetHint(QStringLiteral("Turns of snapping"));
    rbSnapOff->SetBounds(48, 100, 56, 17);
    rbSnapOff->SetChecked(true);
    rbSnapFine = new TRadioButton(this, QStringLiteral("rbSnapFine"), QStringLiteral("Fine"));
    rbSnapFine->setProperty("Tag", 1);
    rbSnapFine->SetHint(snapHint);
    rbSnapFine->SetBounds(106, 100, 64, 17);
    rbSnapCoarse = new TRadioButton(this, QStringLiteral("rbSnapCoarse"), QStringLiteral("Coarse"));
    rbSnapCoarse->setProperty("Tag", 3);
    rbSnapCoarse->SetHint(snapHint);
    rbSnapCoarse->SetBounds(172, 100, 80, 17);
    for (TRadioButton* rb : {rbSnapOff, rbSnapFine, rbSnapCoarse}) {
        rb->SetShowHint(true);
        rb->OnClick = [this](TObject*) { SnapClick(); };
    }
    rbSnapShow = new TCheckBox(this, QStringLiteral("rbSnapShow"), QStringLiteral("Show Points?"));
    rbSnapShow->SetHint(QStringLiteral("Highlight points that can be snapped to"));
    rbSnapShow->SetShowHint(true);
    rbSnapShow->SetBounds(48, 124, 204, 17);
    rbSnapShow->SetChecked(true);
    rbSnapShow->OnClick = [this](TObject*) {
        if (FView)
            FView->SetSnapShowPoints(rbSnapShow->Checked());
    };
    auto* layerLabel = new TLabel(this, QStringLiteral("lbLayer"));
    layerLabel->SetCaption(QStringLiteral("Layer:"));
    layerLabel->SetBounds(4, 156, 40, 13);
    pnLayer = new TPanel(this, QStringLiteral("pnLayer"));
    pnLayer->SetBounds(48, 150, 204, 24);
    TFont bold = pnLayer->Font();
    bold.Style = fsBold;
    pnLayer->SetFont(bold);

    OnClose = [this](TObject*, TCloseAction&) {
        if (FView)
            FView->Editor->SetEditMode(emSelectObject);
        Unregister();
    };
    MapObjectChangeHook = [](TMapView* view, TMapObject* object) {
        if (gDrawBar && gDrawBar->View() == view)
            gDrawBar->OnObjectChange(object);
    };
    MapLayerChangeHook = [](TMapView* view, TMapLayer* layer) {
        if (gDrawBar && gDrawBar->View() == view)
            gDrawBar->OnLayerChange(layer);
    };
    DoCreate();
    MapToolWindowPlace(*this, QStringLiteral("MA_DrawToolTop"), QStringLiteral("MA_DrawToolLeft"));
}

TMapDrawBarForm::~TMapDrawBarForm()
{
    MapToolWindowStorePlace(*this, QStringLiteral("MA_DrawToolTop"), QStringLiteral("MA_DrawToolLeft"));
    Unregister();
    MapObjectChangeHook = nullptr;
    MapLayerChangeHook = nullptr;
}

void TMapDrawBarForm::Unregister()
{
    if (!FView)
        return;
    FView->RemoveToolBar(MapDrawToolBar1);
    // The view must not keep a bar that goes with this window.
    if (FView->ObjectsToolbar == ObjectsToolbar)
        FView->SetObjectsToolbar(nullptr);
}

void TMapDrawBarForm::SetView(TMapView* view)
{
    if (FView && FView != view)
        Unregister();
    FView = view;
    view->AddEditToolbar(MapDrawToolBar1);
    view->SetObjectsToolbar(ObjectsToolbar);
    TMapLayer* layer = view->Editor->ActiveLayer;
    view->Statistic(siLayerChanged, layer);
    OnLayerChange(layer);
}

void TMapDrawBarForm::OnLayerChange(TMapLayer* layer)
{
    const int restricted = layer ? layer->RestrictedObjectType() : 0;
    for (QAbstractButton* b : ButtonsOf(ObjectsToolbar)) {
        const int type = b->property("Tag").toInt() - 2000;
        if (!layer)
            b->setEnabled(false);
        else if (restricted > 0) {
            const bool ofType = type == restricted || (restricted == otPolygon && (type == otInnerPolygon || type == otOuterPolygon));
            b->setEnabled(ofType);
            if (type == restricted)
                b->setChecked(true);
            else if (b->isChecked())
                b->setChecked(false);
        } else
            b->setEnabled(true);
    }
    if (restricted > 0 && FView)
        FView->Editor->ObjectType = restricted;
    pnLayer->SetCaption(layer ? layer->Description() : QString());
    pbStyle->update();
}

void TMapDrawBarForm::OnObjectChange(TMapObject* object)
{
    OnLayerChange(object && object->Layer() ? object->Layer() : FView ? FView->Editor->ActiveLayer : nullptr);
    pbStyle->update();
}

void TMapDrawBarForm::SnapClick()
{
    if (!FView)
        return;
    if (rbSnapOff->Checked())
        FView->SnapStyle = TMapSnapStyle::ssNone;
    else {
        FView->SnapStyle = ssSnapToVisiblePoints;
        FView->SetSnapMode(rbSnapFine->Checked() ? smFine : smCourse);
    }
    FView->InvalidateMap();
}

void ShowDrawBar(TMapView* view, bool visible)
{
    if (!gDrawBar)
        gDrawBar = new TMapDrawBarForm();
    gDrawBar->SetVisible(visible);
    if (visible)
        gDrawBar->pbStyle->update();
    gDrawBar->SetView(view);
}

void CloseDrawBar()
{
    delete gDrawBar.data();
}

TMapDrawBarForm* MapDrawBarForm()
{
    return gDrawBar.data();
}

// --- Measuring ----------------------------------------------------------------------------------------

TMapMeasureForm::TMapMeasureForm() : TForm(nullptr, QStringLiteral("MapMeasureForm"))
{
    MapToolWindowLook(*this, QStringLiteral("Measuring"), 260, 124);
    SetHelpContext(31007);
    SetColor(clWhite);
    const char* captions[] = {"Distance:", "East/West:", "North/South:", "Cumulative:", "Bearing:", "Area:"};
    const char* names[] = {"laDistance", "laEW", "laNS", "laCumDist", "laBearing", "laArea"};
    TLabel** values[] = {&laDistance, &laEW, &laNS, &laCumDist, &laBearing, &laArea};
    for (int i = 0; i < 6; ++i) {
        auto* caption = new TLabel(this, QStringLiteral("lbCaption%1").arg(i));
        caption->SetCaption(QString::fromLatin1(captions[i]));
        caption->SetBounds(8, 8 + i * 18, 80, 13);
        *values[i] = new TLabel(this, QString::fromLatin1(names[i]));
        (*values[i])->SetBounds(92, 8 + i * 18, 160, 13);
    }
    // Once the results are out of sight, no view goes on measuring.
    OnHide = [](TObject*) {
        for (TMapView* view : ViewManager())
            if (view->Editor->EditMode == emMeasureDistance || view->Editor->EditMode == emMeasureDistanceGotFirst)
                view->Editor->SetEditMode(emSelectObject);
    };
    DoCreate();
}

void UpdateMeasureForm(const TMapMeasure& measure)
{
    if (!gMeasureForm)
        gMeasureForm = new TMapMeasureForm();
    TMapMeasureForm* form = gMeasureForm.data();
    form->laDistance->SetCaption(BestTextDistance(measure.Distance));
    form->laEW->SetCaption(BestTextDistance(measure.EastWest));
    form->laNS->SetCaption(BestTextDistance(measure.NorthSouth));
    form->laCumDist->SetCaption(BestTextDistance(measure.Cumulative));
    form->laBearing->SetCaption(QStringLiteral("%1  (%2°)").arg(DegToCompass(measure.Bearing), QString::number(measure.Bearing, 'f', 2)));
    form->laArea->SetCaption(BestTextArea(measure.Area));
    form->SetVisible(true);
}

void ShowMeasureForm(bool visible)
{
    if (!gMeasureForm)
        return;
    gMeasureForm->SetVisible(visible);
}

TMapMeasureForm* MapMeasureForm()
{
    return gMeasureForm.data();
}
