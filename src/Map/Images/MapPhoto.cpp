/*
 * Shows stored aerial pictures in a window of their own, lets the user tie picture pixels to
 * ground positions, and stores the resulting ground bounds with the picture. An image picked from
 * the list or from disk goes through SetCurrentImage, which keeps the real bounds aside and lays
 * the picture out in pixel units on a private map layer. Clicks then fill Coords,
 * RecalculateMeshEx turns the points into a scale and four corners, and FinishedClick writes the
 * corners and points to the database. The Digitising flag guards this path: SetCurrentImage
 * refuses while it is set, so it must be cleared before another image is shown. The free functions
 * at the end wrap the form for callers that want an image ID, or load a folder of pictures without
 * it.
 */
#include "src/Map/Images/MapPhoto.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/MapFile.h"
#include "src/Map/Dialogs/MapCoordDialogs.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapImages.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Upper limit of control points for one picture, checked in ClickAt before a new point is
// accepted. The lower limit is two, since a scale needs a distance between points.
const int MaxDigiCoords = 5;

// The picture file chosen in the image picker, its folder remembered; empty when none.
QString PickImageFile(TComponent* owner)
{
    // The folder is remembered under the same settings key that ImportMultipleImages uses, so
    // either way of importing starts where the last one ended.
    TOpenDialog dialog(owner, QStringLiteral("odImage"));
    dialog.SetTitle(QStringLiteral("Select an Aerial Photo..."));
    dialog.SetFilter(QStringLiteral("Image Files (*.bmp, *.jpg, *.tif, *.ecw)|*.bmp;*.jpg;*.tiff;*.tif;*.ecw"));
    const QString folder = GetConfigString(QStringLiteral("MPF_Dir"), QString());
    // A remembered folder that has since gone is ignored, and the dialog then opens wherever it
    // does by default.
    if (!folder.isEmpty() && QDir(folder).exists())
        dialog.SetInitialDir(folder);
    if (!dialog.Execute())
        return {};
    const QString file = dialog.FileName();
    // Stored before the existence test below, so the folder is remembered even when a typed file
    // name turns out not to exist.
    SetConfigString(QStringLiteral("MPF_Dir"), QFileInfo(file).path());
    if (!QFileInfo::exists(file))
        return {};
    // A picture on a removable medium or a disc is copied beside the program when the user agrees,
    // with its georeference files, and the copy is used.
    QString copy;
    // When no copy was made the original path is the answer; from here on the work concerns a
    // copy.
    if (!CopyTransientFile(file, JoinPath(TMapPhotoForm::ImagesFolder(), QFileInfo(file).fileName()), copy))
        return file;
    // completeBaseName cuts off just the last suffix, so for "survey.2.tif" the companion looked
    // for is "survey.2.jpw" and not "survey.jpw".
    const QString source = QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName();
    const QString target = QFileInfo(copy).path() + QLatin1Char('/') + QFileInfo(copy).completeBaseName();
    for (const char* extension : {".zcm", ".ers", ".jpw"})
        SafeCopyFile(source + QLatin1String(extension), target + QLatin1String(extension), false);
    return copy;
}

QString Grid(double value)
{
    // Fixed notation without decimals: 6000202.4 becomes "6000202". The default format of
    // QString::number would turn a northing of that size into an exponent and lose its digits.
    return QString::number(value, 'f', 0);
}

// A colour as the settings keep it: red in the low byte.
quint32 StoredColour(const QColor& c)
{
    // For red 255, green 128 and blue 0 this gives 255 + 128 * 256 = 33023. QRgb holds red in the
    // high byte instead, which is why pixel colours are repacked the same way before they reach
    // SetTransparency.
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

} // namespace

QString TMapPhotoForm::ImagesFolderOverride;

QString TMapPhotoForm::ImagesFolder()
{
    // A non-empty override wins over the folder beside the program. It is static, so it applies to
    // PickImageFile as well, which may run before a form exists.
    if (!ImagesFolderOverride.isEmpty())
        return ImagesFolderOverride;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Images");
}

