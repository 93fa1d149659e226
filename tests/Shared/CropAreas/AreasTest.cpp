// Area objects loaded from records and paddocks, compared, listed and written into records; the area
// unit; the overhead centres and their shares; the questions over all cropping records.

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/Support/ServerTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <vector>

namespace {

// Gives one farm with two current paddocks and one that is no longer current, and an overhead
// centre. Centres are stored like paddocks but under farm -20, so a query that forgets this farm
// number would count them as land.
class Areas : public CroppingFixture {
protected:
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -20, 'General Overheads')"));
        // The two numbers are the size and the arable area. They differ for Creek and Flat, so a
        // test can tell which of them a result was taken from.
        Paddock(5, 1, "Creek", 50, 40, true);
        Paddock(6, 1, "Flat", 30, 20, true);
        Paddock(7, 1, "Old", 100, 100, false);
        Paddock(8, -20, "Rates", 3, 3, true);
    }
    void TearDown() override
    {
        // The setting is stored outside the fixture's own members, so it is switched off again
        // before the base class takes its setup down.
        SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false);
        CroppingFixture::TearDown();
    }
    // Inserts a paddock or centre. The current flag is written as -1 for true, and without a code
    // the column becomes NULL instead of an empty text.
    void Paddock(int pdk, int farm, const char* name, double size, double arable, bool current, const char* code = nullptr)
    {
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent, ACCode) VALUES (1, %1, %2, '%3', %4, %5, %6, %7)")
                 .arg(pdk)
                 .arg(farm)
                 .arg(QString::fromLatin1(name))
                 .arg(size)
                 .arg(arable)
                 .arg(current ? -1 : 0)
                 .arg(code ? QStringLiteral("'%1'").arg(QString::fromLatin1(code)) : QStringLiteral("NULL")));
    }
    static void Overheads(bool on) { SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), on); }
    // The area of the first row of a query.
    static std::unique_ptr<TAreaInfo> Load(const QString& sql)
    {
        // Asks for errors to be raised again, so a faulty statement fails the test instead of
        // giving no area.
        const auto q = OpenQuery(sql, ooReRaise);
        // The caller owns the returned area, and it outlives the query, which closes at the end of
        // this function.
        return std::unique_ptr<TAreaInfo>(CreateAreaInfoFromDataSet(q.get()));
    }
    // Sets only the keys and looks nothing up, so names and areas stay as the constructor left
    // them. The caller owns the result; lists take it over as a raw pointer.
    static TAreaInfo* Area(int pdk, const char* year, const char* code, int crop = -1)
    {
        auto* a = new TAreaInfo;
        a->PdkID = pdk;
        a->Year = QString::fromLatin1(year);
        a->CropCode = QString::fromLatin1(code);
        a->CropID = crop;
        return a;
    }
};

} // namespace

TEST_F(Areas, RecordsLoadTheirPaddockAndCropAreas)
{
    // The sowing record has the code in lower case and an area of 30, unlike the records below, so
    // the search for it must ignore case and its area is recognisable.
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area) VALUES (1, 1, 5, '2005', 'a', 30)"));
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area) VALUES (1, 2, 5, '2005', '', 12)"));
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area) VALUES (1, 3, 5, '2005', 'A', 12)"));
    struct Case {
        QString sql;
        const char* code;
        double cropped, worked;
    };
    // The columns present decide the result. Without an Area column, both areas are the arable 40.
    // With one, the worked area is the record's 12 while the cropped area stays 40, or 30 for the
    // sown crop A. A CroppedArea column of 25 overrides both. A missing or empty crop code becomes
    // "#", the whole paddock.
    for (const Case& c : {Case{"SELECT PdkID, [Year] FROM FertRecs WHERE JobNo = 2", "#", 40, 40},
                          Case{"SELECT PdkID, [Year], CropCode, Area FROM FertRecs WHERE JobNo = 2", "#", 40, 12},
                          // A crop's area is its sowing record's, found without regard to case.
                          Case{"SELECT PdkID, [Year], CropCode, Area FROM FertRecs WHERE JobNo = 3", "A", 30, 12},
                          Case{"SELECT PdkID, [Year], CropCode, Area, 25 AS CroppedArea FROM FertRecs WHERE JobNo = 3", "A", 25, 25}}) {
        const auto area = Load(c.sql);
        EXPECT_EQ(area->CropCode, QString::fromLatin1(c.code)) << c.sql.toStdString();
        EXPECT_EQ(area->CroppedArea, c.cropped) << c.sql.toStdString();
        EXPECT_EQ(area->WorkedArea, c.worked) << c.sql.toStdString();
        EXPECT_EQ(area->Pdk, QStringLiteral("Creek"));
        EXPECT_EQ(area->Farm, QStringLiteral("Home"));
        EXPECT_EQ(area->FarmID, 1);
        // Size is the paddock's full 50 in all four cases, whatever the record's own area is.
        EXPECT_EQ(area->Size, 50);
        EXPECT_EQ(area->Year, QStringLiteral("2005"));
    }

    TAreaInfo whole;
    // Loading by paddock differs from loading a record without an area: the cropped area is the
    // arable 20, but the worked area is the full size of 30.
    whole.LoadForPaddock(6);
    EXPECT_EQ(whole.CropCode, QStringLiteral("#"));
    EXPECT_EQ(whole.CroppedArea, 20);
    EXPECT_EQ(whole.WorkedArea, 30) << "the whole paddock works its size";
    // The area in the description is the worked one, and the empty season leaves a gap before the
    // comma.
    EXPECT_EQ(DescribeAreaInfo(&whole), QStringLiteral("AreaInfo for Farm Home (1), Pdk Flat (6), Year , CropCode # Area: 30.00"));
}

