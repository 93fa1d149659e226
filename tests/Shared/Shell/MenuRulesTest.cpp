// The menu and tool-bar switching by edition, options, firm and rights, on a plain table of the main
// window's items (as the form starts them), without a window.

#include "Shared/Shell/MenuRules.h"
#include "Shared/Shell/ScafoldMenus.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// The items of the menus and the tool bar with their state, by component name.
class TPlainMenus : public TMenuTarget {
public:
    // Stands in for one menu item or tool button. Parent holds the name of the item above it,
    // which is how SetEnabledTree finds children; of the shortcut just its presence is kept, as no
    // rule here sets a new one.
    struct TState {
        bool Visible = true, Enabled = true;
        QString Caption, Hint, Parent;
        bool HasShortCut = false;
    };
    // Builds the starting state from the two item tables. A row marked Hidden starts invisible,
    // everything starts enabled, and a shortcut counts as present when its string isn't empty.
    // Buttons get a hint but no caption, parent or shortcut.
    TPlainMenus()
    {
        for (const TScafoldMenuRow& r : ScafoldMenuRows())
            Items.insert(QString::fromLatin1(r.Name), TState{!r.Hidden, true, QString::fromUtf8(r.Caption), QString(),
                                                          QString::fromLatin1(r.Parent), *r.ShortCut != 0});
        for (const TScafoldButtonRow& b : ScafoldButtonRows())
            Items.insert(QString::fromLatin1(b.Name), TState{!b.Hidden, true, QString(), QString::fromUtf8(b.Hint), QString(), false});
        // Has to follow both loops, because a setter called for an item not yet in the table would
        // fail the test in Known.
        ApplyCreationMenuDefaults(*this);
    }
    // The getters read with QHash::value, which adds nothing to the table. A name that isn't there
    // reads as a default TState, so visible and enabled with an empty caption; check the spelling
    // of names in new cases.
    bool Visible(const QString& name) const override { return Items.value(name).Visible; }
    bool Enabled(const QString& name) const override { return Items.value(name).Enabled; }
    QString Caption(const QString& name) const override { return Items.value(name).Caption; }
    void SetVisible(const QString& name, bool visible) override { Known(name).Visible = visible; }
    void SetEnabled(const QString& name, bool enabled) override { Known(name).Enabled = enabled; }
    void SetCaption(const QString& name, const QString& caption) override { Known(name).Caption = caption; }
    void SetHint(const QString& name, const QString& hint) override { Known(name).Hint = hint; }
    void ClearShortCut(const QString& name) override { Known(name).HasShortCut = false; }
    // Sets the item itself, then calls itself for the items whose Parent is this name, so a whole
    // submenu follows down to its last level. The parent names must not form a circle, or the
    // recursion would not end.
    void SetEnabledTree(const QString& name, bool enabled) override
    {
        Known(name).Enabled = enabled;
        // The names of children come from the table itself, so the nested calls insert nothing and
        // the iterator stays valid.
        for (auto it = Items.begin(); it != Items.end(); ++it)
            if (it->Parent == name)
                SetEnabledTree(it.key(), enabled);
    }
    // Every name a rule touches must be an item of the window.
    TState& Known(const QString& name)
    {
        // EXPECT and not ASSERT: the failure is recorded, then the subscript adds a default entry,
        // so the remaining rules still run and can report further unknown names.
        EXPECT_TRUE(Items.contains(name)) << "no item " << name.toStdString();
        return Items[name];
    }
    QHash<QString, TState> Items;
};

