#pragma once

// The paddock dialog: a new paddock on a farm, or a paddock's name and areas changed. A paddock name is
// unique within its farm, the total area is above 0, the arable area not above the total and the
// maximum workable area not above one and a half times the total.

#include "Shared/Shell/BaseForms.h"

#include <QSet>

#include "Setup/PdkSetup.h"

class TComboBox;
class TDataSet;
class TEdit;
class TLabel;

class TAddNewPdkForm : public T_KeyDlgDBTranForm {
public:
    TAddNewPdkForm(TComponent* owner, bool editMode, const QString& farmName);
    QString ClassName() const override { return QStringLiteral("TAddNewPdkForm"); }

    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TLabel* lbPdk = nullptr;
    TEdit* edPdk = nullptr;
    TEdit* edSize = nullptr;
    TEdit* edAArea = nullptr;
    TEdit* edSeedArea = nullptr;
    TLabel* lbNote = nullptr;

    // The chosen farm's ID (0 when none is chosen).
    int FarmID() const;

private:
    void FormShow();
    void btOKClick();
    bool Validate();
    void Refuse(const QString& message, TEdit* focus);
    void NameKeyPress(QChar& key);
    void FormClose();

    TDataSet* Data() const;
    bool FEditMode = false;
    QSet<TPdkNameKey> FKeys;
    TPdkNameKey FOwnKey;
    double FOldArable = 0;
};

// Adds a paddock on the dataset (or, without one, on a query of its own); on success gives the new
// row's farm and paddock IDs and the farm and paddock names, trimmed.
bool ShowAddPaddock(TDataSet* paddocks, const QString& farmName, int& FarmID, QString& farm, QString& paddock, int& PdkID);
// Edits the dataset's current paddock; an unsaved edit is cancelled.
bool ShowEditPaddock(TDataSet* paddocks, const QString& farmName);
