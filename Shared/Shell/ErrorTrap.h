#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>
#include <exception>

class TDataSet;

// Exceptions of the program's own code: an internal error (the message says what went wrong) and a
// bad argument (a control or value of a kind the routine does not handle).
TAV_DECLARE_EXCEPTION(EInternal, Exception)
TAV_DECLARE_EXCEPTION(EBadParam, Exception)

// Shows an error with the context it happened in (as a rule the routine's name) and offers Abort or
// Ignore. The silent abort is not shown. Abort ends the current operation silently (EAbort is raised
// out of the caller's handler); Ignore lets the caller go on.
void ShowError(const std::exception& error, const QString& context);
// The same, naming the dataset the error happened on.
void ShowDatasetError(const std::exception& error, TDataSet* dataSet, const QString& context);

// The message of an exception of any kind.
QString ErrorMessage(const std::exception& error);
