/*
 * Builds the dialogs that pick an XML file and the configuration lists to import or export, then
 * hands the choice to the Exchange functions. A common base form creates the file, list and button
 * controls, and each derived form connects its own browse and start handlers. Single import and
 * export set mrOk and start their job at once. The client import prepares one job, runs it against
 * each selected client in turn, and then makes the starting client current again. The Show
 * functions at the end of each part run a form modally and return true only for mrOk.
 */
#include "Shared/Backup/ListExchangeForms.h"

#include "Exchange/XMLProgressForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/UnitsList.h"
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

namespace {

// The text before the bar is what the user reads and the part after it is the file pattern. All
// three file dialogs share it.
const QString XmlFilter = QStringLiteral("XML Files|*.XML");

} // namespace

// With import set, two extra option boxes are created and the start button is named btImport
// instead of btExport. rbImportMissing and rbUpdateCosts are created only in that case, so code
// for the export form must not touch them.
TListOptionsForm::TListOptionsForm(TComponent* owner, const QString& name, const QString& caption, bool import)
    : TForm(owner, name)
{
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetClientWidth(470);
    // A provisional height; the final one is set further down, once the position of the buttons is
    // known.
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
    // The table holds the addresses of the member pointers, so the loop can store each new check
    // box straight into its member. A new list needs a row here, and also a place in
    // RestoreAllClick, Options and the other loops that name the boxes.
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
        // Five boxes of 22 pixels take top from 110 to 220, and the import options add 50 more,
        // giving 270.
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
    btCancel->SetModalResult(mrCancel);
    // The height follows from top: 270 + 52 = 322 for import and 220 + 52 = 272 for export.
    SetClientHeight(top + 52);
    // Ticked before OnClick is assigned, so this first change does not run RestoreAllClick. The
    // subset boxes were created disabled to match.
    RestoreAll->SetChecked(true);
    // FChanging is set while SubsetClick changes this box from code; only a change made outside
    // that step may enable or disable the subsets.
    RestoreAll->OnClick = [this](TObject*) {
        if (!FChanging)
            RestoreAllClick();
    };
}

// Changes only whether the subset boxes can be used, not their ticks, so a selection survives
// RestoreAll being ticked and unticked again.
void TListOptionsForm::RestoreAllClick()
{
    const bool subsets = !RestoreAll->Checked();
    for (TCheckBox* b : {rbGPD, rbCrops, rbLabtests, rbConsumables})
        b->SetEnabled(subsets);
    // Livestock has a second condition: it stays disabled in an edition without livestock, even
    // when single lists may be chosen.
    rbLivestock->SetEnabled(subsets && EditionFlags.UseLivestock);
}

// Copies the ticks without regard to whether a box is enabled, so All can be true together with
// some of the single flags.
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

// Trimming removes the blank that the import form puts in front of the name, so callers get a
// usable path, or an empty string if nothing was chosen.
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
    OpenDialog->SetOptions(OpenDialog->Options() | ofFileMustExist);
    if (!EditionFlags.UseLivestock)
        rbConsumables->SetCaption(QStringLiteral("Consumables (Fertilisers, Chemicals etc)"));
    btBrowse->OnClick = [this](TObject*) { btBrowseClick(); };
    btGo->OnClick = [this](TObject*) { btImportClick(); };
    // Replaces no base handler, as the base form connects only RestoreAll. The client import form
    // leaves these boxes unconnected, so there they do not affect RestoreAll.
    for (TCheckBox* b : {rbGPD, rbCrops, rbLabtests, rbConsumables, rbLivestock})
        b->OnClick = [this](TObject*) { SubsetClick(); };
    // No file is chosen yet, so this leaves the Import button disabled from the start.
    UpdateImportButton();
}

// Import is available only while the chosen name refers to an existing file; an empty name, a
// missing path or a folder disables it. This is why btImportClick makes no check of its own.
void Tpt_RestoreDataForm1::UpdateImportButton()
{
    const QString file = ChosenFile();
    btGo->SetEnabled(!file.isEmpty() && QFileInfo(file).isFile());
}

