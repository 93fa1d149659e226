// Reports built from stored definitions: the definition lines, the bands they load, the record filter
// by its flags, and every definition shipped in TavQueries.xml run on the fixture.

#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/db/dbUtil.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Follows a stored report definition from its text to the printed page: splitting a line into
// fields, building bands and labels, setting the title, filtering records, and running the shipped
// definitions. Most tests go through Build, which calls BuildStandardReport and hands back a form
// to inspect or prepare; others call RunStandardReport, which passes its pages to the registered
// previewer. Besides the form, the outcome depends on the shared selection lists and on the
// StandardReports table in the queries database, so both must be set before a report is built.
TEST(StandardReportLines, FieldsAreSplitTrimmedAndUnquoted)
{
    struct Case { const char* line; QStringList fields; };
    // A comma inside single or double quotes does not split, and #39 between quoted pieces becomes
    // an apostrophe. A closing semicolon is dropped, and a line that starts with one gives no
    // fields. Empty fields are kept, because later code goes by position: in "B,,,,,,,20" the
    // height must stay the eighth field.
    const Case cases[] = {
        {"L,'Crop, Variety',10,120", {"L", "Crop, Variety", "10", "120"}},
        {"L,\"Crop, Variety\",5;", {"L", "Crop, Variety", "5"}},
        {"L,'Farmer'#39's Crop',5", {"L", "Farmer's Crop", "5"}},
        {"  D , Area , 470 , 80 , '#,##0.00' , 1 ", {"D", "Area", "470", "80", "#,##0.00", "1"}},
        {"; a comment", {}},
        {"", {}},
        {"B,,,,,,,20", {"B", "", "", "", "", "", "", "20"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDefinitionLine(QString::fromUtf8(c.line)), c.fields) << c.line;
}

namespace {

class StandardReports : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        CreateSelectionLists();
        RefreshFarmFilter();
        Exec(QStringLiteral("CREATE TABLE SOHRows (Farm TEXT, Pdk TEXT, [Year] TEXT, Destination TEXT, CropName TEXT, Variety TEXT, "
                            "Class TEXT, SumOfTotUnits REAL, MaxOfTheDate REAL, MaxOfUnitPrice REAL, ItemID INTEGER)"));
        struct Row { const char* farm; const char* pdk; const char* year; const char* dest; const char* crop; double units; int item; };
        // Units add up to 120.5 + 80 + 40 = 240.5, the total looked for on the printed page.
        // Barley, with ItemID 8, occurs only in South, so a filter on that crop or that ID has one
        // possible answer.
        for (const Row r : {Row{"Hillview", "North", "2023", "Silo 1", "Wheat", 120.5, 7}, Row{"Hillview", "South", "2024", "Silo 1", "Barley", 80, 8},
                            Row{"Avon", "Creek", "2023", "Silo 2", "Wheat", 40, 7}})
            Exec(QStringLiteral("INSERT INTO SOHRows (Farm, Pdk, [Year], Destination, CropName, Variety, Class, SumOfTotUnits, MaxOfTheDate, "
                                "MaxOfUnitPrice, ItemID) VALUES ('%1', '%2', '%3', '%4', '%5', 'Std', 'H1', %6, 45000, 250, %7)")
                     .arg(r.farm, r.pdk, r.year, r.dest, r.crop)
                     .arg(r.units)
                     .arg(r.item));
        // Each \n ends one definition line, and the doubled quotes are SQL escapes, so the stored
        // format is '0.00'. The seventh field of an L or D line is its tag: 95, 97, 98 and 99 each
        // have one element here to test. The first line and the last Details line are there to be
        // passed over.
        Exec(QStringLiteral("INSERT INTO StandardReports (Report, Orientation, Caption, ColHead, Details, Summary) VALUES ('qrep_Test', 1, "
                            "'\"Test Listing\"', 'L,Orphan,10,50\nB,,,,,,,24\nL,Crop,10,100\nL,Season,120,50\nL,Detail only,200,80,,,99', "
                            "'B\nD,CropName,10,100\nD,Year,120,50\nD,SumOfTotUnits,200,80,''0.00'',1,95\nL,One item,300,60,,,97\nL,Item in full,400,60,,,98\n"
                            "L,Nowhere,,,,,,,,NoSuchLabel', 'B\nE,SUM(Qry.SumOfTotUnits),200,80,''0.00'',1')"),
             TavQueriesDBName);
    }
    void TearDown() override
    {
        FreeSelectionLists();
        DatasetFixture::TearDown();
    }
    std::unique_ptr<T_StdListingForm1> Build(const QString& key, const QString& names, int flags, bool detailed = true,
                                             const QString& season = QStringLiteral("9999"), const QString& itemField = QString())
    {
        // The sort by farm and paddock puts Creek of Avon first, then North and South of Hillview,
        // which is the order the expected lists use.
        return BuildStandardReport(key, names, QStringLiteral("SELECT * FROM SOHRows ORDER BY Farm, Pdk"), season, detailed, flags, QString(),
                                   itemField);
    }
    static QStringList Printed(T_StdListingForm1& form)
    {
        QStringList crops;
        // The report is prepared before the walk, so the records are read from the query in the
        // state printing leaves it. What is collected is the paddock of each record.
        form.QR.Prepare();
        TkxQuery* q = form.Qry;
        for (q->First(); !q->Eof(); q->Next())
            crops << q->FieldByName("Pdk")->AsString();
        return crops;
    }
};

} // namespace

