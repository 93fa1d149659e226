#include "src/Platform/Data/Data.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Report/TestReport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The test report's rows in a table of a SQLite database file, read by a query of the data layer.
class ReportDataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        ASSERT_TRUE(CreateDatabaseFile(folder.File("Report.mdb")));
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName("ReportDB");
        db->Params().SetValues("Path", folder.File("Report.mdb"));
        db->Open();
        db->Execute("CREATE TABLE PaddockCosts (RowNo INTEGER PRIMARY KEY, Farm TEXT(30), Pdk TEXT(20), Item TEXT(50),"
                    " Cost DOUBLE, Notes LONGTEXT, TheDate DATETIME)");
        int n = 0;
        for (const TestReport::Row& r : rows) {
            auto insert = std::make_unique<TQuery>();
            insert->SetDatabaseName("ReportDB");
            insert->SetSQLText("INSERT INTO PaddockCosts VALUES (:RowNo, :Farm, :Pdk, :Item, :Cost, :Notes, :TheDate)");
            insert->ParamByName("RowNo")->SetAsInteger(++n);
            insert->ParamByName("Farm")->SetAsString(r.farm);
            insert->ParamByName("Pdk")->SetAsString(r.pdk);
            insert->ParamByName("Item")->SetAsString(r.item);
            insert->ParamByName("Cost")->SetAsFloat(r.cost);
            if (r.notes.isEmpty())
                insert->ParamByName("Notes")->Clear();
            else
                insert->ParamByName("Notes")->SetAsString(r.notes);
            insert->ParamByName("TheDate")->SetAsDateTime(EncodeDate(2024, 3, 1) + n % 28);
            insert->ExecSQL();
        }
        qry = std::make_unique<TQuery>();
        qry->SetName("Qry");
        qry->SetDatabaseName("ReportDB");
        qry->SetSQLText("SELECT * FROM PaddockCosts ORDER BY RowNo");
    }

    void TearDown() override
    {
        qry.reset();
        db.reset();
        ResetFormatSettings();
    }

    TestSupport::TempFolder folder;
    const std::vector<TestReport::Row> rows = TestReport::Rows();
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TQuery> qry;
};

} // namespace

TEST_F(ReportDataSet, TheTestReportOverASeededTablePrintsAsFromMemory)
{
    auto memory = TestReport::MemorySource(rows);
    auto fromMemory = TestReport::Build(memory.get());
    const TQRPreparedReport expected = fromMemory->report->Prepare();

    qry->Open();
    auto built = TestReport::Build(nullptr);
    SetReportDataSet(*built->report, qry.get());
    // The child band's handler reads the notes of the dataset's current record.
    TQRDataSource* source = built->report->DataSet;
    int noted = 0;
    built->childBand->BeforePrint = [source, &noted](TQRBand*, bool& print) {
        Variant v;
        print = source->FieldValue("Notes", v) && !VarToStr(v).isEmpty();
        noted += print;
    };
    const TQRPreparedReport& prepared = built->report->Prepare();
    ASSERT_EQ(prepared.PageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prepared.PageText(i), expected.PageText(i)) << "page " << i + 1;
    EXPECT_EQ(noted, 2 * 12);
    EXPECT_TRUE(prepared.PageText(1).contains("Page 2 of 3"));
    EXPECT_TRUE(prepared.PageText(2).contains("Report total $" + FormatFloat("#,##0.00", TestReport::Total(rows))));

    // The totals reach the PDF.
    ExportToPdf(prepared, folder.File("Costs.pdf"));
    QProcess p;
    p.start("pdftotext", {"-layout", folder.File("Costs.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Hillview") && text.contains(FormatFloat("#,##0.00", TestReport::Total(rows, "Hillview"))));
}

TEST_F(ReportDataSet, FollowsTheDatasetsFilterAndItsDateFields)
{
    qry->SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName("Farm")->AsString() != "Hillview"; });
    qry->SetFiltered(true);
    qry->Open();
    TQuickRep rep;
    SetReportDataSet(rep, qry.get());
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    d->AddDBText("f", "Farm", 0);
    d->AddDBText("d", "TheDate", 100)->Mask = "dd mmm yyyy";
    rep.AddBand(rbSummary, "Summary")->AddExpr("n", "STR(COUNT) + ' rows, ' + FORMATNUMERIC('#,##0.00', SUM(Qry.Cost))", 0);
    const TQRPreparedReport& r = rep.Prepare();
    ASSERT_EQ(r.PageCount(), 1);
    const QString text = r.PageText(0);
    EXPECT_FALSE(text.contains("Hillview"));
    EXPECT_EQ(text.count("Riverside"), 18);
    EXPECT_TRUE(text.startsWith("Riverside 22 Mar 2024")) << text.toStdString(); // row 49: 1 March + 49 % 28 days
    EXPECT_TRUE(text.endsWith("18 rows, " + FormatFloat("#,##0.00", TestReport::Total(rows, "Riverside"))));
    // A sub-detail driven by a dataset of its own, reached by name in expressions.
    TQuery notes;
    notes.SetName("NotesQry");
    notes.SetDatabaseName("ReportDB");
    notes.SetSQLText("SELECT Notes FROM PaddockCosts WHERE Notes IS NOT NULL AND Farm = 'Riverside' ORDER BY RowNo");
    notes.Open();
    TQuickRep two;
    two.OnNeedData = [n = 0](TQuickRep*, bool& more) mutable { more = n++ % 2 == 0; };
    auto* sub = two.AddSubDetail("Notes");
    SetSubDetailDataSet(*sub, &notes);
    sub->AddExpr("n", "'* ' + NotesQry.Notes", 0);
    ASSERT_EQ(two.Prepare().PageCount(), 1);
    EXPECT_EQ(two.Prepared().PageText(0), "* Checked Item 5 on R Pdk 1\n* Checked Item 5 on R Pdk 2\n* Checked Item 5 on R Pdk 3");
}
