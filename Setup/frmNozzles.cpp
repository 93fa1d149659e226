/*
 * Lists the spray nozzles in a read-only grid and runs the add, edit and delete routines on the
 * grid's own live query, so what a dialog saves lands in the list's dataset. The constructor
 * builds the query and the controls but opens nothing; Prepare supplies the client and opens the
 * query, so it has to run before the form is shown. The query's events and Prepare both lead to
 * UpdateButtons, which keeps the buttons in step with the rows. A static initialiser registers the
 * command that opens the list.
 */
#include "Setup/frmNozzles.h"

#include "Setup/SetupDlg.h"
#include "Setup/frmNozzlesEdit.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmNozzles::TfrmNozzles(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmNozzles"))
{
    // For the width firm comes before vitOnly: 741 - 47 = 694 pixels, else 630 or 333. The columns
    // below test the two flags separately, so with both set both groups are added.
    const bool firm = ProgramFlags.BrenmoorCompanyFlag;
    const bool vitOnly = SetupVitOnly();
    SetCaption(QStringLiteral("Spray Nozzles"));
    SetPosition(poOwnerFormCenter);
    // Wide enough for the columns shown, less the shared-item column, which is never shown.
    SetClientWidth((firm ? 741 : vitOnly ? 677 : 380) - 47);
    SetClientHeight(320);

    qryNozzles = new TkxQuery(this);
    qryNozzles->SetName(QStringLiteral("qryNozzles"));
    qryNozzles->SetDatabaseName(TavLocalDBName);
    qryNozzles->SetRequestLive(true);
    // A null, zero or negative ClientID marks a shared nozzle. For client 7 the list holds the
    // shared rows and those marked 7, but not those marked 8.
    qryNozzles->SQL().SetText(QStringLiteral("SELECT * FROM SprayNozzles\n"
                                             "WHERE (SprayNozzles.ClientID IS NULL) OR (SprayNozzles.ClientID<= 0) OR\n"
                                             "(SprayNozzles.ClientID = :AClientID)\n"
                                             "ORDER BY SprayNozzles.Nozzle"));
    qryNozzles->AfterOpen = [this](TDataSet*) { UpdateButtons(); };
    qryNozzles->AfterPost = [this](TDataSet*) { UpdateButtons(); };
    qryNozzles->AfterDelete = [this](TDataSet*) { UpdateButtons(); };
    dsNozzles = new TDataSource(this);
    dsNozzles->SetName(QStringLiteral("dsNozzles"));
    dsNozzles->SetDataSet(qryNozzles);

    auto* buttons = new TPanel(this, QStringLiteral("paButtons"));
    buttons->SetAlign(alBottom);
    buttons->SetHeight(38);
    buttons->SetBevelOuter(bvNone);
    grdNozzles = new TwwDBGrid(this, QStringLiteral("grdNozzles"));
    grdNozzles->SetAlign(alClient);
    grdNozzles->SetDataSource(dsNozzles);
    grdNozzles->SetReadOnly(true);
    grdNozzles->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection);
    // The grid neither adds nor removes rows by itself: the buttons do.
    grdNozzles->SetKeyOptions(0);
    grdNozzles->SetTitleLines(2);
    // Each entry is a field name, a display width and a title, parted by tabs; a tilde breaks the
    // title over the two title lines set above.
    QStringList columns{QStringLiteral("Nozzle\t30\tNozzle / Droplet Size")};
    if (vitOnly)
        columns << QStringLiteral("Manufacturer\t20\tManufacturer ") << QStringLiteral("DefaultOutput\t10\tDefault~Output");
    columns << QStringLiteral("IsCurrent\t10\tInclude in~Pick lists?");
    // Index 3 is where IsCurrent stands once the two columns above are in, so the jets go in
    // before it. The insert relies on those columns having been added under the same flag.
    if (vitOnly)
        columns.insert(3, QStringLiteral("NoJets\t8\tJets per~Head"));
    if (firm)
        columns << QStringLiteral("NozzleType\t10\tNozzle~Type") << QStringLiteral("GroundSpeed\t8\tGround~Speed")
                << QStringLiteral("Pressure\t8\tPressure~(Bar)") << QStringLiteral("WaterRate\t8\tWater~Rate")
                << QStringLiteral("Notes\t20\tNotes");
    for (const QString& c : columns)
        grdNozzles->Selected().Add(c);
    grdNozzles->ControlType().Add(QStringLiteral("IsCurrent;CheckBox;True;False"));
    grdNozzles->OnDblClick = [this](TObject*) { btEditClick(); };

    btAdd = new TButton(buttons, QStringLiteral("btAdd"), QStringLiteral("&Add..."));
    btAdd->SetBounds(8, 7, 75, 25);
    btEdit = new TButton(buttons, QStringLiteral("btEdit"), QStringLiteral("&Edit..."));
    btEdit->SetBounds(90, 7, 75, 25);
    btDelete = new TButton(buttons, QStringLiteral("btDelete"), QStringLiteral("&Delete..."));
    btDelete->SetBounds(172, 7, 75, 25);
    btClose = new TButton(buttons, QStringLiteral("btClose"), QStringLiteral("&Close"));
    // Placed from the client width set above, which leaves 8 pixels at the right; the anchors keep
    // that gap when the form is resized.
    btClose->SetBounds(ClientWidth() - 83, 7, 75, 25);
    btClose->SetAnchors(akRight | akTop);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);

    btAdd->OnClick = [this](TObject*) { btAddClick(); };
    btEdit->OnClick = [this](TObject*) { btEditClick(); };
    btDelete->OnClick = [this](TObject*) { btDeleteClick(); };
    // The form sees keys before the focused grid does, which FormKeyDown needs to catch
    // Ctrl+Delete.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    DoCreate();
}

