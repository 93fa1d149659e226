/*
 * Runs one dialog class for five master lists, with a constant record per list supplying its
 * table, fields, captions and limits. The Add and Edit functions at the end hand such a record to
 * RunItemMaster, which builds the dialog, notes the old values, shows it on the caller's table and
 * cancels an edit left open. Inside the dialog the OK button fills an empty short name, runs
 * Validate, and then either gives a new row its key or posts a changed name or type. The old
 * values must be noted before the dialog is shown, because the controls edit that same row.
 */
#include "Setup/CropItemMasters.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QSet>

namespace {

// A name limit of 0 leaves the name box without a maximum length, and the last value chooses the
// combo box of suggestions instead of a plain edit box.
const TCropItemMasterKind GrowthStageKind{"frmGrowthStagesMaster", "Growth Stages Maintenance", "GrowthStagesMaster", "GrowthId", "Stage",
                                          "&Growth Stage", "Growth Stage", "Add New Growth Stage", 50, 15077, true};
const TCropItemMasterKind MonitoringItemKind{"frmCMonItemsMaster", "Monitoring Items Maintenance", "CMonItemsMaster", "ItemID", "Item",
                                             "&Monitoring Item", "Crop Monitoring Item", "Add New Monitoring Item", 0, 15061, false};
// Within the dialog's methods TargetKind means the integer member, which hides this record; the
// free functions at the end of the file see the record.
const TCropItemMasterKind TargetKind{"frmTargetsListMaster", "Crop Pests", "TargetsList", "ItemID", "ItemName", "&Item", "Item",
                                     "Add New Target Item", 20, 15081, false};
const TCropItemMasterKind NutrientKind{"frmMasterNutrients", "Nutrient Maintenance", "MasterNutrients", "NutrientID", "Nutrient", "Nutrient",
                                       "Nutrient", "Add New Nutrient", 30, 0, false};
const TCropItemMasterKind HarvMonKind{"frmHarvMonMaster", "Harvest Monitoring Items", "HarvMonMaster", "HarvMonId", "Item", "&Item",
                                      "Harvest Monitoring Item", "Add New Harvest Monitoring Item", 0, 15068, false};

} // namespace

namespace {

constexpr int RowHeight = 28;

// The nutrient's short name: a letter (raised to upper case), then letters, then digits.
void NutrientShortNameKey(TDBEdit* edit, QChar& key)
{
    // Control keys such as Backspace are not printable and pass unchanged.
    if (!key.isPrint())
        return;
    // A typed character replaces the selection, so its position is the selection's start and not
    // the caret, which may stand at the other end.
    const int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString before = edit->Text().left(pos);
    // Looking at the one character before the insertion point is enough: once a digit stands
    // there, letters are refused. Typing n, o, 3, a gives "No3": the n is raised, the o and 3
    // pass, and the a becomes a null key.
    const bool digitsStarted = !before.isEmpty() && before.back().isDigit();
    if (pos == 0)
        key = key.isLetter() ? key.toUpper() : QChar();
    else if (key.isLetter())
        key = digitsStarted ? QChar() : key;
    else if (!key.isDigit())
        key = QChar();
}

} // namespace

