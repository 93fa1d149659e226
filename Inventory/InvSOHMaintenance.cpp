// The stock take: the form, the list and the plain mode's adjustments. The consumable-interfacing mode's
// saving, submission and decisions are in InvSOHInterfacing.cpp.

#include "Inventory/InvSOHMaintenance.h"

#include "Inventory/Inv_Globals.h"
#include "Inventory/StockOnHand.h"
#include "Reports/qrep_BrowsePrint.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>
#include <cmath>

namespace {

bool BatchTracking()
{
    return !EditionFlags.CropDiaryEdition && InvBatchNoTracking().IsMandatory();
}

// The lines are counted by batch: batch numbers are tracked, or the uses name their batches.
bool BatchLines()
{
    return BatchTracking() || UsesNameTheirBatches();
}

bool LocationTracking()
{
    return ProgramOptions.InvLocationTracking;
}

struct TSortChoice {
    const char* Caption;
    int Tag;
    const char* Columns;
};
const TSortChoice SortChoices[] = {
    {"Location", 1, "Location, Type, Consumable, BatchNo"},
    {"Item Type", 2, "Type, Location, Consumable, BatchNo"},
    {"Item", 3, "Consumable, Type, Location, BatchNo"},
    {"Batch Number", 4, "BatchNo, Consumable, Type, Location"},
};

QString QuantityText(TField* f)
{
    if (f->IsNull())
        return QString();
    const QString unit = f->DataSet()->FieldByName(QStringLiteral("Unit"))->AsString();
    return FormatFloat(QStringLiteral("#########0.###"), f->AsFloat()) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

// The condition on the column of the entries ticked in the list, each entry's key beside it: the
// positive keys, or-ed with no key (null or not above 0) when such an entry is ticked; empty when
// nothing is ticked.
QString TickedKeysCondition(const TCheckedComboBox* list, const QList<int>& keys, const QString& column)
{
    QStringList chosen;
    bool none = false;
    for (int i = 0; i < keys.size(); ++i)
        if (list->Checked(i)) {
            if (keys[i] > 0)
                chosen << QString::number(keys[i]);
            else
                none = true;
        }
    QStringList terms;
    if (!chosen.isEmpty())
        terms << QStringLiteral("(%1 IN (%2))").arg(column, chosen.join(QStringLiteral(", ")));
    if (none)
        terms << QStringLiteral("(Nz(%1,0) <= 0)").arg(column);
    return terms.isEmpty() ? QString() : QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

TInvSOHMaintenance::TInvSOHMaintenance(TComponent* owner) : T_KeyForm(owner, QStringLiteral("InvSOHMaintenance"))
{
    FInterfacing = ConsumableInterfacingMode();
    SetCaption(QStringLiteral("Stock Take"));
    SetHelpContext(11404);
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(960);
    SetClientHeight(560);
    SetKeyPreview(true);
    paTitle = new TPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    gbFilter = new TGroupBox(this, QStringLiteral("gbFilter"), QStringLiteral(" Specify &Options "));
    gbFilter->SetAlign(alTop);
    gbFilter->SetHeight(98);
    lblLocations = new TLabel(gbFilter, QStringLiteral("lblLocations"), QStringLiteral("&Location :"));
    lblLocations->SetBounds(10, 22, 70, 16);
    cbLocations = new TCheckedComboBox(gbFilter, QStringLiteral("cbLocations"));
    cbLocations->SetBounds(84, 18, 220, 21);
    cbLocations->SetHint(QStringLiteral("Right Click in dropped down List for options..."));
    lblTypes = new TLabel(gbFilter, QStringLiteral("lblTypes"), QStringLiteral("&Type :"));
    lblTypes->SetBounds(316, 22, 50, 16);
    cbTypes = new TCheckedComboBox(gbFilter, QStringLiteral("cbTypes"));
    cbTypes->SetBounds(370, 18, 220, 21);
    cbxShowAllItems = new TCheckBox(gbFilter, QStringLiteral("cbxShowAllItems"), QStringLiteral("&Display All Stock On Hand values?"));
    cbxShowAllItems->SetBounds(10, 48, 260, 17);
    shpFinished = new TShape(gbFilter, QStringLiteral("shpFinished"));
    shpFinished->SetBounds(284, 49, 14, 14);
    shpFinished->SetBrushColor(clGray);
    cbxHideFinishedItems = new TCheckBox(gbFilter, QStringLiteral("cbxHideFinishedItems"), QStringLiteral("Hide Items &marked as \"Totally Consumed\"?"));
    cbxHideFinishedItems->SetBounds(304, 48, 290, 17);
    btnApplyFilter = new TButton(gbFilter, QStringLiteral("btnApplyFilter"), QStringLiteral("&Generate"));
    btnApplyFilter->SetBounds(610, 16, 100, 25);
    // What the lists need ticked before Generate lists anything, or why it listed nothing.
    lblGenerateNeeds = new TLabel(gbFilter, QStringLiteral("lblGenerateNeeds"));
    lblGenerateNeeds->SetBounds(10, 72, 940, 20);

    pnlButtons = new TPanel(this, QStringLiteral("pnlButtons"));
    pnlButtons->SetAlign(alBottom);
    pnlButtons->SetHeight(38);
    pnlButtons->SetBevelOuter(bvNone);
    auto button = [this](const char* name, const QString& caption, int left, int width = 110) {
        auto* b = new TButton(pnlButtons, QString::fromLatin1(name), caption);
        b->SetBounds(left, 6, width, 25);
        return b;
    };
    btnViewBy = button("btnViewBy", QStringLiteral("Sort B&y"), 8, 90);
    btnPrintForm = button("btnPrintForm", QStringLiteral("&Print Form"), 104, 100);
    btnReport = button("btnReport", QStringLiteral("Print &Report"), 210, 100);
    btnCalcVariance = button("btnCalcVariance", QStringLiteral("Calculate Variances"), 316, 130);
    btnDelete = button("btnDelete", QStringLiteral("Delete Stock Take"), 452, 120);
    btnApply = button("btnApply", QStringLiteral("&Adjust Stock"), 640, 160);
    btnClose = button("btnClose", QStringLiteral("&Close"), 806, 140);
    btnApply->SetAnchors(akRight | akTop);
    btnClose->SetAnchors(akRight | akTop);
    btnClose->SetCancel(true);

    pnlProgress = new TPanel(this, QStringLiteral("pnlProgress"));
    pnlProgress->SetAlign(alBottom);
    pnlProgress->SetHeight(30);
    lblSOH = new TLabel(pnlProgress, QStringLiteral("lblSOH"), QStringLiteral("Calculating Stock On Hand figures ... Escape key to Cancel"));
    lblSOH->SetBounds(8, 7, 420, 16);
    pg = new TProgressBar(pnlProgress, QStringLiteral("pg"));
    pg->SetBounds(440, 6, 300, 18);
    pnlProgress->SetVisible(false);
    lblInfo = new TLabel(this, QStringLiteral("lblInfo"));
    lblInfo->SetAlign(alBottom);
    lblInfo->SetHeight(20);
    lblInfo->SetWordWrap(true);

    pnlGrid = new TPanel(this, QStringLiteral("pnlGrid"));
    pnlGrid->SetAlign(alClient);
    pnlGrid->SetBevelOuter(bvNone);
    auto* source = new TDataSource(this);
    source->SetName(QStringLiteral("dsSOHWork"));
    grd = new TwwDBGrid(pnlGrid, QStringLiteral("grd"));
    grd->SetAlign(alClient);
    grd->SetDataSource(source);
    grd->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    grd->SetKeyOptions(dgEnterToTab);
    grd->SetTitleLines(3);

    ViewByMenu = new TPopupMenu(this, QStringLiteral("ViewByMenu"));
    for (const TSortChoice& c : SortChoices) {
        auto* item = new TMenuItem(this, QStringLiteral("Sort%1").arg(c.Tag), QString::fromLatin1(c.Caption));
        item->SetTag(c.Tag);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->OnClick = [this, item](TObject*) {
            SetSort(item->Tag());
            OpenWork(true);
        };
        ViewByMenu->Items()->Add(item);
    }

    btnApplyFilter->OnClick = [this](TObject*) { btnApplyFilterClick(); };
    cbLocations->OnChange = [this](TObject*) { ShowGenerateNeeds(false); };
    cbTypes->OnChange = [this](TObject*) { ShowGenerateNeeds(false); };
    cbxShowAllItems->OnClick = [this](TObject*) { OpenWork(true); };
    cbxHideFinishedItems->OnClick = [this](TObject*) { OpenWork(true); };
    btnApply->OnClick = [this](TObject*) {
        if (FInterfacing)
            SubmitStockTake();
        else
            btnApplyClick();
    };
    btnClose->OnClick = [this](TObject*) {
        if (FInterfacing)
            CloseStockTake();
        else
            SetModalResult(mrOk);
    };
    btnViewBy->OnClick = [this](TObject*) {
        const QPoint p = btnViewBy->ClientToScreen(QPoint(0, btnViewBy->Height()));
        ViewByMenu->Popup(p.x(), p.y());
    };
    btnPrintForm->OnClick = [this](TObject*) {
        QString sql = QStringLiteral("SELECT Location, Type, Consumable, ItemNo, BatchNo%1 FROM InvSOH").arg(FInterfacing ? QString() : QStringLiteral(", SOH"));
        if (!FInterfacing && cbxHideFinishedItems->Checked())
            sql += QStringLiteral(" WHERE SOH <> 0.00");
        sql += QStringLiteral(" ORDER BY Type, Consumable");
        const auto sheet = OpenWorkQueryEx(sql, ooReRaise);
        if (TField* type = sheet->FindField(QStringLiteral("Type")))
            type->OnGetText = [](TField* f, QString& text, bool) { text = GetConsumableTypeName(f->AsInteger()); };
        QStringList columns;
        for (int i = 0; i < sheet->FieldCount(); ++i) {
            TField* f = sheet->Fields().Fields(i);
            if (TColumn* c = grd->Columns().Find(f->FieldName()))
                f->SetDisplayLabel(c->Title());
            if (f->FieldName() == QLatin1String("Location") && !LocationTracking())
                continue;
            if (f->FieldName() == QLatin1String("BatchNo") && !BatchLines())
                continue;
            columns << f->FieldName();
        }
        // The plain mode's title begins with a blank, as its name is empty.
        const QString name = FInterfacing ? QStringLiteral("Stock Take WorkSheet") : QStringLiteral(" Stock Take WorkSheet");
        const TDateTime day = FInterfacing && qrySOHWork && !qrySOHWork->IsEmpty() ? qrySOHWork->FieldByName(QStringLiteral("TheDate"))->AsDateTime() : Date();
        QString title = QStringLiteral("%1 as at %2").arg(name, FormatDateTime(FormatSettings.LongDateFormat, day));
        if (FInterfacing)
            title = title.trimmed();
        PrintBrowserColumns(sheet.get(), columns, title, true, FInterfacing);
    };
    btnReport->OnClick = [this](TObject*) { PrintReport(true); };
    btnCalcVariance->OnClick = [this](TObject*) { CalculateVariances(); };
    btnDelete->OnClick = [this](TObject*) { DeleteStockTake(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE && FGenerating) {
            FCancel = true;
            key = 0;
        }
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    grd->OnCalcCellColors = [this](TObject*, TField* field, bool highlight, TColor& color, TFont& font) {
        if (!field || !qrySOHWork || highlight)
            return;
        const int row = grd->PaintingRow() >= 0 ? grd->PaintingRow() : qrySOHWork->ActiveRow();
        auto value = [&](const char* name) { return qrySOHWork->RowValue(row, qrySOHWork->FieldByName(QString::fromLatin1(name))); };
        const QString name = field->FieldName();
        const bool finished = value("Finished").toInt() != 0;
        if (!cbxHideFinishedItems->Checked() && finished && name != QLatin1String("ObservedSOH"))
            font.Color = clGray;
        else if (name == QLatin1String("SOH") && !finished && value("SOH").toDouble() <= 0.000001)
            font.Color = clRed;
        if (!FInterfacing || VarIsNull(value("ObservedSOH")))
            return;
        const QString decision = value("TransactionType").toString().trimmed();
        if (name == QLatin1String("TransactionType"))
            color = decision.isEmpty() ? clYellow : decision.compare(QLatin1String("I"), Qt::CaseInsensitive) != 0 ? clLime : color;
        else if (name == QLatin1String("Reason") && decision.compare(QLatin1String("I"), Qt::CaseInsensitive) != 0 && value("Reason").toString().isEmpty())
            color = clYellow;
        else if (name == QLatin1String("PercentVariance") || name == QLatin1String("ValueVariance")) {
            const double soh = value("SOH").toDouble();
            const double diff = RoundToDecimals(value("ObservedSOH").toDouble() - RoundToDecimals(soh, 6), 6);
            if (name == QLatin1String("PercentVariance")) {
                const double pc = soh == 0 ? 0 : diff * 100 / soh;
                if (std::fabs(pc) > value("SOH_Percentage_Tolerance").toDouble())
                    color = clLime;
            } else if (std::fabs(value("Cost").toDouble() * diff) > std::fabs(value("SOH_Value_Tolerance").toDouble())) {
                color = clLime;
            }
        }
    };
    FillLists();
    ReadSettings();
    Layout();
    ShowGenerateNeeds(false);
    DoCreate();
}

TInvSOHMaintenance::~TInvSOHMaintenance()
{
    WriteSettings();
    if (qrySOHWork)
        qrySOHWork->Close();
    try {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM InvSOH"));
    } catch (const std::exception&) {
        // The work table is emptied again before the next use.
    }
}

bool TInvSOHMaintenance::MayWrite() const
{
    const TTavPermission* rights = TavPermission();
    return !rights || rights->Cropping->GetWrite() || rights->Livestock->GetWrite();
}

void TInvSOHMaintenance::FillLists()
{
    cbLocations->Items().Add(UnspecifiedText);
    FLocationIDs << UnspecifiedLocID;
    const TSQLParams client{{"ClientID", CurrentClientID()}};
    for (const auto q = OpenQuery(QStringLiteral("SELECT Destination, LocID FROM InventoryRecords WHERE (LocID IS NOT NULL) AND (ClientID = :ClientID) GROUP BY "
                                                 "Destination, LocID ORDER BY Destination"),
                                  client, ooReRaise);
         !q->Eof(); q->Next()) {
        cbLocations->Items().Add(q->FieldByName(QStringLiteral("Destination"))->AsString());
        FLocationIDs << q->FieldByName(QStringLiteral("LocID"))->AsInteger();
    }
    for (const auto q = OpenQuery(QStringLiteral("SELECT Type FROM InventoryRecords WHERE ClientID = :ClientID GROUP BY Type ORDER BY Type"), client, ooReRaise);
         !q->Eof(); q->Next()) {
        const int type = q->FieldByName(QStringLiteral("Type"))->AsInteger();
        cbTypes->Items().Add(GetConsumableTypeName(type));
        FTypeCodes << type;
    }
    cbTypes->SetDropDownCount(std::max(1, int(FTypeCodes.size())));
}

void TInvSOHMaintenance::ReadSettings()
{
    const TNotifyEvent all = cbxShowAllItems->OnClick, finished = cbxHideFinishedItems->OnClick;
    cbxShowAllItems->OnClick = nullptr;
    cbxHideFinishedItems->OnClick = nullptr;
    SetSort(GetConfigInteger(clUser, QStringLiteral("InvSOHSortIndex"), 1));
    cbxShowAllItems->SetChecked(GetConfigBoolean(clUser, QStringLiteral("InvSOHShowAll"), true));
    cbxHideFinishedItems->SetChecked(!GetConfigBoolean(clUser, QStringLiteral("InvSOHShowFinished"), true));
    const QList<int> locations = IntegerList(GetConfigString(clUser, QStringLiteral("InvSOHLocID"), QString()));
    for (int i = 0; i < FLocationIDs.size(); ++i)
        cbLocations->SetChecked(i, locations.contains(FLocationIDs[i]));
    const QList<int> types = IntegerList(GetConfigString(clUser, QStringLiteral("InvSOHItemType"), QString()));
    for (int i = 0; i < FTypeCodes.size(); ++i)
        cbTypes->SetChecked(i, types.contains(FTypeCodes[i]));
    cbxShowAllItems->OnClick = all;
    cbxHideFinishedItems->OnClick = finished;
}

void TInvSOHMaintenance::WriteSettings()
{
    SetConfigInteger(clUser, QStringLiteral("InvSOHSortIndex"), SortTag());
    SetConfigBoolean(clUser, QStringLiteral("InvSOHShowAll"), cbxShowAllItems->Checked());
    SetConfigBoolean(clUser, QStringLiteral("InvSOHShowFinished"), !cbxHideFinishedItems->Checked());
    QStringList locations, types;
    for (int i = 0; i < FLocationIDs.size(); ++i)
        if (cbLocations->Checked(i))
            locations << QString::number(FLocationIDs[i]);
    for (int i = 0; i < FTypeCodes.size(); ++i)
        if (cbTypes->Checked(i))
            types << QString::number(FTypeCodes[i]);
    SetConfigString(clUser, QStringLiteral("InvSOHLocID"), locations.join(QLatin1Char(',')));
    SetConfigString(clUser, QStringLiteral("InvSOHItemType"), types.join(QLatin1Char(',')));
}

void TInvSOHMaintenance::Layout()
{
    const bool batches = BatchTracking();
    lblInfo->SetCaption(batches ? QStringLiteral(" Please Note : TAV will only mark Items as \"Totally Consumed\" if you specify an Observed Stock on Hand "
                                                 "value of zero. TAV will exclude these \"Totally Consumed\" Items from display in Data Entry batch number "
                                                 "pick lists.")
                                : QStringLiteral(" Specify Observed Stock on Hand values for Consumables you wish to adjust Stock On Hand for."));
    shpFinished->SetVisible(batches);
    cbxHideFinishedItems->SetVisible(batches);
    ViewByMenu->Items()->Items(0)->SetVisible(LocationTracking());
    ViewByMenu->Items()->Items(3)->SetVisible(BatchLines());
    lblLocations->SetVisible(LocationTracking());
    cbLocations->SetVisible(LocationTracking());
    for (TButton* b : {btnReport, btnCalcVariance, btnDelete})
        b->SetVisible(FInterfacing);
    if (FInterfacing) {
        btnApply->SetCaption(QStringLiteral("Submit, Save && Exit"));
        const TTavPermission* rights = TavPermission();
        btnApply->SetVisible(!rights || (rights->FarmManager && rights->FarmManager->GetWrite()));
        btnDelete->SetVisible(MayWrite());
        for (TControl* c : std::initializer_list<TControl*>{cbTypes, lblTypes, cbxShowAllItems})
            c->SetVisible(false);
        cbxShowAllItems->SetChecked(true);
        // The open stock take of the current client.
        FStockTakeID = GetIntegerFromSQL(QStringLiteral("SELECT MAX(StockTakeID) FROM InvStockTake WHERE (SubmitDate IS NULL) AND (ClientID = :ClientID)"),
                                         {{"ClientID", CurrentClientID()}}, 0);
        FOpen = FStockTakeID > 0;
        if (FOpen)
            FStockTakeDate = GetDateTimeFromSQL(QStringLiteral("SELECT MAX(TheDate) FROM InvStockTake WHERE StockTakeID = %1").arg(FStockTakeID), QString(), 0);
        SetWindowState(wsMaximized);
    } else {
        btnApply->SetVisible(MayWrite());
    }
    ExecuteWorkSQL(QStringLiteral("DELETE FROM InvSOH"));
    OpenWork(false);
    grd->SetEnabled(false);
    if (!FOpen)
        FStockTakeDate = Now();
    const QString caption = QStringLiteral("%1 as at %2").arg(QStringLiteral("%1 Stock Take").arg(QString()).trimmed(),
                                                              FormatDateTime(FormatSettings.LongDateFormat, FStockTakeDate));
    SetCaption(caption);
    paTitle->SetCaption(caption);
    SetButtons(false);
}

void TInvSOHMaintenance::FormActivate()
{
    if (FActivated)
        return;
    FActivated = true;
    TMenuItem* checked = nullptr;
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        if (ViewByMenu->Items()->Items(i)->Checked())
            checked = ViewByMenu->Items()->Items(i);
    if (!checked || !checked->Visible())
        SetSort(2);
    if (FInterfacing && FOpen) {
        FStockTakeDate = 0;
        btnApplyFilterClick();
    }
}

int TInvSOHMaintenance::SortTag() const
{
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        if (ViewByMenu->Items()->Items(i)->Checked())
            return ViewByMenu->Items()->Items(i)->Tag();
    return 2;
}

void TInvSOHMaintenance::SetSort(int tag)
{
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        ViewByMenu->Items()->Items(i)->SetChecked(ViewByMenu->Items()->Items(i)->Tag() == tag);
}

QString TInvSOHMaintenance::OrderColumns() const
{
    for (const TSortChoice& c : SortChoices)
        if (c.Tag == SortTag())
            return QString::fromLatin1(c.Columns);
    return QString::fromLatin1(SortChoices[1].Columns);
}

bool TInvSOHMaintenance::RecordFilter(TDataSet* d)
{
    if (LocationTracking()) {
        QString location = d->FieldByName(QStringLiteral("Location"))->AsString();
        if (location.isEmpty())
            location = UnspecifiedText;
        bool ticked = false;
        for (int i = 0; i < cbLocations->Items().Count(); ++i)
            ticked = ticked || (cbLocations->Checked(i) && cbLocations->Items()[i] == location);
        if (!ticked)
            return false;
    }
    if (cbxHideFinishedItems->Checked() && d->FieldByName(QStringLiteral("Finished"))->AsBoolean())
        return false;
    if (FInterfacing)
        return true;
    const QString type = GetConsumableTypeName(d->FieldByName(QStringLiteral("Type"))->AsInteger());
    bool ticked = false;
    for (int i = 0; i < cbTypes->Items().Count(); ++i)
        ticked = ticked || (cbTypes->Checked(i) && cbTypes->Items()[i] == type);
    if (!ticked)
        return false;
    return cbxShowAllItems->Checked() || std::fabs(d->FieldByName(QStringLiteral("SOH"))->AsFloat()) > 0.000001;
}

void TInvSOHMaintenance::OpenWork(bool filtered)
{
    int keep = -1;
    if (qrySOHWork && qrySOHWork->Active() && !qrySOHWork->IsEmpty())
        keep = qrySOHWork->FieldByName(QStringLiteral("ConID"))->AsInteger();
    qrySOHWork = OpenWorkQueryEx(QStringLiteral("SELECT InvSOH.* FROM InvSOH ORDER BY ") + OrderColumns(), ooLive | ooReRaise);
    qrySOHWork->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = RecordFilter(d); });
    qrySOHWork->SetFiltered(filtered);
    qrySOHWork->FieldByName(QStringLiteral("Type"))->OnGetText = [](TField* f, QString& text, bool) { text = GetConsumableTypeName(f->AsInteger()); };
    qrySOHWork->FieldByName(QStringLiteral("SOH"))->OnGetText = [](TField* f, QString& text, bool) { text = QuantityText(f); };
    qrySOHWork->FieldByName(QStringLiteral("ObservedSOH"))->OnGetText = [](TField* f, QString& text, bool display) {
        text = display ? QuantityText(f) : (f->IsNull() ? QString() : f->AsString());
    };
    if (FInterfacing) {
        qrySOHWork->FieldByName(QStringLiteral("QtyVariance"))->SetDisplayFormat(QStringLiteral("#####0.0"));
        qrySOHWork->FieldByName(QStringLiteral("ValueVariance"))->SetDisplayFormat(QStringLiteral("#######0.00"));
        qrySOHWork->FieldByName(QStringLiteral("PercentVariance"))->SetDisplayFormat(QStringLiteral("###0.0"));
        qrySOHWork->BeforePost = [this](TDataSet*) {
            if (FGenerating)
                return;
            SetVarianceWorkTableValues();
        };
        qrySOHWork->AfterPost = [this](TDataSet*) {
            if (FGenerating)
                return;
            FChanged = true;
            RefreshResolution();
        };
        qrySOHWork->FieldByName(QStringLiteral("TransactionType"))->OnChange = [this](TField* f) {
            if (FGenerating || f->AsString().compare(QLatin1String("I"), Qt::CaseInsensitive) != 0)
                return;
            TDataSet* d = f->DataSet();
            double value = 0, percent = 0;
            StockTakeTolerances(d->FieldByName(QStringLiteral("ConID"))->AsInteger(), value, percent);
            if (!StockTakeIgnoreAllowed(d->FieldByName(QStringLiteral("SOH"))->AsFloat(), d->FieldByName(QStringLiteral("ObservedSOH"))->AsFloat(),
                                        d->FieldByName(QStringLiteral("Cost"))->AsFloat(), d->FieldByName(QStringLiteral("SOH_Percentage_Tolerance"))->AsFloat(),
                                        d->FieldByName(QStringLiteral("SOH_Value_Tolerance"))->AsFloat()))
                f->Clear();
        };
    }
    grd->DataSource()->SetDataSet(qrySOHWork.get());
    SetupColumns();
    if (keep > 0 && !qrySOHWork->Locate(QStringLiteral("ConID"), keep))
        qrySOHWork->First();
}

void TInvSOHMaintenance::SetupColumns()
{
    QStringList lines;
    auto line = [&](const char* field, int width, const QString& title, bool readOnly) {
        lines << QStringLiteral("%1\t%2\t%3%4").arg(QLatin1String(field)).arg(width).arg(title, readOnly ? QStringLiteral("\tT") : QString());
    };
    struct TCol {
        const char* Field;
        int Width;
        const char* Title;
        bool ReadOnly;
        bool Shown;
    };
    const TCol cols[] = {
        {"Location", 16, "Location ", true, LocationTracking()},
        {"Type", 14, "Type ", true, true},
        {"Consumable", 30, "Item", true, true},
        {"ItemNo", 12, "Item No", true, FInterfacing},
        {"BatchNo", 14, "Batch Number", true, BatchLines()},
        {"SOH", 14, "Calculated~Stock On~Hand", true, true},
        {"ObservedSOH", 14, "Observed~Stock On~Hand", false, true},
        {"QtyVariance", 10, "Quantity~Variance", true, FInterfacing},
        {"ValueVariance", 10, "Value~Variance", true, FInterfacing},
        {"PercentVariance", 10, "Percent~Variance", true, FInterfacing},
        {"Reason", 30, "Reason for~Variance", false, FInterfacing},
        {"TransactionType", 12, "Transaction~Type", false, FInterfacing},
    };
    QStringList front;
    for (const QString& c : OrderColumns().split(QLatin1Char(',')))
        front << c.trimmed();
    for (const QString& f : front)
        for (const TCol& c : cols)
            if (f == QLatin1String(c.Field) && c.Shown)
                line(c.Field, c.Width, QLatin1String(c.Title), c.ReadOnly);
    for (const TCol& c : cols)
        if (!front.contains(QLatin1String(c.Field)) && c.Shown)
            line(c.Field, c.Width, QLatin1String(c.Title), c.ReadOnly);
    TStrings& selected = grd->Selected();
    selected.BeginUpdate();
    selected.Clear();
    for (const QString& l : lines)
        selected.Add(l);
    selected.EndUpdate();
    grd->ApplySelected();
    if (TColumn* decision = grd->Columns().Find(QStringLiteral("TransactionType"))) {
        decision->SetCombo();
        decision->SetMapList(true);
        decision->PickList().Clear();
        for (const char* item : {"Ignore\tI", "Stock Take\tS", "Write Off\tW", "Adjustment\tA"})
            decision->PickList().Add(QString::fromLatin1(item));
    }
}

QString TInvSOHMaintenance::ItemQuery(QList<std::pair<QString, QVariant>>& params) const
{
    params.append({QStringLiteral("ClientID"), CurrentClientID()});
    if (FInterfacing && FOpen) {
        params.append({QStringLiteral("StockTakeID"), FStockTakeID});
        return QStringLiteral("SELECT L.ClientID, L.TheDate, 'Un-specified' AS Location, 0 AS LocID, C.Type, C.Consumable AS DisplayItem, C.Consumable, "
                              "L.ConID AS InvConID, L.ConID, C.ACCode AS ItemNo, L.BatchNo, -1 AS Finished, 0 AS MergeJobNo, '' AS Unit, C.Cost, "
                              "L.TransactionType, L.ObservedSOH, L.CalculatedSOH, L.Reason, L.SubmitDate FROM InvStockTake AS L INNER JOIN Consumables "
                              "AS C ON L.ConID = C.ConID WHERE (L.StockTakeID = :StockTakeID) AND (L.ClientID = :ClientID) ORDER BY C.Consumable");
    }
    const bool locations = LocationTracking();
    const QString batch = StockBatchNoExpression(QStringLiteral("InventoryRecords"));
    const QString locationName = QStringLiteral("IIf(Nz(InventoryRecords.LocID,0) <= 0, 'Un-specified', InventoryRecords.Destination)");
    const QString locationKey = QStringLiteral("IIf(Nz(InventoryRecords.LocID,0) <= 0, 0, InventoryRecords.LocID)");
    const QString itemKey = QStringLiteral("IIf(Nz(InventoryRecords.VarietyID,0) > 0 AND Nz(InventoryRecords.ConID,0) <= 0, InventoryRecords.VarietyID, "
                                           "InventoryRecords.ConID)");
    QString sql = QStringLiteral("SELECT InventoryRecords.ClientID, MAX(InventoryRecords.TheDate) AS TheDate, ");
    sql += locations ? locationName + QStringLiteral(" AS Location, ") + locationKey + QStringLiteral(" AS LocID, ")
                     : QStringLiteral("NULL AS Location, 0 AS LocID, ");
    sql += QStringLiteral("InventoryRecords.Type, InventoryRecords.DisplayItem, InventoryRecords.DisplayItem AS Consumable, InventoryRecords.ItemNo, ") +
           itemKey + QStringLiteral(" AS InvConID, ") + batch +
           QStringLiteral(" AS BatchNo, MIN(Nz(InventoryRecords.Finished,0)) AS Finished, MAX(InventoryRecords.MergeJobNo) AS MergeJobNo, "
                          "MAX(InventoryRecords.Unit) AS Unit, Consumables.Cost FROM InventoryRecords LEFT JOIN Consumables ON InventoryRecords.ConID = "
                          "Consumables.ConID WHERE (InventoryRecords.ClientID = :ClientID)");
    // The ticked locations and types.
    if (locations)
        sql += TickedKeysCondition(cbLocations, FLocationIDs, QStringLiteral("InventoryRecords.LocID"));
    if (!FInterfacing)
        sql += TickedKeysCondition(cbTypes, FTypeCodes, QStringLiteral("InventoryRecords.Type"));
    sql += QStringLiteral(" GROUP BY InventoryRecords.ClientID, ");
    if (locations)
        sql += locationName + QStringLiteral(", ") + locationKey + QStringLiteral(", ");
    sql += QStringLiteral("InventoryRecords.Type, InventoryRecords.ChemType, InventoryRecords.DisplayItem, InventoryRecords.ItemNo, ") + itemKey +
           QStringLiteral(", InventoryRecords.ConID, InventoryRecords.VarietyID");
    if (batch != QLatin1String("(NULL)"))
        sql += QStringLiteral(", ") + batch;
    sql += QStringLiteral(", Consumables.Cost");
    return sql;
}

void TInvSOHMaintenance::btnApplyFilterClick()
{
    PushBusyCursor();
    const auto done = qScopeGuard([this] {
        ResetBusyCursor();
        ShowProgress(QString(), false);
        gbFilter->SetEnabled(true);
        pnlGrid->SetEnabled(true);
        pnlButtons->SetEnabled(true);
        FGenerating = false;
        TrySetFocusGrid();
    });
    gbFilter->SetEnabled(false);
    pnlGrid->SetEnabled(false);
    pnlButtons->SetEnabled(false);
    FCancel = false;
    FGenerating = true;
    if (qrySOHWork)
        qrySOHWork->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM InvSOH"));
    try {
        if (!FInterfacing || !FOpen)
            FStockTakeDate = Now();
        if (FInterfacing)
            ApplyConsumptionChanges();
        QList<std::pair<QString, QVariant>> named;
        const QString sql = ItemQuery(named);
        TSQLParams params;
        for (const auto& [name, value] : named)
            params.push_back({name, value});
        const auto items = OpenQuery(sql, params, ooReRaise);
        int unresolved = 0;
        bool empty = items->IsEmpty();
        const bool noLocation = LocationTracking() && cbLocations->CheckedCount() == 0;
        const bool noType = !FInterfacing && cbTypes->CheckedCount() == 0;
        if (!empty && !noLocation && !noType) {
            ShowProgress(QStringLiteral("Calculating Stock On Hand figures ... Escape key to Cancel"), true);
            const auto work = OpenWorkQueryEx(QStringLiteral("SELECT * FROM InvSOH"), ooLive | ooReRaise);
            const TRecordValueCopier copier(items.get(), work.get(), QString());
            int options = 0;
            if (BatchLines())
                options |= StockBatchOption();
            if (LocationTracking())
                options |= sohByLocation;
            if (FInterfacing && ProgramFlags.HaldenCompanyFlag)
                options |= sohPostingDate;
            const int count = std::max(1, items->RecordCount());
            int done = 0;
            for (items->First(); !items->Eof() && !FCancel; items->Next()) {
                work->Append();
                copier.Copy();
                work->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
                work->FieldByName(QStringLiteral("Consumable"))->SetAsString(items->FieldByName(QStringLiteral("DisplayItem"))->AsString());
                work->FieldByName(QStringLiteral("ConID"))->SetAsInteger(items->FieldByName(QStringLiteral("InvConID"))->AsInteger());
                work->FieldByName(QStringLiteral("Finished"))->SetAsBoolean(items->FieldByName(QStringLiteral("Finished"))->AsInteger() != 0);
                double soh = 0;
                if (FInterfacing && FOpen) {
                    soh = items->FieldByName(QStringLiteral("CalculatedSOH"))->AsFloat();
                    if (FStockTakeDate > 0)
                        work->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(FStockTakeDate);
                } else {
                    soh = CalculateStockOnHand(options, items->FieldByName(QStringLiteral("InvConID"))->AsInteger(),
                                               items->FieldByName(QStringLiteral("BatchNo"))->AsString(), FStockTakeDate,
                                               items->FieldByName(QStringLiteral("LocID"))->AsInteger());
                }
                work->FieldByName(QStringLiteral("SOH"))->SetAsFloat(soh);
                if (FInterfacing) {
                    double value = 0, percent = 0;
                    StockTakeTolerances(work->FieldByName(QStringLiteral("ConID"))->AsInteger(), value, percent);
                    work->FieldByName(QStringLiteral("SOH_Value_Tolerance"))->SetAsFloat(value);
                    work->FieldByName(QStringLiteral("SOH_Percentage_Tolerance"))->SetAsFloat(percent);
                    if (FOpen && !work->FieldByName(QStringLiteral("ObservedSOH"))->IsNull()) {
                        const TStockTakeVariance v = StockTakeVariance(soh, work->FieldByName(QStringLiteral("ObservedSOH"))->AsFloat(),
                                                                       work->FieldByName(QStringLiteral("Cost"))->AsFloat());
                        work->FieldByName(QStringLiteral("QtyVariance"))->SetAsFloat(v.Quantity);
                        work->FieldByName(QStringLiteral("ValueVariance"))->SetAsFloat(v.Value);
                        work->FieldByName(QStringLiteral("PercentVariance"))->SetAsFloat(v.Percent);
                    }
                    if (!StockTakeLineResolved(!work->FieldByName(QStringLiteral("ObservedSOH"))->IsNull(),
                                               work->FieldByName(QStringLiteral("TransactionType"))->AsString(),
                                               !work->FieldByName(QStringLiteral("QtyVariance"))->IsNull(), work->FieldByName(QStringLiteral("Reason"))->AsString()))
                        ++unresolved;
                }
                if (BatchTracking())
                    work->FieldByName(QStringLiteral("Finished"))->SetAsBoolean(std::fabs(soh) <= 0.000001);
                else
                    work->FieldByName(QStringLiteral("Finished"))->SetAsBoolean(false);
                work->Post();
                pg->SetPosition(int(++done * 100 / count));
                QCoreApplication::processEvents();
            }
        }
        if (FCancel) {
            ExecuteWorkSQL(QStringLiteral("DELETE FROM InvSOH"));
            empty = true;
        }
        OpenWork(true);
        const bool listed = !qrySOHWork->IsEmpty();
        grd->SetEnabled(listed);
        qrySOHWork->First();
        if (FInterfacing) {
            FResolved = unresolved == 0;
            if (!FOpen && listed)
                FChanged = true;
        }
        SetButtons(listed || FOpen);
        ShowGenerateNeeds(!FInterfacing && !FCancel);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TInvSOHMaintenance.btnApplyFilterClick()"));
    }
}

QString StockTakeGenerateNeeds(bool locationsShown, bool locationTicked, bool typesShown, bool typeTicked, bool generatedEmpty)
{
    const bool needLocation = locationsShown && !locationTicked;
    const bool needType = typesShown && !typeTicked;
    if (needLocation && needType)
        return QStringLiteral("Tick the storage locations to count in Location and the item types in Type, then press Generate.");
    if (needLocation)
        return QStringLiteral("Tick the storage locations to count in Location, then press Generate.");
    if (needType)
        return QStringLiteral("Tick the item types to count in Type, then press Generate.");
    if (generatedEmpty)
        return QStringLiteral("Nothing was bought into the ticked locations of the ticked types: tick others, then press Generate.");
    return QString();
}

void TInvSOHMaintenance::ShowGenerateNeeds(bool generated)
{
    const bool empty = generated && (!qrySOHWork || !qrySOHWork->Active() || qrySOHWork->IsEmpty());
    lblGenerateNeeds->SetCaption(StockTakeGenerateNeeds(LocationTracking() && cbLocations->Visible(), cbLocations->CheckedCount() > 0,
                                                        !FInterfacing && cbTypes->Visible(), cbTypes->CheckedCount() > 0, empty));
}

void TInvSOHMaintenance::ShowProgress(const QString& text, bool visible)
{
    if (!text.isEmpty())
        lblSOH->SetCaption(text);
    pg->SetPosition(0);
    pnlProgress->SetVisible(visible);
    QCoreApplication::processEvents();
}

void TInvSOHMaintenance::SetButtons(bool listed)
{
    const bool active = FInterfacing ? (FOpen || listed) : listed;
    if (FInterfacing) {
        btnApplyFilter->SetEnabled(!active);
        for (TButton* b : {btnDelete, btnReport, btnPrintForm, btnViewBy, btnCalcVariance})
            b->SetEnabled(active);
        btnClose->SetCaption(active ? QStringLiteral("Save && Exit") : QStringLiteral("Close"));
        const bool rows = qrySOHWork && qrySOHWork->Active() && !qrySOHWork->IsEmpty();
        // The grid's own state: its panel is disabled while the list is generated.
        btnApply->SetEnabled(btnApply->Visible() && rows && grd->isEnabledTo(pnlGrid) && FOpen && FResolved);
    } else {
        btnApply->SetEnabled(listed);
    }
}

void TInvSOHMaintenance::TrySetFocusGrid()
{
    if (grd->Enabled() && grd->isVisible())
        grd->setFocus();
    if (TField* observed = qrySOHWork ? qrySOHWork->FindField(QStringLiteral("ObservedSOH")) : nullptr)
        grd->SetSelectedField(observed);
}

// --- the plain mode's adjustments --------------------------------------------------------------------------

void TInvSOHMaintenance::WriteAdjustments(TDateTime adjustmentDate, bool interfaced, int transactionID)
{
    const auto lines = OpenWorkQueryEx(QStringLiteral("SELECT * FROM InvSOH"), ooReRaise);
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    for (; !lines->Eof(); lines->Next()) {
        TField* observed = lines->FieldByName(QStringLiteral("ObservedSOH"));
        if (observed->IsNull())
            continue;
        const double calculated = lines->FieldByName(QStringLiteral("SOH"))->AsFloat();
        const double counted = observed->AsFloat();
        if (std::fabs(counted - calculated) <= 0.000001)
            continue;
        const int item = lines->FieldByName(QStringLiteral("ConID"))->AsInteger();
        const int loc = lines->FieldByName(QStringLiteral("LocID"))->AsInteger();
        const QString batch = lines->FieldByName(QStringLiteral("BatchNo"))->AsString().trimmed();
        const QString decision = lines->FieldByName(QStringLiteral("TransactionType"))->AsString().trimmed();
        // The item's records of the line's location and batch up to the adjustment.
        QString where = QStringLiteral("((ConID = :Item) OR (VarietyID = :Item2)) AND (TheDate <= :Date) AND (ClientID = :ClientID)");
        TSQLParams params{{"Item", item}, {"Item2", item}, {"Date", double(adjustmentDate), ftDateTime}, {"ClientID", CurrentClientID()}};
        if (LocationTracking()) {
            if (loc > 0) {
                where += QStringLiteral(" AND (LocID = :LocID)");
                params.push_back({"LocID", loc});
            } else {
                where += QStringLiteral(" AND ((LocID IS NULL) OR (LocID <= 0))");
            }
        }
        int type = 0;
        QString chemType;
        GetConsumableAndChemicalTypeCodesForConID(item, type, chemType);
        if (type == -999)
            type = itaCropSeed;
        if (IsBatchNumberMandatory(type, chemType) || UsesNameTheirBatches()) {
            if (batch.isEmpty()) {
                where += QStringLiteral(" AND ((BatchNo IS NULL) OR (BatchNo = '') OR (BatchNo = 'Un-specified'))");
            } else if (batch.compare(UnspecifiedText, Qt::CaseInsensitive) == 0) {
                where += QStringLiteral(" AND ((BatchNo = 'Un-specified') OR (BatchNo = ''))");
            } else {
                where += QStringLiteral(" AND (UCase(Trim(BatchNo)) = :Batch)");
                params.push_back({"Batch", batch.toUpper(), ftString});
            }
        }
        transaction.CheckOpen();
        TSQLParams marks = params;
        marks.push_back({"Finished", std::fabs(counted) <= 0.000001, ftBoolean});
        ExecuteSQL(QStringLiteral("UPDATE Inventory SET Finished = :Finished WHERE ") + where, marks);
        if (interfaced && decision.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0)
            continue;
        const auto latest = OpenQuery(QStringLiteral("SELECT * FROM Inventory WHERE ") + where + QStringLiteral(" ORDER BY TheDate DESC, InventoryID DESC"),
                                      params, ooReRaise);
        if (latest->IsEmpty())
            continue;
        const auto adjustment = OpenQuery(QStringLiteral("SELECT * FROM Inventory WHERE InventoryID = -999"), ooLive | ooReRaise);
        adjustment->Append();
        TRecordValueCopier(latest.get(), adjustment.get(), QStringLiteral("InventoryID,dbPostDate,dbPostUser")).Copy();
        adjustment->FieldByName(QStringLiteral("InventoryID"))->SetAsInteger(GetNextPrimaryID());
        adjustment->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(interfaced ? DateOf(adjustmentDate) : Date());
        adjustment->FieldByName(QStringLiteral("Purchase"))->SetAsBoolean(false);
        adjustment->FieldByName(QStringLiteral("UseThisCost"))->SetAsBoolean(false);
        adjustment->FieldByName(QStringLiteral("Quantity"))->SetAsFloat(counted - calculated);
        adjustment->FieldByName(QStringLiteral("Package"))->SetAsString(QString());
        adjustment->FieldByName(QStringLiteral("MergeJobNo"))->SetAsInteger(GetNextPrimaryID());
        adjustment->FieldByName(QStringLiteral("ExportStatusCode"))->Clear();
        adjustment->FieldByName(QStringLiteral("TransactionType"))->SetAsString(decision);
        adjustment->FieldByName(QStringLiteral("Comment"))->SetAsString(lines->FieldByName(QStringLiteral("Reason"))->AsString().left(50));
        adjustment->FieldByName(QStringLiteral("Finished"))->SetAsBoolean(std::fabs(counted) <= 0.000001);
        SetURIField(adjustment.get(), true);
        transaction.CheckOpen();
        adjustment->Post();
        if (interfaced)
            InsertConsumptionInterfaceRow(transactionID, CurrentClientID(), lines->FieldByName(QStringLiteral("ItemNo"))->AsString(), adjustmentDate,
                                          counted - calculated, QString(), decision, QString(), QString());
    }
    if (interfaced)
        ReleaseConsumptionTrigger(transactionID);
    transaction.Commit();
}

void TInvSOHMaintenance::btnApplyClick()
{
    if (!qrySOHWork || !PostIfEditing(qrySOHWork.get()) || qrySOHWork->IsEmpty())
        return;
    DisableChildControls(this, true);
    ShowProgress(QStringLiteral("Creating Inventory Stock Adjustment Records") + QStringLiteral(" ") + QStringLiteral("...") + QStringLiteral(" ") +
                     QStringLiteral("Please wait"),
                 true);
    const auto restore = qScopeGuard([this] {
        DisableChildControls(this, false);
        ShowProgress(QString(), false);
    });
    try {
        WriteAdjustments(Now(), false, -1);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TInvSOHMaintenance.btnApplyClick()"));
    }
    btnApplyFilterClick();
}

void TInvSOHMaintenance::closeEvent(QCloseEvent* event)
{
    if (FInterfacing && !FSaved && qrySOHWork && qrySOHWork->Active() && !qrySOHWork->IsEmpty() && FChanged) {
        try {
            PostIfEditing(qrySOHWork.get());
            SaveStockTake(false);
            FSaved = true;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("TInvSOHMaintenance.FormClose()"));
        }
    }
    T_KeyForm::closeEvent(event);
}

bool ShowStockTake(int)
{
    PushBusyCursor();
    TInvSOHMaintenance form;
    PopBusyCursor();
    return form.ShowModal() == mrOk;
}
