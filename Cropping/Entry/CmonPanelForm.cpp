/*
 * Runs the monitoring page of a wizard: rows typed into a grid over a work table are posted as
 * CmonRecs records. The activity ID steers the page, choosing the work table, item list, captions,
 * visible columns and mix kind. A new entry first clears the client's work rows and may pre-fill
 * them; entering the page then loads the lookup lists and rebuilds the columns, in that order,
 * because the layout reads field visibility set by the configuration. Row events validate a row
 * and carry its values on to later ones. Posting walks the work rows, then refreshes the diary and
 * the costs.
 */
#include "Cropping/Entry/CmonPanelForm.h"

#include "Cropping/Entry/Mixes.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Setup/CropSetupForm.h"
#include "Setup/fmWeedsPastureAndPestStagesList.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace CmonPage {

// One row per supported activity, searched by its first value. Activities 18, 20 and 29 share a
// work table, so rows left by one would show up under another if a new entry did not clear them.
// Adding an activity takes a row here and a look at the ID tests spread through the page.
const TCmonActivity Activities[] = {
    {6, 1, QStringLiteral("PestRecsWork"), 2, mkCmonPests},
    {17, 2, QStringLiteral("WeedRecsWork"), 1, mkCmonWeeds},
    {18, 0, QStringLiteral("CmonRecsWork"), 0, mkCmonObservations},
    {20, 3, QStringLiteral("CmonRecsWork"), 3, 20},
    {29, 4, QStringLiteral("CmonRecsWork"), 4, 29},
};

// Builds a field and attaches it to the dataset last, once its name and display settings are in
// place. The concrete type is returned so that the caller can go on to set a size, a required flag
// or an event handler.
template <class T>
T* Field(TDataSet* ds, TComponent* owner, const char* name, const char* label, int width, bool visible = true)
{
    auto* f = new T(owner);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDisplayLabel(QString::fromLatin1(label));
    f->SetDisplayWidth(width);
    f->SetVisible(visible);
    f->SetDataSet(ds);
    return f;
}

// An integer cell copied to the record: an empty cell is stored as 0.
int IntegerCell(TDataSet* ds, const char* name)
{
    TField* f = ds->FieldByName(QString::fromLatin1(name));
    return f->IsNull() ? 0 : f->AsInteger();
}

} // namespace CmonPage

// Returns a reference into the constant table, so the result stays valid while the program runs.
// An unknown ID throws instead of giving a default; callers that may hold a foreign ID test it
// with IsCmonActivity first.
const TCmonActivity& CmonActivity(int ActivityID)
{
    for (const TCmonActivity& a : CmonPage::Activities)
        if (a.ActivityID == ActivityID)
            return a;
    throw Exception(QStringLiteral("Unsupported Activity ID ") + QString::number(ActivityID));
}

bool IsCmonActivity(int ActivityID)
{
    for (const TCmonActivity& a : CmonPage::Activities)
        if (a.ActivityID == ActivityID)
            return true;
    return false;
}

