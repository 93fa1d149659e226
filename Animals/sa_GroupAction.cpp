// "Group Delete Animals" and "Detach Animals from Mobs": the chosen animals deleted with every row that
// refers to them, or taken out of their mob and paddock at a date.

#include "Animals/sa_GroupAction.h"

#include "Animals/fmIARMain.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_History.h"
#include "Animals/sa_Objects.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QItemSelectionModel>
#include <QScopeGuard>

namespace {

// A group delete hands its animals over in lists of at most this many. With 120 chosen animals the
// removals are 50, 50 and 20, the last one coming from the leftover step after the loop.
constexpr int GroupDeleteBatchSize = 50;

} // namespace

// All the animals share one transaction, and Commit is reached only after the last of them. An
// exception on any animal therefore leaves none of them detached. An empty list just commits a
// transaction without rows.
void DetachAnimalsFromMobs(const QList<int>& animalIDs, TDateTime date)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The time of day is dropped, so moves and jobs are stored against the whole day whatever the
    // caller passes.
    const TDateTime day = DateOf(date);
    for (const int animalID : animalIDs) {
        // One number is drawn per animal and given to both its move and its job, which ties the
        // two rows together.
        const int sequence = GetNextPrimaryID();
        InsertAnimalMove(animalID, -2, sequence, -1, day, SaLocation::None, SaLocation::None, SaLocation::None, SaLocation::None);
        InsertAnimalJob(animalID, -2, sequence, day, -1, -1, QString(), 0, 0, 0);
        // The move and job rows are only history. The animal's current mob and paddock are held
        // apart from them and have to be cleared as well.
        UpdateAnimalStatus(animalID, SaLocation::None, SaLocation::None, 0, Variant(), QString());
        transaction.CheckOpen();
    }
    transaction.Commit();
}

