// Business units of the server editions: the add and edit dialog's panels and options by edition, the
// unit's options kept as Config rows under its own ClientID, the agistment paddocks that follow a
// renamed or closed unit, all of an edit or none of it, and configuration lists imported into the
// units chosen. On the embedded engine the file editions' own panels are checked and the server cases
// skip themselves.

#include "Exchange/Backup/fmClientAdd.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/PickRecs.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/Shell/Folders.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/RegistryValues.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Exchange/Backup/ServerEditionClientsSupport.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace ServerEditionClientsSupport;

namespace {

constexpr const char* ServerOnly = "business units live in the server editions' one database; the file editions' panels are checked on "
                                   "the embedded engine";

class ServerEditionClients : public MaintenanceFixture {
protected:
    ServerEditionClients() { ShippedDataset = true; }
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedFlags = ProgramFlags;
        SavedOptions = ProgramOptions;
        // The multi-client feature, with livestock, as the Enterprise editions ship.
        EditionFlags.UseMultiClient = true;
        EditionFlags.UseLivestock = true;
        Home = CurrentClientID();
        ASSERT_GT(Home, 0);
    }
    void TearDown() override
    {
        ProgramFlags = SavedFlags;
        ProgramOptions = SavedOptions;
        MaintenanceFixture::TearDown();
    }

    // The new unit's ID: the dialog filled by the action, OK pressed, the unit built and made current.
    int AddUnit(const std::function<void(TfrmClientAdd&)>& fill)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) { fill(dynamic_cast<TfrmClientAdd&>(f)); }).Click(QStringLiteral("btnOK"));
        script.ExpectForm(QStringLiteral("fmProgress"));
        const int before = CurrentClientID();
        Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
        script.Verify();
        const int made = CurrentClientID();
        EXPECT_NE(made, before) << Dialogs.Shown.join('\n').toStdString();
        return made;
    }
    int AddUnitNamed(const QString& name)
    {
        return AddUnit([&](TfrmClientAdd& d) { GridDriving::TypeOver(d.edtChildName, name); });
    }
    // The unit's Config rows of the dialog's options, "Domain|Value1" by domain.
    QStringList UnitOptions(int unit)
    {
        return Rows(QStringLiteral("SELECT Domain, Value1 FROM Config WHERE ClientID = %1 AND Domain IN ('IsFeedlot', 'EstDeathsRequired', "
                                   "'Livestock', 'UseIAR', 'VitOnly', 'UseHorticulture', 'UsePDP') ORDER BY Domain")
                        .arg(unit));
    }
    void EditThroughClientSelection(const QString& name, const std::function<void(TfrmClientAdd&)>& change)
    {
        ServerEditionClientsSupport::EditThroughClientSelection(Main, name, change);
    }
    QStringList ClientSelectionNames() { return ServerEditionClientsSupport::ClientSelectionNames(Main); }
    bool UnitActive(int unit) { return Scalar(QStringLiteral("SELECT IsActive FROM ClientBudget WHERE ID = %1").arg(unit)).toBool(); }

    TProgramFlags SavedFlags;
    TProgramOptions SavedOptions;
    int Home = 0;
};

// The file editions keep their own panels: town and group shown, no company, region, agistment code
// or chemical master list sign-in, the post code beside the address, the copy of the main dataset's
// lists the only option.
TEST_F(ServerEditionClients, TheFileEditionsKeepTheirOwnPanels)
{
    if (OnServer())
        GTEST_SKIP() << "the file editions' panels; the server editions' are tested on the server";
    OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
        auto& d = dynamic_cast<TfrmClientAdd&>(f);
        EXPECT_EQ(d.Caption(), QStringLiteral("Add a Client"));
        EXPECT_EQ(ShownPanels(d), QStringList({"pnlTradingName", "pnlName", "pnlAddress", "pnlEMail", "pnlTown", "pnlGroup", "pnlOptions"}));
        EXPECT_TRUE(d.edtPostCode->isVisible());
        EXPECT_EQ(OptionCaptions(d.clbOptions), QStringList{CopyListsOption});
        EXPECT_TRUE(d.clbOptions->Checked(0));
        ExpectGroupEndsBelowLowestPanel(d);
    }).Click(QStringLiteral("btnClose"));
    Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
    script.Verify();
}