void Tpt_RestoreDataForm1::btBrowseClick()
{
    // Cancelling the dialog keeps the earlier name, but the button is still updated afterwards, in
    // case that file has gone in the meantime.
    if (OpenDialog->Execute())
        stFileName->SetCaption(QStringLiteral(" ") + OpenDialog->FileName());
    UpdateImportButton();
}

// Keeps RestoreAll in step with the subsets: it is ticked when all five are ticked. Ticking the
// fifth box therefore ticks RestoreAll, but the guard holds back RestoreAllClick, so the boxes
// stay enabled and one can be unticked again.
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
    // The same path is passed for both file arguments. The mrOk set next records that Import was
    // pressed, not that the import succeeded.
    const QString file = ChosenFile();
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
    // The element type is spelled out because labels and check boxes have no common type that
    // could be deduced. RestoreAll is hidden but keeps its tick from the base form, so Options()
    // still reports All.
    for (QWidget* w : std::initializer_list<QWidget*>{lblStep2, RestoreAll, rbGPD, rbCrops, rbLabtests, rbConsumables,
                                                      rbLivestock})
        w->setVisible(false);
    lblStep2->SetCaption(QStringLiteral("Step 2: ...Click the Export Button to Proceed..."));
    lblStep2->setVisible(true);
    // With the base layout the button is at 234 and the label at 66, so gap is 234 - 66 - 8 = 160.
    // The button moves to 234 - 160 + 24 = 98 and the form height drops from 272 to 136.
    btGo->SetTop(btGo->Top() - gap + 24);
    btCancel->SetTop(btCancel->Top() - gap + 24);
    SetClientHeight(ClientHeight() - gap + 24);
    btBrowse->OnClick = [this](TObject*) { btBrowseClick(); };
    btGo->OnClick = [this](TObject*) { btExportClick(); };
}

void Tpt_ExportListsForm1::btBrowseClick()
{
    if (SaveDialog->Execute())
        stFileName->SetCaption(SaveDialog->FileName());
}

void Tpt_ExportListsForm1::btExportClick()
{
    const Exchange::TListOptions o = Options();
    if (!o.All && !o.NumericTags && !o.Crops && !o.LabTests && !o.Consumables && !o.Livestock) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please choose \"Export All\" before proceeding."));
        return;
    }
    // The Export button stays enabled without a file, unlike Import, so the name is checked here.
    // Returning before mrOk is set keeps the dialog open.
    if (ChosenFile().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("filename")));
        return;
    }
    SetModalResult(mrOk);
    Exchange::StartListExport(ChosenFile(), ChosenFile(), o);
}

bool ShowImportLists(int helpContext)
{
    Tpt_RestoreDataForm1 form;
    form.SetHelpContext(helpContext);
    return form.ShowModal() == mrOk;
}

bool ShowExportLists(int helpContext)
{
    Tpt_ExportListsForm1 form;
    form.SetHelpContext(helpContext);
    return form.ShowModal() == mrOk;
}

TfrmClientListImport::TfrmClientListImport(TComponent* owner)
    : TListOptionsForm(owner, QStringLiteral("frmClientListImport"), QStringLiteral("Client Selection"), true)
{
    const int listHeight = 150;
    // Moves the base controls down by 158 pixels to make room for the client list. This has to run
    // before lbxNames is created, or the list would be moved as well. Children that are not a
    // TControl are passed over.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* c = dynamic_cast<TControl*>(w))
            c->SetTop(c->Top() + listHeight + 8);
    lbxNames = new TListBox(this, QStringLiteral("lbxNames"));
    lbxNames->SetMultiSelect(true);
    lbxNames->SetBounds(12, 8, 446, listHeight);
    SetClientHeight(ClientHeight() + listHeight + 8);
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetFilter(XmlFilter);
    OpenDialog->SetDefaultExt(QStringLiteral("XML"));
    OpenDialog->SetOptions(OpenDialog->Options() | ofFileMustExist);
    btBrowse->OnClick = [this](TObject*) { btBrowseClick(); };
    btGo->OnClick = [this](TObject*) { btImportClick(); };
    OnShow = [this](TObject*) { FormShow(); };
}

