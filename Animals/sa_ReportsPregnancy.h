#pragma once

#include "Animals/fmSARepSel.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QStringList>

class TNotebook;
class TRadioButton;
class TwwDBDateEdit;

// "Pregnancy Reports": the Pregnant Animals List on a date, or the Pregnancy Test Results of a period.
class TfmSAPregListSelect : public TfmSARepSel {
public:
    explicit TfmSAPregListSelect(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSAPregListSelect"); }

    TGroupBox* gbx1 = nullptr;
    TNotebook* Notebook1 = nullptr;
    TwwDBDateEdit* RepDate = nullptr;
    TDatePanel* DatePanel2 = nullptr;

    void cbReportListChange() override;
    void btnGenerateReportClick() override;
};

// "Pregnancy Test Reports": the Predicted Birth Group report of the chosen birth groups over a period
// or a year.
class TfmSAPregTestListSelect : public TfmSARepSel {
public:
    explicit TfmSAPregTestListSelect(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSAPregTestListSelect"); }

    TListBox* lbxBirthGroup = nullptr;
    TRadioButton* rbDateRange = nullptr;
    TRadioButton* rbSeason = nullptr;
    TPanel* SeasonPanel = nullptr;
    TComboBox* cbxSeason = nullptr;

    void rbSeasonClick();
    void btnGenerateReportClick() override;
};

// The selectors, modal, with the screen's show-list item (or none).
void ShowPregnancyReports(TMenuItem* showItem);
void ShowPregnancyTestReports(TMenuItem* showItem);

// The reports; the selected animals are AnimalIDs as text.
void ShowPregnantAnimalsList(const QStringList& selectedAnimals, TDateTime date);
void ShowPregnancyTestResults(const QStringList& selectedAnimals, TDateTime startDate, TDateTime endDate);
// The birth groups are quoted one-letter codes ('E', 'M', 'L', 'U').
void ShowPredictedBirthGroupReport(const QStringList& selectedAnimals, const QStringList& birthGroups, TDateTime startDate, TDateTime endDate);
// "Early", "Middle", "Late" of E, M, L; "Unspecified" for anything else.
QString PredictedBirthGroupName(const QString& code);

class TfmSAPregList : public T_StdListingForm {
public:
    explicit TfmSAPregList(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSAPregList"); }
    TQRLabel* lblComment = nullptr;
};

class TfmSAPregTestList : public T_StdListingForm {
public:
    explicit TfmSAPregTestList(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSAPregTestList"); }
    TQRLabel* lblMatingDate = nullptr;
    TQRLabel* lblSire = nullptr;
    TQRLabel* lblMatingType = nullptr;
};

class TfmSALFLPregTestList : public T_StdListingForm {
public:
    explicit TfmSALFLPregTestList(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSALFLPregTestList"); }
    TQRLabel* lblGroupTitle = nullptr;
    TQRLabel* lblGroupName = nullptr;
    TQRLabel* lblTotalPregnant = nullptr;
    TQRDBText* dbPredictedBirthDate = nullptr;
    int PregnantCount = 0;
};
