#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TComboBox;
class TPanel;

// "Add Treatment Item...": makes a consumable no activity has yet a treatment item of the activity
// (veterinary consumables; supplementary feeds for "Feeding").
class TfrmLSActToConsum : public T_KeyDlgForm {
public:
    TfrmLSActToConsum(TComponent* owner, int activityID, bool feeding);
    QString ClassName() const override { return QStringLiteral("TfrmLSActToConsum"); }

    TPanel* pnlHead = nullptr;
    TComboBox* cbxProduct = nullptr;
    TButton* btnNew = nullptr;
    int ActivityID = 0;
    bool Feeding = false;
    int ConID = -1;
    void FillProducts();

private:
    void btOKClick();
    void btnNewClick();
};

// The ConID given to the activity, or -1.
int AddActivityConsumable(int activityID);
// Takes the consumable off the activity; true when a row changed.
bool RemoveActivityConsumable(int conID, int activityID);
