#include "Viticulture/graTendroSoilMoisture.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>

#include <cmath>

std::optional<double> AppearanceChartValue(int position)
{
    switch (position) {
    case 0: return 25;
    case 1: return 8;
    case 2: return std::nullopt;
    case 3: return -8;
    case 4: return -10;
    case 5: return -12;
    case 6: return -25;
    default: return -1;
    }
}

TgraTendroSoilMoisture::TgraTendroSoilMoisture(TComponent* owner) : TGraphForm(owner, QStringLiteral("graTendroSoilMoisture"))
{
    SetCaption(QStringLiteral("Soil Moisture and Vine Growth - Water Management Chart"));
    lblYearList = new TLabel(Panel2, QStringLiteral("lblYearList"), QStringLiteral("&Season"));
    lblYearList->SetBounds(8, 10, 50, 15);
    YearList = new TComboBox(Panel2, QStringLiteral("YearList"));
    YearList->SetStyle(csDropDownList);
    YearList->SetBounds(62, 6, 80, 21);
    lblYearList->SetFocusControl(YearList);
    lblCropList = new TLabel(Panel2, QStringLiteral("lblCropList"), QStringLiteral("C&rop"));
    lblCropList->SetBounds(152, 10, 40, 15);
    CropList = new TComboBox(Panel2, QStringLiteral("CropList"));
    CropList->SetStyle(csDropDownList);
    CropList->SetBounds(196, 6, 320, 21);
    lblCropList->SetFocusControl(CropList);

    TChart& chart = Chart();
    chart.Title.Line(0) = QStringLiteral("Water Management");
    chart.BottomAxis.DateTimeFormat = QStringLiteral("d mmm");
    chart.BottomAxis.LabelsAngle = 90;
    chart.BottomAxis.Increment = 1;
    chart.LeftAxis.Title = QStringLiteral("Tension at Depth (kPa)  and  Avg. Shoot Length (mm)");
    chart.RightAxis.Title = QStringLiteral("Appearance Index and User Strategy (kPa)");
    chart.RightAxis.Automatic = chart.RightAxis.AutomaticMinimum = chart.RightAxis.AutomaticMaximum = false;
    chart.RightAxis.Minimum = -25;
    chart.RightAxis.Maximum = 25;
    const auto series = [&chart](const char* name, const char* title, TVertAxis axis) {
        auto* s = chart.AddSeries<TLineSeries>(QString::fromLatin1(name));
        s->Title = QString::fromLatin1(title);
        s->VertAxis = axis;
        s->XValuesDateTime = true;
        s->Pointer.Visible = true;
        s->Marks.Visible = false;
        return s;
    };
    Series1 = series("Series1", "Tension at Depth 1", aLeftAxis);
    Series4 = series("Series4", "Tension at Depth 2", aLeftAxis);
    Series5 = series("Series5", "Tension at Depth 3", aLeftAxis);
    Series2 = series("Series2", "Appearance Index", aRightAxis);
    Series3 = series("Series3", "Avg. Shoot Length", aLeftAxis);
    Series6 = series("Series6", "User Strategy", aRightAxis);
    YearList->OnChange = [this](TObject*) { YearListChange(); };
    CropList->OnChange = [this](TObject*) { CropListChange(); };
    DoCreate();
}

TgraTendroSoilMoisture::~TgraTendroSoilMoisture()
{
    FreeAreaInfoObjects(CropList);
}

bool TgraTendroSoilMoisture::Prepare(const QString& season)
{
    {
        QScopedValueRollback<TNotifyEvent> quiet(YearList->OnChange, nullptr);
        FillObjectFromSQL(YearList,
                          QStringLiteral("SELECT SoilMoistureRecs.[Year] AS AYear FROM SoilMoistureRecs GROUP BY SoilMoistureRecs.[Year] ORDER BY "
                                         "SoilMoistureRecs.[Year] Desc"),
                          QStringLiteral("AYear"), QString(), 0);
        if (YearList->Items().Count() == 0)
            return false;
        const int at = YearList->Items().IndexOf(season);
        YearList->SetItemIndex(at >= 0 ? at : 0);
    }
    YearListChange();
    Chart().Chart3DPercent = 3;
    return true;
}

TAreaInfo* TgraTendroSoilMoisture::ChosenBlock() const
{
    const int i = CropList->ItemIndex();
    return i < 0 ? nullptr : dynamic_cast<TAreaInfo*>(CropList->Items().Objects(i));
}

void TgraTendroSoilMoisture::YearListChange()
{
    if (YearList->ItemIndex() < 0)
        return;
    {
        QScopedValueRollback<TNotifyEvent> quiet(CropList->OnChange, nullptr);
        FreeAreaInfoObjects(CropList);
        CropList->Items().Clear();
        FillPerennials(CropList, 0, YearList->Text(), fpAreaObjects | fpCropVariety, -1, QString(), QString());
        if (CropList->Items().Count() == 0)
            return;
        CropList->SetItemIndex(0);
    }
    CropListChange();
}

void TgraTendroSoilMoisture::CropListChange()
{
    for (TLineSeries* s : {Series1, Series2, Series3, Series4, Series5, Series6})
        s->Clear();
    TAreaInfo* block = ChosenBlock();
    if (!block)
        return;
    try {
        const QString season = YearList->Text();
        Chart().Title.Line(1) = CropList->Text() + QLatin1Char(' ') + season;
        const TSQLParams key{{"PdkID", block->PdkID}, {"Season", season, ftString}, {"CropCode", block->CropCode, ftString}};
        const auto readings = OpenQuery(QStringLiteral("Select * from SoilMoistureRecs WHERE (SoilMoistureRecs.PdkID = :PdkID) AND (SoilMoistureRecs.[Year] = "
                                                       ":Season) AND (SoilMoistureRecs.CropCode = :CropCode) Order by TheDate"),
                                        key, ooReRaise);
        for (readings->First(); !readings->Eof(); readings->Next()) {
            const double x = std::floor(readings->FieldByName("TheDate")->AsFloat());
            if (const auto value = AppearanceChartValue(readings->FieldByName("AppearanceIndex")->AsInteger()))
                Series2->AddXY(x, *value);
            else
                Series2->AddNullXY(x);
            Series1->AddXY(x, readings->FieldByName("TensionAtDepth1")->AsFloat());
            Series4->AddXY(x, readings->FieldByName("TensionAtDepth2")->AsFloat());
            Series5->AddXY(x, readings->FieldByName("TensionAtDepth3")->AsFloat());
            Series3->AddXY(x, readings->FieldByName("AverageShootLength")->AsFloat());
        }
        const auto plans = OpenQuery(QStringLiteral("Select * from SoilMoisturePlans WHERE (SoilMoisturePlans.PdkID = :PdkID) AND (SoilMoisturePlans.[Year] = "
                                                    ":Season) AND (SoilMoisturePlans.CropCode = :CropCode) Order by TheDate"),
                                     key, ooReRaise);
        for (plans->First(); !plans->Eof(); plans->Next())
            Series6->AddXY(std::floor(plans->FieldByName("TheDate")->AsFloat()), plans->FieldByName("Tension")->AsFloat());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("CropListChange"));
    }
    Chart1->Refresh();
}

void ShowSoilMoistureChart(const QString& season)
{
    TgraTendroSoilMoisture form;
    if (!form.Prepare(season))
        return;
    ResetBusyCursor();
    form.ShowModal();
}
