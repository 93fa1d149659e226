// The quality-assurance registers' rules: a new row's date, a calibration moving a machine's last
// calibration date, the service schedule by hours, odometer and days, a treatment's labour copied per
// labourer, its chemical and labour rows gone with a cancelled or deleted treatment (and kept when a
// failure stops the delete), a service's vendor records gone with it, the silo's deliveries and
// movements of a season, and the QA reports each register offers with the maintenance schedule.

#include "Shared/Shell/ProgramOptions.h"
#include "LabTests/fmSkarnQA.h"
#include "LabTests/qrep_MachRepairSchedule.h"
#include "LabTests/rep_QAReports.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/LabTests/LabTestsFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the quality-assurance register functions by calling them directly, with no window open,
// and reading the results back through SQL. The fixture seeds three machine types and one machine
// of each, and its helpers insert the machine, treatment and hours rows that the tests combine.
// The functions under test then read or change those tables, and Rows, Scalar and TreatmentRows
// turn what is left into text to compare. The tests share the global ProgramOptions, which several
// of them switch partway, so the order of statements within a test matters. Injected write
// failures show that a delete over several tables happens whole or not at all.
class QARegisters : public LabTestsFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base version, so it has to be called explicitly, and before
        // the inserts below.
        LabTestsFixture::SetUp();
        // The option is global and some tests turn it off, so it is set again before each test.
        // With it off the service schedule comes back empty.
        ProgramOptions.MachMaintenaceAndScheduling = true;
        // ServiceIntervalType selects the unit of ServiceInterval: 0 is hours worked, 1 is
        // odometer, 2 is days. So the tractor is due every 250 hours, the truck every 5000 on the
        // odometer and the pump engine every 30 days.
        Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, ServiceIntervalType, ServiceInterval) VALUES (1, 801, 0, 250)");
        Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, ServiceIntervalType, ServiceInterval) VALUES (1, 802, 1, 5000)");
        Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, ServiceIntervalType, ServiceInterval) VALUES (1, 803, 2, 30)");
        AddMachine(9201, "Tractor", 801);
        AddMachine(9202, "Truck", 802);
        AddMachine(9203, "Pump Engine", 803);
    }
    void AddMachine(int id, const char* name, int type)
    {
        // The name is placed between single quotes as it stands, so it must not contain an
        // apostrophe. LastCalibrationDate is left out, which gives every seeded machine an empty
        // one.
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, MachineryTypeID, IsCurrent) VALUES (1, %1, '%2', False, 0, %3, True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name))
                 .arg(type));
    }
    // The date goes into the SQL unquoted, so the caller passes a complete literal with its hash
    // signs, month first: #1/10/2024# is 10 January. StrToDate elsewhere in these tests reads the
    // day first.
    void AddQARecord(int jobNo, int methodID, int action, const QString& date, double odometer = 0, double hours = 0)
    {
        // The placeholders follow the column order, where the date comes before the action, while
        // the parameters have the action first. Keep the arg calls in column order.
        Exec(QStringLiteral("INSERT INTO MachineryQARecs (ClientID, JobNo, MethodID, TheDate, [Action], OdometerStart, Hours) VALUES (1, %1, %2, %3, %4, %5, %6)")
                 .arg(jobNo)
                 .arg(methodID)
                 .arg(date)
                 .arg(action)
                 .arg(odometer)
                 .arg(hours));
    }
    // A pabrID of 0 marks hours actually worked; any other value used here ties them to a plan.
    void AddMachineHours(int methodID, double hours, int pabrID)
    {
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, MethodID, Hours, PABRID) VALUES (1, %1, %2, %3)").arg(methodID).arg(hours).arg(pabrID));
    }
    // A treatment (stored or not) with a chemical row carrying a target and a batch, and labour rows.
    void AddTreatmentRows(int jobNo, int workRecsKey, int chemRecsKey, int batchID)
    {
        // No InvChemRecs row is added here. The caller inserts one, or leaves it out, and that
        // alone decides whether the treatment counts as stored.
        Exec(QStringLiteral("INSERT INTO InvChemRecsDet (ClientID, JobNo, ConID, ChemRecsKey, BatchID) VALUES (1, %1, 1, %2, %3)").arg(jobNo).arg(chemRecsKey).arg(batchID));
        Exec(QStringLiteral("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey, TargetID) VALUES (1, %1, 1)").arg(chemRecsKey));
        Exec(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, Quantity) VALUES (1, %1, 'B1', 2)").arg(batchID));
        // Both labour rows are for the same labourer, 31, so that the copy to the work table has
        // something to merge.
        Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, %1, 31, 2, 30)").arg(workRecsKey));
        Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, %1, 31, 1, 20)").arg(workRecsKey));
    }
    QString TreatmentRows(int jobNo, int workRecsKey, int chemRecsKey, int batchID)
    {
        // The counts come in the order chemical rows, targets, batches, labour. A complete
        // treatment from AddTreatmentRows therefore reads 1|1|1|2 and a removed one 0|0|0|0.
        return QStringList{Scalar(QStringLiteral("SELECT COUNT(*) FROM InvChemRecsDet WHERE JobNo = %1").arg(jobNo)).toString(),
                           Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsTgt WHERE ChemRecsKey = %1").arg(chemRecsKey)).toString(),
                           Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsBatch WHERE BatchID = %1").arg(batchID)).toString(),
                           Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecs WHERE WorkRecsKey = %1").arg(workRecsKey)).toString()}
            .join(QLatin1Char('|'));
    }
};

} // namespace

