// The group entry of a task's traits and weights for the animals the Individual Animal Records screen
// lists: values typed once and written to every selected animal.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"

#include "Animals/fmIARMain.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_Rows.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace SaRows;

namespace {

enum { colTrait = 0, colDate, colValue, colComment };

// The grid of a task's values: cells the shown animal cannot take are neither chosen nor edited and are
// painted in the scheme's colour for read-only cells; a number is shown to its item's decimal places
// once the cell is left.
class TGroupEntryGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    std::function<bool(int col, int row)> CanEdit;
    std::function<void(int col, int row)> CellLeft;

    bool SelectCell(int col, int row) override
    {
        if (CanEdit && !CanEdit(col, row))
            return false;
        if (CellLeft && (col != Col() || row != Row())) {
            // The cell's typed text first reaches the cell, then it is shown to its decimals.
            HideEditor();
            CellLeft(Col(), Row());
        }
        return TkxCellGrid::SelectCell(col, row);
    }

    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TkxCellStates state) override
    {
        if ((state & csFixed) || !CanEdit || CanEdit(col, row)) {
            TkxCellGrid::DrawCell(painter, col, row, rect, state);
            return;
        }
        painter.fillRect(rect, ColorToQColor(kxGlobal()->DBGrid.ReadOnly.Color));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Cells(col, row));
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (CanEdit && index.isValid() && !CanEdit(index.column(), index.row()))
            return false;
        return TkxCellGrid::edit(index, trigger, event);
    }
};

struct TTask {
    int ID = -1;
    QString Name, Comment;
    QList<TTraitDef> Items;
};

