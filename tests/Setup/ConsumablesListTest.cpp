// The Consumables List from the main window: items of every kind added, edited and deleted through
// their dialogs, costs edited in place and saved with today's date, the crop withholding periods, the
// actives and nutrients of the chosen item, the rights, and the diary rebuilds after deletes.

#include "Setup/ListsForm.h"
#include "Setup/frmBackDater.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextEdit>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fixture that runs the list against a seeded dataset with a real main window. A test queues in a
// TTestScript the forms and messages it expects, with what to do in each, and only then opens the
// list; the queued steps run while that call is in progress. Checks inside a step see the open
// list and the database as it stands at that moment, while checks after the call see what remains
// once the list is closed. The two diary rebuild hooks are replaced by recorders, so a test can
// count the rebuilds asked for.
class ConsumablesList : public DatasetFixture {
protected:
    // The rows go in before RefreshUnitsList, so the units list is filled from them. The flags,
    // options and rights are program-wide, not members of the fixture, so they are set here to a
    // known start for each test.
    void SetUp() override
    {
        DatasetFixture::SetUp();
        EditionFlags.UseLivestock = true;
        // Assigning default-built values undoes what an earlier test switched on, such as the
        // horticulture flag or the inventory option, which would otherwise still hold in this
        // process.
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        // The rights are rebuilt after each change of the administrator setting in these tests;
        // the new setting is followed by a rebuild before the list is opened.
        RebuildUserRights();
        // Each row gives UnitID, short name, long name, kind and scale. The scale is relative to
        // the unit of scale 1 in the same kind: 0.001 makes 1 mL 0.001 L, and 1000 makes 1 t 1000
        // kg. Units 7 and 5 share the short name mL and the scale, so only the long name tells
        // them apart.
        for (const char* row : {"6, 'L', 'Litres', 'L', 1", "7, 'mL', 'Millilitres', 'L', 0.001", "5, 'mL', 'Mils', 'L', 0.001",
                                "2, 'kg', 'Kilograms', 'M', 1", "3, 't', 'Tonnes', 'M', 1000"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial) VALUES (1, %1, True, False)")
                     .arg(QLatin1String(row)));
        // Each row gives ConID, name, type, purchase unit, application unit and withholding
        // period. Types 1 and 9 are both fertilisers, so the seven items cover five pages. Tests
        // count on these seven rows, on the 14 of Simazine and on the alphabetical order of the
        // names, so a row added here changes their expected lists and counts.
        const char* items[] = {"100, 'Roundup', 2, 6, 6, 7", "101, 'Simazine', 2, 6, 6, 14", "110, 'Urea', 1, 3, 2, NULL",
                               "111, 'UAN', 9, 6, 6, NULL",  "120, 'Twine', 4, NULL, NULL, NULL", "130, 'Drench', 16, 6, 5, NULL",
                               "140, 'Hay', 32, 3, 2, NULL"};
        for (const char* row : items)
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, ChemWithHold, CurrentlyInUse) "
                                "VALUES (1, %1, True)")
                     .arg(QLatin1String(row)));
        // A sundry keeps its single unit in SundUnitId, which is why Twine has NULL for both the
        // purchase and the application unit above.
        Exec(QStringLiteral("UPDATE Consumables SET SundUnitId = 2 WHERE ConID = 120"));
        // Two crops are enough to show that the withholding periods are written for each crop and
        // not just for one.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Wheat')"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 2, 'Barley')"));
        Exec(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (1, 'Glyphosate')"));
        Exec(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (2, 'Atrazine')"));
        // Each chemical gets a different active, so a grid that failed to follow the chosen
        // chemical would show the wrong name. Neither row gives units, which lets a test tell
        // these rows from one added through the form.
        Exec(QStringLiteral("INSERT INTO ConsumablesActiveIngredients (ClientID, ConID, ActiveID, Quantity) VALUES (1, 100, 1, 360)"));
        Exec(QStringLiteral("INSERT INTO ConsumablesActiveIngredients (ClientID, ConID, ActiveID, Quantity) VALUES (1, 101, 2, 500)"));
        Exec(QStringLiteral("INSERT INTO MasterNutrients (ClientID, NutrientID, Nutrient) VALUES (1, 1, 'Nitrogen')"));
        Exec(QStringLiteral("INSERT INTO MasterNutrients (ClientID, NutrientID, Nutrient) VALUES (1, 2, 'Phosphorus')"));
        // Urea has one nutrient and UAN two, so the nutrient grid must change its row count as
        // well as its content when the choice moves between them.
        Exec(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES (1, 110, 1, 46)"));
        Exec(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES (1, 111, 1, 32)"));
        Exec(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES (1, 111, 2, 1)"));
        RefreshUnitsList();
        RegisterTables({QStringLiteral("Consumables"), QStringLiteral("ChemRecs"), QStringLiteral("FertRecs"), QStringLiteral("SundRecs"),
                        QStringLiteral("LS_MobRecs"), QStringLiteral("ConsumablesActiveIngredients"), QStringLiteral("FertNutrList")});
        Main = new TScafoldForm;
        // The hooks are kept before they are overwritten, because TearDown can only put back what
        // was saved here.
        SavedPaddockRebuild = RebuildPaddockDiaryFlags;
        SavedLivestockRebuild = RebuildLivestockDiaryIndex;
        // Each call is recorded as client, options and date joined by commas, with the date as a
        // plain number. A call with client -1, options 3 and a zero date therefore reads -1,3,0.
        RebuildPaddockDiaryFlags = [this](int clientID, int options, TDateTime date) {
            PaddockRebuilds << QStringLiteral("%1,%2,%3").arg(clientID).arg(options).arg(double(date));
        };
        RebuildLivestockDiaryIndex = [this] { ++LivestockRebuilds; };
    }
    // The hooks are restored first, because the recorders capture this fixture and would point at
    // a destroyed object if they stayed installed for the next test. The main window is then
    // deleted while the units list and the dataset still exist, the reverse of the order in which
    // SetUp made them.
    void TearDown() override
    {
        RebuildPaddockDiaryFlags = SavedPaddockRebuild;
        RebuildLivestockDiaryIndex = SavedLivestockRebuild;
        delete Main;
        FreeUnitsList();
        DatasetFixture::TearDown();
    }

    // Opens the list from the main window's menu command.
    void RunFromMainWindow() { Main->RunCommand(QStringLiteral("ConsumablesLists1Click"), nullptr); }

    // Handles the events now waiting in the queue and returns; it does not wait for later ones.
    static void Settle() { QCoreApplication::processEvents(); }
    // The names come back in the order shown, so comparing the result with a whole list checks the
    // sorting as well as the content.
    static QStringList Names(TListsForm& f, int kind)
    {
        QStringList names;
        for (int i = 0; i < f.Pages[kind].List->Count(); ++i)
            names << f.Pages[kind].List->Items()[i];
        return names;
    }
    // Chooses the item in the kind's list, as a click on it does.
    static void Choose(TListsForm& f, int kind, const QString& name)
    {
        // indexOf gives -1 for a name that is not listed, which the assertion turns into a failure
        // carrying the name. A failed ASSERT leaves only this helper, not the test that called it,
        // so the steps after the call still run.
        const int at = Names(f, kind).indexOf(name);
        ASSERT_GE(at, 0) << name.toStdString();
        // The page is changed first so that the click falls on the visible list. Setting the index
        // only moves the selection, as in the VCL; the separate Click is what lets the form react
        // and move to the item's record.
        f.pcLists->UserChangePage(f.Pages[kind].Sheet);
        f.Pages[kind].List->SetItemIndex(at);
        f.Pages[kind].List->Click();
    }
    // Returns the text as the grid displays it, not the stored value: the ActiveID column yields
    // Glyphosate where the table holds 1. A grid without a dataset, or with a closed one, gives an
    // empty list instead of failing.
    static QStringList GridColumn(TwwDBGrid* grid, const QString& field)
    {
        QStringList cells;
        TDataSet* ds = grid->DataSet();
        for (int r = 0; ds && ds->Active() && r < ds->RecordCount(); ++r)
            cells << grid->CellText(r, field);
        return cells;
    }

    // Owned by the fixture: made in SetUp, deleted in TearDown.
    TScafoldForm* Main = nullptr;
    QStringList PaddockRebuilds;
    int LivestockRebuilds = 0;
    std::function<void(int, int, TDateTime)> SavedPaddockRebuild;
    std::function<void()> SavedLivestockRebuild;
};

// How each kind's dialog is driven: its form, the control its name is typed in, and the kind's type.
struct TKindCase {
    // Index into the Pages of the form. It is not the same number as Type below, which is the
    // value stored in the database.
    int Kind;
    const char* Dialog;
    const char* NameControl;
    // A seeded item of the same kind, which must still be there after the added one is deleted.
    const char* Existing;
    int Type;
};
// Vet and feed share one dialog and one name control, so for those two only the stored type, 16 or
// 32, shows that the right kind was added.
const TKindCase KindCases[] = {
    {TListsForm::kChem, "TfrmChemicals", "cbChemicals", "Roundup", 2},
    {TListsForm::kFert, "TfrmFertilizers", "cbFertilisers", "Urea", 1},
    {TListsForm::kSund, "TfrmSundries", "edName", "Twine", 4},
    {TListsForm::kVet, "TfrmLSConsum", "edName", "Drench", 16},
    {TListsForm::kFeed, "TfrmLSConsum", "edName", "Hay", 32},
};

// The dialogs take the name in different kinds of control, so each class is tried in turn under
// the same name; a lookup with the wrong class gives null and the next is tried. If none fits, the
// test fails here with the control's name instead of going on with an empty name.
void TypeName(TForm& f, const char* control, const QString& name)
{
    if (auto* combo = FindControl<TComboBox>(&f, QLatin1String(control)))
        combo->SetText(name);
    else if (auto* db = FindControl<TDBEdit>(&f, QLatin1String(control)))
        db->SetText(name);
    else if (auto* edit = FindControl<TEdit>(&f, QLatin1String(control)))
        edit->SetText(name);
    else
        ADD_FAILURE() << "no name control " << control;
}

} // namespace

// Each kind: an item added through its dialog is listed and chosen, renamed through the edit entry,
// and deleted through the delete entry after the questions; the database follows each step.
TEST_F(ConsumablesList, AddEditAndDeleteOfEveryKindReachTheDatabase)
{
    for (const TKindCase& c : KindCases) {
        SCOPED_TRACE(c.Dialog + std::string(" ") + c.Existing);
        // The type number makes the names differ from round to round, for example New 2 and
        // Renamed 2 for the chemical, New 16 and Renamed 16 for the vet item.
        const QString added = QStringLiteral("New %1").arg(c.Type);
        const QString renamed = QStringLiteral("Renamed %1").arg(c.Type);
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            f.pcLists->UserChangePage(f.Pages[c.Kind].Sheet);
            ASSERT_TRUE(f.Pages[c.Kind].Add->Enabled());
            f.Pages[c.Kind].Add->Click();
            EXPECT_TRUE(Names(f, c.Kind).contains(added));
            EXPECT_EQ(f.Pages[c.Kind].List->Items()[f.Pages[c.Kind].List->ItemIndex()], added);

            Choose(f, c.Kind, added);
            f.Pages[c.Kind].Edit->Click();
            EXPECT_TRUE(Names(f, c.Kind).contains(renamed));
            EXPECT_FALSE(Names(f, c.Kind).contains(added));

            // The item is chosen again under its new name, because the delete entry works on the
            // item selected in the list.
            Choose(f, c.Kind, renamed);
            f.Pages[c.Kind].Delete->Click();
            EXPECT_FALSE(Names(f, c.Kind).contains(renamed));
            EXPECT_TRUE(Names(f, c.Kind).contains(QLatin1String(c.Existing)));
        }).Click(QStringLiteral("btClose"));
        // The same dialog is expected twice, and the two expectations are met in the order they
        // are queued: the first answers the add and types the new name, the second answers the
        // edit and types the changed one. Swapping them would make the add store the renamed item.
        script.ExpectForm(QLatin1String(c.Dialog)).Do([&](TForm& f) { TypeName(f, c.NameControl, added); }).Click(QStringLiteral("btOK"));
        script.ExpectForm(QLatin1String(c.Dialog)).Do([&](TForm& f) { TypeName(f, c.NameControl, renamed); }).Click(QStringLiteral("btOK"));
        // Only the end of the question is matched, since its start names the kind and the item;
        // this way one line serves all five kinds.
        script.ExpectMessage(QStringLiteral("and all its associated data?")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes).Always();
        RunFromMainWindow();
        // Verified inside the loop, so that a step left over from this round is reported with the
        // trace of its own kind and not after the last one.
        script.Verify();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Consumables WHERE Consumable IN ('%1', '%2')").arg(added, renamed)).toInt(), 0);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Consumables WHERE Consumable = '%1'").arg(QLatin1String(c.Existing))).toInt(), 1);
    }
    // The seven items of SetUp: five were added and five deleted, so the count is back where it
    // began.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Consumables")).toInt(), 7);
    // Each delete of a chemical, fertiliser or sundry rebuilt the paddock diary flags at its list's close,
    // each delete of a livestock item the livestock diary index.
    EXPECT_EQ(PaddockRebuilds, (QStringList{"-1,3,0", "-1,3,0", "-1,3,0"}));
    EXPECT_EQ(LivestockRebuilds, 2);
}

