/*
 * Edits the staff table in a grid over one live query. The rules hang on the query's own events,
 * so a change is checked the same way whether it comes from the grid, the navigator, a button or
 * the keyboard. Each check stops an operation by raising an abort, which leaves the row unsaved or
 * undeleted. Successful posts and deletes set a shared flag that becomes part of the result given
 * to the caller.
 */
#include "Setup/fmStaffList.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

// Copies the name character by character and drops what is refused, without a message. For example
// "O'Neil; J." becomes "O'Neil J", and "José" becomes "Jos" because é has code 233. A name made up
// of refused characters comes back empty.
QString StripStaffNameCharacters(const QString& name)
{
    static const QString refused = QStringLiteral("\";./:*?\\|<>");
    QString out;
    for (const QChar c : name)
        if (!refused.contains(c) && c.unicode() <= 128)
            out += c;
    return out;
}

TfmStaffList::TfmStaffList(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmStaffList"))
{
    SetCaption(QStringLiteral("Staff List"));
    SetDialogLook(*this, 560, 360);
    dsStaff = new TDataSource(this);
    grdStaff = new TDBGrid(this, QStringLiteral("grdStaff"));
    grdStaff->SetBounds(8, 8, 440, 310);
    grdStaff->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdStaff->SetDataSource(dsStaff);
    grdStaff->SetKeyOptions(0);
    navStaff = new TDBNavigator(this, QStringLiteral("navStaff"));
    navStaff->SetBounds(8, 326, 60, 25);
    navStaff->SetAnchors(akLeft | akBottom);
    navStaff->SetDataSource(dsStaff);
    // The navigator offers just post and cancel; adding and deleting have their own buttons.
    navStaff->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(460, top, 90, 25);
        b->SetAnchors(akRight | akTop);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add"), 8);
    btnDelete = button("btnDelete", QStringLiteral("&Delete"), 40);
    btnClose = button("btnClose", QStringLiteral("&Close"), 326);
    btnClose->SetAnchors(akRight | akBottom);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);

    qryStaff = std::make_unique<TkxQuery>(nullptr);
    qryStaff->SetName(QStringLiteral("qryStaff"));
    qryStaff->SetDatabaseName(CurrentDatabaseName());
    qryStaff->SetRequestLive(true);
    qryStaff->SetSQLText(QStringLiteral("SELECT * FROM LabrList\nORDER BY LabrName"));
    qryStaff->OnNewRecord = [](TDataSet* d) {
        // The ID is given when the row is created, not when it is posted, because BeforePost
        // compares it with the IDs of staff who have the same name.
        d->FieldByName(QStringLiteral("LabrId"))->SetAsInteger(GetNextPrimaryID());
        d->FieldByName(QStringLiteral("IsCurrent"))->SetAsBoolean(true);
        // FindField gives null where the table has no such column, while FieldByName would raise
        // an error, so the client is set only where it can be stored.
        if (TField* client = d->FindField(QStringLiteral("ClientID")))
            client->SetAsInteger(CurrentClientID());
    };
    qryStaff->BeforePost = [this](TDataSet*) { BeforePost(); };
    qryStaff->AfterPost = [this](TDataSet*) {
        Changed = true;
        UpdateButtons();
    };
    qryStaff->BeforeDelete = [this](TDataSet*) { BeforeDelete(); };
    qryStaff->AfterDelete = [this](TDataSet*) {
        Changed = true;
        UpdateButtons();
    };
    OpenDataset(qryStaff.get());
    // The field objects exist once the query is open, so this handler is attached after opening
    // and before the grid gets the data. It filters text typed by the user; the SetAsString inside
    // it stores the value directly and does not call the handler again.
    qryStaff->FieldByName(QStringLiteral("LabrName"))->OnSetText = [](TField* f, const QString& text) {
        f->SetAsString(StripStaffNameCharacters(text));
    };
    dsStaff->SetDataSet(qryStaff.get());
    grdStaff->Columns().Clear();
    auto column = [this](const char* field, const QString& title, int width) {
        TColumn* c = grdStaff->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(title);
        c->SetWidth(width);
        return c;
    };
    column("LabrName", QStringLiteral("Staff Name"), 190);
    column("EmployeeID", QStringLiteral("Employee ID"), 150);
    column("IsCurrent", QStringLiteral("Current? "), 70)->SetCheckBox();

    btnAdd->OnClick = [this](TObject*) {
        qryStaff->Append();
        grdStaff->SetFocus();
    };
    btnDelete->OnClick = [this](TObject*) {
        if (!qryStaff->IsEmpty())
            qryStaff->Delete();
    };
    // Leaving the grid saves a half-finished row, so moving to a button does not leave it pending.
    // The checks in BeforePost apply here as well.
    grdStaff->OnExit = [this](TObject*) { PostIfEditing(qryStaff.get()); };
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl)) {
            // The form sees the key before the grid does. Clearing it keeps the grid from acting
            // on Ctrl+Delete a second time.
            key = 0;
            if (!qryStaff->IsEmpty())
                qryStaff->Delete();
        }
    };
    UpdateButtons();
    DoCreate();
}

