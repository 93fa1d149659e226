#include "LabTests/VirusTestTypesForm.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/frmSLWTest.h"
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
    // The buttons down the right: the editing ones at the top, Help and Close at the bottom.
    const struct {
        TButton** Button;
        const char* Name;
        const char* Caption;
        int Top;
        bool AtBottom;
    } buttons[] = {{&btnAdd, "btnAdd", "&Add...", 8, false},       {&btnEdit, "btnEdit", "&Edit...", 40, false},
                   {&btnDelete, "btnDelete", "&Delete...", 72, false}, {&btnHelp, "btnHelp", "&Help", 215, true},
                   {&btnClose, "btnClose", "&Close", 247, true}};
    for (const auto& b : buttons) {
        *b.Button = new TButton(this, QString::fromLatin1(b.Name), QString::fromLatin1(b.Caption));
        (*b.Button)->SetBounds(268, b.Top, 84, 25);
        (*b.Button)->SetAnchors(akRight | (b.AtBottom ? akBottom : akTop));
    }
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnAdd->OnClick = [this](TObject*) { AskAndPost(true); };
    btnEdit->OnClick = [this](TObject*) { AskAndPost(false); };
    grdList->OnDblClick = [this](TObject*) { AskAndPost(false); };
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

// Asks for a name (the current one when editing) and writes it: a new row with its key, or the
// current row renamed.
void TTestQualifierListForm::AskAndPost(bool adding)
{
    if (!FWrite || (!adding && qryList->IsEmpty()))
        return;
    QString name = adding ? QString() : qryList->FieldByName(FList.Name)->AsString();
    if (!InputText(FList.Heading, QString(), name, Caption()) || name.trimmed().isEmpty())
        return;
    try {
        if (adding) {
            qryList->Append();
            qryList->FieldByName(FList.Key)->SetAsInteger(GetNextPrimaryID());
            qryList->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        } else {
            qryList->Edit();
        }
        qryList->FieldByName(FList.Name)->SetAsString(name.trimmed().left(30));
        qryList->Post();
    } catch (const EAbort&) {
        qryList->Cancel();
        throw;
    } catch (const std::exception& e) {
        qryList->Cancel();
        ShowDatasetError(e, qryList.get(), Name() + (adding ? QStringLiteral(".Add()") : QStringLiteral(".Edit()")));
    }
    UpdateButtons();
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
