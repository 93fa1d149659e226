// The web service client against a stand-in service on this machine: a whole exchange, each failure
// the client reports, TLS checks and download progress; and its settings form driven by keys.
#include "WebKeys.h"
#include "WebStandIn.h"

#include "src/Inet/Mime64.h"
#include "src/Inet/kxWebCfg.h"
#include "src/Inet/kxWebIntf.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray Answer(const QString& document)
{
    return EncodeString(document).toLatin1();
}

class WebInterface : public ::testing::Test {
protected:
    TWebKeys Keys;
    QTcpServer Server;

    void Start(TWebStandIn::THandler handler)
    {
        StandIn = std::make_unique<TWebStandIn>(Server, std::move(handler));
        ASSERT_TRUE(StandIn->Listen());
        Client.HostURL = QStringLiteral("http://127.0.0.1:%1/service").arg(StandIn->Port());
        Client.ProductName = QStringLiteral("TAV");
        Client.ProductVersion = QStringLiteral("7.0");
    }
    std::unique_ptr<TWebStandIn> StandIn;
    TkxWebInterface Client;
};

} // namespace

TEST_F(WebInterface, EncipheredCommandAnsweredWithParametersAndAPackedAttachment)
{
    QByteArray attachment;
    for (int i = 0; i < 20000; ++i)
        attachment.append(char(i * 7 % 251));
    QString seenFunction, seenProduct, seenKey;
    QStringList seenParams;
    QByteArray seenHead;
    Start([&](const TStandInRequest& request) {
        seenHead = request.Head;
        const QString command = DecodeString(QString::fromLatin1(request.Body));
        seenFunction = GetXMLAttribute(command, QStringLiteral("Function"), QStringLiteral("Name"));
        seenProduct = GetXMLAttribute(command, QStringLiteral("Function"), QStringLiteral("Product"));
        const qsizetype at = command.indexOf(QStringLiteral("EncryptionKey=\""));
        seenKey = at < 0 ? QString() : command.mid(at + 15).section(QLatin1Char('"'), 0, 0);
        TStringList params;
        GetXMLAttributes(command, QStringLiteral("Params"), params);
        seenParams = params.ToQStringList();
        const TStringList result(QStringList{QStringLiteral("B=2")});
        QByteArray data = attachment;
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        return TStandInAnswer{200, Answer(BuildResponseXML(QStringLiteral("GetPaddocks"), 3, &result, &stream, xfCompressData))};
    });
    TStringList params(QStringList{QStringLiteral("A=1")});
    EXPECT_EQ(Client.Invoke(QStringLiteral("GetPaddocks"), params, xfEncryptParams), QStringLiteral("3"));
    EXPECT_EQ(seenFunction, QStringLiteral("GetPaddocks"));
    EXPECT_EQ(seenProduct, QStringLiteral("TAV"));
    EXPECT_GE(seenKey.toInt(), 1);
    EXPECT_LE(seenKey.toInt(), 10);
    EXPECT_EQ(seenParams, QStringList{QStringLiteral("A=1")});
    EXPECT_TRUE(seenHead.toLower().contains("content-type: text/plain"));
    EXPECT_EQ(params.ToQStringList(), QStringList{QStringLiteral("B=2")});
    EXPECT_TRUE(Client.LastError().isEmpty());

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("paddocks.bin"));
    SaveXMLValueToFile(Client.LastResponse(), QStringLiteral("Data"), QStringLiteral("ID"), QStringLiteral("1"), saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), attachment);
}

