/*
 * Gives a consumable to an activity and takes it back. The link is the ActivityId column of
 * Consumables itself, so a consumable belongs to at most one activity at a time, and null or 0
 * there means that it is free. AddActivityConsumable works out the kind of item from the activity,
 * runs the dialog and then writes the link; the dialog leaves the chosen row's ID in ConID.
 * RemoveActivityConsumable empties the column again.
 */
#include "Livestock/Lists/frmLSActToConsum.h"

#include "Livestock/Lists/ListRows.h"
#include "Setup/frmLSConsum.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmLSActToConsum::TfrmLSActToConsum(TComponent* owner, int activityID, bool feeding)
    : T_KeyDlgForm(owner, QStringLiteral("frmLSActToConsum")), ActivityID(activityID), Feeding(feeding)
{
    SetCaption(QStringLiteral("Add Treatment Item..."));
    SetHelpContext(15110);
    SetDialogLook(*this, 360, 98);
    pnlHead = new TPanel(this, QStringLiteral("pnlHead"), feeding ? QStringLiteral("Supplementary Feeding Item") : QStringLiteral("Veterinary Treatment Consumable"));
    pnlHead->SetAlign(alTop);
    pnlHead->SetHeight(28);
    (new TLabel(this, QStringLiteral("lbProduct"), QStringLiteral("&Product")))->SetBounds(10, 40, 60, 16);
    cbxProduct = new TComboBox(this, QStringLiteral("cbxProduct"));
    cbxProduct->SetStyle(csDropDownList);
    cbxProduct->SetBounds(76, 36, 200, 22);
    btnNew = new TButton(this, QStringLiteral("btnNew"), QStringLiteral("&New..."));
    btnNew->SetBounds(282, 35, 70, 25);
    btnNew->OnClick = [this](TObject*) { btnNewClick(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    FillProducts();
    SetActiveControl(cbxProduct);
    DoCreate();
}

// Lists the free consumables of one type, 32 for feeding and 16 otherwise, with the ConID in each
// item's object slot, where btOKClick and btnNewClick look for it.
void TfrmLSActToConsum::FillProducts()
{
    cbxProduct->Items().Clear();
    auto q = OpenQuery(QStringLiteral("Select ConID, Consumable from Consumables Where type = :ConType and ( (ActivityId is null) or (ActivityId = 0) ) "
                                      "ORDER BY Consumable"),
                       {{"ConType", Feeding ? 32 : 16}}, ooReRaise);
    for (; !q->Eof(); q->Next())
        cbxProduct->Items().AddObject(q->FieldByName("Consumable")->AsString(), IntToObj(q->FieldByName("ConID")->AsInteger()));
}

void TfrmLSActToConsum::btOKClick()
{
    SetModalResult(mrNone);
    const int index = cbxProduct->ItemIndex();
    // No selection gives -1, which fails the id > 0 test below before a query is run.
    const int id = index < 0 ? -1 : int(ObjToInt(cbxProduct->Items().Objects(index)));
    // Only a consumable that no activity has is given; one taken meanwhile is refused.
    const bool free = id > 0
                      && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Consumables WHERE ConID = :ConID AND ((ActivityId IS NULL) OR (ActivityId = 0))"),
                                           {{"ConID", id}}, 0)
                             > 0;
    if (!free) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please select a product"));
        cbxProduct->SetFocus();
        return;
    }
    ConID = id;
    SetModalResult(mrOk);
}

void TfrmLSActToConsum::btnNewClick()
{
    if (Feeding)
        return;
    hide();
    const int id = AddVetConsumableForActivity(ActivityID);
    if (id > 0) {
        // The list is read again and the new ID looked up in it. When it is found, the consumable
        // is still free, so it is selected and the user confirms it with OK, which checks it once
        // more.
        FillProducts();
        const int at = cbxProduct->Items().IndexOfObject(IntToObj(id));
        if (at < 0) {
            // The new consumable went straight to the activity.
            ConID = id;
            SetModalResult(mrOk);
            return;
        }
        cbxProduct->SetItemIndex(at);
        show();
        btOK->SetFocus();
        return;
    }
    show();
    cbxProduct->SetFocus();
}

int AddActivityConsumable(int activityID)
{
    // The activity alone decides the kind: the feeding activity gets supplementary feeds, another
    // one the veterinary consumables.
    const bool feeding = activityID == GetFeedingActivityID();
    TfrmLSActToConsum form(nullptr, activityID, feeding);
    if (form.ShowModal() != mrOk || form.ConID <= 0)
        return -1;
    try {
        // Also runs when a new consumable went straight to the activity in the dialog; the same
        // ActivityId is then written again and CurrentlyInUse is set with it.
        ExecuteSQL(QStringLiteral("UPDATE Consumables SET CurrentlyInUse = True, ActivityId = :Activity WHERE ConID = :ConID"),
                   {{"Activity", activityID}, {"ConID", form.ConID}});
        return form.ConID;
    } catch (const EAbort&) {
        // An abort goes on to the caller without a message; other errors are shown and give -1.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Associating an Activity with a Product."));
        return -1;
    }
}

// The activity is part of the condition, so a consumable that has since gone to another activity
// keeps it and the result is false. CurrentlyInUse is cleared together with the link, the reverse
// of AddActivityConsumable.
bool RemoveActivityConsumable(int conID, int activityID)
{
    return ExecuteCountingRows(QStringLiteral("UPDATE Consumables SET ActivityId = Null, CurrentlyInUse = False WHERE ConId = :ConID AND ActivityID = :Activity"),
                               {{"ConID", conID}, {"Activity", activityID}})
           > 0;
}
