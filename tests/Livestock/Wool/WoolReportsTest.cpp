// The wool reports through their selector, as a person picks a report, the shearings and the options:
// every shearing when none is picked, unsold lots, fleeces and pieces shares, crutching tallies left
// out, long brand names, and the summaries; each report printed without overlapping texts.

#include "Livestock/Reports/WoolReportSelect.h"
#include "Livestock/Reports/WoolReports.h"
#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolForms.h"
#include "Livestock/Wool/SetupLots.h"
#include "Livestock/Wool/WoolSummaries.h"
#include "Livestock/Wool/fmWoolSuperSummary.h"
#include "Livestock/Wool/lsShearings.h"
#include "Livestock/Reports/WoolMobGroups.h"
#include "tests/Livestock/Wool/WoolRows.h"
#include "tests/Support/FaultInjection.h"
#include "Shared/Shell/Country.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Global/MultiOutline.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

// The fixture builds one full shearing, 501, with sold and unsold lots, shared bales and crutched
// as well as shorn ewes, and a small one, 502, with a single lot of oddments. Generate drives the
// report selector and returns the texts of the previews, which the report tests search for figures
// worked out from these rows. The last two tests use the same rows for the wool dialogs and for
// injected write failures, so a changed weight, tally or sale here alters the expected numbers in
// many tests.
class WoolReports : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [id, name, day] : {std::tuple{501, "Spring 2024", Day(2024, 9, 1)}, std::tuple{502, "Autumn 2025", Day(2025, 3, 1)}})
            Exec(QStringLiteral("INSERT INTO LS_Shearings (ClientID, ShearingID, [Name], StartDate, ShearYear, ShearMonth, LotsOnly) VALUES (1, %1, '%2', %3, "
                                "'2024', '9', 0)")
                     .arg(id)
                     .arg(QLatin1String(name), DateToSQLStr(false, day)));
        // An empty long name is stored as NULL, so only AAA has one; LongBrandNames relies on PCS
        // having none.
        for (const auto& [id, descr, type, longName] : {std::tuple{7, "AAA", "F", "Merino Fleece"}, std::tuple{8, "PCS", "P", ""},
                                                        std::tuple{10, "ODD", "O", ""}})
            Exec(QStringLiteral("INSERT INTO LS_WoolList (ClientID, WoolBrandID, Descr, WoolType, LongName, IsCurrent) VALUES (1, %1, '%2', '%3', %4, True)")
                     .arg(id)
                     .arg(QLatin1String(descr), QLatin1String(type),
                          *longName ? QStringLiteral("'%1'").arg(QLatin1String(longName)) : QStringLiteral("NULL")));
        // Shearing 501: ewes shorn (100) and crutched (20 more) in Creek, hoggets shorn (50) in Flat.
        Record(1, 9, Ewes, Creek, 100, Day(2024, 9, 10));
        // The same mob and paddock as the record above, so the ewes get a second wool record that
        // differs in tally and date. The crutching tests and the bale keys below depend on the two
        // staying separate.
        Record(2, 14, Ewes, Creek, 20, Day(2024, 9, 20));
        Record(3, 9, Hoggets, Flat, 50, Day(2024, 9, 10));
        // Creates the LS_WoolRecs rows of shearing 501 from the mob records just written. It must
        // come before the key lookups below, which read those rows.
        ASSERT_TRUE(UpdateContributingMobs(501, true));
        Exec(QStringLiteral("INSERT INTO LS_WoolSales (ClientID, SaleID, ShearingID, SaleNumber, TheDate) VALUES (1, 21, 501, 'S1', %1)")
                 .arg(DateToSQLStr(false, Day(2024, 11, 1))));
        // Shearing 501 holds 600 + 200 + 100 = 900 kg, of which only the 600 kg of lot 9001 belong
        // to a sale. The other lots carry -1, NULL and 0 as their sale, the three ways a lot can
        // be unsold.
        Lot(9001, 501, "11", 7, 600, 3, 19.5, 70, 10, "21");
        Lot(9002, 501, "12", 8, 200, 1, 22, 60, 4, "-1");
        Lot(9003, 501, "13", 7, 100, 1, 0, 0, 0, "NULL");
        // Shearing 502: oddments only.
        Lot(9004, 502, "21", 10, 150, 1, 0, 0, 0, "0");
        // The ewes' shearing row (bale 1 with the hoggets, bale 2 alone) and their crutching row (bale 3).
        const int shorn = Scalar(QStringLiteral("SELECT WoolKey FROM LS_WoolRecs WHERE MobID = %1 AND Tally = 100").arg(Ewes)).toInt();
        // The mob alone would match two rows, so the tally picks out the ewes' crutching row.
        const int crutched = Scalar(QStringLiteral("SELECT WoolKey FROM LS_WoolRecs WHERE MobID = %1 AND Tally = 20").arg(Ewes)).toInt();
        const int hoggets = Scalar(QStringLiteral("SELECT WoolKey FROM LS_WoolRecs WHERE MobID = %1").arg(Hoggets)).toInt();
        // A bale with several mobs has one row for each mob, with the full bale weight repeated:
        // bale 1 is a single bale of 200 kg, not 400. Bales 1 to 3 make up the 600 kg of lot 9001
        // and bale 4 the 200 kg of lot 9002; lot 9003 has no bale rows.
        for (const auto& [bale, key, lot] : {std::tuple{1, shorn, 9001}, std::tuple{1, hoggets, 9001}, std::tuple{2, shorn, 9001}, std::tuple{3, crutched, 9001},
                                             std::tuple{4, hoggets, 9002}})
            Exec(QStringLiteral("INSERT INTO LS_WoolBales (ClientID, ShearingID, BaleNumber, WoolBrandID, WoolLotID, WoolKey, Weight) VALUES (1, 501, %1, %2, %3, "
                                "%4, 200)")
                     .arg(bale)
                     .arg(lot == 9001 ? 7 : 8)
                     .arg(lot)
                     .arg(key));
        // The bales were inserted directly, so the mobs' shares of each lot do not exist until the
        // lot is saved again. Bale 1, for example, is split by the tallies of 100 and 50 into
        // 133.3 and 66.7 kg.
        ResaveWoolLot(501, 9001);
        ResaveWoolLot(501, 9002);
        // Messages raised while setting up must not count as messages of the test.
        Dialogs.Shown.clear();
    }
    // The job number fills both JobNo and Sequence, since every occurrence of %1 is replaced; each
    // call therefore needs its own number.
    void Record(int job, int activity, int mob, int pdk, int tally, TDateTime date)
    {
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, Tally, [Group], Cost, TtlCst) VALUES "
                            "(1, %1, %1, %2, %3, %4, %5, %6, 'Ewes', 0, 0)")
                 .arg(job)
                 .arg(activity)
                 .arg(DateToSQLStr(false, date))
                 .arg(mob)
                 .arg(pdk)
                 .arg(tally));
    }
    // The sale is passed as text so that "NULL" can be given as well as a number.
    void Lot(int id, int shearing, const char* number, int brand, double kg, double bales, double micron, double yield, double price, const char* sale)
    {
        Exec(WoolLotInsert(id, shearing, QLatin1String(number), brand, kg, bales, micron, yield, price, QLatin1String(sale)));
    }
    // The selector as a person uses it: the report clicked, the shearings chosen (none: Select None),
    // the options ticked, Generate; the texts of what it previewed.
    QStringList Generate(const QString& report, const QStringList& shearings, const std::vector<QString>& ticks = {}, const QString& message = {})
    {
        // Created before the selector opens, so that it is in place when the report is previewed.
        TPreviewTexts preview;
        TTestScript script;
        // The handler captures by reference, which holds because ShowWoolReports runs it before
        // this method returns.
        script.ExpectForm(QStringLiteral("rep_SelectShearing")).Do([&](TForm& f) {
            auto* reports = FindControl<TListBox>(&f, QStringLiteral("lbReports"));
            const int index = reports->Items().IndexOf(report);
            ASSERT_GE(index, 0) << report.toStdString();
            Activate(reports);
            QTest::mouseClick(reports->viewport(), Qt::LeftButton, Qt::NoModifier, reports->ItemRect(index).center());
            // Clears whatever the selector chose on opening, so that only the shearings passed in
            // count, and none at all when the list is empty.
            Click(FindControl<TButton>(&f, QStringLiteral("btnNone")));
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbShearings"));
            for (const QString& s : shearings) {
                const int i = list->Items().IndexOf(s);
                ASSERT_GE(i, 0) << s.toStdString();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(i).center());
            }
            // A click flips a check box, so an option is switched on only if it starts unticked.
            for (const QString& tick : ticks)
                Click(FindControl<TCheckBox>(&f, tick));
            Click(FindControl<TButton>(&f, QStringLiteral("btnGenerate")));
            // The selector stays open after generating and has to be closed for ShowWoolReports to
            // return.
            Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
        });
        // Queued after the selector because the message appears while the selector is being
        // driven.
        if (!message.isEmpty())
            script.ExpectMessage(message).Answer(mrOk);
        ShowWoolReports();
        script.Verify();
        // One entry per previewed report, and an empty list when nothing was printed; callers that
        // use value(0) then get an empty string, which fails their searches.
        return preview.Texts;
    }
};

} // namespace

