// Copies of diary records with their linked rows, the copy lists the copy and date-change dialogs
// start from, the reassignment of records to another crop and the re-total queue. Machinery and
// fertiliser records are posted through the wizard; the chemical, irrigation and harvest rows whose
// pages need what the wizard cannot yet give (a seed dressing, a valve, a harvest) are written as
// those pages write them.

#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PadGlobalsCopy.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Controls/CellGrid.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>

namespace {

// Puts diary records into the test database, runs the copy, reassignment or re-total code on them
// and compares the tables before and after as text, one string per row with the columns joined by
// a bar. For a copy, Keys reads the identity of a stored record, Request turns it into a copy
// request and Copy hands the requests over. For a reassignment, Fill makes one list entry per
// record of an open query and ProcessList re-codes the record and copies the part split off. The
// copy lists are built from a hand-filled grid, and the sort rules are tested without a database.
const TDateTime CopyDay = EncodeDate(2005, 3, 12);

// Keys and Request work as a pair: the columns that Keys selects must stay in the order in which
// Request indexes them. A change to one needs the same change in the other.
class RecordCopy : public DiaryActionsFixture {
protected:
    // A request naming one record by its keys, copied to the crop code under the new job with the area.
    static TCopyActivityRecordsObj Request(const QStringList& keys, const QString& newCrop, int newJob, double newArea)
    {
        // keys: ClientID, PABRID, Year, PdkID, CropCode, JobNo, TheDate, AutoRecID
        TCopyActivityRecordsObj r;
        r.Options = carExplicitRecords;
        // Source and target share client, PABRID, season, paddock and date, so a copy made here
        // differs from its source in crop code, job and area.
        r.SrcClientID = r.DstClientID = keys[0].toInt();
        r.SrcPABRID = r.DstPABRID = keys[1].toInt();
        r.SrcYear = r.DstYear = keys[2];
        r.SrcPdkID = r.DstPdkID = keys[3].toInt();
        r.SrcCropCode = keys[4];
        r.SrcJobNo = keys[5].toInt();
        r.SrcDate = r.DstDate = keys[6].toDouble();
        r.SrcAutoRecID = keys[7].toInt();
        r.DstCropCode = newCrop;
        r.NewJobNo = newJob;
        r.NewArea = newArea;
        return r;
    }
    QStringList Keys(const QString& table, const QString& where)
    {
        return Rows(QStringLiteral("SELECT ClientID, PABRID, [Year], PdkID, CropCode, JobNo, TheDate * 1, AutoRecID FROM %1 WHERE %2").arg(table, where))
            .value(0)
            .split(QLatin1Char('|'));
    }
    static int Copy(const QList<TCopyActivityRecordsObj*>& requests)
    {
        // The first request is passed twice, once by itself and once as part of the list, so the
        // list must not be empty. The tests see a positive result when something was copied and -1
        // when nothing was.
        return CopyActivityRecords(*requests.first(), &requests);
    }
};

TEST_F(RecordCopy, AMachineryCopyGetsItsShareOfHoursAndItsOwnLabour)
{
    PostMachinery(CopyDay, {22}, 4);
    ASSERT_EQ(Rows(QStringLiteral("SELECT Area, Hours FROM MachRecs")), QStringList{QStringLiteral("10|4")});
    // A work table of this user's left behind by a copy that was interrupted does not stop the next.
    ExecuteWorkSQL(QStringLiteral("CREATE TABLE ") + CopyWorkTableName(QStringLiteral("MachRecs")) + QStringLiteral(" (Leftover INT)"));
    // A quarter of the record's area, 2.5 of 10 ha, so the copy should carry a quarter of its 4
    // machine hours, which is 1.
    TCopyActivityRecordsObj r = Request(Keys(QStringLiteral("MachRecs"), QStringLiteral("PdkID = 22")), QStringLiteral("#"), 7001, 2.5);
    EXPECT_GT(Copy({&r}), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, Area, Hours FROM MachRecs ORDER BY AutoRecID")),
              (QStringList{QStringLiteral("%1|10|4").arg(r.SrcJobNo), QStringLiteral("7001|2.5|1")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT URI) FROM MachRecs")).toInt(), 2);
    // Labour hours are not shared out by area: the copy keeps Sam's full 4 hours while its machine
    // hours drop to 1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MachRecs.JobNo, LabrRecs.LabrID, LabrRecs.HoursWorked FROM LabrRecs INNER JOIN MachRecs ON "
                                  "LabrRecs.WorkRecsKey = MachRecs.WorkRecsKey ORDER BY MachRecs.JobNo")),
              (QStringList{QStringLiteral("%1|7|4").arg(r.SrcJobNo), QStringLiteral("7001|7|4")}))
        << "the copy's labour rows under a key of its own";
    EXPECT_TRUE(Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'ZTempCA%'"), QStringLiteral("TavWorkLocal")).isEmpty())
        << "the work tables go";
}

TEST_F(RecordCopy, ASprayGetsANewSprayAndASeedDressingNone)
{
    // The date literal is month first, so #3/12/2005# is the same 12 March as CopyDay.
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, SprayID, SeedDressingsKey, TotCst) VALUES "
                        "(1, 40, #3/12/2005#, '2005', 21, '#', 30, 0, 900, NULL, 60)"));
    // This record has both a SprayID and a SeedDressingsKey. The key makes it a seed dressing, and
    // its copy is expected to lose the 901.
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, SprayID, SeedDressingsKey, TotCst) VALUES "
                        "(1, 41, #3/12/2005#, '2005', 22, '#', 10, 0, 901, 55, 20)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate) VALUES (1, 900, 80)"));
    Exec(QStringLiteral("INSERT INTO ChemRecsWeather (ClientID, SprayID, Temp) VALUES (1, 900, 21)"));
    TCopyActivityRecordsObj spray = Request(Keys(QStringLiteral("ChemRecs"), QStringLiteral("JobNo = 40")), QStringLiteral("#"), 7002, 30);
    TCopyActivityRecordsObj dressing = Request(Keys(QStringLiteral("ChemRecs"), QStringLiteral("JobNo = 41")), QStringLiteral("#"), 7003, 10);
    // Both requests go through one call, so the spray and the dressing must be told apart record
    // by record.
    EXPECT_GT(Copy({&spray, &dressing}), 0);
    const int newSpray = Scalar(QStringLiteral("SELECT SprayID FROM ChemRecs WHERE JobNo = 7002")).toInt();
    EXPECT_GT(newSpray, 0);
    EXPECT_NE(newSpray, 900);
    // The source's spray row stays and the copy gets one of its own with the same water rate. The
    // expected order also requires the new SprayID to be above 900.
    EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID, WaterRate FROM ChemRecsSpray ORDER BY SprayID")),
              (QStringList{QStringLiteral("900|80"), QStringLiteral("%1|80").arg(newSpray)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID, Temp FROM ChemRecsWeather ORDER BY SprayID")),
              (QStringList{QStringLiteral("900|21"), QStringLiteral("%1|21").arg(newSpray)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID FROM ChemRecs WHERE JobNo = 7003")), QStringList{QStringLiteral("NULL")}) << "a seed dressing has no spray";
    // The copy needs a dressing key of its own; with 55 it would share the source's dressing.
    const int dressingKey = Scalar(QStringLiteral("SELECT SeedDressingsKey FROM ChemRecs WHERE JobNo = 7003")).toInt();
    EXPECT_GT(dressingKey, 0);
    EXPECT_NE(dressingKey, 55);
}

TEST_F(RecordCopy, AnIrrigationOnAValveIsNotCopiedToAnotherCrop)
{
    Exec(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ValveID) VALUES "
                        "(1, 50, #3/12/2005#, '2005', 21, 'A', 30, 0, 3)"));
    TCopyActivityRecordsObj r = Request(Keys(QStringLiteral("IrriRecs"), QStringLiteral("JobNo = 50")), QStringLiteral("#"), 7004, 10);
    EXPECT_EQ(Copy({&r}), -1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM IrriRecs")).toInt(), 1);
    // The same request is used again with the target crop set back to 'A'. Since nothing else
    // changes, the refusal above must come from the change of crop.
    r.DstCropCode = r.SrcCropCode;
    EXPECT_GT(Copy({&r}), 0) << "within its own crop it is copied";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM IrriRecs")).toInt(), 2);
}

TEST_F(RecordCopy, ARecordThatIsGoneGivesNothingToCopy)
{
    PostFertiliser(CopyDay, {21});
    TCopyActivityRecordsObj r = Request(Keys(QStringLiteral("FertRecs"), QStringLiteral("PdkID = 21")), QStringLiteral("#"), 7005, 10);
    // Moves the key well past the one posted record, so the request names a record that does not
    // exist.
    r.SrcAutoRecID += 100;
    // Takes all columns, so a change to any value of the source record would show as well as an
    // added row.
    const QStringList before = Rows(QStringLiteral("SELECT * FROM FertRecs"));
    EXPECT_EQ(Copy({&r}), -1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM FertRecs")), before);
}

// --- Copy lists -------------------------------------------------------------------------------------

TEST_F(RecordCopy, ADiaryDaysCopyListHoldsWhatMayBeCopiedAndItsDateListMore)
{
    const int job = PostFertiliser(CopyDay, {21});
    Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID) VALUES (1, 60, #3/12/2005#, '2005', 22, '#', "
                        "10, 0)"));
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, SeedDressingsKey) VALUES (1, 61, #3/12/2005#, "
                        "'2005', 22, '#', 10, 0, 55)"));
    // The diary's upper grid as its display builder writes it: the record behind each row in column 3.
    TkxCellGrid grid;
    grid.setObjectName(QStringLiteral("PdkActivitiesGrid"));
    grid.SetColCount(9);
    grid.SetFixedRows(1);
    grid.SetRowCount(4);
    // The query name doubles as the table name: it fetches the dataset from Recs() and is also put
    // into the SELECT that looks up AutoRecID.
    struct Row { const char* query; int kind; int job; int seedDressing; };
    // The grid is given bare pointers, so this vector keeps the infos alive while the lists are
    // built. Moving a unique_ptr into it does not move the object, so the pointer already given to
    // the grid stays valid.
    std::vector<std::unique_ptr<TDiaryGridRowInfo>> infos;
    const Row rows[] = {{"FertRecs", 5, job, 0}, {"HarvRecs", 7, 60, 0}, {"ChemRecs", 3, 61, 55}};
    for (int i = 0; i < 3; ++i) {
        auto info = std::make_unique<TDiaryGridRowInfo>();
        info->RecsID = rows[i].kind;
        info->JobNo = rows[i].job;
        info->Dataset = Recs()->Query(QString::fromLatin1(rows[i].query));
        info->AutoRecID = Scalar(QStringLiteral("SELECT AutoRecID FROM %1 WHERE JobNo = %2").arg(QString::fromLatin1(rows[i].query)).arg(rows[i].job)).toInt();
        info->SeedDressingsKey = rows[i].seedDressing;
        // Row 0 is the fixed heading, so record i goes into row i + 1. The text of column 3 comes
        // back as ItemText and that of column 5 as RateText.
        grid.SetCells(3, i + 1, QStringLiteral("item %1").arg(i));
        grid.SetCells(5, i + 1, QStringLiteral("rate %1").arg(i));
        grid.SetObjects(3, i + 1, info.get());
        infos.push_back(std::move(info));
    }
    TCopyInfoList copies, dates;
    // Frees the entries of both lists even when an ASSERT below leaves the test early.
    const auto free = qScopeGuard([&] {
        FreeCopyInfoList(copies);
        FreeCopyInfoList(dates);
    });
    BuildCopyInfoList(&grid, copies, cmActualPlanVerifiable, false, false);
    // The two calls differ in the last argument alone. With true the harvest is let in beside the
    // fertiliser, which makes two entries; the seed dressing is in neither list.
    BuildCopyInfoList(&grid, dates, cmActualPlanVerifiable, false, true);
    ASSERT_EQ(copies.size(), 1) << "the harvest is not copied, the seed dressing never";
    EXPECT_EQ(copies[0]->TableName, QStringLiteral("FertRecs"));
    EXPECT_EQ(copies[0]->JobNo, job);
    EXPECT_EQ(copies[0]->ItemText, QStringLiteral("item 0"));
    EXPECT_EQ(copies[0]->RateText, QStringLiteral("rate 0"));
    EXPECT_FALSE(copies[0]->ReadFailed);
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates[1]->TableName, QStringLiteral("HarvRecs"));
    EXPECT_EQ(dates[1]->JobNo, 60);
    BuildCopyInfoList(&grid, copies, cmRecommendations, false, false);
    // The list still holds the fertiliser entry from the first call, so a size of 1 means that
    // this call added nothing.
    EXPECT_EQ(copies.size(), 1) << "no recommendation on the day";
}

