#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

class TButton;
class TComboBox;
class TDateTimePicker;
class TLabel;
class TRadioGroup;

// "Add Fate Details" / "Edit Fate Details": the fate of one animal chosen by its kind (a death or a
// culling), its disposal type and its name, with its date.
class TfmFateAddEdit : public T_KeyForm {
public:
    explicit TfmFateAddEdit(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmFateAddEdit"); }

    TLabel* lbTitle = nullptr;
    TRadioGroup* rgKind = nullptr;
    TComboBox* cbDisposalType = nullptr;
    TComboBox* cbFateName = nullptr;
    TDateTimePicker* dtFateDate = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btConfigure = nullptr;

    // Kind 0 a death, 1 a culling; loads the disposal types offered for it.
    void SetKind(int kind);
    // Selects the type and loads its names.
    void SelectType(int typeID);
    // Loads the names of the chosen type when they are not loaded yet.
    void LoadNames();
    int ChosenFateID() const;
    int ChosenTypeID() const;
    // OK: for a new fate a type, a name and a date chosen; for a given one a name whose fate or date
    // differs from those given.
    void UpdateOK();

    // The fate given to the edit (-1 for a new one) and its date.
    int GivenFateID = -1;
    TDateTime GivenDate = 0;

private:
    void KindClick();
    void TypeChange();
    int LoadedTypeID = -1;
};

// The fate of a new animal: the chosen FateID (-1 on Cancel), its entry text and its date.
int AddAnimalFate(QString& fateName, TDateTime& fateDate);
// The fate of an animal changed: the chosen FateID (the given one on Cancel, with name and date as given).
int EditAnimalFate(int fateID, const QString& title, QString& fateName, TDateTime& fateDate);
