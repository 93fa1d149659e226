/*
 * Builds the wizard page for a pasture assessment and writes the result into the job's records.
 * The page edits two work tables: PastureRecsWork holds the quality figures shown in the edits,
 * and PastureRecsDetWork holds the species rows shown in the grid. Entering the page for a new job
 * replaces the quality row, and leaving it forwards posts whatever is still being edited. Posting
 * then copies the quality row once for each area of the job and the species rows once for the job.
 * The areas, date, year and job number come from WizardData, which must be filled by then.
 */
#include "Cropping/Entry/PastureMonitoring.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Setup/fmWeedsPastureAndPestStagesList.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace ItemPage;

TPastureMonitoringForm::TPastureMonitoringForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("PastureMonitoringForm"))
{
    DialogTitle->SetCaption(QStringLiteral("Pasture Composition"));
    NewConsumable->SetCaption(QStringLiteral("New Species..."));
    // The page posts no costs: nothing to carry to later seasons, no mixes.
    for (TMenuItem* hidden : {ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1, AllocateCosts1})
        hidden->SetVisible(false);
    TotCostHa->SetVisible(false);

    tbPastureQuality = new TkxTable(this);
    tbPastureQuality->SetName(QStringLiteral("tbPastureQuality"));
    tbPastureQuality->SetDatabaseName(TavWorkDBName);
    tbPastureQuality->SetTableName(QStringLiteral("PastureRecsWork"));
    tbPastureQuality->OnNewRecord = [this](TDataSet*) { tbPastureQualityNewRecord(); };
    dsPastureQuality = new TDataSource(this);
    dsPastureQuality->SetName(QStringLiteral("dsPastureQuality"));
    dsPastureQuality->SetDataSet(tbPastureQuality);

    // The assessment: two columns of figures above the species grid.
    pnlQuality = new TPanel(DialogBody, QStringLiteral("pnlQuality"));
    pnlQuality->SetAlign(alTop);
    pnlQuality->SetHeight(138);
    pnlQuality->SetCaption(QString());
    auto* title = new TLabel(pnlQuality, QStringLiteral("lbPastureQuality"), QStringLiteral("Pasture Quality"));
    title->SetBounds(8, 6, 200, 16);
    // One entry of the layout table below. Edit is the address of the form's own pointer, so the
    // loop can build a control and also store it in the member that other methods use, such as
    // edSite in Activate.
    struct TFigure {
        TDBEdit** Edit;
        const char* Field;
        const char* Label;
        const char* Units;
        int Length;
    };
    // The order decides the place on the panel: the first four go down the left column, the last
    // four down the right. Field must be a column of PastureRecsWork and also forms the control
    // names.
    const TFigure figures[] = {{&edSite, "Site", "&Site", "", 3},
                               {&edTdm, "Tdm", "Pasture Cover (FOO)", "Kg DM/Ha", 10},
                               {&edPGR, "PGR", "Growth Rate (PGR)", "Kg DM/Ha/Day", 10},
                               {&edForecastPGR, "ForecastPGR", "Forecast PGR*", "Kg DM/Ha/Day", 3},
                               {&edCp, "Cp", "Crude &Protien %", "", 3},
                               {&edMj, "Mj", "Metabolisable &Energy", "MJ/Kg", 10},
                               {&edFibre, "Fibre", "F&ibre %", "", 3},
                               {&edDm, "Dm", "Dry Mat&ter %", "", 3}};
    for (int i = 0; i < 8; ++i) {
        const TFigure& f = figures[i];
        // Worked example for i = 5 (Mj): left is 326 and top is 28 + 1 * 26 = 54, so the edit
        // starts at 476 and its units at 544. The fourth row ends at 28 + 78 + 21 = 127, inside
        // the panel's height of 138; a fifth would not fit.
        const int left = i < 4 ? 8 : 326;
        const int top = 28 + (i % 4) * 26;
        const QString field = QString::fromLatin1(f.Field);
        auto* label = new TLabel(pnlQuality, QStringLiteral("lb") + field, QString::fromLatin1(f.Label));
        label->SetBounds(left, top + 3, 146, 16);
        auto* edit = new TDBEdit(pnlQuality, QStringLiteral("ed") + field);
        edit->SetBounds(left + 150, top, 64, 21);
        edit->SetMaxLength(f.Length);
        edit->SetDataSource(dsPastureQuality);
        edit->SetDataField(field);
        *f.Edit = edit;
        if (*f.Units) {
            auto* units = new TLabel(pnlQuality, QStringLiteral("lbUnits") + field, QString::fromLatin1(f.Units));
            units->SetBounds(left + 218, top + 3, 92, 16);
        }
    }
    pnlMessages = new TPanel(DialogBody, QStringLiteral("pnlMessages"));
    pnlMessages->SetAlign(alTop);
    pnlMessages->SetHeight(24);
    pnlMessages->SetVisible(false);

    // The grid's species column refers to this combo by name, so the name here and the one given
    // to SetCombo below must stay the same.
    cbSpecies = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbSpecies"));
    cbSpecies->SetMapList(true);
    cbSpecies->SetVisible(false);

    // The species rows.
    NewRecs->SetTableName(QStringLiteral("PastureRecsDetWork"));
    // The fields are defined while NewRecs is still closed; kxWizardPanel1Create opens it later.
    auto* species = AddField<TIntegerField>(NewRecs, this, "SpeciesID", "Species");
    species->SetRequired(true);
    species->SetDisplayWidth(80);
    auto* result = AddField<TFloatField>(NewRecs, this, "Result", "Result (%)");
    result->SetDisplayWidth(15);
    for (const char* hidden : {"ClientID", "JobNo"})
        AddField<TIntegerField>(NewRecs, this, hidden, hidden, false);
    AddField<TStringField>(NewRecs, this, "Comment", "Comment", false)->SetSize(255);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(16);
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };

    // With default columns off, the grid shows just the two fields added here. The combo is
    // attached by index, so SpeciesID must stay the first column.
    Selections->SetDefaultColumns(false);
    for (const char* f : {"SpeciesID", "Result"})
        Selections->Columns().Add(QString::fromLatin1(f));
    Selections->Columns()[0]->SetCombo(QStringLiteral("cbSpecies"));
    Selections->Columns()[0]->SetMapList(true);
    // Comes last, when the controls, fields and grid columns are all in place.
    DoCreate();
}

