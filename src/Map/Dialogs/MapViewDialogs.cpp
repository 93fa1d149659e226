/*
 * Runs modal dialogs for opening and saving maps and views, setting a view's options, and picking
 * a map or one of several objects. The entry functions create their form as a local variable, fill
 * it, call ShowModal and read the controls back after mrOk, so the answers must be taken before
 * the function returns. Rows refer to their data by position or by an ID kept beside the text, so
 * the order of filling must match the order of reading. A null manager stands for the global
 * MapManager. Some actions, such as deleting a view or changing the region, take effect inside the
 * dialog, and Cancel does not take them back.
 */
#include "src/Map/Dialogs/MapViewDialogs.h"

#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/Geomath.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapRelocate.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// The result is still null when neither the argument nor the global manager is set, so a caller
// that dereferences it has to check first.
TMapManager* ManagerOr(TMapManager* manager)
{
    return manager ? manager : MapManager;
}

// With no manager at all this gives an empty name instead of dereferencing null.
QString ManagerDatabaseOf(TMapManager* manager)
{
    TMapManager* m = ManagerOr(manager);
    return m ? m->DatabaseName() : QString();
}

// A caption bar over the body of a dialog.
TPanel* CaptionBar(TForm* form, const QString& text, int width)
{
    auto* bar = new TPanel(form, QStringLiteral("pnCaption"), text);
    bar->SetBounds(8, 8, width, 22);
    return bar;
}

// The list of names the open and save dialogs share: a list box under the caption bar.
TListBox* NameList(TForm* form, const char* name, int top, int width, int height)
{
    auto* list = new TListBox(form, QString::fromLatin1(name));
    list->SetBounds(8, top, width, height);
    return list;
}

// "Overwrite existing "<name>"?" answered Yes.
bool MayOverwrite(const QString& name)
{
    // Any answer but Yes counts as a refusal.
    return MessageDlg(QStringLiteral("Overwrite existing \"") + name + QStringLiteral("\"?"), mtConfirmation, mbYesNo) == mrYes;
}

// --- Open and save a map -------------------------------------------------------------------------

// A list to choose one entry from: a double click on an entry means OK; with a caption bar above
// it, a Help button and a Delete button where the dialog has them.
class TMapListForm : public TForm {
public:
    // The list's lower edge stays at 246, ten above the buttons: with a bar it starts at 36 and is
    // 210 high, without one it starts at 8 and is 238 high. An empty bar text drops the Help
    // button as well as the bar.
    TMapListForm(const char* name, const QString& caption, int helpContext, const QString& bar, bool withDelete, const char* listName)
        : TForm(nullptr, QString::fromLatin1(name))
    {
        SetCaption(caption);
        SetHelpContext(helpContext);
        MapDialogLook(*this, 360, 290);
        const int top = bar.isEmpty() ? 8 : 36;
        if (!bar.isEmpty())
            CaptionBar(this, bar, 344);
        List = NameList(this, listName, top, 344, 246 - top);
        // A double click with no entry selected is ignored, so it cannot close the dialog without
        // a choice.
        List->OnDblClick = [this](TObject*) {
            if (List->ItemIndex() >= 0)
                SetModalResult(mrOk);
        };
        if (!bar.isEmpty())
            MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 256)->OnClick = [this](TObject*) { MappingHelpContext(HelpContext()); };
        // The button gets no action here; the caller that asked for it must set OnClick.
        if (withDelete)
            Delete = MapDialogButton(this, "btDelete", QStringLiteral("Delete"), 115, 256);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 196, 256);
        ok->SetDefault(true);
        // OK closes the form by its modal result, with no check of the selection. The callers
        // therefore test ItemIndex again after ShowModal.
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 277, 256);
        SetActiveControl(List);
        DoCreate();
    }
    TListBox* List;
    // Null unless the form was made with withDelete, so use it only then.
    TButton* Delete = nullptr;
};