// Builds the whole form in code, then attaches the handlers once every control they use exists.
// Passed and PassedAll are still unset at this point, so the choice of a source waits for
// showEvent.
TfmSAGroupAction::TfmSAGroupAction(TComponent* owner, int kind) : T_KeyForm(owner, QStringLiteral("fmSAGroupAction")), Kind(kind)
{
    const bool deleting = kind == 1;
    SetCaption(deleting ? QStringLiteral("Group Delete Animals") : QStringLiteral("Detach Animals from Mobs"));
    SetDialogLook(*this, 420, 470);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(24);
    pnlTitle->SetCaption(QStringLiteral("Select Animals"));
    int top = 32;
    // The date label and picker exist only for detaching. In a delete form dtpDate stays null, so
    // code shared by both kinds must not touch it.
    if (!deleting) {
        lblDate = new TLabel(this, QStringLiteral("lblDate"), QStringLiteral("Date Detached:"));
        lblDate->SetBounds(8, top + 3, 100, 18);
        dtpDate = new TDateTimePicker(this, QStringLiteral("dtpDate"));
        dtpDate->SetBounds(112, top, 110, 22);
        dtpDate->SetDate(Date());
        top += 30;
    }
    lbAnimals = new TListBox(this, QStringLiteral("lbAnimals"));
    lbAnimals->SetMultiSelect(true);
    // The height takes up whatever the date row used. Deleting gives top 32 and height 256,
    // detaching gives top 62 and height 226. Both end at 288, 8 above the source group at 296.
    lbAnimals->SetBounds(8, top, 260, 438 - top - 150);
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select &All"));
    btnSelectNone = new TButton(this, QStringLiteral("btnSelectNone"), QStringLiteral("Select &None"));
    btnInvert = new TButton(this, QStringLiteral("btnInvert"), QStringLiteral("&Invert Selection"));
    btnAction = new TButton(this, QStringLiteral("btnAction"), deleting ? QStringLiteral("Delete") : QStringLiteral("Detach"));
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    int buttonTop = top;
    for (TButton* b : {btnSelectAll, btnSelectNone, btnInvert}) {
        b->SetBounds(280, buttonTop, 130, 25);
        buttonTop += 31;
    }
    btnAction->SetBounds(280, buttonTop + 20, 130, 25);
    btnCancel->SetBounds(280, buttonTop + 51, 130, 25);
    btnCancel->SetCancel(true);
    const int groupTop = 438 - 142;
    auto* group = new TGroupBox(this, QStringLiteral("grpSource"),
                                deleting ? QStringLiteral("Show Unassigned Animals From") : QStringLiteral("Show Assigned Animals From"));
    group->SetBounds(8, groupTop, 402, 96);
    rbMainSelected = new TRadioButton(group, QStringLiteral("rbMainSelected"), QStringLiteral("IAR Main Selected"));
    rbMainSelected->SetBounds(10, 20, 180, 20);
    rbMainAll = new TRadioButton(group, QStringLiteral("rbMainAll"), QStringLiteral("IAR Main All"));
    rbMainAll->SetBounds(10, 44, 180, 20);
    rbAll = new TRadioButton(group, QStringLiteral("rbAll"), QStringLiteral("All"));
    rbAll->SetBounds(10, 68, 180, 20);
    cbIncludeTransactions = new TCheckBox(group, QStringLiteral("cbIncludeTransactions"), QStringLiteral("Include animals with transactions"));
    cbIncludeTransactions->SetBounds(196, 20, 200, 20);
    // The box matters only for deleting, as FillList does not use it when it lists animals to
    // detach.
    cbIncludeTransactions->SetEnabled(deleting);
    ProgressBar1 = new TProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(8, groupTop + 104, 402, 16);
    ProgressBar1->SetStep(1);
    StatusBar1 = new TStatusBar(this, QStringLiteral("StatusBar1"));
    StatusBar1->Panels().Add()->SetWidth(200);
    StatusBar1->Panels().Add()->SetWidth(200);

    for (TRadioButton* r : {rbMainSelected, rbMainAll, rbAll})
        r->OnClick = [this](TObject*) { FillList(); };
    cbIncludeTransactions->OnClick = [this](TObject*) { IncludeClick(); };
    btnSelectAll->OnClick = [this](TObject*) {
        lbAnimals->SelectAll();
        UpdateStatus();
    };
    btnSelectNone->OnClick = [this](TObject*) {
        lbAnimals->ClearSelection();
        UpdateStatus();
    };
    btnInvert->OnClick = [this](TObject*) {
        TCursorGuard busy;
        for (int i = 0; i < lbAnimals->Count(); ++i)
            lbAnimals->SetSelected(i, !lbAnimals->Selected(i));
        UpdateStatus();
    };
    btnAction->OnClick = [this](TObject*) { ActionClick(); };
    // The flag is for a running GroupDelete, which looks at it between animals. When nothing is
    // running, only the modal result counts.
    btnCancel->OnClick = [this](TObject*) {
        CancelRequest = true;
        SetModalResult(mrCancel);
    };
    // Selections made with the mouse or keyboard do not pass through the button handlers, so the
    // counts also follow the selection model. With lbAnimals as context the connection ends
    // together with the list box.
    QObject::connect(lbAnimals->selectionModel(), &QItemSelectionModel::selectionChanged, lbAnimals, [this] { UpdateStatus(); });
    DoCreate();
}

// Chooses the first source when the form appears, because the passed animals are set only after
// construction. FillList is not called here; the filling is left to the OnClick handlers of the
// radio buttons.
void TfmSAGroupAction::showEvent(QShowEvent* event)
{
    T_KeyForm::showEvent(event);
    // A form shown again keeps its source and list. The radio buttons are tested too, since a
    // chosen source can give an empty list.
    if (lbAnimals->Count() > 0 || rbMainSelected->Checked() || rbMainAll->Checked() || rbAll->Checked())
        return;
    const bool passed = Passed && !Passed->empty();
    // "Selected" is offered only when the caller passed some rows and they are not the full set.
    // Some rows start on rbMainSelected, all rows on rbMainAll, and none on rbAll.
    rbMainSelected->SetEnabled(passed && !PassedAll);
    if (passed && !PassedAll)
        rbMainSelected->SetChecked(true);
    else if (passed)
        rbMainAll->SetChecked(true);
    else
        rbAll->SetChecked(true);
}

