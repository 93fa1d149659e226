#include "Tests/Entry/VirusTestTypesForm.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "Tests/Entry/frmSLWTest.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

TTestQualifierListForm::TTestQualifierListForm(const QString& formName, const TList& list, TComponent* owner)
    : T_KeyForm(owner, formName), FList(list)
{
    SetCaption(list.Caption);
    SetDialogLook(*this, 360, 280);
    SetHelpContext(15300);
    {
        TCursorGuard busy;
        qryList = OpenQuery(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(list.Table, list.Name), ooLive | ooReRaise);
    }
    FSource = new TDataSource(this);
    FSource->SetDataSet(qryList.get());
    grdList = new TDBGrid(this, QStringLiteral("grdList"));
    grdList->SetBounds(8, 8, 250, 264);
    grdList->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdList->SetDataSource(FSource);
    grdList->Columns().Add(list.Name)->SetTitle(list.Heading);
    grdList->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    grdList->SetReadOnly(true);
    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(268, top, 84, 25);
        b->SetAnchors(akRight | akTop);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 8);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 40);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 72);
    btnHelp = button("btnHelp", QStringLiteral("&Help"), 215);
    btnClose = button("btnClose", QStringLiteral("&Close"), 247);
    btnHelp->SetAnchors(akRight | akBottom);
    btnClose->SetAnchors(akRight | akBottom);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnAdd->OnClick = [this](TObject*) { AddClick(); };
    btnEdit->OnClick = [this](TObject*) { EditClick(); };
    grdList->OnDblClick = [this](TObject*) { EditClick(); };
    btnDelete->OnClick = [this](TObject*) { DeleteClick(); };
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    DoCreate();
    FWrite = CanConfigureLabTests();
    UpdateButtons();
}

TTestQualifierListForm::~TTestQualifierListForm() = default;

void TTestQualifierListForm::UpdateButtons()
{
    const bool any = !qryList->IsEmpty();
    btnAdd->SetEnabled(FWrite);
    btnEdit->SetEnabled(FWrite && any);
    btnDelete->SetEnabled(FWrite && any);
}

void TTestQualifierListForm::AddClick()
{
    QString name;
    if (!FWrite || !InputText(FList.Heading, QString(), name, Caption()) || name.trimmed().isEmpty())
        return;
    try {
        qryList->Append();
        qryList->FieldByName(FList.Key)->SetAsInteger(GetNextPrimaryID());
        qryList->FieldByName(FList.Name)->SetAsString(name.trimmed().left(30));
        qryList->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        qryList->Post();
    } catch (const EAbort&) {
        qryList->Cancel();
        throw;
    } catch (const std::exception& e) {
        qryList->Cancel();
        ShowDatasetError(e, qryList.get(), Name() + QStringLiteral(".Add()"));
    }
    UpdateButtons();
}

void TTestQualifierListForm::EditClick()
{
    if (!FWrite || qryList->IsEmpty())
        return;
    QString name = qryList->FieldByName(FList.Name)->AsString();
    if (!InputText(FList.Heading, QString(), name, Caption()) || name.trimmed().isEmpty())
        return;
    try {
        qryList->Edit();
        qryList->FieldByName(FList.Name)->SetAsString(name.trimmed().left(30));
        qryList->Post();
    } catch (const EAbort&) {
        qryList->Cancel();
        throw;
    } catch (const std::exception& e) {
        qryList->Cancel();
        ShowDatasetError(e, qryList.get(), Name() + QStringLiteral(".Edit()"));
    }
}

void TTestQualifierListForm::DeleteClick()
{
    if (!FWrite || qryList->IsEmpty())
        return;
    const int id = qryList->FieldByName(FList.Key)->AsInteger();
    const TSQLParams key{{"ID", id}};
    if (GetIntegerFromSQL(QStringLiteral("Select Count(*) from %1 Where %2 = :ID").arg(FList.UsedBy, FList.Key), key, 0) > 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), FList.InUse, 0, 5);
        return;
    }
    try {
        qryList->Close();
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(FList.Table, FList.Key), key);
    } catch (const EAbort&) {
        qryList->Open();
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Name() + QStringLiteral(".Delete()"));
    }
    qryList->Open();
    UpdateButtons();
}

TVirusTestTypesForm::TVirusTestTypesForm(TComponent* owner)
    : TTestQualifierListForm(QStringLiteral("VirusTestTypesForm"),
                             TList{QStringLiteral("VirusTestTypes"), QStringLiteral("VirusTestTypeID"), QStringLiteral("VirusTestType"),
                                   QStringLiteral("VirusRecs"), QStringLiteral("Virus Test Types"), QStringLiteral("Test Type"),
                                   QStringLiteral("This test type has already been used in a virus test record. Deletion not permitted.")},
                             owner)
{
}

void ShowVirusTestTypes()
{
    TVirusTestTypesForm form;
    form.ShowModal();
}
