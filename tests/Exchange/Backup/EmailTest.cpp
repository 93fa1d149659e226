// E-mail: the settings (moved from the old table once, passwords only in the secret store, the
// system's settings an administrator's alone) and sending through a real SMTP server on this computer:
// attachments byte for byte, the server's refusal shown, an unreachable server, no login in the clear,
// certificates checked, no line breaks in headers, and Cancel while a transfer waits.

#include "Exchange/Backup/frmConnection.h"
#include "Exchange/Backup/frmSendEmail.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/SendEmail.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Support/MailServer.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using TestMail::FreePort;
using TestMail::TMailServer;
using TestMail::WaitForPort;

class Email : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        UseSecretFile(folder.File(QStringLiteral("config/Secrets.json")));
        SetUserIsAdmin(true);
        SetConfigString(clUser, QStringLiteral("Email"), QStringLiteral("farm@example.com"));
        SetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), true);
        SetConfigString(clSystem, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
    }
    void TearDown() override
    {
        UseSecretFile(QString());
        SetMultiClientMultiUser(false);
        DatasetFixture::TearDown();
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.File(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString Shown() const { return Dialogs.Shown.join(QLatin1Char('\n')); }
};

} // namespace

// Sent without the form to two addressees: the sender, both addressees, the text naming the second
// file first and ending with two empty lines, and both files byte for byte; a missing file left out.
TEST_F(Email, SilentMessageWithTwoAttachments)
{
    TMailServer server(folder.Path(), QStringLiteral("Mailbox"));
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), server.Port);
    QByteArray binary;
    for (int i = 0; i < 5000; ++i)
        binary.append(char(i % 256));
    const QString a = File(QStringLiteral("report.pdf"), "%PDF-1.4 first\r\nline\n");
    const QString b = File(QStringLiteral("backup.zip"), binary);
    QString address = QStringLiteral("a@example.com; b@example.org");
    ASSERT_TRUE(ShowSendEmail({a, b, folder.File(QStringLiteral("gone.txt"))}, QStringLiteral("Backup of Home Farm"), true, true, address));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Shown().toStdString();
    EXPECT_EQ(address, QStringLiteral("a@example.com; b@example.org"));
    const QJsonArray messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject m = messages[0].toObject();
    EXPECT_EQ(m["from"].toString(), QStringLiteral("farm@example.com"));
    EXPECT_TRUE(m["rcpt"].toString().contains(QLatin1String("a@example.com"))) << m["rcpt"].toString().toStdString();
    EXPECT_TRUE(m["rcpt"].toString().contains(QLatin1String("b@example.org")));
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("Backup of Home Farm"));
    EXPECT_EQ(m["body"].toString().replace(QLatin1String("\r\n"), QLatin1String("\n")), QStringLiteral("backup.zip\nreport.pdf\n\n\n"));
    const QJsonArray files = m["files"].toArray();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].toArray()[0].toString(), QStringLiteral("report.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(files[0].toArray()[1].toString().toLatin1()), QByteArray("%PDF-1.4 first\r\nline\n"));
    EXPECT_EQ(files[1].toArray()[0].toString(), QStringLiteral("backup.zip"));
    EXPECT_EQ(QByteArray::fromBase64(files[1].toArray()[1].toString().toLatin1()), binary);
}

