// Saved column layouts: the layouts of a kind and their names, a copy and a delete, columns loaded by
// their names, and a layout loaded into a file whose columns stand in another order.

#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/frmSaveLoadImportFormat.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ImportDriving;

namespace {

class Formats : public ImportFixture {
protected:
    // Each returned row joins the selected fields with a bar and shows a database null as NULL.
    // The rows come in FieldOrder, so a test can compare the whole stored layout in one list.
    QStringList Columns(int formatID)
    {
        return Rows(QStringLiteral("SELECT Title, TypeID, Field, FieldOrder, StartingPosition, EndingPosition, TableFieldName FROM SA_CSVColumns WHERE "
                                   "FormatID = %1 ORDER BY FieldOrder")
                        .arg(formatID));
    }
};

} // namespace

// Follows one layout through adding, copying and deleting. The copy matches its source except for
// TableFieldName, which comes out NULL: "VisualID" in Scale is not carried into "Scale copy".
TEST_F(Formats, NamesAreUniqueWithinAKindAndCopiesLeaveTheTableColumn)
{
    const TLayoutKind csv{ikCSV, 0, QString()};
    const int scale = AddFormat(csv, QStringLiteral("Scale"));
    // The title passed is empty, and the stored row shows "Visual ID", the field's name, in its
    // place.
    AddFormatColumn(scale, QStringLiteral("Animal"), QStringLiteral("Visual ID"), 0, QString(), false, QString(), 1, QStringLiteral("VisualID"), 0, 0);
    AddFormatColumn(scale, QStringLiteral("3"), QStringLiteral("Weight"), 0, QStringLiteral("Kg"), false, QString(), 2, QString(), 0, 0);
    // A column without a field is not stored. The next one keeps its own order number, so the
    // stored orders run 1, 2, 4 with no renumbering.
    AddFormatColumn(scale, QStringLiteral("Animal"), QString(), 0, QStringLiteral("Skipped"), false, QString(), 3, QString(), 0, 0);
    // "Other" is stored with a NULL TypeID, while "Animal" gives 1 and the text "3" gives 3. The
    // starting position of -1 ends as NULL, just as the zeros above do.
    AddFormatColumn(scale, QStringLiteral("Other"), QStringLiteral("Note"), 0, QStringLiteral("Note"), false, QString(), 4, QString(), -1, 0);
    EXPECT_EQ(Columns(scale), (QStringList{"Visual ID|1|Visual ID|1|NULL|NULL|VisualID", "Kg|3|Weight|2|NULL|NULL|NULL", "Note|NULL|Note|4|NULL|NULL|NULL"}));
    EXPECT_TRUE(LayoutNameExists(csv, QStringLiteral("Scale")));
    EXPECT_FALSE(LayoutNameExists({ikFixedWidth, 0, QString()}, QStringLiteral("Scale")));
    EXPECT_FALSE(LayoutNameExists({ikCSV, -1, QString()}, QStringLiteral("Scale"))) << "an export's layout is of another kind";
    const int copy = CopyFormat(scale, QStringLiteral("Scale copy"));
    EXPECT_EQ(Columns(copy), (QStringList{"Visual ID|1|Visual ID|1|NULL|NULL|NULL", "Kg|3|Weight|2|NULL|NULL|NULL", "Note|NULL|Note|4|NULL|NULL|NULL"}));
    QStringList names;
    for (const TSavedLayout& l : SavedLayouts(csv))
        names << l.Name;
    EXPECT_EQ(names, (QStringList{"Scale", "Scale copy"}));
    DeleteFormatRows(scale);
    EXPECT_TRUE(Columns(scale).isEmpty());
    // Deleting by the format's ID leaves the copy, which has its own ID and its own column rows.
    EXPECT_EQ(SavedLayouts(csv).size(), 1);
}

// Loads a two-column layout into a three-row grid, first merged into the rows present and then in
// place of them.
TEST_F(Formats, ColumnsLoadIntoTheRowsOfTheirNames)
{
    const int id = AddFormat({ikCSV, 0, QString()}, QStringLiteral("Scale"));
    AddFormatColumn(id, QStringLiteral("Animal"), QStringLiteral("Visual ID"), 0, QStringLiteral("Visual ID"), false, QString(), 1, QStringLiteral("VisualID"), 0, 0);
    AddFormatColumn(id, QStringLiteral("Trait"), QStringLiteral("Fat Depth"), 0, QStringLiteral("Fat"), false, QString(), 2, QString(), 0, 0);
    TMemTable grid;
    for (const char* name : {"Title", "Type", "Field", "TableFieldName"})
        grid.FieldDefs().Add(QString::fromLatin1(name), ftString, 100);
    for (const char* name : {"StartingPosition", "EndingPosition", "TypeID", "FieldPosition"})
        grid.FieldDefs().Add(QString::fromLatin1(name), ftInteger);
    grid.CreateTable();
    // "visual id" differs in case from the layout's "Visual ID", and "Sex" is not in the layout at
    // all. The rows also stand in another order than the layout's columns.
    for (const char* title : {"Fat", "visual id", "Sex"}) {
        grid.Append();
        grid.FieldByName("Title")->SetAsString(QString::fromLatin1(title));
        grid.Post();
    }
    // With merge, rows are matched by title without regard to case and take the layout's spelling.
    // FieldPosition receives the layout's order, not the row's place: Fat is the first row but
    // gets 2. The unmatched Sex row stays, with its other fields blank.
    LoadFormatColumns(id, &grid, true);
    QStringList rows;
    for (grid.First(); !grid.Eof(); grid.Next())
        rows << QStringList{grid.FieldByName("Title")->AsString(), grid.FieldByName("Type")->AsString(), grid.FieldByName("Field")->AsString(),
                            grid.FieldByName("FieldPosition")->AsString()}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(rows, (QStringList{"Fat|Trait|Fat Depth|2", "Visual ID|Animal|Visual ID|1", "Sex|||"}));
    LoadFormatColumns(id, &grid, false);
    EXPECT_EQ(grid.RecordCount(), 2) << "without merge the grid holds the layout's columns alone";
}

