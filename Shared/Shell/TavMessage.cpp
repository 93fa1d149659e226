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

} // namespace

void ShowInfoMessage(const QString& caption, const QString& title, const QString& message, int messageType,
                     int /*alignment*/)
{
    TModalRequest r;
    r.Kind = mkMessage;
    r.Caption = caption;
    r.Text = BoxText(title, message);
    r.DlgType = DialogTypeOf(messageType);
    r.Buttons = TMsgDlgButtons(mbOK);
    r.DefaultResult = mrOk;
    ExecuteModal(r);
}