// A null manager means the global one. The order of the steps below matters: the controls and the
// private map come first, then the stored settings, then the list, and the widths are fitted last
// because they depend on the captions and on the final list.
TMapPhotoForm::TMapPhotoForm(TMapManager* manager) : TForm(nullptr, QStringLiteral("MapPhotoForm")), FManager(manager ? manager : MapManager)
{
    SetCaption(QStringLiteral("Bitmap Digitiser / Viewer"));
    MapDialogLook(*this, 820, 560);
    SetBorderStyle(bsSizeable);
    StatusBar = new TStatusBar(this, QStringLiteral("StatusBar"));
    StatusBar->SetAlign(alBottom);
    // The pixel under the mouse and its ground position while digitising.
    StatusBar->Panels().Add()->SetWidth(120);
    StatusBar->Panels().Add()->SetWidth(240);
    // The rest: the picture shown (its file and size) and the fit of the points.
    StatusBar->Panels().Add();

    // The known images on the left, as wide as the user last left them; the splitter beside them
    // gives the rest of the window to the picture.
    const int barWidth = StoredBarWidth();
    // The window is made wide enough for the stored list width plus the splitter and the picture
    // side's own needs, so a list the user left wide does not eat into the buttons and corner
    // boxes.
    SetClientWidth(std::max(820, barWidth + SplitterWidth + MainDesignWidth));
    pnList = new TPanel(this, QStringLiteral("pnList"));
    pnList->SetBevelOuter(bvNone);
    pnList->SetAlign(alLeft);
    pnList->SetWidth(barWidth);
    spList = new TSplitter(this, QStringLiteral("spList"));
    spList->SetAlign(alLeft);
    spList->SetWidth(SplitterWidth);
    spList->SetMinSize(50);
    pnMain = new TPanel(this, QStringLiteral("pnMain"));
    pnMain->SetBevelOuter(bvNone);
    pnMain->SetAlign(alClient);
    const int inner = barWidth - 8;
    lbKnown = MapDialogLabel(pnList, "lbKnown", QStringLiteral("   Known Images"), 4, 8, inner - 26);
    btListMenu = new TSpeedButton(pnList, QStringLiteral("btListMenu"), QStringLiteral("...")); 
    btListMenu->SetBounds(4 + inner - 22, 4, 22, 20);
    btListMenu->SetAnchors(akTop | akRight);
    lvImages = new TListView(pnList, QStringLiteral("lvImages"));
    lvImages->AddColumn(QStringLiteral("Description"), 150);
    // The picture's file (or "<In DB>"), its system and its corners, as the image list gives them.
    for (const char* column : {"Path", "Coords", "West", "North", "East", "South"})
        lvImages->AddColumn(QString::fromLatin1(column), 100);
    lvImages->SetBounds(4, 26, inner, 300);
    lvImages->SetAnchors(akLeft | akTop | akRight | akBottom);
    // These buttons hang on the bottom edge while the list above is anchored to both top and
    // bottom, so when the window grows the list takes the extra height and the buttons stay
    // beneath it.
    const auto listButton = [this, inner](const char* name, const QString& caption, int top) {
        auto* button = new TButton(pnList, QString::fromLatin1(name), caption);
        button->SetBounds(4, top, inner, 25);
        button->SetAnchors(akLeft | akRight | akBottom);
        return button;
    };
    btSelect = listButton("btSelect", QStringLiteral("&Select Image ..."), 332);
    btDigitise = listButton("btDigitise", QStringLiteral("&Digitise Points"), 362);
    btSave = listButton("btSave", QStringLiteral("Save"), 392);
    btTransparency = listButton("btTransparency", QStringLiteral("Transparency..."), 422);
    btImport = listButton("btImport", QStringLiteral("Import Image to Layer"), 452);
    btClose = listButton("btClose", QStringLiteral("&Close"), 482);
    btClose->SetCancel(true);
    const auto sideButton = [this](const char* name, const QString& caption, int left, int top) {
        auto* button = new TButton(pnMain, QString::fromLatin1(name), caption);
        button->SetBounds(left, top, 100, 25);
        button->SetAnchors(akTop | akRight);
        return button;
    };
    btCancel = sideButton("btCancel", QStringLiteral("Cancel"), 428, 186);
    btStartAgain = sideButton("btStartAgain", QStringLiteral("Start Again"), 540, 186);
    btDelete = sideButton("btDelete", QStringLiteral("Delete"), 428, 230);
    btExport = sideButton("btExport", QStringLiteral("&Export Image ..."), 428, 260);
    btBackground = sideButton("btBackground", QStringLiteral("Background..."), 428, 290);
    btZoomIn = sideButton("btZoomIn", QStringLiteral("Zoom In"), 428, 330);
    btZoomOut = sideButton("btZoomOut", QStringLiteral("Zoom Out"), 428, 360);
    btZoomReset = sideButton("btZoomReset", QStringLiteral("Zoom Reset"), 428, 390);
    btCancel->SetEnabled(false);
    btStartAgain->SetEnabled(false);
    for (TButton* button : {btZoomIn, btZoomOut, btZoomReset})
        button->SetEnabled(false);
    btSave->SetEnabled(false);
    btDigitise->SetEnabled(false);
    // The label's component name also supplies its caption: skipping two characters of
    // "lbWestmost" and adding a colon gives "Westmost:". A name passed here therefore has to keep
    // its two-letter prefix.
    const auto corner = [this](const char* label, const char* name, int left, int top) {
        MapDialogLabel(pnMain, label, QString::fromLatin1(label + 2) + QLatin1Char(':'), left, top + 3, 70);
        auto* edit = new TEdit(pnMain, QString::fromLatin1(name));
        edit->SetBounds(left + 72, top, 110, 21);
        edit->SetReadOnly(true);
        return edit;
    };
    edWest = corner("lbWestmost", "edWest", 8, 8);
    edEast = corner("lbEastmost", "edEast", 198, 8);
    edNorth = corner("lbNorthmost", "edNorth", 388, 8);
    edSouth = corner("lbSouthmost", "edSouth", 8, 34);
    lvCoords = new TListView(pnMain, QStringLiteral("lvCoords"));
    lvCoords->AddColumn(QStringLiteral("Lat"), 100);
    lvCoords->AddColumn(QStringLiteral("Long"), 100);
    lvCoords->SetBounds(428, 60, 212, 120);
    lvCoords->SetAnchors(akTop | akRight);
    View = new TMapView(pnMain, QStringLiteral("mvPhoto"));
    View->SetManager(FManager);
    View->SetBounds(8, 60, 412, 450);
    View->SetAnchors(akLeft | akTop | akRight | akBottom);
    BuildListMenu();
    // The splitter keeps the picture's window and the corners as they were, the picture's side never
    // narrower than its buttons and corners need, and the list no wider than the next opening keeps.
    spList->OnMoved = [this](TObject*) {
        // FitListWidth reads FBarWidth, so the dragged width goes in first. It is read back
        // afterwards because the fit may have settled on another width, and that is the one to
        // remember.
        FBarWidth = std::min(pnList->Width(), ScaleX(this, MaxBarWidth));
        FitListWidth();
        FBarWidth = pnList->Width();
        // The window is copied before SetMapWindow is called, so that the same ground extent is
        // put back after the view has changed size.
        const TMapRect window = View->Window;
        View->SetMapWindow(window.West, window.North, window.East, window.South);
        View->InvalidateMap();
        ShowCorners();
    };

    FMap = new TMap(FManager);
    FMap->Description = QStringLiteral("Digitiser");
    FMap->CoordSystem = mcOneToOne;
    // The digitiser's own map is never stored: its keys are the read-only ones.
    FMap->SetReadOnly(true);
    FLayer = FMap->CreateLayer(FMap->CreateLayerGroup(QStringLiteral("Digitiser")), QStringLiteral("Work"));
    FLayer->Style.LineColor = 0x0000FF;
    FLayer->Style.LineWidth = 2;
    FLayer->Style.LineStyle = 0;
    FLayer->Style.FillStyle = mfClear;
    View->AddMap(FMap);
    View->Editor->SetEditMode(emInformation);
    View->OnInfoMouseDown = [this](TMapView*, TMouseButton button, TShiftState shift, int x, int y, TMapObject*) {
        if (button == mbLeft)
            ClickAt(x, y, (shift & ssShift) != 0);
    };
    View->OnInfoMouseMove = [this](TMapView*, TShiftState, int x, int y, TMapObject*) { ShowMousePosition(x, y); };
    btDigitise->OnClick = [this](TObject*) { StartDigitising(); };
    // Digitising is switched off first because StartDigitising may refuse and return early; the
    // form is then left outside digitising mode. On success StartDigitising sets the flag again
    // and drops the old points.
    btStartAgain->OnClick = [this](TObject*) {
        Digitising = false;
        StartDigitising();
    };
    btCancel->OnClick = [this](TObject*) { CancelDigitising(); };
    btDelete->OnClick = [this](TObject*) { DeleteClick(); };
    btExport->OnClick = [this](TObject*) { ExportClick(); };
    btBackground->OnClick = [this](TObject*) { BackgroundClick(); };
    btZoomIn->OnClick = [this](TObject*) { View->ZoomIn(); };
    btZoomOut->OnClick = [this](TObject*) { View->ZoomOut(); };
    btZoomReset->OnClick = [this](TObject*) { ZoomReset(); };
    // While points are being entered this button shows the reminder and leaves the form open, so
    // unsaved points are not dropped by a stray click.
    btClose->OnClick = [this](TObject*) {
        if (!BusyDigitising())
            SetModalResult(mrCancel);
    };
    btSave->OnClick = [this](TObject*) { FinishedClick(); };
    btSelect->OnClick = [this](TObject*) { SelectImageClick(); };
    btImport->OnClick = [this](TObject*) { ImportClick(); };
    btTransparency->OnClick = [this](TObject*) {
        TMapImage* image = Image();
        if (!image) {
            ShowMessage(QStringLiteral("No image loaded"));
            return;
        }
        if (image->Transparent) {
            ShowMessage(QStringLiteral("A default transparent colour has already been selected.  To choose another one, or to remove the "
                                       "transparent option, shift click on your image"));
            return;
        }
        // The top left pixel stands in for the background colour. This is reached when the image
        // has no transparent colour yet; an existing choice is changed through shift click,
        // handled in ClickAt.
        const QRgb c = image->Bitmap.pixel(0, 0);
        SetTransparency(true, quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16);
        ShowMessage(QStringLiteral("The top left pixel of the image has been used as the transparent colour.  If this is not correct, then hold "
                                   "down shift and click on the desired colour in the image...\n(You can also turn transparency off this way)"));
    };
    // Double click or Enter on an image shows it.
    QObject::connect(lvImages, &QTreeWidget::itemActivated, this, [this] { ViewClick(); });
    // F2 edits the selected image's description in place; the new text is stored at once.
    lvImages->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Qt raises this signal for changes made by code as well as by the user. FFilling keeps
    // FillList from writing the descriptions it has just read back to the database, and edits in
    // other columns are not stored. The row's item data holds the ImageID, which picks the record
    // to update.
    QObject::connect(lvImages, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (FFilling || column != 0)
            return;
        const TParams params = MapParams({{"D", item->text(0)}, {"ID", int(lvImages->ItemData(lvImages->indexOfTopLevelItem(item)))}});
        MapExecSQL(QStringLiteral("UPDATE Images SET Description=:D WHERE ImageID=:ID"), MapNoClient, FManager->DatabaseName(), &params);
    });
    // The default 16777215 is 0xFFFFFF, white, which reads the same in either byte order.
    View->Background.BrushColor = MapColor(quint32(GetConfigInteger(QStringLiteral("MP_BGColor"), 16777215)));
    // A column stored without width (as a list closed with its descriptions only once kept them) takes
    // its first width again.
    for (int i = 0; i < lvImages->columnCount(); ++i) {
        const int stored = GetConfigInteger(QStringLiteral("MP_BarWidth.%1").arg(i), lvImages->ColumnWidth(i));
        if (stored >= MinColumnWidth)
            lvImages->SetColumnWidth(i, stored);
        // One entry per column has to exist before FillList runs, because FillList ends in
        // ApplyViewStyle and that writes into this vector by column index through
        // KeepColumnWidths.
        FColumnWidths.push_back(lvImages->ColumnWidth(i));
    }
    FViewStyle = GetConfigInteger(QStringLiteral("MP_ViewStyle"), 3);
    // A value outside 0 to 3 falls back to the detailed list. The values 0 and 2 are let through,
    // and ApplyViewStyle shows them like 1, with descriptions alone.
    if (FViewStyle < 0 || FViewStyle > 3)
        FViewStyle = 3;
    FillList();
    DoCreate();
    // However narrow the user makes the list, its heading with the menu button beside it and the
    // captions of the buttons under it show whole.
    int narrowest = lbKnown->Left() + lbKnown->Width() + btListMenu->Width() + ScaleX(this, 8);
    for (TButton* button : {btSelect, btDigitise, btSave, btTransparency, btImport, btClose})
        narrowest = std::max(narrowest, CaptionWidthNeeded(button) + ScaleX(this, 8));
    // FitListWidth takes its lower bound from the splitter, so the minimum has to be set before
    // the call below. It holds for dragging and for resizing alike.
    spList->SetMinSize(narrowest);
    FBarWidth = std::max(pnList->Width(), narrowest);
    FitListWidth();
    // Maximised, restored or sized by the user, the list keeps the width it was given wherever the
    // picture's side has room for it.
    OnResize = [this](TObject*) { FitListWidth(); };
    // The picture takes the whole screen; the size made above is what the window is restored to.
    SetWindowState(wsMaximized);
}