// Turns a reading cell into text that can be stored. Null, empty and blank cells all become "0",
// and other text is only trimmed, so " 2.5 " gives "2.5". No check is made that the text is a
// number.
QString CmonReadingText(const QVariant& Cell)
{
    if (Cell.isNull())
        return QStringLiteral("0");
    const QString text = Cell.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// Lists the candidate columns from left to right; ApplyColumnLayout drops those whose field is
// hidden. HaldenPests is tested first, so it wins when both flags are set.
QStringList CmonColumnOrder(bool Brenmoor, bool HaldenPests)
{
    if (HaldenPests)
        return {QStringLiteral("GrowthID"), QStringLiteral("ProblemFound"), QStringLiteral("ProblemID"), QStringLiteral("Comment")};
    if (Brenmoor)
        return {QStringLiteral("ProblemID"), QStringLiteral("ProblemFound"), QStringLiteral("Reading"), QStringLiteral("ObservationCount"),
                QStringLiteral("Inspection"), QStringLiteral("LabrID"), QStringLiteral("GrowthID"), QStringLiteral("PestStageID"),
                QStringLiteral("Comment")};
    return {QStringLiteral("ProblemID"), QStringLiteral("ProblemFound"), QStringLiteral("Reading"), QStringLiteral("GrowthID"),
            QStringLiteral("PestStageID"), QStringLiteral("LabrID"), QStringLiteral("ObservationCount"), QStringLiteral("Inspection"),
            QStringLiteral("Comment")};
}

// The fields must exist before ApplyColumnLayout runs, since it looks them up by name. DoCreate
// comes last, when the controls, fields and handlers are all in place.
TCmonPanelForm::TCmonPanelForm(TComponent* owner, int ActivityID)
    : TMultiPanelForm(owner, QStringLiteral("CmonPanelForm")), FActivityID(ActivityID)
{
    using CmonPage::Field;
    DialogTitle->SetCaption(GetCaptionForActivityID(ActivityID));
    EditCropItems = new TMenuItem(this, QStringLiteral("EditCropItems"), QStringLiteral("Edit Crop Items..."));
    EditGrowthStage = new TMenuItem(this, QStringLiteral("EditGrowthStage"), QStringLiteral("Edit Growth Stages..."));
    EditPestStages1 = new TMenuItem(this, QStringLiteral("EditPestStages1"), QStringLiteral("Edit Pest Growth Stages..."));
    // Each insert lands right behind the one before, at positions 1, 2 and 3, so changing one
    // index reorders the menu.
    ToolsMenu->Items()->Insert(1, EditCropItems);
    ToolsMenu->Items()->Insert(2, EditGrowthStage);
    ToolsMenu->Items()->Insert(3, EditPestStages1);
    AllocateCosts1->SetVisible(false);
    EditCropItems->OnClick = [this](TObject*) { EditCropItemsClick(); };
    EditGrowthStage->OnClick = [this](TObject*) { EditGrowthStageClick(); };
    EditPestStages1->OnClick = [this](TObject*) { EditPestStages1Click(); };

    TipPanel = new TPanel(DialogBody, QStringLiteral("TipPanel"));
    TipPanel->SetAlign(alTop);
    TipPanel->SetHeight(40);
    TipText = new TLabel(TipPanel, QStringLiteral("TipText"));
    TipText->SetAlign(alClient);
    TipText->SetWordWrap(true);
    paSpacer = new TPanel(DialogBody, QStringLiteral("paSpacer"));
    paSpacer->SetAlign(alTop);
    paSpacer->SetHeight(4);
    paSpacer->SetBevelOuter(bvNone);

    // These combos stay hidden on the panel and serve as cell editors. ApplyColumnLayout ties them
    // to columns by name, so the names given here must match the strings in its table.
    auto combo = [this](const char* name) {
        auto* c = new TwwDBComboBox(pnlGridBack, QString::fromLatin1(name));
        c->SetMapList(true);
        c->SetVisible(false);
        return c;
    };
    KeyCombo = combo("KeyCombo");
    GrowthStage = combo("GrowthStage");
    PestStage = combo("PestStage");
    Labour = combo("Labour");

    // The three work tables share one layout: the fields, in the grid's default order.
    NewRecs->SetTableName(CmonActivity(IsCmonActivity(ActivityID) ? ActivityID : 18).WorkTable);
    auto* problem = Field<TIntegerField>(NewRecs, this, "ProblemID", "Observation or Item", 20);
    problem->SetRequired(true);
    // Fields created hidden still belong to the row: they can be read, written and posted, and
    // some are made visible later by the layout.
    Field<TBooleanField>(NewRecs, this, "ProblemFound", "P&&D (Y/N)?", 8, false);
    auto* reading = Field<TFloatField>(NewRecs, this, "Reading", "Reading ", 8);
    Field<TIntegerField>(NewRecs, this, "GrowthID", "Growth~Stage", 16);
    Field<TIntegerField>(NewRecs, this, "PestStageID", "Pest~Stage", 14);
    Field<TIntegerField>(NewRecs, this, "LabrID", "Observed~By", 10);
    Field<TIntegerField>(NewRecs, this, "ObservationCount", "No. of~Observations", 10);
    Field<TSmallintField>(NewRecs, this, "Inspection", "Inspec-~tion #", 7);
    Field<TStringField>(NewRecs, this, "Comment", "Comment ", 18)->SetSize(255);
    Field<TIntegerField>(NewRecs, this, "ClientID", "ClientID", 10, false);
    Field<TBooleanField>(NewRecs, this, "SpecialObsType", "SpecialObsType", 5, false);
    Field<TIntegerField>(NewRecs, this, "PABRID", "PABRID", 10, false);
    Field<TBooleanField>(NewRecs, this, "Applied", "Applied", 5, false);
    Field<TStringField>(NewRecs, this, "URI", "URI", 32, false)->SetSize(32);
    Field<TIntegerField>(NewRecs, this, "CropID", "CropID", 10, false);
    Field<TIntegerField>(NewRecs, this, "VarietyID", "VarietyID", 10, false);
    Field<TIntegerField>(NewRecs, this, "MapID", "MapID", 10, false);

    // A different item can change whether the Pest Stage cell is greyed, so the grid is repainted
    // at once.
    problem->OnChange = [this](TField*) { Selections->Invalidate(); };
    // Affects display only; the stored number is unchanged. A null reading shows as an empty cell.
    // For activity 20 in the viticulture edition, item -101 gets a unit name after the number:
    // unit 1 when metric, unit 21 otherwise.
    reading->OnGetText = [this](TField* f, QString& text, bool) {
        text = f->IsNull() ? QString() : f->AsString();
        if (text.isEmpty() || FActivityID != 20 || !ProgramFlags.ViticultureOnlyFlag)
            return;
        if (NewRecs->FieldByName("ProblemID")->AsInteger() == -101)
            text += QLatin1Char(' ') + GetUnitName(IsMetric() ? 1 : 21, 1);
    };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->AfterPost = [this](TDataSet*) { NewRecsAfterPost(); };
    // Moving up or down can leave the cursor in the Pest Stage column on a row whose item takes no
    // stage, so a scroll needs the same check as a column change.
    NewRecs->AfterScroll = [this](TDataSet*) { SkipPestStageColumn(); };
    Selections->OnColEnter = [this](TObject*) {
        SelectionsColEnter();
        SkipPestStageColumn();
    };
    Selections->OnEnter = [this](TObject*) { SkipPestStageColumn(); };
    // The shared colouring runs first, so the grey for a Pest Stage cell that does not apply
    // overrides whatever it chose. The field can be null here, hence the test before its name is
    // read.
    Selections->OnCalcCellColors = [this](TObject*, TField* f, bool h, TColor& c, TFont& font) {
        SelectionsCalcCellColors(f, h, c, font);
        if (f && f->FieldName().compare(QLatin1String("PestStageID"), Qt::CaseInsensitive) == 0
            && !ItemTakesPestStage(NewRecs->FieldByName("ProblemID")->AsInteger()))
            c = clBtnFace;
    };
    Selections->SetDefaultColumns(false);
    ApplyColumnLayout();
    DoCreate();
}

QString TCmonPanelForm::PageTitle() const
{
    return GetCaptionForActivityID(FActivityID);
}

int TCmonPanelForm::MixKind() const
{
    // The mixes of the page's own monitoring type: pests with pests, weeds with weeds.
    return IsCmonActivity(FActivityID) ? CmonActivity(FActivityID).MixKind : FActivityID;
}

// --- page events ---------------------------------------------------------------------------------------

void TCmonPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
}

