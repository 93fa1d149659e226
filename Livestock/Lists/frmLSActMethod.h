#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TComboBox;
class TPanel;

// "Activity Methods": links a method to an activity (LS_ActMethod), choosing one the activity does not
// have yet or typing a new one, which is added to the methods master list.
class TfrmLSActMethod : public T_KeyDlgForm {
public:
    TfrmLSActMethod(TComponent* owner, int activityID);
    QString ClassName() const override { return QStringLiteral("TfrmLSActMethod"); }

    TPanel* pnlHead = nullptr;
    TComboBox* cbxMethod = nullptr;
    TButton* btnNew = nullptr;
    int ActivityID = 0;
    // The method chosen on OK.
    int MethodID = -1;
    // Builds the methods offered: those not linked to the activity yet, each name once.
    void FillMethods();

private:
    void btOKClick();
    void btnNewClick();
    QStringList FLinked;
};

// The MethodId linked to the activity, or -1.
int AddActivityMethod(int activityID);
// True when a link went.
bool RemoveActivityMethod(int activityID, int methodID);
