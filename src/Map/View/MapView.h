#pragma once

#include "src/Map/Coords/MapProjection.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <vector>

// The map view: a panel a host puts on a form, fills with maps of the map model and shows through a
// window (the rectangle of the map shown, in the units of the maps' coordinate system) mapped onto
// its drawing rectangle by a projection. It draws the shown layers (MapDrawing.cpp), zooms and
// scrolls (MapWindow.cpp), finds what lies under the mouse and snaps (MapHitTest.cpp), edits objects
// through its editor (MapEdit.cpp) and the mouse (MapMouse.cpp), moves, deletes and measures objects
// (MapObjectOps.cpp) and stores itself as a saved view (MapSavedViews.cpp).

class TMapView;
class TMapEdit;
class TRubber;
class TkxQuery;

TAV_DECLARE_EXCEPTION(EMapViewError, Exception)

enum TMapViewOption : quint8 { voShowWaitCursorOnDraw, voDrawBorderOnPrint, voHighlightCheckpointObjects };
using TMapViewOptions = TSet<TMapViewOption>;
enum TMapOutputDevice : quint8 { odUnknown, odScreen, odPrinter };
enum TMapGridType : quint8 { gtNone, gtFullLines, gtCrosses };
enum TMapViewFlag : quint8 { vfViewLocked };
using TMapViewFlags = TSet<TMapViewFlag>;
enum TBackgroundMode : quint8 { bmBitmap, bmBrush };
enum TMapSnapMode : quint8 { smFine, smMedium, smCourse };
// ssNone is the scroll bars' name too, so the style's own "none" is written TMapSnapStyle::ssNone.
enum class TMapSnapStyle : quint8 { ssNone, ssSnapToVisiblePoints, ssSnapToLogCoords };
constexpr TMapSnapStyle ssSnapToVisiblePoints = TMapSnapStyle::ssSnapToVisiblePoints;
constexpr TMapSnapStyle ssSnapToLogCoords = TMapSnapStyle::ssSnapToLogCoords;
enum TMapEditMode : quint8 {
    emNone, emZoom, emEndZoom, emDragMap, emDraggingMap, emSelectObject, emCreateObject, emEditObject, emInsertPoint,
    emMovePoint, emDeletePoint, emMoveNewPoint, emChooseAnyObject, emChooseObject, emDragDrop, emMeasureDistance,
    emMeasureDistanceGotFirst, emInformation,
};
enum TMapEditAction : quint8 { eaCreateObject, eaDeleteObject, eaInsertPoint, eaMovePoint, eaDeletePoint, eaSelectObject };
using TMapEditActions = TSet<TMapEditAction>;
enum TRubberType : quint8 { rtBox, rt2PointLine, rt3PointLine, rtCircle };

// The name of an edit mode ("emNone" ...).
QString MapEditModeName(TMapEditMode mode);

// The sixteen standard colours of the map dialogs, as stored colours.
extern const TColor MapColourSet[16];
// The index of the colour in MapColourSet, 0 when it is not there.
int GetMapColourIndex(TColor colour);

// Print settings of a print view, in 0.1 mm of paper.
struct TPrintInfo {
    QString Printer;
    int Orientation = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    int MarginX = 0;
    int MarginY = 0;
    int DrawWidth = 0;
    int DrawHeight = 0;
};

// What the measuring tool reports on every fixed segment and mouse move.
struct TMapMeasure {
    TMapCoordSystem CoordSystem = mcNone;
    TLogPoint StartPoint;
    TLogPoint EndPoint;
    double Distance = 0;
    double EastWest = 0;
    double NorthSouth = 0;
    double Cumulative = 0;
    double Bearing = 0;
    double Area = 0;
};

// A shown layer of the view: its drawing order is its place in the list (the last on top).
struct TVisibleLayer {
    TMapLayer* Layer = nullptr;
    bool Shown = false;
};

