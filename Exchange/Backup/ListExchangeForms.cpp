/*
 * Builds and runs the dialogs that export configuration lists to an XML file, import them into the
 * current dataset, or import them into several client datasets one after another. A shared base
 * form lays out the file label, the list tick boxes and the buttons, and turns the ticks into the
 * options handed to the exchange routines; each derived form adds its own file dialog and click
 * handlers. The client form prepares one job, runs it once per chosen client while switching the
 * current dataset, then finishes it and switches back. Its entry function closes and revalidates
 * the databases around the dialog.
 */
#include "Exchange/Backup/ListExchangeForms.h"

#include "Exchange/XMLListImport.h"
#include "Exchange/XMLProgressForm.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The part before the bar is the text shown to the user, the part after it the file pattern; all
// three file dialogs share it.
const QString XmlFilter = QStringLiteral("XML Files|*.XML");

// The help topic of the list import: the list dialogs offer Help only for it.
const int ListImportHelpTopic = 11205;

} // namespace

// Lays out the controls from top to bottom, with import deciding the wording and whether the two
// extra import boxes exist. With import false, rbImportMissing and rbUpdateCosts stay null, so
// only import forms may read them. The Browse and go buttons get no handlers here; each derived
// constructor must assign them.
TListOptionsForm::TListOptionsForm(TComponent* owner, const QString& name, const QString& caption, bool import)
    : TForm(owner, name)
{
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetClientWidth(470);
    SetClientHeight(import ? 330 : 290);
    auto* step1 = new TLabel(this, QStringLiteral("lblStep1"), QStringLiteral("Step 1: ...Choose the file"));
    step1->SetBounds(12, 10, 440, 16);
    stFileName = new TLabel(this, QStringLiteral("stFileName"), QString());
    stFileName->SetBounds(12, 32, 350, 20);
    btBrowse = new TButton(this, QStringLiteral("btBrowse"), QStringLiteral("&Browse..."));
    btBrowse->SetBounds(372, 30, 86, 25);
    lblStep2 = new TLabel(this, QStringLiteral("lblStep2"),
                          import ? QStringLiteral("Step 2: ...Optionally choose the lists to import")
                                 : QStringLiteral("Step 2: ...Optionally choose the lists to export"));
    lblStep2->SetBounds(12, 66, 440, 16);
    RestoreAll = new TCheckBox(this, QStringLiteral("RestoreAll"),
                               import ? QStringLiteral("Import All Lists") : QStringLiteral("Export All Lists"));
    RestoreAll->SetBounds(24, 88, 420, 20);
    // Holds the addresses of the member pointers, so the loop below both creates each box and
    // stores it in its field. The boxes land at 110, 132, 154, 176 and 198, leaving top at 220 for
    // whatever follows.
    const std::pair<TCheckBox**, std::pair<const char*, const char*>> subsets[] = {
        {&rbGPD, {"rbGPD", "General Purpose Diary Numeric Data Types"}},
        {&rbCrops, {"rbCrops", "Crops and Associated Lists"}},
        {&rbLabtests, {"rbLabtests", "Laboratory Test Items (Soil, Tissue, Water tests)"}},
        {&rbConsumables, {"rbConsumables", "Consumables (Fertilisers, Chemicals, Feeds, Vet. Drugs etc)"}},
        {&rbLivestock, {"rbLivestock", "Livestock Categories, Activities and Methods "}}};
    int top = 110;
    for (const auto& [box, texts] : subsets) {
        *box = new TCheckBox(this, QString::fromLatin1(texts.first), QString::fromLatin1(texts.second));
        (*box)->SetBounds(44, top, 410, 20);
        (*box)->SetEnabled(false);
        top += 22;
    }
    if (import) {
        rbImportMissing = new TCheckBox(this, QStringLiteral("rbImportMissing"), QStringLiteral("Import missing list items"));
        rbImportMissing->SetBounds(24, top + 6, 420, 20);
        rbImportMissing->SetChecked(true);
        rbUpdateCosts =
            new TCheckBox(this, QStringLiteral("rbUpdateCosts"), QStringLiteral("Update costs on existing list items"));
        rbUpdateCosts->SetBounds(24, top + 28, 420, 20);
        rbUpdateCosts->SetChecked(true);
        top += 50;
    }
    btGo = new TButton(this, QString::fromLatin1(import ? "btImport" : "btExport"),
                       import ? QStringLiteral("&Import") : QStringLiteral("&Export"));
    btGo->SetBounds(270, top + 14, 90, 27);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(368, top + 14, 90, 27);
    btCancel->SetCancel(true);
    // Cancel closes the dialog by its own modal result. The go button has none, so its click
    // handler decides whether the dialog closes or stays open for another try.
    btCancel->SetModalResult(mrCancel);
    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(12, top + 14, 90, 27);
    btHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    // Replaces the provisional height set at the start: for an import top is 270 here, giving 322;
    // for an export it is 220, giving 272.
    SetClientHeight(top + 52);
    // Ticked before OnClick is assigned, so no handler runs during construction. The subset boxes
    // were created disabled, which already matches a ticked RestoreAll.
    RestoreAll->SetChecked(true);
    // FChanging is true while code, not the user, sets this box; the handler then does nothing.
    // The call is virtual and happens after construction, so the client form's override is the one
    // that runs there.
    RestoreAll->OnClick = [this](TObject*) {
        if (!FChanging)
            RestoreAllClick();
    };
}