// The definition's bands: a line before the band's B line is ignored, a named component that does not
// exist is skipped, tags 99 and 95 follow the style, 97 follows the one chosen item.
TEST_F(StandardReports, BandsLoadFromTheDefinition)
{
    auto form = Build("qrep_Test", "", 1);
    ASSERT_NE(form, nullptr);
    // The stored Orientation of 1 comes out as landscape, and the double quotes around the stored
    // caption do not reach the title.
    EXPECT_EQ(form->QR.Page.Orientation, poLandscape);
    EXPECT_EQ(form->QRTitle->Caption, QStringLiteral("Test Listing"));
    EXPECT_EQ(form->ColHead->Height, 24);
    QStringList heads;
    // A band can hold other kinds of element, so the cast keeps only the labels.
    for (int i = 0; i < form->ColHead->ElementCount(); ++i)
        if (auto* l = dynamic_cast<TQRLabel*>(form->ColHead->Element(i)))
            heads << l->Caption;
    EXPECT_FALSE(heads.contains("Orphan")) << "no B line before it";
    EXPECT_TRUE(heads.contains("Crop"));
    // The lookup is made in lower case on purpose: captions are found whatever their case.
    auto* detailOnly = form->FindLabelByCaption("ColHead", "detail only");
    ASSERT_NE(detailOnly, nullptr);
    EXPECT_TRUE(detailOnly->Enabled);
    EXPECT_FALSE(form->FindLabelByCaption("Details", "One item")->Enabled) << "tag 97 without one item chosen";
    EXPECT_FALSE(form->FindLabelByCaption("Details", "Item in full")->Enabled) << "tag 98 without one item chosen";
    // The Summary band's E line prints SUM(Qry.SumOfTotUnits) with format 0.00, so 240.5 appears
    // as 240.50.
    const QString page = form->QR.Prepare().PageText(0);
    EXPECT_TRUE(page.contains("240.50")) << page.toStdString();

    // The choice is made before the next Build because the tags are settled from the shared list
    // while a form is built; the form above keeps its own settings.
    ChosenItems->Add("Wheat");
    auto summary = Build("qrep_Test", "", 1, false);
    EXPECT_FALSE(summary->FindLabelByCaption("ColHead", "Detail only")->Enabled) << "tag 99 in a summary";
    // In a summary the whole Details band is switched off, yet its labels keep their own Enabled
    // state, which is why they can still be checked one by one.
    EXPECT_FALSE(summary->Details->Enabled);
    EXPECT_TRUE(summary->FindLabelByCaption("Details", "One item")->Enabled) << "tag 97 with one item chosen";
    EXPECT_FALSE(summary->FindLabelByCaption("Details", "Item in full")->Enabled) << "tag 98 in a summary";
    // Tag 97 asks only for one chosen item, while tag 98 asks for one chosen item and a detailed
    // report as well. The unnamed form lives until the end of this statement, long enough for its
    // label to be read.
    EXPECT_TRUE(Build("qrep_Test", "", 1, true)->FindLabelByCaption("Details", "Item in full")->Enabled) << "tag 98, one item, in full";
    // Starts as false so that the test also fails when no element with tag 95 was loaded at all.
    bool zeroHeight = false;
    for (int i = 0; i < summary->Details->ElementCount(); ++i)
        if (auto* d = dynamic_cast<TQRDBText*>(summary->Details->Element(i)); d && d->Tag == 95)
            zeroHeight = d->Height == 0;
    EXPECT_TRUE(zeroHeight) << "tag 95 in a summary";
}

