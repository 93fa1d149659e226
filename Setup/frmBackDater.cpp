#include "Setup/frmBackDater.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsLivestock.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/dbListsLookups.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

namespace {

const QString BackDaterGeneralInfo = QStringLiteral(
    "1. Select the items you need to back-date.\n2. Choose the period of actual records, or the budget.\n3. Choose the price "
    "to use, then press OK.");
const QString BackDaterHarvestInfo = QStringLiteral(
    "1. Select the harvest classes you need to back-date.\n2. Choose the period of harvest records, or the budget.\n3. Choose "
    "whether to use the average sale price, then press OK.");

} // namespace

TfrmBackDater::TfrmBackDater(TComponent* owner, int kind, int cropID)
    : T_KeyForm(owner, QStringLiteral("frmBackDater")), FKind(kind), FCropID(kind == bdSeed || kind == bdHarvestIncome ? cropID : -1),
      FSavedMode(PABRState.PABRMode), FSavedBudget(PABRState.PABRID)
{
    SetCaption(QStringLiteral("Backdate..."));
    SetClientWidth(620);
    SetClientHeight(440);

    lbTitle = new TLabel(this, QStringLiteral("lbTitle"), QStringLiteral("Backdate costs for the selected items"));
    lbTitle->SetBounds(10, 8, 280, 16);
    lbItems = new TListBox(this, QStringLiteral("lbItems"));
    lbItems->SetBounds(10, 28, 280, 360);
    lbItems->SetAnchors(akLeft | akTop | akBottom);
    lbItems->SetMultiSelect(true);
    pmItems = new TPopupMenu(this, QStringLiteral("pmItems"));
    const auto addItem = [this](const char* name, const char* caption, std::function<void()> action) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        item->OnClick = [this, action](TObject*) {
            action();
            UpdateOK();
        };
        pmItems->Items()->Add(item);
    };
    addItem("miSelectAll", "Select All", [this] { lbItems->SelectAll(); });
    addItem("miDeselectAll", "De-Select All", [this] { lbItems->ClearSelection(); });
    addItem("miInvertSelection", "Invert Selection", [this] {
        for (int i = 0; i < lbItems->Count(); ++i)
            lbItems->SetSelected(i, !lbItems->Selected(i));
    });
    lbItems->SetPopupMenu(pmItems);

    rgDataType = new TRadioGroup(this, QStringLiteral("rgDataType"), QStringLiteral("Data &Type"));
    rgDataType->SetBounds(300, 28, 310, 44);
    rgDataType->SetColumns(2);
    rgDataType->Items().Add(QStringLiteral("Actuals"));
    rgDataType->Items().Add(QStringLiteral("Budget"));

    DatePanel = new TDatePanel(this, QStringLiteral("DatePanel"));
    DatePanel->SetBounds(300, 78, 310, 90);
    DatePanel->SetDateSelectionCaption(QStringLiteral("Date selection"));
    FillDateRangePresets(DatePanel);

    paBudget = new TPanel(this, QStringLiteral("paBudget"));
    paBudget->SetBounds(300, 78, 310, 90);
    auto* laBudget = new TLabel(paBudget, QStringLiteral("laBudget"), QStringLiteral("&Budget :"));
    laBudget->SetBounds(6, 8, 60, 16);
    cbBudget = new TComboBox(paBudget, QStringLiteral("cbBudget"));
    cbBudget->SetStyle(csDropDownList);
    cbBudget->SetBounds(70, 4, 230, 21);
    rbCurrentCosts = new TRadioButton(paBudget, QStringLiteral("rbCurrentCosts"), QStringLiteral("Use Current Item Costs"));
    rbCurrentCosts->SetBounds(6, 34, 220, 18);
    rbCurrentCosts->SetChecked(true);
    rbPercentCosts = new TRadioButton(paBudget, QStringLiteral("rbPercentCosts"), QStringLiteral("Use Item Costs Plus/Minus %"));
    rbPercentCosts->SetBounds(6, 58, 200, 18);
    edPercent = new TEdit(paBudget, QStringLiteral("edPercent"));
    edPercent->SetBounds(210, 56, 60, 21);
    edPercent->SetText(QStringLiteral("0"));
    edPercent->SetEnabled(false);

    cbAveragePrice = new TCheckBox(this, QStringLiteral("cbAveragePrice"), QStringLiteral("Use the average &Inventory purchase price."));
    cbAveragePrice->SetBounds(300, 176, 310, 18);
    cbMasterPrice = new TCheckBox(this, QStringLiteral("cbMasterPrice"), QStringLiteral("Use the &Master price instead."));
    cbMasterPrice->SetBounds(300, 198, 310, 18);
    meInfo = new TMemo(this, QStringLiteral("meInfo"));
    meInfo->SetBounds(300, 224, 310, 164);
    meInfo->SetAnchors(akLeft | akTop | akRight | akBottom);
    meInfo->SetReadOnly(true);

    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(440, 404, 80, 26);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(530, 404, 80, 26);
    btOK->SetAnchors(akRight | akBottom);
    btClose->SetAnchors(akRight | akBottom);
    btClose->SetModalResult(mrCancel);
    btClose->SetCancel(true);

    // Who may maintain prices: an administrator, or a writer of the configuration or of the inventory.
    FMayMaintain = IsAdminUser();
    if (TTavPermission* rights = TavPermission()) {
        if (rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite())
            FMayMaintain = true;
        if (rights->Cropping && rights->Cropping->ConsumablesInventory && rights->Cropping->ConsumablesInventory->GetWrite())
            FMayMaintain = true;
    }

    FillBudgetsCombo(cbBudget);
    if (cbBudget->Items().Count() > 0)
        cbBudget->SetItemIndex(0);
    else
        rgDataType->Items().Delete(1);
    rgDataType->SetItemIndex(0);
    DataTypeClick();

    FillItems();
    cbAveragePrice->SetEnabled(FKind <= bdVetTreatments || FKind == bdSeed || FKind == bdHarvestIncome);
    meInfo->SetText(BackDaterGeneralInfo);
    if (FKind == bdHarvestIncome) {
        lbTitle->SetCaption(QStringLiteral("Backdate Harvest Income for ") + GetCropName(FCropID) + QStringLiteral("..."));
        cbAveragePrice->SetCaption(QStringLiteral("Use the average &Inventory Sale Price."));
        rbCurrentCosts->SetCaption(QStringLiteral("Use Current Class Prices"));
        rbPercentCosts->SetCaption(QStringLiteral("Use Class Prices Plus/Minus %"));
        meInfo->SetText(BackDaterHarvestInfo);
    }
    cbMasterPrice->SetVisible(EditionFlags.SqlServerEdition && FMayMaintain && FKind <= bdVetTreatments
                              && GetConfigBoolean(clSystem, QStringLiteral("ClientConsumablePrices"), false));

    rgDataType->OnClick = [this](TObject*) { DataTypeClick(); };
    cbBudget->OnChange = [this](TObject*) { DataTypeClick(); };
    rbCurrentCosts->OnClick = [this](TObject*) { edPercent->SetEnabled(false); };
    rbPercentCosts->OnClick = [this](TObject*) { edPercent->SetEnabled(true); };
    cbAveragePrice->OnClick = [this](TObject*) { AveragePriceClick(); };
    lbItems->OnClick = [this](TObject*) { ItemsClick(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    UpdateOK();
    DoCreate();
}

TfrmBackDater::~TfrmBackDater()
{
    // After a run every view reloads what it shows.
    if (Changed)
        MarkAllDatasetsStale();
    // The shared activity mode and budget are the caller's again.
    SetBudgetViewMode(FSavedMode == amBudget, FSavedBudget);
}

void TfrmBackDater::FillItems()
{
    switch (FKind) {
    case bdChemicals: FillChemicalsByChemType(lbItems, QString(), 0, QString()); break;
    case bdFertilisers: FillFertilisers(lbItems, 0); break;
    case bdSundries: FillSundries(lbItems, 0); break;
    case bdFeeds: FillFeeds(lbItems, false); break;
    case bdVetTreatments: FillVet(lbItems, false); break;
    case bdMachinery: FillWorkMethods(lbItems, 0, -1, QString()); break;
    case bdStaff: FillLabourList(lbItems, 0); break;
    case bdManualTasks: FillManualWorkMethods(lbItems, 0, -1, QString()); break;
    case bdSeed: FillVarieties(lbItems, FCropID, 0); break;
    case bdHarvestIncome: FillHarvestClasses(lbItems, FCropID, 0); break;
    case bdPumps: FillPumps(lbItems); break;
    default: break;
    }
}

void TfrmBackDater::DataTypeClick()
{
    const bool budget = rgDataType->ItemIndex() == 1 && cbBudget->ItemIndex() >= 0;
    DatePanel->SetVisible(!budget);
    paBudget->SetVisible(budget);
    cbAveragePrice->SetEnabled(!budget && (FKind <= bdVetTreatments || FKind == bdSeed || FKind == bdHarvestIncome));
    if (budget)
        SetBudgetViewMode(true, int(ObjToInt(cbBudget->Items().Objects(cbBudget->ItemIndex()))));
    else
        SetBudgetViewMode(false, -999);
}

void TfrmBackDater::AveragePriceClick()
{
    if (cbAveragePrice->Checked())
        cbMasterPrice->SetChecked(false);
    cbMasterPrice->SetEnabled(!cbAveragePrice->Checked());
}

void TfrmBackDater::ItemsClick() { UpdateOK(); }

void TfrmBackDater::UpdateOK() { btOK->SetEnabled(lbItems->SelCount() > 0); }

TBackDateSettings TfrmBackDater::Settings() const
{
    TBackDateSettings s;
    s.Kind = FKind;
    s.Caption = Caption();
    for (int i = 0; i < lbItems->Count(); ++i)
        if (lbItems->Selected(i)) {
            TBackDateItem item;
            item.ID = int(ObjToInt(lbItems->Items().Objects(i)));
            if (FKind == bdHarvestIncome)
                item.ClassName = lbItems->Items()[i];
            s.Items << item;
        }
    s.Budget = rgDataType->ItemIndex() == 1 && cbBudget->ItemIndex() >= 0;
    if (s.Budget)
        s.BudgetID = int(ObjToInt(cbBudget->Items().Objects(cbBudget->ItemIndex())));
    // Livestock records are chosen by the dates shown, in budget runs too.
    if (DatePanel->Valid()) {
        s.FromDate = DatePanel->FromDate();
        s.ToDate = DatePanel->ToDate();
    }
    s.UseAveragePrice = cbAveragePrice->Checked() && cbAveragePrice->Enabled();
    s.UsePercentage = rbPercentCosts->Checked();
    s.Percentage = std::clamp(SafeStrToFloat(edPercent->Text(), 0), -100.0, 100.0);
    return s;
}

void TfrmBackDater::btOKClick()
{
    const TBackDateSettings settings = Settings();
    if (settings.Items.isEmpty()) {
        lbItems->SetFocus();
        return;
    }
    btOK->SetEnabled(false);
    {
        TCursorGuard busy;
        LastResult = RunBackDate(settings, Totals);
    }
    Changed = true;
    btOK->SetEnabled(true);
    ShowInfoMessage(lbTitle->Caption(), LastResult.Failed ? QStringLiteral("Backdating Failed") : QStringLiteral("Please Note"), BackDateSummary(LastResult),
                    LastResult.Failed ? 1 : 5, 2);
}

int ShowBackDater(int kind, int cropID)
{
    TfrmBackDater form(nullptr, kind, cropID);
    return form.ShowModal();
}
