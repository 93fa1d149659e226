// "Export Data..." driven as a person drives it: the data browser's Export on paddocks with headings
// renamed and columns dragged into another order, read back as a spreadsheet reads the file; saved
// layouts of the individual-animal export; the budget file of a budget; the failures that must leave
// the old file as it was; the finished file e-mailed through a mail server on this computer.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Export/fmExportDataset.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/MailServer.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look alike
// here. Comparing with text that is not empty then fails cleanly.
QByteArray ReadBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The ASSERT ends just this helper, not the test that called it,
// and it compiles because the function returns void.
void WriteBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The rows of a delimited Windows-1252 file as Python's csv module reads them with the separator.
std::vector<QStringList> DelimitedRows(const QString& file, QChar separator)
{
    return ExportReaders::CsvRows(file, separator, QStringLiteral("cp1252"));
}

// Joins cells with "|" and ends each row with a newline, so that a failed comparison prints both
// tables in full. A line break inside a cell looks like a row end here; the count of CRLF in the
// raw bytes is what tells the two apart.
std::string Text(const std::vector<QStringList>& rows)
{
    std::string s;
    for (const QStringList& r : rows)
        s += r.join(QLatin1Char('|')).toStdString() + "\n";
    return s;
}

// Fixture for the export form: a dataset with a named client, an export folder inside the test's
// own folder, and helpers that queue the forms a script will meet. The budget and e-mail fixtures
// below build on it, so what is set here holds for them unless they set it again.
class ExportForm : public DatasetFixture {
protected:
    void SetUp() override
    {
        ShippedDataset = true;
        DatasetFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the statements below would run against a dataset that may not be there.
        if (HasFatalFailure())
            return;
        // The client's registry row; the server editions keep it in the dataset's database.
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (%1, 'TAV.MDB', 'TAV.MDB', 'CLIENT', 'Smith & Sons')")
                 .arg(CurrentClientID()),
             OnServer() ? TavLocalDBName : TavCBDBName);
        // The folder must exist and be the remembered export folder before a form opens, since the
        // tests expect the offered file name to start with it.
        Exports = folder.File(QStringLiteral("exports"));
        QDir().mkpath(Exports);
        SetConfigString(clUser, QStringLiteral("ExportDir"), Exports);
        // With e-mail off, a successful export ends at its message. ExportEmail turns this on
        // again after this SetUp has run.
        SetConfigBoolean(clUser, QStringLiteral("ExportUseEmail"), false);
    }
    void TearDown() override
    {
        // The probe is set through a free function and outlives the fixture. Clearing it here
        // keeps a test that stopped half way from leaving a throwing probe to the next one.
        SetFileStepProbe({});
        DatasetFixture::TearDown();
    }
    // Gives each paddock its own difficulty: a comma; double quotes with a null area; a line
    // break; and a text that looks like a formula, with an empty location. The query is left
    // closed, so a test that needs it open must open it.
    void AddPaddocks()
    {
        struct TPdk {
            int id;
            const char* name;
            Variant area;
            const char* location;
        } rows[] = {{1, "Smith, North", 12.5, "Hill"}, {2, "Say \"Hi\"", Variant(), "Creek"}, {3, "Line\nBreak", 4.0, "Flat"}, {4, "=1+2", 3.25, ""}};
        // The values are bound, so quotes and line breaks need no escaping in the SQL. The area
        // names its type because a null Variant carries none.
        for (const TPdk& p : rows)
            ExecuteSQL(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, AArea, Location, IsCurrent) VALUES (:C, :ID, 1, :Pdk, :Area, :Loc, 1)"),
                       {{"C", CurrentClientID()}, {"ID", p.id}, {"Pdk", QString::fromUtf8(p.name)}, {"Area", p.area, ftFloat}, {"Loc", QString::fromUtf8(p.location)}});
        Paddocks.SetName(QStringLiteral("PaddockList"));
        Paddocks.SetDatabaseName(TavLocalDBName);
        // The tests compare records by position, so the order has to be fixed.
        Paddocks.SetSQLText(QStringLiteral("SELECT PdkID, Pdk, AArea, Location FROM PdkStats ORDER BY PdkID"));
    }
    // Returns null, with a failure recorded, when the form is of another class. ASSERT cannot be
    // used in a function that returns a value, so callers must check the pointer themselves.
    static TfmExportDataset* ExportOf(TForm& f)
    {
        auto* form = dynamic_cast<TfmExportDataset*>(&f);
        EXPECT_NE(form, nullptr);
        return form;
    }
    // The browser on the paddocks, every column chosen and Export pressed; the export form is driven
    // by the action given.
    void ExportFromBrowser(TTestScript& script, const std::function<void(TfmExportDataset*)>& drive)
    {
        // These steps are queued before BrowseDataset opens anything, because the call does not
        // come back until the browser is closed. The actions run inside that call, so what the
        // caller's action captured by reference is still alive.
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([](TForm& f) {
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnSelectAll")));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnExport")));
        }).Answer(mrCancel);
        script.ExpectForm(QStringLiteral("fmExportDataset")).Do([drive](TForm& f) {
            if (TfmExportDataset* form = ExportOf(f))
                drive(form);
        });
        BrowseDataset(QStringLiteral("Paddocks"), &Paddocks, boAllowExport);
    }