// One season in the title hides the season columns; several keep them.
TEST_F(StandardReports, SeasonInTheTitle)
{
    // A single season is added to the title, giving "Test Listing 2023", and the Season heading
    // would then only repeat it. The value "9999" stands for no single season and leaves the title
    // bare.
    auto one = Build("qrep_Test", "", 1, true, "2023");
    EXPECT_EQ(one->QRTitle->Caption, QStringLiteral("Test Listing 2023"));
    EXPECT_FALSE(one->FindLabelByCaption("ColHead", "Season")->Enabled);
    auto all = Build("qrep_Test", "", 1, true, "9999");
    EXPECT_EQ(all->QRTitle->Caption, QStringLiteral("Test Listing"));
    EXPECT_TRUE(all->FindLabelByCaption("ColHead", "Season")->Enabled);
}

// The record filter by its flags.
TEST_F(StandardReports, RecordFilterFlags)
{
    struct Case { const char* names; int flags; QStringList areas, items, seasons; const char* itemField; QStringList passing; };
    // Empty names switch the filter off, so all three pass despite a chosen area. A fourth name is
    // compared with the items. With srfAreaAndItem the chosen 2024 is ignored and North of 2023
    // passes. With srfFieldValue the one named field is compared with the items, so "Silo 2"
    // leaves Creek. With srfItemField the item comes from the field given apart; when that is
    // empty, nothing passes.
    const Case cases[] = {
        {"", 1, {"North: Hillview"}, {}, {}, "", {"Creek", "North", "South"}},
        {"Farm;Pdk;Year", 1, {"North: Hillview", "Creek: Avon"}, {}, {"2023"}, "", {"Creek", "North"}},
        {"Farm;Pdk;Year;CropName", 1, {}, {"Barley"}, {}, "", {"South"}},
        {"Farm;Pdk;CropName", srfAreaAndItem, {"North: Hillview"}, {"Wheat"}, {"2024"}, "", {"North"}},
        {"Destination", srfFieldValue, {}, {"Silo 2"}, {}, "", {"Creek"}},
        {"Farm;Pdk;Year", srfItemField, {}, {"Barley"}, {}, "CropName", {"South"}},
        {"Farm;Pdk;Year", srfItemField, {}, {"Barley"}, {}, "", {}},
    };
    for (const Case& c : cases) {
        // AddStrings appends, so without clearing, each case would inherit the choices of the one
        // before.
        ChosenAreas->Clear();
        ChosenAreas->AddStrings(c.areas);
        ChosenItems->Clear();
        ChosenItems->AddStrings(c.items);
        ChosenSeasons->Clear();
        ChosenSeasons->AddStrings(c.seasons);
        // Built only after the lists are filled, so that the report works with this case's
        // choices.
        auto form = Build("qrep_Test", c.names, c.flags, true, "9999", c.itemField);
        EXPECT_EQ(Printed(*form), c.passing) << c.names << " flags " << c.flags;
    }
    // By ID: the chosen items carry the IDs.
    ChosenItems->Clear();
    // The line carries the ID 8 as its object. South matches through its ItemID of 8, not through
    // the text "Barley", which the ItemID column does not hold.
    ChosenItems->AddObject("Barley", IntToObj(8));
    auto byID = Build("qrep_Test", "x", srfItemField | srfItemFieldID, true, "9999", "ItemID");
    EXPECT_EQ(Printed(*byID), QStringList({"South"}));
}