// Order matters here. The dataset is closed before its table name changes, and the clearing and
// pre-filling write straight to the table while it is closed, so that Open reads the finished set
// of rows.
void TCmonPanelForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    CloseDataset(NewRecs);
    // The wizard's current activity is adopted only when this page supports it; otherwise the page
    // keeps the activity it had.
    const int current = GetCurrentActivityID();
    if (IsCmonActivity(current))
        FActivityID = current;
    const TCmonActivity& activity = CmonActivity(FActivityID);
    NewRecs->SetTableName(activity.WorkTable);
    // A new entry starts without the rows of the last one.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM ") + activity.WorkTable + QStringLiteral(" WHERE (ClientID = :ClientID) OR (ClientID IS NULL)"),
                   {{"ClientID", CurrentClientID()}});
    // An edited job gets no pre-fill, so last season's readings or bare items are not mixed into
    // it.
    if (FActivityID == 20 && ProgramFlags.ViticultureOnlyFlag && !WizardData.EditingExisting)
        ViticulturePreFill();
    NewRecs->Open();
    // The work table is shared between clients, and the filter keeps the others' rows out of the
    // grid and out of posting. Client 3, for example, gets "ClientID = 3".
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    SyncHeldRows();
    if (FActivityID == 20 && ProgramFlags.ViticultureOnlyFlag && !WizardData.EditingExisting) {
        // The pre-filled rows were not entered through the grid.
        WizardData.NewRecCount = NewRecs->RecordCount();
        // Has to follow the new row count, so that the wizard's finish state is worked out with
        // the pre-filled rows included.
        UpdateFinishState();
    }
}

