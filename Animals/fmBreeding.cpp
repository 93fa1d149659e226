#include "Animals/fmBreeding.h"

#include "Animals/BreedComposition.h"
#include "Livestock/Lists/lsProduceConfig.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfmBreeding::TfmBreeding(TComponent* owner, int animalID) : TForm(owner, QStringLiteral("fmBreeding")), AnimalID(animalID)
{
    SetCaption(QStringLiteral("Edit Breeding Information"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(420);
    SetClientHeight(260);

    tblBreeds = new TkxTable(this);
    tblBreeds->SetName(QStringLiteral("tblBreeds"));
    tblBreeds->SetDatabaseName(TavWorkDBName);
    tblBreeds->SetTableName(QStringLiteral("SA_BreedInfo"));
    auto* breed = new TIntegerField(this);
    breed->SetFieldName(QStringLiteral("BreedID"));
    breed->SetDisplayLabel(QStringLiteral("Breed Name"));
    breed->SetDisplayWidth(30);
    breed->SetDataSet(tblBreeds);
    auto* share = new TFloatField(this);
    share->SetFieldName(QStringLiteral("Percentage"));
    share->SetDisplayLabel(QStringLiteral("%"));
    share->SetDisplayFormat(QStringLiteral("0.0##%"));
    share->SetEditFormat(QStringLiteral("#.###"));
    share->SetEditMask(QStringLiteral("[#[#[#]]].[#[#[#]]]"));
    share->SetDisplayWidth(10);
    share->SetDataSet(tblBreeds);
    auto* client = new TIntegerField(this);
    client->SetFieldName(QStringLiteral("ClientID"));
    client->SetVisible(false);
    client->SetDataSet(tblBreeds);
    dsBreeds = new TDataSource(this);
    dsBreeds->SetName(QStringLiteral("dsBreeds"));
    dsBreeds->SetDataSet(tblBreeds);

    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetBounds(8, 8, 310, 24);
    pnlTitle->SetCaption(QStringLiteral("Breed Information"));
    pnlTitle->SetColor(clYellow);
    grdBreeds = new TwwDBGrid(this, QStringLiteral("grdBreeds"));
    grdBreeds->SetBounds(8, 36, 310, 182);
    grdBreeds->SetDataSource(dsBreeds);
    grdBreeds->SetKeyOptions(dgEnterToTab);
    cboBreed = new TwwDBComboBox(this, QStringLiteral("cboBreed"));
    cboBreed->SetMapList(true);
    cboBreed->SetVisible(false);
    navBreeds = new TDBNavigator(this, QStringLiteral("navBreeds"));
    navBreeds->SetDataSource(dsBreeds);
    navBreeds->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    navBreeds->SetBounds(8, 226, 120, 25);

    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(330, 36, 80, 25);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(330, 66, 80, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnBreeds = new TButton(this, QStringLiteral("btnBreeds"), QStringLiteral("Breeds..."));
    btnBreeds->SetBounds(330, 106, 80, 25);

    btnOK->OnClick = [this](TObject*) { OKClick(); };
    btnBreeds->OnClick = [this](TObject*) { BreedsClick(); };
    OnShow = [this](TObject*) { OpenDataset(tblBreeds); };
    OnDestroy = [this](TObject*) { CloseDataset(tblBreeds); };
    FillBreeds();
    DoCreate();
    grdBreeds->SetDefaultColumns(false);
    grdBreeds->Columns().Clear();
    grdBreeds->Columns().Add(QStringLiteral("BreedID"));
    grdBreeds->Columns().Add(QStringLiteral("Percentage"));
    if (TColumn* column = grdBreeds->Columns().Find(QStringLiteral("BreedID"))) {
        column->SetCombo(QStringLiteral("cboBreed"));
        column->SetMapList(true);
    }
}

void TfmBreeding::FillBreeds()
{
    cboBreed->Items().Clear();
    auto q = OpenQuery(QStringLiteral("SELECT Breed, BreedID FROM QV_Breeds ORDER BY Breed"));
    for (; !q->Eof(); q->Next())
        cboBreed->Items().Add(q->FieldByName("Breed")->AsString() + QLatin1Char('\t') + q->FieldByName("BreedID")->AsString());
}

// The shares are checked and saved; a failed check or a failed save keeps the dialog open with the
// person's rows as they were.
void TfmBreeding::OKClick()
{
    PostIfEditing(tblBreeds);
    const QString problem = ValidateBreedComposition();
    if (!problem.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), problem, 2, 1);
        return;
    }
    try {
        SaveBreedComposition(AnimalID);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Save Breed Info"));
        return;
    }
    SetModalResult(mrOk);
}

void TfmBreeding::BreedsClick()
{
    ShowLivestockProduceItemsList(2);
    FillBreeds();
}

bool EditBreedComposition(int animalID)
{
    LoadBreedWorkTable(animalID);
    TfmBreeding dlg(nullptr, animalID);
    return dlg.ShowModal() == mrOk;
}