// The road of a pastoral company's office on the server, from the main window: a unit added with its
// company, region, agistment code and options, renamed, and closed, and the closed unit no longer
// offered. The stock agisted to a unit, whose paddock follows its rename and closing, has its road in
// ServerEditionClientsRoad.
TEST_F(ServerEditionClients, RoadAddEditAndCloseABusinessUnit)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    OpenMain();
    // The pastoral firm's mode, as the firm's own dataset sets it.
    ProgramFlags.KelmCompanyFlag = true;
    const auto newTypeEntry = [](const QString& caption, const QString& entry) {
        return [caption, entry](TForm& f) {
            auto& picker = dynamic_cast<TKXTypesForm&>(f);
            EXPECT_EQ(picker.Caption(), caption);
            // A new row, its name typed into its cell.
            GridDriving::ClickNavigator(picker.DBNavigator1, nbInsert);
            GridDriving::Activate(picker.TheGrid);
            picker.TheGrid->setFocus();
            GridDriving::Type(entry);
        };
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
        auto& d = dynamic_cast<TfrmClientAdd&>(f);
        EXPECT_EQ(d.Caption(), QStringLiteral("Add a Business Unit"));
        EXPECT_EQ(ShownPanels(d), QStringList({"pnlTradingName", "pnlCompany", "pnlName", "pnlAddress", "pnlRegion", "pnlEMail", "pnlAgistment",
                                               "pnlOptions"}));
        EXPECT_FALSE(d.edtPostCode->isVisible()) << "the region takes the post code's place";
        GridDriving::TypeOver(d.edtChildName, QStringLiteral("Red Gum Flat Pastoral Co."));
        EXPECT_EQ(d.edtChildName->text(), QStringLiteral("Red Gum Flat Pastoral Co"));
        GridDriving::Click(d.btNewCompanyName);
        PickDisplay(d.cbCompanyName, QStringLiteral("Smith Holdings"));
        EXPECT_FALSE(d.qryClients->FieldByName("CompanyName")->IsNull());
        GridDriving::Click(d.btNewCompanyName);
        EXPECT_TRUE(d.qryClients->FieldByName("CompanyName")->IsNull()) << "a new entry clears the pick";
        PickDisplay(d.cbCompanyName, QStringLiteral("Smith Holdings"));
        GridDriving::Click(d.btNewRegion);
        PickDisplay(d.cbRegion, QStringLiteral("Western Division"));
        GridDriving::TypeOver(d.edtAgistmentCode, QStringLiteral("0a7"));
        EXPECT_EQ(d.edtAgistmentCode->text(), QStringLiteral("07")) << "the mask takes digits only";
        EXPECT_TRUE(d.clbOptions->Checked(0)) << "a new unit is active";
        ClickOption(d.clbOptions, QStringLiteral("Business Unit is a Feedlot?"));
        ClickOption(d.clbOptions, QStringLiteral("Estimated Deaths Required for EOM Signoff?"));
        ExpectGroupEndsBelowLowestPanel(d);
    }).Click(QStringLiteral("btnOK"));
    script.ExpectForm(QStringLiteral("KXTypesForm")).Do(newTypeEntry(QStringLiteral("Company Names List"), QStringLiteral("Smith Holdings"))).Click(
        QStringLiteral("OK"));
    script.ExpectForm(QStringLiteral("KXTypesForm")).Do(newTypeEntry(QStringLiteral("Company Names List"), QStringLiteral("Jones Bros"))).Click(
        QStringLiteral("OK"));
    script.ExpectForm(QStringLiteral("KXTypesForm")).Do(newTypeEntry(QStringLiteral("Regions List"), QStringLiteral("Western Division"))).Click(
        QStringLiteral("OK"));
    script.ExpectForm(QStringLiteral("fmProgress"));
    Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
    script.Verify();

    const int unit = CurrentClientID();
    ASSERT_NE(unit, Home) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ChildName, ChildType, InternalAgistmentCode FROM ClientBudget WHERE ID = %1").arg(unit)),
              QStringList{"Red Gum Flat Pastoral Co|CLIENT|07"});
    EXPECT_TRUE(UnitActive(unit));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CompanyName FROM ClientBudget WHERE ID = %1").arg(unit)).toString(),
              Scalar(QStringLiteral("SELECT TypeID FROM KX_Type WHERE Name = 'CompanyName' AND DisplayValue = 'Smith Holdings'")).toString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PostCode FROM ClientBudget WHERE ID = %1").arg(unit)).toString(),
              Scalar(QStringLiteral("SELECT TypeID FROM KX_Type WHERE Name = 'Region' AND DisplayValue = 'Western Division'")).toString());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GUID FROM ClientBudget WHERE ID = %1").arg(unit)).toString().size(), 38);
    const QStringList options = UnitOptions(unit);
    EXPECT_TRUE(options.contains(QStringLiteral("IsFeedlot|1")) && options.contains(QStringLiteral("EstDeathsRequired|1")))
        << options.join('\n').toStdString();

    // The firm's mode again: the switch to the new unit settled the firm switches from its name.
    ProgramFlags.KelmCompanyFlag = true;
    EditThroughClientSelection(QStringLiteral("Red Gum Flat Pastoral Co"), [](TfrmClientAdd& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Edit a Business Unit"));
        GridDriving::TypeOver(d.edtChildName, QStringLiteral("Red Gum Flat Pastoral Company"));
    });
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = %1").arg(unit)).toString(),
              QStringLiteral("Red Gum Flat Pastoral Company"));

    ProgramFlags.KelmCompanyFlag = true;
    EditThroughClientSelection(QStringLiteral("Red Gum Flat Pastoral Company"), [](TfrmClientAdd& d) {
        EXPECT_TRUE(d.clbOptions->Checked(0));
        EXPECT_TRUE(d.clbOptions->Checked(d.clbOptions->Items().IndexOf(QStringLiteral("Business Unit is a Feedlot?")))) << "read back";
        ClickOption(d.clbOptions, ActiveOption);
    });
    EXPECT_FALSE(UnitActive(unit));
    EXPECT_FALSE(ClientSelectionNames().contains(QStringLiteral("Red Gum Flat Pastoral Company"))) << "a closed unit is not offered";
}

