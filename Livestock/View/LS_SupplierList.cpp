/*
 * Maintains five lookup tables, one per tab, with one set of routines that take the page index and
 * work on that page's entry in Pages. BuildPage opens a live query for the page and hooks its
 * events: a post goes through CheckRow first and FillList afterwards, so the name list follows the
 * stored rows. FillList also puts the query on the chosen name, so it has to run before a page is
 * used. Clicking another name or closing the form posts a pending edit, while changing tabs
 * cancels it.
 */
#include "Livestock/View/LS_SupplierList.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

QString NoticeShortName()
{
    return ProgramFlags.KelmCompanyFlag ? QStringLiteral("SAN") : QStringLiteral("SMA");
}

bool ServicesWrite()
{
    TTavPermission* rights = TavPermission();
    return rights && rights->Livestock && rights->Livestock->GetWrite();
}

} // namespace

TLS_SupplierList::TLS_SupplierList(TComponent* owner) : T_KeyForm(owner, QStringLiteral("LS_SupplierList"))
{
    SetCaption(QStringLiteral("Transport Modes, Destination Yards and Other Charges"));
    SetDialogLook(*this, 660, 330);
    SetPosition(poOwnerFormCenter);
    pcLists = new TPageControl(this, QStringLiteral("pcLists"));
    pcLists->SetBounds(8, 8, 644, 280);
    // The calls keep the order of TServicePageIndex, since OpenOnPage hands the enum value to the
    // page control as the tab's index.
    BuildPage(pgStations, QStringLiteral("QV_Stations"), QStringLiteral("StationID"), QStringLiteral("Station"), QStringLiteral("Station"));
    BuildPage(pgOtherCharges, QStringLiteral("QV_OtherCharges"), QStringLiteral("OtherChargesID"), QStringLiteral("OtherCharges"),
              QStringLiteral("Other Charges"));
    BuildPage(pgTransportModes, QStringLiteral("QV_TransportModes"), QStringLiteral("ModeID"), QStringLiteral("Mode"), QStringLiteral("Transport Mode"));
    BuildPage(pgYards, QStringLiteral("QV_Yards"), QStringLiteral("YardID"), QStringLiteral("Yard"), QStringLiteral("Yard"));
    BuildPage(pgTrucking, QStringLiteral("QV_TruckingCombinations"), QStringLiteral("CombinationID"), QStringLiteral("Combination"),
              QStringLiteral("Trucking Combination"));
    const QString san = NoticeShortName();
    Pages[pgStations].Sheet->SetText(san + QStringLiteral(" \"Stations\""));
    Pages[pgOtherCharges].Sheet->SetText(san + QStringLiteral(" \"Other Charges\""));
    Pages[pgTransportModes].Sheet->SetText(QStringLiteral("Transport Modes"));
    Pages[pgYards].Sheet->SetText(san + QStringLiteral(" \"Yards\""));
    Pages[pgTrucking].Sheet->SetText(QStringLiteral("Trucking Combinations"));
    auto* note = new TLabel(Pages[pgOtherCharges].Sheet, QStringLiteral("lblOtherCharges"), QStringLiteral("(Spelling, Feeding and Other Cost Types)"));
    note->SetBounds(214, 150, 270, 16);
    const bool cattle = ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag;
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    // With OrvaneCompanyFlag alone, Other Charges is the one visible tab; with it and
    // CattleStation, everything but Stations shows. With none of the three flags set, no tab is
    // visible.
    Pages[pgStations].Sheet->SetTabVisible(cattle && !orvane);
    Pages[pgOtherCharges].Sheet->SetTabVisible(cattle || orvane);
    Pages[pgTransportModes].Sheet->SetTabVisible(cattle);
    Pages[pgYards].Sheet->SetTabVisible(cattle);
    Pages[pgTrucking].Sheet->SetTabVisible(cattle);
    lblViewOnly = new TLabel(this, QStringLiteral("lblViewOnly"), QStringLiteral(" View Mode Only "));
    lblViewOnly->SetBounds(8, 300, 120, 16);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(577, 296, 75, 25);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    const bool write = ServicesWrite();
    lblViewOnly->SetVisible(!write);
    for (TServicePage& p : Pages) {
        for (QWidget* w : {static_cast<QWidget*>(p.Name), static_cast<QWidget*>(p.Current), static_cast<QWidget*>(p.Add), static_cast<QWidget*>(p.Delete)})
            w->setEnabled(write);
        p.Nav->SetVisible(write);
    }
    pcLists->OnChange = [this](TObject*) { CancelPending(); };
    // Post runs CheckRow, and a refused row raises out of this loop, so the pages after it are not
    // posted in that attempt.
    OnCloseQuery = [this](TObject*, bool&) {
        for (int i = 0; i < ServicePageCount; ++i)
            PostPending(i);
    };
    for (int i = 0; i < ServicePageCount; ++i)
        FillList(i);
    DoCreate();
}

