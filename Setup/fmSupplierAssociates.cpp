/*
 * Lets the user choose which contacts are alternates of one main contact by moving names between
 * an available and a selected list. Both lists are filled from SQL built here, and each entry
 * carries its supplier ID as its object value. The names linked at the start are kept in a sorted
 * snapshot, which Close compares with the selected list to see whether anything needs saving.
 * Moves stay in the lists until the user agrees to save; then the link column is written, in
 * batches, for chosen and dropped contacts. The snapshot must be taken with the same current-only
 * setting as the first fill of the selected list.
 */
#include "Setup/fmSupplierAssociates.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QStringList>

namespace {

// The combo index picks the entry of FilterConditions at the same position, so the two arrays must
// keep the same order and length.
const char* const FilterItems[] = {"No Filter", "Vendors", "Customers", "Manufacturers", "Staff",
                                   "Contractors", "Agents", "Carriers"};
const char* const FilterConditions[] = {"", "(inv.Is_Vendor <> 0)", "(inv.Is_Client <> 0)", "(inv.Is_Manufacturer <> 0)",
                                        "(inv.Is_Staff <> 0)", "(inv.Is_Contractor <> 0)", "(inv.Is_Agent <> 0)",
                                        "(inv.Is_Carrier <> 0)"};
const QString CurrentSetting = QStringLiteral("fmPickAssociatesCurrentRecords");
constexpr int BatchSize = 100;

// The main ID comes as text so that the same statement can set a number or the word NULL. With no
// IDs there is no batch and no statement is run.
void SetMain(const QString& mainID, const QList<int>& ids)
{
    for (const QString& batch : AlternateIDBatches(ids))
        ExecuteSQL(QStringLiteral("UPDATE InvSuppliers SET MainSupplierID = %1 WHERE SupplierID IN (%2)").arg(mainID, batch));
}

void FillList(TListBox* list, const QString& sql)
{
    // The list is emptied before the query runs, so if the query throws, the list stays empty and
    // does not show old contacts.
    list->Items().Clear();
    std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
    // The ID travels in the object slot as a plain number. It is not a pointer to anything and
    // must never be dereferenced or freed.
    for (q->First(); !q->Eof(); q->Next())
        list->Items().AddObject(q->FieldByName("Supplier")->AsString(), IntToObj(q->FieldByName("SupplierID")->AsInteger()));
}

} // namespace

QStringList AlternateIDBatches(const QList<int>& ids)
{
    QStringList batches;
    // Steps through the IDs in blocks of BatchSize, the last one taking what is left: 250 IDs give
    // three strings, of 100, 100 and 50 numbers.
    for (qsizetype from = 0; from < ids.size(); from += BatchSize) {
        QStringList batch;
        for (qsizetype i = from; i < ids.size() && i < from + BatchSize; ++i)
            batch << QString::number(ids[i]);
        batches << batch.join(QLatin1Char(','));
    }
    return batches;
}

QString AlternateSelectedSQL(int mainID, bool currentOnly)
{
    // Booleans are stored as -1, so the current test is "not 0" rather than "= 1".
    return QStringLiteral("SELECT Supplier, SupplierID FROM invSuppliers WHERE (MainSupplierID = %1) AND "
                          "(RequiresValidation = False) ")
               .arg(mainID) +
           (currentOnly ? QStringLiteral(" AND (IsCurrent <> 0) ") : QString()) + QStringLiteral(" ORDER BY Supplier ");
}

