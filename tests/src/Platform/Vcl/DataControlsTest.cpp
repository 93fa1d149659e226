/*
 * Binds data-aware controls to the fixture's paddock records and checks both directions of the
 * link. Moving the dataset pushes field values into the controls; typing, clicking or choosing
 * puts the dataset in edit mode and hands the value to the field. Nothing reaches the table until
 * the record is posted, so the tests post and then read the row back with SQL through Stored.
 * Message boxes are answered by a TTestScript, which must be given its answers before the action
 * that raises them. The tests count on starting at the first of three records.
 */
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/PaddocksFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using DataControls = PaddocksFixture;

TEST_F(DataControls, EditShowsTheCurrentRecordAndWritesWhatIsTyped)
{
    auto* ed = new TDBEdit(form.get(), "edPdk");
    ed->SetDataSource(ds);
    ed->SetDataField("Pdk");
    EXPECT_EQ(ed->Text(), QString("North"));
    // The length limit is taken from the field; nothing here sets it on the edit.
    EXPECT_EQ(ed->maxLength(), 20);
    paddocks->Next();
    EXPECT_EQ(ed->Text(), QString("South"));
    EXPECT_EQ(paddocks->State(), dsBrowse);

    // With the whole text selected the typing replaces it; otherwise it would be added to "South".
    ed->selectAll();
    SimulateTyping(ed, "Creek");
    EXPECT_EQ(paddocks->State(), dsEdit) << "typing puts the dataset in edit mode";
    EXPECT_EQ(ed->Text(), QString("Creek"));
    paddocks->Post();
    EXPECT_EQ(Stored("SELECT Pdk FROM Paddocks WHERE PdkID = 2"), QString("Creek"));

    // Escape puts the field's value back while the record is being edited.
    SimulateTyping(ed, "x");
    SimulateKey(ed, VK_ESCAPE);
    EXPECT_EQ(ed->Text(), QString("Creek"));
    // Ends the edit that the typed "x" began, so that the dsBrowse check below speaks for the
    // refused key alone.
    paddocks->Cancel();

    // Without AutoEdit the typed key is refused.
    ds->SetAutoEdit(false);
    SimulateTyping(ed, "zz");
    EXPECT_EQ(ed->Text(), QString("Creek"));
    EXPECT_EQ(paddocks->State(), dsBrowse);
}

TEST_F(DataControls, WrongValueKeepsTheFocusAndReportsTheError)
{
    TTestScript script;
    script.ExpectMessage("").Answer(mrOk); // the conversion error, shown by the application
    auto* area = new TDBEdit(form.get(), "edArea");
    area->SetDataSource(ds);
    area->SetDataField("Area");
    auto* other = new TEdit(form.get(), "edOther");
    form->Show();
    // A widget has the focus only inside the active window, so without this the hasFocus check
    // below could not hold.
    QApplication::setActiveWindow(form.get());
    area->SetFocus();
    area->selectAll();
    SimulateTyping(area, "abc");
    // Leaving the edit is what converts its text. "abc" is no number, so the message appears, the
    // focus goes back and the field keeps 10.5.
    other->SetFocus();
    EXPECT_TRUE(area->hasFocus()) << "the focus stays on the edit with the bad value";
    EXPECT_EQ(paddocks->FieldByName("Area")->AsFloat(), 10.5);
    // The bad text is still in the edit, so it is selected for the new number to replace it.
    area->selectAll();
    SimulateTyping(area, "12.75");
    // Now the text converts and the focus may leave. The script holds one answer only, for the
    // first attempt.
    other->SetFocus();
    paddocks->Post();
    EXPECT_EQ(Stored("SELECT Area FROM Paddocks WHERE PdkID = 1").toDouble(), 12.75);
}

