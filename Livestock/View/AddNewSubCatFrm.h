#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TButton;
class TCatObj;
class TCheckBox;
class TEdit;
class TLabel;
class TPanel;

// The sub-category dialog: a sub-category's name and one-letter code (A to Z) within its category,
// and, for an administrator in the pastoral-firm mode, its stock-return settings and stock class.
class TAddNewSubCatFrm : public T_KeyForm {
public:
    TAddNewSubCatFrm(TComponent* owner, int catID, const QString& category);
    QString ClassName() const override { return QStringLiteral("TAddNewSubCatFrm"); }

    TPanel* paHeading = nullptr;
    TLabel* lblCategory = nullptr;
    TEdit* edSubCategory = nullptr;
    TEdit* edCode = nullptr;
    TEdit* edYears = nullptr;
    TCheckBox* cbOmitFirstYear = nullptr;
    TCheckBox* cbSexMales = nullptr;
    TEdit* edShortName = nullptr;
    TCheckBox* cbBreeder = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The name and code the dialog was opened with (those of the sub-category being changed).
    QString OriginalName;
    QString OriginalCode;

    void LoadFrom(const TCatObj& sub);
    void SaveTo(TCatObj& sub) const;

private:
    void OKClick();
    int FCatID;
    bool FFirmFields;
};

// Asks for a new sub-category of the category (years on the stock return preset to 10); true on OK
// with its values. Writes nothing.
bool AskNewSubCategory(const QString& category, TCatObj& sub);