// A new row of every register but the approved vendors' is dated today.
TEST_F(QARegisters, ANewRowIsDatedTodayExceptAnApprovedVendorRecord)
{
    for (int index = 0; index <= 8; ++index) {
        TkxQuery q(nullptr);
        q.SetDatabaseName(QStringLiteral("TavLocal"));
        // The query must be live, because a row is appended to its result set below.
        q.SetRequestLive(true);
        q.SetSQLText(QARegister(index).SQL);
        q.ParamByName(QStringLiteral("ClientID"))->SetAsInteger(1);
        q.Open();
        q.Append();
        SetNewRegisterRecord(index, &q);
        // FindField gives null for a missing field where FieldByName would raise. The vendor
        // register passes with no TheDate field at all or with an empty one; every other register
        // must have the field and fill it.
        TField* date = q.FindField(QStringLiteral("TheDate"));
        if (index == qaApprovedVendors)
            EXPECT_TRUE(!date || date->IsNull()) << index;
        else
            EXPECT_EQ(date->AsDateTime(), Date()) << index;
        // The job number is already assigned while the row is still being edited, before any post.
        EXPECT_GT(q.FieldByName(QStringLiteral("JobNo"))->AsInteger(), 0) << index;
        // The row is dropped unposted, so the checks above have to come before this and no
        // register gains a record.
        q.Cancel();
    }
    // With the horticulture option on, the grain storage register gives way to the document
    // register; with it off, it is shown as itself.
    ProgramOptions.Horticulture = true;
    EXPECT_EQ(QARegisterShown(qaGrainStorage), qaDocumentRegister);
    ProgramOptions.Horticulture = false;
    EXPECT_EQ(QARegisterShown(qaGrainStorage), qaGrainStorage);
}

// A calibration later than the machine's last calibration date moves it; an earlier one does not.
TEST_F(QARegisters, ALaterCalibrationMovesTheLastCalibrationDate)
{
    Exec("UPDATE WorkList SET LastCalibrationDate = #3/10/2024# WHERE MethodID = 9201");
    // The cases run in order against one row, so each starts from the date the previous one left.
    // 5 March does not replace 10 March, 20 March does, and 15 March is then compared with 20
    // March and changes nothing.
    const struct {
        const char* Date;
        const char* Expected;
    } cases[] = {{"5/3/2024", "10/03/2024"}, {"20/3/2024", "20/03/2024"}, {"15/3/2024", "20/03/2024"}};
    for (const auto& c : cases) {
        UpdateLastCalibrationDate(9201, StrToDate(QString::fromLatin1(c.Date)));
        EXPECT_EQ(Rows("SELECT LastCalibrationDate FROM WorkList WHERE MethodID = 9201"), QStringList{QString::fromLatin1(c.Expected)}) << c.Date;
    }
    // Machine 9202 has no calibration date yet, so its first calibration is stored whatever its
    // date.
    UpdateLastCalibrationDate(9202, StrToDate(QStringLiteral("1/2/2024")));
    EXPECT_EQ(Rows("SELECT LastCalibrationDate FROM WorkList WHERE MethodID = 9202"), QStringList{"1/02/2024"}) << "an empty date is earlier";
}

