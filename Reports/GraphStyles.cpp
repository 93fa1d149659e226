#include "Reports/GraphStyles.h"

#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QColorDialog>

bool ExecuteColourDialog(const QString& name, QColor& colour)
{
    if (ModalHandler() != DefaultModalHandler()) {
        TModalRequest request;
        request.Kind = mkInput;
        request.Caption = name;
        request.Text = QStringLiteral("Colour");
        request.Value = colour.name();
        if (ExecuteModal(request) != mrOk || !QColor::isValidColorName(request.Value))
            return false;
        colour = QColor::fromString(request.Value);
        return true;
    }
    const QColor chosen = QColorDialog::getColor(colour, nullptr, name);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

namespace {

const TBarStyle BarStyles[] = {bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsArrow, bsRectGradient};
const TChartPenStyle PenStyles[] = {psSolid, psClear, psDot, psDash, psDashDot, psDashDotDot};
const TBrushStyle Patterns[] = {bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};

struct TColourRowNames {
    QString check, checkCaption, button, buttonCaption, shape;
};

struct TColourRow {
    TCheckBox* check;
    TButton* button;
    TShape* shape;
};

// One general-settings line: the switch, the button that picks its colour and the swatch showing it.
TColourRow ColourRow(QWidget* parent, const TColourRowNames& names, int top)
{
    TColourRow row{new TCheckBox(parent, names.check, names.checkCaption), new TButton(parent, names.button, names.buttonCaption),
                   new TShape(parent, names.shape)};
    row.check->SetBounds(10, top + 4, 110, 17);
    row.button->SetBounds(130, top, 130, 24);
    row.shape->SetBounds(270, top, 30, 24);
    return row;
}

} // namespace

TGraphStyles::TGraphStyles(TComponent* owner, TChart& chart) : T_KeyDlgForm(owner, QStringLiteral("GraphStyles")), FChart(chart)
{
    SetCaption(QStringLiteral("Graph Settings"));
    SetHelpContext(12005);
    SetClientWidth(420);
    SetClientHeight(330);

    gbGeneral = new TGroupBox(this, QStringLiteral("gbGeneral"), QStringLiteral("General Settings"));
    gbGeneral->SetBounds(8, 8, 404, 140);
    const TColourRow back = ColourRow(gbGeneral, {QStringLiteral("chkBackColor"), QStringLiteral("Back Panel"),
        QStringLiteral("btBackColor"), QStringLiteral("Back Panel Colour"), QStringLiteral("shpBackColor")}, 16);
    chkBackColor = back.check;
    btBackColor = back.button;
    shpBackColor = back.shape;
    const TColourRow gradient = ColourRow(gbGeneral, {QStringLiteral("chkGradientOn"), QStringLiteral("Gradient"),
        QStringLiteral("btGradientColor"), QStringLiteral("Gradient Colour"), QStringLiteral("shpGradientColor")}, 46);
    chkGradientOn = gradient.check;
    btGradientColor = gradient.button;
    shpGradientColor = gradient.shape;
    lblXAxis = new TLabel(gbGeneral, QStringLiteral("lblXAxis"), QStringLiteral("X-Axis Font Size"));
    lblXAxis->SetBounds(10, 84, 100, 16);
    cbXAxis = new TComboBox(gbGeneral, QStringLiteral("cbXAxis"));
    cbXAxis->SetBounds(110, 80, 50, 21);
    lblYAxis = new TLabel(gbGeneral, QStringLiteral("lblYAxis"), QStringLiteral("Y-Axis Font Size"));
    lblYAxis->SetBounds(190, 84, 100, 16);
    cbYAxis = new TComboBox(gbGeneral, QStringLiteral("cbYAxis"));
    cbYAxis->SetBounds(290, 80, 50, 21);
    for (int size = 1; size <= 10; ++size) {
        cbXAxis->Items().Add(QString::number(size));
        cbYAxis->Items().Add(QString::number(size));
    }
    cbXAxis->SetStyle(csDropDownList);
    cbYAxis->SetStyle(csDropDownList);
    ChartLabel = new TCheckBox(gbGeneral, QStringLiteral("ChartLabel"), QStringLiteral("Chart Label"));
    ChartLabel->SetBounds(10, 112, 110, 17);

    gbSeries = new TGroupBox(this, QStringLiteral("gbSeries"), QStringLiteral("Series Settings"));
    gbSeries->SetBounds(8, 154, 404, 130);
    auto* lblSeries = new TLabel(gbSeries, QStringLiteral("lblSeries"), QStringLiteral("Graph Series :"));
    lblSeries->SetBounds(10, 24, 90, 16);
    cbSeries = new TComboBox(gbSeries, QStringLiteral("cbSeries"));
    cbSeries->SetStyle(csDropDownList);
    cbSeries->SetBounds(100, 20, 200, 21);
    auto* lblStyle = new TLabel(gbSeries, QStringLiteral("lblStyle"), QStringLiteral("Series Style :"));
    lblStyle->SetBounds(10, 56, 90, 16);
    cbStyle = new TComboBox(gbSeries, QStringLiteral("cbStyle"));
    cbStyle->SetStyle(csDropDownList);
    cbStyle->SetBounds(100, 52, 200, 21);
    btPattern = new TButton(gbSeries, QStringLiteral("btPattern"), QStringLiteral("Pattern..."));
    btPattern->SetBounds(100, 88, 90, 24);
    btColour = new TButton(gbSeries, QStringLiteral("btColour"), QStringLiteral("Colour..."));
    btColour->SetBounds(200, 88, 90, 24);
    shpSeriesColor = new TShape(gbSeries, QStringLiteral("shpSeriesColor"));
    shpSeriesColor->SetBounds(300, 88, 30, 24);

    btOK->SetModalResult(mrOk);
    btCancel->SetModalResult(mrCancel);

    cbSeries->OnChange = [this](TObject*) { cbSeriesChange(); };
    cbStyle->OnChange = [this](TObject*) { cbStyleChange(); };
    btColour->OnClick = [this](TObject*) { btColourClick(); };
    btPattern->OnClick = [this](TObject*) { btPatternClick(); };
    btBackColor->OnClick = [this](TObject*) { btBackColorClick(); };
    btGradientColor->OnClick = [this](TObject*) { btGradientColorClick(); };
    chkBackColor->OnClick = [this](TObject*) { chkBackColorClick(); };
    chkGradientOn->OnClick = [this](TObject*) { chkGradientOnClick(); };
    cbXAxis->OnChange = [this](TObject*) { cbXAxisChange(); };
    cbYAxis->OnChange = [this](TObject*) { cbYAxisChange(); };
    ChartLabel->OnClick = [this](TObject*) { ChartLabelClick(); };
    DoCreate();
}

TChartSeries* TGraphStyles::SelectedSeries() const
{
    const int index = cbSeries->ItemIndex();
    return index >= 0 && index < FChart.SeriesCount() ? FChart.Series(index) : nullptr;
}

void TGraphStyles::Fill()
{
    FFilling = true;
    cbSeries->Items().Clear();
    for (int s = 0; s < FChart.SeriesCount(); ++s)
        cbSeries->Items().Add(FChart.Series(s)->Title);
    if (FChart.SeriesCount() > 0)
        cbSeries->SetItemIndex(0);
    TChartSeries* first = FChart.SeriesCount() > 0 ? FChart.Series(0) : nullptr;
    const bool barOrLine = first && (first->Kind() == skBar || first->Kind() == skHorizBar || first->Kind() == skLine);
    gbSeries->SetVisible(barOrLine);
    for (TControl* c : {static_cast<TControl*>(cbXAxis), static_cast<TControl*>(cbYAxis), static_cast<TControl*>(lblXAxis),
                        static_cast<TControl*>(lblYAxis)})
        c->SetVisible(barOrLine);
    ChartLabel->SetVisible(!barOrLine);
    if (!barOrLine)
        ChartLabel->SetChecked(first && first->Marks.Visible);
    else {
        cbXAxis->SetItemIndex(cbXAxis->Items().IndexOf(QString::number(int(FChart.BottomAxis.LabelsFont.Size))));
        cbYAxis->SetItemIndex(cbYAxis->Items().IndexOf(QString::number(int(FChart.LeftAxis.LabelsFont.Size))));
    }
    CD3 = FChart.Gradient.EndColor;
    shpGradientColor->SetBrushColor(QColorToColor(CD3));
    chkGradientOn->SetChecked(FChart.Gradient.Visible);
    btGradientColor->SetEnabled(FChart.Gradient.Visible);
    CD2 = FChart.Color;
    shpBackColor->SetBrushColor(QColorToColor(CD2));
    const bool ownColour = FChart.Color != QColor(Qt::white);
    btBackColor->SetEnabled(ownColour);
    chkBackColor->SetChecked(ownColour);
    FFilling = false;
    cbSeriesChange();
}

void TGraphStyles::cbSeriesChange()
{
    TChartSeries* series = SelectedSeries();
    FFilling = true;
    cbStyle->Items().Clear();
    const bool bar = series && (series->Kind() == skBar || series->Kind() == skHorizBar);
    const bool line = series && series->Kind() == skLine;
    if (bar) {
        for (const char* text : {"Rectangle", "Pyramid", "Inv.Pyramid", "Cylinder", "Arrow", "Gradient Rect."})
            cbStyle->Items().Add(QString::fromLatin1(text));
        const auto style = static_cast<TBarSeries*>(series)->BarStyle;
        int index = -1;
        for (int i = 0; i < 6; ++i)
            if (BarStyles[i] == style)
                index = i;
        cbStyle->SetItemIndex(index);
    } else if (line) {
        for (const char* text : {"Solid", "Clear", "Dots", "Dashes", "Dash,Dot", "Dash,Dot,Dot"})
            cbStyle->Items().Add(QString::fromLatin1(text));
        const auto* l = static_cast<TLineSeries*>(series);
        const TChartPenStyle style = l->LinePen.Visible ? l->LinePen.Style : psClear;
        int index = -1;
        for (int i = 0; i < 6; ++i)
            if (PenStyles[i] == style)
                index = i;
        cbStyle->SetItemIndex(index);
    }
    cbStyle->SetEnabled(bar || line);
    btPattern->SetEnabled(bar);
    if (series)
        shpSeriesColor->SetBrushColor(QColorToColor(series->SeriesColor.isValid() ? series->SeriesColor
                                                                                  : TChart::PaletteColor(cbSeries->ItemIndex())));
    FFilling = false;
}

void TGraphStyles::cbStyleChange()
{
    TChartSeries* series = SelectedSeries();
    const int index = cbStyle->ItemIndex();
    if (FFilling || !series || index < 0 || index > 5)
        return;
    if (series->Kind() == skBar || series->Kind() == skHorizBar)
        static_cast<TBarSeries*>(series)->BarStyle = BarStyles[index];
    else if (series->Kind() == skLine) {
        auto* line = static_cast<TLineSeries*>(series);
        line->LinePen.Style = PenStyles[index];
        line->LinePen.Visible = PenStyles[index] != psClear;
    }
}

void TGraphStyles::btColourClick()
{
    QColor colour = ColorToQColor(shpSeriesColor->BrushColor());
    if (!ExecuteColourDialog(QStringLiteral("dlgColour"), colour))
        return;
    shpSeriesColor->SetBrushColor(QColorToColor(colour));
    if (TChartSeries* series = SelectedSeries())
        series->SeriesColor = colour;
}

void TGraphStyles::btPatternClick()
{
    TChartSeries* series = SelectedSeries();
    if (series && (series->Kind() == skBar || series->Kind() == skHorizBar))
        ShowGraphPatterns(*static_cast<TBarSeries*>(series));
}

void TGraphStyles::btBackColorClick()
{
    QColor colour = FChart.Color;
    if (!ExecuteColourDialog(QStringLiteral("CD2"), colour))
        return;
    CD2 = colour;
    shpBackColor->SetBrushColor(QColorToColor(colour));
    FChart.Color = colour;
    FChart.Gradient.StartColor = FChart.Color;
}

void TGraphStyles::btGradientColorClick()
{
    QColor colour = FChart.Gradient.EndColor;
    if (!ExecuteColourDialog(QStringLiteral("CD3"), colour))
        return;
    CD3 = colour;
    shpGradientColor->SetBrushColor(QColorToColor(colour));
    FChart.Gradient.EndColor = colour;
}

void TGraphStyles::chkBackColorClick()
{
    if (FFilling)
        return;
    btBackColor->SetEnabled(chkBackColor->Checked());
    const QColor colour = chkBackColor->Checked() ? CD2 : QColor(Qt::white);
    shpBackColor->SetBrushColor(QColorToColor(colour));
    FChart.Color = colour;
    FChart.Gradient.StartColor = FChart.Color;
}

void TGraphStyles::chkGradientOnClick()
{
    if (FFilling)
        return;
    FChart.Gradient.Visible = chkGradientOn->Checked();
    btGradientColor->SetEnabled(chkGradientOn->Checked());
    if (chkGradientOn->Checked())
        shpGradientColor->SetBrushColor(QColorToColor(CD3));
    FChart.Gradient.StartColor = CD2;
    FChart.Gradient.EndColor = ColorToQColor(shpGradientColor->BrushColor());
}

void TGraphStyles::cbXAxisChange()
{
    if (!FFilling && cbXAxis->ItemIndex() >= 0)
        FChart.BottomAxis.LabelsFont.Size = cbXAxis->Text().toInt();
}

void TGraphStyles::cbYAxisChange()
{
    if (!FFilling && cbYAxis->ItemIndex() >= 0)
        FChart.LeftAxis.LabelsFont.Size = cbYAxis->Text().toInt();
}

void TGraphStyles::ChartLabelClick()
{
    if (!FFilling && FChart.SeriesCount() > 0)
        FChart.Series(0)->Marks.Visible = ChartLabel->Checked();
}

void ShowGraphSettings(TChart& chart)
{
    TGraphStyles dialog(nullptr, chart);
    dialog.Fill();
    dialog.ShowModal();
}

TGraphPatterns::TGraphPatterns(TComponent* owner, TBarSeries& series) : T_KeyDlgForm(owner, QStringLiteral("GraphPatterns")), FSeries(series)
{
    SetCaption(QStringLiteral("Graph Patterns..."));
    SetHelpContext(12006);
    SetClientWidth(290);  // room for the OK, Cancel and Help row
    SetClientHeight(260);
    auto* title = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Bar Graph Pattern"));
    title->SetAlign(alTop);
    title->SetHeight(30);
    RadioGroup1 = new TRadioGroup(this, QStringLiteral("RadioGroup1"), QStringLiteral("&Pattern"));
    RadioGroup1->SetBounds(8, 38, 150, 180);
    for (const char* text : {"None", "Horizontal", "Vertical", "Diagonal (/)", "Diagonal (\\)", "Cross ", "Diagonal Cross"})
        RadioGroup1->Items().Add(QString::fromLatin1(text));
    Button1 = new TButton(this, QStringLiteral("Button1"), QStringLiteral("&Colour..."));
    Button1->SetBounds(168, 46, 80, 24);
    Shape1 = new TShape(this, QStringLiteral("Shape1"));
    Shape1->SetBounds(168, 80, 80, 24);
    btOK->SetModalResult(mrOk);
    btCancel->SetModalResult(mrCancel);

    FFilling = true;
    Shape1->SetBrushColor(QColorToColor(FSeries.BarBrush.Color.isValid() ? FSeries.BarBrush.Color : FSeries.SeriesColor));
    int index = -1;
    for (int i = 0; i < 7; ++i)
        if (Patterns[i] == FSeries.BarBrush.Style)
            index = i;
    RadioGroup1->SetItemIndex(index);
    FFilling = false;
    RadioGroup1->OnClick = [this](TObject*) { RadioGroup1Click(); };
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    DoCreate();
}

void TGraphPatterns::RadioGroup1Click()
{
    const int index = RadioGroup1->ItemIndex();
    if (!FFilling && index >= 0 && index < 7)
        FSeries.BarBrush.Style = Patterns[index];
}

void TGraphPatterns::Button1Click()
{
    QColor colour = ColorToQColor(Shape1->BrushColor());
    if (!ExecuteColourDialog(QStringLiteral("CD1"), colour))
        return;
    FSeries.BarBrush.Color = colour;
    Shape1->SetBrushColor(QColorToColor(colour));
}

void ShowGraphPatterns(TBarSeries& series)
{
    TGraphPatterns dialog(nullptr, series);
    dialog.ShowModal();
}
