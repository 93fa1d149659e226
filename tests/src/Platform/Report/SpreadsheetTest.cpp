// The data exports of a report read back by the programs their users read them with: every value in
// the spreadsheet column of its heading, however the heading is aligned over it; cells typed by the
// field or expression behind them; page numbers and print dates kept out of CSV and spreadsheets.

#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace ExportReaders;

class SpreadsheetExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        src.AddRow({"007", 2.5, 1234.5, QDateTime(QDate(2013, 3, 1), QTime()), "12"});
        src.AddRow({"0412 345 678", 10.0, 8.0, QDateTime(QDate(2013, 6, 30), QTime()), "Two"});
        rep.DataSet = &src;
        auto* page = rep.AddBand(rbPageHeader, "PageHeader")->Add<TQRSysData>("PageOfPages");
        page->Data = qrsPageNumberOfCount;
        rep.AddBand(rbTitle, "Title")->AddLabel("Heading", "Paddock inputs", 0);
        TQRBand* head = rep.AddBand(rbColumnHeader, "ColHead");
        head->AddLabel("lblCode", "Code", 0);
        // A right-aligned heading whose right edge falls short of its values' box.
        TQRLabel* qty = head->AddLabel("lblQty", "Quantity", 140);
        qty->Alignment = taRightJustify;
        // A heading beside its values, not over them.
        head->AddLabel("lblPrice", "Price", 304);
        head->AddLabel("lblSown", "Sown", 340);
        head->AddLabel("lblNote", "Note", 440);
        TQRBand* details = rep.AddBand(rbDetail, "Details");
        details->AddDBText("dbCode", "Code", 0);
        auto box = [](TQRCustomLabel* e, double width) {
            e->AutoSize = false;
            e->Width = width;
            e->Alignment = taRightJustify;
        };
        auto* dbQty = details->AddDBText("dbQty", "Qty", 100);
        dbQty->Mask = "0.00";
        box(dbQty, 100);
        auto* dbPrice = details->AddDBText("dbPrice", "Price", 220);
        dbPrice->Mask = "$#,##0.00";
        box(dbPrice, 80);
        details->AddDBText("dbSown", "Sown", 340)->Mask = "dd/mm/yyyy";
        details->AddDBText("dbNote", "Note", 440);
        auto* total = rep.AddBand(rbSummary, "Summary")->AddExpr("exTotal", "SUM(Qry.Qty)", 100);
        total->Mask = "#,##0.00";
        box(total, 100);
        rep.AddBand(rbPageFooter, "PageFooter")->Add<TQRSysData>("Printed")->Data = qrsDateTime;
        rep.Prepare();
    }
    void TearDown() override { ResetFormatSettings(); }
    TQRMemorySource src{"Qry", {"Code", "Qty", "Price", "Sown", "Note"}};
    TQuickRep rep;
    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(SpreadsheetExport, EveryValueStandsUnderItsHeadingTypedByItsField)
{
    ASSERT_EQ(rep.Prepared().PageCount(), 1);
    ExportQRReport(rep.Prepared(), qefXlsx, folder.File("Inputs.xlsx"));
    const std::vector<TSheetCell> cells = XlsxCells(folder.File("Inputs.xlsx"));
    const std::string all = CellsText(cells);
    for (const TSheetCell& c : cells)
        EXPECT_FALSE(c.Value.startsWith("Page") || c.Value.contains(QString::number(QDate::currentDate().year()))) << all;

    struct Value {
        const char* heading;
        int record;          // 0 and 1 the records, 2 the summary
        const char* type;    // the cell's type in the sheet
        const char* value;   // as the sheet holds it
        const char* format;  // the number format ("" for texts)
    };
    const Value values[] = {
        {"Code", 0, "s", "007", ""},
        {"Code", 1, "s", "0412 345 678", ""},
        {"Quantity", 0, "n", "2.5", "0.00"},
        {"Quantity", 1, "n", "10", "0.00"},
        {"Quantity", 2, "n", "12.5", "0.00"},
        {"Price", 0, "n", "1234.5", "#,##0.00"},
        {"Price", 1, "n", "8", "0.00"},
        {"Sown", 0, "n", "41334", "d/MM/yyyy"},
        {"Sown", 1, "n", "41455", "d/MM/yyyy"},
        {"Note", 0, "s", "12", ""},
        {"Note", 1, "s", "Two", ""},
    };
    const TSheetCell* code = FindCell(cells, "Code");
    ASSERT_NE(code, nullptr) << all;
    for (const Value& v : values) {
        const TSheetCell* heading = FindCell(cells, QString::fromLatin1(v.heading));
        ASSERT_NE(heading, nullptr) << v.heading << "\n" << all;
        EXPECT_EQ(heading->Row, code->Row) << v.heading;
        const TSheetCell* cell = CellAt(cells, heading->Column, code->Row + 1 + v.record);
        ASSERT_NE(cell, nullptr) << v.heading << " " << v.record << "\n" << all;
        EXPECT_EQ(cell->Type, QString::fromLatin1(v.type)) << v.heading << " " << v.record;
        EXPECT_EQ(cell->Value, QString::fromLatin1(v.value)) << v.heading << " " << v.record;
        if (*v.format) {
            EXPECT_EQ(cell->NumberFormat, QString::fromLatin1(v.format)) << v.heading << " " << v.record;
        }
    }
    // The title keeps the first column.
    const TSheetCell* title = FindCell(cells, "Paddock inputs");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Column, "A");
}

