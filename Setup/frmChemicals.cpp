#include "Setup/frmChemicals.h"

#include "Setup/ListsSetup.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QLineEdit>
#include <QScopeGuard>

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
    : TConsumableDlg(owner, QStringLiteral("frmChemicals"), addMode, storedName, ChemicalWord, QStringLiteral("Chemicals"), ctChemical),
      FSuggestions(CurrentChemProductSource())
{
    const TChemProductSource source = FSuggestions.Source();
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
    cbChemicals->SetBounds(160, 32, 250, 21);
    cbChemicals->SetMaxLength(50);
    btnChemDB = new TButton(name, QStringLiteral("btnChemDB"), QStringLiteral("..."));
    btnChemDB->SetBounds(414, 32, 24, 21);
    btnChemDB->SetHint(QStringLiteral("Browse the Chemical Database..."));
    btnChemDB->SetHelpContext(18001);
    btnChemDB->setVisible(source == TChemProductSource::ChemDB);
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
    paGreenbook = AddSubPanel("paGreenbook", 30);
    btnGBDownload = new TButton(paGreenbook, QStringLiteral("btnGBDownload"), QStringLiteral("Download chemical details from Greenbook"));
    btnGBDownload->SetBounds(8, 4, 250, 24);
    btnGBLookup = new TButton(paGreenbook, QStringLiteral("btnGBLookup"), QStringLiteral("Lookup on Greenbook"));
    btnGBLookup->SetBounds(264, 4, 150, 24);
    paGreenbook->setVisible(source == TChemProductSource::Greenbook);
    auto* units = AddSubPanel("paUnits", 84);
    AddLabel(units, "lbPurchaseUnits", QStringLiteral("Purchase &Units"), 8, 8);
    cbPurchaseUnits = ConsumableFieldCombo(units, "cbPurchaseUnits", wwDataSource, "PurchUnits", 160, 6, 130);
    AddLabel(units, "lbCost", QStringLiteral("Cost per &Purchase Unit"), 8, 34);
    edCost = ConsumableFieldEdit(units, "edCost", wwDataSource, "Cost", 160, 32, 90, 10);
    AddLabel(units, "lbApplUnits", QStringLiteral("&Application Units"), 8, 60);
    cbApplUnits = ConsumableFieldCombo(units, "cbApplUnits", wwDataSource, "ApplUnits", 160, 58, 130);
    AddLabel(units, "lbWithHold", QStringLiteral(" &Withholding Period"), 300, 8);
    edWithHold = ConsumableFieldEdit(units, "edWithHold", wwDataSource, "ChemWithHold", 300, 32, 60, 10);
    AddLabel(units, "lbWithHoldDays", QStringLiteral("Days"), 366, 34);
    auto* rei = AddSubPanel("paREI", 30);
    AddLabel(rei, "lbREI", QStringLiteral("Re-Entry Interval"), 8, 8);
    edREI = ConsumableFieldEdit(rei, "edREI", wwDataSource, "REI", 160, 6, 60);
    AddLabel(rei, "lbREIHours", QStringLiteral("Hours"), 226, 8);
    rei->setVisible(ProgramFlags.HorticultureFlag);
    auto* contaminant = AddSubPanel("paContaminant", 26);
    cbIsContaminant = new TDBCheckBox(contaminant, QStringLiteral("cbIsContaminant"), QStringLiteral("Contaminant?"));
    cbIsContaminant->SetBounds(8, 4, 200, 17);
    cbIsContaminant->SetDataSource(wwDataSource);
    cbIsContaminant->SetDataField(QStringLiteral("IsContaminant"));
    contaminant->setVisible(ProgramFlags.TarsenGrainsCompanyFlag);

    paRestriction = AddSubPanel("paRestriction", 56);
    AddLabel(paRestriction, "lbRestriction", QStringLiteral("Restriction on Use:"), 8, 8);
    AddLabel(paRestriction, "lbRestrictionUntil", QStringLiteral("Until"), 8, 32);
    edRestrictionDays = ConsumableFieldEdit(paRestriction, "edRestrictionDays", wwDataSource, "RestrictionOnUseDays", 44, 30, 40, 4);
    AddLabel(paRestriction, "lbRestrictionDays", QStringLiteral("days before Harvest, or before"), 90, 32)->SetWidth(170);
    GrowthStages = new TkxQuery(this);
    GrowthStages->SetName(QStringLiteral("GrowthStages"));
    GrowthStages->SetDatabaseName(TavLocalDBName);
    GrowthStages->SetSQLText(QStringLiteral("SELECT GrowthID, Stage FROM GrowthStagesMaster ORDER BY Stage"));
    dsGrowthStages = new TDataSource(this);
    dsGrowthStages->SetDataSet(GrowthStages);
    cbRestrictionGrowth = new TDBLookupComboBox(paRestriction, QStringLiteral("cbRestrictionGrowth"));
    cbRestrictionGrowth->SetBounds(262, 30, 100, 21);
    cbRestrictionGrowth->SetDataSource(wwDataSource);
    cbRestrictionGrowth->SetDataField(QStringLiteral("RestrictionOnUseGrowthID"));
    cbRestrictionGrowth->SetListSource(dsGrowthStages);
    cbRestrictionGrowth->SetKeyField(QStringLiteral("GrowthID"));
    cbRestrictionGrowth->SetListField(QStringLiteral("Stage"));
    AddLabel(paRestriction, "lbRestrictionStage", QStringLiteral("this Growth Stage"), 366, 32);
    paRestriction->setVisible(ProgramFlags.ViticultureOnlyFlag);

    paInvVariance = AddSubPanel("paInvVariance", 56);
    AddLabel(paInvVariance, "lbValueTolerance", QStringLiteral("Inventory $ Variance Limit"), 8, 8)->SetWidth(150);
    edValueTolerance = ConsumableFieldEdit(paInvVariance, "edValueTolerance", wwDataSource, "SOH_Value_Tolerance", 160, 6, 60);
    lbValueDefault = AddLabel(paInvVariance, "lbValueDefault", QStringLiteral("Default = "), 228, 8);
    AddLabel(paInvVariance, "lbPercentageTolerance", QStringLiteral("Inventory % Variance Limit"), 8, 32)->SetWidth(150);
    edPercentageTolerance = ConsumableFieldEdit(paInvVariance, "edPercentageTolerance", wwDataSource, "SOH_Percentage_Tolerance", 160, 30, 60);
    lbPercentageDefault = AddLabel(paInvVariance, "lbPercentageDefault", QStringLiteral("Default = "), 228, 32);
    paInvVariance->setVisible(EditionFlags.UseConsumableInterfacing || ProgramFlags.HaldenCompanyFlag);

    paSoftness = AddSubPanel("paSoftness", 56);
    AddLabel(paSoftness, "lbSoftness", QStringLiteral("Chemical Softness Index"), 8, 8);
    struct TIndexEdit {
        TDBEdit** edit;
        const char* name;
        const char* field;
        const char* label;
    };
    int left = 8;
    for (const TIndexEdit& e : {TIndexEdit{&edHumanSI, "edHumanSI", "HumanSoftnessIndex", "Human"},
                                TIndexEdit{&edSoilWaterSI, "edSoilWaterSI", "SoilWaterSoftnessIndex", "Soil && Water"},
                                TIndexEdit{&edEcologicalSI, "edEcologicalSI", "EcologicalSoftnessIndex", "Ecological"}}) {
        AddLabel(paSoftness, (std::string("lb") + (e.name + 2)).c_str(), QString::fromLatin1(e.label), left, 32)->SetWidth(70);
        *e.edit = new TDBEdit(paSoftness, QString::fromLatin1(e.name));
        (*e.edit)->SetBounds(left + 72, 30, 40, 21);
        (*e.edit)->SetMaxLength(5);
        (*e.edit)->SetDataSource(wwDataSource);
        (*e.edit)->SetDataField(QString::fromLatin1(e.field));
        left += 120;
    }
    AddLabel(paSoftness, "lbSoftnessTotalCaption", QStringLiteral("Total"), left, 32)->SetWidth(36);
    lbSoftnessTotal = AddLabel(paSoftness, "lbSoftnessTotal", QString(), left + 38, 32);
    paSoftness->setVisible(ProgramFlags.HaldenCompanyFlag);
    FinishPanels();
    cbChemicals->OnExit = [this](TObject*) { DefaultUnits(); };
    cbxChemType->OnChange = [this](TObject*) { cbxChemTypeChange(); };
    cbChemicals->OnChange = [this](TObject*) { cbChemicalsChange(); };
    btnChemDB->OnClick = [this](TObject*) { btnChemDBClick(); };
    // The Greenbook buttons have no work of their own.
    btnGBDownload->OnClick = [](TObject*) {};
    btnGBLookup->OnClick = [](TObject*) {};
    wwDataSource->OnDataChange = [this](TDataSource*, TField* field) {
        if (!field || field->FieldName().contains(QStringLiteral("SoftnessIndex"), Qt::CaseInsensitive))
            ShowSoftnessTotal();
        if (!field || field->FieldName().compare(QStringLiteral("ChemType"), Qt::CaseInsensitive) == 0)
            ShowToleranceDefaults();
    };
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
    if (paRestriction->isVisible())
        OpenDataset(GrowthStages, ooReRaise);
    cbxChemType->SetItemIndex(TypeIndexOf(data->FieldByName("ChemType")->AsString()));
    // Products already held as chemicals are not offered for a new one.
    FExistingNames.clear();
    if (AddMode()) {
        const auto names = OpenQuery(QStringLiteral("SELECT Consumables.Consumable FROM Consumables WHERE (((Consumables.Type)=2))"), ooReRaise);
        for (; !names->Eof(); names->Next())
            FExistingNames << names->FieldByName("Consumable")->AsString().trimmed();
        FExistingNames.sort(Qt::CaseInsensitive);
    }
    LoadSuggestions();
    // A new name's words start with capitals.
    if (AddMode() && cbChemicals->lineEdit())
        cbChemicals->lineEdit()->setValidator(new TPictureValidator(QStringLiteral("*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]"), cbChemicals));
    ShowFrame();
    cbxChemType->SetFocus();
    FOpening = false;
    ApplyCurrentName(arOpening);
    cbPurchaseUnitsChange();
    ShowSoftnessTotal();
    ShowToleranceDefaults();
}