// Gives the list the width the user wants, FBarWidth, cut down to what the picture side can spare
// but not below the splitter's minimum. With 535 pixels to spare a wish of 600 yields 535; with
// 100 to spare and a minimum of 180 it yields 180, and the picture side gives way. FBarWidth
// itself is left alone, so the wished width returns once the window is large enough.
void TMapPhotoForm::FitListWidth()
{
    const int room = ClientWidth() - spList->Width() - ScaleX(this, MainDesignWidth);
    const int width = std::max(spList->MinSize(), std::min(FBarWidth, room));
    if (pnList->Width() != width)
        pnList->SetWidth(width);
}

// Settings are written when the form is destroyed, whichever way it was closed, so a cancelled
// dialog keeps its layout and background too.
TMapPhotoForm::~TMapPhotoForm()
{
    SetConfigInteger(QStringLiteral("MP_BGColor"), int(StoredColour(View->Background.BrushColor)));
    SetConfigInteger(QStringLiteral("MP_ViewStyle"), FViewStyle);
    // In design pixels, so that the next window at another font shows the list as wide.
    SetConfigInteger(QStringLiteral("MP_BarWidth"), int(std::lround(FBarWidth / FontRatioOf(this).X)));
    // Takes in the widths of the columns now visible before they are stored; hidden ones are
    // stored with the width they last had.
    KeepColumnWidths();
    for (int i = 0; i < lvImages->columnCount(); ++i)
        SetConfigInteger(QStringLiteral("MP_BarWidth.%1").arg(i), FColumnWidths[size_t(i)]);
    // The view was given this map in the constructor, so it is reset before the map is deleted and
    // does not go on referring to a freed object.
    View->ResetToNew();
    delete FMap;
}

// The picture now shown, or null when there is none. The pointer is borrowed: the image belongs to
// FImageObject and dies with it, so it must not be used after a call to SetCurrentImage.
TMapImage* TMapPhotoForm::Image() const
{
    return FImageObject ? dynamic_cast<TMapImage*>(FImageObject->AttachedImage.get()) : nullptr;
}

// Returns -1 when no picture is shown, which is the value DigitiseImage and MapImportImage test to
// decide whether there is a result.
int TMapPhotoForm::CurrentImageID() const
{
    TMapImage* image = Image();
    return image ? image->ImageID : -1;
}

// Reads the list anew from the database and then applies the view style. Call it after a change to
// the stored images, since the rows are not updated by themselves.
void TMapPhotoForm::FillList()
{
    FFilling = true;
    FillImages(lvImages, CurrentImageID(), false, -1, -1, -1, FManager);
    // Tree items are not editable unless flagged so, and both F2 and RenameClick need the flag.
    // Setting flags raises itemChanged too, so this has to stay inside the FFilling bracket.
    for (int i = 0; i < lvImages->ItemCount(); ++i)
        lvImages->topLevelItem(i)->setFlags(lvImages->topLevelItem(i)->flags() | Qt::ItemIsEditable);
    FFilling = false;
    ApplyViewStyle();
}

// A width outside 50 to MaxBarWidth is replaced by the default and not clamped, so a damaged
// setting gives a normal list instead of an extreme one.
int TMapPhotoForm::StoredBarWidth()
{
    const int width = GetConfigInteger(QStringLiteral("MP_BarWidth"), DefaultBarWidth);
    return width < 50 || width > MaxBarWidth ? DefaultBarWidth : width;
}

