// The wool book of a shearing: bales, their brands and mobs, lots and the mobs' shares of them, sales,
// test results and the shearing's summary, with the recalculation after each change; writes refused to
// a user who may not change wool records, and a bale save that fails at any row leaving every bale
// as it was.

#include "Livestock/Wool/WoolBook.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/dbUtil.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Wool/WoolRows.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>

namespace {

class WoolBook : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, [Name], StartDate, ShearYear, ShearMonth, LotsOnly) VALUES (1, %1, "
                            "'Spring 2024', %2, '2024', '9', 0)")
                 .arg(Shearing)
                 .arg(DateToSQLStr(false, Day(2024, 9, 1))));
        for (const auto& [key, mob, pdk, tally] : {std::tuple{Key1, Ewes, Creek, 100}, std::tuple{Key2, Hoggets, Flat, 50}, std::tuple{Key3, Lambs, Hill, 50}})
            Exec(QStringLiteral("INSERT INTO LS_WoolRecs (ClientID, WoolKey, ShearingID, MobID, PdkID, TheDate, [Group], Tally, Lambs) VALUES (1, %1, %2, "
                                "%3, %4, %5, 'Ewes', %6, False)")
                     .arg(key)
                     .arg(Shearing)
                     .arg(mob)
                     .arg(pdk)
                     .arg(DateToSQLStr(false, Day(2024, 9, 10)))
                     .arg(tally));
        for (const auto& [id, descr, type] : {std::tuple{Fleece, "AAA", "F"}, std::tuple{Pieces, "PCS", "P"}, std::tuple{LambWool, "LMB", "L"},
                                              std::tuple{Oddments, "ODD", "O"}})
            Exec(QStringLiteral("INSERT INTO LS_WoolList (ClientID, WoolBrandID, Descr, WoolType, IsCurrent) VALUES (1, %1, '%2', '%3', True)")
                     .arg(id)
                     .arg(QLatin1String(descr), QLatin1String(type)));
    }
    static TWoolBale Bale(int number, int brand, double kg, std::vector<int> keys)
    {
        TWoolBale b;
        b.BaleNumber = number;
        b.BrandID = brand;
        b.Weight = kg;
        b.WoolKeys = std::move(keys);
        return b;
    }
    // Bales 1 to 4 of the fleece brand, 200 kg each: bale 1 from all three mobs, the others from the ewes.
    void FourBales()
    {
        ASSERT_TRUE(SaveBaleAllocation(Shearing, 1, 4,
                                       {Bale(1, Fleece, 200, {Key1, Key2, Key3}), Bale(2, Fleece, 200, {Key1}), Bale(3, Fleece, 200, {Key1}),
                                        Bale(4, Fleece, 200, {Key1})}));
    }
    // A lot of the brand holding every bale of the brand.
    int LotOfAll(int brand, const QString& number, double kg)
    {
        const int lot = AddWoolLot(Shearing, number, kg, QStringLiteral("AAAM"), brand, 0);
        std::vector<TLotBale> grid = LoadLotBales(Shearing, brand, lot, lbvAll);
        for (TLotBale& b : grid)
            b.LotID = lot;
        SaveWoolLot(Shearing, lot, grid, LotPanelsFromMarks(grid, lot));
        return lot;
    }
    void Lot(int id, int brand, double kg, double bales, double micron, double yield, double price, const QString& sale)
    {
        Exec(WoolLotInsert(id, Shearing, QString::number(id), brand, kg, bales, micron, yield, price, sale));
    }
    void Sale(int id, const char* number)
    {
        Exec(QStringLiteral("INSERT INTO LS_WoolSales (ClientID, SaleID, ShearingID, SaleNumber, TheDate) VALUES (1, %1, %2, '%3', %4)")
                 .arg(id)
                 .arg(Shearing)
                 .arg(QLatin1String(number))
                 .arg(DateToSQLStr(false, Day(2024, 11, 1))));
    }
    QStringList Summary(const char* fields)
    {
        return Rows(QStringLiteral("SELECT %1 FROM LS_WoolSummaries WHERE ShearingID = %2 AND IsSuperSummary = False").arg(QLatin1String(fields)).arg(Shearing));
    }
    QStringList BaleRows() { return Rows(QStringLiteral("SELECT BaleNumber, WoolBrandID, WoolLotID, WoolKey, Weight FROM LS_WoolBales ORDER BY BaleNumber, WoolKey")); }
    QStringList Shares() { return Rows(QStringLiteral("SELECT WoolKey, WoolLotID, GWeight FROM LS_MobWoolLots ORDER BY WoolLotID, WoolKey")); }

    static constexpr int Shearing = 501;
    static constexpr int Key1 = 1001, Key2 = 1002, Key3 = 1003;
    static constexpr int Fleece = 7, Pieces = 8, LambWool = 9, Oddments = 10;
};

} // namespace