// Builds the statement piece by piece. Each piece has its numbers filled in before it is appended,
// and arg is not called on the whole text, so a "%1" typed as search text is left as it is.
QString AlternateAvailableSQL(int mainID, bool currentOnly, int kindFilter, const QString& search)
{
    QString sql = QStringLiteral("SELECT Distinct inv.Supplier, inv.SupplierID FROM InvSuppliers inv ");
    // In this edition contacts are tied to clients through a link table, and the condition further
    // down keeps those of the current client.
    if (EditionFlags.SqlServerEdition)
        sql += QStringLiteral("INNER JOIN ClientInvSupplier clientInv ON inv.SupplierID = clientInv.SupplierID ");
    sql += QStringLiteral("WHERE ");
    if (EditionFlags.SqlServerEdition)
        sql += QStringLiteral("(clientInv.ClientID = %1) AND ").arg(CurrentClientID());
    sql += QStringLiteral("(inv.RequiresValidation = 0) ");
    sql += QStringLiteral("AND ((inv.MainSupplierID IS NULL) OR (inv.MainSupplierID = %1)) ").arg(mainID);
    if (currentOnly)
        sql += QStringLiteral(" AND (inv.IsCurrent <> 0) ");
    // Index 0 means no filter, and -1, when nothing is selected, is treated alike; the range check
    // also keeps the array access within its eight entries.
    if (kindFilter >= 1 && kindFilter <= 7)
        sql += QStringLiteral(" AND ") + QLatin1String(FilterConditions[kindFilter]);
    // A search of blanks counts as none. The wildcard is added after LikeLiteral has treated the
    // typed text, so the match is on the start of the name.
    if (!search.trimmed().isEmpty())
        sql += QStringLiteral(" AND (inv.Supplier LIKE ") + Quote(LikeLiteral(search.trimmed()) + QStringLiteral("%")) +
               QStringLiteral(")");
    // The null test inside the subquery is essential: in SQL, NOT IN against a list that holds a
    // NULL is never true, so without it no contact would be offered at all.
    sql += QStringLiteral(" AND (inv.SupplierID NOT IN (SELECT DISTINCT MainSupplierID FROM InvSuppliers WHERE "
                          "(MainSupplierID IS NOT NULL) AND (MainSupplierID <> %1))) ")
               .arg(mainID);
    return sql + QStringLiteral(" ORDER BY inv.Supplier \n/*KX*/\n");
}

void SaveAlternateContacts(int mainID, const QList<int>& chosen, const QList<int>& removed)
{
    SetMain(QString::number(mainID), chosen);
    // NULL is the state that the available query reads as free, so a dropped contact can be picked
    // again, for this main contact or another.
    SetMain(QStringLiteral("NULL"), removed);
}