// The form: the bureau's address by default, "[Multiple Attachments]", and the server's refusal of the
// addressee shown with its reply; Yes lets Send be pressed again, No gives up.
TEST_F(Email, RefusalIsShownWithTheServersReply)
{
    TMailServer server(folder.Path(), QStringLiteral("Refuse"));
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), server.Port);
    SetConfigString(clSystem, QStringLiteral("BureauEmail"), QStringLiteral("bureau@example.com"));
    const QString a = File(QStringLiteral("a.txt"), "a"), b = File(QStringLiteral("b.txt"), "b");
    TTestScript script;
    QString memo;
    script.ExpectForm(QStringLiteral("frmSendEmail")).Do([&](TForm& f) {
        EXPECT_EQ(FindControl<TEdit>(&f, "edtEmailTo")->Text(), QStringLiteral("bureau@example.com"));
        EXPECT_EQ(FindControl<TEdit>(&f, "edtAttachedFile")->Text(), QStringLiteral("[Multiple Attachments]"));
        FindControl<TMemo>(&f, "MemoBody")->SetText(QStringLiteral("Hello"));
        ClickFormButton(f, QStringLiteral("btnSend")); // refused, Yes: the form stays open
        ClickFormButton(f, QStringLiteral("btnSend")); // refused, No
        memo = FindControl<TMemo>(&f, "MemoBody")->Text();
    });
    script.ExpectMessage(QStringLiteral("Unable to send Message!")).Answer(mrYes);
    QString seen;
    script.ExpectMessage(QStringLiteral("Unable to send Message!")).Handle([&](TModalRequest& r) {
        seen = r.Text;
        return mrNo;
    });
    QString address;
    EXPECT_FALSE(TfrmSendEmail::Execute({a, b}, QStringLiteral("Files"), true, false, address));
    EXPECT_TRUE(seen.contains(QLatin1String("550 5.1.1 No such user here"))) << seen.toStdString() << "|";
    EXPECT_TRUE(seen.endsWith(QLatin1String("Do you wish to try again?")));
    EXPECT_EQ(memo, QStringLiteral("b.txt\na.txt\nHello\n\n")) << "a second press adds the file names once";
}

// A server that cannot be reached: Yes opens the settings, whose Cancel ends it all with false.
TEST_F(Email, UnreachableServerAsksForTheSettings)
{
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), FreePort());
    const QString a = File(QStringLiteral("a.txt"), "a");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSendEmail")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btnSend")); });
    script.ExpectMessage(QStringLiteral("Unable to connect to Host Mail Server.")).WithText(QStringLiteral("\"127.0.0.1\"")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("frmConnection")).Click(QStringLiteral("btCancel"));
    QString address = QStringLiteral("x@example.com");
    EXPECT_FALSE(TfrmSendEmail::Execute({a}, QStringLiteral("Files"), false, false, address));
}

// What is never sent: a login over a connection that cannot be made secure, a message to a server
// whose certificate no authority vouches for, a subject that would add header lines.
TEST_F(Email, NothingInsecureIsSent)
{
    const QString a = File(QStringLiteral("a.txt"), "a");
    {
        QDir().mkpath(folder.File(QStringLiteral("plain")));
        TMailServer server(folder.File(QStringLiteral("plain")), QStringLiteral("Mailbox"));
        SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), server.Port);
        SetConfigString(clSystem, QStringLiteral("SMTPLogin"), QStringLiteral("farm"));
        TfrmConnection::SetSMTPPassword(QStringLiteral("s3cret"));
        Dialogs.Answer = mrNo;
        QString address = QStringLiteral("x@example.com");
        EXPECT_FALSE(ShowSendEmail({a}, QStringLiteral("Login"), false, true, address));
        EXPECT_TRUE(Shown().contains(QLatin1String("Unable to send Message!"))) << Shown().toStdString();
        EXPECT_FALSE(Shown().contains(QLatin1String("s3cret")));
        SetConfigString(clSystem, QStringLiteral("SMTPLogin"), QString());
        Dialogs.Shown.clear();
        address = QStringLiteral("x@example.com");
        EXPECT_FALSE(ShowSendEmail({a}, QStringLiteral("Hi\r\nBcc: other@example.com"), false, true, address));
        EXPECT_TRUE(Shown().contains(QLatin1String("line break"))) << Shown().toStdString();
        EXPECT_TRUE(server.Messages().isEmpty());
    }
    // A server offering STARTTLS with a certificate of its own making.
    const QString key = folder.File(QStringLiteral("key.pem")), cert = folder.File(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                              QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                                              QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    QDir().mkpath(folder.File(QStringLiteral("tls")));
    TMailServer server(folder.File(QStringLiteral("tls")), QStringLiteral("Mailbox"), {QStringLiteral("--tlscert"), cert, QStringLiteral("--tlskey"), key});
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), server.Port);
    Dialogs.Shown.clear();
    QString address = QStringLiteral("x@example.com");
    EXPECT_FALSE(ShowSendEmail({a}, QStringLiteral("Secure"), false, true, address));
    EXPECT_TRUE(Shown().contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << Shown().toStdString();
    EXPECT_TRUE(server.Messages().isEmpty());
}

