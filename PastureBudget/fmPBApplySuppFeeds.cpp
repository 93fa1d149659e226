#include "PastureBudget/fmPBApplySuppFeeds.h"

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <cstdlib>

// --- the arithmetic ---------------------------------------------------------------------------------------

TPBShares PBSplitBalance(Currency balance, int position)
{
    const Currency magnitude = Currency::FromRaw(std::llabs(balance.Raw()));
    TPBShares shares;
    shares.Feed = Currency::FromRaw(qint64(std::nearbyintl((long double)magnitude.Raw() * position / 100.0L)));
    shares.Nitrogen = magnitude - shares.Feed;
    return shares;
}

namespace {

Currency Round2(Currency value)
{
    return Currency(RoundToDecimals(2, value.ToDouble()));
}

// What the actual amount becomes: the recommendation while it was left at 0 or at the recommendation.
Currency FollowRecommendation(Currency actual, Currency currentRecommend, Currency recommend)
{
    const Currency a = Round2(actual);
    return a.Raw() == 0 || a == currentRecommend ? recommend : a;
}

} // namespace

TPBRowFigures PBFeedRow(Currency feedShare, Currency intake, Currency area, int pcnt, Currency feedKgPerDay, Currency actual,
                        Currency currentRecommend)
{
    const Currency dsePerHa = PBDiv(feedShare, intake);
    Currency rec = PBMul(dsePerHa, feedKgPerDay);
    rec = PBRound((long double)rec.ToDouble() * pcnt / 100.0L);
    rec = PBMul(rec, area);
    TPBRowFigures row;
    row.Recommend = Round2(rec);
    row.Actual = Round2(FollowRecommendation(actual, currentRecommend, rec));
    return row;
}

TPBRowFigures PBNitrogenRow(Currency nitrogenShare, Currency response, Currency nitrogenPcnt, Currency actual, Currency currentRecommend)
{
    const Currency nitrogen = PBDiv(nitrogenShare, response);
    const Currency rec = PBDiv(nitrogen, PBRound((long double)nitrogenPcnt.ToDouble() / 100.0L));
    TPBRowFigures row;
    row.Recommend = Round2(rec);
    const Currency a = FollowRecommendation(actual, currentRecommend, rec);
    row.Actual = Round2(a);
    row.Growth = Round2(Currency::FromRaw(qint64(std::nearbyintl((long double)nitrogenPcnt.Raw() / 100.0L * (long double)a.Raw()
                                                                  * (long double)response.Raw() / 100000000.0L))));
    return row;
}

bool PBFeedSharesComplete(int total)
{
    return total == 0 || total == 100;
}

bool PBBudgetingWritable()
{
    TTavPermission* rights = TavPermission();
    return rights && rights->Livestock && rights->Livestock->Budgeting && rights->Livestock->Budgeting->GetWrite() && SessionMayWrite();
}

// --- the dialog ---------------------------------------------------------------------------------------------

namespace {

const QString SuppCaption = QStringLiteral("Supplements for");

// A field's value, 0 when empty.
Currency FieldCurrency(TDataSet* ds, const char* name)
{
    return ds->FieldByName(QLatin1String(name))->AsCurrency();
}

// An amount as it is edited ("#.##"), or shown ("0.00", only while its row is in use).
QString AmountText(TField* f, bool inUse, bool displayText)
{
    if (!displayText)
        return f->IsNull() ? QString() : FormatFloat(QStringLiteral("#.##"), f->AsFloat());
    return inUse ? FormatFloat(QStringLiteral("0.00"), f->AsFloat()) : QString();
}

TColumn* AddColumn(TDBGrid* grid, const char* field, const QString& title, int width, bool readOnly)
{
    TColumn* c = grid->Columns().Add(QString::fromLatin1(field));
    c->SetTitle(title);
    c->SetWidth(width);
    c->SetReadOnly(readOnly);
    return c;
}

} // namespace

