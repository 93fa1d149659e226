// The matching form: the incoming keys matched to the animals on file by themselves (by visual ID,
// through a transferred tag, duplicates set aside), by hand (a drag from the list onto a row, keys),
// and the manual matches remembered for the next import of the type.

#include "AnimalExchange/ImportMatching.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using namespace ImportDriving;

namespace {

class Matching : public ImportFixture {
public:
    using ImportFixture::Exec;

protected:
    // The trait values of the animals, "VisualID|Rate".
    QStringList Traits()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, t.Rate FROM SA_TraitRecs t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID ORDER BY a.VisualID"));
    }
    QStringList Remembered() { return Rows(QStringLiteral("SELECT ImportType, SourceField, IncomingValue, MappedValue FROM ImportInfo")); }
    // Runs the matching form on the lines of "Visual ID,Fat": the steps, then Import (confirmed).
    void Import(const QStringList& lines, const std::function<void(TfmImportBreedPlanMatch&)>& steps)
    {
        auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Fat=Trait:Fat Depth")}, lines);
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        ExpectLog(script);
        EXPECT_TRUE(RunMatch(*data, script, [&](TfmImportBreedPlanMatch& form) {
            steps(form);
            if (form.isVisible())
                GridDriving::Click(form.btok);
        }));
        script.Verify();
    }
};

} // namespace

