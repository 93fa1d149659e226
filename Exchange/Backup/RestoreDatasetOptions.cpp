/*
 * Builds and runs the modal dialog that asks where a dataset from a backup is to be restored, and
 * answers with a file path and a registry name. ShowRestoreTargetDialog seeds the two Target
 * fields, lets Prepare fill the client list and preselect a choice, and copies the fields back
 * after OK. FNames keeps the client names with their IDs as objects; the hint label and the OK
 * handler both look names up in it, so Prepare has to run before the dialog is shown.
 */
#include "Exchange/Backup/RestoreDatasetOptions.h"

#include "Exchange/Backup/fmClientAdd.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TRestoreDatasetOptions::TRestoreDatasetOptions(TComponent* owner) : TForm(owner, QStringLiteral("RestoreDatasetOptions"))
{
    SetCaption(QStringLiteral("Restore Data from Backup"));
    SetBorderStyle(bsDialog);
    SetClientWidth(430);
    SetClientHeight(250);
    FNames = new TStringList;
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Confirmation"));
    pnlTitle->SetBounds(0, 0, 430, 30);
    lblDatasetDesc = new TLabel(this, QStringLiteral("lblDatasetDesc"), QStringLiteral("You are about to Restore Dataset ...."));
    lblDatasetDesc->SetBounds(10, 38, 400, 16);
    pnlClientName = new TPanel(this, QStringLiteral("pnlClientName"), QString());
    pnlClientName->SetBounds(10, 56, 410, 24);
    lblOptionsDesc = new TLabel(this, QStringLiteral("lblOptionsDesc"), QStringLiteral("Do you wish to restore this dataset as ..."));
    lblOptionsDesc->SetBounds(10, 88, 400, 16);
    rbMain = new TRadioButton(this, QStringLiteral("rbMain"), QStringLiteral("My &Main Dataset"));
    rbMain->SetBounds(20, 108, 300, 18);
    rbMain->SetChecked(true);
    rbClient = new TRadioButton(this, QStringLiteral("rbClient"), QStringLiteral("A new Cli&ent or replace an existing Client ..."));
    rbClient->SetBounds(20, 130, 300, 18);
    cbClient = new TComboBox(this, QStringLiteral("cbClient"));
    cbClient->SetStyle(csDropDown);
    cbClient->SetBounds(40, 152, 380, 22);
    cbClient->SetDropDownCount(8);
    cbClient->setMaxCount(10000);
    if (cbClient->lineEdit())
        cbClient->lineEdit()->setMaxLength(60);
    // Picking or typing a client also selects its radio button, so the text in the combo box and
    // the chosen target cannot drift apart while the user works there.
    const auto changed = [this](TObject*) {
        rbClient->SetChecked(true);
        UpdateInfoLabel();
    };
    cbClient->OnChange = changed;
    cbClient->OnClick = changed;
    // Replacing the key by a null character swallows the keystroke, which keeps out characters the
    // name rule refuses.
    cbClient->OnKeyPress = [](TObject*, QChar& key) {
        if (!ClientNameCharAllowed(key))
            key = QChar();
    };
    lblNewDatasetInfo = new TLabel(this, QStringLiteral("lblNewDatasetInfo"), QString());
    lblNewDatasetInfo->SetAlignment(taRightJustify);
    lblNewDatasetInfo->SetBounds(40, 178, 380, 16);
    btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("&OK"));
    btnOk->SetBounds(250, 212, 80, 25);
    btnOk->SetDefault(true);
    btnOk->OnClick = [this](TObject*) { btnOkClick(); };
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(340, 212, 80, 25);
    btnCancel->SetHint(QStringLiteral("DO NOT Restore this Dataset ..."));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    DoCreate();
}

TRestoreDatasetOptions::~TRestoreDatasetOptions()
{
    delete FNames;
}

