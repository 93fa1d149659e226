/*
 * Carries the engine's error list inside an exception and sorts failures by it, so that callers
 * can recognise a duplicate key without reading messages.
 */
#include "src/Platform/Data/DataErrors.h"

EDBEngineError::EDBEngineError(const QString& message, std::vector<TDBError> errors)
    : EDatabaseError(message)
    , FErrors(std::move(errors))
{
}

TDbErrorKind EDBEngineError::Kind() const
{
    return FErrors.empty() ? TDbErrorKind::Other : FErrors.front().Kind;
}

bool IsKeyViolationError(const std::exception& e)
{
    const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
    if (!engine)
        return false;
    // The list is searched to its end, since the duplicate key need not come first.
    for (int i = 0; i < engine->ErrorCount(); ++i) {
        const TDBError& err = engine->Errors(i);
        if (err.ErrorCode == DbEngineErrorCode && err.NativeError == DbNativeDuplicateKey)
            return true;
    }
    return false;
}

void DatabaseError(const QString& message)
{
    throw EDatabaseError(message);
}
