// The job details report from the diary's View: the sections a job's records give, the logo on the
// first section only, the job number in every page header and the document read back from its PDF.

#include "Cropping/Entry/PadView.h"
#include "Cropping/Reports/ViewActivitiesDiaryJob.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Reports/StdCompositeReport.h"
#include "Reports/StdListingForm.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/ExportReaders.h"

#include <QImage>

namespace {

// Runs the job details report against a test database and checks what it prints. A fixture
// registers a previewer that stores, for the latest report, the section titles, page texts, logo
// count, prepared pages and the text read back from a PDF export; the tests then compare those
// fields with the records they inserted. A report is reached either through the diary's View
// button or by calling ShowJobDetailsReport with a job number. Free functions measure the printed
// bands to show that sections follow one another without needless page breaks. Records must be in
// the database before the report is called, since each preview replaces the stored results.
const TDateTime JobDay = EncodeDate(2005, 3, 12);

class JobDetails : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so the failure has
        // to be tested here before more rows are inserted.
        if (HasFatalFailure())
            return;
        // The application path points at the test's own folder, which is where the logo test saves
        // ReportLogo.bmp. TearDown sets it back to empty.
        SetAppPath(folder.Path());
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Staff, IsCurrent) VALUES (1, 7, 'Sam', True, True)"));
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            ++previews;
            titles.clear();
            pages.clear();
            logos = 0;
            // A preview without a composite leaves titles empty. Within one, only reports owned by
            // a T_StdListingForm add a title, in the order of the composite's list.
            if (r.Composite)
                for (TQuickRep* report : r.Composite->Reports)
                    if (auto* listing = dynamic_cast<T_StdListingForm*>(report->Owner))
                        titles << listing->QRTitle->Caption;
            prepared = *r.Pages;
            for (int i = 0; i < r.Pages->PageCount(); ++i) {
                pages << r.Pages->PageText(i);
                // The comparison yields 0 or 1, so this counts the matching images over all pages
                // of the document, not per page.
                for (const TQRItem& item : r.Pages->Page(i).Items)
                    logos += item.Kind == ikImage && item.Name.startsWith(QLatin1String("QRReportLogo"));
            }
            // The PDF is written under the same name at each preview and read back at once, so pdf
            // belongs to the same document as pages.
            ExportQRReport(*r.Pages, qefPdf, folder.File(QStringLiteral("Job.pdf")));
            pdf = ExportReaders::PdfText(folder.File(QStringLiteral("Job.pdf")));
        });
    }
    void TearDown() override
    {
        // The registered lambda captures this fixture, so the former previewer must be back before
        // the fixture is destroyed.
        RegisterPreviewClass(old);
        // The flag is global and a failed ASSERT leaves a test early, so it is cleared here, where
        // it is reached however the test ended.
        ProgramFlags.BrenmoorCompanyFlag = false;
        // The diary is docked from the main window, so it is deleted first. PadViewForm() gives
        // null in tests that never opened it.
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        SetAppPath(QString());
        DiaryActionsFixture::TearDown();
    }

    // The fertiliser job over Creek and Flat with the tractor's machinery record moved into it.
    int FertiliserAndMachineryJob()
    {
        // Two separate jobs are posted, then the MachRecs rows of the second are renumbered to the
        // first. No other table is changed, yet the tests expect a labour section too, so one job
        // yields the fertilizer, machine and labour sections.
        const int job = PostFertiliser(JobDay, {21, 22});
        const int machinery = PostMachinery(JobDay, {21}, 4);
        Exec(QStringLiteral("UPDATE MachRecs SET JobNo = %1 WHERE JobNo = %2").arg(job).arg(machinery));
        return job;
    }

    // The View command of the diary docked from the main window on the job's first row.
    void ViewFromTheDiary(int job)
    {
        // The ASSERTs below return from this helper only, not from the calling test. The caller
        // therefore has to check previews afterwards to notice that the report never opened.
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
        ASSERT_NE(f7, nullptr);
        f7->SetEnabled(true);
        f7->trigger();
        TPadViewForm* view = PadViewForm();
        ASSERT_NE(view, nullptr);
        view->GotoDate(JobDay);
        bool found = false;
        // The search starts at row 1 and moves the grid's real selection as it goes. It stops at
        // the first match, so the job's row is still the selected one when View is clicked. A row
        // without info gives null and is passed over.
        for (int r = 1; r < view->RecList->RowCount() && !found; ++r) {
            view->RecList->SetRow(r);
            const TDiaryGridRowInfo* row = view->GetSelectedGridRowInfo();
            found = row && row->JobNo == job;
        }
        ASSERT_TRUE(found) << "no row of job " << job;
        // The commands are refreshed after the row is chosen, so that the enabled state checked
        // next is the one for this job's row.
        view->UpdateDiaryCommands();
        ASSERT_TRUE(view->btView->isEnabled());
        view->btView->Click();
    }

    TQRPreviewer old;
    // Counts every preview of the test and is never reset, whereas titles, pages, logos, pdf and
    // prepared describe the latest preview only.
    int previews = 0;
    QStringList titles;
    QStringList pages;
    int logos = 0;
    QString pdf;
    TQRPreparedReport prepared;
    TScafoldForm* Main = nullptr;
};

