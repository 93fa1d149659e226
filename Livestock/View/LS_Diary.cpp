#include "Livestock/View/LS_Diary.h"
#include "Livestock/View/LSDiaryNotices.h"

#include "Livestock/Entry/fmRebuildStockNumbers.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/Reports/LADiaryReport.h"
#include "Livestock/Reports/LSNumbersReports.h"
#include "Livestock/Reports/LSTrailFeeding.h"
#include "Livestock/View/AddNegLosses.h"
#include "Livestock/View/AlterDescriptions.h"
#include "Livestock/View/LSDiaryCells.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/PickDate.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScrollBar>
#include <QPointer>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

const QString DiaryCaption = QStringLiteral("Livestock Activities Diary");

// The kinds whose records change head counts: never edited, deleted or inserted before the lock date.
const std::set<int> NumberChangingKinds = {24, 25, 26, 28, 30, 32, 33, 36, 37, 38, 40, 46};
// The kinds deleted by anyone who may open them, and those that need the livestock write right.
const std::set<int> FreelyDeletableKinds = {24, 25, 26, 28, 30, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 48};
const std::set<int> WriteRightDeletableKinds = {23, 27, 29, 31, 35, 39, 45, 46};
const std::set<int> CopyableKinds = {23, 35};

QPointer<TLS_DiaryForm>& DiaryForm()
{
    static QPointer<TLS_DiaryForm> form;
    return form;
}

TDateTime& LastDiaryDate()
{
    static TDateTime date = 0;
    return date;
}

bool DiaryWriteRight()
{
    return MayWriteLivestock();
}

bool DiaryCattleStation()
{
    return ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag;
}

int DiaryYearOf(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return y;
}

bool RowHasField(TDataSet* ds, const char* name)
{
    return ds->FindField(QLatin1String(name)) != nullptr;
}

double RowNumber(TDataSet* ds, const char* name)
{
    TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

QString RateText(TDataSet* ds, const char* field, const char* format, bool percent = false)
{
    TField* f = ds->FindField(QLatin1String(field));
    if (!f || f->IsNull())
        return QString();
    if (!format)
        return f->AsString();
    return FormatFloat(QLatin1String(format), f->AsFloat()) + (percent ? QStringLiteral("%") : QString());
}

QString Money(double value)
{
    return Format(QStringLiteral("%m"), {value});
}

QString FirstThree(const QString& text)
{
    return text.left(3);
}

} // namespace

TKindCells KindCells(const QString& flag, TDataSet* ds, bool showMoveTimes)
{
    TKindCells c;
    const double tally = RowNumber(ds, "Tally");
    const auto perHead = [&] { return tally > 0 && RowHasField(ds, "TotCost") ? Money(RowNumber(ds, "TotCost") / tally) : QString(); };
    const auto cost = [&](const char* field) { return RowHasField(ds, field) && !ds->FieldByName(QLatin1String(field))->IsNull() ? Money(RowNumber(ds, field)) : QString(); };
    c.Rate = RateText(ds, "RateHd", nullptr);
    c.CostPerHead = cost("Cost");
    // The total of the record: its cost, or the value of a number change that carries one (a purchase,
    // a sale, a transfer, an agistment).
    c.Total = RowHasField(ds, "TotCost") ? cost("TotCost") : cost("TotVal");
    const QString f = flag.toLower();
    if (f == QLatin1String("vetrecs")) {
        c.Icon = 6;
        const QString consumable = LsRows::Text(ds, "Consumable");
        c.Item = LsRows::Text(ds, "Activity") + (consumable.isEmpty() ? QString() : QStringLiteral(" (") + consumable + QStringLiteral(")"));
        c.Rate = RateText(ds, "RateHd", "#########0.#");
        c.CostPerHead = perHead();
    } else if (f == QLatin1String("movrecs")) {
        c.Icon = 1;
        const QString from = LsRows::Text(ds, "FromPdk");
        if (from == QLatin1String("New"))
            c.Item = QStringLiteral("New Arrivals");
        else if (!from.isEmpty())
            c.Item = QStringLiteral("From: ") + from;
        const QString farm = LsRows::Text(ds, "FromFarm");
        if (!farm.isEmpty())
            c.Item += QStringLiteral(" (") + FirstThree(farm) + QStringLiteral(")");
        if (showMoveTimes && RowHasField(ds, "TheTime") && !ds->FieldByName("TheTime")->IsNull())
            c.Item += QStringLiteral(" [") + FormatDateTime(QStringLiteral("t"), ds->FieldByName("TheTime")->AsDateTime()) + QStringLiteral("]");
    } else if (f == QLatin1String("salrecs")) {
        c.Icon = 8;
        c.Income = true;
        const QString customer = LsRows::Text(ds, "Customer").trimmed();
        c.Item = customer.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" C: ") + LsRows::Text(ds, "Customer") + QStringLiteral(" ");
        c.CostPerHead = cost("CostPerHead");
    } else if (f == QLatin1String("pchrecs")) {
        c.Icon = 9;
        TField* supplier = ds->FindField(QStringLiteral("Supplier"));
        c.Item = supplier && !supplier->IsNull() ? QStringLiteral(" V: ") + supplier->AsString() + QStringLiteral(" ") : QStringLiteral(" ");
        // The price a head as bought, and the cost a head with the miscellaneous costs shared in.
        if (RowHasField(ds, "CostPerHead") && !ds->FieldByName(QStringLiteral("CostPerHead"))->IsNull())
            c.Rate = Money(RowNumber(ds, "CostPerHead") - (tally > 0 ? RowNumber(ds, "MiscCosts") / tally : 0));
        c.CostPerHead = cost("CostPerHead");
    } else if (f == QLatin1String("matrecs")) {
        c.Icon = 5;
        c.Item = LsRows::Text(ds, "Comments");
        c.Rate = RateText(ds, "Sire Percentage", "#########0.##", true);
    } else if (f == QLatin1String("agtrecs")) {
        c.Icon = tally < 0 ? 14 : 4;
        c.Income = true;
        c.Item = tally < 0 ? QStringLiteral("Actual Income") : QStringLiteral("Expected Income");
        c.CostPerHead = cost("CostperHead");
    } else if (f == QLatin1String("prgrecs")) {
        c.Icon = 13;
        c.Item = QStringLiteral("Pregnancy Test");
        c.Rate = RateText(ds, "RateHd", "#########0.##", true);
    } else if (f == QLatin1String("bthrecs")) {
        c.Icon = 10;
        c.Item = QStringLiteral("Mothers: ") + LsRows::Text(ds, "Mothers");
    } else if (f == QLatin1String("harrecs")) {
        c.Icon = 7;
        c.Income = true;
        c.Item = LsRows::Text(ds, "Item");
        c.Rate = RateText(ds, "RATEHD", "#########0.##");
        c.CostPerHead = cost("CostperHead");
    } else if (f == QLatin1String("trnrecs")) {
        c.Icon = tally < 0 ? 15 : 12;
        const QString farm = LsRows::Text(ds, "FromFarm");
        c.Item = farm.isEmpty() ? LsRows::Text(ds, "Comments") : QStringLiteral("From - ") + farm;
        c.CostPerHead = cost("CostperHead");
    } else if (f == QLatin1String("numrecs")) {
        c.Icon = 2;
        const int activity = int(RowNumber(ds, "ActivityID"));
        if (activity == 1175 && ProgramOptions.LSEstDeaths && !ProgramFlags.KelmCompanyFlag)
            c.Icon = 26;
        else if (activity == 1185 && ProgramFlags.KelmCompanyFlag)
            c.Icon = 27;
        c.Item = LsRows::Text(ds, "Adjustment");
        if (ProgramFlags.KelmCompanyFlag && c.Item == QLatin1String("Add (Tally Update)"))
            c.Item = QStringLiteral("Recoveries");
    } else if (f == QLatin1String("suprecs")) {
        c.Icon = 11;
        c.Item = LsRows::Text(ds, "Consumable");
        c.Rate = RateText(ds, "RateHd", "#########0.#");
        c.CostPerHead = perHead();
    } else if (f == QLatin1String("agtreturnrecs")) {
        c.Icon = 16;
        const QString from = LsRows::Text(ds, "FromPdk");
        if (!from.isEmpty())
            c.Item = QStringLiteral("From: ") + from;
        const QString farm = LsRows::Text(ds, "FromFarm");
        if (!farm.isEmpty())
            c.Item += QStringLiteral(" (") + FirstThree(farm) + QStringLiteral(")");
        c.CostPerHead = cost("CostperHead");
    } else if (f == QLatin1String("agtawayrecs")) {
        c.Icon = 17;
        const QString to = LsRows::Text(ds, "ToFarm");
        c.Item = to.isEmpty() ? QString() : QStringLiteral("To - ") + to;
        c.CostPerHead = cost("CostperHead");
    } else if (f == QLatin1String("kelmgrpsalesrecs")) {
        c.Icon = ProgramFlags.KelmCompanyFlag ? 23 : 15;
        c.Income = true;
        const QString to = LsRows::Text(ds, "ToFarm");
        c.Item = to.isEmpty() ? LsRows::Text(ds, "Comments") : QStringLiteral("To - ") + to;
    } else if (f == QLatin1String("pdkrecs")) {
        c.Icon = 18;
        c.Item = QStringLiteral("Mob-%1 Total").arg(QStringLiteral("Paddock"));
    } else if (f == QLatin1String("splitrecs")) {
        c.Icon = 19;
        if (!LsRows::Text(ds, "FromPdk").isEmpty())
            c.Item = QStringLiteral("Joined from %1").arg(LsRows::Text(ds, "splitfrommobcode"));
    } else if (f == QLatin1String("groupnamechangerecs")) {
        c.Icon = 2;
        c.Item = QStringLiteral("Group Name Change");
    } else if (f == QLatin1String("srreclassrecs")) {
        c.Item = LsRows::Text(ds, "Comments");
    } else if (f == QLatin1String("lserrorrecs")) {
        c.Icon = 21;
        c.Item = QStringLiteral("<< Tally Problem >>");
    } else if (f == QLatin1String("attrecs")) {
        c.Icon = 3;
        const QString lu = GetConfigString(TConfigLocation(4), QStringLiteral("DSEName"), QStringLiteral("LU"));
        c.Item = lu + QStringLiteral(":") + QString::asprintf("%.2f", RowNumber(ds, "DSE"));
        if (ProgramFlags.KelmCompanyFlag)
            c.Item += QStringLiteral(" KgLW:") + QString::asprintf("%.2f", RowNumber(ds, "BodyWgt"));
        else
            c.Item += QStringLiteral(" BW:") + QString::asprintf("%.2f", RowNumber(ds, "BodyWgt")) + QStringLiteral(" CS:")
                      + QString::asprintf("%.2f", RowNumber(ds, "CsIn"));
    } else if (f == QLatin1String("shearingrecs")) {
        c.Icon = 22;
        TField* crutching = ds->FindField(QStringLiteral("IsCrutching"));
        c.Item = crutching && crutching->AsBoolean() ? QStringLiteral("Crutching Event") : QStringLiteral("Shearing Event");
        c.CostPerHead = perHead();
    }
    return c;
}

