#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QWidget;
class TComboBox;
class TForm;
class TkxStringGrid;
class TkxWizardPanel;
class TPanel;
class TLabel;
class TMultiOutline;
class TStringList;
class TMobObj;
class TOutlineNode;
class TRightEdit;

// What the breeding pages (matings, pregnancy tests) share: the parts of a job's total the mobs take,
// the mob of an outline node, and their labels and number boxes.

// The parts of a job's total that the mobs take by their tallies (halves to even), each cut to what is
// left and the last mob taking the rest, so that the parts always add up to the total. Mobs without
// head take nothing.
std::vector<int> ShareByTally(const std::vector<int>& tallies, int total);

// The mob of a second-level node of a paddock outline; nullptr for a paddock.
TMobObj* OutlineNodeMob(TOutlineNode* node);

TLabel* PageLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width);
// A whole or decimal number box with its label before it, not negative, 0 to start.
TRightEdit* PageNumberEdit(QWidget* parent, const char* name, const QString& caption, int top, int precision, bool money = false,
                           int labelWidth = 130);

// The farm and category combos and the outline of mobs in paddocks of a breeding page.
struct TBreedMobPicker {
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TComboBox* cbStock = nullptr;
    TMultiOutline* MO = nullptr;
};
TBreedMobPicker MakeMobPicker(QWidget* parent, int top, int width, int outlineHeight);
// Fills the farms and every category and, for a new job, chooses the remembered ones. False when the
// page has nothing to choose from.
bool StartBreedingJob(const TBreedMobPicker& picker, bool withAgistmentFarm);
// A saved job opened again: the farm of the first mob's paddock and that mob's category chosen, the
// page's outline filled by `fill`, then each mob and paddock of the job ticked in it (mob ID, paddock
// ID pairs).
void OpenJobMobs(const TBreedMobPicker& picker, const std::vector<std::pair<int, int>>& mobs, const std::function<void()>& fill);
// The season list of a saved job: the current seasons of the type and the job's own, which is chosen.
void ChooseJobSeason(TComboBox* combo, int matingID, int livestockType);
// The work attribute lines emptied and line 0 loaded with the dams' weights of the saved job: the first
// mob's record and the others' head weighed.
void LoadJobDamAttributes(const std::vector<std::pair<int, int>>& mobs);
// A saved job the user may not change: "View Mode Only" shown and the panels' inputs disabled.
void ShowViewOnly(TLabel* onlyView, const std::vector<QWidget*>& panels);
// Copies of the ticked mobs of the outline, in its order (ActionTally: the whole tally); their head.
int CopyTickedMobs(TMultiOutline* outline, TStringList& list);
// Whether pages (those of individual animals) follow the page of this number in the activity's list.
bool BreedingAnimalPagesFollow(int page);
// The page's answer goes to Finish, or to Next while pages follow it.
void ShowFinishState(TForm* page, int pageNo, bool canFinish);
// The wizard's job and sequence, taken now when not given yet.
void TakeJobNumbers();
// The chosen season's MatingID; 0 when none is chosen.
int ChosenSeasonID(TComboBox* combo);
// The seasons offered again with the chosen one kept: by animals every season with its livestock type
// (the animals may be of any type), by mobs the seasons of the stock combo's type.
void RefillMatingSeasons(TComboBox* seasons, TComboBox* stock, bool byAnimals);
// A text grid with one header row: its titles, the columns typed into and the cell formats.
void SetupLineGrid(TkxStringGrid* grid, const std::vector<const char*>& titles, const std::vector<int>& readOnly,
                   const std::vector<const char*>& formats);

// The page's wizard panel (834 by 520) with its yellow title and the hidden "View Mode Only" label.
struct TBreedPageTop {
    TkxWizardPanel* Panel = nullptr;
    TPanel* Title = nullptr;
    TLabel* OnlyView = nullptr;
};
TBreedPageTop MakeBreedPageTop(TForm* page, const QString& title);
