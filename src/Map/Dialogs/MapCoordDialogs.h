#pragma once

#include "src/Map/Coords/MapCoords.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TUpDown;

// The coordinate dialogs: a point as easting and northing or as longitude and latitude (optionally
// with a pixel position), the grid system and zone of data that does not say its own, the choice of a
// coordinate system, and a window by its corner and width. Settings are remembered per user.

// The geographic text formats, in the order of the format list.
enum TGeoTextFormat { gfDegreesMinutesSeconds, gfDegreesDecimalMinutes, gfDecimalDegrees };
// The magnitude of an angle in the format: "33° 30' 15.000\"", "33° 30.250000'", "33.504167" (three
// degree digits for a longitude).
QString GeoText(double degrees, bool longitude, TGeoTextFormat format);
// The magnitude written in the format; false when the text holds no digits.
bool DecodeGeoText(const QString& text, TGeoTextFormat format, double& degrees);

class TMapGetCoordsForm : public TForm {
public:
    TMapGetCoordsForm(TComponent* owner, bool withPixels);
    QString ClassName() const override { return QStringLiteral("TMapGetCoordsForm"); }
    // The caller's point and system, shown on opening.
    void Prepare(TMapCoordSystem cs, double x, double y, int px, int py, int maxX, int maxY);
    TGeoTextFormat Format() const;
    void SaveSettings();

    TPageControl* pcCoords;
    TTabSheet* tsGrid;
    TTabSheet* tsGeo;
    TEdit* edEasting;
    TEdit* edNorthing;
    TLabel* lbZone;
    TEdit* edZone;
    TButton* btZone;
    TComboBox* cbGridSystem;
    TEdit* edLongitude;
    TEdit* edLatitude;
    TSpeedButton* sbNorth;
    TSpeedButton* sbSouth;
    TSpeedButton* sbWest;
    TSpeedButton* sbEast;
    TComboBox* cbGeoSystem;
    TComboBox* cbFormat;
    TGroupBox* gbPixel;
    TEdit* edPixelX;
    TEdit* edPixelY;
    TUpDown* udPixelX;
    TUpDown* udPixelY;
    TButton* btOK;
    TButton* btCancel;
    TButton* btHelp;

    bool Decoded = false;
    TMapCoordSystem System = mcWGS84;
    double X = 0, Y = 0, Zone = 0;

private:
    void FormatChanged();
    void GridSystemChanged();
    void OkClick();
    int FPreviousFormat = 0;
    double FLatitude = 0, FLongitude = 0;
};

bool ShowMapGetCoordsDlg(TMapCoordSystem cs, double& x, double& y, double& zone);
bool ShowMapGetPixelCoordsDlg(TMapCoordSystem cs, int& px, int& py, int maxX, int maxY, double& x, double& y, double& zone);

class TMapPickCoordsForm1 : public TForm {
public:
    TMapPickCoordsForm1(TComponent* owner, const TMapCoordSystems& systems);
    // The system selected (the first listed when it is not), and the zone shown (a zone of 1 to 99;
    // 50 otherwise).
    void SelectSystem(TMapCoordSystem cs);
    void ShowZone(double zone);
    QString ClassName() const override { return QStringLiteral("TMapPickCoordsForm1"); }
    TLabel* lbText;
    TLabel* lbSystem;
    TComboBox* cbSystem;
    TLabel* lbZone;
    TEdit* edZone;
    TUpDown* udZone;
    TButton* btPickZone;
    TButton* btOK;
    TButton* btCancel;

private:
    void SystemChanged();
};

namespace MapPickCoordsSystem {
// The grid system and zone of data that does not say them; true when confirmed. The zone shown is the
// one given (50 when none is), and the list position is remembered either way.
bool ShowPickZoneDlg(TMapCoordSystem& cs, double& zone, const TMapCoordSystems& systems);
// The same for data going out, with the dialog's text saying so: the list starts at the given
// system (the first when it is not listed), and its position is not remembered.
bool ShowPickZoneDlg(TMapCoordSystem& cs, double& zone, const TMapCoordSystems& systems, const QString& text);
} // namespace MapPickCoordsSystem

class TMapPickCoordSystemForm : public TForm {
public:
    TMapPickCoordSystemForm(TComponent* owner, TMapCoordSystem cs);
    QString ClassName() const override { return QStringLiteral("TMapPickCoordSystemForm"); }
    TMapCoordSystem Chosen() const;
    TGroupBox* gbGrid;
    TGroupBox* gbGeo;
    TRadioButton* rbAMG84;
    TRadioButton* rbMGA94;
    TRadioButton* rbNZMG;
    TRadioButton* rbGDA94;
    TRadioButton* rbWGS84;
    TButton* btOK;
    TButton* btCancel;
};

bool ShowCoordSystemSelectDlg(TMapCoordSystem& cs);

class TMapCoordEntryForm : public TForm {
public:
    explicit TMapCoordEntryForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapCoordEntryForm"); }
    TEdit* edNorthing;
    TEdit* edEasting;
    TEdit* edWidth;
    TButton* btOK;
    TButton* btCancel;
    TMapRect Window;
};

// The window north n + w/2, south n, east e + w/2, west e from the northing, easting and width.
bool MapCoordEntryDialog(TMapRect& r);
