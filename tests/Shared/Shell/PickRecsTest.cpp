// The editable pick form on databases built from the schema: Cancel puts the owner's rows back exactly
// (keys and counters included) in one transaction; the typed lists refuse duplicates.

#include "Shared/Shell/PickRecs.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString Dressings = QStringLiteral("CropRecsSeedDressings");
const QString OwnerCondition = QStringLiteral("JobNo = 7");

class PickRecs : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Two dressings of sowing 7 and one of sowing 8; the counter numbers them 1 to 3.
        for (const char* row : {"7, 20, 1.5, 'B-1'", "8, 21, 2.0, 'B-2'", "7, 22, 2.5, 'B-3'"})
            Exec(QStringLiteral("INSERT INTO CropRecsSeedDressings (JobNo, ConID, Rate, BatchNo) VALUES (%1)").arg(QString::fromUtf8(row)),
                 TavWorkDBName);
    }
    QStringList Stored(const QString& where = QString())
    {
        return Rows(QStringLiteral("SELECT AutoRecID, JobNo, ConID, Rate, BatchNo FROM CropRecsSeedDressings") + where
                        + QStringLiteral(" ORDER BY AutoRecID"),
                    TavWorkDBName);
    }
    // A picker on the dressings of sowing 7, as the program's pickers are called.
    void Prepare(T_PickRecsForm& form)
    {
        form.tbPickRecs->SetTableName(Dressings);
        form.TakeSnapShot(Dressings, OwnerCondition, 0);
        form.SetRecordFilter(OwnerCondition);
    }
};

} // namespace

TEST_F(PickRecs, CancelPutsTheRowsBackExactlyKeysIncluded)
{
    const QStringList before = Stored();
    T_PickRecsForm form;
    Prepare(form);
    ASSERT_EQ(form.SnapShot().size(), 2u);
    EXPECT_EQ(form.tbPickRecs->RecordCount(), 2);

    TTestScript script;
    script.ExpectForm(QStringLiteral("T_PickRecsForm")).Do([](TForm& f) {
        auto& picker = dynamic_cast<T_PickRecsForm&>(f);
        TDataSet* rows = picker.tbPickRecs;
        // Change one row, delete the other and add two new ones (posted as the user goes).
        rows->First();
        rows->Edit();
        rows->FieldByName("Rate")->SetAsFloat(9);
        rows->Post();
        rows->Last();
        rows->Delete();
        for (int conID : {30, 31}) {
            picker.DBNavigator1->Button(nbInsert)->click();
            rows->FieldByName("JobNo")->SetAsInteger(7);
            rows->FieldByName("ConID")->SetAsInteger(conID);
            rows->Post();
        }
    }).Click(QStringLiteral("btCancel"));
    EXPECT_NE(form.ShowModal(), mrOk);
    EXPECT_NE(Stored(), before) << "the edits reached the table while the form was open";
    form.RestoreSnapShot(Dressings, OwnerCondition, 0);
    EXPECT_EQ(Stored(), before) << "every row of the owner as it was, with its counter value";
}

TEST_F(PickRecs, RestoringIsOneTransaction)
{
    T_PickRecsForm form;
    Prepare(form);
    // Row 3 goes, and another owner's row takes its counter value: writing the snapshot back fails.
    Exec(QStringLiteral("DELETE FROM CropRecsSeedDressings WHERE AutoRecID = 3"), TavWorkDBName);
    Exec(QStringLiteral("INSERT INTO CropRecsSeedDressings (AutoRecID, JobNo, ConID) VALUES (3, 8, 99)"), TavWorkDBName);
    const QStringList before = Stored();
    EXPECT_THROW(form.RestoreSnapShot(Dressings, OwnerCondition, 0), EDatabaseError);
    EXPECT_EQ(Stored(), before) << "nothing of the failed restore stays: the owner's rows were not deleted";

    // An empty snapshot: Cancel deletes every row added since.
    T_PickRecsForm empty;
    empty.tbPickRecs->SetTableName(Dressings);
    empty.TakeSnapShot(Dressings, QStringLiteral("JobNo = 9"), 0);
    EXPECT_TRUE(empty.SnapShot().empty());
    Exec(QStringLiteral("INSERT INTO CropRecsSeedDressings (JobNo, ConID) VALUES (9, 1)"), TavWorkDBName);
    empty.RestoreSnapShot(Dressings, QStringLiteral("JobNo = 9"), 0);
    EXPECT_TRUE(Stored(QStringLiteral(" WHERE JobNo = 9")).isEmpty());
}

