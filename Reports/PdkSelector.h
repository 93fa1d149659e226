#pragma once

#include "Reports/ReportSelections.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>
#include <vector>

class TPanel;
class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TListBox;
class TMultiOutline;

// "Select Paddocks": paddocks, or the crop areas of paddocks, of one season, in an outline of farms
// and a flat list kept in step. The plain picker fills the caller's area list; the QA selector stays
// open and generates its report from its own button.
// The paddock pickers show the paddocks two ways: an outline of farms and their paddocks, or a plain
// list of the paddocks in the same order. Copies the selection from one view to the other.
void SyncAreaPickerViews(TMultiOutline* outline, TListBox* list, bool outlineToList);
// Selects every paddock of both views (0), none (1), or inverts the selection (2).
void ChangeAreaPickerSelection(TMultiOutline* outline, TListBox* list, int command);

class TPdkSelector : public TForm {
public:
    explicit TPdkSelector(TComponent* owner);
    ~TPdkSelector() override;
    QString ClassName() const override { return QStringLiteral("TPdkSelector"); }

    TPanel* pnlTitle = nullptr;
    TMultiOutline* PdksMO = nullptr;
    TListBox* AvailablePdks = nullptr;
    TCheckBox* ListOrMO = nullptr;
    TButton* SelectAll = nullptr;
    TButton* DeSelectAll = nullptr;
    TButton* Invert = nullptr;
    TLabel* lblSeason = nullptr;
    TComboBox* cbSeason = nullptr;
    TCheckBox* cbxRainfall = nullptr;
    TCheckBox* cbxCropMonitoring = nullptr;
    TCheckBox* cbxManualTasks = nullptr;
    TCheckBox* cbxCombineIrrigation = nullptr;
    TCheckBox* cbxAllMachinery = nullptr;
    TCheckBox* cbxSeasonNotes = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnHelp = nullptr;

    // The SQL of the multi-client reports' queries: products consumed and the crop summary.
    static QString ConsumedSQL();
    static QString CropSummarySQL();

    QString Season;
    bool ByPaddock = true;
    int Use = 0;       // 0 picker, 1 QA selector, 2 picker whose OK reads "Generate Report"
    int QAKind = 1;    // 1 food crop QA, 2 barley QA
    // The QA selector's chosen areas (owned).
    TStringList ChosenQAAreas;

    // Fills both views: the paddocks of every season ("9999"), the paddocks with a paddock-season, or
    // the crop areas of the season.
    void FillViews();
    void SeasonChange();
    // The chosen entries: the selected list lines, or every line when none is selected.
    std::vector<int> ChosenEntries() const;
    void CommandClick(int tag);
    void GenerateQAReport();

private:
    void AddArea(TReportAreaObject* area, const QString& farm, const QString& text);
    void SyncViews(bool outlineToList);
    bool FSuppress = false;
    std::vector<std::unique_ptr<TReportAreaObject>> FAreas;
};

// The entry a season list opens on: the season given when it is listed, else the current season (the
// season of today's date), else the first; -1 for an empty list.
int DefaultSeasonIndex(const QStringList& seasons, const QString& season);
// "No Item selected": a report that needs at least one item was asked for with none.
void ShowNoItemSelected();

// Lets the user pick paddocks (by paddock) or crop areas of the season ("-1": chosen in the dialog,
// "9999": every season) into the area list (key texts with their area objects, owned by the list; an
// area already held is not added again). True on OK; the season then holds the season shown.
bool SelectPaddocks(QString& season, bool byPaddock, TStringList& areas, int use);
// The food (1) or barley (2) quality-assurance report selector.
void ShowQAReportSelector(int kind);