// A name to type above a list of the existing names. Unlike TMapListForm, its OK button has no
// modal result: the caller must set OK->OnClick, check the name there and set mrOk on the form
// itself, or OK will not close the dialog.
class TMapSaveAsForm : public TForm {
public:
    TMapSaveAsForm(const char* name, const QString& bar, const QString& label, bool withDelete)
        : TForm(nullptr, QString::fromLatin1(name))
    {
        SetCaption(QStringLiteral("Save As..."));
        MapDialogLook(*this, 360, 320);
        CaptionBar(this, bar, 344);
        MapDialogLabel(this, "lbName", label, 8, 40, 80);
        SaveName = new TEdit(this, QStringLiteral("SaveName"));
        SaveName->SetBounds(92, 36, 260, 21);
        List = NameList(this, withDelete ? "MapViewList" : "MapList", 64, 344, 212);
        List->OnClick = [this](TObject*) { TakeItem(); };
        // Going through OK->Click() instead of setting the modal result runs the caller's check,
        // so a double click on an existing name still brings up the overwrite question.
        List->OnDblClick = [this](TObject*) {
            TakeItem();
            if (List->ItemIndex() >= 0)
                OK->Click();
        };
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 286)->OnClick = [this](TObject*) { MappingHelpContext(HelpContext()); };
        if (withDelete)
            Delete = MapDialogButton(this, "btDelete", QStringLiteral("Delete"), 115, 286);
        OK = MapDialogButton(this, "btOK", QStringLiteral("OK"), 196, 286);
        OK->SetDefault(true);
        MapDialogCancel(this, 277, 286);
        SetActiveControl(SaveName);
        DoCreate();
    }
    // Copies the selected entry into the edit box, which is the one place the callers read the
    // name from. With nothing selected the typed text stays.
    void TakeItem()
    {
        const int index = List->ItemIndex();
        if (index < 0)
            return;
        SaveName->SetText(List->Items().Strings(index));
        SaveName->SetFocus();
    }
    TEdit* SaveName;
    TListBox* List;
    TButton* OK;
    TButton* Delete = nullptr;
};

// --- Saved views ---------------------------------------------------------------------------------