TEST(CopyListOrder, ByJobThenRecordAndReassignmentsBySeasonDateJobRecord)
{
    TCopyInfo a, b, c;
    a.JobNo = 12, a.AutoRecID = 1;
    b.JobNo = 12, b.AutoRecID = 2;
    c.JobNo = 13, c.AutoRecID = 1;
    // Starts in reverse order. Records a and b share job 12, so AutoRecID decides between them; c
    // has a low AutoRecID but comes last because of job 13.
    std::vector<TCopyInfo*> list{&c, &b, &a};
    std::sort(list.begin(), list.end(), CompareCopyInfoByJob);
    EXPECT_EQ(list, (std::vector<TCopyInfo*>{&a, &b, &c}));
    TCropCodeReAssignmentObj x, y, z;
    x.Year = QStringLiteral("2005"), x.TheDate = 5, x.JobNo = 9;
    y.Year = QStringLiteral("2005"), y.TheDate = 5, y.JobNo = 10;
    // Has the latest date and the highest job but the earlier season, so it must come first: the
    // season outranks both. Between x and y the jobs are compared as numbers, which puts 9 before
    // 10.
    z.Year = QStringLiteral("2004"), z.TheDate = 9, z.JobNo = 11;
    std::vector<TCropCodeReAssignmentObj*> r{&y, &x, &z};
    std::sort(r.begin(), r.end(), CompareCropCodeReassignments);
    EXPECT_EQ(r, (std::vector<TCropCodeReAssignmentObj*>{&z, &x, &y}));
    int mode = -1;
    // The key gives a mode, and the record is taken when the bit for that mode is set in the
    // wanted mask. Key -1 gives mode 2, and 0x15 has bits 0, 2 and 4, so it is taken; key 77 gives
    // mode 1, which 0x02 has and 0x15 lacks. The mode is set even when the record is not taken.
    for (const auto& [key, wanted, expectedMode, taken] :
         {std::tuple{0, 0x15, 0, true}, std::tuple{-999, 0x01, 0, true}, std::tuple{-1, 0x15, 2, true}, std::tuple{-2, 0x01, 4, false},
          std::tuple{77, 0x02, 1, true}, std::tuple{77, 0x15, 1, false}}) {
        EXPECT_EQ(RecordModeSelected(key, wanted, mode), taken) << key;
        EXPECT_EQ(mode, expectedMode) << key;
    }
}

