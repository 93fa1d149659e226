#include "Setup/frmMachTypesMaint.h"

#include "Setup/MachineryType.h"
#include "Setup/SetupDlg.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QIntValidator>

bool MachineryTypeEntriesValid(bool scheduling, const QString& name, int basis, int serviceInterval, int reminder)
{
    if (name.trimmed().isEmpty())
        return false;
    if (!scheduling)
        return true;
    return basis >= 0 && serviceInterval >= 1 && reminder > 0 && reminder < serviceInterval;
}

TfrmMachTypesMaint::TfrmMachTypesMaint(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("frmMachTypesMaint"))
{
    SetDialogLook(*this, 380, 200);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Machinery Type"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    auto* paName = new TPanel(this, QStringLiteral("paName"));
    paName->SetAlign(alTop);
    paName->SetHeight(36);
    paName->SetBevelOuter(bvNone);
    (new TLabel(paName, QStringLiteral("lbName"), QStringLiteral("Name")))->SetBounds(10, 10, 90, 16);
    edName = new TEdit(paName, QStringLiteral("edName"));
    edName->SetBounds(110, 7, 250, 21);
    edName->SetMaxLength(50);
    edName->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edName, key); };
    paService = new TPanel(this, QStringLiteral("paService"), QStringLiteral("Service Interval and Basis"));
    paService->SetAlign(alTop);
    paService->SetHeight(96);
    (new TLabel(paService, QStringLiteral("lbBasis"), QStringLiteral("Basis")))->SetBounds(10, 22, 90, 16);
    cbBasis = new TComboBox(paService, QStringLiteral("cbBasis"));
    cbBasis->SetStyle(csDropDownList);
    cbBasis->SetBounds(110, 19, 160, 21);
    for (const QString& basis : ServiceIntervalBasisNames())
        cbBasis->Items().Add(basis);
    (new TLabel(paService, QStringLiteral("lbServiceInterval"), QStringLiteral("Service Every")))->SetBounds(10, 48, 90, 16);
    edServiceInterval = new TEdit(paService, QStringLiteral("edServiceInterval"));
    edServiceInterval->SetBounds(110, 45, 70, 21);
    edServiceInterval->setValidator(new QIntValidator(0, 999999999, edServiceInterval));
    edServiceInterval->SetText(QStringLiteral("0"));
    (new TLabel(paService, QStringLiteral("lbReminder"), QStringLiteral("Remind when within ")))->SetBounds(10, 74, 100, 16);
    edReminder = new TEdit(paService, QStringLiteral("edReminder"));
    edReminder->SetBounds(110, 71, 70, 21);
    edReminder->setValidator(new QIntValidator(0, 999999999, edReminder));
    edReminder->SetText(QStringLiteral("0"));
    lbReminderUnit = new TLabel(paService, QStringLiteral("lbReminderUnit"));
    lbReminderUnit->SetBounds(190, 74, 180, 16);
    edName->OnChange = [this](TObject*) { CheckEntries(); };
    edServiceInterval->OnChange = [this](TObject*) { CheckEntries(); };
    edReminder->OnChange = [this](TObject*) { CheckEntries(); };
    cbBasis->OnChange = [this](TObject*) { CheckEntries(); };
    btHelp->SetVisible(false);
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

void TfrmMachTypesMaint::FormShow()
{
    const bool scheduling = ProgramOptions.MachMaintenaceAndScheduling;
    if (!scheduling && paService->Visible()) {
        paService->SetVisible(false);
        SetClientHeight(ClientHeight() - paService->Height());
    }
    CheckEntries();
    edName->SetFocus();
}

void TfrmMachTypesMaint::LoadFrom(const TMachineryType& type)
{
    edName->SetText(type.Name());
    cbBasis->SetItemIndex(type.ServiceIntervalType >= 0 && type.ServiceIntervalType < cbBasis->Items().Count() ? type.ServiceIntervalType : -1);
    edServiceInterval->SetText(QString::number(type.ServiceInterval));
    edReminder->SetText(QString::number(type.ReminderInterval));
    CheckEntries();
}

void TfrmMachTypesMaint::SaveTo(TMachineryType& type) const
{
    type.SetName(edName->Text());
    type.ServiceInterval = edServiceInterval->Text().toInt();
    type.ReminderInterval = edReminder->Text().toInt();
    type.ServiceIntervalType = cbBasis->ItemIndex();
}

void TfrmMachTypesMaint::CheckEntries()
{
    const int basis = cbBasis->ItemIndex();
    lbReminderUnit->SetCaption(QStringLiteral("%1 of service").arg(basis >= 0 ? cbBasis->Items().Strings(basis) : QString()));
    btOK->SetEnabled(MachineryTypeEntriesValid(ProgramOptions.MachMaintenaceAndScheduling, edName->Text(), basis,
                                               edServiceInterval->Text().toInt(), edReminder->Text().toInt()));
}
