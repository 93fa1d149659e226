#pragma once

#include "Livestock/Wizard/MobLines.h"

#include "src/Platform/Rtl/DateTime.h"

#include <QHash>

class TBitBtn;
class TButton;
class TEdit;
class TLabel;
class TwwDBComboBox;

// The wizard page through which stock arrives from outside (purchases, page 107; transfers in, page
// 113; agistment returns, page 124: the farm's own mobs back from their agistment stations): one mob line per row of the work table LSMobSelections, each naming a new or existing mob (from
// the mob dialog), the head arriving, the destination paddock (the yards until one is chosen), the cost
// per head, the supplier and the PIC. Finish writes one LS_MobStats row per line with its share of the
// miscellaneous costs and books the head into the paddock, inside the wizard's job transaction.
class TPurchaseFrm : public TMobLinesPage {
public:
    explicit TPurchaseFrm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPurchaseFrm"); }

    TPanel* TipPanel = nullptr;
    TLabel* TipText = nullptr;
    TLabel* lbMiscCosts = nullptr;
    TEdit* eMiscCosts = nullptr;
    TwwDBComboBox* PdkCombo = nullptr;

    int RecordKind() const { return FRecordKind; }
    int TotalHead() const { return FTotalHead; }
    double TotalValue() const { return FTotalValue; }
    double MiscCosts() const;

    void kxWizardPanel1Create() override;
    void kxWizardPanel1Destroy() override;
    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Exit() override;
    void kxWizardPanel1Post() override;
    void kxWizardPanel1Cancel() override;
    // Tools, "Maintain Consignees...": the contacts list, then the suppliers offered again.
    void NewConsumableClick() override;
    // Opens the mob dialog for the current row (a new row when there is none).
    void MobCodeCustomDlg() override;
    void UpdateTotals() override;
    bool CheckCanFinish() override;
    // A return with individual animals in use: the animal page follows, so the page goes on rather
    // than finishing.
    bool ReturnAnimalsFollow() const;
    // A transfer in with individual animals in use: its animal page follows; the page may also finish.
    bool TransferAnimalsFollow() const;
    // Purchases and transfers in with individual animals in use choose each line's animals through
    // its head cell (the space bar there, or "&Animals...").
    bool ChoosesLineAnimals() const;
    // The animals of the current line chosen in the animal picker: the line takes their number (its
    // head raised to it when fewer), their average weight and price when they carry them.
    void IARTallyCustomDlg();
    TBitBtn* btnAnimals = nullptr;
    // Opens the job's stock advice notice (made at the first opening); its PIC becomes the one new
    // lines take.
    void btnSANClick() override;

private:
    void SetupDataEntryLayout();
    void FillPickLists();
    void NewRecsTallyChange();
    void NewRecsPdkIDChange();
    void NewRecsSupplierIDChange();
    void NewRecsCalcFields();
    void PostRows();
    void LinePosted() override;
    void PickReturningMob(const QString& before);
    void RestoreReturnDays();
    void PostReturnFromStation(int mobID, int arriving, int tally, const QString& nickname, TDateTime date, TDateTime time, bool first);
    QString StationName(int pdkID);
    int SumReturnedFromStation(int mobID, int stationID) const;
    // The names of the agistment stations of the return lines, by paddock.
    QHash<int, QString> FStationNames;
    int FRecordKind = 1;
    int FTotalHead = 0;
    double FTotalValue = 0;
    int FLastBreedID = 0;
    QString FCategory;
    // The current line's mob and paddock before it was edited (-1 before an insert).
    int FBeforeMobID = -1;
    int FBeforePdkID = -1;
};