// --- Crop-code reassignment ---------------------------------------------------------------------------

class Reassignment : public RecordCopy {
protected:
    // One entry per machinery record, moved from the whole paddock to crop A, with the given area
    // split off.
    void Fill(TCropCodeReAssignmentObjList& list, double splitArea, const QString& query = QStringLiteral("MachRecs"))
    {
        TkxQuery* q = Recs()->Query(query);
        // Reopened so that it reads the records the test has just written.
        q->Close();
        OpenDataset(q, ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            auto* e = new TCropCodeReAssignmentObj;
            e->Selected = true;
            e->RecsID = GetRecsIDForTableName(query);
            e->Dataset = q;
            // A bookmark is good only while its dataset stays open, so the query must not be
            // closed or filled again before ProcessList has used the entries.
            e->Bookmark = q->GetBookmark();
            e->ClientID = q->FieldByName(QStringLiteral("ClientID"))->AsInteger();
            e->PABRID = q->FieldByName(QStringLiteral("PABRID"))->AsInteger();
            e->Year = q->FieldByName(QStringLiteral("Year"))->AsString();
            e->TheDate = q->FieldByName(QStringLiteral("TheDate"))->AsDateTime();
            e->OldCropCode = q->FieldByName(QStringLiteral("CropCode"))->AsString();
            e->NewCropCode = QStringLiteral("A");
            e->NewCropID = 901;
            e->PdkID = q->FieldByName(QStringLiteral("PdkID"))->AsInteger();
            e->JobNo = q->FieldByName(QStringLiteral("JobNo"))->AsInteger();
            e->AutoRecID = q->FieldByName(QStringLiteral("AutoRecID"))->AsInteger();
            e->OldArea = q->FieldByName(QStringLiteral("Area"))->AsFloat();
            e->Split = splitArea > 0;
            e->SplitArea = splitArea;
            // Area and cost are divided in the same proportion. Splitting 10 off a record of 30 ha
            // that cost 90 gives the split 30 and leaves 20 ha at 60. With a split of 0 the record
            // keeps its area and cost; OldArea must not be 0, as the cost is divided by it.
            e->NewArea = e->OldArea - splitArea;
            e->OldTotCst = q->FieldByName(QStringLiteral("TotCst"))->AsFloat();
            e->SplitTotCst = e->OldTotCst * splitArea / e->OldArea;
            e->NewTotCst = e->OldTotCst - e->SplitTotCst;
            list.Add(e);
        }
    }
    void AddCropA()
    {
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
        // The season is read from a posted machinery record, so AddCropA has to come after
        // PostMachinery.
        const QString season = Scalar(QStringLiteral("SELECT [Year] FROM MachRecs")).toString();
        for (int pdk : {21, 22})
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '%2', 'A', 901, -1, 6, "
                                "True)")
                     .arg(pdk)
                     .arg(season));
    }
};

