// The consumable, mix, unit and machinery pick lists on a seeded dataset.

#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dBLists.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsFill.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/db/ListsFixture.h"

namespace {


std::string OutlineTexts(TCustomMultiOutline& outline)
{
    QStringList texts;
    for (int i = 1; i <= outline.ItemCount(); ++i)
        texts << QString(outline.Items(i)->GetLevel() > 1 ? QStringLiteral("  ") : QString()) + outline.Items(i)->Text();
    return Joined(texts);
}

class ListsConsumablesTest : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* row : {"(1, 1, 'Glyphosate', 2, 'H', True)", "(1, 2, 'Tebuconazole', 2, 'F', True)", "(1, 3, 'Old Dieldrin', 2, 'I', False)",
                                "(1, 4, 'Wetter', 2, 'W', True)", "(1, 5, 'Urea', 1, NULL, True)", "(1, 6, 'UAN', 9, NULL, False)",
                                "(1, 7, 'Twine', 4, NULL, True)"})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, CurrentlyInUse) VALUES ") + QLatin1String(row));
        SetCurrentCountry(new TCountry(1));
    }
    void TearDown() override
    {
        SetCurrentCountry(nullptr);
        SetInterfaceLanguageCode(QStringLiteral("EN"));
        WizardData.CurrentMachOpID = 0;
        ListsFixture::TearDown();
    }
};

} // namespace

TEST_F(ListsConsumablesTest, ChemicalsAreChosenByTheirTypeLettersAndUse)
{
    struct Case {
        const char *include, *exclude;
        int options;
        const char* expected;
    };
    for (const Case& c : {Case{"", "", 0, "Glyphosate=1 | Old Dieldrin=3 | Tebuconazole=2 | Wetter=4"},
                          Case{"HF", "", 0, "Glyphosate=1 | Tebuconazole=2"},
                          Case{"", "W", 1, "Glyphosate=1 | Tebuconazole=2"},
                          Case{"hI", "", 0, "Glyphosate=1 | Old Dieldrin=3"}}) {
        TComboBox combo;
        FillChemicalsByChemType(&combo, QLatin1String(c.include), c.options, QLatin1String(c.exclude));
        EXPECT_EQ(ItemEntries(combo.Items()), c.expected) << c.include << '/' << c.exclude;
    }
    TComboBox fertilisers, sundries;
    FillFertilisers(&fertilisers, 0);
    FillSundries(&sundries, 1);
    EXPECT_EQ(ItemEntries(fertilisers.Items()), "UAN=6 | Urea=5");
    EXPECT_EQ(ItemEntries(sundries.Items()), "Twine=7");
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsConsumablesTest, UnitsListTheCountrysSystemAndTheAskedTypes)
{
    for (const char* row : {"(1, 1, 'L', 'Litres', 'V', True, False, False)", "(1, 2, 'mL', 'Millilitres', 'V', True, False, False)",
                            "(1, 3, 'gal', 'Gallons', 'V', False, True, False)", "(1, 4, 'kg', 'Kilograms', 'W', True, False, False)",
                            "(1, 5, 'drum', 'Drums', 'V', True, False, True)", "(1, 6, 'ea', 'Each', 'O', False, False, False)"})
        Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, IsMetric, IsImperial, UserDefined) VALUES ") + QLatin1String(row));
    struct Case {
        const char* types;
        int flags;
        const char* expected;
    };
    for (const Case& c : {Case{"", 0, "Litres\t1 | Millilitres\t2 | Kilograms\t4 | Drums\t5"},
                          Case{"V", ulBuiltIn | ulMapped, "Litres\t1 | Millilitres\t2"},
                          Case{"v", ulUserDefined | ulShortNames | ulMapped, "drum\t5"},
                          Case{"VO", ulMapped, "Litres\t1 | Millilitres\t2 | Drums\t5 | Each\t6"}}) {
        TwwDBComboBox combo;
        FillUnitsList(&combo, QLatin1String(c.types), c.flags);
        EXPECT_EQ(Joined(combo.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)), c.expected) << c.types << ' ' << c.flags;
    }
    // The imperial country lists gallons.
    SetCurrentCountry(new TCountry(3));
    TComboBox plain;
    FillUnitsList(&plain, QStringLiteral("V"), ulBuiltIn);
    EXPECT_EQ(ItemEntries(plain.Items()), "Gallons=3");
}

