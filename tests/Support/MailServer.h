#pragma once

// A mail server on this computer for the tests that send e-mail: Python's aiosmtpd on a free loopback
// port, started and stopped by its process number, keeping every message in a mail folder (or refusing
// every addressee), and the messages it received read back with their attachments.

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <csignal>

namespace TestMail {

// The system's Python 3 that has the module, empty when none has.
inline QString PythonWith(const QString& module)
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return python;
    }
    return QString();
}

// Runs a Python program and answers its standard output; a failure fails the test.
inline QString RunPython(const QString& program, const QStringList& arguments = {})
{
    const QString python = TestMail::PythonWith(QStringLiteral("zipfile"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "no python3";
        return QString();
    }
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), program} + arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        ADD_FAILURE() << "python failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A free port on this computer's loopback address.
inline int FreePort()
{
    return TestMail::RunPython(QStringLiteral("import socket\ns = socket.socket()\ns.bind(('127.0.0.1', 0))\nprint(s.getsockname()[1])")).trimmed().toInt();
}

inline void WaitForPort(int port)
{
    TestMail::RunPython(QStringLiteral("import socket, sys, time\n"
                             "for i in range(200):\n"
                             "    try:\n"
                             "        socket.create_connection(('127.0.0.1', int(sys.argv[1])), 1).close()\n"
                             "        sys.exit(0)\n"
                             "    except OSError:\n"
                             "        time.sleep(0.05)\n"
                             "sys.exit(1)\n"),
              {QString::number(port)});
}

// A mail server of Python's aiosmtpd on a free loopback port, stopped by its process number.
class TMailServer {
public:
    // handler: "Mailbox" keeps every message in a mail folder; "Refuse" refuses every addressee with 550.
    TMailServer(const QString& folder, const QString& handler, const QStringList& options = {})
    {
        Port = FreePort();
        Maildir = folder + QStringLiteral("/maildir");
        QFile module(folder + QStringLiteral("/tavrefuse.py"));
        module.open(QIODevice::WriteOnly);
        module.write("class Refuse:\n"
                     "    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):\n"
                     "        return '550 5.1.1 No such user here'\n");
        module.close();
        const QString python = TestMail::PythonWith(QStringLiteral("aiosmtpd"));
        if (python.isEmpty()) {
            ADD_FAILURE() << "the mail server (python3-aiosmtpd) is not installed";
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PYTHONPATH"), folder);
        FProcess.setProcessEnvironment(env);
        QStringList args{QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                         QStringLiteral("127.0.0.1:%1").arg(Port)};
        args << options;
        if (handler == QLatin1String("Mailbox"))
            args << QStringLiteral("-c") << QStringLiteral("aiosmtpd.handlers.Mailbox") << Maildir;
        else
            args << QStringLiteral("-c") << QStringLiteral("tavrefuse.Refuse");
        FProcess.start(python, args);
        EXPECT_TRUE(FProcess.waitForStarted(10000));
        WaitForPort(Port);
    }
    ~TMailServer()
    {
        if (const qint64 pid = FProcess.processId(); pid > 0)
            ::kill(pid_t(pid), SIGTERM);
        if (!FProcess.waitForFinished(5000)) {
            if (const qint64 pid = FProcess.processId(); pid > 0)
                ::kill(pid_t(pid), SIGKILL);
            FProcess.waitForFinished(5000);
        }
    }
    // Every message received: from, addressees, subject, text and attachments (name and bytes).
    QJsonArray Messages() const
    {
        if (!QFileInfo(Maildir).isDir())
            return {};
        const QString json = TestMail::RunPython(
            QStringLiteral("import mailbox, sys, json, base64\n"
                           "out = []\n"
                           "for m in mailbox.Maildir(sys.argv[1], create=False):\n"
                           "    body, files = None, []\n"
                           "    for p in m.walk():\n"
                           "        if p.get_content_maintype() == 'multipart':\n"
                           "            continue\n"
                           "        data = p.get_payload(decode=True)\n"
                           "        if p.get_filename():\n"
                           "            files.append([p.get_filename(), base64.b64encode(data).decode()])\n"
                           "        elif body is None:\n"
                           "            body = data.decode('utf-8')\n"
                           "    out.append({'from': m['From'], 'rcpt': m['X-RcptTo'], 'subject': m['Subject'], 'body': body, 'files': files})\n"
                           "print(json.dumps(out))\n"),
            {Maildir});
        return QJsonDocument::fromJson(json.toUtf8()).array();
    }
    int Port = 0;
    QString Maildir;

private:
    QProcess FProcess;
};

} // namespace TestMail
