// Program Settings: a setting changed on each page reaches the configuration store at its location on
// OK and nowhere on Cancel; the required texts keep the dialog open; the pages shown for a single page;
// the growth rates applied to every paddock; the interface language.

#include "Shared/Shell/Country.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/GlobalTools.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/DesktopKeys.h"
#include "tests/Support/KeptBatchNoTracking.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>

namespace {

TMoreGeneralSettingsForm& SettingsOf(TForm& f)
{
    return dynamic_cast<TMoreGeneralSettingsForm&>(f);
}

template <class T>
T* Named(TForm& f, const char* name)
{
    T* control = FindControl<T>(&f, QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

QStringList VisibleTabs(TMoreGeneralSettingsForm& f)
{
    QStringList tabs;
    for (int i = 0; i < f.PageControl->PageCount(); ++i)
        if (f.PageControl->Pages(i)->TabVisible())
            tabs << f.PageControl->Pages(i)->objectName();
    return tabs;
}

class ProgramSettings : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetUserIsAdmin(true);
        EditionFlags = TEditionFlags();
        EditionFlags.UseLivestock = true;
        // The in-memory options as the options pass leaves them for a livestock dataset.
        ProgramOptions = TProgramOptions();
        ProgramOptions.LivestockInUse = true;
        ProgramOptions.Pasture = true;
        ProgramOptions.WoolSystem = true;
        Exec(QStringLiteral("DELETE FROM Countries"), QStringLiteral("TAVQueriesLocal")); // the test's own country list
        Exec(QStringLiteral("INSERT INTO Countries (CountryID, Name) VALUES (1, 'Australia')"), QStringLiteral("TAVQueriesLocal"));
        Exec(QStringLiteral("INSERT INTO Countries (CountryID, Name) VALUES (2, 'New Zealand')"), QStringLiteral("TAVQueriesLocal"));
        KeptTracking.emplace();
    }
    void TearDown() override
    {
        KeptTracking.reset();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        ShowCACode = false;
        SetDefaultStartScreen(0);
        DatasetFixture::TearDown();
    }
    // Every stored setting of the configuration store's databases, key and value.
    QStringList Store()
    {
        QStringList all = Rows(QStringLiteral("SELECT Domain, Value1 FROM Config ORDER BY Domain"));
        all += Rows(QStringLiteral("SELECT Domain, Value1 FROM Config ORDER BY Domain"), QStringLiteral("TAVCBLocal"));
        return all;
    }
    std::optional<TKeptBatchNoTracking> KeptTracking;
};

} // namespace

