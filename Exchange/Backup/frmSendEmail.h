#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Mail/Smtp.h"

#include <QStringList>

class TButton;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TProgressBar;

// The "Send Email" form: files sent as attachments of one message through the configured SMTP server,
// the user choosing the addressee, subject and text (or none of it, when sent silently). Cancel stops
// a transfer under way.
class TfrmSendEmail : public T_KeyForm {
public:
    explicit TfrmSendEmail(TComponent* owner = nullptr);
    ~TfrmSendEmail() override;
    QString ClassName() const override { return QStringLiteral("TfrmSendEmail"); }

    // The routine the program's ShowSendEmail runs.
    static bool Execute(const QStringList& attachments, const QString& subject, bool useBureauAddress, bool sendSilently,
                        QString& address);

    TPanel* pnlMain = nullptr;
    TLabel* lblEmailTo = nullptr;
    TEdit* edtEmailTo = nullptr;
    TLabel* lblSubject = nullptr;
    TEdit* edtSubject = nullptr;
    TLabel* lblAttachedFile = nullptr;
    TEdit* edtAttachedFile = nullptr;
    TLabel* lblMessage = nullptr;
    TMemo* MemoBody = nullptr;
    TPanel* pnlStatus = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TButton* btnSend = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnSettings = nullptr;

    QStringList Attachments;
    bool Silent = false;

    void btnSendClick();
    void btnCancelClick();
    void btnSettingsClick();
    void lblEmailToClick();
    void SetStatus(const QString& text);

private:
    TSmtpClient FClient;
    qint64 FTotal = 0;
    // What the user wrote, and the text the last press of Send made of it (file names added), so that
    // another press does not add the names twice.
    QString FUserText;
    QString FSentText;
};