// Enables the subset boxes only while RestoreAll is unticked. It changes no ticks, so a box
// disabled here keeps its tick and shows it again when it is enabled.
void TListOptionsForm::RestoreAllClick()
{
    const bool subsets = !RestoreAll->Checked();
    for (TCheckBox* b : {rbGPD, rbCrops, rbLabtests, rbConsumables})
        b->SetEnabled(subsets);
    rbLivestock->SetEnabled(subsets && EditionFlags.UseLivestock);
}

void TListOptionsForm::SetHelpTopic(int helpContext)
{
    SetHelpContext(helpContext);
    btHelp->SetHelpContext(helpContext);
    btHelp->SetVisible(helpContext == ListImportHelpTopic);
}

// Reads the ticks whether or not the boxes are enabled, so All can be true together with any mix
// of the subset flags.
Exchange::TListOptions TListOptionsForm::Options() const
{
    Exchange::TListOptions o;
    o.All = RestoreAll->Checked();
    o.NumericTags = rbGPD->Checked();
    o.Crops = rbCrops->Checked();
    o.LabTests = rbLabtests->Checked();
    o.Consumables = rbConsumables->Checked();
    o.Livestock = rbLivestock->Checked();
    return o;
}

// The label is the only place the chosen file is kept. Trimming is needed because the import
// dialog puts a space before the name for display; an empty result means that nothing has been
// chosen yet.
QString TListOptionsForm::ChosenFile() const
{
    return stFileName->Caption().trimmed();
}

Tpt_RestoreDataForm1::Tpt_RestoreDataForm1(TComponent* owner)
    : TListOptionsForm(owner, QStringLiteral("pt_RestoreDataForm1"), QStringLiteral("Import Configuration Lists"), true)
{
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetFilter(XmlFilter);
    OpenDialog->SetDefaultExt(QStringLiteral("XML"));
    // Added to the options already set, so that the dialog's defaults are kept.
    OpenDialog->SetOptions(OpenDialog->Options() | ofFileMustExist);
    if (!EditionFlags.UseLivestock)
        rbConsumables->SetCaption(QStringLiteral("Consumables (Fertilisers, Chemicals etc)"));
    btBrowse->OnClick = [this](TObject*) { btBrowseClick(); };
    btGo->OnClick = [this](TObject*) { btImportClick(); };
    for (TCheckBox* b : {rbGPD, rbCrops, rbLabtests, rbConsumables, rbLivestock})
        b->OnClick = [this](TObject*) { SubsetClick(); };
    // No file is chosen yet, so this starts the form with Import disabled.
    UpdateImportButton();
}

