// Staff & Contractor Reports from the main window: labour rows without a staff member never appear,
// a date range heads the report with both dates, and with capital projects every job is reported,
// those without a project under "  Non-Project Work".

#include "Setup/LabourReports.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LabourReports : public DatasetFixture {
protected:
    LabourReports() { ShippedDataset = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        SetUserIsAdmin(true);
        ProgramOptions = TProgramOptions();
        mainWindow = std::make_unique<TScafoldForm>();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
            previews << text;
        });
        Exec("INSERT INTO ClientBudget (ID, ChildName, ChildType) VALUES (1, 'Riverside', 'CLIENT')", TavCBDBName);
        Exec("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Hillview')");
        Exec("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Paddock, IsCurrent) VALUES (1, 11, 1, 'North', 'North', -1)");
        Exec("INSERT INTO LabrList (ClientID, LabrId, LabrName, IsCurrent, Staff) VALUES (1, 501, 'Ann Staff', -1, -1)");
        Exec("INSERT INTO LabrList (ClientID, LabrId, LabrName, IsCurrent, Staff) VALUES (1, 502, 'Bob Contract', -1, 0)");
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent) VALUES (1, 200, 'Header', 0, -1)");
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent) VALUES (1, 201, 'Weeding', -1, -1)");
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, PdkID, [Year], TheDate, MethodID, MachOpID, WorkRecsKey, PABRID) "
                            "VALUES (1, 10, 11, '2026', %1, 200, 1, 1001, 0)")
                 .arg(EncodeDate(2026, 5, 4)));
        Exec(QStringLiteral("INSERT INTO ManuRecs (ClientID, JobNo, PdkID, [Year], TheDate, MethodID, WorkRecsKey, PABRID) "
                            "VALUES (1, 11, 11, '2026', %1, 201, 1002, 0)")
                 .arg(EncodeDate(2026, 6, 10)));
        // Ann's 4 hours and two labour rows without a staff member on the machinery job; Bob's 3 on the task.
        Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 1001, 501, 4, 40)");
        Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 1001, NULL, 7, 777)");
        Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 1001, 0, 9, 999)");
        Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 1002, 502, 3, 30)");
        Exec("INSERT INTO Projects (ClientID, ProjectID, ProjectName, Code, IsCapex, IsCurrent) VALUES (1, 61, 'Dam', 'D1', -1, -1)");
        Exec("INSERT INTO ProjectJobs (ClientID, ProjectJobID, ProjectID, JobNo) VALUES (1, 62, 61, 11)");
        RefreshFarmFilter();
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        mainWindow.reset();
        ProgramOptions = TProgramOptions();
        DatasetFixture::TearDown();
    }
    // Runs the report of the list from the main window's entry, with a date range when one is given.
    QString Run(int report, TDateTime from = 0, TDateTime to = 0, bool detailed = true)
    {
        previews.clear();
        TTestScript script;
        script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
        script.ExpectForm(QStringLiteral("LabourReports")).Do([&](TForm& f) {
            auto* s = static_cast<TLabourReports*>(&f);
            s->cbReportList->SetItemIndex(report);
            s->ReportChange();
            if (from > 0) {
                s->GrpReportDateType->SetItemIndex(1);
                s->DatePanel1->SetFromDate(from);
                s->DatePanel1->SetToDate(to);
            }
            s->FullorSummary->SetItemIndex(detailed ? 0 : 1);
            s->btDoIt->click();
        }).Click(QStringLiteral("btCancel"));
        mainWindow->RunCommand(QStringLiteral("StaffRepClick"), nullptr);
        EXPECT_EQ(previews.size(), 1);
        return previews.value(0);
    }
    std::unique_ptr<TScafoldForm> mainWindow;
    TQRPreviewer old;
    QStringList previews;
};

} // namespace

// Every grouping lists the staff's and contractors' rows; a labour row without a staff member (none,
// or 0) never appears, in the details or the totals.
TEST_F(LabourReports, RowsWithoutStaffNeverAppear)
{
    // The machine's activity is its operation, the manual task's the task.
    const QString operation = Scalar("SELECT Description FROM MachOps WHERE MachOpID = 1").toString();
    ASSERT_FALSE(operation.isEmpty());
    for (int report = 0; report < 5; ++report) {
        const QString text = Run(report);
        EXPECT_TRUE(text.contains(QString::fromLatin1(LabourReportList[report].Entry))) << report << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Ann Staff")) && text.contains(QStringLiteral("Bob Contract"))) << report << text.toStdString();
        EXPECT_TRUE(text.contains(operation) && text.contains(QStringLiteral("Weeding"))) << report << text.toStdString();
        for (const char* hidden : {"777", "999", "16.00", "20.00"})
            EXPECT_FALSE(text.contains(QLatin1String(hidden))) << report << " shows " << hidden << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("70.00"))) << report << " the total of the staff rows: " << text.toStdString();
    }
}

// A date range heads the report with "Between" and both dates and keeps only the rows inside it.
TEST_F(LabourReports, DateRangeInTheHeading)
{
    const TDateTime from = EncodeDate(2026, 5, 1), to = EncodeDate(2026, 5, 31);
    const QString text = Run(0, from, to);
    EXPECT_TRUE(text.contains(QStringLiteral("Between ") + DateToStr(from) + QStringLiteral(" and ") + DateToStr(to))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("9999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ann Staff"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Bob Contract"))) << "Bob worked in June: " << text.toStdString();
}

// With capital projects and no project chosen every job is reported: the task of the project under
// its name and code, the machinery job without one under "  Non-Project Work".
TEST_F(LabourReports, JobsWithoutAProjectUnderNonProjectWork)
{
    ProgramOptions.CapitalProjectsInUse = true;
    const QString text = Run(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Non-Project Work"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Dam - D1"))) << text.toStdString();
    EXPECT_TRUE(text.indexOf(QStringLiteral("Non-Project Work")) < text.indexOf(QStringLiteral("Dam - D1"))) << "ordered by project first";
    const QString sql = LabourReportSQL(0, true, {61}, false, 0, 0, {}, true);
    EXPECT_TRUE(sql.contains(QStringLiteral("Projects.ProjectID IN (61)"))) << sql.toStdString();
}