TfmPBApplySuppFeeds::TfmPBApplySuppFeeds(TPaddockObj* paddock, TDateTime date, bool readOnly, TComponent* owner)
    : T_KeyDlgForm(owner, QStringLiteral("fmPBApplySuppFeeds")), ReadOnlyDialog(readOnly), FPaddock(paddock), FDate(PBDay(date))
{
    SetCaption(SuppCaption);
    SetDialogLook(*this, 540, 500);
    btHelp->SetVisible(false);
    btOK->SetCaption(QStringLiteral("&OK"));
    btCancel->SetCaption(QStringLiteral("&Cancel"));
    NResponse = PBRound(SafeStrToFloat(GetConfigString(clDataset, QStringLiteral("NResponse"), QStringLiteral("19")), 2));

    pnlTop = new TPanel(this, QStringLiteral("pnlTop"));
    pnlTop->SetBounds(0, 0, 540, 30);
    pnlTop->SetColor(clYellow);
    lblBalance = new TLabel(pnlTop, QStringLiteral("lblBalance"));
    lblBalance->SetBounds(8, 6, 524, 18);
    lblBalance->SetAlignment(taCenter);
    TFont bold = lblBalance->Font();
    bold.Style = fsBold;
    lblBalance->SetFont(bold);

    lbFeed = new TLabel(this, QStringLiteral("lbFeed"), QStringLiteral("Supplementary Feed (100%)"));
    lbFeed->SetBounds(8, 38, 240, 16);
    lblFeed0 = new TLabel(this, QStringLiteral("lblFeed0"), QStringLiteral("0%"));
    lblFeed0->SetBounds(8, 60, 36, 16);
    lblFeed100 = new TLabel(this, QStringLiteral("lblFeed100"), QStringLiteral("100%"));
    lblFeed100->SetBounds(488, 60, 44, 16);
    lblFeed100->SetAlignment(taRightJustify);
    tbSupplement = new TTrackBar(this, QStringLiteral("tbSupplement"));
    tbSupplement->SetBounds(48, 58, 436, 36);
    tbSupplement->SetMin(0);
    tbSupplement->SetMax(100);
    tbSupplement->setPageStep(10);
    tbSupplement->setSingleStep(1);
    tbSupplement->SetFrequency(10);
    tbSupplement->setTickPosition(QSlider::TicksBothSides);
    tbSupplement->SetPosition(50);
    lblNitrogen100 = new TLabel(this, QStringLiteral("lblNitrogen100"), QStringLiteral("100%"));
    lblNitrogen100->SetBounds(8, 78, 36, 16);
    lblNitrogen0 = new TLabel(this, QStringLiteral("lblNitrogen0"), QStringLiteral("0%"));
    lblNitrogen0->SetBounds(496, 78, 36, 16);
    lblNitrogen0->SetAlignment(taRightJustify);
    lbNitrogen = new TLabel(this, QStringLiteral("lbNitrogen"), QStringLiteral("Apply Nitrogen (100%)"));
    lbNitrogen->SetBounds(8, 98, 240, 16);

    memFeed = new TMemTable(this);
    memFeed->SetName(QStringLiteral("memFeed"));
    memFeed->FieldDefs().Add(QStringLiteral("Pcnt"), ftInteger);
    memFeed->FieldDefs().Add(QStringLiteral("Consumable"), ftString, 20);
    memFeed->FieldDefs().Add(QStringLiteral("Recommend"), ftFloat);
    memFeed->FieldDefs().Add(QStringLiteral("Actual"), ftFloat);
    memFeed->FieldDefs().Add(QStringLiteral("ConID"), ftInteger);
    memFeed->FieldDefs().Add(QStringLiteral("Unit"), ftString, 20);
    memFeed->FieldDefs().Add(QStringLiteral("FeedKgPerDay"), ftFloat);
    memFeed->CreateTable();
    if (auto* pcnt = dynamic_cast<TIntegerField*>(memFeed->FieldByName("Pcnt"))) {
        pcnt->SetMinValue(0);
        pcnt->SetMaxValue(100);
    }
    memNitrogen = new TMemTable(this);
    memNitrogen->SetName(QStringLiteral("memNitrogen"));
    memNitrogen->FieldDefs().Add(QStringLiteral("Apply"), ftBoolean);
    memNitrogen->FieldDefs().Add(QStringLiteral("Consumable"), ftString, 20);
    memNitrogen->FieldDefs().Add(QStringLiteral("NitrogenPcnt"), ftFloat);
    memNitrogen->FieldDefs().Add(QStringLiteral("Recommend"), ftFloat);
    memNitrogen->FieldDefs().Add(QStringLiteral("Actual"), ftFloat);
    memNitrogen->FieldDefs().Add(QStringLiteral("Growth"), ftFloat);
    memNitrogen->FieldDefs().Add(QStringLiteral("ConID"), ftInteger);
    memNitrogen->FieldDefs().Add(QStringLiteral("Unit"), ftString, 20);
    memNitrogen->CreateTable();
    for (TMemTable* t : {memFeed, memNitrogen}) {
        for (const char* hidden : {"ConID", "Unit"})
            t->FieldByName(hidden)->SetVisible(false);
        t->FieldByName("Recommend")->SetDisplayFormat(QStringLiteral("0.00"));
        t->FieldByName("Actual")->SetEditFormat(QStringLiteral("#.##"));
    }
    memFeed->FieldByName("FeedKgPerDay")->SetVisible(false);
    memNitrogen->FieldByName("Growth")->SetDisplayFormat(QStringLiteral("0.00"));
    // An amount is shown only for a feed given a share, or a fertiliser applied.
    memFeed->FieldByName("Actual")->OnGetText = [this](TField* f, QString& text, bool displayText) {
        text = AmountText(f, memFeed->FieldByName("Pcnt")->AsInteger() > 0, displayText);
    };
    memNitrogen->FieldByName("Actual")->OnGetText = [this](TField* f, QString& text, bool displayText) {
        text = AmountText(f, memNitrogen->FieldByName("Apply")->AsBoolean(), displayText);
    };
    dsFeed = new TDataSource(this);
    dsFeed->SetDataSet(memFeed);
    dsNitrogen = new TDataSource(this);
    dsNitrogen->SetDataSet(memNitrogen);

    grpFeed = new TGroupBox(this, QStringLiteral("grpFeed"), QStringLiteral("Supplementary Feed"));
    grpFeed->SetBounds(8, 118, 524, 178);
    grdFeed = new TDBGrid(grpFeed, QStringLiteral("grdFeed"));
    grdFeed->SetBounds(8, 18, 508, 104);
    grdFeed->SetTitleLines(2);
    grdFeed->SetDataSource(dsFeed);
    grdFeed->SetOptions(grdFeed->Options() & ~dgIndicator);
    AddColumn(grdFeed, "Pcnt", QStringLiteral("%"), 50, false)->SetSpin(0, 100, 1);
    AddColumn(grdFeed, "Consumable", QStringLiteral("Feed"), 200, true);
    AddColumn(grdFeed, "Recommend", QStringLiteral("Recommended~kg/Day"), 110, true);
    AddColumn(grdFeed, "Actual", QStringLiteral("Actual~kg/Day"), 110, false);
    pnlFeedFooter = new TPanel(grpFeed, QStringLiteral("pnlFeedFooter"));
    pnlFeedFooter->SetBounds(8, 122, 50, 20);
    pnlFeedFooter->SetColor(kxGlobal()->DBGrid.Fixed.Color);
    lblRepeat = new TLabel(grpFeed, QStringLiteral("lblRepeat"), QStringLiteral("Repeat this supplementary feeding for another"));
    lblRepeat->SetBounds(8, 152, 290, 16);
    spnPeriod = new TSpinEdit(grpFeed, QStringLiteral("spnPeriod"));
    spnPeriod->SetBounds(304, 148, 56, 22);
    spnPeriod->SetMinValue(0);
    spnPeriod->SetMaxValue(104);
    spnPeriod->SetValue(0);
    lblRepeat->SetFocusControl(spnPeriod);
    lblPeriod = new TLabel(grpFeed, QStringLiteral("lblPeriod"), PBBudgetInfo.Weekly ? QStringLiteral("weeks") : QStringLiteral("months"));
    lblPeriod->SetBounds(366, 152, 80, 16);

    grpNitrogen = new TGroupBox(this, QStringLiteral("grpNitrogen"), QStringLiteral("Apply Nitrogen"));
    grpNitrogen->SetBounds(8, 300, 524, 150);
    grdNitrogen = new TDBGrid(grpNitrogen, QStringLiteral("grdNitrogen"));
    grdNitrogen->SetBounds(8, 18, 508, 124);
    grdNitrogen->SetTitleLines(2);
    grdNitrogen->SetDataSource(dsNitrogen);
    grdNitrogen->SetOptions(grdNitrogen->Options() & ~dgIndicator);
    AddColumn(grdNitrogen, "Apply", QStringLiteral("Apply"), 46, false)->SetCheckBox();
    AddColumn(grdNitrogen, "Consumable", QStringLiteral("Fertiliser"), 150, true);
    AddColumn(grdNitrogen, "NitrogenPcnt", QStringLiteral("Nitrogen~%"), 70, true);
    AddColumn(grdNitrogen, "Recommend", QStringLiteral("Recommended~kg/Ha"), 90, true);
    AddColumn(grdNitrogen, "Actual", QStringLiteral("Actual~kg/Ha"), 70, false);
    AddColumn(grdNitrogen, "Growth", QStringLiteral("Growth"), 60, true);

    btClear = new TButton(paKeyButtons, QStringLiteral("btClear"), QStringLiteral("C&lear"));
    btClear->SetBounds(8, 8, 83, 25);
    tmrRecalc = new TTimer(this, QStringLiteral("tmrRecalc"));
    tmrRecalc->SetEnabled(false);
    tmrRecalc->SetInterval(500);

    tbSupplement->OnChange = [this](TObject*) { SliderChange(); };
    tmrRecalc->OnTimer = [this](TObject*) {
        tmrRecalc->SetEnabled(false);
        if (!FLoading)
            RecalcRows();
    };
    memFeed->FieldByName("Pcnt")->OnChange = [this](TField*) { RecalcFeedRow(); };
    memNitrogen->FieldByName("Apply")->OnChange = [this](TField*) { RecalcNitrogenRow(true); };
    memNitrogen->FieldByName("Actual")->OnChange = [this](TField*) { RecalcNitrogenRow(true); };
    btClear->OnClick = [this](TObject*) { ClearClick(); };
    btOK->OnClick = [this](TObject*) {
        SetModalResult(mrNone);
        if (Apply())
            SetModalResult(mrOk);
    };

    // The caption, the balance and the rows of the paddock and period.
    const Currency area = FPaddock->DSEArea;
    SetCaption(SuppCaption + QLatin1Char(' ') + PBPeriodCaption(FDate) + QStringLiteral(" - ") + FPaddock->Pdk + QStringLiteral(" (")
               + FormatFloat(QStringLiteral("0.0"), area.ToDouble()) + QLatin1Char(' ') + AreaUnitShort() + QLatin1Char(')'));
    SetBalance(PBRound(FPaddock->Balance(FDate, false).ToDouble()));
    {
        QScopedValueRollback<bool> loading(FLoading, true);
        LoadFeeds();
        LoadNitrogen();
    }
    const bool stocked = FPaddock->Tallies.TallySum(0, 0, FDate).Raw() != 0;
    if (stocked) {
        tbSupplement->blockSignals(true);
        tbSupplement->SetPosition(LoadSliderPosition());
        tbSupplement->blockSignals(false);
    } else {
        tbSupplement->blockSignals(true);
        tbSupplement->SetPosition(0);
        tbSupplement->blockSignals(false);
        for (QWidget* w : std::initializer_list<QWidget*>{tbSupplement, lblFeed0, lblFeed100, lblNitrogen100, lblNitrogen0})
            w->setEnabled(false);
    }
    SliderChange();
    if (ReadOnlyDialog) {
        SetFormReadOnly(this);
        for (TDBGrid* g : {grdFeed, grdNitrogen})
            g->SetReadOnly(true);
        tbSupplement->setEnabled(false);
        spnPeriod->setEnabled(false);
        btClear->setEnabled(false);
    }
    SetActiveControl(tbSupplement->isEnabled() ? static_cast<TControl*>(tbSupplement) : static_cast<TControl*>(grdNitrogen));
    DoCreate();
}