// One setting changed on each page reaches the store at the location it belongs to.
TEST_F(ProgramSettings, OKStoresAChangeOfEveryPageAtItsLocation)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_EQ(VisibleTabs(s), (QStringList{"GS1", "GS2", "Cropping", "LSTab", "PastureTab", "tsUserSettings",
                                               "tsInventorySettings"}));
        Named<TRadioButton>(f, "rbUSLetter")->click();                       // Settings (1), location 4
        Named<TComboBox>(f, "cbxShowCACodes")->UserSelect(0);                // Settings (1), also in memory
        Named<TCheckBox>(f, "SoilTests")->click();                           // Settings (2), location 3
        Named<TCheckBox>(f, "Fertilisers")->click();                         // Settings (2), location 4
        Named<TComboBox>(f, "cbxCycle")->UserSelect(6);                      // Cropping: July, location 3
        Named<TCheckBox>(f, "Hay")->click();                                 // Cropping feature, location 3
        Named<TEdit>(f, "eDSEName")->SetText(QStringLiteral("DSE"));         // Livestock, location 4
        Named<TCheckBox>(f, "Wool")->click();                                // Livestock, location 3
        Named<TEdit>(f, "FOOHigh")->SetText(QStringLiteral("3000"));         // Pasture Monitoring, location 3
        Named<TEdit>(f, "ProdUnit")->SetText(QStringLiteral("Block"));       // User Settings, location 1
        Named<TComboBox>(f, "cbStartupView")->UserSelect(3);                 // User Settings, location 5
        Named<TCheckBox>(f, "cbxBatchNosForSundries")->click();              // Inventory Settings, location 4
        s.cbBatchNosForChemicalTypes->SetChecked(4, true);                   // Herbicide
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psAll));

    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QString()), QStringLiteral("USLetter"));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("ShowCACode"), false));
    EXPECT_TRUE(ShowCACode);
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("SoilTests"), true));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("Fertilisers"), true));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), 0), 7);
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SeasonYear"), -1), 1) << "July keeps the remembered code";
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("Hay"), true));
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("DSEName"), QString()), QStringLiteral("DSE"));
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("WoolSystem"), true));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("FOOHigh"), 0), 3000);
    EXPECT_EQ(GetConfigString(clPrivate, QStringLiteral("PaddockName"), QString()), QStringLiteral("Block"));
    EXPECT_EQ(GetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("unstored")), QStringLiteral("unstored"))
        << "an unchanged term is not written";
    EXPECT_EQ(GetConfigInteger(clUserOrSystem, QStringLiteral("DefaultScreen"), -1), 4);
    EXPECT_EQ(DefaultStartScreen(), 4);
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Sundries"), false));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Chemicals.Herbicide"), false));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Chemicals.Fungicide"), true));
    // The pages that ask for batch numbers follow the new tracking at once.
    EXPECT_TRUE(InvBatchNoTracking().Sundries.IsMandatory());
    EXPECT_TRUE(InvBatchNoTracking().Chemicals.Herbicide.IsMandatory());
    EXPECT_FALSE(InvBatchNoTracking().Chemicals.Fungicide.IsMandatory());
    // The monthly defaults of the growth-rate grids are written whether or not they were touched.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Count(*), Min(Intake) FROM IntakeDefaults")), QStringList{"12|1.9"});
}

TEST_F(ProgramSettings, CancelLeavesTheStoreAsItWas)
{
    SetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QStringLiteral("A4"));
    const QStringList before = Store();
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        Named<TRadioButton>(f, "rbUSLetter")->click();
        Named<TCheckBox>(f, "GPD")->click();
        Named<TEdit>(f, "eFarm")->SetText(QStringLiteral("Station"));
        Named<TButton>(f, "btnSettings2SelectNone")->click();
        Named<TCheckBox>(f, "cbxAskForBackup")->click();
    }).Click(QStringLiteral("CancelBtn"));
    EXPECT_FALSE(ShowProgramSettings(psAll));
    EXPECT_EQ(Store(), before);
    EXPECT_FALSE(ProgramOptions.BackupOnExit) << "the backup reminder changes in memory at once";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Count(*) FROM PGRDefaults")), QStringList{"0"});
}

// Every empty term and an empty livestock-unit name are named in turn; the dialog stays open until
// they are given, and the stored terms keep surrounding spaces as typed.
TEST_F(ProgramSettings, RequiredTextsKeepTheDialogOpen)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([&script](TForm& f) {
        Named<TEdit>(f, "eFarmPlural")->SetText(QStringLiteral("  "));
        Named<TEdit>(f, "eDSEName")->SetText(QString());
        script.ExpectMessage(QStringLiteral("Please specify the Production Centre Plural before proceeding.")).Answer(mrOk);
        script.ExpectMessage(QStringLiteral("Please specify the Livestock Unit Name before proceeding.")).Answer(mrOk);
        ClickFormButton(f, QStringLiteral("OKBtn"));
        EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
        Named<TEdit>(f, "eFarmPlural")->SetText(QStringLiteral(" Stations "));
        Named<TEdit>(f, "eDSEName")->SetText(QStringLiteral("LU"));
    }).Click(QStringLiteral("OKBtn"));
    EXPECT_TRUE(ShowProgramSettings(psAll));
    EXPECT_EQ(GetConfigString(clPrivate, QStringLiteral("FarmNamePlural"), QString()), QStringLiteral(" Stations "));
}