// A bale from three mobs of 100, 50 and 50 head in a lot of four bales weighing 800 kg: the mobs share
// that bale 100, 50 and 50 kg, the ewes take the other three bales whole, and the lot counts the bale once.
TEST_F(WoolBook, ALotSharesEachBaleByTheMobsTallies)
{
    FourBales();
    EXPECT_EQ(BaleRows().size(), 6) << "one row per bale and contributing mob";
    const int lot = LotOfAll(Fleece, QStringLiteral("1"), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Bales, GWeight FROM LS_WoolLots WHERE WoolLotID = %1").arg(lot)), QStringList{QStringLiteral("4|800")});
    EXPECT_EQ(Shares(), (QStringList{QStringLiteral("%1|%2|700").arg(Key1).arg(lot), QStringLiteral("%1|%2|50").arg(Key2).arg(lot),
                                     QStringLiteral("%1|%2|50").arg(Key3).arg(lot)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolBales WHERE WoolLotID = %1").arg(lot)), 6);
    // The recalculation re-saves the lot as stored and changes nothing of it.
    ASSERT_TRUE(RecalculateShearing(Shearing));
    EXPECT_EQ(Shares().size(), 3);
    EXPECT_EQ(Summary("SumBales, SumTotGfw, SumTally, AvWgt, AvGfw, SumLots, SumFlcs"), QStringList{QStringLiteral("4|800|200|200|4|1|4")});
}

// Marking a bale of another lot moves it; saving in the unassigned view releases the lot's other bales;
// a brand changed to "(None)" takes the bale's rows at the next save of its range.
TEST_F(WoolBook, BalesMoveBetweenLotsAndGoWithoutABrand)
{
    FourBales();
    const int first = LotOfAll(Fleece, QStringLiteral("1"), 0);
    const int second = AddWoolLot(Shearing, QStringLiteral("2"), 0, QString(), Fleece, 0);
    std::vector<TLotBale> grid = LoadLotBales(Shearing, Fleece, second, lbvAll);
    ASSERT_EQ(grid.size(), 4u);
    grid[3].LotID = second;
    SaveWoolLot(Shearing, second, grid, LotPanelsFromMarks(grid, second));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolBales WHERE WoolLotID = %1").arg(second)), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Bales, GWeight FROM LS_WoolLots WHERE WoolLotID = %1").arg(first)), QStringList{QStringLiteral("4|800")})
        << "the other lot keeps its stored figures until it is saved again";
    // The unassigned view of the first lot lists nothing; saving it there releases all its bales.
    std::vector<TLotBale> unassigned = LoadLotBales(Shearing, Fleece, first, lbvUnassigned);
    EXPECT_TRUE(unassigned.empty());
    SaveWoolLot(Shearing, first, unassigned, LotPanelsFromMarks(unassigned, first));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolBales WHERE WoolLotID = %1").arg(first)), 0);
    // Bale 2 given "(None)": its rows go, and the recalculation counts the lots without it.
    std::vector<TWoolBale> range = LoadBaleRange(Shearing, 1, 4);
    range[1].BrandID = 0;
    ASSERT_TRUE(SaveBaleAllocation(Shearing, 1, 4, range));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolBales WHERE BaleNumber = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolBales WHERE BaleNumber = 4 AND WoolLotID = %1").arg(second)), 1)
        << "a re-saved range keeps each bale's lot";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolBales WHERE BaleNumber = 1")), 3) << "its mobs kept";
}

// The weight panel holds one decimal: a lot of 123.46 kg saved without marks stores 123.5. A new lot
// proposes one past the largest numeric number, or "<new>".
TEST_F(WoolBook, LotWeightsAndNumbers)
{
    EXPECT_EQ(NextLotNumber(Shearing), QStringLiteral("<new>"));
    const int lot = AddWoolLot(Shearing, QStringLiteral("ABC"), 123.46, QString(), Fleece, 2);
    EXPECT_EQ(NextLotNumber(Shearing), QStringLiteral("<new>"));
    AddWoolLot(Shearing, QStringLiteral("12"), 0, QString(), Fleece, 0);
    EXPECT_EQ(NextLotNumber(Shearing), QStringLiteral("13"));
    EXPECT_TRUE(LotNumberTaken(Shearing, QStringLiteral("12"), lot));
    EXPECT_FALSE(LotNumberTaken(Shearing, QStringLiteral("ABC"), lot)) << "its own number";
    ResaveWoolLot(Shearing, lot);
    EXPECT_EQ(Rows(QStringLiteral("SELECT GWeight, Bales, SchYld FROM LS_WoolLots WHERE WoolLotID = %1").arg(lot)), QStringList{QStringLiteral("123.5|2|100")});
    DeleteWoolLot(Shearing, lot);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolLots WHERE WoolLotID = %1").arg(lot)), 0);
    EXPECT_THROW(ResaveWoolLot(Shearing, lot), std::exception);
}

// The summary and the sales from the lots: unsold lots, a lot pointing at a sale that does not exist,
// micron 0, and gross 0.
TEST_F(WoolBook, TheSummaryAndSalesFollowTheLots)
{
    struct TLot {
        double Kg, Bales, Micron, Yield, Price;
        const char* Sale;
    };
    struct Case {
        const char* Name;
        std::vector<TLot> Lots;
        bool SaleOf21; // sale 21 exists
        const char* Summary; // SumTotGfw|SumTotCfw|Aveyield|AveMicron|SumGross|SumNet
        bool Unsold;
        bool MissingSaleMessage;
        const char* Sale21; // Bales|TotalGreasyKg|AvgMicron|Gross|AvLot
    };
    const Case cases[] = {
        {"lots without sales", {{500, 2, 20, 70, 10, "-1"}, {300, 1, 22, 60, 5, "NULL"}}, false, "800|530|66.25|20.75|6500|6500", true, false, nullptr},
        {"a lot pointing at sale 17", {{500, 2, 20, 70, 10, "17"}}, false, "500|350|70|20|5000|5000", true, true, nullptr},
        {"micron 0 leaves the average", {{400, 2, 20, 50, 4, "21"}, {600, 3, 0, 50, 2, "21"}}, true, "1000|500|50|20|2800|2800", false, false, "5|1000|20|2800|2.5"},
        {"all micron 0 and gross 0", {{0, 1, 0, 0, 0, "21"}}, true, "0|0|0|0|0|0", false, false, "1|0|0|0|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec(QStringLiteral("DELETE FROM LS_WoolLots"));
        Exec(QStringLiteral("DELETE FROM LS_WoolSales"));
        Exec(QStringLiteral("DELETE FROM LS_WoolSummaries"));
        Dialogs.Shown.clear();
        if (c.SaleOf21)
            Sale(21, "W1");
        int id = 9001;
        for (const TLot& l : c.Lots)
            Lot(id++, Fleece, l.Kg, l.Bales, l.Micron, l.Yield, l.Price, QLatin1String(l.Sale));
        ASSERT_TRUE(RecalculateShearing(Shearing, false));
        EXPECT_EQ(Summary("SumTotGfw, SumTotCfw, Aveyield, AveMicron, SumGross, SumNet"), QStringList{QLatin1String(c.Summary)});
        EXPECT_EQ(HasUnsoldLots(Shearing), c.Unsold);
        const QStringList missing = Dialogs.Shown.filter(QStringLiteral("Cannot locate existing Wool Sale for Lot"));
        EXPECT_EQ(missing.size(), c.MissingSaleMessage ? 1 : 0) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
        if (c.MissingSaleMessage) {
            EXPECT_TRUE(missing.first().contains(QStringLiteral("Sale ID : 17"))) << missing.first().toStdString();
        }
        if (c.Sale21) {
            EXPECT_EQ(Rows(QStringLiteral("SELECT Bales, TotalGreasyKg, AvgMicron, Gross, AvLot FROM LS_WoolSales WHERE SaleID = 21")),
                      QStringList{QLatin1String(c.Sale21)});
        }
    }
}

// A summary row without its SummaryID (0) is replaced by one whose shearing cost comes from the records;
// the net is the gross less the shearing's own costs; a lamb brand flags every row of its mob.
TEST_F(WoolBook, SummaryRowsCostsAndLambFlags)
{
    Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, IsSuperSummary, SumShearing) VALUES (1, 0, %1, False, 999)")
             .arg(Shearing));
    Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, Tally, ShearingID, TtlCst) VALUES (1, 1, 1, 9, "
                        "%1, %2, %3, 100, %4, 250)")
             .arg(DateToSQLStr(false, Day(2024, 9, 10)))
             .arg(Ewes)
             .arg(Creek)
             .arg(Shearing));
    Lot(9001, Fleece, 100, 1, 20, 70, 10, QStringLiteral("-1"));
    ASSERT_TRUE(SaveWoolToMobs(Shearing, {Bale(1, LambWool, 100, {Key3}), Bale(2, Fleece, 100, {})}));
    EXPECT_EQ(BaleRows(), (QStringList{QStringLiteral("1|%1|0|%2|100").arg(LambWool).arg(Key3), QStringLiteral("2|%1|0|0|100").arg(Fleece)}));
    EXPECT_EQ(Summary("SumShearing, SumGross, SumNet, SumLambs"), QStringList{QStringLiteral("250|1000|750|50")});
    EXPECT_NE(Summary("SummaryID").value(0), QStringLiteral("0")) << "a new key";
    EXPECT_EQ(Rows(QStringLiteral("SELECT WoolKey FROM LS_WoolRecs WHERE Lambs <> 0")), QStringList{QString::number(Key3)});
    TWoolCosts costs = LoadWoolCosts(Shearing);
    costs.Value[1] = 100;
    SaveWoolCosts(Shearing, costs);
    EXPECT_EQ(Summary("SumShearing, SumFreight, SumNet"), QStringList{QStringLiteral("250|100|650")});
}