TfrmNozzles::~TfrmNozzles()
{
    qryNozzles->Close();
}

void TfrmNozzles::Prepare()
{
    // The parameter is set while the query is closed, and opening it again fetches the rows for
    // the client that is current now.
    qryNozzles->Close();
    qryNozzles->ParamByName(QStringLiteral("AClientID"))->SetAsInteger(CurrentClientID());
    qryNozzles->Open();
    grdNozzles->ApplySelected();
    grdNozzles->ApplyControlTypes();
    UpdateButtons();
}

void TfrmNozzles::UpdateButtons()
{
    // Active is tested first, so IsEmpty is asked only of an open query.
    const bool any = qryNozzles->Active() && !qryNozzles->IsEmpty();
    btEdit->SetEnabled(any);
    btDelete->SetEnabled(any && HasRecordRight(4));
}

void TfrmNozzles::btAddClick()
{
    // Appending moves the query off its row, so the place is remembered for an add that is not
    // saved.
    const TBookmark before = qryNozzles->GetBookmark();
    if (AddSprayNozzle(qryNozzles)) {
        UpdateButtons();
        return;
    }
    // Back to the row that was current before.
    if (qryNozzles->BookmarkValid(before))
        qryNozzles->GotoBookmark(before);
}

void TfrmNozzles::btEditClick()
{
    // A double click on the grid comes here without passing the button, so the button's state is
    // tested again. Rows with an ID below 1 are not opened for editing.
    if (!btEdit->Enabled() || qryNozzles->IsEmpty() || qryNozzles->FieldByName("NozzleID")->AsInteger() < 1)
        return;
    EditSprayNozzle(qryNozzles);
}

void TfrmNozzles::btDeleteClick()
{
    // Ctrl+Delete arrives here without the button too; testing the button's state applies the
    // user's delete right to the key as well.
    if (!btDelete->Enabled() || qryNozzles->IsEmpty())
        return;
    DeleteSprayNozzle(qryNozzles);
    // Read again whether or not the nozzle was deleted.
    Prepare();
}

void TfrmNozzles::FormKeyDown(Word& key, TShiftState shift)
{
    if (key == VK_DELETE && (shift & ssCtrl)) {
        // Clearing the key keeps the grid from acting on it as well.
        key = 0;
        btDeleteClick();
    }
}

void ShowSprayNozzles()
{
    TfrmNozzles form(nullptr);
    form.Prepare();
    form.ShowModal();
}

namespace {

// The constant exists for its initialiser, which registers the command once during program
// start-up, before any form is made.
const bool NozzleCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("miNozzlesClick"), [](TScafoldForm&, TObject*) { ShowSprayNozzles(); });
    return true;
}();

} // namespace
