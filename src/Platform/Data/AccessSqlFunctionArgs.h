#pragma once

#include "src/Platform/Data/AccessSqlValues.h"

#include <QString>
#include <cstddef>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// What the engine functions of the Access functions share: reading their arguments as Access values,
// setting their results, and registering them on a connection.
namespace AccessSql::Functions {

Values::Value Arg(sqlite3_value* v);
void ResultText(sqlite3_context* c, const QString& s);
// Sets the error "<function>: <message>" as the result.
void ResultError(sqlite3_context* c, const char* function, const char* message);
// -1 for true, 0 for false.
void ResultBool(sqlite3_context* c, bool b);
// Reads a numeric, date or text argument. False when the function's result is already set (Null
// for a Null argument, or the error "Type mismatch" for a value that is not of the kind).
bool NumArg(sqlite3_context* c, sqlite3_value* v, double& out, const char* function);
bool DateArg(sqlite3_context* c, sqlite3_value* v, double& out, const char* function);
bool TextArg(sqlite3_context* c, sqlite3_value* v, QString& out);
// The nearest whole number, halves to even (VB's rounding of arguments).
qint64 Banker(double x);

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Scalar {
    const char* Name;
    int Args; // -1 for optional arguments
    ScalarFn Fn;
    bool Deterministic;
};

void RegisterScalars(sqlite3* db, const Scalar* scalars, size_t count);
// The date and time functions, and the aggregates (First, Last, StDev, Var and their kin).
void RegisterDateFunctions(sqlite3* db);
void RegisterAggregates(sqlite3* db);
// AccStore(value, schema, table, column or position): the value as the column stores it.
void RegisterStoreFunction(sqlite3* db);

} // namespace AccessSql::Functions