TfmStaffList::~TfmStaffList()
{
    // The data source is detached before the query closes, so the grid and navigator no longer
    // follow the dataset while it is being taken down.
    dsStaff->SetDataSet(nullptr);
    if (qryStaff)
        qryStaff->Close();
}

void TfmStaffList::UpdateButtons()
{
    btnDelete->SetEnabled(qryStaff->Active() && !qryStaff->IsEmpty());
}

// Looks up every row with the same name and ignores the one being saved, so posting an unchanged
// name passes. If row 7 is renamed to a name that row 3 holds, the loop meets ID 3, which differs
// from 7, and the post is refused.
void TfmStaffList::BeforePost()
{
    TDataSet* d = qryStaff.get();
    const QString name = d->FieldByName(QStringLiteral("LabrName"))->AsString();
    const int id = d->FieldByName(QStringLiteral("LabrId"))->AsInteger();
    std::unique_ptr<TkxQuery> same =
        OpenQuery(QStringLiteral("Select LabrID from LabrList where LabrName = :LabrName"), TSQLParams{{"LabrName", name}}, ooReRaise);
    for (; !same->Eof(); same->Next())
        if (same->Fields().Fields(0)->AsInteger() != id) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Format(QStringLiteral("%s \"%s\" already exists"), {QStringLiteral("Staff Member"), name}),
                            5, 2);
            // Cancelling first puts the old values back, so the refused row is not posted again
            // when the grid loses focus; the abort then stops the post under way.
            d->Cancel();
            Abort();
        }
    // The row is stamped with today's date on each accepted save, for edits as well as new staff.
    d->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(Date());
}

void TfmStaffList::BeforeDelete()
{
    // Deleting a staff member takes his hours with him: only a user who may change and delete data.
    if (!CanEditData() || !HasRecordRight(4)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("You do not have the right to delete records."), 5, 2);
        Abort();
    }
    const QString name = qryStaff->FieldByName(QStringLiteral("LabrName"))->AsString();
    if (AskYesNoCancel(QStringLiteral("Delete Staff Member"), QStringLiteral("Delete Staff Member"),
                       QStringLiteral("Are you sure you want to delete Staff member?\n\n'") + name +
                           QStringLiteral("'\n\nALL Records for this Staff Member will be DELETED!")) != TavMsgYes)
        Abort();
    // The hours go last, after the rights check and the question, so a refusal at either point
    // touches none of them. The staff row is still current here, which is why its ID can be read.
    ExecuteSQL(QStringLiteral("Delete from LabrHours where LabrID = :LabrID"),
               TSQLParams{{"LabrID", qryStaff->FieldByName(QStringLiteral("LabrId"))->AsInteger()}});
}

bool ShowStaffList()
{
    TfmStaffList form;
    // The Close button, also reached with Esc, gives mrOk. Another way of closing gives a
    // different result, and then the Changed flag decides.
    const bool closed = form.ShowModal() == mrOk;
    return closed || form.Changed;
}