// The schedule by hours (actual hours only), by odometer and by days.
TEST_F(QARegisters, TheNextServiceIsDueByHoursOdometerOrDays)
{
    // The hours worked add up to 80 + 40 = 120, and with the interval of 250 the service is due at
    // 370. Counting the 500 planned hours as well would give 870.
    AddMachineHours(9201, 80, 0);
    AddMachineHours(9201, 40, 0);
    AddMachineHours(9201, 500, 7); // a plan's hours are not worked
    // The later reading, 15000, is the one to count from: 15000 + 5000 = 20000. The row with
    // action 5 carries no odometer reading, yet its schedule still gives 20000.
    AddQARecord(1001, 9202, 3, "#1/10/2024#", 10000);
    AddQARecord(1002, 9202, 3, "#2/10/2024#", 15000);
    AddQARecord(1003, 9202, 5, "#3/10/2024#");
    const struct {
        int MethodID, Action;
        double Odometer;
        const char* Date;
        int JobNo;
        const char* Basis;
        const char* Due;
    } cases[] = {
        {9201, 3, 0, "1/3/2024", 2001, "Hours Worked", "370"},
        {9201, 2, 0, "1/3/2024", 2002, "Hours Worked", ""},
        {9202, 5, 0, "10/3/2024", 1003, "Odometer Increments", "20000"},
        {9202, 3, 15000, "10/2/2024", 1002, "Odometer Increments", "20000"},
        {9203, 3, 0, "1/3/2024", 2003, "Days", "31/03/2024"},
    };
    // Action 2 still names the basis but leaves the due value empty. For the pump engine, 1 March
    // plus 30 days is 31 March.
    for (const auto& c : cases) {
        const TServiceSchedule s = ServiceScheduleOf(c.MethodID, c.Action, c.Odometer, StrToDate(QString::fromLatin1(c.Date)), c.JobNo);
        EXPECT_EQ(s.Basis, QString::fromLatin1(c.Basis)) << c.MethodID << " " << c.Action;
        EXPECT_EQ(s.Due, QString::fromLatin1(c.Due)) << c.MethodID << " " << c.Action;
    }
    EXPECT_TRUE(IsOdometerBased(9202));
    EXPECT_FALSE(IsOdometerBased(9201));
    // The next service is at 15000 + 5000 = 20000, so a reading of 21000 exceeds it and 19000 does
    // not.
    EXPECT_TRUE(OdometerExceedsService(21000, NextOdometerService(9202, 9999, 5000)));
    EXPECT_FALSE(OdometerExceedsService(19000, NextOdometerService(9202, 9999, 5000)));
    EXPECT_TRUE(OdometerWarning(21000, QStringLiteral("Truck"), 20000).contains(QStringLiteral("\"Truck\"\n\nexceeds the next scheduled service value of ...\n\n20000")));
    // With scheduling off even the truck is not odometer based, a reading past the limit is not
    // reported, and the schedule has no basis.
    ProgramOptions.MachMaintenaceAndScheduling = false;
    EXPECT_FALSE(IsOdometerBased(9202));
    EXPECT_FALSE(OdometerExceedsService(21000, 20000));
    EXPECT_EQ(ServiceScheduleOf(9201, 3, 0, 45000, 2001).Basis, QString());
}

// A labourer's two rows, 2 hours for 30 and 1 hour for 20, are one work row of 3 hours, 50 and rate 20.
TEST_F(QARegisters, ATreatmentsLabourIsCopiedAsOneRowPerLabourer)
{
    Exec("INSERT INTO InvChemRecs (ClientID, JobNo, [Year], HarvDestID, TheDate, WorkRecsKey) VALUES (1, 3001, '2024', 1, #3/3/2024#, 4001)");
    AddTreatmentRows(3001, 4001, 5001, 6001);
    // The merged row has 2 + 1 = 3 hours and a cost of 30 + 20 = 50. Its rate is not the average,
    // 50 / 3 or about 16.67: the two rows work out at 15 and 20 an hour, and 20 is expected.
    CopyLabourToWork(4001);
    // The copy lives in the separate work database, so the query names it.
    EXPECT_EQ(Rows("SELECT LabrID, HoursWorked, TotalCost, Rate FROM LabrRecsWork WHERE WorkRecsKey = 4001", QStringLiteral("TavWorkLocal")),
              QStringList{"31|3|50|20"});
    // The work rows become the treatment's labour rows.
    SaveLabourRows(4001);
    // One row is left, so saving replaces the treatment's two labour rows instead of adding a
    // third.
    EXPECT_EQ(Rows("SELECT LabrID, HoursWorked, TotalCost FROM LabrRecs WHERE WorkRecsKey = 4001"), QStringList{"31|3|50"});
}

