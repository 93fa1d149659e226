/*
 * Adds, edits and deletes a crop's harvest classes on a dataset that the caller owns and has
 * placed on the row. The dialog checks the name on OK; a rename is posted there together with the
 * harvest records, while an add or an edit that keeps the name leaves the handler with the row
 * still unposted. RunHarvestClassDialog wraps both uses: it hands over the old name before showing
 * the form, cancels an edit still pending afterwards, and refreshes the main panel after a rename.
 */
#include "Setup/frmHarvestClass.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString ClassNoun = QStringLiteral("Harvest Class");

TDBEdit* ClassEdit(QWidget* parent, const char* name, const QString& field, int top, TDataSource* source)
{
    auto* ed = new TDBEdit(parent, QString::fromLatin1(name));
    ed->SetBounds(110, top, 150, 21);
    ed->SetDataSource(source);
    ed->SetDataField(field);
    ed->SetMaxLength(10);
    return ed;
}

} // namespace

TfrmHarvestClass::TfrmHarvestClass(TComponent* owner, bool adding) : T_KeyDlgDBTranForm(owner, QStringLiteral("frmHarvestClass")), Adding(adding)
{
    SetCaption(QStringLiteral("Harvest Class"));
    SetHelpContext(15065);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Harvest Class Maintenance"));
    lbClass = new TLabel(this, QStringLiteral("lbClass"), QStringLiteral("&Harvest Class"));
    lbClass->SetBounds(10, 40, 95, 13);
    edClass = ClassEdit(this, "edClass", QStringLiteral("Class"), 36, wwDataSource);
    edClass->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edClass, key); };
    lbBasePrice = new TLabel(this, QStringLiteral("lbBasePrice"), QStringLiteral("Base &Price"));
    lbBasePrice->SetBounds(10, 70, 95, 13);
    edBasePrice = ClassEdit(this, "edBasePrice", QStringLiteral("BasePrice"), 66, wwDataSource);
    lbCACode = new TLabel(this, QStringLiteral("lbCACode"), QStringLiteral("CA Cod&e"));
    lbCACode->SetBounds(10, 100, 95, 13);
    edCACode = ClassEdit(this, "edCACode", QStringLiteral("CACode"), 96, wwDataSource);
    OnShow = [this](TObject*) { FormShow(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TDataSet* TfrmHarvestClass::Classes() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

void TfrmHarvestClass::FormShow()
{
    SetCaption(QString(Adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(ClassNoun));
    ShowCACodeFields(this);
    // The rows stand 30 apart (36, 66, 96), so when the CA Code row is hidden the form loses
    // exactly one row of height.
    if (!edCACode->Visible())
        SetClientHeight(ClientHeight() - 30);
    edClass->SetFocus();
}

void TfrmHarvestClass::btOKClick()
{
    TDataSet* classes = Classes();
    const QString name = edClass->Text().trimmed();
    const int cropID = classes->FieldByName("CropId")->AsInteger();
    // Set before the checks so that each early return leaves the dialog open; mrOk is reached only
    // at the end.
    SetModalResult(mrNone);
    if (name.isEmpty()) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(ClassNoun), edClass);
        return;
    }
    if (HarvestClassTaken(cropID, name, OldName)) {
        if (Adding) {
            RefuseSetupInput(Caption(), QStringLiteral("%1 \"%2\" already exists").arg(ClassNoun, name), edClass);
        } else {
            // A refused edit gets its old name back in the box, while a refused add keeps what was
            // typed so it can be corrected.
            edClass->SetText(OldName);
            RefuseSetupInput(Caption(), QStringLiteral("Edited %1 already exists").arg(ClassNoun), edClass);
        }
        return;
    }
    if (!IsEditing(classes))
        classes->Edit();
    // The row must carry the same trimmed text that the rename writes to the harvest records,
    // since they are matched by name: "Prime " is stored as "Prime".
    if (classes->FieldByName("Class")->AsString() != name)
        classes->FieldByName("Class")->SetAsString(name);
    // The comparison is case-sensitive, so changing "prime" to "Prime" is also a rename and
    // reaches the harvest records.
    if (!Adding && name != OldName) {
        try {
            RenameHarvestClass(classes, cropID, OldName, name);
        } catch (...) {
            // The dialog closes as cancelled and the error goes on to the caller; NameChanged
            // stays false, so no refresh follows.
            SetModalResult(mrCancel);
            throw;
        }
        NameChanged = true;
    }
    SetModalResult(mrOk);
}

void RenameHarvestClass(TDataSet* classes, int cropID, const QString& oldName, const QString& newName)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("Update HarvRecs \nSet Class= :NewC \nwhere CropId= :CurCropId \n  and Class= :OrigC"),
               {{"NewC", newName}, {"CurCropId", QString::number(cropID)}, {"OrigC", oldName}});
    // The row is posted inside the transaction, before the commit, so an error in the post also
    // stops the update of the harvest records from being committed.
    if (IsEditing(classes))
        classes->Post();
    transaction.Commit();
}

namespace {

bool RunHarvestClassDialog(TDataSet* classes, bool adding)
{
    TfrmHarvestClass dlg(nullptr, adding);
    if (!adding)
        dlg.OldName = classes->FieldByName("Class")->AsString();
    const bool ok = dlg.ShowForm(classes, adding ? 0 : 1);
    if (IsEditing(classes))
        classes->Cancel();
    if (dlg.NameChanged)
        RefreshMainPanelView();
    return ok;
}

} // namespace

bool AddHarvestClass(TDataSet* classes)
{
    return RunHarvestClassDialog(classes, true);
}

bool EditHarvestClass(TDataSet* classes)
{
    return RunHarvestClassDialog(classes, false);
}

bool DeleteHarvestClass(TDataSet* classes)
{
    const QString noun = QStringLiteral("Harvest Class");
    const QString name = classes->FieldByName("Class")->AsString();
    // The two key values travel as one string parted by ";". Crop 12 with class "Prime" gives
    // "12;Prime", but a class "A;B" would give "12;A;B", three parts for two key fields, so such a
    // name is refused before anything is deleted.
    if (name.contains(QLatin1Char(';')))
        throw Exception(QStringLiteral("The class name may not contain \";\"."));
    return DeleteWithAssociatedData(classes, QStringLiteral("Remove a %1").arg(noun), noun, name, QStringLiteral("CropId;Class"),
                                    classes->FieldByName("CropId")->AsString() + QLatin1Char(';') + name, false, true);
}
