#include "src/Map/Print/MapPrintDialogs.h"

#include "src/Controls/kxStringGrid.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/Print/MapFurniture.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPaintDevice>
#include <cmath>

namespace {

// The text of a label's first point.
QString LabelText(const TMapObject* label)
{
    if (label->PointCount() == 0)
        return QString();
    const auto* text = dynamic_cast<const TMapPointText*>(label->Point(0));
    return text ? text->Text() : QString();
}

void SetLabelText(TMapObject* label, const QString& value)
{
    if (label->PointCount() == 0)
        return;
    if (auto* text = dynamic_cast<TMapPointText*>(label->Point(0)))
        text->SetText(value);
}

TMapObject* NewLabel(TMapLayer* layer, const TMapObjectStyle& style, double x, double y, const QString& text)
{
    auto* label = new TMapObject(layer, otLabel);
    label->SetStyle(style);
    new TMapPointText(label, x, y, 0, text);
    label->UpdateBounds();
    return label;
}

TMapObjectStyle MillimetreStyle(const TMapObjectStyle& base, int height)
{
    TMapObjectStyle style = base;
    style.FontUnits = fuFontMillimetres;
    style.FontHeight = height;
    return style;
}

} // namespace

// --- Title block --------------------------------------------------------------------------------

TMapPrintTitleForm::TMapPrintTitleForm(TComponent* owner) : TForm(owner, QStringLiteral("MapPrintTitleForm"))
{
    SetCaption(QStringLiteral("Title Block"));
    SetHelpContext(34206);
    MapDialogLook(*this, 470, 330);
    lbTitle = MapDialogLabel(this, "lbTitle", QStringLiteral("Title:"), 8, 12, 70);
    edTitle = new TEdit(this, QStringLiteral("edTitle"));
    edTitle->SetBounds(84, 8, 290, 21);
    btTitleFont = MapDialogButton(this, "btTitleFont", QStringLiteral("Font..."), 382, 6, 80);
    sgLabels = new TkxStringGrid(this, QStringLiteral("sgLabels"));
    sgLabels->SetBounds(8, 38, 454, 184);
    sgLabels->SetColCount(2);
    sgLabels->SetRowCount(LabelRows + 1);
    sgLabels->SetFixedCols(0);
    sgLabels->SetFixedRows(1);
    sgLabels->SetDefaultRowHeight(24);
    sgLabels->SetColWidths(0, 381);
    sgLabels->SetColWidths(1, 39);
    sgLabels->SetEditing(true);
    TStringList titles;
    titles.Add(QStringLiteral("Label"));
    titles.Add(QStringLiteral("Font"));
    sgLabels->SetTitles(titles);
    sgLabels->SetEllipseColumn(1);
    sgLabels->SetEllipseWidth(20);
    for (TMapObjectStyle& style : RowStyles)
        InitStyle(style);
    sgLabels->OnEllipseClick = [this](TObject*) {
        const int row = sgLabels->Row();
        if (row >= 1 && row <= LabelRows)
            ShowPickFontDialog(RowStyles[size_t(row - 1)], mcLoMetric, nullptr);
    };
    lbDate = MapDialogLabel(this, "lbDate", QStringLiteral("Date:"), 8, 234, 70);
    edDate = new TEdit(this, QStringLiteral("edDate"));
    edDate->SetBounds(84, 230, 290, 21);
    lbWho = MapDialogLabel(this, "lbWho", QStringLiteral("Prepared By:"), 8, 262, 74);
    edWho = new TEdit(this, QStringLiteral("edWho"));
    edWho->SetBounds(84, 258, 290, 21);
    btOneFont = MapDialogButton(this, "btOneFont", QStringLiteral("&Choose 1 font for all..."), 8, 296, 160);
    btOK = MapDialogButton(this, "btOK", QStringLiteral("OK"), 300, 296);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = MapDialogCancel(this, 386, 296);
    InitStyle(TitleStyle);
    btTitleFont->OnClick = [this](TObject*) { ShowPickFontDialog(TitleStyle, mcLoMetric, nullptr); };
    btOneFont->OnClick = [this](TObject*) {
        TMapObjectStyle style;
        InitStyle(style);
        if (ShowPickFontDialog(style, mcLoMetric, nullptr))
            for (TMapObjectStyle& row : RowStyles)
                row = style;
    };
    SetActiveControl(edTitle);
    DoCreate();
}

