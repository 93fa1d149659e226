// The General Overheads list and dialog (names, spread dates, delete limits), the Units of Measure
// form (the standard units of each measurement system, a package delete that spares a package of the
// same name) and the machinery service reminder after a dataset opens, each from the main window.

#include "Setup/OverheadsEdit.h"
#include "Setup/UnitsForm.h"
#include "Setup/fmMachineServicing.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Gives the tests below one starting state: client 1 open with full rights, an administrator and a
// main window to run commands from. The program flags, access mode and administrator state are
// globals that outlive a test, so TearDown puts them back for whichever test runs next.
class ShippedSetup : public DatasetFixture {
protected:
    // Set in the constructor because GoogleTest calls SetUp only after construction, so the choice
    // of dataset is already made when the base SetUp runs.
    ShippedSetup() { ShippedDataset = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        SetUserIsAdmin(true);
        ProgramFlags = TProgramFlags();
        // Built last, so the window comes up with the client, rights and flags already in place.
        mainWindow = std::make_unique<TScafoldForm>();
    }
    void TearDown() override
    {
        // The window goes before the base class tears the dataset down, so nothing in it outlives
        // the data it shows.
        mainWindow.reset();
        ProgramFlags = TProgramFlags();
        // Repeated here although the reminder test restores the mode itself: a test that stops
        // early would otherwise leave its access mode to the next one. The administrator state is
        // worked out again after the mode changes, so the order of these two lines matters.
        EditionFlags.AccessMode = 0;
        UpdateUserIsAdmin();
        DatasetFixture::TearDown();
    }
    // Reads the text the grid displays, not the stored field value, so a test sees formatted dates
    // and type names as the user does. The result has one entry per record, in grid order, and is
    // empty for an empty dataset.
    static QStringList Column(TDBGrid* grid, const QString& field)
    {
        QStringList out;
        for (int row = 0; row < grid->DataSet()->RecordCount(); ++row)
            out << grid->CellText(row, field);
        return out;
    }
    std::unique_ptr<TScafoldForm> mainWindow;
};

using Overheads = ShippedSetup;
using UnitsOfMeasure = ShippedSetup;
using ServiceReminder = ShippedSetup;

} // namespace

