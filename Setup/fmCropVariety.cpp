#include "Setup/fmCropVariety.h"

#include "Setup/CropRecs.h"
#include "Setup/SetupDlg.h"
#include "Setup/frmCropNames.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

QString UnitTypeLetter(int unitID)
{
    if (const TUnitsList* units = GetUnitsList())
        for (const TUnitRecord& u : *units)
            if (u.UnitID == unitID)
                return u.TypeLetter;
    return QString();
}

} // namespace

TfrmCropVariety::TfrmCropVariety(TComponent* owner, bool adding, int cropID, int plantUnits)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmCropVariety")), Adding(adding), CropID(cropID), PlantUnits(plantUnits)
{
    SetCaption(QStringLiteral("Varieties"));
    SetHelpContext(15070);
    SetClientWidth(400);
    SetClientHeight(230);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    TDataSource* ds = wwDataSource;
    auto label = [this](const char* name, const QString& caption, int top) {
        auto* l = new TLabel(this, QString::fromLatin1(name), caption);
        l->SetBounds(10, top + 4, 130, 13);
    };
    label("lbVariety", SetupVitOnly() ? QStringLiteral("Clone") : QStringLiteral("Crop &Variety"), 32);
    cbVariety = new TDBComboBox(this, QStringLiteral("cbVariety"));
    cbVariety->SetBounds(150, 32, 220, 21);
    cbVariety->setEditable(true);
    cbVariety->SetDataSource(ds);
    cbVariety->SetDataField(QStringLiteral("Variety"));
    cbVariety->OnKeyPress = [](TObject*, QChar& key) {
        if (!IsCropNameCharAllowed(key))
            key = QChar();
    };
    cbVariety->OnExit = [this](TObject*) { NameExit(); };
    cbxIsCurrent = new TDBCheckBox(this, QStringLiteral("cbxIsCurrent"), QStringLiteral("Include in current pick lists?"));
    cbxIsCurrent->SetBounds(150, 60, 220, 17);
    cbxIsCurrent->SetDataSource(ds);
    cbxIsCurrent->SetDataField(QStringLiteral("IsCurrent"));
    label("lbSeedCost", SetupVitOnly() ? QStringLiteral("&Plant Cost") : QStringLiteral("&Seed/Plant Cost"), 84);
    edSeedCost = new TDBEdit(this, QStringLiteral("edSeedCost"));
    edSeedCost->SetBounds(150, 84, 90, 21);
    edSeedCost->SetDataSource(ds);
    edSeedCost->SetDataField(QStringLiteral("SeedCost"));
    edSeedCost->SetMaxLength(10);
    label("lbSeedCostUnit", SetupVitOnly() ? QStringLiteral("Plant Cost &Units") : QStringLiteral("Seed/Plant Cost &Units"), 112);
    cbSeedCostUnit = new TwwDBComboBox(this, QStringLiteral("cbSeedCostUnit"));
    cbSeedCostUnit->SetBounds(150, 112, 150, 21);
    cbSeedCostUnit->SetDataSource(ds);
    cbSeedCostUnit->SetDataField(QStringLiteral("SeedCostUnit"));
    label("lbCACode", QStringLiteral("CA Cod&e"), 140);
    edCACode = new TDBEdit(this, QStringLiteral("edCACode"));
    edCACode->SetBounds(150, 140, 90, 21);
    edCACode->SetDataSource(ds);
    edCACode->SetDataField(QStringLiteral("CACode"));
    OnShow = [this](TObject*) { FormShow(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TDataSet* TfrmCropVariety::Varieties() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

QString TfrmCropVariety::Noun() const
{
    return SetupVitOnly() ? QStringLiteral("Clone") + QChar(0x00A0) : QStringLiteral("Variety");
}

void TfrmCropVariety::FormShow()
{
    SetCaption(QString(Adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(Noun()));
    const QString cropName = GetStringFromSQL(QStringLiteral("SELECT CropName FROM CropNames WHERE CropID = ") + QString::number(CropID), QString());
    paTitle->SetCaption(cropName + QLatin1Char(' ') + (SetupVitOnly() ? QStringLiteral("Clone Maintenance") : QStringLiteral("Variety Maintenance")));
    if (!SetupVitOnly()) {
        auto suggestions = OpenQueryOn(TavCBDBName,
                                       QStringLiteral("SELECT CropsAndVarieties.Crop_name, CropsAndVarieties.Variety_name FROM CropsAndVarieties WHERE "
                                                      "(((CropsAndVarieties.Crop_name)=:pCropName) AND ((CropsAndVarieties.Variety_name)<>'Other' And "
                                                      "(CropsAndVarieties.Variety_name)<>'Unspecified')) ORDER BY CropsAndVarieties.Variety_name;"),
                                       {{"pCropName", cropName}}, ooQuiet);
        QStringList taken;
        auto all = OpenQuery(QStringLiteral("SELECT Variety FROM CropVarieties"), ooReRaise);
        for (all->First(); !all->Eof(); all->Next())
            taken << all->FieldByName("Variety")->AsString().trimmed().toUpper();
        QStringList names;
        for (suggestions->First(); suggestions->Active() && !suggestions->Eof(); suggestions->Next()) {
            const QString n = suggestions->FieldByName("Variety_name")->AsString().trimmed();
            if (!n.isEmpty() && !taken.contains(n.toUpper()) && !names.contains(n))
                names << n;
        }
        names.sort();
        const QString typed = cbVariety->Text();
        for (const QString& n : names)
            cbVariety->Items().Add(n);
        cbVariety->SetText(typed);
    }
    const QString type = UnitTypeLetter(PlantUnits);
    FillUnitsList(cbSeedCostUnit, type.isEmpty() ? QStringLiteral("-") : type, 7);
    // Unit 0 ("Undefined") counts no cost and is refused on OK: not offered, so that the first key in
    // an empty box gives a unit the variety can keep.
    for (int i = cbSeedCostUnit->Items().Count() - 1; i >= 0; --i) {
        const QString mapped = cbSeedCostUnit->Items()[i].section(QLatin1Char('\t'), 1).trimmed();
        const int unit = mapped.isEmpty() ? int(ObjToInt(cbSeedCostUnit->Items().Objects(i))) : mapped.toInt();
        if (unit < 1)
            cbSeedCostUnit->Items().Delete(i);
    }
    cbSeedCostUnit->ApplyList();
    if (!Adding)
        OldName = Varieties()->FieldByName("Variety")->AsString();
    ShowCACodeFields(this);
    if (Adding)
        cbVariety->SetFocus();
    else
        edSeedCost->SetFocus();
}

void TfrmCropVariety::NameExit()
{
    TDataSet* v = Varieties();
    if (FFirstExit && Adding && v->FieldByName("CACode")->AsString().isEmpty()) {
        QString code = SetupVitOnly() ? QString() : GetStringFromSQL(QStringLiteral("SELECT CACode FROM CropNames WHERE CropID = ") + QString::number(CropID), QString());
        if (code.isEmpty()) {
            auto q = OpenQuery(QStringLiteral("SELECT * FROM CropVarieties WHERE CropID = ") + QString::number(CropID), ooReRaise);
            for (q->Last(); !q->Bof() && code.isEmpty(); q->Prior())
                code = q->FieldByName("CACode")->AsString();
        }
        if (!code.isEmpty())
            v->FieldByName("CACode")->SetAsString(code);
    }
    FFirstExit = false;
    // A new variety's cost is counted in the harvest unit where the crop's planting unit takes it, else
    // in the planting unit itself (plants of a vine are no tonnes).
    if (v->State() == dsInsert && v->FieldByName("SeedCostUnit")->IsNull())
        v->FieldByName("SeedCostUnit")->SetAsInteger(PlantUnits > 0 && !UnitsCompatible(DefaultHarvestUnit(), PlantUnits) ? PlantUnits : DefaultHarvestUnit());
}

bool TfrmCropVariety::Validate()
{
    TDataSet* v = Varieties();
    const QString name = cbVariety->Text().trimmed();
    if (name.isEmpty()) {
        RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(Noun()), cbVariety);
        return false;
    }
    const int unit = v->FieldByName("SeedCostUnit")->IsNull() ? 0 : v->FieldByName("SeedCostUnit")->AsInteger();
    if (unit < 1 || cbSeedCostUnit->Text().isEmpty() || !UnitsCompatible(unit, PlantUnits)) {
        RefuseSetupInput(Caption(),
                         QStringLiteral("\"%1\" must have a value").arg(SetupVitOnly() ? QStringLiteral("Plant Cost Units") : QStringLiteral("Seed/Plant Cost Units")),
                         cbSeedCostUnit);
        return false;
    }
    if (VarietyNameTakenInCrop(CropID, name, OldName)) {
        if (Adding) {
            RefuseSetupInput(Caption(), QStringLiteral("%1 \"%2\" already exists").arg(Noun(), name), cbVariety);
        } else {
            cbVariety->SetText(OldName);
            RefuseSetupInput(Caption(), QStringLiteral("Edited %1 already exists").arg(Noun()), cbVariety);
        }
        return false;
    }
    if (Adding || name.compare(OldName.trimmed(), Qt::CaseInsensitive) != 0) {
        const QString other = OtherCropWithVariety(CropID, name);
        if (!other.isEmpty()) {
            const QString cropWord = SetupVitOnly() ? QStringLiteral("Variety") : QStringLiteral("Crop");
            const QString original = Adding ? QString() : QStringLiteral("Original %1 Name : ").arg(Noun()) + OldName + QLatin1Char('\n');
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("%1 New %2 Name : %3\n\nalready exists as a combination for another %4.\n\n%5 has detected the first instance "
                                           "of this combination to occur in %6 \"%7\".\n\nYour changes will revert back to the original values.")
                                .arg(original, Noun(), name, cropWord, Application->Title(), cropWord, other));
            cbVariety->SetText(OldName);
            cbVariety->SetFocus();
            return false;
        }
    }
    return true;
}

void TfrmCropVariety::btOKClick()
{
    SetModalResult(mrNone);
    NameExit();
    if (!Validate())
        return;
    TDataSet* v = Varieties();
    if (!IsEditing(v))
        v->Edit();
    const QString name = cbVariety->Text().trimmed();
    if (v->FieldByName("Variety")->AsString() != name)
        v->FieldByName("Variety")->SetAsString(name);
    if (v->FieldByName("CropID")->IsNull())
        v->FieldByName("CropID")->SetAsInteger(CropID);
    if (!Adding) {
        if (name != OldName) {
            PostIfEditing(v);
            NameChanged = true;
        }
        SetModalResult(mrOk);
        return;
    }
    try {
        v->FieldByName("VarietyID")->SetAsInteger(GetNextPrimaryID());
        v->FieldByName("IsCurrent")->SetAsBoolean(true);
        SetModalResult(mrOk);
    } catch (const std::exception& e) {
        ShowDatasetError(e, v, QStringLiteral("TfrmCropVariety.btOKClick()"));
        SetModalResult(mrCancel);
    }
}

namespace {

bool RunVarietyDialog(TDataSet* varieties, bool adding, int cropID, int plantUnits)
{
    TfrmCropVariety dlg(nullptr, adding, cropID, plantUnits);
    const bool ok = dlg.ShowForm(varieties, adding ? 0 : 1);
    if (IsEditing(varieties))
        varieties->Cancel();
    if (dlg.NameChanged)
        RefreshMainPanelView();
    return ok;
}

} // namespace

bool AddCropVariety(TDataSet* varieties, int cropID, int plantUnits)
{
    return RunVarietyDialog(varieties, true, cropID, plantUnits);
}

bool EditCropVariety(TDataSet* varieties, int cropID, int plantUnits)
{
    return RunVarietyDialog(varieties, false, cropID, plantUnits);
}

bool DeleteCropVariety(TDataSet* varieties)
{
    const QString noun = SetupVitOnly() ? QStringLiteral("Clone") : QStringLiteral("Variety");
    const bool deleted = DeleteCropOrVariety(varieties, noun, varieties->FieldByName("Variety")->AsString(), QStringLiteral("VarietyID"),
                                             varieties->FieldByName("VarietyID")->AsInteger(), ckVariety,
                                             QStringLiteral("fmCropVariety.DeleteCropVariety()"));
    ClearSQL();
    return deleted;
}
