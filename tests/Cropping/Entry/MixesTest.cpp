// Saved mixes: saving a page's items under a name (asking before a used name is replaced), browsing,
// renaming and deleting mixes, the Tools menu's entries and loading a mix into an item page's work
// table for each kind of page.

#include "Cropping/Entry/Mixes.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Passed to Rows to read the work tables, which are kept apart from the database that holds the
// mixes.
const QString Work = QStringLiteral("TavWorkLocal");

class Mixes : public CroppingFixture {
protected:
    // Set in the constructor because the test framework calls SetUp after it, so the base class
    // already finds the flag there.
    Mixes() { ShippedDataset = true; }

    static std::unique_ptr<TMixInfo> Item(int id, double rate)
    {
        auto item = std::make_unique<TMixInfo>();
        item->ItemID = id;
        item->Rate = rate;
        return item;
    }
    // The client comes first in the order and the name is part of each row, so a check shows both
    // whose mix changed and how its name is now spelled.
    QStringList FertMixRows() { return Rows(QStringLiteral("SELECT ClientID, MixName, ConID, Rate FROM FertMixes ORDER BY ClientID, ConID")); }
    // The captions of a kind's menu entries.
    static QStringList MenuCaptions(TMenuItem& menu)
    {
        QStringList captions;
        for (int i = 0; i < menu.Count(); ++i)
            captions << menu.Items(i)->Caption();
        return captions;
    }
};

// Gives the message of the exception that the call throws, or an empty string if it throws none.
// Exceptions of other types pass through and fail the test.
QString ErrorText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