// The ID of the first listed view whose name is the text, ignoring case; -1 when none.
int ListedViewID(const TListBox* list, const QString& name)
{
    // The view's ID travels in the entry's object slot as an integer, so that slot must not be
    // treated as a pointer to an object.
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items().Strings(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(ObjToInt(list->Items().Objects(i)));
    return -1;
}

// --- Options ------------------------------------------------------------------------------------

const TMapCoordSystem GridChoices[] = {mcAMG84, mcMGA94, mcNZMG, mcUTM, mcNZTM};
// The order must match the texts added to cbFormat, because the combo's index is used directly as
// an index into this array, and the other way round in Fill.
const TMapCoordDisplay FormatChoices[] = {cdDegreesMinutesSeconds, cdDegreesDecimalMinutes, cdDecimalDegrees};
// These texts are shown, stored as DefRegion and compared literally in ApplyRegion. A changed
// spelling must be changed there too, or the region no longer sets a hemisphere.
const char* const Regions[] = {"Australia and New Zealand", "Chile", "South Africa", "Argentina", "Canada", "USA"};
// The colour behind the Grey button. Fill recognises it by exact equality, so a slightly different
// grey selects neither Grey nor White.
const QColor Silver(0xC0, 0xC0, 0xC0);

// The region's hemisphere and units: stored, and set for the converter and the grid spacing.
void ApplyRegion(const QString& region)
{
    SetConfigString(QStringLiteral("DefRegion"), region);
    // Both hemispheres are tested by name, so a region in neither list leaves the stored and the
    // default hemisphere as they were.
    const bool northern = region == QLatin1String("Canada") || region == QLatin1String("USA");
    const bool southern = region == QLatin1String("Australia and New Zealand") || region == QLatin1String("Chile")
                       || region == QLatin1String("South Africa") || region == QLatin1String("Argentina");
    if (northern || southern) {
        SetConfigString(QStringLiteral("Hemisphere"), northern ? QStringLiteral("Northern") : QStringLiteral("Southern"));
        SetDefaultHemisphere(northern);
    }
    // Units are independent of the hemisphere: Canada is northern and metric, USA is northern and
    // not metric, and an unknown region counts as metric.
    gMetric = region != QLatin1String("USA");
}

// The constructor builds the controls and loads them from the view; Store writes them back and is
// called after OK. Three things bypass Store and act at once, so Cancel does not undo them: the
// default region, the bounding rectangles switch and Fix Co-ords.
class TMapViewOptionsForm : public TForm {
public:
    explicit TMapViewOptionsForm(TMapView* view) : TForm(nullptr, QStringLiteral("MapViewOptionsForm")), FView(view)
    {
        SetCaption(QStringLiteral("Show Options"));
        SetHelpContext(34400);
        MapDialogLook(*this, 560, 400);

        auto* grid = new TGroupBox(this, QStringLiteral("gbGrid"), QStringLiteral("Grid "));
        grid->SetBounds(8, 8, 268, 48);
        cbShowGrid = new TCheckBox(grid, QStringLiteral("cbShowGrid"), QStringLiteral("Show Grid"));
        cbShowGrid->SetBounds(12, 20, 240, 17);

        auto* lines = new TGroupBox(this, QStringLiteral("gbGridLines"), QStringLiteral("Grid Lines"));
        lines->SetBounds(8, 62, 268, 48);
        rbLinesNone = Radio(lines, "rbLinesNone", QStringLiteral("None"), 12, 20, 70);
        rbLinesFull = Radio(lines, "rbLinesFull", QStringLiteral("Full Lines"), 86, 20, 90);
        rbLinesCrosses = Radio(lines, "rbLinesCrosses", QStringLiteral("Crosses"), 180, 20, 80);

        gbCoords = new TGroupBox(this, QStringLiteral("gbGridCoords"), QStringLiteral("Grid Coordinates"));
        gbCoords->SetBounds(8, 116, 268, 150);
        rbAuto = Radio(gbCoords, "rbAuto", QStringLiteral("Auto"), 12, 20, 240);
        // The doubled ampersand shows as a single one; a lone one would mark a shortcut key.
        rbLatLong = Radio(gbCoords, "rbLatLong", QStringLiteral("Latitude && Longitude (WGS84)"), 12, 44, 240);
        cbFormat = new TComboBox(gbCoords, QStringLiteral("cbFormat"), csDropDownList);
        cbFormat->SetBounds(30, 66, 226, 21);
        for (const char* text : {"Degrees Minutes and Seconds", "Degrees and Decimal Minutes", "Decimal Degrees"})
            cbFormat->Items().Add(QString::fromLatin1(text));
        rbEastNorth = Radio(gbCoords, "rbEastNorth", QStringLiteral("Eastings && Northings"), 12, 94, 240);
        cbGridSystem = new TComboBox(gbCoords, QStringLiteral("cbGridSystem"), csDropDownList);
        cbGridSystem->SetBounds(30, 116, 226, 21);
        // Filled straight from GridChoices, so the combo's index is also the index into that
        // array.
        for (TMapCoordSystem system : GridChoices)
            cbGridSystem->Items().Add(NameOfCS(system));
        // Index 1 is mcMGA94, the suggestion that stands unless Fill finds one of the grid systems
        // set in the view.
        cbGridSystem->SetItemIndex(1);
        btFixCoords = MapDialogButton(this, "btFixCoords", QStringLiteral("Fix Co-ords"), 8, 272, 90);
        // Stays hidden until the group box around the coordinates is clicked with Shift and Ctrl
        // held.
        btFixCoords->SetVisible(false);

        auto* snap = new TGroupBox(this, QStringLiteral("gbSnap"), QStringLiteral("Snap "));
        snap->SetBounds(284, 8, 268, 76);
        rbSnapOff = Radio(snap, "rbSnapOff", QStringLiteral("Off"), 12, 20, 56);
        rbSnapFine = Radio(snap, "rbSnapFine", QStringLiteral("Fine"), 72, 20, 56);
        rbSnapMedium = Radio(snap, "rbSnapMedium", QStringLiteral("Medium"), 132, 20, 64);
        rbSnapCoarse = Radio(snap, "rbSnapCoarse", QStringLiteral("Coarse"), 200, 20, 64);
        cbShowPoints = new TCheckBox(snap, QStringLiteral("cbShowPoints"), QStringLiteral("Show Points"));
        cbShowPoints->SetBounds(12, 48, 240, 17);

        auto* background = new TGroupBox(this, QStringLiteral("gbBackground"), QStringLiteral("Background Colour "));
        background->SetBounds(284, 90, 268, 48);
        rbGrey = Radio(background, "rbGrey", QStringLiteral("Grey"), 12, 20, 60);
        rbWhite = Radio(background, "rbWhite", QStringLiteral("White"), 76, 20, 64);
        rbChoose = Radio(background, "rbChoose", QStringLiteral("&Choose Colour"), 144, 20, 118);

        auto* drawing = new TGroupBox(this, QStringLiteral("gbDrawing"), QStringLiteral("Drawing"));
        drawing->SetBounds(284, 144, 268, 70);
        cbDoubleBuffer = new TCheckBox(drawing, QStringLiteral("cbDoubleBuffer"), QStringLiteral("Flicker free drawing (turn off for faster redraw)"));
        cbDoubleBuffer->SetBounds(12, 20, 250, 17);
        cbCircleCentres = new TCheckBox(drawing, QStringLiteral("cbCircleCentres"), QStringLiteral("Draw a point at Circle Centres"));
        cbCircleCentres->SetBounds(12, 44, 250, 17);

        auto* region = new TGroupBox(this, QStringLiteral("gbRegion"), QStringLiteral("Regional Settings"));
        region->SetBounds(284, 220, 268, 52);
        MapDialogLabel(region, "lbRegion", QStringLiteral("Default Region:"), 12, 24, 90);
        cbRegion = new TComboBox(region, QStringLiteral("cbRegion"), csDropDownList);
        cbRegion->SetBounds(106, 20, 150, 21);
        for (const char* text : Regions)
            cbRegion->Items().Add(QString::fromLatin1(text));

        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 366)->OnClick = [this](TObject*) { MappingHelpContext(HelpContext()); };
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 396, 366);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 477, 366);

        // Fill comes before the handlers are attached, so loading the current settings can neither
        // open the colour dialog nor store a region. It calls Enable itself, as no click handler
        // does so at this point.
        Fill();
        cbShowGrid->OnClick = [this](TObject*) { Enable(); };
        for (TRadioButton* button : {rbSnapOff, rbSnapFine, rbSnapMedium, rbSnapCoarse})
            button->OnClick = [this](TObject*) { Enable(); };
        // Store reads the format only when Latitude & Longitude is checked, so picking a format
        // also checks that button.
        cbFormat->OnChange = [this](TObject*) { rbLatLong->SetChecked(true); };
        // Stored and applied on the change itself, not on OK.
        cbRegion->OnChange = [this](TObject*) { ApplyRegion(cbRegion->Text()); };
        // Choosing the button opens the colour dialog. If that is cancelled, FColour keeps its
        // former value, and Store uses it because neither Grey nor White is checked.
        rbChoose->OnClick = [this](TObject*) {
            quint32 colour = QColorToColor(FColour);
            if (ShowMapColorDlg(colour))
                FColour = MapColor(colour);
        };
        // A double click on Auto with Shift held asks about bounding rectangles. The flag belongs
        // to the manager, not to this view, and any answer but Yes turns it off.
        rbAuto->OnDblClick = [this](TObject*) {
            if (!QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
                return;
            FView->Manager()->DrawBoundingRects =
                MessageDlgCaption(QStringLiteral("Bounding Rectangles"), QStringLiteral("Draw bounding rectangles around objects?"), mtConfirmation, mbYesNo) == mrYes;
        };
        gbCoords->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState shift, int, int) {
            if (button == mbLeft && (shift & ssShift) && (shift & ssCtrl))
                btFixCoords->SetVisible(true);
        };
        btFixCoords->OnClick = [this](TObject*) { FixCoords(); };
        DoCreate();
    }

    // Copies the controls to the view and its manager. It does not redraw; ShowMapViewOptionsDlg
    // invalidates the map afterwards.
    void Store()
    {
        TMapView* view = FView;
        view->ShowGrid = cbShowGrid->Checked();
        view->GridType = rbLinesFull->Checked() ? gtFullLines : rbLinesCrosses->Checked() ? gtCrosses : gtNone;
        // mcNone stands for Auto. If none of the three buttons is checked, which happens when Fill
        // met a system it has no button for, the branches all fail and the view keeps its system.
        if (rbAuto->Checked())
            view->GridCoordSystem = mcNone;
        else if (rbLatLong->Checked()) {
            // A view whose own system is an ellipsoidal one shows coordinates in that system; one
            // on a grid such as mcMGA94 gets mcWGS84.
            view->GridCoordSystem = EllipsoidSystems.Contains(view->CoordSystem) ? view->CoordSystem : mcWGS84;
            // A combo with no selection gives -1, which is raised to 0, degrees, minutes and
            // seconds, so the array is never read before its start.
            view->GridCoordDisplay = FormatChoices[std::max(0, cbFormat->ItemIndex())];
        } else if (rbEastNorth->Checked() && cbGridSystem->ItemIndex() >= 0)
            view->GridCoordSystem = GridChoices[cbGridSystem->ItemIndex()];
        // Turning snap off leaves the snap mode alone; the fineness is set only when snap is on.
        if (rbSnapOff->Checked())
            view->SnapStyle = TMapSnapStyle::ssNone;
        else {
            view->SnapStyle = ssSnapToVisiblePoints;
            view->SetSnapMode(rbSnapFine->Checked() ? smFine : rbSnapMedium->Checked() ? smMedium : smCourse);
        }
        view->SetSnapShowPoints(cbShowPoints->Checked());
        view->Background.Mode = bmBrush;
        // When no background button is checked, FColour still holds the colour Fill took from the
        // view, so that colour is written back unchanged.
        view->Background.BrushColor = rbGrey->Checked() ? Silver : rbWhite->Checked() ? QColor(Qt::white) : FColour;
        view->SetDoubleBuffer(cbDoubleBuffer->Checked());
        view->Manager()->DrawCircleCentres = cbCircleCentres->Checked();
    }

