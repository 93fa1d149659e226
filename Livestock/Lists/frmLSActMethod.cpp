/*
 * Links a livestock method to an activity and takes the link off again, one row of LS_ActMethod
 * for each link. AddActivityMethod runs the modal dialog, which ends with mrOk and the chosen
 * method's ID in MethodID; the link row is written only after the dialog has closed. The ID comes
 * from a name picked from the list, from a typed name inserted into LS_Method on OK, or from the
 * New button, which hands over to AddLivestockMethod. FillMethods builds the list and runs again
 * when the dialog has added a method.
 */
#include "Livestock/Lists/frmLSActMethod.h"

#include "Livestock/Lists/ListRows.h"
#include "Livestock/Lists/frmLSMethod.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QSet>
#include <algorithm>
#include <numeric>

TfrmLSActMethod::TfrmLSActMethod(TComponent* owner, int activityID) : T_KeyDlgForm(owner, QStringLiteral("frmLSActMethod")), ActivityID(activityID)
{
    SetCaption(QStringLiteral("Activity Methods"));
    SetHelpContext(15503);
    SetDialogLook(*this, 360, 98);
    pnlHead = new TPanel(this, QStringLiteral("pnlHead"),
                         GetStringFromSQL(QStringLiteral("Select Activity From LS_Activity where ActivityId=") + QString::number(activityID), QString()).trimmed());
    pnlHead->SetAlign(alTop);
    pnlHead->SetHeight(28);
    (new TLabel(this, QStringLiteral("lbMethod"), QStringLiteral("&Method")))->SetBounds(10, 40, 60, 16);
    cbxMethod = new TComboBox(this, QStringLiteral("cbxMethod"));
    cbxMethod->SetStyle(csDropDown);
    cbxMethod->SetBounds(76, 36, 200, 22);
    btnNew = new TButton(this, QStringLiteral("btnNew"), QStringLiteral("&New..."));
    btnNew->SetBounds(282, 35, 70, 25);
    btnNew->OnClick = [this](TObject*) { btnNewClick(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    FillMethods();
    SetActiveControl(cbxMethod);
    DoCreate();
}

// The left join gives a row for each link of a method, and one row with a null ActivityId for a
// method without links. A method linked to activities 2 and 3 comes back twice; for activity 2 one
// row is linked and the other is not, so the name has to be ruled out through FLinked and not by
// the row alone.
void TfrmLSActMethod::FillMethods()
{
    auto q = OpenQuery(QStringLiteral("SELECT LS_Method.MethodId, LS_Method.Method, LS_ActMethod.ActivityId FROM LS_Method LEFT JOIN LS_ActMethod ON "
                                      "LS_Method.MethodId = LS_ActMethod.MethodId"),
                       ooReRaise);
    FLinked.clear();
    struct TRow {
        int ID;
        QString Name;
        bool Linked;
    };
    QList<TRow> rows;
    for (; !q->Eof(); q->Next()) {
        const TField* activity = q->FieldByName("ActivityId");
        const bool linked = !activity->IsNull() && activity->AsInteger() == ActivityID;
        rows.append({q->FieldByName("MethodId")->AsInteger(), q->FieldByName("Method")->AsString().trimmed(), linked});
        if (linked)
            FLinked << rows.last().Name;
    }
    // A second pass, because the linked row of a method may come after its unlinked ones: FLinked
    // must be complete before a name is offered. names and ids grow together, so a position means
    // the same method in both.
    QStringList names;
    QList<int> ids;
    for (const TRow& r : rows)
        if (!r.Linked && !FLinked.contains(r.Name, Qt::CaseInsensitive) && !names.contains(r.Name)) {
            names << r.Name;
            ids << r.ID;
        }
    // Kept over the refill, so that what the user has typed stays in the box.
    const QString typed = cbxMethod->Text();
    cbxMethod->Items().Clear();
    // Positions are sorted instead of the names, so each ID stays with its name: Pour-on, Drench
    // gives the order 1, 0.
    QList<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return names[a].compare(names[b], Qt::CaseInsensitive) < 0; });
    for (const int i : order)
        cbxMethod->Items().AddObject(names[i], IntToObj(ids[i]));
    cbxMethod->SetText(typed);
}

void TfrmLSActMethod::btOKClick()
{
    // Cleared first, so the dialog stays open on each path that returns without setting mrOk.
    SetModalResult(mrNone);
    const QString text = cbxMethod->Text().trimmed();
    auto refuse = [this](const QString& message) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
        cbxMethod->SetFocus();
    };
    if (text.isEmpty())
        return refuse(QStringLiteral("Please enter a method name."));
    const int offered = cbxMethod->Items().IndexOf(text);
    if (offered >= 0) {
        // The ID travels in the item's object slot, so an offered name needs neither a lookup nor
        // an insert.
        MethodID = int(ObjToInt(cbxMethod->Items().Objects(offered)));
        SetModalResult(mrOk);
        return;
    }
    // A typed name: one the master list has already (linked here, or differing only in case) is refused.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Method WHERE UCase(Method) = UCase(:Method)"), {{"Method", text, ftString}}, 0) > 0)
        return refuse(QStringLiteral("This method already exists. Please change."));
    MethodID = GetNextPrimaryID();
    ExecuteSQL(QStringLiteral("INSERT INTO LS_Method (ClientID, MethodId, Method, URI) VALUES (:Client, :ID, :Method, :URI)"),
               {{"Client", CurrentClientID()}, {"ID", MethodID}, {"Method", text, ftString}, {"URI", NewURI(), ftString}});
    FillMethods();
    SetModalResult(mrOk);
}

void TfrmLSActMethod::btnNewClick()
{
    hide();
    const int id = AddLivestockMethod();
    // A positive ID means the method is stored already, so the dialog ends with it and asks for no
    // further OK. After a cancel or a reported error the ID is -1 and the dialog comes back.
    if (id > 0) {
        FillMethods();
        MethodID = id;
        SetModalResult(mrOk);
        return;
    }
    show();
}

int AddActivityMethod(int activityID)
{
    TfrmLSActMethod form(nullptr, activityID);
    if (form.ShowModal() != mrOk || form.MethodID <= 0)
        return -1;
    try {
        ExecuteSQL(QStringLiteral("INSERT INTO LS_ActMethod (ClientID, ActivityId, MethodId, URI) VALUES (:Client, :Activity, :Method, :URI)"),
                   {{"Client", CurrentClientID()}, {"Activity", activityID}, {"Method", form.MethodID}, {"URI", NewURI(), ftString}});
        return form.MethodID;
    } catch (const EAbort&) {
        // Caught ahead of the general handler, so an abort reaches the caller without a message.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Activity Methods"));
        return -1;
    }
}

// Only the link goes; the method stays in LS_Method. False when the activity did not have the
// method.
bool RemoveActivityMethod(int activityID, int methodID)
{
    return ExecuteCountingRows(QStringLiteral("DELETE FROM LS_ActMethod WHERE (ActivityId = :Activity) AND (MethodId = :Method)"),
                               {{"Activity", activityID}, {"Method", methodID}})
           > 0;
}
