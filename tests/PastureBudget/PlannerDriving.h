#pragma once

// Driving the pasture planner's windows as a person does: cells of the view's grids clicked, typed
// into and dragged onto one another, names typed into edits and picked from lists, menus of the
// view's buttons chosen. (Test executables that include it link Qt6::Test.)

#include "PastureBudget/fmPastureBudgetView.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/GridDriving.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace PlannerDriving {

template <class T> T* Find(TForm& form, const char* name)
{
    T* control = FindControl<T>(&form, QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Text typed over what an edit or spin edit held.
inline void Type(QWidget* edit, const QString& text)
{
    GridDriving::TypeOver(edit, text);
}

// The main window of the edition that ships (it has livestock), shown at a size the planner fits.
inline TScafoldForm* OpenMainWindow()
{
    EditionFlags.UseLivestock = true;
    return ShowMainWindow();
}

inline void Choose(TComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    const int index = box->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text.toStdString() << " not in " << box->Items().Text().toStdString();
    box->UserSelect(index);
}

// The item of a check list whose text begins with the text, ticked (or unticked) as a click does.
inline void Tick(TCheckListBox* list, const QString& text, bool ticked = true)
{
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Strings(i).startsWith(text)) {
            if (list->Checked(i) != ticked)
                list->ToggleCheck(i);
            return;
        }
    ADD_FAILURE() << "no item " << text.toStdString() << " in " << list->Items().Text().toStdString();
}

// The cells of the library's own grids, driven as GridDriving drives them.
using GridDriving::CellPoint;
using GridDriving::ClickCell;
using GridDriving::DragCell;
using GridDriving::TypeInCell;

// The grid's column of a period header in the first row ("July 2025", "Jul").
inline int PeriodColumn(TkxCellGrid* grid, const QString& caption, int headerRow = 0)
{
    for (int c = 0; c < grid->ColCount(); ++c)
        if (grid->Cells(c, headerRow) == caption)
            return c;
    ADD_FAILURE() << "no column " << caption.toStdString();
    return -1;
}

// The grid's row whose cell of the column begins with the text.
inline int RowOf(TkxCellGrid* grid, int col, const QString& text)
{
    for (int r = 0; r < grid->RowCount(); ++r)
        if (grid->Cells(col, r).startsWith(text))
            return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
}

// The look the grid draws a cell with.
inline TCellStyle StyleOf(TkxCellGrid* grid, int col, int row)
{
    TCellStyle style;
    if (grid->OnGetCellStyle)
        grid->OnGetCellStyle(col, row, 0, style);
    return style;
}

} // namespace PlannerDriving
