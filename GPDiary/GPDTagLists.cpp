/*
 * Runs one modal dialog over either name list of the diary; a TKind record supplies the table,
 * column, widths and texts that differ. ShowTagList opens the table, shows the form and closes the
 * table again. Most of the work hangs on the table's events: the name is remembered before an edit
 * starts and compared before the row is posted, and a difference is passed to RenameTag. The
 * buttons and Ctrl+Delete go through TagsClick, which posts a row still being edited before
 * DeleteTag reads the name to remove.
 */
#include "GPDiary/GPDTagLists.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// The values follow the field order of TKind. Texts is read by index: 0 is the caption of the
// question, 1 and 2 stand around the row count, 3 and 4 are the error titles for delete and
// rename. With 12 rows in use the question says "Removing this Data Type will also remove", then
// "12 Numeric records currently existing in your General Diary."
TGPDTagList::TKind NumericKind()
{
    return {QStringLiteral("GPDNumList"),
            QStringLiteral("Numeric Data List"),
            QStringLiteral("NumericTags"),
            QStringLiteral("NumericTag"),
            QStringLiteral("Numeric Data Types"),
            52,
            QStringLiteral("NumericData"),
            QStringLiteral("DataType"),
            {QStringLiteral("Numeric Lists"), QStringLiteral("Removing this Data Type will also remove "),
             QStringLiteral(" Numeric records currently existing in your General Diary."),
             QStringLiteral("Delete Numeric Type"), QStringLiteral("Update Numeric Type")},
            14009};
}

// The constructor tests FormName only against "GPDNumList", so this record gets the reminder names
// and layout by being anything else.
TGPDTagList::TKind ReminderKind()
{
    return {QStringLiteral("GPDRemList"),
            QStringLiteral("Reminders List"),
            QStringLiteral("RemTags"),
            QStringLiteral("ReminderTag"),
            QStringLiteral("Reminder Tag"),
            63,
            QStringLiteral("RemindersSet"),
            QStringLiteral("Reminder"),
            {QStringLiteral("Reminder Lists"), QStringLiteral("Removing this Reminder will also remove "),
             QStringLiteral(" Reminder records currently existing in your General Diary."),
             QStringLiteral("Delete Reminder Type"), QStringLiteral("Update Reminder Type")},
            14008};
}

void ShowTagList(const TGPDTagList::TKind& kind)
{
    TGPDTagList form(nullptr, kind);
    // Errors while closing are swallowed because this also runs inside the catch block below,
    // where a second exception would replace the one being passed on.
    auto close = [&form] {
        try {
            form.Tags->Close();
        } catch (...) {
        }
    };
    try {
        OpenDataset(form.Tags);
        form.ShowModal();
    } catch (...) {
        close();
        throw;
    }
    close();
}

} // namespace

TGPDTagList::TGPDTagList(TComponent* owner, const TKind& kind) : TForm(owner, kind.FormName), FKind(kind)
{
    SetCaption(QStringLiteral("General Purpose Diary"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetHelpContext(kind.HelpContext);
    SetClientWidth(420);
    SetClientHeight(340);

    Tags = new TkxTable(this);
    Tags->SetName(kind.FormName == QStringLiteral("GPDNumList") ? QStringLiteral("NumTags") : QStringLiteral("RemTags"));
    Tags->SetDatabaseName(TavLocalDBName);
    Tags->SetTableName(kind.FormName == QStringLiteral("GPDNumList") ? QStringLiteral("NumericTags") : QStringLiteral("Remtags"));
    Tags->SetFilterByID(true);
    Tags->BeforeEdit = [this](TDataSet*) { TagsBeforeEdit(); };
    Tags->BeforePost = [this](TDataSet*) { TagsBeforePost(); };
    Tags->BeforeInsert = [this](TDataSet*) { OldTag.clear(); };
    // Opening the table needs Grid to exist, since the handler ends by handing the fields to it;
    // ShowTagList therefore opens Tags only after construction. The kind is captured by copy, so
    // the handler does not depend on the caller's object.
    Tags->AfterOpen = [this, kind](TDataSet* ds) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields()[i];
            const QString n = f->FieldName();
            if (n.compare(kind.TagField, Qt::CaseInsensitive) == 0) {
                f->SetDisplayLabel(kind.TagTitle);
                // The numeric list widens the name by the 10 characters the CACode column would
                // take: 52 + 10 = 62 when that column is hidden, 52 beside it when shown. The
                // reminder name stays at 63.
                f->SetDisplayWidth(kind.TagWidth + (kind.FormName == QStringLiteral("GPDNumList") &&
                                                            !ShowCACode
                                                        ? 10
                                                        : 0));
            } else if (n.compare(QStringLiteral("CACode"), Qt::CaseInsensitive) == 0) {
                f->SetDisplayLabel(QStringLiteral("CACode"));
                f->SetDisplayWidth(10);
                f->SetVisible(ShowCACode);
            } else {
                f->SetVisible(false);
            }
        }
        SelectGridFieldsFromDataSet(ds, Grid);
    };
    dsTags = new TDataSource(this);
    dsTags->SetDataSet(Tags);

    paTitle = new TPanel(this, QStringLiteral("paTitle"), kind.Title);
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    paTitle->SetTag(1);
    auto* buttons = new TPanel(this, QStringLiteral("paButtons"));
    buttons->SetAlign(alBottom);
    buttons->SetHeight(36);
    btnAdd = new TButton(buttons, QStringLiteral("btnAdd"), QStringLiteral("&Add"));
    btnAdd->SetBounds(10, 6, 75, 25);
    // TagsClick tells the buttons apart by this value: 0 appends, anything else deletes.
    btnAdd->SetTag(0);
    btnDelete = new TButton(buttons, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    btnDelete->SetBounds(90, 6, 75, 25);
    btnDelete->SetTag(2);
    btnHelp = new TButton(buttons, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnHelp->SetBounds(250, 6, 75, 25);
    btnClose = new TButton(buttons, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(335, 6, 75, 25);
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);
    Grid = new TwwDBGrid(this, kind.FormName == QStringLiteral("GPDNumList") ? QStringLiteral("NumericGrid")
                                                                             : QStringLiteral("RemindersGrid"));
    Grid->SetAlign(alClient);
    Grid->SetDataSource(dsTags);
    Grid->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    btnAdd->SetHint(kind.FormName == QStringLiteral("GPDNumList") ? QStringLiteral("Add a new numeric data item") : QString());
    btnDelete->SetHint(kind.FormName == QStringLiteral("GPDNumList") ? QStringLiteral("Delete the selected numeric data item")
                                                                     : QString());

    btnAdd->OnClick = [this](TObject* s) { TagsClick(s); };
    btnDelete->OnClick = [this](TObject* s) { TagsClick(s); };
    // Leaving the grid posts a row still being edited, so clicking another control also runs
    // TagsBeforePost.
    Grid->OnExit = [this](TObject*) { PostIfEditing(Tags); };
    Grid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && shift == ssCtrl) {
            key = 0;
            if (!Tags->IsEmpty())
                TagsClick(btnDelete);
        }
    };
    DoCreate();
}

