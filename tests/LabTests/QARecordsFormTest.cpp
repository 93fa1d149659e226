// The quality-assurance records form from the main window: a record of every register added, edited
// and deleted through the grid, its names picked from the cells' lists; the checks that refuse a
// record; the machinery register's schedule columns, odometer warning and calibration date; a grain
// treatment stored with its labour in one write (a failure answered Abort or Ignore stores neither);
// the services and products list; and the report selector with its dedicated listings.

#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/SkarnQASettings.h"
#include "LabTests/fmSkarnQA.h"
#include "LabTests/qrep_QAListings.h"
#include "LabTests/rep_QAReports.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace GridDriving;

namespace {

// Keeps the pages of every report previewed while it lives.
class TPreviewPages {
public:
    TPreviewPages()
    {
        // RegisterPreviewClass hands back the previewer that was in place, which is kept so that
        // the destructor can restore it. The callback captures this and copies the prepared pages,
        // so a report can still be read after it has been shown.
        FOld = RegisterPreviewClass([this](const TQRPreviewRequest& r) { Reports.push_back(*r.Pages); });
    }
    ~TPreviewPages() { RegisterPreviewClass(FOld); }
    // The registered callback points at this object and the destructor puts the old previewer
    // back, so a copy would leave the callback tied to the first object and restore twice.
    TPreviewPages(const TPreviewPages&) = delete;
    TPreviewPages& operator=(const TPreviewPages&) = delete;

    // Joins the text of all pages of one report, with a line break after each page. The index is
    // not checked here, so callers first make sure that a report was previewed.
    QString Text(int report) const
    {
        QString text;
        for (int i = 0; i < Reports[report].PageCount(); ++i)
            text += Reports[report].PageText(i) + QLatin1Char('\n');
        return text;
    }
    // The texts on a page whose drawn areas overlap (as "a / b").
    QStringList Overlaps(int report) const
    {
        QStringList found;
        // Texts are gathered afresh for each page, so items on different pages are not compared
        // with each other.
        for (const TQRPreparedPage& page : Reports[report].Pages) {
            std::vector<std::pair<QRectF, QString>> texts;
            for (const TQRItem& item : page.Items) {
                if (item.Kind != ikText || item.Text.trimmed().isEmpty())
                    continue;
                // The room the text takes: its lines, at most the item's width when it is cut there.
                double width = 0;
                // Every line counts towards the height, while the width is that of the longest
                // line. A text of three lines is therefore three line heights tall.
                const QStringList lines = item.Text.split(QLatin1Char('\n'));
                for (const QString& line : lines)
                    width = std::max(width, QRTextWidth(item.Font, line));
                // A clipped text, or one not aligned left, is held to its item's width. A text 120
                // wide in an item 80 wide counts as 80 when clipped, but as the full 120 when it
                // is left-aligned and unclipped, which is how a run into the neighbouring column
                // gets found.
                if (item.Clip || item.Alignment != Qt::AlignLeft)
                    width = std::min(width, item.Rect.width());
                QRectF r(item.Rect.left(), item.Rect.top(), width, QRLineHeight(item.Font) * lines.size());
                // The area starts at the item's left edge, but right-aligned text sits against the
                // right edge. Without the move, a short number in a wide column would be measured
                // where nothing is drawn.
                if (item.Alignment == Qt::AlignRight)
                    r.moveRight(item.Rect.right());
                // Half a unit is taken off each side so that texts which merely touch are not
                // reported. With one ending at 100 and the next starting at 100, the areas become
                // 99.5 and 100.5 and do not meet.
                texts.emplace_back(r.adjusted(0.5, 0.5, -0.5, -0.5), item.Text);
            }
            // The inner loop starts after the outer index, so a pair is reported once and no text
            // is compared with itself.
            for (size_t i = 0; i < texts.size(); ++i)
                for (size_t j = i + 1; j < texts.size(); ++j)
                    if (texts[i].first.intersects(texts[j].first))
                        found << texts[i].second + QStringLiteral(" / ") + texts[j].second;
        }
        return found;
    }

