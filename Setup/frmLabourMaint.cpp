#include "Setup/frmLabourMaint.h"

#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString StaffWord = QStringLiteral("Staff/Contractor");
const QString StaffRefusalCaption = QStringLiteral("Staff and Contractor Maintenance");

} // namespace

TfrmLabourMaint::TfrmLabourMaint(TComponent* owner, bool adding, const QString& oldName)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmLabourMaint")), FAdding(adding), FOldName(oldName)
{
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(StaffWord));
    SetHelpContext(15411);
    SetDialogLook(*this, 380, 230);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Labour Maintenance"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    auto* body = new TPanel(this, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    auto label = [body](const char* name, const QString& caption, int top) {
        (new TLabel(body, QString::fromLatin1(name), caption))->SetBounds(10, top + 3, 150, 16);
    };
    auto check = [this, body](const char* name, const char* field, const QString& caption, int top) {
        auto* c = new TDBCheckBox(body, QString::fromLatin1(name), caption);
        c->SetBounds(10, top, 300, 17);
        c->SetDataSource(wwDataSource);
        c->SetDataField(QString::fromLatin1(field));
        return c;
    };
    label("lbLabrName", QStringLiteral("&Name"), 8);
    edLabrName = new TDBEdit(body, QStringLiteral("edLabrName"));
    edLabrName->SetBounds(170, 8, 190, 21);
    edLabrName->SetMaxLength(25);
    edLabrName->SetDataSource(wwDataSource);
    edLabrName->SetDataField(QStringLiteral("LabrName"));
    edLabrName->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edLabrName, key); };
    label("lbHourlyRate", QStringLiteral("Hourly &Rate"), 36);
    edHourlyRate = new TDBEdit(body, QStringLiteral("edHourlyRate"));
    edHourlyRate->SetBounds(170, 36, 80, 21);
    edHourlyRate->SetDataSource(wwDataSource);
    edHourlyRate->SetDataField(QStringLiteral("HourlyRate"));
    cbStaff = check("cbStaff", "Staff", QStringLiteral("&Staff"), 66);
    cbIsCurrent = check("cbIsCurrent", "IsCurrent", QStringLiteral("Include In Current Pick Lists?"), 88);
    label("lbCertificationExpiryDate", QStringLiteral("Certification &Expiry Date"), 110);
    edCertificationExpiryDate = new TwwDBDateEdit(body, QStringLiteral("edCertificationExpiryDate"));
    edCertificationExpiryDate->SetBounds(170, 110, 100, 21);
    edCertificationExpiryDate->SetDataSource(wwDataSource);
    edCertificationExpiryDate->SetDataField(QStringLiteral("CertificationExpiryDate"));
    cbChemicalUseCertified = check("cbChemicalUseCertified", "ChemicalUseCertified", QStringLiteral("Certified to &Use Chemicals"), 140);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

void TfrmLabourMaint::FormShow()
{
    // A new person's two boxes start blank, so that untouched ones can be told apart on OK.
    TDataSet* staff = Staff();
    if (FAdding && IsEditing(staff))
        for (const char* field : {"Staff", "ChemicalUseCertified"})
            staff->FieldByName(field)->Clear();
    edLabrName->SetFocus();
}

TDataSet* TfrmLabourMaint::Staff() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

void TfrmLabourMaint::btOKClick()
{
    TDataSet* staff = Staff();
    SetModalResult(mrNone);
    if (!IsEditing(staff))
        staff->Edit();
    TField* labrName = staff->FieldByName("LabrName");
    if (labrName->AsString() != edLabrName->Text())
        labrName->SetAsString(edLabrName->Text());
    const QString name = edLabrName->Text().trimmed();
    auto refuse = [this](const QString& message) {
        RefuseSetupInput(StaffRefusalCaption, message, edLabrName);
    };
    if (name.isEmpty()) {
        refuse(QStringLiteral("\"%1\" must have a value").arg(StaffWord));
        return;
    }
    if (name.compare(FOldName, Qt::CaseInsensitive) != 0 && RecordExists(QStringLiteral("LabrList"), {QStringLiteral("LabrName")}, {name})) {
        if (FAdding) {
            refuse(QStringLiteral("%1 \"%2\" already exists").arg(StaffWord, name));
        } else {
            labrName->SetAsString(FOldName);
            refuse(QStringLiteral("Edited %1 already exists").arg(StaffWord));
        }
        return;
    }
    if (FAdding) {
        try {
            staff->FieldByName("LabrID")->SetAsInteger(GetNextPrimaryID());
            staff->FieldByName("IsCurrent")->SetAsBoolean(true);
            for (const char* field : {"Staff", "ChemicalUseCertified"})
                if (staff->FieldByName(field)->IsNull())
                    staff->FieldByName(field)->SetAsBoolean(true);
            staff->FieldByName("TheDate")->SetAsDateTime(Date());
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowDatasetError(e, staff, QStringLiteral("Add New Labour"));
            SetModalResult(mrCancel);
            return;
        }
        SetModalResult(mrOk);
        return;
    }
    if (labrName->AsString() != FOldName) {
        staff->FieldByName("TheDate")->SetAsDateTime(Date());
        if (!PostIfEditing(staff)) {
            SetModalResult(mrCancel);
            return;
        }
        DataChanged = true;
    }
    SetModalResult(mrOk);
}

bool AddStaff(TDataSet* staff)
{
    TfrmLabourMaint dlg(nullptr, true, QString());
    return dlg.ShowForm(staff, 0);
}

bool EditStaff(TDataSet* staff)
{
    TfrmLabourMaint dlg(nullptr, false, staff->FieldByName("LabrName")->AsString());
    const bool ok = dlg.ShowForm(staff, 1);
    if (dlg.DataChanged)
        RefreshMainPanelView();
    return ok;
}

bool DelStaff(TDataSet* staff)
{
    return DeleteWithAssociatedData(staff, QStringLiteral("Remove a %1").arg(StaffWord), StaffWord, staff->FieldByName("LabrName")->AsString(),
                                    QStringLiteral("LabrID"), staff->FieldByName("LabrId")->AsString(), false, true);
}
