#pragma once

#include "Shared/CropAreas/TotalsRebuild.h"
#include "Shared/Shell/BaseForms.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <functional>

class TButton;
class TDataSet;
class TkxGlobalForm;
class TkxPanel;
class TLabel;
class TProgressBar;
class TTimer;

// Recalculating all totals: the crop statistics rows are derived again from the sowing and perennial
// records and every crop and paddock-season total is recomputed, for every paddock and every season of
// the dataset's range and then for every budget, and rows nothing supports any more are removed. The
// same form recomputes one paddock-season, repairs the unit costs of livestock records, and serves as
// the shared progress window of other long jobs.

// The jobs of the form.
constexpr int ctNoJob = 0;
constexpr int ctAllTotals = 1;
constexpr int ctPaddockSeason = 2;
constexpr int ctLivestockCosts = 3;

class TCalcTotalsForm : public T_KeyForm {
public:
    explicit TCalcTotalsForm(TComponent* owner = nullptr);
    ~TCalcTotalsForm() override;
    QString ClassName() const override { return QStringLiteral("TCalcTotalsForm"); }

    TkxPanel* paHeading = nullptr;
    TLabel* laStage = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* laPdk = nullptr;
    TLabel* LblYear = nullptr;
    TLabel* laYear = nullptr;
    TLabel* laCrop2 = nullptr;
    TLabel* laCrop = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TButton* btAbort = nullptr;
    TTimer* Timer1 = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    // What to run: the paddock (-999 all), the season, the job; whether the form shows.
    int PdkID = -999;
    QString Year;
    int Job = ctNoJob;
    bool FormVisible = true;
    bool Running = false;
    bool Aborted = false;

    // The run of the job: on activation, or called directly for a hidden run.
    void Run();

private:
    // One item of the run list: a season and a paddock.
    struct TRunItem {
        QString Season;
        int PdkID = 0;
        QString Pdk;
    };
    void FormActivate();
    void btAbortClick();
    void FormKeyDown(Word& key, TShiftState shift);
    // Lets pending events run (the Abort button among them); true when the run is to stop.
    bool StopRequested();
    void CalculateTotals();
    void ProcessRunList(QList<TRunItem>& items);
    void ProcessCropItem(const TRunItem& item, bool firstOfPaddock);
    void ProcessPaddockSeasonItem(const TRunItem& item);
    struct TSowing;
    static TSowing ReadSowing(TDataSet* q);
    QString CropLabel(int CropID, int VarietyID);
    // A pass over every paddock by statements over a season's rows (the actual seasons or a budget),
    // its steps shown and the Abort button asked between them.
    void Rebuild(const std::function<bool(const TTotalsProgress&)>& pass);
    void RecalcLivestockCosts();
    void SetCropLabelsVisible(bool visible);

    bool FTotalsDone = false;
    bool FLivestockDone = false;
    struct TSowing {
        QString Year, CropCode;
        int CropID = 0, VarietyID = 0, PABRID = 0, MapID = 0;
        double Area = 0;
    };
    // The crop and variety names shown, by crop and variety.
    QHash<quint64, QString> FCropLabels;
};

// Recalculates every crop and paddock-season total of the dataset under the modal progress window.
void CalculateAllTotals();
// Recalculates the totals of one paddock-season, in the modal progress window or without a window.
void CalculateTotalsForPaddockSeason(int PdkID, const QString& Year, bool ShowProgress);
// After a confirmation, repairs the unit costs of the livestock records whose total cost is far below
// what their unit cost gives.
void RecalcLivestockRecordCosts();
// Opens, labels again or (Close) closes the shared progress window of long jobs: a label left empty is
// hidden with its value, the window shrinking by their height.
void ShowCalcTotalsProgress(const QString& Caption, const QString& Heading, const QString& PaddockLabel, const QString& YearLabel,
                            const QString& CropLabel, int Max, bool Close);
// Moves the shared progress window's bar and sets its three values; nothing when it is not open.
void UpdateCalcTotalsProgress(int Position, const QString& PaddockText, const QString& YearText, const QString& CropText);
// The shared progress window while it is open, else nullptr.
TCalcTotalsForm* CalcTotalsProgressForm();