TfmPBApplySuppFeeds::~TfmPBApplySuppFeeds()
{
    tbSupplement->OnChange = nullptr;
    tmrRecalc->OnTimer = nullptr;
    memFeed->FieldByName("Pcnt")->OnChange = nullptr;
    memNitrogen->FieldByName("Apply")->OnChange = nullptr;
    memNitrogen->FieldByName("Actual")->OnChange = nullptr;
}

void TfmPBApplySuppFeeds::SetBalance(Currency balance)
{
    FBalance = balance;
    lblBalance->SetCaption((balance.Raw() >= 0 ? QStringLiteral("Surplus:") : QStringLiteral("Deficit:")) + QLatin1Char(' ')
                           + FormatFloat(QStringLiteral("0.0"), std::fabs(balance.ToDouble())) + QStringLiteral(" kg DM/") + AreaUnitShort()
                           + QStringLiteral("/Day"));
}

void TfmPBApplySuppFeeds::LoadFeeds()
{
    auto q = OpenQuery(QStringLiteral("SELECT Consumables.ConID, Consumables.Consumable, Units.Unit, Consumables.FeedKgPerDay\nFROM Consumables INNER "
                                      "JOIN Units ON Consumables.ApplUnits = Units.UnitID\nWHERE (Consumables.Type=:ATypeID) AND (Units.Type = "
                                      ":AUnitType)\nORDER BY Consumables.Consumable"),
                       {{"ATypeID", 32}, {"AUnitType", QStringLiteral("M"), ftString}}, ooReRaise);
    memFeed->DisableControls();
    const auto enable = qScopeGuard([this] {
        memFeed->First();
        memFeed->EnableControls();
    });
    for (; !q->Eof(); q->Next())
        memFeed->AppendRecord({0, q->FieldByName(QStringLiteral("Consumable"))->AsString(), 0.0, 0.0, q->FieldByName(QStringLiteral("ConID"))->AsInteger(),
                               q->FieldByName(QStringLiteral("Unit"))->AsString(), q->FieldByName(QStringLiteral("FeedKgPerDay"))->AsFloat()});
    const TSupplementListObj& supplements = FPaddock->Supplements;
    if (supplements.Count() == 0 && memFeed->RecordCount() == 1) {
        memFeed->First();
        memFeed->Edit();
        memFeed->FieldByName("Pcnt")->SetAsInteger(100);
        memFeed->Post();
        return;
    }
    for (int i = 0; i < supplements.Count(); ++i) {
        const TSupplementObj* s = supplements.Items(i);
        if (double(s->TheDate) != double(FDate) || s->Type != 32 || !memFeed->Locate(QStringLiteral("ConID"), s->ConID))
            continue;
        memFeed->Edit();
        memFeed->FieldByName("Actual")->SetAsFloat(s->Rate.ToDouble());
        memFeed->FieldByName("Pcnt")->SetAsInteger(int(std::lround(s->ApplyPcnt.ToDouble())));
        memFeed->Post();
    }
}