TEST_F(ListsConsumablesTest, PackagesStartWithTheNoPackageEntry)
{
    Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples, HarvestUnit) VALUES (1, 9, '20 L drum', 1, 20, False)"));
    Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples, HarvestUnit) VALUES (1, 8, 'Bulk bin', 1, 500, True)"));
    TwwDBComboBox combo;
    FillPackages(&combo, 0, 0);
    ASSERT_EQ(combo.Items().Count(), 1);
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("<none>"));
    EXPECT_EQ(combo.ItemIndex(), 0);
    EXPECT_EQ(static_cast<TUnitPackageItem*>(combo.Items().Objects(0))->PackID, -1);

    FillPackages(&combo, 1, 0);
    ASSERT_EQ(combo.Items().Count(), 2);
    const auto* drum = static_cast<TUnitPackageItem*>(combo.Items().Objects(1));
    EXPECT_EQ(drum->PackID, 9);
    EXPECT_EQ(drum->Multiples, 20.0);
    EXPECT_TRUE(ClearComboItems(&combo, true));

    FillPackages(&combo, 1, 1);
    EXPECT_TRUE(combo.MapList());
    EXPECT_EQ(Joined(combo.Items().Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)), "<none>\t | 20 L drum\t9");
    TwwDBComboBox harvest;
    FillHarvestPackages(&harvest, 1);
    EXPECT_EQ(harvest.Items().Strings(0), QStringLiteral("Bulk bin\t8"));
}

TEST_F(ListsConsumablesTest, MachineOperationsPutAnyOperationFirstAndTranslateOutsideEnglish)
{
    for (const char* row : {"(1, 0, 'Any', False, True, NULL)", "(1, 1, 'Disc ploughing', False, True, NULL)",
                            "(1, 20, 'Airseeding', False, True, 7)", "(1, 21, 'Hand weeding', True, True, NULL)"})
        Exec(QStringLiteral("INSERT INTO MachOps (ClientID, MachOpID, Description, IsManual, IsCurrent, InternalMachOpID) VALUES ") + QLatin1String(row));
    TComboBox combo;
    FillMachOps(&combo, 0, -1);
    EXPECT_EQ(ItemEntries(combo.Items()), "Any=0 | Airseeding=20 | Disc ploughing=1");
    SetInterfaceLanguageCode(QStringLiteral("DE"));
    FillMachOps(&combo, 0, -1);
    EXPECT_EQ(ItemEntries(combo.Items()), "Any Operation=0 | Airseeding=20 | Ploughing=1");
    FillMachOps(&combo, 0, 7);
    EXPECT_EQ(ItemEntries(combo.Items()), "Airseeding=20");
    TMultiOutline outline;
    FillManualMachOps(&outline, 0);
    EXPECT_EQ(OutlineTexts(outline), "Any Operation | Hand weeding");
}