TEST_F(WebInterface, EachFailureArrivesAsItsOwnErrorWithItsMessage)
{
    TStandInAnswer next;
    Start([&](const TStandInRequest&) { return next; });
    const QString failed = BuildErrorResponseXML(QStringLiteral("GetPaddocks"), QStringLiteral("No such farm"), 7);
    struct Case {
        const char* name;
        TStandInAnswer answer;
        QString kind;
        QString message; // the whole message, or its end for a function failure
        QString lastResponse;
        QString lastError;
    };
    const QString notXml = QStringLiteral("Service is down for maintenance");
    const Case cases[] = {
        {"404", {404, "gone"}, QStringLiteral("EkxInternetError"), QStringLiteral("The Web Service was not found at the configured address."), {}, {}},
        {"500", {500, "broken"}, QStringLiteral("EkxInternetError"), QStringLiteral("The Web Service failed - error code 500"), {}, {}},
        {"not a document", {200, Answer(notXml)}, QStringLiteral("EkxServerError"),
         QStringLiteral("The web service is temporarily unavailable - please try again soon..."), notXml, {}},
        {"function failed", {200, Answer(failed)}, QStringLiteral("EkxWebFunctionError"), QStringLiteral("\r\n\r\nReported Error: No such farm"),
         failed, QStringLiteral("No such farm")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next = c.answer;
        TStringList params(QStringList{QStringLiteral("A=1")});
        try {
            Client.Invoke(QStringLiteral("GetPaddocks"), params, {});
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.ClassName(), c.kind);
            if (c.kind == QLatin1String("EkxWebFunctionError")) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Communicated successfully, but the server")));
                EXPECT_TRUE(e.Message().endsWith(c.message)) << e.Message().toStdString();
            } else {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        EXPECT_EQ(Client.LastResponse(), c.lastResponse);
        EXPECT_EQ(Client.LastError(), c.lastError);
        EXPECT_EQ(params.ToQStringList(), QStringList{QStringLiteral("A=1")}); // left as it was
    }
}

TEST_F(WebInterface, RefusedConnectionsPlainHttpElsewhereAndUntrustedCertificates)
{
    TStringList params;
    // A port nobody listens on.
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        Client.HostURL = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
    }
    try {
        Client.Invoke(QStringLiteral("Ping"), params, {});
        FAIL() << "answered";
    } catch (const EkxInternetError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The Web Service did not respond (Socket Error #"))) << e.Message().toStdString();
    }
    // Plain HTTP to another machine is refused before anything is sent.
    Client.HostURL = QStringLiteral("http://farm-office.invalid/service");
    try {
        Client.Invoke(QStringLiteral("Ping"), params, {});
        FAIL() << "sent";
    } catch (const EkxInternetError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("https://"))) << e.Message().toStdString();
    }

    // A TLS service whose certificate nobody signed.
    QTemporaryDir dir;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    ASSERT_FALSE(openssl.isEmpty()) << "openssl (tools/packages.txt) makes the test's certificate";
    QProcess make;
    make.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                         QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
                         QStringLiteral("-out"), dir.filePath(QStringLiteral("cert.pem"))});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    QFile keyFile(dir.filePath(QStringLiteral("key.pem"))), certFile(dir.filePath(QStringLiteral("cert.pem")));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly));
    QSslServer tls;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    tls.setSslConfiguration(config);
    TWebStandIn standIn(tls, [](const TStandInRequest&) {
        return TStandInAnswer{200, Answer(BuildResponseXML(QStringLiteral("Ping"), 1, nullptr, nullptr, {}))};
    });
    ASSERT_TRUE(standIn.Listen());
    Client.HostURL = QStringLiteral("https://localhost:%1/service").arg(standIn.Port());
    try {
        Client.Invoke(QStringLiteral("Ping"), params, {});
        FAIL() << "an unverified certificate was accepted";
    } catch (const EkxInternetError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Communications error - "))) << e.Message().toStdString();
    }
    EXPECT_EQ(standIn.Requests, 0);
}

TEST_F(WebInterface, ProgressOnlyForAnswersAbove140000Bytes)
{
    qsizetype size = 0;
    Start([&](const TStandInRequest&) {
        // A result padded with blanks, which decoding skips, to the answer's size.
        QByteArray body = Answer(BuildResponseXML(QStringLiteral("Ping"), 1, nullptr, nullptr, {}));
        body.append(QByteArray(size - body.size(), ' '));
        return TStandInAnswer{200, body};
    });
    QList<int> reported;
    Client.OnProgress = [&](TObject* sender, int percent) {
        EXPECT_EQ(sender, &Client);
        reported << percent;
    };
    TStringList params;
    size = 140000;
    EXPECT_EQ(Client.Invoke(QStringLiteral("Ping"), params, {}), QStringLiteral("1"));
    EXPECT_TRUE(reported.isEmpty());

    size = 140001;
    EXPECT_EQ(Client.Invoke(QStringLiteral("Ping"), params, {}), QStringLiteral("1"));
    ASSERT_GE(reported.size(), 3);
    EXPECT_EQ(reported.first(), 0);
    EXPECT_EQ(reported.last(), 100);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [](int p) { return p > 0 && p < 100; }));
}

