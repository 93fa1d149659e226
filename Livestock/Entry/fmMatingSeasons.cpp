/*
 * Lists the reproductive seasons of LS_MatingSeasons in a grid and adds, edits or deletes them
 * through a second dialog. The list form's buttons call the free functions, which run the dialog
 * or the delete query and return true on success, and the list then runs its query again. One
 * dialog serves both new and existing seasons: its MatingID is -1 for a new one, and this ID
 * steers the duplicate check and the write. The dialog's fields must be filled before DecideOK is
 * called, as that call sets the state of the OK button.
 */
#include "Livestock/Entry/fmMatingSeasons.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString ListCaption = QStringLiteral("Livestock Reproductive Seasons");

// An administrator passes at once; for others each level of the rights is tested before the next
// is read, so a missing level refuses access instead of following a null pointer.
bool MaySeeSeasons()
{
    if (IsAdminUser())
        return true;
    TTavPermission* rights = TavPermission();
    return rights && rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite();
}

TPanel* YellowTitle(TForm* form, const QString& text, int width)
{
    auto* title = new TPanel(form, QStringLiteral("pnlTitle"), text);
    title->SetBounds(8, 8, width, 26);
    title->SetColor(clYellow);
    return title;
}

} // namespace

TfmMatingSeasons::TfmMatingSeasons(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmMatingSeasons"))
{
    SetCaption(ListCaption);
    SetDialogLook(*this, 520, 330);
    SetPosition(poOwnerFormCenter);
    pnlTitle = YellowTitle(this, QStringLiteral("Reproductive Seasons"), 504);
    // The form holds the query through the unique_ptr, while the data source gets a bare pointer
    // to it, so the query must stay alive as long as the source can use it.
    qryMatingSeasons = std::make_unique<TkxQuery>();
    qryMatingSeasons->SetDatabaseName(CurrentDatabaseName());
    FSource = new TDataSource(this);
    FSource->SetDataSet(qryMatingSeasons.get());
    grdMatingSeasons = new TDBGrid(this, QStringLiteral("grdMatingSeasons"));
    grdMatingSeasons->SetBounds(8, 42, 504, 244);
    grdMatingSeasons->SetReadOnly(true);
    // The grid is for choosing a row: cell editing is off and a click selects the entire row.
    // Changes go through the dialog, which checks for duplicates.
    grdMatingSeasons->SetOptions((grdMatingSeasons->Options() & ~dgEditing) | dgRowSelect);
    grdMatingSeasons->SetTitleLines(2);
    grdMatingSeasons->SetDataSource(FSource);
    auto column = [this](const char* field, const QString& title, int width) {
        TColumn* c = grdMatingSeasons->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(title);
        c->SetWidth(width);
        return c;
    };
    column("MatingSeason", QStringLiteral("Reproductive~Season"), 220);
    column("TypeName", QStringLiteral("Livestock Type"), 140);
    column("IsCurrent", QStringLiteral("Active"), 60)->SetCheckBox();
    column("Default", QStringLiteral("Default"), 60)->SetCheckBox();
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnAdd = new TButton(this, QStringLiteral("btnAdd"), QStringLiteral("&Add..."));
    btnEdit = new TButton(this, QStringLiteral("btnEdit"), QStringLiteral("&Edit..."));
    btnDelete = new TButton(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete..."));
    int left = 8;
    // Each button is 90 wide with a gap of 6, so the left edges fall at 8, 104 and 200.
    for (TButton* b : {btnAdd, btnEdit, btnDelete}) {
        b->SetBounds(left, 296, 90, 25);
        left += 96;
    }
    btnClose->SetBounds(422, 296, 90, 25);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    // AddMatingSeason writes the new ID into id when it succeeds, so the list reopens on the
    // season just added.
    btnAdd->OnClick = [this](TObject*) {
        int id = -1;
        if (AddMatingSeason(id))
            Reopen(id);
    };
    btnEdit->OnClick = [this](TObject*) {
        const int id = CurrentMatingID();
        if (id != 0 && EditMatingSeason(id))
            Reopen(id);
    };
    // After a delete there is no row to return to, so 0 skips the search in Reopen.
    btnDelete->OnClick = [this](TObject*) {
        const int id = CurrentMatingID();
        if (id != 0 && DeleteMatingSeason(id))
            Reopen(0);
    };
    // A double click goes through the Edit button, so it does nothing while no season is selected.
    grdMatingSeasons->OnDblClick = [this](TObject*) {
        if (btnEdit->Enabled())
            btnEdit->Click();
    };
    SetKeyPreview(true);
    // Swallows Ctrl+Delete while the list is closed or empty, so the key does not reach the grid
    // with no row to act on. This relies on the key preview set above.
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl) && (!qryMatingSeasons->Active() || qryMatingSeasons->IsEmpty()))
            key = 0;
    };
    // Moving to another row updates the buttons. The handler is in place before the first Reopen
    // fills the list.
    FSource->OnDataChange = [this](TDataSource*, TField*) { EnableButtons(); };
    Reopen(0);
    DoCreate();
}

