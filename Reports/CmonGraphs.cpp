/*
 * Lets the user pick a season, areas and items, then charts monitoring readings, leaf or sap test
 * results, or pest counts beside insecticide sprays. A selector dialog gathers the choices through
 * CollectChoices, and its Generate button passes them to ShowCmonGraph or
 * ShowPestInsecticideGraph, which run a modal chart window. Areas travel as TAreaInfo objects
 * attached to list entries and are cloned at each hand-over, so dialog, caller and chart hold
 * separate copies. The chart windows narrow their queries with record filters that look at the
 * chosen areas. FSettingUp is raised while controls are being filled, so that the change handlers
 * testing it stay quiet.
 */
#include "Reports/CmonGraphs.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Reports/PdkSelector.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// Only the first letter changes: "cane block" becomes "Cane block". Empty text comes back as it
// is.
QString CmCapitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// Falls back to a plain word while no term is set, so that a title such as "Paddock Comparisons"
// is not left without its noun.
QString CmPaddockTerm()
{
    return PaddockTerm.isEmpty() ? QStringLiteral("paddock") : PaddockTerm;
}

// The plural has its own variable and fallback and is not formed from the singular, so a changed
// term needs both variables set.
QString CmPaddockTerms()
{
    return PaddockTermPlural.isEmpty() ? QStringLiteral("paddocks") : PaddockTermPlural;
}