private:
    // The parent matters: radio buttons exclude one another within their parent, so each set of
    // choices needs a group box of its own.
    static TRadioButton* Radio(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
    {
        auto* button = new TRadioButton(parent, QString::fromLatin1(name));
        button->SetCaption(caption);
        button->SetBounds(left, top, width, 17);
        return button;
    }

    // Loads the controls from the view, its manager and the configuration; the counterpart of
    // Store. A setting added to one belongs in the other too.
    void Fill()
    {
        TMapView* view = FView;
        cbShowGrid->SetChecked(view->ShowGrid);
        (view->GridType == gtNone ? rbLinesNone : view->GridType == gtFullLines ? rbLinesFull : rbLinesCrosses)->SetChecked(true);
        const TMapCoordSystem coords = view->GridCoordSystem;
        // A display not in the array makes find return the end, hence 3, and the next line falls
        // back to the first format.
        const int format = int(std::find(std::begin(FormatChoices), std::end(FormatChoices), view->GridCoordDisplay) - std::begin(FormatChoices));
        cbFormat->SetItemIndex(format < 3 ? format : 0);
        const auto* grid = std::find(std::begin(GridChoices), std::end(GridChoices), coords);
        // mcNone is tested first, then the ellipsoidal systems, then the grids on offer. A system
        // outside all three leaves the buttons unchecked, and Store relies on that to preserve it.
        if (coords == mcNone)
            rbAuto->SetChecked(true);
        else if (EllipsoidSystems.Contains(coords))
            rbLatLong->SetChecked(true);
        else if (grid != std::end(GridChoices)) {
            rbEastNorth->SetChecked(true);
            cbGridSystem->SetItemIndex(int(grid - std::begin(GridChoices)));
        }
        if (view->SnapStyle == TMapSnapStyle::ssNone)
            rbSnapOff->SetChecked(true);
        else
            (view->SnapMode == smFine ? rbSnapFine : view->SnapMode == smMedium ? rbSnapMedium : rbSnapCoarse)->SetChecked(true);
        cbShowPoints->SetChecked(view->SnapShowPoints);
        // Kept even when it matches neither preset: then no button is checked and Store writes
        // this same colour back.
        FColour = view->Background.BrushColor;
        if (FColour == Silver)
            rbGrey->SetChecked(true);
        else if (FColour == QColor(Qt::white))
            rbWhite->SetChecked(true);
        cbDoubleBuffer->SetChecked(view->DoubleBuffer);
        cbCircleCentres->SetChecked(view->Manager()->DrawCircleCentres);
        // IndexOf gives -1 for a stored region that is not in the list; the combo then shows the
        // first region, but nothing is stored until the user changes it.
        const int region = cbRegion->Items().IndexOf(GetConfigString(QStringLiteral("DefRegion"), QStringLiteral("Australia and New Zealand")));
        cbRegion->SetItemIndex(std::max(0, region));
        Enable();
    }

    // Greys out choices that have no effect at the moment: the grid controls while the grid is
    // hidden, and Show Points while snap is off. Their values are kept, and Store still reads
    // them.
    void Enable()
    {
        const bool grid = cbShowGrid->Checked();
        for (TControl* control : std::initializer_list<TControl*>{rbAuto, rbLatLong, rbEastNorth, cbGridSystem, rbLinesNone, rbLinesFull, rbLinesCrosses})
            control->SetEnabled(grid);
        cbShowPoints->SetEnabled(!rbSnapOff->Checked());
    }

    // Objects captured in the AGD 84 datum but stored as WGS 84 are shifted to their WGS 84 place.
    void FixCoords()
    {
        // Without the user's consent in this dialog nothing is touched.
        if (!ShowMapMoveLayersDlg())
            return;
        TMapView* view = FView;
        // The objects are gathered first and moved afterwards, so the window test sees the
        // coordinates as they were before the shift.
        std::vector<TMapObject*> objects;
        for (const TVisibleLayer& entry : view->VisibleLayers) {
            TMapLayer* layer = entry.Layer;
            // Hidden layers and layers without lfEditable are passed over.
            if (!entry.Shown || !layer->Flags().Contains(lfEditable))
                continue;
            for (int i = 0; i < layer->Objects.Count(); ++i) {
                TMapObject* object = layer->Objects.GetObject(i);
                // Objects not in memory or without points are skipped; the point count check also
                // makes Point(0) below valid.
                if (!object->Flags().Contains(ofInMemory) || object->PointCount() == 0)
                    continue;
                // A point object is tested by its own position, other objects by their bounds,
                // which must lie entirely in the window. A line that is only partly visible stays
                // where it is.
                const bool inside = object->ObjectType() == otPoint
                                      ? IsLogPtInRect(TLogPoint{object->Point(0)->GetX(), object->Point(0)->GetY()}, view->Window)
                                      : IsRectInside(object->Bounds, view->Window);
                if (inside)
                    objects.push_back(object);
            }
        }
        TCursorWaitScope wait;
        for (TMapObject* object : objects) {
            for (int i = 0; i < object->PointCount(); ++i) {
                TMapPoint* point = object->Point(i);
                double east = 0, north = 0, zone = -1;
                // The stored X and Y are read as WGS 84 longitude and latitude and turned into MGA
                // 94 eastings and northings. The same numbers are then read as AMG 84, which gives
                // the AGD 84 position, and agd84_wgs84 shifts that to WGS 84. The zone from the
                // first conversion goes into the second, so the grid figures are read in the zone
                // they were made for.
                ConvertCoords(mcWGS84, point->GetX(), point->GetY(), -1, mcMGA94, east, north, zone);
                double longitude = 0, latitude = 0, zone2 = zone;
                ConvertCoords(mcAMG84, east, north, zone, mcAGD84, longitude, latitude, zone2);
                // A height of 0 means none: the shift is given 1 in its place and the resulting
                // height is dropped, so Z stays 0. A height of 250 goes in as 250 and is replaced
                // by the shifted value.
                double height = point->GetZ() == 0 ? 1 : point->GetZ();
                agd84_wgs84(longitude, latitude, height);
                point->SetX(longitude);
                point->SetY(latitude);
                if (point->GetZ() != 0)
                    point->SetZ(height);
            }
            // Bounds are derived from the points, so they are renewed once all points of the
            // object have moved; the window test above depends on them at the next run.
            object->UpdateBounds();
        }
        view->InvalidateMap();
    }

    // Not owned; the view must outlive the dialog, as the handlers and Store write to it.
    TMapView* FView;
    // The background colour used when neither Grey nor White is checked; it starts as the view's
    // own.
    QColor FColour;
    TCheckBox *cbShowGrid, *cbShowPoints, *cbDoubleBuffer, *cbCircleCentres;
    TRadioButton *rbLinesNone, *rbLinesFull, *rbLinesCrosses, *rbAuto, *rbLatLong, *rbEastNorth;
    TRadioButton *rbSnapOff, *rbSnapFine, *rbSnapMedium, *rbSnapCoarse, *rbGrey, *rbWhite, *rbChoose;
    TComboBox *cbFormat, *cbGridSystem, *cbRegion;
    TGroupBox* gbCoords;
    TButton* btFixCoords;
};