void TMapPhotoForm::BuildListMenu()
{
    pmList = new TPopupMenu(this, QStringLiteral("pmList"));
    // An entry without an action, such as the separator or the submenu's parent, gets no handler;
    // calling an empty std::function would throw.
    const auto entry = [this](TMenuItem* parent, const char* name, const QString& caption, std::function<void()> action) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
        if (action)
            item->OnClick = [action](TObject*) { action(); };
        parent->Add(item);
        return item;
    };
    TMenuItem* root = pmList->Items();
    entry(root, "miView", QStringLiteral("View"), [this] { ViewClick(); })->SetDefault(true);
    entry(root, "miRename", QStringLiteral("Rename Image Description"), [this] { RenameClick(); });
    entry(root, "miDelete", QStringLiteral("Delete"), [this] { DeleteClick(); });
    entry(root, "miExport", QStringLiteral("Export..."), [this] { ExportClick(); });
    entry(root, "miListSeparator", QStringLiteral("-"), {});
    TMenuItem* styles = entry(root, "miViewStyle", QStringLiteral("View"), {});
    // The list shows its descriptions only (1) or every column under its header (3); the large and
    // list styles of the old list are not offered.
    const auto style = [&](const char* name, const QString& caption, int value, bool offered) {
        TMenuItem* item = entry(styles, name, caption, [this, value] { SetViewStyle(value); });
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->SetVisible(offered);
        return item;
    };
    style("miStyleLarge", QStringLiteral("Large"), 0, false);
    miDescriptionsOnly = style("miStyleDescriptions", QStringLiteral("Descriptions Only"), 1, true);
    style("miStyleList", QStringLiteral("List"), 2, false);
    miDetails = style("miStyleDetails", QStringLiteral("Details"), 3, true);
    miReadZCM = entry(root, "miReadZCM", QStringLiteral("Read ZCM "), [this] { ReadZCMClick(); });
    miReadZCM->SetVisible(false);
    miReadZCM->SetEnabled(false);
    lvImages->SetPopupMenu(pmList);
    btListMenu->OnClick = [this](TObject*) {
        // The popup opens just under the button, with the list named as its component, as if it
        // had been opened on the list itself.
        const QPoint below = btListMenu->mapToGlobal(QPoint(0, btListMenu->height()));
        pmList->SetPopupComponent(lvImages);
        pmList->Popup(below.x(), below.y());
    };
}

void TMapPhotoForm::SetViewStyle(int style)
{
    FViewStyle = style;
    ApplyViewStyle();
}

// Records the widths of the visible columns in FColumnWidths. It has to run before columns are
// hidden and before the widths are stored.
void TMapPhotoForm::KeepColumnWidths()
{
    // A hidden column has no width of its own: it keeps the one it had when last shown.
    for (int i = 0; i < lvImages->columnCount(); ++i)
        if (!lvImages->isColumnHidden(i))
            FColumnWidths[size_t(i)] = lvImages->ColumnWidth(i);
}

void TMapPhotoForm::ApplyViewStyle()
{
    const bool details = FViewStyle == 3;
    // Comes before the hiding below, since afterwards the widths the user had set could no longer
    // be read from the columns. Column 0, the description, stays visible in both styles.
    KeepColumnWidths();
    lvImages->setHeaderHidden(!details);
    for (int i = 1; i < lvImages->columnCount(); ++i)
        lvImages->setColumnHidden(i, !details);
    if (miDetails) {
        miDetails->SetChecked(details);
        miDescriptionsOnly->SetChecked(!details);
    }
}

void TMapPhotoForm::ViewClick()
{
    if (BusyDigitising())
        return;
    const int index = lvImages->Selected();
    if (index >= 0)
        SetCurrentImage(int(lvImages->ItemData(index)));
}

void TMapPhotoForm::RenameClick()
{
    if (BusyDigitising())
        return;
    const int index = lvImages->Selected();
    // This just opens the in-place editor; storing the new text is left to the itemChanged handler
    // set up in the constructor.
    if (index >= 0)
        lvImages->editItem(lvImages->topLevelItem(index), 0);
}

void TMapPhotoForm::ReadZCMClick()
{
    if (BusyDigitising())
        return;
    const int id = CurrentImageID();
    if (id <= 0) {
        ShowMessage(QStringLiteral("Please choose an image first..."));
        return;
    }
    TOpenDialog dialog(this, QStringLiteral("odCoords"));
    dialog.SetFilter(QStringLiteral("Coord Files (*.zcm,*.ers)|*.zcm;*.ers|All Files|*.*"));
    if (!dialog.Execute())
        return;
    // The stored image in its own coordinates takes the file's corners (the one shown here is in
    // pixels) and keeps them in its row, so that the list and the picture show them.
    TMapImage image(id, FManager);
    if (!image.Loaded || !image.ReadCoordinateFile(dialog.FileName()))
        return;
    image.SaveImageInfo();
    FillList();
    // Loads the image again from its row, so that the bounds kept aside for export and the corner
    // boxes follow the coordinates just read.
    SetCurrentImage(id);
}

// Changes the transparent colour of the shown image in memory, in its database row and in other
// loaded objects using it. The colour has red in its low byte. Without a shown image nothing
// happens.
void TMapPhotoForm::SetTransparency(bool transparent, quint32 colour)
{
    TMapImage* image = Image();
    if (!image)
        return;
    image->Transparent = transparent;
    image->TransparentColour = colour;
    const int id = image->ImageID;
    const TParams params = MapParams({{"T", transparent}, {"C", int(colour)}, {"ID", id}});
    MapExecSQL(QStringLiteral("UPDATE Images SET Transparent=:T, TransparentColour=:C WHERE ImageID=:ID"), MapNoClient, FManager->DatabaseName(),
               &params);
    // Every other loaded object that shows this image draws it the same way.
    FManager->EnumAllObjects(
        [&](TMapObject* object, int, bool&) {
            // An object holds its own TMapImage, so changing the one shown here does not reach the
            // others. They are matched by ExtraID, which carries the ImageID, and the form's own
            // object is skipped because it was changed above.
            if (object == FImageObject || object->ObjectType() != otImage || object->ExtraID != id)
                return;
            if (auto* shown = dynamic_cast<TMapImage*>(object->AttachedImage.get())) {
                shown->Transparent = transparent;
                shown->TransparentColour = colour;
            }
        },
        0);
    View->InvalidateMap();
    InvalidateAllMapViews();
}

// Guard for actions that must not interrupt digitising. It tells the user why when it returns
// true, so callers simply return without a message of their own.
bool TMapPhotoForm::BusyDigitising()
{
    if (!Digitising)
        return false;
    ShowMessage(QStringLiteral("Please finish digitising your image via the Save or Cancel buttons before proceeding..."));
    return true;
}

// Translates the mouse position to a picture column and row, and from there to the ground. Layer
// coordinates count upwards while rows count from the top: in a picture 1000 high, 899 up is row
// 100. With West 499800, North 6000200 and 2 metres per pixel, column 250 and row 100 show as
// 500300 / 6000000.
void TMapPhotoForm::ShowMousePosition(int x, int y)
{
    TMapImage* image = Image();
    if (!Digitising || !image)
        return;
    TLogPoint lp;
    View->MapDPtoLP(x, y, lp);
    const int px = int(std::lround(lp.X));
    const int row = image->GetHeight() - 1 - int(std::lround(lp.Y));
    StatusBar->Panels()[PixelPanel]->SetText(QString::asprintf("%d,%d", px, row));
    // A scale takes two points, so before that the ground panel is blanked and does not show
    // figures left from an earlier picture.
    if (Coords.size() >= 2)
        StatusBar->Panels()[GroundPanel]->SetText(Grid(px * MppH + West) + QStringLiteral(" / ") + Grid(North - row * MppV));
    else
        StatusBar->Panels()[GroundPanel]->SetText(QString());
}

void TMapPhotoForm::ZoomReset()
{
    // SetCurrentImage restricts the view when it shows a picture, so this is the branch taken from
    // then on.
    if (View->GetRestrictedView()) {
        View->Zoom(50000);
        View->InvalidateMap();
    } else
        View->ZoomToLayer(FLayer);
}

