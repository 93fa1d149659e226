// The farm dialog opened for real offscreen: a farm found whatever the case of its name, names unique
// among the farms, the agistment farm's key, and the New Zealand numbers loaded and saved with the farm.

#include "Setup/NewFarm.h"
#include "Shared/Common/EditOrDelete.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens the farm dialog through ShowFarmDetails on a client with two farms, 12 "North Farm" near
// Ayr and 13 "South" without a town. A test scripts the dialog, its messages and its input boxes
// first, then calls ShowFarmDetails with a name: a stored name edits that farm, an unknown one
// adds a farm. Results are read from the tables afterwards. The livestock option and the current
// country are global, so TearDown puts them back for the tests that follow.
class NewFarm : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm, NearestTown) VALUES (1, 12, 'North Farm', 'Ayr')"));
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 13, 'South')"));
        // Read before a test can change it; TearDown writes this value back.
        FOldLivestock = ProgramOptions.LivestockInUse;
    }
    void TearDown() override
    {
        ProgramOptions.LivestockInUse = FOldLivestock;
        SetCurrentCountry(nullptr);
        DatasetFixture::TearDown();
    }
    // Sorted by key, so the agistment farm's negative key comes first and a newly made key last.
    // An empty town reads as "NULL".
    QStringList Farms() { return Rows(QStringLiteral("SELECT FarmID, Farm, NearestTown FROM Farms ORDER BY FarmID")); }
    bool FOldLivestock = false;
};

// Enters the name as key strokes instead of setting the text, so that the field's own handling of
// typed characters takes part. The old text is selected and deleted first, otherwise the new name
// would be added to it.
void TypeName(TForm& f, const QString& name)
{
    auto* e = FindControl<TEdit>(&f, QStringLiteral("edFarm"));
    e->setFocus();
    e->selectAll();
    e->del();
    SimulateTyping(e, name);
}

} // namespace

// Both refused clicks on OK leave the dialog open, so one opening of the form goes through a
// duplicate, a blank and finally a good name.
TEST_F(NewFarm, AFarmIsFoundWhateverTheCaseAndItsNameStaysUnique)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edFarm"))->Text(), QStringLiteral("North Farm"));
        // Typed in lower case, the name becomes "South", as the message shows, and collides with
        // farm 13.
        TypeName(f, QStringLiteral("south"));
        ClickFormButton(f, "btOK");
        // Spaces alone count as no name.
        TypeName(f, QStringLiteral("   "));
        ClickFormButton(f, "btOK");
        TypeName(f, QStringLiteral("north farm"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edFarm"))->Text(), QStringLiteral("North Farm")) << "words capitalised";
        // The cursor stands after "North Farm", so the "s" is appended, while ";" and "/" are not
        // taken into the field: the result is "North Farms".
        SimulateTyping(FindControl<TEdit>(&f, QStringLiteral("edFarm")), QStringLiteral("s;/"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("Farm \"South\" already exists\n\nPlease specify another Farm before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please specify the Farm before proceeding.")).Answer(mrOk);
    QString name = QStringLiteral("north farm");
    ASSERT_TRUE(ShowFarmDetails(name));
    // The argument is passed by reference and comes back holding the name as saved.
    EXPECT_EQ(name, QStringLiteral("North Farms"));
    EXPECT_EQ(Farms(), (QStringList{"12|North Farms|Ayr", "13|South|NULL"})) << "edited, not added";
}

// Three dialogs in a row: the agistment farm saved, an ordinary farm saved, and one cancelled.
TEST_F(NewFarm, ANewFarmNamedAsTheAgistmentFarmTakesItsKey)
{
    TTestScript script;
    // The livestock option is on for the whole test; TearDown restores the earlier value.
    ProgramOptions.LivestockInUse = true;
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) {
        SimulateTyping(FindControl<TEdit>(&f, QStringLiteral("edNearestTown")), QStringLiteral("Bute"));
    }).Click(QStringLiteral("btOK"));
    // This name reaches the field without being typed, so it is not capitalised and is stored as
    // "agisted livestock".
    QString name = QStringLiteral("agisted livestock");
    ASSERT_TRUE(ShowFarmDetails(name));
    script.ExpectForm(QStringLiteral("NewFarmForm")).Click(QStringLiteral("btOK"));
    QString other = QStringLiteral("West");
    ASSERT_TRUE(ShowFarmDetails(other));
    script.ExpectForm(QStringLiteral("NewFarmForm")).Click(QStringLiteral("btCancel"));
    QString cancelled = QStringLiteral("East");
    EXPECT_FALSE(ShowFarmDetails(cancelled));
    const QStringList farms = Farms();
    // Two seeded farms and two saved ones make four; the cancelled "East" adds none. The check is
    // fatal because the next lines read the first and last rows.
    ASSERT_EQ(farms.size(), 4);
    EXPECT_EQ(farms.first(), QStringLiteral("-10|agisted livestock|Bute"));
    EXPECT_TRUE(farms.last().endsWith(QStringLiteral("|West|NULL"))) << farms.last().toStdString();
    // The key is the part before the first "|". Keys 12 and 13 are taken, so an ordinary new farm
    // must lie above them.
    EXPECT_GT(farms.last().section('|', 0, 0).toInt(), 13) << "a new key";
}