// A single page shows its own tab and User Settings only; without livestock the livestock pages go.
TEST_F(ProgramSettings, PagesShownFollowThePageAndTheFeatures)
{
    struct Case {
        int page;
        bool livestock;
        bool inventory;
        QStringList tabs;
    } cases[] = {
        {psPasture, true, true, {"PastureTab", "tsUserSettings"}},
        {psInventory, true, true, {"tsUserSettings", "tsInventorySettings"}},
        {psAll, false, false, {"GS1", "GS2", "Cropping", "tsUserSettings"}},
        {psAll, false, true, {"GS1", "GS2", "Cropping", "tsUserSettings", "tsInventorySettings"}},
    };
    for (const Case& c : cases) {
        ProgramOptions.LivestockInUse = c.livestock;
        ProgramOptions.Pasture = true;
        ProgramOptions.Inventory = c.inventory;
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([&c](TForm& f) {
            EXPECT_EQ(VisibleTabs(SettingsOf(f)), c.tabs) << c.page;
        }).Click(QStringLiteral("CancelBtn"));
        ShowProgramSettings(c.page);
    }
}

// Select None on Settings (2) clears and enables every tagged box, also those a non-administrator
// cannot change, and hides the pages that hang on them.
TEST_F(ProgramSettings, SelectNoneClearsEveryTaggedFeature)
{
    SetUserIsAdmin(false);
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_FALSE(Named<TCheckBox>(f, "Fertilisers")->isEnabled()) << "administrator only";
        EXPECT_FALSE(Named<TCheckBox>(f, "cbxLivestock")->isEnabled());
        Named<TButton>(f, "btnSettings2SelectNone")->click();
        int tagged = 0;
        for (const auto& o : s.Settings2Boxes)
            if (o.Tagged) {
                ++tagged;
                EXPECT_FALSE(o.Box->Checked()) << o.Domain.toStdString();
                EXPECT_TRUE(o.Box->isEnabled()) << o.Domain.toStdString();
            }
        EXPECT_EQ(tagged, 23);
        EXPECT_FALSE(s.PastureTab->TabVisible());
        EXPECT_FALSE(s.tsInventorySettings->TabVisible());
    }).Click(QStringLiteral("CancelBtn"));
    ShowProgramSettings(psAll);
}

// Both crop kinds off: every feature is stored off, whatever its box shows; May disables the season
// code and stores 0.
TEST_F(ProgramSettings, CropFeaturesNeedACropKind)
{
    for (int activity : {1, 6, 7, 15})
        Exec(QStringLiteral("INSERT INTO Activities (ActivityID, Disabled) VALUES (%1, 0)").arg(activity));
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        s.Crops->click();
        s.Perennial->click();
        EXPECT_FALSE(Named<TCheckBox>(f, "Sap")->isEnabled());
        s.Crops->click();
        EXPECT_TRUE(Named<TCheckBox>(f, "Sap")->Checked()) << "a crop kind checks every feature again";
        s.Crops->click();
        Named<TComboBox>(f, "cbxCycle")->UserSelect(4);
        EXPECT_FALSE(s.cbxStartFinish->isEnabled());
        EXPECT_TRUE(s.cbxStartFinish->Items()[0].contains(QStringLiteral("May")));
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psAll));
    for (const char* d : {"Sap", "Hay", "Weeds", "Pests", "WUE"})
        EXPECT_FALSE(GetConfigBoolean(clDataset, QString::fromLatin1(d), true)) << d;
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SeasonYear"), -1), 0);
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("CropCycleMonth"), 0), 5);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, Disabled FROM Activities ORDER BY ActivityID")),
              (QStringList{"1|True", "6|True", "7|False", "15|True"}))
        << "the crop activities go with the crop kinds, fertilising stays";
}

