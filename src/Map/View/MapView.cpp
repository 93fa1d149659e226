#include "src/Map/View/MapView.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/Print/MapReport.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/QuestionBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>

const TColor MapColourSet[16] = {0,        0x800000, 0x8000,   0x808000, 0x80,   0x800080, 0x8080,   0xC0C0C0,
                                 0x808080, 0xFF0000, 0xFF00,   0xFFFF00, 0xFF,   0xFF00FF, 0xFFFF,   0xFFFFFF};

int GetMapColourIndex(TColor colour)
{
    for (int i = 0; i < 16; ++i)
        if (MapColourSet[i] == colour)
            return i;
    return 0;
}

QString MapEditModeName(TMapEditMode mode)
{
    static const char* const names[] = {"emNone", "emZoom", "emEndZoom", "emDragMap", "emDraggingMap", "emSelectObject",
                                        "emCreateObject", "emEditObject", "emInsertPoint", "emMovePoint", "emDeletePoint",
                                        "emMoveNewPoint", "emChooseAnyObject", "emChooseObject", "emDragDrop",
                                        "emMeasureDistance", "emMeasureDistanceGotFirst", "emInformation"};
    return int(mode) < int(std::size(names)) ? QString::fromLatin1(names[mode]) : QString::number(int(mode));
}

QColor MapColor(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

std::vector<TMapView*>& ViewManager()
{
    static std::vector<TMapView*> views;
    return views;
}

void InvalidateAllMapViews()
{
    for (TMapView* view : ViewManager())
        view->InvalidateMap();
}

void InvalidateMapViewsByObject(TMapObject*)
{
    InvalidateAllMapViews();
}

TMapView* GetMapViewByID(int viewID)
{
    for (TMapView* view : ViewManager())
        if (view->GetViewID() == viewID)
            return view;
    return nullptr;
}

void TMapBackground::Assign(const TMapBackground& source)
{
    Rect = source.Rect;
    Mode = source.Mode;
    BrushColor = source.BrushColor;
    BrushStyle = source.BrushStyle;
}

// --- The paint box ------------------------------------------------------------------------------

TMapPaintBox::TMapPaintBox(TMapView* view) : QWidget(view), FView(view)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMapPaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    FView->PaintBoxPaint(painter, event->rect());
}

namespace {

TMouseButton MapButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

} // namespace

void TMapPaintBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FView->PaintBoxMouseDown(MapButtonOf(event->button()), ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TMapPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FView->PaintBoxMouseMove(ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TMapPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    FView->PaintBoxMouseUp(MapButtonOf(event->button()), ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TMapPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click stands in for the second press of the pair: the view opens the object's
    // dialog and then passes that press by, as it would a second mouse down.
    FView->PaintBoxDblClick();
    const QPoint p = event->position().toPoint();
    FView->PaintBoxMouseDown(MapButtonOf(event->button()), ShiftStateFromQt(event->modifiers(), event->buttons()), p.x(), p.y());
}

// --- Life -----------------------------------------------------------------------------------------

TMapView::TMapView(QWidget* parent, const QString& name) : TPanel(parent, name)
{
    ViewManager().push_back(this);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    Projection = MakeProjection<TMapLinear>();
    PaintBox = new TMapPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    for (QScrollBar** bar : {&HorzScrollBar, &VertScrollBar}) {
        *bar = new QScrollBar(bar == &HorzScrollBar ? Qt::Horizontal : Qt::Vertical, this);
        (*bar)->setRange(0, 10000);
        (*bar)->setSingleStep(5);
        (*bar)->setPageStep(25);
        (*bar)->hide();
        QScrollBar* self = *bar;
        QObject::connect(self, &QScrollBar::sliderMoved, self, [this, self](int pos) { OnScrollbar(self, pos); });
    }
    Editor = std::make_unique<TMapEdit>(this);
    Rubber = std::make_unique<TRubber>(this);
    SetDoubleBuffer(true);
    SetMapViewPort(0, 0, width(), height());
    SetMapWindow(-100, 1100, 1100, -100);
}

TMapView::~TMapView()
{
    EndReporting(*this);
    auto& views = ViewManager();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

TMapManager* TMapView::Manager() const
{
    return FManager ? FManager : MapManager;
}

QString TMapView::GetDatabaseName() const
{
    return Manager() ? Manager()->DatabaseName() : QString();
}

void TMapView::SetDatabaseName(const QString& alias)
{
    if (Manager())
        Manager()->SetDatabaseName(alias);
}

void TMapView::resizeEvent(QResizeEvent* event)
{
    TPanel::resizeEvent(event);
    PositionScrollBars();
    const bool restricted = GetRestrictedView();
    const int w = width() - (restricted ? VertScrollBar->width() : 0);
    const int h = height() - (restricted ? HorzScrollBar->height() : 0);
    PaintBox->setGeometry(0, 0, w, h);
    SetMapViewPort(0, 0, w - 1, h - 1);
    AdjustScrollBars();
}

void TMapView::paintEvent(QPaintEvent*)
{
    // The paint box draws everything.
}

// --- Maps and visible layers ----------------------------------------------------------------------

void TMapView::AddMap(TMap* map)
{
    if (!map || Maps.IndexOf(map) >= 0)
        return;
    CoordSystem = map->CoordSystem;
    Maps.Add(map);
    FetchVisibleLayersFromMap(map);
    map->SetReadOnly(ReadOnlyFlag);
}

void TMapView::RemoveMap(TMap* map)
{
    Maps.Remove(map);
    VisibleLayers.erase(std::remove_if(VisibleLayers.begin(), VisibleLayers.end(),
                                       [map](const TVisibleLayer& e) { return e.Layer->Map() == map; }),
                        VisibleLayers.end());
    if (WorkLayer && WorkLayer->Map() == map)
        WorkLayer = nullptr;
    if (Editor->ActiveLayer && Editor->ActiveLayer->Map() == map) {
        Editor->ActiveObject = nullptr;
        Editor->ActivePoint = nullptr;
        Editor->ActiveLayer = nullptr;
    }
}

TMap* TMapView::GetDefaultMap() const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (!Maps.GetMap(i)->Flags().Contains(mfSystemWork))
            return Maps.GetMap(i);
    return nullptr;
}

void TMapView::ResetToNew()
{
    ViewID = 0;
    ActiveView.clear();
    Maps.Clear();
    VisibleLayers.clear();
}

bool TMapView::GetModified() const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (Maps.GetMap(i)->GetModified())
            return true;
    return false;
}

int TMapView::SaveChanges()
{
    if (!GetModified())
        return qbYes;
    TQuestion question;
    question.Text = QStringLiteral("Save changes?");
    question.Buttons = {qbYes, qbNo, qbCancel};
    const TQuestionButton answer = AskQuestion(question);
    if (answer == qbYes)
        SaveMapsToFile();
    return answer;
}

void TMapView::SaveMapsToFile()
{
    ResetEdit();
    TCursorWaitScope wait;
    for (int i = 0; i < Maps.Count(); ++i)
        Maps.GetMap(i)->SaveToFile();
}

void TMapView::AddVisibleLayer(TMapLayer* layer, bool shown)
{
    Q_ASSERT_X(layer, "AddVisibleLayer", "AVL");
    if (!layer)
        return;
    layer->SetVisible(shown);
    const int index = VisibleLayerIndexOf(layer);
    if (index >= 0)
        VisibleLayers[size_t(index)].Shown = shown;
    else
        VisibleLayers.push_back({layer, shown});
}

void TMapView::DelVisibleLayer(TMapLayer* layer)
{
    VisibleLayers.erase(std::remove_if(VisibleLayers.begin(), VisibleLayers.end(), [layer](const TVisibleLayer& e) { return e.Layer == layer; }),
                        VisibleLayers.end());
}

int TMapView::VisibleLayerIndexOf(const TMapLayer* layer) const
{
    for (size_t i = 0; i < VisibleLayers.size(); ++i)
        if (VisibleLayers[i].Layer == layer)
            return int(i);
    return -1;
}

bool TMapView::LayerVisible(const TMapLayer* layer) const
{
    const int index = VisibleLayerIndexOf(layer);
    return index >= 0 && VisibleLayers[size_t(index)].Shown;
}

TMapLayer* TMapView::TopmostVisibleLayer() const
{
    for (auto it = VisibleLayers.rbegin(); it != VisibleLayers.rend(); ++it)
        if (it->Shown)
            return it->Layer;
    return nullptr;
}

void TMapView::MoveLayerToFirstOfGroup(TMapLayer* layer)
{
    const int index = VisibleLayerIndexOf(layer);
    if (index < 0)
        return;
    for (size_t i = 0; i < VisibleLayers.size(); ++i)
        if (VisibleLayers[i].Layer->LayerGroup() == layer->LayerGroup()) {
            const TVisibleLayer entry = VisibleLayers[size_t(index)];
            VisibleLayers.erase(VisibleLayers.begin() + index);
            VisibleLayers.insert(VisibleLayers.begin() + long(i), entry);
            break;
        }
    ApplyVisibleLayersToMaps();
    Statistic(siLayersChanged, nullptr);
}

void TMapView::MoveLayerToLastOfGroup(TMapLayer* layer)
{
    const int index = VisibleLayerIndexOf(layer);
    if (index < 0)
        return;
    for (size_t i = VisibleLayers.size(); i-- > 0;)
        if (VisibleLayers[i].Layer->LayerGroup() == layer->LayerGroup()) {
            const TVisibleLayer entry = VisibleLayers[size_t(index)];
            VisibleLayers.erase(VisibleLayers.begin() + index);
            VisibleLayers.insert(VisibleLayers.begin() + long(std::min(i, VisibleLayers.size())), entry);
            break;
        }
    ApplyVisibleLayersToMaps();
    Statistic(siLayersChanged, nullptr);
}

TMapLayer* TMapView::GetWorkLayer()
{
    TMapManager* manager = Manager();
    if (!WorkLayer) {
        TMapLayerGroup* group = manager->GetWorkLayerGroup();
        WorkLayer = group->CreateLayer(GetUniqueLayerName(QStringLiteral("/$Work_Layer"), manager));
        WorkLayer->SetFlagsDirect(WorkLayer->Flags() + lfVisible + lfSystemWork + lfInMemory);
    }
    TMapObjectStyle style = WorkLayer->Style;
    style.LineColor = 0;
    style.LineWidth = 1;
    style.LineStyle = 0;
    style.FillColor = 0xC0C0C0;
    style.FillStyle = mfCross;
    WorkLayer->Style = style;
    TMap* work = WorkLayer->Map();
    work->CoordSystem = CoordSystem;
    if (Maps.IndexOf(work) < 0) {
        Maps.Add(work);
        AddVisibleLayer(WorkLayer, true);
    }
    return WorkLayer;
}

bool TMapView::GetTrackingChanges() const
{
    return std::any_of(VisibleLayers.begin(), VisibleLayers.end(), [](const TVisibleLayer& e) { return e.Layer->Flags().Contains(lfTrackChanges); });
}

TDateTime TMapView::GetLastCheckpointDate() const
{
    TMap* map = GetDefaultMap();
    return map ? map->GetLastCheckpointDate() : TDateTime(-2);
}

void TMapView::UpdateLayersForUser()
{
    if (Manager())
        Manager()->BroadcastStatistic(siLayersChanged, nullptr);
}

void TMapView::UpdateLegendsForUser()
{
    if (Manager())
        Manager()->BroadcastStatistic(siLegendChanged, nullptr);
}

void TMapView::EnumVisibleObjects(bool partlyInView, bool inViewOnly, const TEnumLayerProc& layerProc, const TEnumObjectProc& objectProc,
                                  void* value)
{
    for (const TVisibleLayer& entry : std::vector<TVisibleLayer>(VisibleLayers)) {
        TMapLayer* layer = entry.Layer;
        const TMapLayerFlags flags = layer->Flags();
        if (!entry.Shown || flags.Contains(lfSystemWork) || flags.Contains(lfManualLoading) || !flags.Contains(lfInMemory))
            continue;
        if (layerProc)
            layerProc(this, layer, value);
        if (!objectProc)
            continue;
        for (int i = 0; i < layer->Objects.Count(); ++i) {
            TMapObject* object = layer->Objects.GetObject(i);
            if (object->PointCount() == 0 || !object->Flags().Contains(ofInMemory) || !object->GetEditCaps().Contains(ecCanExport))
                continue;
            if (inViewOnly && !(partlyInView ? DoMapRectIntersect(object->Bounds, Window) : IsRectInside(object->Bounds, Window)))
                continue;
            objectProc(this, object, value);
        }
    }
}

void TMapView::PreloadObjectsInView()
{
    Preloading = true;
    try {
        QImage scratch(std::max(1, ViewPort.width() + 1), std::max(1, ViewPort.height() + 1), QImage::Format_RGB32);
        QPainter painter(&scratch);
        QPainter* previous = UserCanvas;
        UserCanvas = &painter;
        DrawMaps();
        UserCanvas = previous;
    } catch (...) {
        Preloading = false;
        throw;
    }
    Preloading = false;
}

void TMapView::Flush()
{
    if (Manager())
        Manager()->UnloadDistantMaps(Window, 0);
}

void TMapView::FillLayerMenu(TMenuItem* item, const std::function<void(TMenuItem*)>& onLayerClick,
                             const std::function<void(TMenuItem*)>& onCustomClick)
{
    item->Clear();
    std::vector<TMap*> maps;
    for (int i = 0; i < Maps.Count(); ++i)
        if (!Maps.GetMap(i)->Flags().Contains(mfSystemWork))
            maps.push_back(Maps.GetMap(i));
    for (TMap* map : maps) {
        TMenuItem* parent = item;
        if (maps.size() > 1) {
            parent = new TMenuItem(item, QString(), map->Description);
            parent->SetEnabled(DoMapRectIntersect(map->Bounds, Window));
            item->Add(parent);
        }
        for (int g = 0; g < map->LayerGroups.Count(); ++g) {
            TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
            for (int l = 0; l < group->Layers.Count(); ++l) {
                TMapLayer* layer = group->Layers.GetLayer(l);
                if (!layer->Flags().Contains(lfFixed))
                    continue;
                auto* entry = new TMenuItem(item, QString(), layer->Description());
                entry->setProperty("Tag", map->GetID() * 100000 + layer->GetID());
                if (onLayerClick)
                    entry->OnClick = [onLayerClick, entry](TObject*) { onLayerClick(entry); };
                parent->Add(entry);
            }
        }
        parent->Add(new TMenuItem(item, QString(), QStringLiteral("-")));
        auto* custom = new TMenuItem(item, QString(), QStringLiteral("Custom Layers..."));
        custom->setProperty("Tag", map->GetID());
        if (onCustomClick)
            custom->OnClick = [onCustomClick, custom](TObject*) { onCustomClick(custom); };
        parent->Add(custom);
    }
}

std::vector<TMapFileInfo> GetMapList(TMapManager* manager)
{
    std::vector<TMapFileInfo> list;
    TMapManager* m = manager ? manager : MapManager;
    if (!m || m->DatabaseName().isEmpty())
        return list;
    std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT MapID, Description, LastEdit FROM Maps ORDER BY MapID"), MapNoClient, m->DatabaseName()));
    for (; !q->Eof(); q->Next()) {
        TMapFileInfo info;
        info.FileType = ftDatabase;
        info.MapID = q->FieldByName("MapID")->AsInteger();
        info.Description = q->FieldByName("Description")->AsString();
        info.LastEdit = q->FieldByName("LastEdit")->IsNull() ? TDateTime(0) : q->FieldByName("LastEdit")->AsDateTime();
        list.push_back(info);
    }
    return list;
}

void TMapView::PrintMap(const QString&)
{
    throw EMapViewError(QStringLiteral("PrintMap via Design Name not supported"));
}

void TMapView::SetProjection(std::unique_ptr<TMapProjection> projection)
{
    Projection = std::move(projection);
}

// --- Updates -------------------------------------------------------------------------------------

void TMapView::BeginUpdate()
{
    if (!Manager())
        Abort();
    ++UpdateCount;
}

void TMapView::EndUpdate()
{
    if (!Manager())
        return;
    if (--UpdateCount > 0)
        return;
    UpdateCount = 0;
}

void TMapView::InvalidateMap()
{
    PaintBox->update();
}

void TMapView::InvalidateMapAtRect(const QRect& rect)
{
    PaintBox->update(rect);
}

void TMapView::InvalidateMapAtObject(TMapObject* object)
{
    if (!object)
        return;
    QRegion region;
    AddObjectToRgn(region, object);
    PaintBox->update(region);
}

void TMapView::AddObjectToRgn(QRegion& region, TMapObject* object)
{
    const QRect box = GetObjectRect(object);
    if (box.isNull())
        return;
    region += box.adjusted(-3 * HandleHalfWidth, -3 * HandleHalfHeight, 3 * HandleHalfWidth, 3 * HandleHalfHeight);
}

// --- State ---------------------------------------------------------------------------------------

void TMapView::SetReadOnly(bool on)
{
    ReadOnlyFlag = on;
    if (TMap* map = GetDefaultMap()) {
        map->SetReadOnly(on);
        Statistic(siLayersChanged, nullptr);
    }
    if (on)
        ResetEdit();
}

bool TMapView::GetReadOnly() const
{
    if (ReadOnlyFlag || DrawingDate != -2)
        return true;
    TMap* map = GetDefaultMap();
    return map && map->ReadOnly();
}

TDateTime TMapView::GetDrawingDate() const
{
    return DrawingDate == -2 && Manager() ? Manager()->GetNow() : DrawingDate;
}

void TMapView::SetDrawingDate(TDateTime date)
{
    if (date <= 0)
        date = -2;
    if (date == -2) {
        DrawingDate = -2;
        SetReadOnly(false);
    } else {
        DrawingDate = date;
        SetReadOnly(date <= GetLastCheckpointDate());
    }
    InvalidateMap();
}

void TMapView::TextZoomIncrease()
{
    if (TextZoom < 3) {
        TextZoom += 0.25;
        InvalidateMap();
    }
}

void TMapView::TextZoomDecrease()
{
    if (TextZoom > 0.25) {
        TextZoom -= 0.25;
        InvalidateMap();
    }
}

void TMapView::TextZoomReset()
{
    if (TextZoom != 1.0) {
        TextZoom = 1.0;
        InvalidateMap();
    }
}

void TMapView::Statistic(TStatisticID id, void* data)
{
    if (OnStatistics)
        OnStatistics(this, id, data);
}