TEST_F(PickRecs, DatabaseKindsAndGridKeys)
{
    T_PickRecsForm form;
    EXPECT_EQ(form.DBAlias(), PickRecsWorkDatabase);
    EXPECT_EQ(form.tbPickRecs->DatabaseName(), TavWorkDBName);
    form.SetDBAlias(PickRecsCurrentDataset);
    EXPECT_EQ(form.tbPickRecs->DatabaseName(), TavLocalDBName);
    try {
        form.SetDBAlias(5);
        ADD_FAILURE() << "kind 5 is refused";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("T_PickRecsForm.SetDBAlias() - Unsupported Alias"));
    }
    EXPECT_EQ(form.DBAlias(), 5);
    EXPECT_THROW(form.TakeSnapShot(Dressings, OwnerCondition, 0), EDatabaseError);
    form.SetDBAlias(PickRecsWorkDatabase);
    form.tbPickRecs->SetTableName(Dressings);
    form.SetRecordFilter(QStringLiteral("JobNo = 9"));
    ASSERT_TRUE(form.tbPickRecs->IsEmpty());

    // Ctrl+Delete on an empty grid is swallowed; Ctrl+Shift+Delete is not.
    Word key = VK_DELETE;
    form.TheGrid->OnKeyDown(form.TheGrid, key, ssCtrl);
    EXPECT_EQ(key, 0);
    key = VK_DELETE;
    form.TheGrid->OnKeyDown(form.TheGrid, key, ssCtrl | ssShift);
    EXPECT_EQ(key, VK_DELETE);

    // The navigator's insert button adds the new row after the last one.
    form.SetRecordFilter(OwnerCondition);
    form.tbPickRecs->First();
    form.DBNavigator1->Button(nbInsert)->click();
    EXPECT_EQ(form.tbPickRecs->State(), dsInsert);
    EXPECT_EQ(form.tbPickRecs->RecNo(), 3);
    form.tbPickRecs->Cancel();
}