void TfmPBApplySuppFeeds::LoadNitrogen()
{
    auto q = OpenQuery(QStringLiteral("SELECT Consumables.ConID, Consumables.Consumable, FertNutrList.Percent AS NitrogenPcnt, Units.Unit\nFROM "
                                      "(Consumables INNER JOIN FertNutrList ON Consumables.ConID = FertNutrList.ConId) INNER JOIN Units ON "
                                      "Consumables.ApplUnits = Units.UnitID\nWHERE (FertNutrList.NutrientID=1) AND (Consumables.Type=:ATypeID) AND "
                                      "(FertNutrList.Percent IS NOT NULL) AND (FertNutrList.Percent > 0)\nORDER BY Consumable"),
                       {{"ATypeID", 1}}, ooReRaise);
    memNitrogen->DisableControls();
    const auto enable = qScopeGuard([this] {
        memNitrogen->First();
        memNitrogen->EnableControls();
    });
    for (; !q->Eof(); q->Next())
        memNitrogen->AppendRecord({false, q->FieldByName(QStringLiteral("Consumable"))->AsString(), q->FieldByName(QStringLiteral("NitrogenPcnt"))->AsFloat(),
                                   0.0, 0.0, 0.0, q->FieldByName(QStringLiteral("ConID"))->AsInteger(), q->FieldByName(QStringLiteral("Unit"))->AsString()});
    const TSupplementListObj& supplements = FPaddock->Supplements;
    if (supplements.Count() > 0) {
        for (int i = 0; i < supplements.Count(); ++i) {
            const TSupplementObj* s = supplements.Items(i);
            if (double(s->TheDate) != double(FDate) || s->Type != 1 || !memNitrogen->Locate(QStringLiteral("ConID"), s->ConID))
                continue;
            memNitrogen->Edit();
            memNitrogen->FieldByName("Actual")->SetAsFloat(s->Rate.ToDouble());
            memNitrogen->FieldByName("Apply")->SetAsBoolean(true);
            memNitrogen->Post();
        }
    } else if (memNitrogen->RecordCount() == 1) {
        memNitrogen->First();
        memNitrogen->Edit();
        memNitrogen->FieldByName("Apply")->SetAsBoolean(true);
        memNitrogen->Post();
    }
}

