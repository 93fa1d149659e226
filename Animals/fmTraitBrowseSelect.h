#pragma once

#include "Animals/TraitBrowseBuild.h"
#include "Animals/fmSARepSel.h"

class TCheckBox;
class TMenuItem;
class TPopupMenu;

// "Individual Animals Traits & Weights Browse": the animals (step 1), their detail columns (step 2), the
// traits, breed values and breed indexes and whether weights are shown (step 3), and the date range of
// dated records; "&Generate List" builds the browse table.
class TfmTraitBrowseSelect : public TfmSARepSel {
public:
    explicit TfmTraitBrowseSelect(TComponent* owner = nullptr);
    ~TfmTraitBrowseSelect() override;
    QString ClassName() const override { return QStringLiteral("TfmTraitBrowseSelect"); }

    TCheckBox* cbxIncludeAllAnimals = nullptr;
    TGroupBox* bgFixedTraits = nullptr;
    TListBox* lbxFixedInfo = nullptr;
    TListBox* lbxTraitList = nullptr;
    TCheckBox* cbxShowTraits = nullptr;
    TCheckBox* cbxShowBreedValues = nullptr;
    TCheckBox* cbxShowBreedIndexes = nullptr;
    TCheckBox* cbxShowBreedPlan = nullptr;
    TCheckBox* cbxShowLambPlan = nullptr;
    TCheckBox* cbxShowOther = nullptr;
    TCheckBox* cbxViewWeights = nullptr;
    TCheckBox* cbxUseDateRange = nullptr;
    TLabel* lblDateNote = nullptr;

    // The saved layouts: "&Layout" drops the menu; the current layout's name beside it.
    TButton* btnLayouts = nullptr;
    TPopupMenu* popmLayout = nullptr;
    TMenuItem* mnuLayoutSave = nullptr;
    TMenuItem* mnuLayoutSaveAs = nullptr;
    TMenuItem* mnuLayoutLoad = nullptr;
    TMenuItem* mnuLayoutDelete = nullptr;
    TLabel* lblLayout = nullptr;
    // The current layout (0 and empty when none).
    int LayoutID = 0;
    QString LayoutName;
    void LayoutPopup();
    // "Save" (saveAs false) and "Save As...".
    void SaveLayoutClick(bool saveAs);
    void LoadLayout(int layoutID, const QString& name);
    void DeleteLayoutClick(int layoutID);
    void SetCurrentLayout(int layoutID, const QString& name);
    // The IDs of the items chosen in step 3.
    QList<int> SelectedItemIDs();

    // The columns of the last table built (empty before one).
    QList<TBrowseColumn> BuiltColumns;

    void FillItemList();
    void FillDetailList();
    // The choices as the build takes them; false (with the message shown) when a guard stops it.
    bool CollectChoice(TTraitBrowseChoice& choice);
    void btnGenerateReportClick() override;

private:
    void UseDateRangeClick();
    void SaveDetailTicks();
    // The field of each detail list entry.
    QStringList FDetailFields;
};

// The traits and weights browser: the selector, modal; the browse union emptied afterwards.
void ShowTraitBrowser();
