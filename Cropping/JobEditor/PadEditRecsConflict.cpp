// The saved-job editor's check that nobody else saved the job while it was open here.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

#include <algorithm>

QString TPadEditRecsForm::JobRecordsText(int JobNo) const
{
    QStringList tables;
    for (const TPanelForm& page : Pages)
        if (!page.TableName.isEmpty() && !tables.contains(page.TableName, Qt::CaseInsensitive))
            tables << page.TableName;
    tables.sort(Qt::CaseInsensitive);
    QStringList text;
    for (const QString& table : tables) {
        QStringList rows;
        const auto records = OpenQuery(QStringLiteral("SELECT * FROM [%1] WHERE (JobNo = :JobNo)").arg(table), {{"JobNo", JobNo}}, ooReRaise);
        for (records->First(); !records->Eof(); records->Next()) {
            QStringList values;
            for (int i = 0; i < records->FieldCount(); ++i) {
                const TField* field = records->Fields().Fields(i);
                values << (field->IsNull() ? QStringLiteral("\\N") : field->AsString());
            }
            rows << values.join(QLatin1Char('\t'));
        }
        // The order the engine reads them in is not the records' own.
        std::sort(rows.begin(), rows.end());
        text << table << rows;
    }
    return text.join(QLatin1Char('\n'));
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