class TMapBackground {
public:
    void Assign(const TMapBackground& source);
    TMapRect Rect;
    QColor BrushColor = Qt::white;
    Qt::BrushStyle BrushStyle = Qt::SolidPattern;
    TBackgroundMode Mode = bmBrush;
};

// The identity mapping of grid metres and plain units, without the limits of degrees.
class TMapPlainGrid : public TMapLinear {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcOneToOne; }
    void InitParams() override;
};

// Where a printed or previewed view goes: the device rectangle in pixels and the device's resolution.
// A host passes a QPrinter or a PDF writer; headless runs print to a PDF file.
struct TMapPrintTarget {
    QPaintDevice* Device = nullptr;
    QRect PageRect;
    int PhysicalWidthMM = 0;
    int PhysicalHeightMM = 0;
};

// The event signatures a host hears.
using TMapViewObjectEvent = std::function<void(TMapView* view, TMapObject* object)>;
using TMapViewEditEvent = std::function<void(TMapView* view, TMapEditMode mode)>;
using TMapViewNewObjectEvent = std::function<void(TMapView* view, TMapObject* object, bool& deleteIt)>;
using TMapViewNewPointEvent = std::function<void(TMapView* view, TMapPoint* point, bool& deleteIt)>;
using TMapMeasureEvent = std::function<void(TMapView* view, const TMapMeasure& measure)>;
using TStatisticsEvent = std::function<void(TMapView* view, TStatisticID id, void* data)>;
using TMapZoomEvent = std::function<void()>;
using TDrawObjectEvent = std::function<void(TMapView* view, QPainter& canvas, TMapObject* object)>;
using TGetObjectRgnEvent = std::function<void(TMapView* view, TMapObject* object, QRegion& region)>;
using TMapInfoMouseEvent = std::function<void(TMapView* view, TMouseButton button, TShiftState shift, int x, int y, TMapObject* object)>;
using TMapInfoMouseMoveEvent = std::function<void(TMapView* view, TShiftState shift, int x, int y, TMapObject* object)>;
using TMapViewMouseMoveGetTextEvent = std::function<void(TMapView* view, int x, int y, QString& text)>;
using TMapViewAfterDeleteObjectEvent = std::function<void(TMapView* view, bool& deleted)>;
using TMapViewLayerEvent = std::function<void(TMapView* view, TMapLayer* layer)>;
// Chooses one of several objects under the mouse (the pick dialog); nullptr when cancelled.
using TUserPickObjectHandler = std::function<TMapObject*(TMapView* view, const std::vector<TMapObject*>& objects)>;

// The rubber band: drawn over the map as an overlay that the next repaint takes away again.
class TRubber {
public:
    explicit TRubber(TMapView* view);
    void Init(TRubberType type, const TLogPoint& anchor, const TLogPoint& second, const TLogPoint& moving);
    void InitForObject(TMapObject* object, TMapPoint* point, const TLogPoint& mousePoint);
    void Relocate(const TLogPoint& mousePoint);
    void Remove();
    // The band's shape in device points (drawn with an inverting pen by the paint box).
    void DrawRubber(QPainter& painter);

    TMapView* View;
    TRubberType RubberType = rtBox;
    TLogPoint MovingPoint, AnchorPoint, SecondPoint;
    int PixelWidth = 0;
    int PixelHeight = 0;
    bool Shown = false;
};

class TMapEdit {
public:
    explicit TMapEdit(TMapView* view);

    void SetEditMode(TMapEditMode mode);
    void SetActiveObject(TMapObject* object);
    void SetActiveLayer(TMapLayer* layer);
    void SetSketchLayer(TMapLayer* layer);
    void SetObjectType(int objectType);
    void SetEditActions(TMapEditActions actions);
    void FinishObject();
    void SetCursor(int x, int y);
    // The handles of the active object's points.
    void DrawObject(QPainter& painter);
    // Deletes the active object (asks unless silent); true when it went.
    bool DeleteActiveObject(bool silent);
    void UnselectAllSelectedObjects();
    // The object type, holes and additional rings counted as polygons.
    int GetBaseObjectType() const;
    // "10, 11, 12": the IDs of the selected objects in list order.
    QString GetSelectedObjectIDs() const;

