#include "src/Inet/kxWebIntf.h"

#include "src/Inet/Mime64.h"
#include "src/Inet/kxWebCfg.h"
#include "src/Platform/Rtl/CurlLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <memory>

namespace {

// The transport's failures, turned into the component's messages by Invoke.
struct TSocketFailure {
    long Number;
};
struct THttpFailure {
    long Code;
};
TAV_DECLARE_EXCEPTION(EkxTransferError, Exception)

// Whether plain HTTP may go to the host: only to this machine.
bool IsThisMachine(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8 written as four numbers.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

struct TTransfer {
    TkxWebInterface* Owner;
    QByteArray Body;
    bool Began = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* state)
{
    static_cast<TTransfer*>(state)->Body.append(data, qsizetype(size * count));
    return size * count;
}

int TransferInfo(void* state, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto* t = static_cast<TTransfer*>(state);
    if (!t->Began && downloadTotal > 0) {
        t->Began = true;
        t->Owner->OnHttpWorkBegin(t->Owner, wmRead, qint64(downloadTotal));
    }
    if (t->Began)
        t->Owner->OnHttpWork(t->Owner, wmRead, qint64(downloaded));
    return 0;
}

} // namespace

TkxWebInterface::TkxWebInterface(TComponent* owner)
    : TComponent(owner)
{
}

TkxWebInterface::~TkxWebInterface() = default;

QByteArray TkxWebInterface::Post(const QByteArray& body)
{
    const QUrl url(HostURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw EkxTransferError(QStringLiteral("The web service address \"%1\" is not an http address").arg(HostURL));
    if (scheme == QLatin1String("http") && !IsThisMachine(url.host()))
        throw EkxTransferError(QStringLiteral("The web service address must begin with https:// (plain http:// is used "
                                              "only for a service on this machine)"));
    const TCurlApi* curl = CurlLibrary();
    if (!curl)
        throw EkxTransferError(QStringLiteral("The HTTP library (libcurl) could not be loaded"));

    const std::unique_ptr<CURL, void (*)(CURL*)> easy(curl->easy_init(), curl->easy_cleanup);
    const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl->multi_init(), curl->multi_cleanup);
    if (!easy || !multi)
        throw EkxTransferError(QStringLiteral("The HTTP library could not start a transfer"));
    curl_slist* headers = curl->slist_append(nullptr, "Content-Type: text/plain");
    headers = curl->slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl->slist_free_all);

    FTrackedSize = 0;
    TTransfer transfer{this, {}, false};
    const QByteArray address = url.toEncoded();
    const QByteArray proxy = ProxyServer.toUtf8();
    const QByteArray user = Username.toUtf8();
    const QByteArray password = Password.toUtf8();
    CURL* h = easy.get();
    curl->easy_setopt(h, CURLOPT_URL, address.constData());
    curl->easy_setopt(h, CURLOPT_POST, 1L);
    curl->easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl->easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl->easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TransferInfo);
    curl->easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // A service that sends nothing for two minutes has gone.
    curl->easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl->easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
    // The proxy is the settings' alone (none when empty), never the environment's.
    curl->easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    if (!ProxyServer.isEmpty()) {
        curl->easy_setopt(h, CURLOPT_PROXYPORT, long(ProxyPort));
        if (!Username.isEmpty()) {
            curl->easy_setopt(h, CURLOPT_PROXYUSERNAME, user.constData());
            curl->easy_setopt(h, CURLOPT_PROXYPASSWORD, password.constData());
        }
    }

    curl->multi_add_handle(multi.get(), h);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        curl->multi_perform(multi.get(), &running);
        int left = 0;
        bool done = false;
        while (CURLMsg* msg = curl->multi_info_read(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                done = true;
            }
        if (done || running == 0)
            break;
        curl->multi_poll(multi.get(), nullptr, 0, 10, nullptr);
        // The window (and a service on this thread) go on while the call waits.
        QCoreApplication::processEvents();
    }
    curl->multi_remove_handle(multi.get(), h);

    if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_SEND_ERROR
        || result == CURLE_RECV_ERROR || result == CURLE_GOT_NOTHING || result == CURLE_OPERATION_TIMEDOUT) {
        long number = 0;
        curl->easy_getinfo(h, CURLINFO_OS_ERRNO, &number);
        throw TSocketFailure{number};
    }
    if (result != CURLE_OK)
        throw EkxTransferError(QString::fromUtf8(curl->easy_strerror(result)));
    long code = 0;
    curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 400)
        throw THttpFailure{code};
    if (transfer.Began)
        OnHttpWorkEnd(this, wmRead);
    return transfer.Body;
}

