#include "src/Platform/Mail/Smtp.h"

#include "src/Platform/Rtl/CurlLibrary.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A header value in plain ASCII, or as an encoded word when it holds other characters.
QByteArray HeaderText(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray WithCrLf(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

struct TTransfer {
    TSmtpClient* Client = nullptr;
    bool* Cancelled = nullptr;
    QString Reply;        // the reply being read (a reply may take several lines)
    QString LastReply;    // the last complete reply
    QString LastRefusal;  // the last reply that refused something (4xx, 5xx)
    bool Replied = false; // the server said something
};

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* state)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* t = static_cast<TTransfer*>(state);
    t->Replied = true;
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    t->Reply += (t->Reply.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    // "250-..." continues the reply, "250 ..." ends it.
    if (line.size() < 4 || line[3] != QLatin1Char('-')) {
        t->LastReply = t->Reply;
        if (t->Reply.startsWith(QLatin1Char('4')) || t->Reply.startsWith(QLatin1Char('5')))
            t->LastRefusal = t->Reply;
        t->Reply.clear();
    }
    return 0;
}

int OnProgress(void* state, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
{
    auto* t = static_cast<TTransfer*>(state);
    if (t->Client->OnWork && sent > 0)
        t->Client->OnWork(qint64(sent));
    return *t->Cancelled ? 1 : 0;
}

// CURL and CURLM are both void, so each handle kind has a deleter of its own.
struct TEasyFree {
    void operator()(CURL* h) const { CurlLibrary()->easy_cleanup(h); }
};
struct TMultiFree {
    void operator()(CURLM* m) const { CurlLibrary()->multi_cleanup(m); }
};
struct TCurlFree {
    void operator()(curl_mime* m) const { CurlLibrary()->mime_free(m); }
    void operator()(curl_slist* l) const { CurlLibrary()->slist_free_all(l); }
};

} // namespace

TSmtpClient::TSmtpClient() = default;

TSmtpClient::~TSmtpClient() = default;

QStringList TSmtpClient::SplitAddresses(const QString& text)
{
    QStringList addresses;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        QString a = part.trimmed();
        // "Name <a@x>" gives the address between the angle brackets.
        const int open = a.lastIndexOf(QLatin1Char('<'));
        if (open >= 0 && a.endsWith(QLatin1Char('>')))
            a = a.mid(open + 1, a.size() - open - 2).trimmed();
        if (!a.isEmpty())
            addresses << a;
    }
    return addresses;
}

