/*
 * Checks and writes one spray nozzle through the dataset of the list that opened the dialog.
 * Pressing OK runs Validate and then Save, and the modal result stays at mrNone until both are
 * through, so a refused name leaves the dialog open. An edit is posted by the dialog's own
 * handler, whereas an add only fills the new row there and reports mrOk. Deleting needs no dialog
 * of this kind: it detaches the spray records and removes the nozzle within one transaction.
 */
#include "Setup/frmNozzlesEdit.h"

#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString NozzleWord = QStringLiteral("Spray Nozzle");
const QString NozzleCaption = QStringLiteral("Spray Nozzles");
// Names keep to letters, digits, blanks and a few marks.
const QString NozzleNameMask = QStringLiteral("*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]");

// Only the name is looked up, with no ClientID, so a name held by another client's nozzle or by
// one that is not current counts as taken.
bool NozzleNameExists(const QString& name)
{
    return RecordExists(QStringLiteral("SprayNozzles"), {QStringLiteral("Nozzle")}, {name});
}

} // namespace

// The lookup is passed in, so the rules themselves touch no table. Renaming "Fine" to "FINE" is
// accepted without a lookup, renaming it to "Coarse" is refused if exists finds that name, and
// adding "FINE" is looked up in any case.
QString NozzleNameRefusal(const QString& name, bool adding, const QString& oldName, const std::function<bool(const QString&)>& exists)
{
    // Blanks around the name do not count: "  " is refused as empty, and " Fine " is compared as
    // "Fine". Save trims in the same way, so the name tested is the name stored.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("\"%1\" must have a value").arg(NozzleWord);
    if (adding) {
        if (exists(trimmed))
            return QStringLiteral("%1 \"%2\" already exists").arg(NozzleWord, trimmed);
        return QString();
    }
    // A rename in letter case only is the same nozzle.
    if (trimmed != oldName && trimmed.compare(oldName, Qt::CaseInsensitive) != 0 && exists(trimmed))
        return QStringLiteral("Edited %1 already exists").arg(NozzleWord);
    return QString();
}

