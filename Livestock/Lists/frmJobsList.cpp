/*
 * Builds and runs the modal dialog that maintains livestock activities with their products and
 * methods on one page, and supplementary feeds with the feeding methods on the other. Each list
 * carries row ids in its item objects, and a selection flows from the list to SelectActivity or
 * SelectFeed, which reads the row again, and ends in EnableControls. Button handlers call an
 * outside routine, then refill the list or reopen the grid query. Changed gathers edits that
 * FormClose turns into a diary validation. The constructor must create every control before its
 * first fill, because EnableControls touches both pages.
 */
#include "Livestock/Lists/frmJobsList.h"
#include "src/Platform/Vcl/Buttons.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Browse/BrowseView.h"

#include "Livestock/Lists/frmLSActMethod.h"
#include "Livestock/Lists/frmLSActToConsum.h"
#include "Livestock/Lists/frmLSMethod.h"
#include "Setup/frmLSActivityMaint.h"
#include "Setup/frmLSConsum.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// Both methods grids use this statement, each through its own query. The inner join leaves out a
// link whose method has no LS_Method row. ActivityId has no value until ReopenFor binds it.
const QString MethodsSQL = QStringLiteral("SELECT LS_Method.Method, LS_ActMethod.ActivityId, LS_ActMethod.MethodId, LS_Method.URI FROM LS_ActMethod INNER JOIN "
                                          "LS_Method ON LS_ActMethod.MethodId = LS_Method.MethodId WHERE LS_ActMethod.ActivityId = :ActivityId ORDER BY LS_Method.Method");

// The livestock write right, and the administrator's or the configuration administrator's write.
bool JobsListChangeRight()
{
    // A null at any level of the rights counts as no right, so the dialog falls back to viewing.
    const TTavPermission* rights = TavPermission();
    if (!rights || !rights->Livestock || !rights->Livestock->GetWrite())
        return false;
    // The administrator test comes after the livestock test, so an administrator without livestock
    // write still gets false.
    if (IsAdminUser())
        return true;
    return rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite();
}

// Each column string holds field name, display width and heading, parted by tabs: "Cost\t8\tCost"
// shows the Cost field 8 wide. The data source is created with the given owner, while the query
// stays with the caller and must outlive its use by the grid.
TDBGrid* ReadOnlyGrid(QWidget* parent, const char* name, TkxQuery* query, TComponent* owner, const QStringList& columns)
{
    auto* source = new TDataSource(owner);
    source->SetDataSet(query);
    auto* grid = new TDBGrid(parent, QLatin1String(name));
    grid->SetReadOnly(true);
    // Clearing the editing bit and adding row selection makes the grid a row picker; the buttons
    // beside it act on the query's current row.
    grid->SetOptions((grid->Options() & ~dgEditing) | dgRowSelect);
    grid->SetDataSource(source);
    for (const QString& c : columns)
        grid->Selected().Add(c);
    // The column strings are only collected above; this call comes last so that it sees the whole
    // set.
    grid->ApplySelected();
    return grid;
}

TButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width = 110)
{
    auto* b = new TButton(parent, QLatin1String(name), caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

// Returns the id kept in the selected item's object slot, or 0 with nothing selected. Callers test
// for an id above 0, so 0 stands for no row.
int ListObject(const TListBox* list)
{
    return list->ItemIndex() < 0 ? 0 : int(ObjToInt(list->Items().Objects(list->ItemIndex())));
}

// Closes first so that the new ActivityId takes effect on opening. The cursor position is lost, so
// a caller that wants to stay on a row must note its key beforehand and locate it afterwards.
void ReopenFor(TkxQuery* query, int activityID)
{
    query->Close();
    query->ParamByName(QStringLiteral("ActivityId"))->SetAsInteger(activityID);
    query->Open();
}

// Gives the key of the current row, or 0 when the query is closed or has no rows. The closed case
// does occur: the first fills in the constructor reach EnableControls before FMethodsSF has been
// opened.
int KeyOf(TkxQuery* query, const char* field)
{
    return query->Active() && !query->IsEmpty() ? query->FieldByName(QLatin1String(field))->AsInteger() : 0;
}

} // namespace

// The order matters: queries before the grids bound to them, all controls before the handlers, and
// the fills last, since they run the selection code straight away.
TfrmJobsList::TfrmJobsList(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmJobsList"))
{
    SetCaption(QStringLiteral("Livestock Activities and Treatments..."));
    SetHelpContext(15500);
    SetDialogLook(*this, 720, 440);
    // Read once here and used for the life of the dialog, so a change of rights shows only when
    // the dialog is next opened.
    CanChange = JobsListChangeRight();
    pcJobs = new TPageControl(this, QStringLiteral("pcJobs"));
    pcJobs->SetBounds(8, 8, 704, 396);
    tsVT = new TTabSheet(pcJobs, QStringLiteral("tsVT"), QStringLiteral("Livestock Treatments "));
    tsSF = new TTabSheet(pcJobs, QStringLiteral("tsSF"), QStringLiteral("Supplementary Feeding"));
    // The queries are prepared but not opened, as their ActivityId is still unbound.
    auto makeQuery = [](const QString& sql) {
        auto q = std::make_unique<TkxQuery>();
        q->SetDatabaseName(CurrentDatabaseName());
        q->SetSQLText(sql);
        return q;
    };
    FProducts = makeQuery(QStringLiteral("Select * from Consumables where ActivityId = :ActivityId Order by Consumable"));
    FMethods = makeQuery(MethodsSQL);
    // A second query on the same statement lets the feeding page keep its own parameter and row
    // while the treatments page moves between activities.
    FMethodsSF = makeQuery(MethodsSQL);

    // Livestock treatments.
    mol = new TListBox(tsVT, QStringLiteral("mol"));
    mol->SetBounds(4, 4, 200, 360);
    pnlAct = new TPanel(tsVT, QStringLiteral("pnlAct"));
    pnlAct->SetBounds(212, 4, 480, 24);
    pnlVT = new TPanel(tsVT, QStringLiteral("pnlVT"));
    pnlVT->SetBounds(212, 32, 480, 334);
    grdProducts = ReadOnlyGrid(pnlVT, "grdProducts", FProducts.get(), this,
                               {QStringLiteral("Consumable\t20\tProduct"), QStringLiteral("Cost\t8\tCost"), QStringLiteral("WithHold\t8\tWithhold~Period"),
                                QStringLiteral("CurrentlyInUse\t5\tIn~Use?")});
    grdProducts->SetBounds(0, 0, 360, 180);
    grdMethods = ReadOnlyGrid(pnlVT, "grdMethods", FMethods.get(), this, {QStringLiteral("Method\t24\tMethod Name")});
    grdMethods->SetBounds(0, 190, 360, 140);
    btnProducts = Button(pnlVT, "btnProducts", QStringLiteral("Add &Product, Drug..."), 366, 0);
    btnProductsEdit = Button(pnlVT, "btnProductsEdit", QStringLiteral("&Edit Product..."), 366, 30);
    btnRemVTCon = Button(pnlVT, "btnRemVTCon", QStringLiteral("&Remove Product"), 366, 60);
    btnMethods = Button(pnlVT, "btnMethods", QStringLiteral("A&dd Method..."), 366, 190);
    btnRemVTMeth = Button(pnlVT, "btnRemVTMeth", QStringLiteral("Re&move Method"), 366, 220);
    btnBrowseVT = Button(pnlVT, "btnBrowseVT", QStringLiteral("&Browse..."), 366, 100);
    btnAddVT = Button(this, "btnAddVT", QStringLiteral("&Add..."), 8, 408, 80);
    btnEditVT = Button(this, "btnEditVT", QStringLiteral("Edit..."), 94, 408, 80);
    btnDelVT = Button(this, "btnDelVT", QStringLiteral("Delete"), 180, 408, 80);
    btnMethodsList = Button(this, "btnMethodsList", QStringLiteral("Methods Master List..."), 266, 408, 150);

    // Supplementary feeding.
    molSF = new TListBox(tsSF, QStringLiteral("molSF"));
    molSF->SetBounds(4, 4, 200, 330);
    pnlActSF = new TPanel(tsSF, QStringLiteral("pnlActSF"));
    pnlActSF->SetBounds(212, 4, 480, 24);
    pnlSF = new TPanel(tsSF, QStringLiteral("pnlSF"));
    pnlSF->SetBounds(212, 32, 480, 334);
    lbFeedDetails = new TLabel(pnlSF, QStringLiteral("lbFeedDetails"), QString());
    lbFeedDetails->SetBounds(0, 0, 470, 120);
    (new TLabel(pnlSF, QStringLiteral("lbFeedMethods"), QStringLiteral("Supplementary Feeding Methods")))->SetBounds(0, 170, 300, 16);
    grdMethodsSF = ReadOnlyGrid(pnlSF, "grdMethodsSF", FMethodsSF.get(), this, {QStringLiteral("Method\t24\tMethod Name")});
    grdMethodsSF->SetBounds(0, 190, 360, 140);
    btnMethodsSF = Button(pnlSF, "btnMethodsSF", QStringLiteral("Add &Feeding Method..."), 366, 190);
    btnRemSFMeth = Button(pnlSF, "btnRemSFMeth", QStringLiteral("&Remove Feeding Method"), 366, 220);
    // The feeds' own buttons stand under their list, on the page.
    btnAddSF = Button(tsSF, "btnAddSF", QStringLiteral("&Add..."), 4, 340, 64);
    btnEditSF = Button(tsSF, "btnEditSF", QStringLiteral("Edit..."), 72, 340, 64);
    btnDelSF = Button(tsSF, "btnDelSF", QStringLiteral("Delete"), 140, 340, 64);
    btnNotesSF = new TBitBtn(pnlSF, QStringLiteral("btnNotesSF"), QStringLiteral("&Notes"));
    btnNotesSF->SetBounds(366, 250, 110, 25);
    btnBrowseSF = Button(pnlSF, "btnBrowseSF", QStringLiteral("&Browse..."), 366, 280);
    lblViewOnly = new TLabel(this, QStringLiteral("lblViewOnly"), QStringLiteral(" View Mode Only "));
    lblViewOnly->SetBounds(430, 412, 120, 16);
    lblViewOnly->SetVisible(!CanChange);
    btnClose = Button(this, "btnClose", QStringLiteral("&Close"), 632, 408, 80);
    // The button ends the modal loop through its modal result and needs no click handler; as the
    // cancel button it also answers Esc.
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);

    mol->OnClick = [this](TObject*) { SelectActivity(); };
    molSF->OnClick = [this](TObject*) { SelectFeed(); };
    btnAddVT->OnClick = [this](TObject*) {
        const int id = AddLivestockActivity();
        // An id below 1 means nothing was added, and the list keeps its selection.
        if (id >= 1)
            FillActivities(id);
    };
    // Shared by the Edit button and a double click on the list. The double click does not pass
    // through the button's enabled state, so the right and the selection are tested again here.
    auto editActivity = [this] {
        if (!CanChange || CurrentActivity() <= 0)
            return;
        const int id = CurrentActivity();
        // A null UserDefined does not satisfy the comparison, so such a row counts as a system
        // activity, as does one that has been deleted meanwhile: both give a count of 0.
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Activity WHERE ActivityId = :ID AND UserDefined <> 0"), {{"ID", id}}, 0) == 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("The item you have selected is a System Livestock Activity and cannot be edited.\n\nPlease select another Activity."));
            return;
        }
        if (EditLivestockActivity(id)) {
            // Refills from the database and selects the same id again, so a changed name appears
            // in the list and in the panel.
            FillActivities(id);
            Changed = true;
        }
    };
    btnEditVT->OnClick = [editActivity](TObject*) { editActivity(); };
    mol->OnDblClick = [editActivity](TObject*) { editActivity(); };
    btnDelVT->OnClick = [this](TObject*) {
        if (CurrentActivity() > 0 && DeleteLivestockActivity(CurrentActivity())) {
            Changed = true;
            // The deleted id is gone, so 0 is passed and the selection falls to the first
            // remaining activity.
            FillActivities(0);
        }
    };
    btnMethodsList->OnClick = [this](TObject*) {
        ShowLivestockMethodsList();
        // Selecting again reopens the methods query, so the grid picks up what was done in the
        // master list.
        SelectActivity();
    };
    btnProducts->OnClick = [this](TObject*) {
        if (CurrentActivity() <= 0)
            return;
        const int con = AddActivityConsumable(CurrentActivity());
        if (con > 0) {
            ReopenFor(FProducts.get(), CurrentActivity());
            // Reopening puts the cursor at the start; this returns it to the product just added.
            FProducts->Locate(QStringLiteral("ConID"), con, {});
        }
        EnableControls();
    };
    // Shared by the button and the grid's double click, hence its own test of the right. The key
    // is taken before the reopen, which would otherwise lose the row being edited.
    auto editProduct = [this] {
        const int con = KeyOf(FProducts.get(), "ConID");
        if (!CanChange || con <= 0)
            return;
        if (EditVetConsumable(con)) {
            ReopenFor(FProducts.get(), CurrentActivity());
            FProducts->Locate(QStringLiteral("ConID"), con, {});
            Changed = true;
        }
    };
    btnProductsEdit->OnClick = [editProduct](TObject*) { editProduct(); };
    grdProducts->OnDblClick = [editProduct](TObject*) { editProduct(); };
    btnRemVTCon->OnClick = [this](TObject*) {
        const int con = KeyOf(FProducts.get(), "ConID");
        // The routine receives both the product and the activity, and the grid is reopened only
        // when it reports a removal.
        if (con > 0 && RemoveActivityConsumable(con, CurrentActivity())) {
            ReopenFor(FProducts.get(), CurrentActivity());
            Changed = true;
        }
        EnableControls();
    };
    btnMethods->OnClick = [this](TObject*) {
        if (CurrentActivity() > 0 && AddActivityMethod(CurrentActivity()) > 0)
            ReopenFor(FMethods.get(), CurrentActivity());
        EnableControls();
    };
    btnRemVTMeth->OnClick = [this](TObject*) {
        // MethodId is the key of the method itself, so removing a link needs the activity id as
        // well.
        const int method = KeyOf(FMethods.get(), "MethodId");
        if (method > 0) {
            RemoveActivityMethod(CurrentActivity(), method);
            ReopenFor(FMethods.get(), CurrentActivity());
            Changed = true;
        }
        EnableControls();
    };
    btnAddSF->OnClick = [this](TObject*) {
        const int id = AddFeedConsumable();
        if (id >= 1)
            FillFeeds(id);
    };
    // The double click on the feed list also comes here, past the disabled Edit button, so the
    // right is tested again.
    auto editFeed = [this] {
        if (!CanChange || CurrentFeed() <= 0)
            return;
        const int id = CurrentFeed();
        if (EditFeedConsumable(id)) {
            FillFeeds(id);
            Changed = true;
        }
    };
    btnEditSF->OnClick = [editFeed](TObject*) { editFeed(); };
    molSF->OnDblClick = [editFeed](TObject*) { editFeed(); };
    btnDelSF->OnClick = [this](TObject*) {
        if (CurrentFeed() <= 0)
            return;
        // The delete routine works on a dataset rather than an id, so the one feed row is opened
        // live for it.
        auto feed = OpenQuery(QStringLiteral("SELECT * FROM Consumables WHERE ConID = :ConID"), {{"ConID", CurrentFeed()}}, ooLive | ooReRaise);
        if (DeleteLivestockConsumable(feed.get())) {
            Changed = true;
            FillFeeds(0);
        }
    };
    btnMethodsSF->OnClick = [this](TObject*) {
        // Feeding methods are linked to the single feeding activity and not to the selected feed,
        // so the same methods show for every feed.
        if (AddActivityMethod(FeedingID) > 0)
            ReopenFor(FMethodsSF.get(), FeedingID);
        EnableControls();
    };
    btnRemSFMeth->OnClick = [this](TObject*) {
        const int method = KeyOf(FMethodsSF.get(), "MethodId");
        if (method > 0) {
            RemoveActivityMethod(FeedingID, method);
            ReopenFor(FMethodsSF.get(), FeedingID);
        }
        EnableControls();
    };
    btnNotesSF->OnClick = [this](TObject*) { EditFeedNotes(); };
    btnBrowseVT->OnClick = [this](TObject*) { BrowseConsumables(false); };
    btnBrowseSF->OnClick = [this](TObject*) { BrowseConsumables(true); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };

    // Must be known before the feeding methods are opened below, since it is the ActivityId they
    // are bound to.
    FeedingID = GetFeedingActivityID();
    // No activity is asked for, so 0 is passed and the first one in the list becomes current.
    FillActivities(0);
    FillFeeds(0);
    ReopenFor(FMethodsSF.get(), FeedingID);
    pcJobs->SetActivePage(tsVT);
    DoCreate();
}

