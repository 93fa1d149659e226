#include "Setup/CropItemMasters.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const TCropItemMasterKind GrowthStageKind{"frmGrowthStagesMaster", "Growth Stages Maintenance", "GrowthStagesMaster", "GrowthId", "Stage",
                                          "&Growth Stage", "Growth Stage", "Add New Growth Stage", 50, 15077, true};
const TCropItemMasterKind MonitoringItemKind{"frmCMonItemsMaster", "Monitoring Items Maintenance", "CMonItemsMaster", "ItemID", "Item",
                                             "&Monitoring Item", "Crop Monitoring Item", "Add New Monitoring Item", 0, 15061, false};
const TCropItemMasterKind TargetKind{"frmTargetsListMaster", "Crop Pests", "TargetsList", "ItemID", "ItemName", "&Item", "Item",
                                     "Add New Target Item", 20, 15081, false};
const TCropItemMasterKind NutrientKind{"frmMasterNutrients", "Nutrient Maintenance", "MasterNutrients", "NutrientID", "Nutrient", "Nutrient",
                                       "Nutrient", "Add New Nutrient", 30, 0, false};
const TCropItemMasterKind HarvMonKind{"frmHarvMonMaster", "Harvest Monitoring Items", "HarvMonMaster", "HarvMonId", "Item", "&Item",
                                      "Harvest Monitoring Item", "Add New Harvest Monitoring Item", 0, 15068, false};

} // namespace

TfrmCropItemMaster::TfrmCropItemMaster(TComponent* owner, const TCropItemMasterKind& kind, bool adding)
    : T_KeyDlgDBTranForm(owner, QString::fromLatin1(kind.FormName)), Adding(adding), FKind(kind)
{
    SetHelpContext(kind.HelpContext);
    SetClientWidth(360);
    SetClientHeight(150);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QString::fromLatin1(kind.PanelTitle));
    auto edit = [this](const char* name, const char* label, const char* field, int top, int limit) {
        (new TLabel(this, QStringLiteral("lb") + QString::fromLatin1(name).mid(2), QString::fromLatin1(label)))->SetBounds(10, top + 4, 110, 13);
        auto* ed = new TDBEdit(this, QString::fromLatin1(name));
        ed->SetBounds(130, top, 200, 21);
        ed->SetDataSource(wwDataSource);
        ed->SetDataField(QString::fromLatin1(field));
        if (limit > 0)
            ed->SetMaxLength(limit);
        return ed;
    };
    edName = edit("edName", kind.NameLabel, kind.NameField, 32, kind.NameLimit);
    edShortName = edit("edShortName", "&Short Name", "ShortName", 60, 3);
    edCACode = edit("edCACode", "CA Cod&e", "CACode", 88, 10);
    for (TDBEdit* ed : {edName, edShortName})
        ed->OnKeyPress = [ed](TObject*, QChar& key) { CapitaliseTypedKey(ed, key); };
    edName->OnExit = [this](TObject*) { NameExit(); };
    OnShow = [this](TObject*) {
        SetCaption(QString(Adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(QString::fromLatin1(FKind.KindWord)));
        ShowCACodeFields(this);
        edName->SetFocus();
    };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TDataSet* TfrmCropItemMaster::Table() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

void TfrmCropItemMaster::NameExit()
{
    TDataSet* t = Table();
    if (!Adding || !t || !t->FieldByName("ShortName")->AsString().isEmpty())
        return;
    const QString shortName = DefaultShortName(edName->Text(), FKind.GrowthStage);
    if (!shortName.isEmpty())
        t->FieldByName("ShortName")->SetAsString(shortName);
}

void TfrmCropItemMaster::btOKClick()
{
    SetModalResult(mrNone);
    TDataSet* t = Table();
    const QString nameField = QString::fromLatin1(FKind.NameField);
    const QString word = QString::fromLatin1(FKind.KindWord);
    const QString typed = edName->Text().trimmed();
    NameExit();
    if (t->FieldByName(nameField)->AsString() != typed)
        t->FieldByName(nameField)->SetAsString(typed);
    if (typed.isEmpty()) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(word), edName);
        return;
    }
    const bool taken = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM %1 WHERE UCase(Trim(%2)) = UCase(:N) AND %3 <> :K")
                                             .arg(QString::fromLatin1(FKind.Table), nameField, QString::fromLatin1(FKind.KeyField)),
                                         {{"N", typed}, {"K", t->FieldByName(FKind.KeyField)->IsNull() ? -1 : t->FieldByName(FKind.KeyField)->AsInteger()}}, 0) > 0;
    if (Adding && taken) {
        RefuseSetupInput(Caption(), QStringLiteral("%1 \"%2\" already exists").arg(word, typed), edName);
        return;
    }
    if (!Adding && typed != OldName && taken) {
        t->FieldByName(nameField)->SetAsString(OldName);
        RefuseSetupInput(Caption(), QStringLiteral("Edited %1 already exists").arg(word), edName);
        return;
    }
    if (Adding) {
        try {
            t->FieldByName(FKind.KeyField)->SetAsInteger(GetNextPrimaryID());
            SetModalResult(mrOk);
        } catch (const std::exception& e) {
            ShowDatasetError(e, t, QString::fromLatin1(FKind.AddContext));
            SetModalResult(mrCancel);
        }
        return;
    }
    if (typed != OldName) {
        if (!PostIfEditing(t)) {
            SetModalResult(mrCancel);
            return;
        }
        Edited = true;
    }
    SetModalResult(mrOk);
}

