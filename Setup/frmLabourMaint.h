#pragma once

// Staff and contractors (LabrList): the people whose hours the labour records cost, added and
// edited in one dialog.

#include "Shared/Shell/BaseForms.h"

class TDBCheckBox;
class TDBEdit;
class TDataSet;
class TPanel;
class TwwDBDateEdit;

class TfrmLabourMaint : public T_KeyDlgDBTranForm {
public:
    TfrmLabourMaint(TComponent* owner, bool adding, const QString& oldName);
    QString ClassName() const override { return QStringLiteral("TfrmLabourMaint"); }

    TPanel* paTitle = nullptr;
    TDBEdit* edLabrName = nullptr;
    TDBEdit* edHourlyRate = nullptr;
    TDBCheckBox* cbStaff = nullptr;
    TDBCheckBox* cbIsCurrent = nullptr;
    TwwDBDateEdit* edCertificationExpiryDate = nullptr;
    TDBCheckBox* cbChemicalUseCertified = nullptr;

    // The edit posted a change of name itself.
    bool DataChanged = false;

private:
    void FormShow();
    void btOKClick();
    TDataSet* Staff() const;
    bool FAdding;
    QString FOldName;
};

// The staff page's table over LabrList: the dialog appends a person or edits the current one; OK
// posts. True when OK was pressed.
bool AddStaff(TDataSet* staff);
bool EditStaff(TDataSet* staff);
// Deletes the person with every row that carries the LabrID, after two confirmations.
bool DelStaff(TDataSet* staff);