// Generating with no shearing chosen reports every shearing; the unsold lots report lists the lots of
// sale -1, 0 and none and leaves out the sold lot.
TEST_F(WoolReports, UnsoldLotsOfEveryShearing)
{
    // No shearing is passed, so both must appear. The total of 450.0 is the 200 and 100 kg unsold
    // in Spring 2024 plus the 150 kg of Autumn 2025.
    const QStringList texts = Generate(QStringLiteral("Unsold Wool Lots Report"), {});
    ASSERT_EQ(texts.size(), 1);
    const QString& text = texts.first();
    for (const char* expected : {"Unsold Wool Report", "Spring 2024", "Autumn 2025", "PCS", "ODD", "450.0"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("600.0"))) << "the sold lot";
}

// A shearing whose lots are all oddments prints only the oddments, at 100.0%; the other shares of the
// fleeces and pieces of the first.
TEST_F(WoolReports, FleecesAndPiecesShares)
{
    // The only lot of Autumn 2025 is 150 kg of oddments, so one kind of wool makes up the whole.
    const QStringList texts = Generate(QStringLiteral("Fleeces, Pieces, Bellies,Lambs and Oddments Ratios..."), {QStringLiteral("Autumn 2025")});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("100.0%"))) << texts.first().toStdString();
    EXPECT_FALSE(texts.first().contains(QStringLiteral("Spring 2024")));
    // With both shearings in one report, the 100.0% still comes from Autumn 2025: the shares are
    // worked out for each shearing, since over the 1050 kg of both the oddments would be 14.3%.
    const QStringList both = Generate(QStringLiteral("Fleeces, Pieces, Bellies,Lambs and Oddments Ratios..."), {});
    ASSERT_EQ(both.size(), 1);
    for (const char* share : {"77.8%", "22.2%", "100.0%"}) // 700 fleeces and 200 pieces of 900 kg
        EXPECT_TRUE(both.first().contains(QLatin1String(share))) << share << "\n" << both.first().toStdString();
}

