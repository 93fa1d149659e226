#pragma once

#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Vcl/Forms.h"

#include <QPrinter>
#include <memory>
#include <vector>

class TStatusBar;
class TToolBar;
class TToolButton;
class TCheckBox;
class TMapLegend;

// The print designer ("Print Map"): one printed sheet laid out as a print map on paper (0.1 mm units,
// origin at the paper's lower left corner) and shown by a page view. The sheet holds the desk, the
// paper and its shadow, the border and title block, map sections each showing the host's map through
// an embedded view, scale bars that follow their sections, a north arrow and company logos. Layouts
// are saved as print views with their print map; the border setting of each goes to the
// configuration store ("PrintLayout<view ID>"), in the same transaction as the layout.

enum TPrintDialogOption : quint8 { pdViaPrintRects, pdReportMode };
using TPrintDialogOptions = TSet<TPrintDialogOption>;

TAV_DECLARE_EXCEPTION(EMapPrintError, Exception)

class TMapPrintForm : public TForm {
public:
    // On the manager's map database; the printer starts as the default (A4 with no margins when
    // there is none: the PDF printer).
    explicit TMapPrintForm(TMapManager* manager, TComponent* owner = nullptr);
    ~TMapPrintForm() override;
    QString ClassName() const override { return QStringLiteral("TMapPrintForm"); }

    // --- The page -------------------------------------------------------------------------------
    void NewPrintLayout();
    void FreePrintLayout();
    void UpdateTrimmingsLayer();
    void UpdateGridLayer();
    TMapRect GetTitleBlockRect();
    void AddNorthArrow();
    void CopyMapViewObjects();
    TMapObject* AddEmbeddedMap(TMapView* view, double west, double north, double east, double south, const TMapRect& printArea);
    void NormaliseSize(TMapCoordSystem system, const TMapRect& rect, double& width, double& height) const;
    void ScaleMapViewObject(TMapObject* section, double scale);
    void UpdateLegendObjects();
    void AddLogoObject(int number, int left, int bottom, int z1, int right, int top, int z2, int objectID);
    void AddLogoObjects(int x0, int y0);
    void AddSavedLogoObjects();
    void FetchLayersFromMap(TMap* map);
    void UpdateViewRestriction();
    void ResetZoom();
    void PrintMapViewStatistics(TMapView* view, TStatisticID id, void* data);
    // Moves the section's scale bar under it (33 mm left of its centre, on its lower edge).
    void MoveScaleWithSection(TMapObject* section, bool resized);

    // --- The window -------------------------------------------------------------------------------
    // The print map of a saved print view; -9999 when it has none.
    int GetPrintMapIDforViewID(int viewID);
    // The layout's stored border setting onto "Border and Title Block Visible".
    void LoadPrintLayout(int viewID);
    // The layout's configuration row, and one orphaned layout row removed.
    void SavePrintLayout(int viewID);
    void UpdatePrintInfo();
    // The selected map section (a selected scale bar stands for its section) and its view; false
    // (with the message) when none is selected.
    bool GetEmbeddedMapView(TMapObject*& section, TMapView*& view);
    // The labels of "User" inside the title block.
    std::vector<TMapObject*> GetTitleBlockLabels();
    void UpdateScalesToMap(bool on);
    // "&Save Layout", "Save Layout &As...": true when the layout and its row stood.
    bool SaveLayout();
    bool SaveLayoutAs();
    // "&Open Layout..." of a saved print view.
    void OpenLayout(int viewID);
    // "&Print...": the print dialog, then the page on the printer (a PDF file when there is none).
    void PrintLayout();
    // The page printed on the printer as it is set.
    void PrintTo(QPrinter& printer);
    void EditTitleBlock();
    void PickScale();
    // A menu entry by name ("miSaveLayout").
    TMenuItem* MenuItem(const QString& name) const;

    // Where the company pictures are ("company.bmp", "company2.bmp" ...): the program's folder
    // unless a host names another.
    static QString LogoFolder;

    // --- State ----------------------------------------------------------------------------------
    bool ScalesStickToMaps = true;
    TMapManager* Manager;
    TMap* LayoutMap = nullptr;
    TMapView* PageView = nullptr;
    TMapLayerGroup* LayoutGroup = nullptr;
    TMapLayer* TrimmingsLayer = nullptr;
    TMapLayer* GridLayer = nullptr;
    TMapLayer* UserLayer = nullptr;
    TMapObject* BorderObject = nullptr;
    TMapObject* PageObject = nullptr;
    bool LogosAdded = false;
    // The rural agency's flight texts in the title block, once per window when its file is there
    // (the name relative to the current folder).
    QString AgencyTextFile = QStringLiteral("######");
    bool AgencyLayoutDone = false;
    TMapObject* AgencyLabel = nullptr;
    void AddAgencyLayout();
    bool OpenedSavedLayout = false;
    TMapObject* ShadowObject = nullptr;
    TMapView* MainView = nullptr;
    bool ViaPrintRects = false;
    TMapRect TitleBandRect, DateBandRect, PreparedByBandRect;
    std::vector<TMapView*> EmbeddedViews;
    // The legends copied for the page (owned) and the Legend objects showing them.
    std::vector<TMapLegend*> LegendCopies;
    std::vector<TMapObject*> LegendObjects;
    std::unique_ptr<QPrinter> Printer;

    TMainMenu* MainMenu;
    TToolBar* EditBar;
    TToolBar* ObjectsBar;
    TCheckBox* cbStretch;
    TToolButton* tbLayers;
    TToolButton* tbScale;
    TToolButton* tbDelete;
    TStatusBar* StatusBar;
    class TStyleSample;
    TStyleSample* StyleSample = nullptr;
    // An object type button by its tag (2001 polygon ... 2011 rectangle).
    void SelectObjectType(int tag);
    // "Style": the selected object's style, or the style of what is drawn next.
    void EditDrawingStyle();

private:
    TMenuItem* Item(TMenuItem* parent, const char* name, const QString& caption, std::function<void()> action);
    TToolButton* Button(TToolBar* bar, const char* name, const QString& caption, std::function<void()> action);
    TMapView* NewEmbeddedView();
    void FreeEmbeddedViews();
    void FreeLegendCopies();
    // Frees the print map and forgets every reference into it.
    void DropLayoutMap();
    void TieLoadedSections();
    void ToggleBorder();
    void ToggleShadow();
    bool SaveLayoutRows(bool saveAs);
    std::vector<TMenuItem*> FItems;
};

// Opens the designer for the view's maps and returns when it closes.
void ShowMapPrintDlg(TMapView* view, TPrintDialogOptions options);
