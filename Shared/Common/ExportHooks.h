#pragma once

#include <QList>
#include <QString>
#include <functional>

class TDataSet;

// The "Export Data..." dialog of the exchange library, reached from the libraries below it (the data
// browser, the trait browser, the Paddock/Season View): the exchange library installs the routines
// when it is loaded; until then each shows the program's "not implemented" notice and exports nothing.

// One column handed to the delimited-text export: the dataset's field, the heading shown beside it
// and the heading written to the file (empty: the shown one).
struct TDelimitedColumn {
    QString FieldName;
    QString DisplayName;
    QString ExportedName;
};

namespace ExportHooks {

// The dataset as delimited text (kind 4 the individual-animal data with saved layouts, kind 5 any
// dataset); with columns only those, in their order, else every field. True after an export.
bool ExportDatasetToDelimited(TDataSet* dataSet, const QList<TDelimitedColumn>* columns, int kind);
// The current plan/budget record's lines to the accounting package's budget file. True after an export.
bool ShowExportBudget();

} // namespace ExportHooks

struct TExportHooks {
    std::function<bool(TDataSet* dataSet, const QList<TDelimitedColumn>* columns, int kind)> ExportDatasetToDelimited;
    std::function<bool()> ShowExportBudget;
};
// Installs the exchange library's routines (an empty member keeps the notice).
void SetExportHooks(const TExportHooks& hooks);
