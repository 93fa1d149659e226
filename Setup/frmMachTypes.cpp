#include "Setup/frmMachTypes.h"

#include "Setup/MachineryType.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmMachTypes::TfrmMachTypes(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmMachTypes"))
{
    SetCaption(QStringLiteral("Machinery Types"));
    SetDialogLook(*this, 520, 320);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Machinery Types"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    FSource = new TDataSource(this);
    grdTypes = new TDBGrid(this, QStringLiteral("grdTypes"));
    grdTypes->SetBounds(8, 38, 410, 274);
    grdTypes->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdTypes->SetDataSource(FSource);
    grdTypes->SetReadOnly(true);
    grdTypes->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(428, top, 84, 25);
        b->SetAnchors(top > 200 ? (akRight | akBottom) : (akRight | akTop));
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 38);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 70);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 102);
    btnClose = button("btnClose", QStringLiteral("&Close"), 287);
    btnClose->SetModalResult(mrOk);
    for (TButton* b : {btnAdd, btnEdit, btnDelete})
        b->OnClick = [this, b](TObject*) { ButtonClick(b); };
    grdTypes->OnDblClick = [this](TObject*) {
        if (btnEdit->Enabled())
            ButtonClick(btnEdit);
    };
    LoadList(0);
    DoCreate();
}

TfrmMachTypes::~TfrmMachTypes()
{
    FSource->SetDataSet(nullptr);
}

void TfrmMachTypes::LoadList(int recNo)
{
    FSource->SetDataSet(nullptr);
    qryTypes = TMachineryType::GetList();
    qryTypes->AfterScroll = [this](TDataSet*) { UpdateButtons(); };
    qryTypes->FieldByName("ServiceIntervalType")->OnGetText = [](TField* field, QString& text, bool) {
        const QStringList names = ServiceIntervalBasisNames();
        const int basis = field->AsInteger();
        text = field->IsNull() || basis < 0 || basis >= names.size() ? QString() : names.at(basis);
    };
    FSource->SetDataSet(qryTypes.get());
    grdTypes->Columns().Clear();
    auto column = [this](const char* field, const QString& title, int width) {
        TColumn* c = grdTypes->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(title);
        c->SetWidth(width);
    };
    column("Name", QStringLiteral("Name"), 20);
    if (ProgramOptions.MachMaintenaceAndScheduling) {
        column("ServiceInterval", QStringLiteral("Service Interval"), 15);
        column("ServiceIntervalType", QStringLiteral("Service Interval Basis"), 20);
    }
    if (recNo > 0 && !qryTypes->IsEmpty())
        qryTypes->SetRecNo(std::min(recNo, qryTypes->RecordCount()));
    UpdateButtons();
}

void TfrmMachTypes::UpdateButtons()
{
    bool canEdit = qryTypes && !qryTypes->IsEmpty();
    if (canEdit && ProgramFlags.OrvaneCompanyFlag)
        canEdit = qryTypes->FieldByName("MachineryTypeID")->AsInteger() > 2;
    btnEdit->SetEnabled(canEdit);
    btnDelete->SetEnabled(canEdit);
}

void TfrmMachTypes::ButtonClick(TButton* button)
{
    const int recNo = qryTypes->IsEmpty() ? 0 : qryTypes->RecNo();
    try {
        bool done = false;
        if (button == btnAdd) {
            TMachineryType type;
            done = type.ShowAdd();
        } else if (!qryTypes->IsEmpty() && button == btnEdit) {
            TMachineryType type(qryTypes.get());
            done = type.ShowEdit();
        } else if (!qryTypes->IsEmpty() && button == btnDelete) {
            if (AskYesNoCancel(QStringLiteral("Delete Machinery Type"), QStringLiteral("Confirmation"),
                               QStringLiteral("Are you sure you wish to delte this Machinery Type?")) == TavMsgYes) {
                TMachineryType type(qryTypes.get());
                type.Delete();
                done = true;
            }
        }
        if (done)
            LoadList(recNo);
    } catch (const EAbort&) {
        throw;
    } catch (const ERecordHasAssociatedRecords&) {
        ShowInfoMessage(QStringLiteral("Delete Error"), QStringLiteral("Delete Error"),
                        QStringLiteral("TAV can not delete the %1.\n\nIt has already been used in your records").arg(QStringLiteral("Machinery Type")));
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmMachTypes.ButtonClick()"));
    }
    UpdateButtons();
}

void ShowMachineryTypes()
{
    TfrmMachTypes form;
    form.ShowModal();
}
