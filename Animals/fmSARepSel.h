#pragma once

#include "Animals/sa_Objects.h"
#include "Animals/sa_TraitRecords.h"
#include "Animals/sa_Traits.h"
#include "Shared/Shell/BaseForms.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class TBitBtn;
class TButton;
class TComboBox;
class TDatePanel;
class TGroupBox;
class TLabel;
class TListBox;
class TMenuItem;
class TPanel;
class TPopupMenu;

// The base of the individual-animal report selectors: a report list (step 1), the animals to report on
// with their Show Animals and Tools menus and selection buttons (step 2), an options group each
// selector fills (step 3), a date range (step 4) and the chosen report's title and description.
// DoCreate runs when the form is first shown, so that the controls a selector built on it adds in its
// own constructor are scaled to the running font with the base's.
class TfmSARepSel : public T_KeyForm {
public:
    explicit TfmSARepSel(TComponent* owner = nullptr, const QString& name = QStringLiteral("fmSARepSel"));
    ~TfmSARepSel() override;
    QString ClassName() const override { return QStringLiteral("TfmSARepSel"); }

    TPanel* pnlTop = nullptr;
    TBitBtn* btnGenerateReport = nullptr;
    TButton* btnCancel = nullptr;
    TPanel* pnlLeft = nullptr;
    TPanel* pnlRight = nullptr;
    TGroupBox* gbReports = nullptr;
    TComboBox* cbReportList = nullptr;
    TGroupBox* gbAnimals = nullptr;
    TListBox* lbxAnimals = nullptr;
    TBitBtn* btnShowAnimals = nullptr;
    TBitBtn* btnToolsAnimals = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnSelNone = nullptr;
    TButton* btnInvert = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TGroupBox* gbDateSel = nullptr;
    TDatePanel* DatePanel1 = nullptr;
    TPanel* pnlInfo = nullptr;
    TPanel* ReportTitlepnl = nullptr;
    TLabel* ReportTitle = nullptr;
    TLabel* TheStory = nullptr;
    TPopupMenu* popmShowAnimals = nullptr;
    TPopupMenu* popmToolsAnimals = nullptr;
    TMenuItem* ShowNickname = nullptr;
    TMenuItem* ShowOtherID = nullptr;
    TMenuItem* ShowTattoo = nullptr;
    TMenuItem* ShowEID = nullptr;
    TMenuItem* ShowSex = nullptr;

    // The entry of the Individual Animal Records screen's Show Animals menu the opener hands over (or
    // none): the first activation lists the animals of this selector's entry of the same Tag.
    TMenuItem* HandedShowItem = nullptr;
    int StoredShowTag = -1;
    // The animals the last Generate took: AnimalID as text and the list's object.
    std::vector<std::pair<QString, TAnimalObj*>> SelectedAnimals;
    const std::vector<std::unique_ptr<TAnimalObj>>& Animals() const { return FAnimals; }

    // The report chosen: its title shown (and the description the selector set, in the user's terms).
    virtual void cbReportListChange();
    // Takes the selected animals (every listed one when none is selected).
    virtual void btnGenerateReportClick();
    // The first activation: the description, the Tools check marks, and the animals of the handed (or
    // last) show-list.
    virtual void FormActivate();
    // Lists the animals of the entry (quiet: the kept filter or tag file, without asking); false when
    // cancelled or not listed.
    virtual bool LoadAnimals(TMenuItem* item, bool quiet, const QString& extraCondition);
    TMenuItem* CheckedShowItem() const;
    // Mode 0 all, 1 none, 2 invert.
    void SelectAllInList(int mode, TListBox* list);

    // Item lists of traits, breed values and breed indexes that selectors fill, each entry with its
    // definition.
    struct TReportItem {
        std::unique_ptr<TTraitObj> Trait;
        std::unique_ptr<TBVObj> Value; // a breed value, or a breed index (TBIObj)
    };
    std::vector<TReportItem>& ItemsOf(TListBox* list) { return FItems[list]; }
    void FillTraitItems(TListBox* list, bool clearFirst, bool breedPlan, bool lambPlan, bool others);
    void FillBreedValueItems(TListBox* list);
    void FillBreedIndexItems(TListBox* list);
    QString SelectedAnimalIDs(bool allWhenNoneSelected) const;
    QString SelectedTraitIDs(TListBox* list, bool allWhenNoneSelected, bool single, bool multiple, bool numeric, bool nonNumeric);
    QString SelectedBreedValueIDs(TListBox* list);
    QString SelectedBreedIndexIDs(TListBox* list);

protected:
    void ShowListItemClick(TMenuItem* item);
    void ToolsItemClick(TMenuItem* item);
    TMenuItem* AddShowItem(const QString& name, const QString& caption, int tag);

private:
    bool FActivated = false;
    std::vector<std::unique_ptr<TAnimalObj>> FAnimals;
    std::map<TListBox*, std::vector<TReportItem>> FItems;
};