TEST_F(NewFarm, NewZealandNumbersAreLoadedAndSavedWithTheFarm)
{
    SetCurrentCountry(new TCountry(1));
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 501, 12, 'S-1')"));
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 502, 12, 'S-2')"));
    // This number belongs to the other farm. It must neither show in the list of farm 12 nor be
    // lost when that farm is saved.
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 503, 13, 'S-9')"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lstSupply"));
        EXPECT_EQ(list->Items().Count(), 2) << "the farm's own rows";
        // The first item is S-1, so S-2 is the one left after the delete.
        list->SetItemIndex(0);
        ClickFormButton(f, "btDeleteSupply");
        // Each add button opens an input box. The answers scripted further down are given in the
        // order of these clicks: S-3 to the supply number, L-1 to the licence.
        ClickFormButton(f, "btAddSupply");
        ClickFormButton(f, "btAddLicence");
        FindControl<TCheckBox>(&f, QStringLiteral("cbxDairy"))->click();
    }).Click(QStringLiteral("btOK"));
    script.ExpectInput(QStringLiteral("Supply Numbers")).Answer(QStringLiteral("S-3"));
    script.ExpectInput(QStringLiteral("LIC Numbers")).Answer(QStringLiteral("L-1"));
    QString name = QStringLiteral("North Farm");
    ASSERT_TRUE(ShowFarmDetails(name));
    // Farm 12 started with S-1 and S-2, lost the first and gained S-3; S-9 of farm 13 is
    // untouched.
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID, SupplyNumber FROM FarmSupplyNumbers ORDER BY SupplyNumber")),
              (QStringList{"12|S-2", "12|S-3", "13|S-9"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID, LicenceNumber FROM FarmLicenceNumbers")), QStringList{QStringLiteral("12|L-1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT IsDairyFarm FROM Farms WHERE FarmID = 12")), QStringList{QStringLiteral("True")});
}

// Each health board number carries its species, picked from the livestock types, loaded and saved
// with the number.
TEST_F(NewFarm, HealthBoardNumbersKeepTheirSpecies)
{
    SetCurrentCountry(new TCountry(1));
    // The table is emptied so that the species list holds just these two, with the known keys 1
    // for Sheep and 2 for Cattle.
    Exec(QStringLiteral("DELETE FROM LivestockTypes"));
    Exec(QStringLiteral("INSERT INTO LivestockTypes (TypeID, TypeName) VALUES (1, 'Sheep')"));
    Exec(QStringLiteral("INSERT INTO LivestockTypes (TypeID, TypeName) VALUES (2, 'Cattle')"));
    Exec(QStringLiteral("INSERT INTO FarmHealthBoardNumbers (ClientID, FarmHealthBoardID, FarmID, AHBNumber, LivestockTypeID) "
                        "VALUES (1, 601, 12, 'A-1', 1)"));
    // Setting the index only moves the selection, so OnChange is called by hand to let the dialog
    // treat it as a user's choice.
    auto pick = [](TForm& f, const char* species) {
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbSpecies"));
        combo->SetItemIndex(combo->Items().IndexOf(QString::fromLatin1(species)));
        combo->OnChange(combo);
    };
    TTestScript script;
    // The helper is captured by reference, which holds because the script runs inside
    // ShowFarmDetails, while this function's locals still exist.
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([&pick](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lstHealthBoard"));
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbSpecies"));
        // A fatal check leaves only this lambda; the scripted click on OK and the checks after the
        // dialog belong to the outer flow.
        ASSERT_EQ(list->Items().Count(), 1);
        list->SetItemIndex(0);
        list->OnClick(list);
        EXPECT_EQ(combo->Text(), QStringLiteral("Sheep")) << "the number's own species";
        pick(f, "Cattle");  // A-1 becomes a cattle number
        ClickFormButton(f, "btAddHealthBoard");  // A-2 takes the species shown
        ClickFormButton(f, "btAddHealthBoard");  // A-3, then its species changed
        // The number just added is the selected one, so this changes A-3 and leaves A-1 and A-2 as
        // cattle numbers.
        pick(f, "Sheep");
    }).Click(QStringLiteral("btOK"));
    for (const char* number : {"A-2", "A-3"})
        script.ExpectInput(QStringLiteral("AHB #'s")).Answer(QString::fromLatin1(number));
    QString name = QStringLiteral("North Farm");
    ASSERT_TRUE(ShowFarmDetails(name));
    // A-1 went from 1 to 2, A-2 took the 2 shown when it was added, and A-3 took 2 as well before
    // it was changed to 1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID, AHBNumber, LivestockTypeID FROM FarmHealthBoardNumbers ORDER BY AHBNumber")),
              (QStringList{"12|A-1|2", "12|A-2|2", "12|A-3|1"}));
}

