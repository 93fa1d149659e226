// The inventory of harvested produce.

#include "Inventory/SilosForm.h"

#include "Inventory/InventoryReportForm.h"
#include "Inventory/SellHarvestForm.h"
#include "Inventory/invHarvSales.h"
#include "Reports/StandardReports.h"
#include "Setup/frmBackDater.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// The form while it is open.
TSilosForm* SilosForm = nullptr;

struct TSiloSortChoice {
    const char* Caption;
    const char* Order;   // the SQL order
    const char* Columns; // the grid's first columns
};
const TSiloSortChoice SiloSortChoices[] = {
    {"Last Transaction Date", "MAX(StoredHarvestProduce.TheDate) DESC, StoredHarvestProduce.Destination, StoredHarvestProduce.CropName, "
                              "StoredHarvestProduce.Variety",
     "MaxOfTheDate,Destination,CropName,Variety"},
    {"Location", "StoredHarvestProduce.Destination, StoredHarvestProduce.CropName, StoredHarvestProduce.Variety, MAX(StoredHarvestProduce.TheDate) DESC",
     "Destination,CropName,Variety,MaxOfTheDate"},
    {"Crop Name", "StoredHarvestProduce.CropName, StoredHarvestProduce.Variety, StoredHarvestProduce.Destination, MAX(StoredHarvestProduce.TheDate) DESC",
     "CropName,Variety,Destination,MaxOfTheDate"},
    {"Crop Variety", "StoredHarvestProduce.Variety, StoredHarvestProduce.CropName, StoredHarvestProduce.Destination, MAX(StoredHarvestProduce.TheDate) DESC",
     "Variety,CropName,Destination,MaxOfTheDate"},
    {"Class or Grade", "StoredHarvestProduce.Class, StoredHarvestProduce.CropName, StoredHarvestProduce.Variety, MAX(StoredHarvestProduce.TheDate) DESC",
     "Class,CropName,Variety,MaxOfTheDate"},
    {"Total Units", "SUM(StoredHarvestProduce.Qty), StoredHarvestProduce.CropName, StoredHarvestProduce.Variety, MAX(StoredHarvestProduce.TheDate) DESC",
     "SumOfTotUnits,CropName,Variety,MaxOfTheDate"},
    {"Maximum Price", "MAX(StoredHarvestProduce.UnitPrice), StoredHarvestProduce.CropName, StoredHarvestProduce.Variety, MAX(StoredHarvestProduce.TheDate) DESC",
     "MaxOfUnitPrice,CropName,Variety,MaxOfTheDate"},
};

struct TColumnLine {
    const char* Field;
    const char* Line;
};
const TColumnLine ColumnLines[] = {
    {"MaxOfTheDate", "MaxOfTheDate\t12\tLast~Transaction Date"}, {"Destination", "Destination\t18\tLocation"},
    {"CropName", "CropName\t14\tCrop~Name"},                    {"Variety", "Variety\t14\tCrop~Variety"},
    {"Class", "Class\t10\tClass or~Grade"},                     {"SumOfTotUnits", "SumOfTotUnits\t12\tTotal~Units"},
    {"MaxOfUnitPrice", "MaxOfUnitPrice\t10\tMaximum~Price"},
};

} // namespace

