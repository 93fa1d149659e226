#pragma once

#include "Setup/ConsumableDlg.h"

class TDBEdit;
class TEdit;
class TwwDBComboBox;

// A sundry item: a bought input that is neither a chemical nor a fertiliser, bought and used in one
// unit (Consumables Type 4).
class TfrmSundries : public TConsumableDlg {
public:
    TfrmSundries(TComponent* owner, bool addMode, const QString& storedName);
    QString ClassName() const override { return QStringLiteral("TfrmSundries"); }

    TEdit* edName = nullptr;
    TDBEdit* edCost = nullptr;
    TwwDBComboBox* cbUnits = nullptr;
    // The item was renamed, so the view docked in the main window shows it again.
    bool Renamed = false;

private:
    void FormShow();
    void DefaultUnits();
    void btOKClick();
    int FOldUnit = -1;
};

bool AddSundry(TDataSet* query, bool flag = false);
bool EditSundry(TDataSet* query, bool flag = false);
bool DeleteSundry(TDataSet* query);
