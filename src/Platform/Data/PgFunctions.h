#pragma once

#include <QString>

// The script that makes the Access functions of the server engine's translations in a server
// database (schema public), each "CREATE OR REPLACE", so that running it again brings an older set
// up to date.
QString PgFunctionLibrary();
