/*
 * Builds the ranked variant of the paddock income and expenses listing: one flat list with report
 * totals and no farm sections. Columns come from a table with fixed positions, and a column
 * without a total mask gets neither a total nor print handlers. Where overheads are shared, the
 * handlers replace the line and report values at print time from the line shares and ReportSums.
 * The ranking itself is not made here but comes from the sort order of the SQL handed to the show
 * function, which must set the options before Run.
 */
#include "Cropping/Reports/Pdk_GM1.h"

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

// Left and Width are given per column here, so moving or widening one means checking its
// neighbours by hand. Field must match the query's field name, as it is also used in the SUM
// expression.
struct TPdk_GM1Column {
    const char* Heading;
    const char* Field;
    double Left;
    double Width;
    const char* LineMask;
    const char* SumMask; // empty: no total
};

// The gap between 340, where the area column ends, and 400, where total costs begin, holds the
// season column that the constructor places at 350.
const TPdk_GM1Column Pdk_GM1Columns[] = {
    {"Area (arable)", "Arable Area", 260, 80, "#########.##", ""},
    {"Total Costs", "Total", 400, 90, "#########;-#########; ", "$#########;-$#########; "},
    {"Prod. Income", "Income", 492, 90, "#########;-#########; ", "$#########;-$#########; "},
    {"Other Income", "OtherIncome", 584, 90, "#########;-#########; ", "$#########;-$#########; "},
    {"Net", "Net", 676, 90, "#########;-#########; ", "$#########;-$#########; "},
    {"Net/Ha", "NetPerHa (Arable)", 768, 90, "#########.00;-#########.00; ", "$#########.00;-$#########.00; "},
};

} // namespace

TPdk_GM1::TPdk_GM1(TComponent* owner) : TPdkIncExpListing(owner, QStringLiteral("Pdk_GM1"))
{
    SetCaption(QStringLiteral("Paddock Income and Expenses : Listed in Total $'s: Ranked By Net $/Ha"));
    // Lines are ordered across farms, so one farm's paddocks can lie scattered through the list
    // and a farm heading or subtotal would have no block to belong to. Both bands are switched off
    // and given no height. The cast gives the braced list a single element type.
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // Farm and paddock start 100 apart and are fixed at 98 wide, which keeps a long farm name out
    // of the paddock column.
    for (const auto& [caption, field, left] : {std::tuple{"Farm", "Farm", 0}, std::tuple{"Paddock", "Pdk", 100}}) {
        ColHead->AddLabel(QStringLiteral("lbl") + QString::fromLatin1(field), QString::fromLatin1(caption), left);
        TQRDBText* t = Details->AddDBText(QStringLiteral("db") + QString::fromLatin1(field), QString::fromLatin1(field), left);
        t->AutoSize = false;
        t->Width = 98;
    }
    ColHead->AddLabel(QStringLiteral("lblYear"), QStringLiteral("Season"), 350);
    Details->AddDBText(QStringLiteral("dbYear"), QStringLiteral("Year"), 350);
    lblOverheadsNote = PageFooter->AddLabel(QStringLiteral("lblOverheadsNote"), QStringLiteral("Overheads included in Total Costs values"), 300, 2);
    lblOverheadsNote->Enabled = false;
    for (const TPdk_GM1Column& c : Pdk_GM1Columns) {
        const QString field = QString::fromLatin1(c.Field);
        const QString id = QString(field).remove(QLatin1Char(' ')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        AddHeading(QStringLiteral("lbl") + id, QString::fromLatin1(c.Heading), c.Left, c.Width);
        TQRDBText* line = AddField(Details, QStringLiteral("db") + id, field, c.Left, c.Width, QString::fromLatin1(c.LineMask));
        // An empty total mask ends the work on the column here, so such a column can have no
        // overhead handler either. That suits the area, which sharing does not change.
        if (!*c.SumMask)
            continue;
        // Net per area has its own total, summed net over summed area, since per-area values of
        // paddocks of different size cannot be added.
        const bool perArea = field == QLatin1String("NetPerHa (Arable)");
        TQRExpr* report = AddTotal(Summary, QStringLiteral("exSum") + id,
                                   perArea ? QStringLiteral("SUM([Net])/SUM([Arable Area])") : QStringLiteral("SUM([%1])").arg(field), c.Left,
                                   c.Width, QString::fromLatin1(c.SumMask));
        // With the overheads shared: total costs take the share, net and net per area lose it.
        if (field == QLatin1String("Total")) {
            // A stored total of 5000 with a share of 200 prints as 5200, and the net handler below
            // takes the same 200 off. Without Allocate the value formatted by the column's mask is
            // left alone.
            line->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = GeneralNumber(RoundWholeEven(Qry->FieldByName(QStringLiteral("Total"))->AsFloat() + LineShare));
            };
            // The report total has to include the shares as well, or it would not agree with the
            // lines above it; the expression behind it sums stored values only.
            report->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = MoneyPicture(QStringLiteral("$##########"), RoundWholeEven(ReportSums.Total + ReportSums.Share));
            };
        } else if (field == QLatin1String("Net")) {
            line->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = GeneralNumber(RoundWholeEven(Qry->FieldByName(QStringLiteral("Net"))->AsFloat() - LineShare));
            };
            report->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = MoneyPicture(QStringLiteral("$##########"), RoundCentsEven(ReportSums.Net - ReportSums.Share));
            };
        } else if (perArea) {
            // Uses the share per area and not the line's whole share, because the stored value is
            // already per area.
            line->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = GeneralNumber(RoundCentsEven(Qry->FieldByName(QStringLiteral("NetPerHa (Arable)"))->AsFloat() - LineSharePerArea));
            };
            // The shared figure is written with the %m money format in place of the column's mask.
            report->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = Format(QStringLiteral("%m"), {NetPerArea(ReportSums) - SharePerArea(ReportSums)});
            };
        }
    }
    DoCreate();
}

// There is no style choice here, unlike the listing grouped by farm. A season of "9999" adds
// nothing to the caption, other text follows it after a blank. The note about overheads is shown
// only when they are shared.
void ShowPaddockIncExpRankedReport(const QString& Season, const QString& SQL, bool Allocate, int BudgetID)
{
    auto form = std::make_unique<TPdk_GM1>(nullptr);
    form->Allocate = Allocate;
    form->BudgetID = BudgetID;
    form->lblOverheadsNote->Enabled = Allocate;
    form->Run(Season == QLatin1String("9999") ? form->Caption() : form->Caption() + QLatin1Char(' ') + Season, SQL);
}
