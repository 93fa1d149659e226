// The animal file export from the main window: a layout made and saved in the form, its columns picked
// by name in the grid, the animals picked from a ready-made selection, and the file read back; the
// refusals, a failed save of the layout and a file that cannot be replaced.

#include "AnimalExchange/AnimalExportWriter.h"
#include "AnimalExchange/FrameExportAnimalList.h"
#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/fmCSVExport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/TestSupport.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One column of the export grid as a person enters it: the Type picked, the Field picked (or typed for
// a constant), the heading typed over.
struct TExportPick {
    QString Type;
    QString TypedField;
    QString Field;
    QString Title;
    int Start = 0, End = 0;
};

class AnimalExport : public ImportFixture {
protected:
    static constexpr int Adult = 81;

    void SetUp() override
    {
        ImportFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, IsCurrent, IsBreedPlan, IsLambPlan, DecimalPlaces) VALUES (1, %1, "
                            "'Adult', True, False, False, 1)")
                 .arg(Adult));
        Exec(QStringLiteral("UPDATE SA_TraitList SET DecimalPlaces = 1 WHERE TraitID = %1").arg(FatDepth));
        for (const auto& [weight, date] : {std::pair{52.4, Day(2025, 3, 12)}, std::pair{50.0, Day(2025, 2, 1)}, std::pair{48.5, Day(2025, 1, 1)}})
            Exec(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, %1, %2, %3, %4, 0)")
                     .arg(A001)
                     .arg(date)
                     .arg(Adult)
                     .arg(weight));
        Exec(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate, JobNo) VALUES (1, %1, %2, %3, 4, 0)")
                 .arg(A001)
                 .arg(FatDepth)
                 .arg(Day(2025, 3, 12)));
    }

    static void Pick(TfmCSVExport& f, int row, const TExportPick& p)
    {
        if (row >= f.memExportData->RecordCount())
            GridDriving::ClickNavigator(f.DBNavigator1, nbInsert);
        GridDriving::PickInCell(f.grdData, row, QStringLiteral("Type"), p.Type.left(4), p.Type);
        if (::testing::Test::HasFatalFailure())
            return;
        GridDriving::Key(Qt::Key_Tab);
        if (p.Field.isEmpty()) {
            GridDriving::TypeInCell(f.grdData, row, QStringLiteral("Field"), p.TypedField);
            GridDriving::Key(Qt::Key_Tab);
        } else {
            GridDriving::PickInCell(f.grdData, row, QStringLiteral("Field"), p.TypedField, p.Field);
            if (::testing::Test::HasFatalFailure())
                return;
            GridDriving::Key(Qt::Key_Tab);
        }
        if (f.Kind() == 1) {
            GridDriving::TypeInCell(f.grdData, row, QStringLiteral("StartingPosition"), QString::number(p.Start));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::TypeInCell(f.grdData, row, QStringLiteral("EndingPosition"), QString::number(p.End));
            GridDriving::Key(Qt::Key_Tab);
        } else if (!p.Title.isEmpty()) {
            GridDriving::TypeInCell(f.grdData, row, QStringLiteral("Title"), p.Title);
            GridDriving::Key(Qt::Key_Tab);
        }
    }

    // A new layout of the name made with the format page's New.
    static void NewLayout(TTestScript& script, TfmCSVExport& f, const QString& name)
    {
        script.ExpectForm(QStringLiteral("InputForm")).Do([name](TForm& input) {
            QTest::keyClicks(dynamic_cast<TInputForm&>(input).edInput, name);
        }).Click(QStringLiteral("OK"));
        GridDriving::Click(f.frFieldFormats->btnNewFormat);
    }

    // The Show entry of the caption, chosen from the animal page's menu.
    static void ShowAnimals(TfmCSVExport& f, const QString& caption)
    {
        TMenuItem* item = f.frExportAnimalList->popmShowAnimals->Items()->Find(caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        item->Click();
    }

    // A check box ticked or cleared with a click on its box.
    static void TickBox(QCheckBox* box)
    {
        GridDriving::Activate(box);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    }

    static void TypeOver(QWidget* edit, const QString& text) { GridDriving::TypeOver(edit, text); }

    // The export of the kind from the main window; the steps run on the open form.
    void RunExport(const QString& command, TTestScript& script, const std::function<void(TfmCSVExport&)>& steps)
    {
        script.ExpectForm(QStringLiteral("fmCSVExport")).Do([steps](TForm& form) {
            auto& f = dynamic_cast<TfmCSVExport&>(form);
            steps(f);
            if (f.isVisible())
                f.btnClose->Click();
        });
        if (!Main)
            Main = OpenMain();
        Main->RunCommand(command, nullptr);
    }

    // Columns of the sale list on the open form's grid.
    static void SaleColumns(TfmCSVExport& f)
    {
        const std::vector<TExportPick> picks{{"Animal", "Visual", "Visual ID", "VID"}, {"Animal", "Se", "Sex", "Sex"},
                                             {"Weight", "Ad", "Adult", "Weight"},      {"Weight Date", "Ad", "Adult", "Date"},
                                             {"Trait", "Fat", "Fat Depth", "Fat"},     {"Constant", "FARM1", "", "Farm"}};
        for (int i = 0; i < int(picks.size()); ++i) {
            Pick(f, i, picks[size_t(i)]);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
};

} // namespace

TEST_F(AnimalExport, SaleListOfWeighingsToACsvFile)
{
    const QString file = folder.Path() + QStringLiteral("/out/sale.csv");
    TTestScript script;
    RunExport(QStringLiteral("CSVFile2Click"), script, [&](TfmCSVExport& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Export to CSV File"));
        NewLayout(script, f, QStringLiteral("Sale list"));
        GridDriving::Click(f.btnNext);
        ASSERT_EQ(f.Notebook1->PageIndex(), 1);
        SaleColumns(f);
        if (HasFatalFailure())
            return;
        GridDriving::Click(f.btnNext);
        ASSERT_EQ(f.Notebook1->PageIndex(), 2);
        ShowAnimals(f, QStringLiteral("All Females"));
        EXPECT_EQ(f.frExportAnimalList->lstAnimals->Count(), 2);
        GridDriving::Click(f.btnNext);
        ASSERT_EQ(f.Notebook1->PageIndex(), 3);
        TypeOver(f.eFileName, file);
        TypeOver(f.eDateFormat, QStringLiteral("DD/MM/YYYY"));
        // A new layout writes its headings.
        EXPECT_TRUE(f.chkHeadings->isChecked());
        GridDriving::Click(f.btnSaveFormat);
        script.ExpectMessage(QStringLiteral("Records: 4")).Answer(mrOk);
        GridDriving::Click(f.btnExport);
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    script.Verify();
    EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("VID,Sex,Weight,Date,Fat,Farm\r\nA001,F,52.4,12/03/2025,4.0,FARM1\r\nA001,F,50.0,01/02/2025,4.0,FARM1\r\n"
                                          "A001,F,48.5,01/01/2025,4.0,FARM1\r\nA002,F,,,,FARM1\r\n"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.FieldOrder, c.TypeID, c.Field, c.FieldID, c.Title, c.TableFieldName FROM SA_CSVColumns c INNER JOIN "
                                  "SA_CSVFormats f ON f.FormatID = c.FormatID WHERE f.FormatName = 'Sale list' ORDER BY c.FieldOrder")),
              (QStringList{"1|1|Visual ID|0|VID|VisualID", "2|1|Sex|0|Sex|Sex", QStringLiteral("3|3|Adult|%1|Weight|NULL").arg(Adult),
                           QStringLiteral("4|6|Adult|%1|Date|NULL").arg(Adult), QStringLiteral("5|2|Fat Depth|%1|Fat|NULL").arg(FatDepth),
                           "6|4|FARM1|0|Farm|NULL"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FileName, DateFormat, ColumnHeadings, IsExport FROM SA_CSVFormats WHERE FormatName = 'Sale list'")),
              (QStringList{file + QStringLiteral("|DD/MM/YYYY|True|True")}));
}

namespace {

// A saved export layout of the kind with its columns "TypeID|Field|FieldID|Title|TableFieldName|Start|End|Quote".
int SaveLayout(AnimalExport& t, const QString& name, int kind, const QStringList& columns, const std::function<void(const QString&)>& exec)
{
    (void)t;
    const int id = 9000 + kind;
    exec(QStringLiteral("INSERT INTO SA_CSVFormats (ClientID, FormatID, FormatName, CSVType, IsExport, ExportKind, YesText, NoText, DateFormat, "
                        "ColumnHeadings, QuoteStr, EIDSpace) VALUES (1, %1, '%2', %3, True, 'default', 'Y', 'N', 'DD/MM/YYYY', False, '\"', True)")
             .arg(id)
             .arg(name)
             .arg(kind));
    int order = 0;
    for (const QString& c : columns) {
        const QStringList p = c.split(QLatin1Char('|'));
        exec(QStringLiteral("INSERT INTO SA_CSVColumns (ClientID, FormatID, TypeID, Field, FieldID, Title, TableFieldName, StartingPosition, "
                            "EndingPosition, QuoteField, FieldOrder) VALUES (1, %1, %2, '%3', %4, '%5', %6, %7, %8, %9, %10)")
                 .arg(id)
                 .arg(p[0], p[1], p[2], p[3], p[4].isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'") + p[4] + QStringLiteral("'"),
                      p[5].isEmpty() ? QStringLiteral("NULL") : p[5], p[6].isEmpty() ? QStringLiteral("NULL") : p[6],
                      p[7] == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False"))
                 .arg(++order));
    }
    return id;
}

} // namespace

// The writer over the dataset: the animal fields of the view, quoting, the electronic-ID blank and
// fixed-width placing, each query read once for the picked animals.
TEST_F(AnimalExport, WriterQuotesAndPlacesTheDatasetsValues)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET Nickname = 'Smith, J', ElectronicID = '982000123456789' WHERE AnimalID = %1").arg(A001));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET Nickname = 'Big \"Red\"', ElectronicID = '982' WHERE AnimalID = %1").arg(A002));
    const int user = GetCurrentUserID();
    for (int id : {A001, A002})
        Exec(QStringLiteral("INSERT INTO RptFilter1 (ClientID, UserID, Filter) VALUES (1, %1, %2)").arg(user).arg(id));
    TExportColumn vid{ectAnimal, "Visual ID", "VID", false, {}, 0, 1, 6, "VisualID"};
    TExportColumn nick{ectAnimal, "Nickname", "Name", false, {}, 0, 0, 0, "Nickname"};
    TExportColumn eid{ectAnimal, "Electronic ID", "EID", false, {}, 0, 0, 0, "ElectronicID"};
    TExportColumn weight{ectWeight, "Adult", "Weight", false, {}, Adult, 8, 12};
    TExportSetup setup;
    setup.EIDSpace = true;
    int count = 0;
    PrepareExportFilters({vid, nick, eid}, user);
    EXPECT_EQ(BuildAnimalExportLines({vid, nick, eid}, setup, {A001, A002}, user, count),
              (QStringList{"A001,\"Smith, J\",982 000123456789", "A002,\"Big \"\"Red\"\"\",982"}));
    EXPECT_EQ(count, 2);
    nick.Quote = true;
    EXPECT_EQ(BuildAnimalExportLines({nick}, setup, {A002}, user, count), QStringList{"\"Big \"\"Red\"\"\""});

    // A yes/no trait by the setup's texts, a breed value by its decimals and its latest record's date
    // by the date pattern, the animal's birth date and a default for a value the animal lacks.
    Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, IsCurrent) VALUES (1, 72, 'Horned', 'B', 'S', "
                        "True)"));
    for (const auto& [animal, horns] : {std::pair{A001, "True"}, std::pair{A002, "False"}})
        Exec(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Boolean, JobNo) VALUES (1, %1, 72, %2, %3, 0)")
                 .arg(animal)
                 .arg(Day(2025, 3, 1))
                 .arg(QLatin1String(horns)));
    Exec(QStringLiteral("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, DecimalPlaces, IsCurrent) VALUES (1, 91, 'Birth Weight EBV', 2, True)"));
    for (const auto& [day, rate] : {std::pair{Day(2024, 7, 1), 1.5}, std::pair{Day(2025, 2, 1), 0.25}})
        Exec(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, Rate) VALUES (1, %1, 91, %2, %3)")
                 .arg(A001)
                 .arg(day)
                 .arg(rate));
    TExportColumn horned{ectTrait, "Horned", "Horned", false, {}, 72};
    TExportColumn ebv{ectBreedValue, "Birth Weight EBV", "EBV", false, QStringLiteral("-"), 91};
    TExportColumn ebvDate{ectBreedValueDate, "Birth Weight EBV", "EBV Date", false, {}, 91};
    TExportColumn born{ectAnimal, "Birth Date", "Born", false, {}, 0, 0, 0, "BirthDate"};
    setup.YesText = QStringLiteral("Yes");
    setup.NoText = QStringLiteral("No");
    setup.DateFormat = QStringLiteral("YYYY-MM-DD");
    PrepareExportFilters({vid, horned, ebv, ebvDate, born}, user);
    EXPECT_EQ(BuildAnimalExportLines({vid, horned, ebv, ebvDate, born}, setup, {A001, A002}, user, count),
              (QStringList{"A001,Yes,0.25,2025-02-01,2024-06-01", "A002,No,-,,2024-06-01"}));

    setup.Kind = 1;
    PrepareExportFilters({vid, weight}, user);
    EXPECT_EQ(BuildAnimalExportLines({vid, weight}, setup, {A001, A002}, user, count),
              (QStringList{"A001   52.4 ", "A001   50.0 ", "A001   48.5 ", "A002        "}));
    EXPECT_EQ(count, 4);
}

