#pragma once

#include "Shared/Shell/BaseForms.h"

class TDataSet;
class TDBEdit;
class TLabel;

// Adds or edits a harvest class of a crop on Crop Setup's class table. Harvest records carry the class
// by name, so a rename reaches the crop's harvest records with the class row, in one transaction.
class TfrmHarvestClass : public T_KeyDlgDBTranForm {
public:
    TfrmHarvestClass(TComponent* owner, bool adding);
    QString ClassName() const override { return QStringLiteral("TfrmHarvestClass"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbClass = nullptr;
    TDBEdit* edClass = nullptr;
    TLabel* lbBasePrice = nullptr;
    TDBEdit* edBasePrice = nullptr;
    TLabel* lbCACode = nullptr;
    TDBEdit* edCACode = nullptr;

    bool Adding = false;
    QString OldName;          // the class name when the dialog opened (empty when adding)
    bool NameChanged = false;

private:
    void FormShow();
    void btOKClick();
    TDataSet* Classes() const;
};

// Opens the dialog on the class table; true when the class was posted.
bool AddHarvestClass(TDataSet* classes);
bool EditHarvestClass(TDataSet* classes);

// Renames the class of the crop in its harvest records and posts the class row being edited, both or
// neither. Errors reach the caller.
void RenameHarvestClass(TDataSet* classes, int cropID, const QString& oldName, const QString& newName);
// Deletes the current class with the rows of every table that carry its crop and name, after the
// questions; true when deleted.
bool DeleteHarvestClass(TDataSet* classes);
