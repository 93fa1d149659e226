#pragma once

#include "Shared/Shell/BaseForms.h"

class TCheckBox;
class TkxPanel;
class TLabel;
class TRadioButton;

// Flags of the crop record delete confirmation.
constexpr int crdSowing = 1;          // a sowing or planting record
constexpr int crdFodder = 2;          // a fodder record
constexpr int crdPerennialConfig = 4; // the crop has a perennial crop configuration
constexpr int crdWholeJob = 8;        // a whole job of several records is deleted

// Tells what deleting a crop's sowing (or fodder) record does to its other records and asks whether
// they are kept (their costs assigned to the paddock) or deleted, and whether the perennial crop's
// configuration goes too. The deletion is the caller's.
class TCropRecDeleteForm : public T_KeyDlgForm {
public:
    TCropRecDeleteForm(TComponent* owner, int Flags);
    QString ClassName() const override { return QStringLiteral("TCropRecDeleteForm"); }

    TkxPanel* Panel2 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TRadioButton* rbNoDelete = nullptr;
    TRadioButton* rbDelete = nullptr;
    TkxPanel* pnlPerennialConfigDelete = nullptr;
    TLabel* lblDeletePerennialConfig = nullptr;
    TCheckBox* cbxDeletePerennialConfig = nullptr;

    bool KeepOtherRecords = true;
    bool DeleteConfiguration = false;

private:
    void OKClick();
    int FFlags = 0;
    QString FRecordName;
};

// Shows the dialog; true when the user confirmed with OK. The outputs start as true and false and are
// what the dialog holds when it closes.
bool ConfirmCropRecordDelete(int Flags, bool& KeepOtherRecords, bool& DeleteConfiguration);
