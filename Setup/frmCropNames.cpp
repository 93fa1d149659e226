/*
 * Runs the dialog that adds or edits a crop on the caller's dataset, and deletes crops and
 * varieties together with their dependent rows. RunCropDialog opens the form; FormShow loads the
 * type suggestions, sets defaults or remembers the old values, and then lets ApplyCropTypeRules
 * adjust names and units, which happens again at each change of type. On OK, Validate must pass
 * before the fields are written; an edit may then go through ApplyPlantingUnitChange, while an add
 * takes a new ID and copies growth stages. Whatever is still being edited when the dialog returns
 * is cancelled. SetupVitOnly turns the whole dialog to varieties of type Vine.
 */
#include "Setup/frmCropNames.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QChar Nbsp(0x00A0);

// Returns the control with its own type, so that creating, placing and assigning it fit in one
// expression.
template <class T>
T* Placed(T* control, int left, int top, int width, int height = 21)
{
    control->SetBounds(left, top, width, height);
    return control;
}

// A null field gives -1, which the callers treat as "no value" for units and IDs.
int FieldInt(TDataSet* ds, const char* field)
{
    TField* f = ds->FieldByName(field);
    return f->IsNull() ? -1 : f->AsInteger();
}

} // namespace

// Builds and binds the controls, but loads no values: the form has no record to read until it is
// shown. DoCreate comes last, when the controls and handlers it may rely on exist.
TfrmCropNames::TfrmCropNames(TComponent* owner, bool adding) : T_KeyDlgDBTranForm(owner, QStringLiteral("frmCropNames")), Adding(adding)
{
    SetCaption(QStringLiteral("New Crop..."));
    SetHelpContext(15052);
    SetClientWidth(420);
    SetClientHeight(356);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(SetupVitOnly() ? QStringLiteral("Variety Maintenance") : QStringLiteral("Crop Maintenance"));
    TDataSource* ds = wwDataSource;
    auto bindCombo = [ds](TDBComboBox* c, const char* field) {
        c->SetDataSource(ds);
        c->SetDataField(QString::fromLatin1(field));
    };
    lbCropType = Placed(new TLabel(this, QStringLiteral("lbCropType"), SetupVitOnly() ? QStringLiteral("Variety Type") + Nbsp : QStringLiteral("Crop &Type")), 10, 36, 100, 13);
    cbCropType = Placed(new TDBComboBox(this, QStringLiteral("cbCropType")), 120, 32, 180);
    bindCombo(cbCropType, "CropType");
    cbCropType->setEditable(true);
    lbCropName = Placed(new TLabel(this, QStringLiteral("lbCropName"), SetupVitOnly() ? QStringLiteral("Variety Name") + Nbsp : QStringLiteral("Crop &Name")), 10, 64, 100, 13);
    cbCropName = Placed(new TDBComboBox(this, QStringLiteral("cbCropName")), 120, 60, 180);
    bindCombo(cbCropName, "CropName");
    cbCropName->setEditable(true);
    // A null key drops the typed character. Validate tests the whole name again on OK, since text
    // can reach the box without key presses.
    cbCropName->OnKeyPress = [](TObject*, QChar& key) {
        if (!IsCropNameCharAllowed(key))
            key = QChar();
    };
    lbShortName = Placed(new TLabel(this, QStringLiteral("lbShortName"), QStringLiteral("&Short Name")), 10, 92, 100, 13);
    edShortName = Placed(new TDBEdit(this, QStringLiteral("edShortName")), 120, 88, 60);
    edShortName->SetDataSource(ds);
    edShortName->SetDataField(QStringLiteral("ShortName"));
    edShortName->SetMaxLength(6);
    edShortName->SetCharCase(ecUpperCase);
    lbPlantUnits = Placed(new TLabel(this, QStringLiteral("lbPlantUnits"), QStringLiteral("&Planting Units")), 10, 120, 100, 13);
    cbPlantUnits = Placed(new TwwDBComboBox(this, QStringLiteral("cbPlantUnits")), 120, 116, 120);
    bindCombo(cbPlantUnits, "PlantUnits");
    Placed(new TLabel(this, QStringLiteral("lbPlantPer"), QStringLiteral("per")), 245, 120, 25, 13);
    cbPlantUnitsPer = Placed(new TwwDBComboBox(this, QStringLiteral("cbPlantUnitsPer")), 275, 116, 100);
    bindCombo(cbPlantUnitsPer, "PlantUnitsPer");
    // The "per" units are shown but cannot be changed here; on adding, FormShow sets both to the
    // global area unit.
    cbPlantUnitsPer->SetEnabled(false);
    lbHarvestUnits = Placed(new TLabel(this, QStringLiteral("lbHarvestUnits"), QStringLiteral("H&arvest Units")), 10, 148, 100, 13);
    cbHarvestUnits = Placed(new TwwDBComboBox(this, QStringLiteral("cbHarvestUnits")), 120, 144, 120);
    bindCombo(cbHarvestUnits, "HarvestUnit");
    Placed(new TLabel(this, QStringLiteral("lbHarvestPer"), QStringLiteral("per")), 245, 148, 25, 13);
    cbHarvestUnitsPer = Placed(new TwwDBComboBox(this, QStringLiteral("cbHarvestUnitsPer")), 275, 144, 100);
    bindCombo(cbHarvestUnitsPer, "HarvestUnitPer");
    cbHarvestUnitsPer->SetEnabled(false);
    auto check = [this, ds](const char* name, const QString& caption, const char* field, int top) {
        auto* c = Placed(new TDBCheckBox(this, QString::fromLatin1(name), caption), 120, top, 250, 17);
        c->SetDataSource(ds);
        c->SetDataField(QString::fromLatin1(field));
        return c;
    };
    cbxSpecialHarvestUnits = check("cbxSpecialHarvestUnits", QStringLiteral("Use Special Harvest &Units?"), "SpecialHarvestUnits", 174);
    cbxFodder = check("cbxFodder", QStringLiteral("Can Be Cut For &Fodder/Silage?"), "Fodder", 196);
    cbxPerennial = check("cbxPerennial", QStringLiteral("Is a Perennia&l?"), "Perrenial", 218);
    cbxForage = check("cbxForage", QStringLiteral("Can Be a Fora&ge Crop?"), "Forage", 240);
    lbCACode = Placed(new TLabel(this, QStringLiteral("lbCACode"), QStringLiteral("CA Cod&e")), 10, 266, 100, 13);
    edCACode = Placed(new TDBEdit(this, QStringLiteral("edCACode")), 120, 262, 100);
    edCACode->SetDataSource(ds);
    edCACode->SetDataField(QStringLiteral("CACode"));
    lbSeedGradeFactor = Placed(new TLabel(this, QStringLiteral("lbSeedGradeFactor"), QStringLiteral("Seed Grade Factor")), 10, 294, 100, 13);
    edSeedGradeFactor = Placed(new TDBEdit(this, QStringLiteral("edSeedGradeFactor")), 120, 290, 100);
    edSeedGradeFactor->SetDataSource(ds);
    edSeedGradeFactor->SetDataField(QStringLiteral("SeedGradeFactor"));
    cbCropType->OnChange = [this](TObject*) { ApplyCropTypeRules(); };
    OnShow = [this](TObject*) { FormShow(); };
    // The handler sets the modal result itself, so that a refused input can keep the dialog open.
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

// Prefers the dataset of wwDataSource and falls back on that of DataSource. The result can still
// be null, which ApplyCropTypeRules checks because a change of the type box may reach it at any
// time.
TDataSet* TfrmCropNames::Crops() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

QString TfrmCropNames::Noun() const
{
    return SetupVitOnly() ? QStringLiteral("Variety") + Nbsp : QStringLiteral("Crop");
}

// Merges three sources in a fixed order: suggested types with their names, types already used by
// crops, and ten standard types. The later two only add types that are not there yet, since
// QMap::insert would replace a filled name list with an empty one. If "Cereal" came with
// suggestions, the standard "Cereal" therefore leaves them alone.
void TfrmCropNames::LoadCropTypes()
{
    CropTypes.clear();
    // Names already in use, trimmed and in upper case, so that a stored "wheat" also removes the
    // suggestion "Wheat".
    QStringList existing;
    {
        auto q = OpenQuery(QStringLiteral("SELECT CropName FROM CropNames"), ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            existing << q->FieldByName("CropName")->AsString().trimmed().toUpper();
    }
    const QString nameColumn = SetupVitOnly() ? QStringLiteral("Variety_name") : QStringLiteral("Crop_name");
    // The single arg() call fills all three places of %1, which keeps the selected, grouped and
    // sorted column the same.
    auto suggestions = OpenCBQuery(QStringLiteral("SELECT CropType, %1 FROM CropsAndVarieties WHERE NOT (CropType IS NULL) GROUP BY CropType, %1 "
                                                  "ORDER BY CropType, %1").arg(nameColumn));
    for (suggestions->First(); suggestions && !suggestions->Eof(); suggestions->Next()) {
        const QString type = suggestions->FieldByName("CropType")->AsString().trimmed();
        // The lookup creates the entry even when no name follows, so a type whose names are all
        // taken is still offered.
        QStringList& names = CropTypes[type];
        TField* name = suggestions->FieldByName(nameColumn);
        if (!name->IsNull() && !existing.contains(name->AsString().trimmed().toUpper()))
            names << name->AsString().trimmed();
    }
    // Types that users typed themselves are offered again, without suggested names. Blank ones are
    // left out.
    auto own = OpenQuery(QStringLiteral("SELECT DISTINCT CropType FROM CropNames WHERE NOT (CropType IS NULL)"), ooReRaise);
    for (own->First(); !own->Eof(); own->Next())
        if (!own->FieldByName("CropType")->AsString().trimmed().isEmpty() && !CropTypes.contains(own->FieldByName("CropType")->AsString().trimmed()))
            CropTypes.insert(own->FieldByName("CropType")->AsString().trimmed(), {});
    for (const char* t : {"Cane", "Cereal", "Cotton", "Legume", "Oil Seed", "Pasture", "Tree", "Vegetable", "Vine", "Other"})
        if (!CropTypes.contains(QString::fromLatin1(t)))
            CropTypes.insert(QString::fromLatin1(t), {});
}

// The order matters: the types must be loaded before the box is filled, the field values set
// before controls are hidden, and the type rules applied at the end because they may replace the
// default units.
void TfrmCropNames::FormShow()
{
    TDataSet* crops = Crops();
    SetCaption(QString(Adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(Noun()));
    LoadCropTypes();
    // Read before the list is refilled and put back afterwards, so that refilling cannot lose the
    // record's type.
    const QString type = crops->FieldByName("CropType")->AsString();
    cbCropType->Items().Clear();
    for (auto it = CropTypes.cbegin(); it != CropTypes.cend(); ++it)
        cbCropType->Items().Add(it.key());
    cbCropType->SetText(type);
    // A new crop starts with definite values in the flags and units. The crop table must already
    // be in an editing state here, since nothing above calls Edit.
    if (Adding) {
        crops->FieldByName("Perrenial")->SetAsBoolean(false);
        crops->FieldByName("SpecialHarvestUnits")->SetAsBoolean(false);
        crops->FieldByName("PlantUnits")->SetAsInteger(DefaultPlantUnit());
        crops->FieldByName("HarvestUnit")->SetAsInteger(DefaultHarvestUnit());
        const int area = GlobalAreaUnitID();
        crops->FieldByName("PlantUnitsPer")->SetAsInteger(area);
        crops->FieldByName("HarvestUnitPer")->SetAsInteger(area);
        if (SetupVitOnly()) {
            crops->FieldByName("CropType")->SetAsString(QStringLiteral("Vine"));
            crops->FieldByName("Viticulture")->SetAsBoolean(true);
        }
    } else {
        // The state before editing, which btOKClick compares with the new state to detect a rename
        // or a change of planting unit.
        OldName = crops->FieldByName("CropName")->AsString();
        OldType = crops->FieldByName("CropType")->AsString();
        if (crops->FieldByName("Perrenial")->IsNull())
            crops->FieldByName("Perrenial")->SetAsBoolean(false);
        // Stays -1 when the crop had no planting unit; choosing a first unit then counts as no
        // change and raises no question about sow rates.
        PreviousPlantUnit = FieldInt(crops, "PlantUnits");
    }
    // Hidden controls close up: the controls below move up and the dialog shrinks.
    const auto hideIf = [this](bool hidden, std::initializer_list<QWidget*> controls) {
        if (hidden)
            for (QWidget* w : controls)
                CloseUpControl(this, w);
    };
    hideIf(SetupVitOnly(), {cbCropType, cbxPerennial});
    hideIf(EditionFlags.CropDiaryEdition, {cbxSpecialHarvestUnits});
    hideIf(!ProgramOptions.Fodder, {cbxFodder, cbxForage});
    hideIf(!ShowCACode, {edCACode});
    hideIf(!ProgramFlags.TarsenGrainsCompanyFlag, {edSeedGradeFactor});
    // The perennial box is hidden for viticulture, so the flag is set here instead of by the user.
    if (SetupVitOnly() && !crops->FieldByName("Perrenial")->AsBoolean())
        crops->FieldByName("Perrenial")->SetAsBoolean(true);
    ApplyCropTypeRules();
    if (Adding || SetupVitOnly())
        cbCropName->SetFocus();
}

// Runs on showing and at each change of the type box. It refills the lists first, then writes the
// fields that the type dictates, and finally applies the lists to the unit boxes. It puts the crop
// into editing even if the user changes nothing, which is why RunCropDialog cancels afterwards.
void TfrmCropNames::ApplyCropTypeRules()
{
    TDataSet* crops = Crops();
    if (!crops)
        return;
    const QString type = cbCropType->Text().trimmed();
    // Kept because clearing and refilling the suggestions could disturb the name already entered.
    const QString currentName = cbCropName->Text();
    cbCropName->Items().Clear();
    // The type box accepts free text, so "cereal" must also find the names under "Cereal". Keys
    // that differ only in case all contribute their names.
    for (auto it = CropTypes.cbegin(); it != CropTypes.cend(); ++it)
        if (it.key().compare(type, Qt::CaseInsensitive) == 0)
            for (const QString& n : it.value())
                cbCropName->Items().Add(n);
    cbCropName->SetText(currentName);
    // Only the first fill of the planting units passes 7; each later one passes 39, like the
    // harvest units.
    const int flags = FirstUnitFill ? 7 : 39;
    FirstUnitFill = false;
    FillUnitsList(cbPlantUnits, QStringLiteral("AMO"), flags);
    FillUnitsList(cbHarvestUnits, QStringLiteral("MO"), 39);
    FillUnitsList(cbHarvestUnitsPer, QStringLiteral("A"), 55);
    FillUnitsList(cbPlantUnitsPer, QStringLiteral("A"), 55);
    // Fields can only be written while the dataset is editing or inserting, so this precedes every
    // assignment below.
    if (!IsEditing(crops))
        crops->Edit();
    // Skipped for viticulture, where the type box is hidden and its text is no choice of the user.
    if (!SetupVitOnly() && crops->FieldByName("CropType")->AsString() != cbCropType->Text())
        crops->FieldByName("CropType")->SetAsString(cbCropType->Text());
    if (type.compare(QStringLiteral("Tree"), Qt::CaseInsensitive) == 0 || type.compare(QStringLiteral("Vine"), Qt::CaseInsensitive) == 0) {
        // The unit is looked up by name, with 18 as the result when no such unit is found. Trees
        // and vines are counted in plants, so the planting unit is locked while the harvest unit
        // stays open to choice.
        const int plants = GetIntegerFromSQL(QStringLiteral("SELECT UnitID FROM Units WHERE LongUnit = \"Plants\" OR Unit = \"Plants\""), {}, 18);
        crops->FieldByName("PlantUnits")->SetAsInteger(plants);
        crops->FieldByName("Perrenial")->SetAsBoolean(true);
        cbPlantUnits->SetEnabled(false);
        cbHarvestUnits->SetEnabled(true);
    } else if (type == QLatin1String("Cotton")) {
        // Cotton gets the same unit for planting and harvest, 2 in metric mode and 19 otherwise,
        // and both boxes are locked.
        crops->FieldByName("PlantUnits")->SetAsInteger(MetricFlag() ? 2 : 19);
        crops->FieldByName("HarvestUnit")->SetAsInteger(MetricFlag() ? 2 : 19);
        crops->FieldByName("Perrenial")->SetAsBoolean(false);
        cbPlantUnits->SetEnabled(false);
        cbHarvestUnits->SetEnabled(false);
    } else {
        // Needed when the type changes from Tree, Vine or Cotton, which may have locked these
        // boxes.
        cbPlantUnits->SetEnabled(true);
        cbHarvestUnits->SetEnabled(true);
    }
    // Done after the lists are refilled and the unit fields written, so that the boxes work from
    // the final state of both.
    for (TwwDBComboBox* c : {cbPlantUnits, cbHarvestUnits, cbHarvestUnitsPer, cbPlantUnitsPer})
        c->ApplyList();
}

// Stops at the first failed test, with a message tied to the control at fault. It changes no field
// of the crop itself, so btOKClick can call it before putting anything into the record.
bool TfrmCropNames::Validate()
{
    const QString typeLabel = SetupVitOnly() ? QStringLiteral("Variety Type") + Nbsp : QStringLiteral("Crop Type");
    const QString nameLabel = SetupVitOnly() ? QStringLiteral("Variety Name") + Nbsp : QStringLiteral("Crop Name");
    // Viticulture has a fixed type, so the test for an empty type can only fail for ordinary
    // crops.
    const QString type = SetupVitOnly() ? QStringLiteral("Vine") : cbCropType->Text().trimmed();
    const QString name = cbCropName->Text().trimmed();
    // An edited crop passes its own ID to the duplicate test; a new crop has none yet and passes
    // -1.
    const int cropID = Adding ? -1 : FieldInt(Crops(), "CropID");
    if (type.isEmpty()) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(typeLabel), cbCropType);
        return false;
    }
    if (name.isEmpty()) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(nameLabel), cbCropName);
        return false;
    }
    if (!IsCropNameAllowed(name)) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(nameLabel), cbCropName);
        return false;
    }
    if (CropNameTaken(name, cropID)) {
        if (Adding) {
            RefuseSetupInput(Caption(), QStringLiteral("%1 \"%2\" already exists").arg(nameLabel, name), cbCropName);
        } else {
            // An edited crop gets its old name back, whereas a new crop keeps the typed text for
            // correction.
            cbCropName->SetText(OldName);
            RefuseSetupInput(Caption(), QStringLiteral("Edited %1 already exists").arg(nameLabel), cbCropName);
        }
        return false;
    }
    return true;
}

