#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QStringList>

class TCheckBox;
class TDataSource;
class TkxDBDateEdit;
class TkxTable;
class TLabel;
class TPanel;
class TStringList;
class TwwDBGrid;

// Pasture covers (kg dry matter a hectare) and growth rates of paddocks, written as paddock records of
// PastureRecs. From the main window every paddock on a date chosen in the dialog; at a move the source
// paddocks as "out" paddocks beside the destinations as "in" paddocks, on the move's date, their
// records linked to the move by MoveJobNo. One line of the work table PastureCoversWork per grid line.
class TPastureCoversForm : public T_KeyDlgForm {
public:
    explicit TPastureCoversForm(TComponent* owner = nullptr);
    ~TPastureCoversForm() override;
    QString ClassName() const override { return QStringLiteral("TPastureCoversForm"); }

    TPanel* pnlTitle = nullptr;
    TLabel* la1 = nullptr;
    TkxDBDateEdit* deDate = nullptr;
    TCheckBox* cbxIndicatorPdks = nullptr;
    TLabel* la2 = nullptr;
    TwwDBGrid* grd = nullptr;
    TButton* btApply = nullptr;
    TkxTable* tbPastureRecs = nullptr;
    TDataSource* dsPastureRecs = nullptr;

    // Set before LoadPastureCovers: the move's job number (0 none) and its paddocks (empty: no move).
    int MoveJobNo = 0;
    QStringList OutPdkIDs;
    QList<int> InPdkIDs;

    bool AtMove() const { return !OutPdkIDs.isEmpty(); }
    TDateTime CoverDate() const;
    void LoadPastureCovers();
    // Whether the lines without results may be left out (asked when some lack one).
    bool ConfirmMissingResults();
    void SavePastureCovers();
    void btOKClick();
    void btApplyClick();

private:
    void AreaChanged(bool to, bool percentage);
    bool FLoading = false;
};

// The dialog at a move: the source paddock IDs, the wizard's destination list (TPdkID objects), the
// move's job number and the date.
void ShowPastureCovers(const QStringList& outPdkIDs, const TStringList* destinations, int moveJobNo, TDateTime date);
// The main window's "Pasture Covers...": every paddock, today's date, no move.
void ShowPastureCoversDialog();