// FKind is a copy of the record, so the handlers set up here can read it after the constructor's
// reference has gone; its text pointers still need literals that outlive the dialog.
TfrmCropItemMaster::TfrmCropItemMaster(TComponent* owner, const TCropItemMasterKind& kind, bool adding)
    : T_KeyDlgDBTranForm(owner, QString::fromLatin1(kind.FormName)), Adding(adding), FKind(kind)
{
    SetHelpContext(kind.HelpContext);
    SetClientWidth(360);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QString::fromLatin1(kind.PanelTitle));
    // The table name doubles as the switch for list-specific behaviour, here and in the handlers,
    // so a table renamed in a record must be renamed in these comparisons too.
    const bool target = QString::fromLatin1(kind.Table) == QStringLiteral("TargetsList");
    const bool nutrient = QString::fromLatin1(kind.Table) == QStringLiteral("MasterNutrients");
    int top = 32;
    auto label = [this](const QString& name, const char* caption, int left, int row) {
        (new TLabel(this, name, QString::fromLatin1(caption)))->SetBounds(left, row + 4, 110, 13);
    };
    // Adds one label and edit box on the current row and moves top down for the next. The label's
    // name swaps the first two letters for "lb", so "edShortName" gets "lbShortName".
    auto edit = [&](const char* name, const char* caption, const char* field, int limit) {
        label(QStringLiteral("lb") + QString::fromLatin1(name).mid(2), caption, 10, top);
        auto* ed = new TDBEdit(this, QString::fromLatin1(name));
        ed->SetBounds(130, top, 200, 21);
        ed->SetDataSource(wwDataSource);
        ed->SetDataField(QString::fromLatin1(field));
        if (limit > 0)
            ed->SetMaxLength(limit);
        top += RowHeight;
        return ed;
    };
    if (kind.GrowthStage) {
        label(QStringLiteral("lbName"), kind.NameLabel, 10, top);
        cbName = new TDBComboBox(this, QStringLiteral("cbName"));
        cbName->SetBounds(130, top, 200, 21);
        cbName->setEditable(true);
        cbName->SetDataSource(wwDataSource);
        cbName->SetDataField(QString::fromLatin1(kind.NameField));
        cbName->SetSorted(true);
        cbName->SetMaxLength(kind.NameLimit);
        cbName->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(cbName->lineEdit(), key); };
        cbName->OnExit = [this](TObject*) { NameExit(); };
        top += RowHeight;
    } else {
        edName = edit("edName", kind.NameLabel, kind.NameField, kind.NameLimit);
        edName->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edName, key); };
        edName->OnExit = [this](TObject*) { NameExit(); };
    }
    if (target) {
        label(QStringLiteral("lbItemType"), "Item &Type", 10, top);
        cbItemType = new TwwDBComboBox(this, QStringLiteral("cbItemType"));
        cbItemType->SetBounds(130, top, 200, 21);
        cbItemType->SetStyle(csDropDownList);
        cbItemType->SetMapList(true);
        // Each entry is the text shown, a tab and the value stored, so choosing Pest saves 1. The
        // value 2 is not offered, because Validate sets it for the weeds list.
        cbItemType->Items().Add(QStringLiteral("Disease\t0"));
        cbItemType->Items().Add(QStringLiteral("Pest\t1"));
        cbItemType->SetDataSource(wwDataSource);
        cbItemType->SetDataField(QStringLiteral("ItemType"));
        cbItemType->ApplyList();
        top += RowHeight;
    }
    // Three characters match the length DefaultShortName cuts to; monitoring items get 0, which
    // sets no limit.
    edShortName = edit("edShortName", nutrient ? "Short Name" : "&Short Name", "ShortName", QString::fromLatin1(kind.Table) == QStringLiteral("CMonItemsMaster") ? 0 : 3);
    if (kind.GrowthStage) {
        // The edit helper has already moved top on, so one row height is taken off to share the
        // short name's row. With the name at 32 and the short name at 60, top is now 88 and 88 -
        // 28 gives 60 again. The short name is narrowed to 60 so that it ends at 190, before this
        // label at 200.
        label(QStringLiteral("lbTendroID"), "Tendro ID", 200, top - RowHeight);
        edTendroID = new TDBEdit(this, QStringLiteral("edTendroID"));
        edTendroID->SetBounds(270, top - RowHeight, 60, 21);
        edTendroID->SetDataSource(wwDataSource);
        edTendroID->SetDataField(QStringLiteral("TendroGrowthStageID"));
        edShortName->SetWidth(60);
    }
    edCACode = edit("edCACode", nutrient ? "CA Code" : "CA Cod&e", "CACode", 10);
    if (target) {
        cbxContaminant = new TDBCheckBox(this, QStringLiteral("cbxContaminant"), QStringLiteral("Contaminant?"));
        cbxContaminant->SetBounds(130, top, 200, 17);
        cbxContaminant->SetDataSource(wwDataSource);
        cbxContaminant->SetDataField(QStringLiteral("IsContaminant"));
        top += RowHeight;
    }
    SetClientHeight(top + 36);
    // Entry masks: words start in upper case; a nutrient's short name is a letter, letters, digits.
    if (nutrient)
        edShortName->OnKeyPress = [this](TObject*, QChar& key) { NutrientShortNameKey(edShortName, key); };
    else
        edShortName->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edShortName, key); };
    if (!nutrient)
        edCACode->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edCACode, key); };
    // In add mode, leaving the short name empty fills it from the name again.
    if (target)
        edShortName->OnExit = [this](TObject*) { NameExit(); };
    // Harvest monitoring items check the name at once on leaving it and on entering the CA code.
    if (QString::fromLatin1(kind.Table) == QStringLiteral("HarvMonMaster")) {
        // Assigned after the general OnExit above, which it replaces. A refused name stops before
        // the short name is filled, and passing true fills it in edit mode as well.
        const auto check = [this](TObject*) {
            if (Validate())
                NameExit(true);
        };
        edName->OnExit = check;
        edCACode->OnEnter = check;
    }
    // This waits until the dialog is shown because the target kind is set after construction and
    // the name box needs the table's row.
    OnShow = [this](TObject*) {
        SetCaption(QString(Adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(QString::fromLatin1(FKind.KindWord)));
        if (edTendroID) {
            edTendroID->SetVisible(SetupVitOnly());
            if (auto* l = dynamic_cast<TLabel*>(FindComponent(QStringLiteral("lbTendroID"))))
                l->SetVisible(SetupVitOnly());
        }
        if (cbxContaminant && !ProgramFlags.TarsenGrainsCompanyFlag)
            CloseUpControl(this, cbxContaminant);
        if (!ShowCACode)
            CloseUpControl(this, edCACode);
        if (cbName) {
            // The text is put back after the list is refilled, so that refilling does not change
            // the stage name on show.
            const QString current = cbName->Text();
            cbName->Items().Clear();
            for (const QString& n : StageSuggestions())
                cbName->Items().Add(n);
            cbName->SetText(current);
            cbName->setStyleSheet(cbName->Items().Count() > 0 ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
        }
        TControl* focus = NameControl();
        // When editing, the cursor starts on a field other than the name for targets, monitoring
        // items and nutrients. Visibility is asked relative to the form, since the form itself may
        // not be on screen yet at this point.
        if (!Adding) {
            if (TargetKind >= 0)
                focus = edCACode->isVisibleTo(this) ? static_cast<TControl*>(edCACode) : focus;
            else if (QString::fromLatin1(FKind.Table) == QStringLiteral("CMonItemsMaster") || QString::fromLatin1(FKind.Table) == QStringLiteral("MasterNutrients"))
                focus = edShortName;
        }
        focus->SetFocus();
    };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

// Call this after construction and before showing. Kind 0 keeps the constructor's layout; kind 1
// takes the type box away, as Validate then fills in the type itself.
void TfrmCropItemMaster::SetTargetKind(int kind)
{
    TargetKind = kind;
    if (kind == 1) {
        paTitle->SetCaption(SetupVitOnly() ? QStringLiteral("Weeds") : QStringLiteral("Weeds and Pasture Species"));
        SetHelpContext(15303);
        CloseUpControl(this, cbItemType);
    }
}

// Takes the stage names of the local table and drops blanks, names already in the master list and
// repeats, comparing trimmed text without regard to case. With "Flowering" in the master list,
// "flowering " is dropped and "Budburst" stays.
QStringList TfrmCropItemMaster::StageSuggestions() const
{
    QSet<QString> known;
    {
        auto master = OpenQuery(QStringLiteral("SELECT Stage FROM GrowthStagesMaster"), ooReRaise);
        for (master->First(); !master->Eof(); master->Next())
            known.insert(master->FieldByName("Stage")->AsString().trimmed().toUpper());
    }
    QStringList names;
    auto stages = OpenQueryOn(QStringLiteral("TAVCBLocal"), QStringLiteral("SELECT DISTINCT Crop_GS_Description FROM CropGrowthStages ORDER BY Crop_GS_Description"), {}, ooReRaise);
    for (stages->First(); !stages->Eof(); stages->Next()) {
        const QString name = stages->FieldByName("Crop_GS_Description")->AsString().trimmed();
        if (!name.isEmpty() && !known.contains(name.toUpper()) && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    // The current name is added even if the master list has it, so that the row being edited finds
    // its own name among the suggestions.
    const QString current = cbName ? cbName->Text().trimmed() : QString();
    if (!current.isEmpty() && !names.contains(current, Qt::CaseInsensitive))
        names << current;
    names.sort(Qt::CaseInsensitive);
    return names;
}

TDataSet* TfrmCropItemMaster::Table() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

QString TfrmCropItemMaster::NameText() const
{
    return cbName ? cbName->Text() : edName->Text();
}

TControl* TfrmCropItemMaster::NameControl() const
{
    return cbName ? static_cast<TControl*>(cbName) : static_cast<TControl*>(edName);
}

// Does nothing without a dataset or when a short name is already there, so a typed short name is
// never overwritten. An empty one for the nutrient "Nitrogen" becomes "Nit".
void TfrmCropItemMaster::NameExit(bool alsoEditing)
{
    TDataSet* t = Table();
    if ((!Adding && !alsoEditing) || !t || !t->FieldByName("ShortName")->AsString().isEmpty())
        return;
    const QString shortName = DefaultShortName(NameText(), FKind.GrowthStage);
    if (!shortName.isEmpty())
        t->FieldByName("ShortName")->SetAsString(shortName);
}

// Needs a dataset on the form. It changes the row as well as checking it: the trimmed name is
// written back, a refused rename is undone and the weeds type is set.
bool TfrmCropItemMaster::Validate()
{
    TDataSet* t = Table();
    const QString nameField = QString::fromLatin1(FKind.NameField);
    const QString word = QString::fromLatin1(FKind.KindWord);
    const QString typed = NameText().trimmed();
    // Written only when different, so that an unchanged name does not touch the row.
    if (t->FieldByName(nameField)->AsString() != typed)
        t->FieldByName(nameField)->SetAsString(typed);
    if (typed.isEmpty()) {
        RefuseSetupInput(MessageCaption.isEmpty() ? Caption() : MessageCaption, QStringLiteral("\"%1\" must have a value").arg(word), NameControl());
        return false;
    }
    // Table and field names go into the text because SQL takes no parameters for them; the typed
    // name stays a parameter. A new row has no key until the checks have passed, and comparing
    // with Null would match no row at all, so -1 stands in for it.
    const bool taken = GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM %1 WHERE UCase(Trim(%2)) = UCase(:N) AND %3 <> :K")
                                             .arg(QString::fromLatin1(FKind.Table), nameField, QString::fromLatin1(FKind.KeyField)),
                                         {{"N", typed}, {"K", t->FieldByName(FKind.KeyField)->IsNull() ? -1 : t->FieldByName(FKind.KeyField)->AsInteger()}}, 0) > 0;
    if (Adding && taken) {
        RefuseSetupInput(MessageCaption.isEmpty() ? Caption() : MessageCaption, QStringLiteral("%1 \"%2\" already exists").arg(word, typed), NameControl());
        return false;
    }
    // The count leaves out the row's own key, so changing "wheat" to "Wheat" passes. An unchanged
    // name passes even if another row already shares it.
    if (!Adding && typed != OldName && taken) {
        t->FieldByName(nameField)->SetAsString(OldName);
        RefuseSetupInput(MessageCaption.isEmpty() ? Caption() : MessageCaption, QStringLiteral("Edited %1 already exists").arg(word), NameControl());
        return false;
    }
    // Set before the test for a missing type, which can therefore only refuse kind 0.
    if (TargetKind == 1)
        t->FieldByName("ItemType")->SetAsInteger(2);
    if (TargetKind >= 0 && t->FieldByName("ItemType")->IsNull()) {
        RefuseSetupInput(MessageCaption.isEmpty() ? Caption() : MessageCaption, QStringLiteral("\"%1\" must have a value").arg(QStringLiteral("Item Type")), cbItemType);
        return false;
    }
    return true;
}

// The modal result is cleared first, so a refused entry leaves the dialog open for correction.
void TfrmCropItemMaster::btOKClick()
{
    SetModalResult(mrNone);
    TDataSet* t = Table();
    NameExit();
    if (!Validate())
        return;
    if (Adding) {
        try {
            // The key is drawn only after the checks, so a refused name uses up no number.
            t->FieldByName(FKind.KeyField)->SetAsInteger(GetNextPrimaryID());
            SetModalResult(mrOk);
        } catch (const std::exception& e) {
            ShowDatasetError(e, t, QString::fromLatin1(FKind.AddContext));
            SetModalResult(mrCancel);
        }
        return;
    }
    // Compared before posting with the type RunItemMaster noted. The post here and the Edited mark
    // apply when the name or type differs, a difference in case included.
    const bool typeChanged = TargetKind >= 0 && t->FieldByName("ItemType")->AsInteger() != OldItemType;
    if (NameText().trimmed() != OldName || typeChanged) {
        if (!PostIfEditing(t)) {
            SetModalResult(mrCancel);
            return;
        }
        Edited = true;
    }
    SetModalResult(mrOk);
}

namespace {

// Runs the dialog on the caller's table and returns whether it was accepted. A target kind of -1
// means the list is not the targets list and leaves out the target set-up.
bool RunItemMaster(const TCropItemMasterKind& kind, TDataSet* table, bool adding, int targetKind = -1)
{
    TfrmCropItemMaster dlg(nullptr, kind, adding);
    if (!adding) {
        dlg.OldName = table->FieldByName(kind.NameField)->AsString();
        // The nutrient dialog compares with the name as trimmed.
        if (QString::fromLatin1(kind.Table) == QStringLiteral("MasterNutrients"))
            dlg.OldName = dlg.OldName.trimmed();
    }
    if (targetKind >= 0) {
        dlg.SetTargetKind(targetKind);
        if (!adding)
            dlg.OldItemType = table->FieldByName("ItemType")->AsInteger();
        ResetBusyCursor();
    }
    // Reopening makes these shared lists read their rows afresh. Lists that are closed stay
    // closed, and nothing happens when there is no lists object.
    if (kind.GrowthStage)
        if (TLists* lists = Lists())
            for (const char* name : {"GrowthStages", "GrowthStagesMaster"})
                if (TDataSet* ds = lists->FindDataSet(QString::fromLatin1(name)); ds && ds->Active()) {
                    ds->Close();
                    ds->Open();
                }
    const bool ok = dlg.ShowForm(table, adding ? 0 : 1);
    // An edit or insert still open after the dialog is dropped, so the caller gets its table back
    // without unsaved changes.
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
// Chooses the layout from the stored type: 0 and 1, disease and pest, open as kind 0, while 2
// opens as kind 1.
bool EditTargetItem(TDataSet* table)
{
    // Marked before the dialog opens, so it applies whatever the user then chooses.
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
    // The target's rows in the work table are removed by their own statement, since they hold the
    // key as TargetID and not as the ItemId that the deletion below is given.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork WHERE TargetID = :T"), {{"T", key}});
    return DeleteWithAssociatedData(table, QStringLiteral("Remove a %1").arg(QStringLiteral("Item")), QStringLiteral("Item"), name,
                                    QStringLiteral("ItemId"), QString::number(key), false, true);
}
