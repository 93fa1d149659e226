#pragma once

#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>
#include <set>

// The "Drawing Form" sketch pad: a full-window drawing surface with its own map view, showing the
// host view's saved view and window, on which the user draws on one layer. Only what this session
// drew, and the layer's polygons, circles and rectangles, can be chosen or deleted. The host hears of
// every new object (and may refuse it) and may decide on every deletion.

class TLabel;
class TPanel;
class TPaintBox;
class TStatusBar;

class TMapSketchForm : public TForm {
public:
    TMapSketchForm();
    ~TMapSketchForm() override;

    // The sketch view on the host's saved view and window, drawing on the layer.
    void Prepare(TMapView* hostView, const QString& title, TMapLayer* layer);
    // "Delete Object": only an object of the sketch, with the host's or the user's consent.
    void DeleteObjectClick();
    // The hidden "Cancel": takes away what this session drew and closes.
    void CancelClick();

    std::unique_ptr<TMapView> View;
    TLabel* laTitle;
    QWidget* MapDrawToolBar;
    QWidget* MapObjectsToolbar;
    TPaintBox* pbStyle;
    TStatusBar* StatusBar;
    TMapViewNewObjectEvent OnNewObject;
    TMapViewNewObjectEvent OnDeleteObject;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Statistics(TStatisticID id, void* data);
    void PlaceView();
    // The objects the layer had before this session.
    std::set<TMapObject*> FExisting;
};

// The sketch pad over the host view's saved view on the layer; true on OK. The list and the control
// are accepted as they are. Raises "No Map available!" when the saved view gives no map.
bool ShowMapSketchDlg(TMapView* view, const QString& title, TMapLayer* layer, TStringList* list, TMapViewNewObjectEvent onNewObject,
                      TMapViewNewObjectEvent onDeleteObject, TObject* control = nullptr);
