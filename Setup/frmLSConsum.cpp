/*
 * Maintains livestock consumables through one form that serves both supplementary feeds and
 * veterinary treatments, FFeed choosing the labels, fields and defaults. The constructor builds
 * the controls and opens the query that the form owns; then Append or Locate must prepare a row
 * before Execute fills the lists and shows the dialog. OK validates and posts the row, and for an
 * existing consumable then carries changed units and a changed activity into past records. The
 * free functions at the end run that sequence and return the new ConID, or whether the edit was
 * saved.
 */
#include "Setup/frmLSConsum.h"

#include "Setup/ConsumableDlg.h"
#include "Setup/ListsSetup.h"
#include "Setup/frmLSActivityMaint.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TodayDate.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbListsRescale.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString LSConsumableNoun = QStringLiteral("livestock consumable");

// The label sits 2 below the given top, so callers pass the same top for a label and its edit and
// the texts line up.
TLabel* FieldLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), text);
    label->SetBounds(left, top + 2, 150, 16);
    return label;
}


} // namespace

TfrmLSConsum::TfrmLSConsum(TComponent* owner, bool feed) : T_KeyDlgDBTranForm(owner, QStringLiteral("frmLSConsum")), FFeed(feed)
{
    SetDialogLook(*this, 440, 356);
    const int help = feed ? 15115 : 15112;
    SetHelpContext(help);
    auto* title = new TPanel(this, QStringLiteral("paTitle"));
    title->SetAlign(alTop);
    title->SetHeight(30);
    title->SetText(feed ? QStringLiteral("Supplementary Feeding Consumable") : QStringLiteral("Veterinary Treatment"));
    auto* body = new TPanel(this, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    TDataSource* ds = wwDataSource;
    FieldLabel(body, "lbName", QStringLiteral("&Product Name"), 8, 8);
    edName = ConsumableFieldEdit(body, "edName", ds, "Consumable", 160, 8, 250);
    edName->SetMaxLength(50);
    FieldLabel(body, "lbPurchUnits", QStringLiteral("Purchase &Unit"), 8, 34);
    cbxPurchUnits = ConsumableFieldCombo(body, "cbxPurchUnits", ds, "PurchUnits", 160, 34, 170);
    FieldLabel(body, "lbApplUnits", QStringLiteral("&Application Unit"), 8, 60);
    cbxApplUnits = ConsumableFieldCombo(body, "cbxApplUnits", ds, "ApplUnits", 160, 60, 170);
    FieldLabel(body, "lbCost", QStringLiteral("Cos&t (%1) per unit").arg(FormatSettings.CurrencyString), 8, 86);
    edCost = ConsumableFieldEdit(body, "edCost", ds, "Cost", 160, 86, 90);
    lbWithHold = FieldLabel(body, "lbWithHold", feed ? QStringLiteral("Kgs Per Day") : QStringLiteral("&Withholding Period"), 8, 112);
    // One edit serves two fields: FeedKgPerDay for a feed, WithHold for a treatment. The labels on
    // both sides of it change in step, so a change to one needs the others.
    edWithHold = ConsumableFieldEdit(body, "edWithHold", ds, feed ? "FeedKgPerDay" : "WithHold", 160, 112, 60);
    FieldLabel(body, "lbWithHoldDays", feed ? QStringLiteral("(To maintain 1 L.U.)") : QStringLiteral("Days"), 226, 112);
    auto* esiLabel = FieldLabel(body, "lbESI", feed ? QString() : QStringLiteral("&E.S.I."), 8, 138);
    edESI = ConsumableFieldEdit(body, "edESI", ds, "ESI", 160, 138, 60);
    auto* esiDays = FieldLabel(body, "lbESIDays", QStringLiteral("Days"), 226, 138);
    lbActivity = FieldLabel(body, "lbActivity", QStringLiteral("&Livestock Activity"), 8, 164);
    cbActivity = ConsumableFieldCombo(body, "cbActivity", ds, "ActivityId", 160, 164, 170);
    btNew = new TButton(body, QStringLiteral("btNew"), QStringLiteral("&New..."));
    btNew->SetBounds(336, 164, 70, 23);
    btNew->OnClick = [this](TObject*) { btNewClick(); };
    auto* flowLabel = FieldLabel(body, "lbKgsPerSec", IsMetric() ? QStringLiteral("&Kgs Per Second") : QStringLiteral("&Lbs Per Second"), 8, 190);
    edKgsPerSec = ConsumableFieldEdit(body, "edKgsPerSec", ds, "KgsPerSec", 160, 190, 60);
    auto* flowHint = FieldLabel(body, "lbFlowRate", QStringLiteral("(Flow rate for Trail Feeding)"), 226, 190);
    cbHGP = new TDBCheckBox(body, QStringLiteral("cbHGP"), QStringLiteral("Hormone Growth Promotant?"));
    cbHGP->SetBounds(8, 216, 250, 17);
    cbHGP->SetDataSource(ds);
    cbHGP->SetDataField(QStringLiteral("HGP"));
    FieldLabel(body, "lbCACode", QStringLiteral("C.A. Cod&e"), 8, 240);
    edCACode = ConsumableFieldEdit(body, "edCACode", ds, "CACode", 160, 240, 90);
    cbCurrentlyInUse = new TDBCheckBox(body, QStringLiteral("cbCurrentlyInUse"), QStringLiteral("&Include in current data entry picklist?"));
    cbCurrentlyInUse->SetBounds(8, 266, 300, 17);
    cbCurrentlyInUse->SetDataSource(ds);
    cbCurrentlyInUse->SetDataField(QStringLiteral("CurrentlyInUse"));
    // Both layouts are built in full and the controls that don't apply are hidden, so the public
    // control pointers are valid in either mode.
    if (feed) {
        for (QWidget* w : std::initializer_list<QWidget*>{edESI, esiDays, lbActivity, cbActivity, btNew, cbHGP})
            w->hide();
        esiLabel->hide();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{flowLabel, edKgsPerSec, flowHint})
            w->hide();
        // The hidden flow rate edit is also unbound, so a treatment's KgsPerSec can't be changed
        // through it.
        edKgsPerSec->SetDataField(QString());
    }
    for (QObject* child : body->children())
        if (auto* control = dynamic_cast<TControl*>(child))
            control->SetHelpContext(help);
    cbxPurchUnits->OnChange = [this](TObject*) { cbxPurchUnitsChange(); };
    // The tests on edit state and modification keep the flag down when the box merely shows a
    // stored name. Once set it stays set, even if the old name is typed back; the cost is one
    // needless refresh of the main panel.
    edName->OnChange = [this](TObject*) {
        if (!FAddMode && IsEditingRow(FQuery.get()) && FQuery->Modified())
            FRenamed = true;
    };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    FQuery = OpenQuery(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables "
                                      "WHERE (Consumables.[Type] IN (16,32)) ORDER BY ConID"),
                       ooLive | ooReRaise);
    wwDataSource->SetDataSet(FQuery.get());
    DoCreate();
}