public:
    QString Exports;
    TkxQuery Paddocks;
};

} // namespace

// The browser's Export: the default name for the client, a heading typed over, two columns dragged
// into the other order by mouse, CSV with quoting read back whole; tab and space files likewise.
TEST_F(ExportForm, BrowsedPaddocksRoundTripInEveryFormat)
{
    AddPaddocks();
    struct TCase {
        const char* radio;
        QChar separator;
        bool quoted;
        const char* extension;
    } cases[] = {{"rbCSV", QLatin1Char(','), true, ".CSV"}, {"rbTab", QLatin1Char('\t'), false, ".TXT"}, {"rbSpace", QLatin1Char(' '), false, ".TXT"}};
    // The tab and space cases share one file name, so the third export overwrites the second one's
    // file. Settings also carry over from one pass to the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.radio);
        const QString file = Exports + QStringLiteral("/TAV Data Export for Smith & Sons") + QString::fromLatin1(c.extension);
        TTestScript script;
        script.ExpectMessage(QStringLiteral("4 records successfully exported.")).Answer(mrOk);
        ExportFromBrowser(script, [&](TfmExportDataset* form) {
            EXPECT_EQ(form->Caption(), QStringLiteral("TAV Data Export"));
            EXPECT_EQ(form->grd->Cells(0, 0), QStringLiteral("Item"));
            // The grid has one row per field, not per record: a title row plus PdkID, Pdk, AArea
            // and Location make 5. Cells takes the column first, then the row.
            ASSERT_EQ(form->grd->RowCount(), 5);
            // A person clicks the radio button's circle.
            auto* radio = FindControl<TRadioButton>(form, QString::fromLatin1(c.radio));
            ASSERT_NE(radio, nullptr);
            // The click lands 7 pixels from the left edge at half the height, inside the circle
            // instead of on the text.
            QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(7, radio->height() / 2));
            EXPECT_TRUE(radio->isChecked());
            // The label shows the name after a leading space and with "&" doubled, because a
            // single one would mark a shortcut key: "Smith & Sons" is held as "Smith && Sons".
            // FileName() returns the plain name.
            EXPECT_EQ(form->stFName->Caption(), QLatin1Char(' ') + QString(file).replace(QLatin1Char('&'), QStringLiteral("&&")));
            EXPECT_EQ(form->FileName(), file);
            // The box may start ticked or not, as the previous export left it. Clicking without
            // looking would turn a right setting into a wrong one.
            if (form->cbxWrapValues->Checked() != c.quoted)
                GridDriving::Click(form->cbxWrapValues);
            if (!form->cbxIncludeHeaders->Checked())
                GridDriving::Click(form->cbxIncludeHeaders);
            // Row 2 is the Pdk field, whose heading is typed over.
            GridDriving::TypeInCell(form->grd, 1, 2, QStringLiteral("Paddock Name"));
            // Dropping row 1 on row 3 exchanges the two and does not shift the rows between:
            // PaddockID, Paddock Name, AArea becomes AArea, Paddock Name, PaddockID. The typed
            // heading in row 2 stays where it was.
            GridDriving::DragCell(form->grd, 0, 1, form->grd, 0, 3);
            EXPECT_EQ(form->grd->Cells(0, 1), QStringLiteral("AArea"));
            EXPECT_EQ(form->grd->Cells(0, 3), QStringLiteral("PaddockID"));
            GridDriving::Click(form->btOK);
        });
        script.Verify();
        ASSERT_TRUE(QFileInfo::exists(file)) << QDir(Exports).entryList(QDir::Files | QDir::Hidden).join(',').toStdString();
        // Columns follow the grid's order after the drag, not the query's. The null area comes
        // back as an empty cell, and 4.0 is written as 4.
        const std::vector<QStringList> expected = {{"AArea", "Paddock Name", "PaddockID", "Location"},
                                                   {"12.5", "Smith, North", "1", "Hill"},
                                                   {"", "Say \"Hi\"", "2", "Creek"},
                                                   {"4", "Line\nBreak", "3", "Flat"},
                                                   {"3.25", "=1+2", "4", ""}};
        EXPECT_EQ(Text(DelimitedRows(file, c.separator)), Text(expected));
        const QByteArray bytes = ReadBytes(file);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // One heading line and four records make 5. The paddock name with a line break holds a
        // bare LF, which this count does not see.
        EXPECT_EQ(bytes.count("\r\n"), 5) << "a line break inside a value is no line end";
        // This value contains no separator, quote or line break, so nothing forces quotes around
        // it. It is quoted just when the option is on, which makes it the value that shows whether
        // the option worked.
        EXPECT_EQ(bytes.contains("\"=1+2\""), c.quoted) << bytes.toStdString();
        EXPECT_TRUE(bytes.startsWith("\"AArea\"")) << "headings are always quoted";
        EXPECT_FALSE(bytes.contains("\"12.5\"")) << "numbers are never quoted";
        // The work file's name starts with a dot, so the listing needs the Hidden flag to find one
        // left behind.
        EXPECT_TRUE(QDir(Exports).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden).isEmpty());
        // The settings go with the form.
        EXPECT_EQ(GetConfigBoolean(clUser, QStringLiteral("ExportQuotedValues"), !c.quoted), c.quoted);
        EXPECT_EQ(GetConfigString(clUser, QStringLiteral("ExportDir"), QString()), Exports);
    }
    // Read after the loop, so this is what the last case, the space file, left. The default of 0
    // differs from the expected 1, so a missing setting would fail.
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("ExportFileType"), 0), 1);
}