// The cuts report counts the crutched tally too, unless "Exclude Crutching Tallies" is ticked.
TEST_F(WoolReports, CrutchingTalliesLeftOut)
{
    const QString all = Generate(QStringLiteral("Mob Wool Cuts and Prices Report"), {QStringLiteral("Spring 2024")}).value(0);
    // The same report with the option ticked loses just the 20 crutched ewes, giving 100 + 50 =
    // 150.
    const QString shorn =
        Generate(QStringLiteral("Mob Wool Cuts and Prices Report"), {QStringLiteral("Spring 2024")}, {QStringLiteral("cbExcludeCrutching")}).value(0);
    EXPECT_TRUE(all.contains(QStringLiteral("170"))) << "100 + 20 + 50 head\n" << all.toStdString();
    EXPECT_TRUE(shorn.contains(QStringLiteral("150"))) << shorn.toStdString();
    EXPECT_FALSE(shorn.contains(QStringLiteral("170"))) << shorn.toStdString();
    for (const QString& text : {all, shorn})
        EXPECT_TRUE(text.contains(QStringLiteral("Report Totals and Averages :"))) << text.toStdString();
}

// Where brands have long names the lots report shows the long name with the brand in brackets, and a
// brand without one alone.
TEST_F(WoolReports, LongBrandNames)
{
    // Only the ID is kept, and the guard builds a new country from it; -1 stands for no country
    // having been set.
    const int saved = CurrentCountry() ? CurrentCountry()->ID() : -1;
    SetCurrentCountry(new TCountry(1));
    // Puts the global country back however the test ends, so later tests do not run under this
    // one.
    const auto restore = qScopeGuard([&] { SetCurrentCountry(saved >= 0 ? new TCountry(saved) : nullptr); });
    const QString text = Generate(QStringLiteral("Wool Lots Test Results and Prices Report"), {QStringLiteral("Spring 2024")}).value(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Merino Fleece (AAA)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PCS"))) << text.toStdString();
    // PCS has no long name, and an empty one in front of the brackets would show up here.
    EXPECT_FALSE(text.contains(QStringLiteral("(PCS)"))) << text.toStdString();
}

// The summary report after a recalculation; the super summary report without super summaries asks
// for some.
TEST_F(WoolReports, SummariesAndNoSuperSummaries)
{
    // The fixture stores no summary row, so the report has nothing to print for the shearing until
    // the recalculation has made one. Its 900.0 is the weight of the three lots and its 170 the
    // head of all three records, crutching included.
    ASSERT_TRUE(RecalculateShearing(501));
    const QString text = Generate(QStringLiteral("Wool Summary Report"), {QStringLiteral("Spring 2024")}).value(0);
    for (const char* expected : {"Wool Summary Report", "Spring 2024", "900.0", "170"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // The selector lists no super summary to choose, so the message is all that comes of it and
    // nothing is previewed.
    EXPECT_TRUE(Generate(QStringLiteral("Wool Super Summary Report"), {}, {}, QStringLiteral("Please select some Summaries before continuing")).isEmpty());
}

// The remaining reports print over the chosen shearing.
TEST_F(WoolReports, TheOtherReportsPrint)
{
    struct Case {
        const char* Report;
        const char* Expected;
    };
    // The name picked in the selector and the heading printed can differ, as with the bales
    // report, so each case gives both.
    for (const Case c : {Case{"Mob Wool Test Results Report", "Mob Wool Test Results"}, Case{"Wool Sales Listing Report", "S1"},
                         Case{"Wool Bales Report", "Wool Bales Listing Report"}}) {
        const QString text = Generate(QLatin1String(c.Report), {QStringLiteral("Spring 2024")}).value(0);
        EXPECT_TRUE(text.contains(QLatin1String(c.Expected))) << c.Report << "\n" << text.toStdString();
    }
}

// The mob wool groups: a group named and filled through its form, stored, and the report of its mobs'
// shares by wool type against the group's kilograms; an empty group refused on OK. Each side lists the
// mobs under a node per chosen shearing, newest first; a moved mob joins its shearing's node there.
TEST_F(WoolReports, MobWoolGroupsThroughTheirForm)
{
    // The lambs shorn in Hill in the autumn.
    Exec(QStringLiteral("INSERT INTO LS_WoolRecs (ClientID, WoolKey, ShearingID, MobID, PdkID, TheDate, [Group], Tally) VALUES (1, 88001, 502, %1, %2, %3, "
                        "'Mob LAM21', 30)")
             .arg(Lambs)
             .arg(Hill)
             .arg(DateToSQLStr(false, Day(2025, 3, 5))));
    // Flattens an outline into strings, with two blanks before an item below the top level, so
    // that nodes and mobs can be told apart. The outline counts its items from 1, the returned
    // list from 0.
    const auto outline = [](TMultiOutline* o) {
        QStringList items;
        for (int i = 1; i <= o->ItemCount(); ++i)
            items << QString(o->Items(i)->GetLevel() > 1 ? QStringLiteral("  ") : QString()) + o->Items(i)->Text().trimmed();
        return items;
    };
    TPreviewTexts preview;
    TTestScript script;
    // Generating this report opens the group form queued next, while the selector is still up.
    script.ExpectForm(QStringLiteral("rep_SelectShearing")).Do([&](TForm& f) {
        auto* reports = FindControl<TListBox>(&f, QStringLiteral("lbReports"));
        const int index = reports->Items().IndexOf(QStringLiteral("Mob Wool Groups Report"));
        QTest::mouseClick(reports->viewport(), Qt::LeftButton, Qt::NoModifier, reports->ItemRect(index).center());
        // Shearing 502 qualifies only through the lambs' record inserted at the start of this
        // test.
        EXPECT_EQ(FindControl<TListBox>(&f, QStringLiteral("lbShearings"))->Items().Count(), 2) << "only shearings with contributing mobs";
        Click(FindControl<TButton>(&f, QStringLiteral("btnAll")));
        Click(FindControl<TButton>(&f, QStringLiteral("btnGenerate")));
        Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
    });
    script.ExpectForm(QStringLiteral("fmWoolMobGroups")).Do([&](TForm& f) {
        Click(FindControl<TButton>(&f, QStringLiteral("btnNew")));
        // The new group has no mobs yet, so this OK brings up the refusal queued below and the
        // form stays open for the steps that follow.
        Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
        auto* available = FindControl<TMultiOutline>(&f, QStringLiteral("moAvailable"));
        auto* chosen = FindControl<TMultiOutline>(&f, QStringLiteral("moChosen"));
        const QStringList all = outline(available);
        // Two shearing nodes and three mobs. The ewes have two wool records in the spring, shorn
        // and crutched, but appear once.
        ASSERT_EQ(all.size(), 5) << all.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(all[0], QStringLiteral("Autumn 2025"));
        EXPECT_TRUE(all[1].startsWith(QStringLiteral("  LAM21"))) << all[1].toStdString();
        EXPECT_EQ(all[2], QStringLiteral("Spring 2024"));
        EXPECT_TRUE(all[3].startsWith(QStringLiteral("  EWE19"))) << all[3].toStdString();
        EXPECT_TRUE(all[4].startsWith(QStringLiteral("  HOG20"))) << all[4].toStdString();
        // The ewes of the spring shearing, clicked, included.
        Activate(available);
        // Item 4 counted from 1 is all[3], the ewes under Spring 2024.
        QTest::mouseClick(available->viewport(), Qt::LeftButton, Qt::NoModifier, available->TextRect(4).center());
        Click(FindControl<TButton>(&f, QStringLiteral("btnInclude")));
        const QStringList members = outline(chosen);
        // The chosen side started empty, so the move had to create the Spring 2024 node along with
        // the mob.
        ASSERT_EQ(members.size(), 2) << members.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(members[0], QStringLiteral("Spring 2024"));
        EXPECT_TRUE(members[1].startsWith(QStringLiteral("  EWE19")));
        // The spring node stays on this side because the hoggets are still under it.
        EXPECT_EQ(outline(available).size(), 4) << "the ewes left the spring node";
        Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
        Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
    });
    // The script is queued in the order things open: the selector, the group form, the input for
    // the name after New, and the refusal after the first OK.
    script.ExpectInput(QStringLiteral("Enter Wool Group Name")).Answer(QStringLiteral("Top mobs"));
    script.ExpectMessage(QStringLiteral("No Wool Groups or Mobs for groups have been selected")).Answer(mrOk);
    ShowWoolReports();
    script.Verify();
    // One row for the ewes although they have two wool records: membership is kept by shearing and
    // mob.
    EXPECT_EQ(Rows(QStringLiteral("SELECT N.[Desc], W.ShearingID, W.MobID FROM LS_WoolMobGroupRptWork W INNER JOIN LS_WoolMobGroupNames N ON N.WoolGroupID = "
                                  "W.WoolGroupID")),
              QStringList{QStringLiteral("Top mobs|501|%1").arg(Ewes)});
    ASSERT_EQ(preview.Texts.size(), 1);
    // The ewes: 133.3 + 200 fleece kg of bales 1 and 2, 200 of the crutching; all of it fleeces.
    for (const char* expected : {"Mob Wool Groups Report", "Top mobs", "Fleeces", "533.3", "100.00"})
        EXPECT_TRUE(preview.Texts.first().contains(QLatin1String(expected))) << expected << "\n" << preview.Texts.first().toStdString();
}

// The shearing's dialogs as a person uses them: mobs of a bale changed in both modes of the allocation
// to mobs; a range ending below its start refused; a sale removed; the summary of one chosen lot.
TEST_F(WoolReports, TheShearingsDialogs)
{
    // The allocation dialogs below take no argument and work on the current shearing, so it has to
    // be set before they open.
    SetCurrentWoolShearing(501, QStringLiteral("Spring 2024"));
    {
        TTestScript script;
        // In this grid column 0 holds the bale number, column 2 the number of mobs and column 3
        // the tick; row 0 is the heading, so bale 4 is in row 4.
        script.ExpectForm(QStringLiteral("fmAllocateWoolMobs")).Do([&](TForm& f) {
            auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("BaleGrid"));
            auto* mobs = FindControl<TListBox>(&f, QStringLiteral("lbMobs"));
            ASSERT_EQ(grid->Cells(0, 4), QStringLiteral("4"));
            // Single bale: bale 4 shows its hoggets; cleared and applied it has no mob.
            Click(FindControl<TRadioButton>(&f, QStringLiteral("rbSingle")));
            Activate(grid);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, 4).center());
            int chosen = 0;
            for (int i = 0; i < mobs->Count(); ++i)
                chosen += mobs->Selected(i);
            EXPECT_EQ(chosen, 1);
            Click(FindControl<TButton>(&f, QStringLiteral("btnClear")));
            Click(FindControl<TButton>(&f, QStringLiteral("btnApply")));
            EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("0"));
            // Saved while the form stays open, so the second half starts from a stored bale 4 that
            // has no mob.
            Click(FindControl<TButton>(&f, QStringLiteral("btnSave")));
            // Allocate: the first mob (the ewes' shearing row) added to ticked bale 4.
            Click(FindControl<TRadioButton>(&f, QStringLiteral("rbAllocate")));
            Activate(mobs);
            QTest::mouseClick(mobs->viewport(), Qt::LeftButton, Qt::NoModifier, mobs->ItemRect(0).center());
            // This click lands in the tick column, unlike the one in single mode, which only
            // selected the row.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(3, 4).center());
            Click(FindControl<TButton>(&f, QStringLiteral("btnApply")));
            EXPECT_EQ(grid->Cells(2, 4), QStringLiteral("1"));
            // Apply changed the grid but nothing has been saved since, so closing asks about the
            // modified list; the answer Yes queued below does the saving.
            Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
        });
        script.ExpectMessage(QStringLiteral("Bale list has been modified")).Answer(mrYes);
        ShowAllocateWoolToMobs();
        script.Verify();
    }
    // Bale 4 went from one mob to none and back to one, so it must again have a single row, not
    // one for each step.
    const QStringList bale4 = Rows(QStringLiteral("SELECT WoolKey, WoolLotID, Weight FROM LS_WoolBales WHERE BaleNumber = 4"));
    ASSERT_EQ(bale4.size(), 1);
    // The first mob of the list, with the bale's lot and weight kept.
    EXPECT_TRUE(bale4.first().endsWith(QStringLiteral("|9002|200"))) << bale4.first().toStdString();
    // A key of 0 marks a bale without a mob, the state left by the first save.
    EXPECT_FALSE(bale4.first().startsWith(QStringLiteral("0|"))) << "a mob allocated again";
    // The stored key must also belong to an existing wool record; section takes the part before
    // the first bar.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolRecs WHERE WoolKey = %1").arg(bale4.first().section(QLatin1Char('|'), 0, 0))), 1);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmBaleAllocation")).Do([&](TForm& f) {
            Click(FindControl<TButton>(&f, QStringLiteral("btnRange")));
            Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
        });
        script.ExpectForm(QStringLiteral("BaleRangeForm")).Do([&](TForm& f) {
            // 5 to 2 runs backwards. OK must show the message and leave the form open, and Cancel
            // then gets out without choosing a range.
            FindControl<TSpinEdit>(&f, QStringLiteral("edStart"))->setValue(5);
            FindControl<TSpinEdit>(&f, QStringLiteral("edEnd"))->setValue(2);
            Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
            EXPECT_TRUE(f.isVisible()) << "refused";
            Click(FindControl<TButton>(&f, QStringLiteral("btCancel")));
        });
        script.ExpectMessage(QStringLiteral("Starting Bale Number must be less than the")).Answer(mrOk);
        ShowBaleAllocation();
        script.Verify();
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmWoolSalesdetails")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lbSaleNumber"))->Caption(), QStringLiteral("S1"));
            Click(FindControl<TButton>(&f, QStringLiteral("btnDelete")));
            Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
        });
        script.ExpectMessage(QStringLiteral("Are you sure you wish to remove this Wool Sale?")).Answer(mrYes);
        ShowWoolSaleDetails(QStringLiteral("Spring 2024"));
        script.Verify();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolSales")), 0);
    // A lot's SummaryID column holds its sale, so removing sale 21 must empty it on lot 9001 while
    // the lot itself remains.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_WoolLots WHERE WoolLotID = 9001 AND SummaryID IS NULL")), 1);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmWoolLotSummary")).Do([&](TForm& f) {
            // These are the figures of the lot chosen in the pick form queued below: 600 kg and 3
            // bales for lot 9001, where all three lots together would give 900 kg and 5 bales.
            EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lbValue0"))->Caption(), QStringLiteral("600.00 "));
            EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lbValue10"))->Caption(), QStringLiteral("3"));
            // By now every lot of this shearing is unsold: 9002 and 9003 began that way, and 9001
            // became so when its sale was removed in the block above.
            EXPECT_TRUE(FindControl<TLabel>(&f, QStringLiteral("lbUnsold"))->isVisibleTo(&f));
            Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        script.ExpectForm(QStringLiteral("WoolPick")).Do([&](TForm& f) {
            auto* items = FindControl<TListBox>(&f, QStringLiteral("lbItems"));
            ASSERT_EQ(items->Count(), 3);
            // Clearing first leaves only the lot clicked next, the first of the three.
            Click(FindControl<TButton>(&f, QStringLiteral("btnClear")));
            Activate(items);
            QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, items->ItemRect(0).center());
            Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        ShowWoolLotSummary(QStringLiteral("Spring 2024"));
        script.Verify();
    }
}

