#pragma once

#include "Shared/Shell/BaseForms.h"

class TCheckBox;
class TComboBox;
class TDataSet;
class TEdit;
class TLabel;
class TPanel;

// The livestock list dialogs: a produce item (LS_HarvestTypes), a breed (QV_Breeds) and a one-field
// row (a sales class or grade). Names are unique; every value written is bound.

// Every word of a name begins with a capital letter; letters, digits, blanks and . , ; : [ ] ( ).
extern const QString LivestockListNameMask;

class TLSProduceForm : public T_KeyDlgForm {
public:
    explicit TLSProduceForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TLSProduceForm"); }

    TPanel* paHeading = nullptr;
    TEdit* edItem = nullptr;
    TComboBox* cbUnits = nullptr;
    TLabel* lbPrice = nullptr;
    TEdit* edPrice = nullptr;
    TLabel* lbCACode = nullptr;
    TEdit* edCACode = nullptr;
    TLabel* lbItemCode = nullptr;
    TEdit* edItemCode = nullptr;
    TCheckBox* cbIsMilk = nullptr;

    // The name the row had when the dialog opened (empty when adding).
    QString OldName;
    void EnableOK();

private:
    void btOKClick();
};

class TBreedsMaintForm : public T_KeyDlgForm {
public:
    explicit TBreedsMaintForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TBreedsMaintForm"); }

    TPanel* paHeading = nullptr;
    TEdit* edBreed = nullptr;
    TEdit* edShortName = nullptr;
    TLabel* lbMasterBreed = nullptr;
    TComboBox* cbMasterBreed = nullptr;
    TLabel* lbSocietyCode = nullptr;
    TEdit* edSocietyCode = nullptr;
    TCheckBox* cbPrimary = nullptr;
    QString OldName;

private:
    void btOKClick();
};

// The one-field dialog of a list row: its name, unique without regard to case in the table searched.
class TNewClassForm : public T_KeyDlgForm {
public:
    TNewClassForm(TComponent* owner, const QString& itemKind, const QString& labelCaption, bool adding);
    QString ClassName() const override { return QStringLiteral("TNewClassForm"); }

    TPanel* paHeading = nullptr;
    TLabel* lbName = nullptr;
    TEdit* edName = nullptr;
    QString ItemKind;
    QString Table;
    QString KeyField;
    QString NameField;
    QString OldName;
    bool Adding = true;

private:
    void btOKClick();
};

bool AddLivestockProduceItem(int& unitID, QString& name);
bool EditLivestockProduceItem(int& unitID, QString& name, const QString& longUnit);
bool AddLivestockBreed(int& breedID, QString& name);
bool EditLivestockBreed(int& breedID, QString& name, const QString& masterBreed);
// The one-field dialog on the open dataset of the list (its current row when editing); true when a
// row was posted.
bool AddLivestockListItem(TDataSet* dataSet, const QString& itemKind, const QString& labelCaption, const QString& usageTable,
                          const QString& keyField, const QString& table, const QString& nameField);
bool EditLivestockListItem(TDataSet* dataSet, const QString& itemKind, const QString& labelCaption, const QString& usageTable,
                           const QString& keyField, const QString& table, const QString& nameField);
