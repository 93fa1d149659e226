#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QSet>
#include <QString>
#include <QStringList>

class TButton;
class TCheckBox;
class TCheckListBox;
class TCustomMultiOutline;
class TLabel;
class TMemo;
class TPanel;

// The livestock diary's filters: the kinds of record hidden (the activity filter and the livestock
// options), the mobs chosen (the per-user tables MobIDFilter and DateFilter that searches read), and
// the mob notes editor, which shares its form with the mob chooser.

// Record kinds (0 to 55) that the diary hides.
using TLSKindSet = QSet<int>;

// Adds the kinds of every livestock option that is off (emptying the set first when asked).
void AddOptionHiddenKinds(TLSKindSet& kinds, bool clearFirst);
// Whether the set hides a kind that no option hides.
bool IsActivityFilterActive(const TLSKindSet& kinds);
// "Diary Activity Filter": the kinds the diary can show, ticked unless hidden; true on OK with the set
// replaced by the unticked kinds and the option-hidden ones.
bool ShowActivityFilterDialog(TLSKindSet& kinds);
// The kinds the activity filter offers with their captions, in caption order.
QList<QPair<int, QString>> ActivityFilterKinds();

// The current user's rows of the filter tables (other users' rows stay).
void EmptyDateFilter();
void EmptyMobIDFilter();
// The user's MobIDFilter becomes the mobs given.
void WriteMobIDFilter(const QStringList& mobIDs);
// The user's DateFilter becomes the days of the period on which a chosen mob has a record in any
// table that refers to mobs. Errors are shown; the table then holds fewer days, never more.
void FillDateFilter(TDateTime fromDate, TDateTime toDate);

// Saves a mob's notes (null when empty); the text is bound, so any quotes are kept as typed.
void SaveMobNotes(int mobID, const QString& notes);
QString LoadMobNotes(int mobID);

// The mob chooser and the mob notes editor.
class TMemoEditForm1 : public T_KeyForm {
public:
    explicit TMemoEditForm1(TComponent* owner);
    ~TMemoEditForm1() override;
    QString ClassName() const override { return QStringLiteral("TMemoEditForm1"); }

    TPanel* paTitle = nullptr;
    TLabel* lblViewMode = nullptr;
    TCustomMultiOutline* MobOutline = nullptr;
    TMemo* Notes = nullptr;
    TCheckBox* cbRedundant = nullptr;
    TButton* btAll = nullptr;
    TButton* btNone = nullptr;
    TButton* btHelp = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The chooser over the mobs, with the incoming list ticked; true on OK with the list replaced.
    bool RunChooser(QStringList& mobIDs, bool showRedundantOption, bool excludeAgisted);
    // The notes editor over every mob.
    void RunNotes(bool readOnly);

private:
    void FillChooser(const QStringList& ticked);
    void NodeChanged();
    void SaveLoadedNotes();

    bool FExcludeAgisted = false;
    bool FReadOnly = false;
    int FLoadedMob = 0;
};

// The mob chooser; true on OK (the list then holds the chosen MobIDs and MobIDFilter the user's rows).
bool SelectMobCodes(QStringList& mobIDs, bool showRedundantOption, bool excludeAgisted);
// "Livestock Mobs Notes".
void ShowMobNotes(bool readOnly);
