// A record editor written the way the system's forms are written on this layer; the layer's guide
// (src/Platform/Vcl/README.md) walks through it.
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Paddock details: name, farm and irrigation of one paddock record, with OK and Cancel.
class TPaddockDlg : public TForm {
public:
    TPaddockDlg(TComponent* owner, TDataSet* paddocks, TDataSet* farms) : TForm(owner, "PaddockDlg")
    {
        SetCaption("Paddock Details");
        SetBorderStyle(bsDialog);
        SetPosition(poOwnerFormCenter);
        SetClientWidth(320);
        SetClientHeight(150);
        SetKeyPreview(true);

        DataSource = new TDataSource(this);
        DataSource->SetName("DataSource");
        DataSource->SetDataSet(paddocks);
        dsFarms = new TDataSource(this);
        dsFarms->SetName("dsFarms");
        dsFarms->SetDataSet(farms);

        paKeyButtons = new TPanel(this, "paKeyButtons");
        paKeyButtons->SetHeight(34);
        paKeyButtons->SetAlign(alBottom);
        paKeyButtons->SetBevelOuter(bvNone);
        btOK = new TButton(paKeyButtons, "btOK", "&OK");
        btOK->SetBounds(150, 6, 75, 24);
        btOK->SetModalResult(mrOk);
        btOK->SetDefault(true);
        btCancel = new TButton(paKeyButtons, "btCancel", "&Cancel");
        btCancel->SetBounds(235, 6, 75, 24);
        btCancel->SetModalResult(mrCancel);
        btCancel->SetCancel(true);

        new TLabel(this, "lblPdk", "&Paddock");
        edPdk = new TDBEdit(this, "edPdk");
        edPdk->SetBounds(90, 10, 200, 21);
        edPdk->SetDataSource(DataSource);
        edPdk->SetDataField("Pdk");
        cbFarm = new TDBLookupComboBox(this, "cbFarm");
        cbFarm->SetBounds(90, 40, 200, 21);
        cbFarm->SetDataSource(DataSource);
        cbFarm->SetDataField("FarmID");
        cbFarm->SetListSource(dsFarms);
        cbFarm->SetKeyField("FarmID");
        cbFarm->SetListField("Farm");
        cbxIrrigated = new TDBCheckBox(this, "cbxIrrigated", "&Irrigated");
        cbxIrrigated->SetBounds(90, 70, 120, 17);
        cbxIrrigated->SetDataSource(DataSource);
        cbxIrrigated->SetDataField("Irrigated");

        OnShow = [this](TObject*) { FormShow(); };
        btOK->OnClick = [this](TObject*) { btOKClick(); };
        DoCreate();
    }

    TDataSource* DataSource;
    TDataSource* dsFarms;
    TPanel* paKeyButtons;
    TButton* btOK;
    TButton* btCancel;
    TDBEdit* edPdk;
    TDBLookupComboBox* cbFarm;
    TDBCheckBox* cbxIrrigated;

private:
    void FormShow() { edPdk->SetFocus(); }

    // A paddock needs a name: without one the dialog stays open.
    void btOKClick()
    {
        edPdk->UpdateRecord();
        if (DataSource->DataSet()->FieldByName("Pdk")->AsString().trimmed().isEmpty()) {
            MessageDlg("Please enter a name for the paddock.", mtWarning, TMsgDlgButtons(mbOK));
            SetModalResult(mrNone);
            edPdk->SetFocus();
        }
    }
};

// Edits the current paddock (or a new one) in the dialog; true when it was saved.
bool ShowPaddockDlg(TComponent* owner, TDataSet* paddocks, TDataSet* farms, bool append)
{
    TPaddockDlg dlg(owner, paddocks, farms);
    if (append)
        paddocks->Append();
    else
        paddocks->Edit();
    if (dlg.ShowModal() == mrOk) {
        paddocks->Post();
        return true;
    }
    paddocks->Cancel();
    return false;
}

class ExampleForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        ASSERT_TRUE(CreateDatabaseFile(folder.File("Example.mdb")));
        db.SetDatabaseName("ExampleDB");
        db.Params().SetValues("Path", folder.File("Example.mdb"));
        db.Open();
        db.Connection()->Execute(
            "CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(30));"
            "CREATE TABLE Paddocks (PdkID INTEGER PRIMARY KEY AUTOINCREMENT, Pdk TEXT(20), FarmID INTEGER,"
            " Irrigated BIT DEFAULT 0);"
            "INSERT INTO Farms VALUES (1, 'Home'), (2, 'Hill');");
        for (TTable* t : {&paddocks, &farms})
            t->SetDatabaseName("ExampleDB");
        paddocks.SetTableName("Paddocks");
        farms.SetTableName("Farms");
        paddocks.Open();
        farms.Open();
    }

    QString Stored(const QString& sql)
    {
        TDbStatementPtr st = db.Connection()->Prepare(sql);
        QString v = st->Step() ? st->Value(0).toString() : QString();
        st->Reset();
        return v;
    }

    TestSupport::TempFolder folder;
    TDatabase db;
    TTable paddocks;
    TTable farms;
};

} // namespace

TEST_F(ExampleForm, NewPaddockIsSavedWithWhatWasEntered)
{
    TTestScript script;
    script.ExpectForm("PaddockDlg").Do([](TForm& f) {
        ClickFormButton(f, "btOK"); // no name yet: refused with a message
        SimulateTyping(FindControl<TDBEdit>(&f, "edPdk"), "Creek");
        FindControl<TDBLookupComboBox>(&f, "cbFarm")->UserSelect(1);
        FindControl<TDBCheckBox>(&f, "cbxIrrigated")->click();
    }).Click("btOK");
    script.ExpectMessage("Please enter a name").Answer(mrOk);
    EXPECT_TRUE(ShowPaddockDlg(nullptr, &paddocks, &farms, true));
    EXPECT_EQ(Stored("SELECT Pdk || '/' || FarmID || '/' || Irrigated FROM Paddocks"), QString("Creek/2/-1"));
}

TEST_F(ExampleForm, CancelLeavesTheTableAsItWas)
{
    TTestScript script;
    script.ExpectForm("PaddockDlg").Do([](TForm& f) {
        SimulateTyping(FindControl<TDBEdit>(&f, "edPdk"), "Gone");
        SimulateKey(FindControl<TDBEdit>(&f, "edPdk"), VK_ESCAPE); // Escape answers with Cancel
    });
    EXPECT_FALSE(ShowPaddockDlg(nullptr, &paddocks, &farms, true));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM Paddocks"), QString("0"));
}