TSilosForm::TSilosForm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("SilosForm"))
{
    FSettingUp = true;
    SetCaption(QStringLiteral("Inventory of Harvested Produce"));
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(860);
    SetClientHeight(500);
    SetHelpContext(11410);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Inventory of Harvested Produce"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    paButtons = new TPanel(this, QStringLiteral("paButtons"));
    paButtons->SetAlign(alBottom);
    paButtons->SetHeight(96);
    paButtons->SetBevelOuter(bvNone);
    // The top row: the stores and the filter, the two boxes.
    lblLocations = new TLabel(paButtons, QStringLiteral("lblLocations"), QStringLiteral("Locations :"));
    lblLocations->SetBounds(8, 10, 70, 16);
    cbLocations = new TCheckedComboBox(paButtons, QStringLiteral("cbLocations"));
    cbLocations->SetBounds(80, 6, 220, 21);
    btnFilter = new TButton(paButtons, QStringLiteral("btnFilter"), QStringLiteral("Apply &Filter"));
    btnFilter->SetBounds(306, 4, 100, 25);
    cbxHideZeroQuantityItems = new TCheckBox(paButtons, QStringLiteral("cbxHideZeroQuantityItems"), QStringLiteral("H&ide zero quantity Items?"));
    cbxHideZeroQuantityItems->SetBounds(420, 8, 200, 17);
    cbxHideOldRecords = new TCheckBox(paButtons, QStringLiteral("cbxHideOldRecords"), QStringLiteral("Hide Items older than 12 months?"));
    cbxHideOldRecords->SetBounds(624, 8, 230, 17);
    // The record buttons, then the others.
    auto button = [this](const char* name, const QString& caption, int left, int top, int width, int tag = 0) {
        auto* b = new TButton(paButtons, QString::fromLatin1(name), caption);
        b->SetBounds(left, top, width, 25);
        b->SetTag(tag);
        return b;
    };
    btnSellTransferUseStock = button("btnSellTransferUseStock", QStringLiteral("&Sell/Use/Transfer Stock..."), 8, 36, 180, 1);
    btnAdjustStock = button("btnAdjustStock", QStringLiteral("Ad&just Stock..."), 194, 36, 120, 2);
    btnDeleteHarvInvRecords = button("btnDeleteHarvInvRecords", QStringLiteral("&Delete Records..."), 320, 36, 120, 3);
    btnAddStock = button("btnAddStock", QStringLiteral("&Add Stock..."), 446, 36, 110, 4);
    btnReports = button("btnReports", QStringLiteral("&Reports"), 8, 66, 90);
    Tools = button("Tools", QStringLiteral("&Tools"), 104, 66, 90);
    btnViewBy = button("btnViewBy", QStringLiteral("Sort B&y"), 200, 66, 90);
    btBrowse = button("btBrowse", QStringLiteral("&Browse"), 296, 66, 90);
    btHelp = button("btHelp", QStringLiteral("&Help"), 664, 66, 90);
    btCancel2 = button("btCancel2", QStringLiteral("&Close"), 760, 66, 90);
    btCancel2->SetCancel(true);
    btCancel2->SetModalResult(mrCancel);
    btBrowse->SetHint(QStringLiteral("Browse %1").arg(QStringLiteral("Harvest Inventory Records") + QStringLiteral("...")));

    auto* source = new TDataSource(this);
    source->SetName(QStringLiteral("dsSilos"));
    InvGrid = new TwwDBGrid(this, QStringLiteral("InvGrid"));
    InvGrid->SetAlign(alClient);
    InvGrid->SetDataSource(source);
    InvGrid->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect);
    InvGrid->SetReadOnly(true);
    InvGrid->SetTitleLines(2);

    ReportsMenu = new TPopupMenu(this, QStringLiteral("ReportsMenu"));
    auto menuItem = [this](TPopupMenu* menu, const char* name, const QString& caption, std::function<void()> action) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
        item->OnClick = [action](TObject*) { action(); };
        menu->Items()->Add(item);
        return item;
    };
    menuItem(ReportsMenu, "mnuSOHReport", QStringLiteral("Stock on Hand Report"), [this] { StockOnHandReport(); });
    menuItem(ReportsMenu, "mnuTransactionsReport", QStringLiteral("Transactions Report..."), [] { ShowInventoryTransactionsReport(0); });
    menuItem(ReportsMenu, "mnuHarvestInventoryRecordReport1", QStringLiteral("Harvest Inventory Records Report..."),
             [] { ShowInventoryTransactionsReport(1); });
    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    menuItem(ToolsMenu, "BackdateIncome1", QStringLiteral("Back Date Income..."), [this] {
        if (Silos && !Silos->IsEmpty())
            ShowBackDater(9, Silos->FieldByName(QStringLiteral("CropId"))->AsInteger());
    });
    ViewByMenu = new TPopupMenu(this, QStringLiteral("ViewByMenu"));
    for (int tag = 0; tag < int(std::size(SiloSortChoices)); ++tag) {
        auto* item = new TMenuItem(this, QStringLiteral("Sort%1").arg(tag), QString::fromLatin1(SiloSortChoices[tag].Caption));
        item->SetTag(tag);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->OnClick = [this, tag](TObject*) {
            SetSort(tag);
            RebuildList();
        };
        ViewByMenu->Items()->Add(item);
    }
    auto dropDown = [](TButton* b, TPopupMenu* menu) {
        b->OnClick = [b, menu](TObject*) {
            const QPoint p = b->ClientToScreen(QPoint(0, b->Height()));
            menu->Popup(p.x(), p.y());
        };
    };
    dropDown(btnReports, ReportsMenu);
    dropDown(Tools, ToolsMenu);
    dropDown(btnViewBy, ViewByMenu);
    for (TButton* b : {btnSellTransferUseStock, btnAdjustStock, btnDeleteHarvInvRecords, btnAddStock})
        b->OnClick = [this, b](TObject*) { btnAddClick(b->Tag()); };
    btnFilter->OnClick = [this](TObject*) { RebuildList(); };
    btBrowse->OnClick = [this](TObject*) {
        if (TBrowse* browse = Browse())
            BrowseDataset(btBrowse->Hint(), browse->Query(QStringLiteral("HarvestSales")), 49);
    };
    btHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    InvGrid->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_DELETE && btnDeleteHarvInvRecords->Enabled() && Silos && !Silos->IsEmpty()) {
            key = 0;
            btnAddClick(3);
        }
    };
    OnActivate = [this](TObject*) {
        RebuildList();
        if (InvGrid->isVisible())
            InvGrid->setFocus();
    };

    // Set up: rights, the stores, the firm's mode, the settings.
    const TTavPermission* rights = TavPermission();
    if (rights && rights->Cropping && !rights->Cropping->GetWrite())
        SetFormReadOnly(this);
    const auto stores = OpenQuery(QStringLiteral("SELECT Destination, HarvDestID FROM HarDsLst WHERE (OnFarm <> 0) AND (InventoryStore <> 0) AND (ClientID = "
                                                 ":ClientID) ORDER BY Destination"),
                                  {{"ClientID", CurrentClientID()}}, ooReRaise);
    const QList<int> ticked = [] {
        QList<int> ids;
        for (const QString& part : GetConfigString(clUser, QStringLiteral("InvSOHLocID"), QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
            {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            ids << (ok ? id : -999);
        }
        return ids;
    }();
    for (; !stores->Eof(); stores->Next()) {
        const int id = stores->FieldByName(QStringLiteral("HarvDestID"))->AsInteger();
        cbLocations->Items().Add(stores->FieldByName(QStringLiteral("Destination"))->AsString());
        FStoreIDs << id;
        cbLocations->SetChecked(cbLocations->Items().Count() - 1, ticked.contains(id));
    }
    const bool brenmoor = ProgramFlags.BrenmoorCompanyFlag;
    btnAddStock->SetVisible(brenmoor);
    btnViewBy->SetVisible(!brenmoor);
    cbxHideZeroQuantityItems->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvHarvHideSold"), false));
    cbxHideOldRecords->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("InvHarvHideOld"), false));
    SetSort(GetConfigInteger(clUserOrSystem, QStringLiteral("InvHarvSortIndex"), 0));
    cbxHideZeroQuantityItems->OnClick = [this](TObject*) { RebuildList(); };
    cbxHideOldRecords->OnClick = [this](TObject*) { RebuildList(); };
    FSettingUp = false;
    DoCreate();
}

