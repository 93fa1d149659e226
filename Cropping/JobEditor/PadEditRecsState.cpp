// What the editor holds of a job, taken when it has loaded and again at Save: a job saved without a
// change is not written again, so that opening and saving it leaves every stored value as it was.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/KeptStatement.h"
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

// Every row of a work table, in an order of their own.
QList<QByteArray> WorkTableRows(TDatabase* work, const QString& table)
{
    TKeptStatement rows(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]"), work);
    const bool onRow = rows.Run({});
    return SortedRowBytes(rows, onRow, true);
}

// A section of the state: its length, then its bytes.
void AddSection(QByteArray& state, const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    state.append(reinterpret_cast<const char*>(&size), sizeof size);
    state += bytes;
}

template <typename T>
void AddValue(QByteArray& state, const T& value)
{
    state.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

QByteArray TPadEditRecsForm::EditedState(bool PostEdits)
{
    QByteArray state;
    QStringList tables;
    for (const TPanelForm& page : Pages) {
        // What is typed into a row counts once it is posted, as the save posts it.
        for (int i = 0; PostEdits && i < page.Form->ComponentCount(); ++i)
            if (auto* ds = dynamic_cast<TDataSet*>(page.Form->Components(i)); ds && ds->Active())
                PostIfEditing(ds);
        if (auto* table = dynamic_cast<TTable*>(page.NewRecs))
            tables << table->TableName();
        if (auto* multi = dynamic_cast<TMultiPanelForm*>(page.Form)) {
            state += "shares";
            AddValue(state, qint64(multi->CostAllocation.size()));
            for (double pc : multi->CostAllocation)
                AddValue(state, pc);
        }
    }
    for (const char* t : ChildWorkTables)
        tables << QString::fromLatin1(t);
    tables.removeDuplicates();
    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    for (const QString& t : tables) {
        AddSection(state, "table " + t.toUtf8());
        try {
            const QList<QByteArray> rows = WorkTableRows(work, t);
            AddValue(state, qint64(rows.size()));
            for (const QByteArray& row : rows)
                AddSection(state, row);
        } catch (const std::exception&) {
            // A work table this edition does not keep holds nothing to compare.
        }
    }
    state += "date";
    AddValue(state, double(WizardData.TheDate));
    AddValue(state, double(WizardData.OperationTime));
    // The job-wide choices of the pages that their posts read.
    state += "choices";
    for (int choice : {WizardData.CurrentMachOpID, WizardData.DefaultCostUnitID, WizardData.DefaultCostPackID, WizardData.ChemMixID,
                       WizardData.SprayerMethodID, WizardData.SprayerTypeID})
        AddValue(state, qint64(choice));
    AddValue(state, double(WizardData.SprayWaterRate));
    const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
    state += "areas";
    AddValue(state, qint64(areas));
    for (int i = 0; i < areas; ++i) {
        const TAreaInfo* a = WizardData.AreaList->Items(i);
        AddValue(state, qint64(a->PdkID));
        AddSection(state, a->Year.toUtf8());
        AddSection(state, a->CropCode.toUtf8());
        AddValue(state, qint64(a->CropID));
        AddValue(state, double(a->WorkedArea));
        AddValue(state, double(a->CroppedArea));
    }
    state += "recheck";
    AddValue(state, qint64(cbxRecheck->Checked()));
    AddValue(state, double(edRecheckDate->Value()));
    AddValue(state, qint64(edRecDays->value()));
    AddSection(state, ("notes " + Notes->Text() + LinkedDocuments->toHtml()).toUtf8());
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
