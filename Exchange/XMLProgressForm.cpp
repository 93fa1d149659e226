/*
 * Runs one import, export or check-in inside a small modal dialog and reports through the modal
 * result whether it ran to its end. The set-up routines fill one shared job, made of the dialog
 * and the catalogue it reads, and the dialog is then shown. Its activation calls RunJob, which
 * picks the work by JobType, and a short timer then closes it with OK or Cancel according to Done.
 * A client list import keeps the same dialog from run to run, so it is prepared first, run once
 * per client and finished at the end.
 */
#include "Exchange/XMLProgressForm.h"

#include "Exchange/DataMerge.h"
#include "Exchange/XMLImportClient.h"
#include "Exchange/XMLListExport.h"
#include "Exchange/XMLListImport.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace Exchange {

namespace {

// Owns both parts of the job. The dialog holds a plain pointer to the catalogue, so the catalogue
// must live at least as long as the dialog.
struct TExchangeJob {
    std::unique_ptr<TXMLProgressForm> Dialog;
    std::unique_ptr<TStringList> Catalogue;
};

TExchangeJob& Job()
{
    static TExchangeJob job;
    return job;
}

// Replaces any earlier job. The dialog exists before the busy cursor is pushed, because
// FreeExchangeJob takes the dialog's presence as the sign that there is a cursor to pop.
void Prepare(const QString& fileName, const QString& displayName, const TListOptions& options, int jobType)
{
    FreeExchangeJob();
    Job().Dialog = std::make_unique<TXMLProgressForm>();
    PushBusyCursor();
    Job().Catalogue = BuildListCatalogue(options);
    Job().Dialog->Catalogue = Job().Catalogue.get();
    Job().Dialog->JobType = jobType;
    Job().Dialog->FileName = fileName;
    Job().Dialog->DisplayName = displayName;
    // The window is titled for its job from the first moment it shows.
    const QString activity = jobType == 2 ? QStringLiteral("Data Export") : QStringLiteral("Data Import");
    Job().Dialog->SetCaption(activity);
    Job().Dialog->ActivityPanel->SetCaption(activity);
}

void ShowImportLog()
{
    ShowLogFile(XMLListImport::LogFileName());
}

} // namespace

TXMLProgressForm* CurrentExchangeDialog() { return Job().Dialog.get(); }

// May be called with no job set up, or twice in a row: the cursor is popped only while a dialog
// exists, which keeps pushes and pops paired. The dialog goes first because it points into the
// catalogue.
void FreeExchangeJob()
{
    if (Job().Dialog)
        PopBusyCursor();
    Job().Dialog.reset();
    Job().Catalogue.reset();
}

TXMLProgressForm::TXMLProgressForm(TComponent* owner) : TForm(owner, QStringLiteral("XMLProgressForm"))
{
    SetCaption(QStringLiteral("Data Export"));
    SetBorderStyle(bsDialog);
    SetClientWidth(420);
    SetClientHeight(150);
    ActivityPanel = new TPanel(this, QStringLiteral("ActivityPanel"), QStringLiteral("Data Export"));
    ActivityPanel->SetBounds(0, 0, 420, 30);
    auto* path = new TLabel(this, QStringLiteral("lblPath"), QStringLiteral("Path :"));
    path->SetBounds(8, 42, 70, 16);
    pnlFileName = new TPanel(this, QStringLiteral("pnlFileName"), QString());
    pnlFileName->SetBounds(80, 38, 330, 22);
    auto* progress = new TLabel(this, QStringLiteral("lblProgress"), QStringLiteral("Progress :"));
    progress->SetBounds(8, 72, 70, 16);
    ProgressBar1 = new TProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(80, 70, 330, 18);
    btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("Abort"));
    btAbort->SetBounds(170, 110, 80, 25);
    // Makes Esc act as a click on Abort, so that key ends in btAbortClick too.
    btAbort->SetCancel(true);
    btAbort->OnClick = [this](TObject*) { btAbortClick(); };
    Timer = new TTimer(this, QStringLiteral("Timer"));
    Timer->SetInterval(5);
    Timer->SetEnabled(false);
    // Stops itself first, so it fires once per job. Done is read here, after FormActivate has set
    // the timer going, and decides between OK and Cancel.
    Timer->OnTimer = [this](TObject*) {
        Timer->SetEnabled(false);
        SetModalResult(Done ? mrOk : mrCancel);
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    DoCreate();
}