// The livestock module's dataset of a flag field (compared without case).
TDataSet* KindDataSet(const QString& flag)
{
    TLSData* module = LSData();
    if (!module)
        return nullptr;
    for (TDataSet* ds : module->DataSets())
        if (ds->Name().compare(flag, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

namespace {

// The kinds text of a day's index row (its flags in field order).
QString KindsText(TDataSet* row, const TLSKindSet& hidden)
{
    const bool cattle = DiaryCattleStation();
    const bool firm = ProgramFlags.KelmCompanyFlag;
    QString text;
    for (int i = 0; i < row->Fields().Count(); ++i) {
        TField* f = row->Fields().Fields(i);
        const QString name = f->FieldName().toLower();
        if (!name.endsWith(QLatin1String("recs")) || f->IsNull() || !f->AsBoolean() || name == QLatin1String("pdkrecs"))
            continue;
        if (hidden.contains(GetRecsIDForTableName(name, true)))
            continue;
        QString part;
        if (name == QLatin1String("lserrorrecs")) {
            text = QStringLiteral("*  ") + text;
            continue;
        }
        if (name == QLatin1String("srreclassrecs"))
            continue;
        if (name == QLatin1String("kelmgrpsalesrecs"))
            part = cattle && !firm ? QStringLiteral("TrnOut") : QStringLiteral("Grp Sales");
        else if (name == QLatin1String("trnrecs") && cattle)
            part = firm ? QStringLiteral("Grp Purchases") : QStringLiteral("TrnIn");
        else if (name == QLatin1String("groupnamechangerecs"))
            part = QStringLiteral("Group Name Change");
        else
            part = name.left(name.size() - 4);
        if (!text.isEmpty() && !text.endsWith(QLatin1String("*  ")))
            text += QLatin1Char(',');
        text += part;
    }
    return text;
}

} // namespace

// --- the form ------------------------------------------------------------------------------------------

TLS_DiaryForm::TLS_DiaryForm(TComponent* owner) : TForm(owner, QStringLiteral("LS_DiaryForm"))
{
    SetCaption(DiaryCaption);
    SetHelpContext(3000);
    SetClientWidth(900);
    SetClientHeight(560);
    ParentPanel = new TPanel(this, QStringLiteral("ParentPanel"));
    ParentPanel->SetAlign(alClient);
    ParentPanel->SetBevelOuter(bvNone);
    pnlButtons = new TPanel(ParentPanel, QStringLiteral("pnlButtons"));
    pnlButtons->SetAlign(alTop);
    pnlButtons->SetHeight(36);
    auto* laYear = new TLabel(pnlButtons, QStringLiteral("laYear"), QStringLiteral("&Year :"));
    laYear->SetBounds(8, 10, 40, 16);
    YearList = new TComboBox(pnlButtons, QStringLiteral("YearList"));
    YearList->SetStyle(csDropDownList);
    YearList->SetBounds(50, 6, 70, 24);
    laYear->SetFocusControl(YearList);
    SpinUp = new TButton(pnlButtons, QStringLiteral("SpinUp"), QStringLiteral("\u25B4"));
    SpinUp->SetBounds(122, 6, 18, 12);
    SpinDown = new TButton(pnlButtons, QStringLiteral("SpinDown"), QStringLiteral("\u25BE"));
    SpinDown->SetBounds(122, 18, 18, 12);
    int left = 146;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new TButton(pnlButtons, QString::fromLatin1(name), caption);
        b->SetBounds(left, 6, 75, 25);
        left += 80;
        return b;
    };
    Add = button("Add", QStringLiteral("&Add..."));
    EditRec = button("EditRec", QStringLiteral("&Edit"));
    btnFilter = button("btnFilter", QStringLiteral("&Filter"));
    Tools = button("Tools", QStringLiteral("&Tools"));
    PaReport = button("PaReport", QStringLiteral("Re&ports"));
    CloseUp = button("CloseUp", QStringLiteral("Cl&ose"));

    DatesPanel = new TPanel(ParentPanel, QStringLiteral("DatesPanel"));
    DatesPanel->SetAlign(alLeft);
    DatesPanel->SetWidth(135);
    DatesPanel->SetBevelOuter(bvNone);
    DateList = new TMultiOutline(DatesPanel, QStringLiteral("DateList"));
    DateList->SetAlign(alClient);
    // One day at a time: the day clicked is the day shown, the day before is no longer marked.
    DateList->SetMultiSelect(false);
    Splitter = new TSplitter(ParentPanel, QStringLiteral("Splitter"));
    Splitter->SetAlign(alLeft);
    Splitter->SetMinSize(60);
    auto* records = new TPanel(ParentPanel, QStringLiteral("pnlRecords"));
    records->SetAlign(alClient);
    records->SetBevelOuter(bvNone);
    pnlTitle = new TPanel(records, QStringLiteral("pnlTitle"), DiaryCaption);
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(24);
    RecList = new TkxCellGrid(records, QStringLiteral("RecList"));
    RecList->SetAlign(alClient);
    RecList->SetFixedCols(0);
    RecList->SetColCount(11);
    RecList->SetRowCount(2);
    RecList->SetFixedRows(1);
    LS_MessagesTimer = new TTimer(this, QStringLiteral("LS_MessagesTimer"));
    LS_MessagesTimer->SetEnabled(false);

    BuildMenus();

    const auto guarded = [this](std::function<void()> handler) {
        return [this, handler](TObject*) {
            if (!Busy)
                handler();
        };
    };
    YearList->OnClick = guarded([this] { YearListClick(); });
    SpinUp->OnClick = guarded([this] { SelectYear(-1); });
    SpinDown->OnClick = guarded([this] { SelectYear(1); });
    Add->OnClick = guarded([this] { RunCommand([this] { AddClick(); }); });
    EditRec->OnClick = guarded([this] { RunCommand([this] { EditClick(); }); });
    RecList->OnDblClick = guarded([this] { RunCommand([this] { EditClick(); }); });
    RecList->OnClick = guarded([this] { UpdateEditButton(); });
    CloseUp->OnClick = guarded([this] { CloseUpClick(); });
    DateList->OnClick = guarded([this] { FillRecList(); });
    DateList->OnChange = [this](TObject*, TOutlineNode*) {
        if (!Busy)
            FillRecList();
    };
    const auto popupBelow = [this, &guarded](TButton* b, TPopupMenu* menu) {
        return guarded([this, b, menu] {
            UpdateToolsMenu();
            const QPoint p = b->ClientToScreen(QPoint(0, b->Height()));
            menu->Popup(p.x(), p.y());
        });
    };
    Tools->OnClick = popupBelow(Tools, ToolsMenu);
    btnFilter->OnClick = popupBelow(btnFilter, FilterMenu);
    PaReport->OnClick = popupBelow(PaReport, ReportsMenu);
    ToolsMenu->OnPopup = [this](TObject*) { UpdateToolsMenu(); };
    RecList->SetPopupMenu(ToolsMenu);
    AddDiaryNoticeEntries(this);
    DoCreate();
}

TLS_DiaryForm::~TLS_DiaryForm()
{
    try {
        ClearRecList();
        EmptyDateFilter();
        if (!MobFilter.isEmpty())
            EmptyMobIDFilter();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Livestock Diary Form Cleanup"));
    }
}

void TLS_DiaryForm::BuildMenus()
{
    const auto item = [this](TPopupMenu* menu, const char* name, const QString& caption) {
        auto* i = new TMenuItem(this, QString::fromLatin1(name), caption);
        menu->Items()->Add(i);
        return i;
    };
    const auto command = [this](TMenuItem* i, std::function<void()> handler) {
        i->OnClick = [this, handler](TObject*) {
            if (!Busy)
                RunCommand(handler);
        };
    };
    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    MobNotes1 = item(ToolsMenu, "MobNotes1", QStringLiteral("Mob Notes..."));
    command(MobNotes1, [this] { ShowMobNotes(!DiaryWriteRight()); });
    JobNotes1 = item(ToolsMenu, "JobNotes1", QStringLiteral("Job Notes..."));
    command(JobNotes1, [this] { JobNotesClick(); });
    item(ToolsMenu, "N1", QStringLiteral("-"));
    InsertBefore1 = item(ToolsMenu, "InsertBefore1", QStringLiteral("Add Livestock Activity Before This One..."));
    command(InsertBefore1, [this] { InsertBeforeClick(); });
    CopyJob1 = item(ToolsMenu, "CopyJob1", QStringLiteral("Repeat / Copy..."));
    command(CopyJob1, [this] { CopyJobClick(); });
    Delete1 = item(ToolsMenu, "Delete1", QStringLiteral("Delete..."));
    Delete1->SetShortCut(TShortCut(Qt::Key_Delete));
    command(Delete1, [this] { DeleteClick(); });
    item(ToolsMenu, "N2", QStringLiteral("-"));
    AlterMobDescriptions1 = item(ToolsMenu, "AlterMobDescriptions1", QStringLiteral("Alter Mob Descriptions..."));
    command(AlterMobDescriptions1, [this] {
        ShowAlterDescriptions();
        FillRecList();
    });
    FoundStock1 = item(ToolsMenu, "FoundStock1", QStringLiteral("Record Found stock for any Mob..."));
    command(FoundStock1, [this] { FoundStockClick(amnFoundStock); });
    Recoveries1 = item(ToolsMenu, "Recoveries1", QStringLiteral("Record Recoveries for Non Existing Mobs..."));
    command(Recoveries1, [this] { FoundStockClick(amnRecoveries); });
    item(ToolsMenu, "N3", QStringLiteral("-"));
    const auto option = [&](const char* name, const char* caption, const char* key) {
        TMenuItem* i = item(ToolsMenu, name, QString::fromLatin1(caption));
        const QString k = QString::fromLatin1(key);
        i->OnClick = [this, i, k](TObject*) {
            if (!Busy)
                ShowOptionClick(i, k);
        };
        return i;
    };
    ShowMobCodes1 = option("ShowMobCodes1", "Show MobCodes", "LadShowCodes");
    ShowMobDescriptions1 = option("ShowMobDescriptions1", "Show Mob Descriptions", "LadShowCommonNames");
    ShowCosts1 = option("ShowCosts1", "Show Costs and Income", "LadShowCostsAndIncome");
    ShowCurrentStkdPdk1 = option("ShowCurrentStkdPdk1", "Show Current Mob-Paddock Status Records", "LadShowCurrentStkdPdk");
    ShowMoveTimes1 = option("ShowMoveTimes1", "Display Movement Times", "LadShowMoveTimes");
    item(ToolsMenu, "N4", QStringLiteral("-"));
    RebuildDiary1 = item(ToolsMenu, "RebuildDiary1", QStringLiteral("Rebuild Diary"));
    command(RebuildDiary1, [this] { RebuildDiaryClick(); });
    RebuildStockNumbers1 = item(ToolsMenu, "RebuildStockNumbers1", QStringLiteral("Rebuild Stock Numbers..."));
    command(RebuildStockNumbers1, [this] {
        if (ShowRebuildStockNumbersDialog(rsoInteractive, 0)) {
            TDateTime day = 0;
            ShowDate(false, GetSelectedDate(day) ? day : Date());
        }
    });

    FilterMenu = new TPopupMenu(this, QStringLiteral("FilterMenu"));
    FilterByActivities1 = item(FilterMenu, "FilterByActivities1", QStringLiteral("Filter by Activities..."));
    command(FilterByActivities1, [this] { FilterClick(0); });
    FilterByMobCodes1 = item(FilterMenu, "FilterByMobCodes1", QStringLiteral("Filter by Mob Codes..."));
    command(FilterByMobCodes1, [this] { FilterClick(1); });
    item(FilterMenu, "N5", QStringLiteral("-"));
    ClearAllFilters1 = item(FilterMenu, "ClearAllFilters1", QStringLiteral("Clear All Filters"));
    command(ClearAllFilters1, [this] { FilterClick(2); });

    ReportsMenu = new TPopupMenu(this, QStringLiteral("ReportsMenu"));
    command(item(ReportsMenu, "TodaysEvents1", QStringLiteral("Todays Events...")), [this] { TodaysEventsClick(); });
    const auto browse = [&](const char* name, const char* caption, const char* query, bool browseModule) {
        TMenuItem* i = item(ReportsMenu, name, QString::fromLatin1(caption));
        const QString title = QString::fromLatin1(caption);
        const QString q = QString::fromLatin1(query);
        command(i, [title, q, browseModule] {
            TDataSet* ds = browseModule ? LSBrowse()->DataSet(q) : (LSData() ? LSData()->DataSet(q) : nullptr);
            if (ds)
                BrowseDataset(title, ds, 49);
        });
    };
    browse("MobPaddockListing1", "Mob - Paddock Listing...", "Mob_Paddock_List", true);
    browse("PaddockMobListing1", "Paddock - Mob Listing...", "Paddock_Mob_List", true);
    browse("EmptyPaddocks1", "Empty Paddocks Listing...", "EmptyPaddocks", false);
    browse("CategoryMobNumbers1", "Category Mob Numbers Report...", "CategoryNumbers", true);
    browse("CategoryTotalNumbers1", "Category Total Numbers Report...", "JustCategories", true);
    TMenuItem* mobLosses = item(ReportsMenu, "MobLossesReport1", QStringLiteral("Mob Losses Report  (for all time)..."));
    command(mobLosses, [] { ShowLivestockNumbersReports(9); });
    mobLosses->SetVisible(ProgramFlags.KelmCompanyFlag);
    browse("ChemQuarantine1", "Paddocks under Quarantine for Chemical Applications...", "ChemWithhold", true);
    browse("VetQuarantine1", "Mobs under Quarantine for Veterinary Drugs...", "CurrentVetWithhold", true);
    TrailFeeding1 = item(ReportsMenu, "TrailFeeding1", QStringLiteral("Trail Feeding Times for  Mobs..."));
    command(TrailFeeding1, [] { ShowTrailFeedingDialog(); });
}

void TLS_DiaryForm::TodaysEventsClick()
{
    TDateTime day = 0;
    if (!GetSelectedDate(day)) {
        ShowInfoMessage(QStringLiteral("%1 Activities Diary").arg(QStringLiteral("Livestock")), QStringLiteral("Please Note"),
                        QStringLiteral("Please select a %1 before proceeding.").arg(QStringLiteral("Date")));
        return;
    }
    TLADiaryReportFilter filter;
    filter.OnlyFlaggedKinds = true;
    filter.Date = filter.FromDate = filter.ToDate = day;
    filter.HiddenKinds = HiddenKinds;
    filter.MobIDs = MobFilter;
    filter.FarmFilter = true;
    // A fill that fails leaves the earlier report table whole and previews nothing.
    try {
        FillLADiaryReport(filter);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Livestock Activities Diary Report"));
        return;
    }
    ShowLADiaryReportByDate(DateToStr(day), true, true);
    FillRecList();
}

void TLS_DiaryForm::RunCommand(const std::function<void()>& command)
{
    ParentPanel->SetEnabled(false);
    const auto enable = qScopeGuard([this] { ParentPanel->SetEnabled(true); });
    command();
}

void TLS_DiaryForm::ShowOptionClick(TMenuItem* item, const QString& key)
{
    item->SetChecked(!item->Checked());
    SetConfigBoolean(clUserOrSystem, key, item->Checked());
    FillRecList();
}

// --- years, dates and the day's rows -----------------------------------------------------------------------

void TLS_DiaryForm::FillYearList()
{
    const TNotifyEvent click = YearList->OnClick;
    YearList->OnClick = nullptr;
    const auto restore = qScopeGuard([&] { YearList->OnClick = click; });
    YearList->Items().Clear();
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT Year(TheDate) AS TheYear FROM LA_Diary WHERE ClientID = :ClientID ORDER BY Year(TheDate) DESC"),
                       {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        YearList->Items().Add(QString::number(q->Fields()[0]->AsInteger()));
}

void TLS_DiaryForm::FillDateList(int year)
{
    DateList->BeginUpdate();
    const auto end = qScopeGuard([this] { DateList->EndUpdate(); });
    DateList->Clear();
    DateList->SetHint(QStringLiteral("Activities for %1").arg(year));
    const bool byMob = !MobFilter.isEmpty();
    if (byMob)
        FillDateFilter(EncodeDate(year, 1, 1), EncodeDate(year, 12, 31));
    QString sql = QStringLiteral("SELECT LA_Diary.* FROM LA_Diary WHERE (LA_Diary.ClientID = :ClientID) AND (LA_Diary.TheDate >= :First) AND "
                                 "(LA_Diary.TheDate <= :Last) ORDER BY LA_Diary.TheDate DESC");
    if (byMob)
        sql.replace(QStringLiteral("FROM LA_Diary "),
                    QStringLiteral("FROM LA_Diary INNER JOIN DateFilter ON (LA_Diary.TheDate = DateFilter.TheDate AND DateFilter.UserID = :UserID) "));
    TSQLParams params{{"ClientID", CurrentClientID()}, {"First", EncodeDate(year, 1, 1), ftDateTime}, {"Last", EncodeDate(year, 12, 31), ftDateTime}};
    if (byMob)
        params.push_back({"UserID", GetCurrentUserID()});
    auto days = OpenQuery(sql, params, ooReRaise);
    int month = 0;
    int monthNode = 0;
    for (days->First(); !days->Eof(); days->Next()) {
        const TDateTime day = std::floor(days->FieldByName("TheDate")->AsDateTime());
        int y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        if (m != month) {
            if (monthNode > 0 && !DateList->Items(monthNode)->HasChildren())
                DateList->Delete(monthNode);
            month = m;
            monthNode = DateList->Add(0, FormatDateTime(QStringLiteral("mmmm"), day));
        }
        const QString kinds = KindsText(days.get(), HiddenKinds);
        if (kinds.isEmpty())
            continue;
        DateList->AddChildObject(monthNode, FormatDateTime(QStringLiteral("d-ddd"), day) + QStringLiteral("   (") + kinds + QStringLiteral(")"),
                                 IntToObj(std::intptr_t(day)));
    }
    if (monthNode > 0 && !DateList->Items(monthNode)->HasChildren())
        DateList->Delete(monthNode);
    DateList->FullExpand();
    if (byMob)
        EmptyDateFilter();
}

bool TLS_DiaryForm::GetSelectedDate(TDateTime& date) const
{
    const int index = DateList->GetSelectedItem();
    if (index <= 0)
        return false;
    TOutlineNode* node = DateList->Items(index);
    if (node->GetLevel() != 2)
        return false;
    date = TDateTime(double(ObjToInt(node->Data)));
    return true;
}

void TLS_DiaryForm::ShowDate(bool refillYears, TDateTime date)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const bool wasBusy = Busy;
    Busy = true;
    const auto done = qScopeGuard([this, wasBusy] { Busy = wasBusy; });
    CloseDiaryDatasets(CloseDiaryOption(cddo_LSDiary));
    LockDate = 0;
    if (GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false))
        LockDate = std::floor(double(GetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), 0)));
    if (refillYears || YearList->Items().Count() == 0)
        FillYearList();
    if (YearList->Items().Count() == 0) {
        ClearRecList();
        SetHeadings();
        DateList->Clear();
        UpdateEditButton();
        return;
    }
    int index = YearList->Items().IndexOf(QString::number(DiaryYearOf(date)));
    if (index < 0)
        index = 0;
    const TNotifyEvent click = YearList->OnClick;
    YearList->OnClick = nullptr;
    YearList->SetItemIndex(index);
    YearList->OnClick = click;
    FillDateList(YearList->Text().toInt());
    FitDatesPanel();
    int node = DateList->GetDataItem(IntToObj(std::intptr_t(std::floor(double(date)))));
    if (node <= 0)
        node = DateList->ItemCount() < 2 ? 1 : 2;
    if (node <= DateList->ItemCount())
        DateList->SetSelectedItem(node);
    FillRecList();
    TDateTime shown = 0;
    if (GetSelectedDate(shown))
        LastDiaryDate() = shown;
}