    TMapView* View;
    bool NewObjectReported = true;
    TMapObject* ActiveObject = nullptr;
    TMapEditActions EditActions;
    TMapEditMode EditMode = emNone;
    TMapLayer* ActiveLayer = nullptr;
    TMapLayer* SketchLayer = nullptr;
    int ObjectType = otPolygon;
    bool ChooseAnyObject = false;
    std::function<void(TMapLayer* layer)> OnActivateLayer;
    std::vector<TMapObject*> SelectedObjects;
    TLogPoint LastPoint;
    TMapPoint* ActivePoint = nullptr;
    TMapObjectStyle Style;
    TMapEditMode LastEditMode = emNone;
    bool ObjectDiscarded = false;
    bool DragWholeObject = false;
    int LastMouseX = 0;
    int LastMouseY = 0;

private:
    void StyleForType(TMapObjectStyle& style, int objectType);
};

// The surface the view draws into and hears the mouse on.
class TMapPaintBox : public QWidget {
public:
    explicit TMapPaintBox(TMapView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TMapView* FView;
};

class TMapView : public TPanel {
public:
    explicit TMapView(QWidget* parent = nullptr, const QString& name = QString());
    ~TMapView() override;
    QString ClassName() const override { return QStringLiteral("TMapView"); }

    // --- Maps and visible layers ---------------------------------------------------------------
    TMapManager* Manager() const;
    void SetManager(TMapManager* manager) { FManager = manager; }
    QString GetDatabaseName() const;
    void SetDatabaseName(const QString& alias);
    void AddMap(TMap* map);
    void RemoveMap(TMap* map);
    TMap* GetDefaultMap() const;
    void ResetToNew();
    bool GetModified() const;
    // Asks "Save changes?" when modified; the answer (qbYes when nothing was modified).
    int SaveChanges();
    void SaveMapsToFile();
    void AddVisibleLayer(TMapLayer* layer, bool shown);
    void DelVisibleLayer(TMapLayer* layer);
    void ClearVisibleLayers() { VisibleLayers.clear(); }
    int VisibleLayerCount() const { return int(VisibleLayers.size()); }
    const TVisibleLayer& GetVisibleLayer(int index) const { return VisibleLayers[size_t(index)]; }
    int VisibleLayerIndexOf(const TMapLayer* layer) const;
    bool LayerVisible(const TMapLayer* layer) const;
    TMapLayer* TopmostVisibleLayer() const;
    void MoveLayerToFirstOfGroup(TMapLayer* layer);
    void MoveLayerToLastOfGroup(TMapLayer* layer);
    TMapLayer* GetWorkLayer();
    bool GetTrackingChanges() const;
    TDateTime GetLastCheckpointDate() const;
    void UpdateLayersForUser();
    void UpdateLegendsForUser();
    using TEnumLayerProc = std::function<void(TMapView* view, TMapLayer* layer, void* value)>;
    using TEnumObjectProc = std::function<void(TMapView* view, TMapObject* object, void* value)>;
    void EnumVisibleObjects(bool partlyInView, bool inViewOnly, const TEnumLayerProc& layerProc, const TEnumObjectProc& objectProc,
                            void* value);
    void PreloadObjectsInView();
    // The zone of the images shown in the window (-1 for none); false, with the first image's zone,
    // when two of them lie in different zones (MapViewImages.cpp).
    bool CheckVisibleImages(double& zone);
    // The colours of the first image shown in the window that has a palette; empty for none.
    QVector<QRgb> GetPalette();
    void Flush();
    // The layer items of the view's maps under the item (one sub-item per map when it shows several,
    // enabled when the map's bounds meet the window): the fixed layers, tagged MapID * 100000 + LayerID,
    // then "-" and "Custom Layers..." tagged MapID.
    void FillLayerMenu(TMenuItem* item, const std::function<void(TMenuItem*)>& onLayerClick,
                       const std::function<void(TMenuItem*)>& onCustomClick);
    [[noreturn]] void PrintMap(const QString& name);
    bool GetMapPosition() const { return false; }
    void SetProjection(std::unique_ptr<TMapProjection> projection);
    TMapProjection* GetProjection() const { return Projection.get(); }

