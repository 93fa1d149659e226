#pragma once

#include "Setup/ConsumableDlg.h"

class TComboBox;
class TDBComboBox;
class TDBEdit;
class TwwDBComboBox;

// A chemical (Consumables Type 2): its type, name, groups, purchase and application units, cost and
// withholding period, with the re-entry interval and contaminant flag where the options show them.
// Product suggestions from a chemical product list come through ChemicalProductSource when one is
// installed; without one the dialog is a plain editor.
class TfrmChemicals : public TConsumableDlg {
public:
    TfrmChemicals(TComponent* owner, bool addMode, const QString& storedName);
    QString ClassName() const override { return QStringLiteral("TfrmChemicals"); }

    TComboBox* cbxChemType = nullptr;
    TComboBox* cbChemicals = nullptr;
    TDBEdit* edShortName = nullptr;
    TDBComboBox* cbChemGroup = nullptr;
    TDBComboBox* cbChemScndGroup = nullptr;
    TwwDBComboBox* cbPurchaseUnits = nullptr;
    TDBEdit* edCost = nullptr;
    TwwDBComboBox* cbApplUnits = nullptr;
    TDBEdit* edWithHold = nullptr;
    TDBEdit* edREI = nullptr;
    TDBCheckBox* cbIsContaminant = nullptr;

    // The chemical type letters of the type list, in the list's order (sorted by name).
    static QString TypeLetterAt(int index);
    static int TypeIndexOf(const QString& letter);

    // Adds the values to the items of both group combos.
    void AddGroupItems(const QStringList& groups);

private:
    void FormShow();
    void DefaultUnits();
    void cbPurchaseUnitsChange();
    void btOKClick();
    bool FOpening = false;
    int FOldPurchase = -1, FOldAppl = -1;
};

bool AddChemical(TDataSet* query, bool flag = false);
bool EditChemical(TDataSet* query, bool flag = false);
bool DeleteChemical(TDataSet* query);
