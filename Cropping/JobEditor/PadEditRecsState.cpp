// What the editor holds of a job, taken when it has loaded and again at Save: a job saved without a
// change is not written again, so that opening and saving it leaves every stored value as it was.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// The work tables of the pages' child rows (each page's own rows are its work dataset's table).
const char* const ChildWorkTables[] = {"ChemRecsSprayWork",     "ChemRecsWeatherWork", "ChemRecsTgtWork", "ChemRecsBatchWork",
                                       "CropRecsSeedDressings", "SeedRecsWork",        "HarvRecsMonWork", "HarvRecsQtyPerAreaWork",
                                       "LabrRecsWork",          "JobRowRecs",          "LabrRowRecs",     "PastureRecsWork",
                                       "PastureRecsDetWork"};

// Every row of a work table as text, in an order of their own.
QStringList WorkTableRows(const QString& table)
{
    QStringList rows;
    const auto q = OpenWorkQuery(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]"));
    for (q->First(); !q->Eof(); q->Next()) {
        QString row;
        for (int i = 0; i < q->Fields().Count(); ++i) {
            const TField* f = q->Fields().Fields(i);
            row += f->IsNull() ? QStringLiteral("\x1e") : f->AsString();
            row += QChar(0x1f);
        }
        rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

QStringList TPadEditRecsForm::EditedState()
{
    QStringList state;
    QStringList tables;
    for (const TPanelForm& page : Pages) {
        // What is typed into a row counts once it is posted, as the save posts it.
        for (int i = 0; i < page.Form->ComponentCount(); ++i)
            if (auto* ds = dynamic_cast<TDataSet*>(page.Form->Components(i)); ds && ds->Active())
                PostIfEditing(ds);
        if (auto* table = dynamic_cast<TTable*>(page.NewRecs))
            tables << table->TableName();
        if (auto* multi = dynamic_cast<TMultiPanelForm*>(page.Form)) {
            QString shares;
            for (double pc : multi->CostAllocation)
                shares += QString::number(pc, 'g', 17) + QLatin1Char(' ');
            state << QStringLiteral("shares ") + shares;
        }
    }
    for (const char* t : ChildWorkTables)
        tables << QString::fromLatin1(t);
    tables.removeDuplicates();
    for (const QString& t : tables) {
        state << QStringLiteral("table ") + t;
        try {
            state << WorkTableRows(t);
        } catch (const std::exception&) {
            // A work table this edition does not keep holds nothing to compare.
        }
    }
    state << QStringLiteral("date ") + QString::number(WizardData.TheDate, 'g', 17) + QLatin1Char(' ') + QString::number(WizardData.OperationTime, 'g', 17);
    // The job-wide choices of the pages that their posts read.
    state << QStringLiteral("choices %1 %2 %3 %4 %5 %6 %7")
                 .arg(WizardData.CurrentMachOpID)
                 .arg(WizardData.DefaultCostUnitID)
                 .arg(WizardData.DefaultCostPackID)
                 .arg(WizardData.ChemMixID)
                 .arg(WizardData.SprayerMethodID)
                 .arg(WizardData.SprayerTypeID)
                 .arg(QString::number(WizardData.SprayWaterRate, 'g', 17));
    for (int i = 0; WizardData.AreaList && i < WizardData.AreaList->Count(); ++i) {
        const TAreaInfo* a = WizardData.AreaList->Items(i);
        const QChar space(QLatin1Char(' '));
        state << QStringLiteral("area ") + QString::number(a->PdkID) + space + a->Year + space + a->CropCode + space + QString::number(a->CropID) + space
                     + QString::number(a->WorkedArea, 'g', 17) + space + QString::number(a->CroppedArea, 'g', 17);
    }
    state << QStringLiteral("recheck %1 %2 %3")
                 .arg(cbxRecheck->Checked())
                 .arg(QString::number(edRecheckDate->Value(), 'g', 17))
                 .arg(edRecDays->value());
    state << QStringLiteral("notes ") + Notes->Text() + LinkedDocuments->toHtml();
    return state;
}

bool TPadEditRecsForm::JobUnchanged()
{
    // A conversion always writes, and so does a Save again after a part-saved job.
    if (PABRState.ConversionKind != 0 || SaveOldJobNo > 0 || LoadedState.isEmpty())
        return false;
    // A recommendation whose re-check date lies before its job date is put right by the save.
    if (PABRState.PABRMode == amRecommendation && !(DateOK(edRecheckDate, nullptr) && std::floor(edRecheckDate->Value()) >= std::floor(WizardData.TheDate)))
        return false;
    try {
        return EditedState() == LoadedState;
    } catch (const std::exception&) {
        // A row that cannot be posted is the save's to report.
        return false;
    }
}