// Apply to every Paddock writes 12 rows for each current paddock and none for the others; Cancel puts
// the rows it replaced back, OK keeps the new ones.
TEST_F(ProgramSettings, GrowthRatesAppliedToEveryPaddockAreUndoneByCancel)
{
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, Pdk, IsCurrent) VALUES (1, 10, 'Creek', -1)"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, Pdk, IsCurrent) VALUES (1, 11, 'Hill', -1)"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, Pdk, IsCurrent) VALUES (1, 12, 'Sold', 0)"));
    Exec(QStringLiteral("INSERT INTO PdkGrowthRates (ClientID, PdkID, TheMonth, PGR, URI) VALUES (1, 12, 3, 7.5, 'u1')"));
    Exec(QStringLiteral("INSERT INTO PGRDefaults (TheMonth, PGR) VALUES (7, 2.26)"));
    const QStringList before = Rows(QStringLiteral("SELECT PdkID, TheMonth, PGR, URI FROM PdkGrowthRates"));

    for (const char* button : {"CancelBtn", "OKBtn"}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([this, &script](TForm& f) {
            TMoreGeneralSettingsForm& s = SettingsOf(f);
            EXPECT_EQ(s.grdPGR->Cells(3, 0), QStringLiteral("Jul")) << "columns start at the season break, April";
            EXPECT_EQ(s.grdPGR->Cells(3, 1), QStringLiteral("2.3"));
            s.grdPGR->SetCells(0, 1, QStringLiteral("12.25"));
            s.grdPGRCellValidate(s.grdPGR, 0, 1);
            EXPECT_EQ(s.grdPGR->Cells(0, 1), QStringLiteral("12.3"));
            script.ExpectMessage(QStringLiteral("Do you want to apply this value to all paddocks?")).Answer(mrYes);
            s.btnApplyPGR->click();
            EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PdkGrowthRates")).toInt(), 24);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PdkGrowthRates WHERE PdkID = 12")).toInt(), 0);
            EXPECT_EQ(Scalar(QStringLiteral("SELECT PGR FROM PdkGrowthRates WHERE PdkID = 10 AND TheMonth = 4")).toDouble(), 12.3);
            // Changing the season break carries each value with its month.
            Named<TComboBox>(f, "SeasonBreak")->UserSelect(6);
            EXPECT_EQ(s.grdPGR->Cells(0, 0), QStringLiteral("Jul"));
            EXPECT_EQ(s.grdPGR->Cells(0, 1), QStringLiteral("2.3"));
            EXPECT_EQ(s.grdPGR->Cells(9, 1), QStringLiteral("12.3"));
        }).Click(QString::fromLatin1(button));
        ShowProgramSettings(psPasture);
        if (QByteArray(button) == "CancelBtn")
            EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, TheMonth, PGR, URI FROM PdkGrowthRates")), before);
        else
            EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PdkGrowthRates")).toInt(), 24);
    }
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), 0), 7);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PGR FROM PGRDefaults WHERE TheMonth = 4")).toDouble(), 12.3);
}

// Turning the cattle station on checks both transfer boxes and opens the notice names.
TEST_F(ProgramSettings, CattleStationTurnsTransfersOn)
{
    ProgramOptions.LSTransfers = false;
    ProgramOptions.LSTransfersIn = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_FALSE(s.edLongSAN->isEnabled());
        s.CattleBaron->click();
        EXPECT_TRUE(s.Transfers->Checked());
        EXPECT_TRUE(s.TransfersIn->Checked());
        EXPECT_TRUE(s.edLongSAN->isEnabled());
        s.CattleBaron->click();
        EXPECT_TRUE(s.Transfers->Checked()) << "turning it off leaves them";
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psLivestock));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("LSTransfersIn"), false));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("CattleStation"), true));
}

