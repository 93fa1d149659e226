#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>
#include <vector>

// Errors of the dataset layer. EDatabaseError is raised by the datasets themselves (a dataset not in
// edit mode, a missing field, a required field left empty); EDBEngineError carries what the database
// engine reported, with the engine's error list as the system's code inspects it.
TAV_DECLARE_EXCEPTION(EDatabaseError, Exception)
// A post found the record changed (or deleted) by another connection or program since it was read:
// nothing was written, and the dataset is still in edit with what was typed.
TAV_DECLARE_EXCEPTION(ERecordChanged, EDatabaseError)

// What kind of failure an engine error is, whatever engine reported it.
enum class TDbErrorKind {
    Other,
    KeyViolation,  // a unique index or primary key already holds the value
    RequiredField, // a column that must have a value was left empty
    ForeignKey,    // a related record is missing or still referenced
    Check,         // a validation rule of the table refused the value
    Busy,          // the file is locked by another connection or program
    ReadOnly,      // the file or object cannot be written
    NotFound,      // a table, column or file does not exist
    Syntax,        // the statement could not be understood
    CantOpen,      // the database file could not be opened
    Corrupt,       // the file is damaged
};

// One error of an engine error's list. ErrorCode and NativeError follow the codes the system's code
// tests: every engine error has ErrorCode 13059 and the native code of the original file engine
// (3022 duplicate key, 3314 required field, 3201 missing related record, 3317 validation rule,
// 3260 locked, 3027 read-only, 3078 unknown table, 3265 unknown column, 3075 syntax, 3044 cannot
// open, 3049 damaged file, 3000 anything else). EngineCode is the engine's own code (SQLite's
// extended result code), SqlState the server's five-character state where it gives one ("23505").
struct TDBError {
    int ErrorCode = 13059;
    int NativeError = 3000;
    int EngineCode = 0;
    QString SqlState;
    QString Message;
    TDbErrorKind Kind = TDbErrorKind::Other;
};

constexpr int DbEngineErrorCode = 13059;
constexpr int DbNativeDuplicateKey = 3022;

class EDBEngineError : public EDatabaseError {
public:
    EDBEngineError(const QString& message, std::vector<TDBError> errors);
    QString ClassName() const override { return QStringLiteral("EDBEngineError"); }

    int ErrorCount() const { return int(FErrors.size()); }
    const TDBError& Errors(int index) const { return FErrors.at(size_t(index)); }
    // The kind of the first error (Other when the list is empty).
    TDbErrorKind Kind() const;

private:
    std::vector<TDBError> FErrors;
};

// True when the exception is an engine error reporting a unique-key violation (error code 13059 with
// native code 3022 in its list).
bool IsKeyViolationError(const std::exception& e);

// Raises EDatabaseError with the message.
[[noreturn]] void DatabaseError(const QString& message);
