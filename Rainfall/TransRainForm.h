#pragma once

// The export of a station's rainfall to a text file that the import (and the programs of other
// parties) read back: the system's own fixed-column layout (".LST") or a generic CSV of dates and
// amounts, one line a day for a year with day rows from January, one line a month otherwise. The
// lines are made by a plain function; the dialog asks for the station and the file.

#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TComboBox;
class TLabel;
class TProgressBar;
class TSaveDialog;

// The lines of the station's rainfall, every year of its monthly rows in year order: a year whose day
// rows include January gives a line for every day field (Day1 to Day31) of each of its day rows from
// January on, days its month lacks included; any other year twelve month lines. lst chooses the
// ".LST" layout, else the CSV layout.
QStringList RainfallExportLines(int gaugeID, bool lst);
// A day line and a month line of either layout.
QString RainfallDayLine(const QString& year, int month, int day, double amount, bool lst);
QString RainfallMonthLine(const QString& year, int month, double total, int wetDays, bool lst);
// Writes the lines to the file in Windows-1252, each ended by CR LF, through a file beside it that
// takes the file's place once it is whole: a failure leaves no file, and a file already there as it
// was. Raises EInOutError.
void SaveRainfallExport(const QString& fileName, const QStringList& lines);

class TTransRainForm : public T_KeyDlgForm {
public:
    explicit TTransRainForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TTransRainForm"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbStation = nullptr;
    TComboBox* cbxGauge = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TSaveDialog* SaveFile = nullptr;

    void FormCreate();
    void FormShow();
    // The export ("Export"): the dialog stays open.
    void btOKClick();
};

// Runs the export dialog on the station of that name (none chosen when there is no such station).
void ShowRainfallExport(const QString& gaugeName);