// Each refusal says why and writes nothing: no file, no layout changed.
TEST_F(AnimalExport, RefusalsWriteNothing)
{
    const auto exec = [this](const QString& sql) { Exec(sql); };
    struct Case {
        const char* Name;
        int Kind;
        QStringList Columns;
        bool PickAnimals;
        bool FileName;
        const char* Message;
        int Page;  // where the refusal comes
    };
    const Case cases[] = {
        {"", 0, {}, true, true, "Please select a format", 0},
        {"Empty", 0, {}, true, true, "Please select columns to export", 1},
        {"NoAnimals", 0, {"1|Visual ID|0|VID|VisualID|||0"}, false, true, "Please select animals to export", 2},
        {"NoFile", 0, {"1|Visual ID|0|VID|VisualID|||0"}, true, false, "Please select an export file", 3},
        {"Spliced", 0, {"1|Visual ID|0|VID|VisualID FROM SA_AllAnimals --|||0"}, true, true, "is not a column of the animal list", 3},
        {"Positions", 1, {"1|Visual ID|0|VID|VisualID|8|12|0", "1|Sex|0|Sex|Sex|1|6|0"}, true, true, "End position values must be less than the next Starting values.", 1},
        // A weight column naming no weight type of the dataset cannot be written: refused, not left empty.
        {"NoWeightType", 0, {"1|Visual ID|0|VID|VisualID|||0", "3|Live Wt|0|Weight||||0"}, true, true,
         "The column \"Weight\" names no weight type of this dataset", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        Exec(QStringLiteral("DELETE FROM SA_CSVColumns"));
        Exec(QStringLiteral("DELETE FROM SA_CSVFormats"));
        if (*c.Name)
            SaveLayout(*this, QString::fromLatin1(c.Name), c.Kind, c.Columns, exec);
        const QStringList before = Rows(QStringLiteral("SELECT * FROM SA_CSVColumns ORDER BY FormatID, FieldOrder"));
        const QString file = folder.Path() + QStringLiteral("/refused.csv");
        TTestScript script;
        RunExport(c.Kind == 1 ? QStringLiteral("FixedWidthFile2Click") : QStringLiteral("CSVFile2Click"), script, [&](TfmCSVExport& f) {
            for (int page = 0; page < c.Page; ++page) {
                if (page == 2 && c.PickAnimals)
                    ShowAnimals(f, QStringLiteral("All Females"));
                GridDriving::Click(f.btnNext);
            }
            ASSERT_EQ(f.Notebook1->PageIndex(), c.Page);
            if (c.Page == 2 && c.PickAnimals)
                ShowAnimals(f, QStringLiteral("All Females"));
            if (c.Page == 3) {
                TypeOver(f.eFileName, c.FileName ? file : QString());
                script.ExpectMessage(QString::fromLatin1(c.Message)).Answer(mrOk);
                GridDriving::Click(f.btnExport);
            } else {
                script.ExpectMessage(QString::fromLatin1(c.Message)).Answer(mrOk);
                GridDriving::Click(f.btnNext);
            }
            EXPECT_EQ(f.Notebook1->PageIndex(), c.Page);
        });
        script.Verify();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM SA_CSVColumns ORDER BY FormatID, FieldOrder")), before);
        delete Main;
        Main = nullptr;
    }
}

// A weight type that none of the animals exported was weighed under: the file is written, and the
// finish says that its column is empty in every line.
TEST_F(AnimalExport, AColumnNoAnimalHasAValueForIsToldAtTheFinish)
{
    const auto exec = [this](const QString& sql) { Exec(sql); };
    Exec(QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, IsCurrent, IsBreedPlan, IsLambPlan, DecimalPlaces) VALUES (1, 82, 'Hogget', "
                        "True, False, False, 1)"));
    SaveLayout(*this, QStringLiteral("Hoggets"), 0, {QStringLiteral("1|Visual ID|0|VID|VisualID|||0"), QStringLiteral("3|Hogget|82|Weight||||0")}, exec);
    const QString file = folder.Path() + QStringLiteral("/hoggets.csv");
    TTestScript script;
    RunExport(QStringLiteral("CSVFile2Click"), script, [&](TfmCSVExport& f) {
        for (int page = 0; page < 3; ++page) {
            if (page == 2)
                ShowAnimals(f, QStringLiteral("All Females"));
            GridDriving::Click(f.btnNext);
        }
        ASSERT_EQ(f.Notebook1->PageIndex(), 3);
        TypeOver(f.eFileName, file);
        script.ExpectMessage(QStringLiteral("No animal exported had a value for \"Weight\" (Hogget): the column is empty in every line.")).Answer(mrOk);
        GridDriving::Click(f.btnExport);
    });
    script.Verify();
    EXPECT_TRUE(script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("Records: 2"))) << script.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("A001,\r\nA002,\r\n"));
}

