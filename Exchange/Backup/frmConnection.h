#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TEdit;
class TLabel;
class TPageControl;
class TTabSheet;

// E-mail settings: the user's address, mail box login and attachment folder (per user), the mail
// servers and administrators' addresses (system-wide, written by an administrator only). Passwords
// are kept in the secret store (never in the settings, a log or on screen unmasked); older settings
// (the table EmailConnection, passwords kept as base64) are moved there once.

// Moves the old EmailConnection row into the settings, once per user: the address, login and password
// of the user (not in the multi-user client mode) and the servers and addresses of everyone. The
// password goes to the secret store and is removed from the table.
void MigrateEmailSettings();
// The "Connection Details" dialog; true when the user pressed OK.
bool ShowEmailSettings();

// The POP3 password of the user and the SMTP password of the system, from the secret store (a value
// an older version left in the settings as base64 is moved there first).
QString GetPOP3Password();
void SetPOP3Password(const QString& password);

class TfrmConnection : public T_KeyDlgForm {
public:
    explicit TfrmConnection(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmConnection"); }

    static QString GetSMTPPassword();
    static void SetSMTPPassword(const QString& password);

    // Fills the fields from the settings (the attachment folder stored at once when it is empty).
    void LoadSettings();
    // Stores the fields: the user's always, the system's for an administrator.
    void SaveSettings();

    TPageControl* PageControl1 = nullptr;
    TTabSheet* tsEmail = nullptr;
    TTabSheet* tsSystem = nullptr;
    TTabSheet* tsAdmin = nullptr;
    TEdit* Email = nullptr;
    TEdit* Pop3UserName = nullptr;
    TEdit* Pop3Password = nullptr;
    TEdit* AttachPath = nullptr;
    TButton* btnBrowse = nullptr;
    TEdit* POP3Host = nullptr;
    TEdit* POP3Port = nullptr;
    TEdit* SMTPHost = nullptr;
    TEdit* SMTPPort = nullptr;
    TEdit* SMTPLogin = nullptr;
    TEdit* SMTPPassword = nullptr;
    TEdit* EmailSysAdmin = nullptr;
    TEdit* EmailMapAdmin = nullptr;
    TEdit* EmailIARAdmin = nullptr;
    TEdit* EmailNotificationAdmin = nullptr;

private:
    void btnBrowseClick();
};
