// Agistment out (another farmer's stock leaving, earning its weekly income over the days since it came)
// and agistment away (the farm's own stock sent to an agistment station) from the livestock diary:
// the mob selection page lays out one line per mob with the kind's columns and writes the job's rows,
// all or nothing.

#include "Livestock/View/LS_Diary.h"
#include "src/Platform/Data/DataSet.h"
#include "Livestock/Wizard/AgistmentSelector.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectMobLines.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Agist/AgistKinds.h"
#include "tests/Livestock/Entry/SelectionDriving.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <QUuid>
#include <vector>

using namespace GridDriving;

namespace {

class AgistOutAway : public AgistKindsFixture {
protected:
    // 30 hoggets of another farmer in the yards since 27 February at 7.00 a head a week.
    void Stock() override
    {
        Exec(QStringLiteral("UPDATE LS_MobsList SET OnAgistment = True WHERE MobID = %1").arg(Hoggets));
        NewJob(Day(2024, 2, 27));
        MoveTheseIn(0, -1, Hoggets, Day(2024, 2, 27), 0, 30, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, [Group], Comments, Agistments, "
                            "SaleGroup, CostPerHead, TotVal) VALUES (1, %1, %2, 1156, %3, %4, -1, 'Agisted', 'Smith', 30, 'I', 7, 210)")
                 .arg(glsWizardData.JobNo)
                 .arg(glsWizardData.Sequence)
                 .arg(DateToSQLStr(false, Day(2024, 2, 27)))
                 .arg(Hoggets));
    }
    static TSelectTreatMobs* Selection() { return SelectionDriving::SelectionPage(); }
    // From the first page through the agistment choice to the kind's selection page.
    static TSelectTreatMobs* ToKind(TForm& wizard, const char* choice)
    {
        ChooseKind(wizard, choice, QStringLiteral("12/03/2024"));
        return Selection();
    }
    // The mobs the page's mob-code view lists.
    static QList<int> ListedMobs()
    {
        QList<int> mobs;
        TCustomMultiOutline* view = Selection()->moMobCodes;
        for (int i = 1; i <= view->GetItemCount(); ++i)
            if (TMobObj::IsMobObj(view->Items(i)->Data))
                mobs << static_cast<TMobObj*>(view->Items(i)->Data)->MobID;
        return mobs;
    }
    static void TypeInLine(int row, const char* field, const QString& text)
    {
        TypeInCell(Selection()->Lines->grdSel, row, QString::fromLatin1(field), text);
        Key(Qt::Key_Tab);
        Selection()->Lines->PostPending();
    }
    static void TypeMiscCosts(const QString& text)
    {
        TEdit* edit = Selection()->edMiscCosts;
        Activate(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // The arrivals dialog: the first (newest) arrival double-clicked.
    static void PickFirstArrival(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("AgistArrivalForm")).Do([](TForm& f) {
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbArrivals"));
            ASSERT_EQ(list->Items().Count(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
        });
    }
    // Agistment out of 10 hoggets: the arrival picked by a double click on the days' cell (the script
    // answers the arrivals dialog).
    void EnterAgistmentOut(TForm& wizard)
    {
        EnterAgistmentOutLines();
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
    }
    static void EnterAgistmentOutLines()
    {
        SelectionDriving::ClickMob(Hoggets, -1);
        TypeInLine(0, "Tally", QStringLiteral("10"));
        DoubleClickCell(Selection()->Lines->grdSel, 0, QStringLiteral("TotalDays"));
        TypeMiscCosts(QStringLiteral("20"));
        Selection()->CanNext();
    }
    // Agistment away of 50 ewes to the station's paddock.
    void EnterAgistmentAway(TForm& wizard)
    {
        SelectionDriving::ClickMob(Ewes, Creek);
        TypeInLine(0, "Tally", QStringLiteral("50"));
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no station paddock yet";
        PickStation();
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
    }
    static void EnterAgistmentAwayLines()
    {
        SelectionDriving::ClickMob(Ewes, Creek);
        TypeInLine(0, "Tally", QStringLiteral("50"));
        PickStation();
    }
    static void PickStation()
    {
        PickInCell(Selection()->Lines->grdSel, 0, QStringLiteral("SupplierID"), QStringLiteral("Bour"), QStringLiteral("Bourke Downs"));
        Key(Qt::Key_Tab);
        Selection()->Lines->PostPending();
        TypeMiscCosts(QStringLiteral("20"));
        Selection()->CanNext();
    }
    QStringList JobRows(int activity)
    {
        return Rows(QStringLiteral("SELECT MobID, NewMobID, PdkID, SupplierID, Agistments, SaleGroup, TotVal, CostPerHead, MiscCosts, MiscIncome FROM LS_MobStats "
                                   "WHERE ActivityID = %1 ORDER BY SaleGroup")
                        .arg(activity));
    }
    QStringList Standing()
    {
        return Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND Tally <> 0 ORDER BY MobID, PdkID"));
    }
};

} // namespace

// Agistment out lists only the stock agisted in; the arrival picked gives 7.00 a head a week over the 14
// days since 27 February: 10 head earn 140, the 20 of income for all mobs makes 160; the head leave the
// yards. Agistment away lists only the farm's own stock and needs the station's paddock: 50 ewes leave
// Creek (-50, "E", the 20 of costs) and stand at the station as the same mob (+50, "I").
TEST_F(AgistOutAway, EachKindLaysOutItsLinesAndPostsThem)
{
    struct Case {
        const char* Choice;
        int Kind;
        int Activity;
        QList<int> Listed;
        QStringList Titles;
        QStringList Rows;
        QStringList Standing;
    };
    const Case cases[] = {
        {"rbAgistmentOut",
         28,
         1168,
         {Hoggets},
         {QStringLiteral("Number~Agisted Out"), QStringLiteral("Agisted To"), QStringLiteral("Days since~arrival"),
          QStringLiteral("Original Income~per Head per Week"), QStringLiteral("New Income per~Head per Week"), QStringLiteral("Total Income~for Mob")},
         {QStringLiteral("%1|0|-1|0|-10|I|160|16|0|20").arg(Hoggets)},
         {QStringLiteral("%1|%2|100").arg(Ewes).arg(Creek), QStringLiteral("%1|-1|20").arg(Hoggets)}},
        {"rbAgistmentAway",
         37,
         1172,
         {Ewes},
         {QStringLiteral("Number~Agisted Away"), QStringLiteral("Destination~Paddock")},
         {QStringLiteral("%1|%1|%2|%3|-50|E|20|0.4|20|0").arg(Ewes).arg(Creek).arg(Station), QStringLiteral("%1|%1|%2|%3|50|I|0|0|0|0").arg(Ewes).arg(Station).arg(Creek)},
         {QStringLiteral("%1|%2|50").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|50").arg(Ewes).arg(Station), QStringLiteral("%1|-1|20").arg(Hoggets)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Choice);
        const QStringList standingBefore = Standing();
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TSelectTreatMobs* page = ToKind(wizard, c.Choice);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->RecordKind(), c.Kind);
            EXPECT_TRUE(page->Lines->grdSel->isVisible());
            EXPECT_EQ(ListedMobs(), c.Listed);
            TwwDBGrid* grid = page->Lines->grdSel;
            QStringList titles;
            for (int i = 0; i < grid->VisibleColumnCount(); ++i)
                titles << grid->VisibleColumn(i)->Title();
            for (const QString& title : c.Titles)
                EXPECT_TRUE(titles.contains(title)) << title.toStdString() << " in " << titles.join(',').toStdString();
            EXPECT_EQ(page->lbMiscCosts->Caption(), c.Kind == 28 ? QStringLiteral("Miscellaneous Inc&ome") : QStringLiteral("Miscellaneous C&osts"));
            EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "no mob chosen";
            if (c.Kind == 28) {
                EnterAgistmentOut(wizard);
                EXPECT_NEAR(page->Lines->tbSel->FieldByName(QStringLiteral("TotalCost"))->AsFloat(), 140, 1e-9);
                EXPECT_EQ(grid->CellText(0, QStringLiteral("TotalDays")), QStringLiteral("14"));
            } else {
                EnterAgistmentAway(wizard);
            }
            EXPECT_FALSE(Button(wizard, "Next")->isEnabled());
            EXPECT_EQ(CheckWindowLayout(&wizard).ClippedTitles, 0);
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(WizardForm->CurrentIndex, 0) << "the job saved, the wizard back on its first page";
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        if (c.Kind == 28)
            PickFirstArrival(script);
        RunWizard();
        script.Verify();
        EXPECT_EQ(JobRows(c.Activity), c.Rows);
        EXPECT_EQ(Standing(), c.Standing);
        EXPECT_NE(Standing(), standingBefore);
    }
}

// A failure at any row either kind writes, answered Abort or Ignore, leaves no row of the job and the
// chain as it was; the wizard stays on the page.
TEST_F(AgistOutAway, AFailureAtAnyRowLeavesNothing)
{
    const QStringList chainBefore = Chain();
    struct Case {
        const char* Choice;
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    for (const Case c : {Case{"rbAgistmentOut", "LS_MobStats", 1, mrAbort}, Case{"rbAgistmentOut", "LS_StkdPdks", 1, mrIgnore},
                         Case{"rbAgistmentAway", "LS_MobStats", 1, mrIgnore}, Case{"rbAgistmentAway", "LS_MobStats", 2, mrAbort},
                         Case{"rbAgistmentAway", "LS_StkdPdks", 1, mrAbort}, Case{"rbAgistmentAway", "LS_StkdPdks", 2, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Choice) + " " + c.Table + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        const bool out = QLatin1String(c.Choice) == QLatin1String("rbAgistmentOut");
        const int statsBefore = Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TSelectTreatMobs* page = ToKind(wizard, c.Choice);
            ASSERT_NE(page, nullptr);
            if (out)
                EnterAgistmentOut(wizard);
            else
                EnterAgistmentAway(wizard);
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Selection(), page) << "the wizard stays on the page";
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats")), statsBefore);
            EXPECT_EQ(Chain(), chainBefore);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        if (out)
            PickFirstArrival(script);
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(RunWizard());
        script.Verify();
    }
    EXPECT_EQ(Chain(), chainBefore);
}

// The diary's Edit on a saved agistment: its line comes back as it was entered (agistment away one line,
// not the station's row; agistment out its days since arrival and weekly income, the income for all
// mobs), Finish with nothing changed keeps the rows and the chain, and a new head count rewrites the job
// whole: 5 hoggets earn 70 and the 20; 40 ewes go to the station.
TEST_F(AgistOutAway, EditingASavedAgistmentRewritesItOnlyWhenChanged)
{
    struct Case {
        const char* Choice;
        int Activity;
        const char* Typed;
        QStringList Rewritten;
    };
    const Case cases[] = {
        {"rbAgistmentOut", 1168, "5", {QStringLiteral("%1|0|-1|0|-5|I|90|18|0|20").arg(Hoggets)}},
        {"rbAgistmentAway", 1172, "40",
         {QStringLiteral("%1|%1|%2|%3|-40|E|20|0.5|20|0").arg(Ewes).arg(Creek).arg(Station), QStringLiteral("%1|%1|%2|%3|40|I|0|0|0|0").arg(Ewes).arg(Station).arg(Creek)}},
    };
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    Dialogs.Shown.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Choice);
        const bool out = c.Activity == 1168;
        TTestScript add;
        add.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ASSERT_NE(ToKind(wizard, c.Choice), nullptr);
            if (out)
                EnterAgistmentOut(wizard);
            else
                EnterAgistmentAway(wizard);
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        if (out)
            PickFirstArrival(add);
        diary->Add->Click();
        add.Verify();
        const int job = Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = %1").arg(c.Activity));
        const QStringList saved = JobRows(c.Activity);
        const QStringList chain = Chain(true);
        const auto edit = [&](const std::function<void(TSelectTreatMobs*)>& onPage) {
            ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job));
            TTestScript script;
            script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
                Click(Button(wizard, "Next"));
                TSelectTreatMobs* page = Selection();
                ASSERT_NE(page, nullptr);
                ASSERT_EQ(page->Lines->tbSel->RecordCount(), 1) << "one line per mob";
                TDataSet* line = page->Lines->tbSel;
                if (out) {
                    EXPECT_EQ(line->FieldByName(QStringLiteral("TotalDays"))->AsInteger(), 14);
                    EXPECT_NEAR(line->FieldByName(QStringLiteral("CostPerHead"))->AsFloat(), 7, 1e-9);
                }
                EXPECT_EQ(page->edMiscCosts->Text(), QStringLiteral("20.00"));
                onPage(page);
                ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
                Click(Button(wizard, "Commit"));
                FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
            });
            ASSERT_TRUE(diary->EditRec->isEnabled());
            diary->EditRec->Click();
            script.Verify();
        };
        edit([](TSelectTreatMobs*) {});
        EXPECT_EQ(JobRows(c.Activity), saved);
        EXPECT_EQ(Chain(true), chain) << "nothing rewritten";
        edit([&](TSelectTreatMobs*) { TypeInLine(0, "Tally", QString::fromLatin1(c.Typed)); });
        EXPECT_EQ(JobRows(c.Activity), c.Rewritten);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE JobNo = %1").arg(job)), c.Rewritten.size()) << "under its own number";
    }
}