TfrmLSConsum::~TfrmLSConsum()
{
    // A row left in edit or insert state, after Cancel or a failed post, is dropped here, so the
    // callers need no clean-up of their own.
    if (FQuery && IsEditingRow(FQuery.get()))
        FQuery->Cancel();
}

// Starts the new row with its type, default units and the picklist flag. It must run before
// Execute, which reads the row, and before AddLSConsumable presets an activity, which would
// otherwise have no new row to go to.
void TfrmLSConsum::Append()
{
    FAddMode = true;
    FQuery->Append();
    FQuery->FieldByName("Type")->SetAsInteger(FFeed ? ctSupplementaryFeed : ctVetTreatment);
    FQuery->FieldByName("PurchUnits")->SetAsInteger(FFeed ? 3 : 6);
    FQuery->FieldByName("ApplUnits")->SetAsInteger(FFeed ? 2 : 5);
    FQuery->FieldByName("CurrentlyInUse")->SetAsBoolean(true);
    // A feed gets its activity here because the activity list is hidden for feeds and the user
    // can't choose one.
    if (FFeed)
        FQuery->FieldByName("ActivityId")->SetAsInteger(GetFeedingActivityID());
    else
        FQuery->FieldByName("HGP")->SetAsBoolean(false);
}

bool TfrmLSConsum::Locate(int ConID)
{
    FAddMode = false;
    if (!FQuery->Locate(QStringLiteral("ConID"), ConID))
        return false;
    // The units and activity as stored are kept for btOKClick, which compares them with the saved
    // ones after the post. A null unit is remembered as -1. When the row isn't found these stay
    // untouched, and the caller must not go on to Execute.
    FOldPurchase = FQuery->FieldByName("PurchUnits")->IsNull() ? -1 : FQuery->FieldByName("PurchUnits")->AsInteger();
    FOldAppl = FQuery->FieldByName("ApplUnits")->IsNull() ? -1 : FQuery->FieldByName("ApplUnits")->AsInteger();
    FOldActivity = FQuery->FieldByName("ActivityId")->AsVariant();
    return true;
}