// In the firm's own mode the farm code shows the business's customer number and is not stored.
TEST_F(NewFarm, TheFirmsFarmCodeIsTheCustomerNumber)
{
    // A stored code unlike the customer number, so that a save which wrote the displayed one would
    // be noticed.
    Exec(QStringLiteral("UPDATE Farms SET Farmcode = 'OLD' WHERE FarmID = 12"));
    const bool oldFlag = ProgramFlags.OrvaneCompanyFlag;
    const bool oldCA = ShowCACode;
    // Restores both globals on every way out, including the early return of a failed ASSERT. It is
    // declared after the two saved values, so they still exist when it runs.
    const auto restore = qScopeGuard([&] {
        ProgramFlags.OrvaneCompanyFlag = oldFlag;
        ShowCACode = oldCA;
    });
    ProgramFlags.OrvaneCompanyFlag = true;
    ShowCACode = true;
    // The current client has to match ID 1 of the registry row, whose customer number the dialog
    // shows.
    SetCurrentClientID(1);
    // The client registry where the edition keeps it (the dataset itself in the server editions).
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType, CustomerNum) VALUES (1, 'Riverside', 'CLIENT', 'C-778')"),
         ClientBudgetDatabaseName());
    const QString customer = QStringLiteral("C-778");
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([&customer](TForm& f) {
        auto* code = FindControl<TEdit>(&f, QStringLiteral("edFarmcode"));
        EXPECT_EQ(code->Text(), customer);
        EXPECT_TRUE(code->ReadOnly());
    }).Click(QStringLiteral("btOK"));
    QString name = QStringLiteral("North Farm");
    ASSERT_TRUE(ShowFarmDetails(name));
    // The dialog was saved with OK while showing C-778, and the stored code is still the old one.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farmcode FROM Farms WHERE FarmID = 12")), QStringList{QStringLiteral("OLD")});
}

