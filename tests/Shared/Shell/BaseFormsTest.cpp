// The base forms on a dataset built from the schema: the record editors post on OK and leave nothing
// on Cancel, errors reach the error trap with the form's name, and the button rows keep their places.

#include "Shared/Shell/BaseForms.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A paddock editor as the program's record editors are made: its controls on the program's data source.
class TPaddockEditor : public T_KeyDlgDBTranForm {
public:
    // The base constructor has to have made wwDataSource, since the edit is bound to it here.
    // DoCreate comes last, when the form's own controls exist.
    TPaddockEditor() : T_KeyDlgDBTranForm(nullptr, QStringLiteral("PaddockEditor"))
    {
        SetCaption(QStringLiteral("Paddock"));
        edPdk = new TDBEdit(this, QStringLiteral("edPdk"));
        edPdk->SetBounds(10, 10, 200, 21);
        edPdk->SetDataSource(wwDataSource);
        edPdk->SetDataField(QStringLiteral("Pdk"));
        DoCreate();
    }
    TDBEdit* edPdk = nullptr;
};

// Keeps one table open on PdkStats, holding the single paddock 10, North. The editors work on this
// same table, so its state and current record carry over from one editor to the next within a
// test.
class BaseForms : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Inserted before the table is opened, so that the table has the row from the start.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 10, 1, 'North')"));
        paddocks.SetDatabaseName(QStringLiteral("TavLocal"));
        paddocks.SetTableName(QStringLiteral("PdkStats"));
        paddocks.Open();
    }
    void TearDown() override
    {
        // Closed before the fixture takes the dataset down. A test may have closed the table
        // already, as the query editor's does, and closing it again does no harm.
        paddocks.Close();
        DatasetFixture::TearDown();
    }
    // Reads the rows with a query of its own instead of through the open table, so a record still
    // being edited does not count. Each row comes as its columns joined by a bar, such as
    // 10|North.
    QStringList Paddocks() { return Rows(QStringLiteral("SELECT PdkID, Pdk FROM PdkStats ORDER BY PdkID")); }

    TkxTable paddocks;
};

// Types a new paddock into the editor: its key and its name.
void EnterPaddock(TForm& form, int id, const char* name)
{
    // The cast to a reference throws if the script hands over some other form, instead of going on
    // with a null pointer.
    auto& editor = dynamic_cast<TPaddockEditor&>(form);
    // The editor has no control for the key, so it is set in the field. This needs the dataset to
    // be in insert state already, which ShowForm sees to before the form appears.
    editor.wwDataSource->DataSet()->FieldByName("PdkID")->SetAsInteger(id);
    editor.edPdk->setFocus();
    SimulateTyping(editor.edPdk, QString::fromUtf8(name));
}

} // namespace