// Leaves digitising mode and drops the points; the picture stays, since RebuildWorkLayer spares
// it. FinishedClick calls this as well, once the points are stored.
void TMapPhotoForm::CancelDigitising()
{
    Digitising = false;
    Coords.clear();
    btSave->SetEnabled(false);
    btCancel->SetEnabled(false);
    btStartAgain->SetEnabled(false);
    RebuildWorkLayer();
}

void TMapPhotoForm::DeleteClick()
{
    if (BusyDigitising())
        return;
    const int index = lvImages->Selected();
    if (index < 0)
        return;
    const int id = int(lvImages->ItemData(index));
    const TParams key = MapParams({{"ID", id}});
    // A non-zero WriteProtect refuses the deletion before the user is asked to confirm it.
    if (MapSQLScalar(QStringLiteral("SELECT WriteProtect FROM Images WHERE ImageID = :ID"), 0, MapNoClient, FManager->DatabaseName(), &key) != 0) {
        ShowMessage(QStringLiteral("This image cannot be deleted as it is being used in a VRT Project"));
        return;
    }
    if (MessageDlg(QStringLiteral("Delete all references to the image ") + lvImages->ItemCaption(index) +
                       QStringLiteral("\"?\n\n(All objects in the mapping system that use this image will be removed, but the image will not be "
                                      "deleted from disk)"),
                   mtConfirmation, TMsgDlgButtons{mbYes, mbNo})
        != mrYes)
        return;
    // The form's own image object carries the ID too: let go of it before the manager removes the
    // objects that use the image.
    SetCurrentImage(0);
    // The ID was read from the list before the picture was let go, so it is still valid here, and
    // the list is filled again to drop the row.
    FManager->DeleteImageID(id, false);
    FillList();
}

void TMapPhotoForm::ExportClick()
{
    if (BusyDigitising())
        return;
    const int index = lvImages->Selected();
    if (index < 0) {
        ShowMessage(QStringLiteral("Select an image first..."));
        return;
    }
    // What is exported is the picture in memory, so a selected image that is not the one shown is
    // loaded first. If that fails SetCurrentImage has already told the user, unless no valid ID
    // was given.
    if (CurrentImageID() != int(lvImages->ItemData(index)) && !SetCurrentImage(int(lvImages->ItemData(index))))
        return;
    TSaveDialog dialog(this, QStringLiteral("sdExport"));
    dialog.SetFilter(QStringLiteral("Windows Bitmap (*.bmp)|*.bmp|Jpeg Image (*.jpg)|*.jpg"));
    if (!dialog.Execute())
        return;
    QString file = dialog.FileName();
    // A name typed without a suffix gets the one of the chosen filter. Filter positions count from
    // 1, so 2 is the JPEG entry and anything else becomes a bitmap.
    if (QFileInfo(file).suffix().isEmpty())
        file += dialog.FilterIndex() == 2 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    // The picture goes out with its ground bounds, not the pixel bounds the form shows it in.
    TMapImage* image = Image();
    const TMapRect pixelBounds = image->BoundRect;
    const TMapCoordSystem pixelSystem = image->CoordSystem;
    const double pixelZone = image->Zone;
    image->BoundRect = FRealBounds;
    image->CoordSystem = FRealSystem;
    image->Zone = FRealZone;
    const bool exported = image->ExportToFile(file);
    // The pixel bounds go back whether or not the export succeeded; the view draws from this same
    // image and would otherwise place it at its ground coordinates, far outside the window.
    image->BoundRect = pixelBounds;
    image->CoordSystem = pixelSystem;
    image->Zone = pixelZone;
    if (exported)
        ShowMessage(QStringLiteral("Successfully exported to %1.\n\nIf copying to another destination don't forget the .zcm file which describes "
                                   "the image digitising (coordinate) information")
                        .arg(file));
}

void TMapPhotoForm::BackgroundClick()
{
    quint32 colour = StoredColour(View->Background.BrushColor);
    if (!ShowMapColorDlg(colour))
        return;
    View->Background.BrushColor = MapColor(colour);
    View->InvalidateMap();
}

// Brings the point objects on the layer and the coordinate list into line with Coords. Coords is
// the single source for both, so this has to be called after a change to it.
void TMapPhotoForm::RebuildWorkLayer()
{
    // Runs from the end so that an object leaving the list does not shift the indexes still to be
    // visited. FImageObject is spared because it holds the picture.
    for (int i = FLayer->Objects.Count() - 1; i >= 0; --i) {
        TMapObject* object = FLayer->Objects.GetObject(i);
        if (object != FImageObject)
            delete object;
    }
    for (const TDigiCoord& c : Coords) {
        auto* point = new TMapObject(FLayer, otPoint);
        new TMapPoint(point, c.PixelX, c.PixelY, 0);
        point->UpdateBounds();
    }
    lvCoords->ClearItems();
    for (const TDigiCoord& c : Coords) {
        // The list shows latitude first, while a point keeps longitude in X and latitude in Y.
        const int row = lvCoords->AddItem(DegreesToText(c.Y, cdDecimalDegrees), 0);
        lvCoords->topLevelItem(row)->setText(1, DegreesToText(c.X, cdDecimalDegrees));
    }
    View->InvalidateMap();
}

void TMapPhotoForm::ShowCorners()
{
    edWest->SetText(Grid(West));
    edEast->SetText(Grid(East));
    edNorth->SetText(Grid(North));
    edSouth->SetText(Grid(South));
}