// A cancelled new treatment leaves none of its chemical, target, batch or labour rows; a stored one
// keeps them; a deleted one takes them, unless a failure stops the delete, which then takes nothing.
TEST_F(QARegisters, ATreatmentsRowsGoWithItWhole)
{
    AddTreatmentRows(3001, 4001, 5001, 6001); // never stored
    Exec("INSERT INTO InvChemRecs (ClientID, JobNo, [Year], HarvDestID, TheDate, WorkRecsKey) VALUES (1, 3002, '2024', 1, #3/3/2024#, 4002)");
    AddTreatmentRows(3002, 4002, 5002, 6002);
    // The same call is made for both treatments. It has to find out for itself whether an
    // InvChemRecs row exists, and leave the stored one alone.
    RemoveRowsOfUnstoredRecord(qaGrainStorage, 3001, 4001);
    RemoveRowsOfUnstoredRecord(qaGrainStorage, 3002, 4002);
    EXPECT_EQ(TreatmentRows(3001, 4001, 5001, 6001), QStringLiteral("0|0|0|0"));
    EXPECT_EQ(TreatmentRows(3002, 4002, 5002, 6002), QStringLiteral("1|1|1|2"));

    // The delete is made to fail at a different table on each pass. Whichever table fails, rows
    // already deleted from the others must be back, which needs all the deletes to succeed or fail
    // together.
    for (const char* table : {"LabrRecs", "InvChemRecsDet", "InvChemRecs"}) {
        // The fault object lives for one pass of the loop, so the delete after the loop runs
        // without it.
        const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QString::fromLatin1(table), TestSupport::TWriteKind::Delete,
                                                   QString(), QStringLiteral("injected failure"));
        EXPECT_ANY_THROW(DeleteRegisterRecord(qaGrainStorage, 3002)) << table;
        EXPECT_EQ(TreatmentRows(3002, 4002, 5002, 6002), QStringLiteral("1|1|1|2")) << table;
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvChemRecs WHERE JobNo = 3002").toInt(), 1) << table;
    }
    DeleteRegisterRecord(qaGrainStorage, 3002);
    EXPECT_EQ(TreatmentRows(3002, 4002, 5002, 6002), QStringLiteral("0|0|0|0"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvChemRecs").toInt(), 0);
}

// Deleting a service or product takes its approved vendor records with it; names are unique without
// regard to case, a row's own name aside.
TEST_F(QARegisters, AServiceGoesWithItsVendorRecords)
{
    // Both vendor records name supplier 5, so only the service ID can tell which of them goes.
    Exec("INSERT INTO ServiceProdList (ClientID, ServiceProdID, ServiceProd) VALUES (1, 71, 'Silo Fumigation')");
    Exec("INSERT INTO ServiceProdList (ClientID, ServiceProdID, ServiceProd) VALUES (1, 72, 'Soil Testing')");
    Exec("INSERT INTO ApprovedSuppRec (ClientID, JobNo, ServiceProdID, SupplierID) VALUES (1, 81, 71, 5)");
    Exec("INSERT INTO ApprovedSuppRec (ClientID, JobNo, ServiceProdID, SupplierID) VALUES (1, 82, 72, 5)");
    // The second argument is the ID of the row being named. The name belongs to row 71, so it is
    // taken for row 72, even in lower case, but free for row 71 itself.
    EXPECT_TRUE(ServiceProductNameTaken(QStringLiteral("silo fumigation"), 72));
    EXPECT_FALSE(ServiceProductNameTaken(QStringLiteral("Silo Fumigation"), 71));
    {
        // The inner block ends the fault before the real delete below. While it holds, the service
        // row cannot be deleted, and both vendor records must survive as well.
        const auto fault = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("ServiceProdList"), TestSupport::TWriteKind::Delete,
                                                   QString(), QStringLiteral("injected failure"));
        EXPECT_ANY_THROW(DeleteServiceProduct(71));
        EXPECT_EQ(Rows("SELECT JobNo FROM ApprovedSuppRec ORDER BY JobNo"), (QStringList{"81", "82"}));
    }
    DeleteServiceProduct(71);
    EXPECT_EQ(Rows("SELECT JobNo FROM ApprovedSuppRec"), QStringList{"82"});
    EXPECT_EQ(Rows("SELECT ServiceProd FROM ServiceProdList"), QStringList{"Soil Testing"});
}

