/*
 * Lets the user list, add, rename and delete the rows of the BeeHiveConfig table. One live query,
 * Hives, feeds the grid through FSource and is also what adding and editing write to, so the row
 * the grid stands on is the row that gets changed or deleted. Button clicks and double-clicks on
 * the grid both go through ButtonClick, which picks the action and then sets the buttons to suit
 * the list. Deleting is the one action that opens its own transaction, because it also alters
 * records that refer to the configuration.
 */
#include "Setup/BeeHiveConfig.h"

#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// Fills the %1 of the messages below as well as the header and the input prompts, so it has to
// read well in mid-sentence: "Please select a Bee Hive Configuration before proceeding."
const QString HiveWord = QStringLiteral("Bee Hive Configuration");
const QString CurrentCaption = QStringLiteral("Include in current Pick Lists?");

} // namespace

// The layout is worked out for 420 by 300: the buttons end at 328 + 84 = 412, and the grid and
// Close both end at 292, which leaves a margin of 8 on the right and at the bottom.
TBeeHiveConfigForm::TBeeHiveConfigForm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("BeeHiveConfigForm"))
{
    SetCaption(QStringLiteral("Bee Hive Configurations"));
    SetDialogLook(*this, 420, 300);
    SetHelpContext(15300);
    paHeader = new TkxPanel(this, QStringLiteral("paHeader"));
    paHeader->SetAlign(alTop);
    paHeader->SetHeight(24);
    paHeader->SetCaption(HiveWord);
    Hives = OpenQuery(QStringLiteral("SELECT * FROM BeeHiveConfig ORDER BY HiveConfig"), ooLive | ooReRaise);
    FSource = new TDataSource(this);
    FSource->SetDataSet(Hives.get());
    grdHives = new TDBGrid(this, QStringLiteral("grdHives"));
    grdHives->SetBounds(8, 32, 310, 260);
    grdHives->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdHives->SetDataSource(FSource);
    // The grid is for choosing only; changes go through the dialogs, where blank and duplicate
    // names are turned away.
    grdHives->SetReadOnly(true);
    grdHives->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    grdHives->Columns().Add(QStringLiteral("HiveConfig"))->SetTitle(QStringLiteral("Hive Configuration"));
    TColumn* current = grdHives->Columns().Add(QStringLiteral("IsCurrent"));
    current->SetTitle(QStringLiteral("Is Current?"));
    current->SetCheckBox(QStringLiteral("Yes"), QStringLiteral("No"));
    // Each handler captures its own button by value, since ButtonClick tells the actions apart by
    // comparing pointers.
    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(328, top, 84, 25);
        b->SetAnchors(akRight | akTop);
        b->OnClick = [this, b](TObject*) { ButtonClick(b); };
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 32);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 64);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 96);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(328, 267, 84, 25);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnClose->SetAnchors(akRight | akBottom);
    grdHives->OnDblClick = [this](TObject*) { ButtonClick(btnEdit); };
    // A read-only user sees the list only; deleting also needs the delete right.
    const bool mayWrite = !IsReadOnlySession();
    btnAdd->SetVisible(mayWrite);
    btnEdit->SetVisible(mayWrite);
    btnDelete->SetVisible(mayWrite && HasRecordRight(4));
    // Attached only after the buttons exist: UpdateButtons uses btnEdit and btnDelete, which would
    // still be null during an earlier data change.
    FSource->OnDataChange = [this](TDataSource*, TField*) { UpdateButtons(); };
    DoCreate();
    UpdateButtons();
}

// Defined here and not in the header, where TkxQuery is only declared: the unique_ptr needs the
// complete type to destroy Hives.
TBeeHiveConfigForm::~TBeeHiveConfigForm() = default;

void TBeeHiveConfigForm::UpdateButtons()
{
    // IsEmpty is tested first so that no field is read without a row. A row with neither key nor
    // name counts as nothing to edit or delete.
    const bool any = !Hives->IsEmpty()
                     && !(Hives->FieldByName("HiveConfigID")->IsNull() && Hives->FieldByName("HiveConfig")->AsString().isEmpty());
    btnEdit->SetEnabled(any);
    btnDelete->SetEnabled(any);
}

void TBeeHiveConfigForm::ButtonClick(TButton* button)
{
    // A double-click on the grid arrives here as btnEdit without the button being pressed, so this
    // test is what keeps a read-only user, whose button is hidden, from editing.
    if (!button->Visible() || !button->Enabled())
        return;
    if (button == btnAdd)
        AddHive();
    else if (button == btnEdit)
        EditHive();
    else
        DeleteHive();
    UpdateButtons();
}

void TBeeHiveConfigForm::RefreshAndFocus()
{
    Hives->Refresh();
    // In the VCL, focusing a control that cannot take the focus raises an exception, hence the
    // question first.
    if (grdHives->CanFocus())
        grdHives->SetFocus();
}