// Names are compared without regard to case, so "spring" meets client 1's "Spring". Client 2 holds
// a mix of the same name to show that the replacement stays within one client.
TEST_F(Mixes, AUsedNameAsksAndOnlyYesReplacesThatClientsMix)
{
    Exec(QStringLiteral("INSERT INTO FertMixes (ClientID, MixName, ConID, Rate) VALUES (1, 'Spring', 5, 10)"));
    Exec(QStringLiteral("INSERT INTO FertMixes (ClientID, MixName, ConID, Rate) VALUES (2, 'Spring', 6, 20)"));
    const QStringList before = FertMixRows();
    TMixItems items;
    items.push_back(Item(101, 100));
    items.push_back(Item(102, 50));

    TTestScript script;
    // Both clicks on OK happen in one showing of the dialog: the first is answered No and the
    // second Yes, in the order of the messages scripted below.
    script.ExpectForm(QStringLiteral("MixesForm")).Do([&](TForm& f) {
        FindControl<TEdit>(&f, QStringLiteral("MixName"))->SetText(QStringLiteral("spring"));
        ClickFormButton(f, QStringLiteral("btOK"));
        EXPECT_EQ(FertMixRows(), before) << "No writes nothing";
        // A modal result other than mrNone would close the dialog, and the user would lose the
        // chance to type another name.
        EXPECT_EQ(f.ModalResult(), mrNone) << "and keeps the dialog open";
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectMessage(QStringLiteral("Replace existing Mix of the same name?")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Replace existing Mix of the same name?")).Answer(mrYes);
    EXPECT_TRUE(SaveSelectionsAsMix(items, mkFertilisers));
    // The old item 5 is gone rather than merged with the new ones, and the name takes the newly
    // typed spelling.
    EXPECT_EQ(FertMixRows(), (QStringList{"1|spring|101|100", "1|spring|102|50", "2|Spring|6|20"}))
        << "the other client's mix of the name stays";
}

// An empty selection and an unknown kind throw, while a missing name is only reported and leaves
// the dialog open.
TEST_F(Mixes, NothingToSaveNoNameAndUnknownKindsAreRefused)
{
    TMixItems none;
    EXPECT_EQ(ErrorText([&] { SaveSelectionsAsMix(none, mkFertilisers); }), QStringLiteral("You have no selected items to save as a Mix!"));
    TMixItems items;
    items.push_back(Item(101, 100));
    EXPECT_EQ(ErrorText([&] { SaveSelectionsAsMix(items, 99); }), QStringLiteral("Unknown mix type in Mixes form!"));

    TTestScript script;
    // OK without a name brings up the message and saves nothing; the dialog is still there for the
    // click on Cancel, which makes the call return false.
    script.ExpectForm(QStringLiteral("MixesForm")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btOK")); }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Please enter a Mix name first...")).Answer(mrOk);
    EXPECT_FALSE(SaveSelectionsAsMix(items, mkFertilisers));
    EXPECT_TRUE(FertMixRows().isEmpty());
}

// One item with all its fields filled is saved as each kind in turn, and the row read back shows
// which fields that kind stores.
TEST_F(Mixes, EachKindWritesItsTableRow)
{
    struct Case {
        int Kind;
        // Must end in the table's name, with no WHERE or ORDER BY, because the name is cut from
        // the end of this text.
        const char* Select;
        const char* Row;
    };
    const Case cases[] = {
        {mkChemicals, "SELECT MixName, ConID, Rate, ConcentrationFactor, UnitsPer100Ltrs FROM ChemMixes", "K|7|2.5|1.5|0.75"},
        {mkFertilisers, "SELECT MixName, ConID, Rate FROM FertMixes", "K|7|2.5"},
        {mkMachinery, "SELECT MixName, MethodID, Rate FROM MachMixes", "K|7|2.5"},
        {mkSowing, "SELECT MixName, VarietyID, Rate, RowSpacing, SowDepth, MainCrop FROM CropMixes", "K|7|2.5|22|3|True"},
        {mkCmonWeeds, "SELECT MixName, CmonItemID FROM CmonMixes", "K|7"},
        {mkCmonPests, "SELECT MixName, CmonItemID FROM CmonMixes", "K|7"},
        {mkCmonObservations, "SELECT MixName, CmonItemID FROM CmonMixes", "K|7"},
        {mkLSTreatments, "SELECT MixName, ActivityID, ConID, MethodID, RateHD FROM LS_VetMixes", "K|40|7|41|0.02"},
        {mkLSSuppFeeds, "SELECT MixName, ActivityID, ConID, MethodID, RateHD FROM LS_SuppFeedMixes", "K|40|7|41|0.02"},
        {mkLSBirths, "SELECT MixName, MobID, Tally, AvgWeight FROM LS_BirthsMixes", "K|50|12|4.5"},
        {mkLSTransport, "SELECT MixName, TransportModeID, Decks, StationPaysCosts FROM QV_TransportMixes", "K|60|2|True"},
        {mkSANOtherCharges, "SELECT MixName, OtherChargeID, OCCost, IsCostPerHead FROM QV_SANOtherChargesMixes", "K|70|12.5|True"},
    };
    for (const Case& c : cases) {
        const QString select = QLatin1String(c.Select);
        // Takes what follows the last space, for example "FertMixes".
        const QString table = select.mid(select.lastIndexOf(QLatin1Char(' ')) + 1);
        // The three monitoring kinds share CmonMixes, so a "K" left by one of them would bring up
        // the question about replacing it, which is not scripted here.
        Exec(QStringLiteral("DELETE FROM ") + table);
        TMixItems items;
        // The type with the livestock fields serves for the plain kinds too, since the list holds
        // pointers to its base. Most values differ from one another, so a field written to the
        // wrong column shows up in the row.
        auto item = std::make_unique<TLSMixInfo>();
        item->ItemID = 7;
        item->Rate = 2.5;
        item->RowSpacing = 22;
        item->SowDepth = 3;
        item->MainCrop = true;
        item->ConcentrationFactor = 1.5;
        item->UnitsPer100Ltrs = 0.75;
        item->ActivityID = 40;
        item->ConID = 7;
        item->MethodID = 41;
        // Differs from Rate, so the livestock kinds show that they store 0.02 and not 2.5.
        item->RateHD = 0.02;
        item->MobID = 50;
        item->Tally = 12;
        item->AvgWeight = 4.5;
        item->TransportModeID = 60;
        item->Decks = 2;
        item->StationPaysCosts = true;
        item->OtherChargeID = 70;
        item->OCCost = 12.5;
        item->IsCostPerHead = true;
        items.push_back(std::move(item));
        TTestScript script;
        script.ExpectForm(QStringLiteral("MixesForm")).Do([](TForm& f) {
            FindControl<TEdit>(&f, QStringLiteral("MixName"))->SetText(QStringLiteral("K"));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        EXPECT_TRUE(SaveSelectionsAsMix(items, c.Kind)) << "kind " << c.Kind;
        EXPECT_EQ(Rows(select), QStringList{QLatin1String(c.Row)}) << "kind " << c.Kind;
        // The client is not among the columns selected above, so it is checked separately.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ClientID FROM ") + table).toInt(), 1) << "kind " << c.Kind;
    }
}

// Renaming checks the new name without regard to case: "BETA" is refused because "Beta" exists.
// The mix keeps its old name until a free one is given.
TEST_F(Mixes, BrowsingRenamesToAFreeNameOnlyAndDeletesAfterYes)
{
    Exec(QStringLiteral("INSERT INTO ChemMixes (ClientID, MixName, ConID, Rate) VALUES (1, 'Alpha', 5, 1)"));
    Exec(QStringLiteral("INSERT INTO ChemMixes (ClientID, MixName, ConID, Rate) VALUES (1, 'Beta', 6, 2)"));
    TTestScript script;
    // The clicks in this handler use up the scripted answers below in order, so a click added or
    // moved here needs its answer moved as well.
    script.ExpectForm(QStringLiteral("MixesForm")).Do([](TForm& f) {
        auto& form = dynamic_cast<TMixesForm&>(f);
        EXPECT_FALSE(form.MixName->isVisibleTo(&form)) << "browsing names nothing";
        EXPECT_FALSE(form.btCancel->isVisibleTo(&form));
        EXPECT_EQ(form.btOK->Text(), QStringLiteral("Close"));
        form.moMixes->SetSelectedItem(form.moMixes->GetTextItem(QStringLiteral("Alpha")));
        ClickFormButton(f, QStringLiteral("btRename"));  // to "BETA": in use, refused
        ClickFormButton(f, QStringLiteral("btRename"));  // to "Gamma"
        // The mix is looked up again by its new name, which also shows that the dialog's list
        // followed the rename.
        form.moMixes->SetSelectedItem(form.moMixes->GetTextItem(QStringLiteral("Gamma")));
        ClickFormButton(f, QStringLiteral("btDelete"));  // No keeps it
        ClickFormButton(f, QStringLiteral("btDelete"));  // Yes deletes it
    }).Click(QStringLiteral("btOK"));
    script.ExpectInput(QStringLiteral("Enter a new name for the Mix \"Alpha\":")).Answer(QStringLiteral("BETA"));
    script.ExpectMessage(QStringLiteral("Mix \"BETA\" already exists")).Answer(mrOk);
    script.ExpectInput(QStringLiteral("Enter a new name for the Mix \"Alpha\":")).Answer(QStringLiteral("Gamma"));
    script.ExpectMessage(QStringLiteral("Delete the Mix \"Gamma\"?")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Delete the Mix \"Gamma\"?")).Answer(mrYes);
    BrowseMixes(mkChemicals);
    // Only Beta is left, with its own item: neither the refused rename nor the deletion of Gamma
    // touched it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MixName, ConID FROM ChemMixes ORDER BY MixName")), QStringList{"Beta|6"});
}

// Loading into a page that already has rows asks first. Yes merges by item, No replaces the rows,
// and Cancel leaves them alone and makes the load return false.
TEST_F(Mixes, APartialLoadUpdatesAndAddsNoReplacesCancelLoadsNothing)
{
    for (const auto& [conID, name] : {std::pair<int, const char*>{101, "Urea"}, {102, "Potash"}, {103, "Gypsum"}, {104, "Lime"}})
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, %1, '%2', 1)").arg(conID).arg(QLatin1String(name)));
    Exec(QStringLiteral("INSERT INTO FertMixes (ClientID, MixName, ConID, Rate) VALUES (1, 'Tom & Jerry', 101, 100)"));
    Exec(QStringLiteral("INSERT INTO FertMixes (ClientID, MixName, ConID, Rate) VALUES (1, 'Tom & Jerry', 102, 50)"));
    // A second mix with an item of its own: 104 turning up in a result would mean that the load
    // had not kept to the named mix.
    Exec(QStringLiteral("INSERT INTO FertMixes (ClientID, MixName, ConID, Rate) VALUES (1, 'Other', 104, 9)"));

    // The menu shows the name with its "&" doubled; the entry's caption finds the mix again.
    TMenuItem menu(nullptr, QStringLiteral("PreSavedMixes1"), QStringLiteral("Pre-saved Mixes"));
    int clicks = 0;
    EXPECT_TRUE(FillMixesMenu(&menu, mkFertilisers, 0, [&clicks](TObject*) { ++clicks; }));
    // One entry for each mix, although Tom & Jerry has two rows, and sorted by name rather than in
    // the order of insertion.
    EXPECT_EQ(MenuCaptions(menu), (QStringList{"Other", "Tom && Jerry"}));
    // Triggering the entry must reach the handler that was given to FillMixesMenu.
    menu.Items(1)->trigger();
    EXPECT_EQ(clicks, 1);
    const QString name = MixNameOfMenuCaption(menu.Items(1)->Caption());
    EXPECT_EQ(name, QStringLiteral("Tom & Jerry"));
    // A single "&" marks a shortcut key and is dropped; a doubled one stands for a real "&" and
    // comes back as one.
    EXPECT_EQ(MixNameOfMenuCaption(QStringLiteral("&Spring")), QStringLiteral("Spring"));

    // What the page holds before the load, the answer to the question, and the return value and
    // rows expected afterwards.
    struct Case {
        const char* What;
        bool StartWithRows;
        int Answer;  // 0: no question
        bool Loaded;
        QStringList After;
    };
    const Case cases[] = {
        {"an empty page takes the mix", false, 0, true, {"101|100", "102|50"}},
        {"Yes adds: the row on the page is updated, the other appended", true, mrYes, true, {"101|100", "102|50", "103|7"}},
        {"No replaces the page's rows", true, mrNo, true, {"101|100", "102|50"}},
        {"Cancel loads nothing", true, mrCancel, false, {"101|1", "103|7"}},
    };
    for (const Case& c : cases) {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM FertRecsWork"));
        // Item 101 is in the mix as well, with a different rate, and 103 is not. Together they
        // tell updating, keeping and replacing apart.
        if (c.StartWithRows) {
            ExecuteWorkSQL(QStringLiteral("INSERT INTO FertRecsWork (ClientID, ConID, Rate) VALUES (1, 101, 1)"));
            ExecuteWorkSQL(QStringLiteral("INSERT INTO FertRecsWork (ClientID, ConID, Rate) VALUES (1, 103, 7)"));
        }
        // Opened after the inserts, so that the dataset already holds the page's rows when the mix
        // is loaded.
        auto work = OpenWorkQuery(QStringLiteral("SELECT * FROM FertRecsWork"), true);
        TTestScript script;
        // An empty page is loaded without a question, so none is scripted for it.
        if (c.Answer)
            script.ExpectMessage(QStringLiteral("Do you wish to Add To your existing selection(s)?")).WithCaption(QStringLiteral("Inserting a Mix")).Answer(TModalResult(c.Answer));
        EXPECT_EQ(LoadMixIntoWorkTable(work.get(), mkFertilisers, name, 40, -1), c.Loaded) << c.What;
        EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, Rate FROM FertRecsWork ORDER BY ConID"), Work), c.After) << c.What;
    }
}

// A machine mix stores hours per area unit. Loading multiplies them by the area, and saving
// divides the row's hours by it again.
TEST_F(Mixes, MachineHoursFollowTheAreaForMachinesCostedByTime)
{
    // Only the labour of this machine is costed by time, and that is enough for it to get hours;
    // the next machine has no T among its letters.
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, MachOpID, LabourCostType, WorkCostType, FuelCostType, ContractCostType) "
                        "VALUES (1, 201, 'Spreader', 0, 'T', 'A', 'A', 'A')"));
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, MachOpID, LabourCostType, WorkCostType, FuelCostType, ContractCostType) "
                        "VALUES (1, 202, 'Contract spread', 0, 'A', 'A', 'A', 'A')"));
    Exec(QStringLiteral("INSERT INTO MachMixes (ClientID, MixName, MethodID, Rate) VALUES (1, 'Spread', 201, 0.5)"));
    Exec(QStringLiteral("INSERT INTO MachMixes (ClientID, MixName, MethodID, Rate) VALUES (1, 'Spread', 202, 0.25)"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM WorkRecsWork"));
    auto work = OpenWorkQuery(QStringLiteral("SELECT * FROM WorkRecsWork"), true);
    ASSERT_TRUE(LoadMixIntoWorkTable(work.get(), mkMachinery, QStringLiteral("Spread"), 40, -1));
    // 0.5 hours a hectare over 40 ha makes 20. Machine 202 gets no hours in spite of its rate of
    // 0.25, and the query shows the empty field as 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MethodID, IIf(Hours IS NULL, 0, Hours) FROM WorkRecsWork ORDER BY MethodID"), Work),
              (QStringList{"201|20", "202|0"}));
    {
        // Loaded again over a wizard of 30 ha: the hours of the time-costed machine follow the area.
        TTestScript script;
        // Yes updates the two rows in place, so there are still two, and the hours become 0.5 x 30
        // = 15.
        script.ExpectMessage(QStringLiteral("Do you wish to Add To")).Answer(mrYes);
        ASSERT_TRUE(LoadMixIntoWorkTable(work.get(), mkMachinery, QStringLiteral("Spread"), 30, -1));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT MethodID, IIf(Hours IS NULL, 0, Hours) FROM WorkRecsWork ORDER BY MethodID"), Work),
              (QStringList{"201|15", "202|0"}));

    // Saving the page's rows: hours per area unit of the wizard's area (0 without an area).
    ExecuteWorkSQL(QStringLiteral("UPDATE WorkRecsWork SET Hours = 10, VarietyID = 301 WHERE MethodID = 202"));
    // The update went past the open dataset, so it is reopened to read the changed rows.
    work->Close();
    work->Open();
    // Over 40 ha the hours 15 and 10 become 0.375 and 0.25 an hectare. An area of 0 must give
    // rates of 0 instead of a division by zero.
    for (const auto& [area, rates] : {std::pair<double, QList<double>>{40, {15.0 / 40, 10.0 / 40}}, {0, {0, 0}}}) {
        const TMixItems items = CollectMixItems(work.get(), area);
        ASSERT_EQ(items.size(), 2u) << area;
        EXPECT_EQ(items[0]->ItemID, 201);
        EXPECT_DOUBLE_EQ(items[0]->Rate, rates[0]) << area;
        EXPECT_EQ(items[1]->ItemID, 202) << "a machine row, whatever variety its area has";
        EXPECT_DOUBLE_EQ(items[1]->Rate, rates[1]) << area;
    }
}