// An empty dataset opens no form; Cancel leaves no file.
TEST_F(ExportForm, NothingToExport)
{
    AddPaddocks();
    // No paddock has a negative number, so the query opens well but holds no records.
    Paddocks.SetSQLText(QStringLiteral("SELECT PdkID, Pdk FROM PdkStats WHERE PdkID < 0"));
    Paddocks.Open();
    TTestScript script;
    script.ExpectMessage(QStringLiteral("There are no records to export for your selected items.")).Answer(mrOk);
    // No form is queued for this call, only the message.
    EXPECT_FALSE(ExportDatasetToDelimited(&Paddocks, nullptr, 5));
    script.Verify();
    // The query is closed before its SQL is changed and opened again afterwards, this time with
    // all four paddocks. The same script then takes new steps, since Verify has already settled
    // the earlier ones.
    Paddocks.Close();
    Paddocks.SetSQLText(QStringLiteral("SELECT PdkID, Pdk FROM PdkStats"));
    Paddocks.Open();
    script.ExpectForm(QStringLiteral("fmExportDataset")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ExportDatasetToDelimited(&Paddocks, nullptr, 5));
    script.Verify();
    EXPECT_TRUE(QDir(Exports).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Layouts of the individual-animal export: Save asks a name, Save writes to the current one, Save As
// the same name asks to replace (No asks again, Yes leaves one of that name), headings typed in the
// grid are not kept, a layout whose columns are all gone leaves one empty row; "T7" belongs to trait
// 7, "Tag" to none.
TEST_F(ExportForm, AnimalDataLayouts)
{
    AddPaddocks();
    TkxQuery animals;
    animals.SetDatabaseName(TavLocalDBName);
    // The aliases stand in for the columns of an animal export. The number after "T" and before
    // any "~" is the trait: T7 gives 7, T12~Weight gives 12, and Tag gives 0.
    animals.SetSQLText(QStringLiteral("SELECT PdkID AS T7, Pdk AS Tag, AArea AS [T12~Weight] FROM PdkStats ORDER BY PdkID"));
    animals.Open();
    // Presses the button as a user would, closes the popup so that it does not stay open, and then
    // triggers the item directly.
    const auto menu = [](TfmExportDataset* form, TMenuItem* item) {
        GridDriving::Click(form->btnLayouts);
        form->popmLayout->close();
        item->trigger();
    };
    // Returns a layout's stored columns as "trait|name|order" strings in their saved order. An
    // empty list means the layout has no columns left.
    const auto layout = [this](int id) { return Rows(QStringLiteral("SELECT TraitID, TraitName, TraitOrder FROM SA_BrowseLayoutTraits WHERE LayoutID = %1 ORDER BY TraitOrder").arg(id)); };
    TTestScript script;
    // The text is captured by value: the action runs later, when the input form opens, and by then
    // the argument passed here is gone.
    const auto name = [&script](const QString& text) {
        script.ExpectForm(QStringLiteral("InputForm"))
            .Do([text](TForm& f) {
                auto* edit = FindControl<TEdit>(&f, QStringLiteral("edInput"));
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                QTest::keyClicks(edit, text);
            })
            .Click(QStringLiteral("OK"));
    };
    // All these answers are used while the export form is open. The first "Mine" serves the first
    // Save. The first Save As takes "Mine", No, then "Other"; the second takes "Mine" and Yes. The
    // second Save has no answer of its own, because it must not ask for a name.
    name(QStringLiteral("Mine"));
    name(QStringLiteral("Mine"));
    script.ExpectMessage(QStringLiteral("Do you want to replace this layout?")).Answer(mrNo);
    name(QStringLiteral("Other"));
    name(QStringLiteral("Mine"));
    script.ExpectMessage(QStringLiteral("Do you want to replace this layout?")).Answer(mrYes);
    // Declared outside the action because the action captures it by reference and runs during the
    // export call at the end of the test.
    int first = 0;
    script.ExpectForm(QStringLiteral("fmExportDataset")).Do([&](TForm& f) {
        TfmExportDataset* form = ExportOf(f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), QStringLiteral("TAV Individual Animal Data Export"));
        EXPECT_TRUE(form->btnLayouts->isVisible());
        menu(form, form->Save1);
        first = form->LayoutID;
        ASSERT_GT(first, 0);
        // A trait column is stored by its number with a null name. A column without a trait is
        // stored as 0 together with its field name, which is all that identifies it.
        EXPECT_EQ(layout(first), (QStringList{"7|NULL|1", "0|Tag|2", "12|NULL|3"}));
        // Reordered and saved to the same layout; the typed heading stays out of it.
        GridDriving::DragCell(form->grd, 0, 1, form->grd, 0, 3);
        GridDriving::TypeInCell(form->grd, 1, 2, QStringLiteral("Ear Tag"));
        menu(form, form->Save1);
        EXPECT_EQ(form->LayoutID, first);
        EXPECT_EQ(layout(first), (QStringList{"12|NULL|1", "0|Tag|2", "7|NULL|3"}));
        // Save As: the same name, No, another name; then the same name again and Yes.
        menu(form, form->SaveAs1);
        const int other = form->LayoutID;
        EXPECT_NE(other, first);
        // "Other" is current now and is saved as "Mine". The old "Mine" goes together with its
        // columns, and a new one takes its place, so there are still two layouts but the first ID
        // has no rows.
        menu(form, form->SaveAs1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_BrowseLayout WHERE Layout = 'Mine'")).toInt(), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_BrowseLayout")).toInt(), 2);
        EXPECT_TRUE(layout(first).isEmpty()) << "the replaced layout left the list";
        // Loading "Other" brings its order back with the display names, not the typed heading.
        GridDriving::DragCell(form->grd, 0, 1, form->grd, 0, 2);
        GridDriving::Click(form->btnLayouts);
        form->popmLayout->close();
        ASSERT_EQ(form->Load1->Count(), 2);
        EXPECT_EQ(form->Delete1->Count(), 2);
        EXPECT_EQ(form->Load1->Items(1)->Caption(), QStringLiteral("Other"));
        form->Load1->Items(1)->trigger();
        EXPECT_EQ(form->grd->RowCount(), 4);
        // The grid shows the "~" of a field name as a space.
        EXPECT_EQ(form->grd->Cells(0, 1), QStringLiteral("T12~Weight").replace('~', ' '));
        EXPECT_EQ(form->grd->Cells(1, 2), QStringLiteral("Tag"));
        EXPECT_EQ(form->grd->Cells(0, 3), QStringLiteral("T7"));
        // A layout of columns this dataset lacks: one empty row.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BrowseLayout (ClientID, LayoutID, Layout) VALUES (:C, 99001, 'Gone')"), {{"C", CurrentClientID()}});
        // Trait 55 matches none of T7, Tag and T12~Weight, so nothing in this layout can be placed
        // in the grid.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BrowseLayoutTraits (ClientID, LayoutID, TraitID, TraitName, TraitOrder) VALUES (:C, 99001, 55, NULL, 1)"),
                   {{"C", CurrentClientID()}});
        // The layout was added behind the form's back. The button is pressed again so that the
        // Load list is filled afresh, going from 2 entries to 3.
        GridDriving::Click(form->btnLayouts);
        form->popmLayout->close();
        ASSERT_EQ(form->Load1->Count(), 3);
        // The list is in name order, so "Gone" comes before "Mine" and "Other" and is item 0.
        form->Load1->Items(0)->trigger();
        // The title row and one empty row; the grid is not left with its title alone.
        EXPECT_EQ(form->grd->RowCount(), 2);
        EXPECT_TRUE(form->grd->Cells(0, 1).isEmpty());
        GridDriving::Click(form->btCancel);
    });
    EXPECT_FALSE(ExportDatasetToDelimited(&animals, nullptr, 4));
    script.Verify();
}