// A column the query does not return reads as empty text, which lets the same helper serve queries
// with different column lists. A misspelt column name therefore raises no error here.
QString CmText(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// A missing column and a null one both give 0, so a caller cannot tell either from a stored 0.
int CmInt(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The area text of the graphs: crop variety - farm: paddock.
QString CmAreaText(const TAreaInfo* area, const QString& crop, const QString& variety)
{
    return crop + QLatin1Char(' ') + variety + QStringLiteral(" - ") + area->Farm + QStringLiteral(": ") + area->Pdk;
}

// A graph window's copy of the areas it was given, and their keys.
void CmCopyAreas(const TStringList& from, TStringList& to, TComboBox* combo, QStringList* keys)
{
    // The string list, the combo and the keys grow together, and an entry without a TAreaInfo is
    // left out of all of them. Position i therefore means the same area in each, which
    // TCmonGraph::qryFilterRecord relies on when it compares a key's index with the combo's.
    for (int i = 0; i < from.Count(); ++i) {
        auto* area = dynamic_cast<TAreaInfo*>(from.Objects(i));
        if (!area)
            continue;
        // One clone is attached to both lists, but the string list is its owner, because the forms
        // call FAreas.SetOwnsObjects(true). The combo only borrows the pointer.
        TAreaInfo* copy = CloneAreaInfo(area);
        to.AddObject(from.Strings(i), copy);
        combo->Items().AddObject(from.Strings(i), copy);
        if (keys)
            keys->append(CmonAreaKey(copy->CropID, copy->VarietyID, copy->PdkID, copy->CropCode));
    }
}

// The value of an item in a data record: the column named after the item, or the reading of a record
// of that item (the tests are kept one result a row).
bool CmItemValue(TDataSet* record, const QString& item, double& value)
{
    // The column named after the item is tried first and wins if it exists. Otherwise a row with
    // Item "Zinc" and Reading 3.2 gives 3.2 when asked for "Zinc"; asked for "Boron" it returns
    // false and leaves value untouched.
    if (TField* f = record->FindField(item)) {
        // A null counts as found, with the value 0. Callers that must not plot it have to test the
        // value, as the dated lines in TCmonGraph::FillGraph do with value > 0.
        value = f->IsNull() ? 0 : f->AsFloat();
        return true;
    }
    TField* name = record->FindField(QStringLiteral("Item"));
    TField* reading = record->FindField(QStringLiteral("Reading"));
    if (name && reading && name->AsString() == item) {
        value = reading->IsNull() ? 0 : reading->AsFloat();
        return true;
    }
    return false;
}

} // namespace

// Crop 3, variety 12, paddock 45 and code "W1" give "31245W1". Area keys and record keys are
// compared as whole strings, so both have to be built here, with the fields in this order.
QString CmonAreaKey(int cropID, int varietyID, int pdkID, const QString& cropCode)
{
    return QString::number(cropID) + QString::number(varietyID) + QString::number(pdkID) + cropCode;
}

// The record should carry CropID, VarietyID, PdkID and CropCode. A missing one enters the key as 0
// or empty text, and the key then differs from that of an area which has a value there.
QString CmonRecordKey(TDataSet* record)
{
    return CmonAreaKey(CmInt(record, "CropID"), CmInt(record, "VarietyID"), CmInt(record, "PdkID"), CmText(record, "CropCode"));
}

// ---------------------------------------------------------------------------------------------------
// Selectors

TCmonSelectorBase::TCmonSelectorBase(TComponent* owner, const QString& name) : TForm(owner, name)
{
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetClientWidth(560);
    SetClientHeight(470);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetBounds(0, 0, 560, 30);
    Seasons = new TGroupBox(this, QStringLiteral("Seasons"), QStringLiteral("Step 2: Select Season  "));
    Seasons->SetBounds(8, 120, 250, 50);
    SeasonCombo = new TComboBox(Seasons, QStringLiteral("SeasonCombo"));
    SeasonCombo->SetStyle(csDropDownList);
    SeasonCombo->SetBounds(10, 20, 120, 21);
    Areas = new TGroupBox(this, QStringLiteral("Areas"), QStringLiteral("Step 3: Select Areas"));
    Areas->SetBounds(268, 36, 284, 380);
    PdksMO = new TMultiOutline(Areas, QStringLiteral("PdksMO"));
    PdksMO->SetBounds(8, 18, 268, 250);
    PdksMO->SetMultiSelect(true);
    AvailablePdks = new TListBox(Areas, QStringLiteral("AvailablePdks"));
    // The list takes the same rectangle as the outline, so just one of them may be visible at a
    // time. It starts hidden, in line with the unchecked "Display as list" box.
    AvailablePdks->SetBounds(8, 18, 268, 250);
    AvailablePdks->SetMultiSelect(true);
    AvailablePdks->SetVisible(false);
    SelectAll = new TButton(Areas, QStringLiteral("SelectAll"), QStringLiteral("Select All"));
    SelectAll->SetBounds(8, 276, 88, 25);
    // The tags 0, 1 and 2 on these three buttons are the commands that ChangeStateClick hands to
    // ChangeAreaPickerSelection, so they cannot be renumbered on their own.
    SelectAll->SetTag(0);
    DeSelectAll = new TButton(Areas, QStringLiteral("DeSelectAll"), QStringLiteral("De-Select All"));
    DeSelectAll->SetBounds(98, 276, 88, 25);
    DeSelectAll->SetTag(1);
    Invert = new TButton(Areas, QStringLiteral("Invert"), QStringLiteral("Invert Selections"));
    Invert->SetBounds(188, 276, 88, 25);
    Invert->SetTag(2);
    ListOrMO = new TCheckBox(Areas, QStringLiteral("ListOrMO"), QStringLiteral("Display as list"));
    ListOrMO->SetBounds(8, 306, 120, 17);
    Items = new TGroupBox(this, QStringLiteral("Items"), QStringLiteral("Step 4: Select Items "));
    Items->SetBounds(8, 176, 250, 240);
    AvailableItems = new TListBox(Items, QStringLiteral("AvailableItems"));
    AvailableItems->SetBounds(8, 18, 234, 212);
    AvailableItems->SetMultiSelect(true);
    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(300, 430, 80, 25);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(386, 430, 80, 25);
    btClose->SetModalResult(mrCancel);
    btClose->SetCancel(true);
    btDoIt = new TButton(this, QStringLiteral("btDoIt"), QStringLiteral("&Generate Graph"));
    btDoIt->SetBounds(472, 430, 80, 25);
    btDoIt->SetHint(QStringLiteral("Generate the selected graph"));
    // The button pointer is captured by value because b is a loop variable: a reference to it
    // would dangle by the time the button is clicked.
    for (TButton* b : {SelectAll, DeSelectAll, Invert})
        b->OnClick = [this, b](TObject*) { ChangeStateClick(b->Tag()); };
    ListOrMO->OnClick = [this](TObject*) { ListOrMOClick(); };
    AvailablePdks->OnClick = [this](TObject*) { SyncViews(false); };
    PdksMO->OnClick = [this](TObject*) { SyncViews(true); };
}

TCmonSelectorBase::~TCmonSelectorBase()
{
    // The entries of both views point at the areas held in FAreaObjects. Members are destroyed
    // after this body and the base class later still, so the views let go of the pointers here,
    // while the areas exist.
    PdksMO->Clear();
    AvailablePdks->Clear();
}

void TCmonSelectorBase::LoadAreas(const QString& sql)
{
    // Keeps SyncViews from copying selections between two half-filled views. The rollback restores
    // the earlier value on every way out, exceptions included, so a load started during set-up
    // leaves the flag raised.
    QScopedValueRollback<bool> quiet(FSettingUp, true);
    // Both views are emptied before FAreaObjects, since their entries point at the areas that the
    // clear below lets go.
    PdksMO->Clear();
    AvailablePdks->Clear();
    FAreaObjects.clear();
    auto q = OpenQuery(sql, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TAreaInfo* area = CreateAreaInfoFromDataSet(q.get());
        // Farm and paddock names are needed for the captions below, so a name the new area lacks
        // is taken from the record's own column.
        if (area->Farm.isEmpty())
            area->Farm = CmText(q.get(), "Farm");
        if (area->Pdk.isEmpty())
            area->Pdk = CmText(q.get(), "Pdk");
        FAreaObjects.emplace_back(area);
        const QString cropVariety = (CmText(q.get(), "CropName") + QLatin1Char(' ') + CmText(q.get(), "Variety")).trimmed();
        // Farms are the level 1 nodes. The search goes by text and may land on a node of another
        // level, so the level is checked too, and an index of 0 or less counts as not found. Rows
        // for Hill, Hill and Creek make two farm nodes, with two paddocks and one.
        int farmIndex = PdksMO->GetTextItem(area->Farm);
        if (farmIndex <= 0 || PdksMO->Items(farmIndex)->GetLevel() != 1)
            farmIndex = PdksMO->Add(0, area->Farm);
        PdksMO->AddChildObject(farmIndex, area->Pdk + QStringLiteral(" : ") + cropVariety, area);
        // The outline and the list word the caption differently but carry the same area pointer,
        // so both entries stand for one object.
        AvailablePdks->Items().AddObject(cropVariety + QLatin1Char(' ') + area->Pdk + QStringLiteral(" : ") + area->Farm, area);
    }
    PdksMO->FullExpand();
}

void TCmonSelectorBase::ChangeStateClick(int tag)
{
    ChangeAreaPickerSelection(PdksMO, AvailablePdks, tag);
}

// The SQL comes as a function, not as text, because it depends on Season, which is updated first.
// A string built by the caller would still name the previous season. The guard resets the cursor
// even if the query throws.
void TCmonSelectorBase::SeasonChosen(const std::function<QString()>& areasSQL)
{
    Season = SeasonCombo->Text();
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    Areas->SetText(QStringLiteral("Step 3 : Select Cropped Areas in ") + Season + QLatin1Char(' '));
    LoadAreas(areasSQL());
    EnableAreaControls(true);
}

// Only visibility changes here. The hidden view already has the current selection, because each
// click in either view goes through SyncViews.
void TCmonSelectorBase::ListOrMOClick()
{
    AvailablePdks->SetVisible(ListOrMO->Checked());
    PdksMO->SetVisible(!ListOrMO->Checked());
}

// The flag gives the direction: true copies the outline's selection to the list, false the list's
// to the outline. The view the user clicked is the source.
void TCmonSelectorBase::SyncViews(bool outlineToList)
{
    if (!FSettingUp)
        SyncAreaPickerViews(PdksMO, AvailablePdks, outlineToList);
}

void TCmonSelectorBase::FillSeasons()
{
    SeasonCombo->SetVisible(true);
    SeasonCombo->SetEnabled(true);
    FillYears(SeasonCombo);
    // Season is copied by hand because the dialogs call this with FSettingUp raised, when their
    // season handlers return at once. If there are no years, Season keeps its value and the area
    // controls are disabled.
    if (SeasonCombo->Items().Count() > 0) {
        SeasonCombo->SetItemIndex(0);
        Season = SeasonCombo->Text();
    }
    EnableAreaControls(SeasonCombo->Items().Count() > 0);
}

void TCmonSelectorBase::EnableAreaControls(bool enabled)
{
    // The casts give the braced list one element type. The controls are of different classes, and
    // the loop could not deduce a common type from their own pointers.
    for (QWidget* w : {static_cast<QWidget*>(PdksMO), static_cast<QWidget*>(AvailablePdks), static_cast<QWidget*>(SelectAll),
                       static_cast<QWidget*>(DeSelectAll), static_cast<QWidget*>(Invert), static_cast<QWidget*>(ListOrMO)})
        w->setEnabled(enabled);
}

// Nothing selected means everything: with five areas listed and none marked, five are returned;
// with two marked, two. Items work the same way. If either list has no entries at all, the user is
// told, both outputs stay empty and the result is false. The caller must have made areas the owner
// of its objects, or the clones added here are never freed.
bool TCmonSelectorBase::CollectChoices(TStringList& areas, QStringList& items)
{
    areas.Clear();
    items.clear();
    const auto missing = [this](const QString& what) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Format(QStringLiteral("Please select a %s before proceeding."), {what}), 5, 2);
        return false;
    };
    if (AvailableItems->Count() == 0)
        return missing(QStringLiteral("Test Item"));
    if (AvailablePdks->Count() == 0)
        return missing(QStringLiteral("Area"));
    // The loop below reads only the list. While the outline is on show its selection is copied
    // across first; while the list is on show the copy runs the other way and the list stays the
    // source.
    SyncViews(!ListOrMO->Checked());
    const bool noArea = AvailablePdks->SelCount() == 0;
    for (int i = 0; i < AvailablePdks->Count(); ++i) {
        if (!noArea && !AvailablePdks->Selected(i))
            continue;
        auto* area = dynamic_cast<TAreaInfo*>(AvailablePdks->Items().Objects(i));
        if (!area)
            continue;
        TAreaInfo* copy = CloneAreaInfo(area);
        // This text goes on to become the entry in the chart window's area combo and the second
        // line of the chart title.
        areas.AddObject(CmAreaText(copy, GetAreaCropName(copy), GetAreaVarietyName(copy)), copy);
    }
    const bool noItem = AvailableItems->SelCount() == 0;
    for (int i = 0; i < AvailableItems->Count(); ++i)
        if (noItem || AvailableItems->Selected(i))
            items << AvailableItems->Items().Strings(i);
    return true;
}

