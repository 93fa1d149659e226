#pragma once

#include "Shared/Shell/BaseForms.h"

#include <vector>

class TComboBox;
class TEdit;
class TLabel;

// The lot dialog: a lot's number, greasy weight, buyer's type, brand and bale count.
class Tls_NewLotForm : public T_KeyDlgForm {
public:
    // lotID 0 adds a lot.
    Tls_NewLotForm(TComponent* owner, int shearingID, int lotID);
    QString ClassName() const override { return QStringLiteral("Tls_NewLotForm"); }

    TEdit* edLotNumber = nullptr;
    TEdit* edGreasyKg = nullptr;
    TEdit* edType = nullptr;
    TComboBox* cbBrand = nullptr;
    TEdit* edBales = nullptr;
    int LotID = 0;

private:
    void btOKClick();
    int FShearingID = 0;
    QString FOldNumber;
    std::vector<int> FBrandIDs;
};