// An added item is stored with its kind's type while the list is open: the add reaches the database
// at once, and an added fertiliser is a solid one.
TEST_F(ConsumablesList, AddedItemsAreStoredWithTheirType)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        // All five kinds are added within one opening of the list, unlike the previous test, which
        // opens it anew for each kind.
        for (const TKindCase& c : KindCases) {
            f.pcLists->UserChangePage(f.Pages[c.Kind].Sheet);
            f.Pages[c.Kind].Add->Click();
            EXPECT_EQ(Scalar(QStringLiteral("SELECT Type FROM Consumables WHERE Consumable = 'Item %1'").arg(c.Type)).toInt(), c.Type) << c.Dialog;
        }
    }).Click(QStringLiteral("btClose"));
    for (const TKindCase& c : KindCases) {
        const QString name = QStringLiteral("Item %1").arg(c.Type);
        // The case and the name are captured by value because the step runs later, in
        // RunFromMainWindow, when this loop's variables no longer exist.
        script.ExpectForm(QLatin1String(c.Dialog)).Do([c, name](TForm& f) { TypeName(f, c.NameControl, name); }).Click(QStringLiteral("btOK"));
    }
    RunFromMainWindow();
    // Adding alone asks for no rebuild of either diary; in the previous test the recorded calls
    // come from the deletes.
    EXPECT_TRUE(PaddockRebuilds.isEmpty());
    EXPECT_EQ(LivestockRebuilds, 0);
}