class TfmTraitsDataEntry : public T_KeyForm {
public:
    explicit TfmTraitsDataEntry(bool edit)
        : T_KeyForm(nullptr, QStringLiteral("fmTraitsDataEntry")), FEdit(edit)
    {
        SetCaption(QStringLiteral("Individual Animal Record"));
        SetDialogLook(*this, 760, 500);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), edit ? QStringLiteral("Group Edit Trait(s)") : QStringLiteral("Group Add Trait(s)"));
        pnlTitle->SetBounds(0, 0, 760, 28);
        lstAnimals = new TListBox(this, QStringLiteral("lstAnimals"));
        lstAnimals->SetBounds(8, 36, 200, 420);
        lstAnimals->SetMultiSelect(true);
        auto* l = new TLabel(this, QStringLiteral("lblTask"), QStringLiteral("&Task"));
        l->SetBounds(220, 40, 60, 16);
        cbxTask = new TComboBox(this, QStringLiteral("cbxTask"));
        cbxTask->SetStyle(csDropDownList);
        cbxTask->SetBounds(290, 36, 250, 22);
        lblTaskComment = new TLabel(this, QStringLiteral("lblTaskComment"), QString());
        lblTaskComment->SetBounds(290, 62, 450, 16);
        l = new TLabel(this, QStringLiteral("lblDefaultDate"), edit ? QStringLiteral("&Date of Traits to Edit") : QStringLiteral("&Default Date for Traits"));
        l->SetBounds(220, 90, 140, 16);
        dtpDefault = new TDateTimePicker(this, QStringLiteral("dtpDefault"));
        dtpDefault->SetBounds(370, 86, 110, 22);
        dtpDefault->SetDate(Date());
        btnToday = new TButton(this, QStringLiteral("btnToday"), QStringLiteral("To&day"));
        btnToday->SetBounds(486, 85, 60, 25);
        btnApplyDate = new TButton(this, QStringLiteral("btnApplyDate"), QStringLiteral("Appl&y to All Trait(s)"));
        btnApplyDate->SetBounds(552, 85, 140, 25);
        btnApplyDate->SetVisible(!edit);
        grdTraits = new TGroupEntryGrid(this, QStringLiteral("grdTraits"));
        grdTraits->SetBounds(220, 118, 530, 300);
        grdTraits->SetColCount(4);
        grdTraits->SetRowCount(2);
        grdTraits->SetFixedRows(1);
        grdTraits->SetFixedCols(edit ? 2 : 1);
        grdTraits->SetEditing(true);
        const char* titles[] = {"Trait", "Date", "Value", "Comment"};
        const int widths[] = {150, 90, 110, 160};
        for (int c = 0; c < 4; ++c) {
            grdTraits->SetCells(c, 0, QString::fromLatin1(titles[c]));
            grdTraits->SetColWidths(c, widths[c]);
        }
        grdTraits->SetEnabled(false);
        // In the grid's place while the dataset has no task to enter: where tasks are made.
        lblNoTasks = new TLabel(this, QStringLiteral("lblNoTasks"), NoTasksText());
        lblNoTasks->SetBounds(220, 118, 530, 64);
        lblNoTasks->SetWordWrap(true);
        lblNoTasks->SetVisible(false);
        btnApply = new TButton(this, QStringLiteral("btnApply"), QStringLiteral("A&pply Value(s) to Selected Animal(s)"));
        btnApply->SetBounds(220, 428, 250, 25);
        btnTools = new TButton(this, QStringLiteral("btnTools"), QStringLiteral("T&ools"));
        btnTools->SetBounds(590, 428, 80, 25);
        popTools = new TPopupMenu(this, QStringLiteral("popTools"));
        const auto item = [this](const char* name, const char* caption, std::function<void()> action) {
            auto* entry = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
            entry->OnClick = [action](TObject*) { action(); };
            popTools->Items()->Add(entry);
            return entry;
        };
        item("mniSelectAll", "Select All", [this] { SelectAnimals(1); });
        item("mniUnselectAll", "Un-Select All", [this] { SelectAnimals(0); });
        item("mniInvert", "Invert Selection", [this] { SelectAnimals(-1); });
        const char* shows[] = {"Show Nickname", "Show Other ID", "Show Tattoo", "Show Electronic ID", "Show Sex"};
        for (int option = 1; option <= 5; ++option) {
            TMenuItem* show = item(qPrintable(QStringLiteral("mniShow%1").arg(option)), shows[option - 1], [] {});
            show->OnClick = [this, show, option](TObject*) {
                show->SetChecked(!show->Checked());
                SetIDDisplayOption(option, show->Checked());
                ShowAnimalTexts();
            };
            FShowItems << show;
        }
        btnTools->OnClick = [this](TObject*) {
            const QPoint p = btnTools->ClientToScreen(QPoint(0, btnTools->Height()));
            popTools->Popup(p.x(), p.y());
        };
        btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
        btnClose->SetBounds(676, 428, 75, 25);
        btnClose->SetModalResult(mrCancel);
        btnClose->SetCancel(true);
        stbStatus = new TLabel(this, QStringLiteral("stbStatus"), QString());
        stbStatus->SetBounds(8, 468, 600, 16);

        cbxTask->OnChange = [this](TObject*) { ChooseTask(); };
        lstAnimals->OnClick = [this](TObject*) { AnimalsClicked(); };
        btnToday->OnClick = [this](TObject*) {
            dtpDefault->SetDate(Date());
            if (FEdit)
                ChooseTask();
        };
        btnApplyDate->OnClick = [this](TObject*) {
            for (int r = 1; r < grdTraits->RowCount(); ++r)
                if (r - 1 < FRows.size())
                    grdTraits->SetCells(colDate, r, DateToStr(dtpDefault->Date()));
        };
        btnApply->OnClick = [this](TObject*) { Apply(); };
        grdTraits->OnGetPickList = [this](int col, int row) { return ValueChoices(col, row); };
        grdTraits->CanEdit = [this](int col, int row) { return CellEditable(col, row); };
        grdTraits->CellLeft = [this](int col, int row) { FormatNumberCell(col, row); };
        Load();
        DoCreate();
    }

    bool Saved = false;
    TPanel* pnlTitle = nullptr;
    TListBox* lstAnimals = nullptr;
    TComboBox* cbxTask = nullptr;
    TLabel *lblTaskComment = nullptr, *stbStatus = nullptr, *lblNoTasks = nullptr;

    static QString NoTasksText()
    {
        return QStringLiteral("This dataset has no task yet. A task names the traits and weights that are entered together: make one under "
                              "Configuration, \"Individual Animal Traits, Tasks, Weights, Breed Values and Indexes...\", on its page \"Task Items\" "
                              "(a weight of a task is a weight type of the page \"Weight Items\"), then open this window again.");
    }
    TDateTimePicker* dtpDefault = nullptr;
    TGroupEntryGrid* grdTraits = nullptr;
    TButton *btnToday = nullptr, *btnApplyDate = nullptr, *btnApply = nullptr, *btnClose = nullptr, *btnTools = nullptr;
    TPopupMenu* popTools = nullptr;

