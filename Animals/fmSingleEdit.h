#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMemo;

// What the single edit writes of one animal: its identities and particulars as chosen, beside what was
// stored.
struct TAnimalEdit {
    int AnimalID = -1;
    QString VisualID, StoredVisualID;
    QString NLISID;
    QString ElectronicID, StoredElectronicID;
    QString OtherID, Nickname, Tattoo;
    TDateTime BirthDate = 0;
    QString SexName;
    bool SexChangeConfirmed = false;
    QString BornBy;
    int SireAID = 0, DamAID = 0;
    int RecipientDamAID = -1;  // -1 leave as it is, 0 none
    QString Comments;
    bool External = false;
    bool FateEditable = true;
    int StoredFateID = -1, FateID = -1;
    TDateTime FateDate = 0;
    int MobID = -99, PdkID = -99;  // the mob and paddock a new animal goes into
};

// Writes the edit of an existing animal in one transaction: the tag pool and ID histories, the row, a
// confirmed sex change (the animal leaves its mob by a detaching move and its offspring lose it as a
// parent), and a change of fate with its number-change job and the stock numbers replayed from its
// date. True when a job was written.
bool SaveAnimalEdit(const TAnimalEdit& edit);
// Creates the animal in one transaction: its row with the visual ID booked, its creation move into the
// mob chosen, its tags' IDs and first performance period. A fate given here is stored with the animal,
// which stays current. The new AnimalID; a refused visual ID raises its message.
int SaveNewAnimal(TAnimalEdit edit);

// "Edit Animal's Details" / "Add Animal's Details".
class TfmSingleEdit : public T_KeyForm {
public:
    TfmSingleEdit(TComponent* owner, bool editMode);
    QString ClassName() const override { return QStringLiteral("TfmSingleEdit"); }

    TEdit* edtVisualID_List = nullptr;
    TButton* btnVisualID = nullptr;
    TEdit* edtNLISID = nullptr;
    TButton* btnNLISID = nullptr;
    TEdit* edtElectronicID = nullptr;
    TEdit* edtOtherID = nullptr;
    TEdit* edtNickname = nullptr;
    TEdit* edtTattoo = nullptr;
    TDateTimePicker* cbxBirthDate = nullptr;
    TLabel* lbBirthType = nullptr;
    TComboBox* cbBirthType = nullptr;
    TComboBox* cbxSex = nullptr;
    TEdit* edtSire = nullptr;
    TButton* btnSire = nullptr;
    TButton* btnClearSire = nullptr;
    TEdit* edtDam = nullptr;
    TButton* btnDam = nullptr;
    TButton* btnClearDam = nullptr;
    TEdit* edtRecipientDAM = nullptr;
    TButton* btnRecipientDAM = nullptr;
    TButton* btnClearRecipientDAM = nullptr;
    TEdit* edtStatusFate = nullptr;
    TButton* btnStatusFate = nullptr;
    TButton* btnClearStatusFate = nullptr;
    // The paddock and mob a new animal goes into (adding only).
    TEdit* edtMobPdk = nullptr;
    TButton* btnMobPdk = nullptr;
    TButton* btnClearMob = nullptr;
    TMemo* memComments = nullptr;
    TCheckBox* chkExternalAnimal = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    TAnimalEdit Edit;
    bool EditMode = true;
    QString StoredSex, MobCode;
    int BreedID = -1;
    bool Loading = false;

    // Fills the dialog from the animal.
    void LoadAnimal(int animalID);
    // The edit as the controls hold it.
    TAnimalEdit Chosen() const;

private:
    void PickParent(int which);
    void PickMobPaddock();
    void ClearMobPaddock();
    void SexChange();
    void ExternalClick();
    void FateClick();
    void OKClick();
    void PickVisualID();
};

// The single edit of the animal; true on OK.
bool EditAnimalDetails(int animalID);
// A new animal; its AnimalID, or -1 on Cancel.
int AddAnimalDetails();