void TPastureMonitoringForm::FillSpecies()
{
    FillPastList(cbSpecies);
}

// --- page events --------------------------------------------------------------------------------------

void TPastureMonitoringForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    FillSpecies();
    tbPastureQuality->Open();
    NewRecs->Open();
}

// Clears both work tables for a new job, while Entry clears the quality row alone. The DELETE
// statements bypass the datasets, so these are closed first and reopened afterwards to show the
// empty tables.
void TPastureMonitoringForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    CancelIfEditing(tbPastureQuality);
    tbPastureQuality->Close();
    NewRecs->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM PastureRecsWork"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM PastureRecsDetWork"));
    tbPastureQuality->Open();
    NewRecs->Open();
    SyncHeldRows();
}

// A job being edited keeps its loaded figures. For a new job the quality row is made again, but
// the species rows in PastureRecsDetWork are not touched here.
void TPastureMonitoringForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    if (WizardData.EditingExisting)
        return;
    // Each entry starts a fresh assessment: one paddock takes its next site of the day, several share site 1.
    CancelIfEditing(tbPastureQuality);
    tbPastureQuality->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM PastureRecsWork"));
    tbPastureQuality->Open();
    int site = 1;
    TAreaList* areas = WizardData.AreaList;
    // True for exactly one area. With no list, an empty list or, say, three areas, the site stays
    // 1.
    if (areas && areas->Count() > 0 && areas->Count() < 2)
        site = GetNextSiteNumber(QStringLiteral("PastureRecs"), areas->Items(0)->PdkID, WizardData.TheDate);
    // Append fires tbPastureQualityNewRecord, which raises the record count. The row is posted
    // straight away, so it is already in the work table when the user starts typing figures.
    tbPastureQuality->Append();
    tbPastureQuality->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
    tbPastureQuality->FieldByName("Site")->SetAsString(QString::number(site));
    tbPastureQuality->Post();
}

// Runs during the Append in Entry, before any field of the row is filled there.
void TPastureMonitoringForm::tbPastureQualityNewRecord()
{
    // The assessment alone is enough to finish.
    WizardData.NewRecCount += 1;
    UpdateFinishState();
}

void TPastureMonitoringForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    tbPastureQuality->Open();
    tbPastureQuality->Refresh();
    tbPastureQuality->First();
    TrySetFocus(edSite);
}

void TPastureMonitoringForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    // Without a wizard form the move counts as forwards, so the page's data is still posted and
    // checked.
    const bool forwards = !WizardForm || WizardForm->MovingForward;
    // Going back on a new job leaves pending edits unposted. An existing job is posted and checked
    // in both directions.
    if (!WizardData.EditingExisting && !forwards)
        return;
    // The quality row goes first; if it can't be posted, the species row is not tried. Abort
    // raises the silent EAbort, which breaks off the exit without a message of its own.
    if (!PostIfEditing(tbPastureQuality) || !PostIfEditing(NewRecs))
        Abort();
    if (tbPastureQuality->IsEmpty())
        throw Exception(QStringLiteral("Please enter some Pasture Quality Data"));
}