// A grid whose double click on a row means OK.
class TPickObjectGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    // May be left empty; a double click then does just what the base grid does with it.
    std::function<void()> OnRowDblClick;

protected:
    // The base class handles the event first, so Row() is read after the grid has dealt with the
    // click. Row 0 holds the titles and is no choice.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        TkxCellGrid::mouseDoubleClickEvent(event);
        if (OnRowDblClick && Row() >= 1)
            OnRowDblClick();
    }
};

// Only the frame of the dialog: UserPickObject fills in the titles and rows and turns the current
// row back into an object.
class TMapPickObjectForm : public TForm {
public:
    TMapPickObjectForm() : TForm(nullptr, QStringLiteral("MapPickObjectForm"))
    {
        SetCaption(QStringLiteral("Choose Object"));
        SetHelpContext(31009);
        MapDialogLook(*this, 460, 300);
        CaptionBar(this, QStringLiteral("Overlapping Objects!"), 444);
        auto* text = MapDialogLabel(this, "lbText",
                                    QStringLiteral("I have found several objects that are overlapping.    Select the desired object, and click OK."), 8, 36, 444);
        text->SetWordWrap(true);
        text->SetHeight(30);
        Grid = new TPickObjectGrid(this, QStringLiteral("sgObjects"));
        Grid->SetBounds(8, 70, 444, 190);
        Grid->SetColCount(4);
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(1);
        // The four widths add up to 420, which fits the grid's width of 444.
        Grid->SetColWidths(0, 110);
        Grid->SetColWidths(1, 60);
        Grid->SetColWidths(2, 150);
        Grid->SetColWidths(3, 100);
        Grid->OnRowDblClick = [this] { SetModalResult(mrOk); };
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 268)->OnClick = [this](TObject*) { MappingHelpContext(HelpContext()); };
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 296, 268);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 377, 268);
        SetActiveControl(Grid);
        DoCreate();
    }
    TPickObjectGrid* Grid;
};

} // namespace