// An unknown key shows the message and nothing is previewed.
TEST_F(StandardReports, UnknownKeyIsReported)
{
    int previews = 0;
    // Registering returns the previewer that was in place. It has to be put back before the test
    // ends, because this one refers to a local counter.
    TQRPreviewer old = RegisterPreviewClass([&](const TQRPreviewRequest&) { ++previews; });
    TTestScript script;
    // The message and its answer are scripted before the run, since the report shows the message
    // while RunStandardReport is still working.
    script.ExpectMessage("Report: qrep_Nothing could not be located in Standard Reports table.").Answer(mrOk);
    RunStandardReport("qrep_Nothing", "", "SELECT * FROM SOHRows", "9999", true, 1);
    EXPECT_EQ(previews, 0);
    RegisterPreviewClass(old);
}

// Every definition shipped in TavQueries.xml runs on the fixture, through the previewer.
TEST_F(StandardReports, EveryShippedDefinitionRuns)
{
    // The definitions as the program's folder ships them, in place of the suite's own.
    ExecuteQueriesDBSQL(QStringLiteral("DELETE FROM StandardReports"));
    // The XML file is read from the folder of the test program and must be there. The test stops
    // if loading fails, as everything after it depends on these rows.
    ASSERT_TRUE(XMLtoDB(QCoreApplication::applicationDirPath() + QStringLiteral("/TavQueries.xml"), TavQueriesDBName,
                        nullptr, {}, {}, dbBrindell));
    // The comparison below includes the order. The sort ignores case: qrep_alllosses comes before
    // qrep_AuditTrail, and qrep_gsr falls between the C and H names.
    const QStringList keys = Rows("SELECT Report FROM StandardReports ORDER BY Report", TavQueriesDBName);
    // The livestock numbers reports' three run in their own suite (tests/Livestock/Reports), the
    // rainfall reports' in theirs (tests/Rainfall).
    QStringList expected({"qrep_alllosses", "qrep_AuditTrail", "qrep_CIrriByIrri", "qrep_CropLayout2", "qrep_gsr", "qrep_HarvestSOH",
                          "qrep_HarvStoreSales", "qrep_HarvStoreTrans", "qrep_IrriByIrri", "qrep_IrriByPdks", "qrep_IrriByValves",
                          "qrep_IrrionCrops", "qrep_losses2", "qrep_MC_CroppedAreas"});
    for (int code : {10, 20, 30, 31, 40, 41, 42, 60, 61})
        expected << QStringLiteral("qrep_SkarnQARep%1").arg(code);
    for (int i = 1; i <= 5; ++i)
        expected << QStringLiteral("qrep_WhoDidWhat%1").arg(i);
    // The Project keys follow the plain ones because a digit sorts before a letter, so
    // qrep_WhoDidWhat5 comes before qrep_WhoDidWhatProject1.
    for (int i = 1; i <= 5; ++i)
        expected << QStringLiteral("qrep_WhoDidWhatProject%1").arg(i);
    // A definition added to or removed from the XML file makes this fail until the expected list
    // is changed to match.
    EXPECT_EQ(keys, expected);
    Exec(QStringLiteral("CREATE TABLE LayoutRows (Farm TEXT, Paddock TEXT, CropName TEXT, Variety TEXT, CropYear TEXT, CropArea REAL, "
                        "NumOfRows INTEGER, RowSpacing REAL, AvRowLength REAL, PlantsPerMetre REAL, TotalPlants REAL, EmmitterSpacing REAL)"));
    // There is no column list, so the values must stay in the order of the CREATE TABLE above; the
    // same goes for the other inserts below. The 2400 is TotalPlants, expected on the page as
    // "2,400".
    Exec(QStringLiteral("INSERT INTO LayoutRows VALUES ('Hillview', 'Block A', 'Grapes', 'Shiraz', '2001', 4.5, 20, 3, 200, 1.5, 2400, 0.6)"));
    Exec(QStringLiteral("CREATE TABLE CropRows (Farm TEXT, Pdk TEXT, CropName TEXT, Variety TEXT, [Year] TEXT, Area REAL)"));
    Exec(QStringLiteral("INSERT INTO CropRows VALUES ('Hillview', 'North', 'Wheat', 'Std', '2023', 55.25)"));
    Exec(QStringLiteral("CREATE TABLE WhoRows (Farm TEXT, Pdk TEXT, [Year] TEXT, TheDate REAL, Activity TEXT, LabrName TEXT, HoursWorked REAL, "
                        "TotalCost REAL, Project TEXT)"));
    Exec(QStringLiteral("INSERT INTO WhoRows VALUES ('Hillview', 'North', '2023', 45000, 'Harvesting', 'Ann', 4, 123.45, 'Dam - D1')"));
    Exec(QStringLiteral("CREATE TABLE StoreRows (Destination TEXT, DestTo TEXT, TheDate REAL, CropName TEXT, Variety TEXT, Class TEXT, QtyIn REAL, "
                        "QtyOut REAL, UnitPrice REAL, Comment TEXT)"));
    // One row serves both store reports: the transactions are recognised by QtyIn, 12.5 printed as
    // 12.50, and the sales by DestTo.
    Exec(QStringLiteral("INSERT INTO StoreRows VALUES ('Silo 1', 'GrainCorp', 45000, 'Wheat', 'Std', 'H1', 12.5, 7.25, 250, 'Sold')"));
    // The quality-assurance registers' rows, with every column their reports print.
    Exec(QStringLiteral("CREATE TABLE QARows (DocType TEXT, DocName TEXT, Code TEXT, TheDate REAL, AmendedDate1 REAL, AmendedDate2 REAL, "
                        "AmendedDate3 REAL, LabrName TEXT, Cause TEXT, [Action] TEXT, ServiceProd TEXT, Supplier TEXT, Justification TEXT, "
                        "Trainee TEXT, Activity TEXT, SignedBy TEXT, Destination TEXT, PressureTest INTEGER, RubberSeals INTEGER, "
                        "CracksInWall INTEGER, CracksInSealant INTEGER)"));
    // A single row feeds all nine registers. Its text values differ from one another, so finding
    // one on a page shows which column was printed. The amended dates are null, so the reports
    // also have to cope with missing dates.
    Exec(QStringLiteral("INSERT INTO QARows VALUES ('Records', 'Spray diary', 'R1', 45000, NULL, NULL, NULL, 'Ann', 'Drift', 'Nozzles changed', "
                        "'Fumigation', 'Pestco', 'Licensed', 'Bob', 'Chemical handling', 'Cath', 'Silo 1', -1, 0, 0, 0)"));
    struct Case { const char* key; const char* sql; const char* names; const char* expect; };
    // The last text of each case must appear on the first page. The selection lists stay empty in
    // this test, so names such as "Farm;Pdk" hold no record back.
    const Case cases[] = {
        {"qrep_WhoDidWhat1", "SELECT * FROM WhoRows", "", "123.45"},
        {"qrep_WhoDidWhat2", "SELECT * FROM WhoRows", "", "123.45"},
        {"qrep_WhoDidWhat3", "SELECT * FROM WhoRows", "", "123.45"},
        {"qrep_WhoDidWhat4", "SELECT * FROM WhoRows", "", "123.45"},
        {"qrep_WhoDidWhat5", "SELECT * FROM WhoRows", "", "123.45"},
        {"qrep_WhoDidWhatProject1", "SELECT * FROM WhoRows", "", "Dam - D1"},
        {"qrep_WhoDidWhatProject2", "SELECT * FROM WhoRows", "", "Dam - D1"},
        {"qrep_WhoDidWhatProject3", "SELECT * FROM WhoRows", "", "Dam - D1"},
        {"qrep_WhoDidWhatProject4", "SELECT * FROM WhoRows", "", "Dam - D1"},
        {"qrep_WhoDidWhatProject5", "SELECT * FROM WhoRows", "", "Dam - D1"},
        {"qrep_HarvestSOH", "SELECT * FROM SOHRows", "", "240.50"},
        {"qrep_HarvStoreTrans", "SELECT * FROM StoreRows", "", "12.50"},
        {"qrep_HarvStoreSales", "SELECT * FROM StoreRows", "", "GrainCorp"},
        {"qrep_CropLayout2", "SELECT * FROM LayoutRows", "", "2,400"},
        {"qrep_MC_CroppedAreas", "SELECT * FROM CropRows", "Farm;Pdk", "55.25"},
        {"qrep_SkarnQARep10", "SELECT * FROM QARows", "DocType", "Spray diary"},
        {"qrep_SkarnQARep20", "SELECT * FROM QARows", "LabrName", "Nozzles changed"},
        {"qrep_SkarnQARep30", "SELECT * FROM QARows", "ServiceProd", "Pestco"},
        {"qrep_SkarnQARep31", "SELECT * FROM QARows", "Supplier", "Fumigation"},
        {"qrep_SkarnQARep40", "SELECT * FROM QARows", "Trainee", "Chemical handling"},
        {"qrep_SkarnQARep41", "SELECT * FROM QARows", "Supplier", "Bob"},
        {"qrep_SkarnQARep42", "SELECT * FROM QARows", "SignedBy", "Bob"},
        {"qrep_SkarnQARep60", "SELECT * FROM QARows", "Destination", "Ann"},
        {"qrep_SkarnQARep61", "SELECT * FROM QARows", "LabrName", "Silo 1"},
    };
    std::vector<QString> shown;
    // The page text is taken inside the callback, while the request and its pages are at hand, and
    // kept for the checks after the run.
    TQRPreviewer old = RegisterPreviewClass([&](const TQRPreviewRequest& r) { shown.push_back(r.Pages->PageText(0)); });
    for (const Case& c : cases) {
        RunStandardReport(c.key, c.names, c.sql, "9999", true, 1);
        // Guards the back() call below, which must not be used on an empty vector: a report that
        // previews nothing stops the test here with its key.
        ASSERT_FALSE(shown.empty()) << c.key;
        EXPECT_TRUE(shown.back().contains(c.expect)) << c.key << "\n" << shown.back().toStdString();
        // Emptied after each case so that a report which shows nothing cannot pass on the page of
        // the previous one.
        shown.clear();
    }
    // The callback writes to the local vector, so it must not stay registered once that vector is
    // gone.
    RegisterPreviewClass(old);
    // The main window's own text for the stock on hand runs against the real schema.
    auto soh = BuildStandardReport("qrep_HarvestSOH", "", "SELECT HarvestStockOnHand.* FROM HarvestStockOnHand", "9999", true, 1);
    ASSERT_NE(soh, nullptr);
    // The form comes back with its query already open. Neither rows nor pages are asked for here,
    // only that the SQL is accepted by the real table or view.
    EXPECT_TRUE(soh->Qry->Active());
}
