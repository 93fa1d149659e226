#pragma once

#include "Shared/Shell/BaseForms.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;

// The wool brand dialog: a brand's short name (unique), its wool type and, in New Zealand, its long
// name and whether it is current. Written with bound values on OK.
class TWoolBrandForm : public T_KeyDlgForm {
public:
    // brandID -1 adds a brand.
    TWoolBrandForm(TComponent* owner, int brandID);
    QString ClassName() const override { return QStringLiteral("TWoolBrandForm"); }

    TPanel* paHeading = nullptr;
    TEdit* edBrand = nullptr;
    TComboBox* cbWoolType = nullptr;
    TLabel* lbLongName = nullptr;
    TEdit* edLongName = nullptr;
    TCheckBox* cbCurrent = nullptr;

    int BrandID = -1;
    // Whether the brand of the ID was found (the dialog then edits it).
    bool Editing = false;
    // Writes the brand (a new one takes a key from the record-ID counter); errors reach the caller.
    void SaveData();

private:
    void btOKClick();
};

// Whether brands carry a long name and a current flag (New Zealand).
bool WoolBrandsHaveLongNames();
// The wool types as shown and as stored.
QString WoolTypeLetter(const QString& shown);
QString WoolTypeName(const QString& letter);

// Adds a brand through the dialog; true with the brand's text when one was saved.
bool AddWoolBrand(QString& brand);
// Edits the brand of the ID; true when it was saved (a brand whose save failed answers false).
bool EditWoolBrand(int brandID);
