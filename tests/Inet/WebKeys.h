#pragma once

#include "src/Inet/kxWebXML.h"
#include "src/Platform/Secrets/Secrets.h"

#include <QTemporaryDir>

// The ten exchange keys set up in a secret file of the test's own, as the host sets them.
class TWebKeys {
public:
    TWebKeys()
    {
        UseSecretFile(FDir.filePath(QStringLiteral("secrets")));
        for (int n = 1; n <= WebExchangeKeyCount; ++n)
            StoreSecret(WebExchangeKeyName(n), Key(n));
    }
    ~TWebKeys() { UseSecretFile(QString()); }
    static QString Key(int n) { return QStringLiteral("{%1-1A2B-3C4D-5E6F-0123456789AB}").arg(n * 1111111, 8, 10, QLatin1Char('0')); }

private:
    QTemporaryDir FDir;
};
