// The file editor: a delimited file's cells read and written with quotes, the editor opened from the
// laboratory import's "Edit" (a file mended and read again), OK without Edit, a file that is missing,
// binary or cannot be replaced, and a fixed-width file.

#include "AnimalExchange/fmFileEditor.h"
#include "LabTests/TextFileImport.h"
#include "Shared/Common/AnimalExchangeHooks.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/TestSupport.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString WriteBytes(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QStringList GridRows(TkxCellGrid* grid)
{
    QStringList rows;
    for (int r = 0; r < grid->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->ColCount(); ++c)
            cells << grid->Cells(c, r);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// The cells of a delimited text, and the text written back from them.
TEST(FileEditorCells, QuotesCommasAndLineBreaks)
{
    struct Case {
        const char* What;
        const char* Text;
        QList<QStringList> Cells;
        const char* Written;
    };
    const Case cases[] = {
        {"plain rows, CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, "a,b\r\nc,d\r\n"},
        {"LF and a last row without a line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, "a,b\r\nc,d\r\n"},
        {"a quoted comma", "\"a, b\",c\r\n", {{"a, b", "c"}}, "\"a, b\",c\r\n"},
        {"doubled quotes", "\"say \"\"hi\"\"\",x\r\n", {{"say \"hi\"", "x"}}, "\"say \"\"hi\"\"\",x\r\n"},
        {"a line break inside quotes", "\"two\r\nlines\",y\r\n", {{"two\r\nlines", "y"}}, "\"two\r\nlines\",y\r\n"},
        {"empty fields and a short row padded", "a,,c\r\nd\r\n", {{"a", "", "c"}, {"d"}}, "a,,c\r\nd,,\r\n"},
        {"a lone CR ends a row", "a\rb\r", {{"a"}, {"b"}}, "a\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        const QList<QStringList> cells = ReadCSVCells(QString::fromLatin1(c.Text));
        EXPECT_EQ(cells, c.Cells) << c.What;
        EXPECT_EQ(WriteCSVCells(cells), QString::fromLatin1(c.Written)) << c.What;
        EXPECT_EQ(ReadCSVCells(WriteCSVCells(cells)).size(), c.Cells.size()) << c.What << ": written and read again";
    }
}

class FileEditor : public ImportFixture {};

// "Edit" of the laboratory file import opens the editor on its file: the quoted note is one cell; Edit,
// a cell typed, Save under the same name and OK give true, and the import reads the mended file again.
TEST_F(FileEditor, FromTheLaboratoryImportsEdit)
{
    const QScopedValueRollback<bool> halden(ProgramFlags.HaldenCompanyFlag, true);
    const QString file = WriteBytes(folder.Path(), QStringLiteral("soil.csv"),
                                    "Paddock,Sample,Site,Date,pH,pH - Comment,Nitrate,Notes\r\nNorth,1,A1,12/03/2024,6.5,acid edge,12,\"first, note\"\r\n");
    QStringList before, after, shown;
    TTestScript script;
    script.ExpectForm(QStringLiteral("TextFileImport")).Do([&](TForm& f) {
        auto& import = dynamic_cast<TTextFileImport&>(f);
        ClickFormButton(f, "btSelectFile");
        before = import.Lines();
        ASSERT_TRUE(import.btnEdit->isVisible());
        GridDriving::Click(import.btnEdit);
        after = import.Lines();
        ClickFormButton(f, "btClose");
    });
    script.ExpectOpenFile().Answer(file);
    script.ExpectForm(QStringLiteral("fmFileEditor")).Do([&](TForm& f) {
        auto& editor = dynamic_cast<TfmFileEditor&>(f);
        shown = GridRows(editor.grd1);
        EXPECT_EQ(editor.pnlTitle->Caption(), file);
        EXPECT_FALSE(editor.btnSave->isEnabled()) << "nothing changed yet";
        GridDriving::Click(editor.btnEdit);
        GridDriving::TypeInCell(editor.grd1, 2, 1, QStringLiteral("B7"));
        EXPECT_TRUE(editor.btnSave->isEnabled());
        script.ExpectSaveFile().Answer(file);
        GridDriving::Click(editor.btnSave);
        EXPECT_FALSE(editor.btnSave->isEnabled()) << "saved";
        GridDriving::Click(editor.btnOK);
    });
    ShowDataFileImport(4);
    script.Verify();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("North|1|A1|12/03/2024|6.5|acid edge|12|first, note"));
    EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("Paddock,Sample,Site,Date,pH,pH - Comment,Nitrate,Notes\r\nNorth,1,B7,12/03/2024,6.5,acid edge,12,\"first, note\"\r\n"));
    EXPECT_FALSE(before.join(QLatin1Char('\n')).contains(QLatin1String("B7")));
    EXPECT_TRUE(after.join(QLatin1Char('\n')).contains(QLatin1String("B7"))) << after.join(QLatin1Char('\n')).toStdString();
}

// OK without Edit gives false; Edit and Cancel too; Edit and OK gives true though nothing changed. The
// file stays as it was each time.
TEST_F(FileEditor, TheResultIsEditThenOK)
{
    const QString file = WriteBytes(folder.Path(), QStringLiteral("tags.csv"), "VID,Weight\r\nA001,52\r\n");
    struct Case {
        bool Edit;
        const char* Close;
        bool Result;
    };
    for (const Case c : {Case{false, "btnOK", false}, Case{true, "btnCancel", false}, Case{true, "btnOK", true}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmFileEditor")).Do([&](TForm& f) {
            auto& editor = dynamic_cast<TfmFileEditor&>(f);
            if (c.Edit)
                GridDriving::Click(editor.btnEdit);
            GridDriving::Click(f.findChild<TButton*>(QString::fromLatin1(c.Close)));
        });
        EXPECT_EQ(AnimalExchangeHooks::EditTextFile(file, false), c.Result) << c.Edit << ' ' << c.Close;
        script.Verify();
        EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("VID,Weight\r\nA001,52\r\n"));
    }
}