bool ShowMapPrintTitleDlg(TMapLayer* layer, std::vector<TMapObject*>& labels, const TMapRect& rect, TMapObject* titleObject,
                          TMapObject* dateObject, TMapObject* whoObject)
{
    if (int(labels.size()) > TMapPrintTitleForm::LabelRows)
        throw Exception(QStringLiteral("Sorry - maximum of %1 labels").arg(QStringLiteral("6")));
    TMapPrintTitleForm form;
    for (size_t i = 0; i < labels.size(); ++i) {
        form.sgLabels->SetCells(0, int(i) + 1, LabelText(labels[i]));
        form.RowStyles[i] = labels[i]->Style();
    }
    if (titleObject) {
        form.edTitle->SetText(LabelText(titleObject));
        form.TitleStyle = titleObject->Style();
        titleObject->SetFlags(titleObject->Flags() + ofModified);
    } else
        form.TitleStyle = MillimetreStyle(form.TitleStyle, 5);
    if (dateObject) {
        form.edDate->SetText(LabelText(dateObject));
        dateObject->SetFlags(dateObject->Flags() + ofModified);
    }
    if (whoObject) {
        form.edWho->SetText(LabelText(whoObject));
        whoObject->SetFlags(whoObject->Flags() + ofModified);
    }
    if (form.ShowModal() != mrOk)
        return false;
    // The line still being typed counts.
    form.sgLabels->SetFocusToCell(form.sgLabels->Col(), form.sgLabels->Row());
    double px = rect.West, py = rect.North - 50;
    std::vector<TMapObject*> kept;
    for (int row = 0; row < TMapPrintTitleForm::LabelRows; ++row) {
        const size_t i = size_t(row);
        const QString text = form.sgLabels->Cells(0, row + 1);
        TMapObject* existing = i < labels.size() ? labels[i] : nullptr;
        const TMapObjectStyle& style = form.RowStyles[i];
        if (!text.isEmpty()) {
            if (existing) {
                existing->SetStyle(style);
                SetLabelText(existing, text);
                existing->UpdateBounds();
                px = existing->Point(0)->GetX();
                py = existing->Point(0)->GetY();
                kept.push_back(existing);
            } else
                kept.push_back(NewLabel(layer, style, px, py, text));
            py -= 2.5 * GetFontHeight(style, mcLoMetric);
        } else if (existing)
            existing->DeleteObject();
    }
    labels = kept;
    const QString title = form.edTitle->Text();
    if (titleObject) {
        if (title.isEmpty())
            titleObject->DeleteObject();
        else {
            SetLabelText(titleObject, title);
            titleObject->SetStyle(form.TitleStyle);
            titleObject->UpdateBounds();
        }
    } else if (!title.isEmpty())
        NewLabel(layer, form.TitleStyle, rect.West, rect.North - 5, title);
    const auto band = [layer](TMapObject* object, const QString& text, double x, double y) {
        if (object) {
            if (text.isEmpty())
                object->DeleteObject();
            else {
                SetLabelText(object, text);
                object->UpdateBounds();
            }
        } else if (!text.isEmpty())
            NewLabel(layer, MillimetreStyle(layer->Style, 4), x, y, text);
    };
    band(dateObject, form.edDate->Text(), rect.West, rect.South + 40);
    band(whoObject, form.edWho->Text(), (rect.East + rect.West) / 2 + 40, rect.South + 40);
    return true;
}

// --- Scale picker ---------------------------------------------------------------------------------

TMapPickScaleForm::TMapPickScaleForm(TComponent* owner) : TForm(owner, QStringLiteral("MapPickScaleForm"))
{
    SetCaption(QStringLiteral("Scale Picker"));
    SetHelpContext(34208);
    MapDialogLook(*this, 260, 300);
    lbScales = new TListBox(this, QStringLiteral("lbScales"));
    lbScales->SetBounds(8, 8, 244, 220);
    lbScale = MapDialogLabel(this, "lbScale", QStringLiteral("Scale -  1:"), 8, 240, 70);
    edScale = new TEdit(this, QStringLiteral("edScale"));
    edScale->SetBounds(84, 236, 168, 21);
    edScale->SetText(QStringLiteral("0"));
    btOK = MapDialogButton(this, "btOK", QStringLiteral("OK"), 92, 268);
    btOK->SetDefault(true);
    btCancel = MapDialogCancel(this, 177, 268);
    lbScales->OnClick = [this](TObject*) {
        const int i = lbScales->ItemIndex();
        if (i >= 0 && i < int(Scales.size()))
            edScale->SetText(QString::number(Scales[size_t(i)]));
    };
    btOK->OnClick = [this](TObject*) {
        if (lbScales->ItemIndex() < 0) {
            ShowMessage(QStringLiteral("Please pick a scale, or select Cancel..."));
            return;
        }
        // What was typed counts, which may differ from the item; a text that is no number keeps the
        // picker open with the conversion error.
        PickedScale = StrToInt(edScale->Text().trimmed());
        SetModalResult(mrOk);
    };
    lbScales->OnDblClick = [this](TObject*) { btOK->Click(); };
    SetActiveControl(lbScales);
    DoCreate();
}