TPdkSelector1::TPdkSelector1(TComponent* owner) : TCmonSelectorBase(owner, QStringLiteral("PdkSelector1"))
{
    SetCaption(QStringLiteral("Crop Monitoring Graphs "));
    SetHelpContext(12000);
    ReportGroup = new TRadioGroup(this, QStringLiteral("ReportGroup"), QStringLiteral("Step 1 : Select Monitoring Category "));
    ReportGroup->SetBounds(8, 36, 250, 80);
    // The doubled ampersand is shown as a single one. The position of a caption is its category
    // number, which AreasSQL, FillItems and the titles in ShowCmonGraph all use, so the order must
    // not change by itself.
    for (const char* c : {"Observations ", "Pests && Diseases", "Weed Densities", "Pests && Insecticide Applications"})
        ReportGroup->Items().Add(QString::fromLatin1(c));
    ReportGroup->SetItemIndex(0);
    XAxis = new TRadioGroup(this, QStringLiteral("XAxis"), QStringLiteral("Step 2 : Select \"X\" Axis Data"));
    XAxis->Items().Add(QStringLiteral("Dates"));
    XAxis->Items().Add(QStringLiteral("Growth stages"));
    XAxis->SetItemIndex(0);
    // Uses the same rectangle as the Seasons box and is hidden for that reason. Its index, set to
    // 0 for dates, is still what btDoItClick passes on.
    XAxis->SetBounds(8, 120, 250, 50);
    XAxis->SetVisible(false);
    ReportGroup->OnClick = [this](TObject*) { ReportGroupClick(); };
    SeasonCombo->OnChange = [this](TObject*) { SeasonComboChange(); };
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    DoCreate();
}

int TPdkSelector1::Category() const
{
    // The bar graphs have no pests and insecticides category, so the index is the monitoring type.
    return qMax(0, ReportGroup->ItemIndex());
}