// The cost typed in place is saved by the navigator with today's date; an item made non-current while
// its page hides those leaves the list at once; "per crop..." gives the chemical one row per crop at
// its general period.
TEST_F(ConsumablesList, CostEditedInPlaceAndCropWithholdingPeriods)
{
    // Every item gets an old date and no rate type, so that today's date and the 0 found later can
    // only come from the save. Roundup, which is not edited, must keep 1000, which shows that the
    // save touches one row and not the whole table.
    Exec(QStringLiteral("UPDATE Consumables SET TheDate = 1000, DefaultRateType = NULL"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        EXPECT_EQ(f.Caption(), QStringLiteral("Consumables List"));
        EXPECT_EQ(f.pcLists->ActivePage(), f.Pages[TListsForm::kChem].Sheet);
        EXPECT_FALSE(f.Sheets[TListsForm::pgChemMixes]->TabVisible());
        EXPECT_EQ(Names(f, TListsForm::kChem), (QStringList{"Roundup", "Simazine"}));
        Choose(f, TListsForm::kChem, QStringLiteral("Simazine"));
        auto* cost = FindControl<TDBEdit>(&f, QStringLiteral("edChemCost"));
        ASSERT_TRUE(cost->isEnabled());
        SimulateTyping(cost, QStringLiteral("12.5"));
        // Qt gives the keyboard focus only to a widget in the active window, so the window is made
        // active first; without it the check of the active control could fail before Enter is
        // tried at all.
        QApplication::setActiveWindow(&f);
        cost->SetFocus();
        ASSERT_EQ(f.ActiveControl(), cost);
        SimulateKey(cost, VK_RETURN, 0, QLatin1Char('\r'));
        EXPECT_NE(f.ActiveControl(), cost) << "Enter moves on to the next control";
        f.Pages[TListsForm::kChem].Nav->BtnClick(nbPost);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Cost, DefaultRateType FROM Consumables WHERE ConID = 101")), QStringList{"12.5|0"});
        // A date-time counts days, with the time of day as the fraction. Rounding both sides down
        // compares the dates alone, so the check holds whether or not a time is stored with the
        // date.
        EXPECT_EQ(std::floor(Scalar(QStringLiteral("SELECT TheDate FROM Consumables WHERE ConID = 101")).toDouble()), std::floor(double(Date())));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT TheDate FROM Consumables WHERE ConID = 100")).toDouble(), 1000.0);

        // The click opens the per-crop form, whose step is queued further down and simply accepts
        // it. Simazine's general period of 14 is therefore written unchanged for both crops,
        // giving 1|14 and 2|14.
        f.btPerCrop->Click();
        EXPECT_EQ(Rows(QStringLiteral("SELECT CropID, WHP FROM ConsumablesWHPperCrop WHERE ConID = 101 ORDER BY CropID")),
                  (QStringList{"1|14", "2|14"}));

        FindControl<TDBCheckBox>(&f, QStringLiteral("cbChemInUse"))->click();
        f.Pages[TListsForm::kChem].Nav->BtnClick(nbPost);
        // Waiting events are delivered before the list is read, so that a refill that comes
        // through the event queue is counted too.
        Settle();
        EXPECT_EQ(Names(f, TListsForm::kChem), QStringList{"Roundup"});
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("PickWHPperCropForm")).Click(QStringLiteral("btOK"));
    RunFromMainWindow();
    EXPECT_EQ(Rows(QStringLiteral("SELECT CurrentlyInUse FROM Consumables WHERE ConID = 101")), QStringList{"False"});
}

// Closing with "&Close" posts a pending edit; closing with the window's close box leaves it unsaved.
TEST_F(ConsumablesList, CloseButtonPostsAndCloseBoxDiscards)
{
    // The saving round must come first. It leaves 3 in the database, and the second round types 9
    // and discards it; in the other order a 9 saved by mistake would be overwritten by the 3 and
    // go unnoticed.
    for (const bool withClose : {true, false}) {
        TTestScript script;
        // No closing click is queued here, because the step closes the form itself, in one of the
        // two ways under test.
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            Choose(f, TListsForm::kSund, QStringLiteral("Twine"));
            SimulateTyping(FindControl<TDBEdit>(&f, QStringLiteral("edSundCost")), withClose ? QStringLiteral("3") : QStringLiteral("9"));
            if (withClose)
                ClickFormButton(f, QStringLiteral("btClose"));
            else
                f.close();
        });
        // The return value tells the two ways apart: true after the close button, false after the
        // close box.
        EXPECT_EQ(ShowConsumablesList(TListsForm::pgSundries, 120, 3), withClose);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Cost FROM Consumables WHERE ConID = 120")), QStringList{"3"});
}

