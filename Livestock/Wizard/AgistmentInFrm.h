#pragma once

#include "Livestock/Wizard/MobLines.h"

// Agistment in (page 111): another party's stock arriving to graze for an income per head per week.
// One line per arriving mob of the work table LSMobSelections (a new or existing mob from the mob
// dialog, the head, the owner and the weekly income); Finish writes one LS_MobStats row per line and
// books the head into the yards, inside the wizard's job transaction.
class TAgistmentInFrm : public TMobLinesPage {
public:
    explicit TAgistmentInFrm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TAgistmentInFrm"); }

    int RecordKind() const { return FRecordKind; }
    int TotalHead() const { return FTotalHead; }
    double TotalIncome() const { return FTotalIncome; }

    void kxWizardPanel1Create() override;
    void kxWizardPanel1Destroy() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    void kxWizardPanel1Cancel() override;
    // Tools, "Maintain Consignees...": the contacts list, then the owners offered again.
    void NewConsumableClick() override;
    void MobCodeCustomDlg() override;
    void UpdateTotals() override;
    bool CheckCanFinish() override;
    void btnSANClick() override;

private:
    void SetupLayout();
    void FillPickLists();
    void TallyChange();
    void PostRows();
    int FRecordKind = 1;
    int FTotalHead = 0;
    double FTotalIncome = 0;
};