// Writes the boxes to the record and closes the dialog with mrOk, or with mrCancel after a
// database error. An edit is posted here when the planting unit or the name changed. An add only
// prepares the record: it sets the ID, clears the end month and creates the growth stages, without
// posting the crop in this handler.
void TfrmCropNames::btOKClick()
{
    // Set first, so that a failed validation leaves the dialog open.
    SetModalResult(mrNone);
    if (!Validate())
        return;
    TDataSet* crops = Crops();
    if (!IsEditing(crops))
        crops->Edit();
    // Name and type are stored trimmed, whatever the bound boxes wrote, and only when they differ
    // from the field.
    const QString name = cbCropName->Text().trimmed();
    if (crops->FieldByName("CropName")->AsString() != name)
        crops->FieldByName("CropName")->SetAsString(name);
    if (!SetupVitOnly() && crops->FieldByName("CropType")->AsString() != cbCropType->Text().trimmed())
        crops->FieldByName("CropType")->SetAsString(cbCropType->Text().trimmed());
    // Follows the current mode on every OK, for edited crops as well as new ones.
    crops->FieldByName("Viticulture")->SetAsBoolean(SetupVitOnly());
    if (!Adding) {
        const int cropID = FieldInt(crops, "CropID");
        const int newUnit = FieldInt(crops, "PlantUnits");
        if (name != OldName)
            NameChanged = true;
        // All three values must be known. Going from unit 2 to unit 18 asks the question; going
        // from null (-1) to 18 does not.
        if (PreviousPlantUnit != -1 && newUnit != -1 && cropID != -1 && newUnit != PreviousPlantUnit) {
            const QString question =
                QStringLiteral("The Planting Units for this %1 has changed from %2 to %3.\n\n%4 will now recalculate the Sow rates of all your "
                               "cropping records for this crop type.\n\nnb. If the Seed/Plant cost units of the Variety is no longer compatible "
                               "(ie. not of the same type),  then %5 will set the Seed/Plant cost unit to %6.")
                    .arg(Noun(), GetUnitName(PreviousPlantUnit, 2), cbPlantUnits->Text(), Application->Title(), Application->Title(),
                         cbPlantUnits->Text());
            // The answer decides only whether rates and seed cost units are recalculated: with any
            // answer but 6 the new planting unit is still saved.
            const bool yes = AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), question + QStringLiteral("\n\nDo you wish to proceed?")) == 6;
            try {
                // This posts the crop too, so a rename made at the same time is saved in the same
                // transaction.
                ApplyPlantingUnitChange(crops, cropID, PreviousPlantUnit, newUnit, yes);
            } catch (const std::exception& e) {
                // The transaction has been left before Commit by now. Closing with mrCancel lets
                // RunCropDialog discard a crop edit that is still pending.
                ShowDatasetError(e, crops, QStringLiteral("Update Crop Varieities SeedCost Unit"));
                SetModalResult(mrCancel);
                return;
            }
        } else if (NameChanged) {
            PostIfEditing(crops);
        }
        SetModalResult(mrOk);
        return;
    }
    try {
        // The ID is fixed before the growth stages are made, because they are attached to the crop
        // through it.
        const int cropID = GetNextPrimaryID();
        crops->FieldByName("CropID")->SetAsInteger(cropID);
        // A null end month tells the growing season window that nothing was entered yet; it then
        // starts at January with 100 percent for each month.
        crops->FieldByName("CropEndMonth")->Clear();
        const QString type = crops->FieldByName("CropType")->AsString().trimmed();
        // The stages come from the database TavCBDBName and are matched by the type's description.
        // A type that is unknown there yields an empty list of names.
        if (cropID >= 1 && !type.isEmpty()) {
            auto stages = OpenQueryOn(TavCBDBName,
                                      QStringLiteral("SELECT CropGrowthStages.Crop_GS_Description FROM CropGrowthStages WHERE "
                                                     "(((CropGrowthStages.CropType_Description)=:pCropType));"),
                                      {{"pCropType", type}}, ooReRaise);
            QStringList names;
            for (stages->First(); !stages->Eof(); stages->Next())
                names << stages->FieldByName("Crop_GS_Description")->AsString().trimmed();
            AddGrowthStagesToCrop(cropID, names);
        }
        SetModalResult(mrOk);
    } catch (const std::exception& e) {
        ShowDatasetError(e, crops, QStringLiteral("Add New Crop Name"));
        SetModalResult(mrCancel);
    }
}

