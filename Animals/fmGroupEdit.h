#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TAnimalObj;
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TGroupBox;
class TkxStringGrid;
class TLabel;
class TProgressBar;
class TRadioButton;
class TStatusBar;

// "Group Edit Details": one detail (a column of the animal record) of many animals changed at once,
// typed row by row into the grid or copied into the chosen rows from the editor above it. Nothing is
// written before "&Save Changes", which writes every changed row in one transaction.

// The born-by code of a text ("AI Sired (AI)": "AI") and back; empty for an unknown one.
QString BornByCodeOfText(const QString& text);
QString BornByTextOfCode(const QString& code);

// One row of the grid.
struct TGroupEditRow {
    std::unique_ptr<TAnimalObj> Animal;
    bool Selected = false;
    bool Changed = false;
    bool Protected = false;
    int BirthRank = -1;
    int WeanRank = -1;
    QString StoredSex;
};

class TfmGroupEdit : public T_KeyForm {
public:
    TfmGroupEdit(TComponent* owner, const QStringList& visualIDs, bool allRows);
    ~TfmGroupEdit() override;
    QString ClassName() const override { return QStringLiteral("TfmGroupEdit"); }

    // The key of the chosen detail ("NICKNAME").
    QString CurrentKey() const;
    void DetailChange();
    void LoadGrid();
    void UpdateGridClick();
    void ClearGridClick();
    // Writes every changed row in one transaction; false when it failed (nothing written).
    bool SaveChanges();
    void CloseClick();
    void SelectRows(int row, bool ctrl, bool shift);
    void SetAllSelected(int how); // 0 none, 1 all, 2 flip
    // A typed cell's value checked as it is left; false refuses it (the cell reverts).
    bool ValidateCell(int col, int row);
    // The cell holds a date (the birth or introduction date, a fate's date).
    bool IsDateCell(int col, int row) const;
    // The "Select a date" calendar under a date cell; its date goes into the cell.
    void PickCellDate(int col, int row);
    void ParentSearchClick(int row);

    QStringList Keys;
    QStringList Captions;
    QStringList PassedVIDs;
    bool PassedAll = false;
    std::vector<TGroupEditRow> Rows;
    bool Saved = false;
    TDateTime EarliestFateDate = 999999;

    TButton* btnSave = nullptr;
    TButton* btnHelp = nullptr;
    TButton* btnClose = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TGroupBox* grpEdit = nullptr;
    TComboBox* cbDetail = nullptr;
    TEdit* edtValue = nullptr;
    TDateTimePicker* dtpValue = nullptr;
    TEdit* edtParent = nullptr;
    TButton* btnParent = nullptr;
    TComboBox* cbValue = nullptr;
    TCheckBox* chkValue = nullptr;
    TLabel* lblValue2 = nullptr;
    TDateTimePicker* dtpValue2 = nullptr;
    TEdit* edtComment = nullptr;
    TButton* btnUpdateGrid = nullptr;
    TButton* btnClearGrid = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnUnselectAll = nullptr;
    TButton* btnInvert = nullptr;
    TkxStringGrid* grdAnimals = nullptr;
    TRadioButton* rbMainSelected = nullptr;
    TRadioButton* rbMainAll = nullptr;
    TStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildDetailList();
    void BuildPickLists();
    QStringList ListFor(const QString& key) const;
    void UpdateStatus();
    void MarkChanged(int row);
    // The typed text of a date cell read as a date of the user's format and shown in the short date
    // format; false (with the message, the cell back to its text before typing) when it is none.
    bool ReadDateCell(int col, int row);
    // The parent chosen in the box above the grid.
    int ParentAID = -1;
    QString ParentText;
    QStringList Fates, Breeds;
    QList<int> FateIDs, BreedIDs;
    QString FarmWord;
    int Anchor = -1;
    bool Shown = false;
    bool Loading = false;
};

// A date typed in a date cell, read in the user's date format (day, month and year in the order of the
// short date format, its separator, a two-digit year or none for this year); false when it is no date.
bool ReadGroupEditDate(const QString& text, TDateTime& date);

// The replay of the stocked paddocks that a saved fate change asks for, from the date (replaceable).
std::function<void(TDateTime)>& GroupEditReplay();

// "Group Edit Details...": the animals passed in (their visual IDs) and whether they are all the main
// screen's rows; true when anything was saved.
bool ShowGroupEdit(const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows);
