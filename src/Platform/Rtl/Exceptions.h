#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The exception family of the run time: every error the system raises derives from Exception and
// carries a message text. EAbort is the silent exception: it ends an operation without a message.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message = QString());
    ~Exception() override;

    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& message);
    // Class name as the program shows it before the message ("EConvertError").
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Declares an exception class with its Delphi-style name, deriving from the given base.
#define TAV_DECLARE_EXCEPTION(Name, Base)                                         \
    class Name : public Base {                                                    \
    public:                                                                       \
        using Base::Base;                                                         \
        QString ClassName() const override { return QStringLiteral(#Name); }      \
    };

TAV_DECLARE_EXCEPTION(EAbort, Exception)
TAV_DECLARE_EXCEPTION(EConvertError, Exception)
TAV_DECLARE_EXCEPTION(EInOutError, Exception)
TAV_DECLARE_EXCEPTION(EListError, Exception)
TAV_DECLARE_EXCEPTION(EStringListError, EListError)
TAV_DECLARE_EXCEPTION(EIntError, Exception)
TAV_DECLARE_EXCEPTION(EDivByZero, EIntError)
TAV_DECLARE_EXCEPTION(ERangeError, EIntError)
TAV_DECLARE_EXCEPTION(EMathError, Exception)
TAV_DECLARE_EXCEPTION(EInvalidOp, EMathError)
TAV_DECLARE_EXCEPTION(EZeroDivide, EMathError)
TAV_DECLARE_EXCEPTION(EOverflow, EMathError)
TAV_DECLARE_EXCEPTION(EInvalidArgument, EMathError)
TAV_DECLARE_EXCEPTION(EInvalidOperation, Exception)
TAV_DECLARE_EXCEPTION(EInvalidPointer, Exception)
TAV_DECLARE_EXCEPTION(EOutOfMemory, Exception)
TAV_DECLARE_EXCEPTION(ENotSupportedException, Exception)
TAV_DECLARE_EXCEPTION(EOSError, Exception)
TAV_DECLARE_EXCEPTION(EFOpenError, EInOutError)
TAV_DECLARE_EXCEPTION(EFCreateError, EInOutError)
TAV_DECLARE_EXCEPTION(EReadError, EInOutError)
TAV_DECLARE_EXCEPTION(EWriteError, EInOutError)

// Ends the current operation silently.
[[noreturn]] void Abort();

// The message of whatever was caught, for a catch (...) block: Exception's message, a standard
// exception's what(), or a fixed text for anything else.
QString CurrentExceptionMessage();
// The class name of whatever was caught ("EConvertError"), or "Exception" for foreign exceptions.
QString CurrentExceptionClassName();