TEST_F(SpreadsheetExport, CsvHoldsTheRecordsWithoutPageFurniture)
{
    ExportQRReport(rep.Prepared(), qefCsv, folder.File("Inputs.csv"));
    const std::vector<QStringList> rows = CsvRows(folder.File("Inputs.csv"));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], QStringList({"Paddock inputs"}));
    EXPECT_EQ(rows[1], QStringList({"Code", "Quantity", "Price", "Sown", "Note"}));
    EXPECT_EQ(rows[2], QStringList({"007", "2.50", "$1,234.50", "01/03/2013", "12"}));
    EXPECT_EQ(rows[3], QStringList({"0412 345 678", "10.00", "$8.00", "30/06/2013", "Two"}));
    EXPECT_EQ(rows[4], QStringList({"12.50"}));
    // The printed pages keep them.
    ExportQRReport(rep.Prepared(), qefPdf, folder.File("Inputs.pdf"));
    const QString pdf = PdfText(folder.File("Inputs.pdf"));
    EXPECT_TRUE(pdf.contains("Page 1 of 1")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression("007 +2.50 +\\$1,234.50"))) << pdf.toStdString();
}

// A prepared-report file keeps what each text shows.
TEST_F(SpreadsheetExport, PreparedFilesKeepTheKindOfEachText)
{
    TQRPreparedReport loaded;
    loaded.LoadFromBytes(rep.Prepared().SaveToBytes());
    ASSERT_EQ(loaded.PageCount(), 1);
    int numbers = 0, dates = 0;
    for (const TQRItem& i : loaded.Pages[0].Items) {
        numbers += i.ValueKind == qvNumber;
        dates += i.ValueKind == qvDate && i.Value > 41000;
    }
    EXPECT_EQ(numbers, 5);
    EXPECT_EQ(dates, 2);
}

// The engine's temporary files live in a folder of this user's own; clearing them leaves every other
// file, in that folder and in the system's temporary folder, alone.
TEST(ReportTempFiles, OnlyTheEnginesOwnAreRemoved)
{
    const QString others = QDir::temp().filePath(QStringLiteral("qrp_someone_else.tmp"));
    QFile other(others);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const QString ours = QRNewTempFile();
    EXPECT_TRUE(QFile::exists(ours));
    EXPECT_EQ(QFileInfo(ours).absolutePath(), QFileInfo(QRTempFolder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(ours).fileName().startsWith(QStringLiteral("qrp")));
    EXPECT_EQ(QFileInfo(QRTempFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                                                         QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    const QString kept = QRTempFolder() + QStringLiteral("/notes.txt");
    QFile note(kept);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    // Another run's job in print now, and one a run left two days ago.
    const QString running = QRTempFolder() + QStringLiteral("/qrpOTHERRUN.tmp");
    const QString stale = QRTempFolder() + QStringLiteral("/qrpSTALE.tmp");
    for (const QString& name : {running, stale}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
    }
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    RemoveQRTempFiles();
    EXPECT_FALSE(QFile::exists(ours));
    EXPECT_TRUE(QFile::exists(running)) << "another run's print job stays";
    EXPECT_FALSE(QFile::exists(stale)) << "a leftover of a run that ended";
    EXPECT_TRUE(QFile::exists(others));
    EXPECT_TRUE(QFile::exists(kept));
    QFile::remove(others);
    QFile::remove(kept);
    QFile::remove(running);
}
