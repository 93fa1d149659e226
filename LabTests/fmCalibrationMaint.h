#pragma once

// A sprayer's calibration record (a MachineryQARecs row with Action 1) and its nozzle rows
// (SprayNozzleOutput): the dialog that adds or edits one, and the hand-over object between it and the
// calibration records form. The nozzle rows are edited in memory and written with the record, in one
// transaction, on OK: a cancelled dialog leaves nothing behind.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QMap>
#include <QVariant>
#include <QString>
#include <memory>

class TComboBox;
class TDataSet;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TkxDBDateEdit;
class TkxPanel;
class TkxQuery;
class TLabel;
class TMemTable;
class TwwDBComboBox;

// The record passed between the calibration records form and the dialog.
class TIF_CalibrationRec {
public:
    int JobNo = 0;
    int MethodID = 0;
    // True when the dialog has just added the record.
    bool JustAdded = false;
    TDateTime TheDate() const { return FTheDate; }
    // Takes the date only when it differs.
    void SetTheDate(TDateTime date);

private:
    TDateTime FTheDate = 0;
};

// The number and type of the next nozzle row of a calibration, from the count of its rows, their
// highest number (null when none) and their highest type: the count plus one, or the highest number
// plus one when that is not below it; type "1" (cone) for the first nozzle, else the highest type.
void NextNozzle(int count, const QVariant& maxNumber, const QString& maxType, int& number, QString& type);
// The same over the nozzle rows of a dataset (fields NozzleNumber and NozzleType).
void NextNozzleOfRows(TDataSet* rows, int& number, QString& type);
// The name of a sprayer type: "Canopy", "Ground", "CDA", empty for any other.
QString SprayerTypeName(int sprayerTypeID);
// The sprayers that may be calibrated (chemical application machines of type 1 to 3) as
// "Method<TAB>MethodID" lines, in name order; in the server editions those of the current client.
QString CalibrationSprayersSQL();

// The live query of one calibration record of the current client (parameters JobNo and ClientID);
// each edit is logged and each post gives the record a URI.
std::unique_ptr<TkxQuery> NewCalibrationRecordQuery(TComponent* owner);

class TfrmCalibrationRecsMaint : public T_KeyDlgForm {
public:
    explicit TfrmCalibrationRecsMaint(bool adding, TComponent* owner = nullptr);
    ~TfrmCalibrationRecsMaint() override;
    QString ClassName() const override { return QStringLiteral("TfrmCalibrationRecsMaint"); }

    TkxPanel* pnlTitle = nullptr;
    TwwDBComboBox* cbxMethodId = nullptr;
    TkxDBDateEdit* cbxTheDate = nullptr;
    TComboBox* cbVehicle = nullptr;
    TwwDBComboBox* cbLabour = nullptr;
    TDBEdit* edGear = nullptr;
    TDBEdit* edRPM = nullptr;
    TDBEdit* edSpeed = nullptr;
    TDBEdit* edPressure = nullptr;
    TDBEdit* edFlowMeter = nullptr;
    TDBEdit* edStripWidth = nullptr;
    TDBEdit* edTotalOutput = nullptr;
    TDBEdit* edAdjustments = nullptr;
    TDBCheckBox* cbScalesCorrect = nullptr;
    TLabel* lblFlow = nullptr;
    TLabel* lblTotalOutput = nullptr;
    TButton* btnNozzles = nullptr;
    TDBGrid* grdNozzles = nullptr;
    TDBNavigator* navNozzles = nullptr;

    std::unique_ptr<TkxQuery> qryRec;
    std::unique_ptr<TMemTable> mtNozzles;
    TDataSource* dsRec = nullptr;
    TDataSource* dsNozzles = nullptr;

    // Opens the record: a new one with today's date, or the record JobNo (an exception when missing).
    void OpenRecord(int jobNo);
    // Lays out the dialog for the chosen sprayer's type; false when the sprayer has no type.
    bool ChangeLayout(bool fromDropDown);
    // Shows or hides the nozzle rows.
    void SetNozzleOutputDisplay(bool show);
    // The total output as the sum of the nozzle outputs.
    void TotalNozzleOutputs();
    // Writes the record and its nozzle rows in one transaction.
    void Store();
    int SprayerType() const { return FSprayerType; }

private:
    void btOKClick();
    void FillVehicles();
    void NozzleNewRecord(TDataSet* ds);
    // The number and type the next nozzle row takes, counted whenever the rows change.
    void CountNozzles();
    int FNextNozzleNumber = 1;
    QString FNextNozzleType = QStringLiteral("1");
    bool FAdding;
    bool FShowNozzles = false;
    int FSprayerType = 0;
    int FLastNozzleID = 0;
    bool FPresetting = false;
    QMap<QString, int> FVehicles;
};

// Adds a calibration record; the hand-over object may preset the sprayer (above 0) and the date
// (above 0). True when stored: the object then holds the new record's JobNo, sprayer and date.
bool AddCalibrationRec(TIF_CalibrationRec* info);
// Edits the calibration record JobNo (above 0); true when stored.
bool EditCalibrationRec(int jobNo, TIF_CalibrationRec* info);
