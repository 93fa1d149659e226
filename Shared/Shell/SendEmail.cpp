/*
 * Hands a request to send e-mail to the routine installed last.
 */
#include "Shared/Shell/SendEmail.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

TSendEmailRoutine& Sender()
{
    // Created on first use, so a routine can also be installed while other files' static objects
    // are being set up.
    static TSendEmailRoutine sender;
    return sender;
}

} // namespace

void SetSendEmailRoutine(TSendEmailRoutine routine)
{
    Sender() = std::move(routine);
}

bool ShowSendEmail(const QStringList& attachments, const QString& subject, bool useBureauAddress, bool sendSilently, QString& address)
{
    if (!Sender()) {
        ShowNotImplemented();
        return false;
    }
    return Sender()(attachments, subject, useBureauAddress, sendSilently, address);
}