void TCmonPanelForm::kxWizardPanel1Entry()
{
    // The configuration sets FCropID, the lists and the visibility of the growth and pest stage
    // fields; the layout then builds columns from that visibility. Swapped, the grid would show
    // the columns of the previous state.
    TMultiPanelForm::kxWizardPanel1Entry();
    DialogTitle->SetCaption(PageTitle());
    ConfigureMonitoringPage();
    ApplyColumnLayout();
}

// Only activities 6, 17 and 18 set a help context here; for 20 and 29 the one already in force
// stays.
void TCmonPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (!WizardForm)
        return;
    if (FActivityID == 6)
        WizardForm->SetHelpContext(9841);
    else if (FActivityID == 17)
        WizardForm->SetHelpContext(9951);
    else if (FActivityID == 18)
        WizardForm->SetHelpContext(9961);
}

bool TCmonPanelForm::kxWizardPanel1Abort()
{
    // True once at least one row is held. Active is tested first so that a closed dataset is not
    // asked whether it is empty.
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// --- the viticulture pre-fill of yield estimates ---------------------------------------------------------

void TCmonPanelForm::ViticulturePreFill()
{
    // The first area alone decides which paddock, season and crop are looked up. With no area
    // there is nothing to look up, and the built-in items are not added either.
    if (!WizardData.AreaList || WizardData.AreaList->Count() == 0)
        return;
    const TAreaInfo* area = WizardData.AreaList->Items(0);
    const QString where = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode) ");
    const TSQLParams params{{"PdkID", area->PdkID}, {"Year", WizardData.Year}, {"CropCode", area->CropCode}};
    // MAX over no matching rows yields null, which skips the copying below, so a paddock without
    // history still receives the built-in items.
    const Variant last = GetValueFromSQL(QStringLiteral("SELECT MAX(TheDate) FROM CMonVitiSpecificRecs") + where, params, Variant());
    // This must be the table that activity 20 uses as its work table, because NewRecs opens that
    // one afterwards and is expected to find these rows.
    auto work = OpenWorkQueryEx(QStringLiteral("SELECT * FROM CMonRecsWork"), ooLive | ooReRaise);
    // Collects the items copied from the last readings so that the second loop does not add them
    // again. If the last date held -101 and -103 and the built-in items were -101, -102 and -103,
    // only -102 would be appended, after the two copies.
    QSet<int> present;
    if (!last.isNull() && last.toDouble() > 0) {
        // The last readings of the paddock-season-crop, with the inspection number cleared.
        TSQLParams onDate = params;
        onDate.push_back({"TheDate", last});
        const auto readings = OpenQuery(QStringLiteral("SELECT CropID, VarietyID, ProblemID, Reading, GrowthID, PestStageID, MapID, LabrID, Comment, URI "
                                                       "FROM CMonVitiSpecificRecs")
                                            + where + QStringLiteral(" AND (TheDate = :TheDate) ORDER BY ProblemID ASC "),
                                        onDate, ooReRaise);
        for (readings->First(); !readings->Eof(); readings->Next()) {
            work->Append();
            for (const char* name : {"CropID", "VarietyID", "ProblemID", "Reading", "GrowthID", "PestStageID", "MapID", "LabrID", "Comment", "URI"})
                work->FieldByName(QString::fromLatin1(name))->SetValue(readings->FieldByName(QString::fromLatin1(name))->Value());
            // The client ID is not part of the copied list and has to be set by hand; without it
            // the page's client filter would hide the row.
            work->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            work->Post();
            present.insert(readings->FieldByName("ProblemID")->AsInteger());
        }
    }
    // Every built-in yield item not read last time follows, with only its item.
    const auto items = OpenQuery(QStringLiteral("SELECT DISTINCT ItemID FROM CMonItemsMaster WHERE (ItemID < 0) ORDER BY ItemID ASC"), ooReRaise);
    for (items->First(); !items->Eof(); items->Next()) {
        const int id = items->FieldByName("ItemID")->AsInteger();
        if (present.contains(id))
            continue;
        work->Append();
        work->FieldByName("ProblemID")->SetAsInteger(id);
        work->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        work->Post();
    }
}

