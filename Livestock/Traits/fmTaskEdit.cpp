// The Task dialog: a named, ordered set of traits and weight types recorded together.

#include "Livestock/Traits/TaskGrid.h"
#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"

#include "Animals/sa_FormUtils.h"

#include "Animals/sa_Rows.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

using namespace SaRows;

namespace {

// Lets the user build a task by moving entries between two grids, then saves the chosen ones in
// their order. AddTask and EditTask run the form modally and hand back the saved name only when it
// ends with mrOk. The constructor fills the chosen grid before the available one, because the
// available grid leaves out whatever is chosen already. After that the grids themselves hold the
// state: the handlers move rows between them, and OKClick checks the input and passes the chosen
// rows to SaveTask. Row 0 is not data in either grid, and a blank row 1 means an empty grid.
class TfmTaskEdit : public T_KeyForm {
public:
    // A negative taskID opens the form for a new task; zero or more loads that task.
    explicit TfmTaskEdit(int taskID)
        : T_KeyForm(nullptr, QStringLiteral("fmTaskEdit")), FTaskID(taskID)
    {
        SetCaption(QStringLiteral("Task"));
        SetDialogLook(*this, 640, 470);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), taskID < 0 ? QStringLiteral("Add Task") : QStringLiteral("Edit Task"));
        pnlTitle->SetBounds(0, 0, 640, 28);
        auto* l = new TLabel(this, QStringLiteral("lblTaskName"), QStringLiteral("Task Name"));
        l->SetBounds(12, 42, 90, 16);
        edtTaskName = new TEdit(this, QStringLiteral("edtTaskName"));
        edtTaskName->SetBounds(110, 38, 250, 22);
        edtTaskName->SetMaxLength(30);
        l = new TLabel(this, QStringLiteral("lblComment"), QStringLiteral("Comment"));
        l->SetBounds(12, 68, 90, 16);
        memComment = new TMemo(this, QStringLiteral("memComment"));
        memComment->SetBounds(110, 64, 510, 40);
        l = new TLabel(this, QStringLiteral("lblAvailable"), QStringLiteral("Available Traits"));
        l->SetBounds(12, 112, 200, 16);
        l = new TLabel(this, QStringLiteral("lblSelected"), QStringLiteral("Chosen Traits"));
        l->SetBounds(350, 112, 200, 16);
        grdAvailable = MakeTaskGrid(this, QStringLiteral("grdAvailable"));
        grdAvailable->SetBounds(12, 130, 250, 280);
        grdSelected = MakeTaskGrid(this, QStringLiteral("grdSelected"));
        grdSelected->SetBounds(350, 130, 250, 280);
        const auto button = [this](const char* name, const char* caption, int left, int top, int width = 70) {
            auto* b = new TButton(this, QString::fromLatin1(name), QString::fromUtf8(caption));
            b->SetBounds(left, top, width, 25);
            return b;
        };
        btnInclude = button("btnInclude", ">", 270, 150);
        btnInclude->SetHint(QStringLiteral("Add selected item to list"));
        btnIncAll = button("btnIncAll", ">>", 270, 180);
        btnExclude = button("btnExclude", "<", 270, 220);
        btnExclude->SetHint(QStringLiteral("Remove selected item from list"));
        btnExAll = button("btnExAll", "<<", 270, 250);
        btnUp = button("btnUp", "Up", 606, 150, 30);
        btnDown = button("btnDown", "Dn", 606, 180, 30);
        btnAddTrait = button("btnAddTrait", "Add Trait...", 12, 420, 120);
        btnEditTrait = button("btnEditTrait", "Edit Selected Trait...", 140, 420, 150);
        btnOK = button("btnOK", "&OK", 464, 438, 75);
        btnOK->SetDefault(true);
        btnCancel = button("btnCancel", "&Cancel", 545, 438, 75);
        // Cancel needs no click handler: its modal result ends the form, and the callers treat
        // every result but mrOk as no change.
        btnCancel->SetModalResult(mrCancel);
        btnCancel->SetCancel(true);