// Cancel while the server keeps the transfer waiting closes the form at once.
TEST_F(Email, CancelStopsAWaitingTransfer)
{
    const int port = FreePort();
    QProcess silent;
    silent.start(PythonWith(QStringLiteral("socket")),
                 {QStringLiteral("-c"), QStringLiteral("import socket, time, sys\ns = socket.socket()\n"
                                                       "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                                       "s.bind(('127.0.0.1', int(sys.argv[1])))\ns.listen()\nc, _ = s.accept()\ntime.sleep(60)\n"),
                  QString::number(port)});
    ASSERT_TRUE(silent.waitForStarted(10000));
    WaitForPort(port);
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), port);
    const QString a = File(QStringLiteral("a.txt"), "a");
    TTestScript script;
    script.FormTimeoutMs = 20000;
    QElapsedTimer clock;
    script.ExpectForm(QStringLiteral("frmSendEmail")).Do([&](TForm& f) {
        QTimer::singleShot(400, &f, [&f] { FindControl<TButton>(&f, "btnCancel")->click(); });
        clock.start();
        ClickFormButton(f, QStringLiteral("btnSend"));
    });
    QString address = QStringLiteral("x@example.com");
    EXPECT_FALSE(TfrmSendEmail::Execute({a}, QStringLiteral("Files"), false, false, address));
    EXPECT_LT(clock.elapsed(), 10000);
    silent.kill();
    silent.waitForFinished(5000);
}

// The old table's settings move once: the user's own (not in the multi-user mode) and the system's;
// the password goes to the secret store alone and leaves the table; the dialog shows what moved.
TEST_F(Email, OldSettingsMoveOnce)
{
    SetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), false);
    SetConfigString(clUser, QStringLiteral("Email"), QString());
    Exec(QStringLiteral("INSERT INTO EmailConnection (EmailAddress, IncomingUserID, IncomingPassword, QNBEmailAddress, "
                        "BureauServiceEmailAddress, IncomingPort, OutgoingHost, OutgoingPort) VALUES ('me@farm', 'me', 'hunter2', "
                        "'qnb@x', 'bureau@x', 'abc', 'mail.x', '587')"),
         QStringLiteral("TAVCBLocal"));
    if (OnServer()) {
        // The server editions move nothing from the old table.
        MigrateEmailSettings();
        EXPECT_FALSE(GetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), false));
        EXPECT_TRUE(GetConfigString(clSystem, QStringLiteral("QNBEmail"), QString()).isEmpty());
        EXPECT_EQ(Scalar(QStringLiteral("SELECT IncomingPassword FROM EmailConnection"), QStringLiteral("TAVCBLocal")).toString(),
                  QStringLiteral("hunter2"));
        return;
    }
    SetDebugLogging(true);
    SetDebugLogLevel(9);
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmConnection")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TEdit>(&f, "Email")->Text(), QStringLiteral("me@farm"));
        EXPECT_EQ(FindControl<TEdit>(&f, "Pop3UserName")->Text(), QStringLiteral("me"));
        EXPECT_EQ(FindControl<TEdit>(&f, "Pop3Password")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(FindControl<TEdit>(&f, "SMTPHost")->Text(), QStringLiteral("mail.x"));
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowEmailSettings());
    SetDebugLogging(false);
    QFile log(DebugLogFileName());
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(log.readAll().contains("hunter2")) << "the password is never logged";
    }
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("QNBEmail"), QString()), QStringLiteral("qnb@x"));
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("BureauEmail"), QString()), QStringLiteral("bureau@x"));
    EXPECT_EQ(GetConfigInteger(clSystem, QStringLiteral("POP3Port"), 0), 110);
    EXPECT_EQ(GetConfigInteger(clSystem, QStringLiteral("SMTPPort"), 0), 587);
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), false));
    EXPECT_EQ(GetPOP3Password(), QStringLiteral("hunter2"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Config WHERE Value1 LIKE '*hunter2*' OR Value1 = 'aHVudGVyMg=='"),
                     QStringLiteral("TAVCBLocal"))
                  .toInt(),
              0);
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT IncomingPassword FROM EmailConnection"), QStringLiteral("TAVCBLocal")).isNull());
    EXPECT_EQ(QFileInfo(SecretFileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                                           | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // The default attachment folder was stored although the dialog was cancelled.
    EXPECT_EQ(GetConfigString(clUser, QStringLiteral("ImportPath"), QString()), GetUserPath() + QStringLiteral("EmailAttachments"));

    // A second user of the multi-user mode gets the system's settings only.
    SetConfigUserName(QStringLiteral("second"), true);
    SetMultiClientMultiUser(true);
    ClearSecret(QStringLiteral("POP3Password"));
    MigrateEmailSettings();
    EXPECT_TRUE(GetConfigString(clUser, QStringLiteral("Email"), QString()).isEmpty());
    EXPECT_TRUE(GetPOP3Password().isEmpty());
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("SMTPHost"), QString()), QStringLiteral("mail.x"));
}