// Looks through the subfolders of the root and then those of its data/clients folder. A subfolder
// counts as a map if it holds a file of its own name with the extension .001, for example
// North/North.001, and that file's first line contains "back up file" in any case.
std::vector<TMapFileInfo> LegacyMapList(const QString& root)
{
    std::vector<TMapFileInfo> list;
    if (root.isEmpty())
        return list;
    // With Ctrl held when the list is built, each description also shows its folder, which tells
    // maps of equal description apart.
    const bool withPath = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    QStringList bases{root};
    const QString clients = QDir(root).filePath(QStringLiteral("data/clients"));
    if (QDir(clients).exists())
        bases << clients;
    for (const QString& base : bases) {
        const QDir dir(base);
        if (!dir.exists())
            continue;
        for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            QFile file(QDir(dir.filePath(folder)).filePath(folder + QStringLiteral(".001")));
            // A folder without that file, or with one that cannot be read, is passed over
            // silently.
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream in(&file);
            const QString first = in.readLine();
            if (!first.toLower().contains(QLatin1String("back up file")))
                continue;
            const QString second = in.readLine();
            TMapFileInfo info;
            // A line of 12 or more characters loses its first 11: "abcdefghijkLake" gives "Lake".
            // A shorter line is kept whole, and a missing one gives an empty description.
            info.Description = (second.size() < 12 ? second : second.mid(11, 999)).trimmed();
            info.FileType = ftQuellmark;
            // The time of listing, not a time read from the file.
            info.LastEdit = Now();
            info.Quellmark.Path = dir.filePath(folder);
            info.Quellmark.Name = folder;
            if (withPath)
                info.Description += QStringLiteral("    ") + info.Quellmark.Path;
            list.push_back(info);
        }
    }
    return list;
}