void TXMLProgressForm::btAbortClick()
{
    // A running job is not stopped; the timer closes the dialog once the job has returned.
    SetModalResult(mrNone);
    RefreshActiveForm(true);
}

// Activation can come again while the job works, for instance after another window had the focus.
// Running turns such a call into a mere repaint, as a second RunJob inside the first would start
// the job twice.
void TXMLProgressForm::FormActivate()
{
    if (Running) {
        RefreshActiveForm(true);
        return;
    }
    Running = true;
    Done = false;
    PushBusyCursor();
    QString shown = DisplayName;
    // A single & in a caption marks a shortcut letter and is not drawn, so "A&B" is passed as
    // "A&&B". The change is made on a copy because replace works in place and DisplayName is still
    // needed by the check-in.
    pnlFileName->SetCaption(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    try {
        RunJob();
    } catch (...) {
        // A failed job is reported here and not passed on to the caller of ShowModal. Done is
        // still false at this point, so the timer closes the dialog with Cancel.
        PopBusyCursor();
        Running = false;
        Timer->SetEnabled(true);
        Application->HandleException(this);
        return;
    }
    PopBusyCursor();
    Running = false;
    Timer->SetEnabled(true);
}

// Done is set on the last line, so a branch that returns early or throws counts as not completed.
// A new job type must leave its case with break to close the dialog with OK.
void TXMLProgressForm::RunJob()
{
    auto activity = [this](const QString& text) {
        SetCaption(text);
        // With 40 pixels of margin, a text 500 wide asks for 540 and widens the 420 panel, while
        // one 380 wide asks for exactly 420 and changes nothing. The dialog is never narrowed
        // again here.
        ActivityPanel->SetCaption(text);
        // The activity names the dataset it runs on: the dialog widens to show it whole.
        const int needed = ActivityPanel->fontMetrics().horizontalAdvance(text) + 40;
        if (needed > ActivityPanel->Width()) {
            ActivityPanel->SetWidth(needed);
            SetClientWidth(needed);
        }
    };
    // Stands in when no catalogue was given, so the calls below can take a reference in either
    // case.
    static const TStringList empty;
    const TStringList& catalogue = Catalogue ? *Catalogue : empty;
    switch (JobType) {
    case 0: {
        activity(QStringLiteral("Data Import"));
        XMLListImport importer;
        importer.RunListImport(FileName, catalogue, ImportMissing, UpdateCosts, ProgressBar1);
        break;
    }
    case 1: {
        activity(QStringLiteral("Data Import ") + GetMainFormCaption(true, false));
        XMLListImport importer;
        importer.RunClientListImport(FileName, catalogue, ImportMissing, UpdateCosts, StartLogAnew, ProgressBar1);
        // The log of one run holds every client it imported into, the first beginning it anew.
        StartLogAnew = false;
        break;
    }
    case 2:
        activity(QStringLiteral("Data Export"));
        RefreshActiveForm(true);
        RunListExport(FileName, catalogue, ProgressBar1);
        break;
    case 12: {
        activity(QStringLiteral("Import Recommendations"));
        XMLListImport importer;
        importer.RunListImport(FileName, catalogue, ImportMissing, UpdateCosts, ProgressBar1, BeforePost, AfterPost);
        break;
    }
    case 7: {
        activity(QStringLiteral("Data Import"));
        XMLClientDataLogin checkIn(ClientID, Override, DisplayName);
        checkIn.Activity = activity;
        CheckIn = checkIn.RunCheckIn(FileName, catalogue, ProgressBar1);
        // Leaves before Done is set, so a check-in that did not complete closes with Cancel.
        // CheckIn keeps its result for the caller.
        if (!CheckIn.Done)
            return;
        break;
    }
    case 8:
        activity(QStringLiteral("Data Export"));
        RunLogOut(FileName, ProgressBar1);
        break;
    case 9:
        activity(QStringLiteral("Data Export"));
        RunRemoteExport(FileName, catalogue, ProgressBar1);
        break;
    case 10: {
        activity(QStringLiteral("Import Data"));
        TXMLImportClient importer;
        // Lets the import ask whether the dialog has been hidden. The lambda holds this dialog's
        // pointer, which is fine because the importer lives only inside this case.
        importer.Stopped = [this] { return !isVisible(); };
        if (!importer.RunRemoteImport(FileName, ProgressBar1))
            return;
        // The remote copy records its changes from here on, for its update file.
        GetEditOrDelete()->SetEnabled(true);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 11: {
        activity(QStringLiteral("Data Export"));
        // Empty sources for a job whose caller set none, since the exports take a reference and
        // the fields may be null.
        static const TQNBStockSource noStock;
        static const TQNBLiveWeightSource noWeights;
        if (JobType == 3)
            Sent = RunOpeningStockExport(FileName, StockSource ? *StockSource : noStock, ProgressBar1);
        else if (JobType == 4)
            Sent = RunStockNumberChangesExport(FileName, StockSource ? *StockSource : noStock, ProgressBar1);
        else if (JobType == 5)
            Sent = RunSANExport(FileName, SANID, ProgressBar1);
        else
            Sent = RunLiveWeightExport(FileName, WeightSource ? *WeightSource : noWeights, ProgressBar1);
        break;
    }
    case 6:
        activity(QStringLiteral("Data Import"));
        RunQNBListImport(FileName, ProgressBar1);
        break;
    default:
        return;
    }
    Done = true;
}

// The URI fields of the catalogue's tables are brought up to date before the dialog is shown, and
// so before the export reads them. An exception from either step frees the job and goes on to the
// caller.
void StartListExport(const QString& fileName, const QString& displayName, const TListOptions& options)
{
    Prepare(fileName, displayName, options, 2);
    try {
        QStringList tables;
        for (int i = 0; i < Job().Catalogue->Count(); ++i)
            tables << Job().Catalogue->Strings(i);
        UpdateFieldsOnExport(tables, {QStringLiteral("URI")}, Job().Dialog->ProgressBar1, true);
        Job().Dialog->ShowModal();
    } catch (...) {
        FreeExchangeJob();
        throw;
    }
    FreeExchangeJob();
}

void StartListImport(const QString& fileName, const QString& displayName, const TListOptions& options,
                     bool updateCosts, bool importMissing)
{
    Prepare(fileName, displayName, options, 0);
    Job().Dialog->ImportMissing = importMissing;
    Job().Dialog->UpdateCosts = updateCosts;
    // The job is freed before the log is shown on both ways out, so the dialog is gone and its
    // busy cursor popped by then.
    try {
        Job().Dialog->ShowModal();
    } catch (...) {
        FreeExchangeJob();
        ShowImportLog();
        throw;
    }
    FreeExchangeJob();
    ShowImportLog();
}

// Only sets the job up. The dialog stays alive between runs, so the caller can change its fields,
// such as DisplayName, before each RunPreparedExchangeJob.
void PrepareClientListImport(const QString& fileName, const QString& displayName, const TListOptions& options,
                             bool updateCosts, bool importMissing)
{
    Prepare(fileName, displayName, options, 1);
    Job().Dialog->ImportMissing = importMissing;
    Job().Dialog->UpdateCosts = updateCosts;
    Job().Dialog->StartLogAnew = true;
}

// Returns false without a prepared job. Clearing Running lets the next activation start the job
// again on the same dialog; FormActivate clears Done itself, so an earlier success does not carry
// over.
bool RunPreparedExchangeJob()
{
    if (!Job().Dialog)
        return false;
    Job().Dialog->Running = false;
    return Job().Dialog->ShowModal() == mrOk;
}

void FinishClientListImport()
{
    FreeExchangeJob();
    ShowImportLog();
}

} // namespace Exchange