// The actives grid shows the chosen chemical's actives; a new active is stored with the chemical's key,
// and one it already holds is refused with the message and stores nothing.
TEST_F(ConsumablesList, ActivesOfTheChosenChemical)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        EXPECT_EQ(GridColumn(f.grdActives, QStringLiteral("ActiveID")), QStringList{"Glyphosate"});
        Choose(f, TListsForm::kChem, QStringLiteral("Simazine"));
        EXPECT_EQ(GridColumn(f.grdActives, QStringLiteral("ActiveID")), QStringList{"Atrazine"});
        ASSERT_TRUE(f.btAddActive->Enabled());

        f.btAddActive->Click();
        // The test sets only the active and the quantity; the rest of the stored row has to come
        // from the form.
        f.qryActives->FieldByName("ActiveID")->SetAsInteger(1);
        f.qryActives->FieldByName("Quantity")->SetAsFloat(250);
        f.qryActives->Post();
        EXPECT_EQ(GridColumn(f.grdActives, QStringLiteral("ActiveID")), (QStringList{"Atrazine", "Glyphosate"}));

        f.btAddActive->Click();
        f.qryActives->FieldByName("ActiveID")->SetAsInteger(2);
        // EAbort is the VCL's silent exception: it stops the post without an error box of its own,
        // so the user sees only the message queued below.
        EXPECT_THROW(f.qryActives->Post(), EAbort);
        // The refused row must not be left pending, or the next move or close would try to post it
        // again.
        EXPECT_FALSE(f.qryActives->State() == dsInsert);
    }).Click(QStringLiteral("btClose"));
    script.ExpectMessage(QStringLiteral("Consumable Active \"Atrazine\" already exists")).WithCaption(QStringLiteral("Consumable Actives")).Answer(mrOk);
    RunFromMainWindow();
    // The row added through the form has units filled in, with 6, the litre, as the denominator;
    // this is also Simazine's purchase and application unit. The seeded row keeps NULL for both,
    // so the add did not alter it. Sorting by ActiveID puts the new row first here, although the
    // grid showed it last.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActiveID, Quantity, NumeratorUnitID, DenominatorUnitID FROM ConsumablesActiveIngredients "
                                  "WHERE ConID = 101 ORDER BY ActiveID")),
              (QStringList{"1|250|1|6", "2|500|NULL|NULL"}));
}

// The nutrients grid shows the chosen fertiliser's analysis, and the liquid box its type; ticking the
// box and saving stores type 9.
TEST_F(ConsumablesList, NutrientsAndLiquidBoxOfTheChosenFertiliser)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        Choose(f, TListsForm::kFert, QStringLiteral("UAN"));
        EXPECT_EQ(GridColumn(f.grdNutrients, QStringLiteral("NutrientID")), (QStringList{"Nitrogen", "Phosphorus"}));
        EXPECT_TRUE(f.cbLiquid->Checked());
        Choose(f, TListsForm::kFert, QStringLiteral("Urea"));
        EXPECT_EQ(GridColumn(f.grdNutrients, QStringLiteral("NutrientID")), QStringList{"Nitrogen"});
        EXPECT_EQ(GridColumn(f.grdNutrients, QStringLiteral("Percent")), QStringList{"46"});
        EXPECT_FALSE(f.cbLiquid->Checked());
        f.cbLiquid->click();
        f.Pages[TListsForm::kFert].Nav->BtnClick(nbPost);
        // The page lists types 1 and 9 alike, so Urea stays in the list after its type changes
        // from one to the other.
        EXPECT_EQ(Names(f, TListsForm::kFert), (QStringList{"UAN", "Urea"}));

        // A row without a nutrient must be given one before another row is inserted.
        Exec(QStringLiteral("INSERT INTO FertNutrList (ClientID, ConID, NutrientID, [Percent]) VALUES (1, 110, 0, 5)"));
        // Urea is chosen again so that the open table takes in the row just inserted straight into
        // the database, which the Locate below needs to find.
        Choose(f, TListsForm::kFert, QStringLiteral("Urea"));
        ASSERT_TRUE(f.tblFertNutrList->Locate(QStringLiteral("NutrientID"), 0));
        // The refusal comes before a new row is begun, so the table is still browsing afterwards
        // and there is nothing to cancel.
        EXPECT_THROW(f.tblFertNutrList->Append(), EAbort);
        EXPECT_EQ(f.tblFertNutrList->State(), dsBrowse);
    }).Click(QStringLiteral("btClose"));
    script.ExpectMessage(QStringLiteral("Please specify the Nutrients before proceeding.")).WithCaption(QStringLiteral("Fertilisers")).Answer(mrOk);
    EXPECT_TRUE(ShowConsumablesList(TListsForm::pgFertilisers, 111, 3));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type FROM Consumables WHERE ConID = 110")), QStringList{"9"});
    // The nitrogen row from SetUp and the row with nutrient 0; the refused Append has added no
    // third.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM FertNutrList WHERE ConID = 110")).toInt(), 2);
}