void TPdkSelector1::FillItems()
{
    // One statement per category, in the order of the radio captions, and each returns ItemName
    // and ItemID for the list. The second and fourth read the same pest tables, but the fourth
    // keeps only ItemType 1, matching the areas that AreasSQL selects for that category.
    static const char* const sql[] = {
        "SELECT DISTINCT CMonItemsMaster.Item AS ItemName, CMonItemsMaster.ItemID FROM CMonItems INNER JOIN CMonItemsMaster ON CMonItems.ItemId = "
        "CMonItemsMaster.ItemID WHERE CMonItemsMaster.ItemID > 0 GROUP BY CMonItemsMaster.Item, CMonItemsMaster.ItemID",
        "SELECT DISTINCT TargetsList.ItemName, TargetsList.ItemID FROM (CropNames INNER JOIN PestList ON CropNames.CropID = PestList.CropID) INNER "
        "JOIN TargetsList ON PestList.PestID = TargetsList.ItemID GROUP BY CropNames.CropName, TargetsList.ItemName, TargetsList.ItemID",
        "select ItemName,ItemID from TargetsList where ItemType = 2",
        "SELECT DISTINCT TargetsList.ItemName, TargetsList.ItemID FROM (CropNames INNER JOIN PestList ON CropNames.CropID = PestList.CropID) INNER "
        "JOIN TargetsList ON PestList.PestID = TargetsList.ItemID WHERE (ItemType = 1) GROUP BY CropNames.CropName, TargetsList.ItemName, "
        "TargetsList.ItemID ",
    };
    FillObjectFromSQL(AvailableItems, QString::fromLatin1(sql[qBound(0, Category(), 3)]), QStringLiteral("ItemName"), QStringLiteral("ItemID"));
}

QString TPdkSelector1::AreasSQL() const
{
    QString sql = QStringLiteral("SELECT DISTINCT ClientID, CropID, VarietyID, PdkID, Farm, Pdk, CropName, Variety, CropCode, AArea, HarvType, [Year] "
                                 "FROM CMonTestedCrops WHERE ");
    // The combined category is not a CMonType of its own: its areas are those with records of type
    // 1 whose ItemType is also 1. The others use their number directly, so weed densities, at
    // index 2, ask for CMonType = 2.
    if (Category() == ctPestsAndInsecticides)
        sql += QStringLiteral("([Year] = ") + Quote(Season) + QStringLiteral(") AND ((CMonType = 1) AND (ItemType = 1))");
    else
        sql += QStringLiteral("([Year] = ") + Quote(Season) + QStringLiteral(") AND (CMonType = ") + QString::number(Category()) + QLatin1Char(')');
    return sql;
}

// Items and areas both depend on the category, so both lists are refilled and any marks made in
// them are lost. The season stays as chosen.
void TPdkSelector1::ReportGroupClick()
{
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    FillItems();
    XAxis->SetEnabled(Category() != ctPestsAndInsecticides);
    LoadAreas(AreasSQL());
}

void TPdkSelector1::SeasonComboChange()
{
    if (!FSettingUp)
        SeasonChosen([this] { return AreasSQL(); });
}

void TPdkSelector1::btDoItClick()
{
    // This list owns the clones made by CollectChoices and frees them on return. The chart
    // functions take further copies for their windows, so nothing in a window points back into
    // this list.
    TStringList areas;
    areas.SetOwnsObjects(true);
    QStringList items;
    if (!CollectChoices(areas, items))
        return;
    if (Category() == ctPestsAndInsecticides)
        ShowPestInsecticideGraph(Season, items, areas);
    else
        ShowCmonGraph(Season, items, areas, XAxis->ItemIndex(), GraphKind, Category());
}

TPdkSelector2::TPdkSelector2(TComponent* owner) : TCmonSelectorBase(owner, QStringLiteral("PdkSelector2"))
{
    SetCaption(QStringLiteral("Analysis Graphs "));
    SetHelpContext(9031);
    btHelp->SetVisible(false);
    // There is no category step in this dialog, so the inherited boxes are renumbered, moved up
    // and stretched over the free space.
    Seasons->SetText(QStringLiteral("Step 1 : Select Season  "));
    Seasons->SetBounds(8, 36, 250, 50);
    Items->SetText(QStringLiteral("Step 2 : Select Items "));
    Items->SetBounds(8, 92, 250, 324);
    AvailableItems->SetBounds(8, 18, 234, 296);
    Invert->SetCaption(QStringLiteral("Invert "));
    SeasonCombo->OnChange = [this](TObject*) { SeasonComboChange(); };
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    DoCreate();
}

void TPdkSelector2::SeasonComboChange()
{
    if (FSettingUp)
        return;
    // The lambda reads Season when SeasonChosen calls it, after the new value is in place. With an
    // empty season the WHERE clause is left off and the tested crops of all seasons are listed.
    SeasonChosen([this] { return Season.isEmpty() ? AreaSQL : AreaSQL + QStringLiteral(" WHERE [YEAR] = ") + Quote(Season); });
}

void TPdkSelector2::btDoItClick()
{
    TStringList areas;
    areas.SetOwnsObjects(true);
    QStringList items;
    if (!CollectChoices(areas, items))
        return;
    // Always asks for a line graph (kind 1) on a date axis (0). Adding 100 keeps test kinds apart
    // from the monitoring categories 0 to 3: kind 1 becomes 101, which ShowCmonGraph compares with
    // ctLeafTests and ctSapTests.
    ShowCmonGraph(Season, items, areas, 0, 1, 100 + TestKind);
}

void ShowCropMonitoringGraphSelector(int kind)
{
    TPdkSelector1 dlg;
    dlg.FSettingUp = true;
    dlg.GraphKind = kind;
    if (kind == 2) {
        dlg.pnlTitle->SetCaption(QStringLiteral("Crop Monitoring") + QStringLiteral(" : ") + QStringLiteral("Bar Graphs"));
        // The categories before the removed entry keep their index, so Category() can still be
        // used directly as the monitoring type.
        dlg.ReportGroup->Items().Delete(ctPestsAndInsecticides);
    } else {
        dlg.pnlTitle->SetCaption(QStringLiteral("Crop Monitoring") + QStringLiteral(" : ") + QStringLiteral("Line Graphs"));
    }
    dlg.FillSeasons();
    dlg.FillItems();
    dlg.FSettingUp = false;
    // The season handler was muted while the combo was filled, so the first areas are loaded here.
    // FillSeasons has to come earlier, because AreasSQL reads Season.
    dlg.LoadAreas(dlg.AreasSQL());
    ResetBusyCursor();
    dlg.ShowModal();
}