void TfmPBApplySuppFeeds::SliderChange()
{
    tmrRecalc->SetEnabled(false);
    const int position = tbSupplement->Position();
    const TPBShares shares = PBSplitBalance(FBalance, position);
    FeedShare = shares.Feed;
    NitrogenShare = shares.Nitrogen;
    lbFeed->SetCaption(QStringLiteral("Supplementary Feed (%1%)").arg(position));
    lbNitrogen->SetCaption(QStringLiteral("Apply Nitrogen (%1%)").arg(100 - position));
    const bool feed = position != 0 && !ReadOnlyDialog;
    for (QWidget* w : std::initializer_list<QWidget*>{grpFeed, grdFeed, lblRepeat, spnPeriod, lblPeriod})
        w->setEnabled(position != 0);
    spnPeriod->setEnabled(feed);
    for (QWidget* w : std::initializer_list<QWidget*>{grpNitrogen, grdNitrogen})
        w->setEnabled(position != 100);
    tmrRecalc->SetEnabled(true);
}

void TfmPBApplySuppFeeds::RecalcRows()
{
    for (TMemTable* t : {memFeed, memNitrogen}) {
        if (t->IsEmpty())
            continue;
        PostIfEditing(t);
        const TBookmark mark = t->GetBookmark();
        t->DisableControls();
        for (t->First(); !t->Eof(); t->Next()) {
            if (t == memFeed)
                RecalcFeedRow();
            else
                RecalcNitrogenRow(false);
        }
        t->SetBookmark(mark);
        t->EnableControls();
    }
}

