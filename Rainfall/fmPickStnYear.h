#pragma once

// " Report Parameters...": the station and the period a rainfall report covers, as one year, a range of
// years or a range of dates.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

class TComboBox;
class TDatePanel;
class TLabel;
class TPanel;

// What the picker asks for besides the station.
enum TRainPickMode { rpOneYear, rpYears, rpDates };

class TRainPickStnYear : public T_KeyDlgForm {
public:
    explicit TRainPickStnYear(TRainPickMode mode = rpOneYear, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TRainPickStnYear"); }

    TPanel* paHeading = nullptr;
    TPanel* paInner = nullptr;
    TLabel* lblStation = nullptr;
    TComboBox* strChosenGauge = nullptr;
    TLabel* lblStart = nullptr;
    TComboBox* YearStart = nullptr;
    TLabel* lblEnd = nullptr;
    TComboBox* YearEnd = nullptr;
    TLabel* lblRange = nullptr;
    TDatePanel* DatePanel1 = nullptr;

    // The stations of the dataset in the order the table gives them, the given one chosen (else the
    // first).
    void FillStations(const QString& station);
    // Shows the span of the two years: "1 year selected" or "%d years selected".
    void CalNumberOfYears();
    // Checks the period; the dialog closes with OK only when it is sound.
    void btOKClick();

private:
    // The year of a combo, 0 when its text is not a number.
    static int YearOf(const TComboBox* combo);
    void Refuse(const QString& problem, TControl* focus);
};

// Asks for a station and one year (a range of years with range): the years offered run from the later
// of the two given years down to the earlier one, the preset year (else the given start year) chosen.
// True on OK; then the station, the start year and, with a range, the end year are written back.
bool PickStationYears(QString& station, QString& startYear, QString& endYear, const QString& presetYear, bool range);
// Asks for a station and a range of dates (each proposed as given, today when not above 0). True on OK;
// then the station and both dates are written back.
bool PickStationDates(QString& station, TDateTime& fromDate, TDateTime& toDate);
