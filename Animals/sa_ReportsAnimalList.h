#pragma once

#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>

class TCheckBox;

// "Individual Animal Report - Animal List": the animals the register's screen lists, with their
// identities, age, sex, mob, paddock and status.
class TfmSARep_AnimalList : public T_StdListingForm {
public:
    explicit TfmSARep_AnimalList(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSARep_AnimalList"); }

    TQRLabel* lblNumberAnimals = nullptr;
};

// The Animal List of the list statement ("SELECT * FROM SA_AllAnimalsDetails WHERE ..."), titled with
// the list's description and today's date; previewed, then freed.
void ShowAnimalListReport(const QString& listSQL, const QString& listDescription);
// The age column's text: the age in years with one decimal ("0.0" for none).
QString AnimalListAgeText(double ageYears);

// "Individual Animal Events by Visual ID": the animals whose status changed to one of the chosen
// statuses within a period, grouped by status with a count per group and in all.
class TActivitiesByVIDRepForm : public T_StdListingForm {
public:
    explicit TActivitiesByVIDRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TActivitiesByVIDRepForm"); }

    TQRLabel* lblNLISID = nullptr;
};

// The status-event report of the status codes (1 to 7) between the two dates (whole days).
void ShowAnimalEventsReport(const QList<int>& statusCodes, TDateTime startDate, TDateTime endDate);

// "Individual Animal Activities Reports": the statuses to report (step 1) and the period (step 2).
class TTREP_AnimalActivities : public T_ReportSelector {
public:
    explicit TTREP_AnimalActivities(TComponent* owner = nullptr);
    ~TTREP_AnimalActivities() override;
    QString ClassName() const override { return QStringLiteral("TTREP_AnimalActivities"); }

    TGroupBox* GroupBox2 = nullptr;
    TCheckBox* chkAgistAway = nullptr;
    TCheckBox* chkTransferOut = nullptr;
    TCheckBox* chkDeaths = nullptr;
    TCheckBox* chkRations = nullptr;
    TCheckBox* chkLost = nullptr;
    TCheckBox* chkSoldLive = nullptr;
    TCheckBox* chkSoldDressed = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    // The codes the last Generate took, in the order 1 to 7.
    QList<int> StatusCodes;

    void SetupFarmButton() override;
    void btDoItClick() override;
    void Button1Click();
    void Button2Click();

private:
    QList<TCheckBox*> Boxes() const;
};

// "Activities List...": the options dialog, modal.
void ShowAnimalActivitiesReports();