// The crop is posted after the rates and varieties, and Commit follows all of them, so an
// exception at any step leaves before the commit. Without rescale only the crop itself is saved.
void ApplyPlantingUnitChange(TDataSet* crops, int cropID, int oldUnit, int newUnit, bool rescale)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (rescale) {
        // The factor is what one old unit amounts to in new units. If one old unit equals 1000 new
        // ones, a sow rate of 0.08 becomes 80. Units that do not convert have no such factor, and
        // the rates then stay as they are.
        if (UnitsCompatible(oldUnit, newUnit))
            ExecuteSQL(QStringLiteral("UPDATE CropRecs SET sowrate = sowrate * ") + FloatToSQLStr(UnitConvert(oldUnit, newUnit, 1.0)) +
                       QStringLiteral(" WHERE CropID = ") + QString::number(cropID));
        auto varieties = OpenQuery(QStringLiteral("SELECT * FROM CropVarieties WHERE CropID = ") + QString::number(cropID), ooLive | ooReRaise);
        for (varieties->First(); !varieties->Eof(); varieties->Next()) {
            TField* unit = varieties->FieldByName("SeedCostUnit");
            // A variety keeps its seed cost unit only if it has one that converts to the new unit.
            // A null or incompatible unit is replaced by the new planting unit; the cost figure
            // itself is not touched.
            if (!unit->IsNull() && UnitsCompatible(unit->AsInteger(), newUnit))
                continue;
            varieties->Edit();
            unit->SetAsInteger(newUnit);
            varieties->Post();
        }
    }
    // Posting inside the transaction ties the new unit to the rescaled rates: neither can be
    // committed without the other.
    if (IsEditing(crops))
        crops->Post();
    transaction.Commit();
}

