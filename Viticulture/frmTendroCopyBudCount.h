#pragma once

// The dialog that copies the target bud counts of an earlier vintage into the vintage shown.

#include "Viticulture/frmTendroAddBudCount.h"

class TBitBtn;
class TCheckBox;
class TEdit;
class TUpDown;

class TfrmTendroCopyBudCount : public T_KeyForm {
public:
    explicit TfrmTendroCopyBudCount(int vintage, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmTendroCopyBudCount"); }

    void BitBtn1Click();

    TEdit* edVintage = nullptr;
    TCheckBox* cbOverwrite = nullptr;
    TEdit* edVintage2 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

private:
    int FVintage;
    TCopyFromVintage FCopyFrom;
};

// Opens the dialog for the vintage to copy into; true when it ended with OK and the targets were copied.
bool CopyBudCountTargets(int vintage);