TfrmJobsList::~TfrmJobsList()
{
    // Closes the queries while their objects still exist; the smart pointers that hold them are
    // destroyed only after this body.
    for (TkxQuery* q : {FProducts.get(), FMethods.get(), FMethodsSF.get()})
        q->Close();
}

int TfrmJobsList::CurrentActivity() const
{
    return ListObject(mol);
}

int TfrmJobsList::CurrentFeed() const
{
    return ListObject(molSF);
}

// Rebuilds the list and selects the given id, or the first row when the id is not found. With ids
// 4, 7 and 9 listed, 7 gives index 1, while 0 is not found and gives index 0. An empty list keeps
// index -1.
void TfrmJobsList::FillActivities(int select)
{
    FillLSActivities(mol, false);
    int index = mol->Items().IndexOfObject(IntToObj(select));
    if (index < 0 && mol->Count() > 0)
        index = 0;
    mol->SetItemIndex(index);
    // SelectActivity leaves the panel text alone when the list is empty, so this message stays.
    if (mol->Count() == 0)
        pnlAct->SetText(QStringLiteral("** No Activities **"));
    // Called directly, so the panel and grids follow the new index without relying on a click
    // event.
    SelectActivity();
}

// Works as FillActivities does, but loads the rows itself: the name becomes the text and ConId the
// item's object, which CurrentFeed reads back.
void TfrmJobsList::FillFeeds(int select)
{
    molSF->Items().Clear();
    // Type 32 marks the feeds among the consumables; BrowseConsumables uses the same value and
    // must stay in step.
    auto q = OpenQuery(QStringLiteral("SELECT Consumable, ConId FROM Consumables WHERE Type = 32 ORDER BY Consumable"), ooReRaise);
    for (; !q->Eof(); q->Next())
        molSF->Items().AddObject(q->FieldByName("Consumable")->AsString(), IntToObj(q->FieldByName("ConId")->AsInteger()));
    int index = molSF->Items().IndexOfObject(IntToObj(select));
    if (index < 0 && molSF->Count() > 0)
        index = 0;
    molSF->SetItemIndex(index);
    // Set before SelectFeed, which replaces the panel text only when the list has rows or the feed
    // is found.
    if (molSF->Count() == 0)
        pnlActSF->SetText(QStringLiteral("** No Feeding Items **"));
    SelectFeed();
}

