#include "Shared/Shell/InputForm.h"

#include "Shared/Shell/BaseForms.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>

TInputForm::TInputForm(TComponent* owner) : TForm(owner, QStringLiteral("InputForm"))
{
    SetCaption(QStringLiteral("Information Required..."));
    SetDialogLook(*this, 380, 142);
    SetConstraints(TSizeConstraints{250, 0, 0, 0});

    Panel2 = new TkxPanel(this, QStringLiteral("Panel2"));
    Panel2->SetTag(6);
    Panel2->SetColor(clSilver);
    Panel2->SetBounds(10, 10, 360, 90);
    lbPrompt = new TkxPanel(Panel2, QStringLiteral("lbPrompt"));
    lbPrompt->SetTag(1);
    lbPrompt->SetAlign(alTop);
    lbPrompt->SetHeight(32);
    lbPrompt->SetBevelOuter(bvNone);
    lblEditPrompt = new TLabel(Panel2, QStringLiteral("lblEditPrompt"));
    lblEditPrompt->SetBounds(4, 45, 0, 13);
    lblEditPrompt->SetVisible(false);
    edInput = new TEdit(Panel2, QStringLiteral("edInput"));
    edInput->SetBounds(10, 41, 340, 22);
    edInput->OnKeyPress = [this](TObject*, QChar& key) { edInputKeyPress(key); };
    cbx = new TCheckBox(Panel2, QStringLiteral("cbx"));
    cbx->SetBounds(10, 67, 340, 17);
    OK = new TButton(this, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(295, 111, 75, 25);
    OK->SetDefault(true);
    OK->SetModalResult(mrOk);
    Cancel = new TButton(this, QStringLiteral("Cancel"), QStringLiteral("&Cancel"));
    Cancel->SetBounds(209, 111, 75, 25);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetCancel(true);
    kxGlobalForm1 = new TkxGlobalForm(this);
    SetActiveControl(edInput);
    SetPictureMask(QString());
    SetRejectedChars(QString());
    DoCreate();
}

void TInputForm::SetPictureMask(const QString& mask)
{
    FMask = mask.isEmpty() ? DefaultInputMask : mask == QLatin1String("--") ? QString() : mask;
    edInput->setValidator(FMask.isEmpty() ? nullptr : new TPictureValidator(FMask, edInput));
}

void TInputForm::SetRejectedChars(const QString& chars)
{
    FRejected = chars.isEmpty() ? DefaultRejectedChars : chars;
}

void TInputForm::edInputKeyPress(QChar& key)
{
    if (key.isNull())
        return;
    if (FRejected.contains(key) || key.unicode() > 128)
        key = QChar();
}

void TInputForm::Arrange(bool showCheckBox, const QString& editLabel, int maxLength, bool fitWidth, bool rightAlign)
{
    if (!showCheckBox) {
        const int shift = cbx->Height();
        cbx->SetVisible(false);
        Panel2->SetHeight(Panel2->Height() - shift);
        OK->SetTop(OK->Top() - shift);
        Cancel->SetTop(Cancel->Top() - shift);
        SetClientHeight(ClientHeight() - shift);
    }
    const bool labelShown = !editLabel.isEmpty();
    lblEditPrompt->SetCaption(editLabel);
    lblEditPrompt->SetLeft(10);
    lblEditPrompt->SetVisible(labelShown);
    const QFontMetrics metrics(edInput->font());
    if (fitWidth && maxLength > 0)
        edInput->SetWidth(maxLength * metrics.horizontalAdvance(QLatin1Char('W')));
    if (labelShown)
        edInput->SetLeft(lblEditPrompt->Left() + lblEditPrompt->Width() + 5);
    if (rightAlign) {
        edInput->SetLeft(Panel2->Width() - edInput->Width() - 10);
        cbx->setLayoutDirection(Qt::RightToLeft);
        cbx->SetWidth(QFontMetrics(cbx->font()).horizontalAdvance(StripAccelChars(cbx->Caption())) + 20);
        cbx->SetLeft(Panel2->Width() - cbx->Width() - 10);
        lblEditPrompt->SetAlignment(taRightJustify);
        if (labelShown)
            lblEditPrompt->SetLeft(edInput->Left() - 5 - lblEditPrompt->Width());
    }
    int needed = edInput->Width() + 20 + (labelShown ? lblEditPrompt->Width() : 0);
    if (showCheckBox)
        needed = qMax(needed, cbx->Width() + 20);
    const TAnchors fieldAnchors = rightAlign ? (akTop | akRight) : (akTop | akLeft);
    for (TControl* control : std::initializer_list<TControl*>{edInput, lblEditPrompt, cbx})
        control->SetAnchors(fieldAnchors);
    Panel2->SetAnchors(akLeft | akTop | akRight | akBottom);
    OK->SetAnchors(akTop | akRight);
    Cancel->SetAnchors(akTop | akRight);
    SetClientWidth(needed + 20);
}

namespace {

bool RunInput(TInputForm& form, QString& value, bool* ticked)
{
    if (form.ShowModal() != mrOk)
        return false;
    value = form.edInput->Text();
    if (ticked)
        *ticked = form.cbx->Checked();
    return true;
}

void SetUp(TInputForm& form, const QString& prompt, const QString& mask, const QString& text, int maxLength,
           const QString& caption, const QString& rejected)
{
    if (!caption.isEmpty())
        form.SetCaption(caption);
    form.SetPictureMask(mask);
    form.SetRejectedChars(rejected);
    form.edInput->SetText(text);
    if (maxLength > 0)
        form.edInput->SetMaxLength(maxLength);
    form.lbPrompt->SetCaption(prompt);
}

} // namespace

bool InputText(const QString& Prompt, const QString& PictureMask, QString& Value, const QString& Caption, bool RightAlign,
               bool FitWidth, const QString& EditLabel, const QString& RejectedChars)
{
    TInputForm form;
    SetUp(form, Prompt, PictureMask, Value, 0, Caption, RejectedChars);
    form.Arrange(false, EditLabel, 0, FitWidth, RightAlign);
    return RunInput(form, Value, nullptr);
}

bool InputTextLimited(const QString& Prompt, QString& Value, int MaxLength, const QString& PictureMask, const QString& Caption,
                      bool RightAlign, bool FitWidth, const QString& EditLabel, const QString& RejectedChars)
{
    TInputForm form;
    SetUp(form, Prompt, PictureMask, QString(), MaxLength, Caption, RejectedChars);
    form.Arrange(false, EditLabel, MaxLength, FitWidth, RightAlign);
    return RunInput(form, Value, nullptr);
}

bool InputItemName(bool Editing, const QString& ItemName, QString& Value, int MaxLength, const QString& PictureMask,
                   const QString& Caption, bool RightAlign, bool FitWidth, const QString& EditLabel, const QString& RejectedChars)
{
    bool ticked = false;
    return InputItemNameWithOption(Editing, ItemName, Value, MaxLength, QString(), false, false, false, ticked, PictureMask,
                                   Caption, RightAlign, FitWidth, EditLabel, RejectedChars);
}

bool InputItemNameWithOption(bool Editing, const QString& ItemName, QString& Value, int MaxLength,
                             const QString& CheckBoxCaption, bool ShowCheckBox, bool CheckBoxEnabled, bool InitiallyTicked,
                             bool& Ticked, const QString& PictureMask, const QString& Caption, bool RightAlign, bool FitWidth,
                             const QString& EditLabel, const QString& RejectedChars)
{
    TInputForm form;
    const QString caption = !Caption.isEmpty() ? Caption
                                               : Application->Title() + QStringLiteral(" - ")
                                                     + (Editing ? QStringLiteral("Edit a %1") : QStringLiteral("Add a %1")).arg(ItemName);
    SetUp(form, ItemName, PictureMask, Value, MaxLength, caption, RejectedChars);
    if (ShowCheckBox) {
        form.cbx->SetCaption(CheckBoxCaption);
        form.cbx->SetEnabled(CheckBoxEnabled);
        form.cbx->SetChecked(InitiallyTicked);
    }
    form.Arrange(ShowCheckBox, EditLabel, MaxLength, FitWidth, RightAlign);
    return RunInput(form, Value, ShowCheckBox ? &Ticked : nullptr);
}
