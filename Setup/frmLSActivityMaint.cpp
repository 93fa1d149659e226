/*
 * Adds, renames and deletes livestock activities, each in a live query or transaction of its own.
 * Add and edit open LS_Activity on at most the one row concerned, show the one-field dialog on it
 * and post only after mrOk; the dialog itself validates but never posts. Delete has no dialog
 * form: it runs its statements first, to learn how many rows they touch, and then commits or rolls
 * back by the user's answer. Database errors are shown here and turned into -1 or false.
 */
#include "Setup/frmLSActivityMaint.h"

#include "Setup/ListsSetup.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString ActivityNoun = QStringLiteral("Veterinary Treatment/Manual Task");

// The condition is appended to the SQL as it stands, so it must begin with a space.
std::unique_ptr<TkxQuery> OpenActivities(const QString& where)
{
    return OpenQuery(QStringLiteral("SELECT * FROM LS_Activity") + where, ooLive | ooReRaise);
}

} // namespace

TfrmLSActivityMaint::TfrmLSActivityMaint(TComponent* owner) : T_KeyDlgDBTranForm(owner, QStringLiteral("frmLSActivityMaint"))
{
    SetDialogLook(*this, 360, 110);
    SetHelpContext(15510);
    auto* title = new TPanel(this, QStringLiteral("paTitle"));
    title->SetAlign(alTop);
    title->SetHeight(30);
    title->SetText(QStringLiteral("Livestock Activity"));
    auto* body = new TPanel(this, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    (new TLabel(body, QStringLiteral("lbActivity"), QStringLiteral("&Activity")))->SetBounds(8, 10, 60, 16);
    edActivity = new TDBEdit(body, QStringLiteral("edActivity"));
    edActivity->SetBounds(70, 8, 260, 21);
    edActivity->SetMaxLength(50);
    edActivity->SetDataSource(wwDataSource);
    edActivity->SetDataField(QStringLiteral("Activity"));
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TModalResult TfrmLSActivityMaint::ShowOn(TDataSet* activities, const QString& caption)
{
    wwDataSource->SetDataSet(activities);
    SetCaption(caption);
    // Kept as the baseline for the duplicate check in btOKClick, so the dataset must already be on
    // its row; after an Append the name is empty.
    FStoredName = activities->FieldByName("Activity")->AsString();
    return ShowModal();
}

void TfrmLSActivityMaint::btOKClick()
{
    TDataSet* data = wwDataSource->DataSet();
    // Text still in the box is moved to the field first, as pressing Enter for OK need not take
    // the focus out of the edit. A row that is still not being edited has no change to save, and
    // the dialog ends as cancelled.
    edActivity->UpdateRecord();
    if (!IsEditingRow(data)) {
        SetModalResult(mrCancel);
        return;
    }
    const QString name = data->FieldByName("Activity")->AsString().trimmed();
    // The name is looked up only when it differs from the stored one in more than case; otherwise
    // changing "drench" to "Drench" could find the row itself and be refused.
    QString message;
    if (name.isEmpty())
        message = QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Livestock Activity"));
    else if (name.compare(FStoredName.trimmed(), Qt::CaseInsensitive) != 0
             && RecordExists(QStringLiteral("LS_Activity"), {QStringLiteral("Activity")}, {name}))
        message = QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Livestock Activity"), name) + QStringLiteral("\n\nPlease try again.");
    if (message.isEmpty()) {
        SetModalResult(mrOk);
        return;
    }
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
    edActivity->SetFocus();
    SetModalResult(mrNone);
}

int AddLivestockActivity()
{
    TfrmLSActivityMaint form;
    std::unique_ptr<TkxQuery> activities;
    try {
        // The condition is there to open the live query without rows, just to append to it.
        activities = OpenActivities(QStringLiteral(" WHERE ActivityId = -1"));
        activities->Append();
        activities->FieldByName("UserDefined")->SetAsBoolean(true);
        if (form.ShowOn(activities.get(), QStringLiteral("Add a %1").arg(ActivityNoun)) != mrOk) {
            activities->Cancel();
            return -1;
        }
        // The id is drawn after OK, so a cancelled dialog uses none up.
        const int id = GetNextPrimaryID();
        activities->FieldByName("ActivityId")->SetAsInteger(id);
        activities->Post();
        return id;
    } catch (const std::exception& e) {
        if (activities && IsEditingRow(activities.get()))
            activities->Cancel();
        ShowDatasetError(e, activities.get(), QStringLiteral("Adding a Livestock Activity."));
        return -1;
    }
}

bool EditLivestockActivity(int ActivityId)
{
    TfrmLSActivityMaint form;
    std::unique_ptr<TkxQuery> activities;
    try {
        activities = OpenActivities(QStringLiteral(" WHERE ActivityId = ") + QString::number(ActivityId));
        if (activities->IsEmpty())
            return false;
        // OK on a row without modifications posts nothing and returns false, the same as Cancel.
        if (form.ShowOn(activities.get(), QStringLiteral("Edit a %1").arg(ActivityNoun)) == mrOk && activities->Modified()) {
            activities->Post();
            RefreshMainPanelView();
            return true;
        }
        if (IsEditingRow(activities.get()))
            activities->Cancel();
        return false;
    } catch (const std::exception& e) {
        if (activities && IsEditingRow(activities.get()))
            activities->Cancel();
        ShowDatasetError(e, activities.get(), QStringLiteral("Editing a Livestock Activity."));
        return false;
    }
}

bool DeleteLivestockActivity(int ActivityId)
{
    TDatabase* db = CurrentDatabase();
    // True only when this call started the transaction; only then may it ask, commit or roll back.
    const bool own = db->StartTransactionIfNone();
    const QString id = QString::number(ActivityId);
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(CurrentDatabaseName());
    try {
        qint64 total = 0;
        for (const QString& sql : {QStringLiteral("UPDATE Consumables SET ActivityId=Null WHERE ActivityId="),
                                   QStringLiteral("DELETE FROM LS_Activity WHERE ActivityId="),
                                   QStringLiteral("DELETE FROM LS_ActMethod WHERE ActivityId=")}) {
            q->SetSQLText(sql + id);
            q->ExecSQL();
            // Negative row counts are taken as 0. The total covers all three statements: 2
            // consumables cleared, 1 activity and 3 methods deleted make 6 in the question.
            total += std::max<qint64>(q->RowsAffected(), 0);
        }
        if (!own)
            return true;
        const QString message = QStringLiteral("Are you sure you want to Delete this record?") + QStringLiteral("\n\n")
                                + QStringLiteral("The number of records that will be removed from %1 is %2")
                                      .arg(Application->Title(), QString::number(total));
        // Any answer but Yes, Cancel included, undoes the three statements.
        if (AskYesNoCancel(QStringLiteral("Remove a %1").arg(ActivityNoun), QStringLiteral("Confirmation"), message) == TavMsgYes) {
            db->Commit();
            return true;
        }
        db->Rollback();
        return false;
    } catch (const std::exception& e) {
        // The transaction is checked again because the error may have come after it ended; a
        // caller's transaction is left open, and false tells the caller of the failure.
        if (own && db->InTransaction())
            db->Rollback();
        ShowDatasetError(e, q.get(), ActivityNoun);
        return false;
    }
}
