#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;

// The category dialog: a livestock category's name, number (1 to 99, chosen only when adding), livestock
// type, words for males, females and neutered males, and gestation period. Picking a type puts the
// type's usual sex words in.
class TNewCatFrm : public T_KeyForm {
public:
    explicit TNewCatFrm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TNewCatFrm"); }

    TPanel* paHeading = nullptr;
    TEdit* edCategory = nullptr;
    TComboBox* cbCatID = nullptr;
    TComboBox* cbType = nullptr;
    TEdit* edMales = nullptr;
    TEdit* edFemales = nullptr;
    TEdit* edNeuter = nullptr;
    TEdit* edGestation = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The name the dialog was opened with: a name equal to it needs no uniqueness check.
    QString OriginalName;
    int ChosenCatID() const;
    int ChosenType() const;

private:
    void TypeChange();
    void OKClick();
};

// The usual words for males, females and neuters of a livestock type name (empty for other types).
void DefaultSexWords(const QString& typeName, QString& males, QString& females, QString& neuters);

// Adds a category through the dialog; true with its name and number when one was added. With all 99
// numbers in use it says so and adds nothing.
bool AddLivestockCategory(QString& name, int& catID);
// Changes the category through the dialog; true on OK.
bool EditLivestockCategory(int catID);