// A missing file is said once and leaves the grid empty and disabled with Open offered; a binary file
// is refused as a tag file is; a fixed-width file has the notice.
TEST_F(FileEditor, FilesItDoesNotShow)
{
    const QString missing = QDir(folder.Path()).filePath(QStringLiteral("gone.csv"));
    const QString binary = WriteBytes(folder.Path(), QStringLiteral("scale.csv"), QByteArray("VID\r\nA0\0\x01\x02", 9));
    for (const QString& file : {missing, binary}) {
        TTestScript script;
        if (file == missing)
            script.ExpectMessage(QStringLiteral("Unable to locate file...\r\r\"") + missing + QLatin1Char('"')).Answer(mrOk);
        else
            script.ExpectMessage(QStringLiteral("is not a text file")).Answer(mrOk);
        script.ExpectForm(QStringLiteral("fmFileEditor")).Do([](TForm& f) {
            auto& editor = dynamic_cast<TfmFileEditor&>(f);
            EXPECT_EQ(GridRows(editor.grd1), QStringList{QString()});
            EXPECT_FALSE(editor.grd1->isEnabled());
            EXPECT_FALSE(editor.btnEdit->isEnabled());
            EXPECT_TRUE(editor.btnOpenFile->isEnabled());
            EXPECT_EQ(editor.pnlTitle->Caption(), QStringLiteral("File Editor"));
        }).Click(QStringLiteral("btnOK"));
        EXPECT_FALSE(ShowFileEditor(file, fefDelimited));
        script.Verify();
        const auto messages = std::count_if(script.Log().cbegin(), script.Log().cend(), [](const QString& l) { return l.startsWith(QLatin1String("message")); });
        EXPECT_EQ(messages, 1) << script.Log().join('\n').toStdString();
    }
    TTestScript notice;
    notice.ExpectMessage(QStringLiteral("Function has not been implemented yet.")).Answer(mrOk);
    EXPECT_FALSE(ShowFileEditor(missing, fefFixedWidth));
    notice.Verify();
}

// A save onto a name that cannot be replaced is shown, and the file edited stays as it was.
TEST_F(FileEditor, ASaveThatFailsLeavesTheFile)
{
    const QString file = WriteBytes(folder.Path(), QStringLiteral("tags.csv"), "VID\r\nA001\r\n");
    const QString folderTarget = QDir(folder.Path()).filePath(QStringLiteral("blocked.csv"));
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFileEditor")).Do([&](TForm& f) {
        auto& editor = dynamic_cast<TfmFileEditor&>(f);
        GridDriving::Click(editor.btnEdit);
        GridDriving::TypeInCell(editor.grd1, 0, 1, QStringLiteral("A002"));
        script.ExpectSaveFile().Answer(folderTarget);
        script.ExpectMessage(QStringLiteral("Cannot overwrite this file: ")).Answer(mrOk);
        GridDriving::Click(editor.btnSave);
        EXPECT_TRUE(editor.btnSave->isEnabled()) << "still unsaved";
        GridDriving::Click(editor.btnCancel);
    });
    EXPECT_FALSE(ShowFileEditor(file, fefDelimited));
    script.Verify();
    EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("VID\r\nA001\r\n"));
}

// After Edit, Insert puts an empty row in above the current one, Ctrl+Delete takes the current row out
// and Down on the last row adds one; a row added and left empty is not written.
TEST_F(FileEditor, RowsPutInAndTakenOut)
{
    const QString file = WriteBytes(folder.Path(), QStringLiteral("tags.csv"), "VID,Weight\r\nA001,52\r\nA002,53\r\n");
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmFileEditor")).Do([&](TForm& f) {
        auto& editor = dynamic_cast<TfmFileEditor&>(f);
        GridDriving::Click(editor.btnEdit);
        GridDriving::ClickCell(editor.grd1, 0, 1);
        QTest::keyClick(editor.grd1, Qt::Key_Insert);
        EXPECT_EQ(GridRows(editor.grd1), (QStringList{"VID|Weight", "|", "A001|52", "A002|53"}));
        GridDriving::TypeInCell(editor.grd1, 0, 1, QStringLiteral("A000"));
        GridDriving::ClickCell(editor.grd1, 0, 3);
        QTest::keyClick(editor.grd1, Qt::Key_Delete, Qt::ControlModifier);
        GridDriving::ClickCell(editor.grd1, 0, 2);
        QTest::keyClick(editor.grd1, Qt::Key_Down);
        EXPECT_EQ(GridRows(editor.grd1), (QStringList{"VID|Weight", "A000|", "A001|52", "|"}));
        script.ExpectSaveFile().Answer(file);
        GridDriving::Click(editor.btnSave);
        GridDriving::Click(editor.btnOK);
    });
    EXPECT_TRUE(ShowFileEditor(file, fefDelimited));
    script.Verify();
    EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("VID,Weight\r\nA000,\r\nA001,52\r\n"));
}