// Import is offered only for a path that names an existing file, not a folder. This is checked
// when the form is built and after each browse, not again at the click.
void Tpt_RestoreDataForm1::UpdateImportButton()
{
    const QString file = ChosenFile();
    btGo->SetEnabled(!file.isEmpty() && QFileInfo(file).isFile());
}

// Cancelling the file dialog keeps the earlier choice, but the button is worked out again either
// way, since that file may have gone in the meantime.
void Tpt_RestoreDataForm1::btBrowseClick()
{
    if (OpenDialog->Execute())
        stFileName->SetCaption(QStringLiteral(" ") + OpenDialog->FileName());
    UpdateImportButton();
}

// Keeps RestoreAll in step with the subsets: it becomes ticked once all five are ticked and
// unticked when one is cleared. FChanging is held around the change so that RestoreAllClick does
// not run; otherwise ticking the fifth box would at once disable all five under the user's hand.
void Tpt_RestoreDataForm1::SubsetClick()
{
    if (FChanging)
        return;
    FChanging = true;
    RestoreAll->SetChecked(rbGPD->Checked() && rbCrops->Checked() && rbLabtests->Checked() && rbConsumables->Checked() &&
                           rbLivestock->Checked());
    FChanging = false;
}

void Tpt_RestoreDataForm1::btImportClick()
{
    const QString file = ChosenFile();
    // A file that is not a whole list is refused before anything is imported; another may be chosen.
    const QString refused = Exchange::ListFileProblem(file);
    if (!refused.isEmpty()) {
        // Keeps the dialog open after the message.
        SetModalResult(mrNone);
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), refused);
        return;
    }
    SetModalResult(mrOk);
    Exchange::StartListImport(file, file, Options(), rbUpdateCosts->Checked(), rbImportMissing->Checked());
}

Tpt_ExportListsForm1::Tpt_ExportListsForm1(TComponent* owner)
    : TListOptionsForm(owner, QStringLiteral("pt_ExportListsForm1"), QStringLiteral("Export Configuration Lists"), false)
{
    SaveDialog = new TSaveDialog(this);
    SaveDialog->SetFilter(XmlFilter);
    SaveDialog->SetDefaultExt(QStringLiteral("XML"));
    SaveDialog->SetOptions(SaveDialog->Options() | ofOverwritePrompt);
    // An export always writes every list: the list options are not offered, and what was below them
    // moves up into their place.
    const int gap = btGo->Top() - lblStep2->Top() - 8;
    // The boxes are hidden rather than deleted because Options() still reads them. RestoreAll
    // keeps the tick from the base constructor, and that makes All true for every export.
    for (QWidget* w : std::initializer_list<QWidget*>{lblStep2, RestoreAll, rbGPD, rbCrops, rbLabtests, rbConsumables,
                                                      rbLivestock})
        w->setVisible(false);
    lblStep2->SetCaption(QStringLiteral("Step 2: ...Click the Export Button to Proceed..."));
    lblStep2->setVisible(true);
    for (TButton* b : {btGo, btCancel, btHelp})
        b->SetTop(b->Top() - gap + 24);
    SetClientHeight(ClientHeight() - gap + 24);
    btBrowse->OnClick = [this](TObject*) { btBrowseClick(); };
    btGo->OnClick = [this](TObject*) { btExportClick(); };
}

void Tpt_ExportListsForm1::btBrowseClick()
{
    if (SaveDialog->Execute())
        stFileName->SetCaption(SaveDialog->FileName());
}