// The legacy list comes from the configured folder and does not use the manager. An unset folder
// gives an empty list, so the user gets the same message as for no maps.
std::optional<TMapFileInfo> MapOpenDialog(bool legacy, TMapManager* manager)
{
    const std::vector<TMapFileInfo> list =
        legacy ? LegacyMapList(GetConfigString(QStringLiteral("MA_LegacyFolder"), QString())) : GetMapList(ManagerOr(manager));
    if (list.empty()) {
        MapInform(QStringLiteral("No maps have been defined."));
        return std::nullopt;
    }
    TMapListForm form("MapOpenForm", QStringLiteral("Open..."), 0, QStringLiteral("Open"), false, "MapList");
    for (const TMapFileInfo& info : list)
        form.List->Items().Add(info.Description);
    form.List->SetItemIndex(0);
    if (form.ShowModal() != mrOk)
        return std::nullopt;
    const int index = form.List->ItemIndex();
    // Entries were added in the order of the vector, so the index serves both. The check covers an
    // OK with nothing selected.
    if (index < 0 || index >= int(list.size()))
        return std::nullopt;
    return list[size_t(index)];
}

// The name is both input and output: it fills the edit box at the start and is overwritten only on
// OK.
bool MapSaveAsDialog(QString& name, TMapManager* manager)
{
    const std::vector<TMapFileInfo> maps = GetMapList(ManagerOr(manager));
    TMapSaveAsForm form("MapSaveAsForm", QStringLiteral("Save As"), QStringLiteral("Map Name:"), false);
    for (const TMapFileInfo& info : maps)
        form.List->Items().Add(info.Description);
    if (!maps.empty())
        form.List->SetItemIndex(0);
    form.SaveName->SetText(name);
    // The handler captures locals by reference, which holds because the form lives and closes
    // within this call. Returning early leaves the modal result unset, so the dialog stays open
    // for another name.
    form.OK->OnClick = [&](TObject*) {
        const QString typed = form.SaveName->Text();
        if (typed.isEmpty()) {
            MapInform(QStringLiteral("Please enter a name..."));
            return;
        }
        // Every map of that name is asked about: No to any keeps the dialog open.
        for (const TMapFileInfo& info : maps)
            if (info.Description.compare(typed, Qt::CaseInsensitive) == 0 && !MayOverwrite(typed))
                return;
        form.SetModalResult(mrOk);
    };
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SaveName->Text();
    return true;
}

// viewID is written only when true is returned.
bool MapViewOpenDlg(int& viewID, TMapViewType type, TMapManager* manager)
{
    const QString db = ManagerDatabaseOf(manager);
    TMapListForm form("MapViewOpenForm", QStringLiteral("Open..."), 34104, QStringLiteral("Open"), true, "MapViewList");
    FillMapViewList(form.List, type, db);
    if (form.List->Count() == 0) {
        MapInform(QStringLiteral("No views available..."));
        return false;
    }
    form.List->SetItemIndex(0);
    // Deletes at once, whatever button closes the dialog later. The list is then read afresh so
    // that texts and IDs agree with what is left, and the first entry is selected again if there
    // is one.
    form.Delete->OnClick = [&](TObject*) {
        const int index = form.List->ItemIndex();
        if (index < 0)
            return;
        const QString description = form.List->Items().Strings(index);
        if (MessageDlg(QStringLiteral("Delete view \"") + description + QStringLiteral("\"?"), mtWarning, mbYesNo) == mrNo)
            return;
        MapViewDelete(int(ObjToInt(form.List->Items().Objects(index))), ManagerOr(manager));
        FillMapViewList(form.List, type, db);
        if (form.List->Count() > 0)
            form.List->SetItemIndex(0);
    };
    if (form.ShowModal() != mrOk)
        return false;
    // Deleting the last view leaves the dialog open on an empty list; OK then gives -1 here and
    // counts as no choice.
    const int index = form.List->ItemIndex();
    if (index < 0 || index >= form.List->Count())
        return false;
    viewID = int(ObjToInt(form.List->Items().Objects(index)));
    return true;
}

