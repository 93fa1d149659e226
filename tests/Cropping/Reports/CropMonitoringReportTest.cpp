// The paddock crop monitoring report: a page per chosen crop with its observations and its jobs' notes
// once, on a fresh install's dataset.

#include "Cropping/Reports/AnnualCropSummaryRep2.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Report/Prepared.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

// Drives the report against a database filled by SQL and reads back the text it would have
// previewed. SetUp puts a capturing previewer in place and adds two crops with a variety each; the
// test then adds paddock seasons and job records, runs the report and checks the captured page
// texts. Each preview replaces the captured pages, so they must be checked before the report is
// shown again. The previewer holds a pointer to the fixture, so TearDown puts the earlier one back
// while the fixture still exists.
class CropMonitoringReport : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The page texts are copied out during the callback, so the checks work on plain strings
        // and need nothing of the request afterwards. Clearing first keeps the pages of an earlier
        // run from adding to the count of the next one.
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            pages.clear();
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                pages << r.Pages->PageText(i);
            ++previews;
        });
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 951, 'Wheat', 'Cereal', False)"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial) VALUES (1, 952, 'Barley', 'Cereal', False)"));
        // A variety row names its crop, so the pairs 951 with 9511 and 952 with 9521 must be kept
        // together when a test calls Crop.
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 9511, 951, 'Spitfire', True)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 9521, 952, 'Compass', True)"));
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        PadWizardFixture::TearDown();
    }
    // Adds the season row of one crop on a paddock. Paddock ID and crop code joined make the key
    // the report is given: 21 with code A is chosen as "21A".
    void Crop(int pdkID, const char* season, const char* code, int cropID, int varietyID, double area, double totYield)
    {
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, TotYield) VALUES (1, %1, '%2', '%3', %4, %5, %6, %7)")
                 .arg(pdkID)
                 .arg(QString::fromLatin1(season), QString::fromLatin1(code))
                 .arg(cropID)
                 .arg(varietyID)
                 .arg(area)
                 .arg(totYield));
    }
    // The printed line of the page that holds the text.
    QString LineWith(const QString& text) const
    {
        // Pages are searched in print order and the first match wins, so a label printed on
        // several pages gives the line of the earliest. Without a match the result is empty, which
        // fails a check for a text in it.
        for (const QString& page : pages)
            for (const QString& line : page.split(QLatin1Char('\n')))
                if (line.contains(text))
                    return line;
        return QString();
    }
    QString AllText() const { return pages.join(QStringLiteral("\n")); }
    TQRPreviewer old;
    QStringList pages;
    int previews = 0;
};

// Paddock 21 gets a sowing, an irrigation and four observations, while paddock 22 has only its
// season row, so the second page shows what prints when there is nothing to report.
TEST_F(CropMonitoringReport, AChosenCropsPageHoldsItsObservationsAndItsJobsNotesOnce)
{
    Crop(21, "2005", "A", 951, 9511, 30, 0);
    Crop(22, "2005", "A", 952, 9521, 10, 0);
    // Dates in the SQL are month first, so 5/14 is the 14 May that the page prints as 14/05/2005.
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, PdkID, [Year], CropCode, TheDate, JobNo) VALUES (1, 21, '2005', 'A', #5/14/2005#, 40)"));
    Exec(QStringLiteral("INSERT INTO IrriRecs (ClientID, PdkID, [Year], CropCode, TheDate, JobNo) VALUES (1, 21, '2005', 'A', #9/1/2005#, 41)"));
    // Job 42 has three observations but one note, so a note printed per observation would be
    // counted three times. Job 43 has an empty note.
    Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, 42, 'Aphids on the headlands')"));
    Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, 43, '')"));
    Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 71, 'Aphid count')"));
    struct Obs { int job; const char* date; double reading; const char* comment; };
    // The reading 7.25 lies exactly between two one-decimal values, which is why the check below
    // takes either 7.2 or 7.3.
    for (const Obs o : {Obs{42, "#8/1/2005#", 12, "north end"}, Obs{42, "#8/1/2005#", 3, "south"}, Obs{42, "#8/1/2005#", 5, "creek"}, Obs{43, "#8/20/2005#", 7.25, "again"}})
        Exec(QStringLiteral("INSERT INTO CMonRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, CmonType, ProblemID, Reading, Comment) VALUES (1, %1, 21, '2005', 'A', %2, 0, 71, %3, '%4')")
                 .arg(o.job)
                 .arg(QString::fromLatin1(o.date))
                 .arg(o.reading)
                 .arg(QString::fromLatin1(o.comment)));

    // The irrigation record stays in place for both passes, so the option alone turns the printed
    // answer from Yes to No.
    for (const bool irrigation : {true, false}) {
        ProgramOptions.Irrigation = irrigation;
        ShowPaddockCropMonitoringReport(QStringLiteral("2005"), {QStringLiteral("21A"), QStringLiteral("22A")});
        // The two page lookups that follow rely on this count, so a wrong one has to end the test
        // here.
        ASSERT_EQ(pages.size(), 2) << "a page per chosen crop\n" << AllText().toStdString();
        const QString creek = pages[0], flat = pages[1];
        EXPECT_TRUE(creek.contains(QStringLiteral("Paddock Crop Monitoring Report")));
        EXPECT_TRUE(creek.contains(QStringLiteral("Spitfire [A]"))) << creek.toStdString();
        EXPECT_TRUE(creek.contains(QStringLiteral("14/05/2005"))) << "the planting date";
        EXPECT_TRUE(creek.contains(QStringLiteral("30.00")));
        EXPECT_TRUE(creek.contains(QStringLiteral("7.3")) || creek.contains(QStringLiteral("7.2"))) << "reading to one decimal";
        EXPECT_EQ(creek.count(QStringLiteral("Aphids on the headlands")), 1) << creek.toStdString();
        // Three observations of job 42 and one of job 43 make four, even though three share a date
        // and an item.
        EXPECT_EQ(creek.count(QStringLiteral("Aphid count")), 4) << "each observation's item";
        EXPECT_LT(creek.indexOf(QStringLiteral("north end")), creek.indexOf(QStringLiteral("again"))) << "in date order";
        EXPECT_TRUE(creek.contains(QStringLiteral("OBSERVATIONS & RECOMMENDATIONS")));
        const QString irrigated = LineWith(QStringLiteral("Irrigated:"));
        EXPECT_TRUE(irrigated.contains(irrigation ? QStringLiteral("Yes") : QStringLiteral("No"))) << irrigated.toStdString();
        // A crop without observations or a sowing: its heading and the empty notes band.
        EXPECT_TRUE(flat.contains(QStringLiteral("Compass [A]")));
        EXPECT_TRUE(flat.contains(QStringLiteral("OBSERVATIONS & RECOMMENDATIONS")));
        EXPECT_FALSE(flat.contains(QStringLiteral("Aphids")));
        EXPECT_FALSE(flat.contains(QStringLiteral("Yes")));
    }
    // The last pass left the option off.
    ProgramOptions.Irrigation = true;

    // A crop left out of the list does not print.
    ShowPaddockCropMonitoringReport(QStringLiteral("2005"), {QStringLiteral("22A")});
    // Paddock 21 still has all its records, so its absence here comes from the list of chosen
    // crops and not from missing data.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_FALSE(AllText().contains(QStringLiteral("Creek")));
}

} // namespace