int TfmPBApplySuppFeeds::FeedPcntTotal() const
{
    int total = 0;
    TField* pcnt = memFeed->FieldByName("Pcnt");
    for (int row = 0; row < memFeed->RowCount(); ++row)
        total += memFeed->RowValue(row, pcnt).toInt();
    return total;
}

void TfmPBApplySuppFeeds::RecalcFeedRow()
{
    if (FLoading || FCalculating || memFeed->IsEmpty())
        return;
    QScopedValueRollback<bool> calculating(FCalculating, true);
    const TPBRowFigures row = PBFeedRow(FeedShare, GetPBIntake(FDate), FPaddock->DSEArea, memFeed->FieldByName("Pcnt")->AsInteger(),
                                        FieldCurrency(memFeed, "FeedKgPerDay"), FieldCurrency(memFeed, "Actual"), FieldCurrency(memFeed, "Recommend"));
    if (memFeed->State() == dsBrowse)
        memFeed->Edit();
    memFeed->FieldByName("Actual")->SetAsFloat(row.Actual.ToDouble());
    memFeed->FieldByName("Recommend")->SetAsFloat(row.Recommend.ToDouble());
    memFeed->Post();
    pnlFeedFooter->SetCaption(QString::number(FeedPcntTotal()));
}

void TfmPBApplySuppFeeds::RecalcNitrogenRow(bool fromGrid)
{
    if (FLoading || FCalculating || memNitrogen->IsEmpty())
        return;
    QScopedValueRollback<bool> calculating(FCalculating, true);
    const TPBRowFigures row = PBNitrogenRow(NitrogenShare, NResponse, FieldCurrency(memNitrogen, "NitrogenPcnt"), FieldCurrency(memNitrogen, "Actual"),
                                            FieldCurrency(memNitrogen, "Recommend"));
    if (memNitrogen->State() == dsBrowse)
        memNitrogen->Edit();
    memNitrogen->FieldByName("Actual")->SetAsFloat(row.Actual.ToDouble());
    memNitrogen->FieldByName("Recommend")->SetAsFloat(row.Recommend.ToDouble());
    memNitrogen->FieldByName("Growth")->SetAsFloat(row.Growth.ToDouble());
    memNitrogen->Post();
    // One fertiliser a period: ticking one unticks the others.
    if (!fromGrid || !memNitrogen->FieldByName("Apply")->AsBoolean())
        return;
    const int conID = memNitrogen->FieldByName("ConID")->AsInteger();
    const TBookmark mark = memNitrogen->GetBookmark();
    memNitrogen->DisableControls();
    for (memNitrogen->First(); !memNitrogen->Eof(); memNitrogen->Next())
        if (memNitrogen->FieldByName("ConID")->AsInteger() != conID && memNitrogen->FieldByName("Apply")->AsBoolean()) {
            memNitrogen->Edit();
            memNitrogen->FieldByName("Apply")->SetAsBoolean(false);
            memNitrogen->Post();
        }
    memNitrogen->SetBookmark(mark);
    memNitrogen->EnableControls();
}

