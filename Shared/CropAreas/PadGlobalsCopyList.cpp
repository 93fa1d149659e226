// The copy list: the records of a diary grid or a data-aware record grid that a copy or a date change
// may take, each with where it lives and the texts the dialogs show.

#include "Shared/CropAreas/PadGlobalsCopy.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"

#include <QScopeGuard>

#include <algorithm>

// Builds, filters and orders lists of heap-allocated entries, each pairing a dataset and bookmark
// with the values and texts shown for one record. Both builders run the same path: kind check,
// exclusion check, mode check, then bookmark, common values and display texts. An entry only
// points at its dataset, so a bookmark is usable only while that dataset lives and stays open. The
// builders append to the list they are given without emptying it. Entries are released here, where
// null entries are tolerated and only a dataset flagged as owned is closed and deleted.
void FreeCopyInfoList(TCopyInfoList& List)
{
    for (TCopyInfo* info : List) {
        if (info && info->OwnsDataset && info->Dataset) {
            info->Dataset->Close();
            delete info->Dataset;
        }
        delete info;
    }
    List.clear();
}

// Restricted counts only for a date change. Kind 9, for example, passes for a copy and for an
// unrestricted date change but not for a restricted one, while kind 20 passes for date changes
// only.
bool CopyInfoKindAllowed(int RecsID, bool Restricted, bool DateChange)
{
    static const QList<int> copyKinds{3, 4, 5, 6, 9, 10, 14};
    static const QList<int> restrictedKinds{3, 4, 5, 6, 10, 14, 20};
    if (!DateChange)
        return copyKinds.contains(RecsID);
    if (Restricted)
        return restrictedKinds.contains(RecsID);
    return RecsID >= 3 && RecsID <= 22;
}

// Mode is written even when the result is false, so a caller may rely on it only after a true
// result.
bool RecordModeSelected(int PABRID, int WantedModes, int& Mode)
{
    // Both 0 and -999 stand for no plan or budget. Any key other than these, -1 and -2 is a budget
    // or a recommendation depending on the current budget mode, not on the key itself.
    if (PABRID == 0 || PABRID == -999)
        Mode = 0;
    else if (PABRID == -1)
        Mode = 2;
    else if (PABRID == -2)
        Mode = 4;
    else
        Mode = InBudgetMode() ? 3 : 1;
    // Mode serves as the bit position. With WantedModes 0x15 (binary 10101), mode 2 shifts to 101
    // and is wanted, while mode 1 shifts to 1010 and is not.
    return (WantedModes >> Mode) & 1;
}

// Entries equal in both keys compare false both ways, which keeps this a valid strict ordering for
// a sort.
bool CompareCopyInfoByJob(const TCopyInfo* A, const TCopyInfo* B)
{
    if (A->JobNo != B->JobNo)
        return A->JobNo < B->JobNo;
    return A->AutoRecID < B->AutoRecID;
}

bool CompareCropCodeReassignments(const TCropCodeReAssignmentObj* A, const TCropCodeReAssignmentObj* B)
{
    // Seasons compare as text, not as numbers, so "10" sorts before "9".
    if (const int c = QString::compare(A->Year, B->Year); c != 0)
        return c < 0;
    if (A->TheDate != B->TheDate)
        return A->TheDate < B->TheDate;
    if (A->JobNo != B->JobNo)
        return A->JobNo < B->JobNo;
    return A->AutoRecID < B->AutoRecID;
}

