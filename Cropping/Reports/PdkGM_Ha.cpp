#include "Cropping/Reports/PdkGM_Ha.h"

#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

struct TPdkGM_HaColumn {
    const char* Heading;
    const char* Field; // per area, on the line
    const char* Sum;   // money, summed for the averages
};

const TPdkGM_HaColumn PdkGM_HaColumns[] = {
    {"Seed", "Seed_Ha", "Seed"},           {"Chem", "Chem_Ha", "Chem"},           {"Fert", "Fert_Ha", "Fert"},
    {"Mach", "Machinery_Ha", "Machinery"}, {"Contr", "Contract_Ha", "Contract"},  {"Fuel", "Fuel_Ha", "Fuel"},
    {"Labour", "Labour_Ha", "Labour"},     {"Sundr.", "Sund_Ha", "Sundries"},      {"Insur.", "InsCst_Ha", "InsCst"},
    {"Irrig'n", "Irri_Ha", "Irrigation"},  {"Other", "OtherCosts_Ha", "OtherCosts"}, {"Carried", "Carried_Ha", "CarriedCosts"},
    {"OHeads", nullptr, nullptr},          {"Tot.Cst", "CostsPerHa", "Total"},     {"Income", "Income_Ha", "Income"},
    {"Other", "OtherIncome_Ha", "OtherIncome"}, {"Net", "NetPerHa (Arable)", "Net"},
};

const double PdkGM_HaWidth = 50;

} // namespace

TPdkGM_Ha::TPdkGM_Ha(TComponent* owner) : TPdkIncExpListing(owner, QStringLiteral("PdkGM_Ha"))
{
    SetCaption(QStringLiteral("Paddock Income and Expenditure : Displayed as $/Ha : Grouped by Farm"));
    HasOverheadsColumn = GetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false);

    TQRLabel* pdkHead = ColHead->AddLabel(QStringLiteral("lblPaddock"), QStringLiteral("Paddock"), 0);
    pdkHead->AutoSize = false;
    pdkHead->Width = 110;
    ColHead->AddLabel(QStringLiteral("lblSeason"), QStringLiteral("Season"), 112);
    TQRDBText* pdk = Details->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 0);
    pdk->AutoSize = false;
    pdk->Width = 110;
    Details->AddDBText(QStringLiteral("dbYear"), QStringLiteral("Year"), 112);
    QRGroup2->AddLabel(QStringLiteral("lblFarm"), QStringLiteral("Farm :"), 0);
    QRGroup2->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 60);
    lblFarmAverages = QRLabel23;
    lblFarmAverages->SetCaption(FarmTerm.isEmpty() ? QStringLiteral("Farm Averages :") : FarmTerm + QStringLiteral(" Averages :"));
    Total->SetCaption(QStringLiteral("Averages :"));

    const QString lineMask = QStringLiteral("#####.0;-#####.0; ");
    const QString footMask = QStringLiteral("######.0;-#####.0; ");
    const QString sumMask = QStringLiteral("######.0;-####.0; ");
    const QString allocMask = QStringLiteral("##########.0");
    double left = 160;
    for (const TPdkGM_HaColumn& c : PdkGM_HaColumns) {
        // Without general overheads the column is left out and the columns to its right close up.
        if (!c.Field && !HasOverheadsColumn)
            continue;
        const QString id = QString::fromLatin1(c.Field ? c.Field : "OHeads").remove(QLatin1Char(' ')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        AddHeading(QStringLiteral("lbl") + id, QString::fromLatin1(c.Heading), left, PdkGM_HaWidth);
        if (!c.Field) {
            lblOHeads = AddValue(Details, QStringLiteral("lblOHeads"), left, PdkGM_HaWidth);
            TQRLabel* farm = AddValue(Footer, QStringLiteral("lblFarmOHeads"), left, PdkGM_HaWidth);
            TQRLabel* report = AddValue(Summary, QStringLiteral("lblReportOHeads"), left, PdkGM_HaWidth);
            lblOHeads->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                v = Allocate ? FormatFloat(allocMask, LineSharePerArea) : QString();
            };
            farm->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                v = Allocate ? FormatFloat(allocMask, SharePerArea(FarmSums)) : QString();
            };
            report->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                v = Allocate ? FormatFloat(allocMask, SharePerArea(ReportSums)) : QString();
            };
            left += PdkGM_HaWidth + 2;
            continue;
        }
        const QString field = QString::fromLatin1(c.Field);
        const QString sum = QStringLiteral("SUM([%1])/SUM([Arable Area])").arg(QString::fromLatin1(c.Sum));
        TQRDBText* line = AddField(Details, QStringLiteral("db") + id, field, left, PdkGM_HaWidth, lineMask);
        TQRExpr* farm = AddTotal(Footer, QStringLiteral("ex") + id, sum, left, PdkGM_HaWidth, footMask);
        TQRExpr* report = AddTotal(Summary, QStringLiteral("exSum") + id, sum, left, PdkGM_HaWidth, sumMask);
        if (field == QLatin1String("CostsPerHa")) {
            // With the overheads shared: total cost per area and the share per area.
            line->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(allocMask, Qry->FieldByName(QStringLiteral("CostsPerHa"))->AsFloat() + LineSharePerArea);
            };
            farm->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(allocMask, (FarmSums.Area == 0 ? 0 : FarmSums.Total / FarmSums.Area) + SharePerArea(FarmSums));
            };
            report->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(allocMask, (ReportSums.Area == 0 ? 0 : ReportSums.Total / ReportSums.Area) + SharePerArea(ReportSums));
            };
        } else if (field == QLatin1String("NetPerHa (Arable)")) {
            line->OnPrint = [this, allocMask](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(allocMask, Qry->FieldByName(QStringLiteral("NetPerHa (Arable)"))->AsFloat() - LineSharePerArea);
            };
            farm->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(QStringLiteral("##########"), NetPerArea(FarmSums) - SharePerArea(FarmSums));
            };
            report->OnPrint = [this](TQRCustomLabel*, QString& v) {
                if (Allocate)
                    v = FormatFloat(QStringLiteral("##########.00"), NetPerArea(ReportSums) - SharePerArea(ReportSums));
            };
        }
        left += PdkGM_HaWidth + 2;
    }
    DoCreate();
}

void ShowPaddockIncExpPerHaReport(const QString& Season, const QString& SQL, bool FullStyle, bool Allocate, int BudgetID)
{
    auto form = std::make_unique<TPdkGM_Ha>(nullptr);
    form->FullStyle = FullStyle;
    form->Allocate = Allocate && form->HasOverheadsColumn;
    form->BudgetID = BudgetID;
    QString title = form->Caption();
    if (Season != QLatin1String("9999"))
        title = (PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm) + QStringLiteral(" Income and Expenditure : Displayed as $/Ha : Grouped by ")
                + (FarmTerm.isEmpty() ? QStringLiteral("Farm") : FarmTerm) + QLatin1Char(' ') + Season;
    form->Run(title, SQL);
}
