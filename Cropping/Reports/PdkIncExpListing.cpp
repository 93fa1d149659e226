#include "Cropping/Reports/PdkIncExpListing.h"

#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

double RoundWholeEven(double value)
{
    return double(Round(value));
}

double RoundCentsEven(double value)
{
    return RoundTo(value, -2);
}

QString GeneralNumber(double value)
{
    return FloatToStr(value);
}

QString MoneyPicture(const QString& picture, double value)
{
    return FormatFloat(QString(picture).replace(QLatin1Char('$'), FormatSettings.CurrencyString), value);
}

TPdkIncExpListing::TPdkIncExpListing(TComponent* owner, const QString& name) : T_StdListingForm(owner, name)
{
    QR.Page.Orientation = poLandscape;
    QR.Font.Size = 8;
    Qry->SetDatabaseName(TavLocalDBName);
    // One level of grouping, by farm; the paddock group is not used.
    for (TQRBand* b : {static_cast<TQRBand*>(PdkGroup), PdkFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    QRGroup2->Expression = QStringLiteral("Qry.Farm");
    QRGroup2->Height = 18;
    Footer->Height = 18;
    Summary->Height = 20;
    QR.BeforePrint = [this](TQuickRep*, bool&) { ReportSums = FarmSums = TSums(); };
    QRGroup2->BeforePrint = [this](TQRBand*, bool&) { FarmSums = TSums(); };
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        LineShare = ShareOfCurrentRow();
        const double area = Qry->FieldByName(QStringLiteral("Arable Area"))->AsFloat();
        LineSharePerArea = area == 0 ? 0 : LineShare / area;
        for (TSums* s : {&FarmSums, &ReportSums}) {
            s->Share += LineShare;
            s->Area += area;
            s->Total += Qry->FieldByName(QStringLiteral("Total"))->AsFloat();
            s->Net += Qry->FieldByName(QStringLiteral("Net"))->AsFloat();
            s->OtherCosts += Qry->FieldByName(QStringLiteral("OtherCosts"))->AsFloat();
        }
        printBand = FullStyle;
    };
}

double TPdkIncExpListing::OverheadTotal(int clientID, const QString& season)
{
    const QString key = QString::number(clientID) + QLatin1Char('|') + season;
    auto it = FOverheadTotals.constFind(key);
    if (it != FOverheadTotals.constEnd())
        return it.value();
    const double total = GetOnFarmOverheadsTotalValue(BudgetID, season, -999, QStringLiteral("(ClientID = %1)").arg(clientID));
    FOverheadTotals.insert(key, total);
    return total;
}

double TPdkIncExpListing::ShareOfCurrentRow()
{
    if (!Allocate || !Qry->FieldByName(QStringLiteral("IsCurrent"))->AsBoolean())
        return 0;
    if (FTotalArea < 0)
        FTotalArea = GetTotalPaddockArea(0, QStringLiteral("AArea"), QString());
    return CalculateProRateredOverheadTotalForArea(
        OverheadTotal(Qry->FieldByName(QStringLiteral("ClientID"))->AsInteger(), Qry->FieldByName(QStringLiteral("Year"))->AsString()),
        Qry->FieldByName(QStringLiteral("Arable Area"))->AsFloat(), FTotalArea);
}

double TPdkIncExpListing::SharePerArea(const TSums& sums)
{
    return sums.Area == 0 ? 0 : sums.Share / sums.Area;
}

double TPdkIncExpListing::NetPerArea(const TSums& sums)
{
    return sums.Area == 0 ? 0 : sums.Net / sums.Area;
}

TQRLabel* TPdkIncExpListing::AddHeading(const QString& name, const QString& caption, double left, double width)
{
    TQRLabel* l = ColHead->AddLabel(name, caption, left);
    l->AutoSize = false;
    l->Width = width;
    l->Alignment = taRightJustify;
    return l;
}

TQRDBText* TPdkIncExpListing::AddField(TQRBand* band, const QString& name, const QString& field, double left, double width, const QString& mask)
{
    TQRDBText* t = band->AddDBText(name, field, left);
    t->AutoSize = false;
    t->Width = width;
    t->Alignment = taRightJustify;
    t->Mask = mask;
    return t;
}

TQRExpr* TPdkIncExpListing::AddTotal(TQRBand* band, const QString& name, const QString& expression, double left, double width, const QString& mask)
{
    TQRExpr* e = band->AddExpr(name, expression, left);
    e->AutoSize = false;
    e->Width = width;
    e->Alignment = taRightJustify;
    e->Mask = mask;
    e->ResetAfterPrint = band == Footer;
    return e;
}

TQRLabel* TPdkIncExpListing::AddValue(TQRBand* band, const QString& name, double left, double width)
{
    TQRLabel* l = band->AddLabel(name, QString(), left);
    l->AutoSize = false;
    l->Width = width;
    l->Alignment = taRightJustify;
    return l;
}

void TPdkIncExpListing::Run(const QString& title, const QString& sql)
{
    PushBusyCursor();
    const auto done = qScopeGuard([this] {
        ResetBusyCursor();
        Qry->Close();
    });
    QRTitle->SetCaption(title);
    QR.ReportTitle = title;
    // Only the chosen seasons are read (bound, in the statement) rather than every season's rows
    // filtered here; the filter below still takes the chosen farms and paddocks.
    QString text = sql;
    TSQLParams seasons;
    if (ChosenSeasons && ChosenSeasons->Count() > 0) {
        QStringList names;
        for (int i = 0; i < ChosenSeasons->Count(); ++i) {
            names << QStringLiteral(":Season%1").arg(i);
            seasons.emplace_back(QStringLiteral("Season%1").arg(i), ChosenSeasons->Strings(i), ftString);
        }
        InsertSQLWhere(text, QStringLiteral("([Year] IN (%1))").arg(names.join(QStringLiteral(", "))));
    }
    // The overhead centres themselves are left out while their costs are shared to the paddocks, so
    // that no cost is counted twice.
    if (!ChosenAreas || ChosenAreas->Count() == 0) {
        // Every farm and paddock: the statement alone chooses the rows, and they are read once for
        // each pass of the report rather than all held (a listing of every paddock does not hold its
        // thousands of rows).
        if (Allocate)
            InsertSQLWhere(text, QStringLiteral("(FarmID <> -20)"));
        Qry->SetSQLText(text);
        BindSQLParams(Qry, seasons);
        Qry->SetRequestLive(false);
        Qry->SetUniDirectional(true);
    } else {
        Qry->SetSQLText(text);
        BindSQLParams(Qry, seasons);
        Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) {
            accept = RecordMatchesSelections(d, QStringLiteral("Farm;Pdk;Year"))
                     && !(Allocate && d->FieldByName(QStringLiteral("FarmID"))->AsInteger() == -20);
        });
        Qry->SetFiltered(true);
    }
    OpenDataset(Qry);
    ResetBusyCursor();
    QR.Preview();
}