TEST_F(ListsConsumablesTest, WorkMethodsFollowTheOperationAndCostTypes)
{
    for (const char* row : {"(1, 1, 'Tractor A', 0, 'A', 'A', 'A', 'A', True, NULL)", "(1, 2, 'Header', 9, 'A', 'A', 'A', 'A', True, NULL)",
                            "(1, 3, 'Boom spray', 8, 'H', 'H', 'H', 'H', True, 4)", "(1, 4, 'Shovel', 0, 'A', 'A', 'A', 'A', True, NULL)"})
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID, ContractCostType, LabourCostType, WorkCostType, "
                            "FuelCostType, IsCurrent, SprayerTypeID) VALUES ")
             + QLatin1String(row));
    Exec(QStringLiteral("UPDATE WorkList SET Manual = True WHERE MethodID = 4"));
    struct Case {
        int options, op;
        const char* costTypes;
        const char* expected;
    };
    for (const Case& c : {Case{0, 0, "", "Tractor A=1"}, Case{0, 9, "", "Header=2 | Tractor A=1"}, Case{0, -1, "", "Boom spray=3 | Header=2 | Tractor A=1"},
                          Case{2, 9, "", "Boom spray=3"}, Case{0, -1, "'H'", "Boom spray=3"}}) {
        TComboBox combo;
        FillWorkMethods(&combo, c.options, c.op, QLatin1String(c.costTypes));
        EXPECT_EQ(ItemEntries(combo.Items()), c.expected) << c.options << ' ' << c.op;
    }
    TMultiOutline outline;
    FillWorkMethods(&outline, 4, 0, QString());
    ASSERT_EQ(outline.ItemCount(), 1);
    EXPECT_EQ(outline.Items(1)->Text(), QStringLiteral("Tractor A") + QChar(0xA0));
    EXPECT_EQ(static_cast<TWorkListItem*>(outline.Items(1)->Data)->MethodID, 1);
    TObject* list = &outline;
    ClearList(list, false, true);
    TComboBox manual;
    FillManualWorkMethods(&manual, 0, 0, QString());
    EXPECT_EQ(ItemEntries(manual.Items()), "Shovel=4");
}

TEST_F(ListsConsumablesTest, MachineryMixesOfTheChosenOperationBecomeMenuEntriesOnce)
{
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID) VALUES (1, 1, 'Tractor', 0)"));
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID) VALUES (1, 2, 'Header', 9)"));
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, MachOpID) VALUES (1, 3, 'Baler', 2)"));
    for (const char* row : {"(1, 'Harvest & cart', 1)", "(1, 'Harvest & cart', 2)", "(1, 'Baling', 3)", "(1, 'Baling', 1)"})
        Exec(QStringLiteral("INSERT INTO MachMixes (ClientID, MixName, MethodID) VALUES ") + QLatin1String(row));
    WizardData.CurrentMachOpID = 9;
    TMenuItem menu(nullptr, QStringLiteral("MixMenu"));
    int clicked = 0;
    FillMixes(&menu, ::Lists()->Query(QStringLiteral("MachMixes")), [&](TObject*) { ++clicked; });
    QStringList captions;
    for (int i = 0; i < menu.Count(); ++i)
        captions << menu.Items(i)->Caption();
    // Baling comes through its operation-0 row; each mix shows once.
    EXPECT_EQ(Joined(captions), "Baling | Harvest && cart");
    EXPECT_TRUE(menu.Enabled());
    menu.Items(1)->Click();
    EXPECT_EQ(clicked, 1);

    TMultiOutline outline;
    FillMachMixes(&outline);
    EXPECT_EQ(OutlineTexts(outline), "Baling |   Baler |   Tractor | Harvest & cart |   Tractor |   Header");
    Exec(QStringLiteral("INSERT INTO LS_BirthsMixes (ClientID, BirthMixID, MixName) VALUES (1, 1, 'Twins')"));
    FillBirthsMixes(&outline);
    EXPECT_EQ(OutlineTexts(outline), "Twins");

    Exec(QStringLiteral("DELETE FROM MachMixes"));
    FillMixes(&menu, ::Lists()->Query(QStringLiteral("MachMixes")));
    EXPECT_FALSE(menu.Enabled());
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsConsumablesTest, HarvestDestinationsByConsumableType)
{
    for (const char* row : {"(1, 1, 'Silo', True, True)", "(1, 2, 'Depot', False, True)", "(1, 3, 'Mill', False, False)", "(2, 4, 'Elsewhere', True, True)"})
        Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm, InventoryStore) VALUES ") + QLatin1String(row));
    struct Case {
        int type;
        const char* expected;
    };
    for (const Case& c : {Case{64, "Depot=2 | Silo=1"}, Case{32, "Depot=2 | Silo=1"}, Case{1, "Depot=2"}}) {
        TComboBox combo;
        FillHarvestDestinations(&combo, 0, c.type);
        EXPECT_EQ(ItemEntries(combo.Items()), c.expected) << c.type;
    }
    TComboBox all;
    FillHarvestDestinationsByKind(&all, 0, QStringLiteral("Destination"), QStringLiteral("HarvDestID"), 1);
    EXPECT_EQ(ItemEntries(all.Items()), "Depot=2 | Mill=3 | Silo=1");
    EXPECT_THROW(FillHarvestDestinationsByKind(&all, 0, QStringLiteral("Destination FROM Farms;--"), QStringLiteral("HarvDestID"), 1), EBadParam);
}

