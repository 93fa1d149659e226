#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/StringList.h"

#include <QStringList>

class TComboBox;
class TDBGrid;
class TDBNavigator;
class TDataSource;
class TLabel;
class TMemTable;

// "Pasture Budgeting Stock Classes": the stock classes of one livestock type at a time, shared by
// every plan. The user's own classes can be added, renamed and deleted; every class's highlight
// colour can be chosen. Nothing is written before OK, which writes every class in one transaction.
class TfmPBStockClasses : public T_KeyDlgForm {
public:
    explicit TfmPBStockClasses(TComponent* owner = nullptr);
    ~TfmPBStockClasses() override;
    QString ClassName() const override { return QStringLiteral("TfmPBStockClasses"); }

    TLabel* lblLivestockType = nullptr;
    TComboBox* cbxLivestockType = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBGrid* grdSC = nullptr;
    TMemTable* memSC = nullptr;
    TDataSource* dsSC = nullptr;

    // The chosen type's TypeID, -1 when none is chosen.
    int ChosenType() const;
    // Picks a colour for the current class.
    void ChooseColour();
    // Writes the classes; false (the dialog stays) when the database refused.
    bool Save();

private:
    void LoadClasses();
    void LivestockTypeChange();
    void RebuildNames();
    void NewRecord();
    void BeforePost();
    void AfterPost();
    void BeforeDelete();
    void RowChanged();
    TStringList FNames;
    QStringList FDeleted;
    bool FLoading = false;
};

// Shows the dialog; true when it closed with OK, after the changes were written.
bool ShowPBStockClasses();
