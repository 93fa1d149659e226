#include "ChemDB/ChemDBInputs.h"

#include "Shared/Shell/BaseForms.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>
#include <algorithm>

namespace ChemDB {

const QString DefaultInputMask = QStringLiteral("*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]");

namespace {
// The secret store's key of the maintenance access code.
const QString AccessCodeKey = QStringLiteral("ChemDBMaintenanceAccessCode");
const QString DefaultAccessCode = QStringLiteral("Qz7Lorvex");
} // namespace

bool IsRefusedInputChar(QChar c)
{
    return c.unicode() > 128 || QStringLiteral("\";./:*?\\|<>").contains(c);
}

TChemDBInputForm::TChemDBInputForm(TComponent* owner) : TForm(owner, QStringLiteral("ChemDBInputForm"))
{
    SetCaption(QStringLiteral("Information Required..."));
    SetDialogLook(*this, 250, 121);
    SetPosition(poOwnerFormCenter);
    pnl = new TkxPanel(this, QStringLiteral("pnl"));
    pnl->SetBounds(10, 10, 230, 72);
    lbPrompt = new TkxPanel(pnl, QStringLiteral("lbPrompt"));
    lbPrompt->SetAlign(alTop);
    lbPrompt->SetHeight(24);
    lbPrompt->SetBevelOuter(bvNone);
    lblEditPrompt = new TLabel(pnl, QStringLiteral("lblEditPrompt"));
    lblEditPrompt->SetBounds(10, 33, 40, 13);
    edInput = new TEdit(pnl, QStringLiteral("edInput"));
    edInput->SetBounds(10, 30, 210, 21);
    cbx = new TCheckBox(pnl, QStringLiteral("cbx"));
    cbx->SetBounds(10, 55, 210, 17);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(84, 90, 75, 23);
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(165, 90, 75, 23);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    kxGlobalForm1 = new TkxGlobalForm(this);
    edInput->OnKeyPress = [](TObject*, QChar& key) {
        if (IsRefusedInputChar(key))
            key = QChar();
    };
    SetActiveControl(edInput);
    DoCreate();
}

void TChemDBInputForm::Prepare(const TSetup& s)
{
    if (!s.Caption.isEmpty())
        SetCaption(s.Caption);
    if (s.Password)
        edInput->SetPasswordChar(QLatin1Char('*'));
    else
        edInput->setValidator(new TPictureValidator(s.Mask.isEmpty() ? DefaultInputMask : s.Mask, edInput));
    if (s.MaxLen > 0)
        edInput->SetMaxLength(s.MaxLen);
    edInput->SetText(s.Value);
    lbPrompt->SetCaption(s.Prompt);
    // Without the check box the panel, the window and the buttons lose its height.
    if (s.ShowCheck) {
        cbx->SetCaption(s.CheckCaption);
        cbx->SetEnabled(s.CheckEnabled);
        cbx->SetChecked(s.CheckChecked);
    } else {
        const int h = cbx->Height() + 4;
        cbx->SetVisible(false);
        pnl->SetHeight(pnl->Height() - h);
        btnOK->SetTop(btnOK->Top() - h);
        btnCancel->SetTop(btnCancel->Top() - h);
        SetClientHeight(ClientHeight() - h);
    }
    const bool captioned = !s.EditPrompt.isEmpty();
    lblEditPrompt->SetVisible(captioned);
    if (captioned) {
        lblEditPrompt->SetCaption(s.EditPrompt);
        lblEditPrompt->SetLeft(10);
    }
    if (s.EditResize && s.MaxLen > 0) {
        edInput->SetWidth(QFontMetrics(edInput->font()).horizontalAdvance(QString(s.MaxLen, QLatin1Char('W'))) + 8);
        if (captioned)
            edInput->SetLeft(lblEditPrompt->Left() + lblEditPrompt->Width() + 5);
    }
    int width = edInput->Width() + 20 + (captioned ? lblEditPrompt->Width() + 5 : 0);
    if (s.ShowCheck) {
        cbx->SetWidth(QFontMetrics(cbx->font()).horizontalAdvance(s.CheckCaption) + 20);
        width = std::max(width, cbx->Width() + 20);
    }
    width = std::max(width, btnOK->Width() + btnCancel->Width() + 26);
    pnl->SetWidth(width);
    if (s.RightAlign) {
        edInput->SetLeft(pnl->Width() - 10 - edInput->Width());
        cbx->SetLeft(pnl->Width() - 10 - cbx->Width());
        cbx->SetAlignment(taLeftJustify);
        if (captioned) {
            lblEditPrompt->SetAlignment(taRightJustify);
            lblEditPrompt->SetLeft(edInput->Left() - 5 - lblEditPrompt->Width());
        }
    }
    SetClientWidth(std::max(250, width + 20));
    btnCancel->SetLeft(ClientWidth() - 10 - btnCancel->Width());
    btnOK->SetLeft(btnCancel->Left() - 6 - btnOK->Width());
}

namespace {

bool Ask(const TChemDBInputForm::TSetup& setup, QString& value, bool* checked = nullptr)
{
    TChemDBInputForm form;
    form.Prepare(setup);
    if (form.ShowModal() != mrOk)
        return false;
    value = form.edInput->Text();
    if (checked)
        *checked = form.cbx->Checked();
    return true;
}

QString EditCaption(bool isEdit, const QString& itemName, const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    return Application->Title() + QStringLiteral(" - ") + (isEdit ? QStringLiteral("Edit a %1") : QStringLiteral("Add a %1")).arg(itemName);
}

} // namespace

namespace {

TChemDBInputForm::TSetup Setup(const QString& prompt, const QString& value, const QString& mask, int maxLen, const QString& caption,
                               bool rightAlign, bool editResize, const QString& editPrompt)
{
    TChemDBInputForm::TSetup s;
    s.Prompt = prompt;
    s.Value = value;
    s.Mask = mask;
    s.MaxLen = maxLen;
    s.Caption = caption;
    s.RightAlign = rightAlign;
    s.EditResize = editResize;
    s.EditPrompt = editPrompt;
    return s;
}

} // namespace

bool AskUser(const QString& prompt, const QString& mask, QString& value, const QString& caption, bool rightAlign, bool editResize,
             const QString& editPrompt)
{
    return Ask(Setup(prompt, value, mask, 0, caption, rightAlign, editResize, editPrompt), value);
}

bool AskUserProperLen(const QString& prompt, QString& value, int maxLen, const QString& mask, const QString& caption, bool rightAlign,
                      bool editResize, const QString& editPrompt)
{
    return Ask(Setup(prompt, QString(), mask, maxLen, caption, rightAlign, editResize, editPrompt), value);
}

bool AskUserProperLenPassword(const QString& prompt, QString& value, int maxLen, const QString& caption, bool rightAlign, bool editResize,
                              const QString& editPrompt)
{
    TChemDBInputForm::TSetup s = Setup(prompt, QString(), QString(), maxLen, caption, rightAlign, editResize, editPrompt);
    s.Password = true;
    return Ask(s, value);
}

bool AskUserProperLenWithEdit(bool isEdit, const QString& itemName, QString& value, int maxLen, const QString& mask, const QString& caption,
                              bool rightAlign, bool editResize, const QString& editPrompt)
{
    bool unused = false;
    return AskUserProperLenWithEditCbx(isEdit, itemName, value, maxLen, QString(), false, false, false, unused, mask, caption, rightAlign,
                                       editResize, editPrompt);
}

bool AskUserProperLenWithEditCbx(bool isEdit, const QString& itemName, QString& value, int maxLen, const QString& cbxCaption, bool showCbx,
                                 bool cbxEnabled, bool cbxChecked, bool& cbxResult, const QString& mask, const QString& caption,
                                 bool rightAlign, bool editResize, const QString& editPrompt)
{
    TChemDBInputForm::TSetup s = Setup(itemName, value, mask, maxLen, EditCaption(isEdit, itemName, caption), rightAlign, editResize, editPrompt);
    s.ShowCheck = showCbx;
    s.CheckCaption = cbxCaption;
    s.CheckEnabled = cbxEnabled;
    s.CheckChecked = cbxChecked;
    return Ask(s, value, &cbxResult);
}

QString ChemDBMaintenanceAccessCode()
{
    const QString stored = LookupSecret(AccessCodeKey);
    return stored.isEmpty() ? DefaultAccessCode : stored;
}

bool GetChemDBPassword(const QString& expectedCode)
{
    QString typed;
    if (!AskUserProperLenPassword(QStringLiteral("Enter Password"), typed, 10, Application->Title(), false, true, QStringLiteral("Password :")))
        return false;
    return !expectedCode.isEmpty() && typed.compare(expectedCode, Qt::CaseInsensitive) == 0;
}

} // namespace ChemDB