void TfrmJobsList::SelectActivity()
{
    // The name is read from the database and not from the list, so an activity deleted since the
    // list was filled is noticed. No selection, a missing row and an empty name all take the same
    // branch.
    const int id = CurrentActivity();
    const QString name = id > 0 ? GetStringFromSQL(QStringLiteral("SELECT Activity FROM LS_Activity WHERE ActivityId = ") + QString::number(id), QString())
                                : QString();
    if (name.isEmpty()) {
        if (mol->Count() > 0)
            pnlAct->SetText(QStringLiteral("** Activity unavailable **"));
        // Binding -1 instead of closing keeps both queries open, with the grids empty unless a row
        // carries that id.
        ReopenFor(FProducts.get(), -1);
        ReopenFor(FMethods.get(), -1);
    } else {
        pnlAct->SetText(name);
        ReopenFor(FProducts.get(), id);
        ReopenFor(FMethods.get(), id);
    }
    EnableControls();
}

void TfrmJobsList::SelectFeed()
{
    const int id = CurrentFeed();
    // The left join keeps a feed whose purchase unit is missing; its LongUnit is then blank. With
    // nothing selected the id is 0, and finding no row leads to the branch that clears the
    // details.
    auto q = OpenQuery(QStringLiteral("SELECT Consumables.Consumable, Consumables.Cost, Consumables.FeedKgPerDay, Consumables.KgsPerSec, Consumables.CACode, "
                                      "Consumables.TheDate, Consumables.Notes, Units.LongUnit FROM Consumables LEFT JOIN Units ON Consumables.PurchUnits = "
                                      "Units.UnitID WHERE Consumables.ConID = :ConID"),
                       {{"ConID", id}}, ooReRaise);
    if (q->Eof()) {
        if (molSF->Count() > 0)
            pnlActSF->SetText(QStringLiteral("** Item unavailable **"));
        lbFeedDetails->SetText(QString());
    } else {
        const QString kg = IsMetric() ? QStringLiteral("Kgs") : QStringLiteral("Lbs");
        pnlActSF->SetText(q->FieldByName("Consumable")->AsString());
        // All five values go in through one arg call, so a percent sign inside a unit name is not
        // taken for a placeholder. %3 appears twice and receives the same weight label both times.
        lbFeedDetails->SetText(QStringLiteral("Purchase Unit: %1\nCost per Purchase Unit: %2\n%3 Per Day: %4 (To maintain 1 L.U.)\n%3 Per Sec: %5 (Flow rate for "
                                              "Trail Feeding)")
                                   .arg(q->FieldByName("LongUnit")->AsString(), q->FieldByName("Cost")->AsString(), kg,
                                        q->FieldByName("FeedKgPerDay")->AsString(), q->FieldByName("KgsPerSec")->AsString()));
    }
    // Runs in both cases, so the button does not keep the glyph of the feed selected before.
    SetNotesButtonGlyph(btnNotesSF, q.get(), nullptr, nullptr);
    EnableControls();
}

