#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"

class TButton;
class TDBGrid;
class TDataSource;
class TField;
class TGroupBox;
class TLabel;
class TMemTable;
class TPaddockObj;
class TPanel;
class TSpinEdit;
class TTimer;
class TTrackBar;

// The arithmetic of the supplements dialog, apart from the window: the balance split by the slider,
// and the recommendation of one feed or one fertiliser for its share of it. Every figure is Currency
// rounded as the plan's figures are.

struct TPBShares {
    Currency Feed;     // kg DM/ha/day the supplementary feed is to cover
    Currency Nitrogen; // what is left to the fertiliser
};
// The balance's magnitude (a surplus is split like a deficit) split at the slider's position (0 to 100).
TPBShares PBSplitBalance(Currency balance, int position);

struct TPBRowFigures {
    Currency Recommend;
    Currency Actual;
    Currency Growth; // fertiliser rows: the pasture growth the actual amount adds, kg DM/ha/day
};
// A feed row: kg of the feed a day for the whole paddock standing for its share (percent) of the feed
// part, with the intake of one DSE and the feed's kg per DSE. The actual amount follows the
// recommendation while it is 0 or equal to the row's recommendation so far; a typed amount stays.
TPBRowFigures PBFeedRow(Currency feedShare, Currency intake, Currency area, int pcnt, Currency feedKgPerDay, Currency actual,
                        Currency currentRecommend);
// A fertiliser row: kg of the fertiliser a hectare whose nitrogen (percent of it) covers the nitrogen
// share at the response of one kg of nitrogen; the growth is that of the actual amount.
TPBRowFigures PBNitrogenRow(Currency nitrogenShare, Currency response, Currency nitrogenPcnt, Currency actual, Currency currentRecommend);
// The feed shares of the rows total 0 or 100.
bool PBFeedSharesComplete(int total);

// "Supplements for": how one paddock's feed gap in one period is closed, split by the slider between
// supplementary feed and nitrogen, with the amount of every feed and fertiliser of the consumables
// list that covers its share. OK writes the slider's position at once and the chosen supplements
// into the plan in memory (they reach the tables with the plan's save). Without the write right on
// budgeting the dialog only shows.
class TfmPBApplySuppFeeds : public T_KeyDlgForm {
public:
    TfmPBApplySuppFeeds(TPaddockObj* paddock, TDateTime date, bool readOnly, TComponent* owner = nullptr);
    ~TfmPBApplySuppFeeds() override;
    QString ClassName() const override { return QStringLiteral("TfmPBApplySuppFeeds"); }

    TPanel* pnlTop = nullptr;
    TLabel* lblBalance = nullptr;
    TLabel* lbFeed = nullptr;
    TLabel* lbNitrogen = nullptr;
    TTrackBar* tbSupplement = nullptr;
    TLabel* lblFeed0 = nullptr;
    TLabel* lblFeed100 = nullptr;
    TLabel* lblNitrogen100 = nullptr;
    TLabel* lblNitrogen0 = nullptr;
    TGroupBox* grpFeed = nullptr;
    TDBGrid* grdFeed = nullptr;
    TPanel* pnlFeedFooter = nullptr;
    TLabel* lblRepeat = nullptr;
    TSpinEdit* spnPeriod = nullptr;
    TLabel* lblPeriod = nullptr;
    TGroupBox* grpNitrogen = nullptr;
    TDBGrid* grdNitrogen = nullptr;
    TButton* btClear = nullptr;
    TTimer* tmrRecalc = nullptr;
    TMemTable* memFeed = nullptr;
    TMemTable* memNitrogen = nullptr;
    TDataSource* dsFeed = nullptr;
    TDataSource* dsNitrogen = nullptr;

    void SetBalance(Currency balance);
    void LoadFeeds();
    void LoadNitrogen();
    void SliderChange();
    void RecalcRows();
    void RecalcFeedRow();
    void RecalcNitrogenRow(bool fromGrid);
    void ClearClick();
    // The feed shares total 0 or 100 (or no feed is given); else the refusal is shown.
    bool CheckFeedShares();
    void WriteSupplements();
    int LoadSliderPosition() const;
    // Replaces the stored position in one transaction; errors reach the caller.
    void SaveSliderPosition();
    // OK: the checks, the position written, then the supplements; false keeps the dialog open.
    bool Apply();

    Currency FeedShare;
    Currency NitrogenShare;
    Currency NResponse;
    bool ReadOnlyDialog = false;

private:
    int FeedPcntTotal() const;
    TPaddockObj* FPaddock;
    TDateTime FDate;
    Currency FBalance;
    bool FLoading = false;
    bool FCalculating = false;
};

// Shows the dialog for the paddock and period of the open plan; true when it closed with OK, after
// the slider's position and the supplements were written.
bool ShowPBApplySuppFeeds(TPaddockObj* paddock, TDateTime date);
// Whether the current user may change plans (the write right on budgeting, on a dataset open for
// writing).
bool PBBudgetingWritable();