void ShowAnalysisGraphSelector(int kind)
{
    TPdkSelector2 dlg;
    dlg.FSettingUp = true;
    dlg.TestKind = kind;
    dlg.pnlTitle->SetCaption(kind == 1 ? QStringLiteral("Leaf Test Results") : QStringLiteral("Sap Analysis Results"));
    // Has to stay a statement that a WHERE clause can follow, as SeasonComboChange appends the
    // year condition to it.
    dlg.AreaSQL = kind == 1 ? QStringLiteral("SELECT LeafTestedCrops.* FROM LeafTestedCrops") : QStringLiteral("SELECT SapTestedCrops.* FROM SapTestedCrops");
    dlg.FillSeasons();
    FillTestItems(dlg.AvailableItems, (kind == 1 ? 1 : 4) | 256);
    dlg.FSettingUp = false;
    // Comes after FSettingUp is lowered, since the handler returns at once while it is raised.
    // Without a season no areas are loaded, and CollectChoices then refuses to go on.
    if (!dlg.Season.isEmpty())
        dlg.SeasonComboChange();
    ResetBusyCursor();
    dlg.ShowModal();
}

namespace {

// The "Areas :" box at the head of the monitoring and pest graphs.
void AddAreasBox(QWidget* panel, TLabel*& label, TComboBox*& areas)
{
    label = new TLabel(panel, QStringLiteral("Label1"), QStringLiteral("Areas :"));
    label->SetBounds(8, 10, 40, 15);
    areas = new TComboBox(panel, QStringLiteral("Areas"));
    // With this style the user can pick an entry but not type one, so the current index refers to
    // an area from CmCopyAreas or is -1.
    areas->SetStyle(csDropDownList);
    areas->SetBounds(52, 6, 380, 21);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Monitoring and test graph

TCmonGraph::TCmonGraph(TComponent* owner) : TGraphForm(owner, QStringLiteral("CmonGraph"))
{
    SetCaption(QStringLiteral("Crop Monitoring Graphs"));
    AddAreasBox(Panel2, Label1, Areas);
    // CmCopyAreas attaches clones to this list, and this setting is what gets them freed with the
    // form.
    FAreas.SetOwnsObjects(true);
    TChart& chart = Chart();
    chart.BottomAxis.DateTimeFormat = QStringLiteral("d/MM/yyyy");
    chart.BottomAxis.LabelsAngle = 90;
    Areas->OnChange = [this](TObject*) { AreasChange(); };
    DoCreate();
}

TCmonGraph::~TCmonGraph()
{
    // The combo's entries point at clones owned by FAreas. FAreas is destroyed right after this
    // body, before the base class, so the combo is emptied first.
    Areas->Items().Clear();
}

bool TCmonGraph::qryFilterRecord(TDataSet* record) const
{
    // The index of the matching key is also the area's index in the combo. A comparison accepts a
    // record of any area passed in, while a line graph accepts only the area now selected, so with
    // no selection (-1) it accepts nothing.
    const int at = FAreaKeys.indexOf(CmonRecordKey(record));
    if (FCompare)
        return at >= 0;
    return at >= 0 && at == Areas->ItemIndex();
}

QString TCmonGraph::DataSQL() const
{
    // A crosstab: one row per cropped paddock and one column per item, holding the average
    // reading. Readings of 4 and 6 for one item in a paddock come out as 5 in that item's column,
    // which FillGraph looks up by the item's name. CropID, VarietyID and PdkID are selected and
    // grouped so that the filter can build its key.
    if (FCompare)
        return QStringLiteral(
                   "TRANSFORM Avg(CombinedCmonRecs.Reading) AS AvgOfReading SELECT CombinedCmonRecs.Farm, CombinedCmonRecs.Pdk, "
                   "CombinedCmonRecs.CropCode, CombinedCmonRecs.Year, CombinedCmonRecs.CropName, CombinedCmonRecs.Variety, "
                   "CombinedCmonRecs.CropID,CombinedCmonRecs.VarietyID,CombinedCmonRecs.PdkID FROM CombinedCmonRecs WHERE "
                   "(((CombinedCmonRecs.Year)=")
               + Quote(FSeason) + QStringLiteral(") AND ((CombinedCmonRecs.CmonType) = ") + QString::number(FMonType)
               + QStringLiteral(")) GROUP BY CombinedCmonRecs.Farm, CombinedCmonRecs.Pdk, CombinedCmonRecs.CropCode, CombinedCmonRecs.Year, "
                                "CombinedCmonRecs.CropName, CombinedCmonRecs.CmonType, CombinedCmonRecs.Variety, "
                                "CombinedCmonRecs.CropID,CombinedCmonRecs.VarietyID,CombinedCmonRecs.PdkID PIVOT CombinedCmonRecs.Item");
    if (FMonType == ctLeafTests)
        return QStringLiteral(" SELECT * FROM LeafRecsBrowse ORDER BY Farm, Pdk, Season, TheDate");
    if (FMonType == ctSapTests)
        return QStringLiteral(" SELECT * FROM SapRecsBrowse ORDER BY Farm, Pdk, Season, TheDate");
    return QStringLiteral(" SELECT * FROM CombinedCmonRecs WHERE cmontype =") + QString::number(FMonType)
           + QStringLiteral(" ORDER BY Item, TheDate, Farm, Pdk, Year");
}

QString TCmonGraph::GuidesSQL(const TAreaInfo* area, const QString& item) const
{
    // Picks the item table and its growth stage guide by monitoring type. Types without guides
    // give an empty string, so FillGraph tests the type before it opens the query.
    QString master, guide, nameField;
    switch (FMonType) {
    case ctObservations: master = QStringLiteral("CMonItemsMaster"); guide = QStringLiteral("CropMIGSGuide"); break;
    case ctLeafTests: master = QStringLiteral("LeafTest"); guide = QStringLiteral("CropLTGSGuide"); break;
    case ctSapTests: master = QStringLiteral("SapTest"); guide = QStringLiteral("CropSTGSGuide"); break;
    default: return QString();
    }
    // Monitoring items are named by Item and ItemID, whereas both test tables use LongName and Id.
    // The aliases Item and ItemID in the SELECT hide the difference from the reader of the result.
    const bool monitoring = FMonType == ctObservations;
    const QString itemCol = monitoring ? master + QStringLiteral(".Item") : master + QStringLiteral(".LongName");
    const QString idCol = monitoring ? master + QStringLiteral(".ItemID") : master + QStringLiteral(".Id");
    // The arguments go in as one call with several strings, which replaces all markers in a single
    // pass, so a "%1" inside an item name is not expanded again. Without an area the variety is
    // -1. Guides whose low and high values add up to 0 or less are left out, and sorting by
    // DaysFromOrigin puts the stages in growing order.
    return QStringLiteral("SELECT %2.VarietyID, GrowthStagesMaster.Stage, %3 AS Item, %4 AS ItemID, %2.LowValue, %2.HighValue, "
                          "GrowthStages.DaysFromOrigin FROM (((%1 INNER JOIN %2 ON %4 = %2.ItemId) INNER JOIN GrowthStagesMaster ON "
                          "%2.GrowthID = GrowthStagesMaster.GrowthID) INNER JOIN CropVarieties ON %2.VarietyID = CropVarieties.VarietyID) "
                          "INNER JOIN GrowthStages ON (GrowthStagesMaster.GrowthID = GrowthStages.GrowthID) AND (CropVarieties.CropID = "
                          "GrowthStages.CropID) WHERE (((%2.VarietyID)=%5) AND ((%3) = %6 and ((%2.LowValue + %2.HighValue) > 0))) "
                          "ORDER BY GrowthStages.DaysFromOrigin")
        .arg(master, guide, itemCol, idCol, QString::number(area ? area->VarietyID : -1), Quote(item));
}

void TCmonGraph::AreasChange()
{
    if (!FSettingUp)
        FillGraph();
}

// Rebuilds the chart from nothing on each call and takes one of three shapes: readings between low
// and high guides by growth stage, bars that compare paddocks, or one line per item over dates.
void TCmonGraph::FillGraph()
{
    TChart& chart = Chart();
    chart.FreeAllSeries();
    QStringList& title = chart.Title.Text;
    // The message is written first and cleared only once a record has passed the filter, so the
    // early return leaves it showing. The call also has to precede each use of title[1], because
    // ShowCmonGraph sets a title of one line.
    chart.Title.Line(1) = QStringLiteral(" Sorry... No data in your selected areas - season range ");
    const int selected = Areas->ItemIndex();
    const auto* area = selected >= 0 ? dynamic_cast<const TAreaInfo*>(Areas->Items().Objects(selected)) : nullptr;
    const QString areaText = selected >= 0 ? Areas->Items().Strings(selected) : QString();

    std::unique_ptr<TkxQuery> guides;
    // Guides are drawn only for a single item in a single area. If the query finds none, the
    // pointer is reset and the method carries on with the plain line graph.
    if (!FCompare && FItems.size() == 1 && (FMonType == ctObservations || FMonType == ctLeafTests || FMonType == ctSapTests)) {
        guides = OpenQuery(GuidesSQL(area, FItems.first()), ooReRaise);
        if (guides->Eof())
            guides.reset();
    }
    auto qry = OpenQuery(DataSQL(), ooReRaise);
    // The filter reads the combo's selection, so the index must be set before the query is stepped
    // through.
    qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = qryFilterRecord(d); });
    qry->SetFiltered(true);
    qry->First();
    if (qry->Eof()) {
        Chart1->Refresh();
        return;
    }
    title[1].clear();
    if (guides) {
        auto* reading = chart.AddSeries<TLineSeries>();
        reading->Title = FItems.first();
        reading->Pointer.Visible = true;
        auto* low = chart.AddSeries<TLineSeries>();
        low->Title = QStringLiteral("Low Guide Values");
        auto* high = chart.AddSeries<TLineSeries>();
        high->Title = QStringLiteral("High Guide Values");
        title[1] = areaText;
        // The guides set the order of the stages. For each one the data is rewound and searched
        // for the first record of that stage and item; later records of the same stage are not
        // used.
        for (guides->First(); !guides->Eof(); guides->Next()) {
            const QString stage = CmText(guides.get(), "Stage");
            low->Add(guides->FieldByName(QStringLiteral("LowValue"))->AsFloat(), stage);
            high->Add(guides->FieldByName(QStringLiteral("HighValue"))->AsFloat(), stage);
            bool found = false;
            double value = 0;
            for (qry->First(); !qry->Eof() && !found; qry->Next()) {
                if (CmText(qry.get(), "Stage") != stage)
                    continue;
                if (FMonType < ctLeafTests) {
                    if (CmText(qry.get(), "Item") == FItems.first()) {
                        value = qry->FieldByName(QStringLiteral("Reading"))->AsFloat();
                        found = true;
                    }
                } else {
                    found = CmItemValue(qry.get(), FItems.first(), value);
                }
            }
            // A stage without a reading still gets a null point, so the three series keep the same
            // number of labelled points. With readings at the second of two stages only, the
            // series holds a null and then the value.
            if (found)
                reading->Add(value, stage);
            else
                reading->AddNull(stage);
        }
        title[1] = areaText + QStringLiteral(" : ") + FItems.first();
        chart.BottomAxis.Title = QStringLiteral("Growth Stage");
        chart.BottomAxis.LabelsAngle = 0;
        Chart1->Refresh();
        return;
    }
    // Six or more items move the legend to the right-hand side.
    if (FItems.size() >= 6) {
        chart.Legend.Alignment = laRight;
        chart.Legend.TopPos = 5;
    }
    title[1] = FCompare ? Format(QStringLiteral("%s Comparisons"), {CmCapitalised(CmPaddockTerm())}) : areaText;
    chart.Legend.LegendStyle = FItems.size() == 1 ? lsSeries : lsAuto;
    for (const QString& item : FItems) {
        TChartSeries* series = nullptr;
        if (FCompare) {
            auto* bars = chart.AddSeries<TBarSeries>();
            bars->Marks.Visible = false;
            series = bars;
        } else {
            auto* line = chart.AddSeries<TLineSeries>();
            line->Pointer.Visible = true;
            line->Pointer.Style = psRectangle;
            line->XValuesDateTime = true;
            series = line;
        }
        series->Title = item;
        for (qry->First(); !qry->Eof(); qry->Next()) {
            double value = 0;
            if (FCompare) {
                if (TField* f = qry->FindField(item)) {
                    value = f->IsNull() ? 0 : f->AsFloat();
                    // A null or zero average becomes a null point that still carries the paddock
                    // name. Each series thus has one entry per paddock, in the same order, and the
                    // bars of one paddock line up.
                    if (value == 0)
                        series->AddNull(CmText(qry.get(), "Pdk"));
                    else
                        series->Add(value, CmText(qry.get(), "Pdk"));
                }
            } else if (FMonType < ctLeafTests) {
                // Monitoring data has one row per reading, so the row's Item decides which series
                // it joins, and a reading of 0 is plotted. Converting the date to int drops the
                // time of day: 38000.75 is drawn at 38000.
                if (CmText(qry.get(), "Item") == item)
                    series->AddXY(int(qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()), qry->FieldByName(QStringLiteral("Reading"))->AsFloat());
            } else if (CmItemValue(qry.get(), item, value) && value > 0) {
                // Test results differ here: values of 0 are skipped, and so are nulls, which
                // CmItemValue reports as 0.
                series->AddXY(int(qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()), value);
            }
        }
    }
    if (FCompare) {
        chart.BottomAxis.Title = CmCapitalised(CmPaddockTerms());
        chart.BottomAxis.LabelsAngle = 90;
    } else if (FDatesAxis) {
        chart.BottomAxis.Title = QStringLiteral("Dates");
        chart.BottomAxis.DateTimeFormat.clear();
        chart.BottomAxis.LabelsAngle = 90;
    } else {
        chart.BottomAxis.Title = QStringLiteral("Growth Stage");
        chart.BottomAxis.LabelsAngle = 0;
    }
    Chart1->Refresh();
}

