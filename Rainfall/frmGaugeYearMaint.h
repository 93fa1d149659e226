#pragma once

// The station-year dialog of the rainfall recording screen: before rain can be entered for a new year
// it asks for the station and the year and makes the year's empty records (the MonthTot row and, for
// daily recording, the twelve DayTotal rows); it also deletes a station's year.

#include "Shared/Shell/BaseForms.h"

class TComboBox;
class TEdit;
class TLabel;
class TButton;

// What the dialog does on OK.
enum TGaugeYearMode { gymAddDaily = 0, gymAddMonthly = 1, gymDeleteDaily = 2, gymDeleteMonthly = 3 };

class TfrmGaugeYearMaint : public T_KeyDlgForm {
public:
    explicit TfrmGaugeYearMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmGaugeYearMaint"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbStation = nullptr;
    TComboBox* cbStation = nullptr;
    TButton* btNew = nullptr;
    TLabel* lbYear = nullptr;
    TEdit* edYear = nullptr;

    int Mode = gymAddDaily;
    // The station and year the dialog starts on, then the ones it worked on.
    int StationID = 0;
    QString Year;

    // Fills the station box from RainGauges in name order and chooses the station of StationID (the
    // first when it has none).
    void FillStations();
    void btOKClick();
    void btNewClick();
    // Adds the station-year's empty records: the MonthTot row and, when adding daily totals, its
    // twelve DayTotal rows, all in one transaction. An existing station-year (with or without day
    // rows) is refused; a failure writes nothing, is shown, and gives false.
    bool AddStationYear(int id, const QString& year);
    // Deletes the station-year's day rows (deleting daily totals) or its MonthTot row and its day rows
    // (deleting monthly totals), in one transaction; a missing station-year is refused, a failure
    // deletes nothing, is shown, and gives false.
    bool DeleteStationYear(int id, const QString& year);

private:
    int ChosenStationID() const;
};

// Runs the dialog in the mode (TGaugeYearMode) on the station and year: on OK true, with the station
// it worked on, its name, and the year added (empty after a delete); otherwise false and the
// arguments as they were.
bool ShowGaugeYearMaint(int& stationID, QString& year, int mode, QString& stationName);