// Closes the query while the rest of the form still exists; the unique_ptr frees it after this
// body has run.
TfmMatingSeasons::~TfmMatingSeasons()
{
    qryMatingSeasons->Close();
}

// Gives 0 for a closed or empty list. The Edit and Delete handlers and EnableButtons all take 0 to
// mean that no season is selected.
int TfmMatingSeasons::CurrentMatingID() const
{
    return qryMatingSeasons->Active() && !qryMatingSeasons->IsEmpty() ? qryMatingSeasons->FieldByName("MatingID")->AsInteger() : 0;
}

// Runs the query anew, so that the grid shows what the dialogs wrote, with the controls disabled
// to keep the grid from following the steps in between.
void TfmMatingSeasons::Reopen(int matingID)
{
    qryMatingSeasons->DisableControls();
    qryMatingSeasons->Close();
    // Type -1 has no row in livestocktypes, so the IIF supplies "All". The LEFT JOIN keeps such
    // seasons in the list; an inner join would drop them.
    qryMatingSeasons->SetSQLText(QStringLiteral("SELECT m.*, IIF(m.LivestockTypeID = -1, \"All\", l.TypeName) AS TypeName "
                                                "FROM ls_matingseasons AS m LEFT JOIN livestocktypes AS l ON m.LivestockTypeID = l.TypeID "
                                                "ORDER BY m.MatingSeason "));
    qryMatingSeasons->Open();
    // The result of Locate is not needed: when the season is not found, the list stays on the row
    // where it opened.
    if (matingID != 0)
        qryMatingSeasons->Locate(QStringLiteral("MatingID"), matingID, {});
    qryMatingSeasons->EnableControls();
    EnableButtons();
}

// Add is not touched here, since a season can be added to an empty list too.
void TfmMatingSeasons::EnableButtons()
{
    btnEdit->SetEnabled(CurrentMatingID() != 0);
    btnDelete->SetEnabled(btnEdit->Enabled());
}