void ShowCmonGraph(const QString& season, const QStringList& items, const TStringList& areas, int xAxis, int graphKind, int monType)
{
    // Stops before the window is built, as a chart without items would have no series to draw.
    if (items.isEmpty())
        throw Exception(QStringLiteral("Please select an item before proceeding."));
    TCmonGraph form;
    form.FSettingUp = true;
    // Graph kind 2 means bars across all the areas; any other kind draws lines for one area at a
    // time.
    form.FCompare = graphKind == 2;
    form.FDatesAxis = xAxis == 0;
    form.FSeason = season;
    form.FItems = items;
    form.FMonType = monType;
    CmCopyAreas(areas, form.FAreas, form.Areas, &form.FAreaKeys);
    static const char* const titles[] = {"Crop Observation Items Graph : ", "Crop Pests and Diseases Graph : ", "Crop Weed Densities Graph : "};
    QString title;
    if (monType == ctLeafTests)
        title = QStringLiteral("Leaf Test Graph : ");
    else if (monType == ctSapTests)
        title = QStringLiteral("Sap Analysis Graph : ");
    else
        title = QString::fromLatin1(titles[qBound(0, monType, 2)]);
    form.Chart().Title.Text = QStringList{title + season};
    form.FSettingUp = false;
    // The first area is selected before FillGraph runs, because the guide query, the title and the
    // filter all read the combo.
    if (form.Areas->Items().Count() > 0)
        form.Areas->SetItemIndex(0);
    // A comparison puts all areas on one chart, so there is nothing to choose between and the box
    // is hidden.
    form.Areas->SetVisible(!form.FCompare);
    form.Label1->SetVisible(!form.FCompare);
    form.FillGraph();
    ResetBusyCursor();
    form.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Pests and insecticides

QString TPestGraphForm::InsecticidesSQL()
{
    // No farm, paddock or season is named here; InsecticidesFilterRecord narrows the rows instead.
    // Sorting by Consumable first matters, because FillGraph starts a new bar series whenever the
    // product changes.
    return QStringLiteral("SELECT PaddockList.Farm, PaddockList.Pdk, ChemRecs.Year, ChemRecs.TheDate, Consumables.Consumable, Consumables.ChemType, "
                          "ChemRecs.Rate, ChemRecs.CropCode\n"
                          "FROM ((Consumables RIGHT JOIN ChemRecs ON Consumables.ConID = ChemRecs.ConId) INNER JOIN PaddockList ON ChemRecs.PdkID = "
                          "PaddockList.PdkID) LEFT JOIN Units AS Units_1 ON Consumables.ApplUnits = Units_1.UnitID\n"
                          "WHERE (((Consumables.ChemType)=\"I\")) Order By Consumable, Chemrecs.TheDate");
}

TPestGraphForm::TPestGraphForm(TComponent* owner) : TGraphForm(owner, QStringLiteral("PestGraphForm"))
{
    SetCaption(QStringLiteral("Crop Monitoring Graphs"));
    AddAreasBox(Panel2, Label1, Areas);
    FAreas.SetOwnsObjects(true);
    TChart& chart = Chart();
    chart.BottomAxis.Title = QStringLiteral("Dates");
    chart.BottomAxis.DateTimeFormat = QStringLiteral("d/MM/yy");
    chart.BottomAxis.LabelsAngle = 270;
    // Spray rates and pest counts have different scales, so each gets its own axis: the bars are
    // tied to the left one and the lines to the right.
    chart.LeftAxis.Title = QStringLiteral("Spray Rate");
    chart.RightAxis.Title = QStringLiteral("Pest Population");
    Areas->OnChange = [this](TObject*) {
        if (!FSettingUp)
            FillGraph();
    };
    DoCreate();
}

TPestGraphForm::~TPestGraphForm()
{
    // Empties the combo while FAreas, which owns the areas its entries point at, still exists.
    Areas->Items().Clear();
}

// Gives null when nothing is selected; both filters then reject every record, so the chart ends up
// with its no-data message.
const TAreaInfo* TPestGraphForm::SelectedArea() const
{
    const int i = Areas->ItemIndex();
    return i >= 0 ? dynamic_cast<const TAreaInfo*>(Areas->Items().Objects(i)) : nullptr;
}

bool TPestGraphForm::qryFilterRecord(TDataSet* record) const
{
    const TAreaInfo* area = SelectedArea();
    return area && CmInt(record, "PdkID") == area->PdkID && CmText(record, "CropCode") == area->CropCode;
}

bool TPestGraphForm::InsecticidesFilterRecord(TDataSet* record) const
{
    const TAreaInfo* area = SelectedArea();
    // The spray query returns no PdkID, so the paddock is matched by farm and paddock name. The
    // season is tested here too, as the query covers all years.
    return area && CmText(record, "Farm") == area->Farm && CmText(record, "Pdk") == area->Pdk
           && CmText(record, "Year") == FSeason && CmText(record, "CropCode") == area->CropCode;
}

void TPestGraphForm::FillGraph()
{
    TChart& chart = Chart();
    chart.FreeAllSeries();
    QStringList& title = chart.Title.Text;
    chart.Title.Line(1) = QStringLiteral("****** SORRY... NO DATA IN SELECTED RANGE ******");
    chart.BottomAxis.Title = QStringLiteral("Dates");
    chart.BottomAxis.DateTimeFormat.clear();
    chart.BottomAxis.LabelsAngle = 90;
    auto qry = OpenQuery(QStringLiteral(" select * from CmonReport where ((type = 1) and (year = ") + Quote(FSeason)
                             + QStringLiteral(")) order by year, item, thedate"),
                         ooReRaise);
    qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = qryFilterRecord(d); });
    qry->SetFiltered(true);
    qry->First();
    // Pest records decide whether there is a graph. If none passes the filter, the method ends
    // here with the message still in the title, and the sprays are not read.
    if (qry->Eof()) {
        Chart1->Refresh();
        return;
    }
    title[1].clear();
    if (FItems.size() > 5) {
        chart.Legend.Alignment = laRight;
        chart.Legend.TopPos = 5;
    }
    {
        auto sprays = OpenQuery(InsecticidesSQL(), ooReRaise);
        sprays->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = InsecticidesFilterRecord(d); });
        sprays->SetFiltered(true);
        TBarSeries* bars = nullptr;
        QString product;
        for (sprays->First(); !sprays->Eof(); sprays->Next()) {
            const QString consumable = CmText(sprays.get(), "Consumable");
            // Rows arrive sorted by product, so A, A, B makes two series; unsorted rows A, B, A
            // would make three. The test of bars covers the first row, where an empty product name
            // would equal the initial value and leave no series to add to.
            if (!bars || consumable != product) {
                product = consumable;
                bars = chart.AddSeries<TBarSeries>();
                bars->Title = product;
                bars->VertAxis = aLeftAxis;
                bars->BarWidthPercent = 25;
                bars->BarStyle = bsRectGradient;
                bars->Marks.Visible = false;
                bars->XValuesDateTime = true;
            }
            const double rate = sprays->FieldByName(QStringLiteral("Rate"))->AsFloat();
            // A rate of 0 draws no bar, though its product keeps a series and a title.
            if (rate != 0)
                bars->AddXY(sprays->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), rate);
        }
    }
    for (int i = 0; i < FItems.size(); ++i) {
        title[1] = Areas->ItemIndex() >= 0 ? Areas->Items().Strings(Areas->ItemIndex()) : QString();
        auto* line = chart.AddSeries<TLineSeries>();
        line->Pointer.Visible = true;
        line->Pointer.Style = psRectangle;
        line->VertAxis = aRightAxis;
        line->XValuesDateTime = true;
        // All items share one query, which is rewound for each item and searched for its rows.
        // Readings of 0 are left out, so the line runs straight between its neighbours.
        for (qry->First(); !qry->Eof(); qry->Next()) {
            const double reading = qry->FieldByName(QStringLiteral("Reading"))->AsFloat();
            if (CmText(qry.get(), "Item") == FItems[i] && reading != 0)
                line->AddXY(qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), reading);
        }
        line->Title = FItems[i];
        // The last pass decides: one item ends with lsSeries, two or more with lsAuto.
        chart.Legend.LegendStyle = i == 0 ? lsSeries : lsAuto;
    }
    Chart1->Refresh();
}

void ShowPestInsecticideGraph(const QString& season, const QStringList& items, const TStringList& areas)
{
    TPestGraphForm form;
    form.FSettingUp = true;
    form.FSeason = season;
    form.FItems = items;
    // No keys are needed, since this window's filters compare fields with the selected area
    // directly.
    CmCopyAreas(areas, form.FAreas, form.Areas, nullptr);
    form.Chart().Title.Text = QStringList{QStringLiteral("Pest Counts and Insecticide Applications Graph : ") + season};
    form.FSettingUp = false;
    if (form.Areas->Items().Count() > 0)
        form.Areas->SetItemIndex(0);
    form.FillGraph();
    ResetBusyCursor();
    form.ShowModal();
}
