/*
 * Prepares the seeded database that the list and lookup tests run on, and undoes their side
 * effects afterwards. Set-up runs in a fixed order: the base dataset, then the databases, then the
 * seed rows, and last the farm filter. Tests then add rows of their own through Exec, and read
 * back the dialogs that were shown. Tear-down resets the global options, flags and unit texts,
 * because these outlive the fixture object.
 */
#include "tests/Shared/db/ListsFixture.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dBLists.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Forms.h"

void ListsFixture::SetUp()
{
    DatasetFixture::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so without this check
    // seeding would go on against a dataset that was not built.
    if (HasFatalFailure())
        return;
    OpenDatabases();
    SeedFarmsAndPaddocks();
    RefreshFarmFilter();
}

void ListsFixture::TearDown()
{
    // A value left set here would reach the next test: with ShowPdkNumbers still on, "Creek :
    // Home" would read "Creek [7] : Home".
    ShowPdkNumbers = false;
    ProjectCodeModeFlag = false;
    SetAreaUnitShort(QString());
    PABRState = TPABRState();
    ProgramFlags = TProgramFlags();
    FreeUnitsList();
    DatasetFixture::TearDown();
    Application->ResetTerminated();
}

void ListsFixture::SeedFarmsAndPaddocks()
{
    for (const char* farm : {"(1, 10, 'Home')", "(1, 11, 'Ridge')", "(1, -20, 'Overheads')", "(1, -10, 'Agistment')", "(2, 20, 'Other')"})
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES ") + QLatin1String(farm));
    // Creek's AArea (20) and Size (25) differ on purpose of the checks: with 12 ha cropped, 8 left
    // over proves that AArea was used, where Size would give 13.
    for (const char* pdk : {"(1, 100, 10, 'Creek', 7, 20, 25, True, False, NULL)", "(1, 101, 10, 'Hill', NULL, 5, 5, False, True, NULL)",
                            "(1, 102, 11, 'Flat & Dry', NULL, 30, 30, True, False, NULL)",
                            "(1, 200, -20, 'Office', NULL, 0, 0, True, False, 'OH1')",
                            "(1, 201, -20, 'Shed', NULL, 0, 0, True, False, NULL)", "(1, 300, -10, 'Away', NULL, 8, 8, True, False, NULL)",
                            "(2, 400, 20, 'Foreign', NULL, 9, 9, True, False, NULL)"})
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCode, AArea, [Size], IsCurrent, IsIndicatorPdk, ACCode) VALUES ")
             + QLatin1String(pdk));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 5, 'Wheat', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 6, 'Barley', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 50, 5, 'Spitfire', True)"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 60, 6, 'Compass', False)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, 100, '2024', 'A', 5, 50, 12)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area) VALUES (1, 102, '2024', 'B', 6, 60, 30)"));
    // Hill has a row for 2023 alone, so it must be missing from the season list of 2024.
    for (const char* fpy : {"(1, 100, '2024')", "(1, 102, '2024')", "(1, 101, '2023')", "(1, 200, '2024')"})
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES ") + QLatin1String(fpy));
}

void ListsFixture::SetGeneralOverheads(bool on)
{
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), on);
}

std::string ListsFixture::ErrorsShown() const
{
    QStringList shown;
    // Any other dialog text is kept, so an empty result means that nothing but such notices
    // appeared.
    for (const QString& text : Dialogs.Shown)
        if (!text.contains(QStringLiteral("not been implemented")))
            shown << text;
    return shown.join(QLatin1Char('\n')).toStdString();
}