QString TkxWebInterface::Invoke(const QString& functionName, TStringList& params, TXMLFlags flags)
{
    return Invoke(functionName, params, nullptr, flags);
}

QString TkxWebInterface::Invoke(const QString& functionName, TStringList& params, QIODevice* data, TXMLFlags flags)
{
    FLastError.clear();
    FLastResponse.clear();
    try {
        const QString command = BuildCommandXML(ProductName, ProductVersion, functionName, &params, data, flags);
        const QByteArray answer = Post(EncodeString(command).toLatin1());
        FLastResponse = QString::fromLatin1(DecodeBytes(answer));
        if (!FLastResponse.left(50).contains(QLatin1String("<?xml")))
            throw EkxServerError(QStringLiteral("The web service is temporarily unavailable - please try again soon..."));
        if (GetXMLAttribute(FLastResponse, QStringLiteral("Result"), QStringLiteral("Success")) != QLatin1String("1")) {
            FLastError = GetXMLAttribute(FLastResponse, QStringLiteral("Result"), QStringLiteral("Value"));
            throw EkxWebFunctionError(
                QStringLiteral("Communicated successfully, but the server was unable to finish the job at the present time.\r\n"
                               "Apologies for the inconvenience .. please try again later, or contact support services.\r\n"
                               "\r\nReported Error: ")
                + FLastError);
        }
        const QString value = GetXMLAttribute(FLastResponse, QStringLiteral("Result"), QStringLiteral("Value"));
        GetXMLAttributes(FLastResponse, QStringLiteral("Params"), params);
        return value;
    } catch (const EkxWebFunctionError&) {
        throw;
    } catch (const EkxServerError&) {
        throw;
    } catch (const TSocketFailure& e) {
        throw EkxInternetError(QStringLiteral("The Web Service did not respond (Socket Error #%1)").arg(e.Number));
    } catch (const THttpFailure& e) {
        if (e.Code == 404)
            throw EkxInternetError(QStringLiteral("The Web Service was not found at the configured address."));
        throw EkxInternetError(QStringLiteral("The Web Service failed - error code %1").arg(e.Code));
    } catch (const Exception& e) {
        throw EkxInternetError(QStringLiteral("Communications error - \"%1\" (%2)").arg(e.Message(), e.ClassName()));
    }
}

QString TkxWebInterface::SendFile(const QString& functionName, TStringList& params, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return Invoke(functionName, params, &file, {});
}

bool TkxWebInterface::UserConfigure()
{
    return TInternetConfigForm::Configure(ProxyServer, ProxyPort, Username, Password);
}

void TkxWebInterface::DoOnProgress(int percent)
{
    if (FTrackedSize != 0 && OnProgress)
        OnProgress(this, percent);
}

void TkxWebInterface::OnHttpWorkBegin(TObject*, TWorkMode mode, qint64 max)
{
    FTrackedSize = mode == wmRead && max > ProgressThreshold ? max : 0;
    DoOnProgress(0);
}

void TkxWebInterface::OnHttpWork(TObject*, TWorkMode mode, qint64 count)
{
    if (FTrackedSize != 0 && mode == wmRead)
        DoOnProgress(int(count * 100 / FTrackedSize));
}

void TkxWebInterface::OnHttpWorkEnd(TObject*, TWorkMode)
{
    DoOnProgress(100);
}
