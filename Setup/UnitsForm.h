#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TLabel;
class TPageControl;
class TTabSheet;
class TkxQuery;

// "Units of Measure": the standard units of the measurement system in use, the user's own units, the
// inventory package names and the special harvest units (bales, bins, punnets), each list with the
// actions that keep it. The actions save their own changes; OK and Cancel only close the form. Users
// who are not administrators see every list and change none.

// The standard units listed for a measurement system: not user-defined, a positive UnitID, of that
// system or of type O, ordered by type, scale and long name.
QString StandardUnitsSQL(bool metric);
// The packages of one kind (harvest units or inventory packages) with their unit.
QString PackagesSQL(bool harvestUnits);

// Deletes a package after asking, in one transaction: the inventory records that used it (and for a
// special harvest unit the harvest records) are reset to their default units first. Only the package
// of that key goes; another package of the same name stays. True when deleted.
bool DeletePackage(int packID, bool harvestUnit, const QString& caption);

class TUnitsForm : public T_KeyDlgForm {
public:
    explicit TUnitsForm(TComponent* owner = nullptr);
    ~TUnitsForm() override;
    QString ClassName() const override { return QStringLiteral("TUnitsForm"); }

    TPageControl* pcUnits = nullptr;
    TTabSheet* tsStandard = nullptr;
    TTabSheet* tsUserUnits = nullptr;
    TTabSheet* tsPackages = nullptr;
    TTabSheet* tsHarvestUnits = nullptr;
    TDBGrid* grdStandard = nullptr;
    TDBGrid* grdUserUnits = nullptr;
    TDBGrid* grdPackages = nullptr;
    TDBGrid* grdHarvestUnits = nullptr;
    TButton* btAddUnit = nullptr;
    TButton* btEditUnit = nullptr;
    TButton* btDeleteUnit = nullptr;
    TButton* btAddPackage = nullptr;
    TButton* btEditPackage = nullptr;
    TButton* btDeletePackage = nullptr;
    TButton* btAddHarvestUnit = nullptr;
    TButton* btEditHarvestUnit = nullptr;
    TButton* btDeleteHarvestUnit = nullptr;
    std::unique_ptr<TkxQuery> qryStandard, qryUserUnits, qryPackages, qryHarvestUnits;

    void UpdateButtons();

private:
    void OpenList(TkxQuery* query, TDataSource* source, const QString& sql, const QString& locateField = QString(),
                  const QVariant& locateValue = QVariant());
    void UnitAction(int action);
    void PackageAction(bool harvest, int action);
    TDataSource *dsStandard = nullptr, *dsUserUnits = nullptr, *dsPackages = nullptr, *dsHarvestUnits = nullptr;
    bool FReadOnly = false;
};

// Opens the form under the busy cursor; true when closed with OK.
bool ShowUnitsOfMeasure();
