#pragma once

// "Weather Stations": the dataset's stations by name, added, renamed and removed with the station
// dialog by a user who may change them.

#include "Shared/Shell/BaseForms.h"

class TButton;
class TDataSource;
class TDBGrid;
class TkxQuery;

class TfrmRainStations : public T_KeyForm {
public:
    explicit TfrmRainStations(TComponent* owner = nullptr);
    ~TfrmRainStations() override;
    QString ClassName() const override { return QStringLiteral("TfrmRainStations"); }

    TDBGrid* grdStations = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnHelp = nullptr;
    TButton* btnClose = nullptr;
    TkxQuery* tblGauges = nullptr;
    TDataSource* dsGauges = nullptr;

    // Write on Weather or on ConfigAdmin, or an administrator.
    bool CanChangeStations = false;

    void OpenTable();
    // Edit and Delete are enabled on a station when the user may change stations.
    void UpdateButtons();
    void AddClick();
    void EditClick();
    void DeleteClick();
};

void ShowWeatherStations();
