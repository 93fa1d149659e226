/*
 * Builds the paddock income and expenses listing from one column table. The constructor walks the
 * table and gives each row a heading, a line value, a farm total and a report total, then hooks
 * print handlers onto the columns that overhead sharing changes. Those handlers read Allocate, the
 * line shares and the farm and report sums through the form while it prints, so the options can be
 * set after construction but must be in place before Run. The show function at the end keeps that
 * order: create, set options, run.
 */
#include "Cropping/Reports/Pdk_GM.h"

#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

// One printed column. Field serves three purposes: it is the dataset field read for the line, the
// source of the control names and the name inside the SUM expression, so it must match the query's
// field name exactly. SumMask formats both the farm total and the report total.
struct TPdk_GMColumn {
    const char* Heading;
    const char* Field;
    const char* LineMask;
    const char* SumMask;
};

// Columns print from left to right in this order. In the masks a trailing 0 keeps a digit for a
// zero value, where # alone leaves it out. Masks with three sections give the positive, negative
// and zero forms, and the single blank in the third prints zero as empty.
const TPdk_GMColumn Pdk_GMColumns[] = {
    {"Seed", "Seed", "######", "#######"},
    {"Chem", "Chem", "######", "#######"},
    {"Fert", "Fert", "######", "#######"},
    {"Mach", "Machinery", "######", "#######"},
    {"Contr", "Contract", "######", "#######"},
    {"Fuel", "Fuel", "######", "#######"},
    {"Labour", "Labour", "######", "#######"},
    {"Sundr.", "Sundries", "######", "#######"},
    {"Insur.", "InsCst", "######", "#######"},
    {"Irrig'n", "Irrigation", "######", "#######"},
    {"Other", "OtherCosts", "######0", "#######0"},
    {"Carried", "CarriedCosts", "######", "#######"},
    {"Tot.Cst", "Total", "######0", "#######0"},
    {"Income", "Income", "######", "#######"},
    {"Other", "OtherIncome", "######", "#######"},
    {"Net", "Net", "######0", "#######;-######; "},
    {"Net/Ha", "NetPerHa (Arable)", "#####.##", "######.00;-######.00; "},
};

// Each column also gets a gap of 2, so the 17 columns start at 160, 212, 264 and so on; the last
// starts at 160 + 16 * 52 = 992 and ends at 1042.
const double Pdk_GMWidth = 50;

} // namespace