    // One entry per preview, in the order shown; the position is the number that Text and Overlaps
    // take.
    std::vector<TQRPreparedReport> Reports;

private:
    TQRPreviewer FOld;
};

class QARecordsForm : public LabTestsFixture {
protected:
    // Sets up the rows that the tests share. Their keys come back in the expected results: 31 is
    // Jo Smith, 41 and 42 the two vendors, 51 Silo One, 61 Bore One, 71 Silo Fumigation and 9202
    // the Truck.
    void SetUp() override
    {
        LabTestsFixture::SetUp();
        // The main window first: it reads the options, which the tests then set.
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        ProgramOptions.Horticulture = false;
        // Scheduling starts switched off; the tests that need it turn it on before they open a
        // form or run a report.
        ProgramOptions.MachMaintenaceAndScheduling = false;
        // A staff member who is no vendor, followed by two vendors who are not staff, so a name
        // can be told apart by the list it is picked from.
        Exec("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Staff, Is_Vendor, IsCurrent) VALUES (1, 31, 'Jo Smith', True, False, True)");
        Exec("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Staff, Is_Vendor, IsCurrent) VALUES (1, 41, 'Agri Supplies', False, True, True)");
        Exec("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Staff, Is_Vendor, IsCurrent) VALUES (1, 42, 'Bulk Grain Co', False, True, True)");
        // Another business unit's names are never offered.
        Exec("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Staff, Is_Vendor, IsCurrent) VALUES (2, 32, 'Jo Other', True, True, True)");
        Exec("INSERT INTO ServiceProdList (ClientID, ServiceProdID, ServiceProd) VALUES (1, 71, 'Silo Fumigation')");
        Exec("INSERT INTO PumpList (ClientID, PumpID, Pump) VALUES (1, 61, 'Bore One')");
        Exec("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm, InventoryStore) VALUES (1, 51, 'Silo One', True, True)");
        // The interval of 5000 is what the schedule test builds on: a service at 15000 is next due
        // at 20000.
        Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, ServiceIntervalType, ServiceInterval) VALUES (1, 802, 1, 5000)");
        // The Truck gets its service interval through MachineryTypeID 802, so this row and the one
        // before it belong together.
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, MachineryTypeID, IsCurrent) VALUES (1, 9202, 'Truck', False, 0, 802, True)");
    }
    // Clicks a main-window menu entry as a person does.
    void ClickEntry(const QString& entry)
    {
        // The cast gives null both when there is no such component and when it is something other
        // than a menu item. Either way the entry goes to RunEntry below.
        auto* item = dynamic_cast<TMenuItem*>(Main->FindComponent(entry));
        if (item && item->Visible() && item->Enabled())
            item->Click();
        else
            RunEntry(entry); // a button of the main window, or an entry it hides

    }
    // Uses the program's own date formatting, because the result is compared with dates read back
    // as text by Rows.
    QString Today() const { return DateToStr(Date()); }
};

TDBGrid* RegisterGrid(TForm& f)
{
    return FindControl<TDBGrid>(&f, "grdRegister");
}

TDBNavigator* Navigator(TForm& f)
{
    return FindControl<TDBNavigator>(&f, "navRegister");
}

// A cell typed into, or a name picked from its list (typed is the part typed).
struct TCellEntry {
    // The dataset field whose column is entered, not the heading of the column.
    QString Field;
    QString Typed;
    // The full text of the list entry to choose. Left empty, the cell is typed into as plain text.
    QString Pick;
};

// An empty Pick decides between typing and picking. {"Code", "QM1", ""} types QM1, while
// {"SupplierID", "Agri", "Agri Supplies"} types Agri and picks the full name, after which the
// cell's ID 41 is what gets stored. Both ways end with Tab, which moves on from the cell.
void Enter(TDBGrid* grid, int row, const TCellEntry& e)
{
    if (e.Pick.isEmpty()) {
        TypeInCell(grid, row, e.Field, e.Typed);
        Key(Qt::Key_Tab);
    } else {
        PickInCell(grid, row, e.Field, e.Typed, e.Pick);
        Key(Qt::Key_Tab);
    }
}

} // namespace

