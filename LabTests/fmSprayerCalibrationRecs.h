#pragma once

// "Sprayer Calibration Records": the farm's sprayers with the dates of their calibrations in an
// outline, the chosen calibration with its nozzle rows and its application rate, and the ways to add,
// edit, delete, annotate, browse and print calibrations. Only calibrations (Action 1) of the current
// client are listed: a cleaning or a service of a sprayer is no calibration.

#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/QARecordsHooks.h"

#include <memory>

class TBitBtn;
class TButton;
class TDataSource;
class TDBGrid;
class TkxPanel;
class TkxQuery;
class TLabel;
class TMultiOutline;
class TOutlineNode;

class TfrmSprayerCalibrationRecs : public T_KeyForm {
public:
    explicit TfrmSprayerCalibrationRecs(int methodID, TComponent* owner = nullptr);
    ~TfrmSprayerCalibrationRecs() override;
    QString ClassName() const override { return QStringLiteral("TfrmSprayerCalibrationRecs"); }

    TMultiOutline* mol = nullptr;
    TkxPanel* pnlTitle = nullptr;
    TkxPanel* pnlDetails = nullptr;
    TLabel* lblSprayerID = nullptr;
    TLabel* lblDate = nullptr;
    TLabel* lblGear = nullptr;
    TLabel* lblSpeed = nullptr;
    TLabel* lblRPM = nullptr;
    TLabel* lblWidthCaption = nullptr;
    TLabel* lblWidth = nullptr;
    TLabel* lblPressure = nullptr;
    TLabel* lblTotalCaption = nullptr;
    TLabel* lblTotal = nullptr;
    TLabel* lblFlow = nullptr;
    TLabel* lblTankVolume = nullptr;
    TLabel* lblAdjustments = nullptr;
    TLabel* lblSignedBy = nullptr;
    TLabel* lblVehicle = nullptr;
    TLabel* lblScales = nullptr;
    TLabel* lblOutput = nullptr;
    TDBGrid* grdNozzles = nullptr;
    TButton* btClose = nullptr;
    TButton* btBrowse = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnDelete = nullptr;
    TBitBtn* btNotes = nullptr;
    TButton* btReport = nullptr;

    std::unique_ptr<TkxQuery> qryRec;
    std::unique_ptr<TkxQuery> qryNozzles;
    TDataSource* dsNozzles = nullptr;

    // Builds the outline: a node per sprayer ("Method (type)") with a child per calibration date.
    void FillCalibrationOutline();
    // Deletes the shown calibration with its nozzle rows, in one transaction.
    void DeleteCalibrationRec();
    // The calibration shown (-1 for none).
    int ShownJobNo() const { return FJobNo; }

private:
    void NodeSelected();
    void ShowRecord(int jobNo);
    void SetDetailsBlank();
    void SelectJobNo(int jobNo);
    void SelectFirst(int methodID);
    void UpdateButtons();
    void AddClick();
    void EditClick();
    void DeleteClick();
    void NotesClick();
    void BrowseClick();
    void ReportClick();
    int FJobNo = -1;
    int FSprayerType = 0;
    bool FLoading = false;
    bool FWrite = false;
};