TEST(OverheadSpreadDates, ReadAndShown)
{
    struct Case { const char* text; bool valid; int month, day; };
    // The accepted form is two digits, a slash and two digits, with blanks around it ignored.
    // 29/02 passes because the date is built in the year 2000, a leap year, while 31/04 has the
    // right form but names no real day.
    const Case cases[] = {
        {"01/07", true, 7, 1}, {" 29/02 ", true, 2, 29}, {"31/12", true, 12, 31}, {"31/04", false, 0, 0}, {"1/7", false, 0, 0},
        {"00/07", false, 0, 0}, {"01/13", false, 0, 0}, {"0107x", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The -1 is a marker: a refused text must leave the caller's date as it was, which the
        // second check below confirms by expecting -1 again.
        TDateTime date = -1;
        EXPECT_EQ(ParseSpreadWhenDate(QString::fromLatin1(c.text), date), c.valid) << c.text;
        EXPECT_EQ(date, c.valid ? EncodeDate(2000, c.month, c.day) : TDateTime(-1)) << c.text;
    }
    // The ordinal ending follows the day: 1 gives "st" and 22 gives "nd", but 11 takes "th"
    // although it ends in 1. A zero date means no date is set and gives an empty text.
    EXPECT_EQ(SpreadWhenDateText(EncodeDate(2000, 7, 1)), QStringLiteral("1st. Jul"));
    EXPECT_EQ(SpreadWhenDateText(EncodeDate(2000, 3, 22)), QStringLiteral("22nd. Mar"));
    EXPECT_EQ(SpreadWhenDateText(EncodeDate(2000, 9, 11)), QStringLiteral("11th. Sep"));
    EXPECT_EQ(SpreadWhenDateText(0), QString());
}

// Adding from the list: a name any paddock has is refused, a spread date out of form is refused, and
// the overhead is stored on farm -20 with its area defaults; renaming in another letter case is
// accepted.
TEST_F(Overheads, AddedFromTheListWithTheirChecks)
{
    ProgramFlags.HaldenCompanyFlag = true;
    Exec("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Hillview')");
    // This paddock serves two checks: its name clashes with the "north" typed below, and its ID 11
    // is the number the new overhead's ID must exceed.
    Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Paddock, IsCurrent) VALUES (1, 11, 1, 'North', 'North', -1)");
    TTestScript script;
    QStringList spreadShown;
    // The forms are modal, so this handler is still running while the edit dialogs and messages
    // queued further down are answered. Each click returns once its dialog has closed.
    script.ExpectForm(QStringLiteral("frmOverheads")).Do([&](TForm& f) {
        auto* list = static_cast<TfrmOverheads*>(&f);
        EXPECT_FALSE(list->btnEdit->Enabled()) << "an empty list";
        list->btnAdd->click();
        // Read between adding and editing, so it holds the new row as the list shows it after the
        // add dialog closes: 01/07 appears as "1st. Jul".
        spreadShown = Column(list->grdOverheads, QStringLiteral("SpreadWhenDate"));
        list->btnEdit->click();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmOverheadsEdit")).Do([&](TForm& f) {
        auto* dlg = static_cast<TfrmOverheadsEdit*>(&f);
        EXPECT_EQ(dlg->Caption(), QStringLiteral("Add a General Overhead"));
        // Differs from the paddock "North" in letter case alone, so the refusal shows that the
        // name check ignores case. The dialog has to stay open afterwards, since the next lines go
        // on using it.
        dlg->edName->SetText(QStringLiteral("north"));
        ClickFormButton(f, QStringLiteral("btOK"));
        dlg->edName->SetText(QStringLiteral("Admin"));
        for (const char* refused : {"31/04", "1/7"}) {
            dlg->edSpreadWhen->SetText(QString::fromLatin1(refused));
            ClickFormButton(f, QStringLiteral("btOK"));
            // A ModalResult of mrNone means the OK click did not close the dialog, so the user can
            // correct the date in place.
            EXPECT_EQ(f.ModalResult(), mrNone) << refused;
        }
        dlg->edSpreadWhen->SetText(QStringLiteral("01/07"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("General Overhead \"north\" already exists")).Answer(mrOk);
    // Always lets this one expectation answer both refused dates; the name clash above comes up
    // once and needs no such repeat.
    script.ExpectMessage(QStringLiteral("not in the correct format DD/MM")).Answer(mrOk).Always();
    script.ExpectForm(QStringLiteral("frmOverheadsEdit")).Do([](TForm& f) {
        auto* dlg = static_cast<TfrmOverheadsEdit*>(&f);
        // The stored date comes back into the edit box in the DD/MM form it was typed in, not in
        // the list's "1st. Jul" form.
        EXPECT_EQ(dlg->edSpreadWhen->Text(), QStringLiteral("01/07"));
        // Matches the overhead's own name when case is ignored, so the duplicate check must leave
        // out the record being edited.
        dlg->edName->SetText(QStringLiteral("ADMIN"));
    }).Click(QStringLiteral("btOK"));
    mainWindow->RunCommand(QStringLiteral("GeneralOverheads1Click"), nullptr);
    EXPECT_EQ(spreadShown, QStringList({"1st. Jul"}));
    // A single expected row also shows that the edit changed the record instead of adding another.
    // The date is compared as a day number, 1 July 2000, and IIf turns the stored true value into
    // 1. Nine of the area columns default to 1, while SeedArea gets 9999.
    EXPECT_EQ(Rows("SELECT ClientID, FarmID, Pdk, IIf(IsCurrent, 1, 0), SpreadMethod, CDbl(SpreadWhenDate), RemnantVegArea, TreeArea, WaterSaltArea, "
                   "AArea, Size, DseArea, DevelopedArea, SprayArea, IrrigatedArea, SeedArea, IIf(IsIndicatorPdk, 1, 0) FROM PdkStats WHERE FarmID = -20"),
              QStringList({QStringLiteral("1|-20|ADMIN|1|2|%1|1|1|1|1|1|1|1|1|1|9999|0").arg(EncodeDate(2000, 7, 1))}));
    EXPECT_GT(Scalar("SELECT PdkID FROM PdkStats WHERE FarmID = -20").toInt(), 11) << "a new record ID";
}

// An overhead held by two rows (its own and one more) can go with them; one held by three cannot.
TEST_F(Overheads, DeleteLimits)
{
    struct Case { int pdkID; int extraRows; bool deleted; };
    for (const Case c : {Case{901, 1, true}, Case{902, 2, false}}) {
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, %1, -20, 'Office %1', -1)").arg(c.pdkID));
        // A different year for each row keeps the rows distinct: 902 gets 2020 and 2021, which
        // with its own PdkStats row makes three.
        for (int i = 0; i < c.extraRows; ++i)
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(c.pdkID).arg(2020 + i));
        TkxQuery list(nullptr);
        list.SetDatabaseName(QStringLiteral("TavLocal"));
        // Asks for an updatable result set, and has to be set before Open. The added condition
        // narrows the list to one overhead, so the current record is the one to delete; it relies
        // on the list's SQL ending inside a WHERE clause.
        list.SetRequestLive(true);
        list.SetSQLText(OverheadsListSQL() + QStringLiteral(" AND PdkID = %1").arg(c.pdkID));
        list.Open();
        TTestScript script;
        // A permitted delete asks twice and both answers must be yes; a refused one shows a single
        // message and asks nothing.
        if (c.deleted) {
            script.ExpectMessage(QStringLiteral("all its associated data")).Answer(mrYes);
            script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(mrYes);
        } else {
            script.ExpectMessage(QStringLiteral("The General Overhead you are attempting to remove has already been used")).Answer(mrOk);
        }
        EXPECT_EQ(DeleteOverHead(&list), c.deleted) << c.pdkID;
        list.Close();
        // A refusal must leave both tables untouched, so the overhead keeps its row and its yearly
        // rows; a permitted delete must empty both for that ID.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkStats WHERE PdkID = %1").arg(c.pdkID)).toInt(), c.deleted ? 0 : 1) << c.pdkID;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FPYStats WHERE PdkID = %1").arg(c.pdkID)).toInt(), c.deleted ? 0 : c.extraRows)
            << c.pdkID;
    }
}

// The standard units shown follow the measurement system: metric or imperial units, and every unit
// of type O in both.
TEST_F(UnitsOfMeasure, StandardTabPerMeasurementSystem)
{
    const int otherUnits = Scalar("SELECT COUNT(*) FROM Units WHERE Type = 'O' AND UserDefined = 0 AND UnitID > 0").toInt();
    // Without this, a dataset with no such units would let the later comparison pass as 0 against
    // 0.
    ASSERT_GT(otherUnits, 0);
    for (const bool metric : {true, false}) {
        SetIsMetric(metric);
        TTestScript script;
        QStringList units;
        int shownOther = 0;
        script.ExpectForm(QStringLiteral("UnitsForm")).Do([&](TForm& f) {
            auto* form = static_cast<TUnitsForm*>(&f);
            EXPECT_EQ(form->pcUnits->ActivePage(), form->tsUserUnits) << "the user's units first";
            units = Column(form->grdStandard, QStringLiteral("Unit"));
            // The grid shows the word "Other" where the table stores the type letter O, so the
            // count is made on the displayed text and compared with the count taken by SQL.
            for (const QString& type : Column(form->grdStandard, QStringLiteral("Type")))
                shownOther += type == QLatin1String("Other") ? 1 : 0;
        }).Click(QStringLiteral("btOK"));
        mainWindow->RunCommand(QStringLiteral("UnitsofMeasureandPackageSizes1Click"), nullptr);
        EXPECT_EQ(units.contains(QStringLiteral("ha")), metric) << metric;
        EXPECT_EQ(units.contains(QStringLiteral("ac")), !metric) << metric;
        EXPECT_EQ(shownOther, otherUnits) << metric;
    }
}

// Deleting a special harvest unit resets its harvest and inventory records by its key, in one go; an
// inventory package of the same name keeps its records. A user who is not an administrator changes
// nothing.
TEST_F(UnitsOfMeasure, PackageDeleteSparesTheSameName)
{
    // The two packages share name, short name and unit; what sets them apart is the key and
    // HarvestUnit, where -1 is true. A delete that matched on the name would reach the records of
    // 702 as well.
    Exec("INSERT INTO Packages (ClientID, PackID, PackName, ShortName, UnitID, Multiples, HarvestUnit) VALUES (1, 701, 'Bale', 'Bl', 13, 0.5, -1)");
    Exec("INSERT INTO Packages (ClientID, PackID, PackName, ShortName, UnitID, Multiples, HarvestUnit) VALUES (1, 702, 'Bale', 'Bl', 13, 0.4, 0)");
    Exec("INSERT INTO Inventory (ClientID, PackID, Package) VALUES (1, 701, 'Bale')");
    Exec("INSERT INTO Inventory (ClientID, PackID, Package) VALUES (1, 702, 'Bale')");
    Exec("INSERT INTO HarvRecs (ClientID, JobNo, PackID) VALUES (1, 1, 701)");
    SetUserIsAdmin(false);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("UnitsForm")).Do([](TForm& f) {
            auto* form = static_cast<TUnitsForm*>(&f);
            // The block around this script ends it before the administrator's script begins, so
            // the expectations of the two runs do not mix.
            for (TButton* b : {form->btAddUnit, form->btDeleteHarvestUnit, form->btEditPackage, form->btAddHarvestUnit})
                EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
        }).Click(QStringLiteral("btOK"));
        mainWindow->RunCommand(QStringLiteral("UnitsofMeasureandPackageSizes1Click"), nullptr);
    }
    SetUserIsAdmin(true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("UnitsForm")).Do([](TForm& f) {
        auto* form = static_cast<TUnitsForm*>(&f);
        // The form opens on the user's units, so the harvest page is brought up first, the way a
        // user would do it.
        form->pcUnits->UserChangePage(form->tsHarvestUnits);
        // A failed ASSERT here leaves the lambda, not the whole test; the table checks at the end
        // still run.
        ASSERT_TRUE(form->btDeleteHarvestUnit->Enabled());
        form->btDeleteHarvestUnit->click();
        // The click returns after both confirmations are answered, so these counts show that the
        // open queries were refreshed: 701 is gone from the harvest units and 702 remains among
        // the packages.
        EXPECT_EQ(form->qryHarvestUnits->RecordCount(), 0);
        EXPECT_EQ(form->qryPackages->RecordCount(), 1);
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("Are you sure you want to Delete this record?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("You are about to remove a package")).Answer(mrYes);
    mainWindow->RunCommand(QStringLiteral("UnitsofMeasureandPackageSizes1Click"), nullptr);
    EXPECT_EQ(Rows("SELECT PackID FROM Packages"), QStringList({"702"}));
    EXPECT_EQ(Rows("SELECT Package, PackID FROM Inventory ORDER BY PackID"), QStringList({"<none>|NULL", "Bale|702"}));
    EXPECT_EQ(Rows("SELECT PackID FROM HarvRecs"), QStringList({"NULL"}));
}

namespace {

// Builds the insert for one machine. The id fills every %1, so 801 also yields the codes R801 and
// A801, and type links the machine to the row in MachineryTypes that holds its service interval.
QString MachineRow(int id, const char* name, int type)
{
    return (QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent, MachineryTypeID, SprayerID, ACCode) "
                          "VALUES (1, %1, '%2', 0, -1, %3, 'R%1', 'A%1')")
               .arg(id)
               .arg(QLatin1String(name))
               .arg(type));
}

} // namespace