        btnInclude->OnClick = [this](TObject*) { MoveRow(grdAvailable, grdSelected); };
        btnExclude->OnClick = [this](TObject*) { MoveRow(grdSelected, grdAvailable); };
        btnIncAll->OnClick = [this](TObject*) { MoveAll(grdAvailable, grdSelected); };
        btnExAll->OnClick = [this](TObject*) { MoveAll(grdSelected, grdAvailable); };
        grdAvailable->OnDblClick = [this](TObject*) {
            if (HasRows(grdAvailable))
                MoveRow(grdAvailable, grdSelected);
        };
        grdSelected->OnDblClick = [this](TObject*) {
            if (HasRows(grdSelected))
                MoveRow(grdSelected, grdAvailable);
        };
        // Up and Down depend on which row is current, so a click in the grid has to refresh them.
        grdSelected->OnClick = [this](TObject*) { UpdateButtons(); };
        btnUp->OnClick = [this](TObject*) { Swap(-1); };
        btnDown->OnClick = [this](TObject*) { Swap(1); };
        btnAddTrait->OnClick = [this](TObject*) {
            QString name;
            if (!AddTraitItem(name))
                return;
            // The grid is rebuilt from the database so that the new trait shows in its sorted
            // place, then searched for the name to put the focus on it. If the filters keep the
            // trait out, no row matches and the focus stays where it is.
            FillAvailable();
            for (int r = 1; r < grdAvailable->RowCount(); ++r)
                if (grdAvailable->Cells(0, r) == name)
                    grdAvailable->FocusCell(0, r);
        };
        btnEditTrait->OnClick = [this](TObject*) { EditSelectedTrait(); };
        btnOK->OnClick = [this](TObject*) { OKClick(); };

        // With BreedPlan on but the carcase setting off, the carcase fields are kept out of the
        // available traits. FillAvailable applies this list to traits only, not to weight types.
        if (ProgramOptions.SA_BreedPlan && !GetConfigBoolean(clDataset, QStringLiteral("SA_BPCarCass"), false))
            FExcluded = GetCarcaseFieldNames();
        if (taskID >= 0) {
            auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_TaskList WHERE (TaskID = :ID)"), {{"ID", taskID}}, ooReRaise);
            if (!q->Eof()) {
                // The name is remembered as loaded so that OKClick can tell a renamed task from an
                // unchanged one.
                FLoadedName = TextOf(q.get(), "TaskName");
                edtTaskName->SetText(FLoadedName);
                memComment->SetText(TextOf(q.get(), "Comment"));
            }
            FillTaskItemsGrid(grdSelected, taskID);
        }
        // Must follow the filling of grdSelected, since FillAvailable asks Chosen about each name;
        // in the other order a task's own entries would show in both grids.
        FillAvailable();
        UpdateButtons();
        SetActiveControl(edtTaskName);
        DoCreate();
    }

    // Set by OKClick just before the form closes with mrOk, so it is meaningful only after that
    // result.
    QString SavedName;
    TPanel* pnlTitle = nullptr;
    TEdit* edtTaskName = nullptr;
    TMemo* memComment = nullptr;
    TkxCellGrid *grdAvailable = nullptr, *grdSelected = nullptr;
    TButton *btnInclude = nullptr, *btnIncAll = nullptr, *btnExclude = nullptr, *btnExAll = nullptr, *btnUp = nullptr, *btnDown = nullptr,
            *btnAddTrait = nullptr, *btnEditTrait = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

