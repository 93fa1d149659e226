#pragma once

// The maker's web site stood in for by python3's http.server behind TLS on a free loopback port,
// with a certificate openssl makes for 127.0.0.1 when the server starts; the server is stopped by its
// process number when the object goes. Files are served from Root().

#include "tests/Support/TestSupport.h"

#include <QProcess>
#include <QString>

class THttpsStandIn {
public:
    THttpsStandIn();
    ~THttpsStandIn();
    bool Started() const { return FPort > 0; }
    QString Root() const { return FFiles.Path(); }
    QString CertificateFile() const { return FKeys.File(QStringLiteral("cert.pem")); }
    // "https://127.0.0.1:<port>".
    QString Address() const;
    int Port() const { return FPort; }
    // Writes a file under the root (folders made).
    void Put(const QString& path, const QByteArray& bytes) const;

private:
    TestSupport::TempFolder FKeys, FFiles;
    QProcess FServer;
    int FPort = 0;
};
