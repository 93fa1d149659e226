/*
 * Injects write faults into a table and copies table contents into sorted text rows, so that a
 * test can compare the data before and after a failed delete.
 */
#include "tests/Shared/Delete/DeleteFixture.h"

void DeleteFixture::MakeTableRefuseChanges(const QString& table)
{
    for (const TestSupport::TWriteKind kind : {TestSupport::TWriteKind::Delete, TestSupport::TWriteKind::Update, TestSupport::TWriteKind::Insert}) {
        TestSupport::TWriteFault refusal;
        refusal.Table = table;
        refusal.Kind = kind;
        refusal.Times = 0;
        refusal.Message = QStringLiteral("refused by the test");
        InjectFault(refusal);
    }
}

QMap<QString, QStringList> DeleteFixture::Snapshot(const QStringList& tables)
{
    QMap<QString, QStringList> result;
    for (const QString& t : tables) {
        QStringList rows = Rows(QStringLiteral("SELECT * FROM [%1]").arg(t));
        // The query has no ORDER BY, so equal tables could otherwise give differently ordered
        // lists.
        rows.sort();
        result.insert(t, rows);
    }
    return result;
}
