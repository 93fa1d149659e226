#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TButton;
class TDataSet;
class TDatePanel;
class TEdit;
class TLabel;

// "Export Payroll ...": the staff hours of a date range as lines of a text file that a payroll
// program reads (the lines are composed by the dataset's query ExportPayroll).

// The file the dialog writes: the folder, the name without the characters a file name cannot hold
// (. * ? \ | < > / and the double quote), and ".TXT".
QString PayrollFilePath(const QString& folder, const QString& name);
// The name proposed for today: "Payroll_" and the year, month and day without leading zeros.
QString DefaultPayrollName(TDateTime today);

class TForm2 : public T_KeyDlgForm {
public:
    explicit TForm2(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TForm2"); }

    TLabel* lbFolder = nullptr;
    TEdit* edFolder = nullptr;
    TButton* btnBrowse = nullptr;
    TLabel* lbName = nullptr;
    TEdit* edName = nullptr;
    TLabel* lbExtension = nullptr;
    TDatePanel* DatePanel1 = nullptr;

private:
    void btOKClick();
};

// Writes every row of the query to the file, each line its fields in column order joined by ","
// (no comma before the line's first text), lines ending with CR LF; the file's folder is made when
// missing and an existing file is overwritten. Tells the user the result.
bool WriteQueryToTextFile(TDataSet* query, const QString& path);

// Shows the dialog; true when confirmed with OK (whether or not there were hours to export).
bool ShowExportPayroll();