void TLS_DiaryForm::FitDatesPanel()
{
    // The panel is widened to show its longest day whole (the kinds of a busy day), never past what
    // leaves the grid its room.
    const int needed = DateList->ContentWidth() + 2 * DateList->frameWidth() + DateList->verticalScrollBar()->sizeHint().width() + 4;
    const int most = std::max(135, ParentPanel->width() - 60 - 200);
    if (DatesPanel->Width() < needed)
        DatesPanel->SetWidth(std::min(needed, most));
}

void TLS_DiaryForm::YearListClick()
{
    TDateTime day = 0;
    if (!GetSelectedDate(day))
        day = Date();
    const int year = YearList->Text().toInt();
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    TDateTime moved = 0;
    if (!TryEncodeDate(year, m, d, moved))
        moved = Date();
    ShowDate(false, moved);
}

void TLS_DiaryForm::SelectYear(int delta)
{
    const int index = YearList->ItemIndex() + delta;
    if (index < 0 || index >= YearList->Items().Count())
        return;
    YearList->UserSelect(index);
}

void TLS_DiaryForm::ClearRecList()
{
    Rows.clear();
    RecList->SetRowCount(2);
    for (int col = 0; col < RecList->ColCount(); ++col)
        RecList->SetCells(col, 1, QString());
}

