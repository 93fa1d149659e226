#pragma once

#include "Shared/Shell/BaseForms.h"

#include "src/Platform/Rtl/Variant.h"

#include <memory>

class TButton;
class TDBCheckBox;
class TDBEdit;
class TDataSet;
class TLabel;
class TkxQuery;
class TwwDBComboBox;

// A livestock consumable: a veterinary treatment (Consumables Type 16) tied to its livestock
// activity, or a supplementary feed (Type 32) with its daily ration and trail-feeding flow rate.
class TfrmLSConsum : public T_KeyDlgDBTranForm {
public:
    TfrmLSConsum(TComponent* owner, bool feed);
    ~TfrmLSConsum() override;
    QString ClassName() const override { return QStringLiteral("TfrmLSConsum"); }

    TDBEdit* edName = nullptr;
    TwwDBComboBox* cbxPurchUnits = nullptr;
    TwwDBComboBox* cbxApplUnits = nullptr;
    TDBEdit* edCost = nullptr;
    TLabel* lbWithHold = nullptr;
    TDBEdit* edWithHold = nullptr;
    TDBEdit* edESI = nullptr;
    TLabel* lbActivity = nullptr;
    TwwDBComboBox* cbActivity = nullptr;
    TButton* btNew = nullptr;
    TDBEdit* edKgsPerSec = nullptr;
    TDBCheckBox* cbHGP = nullptr;
    TDBEdit* edCACode = nullptr;
    TDBCheckBox* cbCurrentlyInUse = nullptr;

    // The dialog's own query over the livestock consumables.
    TkxQuery* Query() const { return FQuery.get(); }
    // Opens the query and appends a row with the kind's defaults, or locates the row; false when it is
    // missing.
    void Append();
    bool Locate(int ConID);
    TModalResult Execute();
    bool Renamed() const { return FRenamed; }

private:
    void cbxPurchUnitsChange();
    void btNewClick();
    void btOKClick();
    bool Refuse(const QString& message, class TControl* focus);
    bool FFeed;
    bool FAddMode = true;
    bool FOpening = false;
    bool FRenamed = false;
    QString FStoredName;
    int FOldPurchase = -1, FOldAppl = -1;
    Variant FOldActivity;
    std::unique_ptr<TkxQuery> FQuery;
};

int AddVetConsumable();
int AddVetConsumableForActivity(int ActivityId);
bool EditVetConsumable(int ConID, bool flag = false);
int AddFeedConsumable();
bool EditFeedConsumable(int ConID, bool flag = false);
bool DeleteLivestockConsumable(TDataSet* query);
