// The road of a farmer who brings rain from another program, from the dataset a fresh install makes,
// through the main window and the forms alone: "Rainfall Recording System...", Tools, "&Import
// Rainfall Data...", the fixed-column entry, the file chosen, a new station "Home" made from the
// import's "New" and picked by name, "Monthly Rainfall Data", "Import"; the month and the year read
// back, the outline showing the station's year, and the year exported again to the same line.

#include "Rainfall/frmRainfall.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Rainfall/RainFilesDriving.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"

#include <gtest/gtest.h>

using namespace ListsDriving;

namespace {

class RainFilesRoad : public RainFilesFixture {
protected:
    RainFilesRoad() { FromInstall = true; }
    void SetUp() override
    {
        RainFilesFixture::SetUp();
        if (HasFatalFailure())
            return;
        Main = ShowMainWindow();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        RainFilesFixture::TearDown();
    }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(RainFilesRoad, AMonthFromAFixedColumnFileThroughTheMainWindow)
{
    ASSERT_EQ(Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("MonthTot")) + Count(QStringLiteral("DayTotal")), 0) << "a fresh dataset";
    const QString monthLine = QStringLiteral("dr MONTOT 1995 03 00 0 0  123.4 12  1  1  0#");
    const QString path = WriteFile(QStringLiteral("home.lst"), {QStringLiteral("Rainfall data of the Home gauge"), monthLine});
    const QString exported = Folder.filePath(QStringLiteral("again.LST"));
    auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("Rainfall1")));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->Visible() && entry->Enabled()) << "the main window offers the screen";

    QStringList outline;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmRainfall")).Do([&](TForm& f) {
        auto& screen = dynamic_cast<TfrmRainfall&>(f);
        EXPECT_EQ(f.Caption(), QStringLiteral("Rainfall Recording System"));
        Press(f, "btTools");
        auto* imports = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("miImport")));
        ASSERT_NE(imports, nullptr);
        EXPECT_EQ(imports->Caption(), QStringLiteral("&Import Rainfall Data..."));
        ChooseMenu(f, "miImportLST");
        outline = Names(screen.molGaugeYear);
        ClickItem(screen.molGaugeYear, QStringLiteral("1995"));
        Press(f, "btTools");
        ChooseMenu(f, "miExport");
        Press(f, "btClose");
    });
    script.ExpectOpenFile().Handle([path](TModalRequest& r) {
        EXPECT_EQ(r.FilterIndex, 2) << "the LST files";
        r.Value = path;
        return mrOk;
    });
    script.ExpectForm(QStringLiteral("RainImportForm")).Do([](TForm& f) {
        auto& form = dynamic_cast<TRainImportForm&>(f);
        EXPECT_EQ(form.cbxGauge->Items().Count(), 0) << "no station yet";
        EXPECT_EQ(form.YearStart->Text(), QStringLiteral("1995"));
        Press(f, "Button1");
        Pick(form.cbxGauge, QStringLiteral("Home"));
        Pick(form.DestinationTable, QStringLiteral("Monthly Rainfall Data"));
        Press(f, "btOK");
        Press(f, "btCancel");
    });
    script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do([](TForm& f) {
        auto* edit = FindControl<TDBEdit>(&f, QStringLiteral("edStation"));
        ASSERT_NE(edit, nullptr);
        GridDriving::Activate(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("home"));
        Press(f, "btOK");
    });
    script.ExpectMessage(QStringLiteral("Data Import complete.")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("TransRainForm")).Do([](TForm& f) {
        EXPECT_EQ(dynamic_cast<TTransRainForm&>(f).cbxGauge->Text(), QStringLiteral("Home")) << "the selected station";
        Press(f, "btOK");
        Press(f, "btCancel");
    });
    script.ExpectSaveFile().Answer(exported);
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    entry->trigger();
    script.Verify();

    const int home = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges WHERE Gauge = 'Home'")).toInt();
    ASSERT_GT(home, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MarTot, MarWet, Rain, Gsr FROM MonthTot WHERE GaugeID = %1 AND [Year] = '1995'").arg(home)),
              QStringList{QStringLiteral("123.4|12|123.4|123.4")});
    EXPECT_EQ(Count(QStringLiteral("DayTotal")), 0) << "a month line writes no day rows";
    EXPECT_EQ(outline, (QStringList{QStringLiteral("Home"), QStringLiteral("1995")}));
    const QByteArray bytes = ReadBytes(exported);
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("dr MONTOT 1995 01 00 0 0    0.0  0  1  1  0#\r\n").toLatin1()));
    EXPECT_TRUE(bytes.contains((QStringLiteral("\r\n") + monthLine + QStringLiteral("\r\n")).toLatin1())) << "the month as it came";
}