// Opening on a page with an item selects it; with -1, or an item that page does not list, the first.
TEST_F(ConsumablesList, StartPageAndItem)
{
    struct Case {
        int page, item, kind;
        const char* selected;
    };
    // UAN sorts before Urea, so it is what a fallback to the first item gives. Asking for 110 is
    // the case that proves the item is really looked up, as Urea is not first; 100 is a chemical,
    // so the fertiliser page cannot list it and falls back to UAN.
    for (const Case c : {Case{TListsForm::pgFertilisers, 111, TListsForm::kFert, "UAN"}, Case{TListsForm::pgFertilisers, 110, TListsForm::kFert, "Urea"},
                         Case{TListsForm::pgFertilisers, -1, TListsForm::kFert, "UAN"}, Case{TListsForm::pgFertilisers, 100, TListsForm::kFert, "UAN"},
                         Case{TListsForm::pgVet, 130, TListsForm::kVet, "Drench"}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            EXPECT_EQ(f.pcLists->ActivePage(), f.Pages[c.kind].Sheet) << c.item;
            const auto& p = f.Pages[c.kind];
            ASSERT_GE(p.List->ItemIndex(), 0);
            EXPECT_EQ(p.List->Items()[p.List->ItemIndex()], QLatin1String(c.selected)) << c.item;
            // The list box and the query are checked separately: if only the selection moved, the
            // fields of the page would show and edit another item than the one highlighted.
            EXPECT_EQ(p.Query->FieldByName("Consumable")->AsString(), QLatin1String(c.selected)) << c.item;
        }).Click(QStringLiteral("btClose"));
        ShowConsumablesList(c.page, c.item, 3);
    }
}

// What the user may do: an administrator changes everything; a user whose cropping rights are
// read-only only looks (View Mode Only, nothing editable, no "per crop..."); an empty list still lets
// a user who may edit add.
TEST_F(ConsumablesList, RightsDecideWhatMayBeChanged)
{
    // The first five flags set up the user and the program; the last three are the rights expected
    // from them.
    struct Case {
        const char* who;
        bool admin, cropWrite, configAdmin, livestockWrite, brenmoor;
        bool mayEdit, readOnly, mayEditLivestock;
    };
    EditionFlags.LivestockInUse = true;
    // MayEditLists and ReadOnly are independent. The livestock writer has neither, so the chemical
    // page keeps its navigator but its Add and cost are disabled. The last case has the same
    // cropping right and becomes read-only through the firm flag alone. The configuration
    // administrator may change livestock items without the livestock right.
    for (const Case c : {Case{"administrator", true, true, false, true, false, true, false, true},
                         Case{"read-only user", false, false, false, false, false, false, true, false},
                         Case{"configuration administrator", false, true, true, false, false, true, false, true},
                         Case{"livestock writer", false, true, false, true, false, false, false, true},
                         Case{"firm user without the list right", false, true, false, false, true, false, true, false}}) {
        SCOPED_TRACE(c.who);
        ProgramFlags.BrenmoorCompanyFlag = c.brenmoor;
        SetUserIsAdmin(c.admin);
        RebuildUserRights();
        // Everything is revoked before the rights of the case are granted one by one below; done
        // afterwards it would wipe them. The administrator keeps the full set.
        if (!c.admin)
            TavPermission()->RevokeAll();
        TavPermission()->Cropping->Write = c.cropWrite;
        TavPermission()->GlobalRights->ConfigAdmin->Write = c.configAdmin;
        TavPermission()->Livestock->Write = c.livestockWrite;
        const TConsumablesRights r = ConsumablesListRights();
        EXPECT_EQ(r.MayEditLists, c.mayEdit);
        EXPECT_EQ(r.ReadOnly, c.readOnly);
        EXPECT_EQ(r.MayEditLivestock, c.mayEditLivestock);
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            const auto& chem = f.Pages[TListsForm::kChem];
            // Adding and editing need both conditions, while the navigator, the per-crop button
            // and the query depend on ReadOnly alone.
            const bool changes = c.mayEdit && !c.readOnly;
            EXPECT_EQ(chem.Add->Enabled(), changes);
            EXPECT_EQ(FindControl<TDBEdit>(&f, QStringLiteral("edChemCost"))->isEnabled(), changes);
            EXPECT_EQ(chem.Nav->Enabled(), !c.readOnly);
            EXPECT_EQ(chem.ViewOnly->Visible(), c.readOnly);
            EXPECT_EQ(f.btPerCrop->Visible(), !c.readOnly);
            EXPECT_EQ(chem.Query->CanModify(), !c.readOnly);
            // The notes stay reachable in every case, even for a read-only user, who may open them
            // to read.
            EXPECT_TRUE(chem.Notes->Enabled());
            const auto& vet = f.Pages[TListsForm::kVet];
            EXPECT_EQ(vet.ViewOnly->Visible(), !c.mayEditLivestock);
            EXPECT_EQ(vet.Add->Enabled(), c.mayEditLivestock);
            EXPECT_EQ(FindControl<TDBEdit>(&f, QStringLiteral("edVetCost"))->isEnabled(), c.mayEditLivestock);
        }).Click(QStringLiteral("btClose"));
        RunFromMainWindow();
    }
    // The last case leaves a restricted user and the firm flag behind, so both are put back before
    // the empty page is tried; otherwise Add would be disabled for lack of rights and the check
    // would prove nothing.
    ProgramFlags.BrenmoorCompanyFlag = false;
    SetUserIsAdmin(true);
    RebuildUserRights();
    // Twine is the only item of type 4, so this empties the sundry page. Add must work there, but
    // with no record the cost and the navigator have nothing to act on.
    Exec(QStringLiteral("DELETE FROM Consumables WHERE Type = 4"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        const auto& sund = f.Pages[TListsForm::kSund];
        EXPECT_TRUE(sund.Add->Enabled());
        EXPECT_FALSE(FindControl<TDBEdit>(&f, QStringLiteral("edSundCost"))->isEnabled());
        EXPECT_FALSE(sund.Nav->Enabled());
    }).Click(QStringLiteral("btClose"));
    ShowConsumablesList(TListsForm::pgSundries, -1, 3);
}