// Every register from its main-window entry: a record entered in the grid (a new record of every
// register but the approved vendors' is dated today), changed, then deleted after the question.
TEST_F(QARecordsForm, EveryRegisterAddsEditsAndDeletesThroughTheGrid)
{
    // The grain storage case picks this year from the list. The unsealed storage case enters no
    // year yet expects this one in the stored record, so the form must fill it in.
    const QString year = QString::number(QDate::currentDate().year());
    // One row per register. Added and Changed are the stored values of Columns, in that order,
    // joined by a bar and with NULL for an empty field. Names appear as their keys and fixed
    // choices as their codes: Post-Filling is stored as 1, Pre-Filling as 0 and Repairs as 5.
    const struct {
        const char* Entry;
        const char* Title;
        const char* Table;
        QList<TCellEntry> Add;
        const char* Columns;
        QString Added;
        // A single entry made after the first post. It is left unposted, so it also tests what
        // closing the form does with a pending change.
        TCellEntry Change;
        QString Changed;
    } cases[] = {
        {"DocumentRegister1", "Quality Assurance Document Register", "DocReg",
         {{"DocType", "Sys", "System"}, {"DocName", "Quality manual", ""}, {"Code", "QM1", ""}}, "DocType, DocName, Code, TheDate",
         "System|Quality manual|QM1|" + Today(), {"Code", "QM2", ""}, "System|Quality manual|QM2|" + Today()},
        {"CorrectiveActionRecords1", "Quality Assurance Corrective Action Records", "CorrectiveActionRec", {{"SignedByID", "Jo", "Jo Smith"}},
         "SignedByID, TheDate", "31|" + Today(), {"TheDate", "1/02/2024", ""}, "31|1/02/2024"},
        {"ApprovedVendorRecords1", "Quality Assurance Approved Vendor Records", "ApprovedSuppRec",
         {{"ServiceProdID", "Fumig", "Silo Fumigation"}, {"SupplierID", "Agri", "Agri Supplies"}}, "ServiceProdID, SupplierID", "71|41",
         {"SupplierID", "Bulk", "Bulk Grain Co"}, "71|42"},
        {"TrainingRecords1", "Quality Assurance Training Records", "TrainingRec",
         {{"TraineeID", "Smith", "Jo Smith"}, {"Activity", "Forklift", ""}, {"ConductedByID", "Supp", "Agri Supplies"}, {"SignedByID", "Jo", "Jo Smith"}},
         "TraineeID, Activity, ConductedByID, SignedByID, TheDate", "31|Forklift|41|31|" + Today(), {"Activity", "Chemical handling", ""},
         "31|Chemical handling|41|31|" + Today()},
        {"GrainStorageRecord1", "Quality Assurance Grain Storage & Treatment Records", "InvChemRecs",
         {{"Year", year, year}, {"HarvDestID", "Silo", "Silo One"}, {"PcWater", "12.5", ""}}, "[Year], HarvDestID, PcWater, TotCst",
         year + "|51|12.5|0", {"PcWater", "11", ""}, year + "|51|11|0"},
        {"Maintenancerecord1", "Quality Assurance Sealed Storage Maintenance Records", "MaintenanceRec", {{"SignedByID", "Jo", "Jo Smith"}},
         "SignedByID, HarvDestID, TheDate", "31|NULL|" + Today(), {"HarvDestID", "One", "Silo One"}, "31|51|" + Today()},
        {"UnsealedStorage1", "Quality Assurance Unsealed Storage Maintenance Records", "UnsealedStorage",
         {{"HarvDestID", "One", "Silo One"}, {"CheckStage", "Post", "Post-Filling"}}, "HarvDestID, CheckStage, [Year]", "51|1|" + year,
         {"CheckStage", "Pre", "Pre-Filling"}, "51|0|" + year},
        {"MachineryQARecords1", "Machinery Quality Assurance Records", "MachineryQARecs",
         {{"MethodID", "Tru", "Truck"}, {"Action", "Rep", "Repairs"}, {"Cost", "120", ""}}, "MethodID, [Action], Cost, LabourID", "9202|5|120|NULL",
         {"LabourID", "Jo", "Jo Smith"}, "9202|5|120|31"},
        {"WaterSourceMonitoringRecords1", "Water Source Monitoring Records", "PumpMonRecs", {{"PumpID", "Bore", "Bore One"}, {"Reading", "3.5", ""}},
         "PumpID, Reading, TheDate", "61|3.5|" + Today(), {"Reading", "4.25", ""}, "61|4.25|" + Today()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        // The same query is used after the add, the change and the delete. It has no WHERE clause,
        // so a stray second record would show up as an extra row.
        const QString select = QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(c.Columns), QString::fromLatin1(c.Table));
        {
            // The steps are laid down before the entry is clicked and checked by Verify once it
            // returns. The lambda holds references to the case and the query, which outlive the
            // script.
            TTestScript script;
            script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
                EXPECT_EQ(f.Caption(), QString::fromLatin1(c.Title));
                TDBGrid* grid = RegisterGrid(f);
                // The table is empty at this point, so typing into row 0 begins the new record,
                // and the later cells go into that same record.
                for (const TCellEntry& e : c.Add)
                    Enter(grid, 0, e);
                ClickNavigator(Navigator(f), nbPost);
                // Read while the form is still open, so this shows what the post itself stored and
                // not what closing the form adds.
                EXPECT_EQ(Rows(select), QStringList{c.Added});
                Enter(grid, 0, c.Change);
            }).Click(QStringLiteral("btClose"));
            ClickEntry(QString::fromLatin1(c.Entry));
            script.Verify();
        }
        EXPECT_EQ(Rows(select), QStringList{c.Changed}) << "Close stores the change";
        // The business unit is not entered in the grid; the form has to file the record under unit
        // 1 by itself.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ClientID FROM %1").arg(QString::fromLatin1(c.Table))).toInt(), 1);
        {
            // The form is opened a second time, so the deletion works on a record read back from
            // the database.
            TTestScript script;
            script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
                // Clicking a cell makes its row the current one before the navigator is told to
                // delete.
                ClickCell(RegisterGrid(f), 0, c.Add.first().Field);
                ClickNavigator(Navigator(f), nbDelete);
            }).Click(QStringLiteral("btClose"));
            // The question appears while the form's steps are running, so it is queued after the
            // form although it is answered before the form closes.
            script.ExpectMessage(QStringLiteral("Delete record?")).Answer(mrYes);
            ClickEntry(QString::fromLatin1(c.Entry));
            script.Verify();
        }
        EXPECT_EQ(Rows(select), QStringList{}) << "deleted";
    }
}

