// The units of measure beyond conversion: a unit by its ID, the smallest and largest unit of a type in
// the current measurement system, and the packages of units of the current dataset.

#include "Shared/Shell/UnitsList.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

TUnitRecord TestUnit(int id, const char* type, double scale, bool metric, bool userDefined = false)
{
    TUnitRecord u;
    u.UnitID = id;
    u.TypeLetter = QString::fromLatin1(type);
    u.Scale = scale;
    u.IsMetric = metric;
    u.IsImperial = !metric;
    u.UserDefined = userDefined;
    u.LongName = GetStandardUnitName(id, QStringLiteral("units"), 0);
    return u;
}

int UnitIdOf(const TUnitRecord* unit)
{
    return unit ? unit->UnitID : 0;
}

} // namespace

TEST(UnitsOfMeasure, TheSmallestAndLargestUnitOfATypeInTheMeasurementSystem)
{
    // Grams, kilograms, tonnes, a user's 500 t load and pounds; Each, a user's dozen and a tray of 1.
    SetUnitsList({TestUnit(1, "M", 0.001, true), TestUnit(2, "M", 1, true), TestUnit(3, "M", 1000, true), TestUnit(90, "M", 500000, true, true),
                  TestUnit(91, "M", 0.0001, true, true), TestUnit(19, "M", 0.4536, false), TestUnit(92, "O", 1, true), TestUnit(16, "O", 1, true),
                  TestUnit(93, "O", 12, true, true)});
    const bool metric = IsMetric();
    const auto restore = qScopeGuard([metric] {
        FreeUnitsList();
        SetIsMetric(metric);
    });
    SetIsMetric(true);
    struct Case {
        const char* search;
        const char* type;
        int unitID; // 0: none
    };
    const Case cases[] = {
        {"smallest", "M", 1},     {"largest", "M", 3},       {"any", "M", 91},          {"smallest", "O", 92},
        {"largest", "O", 16},     {"any", "O", 16},          {"smallest", "m", 0},      {"largest", "V", 0},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        const TUnitRecord* found = QLatin1String(c.search) == QLatin1String("smallest") ? GetSmallestUnitForType(type)
                                   : QLatin1String(c.search) == QLatin1String("largest") ? GetLargestUnitForType(type)
                                                                                          : GetSmallestUnitForTypeAny(type);
        EXPECT_EQ(UnitIdOf(found), c.unitID) << c.search << " " << c.type;
    }
    SetIsMetric(false);
    EXPECT_EQ(UnitIdOf(GetLargestUnitForType(QStringLiteral("M"))), 19);

    // A unit by its ID: none for a missing one only when that is allowed.
    EXPECT_EQ(UnitIdOf(GetUnitInfo(3)), 3);
    EXPECT_EQ(GetUnitInfo(77, 1), nullptr);
    try {
        GetUnitInfo(77);
        ADD_FAILURE() << "a missing unit was found";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unit 77 not found!"));
    }
    EXPECT_EQ(GetUnitTypeNameForUnit(16), QStringLiteral("Other"));
    // A copy outlives the list it was taken from.
    const std::unique_ptr<TUnitRecord> copy = CopyUnitInfo(*GetUnitInfo(3));
    FreeUnitsList();
    SetUnitsList({TestUnit(2, "M", 1, true)});
    EXPECT_EQ(copy->UnitID, 3);
    EXPECT_EQ(copy->Scale, 1000);
    EXPECT_EQ(copy->LongName, QStringLiteral("Tonnes"));
}

namespace {

class Packages : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, 6, 'L', 'Litres', 'V', 1, True, False)");
        Exec("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, 2, 'kg', 'Kilograms', 'M', 1, True, False)");
        Exec("INSERT INTO Packages (ClientID, PackID, PackName, ShortName, UnitID, Multiples) VALUES (1, 4, '20 Litre Drum', '20L', 6, 20)");
        Exec("INSERT INTO Packages (ClientID, PackID, PackName, ShortName, UnitID, Multiples) VALUES (1, 5, 'Bulka Bag', 'BB', 2, 1000)");
        RefreshUnitsList();
    }
    void TearDown() override
    {
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
};

} // namespace

TEST_F(Packages, APackageByItsIDAndAMissingOne)
{
    EXPECT_TRUE(GetPackageRow(4));
    EXPECT_FALSE(GetPackageRow(9));
    EXPECT_EQ(GetPackageMultiples(5), 1000);
    EXPECT_EQ(GetPackageUnitScale(4), 1);
    EXPECT_EQ(GetPackageName(4), QStringLiteral("20 Litre Drum"));
    EXPECT_EQ(GetPackageShortName(5), QStringLiteral("BB"));
    EXPECT_EQ(GetPackageUnitType(5), QStringLiteral("M"));
    for (const auto& read : std::initializer_list<std::function<void()>>{[] { GetPackageMultiples(9); }, [] { GetPackageName(9); },
                                                                          [] { GetPackageUnitType(9); }}) {
        try {
            read();
            ADD_FAILURE() << "a missing package was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Package 9 not found!"));
        }
    }
}