// Hiding non-current items follows the page's box, which is kept for the user.
TEST_F(ConsumablesList, HideNonCurrentBoxIsKept)
{
    Exec(QStringLiteral("UPDATE Consumables SET CurrentlyInUse = False WHERE ConID = 101"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        EXPECT_EQ(Names(f, TListsForm::kChem), QStringList{"Roundup"});
        f.Pages[TListsForm::kChem].Hide->click();
        EXPECT_EQ(Names(f, TListsForm::kChem), (QStringList{"Roundup", "Simazine"}));
    }).Click(QStringLiteral("btClose"));
    // This second opening does not touch the box: it must come up as the first one left it, and
    // Simazine must be listed from the start.
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        EXPECT_FALSE(f.Pages[TListsForm::kChem].Hide->Checked());
        EXPECT_EQ(Names(f, TListsForm::kChem), (QStringList{"Roundup", "Simazine"}));
    }).Click(QStringLiteral("btClose"));
    // Each run uses up one of the two queued openings, in order.
    RunFromMainWindow();
    RunFromMainWindow();
}

// The page SQL leaves out once-off blends unless they are shown, and non-current items when hidden.
TEST(ConsumablesListSQL, FertiliserPageConditions)
{
    // hasBlend means that the condition leaving out the blends is in the SQL, so it is the
    // opposite of onceOff. The suite has its own name because GoogleTest does not allow TEST and
    // TEST_F in one suite; it needs no dataset, as only the text of the SQL is examined.
    struct Case {
        bool current, onceOff;
        bool hasCurrent, hasBlend;
    };
    for (const Case c : {Case{false, false, false, true}, Case{true, false, true, true}, Case{true, true, true, false}, Case{false, true, false, false}}) {
        const QString sql = FertilisersPageSQL(c.current, c.onceOff);
        EXPECT_EQ(sql.contains(QStringLiteral("CurrentlyInUse <> 0")), c.hasCurrent) << sql.toStdString();
        EXPECT_EQ(sql.contains(QStringLiteral("FertType <> 2")), c.hasBlend) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QStringLiteral("[Type] IN (1,9)")));
    }
}

// The road from the main window through the chemical dialog: a fertiliser's name is refused, a chemical
// added without a type is stored as a herbicide, and a change of purchase and application units, agreed
// through the question, re-scales the chemical's past records.
TEST_F(ConsumablesList, ChemicalAddedAndItsUnitsChangedFromTheList)
{
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, ConID, Rate, Cost) VALUES (1, 100, 2, 10)"));
    // The unit is picked by the text the box displays. Units 5 and 7 are both mL, so only the long
    // name Millilitres leads to unit 7, which the check of the stored units expects.
    auto choose = [](TForm& f, const char* combo, const QString& display) {
        auto* box = FindControl<TwwDBComboBox>(&f, QLatin1String(combo));
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->Items().Count(); ++i)
            if (box->DisplayText(i) == display)
                return box->UserSelect(i);
        ADD_FAILURE() << "no item " << display.toStdString();
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        ClickFormButton(f, QStringLiteral("btAddChem"));
        EXPECT_EQ(Names(f, TListsForm::kChem), (QStringList{"Roundup", "Simazine", "Spray Oil"}));
        Choose(f, TListsForm::kChem, QStringLiteral("Roundup"));
        f.Pages[TListsForm::kChem].Edit->Click();
        EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lbChemPurchasedIn"))->Caption(), QStringLiteral(" Millilitres"));
    }).Click(QStringLiteral("btClose"));
    // The seeded item is called Urea, so the refusal of urea also shows that the comparison of
    // names ignores case.
    script.ExpectMessage(QStringLiteral("Chemical \"urea\" already exists")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("TfrmChemicals")).WithCaption(QStringLiteral("Add a Chemical")).Do([](TForm& f) {
        TypeName(f, "cbChemicals", QStringLiteral("urea"));
        // This first OK is refused and must leave the dialog open, so that another name can be
        // typed; the click queued after the step then stores Spray Oil.
        ClickFormButton(f, QStringLiteral("btOK"));
        EXPECT_TRUE(f.isVisible());
        TypeName(f, "cbChemicals", QStringLiteral("Spray Oil"));
    }).Click(QStringLiteral("btOK"));
    // A single question covers both unit changes of this edit.
    script.ExpectMessage(QStringLiteral("Past records will need to be updated")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("TfrmChemicals")).WithCaption(QStringLiteral("Edit a Chemical")).Do([&](TForm& f) {
        choose(f, "cbPurchaseUnits", QStringLiteral("Millilitres"));
        choose(f, "cbApplUnits", QStringLiteral("Millilitres"));
    }).Click(QStringLiteral("btOK"));
    RunFromMainWindow();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChemType, Type FROM Consumables WHERE Consumable = 'Spray Oil'")), QStringList{"H|2"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PurchUnits, ApplUnits FROM Consumables WHERE ConID = 100")), QStringList{"7|7"});
    // Litres to millilitres has a factor of 0.001, so the rate is divided by it and the cost
    // multiplied: 2 / 0.001 = 2000 and 10 * 0.001 = 0.01. Rate times cost stays 20, so the value
    // of the past record does not change. The comparison allows a small tolerance because these
    // are floating-point results.
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT Rate FROM ChemRecs")).toDouble(), 2000, 1e-6);
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT Cost FROM ChemRecs")).toDouble(), 0.01, 1e-9);
}