TEST_F(ListsConsumablesTest, FertiliserBlendsAndMonitoringMixesGroupTheirRows)
{
    Exec(QStringLiteral("UPDATE Consumables SET FertType = 1 WHERE ConID = 5"));
    Exec(QStringLiteral("UPDATE Consumables SET FertType = 2 WHERE ConID = 6"));
    Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient) VALUES (1, 'N')"));
    Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient) VALUES (2, 'S')"));
    for (const char* row : {"(1, 5, 1, 46)", "(1, 6, 1, 32)", "(1, 6, 2, 2)"})
        Exec(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES ") + QLatin1String(row));
    TMultiOutline outline;
    FillFertNutrBlends(&outline, false);
    EXPECT_EQ(OutlineTexts(outline), "Urea |   N - 46%");
    FillFertNutrBlends(&outline, true);
    EXPECT_EQ(OutlineTexts(outline), "UAN |   N - 32% |   S - 2% | Urea |   N - 46%");
    EXPECT_EQ(ObjToInt(outline.Items(3)->Data), 6);

    Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 7, 'Soil moisture')"));
    Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 8, 'Canopy')"));
    Exec(QStringLiteral("INSERT INTO CMonItems (ClientID, CropID, ItemID) VALUES (1, 5, 8)"));
    for (const char* row : {"(1, 'Weekly', 7)", "(1, 'Weekly', 8)", "(1, 'Barley check', 8)"})
        Exec(QStringLiteral("INSERT INTO CmonMixes (ClientID, MixName, CmonItemID) VALUES ") + QLatin1String(row));
    FillCmonMixes(&outline, 0, 5);
    // The mixes in name order, each with its items (in the order the engine gives them).
    const std::string mixes = OutlineTexts(outline);
    EXPECT_TRUE(mixes == "Barley check |   Canopy | Weekly |   Soil moisture |   Canopy" || mixes == "Barley check |   Canopy | Weekly |   Canopy |   Soil moisture")
        << mixes;
    FillCmonMixes(&outline, 0, 6);
    EXPECT_EQ(OutlineTexts(outline), "Weekly |   Soil moisture");
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsConsumablesTest, AnyOperationMovesToTheTopOfAnOutline)
{
    for (const char* row : {"(1, 0, 'Zz any', False, True)", "(1, 1, 'Disc ploughing', False, True)", "(1, 20, 'Airseeding', False, True)"})
        Exec(QStringLiteral("INSERT INTO MachOps (ClientID, MachOpID, Description, IsManual, IsCurrent) VALUES ") + QLatin1String(row));
    TMultiOutline outline;
    FillMachOps(&outline, 1, -1);
    EXPECT_EQ(OutlineTexts(outline), "Zz any | Airseeding | Disc ploughing");
    EXPECT_EQ(ObjToInt(outline.Items(1)->Data), 0);
}
