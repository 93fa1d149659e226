#pragma once

#include "Animals/VIDTags.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>

class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TPopupMenu;
class TScrollBox;

// One trait the bulk add gives every new animal: its kind (0 number, 1 text, 2 list, 3 yes/no, 4 date)
// and the value chosen.
struct TBulkTrait {
    int TraitID = 0;
    QString Name;
    int Kind = 0;
    QStringList ListItems;
    int Decimals = 0;
    QWidget* Editor = nullptr;
    TLabel* Label = nullptr;
};

// The details every animal of a batch shares.
struct TBulkDetails {
    int SireAID = -1, DamAID = -1;
    QString Nickname, Tattoo, OtherID, Comments;
    TDateTime BirthDate = 0;
    QString SexLetter = QStringLiteral("U");
    int MobID = -99, PdkID = -99;
    bool OffFarm = false;
    TDateTime TraitDate = 0;
};

// One trait value of the batch as written.
struct TBulkTraitValue {
    int TraitID = 0;
    int Kind = 0;
    double Rate = 0;
    QString Text;
    bool Flag = false;
    TDateTime Date = 0;
};

// Adds one animal per tag, all in one transaction: the row, its trait rows (an empty text writes none),
// the creation move and job into the mob and paddock, the tag booked, the first performance period. A
// failure at any animal adds none: it is reported with that animal's visual ID and nothing is returned.
// The AnimalIDs added.
QList<int> AddBulkAnimals(const TVIDCandidates& tags, const TBulkDetails& details, const QList<TBulkTraitValue>& traits, QStringList& failures);

// "Assign Ear Tags and Traits to Animals...".
class TfmBulkAdd : public T_KeyForm {
public:
    TfmBulkAdd(TComponent* owner, bool wizardMode);
    QString ClassName() const override { return QStringLiteral("TfmBulkAdd"); }

    TListBox* lbAvailable = nullptr;
    TListBox* lbChosen = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnAddAll = nullptr;
    TButton* btnRemove = nullptr;
    TButton* btnRemoveAll = nullptr;
    TLabel* lblSelected = nullptr;
    TEdit* edtSire = nullptr;
    TButton* btnSire = nullptr;
    TEdit* edtDam = nullptr;
    TButton* btnDam = nullptr;
    TEdit* edtNickname = nullptr;
    TEdit* edtTattoo = nullptr;
    TEdit* edtOtherID = nullptr;
    TLabel* lblBirthDate = nullptr;
    TDateTimePicker* dtBirthDate = nullptr;
    TComboBox* cbSex = nullptr;
    TEdit* edtMobPdk = nullptr;
    TButton* btnMobPdk = nullptr;
    TMemo* memComments = nullptr;
    TCheckBox* chkOffFarm = nullptr;
    TLabel* lblTraitDate = nullptr;
    TDateTimePicker* dtTraitDate = nullptr;
    TScrollBox* sbTraits = nullptr;
    TButton* btnTraitsList = nullptr;
    TButton* btnInsertTrait = nullptr;
    TButton* btnRemoveTrait = nullptr;
    TPopupMenu* TraitChoiceMenu = nullptr;
    TButton* btnVIDList = nullptr;
    TButton* btnClear = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnApply = nullptr;

    TBulkDetails Details;
    QList<TBulkTrait> Traits;
    TVIDPool Pool;

    void LoadPool();
    void MoveTags(bool add, bool all);
    void AddTraitRow(int traitID, const QString& name, int kind, const QString& listItems, int decimals);
    // The traits offered: the current ones (without the BREEDPLAN or LAMBPLAN ones when that exchange is
    // off), by name.
    void LoadBulkAddTraits();
    // "&Insert Trait" / "&Remove Trait": a menu of the traits without (with) a row; the choice is kept for
    // every later bulk add of the dataset.
    void InsertTraitClick();
    void RemoveTraitClick();
    // "Traits List...": the trait set-up, then rows of traits no longer offered go and list rows take
    // their trait's new entries.
    void TraitsListClick();
    void RemoveTraitRow(int traitID);
    void UpdateTraitButtons();
    struct TCatalogueTrait {
        int TraitID = 0;
        QString Name, TypeCode, ListItems;
        int Decimals = 0;
    };
    QList<TCatalogueTrait> Catalogue;
    void ClearDetails();
    void Apply();
    void UpdateCount();
    QList<TBulkTraitValue> TraitValues() const;

    // The births activity of the livestock wizard: its animals are born on the activity's date.
    static constexpr int BirthsActivityID = 1162;
    // In the wizard, the activity's date: the latest birth date (0 outside the wizard).
    double BirthDateBound = 0;
    bool BirthDateFixed = false;
    TDateTime DefaultBirthDate() const;

private:
    void PickMobPaddock();
    bool FWizard = false;
};

bool ShowBulkAddAnimals(bool wizardMode);

// The mobs standing in paddocks today of the sex with head not yet recorded individually, chosen in a
// pick list as "Paddock : Mob [n Unidentified]"; false when none was chosen.
bool PickMobPaddockForNewAnimals(const QString& caption, const QString& sexLetter, int& mobID, int& pdkID, QString& text);