// "Once off" special blends stay off the fertiliser page until the Tools entry shows them, and the
// choice is kept.
TEST_F(ConsumablesList, OnceOffBlendsShownOnlyWhenAsked)
{
    // Blend 7 has FertType 2, the value the page SQL leaves out. Mix A has FertType 1 and must
    // show from the start, which proves that the condition holds back the once-off blends and not
    // every item with a FertType.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, FertType, CurrentlyInUse) VALUES (1, 112, 'Blend 7', 1, 2, True)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, FertType, CurrentlyInUse) VALUES (1, 113, 'Mix A', 1, 1, True)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        EXPECT_EQ(Names(f, TListsForm::kFert), (QStringList{"Mix A", "UAN", "Urea"}));
        f.miShowOnceOff->Click();
        EXPECT_TRUE(f.miShowOnceOff->Checked());
        EXPECT_EQ(Names(f, TListsForm::kFert), (QStringList{"Blend 7", "Mix A", "UAN", "Urea"}));
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        EXPECT_TRUE(Names(f, TListsForm::kFert).contains(QStringLiteral("Blend 7")));
    }).Click(QStringLiteral("btClose"));
    // The second opening relies on the choice made in the first, so the two runs must stay in one
    // test.
    RunFromMainWindow();
    RunFromMainWindow();
}

// The inventory entries follow the program's inventory option whatever the caller passes; the
// back-date entries follow the caller's option bit.
TEST_F(ConsumablesList, InventoryAndBackdateEntriesFollowOptions)
{
    struct Case {
        bool inventoryOption;
        int options;
        bool inventoryShown, inventoryEnabled, backdateShown;
    };
    // The value 3 sets the two lowest option bits and 4 sets neither. With 4 the inventory entry
    // is still shown, because the program option decides that, but it is disabled, and the
    // back-date entries are hidden. With the program option off, even 3 does not bring the
    // inventory entry back.
    for (const Case c : {Case{true, 3, true, true, true}, Case{false, 3, false, false, true}, Case{true, 4, true, false, false}}) {
        ProgramOptions.Inventory = c.inventoryOption;
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            // Visibility is checked on every page, since each has its own pair of entries.
            for (int k = 0; k < TListsForm::KindCount; ++k) {
                const auto& p = f.Pages[k];
                EXPECT_EQ(p.Inventory->Visible(), c.inventoryShown) << k;
                EXPECT_EQ(p.Backdate->Visible(), c.backdateShown) << k;
            }
            EXPECT_EQ(f.Pages[TListsForm::kChem].Inventory->Enabled(), c.inventoryEnabled);
        }).Click(QStringLiteral("btClose"));
        ShowConsumablesList(TListsForm::pgChemicals, -1, c.options);
    }
}

// The notes of an item: what the editor gives back is saved with the row (linked documents as rich
// text), an emptied note becomes null, and a user who may not edit lists only reads them.
TEST_F(ConsumablesList, NotesOfAnItemAreSavedWithIt)
{
    struct Case {
        bool admin;
        const char* typed;
        const char* linked;
        const char* stored;
        bool readOnly;
    };
    // The rounds share one item and build on each other. The first stores Keep dry, the second
    // must turn it into NULL and not into an empty string, and the third expects NULL because its
    // text is not saved over what the second left.
    for (const Case c : {Case{true, "Keep dry", "Label attached", "Keep dry", false}, Case{true, "", "", "NULL", false},
                         Case{false, "Not kept", "", "NULL", true}}) {
        SCOPED_TRACE(c.typed);
        SetUserIsAdmin(c.admin);
        RebuildUserRights();
        if (!c.admin)
            TavPermission()->RevokeAll();
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            Choose(f, TListsForm::kSund, QStringLiteral("Twine"));
            ASSERT_TRUE(f.Pages[TListsForm::kSund].Notes->Enabled());
            f.Pages[TListsForm::kSund].Notes->Click();
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& f) {
            // A cast to a reference throws if the form is of another class, so the step cannot go
            // on with the wrong editor.
            auto& e = dynamic_cast<TMemoEditForm&>(f);
            EXPECT_EQ(e.Memo->ReadOnly(), c.readOnly);
            // The text is put in from code whatever the read-only state, and the editor is closed
            // with OK. The last case thus shows that a read-only user's text is not stored even
            // when the editor holds a changed text.
            e.Memo->SetText(QLatin1String(c.typed));
            e.LinkedDocs->setPlainText(QLatin1String(c.linked));
        }).Click(QStringLiteral("btOK"));
        ShowConsumablesList(TListsForm::pgSundries, 120, 3);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM Consumables WHERE ConID = 120")), QStringList{QLatin1String(c.stored)});
        if (!c.readOnly) {
            const QString linked = Scalar(QStringLiteral("SELECT LinkedDocuments FROM Consumables WHERE ConID = 120")).toString();
            // The linked documents are stored as rich text, so they are turned back into plain
            // text before the comparison, and trimming drops a line end the conversion may leave.
            EXPECT_EQ(RtfToPlainText(linked).trimmed(), QLatin1String(c.linked));
        }
    }
}

