// The saved-job editor's check that nobody else saved the job while it was open here.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/KeptStatement.h"
#include "src/Platform/Data/RecordSlots.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

QList<QByteArray> SortedRowBytes(TKeptStatement& statement, bool onRow, bool numbersAsDoubles)
{
    QList<QByteArray> rows;
    const int columns = statement.ColumnCount();
    std::vector<TSlot> cells(static_cast<size_t>(columns));
    TRecordPool pool;
    const auto releaseAll = [&cells] {
        for (TSlot& slot : cells)
            SlotRelease(slot);
    };
    const auto released = qScopeGuard(releaseAll);
    for (; onRow; onRow = statement.Next()) {
        // Each value as the engine gives it, in its own bytes: the result is only compared with the
        // one made the same way of the same rows before.
        releaseAll();
        pool.Rewind();
        statement.ReadSlots(cells.data(), columns, pool);
        QByteArray values;
        values.reserve(columns * 10);
        const auto add = [&values](char kind, const void* bytes, qsizetype size) {
            values += kind;
            values.append(static_cast<const char*>(bytes), size);
        };
        const auto addBytes = [&add, &values](char kind, const char* bytes, qint64 size) {
            add(kind, &size, sizeof size);
            values.append(bytes, size);
        };
        for (const TSlot& slot : cells) {
            switch (slot.Kind) {
            case TSlotKind::Null:
                values += 'N';
                break;
            case TSlotKind::Int:
            case TSlotKind::Long:
            case TSlotKind::Bool:
                if (numbersAsDoubles) {
                    const double d = double(slot.I);
                    add('D', &d, sizeof d);
                } else {
                    add('I', &slot.I, sizeof slot.I);
                }
                break;
            case TSlotKind::Double:
                add('D', &slot.D, sizeof slot.D);
                break;
            case TSlotKind::Latin1:
            case TSlotKind::Utf8:
                addBytes('T', SlotBytes(slot), slot.Len);
                break;
            case TSlotKind::Bytes:
                addBytes('B', SlotBytes(slot), slot.Len);
                break;
            case TSlotKind::Boxed: {
                const Variant& value = *slot.V;
                if (value.typeId() == QMetaType::Double) {
                    const double d = value.toDouble();
                    add('D', &d, sizeof d);
                } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool) {
                    const qint64 i = value.toLongLong();
                    if (numbersAsDoubles) {
                        const double d = double(i);
                        add('D', &d, sizeof d);
                    } else {
                        add('I', &i, sizeof i);
                    }
                } else if (value.typeId() == QMetaType::QByteArray) {
                    const QByteArray bytes = value.toByteArray();
                    addBytes('B', bytes.constData(), bytes.size());
                } else {
                    const QByteArray bytes = value.toString().toUtf8();
                    addBytes('T', bytes.constData(), bytes.size());
                }
                break;
            }
            }
        }
        rows << values;
    }
    // The order the engine reads them in is not the records' own.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QByteArray TPadEditRecsForm::JobRecordsText(int JobNo) const
{
    QStringList tables;
    for (const TPanelForm& page : Pages)
        if (!page.TableName.isEmpty() && !tables.contains(page.TableName, Qt::CaseInsensitive))
            tables << page.TableName;
    tables.sort(Qt::CaseInsensitive);
    QByteArray text;
    for (const QString& table : tables) {
        TKeptStatement records(QStringLiteral("SELECT * FROM [%1] WHERE (JobNo = :JobNo)").arg(table));
        const bool onRow = records.Run({{"JobNo", JobNo}});
        text += table.toUtf8();
        for (const QByteArray& row : SortedRowBytes(records, onRow)) {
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