const TLSDiaryRow* TLS_DiaryForm::SelectedRow() const
{
    const int row = RecList->Row() - 1;
    return row >= 0 && row < Rows.size() ? &Rows[row] : nullptr;
}

void TLS_DiaryForm::AddKindRows(const QString& flag, TDateTime day)
{
    const int kind = GetRecsIDForTableName(flag, true);
    if (HiddenKinds.contains(kind))
        return;
    TDataSet* ds = KindDataSet(flag);
    if (!ds) {
        ShowInfoMessage(DiaryCaption, QStringLiteral("Please Note"), QStringLiteral("No dataset found (%1)").arg(flag));
        return;
    }
    if (!IsDatasetCurrent(std::uint8_t(kind), 2)) {
        ds->Close();
        MarkDatasetCurrent(std::uint8_t(kind), 2);
    }
    auto* query = dynamic_cast<TkxQuery*>(ds);
    const QString design = LSData()->DesignSQL(ds->Name());
    if (!query || design.isEmpty())
        return;
    if (query->SQL().Text() != design) {
        query->Close();
        query->SQL().SetText(design);
    }
    ds->SetOnFilterRecord([day, kind](TDataSet* d, bool& accept) {
        TField* date = d->FindField(QStringLiteral("TheDate"));
        accept = date && !date->IsNull() && FieldDay(date) == day;
        if (accept)
            if (TField* mob = d->FindField(QStringLiteral("MobID")); mob && !mob->IsNull() && mob->AsInteger() == -99)
                accept = false;
        if (accept && kind == 44)
            if (TField* activity = d->FindField(QStringLiteral("LSActivity")); activity && activity->AsBoolean())
                accept = false;
    });
    ds->SetFiltered(true);
    if (!ds->Active())
        ds->Open();
    // The module's dataset is shared: it goes back unfiltered however the walk ends.
    const auto unfilter = qScopeGuard([ds] {
        ds->SetFiltered(false);
        ds->SetOnFilterRecord({});
    });
    const bool showCodes = ShowMobCodes1->Checked();
    const bool showNames = ShowMobDescriptions1->Checked();
    const bool showCosts = ShowCosts1->Checked();
    ds->First();
    if (kind == 33 && !ds->Eof()) {
        const int activity = int(RowNumber(ds, "ActivityID"));
        if ((activity == 1175 && !ProgramOptions.LSEstDeaths) || (activity == 1185 && !ProgramFlags.KelmCompanyFlag))
            return;
    }
    for (; !ds->Eof(); ds->Next()) {
        const QString pdk = LsRows::Text(ds, "Pdk");
        const QString farm = LsRows::Text(ds, "Farm");
        if (pdk != QLatin1String("Yards") && pdk != QLatin1String("*Yards*") && kind != 42 && !farm.isEmpty() && !FarmPassesFilter(farm))
            continue;
        const int mobID = int(RowNumber(ds, "MobID"));
        if (!MobFilter.isEmpty() && !MobFilter.contains(QString::number(mobID))
            && !(kind == 40 && MobFilter.contains(LsRows::Text(ds, "SplitFromMobID"))))
            continue;
        if (kind == 39 && (!ShowCurrentStkdPdk1->Checked() || !(RowHasField(ds, "Current") && ds->FieldByName("Current")->AsBoolean())))
            continue;
        const TKindCells cells = KindCells(flag, ds, ShowMoveTimes1->Checked());
        TLSDiaryRow row;
        row.Kind = kind;
        row.DataSetName = ds->Name();
        row.JobNo = int(RowNumber(ds, "JobNo"));
        row.MobID = mobID;
        row.PdkID = int(RowNumber(ds, "PdkID"));
        row.Sequence = int(RowNumber(ds, "Sequence"));
        row.TheDate = day;
        row.SortKey = row.Sequence > 0 ? row.Sequence : row.JobNo;
        row.Icon = cells.Icon;
        if (kind != 39 && row.JobNo > 0 && JobHasNotes(row.JobNo))
            row.Icon += 100;
        row.Income = cells.Income;
        QString mob = LsRows::Text(ds, "MobCode");
        const QString group = LsRows::Text(ds, "Group").left(19);
        if (showCodes && showNames)
            mob = mob + QStringLiteral(": ") + group;
        else if (showNames)
            mob = group;
        QString paddock = pdk.isEmpty() ? (kind == 24 ? QStringLiteral("Unknown ") : QString(16, QLatin1Char(' ')))
                                         : pdk + (farm.trimmed().isEmpty() ? QString() : QStringLiteral(" (") + FirstThree(farm) + QStringLiteral(")"));
        const double tally = kind == 44 && RowHasField(ds, "TallyWeighed") ? RowNumber(ds, "TallyWeighed") : RowNumber(ds, "Tally");
        const auto amp = [](QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); };
        // The activity column names the kind when the record has no item text of its own.
        const QString item = cells.Item.trimmed().isEmpty() ? GetCaptionForRecsID(kind) : cells.Item;
        row.Cells = {QString(), amp(mob), QStringLiteral(" "), amp(paddock), QString(), amp(item), QString(),
                     RowHasField(ds, "Tally") || kind == 44 ? QString::number(tally) : QString(), cells.Rate};
        if (showCosts)
            row.Cells << cells.CostPerHead << cells.Total;
        const auto at = std::find_if(Rows.begin(), Rows.end(), [&](const TLSDiaryRow& r) { return r.SortKey >= row.SortKey; });
        Rows.insert(at, row);
    }
}

