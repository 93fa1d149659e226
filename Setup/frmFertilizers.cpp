/*
 * Adds or edits one fertiliser and offers the names of a master list that are not yet among the
 * consumables. When the form is shown, FormShow loads the masters into FMasters and fills the
 * lists; leaving the name box sets default units and a cost; OK validates the name, stores the row
 * and copies the master's nutrient percentages into FertNutrList. FOpening is true while FormShow
 * fills the controls, which keeps their handlers from changing the row or the units.
 */
#include "Setup/frmFertilizers.h"

#include "Setup/ListsSetup.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QMap>
#include <QSet>

namespace {

const QString FertiliserWord = QStringLiteral("Fertiliser");

struct TNutrientSlot {
    const char* column;
    const char* nutrient;
};
// The position here is also the index into TAvailFerts::Nutrients. The nutrient names are looked
// up in MasterNutrients, so a spelling that differs in more than case leaves the slot unused.
const TNutrientSlot NutrientSlots[9] = {{"N_Percent", "Nitrogen"},   {"P_Percent", "Phosphorus"}, {"K_Percent", "Potassium"},
                                        {"S_Percent", "Sulphur"},    {"Ca_Percent", "Calcium"},   {"Cu_Percent", "Copper"},
                                        {"Zn_Percent", "Zinc"},      {"Moly_Percent", "Molybdenum"}, {"Mn_Percent", "Manganese"}};

// An empty condition opens the whole master list; otherwise the condition is inserted as a filter
// into the sorted statement.
std::unique_ptr<TkxQuery> OpenMasters(const QString& condition)
{
    QString sql = QStringLiteral("SELECT Fertilisers.* FROM Fertilisers ORDER BY Fertilisers.Fertiliser_name;");
    if (!condition.isEmpty())
        InsertSQLWhere(sql, condition);
    return OpenCBQuery(sql);
}

TLabel* FertLabel(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), caption);
    label->SetBounds(8, top + 2, 140, 16);
    return label;
}

} // namespace

std::vector<TAvailFerts> LoadAvailableFertilisers()
{
    // Keys are trimmed and in lower case, and lookups must use lower case too.
    QMap<QString, int> nutrients;
    for (const auto q = OpenQuery(QStringLiteral("SELECT NutrientID, Nutrient FROM MasterNutrients"), ooReRaise); !q->Eof(); q->Next())
        nutrients.insert(q->FieldByName("Nutrient")->AsString().trimmed().toLower(), q->FieldByName("NutrientID")->AsInteger());
    QSet<QString> existing;
    for (const auto q = OpenQuery(QStringLiteral("select consumable from consumables where type = 1"), ooReRaise); !q->Eof(); q->Next())
        existing.insert(q->Fields().Fields(0)->AsString().trimmed().toLower());
    const TCountry* country = CurrentCountry();
    // Tries the current country first, then the rows with CountryID 0, then the whole list.
    // Without a current country the first two attempts ask for the same rows.
    std::unique_ptr<TkxQuery> q = OpenMasters(QStringLiteral("CountryID = %1").arg(country ? country->ID() : 0));
    if (q->IsEmpty())
        q = OpenMasters(QStringLiteral("CountryID = 0"));
    if (q->IsEmpty())
        q = OpenMasters(QString());
    std::vector<TAvailFerts> result;
    for (; !q->Eof(); q->Next()) {
        const QString name = q->FieldByName("Fertiliser_Name")->AsString().trimmed();
        // A name skipped here is also unknown to MasterFertiliser, so ShowAnalysis and
        // WriteAnalysis do nothing for it.
        if (existing.contains(name.toLower()))
            continue;
        TAvailFerts fert;
        fert.Name = name;
        fert.Cost = float(q->FieldByName("Fertiliser_Cost")->AsFloat());
        // Counts the kept fertilisers, not the rows read: if the second row is skipped, the third
        // gets index 1.
        fert.Index = int(result.size());
        for (int slot = 0; slot < 9; ++slot) {
            // A column absent from the master table gives null here, and its slot is passed over
            // like one with 0 percent.
            TField* f = q->FindField(QString::fromLatin1(NutrientSlots[slot].column));
            const QString nutrient = QString::fromLatin1(NutrientSlots[slot].nutrient);
            // With N_Percent 46 and Nitrogen stored under ID 1, slot 0 becomes {1, "Nitrogen",
            // 46}. Other slots keep their defaults, and later code tells them apart by a
            // NutrientID of 0.
            if (f && f->AsFloat() > 0 && nutrients.contains(nutrient.toLower()))
                fert.Nutrients[slot] = {nutrients.value(nutrient.toLower()), nutrient, f->AsFloat()};
        }
        result.push_back(fert);
    }
    return result;
}