void TfrmChemicals::LoadSuggestions()
{
    TDataSet* data = Data();
    FCurrent = nullptr;
    FLoadedType = TypeLetterAt(cbxChemType->ItemIndex());
    FSuggestions.Load(FLoadedType, FExistingNames, StoredName(), data->FieldByName("ApplUnits")->AsInteger());
    const QString name = data->FieldByName("Consumable")->AsString();
    const QString text = cbChemicals->Text().isEmpty() ? name : cbChemicals->Text();
    QStringList items = FSuggestions.DisplayNames();
    if (!text.trimmed().isEmpty() && !items.contains(text, Qt::CaseInsensitive))
        items << text;
    items.sort(Qt::CaseInsensitive);
    cbChemicals->Items().Clear();
    for (const QString& item : items)
        cbChemicals->Items().Add(item);
    cbChemicals->SetText(text);
}

void TfrmChemicals::SetShortNameFrom(const QString& name)
{
    TField* shortName = Data()->FieldByName("ShortName");
    shortName->SetAsString(name.trimmed().left(shortName->Size() > 0 ? shortName->Size() : 6).toUpper());
}

void TfrmChemicals::SetTypeLetter(const QString& letter)
{
    const int index = TypeIndexOf(letter);
    if (index >= 0)
        cbxChemType->SetItemIndex(index);
    Data()->FieldByName("ChemType")->SetAsString(letter);
}

