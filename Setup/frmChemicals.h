#pragma once

#include "Setup/ChemicalSuggestions.h"
#include "Setup/ConsumableDlg.h"

class TButton;
class TComboBox;
class TDBLookupComboBox;
class TDataSource;
class TLabel;
class TkxQuery;
class TDBComboBox;
class TDBEdit;
class TwwDBComboBox;

// A chemical (Consumables Type 2): its type, name, groups, purchase and application units, cost and
// withholding period, with the re-entry interval, contaminant flag, restriction on use, stock variance
// limits and softness indexes where the options show them. The name is offered from the known products
// of the chosen type, whose details a chosen product copies into the chemical; without a product
// source the dialog is a plain editor.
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
    TButton* btnChemDB = nullptr;
    TPanel* paGreenbook = nullptr;
    TButton* btnGBDownload = nullptr;
    TButton* btnGBLookup = nullptr;
    TPanel* paRestriction = nullptr;
    TDBEdit* edRestrictionDays = nullptr;
    TDBLookupComboBox* cbRestrictionGrowth = nullptr;
    TkxQuery* GrowthStages = nullptr;
    TDataSource* dsGrowthStages = nullptr;
    TPanel* paInvVariance = nullptr;
    TDBEdit* edValueTolerance = nullptr;
    TDBEdit* edPercentageTolerance = nullptr;
    TLabel* lbValueDefault = nullptr;
    TLabel* lbPercentageDefault = nullptr;
    TPanel* paSoftness = nullptr;
    TDBEdit* edHumanSI = nullptr;
    TDBEdit* edSoilWaterSI = nullptr;
    TDBEdit* edEcologicalSI = nullptr;
    TLabel* lbSoftnessTotal = nullptr;

    // The chemical type letters of the type list, in the list's order (sorted by name).
    static QString TypeLetterAt(int index);
    static int TypeIndexOf(const QString& letter);

    // Adds the values to the items of both group combos.
    void AddGroupItems(const QStringList& groups);

    // The products offered and the one the name stands for (none when it matches no product).
    const TChemicalSuggestions& Suggestions() const { return FSuggestions; }
    TConsumableInfo* CurrentSuggestion() const { return FCurrent; }
    // What the browser's result gives the dialog: the product last chosen there becomes the name
    // (result 2) or lends only its details (result 3); adding only.
    void ApplyBrowserChoice(int result);

private:
    enum TApplyReason { arOpening, arNameChanged, arTypeChanged, arBrowser };
    void FormShow();
    void LoadSuggestions();
    void ApplyCurrentName(TApplyReason reason);
    void EnableProductButtons();
    void SetTypeLetter(const QString& letter);
    // The short name: the name's first characters, as many as the column holds, in capitals.
    void SetShortNameFrom(const QString& name);
    void ShowSoftnessTotal();
    void ShowToleranceDefaults();
    void cbxChemTypeChange();
    void cbChemicalsChange();
    void btnChemDBClick();
    void DefaultUnits();
    void cbPurchaseUnitsChange();
    void btOKClick();
    bool FOpening = false;
    bool FApplying = false;
    int FOldPurchase = -1, FOldAppl = -1;
    TChemicalSuggestions FSuggestions;
    TConsumableInfo* FCurrent = nullptr;
    QStringList FExistingNames;
    QString FLoadedType;
};

bool AddChemical(TDataSet* query, bool flag = false);
bool EditChemical(TDataSet* query, bool flag = false);
bool DeleteChemical(TDataSet* query);