// Each refusal returns without setting a modal result, so the dialog stays open. Overwriting an
// existing file was already confirmed in the save dialog through ofOverwritePrompt.
void Tpt_ExportListsForm1::btExportClick()
{
    const Exchange::TListOptions o = Options();
    if (!o.All && !o.NumericTags && !o.Crops && !o.LabTests && !o.Consumables && !o.Livestock) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please choose \"Export All\" before proceeding."));
        return;
    }
    if (ChosenFile().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("filename")));
        return;
    }
    SetModalResult(mrOk);
    Exchange::StartListExport(ChosenFile(), ChosenFile(), o);
}

namespace {

// Runs a list dialog with the docked view undocked and the backup tools at hand.
template <class TDialog>
bool ShowListDialog(int helpContext)
{
    if (TMainWindowLink* main = MainWindow())
        main->SetMainPanel(nullptr);
    CreatePT_DBTools();
    // Declared before the form, so it runs after the form is destroyed: the backup tools outlive
    // the dialog and are freed on an exception too.
    const auto free = qScopeGuard([] { FreePT_DBTools(); });
    TDialog form;
    form.SetHelpTopic(helpContext);
    return form.ShowModal() == mrOk;
}

} // namespace

bool ShowImportLists(int helpContext)
{
    return ShowListDialog<Tpt_RestoreDataForm1>(helpContext);
}

bool ShowExportLists(int helpContext)
{
    return ShowListDialog<Tpt_ExportListsForm1>(helpContext);
}