TEST_F(JobDetails, AFertiliserAndMachineryJobGivesItsAreasProductsMachinesAndLabourFromTheDiarysView)
{
    const int job = FertiliserAndMachineryJob();
    ViewFromTheDiary(job);
    ASSERT_EQ(previews, 1);
    // This must be an ASSERT, because titles[0] is read next and would be out of range on an empty
    // list.
    ASSERT_EQ(titles.size(), 4) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titles[0].startsWith(QStringLiteral("Paddock Diary Event 12/03/2005 - 2005"))) << titles[0].toStdString();
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Fertilizer Details"), QStringLiteral("Machine Details"), QStringLiteral("Labour Details")}));
    const QString text = pages.join('\n');
    // The figures follow from the posted job: 100.00 per Ha on 30 Ha and 10 Ha gives 100 * 40 =
    // 4000 total units.
    for (const char* expected : {"Area : Home / Creek", "Area : Home / Flat", "Worked Area :", "30 Ha", "10 Ha", "Fertilizer :", "Urea",
                                 "Application Rate :", "100.00", "per Ha", "Total Units :", "4000", "Tractor", "Sam"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Contractor Details")));
    EXPECT_FALSE(text.contains(QStringLiteral("Job Notes")));

    // Notes and the rows worked join only when the job has them.
    Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %1, 'Spread before the rain')").arg(job));
    ShowJobDetailsReport(job);
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Fertilizer Details"), QStringLiteral("Machine Details"), QStringLiteral("Labour Details"),
                                          QStringLiteral("Job Notes")}));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Spread before the rain"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Fertilizer Details")));

    // A job number below 1 previews nothing.
    const int shown = previews;
    // titles and pages would still hold the previous report if nothing were previewed, so only the
    // counter can show that job 0 opened no preview.
    ShowJobDetailsReport(0);
    EXPECT_EQ(previews, shown);
}

// Where a printed page's body ends (the top of its page footer) and the first band that a new page
// took: the title and column headers that came along with the first body band, and that band.
double BodyEnd(const TQRPreparedPage& page)
{
    // Positions grow down the page, so the footer's top is the limit for body bands. A page
    // without a footer may be filled to its full height.
    for (const TQRPrintedBand& b : page.Bands)
        if (b.Type == rbPageFooter)
            return b.Top;
    return page.Size.height();
}

double LastBandBottom(const TQRPreparedPage& page)
{
    // Takes the largest bottom edge instead of the last band's, so the result does not depend on
    // the order of the bands. The page header counts as well; a page with no bands gives 0.
    double bottom = 0;
    for (const TQRPrintedBand& b : page.Bands)
        if (b.Type != rbPageFooter)
            bottom = std::max(bottom, b.Top + b.Height);
    return bottom;
}

