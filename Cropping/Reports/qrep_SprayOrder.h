#pragma once

#include "Reports/StdListingForm.h"

#include <QList>

class TkxQuery;

// "Spraying Order ": the order of one planned spray job for the contractor who sprays it: the
// client's contact details, whom it goes to, when, how to confirm, whom to notify, the areas, the
// chemicals with their rates and quantities, comments on the spraying and, on request, the
// declaration's checklist with the orderer's signature.
class TSprayOrderForm : public T_StdListingForm {
public:
    explicit TSprayOrderForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSprayOrderForm"); }

    TkxQuery* Qry2 = nullptr;
    TkxQuery* QryDefaults = nullptr;
    double W = 0, V = 0, A = 0;
    int LastJobNo = -1;
    bool HasDefaults = false;
    QStringList Comments;

    TQRChildBand* QRChildBand1 = nullptr;
    TQRChildBand* ColumnHeads = nullptr;
    TQRLabel *lblSeasonTitle = nullptr, *lblOrderNo = nullptr, *lblContact = nullptr, *lblAddress1 = nullptr, *lblAddress2 = nullptr,
             *lblPhone = nullptr, *lblFacsimile = nullptr, *lblMobile = nullptr, *lblEmail = nullptr, *lblTo = nullptr, *lblFax = nullptr,
             *lblProposedDate = nullptr, *lblTime = nullptr, *lblRadio = nullptr, *lblConfirm = nullptr, *lblSignedBy = nullptr,
             *lblOtherInstructions = nullptr, *hdPer100 = nullptr, *hdCF = nullptr, *hdCost = nullptr, *lblAreasCaption = nullptr;
    TQRLabel *cItem = nullptr, *cRate = nullptr, *cPer100 = nullptr, *cPerTank = nullptr, *cCF = nullptr, *cArea = nullptr, *cTotal = nullptr,
             *cCost = nullptr;
    TQRMemo *mFarmPdk = nullptr, *mCrop = nullptr, *mArea = nullptr, *mComments = nullptr;
    QList<TQRMemo*> ContactBoxes;
    QList<TQRShape*> ContactFrames;
    QList<TQRShape*> InstructionLines;
    // The declaration's questions with the column each answers.
    QList<QPair<TQRLabel*, QString>> Marks;

    // The order's quantities of a product row: units per 100 of water, per tank and in total (before
    // the unit conversion), with band and configuration percentages (at most 0 counting as 100).
    static void OrderQuantities(double Rate, double CF, double W, double V, double A, double BandPC, double ConfigPC, double& Per100,
                                double& PerTank, double& Total);
    // The comment lines of a job's spraying set-up.
    static QStringList SprayComments(const QString& WaterRate, double TankVolume, double GroundSpeed, bool GroundSpeedNull, double BandPC,
                                     double ConfigPC, const QString& JobNotes);
    // The order number: the plan number when there is one, else the job number in six digits.
    static QString OrderNumber(const QString& PlanName, bool HasPlanName, int JobNo);

private:
    void QRGroup2BeforePrint();
    void DetailsBeforePrint();
};

// Previews the spray order of the job (with the declaration when asked); a job without product or
// area rows gives a message and no order. The second number is not used.
void ShowSprayOrder(int JobNo, int Unused, bool Declaration);
