/*
 * Keeps the e-mail connection details in per-user settings, system-wide settings and a secret
 * store that holds the two passwords. ShowEmailSettings drives the dialog: it runs the migration
 * from the EmailConnection table, loads the settings into the edit fields, shows the form and
 * writes the fields back on OK. Password reads go through StoredPassword, which also moves over a
 * value left in the settings, so a read can write. The system-wide fields depend on IsAdminUser,
 * asked when the form is built and again on saving.
 */
#include "Exchange/Backup/frmConnection.h"

#include "Shared/Shell/FolderPicker.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QByteArray>

namespace {

// These names serve twice, as keys in the secret store and as names of the old base64 settings.
// After a rename, passwords already stored under the old name would no longer be found.
const QString POP3Key = QStringLiteral("POP3Password");
const QString SMTPKey = QStringLiteral("SMTPPassword");

// A password from the secret store; one an older version kept in the settings (base64) moves there.
QString StoredPassword(TConfigLocation location, const QString& key)
{
    // The secret store wins; the settings are consulted when it has nothing under the key. The
    // store is asked by key alone, so location matters just for the old copy.
    const QString secret = LookupSecret(key);
    if (!secret.isEmpty())
        return secret;
    const QString old = GetConfigString(location, key, QString());
    if (old.isEmpty())
        return QString();
    const QString password = QString::fromUtf8(QByteArray::fromBase64(old.toLatin1()));
    // The secret is stored before the setting is blanked. In the other order, a failure between
    // the two steps would leave the password in neither place.
    StoreSecret(key, password, QStringLiteral("TAV e-mail password"));
    SetConfigString(location, key, QString());
    return password;
}

// Writes the secret, then blanks an old copy in the settings. Without the second step an emptied
// password would not last: the next StoredPassword would find no secret, fall back to the base64
// text and bring the old password back.
void StorePassword(TConfigLocation location, const QString& key, const QString& password)
{
    StoreSecret(key, password, QStringLiteral("TAV e-mail password"));
    if (!GetConfigString(location, key, QString()).isEmpty())
        SetConfigString(location, key, QString());
}

// A port typed as text; the default when it is not a whole number.
int PortOf(const QString& text, int defaultPort)
{
    // Surrounding spaces are dropped first: " 587 " gives 587, while "", "abc" and "25a" leave ok
    // false and give the default.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : defaultPort;
}

} // namespace

QString GetPOP3Password()
{
    return StoredPassword(clUser, POP3Key);
}

void SetPOP3Password(const QString& password)
{
    StorePassword(clUser, POP3Key, password);
}

QString TfrmConnection::GetSMTPPassword()
{
    return StoredPassword(clSystem, SMTPKey);
}

void TfrmConnection::SetSMTPPassword(const QString& password)
{
    StorePassword(clSystem, SMTPKey, password);
}

// Copies the row into strings first and writes the settings afterwards. The SQL Server edition,
// and a user whose MigratedEmail is already set, return before the table is touched.
void MigrateEmailSettings()
{
    if (EditionFlags.SqlServerEdition || GetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), false))
        return;
    QString address, login, password, qnb, bureau, pop3Port, smtpHost, smtpPort;
    {
        const auto row = OpenClientsQuery(QStringLiteral("SELECT * FROM EmailConnection"), false);
        if (!row->IsEmpty()) {
            // FindField gives null for a column the table lacks; such a field then counts as empty
            // instead of stopping the migration.
            const auto text = [&](const char* field) {
                TField* f = row->FindField(QString::fromLatin1(field));
                return f ? f->AsString() : QString();
            };
            address = text("EmailAddress");
            login = text("IncomingUserID");
            password = text("IncomingPassword");
            qnb = text("QNBEmailAddress");
            bureau = text("BureauServiceEmailAddress");
            pop3Port = text("IncomingPort");
            smtpHost = text("OutgoingHost");
            smtpPort = text("OutgoingPort");
        }
    }
    if (!IsMultiClientMultiUser()) {
        SetConfigString(clUser, QStringLiteral("Email"), address);
        SetConfigString(clUser, QStringLiteral("POPPUserName"), login);
        SetPOP3Password(password);
    }
    SetConfigString(clSystem, QStringLiteral("QnbEMail"), qnb);
    SetConfigString(clSystem, QStringLiteral("BureauEmail"), bureau);
    // An empty or non-numeric port in the table becomes 110 here and 25 for SMTP below, so both
    // settings hold a number even when no row was found.
    SetConfigInteger(clSystem, QStringLiteral("POP3Port"), PortOf(pop3Port, 110));
    SetConfigString(clSystem, QStringLiteral("SMTPHost"), smtpHost);
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), PortOf(smtpPort, 25));
    // The old table kept the password in the clear: nothing reads it any more.
    if (!password.isEmpty()) {
        TkxQuery clear;
        clear.SetDatabaseName(ClientBudgetDatabaseName());
        clear.SetSQLText(QStringLiteral("UPDATE EmailConnection SET IncomingPassword = NULL"));
        clear.ExecSQL();
    }
    // Set last: an exception in a step above leaves the flag unset, and the migration is tried
    // again the next time.
    SetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), true);
}