// The texts that name a unit: an empty name, a taken one, and no right to add units.
TEST_F(ServerEditionClients, TheDialogsTextsNameABusinessUnit)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    OpenMain();
    const QString taken = Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = %1").arg(Home)).toString();
    ASSERT_FALSE(taken.isEmpty());
    struct TCase {
        QString Typed;
        QString Message;
    };
    for (const TCase& c : {TCase{QStringLiteral("   "), QStringLiteral("Please specify the Business Unit Name before proceeding.")},
                           TCase{taken, QStringLiteral("Business Unit Name \"%1\" already exists\n\nPlease specify another Business Unit Name "
                                                       "before proceeding.")
                                            .arg(taken)}}) {
        const QStringList before = Rows(QStringLiteral("SELECT ID FROM ClientBudget ORDER BY ID"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
            auto& d = dynamic_cast<TfrmClientAdd&>(f);
            GridDriving::TypeOver(d.edtChildName, c.Typed);
            GridDriving::Click(d.btnOK);
            EXPECT_TRUE(f.isVisible()) << "the dialog stays";
        }).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(c.Message);
        Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
        script.Verify();
        EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM ClientBudget ORDER BY ID")), before) << c.Typed.toStdString();
    }

    // The machine's setting that keeps further units to the administrator of the installation.
    const QString machineKey = QStringLiteral("\\Software\\Brindell\\TAV\\");
    RegistryWriteInteger(HKEY_LOCAL_MACHINE, machineKey, QStringLiteral("CanCreateClients"), 0);
    const auto allow = qScopeGuard([&] { RegistryWriteInteger(HKEY_LOCAL_MACHINE, machineKey, QStringLiteral("CanCreateClients"), 1); });
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Please contact your System Administrator to add additional Business Units.")).Handle([](TModalRequest& r) {
        EXPECT_TRUE(r.Caption.contains(QStringLiteral("Add new Business Unit"))) << r.Caption.toStdString();
        return mrOk;
    });
    // The main window's command is not offered then; the dialog's own entry says why.
    EXPECT_EQ(ShowAddClient(), -1);
    script.Verify();
}