TLS_SupplierList::~TLS_SupplierList() = default;

// The event handlers capture the page index and look the page up again in Pages when they run.
void TLS_SupplierList::BuildPage(int page, const QString& table, const QString& key, const QString& name, const QString& entity)
{
    TServicePage& p = Pages[page];
    p.Table = table;
    p.KeyField = key;
    p.NameField = name;
    p.Entity = entity;
    const QString n = QString::number(page + 1);
    p.Sheet = new TTabSheet(pcLists, QStringLiteral("tsPage") + n, entity);
    p.Query = OpenQuery(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, name), ooLive | ooReRaise);
    p.Source = new TDataSource(this);
    p.Source->SetDataSet(p.Query.get());
    p.List = new TListBox(p.Sheet, QStringLiteral("lbList") + n);
    p.List->SetBounds(6, 6, 196, 240);
    auto* label = new TLabel(p.Sheet, QString(), QStringLiteral("&Name"));
    label->SetBounds(214, 10, 120, 16);
    p.Name = new TDBEdit(p.Sheet, QStringLiteral("edName") + n);
    p.Name->SetBounds(214, 28, 270, 22);
    p.Name->SetMaxLength(50);
    p.Name->SetDataSource(p.Source);
    p.Name->SetDataField(name);
    p.Current = new TDBCheckBox(p.Sheet, QStringLiteral("cbCurrent") + n, QStringLiteral("&Include in current pick lists?"));
    p.Current->SetBounds(214, 58, 270, 20);
    p.Current->SetDataSource(p.Source);
    p.Current->SetDataField(QStringLiteral("IsCurrent"));
    p.Current->SetValueChecked(QStringLiteral("True"));
    p.Current->SetValueUnchecked(QStringLiteral("False"));
    p.Add = new TButton(p.Sheet, QStringLiteral("btAdd") + n, QStringLiteral("&Add..."));
    p.Add->SetBounds(214, 88, 80, 25);
    p.Delete = new TButton(p.Sheet, QStringLiteral("btDel") + n, QStringLiteral("&Delete"));
    p.Delete->SetBounds(300, 88, 80, 25);
    p.Nav = new TDBNavigator(p.Sheet, QStringLiteral("Nav") + n);
    p.Nav->SetDataSource(p.Source);
    // Just Post and Cancel are offered. Moving between rows goes through the list, which would
    // otherwise fall out of step with the query.
    p.Nav->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    p.Nav->SetBounds(214, 120, 60, 25);
    // Checking in BeforePost covers the navigator, a click in the list and the closing of the form
    // alike.
    p.Query->BeforePost = [this, page](TDataSet*) { CheckRow(page); };
    p.Query->AfterPost = [this, page](TDataSet*) { FillList(page); };
    // AddClick switches Add off while a new row is open; cancelling that row must switch it back
    // on, since no refill follows.
    p.Query->AfterCancel = [this, page](TDataSet*) { Pages[page].Add->SetEnabled(ServicesWrite()); };
    p.List->OnClick = [this, page](TObject*) { ListClick(page); };
    p.Add->OnClick = [this, page](TObject*) { AddClick(page); };
    p.Delete->OnClick = [this, page](TObject*) { DeleteClick(page); };
}