// Only English: the language section is hidden. With a Spanish translation beside the program the
// choice is recorded for the next start and the user is told in Spanish.
TEST_F(ProgramSettings, LanguageChoiceIsRecordedForTheNextStart)
{
    SetTranslationFolder(folder.Path());
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        EXPECT_TRUE(SettingsOf(f).paLanguage->isHidden());
    }).Click(QStringLiteral("CancelBtn"));
    ShowProgramSettings(psUserSettings);

    QFile qm(folder.File(QStringLiteral("TAV_es.qm")));
    ASSERT_TRUE(qm.open(QIODevice::WriteOnly));
    qm.close();
    EXPECT_EQ(InstalledLanguageCodes(), QStringList{"ES"});
    EXPECT_EQ(CurrentLanguageCode(), QStringLiteral("EN"));
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([&script](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_FALSE(s.paLanguage->isHidden());
        script.ExpectMessage(QStringLiteral("Por favor, ahora reiniciar el software"))
            .WithCaption(QStringLiteral("Idioma Cambiado"))
            .Answer(mrOk);
        s.cbLanguage->UserSelect(1);
    }).Click(QStringLiteral("CancelBtn"));
    ShowProgramSettings(psUserSettings);
    EXPECT_EQ(CurrentLanguageCode(), QStringLiteral("ES"));
    SetCurrentLanguageCode(QString());
    SetTranslationFolder(QString());
}

// The visual-ID format: the three order boxes stay a permutation, a separator the list does not hold
// shows "(none)" and is stored empty, and the page's values reach the dataset's settings on OK.
TEST_F(ProgramSettings, VisualIDFormatIsLoadedAndStored)
{
    EditionFlags.UseSA = true;
    ProgramOptions.IndividualAnimalsInUse = true;
    SetConfigString(clDataset, QStringLiteral("SA_VIDSeparator"), QStringLiteral("x"));
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDYearDigits"), 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_TRUE(s.tshtSingleAnimal->TabVisible());
        EXPECT_EQ(s.cbxVIDSeparator->Text(), QStringLiteral("(none)"));
        EXPECT_EQ(s.cbxVIDYearLength->Text(), QStringLiteral("2"));
        EXPECT_EQ(s.cbxVIDYearOrder->ItemIndex(), 0);
        EXPECT_EQ(s.cbxVIDTagOrder->ItemIndex(), 1);
        s.cbxVIDYearOrder->UserSelect(1); // the prefix takes the year's old position
        EXPECT_EQ(s.cbxVIDTagOrder->ItemIndex(), 0);
        EXPECT_EQ(s.cbxVIDNumberOrder->ItemIndex(), 2);
        s.spnVIDTagLength->SetValue(3);
        s.edtUnIDName->SetText(QStringLiteral("Unknown"));
        s.chbxEID->click();
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psIndividualAnimals));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_VIDYearOrder"), -1), 1);
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_VIDTagOrder"), -1), 0);
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_VIDTagDigits"), -1), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Value1 FROM Config WHERE Domain = 'SA_VIDSeparator'")).toString(), QString())
        << "stored back empty";
    EXPECT_EQ(GetConfigString(clDataset, QStringLiteral("SA_UnIDName"), QString()), QStringLiteral("Unknown"));
    EXPECT_TRUE(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowEID"), false));

    // An empty word for unidentified animals keeps the dialog open.
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([&script](TForm& f) {
        SettingsOf(f).edtUnIDName->SetText(QString());
        script.ExpectMessage(QStringLiteral("You must provide a identification name for unidentified animals")).Answer(mrOk);
        ClickFormButton(f, QStringLiteral("OKBtn"));
        EXPECT_TRUE(f.isVisible());
    }).Click(QStringLiteral("CancelBtn"));
    EXPECT_FALSE(ShowProgramSettings(psIndividualAnimals));
}

