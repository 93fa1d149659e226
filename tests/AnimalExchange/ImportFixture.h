#pragma once

// What the animal-file import tests share: the register's dataset with two tagged ewes in a paddock,
// a numeric trait checked on import, files written for a test, and the wizard and matching form driven
// as a person drives them.

#include "AnimalExchange/fmCSVImport.h"
#include "AnimalExchange/fmImportBreedPlanMatch.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One column of the wizard's grid: its Name, and the Type and Field picked for it (the Field typed in
// part and picked from the list; empty: left as the Type gave it).
struct TColumnPick {
    QString Name;
    QString Type;
    QString TypedField;
    QString Field;
};

namespace ImportDriving {

// The wizard's grid rows mapped by picking in their Type and Field cells.
void MapColumns(TfmCSVImport& wizard, const std::vector<TColumnPick>& picks);
// A date typed into the wizard's Step 4 box.
void TypeDefaultDate(TfmCSVImport& wizard, const QString& date);
// The Name column of the wizard's grid, row by row.
QStringList GridNames(TfmCSVImport& wizard);
// The matching form's grid: "existing|matched to" per row, and its list of unmatched keys.
QStringList MatchRows(TfmImportBreedPlanMatch& form);
QStringList ListKeys(TfmImportBreedPlanMatch& form);
// The event log's lines from the first event on (its four header lines left out), each trimmed.
QStringList LogEvents(const QStringList& lines);
// A text file of the lines (each ended by CR LF, single-byte text as a scale writes it); its full name.
QString WriteTextFile(const QString& folder, const QString& name, const QStringList& lines);

} // namespace ImportDriving

// An import's records and columns as the wizard hands them over, for the matching form alone.
struct TImportData {
    TImportRecords Records;
    TImportColumns Columns;
    TImportMatchRequest Request;
};

class ImportFixture : public AnimalsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr int A001 = 101, A002 = 102;
    static constexpr int FatDepth = 71;

    // A text file of the lines (CR LF) in the test's folder; its full name.
    QString WriteFile(const QString& name, const QStringList& lines);
    // The animals' rows "VisualID|Sex|MobID|PdkID|JustImported|MissingImportData", by visual ID.
    QStringList Animals();

    // The wizard of the kind from the main window's command, the file chosen in its open dialog; the
    // steps run on the open wizard (the script answers what they bring up).
    void RunWizard(const QString& command, const QString& file, TTestScript& script, const std::function<void(TfmCSVImport&)>& steps);
    // Records of a CSV file: its heading (each column "Title=Type:Field", or a title alone for a column
    // not imported) and its lines; the visual ID column is the key.
    std::unique_ptr<TImportData> CsvImport(const QStringList& columns, const QStringList& lines, int importType = itCSVFile);
    // The matching form on the records: the steps on the form, which end by pressing Import or Cancel.
    bool RunMatch(TImportData& data, TTestScript& script, const std::function<void(TfmImportBreedPlanMatch&)>& steps);
    // A drag with the mouse from one point of a widget to a point of another, let go there.
    static void Drag(QWidget* from, const QPoint& at, QWidget* to, const QPoint& onto);
    // The lines the notes editor showed last (the import's event log).
    QStringList ShownLog;
    // Expects the import's event log in the notes editor and keeps its lines.
    void ExpectLog(TTestScript& script);
};
