/*
 * Adds, edits and deletes units of measure. For adding and editing, a query on a single row is put
 * into edit or insert state and handed to the dialog, which changes the fields but does not post.
 * After OK the calling function completes the row and posts it; otherwise it cancels. Deleting
 * needs no dialog and works with SQL in a transaction, which it commits or rolls back only if it
 * started it. Each of the three refreshes the shared units list before it returns, whatever the
 * outcome.
 */
#include "Setup/fmUnitsMaint.h"

#include "Setup/ListsSetup.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

const QString UnitNoun = QStringLiteral("Unit of Measure");

// A scale that is empty or rounds to less than 1.
bool ScaleBelowOne(TField* scale)
{
    // The test is on the rounded value, and halves round up: 0.5 passes as 1, while 0.4 becomes 0
    // and is below one. A value such as 1.4 passes and keeps its decimals.
    return scale->IsNull() || std::round(scale->AsFloat()) < 1;
}

std::unique_ptr<TkxQuery> OpenUnits(const QString& where)
{
    // The condition is joined on as it is, so it has to begin with a space. The query is opened
    // live because the callers edit and post through it.
    return OpenQuery(QStringLiteral("SELECT * FROM Units") + where, ooLive | ooReRaise);
}

} // namespace

TfrmUnitsMaint::TfrmUnitsMaint(TComponent* owner) : T_KeyDlgDBTranForm(owner, QStringLiteral("frmUnitsMaint"))
{
    SetDialogLook(*this, 330, 190);
    SetHelpContext(15652);
    paTitle = new TPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    paTitle->SetText(QStringLiteral("Units Maintenance"));
    auto* body = new TPanel(this, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    auto row = [body](const char* name, const QString& caption, int top) {
        auto* label = new TLabel(body, QString::fromLatin1(name), caption);
        label->SetBounds(10, top + 3, 80, 16);
    };
    row("lbLongUnit", QStringLiteral("&Long Name"), 10);
    edLongUnit = new TDBEdit(body, QStringLiteral("edLongUnit"));
    edLongUnit->SetBounds(100, 10, 150, 21);
    edLongUnit->SetDataSource(wwDataSource);
    edLongUnit->SetDataField(QStringLiteral("LongUnit"));
    row("lbUnit", QStringLiteral("&Short Name"), 38);
    edUnit = new TDBEdit(body, QStringLiteral("edUnit"));
    edUnit->SetBounds(100, 38, 60, 21);
    edUnit->SetDataSource(wwDataSource);
    edUnit->SetDataField(QStringLiteral("Unit"));
    row("lbType", QStringLiteral("&Type"), 66);
    cbType = new TComboBox(body, QStringLiteral("cbType"));
    cbType->SetStyle(csDropDownList);
    cbType->SetBounds(100, 66, 120, 21);
    // The order must match UnitTypeLetters, since the position in this list is used as the index
    // into those letters.
    for (const char* kind : {"Area", "Distance", "Liquid", "Mass", "Other"})
        cbType->Items().Add(QString::fromLatin1(kind));
    // The type box is not bound to the data. FormShow sets it from the field, and btOKClick writes
    // the choice back.
    cbType->OnChange = [this](TObject*) { TypeChange(); };
    row("lbScale", QStringLiteral("&Is Equal to"), 94);
    edScale = new TDBEdit(body, QStringLiteral("edScale"));
    edScale->SetBounds(100, 94, 80, 21);
    edScale->SetDataSource(wwDataSource);
    edScale->SetDataField(QStringLiteral("Scale"));
    lbScaleUnit = new TLabel(body, QStringLiteral("lbScaleUnit"));
    lbScaleUnit->SetBounds(190, 97, 120, 16);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

TDataSet* TfrmUnitsMaint::Units() const
{
    return wwDataSource->DataSet();
}

TModalResult TfrmUnitsMaint::ShowOn(TDataSet* units, const QString& caption)
{
    // The dataset is attached before the form is shown, because FormShow reads its fields at once.
    wwDataSource->SetDataSet(units);
    SetCaption(caption);
    return ShowModal();
}

QString TfrmUnitsMaint::ChosenType() const
{
    const int index = cbType->ItemIndex();
    // With nothing selected the unit counts as type "O", so the letters are never indexed with -1.
    return index < 0 ? QStringLiteral("O") : QString(QLatin1Char(UnitTypeLetters[index]));
}

// Brings the row into a state that the controls can show. The long name is kept so that Validate
// can tell a renamed unit from an unchanged one. The type is trimmed and put in upper case for the
// lookup; an unknown letter gives -1 and leaves the box without a choice.
void TfrmUnitsMaint::FormShow()
{
    TDataSet* units = Units();
    FOldLongName = units->FieldByName("LongUnit")->AsString();
    QString type = units->FieldByName("Type")->AsString().trimmed().toUpper();
    if (type.isEmpty() && IsEditingRow(units)) {
        type = QStringLiteral("O");
        units->FieldByName("Type")->SetAsString(type);
    }
    const int index = type.isEmpty() ? -1 : QString::fromLatin1(UnitTypeLetters).indexOf(type.at(0));
    cbType->SetItemIndex(index);
    if (ScaleBelowOne(units->FieldByName("Scale"))) {
        // A scale has to be at least 1, so the row is put into edit state if need be and
        // corrected. This marks the row as modified, so OK then saves the unit even if the user
        // changes nothing else.
        if (!IsEditingRow(units))
            units->Edit();
        units->FieldByName("Scale")->SetAsFloat(1);
    }
    // Called directly because setting the index in code does not raise the box's change event.
    TypeChange();
}

// Shows the base unit that the scale is measured in. A type without a base unit has nothing to
// convert to, so the label reads "Item" and the scale cannot be edited.
void TfrmUnitsMaint::TypeChange()
{
    const TUnitRecord* base = GetBaseUnitForType(ChosenType());
    lbScaleUnit->SetText(base ? base->LongName : QStringLiteral("Item"));
    edScale->setEnabled(base != nullptr);
    lbScaleUnit->setEnabled(base != nullptr);
    TDataSet* units = Units();
    if (IsEditingRow(units) && ScaleBelowOne(units->FieldByName("Scale")))
        units->FieldByName("Scale")->SetAsFloat(1);
}

// Tells the user why the input was refused and puts the focus where it can be corrected. The modal
// result mrNone is what keeps the dialog open.
void TfrmUnitsMaint::Refuse(const QString& message, TControl* focus)
{
    ResetBusyCursor();
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
    if (focus)
        focus->SetFocus();
    SetModalResult(mrNone);
}

// Stops at the first problem, in the order long name, duplicate, short name. It reads the fields
// and not the controls, so btOKClick has to bring the fields up to date beforehand.
bool TfrmUnitsMaint::Validate()
{
    TDataSet* units = Units();
    const QString longName = units->FieldByName("LongUnit")->AsString();
    if (longName.isEmpty()) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Long Unit Name")), edLongUnit);
        return false;
    }
    // The table is searched only when the name differs beyond upper and lower case; otherwise the
    // unit would collide with its own row. Changing "Litre" to "LITRE" skips the search, while a
    // new unit, whose old name is empty, is looked up.
    if (longName.compare(FOldLongName, Qt::CaseInsensitive) != 0
        && RecordExists(QStringLiteral("Units"), {QStringLiteral("LongUnit")}, {longName})) {
        Refuse(QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Long Unit Name"), longName) + QStringLiteral("\n\n")
                   + QStringLiteral("Please specify another %1 before proceeding.").arg(QStringLiteral("Long Unit Name")),
               edLongUnit);
        return false;
    }
    if (units->FieldByName("Unit")->AsString().isEmpty()) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Unit Short Name")), edUnit);
        return false;
    }
    return true;
}