// The warning appears when the box is ticked, not when it is cleared. The list is refilled either
// way, which drops the current selection.
void TfmSAGroupAction::IncludeClick()
{
    if (cbIncludeTransactions->Checked())
        ShowInfoMessage(Caption(), QStringLiteral("Warning"),
                        QStringLiteral("WARNING: Using this option will also remove the animal from any transactions (eg. Births, Purchases) that may have "
                                       "been recorded for them.  The transactions themselves will not be deleted."));
    FillList();
}

void TfmSAGroupAction::FillList()
{
    TCursorGuard busy;
    lbAnimals->Clear();
    const bool include = cbIncludeTransactions->Checked();
    // This source works from the objects in memory and runs no query, so it returns before the SQL
    // is built. With no Passed list it shows nothing.
    if (rbMainSelected->Checked()) {
        if (Passed)
            for (const auto& animal : *Passed) {
                // Without the include option, an animal that still has a mob or a paddock is left
                // out of a delete. One with a mob but no paddock is skipped too, as both must be
                // None.
                if (Kind == 1 && !include && (animal->MobID != SaLocation::None || animal->PdkID != SaLocation::None))
                    continue;
                // The object slot holds the AnimalID itself, cast to a pointer. It must never be
                // dereferenced or freed; ChosenAnimals and GroupDelete cast it back to a number.
                lbAnimals->Items().AddObject(animal->VisualID, reinterpret_cast<TObject*>(qintptr(animal->AnimalID)));
            }
        UpdateStatus();
        return;
    }
    QString sql;
    if (Kind == 1) {
        // The optional condition brings its own trailing AND, so the statement stays valid with or
        // without it. A null OffFarm counts as on the farm.
        sql = QStringLiteral("SELECT VisualID, AnimalID, MobID, PdkID FROM SA_AllAnimals WHERE %1 ((OffFarm = 0) OR (OffFarm IS NULL)) ORDER BY VisualID")
                  .arg(include ? QString() : QStringLiteral("(MobID = -99) AND (PdkID = -99) AND "));
        // The main screen's table takes the place of SA_AllAnimals in the finished statement, so
        // it must offer the same columns, OffFarm, MobID and PdkID included.
        if (rbMainAll->Checked())
            sql.replace(QStringLiteral("SA_AllAnimals"), IARMainTableName(), Qt::CaseInsensitive);
    } else if (Kind == 2) {
        // The inner join keeps only animals that are both detachable and in the main screen's
        // table.
        sql = rbMainAll->Checked() ? QStringLiteral("SELECT SADA.VisualID, SADA.AnimalID FROM SA_DetachableAnimals AS SADA INNER JOIN %1 AS IAR ON SADA.AnimalID "
                                                    "= IAR.AnimalID ORDER BY SADA.VisualID")
                                         .arg(IARMainTableName())
                                   : QStringLiteral("SELECT VisualID, AnimalID FROM SA_DetachableAnimals ORDER BY VisualID");
    } else {
        throw Exception(QStringLiteral("GroupSelect: Unsupported Filter Type (%1)").arg(Kind));
    }
    const std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        lbAnimals->Items().AddObject(q->FieldByName("VisualID")->AsString(), reinterpret_cast<TObject*>(qintptr(q->FieldByName("AnimalID")->AsInteger())));
    UpdateStatus();
}

QList<int> TfmSAGroupAction::ChosenAnimals() const
{
    QList<int> ids;
    for (int i = 0; i < lbAnimals->Count(); ++i)
        if (lbAnimals->Selected(i))
            ids << int(reinterpret_cast<qintptr>(lbAnimals->Items().Objects(i)));
    return ids;
}

// Writes to panels 0 and 1, which the constructor must already have added.
void TfmSAGroupAction::UpdateStatus()
{
    StatusBar1->Panels()[0]->SetText(QStringLiteral("%1 Animals Listed").arg(lbAnimals->Count()));
    StatusBar1->Panels()[1]->SetText(QStringLiteral("%1 Animals Selected").arg(lbAnimals->SelCount()));
}

