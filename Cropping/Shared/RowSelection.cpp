/*
 * Counts rows and plant spaces with one joined query and turns the plant count into an area
 * through the global area unit.
 */
#include "Cropping/Shared/RowSelection.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

double AreaUnitSquareMetres()
{
    const TUnitRecord* unit = GlobalAreaUnit();
    return unit && unit->ConvertToScale > 0 ? unit->ConvertToScale : 10000.0;
}

void CalcRowSelectionTotals(const QString& condition, int& plants, int& rows, double& area, double plantSpacing,
                            double rowSpacing)
{
    const auto q = OpenQuery(QStringLiteral("SELECT COUNT(PerennialRowDetail.RowID) AS NRows, SUM(PerennialRowDetail.VineSpace) AS NPlants "
                                            "FROM PerennialRowDetail INNER JOIN PerennialRowSections ON "
                                            "(PerennialRowDetail.PerennialID = PerennialRowSections.PerennialID) AND "
                                            "(PerennialRowDetail.SectionID = PerennialRowSections.SectionID) WHERE ") +
                                 condition,
                             ooReRaise);
    rows = q->Eof() ? 0 : q->FieldByName("NRows")->AsInteger();
    plants = q->Eof() ? 0 : q->FieldByName("NPlants")->AsInteger();
    // A plant spacing of zero would wipe out the area, so the area then rests on plant count and
    // row spacing alone.
    const double spacing = plantSpacing <= 1e-6 ? 1.0 : plantSpacing;
    // With the hectare, 1000 plants at a row spacing of 3 and a plant spacing of 1.8 give 5400 /
    // 10000 = 0.54.
    area = RoundToDecimals(3, double(plants) * rowSpacing * spacing / AreaUnitSquareMetres());
}