TEST_F(Areas, OverheadCentresAreAreasOnlyWhileOverheadsAreRecorded)
{
    Overheads(false);
    // The condition is built with the setting as it is at this moment. The string does not follow
    // a later change, which is why the check with overheads on builds it again.
    const QString centreRows = QStringLiteral("SELECT Pdk FROM PdkStats WHERE ") + MakeClientWhereWithOverheads(0, QStringLiteral("PdkStats"))
                               + QStringLiteral(" ORDER BY Pdk");
    // Old is listed although it is not current: this condition does not filter on IsCurrent.
    EXPECT_EQ(Rows(centreRows), (QStringList{"Creek", "Flat", "Old"})) << "no farm -20 row";
    const QString farms = QStringLiteral("SELECT Farm FROM Farms INNER JOIN PdkStats ON Farms.FarmID = PdkStats.FarmID WHERE ")
                          + MakeClientWhereWithOverheadsFor2Tables(0, QStringLiteral("PdkStats"), QStringLiteral("Farms"));
    EXPECT_FALSE(Rows(farms).contains(QStringLiteral("General Overheads")));
    // The same paddock 8 is a plain area while the setting is off, so the stored farm number alone
    // does not make it an overhead centre.
    EXPECT_FALSE(Load(QStringLiteral("SELECT 8 AS PdkID"))->IsOverheads);

    Overheads(true);
    // The configured name takes the place of the farm's stored name, as the loaded centre shows
    // below.
    SetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QStringLiteral("Overheads"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk FROM PdkStats WHERE ") + MakeClientWhereWithOverheads(0, QStringLiteral("PdkStats"))
                   + QStringLiteral(" ORDER BY Pdk")),
              (QStringList{"Creek", "Flat", "Old", "Rates"}));
    const auto centre = Load(QStringLiteral("SELECT 8 AS PdkID"));
    EXPECT_TRUE(centre->IsOverheads);
    EXPECT_EQ(centre->Farm, QStringLiteral("Overheads"));
    // A second centre with a code but no area, to contrast with Rates, which has an area but no
    // code.
    Paddock(9, -20, "Insurance", 0, 0, true, "INS");
    Exec(QStringLiteral("INSERT INTO Formulae (Year1, Year2) VALUES ('2005', '2006')"));
    // The rows come sorted by name. PROJECTS with number -777 is not in the paddock table but is
    // added by the query, and its first column is 0 where stored centres have 1.
    EXPECT_EQ(Rows(MakeOverheadCentresSQL(true, true, true)), (QStringList{"1|Insurance|9|0|INS|2", "0|PROJECTS|-777|0|PROJECTS|0",
                                                                           "1|Rates|8|3|NULL|2"}));
    // With the last two arguments off, both the added PROJECTS row and Insurance drop out and
    // Rates remains.
    EXPECT_EQ(Rows(MakeOverheadCentresSQL(true, false, false)), QStringList{"1|Rates|8|3|NULL|2"});
    Overheads(false);
    // The variant for shared centres also leaves farm -20 out while overheads are off.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk FROM PdkStats WHERE ") + MakeClientWhereWithSharedCentres(0, QStringLiteral("PdkStats"))
                   + QStringLiteral(" ORDER BY Pdk")),
              (QStringList{"Creek", "Flat", "Old"}));
}