private:
    // 1 selects, 0 deselects, -1 inverts every animal of the list.
    void SelectAnimals(int how)
    {
        for (int i = 0; i < lstAnimals->Count(); ++i)
            lstAnimals->SetSelected(i, how < 0 ? !lstAnimals->Selected(i) : how == 1);
        AnimalsClicked();
    }

    // Every entry's text by the identity display settings.
    void ShowAnimalTexts()
    {
        for (int i = 0; i < int(FAnimalObjects.size()); ++i)
            lstAnimals->Items().SetStrings(i, GetAnimalDisplayText(FAnimalObjects.at(i).get()));
    }

    void Load()
    {
        {
            auto q = OpenQuery(QStringLiteral("SELECT * FROM %1 ORDER BY VisualID").arg(IARMainTableName()), ooReRaise);
            for (; !q->Eof(); q->Next()) {
                auto animal = std::make_unique<TAnimalObj>();
                animal->LoadFromDataset(q.get());
                FAnimals << q->FieldByName("AnimalID")->AsInteger();
                lstAnimals->Items().Add(GetAnimalDisplayText(animal.get()));
                FAnimalObjects.push_back(std::move(animal));
            }
        }
        {
            auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_TaskList ORDER BY TaskName"), ooReRaise);
            for (; !q->Eof(); q->Next())
                FTasks.append({q->FieldByName("TaskID")->AsInteger(), TextOf(q.get(), "TaskName"), TextOf(q.get(), "Comment"), {}});
        }
        for (TTask& task : FTasks) {
            auto q = OpenQuery(QStringLiteral("SELECT TraitID, TraitType FROM SA_TaskRecs WHERE (TaskID = :ID) ORDER BY [Order]"), {{"ID", task.ID}}, ooReRaise);
            for (; !q->Eof(); q->Next()) {
                const int id = q->FieldByName("TraitID")->AsInteger();
                const TTraitDef def = TextOf(q.get(), "TraitType") == QLatin1String("T") ? LoadTraitDef(id) : LoadWeightDef(id);
                if (def.ID >= 0)
                    task.Items << def;
            }
            cbxTask->Items().Add(task.Name);
        }
        const bool noTasks = FTasks.isEmpty();
        lblNoTasks->SetVisible(noTasks);
        grdTraits->SetVisible(!noTasks);
        cbxTask->SetEnabled(!noTasks);
        btnApply->SetEnabled(!noTasks);
        btnApplyDate->SetEnabled(!noTasks);
        LoadIDDisplayOptions();
        const TIDDisplayOptions& shown = IDDisplayOptions();
        const bool ticks[] = {shown.Nickname, shown.OtherID, shown.Tattoo, shown.ElectronicID, shown.Sex};
        for (int i = 0; i < FShowItems.size(); ++i)
            FShowItems.at(i)->SetChecked(ticks[i]);
        if (!FAnimals.isEmpty())
            lstAnimals->SetSelected(0, true);
        ShowStatus();
    }

    void ShowStatus()
    {
        stbStatus->SetCaption(QStringLiteral(" Number of Animals: %1    Number Selected: %2").arg(FAnimals.size()).arg(lstAnimals->SelCount()));
    }

    // The task's items as grid rows, and which animals hold a value of each (Group Edit: those that have
    // one on the date; Group Add: every animal).
    void ChooseTask()
    {
        const int at = cbxTask->ItemIndex();
        FRows.clear();
        FPresent.clear();
        grdTraits->SetRowCount(2);
        for (int c = 0; c < 4; ++c)
            grdTraits->SetCells(c, 1, QString());
        if (at < 0)
            return;
        const TTask& task = FTasks.at(at);
        lblTaskComment->SetCaption(task.Comment);
        for (int i = 0; i < task.Items.size(); ++i) {
            grdTraits->SetRowCount(i + 2);
            grdTraits->SetCells(colTrait, i + 1, QLatin1Char(' ') + task.Items.at(i).Name);
            grdTraits->SetCells(colDate, i + 1, DateToStr(dtpDefault->Date()));
            FRows << task.Items.at(i);
        }
        for (const int animal : FAnimals) {
            QList<int> present;
            for (const TTraitDef& item : FRows) {
                TTraitValue unused;
                if (!FEdit || FindRecordedValue(animal, item, std::floor(dtpDefault->Date()), unused))
                    present << item.ID;
            }
            FPresent << present;
        }
        grdTraits->SetEnabled(true);
        AnimalsClicked();
    }

    // Values shown for the one animal selected; every row emptied otherwise.
    void AnimalsClicked()
    {
        ShowStatus();
        for (int r = 1; r <= FRows.size(); ++r) {
            grdTraits->SetCells(colDate, r, DateToStr(dtpDefault->Date()));
            grdTraits->SetCells(colValue, r, QString());
            grdTraits->SetCells(colComment, r, QString());
        }
        FShown = -1;
        grdTraits->viewport()->update();
        if (lstAnimals->SelCount() != 1 || FRows.isEmpty())
            return;
        int shown = -1;
        for (int i = 0; i < FAnimals.size(); ++i)
            if (lstAnimals->Selected(i))
                shown = i;
        FShown = shown;
        for (int r = 0; r < FRows.size(); ++r) {
            TTraitValue v;
            if (!FindRecordedValue(FAnimals.at(shown), FRows.at(r), std::floor(dtpDefault->Date()), v))
                continue;
            const TTraitDef& item = FRows.at(r);
            grdTraits->SetCells(colDate, r + 1, DateToStr(v.Date));
            const int type = item.IsWeight ? 0 : item.TypeIndex;
            grdTraits->SetCells(colValue, r + 1,
                                type == 0 ? FloatToStr(v.Number) : type == 3 ? (v.YesNo ? QStringLiteral("Yes") : QStringLiteral("No"))
                                          : type == 4 ? (v.DateValue > 0 ? DateToStr(v.DateValue) : QString())
                                                      : v.Text);
            grdTraits->SetCells(colComment, r + 1, v.Comment);
        }
    }

    // A list item's values (its list split at the commas) and a yes/no item's "Yes" and "No".
    QStringList ValueChoices(int col, int row) const
    {
        if (col != colValue || row < 1 || row > FRows.size())
            return {};
        const TTraitDef& item = FRows.at(row - 1);
        if (item.IsWeight)
            return {};
        if (item.TypeIndex == 2)
            return SplitListItems(item.ListItem);
        if (item.TypeIndex == 3)
            return {YesNoText(true), YesNoText(false)};
        return {};
    }

    // In Group Edit, the one animal shown takes values only for the items it has on the date.
    bool CellEditable(int col, int row) const
    {
        if (!FEdit || cbxTask->ItemIndex() < 0 || FShown < 0 || (col != colValue && col != colComment) || row < 1 || row > FRows.size())
            return true;
        return FPresent.value(FShown).contains(FRows.at(row - 1).ID);
    }

    void FormatNumberCell(int col, int row)
    {
        if (col != colValue || row < 1 || row > FRows.size())
            return;
        const TTraitDef& item = FRows.at(row - 1);
        if (!item.IsWeight && item.TypeIndex != 0)
            return;
        bool ok = false;
        const double value = grdTraits->Cells(col, row).trimmed().toDouble(&ok);
        if (ok)
            grdTraits->SetCells(col, row, FormatFloat(DecimalFormatMask(item.DecimalPlaces), value));
    }

    // Every cell is checked first; then the values of the selected animals are written in one go.
    void Apply()
    {
        if (cbxTask->ItemIndex() < 0)
            return;
        QList<TGroupRow> rows;
        for (int r = 0; r < FRows.size(); ++r)
            rows.append({FRows.at(r), grdTraits->Cells(colDate, r + 1), grdTraits->Cells(colValue, r + 1).trimmed(), grdTraits->Cells(colComment, r + 1)});
        const QString refusal = CheckGroupRows(rows);
        if (!refusal.isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Problem"), refusal);
            return;
        }
        QList<TGroupAnimal> animals;
        for (int i = 0; i < FAnimals.size(); ++i)
            if (lstAnimals->Selected(i))
                animals.append({FAnimals.at(i), FPresent.value(i)});
        ApplyGroupRows(rows, animals);
        Saved = true;
    }

    bool FEdit;
    QList<int> FAnimals;
    QList<TTask> FTasks;
    QList<TTraitDef> FRows;
    QList<QList<int>> FPresent;
    int FShown = -1; // the one animal selected, whose values the grid shows
    std::vector<std::unique_ptr<TAnimalObj>> FAnimalObjects;
    QList<TMenuItem*> FShowItems;
};

} // namespace

bool ShowGroupTraitEntry(bool edit)
{
    TfmTraitsDataEntry form(edit);
    form.ShowModal();
    return form.Saved;
}
