#pragma once

#include "Livestock/View/MobCodes.h"

#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <memory>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TNotebook;
class TPanel;
class TwwDBComboBox;

// What the pages that bring stock in ask of the mob dialog.
struct TNewExistingMobOptions {
    // The category to choose first; empty, "All", "*All Herds*" or "All Categories": the remembered one.
    QString Category;
    // The paddock whose mobs are listed; -1 for mobs in general.
    int PdkID = -1;
    int ActivityID = 0;
    TDateTime TheDate = 0;
    // The only year born offered when given.
    QString YearBorn;
    bool NoMixedYear = false;
    // The list filters: sex type (0 any, 1 M, 2 F, 3 N), accounts link (0 any, 1 linked, 2 not),
    // agisted mobs left out, the stock-return lists.
    int SexType = 0;
    int AccountsLink = 0;
    bool ExcludeAgisted = false;
    bool StockReturn1 = false;
    bool StockReturn2 = false;
    // The most head a listed mob may hold in the paddock; 0 or less: no limit.
    int MaxTally = 0;
    bool CanChangeCategory = true;
    bool AllowNewCategory = true;
    // Chosen existing mobs without a linked-record ID get one.
    bool WithLinkedRecordIDs = false;
    // The mob the head come from (the pastoral firm's stock-return reclassification).
    const TMobObj* SourceMob = nullptr;
};

// The dialog that picks an existing mob or creates a new one, whose code is composed from category,
// sub-category, sex, year born and tag. Page 0 creates, page 1 picks.
class TNewExistingMobFrm : public T_KeyForm {
public:
    TNewExistingMobFrm(TComponent* owner, const TNewExistingMobOptions& options, bool multiSelect);
    ~TNewExistingMobFrm() override;
    QString ClassName() const override { return QStringLiteral("TNewExistingMobFrm"); }

    TPanel* paHeading = nullptr;
    TButton* btExisting = nullptr;
    TButton* btNew = nullptr;
    TNotebook* nbPages = nullptr;
    // The new mob.
    TComboBox* cbCategory = nullptr;
    TButton* btNewCategory = nullptr;
    TwwDBComboBox* cbSubCat = nullptr;
    TButton* btNewSubCat = nullptr;
    TComboBox* cbSex = nullptr;
    TLabel* lblYear = nullptr;
    TComboBox* cbYear = nullptr;
    TEdit* edTag = nullptr;
    TEdit* edNickName = nullptr;
    TEdit* edMobCode = nullptr;
    TEdit* edItemCode = nullptr;
    TEdit* edItemDescription = nullptr;
    // The existing mobs.
    TComboBox* cbExCategory = nullptr;
    TListBox* lbMobs = nullptr;
    TCheckBox* cbCurrentOnly = nullptr;
    TLabel* lblAgisted = nullptr;
    TButton* btHelp = nullptr;
    TButton* btCancel = nullptr;
    TButton* btOK = nullptr;

    // The MobID of the mob created on OK (0 when an existing one was chosen).
    int NewMobID = 0;
    // The existing mobs chosen on OK (copies; the caller takes them).
    TMobObjList Chosen;
    // The mob code the new-mob page composes from its fields.
    QString ComposedCode() const;
    void ShowPage(int page);
    void FillMobList();

private:
    void ComposeCode();
    void CategoryChange();
    void NewPageChange();
    void NewCategoryClick();
    void NewSubCategoryClick();
    void OKClick();
    bool TakeExisting();
    bool CreateMob();
    int ChosenCatID() const;
    QString ChosenSex() const;

    TNewExistingMobOptions FOptions;
    bool FMultiSelect;
    TMobCodeEntry FCode;
};

// Asks for the mob the head go to: true on OK with mob set to a copy of the chosen mob or to the new
// mob as its row reads at the date (the caller owns it); false and no mob on Cancel.
bool SelectNewOrExistingMob(const TNewExistingMobOptions& options, std::unique_ptr<TMobObj>& mob);
// The same with several mobs: those already in the list are chosen first (their linked-record IDs
// kept); on OK the list holds copies of the chosen mobs, or the new mob. With existingOnly only the
// existing mobs are offered.
bool SelectNewOrExistingMobs(TMobObjList& mobs, const TNewExistingMobOptions& options, bool existingOnly);
// The male mobs of the category's livestock type on every farm, with the entry for animals off the
// farm; false with a message when there are none.
bool SelectSireMobs(TMobObjList& mobs, const QString& category);