void TLS_DiaryForm::SetHeadings()
{
    RecList->SetColCount(ShowCosts1->Checked() ? 11 : 9);
    const QStringList headings = {QString(), QStringLiteral("Mob "), QString(), QStringLiteral("Paddock (Farm)"), QString(), QStringLiteral("Activity"), QString(),
                                  QStringLiteral("No."), QStringLiteral("Rate / Hd"), QStringLiteral("%1 / Hd").arg(FormatSettings.CurrencyString),
                                  QStringLiteral("Total ") + FormatSettings.CurrencyString};
    for (int col = 0; col < RecList->ColCount(); ++col)
        RecList->SetCells(col, 0, headings[col]);
    RecList->SetColWidths(4, 0);
    RecList->SetColWidths(6, 0);
}

void TLS_DiaryForm::LoadDiaryLayout()
{
    SetHeadings();
    const QString stored = QStringLiteral("NewColWidthsLAD");
    if (GetConfigBoolean(clUserOrSystem, stored, false)) {
        DatesPanel->SetWidth(GetConfigInteger(clUserOrSystem, QStringLiteral("LadDateWidth"), DatesPanel->Width()));
        for (int col = 0; col < RecList->ColCount(); ++col)
            RecList->SetColWidths(col, GetConfigInteger(clUserOrSystem, QStringLiteral("LSCol") + QString::number(col), RecList->ColWidths(col)));
    } else {
        DatesPanel->SetWidth(135);
        const QList<int> shares = {2, 22, 2, 23, 0, 18, 0, 6, 8, 8, 9};
        const int width = RecList->width();
        for (int col = 0; col < RecList->ColCount(); ++col)
            RecList->SetColWidths(col, width * shares[col] / 100);
        SetConfigBoolean(clUserOrSystem, stored, true);
    }
    for (int col : {0, 2})
        RecList->SetColWidths(col, std::max(16, RecList->ColWidths(col)));
    RecList->SetColWidths(4, 0);
    RecList->SetColWidths(6, 0);
}