// Replaces the picture shown; an ID of zero or less just clears the form. It returns true when a
// picture is now shown. The previous image object is deleted here, so pointers obtained from
// Image() before the call are dead afterwards. Refused while digitising, because the points belong
// to the present picture.
bool TMapPhotoForm::SetCurrentImage(int imageID)
{
    if (Digitising)
        return false;
    StatusBar->Panels()[InfoPanel]->SetText(QString());
    btDigitise->SetEnabled(false);
    btSave->SetEnabled(false);
    for (TButton* button : {btZoomIn, btZoomOut, btZoomReset})
        button->SetEnabled(false);
    Coords.clear();
    // The pointer is cleared before RebuildWorkLayer compares against it, which then empties the
    // layer completely.
    if (FImageObject) {
        delete FImageObject;
        FImageObject = nullptr;
    }
    RebuildWorkLayer();
    if (imageID <= 0)
        return false;
    auto image = std::make_unique<TMapImage>(FManager);
    image->SetImageID(imageID);
    if (!image->Loaded || image->GetEmpty()) {
        ShowMessage(QStringLiteral("The image is no longer available?! - Perhaps it has been moved or deleted?"));
        return false;
    }
    // Kept aside before the image gets pixel bounds further down. ExportClick and ImportClick need
    // the ground values, and FinishedClick needs the system to store in.
    FRealBounds = image->BoundRect;
    FRealSystem = image->CoordSystem;
    FRealZone = image->Zone;
    if (image->GetHasCoords()) {
        // The corners are shown in MGA94 whatever system the image is stored in. The two corners
        // can fall in different zones, so they have separate zone variables, and the north-west
        // one is kept as FormZone.
        double z1 = FRealZone, z2 = FRealZone;
        ConvertCoords(FRealSystem, FRealBounds.West, FRealBounds.North, FRealZone, mcMGA94, West, North, z1);
        ConvertCoords(FRealSystem, FRealBounds.East, FRealBounds.South, FRealZone, mcMGA94, East, South, z2);
        FormZone = z1;
        ShowCorners();
    }
    const int w = image->GetWidth(), h = image->GetHeight();
    // One layer unit is one pixel, with the origin at the bottom left. A picture of 1200 by 1000
    // gets West 0, North 999, East 1199 and South 0, which is why rows are flipped with height - 1
    // - y elsewhere.
    image->BoundRect = TMapRect{0, double(h - 1), double(w - 1), 0};
    image->CoordSystem = mcOneToOne;
    const QString path = image->ImagePath;
    // The product is formed in 64 bits: a line of 120000 bytes times 20000 lines is 2400000000,
    // more than a 32-bit int holds, while the result in kilobytes fits again.
    const int kb = int(qint64(image->Bitmap.bytesPerLine()) * h / 1024);
    FImageObject = new TMapObject(FLayer, otImage);
    new TMapPoint(FImageObject, 0, 0, 0);
    new TMapPoint(FImageObject, w, h, 0);
    // The ImageID is how other code recognises which stored image an object shows, as
    // SetTransparency does.
    FImageObject->ExtraID = imageID;
    // The object takes over the image here and the local pointer becomes empty, which is why the
    // path and the size were read beforehand.
    FImageObject->AttachedImage = std::move(image);
    FImageObject->UpdateBounds();
    RebuildWorkLayer();
    // A margin of 50 pixels is left around the picture so that its edges can be reached: 1200 by
    // 1000 gives a range of -50 to 1250 across and -50 to 1050 up.
    View->SetRestrictedMapRect(TMapRect{-50, double(h + 50), double(w + 50), -50});
    View->SetRestrictedView(true);
    View->SetMapWindow(-50, h + 50, w + 50, -50);
    View->InvalidateMap();
    // The arguments are filled into the last text alone, so a percent sign in the path is not
    // mistaken for a placeholder.
    StatusBar->Panels()[InfoPanel]->SetText(path + QStringLiteral("   ") + QStringLiteral("Image Info: Pixels: %1W x %2H, %3Kb").arg(w).arg(h).arg(kb));
    btDigitise->SetEnabled(true);
    for (TButton* button : {btZoomIn, btZoomOut, btZoomReset})
        button->SetEnabled(true);
    return true;
}

// Begins a fresh set of points for the picture shown. Save is disabled until RecalculateMeshEx has
// found a usable scale in both directions.
void TMapPhotoForm::StartDigitising()
{
    if (!Image()) {
        ShowMessage(QStringLiteral("Please choose an image first..."));
        return;
    }
    if (!Image()->GetCanDigitise()) {
        ShowMessage(QStringLiteral("This image cannot/does not need to be digitised."));
        return;
    }
    Digitising = true;
    Coords.clear();
    btSave->SetEnabled(false);
    btCancel->SetEnabled(true);
    btStartAgain->SetEnabled(true);
    RebuildWorkLayer();
}

// Handles a left click in the picture. Shift picks the transparent colour and works outside
// digitising too; a plain click changes a point nearby or adds a new one.
void TMapPhotoForm::ClickAt(int x, int y, bool shift)
{
    TMapImage* image = Image();
    if (!image)
        return;
    TLogPoint lp;
    View->MapDPtoLP(x, y, lp);
    const int px = int(std::lround(lp.X));
    const int up = int(std::lround(lp.Y));
    const int w = image->GetWidth(), h = image->GetHeight();
    if (shift) {
        // A click can land in the margin around the picture, so both indexes are clamped. In a
        // picture 1000 high, 1030 up would be row -31 and becomes row 0.
        const QRgb c = image->Bitmap.pixel(std::clamp(px, 0, w - 1), std::clamp(h - 1 - up, 0, h - 1));
        quint32 colour = quint32(qRed(c)) | quint32(qGreen(c)) << 8 | quint32(qBlue(c)) << 16;
        bool transparent = image->Transparent;
        if (ShowTransparencyDlg(colour, transparent))
            SetTransparency(transparent, colour);
        return;
    }
    if (!Digitising) {
        ShowMessage(QStringLiteral("Press the \"Digitise Points\" button if you would like to digitise this image, or hold down shift and click "
                                   "again to set a transparent colour"));
        return;
    }
    if (!image->GetCanDigitise())
        return;
    if (int(Coords.size()) >= MaxDigiCoords) {
        ShowMessage(QStringLiteral("Maximum number of coordinate pairs entered."));
        return;
    }
    // A click within 5 picture pixels of a point, both across and up, edits that point. With a
    // point at (100, 899), a click at (104, 895) edits it and one at (106, 899) does not.
    for (size_t i = 0; i < Coords.size(); ++i)
        if (std::abs(Coords[i].PixelX - px) <= 5 && std::abs(Coords[i].PixelY - up) <= 5) {
            // The dialog works on a copy, so cancelling it leaves the stored point as it was.
            TDigiCoord c = Coords[i];
            int dx = c.PixelX, dy = h - 1 - c.PixelY;
            if (ShowMapGetPixelCoordsDlg(mcWGS84, dx, dy, w, h, c.X, c.Y, c.Zone))
                UpdateDigiCoord(true, int(i), dx, h - 1 - dy, c.X, c.Y, c.Zone);
            return;
        }
    // The dialog takes rows from the top, while Coords counts from the bottom; the row is flipped
    // going in and flipped back coming out, because the user may correct it there.
    int dx = px, dy = h - 1 - up;
    double lon = 0, lat = 0, zone = 0;
    if (ShowMapGetPixelCoordsDlg(mcWGS84, dx, dy, w + 100, h + 100, lon, lat, zone))
        AddDigiCoord(true, dx, h - 1 - dy, lon, lat, zone);
}

// Appends a control point: pixelY counts from the bottom, x is the longitude and y the latitude in
// WGS84. Passing false for recalculate lets a caller add several points and compute once at the
// end.
void TMapPhotoForm::AddDigiCoord(bool recalculate, int pixelX, int pixelY, double x, double y, double zone)
{
    Coords.push_back({pixelX, pixelY, x, y, zone});
    RebuildWorkLayer();
    if (recalculate)
        RecalculateMesh(true);
}

void TMapPhotoForm::UpdateDigiCoord(bool recalculate, int index, int pixelX, int pixelY, double x, double y, double zone)
{
    // Checked before the index is converted to an unsigned one, where a negative value would
    // become a huge position.
    if (index < 0 || index >= int(Coords.size()))
        throw Exception(QStringLiteral("attempt to update non-existant point"));
    Coords[size_t(index)] = {pixelX, pixelY, x, y, zone};
    RebuildWorkLayer();
    if (recalculate)
        RecalculateMesh(true);
}

// Computes from the picture's own size and puts the rotation measure in Angle, which FinishedClick
// later reads. Returns false when no picture is shown.
bool TMapPhotoForm::RecalculateMesh(bool showWarnings)
{
    TMapImage* image = Image();
    if (!image)
        return false;
    return RecalculateMeshEx(showWarnings, image->GetWidth(), image->GetHeight(), nullptr, Angle);
}