TfmAddMatingSeason::TfmAddMatingSeason(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("fmAddMatingSeason"))
{
    SetDialogLook(*this, 380, 200);
    SetPosition(poOwnerFormCenter);
    btHelp->SetVisible(false);
    pnlTitle = YellowTitle(this, QString(), 364);
    auto label = [this](const char* name, const QString& caption, int top) {
        (new TLabel(this, QString::fromLatin1(name), caption))->SetBounds(8, top + 3, 150, 16);
    };
    label("lblSeason", QStringLiteral("Reproductive Season: "), 44);
    edReproductiveSeason = new TEdit(this, QStringLiteral("edReproductiveSeason"));
    edReproductiveSeason->SetBounds(160, 44, 212, 22);
    edReproductiveSeason->SetMaxLength(50);
    label("lblType", QStringLiteral("Livestock Type: "), 72);
    cbLivestockType = new TComboBox(this, QStringLiteral("cbLivestockType"));
    cbLivestockType->SetStyle(csDropDownList);
    cbLivestockType->SetBounds(160, 72, 212, 22);
    // Each entry carries its type's ID as its object, and "(All)" carries -1. ChosenTypeID and
    // ChooseType work from these objects, so an entry added without one would break both.
    cbLivestockType->Items().AddObject(QStringLiteral("(All)"), IntToObj(-1));
    auto types = OpenQuery(QStringLiteral("SELECT TypeID, TypeName FROM LivestockTypes"));
    for (; !types->Eof(); types->Next())
        cbLivestockType->Items().AddObject(types->FieldByName("TypeName")->AsString(), IntToObj(types->FieldByName("TypeID")->AsInteger()));
    label("lblActive", QStringLiteral("Active: "), 100);
    cbxActive = new TCheckBox(this, QStringLiteral("cbxActive"));
    cbxActive->SetBounds(160, 100, 20, 20);
    label("lblDefault", QStringLiteral("Default: "), 124);
    cbxDefault = new TCheckBox(this, QStringLiteral("cbxDefault"));
    cbxDefault->SetBounds(160, 124, 20, 20);
    edReproductiveSeason->OnChange = [this](TObject*) { DecideOK(); };
    cbLivestockType->OnChange = [this](TObject*) { DecideOK(); };
    cbxActive->OnClick = [this](TObject*) { DecideOK(); };
    cbxDefault->OnClick = [this](TObject*) { DecideOK(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    // OK starts disabled because the name is empty and no type is chosen; the handlers above
    // enable it.
    btOK->SetEnabled(false);
    SetActiveControl(edReproductiveSeason);
    DoCreate();
}

void TfmAddMatingSeason::SetTitle(const QString& caption)
{
    SetCaption(caption);
    pnlTitle->SetCaption(caption);
}

// "No entry chosen" needs a value of its own, since -1 is a real choice that is stored. Index 0 is
// "(All)" and gives -1, while index -1 gives -2.
int TfmAddMatingSeason::ChosenTypeID() const
{
    const int index = cbLivestockType->ItemIndex();
    return index < 0 ? -2 : int(ObjToInt(cbLivestockType->Items().Objects(index)));
}

// An ID that is not in the list makes IndexOfObject return -1, which clears the selection; OK then
// stays disabled until the user picks a type.
void TfmAddMatingSeason::ChooseType(int typeID)
{
    cbLivestockType->SetItemIndex(cbLivestockType->Items().IndexOfObject(IntToObj(typeID)));
}

// OK needs a name that is more than blanks and a chosen type. AddMatingSeason and EditMatingSeason
// also call this after filling the fields.
void TfmAddMatingSeason::DecideOK()
{
    btOK->SetEnabled(!edReproductiveSeason->Text().trimmed().isEmpty() && cbLivestockType->ItemIndex() >= 0);
}

void TfmAddMatingSeason::btOKClick()
{
    // The result is cleared first, so each early return below leaves the dialog open; mrOk is set
    // at the end, when all checks have passed.
    SetModalResult(mrNone);
    const QString name = edReproductiveSeason->Text();
    if (name.trimmed().isEmpty() || ChosenTypeID() == -2)
        return;
    // A name may occur once per type. The season's own row is left out by its ID: season 12 saved
    // under its old name counts 0 and passes. The same name for "(All)" and for a single type is
    // no duplicate, because the type must match too.
    const int taken = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MatingSeasons WHERE (MatingSeason = :Season) AND (LivestockTypeID = :TypeID) "
                                                       "AND (MatingID <> :MatingID)"),
                                        {{"Season", name, ftString}, {"TypeID", ChosenTypeID()}, {"MatingID", MatingID}}, 0);
    if (taken > 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists")
                            .arg(QStringLiteral("Reproductive Season for Livestock Type"), name + QStringLiteral(" for ") + cbLivestockType->Text()));
        return;
    }
    SetModalResult(mrOk);
}

void TfmAddMatingSeason::Save()
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    // The row and the clearing of the other defaults belong together; an exception in between
    // leaves this method before the Commit.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // An ID is taken for a new season alone; an edited one keeps the ID that EditMatingSeason set.
    if (MatingID == -1)
        MatingID = GetNextPrimaryID();
    const int typeID = ChosenTypeID();
    TSQLParams values = {{"Season", edReproductiveSeason->Text(), ftString},
                               {"Current", cbxActive->Checked(), ftBoolean},
                               {"TypeID", typeID},
                               {"Default", cbxDefault->Checked(), ftBoolean},
                               {"MatingID", MatingID}};
    // Whether the row exists decides between INSERT and UPDATE, not whether the ID is new. A
    // season that was deleted while its dialog was open is therefore inserted again under its old
    // ID.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MatingSeasons WHERE MatingID = :MatingID"), {{"MatingID", MatingID}}, 0) == 0)
        ExecuteSQL(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, IsCurrent, LivestockTypeID, [Default]) "
                                  "VALUES (:Client, :MatingID, :Season, :Current, :TypeID, :Default)"),
                   [&] {
                       // The INSERT alone has a :Client parameter, so it works on a copy of the
                       // values that has the client added.
                       TSQLParams withClient = values;
                       withClient.emplace_back("Client", CurrentClientID());
                       return withClient;
                   }());
    else
        ExecuteSQL(QStringLiteral("UPDATE LS_MatingSeasons SET MatingSeason = :Season, IsCurrent = :Current, LivestockTypeID = :TypeID, [Default] = :Default "
                                  "WHERE MatingID = :MatingID"),
                   values);
    // One default per type ID: making a season the default of type 3 clears the others of type 3
    // and leaves the default of "(All)", stored under -1, as it is. Saving with the box unticked
    // changes no other season.
    if (cbxDefault->Checked())
        ExecuteSQL(QStringLiteral("UPDATE LS_MatingSeasons SET [Default] = False WHERE LivestockTypeID = :TypeID AND MatingID <> :MatingID "),
                   {{"TypeID", typeID}, {"MatingID", MatingID}});
    transaction.Commit();
}