void TLS_SupplierList::OpenOnPage(int page)
{
    int index = pgTransportModes;
    if (page == 1)
        index = Pages[pgStations].Sheet->TabVisible() ? pgStations : pgTransportModes;
    else if (page == 2)
        index = pgOtherCharges;
    else if (page == 4)
        index = pgYards;
    else if (page == 5)
        index = pgTrucking;
    // A hidden tab gives way to the first visible one: with OrvaneCompanyFlag alone, page 4 leads
    // to the hidden Yards and so ends at Other Charges. If no tab is visible, the index stays as
    // it was.
    if (!Pages[index].Sheet->TabVisible())
        for (int i = 0; i < ServicePageCount; ++i)
            if (Pages[i].Sheet->TabVisible()) {
                index = i;
                break;
            }
    pcLists->SetActivePageIndex(index);
}

void TLS_SupplierList::FillList(int page)
{
    TServicePage& p = Pages[page];
    // The selection is kept by name, as positions shift when rows come, go or are renamed. If the
    // old name is gone, the first entry is taken; in an empty list the index is -1.
    const QString selected = p.List->ItemIndex() >= 0 ? p.List->Items()[p.List->ItemIndex()] : QString();
    p.List->Items().BeginUpdate();
    p.List->Clear();
    auto names = OpenQuery(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(p.NameField, p.Table), ooReRaise);
    for (names->First(); !names->Eof(); names->Next())
        p.List->Items().Add(names->Fields()[0]->AsString());
    p.List->Items().EndUpdate();
    const int at = p.List->Items().IndexOf(selected);
    p.List->SetItemIndex(at >= 0 ? at : (p.List->Count() > 0 ? 0 : -1));
    // Reopening fetches the rows as now stored but loses the position, so the row is located again
    // to make the edit and the check box show the selected name.
    p.Query->Close();
    p.Query->Open();
    if (p.List->ItemIndex() >= 0)
        p.Query->Locate(p.NameField, p.List->Items()[p.List->ItemIndex()], {});
    p.Add->SetEnabled(ServicesWrite());
}

void TLS_SupplierList::PostPending(int page)
{
    TkxQuery* q = Pages[page].Query.get();
    if (q->State() == dsEdit || q->State() == dsInsert)
        q->Post();
}

void TLS_SupplierList::CancelPending()
{
    for (TServicePage& p : Pages)
        if (p.Query->State() == dsEdit || p.Query->State() == dsInsert)
            p.Query->Cancel();
}

void TLS_SupplierList::ListClick(int page)
{
    TServicePage& p = Pages[page];
    // Posting refills the list, so the clicked entry is read from the list afterwards and not kept
    // from before. When the post is refused, Locate is not reached and the query stays on the row
    // being edited.
    PostPending(page);
    if (p.List->ItemIndex() >= 0)
        p.Query->Locate(p.NameField, p.List->Items()[p.List->ItemIndex()], {});
}

void TLS_SupplierList::AddClick(int page)
{
    TServicePage& p = Pages[page];
    if (p.Query->State() != dsBrowse)
        return;
    p.Query->Append();
    p.Query->FieldByName(QStringLiteral("IsCurrent"))->SetAsBoolean(true);
    p.Add->SetEnabled(false);
    p.Name->setFocus();
}

