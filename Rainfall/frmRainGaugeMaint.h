#pragma once

// The weather station dialog: adds a station to RainGauges by name, or renames the current one, for
// the forms that work with stations outside the environment lists (the paddock set-up's new-station
// button, the rainfall year dialog, the rainfall import, the weather stations list); and the removal
// of a station with everything that refers to it.

#include "Shared/Shell/BaseForms.h"

class TDBEdit;
class TLabel;

class TfrmRainGaugeMaint : public T_KeyDlgDBTranForm {
public:
    explicit TfrmRainGaugeMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmRainGaugeMaint"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbStation = nullptr;
    TDBEdit* edStation = nullptr;

    // 0 add, 1 edit; the row's name when editing (null when adding); whether an edited name was posted.
    int Mode = 0;
    Variant OldName;
    bool Saved = false;

    void btOKClick();
    // The name in Gauge (trimmed) is not empty and no other station has it; each refusal is an
    // information box and gives false, the name edit taking the focus. An edited name another station
    // has is set back to the old name.
    bool ValidateStationName();
    // Another station has the name in Gauge (the database's comparison, without regard to case); never
    // when it is the old name in another letter case.
    bool StationNameExists();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataSet* Gauges() const;
};

// Adds a station to the open RainGauges dataset (a table or a live query) by name: true when the new
// row was posted, with the dataset on it and its GaugeId a new record ID.
bool AddRainStation(TDataSet* table);
// Renames the dataset's current station: ShowForm's answer; the docked main view is refreshed when a
// changed name was saved.
bool EditRainStation(TDataSet* table);
// Removes the dataset's current station after the user's confirmations: its paddocks lose the station
// and every row carrying its GaugeId goes, in one transaction (nothing changes when declined or on a
// failure, which is shown). True when it was removed.
bool RemoveRainStation(TDataSet* table);
