#pragma once

// One spray nozzle's name (and, for vineyards, its maker, output and jets per head), added or edited.

#include "Shared/Shell/BaseForms.h"

#include <functional>

class TDataSet;
class TEdit;
class TLabel;

class TfrmNozzlesEdit : public T_KeyDlgDBTranForm {
public:
    TfrmNozzlesEdit(TComponent* owner, bool adding, TDataSet* nozzles);
    QString ClassName() const override { return QStringLiteral("TfrmNozzlesEdit"); }

    TEdit* edNozzle = nullptr;
    TLabel* lbManufacturer = nullptr;
    TEdit* edManufacturer = nullptr;
    TLabel* lbDefaultOutput = nullptr;
    TEdit* edDefaultOutput = nullptr;
    TLabel* lbNoJets = nullptr;
    TEdit* edNoJets = nullptr;

private:
    void btOKClick();
    bool Validate();
    void Save();
    bool FAdding;
    TDataSet* FNozzles;
    QString FOldName;
};

// The message a nozzle name is refused with, or empty when the name may be saved: adding, or renaming
// the nozzle called oldName. exists tells whether a nozzle already has a name.
QString NozzleNameRefusal(const QString& name, bool adding, const QString& oldName,
                          const std::function<bool(const QString&)>& exists);

// The list's query over SprayNozzles, positioned on the row: the dialog appends a nozzle (Add) or edits
// it (Edit); true when it was saved.
bool AddSprayNozzle(TDataSet* nozzles);
bool EditSprayNozzle(TDataSet* nozzles);
// Deletes the nozzle the query stands on, with every row that refers to it, after the questions; the
// spray records forget the nozzle. True when deleted; declined, nothing changes.
bool DeleteSprayNozzle(TDataSet* nozzles);
