// The package and special harvest unit dialog.

#include "Inventory/NewPackFprm.h"

#include "Setup/fmUnitsMaint.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

// Adds or edits one Packages row through controls bound to a live query, with the unit picked from
// a second query. AddPackageDialog and EditPackageDialog drive it: a Prepare method opens the
// queries and puts the row into insert or edit state, btOKClick checks the input, and Save posts
// the row once the dialog has closed with OK. A Prepare method must run before the form is shown,
// because the button handlers use qryPackages without testing it.
TNewPackFprm::TNewPackFprm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("NewPackFprm"))
{
    SetDialogLook(*this, 380, 170);
    SetHelpContext(11408);
    dsPackages = new TDataSource(this);
    dsPackages->SetName(QStringLiteral("dsPackages"));
    dsUnits = new TDataSource(this);
    dsUnits->SetName(QStringLiteral("dsUnits"));
    lblDetails = new TLabel(this, QStringLiteral("lblDetails"));
    lblDetails->SetBounds(8, 8, 360, 16);
    auto label = [this](const char* name, const QString& caption, int top) {
        auto* l = new TLabel(this, QString::fromLatin1(name), caption);
        l->SetBounds(8, top + 3, 110, 16);
        return l;
    };
    auto edit = [this](const char* name, const char* field, int top, int width) {
        auto* e = new TDBEdit(this, QString::fromLatin1(name));
        e->SetBounds(124, top, width, 21);
        e->SetDataSource(dsPackages);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    label("lblPackName", QStringLiteral("&Name"), 32);
    edPackName = edit("edPackName", "PackName", 32, 240);
    label("lblShortName", QStringLiteral("&Short Name"), 58);
    edShortName = edit("edShortName", "ShortName", 58, 80);
    label("lblUnit", QStringLiteral("&Unit"), 84);
    cbUnits = new TDBLookupComboBox(this, QStringLiteral("cbUnits"));
    cbUnits->SetBounds(124, 84, 160, 21);
    cbUnits->SetDataSource(dsPackages);
    cbUnits->SetDataField(QStringLiteral("UnitID"));
    cbUnits->SetListSource(dsUnits);
    cbUnits->SetKeyField(QStringLiteral("UnitID"));
    cbUnits->SetListField(QStringLiteral("LongUnit"));
    btnNewUnit = new TButton(this, QStringLiteral("btnNewUnit"), QStringLiteral("&New..."));
    btnNewUnit->SetBounds(292, 83, 72, 23);
    label("lblMultiples", QStringLiteral("&Multiples"), 110);
    edMultiples = edit("edMultiples", "Multiples", 110, 100);
    SetActiveControl(edPackName);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btnNewUnit->OnClick = [this](TObject*) { btnNewUnitClick(); };
    DoCreate();
}

TNewPackFprm::~TNewPackFprm() = default;

QString TNewPackFprm::Word() const
{
    return FHarvestUnit ? QStringLiteral("Harvest Unit") : QStringLiteral("Package");
}

// Offers one of three lists: fixed gives just the unit asked for, a known type gives all units of
// that type, and anything else gives every unit. An empty type, the type ? or a unitID of 0 counts
// as unknown.
void TNewPackFprm::OpenUnits(int unitID, const QString& unitType, bool fixed)
{
    if (fixed)
        qryUnits = OpenQuery(QStringLiteral("SELECT Units.* FROM Units WHERE Units.UnitID = :UnitID"), {{"UnitID", unitID}}, ooReRaise);
    else if (unitID > 0 && !unitType.isEmpty() && unitType != QLatin1String("?"))
        qryUnits = OpenQuery(QStringLiteral("SELECT Units.* FROM Units WHERE Units.Type = :Type"), {{"Type", unitType, ftString}}, ooReRaise);
    else
        qryUnits = OpenQuery(QStringLiteral("SELECT Units.* FROM Units"), ooReRaise);
    // The source must point at the new query before the list is rebuilt, or the list would not
    // reflect it.
    dsUnits->SetDataSet(qryUnits.get());
    cbUnits->RebuildList();
    // A fixed unit also locks the New button, since adding a unit reopens the list unfixed.
    cbUnits->SetEnabled(!fixed);
    btnNewUnit->SetEnabled(!fixed);
}

// A positive unitID fixes the unit: 12 offers only unit 12, while 0 offers all and leaves the
// choice open. FHarvestUnit is set first because Word reads it for the captions.
void TNewPackFprm::PrepareAdd(int unitID, bool harvestUnit)
{
    FHarvestUnit = harvestUnit;
    FEditing = false;
    SetCaption(QStringLiteral("Add a %1").arg(Word()));
    lblDetails->SetCaption(QStringLiteral("%1 Details").arg(Word()));
    OpenUnits(unitID, QString(), unitID > 0);
    // The query supplies the columns of a live dataset; the new row comes from Append.
    qryPackages = OpenQuery(QStringLiteral("SELECT * FROM Packages WHERE PackID = -999"), ooLive | ooReRaise);
    dsPackages->SetDataSet(qryPackages.get());
    qryPackages->Append();
    qryPackages->FieldByName(QStringLiteral("Multiples"))->SetAsFloat(1);
    // The first unit offered is the package's until another is chosen.
    if (!qryUnits->IsEmpty())
        qryPackages->FieldByName(QStringLiteral("UnitID"))->SetAsInteger(qryUnits->FieldByName(QStringLiteral("UnitID"))->AsInteger());
}

// Finds the package by its name and returns false, with no row opened for editing, when there is
// none.
bool TNewPackFprm::PrepareEdit(int unitID, const QString& name, const QString& unitType, bool harvestUnit)
{
    FHarvestUnit = harvestUnit;
    FEditing = true;
    SetCaption(QStringLiteral("Edit a %1").arg(Word()));
    lblDetails->SetCaption(QStringLiteral("Edit %1 Details").arg(Word()));
    OpenUnits(unitID, unitType, false);
    qryPackages = OpenQuery(QStringLiteral("SELECT * FROM Packages WHERE PackName = :PackName"), {{"PackName", name, ftString}}, ooLive | ooReRaise);
    dsPackages->SetDataSet(qryPackages.get());
    if (qryPackages->IsEmpty())
        return false;
    // Kept aside because the fields change with the user's input: btOKClick compares with the old
    // name and leaves this PackID out of its search for duplicates.
    FPackID = qryPackages->FieldByName(QStringLiteral("PackID"))->AsInteger();
    FOldName = qryPackages->FieldByName(QStringLiteral("PackName"))->AsString();
    qryPackages->Edit();
    // A positive unitID replaces the stored unit at once, so it is saved even if the user never
    // touches the list.
    if (unitID > 0)
        qryPackages->FieldByName(QStringLiteral("UnitID"))->SetAsInteger(unitID);
    return true;
}

// Trimmed here so that the checks, Save and the callers all see the same name.
QString TNewPackFprm::PackName() const
{
    return qryPackages ? qryPackages->FieldByName(QStringLiteral("PackName"))->AsString().trimmed() : QString();
}

int TNewPackFprm::UnitID() const
{
    return qryPackages ? qryPackages->FieldByName(QStringLiteral("UnitID"))->AsInteger() : -1;
}

// Refuses by setting mrNone, which keeps the dialog open for another try; the paths that accept
// leave the modal result alone. Nothing is posted here.
void TNewPackFprm::btOKClick()
{
    // A control that still has the focus may not have passed its text to the row yet, so all are
    // flushed before the fields are read.
    for (TDBEdit* e : {edPackName, edShortName, edMultiples})
        e->UpdateRecord();
    cbUnits->UpdateRecord();
    TField* multiples = qryPackages->FieldByName(QStringLiteral("Multiples"));
    if (multiples->IsNull() || multiples->AsFloat() <= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        Format(QStringLiteral("Please select a %s before proceeding."), {QStringLiteral("Multiple") + QStringLiteral(" > 0")}));
        TrySetFocus(edMultiples);
        SetModalResult(mrNone);
        return;
    }
    const QString name = PackName();
    if (name.isEmpty() || edPackName->Text().trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Package Name")}));
        TrySetFocus(edPackName);
        SetModalResult(mrNone);
        return;
    }
    // An untouched name skips the search. Changing Box to box counts as a change and goes on, but
    // the PackID condition keeps the package from clashing with itself.
    if (FEditing && name == FOldName)
        return;
    // Another package of the name in any letter case (the package itself may change the case of its own).
    const int others =
        GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Packages WHERE (lcase(PackName) = :Name) AND (PackID <> :PackID)"),
                          {{"Name", name.toLower(), ftString}, {"PackID", FEditing ? FPackID : -999}}, 0);
    if (others > 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        Format(QStringLiteral("%s \"%s\" already exists"), {Word(), name}) + QStringLiteral("\n\n") +
                            Format(QStringLiteral("Please specify another %s before proceeding."), {Word()}));
        TrySetFocus(edPackName);
        SetModalResult(mrNone);
    }
}