namespace {

// Closes and opens the shared crop names list, so that the dialog's checks read it afresh.
void ReopenCropNamesList()
{
    if (TLists* lists = Lists())
        if (TDataSet* names = lists->FindDataSet(QStringLiteral("CropNames"))) {
            names->Close();
            names->Open();
        }
}

// Surrounds the dialog with the care of the shared list and of the caller's dataset. The dialog
// object outlives ShowForm, so NameChanged can still be read after it has closed.
bool RunCropDialog(TDataSet* crops, bool adding)
{
    if (adding)
        ReopenCropNamesList();
    TfrmCropNames dlg(nullptr, adding);
    const bool ok = dlg.ShowForm(crops, adding ? 0 : 1);
    // Opening the dialog already puts the crop into editing, so an edit that was not posted must
    // be dropped here, or the caller's table would stay in that state.
    if (IsEditing(crops))
        crops->Cancel();
    // The list that was opened afresh for the add is closed again, after dropping a pending edit
    // in it.
    if (adding)
        if (TLists* lists = Lists())
            if (TDataSet* names = lists->FindDataSet(QStringLiteral("CropNames"))) {
                if (IsEditing(names))
                    names->Cancel();
                names->Close();
            }
    // NameChanged is set only when an existing crop is renamed, so adding a crop does not refresh
    // the panel from here.
    if (dlg.NameChanged)
        RefreshMainPanelView();
    return ok;
}

} // namespace

