#pragma once

#include "Shared/Shell/BaseForms.h"

class TDBEdit;
class TDataSet;

// A user's own livestock activity (LS_Activity): the veterinary treatments and manual tasks done to a
// mob, added and renamed in a one-field dialog.
class TfrmLSActivityMaint : public T_KeyDlgDBTranForm {
public:
    explicit TfrmLSActivityMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmLSActivityMaint"); }

    TDBEdit* edActivity = nullptr;
    TModalResult ShowOn(TDataSet* activities, const QString& caption);

private:
    void btOKClick();
    QString FStoredName;
};

int AddLivestockActivity();
bool EditLivestockActivity(int ActivityId);
// Deletes the activity and its methods and clears it from the consumables; asks with the number of
// rows unless the caller's transaction is open, which is then left to the caller.
bool DeleteLivestockActivity(int ActivityId);