TEST_F(DataControls, CheckBoxesWriteBooleansAndTheirOwnValues)
{
    auto* irrigated = new TDBCheckBox(form.get(), "cbxIrrigated", "&Irrigated");
    irrigated->SetDataSource(ds);
    irrigated->SetDataField("Irrigated");
    auto* apply = new TDBCheckBox(form.get(), "cbxApply", "&Apply");
    apply->SetDataSource(ds);
    apply->SetDataField("Apply");
    auto* soil = new TDBCheckBox(form.get(), "cbxLoam", "&Loam");
    soil->SetDataSource(ds);
    soil->SetDataField("Soil");
    // Several values can count as checked, parted by semicolons: both "L" and "Loam" tick the box.
    // A value that is in neither list, or an empty field, is a different matter from unchecked, as
    // the third row below shows.
    soil->SetValueChecked("L;Loam");
    soil->SetValueUnchecked("C");

    struct Row {
        Qt::CheckState irrigated, apply, soil;
    };
    // One line per record, in record order. The third record has no soil, so its box is neither
    // checked nor unchecked but in the middle state.
    const Row rows[] = {{Qt::Checked, Qt::Unchecked, Qt::Checked},
                        {Qt::Unchecked, Qt::Checked, Qt::Unchecked},
                        {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked}};
    for (int i = 0; i < 3; ++i) {
        paddocks->SetRecNo(i + 1);
        EXPECT_EQ(irrigated->checkState(), rows[i].irrigated) << "row " << i;
        EXPECT_EQ(apply->checkState(), rows[i].apply) << "row " << i;
        EXPECT_EQ(soil->checkState(), rows[i].soil) << "row " << i;
    }
    // The loop ended on record 3, while the clicks and the SQL below are about record 1.
    paddocks->First();
    int clicks = 0;
    irrigated->OnClick = [&](TObject*) { ++clicks; };
    irrigated->click();
    apply->click();
    soil->click();
    // One click gives one OnClick, although the new value also travels through the field and back
    // to the box.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(paddocks->State(), dsEdit);
    paddocks->Post();
    // Each click turned its box over: Irrigated went from checked to 0, Apply from unchecked to
    // -1, and Soil from "L" to its unchecked value "C". A box without values of its own writes
    // true to the Apply field as -1.
    EXPECT_EQ(Stored("SELECT Irrigated FROM Paddocks WHERE PdkID = 1"), QString("0"));
    EXPECT_EQ(Stored("SELECT Apply FROM Paddocks WHERE PdkID = 1"), QString("-1"));
    EXPECT_EQ(Stored("SELECT Soil FROM Paddocks WHERE PdkID = 1"), QString("C"));

    irrigated->SetReadOnly(true);
    // A read-only box neither changes its tick nor puts the dataset in edit mode.
    irrigated->click();
    EXPECT_EQ(irrigated->checkState(), Qt::Unchecked);
    EXPECT_EQ(paddocks->State(), dsBrowse);
}

