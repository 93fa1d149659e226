#pragma once

#include "Reports/StdListingForm.h"

#include <QHash>
#include <QString>

// What the paddock income and expense listings share: one line per paddock-season of the totals view
// (or of a budget's), the choices of the report selector as the record filter, and, when asked, each
// current paddock's share of the general overheads (the overhead centres' season total in proportion
// to arable area) added to its costs and taken off its net, with running farm and report totals of
// the shares and of the figures the shares change.
class TPdkIncExpListing : public T_StdListingForm {
public:
    TPdkIncExpListing(TComponent* owner, const QString& name);

    // Add the overhead shares to the figures.
    bool Allocate = false;
    // Print the paddock lines (off: only the farm footers and the report summary).
    bool FullStyle = true;
    // The budget reported (0 for actual records): its overhead total is the one shared.
    int BudgetID = 0;

    // Running sums of a farm group and of the report.
    struct TSums {
        double Share = 0;
        double Area = 0;
        double Total = 0;
        double Net = 0;
        double OtherCosts = 0;
    };
    TSums FarmSums;
    TSums ReportSums;
    // The current line's overhead share and that share per unit of arable area (0 without area).
    double LineShare = 0;
    double LineSharePerArea = 0;

    // The line's share: nothing for a paddock that is not current or when not allocating.
    double ShareOfCurrentRow();
    // The sums' share per unit of their area (0 without area) and their net per area.
    static double SharePerArea(const TSums& sums);
    static double NetPerArea(const TSums& sums);

    // Right-justified heading and value columns: the heading in ColHead and an element per band given.
    TQRLabel* AddHeading(const QString& name, const QString& caption, double left, double width);
    TQRDBText* AddField(TQRBand* band, const QString& name, const QString& field, double left, double width, const QString& mask);
    TQRExpr* AddTotal(TQRBand* band, const QString& name, const QString& expression, double left, double width, const QString& mask);
    TQRLabel* AddValue(TQRBand* band, const QString& name, double left, double width);

    // Sets the title, runs the SQL with the selector's choices as the filter under the busy cursor and
    // previews the listing; the query is closed afterwards.
    void Run(const QString& title, const QString& sql);

private:
    double OverheadTotal(int clientID, const QString& season);
    double FTotalArea = -1;
    QHash<QString, double> FOverheadTotals;
};

// A figure rounded to whole money units and to cents, halves to the even neighbour.
double RoundWholeEven(double value);
double RoundCentsEven(double value);
// The general number format of a figure (no mask).
QString GeneralNumber(double value);
// A FormatFloat picture with "$" standing for the country's currency symbol.
QString MoneyPicture(const QString& picture, double value);