    // --- Updates ---------------------------------------------------------------------------------
    void BeginUpdate();
    void EndUpdate();
    bool GetDrawing() const { return UpdateCount > 0; }
    void InvalidateMap();
    void InvalidateMapAtRect(const QRect& rect);
    void InvalidateMapAtObject(TMapObject* object);
    void AddObjectToRgn(QRegion& region, TMapObject* object);
    void ValidateMap() {}

    // --- State -----------------------------------------------------------------------------------
    void SetReadOnly(bool on);
    bool GetReadOnly() const;
    TDateTime GetDrawingDate() const;
    void SetDrawingDate(TDateTime date);
    void SetMapViewOptions(TMapViewOptions options) { MapViewOptions = options; }
    void TextZoomIncrease();
    void TextZoomDecrease();
    void TextZoomReset();

    // --- Coordinates, window, zoom and scrolling ------------------------------------------------
    void MapDPtoLP(int x, int y, TLogPoint& lp);
    void MapLPtoDP(double x, double y, QPoint& p);
    bool MapLPtoDPBool(double x, double y, QPoint& p);
    TLogPoint MapMPtoLP(const TMapPoint* point) const;
    void MapDPtoLPRect(const QRect& r, TMapRect& mr);
    void MapLPtoDPRect(const TMapRect& mr, QRect& r);
    bool InMapRect(int x, int y, TLogPoint& lp);
    double GetUnitsPerPixelX() const;
    double GetUnitsPerPixelY() const;
    double GetViewZone() const;
    double GetScaleWidth();
    bool RectIsViewable(const TMapRect& mr) const;
    bool IsObjectInView(const TMapObject* object) const;
    bool IsPointInMapRestriction(const TLogPoint& lp) const;
    bool SetMapWindow(double west, double north, double east, double south);
    bool SetMapWindow(const TMapView* other);
    bool SetMapWindowCentre(double x, double y);
    void Zoom(double percent);
    void ZoomIn();
    void ZoomOut();
    void ZoomTo(TMapCoordSystem system, double x1, double y1, double x2, double y2, double zone);
    void ZoomToObject(TMapObject* object);
    void ZoomToLayer(TMapLayer* layer);
    void ZoomToVisibleObjects();
    void ZoomReset();
    void SetRestrictedView(bool on);
    bool GetRestrictedView() const;
    void SetRestrictedMapRect(const TMapRect& mr);
    TMapRect GetRestrictedMapRect() const;
    void AdjustScrollBars();
    void PositionScrollBars();
    void OnScrollbar(QScrollBar* sender, int& scrollPos);
    // Conversion errors are dropped here.
    void HandleScaleError() {}

    // --- Drawing ---------------------------------------------------------------------------------
    void DrawMaps();
    void DrawLayer(TMapLayer* layer);
    void DrawObject(TMapObject* object);
    // The output the view draws to: the user canvas when set, else the paint box's.
    QPainter* GetCanvas() const;
    QPainter* GetDrawCanvas() const;
    bool GetPrinting();
    void SetMapViewPort(int left, int top, int right, int bottom);
    void SetDoubleBuffer(bool on);
    void AbortDrawing() { DrawingAborted = true; }
    void SetDefaultDrawing() { SpecialDrawing = nullptr; }
    void SetSpecialDrawing(std::function<void(QPainter&)> proc) { SpecialDrawing = std::move(proc); }
    // The view drawn once into a picture of the panel's size, which the caller takes over.
    QImage DrawToUserBitmap();
    // Draws the view into the painter's rectangle as it is (embedding, previews, exports).
    void RenderTo(QPainter& painter, const QRect& rect);
    // A placeholder picture of the view in its current window.
    QImage RenderPreview(const QSize& size);
    // Prints the view into the target's page; the view's window, viewport and projection stay.
    void Print(const TMapPrintTarget& target);
    // Prints into a PDF file (the printer of headless runs).
    void PrintToPdf(const QString& fileName);
    void UpdatePrintInfo(const TMapPrintTarget& target);
    QRegion GetObjectRgn(TMapObject* object);
    QRect GetObjectRect(TMapObject* object);
    void DrawMissingObject(QPainter& canvas, TMapObject* object, const QString& text);
    // An image object's picture for the window (MapViewImages.cpp).
    void DrawImageObject(QPainter& canvas, TMapObject* object);
    // The device points of a polygon within the 16-bit range, split into its parts (each of 3 or more).
    void PointsToPoly(TMapObject* object, std::vector<QPoint>& points, std::vector<int>& partSizes);
    bool SetupMapTextFont(TMapObject* object, QPainter& canvas, QPoint& p, double zoom);

