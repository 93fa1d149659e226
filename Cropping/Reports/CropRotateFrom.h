#pragma once

#include "Reports/StdListingForm.h"
#include "Shared/Shell/BaseForms.h"

class TCheckBox;
class TRadioGroup;
class TSpinEdit;

// "5 or 10 Year Rotation Report...": the first season, the length (3, 5 or 10 seasons) and the layout.
class TRotationRepForm : public T_KeyDlgForm {
public:
    explicit TRotationRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TRotationRepForm"); }
    TSpinEdit* eYear = nullptr;
    TRadioGroup* grpFive = nullptr;
    TCheckBox* cbConcise = nullptr;
};

// Shows the options with the values given and gives back the chosen ones; true when confirmed.
bool ShowRotationOptions(QString& FirstSeason, int& Kind, bool& Concise);

// The crops of every paddock over 3, 5 or 10 seasons from the first, a column per season: in the
// concise layout one row per paddock ("No Crop" for an empty season, "*" after a season of several
// crops), in the full layout one row per crop code under each paddock.
class TCropRotateFrom : public T_StdListingForm {
public:
    explicit TCropRotateFrom(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TCropRotateFrom"); }

    QString FirstSeason;
    QString LastSeason;
    int Kind = 1;
    bool Concise = false;
    TQRDBText* dbPaddock = nullptr;
    TQRLabel* lblMoreCrops = nullptr;

    // The crosstab of the seasons' actual crops.
    static QString RotationSQL(const QString& firstSeason, const QString& lastSeason, int kind, bool concise);
    bool PopulateWorkTable();
    // Adds the season columns (called before the preview).
    void AddSeasonColumns();
};

void ShowCropRotationReport(const QString& FirstSeason, int Kind, bool Concise);
// The options, then the report: from the paddock-season view concise, from the main window not.
void RunCropRotationReport(bool Concise);