// Ports that are not numbers are stored as the defaults; a user who is no administrator sees only his
// own page and leaves the system's settings as they were; a password an older version left as base64
// moves to the secret store.
TEST_F(Email, SettingsDialog)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmConnection")).Do([](TForm& f) {
        FindControl<TEdit>(&f, "POP3Port")->SetText(QStringLiteral("abc"));
        FindControl<TEdit>(&f, "SMTPPort")->SetText(QStringLiteral("abc"));
        FindControl<TEdit>(&f, "SMTPPassword")->SetText(QStringLiteral("pw1"));
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowEmailSettings());
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("POP3Port"), QString()), QStringLiteral("110"));
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("SMTPPort"), QString()), QStringLiteral("25"));
    EXPECT_EQ(TfrmConnection::GetSMTPPassword(), QStringLiteral("pw1"));
    EXPECT_TRUE(GetConfigString(clSystem, QStringLiteral("SMTPPassword"), QString()).isEmpty());

    SetUserIsAdmin(false);
    SetConfigUserName(QString(), false);
    script.ExpectForm(QStringLiteral("frmConnection")).Do([](TForm& f) {
        EXPECT_FALSE(FindControl<TTabSheet>(&f, "tsSystem")->TabVisible());
        EXPECT_FALSE(FindControl<TTabSheet>(&f, "tsAdmin")->TabVisible());
        FindControl<TEdit>(&f, "Email")->SetText(QStringLiteral("new@farm"));
        FindControl<TEdit>(&f, "SMTPHost")->SetText(QStringLiteral("changed"));
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowEmailSettings());
    EXPECT_EQ(GetConfigString(clUser, QStringLiteral("Email"), QString()), QStringLiteral("new@farm"));
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("SMTPHost"), QString()), QStringLiteral("127.0.0.1"));

    SetConfigString(clUser, QStringLiteral("POP3Password"), QStringLiteral("b2xkcGFzcw=="));
    EXPECT_EQ(GetPOP3Password(), QStringLiteral("oldpass"));
    EXPECT_TRUE(GetConfigString(clUser, QStringLiteral("POP3Password"), QString()).isEmpty());
    EXPECT_EQ(LookupSecret(QStringLiteral("POP3Password")), QStringLiteral("oldpass"));
    EXPECT_TRUE(AreaCommands().contains(QStringLiteral("EmailConnectionSettings1Click")));
}
