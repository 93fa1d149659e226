#include "src/Map/Dialogs/MapCoordDialogs.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapPickZone.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFont>
#include <QRegularExpression>
#include <cmath>

namespace {

const TMapCoordSystem GridList[] = {mcAMG84, mcMGA94, mcNZMG, mcUTM, mcNZTM};
const TMapCoordSystem GeoList[] = {mcWGS84, mcGDA94};

// Enter moves to the next field instead of closing the dialog.
void EnterMovesOn(TForm& form)
{
    form.SetKeyPreview(true);
    form.OnKeyDown = [&form](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            QWidget* w = form.focusWidget();
            for (QWidget* next = w ? w->nextInFocusChain() : nullptr; next && next != w; next = next->nextInFocusChain())
                if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() && next->window() == &form) {
                    next->setFocus(Qt::TabFocusReason);
                    break;
                }
        }
    };
}

TLabel* Label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width = 0)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name));
    label->SetCaption(caption);
    label->SetBounds(left, top, width > 0 ? width : 80, 13);
    return label;
}

// A geographic coordinate row: its label, its edit with the hint, and the edit's pair of toggle buttons
// of one group (the second one down at first).
TEdit* GeoRow(QWidget* page, const char* label, const QString& caption, const char* edit, const QString& hint, int top, int group,
              TSpeedButton*& first, const char* firstName, const QString& firstCaption, TSpeedButton*& second, const char* secondName,
              const QString& secondCaption)
{
    Label(page, label, caption, 10, top + 4);
    auto* field = new TEdit(page, QString::fromLatin1(edit));
    field->SetBounds(100, top, 130, 21);
    field->SetHint(hint);
    first = new TSpeedButton(page, QString::fromLatin1(firstName), firstCaption);
    first->SetBounds(236, top, 24, 21);
    second = new TSpeedButton(page, QString::fromLatin1(secondName), secondCaption);
    second->SetBounds(262, top, 24, 21);
    first->SetGroupIndex(group);
    second->SetGroupIndex(group);
    second->SetDown(true);
    return field;
}

TButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, TModalResult result = mrNone)
{
    auto* button = new TButton(parent, QString::fromLatin1(name), caption);
    button->SetBounds(left, top, 75, 25);
    if (result != mrNone)
        button->SetModalResult(result);
    if (result == mrOk)
        button->SetDefault(true);
    if (result == mrCancel)
        button->SetCancel(true);
    return button;
}

void FillSystems(TComboBox* combo, const std::vector<TMapCoordSystem>& systems, int selected)
{
    for (TMapCoordSystem s : systems)
        combo->Items().AddObject(CoordSystemAsText(s), IntToObj(int(s)));
    if (combo->Items().Count() > 0)
        combo->SetItemIndex(std::clamp(selected, 0, combo->Items().Count() - 1));
}

TMapCoordSystem SystemOf(TComboBox* combo)
{
    return combo->ItemIndex() < 0 ? mcNone : TMapCoordSystem(ObjToInt(combo->Items().Objects(combo->ItemIndex())));
}

} // namespace

QString GeoText(double degrees, bool longitude, TGeoTextFormat format)
{
    const double value = std::abs(degrees);
    const int width = longitude ? 3 : 2;
    const auto whole = [width](long long d) { return QStringLiteral("%1").arg(d, width, 10, QLatin1Char(' ')); };
    const auto two = [](long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char(' ')); };
    switch (format) {
    case gfDegreesMinutesSeconds: {
        long long thousandths = std::llround(value * 3600 * 1000);
        const long long d = thousandths / 3600000;
        thousandths -= d * 3600000;
        const long long m = thousandths / 60000;
        thousandths -= m * 60000;
        return whole(d) + QStringLiteral("° ") + two(m) + QStringLiteral("' ") + two(thousandths / 1000) + QLatin1Char('.') +
               QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QLatin1Char('0')) + QLatin1Char('"');
    }
    case gfDegreesDecimalMinutes: {
        long long millionths = std::llround(value * 60 * 1000000);
        const long long d = millionths / 60000000;
        millionths -= d * 60000000;
        return whole(d) + QStringLiteral("° ") + two(millionths / 1000000) + QLatin1Char('.') +
               QStringLiteral("%1").arg(millionths % 1000000, 6, 10, QLatin1Char('0')) + QLatin1Char('\'');
    }
    case gfDecimalDegrees: {
        const long long millionths = std::llround(value * 1000000);
        return whole(millionths / 1000000) + QLatin1Char('.') + QStringLiteral("%1").arg(millionths % 1000000, 6, 10, QLatin1Char('0'));
    }
    }
    return QString();
}