    // --- Hits and snapping ---------------------------------------------------------------------
    bool HitObject(TMapObject* object, int x, int y);
    // Restrict: nullptr, a layer (that layer only) or an object (that object only).
    std::vector<TMapObject*> GetObjectsAtPt(TMapLayer* restrictLayer, TMapObject* restrictObject, int x, int y);
    TMapObject* GetObjectAtPt(TMapLayer* restrictLayer, TMapObject* restrictObject, int x, int y);
    TMapObject* UserPickObject(const std::vector<TMapObject*>& objects);
    TMapPoint* GetPointAtPt(TMapObject* object, int x, int y);
    TMapObject* GetNearestObject(double x, double y) const;
    void SetSnapMode(TMapSnapMode mode);
    void SetSnapShowPoints(bool value);

    // --- Editing and the mouse -------------------------------------------------------------------
    void EditModeSet(TMapEditMode mode, TMapLayer* layer, int objectType);
    void ResetEdit();
    bool GetAltKey() const { return (FShift & ssAlt) != 0; }
    bool ShiftHeld() const { return (FShift & ssShift) != 0; }
    bool CtrlHeld() const { return (FShift & ssCtrl) != 0; }
    void DoOnMeasure(const TLogPoint& start, const TLogPoint& end, double distance, double area);
    void BroadcastActiveObjectArea();
    void AddToSelectable(const QString& layerName, int objectType);
    void SetSelectable(bool value);
    void AddToSketchObjects(TMapLayer* layer);
    void ClearSketchObjects();
    void SetSketching(bool value);
    void ClearNotSavedObjects();
    void DisplayHintForMapObject(int x, int y);
    void HideMapHint();
    void PaintBoxMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void PaintBoxMouseMove(TShiftState shift, int x, int y);
    void PaintBoxMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void PaintBoxDblClick();
    void Statistic(TStatisticID id, void* data);
    void RefreshToolBar();
    void SetToolBarButtonDown(int tag, bool down);
    void AddEditToolbar(QWidget* bar);
    void RemoveToolBar(QWidget* bar);
    // The edit tool bars registered (AddEditToolbar), in the order they came; nullptr beyond them.
    int GetEditToolBarCount() const { return int(EditToolbars.size()); }
    QWidget* GetEditToolbar(int index) const;
    void SetObjectsToolbar(QWidget* bar);
    void RefreshObjectsBar(int& objectType);
    int GetObjectBarSelection() const;
    static int GetObjectBarSelectionEx(QWidget* bar);

