#pragma once

#include "src/Map/Coords/MapCoords.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TCheckBox;
class TMapManager;
class TMapObject;
class TMultiOutline;
class TPanel;
class TPopupMenu;
class TSaveDialog;

// The map hierarchy window: what the model holds in memory, as read-only trees of the map views,
// their report objects and the loaded maps down to the points. It stays open beside the host's
// windows; closing hides it. Nothing here reads or writes the database.
class TMapHierarchyForm : public TForm {
public:
    explicit TMapHierarchyForm(TMapManager* manager, TComponent* owner = nullptr);
    ~TMapHierarchyForm() override;
    QString ClassName() const override { return QStringLiteral("TMapHierarchyForm"); }
    void UpdateHeirarchy();
    void RefreshIt() { UpdateHeirarchy(); }
    TMapManager* Manager() const { return FManager; }

    TPanel* TopPanel;
    TCheckBox* ShowAllLayers;
    TCheckBox* cbShowAllObjects;
    TCheckBox* ShowBoundRects;
    TButton* btUDBounds;
    TButton* Button1;
    TButton* CloseIt;
    TPanel* LeftPanel;
    TMultiOutline* TheMapView;
    TMultiOutline* ReportObjects;
    TMultiOutline* TheMap;
    TPopupMenu* MapMenu;
    TSaveDialog* SaveDialog1;

    void btUDBoundsClick();
    void DeleteObject1Click();
    void SaveToFileClick();

private:
    void AddObject(int layerNode, TMapObject* object);
    QString Bounds(const TMapRect& rect) const;
    TMapManager* FManager;
};

// "   (BOUNDS INVALID)" for an empty rectangle, else "   (%.3fN %.3fE   H: %.3f  W: %.3f)" of south,
// west, east - west and north - south.
QString HierarchyBoundsText(const TMapRect& rect);

// Opens the one hierarchy window (made on the first call), rebuilt, without waiting.
TMapHierarchyForm* MapShowHeirarchy(TMapManager* manager = nullptr);