TEST_F(PickRecs, PendingEditIsPostedOnOKAndF10ActsAsOK)
{
    T_PickRecsForm form;
    Prepare(form);
    TTestScript script;
    script.ExpectForm(QStringLiteral("T_PickRecsForm")).Do([](TForm& f) {
        auto& picker = dynamic_cast<T_PickRecsForm&>(f);
        picker.tbPickRecs->First();
        picker.tbPickRecs->Edit();
        picker.tbPickRecs->FieldByName("BatchNo")->SetAsString(QStringLiteral("B-9"));
        picker.TheGrid->setFocus();
        SimulateKey(picker.TheGrid, VK_F10);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(Stored(QStringLiteral(" WHERE AutoRecID = 1")), QStringList{QStringLiteral("1|7|20|1.5|B-9")});
}

namespace {
class TypeLists : public DatasetFixture {
protected:
    void Insert(std::initializer_list<const char*> rows)
    {
        for (const char* row : rows)
            Exec(QStringLiteral("INSERT INTO KX_Type (TypeID, Name, DisplayValue) VALUES (%1)").arg(QString::fromUtf8(row)));
    }
    QStringList Regions()
    {
        return Rows(QStringLiteral("SELECT TypeID, DisplayValue FROM KX_Type WHERE Name = 'Region' ORDER BY TypeID"));
    }
};
} // namespace

TEST_F(TypeLists, CancelLeavesTheListAsItWas)
{
    Insert({"5, 'Region', 'North'", "6, 'Region', 'South'", "7, 'CompanyName', 'North'"});
    const QStringList before = Regions();
    TTypeDisplay column(QStringLiteral("DisplayValue"), QStringLiteral("Region"), 1, 50, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("KXTypesForm")).WithCaption(QStringLiteral("Regions")).Do([](TForm& f) {
        auto& picker = dynamic_cast<TKXTypesForm&>(f);
        EXPECT_EQ(picker.tbPickRecs->RecordCount(), 2) << "only the list's rows";
        EXPECT_EQ(picker.Panel3->Caption(), QStringLiteral("Regions"));
        EXPECT_EQ(picker.TheGrid->VisibleColumnCount(), 1);
        picker.tbPickRecs->First();
        picker.tbPickRecs->Delete();
        picker.tbPickRecs->Append();
        picker.tbPickRecs->FieldByName("DisplayValue")->SetAsString(QStringLiteral("West"));
        picker.tbPickRecs->Post();
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(EditTypeList(QStringLiteral("Region"), QStringLiteral("Regions"), {&column}, false));
    EXPECT_EQ(Regions(), before);
}

TEST_F(TypeLists, DuplicatesAreRefusedAndNewRowsTakeTheListAndAnID)
{
    Insert({"5, 'Region', 'North'", "7, 'CompanyName', 'East'"});
    TTypeDisplay column(QStringLiteral("DisplayValue"), QStringLiteral("Region"), 1, 50, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("KXTypesForm")).Do([](TForm& f) {
        auto& picker = dynamic_cast<TKXTypesForm&>(f);
        TDataSet* rows = picker.tbPickRecs;
        rows->Append();
        rows->FieldByName("DisplayValue")->SetAsString(QStringLiteral("North"));
        // OK with a duplicate pending: the message, the form stays open, nothing is posted.
        ClickFormButton(f, QStringLiteral("OK"));
        EXPECT_FALSE(f.CheckModalResult()) << "the duplicate keeps the form open";
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(rows->State(), dsInsert);
        rows->FieldByName("DisplayValue")->SetAsString(QStringLiteral("East"));
        rows->Post();
        // Changing an existing row to a duplicate value is accepted.
        rows->First();
        rows->Edit();
        rows->FieldByName("DisplayValue")->SetAsString(QStringLiteral("East"));
        rows->Post();
    }).Click(QStringLiteral("OK"));
    script.ExpectMessage(QStringLiteral("Display Value \"North\" already exists")).Answer(mrOk);
    EXPECT_TRUE(EditTypeList(QStringLiteral("Region"), QStringLiteral("Regions"), {&column}, false));
    const QStringList rows = Rows(QStringLiteral("SELECT Name, DisplayValue FROM KX_Type ORDER BY Name, TypeID"));
    EXPECT_EQ(rows, (QStringList{"CompanyName|East", "Region|East", "Region|East"}));
    EXPECT_GT(Scalar(QStringLiteral("SELECT Max(TypeID) FROM KX_Type")).toInt(), 0);
}

TEST_F(TypeLists, ListNamesWithAnApostropheAndTheFateTypes)
{
    Insert({"5, 'O''Brien''s', 'One'", "6, 'LS_DisposalType', 'Sold'"});
    TTypeDisplay column(QStringLiteral("DisplayValue"), QStringLiteral("Value"), 1, 50, 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("KXTypesForm")).Do([](TForm& f) {
        EXPECT_EQ(dynamic_cast<TKXTypesForm&>(f).tbPickRecs->RecordCount(), 1);
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(EditTypeList(QStringLiteral("O'Brien's"), QStringLiteral("Owners"), {&column}, false));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM KX_Type")).toInt(), 2);

    script.ExpectForm(QStringLiteral("KXTypesForm")).Do([](TForm& f) {
        auto& picker = dynamic_cast<TKXTypesForm&>(f);
        EXPECT_TRUE(picker.DBNavigator1->VisibleButtons() & (1u << nbEdit));
        EXPECT_EQ(picker.tbPickRecs->FieldByName("DisplayValue")->DisplayLabel(), QStringLiteral("Fate Type"));
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(EditTypeList(QStringLiteral("ls_disposaltype"), QStringLiteral("Livestock Fate Types"), {&column}, false));
}