TfrmClientListImport::TfrmClientListImport(TComponent* owner)
    : TListOptionsForm(owner, QStringLiteral("frmClientListImport"), QStringLiteral("Client Selection"), true)
{
    const int listHeight = 150;
    // Room for the client list: 150 for the list box, 8 above it and 33 for the row of selection
    // buttons, 191 in all. The file label, for example, moves from 32 to 223.
    const int above = listHeight + 8 + 33;
    // Must run before the list box and its buttons are created, because it shifts every direct
    // child control that exists at this point.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* c = dynamic_cast<TControl*>(w))
            c->SetTop(c->Top() + above);
    lbxNames = new TListBox(this, QStringLiteral("lbxNames"));
    lbxNames->SetMultiSelect(true);
    lbxNames->SetBounds(12, 8, 446, listHeight);
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select &All"));
    btnDeselectAll = new TButton(this, QStringLiteral("btnDeselectAll"), QStringLiteral("&Deselect All"));
    btnInvert = new TButton(this, QStringLiteral("btnInvert"), QStringLiteral("In&vert Selection"));
    int left = 12;
    for (TButton* b : {btnSelectAll, btnDeselectAll, btnInvert}) {
        b->SetBounds(left, listHeight + 14, 110, 25);
        left += 118;
    }
    btnSelectAll->OnClick = [this](TObject*) { SelectAllClick(); };
    btnDeselectAll->OnClick = [this](TObject*) { DeselectAllClick(); };
    btnInvert->OnClick = [this](TObject*) { InvertClick(); };
    SetClientHeight(ClientHeight() + above);
    // The dialog's help is the list import's topic.
    SetHelpContext(ListImportHelpTopic);
    btHelp->SetHelpContext(ListImportHelpTopic);
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetFilter(XmlFilter);
    OpenDialog->SetDefaultExt(QStringLiteral("XML"));
    OpenDialog->SetOptions(OpenDialog->Options() | ofFileMustExist);
    btBrowse->OnClick = [this](TObject*) { btBrowseClick(); };
    btGo->OnClick = [this](TObject*) { btImportClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    SetActiveControl(lbxNames);
}

// Fills the list with the client names, each carrying its client ID as the item's object;
// btImportClick reads the ID back from there, so a new way of filling the list must store it too.
void TfrmClientListImport::FormShow()
{
    PushBusyCursor();
    const auto done = qScopeGuard([] { PopBusyCursor(); });
    lbxNames->Items().Clear();
    if (EditionFlags.SqlServerEdition) {
        // The business units of the server database; a deactivated unit takes no lists.
        TClientList units;
        GetClientInfoList(&units, false);
        for (int i = 0; i < units.Count(); ++i)
            if (units.GetClient(i)->IsActive)
                lbxNames->Items().AddObject(units.GetClient(i)->Name, IntToObj(units.GetClient(i)->ID));
    } else {
        TStringList names;
        GetClientNameList(names, false);
        for (int i = 0; i < names.Count(); ++i)
            lbxNames->Items().AddObject(names.Strings(i), names.Objects(i));
    }
    // Taken before any import switches datasets; btImportClick uses it to return to the dataset
    // the user came from.
    StartClientID = CurrentClientID();
    // Preselects the first client, so that a non-empty list starts with a valid choice.
    if (lbxNames->SelCount() == 0 && lbxNames->Count() > 0)
        lbxNames->SetSelected(0, true);
}

// Differs from the base in that crops and laboratory tests can be chosen only when cropping is in
// use; livestock still depends on the edition.
void TfrmClientListImport::RestoreAllClick()
{
    const bool subsets = !RestoreAll->Checked();
    for (TCheckBox* b : {rbGPD, rbConsumables})
        b->SetEnabled(subsets);
    rbLivestock->SetEnabled(subsets && EditionFlags.UseLivestock);
    for (TCheckBox* b : {rbCrops, rbLabtests})
        b->SetEnabled(subsets && ProgramOptions.CroppingInUse);
}

void TfrmClientListImport::SelectAllClick()
{
    lbxNames->SelectAll();
}

void TfrmClientListImport::DeselectAllClick()
{
    lbxNames->ClearSelection();
}

void TfrmClientListImport::InvertClick()
{
    for (int i = 0; i < lbxNames->Count(); ++i)
        lbxNames->SetSelected(i, !lbxNames->Selected(i));
}

void TfrmClientListImport::btBrowseClick()
{
    if (OpenDialog->Execute())
        stFileName->SetCaption(OpenDialog->FileName());
}

namespace {

// Asked before switching to a client and again before returning to the starting one, since either
// may have been removed from the ClientBudget table.
bool ClientRegistered(int clientID)
{
    return GetClientsInteger(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ID = :ID"), 0,
                             TSQLParams{{"ID", clientID}}) > 0;
}

// Closes the current dataset's database and lets the session drop its connections; the next use
// opens it again.
void CloseDataset()
{
    CloseDatabase(TavAliasName(TTavAlias::TAV));
    Session()->DropConnections();
}

} // namespace

// The order matters: the old dataset is closed before the current client changes, and the
// structure is updated before the prepared job runs. PrepareClientListImport must have been called
// first. A false result lets the caller go on to the next client, while an exception ends the
// whole run.
bool TfrmClientListImport::ImportIntoClient(int clientID)
{
    if (!ClientRegistered(clientID))
        return false;
    CloseDataset();
    if (!SetTavClient(clientID, {}, {}))
        return false;
    // A business unit of the server editions shares the one server database and its structure: its
    // lists are imported under its own ClientID.
    if (EditionFlags.SqlServerEdition) {
        RefreshUnitsList();
        return Exchange::RunPreparedExchangeJob();
    }
    // Closed again after the switch, so the structure update starts without a connection left open
    // on the dataset.
    CloseDataset();
    LogDebugMsg(QStringLiteral("TAV Schema on Client List Import..."));
    {
        // Lives in its own block so that it is destroyed, and the status bar progress hidden,
        // before the dataset is closed again and the import starts.
        TAccessDDF ddf;
        ddf.OnLog = [](TObject*, const QString& line) { LogDebug(QStringLiteral("DDF"), line); };
        // Questions from the structure update are answered with Ignore, so a run over many clients
        // does not stop to wait for the user.
        ddf.OnQuestion = [](const TQuestion&) { return qbIgnore; };
        SetDDFProgressHandler(&ddf);
        const auto hide = qScopeGuard([] { HideStatusBarProgress(); });
        ddf.ApplySchemaFromFile(GetDBSchemaFileName(), QStringLiteral("TAV"), TavAliasName(TTavAlias::TAV),
                                TDDFOptions());
        // Lists are never imported into a dataset whose structure is not the current one.
        if (ddf.ErrorsOccurred)
            throw Exception(QStringLiteral("The structure of %1 could not be brought up to date in full; the debug "
                                           "log names the tables.")
                                .arg(GetCurrentClientName()));
    }
    CloseDataset();
    RefreshUnitsList();
    return Exchange::RunPreparedExchangeJob();
}

void TfrmClientListImport::btImportClick()
{
    // Set first so that a refusal or an error leaves the dialog open; only a completed run changes
    // it to mrOk.
    SetModalResult(mrNone);
    // The chosen rows are collected before the loop, so the run does not depend on the selection
    // while SetItemIndex moves through the list.
    QList<int> chosen;
    for (int i = 0; i < lbxNames->Count(); ++i)
        if (lbxNames->Selected(i))
            chosen << i;
    if (chosen.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("You must select at least one client to import into..."));
        return;
    }
    const QString file = ChosenFile();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please choose a valid file to import from..."));
        return;
    }
    // Refused before any client dataset is switched to.
    if (const QString refused = Exchange::ListFileProblem(file); !refused.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), refused);
        return;
    }
    try {
        // One job serves all clients: it is prepared once, run inside ImportIntoClient for each,
        // and then ended by FinishClientListImport, or by FreeExchangeJob after an exception.
        Exchange::PrepareClientListImport(file, file, Options(), rbUpdateCosts->Checked(), rbImportMissing->Checked());
        for (int i : chosen) {
            lbxNames->SetItemIndex(i);
            ImportIntoClient(ObjToInt(lbxNames->Items().Objects(i)));
        }
        Exchange::FinishClientListImport();
        lbxNames->update();
        // The starting client is made current again only if it is still registered.
        if (ClientRegistered(StartClientID))
            SetTavClient(StartClientID, {}, {});
        RefreshUnitsList();
        SetModalResult(mrOk);
    } catch (const Exception& e) {
        Exchange::FreeExchangeJob();
        ResetBusyCursor();
        // The former dataset is made current again; the clients already done keep their lists.
        if (CurrentClientID() != StartClientID)
            SetTavClient(StartClientID, {}, {});
        // An EAbort is a deliberate stop, so its message is shown as a note instead of an error.
        if (dynamic_cast<const EAbort*>(&e))
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), e.Message());
        else
            ShowError(e, Caption());
    }
}