double FirstMovedHeight(const TQRPreparedPage& page)
{
    double height = 0;
    bool titled = false;
    for (const TQRPrintedBand& b : page.Bands) {
        if (b.Type == rbPageHeader || b.Type == rbPageFooter)
            continue;
        if (b.Type == rbTitle)
            titled = true;
        if (b.Type == rbTitle || b.Type == rbColumnHeader) {
            // Column headers count only after a title on the same page. With a title of 30,
            // headers of 20 and a body band of 15 the result is 65; without the title it is 15,
            // because headers repeated on a continuation page were not needed on the page before.
            if (titled)
                height += b.Height;
            continue;
        }
        return height + b.Height;
    }
    // Reached when the page has no body band; the result is then the title and the headers below
    // it, or 0.
    return height;
}

// Every section's title once, in the order of the sections, and no page ended while the band that
// opens the next one still fitted on it.
void ExpectSectionsRunOn(const QStringList& titles, const QStringList& pages, const TQRPreparedReport& prepared)
{
    const QString text = pages.join('\n');
    qsizetype from = 0;
    for (const QString& title : titles) {
        EXPECT_EQ(text.count(title), 1) << title.toStdString() << "\n" << text.toStdString();
        const qsizetype at = text.indexOf(title, from);
        EXPECT_GE(at, from) << title.toStdString() << "\n" << text.toStdString();
        // A missing title gives -1, and the maximum then keeps the earlier position, so one
        // missing section does not upset the order check of those after it.
        from = std::max(from, at);
    }
    ASSERT_EQ(prepared.PageCount(), pages.size());
    // The last page has no successor and is not compared. If a body ends at 1000 and the last band
    // at 950, a next block of 60 passes (1010 > 1000), while one of 40 fails because it would have
    // fitted.
    for (int p = 0; p + 1 < prepared.PageCount(); ++p)
        EXPECT_GT(LastBandBottom(prepared.Page(p)) + FirstMovedHeight(prepared.Page(p + 1)), BodyEnd(prepared.Page(p)))
            << "page " << p + 1 << " ends at " << LastBandBottom(prepared.Page(p)) << " of " << BodyEnd(prepared.Page(p));
}

TEST_F(JobDetails, TheSectionsRunOnDownThePagesOneAfterAnother)
{
    const int job = FertiliserAndMachineryJob();
    Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 41, 'Plant height')"));
    struct Case {
        const char* what;
        int readings; // crop monitoring readings of the job
        int pages;    // 0: as many as the sections fill
    };
    // Lives outside the case loop because the rows stay in the database: readings is the total
    // wanted, so the second case adds what is lacking, here 90. Cases must therefore be listed
    // with rising totals.
    int added = 0;
    for (const Case c : {Case{"four short sections share the first page", 0, 1}, Case{"a long monitoring section fills the pages", 90, 0}}) {
        SCOPED_TRACE(c.what);
        for (; added < c.readings; ++added)
            Exec(QStringLiteral("INSERT INTO CMonRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, CmonType, ProblemID, Reading) "
                                "VALUES (1, %1, #3/12/2005#, '2005', 21, '#', 30, 0, 0, 41, %2)")
                     .arg(job)
                     .arg(added + 1));
        ShowJobDetailsReport(job);
        ASSERT_GE(titles.size(), 4);
        ASSERT_EQ(prepared.PageCount(), pages.size());
        if (c.pages > 0)
            EXPECT_EQ(prepared.PageCount(), c.pages) << pages.join("\n----\n").toStdString();
        else
            EXPECT_GT(prepared.PageCount(), 1);
        ExpectSectionsRunOn(titles, pages, prepared);
    }
    EXPECT_TRUE(pdf.contains(QStringLiteral("Crop Monitoring Details")));
}