// A context for one edition, with the options that edition's pass would settle by default.
TMenuContext Edition(const char* kind)
{
    // Fields not set below keep the defaults of TMenuContext. An unknown kind matches no branch
    // and gives an administrator with country 0 and otherwise default settings.
    TMenuContext c;
    c.IsAdminUser = true;
    c.Country = 0;
    const QString k = QString::fromLatin1(kind);
    if (k == "standard") {
        c.Edition.UseStandard = true;
        c.Edition.UseLivestock = true;
        c.Options.LivestockInUse = true;
        c.Options.WoolSystem = true;
        c.Options.Pasture = true;
    } else if (k == "viticulture") {
        // UseCropOnly is set here and for cropdiary as well, so a rule that looks at this flag
        // alone acts on both editions.
        c.Edition.UseViticulture = true;
        c.Edition.UseCropOnly = true;
        c.Options.VitOnly = true;
        c.Options.Horticulture = true;
        c.Options.DailyWeather = true;
        c.Options.Crops = false;
    } else if (k == "cropdiary") {
        c.Edition.CropDiaryEdition = true;
        c.Edition.UseCropOnly = true;
        c.Options.Perennial = false;
        c.Options.Irrigation = false;
        c.Options.WaterSources = false;
        c.Options.NutrientRemoval = false;
        c.Options.Inventory = false;
        c.Options.HarvInv = false;
        c.Options.GPD = false;
    } else if (k == "enterprise") {
        c.Edition.UseEnterprise = true;
        c.Edition.SqlServerEdition = true;
        c.Edition.UseMultiClient = true;
        c.Edition.UseLivestock = true;
        c.Options.LivestockInUse = true;
        // The areas this user may write to. The rights test replaces the list with Cropping alone
        // to see what the missing areas take away.
        c.WriteRights = {QStringLiteral("Cropping"), QStringLiteral("Livestock"), QStringLiteral("Tests"),
                         QStringLiteral("GPDiary")};
        c.CanCreateClients = true;
    }
    return c;
}

// Gives the finished menus for a context. Each call starts from a fresh table, so nothing carries
// over between cases, and the final rules run second on the same table, so their setting stands
// where both passes touch an item.
TPlainMenus Switched(const TMenuContext& c)
{
    TPlainMenus m;
    ApplyMenuRules(c, m);
    ApplyFinalMenuRules(c, m);
    return m;
}

} // namespace

TEST(MenuRules, VisibleAndEnabledItemsByEdition)
{
    struct Case {
        const char* edition;
        const char* item;
        // Two independent states: DisplayFarmMap1 in the standard edition is shown but greyed
        // (true, false), while CropPhenology1 is hidden yet still enabled (false, true).
        bool visible, enabled;
    };
    const Case cases[] = {
        {"standard", "LivestockActivitiesDiary1", true, true},
        {"standard", "Woolrecords1", true, true},
        {"standard", "WoolSystem", true, true},
        {"standard", "PastureBudget1", true, true},
        {"standard", "CropPhenology1", false, true},
        {"standard", "btnTendro", false, true},
        {"standard", "Rainfall1", true, true},
        {"standard", "WeatherStationRecords1", false, true},
        {"standard", "DemoSwitch", true, true},
        {"standard", "PrecisionMenu", false, true},
        {"standard", "MultiClient1", false, true},
        {"standard", "FarmMap", false, true},
        {"standard", "DisplayFarmMap1", true, false},
        {"viticulture", "LivestockActivitiesDiary1", false, true},
        {"viticulture", "CropPhenology1", true, true},
        {"viticulture", "btnTendro", true, true},
        {"viticulture", "WeatherStationRecords1", true, true},
        {"viticulture", "Rainfall1", false, true},
        {"viticulture", "RootstockVarietiesandClonesLists1", true, true},
        {"viticulture", "CropRep2", false, true},
        {"viticulture", "Daily1", true, true},
        {"viticulture", "SprayerCalibrationRecords1", true, true},
        {"cropdiary", "Water1", true, false},
        {"cropdiary", "Nutrient1", true, false},
        {"cropdiary", "mniInv", true, false},
        {"cropdiary", "InventoryofConsumablesStockTake1", true, false},
        {"cropdiary", "HarvInvMenu", false, false},
        {"cropdiary", "StaffRecords1", false, false},
        {"cropdiary", "PaddockBudgetView1", true, false},
        {"cropdiary", "PaddockBudgetView2", true, false},
        {"cropdiary", "IrrigationReports2", true, false},
        {"cropdiary", "QARecords", true, false},
        {"cropdiary", "GPD", false, false},
        {"cropdiary", "ViewAnyDatabaseFile", true, false},
        {"enterprise", "DemoSwitch", false, false},
        {"enterprise", "MultiClient1", true, true},
        {"enterprise", "mniAddClient", true, true},
        {"enterprise", "LivestockActivitiesDiary1", true, true},
        {"enterprise", "TestResults", true, true},
        {"enterprise", "GlobalReminders1", true, true},
    };
    for (const Case& c : cases) {
        // The menus are built anew for every row, so the order of the rows has no effect and a new
        // one can go anywhere.
        const TPlainMenus m = Switched(Edition(c.edition));
        const QString item = QString::fromLatin1(c.item);
        EXPECT_EQ(m.Visible(item), c.visible) << c.edition << " " << c.item;
        EXPECT_EQ(m.Enabled(item), c.enabled) << c.edition << " " << c.item;
    }
}