// The options each server edition lists, in order, and where the Mid-Tier edition keeps its features.
TEST_F(ServerEditionClients, TheOptionsListedFollowTheEdition)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    const QString livestock = QStringLiteral("Enable Livestock features?"), animals = QStringLiteral("Enable Individual Animal Recording features?"),
                  viticulture = QStringLiteral("Enable Viticulture Specific features?"), horticulture = QStringLiteral("Enable Horticulture features?"),
                  pdp = QStringLiteral("Enable Precision Data Processor features?"), feedlot = QStringLiteral("Business Unit is a Feedlot?"),
                  deaths = QStringLiteral("Estimated Deaths Required for EOM Signoff?"),
                  greenbook = QStringLiteral("Enable Greenbook for Chemical Master List?");
    struct TCase {
        const char* Name;
        bool Enterprise, Livestock, Mapping, Pastoral, Greenbook;
        QStringList Options;
        QStringList Panels;
    };
    const QStringList plain{"pnlTradingName", "pnlName", "pnlAddress", "pnlEMail", "pnlOptions"};
    const std::vector<TCase> cases{
        {"Enterprise", true, true, false, false, false, {ActiveOption, livestock, animals, viticulture, horticulture},
         {"pnlTradingName", "pnlCompany", "pnlName", "pnlAddress", "pnlEMail", "pnlOptions"}},
        {"Enterprise, pastoral firm, precision maps", true, true, true, true, false,
         {ActiveOption, livestock, animals, viticulture, horticulture, pdp, feedlot, deaths},
         {"pnlTradingName", "pnlCompany", "pnlName", "pnlAddress", "pnlRegion", "pnlEMail", "pnlAgistment", "pnlOptions"}},
        {"Mid-Tier with livestock", false, true, false, false, false, {ActiveOption, animals}, plain},
        {"Mid-Tier, pastoral firm", false, true, false, true, false, {ActiveOption, animals, feedlot, deaths},
         {"pnlTradingName", "pnlName", "pnlAddress", "pnlRegion", "pnlEMail", "pnlAgistment", "pnlOptions"}},
        {"Mid-Tier without livestock", false, false, false, false, false, {ActiveOption}, plain},
        {"Mid-Tier, chemical master list", false, false, false, false, true, {ActiveOption, greenbook},
         {"pnlTradingName", "pnlName", "pnlAddress", "pnlEMail", "pnlGreenbook", "pnlOptions"}},
    };
    OpenMain();
    const auto restoreCountry = qScopeGuard([] { SetCurrentCountry(nullptr); });
    for (const TCase& c : cases) {
        EditionFlags.UseEnterprise = c.Enterprise;
        EditionFlags.UseMTE = !c.Enterprise;
        EditionFlags.UseLivestock = c.Livestock;
        EditionFlags.UseMapping = c.Mapping;
        ProgramFlags.KelmCompanyFlag = c.Pastoral;
        ProgramFlags.FAModeFlag = c.Greenbook;
        SetCurrentCountry(c.Greenbook ? new TCountry(3) : nullptr);
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
            auto& d = dynamic_cast<TfrmClientAdd&>(f);
            EXPECT_EQ(OptionCaptions(d.clbOptions), c.Options) << c.Name;
            EXPECT_EQ(ShownPanels(d), c.Panels) << c.Name;
            if (c.Greenbook) {
                for (TEdit* e : {d.edtGreenbookClientID, d.edtGreenbookUserName, d.edtGreenbookPassword})
                    EXPECT_FALSE(e->isEnabled()) << c.Name;
                EXPECT_EQ(d.edtGreenbookPassword->PasswordChar(), QLatin1Char('*'));
            }
            ExpectGroupEndsBelowLowestPanel(d);
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
        script.Verify();
    }

    // The Mid-Tier edition writes its features system-wide from the edition when a unit is saved
    // (the options pass of a switch of unit settles them again by its own rules).
    EditionFlags.UseEnterprise = false;
    EditionFlags.UseMTE = true;
    EditionFlags.UseLivestock = true;
    EditionFlags.UseViticulture = false;
    EditionFlags.Horticulture = true;
    ProgramFlags.KelmCompanyFlag = false;
    ProgramFlags.FAModeFlag = false;
    SetCurrentCountry(nullptr);
    for (const char* key : {"Livestock", "VitOnly", "UseHorticulture"})
        SetConfigString(clSystem, QString::fromLatin1(key), QStringLiteral("unset"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([](TForm& f) {
        ClickOption(dynamic_cast<TfrmClientAdd&>(f).clbOptions, QStringLiteral("Enable Individual Animal Recording features?"));
    }).Click(QStringLiteral("btnOK"));
    const bool animalsBefore = LocalGetConfigBooleanOptionWithDefault(true, Home, QStringLiteral("UseIAR"), EditionFlags.UseSA);
    EXPECT_TRUE(EditClientRec(Home, nullptr));
    script.Verify();
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("Livestock"), QString()), QStringLiteral("1"));
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("VitOnly"), QString()), QStringLiteral("0"));
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("UseHorticulture"), QString()), QStringLiteral("1"));
    EXPECT_TRUE(UnitOptions(Home).contains(QStringLiteral("UseIAR|%1").arg(animalsBefore ? 0 : 1))) << UnitOptions(Home).join('\n').toStdString();
}