TEST_F(DataControls, MappedComboShowsDisplayTextsAndStoresValues)
{
    auto* cb = new TwwDBComboBox(form.get(), "cbSoil");
    cb->SetDataSource(ds);
    cb->SetDataField("Soil");
    // With the list mapped, each item is a display text, a tab and the stored value: "Loam\tL"
    // shows Loam and stores L. ApplyList is called once the items are in, so that the box shows
    // them.
    cb->SetMapList(true);
    cb->Items().Add("Loam\tL");
    cb->Items().Add("Clay\tC");
    cb->Items().Add("Sand\tS");
    cb->ApplyList();
    EXPECT_EQ(cb->Text(), QString("Loam"));
    EXPECT_EQ(cb->Value(), QString("L"));
    EXPECT_EQ(cb->itemText(1), QString("Clay")) << "the box shows the display texts";
    EXPECT_EQ(cb->DisplayOfValue("S"), QString("Sand"));
    // The display text is found without regard to case, so "clay" finds "Clay".
    EXPECT_EQ(cb->ValueOfDisplay("clay"), QString("C"));
    paddocks->Last();
    EXPECT_EQ(cb->ItemIndex(), -1) << "an empty field chooses nothing";
    int changes = 0;
    cb->OnChange = [&](TObject*) { ++changes; };
    // Acts as the user's own choice: it fires OnChange and writes "S", the value of item 2, to the
    // field at once. The table has it only after the Post.
    cb->UserSelect(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(paddocks->FieldByName("Soil")->AsString(), QString("S"));
    paddocks->Post();
    EXPECT_EQ(Stored("SELECT Soil FROM Paddocks WHERE PdkID = 3"), QString("S"));

    // Unbound, the box keeps its value itself.
    auto* unbound = new TwwDBComboBox(form.get(), "cbUnit");
    unbound->SetMapList(true);
    unbound->Items().Add("Hectares\t1");
    unbound->Items().Add("Acres\t2");
    unbound->ApplyList();
    // SetValue takes the stored value, not the display text or the index: "2" picks the item
    // "Acres".
    unbound->SetValue("2");
    EXPECT_EQ(unbound->Text(), QString("Acres"));
    EXPECT_EQ(unbound->Value(), QString("2"));
}

TEST_F(DataControls, LookupComboStoresTheKeyOfTheChosenRecord)
{
    auto* lc = new TDBLookupComboBox(form.get(), "cbFarm");
    lc->SetDataSource(ds);
    lc->SetDataField("FarmID");
    // Two datasets meet here: the paddock record holds the FarmID that is written, and the farm
    // list supplies the key and the name shown for it.
    lc->SetListSource(dsFarms);
    lc->SetKeyField("FarmID");
    lc->SetListField("Farm");
    EXPECT_EQ(lc->count(), 2);
    EXPECT_EQ(lc->Text(), QString("Home"));
    EXPECT_EQ(lc->KeyValue().toInt(), 1);
    paddocks->Last();
    EXPECT_EQ(lc->Text(), QString("Hill"));
    // Item 0 is Home, so its key 1 replaces the 2 of record 3; the name itself is not stored in
    // the paddock.
    lc->UserSelect(0);
    paddocks->Post();
    EXPECT_EQ(Stored("SELECT FarmID FROM Paddocks WHERE PdkID = 3"), QString("1"));
    // A new farm in the list dataset appears in the box.
    farms->AppendRecord({3, "Creek"});
    EXPECT_EQ(lc->count(), 3);
}

TEST_F(DataControls, MemoAndTextFollowTheRecord)
{
    auto* memo = new TDBMemo(form.get(), "mmNotes");
    memo->SetDataSource(ds);
    memo->SetDataField("Notes");
    auto* label = new TDBText(form.get(), "lblPdk");
    label->SetDataSource(ds);
    label->SetDataField("Pdk");
    EXPECT_EQ(label->Caption(), QString("North"));
    EXPECT_EQ(memo->Text(), QString());
    SimulateTyping(memo, "Sown late");
    // The key is sent with its carriage return character, yet the stored text has a single line
    // feed between the lines.
    SimulateKey(memo, VK_RETURN, 0, QChar(13));
    SimulateTyping(memo, "Wet");
    paddocks->Post();
    EXPECT_EQ(Stored("SELECT Notes FROM Paddocks WHERE PdkID = 1"), QString("Sown late\nWet"));
    paddocks->Next();
    EXPECT_EQ(label->Caption(), QString("South"));
    // The second record has no notes, so the box must come up empty and not keep what was typed
    // for the first.
    EXPECT_EQ(memo->Text(), QString());
}

// A dataset closed and opened again while its controls are held back makes new fields: the controls
// show the new fields' values once the controls are enabled again.
TEST_F(DataControls, ControlsFollowADatasetReopenedWhileHeldBack)
{
    auto* label = new TDBText(form.get(), "lblPdk");
    label->SetDataSource(ds);
    label->SetDataField("Pdk");
    auto* ed = new TDBEdit(form.get(), "edPdk");
    ed->SetDataSource(ds);
    ed->SetDataField("Pdk");
    EXPECT_EQ(label->Caption(), QString("North"));
    // Close, Open and Next all happen before the controls hear of anything. The move to the second
    // record makes the result telling: a control that kept its old text would still show "North".
    paddocks->DisableControls();
    paddocks->Close();
    paddocks->Open();
    paddocks->Next();
    paddocks->EnableControls();
    EXPECT_EQ(label->Caption(), QString("South"));
    EXPECT_EQ(ed->Text(), QString("South"));
    // The same text could come from a field of before the reopening, so the field objects are
    // compared too.
    EXPECT_EQ(label->Field(), paddocks->FieldByName("Pdk"));
}

TEST_F(DataControls, NavigatorMovesAndAsksBeforeDeleting)
{
    auto* nav = new TDBNavigator(form.get(), "DBNavigator1");
    nav->SetDataSource(ds);
    // On the first record there is nowhere to go back to, and in browse mode there is nothing to
    // post.
    EXPECT_FALSE(nav->ButtonEnabled(nbFirst));
    EXPECT_TRUE(nav->ButtonEnabled(nbNext));
    EXPECT_FALSE(nav->ButtonEnabled(nbPost));
    nav->BtnClick(nbLast);
    EXPECT_EQ(paddocks->RecNo(), 3);
    EXPECT_FALSE(nav->ButtonEnabled(nbNext));
    nav->BtnClick(nbEdit);
    EXPECT_TRUE(nav->ButtonEnabled(nbPost));
    EXPECT_TRUE(nav->ButtonEnabled(nbCancel));
    // Leaves the edit, so the deletions below start from a dataset that is only browsing.
    nav->BtnClick(nbCancel);

    TTestScript script;
    // The answers are used in order: the first click is refused and leaves 3 records, the second
    // is accepted and leaves 2.
    script.ExpectMessage("Delete record?").Answer(mrCancel);
    script.ExpectMessage("Delete record?").Answer(mrOk);
    nav->Button(nbDelete)->click();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Paddocks"), QString("3"));
    nav->Button(nbDelete)->click();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Paddocks"), QString("2"));

    // The form's own hints, in button order; buttons past the list keep theirs.
    const QString refreshHint = nav->Button(nbRefresh)->toolTip();
    // Four hints serve the first four buttons: index 1 is nbPrior and index 3 the last-record
    // button. Refresh lies beyond index 3, so its hint stays as it was.
    nav->SetHints({"Jump to First Month", "Previous Month", "Next Month", "Jump to Last Month"});
    EXPECT_EQ(nav->Button(nbPrior)->toolTip(), QString("Previous Month"));
    EXPECT_EQ(nav->Hints().at(3), QString("Jump to Last Month"));
    EXPECT_EQ(nav->Hints().at(nbRefresh), refreshHint);
}

TEST_F(DataControls, GridFollowsTheDatasetAndWritesEditedCells)
{
    auto* grid = new TwwDBGrid(form.get(), "grdPaddocks");
    grid->SetDataSource(ds);
    grid->Selected().BeginUpdate();
    // Each line gives the field, the width and the title, parted by tabs. The fourth part "T" on
    // the PdkID line makes that column read-only.
    grid->Selected().Add("Pdk\t12\tPaddock");
    grid->Selected().Add("Area\t8\tArea (ha)");
    grid->Selected().Add("Irrigated\t4\tIrr.");
    grid->Selected().Add("Apply\t4\tApply");
    grid->Selected().Add("FarmID\t10\tFarm");
    grid->Selected().Add("PdkID\t4\tID\tT");
    grid->Selected().EndUpdate();
    auto* farmCombo = new TDBLookupComboBox(form.get(), "dbcFarms");
    farmCombo->SetListSource(dsFarms);
    farmCombo->SetKeyField("FarmID");
    farmCombo->SetListField("Farm");
    // The last two parts are the checked and the unchecked value, so unticking the box writes 0.
    grid->ControlType().Add("Apply;CheckBox;1;0");
    // The drop-down is named by its component name, which must match a control such as the combo
    // made above on the same form.
    grid->ControlType().Add("FarmID;CustomEdit;dbcFarms");
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->columnCount(), 6);
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QString("Paddock"));
    EXPECT_EQ(grid->CellText(1, "Pdk"), QString("South"));
    EXPECT_EQ(grid->CellText(2, "FarmID"), QString("Hill")) << "a drop-down column shows the list's text";
    // Column 3 is Apply, a check box because of its ControlType line; column 2 is Irrigated, which
    // needs no such line.
    EXPECT_EQ(m->data(m->index(1, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->data(m->index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked)) << "a Boolean field is a check box";
    EXPECT_FALSE(m->flags(m->index(0, 5)) & Qt::ItemIsEditable) << "a read-only column";

    // The grid's current row follows the dataset, and the dataset follows the grid.
    paddocks->Last();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Row 1 counts from zero while RecNo counts from one, so this is record 2.
    grid->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(paddocks->RecNo(), 2);

    // Editing cells: text, check box and drop-down; moving to another row posts.
    EXPECT_TRUE(grid->EditCell(1, "Pdk", "Gully"));
    EXPECT_EQ(paddocks->State(), dsEdit);
    EXPECT_TRUE(grid->EditCell(1, "Apply", false));
    EXPECT_TRUE(grid->EditCell(1, "FarmID", 2));
    // Leaving row 1 posts all three edits together; no Post is called here.
    grid->setCurrentIndex(m->index(0, 0));
    EXPECT_EQ(paddocks->State(), dsBrowse);
    // The three columns are joined into one text, so a single comparison covers every edited cell:
    // name, tick as 0 and farm key 2.
    EXPECT_EQ(Stored("SELECT Pdk || '/' || Apply || '/' || FarmID FROM Paddocks WHERE PdkID = 2"), QString("Gully/0/2"));
    EXPECT_EQ(grid->CellText(1, "FarmID"), QString("Hill"));
    // The PdkID column is read-only, so the edit is turned down and returns false. No message is
    // scripted for it.
    EXPECT_FALSE(grid->EditCell(0, "PdkID", 9));

    // A value the field refuses is reported and nothing changes.
    TTestScript script;
    script.ExpectMessage("").Answer(mrOk);
    EXPECT_FALSE(grid->EditCell(0, "Area", "lots"));
    // Drops any edit the refused value began, so record 1 must still hold 10.5.
    paddocks->Cancel();
    EXPECT_EQ(Stored("SELECT Area FROM Paddocks WHERE PdkID = 1").toDouble(), 10.5);

    // A record appended in the dataset shows as a new row.
    paddocks->AppendRecord({Variant(), "Dam", 2, 1.5, false, 0, "S"});
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(grid->CellText(3, "Pdk"), QString("Dam"));
}

TEST_F(DataControls, GridColumnsComeFromTheFieldsByDefault)
{
    paddocks->FieldByName("Notes")->SetVisible(false);
    paddocks->FieldByName("Pdk")->SetDisplayLabel("Paddock");
    auto* grid = new TDBGrid(form.get(), "grd");
    grid->SetDataSource(ds);
    QAbstractItemModel* m = grid->model();
    // The table has eight fields and Notes is hidden, which leaves seven columns. Visibility and
    // label are set before the grid is bound.
    EXPECT_EQ(m->columnCount(), 7);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString("Paddock"));
    // Column 3 is Area; numbers stand to the right without being told to.
    EXPECT_EQ(grid->VisibleColumn(3)->Alignment(), taRightJustify);
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->EditCell(0, "Pdk", "x"));
    QStringList colours;
    // The field can be null, so the handler tests it before asking for its name.
    grid->OnCalcCellColors = [&](TObject*, TField* f, bool, TColor& c, TFont&) {
        if (f && f->FieldName() == "Pdk")
            c = clYellow;
        colours << (f ? f->FieldName() : QString());
    };
    grid->resize(600, 200);
    form->Show();
    // Grabbing paints the grid at once into a picture, so the colour handler has run before the
    // next check, with no event loop needed.
    grid->grab();
    EXPECT_TRUE(colours.contains("Pdk")) << "cell colours are asked for when drawing";
    // Titles take the handler's colour, font and alignment per field (dates centred, texts left).
    QAbstractItemModel* titles = grid->model();
    EXPECT_FALSE(titles->headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid()) << "no handler, no own look";
    // The colour, font and alignment come in as references, and what the handler leaves alone
    // stays: only Pdk is set to the left, so the title of column 2 remains centred.
    grid->OnCalcTitleAttributes = [](TObject*, TField* f, TColor& c, TFont& font, TAlignment& a) {
        c = clNavy;
        font.Color = clWhite;
        font.Style = fsBold;
        if (f && f->FieldName() == "Pdk")
            a = taLeftJustify;
    };
    EXPECT_EQ(titles->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(), ColorToQColor(clNavy));
    EXPECT_EQ(titles->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), ColorToQColor(clWhite));
    EXPECT_TRUE(titles->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(titles->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    EXPECT_TRUE(titles->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter);
    grid->grab();
    // Two title lines give the titles room to wrap.
    const int oneLine = grid->horizontalHeader()->height();
    grid->SetTitleLines(2);
    EXPECT_EQ(grid->TitleLines(), 2);
    // The header must grow by about one line of text, with two pixels of leeway: from 20 pixels
    // and a line spacing of 15 it must reach at least 33.
    EXPECT_GE(grid->horizontalHeader()->height(), oneLine + grid->horizontalHeader()->fontMetrics().lineSpacing() - 2);
    EXPECT_TRUE(int(grid->horizontalHeader()->defaultAlignment()) & int(Qt::TextWordWrap));
}

TEST_F(DataControls, GridKeysInsertAppendDeleteAndCancel)
{
    auto* grid = new TDBGrid(form.get(), "grdKeys");
    grid->SetDataSource(ds);
    form->Show();
    grid->setFocus();
    QAbstractItemModel* m = grid->model();
    // Escape leaves an edit without writing it.
    EXPECT_TRUE(grid->EditCell(0, "Pdk", "Changed"));
    EXPECT_TRUE(grid->WantsKey(VK_ESCAPE));
    SimulateKey(grid, VK_ESCAPE);
    EXPECT_EQ(paddocks->State(), dsBrowse);
    EXPECT_EQ(grid->CellText(0, "Pdk"), QString("North"));
    // Down on the last row appends a record; Escape takes it away again.
    paddocks->Last();
    // There is no row below the last, so Down starts a new record: the grid has 4 rows until
    // Escape drops the unposted one and 3 remain.
    SimulateKey(grid, VK_DOWN);
    EXPECT_EQ(paddocks->State(), dsInsert);
    EXPECT_EQ(m->rowCount(), 4);
    SimulateKey(grid, VK_ESCAPE);
    EXPECT_EQ(m->rowCount(), 3);
    // Insert adds a record that is written when the grid moves on.
    paddocks->First();
    SimulateKey(grid, VK_INSERT);
    EXPECT_EQ(paddocks->State(), dsInsert);
    // The new record's row is asked of the dataset instead of assumed, since it depends on where
    // the insertion put it.
    EXPECT_TRUE(grid->EditCell(paddocks->ActiveRow(), "Pdk", "Spring"));
    paddocks->Post();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Paddocks WHERE Pdk = 'Spring'"), QString("1"));
    // Ctrl+Delete asks first.
    TTestScript script;
    script.ExpectMessage("Delete record?").Answer(mrOk);
    SimulateKey(grid, VK_DELETE, ssCtrl);
    // Three records, one added as Spring and one deleted, make three again.
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Paddocks"), QString("3"));
}

// A grid bound to an open dataset shows a column per field until columns are added by hand: the first
// one added ends those, so the grid shows the chosen columns with their titles only.
TEST_F(DataControls, ColumnsAddedByHandReplaceTheFieldColumns)
{
    auto* grid = new TDBGrid(form.get(), "grdChosen");
    grid->SetDataSource(ds);
    EXPECT_EQ(grid->model()->columnCount(), 8);
    grid->Columns().Add("Pdk")->SetTitle("Paddock");
    grid->Columns().Add("Area")->SetTitle("Area (ha)");
    // Two, not ten: the eight field columns are gone as soon as the first is added by hand, and
    // the second joins it.
    ASSERT_EQ(grid->model()->columnCount(), 2);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Paddock"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Area (ha)"));
    EXPECT_FALSE(grid->DefaultColumns());
}