void TNewPackFprm::btnNewUnitClick()
{
    const int unit = AddUnit();
    if (unit < 1)
        return;
    // The type narrows the list to units like the new one, even if a wider list was shown before.
    // The row is given the new unit only after the list has been reopened with it.
    const QString type = GetValueFromSQL(QStringLiteral("SELECT Type FROM Units WHERE UnitID = :UnitID"), {{"UnitID", unit}}, QString()).toString();
    RefreshUnitsList();
    OpenUnits(unit, type, false);
    qryPackages->FieldByName(QStringLiteral("UnitID"))->SetAsInteger(unit);
}

// Runs after the dialog has closed, so on failure the message is shown and the pending input is
// dropped.
bool TNewPackFprm::Save()
{
    try {
        qryPackages->FieldByName(QStringLiteral("PackName"))->SetAsString(PackName());
        // A new row has no PackID yet, and null reads as 0; an edited row keeps its own. Taking
        // the number only here means a cancelled dialog uses none.
        if (qryPackages->FieldByName(QStringLiteral("PackID"))->AsInteger() <= 0)
            qryPackages->FieldByName(QStringLiteral("PackID"))->SetAsInteger(GetNextPrimaryID());
        qryPackages->FieldByName(QStringLiteral("HarvestUnit"))->SetAsBoolean(FHarvestUnit);
        qryPackages->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        // An edited package keeps the URI it already has.
        if (qryPackages->FieldByName(QStringLiteral("URI"))->AsString().isEmpty())
            qryPackages->FieldByName(QStringLiteral("URI"))->SetAsString(NewURI());
        qryPackages->Post();
        return true;
    } catch (const std::exception& e) {
        CancelIfEditing(qryPackages.get());
        ShowDatasetError(e, qryPackages.get(), Caption());
        return false;
    }
}

// The outputs newUnitID and name are set before Save, so they may have changed even when the
// result is false; only a true result makes them valid.
bool AddPackageDialog(int unitID, int& newUnitID, QString& name, bool harvestUnit)
{
    TNewPackFprm form;
    form.PrepareAdd(unitID, harvestUnit);
    if (form.ShowModal() != mrOk) {
        CancelIfEditing(form.qryPackages.get());
        return false;
    }
    name = form.PackName();
    newUnitID = form.UnitID();
    return form.Save();
}

// Returns the trimmed name as saved. An empty string covers a package not found, a cancelled
// dialog and a failed save; it cannot be mistaken for a name, since btOKClick refuses blank ones.
QString EditPackageDialog(int unitID, const QString& name, const QString& unitType, bool harvestUnit)
{
    TNewPackFprm form;
    if (!form.PrepareEdit(unitID, name, unitType, harvestUnit))
        return QString();
    if (form.ShowModal() != mrOk) {
        CancelIfEditing(form.qryPackages.get());
        return QString();
    }
    const QString edited = form.PackName();
    return form.Save() ? edited : QString();
}