void TfmPBApplySuppFeeds::ClearClick()
{
    for (TMemTable* t : {memFeed, memNitrogen}) {
        PostIfEditing(t);
        for (t->First(); !t->Eof(); t->Next()) {
            t->Edit();
            if (t == memFeed)
                t->FieldByName("Pcnt")->SetAsInteger(0);
            else
                t->FieldByName("Apply")->SetAsBoolean(false);
            if (t->State() != dsBrowse)
                t->Post();
        }
        t->First();
    }
}

bool TfmPBApplySuppFeeds::CheckFeedShares()
{
    if (tbSupplement->Position() == 0 || PBFeedSharesComplete(FeedPcntTotal()))
        return true;
    ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                    QStringLiteral("Please finish selecting the %1 to use").arg(QStringLiteral("Supplementary Feeding")), 1, 2);
    return false;
}

void TfmPBApplySuppFeeds::WriteSupplements()
{
    const int position = tbSupplement->Position();
    TSupplementListObj& supplements = FPaddock->Supplements;
    // The periods the feeding is repeated in, up to the plan's end.
    std::vector<TDateTime> repeats;
    if (position != 0) {
        TDateTime d = FDate;
        for (int i = 0; i < spnPeriod->Value(); ++i) {
            d = NextPBPeriod(d);
            if (double(d) > double(PBBudgetInfo.EndDate))
                break;
            repeats.push_back(d);
        }
    }
    supplements.DeleteAt(FDate);
    for (TDateTime d : repeats)
        supplements.DeleteFeedsAt(d);
    if (position != 0)
        for (memFeed->First(); !memFeed->Eof(); memFeed->Next()) {
            const int pcnt = memFeed->FieldByName("Pcnt")->AsInteger();
            if (pcnt <= 0)
                continue;
            const int conID = memFeed->FieldByName("ConID")->AsInteger();
            const QString name = memFeed->FieldByName("Consumable")->AsString();
            const Currency feedKg = FieldCurrency(memFeed, "FeedKgPerDay");
            const Currency actual = FieldCurrency(memFeed, "Actual");
            supplements.SetSupplement(conID, name, FDate, 32, Currency(double(pcnt)), feedKg, Currency(), actual, QString());
            for (TDateTime d : repeats)
                supplements.SetSupplement(conID, name, d, 32, Currency(double(pcnt)), feedKg, Currency(), actual, QString());
        }
    if (position != 100)
        for (memNitrogen->First(); !memNitrogen->Eof(); memNitrogen->Next())
            if (memNitrogen->FieldByName("Apply")->AsBoolean())
                supplements.SetSupplement(memNitrogen->FieldByName("ConID")->AsInteger(), memNitrogen->FieldByName("Consumable")->AsString(), FDate, 1,
                                          Currency(100.0), Currency(), FieldCurrency(memNitrogen, "NitrogenPcnt"), FieldCurrency(memNitrogen, "Actual"),
                                          memNitrogen->FieldByName("Unit")->AsString());
    supplements.Modified = true;
}

