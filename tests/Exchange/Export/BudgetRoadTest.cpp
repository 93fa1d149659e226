// The budget handed to the accountant from the main window: a budget's fertiliser job posted through
// the wizard in budget mode, the Paddock/Season View opened on the budget, "Export Budget to Accounting
// Software..." with the range typed into the date panel, and the file read back.

#include "Cropping/View/PdkYearView.h"
#include "Exchange/Export/fmExportDataset.h"
#include "Shared/Shell/Country.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/View/BudgetJobsFixture.h"
#include "tests/Support/GridDriving.h"

#include <QDir>
#include <QFile>

namespace {

class BudgetRoad : public BudgetJobsFixture {
protected:
    void SetUp() override
    {
        BudgetJobsFixture::SetUp();
        if (HasFatalFailure())
            return;
        RefreshUnitsList();
        auto* country = new TCountry(0);
        SetCurrentCountry(country);
        country->SetID(1);
        OldTitle = Application->Title();
        Application->SetTitle(QStringLiteral("TAV"));
        Exports = folder.File(QStringLiteral("exports"));
        QDir().mkpath(Exports);
        SetConfigString(clUser, QStringLiteral("ExportDir"), Exports);
        SetConfigBoolean(clUser, QStringLiteral("ExportUseEmail"), false);
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
    }
    void TearDown() override
    {
        if (TPdkYearForm* form = PdkYearForm())
            delete form;
        delete Main;
        Application->SetTitle(OldTitle);
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        BudgetJobsFixture::TearDown();
    }
    TScafoldForm* Main = nullptr;
    QString OldTitle;
    QString Exports;
};

} // namespace

TEST_F(BudgetRoad, TheViewsBudgetReachesTheAccountingFile)
{
    AddBudget(700, QStringLiteral("Wheat/Barley & Oats"), QStringLiteral("2025"), EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31));
    AddBudget(701, QStringLiteral("Canola"), QStringLiteral("2025"), EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31));
    PostBudgetJob(700, 2, {21}, true, 0);
    PostBudgetJob(701, 2, {21}, true, 0);
    const QStringList posted = Rows(QStringLiteral("SELECT PABRID, TheDate FROM FertRecs ORDER BY PABRID"));
    ASSERT_EQ(posted.size(), 2) << posted.join('\n').toStdString();
    const TDateTime day = OpenQuery(QStringLiteral("SELECT TheDate FROM FertRecs WHERE PABRID = 700"), ooReRaise)->FieldByName(QStringLiteral("TheDate"))->AsDateTime();

    SetConfigInteger(clDataset, QStringLiteral("PABRLastBudget"), 700);
    auto* open = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockBudgetView1")));
    ASSERT_NE(open, nullptr);
    open->SetEnabled(true);
    open->trigger();
    TPdkYearForm* view = PdkYearForm();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->CurrentBudgetID, 700);
    for (int i = 1; i <= view->moPdkYearList->ItemCount(); ++i)
        if (view->moPdkYearList->Items(i)->GetLevel() == 2 && view->moPdkYearList->Items(i)->Text() == QStringLiteral("Creek")) {
            view->moPdkYearList->SetSelectedItem(i);
            view->moPdkYearList->Click();
        }
    view->ReportsBtn->Click();
    view->Reports->close();
    view->BudgetReports->close();
    auto* item = dynamic_cast<TMenuItem*>(view->FindComponent(QStringLiteral("ExportBudgettoAccountingSoftware1")));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Enabled());

    const QString file = Exports + QStringLiteral("/TAV Budget Export for Wheat-Barley and Oats.CSV");
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmExportDataset")).Do([&](TForm& f) {
        auto* form = dynamic_cast<TfmExportDataset*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Caption(), QStringLiteral("TAV Budget Export..."));
        EXPECT_EQ(form->pnlTitle->Caption(), QStringLiteral("Wheat/Barley && Oats"));
        EXPECT_EQ(form->FileName(), file);
        for (const auto& [edit, text] : {std::pair{form->DatePanel1->edFromDate, QStringLiteral("1/1/2025")}, std::pair{form->DatePanel1->edToDate, QStringLiteral("31/12/2025")}}) {
            GridDriving::Activate(edit);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        GridDriving::Click(form->btOK);
    });
    script.ExpectMessage(QStringLiteral("1 records successfully exported.")).Answer(mrOk);
    item->Click();
    script.Verify();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("$Source:TAV"));
    EXPECT_EQ(lines[4], QStringLiteral("$BudgetName:\"Wheat/Barley & Oats\""));
    EXPECT_EQ(lines[5], QStringLiteral("Date,Code,Item,SubItem,Amount,Quantity,Unit"));
    EXPECT_TRUE(lines[6].startsWith(FormatDateTime(QStringLiteral("dd/mm/yyyy"), day) + QStringLiteral(",P3,\"Granular\",\"Urea\","))) << lines[6].toStdString();
    EXPECT_TRUE(lines[7].isEmpty()) << "the other budget's line is not written";
    // The view is back on the actual records once the export is done.
    EXPECT_FALSE(InBudgetMode() && PABRState.PABRID == 700);
}