// The monitoring kinds share one mix table that holds no type, so the item's own records have to
// tell weeds, pests and observations apart and say which crop they belong to.
TEST_F(Mixes, MonitoringKindsLoadTheirTypeAndCrop)
{
    // Weeds 9001 (all crops) and 9005 (crop 7), a pest 9002, an observation 9003 of crop 7.
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 9001, 'Wild oats', 2)"));
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 9005, 'Brome', 2)"));
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 9002, 'Aphids', 1)"));
    Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 9003, 'Plant height')"));
    // Ties the observation to crop 7. Weed 9001 has no such row, which is what makes it an item
    // for all crops.
    Exec(QStringLiteral("INSERT INTO CMonItems (ClientID, CropID, ItemID) VALUES (1, 7, 9003)"));
    Exec(QStringLiteral("INSERT INTO CMonItems (ClientID, CropID, ItemID) VALUES (1, 7, 9005)"));
    for (const auto& [mix, item] : {std::pair<const char*, int>{"Weeds", 9001}, {"Weeds", 9005}, {"Pests", 9002}, {"Obs", 9003}})
        Exec(QStringLiteral("INSERT INTO CmonMixes (ClientID, MixName, CmonItemID) VALUES (1, '%1', %2)").arg(QLatin1String(mix)).arg(item));

    // The menu entries and the loaded items are checked separately, because the two do not pick by
    // crop in the same way.
    struct Case {
        int Kind;
        const char* Mix;
        int CommonCrop;
        QStringList Menu;
        QStringList Loaded;
    };
    const Case cases[] = {
        {mkCmonWeeds, "Weeds", 7, {"Weeds"}, {"9001"}},  // the menu lists crop 7's too, but only crop 0 rows load
        {mkCmonPests, "Pests", 7, {"Pests"}, {"9002"}},
        {mkCmonObservations, "Obs", 7, {"Obs"}, {"9003"}},
        {mkCmonObservations, "Obs", 8, {}, {}},
    };
    for (const Case& c : cases) {
        TMenuItem menu(nullptr, QStringLiteral("PreSavedMixes1"), QStringLiteral("Pre-saved Mixes"));
        // Returns true for each of these kinds, even when no mix suits the crop and the menu stays
        // empty, as for crop 8.
        EXPECT_TRUE(FillMixesMenu(&menu, c.Kind, c.CommonCrop, {}));
        EXPECT_EQ(MenuCaptions(menu), c.Menu) << c.Kind << " crop " << c.CommonCrop;
        ExecuteWorkSQL(QStringLiteral("DELETE FROM CMonRecsWork"));
        auto work = OpenWorkQuery(QStringLiteral("SELECT * FROM CMonRecsWork"), true);
        // The same goes for loading: a mix with no item for the crop adds no rows and still
        // returns true.
        EXPECT_TRUE(LoadMixIntoWorkTable(work.get(), c.Kind, QLatin1String(c.Mix), 40, c.CommonCrop));
        EXPECT_EQ(Rows(QStringLiteral("SELECT ProblemID FROM CMonRecsWork ORDER BY ProblemID"), Work), c.Loaded) << c.Kind << " crop " << c.CommonCrop;
        const TMixItems items = CollectMixItems(work.get(), 40);
        // Each loaded row can be collected again as an item, so what was loaded can be saved as a
        // mix.
        EXPECT_EQ(int(items.size()), int(c.Loaded.size()));
    }

    // The dialog lists the observation mixes of the areas' common crop.
    for (const auto& [crop, listed] : {std::pair<int, bool>{7, true}, {8, false}}) {
        TTestScript script;
        // The init capture is needed because a structured binding cannot be captured by its plain
        // name in C++17.
        script.ExpectForm(QStringLiteral("MixesForm")).Do([listed = listed](TForm& f) {
            auto& form = dynamic_cast<TMixesForm&>(f);
            // GetTextItem gives 0 for a text that is not in the list, so a value above 0 means
            // that the mix is shown.
            EXPECT_EQ(form.moMixes->GetTextItem(QStringLiteral("Obs")) > 0, listed);
            EXPECT_EQ(form.moMixes->GetTextItem(QStringLiteral("Weeds")), 0) << "only observations";
        }).Click(QStringLiteral("btOK"));
        BrowseMixes(mkCmonObservations, crop);
    }

    TMenuItem other(nullptr, QStringLiteral("PreSavedMixes1"), QStringLiteral("Pre-saved Mixes"));
    // An unknown kind is no error here, unlike in saving: the call returns false and disables the
    // menu.
    EXPECT_FALSE(FillMixesMenu(&other, 99, 0, {}));
    EXPECT_FALSE(other.Enabled()) << "a page without mixes";
}

