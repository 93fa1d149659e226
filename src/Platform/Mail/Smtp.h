#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// One e-mail message: the sender, the addressees, the subject, a plain text and files attached whole.
struct TMailMessage {
    QString From;
    QStringList To;
    QString Subject;
    QString Body;          // lines separated by line breaks of any kind
    QStringList Attachments; // paths of the files
};

// What became of a message.
enum class TSmtpOutcome {
    Sent,
    ConnectFailed, // the server could not be reached (name, address, port)
    Failed,        // the server, the secure connection or the message was refused; see the reply
    Cancelled,
};

// Sends messages through an SMTP server. The connection is made secure with STARTTLS whenever the
// server offers it (port 465: TLS from the start), and must be when a login is given, so that a login
// never crosses the network in the clear; the server's certificate is always checked. The transfer
// runs on the calling thread; the idle handler is called many times a second meanwhile, so that a
// window stays alive and Cancel can be pressed.
class TSmtpClient {
public:
    TSmtpClient();
    ~TSmtpClient();
    TSmtpClient(const TSmtpClient&) = delete;
    TSmtpClient& operator=(const TSmtpClient&) = delete;

    QString Host;
    int Port = 25;
    QString UserName; // empty: no login
    QString Password;
    // A file of certificates to trust in place of the system's (a company's own certificate authority).
    QString CertificateFile;

    // Bytes of the message sent so far.
    std::function<void(qint64 sent)> OnWork;
    // Called while the transfer waits; Cancel may be called from it.
    std::function<void()> OnIdle;
    // What the client is doing ("Connecting", "Sending", ...).
    std::function<void(const QString& status)> OnStatus;

    TSmtpOutcome Send(const TMailMessage& message);
    // Stops the transfer under way; Send then answers Cancelled.
    void Cancel() { FCancelled = true; }
    bool Sending() const { return FSending; }

    // The server's last reply ("550 No such user"), or, when the server said nothing of use, what went
    // wrong on this side.
    const QString& LastReply() const { return FLastReply; }

    // The addresses of a field of the form "a@x; b@y" (separated by ";" or ",").
    static QStringList SplitAddresses(const QString& text);

private:
    bool FCancelled = false;
    bool FSending = false;
    QString FLastReply;
};
