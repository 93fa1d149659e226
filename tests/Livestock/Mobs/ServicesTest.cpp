// The livestock services form: names added through the page as a person types them (a name that
// differs only in case is another name, the same name is refused), and an item that notices use kept
// and only taken out of the pick lists; the delete leaves a caller's transaction open.

#include "Livestock/View/LS_SupplierList.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

class Services : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        ProgramFlags.CattleStation = true;
    }
    void TearDown() override
    {
        ProgramFlags.CattleStation = false;
        LivestockFixture::TearDown();
    }
    // Types a new yard on the yards page and saves it with the navigator.
    static void AddYard(TForm& f, const QString& name)
    {
        QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btAdd4")), Qt::LeftButton);
        auto* edit = FindControl<TDBEdit>(&f, QStringLiteral("edName4"));
        edit->setFocus();
        QTest::keyClicks(edit, name);
        FindControl<TDBNavigator>(&f, QStringLiteral("Nav4"))->Button(nbPost)->click();
    }
    QStringList Yards() { return Rows(QStringLiteral("SELECT Yard, IsCurrent FROM QV_Yards ORDER BY YardID")); }
};

} // namespace

// From the main window's "Livestock Services...": names compared with case, "roma" is another yard
// than "Roma", a second "Roma" is refused and stays to be corrected; the page's list shows the names.
TEST_F(Services, NamesComparedWithCase)
{
    TScafoldForm* main = OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("LS_SupplierList")).Do([&](TForm& f) {
        auto* pages = FindControl<TPageControl>(&f, QStringLiteral("pcLists"));
        EXPECT_EQ(pages->ActivePageIndex(), int(TLS_SupplierList::pgStations));
        pages->UserChangePage(pages->Pages(TLS_SupplierList::pgYards));
        AddYard(f, QStringLiteral("Roma"));
        AddYard(f, QStringLiteral("roma"));
        AddYard(f, QStringLiteral("Roma"));
        FindControl<TDBNavigator>(&f, QStringLiteral("Nav4"))->Button(nbCancel)->click();
        EXPECT_EQ(FindControl<TListBox>(&f, QStringLiteral("lbList4"))->Count(), 2);
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectMessage(QStringLiteral("Yard \"Roma\" already exists")).Answer(mrOk);
    main->RunCommand(QStringLiteral("LivestockServices1Click"), nullptr);
    script.Verify();
    EXPECT_EQ(Yards(), (QStringList{QStringLiteral("Roma|True"), QStringLiteral("roma|True")}));
    EXPECT_GT(Count(QStringLiteral("SELECT MIN(YardID) FROM QV_Yards")), 0);
}

// A yard a notice's transport row uses is kept: No changes nothing, Yes takes it out of the pick
// lists; an unused one goes. A transaction the caller holds stays open.
TEST_F(Services, AYardInUseIsKept)
{
    Exec(QStringLiteral("INSERT INTO QV_Yards (ClientID, YardID, Yard, IsCurrent) VALUES (1, 5001, 'Dalby', True)"));
    Exec(QStringLiteral("INSERT INTO QV_Yards (ClientID, YardID, Yard, IsCurrent) VALUES (1, 5002, 'Emerald', True)"));
    Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, DestinationYardID) VALUES (1, 12, 5001)"));
    TDatabase* db = CurrentDatabase();
    db->StartTransaction();
    for (TModalResult answer : {mrNo, mrYes}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("LS_SupplierList")).Do([&](TForm& f) {
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbList4"));
            const int row = list->Items().IndexOf(QStringLiteral("Dalby"));
            ASSERT_GE(row, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
            QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btDel4")), Qt::LeftButton);
            ClickFormButton(f, QStringLiteral("btClose"));
        });
        script.ExpectMessage(QStringLiteral("This configuration item has associated records and cannot be removed.")).Answer(answer);
        ShowLivestockServicesForm(4);
        script.Verify();
        EXPECT_EQ(Yards(), (QStringList{answer == mrYes ? QStringLiteral("Dalby|False") : QStringLiteral("Dalby|True"), QStringLiteral("Emerald|True")}));
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("LS_SupplierList")).Do([&](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbList4"));
        const int row = list->Items().IndexOf(QStringLiteral("Emerald"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
        QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btDel4")), Qt::LeftButton);
        EXPECT_EQ(list->Items().IndexOf(QStringLiteral("Emerald")), -1);
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    ShowLivestockServicesForm(4);
    script.Verify();
    EXPECT_TRUE(db->InTransaction()) << "the caller's transaction is left to the caller";
    db->Rollback();
    EXPECT_EQ(Yards(), (QStringList{QStringLiteral("Dalby|True"), QStringLiteral("Emerald|True")}));
}

// The trucking combinations page from the main window's "Livestock Services...": "B-Double" added,
// "b-double" refused without regard to case and nothing written, the row renamed "B-double" (case only)
// accepted; one a notice's transport row uses is kept and only taken out of the pick lists.
TEST_F(Services, TruckingCombinationsComparedWithoutCase)
{
    TScafoldForm* main = OpenMain();
    const auto combinations = [this] { return Rows(QStringLiteral("SELECT Combination, IsCurrent, ClientID FROM QV_TruckingCombinations ORDER BY Combination")); };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("LS_SupplierList")).Do([&](TForm& f) {
            auto* pages = FindControl<TPageControl>(&f, QStringLiteral("pcLists"));
            ASSERT_TRUE(pages->Pages(TLS_SupplierList::pgTrucking)->TabVisible());
            EXPECT_EQ(pages->Pages(TLS_SupplierList::pgTrucking)->Text(), QStringLiteral("Trucking Combinations"));
            pages->UserChangePage(pages->Pages(TLS_SupplierList::pgTrucking));
            const auto add = [&](const QString& name) {
                QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btAdd5")), Qt::LeftButton);
                auto* edit = FindControl<TDBEdit>(&f, QStringLiteral("edName5"));
                edit->setFocus();
                QTest::keyClicks(edit, name);
                FindControl<TDBNavigator>(&f, QStringLiteral("Nav5"))->Button(nbPost)->click();
            };
            add(QStringLiteral("B-Double"));
            add(QStringLiteral("b-double"));
            FindControl<TDBNavigator>(&f, QStringLiteral("Nav5"))->Button(nbCancel)->click();
            EXPECT_EQ(combinations(), QStringList{QStringLiteral("B-Double|True|1")}) << "the refused name wrote nothing";
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbList5"));
            ASSERT_EQ(list->Count(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
            auto* edit = FindControl<TDBEdit>(&f, QStringLiteral("edName5"));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("B-double"));
            FindControl<TDBNavigator>(&f, QStringLiteral("Nav5"))->Button(nbPost)->click();
            EXPECT_EQ(list->Items()[0], QStringLiteral("B-double"));
            ClickFormButton(f, QStringLiteral("btClose"));
        });
        script.ExpectMessage(QStringLiteral("Trucking Combination \"b-double\" already exists")).Answer(mrOk);
        main->RunCommand(QStringLiteral("LivestockServices1Click"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(combinations(), QStringList{QStringLiteral("B-double|True|1")});
    const int id = Count(QStringLiteral("SELECT CombinationID FROM QV_TruckingCombinations"));
    EXPECT_GT(id, 0);

    Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, CombinationID) VALUES (1, 12, %1)").arg(id));
    TTestScript script;
    script.ExpectForm(QStringLiteral("LS_SupplierList")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TPageControl>(&f, QStringLiteral("pcLists"))->ActivePageIndex(), int(TLS_SupplierList::pgTrucking));
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbList5"));
        ASSERT_EQ(list->Count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
        QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btDel5")), Qt::LeftButton);
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectMessage(QStringLiteral("This configuration item has associated records and cannot be removed.")).Answer(mrYes);
    ShowLivestockServicesForm(5);
    script.Verify();
    EXPECT_EQ(combinations(), QStringList{QStringLiteral("B-double|False|1")});
}