// The checks that refuse a record name what is missing and leave it being edited; a sealed
// maintenance record needs no silo (stored in the table above).
TEST_F(QARecordsForm, ARecordWithoutWhatItNeedsIsRefused)
{
    // Each case enters one cell and leaves the rest empty. The two machinery cases show the order
    // of the checks: with only a cost the machine is asked for, and once the Truck is picked the
    // action is. The second relies on scheduling being off, since with it on picking a machine
    // presets a service.
    const struct {
        const char* Entry;
        TCellEntry Only;
        const char* Missing;
        const char* Table;
    } cases[] = {
        {"GrainStorageRecord1", {"PcWater", "10", ""}, "Season", "InvChemRecs"},
        {"UnsealedStorage1", {"CheckStage", "Post", "Post-Filling"}, "Storage Silo", "UnsealedStorage"},
        {"MachineryQARecords1", {"Cost", "5", ""}, "Machine", "MachineryQARecs"},
        {"MachineryQARecords1", {"MethodID", "Tru", "Truck"}, "Action", "MachineryQARecs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Missing);
        TTestScript script;
        script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
            Enter(RegisterGrid(f), 0, c.Only);
            ClickNavigator(Navigator(f), nbPost);
            // The refused record is still being edited. It is cancelled because Close stores a
            // pending change and would run into the same check again.
            ClickNavigator(Navigator(f), nbCancel);
        }).Click(QStringLiteral("btClose"));
        script.ExpectMessage(QStringLiteral("Please specify the %1 before proceeding.").arg(QString::fromLatin1(c.Missing))).Answer(mrOk);
        ClickEntry(QString::fromLatin1(c.Entry));
        script.Verify();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.Table))).toInt(), 0);
    }
}

// With scheduling: the service row at 15000 shows 20000 due; an odometer update of 21000 warns and is
// stored; a calibration later than the machine's last calibration date moves it. Without scheduling
// the action list has no odometer update and the schedule columns are not shown.
TEST_F(QARecordsForm, TheMachineryRegistersScheduleWarningAndCalibrationDate)
{
    // Keys as the program gives them, so that later records have higher ones.
    const int first = GetNextPrimaryID(), second = GetNextPrimaryID();
    // Action 3 is the service. Two services for one machine, at 10000 and 15000, mean that the
    // schedule has to work from the right one.
    Exec(QStringLiteral("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], OdometerStart) VALUES (1, %1, 9202, #1/10/2024#, 3, 10000)").arg(first));
    Exec(QStringLiteral("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], OdometerStart) VALUES (1, %1, 9202, #2/10/2024#, 3, 15000)").arg(second));
    // An old date, so that a calibration entered today is certain to be later and has to replace
    // it.
    Exec("UPDATE WorkList SET LastCalibrationDate = #1/1/2020# WHERE MethodID = 9202");
    ProgramOptions.MachMaintenaceAndScheduling = true;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
            TDBGrid* grid = RegisterGrid(f);
            EXPECT_EQ(grid->CellText(0, QStringLiteral("NextServiceBasis")), QStringLiteral("Odometer Increments"));
            // The interval is added to the reading at the service: 15000 + 5000 = 20000. Worked
            // from the earlier service it would be 15000.
            EXPECT_EQ(grid->CellText(0, QStringLiteral("NextServiceDue")), QStringLiteral("20000"));
            ClickNavigator(Navigator(f), nbInsert);
            // The new record is the last row of the grid. The count is read after the insert, and
            // read again after the second insert because the grid has grown by then.
            int row = grid->model()->rowCount() - 1;
            Enter(grid, row, {"MethodID", "Tru", "Truck"});
            // The machine's highest reading and a service are preset.
            EXPECT_EQ(grid->CellText(row, QStringLiteral("OdometerStart")), QStringLiteral("15000"));
            EXPECT_EQ(grid->CellText(row, QStringLiteral("Action")), QStringLiteral("Maintenance - Service"));
            // Replaces the preset service. The reading of 21000 typed next is above the 20000 that
            // is due, which brings up the warning when the record is posted.
            Enter(grid, row, {"Action", "Odo", "Update Odometer Reading"});
            Enter(grid, row, {"OdometerStart", "21000", ""});
            ClickNavigator(Navigator(f), nbPost);
            ClickNavigator(Navigator(f), nbInsert);
            row = grid->model()->rowCount() - 1;
            Enter(grid, row, {"MethodID", "Tru", "Truck"});
            // No reading is entered for the calibration. The 21000 expected for it below is the
            // preset, which by now comes from the odometer update just stored. One warning is
            // queued for both posts.
            Enter(grid, row, {"Action", "Cal", "Calibration"});
            ClickNavigator(Navigator(f), nbPost);
        }).Click(QStringLiteral("btClose"));
        script.ExpectMessage(QStringLiteral("exceeds the next scheduled service value of ...\n\n20000")).Answer(mrOk);
        ClickEntry(QStringLiteral("btnMachineryEvents"));
        script.Verify();
    }
    // Keys above the second one belong to the records made in the form, in the order they were
    // posted: 4 is the odometer update and 1 the calibration.
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Action], OdometerStart FROM MachineryQARecs WHERE JobNo > %1 ORDER BY JobNo").arg(second)),
              (QStringList{"4|21000", "1|21000"}));
    EXPECT_EQ(Rows("SELECT LastCalibrationDate FROM WorkList WHERE MethodID = 9202"), QStringList{Today()});

    // The option is changed between two openings of the register, and the form opened next has to
    // follow it.
    ProgramOptions.MachMaintenaceAndScheduling = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
        TDBGrid* grid = RegisterGrid(f);
        // Find gives a null pointer for a field that has no column, so the column has to be absent
        // and not just hidden.
        EXPECT_EQ(grid->Columns().Find(QStringLiteral("NextServiceDue")), nullptr);
        EXPECT_EQ(grid->Columns().Find(QStringLiteral("OdometerStart")), nullptr);
        EXPECT_FALSE(grid->Columns().Find(QStringLiteral("Action"))->PickList().Text().contains(QStringLiteral("Odometer")));
    }).Click(QStringLiteral("btClose"));
    ClickEntry(QStringLiteral("MachineryQARecords1"));
    script.Verify();
}

