#include "Setup/frmChemicals.h"

#include "Setup/ListsSetup.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString ChemicalWord = QStringLiteral("Chemical");

struct TChemTypeName {
    char letter;
    const char* name;
};
// The type list, sorted by name.
const TChemTypeName ChemTypeNames[] = {{'A', "Adjuvant"}, {'T', "Attractant"},   {'D', "Defoliant"},    {'F', "Fungicide"},
                                       {'H', "Herbicide"}, {'I', "Insecticide"}, {'G', "Organic"},      {'R', "Regulator"},
                                       {'E', "Rodenticide"}, {'S', "Seed Dressing"}, {'O', "Spraying Oil"}, {'W', "Wetting Agent"}};

TLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), caption);
    label->SetBounds(left, top, 140, 16);
    return label;
}

} // namespace

QString TfrmChemicals::TypeLetterAt(int index)
{
    if (index < 0 || index >= int(std::size(ChemTypeNames)))
        return QString();
    return QString(QLatin1Char(ChemTypeNames[index].letter));
}

int TfrmChemicals::TypeIndexOf(const QString& letter)
{
    const QString code = letter.trimmed().toUpper();
    for (int i = 0; i < int(std::size(ChemTypeNames)); ++i)
        if (code == QLatin1Char(ChemTypeNames[i].letter))
            return i;
    return -1;
}

