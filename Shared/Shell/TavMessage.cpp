#include "Shared/Shell/TavMessage.h"

#include "src/Platform/Vcl/Dialogs.h"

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

} // namespace

void ShowInfoMessage(const QString& caption, const QString& title, const QString& message, int messageType,
                     int /*alignment*/)
{
    ShowBox(caption, title, message, messageType, TMsgDlgButtons(mbOK), mrOk);
}

int AskYesNoCancel(const QString& caption, const QString& title, const QString& message, int messageType, int /*alignment*/)
{
    const TModalResult result = ShowBox(caption, title, message, messageType, mbYesNoCancel, mrNo);
    return result == mrYes || result == mrOk ? TavMsgYes : result == mrNo ? TavMsgNo : TavMsgCancel;
}