TModalResult TfrmLSConsum::Execute()
{
    // Holds off cbxPurchUnitsChange while the lists are being filled; the explicit call further
    // down then does its work once, when both lists are ready.
    FOpening = true;
    // Empty for a new row, so any name typed for it goes through the duplicate check.
    FStoredName = FQuery->FieldByName("Consumable")->AsString();
    SetCaption((FAddMode ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(LSConsumableNoun));
    if (!FFeed)
        FillLSActivities(cbActivity, false);
    ShowCACodeFields(this);
    FillUnitsList(cbxPurchUnits, QStringLiteral("MLAO"), ulBuiltIn | ulUserDefined | ulMapped);
    FillUnitsList(cbxApplUnits, QStringLiteral("MLAO"), ulBuiltIn | ulUserDefined | ulMapped | ulNoReload);
    FOpening = false;
    cbxPurchUnitsChange();
    return ShowModal();
}

void TfrmLSConsum::cbxPurchUnitsChange()
{
    if (FOpening)
        return;
    try {
        const int purchase = FQuery->FieldByName("PurchUnits")->AsInteger();
        const QString type = GetUnitType(purchase);
        // The length test is needed because contains() is also true for an empty string and for a
        // run such as "LM". Type "L" narrows the application list to "L"; an empty or longer type
        // leaves all four letters on offer.
        const bool known = type.size() == 1 && QStringLiteral("ALMO").contains(type);
        FillUnitsList(cbxApplUnits, known ? type : QStringLiteral("MLAO"), ulBuiltIn | ulUserDefined | ulMapped | ulNoReload);
        // Keeps the two units of one type: with a purchase unit of type "L" and an application
        // unit of type "M", the application unit becomes the purchase unit itself. Only a row
        // already being edited is changed, so merely opening a stored consumable leaves its units
        // alone.
        if (IsEditingRow(FQuery.get()) && !FQuery->FieldByName("PurchUnits")->IsNull()
            && GetUnitType(FQuery->FieldByName("ApplUnits")->AsInteger()) != type)
            FQuery->FieldByName("ApplUnits")->SetAsInteger(purchase);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmLSConsum.cbxPurchUnitsChange()"));
    }
}

void TfrmLSConsum::btNewClick()
{
    const int id = AddLivestockActivity();
    if (id > 0) {
        // A located row is still in browse state until the user changes something, and a field can
        // be set only while the row is being edited.
        if (!IsEditingRow(FQuery.get()))
            FQuery->Edit();
        // The list is filled again before the id is set, so that it can hold the new activity when
        // the field changes to it.
        FillLSActivities(cbActivity, false);
        FQuery->FieldByName("ActivityId")->SetAsInteger(id);
        btOK->SetFocus();
    } else {
        cbActivity->SetFocus();
    }
}

// Tells the user why OK was refused, moves to the control at fault and clears the modal result so
// that the dialog stays open. It doesn't stop btOKClick, which must return by itself after each
// call.
bool TfrmLSConsum::Refuse(const QString& message, TControl* focus)
{
    ResetBusyCursor();
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
    if (focus && focus->CanFocus())
        focus->SetFocus();
    SetModalResult(mrNone);
    return false;
}

// Validation and the post come before the re-scaling of past records, so that a refused name or a
// Cancel leaves every past record in the units it was recorded in.
void TfrmLSConsum::btOKClick()
{
    TDataSet* data = FQuery.get();
    // The name and cost may still be only in their boxes when OK is pressed, so they are moved to
    // the fields before the edit state is tested; without this a last change could pass for no
    // change.
    edName->UpdateRecord();
    edCost->UpdateRecord();
    if (!IsEditingRow(data)) {
        SetModalResult(mrCancel);
        return;
    }
    const QString name = data->FieldByName("Consumable")->AsString().trimmed();
    if (name.isEmpty()) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Consumable")), edName);
        return;
    }
    // A change of case alone skips the lookup, which could otherwise find this same consumable and
    // refuse it.
    if (name.compare(FStoredName.trimmed(), Qt::CaseInsensitive) != 0
        && RecordExists(QStringLiteral("Consumables"), {QStringLiteral("Consumable")}, {name})) {
        Refuse(QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Consumable"), name) + QStringLiteral("\n\n")
                   + QStringLiteral("Please specify another %1 before proceeding.").arg(QStringLiteral("Consumable")),
               edName);
        return;
    }
    if (data->FieldByName("PurchUnits")->IsNull()) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Purchase Units")), cbxPurchUnits);
        return;
    }
    if (data->FieldByName("ApplUnits")->IsNull()) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Application Units")), cbxApplUnits);
        return;
    }
    try {
        // The id is taken only once the checks have passed, so refused or cancelled adds use none.
        // An existing row keeps its id, by which past records refer to it.
        if (FAddMode)
            data->FieldByName("ConID")->SetAsInteger(GetNextPrimaryID());
        data->FieldByName("TheDate")->SetAsDateTime(GetTodayDate());
        data->Post();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowDatasetError(e, data, QStringLiteral("Editing Livestock Consumable"));
        // The dialog closes with the row unposted; the destructor then cancels it.
        SetModalResult(mrCancel);
        return;
    }
    const int conID = data->FieldByName("ConID")->AsInteger();
    // A new consumable has no past records, so re-scaling and the activity update are for edits
    // only.
    if (!FAddMode) {
        const int purchase = data->FieldByName("PurchUnits")->AsInteger();
        const int appl = data->FieldByName("ApplUnits")->AsInteger();
        if (!BackCalculateConsumableUnits(FFeed ? ctSupplementaryFeed : ctVetTreatment, conID, FOldPurchase, purchase, FOldAppl, appl, true)) {
            // Declined or failed: the old units go back and the user may choose again.
            data->Edit();
            data->FieldByName("PurchUnits")->SetAsInteger(FOldPurchase);
            data->FieldByName("ApplUnits")->SetAsInteger(FOldAppl);
            data->Post();
            // The row goes back into edit state because the next OK would otherwise find nothing
            // being edited and close the dialog as cancelled.
            data->Edit();
            SetModalResult(mrNone);
            return;
        }
        const Variant activity = data->FieldByName("ActivityId")->AsVariant();
        // Past mob records follow the consumable to its new activity, but a cleared activity
        // leaves them as they are. Changing consumable 120 from activity 4 to 9 runs "UPDATE
        // LS_MobRecs SET ActivityID = 9 WHERE ConID = 120". This comes after the units have been
        // accepted, as a refusal there returns earlier.
        if (!FFeed && !VarIsNull(activity) && activity != FOldActivity)
            ExecuteSQL(QStringLiteral("UPDATE LS_MobRecs SET ActivityID = %1 WHERE ConID = %2").arg(activity.toInt()).arg(conID));
    }
    SetModalResult(mrOk);
}