// --- configuration ----------------------------------------------------------------------------------------

void TCmonPanelForm::FillCropMonitoringItems()
{
    // Needs FCropID to be set already, since the item list is filled for that crop. The lookup
    // throws for an unsupported activity before the caption or list is touched.
    const TCmonActivity& activity = CmonActivity(FActivityID);
    QString caption;
    switch (FActivityID) {
    case 6: caption = QStringLiteral("New Disease/Pest"); break;
    case 17: caption = QStringLiteral("New Weed"); break;
    case 29: caption = QStringLiteral("New/Edit Contaminants"); break;
    default: caption = QStringLiteral("New Monitoring Item"); break;
    }
    NewConsumable->SetCaption(FActivityID == 20 ? caption : caption + QStringLiteral("..."));
    // A new entry offers the crop's own items; an edited job the whole lists, so that old rows keep
    // their names.
    const int byCrop = WizardData.EditingExisting ? 0 : 1;
    // The flag value 2 is passed in both cases: a new entry passes 3 (1 | 2), an edited job passes
    // 2 (0 | 2).
    FillCMonItems(KeyCombo, activity.ItemKind, FCropID, byCrop | 2);
}

void TCmonPanelForm::ConfigureMonitoringPage()
{
    // FCropID is settled before anything else because the item and growth stage lists below depend
    // on it. The viticulture test comes first and uses the fixed value -999; the other branches
    // fall back to -1 when there is no crop name or no area list.
    if (ProgramFlags.ViticultureOnlyFlag)
        FCropID = -999;
    else if (ProgramFlags.BrenmoorCompanyFlag)
        FCropID = GetIntegerFromSQLDef(QStringLiteral("SELECT TOP 1 CropID FROM CropNames"), -1);
    else
        FCropID = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
    FillCropMonitoringItems();
    // Weeds are maintained through the NewConsumable control and the other activities through the
    // EditCropItems menu item, so exactly one of the two is shown.
    NewConsumable->SetVisible(FActivityID == 17);
    EditCropItems->SetVisible(FActivityID != 17);
    if (FActivityID == 6)
        EditCropItems->SetCaption(QStringLiteral("New/Edit Pests..."));
    else if (FActivityID == 18 || FActivityID == 20)
        EditCropItems->SetCaption(QStringLiteral("New/Edit Monitoring Items..."));
    // Yield estimates keep no mixes, and contaminants have no mix kind of their own.
    const bool mixes = FActivityID != 20 && FActivityID != 29;
    ChooseMix->SetVisible(mixes);
    SaveAsMix1->SetVisible(mixes);
    BrowseRenameDeleteMixes1->SetVisible(mixes);
    NewRecs->FieldByName("GrowthID")->SetVisible(true);
    EditGrowthStage->SetVisible(true);
    FillGrowthStages(GrowthStage, FCropID);
    // The crop-only edition has its observer column hidden by ApplyColumnLayout, so its list is
    // not loaded.
    if (!ProgramFlags.CropOnlyEditionFlag)
        FillLabourList(Labour, WizardData.EditingExisting ? 0 : 1);
    // Reads the visibility of EditCropItems set above, so it must stay below that line. Of the
    // supported activities this leaves 6 and 18: weeds fail through the menu item, 20 and 29 are
    // excluded by ID.
    const bool pestStages = ProgramOptions.PestsGrowthStages && !ProgramFlags.CropOnlyEditionFlag && EditCropItems->Visible() && FActivityID != 20
                            && FActivityID != 29;
    NewRecs->FieldByName("PestStageID")->SetVisible(pestStages);
    EditPestStages1->SetVisible(pestStages);
    if (pestStages)
        FillPestStages(PestStage, (WizardData.EditingExisting ? 0 : 1) | 2);
}