// Turning livestock on in an individual-animal edition adds the birth and terminal weights once.
TEST_F(ProgramSettings, LivestockAddsTheStandardWeightsOnce)
{
    EditionFlags.UseSA = true;
    ProgramOptions.IndividualAnimalsInUse = true;
    ProgramOptions.LivestockInUse = false;
    for (int round = 0; round < 2; ++round) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
            TMoreGeneralSettingsForm& s = SettingsOf(f);
            if (s.cbxLivestock->Checked())
                s.cbxLivestock->click();
            s.cbxLivestock->click();
            EXPECT_TRUE(s.LSTab->TabVisible());
            EXPECT_TRUE(s.tshtSingleAnimal->TabVisible());
        }).Click(QStringLiteral("CancelBtn"));
        ShowProgramSettings(psAll);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT WeightName, WeightShortName FROM SA_WeightList ORDER BY WeightName")),
              (QStringList{"Birth Weight|BW", "Terminal Weight|TW"}));
}

// New Zealand speaks of pasture cover on the pasture page.
TEST_F(ProgramSettings, NewZealandWording)
{
    SetCurrentCountry(new TCountry(1));
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("laFOOLow"))->Text(), QStringLiteral("Pasture Cover - Low Watch Point"));
        EXPECT_FALSE(FindControl<TLabel>(&f, QStringLiteral("lblNLISPICInfo"))->isVisibleTo(&f));
    }).Click(QStringLiteral("CancelBtn"));
    ShowProgramSettings(psPasture);
    SetCurrentCountry(nullptr);
}

// A colour scheme picked while the dialog is open is applied at once, put back by Cancel and stored by
// OK; a term changed only in letter case is not stored.
TEST_F(ProgramSettings, ColourSchemeIsUndoneByCancelAndStoredByOK)
{
    kxGlobal()->SetScheme(QStringLiteral("Winter"));
    int applied = 0;
    AfterSchemeApplied = [&applied] { ++applied; };
    for (const char* button : {"CancelBtn", "OKBtn"}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
            TMoreGeneralSettingsForm& s = SettingsOf(f);
            EXPECT_EQ(s.rgColourSchemes->ItemIndex(), 0) << "nothing stored yet: Default";
            s.rgColourSchemes->SetItemIndex(1);
            EXPECT_EQ(kxGlobal()->GetScheme(), QStringLiteral("Beaches"));
            Named<TEdit>(f, "ProdUnit")->SetText(QStringLiteral("PADDOCK"));
        }).Click(QString::fromLatin1(button));
        ShowProgramSettings(psUserSettings);
        if (QByteArray(button) == "CancelBtn") {
            EXPECT_EQ(kxGlobal()->GetScheme(), QStringLiteral("Winter"));
            EXPECT_EQ(applied, 2) << "applied when picked and again when put back";
        }
    }
    EXPECT_EQ(GetConfigString(clUserOrSystem, QStringLiteral("ColourScheme"), QString()), QStringLiteral("Beaches"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Config WHERE Domain = 'PaddockName'")).toInt(), 0);
    AfterSchemeApplied = nullptr;
    kxGlobal()->SetScheme(QString());
}

// The general overheads name: an empty one becomes "General Overheads" and names the pseudo-farm;
// switching the recording off takes that farm out of the farm filter.
TEST_F(ProgramSettings, GeneralOverheadsNameTheirPseudoFarm)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -20, 'Old name')"));
    Exec(QStringLiteral("INSERT INTO FarmFilter (ClientID, ExcludedFarmID) VALUES (1, -20)"));
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_TRUE(s.edtGeneralOverheadsDefaultName->isEnabled());
        s.edtGeneralOverheadsDefaultName->SetText(QStringLiteral("  "));
        s.cbGeneralOverheads->click();
        EXPECT_FALSE(s.edtGeneralOverheadsDefaultName->isEnabled());
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psSettings2));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = -20")), QStringList{"General Overheads"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM FarmFilter")).toInt(), 0);
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QString()),
              QStringLiteral("General Overheads"));
}