void TBeeHiveConfigForm::NameTaken(const QString& name)
{
    // Both values go into one arg call, which fills the places in a single pass, so a name that
    // itself contains "%1" is shown as typed.
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("%1 \"%2\" already exists").arg(HiveWord, name) + QStringLiteral("\n\n")
                        + QStringLiteral("Please specify another %1 before proceeding.").arg(HiveWord));
}

void TBeeHiveConfigForm::AddHive()
{
    // The data source is off while the dialog is open and the row is filled in, so the grid and
    // OnDataChange do not follow the half-made record. Each path below must reach the line that
    // turns it on again.
    FSource->SetEnabled(false);
    const TBookmark mark = Hives->GetBookmark();
    QString name;
    bool ticked = true;
    // Cancelling puts the cursor back on the row chosen before. A blank name takes neither branch
    // and adds nothing.
    if (!InputItemNameWithOption(false, HiveWord, name, 50, CurrentCaption, true, true, true, ticked)) {
        if (Hives->BookmarkValid(mark))
            Hives->GotoBookmark(mark);
    } else if (!name.trimmed().isEmpty()) {
        // Checked before Append, so a refused name leaves no pending record behind.
        if (Unique(Hives.get(), QStringLiteral("HiveConfig"), name)) {
            Hives->Append();
            Hives->FieldByName("HiveConfig")->SetAsString(name);
            Hives->FieldByName("HiveConfigID")->SetAsInteger(GetNextPrimaryID());
            Hives->FieldByName("ClientID")->SetAsInteger(0);
            Hives->FieldByName("IsCurrent")->SetAsBoolean(ticked);
            Hives->Post();
        } else {
            NameTaken(name);
        }
    }
    FSource->SetEnabled(true);
    RefreshAndFocus();
}

void TBeeHiveConfigForm::EditHive()
{
    // An empty or null key reads as 0, so there is no stored record to edit.
    if (Hives->FieldByName("HiveConfigID")->AsInteger() <= 0)
        return;
    const QString old = Hives->FieldByName("HiveConfig")->AsString();
    QString name = old;
    bool ticked = true;
    if (!InputItemNameWithOption(true, HiveWord, name, 50, CurrentCaption, true, true, true, ticked)) {
        RefreshAndFocus();
        return;
    }
    // Only a new name is written (with the tick); the same name, whatever its case, changes nothing.
    if (name.trimmed().isEmpty() || name.compare(old, Qt::CaseInsensitive) == 0)
        return;
    // The name already differs from the row's own by more than case, so a match here means another
    // configuration.
    if (!Unique(Hives.get(), QStringLiteral("HiveConfig"), name)) {
        NameTaken(name);
        return;
    }
    Hives->Edit();
    Hives->FieldByName("HiveConfig")->SetAsString(name);
    Hives->FieldByName("IsCurrent")->SetAsBoolean(ticked);
    Hives->Post();
    RefreshAndFocus();
}

void TBeeHiveConfigForm::DeleteHive()
{
    const QString name = Hives->FieldByName("HiveConfig")->AsString();
    if (name.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please select a %1 before proceeding.").arg(HiveWord));
        return;
    }
    const int id = Hives->FieldByName("HiveConfigID")->AsInteger();
    bool committed = false;
    TDatabase* db = CurrentDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The change is made before the question is asked, because its row count supplies the
        // figure in the message; only the Commit below makes it final.
        const int affected = DBNullAll(QStringLiteral("BeeHiveConfig"), QStringLiteral("*"), QStringLiteral("HiveConfigID"), QString::number(id));
        if (affected > 0) {
            // The count includes the configuration itself: with 4 rows affected the message speaks
            // of 1 record removed and 3 associated records updated.
            const QString text = QStringLiteral("The number of records that will be removed from %1 is %2")
                                     .arg(QStringLiteral("\n") + Application->Title(), QStringLiteral("\n\n") + QStringLiteral("1"))
                               + QStringLiteral("\n\n")
                               + QStringLiteral("%1 associated records will also be updated to reflect this change.").arg(affected - 1)
                               + QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?");
            if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), text, 3, 2) == TavMsgYes) {
                transaction.Commit();
                committed = true;
            }
        }
    } catch (const EAbort&) {
        // Must stand before the general handler, so that a silent abort is passed on and not shown
        // as an error.
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Delete Bee Hive Config Type"));
    }
    if (committed)
        Hives->Refresh();
    RefreshAndFocus();
}

void ShowBeeHiveConfigurations()
{
    // The busy cursor covers the building of the form, which opens the query, and is gone before
    // the dialog waits for the user.
    PushBusyCursor();
    TBeeHiveConfigForm form;
    PopBusyCursor();
    form.ShowModal();
}