TEST_F(Areas, OverheadSharesGoByArea)
{
    struct Case {
        double total, area, totalArea, share;
    };
    // The share is total times area over total area, rounded to four decimals: 1000 * 1 / 3 gives
    // 333.3333. The comparison is tight enough to fail without the rounding. A total area of 0
    // gives a share of 0 instead of a division by zero.
    for (const Case c : {Case{10000, 40, 400, 1000}, Case{1000, 1, 3, 333.3333}, Case{1000, 2, 3, 666.6667}, Case{1000, 1, 0, 0}})
        EXPECT_DOUBLE_EQ(CalculateProRateredOverheadTotalForArea(c.total, c.area, c.totalArea), c.share) << c.area << " of " << c.totalArea;

    // 40 for Creek and 20 for Flat. Old is left out as not current, and the centre's 3 is not
    // added.
    EXPECT_EQ(GetTotalPaddockArea(0, QStringLiteral("AArea"), QString()), 60) << "current paddocks without the centres";
    // No paddock was stored for client 2, so the sum over no rows must come back as 0, not as a
    // null.
    EXPECT_EQ(GetTotalPaddockArea(2, QStringLiteral("AArea"), QString()), 0);
    // The field name goes into the SQL as it stands, so a name that needs brackets is passed with
    // them.
    EXPECT_EQ(GetTotalPaddockArea(0, QStringLiteral("[Size]"), QStringLiteral("PdkID = 5")), 50);
    EXPECT_EQ(GetOverheadCentresArea(true, false, QString(), QStringLiteral("AArea")), 3);

    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total) VALUES (1, 8, '2005', 900)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total) VALUES (1, 8, '2006', 50)"));
    // Creek's own 7000 is there to be ignored: overhead totals take the rows of centres, not those
    // of paddocks.
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total) VALUES (1, 5, '2005', 7000)"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], Total, BudgetID) VALUES (1, 8, '2009', 600, 4)"));
    EXPECT_EQ(GetOnFarmOverheadsTotalValue(0, QStringLiteral("2005"), 0, QString()), 900);
    // An empty season adds up both seasons of the centre, 900 and 50.
    EXPECT_EQ(GetOnFarmOverheadsTotalValue(0, QString(), 8, QString()), 950);
    // The row of budget 4 is stored under 2009, yet it is found when 2005 is asked for: with a
    // budget the season does not limit the sum.
    EXPECT_EQ(GetOnFarmOverheadsTotalValue(4, QStringLiteral("2005"), 0, QString()), 600) << "a budget's season is its own";
    // Joins the total and the share: 900 * 40 / 60 is 600.
    EXPECT_EQ(GetOnFarmProRateredOverheadsForArea(0, QStringLiteral("2005"), 40, 60, 8), 600);
}

TEST_F(Areas, TheAreaUnitFollowsTheCountry)
{
    // Fills just the fields this test needs. The plural is the name with an "s" added, and a unit
    // is either metric or imperial, never both.
    const auto unit = [](int id, const char* name, const char* shortSingular, double scale, bool imperial) {
        TUnitRecord u;
        u.UnitID = id;
        u.LongName = QString::fromLatin1(name) + QLatin1Char('s');
        u.LongSingular = QString::fromLatin1(name);
        u.ShortName = u.ShortSingular = QString::fromLatin1(shortSingular);
        u.TypeLetter = QStringLiteral("A");
        u.Scale = scale;
        u.IsMetric = !imperial;
        u.IsImperial = imperial;
        return u;
    };
    // The acre has a scale of 1 here but 4046.8564224 is expected below, so its factor in square
    // metres does not come from this field. The factors of the hectare and the feddan equal their
    // listed scales.
    SetUnitsList({unit(10, "Sq. Metre", "m2", 1, false), unit(11, "Hectare", "ha", 10000, false), unit(25, "Acre", "ac", 1, true),
                  unit(41, "Feddan", "Fed", 4200.83, false)});
    // Country, units list, area unit and debug log are global. The guard restores them even when
    // one of the assertions below leaves the test early.
    const auto restore = qScopeGuard([] {
        SetCurrentCountry(nullptr);
        SetIsMetric(true);
        FreeUnitsList();
        DestroyGlobalAreaUnitObject();
        SetDebugLogging(false);
    });
    struct Case {
        int country, unit;
        double scale;
    };
    for (const Case c : {Case{3, 25, 4046.8564224}, Case{12, 41, 4200.83}, Case{1, 11, 10000}}) {
        auto* country = new TCountry(0);
        SetCurrentCountry(country);
        // The number is set after the country has become the current one, and the area unit must
        // still follow it.
        country->SetID(c.country);
        // Nothing asks for a rebuild between the cases, so the unit has to notice the change of
        // country by itself.
        const TUnitRecord* area = GlobalAreaUnit();
        // Ends the test here, because the lines below read through the pointer.
        ASSERT_NE(area, nullptr) << c.country;
        EXPECT_EQ(area->UnitID, c.unit) << c.country;
        EXPECT_DOUBLE_EQ(area->ConvertToScale, c.scale) << c.country;
        EXPECT_EQ(area->ConvertToLabelLong, QStringLiteral("Sq. Metre"));
    }

    // The reason for the failure is checked in the debug log, so logging must be on before the
    // attempt.
    SetDebugLogging(true);
    SetUnitsList({});
    EXPECT_FALSE(CreateGlobalAreaUnitObject());
    // After the failed attempt the unit of the last country must be gone; a caller gets null
    // instead of a unit from the old list.
    EXPECT_EQ(GlobalAreaUnit(), nullptr);
    QFile log(DebugLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("Reason : Units List exists but not populated (COUNT = 0)")));
}

