#pragma once

// Driving the animal selection page of the livestock wizard as a person does: a line of its grid
// clicked, the animals picked in the left list and added with the [>] button.

#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

namespace AnimalPageDriving {

// The grid row whose first cell reads the text clicked; then the animals named (by visual ID) chosen
// with Ctrl in the left list and added with the [>] button.
inline void PickAnimals(TfmSelectAnimal* page, TkxStringGrid* grid, const QString& rowText, const QStringList& visualIDs)
{
    int row = -1;
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(0, r) == rowText)
            row = r;
    ASSERT_GT(row, 0) << rowText.toStdString();
    GridDriving::Activate(grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, row).center());
    ASSERT_EQ(grid->Row(), row);
    for (const QString& vid : visualIDs) {
        int item = -1;
        for (int i = 0; i < page->lbxLeft->Count(); ++i)
            if (page->lbxLeft->Items()[i].section(QLatin1Char(','), 0, 0).trimmed() == vid)
                item = i;
        ASSERT_GE(item, 0) << vid.toStdString() << " is not offered for " << rowText.toStdString();
        QTest::mouseClick(page->lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, page->lbxLeft->ItemRect(item).center());
    }
    ASSERT_EQ(page->lbxLeft->SelCount(), visualIDs.size());
    GridDriving::Click(page->btnInclude);
}

// The animal of the right list clicked and taken out with the [<] button.
inline void UnpickAnimal(TfmSelectAnimal* page, const QString& visualID)
{
    GridDriving::Activate(page->lbxRight);
    for (int i = 0; i < page->lbxRight->Count(); ++i)
        if (page->lbxRight->Items()[i].section(QLatin1Char(','), 0, 0).trimmed() == visualID)
            QTest::mouseClick(page->lbxRight->viewport(), Qt::LeftButton, Qt::NoModifier, page->lbxRight->ItemRect(i).center());
    ASSERT_EQ(page->lbxRight->SelCount(), 1) << visualID.toStdString();
    GridDriving::Click(page->btnExclude);
}

// Each grid row's first cell and its number, identified and unidentified (from the column given),
// sorted when asked.
inline QStringList GridCounts(TkxStringGrid* grid, int first, bool sorted = false)
{
    QStringList rows;
    for (int r = 1; r < grid->RowCount(); ++r)
        rows << QStringLiteral("%1 %2/%3/%4").arg(grid->Cells(0, r), grid->Cells(first, r), grid->Cells(first + 1, r), grid->Cells(first + 2, r));
    if (sorted)
        rows.sort();
    return rows;
}

} // namespace AnimalPageDriving