// Every multi-row write of the wool book is one transaction: a failure injected at each kind of row
// it writes leaves the wool tables as they were; the lot set-up's save shows the error, answered
// Abort or Ignore.
TEST_F(WoolReports, AFailureAtAnyRowLeavesTheWoolBookAsItWas)
{
    SetCurrentWoolShearing(501, QStringLiteral("Spring 2024"));
    // Creates the summary row whose SummaryID is looked up below as a member for the super
    // summary, and settles the lots before the state is recorded.
    ASSERT_TRUE(RecalculateShearing(501));
    const int group = AddWoolMobGroup(QStringLiteral("Top mobs"));
    const int super = 7001;
    Exec(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, SummaryName, IsSuperSummary) VALUES (1, 7001, 7002, 'All', True)"));
    // Takes bale 2 out of its lot, so that marking it again in the lot set-up gives that save a
    // real change to write.
    Exec(QStringLiteral("UPDATE LS_WoolBales SET WoolLotID = 0 WHERE BaleNumber = 2"));
    // Neither brand 77 nor lot 88 exists, which gives the bale validation a row to correct and so
    // a write that can fail.
    Exec(QStringLiteral("INSERT INTO LS_WoolBales (ClientID, ShearingID, BaleNumber, WoolBrandID, WoolLotID, WoolKey, Weight) VALUES (1, 501, 9, 77, 88, 0, 5)"));
    // Whole rows of every table the cases write to, in a fixed order, joined into one list, so
    // that a single comparison finds any changed, lost or added row.
    const auto state = [&] {
        QStringList out;
        for (const char* table : {"LS_WoolBales", "LS_WoolLots", "LS_MobWoolLots", "LS_WoolSales", "LS_WoolSummariesToSuperSummaries", "LS_WoolMobGroupRptWork",
                                  "LS_WoolMobGroupNames"})
            out << Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4").arg(QLatin1String(table)));
        return out;
    };
    // Taken after all the preparation above; any later insert or update in the set-up would make
    // every case differ.
    const QStringList before = state();
    using TestSupport::TWriteKind;
    // The ewes and the hoggets of shearing 501, enough members for the group case to fail on its
    // second insert.
    const std::vector<TMobWool> members = ContributingMobWool({QStringLiteral("501")});
    const int summary = Scalar(QStringLiteral("SELECT SummaryID FROM LS_WoolSummaries WHERE ShearingID = 501")).toInt();
    struct Case {
        const char* Name;
        const char* Table;
        TWriteKind Kind;
        int Nth;
        TModalResult Answer;
        // The operation under test. Those that pass the failure to their caller check for the
        // exception themselves; saveLot lets an EAbort through to the loop.
        std::function<void()> Run;
    };
    // The lot set-up form on lot 11, bale 2 marked again, saved.
    const auto saveLot = [] {
        // The form is driven directly without being shown, so no script is needed; the error
        // display is answered by Dialogs.ErrorTrapAnswer, set in the loop.
        TSetupLotsForm form(nullptr);
        form.FillLots(9001);
        form.BaleGrid->OnSweepRow(2);
        // If marking the bale changed nothing, the save might write nothing and the injected
        // failure would never be met.
        ASSERT_TRUE(form.Modified);
        // Answered Ignore, the save returns false; answered Abort, it raises EAbort and this check
        // is left before it can compare anything.
        EXPECT_FALSE(form.SaveLotClick());
    };
    // Where Nth is 2, a row has already been written or deleted when the failure comes, so it must
    // be taken back too. Lot 9001 has enough rows for that: three mob shares, and three bale rows
    // even with bale 2 released. The answer mrNone marks the operations that show no dialog and
    // throw to their caller.
    const Case cases[] = {
        {"lot save, bale", "LS_WoolBales", TWriteKind::Update, 1, mrAbort, saveLot},
        {"lot save, lot", "LS_WoolLots", TWriteKind::Update, 1, mrIgnore, saveLot},
        {"lot save, old shares", "LS_MobWoolLots", TWriteKind::Delete, 2, mrAbort, saveLot},
        {"lot save, new share", "LS_MobWoolLots", TWriteKind::Insert, 2, mrIgnore, saveLot},
        {"lot delete, bales", "LS_WoolBales", TWriteKind::Update, 2, mrNone, [] { EXPECT_THROW(DeleteWoolLot(501, 9001), std::exception); }},
        {"sale removal", "LS_WoolSales", TWriteKind::Delete, 1, mrNone, [] { EXPECT_THROW(RemoveWoolSale(21), std::exception); }},
        {"bale validation", "LS_WoolBales", TWriteKind::Update, 1, mrNone, [] { EXPECT_THROW(ValidateWoolBales(), std::exception); }},
        {"super summary members", "LS_WoolSummariesToSuperSummaries", TWriteKind::Insert, 1, mrNone,
         [&] { EXPECT_THROW(SetSuperSummaryMembers(super, {summary}), std::exception); }},
        {"group members", "LS_WoolMobGroupRptWork", TWriteKind::Insert, 2, mrNone,
         [&] { EXPECT_THROW(SaveWoolMobGroup(group, members), std::exception); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.Shown.clear();
        // The trap always gets a usable answer; for the mrNone cases it is only a fallback, as
        // they are not expected to ask.
        Dialogs.ErrorTrapAnswer = c.Answer == mrNone ? mrIgnore : c.Answer;
        // Set up afresh for each case and kept in a variable, because its count of writes is read
        // after the run.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QLatin1String(c.Table), c.Kind, c.Nth);
        bool aborted = false;
        try {
            c.Run();
        } catch (const EAbort&) {
            aborted = true;
        }
        // An exception reaches the catch above only from the lot set-up answered Abort; the other
        // operations have theirs caught inside Run.
        EXPECT_EQ(aborted, c.Answer == mrAbort) << "only the lot set-up shows the error; the others reach their caller";
        // Without this a case would also pass if its write never took place, since the tables
        // would be unchanged anyway.
        EXPECT_EQ(fault->Counted() >= c.Nth, true) << "the failing row was reached";
        // Because each case must leave the tables exactly as they were, all of them can share one
        // set-up and run in any order.
        EXPECT_EQ(state(), before);
    }
}
