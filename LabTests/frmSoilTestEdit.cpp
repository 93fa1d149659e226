#include "LabTests/frmSoilTestEdit.h"

#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/VirusTestTypesForm.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

struct TItemTableLook {
    const char* Table;
    const char* Heading;
    int HelpContext;
};

const TItemTableLook ItemTableLooks[] = {
    {"SoilTest", "Soil Test", 15202},   {"LeafTest", "Leaf Test", 15206}, {"WaterTest", "Water Test", 15208},
    {"SapTest", "Sap Test", 15204},     {"SaltTest", "Salt Test", 15208}, {"BudTest", "Bud Dissection", 15208},
    {"VirusTest", "Virus Test", 15208}, {"HarvestTests", "Harvest Test", 15208},
};

const TItemTableLook& LookOf(const QString& table)
{
    for (const TItemTableLook& l : ItemTableLooks)
        if (table.compare(QString::fromLatin1(l.Table), Qt::CaseInsensitive) == 0)
            return l;
    return ItemTableLooks[0];
}

bool Is(const QString& table, const char* name)
{
    return table.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
}

TkxPanel* Band(TForm* form, const char* name, int height)
{
    auto* p = new TkxPanel(form, QString::fromLatin1(name));
    p->SetAlign(alTop);
    p->SetHeight(height);
    p->SetBevelOuter(bvNone);
    return p;
}

TDBEdit* LabelledEdit(TkxPanel* panel, const char* name, const QString& caption, int left, int top, int width)
{
    auto* label = new TLabel(panel, QString::fromLatin1(name) + QStringLiteral("Label"), caption);
    label->SetBounds(left, top + 3, 110, 16);
    auto* edit = new TDBEdit(panel, QString::fromLatin1(name));
    edit->SetBounds(left + 116, top, width, 21);
    label->SetFocusControl(edit);
    return edit;
}

} // namespace

bool TestItemNameTaken(const QString& table, const QString& name, int id, int virusTestTypeID)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (UCase(LongName) = UCase(:LongName)) AND (Id <> :Id)").arg(table);
    TSQLParams params{{"LongName", name}, {"Id", id}};
    if (Is(table, "VirusTest")) {
        sql += QStringLiteral(" AND (VirusTestTypeID = :Type)");
        params.push_back({"Type", virusTestTypeID});
    }
    return GetIntegerFromSQL(sql, params, 0) > 0;
}

