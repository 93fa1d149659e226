/*
 * Shows the weather stations in a read-only grid with buttons to add, rename and delete them.
 * Grid, buttons and station dialogs share one live query, so a change made in a dialog lands in
 * the dataset the grid displays. Rights are worked out once in the constructor and kept in
 * CanChangeStations, which UpdateButtons combines with the current row whenever the query scrolls.
 * The constructor leaves the query closed, so OpenTable has to run before the form is shown.
 */
#include "Rainfall/frmRainStations.h"

#include "Rainfall/frmRainGaugeMaint.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

TfrmRainStations::TfrmRainStations(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmRainStations"))
{
    SetCaption(QStringLiteral("Weather Stations"));
    SetHelpContext(15350);
    SetDialogLook(*this, 420, 300);
    tblGauges = new TkxQuery(this);
    tblGauges->SetName(QStringLiteral("tblGauges"));
    tblGauges->SetDatabaseName(TavLocalDBName);
    // The query must be live because the add and edit dialogs write to RainGauges through this
    // same dataset.
    tblGauges->SetRequestLive(true);
    tblGauges->SetFilterByID(true);
    tblGauges->SQL().SetText(QStringLiteral("SELECT * FROM RainGauges ORDER BY Gauge"));
    tblGauges->BeforeEdit = [](TDataSet* d) { GetEditOrDelete()->BeforeEdit(d, QStringLiteral("RainGauges")); };
    tblGauges->BeforePost = [](TDataSet* d) {
        // Only changes to existing rows go through this check; a newly inserted station passes
        // without it.
        if (d->State() == dsEdit)
            GetEditOrDelete()->BeforePost(d, QStringLiteral("RainGauges"));
    };
    // Keeps Edit and Delete in step with the row the user moves to.
    tblGauges->AfterScroll = [this](TDataSet*) { UpdateButtons(); };
    dsGauges = new TDataSource(this);
    dsGauges->SetName(QStringLiteral("dsGauges"));
    grdStations = new TDBGrid(this, QStringLiteral("grdStations"));
    grdStations->SetBounds(8, 8, 310, 284);
    grdStations->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdStations->SetDataSource(dsGauges);
    grdStations->SetReadOnly(true);
    grdStations->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    grdStations->SetHint(QStringLiteral("Double Click to Edit Item..."));
    grdStations->SetShowHint(true);
    TColumn* column = grdStations->Columns().Add(QStringLiteral("Gauge"));
    column->SetTitle(QStringLiteral("Weather Station"));
    column->SetWidth(36);
    // All five buttons share the left edge and size, so only the top, caption and tag vary.
    const auto button = [this](const char* name, const QString& caption, int top, int tag) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(328, top, 84, 25);
        b->SetTag(tag);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 8, 0);
    btnAdd->SetHelpContext(15351);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 40, 1);
    btnEdit->SetHelpContext(15352);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 72, 2);
    btnDelete->SetHelpContext(15352);
    btnHelp = button("btnHelp", QStringLiteral("&Help"), 235, 3);
    btnHelp->SetHelpContext(15350);
    btnClose = button("btnClose", QStringLiteral("&Close"), 267, 4);
    btnClose->SetHint(QStringLiteral("Close the form"));
    btnClose->SetShowHint(true);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnAdd->OnClick = [this](TObject*) { AddClick(); };
    btnEdit->OnClick = [this](TObject*) { EditClick(); };
    btnDelete->OnClick = [this](TObject*) { DeleteClick(); };
    btnHelp->OnClick = [](TObject*) { Application->HelpContext(15350); };
    // A double click does not pass through the Edit button, so its disabled state gives no
    // protection and the right is tested here again.
    grdStations->OnDblClick = [this](TObject*) {
        if (CanChangeStations)
            EditClick();
    };
    grdStations->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Ctrl+Delete does nothing while the list is empty.
        if (key == VK_DELETE && (shift & ssCtrl) && tblGauges->IsEmpty())
            key = 0;
    };
    TTavPermission* rights = TavPermission();
    const auto writes = [](const TPermission* p) { return p && p->GetWrite(); };
    // An administrator may always change stations; other users need write access to Weather or to
    // the global ConfigAdmin right. A missing permission object at any level counts as no access.
    CanChangeStations =
        IsAdminUser() || (rights && (writes(rights->Weather) || (rights->GlobalRights && writes(rights->GlobalRights->ConfigAdmin))));
    if (!CanChangeStations)
        SetFormReadOnly(this);
    new TkxGlobalForm(this);
    DoCreate();
}

TfrmRainStations::~TfrmRainStations()
{
    // Detaches the grid's source before the base class destroys the query, source and grid, so the
    // grid is not left following a dataset that is being torn down.
    dsGauges->SetDataSet(nullptr);
}

// Used for the first opening and again after a deletion. On first use the source is attached only
// once the query is open, so the grid starts with a ready dataset.
void TfrmRainStations::OpenTable()
{
    tblGauges->Open();
    dsGauges->SetDataSet(tblGauges);
    UpdateButtons();
}

void TfrmRainStations::UpdateButtons()
{
    // The tests run in this order because the field may be read only from an open query that
    // stands on a row. A row whose GaugeId is 0 is not treated as a station, so it can be neither
    // edited nor deleted.
    const bool onStation = tblGauges->Active() && !tblGauges->IsEmpty() && tblGauges->FieldByName("GaugeId")->AsInteger() != 0;
    btnEdit->SetEnabled(onStation && CanChangeStations);
    btnDelete->SetEnabled(onStation && CanChangeStations);
    btnAdd->SetEnabled(CanChangeStations);
}

void TfrmRainStations::AddClick()
{
    // The grid is detached while the dialog works, so it does not show the half-entered row or
    // follow the cursor.
    dsGauges->SetDataSet(nullptr);
    // Remembers the current station by ID and not by position, since an insert can shift the rows;
    // an empty list gives null.
    const Variant before = tblGauges->IsEmpty() ? Variant() : tblGauges->FieldByName("GaugeId")->Value();
    // Runs on every way out from here, an exception included, so the grid is not left without its
    // data.
    const auto restore = qScopeGuard([this] {
        dsGauges->SetDataSet(tblGauges);
        UpdateButtons();
        grdStations->SetFocus();
    });
    // After a successful add the dataset stays on the new station. After a cancel it returns to
    // the earlier one, so a user who was on GaugeId 7 is back on 7; with an empty list there is
    // nothing to return to.
    if (!AddRainStation(tblGauges) && !before.isNull())
        tblGauges->Locate(QStringLiteral("GaugeId"), before, {});
}

void TfrmRainStations::EditClick()
{
    // An empty list has no row to rename, but the buttons and focus are still brought up to date.
    if (!tblGauges->IsEmpty())
        EditRainStation(tblGauges);
    UpdateButtons();
    grdStations->SetFocus();
}

void TfrmRainStations::DeleteClick()
{
    if (!tblGauges->IsEmpty() && RemoveRainStation(tblGauges)) {
        // Closing and reopening runs the SELECT again, so the list is rebuilt without the removed
        // station. When the removal is declined or fails, the query stays open.
        tblGauges->Close();
        OpenTable();
    }
    UpdateButtons();
    grdStations->SetFocus();
}

void ShowWeatherStations()
{
    // The busy cursor covers only the construction and the opening of the query. It is taken off
    // on both the normal and the failing path, and before ShowModal, which waits for the user.
    PushBusyCursor();
    TfrmRainStations form;
    try {
        form.OpenTable();
    } catch (...) {
        PopBusyCursor();
        throw;
    }
    PopBusyCursor();
    form.ShowModal();
}
