#pragma once

#include "src/Inet/kxWebXML.h"
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <functional>

class QIODevice;

// Transport failures: no answer, an HTTP error, an address refused.
TAV_DECLARE_EXCEPTION(EkxInternetError, Exception)
// The answer is not a result document.
TAV_DECLARE_EXCEPTION(EkxServerError, Exception)
// The service answered that the function failed.
TAV_DECLARE_EXCEPTION(EkxWebFunctionError, Exception)

using TkxWebProgressEvent = std::function<void(TObject* sender, int percent)>;

enum TWorkMode { wmRead, wmWrite };

// Calls a function of the web service: posts the command document as base64 text to HostURL, decodes
// the answer, checks it and gives back the function's value and result parameters. Answers larger
// than 140000 bytes report their download in percent. The settings live in the properties only; the
// host stores them (the password in its secret store).
//
// Addresses must be https://, whose certificate is checked, unless the service runs on this machine
// (localhost, 127.0.0.0/8, ::1), which may take plain http://. Redirects are not followed. While a
// call waits, the thread's events are processed, so windows stay responsive.
class TkxWebInterface : public TComponent {
public:
    // Answers of up to this many bytes report no progress.
    static constexpr qint64 ProgressThreshold = 140000;

    explicit TkxWebInterface(TComponent* owner = nullptr);
    ~TkxWebInterface() override;
    QString ClassName() const override { return QStringLiteral("TkxWebInterface"); }

    QString HostURL;
    QString ProductName;
    QString ProductVersion;
    int ProxyPort = 0;
    QString ProxyServer;
    QString Username; // the proxy's
    QString Password; // the proxy's
    TkxWebProgressEvent OnProgress;

    const QString& LastResponse() const { return FLastResponse; }
    const QString& LastError() const { return FLastError; }

    // The function's value; on success params holds the result's parameters. data may be null.
    QString Invoke(const QString& functionName, TStringList& params, TXMLFlags flags);
    QString Invoke(const QString& functionName, TStringList& params, QIODevice* data, TXMLFlags flags);
    // Sends the file as a plain attachment; a file that cannot be opened raises EInOutError first.
    QString SendFile(const QString& functionName, TStringList& params, const QString& fileName);
    // The proxy settings dialog; true when the user pressed OK.
    bool UserConfigure();

    virtual void DoOnProgress(int percent);
    // The transfer's work reports.
    void OnHttpWorkBegin(TObject* sender, TWorkMode mode, qint64 max);
    void OnHttpWork(TObject* sender, TWorkMode mode, qint64 count);
    void OnHttpWorkEnd(TObject* sender, TWorkMode mode);

private:
    // The response body of the POST; raises the transport's failures.
    QByteArray Post(const QByteArray& body);

    QString FLastResponse;
    QString FLastError;
    qint64 FTrackedSize = 0;
};
