#pragma once

#include "src/Map/Model/MapStore.h"
#include "src/Platform/Vcl/Forms.h"

#include <QStringList>
#include <array>
#include <vector>

class TButton;
class TkxStringGrid;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TCheckBox;
class TPageControl;
class TTabSheet;
class TMapView;
class QPaintDevice;

// The small dialogs of the print designer: the title block editor, the scale picker and the device
// information.

// "Title Block": six label lines with their fonts, the title, the date and who prepared the map.
class TMapPrintTitleForm : public TForm {
public:
    static constexpr int LabelRows = 6;
    explicit TMapPrintTitleForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapPrintTitleForm"); }
    TLabel* lbTitle;
    TEdit* edTitle;
    TButton* btTitleFont;
    // A header row ("Label", "Font") and one row per label line: its text, and the ellipsis of its
    // "Font" cell for the row's font.
    TkxStringGrid* sgLabels;
    TLabel* lbDate;
    TEdit* edDate;
    TLabel* lbWho;
    TEdit* edWho;
    TButton* btOneFont;
    TButton* btOK;
    TButton* btCancel;
    std::array<TMapObjectStyle, LabelRows> RowStyles;
    TMapObjectStyle TitleStyle;
};

// Turns the dialog's texts into labels of the layer inside the title block (rect's West already moved
// in by 4 mm): existing labels take their row's text and style, empty rows delete theirs. The labels
// (at most six), title, date and prepared-by objects may be nullptr. True on OK.
bool ShowMapPrintTitleDlg(TMapLayer* layer, std::vector<TMapObject*>& labels, const TMapRect& rect, TMapObject* titleObject,
                          TMapObject* dateObject, TMapObject* whoObject);

// "Scale Picker": the print scales at which the map fits between the smallest and the widest paper.
class TMapPickScaleForm : public TForm {
public:
    explicit TMapPickScaleForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapPickScaleForm"); }
    // Ground width in mm, paper widths in cm, the current scale (the largest scale not above it is
    // selected).
    void FillScaleSizes(double groundWidth, double minPaperWidth, double drawWidth, double scale);
    // The scale of each item, in list order.
    std::vector<int> Scales;
    double PickedScale = 0;
    TListBox* lbScales;
    TLabel* lbScale;
    TEdit* edScale;
    TButton* btOK;
    TButton* btCancel;
};

// True when closed with OK; scale then holds the chosen denominator.
bool ShowPickScaleDlg(double groundWidth, double minPaperWidth, double drawWidth, double& scale);

// "Printer Info": what the device tells of itself.
class TMapPrintInfoForm : public TForm {
public:
    explicit TMapPrintInfoForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapPrintInfoForm"); }
    TLabel* lbHeading;
    TMemo* meInfo;
    TButton* btOK;
};

// The lines of the device information: each capability with its value, "not available" for those
// a paint device does not tell.
QStringList DeviceInformationLines(const QPaintDevice* device);
bool ShowPrintInfoDlg(const QPaintDevice* device);

// "Options" of the mapping library: the image memory load limit (the rest is shown, not used).
class TMapOptionsForm : public TForm {
public:
    explicit TMapOptionsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapOptionsForm"); }
    TPageControl* pcOptions;
    TTabSheet* tsGeneral;
    TTabSheet* tsCorrect;
    TCheckBox* cbAnimated;
    TCheckBox* cbGridOnTop;
    TCheckBox* cbFlickerFree;
    TLabel* lbMemoryLoad;
    TEdit* MemoryLoad;
    TLabel* lbCorrect1;
    TLabel* lbCorrect2;
    TButton* btMoveMaps;
    TButton* btClose;
};

// Shows the options; closed with "&Close" the view's manager (the library's without a view) takes
// the memory load limit typed, 5 when it is not a whole number.
void ShowOptionForm(TMapView* view);