// The reports of each group, and the maintenance schedule's marks.
TEST_F(QARegisters, TheReportsOfAGroupAndTheScheduleMarks)
{
    ProgramOptions.MachMaintenaceAndScheduling = true;
    // Reports 50 and 90 are missing from the general list and are offered only through their own
    // groups, 4 and 8.
    EXPECT_EQ(QAReportCodes(-1), (QList<int>{10, 20, 30, 31, 40, 41, 42, 60, 61, 70, 80, 81}));
    EXPECT_EQ(QAReportCodes(4), QList<int>{50});
    EXPECT_EQ(QAReportCodes(8), QList<int>{90});
    ProgramOptions.Horticulture = true;
    // Group 4 is the one emptied by the horticulture option, which stays on for the next check
    // too.
    EXPECT_EQ(QAReportCodes(4), QList<int>{});
    ProgramOptions.MachMaintenaceAndScheduling = false;
    EXPECT_EQ(QAReportCodes(7), QList<int>{80});
    EXPECT_FALSE(QAReportSQL(30, 45000, 45100).contains(QStringLiteral("thedate"), Qt::CaseInsensitive)) << "approved vendors have no date";
    EXPECT_TRUE(QAReportSQL(20, 45000, 45100).contains(QStringLiteral("CorrectiveActionBrowse.thedate >= #")));

    // The last service was at 500 hours, so the next is due at 500 + 250 = 750. With 800 hours
    // worked that is past, which the exclamation mark shows.
    AddQARecord(1101, 9201, 3, "#1/10/2024#", 0, 500);
    AddMachineHours(9201, 800, 0);
    EXPECT_EQ(MachineScheduleOf(9201, 0, 250, 0, Now()).NextServiceDue, QStringLiteral("750Hrs !"));
    // The 800 hours are cleared first. The total is then 700, short of 750, so there is no mark;
    // with the 300 planned hours it would be 1000 and marked.
    Exec("DELETE FROM MachRecs");
    AddMachineHours(9201, 700, 0);
    AddMachineHours(9201, 300, 4); // planned hours are not worked
    EXPECT_EQ(MachineScheduleOf(9201, 0, 250, 0, Now()).NextServiceDue, QStringLiteral("750Hrs"));
    // The service date is counted back from today so that the result does not depend on when the
    // test runs. Forty days ago with a 30-day interval is ten days overdue. The due date itself
    // changes daily, so only the mark is checked.
    AddQARecord(1102, 9203, 3, QStringLiteral("#%1#").arg(FormatDateTime(QStringLiteral("m/d/yyyy"), Date() - 40)));
    EXPECT_TRUE(MachineScheduleOf(9203, 2, 30, 0, Now()).NextServiceDue.endsWith(QStringLiteral(" !")));
    AddQARecord(1103, 9202, 3, "#1/10/2024#", 15000);
    // The odometer reading is passed in by the caller, and the due value stays 20000 in both
    // calls; only the mark depends on the reading.
    EXPECT_EQ(MachineScheduleOf(9202, 1, 5000, 21000, Now()).NextServiceDue, QStringLiteral("20000 !"));
    EXPECT_EQ(MachineScheduleOf(9202, 1, 5000, 19000, Now()).NextServiceDue, QStringLiteral("20000"));
}