// Derives metres per pixel each way from pairs of points, then the four corners in MGA94. When
// pixels is given, its positions replace those in Coords first. False means there are fewer than
// two points or no usable pair in one direction; both scales are then zero and the corners keep
// their former values.
bool TMapPhotoForm::RecalculateMeshEx(bool showWarnings, int width, int height, const std::vector<QPoint>* pixels, double& angle)
{
    MppH = MppV = 0;
    if (pixels)
        for (size_t i = 0; i < pixels->size() && i < Coords.size(); ++i) {
            Coords[i].PixelX = (*pixels)[i].x();
            Coords[i].PixelY = (*pixels)[i].y();
        }
    const size_t n = Coords.size();
    if (n < 2)
        return false;
    struct TGround {
        double E, N, Zone;
    };
    std::vector<TGround> ground(n);
    for (size_t i = 0; i < n; ++i)
        ConvertCoords(mcWGS84, Coords[i].X, Coords[i].Y, 0, mcMGA94, ground[i].E, ground[i].N, ground[i].Zone);
    // Eastings start over in each zone, so they cannot be compared across a boundary. Zones are
    // numbered eastwards, and the lowest one is taken as the reference, since it holds the
    // westernmost points.
    double refZone = ground[0].Zone;
    for (const TGround& g : ground)
        refZone = std::min(refZone, g.Zone);
    // Start values beyond real coordinates, so that the first point considered replaces them.
    double refEasting = 1e300, maxNorthing = -1e300;
    int minPixelX = Coords[0].PixelX, maxPixelY = Coords[0].PixelY;
    for (size_t i = 0; i < n; ++i) {
        if (ground[i].Zone == refZone)
            refEasting = std::min(refEasting, ground[i].E);
        maxNorthing = std::max(maxNorthing, ground[i].N);
        minPixelX = std::min(minPixelX, Coords[i].PixelX);
        maxPixelY = std::max(maxPixelY, Coords[i].PixelY);
    }
    double sumH = 0, sumV = 0;
    int countH = 0, countV = 0;
    // Points after the first look for a partner, so n points give at most n - 1 samples in each
    // direction. Two points give one sample, which is enough.
    for (size_t i = 1; i < n; ++i) {
        bool tookH = false, tookV = false;
        // The first usable partner is taken for each direction separately; one that lies in the
        // same column may still serve for the vertical scale. The search ends once both are found.
        for (size_t j = 0; j < n && !(tookH && tookV); ++j) {
            if (j == i)
                continue;
            const TDigiCoord& a = Coords[i];
            const TDigiCoord& b = Coords[j];
            // Measured along the mean latitude of the pair, because a degree of longitude covers
            // less ground towards the poles. The distance below it runs along the mean longitude
            // in the same way.
            const double eastWest = GCDistance(a.X, (a.Y + b.Y) / 2, b.X, (a.Y + b.Y) / 2);
            const double northSouth = GCDistance((a.X + b.X) / 2, a.Y, (a.X + b.X) / 2, b.Y);
            // The pixel distance each way, whichever point lies first.
            if (!tookH && a.PixelX != b.PixelX && eastWest > 10) {
                // Pairs closer than 10 on the ground are left out, as a small pixel error would
                // weigh too much. As an example, 2000 metres over columns 100 and 1100 give 2
                // metres per pixel.
                sumH += eastWest / std::abs(a.PixelX - b.PixelX);
                ++countH;
                tookH = true;
            }
            if (!tookV && a.PixelY != b.PixelY && northSouth > 10) {
                sumV += northSouth / std::abs(a.PixelY - b.PixelY);
                ++countV;
                tookV = true;
            }
        }
    }
    // Without a sample in one direction there is no scale that way, so no corners are computed and
    // Save is disabled.
    if (countH == 0 || countV == 0) {
        if (showWarnings)
            ShowMessage(QStringLiteral("Warning: Some of your digitised points are either vertically or horizontally aligned.\n\nThis significantly "
                                       "reduces the accuracy of the digitising process.  Try and use locations that are not closely aligned."));
        btSave->SetEnabled(false);
        return false;
    }
    // At least one point found no partner in some direction, yet the others suffice, so this warns
    // and carries on. The message is left out when the pixel positions came from the caller.
    if ((countH < int(n) - 1 || countV < int(n) - 1) && showWarnings && !pixels)
        ShowMessage(QStringLiteral("Warning: Some of your digitised points are either vertically or horizontally aligned, and are not being used "
                                   "..  Try and use locations that are not closely aligned."));
    // The average over the samples found, so unused points do not pull the scale down.
    MppH = sumH / countH;
    MppV = sumV / countV;
    // The westernmost easting is carried back to column 0: easting 500000 at column 100 with 2
    // metres per pixel gives West 499800. For a width of 1200, East is then 502200.
    West = std::round(refEasting - minPixelX * MppH);
    // Works up from the highest point to the top edge. With height 1000, the highest point at 899,
    // northing 6000000 and 2 metres per pixel, North is 101 * 2 more, 6000202, and South is
    // 5998202.
    North = std::round((height - maxPixelY) * MppV + maxNorthing);
    South = std::round(North - height * MppV);
    East = std::round(width * MppH + West);
    FormZone = refZone;
    // Compares the direction of the picture's diagonal on the ground with the same diagonal in
    // pixels. Equal scales both ways give about zero; a square picture with 1 metre per pixel
    // across and 1.2 up gives a difference of about 5 degrees.
    angle = LogPtBearing(LogPoint(West, North), LogPoint(East, South)) - LogPtBearing(LogPoint(0, height), LogPoint(width, 0));
    btSave->SetEnabled(true);
    ShowCorners();
    if (showWarnings)
        StatusBar->Panels()[InfoPanel]->SetText(QString::asprintf("%f MppV, %f MppH  Angle: %f", MppV, MppH, angle));
    return true;
}