// A stored treatment's labour is copied per labourer while it is shown and written back with it in
// one write: a failure at its labour rows, answered Abort or Ignore, stores neither the change nor
// the labour; without one both are stored (2 h for 30 and 1 h for 20 as one row of 3 h and 50).
TEST_F(QARecordsForm, AGrainTreatmentAndItsLabourAreOneWrite)
{
    // The labour cost of 50 is the sum of the two labour rows below, 30 and 20, which are tied to
    // the treatment through WorkRecsKey 4001.
    Exec("INSERT INTO InvChemRecs (ClientID, JobNo, [Year], HarvDestID, TheDate, PcWater, WorkRecsKey, ChemCst, LabourCst, TotCst) "
         "VALUES (1, 3001, '2024', 51, #3/3/2024#, 14, 4001, 0, 50, 50)");
    Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 4001, 31, 2, 30)");
    // A second row for the same labourer, so that copying per labourer has something to merge.
    Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 4001, 31, 1, 20)");
    // Sorted by hours because both rows share a labourer; the expected lists put 1 hour before 2
    // hours for this reason.
    const QString labour = QStringLiteral("SELECT LabrID, HoursWorked, TotalCost FROM LabrRecs WHERE WorkRecsKey = 4001 ORDER BY HoursWorked");
    // Both answers must leave the data as it was, so the second pass starts from the same rows as
    // the first.
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(ModalResultName(answer).toStdString());
        // Makes the first insert into LabrRecs fail, which is partway through the write of a
        // treatment with its labour. The result is held in a named variable so that it lasts until
        // the end of the pass.
        const auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LabrRecs"), TestSupport::TWriteKind::Insert, 1,
                                                     QStringLiteral("injected failure"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
            Enter(RegisterGrid(f), 0, {"PcWater", "12", ""});
            ClickNavigator(Navigator(f), nbPost);
            // After the failed post the change is still pending. Cancelling drops it, so that
            // Close has nothing left to store and the failure is met once.
            ClickNavigator(Navigator(f), nbCancel);
        }).Click(QStringLiteral("btClose"));
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
        ClickEntry(QStringLiteral("GrainStorageRecord1"));
        script.Verify();
        EXPECT_EQ(Rows("SELECT PcWater FROM InvChemRecs"), QStringList{"14"});
        // The two rows are still separate. Had the old labour been removed or merged before the
        // failure and not put back, this would show one row or none.
        EXPECT_EQ(Rows(labour), (QStringList{"31|1|20", "31|2|30"}));
    }
    TTestScript script;
    // No post is clicked here; closing the form has to store the treatment together with its
    // labour.
    script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) { Enter(RegisterGrid(f), 0, {"PcWater", "12", ""}); }).Click(QStringLiteral("btClose"));
    ClickEntry(QStringLiteral("GrainStorageRecord1"));
    script.Verify();
    EXPECT_EQ(Rows("SELECT PcWater FROM InvChemRecs"), QStringList{"12"});
    // The merged row: 2 + 1 = 3 hours and 30 + 20 = 50 in cost.
    EXPECT_EQ(Rows(labour), QStringList{"31|3|50"});
}

// A register delete that fails at a detail row, answered Abort or Ignore, leaves the record and its
// rows.
TEST_F(QARecordsForm, AFailedDeleteLeavesTheRecordWhole)
{
    Exec("INSERT INTO UnsealedStorage (ClientID, JobNo, TheDate, HarvDestID, [Year]) VALUES (1, 3101, #3/3/2024#, 51, '2024')");
    // ChemRecsKey 5101 ties this detail row to the target row inserted next, which gives the
    // record three levels that a delete has to deal with.
    Exec("INSERT INTO UnsealedStorageDet (ClientID, JobNo, ConID, ChemRecsKey) VALUES (1, 3101, 1, 5101)");
    Exec("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey, TargetID) VALUES (1, 5101, 1)");
    for (TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(ModalResultName(answer).toStdString());
        // The failure is set on deletes from UnsealedStorage, the register's own table, and lasts
        // for the pass because the variable holds it.
        const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("UnsealedStorage"), TestSupport::TWriteKind::Delete, QString(),
                                                   QStringLiteral("injected failure"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
            ClickCell(RegisterGrid(f), 0, QStringLiteral("HarvDestID"));
            // Ctrl+Delete in the grid asks the same question as the navigator's delete button, so
            // this test covers the keyboard route.
            QTest::keyClick(RegisterGrid(f), Qt::Key_Delete, Qt::ControlModifier);
        }).Click(QStringLiteral("btClose"));
        script.ExpectMessage(QStringLiteral("Delete record?")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
        ClickEntry(QStringLiteral("UnsealedStorage1"));
        script.Verify();
        // UNION ALL keeps equal rows. A plain UNION would fold the three counts of 1 into a single
        // row and hide which table had lost something.
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM UnsealedStorage UNION ALL SELECT COUNT(*) FROM UnsealedStorageDet UNION ALL SELECT COUNT(*) FROM ChemRecsTgt"),
                  (QStringList{"1", "1", "1"}));
    }
}