private:
    // An empty grid still has a row 1 with blank cells, so the row count alone can't tell whether
    // there are entries.
    static bool HasRows(TkxCellGrid* grid) { return !grid->Cells(0, 1).isEmpty() && !grid->Cells(1, 1).isEmpty(); }

    // Compares the name only, not the type column, and the match is case-sensitive.
    bool Chosen(const QString& name) const
    {
        for (int r = 1; r < grdSelected->RowCount(); ++r)
            if (!grdSelected->Cells(0, 1).isEmpty() && grdSelected->Cells(0, r) == name)
                return true;
        return false;
    }

    void FillAvailable()
    {
        ClearTaskGrid(grdAvailable);
        QString filter;
        // Each fragment ends with a space because it is inserted directly before ORDER BY. With
        // both options off the clause reads "IsCurrent<>0 AND (IsBreedPlan=0) AND (IsLambPlan=0)
        // ORDER BY ...".
        if (!ProgramOptions.SA_BreedPlan)
            filter += QStringLiteral("AND (IsBreedPlan=0) ");
        if (!ProgramOptions.SA_LambPlan)
            filter += QStringLiteral("AND (IsLambPlan=0) ");
        {
            // The inner block ends the life of this query before the one for weight types is
            // opened.
            auto q = OpenQuery(QStringLiteral("SELECT TraitLongName, TraitType FROM SA_TraitList WHERE IsCurrent<>0 %1ORDER BY TraitLongName").arg(filter), ooReRaise);
            for (; !q->Eof(); q->Next()) {
                const QString name = TextOf(q.get(), "TraitLongName");
                if (!FExcluded.contains(name) && !Chosen(name))
                    AppendTaskRow(grdAvailable, name, TraitTypeName(TextOf(q.get(), "TraitType")));
            }
        }
        // Only the spacing inside the conditions changes here; the weight types are filtered by
        // the same rule as the traits.
        filter.replace(QStringLiteral("IsBreedPlan=0"), QStringLiteral("IsBreedPlan = 0")).replace(QStringLiteral("IsLambPlan=0"), QStringLiteral("IsLambPlan = 0"));
        auto q = OpenQuery(QStringLiteral("SELECT WeightName FROM SA_WeightList WHERE IsCurrent<>0 %1ORDER BY WeightName").arg(filter), ooReRaise);
        for (; !q->Eof(); q->Next()) {
            const QString name = TextOf(q.get(), "WeightName");
            if (!Chosen(name))
                AppendTaskRow(grdAvailable, name, QStringLiteral("Weight"));
        }
    }

    void UpdateButtons()
    {
        const bool available = HasRows(grdAvailable), chosen = HasRows(grdSelected);
        btnInclude->SetEnabled(available);
        btnIncAll->SetEnabled(available);
        btnExclude->SetEnabled(chosen);
        btnExAll->SetEnabled(chosen);
        // Row 0 is not counted. With three entries RowCount is 4: on row 1 only Down is enabled,
        // on row 2 both are, and on row 3 only Up, since 3 < 3 fails.
        const int items = chosen ? grdSelected->RowCount() - 1 : 0;
        btnUp->SetEnabled(chosen && grdSelected->Row() >= 2);
        btnDown->SetEnabled(items >= 2 && grdSelected->Row() < grdSelected->RowCount() - 1);
    }

    void MoveRow(TkxCellGrid* from, TkxCellGrid* to)
    {
        // The current row can be row 0 or the blank row of an empty grid; neither may be moved.
        const int row = from->Row();
        if (row < 1 || from->Cells(0, row).isEmpty())
            return;
        // The copy comes before the removal, because the texts are read from the row about to go.
        AppendTaskRow(to, from->Cells(0, row), from->Cells(1, row));
        RemoveTaskRow(from, row);
        UpdateButtons();
    }

    void MoveAll(TkxCellGrid* from, TkxCellGrid* to)
    {
        for (int r = 1; r < from->RowCount(); ++r)
            if (!from->Cells(0, r).isEmpty())
                AppendTaskRow(to, from->Cells(0, r), from->Cells(1, r));
        // The source is cleared in one go after the copying, so the row numbers stay valid while
        // the loop runs.
        ClearTaskGrid(from);
        UpdateButtons();
    }

    // Moves the current entry by one place, -1 for up and 1 for down, by exchanging the texts of
    // both columns with its neighbour. At the first or last entry it does nothing: from row 1,
    // going up gives 0, which is refused.
    void Swap(int by)
    {
        const int row = grdSelected->Row(), other = row + by;
        if (row < 1 || other < 1 || other >= grdSelected->RowCount())
            return;
        for (int c = 0; c < 2; ++c) {
            const QString text = grdSelected->Cells(c, row);
            grdSelected->SetCells(c, row, grdSelected->Cells(c, other));
            grdSelected->SetCells(c, other, text);
        }
        // The focus follows the entry to its new row, so repeated clicks carry the same entry
        // further.
        grdSelected->FocusCell(grdSelected->Col(), other);
        UpdateButtons();
    }

    void EditSelectedTrait()
    {
        if (grdSelected->Cells(0, 1).isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Error"), QStringLiteral("Please select a trait to edit"));
            return;
        }
        grdSelected->setFocus();
        // Row 0 counts as the first entry here, so a name is looked up even when no data row is
        // current.
        const int row = std::max(1, grdSelected->Row());
        // A weight type has no trait to edit: its own dialog opens.
        QString name;
        if (grdSelected->Cells(1, row) == QLatin1String("Weight")) {
            const int weight = GetWeightIDByNameInt(grdSelected->Cells(0, row));
            if (weight >= 0 && EditWeightItem(weight, name))
                grdSelected->SetCells(0, row, name);
            return;
        }
        const int trait = GetTraitIDByNameInt(grdSelected->Cells(0, row));
        // Rows hold names rather than IDs, so the ID is looked up first, and a negative one opens
        // no dialog. After a confirmed edit the cell takes the new name, which SaveTask will later
        // receive.
        if (trait >= 0 && EditTraitItem(trait, name))
            grdSelected->SetCells(0, row, name);
    }

    void OKClick()
    {
        const QString name = edtTaskName->Text().trimmed();
        // An unchanged name of an existing task skips the uniqueness test. A new task is always
        // tested, even when the name is blank and so equals the empty FLoadedName.
        if (name != FLoadedName || FTaskID < 0) {
            if (!CheckNameUnique(QStringLiteral("SA_TaskList"), QStringLiteral("TaskName"), edtTaskName, Caption(),
                                 QStringLiteral("The task name \"%1\" already exist.\r\n\r\nPlease enter another name for this task.").arg(name),
                                 QStringLiteral("TaskID"), FTaskID))
                return;
        }
        if (EditTextMissing(edtTaskName, Caption(), QStringLiteral("\"Task Name\" must have a value")))
            return;
        if (grdSelected->Cells(0, 1).isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Warning"), QStringLiteral("You must selected at least one Trait for a Task"));
            grdSelected->setFocus();
            return;
        }
        QList<TTaskItem> items;
        // Rows are read from top to bottom, so the order set with Up and Down is the order handed
        // to SaveTask. The flag in each item tells a weight type from a trait.
        for (int r = 1; r < grdSelected->RowCount(); ++r)
            items.append({grdSelected->Cells(0, r), grdSelected->Cells(1, r) == QLatin1String("Weight")});
        // The returned ID replaces FTaskID, which is negative until a new task has been saved.
        FTaskID = SaveTask(FTaskID, name, memComment->Text(), items);
        SavedName = name;
        SetModalResult(mrOk);
    }

    // Negative while the task is new.
    int FTaskID;
    // Stays empty for a new task.
    QString FLoadedName;
    QStringList FExcluded;
};

} // namespace

// Returns true and sets name only after a confirmed save; on cancel the caller's string is left as
// it was.
bool AddTask(QString& name)
{
    TfmTaskEdit form(-1);
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SavedName;
    return true;
}

// Follows the same contract as AddTask; name receives the task's name even if it was not changed.
bool EditTask(int taskID, QString& name)
{
    TfmTaskEdit form(taskID);
    if (form.ShowModal() != mrOk)
        return false;
    name = form.SavedName;
    return true;
}