TEST_F(Areas, ListsCompareFindAndKeepTheirAreas)
{
    // The count covers the whole process, so the test compares differences instead of absolute
    // numbers.
    const int before = TAreaInfo::LiveCount();
    // Keeps the addresses of the listed areas beyond the life of the list, both to check them and
    // to free them at the end.
    TAreaInfo* kept[2] = {};
    {
        auto list = std::make_unique<TAreaList>();
        // An empty list has no common crop and gives -1, the same value as a list of different
        // crops.
        EXPECT_EQ(GetCommonCropID(list.get()), -1);
        list->Add(Area(5, "2005", "A", 3));
        EXPECT_EQ(GetCommonCropID(list.get()), 3);
        list->Add(Area(6, "2005", "a", -1));
        // One area has crop 3 and the other none, so there is no common crop: an unset crop counts
        // as a difference and is not skipped.
        EXPECT_EQ(GetCommonCropID(list.get()), -1);

        // Letter case separates equal areas but not the key search.
        std::unique_ptr<TAreaInfo> probe(Area(6, "2005", "A"));
        EXPECT_EQ(list->IndexOfArea(probe.get()), -1);
        // The key is paddock number, season and crop code written together: "62005A" is paddock 6,
        // season 2005, code A. It finds the area stored with "a", which the comparison above
        // treated as different.
        EXPECT_EQ(FindSameAreaObject(QStringLiteral("62005A"), list.get()), list->GetItem(1));
        EXPECT_EQ(FindSameAreaObject(QStringLiteral("72005A"), list.get()), nullptr);
        // Without a list the search falls back to the wizard's list. With that unset as well it
        // raises an exception, which callers can tell apart from the null for "not found".
        try {
            FindSameAreaObject(QStringLiteral("52005A"), nullptr);
            ADD_FAILURE() << "no wizard list";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("FindSameAreaObject()) - AreaList undefined"));
        }
        // The wizard data only borrows the list here, so the pointer is cleared again before the
        // list is destroyed.
        WizardData.AreaList = list.get();
        EXPECT_EQ(FindSameAreaObject(QStringLiteral("52005a"), nullptr), list->GetItem(0));
        WizardData.AreaList = nullptr;

        TAreaList copies;
        copies.AddCopies(list.get());
        // The copies are separate objects, so this match is by content and not by address.
        EXPECT_EQ(copies.IndexOfArea(list->GetItem(1)), 1);
        copies.RemoveArea(copies.GetItem(0));
        EXPECT_EQ(copies.Count(), 1);
        FreeAreaListItems(&copies);
        // Two areas in the first list and the probe remain. FreeAreaListItems freed one copy, and
        // the other had already been freed by RemoveArea, so a pointer to a removed area must not
        // be used again.
        EXPECT_EQ(TAreaInfo::LiveCount(), before + 3);
        kept[0] = list->GetItem(0);
        kept[1] = list->GetItem(1);
    }
    // The probe was freed at the end of the block, which leaves the two listed areas.
    EXPECT_EQ(TAreaInfo::LiveCount(), before + 2) << "a list freed without FreeAreaListItems leaves its areas alive";
    EXPECT_TRUE(TAreaInfo::IsAreaInfo(kept[0]) && TAreaInfo::IsAreaInfo(kept[1]));
    delete kept[0];
    delete kept[1];
}

