#pragma once

// The dialog that adds the bud count pairs of a new vintage, its targets left at 0 or copied from an
// earlier vintage.

#include "Shared/Shell/BaseForms.h"

#include <functional>

class TBitBtn;
class TCheckBox;
class TEdit;
class TLabel;
class TUpDown;
class QWidget;

// The "Copy From" row both bud count dialogs share: a read-only edit of the vintage, driven by an
// up-down over the vintages with target counts but the one given (nothing to choose, "0", without them).
struct TCopyFromVintage {
    TLabel* Label = nullptr;
    TEdit* Edit = nullptr;
    TUpDown* UpDown = nullptr;
};
TCopyFromVintage MakeCopyFromVintage(QWidget* parent, int left, int top);
void SetCopyFromRange(const TCopyFromVintage& row, int except);
// The vintage chosen; 0 when none, after saying "Please select a vintage to copy from".
int ChosenCopyFromVintage(const TCopyFromVintage& row);
// The OK and Cancel buttons of both dialogs; OK closes the dialog only when its job was done.
void MakeBudCountDialogButtons(TForm* dialog, TBitBtn*& ok, TBitBtn*& cancel);
// Runs the dialog's job; on success the dialog closes with OK, on an error that is shown it stays open.
void RunBudCountDialogJob(TForm* dialog, const std::function<void()>& job);

class TfrmTendroAddBudCount : public T_KeyForm {
public:
    explicit TfrmTendroAddBudCount(int vintage, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmTendroAddBudCount"); }

    // The up-down's range: the vintages with target counts, the new one left out.
    void SetCopyFromVintageRange();
    void BitBtn1Click();

    TEdit* edVintage = nullptr;
    TCheckBox* cbCopy = nullptr;
    TEdit* edVintage2 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

private:
    int FVintage;
    TCopyFromVintage FCopyFrom;
};

// Opens the dialog for the vintage; true when it ended with OK and the pairs were added.
bool AddBudCountVintage(int vintage);
