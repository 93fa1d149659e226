/*
 * Builds and previews a listing that prints one line per consumable, with its summed quantity and
 * cost. Two run functions share one form class: the first composes its SQL from a mode and a
 * season or date range and opens it unfiltered, while the second takes finished SQL and lets the
 * form's record filter keep the chosen paddocks of one season. Title, SQL and, in the second case,
 * the keys have to be in place before the query opens, because the filter reads the keys while
 * rows are fetched. The form lives only as long as the call, and a scope guard closes its query on
 * every way out.
 */
#include "Reports/ConsumablesReport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

// Reshapes the bands of the standard listing. Rows pass through a detail band of height 0, and the
// footer of the innermost group prints the line, because only there are the sums complete. Groups
// break when their expression changes between neighbouring rows, so the query has to deliver the
// rows of one consumable together.
TConsumablesReportForm::TConsumablesReportForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("ConsumablesReportForm"))
{
    SetCaption(QStringLiteral("Products Consumed"));
    QRTitle->SetCaption(Caption());
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    // The handler is attached for both kinds of run, but it takes effect only while the query's
    // Filtered is on, which the run functions decide.
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { QryFilterRecord(d, accept); });
    lblProduct = ColHead->AddLabel(QStringLiteral("lblProduct"), QStringLiteral("Product"), 20);
    lblUnits = ColHead->AddLabel(QStringLiteral("lblUnits"), QStringLiteral("Total Units"), 330);
    lblUnits->Alignment = taRightJustify;
    lblCost = ColHead->AddLabel(QStringLiteral("lblCost"), QStringLiteral("Cost"), 560);
    lblCost->Alignment = taRightJustify;

    QRGroup2->Expression = QStringLiteral("Qry.SortOrder");
    dbType = QRGroup2->AddDBText(QStringLiteral("dbType"), QStringLiteral("Type"), 0);
    Footer->Enabled = false;
    Footer->Height = 0;
    // The consumable's group: its footer is the report's line.
    PdkGroup->Expression = QStringLiteral("Qry.Consumable");
    PdkGroup->Height = 0;
    QRLabel22->Enabled = false;
    QRLabel21->Enabled = false;
    PdkFooter->Frame.DrawTop = false;
    PdkFooter->Height = 17;
    dbConsumable = PdkFooter->AddDBText(QStringLiteral("dbConsumable"), QStringLiteral("Consumable"), 20);
    exQty = PdkFooter->AddExpr(QStringLiteral("exQty"), QStringLiteral("Sum(qry.qty)"), 250);
    exQty->AutoSize = false;
    exQty->Width = 150;
    exQty->Alignment = taRightJustify;
    exQty->Mask = QStringLiteral("#,##0.00");
    // Without the reset the sum would run on into the next consumable: quantities of 5 and 3 would
    // print as 5 and 8.
    exQty->ResetAfterPrint = true;
    dbUnit = PdkFooter->AddDBText(QStringLiteral("dbUnit"), QStringLiteral("LongUnit"), 405);
    exCost = PdkFooter->AddExpr(QStringLiteral("exCost"), QStringLiteral("Sum(qry.totcst)"), 480);
    exCost->AutoSize = false;
    exCost->Width = 110;
    exCost->Alignment = taRightJustify;
    exCost->Mask = QStringLiteral("%m");
    exCost->ResetAfterPrint = true;
    // The two headings stand over the right edges of their values.
    lblUnits->Left = exQty->Left + exQty->Width - lblUnits->Width;
    // The cost values end at 480 + 110 = 590, so the heading starts at 590 less its own width.
    // This replaces the position given when the label was added.
    lblCost->Left = exCost->Left + exCost->Width - lblCost->Width;
    Details->Height = 0;
    for (TQRBand* b : {Summary, static_cast<TQRBand*>(ProjectHeader), ProjectFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    DoCreate();
}

// Without a key list every row passes. With one, the row's year must equal the season and its
// "paddock: farm" text must be in KeySet, so an empty list lets nothing through. Paddock "Top" of
// farm "Hill" is looked up as "top: hill" when the list ignores case.
void TConsumablesReportForm::QryFilterRecord(TDataSet* dataSet, bool& accept)
{
    accept = true;
    if (!Keys)
        return;
    if (dataSet->FieldByName("Year")->AsString() != Season) {
        accept = false;
        return;
    }
    const QString key = dataSet->FieldByName("Pdk")->AsString() + QStringLiteral(": ") + dataSet->FieldByName("Farm")->AsString();
    // The keys compare as the list's IndexOf compares them.
    accept = KeySet.contains(Keys->CaseSensitive() ? key : key.toLower());
}

// Mode 1 joins PABR to test its type and season and ignores the PABRID argument; the other modes
// select by that ID. Mode 3 adds no season condition of its own, so with a season above 0 it is
// limited by neither season nor dates.
QString ProductsConsumedSQL(int PABRID, int Mode, int Season, TDateTime FromDate, TDateTime ToDate)
{
    QString sql = QStringLiteral("SELECT ConsumablesTotal.* FROM ConsumablesTotal ");
    if (Mode == 1)
        sql += QStringLiteral("INNER JOIN PABR ON ConsumablesTotal.PABRID = PABR.PABRID ");
    sql += QStringLiteral("WHERE (ConsumablesTotal.ClientID = ") + QString::number(CurrentClientID()) + QStringLiteral(") ");
    if (Mode == 1) {
        sql += QStringLiteral("AND (PABR.PABRType = 1) ");
        if (Season > 0)
            sql += QStringLiteral("AND (PABR.Season = ") + Quote(QString::number(Season)) + QStringLiteral(")");
    } else {
        sql += QStringLiteral("AND (ConsumablesTotal.PABRID = ") + QString::number(PABRID) + QStringLiteral(") ");
        if (Mode == 2 && Season > 0)
            sql += QStringLiteral("AND (ConsumablesTotal.[Year] = ") + Quote(QString::number(Season)) + QStringLiteral(") ");
    }
    if (Season == 0 && FromDate > 0 && ToDate > 0)
        sql += QStringLiteral("AND (ConsumablesTotal.TheDate BETWEEN ") + DateToSQLStr(false, FromDate) + QStringLiteral(" AND ") +
               DateToSQLStr(false, ToDate) + QStringLiteral(") ");
    return sql + QStringLiteral("ORDER BY ConsumablesTotal.[Type], ConsumablesTotal.Consumable");
}

QString ProductsConsumedTitle(const QString& reportTitle, const QString& BudgetName, int Mode, int Season, TDateTime FromDate,
                              TDateTime ToDate)
{
    if (Mode == 3)
        return reportTitle + QStringLiteral(" for Budget: ") + BudgetName;
    QString title = Mode == 1 ? QStringLiteral("Recommended Consumables Required") : QStringLiteral("Planned Consumables Required");
    if (Season > 0)
        return title + QStringLiteral(" for Season: ") + QString::number(Season);
    return title + QStringLiteral(" ") + QStringLiteral("Between %1 and %2: ").arg(DateToStr(FromDate), DateToStr(ToDate));
}

void RunProductsConsumedReport(int PABRID, const QString& BudgetName, int Mode, int Season, TDateTime FromDate, TDateTime ToDate)
{
    PushBusyCursor();
    auto form = std::make_unique<TConsumablesReportForm>(nullptr);
    // Declared after the form, so it runs before the form is destroyed, also when opening the
    // query throws.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
    });
    form->QRTitle->SetCaption(ProductsConsumedTitle(form->QRTitle->Caption, BudgetName, Mode, Season, FromDate, ToDate));
    form->QR.ReportTitle = form->QRTitle->Caption;
    form->Qry->SetSQLText(ProductsConsumedSQL(PABRID, Mode, Season, FromDate, ToDate));
    form->Qry->SetFiltered(false);
    OpenDataset(form->Qry);
    // The cursor goes back before the preview opens, not only when the guard runs after it.
    ResetBusyCursor();
    form->QR.Preview();
}

void ShowProductsConsumedSummaryReport(const QString& SqlText, const QString& Season, const TStringList& Keys)
{
    PushBusyCursor();
    auto form = std::make_unique<TConsumablesReportForm>(nullptr);
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
    });
    form->Keys = std::make_unique<TStringList>();
    form->Keys->Assign(Keys);
    // The keys must be folded here just as QryFilterRecord folds the row's key, or no row would
    // match.
    for (int i = 0; i < form->Keys->Count(); ++i)
        form->KeySet.insert(form->Keys->CaseSensitive() ? form->Keys->Strings(i) : form->Keys->Strings(i).toLower());
    form->Season = Season;
    QString title = form->Caption();
    // Season "9999" is left out of the title; the record filter still compares with it.
    if (Season != QLatin1String("9999"))
        title += QStringLiteral(" ") + Season;
    form->QRTitle->SetCaption(title + QStringLiteral(" (Summary)"));
    form->QR.ReportTitle = form->QRTitle->Caption;
    form->Qry->SetSQLText(SqlText);
    form->Qry->SetFiltered(true);
    OpenDataset(form->Qry);
    ResetBusyCursor();
    form->QR.Preview();
}
