// The saved-job editor's pages laid out for the job: the machinery page's operation chooser on the
// dates panel (hidden on the other pages), and the irrigation page of the emitters laid out and worked
// out again after the job's area changed, as if the job had been entered over the new area.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/IrriCalc.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>

namespace {

const TDateTime LayoutDay = EncodeDate(2005, 3, 12);

class EditorPagesLayout : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedOptions = ProgramOptions;
        PABRState = TPABRState();
    }
    void TearDown() override
    {
        ProgramOptions = SavedOptions;
        PABRState = TPABRState();
        DiaryActionsFixture::TearDown();
    }
    static std::unique_ptr<TDiaryGridRowInfo> RowOf(int job, int recsID, int pdk) { return DiaryRow(job, LayoutDay, recsID, pdk); }
    static TPanelForm* PageOf(TPadEditRecsForm& editor, int recsID)
    {
        for (TPanelForm& p : editor.Pages)
            if (p.RecsID == recsID)
                return &p;
        return nullptr;
    }
    // The controls of the dates panel named so, as it holds them now.
    static QWidget* OnDatesPanel(TPadEditRecsForm& editor, const char* name)
    {
        for (QObject* child : editor.pnlDates->ClientWidget()->children())
            if (child->objectName() == QLatin1String(name))
                return static_cast<QWidget*>(child);
        return nullptr;
    }
    // The worked area typed into the first selected area's cell, as a person types it.
    static void TypeWorkedArea(TAreaPanelForm& page, const QString& area)
    {
        TkxCellGrid* grid = page.grdSelectedAreas;
        GridDriving::Activate(grid);
        grid->setFocus();
        grid->MoveCurrent(5, 1);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, area);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    TProgramOptions SavedOptions;
};

} // namespace

// On a machinery page the operation label and combo stand on the dates panel, 10 pixels after its
// last date control and at most 250 pixels wide, the page's own chooser hidden; the chemical page of
// the same job shows neither.
TEST_F(EditorPagesLayout, TheMachineryPagesOperationChooserStandsOnTheDatesPanel)
{
    const int job = PostMachinery(LayoutDay, {21, 22}, 6);
    ASSERT_GT(job, 0);
    // A herbicide sprayed in the same job.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, DefaultRateType, "
                        "CurrentlyInUse) VALUES (1, 601, 'Knockdown', 2, 'H', 10, 6, 6, 2, 0, True)"));
    for (int pdk : {21, 22})
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, ConID, Rate, AmountToDeductFromInventory, Cost, "
                            "TotCst, YrPercent, PABRID, URI) VALUES (1, %1, %2, '2005', %3, '#', 10, 601, 2, 20, 10, 200, 100, 0, 'c%1x%3')")
                 .arg(job)
                 .arg(double(LayoutDay))
                 .arg(pdk));
    const auto row = RowOf(job, 10, 21);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
        auto& editor = static_cast<TPadEditRecsForm&>(form);
        ASSERT_EQ(editor.Pages.size(), 2u);
        ASSERT_EQ(editor.Pages[0].RecsID, 3);
        auto* machinery = dynamic_cast<TMachPanelForm*>(PageOf(editor, 10)->Form);
        ASSERT_NE(machinery, nullptr);
        const auto neitherShown = [&](const char* where) {
            for (const char* name : {"cbOperation", "lblOp"}) {
                QWidget* w = OnDatesPanel(editor, name);
                EXPECT_TRUE(!w || !w->isVisible()) << name << " " << where;
            }
        };
        neitherShown("on the chemical page");
        QTest::mouseClick(editor.btnNext, Qt::LeftButton);
        ASSERT_EQ(editor.CurrentPage, 1);
        EXPECT_FALSE(machinery->pnlOperation->isVisible()) << "the page's own chooser is hidden";
        QWidget* label = OnDatesPanel(editor, "lblOp");
        QWidget* combo = OnDatesPanel(editor, "cbOperation");
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(combo, machinery->cbOperation);
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(combo->isVisible());
        int lastDate = 0;
        for (QWidget* w : {static_cast<QWidget*>(editor.lblJobDateEd), static_cast<QWidget*>(editor.edJobDate)})
            if (w->isVisible())
                lastDate = std::max(lastDate, w->geometry().right() + 1);
        EXPECT_EQ(label->x(), lastDate + 10);
        EXPECT_GT(combo->x(), label->geometry().right());
        EXPECT_LE(combo->width(), 250);
        EXPECT_LE(combo->geometry().right(), editor.pnlDates->width()) << "inside the panel";
        EXPECT_GT(machinery->cbOperation->Items().Count(), 0) << "it offers the operations still";
        // The machinery page is laid out as its first page was when the editor was shown.
        QCoreApplication::processEvents();
        QStringList problems;
        for (const TLayoutProblem& p : CheckWindowLayout(&form).Problems)
            problems << p.Control + QStringLiteral(": ") + p.Problem;
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        QTest::mouseClick(editor.btnPrevious, Qt::LeftButton);
        ASSERT_EQ(editor.CurrentPage, 0);
        neitherShown("back on the chemical page");
    }).Click(QStringLiteral("Cancel"));
    script.ExpectMessage().Always().Answer(mrYes);
    EXPECT_FALSE(ShowPadEdit(row.get(), nullptr));
    script.Verify();
    EXPECT_FALSE(script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("not been implemented"))) << script.Log().join(QLatin1Char('\n')).toStdString();
}

