/*
 * Lets the user edit the monitoring values of one harvest load in a modal grid over the work table
 * HarvRecsMonWork. ShowHarvMonitoring runs the sequence: it snapshots the load's rows, has
 * ValidateHarvMonItems bring them into line with the crop's items, then shows the form. While the
 * grid is open, the form fetches each row's item name from HarvMonMaster and refuses to post a row
 * without an item. OK keeps the rows as edited; any other way of closing puts the snapshot back.
 */
#include "Cropping/Entry/PickHarvMon.h"

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <set>

using namespace ItemPage;

namespace {

// One text serves the snapshot, the grid's filter and the restore, so all three cover the same
// rows; key 12 gives "HarvRecsKey=12".
QString LoadCondition(int HarvRecsKey)
{
    return QStringLiteral("HarvRecsKey=") + QString::number(HarvRecsKey);
}

} // namespace

TPickHarvMonForm::TPickHarvMonForm(TComponent* owner, int HarvRecsKey, int CropID)
    : T_PickRecsForm(owner, QStringLiteral("PickHarvMonForm")), FHarvRecsKey(HarvRecsKey), FCropID(CropID)
{
    SetCaption(QStringLiteral("Harvest Monitoring"));
    Panel3->SetCaption(QStringLiteral("Harvest Monitoring"));
    DBNavigator1->SetVisible(false);
    HarvMonMaster = new TkxTable(this);
    HarvMonMaster->SetName(QStringLiteral("HarvMonMaster"));
    HarvMonMaster->SetDatabaseName(TavLocalDBName);
    HarvMonMaster->SetTableName(QStringLiteral("HarvMonMaster"));

    tbPickRecs->SetTableName(QStringLiteral("HarvRecsMonWork"));
    auto* item = AddField<TStringField>(tbPickRecs, this, "Item", "Item ");
    item->SetSize(255);
    // The name is worked out in CalcFields and has no column in the work table, hence calculated
    // and read-only.
    item->SetFieldKind(fkCalculated);
    item->SetReadOnly(true);
    item->SetDisplayWidth(41);
    AddField<TFloatField>(tbPickRecs, this, "MonItemValue", "Value")->SetDisplayWidth(15);
    for (const char* hidden : {"ClientID", "HarvRecsKey", "HarvMonID"})
        AddField<TIntegerField>(tbPickRecs, this, hidden, hidden, false);
    AddField<TStringField>(tbPickRecs, this, "URI", "URI", false)->SetSize(32);
    AddField<TIntegerField>(tbPickRecs, this, "MergeJobNo", "MergeJobNo", false);
    tbPickRecs->OnCalcFields = [this](TDataSet*) { CalcFields(); };
    tbPickRecs->BeforeEdit = [](TDataSet* ds) {
        if (!EditionFlags.CropDiaryEdition)
            GetEditOrDelete()->BeforeEdit(ds, QStringLiteral("HarvRecsMonWork"));
    };
    OnShow = [this](TObject*) { TheGrid->SetSelectedField(tbPickRecs->FindField("MonItemValue")); };
    DoCreate();
}

// Locate moves the cursor of HarvMonMaster, so that table serves lookups only. The name stays
// empty when the row has no positive item ID, the master is closed or the ID isn't found.
void TPickHarvMonForm::CalcFields()
{
    const int id = tbPickRecs->FieldByName("HarvMonID")->AsInteger();
    QString name;
    if (id > 0 && HarvMonMaster->Active() && HarvMonMaster->Locate(QStringLiteral("HarvMonID"), id))
        name = HarvMonMaster->FieldByName("Item")->AsString();
    tbPickRecs->FieldByName("Item")->SetAsString(name);
}

void TPickHarvMonForm::PickRecsBeforePost()
{
    TField* id = tbPickRecs->FieldByName("HarvMonID");
    if (id->IsNull() || id->AsInteger() <= 0) {
        // Cancel drops the unfinished row, then Abort raises the silent exception that stops the
        // post without an error message.
        tbPickRecs->Cancel();
        Abort();
    }
    if (tbPickRecs->State() == dsEdit && !EditionFlags.CropDiaryEdition)
        GetEditOrDelete()->BeforePost(tbPickRecs, QStringLiteral("HarvRecsMonWork"));
}

// Compares two sets of item IDs: those selected for the crop and those the load holds. With items
// 3, 5 and 7 selected and rows for 5 and 9, the row for 9 goes, 5 keeps its value, and 3 and 7 are
// added with 0.
void ValidateHarvMonItems(int HarvRecsKey, int CropID)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    try {
        const auto items = OpenQuery(QStringLiteral("SELECT HarvMonSel.HarvMonId, HarvMonMaster.Item FROM HarvMonSel LEFT JOIN HarvMonMaster ON "
                                                    "HarvMonMaster.HarvMonId = HarvMonSel.HarvMonId WHERE HarvMonSel.CropID = :CropID"),
                                     {{"CropID", CropID}}, ooReRaise);
        std::vector<int> wanted;
        for (items->First(); !items->Eof(); items->Next())
            wanted.push_back(items->Fields().Fields(0)->AsInteger());
        const std::set<int> wantedSet(wanted.begin(), wanted.end());
        auto rows = OpenWorkQueryEx(QStringLiteral("SELECT * FROM HarvRecsMonWork WHERE HarvRecsKey = %1").arg(HarvRecsKey), ooLive | ooReRaise);
        std::set<int> held;
        for (rows->First(); !rows->Eof();) {
            const int id = rows->FieldByName("HarvMonID")->AsInteger();
            if (!wantedSet.count(id)) {
                // Delete leaves the cursor on the following row, so Next is skipped here; calling
                // it would pass over a row unchecked.
                rows->Delete();
                continue;
            }
            held.insert(id);
            rows->Next();
        }
        for (int id : wanted) {
            if (held.count(id))
                continue;
            rows->Append();
            rows->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            rows->FieldByName("HarvRecsKey")->SetAsInteger(HarvRecsKey);
            rows->FieldByName("HarvMonID")->SetAsInteger(id);
            rows->FieldByName("MonItemValue")->SetAsFloat(0);
            rows->Post();
            // Noting the new ID keeps an item that is selected twice for the crop from getting two
            // rows.
            held.insert(id);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Validate Harvest Monitoring Items"));
    }
}

bool ShowHarvMonitoring(int HarvRecsKey, int CropID)
{
    TPickHarvMonForm form(nullptr, HarvRecsKey, CropID);
    form.HarvMonMaster->Open();
    const QString condition = LoadCondition(HarvRecsKey);
    form.SetDBAlias(PickRecsWorkDatabase);
    // The snapshot comes before the validation, so closing without OK also undoes the rows the
    // validation added or deleted.
    form.TakeSnapShot(QStringLiteral("HarvRecsMonWork"), condition, 0);
    form.SetRecordFilter(condition);
    ValidateHarvMonItems(HarvRecsKey, CropID);
    if (form.tbPickRecs->Active())
        form.tbPickRecs->Refresh();
    else
        form.tbPickRecs->Open();
    if (form.ShowModal() == mrOk) {
        PostIfEditing(form.tbPickRecs);
        return true;
    }
    // A half-typed edit is dropped first, so that it can't be posted over the restored rows.
    CancelIfEditing(form.tbPickRecs);
    form.RestoreSnapShot(QStringLiteral("HarvRecsMonWork"), condition, 0);
    return false;
}