void TLS_DiaryForm::SaveDiaryLayout()
{
    SetConfigInteger(clUserOrSystem, QStringLiteral("LadDateWidth"), DatesPanel->Width());
    for (int col = 0; col < RecList->ColCount(); ++col)
        SetConfigInteger(clUserOrSystem, QStringLiteral("LSCol") + QString::number(col), RecList->ColWidths(col));
}

void TLS_DiaryForm::FillRecList()
{
    pnlTitle->SetCaption(DiaryCaption);
    ClearRecList();
    SetHeadings();
    TDateTime day = 0;
    if (!GetSelectedDate(day)) {
        UpdateEditButton();
        return;
    }
    pnlTitle->SetCaption(DiaryCaption + QStringLiteral(" - ") + FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), day));
    auto index = OpenQuery(QStringLiteral("SELECT * FROM LA_Diary WHERE ClientID = :ClientID AND TheDate = :TheDate"),
                           {{"ClientID", CurrentClientID()}, {"TheDate", day, ftDateTime}}, ooReRaise);
    if (!index->Eof())
        for (int i = 0; i < index->Fields().Count(); ++i) {
            TField* f = index->Fields().Fields(i);
            if (f->FieldName().endsWith(QLatin1String("recs"), Qt::CaseInsensitive) && !f->IsNull() && f->AsBoolean())
                AddKindRows(f->FieldName(), day);
        }
    int group = 0;
    int lastJob = -1;
    for (TLSDiaryRow& r : Rows) {
        if (r.JobNo != lastJob)
            ++group;
        lastJob = r.JobNo;
        r.JobGroup = group;
    }
    RecList->SetRowCount(std::max(2, int(Rows.size()) + 1));
    for (int i = 0; i < Rows.size(); ++i)
        for (int col = 0; col < Rows[i].Cells.size() && col < RecList->ColCount(); ++col)
            RecList->SetCells(col, i + 1, Rows[i].Cells[col]);
    UpdateEditButton();
}

TDataSet* TLS_DiaryForm::SelectedRecord()
{
    const TLSDiaryRow* row = SelectedRow();
    if (!row)
        return nullptr;
    TDataSet* ds = KindDataSet(row->DataSetName);
    if (ds && !ds->Active())
        ds->Open();
    if (ds)
        for (ds->First(); !ds->Eof(); ds->Next())
            if (int(RowNumber(ds, "JobNo")) == row->JobNo && int(RowNumber(ds, "MobID")) == row->MobID
                && int(RowNumber(ds, "PdkID")) == row->PdkID && RowHasField(ds, "TheDate")
                && FieldDay(ds->FieldByName("TheDate")) == row->TheDate)
                return ds;
    ShowError(Exception(QStringLiteral("Job Dataset no longer available")), QStringLiteral("No dataset found"));
    return nullptr;
}

// --- commands ----------------------------------------------------------------------------------------------

void TLS_DiaryForm::UpdateEditButton()
{
    const TLSDiaryRow* row = SelectedRow();
    bool enabled = row && row->Kind != 39 && row->Kind != 43;
    bool locked = false;
    if (enabled && LockDate > 0 && NumberChangingKinds.count(row->Kind) && row->TheDate < LockDate) {
        enabled = false;
        locked = true;
    }
    EditRec->SetEnabled(enabled);
    const bool edit = enabled && !locked && DiaryWriteRight();
    EditRec->SetCaption(edit ? QStringLiteral("Edit") : QStringLiteral("&View"));
    EditRec->SetHint(edit ? QStringLiteral("Edit selected Livestock Activity") : QStringLiteral("View selected Livestock Activity"));
}

