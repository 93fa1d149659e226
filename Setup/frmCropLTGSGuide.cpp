#include "Setup/frmCropLTGSGuide.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <memory>

TfrmCropLTGSGuide::TfrmCropLTGSGuide(TComponent* owner, TDataSet* driver, const QString& kind)
    : TCropGuideForm(owner, QStringLiteral("frmCropLTGSGuide")), FDriver(driver)
{
    const bool leaf = kind == QStringLiteral("LEAF");
    FTable = leaf ? QStringLiteral("CropLTGSGuide") : QStringLiteral("CropSTGSGuide");
    SetCaption((leaf ? QStringLiteral("Leaf") : QStringLiteral("Sap")) + QStringLiteral(" ") + QStringLiteral("Test Item Growth Stage Guides"));
    SetHelpContext(15072);
    cbItem->SetSorted(true);
    cbItem->OnChange = [this](TObject*) { SelectItem(cbItem->Text()); };
    // A move of the driver to another test item makes that item's missing rows.
    FDriverAfterScroll = FDriver->AfterScroll;
    FDriver->AfterScroll = [this](TDataSet* ds) {
        if (FDriverAfterScroll)
            FDriverAfterScroll(ds);
        try {
            CreateMissingRows();
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("TfrmCropLTGSGuide.DriverAfterScroll()"));
        }
    };
    DoCreate();
}

TfrmCropLTGSGuide::~TfrmCropLTGSGuide()
{
    FDriver->AfterScroll = FDriverAfterScroll;
}

int TfrmCropLTGSGuide::CreateMissingRows()
{
    if (FDriver->IsEmpty())
        return 0;
    const int variety = FDriver->FieldByName("VarietyId")->AsInteger();
    const int item = FDriver->FieldByName("ID")->AsInteger();
    const TSQLParams count{{"V", variety}, {"I", item}};
    const QString countSQL = QStringLiteral("SELECT Count(*) FROM %1 WHERE VarietyID = :V AND ItemID = :I").arg(FTable);
    const int before = GetIntegerFromSQL(countSQL, count, 0);
    ExecuteSQL(QStringLiteral("INSERT INTO %1 (ClientID, VarietyID, LongName, ItemID, GrowthID) SELECT DISTINCT :K, :V, :N, :I, GrowthStages.GrowthID FROM GrowthStages "
                              "WHERE GrowthStages.CropID = :C AND NOT EXISTS (SELECT * FROM %1 G WHERE G.VarietyID = :V AND G.ItemID = :I AND G.GrowthID = GrowthStages.GrowthID)")
                   .arg(FTable),
               {{"K", CurrentClientID()},
                {"V", variety},
                {"N", FDriver->FieldByName("LongName")->AsString()},
                {"I", item},
                {"C", FDriver->FieldByName("CropId")->AsInteger()}});
    return GetIntegerFromSQL(countSQL, count, 0) - before;
}

void TfrmCropLTGSGuide::FillItems()
{
    cbItem->Items().Clear();
    // Reading the names is not a move to another test item: no rows are made meanwhile.
    FDriver->DisableControls();
    const TDataSetNotifyEvent scroll = std::move(FDriver->AfterScroll);
    for (FDriver->First(); !FDriver->Eof(); FDriver->Next())
        cbItem->Items().Add(FDriver->FieldByName("LongName")->AsString().trimmed());
    FDriver->AfterScroll = scroll;
    FDriver->EnableControls();
    UpdateItemButton();
    // The first test item, with its missing rows made.
    FDriver->First();
    CreateMissingRows();
    ShowCurrentItem();
}

void TfrmCropLTGSGuide::SelectItem(const QString& longName)
{
    FDriver->Locate(QStringLiteral("LongName"), longName, loCaseInsensitive);
    ShowCurrentItem();
}

void TfrmCropLTGSGuide::ShowCurrentItem()
{
    const bool none = FDriver->IsEmpty();
    const QString name = none ? QString() : FDriver->FieldByName("LongName")->AsString().trimmed();
    const TNotifyEvent change = std::move(cbItem->OnChange);
    cbItem->SetItemIndex(cbItem->Items().IndexOf(name));
    cbItem->OnChange = change;
    ShowGuideRows(FTable, none ? 0 : FDriver->FieldByName("VarietyId")->AsInteger(), none ? 0 : FDriver->FieldByName("ID")->AsInteger());
}

void ShowTestItemGuides(TDataSet* driver, const QString& kind)
{
    auto form = std::make_unique<TfrmCropLTGSGuide>(nullptr, driver, kind);
    try {
        form->FillItems();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmCropLTGSGuide.FormShow()"));
    }
    form->ShowModal();
}