TEST_F(Areas, RecordsTakeTheAreasKeysAndWorkedArea)
{
    // The worked area is set and the cropped area is not, so the value written to the record shows
    // which of the two is used.
    std::unique_ptr<TAreaInfo> area(Area(5, "2005", "B", 7));
    area->Farm = QStringLiteral("Home");
    area->FarmID = 1;
    area->Pdk = QStringLiteral("Creek");
    area->WorkedArea = 12.5;
    area->VarietyID = 9;
    // The query must be opened live, since a row is added through it.
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM FertRecs"), ooLive | ooReRaise);
    q->Append();
    WriteAreaToRecord(area.get(), q.get());
    // The job is no part of an area, so the test fills it in itself before posting.
    q->FieldByName("JobNo")->SetAsInteger(1);
    q->Post();
    // The record's Area column holds the worked area of 12.5, next to the keys and the crop and
    // variety numbers.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], CropCode, Area, CropID, VarietyID FROM FertRecs")),
              QStringList{"5|2005|B|12.5|7|9"});

    std::unique_ptr<TAreaInfo> clone(CloneAreaInfo(area.get()));
    EXPECT_EQ(clone->Pdk, QStringLiteral("Creek"));
    // The clone is another object, so equality here means equal keys, not the same address.
    EXPECT_TRUE(AreasEqual(clone.get(), area.get()));
}

// Copies name their crop and variety as the tables name them at the time, however many areas are
// copied (past the first few keys the names are kept from one read of the table): after a rename by
// the program, and by another program once the program is back in its event loop.
TEST_F(Areas, CopiesNameTheirCropAndVarietyAsTheTablesNameThemNow)
{
    // Forty varieties are enough to go past the first few single lookups and reach the names kept
    // from a whole read, so both ways are tested. Variety v belongs to crop v % 3.
    constexpr int Crops = 3, Varieties = 40, FirstCrop = 7001, FirstVariety = 7101;
    for (int c = 0; c < Crops; ++c)
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, %1, 'Crop %2')").arg(FirstCrop + c).arg(c));
    for (int v = 0; v < Varieties; ++v)
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, %1, %2, 'Variety %3')")
                 .arg(FirstVariety + v)
                 .arg(FirstCrop + v % Crops)
                 .arg(v));
    // The names of copies of an area of each variety, and of areas whose crop or variety is unknown
    // or not set.
    const auto copiedNames = [&] {
        QStringList names;
        std::vector<std::pair<int, int>> keys;
        for (int v = 0; v < Varieties; ++v)
            keys.push_back({FirstCrop + v % Crops, FirstVariety + v});
        // Numbers that no table row has; they give a placeholder such as "(Crop 6999 missing)".
        keys.push_back({6999, 6998});
        // -1 means not set and gives empty names instead of a placeholder, hence the lone "/" at
        // the end of the expected text.
        keys.push_back({-1, -1});
        for (const auto& [crop, variety] : keys) {
            std::unique_ptr<TAreaInfo> area(Area(5, "2005", "A", crop));
            area->VarietyID = variety;
            std::unique_ptr<TAreaInfo> copy(CloneAreaInfo(area.get()));
            names << copy->CropName + QLatin1Char('/') + copy->VarietyName;
            // The source was created without names, so cloning must have filled them in on the
            // source as well as on the copy.
            EXPECT_EQ(area->CropName, copy->CropName) << "the source keeps the name it was given";
        }
        return names.join(QStringLiteral("; ")).toStdString();
    };
    // Builds the same text from the test's own numbers. Variety 5 belongs to crop 5 % 3 = 2, so
    // after the rename its entry reads "Crop 2/Renamed here".
    const auto expected = [&](const QString& renamed, const QString& added) {
        QStringList names;
        for (int v = 0; v < Varieties; ++v)
            names << QStringLiteral("Crop %1/%2").arg(v % Crops).arg(v == 5 && !renamed.isEmpty() ? renamed : QStringLiteral("Variety %1").arg(v));
        names << QStringLiteral("(Crop 6999 missing)/") + (added.isEmpty() ? QStringLiteral("(Variety 6998 missing)") : added) << QStringLiteral("/");
        return names.join(QStringLiteral("; ")).toStdString();
    };
    EXPECT_EQ(copiedNames(), expected(QString(), QString()));
    // By now the names may come from memory, and they must read the same as when they came from
    // the table.
    EXPECT_EQ(copiedNames(), expected(QString(), QString())) << "a second run of copies";

    // Goes through the program's own SQL call, and the new name is expected at once, with no turn
    // of the event loop in between. Names kept in memory must therefore be dropped by the
    // statement itself.
    ExecuteSQL(QStringLiteral("UPDATE CropVarieties SET Variety = 'Renamed here' WHERE VarietyID = %1").arg(FirstVariety + 5));
    EXPECT_EQ(copiedNames(), expected(QStringLiteral("Renamed here"), QString())) << "renamed by the program";

    // Another program renames a variety and adds the missing one.
    const QString rename = QStringLiteral("UPDATE CropVarieties SET Variety = 'Renamed there' WHERE VarietyID = %1").arg(FirstVariety + 5);
    // Adds the variety that was missing but not its crop, so "(Crop 6999 missing)" stays in the
    // expected text.
    const QString add = QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 6998, %1, 'Added there')").arg(FirstCrop);
    if (OnServer()) {
        // The write needs a connection of its own; through the program's connection it would count
        // as the program's own change.
        TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
        c->Execute(rename);
        c->Execute(add);
    } else {
        sqlite3* c = nullptr;
        // Opens the database file directly with SQLite, past the program's data layer, so nothing
        // in the program is told about the write.
        ASSERT_EQ(sqlite3_open(TavFile.toUtf8().constData(), &c), SQLITE_OK);
        for (const QString& sql : {rename, add})
            EXPECT_EQ(sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.toStdString();
        sqlite3_close(c);
    }
    // Gives the program the one turn of its event loop after which outside changes must be seen.
    // Without it the copies could still show the names read before.
    QCoreApplication::processEvents();
    EXPECT_EQ(copiedNames(), expected(QStringLiteral("Renamed there"), QStringLiteral("Added there"))) << "changed by another program";
}

