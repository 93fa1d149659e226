#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <memory>

class TButton;
class TDBEdit;
class TDBLookupComboBox;
class TDataSource;
class TkxQuery;
class TLabel;

// The dialog that adds or edits one package size (or special harvest unit) in the table Packages: its
// name, short name, the unit it is counted in and how many units one holds.
class TNewPackFprm : public T_KeyDlgForm {
public:
    explicit TNewPackFprm(TComponent* owner = nullptr);
    ~TNewPackFprm() override;
    QString ClassName() const override { return QStringLiteral("TNewPackFprm"); }

    // A new row: a unit above 0 is its unit and cannot be changed.
    void PrepareAdd(int unitID, bool harvestUnit);
    // The package of that name: units of the unit's type (all for "?" or none), the unit chosen.
    // False when there is no such package.
    bool PrepareEdit(int unitID, const QString& name, const QString& unitType, bool harvestUnit);
    // Posts the row (after OK): its unit, a key when it has none and the kind; errors are shown.
    bool Save();
    // The row's name and unit.
    QString PackName() const;
    int UnitID() const;

    TLabel* lblDetails = nullptr;
    TDBEdit* edPackName = nullptr;
    TDBEdit* edShortName = nullptr;
    TDBEdit* edMultiples = nullptr;
    TDBLookupComboBox* cbUnits = nullptr;
    TButton* btnNewUnit = nullptr;
    std::unique_ptr<TkxQuery> qryPackages;
    std::unique_ptr<TkxQuery> qryUnits;

private:
    void OpenUnits(int unitID, const QString& unitType, bool fixed);
    void btOKClick();
    void btnNewUnitClick();
    QString Word() const;

    TDataSource* dsPackages = nullptr;
    TDataSource* dsUnits = nullptr;
    bool FHarvestUnit = false;
    bool FEditing = false;
    int FPackID = 0;
    QString FOldName;
};

// The dialog's two uses, which AddNewPackage and EditPackage (Shared/Common/InventoryHooks.h) run once
// the inventory library is loaded: a new package (true when added, with its unit and name) and the edit
// of the package of that name (its new name, empty when cancelled).
bool AddPackageDialog(int unitID, int& newUnitID, QString& name, bool harvestUnit);
QString EditPackageDialog(int unitID, const QString& name, const QString& unitType, bool harvestUnit);