void TLS_DiaryForm::UpdateToolsMenu()
{
    Delete1->SetEnabled(false);
    CopyJob1->SetEnabled(false);
    JobNotes1->SetEnabled(SelectedRow() && SelectedRow()->JobNo > 0);
    InsertBefore1->SetEnabled(false);
    UpdateDiaryNoticeEntries(this);
    const TLSDiaryRow* row = SelectedRow();
    if (!row)
        return;
    const bool locked = LockDate > 0 && NumberChangingKinds.count(row->Kind) && row->TheDate < LockDate;
    // Deleting moves, sales, purchases and the like changes the stock books: the livestock write right.
    const bool deletable = (FreelyDeletableKinds.count(row->Kind) || WriteRightDeletableKinds.count(row->Kind)) && DiaryWriteRight();
    Delete1->SetEnabled(deletable && !locked);
    CopyJob1->SetEnabled(CopyableKinds.count(row->Kind) > 0 && DiaryWriteRight());
    InsertBefore1->SetEnabled(row->Sequence > 0 && !(LockDate > 0 && row->TheDate < LockDate) && DiaryWriteRight());
}

void TLS_DiaryForm::AddClick()
{
    TDateTime day = 0;
    if (!GetSelectedDate(day))
        day = Date();
    glsWizardData.IsEdit = false;
    glsWizardData.InsertBefore = false;
    glsWizardData.CanChange = DiaryWriteRight();
    if (ShowLivestockWizard(day, 24)) {
        RefreshActiveForm(true);
        ShowDate(true, day);
    }
}

void TLS_DiaryForm::InsertBeforeClick()
{
    UpdateToolsMenu();
    const TLSDiaryRow* row = SelectedRow();
    TDateTime day = 0;
    if (!InsertBefore1->isEnabled() || !row || !GetSelectedDate(day))
        return;
    glsWizardData.JobNo = -1;
    glsWizardData.IsEdit = false;
    glsWizardData.CanChange = DiaryWriteRight();
    glsWizardData.SetSequence(row->Sequence);
    glsWizardData.SetTheDate(day);
    glsWizardData.InsertBefore = true;
    if (ShowLivestockWizard(day, 24))
        ShowDate(true, day);
}

void TLS_DiaryForm::EditClick()
{
    // The button's own state: the command runs with the diary's panel disabled.
    if (!EditRec->isEnabledTo(ParentPanel))
        return;
    TDataSet* record = SelectedRecord();
    int kind = 0;
    if (!record || !CheckLSJobEditable(record, kind, true))
        return;
    const TDateTime before = SelectedRow()->TheDate;
    TDateTime day = before;
    glsWizardData.IsEdit = false;
    glsWizardData.InsertBefore = false;
    if (EditLivestockRecord(record, day))
        ShowDate(true, day);
    else
        ShowDate(false, before);
}

void TLS_DiaryForm::DeleteClick()
{
    UpdateToolsMenu();
    if (!Delete1->isEnabled())
        return;
    TDataSet* record = SelectedRecord();
    if (!record)
        return;
    TDateTime day = 0;
    if (!GetSelectedDate(day))
        day = Date();
    if (LSDeleteJobOrRecord(record)) {
        ValidateLivestockDiary(false, true, false, day);
        ShowDate(true, day);
    }
    RecList->setFocus();
}

bool CopyLivestockJob(int jobNo, TDateTime fromDate, TDateTime toDate)
{
    const int client = CurrentClientID();
    auto source = OpenQuery(QStringLiteral("SELECT * FROM LS_MobRecs WHERE JobNo = :Job AND ClientID = :Client"), {{"Job", jobNo}, {"Client", client}},
                            ooReRaise);
    if (source->Eof())
        return false;
    QStringList columns;
    for (int i = 0; i < source->Fields().Count(); ++i)
        columns << source->Fields().Fields(i)->FieldName();
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral(":P%1").arg(i);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('[') + c + QLatin1Char(']');
    const QString insert = QStringLiteral("INSERT INTO LS_MobRecs (%1) VALUES (%2)").arg(quoted.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    // Every day's copy in one transaction: a failure leaves no copy at all.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    for (TDateTime day = std::floor(double(fromDate)); day <= std::floor(double(toDate)); day = day + 1) {
        const int newJob = GetNextPrimaryID();
        for (source->First(); !source->Eof(); source->Next()) {
            TSQLParams params;
            int oldBatch = 0, newBatch = 0, oldKey = 0, newKey = 0;
            for (int i = 0; i < columns.size(); ++i) {
                TField* f = source->Fields().Fields(i);
                const QString name = columns[i].toLower();
                Variant value = f->Value();
                if (name == QLatin1String("jobno"))
                    value = newJob;
                else if (name == QLatin1String("thedate"))
                    value = double(day);
                else if (name == QLatin1String("uri"))
                    value = NewURI();
                else if (name == QLatin1String("exportstatuscode"))
                    value = Variant();
                else if (name == QLatin1String("batchid") && !f->IsNull() && f->AsInteger() > 0) {
                    oldBatch = f->AsInteger();
                    newBatch = GetNextPrimaryID();
                    value = newBatch;
                } else if (name == QLatin1String("mobrecskey") && !f->IsNull() && f->AsInteger() > 0) {
                    oldKey = f->AsInteger();
                    newKey = GetNextPrimaryID();
                    value = newKey;
                }
                params.push_back({QStringLiteral("P%1").arg(i), value, f->DataType()});
            }
            ExecuteSQL(insert, params);
            if (newBatch > 0) {
                auto batches = OpenQuery(QStringLiteral("SELECT BatchNo, BatchPC, LocID, Quantity FROM ChemRecsBatch WHERE (BatchID = :Old) AND (ClientID = :Client)"),
                                         {{"Old", oldBatch}, {"Client", client}}, ooReRaise);
                for (batches->First(); !batches->Eof(); batches->Next())
                    ExecuteSQL(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, BatchPC, LocID, Quantity, URI) VALUES (:Client, :New, "
                                              ":BatchNo, :BatchPC, :LocID, :Quantity, :URI)"),
                               {{"Client", client}, {"New", newBatch}, {"BatchNo", batches->FieldByName("BatchNo")->Value()},
                                {"BatchPC", batches->FieldByName("BatchPC")->Value()}, {"LocID", batches->FieldByName("LocID")->Value()},
                                {"Quantity", batches->FieldByName("Quantity")->Value()}, {"URI", NewURI()}});
            }
            if (newKey > 0) {
                auto labour = OpenQuery(QStringLiteral("SELECT LabrID, HoursWorked, TotalCost FROM LabrRecs WHERE (WorkRecsKey = :Old) AND (ClientID = :Client)"),
                                        {{"Old", oldKey}, {"Client", client}}, ooReRaise);
                for (labour->First(); !labour->Eof(); labour->Next())
                    ExecuteSQL(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, URI) VALUES (:Client, :New, "
                                              ":LabrID, :Hours, :Cost, :URI)"),
                               {{"Client", client}, {"New", newKey}, {"LabrID", labour->FieldByName("LabrID")->Value()},
                                {"Hours", labour->FieldByName("HoursWorked")->Value()}, {"Cost", labour->FieldByName("TotalCost")->Value()},
                                {"URI", NewURI()}});
            }
        }
    }
    transaction.Commit();
    return true;
}

