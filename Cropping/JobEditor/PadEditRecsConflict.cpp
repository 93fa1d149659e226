// The saved-job editor's check that nobody else saved the job while it was open here.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/KeptStatement.h"

#include <algorithm>

QByteArray TPadEditRecsForm::JobRecordsText(int JobNo) const
{
    QStringList tables;
    for (const TPanelForm& page : Pages)
        if (!page.TableName.isEmpty() && !tables.contains(page.TableName, Qt::CaseInsensitive))
            tables << page.TableName;
    tables.sort(Qt::CaseInsensitive);
    QByteArray text;
    for (const QString& table : tables) {
        // Each value as the engine stores it, in its own bytes, without a dataset: the result is only
        // compared with the one this function made of the same rows before.
        TKeptStatement records(QStringLiteral("SELECT * FROM [%1] WHERE (JobNo = :JobNo)").arg(table));
        QList<QByteArray> rows;
        for (bool row = records.Run({{"JobNo", JobNo}}); row; row = records.Next()) {
            const int columns = records.ColumnCount();
            QByteArray values;
            values.reserve(columns * 10);
            const auto add = [&values](char kind, const void* bytes, qsizetype size) {
                values += kind;
                values.append(static_cast<const char*>(bytes), size);
            };
            for (int c = 0; c < columns; ++c) {
                // A Null comes back as no value at all.
                const Variant value = records.Value(c);
                switch (value.typeId()) {
                case QMetaType::UnknownType:
                    values += 'N';
                    break;
                case QMetaType::Double:
                    add('D', value.constData(), sizeof(double));
                    break;
                case QMetaType::LongLong:
                    add('I', value.constData(), sizeof(qint64));
                    break;
                case QMetaType::Int:
                case QMetaType::Bool: {
                    const qint64 i = value.toLongLong();
                    add('I', &i, sizeof i);
                    break;
                }
                default: {
                    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                    const qint64 size = bytes.size();
                    add('T', &size, sizeof size);
                    values += bytes;
                }
                }
            }
            rows << values;
        }
        // The order the engine reads them in is not the records' own.
        std::sort(rows.begin(), rows.end());
        text += table.toUtf8();
        for (const QByteArray& row : rows) {
            const qint64 size = row.size();
            text.append(reinterpret_cast<const char*>(&size), sizeof size);
            text += row;
        }
    }
    return text;
}

bool TPadEditRecsForm::JobStillAsLoaded(int JobNo)
{
    if (JobAsLoaded.isEmpty() || JobRecordsText(JobNo) == JobAsLoaded)
        return true;
    ResetBusyCursor();
    ShowInfoMessage(QStringLiteral("Not Saved"), QStringLiteral("Changed by another user"),
                    QStringLiteral("Another user saved this activity after it was opened here, so your changes were not saved.\n\n"
                                   "What you typed is kept on the pages. Note what you need, then cancel and open the activity again "
                                   "to see it as it is now."),
                    0);
    return false;
}
