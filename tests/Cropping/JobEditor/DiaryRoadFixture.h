#pragma once

// The paddock activities diary opened from the main window with F7 over the farm of the item pages'
// road tests, its rows chosen as a person clicks them and the saved-job editor opened with Edit.

#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Cropping/JobEditor/PadEditRecs.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/Entry/PageRoadFixture.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"

#include <QTest>

using namespace DiaryDriving;

class DiaryRoadFixture : public PageRoad {
protected:
    void TearDown() override
    {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        PageRoad::TearDown();
    }
    // The diary opened from the main window with F7.
    TPadViewForm* OpenDiary()
    {
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1200, 760);
        Main->show();
        return DiaryDriving::OpenDiary(Main);
    }
    // The texts of the diary's rows, a line each with its cells between bars.
    static QString Listed(TPadViewForm* view)
    {
        QString listed;
        for (int r = 1; r < view->RecList->RowCount(); ++r)
            for (int c = 0; c < view->RecList->ColCount(); ++c)
                listed += view->RecList->Cells(c, r) + QLatin1Char(c + 1 < view->RecList->ColCount() ? '|' : '\n');
        return listed;
    }

    TScafoldForm* Main = nullptr;
};
