#pragma once

#include "Livestock/View/MobCodes.h"

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMenuItem;
class TMobListObj;
class TMultiOutline;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TSpinEdit;
class TwwDBComboBox;

// What the mob dialog gives back (and, changing a mob, is filled with).
struct TMobDetails {
    int CatID = 0;
    QString Category;
    QString SubCatID;
    QString SubCategory;
    QString MobCode;
    // The sex name ("Male", "Female", "Mixed", "Neuters") and the year born as listed ("Mixed" for MX).
    QString Sex;
    QString YearBorn;
    QString Tag;
    QString Nickname;
    int NumStart = 1;
    TDateTime Created = 0;
    QString MapSymbol;
};

// The mob dialog of the mobs set-up: category, sub-category, sex, year born, tag, common name, start
// number, creation date and map symbol, from which the 12-character mob code is built.
class TAddFrm : public T_KeyForm {
public:
    TAddFrm(TComponent* owner, bool changeMode, const TMobDetails& details);
    QString ClassName() const override { return QStringLiteral("TAddFrm"); }

    TPanel* paHeading = nullptr;
    TLabel* lblViewOnly = nullptr;
    TComboBox* cbCategory = nullptr;
    TButton* btNewCategory = nullptr;
    TwwDBComboBox* cbSubCat = nullptr;
    TButton* btNewSubCat = nullptr;
    TComboBox* cbSex = nullptr;
    TLabel* lblYear = nullptr;
    TComboBox* cbYear = nullptr;
    TEdit* edTag = nullptr;
    TEdit* edNickName = nullptr;
    TSpinEdit* edNumStart = nullptr;
    TLabel* lblTallyNote = nullptr;
    TDateTimePicker* dtCreated = nullptr;
    TEdit* edMapSymbol = nullptr;
    TEdit* edMobCode = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    QString ComposedCode() const;
    // The dialog's values (valid after OK).
    TMobDetails Details() const;

private:
    void CategoryChange();
    void ComposeCode();
    void NewCategoryClick();
    void NewSubCategoryClick();
    void OKClick();
    int ChosenCatID() const;

    bool FChangeMode;
    bool FViewOnly = false;
    QString FOriginalCode;
    TMobCodeEntry FCode;
};

// "Livestock Mobs and Categories Configuration...": every mob under its category, a mob's details,
// adding, changing and deleting mobs, their notes, and the categories maintenance. Mobs added enter the
// yards; stock numbers are rebuilt from the earliest date touched when the form closes.
class TMobsFrm : public T_KeyForm {
public:
    explicit TMobsFrm(TComponent* owner);
    ~TMobsFrm() override;
    QString ClassName() const override { return QStringLiteral("TMobsFrm"); }

    TMultiOutline* outMobs = nullptr;
    TPanel* paHeader = nullptr;
    TLabel* lblViewOnly = nullptr;
    TLabel* lblCategory = nullptr;
    TLabel* lblSubCategory = nullptr;
    TLabel* lblSex = nullptr;
    TLabel* lblYearCaption = nullptr;
    TLabel* lblYear = nullptr;
    TEdit* edNickName = nullptr;
    TLabel* lblNumStart = nullptr;
    TLabel* lblCreated = nullptr;
    TCheckBox* cbAgistment = nullptr;
    TCheckBox* cbCurrent = nullptr;
    TButton* btSave = nullptr;
    TButton* btCancelEdit = nullptr;
    TButton* btAdd = nullptr;
    TButton* btTools = nullptr;
    TButton* btNotes = nullptr;
    TButton* btClose = nullptr;
    TLabel* lblRebuilding = nullptr;
    TProgressBar* pbRebuild = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* DeleteMob1 = nullptr;
    TMenuItem* ChangeMob1 = nullptr;
    TMenuItem* Categories1 = nullptr;

    // The earliest date stock numbers are rebuilt from on close (0: none); whether mobs changed.
    TDateTime RebuildFrom = 0;
    bool Modified = false;

    void FillList(int selectMobID);
    // The mob entry selected (nullptr for none or a category).
    TMobListObj* SelectedMob();
    void AddClick();
    void ChangeClick();
    void DeleteClick();
    void CategoriesClick();
    void NotesClick();
    // Writes the common name and the two check boxes of the shown mob when they were changed.
    void SaveEdits();
    // Runs what closing does: the rebuild from the earliest date touched.
    void RunCloseWork();

private:
    void ShowSelected();
    bool WriteRight() const;
    void LowerRebuildFrom(TDateTime date);

    int FShownMob = -1;
    bool FEditing = false;
    bool FLoading = false;
};

// Opens the mobs set-up modally.
void ShowMobsConfiguration();