// With notices in use (the pastoral firm), neither kind finishes before its notice exists; the notice
// saved from the page's button (agistment out type 5, away type 7) takes the herd of the mob that left,
// and for away the herd the mob becomes at the station. Agistment out's row carries no notice number,
// agistment away's leaving row carries the job's.
TEST_F(AgistOutAway, TheNoticeOfEachKindTakesTheHerdOfItsMobs)
{
    ProgramFlags.CattleStation = true;
    ProgramFlags.KelmCompanyFlag = true;
    struct Case {
        const char* Choice;
        int Activity;
        int Type;
        int Mob;
        bool HerdTo;
        bool NumberOnRow;
    };
    for (const Case c : {Case{"rbAgistmentOut", 1168, 5, Hoggets, false, false}, Case{"rbAgistmentAway", 1172, 7, Ewes, true, true}}) {
        SCOPED_TRACE(c.Choice);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TSelectTreatMobs* page = ToKind(wizard, c.Choice);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->btnSAN->isVisible());
            if (c.Activity == 1168)
                EnterAgistmentOutLines();
            else
                EnterAgistmentAwayLines();
            EXPECT_TRUE(page->lbSAN->isVisible()) << "no notice yet";
            EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "the notice comes first";
            SelectionDriving::SaveNoticeFrom(script, page->btnSAN);
            EXPECT_FALSE(page->lbSAN->isVisible());
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        if (c.Activity == 1168)
            PickFirstArrival(script);
        RunWizard();
        script.Verify();
        const QStringList notice = Rows(QStringLiteral("SELECT SANID, SANType, HerdIDFrom, HerdIDTo FROM QV_SAN WHERE SANType = %1").arg(c.Type));
        ASSERT_EQ(notice.size(), 1);
        const QString san = notice[0].section(QLatin1Char('|'), 0, 0);
        const QString herd = GetMobListField(c.Mob, QStringLiteral("CatID"));
        EXPECT_EQ(notice[0].section(QLatin1Char('|'), 2), herd + QLatin1Char('|') + (c.HerdTo ? herd : QStringLiteral("NULL")));
        EXPECT_EQ(Rows(QStringLiteral("SELECT SANID FROM LS_MobStats WHERE ActivityID = %1 AND SaleGroup = '%2'").arg(c.Activity).arg(c.Activity == 1168 ? 'I' : 'E')),
                  QStringList{c.NumberOnRow ? san : QStringLiteral("NULL")});
    }
}

