// Work tables of the individual-animal reports, filled from the current dataset.

#include "Animals/sa_ReportsWork.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"

#include <QFileInfo>

QString QuotedDatasetFileForWork()
{
    // A path counts only when it names an existing file. A folder, a missing file or an empty path
    // gives an empty result, which sends FillWorkTableRows down its row-by-row branch.
    const QString path = GetAliasPath(TTavAlias::TAV);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    return Quote(path);
}

void FillWorkTableRows(const QString& fileStatement, const QString& serverSelect, const QString& table, const QStringList& columns)
{
    if (!QuotedDatasetFileForWork().isEmpty()) {
        ExecuteWorkSQL(fileStatement);
        return;
    }
    QStringList names, params;
    // Each column serves as both target and parameter name, so AnimalID and Sex give "([AnimalID],
    // [Sex]) VALUES (:AnimalID, :Sex)". The server selection must return fields with exactly these
    // names.
    for (const QString& c : columns) {
        names << QLatin1Char('[') + c + QLatin1Char(']');
        params << QLatin1Char(':') + c;
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    auto q = OpenQuery(serverSelect, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TSQLParams values;
        for (const QString& c : columns) {
            TField* f = q->FieldByName(c);
            TFieldType type = ftUnknown;
            const Variant value = CopiedValue(f, type);
            values.emplace_back(c, value, type);
        }
        ExecuteWorkSQL(insert, values);
    }
}

// Five IDs with size 2 give batches of 2, 2 and 1, and no IDs give no batches. With size 0 or less
// the length test never matches, so all IDs end up in one batch.
QList<QStringList> IDBatches(const QStringList& ids, int size)
{
    QList<QStringList> batches;
    QStringList current;
    for (const QString& id : ids) {
        current << id;
        if (current.size() == size) {
            batches << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        batches << current;
    return batches;
}