void TfrmChemicals::ApplyCurrentName(TApplyReason reason)
{
    TDataSet* data = Data();
    if (!IsEditingRow(data) || FApplying)
        return;
    FApplying = true;
    const auto done = qScopeGuard([this] { FApplying = false; });
    const QString text = cbChemicals->Text().trimmed();
    if (AddMode() && reason == arNameChanged)
        SetShortNameFrom(text);
    FCurrent = FSuggestions.Find(text);
    if (FCurrent || reason != arOpening)
        for (const char* field : {"ChemGroup", "ChemScndGroup"})
            data->FieldByName(field)->Clear();
    if (FCurrent) {
        FSuggestions.LookupDetails(FCurrent, TypeLetterAt(cbxChemType->ItemIndex()));
        FCurrent->DisplayName = text;
        if (!FCurrent->ChemType.isEmpty())
            SetTypeLetter(FCurrent->ChemType.left(1).toUpper());
        for (auto [group, field] : {std::pair{FCurrent->Group1, "ChemGroup"}, std::pair{FCurrent->Group2, "ChemScndGroup"}}) {
            if (group.isEmpty())
                continue;
            const QString value = ChemicalGroupValue(group);
            AddGroupItems({value});
            data->FieldByName(field)->SetAsString(value);
        }
        if (FCurrent->WithholdingDays > 0)
            data->FieldByName("ChemWithHold")->SetAsFloat(FCurrent->WithholdingDays);
        data->FieldByName("CACode")->SetAsString(FCurrent->RegistrationCode);
        if (TField* rei = data->FindField(QStringLiteral("REI")); rei && FCurrent->REI > 0)
            rei->SetAsInteger(FCurrent->REI);
        if (TField* gb = data->FindField(QStringLiteral("GreenBookID")); gb && FCurrent->GreenbookID > 0)
            gb->SetAsInteger(FCurrent->GreenbookID);
    }
    EnableProductButtons();
}