void SetCommonFieldDataValues(TCopyInfo* Info, TDataSet* DataSet, int RecsID, int PABRID, int Mode)
{
    // These four are set before anything can throw, so even an entry whose read failed knows its
    // dataset, kind and mode.
    Info->Dataset = DataSet;
    Info->PABRID = PABRID;
    Info->Mode = Mode;
    Info->RecsID = RecsID;
    try {
        Info->TableName = GetTableNameForRecsID(RecsID);
        Info->Caption = GetCaptionForRecsID(RecsID);
        if (TField* f = DataSet->FindField(QStringLiteral("JobNo")))
            Info->JobNo = f->AsInteger();
        if (TField* f = DataSet->FindField(QStringLiteral("Area")))
            Info->Area = f->AsFloat();
        // The second name is tried only when the dataset lacks the first field altogether; the
        // season below works the same way.
        if (TField* f = DataSet->FindField(QStringLiteral("TheDate")))
            Info->TheDate = f->AsDateTime();
        else if (TField* f = DataSet->FindField(QStringLiteral("Date")))
            Info->TheDate = f->AsDateTime();
        if (TField* f = DataSet->FindField(QStringLiteral("Year")))
            Info->Year = f->AsString();
        else if (TField* f = DataSet->FindField(QStringLiteral("Season")))
            Info->Year = f->AsString();
        if (TField* f = DataSet->FindField(QStringLiteral("MainCrop")))
            Info->MainCrop = f->AsBoolean();
        if (TField* f = DataSet->FindField(QStringLiteral("AutoRecID")))
            Info->AutoRecID = f->AsInteger();
        if (TField* f = DataSet->FindField(QStringLiteral("URI")))
            Info->URI = f->AsString();
        // Must stay the last step of the block, so that an exception in any read above leaves the
        // flag set. A field the dataset lacks is no failure: its value just keeps the default.
        Info->ReadFailed = false;
    } catch (const std::exception& e) {
        // The error ends here, so the builders still append the partly filled entry, and
        // ReadFailed is what tells it apart.
        ShowError(e, QStringLiteral("PadGlobals.SetCommonFieldDataValues()"));
    }
}

namespace {

// A record that never takes part, whatever its kind: an irrigation on a valve where valves are
// recorded, a seed dressing's chemical record.
bool ExcludedRecord(int RecsID, int ValveID, int SeedDressingsKey)
{
    if (RecsID == 4 && ValveID > 0 && ProgramOptions.Irrigation && ProgramOptions.Horticulture && !ProgramFlags.CropOnlyEditionFlag)
        return true;
    return RecsID == 3 && SeedDressingsKey > 0;
}

// A missing field and a null one both give Default, so a record without a PABRID counts as key 0,
// an actual.
int FieldInt(TDataSet* DataSet, const char* Name, int Default)
{
    TField* f = DataSet->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : Default;
}

QString FieldText(TDataSet* DataSet, const QString& Name)
{
    TField* f = DataSet->FindField(Name);
    return f ? f->AsString() : QString();
}

// The columns of the item and the rate of a diary grid's rows: the diary's upper grid, its
// recommendations grid, the paddock-season view's recommendations grid by budget periods or by dates.
void ItemAndRateColumns(TkxCellGrid* Grid, int& ItemCol, int& RateCol)
{
    if (Grid->objectName() != QLatin1String("RecommendationsGrid")) {
        ItemCol = 3;
        RateCol = 5;
        return;
    }
    const auto* form = dynamic_cast<const TComponent*>(Grid->window());
    // A window that is not a TComponent is treated like TPadViewForm.
    if (!form || form->ClassName() == QLatin1String("TPadViewForm")) {
        ItemCol = 7;
        RateCol = 9;
    } else if (InBudgetMode()) {
        ItemCol = 5;
        RateCol = 7;
    } else {
        ItemCol = 8;
        RateCol = 10;
    }
}

} // namespace

void BuildCopyInfoList(TkxCellGrid* Grid, TCopyInfoList& List, int WantedModes, bool Restricted, bool DateChange)
{
    if (!Grid)
        return;
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    int itemCol = 3, rateCol = 5;
    ItemAndRateColumns(Grid, itemCol, rateCol);
    // Each record query is checked against its design text once per build.
    QList<int> toCheck{3, 4, 5, 6, 9, 10, 14};
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row) {
        // Rows without a record object in column 3, such as blank ones, give a null cast and are
        // passed over.
        auto* rowInfo = dynamic_cast<TDiaryGridRowInfo*>(Grid->Objects(3, row));
        if (!rowInfo)
            continue;
        const int kind = rowInfo->RecsID;
        int mode = 0;
        if (!CopyInfoKindAllowed(kind, Restricted, DateChange) || ExcludedRecord(kind, rowInfo->ValveID, rowInfo->SeedDressingsKey)
            || !RecordModeSelected(rowInfo->PABRID, WantedModes, mode))
            continue;
        auto* query = dynamic_cast<TQuery*>(rowInfo->Dataset);
        if (!query)
            continue;
        // The check runs at the first accepted row of a kind, before any bookmark for that kind is
        // taken, so replacing the SQL cannot spoil entries already gathered for it. Date-change
        // kinds outside the list, such as 20, are used with the text they have.
        if (toCheck.contains(kind)) {
            toCheck.removeAll(kind);
            const QString design = Recs() ? Recs()->DesignSQL(query->Name()) : QString();
            if (design.isEmpty())
                continue;
            if (query->Text() != design) {
                query->Close();
                query->SetSQLText(design);
            }
        }
        OpenDataset(query);
        // Locate also places the cursor: the bookmark, the common values and the kind 9 item text
        // below are all read from the current record.
        if (!query->Active() || !query->Locate(QStringLiteral("Jobno;AutoRecID"), VarArrayOf({rowInfo->JobNo, rowInfo->AutoRecID})))
            continue;
        auto* info = new TCopyInfo;
        info->Bookmark = query->GetBookmark();
        SetCommonFieldDataValues(info, query, kind, rowInfo->PABRID, mode);
        info->OwnsDataset = false;
        info->ItemText = Grid->Cells(itemCol, row);
        info->RateText = Grid->Cells(rateCol, row);
        if (kind == 9)
            info->ItemText = GetFormattedDisplay_SeedingPlantingItem(query);
        List.append(info);
    }
}