TfrmChemicals::TfrmChemicals(TComponent* owner, bool addMode, const QString& storedName)
    : TConsumableDlg(owner, QStringLiteral("frmChemicals"), addMode, storedName, ChemicalWord, QStringLiteral("Chemicals"), ctChemical)
{
    SetDialogLook(*this, 460, 300);
    SetHelpContext(15103);
    AddSubPanel("paTitle", 30)->SetText(QStringLiteral("Chemical Maintenance"));
    auto* name = AddSubPanel("paName", 110);
    AddLabel(name, "lbChemType", QStringLiteral("Chemical &Type"), 8, 8);
    cbxChemType = new TComboBox(name, QStringLiteral("cbxChemType"));
    cbxChemType->SetStyle(csDropDownList);
    cbxChemType->SetBounds(160, 6, 160, 21);
    for (const TChemTypeName& t : ChemTypeNames)
        cbxChemType->Items().Add(QString::fromLatin1(t.name));
    AddLabel(name, "lbChemicals", QStringLiteral("On Farm Chemical &Name"), 8, 34);
    cbChemicals = new TComboBox(name, QStringLiteral("cbChemicals"));
    cbChemicals->SetBounds(160, 32, 270, 21);
    cbChemicals->SetMaxLength(50);
    AddLabel(name, "lbShortName", QStringLiteral("&Short Name"), 8, 60);
    edShortName = new TDBEdit(name, QStringLiteral("edShortName"));
    edShortName->SetBounds(160, 58, 70, 21);
    edShortName->SetMaxLength(6);
    edShortName->SetCharCase(ecUpperCase);
    edShortName->SetDataSource(wwDataSource);
    edShortName->SetDataField(QStringLiteral("ShortName"));
    AddLabel(name, "lbChemGroup", QStringLiteral("Chemical Group &1"), 8, 86);
    cbChemGroup = new TDBComboBox(name, QStringLiteral("cbChemGroup"));
    cbChemGroup->SetBounds(160, 84, 100, 21);
    AddLabel(name, "lbChemScndGroup", QStringLiteral("Chemical Group &2"), 270, 86);
    cbChemScndGroup = new TDBComboBox(name, QStringLiteral("cbChemScndGroup"));
    cbChemScndGroup->SetBounds(370, 84, 80, 21);
    QStringList groups{QStringLiteral("--N/A--")};
    for (char c = 'A'; c <= 'N'; ++c)
        groups << QStringLiteral("%1 Group").arg(QLatin1Char(c));
    groups << QStringLiteral("X Group") << QStringLiteral("Y Group");
    for (auto [combo, field] : {std::pair{cbChemGroup, "ChemGroup"}, std::pair{cbChemScndGroup, "ChemScndGroup"}}) {
        combo->SetDataSource(wwDataSource);
        combo->SetDataField(QString::fromLatin1(field));
        for (const QString& g : groups)
            combo->Items().Add(g);
    }
    auto* units = AddSubPanel("paUnits", 84);
    AddLabel(units, "lbPurchaseUnits", QStringLiteral("Purchase &Units"), 8, 8);
    cbPurchaseUnits = new TwwDBComboBox(units, QStringLiteral("cbPurchaseUnits"));
    cbPurchaseUnits->SetStyle(csDropDownList);
    cbPurchaseUnits->SetBounds(160, 6, 130, 21);
    cbPurchaseUnits->SetDataSource(wwDataSource);
    cbPurchaseUnits->SetDataField(QStringLiteral("PurchUnits"));
    AddLabel(units, "lbCost", QStringLiteral("Cost per &Purchase Unit"), 8, 34);
    edCost = new TDBEdit(units, QStringLiteral("edCost"));
    edCost->SetBounds(160, 32, 90, 21);
    edCost->SetMaxLength(10);
    edCost->SetDataSource(wwDataSource);
    edCost->SetDataField(QStringLiteral("Cost"));
    AddLabel(units, "lbApplUnits", QStringLiteral("&Application Units"), 8, 60);
    cbApplUnits = new TwwDBComboBox(units, QStringLiteral("cbApplUnits"));
    cbApplUnits->SetStyle(csDropDownList);
    cbApplUnits->SetBounds(160, 58, 130, 21);
    cbApplUnits->SetDataSource(wwDataSource);
    cbApplUnits->SetDataField(QStringLiteral("ApplUnits"));
    AddLabel(units, "lbWithHold", QStringLiteral(" &Withholding Period"), 300, 8);
    edWithHold = new TDBEdit(units, QStringLiteral("edWithHold"));
    edWithHold->SetBounds(300, 32, 60, 21);
    edWithHold->SetMaxLength(10);
    edWithHold->SetDataSource(wwDataSource);
    edWithHold->SetDataField(QStringLiteral("ChemWithHold"));
    AddLabel(units, "lbWithHoldDays", QStringLiteral("Days"), 366, 34);
    auto* rei = AddSubPanel("paREI", 30);
    AddLabel(rei, "lbREI", QStringLiteral("Re-Entry Interval"), 8, 8);
    edREI = new TDBEdit(rei, QStringLiteral("edREI"));
    edREI->SetBounds(160, 6, 60, 21);
    edREI->SetDataSource(wwDataSource);
    edREI->SetDataField(QStringLiteral("REI"));
    AddLabel(rei, "lbREIHours", QStringLiteral("Hours"), 226, 8);
    rei->setVisible(ProgramFlags.HorticultureFlag);
    auto* contaminant = AddSubPanel("paContaminant", 26);
    cbIsContaminant = new TDBCheckBox(contaminant, QStringLiteral("cbIsContaminant"), QStringLiteral("Contaminant?"));
    cbIsContaminant->SetBounds(8, 4, 200, 17);
    cbIsContaminant->SetDataSource(wwDataSource);
    cbIsContaminant->SetDataField(QStringLiteral("IsContaminant"));
    contaminant->setVisible(ProgramFlags.TarsenGrainsCompanyFlag);
    FinishPanels();
    cbChemicals->OnExit = [this](TObject*) { DefaultUnits(); };
    cbPurchaseUnits->OnChange = [this](TObject*) { cbPurchaseUnitsChange(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

void TfrmChemicals::AddGroupItems(const QStringList& groups)
{
    for (TDBComboBox* combo : {cbChemGroup, cbChemScndGroup})
        for (const QString& g : groups)
            if (!g.isEmpty() && combo->Items().IndexOf(g) < 0)
                combo->Items().Add(g);
}

void TfrmChemicals::DefaultUnits()
{
    TDataSet* data = Data();
    if (!IsEditingRow(data))
        return;
    for (const char* field : {"PurchUnits", "ApplUnits"})
        if (data->FieldByName(field)->IsNull())
            data->FieldByName(field)->SetAsInteger(DefaultUnit(6, 24));
}

void TfrmChemicals::FormShow()
{
    FOpening = true;
    TDataSet* data = Data();
    if (!AddMode()) {
        // A unit the units list does not know counts as the default unit.
        auto remembered = [](TField* f) {
            const int unit = f->IsNull() ? -1 : f->AsInteger();
            return GetUnitType(unit) == QLatin1String("?") ? DefaultUnit(6, 24) : unit;
        };
        FOldPurchase = remembered(data->FieldByName("PurchUnits"));
        FOldAppl = remembered(data->FieldByName("ApplUnits"));
    }
    FillUnitsList(cbPurchaseUnits, QStringLiteral("ML"), ulBuiltIn | ulUserDefined | ulMapped);
    FillUnitsList(cbApplUnits, QStringLiteral("ML"), ulBuiltIn | ulUserDefined | ulMapped | ulNoReload);
    DefaultUnits();
    cbxChemType->SetItemIndex(TypeIndexOf(data->FieldByName("ChemType")->AsString()));
    cbChemicals->SetText(data->FieldByName("Consumable")->AsString());
    ShowFrame();
    cbxChemType->SetFocus();
    FOpening = false;
    cbPurchaseUnitsChange();
}

void TfrmChemicals::cbPurchaseUnitsChange()
{
    if (!FOpening)
        MatchApplicationUnits(cbApplUnits, QStringLiteral("TfrmChemicals.cbPurchaseUnitsChange()"));
}

void TfrmChemicals::btOKClick()
{
    try {
        TDataSet* data = Data();
        const QString letter = TypeLetterAt(cbxChemType->ItemIndex());
        data->FieldByName("ChemType")->SetAsString(letter.isEmpty() ? QStringLiteral("H") : letter);
        if (data->FieldByName("Consumable")->AsString() != cbChemicals->Text())
            data->FieldByName("Consumable")->SetAsString(cbChemicals->Text());
        if (data->FieldByName("ChemType")->AsString().trimmed().isEmpty()) {
            Refuse(QStringLiteral("\"Chemical Type\" must have a value"), cbxChemType);
            return;
        }
        if (!ValidateName(cbChemicals, [this](const QString& name) { cbChemicals->SetText(name); }))
            return;
        if (data->FieldByName("PurchUnits")->AsInteger() == 0) {
            Refuse(QStringLiteral("No Purchase Units have been specified"), cbPurchaseUnits);
            return;
        }
        if (data->FieldByName("ApplUnits")->AsInteger() == 0) {
            Refuse(QStringLiteral("No Application Units have been specified"), cbApplUnits);
            return;
        }
        PrepareConsumableForPost(data);
        StampDate();
        if (AddMode()) {
            SetNewRowKeys(ctChemical);
            if (data->FieldByName("IsContaminant")->IsNull())
                data->FieldByName("IsContaminant")->SetAsBoolean(false);
            SetModalResult(mrOk);
            return;
        }
        PostIfEditing(data);
        if (RescaleChangedUnits(ctChemical, "PurchUnits", FOldPurchase, "ApplUnits", FOldAppl))
            SetModalResult(mrOk);
    } catch (const std::exception& e) {
        FailOK(e, QStringLiteral("TfrmChemicals.btOKClick()"));
    }
}

bool AddChemical(TDataSet* query, bool)
{
    TfrmChemicals form(nullptr, true, QString());
    return form.Run(query);
}

bool EditChemical(TDataSet* query, bool)
{
    TfrmChemicals form(nullptr, false, query->FieldByName("Consumable")->AsString());
    QStringList groups;
    for (const char* field : {"ChemGroup", "ChemScndGroup"})
        if (TField* f = query->FindField(QString::fromLatin1(field)))
            groups << f->AsString();
    form.AddGroupItems(groups);
    return form.Run(query);
}

bool DeleteChemical(TDataSet* query)
{
    const int conID = query->FieldByName("ConID")->AsInteger();
    if (!ProgramFlags.CropOnlyEditionFlag)
        DeleteInvActiveRecsForConID(conID);
    return DeleteWithAssociatedData(query, QStringLiteral("Remove a %1").arg(ChemicalWord), ChemicalWord, query->FieldByName("Consumable")->AsString(),
                                    QStringLiteral("ConId"), QString::number(conID), false, true);
}
