// The Spray Nozzles list from the main window on a freshly installed dataset: names unique without
// regard to case except for the nozzle's own, the spray records that keep or forget a deleted nozzle,
// and the delete right.

#include "Setup/frmNozzles.h"
#include "Setup/frmNozzlesEdit.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class SprayNozzles : public CroppingFixture {
protected:
    SprayNozzles() { ShippedDataset = true; }
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetUserIsAdmin(true);
        RebuildUserRights();
        Exec(QStringLiteral("DELETE FROM SprayNozzles"));
        Exec(QStringLiteral("INSERT INTO SprayNozzles (ClientID, NozzleID, Nozzle, IsCurrent) VALUES (0, 801, 'Air Induction 02', True)"));
        Exec(QStringLiteral("INSERT INTO SprayNozzles (ClientID, NozzleID, Nozzle, IsCurrent) VALUES (1, 802, 'Flat Fan 110', True)"));
        // Another client's nozzle is not listed here.
        Exec(QStringLiteral("INSERT INTO SprayNozzles (ClientID, NozzleID, Nozzle, IsCurrent) VALUES (2, 803, 'Cone 80', True)"));
        Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, NozzleID) VALUES (1, 901, 802)"));
        Main = new TScafoldForm;
    }
    void TearDown() override
    {
        delete Main;
        SetCommandLineParams({});
        UpdateUserIsAdmin();
        CroppingFixture::TearDown();
    }
    void Run() { Main->RunCommand(QStringLiteral("miNozzlesClick"), nullptr); }
    static void Choose(TfrmNozzles& f, const QString& name)
    {
        ASSERT_TRUE(f.qryNozzles->Locate(QStringLiteral("Nozzle"), name, {})) << name.toStdString();
    }
    static TfrmNozzles& List(TForm& f) { return dynamic_cast<TfrmNozzles&>(f); }
    static void Name(TForm& f, const char* name) { FindControl<TEdit>(&f, "edNozzle")->SetText(QLatin1String(name)); }

    TScafoldForm* Main = nullptr;
};

} // namespace

TEST(SprayNozzleNames, RefusalsInTheirOrder)
{
    const auto exists = [](const QString& name) { return name.compare(QStringLiteral("Flat Fan 110"), Qt::CaseInsensitive) == 0; };
    struct Case {
        const char* name;
        bool adding;
        const char* oldName;
        const char* refusal;
    };
    for (const Case c : {Case{"  ", true, "", "\"Spray Nozzle\" must have a value"},
                         Case{"flat fan 110", true, "", "Spray Nozzle \"flat fan 110\" already exists"},
                         Case{"Cone", true, "", ""},
                         Case{"FLAT FAN 110", false, "Flat Fan 110", ""},
                         Case{"Flat Fan 110", false, "Cone", "Edited Spray Nozzle already exists"},
                         Case{"Cone 2", false, "Cone", ""}})
        EXPECT_EQ(NozzleNameRefusal(QLatin1String(c.name), c.adding, QLatin1String(c.oldName), exists), QLatin1String(c.refusal)) << c.name;
}

TEST_F(SprayNozzles, NameTwiceRefusedAndCaseOnlyRenameAccepted)
{
    TTestScript script;
    script.ExpectForm("frmNozzles").Do([](TForm& f) {
        TfrmNozzles& list = List(f);
        EXPECT_EQ(list.qryNozzles->RecordCount(), 2) << "the shared nozzle and the client's own";
        ClickFormButton(f, "btAdd");
        Choose(list, QStringLiteral("Flat Fan 110"));
        ClickFormButton(f, "btEdit");
        Choose(list, QStringLiteral("Air Induction 02"));
        ClickFormButton(f, "btEdit");
    }).Click("btClose");
    script.ExpectForm("frmNozzlesEdit").WithCaption("Add a Spray Nozzle").Do([](TForm& f) {
        Name(f, "flat FAN 110");
        ClickFormButton(f, "btOK");
        Name(f, "Twin Jet");
    }).Click("btOK");
    script.ExpectMessage("Spray Nozzle \"flat FAN 110\" already exists").WithCaption("Spray Nozzles").Answer(mrOk);
    script.ExpectForm("frmNozzlesEdit").WithCaption("Edit a Spray Nozzle").Do([](TForm& f) { Name(f, "FLAT FAN 110"); }).Click("btOK");
    script.ExpectForm("frmNozzlesEdit").Do([](TForm& f) {
        Name(f, "Twin jet");
        ClickFormButton(f, "btOK");
        EXPECT_EQ(FindControl<TEdit>(&f, "edNozzle")->Text(), QStringLiteral("Air Induction 02")) << "the old name is put back";
    }).Click("btCancel");
    script.ExpectMessage("Edited Spray Nozzle already exists").Answer(mrOk);
    Run();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Nozzle, ClientID, IsCurrent FROM SprayNozzles ORDER BY Nozzle")),
              (QStringList{"Air Induction 02|0|True", "Cone 80|2|True", "FLAT FAN 110|1|True", "Twin Jet|1|True"}));
    EXPECT_GT(Scalar(QStringLiteral("SELECT NozzleID FROM SprayNozzles WHERE Nozzle = 'Twin Jet'")).toInt(), 803);
}

// Declined, the nozzle and the spray records' reference to it stay; confirmed, the nozzle goes and the
// spray records forget it.
TEST_F(SprayNozzles, DeleteDeclinedKeepsTheRecordsNozzle)
{
    TTestScript script;
    for (const TModalResult answer : {mrNo, mrYes}) {
        script.ExpectForm("frmNozzles").Do([](TForm& f) {
            Choose(List(f), QStringLiteral("Flat Fan 110"));
            ClickFormButton(f, "btDelete");
        }).Click("btClose");
        script.ExpectMessage("Delete the Spray Nozzle \"Flat Fan 110\"").WithCaption("Remove a Spray Nozzle").Answer(answer);
        if (answer == mrYes)
            script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
        Run();
        const bool kept = answer == mrNo;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SprayNozzles WHERE NozzleID = 802")).toInt(), kept ? 1 : 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID, NozzleID FROM ChemRecsSpray")), QStringList{kept ? "901|802" : "901|NULL"});
    }
}

TEST_F(SprayNozzles, WithoutTheDeleteRightCtrlDeleteDoesNothing)
{
    SetCommandLineParams({QStringLiteral("/reporter")});
    UpdateUserIsAdmin();
    ASSERT_FALSE(HasRecordRight(4));
    TTestScript script;
    script.ExpectForm("frmNozzles").Do([](TForm& f) {
        TfrmNozzles& list = List(f);
        EXPECT_TRUE(list.btEdit->Enabled());
        EXPECT_FALSE(list.btDelete->Enabled());
        Choose(list, QStringLiteral("Flat Fan 110"));
        SimulateKey(list.grdNozzles, VK_DELETE, ssCtrl);
    }).Click("btClose");
    Run();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SprayNozzles")).toInt(), 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT NozzleID FROM ChemRecsSpray")), QStringList{"802"});
}