// A new name must not be in the list yet (compared with case), every row gets a key and a name.
void TLS_SupplierList::CheckRow(int page)
{
    TServicePage& p = Pages[page];
    TField* name = p.Query->FieldByName(p.NameField);
    TField* key = p.Query->FieldByName(p.KeyField);
    // FindField gives null for a table without a ClientID column, which is then left alone; a row
    // that has a client keeps it.
    if (TField* client = p.Query->FindField(QStringLiteral("ClientID")); client && client->IsNull())
        client->SetAsInteger(CurrentClientID());
    // A new row without a key passes -1 and is compared with the stored rows; an existing row
    // passes its own ID and is left out of the count.
    if (page == pgTrucking) {
        // Another row of the business unit with the name in any case; the row's own name may change
        // case.
        if (!name->IsNull() && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM QV_TruckingCombinations WHERE (ClientID = :ClientID) AND "
                                                                "(LCase(Combination) = LCase(:Name)) AND (CombinationID <> :Own)"),
                                                 {{"ClientID", CurrentClientID()}, {"Name", name->AsString()}, {"Own", key->IsNull() ? -1 : key->AsInteger()}},
                                                 0) > 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("%1 \"%2\" already exists").arg(p.Entity, name->AsString()));
            // Abort raises a silent exception that stops the post, so the row stays open with what
            // the user typed.
            Abort();
        }
    } else if (p.Query->State() == dsInsert && !name->IsNull()) {
        // QString's exact match decides here: a new "Roma" is refused beside "Roma" but accepted
        // beside "ROMA".
        auto all = OpenQuery(QStringLiteral("SELECT %1 FROM %2").arg(p.NameField, p.Table), ooReRaise);
        for (all->First(); !all->Eof(); all->Next())
            if (all->Fields()[0]->AsString() == name->AsString()) {
                ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("%1 \"%2\" already exists").arg(p.Entity, name->AsString()));
                Abort();
            }
    }
    // The ID is drawn after the duplicate tests, so a refused duplicate uses none up.
    if (key->IsNull())
        key->SetAsInteger(GetNextPrimaryID());
    if (name->IsNull() || name->AsString().trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify the %1 before proceeding.").arg(p.Entity));
        Abort();
    }
}

void TLS_SupplierList::DeleteClick(int page)
{
    TServicePage& p = Pages[page];
    // Dropping the pending edit first makes the key read below that of a stored row, as a row
    // being added has none until it is posted.
    if (p.Query->State() == dsEdit || p.Query->State() == dsInsert)
        p.Query->Cancel();
    if (p.Query->IsEmpty())
        return;
    bool refill = true;
    try {
        TCursorGuard busy;
        const int key = p.Query->FieldByName(p.KeyField)->AsInteger();
        // The references are only counted, so no transaction is needed, and none of a caller is ended.
        int total = 0;
        // FieldList says which columns point at this key. For the Yards page the parameters are
        // "qv_yards" and "yardid", in lower case to match the LCase on the columns.
        auto refs = OpenQueryOn(TavQueriesDBName,
                                QStringLiteral("SELECT DISTINCT TableName, FieldName FROM FieldList WHERE (LCase(ForeignKeyTable) = :Table) AND "
                                               "(LCase(ForeignKeyField) = :Field)"),
                                {{"Table", p.Table.toLower()}, {"Field", p.KeyField.toLower()}}, ooReRaise);
        for (refs->First(); !refs->Eof(); refs->Next())
            total += DBDelAll(refs->Fields()[0]->AsString(), refs->Fields()[1]->AsString(), QString::number(key), true);
        // An unused item is removed for good. A used one stays, so that records holding its ID
        // still find it, and can merely be taken off the pick lists.
        if (total == 0) {
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = :Key").arg(p.Table, p.KeyField), {{"Key", key}});
        } else if (AskYesNoCancel(Caption(), QStringLiteral("Please Note"),
                                  QStringLiteral("This configuration item has associated records and cannot be removed.\n\n%1 will set the \"Include in "
                                                 "current pick lists\" flag off.\n\nDo you wish to proceed?")
                                      .arg(Application->Title())) == TavMsgYes) {
            ExecuteSQL(QStringLiteral("UPDATE %1 SET IsCurrent = False WHERE %2 = :Key").arg(p.Table, p.KeyField), {{"Key", key}});
        } else {
            refill = false;
        }
    } catch (const EAbort&) {
        // An abort is meant to be silent, so it is passed on and not reported by ShowError; the
        // refill below is skipped with it.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TLS_SupplierList.btDel1Click()"));
    }
    if (refill)
        FillList(page);
}

void ShowLivestockServicesForm(int page)
{
    TLS_SupplierList form(nullptr);
    form.OpenOnPage(page);
    form.ShowModal();
}