bool AddCrop(TDataSet* crops)
{
    return RunCropDialog(crops, true);
}

bool EditCrop(TDataSet* crops)
{
    return RunCropDialog(crops, false);
}

// Three ways out: false after a refusal or a reported error, true after the deletion, and EAbort
// passed on to the caller without a message. The configuration and the rows carrying the key go
// only after DeleteWithAssociatedData has returned true.
bool DeleteCropOrVariety(TDataSet* table, const QString& noun, const QString& name, const QString& keyField, int id, int configKind,
                         const QString& context)
{
    TDatabase* db = CurrentDatabase();
    // True when this call began the transaction. Otherwise an outer one is running, and both
    // commit and rollback are left to its owner.
    const bool owned = StartWriteTransaction(db);
    try {
        const bool confirmed = DeleteWithAssociatedData(table, QStringLiteral("Remove a %1").arg(noun), noun, name, keyField, QString::number(id), true, true);
        if (!confirmed) {
            if (owned)
                db->Rollback();
            return false;
        }
        {
            TCursorGuard busy;
            // Both removals use the same ID and precede the commit, so they stand or fall with the
            // deletion above.
            DeleteFromConfig(configKind, id, QString(), QString(), 0);
            DBDelAll(QStringLiteral("*"), keyField, QString::number(id));
        }
        if (owned)
            db->Commit();
        return true;
    } catch (const EAbort&) {
        // InTransaction is tested because the error may have ended the transaction already, and a
        // rollback without one must not hide the first error.
        if (owned && db->InTransaction())
            db->Rollback();
        throw;
    } catch (const std::exception& e) {
        if (owned && db->InTransaction())
            db->Rollback();
        ShowError(e, context);
        return false;
    }
}

bool DeleteCrop(TDataSet* crops)
{
    // Name and ID are read as arguments, while the crop is still the current row.
    const bool deleted = DeleteCropOrVariety(crops, QStringLiteral("Crop"), crops->FieldByName("CropName")->AsString(), QStringLiteral("CropId"),
                                             crops->FieldByName("CropID")->AsInteger(), ckCrop, QStringLiteral("fmCropNames.DeleteCrop()"));
    // Runs whether or not the crop was deleted, but not when EAbort passes through.
    ClearSQL();
    return deleted;
}