void TfrmUnitsMaint::btOKClick()
{
    TDataSet* units = Units();
    // A row that is not being edited has nothing to save, so OK closes the dialog like Cancel.
    if (!IsEditingRow(units)) {
        SetModalResult(mrCancel);
        return;
    }
    // A bound control normally passes its text on when it loses the focus. OK can be triggered
    // from the keyboard while the cursor is still in a field, so the text is pushed into the row
    // here.
    edLongUnit->UpdateRecord();
    edUnit->UpdateRecord();
    edScale->UpdateRecord();
    // Only values that change are written, so that an untouched unit stays unmodified.
    auto put = [units](const char* field, const QString& value) {
        if (units->FieldByName(field)->AsString() != value)
            units->FieldByName(field)->SetAsString(value);
    };
    put("Type", ChosenType());
    // Trimming comes before Validate so that a name made up of blanks counts as empty, and the
    // duplicate search uses the name as it will be stored.
    put("Unit", units->FieldByName("Unit")->AsString().trimmed());
    put("LongUnit", units->FieldByName("LongUnit")->AsString().trimmed());
    if (Validate())
        SetModalResult(mrOk);
}

// Last corrections before a post. The scale is checked again because the user may have typed over
// it in the dialog: an entry of 0.3 is stored as 1. The two system flags are set as opposites,
// from the system in use now, for edited units too.
void PrepareUnitForPost(TDataSet* unit)
{
    TField* scale = unit->FieldByName("Scale");
    if (ScaleBelowOne(scale))
        scale->SetAsFloat(1);
    const bool metric = IsMetric();
    unit->FieldByName("IsMetric")->SetAsBoolean(metric);
    unit->FieldByName("IsImperial")->SetAsBoolean(!metric);
}

