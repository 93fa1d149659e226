#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Sends files as attachments of one e-mail: the "Send Email" form with the subject, addressed to the
// address given or, when it is empty, to the bureau's (useBureauAddress) or the central system's, or
// sent at once without the form (sendSilently). True when sent; address then holds the address used.
// The backup and exchange library installs the sender when it is loaded; without it the program's
// "not implemented" notice is shown and nothing is sent.
bool ShowSendEmail(const QStringList& attachments, const QString& subject, bool useBureauAddress, bool sendSilently,
                   QString& address);

using TSendEmailRoutine =
    std::function<bool(const QStringList& attachments, const QString& subject, bool useBureauAddress, bool sendSilently, QString& address)>;
void SetSendEmailRoutine(TSendEmailRoutine routine);