int TfmPBApplySuppFeeds::LoadSliderPosition() const
{
    auto q = OpenQuery(QStringLiteral("SELECT Position FROM PB_Slider\r\nWHERE (BudgetID = :BudgetID) AND (PdkID = :PdkID) AND (TheDate = :TheDate) "
                                      "AND (ClientID = :ClientID)"),
                       {{"BudgetID", FPaddock->BudgetID}, {"PdkID", FPaddock->PdkID}, {"TheDate", double(FDate), ftDateTime}, PBClientParam()},
                       ooReRaise);
    return q->Eof() || q->Fields().Fields(0)->IsNull() ? 50 : q->Fields().Fields(0)->AsInteger();
}

void TfmPBApplySuppFeeds::SaveSliderPosition()
{
    const TSQLParams key = {{"BudgetID", FPaddock->BudgetID}, {"PdkID", FPaddock->PdkID}, {"TheDate", double(FDate), ftDateTime}, PBClientParam()};
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM PB_Slider WHERE (BudgetID = :BudgetID) AND (PdkID = :PdkID) AND (TheDate = :TheDate) AND (ClientID = "
                              ":ClientID)"),
               key);
    TSQLParams values = key;
    values.push_back({"Position", tbSupplement->Position()});
    ExecuteSQL(QStringLiteral("INSERT INTO PB_Slider (ClientID,BudgetID,PdkID,TheDate,Position) VALUES (:ClientID,:BudgetID,:PdkID,:TheDate,:Position)"),
               values);
    transaction.Commit();
}

bool TfmPBApplySuppFeeds::Apply()
{
    if (ReadOnlyDialog) {
        // Nothing may be written: OK only closes.
        SetModalResult(mrCancel);
        return false;
    }
    for (TDBGrid* g : {grdFeed, grdNitrogen})
        if (g->Editing() && !g->EndCellEdit())
            return false;
    if (!PostIfEditing(memFeed) || !PostIfEditing(memNitrogen))
        return false;
    if (!CheckFeedShares())
        return false;
    // The position first: when the database refuses it, the plan's supplements stay as they were.
    try {
        SaveSliderPosition();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmPBApplySuppFeeds.SaveSliderPosition"));
        return false;
    }
    WriteSupplements();
    return true;
}

bool ShowPBApplySuppFeeds(TPaddockObj* paddock, TDateTime date)
{
    if (!paddock)
        return false;
    auto form = std::make_unique<TfmPBApplySuppFeeds>(paddock, date, !PBBudgetingWritable());
    return form->ShowModal() == mrOk;
}