TEST_F(Reassignment, TwoSplitsOfAJobShareOneNewJobAndItsNotesOnce)
{
    const int job = PostMachinery(CopyDay, {21, 22}, 4);
    // The note belongs to the job, not to a paddock. Two splits of one job could therefore copy it
    // twice, which the last check of this test rules out.
    Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %1, 'Mind the creek')").arg(job));
    AddCropA();
    TCropCodeReAssignmentObjList list;
    Fill(list, 4);
    ASSERT_EQ(list.Count(), 2);
    list.SetBands();
    EXPECT_TRUE(list.Items(0)->Band && list.Items(1)->Band) << "one job, one band";
    EXPECT_TRUE(list.ProcessList()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    // The existing records keep their job and take crop A with the area that is left: 30 - 4 = 26
    // and 10 - 4 = 6. The 4 ha split off stay under the old code '#' in a new job.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, Area FROM MachRecs WHERE JobNo = %1 ORDER BY PdkID").arg(job)),
              (QStringList{QStringLiteral("21|A|26"), QStringLiteral("22|A|6")}));
    const QStringList copies = Rows(QStringLiteral("SELECT JobNo, PdkID, CropCode, Area FROM MachRecs WHERE JobNo <> %1 ORDER BY PdkID").arg(job));
    ASSERT_EQ(copies.size(), 2);
    // The new number is not known beforehand, so it is taken from the first copy; the second copy
    // must then carry the same one.
    const QString newJob = copies[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(copies, (QStringList{newJob + QStringLiteral("|21|#|4"), newJob + QStringLiteral("|22|#|4")})) << "one new job for the job's two splits";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes WHERE JobNo = %1").arg(newJob)).toInt(), 1) << "its notes once";
}

