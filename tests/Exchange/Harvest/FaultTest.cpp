// A failure of the engine at a child row of the import: the monitoring row of the second harvest
// record refused. The run is one transaction, so nothing of it stays, whichever way the error is
// answered: no harvest record, class, destination, match or note, and the totals as they were.

#include "tests/Exchange/Harvest/HarvestFixture.h"
#include "tests/Support/FaultInjection.h"

namespace {

class HarvestFault : public HarvestFixture {};

TEST_F(HarvestFault, AFailedMonitoringRowLeavesNothingOfTheRun)
{
    Land();
    ASSERT_FALSE(HasFatalFailure());
    const QString file = WriteFile(QStringLiteral("deliveries.xml"), DeliveryFileText(RoadGrowers()));
    const QStringList totals = Rows("SELECT PdkID, TotYield, TotInc FROM CropStats ORDER BY PdkID");
    const QStringList fpy = Rows("SELECT * FROM FPYStats ORDER BY PdkID");
    const int items = Scalar("SELECT COUNT(*) FROM HarvMonMaster").toInt();
    for (const char* answer : {"Abort", "Ignore"}) {
        // The first record's two tests are written, the second record's first is refused.
        TestSupport::TWriteFault fault;
        fault.Table = QStringLiteral("HarvRecsMon");
        fault.Kind = TestSupport::TWriteKind::Insert;
        fault.Nth = 3;
        InjectFault(fault);
        RunImport(file, [](TfmImportCBHHarvestData& form) {
            if (form.cbxShowLog->Checked())
            form.cbxShowLog->click();
            MatchRoadPages(form);
            GridDriving::Click(form.btnImport);
        }, [answer](TTestScript& script) {
            script.ExpectMessage(QStringLiteral("disk full")).Click(QString::fromLatin1(answer));
            script.ExpectMessage(QStringLiteral("Import Process Cancelled."));
        });
        for (const char* table : {"HarvRecs", "HarvRecsMon", "HarvestClasses", "HarDsLst", "ImportInfo", "JobNotes", "HarvMonSel"})
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << answer << ": " << table;
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM HarvMonMaster").toInt(), items) << answer;
        EXPECT_EQ(Rows("SELECT PdkID, TotYield, TotInc FROM CropStats ORDER BY PdkID"), totals) << answer;
        EXPECT_EQ(Rows("SELECT * FROM FPYStats ORDER BY PdkID"), fpy) << answer;
        QFile log(TfmImportCBHHarvestData::LogFileName());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("nothing of the run was kept"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Import Process Cancelled."))) << answer;
    }
}

} // namespace
