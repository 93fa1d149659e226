/*
 * Makes a one-day certificate with openssl, then runs a small python3 HTTPS server as a child
 * process and learns its port from the line the child prints. The constructor takes both steps in
 * turn and leaves the port at 0 if one fails, so Started() is asked before the address is used.
 * Put() writes into the folder being served, so a test can change what the site offers without a
 * restart.
 */
#include "tests/ChemDB/Maintenance/HttpsStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <signal.h>

namespace {

// Port 0 lets the system choose a free port. The flush matters: output to a pipe is buffered, and
// the constructor would wait for the number.
const char* Server = R"(import http.server, ssl, sys, os
os.chdir(sys.argv[1])
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[2], sys.argv[3])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Quiet)
s.socket = ctx.wrap_socket(s.socket, server_side=True)
print(s.server_address[1], flush=True)
s.serve_forever()
)";

} // namespace

THttpsStandIn::THttpsStandIn()
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), FKeys.File(QStringLiteral("key.pem")), QStringLiteral("-out"), CertificateFile(), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return;
    FServer.setProgram(QStringLiteral("python3"));
    FServer.setArguments({QStringLiteral("-c"), QString::fromLatin1(Server), Root(), CertificateFile(), FKeys.File(QStringLiteral("key.pem"))});
    FServer.start();
    if (!FServer.waitForStarted(10000))
        return;
    // Waits for a whole line, not just some bytes. If the child exits first the loop ends, the
    // line read is empty and the port becomes 0.
    while (FServer.state() == QProcess::Running && !FServer.canReadLine())
        FServer.waitForReadyRead(10000);
    FPort = FServer.readLine().trimmed().toInt();
}

THttpsStandIn::~THttpsStandIn()
{
    // Asks the child to end first, and kills it only after five seconds without an exit.
    if (FServer.state() != QProcess::NotRunning) {
        ::kill(pid_t(FServer.processId()), SIGTERM);
        if (!FServer.waitForFinished(5000))
            FServer.kill();
        FServer.waitForFinished(5000);
    }
}

QString THttpsStandIn::Address() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(FPort);
}

void THttpsStandIn::Put(const QString& path, const QByteArray& bytes) const
{
    const QString file = Root() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
