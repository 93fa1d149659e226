#pragma once

// "CSV File Export": one season of one kind of laboratory test (0 soil, 1 leaf, 2 sap, 3 nutrient) of
// the current client as a comma-separated file, one line per test and one column per item used that
// season (a numeric item's comment in a column of its own), in the Windows code page with CR LF line
// ends. The file is written whole or not at all; then the window says how many tests it holds.

#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TButton;
class TComboBox;
class TEdit;
class TkxPanel;

// The values of one line joined by commas, a value holding a space, a control character, a double
// quote or a comma enclosed in double quotes with its double quotes doubled.
QString CSVLine(const QStringList& values);
// Writes the season's tests of the kind to the file (replacing it once the whole text is written) and
// gives the number of tests written; an error goes to the caller and leaves any earlier file as it was.
int ExportTestRecordsCSV(int kind, const QString& season, const QString& fileName);

class TfrmCSVExport : public T_KeyForm {
public:
    explicit TfrmCSVExport(int kind, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmCSVExport"); }
    TkxPanel* pnlTitle = nullptr;
    TComboBox* cbYear = nullptr;
    TEdit* edFileName = nullptr;
    TButton *btnBrowse = nullptr, *btOk = nullptr, *btCancel = nullptr;

private:
    void BrowseClick();
    void btOkClick();
    int FKind;
};

void ShowTestRecordsCSVExport(int kind);
