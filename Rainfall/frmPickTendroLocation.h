#pragma once

// "Select Location": the choice of a weather location of the viticulture models (TendroLocations of the
// clients-and-budgets database: places with their coordinates, time zone and average rainfall), and
// the location a station is linked to.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class QStandardItemModel;
class TButton;
class TComboBox;
class TLabel;
class TkxQuery;

// A model location as a station is linked to it.
struct TTendroLocation {
    int LocationID = 0;
    QString Location;
    double Latitude = 0;
    double Longitude = 0;
    double TimeZone = 0;
};

class TfrmPickTendroLocation : public T_KeyForm {
public:
    explicit TfrmPickTendroLocation(TComponent* owner = nullptr);
    ~TfrmPickTendroLocation() override;
    QString ClassName() const override { return QStringLiteral("TfrmPickTendroLocation"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbLocation = nullptr;
    // The locations by name, dropped down with their state, average rain, latitude and longitude.
    TComboBox* cbLocation = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    // The locations by state and name, the longitude as its absolute value (ALongitude).
    std::unique_ptr<TkxQuery> qryTendroLocations;

    // Opens the locations and fills the list; false when there are none.
    bool LoadLocations();
    // The location shown and the query on it.
    void ShowRow(int row);
    // The row whose name is the text (without regard to case), -1 when none; the query moves to it
    // and OK follows whether there is one.
    int FindTypedLocation(const QString& text);

private:
    QStandardItemModel* FModel = nullptr;
};

// The picker on the location of the ID (when above 0 and there), else on the one at the latitude and
// absolute longitude, else on the first; a start that was not found by its ID makes locationID -1,
// even when the user cancels. On OK the five take the chosen location (the longitude positive) and the
// result is true. False at once, nothing changed, when there are no locations.
bool PickTendroLocation(int& locationID, QString& location, double& latitude, double& longitude, double& timeZone);
// The station's model location (its TendroLocationID, when above 0 and in TendroLocations), the
// longitude as stored; false, the location unchanged, otherwise.
bool GetTendroLocation(int gaugeID, TTendroLocation& location);
// The same, by the name the viticulture models call it.
bool GetRainGaugeLocation(int gaugeID, TTendroLocation& location);