TfrmFertilizers::TfrmFertilizers(TComponent* owner, bool addMode, const QString& storedName)
    : TConsumableDlg(owner, QStringLiteral("frmFertilizers"), addMode, storedName, FertiliserWord, QStringLiteral("Fertilisers"),
                     ctFertiliser)
{
    SetDialogLook(*this, 440, 260);
    SetHelpContext(15106);
    AddSubPanel("paTitle", 30)->SetText(QStringLiteral("Fertiliser Maintenance"));
    auto* p = AddSubPanel("paDetails", 164);
    FertLabel(p, "lbName", QStringLiteral("Fertiliser &Name"), 8);
    // The name box is not bound to the row as the cost and unit controls are; btOKClick copies its
    // text into Consumable.
    cbFertilisers = new TComboBox(p, QStringLiteral("cbFertilisers"));
    cbFertilisers->SetBounds(160, 8, 250, 21);
    cbFertilisers->SetMaxLength(50);
    FertLabel(p, "lbCost", QStringLiteral("Cost per Purchase &Unit"), 34);
    edCost = ConsumableFieldEdit(p, "edCost", wwDataSource, "Cost", 160, 34, 90, 10);
    FertLabel(p, "lbPurchaseUnits", QStringLiteral("&Purchase Units"), 60);
    cbPurchaseUnits = ConsumableFieldCombo(p, "cbPurchaseUnits", wwDataSource, "PurchUnits", 160, 60, 150);
    FertLabel(p, "lbApplUnits", QStringLiteral("&Application Units"), 86);
    cbApplUnits = ConsumableFieldCombo(p, "cbApplUnits", wwDataSource, "ApplUnits", 160, 86, 150);
    FertLabel(p, "lbShortName", QStringLiteral("&Short Name"), 112);
    edShortName = ConsumableFieldEdit(p, "edShortName", wwDataSource, "ShortName", 160, 112, 70, 6);
    cbLiquid = new TCheckBox(p, QStringLiteral("cbLiquid"), QStringLiteral("Can be applied as &liquid"));
    cbLiquid->SetBounds(8, 140, 250, 17);
    FinishPanels();
    cbFertilisers->OnExit = [this](TObject*) { NameExit(); };
    cbFertilisers->OnDblClick = [this](TObject*) { ShowAnalysis(); };
    // The check box is not bound either, so a click writes the matching Type. While the form
    // opens, the box is only being set from that field.
    cbLiquid->OnClick = [this](TObject*) {
        if (!FOpening)
            Data()->FieldByName("Type")->SetAsInteger(FertiliserTypeForLiquid(cbLiquid->Checked()));
    };
    cbPurchaseUnits->OnChange = [this](TObject*) { cbPurchaseUnitsChange(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

// Ignores case and outer spaces. The pointer leads into FMasters and holds only while that list is
// unchanged; it is null for a name that is not a master's.
const TAvailFerts* TfrmFertilizers::MasterFertiliser(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const TAvailFerts& f : FMasters)
        if (f.Name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Fills gaps in the row and keeps what is already there. It runs on leaving the name box, when the
// form opens and again on OK, so it has to bear repeated calls.
void TfrmFertilizers::NameExit()
{
    TDataSet* data = Data();
    if (!IsEditingRow(data))
        return;
    if (data->FieldByName("PurchUnits")->IsNull())
        data->FieldByName("PurchUnits")->SetAsInteger(3);
    if (data->FieldByName("ApplUnits")->IsNull())
        data->FieldByName("ApplUnits")->SetAsInteger(2);
    // A typed cost is kept; an empty or nil one takes the master's.
    edCost->UpdateRecord();
    // The typed text was moved into the field just before, so the test sees the new cost. A typed
    // 380 stays; 0 or an empty box takes the master's cost, or 0 when there is no master.
    TField* cost = data->FieldByName("Cost");
    if (cost->IsNull() || cost->AsFloat() == 0 || edCost->Text().trimmed().isEmpty()) {
        const TAvailFerts* master = MasterFertiliser(cbFertilisers->Text());
        data->FieldByName("Cost")->SetAsFloat(master ? master->Cost : 0);
    }
}

void TfrmFertilizers::ShowAnalysis()
{
    const TAvailFerts* master = MasterFertiliser(cbFertilisers->Text());
    if (!master)
        return;
    QString text = QStringLiteral("Name : ") + master->Name + QStringLiteral(" (Cost : ") + FloatToStrF(master->Cost, ffCurrency, 15, 2)
                   + QStringLiteral(")\n");
    // Lists only the slots that were filled, for example "Nutrient : Nitrogen....  46%".
    for (const auto& slot : master->Nutrients)
        if (slot.NutrientID != 0)
            text += QStringLiteral("\nNutrient : ") + slot.Nutrient + QStringLiteral("....  ") + FloatToStr(slot.Percent) + QLatin1Char('%');
    ShowInfoMessage(QStringLiteral("Fertiliser Nutrients"), QStringLiteral("Listing"), text, 5, 0);
}

void TfrmFertilizers::FormShow()
{
    FOpening = true;
    TDataSet* data = Data();
    // The stored units are noted before NameExit can put in defaults, because OK compares against
    // them. A null unit is kept as -1.
    if (!AddMode()) {
        FOldPurchase = data->FieldByName("PurchUnits")->IsNull() ? -1 : data->FieldByName("PurchUnits")->AsInteger();
        FOldAppl = data->FieldByName("ApplUnits")->IsNull() ? -1 : data->FieldByName("ApplUnits")->AsInteger();
    }
    FillUnitsList(cbPurchaseUnits, QStringLiteral("ML"), ulBuiltIn | ulUserDefined | ulMapped);
    FillUnitsList(cbApplUnits, QStringLiteral("ML"), ulBuiltIn | ulUserDefined | ulMapped | ulNoReload);
    if (!FLoaded) {
        FMasters = LoadAvailableFertilisers();
        FLoaded = true;
    }
    QStringList names;
    for (const TAvailFerts& f : FMasters)
        names << f.Name;
    // An edited fertiliser is normally missing from the masters, since names already in the
    // consumables were left out, so its own name is added back to the list.
    const QString current = data->FieldByName("Consumable")->AsString();
    if (!current.isEmpty() && !names.contains(current, Qt::CaseInsensitive))
        names << current;
    names.sort(Qt::CaseInsensitive);
    for (const QString& n : names)
        cbFertilisers->Items().Add(n);
    cbFertilisers->SetText(current);
    // Comes after the text is set, because the master's cost is looked up by the text of the name
    // box.
    NameExit();
    cbLiquid->SetChecked(data->FieldByName("Type")->AsInteger() == ctFertiliserLiquid);
    ShowFrame();
    cbFertilisers->SetFocus();
    // Cleared before the call below, which would otherwise return without matching the application
    // units.
    FOpening = false;
    cbPurchaseUnitsChange();
}

void TfrmFertilizers::cbPurchaseUnitsChange()
{
    if (!FOpening)
        MatchApplicationUnits(cbApplUnits, QStringLiteral("TfrmFertilizers.cbPurchaseUnitsChange()"));
}

// Needs a stored ConID and a name from the master list; without either it leaves the nutrients
// alone. Rows for nutrients that the master does not have are not removed.
void TfrmFertilizers::WriteAnalysis()
{
    TDataSet* data = Data();
    const int conID = data->FieldByName("ConID")->AsInteger();
    const TAvailFerts* master = MasterFertiliser(cbFertilisers->Text());
    if (conID <= 0 || !master)
        return;
    const auto rows = OpenQuery(QStringLiteral("SELECT * FROM FertNutrList WHERE ConId = %1").arg(conID), ooLive | ooReRaise);
    for (const auto& slot : master->Nutrients) {
        if (slot.Percent <= 0 || slot.NutrientID == 0)
            continue;
        // An existing row for this fertiliser and nutrient is updated, so saving again does not
        // add a second one.
        if (rows->Locate(QStringLiteral("ConId;NutrientID"), QVariantList{conID, slot.NutrientID}))
            rows->Edit();
        else {
            rows->Append();
            rows->FieldByName("ConId")->SetAsInteger(conID);
            rows->FieldByName("NutrientID")->SetAsInteger(slot.NutrientID);
        }
        rows->FieldByName("Percent")->SetAsFloat(slot.Percent);
        rows->Post();
    }
}

void TfrmFertilizers::btOKClick()
{
    try {
        TDataSet* data = Data();
        // Leaving the name for OK settles its default units and cost.
        NameExit();
        if (data->FieldByName("Consumable")->AsString() != cbFertilisers->Text())
            data->FieldByName("Consumable")->SetAsString(cbFertilisers->Text());
        // An invalid name ends the save here with the dialog still open.
        if (!ValidateName(cbFertilisers, [this](const QString& name) { cbFertilisers->SetText(name); }))
            return;
        StampDate();
        if (AddMode()) {
            // The keys come first because WriteAnalysis files its rows under the ConID and returns
            // when that is not above 0.
            SetNewRowKeys(cbLiquid->Checked() ? ctFertiliserLiquid : ctFertiliser);
            WriteAnalysis();
            SetModalResult(mrOk);
            return;
        }
        PostIfEditing(data);
        // The row is posted first, then compared with the units noted in FormShow. If this returns
        // false, the nutrients are not written and the dialog stays open.
        if (RescaleChangedUnits(ctFertiliser, "PurchUnits", FOldPurchase, "ApplUnits", FOldAppl)) {
            WriteAnalysis();
            SetModalResult(mrOk);
        }
    } catch (const std::exception& e) {
        FailOK(e, QStringLiteral("Fertiliser Maintenance"));
    }
}

// The unnamed second parameter is ignored, here and in EditFertiliser.
bool AddFertiliser(TDataSet* query, bool)
{
    TfrmFertilizers form(nullptr, true, QString());
    return form.Run(query);
}

bool EditFertiliser(TDataSet* query, bool)
{
    // The stored name is taken from the row before the dialog can change it.
    TfrmFertilizers form(nullptr, false, query->FieldByName("Consumable")->AsString());
    return form.Run(query);
}

bool DeleteFertiliser(TDataSet* query)
{
    // The associated data is identified by ConId, handed over as text with its column name.
    return DeleteWithAssociatedData(query, QStringLiteral("Remove a %1").arg(FertiliserWord), FertiliserWord, query->FieldByName("Consumable")->AsString(),
                                    QStringLiteral("ConId"), query->FieldByName("ConId")->AsString(), false, true);
}