// Two sales of a shearing never share date and number; no number is "none"; another shearing may.
TEST_F(WoolBook, SaleDatesAndNumbersAreUniqueInAShearing)
{
    const TDateTime day = Day(2024, 11, 1);
    AddWoolSale(Shearing, day, QStringLiteral("W1"));
    AddWoolSale(Shearing, day, QString());
    struct Case {
        int Shearing;
        TDateTime Date;
        const char* Number;
        bool Exists;
    };
    for (const Case c : {Case{Shearing, day, "W1", true}, Case{Shearing, day, "", true}, Case{Shearing, day, "none", true}, Case{Shearing, day, "W2", false},
                         Case{Shearing, Day(2024, 11, 2), "W1", false}, Case{502, day, "W1", false}})
        EXPECT_EQ(WoolSaleExists(c.Shearing, c.Date, QLatin1String(c.Number)), c.Exists) << c.Number << ' ' << c.Shearing;
    // Removing a sale makes its lots unsold.
    const int sale = AddWoolSale(Shearing, day, QStringLiteral("W3"));
    Lot(9001, Fleece, 100, 1, 20, 70, 10, QString::number(sale));
    EXPECT_FALSE(HasUnsoldLots(Shearing));
    RemoveWoolSale(sale);
    EXPECT_TRUE(HasUnsoldLots(Shearing));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolLots WHERE SummaryID IS NULL")), 1);
    // The sales no lot points to go.
    DeleteOrphanWoolSales(Shearing);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolSales")), 0);
}