TEST(MenuRules, CaptionsFollowTheEditionAndTheFirm)
{
    struct Case {
        const char* edition;
        const char* item;
        const char* caption;
    };
    // A doubled ampersand is the menu notation for a visible one, and the captions are compared in
    // that raw form. Items listed under two editions show the switch: Withhold reads "Chemicals &&
    // Drugs" in standard and "Chemicals" alone in cropdiary.
    const Case cases[] = {
        {"standard", "Rainfall2", "Rainfall Reports and Graphs"},
        {"viticulture", "Rainfall2", "Weather Station and Rainfall Reports and Graphs"},
        {"standard", "LeafTests1", "Leaf Tests..."},
        {"viticulture", "LeafTests1", "Petiole Tests..."},
        {"viticulture", "Leaf1", "Petiole Tests..."},
        {"viticulture", "PetioleTestandNutritionRecommendations1", "Petiole Tests..."},
        {"standard", "Withhold", "Chemicals && Drugs Withholding period Report..."},
        {"cropdiary", "Withhold", "Chemicals Withholding period Report..."},
        {"viticulture", "Crops1", "Crop Monitoring and Associated Lists..."},
        {"standard", "Crops1", "Crop Types and Associated Lists && Settings..."},
        {"viticulture", "PerennialReps", "Paddock Layouts && Areas Report..."},
        {"enterprise", "MultiClient1", "Business Units"},
        {"enterprise", "Selectaclient1", "Select a Business Unit"},
        {"standard", "About1", "About TAV..."},
        {"standard", "Customise", "Customise your TAV program..."},
        {"cropdiary", "mniStorageLocations", "Harvested Produce Destinations..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Switched(Edition(c.edition)).Caption(QString::fromLatin1(c.item)), QString::fromUtf8(c.caption))
            << c.edition << " " << c.item;
}

TEST(MenuRules, RightsDisableTheAdministrationMenusAndHideServerItemsWithoutWriteRights)
{
    // A standard edition user without administrator rights: three menus are greyed, whereas the
    // units of measure item disappears altogether.
    TMenuContext reporter = Edition("standard");
    reporter.IsAdminUser = false;
    TPlainMenus m = Switched(reporter);
    for (const char* item : {"Utilities1", "Configuration1", "Machinerylist1"})
        EXPECT_FALSE(m.Enabled(QString::fromLatin1(item))) << item;
    EXPECT_FALSE(m.Visible("UnitsofMeasureandPackageSizes1"));

    TMenuContext server = Edition("enterprise");
    // With this firm's flag set, QNB1 is expected to be visible even to a user with few rights.
    server.Firm.KelmCompanyFlag = true;
    server.IsAdminUser = false;
    server.WriteRights = {QStringLiteral("Cropping")};
    m = Switched(server);
    for (const char* item : {"Import1", "Configuration2", "LogInClientData1"})
        EXPECT_FALSE(m.Visible(QString::fromLatin1(item))) << item;
    // The server editions leave the two administration menus to the rights of the areas.
    EXPECT_TRUE(m.Enabled("Utilities1"));
    // Tests is missing from the write rights given above. With it in the list, the same edition
    // has TestResults enabled in the table of the first test.
    EXPECT_FALSE(m.Enabled("TestResults"));
    EXPECT_TRUE(m.Visible("QNB1"));
}

TEST(MenuRules, DataMergingMenusFollowTheLoginType)
{
    struct Case {
        int type;
        bool master, remote;
    };
    // Type 0 shows the master menu, 1 the remote menu, 2 both and 3 neither.
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
        TMenuContext ctx = Edition("standard");
        ctx.Options.LoginLogout = true;
        ctx.Options.LoginLogoutType = c.type;
        const TPlainMenus m = Switched(ctx);
        EXPECT_EQ(m.Visible("DataMergingforMaster1"), c.master) << c.type;
        EXPECT_EQ(m.Visible("DataMergingforRemote1"), c.remote) << c.type;
        // ResetRecordEdits goes with the remote side, but through its enabled state and not its
        // visibility; for types 0 and 3 it is greyed.
        EXPECT_EQ(m.Enabled("ResetRecordEdits"), c.remote) << c.type;
        EXPECT_FALSE(m.Visible("CheckEmailforRemoteUpdates1")) << c.type;
    }
}

TEST(MenuRules, BreedSocietyMenusByCountry)
{
    struct Case {
        int country;
        bool visible;
        const char* caption;
        // Kept apart from visible because the two differ for country 0: the import and export
        // menus are shown there under the BreedPlan caption, but the two further exports belong to
        // country 1 alone.
        bool nzExports;
    };
    for (const Case c : {Case{0, true, "BreedPlan Australia", false}, Case{1, true, "NZ Breed Society", true},
                         Case{2, false, "", false}}) {
        TMenuContext ctx = Edition("standard");
        // Both animal options are on for all three countries, so the country is the one thing that
        // differs between the cases.
        ctx.Options.IndividualAnimalsInUse = true;
        ctx.Options.SA_BreedPlan = true;
        ctx.Country = c.country;
        const TPlainMenus m = Switched(ctx);
        for (const char* item : {"menuNZBreedSocietyImport", "menuNZBreedSocietyExport"}) {
            EXPECT_EQ(m.Visible(QString::fromLatin1(item)), c.visible) << c.country << item;
            // A hidden item's caption isn't checked, so the empty caption in the row for country 2
            // is never compared.
            if (c.visible) {
                EXPECT_EQ(m.Caption(QString::fromLatin1(item)), QString::fromLatin1(c.caption)) << c.country << item;
            }
        }
        EXPECT_EQ(m.Visible("SILExport1"), c.nzExports) << c.country;
        EXPECT_EQ(m.Visible("menuExportNZBreedSocietyWeightsImmature"), c.nzExports) << c.country;
    }
}

TEST(MenuRules, TestItemsHideTogetherWithoutAnyTestOption)
{
    TMenuContext ctx = Edition("standard");
    // A reference, so the assignments below change ctx itself before it is handed to Switched.
    TProgramOptions& o = ctx.Options;
    // Nutrient removal counts among the test options here; all five go off together, because the
    // case under test is that none is left.
    o.Sap = o.LeafTests = o.SoilTests = o.WaterTests = o.NutrientRemoval = false;
    const TPlainMenus m = Switched(ctx);
    for (const char* item : {"TestResults", "LabTests", "mniSLWTestsSetup"})
        EXPECT_FALSE(m.Visible(QString::fromLatin1(item))) << item;
}

TEST(MenuRules, GroupSwitchesForCottonStaffHoursAndIndividualAnimals)
{
    // Starts from the creation state without the general rules, so what is seen comes from the
    // creation defaults and the group functions called below.
    TPlainMenus m;
    TMenuContext ctx = Edition("standard");
    ctx.CottonCropsPresent = true;
    SetCottonMenuItems(ctx, m);
    for (const char* item : {"CottonRecords1", "CottonGinningReports1", "ImportCottonGinningResults1",
                             "CottonModulesandGinningResults1"})
        EXPECT_TRUE(m.Visible(QString::fromLatin1(item)) && m.Enabled(QString::fromLatin1(item))) << item;
    // The same table is used again, with cotton crops still present. The second call must
    // therefore hide what the first has shown, not merely leave it alone.
    ctx.Edition.UseEnterprise = true;
    ctx.Options.VitOnly = true;
    SetCottonMenuItems(ctx, m);
    EXPECT_FALSE(m.Visible("CottonRecords1"));

    // This switch and the one for individual animals take a plain bool and no context, so deciding
    // whether the group applies is up to the caller.
    SetStaffHoursMenuItems(true, m);
    EXPECT_TRUE(m.Visible("StaffRecords1"));
    SAMenuItems(true, m);
    for (const char* item : {"SAReports", "SAReports1", "SATraitTaskFormula", "SingleAnimal", "SADLGainRepSel1"})
        EXPECT_TRUE(m.Visible(QString::fromLatin1(item))) << item;
}

TEST(MenuRules, HiddenDemonstrationSwitchLosesItsShortcut)
{
    TMenuContext ctx = Edition("standard");
    // Multi-user mode is the one change from the standard edition, where the first test expects
    // DemoSwitch to be visible.
    ctx.MultiUserMode = true;
    TPlainMenus m = Switched(ctx);
    EXPECT_FALSE(m.Visible("DemoSwitch"));
    // Read from the table directly, since the getters of the class don't cover the shortcut.
    EXPECT_FALSE(m.Items.value("DemoSwitch").HasShortCut);
    EXPECT_EQ(m.Caption("BackUpandRestoreDataFiles1"), QStringLiteral("Transfer Data"));
}
