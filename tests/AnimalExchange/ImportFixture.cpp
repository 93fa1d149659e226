/*
 * Drives the import wizard and the match form as a user would, and gives each test a small
 * database of two animals, a stocked paddock and a ranged trait. A test either goes through the
 * main window with RunWizard and a file on disk, or builds the request in memory with CsvImport
 * and hands it to RunMatch. Both put their expectations into the caller's TTestScript before
 * opening a form, and leave it to the caller to verify the script. The main window is opened by
 * the first RunWizard of a test, kept in Main for later runs and deleted in TearDown.
 */
#include "tests/AnimalExchange/ImportFixture.h"

#include "AnimalExchange/fmCSVPrompUser.h"
#include "Animals/sa_Global.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace ImportDriving {

// Sets Type and then Field for each pick, finding the row by its title. The titles are read once,
// before the first pick, and where two rows share a title the first is used. An empty Type or
// Field leaves that cell alone.
void MapColumns(TfmCSVImport& wizard, const std::vector<TColumnPick>& picks)
{
    const QStringList names = GridNames(wizard);
    for (const TColumnPick& pick : picks) {
        const int row = names.indexOf(pick.Name);
        ASSERT_GE(row, 0) << pick.Name.toStdString() << " is not a row of " << names.join(QStringLiteral(", ")).toStdString();
        if (!pick.Type.isEmpty()) {
            // Only the first three letters are typed, "Ani" for "Animal", and the full name is the
            // entry to be picked.
            GridDriving::PickInCell(wizard.grdImport, row, QStringLiteral("Type"), pick.Type.left(3), pick.Type);
            // A fatal assertion inside a helper returns from that helper alone, so it has to be
            // checked here or the next keys would go to the wrong cell.
            if (::testing::Test::HasFatalFailure())
                return;
            GridDriving::Key(Qt::Key_Tab);
        }
        if (!pick.Field.isEmpty()) {
            GridDriving::PickInCell(wizard.grdImport, row, QStringLiteral("Field"), pick.TypedField, pick.Field);
            if (::testing::Test::HasFatalFailure())
                return;
            GridDriving::Key(Qt::Key_Tab);
        }
    }
}

void TypeDefaultDate(TfmCSVImport& wizard, const QString& date)
{
    GridDriving::Activate(wizard.edDefaultDate);
    wizard.edDefaultDate->setFocus();
    // Selecting everything makes the typed date replace what the edit shows; the Tab afterwards
    // leaves the edit.
    wizard.edDefaultDate->selectAll();
    QTest::keyClicks(wizard.edDefaultDate, date);
    QTest::keyClick(wizard.edDefaultDate, Qt::Key_Tab);
}

QStringList GridNames(TfmCSVImport& wizard)
{
    QStringList names;
    for (int r = 0; r < wizard.grdImport->model()->rowCount(); ++r)
        names << wizard.grdImport->CellText(r, QStringLiteral("Title"));
    return names;
}

QStringList MatchRows(TfmImportBreedPlanMatch& form)
{
    QStringList rows;
    // Starts at 1 because row 0 is not a match row.
    for (int r = 1; r < form.grd->RowCount(); ++r)
        rows << form.grd->Cells(0, r) + QLatin1Char('|') + form.grd->Cells(1, r);
    return rows;
}

QStringList ListKeys(TfmImportBreedPlanMatch& form)
{
    QStringList keys;
    for (int i = 0; i < form.lb->Count(); ++i)
        keys << form.lb->Items()[i];
    return keys;
}

} // namespace ImportDriving

void ImportFixture::SetUp()
{
    AnimalsFixture::SetUp();
    // A fatal failure in the base SetUp does not stop this one, and the inserts below need the
    // database it prepares.
    if (HasFatalFailure())
        return;
    KnownAnswers().Clear();
    AddAnimal(A001, QStringLiteral("A001"), QStringLiteral("F"), Day(2024, 6, 1));
    AddAnimal(A002, QStringLiteral("A002"), QStringLiteral("F"), Day(2024, 6, 1));
    for (int id : {A001, A002}) {
        // The move and the animal's own MobID and PdkID are both written, so that the two records
        // agree on where the animal stands.
        InsertAnimalMove(id, -1, 1, 0, Day(2025, 1, 1), -99, -99, Ewes, Flat);
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = %1, PdkID = %2 WHERE AnimalID = %3").arg(Ewes).arg(Flat).arg(id));
    }
    Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, Sequence, TheDate, MobID, PdkID, Tally, [Current], DSE) VALUES (1, 900, 1, %1, %2, %3, 10, "
                        "True, 1)")
             .arg(Day(2025, 1, 1))
             .arg(Ewes)
             .arg(Flat));
    // ApplyRange and ValidateOnImport are on with limits 1 and 20: a Fat Depth of 7 is inside
    // them, 25 is not.
    Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, IsCurrent, IsBreedPlan, IsLambPlan, ApplyRange, "
                        "ValidateOnImport, RangeFrom, RangeTo) VALUES (1, %1, 'Fat Depth', 'N', 'S', True, False, False, True, True, 1, 20)")
             .arg(FatDepth));
    // Drops whatever was recorded during set-up, so a test sees just its own dialogs.
    Dialogs.Shown.clear();
}

void ImportFixture::TearDown()
{
    // The window goes before the base fixture is taken down. Main is null if no wizard was run,
    // and deleting null does nothing.
    delete Main;
    Main = nullptr;
    KnownAnswers().Clear();
    AnimalsFixture::TearDown();
}