namespace {

int AddLSConsumable(bool feed, int activityID)
{
    TfrmLSConsum form(nullptr, feed);
    form.Append();
    // An activity of -1 leaves the choice to the user. Any other is written to the new row and
    // locked, and New is hidden, since btNewClick would replace the given activity.
    if (activityID != -1) {
        form.Query()->FieldByName("ActivityId")->SetAsInteger(activityID);
        form.cbActivity->setEnabled(false);
        form.lbActivity->setEnabled(false);
        form.btNew->hide();
    }
    if (form.Execute() != mrOk)
        return -1;
    // The form's query is still on the posted row, so the id assigned in btOKClick can be read
    // from it.
    return form.Query()->FieldByName("ConID")->AsInteger();
}

bool EditLSConsumable(bool feed, int ConID)
{
    TfrmLSConsum form(nullptr, feed);
    if (!form.Locate(ConID))
        return false;
    const bool result = form.Execute() == mrOk;
    // The panel is refreshed only for a saved edit in which the name was touched; other changes
    // don't trigger it.
    if (result && form.Renamed())
        RefreshMainPanelView();
    return result;
}

} // namespace

int AddVetConsumable()
{
    return AddLSConsumable(false, -1);
}

int AddVetConsumableForActivity(int ActivityId)
{
    return AddLSConsumable(false, ActivityId);
}

// The second argument is ignored; the ConID alone selects the row.
bool EditVetConsumable(int ConID, bool)
{
    return EditLSConsumable(false, ConID);
}

int AddFeedConsumable()
{
    return AddLSConsumable(true, -1);
}

bool EditFeedConsumable(int ConID, bool)
{
    return EditLSConsumable(true, ConID);
}

// Works on the current row of the caller's query, so that must be the consumable to delete.
// Associated rows are matched on ConId, and the name is passed along beside it.
bool DeleteLivestockConsumable(TDataSet* query)
{
    return DeleteWithAssociatedData(query, QStringLiteral("Remove a %1").arg(LSConsumableNoun), LSConsumableNoun, query->FieldByName("Consumable")->AsString(),
                                    QStringLiteral("ConId"), query->FieldByName("ConId")->AsString(), false, true);
}
