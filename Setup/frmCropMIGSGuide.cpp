/*
 * Gives one variety a guide row for every pairing of an unstaged monitoring item with a growth
 * stage of its crop, and shows those rows one item at a time. ShowMonitoringItemGuides reads the
 * crop and variety from the driver and runs CreateMissingRows before FillItems, so that the first
 * item shown already has its rows. The box entries and FItemIDs run in parallel, and SelectItem
 * turns a box index into an item ID through them.
 */
#include "Setup/frmCropMIGSGuide.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <memory>

namespace {

// The monitoring items of the crop that are not tied to one growth stage ("Performed at Growth Stage").
const QString UnstagedItems = QStringLiteral("CMonItems.CropID = :C AND (CMonItems.GrowthID Is Null OR CMonItems.GrowthID = 0)");

} // namespace

TfrmCropMIGSGuide::TfrmCropMIGSGuide(TComponent* owner, int cropID, int varietyID)
    : TCropGuideForm(owner, QStringLiteral("frmCropMIGSGuide")), FCropID(cropID), FVarietyID(varietyID)
{
    SetCaption(QStringLiteral("Monitoring Item Growth Stage Guides"));
    SetHelpContext(15071);
    cbItem->OnChange = [this](TObject*) { SelectItem(cbItem->ItemIndex()); };
    DoCreate();
}

// The number made is the variety's row count after the insert less the count before it. With 3
// items, 5 stages and 12 rows present, the insert adds 3 and the result is 15 - 12 = 3; a second
// run adds nothing and gives 0.
int TfrmCropMIGSGuide::CreateMissingRows()
{
    const TSQLParams params{{"K", CurrentClientID()}, {"V", FVarietyID}, {"C", FCropID}};
    const int before = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropMIGSGuide WHERE VarietyID = :V"), {{"V", FVarietyID}}, 0);
    // NOT EXISTS only sees rows already stored, so DISTINCT is needed to keep a pair that the join
    // yields twice from going in twice.
    ExecuteSQL(QStringLiteral("INSERT INTO CropMIGSGuide (ClientID, VarietyID, ItemID, GrowthID) SELECT DISTINCT :K, :V, CMonItems.ItemID, GrowthStages.GrowthID "
                              "FROM CMonItems INNER JOIN GrowthStages ON CMonItems.CropID = GrowthStages.CropID WHERE ")
                   + UnstagedItems
                   + QStringLiteral(" AND NOT EXISTS (SELECT * FROM CropMIGSGuide G WHERE G.VarietyID = :V AND G.ItemID = CMonItems.ItemID AND G.GrowthID = GrowthStages.GrowthID)"),
               params);
    return GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM CropMIGSGuide WHERE VarietyID = :V"), {{"V", FVarietyID}}, 0) - before;
}

void TfrmCropMIGSGuide::FillItems()
{
    cbItem->Items().Clear();
    FItemIDs.clear();
    auto items = OpenQuery(QStringLiteral("SELECT CMonItems.ItemID, CMonItemsMaster.Item FROM CMonItems INNER JOIN CMonItemsMaster ON CMonItems.ItemID = CMonItemsMaster.ItemID WHERE ")
                               + UnstagedItems + QStringLiteral(" ORDER BY CMonItemsMaster.Item"),
                           {{"C", FCropID}}, ooReRaise);
    // Name and ID are added in the same pass, because SelectItem relies on equal positions.
    for (items->First(); !items->Eof(); items->Next()) {
        cbItem->Items().Add(items->FieldByName("Item")->AsString().trimmed());
        FItemIDs << items->FieldByName("ItemID")->AsInteger();
    }
    UpdateItemButton();
    SelectItem(FItemIDs.isEmpty() ? -1 : 0);
}

// An index outside FItemIDs, such as the -1 of an empty list, clears the box and asks for the rows
// of item 0.
void TfrmCropMIGSGuide::SelectItem(int index)
{
    const bool none = index < 0 || index >= FItemIDs.size();
    if (cbItem->ItemIndex() != index)
        cbItem->SetItemIndex(none ? -1 : index);
    ShowGuideRows(QStringLiteral("CropMIGSGuide"), FVarietyID, none ? 0 : FItemIDs[index]);
}

void ShowMonitoringItemGuides(TDataSet* driver)
{
    const int crop = driver->FieldByName("CropId")->AsInteger();
    const int variety = driver->FieldByName("VarietyId")->AsInteger();
    auto form = std::make_unique<TfrmCropMIGSGuide>(nullptr, crop, variety);
    try {
        // A failure here is reported, and the window still opens on the rows that exist.
        form->CreateMissingRows();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmCropMIGSGuide.FormShow()"));
    }
    form->FillItems();
    form->ShowModal();
}