// A layout saved for one file loads by the columns' names into a file whose columns stand in another
// order: each column's values still go to the column's own field.
TEST_F(Formats, ALayoutLoadedIntoAFileOfAnotherColumnOrder)
{
    const int id = AddFormat({ikCSV, 0, QString()}, QStringLiteral("Fat scan"));
    AddFormatColumn(id, QStringLiteral("Animal"), QStringLiteral("Visual ID"), 0, QStringLiteral("Visual ID"), false, QString(), 1, QStringLiteral("VisualID"), 0, 0);
    AddFormatColumn(id, QStringLiteral("Animal"), QStringLiteral("Sex"), 0, QStringLiteral("Sex"), false, QString(), 2, QStringLiteral("Sex"), 0, 0);
    AddFormatColumn(id, QStringLiteral("Trait"), QStringLiteral("Fat Depth"), 0, QStringLiteral("Fat"), false, QString(), 3, QStringLiteral("Fat Depth"), 0, 0);
    // The layout's order is Visual ID, Sex, Fat, while the file has Fat first. Loading by position
    // would take 7 as a visual ID and A001 as a sex.
    const QString file = WriteFile(QStringLiteral("scan.csv"), {"Fat,Visual ID,Sex", "7,A001,F", "9,A002,M"});
    TTestScript script;
    RunWizard(QStringLiteral("CSVFile1Click"), file, script, [&](TfmCSVImport& w) {
        ASSERT_TRUE(w.btnLoadFormat->isVisible());
        // Expected before the click because the click opens the dialog and does not return until
        // it is closed. The forms and the question that btnImport brings up are scripted ahead of
        // it for the same reason.
        script.ExpectForm(QStringLiteral("frmSaveLoadImportFormat")).Do([](TForm& f) {
            auto& d = dynamic_cast<TfrmSaveLoadImportFormat&>(f);
            EXPECT_FALSE(d.frFormats->btnNewFormat->isVisible()) << "load mode";
            EXPECT_EQ(d.frFormats->SelectedFormatName(), QStringLiteral("Fat scan"));
        }).Click(QStringLiteral("btnOK"));
        GridDriving::Click(w.btnLoadFormat);
        TypeDefaultDate(w, QStringLiteral("12/03/2025"));
        script.ExpectForm(QStringLiteral("fmImportBreedPlanMatch")).Click(QStringLiteral("btok"));
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        ExpectLog(script);
        GridDriving::Click(w.btnImport);
    });
    script.Verify();
    // The fixture enters both animals as F, so the M on A002 can only have come from the file. The
    // rates 7 and 9 lie within the trait's range of 1 to 20.
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, a.Sex, t.Rate FROM SA_TraitRecs t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID ORDER BY "
                                  "a.VisualID")),
              (QStringList{"A001|F|7", "A002|M|9"}));
}

// Save Format on a layout of the kind that exists asks before overwriting it, and keeps it unless Yes.
TEST_F(Formats, OverwritingALayoutIsAsked)
{
    // The stored layout starts with one column and the wizard below maps two, so the number of
    // columns tells whether it was overwritten.
    const int id = AddFormat({ikCSV, 0, QString()}, QStringLiteral("Scale"));
    AddFormatColumn(id, QStringLiteral("Animal"), QStringLiteral("Visual ID"), 0, QStringLiteral("Visual ID"), false, QString(), 1, QStringLiteral("VisualID"), 0, 0);
    const QString file = WriteFile(QStringLiteral("scale.csv"), {"Visual ID,Sex", "A001,F"});
    // No comes first because it must leave the single column in place for the second pass; after
    // Yes there would be two already and the count would prove nothing.
    for (const TModalResult answer : {mrNo, mrYes}) {
        TTestScript script;
        RunWizard(QStringLiteral("CSVFile1Click"), file, script, [&](TfmCSVImport& w) {
            MapColumns(w, {{"Visual ID", "Animal", "Visual", "Visual ID"}, {"Sex", "Animal", "Se", "Sex"}});
            // No name is typed: the dialog is accepted as it opens, and the question that follows
            // names Scale.
            script.ExpectForm(QStringLiteral("frmSaveLoadImportFormat")).Click(QStringLiteral("btnOK"));
            script.ExpectMessage(QStringLiteral("Are you sure you want to overwrite import format [Scale]?")).Answer(answer);
            GridDriving::Click(w.btnSaveFormat);
        });
        script.Verify();
        // The count is read under the ID from the start of the test, so an overwrite has to put
        // the new columns under the same format ID.
        EXPECT_EQ(Columns(id).size(), answer == mrYes ? 2 : 1);
    }
}