TSmtpOutcome TSmtpClient::Send(const TMailMessage& message)
{
    FCancelled = false;
    FLastReply.clear();
    const QStringList to = [&] {
        QStringList all;
        for (const QString& t : message.To)
            all << SplitAddresses(t);
        return all;
    }();
    // Header injection: nothing that ends up in a header line may hold a line break.
    for (const QString& text : QStringList{Host, message.From, message.Subject} + message.To)
        if (HasLineBreak(text)) {
            FLastReply = QStringLiteral("The server, an address or the subject holds a line break.");
            return TSmtpOutcome::Failed;
        }
    if (Host.trimmed().isEmpty()) {
        FLastReply = QStringLiteral("No mail server is set.");
        return TSmtpOutcome::ConnectFailed;
    }
    if (to.isEmpty()) {
        FLastReply = QStringLiteral("No address to send to.");
        return TSmtpOutcome::Failed;
    }

    const TCurlApi* curl = CurlLibrary();
    if (!curl) {
        FLastReply = QStringLiteral("The mail library (libcurl) could not be loaded.");
        return TSmtpOutcome::Failed;
    }
    std::unique_ptr<CURL, TEasyFree> easy(curl->easy_init());
    std::unique_ptr<CURLM, TMultiFree> multi(curl->multi_init());
    if (!easy || !multi) {
        FLastReply = QStringLiteral("The mail library could not start.");
        return TSmtpOutcome::Failed;
    }
    CURL* h = easy.get();
    const QString host = Host.trimmed().contains(QLatin1Char(':')) && !Host.trimmed().startsWith(QLatin1Char('['))
                             ? QStringLiteral("[%1]").arg(Host.trimmed())
                             : Host.trimmed();
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(Port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"), host).arg(Port).toUtf8();
    curl->easy_setopt(h, CURLOPT_URL, url.constData());
    curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    const bool login = !UserName.isEmpty();
    curl->easy_setopt(h, CURLOPT_USE_SSL, login ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(CertificateFile);
    if (!CertificateFile.isEmpty())
        curl->easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    const QByteArray user = UserName.toUtf8(), password = Password.toUtf8();
    if (login) {
        curl->easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl->easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = "<" + message.From.trimmed().toUtf8() + ">";
    curl->easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, TCurlFree> recipients;
    for (const QString& a : to) {
        const QByteArray r = "<" + a.toUtf8() + ">";
        recipients.reset(curl->slist_append(recipients.release(), r.constData()));
    }
    curl->easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, TCurlFree> headers;
    const auto header = [&](const QByteArray& line) { headers.reset(curl->slist_append(headers.release(), line.constData())); };
    header("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    if (!message.From.trimmed().isEmpty())
        header("From: " + message.From.trimmed().toUtf8());
    header("To: " + to.join(QStringLiteral(", ")).toUtf8());
    header("Subject: " + HeaderText(message.Subject));
    curl->easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, TCurlFree> mime(curl->mime_init(h));
    curl_mimepart* text = curl->mime_addpart(mime.get());
    const QByteArray body = WithCrLf(message.Body);
    curl->mime_data(text, body.constData(), size_t(body.size()));
    curl->mime_type(text, "text/plain; charset=UTF-8");
    curl->mime_encoder(text, "quoted-printable");
    std::vector<QByteArray> paths;
    for (const QString& file : message.Attachments) {
        paths.push_back(QFile::encodeName(file));
        curl_mimepart* part = curl->mime_addpart(mime.get());
        if (curl->mime_filedata(part, paths.back().constData()) != CURLE_OK) {
            FLastReply = QStringLiteral("Unable to read the file %1").arg(file);
            return TSmtpOutcome::Failed;
        }
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        curl->mime_filename(part, name.constData());
        curl->mime_type(part, "application/octet-stream");
        curl->mime_encoder(part, "base64");
    }
    curl->easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    TTransfer transfer;
    transfer.Client = this;
    transfer.Cancelled = &FCancelled;
    curl->easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl->easy_setopt(h, CURLOPT_DEBUGFUNCTION, OnDebug);
    curl->easy_setopt(h, CURLOPT_DEBUGDATA, &transfer);
    curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl->easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    char errorText[CURL_ERROR_SIZE] = {};
    curl->easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    if (OnStatus)
        OnStatus(QStringLiteral("Connecting to %1").arg(Host.trimmed()));
    FSending = true;
    curl->multi_add_handle(multi.get(), h);
    int running = 1;
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!FCancelled) {
        if (curl->multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        int left = 0;
        while (CURLMsg* m = curl->multi_info_read(multi.get(), &left))
            if (m->msg == CURLMSG_DONE) {
                result = m->data.result;
                done = true;
            }
        if (done || !running)
            break;
        curl->multi_poll(multi.get(), nullptr, 0, 30, nullptr);
        if (OnIdle)
            OnIdle();
    }
    curl->multi_remove_handle(multi.get(), h);
    FSending = false;
    if (FCancelled || result == CURLE_ABORTED_BY_CALLBACK)
        return TSmtpOutcome::Cancelled;
    if (done && result == CURLE_OK)
        return TSmtpOutcome::Sent;
    const QString why = QString::fromUtf8(errorText[0] ? errorText : curl->easy_strerror(result));
    // The server's own refusal when there was one (the reply to QUIT that follows it says nothing).
    const QString reply = transfer.LastReply;
    FLastReply = !transfer.LastRefusal.isEmpty() ? transfer.LastRefusal : (reply.isEmpty() ? why : why + QStringLiteral("\n") + reply);
    if (!transfer.Replied
        && (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT || result == CURLE_OPERATION_TIMEDOUT))
        return TSmtpOutcome::ConnectFailed;
    return TSmtpOutcome::Failed;
}