// F8 and F5 move on and back through the pages and F10 exports, wherever the focus is and only where
// their buttons would: F10 before the last page, F5 on the first and F8 on the last do nothing.
TEST_F(AnimalExport, F5F8AndF10AreBackNextAndExport)
{
    const auto exec = [this](const QString& sql) { Exec(sql); };
    SaveLayout(*this, QStringLiteral("Tags"), 0, {QStringLiteral("1|Visual ID|0|VID|VisualID|||0")}, exec);
    const QString file = folder.Path() + QStringLiteral("/keys.csv");
    TTestScript script;
    RunExport(QStringLiteral("CSVFile2Click"), script, [&](TfmCSVExport& f) {
        GridDriving::Activate(&f);
        const auto press = [&](Qt::Key key, int page) {
            GridDriving::Key(key);
            EXPECT_EQ(f.Notebook1->PageIndex(), page) << QKeySequence(key).toString().toStdString();
            EXPECT_FALSE(QFile::exists(file));
        };
        press(Qt::Key_F10, 0);
        press(Qt::Key_F5, 0);
        press(Qt::Key_F8, 1);
        EXPECT_EQ(f.memExportData->RecordCount(), 1) << "the layout's column loaded";
        press(Qt::Key_F5, 0);
        press(Qt::Key_F8, 1);
        press(Qt::Key_F8, 2);
        ShowAnimals(f, QStringLiteral("All Females"));
        press(Qt::Key_F10, 2);
        press(Qt::Key_F8, 3);
        press(Qt::Key_F8, 3);
        TypeOver(f.eFileName, file);
        script.ExpectMessage(QStringLiteral("Records: ")).Answer(mrOk);
        GridDriving::Key(Qt::Key_F10);
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    script.Verify();
    EXPECT_EQ(TestSupport::FileBytes(file), QByteArray("A001\r\nA002\r\n"));
}

// A failure at the second column row of "Save Format" leaves the stored layout as it was.
TEST_F(AnimalExport, FailedSaveFormatLeavesTheStoredLayout)
{
    const auto exec = [this](const QString& sql) { Exec(sql); };
    SaveLayout(*this, QStringLiteral("Sale list"), 0, {"1|Visual ID|0|VID|VisualID|||0"}, exec);
    const QStringList before = Rows(QStringLiteral("SELECT * FROM SA_CSVColumns ORDER BY FieldOrder"));
    const QStringList formatBefore = Rows(QStringLiteral("SELECT * FROM SA_CSVFormats"));
    InjectFault({QStringLiteral("SA_CSVColumns"), TestSupport::TWriteKind::Insert, 2});
    TTestScript script;
    RunExport(QStringLiteral("CSVFile2Click"), script, [&](TfmCSVExport& f) {
        GridDriving::Click(f.btnNext);
        Pick(f, 1, {"Animal", "Se", "Sex", "Sex"});
        if (HasFatalFailure())
            return;
        GridDriving::Click(f.btnNext);
        ShowAnimals(f, QStringLiteral("All Females"));
        GridDriving::Click(f.btnNext);
        TypeOver(f.eFileName, folder.Path() + QStringLiteral("/changed.csv"));
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
        GridDriving::Click(f.btnSaveFormat);
        EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QStringLiteral("SaveFormat")) ||
                    script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("SaveFormat")));
    });
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM SA_CSVColumns ORDER BY FieldOrder")), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM SA_CSVFormats")), formatBefore);
}

