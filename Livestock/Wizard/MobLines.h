#pragma once

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/db/SQLParams.h"

#include <functional>

class TBitBtn;
class TButton;
class TDataSet;
class TLabel;
class TMobObj;
class TwwDBComboBox;

// The wizard's mob list kept in step with the mob lines of a page's work table (LSMobSelections): one
// mob object per line, keyed by the line's AutoID, with the line's mob code, mob, paddock, group, head,
// the head already standing there, the value (cost or income per head times head) and the supplier.
namespace MobLines {

// The object of the line with that AutoID; nullptr when none.
TMobObj* LineMob(int autoID);
// Creates or refreshes the object of the work table's current line (nothing for a line without an AutoID).
void SyncLineMob(TDataSet* lines);
// Frees the object of the current line.
void RemoveLineMob(TDataSet* lines);
// The list made anew from every line of the table, which stays on the line that was current.
void RebuildLineMobs(TDataSet* lines);
// The values a work line carries into its job's mob statistics row (the same-named fields), with the
// wizard's job, event, date and activity, for the mob and paddock given; the notice number when one is
// given (above 0), else the line's.
TSQLParams LineStatsValues(TDataSet* line, int mobID, int pdkID, const QString& group, int sanID);
// Sets a named value of a row, adding it when missing.
void SetStatsValue(TSQLParams& values, const char* name, const Variant& value, TFieldType type = ftUnknown);
// Appends one LS_MobStats row of the named values (names are the table's columns); the head counts,
// skins and price per kilogram not named are 0.
void InsertMobStatsRow(TSQLParams values);
// With notices in use: the field of the job's notice, and of the notice chosen to be re-used, takes the
// mob's herd (its category); the re-used notice's second field too when named.
void SetNoticeHerd(const QString& field, int mobID, const QString& reusedAlso = QString());
// One more than the largest AutoID of the list and of the table, at least 1.
int NextAutoID(TDataSet* lines);
// The head of the objects that name a mob and the sum of their values.
void SumLineMobs(int& head, double& value);

} // namespace MobLines

// The base of the pages with one mob line per row of LSMobSelections (purchases, transfers in,
// agistment returns, agistment in): the mob dialog's button and the space bar on the mob code, the
// notice button and its warning, the owner and breed pick lists, the line events that keep the
// wizard's mob list and the totals in step, and the post of the job's rows through the frame.
class TMobLinesPage : public TMultiPanelForm {
public:
    TMobLinesPage(TComponent* owner, const QString& name);

    TBitBtn* MobCodeDlg = nullptr;
    TLabel* laSANWarning = nullptr;
    // The job's stock advice notice, while notices are in use.
    TButton* btnSAN = nullptr;
    TwwDBComboBox* SupplierCombo = nullptr;
    TwwDBComboBox* BreedCombo = nullptr;
    // Tools, "Maintain Breeds..." (shown while stock advice notices are in use).
    TMenuItem* MaintainBreeds1 = nullptr;

    bool Posted() const { return FPosted; }
    // Opens the mob dialog for the current line (a new line when there is none).
    virtual void MobCodeCustomDlg() = 0;
    virtual void UpdateTotals() = 0;
    virtual bool CheckCanFinish() = 0;
    virtual void btnSANClick() = 0;
    virtual void kxWizardPanel1Cancel() = 0;

    // The page shown: not posted yet, the wizard's caption, the mob list made from the lines, the totals.
    void kxWizardPanel1Entry() override;

protected:
    // The page left: the line being typed kept; backwards the new job's notices go (false); forwards
    // only when the page may finish (true).
    bool LeaveLines();
    // The record kind of the wizard's activity; the wizard's caption names the activity and its date.
    int StartJob();
    // A saved job's lines loaded into the work table and the wizard's mob list (what loading sets is
    // no change); `loaded` sees the job's miscellaneous costs before the table is reopened. False,
    // with the wizard cancelled, when loading failed.
    bool LoadSavedLines(int kind, const std::function<void(double miscCosts)>& loaded);
    // Binds the line events once the page's fields exist.
    void WireLineEvents();
    // A new line's key and number, the next AutoID.
    int StartNewLine();
    // What a page keeps of a posted line, before the totals.
    virtual void LinePosted() {}
    // The line being typed kept, or dropped when it names no mob.
    void KeepCurrentLine();
    // The breeds' pick list from QV_Breeds.
    void FillBreeds();
    // The line being typed kept, the breeds list opened on its breeds tab, then the lines read again at
    // the same line and the breeds' pick list filled again.
    void MaintainBreedsClick();
    // The notice warning shown while a notice is required and missing; true when the page may go on.
    bool NoticeInPlace(bool required);
    // The wizard's Finish follows the page.
    void ShowFinish(bool may);
    // The job's rows written inside the frame's transaction: an edited job nothing changed stays as it
    // is; a changed one loses its saved rows first (removeSaved: the whole job, else its mob statistics).
    // Any failure, ignored or not, reaches the frame, which rolls the job back.
    void PostLines(bool removeSaved, int totalHead, const QString& place, const std::function<void()>& rows);
    bool FPosted = false;
    bool FLoading = false;
};