// The services and products list from the approved vendor register's Tools menu: added, a duplicate
// in another case refused, renamed to its own name without a message, deleted with the vendor
// records that name it.
TEST_F(QARecordsForm, TheServicesAndProductsList)
{
    // A vendor record that names service 71, so that deleting the service has a record to take
    // with it.
    Exec("INSERT INTO ApprovedSuppRec (ClientID, JobNo, ServiceProdID, SupplierID) VALUES (1, 81, 71, 41)");
    TTestScript script;
    script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
        EXPECT_TRUE(FindControl<TButton>(&f, "btTools")->isVisible());
        auto* item = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniServices")));
        // A failed ASSERT leaves this lambda and not the whole test; it keeps the lines below from
        // using a null item.
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Visible());
        EXPECT_FALSE(dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniMachinery")))->Visible());
        // Opens the list from within the register's own step, so the settings form is the next one
        // in the script while the register is still open behind it.
        item->Click();
    }).Click(QStringLiteral("btClose"));
    script.ExpectForm(QStringLiteral("fmSkarnQASettings")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Quality Assurance Services and Products Lists"));
        // The three clicks use up the three names queued below in order: Seed Cleaning is added,
        // silo fumigation is refused, and the edit gives Seed Cleaning its own name again.
        Click(FindControl<TButton>(&f, "btAdd"));
        Click(FindControl<TButton>(&f, "btAdd"));
        Click(FindControl<TButton>(&f, "btEdit"));
        auto* grid = FindControl<TDBGrid>(&f, "grdServices");
        // Seed Cleaning was added last but stands in row 0, ahead of Silo Fumigation, which is why
        // the delete below clicks row 1.
        EXPECT_EQ(grid->CellText(0, QStringLiteral("ServiceProd")), QStringLiteral("Seed Cleaning"));
        ClickCell(grid, 1, QStringLiteral("ServiceProd"));
        Click(FindControl<TButton>(&f, "btDelete"));
    }).Click(QStringLiteral("btClose"));
    // Queues one input box. The name is captured by value because the inner lambda runs long after
    // this call has returned, when a reference to the parameter would be dangling.
    const auto input = [&script](const QString& name) {
        script.ExpectForm(QStringLiteral("InputForm")).Do([name](TForm& f) { Retype(FindControl<TEdit>(&f, "edInput"), name); }).Click(QStringLiteral("OK"));
    };
    input(QStringLiteral("Seed Cleaning"));
    input(QStringLiteral("silo fumigation"));
    // The refusal ends the second add without asking again, so the next queued name belongs to the
    // edit.
    script.ExpectMessage(QStringLiteral("Service / Product Name \"silo fumigation\" already exists")).Answer(mrOk);
    input(QStringLiteral("Seed Cleaning"));
    script.ExpectMessage(QStringLiteral("Are you sure you want to delete Silo Fumigation?")).Answer(mrYes);
    ClickEntry(QStringLiteral("ApprovedVendorRecords1"));
    script.Verify();
    EXPECT_EQ(Rows("SELECT ServiceProd FROM ServiceProdList"), QStringList{"Seed Cleaning"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ApprovedSuppRec"), QStringList{"0"});
}

// The report selector from the main window offers a group's reports; a chosen silo's grain
// treatments of the range are listed, the other silo's not.
TEST_F(QARecordsForm, TheSelectorOffersAGroupsReportsAndRunsTheChosen)
{
    Exec("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm, InventoryStore) VALUES (1, 52, 'Silo Two', True, True)");
    // Both treatments use this product, so its name cannot tell them apart. The targets do:
    // Weevils for Silo One and Mites for Silo Two.
    Exec("INSERT INTO Consumables (ClientID, ConID, Consumable) VALUES (1, 901, 'Fumigant X')");
    Exec("INSERT INTO InvChemRecs (ClientID, JobNo, [Year], HarvDestID, TheDate, PcWater, LabrID) VALUES (1, 3001, '2024', 51, #3/3/2024#, 12.5, 31)");
    Exec("INSERT INTO InvChemRecsDet (ClientID, JobNo, ConID, Rate, Target) VALUES (1, 3001, 901, 1.5, 'Weevils')");
    Exec("INSERT INTO InvChemRecs (ClientID, JobNo, [Year], HarvDestID, TheDate, PcWater, LabrID) VALUES (1, 3002, '2024', 52, #3/4/2024#, 11, 31)");
    Exec("INSERT INTO InvChemRecsDet (ClientID, JobNo, ConID, Rate, Target) VALUES (1, 3002, 901, 2, 'Mites')");
    const auto entries = [](TForm& f) {
        QStringList list;
        auto* box = FindControl<TComboBox>(&f, "cbReportList");
        for (int i = 0; i < box->Items().Count(); ++i)
            list << box->Items()[i];
        return list;
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("REPQAReports")).Do([&](TForm& f) {
            const QStringList list = entries(f);
            EXPECT_FALSE(list.join(QLatin1Char('|')).contains(QStringLiteral("Grain Storage")));
            EXPECT_FALSE(list.join(QLatin1Char('|')).contains(QStringLiteral("Water Source")));
            EXPECT_EQ(list.first(), QStringLiteral("Document Register : For Selected Document Type"));
        }).Click(QStringLiteral("btCancel"));
        // The general entry. It is opened just to read its list, and cancelled without running a
        // report.
        ClickEntry(QStringLiteral("SkarnQAReports1"));
        script.Verify();
    }
    // Registered before the selector is opened, so that the report run from it is caught here.
    TPreviewPages previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("REPQAReports")).Do([&](TForm& f) {
        EXPECT_EQ(entries(f), QStringList{QStringLiteral("Grain Storage Treatments : Ordered by Storage Silo")});
        auto* items = FindControl<TListBox>(&f, "AvailableItems");
        // Stays at -1 if the silo is not in the list. The check below then ends the step before
        // SetSelected is given a bad row, and the script still goes on to Cancel.
        int row = -1;
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items()[i] == QLatin1String("Silo One"))
                row = i;
        ASSERT_GE(row, 0) << "the silo is offered";
        items->SetSelected(row, true);
        auto* dates = FindControl<TDatePanel>(&f, "DatePanel1");
        Retype(dates->edFromDate, QStringLiteral("1/01/2024"));
        Retype(dates->edToDate, QStringLiteral("31/12/2024"));
        Click(FindControl<TButton>(&f, "btDoIt"));
    }).Click(QStringLiteral("btCancel"));
    ClickEntry(QStringLiteral("StoredGrain1"));
    script.Verify();
    // Stops the test here if there is no report, since Text(0) would otherwise read past the end
    // of an empty list.
    ASSERT_EQ(previews.Reports.size(), 1u);
    const QString text = previews.Text(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Between 1/01/2024 and 31/12/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Season : 2024     Silo : Silo One"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fumigant X"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Weevils"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Mites"))) << "the other silo is not listed";
    EXPECT_EQ(previews.Overlaps(0), QStringList{});
}