// --- the budget file --------------------------------------------------------------------------------

namespace {

// Fixture for the budget file: budget 700 has three cost records and budget 701 has one that must
// stay out. Export queues the form's steps and ShowExportBudget, called afterwards by the test,
// plays them.
class BudgetExport : public ExportForm {
protected:
    void SetUp() override
    {
        ExportForm::SetUp();
        if (HasFatalFailure())
            return;
        InsertPABRRecord(CurrentClientID(), 700, QStringLiteral("Wheat/Barley & Oats"), ptBudget, EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31), 0, 0,
                         QStringLiteral("2025"), false);
        InsertPABRRecord(CurrentClientID(), 701, QStringLiteral("Canola"), ptBudget, EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31), 0, 0,
                         QStringLiteral("2025"), false);
        // The item text comes from these codes: a chemical's type H is written as "Herbicide",
        // fertiliser type 2 as "Granular" and type 9 as "Liquid".
        AddConsumable(90001, QStringLiteral("Glyphosate"), 1, QStringLiteral("H"));
        AddConsumable(90002, QStringLiteral("Urea"), 2, QString());
        AddConsumable(90003, QStringLiteral("UAN"), 9, QString());
        AddRecord(QStringLiteral("ChemRecs"), 700, EncodeDate(2025, 3, 3), 90001, 1234.5, 2.5);
        AddRecord(QStringLiteral("FertRecs"), 700, EncodeDate(2025, 3, 3), 90002, 80, 100);
        AddRecord(QStringLiteral("FertRecs"), 700, EncodeDate(2025, 4, 1), 90003, 60, 40);
        // This cost of 999 occurs in no record of budget 700, so finding it in the file proves
        // that another budget's record got in.
        AddRecord(QStringLiteral("ChemRecs"), 701, EncodeDate(2025, 3, 3), 90001, 999, 1);
        // ShowExportBudget takes no argument; the budget is chosen through this shared state,
        // which TearDown sets back to 0.
        PABRState.PABRID = 700;
        // The program's title, which the file names as its source.
        OldTitle = Application->Title();
        Application->SetTitle(QStringLiteral("TAV"));
        // The budget is called "Wheat/Barley & Oats". In the file name "/" becomes "-" and "&"
        // becomes "and", while the text inside the file keeps both.
        Target = Exports + QStringLiteral("/TAV Budget Export for Wheat-Barley and Oats.CSV");
    }
    void TearDown() override
    {
        PABRState.PABRID = 0;
        Application->SetTitle(OldTitle);
        ExportForm::TearDown();
    }
    void AddConsumable(int id, const QString& name, int type, const QString& chemType)
    {
        // An empty chemical type is stored as null, not as an empty text, and the type is named
        // because a null Variant carries none.
        ExecuteSQL(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, CurrentlyInUse) VALUES (:C, :ID, :N, :T, :CT, 1)"),
                   {{"C", CurrentClientID()}, {"ID", id}, {"N", name}, {"T", type}, {"CT", chemType.isEmpty() ? Variant() : Variant(chemType), ftString}});
    }
    void AddRecord(const QString& table, int budget, TDateTime day, int conID, double cost, double quantity)
    {
        // Static, so job numbers go on rising over all tests in the run and no two records share
        // one. The first is 80001.
        static int job = 80000;
        // A table name cannot be a bound parameter, so it is put into the SQL text; the values
        // that vary are bound.
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, ConID, Rate, TotCst) VALUES (:C, :J, 1, "
                                  "'2025', '#', 1, :B, :D, :Con, :Q, :Cost)")
                       .arg(table),
                   {{"C", CurrentClientID()}, {"J", ++job}, {"B", budget}, {"D", double(day), ftDateTime}, {"Con", conID}, {"Q", quantity}, {"Cost", cost}});
    }
    // The form on the budget with the range typed into the date panel, Export pressed.
    void Export(TTestScript& script, const QString& from, const QString& to)
    {
        // Both dates are captured by value. This function returns before the form opens, and the
        // caller's temporary strings are gone by then.
        script.ExpectForm(QStringLiteral("fmExportDataset")).Do([from, to](TForm& f) {
            TfmExportDataset* form = ExportOf(f);
            ASSERT_NE(form, nullptr);
            for (const auto& [edit, text] : {std::pair{form->DatePanel1->edFromDate, from}, std::pair{form->DatePanel1->edToDate, to}}) {
                GridDriving::Activate(edit);
                edit->setFocus();
                // Selecting the whole text makes the typed date replace the one already there.
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            GridDriving::Click(form->btOK);
            // A failed export leaves the form open: the user cancels it.
            if (form->ModalResult() == mrNone)
                GridDriving::Click(form->btCancel);
        });
    }
public:
    QString Target;
    QString OldTitle;
};

} // namespace