TPdk_GM::TPdk_GM(TComponent* owner) : TPdkIncExpListing(owner, QStringLiteral("Pdk_GM"))
{
    SetCaption(QStringLiteral("Paddock Income and Expenses : Listed in Total $'s: Grouped by Farms"));
    TQRLabel* pdkHead = ColHead->AddLabel(QStringLiteral("lblPaddock"), QStringLiteral("Paddock"), 0);
    pdkHead->AutoSize = false;
    pdkHead->Width = 110;
    ColHead->AddLabel(QStringLiteral("lblSeason"), QStringLiteral("Season"), 112);
    TQRDBText* pdk = Details->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 0);
    pdk->AutoSize = false;
    pdk->Width = 110;
    Details->AddDBText(QStringLiteral("dbYear"), QStringLiteral("Year"), 112);
    QRGroup2->AddLabel(QStringLiteral("lblFarm"), QStringLiteral("Farm  :"), 0);
    QRGroup2->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 60);
    QRLabel23->SetCaption(QStringLiteral("Farm Totals :"));
    Total->SetCaption(QStringLiteral("Totals :"));
    lblOverheadsNote = PageFooter->AddLabel(QStringLiteral("lblOverheadsNote"), QStringLiteral("Overheads included in Other Costs values"), 300, 2);
    lblOverheadsNote->Enabled = false;

    const QString whole = QStringLiteral("##########");
    double left = 160;
    for (const TPdk_GMColumn& c : Pdk_GMColumns) {
        const QString field = QString::fromLatin1(c.Field);
        // Spaces and brackets are dropped to form control names: "NetPerHa (Arable)" becomes
        // NetPerHaArable.
        const QString id = QString(field).remove(QLatin1Char(' ')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        const bool perArea = field == QLatin1String("NetPerHa (Arable)");
        // The total per area divides summed net by summed area, because adding up per-area values
        // would ignore paddock size. Nets of 1000 on 10 ha and 300 on 30 ha give 1300 / 40 = 32.5,
        // not 100 + 10.
        const QString sum = perArea ? QStringLiteral("SUM([Net])/SUM([Arable Area])") : QStringLiteral("SUM([%1])").arg(field);
        AddHeading(QStringLiteral("lbl") + id + QString::number(int(left)), QString::fromLatin1(c.Heading), left, Pdk_GMWidth);
        TQRDBText* line = AddField(Details, QStringLiteral("db") + id, field, left, Pdk_GMWidth, QString::fromLatin1(c.LineMask));
        TQRExpr* farm = AddTotal(Footer, QStringLiteral("ex") + id, sum, left, Pdk_GMWidth, QString::fromLatin1(c.SumMask));
        TQRExpr* report = AddTotal(Summary, QStringLiteral("exSum") + id, sum, left, Pdk_GMWidth, QString::fromLatin1(c.SumMask));
        // Moves on before the branch below can leave the loop body; otherwise a column without
        // handlers would be overprinted by the next one.
        left += Pdk_GMWidth + 2;
        // With the overheads shared: other and total costs take the share, net and net per area lose it.
        std::function<double(const TSums&)> ofSums;
        std::function<double()> ofLine;
        // The choice goes by field and not by heading, since the heading "Other" stands over both
        // OtherCosts and OtherIncome.
        if (field == QLatin1String("OtherCosts")) {
            ofLine = [this] { return RoundWholeEven(Qry->FieldByName(QStringLiteral("OtherCosts"))->AsFloat() + LineShare); };
            ofSums = [](const TSums& s) { return RoundWholeEven(s.OtherCosts + s.Share); };
        } else if (field == QLatin1String("Total")) {
            // With a stored total of 1200 and a line share of 50 the line prints 1250; a stored
            // net of 300 on the same line prints 250.
            ofLine = [this] { return RoundWholeEven(Qry->FieldByName(QStringLiteral("Total"))->AsFloat() + LineShare); };
            ofSums = [](const TSums& s) { return RoundWholeEven(s.Total + s.Share); };
        } else if (field == QLatin1String("Net")) {
            ofLine = [this] { return RoundWholeEven(Qry->FieldByName(QStringLiteral("Net"))->AsFloat() - LineShare); };
            ofSums = [](const TSums& s) { return RoundCentsEven(s.Net - s.Share); };
        } else if (perArea) {
            ofLine = [this] { return RoundCentsEven(Qry->FieldByName(QStringLiteral("NetPerHa (Arable)"))->AsFloat() - LineSharePerArea); };
        } else {
            // The remaining columns are untouched by overheads and keep their field values and SUM
            // expressions.
            continue;
        }
        // ofLine is captured by value because the local is gone by the time the report prints.
        // Without Allocate the handler leaves v as it came, so the masked field value stands.
        line->OnPrint = [this, ofLine](TQRCustomLabel*, QString& v) {
            if (Allocate)
                v = GeneralNumber(ofLine());
        };
        if (perArea) {
            farm->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(QStringLiteral("##########.00"), NetPerArea(FarmSums) - SharePerArea(FarmSums));
            };
            report->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(QStringLiteral("##########.00"), NetPerArea(ReportSums) - SharePerArea(ReportSums));
            };
        } else {
            // The SUM expressions add up stored values and know nothing of the shares, so with
            // Allocate the total is replaced by one worked out from the accumulated sums.
            farm->OnPrint = [this, ofSums, whole](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(whole, ofSums(FarmSums));
            };
            report->OnPrint = [this, ofSums, whole](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(whole, ofSums(ReportSums));
            };
        }
    }
    DoCreate();
}

// A season of "9999" leaves the caption as it is; any other text is appended to it after a blank.
// The form belongs to this function and is destroyed when it returns.
void ShowPaddockIncExpTotalsReport(const QString& Season, const QString& SQL, bool FullStyle, bool Allocate, int BudgetID)
{
    auto form = std::make_unique<TPdk_GM>(nullptr);
    form->FullStyle = FullStyle;
    form->Allocate = Allocate;
    form->BudgetID = BudgetID;
    form->lblOverheadsNote->Enabled = Allocate;
    form->Run(Season == QLatin1String("9999") ? form->Caption() : form->Caption() + QLatin1Char(' ') + Season, SQL);
}
