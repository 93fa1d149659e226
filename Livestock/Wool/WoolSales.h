#pragma once

#include "Shared/Shell/BaseForms.h"

#include <vector>

class TButton;
class TDateTimePicker;
class TEdit;
class TLabel;

// "New Wool Sale ...": a sale date and number for the shearing, refused when the shearing already has
// a sale of both.
class TWoolSaleForm : public T_KeyDlgForm {
public:
    TWoolSaleForm(TComponent* owner, int shearingID);
    QString ClassName() const override { return QStringLiteral("TWoolSaleForm"); }
    TDateTimePicker* dtSaleDate = nullptr;
    TEdit* edSaleNumber = nullptr;
    int SaleID = 0;

private:
    void btOKClick();
    int FShearingID = 0;
};

// "Wool Sale by Sale Details...": the shearing's sales one at a time, with their totals; a sale can
// be removed, which makes its lots unsold.
class TfmWoolSalesdetails : public TForm {
public:
    TfmWoolSalesdetails(TComponent* owner, int shearingID, const QString& shearingName);
    QString ClassName() const override { return QStringLiteral("TfmWoolSalesdetails"); }
    void ShowSale(int index);

    TLabel* lbTitle = nullptr;
    TLabel* lbViewOnly = nullptr;
    TButton* btnFirst = nullptr;
    TButton* btnPrior = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnLast = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnOK = nullptr;
    TLabel* Values[12] = {};

private:
    void Reload();
    void DeleteClick();
    int FShearingID = 0;
    std::vector<int> FSales;
    int FIndex = -1;
};