void TfrmChemicals::EnableProductButtons()
{
    TDataSet* data = Data();
    btnChemDB->SetEnabled(true);
    const bool greenbook = FSuggestions.Source() == TChemProductSource::Greenbook && FCurrent && FCurrent->GreenbookID > 0;
    btnGBLookup->SetEnabled(greenbook);
    btnGBDownload->SetEnabled(greenbook && data->FieldByName("PurchUnits")->AsInteger() > 0 && data->FieldByName("ApplUnits")->AsInteger() > 0);
}

void TfrmChemicals::cbxChemTypeChange()
{
    if (!isVisible() || FApplying)
        return;
    TCursorGuard busy;
    LoadSuggestions();
    ApplyCurrentName(arTypeChanged);
    ShowToleranceDefaults();
}

void TfrmChemicals::cbChemicalsChange()
{
    if (!isVisible() || FApplying)
        return;
    ApplyCurrentName(arNameChanged);
}

void TfrmChemicals::btnChemDBClick()
{
    TDataSet* data = Data();
    const QString letter = TypeLetterAt(cbxChemType->ItemIndex());
    const int chemTypes = GetChemDBChemicalTypesForConsumableTypes(letter); // Any alone for no letter
    QString product, code;
    if (FCurrent) {
        product = FCurrent->ProductName;
        code = FCurrent->RegistrationCode;
    } else if (!cbChemicals->Text().trimmed().isEmpty()) {
        product = cbChemicals->Text().trimmed();
        code = data->FieldByName("CACode")->AsString();
    }
    const TChemDBSettings& s = ChemDBSettings();
    int modes = s.OperatingModes;
    if (AddMode())
        modes |= ChemDB::omSelectItem | ChemDB::omSelectProperties;
    const int result = ShowChemDBDlg(modes, QStringLiteral("Chemical Database"), s.CompanyCodes, s.IndustryTypes, chemTypes, 0, product,
                                     QString(), code);
    RefreshChemDBCompanyCode(ProgramFlags.ViticultureOnlyFlag);
    ApplyBrowserChoice(result);
}

void TfrmChemicals::ApplyBrowserChoice(int result)
{
    if (!AddMode() || (result != ChemDB::rtItemSelected && result != ChemDB::rtPropertiesSelected))
        return;
    repaint();
    const QString product = ChemDB_GetLastSelectedProductName();
    if (product.isEmpty())
        return;
    TDataSet* data = Data();
    const QString letter = ChemDB_GetLastSelectedChemTypeCode().trimmed().toUpper();
    if (TypeIndexOf(letter) >= 0) {
        cbxChemType->SetItemIndex(TypeIndexOf(letter));
        data->FieldByName("ChemType")->SetAsString(letter);
        if (letter != FLoadedType)
            LoadSuggestions();
    }
    TConsumableInfo* info = FSuggestions.Find(product.left(50).trimmed());
    if (!info)
        return;
    if (cbChemicals->Items().IndexOf(info->DisplayName) < 0)
        cbChemicals->Items().Add(info->DisplayName);
    if (result == ChemDB::rtItemSelected) {
        cbChemicals->SetText(info->DisplayName);
        data->FieldByName("Consumable")->SetAsString(info->DisplayName);
        if (data->FieldByName("ShortName")->IsNull())
            SetShortNameFrom(info->DisplayName);
    }
    if (result == ChemDB::rtItemSelected) {
        ApplyCurrentName(arBrowser);
    } else {
        // The user's name stays; only the product's details are taken.
        const QString kept = cbChemicals->Text();
        cbChemicals->SetText(info->DisplayName);
        ApplyCurrentName(arBrowser);
        cbChemicals->SetText(kept);
    }
    cbChemicals->SetFocus();
}