int AddUnit()
{
    int result = -1;
    TfrmUnitsMaint form;
    const QString caption = QStringLiteral("Add a %1").arg(UnitNoun);
    std::unique_ptr<TkxQuery> units;
    try {
        // The condition is there to open the table without rows, as the query serves only to
        // append one.
        units = OpenUnits(QStringLiteral(" WHERE UnitID = -1"));
        units->Append();
        if (form.ShowOn(units.get(), caption) == mrOk) {
            // The ID is drawn after OK, so a cancelled dialog uses none up.
            const int id = GetNextPrimaryID();
            units->FieldByName("UnitID")->SetAsInteger(id);
            units->FieldByName("UserDefined")->SetAsBoolean(true);
            PrepareUnitForPost(units.get());
            units->Post();
            // The result is set once Post has succeeded; a cancelled or failed add returns -1.
            result = id;
        } else {
            units->Cancel();
        }
    } catch (const std::exception& e) {
        // The half-finished row is dropped before the error is shown. The query may be null if
        // opening it failed, hence the test.
        if (units && IsEditingRow(units.get()))
            units->Cancel();
        ShowDatasetError(e, units.get(), caption);
        result = -1;
    }
    RefreshUnitsList();
    return result;
}

bool EditUnit(int UnitID)
{
    bool result = false;
    TfrmUnitsMaint form;
    const QString caption = QStringLiteral("Edit a %1").arg(UnitNoun);
    std::unique_ptr<TkxQuery> units;
    try {
        units = OpenUnits(QStringLiteral(" WHERE UnitID = ") + QString::number(UnitID));
        // An ID that matches no unit shows no dialog and gives false.
        if (!units->IsEmpty()) {
            units->Edit();
            // OK without a change is treated like Cancel: the edit is dropped, nothing is posted
            // and the result is false.
            if (form.ShowOn(units.get(), caption) == mrOk && units->Modified()) {
                PrepareUnitForPost(units.get());
                units->Post();
                result = true;
            } else if (IsEditingRow(units.get())) {
                units->Cancel();
            }
        }
    } catch (const std::exception& e) {
        if (units && IsEditingRow(units.get()))
            units->Cancel();
        ShowDatasetError(e, units.get(), caption);
        result = false;
    }
    RefreshUnitsList();
    return result;
}

// Refuses while packages use the unit, then deletes by ID and lets the number of removed rows
// decide: one is committed, more than one needs the user's consent, and none is rolled back with
// the result false.
bool DelUnit(int UnitID)
{
    const QString caption = QStringLiteral("Remove a %1").arg(UnitNoun);
    const QString id = QString::number(UnitID);
    bool result = false;
    TDatabase* db = CurrentDatabase();
    bool started = false;
    try {
        if (GetIntegerFromSQLDef(QStringLiteral("SELECT Count(*) FROM Packages Where UnitID = ") + id, 0) > 0) {
            ShowInfoMessage(caption, QStringLiteral("Please Note"),
                            QStringLiteral("I cannot delete this unit as you have one or more packages defined in this unit.\n\n"
                                           "Please remove these packages before proceeding."));
            RefreshUnitsList();
            return false;
        }
        // False means that a transaction was already open. The delete then becomes part of it, and
        // the commit or rollback is left to whoever began it, which is why the row count is not
        // acted on in that case.
        started = db->StartTransactionIfNone();
        auto q = std::make_unique<TkxQuery>();
        q->SetDatabaseName(CurrentDatabaseName());
        q->SetSQLText(QStringLiteral("DELETE FROM Units WHERE UnitId=") + id);
        q->ExecSQL();
        const qint64 removed = q->RowsAffected();
        if (!started) {
            result = true;
        } else if (removed == 1) {
            db->Commit();
            result = true;
        } else if (removed > 1) {
            const QString message = QStringLiteral("The number of records that will be removed from %1 is %2")
                                        .arg(QStringLiteral("\n") + Application->Title(), QStringLiteral("\n\n") + QString::number(removed))
                                    + QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?") + QStringLiteral("?");
            if (AskYesNoCancel(caption, QStringLiteral("Confirmation"), message) == TavMsgYes) {
                db->Commit();
                result = true;
            } else {
                db->Rollback();
            }
        } else {
            db->Rollback();
        }
    } catch (const std::exception& e) {
        // Only a transaction started here is undone, and only if it is still open; one belonging
        // to the caller is left for the caller to end.
        if (started && db->InTransaction())
            db->Rollback();
        ShowDatasetError(e, nullptr, QStringLiteral("fmUnitsMaint.DelUnit"));
        result = false;
    }
    RefreshUnitsList();
    return result;
}