// Stores the digitised corners and control points, then shows the image again from its row. It
// needs at least two points; the rotation messages inform the user but do not stop the saving.
void TMapPhotoForm::FinishedClick()
{
    TMapImage* image = Image();
    if (!image || Coords.size() < 2)
        return;
    TMapRect bounds;
    double z = FormZone;
    // An image whose system is not a ground system cannot take ground bounds in it, so it is
    // stored in WGS84; otherwise its own system is kept.
    const TMapCoordSystem system = NonGeographicSystem.Contains(FRealSystem) ? mcWGS84 : FRealSystem;
    ConvertCoords(mcMGA94, West, North, FormZone, system, bounds.West, bounds.North, z);
    ConvertCoords(mcMGA94, East, South, FormZone, system, bounds.East, bounds.South, z);
    ValidateBoundRectCoords(system, bounds, FormZone);
    if (std::abs(Angle) >= 5)
        ShowMessage(QString::asprintf("A major rotation error of %f degrees has been detected in your image.  This is usually because the points have "
                                      "been incorrectly positioned, the coordinates entered incorrectly, or the supplied coordinates are incorrect.",
                                      Angle) +
                    QStringLiteral("\n\nSuggest you try re-entering your coordinates again - only two points are required - diagonally opposite is best."));
    else if (std::abs(Angle) > 1.5)
        ShowMessage(QString::asprintf("A minor rotation error of %f degrees has been detected in your image.  This may be because the points have "
                                      "been incorrectly positioned, or that the image needs rotation to make it north aligned.   You can choose to "
                                      "rotate this image using a graphics package, re-enter your coordinates again, or continue with the image as it is.",
                                      Angle));
    const TMapRect pixelBounds = image->BoundRect;
    // SaveImageInfo stores the image's own fields, so the ground bounds are put on the image just
    // for the saving and taken off again on both ways out.
    image->BoundRect = bounds;
    image->CoordSystem = system;
    image->Zone = FormZone;
    try {
        // The image's row and its control points are stored together.
        TMapTransaction transaction(FManager->DatabaseName());
        image->SaveImageInfo();
        const int id = image->GetImageID();
        const TParams key = MapParams({{"ImageID", id}});
        // Earlier control points are removed first, so digitising an image again replaces its
        // points and does not add to them.
        MapExecSQL(QStringLiteral("DELETE FROM ImageDigitise WHERE ImageID=:ImageID"), MapNoClient, FManager->DatabaseName(), &key);
        const int client = FManager->GetClientID();
        for (const TDigiCoord& c : Coords) {
            // X and Y are pixels, with Y counted from the bottom; North and East receive the
            // latitude and longitude in degrees. A client ID of zero or less is stored as a typed
            // null, and the zone loses its fraction.
            const TParams row = MapParams({{"ImageID", id},
                                           {"ClientID", client > 0 ? QVariant(client) : QVariant(QMetaType(QMetaType::Int))},
                                           {"X", c.PixelX},
                                           {"Y", c.PixelY},
                                           {"North", c.Y},
                                           {"East", c.X},
                                           {"Zone", int(std::trunc(c.Zone))}});
            MapExecSQL(QStringLiteral("INSERT INTO ImageDigitise (ImageID, ClientID, X, Y, North, East, Zone) VALUES (:ImageID, :ClientID, :X, "
                                      ":Y, :North, :East, :Zone)"),
                       MapNoClient, FManager->DatabaseName(), &row);
        }
        transaction.Commit();
    } catch (...) {
        // After a failure the picture must be drawable in pixels again. Digitising and Coords are
        // untouched at this point, so the points are still there for another attempt.
        image->BoundRect = pixelBounds;
        image->CoordSystem = mcOneToOne;
        throw;
    }
    FRealBounds = bounds;
    FRealSystem = system;
    image->BoundRect = pixelBounds;
    image->CoordSystem = mcOneToOne;
    // Has to come before SetCurrentImage, which refuses while Digitising is set.
    CancelDigitising();
    const int id = image->ImageID;
    FillList();
    SetCurrentImage(id);
}

// Brings in a picture from disk, gives it a row in Images and shows it. A file already known by
// its path is replaced after the user agrees.
void TMapPhotoForm::SelectImageClick()
{
    const QString file = PickImageFile(this);
    if (file.isEmpty())
        return;
    TMapImage probe(FManager);
    if (probe.IsFileNameKnown(file)) {
        if (MessageDlg(QStringLiteral("An image from this location (%1) has already been digitised!  \n\nReplace existing image with this one?").arg(file),
                       mtConfirmation, TMsgDlgButtons{mbYes, mbNo})
            != mrYes)
            return;
        // The old row goes before the new one is saved, so the replaced image gets its record
        // written afresh from the file.
        const TParams params = MapParams({{"ImagePath", file}});
        MapExecSQL(QStringLiteral("DELETE FROM Images WHERE ImagePath=:ImagePath"), MapNoClient, FManager->DatabaseName(), &params);
    }
    TMapImage image(FManager);
    image.LoadFromFile(file);
    image.SaveImageInfo();
    // Read after SaveImageInfo, so that it is the ID of the stored row.
    const int id = image.GetImageID();
    // Cleared so that SetCurrentImage accepts the new picture. The list is filled afterwards, when
    // CurrentImageID already names it.
    Digitising = false;
    SetCurrentImage(id);
    FillList();
}

// Closes the form with mrOk, the result that makes DigitiseImage and MapImportImage hand the ID
// on. With no picture shown, the selected one is loaded first, and the form stays open if that
// fails.
void TMapPhotoForm::ImportClick()
{
    if (BusyDigitising())
        return;
    if (!Image()) {
        const int index = lvImages->Selected();
        if (index < 0 || !SetCurrentImage(int(lvImages->ItemData(index))))
            return;
    }
    ValidateBoundRectCoords(FRealSystem, FRealBounds, FRealZone);
    if (Image()->GetWidth() > 0)
        SetModalResult(mrOk);
}

// Runs the form and returns the chosen image's ID. If the form is not closed with mrOk, imageID is
// left as the caller passed it.
bool DigitiseImage(TMapCoordSystem, int& imageID, TMapManager* manager)
{
    TMapPhotoForm form(manager);
    if (form.ShowModal() != mrOk)
        return false;
    imageID = form.CurrentImageID();
    return imageID != -1;
}

// Imports one picture. One that brings its coordinates along is returned at once without the form;
// otherwise the form opens on it for digitising. The row is stored before that, so it remains when
// the user cancels, and the ID returned is that of the picture shown at the end, which may be
// another one.
bool MapImportImage(TMapCoordSystem, int& imageID, TMapManager* manager)
{
    TMapManager* m = manager ? manager : MapManager;
    const QString file = PickImageFile(nullptr);
    if (file.isEmpty())
        return false;
    auto image = std::make_unique<TMapImage>(m);
    image->LoadFromFile(file);
    image->SaveImageInfo();
    if (image->GetHasCoords()) {
        imageID = image->GetImageID();
        return true;
    }
    const int id = image->GetImageID();
    // Frees this copy before the form loads the picture again by its ID, so that two bitmaps are
    // not held at once.
    image.reset();
    TMapPhotoForm form(m);
    form.SetCurrentImage(id);
    form.FillList();
    ShowMessage(QStringLiteral("To begin geo-locating this image, select the \"%1\" button").arg(QStringLiteral("&Digitise Points")));
    if (form.ShowModal() != mrOk)
        return false;
    imageID = form.CurrentImageID();
    return imageID != -1;
}

// Puts the pictures of a folder on one layer of a new group in the view's default map. Returns
// null when the folder choice is cancelled; otherwise the group, even if no file could be used.
TMapLayerGroup* ImportMultipleImages(TMapView* view)
{
    TMapManager* m = view->Manager();
    QString folder = GetConfigString(QStringLiteral("MPF_Dir"), QString());
    if (!SelectDirectory(QStringLiteral("Select the folder of the images"), QString(), folder))
        return nullptr;
    SetConfigString(QStringLiteral("MPF_Dir"), folder);
    TMap* map = view->GetDefaultMap();
    TMapLayerGroup* group = SafeCreateNewLayerGroup(map, QStringLiteral("Image Mosaic"));
    TMapLayer* layer = SafeCreateNewLayer(group, QStringLiteral("Images"));
    layer->SetFlags(layer->Flags() + lfVisible);
    // Files are taken by name and without looking at their suffix, subfolders left out. Companion
    // files are therefore tried as well and drop out as empty or through an exception.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        try {
            auto image = std::make_unique<TMapImage>(m);
            image->LoadFromFile(info.filePath());
            if (image->GetEmpty())
                continue;
            // The full path serves as the description, so pictures of the same batch can be told
            // apart in the image list.
            image->Description = info.filePath();
            image->SaveImageInfo();
            // The layer's new object takes over the image, so the local pointer must not be used
            // after this.
            AddImageObject(layer, std::move(image));
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            // A file that is no picture is passed over.
        }
    }
    // The layer was created after the view last read its map, so the view fetches its visible
    // layers again before it is redrawn.
    view->FetchVisibleLayersFromMap(map);
    view->InvalidateMap();
    return group;
}