// --- the dialog -----------------------------------------------------------------------------------

namespace {

TEdit* Field(QWidget* parent, const char* name, const QString& caption, int top, int labelWidth = 110, int width = 230)
{
    // The label is named after its edit, "lblEmail" for "Email". The form's constructor finds it
    // by that name to show or hide both together, so the prefix must stay the same in both places.
    auto* label = new TLabel(parent, QStringLiteral("lbl") + QLatin1String(name), caption);
    label->SetBounds(10, top + 3, labelWidth, 16);
    auto* edit = new TEdit(parent, QLatin1String(name));
    edit->SetBounds(10 + labelWidth, top, width, 22);
    return edit;
}

} // namespace

// Builds the pages with empty fields; the values come later from LoadSettings. Rights and firm
// flags hide pages and rows but do not stop them from being created, so LoadSettings and
// SaveSettings can use every field without a null check.
TfrmConnection::TfrmConnection(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("frmConnection"))
{
    SetCaption(QStringLiteral("Connection Details"));
    SetClientWidth(420);
    SetClientHeight(300);
    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(alClient);

    tsEmail = new TTabSheet(PageControl1, QStringLiteral("tsEmail"), QStringLiteral("Email Settings"));
    Email = Field(tsEmail, "Email", QStringLiteral("E-mail"), 16);
    Pop3UserName = Field(tsEmail, "Pop3UserName", QStringLiteral("POP3 Login"), 46);
    Pop3Password = Field(tsEmail, "Pop3Password", QStringLiteral("POP3 Password"), 76);
    Pop3Password->SetPasswordChar(QLatin1Char('*'));
    AttachPath = Field(tsEmail, "AttachPath", QStringLiteral("Attach File Path"), 106);
    AttachPath->SetReadOnly(true);
    AttachPath->setStyleSheet(QStringLiteral("color: gray"));
    btnBrowse = new TButton(tsEmail, QStringLiteral("btnBrowse"), QStringLiteral("..."));
    // Placed from the bounds of the edit, 120 + 230 + 4 = 354, so the button follows when the
    // default widths in Field change.
    btnBrowse->SetBounds(AttachPath->Left() + AttachPath->Width() + 4, 106, 26, 22);
    btnBrowse->OnClick = [this](TObject*) { btnBrowseClick(); };

    tsSystem = new TTabSheet(PageControl1, QStringLiteral("tsSystem"), QStringLiteral("System Settings"));
    auto* pop3 = new TGroupBox(tsSystem, QStringLiteral("gbPOP3"), QStringLiteral("POP3 Details "));
    pop3->SetBounds(8, 8, 396, 80);
    POP3Host = Field(pop3, "POP3Host", QStringLiteral("POP3 Host"), 20, 100);
    POP3Port = Field(pop3, "POP3Port", QStringLiteral("POP3 Port"), 48, 100, 70);
    auto* smtp = new TGroupBox(tsSystem, QStringLiteral("gbSMTP"), QStringLiteral("SMTP Details "));
    smtp->SetBounds(8, 94, 396, 136);
    SMTPHost = Field(smtp, "SMTPHost", QStringLiteral("SMTP Host"), 20, 100);
    SMTPPort = Field(smtp, "SMTPPort", QStringLiteral("SMTP Port"), 48, 100, 70);
    SMTPLogin = Field(smtp, "SMTPLogin", QStringLiteral("SMTP Login"), 76, 100);
    SMTPPassword = Field(smtp, "SMTPPassword", QStringLiteral("SMTP Password"), 104, 100);
    SMTPPassword->SetPasswordChar(QLatin1Char('*'));

    tsAdmin = new TTabSheet(PageControl1, QStringLiteral("tsAdmin"), QStringLiteral("Admin Emails"));
    auto* title = new TLabel(tsAdmin, QStringLiteral("lblAdminTitle"), QStringLiteral("EMail addresses for administrators:"));
    title->SetBounds(10, 10, 380, 16);
    EmailSysAdmin = Field(tsAdmin, "EmailSysAdmin", QStringLiteral("Systems Administrator"), 36, 150, 240);
    EmailMapAdmin = Field(tsAdmin, "EmailMapAdmin", QStringLiteral("Mapping Administrator"), 66, 150, 240);
    EmailIARAdmin = Field(tsAdmin, "EmailIARAdmin", QStringLiteral("IAR Administrator"), 96, 150, 240);
    EmailNotificationAdmin = Field(tsAdmin, "EmailNotificationAdmin", QStringLiteral("Notifications Administrator"), 126, 150, 240);

    const bool admin = IsAdminUser();
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    const bool notifications = ProgramFlags.NotificationsAdminFlag;
    tsSystem->SetTabVisible(admin);
    for (TEdit* e : {POP3Host, POP3Port, SMTPHost, SMTPPort, SMTPLogin, SMTPPassword})
        e->SetEnabled(admin);
    // The page needs an administrator and at least one of the two flags; with neither it would
    // show a title above no rows.
    tsAdmin->SetTabVisible(admin && (orvane || notifications));
    // The rows of the administrators each firm flag names, with their labels.
    const auto showRow = [this](TEdit* edit, bool visible) {
        edit->SetVisible(visible);
        if (auto* label = findChild<TLabel*>(QStringLiteral("lbl") + edit->objectName()))
            label->SetVisible(visible);
    };
    for (TEdit* e : {EmailSysAdmin, EmailMapAdmin, EmailIARAdmin})
        showRow(e, orvane);
    showRow(EmailNotificationAdmin, notifications);
    PageControl1->SetActivePage(tsEmail);
    DoCreate();
}

