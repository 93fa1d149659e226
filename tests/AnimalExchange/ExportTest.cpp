// The animal file export from the main window: a layout made and saved in the form, its columns picked
// by name in the grid, the animals picked from a ready-made selection, and the file read back; the
// refusals, a failed save of the layout and a file that cannot be replaced.

#include "AnimalExchange/FrameExportAnimalList.h"
#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/fmCSVExport.h"
#include "Shared/Shell/InputForm.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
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

    QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    EXPECT_EQ(FileBytes(file), QByteArray("VID,Sex,Weight,Date,Fat,Farm\r\nA001,F,52.4,12/03/2025,4.0,FARM1\r\nA001,F,50.0,01/02/2025,4.0,FARM1\r\n"
                                          "A001,F,48.5,01/01/2025,4.0,FARM1\r\nA002,F,,,,FARM1\r\n"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.FieldOrder, c.TypeID, c.Field, c.FieldID, c.Title, c.TableFieldName FROM SA_CSVColumns c INNER JOIN "
                                  "SA_CSVFormats f ON f.FormatID = c.FormatID WHERE f.FormatName = 'Sale list' ORDER BY c.FieldOrder")),
              (QStringList{"1|1|Visual ID|0|VID|VisualID", "2|1|Sex|0|Sex|Sex", QStringLiteral("3|3|Adult|%1|Weight|NULL").arg(Adult),
                           QStringLiteral("4|6|Adult|%1|Date|NULL").arg(Adult), QStringLiteral("5|2|Fat Depth|%1|Fat|NULL").arg(FatDepth),
                           "6|4|FARM1|0|Farm|NULL"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FileName, DateFormat, ColumnHeadings, IsExport FROM SA_CSVFormats WHERE FormatName = 'Sale list'")),
              (QStringList{file + QStringLiteral("|DD/MM/YYYY|True|True")}));
}
