/*
 * Keeps an exception's text both as QString and as UTF-8, and inspects the exception being handled
 * by rethrowing it.
 */
#include "src/Platform/Rtl/Exceptions.h"

Exception::Exception(const QString& message)
    : FMessage(message)
    , FUtf8(message.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message)
{
    FMessage = message;
    // Updated together with FMessage, because what() returns a pointer into these bytes.
    FUtf8 = message.toUtf8();
}

void Abort()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

QString CurrentExceptionMessage()
{
    try {
        // Needs an exception in flight; outside a catch block this ends the program.
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString CurrentExceptionClassName()
{
    try {
        throw;
    } catch (const Exception& e) {
        return e.ClassName();
    } catch (...) {
        return QStringLiteral("Exception");
    }
}