void TfmSAGroupAction::ActionClick()
{
    const QString question =
        Kind == 1 ? QStringLiteral("Do you want to delete these animals and remove them from all transactions, including weights & traits?")
                  : QStringLiteral("Do you want to detach these animals from their mobs?\r\n\r\nNOTE: Animals with transactions after the detach date "
                                   "cannot be attached to another mob until the animal is removed from any such transactions.");
    // The form closes with OK whatever the answer; an error answered Abort ends the action silently.
    const auto close = qScopeGuard([this] { SetModalResult(mrOk); });
    // No and Cancel both leave here without any change, and the guard above still closes the form.
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), question) != mrYes)
        return;
    try {
        if (Kind == 1)
            GroupDelete();
        else
            Detach();
    } catch (const EAbort&) {
    }
}

// Every batch runs inside one outer transaction, so the batches limit the size of each statement
// and not what is kept. Either all chosen animals go or none do.
void TfmSAGroupAction::GroupDelete()
{
    TCursorGuard busy;
    // The maximum is kept at 1 or more so that an empty list does not give the bar an empty range.
    ProgressBar1->SetMax(std::max(1, lbAnimals->Count()));
    ProgressBar1->SetPosition(0);
    // Clears a request left from before, which would otherwise raise the cancel question at the
    // first animal.
    CancelRequest = false;
    TDatabase* db = CurrentDatabase();
    // Remembered so that a connection the caller already had open is not closed at the end.
    const bool wasConnected = db->Connected();
    if (!wasConnected)
        db->Open();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        QStringList batch;
        // OnBatch needs the size, so the batch is cleared last. Clearing is also what starts the
        // next batch, as the loop tests for an exact size.
        const auto removeBatch = [&] {
            RemoveAnimalsReferences(batch);
            transaction.CheckOpen();
            if (OnBatch)
                OnBatch(int(batch.size()));
            batch.clear();
        };
        bool stopped = false;
        for (int i = 0; i < lbAnimals->Count() && !stopped; ++i) {
            if (!lbAnimals->Selected(i))
                continue;
            batch << QString::number(int(reinterpret_cast<qintptr>(lbAnimals->Items().Objects(i))));
            ProgressBar1->StepIt();
            // The loop holds the user interface thread, so a click on Cancel can set CancelRequest
            // only while messages are handled here.
            Application->ProcessMessages();
            if (batch.size() == GroupDeleteBatchSize)
                removeBatch();
            // Looked at after each chosen animal. Any answer but Yes resets the request and the
            // delete goes on, while Yes ends the loop with the transaction uncommitted.
            if (CancelRequest) {
                if (AskYesNoCancel(Caption(), QStringLiteral("Warning"),
                                   QStringLiteral("Are you sure you want to cancel the group delete?\r\nIf you cancel the group delete, all changes will be "
                                                  "rolled back.")) == mrYes)
                    stopped = true;
                else
                    CancelRequest = false;
            }
        }
        // A stopped delete skips both the leftover batch and the commit, so leaving the scope
        // undoes the batches already removed.
        if (!stopped) {
            if (!batch.isEmpty())
                removeBatch();
            transaction.Commit();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The transaction's scope has rolled every batch back.
        ShowError(e, QStringLiteral("GroupDeleteAnimals"));
    }
    if (!wasConnected)
        db->Close();
}

// Reads dtpDate, so it may run only on a form built for detaching. Abort is passed on to
// ActionClick, which ends the action quietly; other errors are shown here.
void TfmSAGroupAction::Detach()
{
    TCursorGuard busy;
    try {
        DetachAnimalsFromMobs(ChosenAnimals(), dtpDate->Date());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("DetachAnimals"));
    }
}

namespace {

// The form keeps a pointer to the caller's list and not a copy. That holds because ShowModal
// returns before the reference goes out of use.
bool RunGroupAction(int kind, const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows)
{
    TfmSAGroupAction form(nullptr, kind);
    form.Passed = &animals;
    form.PassedAll = allRows;
    return form.ShowModal() == mrOk;
}

} // namespace

// True means the form closed with OK, which also happens when the question is answered No. It does
// not prove that animals were deleted.
bool ShowGroupDeleteAnimals(const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows)
{
    return RunGroupAction(1, animals, allRows);
}

bool ShowDetachAnimals(const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows)
{
    return RunGroupAction(2, animals, allRows);
}