TSilosForm::~TSilosForm()
{
    if (Silos)
        Silos->Close();
}

void TSilosForm::WriteSettings()
{
    SetConfigBoolean(clUserOrSystem, QStringLiteral("InvHarvHideSold"), cbxHideZeroQuantityItems->Checked());
    SetConfigBoolean(clUserOrSystem, QStringLiteral("InvHarvHideOld"), cbxHideOldRecords->Checked());
    SetConfigInteger(clUserOrSystem, QStringLiteral("InvHarvSortIndex"), SortTag());
    QStringList ids;
    for (int i = 0; i < FStoreIDs.size(); ++i)
        if (cbLocations->Checked(i))
            ids << QString::number(FStoreIDs[i]);
    SetConfigString(clUser, QStringLiteral("InvSOHLocID"), ids.join(QLatin1Char(',')));
}

int TSilosForm::SortTag() const
{
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        if (ViewByMenu->Items()->Items(i)->Checked())
            return ViewByMenu->Items()->Items(i)->Tag();
    return 0;
}

void TSilosForm::SetSort(int tag)
{
    if (tag < 0 || tag >= int(std::size(SiloSortChoices)))
        tag = 0;
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        ViewByMenu->Items()->Items(i)->SetChecked(ViewByMenu->Items()->Items(i)->Tag() == tag);
}