// On true, existingID tells the caller whether to replace a view or add one; on false both outputs
// are untouched.
bool MapViewSaveAsDlg(QString& name, int& existingID, TMapViewType type, TMapManager* manager)
{
    const QString db = ManagerDatabaseOf(manager);
    TMapSaveAsForm form("MapViewSaveAsForm", QStringLiteral("Save As"), QStringLiteral("Name:"), true);
    form.SetHelpContext(34102);
    FillMapViewList(form.List, type, db);
    form.SaveName->SetText(name);
    form.OK->OnClick = [&](TObject*) {
        const QString typed = form.SaveName->Text();
        if (typed.isEmpty()) {
            MapInform(QStringLiteral("Please enter a name..."));
            return;
        }
        if (ListedViewID(form.List, typed) != -1 && !MayOverwrite(typed))
            return;
        form.SetModalResult(mrOk);
    };
    // Works on the name in the edit box, not on the list's selection, so a typed name can be
    // deleted too. A name that is not listed does nothing.
    form.Delete->OnClick = [&](TObject*) {
        const QString typed = form.SaveName->Text();
        if (typed.isEmpty())
            throw Exception(QStringLiteral("Please choose a name first..."));
        const int id = ListedViewID(form.List, typed);
        if (id == -1)
            return;
        if (MessageDlg(QStringLiteral("Delete view \"") + typed + QStringLiteral("\"?"), mtWarning, mbYesNo) == mrNo)
            return;
        MapViewDelete(id, ManagerOr(manager));
        // The deleted name is cleared so that OK does not save under it by accident.
        form.SaveName->SetText(QString());
        FillMapViewList(form.List, type, db);
    };
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SaveName->Text();
    // Looked up after the dialog has closed, as Delete may have changed the list meanwhile. If
    // "Roads" is listed with ID 12 and the user typed "roads", this gives 12 while name stays
    // "roads"; a new name gives -1.
    existingID = ListedViewID(form.List, name);
    return true;
}

// False means that the view's settings were not stored; a region chosen in the dialog stays in
// force even so.
bool ShowMapViewOptionsDlg(TMapView* view)
{
    TMapViewOptionsForm form(view);
    if (form.ShowModal() != mrOk)
        return false;
    form.Store();
    view->InvalidateMap();
    return true;
}

// Null means no manager or no choice, whereas a manager without maps is reported by an exception,
// so callers must be ready for both.
TMap* ShowMapPickDialog(TMapManager* manager)
{
    TMapManager* m = ManagerOr(manager);
    if (!m)
        return nullptr;
    if (m->Maps.Count() == 0)
        throw EMapError(QStringLiteral("No maps loaded!"));
    // The empty bar text gives the form without caption bar and Help button.
    TMapListForm form("MapPickForm", QStringLiteral("Map Selection Dialog"), 0, QString(), false, "MapList");
    for (int i = 0; i < m->Maps.Count(); ++i)
        form.List->Items().Add(m->Maps.GetMap(i)->Description);
    form.List->SetItemIndex(0);
    if (form.ShowModal() != mrOk)
        return nullptr;
    const int index = form.List->ItemIndex();
    return index >= 0 ? m->Maps.GetMap(index) : nullptr;
}

// Returns one of the pointers passed in, or null for an empty input or no choice. A single object
// is still put to the user.
TMapObject* UserPickObject(const std::vector<TMapObject*>& objects)
{
    if (objects.empty())
        return nullptr;
    TMapPickObjectForm form;
    {
        // The inner block ends the wait cursor before ShowModal, so the user does not choose under
        // an hourglass.
        TCursorWaitScope wait;
        TkxCellGrid* grid = form.Grid;
        grid->BeginUpdate();
        grid->SetRowCount(1 + int(objects.size()));
        const QString titles[] = {QStringLiteral("Object"), QStringLiteral("Points"), QStringLiteral("Layer"), QStringLiteral("Area")};
        for (int col = 0; col < 4; ++col)
            grid->SetCells(col, 0, titles[col]);
        for (size_t i = 0; i < objects.size(); ++i) {
            TMapObject* object = objects[i];
            const int row = int(i) + 1;
            grid->SetCells(0, row, ObjectTypeToStr(object->ObjectType()));
            grid->SetCells(1, row, QString::number(object->PointCount()));
            // An object need not have a layer; its cell then stays empty.
            grid->SetCells(2, row, object->Layer() ? object->Layer()->Description() : QString());
            grid->SetCells(3, row, object->AreaString());
        }
        grid->EndUpdate();
        // Makes the first object current, so OK without any further click picks it.
        grid->MoveCurrent(0, 1);
    }
    if (form.ShowModal() != mrOk)
        return nullptr;
    const int row = form.Grid->Row();
    // Row 0 is the title row, so row 3 means objects[2]; a row outside 1 to the number of objects
    // gives null.
    return row >= 1 && row <= int(objects.size()) ? objects[size_t(row - 1)] : nullptr;
}