void TMapPickScaleForm::FillScaleSizes(double groundWidth, double minPaperWidth, double drawWidth, double scale)
{
    lbScales->Clear();
    Scales.clear();
    const double largest = groundWidth / (minPaperWidth * 10);
    double s = RoundScale(groundWidth / (drawWidth * 10));
    int previous = -1;
    int selected = -1;
    // A scale that does not move on (zero) would never reach the largest.
    while (s < largest && s > 0) {
        const long long cm = std::llround(groundWidth / s / 10);
        const int r = RoundScale(s);
        if (r != previous) {
            const QString text = QStringLiteral("1:%1   (%2 cm)").arg(r).arg(cm);
            if (lbScales->Count() == 0 || lbScales->Items()[lbScales->Count() - 1] != text) {
                lbScales->Items().Add(text);
                Scales.push_back(r);
            }
            previous = r;
            if (r <= scale)
                selected = lbScales->Count() - 1;
        }
        if (cm <= 1)
            break;
        s += GetScaleAdjustment(s);
    }
    if (selected >= 0)
        lbScales->SetItemIndex(selected);
}

bool ShowPickScaleDlg(double groundWidth, double minPaperWidth, double drawWidth, double& scale)
{
    TMapPickScaleForm form;
    form.edScale->SetText(QString::number(std::lround(scale)));
    form.FillScaleSizes(groundWidth, minPaperWidth, drawWidth, scale);
    if (form.ShowModal() != mrOk)
        return false;
    scale = form.PickedScale;
    return true;
}

// --- Device information ---------------------------------------------------------------------------

TMapPrintInfoForm::TMapPrintInfoForm(TComponent* owner) : TForm(owner, QStringLiteral("MapPrintInfoForm"))
{
    SetCaption(QStringLiteral("Printer Info"));
    MapDialogLook(*this, 520, 380);
    lbHeading = MapDialogLabel(this, "lbHeading", QStringLiteral("Device Information"), 8, 8, 200);
    meInfo = new TMemo(this, QStringLiteral("meInfo"));
    meInfo->SetBounds(8, 28, 504, 310);
    meInfo->SetWordWrap(false);
    meInfo->SetScrollBars(ssVertical);
    meInfo->SetReadOnly(true);
    btOK = MapDialogButton(this, "btOK", QStringLiteral("OK"), 437, 347);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    DoCreate();
}

QStringList DeviceInformationLines(const QPaintDevice* device)
{
    struct TCap {
        const char* Name;
        const char* Description;
        int Value;
    };
    const bool known = device != nullptr;
    const auto m = [device](int (QPaintDevice::*metric)() const) { return device ? (device->*metric)() : -1; };
    const std::vector<TCap> told{
        {"HORZSIZE", "Width, in millimeters, of the physical screen.", m(&QPaintDevice::widthMM)},
        {"VERTSIZE", "Height, in millimeters, of the physical screen.", m(&QPaintDevice::heightMM)},
        {"HORZRES", "Width, in pixels, of the screen.", m(&QPaintDevice::width)},
        {"VERTRES", "Height, in raster lines, of the screen.", m(&QPaintDevice::height)},
        {"LOGPIXELSX", "Number of pixels per logical inch along the screen width.", m(&QPaintDevice::logicalDpiX)},
        {"LOGPIXELSY", "Number of pixels per logical inch along the screen height.", m(&QPaintDevice::logicalDpiY)},
        {"BITSPIXEL", "Number of adjacent color bits for each pixel.", m(&QPaintDevice::depth)},
        {"NUMCOLORS", "Number of entries in the device's color table.", m(&QPaintDevice::colorCount)},
    };
    const std::vector<std::pair<const char*, const char*>> untold{
        {"TECHNOLOGY", "Device technology."},
        {"PHYSICALWIDTH", "For printing devices: the width of the physical page, in device units."},
        {"PHYSICALHEIGHT", "For printing devices: the height of the physical page, in device units."},
        {"PHYSICALOFFSETX", "For printing devices: the distance from the left edge of the physical page to the left edge of the printable area."},
        {"PHYSICALOFFSETY", "For printing devices: the distance from the top edge of the physical page to the top edge of the printable area."},
        {"RASTERCAPS", "Value that indicates the raster capabilities of the device."},
        {"CURVECAPS", "Value that indicates the curve capabilities of the device."},
        {"LINECAPS", "Value that indicates the line capabilities of the device."},
        {"POLYGONALCAPS", "Value that indicates the polygon capabilities of the device."},
        {"TEXTCAPS", "Value that indicates the text capabilities of the device."},
    };
    QStringList lines;
    for (const TCap& cap : told)
        lines << (known && cap.Value >= 0 ? QString::number(cap.Value) : QStringLiteral("not available")) + QStringLiteral(":     ")
                     + QString::fromLatin1(cap.Description) + QStringLiteral("  (") + QString::fromLatin1(cap.Name) + QStringLiteral(")");
    for (const auto& [name, description] : untold)
        lines << QStringLiteral("not available:     ") + QString::fromLatin1(description) + QStringLiteral("  (") + QString::fromLatin1(name)
                     + QStringLiteral(")");
    return lines;
}

