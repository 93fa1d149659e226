#pragma once

#include "Shared/Shell/BaseForms.h"

#include <vector>

class TButton;
class TComboBox;
class TEdit;
class TLabel;

// "Wool Lots Test Results": lot by lot, the tests, greasy price and sale of the shearing's lots, with
// clean weight, clean price, total value and the predicted hauteur derived from them.
class TWoolTestsForm : public T_KeyDlgForm {
public:
    TWoolTestsForm(TComponent* owner, int shearingID);
    QString ClassName() const override { return QStringLiteral("TWoolTestsForm"); }

    // Shows the lot; false when the shearing has no such lot.
    bool ShowLot(int lotID);
    // Stores the lot shown when anything of it was changed.
    void PostIfEditing();

    static constexpr int FieldCount = 12;
    TEdit* Edits[FieldCount] = {};
    TLabel* lbBrand = nullptr;
    TLabel* lbType = nullptr;
    TLabel* lbLotNumber = nullptr;
    TLabel* lbCWeight = nullptr;
    TLabel* lbCPrice = nullptr;
    TLabel* lbHauteur = nullptr;
    TComboBox* cbSale = nullptr;
    TButton* btnNewSale = nullptr;
    TButton* btnFirst = nullptr;
    TButton* btnPrior = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnLast = nullptr;
    bool Changed = false;

private:
    void FillSales();
    void Derive();
    void Move(int delta, bool toEnd);
    double Value(const char* field) const;
    int FShearingID = 0;
    std::vector<int> FLots;
    std::vector<int> FSaleIDs;
    int FIndex = -1;
    bool FLoading = false;
    bool FDirty = false;
};
