#pragma once

#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QSet>

class TButton;
class TCheckBox;
class TGroupBox;

// What a recommendation report shows besides its lines; kept per user.
struct TRecommendationReportOptions {
    bool ChemActives = false;
    bool TotalWater = false;
    bool ChemTargets = false;
    bool ContactInfo = true;
    bool TimingInfo = true;
    bool ReportLogo = true;
    static TRecommendationReportOptions Load();
    void Save() const;
};

// "Paddock Recommendations": recommendation jobs as advice sheets for the client, one section per job
// with the client's contact details, the recommendation's number and season, the farms, paddocks and
// crops of the job, its timing and spray instructions, a line per recommended product or action, and
// the job's notes as comments.
class TPdkYearRecRpt : public T_StdListingForm {
public:
    TPdkYearRecRpt(TComponent* owner, const TRecommendationReportOptions& Options);
    QString ClassName() const override { return QStringLiteral("TPdkYearRecRpt"); }

    // One job (the lines of one paddock when a name is given), or every job dated within the span.
    void SetJob(int JobNo, const QString& PdkName);
    void SetDateSpan(TDateTime From, TDateTime To, bool PageBreak);

    TQRLabel* lblTitle = nullptr;
    TQRLabel* lblRecNumber = nullptr;
    TQRLabel* lblTradingName = nullptr;
    TQRLabel* lblContact = nullptr;
    TQRLabel* lblAddress = nullptr;
    TQRLabel* lblPhone = nullptr;
    TQRLabel* lblEmail = nullptr;
    TQRMemo* memFarmPdk = nullptr;
    TQRMemo* memCrops = nullptr;
    TQRLabel* lblTiming = nullptr;
    TQRLabel* lblRecheck = nullptr;
    TQRLabel* lblCropStage = nullptr;
    TQRLabel* lblRecommendations = nullptr;
    TQRMemo* memSpray = nullptr;
    TQRLabel* lblPer100Head = nullptr;
    TQRLabel* lblCFHead = nullptr;
    TQRLabel* lblRateHead = nullptr;
    TQRLabel* lblActivity = nullptr;
    TQRLabel* lblItem = nullptr;
    TQRLabel* lblRate = nullptr;
    TQRLabel* lblUnit = nullptr;
    TQRLabel* lblPer100 = nullptr;
    TQRLabel* lblCF = nullptr;
    TQRLabel* lblTotalQty = nullptr;
    TQRMemo* memTargets = nullptr;
    TQRMemo* memActives = nullptr;
    TQRLabel* lblApplied = nullptr;
    TQRMemo* memComments = nullptr;

    // The total quantity of a line: the rate over the job's area, by the band and configuration
    // percentages; empty without a rate above 0.
    static QString TotalQuantityText(const Variant& Rate, double JobArea, double BandPC, double ConfigPC);
    // The spray instruction lines of a chemical job from its machinery items and the spray values.
    QString SprayInstructions(int JobNo);

private:
    void JobHeader(int JobNo);
    void DetailLine(bool& PrintBand);
    TRecommendationReportOptions FOptions;
    bool FDateSpan = false;
    QString FPdkName;
    QString FJobCondition;
    TSQLParams FJobParams;
    bool FChemicalJob = false;
    double FJobArea = 0;
    double FBandPC = 100, FConfigPC = 100;
    bool FPrintedJob = false;
    QSet<QString> FPrintedItems;
};

// "Report Options...": the report of one recommendation job with its six display options; nothing
// for a job number of 0 or less.
class Trep_PdkRexForm : public TForm {
public:
    Trep_PdkRexForm(TComponent* owner, int JobNo);
    QString ClassName() const override { return QStringLiteral("Trep_PdkRexForm"); }
    TCheckBox* cbxChemActives = nullptr;
    TCheckBox* cbxTotalWater = nullptr;
    TCheckBox* cbxChemTargets = nullptr;
    TCheckBox* cbxClientContactInfo = nullptr;
    TCheckBox* cbxJobTimingInfo = nullptr;
    TCheckBox* cbxReportLogo = nullptr;
    TButton* btDoIt = nullptr;
    TButton* btClose = nullptr;
    TRecommendationReportOptions Options() const;
    void btDoItClick();

private:
    int FJobNo;
};

// "Choose the Report Date Span": the report of every recommendation dated within a span.
class TRep_Pick2Dates : public T_ReportSelector {
public:
    explicit TRep_Pick2Dates(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TRep_Pick2Dates"); }
    TGroupBox* grpOptions = nullptr;
    TCheckBox* cbxChemActives = nullptr;
    TCheckBox* cbxTotalWater = nullptr;
    TCheckBox* cbxChemTargets = nullptr;
    TCheckBox* cbxClientContactInfo = nullptr;
    TCheckBox* cbxJobTimingInfo = nullptr;
    TCheckBox* cbxReportLogo = nullptr;
    TCheckBox* PageBreak = nullptr;
    void btDoItClick() override;
    void LayoutSelectionControls() override {}
    TRecommendationReportOptions Options() const;
};

void ShowRecommendationReportOptions(int JobNo);
void ShowRecommendationsDateSpanDialog();
void ShowRecommendationReport(int JobNo, const QString& PdkName, const TRecommendationReportOptions& Options);
void ShowRecommendationsBetweenDatesReport(bool PageBreak, const TRecommendationReportOptions& Options, TDateTime From, TDateTime To);