bool ShowClientListImport()
{
    PushBusyCursor();
    // Tells the guard whether the busy cursor is still up. It is cleared just before the cursor is
    // popped for the dialog, so the guard pops it only on the paths that leave earlier.
    bool busy = true;
    const auto idle = qScopeGuard([&] {
        if (busy)
            PopBusyCursor();
    });
    try {
        // Both databases are closed and the client register is opened again before the form is
        // built. If that fails, the reason goes to the debug log and the function returns false
        // without showing a dialog.
        CloseDatabase(TavAliasName(TTavAlias::TAVClientsAndBudgets));
        CloseDataset();
        OpenDatabase(TavAliasName(TTavAlias::TAVClientsAndBudgets), {odo_TestMode});
    } catch (const std::exception& e) {
        LogDebugMsg(ErrorMessage(e));
        return false;
    }
    // The dataset that is current afterwards is opened again and checked, also after an error.
    bool ok = false;
    try {
        // Declared inside the try block so that the form is gone before the dataset is closed and
        // checked on either path.
        TfrmClientListImport form;
        busy = false;
        PopBusyCursor();
        ok = form.ShowModal() == mrOk;
    } catch (...) {
        CloseDataset();
        ValidateDatabases({});
        throw;
    }
    CloseDataset();
    ValidateDatabases({});
    return ok;
}