TEST_F(BudgetExport, LinesOfTheBudgetUnderAnyDecimalSeparator)
{
    // A default-constructed QLocale takes the current default, so this keeps the setting to be put
    // back.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TTestScript script;
    Export(script, QStringLiteral("1/1/2025"), QStringLiteral("31/12/2025"));
    script.ExpectMessage(QStringLiteral("3 records successfully exported.")).Answer(mrOk);
    EXPECT_TRUE(ShowExportBudget());
    script.Verify();
    // Put back before the checks, because a failed ASSERT returns at once and would leave German
    // settings to later tests.
    QLocale::setDefault(old);
    const QStringList lines = QString::fromLatin1(ReadBytes(Target)).split(QStringLiteral("\r\n"));
    // Five "$" lines, the column titles, three records and the empty piece after the last CRLF
    // make 10.
    ASSERT_EQ(lines.size(), 10) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("$Source:TAV"));
    EXPECT_EQ(lines[1], QStringLiteral("$Version:1.0"));
    EXPECT_EQ(lines[2], QStringLiteral("$ExportDate:") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date()));
    EXPECT_EQ(lines[3], QStringLiteral("$TradingName:\"Smith & Sons\""));
    EXPECT_EQ(lines[4], QStringLiteral("$BudgetName:\"Wheat/Barley & Oats\""));
    EXPECT_EQ(lines[5], QStringLiteral("Date,Code,Item,SubItem,Amount,Quantity,Unit"));
    // 1234.5 is written with two decimals and 2.5 with three, both with a point although the
    // German setting writes a comma. The unit after them is left unchecked.
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("03/03/2025,P2,\"Herbicide\",\"Glyphosate\",1234.50,2.500,"))) << lines[6].toStdString();
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("03/03/2025,P3,\"Granular\",\"Urea\",80.00,100.000,"))) << lines[7].toStdString();
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("01/04/2025,P3,\"Liquid\",\"UAN\",60.00,40.000,"))) << lines[8].toStdString();
    EXPECT_TRUE(lines[9].isEmpty());
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("999"))) << "another budget's row";
}