TEST_F(Reassignment, AFailedCopyLeavesTheRecordWhole)
{
    const int job = PostMachinery(CopyDay, {21}, 4);
    AddCropA();
    const QStringList before = Rows(QStringLiteral("SELECT * FROM MachRecs"));
    const int labour = Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecs")).toInt();
    // The failure is set for inserts into MachRecs, not for updates. An unchanged record therefore
    // shows that the re-coding does not stand when the copy fails.
    const auto failCopy = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("MachRecs"), TestSupport::TWriteKind::Insert);
    TCropCodeReAssignmentObjList list;
    Fill(list, 4);
    TTestScript script;
    // The error is answered with Ignore, yet ProcessList must still return false.
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    EXPECT_FALSE(list.ProcessList());
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM MachRecs")), before) << "neither re-coded nor shrunk";
    // No labour rows may be left behind for a machinery copy that was never stored.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecs")).toInt(), labour);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MachRecs WHERE JobNo <> %1").arg(job)).toInt(), 0);
}

TEST_F(Reassignment, ASplitWithNothingToCopyIsReCodedKeepingItsArea)
{
    Exec(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, ValveID, TotCst) VALUES "
                        "(1, 50, #3/12/2005#, '2005', 21, 'B', 30, 0, 3, 90)"));
    TCropCodeReAssignmentObjList list;
    Fill(list, 10, QStringLiteral("IrriRecs"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.ProcessList()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    // Fill planned to leave 20 ha at a cost of 60, but no copy is made to hold the other 10 ha.
    // The record therefore changes its crop and keeps the full 30 ha and 90; taking the split off
    // would lose area and cost. ProcessList still reports success.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, Area, TotCst FROM IrriRecs")), QStringList{QStringLiteral("A|30|90")});
}

TEST_F(Reassignment, NothingSelectedDoesNothing)
{
    PostMachinery(CopyDay, {21}, 4);
    TCropCodeReAssignmentObjList list;
    Fill(list, 4);
    // The entry stays in the list with its split worked out; clearing this flag alone must keep
    // ProcessList from touching the record. An empty selection counts as success, not as an error.
    list.Items(0)->Selected = false;
    const QStringList before = Rows(QStringLiteral("SELECT * FROM MachRecs"));
    EXPECT_EQ(list.SelectedCount(), 0);
    EXPECT_TRUE(list.ProcessList()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM MachRecs")), before);
}

// --- Re-total queue ---------------------------------------------------------------------------------------

TEST_F(RecordCopy, TheQueueReTotalsTheCurrentClientWithoutSwitching)
{
    PostFertiliser(CopyDay, {21});
    const QString season = Scalar(QStringLiteral("SELECT [Year] FROM FertRecs")).toString();
    // Remembers the total that posting produced, before it is set to 0 below, so that the queue's
    // result can be compared with it.
    const QString fert = Scalar(QStringLiteral("SELECT Fert FROM FPYStats WHERE PdkID = 21 AND [Year] = '%1'").arg(season)).toString();
    Exec(QStringLiteral("UPDATE FPYStats SET Fert = 0"));
    // With the diary emptied, the FertRecs flag found at the end must have been written by the
    // queue.
    Exec(QStringLiteral("DELETE FROM PA_Diary"));
    TCostsAndDiaryValidateObjList queue;
    // 5 is the kind of record that the diary grid above uses for FertRecs. The entry names the
    // current client, so the work must be done without changing CurrentClientID, which is checked
    // after the run.
    queue.Add(CurrentClientID(), GetActivityIDForRecsID(5), TRecsIDSet{5}, 30, QStringLiteral("#"), season, 21, CopyDay);
    queue.ProcessList(0, 0);
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Fert FROM FPYStats WHERE PdkID = 21 AND [Year] = '%1'").arg(season)).toString(), fert);
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT FertRecs FROM PA_Diary WHERE TheDate = %1").arg(CopyDay)).toBool());
}

} // namespace