// A user who is no administrator opens a unit's details with every edit disabled, and closes them;
// where the chemical master list is signed into, a user who may change data still sets the options.
TEST_F(ServerEditionClients, ANonAdministratorSeesEveryEditDisabled)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    OpenMain();
    const auto restoreCountry = qScopeGuard([] { SetCurrentCountry(nullptr); });
    const QStringList before = Rows(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = %1").arg(Home));
    for (const bool greenbook : {false, true}) {
        ProgramFlags.KelmCompanyFlag = true;
        ProgramFlags.FAModeFlag = greenbook;
        SetCurrentCountry(greenbook ? new TCountry(3) : nullptr);
        SetUserIsAdmin(false);
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
            auto& d = dynamic_cast<TfrmClientAdd&>(f);
            QStringList enabled;
            for (QWidget* w : d.grpStep1->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && !dynamic_cast<TLabel*>(w) && !dynamic_cast<TPanel*>(w) && w->focusPolicy() != Qt::NoFocus
                    && !w->inherits("QScrollBar") && w->parentWidget() && !w->parentWidget()->inherits("QAbstractScrollArea"))
                    enabled << w->objectName();
            EXPECT_EQ(enabled, greenbook ? QStringList{"clbOptions"} : QStringList()) << greenbook;
            EXPECT_EQ(d.pnlGreenbook->isVisible(), greenbook);
            EXPECT_FALSE(d.edtChildName->isEnabled());
            EXPECT_TRUE(d.btnClose->isEnabled());
        }).Click(QStringLiteral("btnClose"));
        EXPECT_FALSE(EditClientRec(Home, nullptr));
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = %1").arg(Home)), before);
}

// A failure at the first option row of a new unit leaves no unit behind: no registry row, no option
// rows, the unit that was current still current.
TEST_F(ServerEditionClients, AFailedAddLeavesNoUnit)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    OpenMain();
    ProgramFlags.KelmCompanyFlag = true;
    const QStringList units = Rows(QStringLiteral("SELECT ID FROM ClientBudget ORDER BY ID"));
    const QStringList options = Rows(QStringLiteral("SELECT ClientID, Domain FROM Config ORDER BY ClientID, Domain"));
    auto& fault = InjectFault({QStringLiteral("Config"), TestSupport::TWriteKind::Insert, 1, 1, QString(), QStringLiteral("injected failure")});
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([](TForm& f) {
        GridDriving::TypeOver(dynamic_cast<TfrmClientAdd&>(f).edtChildName, QStringLiteral("Tarcoola"));
    }).Click(QStringLiteral("btnOK"));
    script.ExpectMessage(QStringLiteral("Function : TfrmClientAdd.LocalSetConfigBooleanOptionWithDefault()")).Handle([](TModalRequest& r) {
        EXPECT_TRUE(r.Text.contains(QStringLiteral("injected failure"))) << r.Text.toStdString();
        return mrIgnore;
    });
    Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
    script.Verify();
    fault.Remove();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM ClientBudget ORDER BY ID")), units);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Domain FROM Config ORDER BY ClientID, Domain")), options);
    EXPECT_EQ(CurrentClientID(), Home);
}