void BuildCopyInfoList(TDBGrid* Grid, TCopyInfoList& List, int WantedModes, bool Restricted, bool DateChange)
{
    if (!Grid || !Grid->DataSource() || !Grid->DataSource()->DataSet())
        return;
    TDataSet* ds = Grid->DataSource()->DataSet();
    if (!ds->Active())
        return;
    // One dataset holds one kind, so the kind is tested once here rather than for each record.
    const int kind = GetRecsIDForTableName(ds->Name(), true);
    if (!CopyInfoKindAllowed(kind, Restricted, DateChange))
        return;
    // Keeps the bound controls from following the cursor through the loop; the guard enables them
    // again on every exit, exceptions included.
    ds->DisableControls();
    const auto enable = qScopeGuard([ds] { ds->EnableControls(); });
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int planKey = FieldInt(ds, "PABRID", 0);
        int mode = 0;
        if (ExcludedRecord(kind, FieldInt(ds, "ValveID", 0), FieldInt(ds, "SeedDressingsKey", 0)) || !RecordModeSelected(planKey, WantedModes, mode))
            continue;
        auto* info = new TCopyInfo;
        info->Bookmark = ds->GetBookmark();
        SetCommonFieldDataValues(info, ds, kind, planKey, mode);
        QString unit = FieldText(ds, QStringLiteral("ApplUnitsText"));
        // Without a per-unit field the rate is taken per area unit.
        QString per = ds->FindField(QStringLiteral("ApplUnitsPerText")) ? QStringLiteral("/") + FieldText(ds, QStringLiteral("ApplUnitsPerText"))
                                                                         : QStringLiteral("/") + AreaUnitShort();
        auto number = [ds](const char* field, const QString& mask) {
            TField* f = ds->FindField(QString::fromLatin1(field));
            return f ? FormatFloat(mask, f->AsFloat()) : QString();
        };
        QString rate;
        switch (kind) {
        case 4:
            rate = number("mm", QStringLiteral("##########.###"));
            info->ItemText = FieldText(ds, QStringLiteral("Pump"));
            unit = RainUnitWithDot();
            per.clear();
            break;
        case 6:
        case 10:
            // The mask's second and third sections are blank, so negative and zero hours show no
            // number; 2.5 becomes "2.50 Hrs".
            rate = number("Hours", QStringLiteral("#########0.00; ; "));
            info->ItemText = FieldText(ds, QStringLiteral("Task"));
            unit = QStringLiteral("Hrs");
            per.clear();
            break;
        case 9:
            rate = number("SowRate", QStringLiteral("##########.###"));
            info->ItemText = GetFormattedDisplay_SeedingPlantingItem(ds);
            break;
        case 14:
            // Keeps the unit read from the record but drops the per part, since this is a quantity
            // and not a rate.
            rate = number("Quantity", QStringLiteral("##########.###"));
            info->ItemText = FieldText(ds, QStringLiteral("Sundry Item"));
            per.clear();
            break;
        // Also takes the other kinds a date change admits; they get a rate if there is a Rate
        // field, and no item text.
        default:
            rate = number("Rate", QStringLiteral("##########.###"));
            if (kind == 3)
                info->ItemText = FieldText(ds, QStringLiteral("Chemical"));
            else if (kind == 5)
                info->ItemText = FieldText(ds, QStringLiteral("Fertiliser"));
        }
        info->RateText = rate;
        // The per part appears only along with a unit: 2.5 with unit "L" and per "/ha" gives "2.5
        // L/ha", but without a unit just "2.5".
        if (!unit.isEmpty())
            info->RateText = rate + QLatin1Char(' ') + unit + per;
        List.append(info);
    }
}