// Volumes by emitter areas add one "Emitters" pump however often OK is pressed; another choice takes it
// away again.
TEST_F(ProgramSettings, EmitterPumpFollowsTheVolumeChoice)
{
    ProgramOptions.Horticulture = true;
    for (int choice : {0, 0, 1}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([choice](TForm& f) {
            TMoreGeneralSettingsForm& s = SettingsOf(f);
            EXPECT_TRUE(s.rgPdkIrrigationVolumeCost->isEnabled());
            s.rgPdkIrrigationVolumeCost->SetItemIndex(choice);
        }).Click(QStringLiteral("OKBtn"));
        ASSERT_TRUE(ShowProgramSettings(psSettings2));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM PumpList WHERE Pump = 'Emitters'")).toInt(), choice == 0 ? 1 : 0);
    }
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("UseEmitter"), true));
}

// The numbered panels of Settings (1) count only those shown; a paper size other than exactly "A4"
// shows US Letter and is stored back as "USLetter".
TEST_F(ProgramSettings, Settings1PanelsAreNumberedAsShown)
{
    SetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QStringLiteral("a4"));
    for (bool merging : {true, false}) {
        EditionFlags.UseDataMerging = merging;
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([merging](TForm& f) {
            TMoreGeneralSettingsForm& s = SettingsOf(f);
            EXPECT_EQ(s.laBackup->Text(), QStringLiteral("3."));
            EXPECT_EQ(s.laDataMerge->Text(), merging ? QStringLiteral("4.") : QString());
            EXPECT_TRUE(s.rbUSLetter->Checked());
            EXPECT_FALSE(s.rbLogRemote->isEnabled()) << "the roles wait for the data-merging box";
            if (merging) {
                s.cbxLoginLogout->click();
                EXPECT_TRUE(s.rbLogRemote->isEnabled());
                s.rbLogRemote->click();
            }
        }).Click(QStringLiteral("OKBtn"));
        ASSERT_TRUE(ShowProgramSettings(psAll));
        EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QString()), QStringLiteral("USLetter"));
        EXPECT_EQ(GetConfigInteger(clSystem, QStringLiteral("LoginLogoutType"), -1), merging ? 1 : 0)
            << "the role shown is the one in memory";
    }
}

// Turning livestock off drops the livestock start screens and a start screen that was one of them.
TEST_F(ProgramSettings, StartScreensFollowTheLivestockBox)
{
    SetConfigInteger(clUserOrSystem, QStringLiteral("DefaultScreen"), 2);
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_EQ(s.cbStartupView->Text(), QStringLiteral("Livestock Diary"));
        s.cbxLivestock->click();
        QStringList items;
        for (int i = 0; i < s.cbStartupView->Items().Count(); ++i)
            items << s.cbStartupView->Items()[i];
        EXPECT_EQ(items, (QStringList{"None", "Paddock Activities Diary", "Paddock Season Summary"}));
        EXPECT_EQ(s.cbStartupView->Text(), QStringLiteral("None"));
        EXPECT_FALSE(s.LSTab->TabVisible());
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psAll));
    EXPECT_EQ(GetConfigInteger(clUserOrSystem, QStringLiteral("DefaultScreen"), -1), 0);
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("Livestock"), true));
}

// Batch-number tracking: its children count only below the overall switch; the crop-diary edition
// stores both kinds of tracking off whatever the boxes show.
TEST_F(ProgramSettings, InventoryTrackingChildrenNeedTheOverallSwitch)
{
    SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Fertilisers"), true);
    SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Chemicals.Fungicide"), true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_TRUE(s.cbxBatchNosForFertilisers->Checked());
        EXPECT_TRUE(s.cbBatchNosForChemicalTypes->Checked(3));
        s.cbxTrackByBatchNo->click();
        EXPECT_FALSE(s.cbxBatchNosForFertilisers->Checked());
        EXPECT_FALSE(s.cbxBatchNosForFertilisers->isEnabled());
        EXPECT_FALSE(s.cbBatchNosForChemicalTypes->Checked(3));
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psInventory));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking"), true));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Fertilisers"), true));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Chemicals.Fungicide"), true));
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("InvLocationTracking"), false));

    EditionFlags.CropDiaryEdition = true;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
        SettingsOf(f).cbxTrackByBatchNo->SetChecked(true);
        SettingsOf(f).cbxTrackByLocation->SetChecked(true);
    }).Click(QStringLiteral("OKBtn"));
    ASSERT_TRUE(ShowProgramSettings(psInventory));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking"), true));
    EXPECT_FALSE(GetConfigBoolean(clSystem, QStringLiteral("InvLocationTracking"), true));
}