namespace {

// Creek and Flat made 12 ha with the same emitters, the emitters' pseudo-pump priced by the kilolitre.
class EmitterJobs : public EditorPagesLayout {
protected:
    void SetUp() override
    {
        EditorPagesLayout::SetUp();
        if (HasFatalFailure())
            return;
        ProgramOptions.Irrigation = ProgramOptions.UseEmitter = true;
        ProgramOptions.UseValves = false;
        Exec(QStringLiteral("UPDATE PdkStats SET [Size] = 12, AArea = 12, SeedArea = 12, EmitterOutput = 2, TotalEmmitters = 1000 WHERE PdkID IN (21, 22)"));
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Output, UnitID, Ho, Cost) VALUES (1, 75, 'Emitters', 0, %1, 'O', 2)")
                 .arg(IrriCalc::unLitre));
    }
    // One irrigation job on the emitters of the paddock over the worked area for 5 hours; its job number.
    int PostEmitterJob(int pdk, const QString& worked)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Irrigation"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Irrigation"));
            SetDate(wizard, LayoutDay, "rbActual");
            Next(wizard);
            auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(areas, nullptr);
            MarkNode(areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
            TypeWorkedArea(*areas, worked);
            Next(wizard);
            auto* page = dynamic_cast<TIrriPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->Mode(), TIrriPanelForm::imEmitter);
            TDataSet* rows = page->NewRecs;
            rows->Edit();
            rows->FieldByName("Hours")->SetAsFloat(5);
            rows->Post();
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime shown = LayoutDay;
        ShowPadWizard(shown, QStringLiteral("2005"), -999);
        script.Verify();
    EXPECT_FALSE(script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("not been implemented"))) << script.Log().join(QLatin1Char('\n')).toStdString();
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM IrriRecs")).toInt();
    }
    // The job's records, but for their paddock.
    QStringList Job(int job)
    {
        return Rows(QStringLiteral("SELECT PumpID, Area, Hours, UnitID, ROUND(Output, 6), ROUND(TotOp, 6), ROUND(AppRate, 6), ROUND(TotCst, 6) "
                                   "FROM IrriRecs WHERE JobNo = %1 ORDER BY PdkID")
                        .arg(job));
    }
};

} // namespace

// A job entered over 10 of Creek's 12 ha, its area made 12 ha in the editor and saved, is the job
// entered over the 12 ha of Flat, whose emitters are Creek's: the same water, depth and cost.
TEST_F(EmitterJobs, AJobRescaledToTwelveHectaresIsTheJobEnteredAtTwelve)
{
    const int atTwelve = PostEmitterJob(22, QStringLiteral("12"));
    ASSERT_GT(atTwelve, 0);
    const QStringList entered = Job(atTwelve);
    ASSERT_EQ(entered.size(), 1);
    ASSERT_TRUE(entered[0].startsWith(QStringLiteral("75|12|5|"))) << entered[0].toStdString();

    const int job = PostEmitterJob(21, QStringLiteral("10"));
    ASSERT_GT(job, 0);
    ASSERT_TRUE(Job(job).value(0).startsWith(QStringLiteral("75|10|5|"))) << Job(job).value(0).toStdString();
    const auto row = RowOf(job, 4, 21);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm& form) {
        auto& editor = static_cast<TPadEditRecsForm&>(form);
        auto* page = dynamic_cast<TIrriPanelForm*>(PageOf(editor, 4)->Form);
        ASSERT_NE(page, nullptr);
        editor.ShowAreas->Click();
        EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 12);
        EXPECT_TRUE(page->NewRecs->FieldByName("PumpID")->ReadOnly()) << "the emitters' columns laid out again";
        EXPECT_DOUBLE_EQ(page->NewRecs->FieldByName("Hours")->AsFloat(), 5);
    }).Click(QStringLiteral("Save"));
    script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([](TForm& form) {
        auto& picker = static_cast<TAreaPanelForm&>(form);
        ASSERT_EQ(picker.SelectedCount(), 1);
        TypeWorkedArea(picker, QStringLiteral("12"));
        ClickFormButton(form, QStringLiteral("btOK"));
    });
    script.ExpectMessage().Always().Answer(mrYes);
    EXPECT_TRUE(ShowPadEdit(row.get(), nullptr));
    script.Verify();
    EXPECT_FALSE(script.Log().join(QLatin1Char('\n')).contains(QStringLiteral("not been implemented"))) << script.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Job(job), entered);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ROUND(Irrigation, 6) FROM FPYStats WHERE PdkID IN (21, 22) AND [Year] = '2005' ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|") + entered[0].section(QLatin1Char('|'), 7), QStringLiteral("22|") + entered[0].section(QLatin1Char('|'), 7)}))
        << "each paddock-season's irrigation cost is its job's";
}