// Derives the state of the buttons from the current selections, the open queries and CanChange. It
// must run after anything that moves a selection or reopens a query, as nothing else updates them.
void TfrmJobsList::EnableControls()
{
    const bool activity = CurrentActivity() > 0;
    // The tests are ordered so that the database is asked only when an activity is selected and
    // the flag is off.
    const bool userDefined = activity && (ProgramFlags.KelmCompanyFlag
                                          || GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Activity WHERE ActivityId = :ID AND UserDefined <> 0"),
                                                               {{"ID", CurrentActivity()}}, 0)
                                                 > 0);
    // An empty products grid gives key 0, which turns off editing and removing but not adding.
    const bool product = KeyOf(FProducts.get(), "ConID") > 0;
    const bool method = KeyOf(FMethods.get(), "MethodId") > 0;
    pnlVT->SetEnabled(activity && CanChange);
    btnAddVT->SetEnabled(CanChange);
    btnEditVT->SetEnabled(CanChange && userDefined);
    btnDelVT->SetEnabled(CanChange && userDefined);
    btnMethodsList->SetEnabled(CanChange);
    btnProducts->SetEnabled(CanChange && activity);
    btnProductsEdit->SetEnabled(CanChange && product);
    btnRemVTCon->SetEnabled(CanChange && product);
    btnMethods->SetEnabled(CanChange && activity);
    btnRemVTMeth->SetEnabled(CanChange && method);
    const bool feed = CurrentFeed() > 0;
    pnlSF->SetEnabled(feed && CanChange);
    btnAddSF->SetEnabled(CanChange);
    btnEditSF->SetEnabled(CanChange && feed);
    btnDelSF->SetEnabled(CanChange && feed);
    btnMethodsSF->SetEnabled(CanChange);
    btnRemSFMeth->SetEnabled(CanChange && KeyOf(FMethodsSF.get(), "MethodId") > 0);
    // The notes open read-only without the right to change.
    btnNotesSF->SetEnabled(feed);
}