    // --- Object operations -----------------------------------------------------------------------
    // Moves the object's points by (-dx, -dy); false (nothing moved) when a point would leave the
    // view's restriction.
    bool MoveObjectRelEx(TMapObject* object, double dx, double dy);
    void MoveObjectAbs(TMapObject* object, double x, double y);
    void MoveObjectToFront(TMapObject* object);
    void MoveObjectToBack(TMapObject* object);
    // The selection and the active object moved to a layer the user chooses in the layer manager
    // (the source layer chosen first); the layer, or nullptr when nothing moved.
    TMapLayer* ShowMoveObjectToNewLayerDlg();
    // Copies of the selection and the active object (the first selected object's layer stands for
    // the source when none is active) in a layer the user chooses; the layer, or nullptr.
    TMapLayer* ShowCopyObjectToNewLayerDlg();
    // A copy of the object in the layer: its type, style, point table, tag, links and host values
    // and every point (read in first when they are not yet), marked modified and without a key yet;
    // its dates and user are the copy's own.
    static TMapObject* CopyObjectToLayer(TMapObject* object, TMapLayer* layer);
    // Asks which objects of the shown layers go ("Delete Layer Objects"), then deletes them.
    void DeleteVisibleObjects();
    // Deletes the objects of the shown layers: all of them, or those meeting the window (only those
    // entirely inside it with excludePartial); a tracked layer keeps them in its history. The count.
    int DeleteVisibleObjects(bool restrict, bool excludePartial, bool deleteEmptyLayers);
    bool DeleteObject(TMapObject* object);
    // The circle's centre, radius and area as text (and shown).
    QString ShowCircleStats(TMapObject* circle);
    bool ShowCircleRadiusDlg(TMapObject* circle);
    // The new radius in metres: the circle's corners about its centre on the grid.
    void SetCircleRadius(TMapObject* circle, double radius);
    // The "Object Areas" dialog: the area of the polygons, circles and rectangles of each shown layer.
    void ShowPolyAreas();
    // Its rows: each shown layer with objects of area, its name and the area's text; only the objects
    // entirely inside the window when restricted.
    std::vector<std::pair<QString, QString>> PolyAreaRows(bool restrict);
    // A point object at typed coordinates in the active layer (asked for through the coordinate
    // dialog when none are given); nullptr when refused.
    TMapObject* CreatePointViaDlg();
    TMapObject* CreatePointAt(double x, double y);

    // --- Saved views -----------------------------------------------------------------------------
    bool SaveViewToFile();
    bool SaveAsViewToFile(bool asUserView);
    void SaveAsTempView();
    void CreateView(const QString& name);
    int TakeSnapshot();
    void RestoreSnapshot(int viewID) { SetViewID(viewID); }
    void SetViewID(int viewID);
    int GetViewID();
    int AssignNewViewID();
    void SetActiveView(const QString& name);
    void ApplyVisibleLayersToMaps();
    void FetchVisibleLayersFromMap(TMap* map);
    // The layer manager on the default map; the layer chosen becomes the editor's active layer.
    bool ShowLayerManager();
    // The checkpoints tool window of the view's map (map administrators only).
    bool ShowCheckpointToolbar();
    // The saved views of the map database, "SELECT * FROM Views ORDER BY Description" as a live
    // query the view keeps, opened on the manager's database (pointed there again when that has
    // changed). A failure raises EMapViewError "Unable to get View Table open ... " with the reason
    // and the database.
    TkxQuery* GetViewsTable();
    // The stored images of the view's map database, each written out with its georeference files.
    bool ShowExportImageDlg();

