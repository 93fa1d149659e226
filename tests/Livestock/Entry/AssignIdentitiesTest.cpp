// The identity dialog: ear tags of no mob given to the untagged head of a mob in a paddock, each
// dated by the mob's last move unless the tag's birth came later, with the sex an unknown tag takes
// from its mob; written in one transaction.

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

class AssignIdentities : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("UPDATE LS_MobsList SET MobCode = 'FEWE' WHERE MobID = %1").arg(Ewes));
        Exec(QStringLiteral("UPDATE LS_MobsList SET MobCode = 'XMIX' WHERE MobID = %1").arg(Hoggets));
        Purchase(Ewes, Creek, 20, Day(2024, 3, 1));
        Purchase(Hoggets, Hill, 10, Day(2024, 2, 1));
        // Tags of no mob: T1 of unknown sex born after the ewes' last move, T2 and T3 of unknown sex.
        for (const auto& [id, sex, born] : {std::tuple{1, "U", Day(2024, 3, 5)}, std::tuple{2, "U", Day(2023, 8, 1)}, std::tuple{3, "U", Day(2023, 9, 1)}})
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, BirthDate, Status, MobID, PdkID) VALUES (1, :AnimalID, "
                                      ":VisualID, :Sex, :BirthDate, 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("T%1").arg(id)}, {"Sex", QString::fromLatin1(sex)}, {"BirthDate", born, ftDateTime}});
        InitMobPdkList();
        for (const auto& [mob, code, pdk, name, untagged] :
             {std::tuple{Ewes, "FEWE", Creek, "Creek", 2}, std::tuple{Hoggets, "XMIX", Hill, "Hill", 1}}) {
            TGridObj* row = AddMobPdkListItem(QString::fromLatin1(code), QString::fromLatin1(name), QString(), QString(), mob, pdk, 0, 0, untagged, untagged, 0,
                                              untagged, 0, 0);
            row->IndividuallyRecorded = true;
        }
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        FreeAnimalSelectionLists();
        LivestockFixture::TearDown();
    }
    // The dialog's row of the mob clicked and the named tags added with [>].
    static void AddTags(TfmSelectAnimal& form, int row, const QStringList& tags)
    {
        TkxStringGrid* grid = form.grdAssignID;
        Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, row).center());
        ASSERT_EQ(grid->Row(), row);
        for (const QString& tag : tags) {
            const int index = form.lbxLeft->Items().IndexOf(tag);
            ASSERT_GE(index, 0) << tag.toStdString();
            QTest::mouseClick(form.lbxLeft->viewport(), Qt::LeftButton, Qt::ControlModifier, form.lbxLeft->ItemRect(index).center());
        }
        Click(form.btnInclude);
    }
    QStringList Tags()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, a.Sex, a.MobID, a.PdkID, m.JobNo, m.OperationID, m.TheDate FROM SA_AllAnimals AS a LEFT JOIN SA_StkdPdks AS m "
                                   "ON m.AnimalID = a.AnimalID ORDER BY a.VisualID"));
    }
};

} // namespace

// T1 and T2 into the ewes (2 untagged), T3 into the mixed mob: T1, born after the ewes' last move, is
// shown for review and dated by its birth; the unknown sexes become female in the "F" mob and stay
// unknown in the "X" mob; the rows' counts follow.
TEST_F(AssignIdentities, TagsGoIntoTheMobsUntaggedHead)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSelectAnimal")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmSelectAnimal&>(f);
        EXPECT_EQ(form.lbxLeft->Count(), 3) << "tags of unknown sex suit any mob";
        AddTags(form, 1, {QStringLiteral("T1"), QStringLiteral("T2")});
        EXPECT_EQ(form.grdAssignID->Cells(3, 1), QStringLiteral("2"));
        EXPECT_EQ(form.grdAssignID->Cells(4, 1), QStringLiteral("0"));
        AddTags(form, 2, {QStringLiteral("T3")});
        ASSERT_TRUE(form.btnOk->isEnabled());
        Click(form.btnOk);
    });
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& memo) {
        const QString text = dynamic_cast<TMemoEditForm&>(memo).Memo->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("1 animal(s) have BIRTH DATES after the last transaction date"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("T1 (05/03/2024)"))) << text.toStdString();
        memo.SetModalResult(mrOk);
    });
    EXPECT_TRUE(AssignAnimalIdentities(true));
    script.Verify();
    EXPECT_EQ(Tags(), (QStringList{QStringLiteral("T1|F|%1|%2|-1|-1|5/03/2024").arg(Ewes).arg(Creek), QStringLiteral("T2|F|%1|%2|-1|-1|1/03/2024").arg(Ewes).arg(Creek),
                                   QStringLiteral("T3|U|%1|%2|-1|-1|1/02/2024").arg(Hoggets).arg(Hill)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo = -1 AND OperationID = -1")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT [Sequence]) FROM SA_Jobs")), 1) << "one number for the assignment";
    EXPECT_EQ((*MobPdkList())[0]->Identified, 2);
    EXPECT_EQ((*MobPdkList())[0]->Unidentified, 0);
}

// More tags than the row's untagged head turn "&Ok" off; Cancel writes nothing.
TEST_F(AssignIdentities, MoreTagsThanUntaggedHeadCannotBeConfirmed)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSelectAnimal")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmSelectAnimal&>(f);
        AddTags(form, 2, {QStringLiteral("T2"), QStringLiteral("T3")});
        EXPECT_EQ(form.grdAssignID->Cells(4, 2), QStringLiteral("-1"));
        EXPECT_FALSE(form.btnOk->isEnabled());
        Click(form.btnCancel);
    });
    EXPECT_FALSE(AssignAnimalIdentities(true));
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks")), 0);
}

// A failure at the second tag's move, answered as the engine's error reaches the caller: nothing of
// the assignment is kept.
TEST_F(AssignIdentities, AFailureAtTheSecondTagWritesNothing)
{
    auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_StkdPdks"), TestSupport::TWriteKind::Insert, 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSelectAnimal")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmSelectAnimal&>(f);
        AddTags(form, 1, {QStringLiteral("T2")});
        AddTags(form, 2, {QStringLiteral("T3")});
        Click(form.btnOk);
    });
    EXPECT_THROW(AssignAnimalIdentities(true), std::exception);
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE MobID <> -99")), 0);
    EXPECT_EQ((*MobPdkList())[0]->Identified, 0) << "the rows' counts stay as they were";
}
