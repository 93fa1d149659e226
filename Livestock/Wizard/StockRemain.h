#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class QTextEdit;
class TButton;
class TGroupBox;
class TLabel;
class TSpinEdit;

// The figures of one mob line of a move: the head moving and left behind, and the number changes made
// before the move (added, removed, dead, reinstated, used for rations, lost, found and strays), with
// the cause text of the line.
struct TStockAdjustmentFigures {
    int Moving = 0, Leaving = 0, Alter = 0, Remove = 0, Deaths = 0, ReinstDeaths = 0, Rations = 0, ReinstRations = 0, Losses = 0, Found = 0,
        StraysRemoved = 0, StraysIn = 0;
    QString Comment;
};

// The tally the figures leave of an original number: the increases added, the decreases taken.
int StockRemainNewTally(int original, const TStockAdjustmentFigures& figures);

// "Alter Livestock Numbers / Leave some in original paddock": splits a mob's corrected tally into the
// head moving and those left behind, and collects the number changes of the line. It only balances the
// numbers; the move page posts them. The causes of its deaths go to the line's rows of LSDeathCausesWork.
class TStockRemain : public TForm {
public:
    explicit TStockRemain(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TStockRemain"); }

    TLabel* lblTitle = nullptr;
    TGroupBox* gbMovements = nullptr;
    TSpinEdit* edtMoving = nullptr;
    TSpinEdit* edtLeaving = nullptr;
    TLabel* lblFrom = nullptr;
    TLabel* lblInto = nullptr;
    TGroupBox* gbAdjustments = nullptr;
    TSpinEdit* edtAlter = nullptr;
    TLabel* lblAlter = nullptr;
    TSpinEdit* edtRemove = nullptr;
    TLabel* lblRemove = nullptr;
    TSpinEdit* edtDeaths = nullptr;
    TButton* btDeathDetails = nullptr;
    TSpinEdit* edtReinstDeaths = nullptr;
    TSpinEdit* edtRations = nullptr;
    TSpinEdit* edtReinstRations = nullptr;
    TSpinEdit* edtLosses = nullptr;
    TSpinEdit* edtFound = nullptr;
    TSpinEdit* edtStraysIn = nullptr;
    TSpinEdit* edtStraysRemoved = nullptr;
    TLabel* stTotal = nullptr;
    TLabel* lblNewTally = nullptr;
    QTextEdit* reNote = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;

    // Set by the caller before the dialog shows.
    int JobNo = 0;
    int MobID = 0;
    int PdkID = 0;
    int LineNo = 0;
    int OriginalNumber = 0;

    // The edits from the figures and back.
    void SetFigures(const TStockAdjustmentFigures& figures);
    TStockAdjustmentFigures Figures() const;
    // The new tally, the total line and, after a count changed, Moving as the new tally less Leaving.
    void Recompute(bool afterAdjustment);
    int NewTally() const;
    // Hides the rows the pastoral-firm mode does without and lays the boxes out.
    void PrepareShow();
    // The causes of the line's deaths in the causes dialog.
    void DeathDetailsClick();
    // The balance check: true when the dialog may close with OK.
    bool CheckBalance();

private:
    void AddRow(TSpinEdit*& edit, TLabel*& label, const QString& name, const QString& caption, const QString& note, int& y);
    void SyncCauses();
    bool FRecomputing = false;
    QList<QPair<TSpinEdit*, TLabel*>> FRows;
};

// The dialog of a mob line of a move with the figures pre-set for the job, mob, paddock, line number
// (the negated index of the line) and tally; true on OK with the figures set. The title is the
// caller's ("Move Livestock out of %d in mob ...").
bool ShowStockRemainingDialog(TStockAdjustmentFigures& figures, int jobNo, int mobID, int pdkID, int lineNo, int tally, const QString& title);