    // --- State (the members the drawing, editing and saving share) ------------------------------
    bool DrawingAborted = false;
    QString ActiveView;
    bool DoubleBuffer = true;
    TDateTime DrawingDate = -2;
    TMapRect Window;
    QRect ViewPort;
    QPoint BufferOrigin;
    int DpiX = 96, DpiY = 96;
    TMapLayer* WorkLayer = nullptr;
    int ViewID = 0;
    TMapSnapMode SnapMode = smFine;
    bool SnapShowPoints = true;
    bool Selectable = false;
    bool Sketching = false;
    double TextZoom = 1.0;
    bool CopyToUserBitmap = false;
    bool Reporting = false;
    bool ShadeOutsideRestriction = false;
    std::unique_ptr<TMapProjection> Projection;
    double ScaleWidthCache = 0;
    bool Preloading = false;
    int HandleHalfWidth = 3, HandleHalfHeight = 3;
    int PointPickX = 9, PointPickY = 9, LinePick = 9;
    QScrollBar* HorzScrollBar = nullptr;
    QScrollBar* VertScrollBar = nullptr;
    TMapOutputDevice OutputDevice = odUnknown;
    std::unique_ptr<TRubber> Rubber;
    int UpdateCount = 0;
    QImage BufferBitmap;
    TMapViewOptions MapViewOptions{voShowWaitCursorOnDraw};
    bool ReadOnlyFlag = false;
    TMaps Maps;
    std::vector<TVisibleLayer> VisibleLayers;
    TMapCoordSystem CoordSystem = mcNone;
    bool SwallowNextMouseDown = false;
    QPainter* UserCanvas = nullptr;
    TMapBackground Background;
    TMapRect SavedViewRect;
    bool DrawingEmbedded = false;
    std::unique_ptr<TMapEdit> Editor;
    TMapViewFlags ViewFlags;
    bool ShowGrid = false;
    TMapCoordSystem GridCoordSystem = mcNone;
    // How the grid's latitudes and longitudes are written.
    TMapCoordDisplay GridCoordDisplay = cdDegreesMinutesSeconds;
    TMapGridType GridType = gtCrosses;
    std::vector<TMapObject*> SelectableObjects;
    std::vector<int> ChoosableIDs;
    QColor ChooseColour = Qt::red, ChooseColourMarked = Qt::black, SelectableColour = Qt::black, SelectableColourMarked = Qt::black;
    std::vector<TMapObject*> SketchObjects;
    TLogPoint MeasureFrom, MeasurePoint;
    double MeasureTotal = 0;
    TPrintInfo PrintInfo;
    TMapView* ParentView = nullptr;
    TMapLayer* SelectLayer = nullptr;
    TMapSnapStyle SnapStyle = TMapSnapStyle::ssNone;
    double SnapSpacingX = 0, SnapSpacingY = 0;
    QImage UserBitmap;
    TMapViewType ViewType = vtUserView;
    QString HintText;
    std::vector<QWidget*> EditToolbars;
    std::unique_ptr<TkxQuery> ViewsQuery;
    QWidget* ObjectsToolbar = nullptr;
    std::function<void(QPainter&)> SpecialDrawing;

    // Events.
    TMapViewAfterDeleteObjectEvent OnAfterDeleteObject;
    TMapViewObjectEvent OnBeforeDeleteObject;
    TMapViewLayerEvent OnBeforeDeleteLayer;
    TDrawObjectEvent OnDrawObject;
    TGetObjectRgnEvent OnGetObjectRgn;
    TMapViewObjectEvent OnChooseObject;
    TMapViewEditEvent OnEditModeChanged;
    TMapViewEditEvent OnEditModeChanging;
    TMapViewNewObjectEvent OnNewObject;
    TMapViewNewPointEvent OnNewPoint;
    TStatisticsEvent OnStatistics;
    TMapMeasureEvent OnMeasure;
    TMapInfoMouseEvent OnInfoMouseDown;
    TMapInfoMouseMoveEvent OnInfoMouseMove;
    TMapInfoMouseEvent OnInfoMouseUp;
    TMapZoomEvent BeforeZoom;
    TMapZoomEvent AfterZoom;
    TMapViewMouseMoveGetTextEvent OnMouseMoveGetText;
    TUserPickObjectHandler OnUserPickObject;
    std::function<void(const QPoint& at)> OnPopupMenu;

