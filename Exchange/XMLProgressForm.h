#pragma once

#include "Exchange/QNBExchange.h"
#include "Exchange/TableObject.h"
#include "Exchange/XMLListImport.h"
#include "Exchange/XMLClientDataLogin.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <memory>

class TButton;
class TPanel;
class TProgressBar;
class TStringList;
class TTimer;

namespace Exchange {

// The small modal dialog inside which an exchange job runs: it runs its job once, when first
// activated, and closes itself when the job is over (OK when the job ran to its end, else Cancel).
class TXMLProgressForm : public TForm {
public:
    explicit TXMLProgressForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TXMLProgressForm"); }

    TPanel* ActivityPanel = nullptr;
    TPanel* pnlFileName = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TButton* btAbort = nullptr;
    TTimer* Timer = nullptr;

    bool Running = false;
    bool Done = false;
    bool StartLogAnew = false;
    bool ImportMissing = true;
    bool UpdateCosts = true;
    QString FileName;
    QString DisplayName;
    // 0 list import, 1 client list import, 2 list export, 12 import of recommendations; 7 the check-in
    // of a remote copy's update file, 8 the log-out, 9 the remote copy's update file, 10 its import of
    // a log-out file; the exchanges with the central system: 3 opening stock numbers, 4 stock number
    // changes, 5 a stock advice notice, 6 the central system's lists, 11 live weights.
    int JobType = 0;
    // What the central system's exports read (not owned): the stock-return and live-weight forms'
    // datasets, and the notice sent.
    const TQNBStockSource* StockSource = nullptr;
    const TQNBLiveWeightSource* WeightSource = nullptr;
    int SANID = 0;
    // Whether the export's file reached the central system.
    bool Sent = false;
    // The check-in's client and override switch, and what it gave back.
    int ClientID = 0;
    bool Override = false;
    TCheckInResult CheckIn;
    // The catalogue of the job (not owned).
    const TStringList* Catalogue = nullptr;
    // The list import's procedures before and after each post (job type 12: the recommendation
    // import keeps only the list rows its mapped rows name).
    XMLListImport::TPostProc BeforePost, AfterPost;

    void FormActivate();
    void RunJob();
    void btAbortClick();
};

// The one exchange job of the program: its dialog and catalogue, created by the set-up routines and
// freed when the job ends.
void StartListExport(const QString& fileName, const QString& displayName, const TListOptions& options);
// Shows IMPORT.LOG afterwards, also after a failure.
void StartListImport(const QString& fileName, const QString& displayName, const TListOptions& options,
                     bool updateCosts, bool importMissing);
// The client list import: prepared once, run once per client dataset, finished once.
void PrepareClientListImport(const QString& fileName, const QString& displayName, const TListOptions& options,
                             bool updateCosts, bool importMissing);
// True when the job ran to its end.
bool RunPreparedExchangeJob();
void FinishClientListImport();
// Frees a prepared job without showing the log (after a failure of the caller).
void FreeExchangeJob();
TXMLProgressForm* CurrentExchangeDialog();

} // namespace Exchange