// A job with a record of every kind: each kind gives its section once, in the order of the sections,
// the sections run on down the pages, and no section's text stands over another's (every printed page
// goes through the report check).
TEST_F(JobDetails, EveryKindOfRecordGivesItsSectionRunOnDownThePages)
{
    const int job = FertiliserAndMachineryJob();
    const QString record = QStringLiteral("ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID");
    // These values match the columns in record one for one. The date literal is month first, so
    // #3/12/2005# is the same 12 March as JobDay.
    const QString here = QStringLiteral("1, %1, #3/12/2005#, '2005', 21, '#', 30, 0").arg(job);
    // Statements take one of three forms: with %1 and %2 they receive the shared columns and
    // values, with %3 alone the job number, and without a marker they run as written. List rows
    // such as CropNames come before the records that refer to their keys.
    for (const QString& sql : {
             QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, SundUnitId) VALUES (1, 502, 'Glyphosate', 2, 6, 6, 6)"),
             QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, SundUnitId) VALUES (1, 503, 'Baling twine', 3, 0, 0, 0)"),
             QStringLiteral("INSERT INTO ChemRecs (%1, ConID, Rate, PcWater, AmountToDeductFromInventory, SprayID, ChemRecsKey) VALUES (%2, 502, 2, 1, 60, 9001, 9101)"),
             QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, SprayerMethodID, WaterRate, TankVolume, TotalWater, GroundSpd, Pressure) "
                            "VALUES (1, 9001, 301, 80, 3000, 2400, 18, 3)"),
             QStringLiteral("INSERT INTO ChemRecsWeather (ClientID, SprayID, Temp, CloudCoverPC, Humidity, WindDir, WindStr, DeltaT) VALUES (1, 9001, 21, 10, 55, 'NW', 12, 6)"),
             QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit) VALUES (1, 901, 'Job Barley', 'Cereal', 3)"),
             QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 911, 901, 'Spartacus', True)"),
             QStringLiteral("INSERT INTO CropRecs (%1, CropID, VarietyID, SowRate, SowDepth, RowSpacing, MainCrop, MethodID) VALUES (%2, 901, 911, 80, 3, 18, True, 301)"),
             QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, UnitID) VALUES (1, 801, 'Bore pump', 8)"),
             QStringLiteral("INSERT INTO IrriRecs (%1, PumpID, Hours, Output, AppRate, UnitID) VALUES (%2, 801, 10, 0.5, 25, 8)"),
             QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent) VALUES (1, 302, 'Chipping', True, True)"),
             QStringLiteral("INSERT INTO ManuRecs (%1, MethodID, Hours) VALUES (%2, 302, 4)"),
             QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination) VALUES (1, 701, 'Silo 2')"),
             QStringLiteral("INSERT INTO HarvRecs (%1, CropID, Class, Receipt, HarvDestID, TotUnits) VALUES (%2, 901, 'Feed 1', 'L17', 701, 12)"),
             QStringLiteral("INSERT INTO HarvRecsOther (%1, CropID, HarvType, TotUnits, HarvDestID, Unit) VALUES (%2, 901, 'H', 40, 701, 3)"),
             QStringLiteral("INSERT INTO HarvRecsOther (%1, CropID, HarvType, TotUnits, HarvDestID, Unit) VALUES (%2, 901, 'S', 25, 701, 3)"),
             QStringLiteral("INSERT INTO HarvRecsOther (%1, CropID, HarvType, TotUnits, HarvDestID, Unit, DSEHa) VALUES (%2, 901, 'F', 9, 701, 3, 4)"),
             QStringLiteral("INSERT INTO SundRecs (%1, ConID, Quantity) VALUES (%2, 503, 5)"),
             QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 41, 'Plant height')"),
             QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 42, 'Wild oats', 2)"),
             QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 43, 'Aphids', 1)"),
             QStringLiteral("INSERT INTO CMonRecs (%1, CmonType, ProblemID, Reading) VALUES (%2, 0, 41, 55)"),
             QStringLiteral("INSERT INTO CMonRecs (%1, CmonType, ProblemID, Reading) VALUES (%2, 1, 43, 7)"),
             QStringLiteral("INSERT INTO CMonRecs (%1, CmonType, ProblemID, Reading) VALUES (%2, 2, 42, 12)"),
             QStringLiteral("INSERT INTO PastureRecs (%1, Site, Tdm, PGR, ForecastPGR, Dm, Cp, Fibre, Mj) VALUES (%2, 'Nth', 1500, 30, 35, 20, 18, 25, 11)"),
             QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %3, 'Sprayed, sown, watered and cut in one day')"),
         })
        Exec(sql.contains(QLatin1String("%1")) ? sql.arg(record, here) : sql.contains(QLatin1String("%3")) ? QString(sql).replace(QLatin1String("%3"), QString::number(job)) : sql);
    ShowJobDetailsReport(job);
    ASSERT_EQ(previews, 1);
    EXPECT_GE(titles.size(), 17) << titles.join(" | ").toStdString();
    // Only presence is tested here; the order is checked against the printed text by
    // ExpectSectionsRunOn. The sowing record's section is not in this list, but its variety,
    // Spartacus, is looked for in the text below.
    for (const char* title : {"Chemical Applications", "Spray Conditions", "Irrigation Details", "Manual Task Details", "Harvest Details",
                              "Hay Production Details", "Straw Production Details", "Fodder Production Details", "Sundry Details",
                              "Crop Monitoring Details", "Disease and Pest Count Details", "Weed Count Details", "Pasture Monitoring Details",
                              "Fertilizer Details", "Machine Details", "Labour Details", "Job Notes"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title << "\n" << titles.join(" | ").toStdString();
    ExpectSectionsRunOn(titles, pages, prepared);
    const QString text = pages.join('\n');
    for (const char* value : {"Glyphosate", "Bore pump", "Chipping", "Silo 2", "Baling twine", "Spartacus", "Wild oats", "Aphids", "Nth",
                              "Sprayed, sown, watered and cut in one day"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(value))) << value;
    // The division is a whole-number one: with 17 titles the limit is 8, so at most 7 pages pass.
    EXPECT_LT(prepared.PageCount(), titles.size() / 2) << "sections share their pages";
}

TEST_F(JobDetails, MonitoringGivesASectionPerKindButYieldEstimatesAndContaminants)
{
    const int job = 7001;
    struct Row { int type; int problem; double reading; };
    Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 41, 'Plant height')"));
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 42, 'Wild oats', 2)"));
    // Types 3 and 4 reuse items 41 and 42, so those names would print in either case. It is the
    // exact list of titles that shows these two types gave no section.
    for (const Row r : {Row{0, 41, 55}, Row{2, 42, 12}, Row{3, 41, 2}, Row{4, 42, 1}})
        Exec(QStringLiteral("INSERT INTO CMonRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, CmonType, ProblemID, Reading) "
                            "VALUES (1, %1, #3/12/2005#, '2005', 21, '#', 30, 0, %2, %3, %4)")
                 .arg(job)
                 .arg(r.type)
                 .arg(r.problem)
                 .arg(r.reading));
    ShowJobDetailsReport(job);
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(titles.mid(1), (QStringList{QStringLiteral("Crop Monitoring Details"), QStringLiteral("Weed Count Details")}));
    const QString text = pages.join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Plant height")) && text.contains(QStringLiteral("Wild oats"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Pest Stage")), 1) << "the weed counts have no pest stage column\n" << text.toStdString();
}