QString TSilosForm::ListSQL() const
{
    QString sql = QStringLiteral("SELECT StoredHarvestProduce.ClientID, StoredHarvestProduce.Destination, StoredHarvestProduce.CropName, "
                                 "StoredHarvestProduce.Variety, StoredHarvestProduce.Class, StoredHarvestProduce.VarietyID AS VarietyId, "
                                 "StoredHarvestProduce.CropID AS CropId, StoredHarvestProduce.HarvDestID, SUM(StoredHarvestProduce.Qty) AS SumOfTotUnits, "
                                 "MAX(StoredHarvestProduce.TheDate) AS MaxOfTheDate, MAX(StoredHarvestProduce.UnitPrice) AS MaxOfUnitPrice FROM "
                                 "StoredHarvestProduce WHERE (StoredHarvestProduce.ClientID = %1)")
                      .arg(CurrentClientID());
    QStringList ids;
    for (int i = 0; i < FStoreIDs.size(); ++i)
        if (cbLocations->Checked(i))
            ids << QString::number(FStoreIDs[i]);
    if (!ids.isEmpty())
        sql += QStringLiteral(" AND (StoredHarvestProduce.HarvDestID IN (%1))").arg(ids.join(QStringLiteral(", ")));
    sql += QStringLiteral(" GROUP BY StoredHarvestProduce.ClientID, StoredHarvestProduce.Destination, StoredHarvestProduce.CropName, "
                          "StoredHarvestProduce.Variety, StoredHarvestProduce.Class, StoredHarvestProduce.VarietyID, StoredHarvestProduce.CropID, "
                          "StoredHarvestProduce.HarvDestID");
    if (cbxHideZeroQuantityItems->Checked())
        sql += QStringLiteral(" HAVING (SUM(StoredHarvestProduce.Qty) > 0.000001)");
    const int tag = btnViewBy->Visible() && btnViewBy->Enabled() ? SortTag() : 0;
    return sql + QStringLiteral(" ORDER BY ") + QString::fromLatin1(SiloSortChoices[tag].Order);
}

void TSilosForm::RebuildList()
{
    if (FSettingUp)
        return;
    PushBusyCursor();
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    try {
        InvGrid->DataSource()->SetDataSet(nullptr);
        Silos = OpenQuery(ListSQL(), ooReRaise);
        if (cbxHideOldRecords->Checked() && !ProgramFlags.BrenmoorCompanyFlag) {
            const TDateTime since = IncMonth(Now(), -12);
            Silos->SetOnFilterRecord([since](TDataSet* d, bool& accept) { accept = d->FieldByName(QStringLiteral("MaxOfTheDate"))->AsDateTime() >= since; });
            Silos->SetFiltered(true);
        }
        Silos->FieldByName(QStringLiteral("MaxOfTheDate"))->SetDisplayFormat(QStringLiteral("dd mmm yyyy"));
        Silos->FieldByName(QStringLiteral("SumOfTotUnits"))->SetDisplayFormat(QStringLiteral("########0.0###"));
        InvGrid->DataSource()->SetDataSet(Silos.get());
        // The sort columns first, in their order.
        const int tag = btnViewBy->Visible() && btnViewBy->Enabled() ? SortTag() : 0;
        const QStringList front = QString::fromLatin1(SiloSortChoices[tag].Columns).split(QLatin1Char(','));
        TStrings& selected = InvGrid->Selected();
        selected.BeginUpdate();
        selected.Clear();
        for (const QString& f : front)
            for (const TColumnLine& c : ColumnLines)
                if (f == QLatin1String(c.Field))
                    selected.Add(QString::fromLatin1(c.Line));
        for (const TColumnLine& c : ColumnLines)
            if (!front.contains(QLatin1String(c.Field)))
                selected.Add(QString::fromLatin1(c.Line));
        selected.EndUpdate();
        InvGrid->ApplySelected();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TSilosForm.RebuildList()"));
    }
    SetButtons();
}

void TSilosForm::SetButtons()
{
    const bool rows = Silos && Silos->Active() && !Silos->IsEmpty();
    for (TButton* b : {btnDeleteHarvInvRecords, btnSellTransferUseStock, btnAdjustStock})
        b->SetEnabled(rows);
    btnViewBy->SetEnabled(rows && !ProgramFlags.BrenmoorCompanyFlag);
}

void TSilosForm::btnAddClick(int tag)
{
    if (!Silos || Silos->IsEmpty()) {
        SetButtons();
        return;
    }
    bool changed = false;
    if (tag == 3)
        changed = ShowDeleteHarvestInventoryRecords(Silos.get());
    else
        changed = ShowHarvestInventoryDlg(Silos.get(), tag == 1 ? hmSellUseTransfer : tag == 2 ? hmAdjust : hmAddStock);
    if (changed)
        RebuildList();
    SetButtons();
}

void TSilosForm::StockOnHandReport()
{
    PushBusyCursor();
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    QString sql = QStringLiteral("SELECT * FROM HarvestStockOnHand WHERE (ClientID = %1)").arg(CurrentClientID());
    if (cbxHideZeroQuantityItems->Checked())
        sql += QStringLiteral(" AND ([SumOfTotUnits] > 0.0)");
    RunStandardReport(QStringLiteral("qrep_HarvestSOH"), QString(), sql + QStringLiteral(" ORDER BY Destination"), QStringLiteral("9999"), true, 1);
}

void ShowStoredHarvest()
{
    RefreshActiveForm(true);
    TSilosForm form;
    SilosForm = &form;
    const auto done = qScopeGuard([] { SilosForm = nullptr; });
    form.RebuildList();
    form.ShowModal();
    form.WriteSettings();
}
