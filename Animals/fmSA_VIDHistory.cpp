#include "Animals/fmSA_VIDHistory.h"

#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfmSA_VIDHistory::TfmSA_VIDHistory(TComponent* owner) : TForm(owner, QStringLiteral("fmSA_VIDHistory"))
{
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(330);
    SetClientHeight(260);
    qryHistory = new TkxQuery(this);
    qryHistory->SetName(QStringLiteral("qryHistory"));
    qryHistory->SetDatabaseName(TavLocalDBName);
    auto* date = new TDateTimeField(this);
    date->SetFieldName(QStringLiteral("TransferDate"));
    date->SetDisplayLabel(QStringLiteral("Transfer~Date"));
    date->SetReadOnly(true);
    date->SetDataSet(qryHistory);
    auto* old = new TStringField(this);
    old->SetFieldName(QStringLiteral("OldID"));
    old->SetSize(20);
    old->SetReadOnly(true);
    old->SetDataSet(qryHistory);
    dsHistory = new TDataSource(this);
    dsHistory->SetName(QStringLiteral("dsHistory"));
    dsHistory->SetDataSet(qryHistory);

    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetBounds(8, 8, 314, 24);
    pnlTitle->SetColor(clYellow);
    grdHistory = new TwwDBGrid(this, QStringLiteral("grdHistory"));
    grdHistory->SetBounds(8, 36, 314, 180);
    grdHistory->SetDataSource(dsHistory);
    grdHistory->SetReadOnly(true);
    grdHistory->SetTitleLines(2);
    grdHistory->SetOptions(grdHistory->Options() & ~dgEditing);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(124, 226, 80, 25);
    btnOK->SetDefault(true);
    btnOK->SetCancel(true);
    btnOK->SetModalResult(mrOk);
    DoCreate();
}

TfmSA_VIDHistory::~TfmSA_VIDHistory()
{
    CloseDataset(qryHistory);
}

void TfmSA_VIDHistory::LoadIDHistory(bool visual, int animalID)
{
    CloseDataset(qryHistory);
    qryHistory->FieldByName(QStringLiteral("OldID"))->SetDisplayLabel(visual ? QStringLiteral("Old~Visual ID") : QStringLiteral("Old~Electronic ID"));
    qryHistory->SetSQLText(QStringLiteral("SELECT TransferDate, %1 AS OldID FROM %2 WHERE (AnimalID = %3) ORDER BY TransferDate DESC")
                               .arg(visual ? QStringLiteral("OriginalVisualID") : QStringLiteral("OriginalEID"),
                                    visual ? QStringLiteral("SA_VID_Transfer") : QStringLiteral("SA_EID_Transfer"))
                               .arg(animalID));
    SelectGridFieldsFromDataSet(qryHistory, grdHistory);
    OpenDataset(qryHistory);
}

void TfmSA_VIDHistory::ShowHistory(bool visual, const QString& idText, int animalID)
{
    TfmSA_VIDHistory dlg(nullptr);
    dlg.SetCaption(visual ? QStringLiteral("Visual ID History") : QStringLiteral("Electronic ID History"));
    dlg.pnlTitle->SetCaption(idText);
    dlg.LoadIDHistory(visual, animalID);
    if (dlg.qryHistory->IsEmpty()) {
        ShowInfoMessage(dlg.Caption(), QStringLiteral("Information"),
                        visual ? QStringLiteral("There is no Visual ID History for this animal.") : QStringLiteral("There is no Electronic ID History for this animal."), 2,
                        5);
        return;
    }
    dlg.ShowModal();
}

void TfmSA_VIDHistory::ShowVisualIDHistory(const QString& visualID, int animalID)
{
    ShowHistory(true, visualID, animalID);
}

void TfmSA_VIDHistory::ShowElectronicIDHistory(const QString& electronicID, int animalID)
{
    ShowHistory(false, electronicID, animalID);
}

void ShowVisualElectronicIDCrossReference()
{
    ShowInfoMessage(Application->Title(), QStringLiteral("Thank you"),
                    QStringLiteral("This feature has not yet been implemented in this release of ") + Application->Title());
}