void TLS_DiaryForm::CopyJobClick()
{
    UpdateToolsMenu();
    const TLSDiaryRow* row = SelectedRow();
    TDateTime day = 0;
    if (!CopyJob1->isEnabled() || !row || row->JobNo <= 0 || !GetSelectedDate(day))
        return;
    const int job = row->JobNo;
    TDateTime from = day, to = day;
    do {
        if (!PickDateRange(from, to))
            return;
    } while (!AreJobMobsCurrentAtDate(job, from, to, true));
    try {
        CopyLivestockJob(job, from, to);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("CopyJob1Click()"));
    }
    for (TDateTime d = from; d <= to; d = d + 1)
        ValidateLivestockDiary(false, false, false, d);
    ShowDate(true, to);
}

void TLS_DiaryForm::JobNotesClick()
{
    const TLSDiaryRow* row = SelectedRow();
    if (!row || row->JobNo <= 0)
        return;
    const int selected = RecList->Row();
    const int options = DiaryWriteRight() ? neClear | neTemplates | neWordWrap : neReadOnly | neWordWrap;
    ShowNotesEditorDlgForKey(QString(), QString(), QString::number(row->JobNo), options);
    FillRecList();
    if (selected < RecList->RowCount())
        RecList->SetRow(selected);
    UpdateEditButton();
}

void TLS_DiaryForm::RebuildDiaryClick()
{
    if (AskYesNoCancel(Caption(), QStringLiteral("Validate data"),
                       QStringLiteral("This procedure will validate your Diary to ensure that all dates with activities are displayed.\n\nDo you wish to "
                                      "proceed?"),
                       3, 2)
        != TavMsgYes)
        return;
    TDateTime day = 0;
    if (!GetSelectedDate(day))
        day = Date();
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    ClearRecList();
    CloseDiaryDatasets(CloseDiaryOption(cddo_LSDiary));
    ValidateLivestockDiary(true, false, false, 0);
    ShowDate(true, day);
}

void TLS_DiaryForm::FoundStockClick(int mode)
{
    TDateTime day = 0;
    if (!GetSelectedDate(day))
        day = Date();
    if (ShowAlterMobNumbers(day, mode, LockDate))
        ShowDate(true, day);
}

void TLS_DiaryForm::ResetAllFilters()
{
    try {
        MobFilter.clear();
        EmptyMobIDFilter();
        EmptyDateFilter();
        HiddenKinds.clear();
        AddOptionHiddenKinds(HiddenKinds, false);
        TFont font = btnFilter->Font();
        font.Style = font.Style & ~fsBold;
        btnFilter->SetFont(font);
        FilterOwner = CurrentClientID();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ResetLSDiaryFilters"));
    }
}

void TLS_DiaryForm::AfterFilterChange()
{
    if (IsActivityFilterActive(HiddenKinds) || !MobFilter.isEmpty()) {
        TFont font = btnFilter->Font();
        font.Style = font.Style | fsBold;
        btnFilter->SetFont(font);
    } else {
        ResetAllFilters();
    }
    TDateTime day = 0;
    if (!GetSelectedDate(day))
        day = Date();
    ClearRecList();
    CloseDiaryDatasets(CloseDiaryOption(cddo_LSDiary));
    ShowDate(false, day);
}

void TLS_DiaryForm::FilterClick(int which)
{
    if (which == 0) {
        if (!ShowActivityFilterDialog(HiddenKinds))
            return;
    } else if (which == 1) {
        if (!SelectMobCodes(MobFilter, true, false))
            return;
    } else {
        ResetAllFilters();
    }
    AfterFilterChange();
}

void TLS_DiaryForm::CloseUpClick()
{
    SaveDiaryLayout();
    if (Docked) {
        if (TScafoldForm* main = ScafoldForm(); main && main->DockedPanel() == ParentPanel)
            main->SetMainPanel(nullptr);
        return;
    }
    SetModalResult(mrOk);
}

TLS_DiaryForm* LSDiaryForm()
{
    return DiaryForm().data();
}

void ShowLivestockActivitiesDiary(bool docked, TDateTime date)
{
    TScafoldForm* main = ScafoldForm();
    if (main && !main->isEnabled())
        return;
    TLS_DiaryForm* form = nullptr;
    if (main)
        main->setEnabled(false);
    ResetBusyCursor();
    const auto restore = qScopeGuard([&] {
        if (form)
            form->Busy = false;
        if (main)
            main->setEnabled(true);
        ResetBusyCursor();
    });
    try {
        if (date == 0)
            date = LastDiaryDate() > 0 ? LastDiaryDate() : Date();
        // A dataset of an older version has its chain repaired before anything reads it.
        FixLegacyStkdPdks();
        form = DiaryForm().data();
        if (!form) {
            form = new TLS_DiaryForm(nullptr);
            DiaryForm() = form;
            form->ShowMobCodes1->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("LadShowCodes"), false));
            form->ShowMobDescriptions1->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("LadShowCommonNames"), false));
            form->ShowCosts1->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("LadShowCostsAndIncome"), true));
            form->ShowCurrentStkdPdk1->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("LadShowCurrentStkdPdk"), false));
            form->ShowMoveTimes1->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("LadShowMoveTimes"), false));
        }
        form->Busy = true;
        form->LS_MessagesTimer->SetEnabled(false);
        form->ShowMoveTimes1->SetVisible(!ProgramFlags.KelmCompanyFlag);
        form->FoundStock1->SetVisible(DiaryCattleStation() && DiaryWriteRight());
        form->Recoveries1->SetVisible(DiaryCattleStation() && !ProgramFlags.OrvaneCompanyFlag);
        if (form->FilterOwner != CurrentClientID())
            form->ResetAllFilters();
        form->ClearRecList();
        CloseDiaryDatasets(CloseDiaryOption(cddo_LSDiary));
        AddOptionHiddenKinds(form->HiddenKinds, false);
        form->Add->SetEnabled(DiaryWriteRight());
        form->EditRec->SetEnabled(false);
        form->AlterMobDescriptions1->SetEnabled(DiaryWriteRight());
        form->FoundStock1->SetEnabled(DiaryWriteRight());
        form->Recoveries1->SetEnabled(DiaryWriteRight() && !ProgramFlags.OrvaneCompanyFlag);
        // Without the write right the commands on a chosen activity are never offered.
        if (!DiaryWriteRight())
            for (TMenuItem* item : {form->Delete1, form->CopyJob1, form->InsertBefore1})
                item->SetEnabled(false);
        // The rebuilds write the diary's index and the stock numbers.
        form->RebuildDiary1->SetEnabled(DiaryWriteRight());
        form->RebuildStockNumbers1->SetEnabled(DiaryWriteRight());
        form->Docked = docked && main;
        if (form->Docked) {
            if (main->DockedPanel() != form->ParentPanel)
                main->SetMainPanel(nullptr);
            main->SetMainPanel(form->ParentPanel);
            main->DockedViewKind = dvLivestockDiary;
            form->LoadDiaryLayout();
            main->OnRefreshDockedView = [] {
                if (TLS_DiaryForm* f = LSDiaryForm()) {
                    TDateTime day = 0;
                    f->ShowDate(false, f->GetSelectedDate(day) ? day : Date());
                }
            };
            form->hide();
            form->Busy = false;
            form->ShowDate(true, date);
        } else {
            form->Busy = false;
            form->ShowDate(true, date);
            form->LoadDiaryLayout();
            if (main)
                main->setEnabled(true);
            form->ShowModal();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ShowLivestockActivitiesDiary()"));
    }
}
