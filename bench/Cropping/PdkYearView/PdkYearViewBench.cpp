// The Paddock/Season View over a season of 300 paddocks with 200 fertiliser records each (60,000
// records): a paddock selected in the view's list (the overhead totals, the summary, every record
// grid re-queried and stacked, the combined grid filled). The peer runs the record queries of the
// same paddock alone, as the view narrows them, so the ratio is what the view adds to reading the
// records it shows.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Cropping/View/PdkYearView.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Menus.h"

#include <QApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int Paddocks = 300;
constexpr int RecordsPerPaddock = 200;

using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

using BenchSchemaData::Exec;

// The farm's paddocks with their 2005 paddock-season rows and, on each, 200 applications of one
// fertiliser in jobs of ten records.
void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    Exec(db, QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits) VALUES (1, 501, 'Urea', 1, 100, 3, 2)"));
    int record = 0;
    for (int p = 0; p < Paddocks; ++p) {
        const int pdk = 100 + p;
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, 'Paddock %2', 100, "
                                "100, 100, -1)")
                     .arg(pdk)
                     .arg(p, 4, 10, QLatin1Char('0')));
        Exec(db, QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total) VALUES (1, %1, '2005', 1000)").arg(pdk));
        for (int r = 0; r < RecordsPerPaddock; ++r, ++record)
            Exec(db, QStringLiteral("INSERT INTO FertRecs (ClientID, AutoRecID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, TotCst, ConID, Rate) "
                                    "VALUES (1, %1, %2, %3, '2005', %4, '#', 100, 0, 50, 501, 80)")
                         .arg(record + 1)
                         .arg(record / 10 + 1)
                         .arg(38353 + r % 300)
                         .arg(pdk));
    }
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

int NextPaddock = 0;

// The next paddock's node of the view's list clicked.
int SelectPaddock(TPdkYearForm* view)
{
    TMultiOutline* list = view->moPdkYearList;
    int seen = 0;
    const int wanted = NextPaddock++ % Paddocks;
    for (int i = 1; i <= list->ItemCount(); ++i)
        if (list->Items(i)->GetLevel() == 2 && seen++ == wanted) {
            list->SetSelectedItem(i);
            list->Click();
            break;
        }
    TDataSet* records = view->FindDataSet(QStringLiteral("FertRecs"));
    return records->Active() ? records->RecordCount() : 0;
}

// The same paddock's record queries alone, narrowed as the view narrows them.
int RecordQueriesAlone(TPdkYearForm* view)
{
    view->PdkID = 100 + (NextPaddock++ % Paddocks);
    int count = 0;
    for (TInfoPanel* panel : view->Panels)
        if (panel->PanelVisible) {
            TDataSet* ds = view->FindDataSet(panel->DataSetName);
            view->FilterRecs(ds, 1);
            count += ds->Active() ? ds->RecordCount() : 0;
        }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The Paddock/Season View over 300 paddocks and 60,000 records: a paddock selected, against its record queries alone");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file); });

    ShowPaddockSeasonView(0, 100, false, QStringLiteral("2005"));
    TPdkYearForm* view = PdkYearForm();
    if (!view || view->moPdkYearList->ItemCount() != Paddocks + 1) {
        std::fprintf(stderr, "the view did not list the paddocks\n");
        return 1;
    }
    int shown = 0, queried = 0;
    bench.Add({"paddock selected in the view / its record queries alone",
               {{}, [&shown, view] { shown = SelectPaddock(view); }},
               {{}, [&queried, view] { queried = RecordQueriesAlone(view); }},
               5,
               "3x; 10x data within 11x the time (note: a paddock under 200 ms)"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    std::printf("records shown: %d, records queried: %d\n", shown, queried);
    delete view;
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
