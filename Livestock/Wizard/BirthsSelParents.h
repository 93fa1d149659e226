#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <memory>
#include <vector>

class TAnimalObj;
class TButton;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TkxWizardPanel;
class TLabel;
class TListBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TRightEdit;

// The parents of the newborns (page 144, the last page of a births job with individual animals): every
// newborn tied to an offspring line, given its sire and dam, birth date, nickname, tattoo, other ID and
// birth weight; Finish saves the newborns, their parents and the dams with the job.
class TfmBirthsSelParents : public TForm {
public:
    explicit TfmBirthsSelParents(TComponent* owner = nullptr);
    ~TfmBirthsSelParents() override;
    QString ClassName() const override { return QStringLiteral("TfmBirthsSelParents"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TListBox* lbxOffsprings = nullptr;
    TButton* btnTools = nullptr;
    TPopupMenu* popmTools = nullptr;
    TMenuItem* ShowNickname = nullptr;
    TMenuItem* ShowOtherID = nullptr;
    TMenuItem* ShowTattoo = nullptr;
    TMenuItem* ShowElectronicID = nullptr;
    TMenuItem* ShowSex = nullptr;
    TLabel* lblDetails = nullptr;
    TPanel* pnlParents = nullptr;
    TComboBox* cbxSireVID = nullptr;
    TButton* edtSireVID = nullptr;
    TRadioGroup* rgpSire = nullptr;
    TButton* btnApplySire = nullptr;
    TComboBox* cbxDamVID = nullptr;
    TRadioGroup* rgpDam = nullptr;
    TButton* btnApplyDam = nullptr;
    TPanel* pnlDetails = nullptr;
    TEdit* txtMob = nullptr;
    TEdit* txtSex = nullptr;
    TDateTimePicker* cbxBirthdate = nullptr;
    TEdit* edtNickname = nullptr;
    TEdit* edtTattoo = nullptr;
    TEdit* edtOtherID = nullptr;
    TRightEdit* edtWeight = nullptr;
    TEdit* txtSireVID = nullptr;
    TEdit* txtSireNick = nullptr;
    TEdit* txtDamVID = nullptr;
    TEdit* txtDamNick = nullptr;
    TButton* btnUpdate = nullptr;

    // The newborn of each list entry, in list order.
    TAnimalObj* Offspring(int index) const;

private:
    void Entry();
    void Activate();
    void FillOffspringList(const std::vector<TAnimalObj*>& keepSelected);
    void ShowOffspring();
    void EnableDetails(bool single);
    void UpdateDetails();
    void Apply(bool sire);
    void SearchSire();
    void SelectItems(int tool);
    void DisplayOption(int option, TMenuItem* item);
    void Post();
    std::vector<TAnimalObj*> SelectedOffspring() const;
    std::vector<TAnimalObj*> FOffspring;
    // The sire candidates (the first "Unknown", AnimalID -1), owned by the page; the dams are the births'.
    std::vector<std::unique_ptr<TAnimalObj>> FSires;
    std::vector<TAnimalObj*> FDams;
    std::unique_ptr<TAnimalObj> FUnknownDam;
};