// Runs from the constructor, on page entry and after crop items were edited, so it rebuilds the
// column list from scratch each time instead of adding to it.
void TCmonPanelForm::ApplyColumnLayout()
{
    auto field = [this](const char* name) { return NewRecs->FieldByName(QString::fromLatin1(name)); };
    field("ProblemID")->SetDisplayLabel(FActivityID == 29 ? QStringLiteral("Contaminants") : QStringLiteral("Observation or Item"));
    field("Comment")->SetVisible(true);
    field("Inspection")->SetVisible(true);
    field("LabrID")->SetVisible(!ProgramFlags.CropOnlyEditionFlag);
    const bool halden = ProgramFlags.HaldenCompanyFlag && FActivityID == 6;
    field("ProblemFound")->SetVisible(halden);
    // Has to come after the general visibility lines above, because it hides LabrID and Inspection
    // again. The remaining columns are widened to use the space.
    if (halden) {
        for (const char* hidden : {"LabrID", "Inspection", "Reading", "PestStageID", "ObservationCount"})
            field(hidden)->SetVisible(false);
        field("Comment")->SetDisplayWidth(95);
        field("ProblemID")->SetDisplayWidth(45);
        field("GrowthID")->SetDisplayWidth(45);
        field("ProblemFound")->SetDisplayWidth(38);
    }
    // The grid's columns: the visible fields in the page's order.
    TStrings& selected = Selections->Selected();
    selected.BeginUpdate();
    selected.Clear();
    for (const QString& name : CmonColumnOrder(ProgramFlags.BrenmoorCompanyFlag, halden)) {
        TField* f = NewRecs->FieldByName(name);
        // Each entry is name, tab, width, tab, label. With the default settings the first is
        // "ProblemID", "20" and "Observation or Item". Hidden fields get no entry and so no
        // column.
        if (f->Visible())
            selected.Add(name + QLatin1Char('\t') + QString::number(f->DisplayWidth()) + QLatin1Char('\t') + f->DisplayLabel());
    }
    selected.EndUpdate();
    Selections->ApplySelected();
    // The editors are attached after ApplySelected, when the columns for the new list exist. Find
    // gives null for a column that is not shown, and that pair is skipped.
    const std::pair<const char*, const char*> combos[] = {
        {"ProblemID", "KeyCombo"}, {"GrowthID", "GrowthStage"}, {"PestStageID", "PestStage"}, {"LabrID", "Labour"}};
    for (const auto& [name, editor] : combos)
        if (TColumn* column = Selections->Columns().Find(QString::fromLatin1(name))) {
            column->SetCombo(QString::fromLatin1(editor));
            column->SetMapList(true);
        }
    if (TColumn* column = Selections->Columns().Find(QStringLiteral("ProblemFound")))
        column->SetCheckBox();
}

// --- rows ----------------------------------------------------------------------------------------------

void TCmonPanelForm::NewRecsNewRecord()
{
    TMultiPanelForm::NewRecsNewRecord();
    // A remembered value that is null is not written, so the field keeps what the base class's
    // handling gave it.
    auto take = [this](const char* name, const QVariant& value) {
        if (!value.isNull())
            NewRecs->FieldByName(QString::fromLatin1(name))->SetValue(value);
    };
    take("LabrID", WizardData.CmonLabrID);
    take("Inspection", WizardData.CmonInspection);
    take("GrowthID", WizardData.CmonGrowthID);
}

// Abort raises a silent exception that stops the post and leaves the row in edit, so the user can
// fill in the item after the message. Only a missing or blank item is refused; the other cells may
// stay empty.
void TCmonPanelForm::NewRecsBeforePost()
{
    TField* problem = NewRecs->FieldByName("ProblemID");
    if (problem->IsNull() || problem->AsString().trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                        Format(QStringLiteral("A %s record is not valid unless the field \"%s\" has a value"), {PageTitle(), problem->DisplayLabel()}), 1,
                        2);
        Abort();
    }
}

