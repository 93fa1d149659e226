// The export of a data grid's rows: comma-separated, tab-separated and HTML text of the columns the
// grid shows, to a file and to the clipboard, with values that hold separators, quotes and markup.

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBGridExport.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Support/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets its own temporary database with a three-row table and a form that is never shown.
// The table finds the database by the name ExportDB, so the database has to be open before the
// table is.
class GridExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = folder.File("Export.mdb");
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName("ExportDB");
        db->Params().SetValues("Path", file);
        db->Open();
        // Each row brings its own trouble: row 1 has markup characters, row 2 a comma, quotes and
        // a tab, and row 3 a line break and a NULL.
        db->Connection()->Execute(
            "CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name TEXT(40) COLLATE NOCASE, Note TEXT(40), Hidden TEXT(10));"
            "INSERT INTO Items VALUES (1, 'Plain', 'a<b & c', 'x'), (2, 'Comma, \"quoted\"', 'two\tcells', 'y'),"
            " (3, 'Line\nbreak', NULL, 'z');");
        form = std::make_unique<TForm>(nullptr, "ExportForm");
        items = new TTable(form.get());
        items->SetDatabaseName("ExportDB");
        items->SetTableName("Items");
        items->Open();
        items->FieldByName("Hidden")->SetVisible(false);
        items->FieldByName("Name")->SetDisplayLabel("Item Name");
        ds = new TDataSource(form.get());
        ds->SetDataSet(items);
        grid = new TDBGrid(form.get(), "grd");
        grid->SetDataSource(ds);
    }
    void TearDown() override
    {
        // The form owns the table, the data source and the grid, so it goes first, while the
        // database the table reads from still exists.
        form.reset();
        db.reset();
    }

    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TForm> form;
    TTable* items = nullptr;
    TDataSource* ds = nullptr;
    TDBGrid* grid = nullptr;
};

} // namespace

TEST_F(GridExport, ShownColumnsAsCommaTabAndHtmlText)
{
    // A value holding a comma, a quote or a line break is put in quotes, with inner quotes
    // doubled; a tab alone needs none. The NULL note gives an empty cell, so the last row ends
    // with its comma.
    EXPECT_EQ(GridExportText(grid, gefCSV),
              QString("ID,Item Name,Note\r\n1,Plain,a<b & c\r\n2,\"Comma, \"\"quoted\"\"\",two\tcells\r\n3,\"Line\nbreak\",\r\n"));
    // This form has no quoting, so a tab or line break inside a value becomes a space; otherwise
    // it would split the cell or the row.
    EXPECT_EQ(GridExportText(grid, gefTabText),
              QString("ID\tItem Name\tNote\r\n1\tPlain\ta<b & c\r\n2\tComma, \"quoted\"\ttwo cells\r\n3\tLine break\t\r\n"));
    // The caption is escaped like the cell values, and a line break in a value becomes a br
    // element.
    const QString html = GridExportText(grid, gefHTML, "Export <1>");
    EXPECT_TRUE(html.contains("<title>Export &lt;1&gt;</title>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<tr><th>ID</th><th>Item Name</th><th>Note</th></tr>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<tr><td>1</td><td>Plain</td><td>a&lt;b &amp; c</td></tr>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td>Line<br>break</td>")) << html.toStdString();
    EXPECT_FALSE(html.contains("Hidden"));

    // A grid on a closed dataset gives nothing.
    items->Close();
    EXPECT_EQ(GridExportText(grid, gefCSV), QString());
}

TEST_F(GridExport, ToAFileAndToTheClipboard)
{
    const QString out = folder.File("rows.txt");
    ExportGridToFile(grid, gefTabText, out);
    QFile f(out);
    // The file is opened without text mode, so the CR LF line ends reach the comparison as they
    // were written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), GridExportText(grid, gefTabText));
    // A missing folder is not created; the export throws instead.
    EXPECT_THROW(ExportGridToFile(grid, gefCSV, folder.File("no/such/folder/rows.csv")), EInOutError);

    ExportGridToClipboard(grid, gefCSV);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GridExportText(grid, gefCSV));
    ExportGridToClipboard(grid, gefHTML, "Rows");
    // The clipboard owns this object, so it is fetched after the export and not deleted here.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasHtml());
    EXPECT_EQ(data->html(), GridExportText(grid, gefHTML, "Rows"));
}