namespace {

bool RunItemMaster(const TCropItemMasterKind& kind, TDataSet* table, bool adding, int targetKind = -1)
{
    TfrmCropItemMaster dlg(nullptr, kind, adding);
    if (!adding)
        dlg.OldName = table->FieldByName(kind.NameField)->AsString();
    if (targetKind == 1) {
        dlg.paTitle->SetCaption(SetupVitOnly() ? QStringLiteral("Weeds") : QStringLiteral("Weeds and Pasture Species"));
        dlg.SetHelpContext(15303);
    }
    if (targetKind >= 0 && adding)
        table->OnNewRecord = [targetKind](TDataSet* ds) { ds->FieldByName("ItemType")->SetAsInteger(targetKind == 1 ? 2 : 1); };
    const bool ok = dlg.ShowForm(table, adding ? 0 : 1);
    if (targetKind >= 0)
        table->OnNewRecord = nullptr;
    if (IsEditing(table))
        table->Cancel();
    if (dlg.Edited)
        RefreshMainPanelView();
    return ok;
}

} // namespace

bool AddGrowthStage(TDataSet* table) { return RunItemMaster(GrowthStageKind, table, true); }
bool EditGrowthStage(TDataSet* table) { return RunItemMaster(GrowthStageKind, table, false); }
bool AddMonitoringItem(TDataSet* table) { return RunItemMaster(MonitoringItemKind, table, true); }
bool EditMonitoringItem(TDataSet* table) { return RunItemMaster(MonitoringItemKind, table, false); }
bool AddTargetItem(TDataSet* table, int kind) { return RunItemMaster(TargetKind, table, true, kind); }
bool EditTargetItem(TDataSet* table)
{
    MarkDatasetStale(16);
    return RunItemMaster(TargetKind, table, false, table->FieldByName("ItemType")->AsInteger() > 1 ? 1 : 0);
}
bool AddMasterNutrient(TDataSet* table) { return RunItemMaster(NutrientKind, table, true); }
bool EditMasterNutrient(TDataSet* table) { return RunItemMaster(NutrientKind, table, false); }
bool AddHarvestMonitoringItem(TDataSet* table) { return RunItemMaster(HarvMonKind, table, true); }
bool EditHarvestMonitoringItem(TDataSet* table) { return RunItemMaster(HarvMonKind, table, false); }

bool DeleteTargetItem(TDataSet* table)
{
    const int key = table->FieldByName("ItemID")->AsInteger();
    const QString name = table->FieldByName("ItemName")->AsString();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork WHERE TargetID = :T"), {{"T", key}});
    return DeleteWithAssociatedData(table, QStringLiteral("Remove a %1").arg(QStringLiteral("Item")), QStringLiteral("Item"), name,
                                    QStringLiteral("ItemId"), QString::number(key), false, true);
}