// A hidden grid in a reset batch makes its view again once however many columns are added and
// however often its dataset opens and refreshes; its own methods and its showing read the view up to
// date, and after the batch the view follows the columns and the current record.
TEST_F(DataControls, HiddenGridInAResetBatchResetsItsViewOnce)
{
    auto* grid = new TDBGrid(form.get(), "grdBatched");
    grid->SetDataSource(ds);
    // The spy starts after the grid is bound, so the reset of the binding itself is not counted.
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    {
        // The batch lasts as long as this object; its end at the closing brace lets the held-back
        // reset happen.
        TDBGridResetBatch batch;
        for (const char* field : {"Pdk", "Area", "Irrigated", "FarmID"})
            grid->Columns().Add(field);
        grid->Columns().Items(0)->SetTitle("Paddock");
        grid->Columns().Items(1)->SetWidth(90);
        // Closing, opening, refreshing and moving would each touch the view. Last also leaves the
        // dataset on record 3, which the grid must find as row 2 afterwards.
        paddocks->Close();
        paddocks->Open();
        paddocks->Refresh();
        paddocks->Last();
        EXPECT_EQ(resets.count(), 0) << "nothing reset while the batch lives";
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid->horizontalHeader()->count(), 4);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Paddock"));
    // The width was set on the column while the view was held back, and is applied when the view
    // is made.
    EXPECT_EQ(grid->columnWidth(1), 90);
    EXPECT_EQ(grid->currentIndex().row(), 2) << "the current row is the dataset's";

    // Without a batch each change resets the view at once.
    resets.clear();
    grid->Columns().Add("PdkID");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid->horizontalHeader()->count(), 5);

    // Read or shown in a batch, the grid makes its view first; a shown grid is not held back.
    resets.clear();
    {
        TDBGridResetBatch batch;
        grid->Columns().Delete(4);
        // Choosing a column by index needs a current view, so the pending deletion is carried out
        // first, which is the one reset counted. Index 2 is then Irrigated.
        grid->SetSelectedIndex(2);
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(grid->horizontalHeader()->count(), 4);
        EXPECT_EQ(grid->SelectedField(), paddocks->FieldByName("Irrigated"));
        grid->Columns().Delete(3);
        // The deletion of column 3 is still waiting here; showing the form brings the second reset
        // and leaves 3 columns.
        form->Show();
        EXPECT_EQ(resets.count(), 2) << "showing the grid made its view";
        EXPECT_EQ(grid->horizontalHeader()->count(), 3);
        grid->Columns().Delete(2);
        EXPECT_EQ(resets.count(), 3) << "a shown grid resets at once";
    }
    // The end of the batch adds no reset, because nothing was left waiting.
    EXPECT_EQ(resets.count(), 3);
    // Cells are found by field name, so the deletions of the later columns do not matter to it.
    EXPECT_EQ(grid->CellText(0, "Pdk"), QString("North"));
}