// Keeps the values in the wizard's data, where NewRecsNewRecord picks them up for the next row.
// Nulls are stored too: if the user clears the observer in one row, the next new row gets none
// from here.
void TCmonPanelForm::RememberRowValues()
{
    WizardData.CmonLabrID = NewRecs->FieldByName("LabrID")->Value();
    WizardData.CmonInspection = NewRecs->FieldByName("Inspection")->Value();
    WizardData.CmonGrowthID = NewRecs->FieldByName("GrowthID")->Value();
}

void TCmonPanelForm::NewRecsAfterPost()
{
    TMultiPanelForm::NewRecsAfterPost();
    RememberRowValues();
    if (FActivityID != 20 || WizardData.EditingExisting)
        return;
    // Yield estimates are read for every item at once: what the last row got goes to the empty cells.
    const auto restore = qScopeGuard([this, after = NewRecs->AfterPost] { NewRecs->AfterPost = after; });
    // Copying a value posts other rows of the same dataset, which would call this handler again
    // from within itself. The guard above holds the old handler and puts it back on every way out,
    // including an exception.
    NewRecs->AfterPost = nullptr;
    // A cell left empty in the posted row is skipped, so it does not take part in the copying.
    for (const char* name : {"LabrID", "Inspection", "GrowthID"})
        if (!NewRecs->FieldByName(QString::fromLatin1(name))->IsNull())
            CopyFieldValueToAllRecords(NewRecs, QString::fromLatin1(name));
}

// Activities 18 and 20 accept a pest stage for any item, and 17 and 29 for none. For 6 the item is
// looked up in TargetsList and accepted only when it is listed there with ItemType 1.
bool TCmonPanelForm::ItemTakesPestStage(int ItemID) const
{
    if (FActivityID == 18 || FActivityID == 20)
        return true;
    if (FActivityID != 6)
        return false;
    const auto pest = OpenQuery(QStringLiteral("SELECT TargetsList.ItemName AS Item,TargetsList.ItemID AS ItemID FROM TargetsList WHERE "
                                               "(TargetsList.ItemType = 1) AND (ItemID = :ItemID)"),
                                {{"ItemID", ItemID}});
    return pest->Active() && !pest->Eof();
}

void TCmonPanelForm::SkipPestStageColumn()
{
    // Posting disables the grid while it walks the rows. This test keeps those scrolls from moving
    // the selected column.
    if (!Selections->Enabled() || !NewRecs->Active())
        return;
    TField* field = Selections->SelectedField();
    if (!field || field->FieldName().compare(QLatin1String("PestStageID"), Qt::CaseInsensitive) != 0)
        return;
    if (ItemTakesPestStage(NewRecs->FieldByName("ProblemID")->AsInteger()))
        return;
    // Moves on to the observer column, or stays put when that is hidden. Should the move raise the
    // column event again, the second call ends at the field name test above.
    if (TField* observer = NewRecs->FieldByName("LabrID"); observer->Visible())
        Selections->SetSelectedField(observer);
}

// --- Tools menu -----------------------------------------------------------------------------------------

void TCmonPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    // Drops an unposted row edit before the weed list opens and the item combo is refilled, so
    // what was typed in that row is lost.
    CancelIfEditing(NewRecs);
    if (FActivityID == 17) {
        ShowWeedsList();
        FillCropMonitoringItems();
    }
    // A hidden or disabled grid cannot take the focus, so both are tested first.
    if (Selections->Visible() && Selections->Enabled())
        TrySetFocus(Selections);
}

void TCmonPanelForm::EditCropItemsClick()
{
    CancelIfEditing(NewRecs);
    if (FActivityID == 6)
        ShowCropSetupForCrop(FCropID, TCropSetupForm::pgPests, 0);
    else if (FActivityID == 18 || FActivityID == 20)
        ShowCropSetupForCrop(FCropID, TCropSetupForm::pgCmon, 0);
    // The setup form may have changed items, growth stages or crop names, so the crop and the
    // lists are worked out again, followed by the columns that depend on them.
    ConfigureMonitoringPage();
    ApplyColumnLayout();
    kxGlobalForm1->UpdateViaControl(DialogBody);
}

void TCmonPanelForm::EditGrowthStageClick()
{
    CancelIfEditing(NewRecs);
    ShowCropSetupForCrop(FCropID, TCropSetupForm::pgGrowthStages, 0);
    // Only the list behind the Growth Stage combo has to be reloaded; the columns do not change.
    FillGrowthStages(GrowthStage, FCropID);
}

