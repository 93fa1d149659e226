/*
 * Prints a paddock report of a pasture budget: stock, supplementary feed and fertiliser for each
 * paddock and period that holds data. The work table PB_PaddockRpt supplies only the skeleton of
 * rows (paddock, date, area); the figures are read from the plan in memory while each row prints.
 * The order therefore matters: the table is filled, the form is built with its query, the client
 * parameter is set, and only then is the query opened and previewed. The plan must stay alive and
 * unchanged until the preview returns.
 */
#include "PastureBudget/fmPBPdkRpt.h"

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>

using namespace LSReportBands;

namespace {

const QString ReportCaption = QStringLiteral("Pasture Budgeting Paddock Report");

// Falls back to LU when no name is set, so the density in the total line is not left without a
// unit.
QString LivestockUnitWord()
{
    return LivestockUnitName.isEmpty() ? QStringLiteral("LU") : LivestockUnitName;
}

} // namespace

// Returns the number of rows written. A null plan writes none but still clears the client's
// earlier rows. The delete and the inserts share one transaction, so the set is replaced as a
// whole.
int FillPBPaddockReport(TMasterObj* plan, const QStringList& paddockNames)
{
    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    TTransactionScope transaction(work, StartWriteTransaction(work));
    const TSQLParam client{"ClientID", CurrentClientID()};
    // Limited to the current client, so rows of other clients in the same table stay.
    ExecuteSQLOnDatabase(work, QStringLiteral("DELETE FROM PB_PaddockRpt WHERE ClientID = :ClientID"), {client});
    const std::vector<TDateTime> dates = PBPeriodDates();
    TKeptStatement insert(QStringLiteral("INSERT INTO PB_PaddockRpt (ClientID,PaddockID,Paddock,TheDate,Area) VALUES "
                                         "(:ClientID,:PaddockID,:Paddock,:TheDate,:Area)"),
                          work);
    int written = 0;
    for (int i = 0; plan && i < plan->Paddocks.Count(); ++i) {
        const TPaddockObj* p = plan->Paddocks.Items(i);
        // An empty list selects every paddock; otherwise names match without regard to case.
        if (!paddockNames.isEmpty() && !paddockNames.contains(p->Pdk, Qt::CaseInsensitive))
            continue;
        for (TDateTime d : dates) {
            // Periods without data get no row, so 3 paddocks over 12 periods give at most 36 rows.
            if (!p->HasDataAt(d))
                continue;
            insert.Run({client, {"PaddockID", p->PdkID}, {"Paddock", p->Pdk, ftString}, {"TheDate", PBDay(d), ftDateTime}, {"Area", p->DSEArea.ToDouble(), ftFloat}});
            insert.Done();
            ++written;
        }
    }
    transaction.Commit();
    return written;
}

