#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <memory>
#include <vector>

class TAnimalObj;
class TBitBtn;
class TFrameSelectAnimals;
class TLabel;
class TListBox;

// The place an offspring line's animals are chosen for: its mob and paddock (0: any paddock), its line
// number, the sex word of its mob ("Male", "Female", ...; empty: any), whether it is the dams' frame and
// the number of newborns typed for the line.
struct TAnimalPickerFrame {
    int MobID = -99;
    int PdkID = 0;
    int LineNo = 0;
    QString SexWord;
    bool DamFrame = false;
    int NumberEntered = 0;
};

// Whether the picker lists the working animal: in offspring mode a free animal of the line's sex (or of
// no known sex) or one already on this line; in sire mode a male; in either mode, in the births and
// purchases activities outside the dams' frame, a new animal not chosen yet.
bool AnimalListedInPicker(const TAnimalObj* animal, bool sireMode, const TAnimalPickerFrame& frame, int activityID);

// The modal animal picker over the run's working animals: which animals make up an offspring line, or
// which males are the sires. OK ties the chosen ones to the line (and frees the others); Cancel puts
// every working animal back as it was when the picker opened.
class TfmSelectAnimalsIAR : public TForm {
public:
    TfmSelectAnimalsIAR(TComponent* owner, bool sireMode, const TAnimalPickerFrame& frame);
    ~TfmSelectAnimalsIAR() override;
    QString ClassName() const override { return QStringLiteral("TfmSelectAnimalsIAR"); }

    TLabel* lblTitle = nullptr;
    TListBox* lstAnimals = nullptr;
    // The source of the animals offered: the select-animals frame's "&Show Animals" menu (its own list
    // stays hidden; the animals it loads join the run's working animals and this list).
    TFrameSelectAnimals* FrameSelectAnimals1 = nullptr;
    TLabel* lblEntered = nullptr;
    TLabel* lblNumEntered = nullptr;
    TLabel* lblNumSelected = nullptr;
    TBitBtn* btnOK = nullptr;
    TBitBtn* btnCancel = nullptr;

    // The number of animals chosen at OK.
    int Chosen = 0;

private:
    void FillList();
    void RefreshCount();
    void ApplyChoice();
    void RestoreSnapshot();
    // The animals the frame loaded that the working list lacks are added to it, unchosen; the list is
    // filled again with the entries chosen so far kept chosen.
    void TakeFrameAnimals();
    bool FSireMode = false;
    TAnimalPickerFrame FFrame;
    std::vector<std::unique_ptr<TAnimalObj>> FSnapshot;
    std::vector<int> FListed; // the working list's index of each list entry
};

// The animals of an offspring line: the number chosen, or -1 when the picker was cancelled.
int SelectOffspringAnimals(const TAnimalPickerFrame& frame);
// The sires of a mating: the number chosen, or -1 when the picker was cancelled.
int SelectSireAnimals();