void TfrmJobsList::EditFeedNotes()
{
    const int feed = CurrentFeed();
    if (feed <= 0)
        return;
    // Opened live as a separate one-row query, because the edited notes are posted through it.
    auto record = OpenQuery(QStringLiteral("SELECT * FROM Consumables WHERE ConID = :ConID"), {{"ConID", feed}}, ooLive | ooReRaise);
    // The feed may have been deleted since the list was filled; there is then nothing to edit.
    if (record->IsEmpty())
        return;
    // CanChange is tested again after the editor returns, so nothing is posted in view mode even
    // if the editor reports true.
    if (EditRecordNotes(record.get(), CanChange ? 0 : neReadOnly, CanChange) && CanChange) {
        record->Post();
        Changed = true;
    } else if (record->State() != dsBrowse) {
        // A record left in edit state by a dismissed editor is put back to its stored values. One
        // still in browse state has nothing to cancel.
        record->Cancel();
    }
    // Set after the post or cancel, so the glyph follows the stored notes and not abandoned text.
    SetNotesButtonGlyph(btnNotesSF, record.get(), nullptr, nullptr);
}

// Lists all consumables of one type, regardless of the activity or feed selected in the dialog.
// Feeds bring their purchase unit and feeding rates, treatments their withholding period. The
// query lives until the browse call returns.
void TfrmJobsList::BrowseConsumables(bool feeds)
{
    auto query = feeds ? OpenQuery(QStringLiteral("SELECT Consumables.Consumable, Consumables.Cost, Units.Unit, Consumables.FeedKgPerDay, Consumables.KgsPerSec, "
                                                  "Consumables.ConID, Consumables.CurrentlyInUse FROM Consumables LEFT JOIN Units ON Consumables.PurchUnits = "
                                                  "Units.UnitID WHERE Consumables.[Type] = 32 ORDER BY Consumables.Consumable"),
                                   ooReRaise)
                       : OpenQuery(QStringLiteral("SELECT Consumable, ConID, Cost, WithHold, [Type], CurrentlyInUse FROM Consumables WHERE [Type] = 16 "
                                                  "ORDER BY Consumable"),
                                   ooReRaise);
    BrowseDataset(feeds ? QStringLiteral("Supplementary Feeding Consumables") : QStringLiteral("Veterinary Treatment Activities"), query.get(), 0);
}