// The farm's edit and the removal of one of its numbers leave their rows in the edit/delete log; a
// number left as it was is not rewritten.
TEST_F(NewFarm, EditsAndRemovedNumbersAreLogged)
{
    SetCurrentCountry(new TCountry(1));
    // Both tables expected in the log have their key field registered before the dialog opens:
    // FarmID gives the 12 in the log row, SupplyNumberID the 501.
    RegisterField(QStringLiteral("Farms"), QStringLiteral("FarmID"), true, true);
    RegisterField(QStringLiteral("FarmSupplyNumbers"), QStringLiteral("SupplyNumberID"), true, true);
    // Edits and deletes are recorded under this dataset setting, so it is written before anything
    // is saved through the dialog.
    SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
    FreeEditOrDelete();
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 501, 12, 'S-1')"));
    Exec(QStringLiteral("INSERT INTO FarmSupplyNumbers (ClientID, SupplyNumberID, FarmID, SupplyNumber) VALUES (1, 502, 12, 'S-2')"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lstSupply"));
        list->SetItemIndex(0);
        ClickFormButton(f, "btDeleteSupply");
    }).Click(QStringLiteral("btOK"));
    QString name = QStringLiteral("North Farm");
    ASSERT_TRUE(ShowFarmDetails(name));
    // OK logs the farm as edited (E) although none of its fields was touched, and S-1 as deleted
    // (D) under its key 501. S-2, key 502, was left alone and has no row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TableName, OldKeyValues, EditOrDelete FROM EditDelete")),
              (QStringList{"Farms|12|E", "FarmSupplyNumbers|501|D"}));
}

// A new farm's Agribase number typed in, a supply number added with the mouse and the farm saved with OK: the number is
// kept under the new farm's key.
TEST_F(NewFarm, ANewFarmsNumbersAreSavedUnderItsNewKey)
{
    SetCurrentCountry(new TCountry(1));
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewFarmForm")).Do([](TForm& f) {
        // Looks the control up by object name as a plain widget, whatever its class, and reports a
        // missing one by that name.
        const auto widget = [&f](const char* name) {
            auto* w = f.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_NE(w, nullptr) << name;
            return w;
        };
        QWidget* agribase = widget("edAgribase");
        // The click gives the field the focus before the keys are sent, as a user would do it.
        QTest::mouseClick(agribase, Qt::LeftButton);
        QTest::keyClicks(agribase, QStringLiteral("AB-4"));
        // The number is added while the farm is not yet stored, so there is no farm key to attach
        // it to until OK saves both.
        QTest::mouseClick(widget("btAddSupply"), Qt::LeftButton);
        EXPECT_EQ(FindControl<TListBox>(&f, QStringLiteral("lstSupply"))->Items().Count(), 1);
        // This mouse click closes the dialog, so the script has no closing click of its own after
        // the lambda.
        QTest::mouseClick(widget("btOK"), Qt::LeftButton);
    });
    script.ExpectInput(QStringLiteral("Supply Numbers")).Answer(QStringLiteral("S-7"));
    QString name = QStringLiteral("East");
    ASSERT_TRUE(ShowFarmDetails(name));
    // The new key is not known beforehand, so the farm is looked up by its name and the key is
    // taken from the row found.
    const QStringList farm = Rows(QStringLiteral("SELECT FarmID, AgribaseNumber FROM Farms WHERE Farm = 'East'"));
    ASSERT_EQ(farm.size(), 1);
    EXPECT_TRUE(farm.first().endsWith(QStringLiteral("|AB-4"))) << farm.first().toStdString();
    // The expected row is built from that key: for a farm stored under 14 it would be "14|S-7".
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID, SupplyNumber FROM FarmSupplyNumbers")),
              QStringList{farm.first().section('|', 0, 0) + QStringLiteral("|S-7")});
}