TfrmNozzlesEdit::TfrmNozzlesEdit(TComponent* owner, bool adding, TDataSet* nozzles)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmNozzlesEdit")), FAdding(adding), FNozzles(nozzles)
{
    const bool vitOnly = SetupVitOnly();
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(NozzleWord));
    SetDialogLook(*this, 455, vitOnly ? 225 : 150);
    auto* body = new TPanel(this, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    auto label = [body](const char* name, const QString& caption, int left, int top, int width) {
        auto* lb = new TLabel(body, QString::fromLatin1(name), caption);
        lb->SetBounds(left, top + 3, width, 16);
        return lb;
    };
    auto edit = [body](const char* name, int left, int top, int width) {
        auto* e = new TEdit(body, QString::fromLatin1(name));
        e->SetBounds(left, top, width, 21);
        return e;
    };
    label("lbNozzle", QStringLiteral("Nozzle / Droplet Size"), 12, 16, 140);
    edNozzle = edit("edNozzle", 160, 16, 280);
    edNozzle->SetMaxLength(50);
    edNozzle->setValidator(new TPictureValidator(NozzleNameMask, edNozzle));
    lbManufacturer = label("lbManufacturer", QStringLiteral("Manufacturer"), 12, 46, 140);
    edManufacturer = edit("edManufacturer", 160, 46, 200);
    edManufacturer->SetMaxLength(30);
    lbDefaultOutput = label("lbDefaultOutput", QStringLiteral("Default Output"), 12, 76, 140);
    edDefaultOutput = edit("edDefaultOutput", 160, 76, 80);
    lbNoJets = label("lbNoJets", QStringLiteral("No Jets / Head"), 12, 106, 140);
    edNoJets = edit("edNoJets", 160, 106, 80);
    // The controls are made in either case and only hidden, so the code that fills them needs no
    // null checks.
    for (QWidget* w : std::initializer_list<QWidget*>{lbManufacturer, edManufacturer, lbDefaultOutput, edDefaultOutput, lbNoJets, edNoJets})
        w->setVisible(vitOnly);
    // The maker is shown for vineyards but kept as the record has it.
    edManufacturer->SetEnabled(false);

    if (!adding && nozzles) {
        FOldName = nozzles->FieldByName("Nozzle")->AsString();
        edNozzle->SetText(FOldName);
        edManufacturer->SetText(nozzles->FieldByName("Manufacturer")->AsString());
        if (vitOnly) {
            // A null leaves the box empty and Save turns an empty box back into null, so a value
            // never entered stays distinct from 0.
            if (!nozzles->FieldByName("DefaultOutput")->IsNull())
                edDefaultOutput->SetText(nozzles->FieldByName("DefaultOutput")->AsString());
            if (!nozzles->FieldByName("NoJets")->IsNull())
                edNoJets->SetText(nozzles->FieldByName("NoJets")->AsString());
        }
    }
    SetActiveControl(edNozzle);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

bool TfrmNozzlesEdit::Validate()
{
    const QString refusal = NozzleNameRefusal(edNozzle->Text(), FAdding, FOldName, NozzleNameExists);
    if (refusal.isEmpty())
        return true;
    // Recognises the taken-name refusal by its first word, so the wording in NozzleNameRefusal and
    // this test must change together. The old name is then put back; an empty name or a refused
    // add leaves the box as typed.
    if (!FAdding && refusal.startsWith(QStringLiteral("Edited")))
        edNozzle->SetText(FOldName);
    RefuseSetupInput(NozzleCaption, refusal, edNozzle);
    return false;
}

void TfrmNozzlesEdit::Save()
{
    FNozzles->FieldByName("Nozzle")->SetAsString(edNozzle->Text().trimmed());
    // When the extra boxes are hidden their fields are not written, so an edit keeps whatever
    // output and jets the record holds.
    if (SetupVitOnly()) {
        bool ok = false;
        // Text that does not read as a number clears the field: "2.5" is stored as 2.5, an empty
        // box as null. The jets go the same way, but as a whole number.
        const double output = edDefaultOutput->Text().trimmed().toDouble(&ok);
        if (ok)
            FNozzles->FieldByName("DefaultOutput")->SetAsFloat(output);
        else
            FNozzles->FieldByName("DefaultOutput")->Clear();
        const int jets = edNoJets->Text().trimmed().toInt(&ok);
        if (ok)
            FNozzles->FieldByName("NoJets")->SetAsInteger(jets);
        else
            FNozzles->FieldByName("NoJets")->Clear();
    }
}

void TfrmNozzlesEdit::btOKClick()
{
    // Set first, so that the early return after a refusal keeps the dialog on screen.
    SetModalResult(mrNone);
    if (!Validate())
        return;
    if (FAdding) {
        try {
            // The ID is drawn only once the name has been accepted, so a refused attempt uses up
            // no number.
            FNozzles->FieldByName("NozzleID")->SetAsInteger(GetNextPrimaryID());
            Save();
        } catch (const EAbort&) {
            // EAbort is the silent exception, so it goes on without a message; other errors are
            // shown below and close the dialog as cancelled.
            throw;
        } catch (const std::exception& e) {
            ShowDatasetError(e, FNozzles, QStringLiteral("Add New Spray Nozzle"));
            SetModalResult(mrCancel);
            return;
        }
        // The row is filled but not posted at this point, unlike in the edit below.
        SetModalResult(mrOk);
        return;
    }
    try {
        Save();
        FNozzles->Post();
    } catch (...) {
        // The dialog is marked as cancelled before the error travels on, so a failed post does not
        // count as saved.
        SetModalResult(mrCancel);
        throw;
    }
    SetModalResult(mrOk);
}

namespace {

// A new nozzle is shared by every client, current, and not for herbicides until said otherwise.
void PrepareNewNozzle(TDataSet* nozzles)
{
    nozzles->FieldByName("ClientID")->SetAsInteger(0);
    nozzles->FieldByName("IsCurrent")->SetAsBoolean(true);
    nozzles->FieldByName("NozzleType")->SetAsInteger(0);
}

} // namespace

bool AddSprayNozzle(TDataSet* nozzles)
{
    TfrmNozzlesEdit dlg(nullptr, true, nozzles);
    // The dataset belongs to the list and outlives the dialog, so its own handler is kept and put
    // back after ShowForm. During the add it runs first and the defaults follow, which means they
    // win where both set the same field.
    const auto previous = nozzles->OnNewRecord;
    nozzles->OnNewRecord = [previous](TDataSet* ds) {
        if (previous)
            previous(ds);
        PrepareNewNozzle(ds);
    };
    const bool saved = dlg.ShowForm(nozzles, 0);
    nozzles->OnNewRecord = previous;
    return saved;
}

bool EditSprayNozzle(TDataSet* nozzles)
{
    if (nozzles->IsEmpty())
        return false;
    TfrmNozzlesEdit dlg(nullptr, false, nozzles);
    return dlg.ShowForm(nozzles, 1);
}

bool DeleteSprayNozzle(TDataSet* nozzles)
{
    if (nozzles->IsEmpty())
        return false;
    const int id = nozzles->FieldByName("NozzleID")->AsInteger();
    const QString name = nozzles->FieldByName("Nozzle")->AsString();
    TDatabase* db = CurrentDatabase();
    try {
        // The update and the delete share this transaction. Returning false or throwing leaves the
        // scope without Commit, and the spray records then keep their nozzle.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // Spray records forget the nozzle, unless the delete is declined below.
        ExecuteSQL(QStringLiteral("UPDATE ChemRecsSpray SET NozzleID = Null WHERE NozzleID = :NozzleID"), {{"NozzleID", id}});
        // Has to come after the update: this call takes the rows that refer to the nozzle with it,
        // and the spray records are to stay, merely without a nozzle.
        if (!DeleteWithAssociatedData(nozzles, QStringLiteral("Remove a %1").arg(NozzleWord), NozzleWord, name, QStringLiteral("NozzleID"),
                                      QString::number(id), false, true))
            return false;
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Removing a %1").arg(NozzleWord));
        return false;
    }
}