TfrmSupplierAssociates::TfrmSupplierAssociates(TComponent* owner, int mainID, const QString& title)
    : T_KeyForm(owner, QStringLiteral("frmSupplierAssociates")), FMainID(mainID), FOpening(new TStringList)
{
    SetCaption(QStringLiteral("Select Alternate Contacts"));
    SetBorderStyle(bsDialog);
    SetHelpContext(15200);
    SetClientWidth(620);
    SetClientHeight(440);
    // Sorting the snapshot lets Changed compare it with the sorted list box position by position.
    // Duplicates are accepted so that two contacts with the same name both count.
    FOpening->SetSorted(true);
    FOpening->SetDuplicates(dupAccept);

    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), title);
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    pnlTitle->SetColor(clYellow);

    cbFilter = new TComboBox(this, QStringLiteral("cbFilter"));
    new TLabel(this, QStringLiteral("lblFilter"), QStringLiteral("&Filter: "));
    for (const char* item : FilterItems)
        cbFilter->Items().Add(QLatin1String(item));
    cbFilter->SetStyle(csDropDownList);
    cbFilter->SetItemIndex(0);
    cbFilter->SetBounds(60, 36, 160, 22);
    cbCurrentOnly = new TCheckBox(this, QStringLiteral("cbCurrentOnly"), QStringLiteral("Display only current records?"));
    cbCurrentOnly->SetBounds(240, 36, 220, 22);
    edSearch = new TEdit(this, QStringLiteral("edSearch"));
    new TLabel(this, QStringLiteral("lblSearch"), QStringLiteral("S&earch:"));
    new TLabel(this, QStringLiteral("lblStartsWith"), QStringLiteral("(\"Starts with\")"));
    edSearch->SetBounds(60, 64, 160, 22);
    lblAvailable = new TLabel(this, QStringLiteral("lblAvailable"));
    lblSelected = new TLabel(this, QStringLiteral("lblSelected"));
    lbAvailable = new TListBox(this, QStringLiteral("lbAvailable"));
    lbSelected = new TListBox(this, QStringLiteral("lbSelected"));
    for (TListBox* l : {lbAvailable, lbSelected}) {
        l->SetSorted(true);
        l->SetMultiSelect(true);
    }
    lbAvailable->SetBounds(8, 110, 260, 280);
    lbSelected->SetBounds(352, 110, 260, 280);
    btnAdd = new TButton(this, QStringLiteral("btnAdd"), QStringLiteral(">"));
    btnAdd->SetHint(QStringLiteral("Add selected item to list"));
    btnAddAll = new TButton(this, QStringLiteral("btnAddAll"), QStringLiteral(">>"));
    btnAddAll->SetHint(QStringLiteral("Add all items to yourlist"));
    btnRemove = new TButton(this, QStringLiteral("btnRemove"), QStringLiteral("<"));
    btnRemove->SetHint(QStringLiteral("Remove selected item from list"));
    btnRemoveAll = new TButton(this, QStringLiteral("btnRemoveAll"), QStringLiteral("<<"));
    btnRemoveAll->SetHint(QStringLiteral("Remove all items from your list"));
    int top = 140;
    for (TButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll}) {
        b->SetBounds(280, top, 60, 26);
        top += 34;
    }
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(440, 404, 80, 26);
    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnHelp->SetBounds(530, 404, 80, 26);
    tmrSearch = new TTimer(this, QStringLiteral("tmrSearch"));
    tmrSearch->SetEnabled(false);
    tmrSearch->SetInterval(500);

    // The state of "Display only current records?" is the user's own.
    FCurrentOnly = GetConfigBoolean(clUser, CurrentSetting, true);
    cbCurrentOnly->SetChecked(FCurrentOnly);
    cbCurrentOnly->OnClick = [this](TObject*) {
        FCurrentOnly = cbCurrentOnly->Checked();
        // Only the available list is reloaded; filling the selected list again would throw away
        // moves that are not yet saved.
        LoadAvailable();
    };
    cbFilter->OnChange = [this](TObject*) {
        LoadAvailable();
        SetCaptions();
    };
    edSearch->OnChange = [this](TObject*) {
        // Switching the timer off and on restarts its half second, so the query runs once typing
        // pauses and not for each letter.
        tmrSearch->SetEnabled(false);
        tmrSearch->SetEnabled(true);
    };
    tmrSearch->OnTimer = [this](TObject*) {
        // The timer would otherwise keep firing; each pause in typing is to load the list once.
        tmrSearch->SetEnabled(false);
        LoadAvailable();
    };
    btnAdd->OnClick = [this](TObject*) { MoveItems(lbAvailable, lbSelected, false); };
    btnAddAll->OnClick = [this](TObject*) { MoveItems(lbAvailable, lbSelected, true); };
    btnRemove->OnClick = [this](TObject*) { MoveItems(lbSelected, lbAvailable, false); };
    btnRemoveAll->OnClick = [this](TObject*) { MoveItems(lbSelected, lbAvailable, true); };
    lbAvailable->OnDblClick = [this](TObject*) { if (btnAdd->Enabled()) btnAdd->Click(); };
    lbSelected->OnDblClick = [this](TObject*) { if (btnRemove->Enabled()) btnRemove->Click(); };
    btnClose->OnClick = [this](TObject*) { btnCloseClick(); };
    btnHelp->OnClick = [](TObject*) { Application->HelpContext(15200); };
    OnShow = [this](TObject*) {
        SetCaptions();
        // The selected list must be filled before the available one, since LoadAvailable takes out
        // the names it finds there.
        LoadSelected();
        LoadAvailable();
    };
    OnClose = [this](TObject*, TCloseAction&) { SetConfigBoolean(clUser, CurrentSetting, cbCurrentOnly->Checked()); };

    // This snapshot holds what is linked before the user moves anything. Alternates hidden by the
    // current-only setting are in neither it nor the selected list, so saving leaves their links
    // alone unless the user moves them.
    std::unique_ptr<TkxQuery> q = OpenQuery(AlternateSelectedSQL(FMainID, FCurrentOnly), ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        FOpening->AddObject(q->FieldByName("Supplier")->AsString(), IntToObj(q->FieldByName("SupplierID")->AsInteger()));
}

TfrmSupplierAssociates::~TfrmSupplierAssociates()
{
    // The snapshot is a plain list without an owner, unlike the controls, so the form has to free
    // it.
    delete FOpening;
}