TEST_F(BaseForms, RecordEditorPostsOnOKAndLeavesNothingOnCancel)
{
    TTestScript script;
    {
        TPaddockEditor editor;
        script.ExpectForm(QStringLiteral("PaddockEditor")).Do([](TForm& f) { EnterPaddock(f, 11, "Creek"); }).Click(QStringLiteral("btOK"));
        // The second argument chooses the start: 0 adds a record, 1 edits the current one, and 2
        // takes the dataset in the state it is in.
        EXPECT_TRUE(editor.ShowForm(&paddocks, 0));
        EXPECT_EQ(editor.wwDataSource->DataSet(), &paddocks) << "the program's tables go to wwDataSource";
        EXPECT_EQ(editor.DataSource->DataSet(), nullptr);
    }
    EXPECT_EQ(Paddocks(), (QStringList{"10|North", "11|Creek"}));
    {
        TPaddockEditor editor;
        script.ExpectForm(QStringLiteral("PaddockEditor")).Do([](TForm& f) { EnterPaddock(f, 12, "Gully"); }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(editor.ShowForm(&paddocks, 0));
    }
    EXPECT_EQ(Paddocks(), (QStringList{"10|North", "11|Creek"})) << "Cancel leaves no row";
    // The insert that was begun is dropped as well, so the table is ready for the next editor.
    EXPECT_EQ(paddocks.State(), dsBrowse);

    // Editing the current record; then a dataset in its own state: OK posts only what is pending.
    ASSERT_TRUE(paddocks.Locate(QStringLiteral("PdkID"), 10));
    {
        TPaddockEditor editor;
        script.ExpectForm(QStringLiteral("PaddockEditor")).Do([](TForm& f) {
            auto& e = dynamic_cast<TPaddockEditor&>(f);
            e.edPdk->setFocus();
            // With the whole text selected, typing replaces North instead of adding to it.
            e.edPdk->selectAll();
            SimulateTyping(e.edPdk, QStringLiteral("Top"));
        }).Answer(mrOk);
        // The form was closed with mrOk and no click on btOK, so it is the modal result that makes
        // ShowForm post.
        EXPECT_TRUE(editor.ShowForm(&paddocks, 1));
    }
    {
        TPaddockEditor editor;
        script.ExpectForm(QStringLiteral("PaddockEditor")).Click(QStringLiteral("btOK"));
        // The table is in browse state with nothing pending, so OK has nothing to post and still
        // gives true.
        EXPECT_TRUE(editor.ShowForm(&paddocks, 2));
        EXPECT_EQ(paddocks.State(), dsBrowse);
    }
    EXPECT_EQ(Paddocks(), (QStringList{"10|Top", "11|Creek"}));
}

TEST_F(BaseForms, RecordEditorErrorsGoToTheErrorTrapWithTheFormsName)
{
    TTestScript script;
    {
        TPaddockEditor editor;
        script.ExpectForm(QStringLiteral("PaddockEditor")).Do([](TForm& f) { EnterPaddock(f, 10, "Again"); }).Click(QStringLiteral("btOK"));
        // The form closes first and the post then fails on the existing key 10, so the message is
        // expected after the form.
        script.ExpectMessage(QStringLiteral("PaddockEditor.ShowForm()")).WithText(QStringLiteral("TkxTable")).Answer(mrIgnore);
        EXPECT_FALSE(editor.ShowForm(&paddocks, 0)) << "a key that exists: Ignore gives false";
    }
    // Drops whatever the failed post left pending, so that the next editor can begin a new record.
    paddocks.Cancel();
    {
        TPaddockEditor editor;
        script.ExpectForm(QStringLiteral("PaddockEditor")).Do([](TForm& f) { EnterPaddock(f, 10, "Again"); }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("PaddockEditor.ShowForm()")).Answer(mrAbort);
        EXPECT_THROW(editor.ShowForm(&paddocks, 0), EAbort) << "Abort ends the caller's operation";
    }
    paddocks.Cancel();
    EXPECT_EQ(Paddocks(), QStringList{QStringLiteral("10|North")});
}

TEST_F(BaseForms, QueryEditorDatesNewRecordsToday)
{
    TkxQuery jottings;
    jottings.SetDatabaseName(QStringLiteral("TavLocal"));
    jottings.SetSQLText(QStringLiteral("SELECT * FROM Jottings"));
    // A live query can be edited, which the editor needs in order to add its record through it.
    jottings.SetRequestLive(true);
    jottings.Open();
    TTestScript script;
    {
        T_KeyDlgDBwwForm editor(nullptr, QStringLiteral("JottingEditor"));
        script.ExpectForm(QStringLiteral("JottingEditor")).Do([](TForm& f) {
            auto& e = dynamic_cast<T_KeyDlgDBwwForm&>(f);
            // The handler fills in the client and the text but not TheDate, so the date found
            // below can only come from the editor.
            e.DataSource->DataSet()->FieldByName("ClientID")->SetAsInteger(1);
            e.DataSource->DataSet()->FieldByName("Jotting")->SetAsString(QStringLiteral("Rain at last"));
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(editor.ShowForm(&jottings, true));
    }
    // Date() is today with no time of day, so a stored date with a time in it would not match.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Jotting FROM Jottings WHERE TheDate = Date()")), QStringList{QStringLiteral("Rain at last")});
    {
        T_KeyDlgDBwwForm editor(nullptr, QStringLiteral("JottingEditor"));
        script.ExpectForm(QStringLiteral("JottingEditor")).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(editor.ShowForm(&jottings, true));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Jottings")).toInt(), 1);

    // A query without TheDate gets an empty new record.
    paddocks.Close();
    TkxQuery query;
    query.SetDatabaseName(QStringLiteral("TavLocal"));
    query.SetSQLText(QStringLiteral("SELECT * FROM PdkStats"));
    query.SetRequestLive(true);
    query.Open();
    T_KeyDlgDBwwForm editor(nullptr, QStringLiteral("PaddockQueryEditor"));
    script.ExpectForm(QStringLiteral("PaddockQueryEditor")).Do([](TForm& f) {
        TDataSet* ds = dynamic_cast<T_KeyDlgDBwwForm&>(f).DataSource->DataSet();
        EXPECT_EQ(ds->State(), dsInsert);
        // The query does hold a row with a name, North, so a null here shows that the new record
        // takes nothing over from it.
        EXPECT_TRUE(ds->FieldByName("Pdk")->IsNull());
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(editor.ShowForm(&query, true));
}

TEST(BaseFormLayout, ButtonRowsKeepTheirPlaces)
{
    T_KeyForm plain(nullptr, QStringLiteral("Plain"));
    EXPECT_TRUE(plain.KeyPreview());
    EXPECT_EQ(plain.BorderIcons(), TBorderIcons(biSystemMenu | biHelp));
    EXPECT_EQ(plain.Font().Name, QStringLiteral("Arial"));
    T_KeyDlgDBForm single(nullptr, QStringLiteral("Single"));
    EXPECT_EQ(single.FindComponent(QStringLiteral("DataSource")), single.DataSource);
    EXPECT_EQ(QSize(single.ClientWidth(), single.ClientHeight()), QSize(323, 178));

    T_KeyDlgForm dialog(nullptr, QStringLiteral("Dialog"));
    EXPECT_TRUE(dialog.KeyPreview());
    EXPECT_EQ(dialog.BorderStyle(), bsDialog);
    // Enter does not press OK in this dialog, though Escape presses Cancel; in the pick form below
    // OK is the default button.
    EXPECT_FALSE(dialog.btOK->Default());
    EXPECT_TRUE(dialog.btCancel->Cancel());
    EXPECT_EQ(dialog.btOK->ModalResult(), mrOk);
    EXPECT_EQ(dialog.btCancel->ModalResult(), mrCancel);
    // The width grows and then shrinks, which shows that the places follow from the present width
    // and not from the last one.
    for (int width : {435, 600, 300}) {
        dialog.SetWidth(width);
        // The form is not shown, so the handler is called directly instead of waiting for a resize
        // event.
        dialog.FormResize();
        // At a width of 600 Help starts at 509 less the frame. Being 83 wide, it ends 8 short of
        // the frame, and the steps of 90 leave gaps of 7 between the buttons.
        EXPECT_EQ(dialog.btHelp->Left(), width - SizingFrameWidth - 91) << width;
        EXPECT_EQ(dialog.btHelp->Left() - dialog.btCancel->Left(), 90);
        EXPECT_EQ(dialog.btCancel->Left() - dialog.btOK->Left(), 90);
        for (TControl* b : std::initializer_list<TControl*>{dialog.btOK, dialog.btCancel, dialog.btHelp})
            EXPECT_EQ(b->Width(), 83);
    }
    EXPECT_EQ(dialog.paKeyButtons->Height(), 34);
    EXPECT_EQ(dialog.paKeyButtons->Align(), alBottom);

    T_PickForm picker(nullptr, QStringLiteral("Picker"));
    EXPECT_EQ(picker.kx->Tag(), 6);
    EXPECT_EQ(picker.paButtons->Tag(), 8);
    EXPECT_TRUE(picker.btOK->Default());
    EXPECT_EQ(picker.FindComponent(QStringLiteral("kxGlobalForm1")), picker.kxGlobalForm1);
    for (auto [width, height] : {std::pair{318, 273}, {500, 400}}) {
        picker.SetClientWidth(width);
        picker.SetClientHeight(height);
        // Realign first puts the button panel at its place for the new size; FormResize then fits
        // kx to the panel's top.
        picker.Realign();
        picker.FormResize();
        EXPECT_EQ(picker.kx->Height(), picker.paButtons->Top() - 25);
        EXPECT_EQ(picker.btOK->Left() + picker.btOK->Width(), picker.kx->Left() + picker.kx->Width()) << "OK flush with kx";
        EXPECT_EQ(picker.btHelp->Left(), picker.kx->Left());
        EXPECT_EQ(picker.btOK->Left() - picker.btCancel->Left(), 90);
    }
}
