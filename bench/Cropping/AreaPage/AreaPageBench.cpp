// The area page of the paddock activity wizard over a season of 1,000 paddocks with 2,000 crop areas
// and a management group of 500 of them: the page opened (its crop, paddock and group lists filled as
// outlines), the group's heading clicked so that its 500 areas are chosen, and the page left (the
// chosen areas handed to the wizard after the size checks). The peer fills the same three lists into
// bare outlines and does nothing else, so the ratio is what choosing and handing over cost on top of
// the lists every entry of the page shows.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Cropping/Entry/AreaPanel.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int Paddocks = 1000;
constexpr int Crops = 20;
constexpr int GroupSize = 500;

using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

using BenchSchemaData::Exec;

// The farm's paddocks with two crop areas each in 2005 (crop code A of 60 ha, B of 40 ha), the crops,
// and the group "Block" of the first 500 crop areas.
void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    for (int c = 0; c < Crops; ++c)
        Exec(db, QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, %1, 'Crop %2', 'Cereal')").arg(500 + c).arg(c, 2, 10, QLatin1Char('0')));
    for (int p = 0; p < Paddocks; ++p) {
        const int pdk = 100 + p;
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, 'Paddock %2', 100, "
                                "100, 100, -1)")
                     .arg(pdk)
                     .arg(p, 4, 10, QLatin1Char('0')));
        Exec(db, QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '2005')").arg(pdk));
        for (const auto& [code, area] : {std::pair{"A", 60}, std::pair{"B", 40}}) {
            Exec(db, QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2005', "
                                    "'%2', %3, -1, %4, -1)")
                         .arg(pdk)
                         .arg(QString::fromLatin1(code))
                         .arg(500 + (p * 2 + (code[0] == 'B')) % Crops)
                         .arg(area));
            if (p * 2 + (code[0] == 'B') < GroupSize)
                Exec(db, QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) VALUES (1, 'Block', '2005', %1, '%2')")
                             .arg(pdk)
                             .arg(QString::fromLatin1(code)));
        }
    }
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

PadWizard::TOperation Operation;

// The page opened, the group chosen by its heading, the page left; the areas handed over.
int ChooseGroupAndLeave()
{
    WizardData.Operation = &Operation;
    WizardData.Year = QStringLiteral("2005");
    if (!WizardData.AreaList)
        WizardData.AreaList = new TAreaList;
    TAreaPanelForm page(nullptr);
    page.kxWizardPanel1Create();
    page.kxWizardPanel1New();
    page.kxWizardPanel1Entry();
    TMultiOutline* groups = page.moMgmntGroups;
    const int heading = groups->GetTextItem(QStringLiteral("Block"));
    groups->SetSelectedItem(heading > 0 ? heading : 1);
    groups->ToggleNodeSelect();
    groups->Click();
    page.kxWizardPanel1Exit();
    page.kxWizardPanel1Destroy();
    return WizardData.AreaList->Count();
}

// The lists alone, as the page fills them.
int FillListsAlone()
{
    TMultiOutline crops, paddocks, groups;
    FillAreas(&crops, faCurrentPaddocks, QStringLiteral("2005"), 0);
    FillFarmsAndPaddocks(&paddocks, fpCurrentOnly, 0, QStringLiteral("2005"));
    FillPdkGroups(&groups, 0, QStringLiteral("2005"), 0);
    groups.FullExpand();
    const int count = crops.ItemCount() + paddocks.ItemCount() + groups.ItemCount();
    for (TMultiOutline* outline : {&crops, &paddocks, &groups})
        FreeAreaInfoObjects(outline);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The area page over 2,000 crop areas: a group of 500 chosen and the page left, against filling its lists alone");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { Fill(file); });

    Operation.Name = QStringLiteral("Fertiliser Applications");
    Operation.OperationID = 1145;
    Operation.NeedArea = true;
    int handedOver = 0, listed = 0;
    bench.Add({"area page: group of 500 chosen, page left / the page's lists filled alone",
               {{}, [&handedOver] { handedOver = ChooseGroupAndLeave(); }},
               {{}, [&listed] { listed = FillListsAlone(); }},
               5,
               "3x; 10x data within 11x the time (note: the page under 0.5 s)"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    std::printf("areas handed over: %d, list entries: %d\n", handedOver, listed);
    if (WizardData.AreaList) {
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
    }
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