// Looks at the species rows alone. The quality row says nothing about the user's input, since
// Entry creates it without any typing.
bool TPastureMonitoringForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// A row without a species is dropped, not reported: Cancel discards it, then Abort stops the post
// that was under way. An id of zero or less counts as no species. Result is not checked.
void TPastureMonitoringForm::NewRecsBeforePost()
{
    TField* species = NewRecs->FieldByName("SpeciesID");
    if (species->IsNull() || species->AsInteger() <= 0) {
        NewRecs->Cancel();
        Abort();
    }
}

void TPastureMonitoringForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    // The guard runs however ShowWeedsList ends, even by an exception, so the combo's list is read
    // again and the grid repainted with any changed species.
    const auto refill = qScopeGuard([this] {
        FillSpecies();
        Selections->Invalidate();
    });
    ShowWeedsList();
}

// --- posting ----------------------------------------------------------------------------------------------

void TPastureMonitoringForm::kxWizardPanel1Post()
{
    // The rows are appended through queries of the tables that hold no rows (opening the tables
    // themselves read every pasture record of the dataset).
    std::unique_ptr<TkxQuery> detailsQuery, recsQuery;
    // Declared outside the try so that the catch can reach a half-written row. Each stays null
    // until its query has been opened, which the catch tests for.
    TDataSet* details = nullptr;
    TDataSet* recs = nullptr;
    PostIfEditing(tbPastureQuality);
    // Without a quality row nothing is written, neither species rows nor the diary mark.
    if (!tbPastureQuality->Active() || tbPastureQuality->IsEmpty())
        return;
    // The loop below moves through NewRecs, and the grid would otherwise follow each step.
    NewRecs->DisableControls();
    // Also after an error: the grid comes back.
    const auto finish = qScopeGuard([this] { NewRecs->EnableControls(); });
    try {
        PostIfEditing(NewRecs);
        detailsQuery = OpenDirectRows(QStringLiteral("PastureRecsDet"));
        details = detailsQuery.get();
        recsQuery = OpenDirectRows(QStringLiteral("PastureRecs"));
        recs = recsQuery.get();
        tbPastureQuality->First();
        // The species rows belong to the job: they are saved once for each job number, so that the
        // job's areas, which all join them by job, never show them twice.
        int speciesSavedFor = -1;
        for (int a = 0; a < WizardData.AreaList->Count(); ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            recs->Append();
            // The copy comes before the assignments below, so the job's and area's values replace
            // any of the same name from the work row. Values not set below, such as Site, come
            // from the copy. AutoRecID is left out so that the new rows don't repeat the work
            // row's id.
            CopyRecordValues(tbPastureQuality, recs, QStringLiteral("AutoRecID"));
            recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
            recs->FieldByName("PdkID")->SetAsInteger(area->PdkID);
            recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
            recs->FieldByName("Year")->SetAsString(WizardData.Year);
            recs->FieldByName("Area")->SetAsFloat(area->Size);
            recs->FieldByName("CropCode")->SetAsString(area->CropCode);
            SetURIField(recs, true);
            SetPABRIDField(recs, -999);
            recs->Post();
            // With three areas and four species under one job number, recs gets three rows and
            // details gets four, not twelve.
            if (speciesSavedFor != WizardData.JobNo) {
                speciesSavedFor = WizardData.JobNo;
                for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                    details->Append();
                    details->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
                    details->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                    details->FieldByName("SpeciesID")->SetAsInteger(Int(NewRecs, "SpeciesID"));
                    details->FieldByName("Result")->SetAsFloat(Num(NewRecs, "Result"));
                    SetURIField(details, true);
                    details->Post();
                }
            }
            UpdateFPYCosts(area->PdkID, WizardData.Year, TRecsIDSet{20}, false);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        // A dataset still inserting or editing holds an unfinished row, which is cancelled before
        // any message is shown. Rows already posted for earlier areas are not undone here.
        for (TDataSet* ds : {recs, details})
            if (ds && (ds->State() == dsInsert || ds->State() == dsEdit))
                ds->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        // If this returns, the method carries on to the diary below and the job continues with the
        // rows posted so far.
        ShowDatasetError(e, details, QStringLiteral("PastureMonitoringForm.Post"));
    }
    // Also after an error ignored: the day is marked for pasture monitoring.
    try {
        // 27 is also the id under which the page table makes this form. The separate try means a
        // failure here gets its own message, while an EAbort still passes up and ends the job.
        UpdatePADiary(CurrentClientID(), 27, WizardData.TheDate);
    } catch (const std::exception& e) {
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowError(e, QStringLiteral("PastureMonitoringForm.Post"));
    }
}