// Writes Latin-1 text with CR LF after every line, the last included, and replaces a file of the
// same name. Characters outside Latin-1 would not survive.
QString ImportDriving::WriteTextFile(const QString& folder, const QString& name, const QStringList& lines)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
    return path;
}

QString ImportFixture::WriteFile(const QString& name, const QStringList& lines)
{
    return ImportDriving::WriteTextFile(folder.Path(), name, lines);
}

QStringList ImportFixture::Animals()
{
    return Rows(QStringLiteral("SELECT VisualID, Sex, MobID, PdkID, JustImported, MissingImportData FROM SA_AllAnimals ORDER BY VisualID"));
}

// Skips the first four lines of a log and trims the rest; a log of four lines or fewer gives an
// empty list.
QStringList ImportDriving::LogEvents(const QStringList& lines)
{
    QStringList events;
    for (int i = 4; i < lines.size(); ++i)
        events << lines[i].trimmed();
    return events;
}

// Returns once the wizard has closed. Steps run inside the open wizard, after the file has been
// chosen, and may add further expectations to the same script.
void ImportFixture::RunWizard(const QString& command, const QString& file, TTestScript& script, const std::function<void(TfmCSVImport&)>& steps)
{
    script.ExpectMessage(QStringLiteral("We strongly recommend that you backup your data")).Answer(mrOk);
    script.ExpectOpenFile().Answer(file);
    script.ExpectForm(QStringLiteral("fmCSVImport")).Do([steps](TForm& f) {
        auto& wizard = dynamic_cast<TfmCSVImport&>(f);
        GridDriving::Click(wizard.btnBrowse);
        steps(wizard);
        // If the steps did not close the wizard it is cancelled here; otherwise the command would
        // never return.
        if (wizard.isVisible())
            wizard.btnCancel->Click();
    });
    if (!Main)
        Main = OpenMain();
    Main->RunCommand(command, nullptr);
}

// Call this before the click that brings up the log. ShownLog is filled when the form appears, so
// it is of use only after the run.
void ImportFixture::ExpectLog(TTestScript& script)
{
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([this](TForm& f) {
        ShownLog = dynamic_cast<TMemoEditForm&>(f).Memo->toPlainText().split(QLatin1Char('\n'));
    }).Click(QStringLiteral("btOK"));
}

// Each column is written "Title=Type:Field": "Fat=Trait:Fat Depth" gives title Fat, type Trait and
// field Fat Depth. Without an equals sign both type and field are empty.
std::unique_ptr<TImportData> ImportFixture::CsvImport(const QStringList& columns, const QStringList& lines, int importType)
{
    auto data = std::make_unique<TImportData>();
    for (int i = 0; i < columns.size(); ++i) {
        const QString title = columns[i].section(QLatin1Char('='), 0, 0);
        const QString meaning = columns[i].section(QLatin1Char('='), 1);
        const QString type = meaning.section(QLatin1Char(':'), 0, 0);
        const QString field = meaning.section(QLatin1Char(':'), 1);
        // The column's position counts from 1, while the key indexes set below count from 0.
        data->Columns.push_back({title, type, field, i + 1});
        if (KeyFieldIndex(ikCSV, type, field) == 1)
            data->Request.Keys.VisualID = i;
        else if (KeyFieldIndex(ikCSV, type, field) == 2)
            data->Request.Keys.ElectronicID = i;
        else if (KeyFieldIndex(ikCSV, type, field) == 3)
            data->Request.Keys.ComputerID = i;
    }
    for (int i = 0; i < lines.size(); ++i) {
        auto record = std::make_unique<TImportRecord>();
        // A plain split with no handling of quotes, so a value in these lines must not contain a
        // comma.
        record->Fields = lines[i].split(QLatin1Char(','));
        record->Line = i + 2;
        // A record too short to reach the key column gets an empty key, since value() does not
        // fail past the end.
        if (data->Request.Keys.VisualID >= 0)
            record->Key = record->Fields.value(data->Request.Keys.VisualID);
        data->Records.push_back(std::move(record));
    }
    // The request points into the same object's lists, so the returned data must outlive every use
    // of its Request.
    data->Request.Records = &data->Records;
    data->Request.Columns = &data->Columns;
    // Only a name: no file is written here.
    data->Request.FileName = folder.Path() + QStringLiteral("/records.csv");
    data->Request.Description = QStringLiteral("From CSV File");
    data->Request.ImportType = importType;
    data->Request.ImportDate = Day(2025, 3, 12);
    return data;
}

// Unlike RunWizard, nothing is clicked after the steps, so they must close the form themselves.
bool ImportFixture::RunMatch(TImportData& data, TTestScript& script, const std::function<void(TfmImportBreedPlanMatch&)>& steps)
{
    script.ExpectForm(QStringLiteral("fmImportBreedPlanMatch")).Do([steps](TForm& f) { steps(dynamic_cast<TfmImportBreedPlanMatch&>(f)); });
    return ShowImportMatch(data.Request);
}

void ImportFixture::Drag(QWidget* from, const QPoint& at, QWidget* to, const QPoint& onto)
{
    GridDriving::Activate(from);
    QTest::mousePress(from, Qt::LeftButton, {}, at);
    // All the events go to the source widget, so the target point is turned into the source's
    // coordinates. With the target 200 pixels to the right, (5, 5) on it becomes (205, 5).
    const QPoint over = from->mapFromGlobal(to->mapToGlobal(onto));
    // A move has no button of its own, but the left one must be given as held for it to count as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(from->mapToGlobal(over)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(from, &move);
    // The pointer is let go over the other widget; the press's widget still has the mouse.
    QTest::mouseRelease(from, Qt::LeftButton, {}, over);
}