TEST_F(JobDetails, TheLogoPrintsOnTheFirstSectionOnlyAndBrenmoorHeadsEveryPageWithTheJobNumber)
{
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Without the image file the logo count would mean nothing, so the test stops here if saving
    // fails.
    ASSERT_TRUE(image.save(folder.File(QStringLiteral("ReportLogo.bmp")), "BMP"));
    SetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), true);
    const int job = FertiliserAndMachineryJob();

    struct Case { bool brenmoor; };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.brenmoor);
        ProgramFlags.BrenmoorCompanyFlag = c.brenmoor;
        ShowJobDetailsReport(job);
        ASSERT_EQ(titles.size(), 4);
        EXPECT_EQ(logos, 1) << "one logo in a document of four sections";
        const QString number = QStringLiteral("Job Number : %1").arg(job);
        ASSERT_FALSE(pages.isEmpty());
        // Comparing with the flag tests both directions: the number stands on every page when it
        // is set and on none when it is not. The ASSERT above keeps an empty document from passing
        // through a loop that never runs.
        for (const QString& page : pages)
            EXPECT_EQ(page.contains(number), c.brenmoor) << page.toStdString();
        EXPECT_EQ(pdf.contains(number), c.brenmoor) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("Machine Details")));
    }
}

} // namespace