// Ignores case and trims the text given, but not the stored names: " hill farm " finds "Hill
// Farm". The answer is a position in FNames, not a client ID, and -1 means that the name is not in
// the list.
int TRestoreDatasetOptions::ClientIndex(const QString& text) const
{
    for (int i = 0; i < FNames->Count(); ++i)
        if (FNames->Strings(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TRestoreDatasetOptions::Prepare(const QString& name)
{
    // A caption takes a single ampersand as the mark of a shortcut key, so "Hay & Grain" is passed
    // as "Hay && Grain" to show one ampersand.
    pnlClientName->SetCaption(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
    GetClientNameList(*FNames, false);
    // The change handler selects rbClient, so it is taken off while the list is filled and put
    // back before the label is refreshed.
    const auto suspend = std::exchange(cbClient->OnChange, nullptr);
    cbClient->Items().Clear();
    for (int i = 0; i < FNames->Count(); ++i)
        cbClient->Items().Add(FNames->Strings(i));
    if (name.compare(GetClientNameForID(1), Qt::CaseInsensitive) == 0) {
        rbMain->SetChecked(true);
    } else {
        // A backup name that matches no client stays as typed text, which the label and btnOkClick
        // then treat as a new client.
        const int index = ClientIndex(name);
        if (index >= 0)
            cbClient->SetItemIndex(index);
        else
            cbClient->SetText(name);
        rbClient->SetChecked(true);
    }
    cbClient->OnChange = suspend;
    UpdateInfoLabel();
}

void TRestoreDatasetOptions::UpdateInfoLabel()
{
    const QString text = cbClient->Text();
    if (text.isEmpty())
        lblNewDatasetInfo->SetCaption(QString());
    else if (ClientIndex(text) < 0)
        lblNewDatasetInfo->SetCaption(QStringLiteral("(A new client will be created)"));
    else
        lblNewDatasetInfo->SetCaption(QStringLiteral("(Existing client will be replaced)"));
}

void TRestoreDatasetOptions::btnOkClick()
{
    const QString caption = Caption();
    // With the main dataset chosen, the combo box is not looked at, whatever it still contains.
    if (rbMain->Checked()) {
        TargetName = GetClientName();
        TargetPath = NewDatasetPath(1);
        SetModalResult(mrOk);
        return;
    }
    const QString text = cbClient->Text().trimmed();
    if (text.isEmpty()) {
        ShowInfoMessage(caption, QStringLiteral("Please Note"), QStringLiteral("Please select a %1 before proceeding.").arg(QStringLiteral("Client Name")));
        cbClient->setFocus();
        return;
    }
    const int index = ClientIndex(text);
    // A name outside the list would create a new client, unless it is the name of client 1. That
    // one is refused, and as no modal result is set the dialog stays open for another name.
    if (index < 0) {
        if (text.compare(GetClientNameForID(1), Qt::CaseInsensitive) == 0) {
            ShowInfoMessage(caption, QStringLiteral("Please Note"),
                            QStringLiteral("%1 \"%2\" already exists\n\nPlease specify another %1 before proceeding.")
                                .arg(QStringLiteral("Dataset name"), text));
            return;
        }
        TargetName = text;
        TargetPath = NewDatasetPath(2);
    } else {
        // For an existing client the registry's own spelling is taken instead of the typed one,
        // and the path is found by the ID stored beside the name.
        TargetName = FNames->Strings(index);
        GetDBPathForClientID(ObjToInt(FNames->Objects(index)), TargetPath);
    }
    SetModalResult(mrOk);
}

bool ShowRestoreTargetDialog(const QString& name, QString& targetPath, QString& targetName)
{
    TRestoreDatasetOptions dialog;
    dialog.TargetPath = targetPath;
    dialog.TargetName = targetName;
    dialog.Prepare(name);
    if (dialog.ShowModal() != mrOk)
        return false;
    targetPath = dialog.TargetPath;
    targetName = dialog.TargetName;
    return true;
}