TEST_F(Matching, KeysMatchedByThemselves)
{
    struct Case {
        const char* Name;
        std::function<void(Matching&)> Setup;
        QStringList Lines;
        QStringList Grid, List;
        bool GridEnabled;
        QStringList Traits;
        const char* Logged;
    };
    const Case cases[] = {
        {"two records of one key", nullptr, {"A001,4", "a001,7"}, {"A001|A001", "A002|"}, {}, true, {"A001|7"},
         "Information; VID: a001                2 records in import file for this animal"},
        {"a transferred tag, the current tag kept",
         [](Matching& t) {
             t.Exec(QStringLiteral("INSERT INTO SA_VID_Transfer (ClientID, AnimalID, TransferDate, OriginalVisualID) VALUES (1, %1, %2, 'OLD2')")
                        .arg(A002)
                        .arg(Day(2025, 2, 1)));
         },
         {"OLD2,9"}, {"A001|", "A002|OLD2*"}, {}, true, {"A002|9"}, nullptr},
        {"no animal on file", [](Matching& t) { t.Exec(QStringLiteral("DELETE FROM SA_AllAnimals")); }, {"A001,4", "B2,5"}, {"|"}, {"A001", "B2"}, false,
         {"A001|4", "B2|5"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec(QStringLiteral("DELETE FROM SA_TraitRecs"));
        if (c.Setup)
            c.Setup(*this);
        QStringList grid, list;
        bool enabled = false;
        Import(c.Lines, [&](TfmImportBreedPlanMatch& form) {
            grid = MatchRows(form);
            list = ListKeys(form);
            enabled = form.grd->isEnabled();
        });
        EXPECT_EQ(grid, c.Grid);
        EXPECT_EQ(list, c.List);
        EXPECT_EQ(enabled, c.GridEnabled);
        EXPECT_EQ(Traits(), c.Traits);
        if (c.Logged) {
            EXPECT_TRUE(LogEvents(ShownLog).contains(QString::fromLatin1(c.Logged))) << ShownLog.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A key dragged onto an animal is remembered for the type's next import, which matches it again by
// itself; an import that updates the visual IDs forgets the type's matches (the animal now carries the
// incoming tag).
TEST_F(Matching, AManualMatchIsReappliedUntilTheVisualIDsAreUpdated)
{
    bool updateVIDsAfterDrop = false;
    Import({"X001,3"}, [&](TfmImportBreedPlanMatch& form) {
        ASSERT_EQ(ListKeys(form), QStringList{"X001"});
        ASSERT_EQ(form.grd->Cells(0, 1), QStringLiteral("A001"));
        Drag(form.lb->viewport(), form.lb->ItemRect(0).center(), form.grd->viewport(), form.grd->CellRect(1, 1).center());
        EXPECT_EQ(MatchRows(form), (QStringList{"A001|X001", "A002|"}));
        EXPECT_EQ(form.ManualMatchCount, 1);
        updateVIDsAfterDrop = form.chkUpdateVIDs->Checked();
        GridDriving::Click(form.chkUpdateVIDs);
    });
    EXPECT_TRUE(updateVIDsAfterDrop);
    EXPECT_EQ(Remembered(), QStringList{"7|VisualID|X001|A001"});
    EXPECT_EQ(Traits(), QStringList{"A001|3"});

    QStringList grid;
    Import({"X001,5"}, [&](TfmImportBreedPlanMatch& form) {
        grid = MatchRows(form);
        EXPECT_TRUE(form.chkUpdateVIDs->Checked());
    });
    EXPECT_EQ(grid, (QStringList{"A001|X001", "A002|"}));
    EXPECT_TRUE(Remembered().isEmpty());
    EXPECT_EQ(Traits(), QStringList{"X001|5"});
}

// Moves by hand: Space on a row sends its key back to the list, Space on the list puts the chosen key
// into the first free row, Shift+Down and the Down button exchange a row's key with the next row's.
TEST_F(Matching, KeysAndButtonsMoveTheMatches)
{
    AddAnimal(103, QStringLiteral("A003"));
    // "a001" differs from its animal's tag in case only: matched by itself, and movable.
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Fat=Trait:Fat Depth")}, {"a001,1", "Z9,2"});
    TTestScript script;
    QStringList steps;
    EXPECT_FALSE(RunMatch(*data, script, [&](TfmImportBreedPlanMatch& form) {
        steps << MatchRows(form).join(QLatin1Char(' '));
        form.grd->setFocus();
        form.grd->FocusCell(1, 1);
        QTest::keyClick(form.grd, Qt::Key_Space);
        steps << MatchRows(form).join(QLatin1Char(' ')) + QStringLiteral(" / ") + ListKeys(form).join(QLatin1Char(' '));
        form.lb->setFocus();
        form.lb->SetItemIndex(ListKeys(form).indexOf(QStringLiteral("Z9")));
        QTest::keyClick(form.lb, Qt::Key_Space);
        steps << MatchRows(form).join(QLatin1Char(' '));
        form.grd->setFocus();
        form.grd->FocusCell(1, 1);
        QTest::keyClick(form.grd, Qt::Key_Down, Qt::ShiftModifier);
        steps << MatchRows(form).join(QLatin1Char(' ')) + QStringLiteral(" at row %1").arg(form.grd->Row());
        GridDriving::Click(form.btnDown);
        steps << MatchRows(form).join(QLatin1Char(' '));
        GridDriving::Click(form.btCancel);
    }));
    EXPECT_EQ(steps, (QStringList{"A001|a001 A002| A003|", "A001| A002| A003| / a001 Z9", "A001|Z9 A002| A003|", "A001| A002|Z9 A003| at row 2",
                                  "A001| A002| A003|Z9"}));
    EXPECT_TRUE(Remembered().isEmpty()) << "cancelled: nothing remembered";
    EXPECT_TRUE(Traits().isEmpty());
}

TEST(ImportMatchingModel, FindsEitherColumnAndKeepsTheListSorted)
{
    TImportMatching m;
    m.SetAnimals({{"A001", 1}, {"A002", 2}, {"B1", 3}});
    TImportRecord r1, r2, r3;
    m.SetIncoming({{"b1", &r1}, {"Zed", &r2}, {"a002", &r3}});
    EXPECT_EQ(m.AutoMatch({}), 1);
    EXPECT_EQ(m.Row(1).MatchedTo, QStringLiteral("a002"));
    EXPECT_EQ(m.Row(2).Record, &r1);
    ASSERT_EQ(m.List().size(), 1u);
    EXPECT_EQ(m.FindRow(QStringLiteral("A002")), 1);
    EXPECT_EQ(m.FindRow(QStringLiteral("ZED")), -1);
    EXPECT_TRUE(m.ReturnToList(1)) << "the cells differ in case";
    EXPECT_EQ(m.List().front().Key, QStringLiteral("a002"));
    EXPECT_EQ(m.FindRow(QStringLiteral("a002")), 1) << "by its visual ID still";
    EXPECT_TRUE(m.MatchListItem(1, 0));
    EXPECT_EQ(m.Row(0).MatchedTo, QStringLiteral("Zed"));
    EXPECT_EQ(m.FindRow(QStringLiteral("zed")), 0) << "by its match";
    EXPECT_FALSE(m.MatchListItem(0, 0)) << "a row with a match takes no other";
}