void TCmonPanelForm::EditPestStages1Click()
{
    // While the Pest Stage column is hidden, its list is neither loaded nor used, so the command
    // does nothing.
    if (!NewRecs->FieldByName("PestStageID")->Visible())
        return;
    CancelIfEditing(NewRecs);
    ShowPestGrowthStages();
    FillPestStages(PestStage, (WizardData.EditingExisting ? 0 : 1) | 2);
}

// --- posting -------------------------------------------------------------------------------------------

void TCmonPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    // Declared outside the try block so that the handler can still reach the dataset and cancel a
    // half-filled record. It stays null if opening fails; ownership remains with appendQuery.
    TDataSet* recs = nullptr;
    NewRecs->DisableControls();
    Selections->SetEnabled(false);
    // Runs on the early return and on exceptions as well, so the grid does not stay disabled after
    // a failed post.
    const auto enable = qScopeGuard([this] {
        NewRecs->EnableControls();
        Selections->SetEnabled(true);
    });
    try {
        appendQuery = OpenDirectRows(QStringLiteral("CmonRecs"));
        recs = appendQuery.get();
        // Looked up before the first Append, so an unsupported activity fails without a record
        // having been started.
        const int cmonType = CmonActivity(FActivityID).CmonType;
        // Without an area no record is written, and the diary and cost updates are skipped too.
        if (!WizardData.AreaList || WizardData.AreaList->Count() == 0)
            return;
        // Observations belong to the job, not to each area: every row goes to the first area.
        const TAreaInfo* area = WizardData.AreaList->Items(0);
        using CmonPage::IntegerCell;
        for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
            recs->Append();
            WriteAreaToRecord(area, recs);
            recs->FieldByName("Year")->SetAsString(WizardData.Year);
            recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
            recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
            recs->FieldByName("ProblemID")->SetAsInteger(IntegerCell(NewRecs, "ProblemID"));
            recs->FieldByName("GrowthID")->SetAsInteger(IntegerCell(NewRecs, "GrowthID"));
            recs->FieldByName("PestStageID")->SetAsInteger(IntegerCell(NewRecs, "PestStageID"));
            recs->FieldByName("SpecialObsType")->SetAsBoolean(false);
            // An unread item is still posted, with a reading of 0. In a pre-filled yield entry
            // this applies to each built-in item the user left blank.
            recs->FieldByName("Reading")->SetAsString(CmonReadingText(NewRecs->FieldByName("Reading")->Value()));
            recs->FieldByName("LabrID")->SetAsInteger(IntegerCell(NewRecs, "LabrID"));
            recs->FieldByName("Inspection")->SetAsInteger(IntegerCell(NewRecs, "Inspection"));
            recs->FieldByName("ObservationCount")->SetAsInteger(IntegerCell(NewRecs, "ObservationCount"));
            recs->FieldByName("Comment")->SetAsString(NewRecs->FieldByName("Comment")->AsString());
            recs->FieldByName("ProblemFound")->SetAsBoolean(NewRecs->FieldByName("ProblemFound")->AsBoolean());
            recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
            SetURIField(recs, true);
            SetPABRIDField(recs, -999);
            // Activities sharing a work table also share CmonRecs, and this value is what the
            // activity table supplies to mark each record's type.
            recs->FieldByName("CmonType")->SetAsInteger(cmonType);
            recs->Post();
        }
        // Both updates run once, after the last row has been posted. The cost update covers the
        // first area's paddock, matching where the rows were written.
        UpdatePADiary(CurrentClientID(), FActivityID, WizardData.TheDate);
        UpdateFPYCosts(area->PdkID, WizardData.Year, TRecsIDSet{GetRecsIDForActivityID(FActivityID, true)}, false);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        // A failure between Append and Post leaves the record in insert state. Cancelling discards
        // it before the error is passed on or shown.
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        // Errors other than an abort are reported here with the page title for context, and this
        // handler does not rethrow them itself.
        ShowDatasetError(e, recs, QStringLiteral("TCmonPanelForm.kxWizardPanel1Post() ") + PageTitle());
    }
}