// Each dedicated listing prints its rows within the range and the chosen items (all with none
// chosen), another business unit's never, and no text on a page runs into another.
TEST_F(QARecordsForm, EachListingPrintsItsRowsWithoutOverlaps)
{
    // The machinery listing is expected to print the odometer reading of 15000, and in the
    // register that reading goes with scheduling.
    ProgramOptions.MachMaintenaceAndScheduling = true;
    // A long name on purpose, to give the overlap check at the end something to find if a column
    // is too narrow.
    Exec("INSERT INTO Consumables (ClientID, ConID, Consumable) VALUES (1, 901, 'Cover Spray With A Rather Long Product Name')");
    Exec("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit) VALUES (1, 951, 'L', 'Litres')");
    Exec("INSERT INTO UnsealedStorage (ClientID, JobNo, TheDate, HarvDestID, [Year], ClearChem, Checked, CheckStage, LabrID, Notes) "
         "VALUES (1, 3101, #3/3/2024#, 51, '2024', True, False, 1, 31, 'Cover patched on the north side')");
    // The rate of 2.5 with unit 951 is expected as "2.500  Litres": three decimals, and the unit's
    // long name instead of its L.
    Exec("INSERT INTO UnsealedStorageDet (ClientID, JobNo, ConID, Rate, ApplUnits) VALUES (1, 3101, 901, 2.5, 951)");
    // Same silo as the record above but a year earlier, so the date range alone has to keep it
    // out.
    Exec("INSERT INTO UnsealedStorage (ClientID, JobNo, TheDate, HarvDestID, [Year]) VALUES (1, 3102, #3/3/2023#, 51, '2023')");
    Exec("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], OdometerStart, Cost, LabourID, Notes) "
         "VALUES (1, 1001, 9202, #4/10/2024#, 3, 15000, 420, 31, 'Oil, filters and a long list of checks that runs past the width of its column')");
    // The machine matches and the date is in range, so nothing but the business unit separates
    // this row from the listed one. Its cost of $99 is the mark to look for.
    Exec("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], Cost) VALUES (2, 1002, 9202, #4/11/2024#, 5, 99)");
    Exec("INSERT INTO PumpMonRecs (ClientID, JobNo, TheDate, PumpID, Reading, Notes) VALUES (1, 2001, #5/1/2024#, 61, 7.125, 'Level steady')");
    Exec("INSERT INTO PumpMonRecs (ClientID, JobNo, TheDate, PumpID, Reading, Notes) VALUES (1, 2002, #5/1/2025#, 61, 9, 'Next year')");
    const double from = StrToDate(QStringLiteral("1/01/2024")), to = StrToDate(QStringLiteral("31/12/2024"));
    // One run of a listing per row: 70 is unsealed storage, 80 machinery and 90 water sources. An
    // empty Chosen stands for all items, and an empty Shown marks the run that should list
    // nothing.
    const struct {
        int Code;
        QStringList Chosen;
        QStringList Shown, NotShown;
    } cases[] = {
        {70, {}, {"Unsealed Storage Maintenance Report : Listed by Storage Between", "Silo : Silo One", "Cover Spray With A Rather Long Product Name",
                  "2.500  Litres", "Post-Filling", "Jo Smith", "Cover patched on the north side"},
         {"3/03/2023"}},
        {70, {"Silo Two"}, {}, {"3/03/2024"}},
        {80, {"Truck"}, {"Machine : Truck", "Maintenance - Service", "15000", "$420", "Jo Smith", "runs past"}, {"$99"}},
        {90, {}, {"Water Source : Bore One", "7.125", "Level steady"}, {"Next year"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        // Made anew for every case, so report 0 is the one that this case printed.
        TPreviewPages previews;
        // Called directly with the range and the chosen names, without going through the selector
        // form.
        RunQAReport(c.Code, from, to, c.Chosen);
        if (c.Shown.isEmpty()) {
            // With nothing to list, either no preview at all or one without the record is
            // accepted. The emptiness test comes first because Text(0) needs a report to exist.
            EXPECT_TRUE(previews.Reports.empty() || !previews.Text(0).contains(QStringLiteral("3/03/2024")));
            continue;
        }
        ASSERT_EQ(previews.Reports.size(), 1u);
        const QString text = previews.Text(0);
        for (const QString& s : c.Shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.NotShown)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        EXPECT_EQ(previews.Overlaps(0), QStringList{});
    }
}

// A new treatment shows the silo's deliveries of the season as the season and silo are picked; cancelled
// after its pickers wrote chemical and labour rows, it leaves none of them.
TEST_F(QARecordsForm, ANewTreatmentShowsTheSilosDeliveriesAndACancelLeavesNoRows)
{
    const QString year = QString::number(QDate::currentDate().year());
    AddPaddock(1, 11, QStringLiteral("Home"), 101, QStringLiteral("North"));
    Exec("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 61, 'Barley', 'Cereal', False)");
    Exec("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 62, 61, 'Hindmarsh')");
    // One delivery of this season into silo 51. The single arg call fills both places marked %1,
    // the date and the season.
    Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, TheDate, [Year], PdkID, CropID, VarietyID, PABRID, HarvDestID) VALUES (1, #1/2/%1#, '%1', 101, 61, 62, 0, 51)")
             .arg(year));
    // Declared outside the step because the queries after the form has closed need it. It stays 0
    // if the step does not get that far, which the ASSERT_GT below catches.
    int jobNo = 0;
    TTestScript script;
    script.ExpectForm(QStringLiteral("QA")).Do([&](TForm& f) {
        TDBGrid* grid = RegisterGrid(f);
        Enter(grid, 0, {"Year", year, year});
        Enter(grid, 0, {"HarvDestID", "Silo", "Silo One"});
        auto* details = FindControl<TDBGrid>(&f, "grdDetails");
        EXPECT_EQ(details->CellText(0, QStringLiteral("RecType")), QStringLiteral("Harvest Deliveries"));
        EXPECT_EQ(details->CellText(0, QStringLiteral("Variety")), QStringLiteral("Hindmarsh"));
        EXPECT_TRUE(FindControl<TLabel>(&f, "lblDetails")->Caption().endsWith(QStringLiteral(": Silo One")));
        // What the chemical and labour pickers write for the new treatment.
        jobNo = grid->DataSet()->FieldByName(QStringLiteral("JobNo"))->AsInteger();
        // Ties the unsaved treatment to the labour rows written below, so that cancelling can find
        // them by their key.
        grid->DataSet()->FieldByName(QStringLiteral("WorkRecsKey"))->SetAsInteger(4001);
        // The keys 5001 and 6001 lead on to the target and batch rows inserted next. Cancelling
        // has to follow them, as those two rows do not carry the job number.
        Exec(QStringLiteral("INSERT INTO InvChemRecsDet (ClientID, JobNo, ConID, ChemRecsKey, BatchID) VALUES (1, %1, 1, 5001, 6001)").arg(jobNo));
        Exec("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey, TargetID) VALUES (1, 5001, 1)");
        Exec("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, Quantity) VALUES (1, 6001, 'B1', 2)");
        // Labour of a treatment being edited is kept in LabrRecsWork in the work database, apart
        // from the stored LabrRecs.
        Exec("INSERT INTO LabrRecsWork (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 4001, 31, 2, 30)", QStringLiteral("TavWorkLocal"));
        ClickNavigator(Navigator(f), nbCancel);
    }).Click(QStringLiteral("btClose"));
    ClickEntry(QStringLiteral("GrainStorageRecord1"));
    script.Verify();
    ASSERT_GT(jobNo, 0);
    // The counts for targets, batches and treatments need no filter, because this test put nothing
    // else into those tables. UNION ALL keeps the four zeros as separate rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM InvChemRecsDet WHERE JobNo = %1 UNION ALL SELECT COUNT(*) FROM ChemRecsTgt UNION ALL "
                                  "SELECT COUNT(*) FROM ChemRecsBatch UNION ALL SELECT COUNT(*) FROM InvChemRecs")
                       .arg(jobNo)),
              (QStringList{"0", "0", "0", "0"}));
    // The labour rows live in the other database, so they need a query of their own.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LabrRecsWork WHERE WorkRecsKey = 4001", QStringLiteral("TavWorkLocal")), QStringList{"0"});
}