TEST_F(Areas, QuestionsOverAllCroppingRecords)
{
    // Three equal rows without a cost: the counts below must count rows, not distinct jobs, and
    // the sums must cope with nulls.
    for (int i = 0; i < 3; ++i)
        Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, PABRID, TotCst) VALUES (1, 40, 5, '2005', 'A', %1, 0, NULL)")
                 .arg(EncodeDate(2005, 9, 1)));
    // Differs from the fertiliser rows in season, crop code, date, PABRID and cost, so each
    // question below can tell the two tables apart.
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, PABRID, TotCst) VALUES (1, 40, 5, '2006', '#', %1, -1, 25)")
             .arg(EncodeDate(2006, 2, 1)));
    Exec(QStringLiteral("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year]) VALUES (1, 40, 5, '2005')"));
    EXPECT_EQ(CountCroppingRecsForJob(40, 0), 4) << "three fertiliser rows and one chemical row";
    // The soil row lies in one of the test tables, which are searched only when the option asks
    // for them; it makes 4 into 5.
    EXPECT_EQ(CountCroppingRecsForJob(40, crTestTables), 5);
    // An empty crop code does not limit the count: the rows with code A are found. The chemical
    // row is of season 2006 and stays out.
    EXPECT_EQ(CountCroppingRecsForPaddockSeason(5, QStringLiteral("2005"), QString(), 0), 3);
    EXPECT_EQ(CountCroppingRecsForCrop(5, QStringLiteral("2005"), QStringLiteral("A"), 0, QString()), 3);
    // The extra condition is passed as SQL text and applied in every table searched; the chemical
    // row alone fulfils it.
    EXPECT_EQ(CountCroppingRecsForPaddock(5, QStringLiteral("(PABRID = -1)"), 0), 1);
    EXPECT_EQ(CountCroppingRecsForDate(EncodeDate(2005, 9, 1), QString(), 0), 3);
    EXPECT_EQ(CountCroppingRecsForPABR(-1, 0), 1);
    // The value is bound by name through the list at the end, so it does not have to be written
    // into the condition.
    EXPECT_EQ(CountCroppingRecsInTable(QStringLiteral("FertRecs"), QStringLiteral("WHERE ([FertRecs].JobNo = :Job)"), 0, {{"Job", 40}}), 3);

    struct Case {
        const char* table;
        int operation;
        const char* expression;
        int options;
        // The expected value after conversion to a number; -1 is the default that the call below
        // passes in.
        double result;
    };
    // The sum over null costs is null and gives the default of -1, while skipping nulls gives 0.
    // An empty table name searches all tables: operation 0 adds up, 1 takes the lowest and 2 the
    // highest. With nulls skipped the lowest cost is 25, so a null is not taken for the smallest
    // value. Operation 7 gives 0, not the default.
    for (const Case c : {Case{"FertRecs", 0, "SUM(TotCst)", 0, -1}, Case{"FertRecs", 0, "TotCst", crSkipNulls, 0},
                         Case{"", 0, "TotCst", crSkipNulls, 25}, Case{"", 1, "Val([Year])", 0, 2005}, Case{"", 2, "Val([Year])", 0, 2006},
                         Case{"", 1, "TotCst", crSkipNulls, 25}, Case{"", 7, "TotCst", 0, 0}}) {
        Variant result;
        GetValueFromCroppingRecs(QString::fromLatin1(c.table), c.operation, QString::fromLatin1(c.expression), QString(), c.options, -1,
                                 result);
        EXPECT_EQ(result.toDouble(), c.result) << c.table << " " << c.operation << " " << c.expression << " " << c.options;
    }

    // A DELETE gives an empty string here, while the SELECT below is joined over the tables.
    EXPECT_EQ(BuildSQLFromAllCroppingRecs(QStringLiteral("DELETE FROM %s"), QStringLiteral(";"), CroppingRecordTables(), 0), QString());
    // mid(1) drops the first table of the list, so the text starts with ChemRecs. The four test
    // tables follow in their fixed order, and the joining word stands between the parts but not
    // after the last.
    EXPECT_EQ(BuildSQLFromAllCroppingRecs(QStringLiteral("SELECT JobNo FROM %s"), QStringLiteral("UNION"),
                                          CroppingRecordTables().mid(1), crTestTables),
              QStringLiteral("SELECT JobNo FROM ChemRecs UNION SELECT JobNo FROM SoilRecs UNION SELECT JobNo FROM SapRecs UNION SELECT "
                             "JobNo FROM LeafRecs UNION SELECT JobNo FROM NutrientRecs"));

    // For each kind the table name goes after the first part and replaces the %s in the second:
    // UPDATE ChemRecs SET TotCst = 1 WHERE (ChemRecs.JobNo = :Job).
    SQLExecuteOnAllCroppingRecs({3, 5}, QStringLiteral("UPDATE"), QStringLiteral("SET TotCst = 1 WHERE (%s.JobNo = :Job)"), QString(), 0,
                                {{"Job", 40}});
    // Three fertiliser rows and one chemical row, each with a cost of 1 now; the old cost of 25
    // has been overwritten.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SUM(TotCst) FROM FertRecs")).toInt() + Scalar(QStringLiteral("SELECT SUM(TotCst) FROM ChemRecs")).toInt(), 4);
    // Kind 2 has no table: the walk stops; raised, shown or dropped by the flags.
    EXPECT_THROW(SQLExecuteOnAllCroppingRecs({2, 5}, QStringLiteral("DELETE FROM"), QString(), QStringLiteral("Test"), crRaise), Exception);
    // Without flags the failure is dropped silently: no exception and, as the next line checks, no
    // dialog. A caller then has no sign that the statements did not run.
    SQLExecuteOnAllCroppingRecs({2, 5}, QStringLiteral("DELETE FROM"), QString(), QStringLiteral("Test"), 0);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    // With both flags set the error is shown, and no exception leaves the call, since that would
    // fail this test. Showing takes the place of raising.
    SQLExecuteOnAllCroppingRecs({2, 5}, QStringLiteral("DELETE FROM"), QString(), QStringLiteral("Test"), crRaise | crShow);
    EXPECT_EQ(Dialogs.Shown.size(), 1);
    // Kind 5 came after the failing kind 2 in all three calls, and its rows are still there.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs")).toInt(), 3) << "nothing ran after the failure";
}