// The stored definitions of the register reports print their source's rows; the approved vendor
// report has no date condition.
TEST_F(QARegisters, TheRegisterReportsPrintTheirRows)
{
    Exec("INSERT INTO ServiceProdList (ClientID, ServiceProdID, ServiceProd) VALUES (1, 71, 'Silo Fumigation')");
    Exec("INSERT INTO ServiceProdList (ClientID, ServiceProdID, ServiceProd) VALUES (1, 72, 'Soil Testing')");
    Exec("INSERT INTO ApprovedSuppRec (ClientID, JobNo, ServiceProdID, Justification) VALUES (1, 81, 71, 'Licensed fumigator')");
    Exec("INSERT INTO ApprovedSuppRec (ClientID, JobNo, ServiceProdID, Justification) VALUES (1, 82, 72, 'Accredited laboratory')");
    // The literals are month first, so these are 1 March 2024 and 1 March 2023. Only the first
    // lies in the range from 1 January to 31 December 2024 used below.
    Exec("INSERT INTO DocReg (ClientID, JobNo, DocType, DocName, Code, TheDate) VALUES (1, 91, 'Records', 'Spray diary', 'R1', #3/1/2024#)");
    Exec("INSERT INTO DocReg (ClientID, JobNo, DocType, DocName, Code, TheDate) VALUES (1, 92, 'System', 'Quality manual', 'S1', #3/1/2023#)");
    const double from = StrToDate(QStringLiteral("1/01/2024")), to = StrToDate(QStringLiteral("31/12/2024"));
    const struct {
        int Code;
        QStringList Shown, NotShown;
    } cases[] = {
        {30, {"Licensed fumigator", "Accredited laboratory"}, {}},
        {10, {"Spray diary"}, {"Quality manual"}}, // the other is out of the date range
    };
    for (const auto& c : cases) {
        // A fresh collector for each case keeps the previous report's text out of the count.
        TPreviewTexts previews;
        RunQAStandardReport(c.Code, from, to);
        // This must be an ASSERT, since the checks below read the first text and there would be
        // none if no preview had opened.
        ASSERT_EQ(previews.Texts.size(), 1) << c.Code;
        for (const QString& t : c.Shown)
            EXPECT_TRUE(previews.Texts.first().contains(t)) << c.Code << " " << t.toStdString() << "\n" << previews.Texts.first().toStdString();
        for (const QString& t : c.NotShown)
            EXPECT_FALSE(previews.Texts.first().contains(t)) << c.Code << " " << t.toStdString();
    }
}

// A silo's harvest deliveries of the season and its inventory movements of that calendar year are
// listed, deliveries first; another season's and another silo's are not.
TEST_F(QARegisters, ASilosDeliveriesAndMovementsOfTheSeasonAreListed)
{
    AddPaddock(1, 11, QStringLiteral("Home"), 101, QStringLiteral("North"));
    Exec("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm, InventoryStore) VALUES (1, 51, 'Silo One', True, True)");
    Exec("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm, InventoryStore) VALUES (1, 52, 'Silo Two', True, True)");
    Exec("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 61, 'Barley', 'Cereal', False)");
    // The varieties show which rows got through. In silo 51 for 2024 the delivery is Hindmarsh and
    // the movement Compass, while the deliveries and the movement that must stay out have them the
    // other way round.
    Exec("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 62, 61, 'Hindmarsh')");
    Exec("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 63, 61, 'Compass')");
    Exec("INSERT INTO HarvRecs (ClientID, TheDate, [Year], PdkID, CropID, VarietyID, PABRID, HarvDestID) VALUES (1, #11/20/2024#, '2024', 101, 61, 62, 0, 51)");
    Exec("INSERT INTO HarvRecs (ClientID, TheDate, [Year], PdkID, CropID, VarietyID, PABRID, HarvDestID) VALUES (1, #11/20/2023#, '2023', 101, 61, 63, 0, 51)");
    Exec("INSERT INTO HarvRecs (ClientID, TheDate, [Year], PdkID, CropID, VarietyID, PABRID, HarvDestID) VALUES (1, #11/20/2024#, '2024', 101, 61, 63, 0, 52)");
    Exec("INSERT INTO Inventory (ClientID, InventoryID, VarietyID, TheDate, Quantity, LocID) VALUES (1, 71, 63, #12/1/2024#, 5, 51)");
    Exec("INSERT INTO Inventory (ClientID, InventoryID, VarietyID, TheDate, Quantity, LocID) VALUES (1, 72, 62, #12/1/2023#, 5, 51)");
    // The year is passed twice, as text for the season stored with a delivery and as a number for
    // the calendar year of a movement's date.
    const auto q = OpenQuery(HarvestAndInventorySQL(), {{"AYear", QStringLiteral("2024")}, {"AYearNumber", 2024}, {"AHarvDestID", 51}, {"ClientID", 1}},
                             ooReRaise);
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << QStringList{q->FieldByName(QStringLiteral("RecType"))->AsString(), q->FieldByName(QStringLiteral("Farm"))->AsString(),
                            q->FieldByName(QStringLiteral("Pdk"))->AsString(), q->FieldByName(QStringLiteral("Variety"))->AsString()}
                    .join(QLatin1Char('|'));
    // The rows are compared in the order the query returned them, so this also checks that
    // deliveries come first. A movement has no farm or paddock, which leaves two empty places
    // between the bars.
    EXPECT_EQ(rows, (QStringList{"Harvest Deliveries|Home|North|Hindmarsh", "Inventory|||Compass"}));
}