void TfrmJobsList::FormClose()
{
    ResetBusyCursor();
    try {
        // Both marks are set on every close, even when Changed is false, as some handlers refresh
        // the dialog without setting it.
        MarkDatasetStale(16);
        MarkDatasetStale(32);
        // The diary validation is kept for sessions that recorded a change, so closing after a
        // mere look skips it.
        if (Changed)
            ValidateLivestockDiary(false, false, true, 0);
    } catch (const EAbort&) {
        // EAbort is the silent exception and passes on without a message. Its handler has to stand
        // before the general one, which could otherwise catch and report it.
        throw;
    } catch (const std::exception& e) {
        // Other standard exceptions are shown and go no further, so a failed refresh does not
        // escape from the close handler.
        ShowError(e, QStringLiteral("Livestock Treatments and SuppFeeding Setup and Configuration Form Destroy"));
    }
}

void ShowLivestockActivitiesList()
{
    // The busy cursor covers only construction, which runs the first queries. It is popped on both
    // paths, before the rethrow and before the modal loop, so the user never works under it.
    PushBusyCursor();
    // Declared outside the try block so that the form outlives it, and is freed when the modal
    // loop ends or throws.
    std::unique_ptr<TfrmJobsList> form;
    try {
        form = std::make_unique<TfrmJobsList>(nullptr);
    } catch (...) {
        PopBusyCursor();
        throw;
    }
    PopBusyCursor();
    form->ShowModal();
}

namespace {

// The initialiser runs during static initialisation, normally before main, so it may only register
// the command and must not use the database or any form. The constant exists to trigger that call;
// the dialog itself is built when the command runs.
const bool JobsListRegistered = [] {
    // "Livestock Activities and Treatments...".
    RegisterAreaCommand(QStringLiteral("mniLS_ActClick"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowLivestockActivitiesList(); }); });
    return true;
}();

} // namespace