// The chemical page's fields follow the edition and options: the chemical database entries, the
// re-entry interval, the restrictions and contaminant flag, "per crop..." and the name of the
// registration code.
TEST_F(ConsumablesList, ChemicalPageFieldsFollowTheOptions)
{
    // The five settings come first, then the fields expected to be shown and the label of the
    // code.
    struct Case {
        const char* setting;
        bool greenbook, cropDiary, horticulture, vitOnly, tarsen;
        bool chemDatabase, rei, restrictions, contaminant, perCrop;
        const char* caCodeLabel;
    };
    // The first case is the baseline and each later one switches on a single setting, so a
    // difference in its row comes from that setting. Greenbook and crop diary both hide the
    // chemical database entries, but only greenbook changes the label; viticulture only is the one
    // case without the per-crop button.
    for (const Case c : {Case{"plain", false, false, false, false, false, true, false, false, false, true, "C.A. C&ode"},
                         Case{"greenbook", true, false, false, false, false, false, false, false, false, true, "EPA-Registration No"},
                         Case{"crop diary", false, true, false, false, false, false, false, false, false, true, "C.A. C&ode"},
                         Case{"horticulture", false, false, true, false, false, true, true, false, false, true, "C.A. C&ode"},
                         Case{"viticulture only", false, false, false, true, false, true, false, true, false, false, "C.A. C&ode"},
                         Case{"grain firm", false, false, false, false, true, true, false, false, true, true, "C.A. C&ode"}}) {
        SCOPED_TRACE(c.setting);
        // All five settings are assigned in each round, including the false ones, so nothing
        // carries over from the round before.
        ProgramOptions.UseGreenbook = c.greenbook;
        EditionFlags.CropDiaryEdition = c.cropDiary;
        ProgramFlags.HorticultureFlag = c.horticulture;
        ProgramFlags.ViticultureOnlyFlag = c.vitOnly;
        ProgramFlags.TarsenGrainsCompanyFlag = c.tarsen;
        TTestScript script;
        script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
            auto& f = static_cast<TListsForm&>(form);
            EXPECT_EQ(f.miChemDatabase->Visible(), c.chemDatabase);
            EXPECT_EQ(f.miUpdateActives->Visible(), c.chemDatabase);
            // isVisible is Qt's own test and is true only when the widget and its parents are
            // shown. It gives a useful answer here because the list opens on the chemical page;
            // the menu entries above are asked for their own Visible property, which does not
            // depend on an open menu.
            EXPECT_EQ(f.btViewActive->isVisible(), c.chemDatabase);
            EXPECT_EQ(f.miGreenBook->Visible(), c.greenbook);
            EXPECT_EQ(f.paREI->isVisible(), c.rei);
            EXPECT_EQ(FindControl<TDBEdit>(&f, QStringLiteral("edRestrictionDays"))->isVisible(), c.restrictions);
            EXPECT_EQ(f.cbIsContaminant->isVisible(), c.contaminant);
            EXPECT_EQ(f.btPerCrop->isVisible(), c.perCrop);
            EXPECT_EQ(f.lbCACode->Caption(), QLatin1String(c.caCodeLabel));
        }).Click(QStringLiteral("btClose"));
        RunFromMainWindow();
    }
}

// The back-dater and the inventory are reached through the Tools entries; the back-dater's entry saves
// the pending edit first and opens on the page's kind. The inventory is not built yet and says so.
TEST_F(ConsumablesList, ToolsEntriesReachTheBackDaterAndTheInventory)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        Choose(f, TListsForm::kFert, QStringLiteral("Urea"));
        // The cost is typed but not posted, so the 640 read from the database after the click on
        // the back-date entry can only have been saved by that entry.
        SimulateTyping(FindControl<TDBEdit>(&f, QStringLiteral("edFertCost")), QStringLiteral("640"));
        ASSERT_TRUE(f.Pages[TListsForm::kFert].Backdate->Enabled());
        f.Pages[TListsForm::kFert].Backdate->Click();
        EXPECT_EQ(Rows(QStringLiteral("SELECT Cost FROM Consumables WHERE ConID = 110")), QStringList{"640"});
        ASSERT_TRUE(f.Pages[TListsForm::kFert].Inventory->Enabled());
        f.Pages[TListsForm::kFert].Inventory->Click();
        // Urea must still be the selected item after both entries have returned.
        EXPECT_EQ(f.Pages[TListsForm::kFert].List->Items()[f.Pages[TListsForm::kFert].List->ItemIndex()], QStringLiteral("Urea"));
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("frmBackDater")).Do([](TForm& form) {
        auto& f = static_cast<TfrmBackDater&>(form);
        // Only the presence of Urea is checked, which is enough to show that the back-dater opened
        // on the fertilisers.
        EXPECT_GE(f.lbItems->Items().IndexOf(QStringLiteral("Urea")), 0);
    }).Click(QStringLiteral("btClose"));
    script.ExpectMessage(QStringLiteral("Function has not been implemented yet.")).Answer(mrOk);
    RunFromMainWindow();
}

// "Update Actives" opens the chemical database browser for the chosen chemical; a product without
// actives known to it, like a chemical without a key or a product name, leaves the chemical's actives
// as they were.
TEST_F(ConsumablesList, UpdateActivesKeepsActivesWithoutProductActives)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ListsForm")).Do([&](TForm& form) {
        auto& f = static_cast<TListsForm&>(form);
        ASSERT_TRUE(f.miUpdateActives->Visible());
        ASSERT_TRUE(f.miUpdateActives->Enabled());
        f.miUpdateActives->Click();
        EXPECT_EQ(GridColumn(f.grdActives, QStringLiteral("ActiveID")), QStringList{"Glyphosate"});
        f.miChemDatabase->Click();
    }).Click(QStringLiteral("btClose"));
    // One message for each of the two clicks, on the update entry and on the chemical database
    // entry.
    script.ExpectMessage(QStringLiteral("Function has not been implemented yet.")).Answer(mrOk).Times(2);
    RunFromMainWindow();
    struct Case {
        int conID;
        const char* product;
    };
    // The three cases are an existing chemical with a product name, a zero key, and a name made
    // only of a space. Each must return false, and the check below then finds both seeded actives
    // unchanged, so nothing was deleted ahead of a replacement that did not come.
    for (const Case c : {Case{100, "Roundup CT"}, Case{0, "Roundup CT"}, Case{100, " "}})
        EXPECT_FALSE(ReplaceActivesFromProduct(c.conID, QStringLiteral("H"), QLatin1String(c.product))) << c.conID << c.product;
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, ActiveID, Quantity FROM ConsumablesActiveIngredients ORDER BY ConID")),
              (QStringList{"100|1|360", "101|2|500"}));
}