TEST_F(Areas, PerennialRecordsAreCountedOverTheirCropAreas)
{
    // The perennial crop V lies in two seasons, one of them only in the budget table. W is another
    // perennial in the same paddock and season, so a count that ignored the perennial number would
    // be too high.
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, PerennialID) VALUES (1, 5, '2005', 'V', 77)"));
    Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, PerennialID, BudgetID) VALUES (1, 5, '2006', 'V', 77, 4)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, PerennialID) VALUES (1, 5, '2005', 'W', 78)"));
    for (const char* year : {"2005", "2006", "2006"})
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, PdkID, [Year], CropCode) VALUES (1, 1, 5, '%1', 'V')").arg(QString::fromLatin1(year)));
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, PdkID, [Year], CropCode) VALUES (1, 1, 5, '2005', 'W')"));
    // One record of 2005 and two of 2006: the crop areas are gathered from the actual and the
    // budget table, and the records are counted over both.
    EXPECT_EQ(CountPerennialCropRecords(5, 77, 0), 3);
    const int first = CountPerennialCropRecords(5, 77, 0x10);
    // The result depends on which crop area is searched first, 1 for season 2005 or 2 for 2006.
    // With this option it answers whether records exist, not how many.
    EXPECT_TRUE(first == 1 || first == 2) << "stops at the first crop area with records: " << first;
    EXPECT_EQ(CountPerennialCropRecords(6, 77, 0), 0);
}