TEST_F(WebInterface, SendFileAttachesThePlainFileAndAMissingFileSendsNothing)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("records.txt"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("paddock,area\r\nTop,12.5\r\n");
    }
    QByteArray received;
    bool compressed = true;
    Start([&](const TStandInRequest& request) {
        const QString command = DecodeString(QString::fromLatin1(request.Body));
        compressed = GetXMLAttribute(command, QStringLiteral("Data"), QStringLiteral("Compressed")) == QLatin1String("1");
        received = DecodeBytes(GetXMLValue(command, QStringLiteral("Data"), QStringLiteral("ID"), QStringLiteral("1")).toLatin1());
        return TStandInAnswer{200, Answer(BuildResponseXML(QStringLiteral("Upload"), 1, nullptr, nullptr, {}))};
    });
    TStringList params;
    EXPECT_EQ(Client.SendFile(QStringLiteral("Upload"), params, name), QStringLiteral("1"));
    EXPECT_FALSE(compressed);
    EXPECT_EQ(received, QByteArray("paddock,area\r\nTop,12.5\r\n"));
    EXPECT_THROW(Client.SendFile(QStringLiteral("Upload"), params, dir.filePath(QStringLiteral("none.txt"))), EInOutError);
    EXPECT_EQ(StandIn->Requests, 1);
}

namespace {

// Replaces an edit's text as a person does: select all, type.
void TypeInto(TEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(InternetConfigForm, KeysReachTheSettingsOnOkAndCancelChangesNothing)
{
    TkxWebInterface client;
    client.ProxyServer = QStringLiteral("proxy.farm");
    client.ProxyPort = 3128;
    client.Username = QStringLiteral("jo");
    client.Password = QStringLiteral("old secret");

    QStringList failures;
    {
        TModalScript script([&](const QString& m) { failures << m; });
        script.ExpectForm(QStringLiteral("TInternetConfigForm")).Do([](TForm& form) {
            auto* f = static_cast<TInternetConfigForm*>(&form);
            EXPECT_EQ(f->Caption(), QStringLiteral("Internet Config"));
            EXPECT_EQ(f->edProxyServer->Text(), QStringLiteral("proxy.farm"));
            EXPECT_EQ(f->edProxyPort->Text(), QStringLiteral("3128"));
            EXPECT_EQ(f->edPassword->Text(), QStringLiteral("old secret"));
            // The password is masked.
            EXPECT_EQ(f->edPassword->echoMode(), QLineEdit::Password);
            EXPECT_EQ(f->ActiveControl(), static_cast<TControl*>(f->edUsername));
            TypeInto(f->edUsername, QStringLiteral("sam"));
            TypeInto(f->edPassword, QStringLiteral("new secret"));
            TypeInto(f->edProxyServer, QStringLiteral("gateway"));
            TypeInto(f->edProxyPort, QStringLiteral("abc"));
            QTest::mouseClick(f->btOK, Qt::LeftButton);
        });
        EXPECT_TRUE(client.UserConfigure());
        script.Verify();
    }
    EXPECT_EQ(client.Username, QStringLiteral("sam"));
    EXPECT_EQ(client.Password, QStringLiteral("new secret"));
    EXPECT_EQ(client.ProxyServer, QStringLiteral("gateway"));
    EXPECT_EQ(client.ProxyPort, 0); // not a whole number

    {
        TModalScript script([&](const QString& m) { failures << m; });
        script.ExpectForm(QStringLiteral("TInternetConfigForm")).Do([](TForm& form) {
            auto* f = static_cast<TInternetConfigForm*>(&form);
            TypeInto(f->edUsername, QStringLiteral("someone else"));
            TypeInto(f->edProxyPort, QStringLiteral("8080"));
            QTest::keyClick(f->edProxyPort, Qt::Key_Escape);
        });
        EXPECT_FALSE(client.UserConfigure());
        script.Verify();
    }
    EXPECT_EQ(client.Username, QStringLiteral("sam"));
    EXPECT_EQ(client.ProxyPort, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}