// A failure at the agistment paddocks' rename, or at the second option row, leaves the unit's row,
// options and paddocks as they were, and the message names where it failed.
TEST_F(ServerEditionClients, AFailedEditLeavesTheUnitAsItWas)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    OpenMain();
    ProgramFlags.KelmCompanyFlag = true;
    const int unit = AddUnitNamed(QStringLiteral("Boree Creek"));
    ASSERT_NE(unit, Home);
    // The firm's mode again: the switch to the new unit settled the firm switches from its name.
    ProgramFlags.KelmCompanyFlag = true;
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, FarmID, PdkID, Pdk, IsCurrent, AgistedToClientID) VALUES (%1, -10, 990002, "
                        "'Boree', -1, %2)")
             .arg(Home)
             .arg(unit));
    // The unit's options from before, gone so that each option is a new row.
    Exec(QStringLiteral("DELETE FROM Config WHERE ClientID = %1").arg(unit));
    const auto state = [&] {
        return Rows(QStringLiteral("SELECT ChildName, IsActive FROM ClientBudget WHERE ID = %1").arg(unit))
               + Rows(QStringLiteral("SELECT Domain, Value1 FROM Config WHERE ClientID = %1 ORDER BY Domain").arg(unit))
               + Rows(QStringLiteral("SELECT Pdk, IsCurrent FROM PdkStats WHERE PdkID = 990002"));
    };
    struct TCase {
        const char* Name;
        TestSupport::TWriteFault Fault;
        QString Context;
    };
    const std::vector<TCase> cases{
        {"the agistment paddocks' rename", {QStringLiteral("PdkStats"), TestSupport::TWriteKind::Update, 1, 0, QString(), QStringLiteral("injected failure")},
         QStringLiteral("fmClientAdd.EditClientRec()")},
        {"the second option row", {QStringLiteral("Config"), TestSupport::TWriteKind::Insert, 2, 1, QString(), QStringLiteral("injected failure")},
         QStringLiteral("TfrmClientAdd.LocalSetConfigBooleanOptionWithDefault()")},
    };
    for (const TCase& c : cases) {
        const QStringList before = state();
        auto& fault = InjectFault(c.Fault);
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([](TForm& f) {
            auto& d = dynamic_cast<TfrmClientAdd&>(f);
            GridDriving::TypeOver(d.edtChildName, QStringLiteral("Boree Creek Station"));
            ClickOption(d.clbOptions, QStringLiteral("Business Unit is a Feedlot?"));
        }).Click(QStringLiteral("btnOK"));
        script.ExpectMessage(QStringLiteral("Function : ") + c.Context).Handle([&](TModalRequest& r) {
            EXPECT_TRUE(r.Text.contains(QStringLiteral("injected failure"))) << c.Name << r.Text.toStdString();
            return mrIgnore;
        });
        EXPECT_FALSE(EditClientRec(unit, nullptr)) << c.Name;
        script.Verify();
        EXPECT_EQ(state(), before) << c.Name;
        fault.Remove();
    }
    // Without a failure the same edit goes through whole.
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([](TForm& f) {
        GridDriving::TypeOver(dynamic_cast<TfrmClientAdd&>(f).edtChildName, QStringLiteral("Boree Creek Station"));
    }).Click(QStringLiteral("btnOK"));
    EXPECT_TRUE(EditClientRec(unit, nullptr));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk FROM PdkStats WHERE PdkID = 990002")), QStringList{"Boree Creek Station"});
}

// "Import Configuration Lists for Clients..." on the server: two of three units chosen take the file's
// crops, each under its own ClientID; the third takes none, and the import log names both.
TEST_F(ServerEditionClients, ListsAreImportedIntoTheChosenUnits)
{
    if (!OnServer())
        GTEST_SKIP() << ServerOnly;
    OpenMain();
    const int north = AddUnitNamed(QStringLiteral("North Station"));
    const int south = AddUnitNamed(QStringLiteral("South Station"));
    const int west = AddUnitNamed(QStringLiteral("West Station"));
    // The crop the file carries, made in the crop lists of the home unit that exports its lists.
    SelectThroughClientSelection(Main, Scalar(QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = %1").arg(Home)).toString());
    ASSERT_EQ(CurrentClientID(), Home);
    RoadDriving::MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Tedera"), QStringLiteral("Sienna"));
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CropNames WHERE ClientID = %1 AND CropName = 'Tedera'").arg(Home)).toInt(), 1);
    const QString file = folder.File(QStringLiteral("lists.xml"));
    ExportListsTo(Main, file);
    ASSERT_TRUE(QFile::exists(file));
    QFile::remove(QDir(GetUserPath()).filePath(QStringLiteral("IMPORT.LOG")));
    ImportListsInto(Main, file, {QStringLiteral("North Station"), QStringLiteral("West Station")});
    EXPECT_EQ(CurrentClientID(), Home) << "the unit current before is current again";
    const auto crops = [this](int unit) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM CropNames WHERE ClientID = %1 AND CropName = 'Tedera'").arg(unit)).toInt();
    };
    EXPECT_EQ(crops(north), 1);
    EXPECT_EQ(crops(west), 1);
    EXPECT_EQ(crops(south), 0);
    EXPECT_EQ(crops(Home), 1);
    QFile importLog(QDir(GetUserPath()).filePath(QStringLiteral("IMPORT.LOG")));
    ASSERT_TRUE(importLog.open(QIODevice::ReadOnly));
    const QString written = QString::fromLocal8Bit(importLog.readAll());
    for (const char* name : {"North Station", "West Station"})
        EXPECT_TRUE(written.contains(QLatin1String(name))) << name << "\n" << written.toStdString();
    EXPECT_FALSE(written.contains(QLatin1String("South Station")));
}

} // namespace