// The bar boxes act on the main window at once; Cancel gives it back its bars.
TEST_F(ProgramSettings, MainWindowBarsFollowTheBoxesUntilCancel)
{
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    main->SetStatusBarVisible(true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([main](TForm& f) {
        TMoreGeneralSettingsForm& s = SettingsOf(f);
        EXPECT_TRUE(s.StatusBarVisible->Checked());
        s.StatusBarVisible->click();
        EXPECT_FALSE(main->StatusBarVisible());
        s.ToolBarVisible->click();
        EXPECT_TRUE(main->ToolbarPanel->isHidden());
    }).Click(QStringLiteral("CancelBtn"));
    ShowProgramSettings(psUserSettings);
    EXPECT_TRUE(main->StatusBarVisible());
    EXPECT_FALSE(main->ToolbarPanel->isHidden());
}

// The countries in name order, each with its ID: attached to a combo box's items, or as the
// "name<TAB>ID" pairs of a data-aware combo.
TEST_F(ProgramSettings, CountriesAreListedByNameWithTheirIDs)
{
    Exec(QStringLiteral("INSERT INTO Countries (CountryID, Name) VALUES (3, 'America')"), QStringLiteral("TAVQueriesLocal"));
    TComboBox combo(nullptr, QStringLiteral("cbCountry"));
    FillCountries(&combo, false);
    ASSERT_EQ(combo.Items().Count(), 3);
    QStringList items;
    for (int i = 0; i < combo.Items().Count(); ++i)
        items << combo.Items()[i] + QLatin1Char('=') + QString::number(ObjToInt(combo.Items().Objects(i)));
    EXPECT_EQ(items, (QStringList{"America=3", "Australia=1", "New Zealand=2"}));
    TwwDBComboBox mapped(nullptr, QStringLiteral("cbMapped"));
    FillCountries(&mapped, true);
    EXPECT_EQ(mapped.Items().ToQStringList(), (QStringList{"America\t3", "Australia\t1", "New Zealand\t2"}));
}

// The country's drop-down of Settings (1) is named by its label, whose letter leads to it: Alt+C
// pressed on the keyboard, through the X server; a country picked there is the one stored.
TEST_F(ProgramSettings, TheCountryIsLabelledAndReachedByItsLetter)
{
    TAV_ON_A_DESKTOP();
    QString label;
    bool focused = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([&](TForm& f) {
        auto* country = FindControl<TComboBox>(&f, QStringLiteral("cbxCountry"));
        ASSERT_NE(country, nullptr);
        for (TLabel* l : f.findChildren<TLabel*>())
            if (l->FocusControl() == country)
                label = l->Caption();
        ASSERT_TRUE(DesktopKeys::Activate(&f));
        FindControl<TButton>(&f, QStringLiteral("OKBtn"))->setFocus();
        DesktopKeys::Press(QStringLiteral("Alt+c"));
        focused = DesktopKeys::WaitUntil([country] { return country->hasFocus(); }, 2000);
        country->UserSelect(country->Items().IndexOf(QStringLiteral("New Zealand")));
    }).Click(QStringLiteral("OKBtn"));
    ShowProgramSettings(psAll);
    script.Verify();
    EXPECT_EQ(label, QStringLiteral("&Country"));
    EXPECT_TRUE(focused) << "Alt+C leads to the country";
    EXPECT_EQ(GetConfigInteger(clSystem, QStringLiteral("Country"), -1), 2);
}