// Fills the list each time the form is shown. The object stored beside each name carries the
// client ID that btImportClick reads back. The current client is remembered here, before an import
// can switch to another.
void TfrmClientListImport::FormShow()
{
    TStringList names;
    GetClientNameList(names, false);
    lbxNames->Items().Clear();
    for (int i = 0; i < names.Count(); ++i)
        lbxNames->Items().AddObject(names.Strings(i), names.Objects(i));
    StartClientID = CurrentClientID();
    if (lbxNames->Count() > 0)
        lbxNames->SetSelected(0, true);
}

void TfrmClientListImport::btBrowseClick()
{
    if (OpenDialog->Execute())
        stFileName->SetCaption(OpenDialog->FileName());
}

// Makes the client current, brings its database to the present schema, and then runs the job
// prepared by btImportClick. PrepareClientListImport must therefore have been called first. If the
// switch fails, it returns false before any schema work.
bool TfrmClientListImport::ImportIntoClient(int clientID)
{
    if (!SetTavClient(clientID, {}, {}))
        return false;
    Session()->DropConnections();
    LogDebugMsg(QStringLiteral("TAV Schema on Client List Import..."));
    TAccessDDF ddf;
    ddf.OnLog = [](TObject*, const QString& line) { LogDebug(QStringLiteral("DDF"), line); };
    // Questions from the schema update are answered with qbIgnore, so a run over several clients
    // does not stop to ask the user.
    ddf.OnQuestion = [](const TQuestion&) { return qbIgnore; };
    ddf.ApplySchemaFromFile(GetDBSchemaFileName(), QStringLiteral("TAV"), QStringLiteral("TAV"), TDDFOptions());
    Session()->DropConnections();
    RefreshUnitsList();
    return Exchange::RunPreparedExchangeJob();
}

void TfrmClientListImport::btImportClick()
{
    // mrNone keeps the dialog open through the early returns and after a failure; mrOk is set only
    // at the very end.
    SetModalResult(mrNone);
    // The IDs are gathered before any work begins, so the run does not depend on the list box
    // while clients are being switched.
    QList<int> clients;
    for (int i = 0; i < lbxNames->Count(); ++i)
        if (lbxNames->Selected(i))
            clients << ObjToInt(lbxNames->Items().Objects(i));
    if (clients.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("You must select at least one client to import into..."));
        return;
    }
    const QString file = ChosenFile();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please choose a valid file to import from..."));
        return;
    }
    try {
        // Prepared once for all clients, with ImportIntoClient running the same job for each and
        // FinishClientListImport closing it after the last. With three clients selected that is
        // one prepare, three runs and one finish.
        Exchange::PrepareClientListImport(file, file, Options(), rbUpdateCosts->Checked(), rbImportMissing->Checked());
        for (int id : clients)
            ImportIntoClient(id);
        Exchange::FinishClientListImport();
        SetTavClient(StartClientID, {}, {});
        RefreshUnitsList();
        SetModalResult(mrOk);
    } catch (const Exception& e) {
        // An exception skips the finishing call, so the job is released here and the cursor put
        // back before a message appears.
        Exchange::FreeExchangeJob();
        ResetBusyCursor();
        // The former dataset is made current again; the clients already done keep their lists.
        if (CurrentClientID() != StartClientID)
            SetTavClient(StartClientID, {}, {});
        // EAbort marks a deliberate stop, so its message is shown as a note and not as an error.
        if (dynamic_cast<const EAbort*>(&e))
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), e.Message());
        else
            ShowError(e, Caption());
    }
}

bool ShowClientListImport()
{
    TfrmClientListImport form;
    const bool ok = form.ShowModal() == mrOk;
    // Runs after a cancelled or failed import too, not only after mrOk, so the result is stored
    // first and returned afterwards.
    ValidateDatabases({});
    return ok;
}