TEST_F(WoolBook, TestValuesAndHauteur)
{
    struct Case {
        double Kg, Price, Yield, TotVal, CWeight, CPrice;
    };
    for (const Case c : {Case{800, 10, 70, 8000, 560, 1000.0 / 70}, Case{500, 4, 0, 2000, 0, 0}, Case{200, 5, 100, 1000, 200, 5}}) {
        const TLotValues v = LotValues(c.Kg, c.Price, c.Yield);
        EXPECT_DOUBLE_EQ(v.TotVal, c.TotVal);
        EXPECT_DOUBLE_EQ(v.CWeight, c.CWeight);
        EXPECT_DOUBLE_EQ(v.CPrice, c.CPrice) << c.Yield;
    }
    EXPECT_EQ(QString::asprintf("%.1f", TestsHauteur(0, 0, 0, 0, 0, 0, 0)), QStringLiteral("21.8"));
    EXPECT_EQ(QString::asprintf("%.1f", TestsHauteur(20, 2, 90, 40, 50, 20, 10)), QStringLiteral("78.7"));
    // The reports': length and strength whole, the mid break at least 45.
    EXPECT_DOUBLE_EQ(ReportHauteur(20, 1, 89.6, 39.6, 30), 0.52 * 90 + 0.47 * 40 + 0.95 * 20 - 0.45 - 0.19 * 45 - 3.5);
    EXPECT_DOUBLE_EQ(ReportHauteur(20, 0, 90, 40, 60), 0.52 * 90 + 0.47 * 40 + 19 - 0.19 * 60 - 3.5);
}