// A target that cannot be replaced leaves what stands there whole and says so; a failure while the
// lines are built leaves the old file whole.
TEST_F(AnimalExport, AnOldFileIsReplacedOnlyByAWholeNewOne)
{
    const auto exec = [this](const QString& sql) { Exec(sql); };
    SaveLayout(*this, QStringLiteral("Sale list"), 0, {"1|Visual ID|0|VID|VisualID|||0", QStringLiteral("2|Fat Depth|%1|Fat||||0").arg(FatDepth)}, exec);
    const QString old = folder.Path() + QStringLiteral("/old.csv");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old list\r\n");
    file.close();
    // A folder in the file's place cannot be replaced by a file.
    const QString folderTarget = folder.Path() + QStringLiteral("/taken.csv");
    ASSERT_TRUE(QDir().mkpath(folderTarget + QStringLiteral("/inside")));
    struct Case {
        QString Target;
        const char* Message;
        bool Fault;
    };
    const Case cases[] = {{folderTarget, "Cannot overwrite this file: ", false}, {old, "disk full", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        if (c.Fault)
            InjectFault({QStringLiteral("RptFilter2"), TestSupport::TWriteKind::Insert, 1});
        TTestScript script;
        RunExport(QStringLiteral("CSVFile2Click"), script, [&](TfmCSVExport& f) {
            GridDriving::Click(f.btnNext);
            GridDriving::Click(f.btnNext);
            ShowAnimals(f, QStringLiteral("All Females"));
            GridDriving::Click(f.btnNext);
            TypeOver(f.eFileName, c.Target);
            script.ExpectMessage(QString::fromLatin1(c.Message)).Answer(mrOk);
            GridDriving::Click(f.btnExport);
            EXPECT_NE(f.ModalResult(), mrOk);
        });
        script.Verify();
        EXPECT_EQ(TestSupport::FileBytes(old), QByteArray("the old list\r\n"));
        EXPECT_TRUE(QFileInfo(folderTarget + QStringLiteral("/inside")).isDir());
        delete Main;
        Main = nullptr;
    }
}

// "CSV File..." of the Export menu does nothing in the crop-only edition (a form shown would fail the
// script); "Fixed Width File..." still opens its form.
TEST_F(AnimalExport, TheCsvCommandDoesNothingInTheCropOnlyEdition)
{
    if (!Main)
        Main = OpenMain();
    const bool was = EditionFlags.UseCropOnly;
    const auto restore = qScopeGuard([was] { EditionFlags.UseCropOnly = was; });
    EditionFlags.UseCropOnly = true;
    TTestScript script;
    Main->RunCommand(QStringLiteral("CSVFile2Click"), nullptr);
    script.Verify();
    TTestScript fixed;
    fixed.ExpectForm(QStringLiteral("fmCSVExport")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Export to Fixed Width File"));
        dynamic_cast<TfmCSVExport&>(f).btnClose->Click();
    });
    Main->RunCommand(QStringLiteral("FixedWidthFile2Click"), nullptr);
    fixed.Verify();
}