// A sowing mix stores the variety but not its crop, so loading has to look the crop up.
TEST_F(Mixes, ASowingMixGivesTheVarietyItsCropAndRates)
{
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 301, 7, 'Hindmarsh')"));
    Exec(QStringLiteral("INSERT INTO CropMixes (ClientID, MixName, VarietyID, Rate, RowSpacing, SowDepth, MainCrop) VALUES (1, 'Barley', 301, 80, 22, 3, -1)"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsWork"));
    auto work = OpenWorkQuery(QStringLiteral("SELECT * FROM CropRecsWork"), true);
    ASSERT_TRUE(LoadMixIntoWorkTable(work.get(), mkSowing, QStringLiteral("Barley"), 40, -1));
    // Crop 7 comes from CropVarieties, and the mix's Rate goes into SowRate unchanged: 80 is not
    // multiplied by the 40 ha, as a machine's hours would be.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, CropID, SowRate, RowSpacing, SowDepth FROM CropRecsWork"), Work), QStringList{"301|7|80|22|3"});

    // The row now has a machine as well as a variety, so that collecting must choose the right one
    // of the two.
    ExecuteWorkSQL(QStringLiteral("UPDATE CropRecsWork SET MainCrop = -1, MethodID = 5"));
    // Reopened so that the dataset sees the update made directly in the table.
    work->Close();
    work->Open();
    const TMixItems items = CollectMixItems(work.get(), 40);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->ItemID, 301) << "the variety, not the sowing machine";
    EXPECT_TRUE(items[0]->MainCrop);
    // Still 80 with an area of 40: a sowing rate is not divided by the area.
    EXPECT_DOUBLE_EQ(items[0]->Rate, 80);
    EXPECT_DOUBLE_EQ(items[0]->RowSpacing, 22);
    EXPECT_DOUBLE_EQ(items[0]->SowDepth, 3);
}
