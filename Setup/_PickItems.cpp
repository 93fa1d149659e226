#include "Setup/_PickItems.h"

#include "Setup/CropItemMasters.h"
#include "Setup/SetupDlg.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHash>

namespace {

struct TMasterRow {
    int Key = 0;
    QString Name, ShortName, CACode, Type;
};

QList<TMasterRow> ReadMaster(const TPickItemsKind& k)
{
    QString sql = QStringLiteral("SELECT * FROM %1").arg(k.MasterTable);
    if (!k.MasterWhere.isEmpty())
        sql += QStringLiteral(" WHERE ") + k.MasterWhere;
    sql += QStringLiteral(" ORDER BY ") + k.MasterName;
    QList<TMasterRow> rows;
    auto q = OpenQuery(sql, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TMasterRow r;
        r.Key = q->FieldByName(k.MasterKey)->AsInteger();
        r.Name = q->FieldByName(k.MasterName)->AsString();
        if (TField* f = q->FindField(QStringLiteral("ShortName")))
            r.ShortName = f->AsString();
        if (TField* f = q->FindField(QStringLiteral("CACode")))
            r.CACode = f->AsString();
        if (TField* f = q->FindField(QStringLiteral("ItemType")))
            r.Type = f->AsInteger() == 0 ? QStringLiteral("Disease") : QStringLiteral("Pest");
        rows << r;
    }
    return rows;
}

TButton* ArrowButton(QWidget* parent, const char* name, const char* caption, int top)
{
    auto* b = new TButton(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
    b->SetBounds(8, top, 40, 25);
    return b;
}

} // namespace

TfrmPickItems::TfrmPickItems(TComponent* owner, const TPickItemsKind& kind, TDataSet* chosen, int ownerKey, const QString& ownerName)
    : TForm(owner, QStringLiteral("frmPickItems")), FKind(kind), FChosen(chosen), FOwnerKey(ownerKey)
{
    SetCaption(kind.Caption);
    SetHelpContext(kind.HelpContext);
    SetClientWidth(620);
    SetClientHeight(400);
    pnlHead = new TkxPanel(this, QStringLiteral("pnlHead"));
    pnlHead->SetAlign(alTop);
    pnlHead->SetHeight(24);
    pnlHead->SetCaption(QStringLiteral("  ") + kind.Title + (ownerName.isEmpty() ? QString() : QStringLiteral(" : ") + ownerName));
    (new TLabel(this, QStringLiteral("lbMaster"), QStringLiteral("&Master Selection")))->SetBounds(8, 30, 200, 13);
    (new TLabel(this, QStringLiteral("lbSelect"), QStringLiteral("Chosen &Items")))->SetBounds(330, 30, 200, 13);
    auto grid = [this](const char* name, int left) {
        auto* g = new TkxCellGrid(this, QString::fromLatin1(name));
        g->SetBounds(left, 46, 270, 300);
        g->SetFixedRows(1);
        g->SetFixedCols(0);
        return g;
    };
    grdMaster = grid("grdMaster", 8);
    grdSelect = grid("grdSelect", 338);
    // The master list keeps its width, the chosen items take what the window gains; both grow down.
    grdMaster->SetAnchors(akLeft | akTop | akBottom);
    grdSelect->SetAnchors(akLeft | akTop | akRight | akBottom);
    pnlIncExc = new TkxPanel(this, QStringLiteral("pnlIncExc"));
    pnlIncExc->SetBounds(282, 100, 52, 140);
    btnInclude = ArrowButton(pnlIncExc, "btnInclude", ">", 4);
    btnIncAll = ArrowButton(pnlIncExc, "btnIncAll", ">>", 34);
    btnExclude = ArrowButton(pnlIncExc, "btnExclude", "<", 64);
    btnExAll = ArrowButton(pnlIncExc, "btnExAll", "<<", 94);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(530, 360, 80, 25);
    btnClose->SetAnchors(akRight | akBottom);
    btnClose->SetModalResult(mrOk);
    btnClose->SetDefault(true);
    btnClose->SetCancel(true);
    btnAdd = new TButton(this, QStringLiteral("btnAdd"), QStringLiteral("&Add..."));
    btnAdd->SetBounds(8, 352, 80, 25);
    btnEdit = new TButton(this, QStringLiteral("btnEdit"), QStringLiteral("&Edit..."));
    btnEdit->SetBounds(96, 352, 80, 25);
    btnEditChosen = new TButton(this, QStringLiteral("btnEditChosen"), QStringLiteral("Edit..."));
    btnEditChosen->SetBounds(338, 352, 80, 25);
    for (TButton* b : {btnAdd, btnEdit, btnEditChosen})
        b->SetAnchors(akLeft | akBottom);
    btnAdd->OnClick = [this](TObject*) { AddMasterItem(); };
    btnEdit->OnClick = [this](TObject*) { EditMasterItem(grdMaster, false); };
    btnEditChosen->OnClick = [this](TObject*) { EditMasterItem(grdSelect, true); };
    btnInclude->OnClick = [this](TObject*) { Include(); };
    btnIncAll->OnClick = [this](TObject*) { IncludeAll(); };
    btnExclude->OnClick = [this](TObject*) { Exclude(); };
    btnExAll->OnClick = [this](TObject*) { ExcludeAll(); };
    grdMaster->OnDblClick = [this](TObject*) {
        if (btnInclude->Enabled())
            Include();
    };
    grdSelect->OnDblClick = [this](TObject*) {
        if (btnExclude->Enabled())
            Exclude();
    };
    grdSelect->OnClick = [this](TObject*) { UpdateButtons(); };
    OnShow = [this](TObject*) { RefreshLists(); };
    DoCreate();
}

void TfrmPickItems::RefreshLists()
{
    const QList<TMasterRow> master = ReadMaster(FKind);
    QHash<int, TMasterRow> byKey;
    for (const TMasterRow& r : master)
        byKey.insert(r.Key, r);
    QStringList titles{QStringLiteral("Item")};
    if (FKind.ShortNameColumn)
        titles << QStringLiteral("Sht Name");
    if (FKind.TypeColumn)
        titles << QStringLiteral("Type");
    titles << QStringLiteral("CA Code");
    auto fill = [&titles](TkxCellGrid* g, const QList<TMasterRow>& rows, bool withType, const TPickItemsKind& k) {
        QStringList t = titles;
        if (!withType)
            t.removeAll(QStringLiteral("Type"));
        g->SetColCount(t.size());
        g->SetRowCount(qMax(2, int(rows.size()) + 1));
        for (int c = 0; c < t.size(); ++c)
            g->SetCells(c, 0, t[c]);
        for (int r = 1; r < g->RowCount(); ++r)
            for (int c = 0; c < t.size(); ++c)
                g->SetCells(c, r, QString());
        for (int r = 0; r < rows.size(); ++r) {
            int c = 0;
            g->SetCells(c++, r + 1, rows[r].Name);
            if (k.ShortNameColumn)
                g->SetCells(c++, r + 1, rows[r].ShortName);
            if (withType)
                g->SetCells(c++, r + 1, rows[r].Type);
            g->SetCells(c, r + 1, rows[r].CACode);
        }
    };
    FChosen->Close();
    FChosen->Open();
    QList<TMasterRow> chosen;
    FChosenKeys.clear();
    QStringList chosenNames;
    for (FChosen->First(); !FChosen->Eof(); FChosen->Next()) {
        const int key = FChosen->FieldByName(FKind.ItemKey)->AsInteger();
        TMasterRow r = byKey.value(key);
        if (!byKey.contains(key) && FKind.ProtectFixedItems)
            r.Name = GetStringFromSQL(QStringLiteral("SELECT Item FROM CMonItemsMaster WHERE ItemID = ") + QString::number(key), QString());
        chosen << r;
        FChosenKeys << key;
        chosenNames << r.Name;
    }
    QList<TMasterRow> offered;
    for (const TMasterRow& r : master)
        if (!chosenNames.contains(r.Name))
            offered << r;
    fill(grdSelect, chosen, FKind.TypeColumn, FKind);
    fill(grdMaster, offered, false, FKind);
    UpdateButtons();
}

bool TfrmPickItems::Removable(int row) const
{
    if (row < 1 || row > FChosenKeys.size())
        return false;
    const int key = FChosenKeys[row - 1];
    return key != 0 && !(FKind.ProtectFixedItems && SetupVitOnly() && key < 1);
}

void TfrmPickItems::UpdateButtons()
{
    const bool masterItems = !grdMaster->Cells(0, grdMaster->RowCount() - 1).isEmpty();
    btnInclude->SetEnabled(masterItems);
    btnIncAll->SetEnabled(masterItems);
    btnEdit->SetEnabled(masterItems && bool(FKind.EditItem));
    btnAdd->SetEnabled(bool(FKind.AddItem));
    if (FKind.ProtectFixedItems) {
        const bool removable = Removable(grdSelect->Row());
        btnExclude->SetEnabled(removable);
        btnExAll->SetEnabled(removable && (!SetupVitOnly() || FChosenKeys.size() > 4));
        btnEditChosen->SetEnabled(removable && bool(FKind.EditItem));
    } else {
        const bool chosenItems = !grdSelect->Cells(0, grdSelect->RowCount() - 1).isEmpty();
        btnExclude->SetEnabled(chosenItems);
        btnExAll->SetEnabled(chosenItems);
        btnEditChosen->SetEnabled(chosenItems && bool(FKind.EditItem));
    }
}

int TfrmPickItems::MasterKeyOf(const QString& name)
{
    for (const TMasterRow& r : ReadMaster(FKind))
        if (r.Name == name)
            return r.Key;
    return 0;
}

void TfrmPickItems::AppendChosen(int itemKey)
{
    FChosen->Append();
    FChosen->FieldByName(FKind.OwnerKey)->SetAsInteger(FOwnerKey);
    FChosen->FieldByName(FKind.ItemKey)->SetAsInteger(itemKey);
    FChosen->Post();
}

void TfrmPickItems::RestoreRow(TkxCellGrid* grid, int row)
{
    if (row <= 1)
        return;
    if (grid->RowCount() > row)
        grid->MoveCurrent(0, row);
    else if (grid->RowCount() == row)
        grid->MoveCurrent(0, row - 1);
}

void TfrmPickItems::Include()
{
    const int row = grdMaster->Row();
    if (const int key = MasterKeyOf(grdMaster->Cells(0, row))) {
        AppendChosen(key);
        Changed = true;
    }
    RefreshLists();
    RestoreRow(grdMaster, row);
}

void TfrmPickItems::IncludeAll()
{
    for (int r = 1; r < grdMaster->RowCount(); ++r)
        if (const int key = MasterKeyOf(grdMaster->Cells(0, r))) {
            AppendChosen(key);
            Changed = true;
        }
    RefreshLists();
}

void TfrmPickItems::Exclude()
{
    const int row = grdSelect->Row();
    if (FKind.ProtectFixedItems && !Removable(row))
        return;
    const QString name = grdSelect->Cells(0, row);
    const int key = FKind.ProtectFixedItems ? FChosenKeys.value(row - 1) : MasterKeyOf(name);
    if (key == 0) {
        if (FKind.ProtectFixedItems)
            throw Exception(QStringLiteral("Unable to locate ItemID for Item : ") + name);
        return;
    }
    DeleteRecords(FKind.ChosenTable, QStringLiteral("%1 = :O AND %2 = :I").arg(FKind.OwnerKey, FKind.ItemKey), {{"O", FOwnerKey}, {"I", key}});
    Changed = true;
    if (FKind.CleanUp)
        FKind.CleanUp(FOwnerKey, key);
    RefreshLists();
    RestoreRow(grdSelect, row);
}

void TfrmPickItems::ExcludeAll()
{
    QString where = QStringLiteral("%1 = :O").arg(FKind.OwnerKey);
    if (FKind.ProtectFixedItems && SetupVitOnly())
        where += QStringLiteral(" AND ItemID > 0");
    DeleteRecords(FKind.ChosenTable, where, {{"O", FOwnerKey}});
    Changed = true;
    if (FKind.CleanUp)
        FKind.CleanUp(FOwnerKey, 0);
    RefreshLists();
}

void TfrmPickItems::AddMasterItem()
{
    if (!FKind.AddItem)
        return;
    auto master = OpenQuery(QStringLiteral("SELECT * FROM ") + FKind.MasterTable, ooLive | ooReRaise);
    if (FKind.AddItem(master.get())) {
        try {
            AppendChosen(master->FieldByName(FKind.MasterKey)->AsInteger());
        } catch (...) {
            RefreshLists();
            throw;
        }
    }
    RefreshLists();
}

void TfrmPickItems::EditMasterItem(TkxCellGrid* grid, bool chosen)
{
    const int row = grid->Row();
    if (!FKind.EditItem || (chosen && FKind.ProtectFixedItems && !Removable(row)))
        return;
    auto master = OpenQuery(QStringLiteral("SELECT * FROM ") + FKind.MasterTable, ooLive | ooReRaise);
    if (!master->Locate(FKind.MasterName, grid->Cells(0, row)))
        return;
    if (FKind.EditItem(master.get())) {
        if (chosen)
            Changed = true;
        RefreshLists();
        grid->MoveCurrent(0, qMin(row, grid->RowCount() - 1));
    }
}

namespace {

QString CropNameOf(int cropID)
{
    return GetStringFromSQL(QStringLiteral("SELECT CropName FROM CropNames WHERE CropID = ") + QString::number(cropID), QString());
}

bool RunPickItems(const TPickItemsKind& kind, TDataSet* chosen, int ownerKey, const QString& ownerName)
{
    TfrmPickItems form(nullptr, kind, chosen, ownerKey, ownerName);
    form.ShowModal();
    return form.Changed;
}

} // namespace

bool PickCropGrowthStages(TDataSet* chosen, int cropID)
{
    TPickItemsKind k{QStringLiteral("Growth Stages Selection List"), QStringLiteral("Growth Stages Selection"), 15076,
                     QStringLiteral("GrowthStagesMaster"), QStringLiteral("GrowthId"), QStringLiteral("Stage"), QString(),
                     QStringLiteral("GrowthStages"), QStringLiteral("CropID"), QStringLiteral("GrowthID")};
    k.AddItem = &AddGrowthStage;
    k.EditItem = &EditGrowthStage;
    // Guides of the growth stage are cleaned for the crop's first variety only.
    const Variant first = GetValueFromSQL(QStringLiteral("SELECT VarietyID FROM CropVarieties WHERE CropID = :C"), {{"C", cropID}}, Variant());
    k.CleanUp = [first](int, int stage) {
        if (VarIsNull(first))
            return;
        for (const char* guide : {"CropMIGSGuide", "CropLTGSGuide"}) {
            if (stage == 0)
                DeleteRecords(QString::fromLatin1(guide), QStringLiteral("VarietyId = :V"), {{"V", first}});
            else
                DeleteRecords(QString::fromLatin1(guide), QStringLiteral("VarietyId = :V AND GrowthId = :G"), {{"V", first}, {"G", stage}});
        }
    };
    return RunPickItems(k, chosen, cropID, CropNameOf(cropID));
}

bool PickCropMonitoringItems(TDataSet* chosen, int cropID)
{
    TPickItemsKind k{QStringLiteral("Monitoring Items Selection List"), QStringLiteral("Monitoring Items"), 15060,
                     QStringLiteral("CMonItemsMaster"), QStringLiteral("ItemID"), QStringLiteral("Item"), QStringLiteral("ItemID > 0"),
                     QStringLiteral("CMonItems"), QStringLiteral("CropID"), QStringLiteral("ItemID")};
    k.ProtectFixedItems = true;
    k.AddItem = &AddMonitoringItem;
    k.EditItem = &EditMonitoringItem;
    k.CleanUp = [](int crop, int item) {
        QString where = QStringLiteral("VarietyID IN (SELECT VarietyID FROM CropVarieties WHERE CropID = :C)");
        TSQLParams params{{"C", crop}};
        if (item != 0) {
            where += QStringLiteral(" AND ItemID = :I");
            params.push_back({"I", item});
        } else if (SetupVitOnly()) {
            where += QStringLiteral(" AND ItemID > 0");
        }
        DeleteRecords(QStringLiteral("CropMIGSGuide"), where, params);
    };
    return RunPickItems(k, chosen, cropID, CropNameOf(cropID));
}

bool PickCropTargetItems(TDataSet* chosen, int cropID, int kind)
{
    (void)kind;   // pests and diseases
    TPickItemsKind k{QStringLiteral("Pest Items Selection"), QStringLiteral("Target Items"), 15080,
                     QStringLiteral("TargetsList"), QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ItemType < 2"),
                     QStringLiteral("PestList"), QStringLiteral("CropID"), QStringLiteral("PestID")};
    k.TypeColumn = true;
    k.AddItem = [](TDataSet* t) { return AddTargetItem(t, 0); };
    k.EditItem = &EditTargetItem;
    return RunPickItems(k, chosen, cropID, CropNameOf(cropID));
}

bool PickNutrients(TDataSet* chosen, int ownerKey)
{
    const bool fertiliser = chosen->FindField(QStringLiteral("ConId")) != nullptr;
    TPickItemsKind k{QStringLiteral("Nutrients Selection List"), QStringLiteral("Nutrient Selection"), 15074,
                     QStringLiteral("MasterNutrients"), QStringLiteral("NutrientID"), QStringLiteral("Nutrient"), QString(),
                     fertiliser ? QStringLiteral("FertNutrList") : QStringLiteral("CropNutrRemoved"),
                     fertiliser ? QStringLiteral("ConId") : QStringLiteral("CropID"), QStringLiteral("NutrientID")};
    k.AddItem = &AddMasterNutrient;
    k.EditItem = &EditMasterNutrient;
    const QString owner = fertiliser
                              ? GetStringFromSQL(QStringLiteral("SELECT Consumable FROM Consumables WHERE ConID = ") + QString::number(ownerKey), QString())
                              : CropNameOf(ownerKey);
    return RunPickItems(k, chosen, ownerKey, owner);
}

bool PickCropHarvestMonitoringItems(TDataSet* chosen, int cropID)
{
    TPickItemsKind k{QStringLiteral("Harvest Monitoring Items Selection List"), QStringLiteral("Harvest Monitoring Items"), 15067,
                     QStringLiteral("HarvMonMaster"), QStringLiteral("HarvMonId"), QStringLiteral("Item"), QString(),
                     QStringLiteral("HarvMonSel"), QStringLiteral("CropID"), QStringLiteral("HarvMonId")};
    k.ShortNameColumn = false;
    k.AddItem = &AddHarvestMonitoringItem;
    k.EditItem = &EditHarvestMonitoringItem;
    return RunPickItems(k, chosen, cropID, CropNameOf(cropID));
}