// Has to run before the form is shown: SaveSettings writes back whatever the fields hold, so
// fields left unfilled would store blanks over the existing settings.
void TfrmConnection::LoadSettings()
{
    QString path = GetConfigString(clUser, QStringLiteral("ImportPath"), QString());
    if (path.isEmpty()) {
        path = GetUserPath() + QStringLiteral("EmailAttachments");
        SetConfigString(clUser, QStringLiteral("ImportPath"), path);
    }
    // The stored path may or may not end in a delimiter, depending on whether it came from the
    // default above, this field or the folder picker.
    AttachPath->SetText(IncludeTrailingPathDelimiter(path));
    Email->SetText(GetConfigString(clUser, QStringLiteral("Email"), QString()));
    Pop3UserName->SetText(GetConfigString(clUser, QStringLiteral("POPPUserName"), QString()));
    Pop3Password->SetText(GetPOP3Password());
    POP3Host->SetText(GetConfigString(clSystem, QStringLiteral("POP3Host"), QString()));
    POP3Port->SetText(QString::number(GetConfigInteger(clSystem, QStringLiteral("POP3Port"), 110)));
    SMTPHost->SetText(GetConfigString(clSystem, QStringLiteral("SMTPHost"), QString()));
    SMTPPort->SetText(QString::number(GetConfigInteger(clSystem, QStringLiteral("SMTPPort"), 25)));
    SMTPLogin->SetText(GetConfigString(clSystem, QStringLiteral("SMTPLogin"), QString()));
    SMTPPassword->SetText(GetSMTPPassword());
    EmailSysAdmin->SetText(GetConfigString(clSystem, QStringLiteral("EmailSysAdmin"), QString()));
    EmailMapAdmin->SetText(GetConfigString(clSystem, QStringLiteral("EmailMapAdmin"), QString()));
    EmailIARAdmin->SetText(GetConfigString(clSystem, QStringLiteral("EmailIARAdmin"), QString()));
    EmailNotificationAdmin->SetText(GetConfigString(clSystem, QStringLiteral("EmailNotificationAdmin"), QString()));
}

void TfrmConnection::SaveSettings()
{
    SetConfigString(clUser, QStringLiteral("ImportPath"), AttachPath->Text());
    SetConfigString(clUser, QStringLiteral("Email"), Email->Text());
    SetConfigString(clUser, QStringLiteral("POPPUserName"), Pop3UserName->Text());
    SetPOP3Password(Pop3Password->Text());
    // Other users stop here with their own values stored. For them the constructor has hidden the
    // system page and disabled its fields.
    if (!IsAdminUser())
        return;
    SetConfigString(clSystem, QStringLiteral("POP3Host"), POP3Host->Text());
    SetConfigInteger(clSystem, QStringLiteral("POP3Port"), PortOf(POP3Port->Text(), 110));
    SetConfigString(clSystem, QStringLiteral("SMTPHost"), SMTPHost->Text());
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), PortOf(SMTPPort->Text(), 25));
    SetConfigString(clSystem, QStringLiteral("SMTPLogin"), SMTPLogin->Text());
    SetSMTPPassword(SMTPPassword->Text());
    if (ProgramFlags.OrvaneCompanyFlag) {
        SetConfigString(clSystem, QStringLiteral("EmailSysAdmin"), EmailSysAdmin->Text());
        SetConfigString(clSystem, QStringLiteral("EmailMapAdmin"), EmailMapAdmin->Text());
        SetConfigString(clSystem, QStringLiteral("EmailIARAdmin"), EmailIARAdmin->Text());
    } else if (ProgramFlags.NotificationsAdminFlag) {
        SetConfigString(clSystem, QStringLiteral("EmailNotificationAdmin"), EmailNotificationAdmin->Text());
    }
}

void TfrmConnection::btnBrowseClick()
{
    QString folder;
    // When SelectFolder returns false the old path stays. One trailing slash is cut, so "/home/a/"
    // becomes "/home/a", but "/" alone is kept: cutting it would leave an empty path, which
    // LoadSettings replaces with the default folder.
    if (SelectFolder(AttachPath->Text(), folder, this, QStringLiteral("Attach File Path")))
        AttachPath->SetText(folder.endsWith(QLatin1Char('/')) && folder.size() > 1 ? folder.chopped(1) : folder);
}

bool ShowEmailSettings()
{
    MigrateEmailSettings();
    TfrmConnection form(nullptr);
    form.LoadSettings();
    // A cancelled dialog skips SaveSettings, yet what the migration and LoadSettings have already
    // stored remains.
    if (form.ShowModal() != mrOk)
        return false;
    form.SaveSettings();
    return true;
}
