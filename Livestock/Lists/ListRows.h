#pragma once

#include "Shared/db/SQLParams.h"

#include <QString>

// Runs a statement of the current dataset with its whole-number values bound; the rows it affected.
qint64 ExecuteCountingRows(const QString& sql, const TSQLParams& params);