void TfrmChemicals::ShowSoftnessTotal()
{
    TDataSet* data = Data();
    if (!lbSoftnessTotal || !data || !data->Active())
        return;
    bool any = false;
    double total = 0;
    for (const char* field : {"HumanSoftnessIndex", "SoilWaterSoftnessIndex", "EcologicalSoftnessIndex"})
        if (TField* f = data->FindField(QString::fromLatin1(field)); f && !f->IsNull()) {
            any = true;
            total += f->AsFloat();
        }
    lbSoftnessTotal->SetCaption(any ? QString::number(total) : QString());
}

void TfrmChemicals::ShowToleranceDefaults()
{
    TDataSet* data = Data();
    if (!paInvVariance->isVisible() || !data || !data->Active())
        return;
    const auto q = OpenQuery(QStringLiteral("SELECT ValueTolerance, PercentageTolerance FROM InvTolerances WHERE ChemType = :ChemType"),
                             TSQLParams{{"ChemType", cbxChemType->ItemIndex() >= 0 ? TypeLetterAt(cbxChemType->ItemIndex())
                                                                                   : data->FieldByName("ChemType")->AsString()}},
                             ooReRaise);
    const bool found = !q->IsEmpty();
    lbValueDefault->SetCaption(QStringLiteral("Default = ") + (found ? q->FieldByName("ValueTolerance")->AsString() : QString()));
    lbPercentageDefault->SetCaption(QStringLiteral("Default = ") + (found ? q->FieldByName("PercentageTolerance")->AsString() : QString()));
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
        if (FCurrent && !FCurrent->RegistrationCode.isEmpty() && FCurrent->RegistrationCode != data->FieldByName("CACode")->AsString().trimmed())
            data->FieldByName("CACode")->SetAsString(FCurrent->RegistrationCode);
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
        const TChemProductSource source = FSuggestions.Source();
        if (AddMode()) {
            SetNewRowKeys(ctChemical);
            if (data->FieldByName("IsContaminant")->IsNull())
                data->FieldByName("IsContaminant")->SetAsBoolean(false);
            if (FCurrent)
                FCurrent->ConID = data->FieldByName("ConID")->AsInteger();
            if (source == TChemProductSource::ChemDB) {
                InsertActiveIngredients(source, true, FCurrent, false);
                ImportRegistrantAsContact(data->FieldByName("Consumable")->AsString(), FCurrent);
            } else if (source == TChemProductSource::Greenbook) {
                InsertActiveIngredients(source, true, FCurrent, true);
            }
            SetModalResult(mrOk);
            return;
        }
        PostIfEditing(data);
        if (source == TChemProductSource::Greenbook && FCurrent) {
            FCurrent->ConID = data->FieldByName("ConID")->AsInteger();
            InsertActiveIngredients(source, false, FCurrent, true);
        }
        if (RescaleChangedUnits(ctChemical, "PurchUnits", FOldPurchase, "ApplUnits", FOldAppl)) {
            if (source == TChemProductSource::ChemDB)
                ImportRegistrantAsContact(data->FieldByName("Consumable")->AsString(), FCurrent);
            SetModalResult(mrOk);
        }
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
    // The active ingredients of its purchases hang from the purchases: they go with them, in the
    // delete's transaction and only once the user has agreed.
    return DeleteWithAssociatedData(query, QStringLiteral("Remove a %1").arg(ChemicalWord), ChemicalWord, query->FieldByName("Consumable")->AsString(),
                                    QStringLiteral("ConId"), QString::number(conID), false, true);
}