    TMapPaintBox* PaintBox = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TMapPaintBox;
    friend class TMapEdit;
    void PaintBoxPaint(QPainter& painter, const QRect& area);
    void FireBeforeZoom() { if (BeforeZoom) BeforeZoom(); }
    void FireAfterZoom() { if (AfterZoom) AfterZoom(); }
    void DrawPolygonObject(QPainter& c, TMapObject* object, const TMapObjectStyle& style, bool highlighted);
    void DrawTextObject(QPainter& c, TMapObject* object, const TMapObjectStyle& style, bool red);
    void SnapPoint(int x, int y, TLogPoint& lp);
    void CreateObjectClick(const TLogPoint& p, int x, int y);
    void DeletePointClick(int x, int y);
    void InsertPointClick(const TLogPoint& p, int x, int y);
    void MovePointClick(int x, int y);
    void DragStep(const TLogPoint& p, bool release, int x, int y);
    TMapObject* ObjectUnderMouse(int x, int y);
    void NeedEditableActiveLayer() const;
    void WriteViewRows();
    TMapManager* FManager = nullptr;
    TShiftState FShift = 0;
    QPainter* FDrawCanvas = nullptr;
    QRect FClipBox;
    QRegion FPendingRegion;
};

// A map of the map database as the open-map lists show it.
enum TMapFileType : quint8 { ftQuellmark, ftDatabase };
// The folder of an old back-up file and the folder's name.
struct TQuellmarkInfo {
    QString Path;
    QString Name;
};
struct TMapFileInfo {
    QString Description;
    TDateTime LastEdit = 0;
    TMapFileType FileType = ftDatabase;
    int MapID = 0;
    TQuellmarkInfo Quellmark;
};
// The maps of the manager's map database in table order (none without a manager).
std::vector<TMapFileInfo> GetMapList(TMapManager* manager = nullptr);

// Every live view, in the order made; the map manager's notices go to each.
std::vector<TMapView*>& ViewManager();
void InvalidateAllMapViews();
void InvalidateMapViewsByObject(TMapObject* object);
// The first open view showing the saved view of that ID (asking a view without an ID gives it one).
TMapView* GetMapViewByID(int viewID);
// A host's own save-as dialog for views, used in place of the library's (MapViewSaveAsDlg): the
// name, the ID of an existing view of that name to replace (-1: none); false on Cancel.
extern std::function<bool(QString& name, int& existingID, TMapViewType type)> MapViewSaveAsHook;
// Told of every change of a view's active object and of its active layer, after the editor made it
// (the drawing-tools window keeps its buttons and its style sample in step).
extern std::function<void(TMapView* view, TMapObject* object)> MapObjectChangeHook;
extern std::function<void(TMapView* view, TMapLayer* layer)> MapLayerChangeHook;
// Deletes a saved view with every row it owns, in one transaction on the manager's map database.
void MapViewDelete(int viewID, TMapManager* manager = nullptr);
// The style's font set on the painter; false when no usable font results (too small, too large).
bool SetupMapFont(QPainter& canvas, const TMapObjectStyle& style, TMapCoordSystem system, double unitsPerPixel, double zoom,
                  TMapManager* manager = nullptr);
// A rectangle filled as the style says.
void DrawMapRect(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style, TMapObject* object, TMapCoordSystem system,
                 double unitsPerPixel);
// The escapement brought within -900 to 900 tenths of a degree, so that text never runs upside down.
int NormaliseEscapement(int escapement);
// The pen style of a stored line style (solid, dash, dot, dash-dot, dash-dot-dot, clear) and the
// brush of a fill style (solid, clear and the six hatches).
Qt::PenStyle MapPenStyle(int lineStyle);
Qt::BrushStyle MapBrushStyle(TMapObjectFillStyle fillStyle);
// A stored colour (0x00BBGGRR) as drawn.
QColor MapColor(quint32 colour);
// The options of "Delete Layer Objects"; false on Cancel.
bool ShowMapDeleteObjectsDlg(bool& restrict, bool& excludePartial, bool& deleteEmptyLayers);
// "Circle Radius": the radius in metres in and out; false on Cancel.
bool ShowMapCircleRadiusDlg(double& radius);

// The nearest segment of the object to the map point in pixels of the view: its distance, its end
// points, and where in the point list a point put on it belongs. A closed object's last point runs
// back to its part's first. Aborts silently when no segment can be measured.
double GetNearestPointsEx(TMapObject* object, const TLogPoint& pt, TLogPoint& a, TLogPoint& b, int& index, TMapView* view);
double GetNearestPointDistance(TMapObject* object, const TLogPoint& pt, TMapView* view);
