#pragma once

#include "src/Map/Coords/MapCoords.h"
#include "src/Platform/Vcl/Forms.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class TButton;
class TEdit;
class TLabel;
class TListView;
class TMap;
class TMapImage;
class TMapLayer;
class TMapLayerGroup;
class TMapManager;
class TMapObject;
class TMapView;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TSplitter;
class TStatusBar;

// A control point: the pixel (column from the left, row counted up from the bottom row) and the
// longitude and latitude entered for it.
struct TDigiCoord {
    int PixelX = 0;
    int PixelY = 0;
    double X = 0;
    double Y = 0;
    double Zone = 0;
};

// The digitiser and viewer of the stored images ("Bitmap Digitiser / Viewer"): up to five places
// clicked on a picture without georeference and their coordinates typed give the ground size of a
// pixel each way, the picture's corners and a rotation check, stored with the image and its control
// points; the known images listed, shown, renamed, deleted and handed back for a map layer.
class TMapPhotoForm : public TForm {
public:
    explicit TMapPhotoForm(TMapManager* manager);
    ~TMapPhotoForm() override;
    QString ClassName() const override { return QStringLiteral("TMapPhotoForm"); }

    // Shows the stored image (none for 0 or below); false when it cannot be loaded.
    bool SetCurrentImage(int imageID);
    int CurrentImageID() const;
    bool RecalculateMesh(bool showWarnings);
    bool RecalculateMeshEx(bool showWarnings, int width, int height, const std::vector<QPoint>* pixels, double& angle);
    void AddDigiCoord(bool recalculate, int pixelX, int pixelY, double x, double y, double zone);
    void UpdateDigiCoord(bool recalculate, int index, int pixelX, int pixelY, double x, double y, double zone);
    // A click on the picture at the device position.
    void ClickAt(int x, int y, bool shift);
    void StartDigitising();
    void FinishedClick();
    void SelectImageClick();
    void ImportClick();
    void FillList();
    // The list's commands for the selected image.
    void DeleteClick();
    void ExportClick();
    void BackgroundClick();
    void CancelDigitising();
    // The whole picture and its margin in a restricted view, else the work layer.
    void ZoomReset();
    // The list's menu: the selected image shown, its description edited in place, the list's style
    // (1 descriptions only, 3 every column), a georeference file read into the current image.
    void ViewClick();
    void RenameClick();
    void SetViewStyle(int style);
    int ViewStyle() const { return FViewStyle; }
    void ReadZCMClick();
    // The image's transparency, in its row and on every loaded object that shows it.
    void SetTransparency(bool transparent, quint32 colour);
    // Where a picture from a removable medium is copied: "Images" beside the program, unless a host
    // (or a test) names another folder.
    static QString ImagesFolder();
    static QString ImagesFolderOverride;
    // The list panel's stored width in design pixels; one below 50 or above 600 gives the default.
    static int StoredBarWidth();
    static constexpr int DefaultBarWidth = 163;
    // The widest list kept between openings (design pixels); the splitter stops there.
    static constexpr int MaxBarWidth = 600;
    static constexpr int SplitterWidth = 3;
    // The narrowest list column taken from the settings.
    static constexpr int MinColumnWidth = 8;
    // The picture's side at its narrowest: the corners, the view's margin and the column of buttons.
    static constexpr int MainDesignWidth = 648;
    // The status bar's panels: the pixel under the mouse, its ground position, the picture and fit.
    static constexpr int PixelPanel = 0, GroundPanel = 1, InfoPanel = 2;

    TMapView* View;
    TPanel* pnList;
    TSplitter* spList;
    TPanel* pnMain;
    TLabel* lbKnown;
    TSpeedButton* btListMenu;
    TPopupMenu* pmList = nullptr;
    TMenuItem* miDescriptionsOnly = nullptr;
    TMenuItem* miDetails = nullptr;
    TMenuItem* miReadZCM = nullptr;
    TListView* lvImages;
    TListView* lvCoords;
    TButton* btSelect;
    TButton* btDigitise;
    TButton* btSave;
    TButton* btTransparency;
    TButton* btImport;
    TButton* btClose;
    TButton* btCancel;
    TButton* btStartAgain;
    TButton* btDelete;
    TButton* btExport;
    TButton* btBackground;
    TButton* btZoomIn;
    TButton* btZoomOut;
    TButton* btZoomReset;
    TEdit* edWest;
    TEdit* edEast;
    TEdit* edNorth;
    TEdit* edSouth;
    TStatusBar* StatusBar;

    std::vector<TDigiCoord> Coords;
    double MppV = 0, MppH = 0;
    double West = 0, North = 0, East = 0, South = 0;
    double Angle = 0;
    double FormZone = 0;
    bool Digitising = false;

private:
    // True (with the message shown) while the digitising page holds the form.
    bool BusyDigitising();
    void ShowMousePosition(int x, int y);
    void RebuildWorkLayer();
    void ShowCorners();
    void BuildListMenu();
    void ApplyViewStyle();
    // The list as wide as the user left it, narrowed only as far as the picture's side needs.
    void FitListWidth();
    void KeepColumnWidths();
    TMapImage* Image() const;
    TMapManager* FManager;
    TMap* FMap = nullptr;
    TMapLayer* FLayer = nullptr;
    TMapObject* FImageObject = nullptr;
    TMapRect FRealBounds;
    TMapCoordSystem FRealSystem = mcWGS84;
    double FRealZone = 0;
    bool FFilling = false;
    int FViewStyle = 3;
    // The list's width as the user left it (this window's pixels).
    int FBarWidth = 0;
    // The list's column widths as last shown, kept between openings.
    std::vector<int> FColumnWidths;
};

// The digitiser opened modally; true with the image ID of the image handed back for a layer.
bool DigitiseImage(TMapCoordSystem system, int& imageID, TMapManager* manager = nullptr);
// An image file picked, loaded and stored; one with a georeference answers at once, one without is
// opened in the digitiser.
bool MapImportImage(TMapCoordSystem system, int& imageID, TMapManager* manager = nullptr);
// Every picture of a folder as an image object of the layer "Images" of the group "Image Mosaic";
// nullptr when no folder was chosen.
TMapLayerGroup* ImportMultipleImages(TMapView* view);
