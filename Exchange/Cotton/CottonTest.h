#pragma once

#include "Exchange/Cotton/CottonBaleSums.h"
#include "Shared/Shell/BaseForms.h"

#include <memory>

class TAreaInfo;
class TButton;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TField;
class TkxPanel;
class TkxQuery;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TOutlineNode;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TRightEdit;
class TStaticText;

namespace Cotton {

// A module's figures as stored and edited on the form.
struct TCottonModuleFigures {
    double TotUnits = 0, Seed = 0, SeedPrice = 0, Trash = 0, TrashPrice = 0, Mote = 0, MotePrice = 0, GinCost = 0;
    // What the module holds when it has no bales: its lint and net lint price as an import left them.
    double StoredLint = 0, StoredUnitPriceLint = 0, StoredDiscounts = 0, StoredPremiums = 0;
};
struct TCottonModuleTotals {
    double Lint = 0, Trash = 0, TurnOut = 0, AvgDiscounts = 0, AvgPremiums = 0, Gross = 0, Net = 0;
    double NetValue = 0, NetValuePerKg = 0, UnitPriceLint = 0;
    int BaleCount = 0;
};
// The module's totals: with recalcTrash the trash is what the module weighs beyond its lint, seed and
// motes. A module without bales keeps the lint and net lint price it holds.
TCottonModuleTotals CalcCottonModuleTotals(const TCottonModuleFigures& module, const TCottonBaleSums& bales, bool recalcTrash);

} // namespace Cotton

// "Cotton Gin Results": the cotton fields with modules, each module's by-products and ginning cost and
// the bales ginned from it, the totals kept up to date in the module's harvest record.
class TCottonTestfrm : public T_KeyDlgForm {
public:
    explicit TCottonTestfrm(TComponent* owner = nullptr);
    ~TCottonTestfrm() override;
    QString ClassName() const override { return QStringLiteral("TCottonTestfrm"); }

    TButton* btnBrowse = nullptr;
    TButton* btnReports = nullptr;
    TButton* btnImport = nullptr;
    TPopupMenu* mnuBrowse = nullptr;
    TPopupMenu* mnuImport = nullptr;
    TMenuItem* miBrowseSummary = nullptr;
    TMenuItem* miBrowseDetails = nullptr;
    TMenuItem* miImportCSV = nullptr;
    TMenuItem* miImportModules = nullptr;
    TRadioGroup* rgSortBy = nullptr;
    TMultiOutline* mol = nullptr;
    TPanel* pnlTitle = nullptr;
    TkxPanel* pnlModule = nullptr;
    TStaticText* stModuleNumber = nullptr;
    TStaticText* stGin = nullptr;
    TStaticText* stTotalWeight = nullptr;
    TStaticText* stTotalLint = nullptr;
    TStaticText* stTurnOut = nullptr;
    TStaticText* stTotalBales = nullptr;
    TStaticText* stAvgDiscounts = nullptr;
    TStaticText* stAvgPremiums = nullptr;
    TStaticText* stAvgNetPrice = nullptr;
    TButton* btnAvgDiscounts = nullptr;
    TButton* btnAvgPremiums = nullptr;
    TButton* btnAvgNetPrice = nullptr;
    // Seed, seed price, trash, trash price, motes, mote price, ginning cost per bale (by tag).
    TRightEdit* edModule[7] = {};
    TStaticText* stNetValue = nullptr;
    TStaticText* stNetValuePerKg = nullptr;
    TButton* btnFirst = nullptr;
    TButton* btnPrior = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnLast = nullptr;
    TDBGrid* grdBales = nullptr;
    TDBNavigator* navBales = nullptr;

    std::unique_ptr<TkxQuery> qryModules;
    std::unique_ptr<TkxQuery> qryBales;
    TDataSource* dsModules = nullptr;
    TDataSource* dsBales = nullptr;

    Cotton::TCottonModuleTotals Totals;

    void FormActivate();
    void FillModuleTree();
    void SelectArea();
    void ModuleMoved();
    // changedEdit: the tag of the edit left, or -1.
    void CalcModuleTotals(int changedEdit, bool loadEdits);
    void SaveModuleTotals();
    void ShowAverages();
    void RunImport(bool csv);
    void Browse(bool details);
    void MoveTo(int step); // 0 first, 1 prior, 2 next, 3 last

private:
    void BuildForm();
    void UpdateModules();
    void ShowModuleValues();
    void EnableModuleControls(bool enabled);
    TAreaInfo* SelectedArea() const;
    void OpenBales();
    void BaleFieldChanged(TField* field);
    void BaleNewRecord(TDataSet* dataSet);
    void BaleBeforePost(TDataSet* dataSet);
    void CalcBaleNetIncome();
    void ModuleEditChanged(int tag);
    void ModuleEditExit(int tag);

    bool FBusy = false;
    bool FActivated = false;
    double FEnterValue = 0;
    // The last bale posted: base price, codes (grade, colour, leaf, staple, strength), micron range,
    // discounts and premiums.
    double FLastPrice = 0;
    QString FLastCodes[5];
    int FLastMicron = 0;
    double FLastDiscounts[7] = {};
    double FLastPremiums[7] = {};
};

// Shows the form; afterwards the current module's totals are stored and the harvest records marked
// stale.
void ShowCottonGinResults();