// Outside the pastoral firm a notice of agistment away that names no herd keeps the stock from leaving:
// Finish shows why and writes nothing; the wizard stays on the page.
TEST_F(AgistOutAway, AgistmentAwayWaitsForTheHerdOfItsNotice)
{
    ProgramFlags.CattleStation = true;
    ProgramFlags.KelmCompanyFlag = false;
    const QStringList chainBefore = Chain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TSelectTreatMobs* page = ToKind(wizard, "rbAgistmentAway");
        ASSERT_NE(page, nullptr);
        EnterAgistmentAwayLines();
        SelectionDriving::SaveNoticeFrom(script, page->btnSAN);
        ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN WHERE (SANType = 7) AND ((ConsignedToID IS NULL) OR (ConsignedToID <= 0))")), 1);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(Selection(), page) << "the wizard stays on the page";
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1172")), 0);
        EXPECT_EQ(Chain(), chainBefore);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Please specify a Herd name"));
    EXPECT_FALSE(RunWizard());
    script.Verify();
}

// Agistment between business units on the server: the destinations are the agistment farm's paddocks
// that stand for another unit and each other active unit that has none yet, never the outside
// stations, the closed units or the unit at work. Choosing a unit makes its paddock there (its first 20
// characters, agisted to it) and the line goes to it; the next job lists the paddock in the unit's
// place, and the outside agistment away still lists only the outside station. A unit whose name an
// outside paddock already has is refused and the line keeps no destination.
TEST_F(AgistOutAway, StockSentToAnotherBusinessUnitGoesToItsPaddock)
{
    if (!OnServer())
        GTEST_SKIP() << "business units share one database in the server editions only";
    const int home = CurrentClientID();
    int unit = Scalar(QStringLiteral("SELECT MAX(ID) FROM ClientBudget")).toInt() + 10;
    struct TUnit {
        const char* Name;
        bool Active;
        int ID = 0;
    };
    std::vector<TUnit> units{{"Wirrabara Pastoral Holdings", true}, {"Closed Downs", false}, {"Bourke Downs", true}, {"Arkaroola", true}};
    for (TUnit& u : units) {
        u.ID = unit++;
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID, IsActive) VALUES (%1, 'TAV.MDB', 'TAV.mdb', "
                            "'CLIENT', '%2', '{%3}', %4)")
                 .arg(u.ID)
                 .arg(QString::fromLatin1(u.Name))
                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                 .arg(u.Active ? QStringLiteral("True") : QStringLiteral("False")));
    }
    const int wirrabara = units[0].ID, bourke = units[2].ID, arkaroola = units[3].ID;
    const auto destinations = [] {
        QStringList shown;
        TwwDBComboBox* combo = Selection()->Lines->SupplierCombo;
        for (int i = 0; i < combo->Items().Count(); ++i)
            shown << combo->DisplayText(i) + QLatin1Char('=') + combo->Items().Strings(i).section(QLatin1Char('\t'), 1);
        return shown;
    };
    const auto unitPaddocks = [this] {
        return Rows(QStringLiteral("SELECT ClientID, Pdk, AgistedToClientID, FarmID FROM PdkStats WHERE AgistedToClientID > 0 ORDER BY Pdk"));
    };
    const auto pickDestination = [](const QString& typed, const QString& name) {
        PickInCell(Selection()->Lines->grdSel, 0, QStringLiteral("SupplierID"), typed, name);
        Key(Qt::Key_Tab);
        Selection()->Lines->PostPending();
        Selection()->CanNext();
    };
    const auto lineDestination = [] { return Selection()->Lines->tbSel->FieldByName(QStringLiteral("SupplierID"))->AsInteger(); };

    // The first job: the units offered, Wirrabara chosen and its paddock made; Bourke Downs refused.
    int paddock = 0;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TSelectTreatMobs* page = ToKind(wizard, "rbInternalAgistmentSending");
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(glsWizardData.InternalAgistment);
        EXPECT_EQ(destinations(), (QStringList{QStringLiteral("Arkaroola=%1").arg(-arkaroola), QStringLiteral("Bourke Downs=%1").arg(-bourke),
                                               QStringLiteral("Wirrabara Pastoral Holdings=%1").arg(-wirrabara)}));
        EXPECT_FALSE(page->NewAgistPaddock1->isVisible()) << "a unit's paddock is made by choosing the unit";
        SelectionDriving::ClickMob(Ewes, Creek);
        TypeInLine(0, "Tally", QStringLiteral("50"));
        pickDestination(QStringLiteral("Bou"), QStringLiteral("Bourke Downs"));
        EXPECT_EQ(lineDestination(), 0) << "an outside paddock of that name is not the unit's";
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled());
        EXPECT_TRUE(unitPaddocks().isEmpty());
        pickDestination(QStringLiteral("Wir"), QStringLiteral("Wirrabara Pastoral Holdings"));
        EXPECT_EQ(unitPaddocks(), QStringList{QStringLiteral("%1|Wirrabara Pastoral H|%2|-10").arg(home).arg(wirrabara)});
        paddock = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE AgistedToClientID = %1").arg(wirrabara)).toInt();
        EXPECT_TRUE(Scalar(QStringLiteral("SELECT IsCurrent FROM PdkStats WHERE PdkID = %1").arg(paddock)).toBool());
        EXPECT_EQ(lineDestination(), paddock);
        EXPECT_TRUE(destinations().contains(QStringLiteral("Wirrabara Pastoral H=%1").arg(paddock))) << destinations().join(',').toStdString();
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Agistment Paddock already exists."));
    RunWizard();
    script.Verify();
    EXPECT_EQ(JobRows(1172), (QStringList{QStringLiteral("%1|%1|%2|%3|-50|E|0|0|0|0").arg(Ewes).arg(Creek).arg(paddock),
                                          QStringLiteral("%1|%1|%2|%3|50|I|0|0|0|0").arg(Ewes).arg(paddock).arg(Creek)}));

    // The next job lists the paddock in the unit's place; the outside agistment away lists only the
    // outside station.
    struct TCase {
        const char* Choice;
        QStringList Listed;
    };
    for (const TCase& c : {TCase{"rbInternalAgistmentSending",
                                 {QStringLiteral("Arkaroola=%1").arg(-arkaroola), QStringLiteral("Bourke Downs=%1").arg(-bourke),
                                  QStringLiteral("Wirrabara Pastoral H=%1").arg(paddock)}},
                           TCase{"rbAgistmentAway", {QStringLiteral("Bourke Downs=%1").arg(Station)}}}) {
        TTestScript again;
        again.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ASSERT_NE(ToKind(wizard, c.Choice), nullptr);
            EXPECT_EQ(destinations(), c.Listed) << c.Choice;
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        RunWizard();
        again.Verify();
    }
    EXPECT_EQ(unitPaddocks().size(), 1) << "one paddock for the unit";
}
