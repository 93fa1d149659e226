#pragma once

#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>

class TStringList;

// The multi-client reports over chosen paddocks of one season: 0 the paddock summary, 1 the cropped
// areas, 2 the products consumed.
void RunSelectedPaddocksReport(int Mode);
void ShowCroppedAreasReport();
void ShowProductsConsumedSummary();
// The products consumed by the chosen paddocks (areas from the paddock selector, each with its
// paddock's ID) in the season: only the season's rows of those paddocks are read.
void RunProductsConsumedSummary(const TStringList& areas, const QString& season);
// The SQL of that summary for the client: the actual records of the season and of the paddocks.
QString ProductsConsumedSummarySQL(int clientID, const QString& season, const QList<int>& pdkIDs);
// The season a report over chosen paddocks runs for: the season chosen when it is a positive number,
// else the current year.
QString SelectedPaddocksSeason(const QString& season);
// The paddock summary's keys: each chosen area's key text followed by the season ("North: Home2013").
QStringList PaddockSummaryKeys(const TStringList& areas, const QString& season);

// "Paddock Summary Report": per paddock-season its crop history (the six seasons before and the
// season itself, newest first, with the herbicide groups used), the season's operations in date order
// timed against the first sowing with their cost per area and its total, the weeds found, and the
// season's notes. Over actual records, or over one budget's records.
class TMC_SummaryRep : public T_StdListingForm {
public:
    explicit TMC_SummaryRep(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TMC_SummaryRep"); }

    TkxQuery* qryCropStatsBrowse = nullptr;
    TkxQuery* Applications = nullptr;
    TkxQuery* qryWeeds = nullptr;
    TQRSubDetail* CropHistory = nullptr;
    TQRSubDetail* ApplicationsBand = nullptr;
    TQRSubDetail* WeedsBand = nullptr;
    TQRSubDetail* CommentsBand = nullptr;

    // The chosen keys (paddock, ": ", farm and season with nothing between); no keys: every row.
    QStringList Keys;
    // 0 for actual records, else the budget reported.
    int BudgetID = 0;

    void QryFilterRecord(TDataSet* dataSet, bool& accept);

private:
    void DetailsBeforePrint();
    QString Season;
    int PdkID = 0;
    TDateTime FirstSowing = 0;
    double RunningTotal = 0;
    QString LastTiming;
    TQRLabel* lblFarm = nullptr;
    TQRLabel* lblPdk = nullptr;
    TQRLabel* lblSize = nullptr;
    TQRLabel* lblHistYear = nullptr;
    TQRLabel* lblHistCrop = nullptr;
    TQRLabel* lblHistVariety = nullptr;
    TQRLabel* lblHistYield = nullptr;
    TQRLabel* lblHistArea = nullptr;
    TQRLabel* lblHistCode = nullptr;
    TQRLabel* lblHistGroups = nullptr;
    TQRLabel* lblTiming = nullptr;
    TQRLabel* lblItem = nullptr;
    TQRLabel* lblRate = nullptr;
    TQRLabel* lblUnit = nullptr;
    TQRLabel* lblCostPerHa = nullptr;
    TQRLabel* lblCropCode = nullptr;
    TQRLabel* lblTotal = nullptr;
    TQRLabel* lblWeed = nullptr;
    TQRLabel* lblWeedComment = nullptr;
    TQRLabel* lblNotes = nullptr;
};

// The timing of an operation against the paddock-season's first sowing: "Pre Planting" before it,
// "At Planting" on its day, after it (or without a sowing) the operation's stage, or for the stage
// "_" "Post Planting (" and the month's long name ")".
QString PaddockSummaryTiming(TDateTime date, TDateTime firstSowing, const QString& stage);
// The herbicide groups applied to the paddock in the season: each group without the word "Group",
// trimmed, joined by ", ".
QString PaddockSummaryHerbicideGroups(const QString& farm, const QString& pdk, const QString& year);
// Previews the paddock summary of the chosen keys, titled with the first row's season.
void ShowPaddockSummaryReport(const QStringList& Keys);
// Previews the paddock summary of every paddock of the budget.
void ShowBudgetSummaryReport(int BudgetID);