// A new season starts out active. The caller's matingID is written after a successful save, so it
// keeps its value on Cancel or on an error.
bool AddMatingSeason(int& matingID)
{
    TfmAddMatingSeason form(nullptr);
    form.SetTitle(QStringLiteral("Add Mating Season"));
    form.cbxActive->SetChecked(true);
    form.DecideOK();
    if (form.ShowModal() != mrOk)
        return false;
    try {
        form.Save();
    } catch (const EAbort&) {
        // EAbort is passed on without a message; other errors are shown here and end as false,
        // which tells the list not to reopen. EditMatingSeason and DeleteMatingSeason do the same.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, form.Caption());
        return false;
    }
    matingID = form.MatingID;
    return true;
}

bool EditMatingSeason(int matingID)
{
    TfmAddMatingSeason form(nullptr);
    form.SetTitle(QStringLiteral("Edit Mating Season"));
    // Set before the dialog is shown, since the duplicate check and Save both go by this ID.
    form.MatingID = matingID;
    auto row = OpenQuery(QStringLiteral("SELECT MatingSeason, IsCurrent, LivestockTypeID, [Default] FROM LS_MatingSeasons WHERE MatingID = :MatingID "),
                         {{"MatingID", matingID}}, ooReRaise);
    if (row->Eof()) {
        ShowInfoMessage(form.Caption(), form.Caption(), QStringLiteral("Could not load reproductive season\n\rPlease contact Brindell for assistance"));
        return false;
    }
    form.edReproductiveSeason->SetText(row->FieldByName("MatingSeason")->AsString());
    form.cbxActive->SetChecked(row->FieldByName("IsCurrent")->AsBoolean());
    form.cbxDefault->SetChecked(row->FieldByName("Default")->AsBoolean());
    form.ChooseType(row->FieldByName("LivestockTypeID")->AsInteger());
    // The query is released before the modal dialog opens, so it is not held while the user types
    // and Save writes to the same table.
    row.reset();
    form.DecideOK();
    if (form.ShowModal() != mrOk)
        return false;
    try {
        form.Save();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, form.Caption());
        return false;
    }
    return true;
}

// The name and type are read first because both messages below show them. The check for use comes
// before the question, so the user is not asked about a season that cannot be deleted.
bool DeleteMatingSeason(int matingID)
{
    auto row = OpenQuery(QStringLiteral("SELECT LS_MatingSeasons.MatingSeason, LivestockTypes.TypeName FROM LS_MatingSeasons "
                                        "LEFT JOIN LivestockTypes ON LS_MatingSeasons.LivestockTypeID = LivestockTypes.TypeID "
                                        "WHERE LS_MatingSeasons.MatingID = :MatingID "),
                         {{"MatingID", matingID}}, ooReRaise);
    if (row->Eof())
        return false;
    const QString season = row->FieldByName("MatingSeason")->AsString();
    const QString type = row->FieldByName("TypeName")->AsString();
    row.reset();
    // One row from any of the three sources is enough to block the delete. The same ID is passed
    // under three parameter names, one for each part of the UNION.
    auto used = OpenQuery(QStringLiteral("SELECT MatingID FROM ls_MobStats WHERE MatingID = :A UNION SELECT MatingID FROM ls_MobRecs WHERE MatingID = :B "
                                         "UNION SELECT MatingID FROM qv_SANHealthDetails WHERE MatingID = :C"),
                          {{"A", matingID}, {"B", matingID}, {"C", matingID}}, ooReRaise);
    const bool inUse = !used->Eof();
    used.reset();
    if (inUse) {
        ShowInfoMessage(ListCaption, QStringLiteral("Problem"),
                        QStringLiteral("Reproductive Season [%1] for Livestock Type [%2] cannot be deleted because it has already been used in recording "
                                       "reproduction events")
                            .arg(season, type));
        return false;
    }
    // No and Cancel both leave the season in place.
    if (AskYesNoCancelDefaultYes(ListCaption, QStringLiteral("Delete Reproductive Season?"),
                                 QStringLiteral("Are you sure you want to delete Reproductive Season [%1] for Livestock Type [%2]?").arg(season, type))
        != TavMsgYes)
        return false;
    try {
        ExecuteSQL(QStringLiteral("DELETE FROM LS_MatingSeasons WHERE MatingID = :MatingID "), {{"MatingID", matingID}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, ListCaption);
        return false;
    }
    return true;
}

void ShowMatingSeasons()
{
    if (!MaySeeSeasons())
        return;
    TfmMatingSeasons form(nullptr);
    form.ShowModal();
}
