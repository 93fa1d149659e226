#include "Shared/Shell/TavMessage.h"

#include "Shared/Shell/BaseForms.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

namespace {

TMsgDlgType DialogTypeOf(int messageType)
{
    switch (messageType) {
    case 0: return mtWarning;
    case 1: return mtError;
    case 3:
    case 4: return mtConfirmation;
    case 5: return mtInformation;
    default: return mtCustom;
    }
}

// The heading line stands above the message, as the box shows it.
QString BoxText(const QString& title, const QString& message)
{
    if (title.isEmpty())
        return message;
    if (message.isEmpty())
        return title;
    return title + QStringLiteral("\n\n") + message;
}

TModalResult ShowBox(const QString& caption, const QString& title, const QString& message, int messageType,
                     TMsgDlgButtons buttons, TModalResult defaultResult)
{
    TModalRequest r;
    r.Kind = mkMessage;
    r.Caption = caption;
    r.Text = BoxText(title, message);
    r.DlgType = DialogTypeOf(messageType);
    r.Buttons = buttons;
    r.DefaultResult = defaultResult;
    return ExecuteModal(r);
}

// The box's answer in the numbers callers compare with: 6 yes or OK, 7 no, 2 cancel or the close box.
int TavResultOf(TModalResult result)
{
    return result == mrYes || result == mrOk ? TavMsgYes : result == mrNo ? TavMsgNo : TavMsgCancel;
}

// The message box as a window of its own, for the choices whose buttons the caller names: a heading
// panel over the word-wrapped message, and the buttons in a column at the right.
class TfmTavMessage : public TForm {
public:
    TfmTavMessage(const QString& caption, const QString& title, const QString& message, int alignment)
        : TForm(nullptr, QStringLiteral("fmTavMessage"))
    {
        SetCaption(caption);
        SetDialogLook(*this, 381, 248);
        pnl = new TkxPanel(this, QStringLiteral("pnl"));
        pnl->SetTag(6);
        pnl->SetBounds(9, 10, 279, 228);
        pnl2 = new TkxPanel(pnl, QStringLiteral("pnl2"));
        pnl2->SetTag(1);
        pnl2->SetAlign(alTop);
        pnl2->SetHeight(30);
        pnl2->SetBevelOuter(bvNone);
        pnl2->SetCaption(title);
        lbl = new TLabel(pnl, QStringLiteral("lbl"));
        lbl->SetAutoSize(false);
        lbl->SetShowAccelChar(false);
        lbl->SetWordWrap(true);
        lbl->SetAlignment(alignment == 0 ? taLeftJustify : alignment == 1 ? taRightJustify : taCenter);
        lbl->SetBounds(10, 41, 259, 13);
        lbl->SetCaption(message);
        btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
        btOK->SetBounds(299, 9, 77, 22);
        btOK->SetModalResult(mrYes);
        btno = new TButton(this, QStringLiteral("btno"), QStringLiteral("&No"));
        btno->SetBounds(299, 38, 77, 22);
        btno->SetModalResult(mrNo);
        btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
        btCancel->SetBounds(299, 67, 77, 22);
        btCancel->SetModalResult(mrCancel);
        kxGlobalForm1 = new TkxGlobalForm(this);
    }

    // The height follows the wrapped message: the panel reaches 10 below the longer of the message
    // and the reference button, the window 10 below the panel.
    void Arrange(TButton* reference)
    {
        const int textHeight = lbl->heightForWidth(259) > 0 ? lbl->heightForWidth(259) : 13;
        lbl->SetHeight(textHeight);
        // A button shown below the reference one (Cancel of the custom choice) stays inside the panel.
        int buttons = reference->Top() + reference->Height();
        for (TButton* b : {btOK, btno, btCancel})
            if (!b->isHidden())
                buttons = std::max(buttons, b->Top() + b->Height());
        const int panelHeight = std::max(lbl->Top() + textHeight, buttons) + 10;
        pnl->SetHeight(panelHeight);
        SetClientHeight(pnl->Top() + panelHeight + 10);
    }

    TkxPanel* pnl = nullptr;
    TkxPanel* pnl2 = nullptr;
    TLabel* lbl = nullptr;
    TButton* btOK = nullptr;
    TButton* btno = nullptr;
    TButton* btCancel = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;
};

} // namespace

int AskCustomChoice(const QString& caption, const QString& title, const QString& message, const QString& firstCaption,
                    const QString& secondCaption, int /*messageType*/, int alignment)
{
    TfmTavMessage box(caption, title, message, alignment);
    box.btOK->SetCaption(firstCaption);
    box.btno->SetCaption(secondCaption);
    // The first button is the default and answers Escape too; only Cancel or the close box give 2.
    box.btOK->SetDefault(true);
    box.btOK->SetCancel(true);
    box.Arrange(box.btOK);
    return TavResultOf(box.ShowModal());
}

void ShowInfoMessage(const QString& caption, const QString& title, const QString& message, int messageType,
                     int /*alignment*/)
{
    ShowBox(caption, title, message, messageType, TMsgDlgButtons(mbOK), mrOk);
}

void ShowInfoMessageEx(const QString& caption, const QString& title, const QString& message, int messageType,
                       int alignment)
{
    ShowInfoMessage(caption, title, message, messageType, alignment);
}

int AskYesNoCancel(const QString& caption, const QString& title, const QString& message, int messageType, int /*alignment*/)
{
    return TavResultOf(ShowBox(caption, title, message, messageType, mbYesNoCancel, mrNo));
}

int AskYesNoCancelEx(const QString& caption, const QString& title, const QString& message, int messageType, int alignment)
{
    return AskYesNoCancel(caption, title, message, messageType, alignment);
}

int AskYesNoCancelDefaultYes(const QString& caption, const QString& title, const QString& message, int messageType,
                             int /*alignment*/)
{
    return TavResultOf(ShowBox(caption, title, message, messageType, mbYesNoCancel, mrYes));
}

int AskYesNoCancelDefaultNo(const QString& caption, const QString& title, const QString& message, int messageType,
                            int alignment)
{
    return AskYesNoCancel(caption, title, message, messageType, alignment);
}

int AskYesNo(const QString& caption, const QString& title, const QString& message, int messageType, int /*alignment*/)
{
    return TavResultOf(ShowBox(caption, title, message, messageType, mbYesNo, mrNo));
}

int AskYesNoDefaultYes(const QString& caption, const QString& title, const QString& message, int messageType,
                       int /*alignment*/)
{
    return TavResultOf(ShowBox(caption, title, message, messageType, mbYesNo, mrYes));
}
