#pragma once

#include "Animals/AnimalFilter.h"
#include "Shared/Shell/BaseForms.h"

#include <QMap>
#include <memory>

class TAnimalObj;
class TButton;
class TCheckBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TLabel;
class TListBox;
class TNotebook;
class TPanel;

// "Search for Animal": the parent search (a sire or a dam found by a few criteria and picked from the
// animals found) and the animal filter (about thirty criteria turned into the conditions of a
// statement over SA_AllAnimalsDetails). Both keep the user's last criteria.
class TfmSearchAnimal : public T_KeyForm {
public:
    // Mode 0 the parent search, 1 the animal filter.
    TfmSearchAnimal(TComponent* owner, int mode, const QString& parentSex = QString());
    ~TfmSearchAnimal() override;
    QString ClassName() const override { return QStringLiteral("TfmSearchAnimal"); }

    // One criterion: its panel, check box and controls (those a criterion has), all named by its number.
    struct TCriterion {
        int Number = 0;
        TPanel* Panel = nullptr;
        TCheckBox* Tick = nullptr;
        TComboBox* Combo = nullptr;
        TEdit* Edit = nullptr;
        TEdit* EditTo = nullptr;
        TDateTimePicker* Date = nullptr;
        TDateTimePicker* DateTo = nullptr;
        TButton* Button = nullptr;
        TListBox* List = nullptr;
        QString Column;   // the column setting that shows it ("" always shown)
        QString Setting;  // the setting its values are kept under
    };

    int Mode = 0;
    QString ParentSex;
    int SireAID = 0, DamAID = 0;
    int PreselectedAnimalID = -1;
    int LastPartyIndex = -1;
    QMap<int, TCriterion> Criteria;
    TLabel* lbTitle = nullptr;
    TListBox* lbFound = nullptr;
    TLabel* lblFound = nullptr;
    TButton* btSearch = nullptr;
    TButton* btSelect = nullptr;
    TButton* btCancel = nullptr;

    // The criteria of the filter as the controls hold them.
    TAnimalFilterCriteria FilterCriteria() const;
    // The parent search on the current criteria; the found list refilled.
    void RunParentSearch();
    // The AnimalID and visual ID of the animal chosen in the found list; false without one.
    bool SelectedAnimal(int& animalID, QString& visualID) const;
    // The user's mob filter as a condition (empty: no mob chosen); the mob box shows the mobs.
    QString GetMobFilterCondition();
    void LoadSearchSettings(int breedID = -1);
    void SaveSearchSettings();
    // Fills the party list for the current choice (only when it changed).
    void FillPartyList();

private:
    TCriterion& Add(QWidget* page, int number, const QString& caption, int kind, const QString& column, const QString& setting);
    void EnableCriterion(const TCriterion& c);
    void ApplyCriteriaColumnSettings();
    void StackCriteriaPanels();
    void SelectClick();
    void ParentClick(bool sire);
    void MobClick();
    std::vector<std::unique_ptr<TAnimalObj>> FFound;
    TNotebook* FPages = nullptr;
};

// The parent search for the sex ("M" a sire, else a dam), on the AnimalID given (0 or more) or the
// breed (-1: the saved criteria); true on Select with the AnimalID and visual ID of the chosen animal.
bool SearchParentAnimal(const QString& sex, int& animalID, QString& visualID, int breedID);
// The animal filter: the statement and the description of the criteria used, the parties of the
// "Transferred Out" and "Transferred In" criteria; without the dialog the saved criteria are used.
// False on Cancel (the statement left as given, the outputs empty).
bool ShowAnimalFilter(QString& statement, QString& description, bool withoutDialog, QString& transferredOutIDs, QString& transferredInIDs,
                      const QString& fromText = QString(), const QString& initialCondition = QString());
// The same for the Individual Animal Records screen: the dialog shown when asked.
bool ShowAnimalFilter(bool showDialog, QString& statement, QString& description);
// The party IDs of a list whose first entry stands for all of them: those chosen, or all when the first
// is chosen.
QList<int> GetSelectedPartyIDs(const TListBox* list);
// A list of IDs joined with "," cut into pieces of at most the length, each ending at a whole ID; IDs
// beyond the last piece are left out.
QStringList SplitAtWholeIDs(const QString& ids, int pieceLength, int pieces);