TfmPBPdkRpt::TfmPBPdkRpt(TMasterObj* plan, TComponent* owner) : T_StdListingForm(owner, QStringLiteral("fmPBPdkRpt")), FPlan(plan)
{
    SetCaption(ReportCaption);
    QR.ReportTitle = ReportCaption;
    QR.PrintIfEmpty = false;
    Qry->SetDatabaseName(TavWorkDBName);
    Qry->SetRequestLive(false);
    // The header band groups on Paddock, so rows of one paddock must arrive next to each other;
    // the date then orders the periods within it. ClientID has to be bound before the query opens.
    Qry->SetSQLText(QStringLiteral("SELECT * \nFROM PB_PaddockRpt\nWHERE ClientID = :ClientID\nORDER BY Paddock, TheDate"));
    DisableBusinessUnitGrouping();
    for (TQRBand* b : {static_cast<TQRBand*>(ProjectHeader), ProjectFooter, static_cast<TQRBand*>(QRGroup2), PdkFooter, Footer, Summary}) {
        b->Enabled = false;
        b->Height = 0;
    }
    ColHead->Height = 20;
    ColHead->Frame.DrawBottom = true;
    ColHead->Font().Bold = true;
    // The left edges and widths of these headings (120/220, 350/200, 560/150) equal those of the
    // three memos in ChildBand1; change both together or the columns drift apart.
    Label(ColHead, QStringLiteral("lblStocking"), QStringLiteral("Stocking"), 120, 220);
    Label(ColHead, QStringLiteral("lblSuppFeed"), QStringLiteral("Supplementary Feed"), 350, 200);
    Label(ColHead, QStringLiteral("lblFertiliser"), QStringLiteral("Fertiliser"), 560, 150);

    PdkGroup->Enabled = true;
    PdkGroup->Expression = QStringLiteral("Qry.Paddock");
    PdkGroup->Height = 20;
    PdkGroup->Font().Bold = true;
    // The paddock's name and area stand alone in the header.
    for (int i = 0; i < PdkGroup->ElementCount(); ++i)
        PdkGroup->Element(i)->Enabled = false;
    // Added after the loop above, which would otherwise disable this label as well.
    lblPdkHeader = Label(PdkGroup, QStringLiteral("lblPdkHeader"), QString(), 0, 400);
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) {
        lblPdkHeader->SetCaption(Qry->FieldByName(QStringLiteral("Paddock"))->AsString() + QStringLiteral(" (")
                                 + FormatFloat(QStringLiteral("0.0"), Qry->FieldByName(QStringLiteral("Area"))->AsFloat()) + QLatin1Char(' ')
                                 + AreaUnitShort() + QLatin1Char(')'));
    };

    Details->Height = 17;
    lblPeriod = Label(Details, QStringLiteral("lblPeriod"), QString(), 10, 200);
    // Fills the memos here because they sit on the child bands that follow this one, and
    // ChildBand2 decides from memTotal's lines whether it prints.
    Details->BeforePrint = [this](TQRBand*, bool&) {
        lblPeriod->SetCaption(PBPeriodCaption(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
        FillMemos();
    };
    const auto memo = [](TQRBand* band, const char* name, double left, double width) {
        auto* m = band->Add<TQRMemo>(QString::fromLatin1(name));
        m->Left = left;
        m->Top = 0;
        m->Width = width;
        m->Height = 15;
        m->AutoStretch = true;
        m->WordWrap = true;
        return m;
    };
    ChildBand1 = Details->ChildBand();
    ChildBand1->Height = 17;
    memStockClass = memo(ChildBand1, "memStockClass", 120, 220);
    memFeed = memo(ChildBand1, "memFeed", 350, 200);
    memFertiliser = memo(ChildBand1, "memFertiliser", 560, 150);
    ChildBand2 = ChildBand1->ChildBand();
    ChildBand2->Height = 17;
    memTotal = memo(ChildBand2, "memTotal", 120, 400);
    ChildBand2->BeforePrint = [this](TQRBand*, bool& printBand) { printBand = !memTotal->Lines.isEmpty(); };
    ClearFooterLines(QR);
    DoCreate();
}

// Rebuilds the memo texts for the query's current row, looking the paddock up in the plan by its
// ID. The memos are reused from row to row, so they are cleared first; with no plan or an unknown
// paddock they stay empty.
void TfmPBPdkRpt::FillMemos()
{
    for (TQRMemo* m : {memStockClass, memFeed, memFertiliser, memTotal})
        m->Lines.clear();
    const int index = FPlan ? FPlan->Paddocks.IndexOfPaddock(Qry->FieldByName(QStringLiteral("PaddockID"))->AsInteger()) : -1;
    if (index < 0)
        return;
    const TPaddockObj* p = FPlan->Paddocks.Items(index);
    const TDateTime d = PBDay(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
    const QString area = AreaUnitShort();
    qint64 total = 0;
    for (int column : {0, 1}) {
        // Raw() counts ten-thousandths, so the integer division drops part animals: 35.5 head is
        // 355000 raw and gives 35. Anything below one head gives 0 and is skipped.
        const qint64 head = p->Tallies.TallySum(2, column, d).Raw() / 10000;
        if (head <= 0)
            continue;
        const int classIndex = FPlan->Budgets.IndexOfStockClass(p->Tallies.StockClassAt(column, d));
        if (classIndex < 0)
            continue;
        memStockClass->Lines << FPlan->Budgets.Items(classIndex)->StockClass + QStringLiteral(": ") + QString::number(head);
        // Reached only for a class that was listed, so the total always equals the sum of the
        // lines above it.
        total += head;
    }
    // Classes of 100 and 50 head with a stored value of 8.5 print as "Total: 150 (8.5 LU/ha)",
    // given those units. The density comes from the paddock's own values and is not worked out
    // from the total.
    if (total > 0)
        memTotal->Lines << QStringLiteral("Total: ") + QString::number(total) + QStringLiteral(" (")
                               + FormatFloat(QStringLiteral("0.0"), p->ValueAt(1, d).ToDouble()) + QLatin1Char(' ') + LivestockUnitWord()
                               + QLatin1Char('/') + area + QLatin1Char(')');
    for (int i = 0; i < p->Supplements.Count(); ++i) {
        const TSupplementObj* s = p->Supplements.Items(i);
        // An exact comparison: a supplement whose date differs even by a time of day from the
        // row's PBDay value is not printed.
        if (double(s->TheDate) != double(d))
            continue;
        // Both kinds print their rate as it is given: kg a hectare of fertiliser, kg a day of feed.
        const QString rate = FormatFloat(QStringLiteral("0.00"), s->Rate.ToDouble());
        // Type 1 goes to the fertiliser column and type 32 to the feed column; other types are not
        // printed. A feed rate of 12.5 reads "12.50 Kg/Day".
        if (s->Type == 1)
            memFertiliser->Lines << s->Consumable + QStringLiteral(": ") + rate + QLatin1Char(' ') + s->UnitCaption() + QLatin1Char('/') + area;
        else if (s->Type == 32)
            memFeed->Lines << s->Consumable + QStringLiteral(": ") + rate + QStringLiteral(" Kg/Day");
    }
}

void RunPBPaddockReport(TMasterObj* plan, const QStringList& paddockNames)
{
    PushBusyCursor();
    auto pop = qScopeGuard([] { ResetBusyCursor(); });
    FillPBPaddockReport(plan, paddockNames);
    TfmPBPdkRpt form(plan);
    form.Qry->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    form.Qry->Open();
    // Declared after the form, so it runs before the form is destroyed, on the early return too.
    const auto close = qScopeGuard([&form] { form.Qry->Close(); });
    if (form.Qry->IsEmpty()) {
        // The cursor is restored by hand before the message waits for the user; dismissing the
        // guard first keeps it from being reset twice.
        pop.dismiss();
        ResetBusyCursor();
        ShowInfoMessage(ReportCaption, QStringLiteral("Please Note"),
                        QStringLiteral("There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again."), 5, 2);
        return;
    }
    form.QRTitle->SetCaption(ReportCaption);
    form.QR.Preview();
}