// After a dataset opens, with maintenance scheduling on, the machines due by hours, odometer and days
// are listed grouped by type; nothing shows when none is due, when scheduling is off or when the
// program may not change data.
TEST_F(ServiceReminder, MachinesDueAfterADatasetOpens)
{
    // Kind picks what the interval is measured in: 0 for hours, 1 for odometer, 2 for days.
    // Reminder is how far ahead of the due point a machine is listed, so Tractors with 100 and 10
    // appear from 90 hours and Utes with 5000 and 500 from 4500.
    struct Type { int id; const char* name; int interval, kind, reminder; };
    for (const Type t : {Type{1, "Tractors", 100, 0, 10}, Type{2, "Utes", 5000, 1, 500}, Type{3, "Pumps", 30, 2, 5}})
        Exec(QStringLiteral("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, Name, ServiceInterval, ServiceIntervalType, ReminderInterval) "
                            "VALUES (1, %1, '%2', %3, %4, %5)")
                 .arg(t.id)
                 .arg(QLatin1String(t.name))
                 .arg(t.interval)
                 .arg(t.kind)
                 .arg(t.reminder));
    Exec(MachineRow(801, "Tractor A", 1));
    Exec(MachineRow(802, "Tractor B", 1));
    Exec(MachineRow(803, "Ute", 2));
    Exec(MachineRow(804, "Pump", 3));
    Exec(MachineRow(805, "Tractor C", 1));
    // Drops any time of day, so the day counts below come out whole.
    const double today = std::floor(Date());
    auto work = [&](int job, int machine, double hours) {
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, MethodID, Hours, TheDate, PdkID, [Year]) VALUES (1, %1, %2, %3, %4, 1, '2026')")
                 .arg(job)
                 .arg(machine)
                 .arg(hours)
                 .arg(today));
    };
    // Adds a service record dated daysAgo before today. Action 3 is used below for a service,
    // which restarts the count, and action 4 for an odometer reading that does not.
    auto qa = [&](int job, int machine, int action, double daysAgo, double odometer, double hours) {
        Exec(QStringLiteral("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], OdometerStart, Hours) "
                            "VALUES (1, %1, %2, %3, %4, %5, %6)")
                 .arg(job)
                 .arg(machine)
                 .arg(today - daysAgo)
                 .arg(action)
                 .arg(odometer)
                 .arg(hours));
    };
    // The two jobs add up to 95 hours, which is inside the reminder range that starts at 90
    // although the service itself is due at 100.
    work(1, 801, 60);
    work(2, 801, 35);    // 95 hours, never serviced: due at 100
    work(3, 802, 120);
    qa(4, 802, 3, 50, 0, 20);   // serviced at 20 hours: 100 since, due at 120
    work(5, 805, 50);    // 50 hours: not yet
    // Hours planned, recommended or budgeted are not worked yet.
    for (const auto& [job, plan] : {std::pair{8, -1}, std::pair{9, 4711}, std::pair{10, 4712}}) {
        // If these three jobs counted, Tractor C would stand at 50 + 90 = 140 hours and be listed.
        work(job, 805, 30);
        Exec(QStringLiteral("UPDATE MachRecs SET PABRID = %1 WHERE JobNo = %2").arg(plan).arg(job));
    }
    qa(6, 803, 4, 2, 4600, 0);  // 4600 on the odometer, never serviced: due at 5000
    qa(7, 804, 3, 40, 0, 0);    // serviced 40 days ago: due every 30
    SetConfigBoolean(clSystem, QStringLiteral("MachMaintenaceAndScheduling"), true);

    QList<QByteArray> jobs;
    // Stands in for the printer: it offers one printer, "Office", as the default and collects each
    // print job's PDF bytes in jobs.
    TQRPrinterSeam seam{{"Office"}, "Office", [&](const QByteArray& pdf, const QString&) { jobs << pdf; }};
    QRPrinterSeam = &seam;
    // The global pointer refers to a local object. The guard is declared after seam and so runs
    // before seam is destroyed, even when an ASSERT leaves the test early.
    const auto noSeam = qScopeGuard([] { QRPrinterSeam = nullptr; });
    {
        TTestScript script;
        QStringList heads;
        int tractorChildren = -1;
        script.ExpectForm(QStringLiteral("fmMachineServicing")).Do([&](TForm& f) {
            auto* dlg = static_cast<TfmMachineServicing*>(&f);
            EXPECT_TRUE(dlg->lblToday->Caption().startsWith(QStringLiteral("Today's Date : "))) << dlg->lblToday->Caption().toStdString();
            QTreeWidget* tree = dlg->tvMachines;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = tree->topLevelItem(i);
                // Joins the type, the machine, its current figure and the figure at which it is
                // due, giving for example "Tractors/Tractor A/95/100".
                heads << item->text(1) + QLatin1Char('/') + item->text(4) + QLatin1Char('/') + item->text(5) + QLatin1Char('/') + item->text(6);
                EXPECT_FALSE(item->isExpanded()) << "groups start collapsed";
                // A group's top row carries its first machine itself and the others hang below it,
                // so two tractors due give one child. A count of 2 would mean Tractor C was listed
                // too.
                if (item->text(1) == QLatin1String("Tractors"))
                    tractorChildren = item->childCount();
            }
            dlg->btnPrint->click();
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("Print report to the default printer now?")).Answer(mrYes);
        mainWindow->RefreshAfterDatasetChange(3);
        // The groups come in order of type name, not of ID: Pumps has ID 3 but stands first.
        EXPECT_EQ(heads, QStringList({"Pumps/Pump/40/30", "Tractors/Tractor A/95/100", "Utes/Ute/4600/5000"}));
        EXPECT_EQ(tractorChildren, 1) << "Tractor B under Tractor A";
    }
    // Stops the test here if nothing was printed, since jobs.first() needs a non-empty list.
    ASSERT_EQ(jobs.size(), 1);
    const QString pdf = folder.File(QStringLiteral("service.pdf"));
    {
        // The block closes the file, which flushes it to disk before the PDF reader opens it by
        // path.
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jobs.first());
    }
    const QString printed = ExportReaders::PdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Machinery Requiring Service as at"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Tractor B"))) << "every group printed open";

    // Nothing due, the setting off, or a read-only program: no reminder (an unexpected form fails).
    {
        TTestScript script;
        // Machines are still due and scheduling is still on, so the access mode alone has to hold
        // the reminder back. Each of the three cases changes one condition and restores it before
        // the next.
        EditionFlags.AccessMode = 3;
        UpdateUserIsAdmin();
        mainWindow->RefreshAfterDatasetChange(3);
        EditionFlags.AccessMode = 0;
        UpdateUserIsAdmin();
        SetConfigBoolean(clSystem, QStringLiteral("MachMaintenaceAndScheduling"), false);
        mainWindow->RefreshAfterDatasetChange(3);
        // Switched on again so that the last refresh stays silent because no machine is due, not
        // because of the setting.
        SetConfigBoolean(clSystem, QStringLiteral("MachMaintenaceAndScheduling"), true);
        Exec("DELETE FROM MachRecs");
        Exec("DELETE FROM MachineryQARecs");
        mainWindow->RefreshAfterDatasetChange(3);
    }
    // Asks for client 1's due machines directly, confirming that the list itself is empty and not
    // merely left unshown.
    EXPECT_TRUE(MachinesDueForService(1).isEmpty());
}