bool DecodeGeoText(const QString& text, TGeoTextFormat format, double& degrees)
{
    QString stripped = text;
    stripped.remove(QRegularExpression(QStringLiteral("[_°'\". ]")));
    if (stripped.isEmpty())
        return false;
    QList<double> parts;
    const QRegularExpression number(QStringLiteral("\\d+(?:\\.\\d*)?"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        parts << it.next().captured(0).toDouble();
    while (parts.size() < 3)
        parts << 0;
    switch (format) {
    case gfDegreesMinutesSeconds: degrees = parts[0] + parts[1] / 60 + parts[2] / 3600; break;
    case gfDegreesDecimalMinutes: degrees = parts[0] + parts[1] / 60; break;
    case gfDecimalDegrees: degrees = parts[0]; break;
    }
    return true;
}

// --- The coordinate dialog --------------------------------------------------------------------------

TMapGetCoordsForm::TMapGetCoordsForm(TComponent* owner, bool withPixels) : TForm(owner, QStringLiteral("MapGetCoordsForm"))
{
    SetCaption(QStringLiteral("Coordinates"));
    MapDialogLook(*this, 372, 290);
    pcCoords = new TPageControl(this, QStringLiteral("pcCoords"));
    pcCoords->SetBounds(8, 8, 356, 170);
    tsGrid = new TTabSheet(pcCoords, QStringLiteral("tsGrid"), QStringLiteral("Easting + Northing"));
    tsGeo = new TTabSheet(pcCoords, QStringLiteral("tsGeo"), QStringLiteral("Longitude + Latitude"));

    Label(tsGrid, "lbEasting", QStringLiteral("Easting:"), 10, 14);
    edEasting = new TEdit(tsGrid, QStringLiteral("edEasting"));
    edEasting->SetBounds(100, 10, 120, 21);
    Label(tsGrid, "lbMetresE", QStringLiteral("metres"), 226, 14, 50);
    Label(tsGrid, "lbNorthing", QStringLiteral("Northing:"), 10, 42);
    edNorthing = new TEdit(tsGrid, QStringLiteral("edNorthing"));
    edNorthing->SetBounds(100, 38, 120, 21);
    Label(tsGrid, "lbMetresN", QStringLiteral("metres"), 226, 42, 50);
    lbZone = Label(tsGrid, "lbZone", QStringLiteral("Zone:"), 10, 70);
    edZone = new TEdit(tsGrid, QStringLiteral("edZone"));
    edZone->SetBounds(100, 66, 30, 21);
    edZone->SetMaxLength(2);
    btZone = new TButton(tsGrid, QStringLiteral("btZone"), QStringLiteral("..."));
    btZone->SetBounds(134, 66, 24, 21);
    Label(tsGrid, "lbGridSystem", QStringLiteral("Grid System:"), 10, 98);
    cbGridSystem = new TComboBox(tsGrid, QStringLiteral("cbGridSystem"), csDropDownList);
    cbGridSystem->SetBounds(100, 94, 120, 21);

    edLongitude = GeoRow(tsGeo, "lbLongitude", QStringLiteral("Longitude:"), "edLongitude",
                         QStringLiteral("Longitude is the West/East or Left/Right coordinate"), 10, 2, sbWest, "sbWest", QStringLiteral("W"),
                         sbEast, "sbEast", QStringLiteral("E"));
    edLatitude = GeoRow(tsGeo, "lbLatitude", QStringLiteral("Latitude:"), "edLatitude",
                        QStringLiteral("Latitude is the North/South or Top/Bottom coordinate"), 38, 1, sbNorth, "sbNorth", QStringLiteral("N"),
                        sbSouth, "sbSouth", QStringLiteral("S"));
    sbNorth->SetHint(QStringLiteral("North of Equator"));
    sbSouth->SetHint(QStringLiteral("South of Equator"));
    Label(tsGeo, "lbGeoSystem", QStringLiteral("Coordinates Are In :"), 10, 70, 110);
    cbGeoSystem = new TComboBox(tsGeo, QStringLiteral("cbGeoSystem"), csDropDownList);
    cbGeoSystem->SetBounds(124, 66, 106, 21);
    Label(tsGeo, "lbFormat", QStringLiteral("Format:"), 10, 98);
    cbFormat = new TComboBox(tsGeo, QStringLiteral("cbFormat"), csDropDownList);
    cbFormat->SetBounds(100, 94, 186, 21);
    cbFormat->Items().Add(QStringLiteral("Degrees Minutes and Seconds"));
    cbFormat->Items().Add(QStringLiteral("Degrees and Decimal Minutes"));
    cbFormat->Items().Add(QStringLiteral("Decimal Degrees"));

    gbPixel = new TGroupBox(this, QStringLiteral("gbPixel"), QStringLiteral("Pixel Location"));
    gbPixel->SetBounds(8, 184, 356, 60);
    Label(gbPixel, "lbPixelX", QStringLiteral("X:"), 10, 26, 20);
    edPixelX = new TEdit(gbPixel, QStringLiteral("edPixelX"));
    edPixelX->SetBounds(34, 22, 60, 21);
    udPixelX = new TUpDown(gbPixel, QStringLiteral("udPixelX"));
    udPixelX->SetBounds(94, 22, 16, 21);
    udPixelX->SetAssociate(edPixelX);
    udPixelX->SetMin(-100);
    Label(gbPixel, "lbPixelY", QStringLiteral("Y:"), 130, 26, 20);
    edPixelY = new TEdit(gbPixel, QStringLiteral("edPixelY"));
    edPixelY->SetBounds(154, 22, 60, 21);
    udPixelY = new TUpDown(gbPixel, QStringLiteral("udPixelY"));
    udPixelY->SetBounds(214, 22, 16, 21);
    udPixelY->SetAssociate(edPixelY);
    udPixelY->SetMin(-100);

    // No default button: Enter moves to the next field.
    btOK = Button(this, "btOK", QStringLiteral("OK"), 128, 256);
    btCancel = Button(this, "btCancel", QStringLiteral("Cancel"), 208, 256, mrCancel);
    btHelp = Button(this, "btHelp", QStringLiteral("Help"), 288, 256);

    FillSystems(cbGeoSystem, {std::begin(GeoList), std::end(GeoList)}, GetConfigInteger(QStringLiteral("MapGeogCoordSys"), 0));
    cbFormat->SetItemIndex(std::clamp(GetConfigInteger(QStringLiteral("MapCoordSysFormat"), 0), 0, 2));
    FPreviousFormat = cbFormat->ItemIndex();
    edLongitude->SetText(GeoText(0, true, Format()));
    edLatitude->SetText(GeoText(0, false, Format()));
    try {
        FillSystems(cbGridSystem, {std::begin(GridList), std::end(GridList)}, GetConfigInteger(QStringLiteral("MapGridCoordSys"), 1));
        GridSystemChanged();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    }
    pcCoords->SetActivePage(GetConfigInteger(QStringLiteral("GCF_Page"), 0) != 0 ? tsGeo : tsGrid);
    if (!withPixels) {
        gbPixel->SetVisible(false);
        btOK->SetTop(btOK->Top() - 66);
        btCancel->SetTop(btCancel->Top() - 66);
        btHelp->SetTop(btHelp->Top() - 66);
        SetClientHeight(ClientHeight() - 66);
    }
    SetActiveControl(pcCoords->ActivePage() == tsGeo ? edLongitude : edEasting);
    EnterMovesOn(*this);
    cbFormat->OnChange = [this](TObject*) { FormatChanged(); };
    cbGridSystem->OnChange = [this](TObject*) { GridSystemChanged(); };
    btZone->OnClick = [this](TObject*) {
        const int zone = MapPickZone::ShowPickZoneDlg();
        if (zone >= 0)
            edZone->SetText(QString::number(zone));
    };
    btOK->OnClick = [this](TObject*) { OkClick(); };
    btHelp->OnClick = [](TObject*) { MappingHelpContext(34502); };
    DoCreate();
}

void TMapGetCoordsForm::Prepare(TMapCoordSystem cs, double x, double y, int px, int py, int maxX, int maxY)
{
    System = cs;
    udPixelX->SetMax(maxX);
    udPixelY->SetMax(maxY);
    udPixelX->SetPosition(px);
    udPixelY->SetPosition(py);
    edPixelX->SetText(QString::number(px));
    edPixelY->SetText(QString::number(py));
    if (std::abs(x) >= 0.01 || std::abs(y) >= 0.01) {
        try {
            double e = 0, n = 0, zone = 0;
            ConvertCoords(cs, x, y, 0, mcMGA94, e, n, zone);
            edEasting->SetText(QString::asprintf("%.1f", e));
            edNorthing->SetText(QString::asprintf("%.1f", n));
            edZone->SetText(QString::number(int(zone)));
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            edEasting->SetText(QString());
            edNorthing->SetText(QString());
            edZone->SetText(QString());
        }
    }
}

TGeoTextFormat TMapGetCoordsForm::Format() const
{
    return TGeoTextFormat(std::max(0, cbFormat->ItemIndex()));
}

void TMapGetCoordsForm::GridSystemChanged()
{
    const bool zoned = CoordSystemHasZone(SystemOf(cbGridSystem));
    lbZone->SetVisible(zoned);
    edZone->SetVisible(zoned);
    btZone->SetVisible(zoned);
}

void TMapGetCoordsForm::FormatChanged()
{
    const TGeoTextFormat previous = TGeoTextFormat(FPreviousFormat);
    double lon = 0, lat = 0;
    if (DecodeGeoText(edLongitude->Text(), previous, lon) && DecodeGeoText(edLatitude->Text(), previous, lat)) {
        FLongitude = lon;
        FLatitude = lat;
        Decoded = true;
    }
    edLongitude->SetText(GeoText(FLongitude, true, Format()));
    edLatitude->SetText(GeoText(FLatitude, false, Format()));
    FPreviousFormat = cbFormat->ItemIndex();
}

void TMapGetCoordsForm::OkClick()
{
    Decoded = false;
    if (pcCoords->ActivePage() == tsGrid) {
        const double e = StrToFloat(edEasting->Text().trimmed());
        const double n = StrToFloat(edNorthing->Text().trimmed());
        const int zone = StrToIntDef(edZone->Text().trimmed(), -1);
        const TMapCoordSystem grid = SystemOf(cbGridSystem);
        ValidateCoords(grid, e, n, zone);
        ConvertCoords(grid, e, n, zone, System, X, Y, Zone);
        Decoded = true;
    } else {
        SetConfigInteger(QStringLiteral("GCF_Coord2"), cbGeoSystem->ItemIndex());
        SetConfigInteger(QStringLiteral("GCF_Coord3"), cbFormat->ItemIndex());
        cbFormat->SetItemIndex(gfDegreesMinutesSeconds);
        FormatChanged();
        const QString lon = edLongitude->Text(), lat = edLatitude->Text();
        if (lon.size() < 13 || lat.size() < 13)
            throw ECoordsError(QString());
        double longitude = TextToDegrees(lon.mid(0, 3).trimmed(), lon.mid(5, 2).trimmed(), lon.mid(9, 2).trimmed() + lon.mid(11, 4));
        double latitude = TextToDegrees(lat.mid(0, 2).trimmed(), lat.mid(4, 2).trimmed(), lat.mid(8, 2).trimmed() + lat.mid(10, 4));
        if (sbWest->Down())
            longitude = -longitude;
        if (sbSouth->Down())
            latitude = -latitude;
        const TMapCoordSystem geo = SystemOf(cbGeoSystem);
        ValidateCoords(geo, longitude, latitude, 0);
        ConvertCoords(geo, longitude, latitude, 0, System, X, Y, Zone);
    }
    if (Decoded)
        SetModalResult(mrOk);
    else
        ShowMessage(QStringLiteral("Unable to decode your input .. please check the values..."));
}

void TMapGetCoordsForm::SaveSettings()
{
    SetConfigInteger(QStringLiteral("GCF_Page"), pcCoords->ActivePage() == tsGeo ? 1 : 0);
    SetConfigInteger(QStringLiteral("MapGeogCoordSys"), cbGeoSystem->ItemIndex());
    SetConfigInteger(QStringLiteral("MapGridCoordSys"), cbGridSystem->ItemIndex());
    SetConfigInteger(QStringLiteral("MapCoordSysFormat"), cbFormat->ItemIndex());
}

namespace {

bool RunCoords(bool withPixels, TMapCoordSystem cs, int& px, int& py, int maxX, int maxY, double& x, double& y, double& zone)
{
    TMapGetCoordsForm form(nullptr, withPixels);
    form.Prepare(cs, x, y, px, py, maxX, maxY);
    const bool confirmed = form.ShowModal() == mrOk && form.Decoded;
    form.SaveSettings();
    if (!confirmed)
        return false;
    x = form.X;
    y = form.Y;
    zone = form.Zone;
    if (withPixels) {
        px = StrToIntDef(form.edPixelX->Text(), px);
        py = StrToIntDef(form.edPixelY->Text(), py);
    }
    return true;
}

} // namespace

bool ShowMapGetCoordsDlg(TMapCoordSystem cs, double& x, double& y, double& zone)
{
    int px = 0, py = 0;
    return RunCoords(false, cs, px, py, 0, 0, x, y, zone);
}

bool ShowMapGetPixelCoordsDlg(TMapCoordSystem cs, int& px, int& py, int maxX, int maxY, double& x, double& y, double& zone)
{
    return RunCoords(true, cs, px, py, maxX, maxY, x, y, zone);
}

// --- The coordinate system and zone selector ------------------------------------------------------

TMapPickCoordsForm1::TMapPickCoordsForm1(TComponent* owner, const TMapCoordSystems& systems) : TForm(owner, QStringLiteral("MapPickCoordsForm1"))
{
    SetCaption(QStringLiteral("Coordinate Selector"));
    MapDialogLook(*this, 330, 150);
    lbText = new TLabel(this, QStringLiteral("lbText"));
    lbText->SetWordWrap(true);
    lbText->SetAutoSize(false);
    lbText->SetCaption(QStringLiteral("Unable to detect the coordinate system of this data.  Please select  from the list"));
    lbText->SetBounds(10, 8, 310, 30);
    lbSystem = Label(this, "lbSystem", QStringLiteral("Coordinate System:"), 10, 48, 100);
    cbSystem = new TComboBox(this, QStringLiteral("cbSystem"), csDropDownList);
    cbSystem->SetBounds(118, 44, 130, 21);
    lbZone = Label(this, "lbZone", QStringLiteral("Zone:"), 10, 78, 100);
    edZone = new TEdit(this, QStringLiteral("edZone"));
    edZone->SetBounds(118, 74, 40, 21);
    udZone = new TUpDown(this, QStringLiteral("udZone"));
    udZone->SetBounds(158, 74, 16, 21);
    udZone->SetAssociate(edZone);
    udZone->SetMin(0);
    udZone->SetMax(99);
    udZone->SetPosition(50);
    edZone->SetText(QStringLiteral("50"));
    btPickZone = new TButton(this, QStringLiteral("btPickZone"), QStringLiteral("Pick Zone..."));
    btPickZone->SetBounds(186, 73, 80, 23);
    btOK = Button(this, "btOK", QStringLiteral("OK"), 164, 116, mrOk);
    btCancel = Button(this, "btCancel", QStringLiteral("Cancel"), 246, 116, mrCancel);
    std::vector<TMapCoordSystem> list;
    for (int s = 0; s < MapCoordSystemCount; ++s)
        if (systems.Contains(TMapCoordSystem(s)))
            list.push_back(TMapCoordSystem(s));
    if (list.empty())
        list.assign(std::begin(GridList), std::end(GridList));
    try {
        FillSystems(cbSystem, list, GetConfigInteger(QStringLiteral("MapGridCoordSys"), 1));
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    }
    SystemChanged();
    cbSystem->OnChange = [this](TObject*) { SystemChanged(); };
    btPickZone->OnClick = [this](TObject*) {
        const int zone = MapPickZone::ShowPickZoneDlg();
        if (zone > 0) {
            edZone->SetText(QString::number(zone));
            udZone->SetPosition(zone);
        }
    };
    SetActiveControl(cbSystem);
    DoCreate();
}

void TMapPickCoordsForm1::SelectSystem(TMapCoordSystem cs)
{
    int index = 0;
    for (int i = 0; i < cbSystem->Items().Count(); ++i)
        if (ObjToInt(cbSystem->Items().Objects(i)) == int(cs))
            index = i;
    cbSystem->SetItemIndex(index);
    SystemChanged();
}

void TMapPickCoordsForm1::ShowZone(double zone)
{
    const int shown = zone >= 1 && zone <= 99 ? int(zone) : 50;
    udZone->SetPosition(shown);
    edZone->SetText(QString::number(shown));
}

void TMapPickCoordsForm1::SystemChanged()
{
    const bool zoned = CoordSystemHasZone(SystemOf(cbSystem));
    lbZone->SetVisible(zoned);
    edZone->SetVisible(zoned);
    udZone->SetVisible(zoned);
    btPickZone->SetVisible(zoned);
}

namespace MapPickCoordsSystem {

bool ShowPickZoneDlg(TMapCoordSystem& cs, double& zone, const TMapCoordSystems& systems)
{
    TMapPickCoordsForm1 form(nullptr, systems);
    form.ShowZone(zone);
    const bool confirmed = form.ShowModal() == mrOk;
    SetConfigInteger(QStringLiteral("MapGridCoordSys"), form.cbSystem->ItemIndex());
    if (confirmed) {
        cs = SystemOf(form.cbSystem);
        zone = StrToIntDef(form.edZone->Text().trimmed(), 50);
    }
    return confirmed;
}

bool ShowPickZoneDlg(TMapCoordSystem& cs, double& zone, const TMapCoordSystems& systems, const QString& text)
{
    TMapPickCoordsForm1 form(nullptr, systems);
    form.lbText->SetCaption(text);
    form.SelectSystem(cs);
    form.ShowZone(zone);
    if (form.ShowModal() != mrOk)
        return false;
    cs = SystemOf(form.cbSystem);
    zone = StrToIntDef(form.edZone->Text().trimmed(), 50);
    return true;
}

} // namespace MapPickCoordsSystem

// --- The coordinate system choice -----------------------------------------------------------------

TMapPickCoordSystemForm::TMapPickCoordSystemForm(TComponent* owner, TMapCoordSystem cs) : TForm(owner, QStringLiteral("MapPickCoordSystemForm"))
{
    SetCaption(QStringLiteral("Pick Coord System"));
    MapDialogLook(*this, 380, 250);
    auto* heading = Label(this, "lbHeading", QStringLiteral("Coordinate System Selection"), 10, 8, 360);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    gbGrid = new TGroupBox(this, QStringLiteral("gbGrid"), QStringLiteral("Grid Systems - Expressed as Eastings && Northings in Metres"));
    gbGrid->SetBounds(10, 28, 360, 90);
    rbAMG84 = new TRadioButton(gbGrid, QStringLiteral("rbAMG84"), QStringLiteral("AMG84"));
    rbAMG84->SetBounds(14, 20, 200, 20);
    rbMGA94 = new TRadioButton(gbGrid, QStringLiteral("rbMGA94"), QStringLiteral("MGA94"));
    rbMGA94->SetBounds(14, 42, 200, 20);
    rbNZMG = new TRadioButton(gbGrid, QStringLiteral("rbNZMG"), QStringLiteral("NZMG"));
    rbNZMG->SetBounds(14, 64, 200, 20);
    gbGeo = new TGroupBox(this, QStringLiteral("gbGeo"), QStringLiteral("Geographic Systems - Expressed as Longitude && Latitude"));
    gbGeo->SetBounds(10, 124, 360, 70);
    rbGDA94 = new TRadioButton(gbGeo, QStringLiteral("rbGDA94"), QStringLiteral("GDA94"));
    rbGDA94->SetBounds(14, 20, 200, 20);
    rbWGS84 = new TRadioButton(gbGeo, QStringLiteral("rbWGS84"), QStringLiteral("WGS84   (Recommended)"));
    rbWGS84->SetBounds(14, 42, 200, 20);
    rbWGS84->SetChecked(true);
    btOK = Button(this, "btOK", QStringLiteral("OK"), 214, 214, mrOk);
    btCancel = Button(this, "btCancel", QStringLiteral("Cancel"), 295, 214, mrCancel);
    // The five buttons sit in two boxes but make one choice.
    for (TRadioButton* button : {rbAMG84, rbMGA94, rbNZMG, rbGDA94, rbWGS84})
        button->OnClick = [this, button](TObject*) {
            for (TRadioButton* other : {rbAMG84, rbMGA94, rbNZMG, rbGDA94, rbWGS84})
                if (other != button)
                    other->SetChecked(false);
        };
    if (cs == mcNZMG) {
        rbWGS84->SetChecked(false);
        rbNZMG->SetText(QStringLiteral("NZMG (Recommended)"));
        QFont strong = rbNZMG->font();
        strong.setBold(true);
        rbNZMG->setFont(strong);
        rbNZMG->SetChecked(true);
        rbWGS84->SetText(QStringLiteral("WGS84"));
        for (TRadioButton* off : {rbAMG84, rbMGA94, rbGDA94})
            off->SetEnabled(false);
    }
    DoCreate();
}

TMapCoordSystem TMapPickCoordSystemForm::Chosen() const
{
    if (rbAMG84->Checked())
        return mcAMG84;
    if (rbMGA94->Checked())
        return mcMGA94;
    if (rbNZMG->Checked())
        return mcNZMG;
    if (rbGDA94->Checked())
        return mcGDA94;
    return mcWGS84;
}

bool ShowCoordSystemSelectDlg(TMapCoordSystem& cs)
{
    TMapPickCoordSystemForm form(nullptr, cs);
    if (form.ShowModal() != mrOk)
        return false;
    cs = form.Chosen();
    return true;
}

// --- The window entry -----------------------------------------------------------------------------

TMapCoordEntryForm::TMapCoordEntryForm(TComponent* owner) : TForm(owner, QStringLiteral("MapCoordEntryForm"))
{
    SetCaption(QStringLiteral("Coordinates Entry"));
    MapDialogLook(*this, 300, 130);
    Label(this, "lbNorthing", QStringLiteral("Latitude / Northing:"), 10, 14, 120);
    edNorthing = new TEdit(this, QStringLiteral("edNorthing"));
    edNorthing->SetBounds(140, 10, 150, 21);
    Label(this, "lbEasting", QStringLiteral("Longitude / Easting:"), 10, 42, 120);
    edEasting = new TEdit(this, QStringLiteral("edEasting"));
    edEasting->SetBounds(140, 38, 150, 21);
    Label(this, "lbWidth", QStringLiteral("View Width:"), 10, 70, 120);
    edWidth = new TEdit(this, QStringLiteral("edWidth"));
    edWidth->SetBounds(140, 66, 150, 21);
    btOK = Button(this, "btOK", QStringLiteral("OK"), 134, 98);
    btCancel = Button(this, "btCancel", QStringLiteral("Cancel"), 215, 98, mrCancel);
    EnterMovesOn(*this);
    btOK->OnClick = [this](TObject*) {
        edWidth->SetFocus();
        const double w = StrToFloat(edWidth->Text().trimmed());
        edNorthing->SetFocus();
        const double n = StrToFloat(edNorthing->Text().trimmed());
        edEasting->SetFocus();
        const double e = StrToFloat(edEasting->Text().trimmed());
        const TMapRect r = MapRect(e, n + w / 2, e + w / 2, n);
        if (r.North <= r.South)
            throw Exception(QStringLiteral("North must be a larger value than South"));
        if (r.East <= r.West)
            throw Exception(QStringLiteral("East must be a larger value than West"));
        Window = r;
        SetModalResult(mrOk);
    };
    SetActiveControl(edWidth);
    DoCreate();
}

bool MapCoordEntryDialog(TMapRect& r)
{
    TMapCoordEntryForm form;
    if (form.ShowModal() != mrOk)
        return false;
    r = form.Window;
    return true;
}
