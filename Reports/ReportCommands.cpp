// The main window's report commands that the report framework carries out, registered when its
// library is loaded, and the program's previewer.

#include "Reports/FavoriteReps.h"
#include "Reports/ReportFavourites.h"
#include "Reports/StandardReports.h"
#include "Reports/kxPreviewForm.h"
#include "Reports/qrep_BrowsePrint.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Menus.h"

#include <memory>
#include <vector>

// The browser's chosen columns as the browse view report: each column carries its field's type, display
// format (numbers without one get the currency or the plain number format) and its caption.
void PrintBrowserColumns(TDataSet* dataSet, const QStringList& columns, const QString& title, bool allowExport, bool signatureLine)
{
    TStringList list;
    std::vector<std::unique_ptr<TExportDatasetFieldMap>> maps;
    for (const QString& column : columns) {
        auto map = std::make_unique<TExportDatasetFieldMap>();
        map->FieldName = column;
        if (TField* field = dataSet ? dataSet->FindField(column) : nullptr) {
            map->DataType = field->DataType();
            map->DisplayFormat = field->DisplayFormat();
            if (auto* real = dynamic_cast<TFloatField*>(field); real && map->DisplayFormat.isEmpty())
                map->DisplayFormat = real->Currency() ? QStringLiteral("$########0.00") : QStringLiteral("#########.###;-#########.###; ");
            map->Caption = field->DisplayLabel().replace(QLatin1Char('~'), QLatin1Char(' ')).trimmed();
            map->ExportName = map->Caption;
        }
        list.AddObject(column, map.get());
        maps.push_back(std::move(map));
    }
    PrintBrowseView(dataSet, QString(), list, title, 55, 200, 0, QString(), signatureLine, allowExport);
}

namespace {

// Perennial crop layouts: each paddock's perennial crops with their rows, plants and soils.
QString PerennialLayoutSQL()
{
    const QString table = ProgramFlags.ViticultureOnlyFlag ? QStringLiteral("PerennialCrops") : QStringLiteral("PdkStats");
    return QStringLiteral(
               "SELECT PaddockList.BusinessUnit, PaddockList.Farm, PaddockList.Pdk AS Paddock,  PaddockList.SeedArea AS [MaxWorkArea], "
               "PaddockList.LifeBegin, PaddockList.LifeEnd, CropNames.CropName, CropVarieties.Variety, PerennialCrops.Area AS CropArea, "
               "PerennialCrops.NumOfRows, PerennialCrops.RowSpacing, PerennialCrops.AvRowLength, PerennialCrops.PlantsPerMetre, "
               "PerennialCrops.TotalPlants, PerennialCrops.CropYear, %1.EmmitterSpacing, PdkStats.Notes, PdkStats.SoilId, "
               "PdkStats.SoilAtDepthId, SoilList.Soil, SoilList_1.Soil AS SoilAtDepth FROM ((((((PdkStats LEFT JOIN RainGauges ON "
               "PdkStats.GaugeId = RainGauges.GaugeId) INNER JOIN PaddockList ON PdkStats.PdkID = PaddockList.PdkID) LEFT JOIN SoilList ON "
               "PdkStats.SoilId = SoilList.SoilId) LEFT JOIN SoilList AS SoilList_1 ON PdkStats.SoilAtDepthId = SoilList_1.SoilId) LEFT JOIN "
               "PerennialCrops ON PdkStats.PdkID = PerennialCrops.PdkID) LEFT JOIN CropVarieties ON PerennialCrops.VarietyID = "
               "CropVarieties.VarietyID) LEFT JOIN CropNames ON CropVarieties.CropID = CropNames.CropID WHERE ((CropNames.CropName)<> \"\") "
               "AND  ((CropVarieties.Variety)<> \"\")ORDER BY CropNames.CropName, CropVarieties.Variety")
        .arg(table);
}

const bool Registered = [] {
    RegisterReportPreviewer();
    SetBrowsePrinter([](TDataSet* dataSet, const QStringList& columns, const QString& title, bool allowExport) {
        PrintBrowserColumns(dataSet, columns, title, allowExport, false);
    });
    RegisterAreaCommand(QStringLiteral("Favourites1Click"), [](TScafoldForm&, TObject*) { ShowReportFavourites(fsMainMenu); });
    RegisterAreaCommand(QStringLiteral("HarvestStockOnHandReport1Click"), [](TScafoldForm&, TObject*) {
        RunStandardReport(QStringLiteral("qrep_HarvestSOH"), QString(), QStringLiteral("SELECT HarvestStockOnHand.* FROM HarvestStockOnHand"),
                          QStringLiteral("9999"), true, 1);
    });
    RegisterAreaCommand(QStringLiteral("PerennialRepsClick"), [](TScafoldForm& form, TObject*) {
        if (ProgramFlags.BrenmoorCompanyFlag) {
            ShowOrchardLayoutReport(PerennialLayoutSQL());
            return;
        }
        TMenuItem* item = form.MenuItem(QStringLiteral("PerennialReps"));
        const QString title = CleanMenuCaption(item ? item->Caption() : QString());
        RunStandardReport(QStringLiteral("qrep_CropLayout2"), QString(), PerennialLayoutSQL(), QStringLiteral("9999"), true, 1, title);
    });
    return true;
}();

} // namespace