// Each failure leaves the old file as it was and no work file beside it.
TEST_F(BudgetExport, FailuresKeepTheOldFile)
{
    const QByteArray old = "old budget file\r\n";
    struct TCase {
        const char* name;
        const char* from;
        const char* to;
        const char* message;
        std::function<void(BudgetExport&)> prepare;
    } cases[] = {
        {"no rows in the range", "1/1/2024", "31/12/2024", "There are no records to export for your selected date range.", {}},
        {"invalid date", "31/02/2025", "31/12/2025", "Invalid Date detected.", {}},
        {"folder refuses the file", "1/1/2025", "31/12/2025", "Cannot create file",
         [](BudgetExport& t) {
             // Mode 0555 takes away the right to add entries to the folder, so no work file can be
             // created, while the old file can still be read.
             const QFileInfo target(t.Target);
             ::chmod(QFile::encodeName(t.Exports).constData(), 0555);
             if (::geteuid() == 0) // root writes anywhere: the work file's name is taken by a folder
                 QDir().mkpath(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part"));
         }},
        {"character outside Windows-1252", "1/1/2025", "31/12/2025", "row 1, column \"Item\"",
         [](BudgetExport&) { ExecuteSQL(QStringLiteral("UPDATE Consumables SET Consumable = 'Glyphosate ✓' WHERE ConID = 90001")); }},
        {"stopped at the rename", "1/1/2025", "31/12/2025", "stopped at rename",
         [](BudgetExport&) {
             // Throws when the export reaches its rename step and lets the other steps pass, so
             // the failure comes just before the new file would take the old one's place.
             SetFileStepProbe([](const QString& step, const QString&) {
                 if (step == QLatin1String("rename"))
                     throw EInOutError(QStringLiteral("stopped at rename"));
             });
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so that one case's damage cannot be mistaken for another's.
        WriteBytes(Target, old);
        if (c.prepare)
            c.prepare(*this);
        TTestScript script;
        Export(script, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        // Messages starting with "Cannot" or "stopped" are answered with Ignore, the others with
        // OK; "Invalid Date detected." for example gets OK.
        script.ExpectMessage(QString::fromUtf8(c.message)).Answer(QString::fromUtf8(c.message).startsWith(QLatin1String("Cannot")) || QString::fromUtf8(c.message).startsWith(QLatin1String("stopped")) ? mrIgnore : mrOk);
        EXPECT_FALSE(ShowExportBudget());
        script.Verify();
        // The probe and the folder's mode are put back before the checks, since the cleanup below
        // needs to write in the folder.
        SetFileStepProbe({});
        ::chmod(QFile::encodeName(Exports).constData(), 0755);
        EXPECT_EQ(ReadBytes(Target), old);
        const QFileInfo target(Target);
        // Removes the blocking folder made when running as root. A work file left by the export is
        // not a folder, so this does not touch it and the listing below still catches it.
        QDir(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part")).removeRecursively();
        EXPECT_EQ(QDir(Exports).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{target.fileName()});
        ExecuteSQL(QStringLiteral("UPDATE Consumables SET Consumable = 'Glyphosate' WHERE ConID = 90001"));
    }
}

// --- e-mail -------------------------------------------------------------------------------------------

namespace {

// Adds to the budget fixture what sending needs: a secrets file in the test's folder, a sender's
// address and a mail host on this computer.
class ExportEmail : public BudgetExport {
protected:
    void SetUp() override
    {
        BudgetExport::SetUp();
        if (HasFatalFailure())
            return;
        UseSecretFile(folder.File(QStringLiteral("config/Secrets.json")));
        SetUserIsAdmin(true);
        SetConfigString(clUser, QStringLiteral("Email"), QStringLiteral("farm@example.com"));
        SetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), true);
        SetConfigString(clSystem, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
        // Must follow the base SetUp, which turns this setting off.
        SetConfigBoolean(clUser, QStringLiteral("ExportUseEmail"), true);
    }
    void TearDown() override
    {
        UseSecretFile(QString());
        BudgetExport::TearDown();
    }
};

} // namespace

// The finished file goes as the one attachment of one message, byte for byte; a client without an
// address gets the prompt in the addressee's field.
TEST_F(ExportEmail, TheFileIsSentWhole)
{
    TestMail::TMailServer server(folder.Path(), QStringLiteral("Mailbox"));
    // The port is known only once the server object exists, so it is set here and not in SetUp.
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), server.Port);
    TTestScript script;
    Export(script, QStringLiteral("1/1/2025"), QStringLiteral("31/12/2025"));
    script.ExpectMessage(QStringLiteral("3 records successfully exported.")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("frmSendEmail")).Do([](TForm& f) {
        auto* to = FindControl<TEdit>(&f, QStringLiteral("edtEmailTo"));
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(to->Text(), QStringLiteral("Please specify the Email address"));
        auto* subject = FindControl<TEdit>(&f, QStringLiteral("edtSubject"));
        // The subject carries the budget's name unchanged, with "/" and "&", unlike the file name.
        EXPECT_TRUE(subject->Text().startsWith(QStringLiteral("TAV Budget Export - Wheat/Barley & Oats for "))) << subject->Text().toStdString();
        // Replaces the prompt; typing after it would leave the prompt's words in the address.
        GridDriving::TypeOver(to, QStringLiteral("accountant@example.com"));
        ClickFormButton(f, QStringLiteral("btnSend"));
    });
    script.ExpectMessage(QStringLiteral("Message sent successfully.")).Answer(mrOk);
    EXPECT_TRUE(ShowExportBudget());
    script.Verify();
    const QJsonArray messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject m = messages[0].toObject();
    EXPECT_TRUE(m["rcpt"].toString().contains(QLatin1String("accountant@example.com")));
    const QJsonArray files = m["files"].toArray();
    // Each entry is itself an array: the attachment's name first, then its content in base64,
    // which is decoded before it is compared with the file on disk.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toArray()[0].toString(), QStringLiteral("TAV Budget Export for Wheat-Barley and Oats.CSV"));
    EXPECT_EQ(QByteArray::fromBase64(files[0].toArray()[1].toString().toLatin1()), ReadBytes(Target));
}