void TGPDTagList::TagsClick(TObject* sender)
{
    if (static_cast<TButton*>(sender)->Tag() == 0) {
        Tags->Append();
        TrySetFocus(Grid);
        return;
    }
    // Posting first carries a pending rename into the diary, so DeleteTag then works with the
    // stored name. Emptiness is tested only afterwards, because a nameless new row is cancelled on
    // the way and may have been the only one.
    PostIfEditing(Tags);
    Tags->Refresh();
    if (!Tags->IsEmpty())
        DeleteTag();
}

void TGPDTagList::DeleteTag()
{
    const QString name = Tags->FieldByName(FKind.TagField)->AsString();
    const TSQLParams params{{"Name", name}};
    // Neither this count nor the delete below has a ClientID condition; the rows are chosen by
    // name alone. A name without rows is removed without a question.
    const int count = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM %1 WHERE (%2 = :Name)").arg(FKind.DiaryTable, FKind.DiaryField),
                                        params, 0);
    if (count > 0) {
        const QString text = QStringLiteral("\r\n") + FKind.Texts[1] + QStringLiteral("\r\n\r\n") + QString::number(count) +
                             FKind.Texts[2] + QStringLiteral("\r\n\r\nDo you wish to proceed?");
        // Any answer other than 6 returns before the diary rows or the name are touched.
        if (AskYesNoCancel(FKind.Texts[0], QStringLiteral("Confirmation"), text, 4, 2) != 6)
            return;
        try {
            DeleteRecords(FKind.DiaryTable, QStringLiteral("(%1 = :Name)").arg(FKind.DiaryField), params);
        } catch (const std::exception& e) {
            ResetBusyCursor();
            ShowDatasetError(e, Tags, FKind.Texts[3]);
        }
    }
    try {
        Tags->Delete();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowDatasetError(e, Tags, FKind.Texts[3]);
    }
    Tags->Refresh();
    TrySetFocus(btnClose);
}

void TGPDTagList::TagsBeforeEdit()
{
    // The field still holds the stored name here; by the time of TagsBeforePost it holds the new
    // one.
    OldTag = Tags->FieldByName(FKind.TagField)->AsString();
}

// An empty name is not kept; an edited name is carried into every diary row of the old name, whichever
// column of the grid was selected, and each of those rows is noted in the edit/delete log.
void TGPDTagList::TagsBeforePost()
{
    const QString name = Tags->FieldByName(FKind.TagField)->AsString();
    // Trimming serves only this test, so a name of blanks counts as empty while other names keep
    // their spaces. Cancel drops the row's changes and Abort then stops the post without an error
    // message.
    if (name.trimmed().isEmpty()) {
        Tags->Cancel();
        Abort();
    }
    // The comparison is case-sensitive, so changing "weight" to "Weight" is a rename too. Inserted
    // rows are excluded by their state.
    if (Tags->State() == dsEdit && !OldTag.isEmpty() && name != OldTag) {
        try {
            RenameTag(OldTag, name);
        } catch (const std::exception& e) {
            ResetBusyCursor();
            ShowDatasetError(e, Tags, FKind.Texts[4]);
        }
        TrySetFocus(btnClose);
    }
}

void TGPDTagList::RenameTag(const QString& oldName, const QString& newName)
{
    TDatabase* db = CurrentDatabase();
    // A transaction already running is joined, not ended: commit and rollback are left to whoever
    // began it, and only one started here is finished here.
    const bool mine = db->StartTransactionIfNone();
    try {
        // The log selects its rows by the old name, so it must run before the update; afterwards
        // the same query would find none of them.
        GetEditOrDelete()->LogKeyChangeBySQL(FKind.DiaryTable,
                                             QStringLiteral("SELECT * FROM %1 WHERE %2 = :Old").arg(FKind.DiaryTable, FKind.DiaryField),
                                             FKind.DiaryField, newName, {{"Old", oldName}});
        ExecuteSQL(QStringLiteral("Update %1 set %2 = :New WHERE %2 = :Old").arg(FKind.DiaryTable, FKind.DiaryField),
                   {{"New", newName}, {"Old", oldName}});
        if (mine)
            db->Commit();
    } catch (...) {
        if (mine)
            db->Rollback();
        throw;
    }
}

void ShowNumericTagList()
{
    ShowTagList(NumericKind());
}

void ShowReminderTagList()
{
    ShowTagList(ReminderKind());
}