bool ShowPrintInfoDlg(const QPaintDevice* device)
{
    TMapPrintInfoForm form;
    for (const QString& line : DeviceInformationLines(device))
        form.meInfo->Lines().Add(line);
    return form.ShowModal() == mrOk;
}

// --- Options -------------------------------------------------------------------------------------

TMapOptionsForm::TMapOptionsForm(TComponent* owner) : TForm(owner, QStringLiteral("MapOptionsForm"))
{
    SetCaption(QStringLiteral("Options"));
    MapDialogLook(*this, 360, 250);
    pcOptions = new TPageControl(this, QStringLiteral("pcOptions"));
    pcOptions->SetBounds(8, 8, 344, 200);
    tsGeneral = new TTabSheet(pcOptions, QStringLiteral("tsGeneral"), QStringLiteral("&General"));
    tsCorrect = new TTabSheet(pcOptions, QStringLiteral("tsCorrect"), QStringLiteral("Correct Co-ordinates"));
    cbAnimated = new TCheckBox(tsGeneral, QStringLiteral("cbAnimated"), QStringLiteral("Animated map zooming"));
    cbAnimated->SetBounds(12, 12, 300, 17);
    cbGridOnTop = new TCheckBox(tsGeneral, QStringLiteral("cbGridOnTop"), QStringLiteral("Grid on top of drawn objects"));
    cbGridOnTop->SetBounds(12, 36, 300, 17);
    cbFlickerFree = new TCheckBox(tsGeneral, QStringLiteral("cbFlickerFree"), QStringLiteral("Flicker Free Display"));
    cbFlickerFree->SetBounds(12, 60, 300, 17);
    cbFlickerFree->SetChecked(true);
    cbFlickerFree->SetEnabled(false);
    lbMemoryLoad = MapDialogLabel(tsGeneral, "lbMemoryLoad", QStringLiteral("Max image memory load %:"), 12, 96, 150);
    MemoryLoad = new TEdit(tsGeneral, QStringLiteral("MemoryLoad"));
    MemoryLoad->SetBounds(170, 92, 60, 21);
    lbCorrect1 = MapDialogLabel(tsCorrect, "lbCorrect1", QStringLiteral("Maps drawn in the wrong place can be moved as a whole."), 12, 12, 316);
    lbCorrect2 = MapDialogLabel(tsCorrect, "lbCorrect2", QStringLiteral("Choose the maps and the distance to move them by."), 12, 32, 316);
    btMoveMaps = MapDialogButton(this, "btMoveMaps", QStringLiteral("Move My Maps..."), 20, 100, 120);
    btMoveMaps->setParent(tsCorrect);
    btMoveMaps->SetBounds(12, 60, 120, 25);
    btClose = MapDialogButton(this, "btClose", QStringLiteral("&Close"), 277, 217);
    btClose->SetModalResult(mrOk);
    btClose->SetDefault(true);
    SetActiveControl(MemoryLoad);
    DoCreate();
}

void ShowOptionForm(TMapView* view)
{
    TMapManager* manager = view ? view->Manager() : MapManager;
    TMapOptionsForm form;
    form.MemoryLoad->SetText(QString::number(manager->MemoryLoad));
    if (form.ShowModal() == mrOk)
        manager->MemoryLoad = qint16(StrToIntDef(form.MemoryLoad->Text().trimmed(), 5));
}