// The bale validation resets brands and lots that do not exist.
TEST_F(WoolBook, TheBaleValidationResetsUnknownBrandsAndLots)
{
    FourBales();
    const int lot = LotOfAll(Fleece, QStringLiteral("1"), 0);
    Exec(QStringLiteral("UPDATE LS_WoolBales SET WoolBrandID = 77 WHERE BaleNumber = 2"));
    Exec(QStringLiteral("UPDATE LS_WoolBales SET WoolLotID = 88 WHERE BaleNumber = 3"));
    EXPECT_EQ(ValidateWoolBales(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT BaleNumber, WoolBrandID, WoolLotID FROM LS_WoolBales ORDER BY BaleNumber")),
              (QStringList{QStringLiteral("1|%1|%2").arg(Fleece).arg(lot), QStringLiteral("2|0|%1").arg(lot), QStringLiteral("3|%1|0").arg(Fleece),
                           QStringLiteral("4|%1|%2").arg(Fleece).arg(lot)}));
}

// A user who may not change wool records writes nothing: no lot re-save, no summary, no lamb flags.
TEST_F(WoolBook, AViewOnlyUserWritesNothing)
{
    FourBales();
    LotOfAll(Fleece, QStringLiteral("1"), 0);
    Exec(QStringLiteral("UPDATE LS_WoolLots SET GWeight = 5"));
    const QStringList lots = Rows(QStringLiteral("SELECT * FROM LS_WoolLots")), shares = Shares();
    const QStringList summaries = Rows(QStringLiteral("SELECT * FROM LS_WoolSummaries")), flags = Rows(QStringLiteral("SELECT WoolKey, Lambs FROM LS_WoolRecs"));
    Exec(QStringLiteral("DELETE FROM LS_WoolSummaries WHERE ShearingID = 502"));
    const auto saved = LivestockWriteRight;
    LivestockWriteRight = [] { return false; };
    const auto restore = qScopeGuard([&] { LivestockWriteRight = saved; });
    EXPECT_FALSE(CanEditWoolRecords());
    EXPECT_FALSE(RecalculateShearing(Shearing));
    EXPECT_EQ(EnsureShearingSummary(502), 0) << "no summary made for another shearing";
    UpdateLambFlags(Shearing);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM LS_WoolSummaries")), summaries);
    EXPECT_EQ(Rows(QStringLiteral("SELECT WoolKey, Lambs FROM LS_WoolRecs")), flags);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM LS_WoolLots")), lots);
    EXPECT_EQ(Shares(), shares);
    EXPECT_EQ(ComputeShearingSummary(Shearing).SumTotGfw, 5) << "figures computed for showing";
}

// A bale save that fails at any row it deletes or writes leaves every bale row as before, answered
// Abort or Ignore.
TEST_F(WoolBook, AFailedBaleSaveLeavesEveryBale)
{
    FourBales();
    const QStringList before = BaleRows();
    using TestSupport::TWriteKind;
    struct Case {
        TWriteKind Kind;
        int Nth;
        TModalResult Answer;
        bool WholeShearing;
    };
    const Case cases[] = {{TWriteKind::Delete, 1, mrAbort, false}, {TWriteKind::Delete, 4, mrIgnore, false}, {TWriteKind::Insert, 1, mrIgnore, false},
                          {TWriteKind::Insert, 3, mrAbort, false},  {TWriteKind::Insert, 6, mrIgnore, false}, {TWriteKind::Insert, 2, mrAbort, true},
                          {TWriteKind::Insert, 5, mrIgnore, true},  {TWriteKind::Delete, 2, mrIgnore, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.Kind)) + " #" + std::to_string(c.Nth) + (c.WholeShearing ? " mobs" : " range"));
        Dialogs.Shown.clear();
        Dialogs.ErrorTrapAnswer = c.Answer;
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_WoolBales"), c.Kind, c.Nth);
        std::vector<TWoolBale> bales = c.WholeShearing ? LoadShearingBales(Shearing) : LoadBaleRange(Shearing, 1, 4);
        for (TWoolBale& b : bales)
            b.Weight = 150;
        bool saved = false, aborted = false;
        try {
            saved = c.WholeShearing ? SaveWoolToMobs(Shearing, bales) : SaveBaleAllocation(Shearing, 1, 4, bales);
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, c.Answer == mrAbort);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(Dialogs.Shown.filter(QStringLiteral("Save Bale Allocater")).isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(BaleRows(), before);
    }
}
