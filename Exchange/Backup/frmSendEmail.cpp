/*
 * Builds and runs a dialog that mails a set of files as one message over SMTP. Execute creates the
 * form, fills it, and either shows it modally or calls btnSendClick directly; both ways end in a
 * modal result, where mrOk means sent. btnSendClick composes the message, then loops over the
 * attempts to send it, reading the server settings afresh for each one. Meanwhile the client's
 * callbacks move the progress bar, write the status line and process events, so that a press of
 * Cancel can get through.
 */
#include "Exchange/Backup/frmSendEmail.h"

#include "Exchange/Backup/frmConnection.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ContactsSearch.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

namespace {

const QString NoAddress = QStringLiteral("Please specify the Email address");

// The label sits 3 pixels below the given top so that its text lines up with the edit in the same
// row: the subject row passes 40, its edit starts at 40 and its label at 43.
TLabel* FieldLabel(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* label = new TLabel(parent, QLatin1String(name), text);
    label->SetBounds(10, top + 3, 90, 16);
    return label;
}

} // namespace

TfrmSendEmail::TfrmSendEmail(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmSendEmail"))
{
    SetCaption(QStringLiteral("Send Email"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(480);
    SetClientHeight(360);

    pnlMain = new TPanel(this, QStringLiteral("pnlMain"));
    pnlMain->SetAlign(alClient);
    pnlMain->SetBevelOuter(bvNone);
    lblEmailTo = FieldLabel(pnlMain, "lblEmailTo", QStringLiteral("E-mail To:"), 10);
    QFont link = lblEmailTo->font();
    link.setUnderline(true);
    lblEmailTo->setFont(link);
    lblEmailTo->setStyleSheet(QStringLiteral("color: blue"));
    lblEmailTo->setCursor(Qt::PointingHandCursor);
    lblEmailTo->OnClick = [this](TObject*) { lblEmailToClick(); };
    edtEmailTo = new TEdit(pnlMain, QStringLiteral("edtEmailTo"));
    edtEmailTo->SetBounds(100, 10, 370, 22);
    lblSubject = FieldLabel(pnlMain, "lblSubject", QStringLiteral("Subject:"), 40);
    edtSubject = new TEdit(pnlMain, QStringLiteral("edtSubject"));
    edtSubject->SetBounds(100, 40, 370, 22);
    lblAttachedFile = FieldLabel(pnlMain, "lblAttachedFile", QStringLiteral("Attached File:"), 70);
    edtAttachedFile = new TEdit(pnlMain, QStringLiteral("edtAttachedFile"));
    edtAttachedFile->SetBounds(100, 70, 370, 22);
    edtAttachedFile->SetReadOnly(true);
    // Stays disabled for the life of the form: btnSendClick skips this edit when it enables the
    // fields again.
    edtAttachedFile->SetEnabled(false);
    lblMessage = FieldLabel(pnlMain, "lblMessage", QStringLiteral("Message:"), 100);
    MemoBody = new TMemo(pnlMain, QStringLiteral("MemoBody"));
    MemoBody->SetBounds(100, 100, 370, 170);
    MemoBody->SetScrollBars(ssVertical);

    auto* bottom = new TPanel(this, QStringLiteral("pnlButtons"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(70);
    bottom->SetBevelOuter(bvNone);
    pnlStatus = new TPanel(bottom, QStringLiteral("pnlStatus"));
    pnlStatus->SetBounds(10, 4, 300, 22);
    pnlStatus->SetAlignment(taLeftJustify);
    ProgressBar1 = new TProgressBar(bottom, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(320, 6, 150, 18);
    btnSend = new TButton(bottom, QStringLiteral("btnSend"), QStringLiteral("&Send"));
    btnSend->SetBounds(200, 36, 83, 25);
    btnSend->SetDefault(true);
    btnSend->OnClick = [this](TObject*) { btnSendClick(); };
    btnCancel = new TButton(bottom, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(290, 36, 83, 25);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
    btnSettings = new TButton(bottom, QStringLiteral("btnSettings"), QStringLiteral("&Settings..."));
    btnSettings->SetBounds(380, 36, 90, 25);
    btnSettings->OnClick = [this](TObject*) { btnSettingsClick(); };

    // FTotal counts the attachment sizes plus 4 but not the message text, so the bytes sent can
    // exceed it and the percentage is capped at 100. With FTotal 1000, 250 bytes sent show as 25.
    // The multiplication is done in 64 bits, since large attachments would overflow an int.
    FClient.OnWork = [this](qint64 sent) {
        RefreshActiveForm(true);
        ProgressBar1->SetPosition(FTotal > 0 ? int(qMin<qint64>(sent * 100 / FTotal, 100)) : 0);
    };
    // Send runs inside the button's handler, so events are processed here; without this the Cancel
    // button would not react until the transfer was over.
    FClient.OnIdle = [] { QApplication::processEvents(); };
    FClient.OnStatus = [this](const QString& status) {
        ResetBusyCursor();
        SetStatus(status);
    };
    DoCreate();
}

TfrmSendEmail::~TfrmSendEmail() = default;

void TfrmSendEmail::SetStatus(const QString& text)
{
    // Repainted at once, because the caller may go straight on into a long operation without
    // returning to the event loop.
    pnlStatus->SetCaption(QLatin1Char(' ') + text + QStringLiteral(" ..."));
    pnlStatus->repaint();
}

// Sends the message and reports through the modal result: mrOk when sent, mrCancel when given up.
// Where no result is set the dialog stays open for another press of Send. The placeholder address
// text is refused just like an empty field.
void TfrmSendEmail::btnSendClick()
{
    const QString to = edtEmailTo->Text();
    if (to.trimmed().isEmpty() || to.contains(NoAddress)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), NoAddress);
        edtEmailTo->SetFocus();
        return;
    }
    FTotal = 0;
    ProgressBar1->SetPosition(0);
    btnSend->SetEnabled(false);
    // Send and Cancel sit on the bottom panel, not on pnlMain, so this loop does not disable
    // Cancel while the transfer runs.
    for (QObject* child : pnlMain->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !dynamic_cast<TLabel*>(w))
            w->setEnabled(false);
    SetStatus(QStringLiteral("Sending Message"));

    TMailMessage message;
    // If the memo still holds exactly what the last press put there, FUserText keeps the text from
    // before the names were added; otherwise the user has edited it and the memo is taken as the
    // new text.
    if (FSentText.isNull() || MemoBody->Text() != FSentText)
        FUserText = MemoBody->Text();
    TStringList lines;
    lines.SetText(FUserText);
    for (const QString& file : Attachments) {
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        message.Attachments << file;
        // Names go in at the top and an empty line at the end for each file found. Files a.zip and
        // b.zip with the text "Hi" give b.zip, a.zip, Hi and two empty lines. Paths that are not
        // existing files are skipped without a message.
        lines.Insert(0, info.fileName());
        lines.Add(QString());
        FTotal += info.size();
    }
    MemoBody->SetText(lines.ToQStringList().join(QLatin1Char('\n')));
    // Read back from the memo rather than taken from the joined string, so that the comparison at
    // the next press is between two texts the control itself returned.
    FSentText = MemoBody->Text();
    QString body;
    for (const QString& line : lines.ToQStringList())
        body += line + QStringLiteral("\r\n");
    message.Body = body;
    message.From = GetConfigString(clUser, QStringLiteral("Email"), QString());
    message.To = {to};
    message.Subject = edtSubject->Text();
    FTotal += 4;

    // One pass per attempt. The settings are read inside the loop so that what the user changes in
    // ShowEmailSettings after a failed connection is used by the next pass.
    for (;;) {
        FClient.Host = GetConfigString(clSystem, QStringLiteral("SMTPHost"), QString());
        FClient.Port = GetConfigInteger(clSystem, QStringLiteral("SMTPPort"), 25);
        FClient.UserName = GetConfigString(clSystem, QStringLiteral("SMTPLogin"), QString());
        FClient.Password = FClient.UserName.isEmpty() ? QString() : TfrmConnection::GetSMTPPassword();
        PushBusyCursor();
        const TSmtpOutcome outcome = FClient.Send(message);
        ResetBusyCursor();
        if (outcome == TSmtpOutcome::Cancelled) {
            SetModalResult(mrCancel);
            break;
        }
        if (outcome == TSmtpOutcome::ConnectFailed) {
            const int answer = AskYesNoCancel(
                Caption(), QStringLiteral("Error"),
                QStringLiteral("Unable to connect to Host Mail Server.\n\n\"%1\"\n\nThe Mail Server Host details may be incomplete or invalid.\n\n"
                               "Please check your settings and try again.")
                        .arg(FClient.Host)
                    + QStringLiteral("\n\nDo you wish to continue?"),
                1);
            // Leaving here sets no modal result: a shown dialog stays open, and a silent send ends
            // with mrNone, which Execute reports as not sent.
            if (answer != TavMsgYes)
                break;
            if (!ShowEmailSettings()) {
                SetModalResult(mrCancel);
                break;
            }
            continue;
        }
        // Yes does not resend here; it leaves the dialog open so that the user can correct the
        // fields and press Send again. Any other answer closes it.
        if (outcome == TSmtpOutcome::Failed) {
            if (AskYesNoDefaultYes(Caption(), QStringLiteral("Error"),
                                   QStringLiteral("Unable to send Message!\n\n") + FClient.LastReply()
                                       + QStringLiteral("\n\nDo you wish to try again?"),
                                   1)
                != TavMsgYes)
                SetModalResult(mrCancel);
            break;
        }
        ProgressBar1->SetPosition(0);
        SetStatus(QString());
        // Silent suppresses just this success message; the error questions above appear in a
        // silent send too.
        if (!Silent)
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Message sent successfully."));
        SetModalResult(mrOk);
        break;
    }
    ProgressBar1->SetPosition(0);
    btnSend->SetEnabled(true);
    for (QObject* child : pnlMain->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != edtAttachedFile)
            w->setEnabled(true);
    SetStatus(QString());
}

void TfrmSendEmail::btnCancelClick()
{
    // With a transfer under way, Send returns to btnSendClick afterwards, and that method finishes
    // its own clean-up before the form goes.
    if (FClient.Sending())
        FClient.Cancel();
    SetModalResult(mrCancel);
}

void TfrmSendEmail::btnSettingsClick()
{
    ShowEmailSettings();
}

void TfrmSendEmail::lblEmailToClick()
{
    QString address;
    // An address the field already contains, in any letter case, is not added twice. A new one
    // replaces the placeholder text or is appended after "; ".
    if (!SelectContactEmail(address) || address.isEmpty())
        return;
    QString field = edtEmailTo->Text();
    if (field.toLower().contains(address.toLower()))
        return;
    field.remove(NoAddress, Qt::CaseInsensitive);
    field = field.trimmed();
    if (!field.isEmpty())
        field += QStringLiteral("; ");
    edtEmailTo->SetText(field + address);
}

// The address is passed in and out: an empty one is replaced by the configured bureau or QNB
// address, and the caller's variable takes the text of the field only when the message was sent.
bool TfrmSendEmail::Execute(const QStringList& attachments, const QString& subject, bool useBureauAddress, bool sendSilently,
                            QString& address)
{
    MigrateEmailSettings();
    TfrmSendEmail form(nullptr);
    form.Attachments = attachments;
    form.Silent = sendSilently;
    ResetBusyCursor();
    QString to = address;
    if (to.isEmpty())
        to = GetConfigString(clSystem, useBureauAddress ? QStringLiteral("BureauEmail") : QStringLiteral("QNBEmail"), QString());
    form.edtEmailTo->SetText(to);
    form.edtAttachedFile->SetText(attachments.size() < 2 ? attachments.value(0)
                                                         : QStringLiteral("[") + QStringLiteral("Multiple Attachments") + QStringLiteral("]"));
    form.edtSubject->SetText(subject);
    form.MemoBody->SetText(QString());
    bool sent = false;
    if (sendSilently) {
        // Cleared first, so that the result tested below can come from btnSendClick alone.
        form.SetModalResult(mrNone);
        form.btnSendClick();
        sent = form.ModalResult() == mrOk;
    } else {
        sent = form.ShowModal() == mrOk;
    }
    if (sent)
        address = form.edtEmailTo->Text();
    ResetBusyCursor();
    return sent;
}