TEST(DiaryGridRows, CopiesKeepEveryField)
{
    // Sets numbers, texts and a date, so that a field of each sort has to come through the copy.
    TDiaryGridRowInfo row;
    row.JobNo = 12;
    row.PABRName = QStringLiteral("GREE - 00001");
    row.TableName = QStringLiteral("FertRecs");
    row.RecheckDate = 38600;
    row.SeedDressingsKey = 4;
    std::unique_ptr<TDiaryGridRowInfo> copy(CopyDiaryGridRowInfo(&row));
    // Changing the source after the copy shows that the copy holds its own text.
    row.PABRName.clear();
    EXPECT_EQ(copy->JobNo, 12);
    EXPECT_EQ(copy->PABRName, QStringLiteral("GREE - 00001"));
    EXPECT_EQ(copy->TableName, QStringLiteral("FertRecs"));
    EXPECT_EQ(copy->RecheckDate, 38600);
    EXPECT_EQ(copy->SeedDressingsKey, 4);
}

// Area objects are told from bare keys and from objects already freed, however many are made and in
// whatever order they go: freeing moves other addresses within the table of live areas.
TEST(AreaObjects, LiveAreasAreToldFromFreedObjectsAndBareKeys)
{
    // Other area objects may be alive in the process, so the counts below are taken relative to
    // this one.
    const int before = TAreaInfo::LiveCount();
    std::vector<std::unique_ptr<TAreaInfo>> areas;
    // So many objects make the table of live areas grow well beyond a small starting size.
    for (int i = 0; i < 20000; ++i)
        areas.push_back(std::make_unique<TAreaInfo>());
    EXPECT_EQ(TAreaInfo::LiveCount(), before + 20000);
    // These are kept as bare addresses for the check below and are never read through.
    std::vector<const TObject*> freed;
    // Freed in a scattered order: every third, then every other of the rest from the end.
    for (size_t i = 0; i < areas.size(); i += 3) {
        // The address is noted before reset, which frees the area and leaves the entry null.
        freed.push_back(areas[i].get());
        areas[i].reset();
    }
    // Counts down with the decrement inside the condition, because an unsigned index can never be
    // less than 0. The pass frees the even positions that the first one left.
    for (size_t i = areas.size(); i-- > 0;)
        if (areas[i] && i % 2 == 0) {
            freed.push_back(areas[i].get());
            areas[i].reset();
        }
    // Counted from the entries instead of assumed: with 20000 areas, 6667 go in the first pass and
    // 6666 in the second, which leaves 6667.
    int live = 0;
    for (const auto& area : areas)
        if (area) {
            ++live;
            // Asserted so that a broken table stops at the first area instead of reporting
            // thousands of failures.
            ASSERT_TRUE(TAreaInfo::IsAreaInfo(area.get()));
        }
    EXPECT_EQ(TAreaInfo::LiveCount(), before + live);
    // An address may be given again by a later allocation; the ones not taken again are no areas.
    std::set<const TObject*> liveNow;
    // Collects the addresses in use now, so that a freed address given out again is not taken for
    // a stale one.
    for (const auto& area : areas)
        if (area)
            liveNow.insert(area.get());
    for (const TObject* gone : freed)
        if (!liveNow.count(gone)) {
            ASSERT_FALSE(TAreaInfo::IsAreaInfo(gone));
        }
    // Small numbers and the value with all bits set can stand where an object pointer is expected.
    // The check has to decide from the address alone, since reading through any of these would
    // crash.
    for (quintptr key : {quintptr(0), quintptr(1), quintptr(42), quintptr(-1)})
        EXPECT_FALSE(TAreaInfo::IsAreaInfo(reinterpret_cast<const TObject*>(key)));
    areas.clear();
    // Back to the starting count, so each area was taken off exactly once, whatever the order.
    EXPECT_EQ(TAreaInfo::LiveCount(), before);
}