void TfrmSupplierAssociates::SetCaptions()
{
    const int kind = cbFilter->ItemIndex();
    const QString suffix = kind > 0 ? QStringLiteral(" (") + QStringLiteral("Filtered  by %1").arg(cbFilter->Text()) +
                                          QStringLiteral(")")
                                    : QString();
    lblAvailable->SetCaption(QStringLiteral("&Available Contacts") + suffix);
    lblSelected->SetCaption(QStringLiteral("&Selected Contacts") + suffix);
}

void TfrmSupplierAssociates::LoadSelected()
{
    FillList(lbSelected, AlternateSelectedSQL(FMainID, FCurrentOnly));
}

// The available query also returns contacts already linked to this main contact, so those still in
// the selected list are taken out afterwards. One that the user has moved back, but not yet saved,
// therefore stays on offer after a new filter or search.
void TfrmSupplierAssociates::LoadAvailable()
{
    TCursorGuard busy;
    FillList(lbAvailable, AlternateAvailableSQL(FMainID, FCurrentOnly, cbFilter->ItemIndex(), edSearch->Text()));
    // Going from the end means that a deletion does not shift the entries still to be checked.
    for (int i = lbAvailable->Count() - 1; i >= 0; --i)
        if (lbSelected->Items().IndexOf(lbAvailable->Items()[i]) >= 0)
            lbAvailable->Items().Delete(i);
}

// Moves the selected entries, or the whole list, with their IDs. It runs backwards because each
// deletion shifts the entries after it, and it copies the entry before deleting it. "All" means
// what the list shows, so with a filter on, just the filtered contacts move.
void TfrmSupplierAssociates::MoveItems(TListBox* from, TListBox* to, bool all)
{
    for (int i = from->Count() - 1; i >= 0; --i) {
        if (!all && !from->Selected(i))
            continue;
        to->Items().AddObject(from->Items()[i], from->Items().Objects(i));
        from->Items().Delete(i);
    }
}

// Both lists are sorted, so equal content means equal names at each position. Moving a contact
// across and back therefore counts as no change, and Close asks nothing.
bool TfrmSupplierAssociates::Changed() const
{
    if (lbSelected->Count() != FOpening->Count())
        return true;
    for (int i = 0; i < FOpening->Count(); ++i)
        if (lbSelected->Items()[i] != (*FOpening)[i])
            return true;
    return false;
}

// Sorts the contacts into those to link and those to unlink. Each selected name is struck from the
// snapshot, and what remains was removed. With A, B and C at the start and B and D selected,
// chosen is B and D and removed is A and C. The snapshot is used up by this, so Save is meant to
// run once, just before the dialog closes.
void TfrmSupplierAssociates::Save()
{
    QList<int> chosen;
    for (int i = 0; i < lbSelected->Count(); ++i) {
        chosen << int(std::intptr_t(lbSelected->Items().Objects(i)));
        const int at = FOpening->IndexOf(lbSelected->Items()[i]);
        if (at >= 0)
            FOpening->Delete(at);
    }
    QList<int> removed;
    for (int i = 0; i < FOpening->Count(); ++i)
        removed << int(std::intptr_t(FOpening->Objects(i)));
    SaveAlternateContacts(FMainID, chosen, removed);
}

void TfrmSupplierAssociates::btnCloseClick()
{
    if (!Changed()) {
        SetModalResult(mrCancel);
        return;
    }
    switch (AskYesNoCancel(Caption(), QStringLiteral("Confirm"), QStringLiteral("Do you want to save changes?"))) {
    case 6:
        // The flag and the modal result are set after Save returns, so if saving throws, the
        // dialog does not report success.
        Save();
        FSaved = true;
        SetModalResult(mrOk);
        break;
    case 7:
        SetModalResult(mrCancel);
        break;
    default:
        // Any other answer keeps the dialog open with its moves intact.
        SetModalResult(mrNone);
        break;
    }
}

bool SelectAlternateContacts(int mainID, const QString& title)
{
    TfrmSupplierAssociates form(nullptr, mainID, title);
    // The modal result is not needed; whether the alternates were written is told by the saved
    // flag.
    form.ShowModal();
    return form.Saved();
}
