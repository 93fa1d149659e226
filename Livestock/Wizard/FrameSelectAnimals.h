#pragma once

#include "Animals/sa_Objects.h"
#include "Shared/Common/LSWizardData.h"
#include "src/Platform/Vcl/ExtCtrls.h"

#include <QStringList>
#include <memory>
#include <vector>

class TButton;
class TCheckListBox;
class TMenuItem;
class TPageControl;
class TTabSheet;
class TPopupMenu;
class TProgressBar;
class TSpeedButton;

// The kinds of animals a frame offers, as its embedding page sets them.
enum TFrameSexType { sexAll, sexMales, sexFemales, sexNeuters };

// Activity classes of the frame by the wizard's activity.
bool IsOnFarmActivity(int activityID);
bool UsesMobGroups(int activityID);

// The frame a livestock page embeds to pick individual animals: it lists the animals of a chosen
// source, the person ticks them, and the ticks become the wizard's chosen mobs (a mob object per mob
// and paddock of a ticked animal, counting its ticked animals) and the chosen animals of the
// activity's working list.
class TFrameSelectAnimals : public TPanel {
public:
    explicit TFrameSelectAnimals(QWidget* parent = nullptr, const QString& name = QStringLiteral("FrameSelectAnimals1"));
    ~TFrameSelectAnimals() override;
    QString ClassName() const override { return QStringLiteral("TFrameSelectAnimals"); }

    TCheckListBox* lstAnimals = nullptr;
    TPanel* Panel2 = nullptr;
    TButton* btnSelectAnimals = nullptr;
    TButton* btnTools = nullptr;
    TProgressBar* pg = nullptr;
    TSpeedButton* sbStop = nullptr;
    TPopupMenu* popmShowAnimals = nullptr;
    TPopupMenu* popmTools = nullptr;
    TMenuItem* AnimalsAssigned = nullptr;
    TMenuItem* AnimalsUnassigned = nullptr;
    TMenuItem* FromCSVFile = nullptr;
    TMenuItem* FilterAnimalsBy = nullptr;
    TMenuItem* AllMales = nullptr;
    TMenuItem* AllFemales = nullptr;
    TMenuItem* AllNeuter = nullptr;
    TMenuItem* AllCurrent = nullptr;
    TMenuItem* OriginalAnimalList = nullptr;
    // The free tags of the tag pool, as new animals (new-animal frames only).
    TMenuItem* UnassignedEarTagsVisualIDs = nullptr;

    TFrameSexType FrameSexType = sexAll;
    int FrameSAID = -1;
    int FrameMobID = 0;
    int FramePdkID = 0;
    int FrameShowMode = 0;
    QString GetFrameSexLong() const;
    bool IsNewAnimalsFrame() const;

    // Lists the animals of the source entry (by its tag: 0 assigned, 1 unassigned, 3 males, 4 females,
    // 5 neuters, 6 current, 99 the free tags of the tag pool as new animals, 100 the edited job's), each
    // where it stands at the activity's point; an on-farm activity is not offered animals sold,
    // transferred, agisted away or dead.
    void LoadAnimalList(int sourceTag, bool preSelect);
    // Turns the ticks into the wizard's chosen mobs and the working list's chosen animals; ticked
    // animals that cannot take part are untaken and named in errors (when given).
    void ApplySelection(QStringList* errors, bool reset);
    // When nothing is ticked, ticks the animals marked chosen.
    void RestoreSelection();
    void ClearAnimalLists();
    int CountSelectedFemales() const;
    // Tools: 0 tick all, 1 untick all, 2 invert, 3 tick the edited job's animals.
    void SelectItems(int tool);
    // The list's click: the ticks applied without an error list.
    void lstAnimalsSelect();
    // Called after each change of the ticks (the embedding page's own refresh).
    std::function<void()> OnAnimalsChanged;

    int Count() const;
    TAnimalObj* Animal(int index) const;
    // Bit 1 located animals, bit 2 unlocated ones (mob-group activities both), bit 4 off-farm ones
    // (matings).
    int GetShowOptions() const;
    // The source entry of the Tag; none for a Tag the menu lacks.
    TMenuItem* SourceItem(int sourceTag) const;
    // The source menu at the point, its entries shown as the activity and the frame allow.
    void ShowSourceMenu(const QPoint& at);
    // Shows the source entries the activity and the frame allow.
    void SetSourceEntries();

private:
    QStringList FTagList;
    std::vector<std::unique_ptr<TAnimalObj>> FAnimals;
    TMobObjList FMobGroups;
};

// The two sheets of a page that takes its stock by mobs or by animals: "Select Mobs" holds the page's
// mobs panel, "Select Animals" a select-animals frame; both tabs hidden, the mobs sheet current. The
// page sets the frame's kind of animals and its events, and shows the tabs when animals are in use.
struct TMobAnimalSheets {
    TPageControl* Pages = nullptr;
    TTabSheet* Mobs = nullptr;
    TTabSheet* Animals = nullptr;
    TFrameSelectAnimals* Frame = nullptr;
};
TMobAnimalSheets MakeMobAnimalSheets(QWidget* parent, TPanel* mobsPanel);