TfrmSoilTestEdit::TfrmSoilTestEdit(const QString& table, const QString& openingName, TComponent* owner)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmSoilTestEdit")), FTable(table), FOpeningName(openingName)
{
    const TItemTableLook& look = LookOf(table);
    SetDialogLook(*this, 420, 300);
    SetHelpContext(look.HelpContext);
    Panel2 = Band(this, "Panel2", 30);
    Panel2->SetCaption(QString::fromLatin1(look.Heading));
    Panel2->SetColor(clInfoBk);
    pnlNames = Band(this, "pnlNames", 62);
    edtLongName = LabelledEdit(pnlNames, "edtLongName", QStringLiteral("&Long Name"), 8, 6, 240);
    edtLongName->SetMaxLength(Is(table, "HarvestTests") ? 50 : 20);
    edtShortName = LabelledEdit(pnlNames, "edtShortName", QStringLiteral("&Short Name"), 8, 34, 120);
    edtShortName->SetMaxLength(10);
    pnlTendro = Band(this, "pnlTendro", 32);
    edtTendroNutrientID = LabelledEdit(pnlTendro, "edtTendroNutrientID", QStringLiteral("&Model Nutrient"), 8, 4, 60);
    pnlVirus = Band(this, "pnlVirus", 32);
    auto* typeLabel = new TLabel(pnlVirus, QStringLiteral("lblVirusTestType"), QStringLiteral("Virus Test T&ype"));
    typeLabel->SetBounds(8, 7, 110, 16);
    cbVirusTestTypes = new TwwDBComboBox(pnlVirus, QStringLiteral("cbVirusTestTypes"));
    cbVirusTestTypes->SetBounds(124, 4, 190, 21);
    cbVirusTestTypes->SetMapList(true);
    typeLabel->SetFocusControl(cbVirusTestTypes);
    btnNewVirusTestType = new TButton(pnlVirus, QStringLiteral("btnNewVirusTestType"), QStringLiteral("&New..."));
    btnNewVirusTestType->SetBounds(322, 3, 75, 25);
    btnNewVirusTestType->OnClick = [this](TObject*) {
        ShowVirusTestTypes();
        FillVirusTestTypes();
    };
    pnlGuides = Band(this, "pnlGuides", 150);
    edtGuideLow = LabelledEdit(pnlGuides, "edtGuideLow", QStringLiteral("Guide L&ow"), 8, 4, 80);
    edtGuideHigh = LabelledEdit(pnlGuides, "edtGuideHigh", QStringLiteral("Guide &High"), 8, 32, 80);
    rdgTextOrNum = new TRadioGroup(pnlGuides, QStringLiteral("rdgTextOrNum"), QStringLiteral("Type"));
    rdgTextOrNum->SetBounds(240, 0, 160, 56);
    rdgTextOrNum->Items().Add(QStringLiteral("&Text"));
    rdgTextOrNum->Items().Add(QStringLiteral("Nu&meric"));
    rdgTextOrNum->SetColumns(2);
    auto* notesLabel = new TLabel(pnlGuides, QStringLiteral("memNotesLabel"), QStringLiteral("N&otes"));
    notesLabel->SetBounds(8, 64, 110, 16);
    memNotes = new TDBMemo(pnlGuides, QStringLiteral("memNotes"));
    memNotes->SetBounds(124, 62, 276, 80);
    notesLabel->SetFocusControl(memNotes);
    pnlRecycled = Band(this, "pnlRecycled", 28);
    cbRecycledWater = new TDBCheckBox(pnlRecycled, QStringLiteral("cbRecycledWater"),
                                      Is(table, "WaterTest") ? QStringLiteral("Use when source is recycled water")
                                                             : QStringLiteral("Only use when site is irrigated by recycled water"));
    cbRecycledWater->SetBounds(124, 4, 280, 17);
    pnlCACode = Band(this, "pnlCACode", 32);
    edtCACode = LabelledEdit(pnlCACode, "edtCACode", QStringLiteral("&CA Code"), 8, 4, 120);
    edtCACode->SetMaxLength(10);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

void TfrmSoilTestEdit::FillVirusTestTypes()
{
    FillObjectFromSQLMapped(cbVirusTestTypes, QStringLiteral("Select VirusTestType, VirusTestTypeID from VirusTestTypes ORDER BY VirusTestType"),
                            QStringLiteral("VirusTestType"), QStringLiteral("VirusTestTypeID"), true);
    cbVirusTestTypes->ApplyList();
}

void TfrmSoilTestEdit::Prepare(bool adding)
{
    FAdding = adding;
    TDataSource* source = wwDataSource->DataSet() ? wwDataSource : DataSource;
    TDataSet* items = source->DataSet();
    const bool virus = Is(FTable, "VirusTest");
    auto bind = [source](TDBControl* control, const char* field) {
        control->SetDataSource(source);
        control->SetDataField(QString::fromLatin1(field));
    };
    bind(edtLongName, "LongName");
    bind(edtShortName, "ShortName");
    bind(edtGuideLow, "GuideLow");
    bind(edtGuideHigh, "GuideHigh");
    bind(memNotes, "Notes");
    bind(edtCACode, "CACode");
    const bool tendro = Is(FTable, "LeafTest") && EditionFlags.UseViticulture;
    if (tendro)
        bind(edtTendroNutrientID, "TendroNutrientID");
    const bool types = virus && ProgramFlags.HaldenCompanyFlag;
    if (types) {
        FillVirusTestTypes();
        bind(cbVirusTestTypes, "VirusTestTypeID");
    }
    const bool recycled = ProgramFlags.HaldenCompanyFlag && (Is(FTable, "SoilTest") || Is(FTable, "WaterTest"));
    if (recycled)
        bind(cbRecycledWater, Is(FTable, "WaterTest") ? "IsRecycledWaterTest" : "UseWhenSiteIrrigated");
    pnlTendro->SetVisible(tendro);
    pnlVirus->SetVisible(types);
    pnlRecycled->SetVisible(recycled);
    pnlCACode->SetVisible(ShowCACode);

    SetCaption(adding ? QStringLiteral("Add...") : QStringLiteral("Edit..."));
    rdgTextOrNum->SetVisible(adding);
    if (adding) {
        if (items->FieldByName("TextOrNum")->AsString().isEmpty())
            items->FieldByName("TextOrNum")->SetAsString(QStringLiteral("N"));
        if (virus)
            items->FieldByName("TextOrNum")->SetAsString(QStringLiteral("N"));
        rdgTextOrNum->SetItemIndex(items->FieldByName("TextOrNum")->AsString() == QLatin1String("T") ? 0 : 1);
    }
    // Bud dissection results are counts: the type stays numeric.
    if (Is(FTable, "BudTest")) {
        rdgTextOrNum->SetItemIndex(1);
        rdgTextOrNum->SetEnabled(false);
    }
    int height = 20;
    for (TkxPanel* p : {Panel2, pnlNames, pnlTendro, pnlVirus, pnlGuides, pnlRecycled, pnlCACode})
        if (p->Visible())
            height += p->Height() + 1;
    SetClientHeight(height + paKeyButtons->Height());
    SetActiveControl(edtLongName);
}

bool TfrmSoilTestEdit::Refuse(const QString& caption, const QString& message)
{
    ShowInfoMessage(caption, QStringLiteral("Please Note"), message, 2, 5);
    SetModalResult(mrNone);
    edtLongName->SetFocus();
    return false;
}

void TfrmSoilTestEdit::btOKClick()
{
    TDataSet* items = wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
    for (TDBControl* c : std::initializer_list<TDBControl*>{edtLongName, edtShortName, edtGuideLow, edtGuideHigh, memNotes, edtCACode})
        c->UpdateRecord();
    if (pnlVirus->Visible())
        cbVirusTestTypes->UpdateRecord();
    TField* nameField = items->FieldByName("LongName");
    const QString name = nameField->AsString().trimmed();
    if (name != nameField->AsString())
        nameField->SetAsString(name);
    if (name.isEmpty()) {
        Refuse(Caption(), QStringLiteral("A name for the item must be present."));
        return;
    }
    const bool virus = Is(FTable, "VirusTest");
    if (virus && pnlVirus->Visible() && items->FieldByName("VirusTestTypeID")->AsInteger() <= 0) {
        Refuse(Caption(), QStringLiteral("Please specify a Virus Test Type before proceeding."));
        return;
    }
    // A change of letter case alone is the item's own name: its own row does not count.
    if (name != FOpeningName) {
        const int id = FAdding ? -1 : items->FieldByName("Id")->AsInteger();
        if (TestItemNameTaken(FTable, name, id, virus ? items->FieldByName("VirusTestTypeID")->AsInteger() : -1)) {
            Refuse(QStringLiteral("Test Items"), (virus ? QStringLiteral("You already have a Test Type/Test Item combination by this name :")
                                                        : QStringLiteral("You already have a Test Item by this name:")) +
                                                     QStringLiteral("\n\n") + name);
            return;
        }
    }
    if (FAdding) {
        items->FieldByName("Id")->SetAsInteger(GetNextPrimaryID());
        items->FieldByName("TextOrNum")->SetAsString(rdgTextOrNum->ItemIndex() == 0 ? QStringLiteral("T") : QStringLiteral("N"));
        if (items->FieldByName("UserPick")->IsNull())
            items->FieldByName("UserPick")->SetAsInteger(0);
        if (items->FieldByName("ClientID")->IsNull())
            items->FieldByName("ClientID")->SetAsInteger(0);
    }
    if (items->FieldByName("TextOrNum")->AsString() == QLatin1String("T")) {
        items->FieldByName("GuideLow")->SetAsFloat(0);
        items->FieldByName("GuideHigh")->SetAsFloat(0);
    }
}

bool AddTestItem(TDataSet* items, const QString& table)
{
    TfrmSoilTestEdit form(table, QString());
    form.wwDataSource->SetDataSet(items);
    items->Append();
    form.Prepare(true);
    return form.ShowForm(items, -1);
}

bool EditTestItem(TDataSet* items, const QString& table)
{
    TfrmSoilTestEdit form(table, items->FieldByName("LongName")->AsString().trimmed());
    form.wwDataSource->SetDataSet(items);
    items->Edit();
    form.Prepare(false);
    return form.ShowForm(items, -1);
}
