// The Paddock Activities Diary's commands from the main window's F7: deleting a job, the commands a
// read-only user sees, copying a day without copyable records and a date change that moves the view.

#include "Cropping/Entry/CmonPanelForm.h"
#include "Cropping/Entry/PadDateEdit.h"
#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const TDateTime DiaryDay = EncodeDate(2005, 3, 12);
const QString NotBuiltNotice = QStringLiteral("Function has not been implemented yet.");

// The cases run through one shared band list, so their order matters: job 7 comes first and is
// plain, job 9 second and shaded, job 7 again plain, job 12 third and plain. Selection overrides
// both the band and the text colour, as the last case shows with job 9.
TEST(DateChangeGrid, RowsBandByJobAndTakeTheirPlanLinksColourUnlessSelected)
{
    // The plan link decides the text colour: 0 gives the normal window text, -1 red, -2 green and
    // a positive number such as 5 blue.
    const auto entry = [](int job, int pabr, int mode) {
        TCopyInfo e;
        e.JobNo = job;
        e.PABRID = pabr;
        e.Mode = mode;
        return e;
    };
    const TCopyInfo actual7 = entry(7, 0, 0), plan9 = entry(9, -1, 2), recommendation7 = entry(7, 5, 1), budget12 = entry(12, -2, 3);
    struct Case {
        const TCopyInfo* entry;
        bool selected;
        TColor fill, text;
    };
    TStringList bands;
    for (const Case& c : {Case{&actual7, false, clWindow, clWindowText}, Case{&plan9, false, DiaryShadedColour(), clRed},
                          Case{&recommendation7, false, clWindow, clBlue}, Case{&budget12, false, clWindow, clGreen},
                          Case{&plan9, true, clHighlight, clHighlightText}}) {
        const TDiaryCellLook look = CopyInfoGridCellLook(c.entry, 1, c.selected, bands);
        EXPECT_EQ(look.Fill, c.fill) << "job " << c.entry->JobNo << (c.selected ? ", selected" : "");
        EXPECT_EQ(look.TextColour, c.text) << "job " << c.entry->JobNo;
    }
    // Both calls pass no entry. In row 0 that means a heading, in a row below it an empty row that
    // is left to the grid's default drawing.
    EXPECT_EQ(CopyInfoGridCellLook(nullptr, 0, false, bands).Alignment, taCenter) << "the headings";
    EXPECT_TRUE(CopyInfoGridCellLook(nullptr, 2, false, bands).DefaultDrawing) << "a row without an entry";
}

// Cases post their records through the fixture, open the diary with OpenDiary, and trigger a
// command with its answers scripted beforehand. Records posted while the diary is already open
// appear after another GotoDate.
class DiaryCommands : public DiaryActionsFixture {
protected:
    void TearDown() override
    {
        // The docked diary is deleted before the main window that holds it.
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        DiaryActionsFixture::TearDown();
    }
    // The diary docked from the main window's F7 on the date.
    TPadViewForm* OpenDiary(TDateTime date)
    {
        // Each call makes a new main window and overwrites the pointer TearDown deletes, so a test
        // may call this once; a loop has to ask PadViewForm() first.
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
        auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
        // The ASSERT macros return no value and cannot be used in a function that returns a
        // pointer, so a failure is recorded here and null is returned for the caller to assert on.
        EXPECT_NE(f7, nullptr);
        if (!f7)
            return nullptr;
        f7->SetEnabled(true);
        f7->trigger();
        TPadViewForm* view = PadViewForm();
        EXPECT_NE(view, nullptr);
        if (view) {
            view->GotoDate(date);
            // The state of the commands belongs to the selected row, so the row is set first and
            // the commands are updated after it.
            view->RecList->SetRow(1);
            view->UpdateDiaryCommands();
        }
        return view;
    }
    static QStringList DateNodes(TPadViewForm* view)
    {
        QStringList nodes;
        // The outline counts its items from 1 and lists months and days alike, so the last index
        // is ItemCount() itself.
        for (int i = 1; i <= view->DateList->ItemCount(); ++i)
            nodes << view->DateList->Items(i)->Text();
        return nodes;
    }
    // Counts the rows that carry a record object in column 3. An emptied grid still keeps one
    // blank row below the headings, so RowCount() - 1 would report one record where there is none.
    static int GridRecords(TkxCellGrid* grid)
    {
        int rows = 0;
        for (int r = 1; r < grid->RowCount(); ++r)
            rows += dynamic_cast<TDiaryGridRowInfo*>(grid->Objects(3, r)) != nullptr;
        return rows;
    }

    TScafoldForm* Main = nullptr;
};

// Three records of one job and one of another share the day, and paddock 21 occurs in both jobs. A
// deletion that went by day or paddock instead of job number would therefore take the wrong
// records.
TEST_F(DiaryCommands, DeleteJobAsksWithTheJobsCountAndRemovesAllItsRecords)
{
    struct Case {
        TModalResult answer;
        int recordsLeft;
    };
    for (const Case c : {Case{mrNo, 3}, Case{mrCancel, 3}, Case{mrYes, 0}}) {
        SCOPED_TRACE(int(c.answer));
        // Each round starts from an empty table, so the counts are exact whatever the answer
        // before it left behind.
        Exec(QStringLiteral("DELETE FROM FertRecs"));
        const int job = PostFertiliser(DiaryDay, {21, 22, 23});
        PostFertiliser(DiaryDay, {21});
        ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo = %1").arg(job)).toInt(), 3);
        // The first round opens the diary and the others reuse it; the GotoDate below then brings
        // in the records posted since.
        TPadViewForm* view = PadViewForm() ? PadViewForm() : OpenDiary(DiaryDay);
        ASSERT_NE(view, nullptr);
        view->GotoDate(DiaryDay);
        ASSERT_EQ(GridRecords(view->RecList), 4);
        // Rows of one day are in job order, and this job was posted before the other, so its
        // records come first.
        view->RecList->SetRow(1);
        ASSERT_EQ(view->GetSelectedGridRowInfo()->JobNo, job);
        view->UpdateDiaryCommands();
        ASSERT_TRUE(view->DeleteJobforSelectedRecord1->Enabled());

        TTestScript script;
        script.ExpectMessage(QStringLiteral("Are you sure you want to delete 3 records for the selected Job?")).Answer(c.answer);
        view->DeleteJobforSelectedRecord1->trigger();
        script.Verify();
        // After Yes, 0 records of the job and 1 of the other remain, and the grid shows 0 + 1 = 1.
        // After No or Cancel it is 3 and 1, and the grid shows 4.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo = %1").arg(job)).toInt(), c.recordsLeft);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo <> %1").arg(job)).toInt(), 1) << "the other job stays";
        EXPECT_EQ(GridRecords(view->RecList), c.recordsLeft + 1) << "the view shows what is left";
        // The day still has the other job's record, so the view must stay on it after each of the
        // answers.
        TDateTime shown = 0;
        EXPECT_TRUE(view->GetSelectedDate(shown));
        EXPECT_EQ(shown, DiaryDay);
    }
}

// One of the three deletions is made to fail. The command must report it and still go on to the
// remaining records, not stop or undo what it has done.
TEST_F(DiaryCommands, DeleteJobGoesOnPastARecordItCannotDelete)
{
    const int job = PostFertiliser(DiaryDay, {21, 22, 23});
    TPadViewForm* view = OpenDiary(DiaryDay);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->ActivityPlanningReports1->Enabled()) << "a day without plans";
    // The condition limits the fault to deletions of paddock 22's record, the middle one of the
    // three. The returned object keeps the fault in force, so it has to live until after the
    // trigger.
    const auto keepFlat = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("FertRecs"), TestSupport::TWriteKind::Delete,
                                                  QStringLiteral("OLD.PdkID = 22"), QStringLiteral("record locked"));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("delete 3 records")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("record locked")).Answer(mrOk).Always();
    view->DeleteJobforSelectedRecord1->trigger();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID FROM FertRecs WHERE JobNo = %1").arg(job)), QStringList{QStringLiteral("22")})
        << "the records before and after the one that failed are deleted";
    EXPECT_TRUE(script.Log().join(QLatin1Char(10)).contains(QStringLiteral("record locked"))) << script.Log().join(QLatin1Char(10)).toStdString();
    // The grid is read again even though a deletion failed, and shows the one record that stayed.
    EXPECT_EQ(GridRecords(view->RecList), 1);
}

// The same open diary is checked first with the write right and then without it, so a command that
// was hidden for some other reason would fail the first pass.
TEST_F(DiaryCommands, AReadOnlyUserSeesNoCommandThatChangesRecords)
{
    PostFertiliser(DiaryDay, {21, 22});
    TTavPermission* rights = TavPermission();
    ASSERT_TRUE(rights && rights->Cropping);
    const bool write = rights->Cropping->Write;
    const bool inUse = ProgramOptions.CroppingInUse;
    const TProgramFlags flags = ProgramFlags;
    // Rights, options and flags are global, and the guard restores them even when an assertion
    // leaves the test early. It is declared after the saved copies it refers to, so it runs before
    // they are destroyed.
    const auto restore = qScopeGuard([&] {
        rights->Cropping->Write = write;
        ProgramOptions.CroppingInUse = inUse;
        ProgramFlags = flags;
    });
    // Every switch that shows a command on, so that only the right hides them.
    ProgramFlags.TarsenGrainsCompanyFlag = true;
    ProgramFlags.ProjectsFeatureFlag = true;
    ProgramOptions.CroppingInUse = true;
    rights->Cropping->Write = true;
    TPadViewForm* view = OpenDiary(DiaryDay);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSelectedGridRowInfo(), nullptr);

    // The two lists are separate because buttons are widgets asked with isHidden() and menu items
    // are asked with Visible().
    const QList<QWidget*> buttons{view->Add, view->EditRec, view->btnConvert};
    const QList<TMenuItem*> items{view->Delete1,        view->DeleteJobforSelectedRecord1, view->CopyRecords, view->ChangeActivityDates1,
                                  view->mCreateNewLine, view->AssignProjectforJob1,        view->Validate};
    // The read-only pass comes last on purpose: the right is still off after the loop, and the
    // direct calls below depend on that.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writer");
        rights->Cropping->Write = !readOnly;
        view->UpdateDiaryCommands();
        // OpenDiary does not show the main window, and isVisible() is false for a widget whose
        // window is not shown. isHidden() reports whether the widget itself was hidden.
        for (QWidget* b : buttons)
            EXPECT_EQ(b->isHidden(), readOnly) << b->objectName().toStdString();
        for (TMenuItem* i : items)
            EXPECT_EQ(i->Visible(), !readOnly) << i->Name().toStdString();
        // Looking stays.
        EXPECT_FALSE(view->btView->isHidden());
        EXPECT_TRUE(view->btView->isEnabled());
        EXPECT_TRUE(view->PaddockSeasonNotesCurrentrecord1->Visible() && view->PaddockSeasonNotesCurrentrecord1->Enabled());
        EXPECT_TRUE(view->PaddockDiaryReportbyDate1->Visible() && view->PaddockDiaryReportbyDate1->Enabled());
        EXPECT_EQ(view->Delete1->Enabled(), !readOnly);
        EXPECT_EQ(view->JobNotes1->Enabled(), !readOnly) << "the job's notes are changed, the paddock's only read";
    }
    // A read-only user's Delete key deletes nothing.
    view->DeleteClick();
    // Calling the handlers directly goes round the hidden menu items, so the handlers themselves
    // have to refuse.
    view->DeleteJobforSelectedRecordClick();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs")).toInt(), 2);
}

// A monitoring record is a row of the day like the others, but copying has nothing to offer for
// it. The test posts one through the wizard and expects a notice and no new record.
TEST_F(DiaryCommands, CopyingADayOfMonitoringOnlySaysThatNothingCanBeCopied)
{
    // The four rows hang together by their numbers: crop 951 grows on paddock 21 in 2005, and pest
    // 801 is listed for that crop. The wizard entry below uses exactly this paddock and this pest.
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 951, 'Canola', 'Oilseed')"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '2005', 'A', 951, -1, 30, True)"));
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 801, 'Aphids', 1)"));
    Exec(QStringLiteral("INSERT INTO PestList (ClientID, CropID, PestID) VALUES (1, 951, 801)"));
    TTestScript wizard;
    wizard.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& form) {
        ChooseOperation(form, QStringLiteral("Diseases and Pests Monitoring"));
        OnlyThePrimaryPage(form, QStringLiteral("Disease and Pest Counts"));
        SetDate(form, DiaryDay, "rbActual");
        Next(form);
        auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
        // An assertion inside the lambda leaves only the lambda, so the test itself goes on after
        // a failure here.
        ASSERT_NE(areas, nullptr);
        // The node is picked by paddock number, so the choice does not depend on the order of the
        // tree.
        MarkNode(areas->moCroppedAreas, [](const TAreaInfo& area) { return area.PdkID == 21; });
        Next(form);
        auto* page = dynamic_cast<TCmonPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(page, nullptr);
        page->NewRecs->Append();
        page->NewRecs->FieldByName("ProblemID")->SetAsInteger(801);
        page->NewRecs->FieldByName("Reading")->SetAsFloat(4);
        page->NewRecs->Post();
        Finish(form);
        // Finish has saved the record by now; Cancel just closes the wizard.
        FindControl<TButton>(&form, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = DiaryDay;
    ASSERT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    wizard.Verify();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CMonRecs")).toInt(), 1);

    TPadViewForm* view = OpenDiary(DiaryDay);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(GridRecords(view->RecList), 1);
    view->UpdateDiaryCommands();
    // The command is offered for this row although nothing can be copied. That is found out when
    // it is triggered, which is why the notice is needed.
    ASSERT_TRUE(view->CopyRecords->Enabled());
    TTestScript script;
    script.ExpectMessage(QStringLiteral("No Activities were found for copying.")).Answer(mrOk);
    view->CopyRecords->trigger();
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CMonRecs")).toInt(), 1);
}

// The machinery record of 2 March is the control: the change of date must move the two fertiliser
// records and leave that day in the tree.
TEST_F(DiaryCommands, ADateChangeMovesTheViewToTheNewDate)
{
    const int job = PostFertiliser(DiaryDay, {21, 22});
    PostMachinery(EncodeDate(2005, 3, 2), {21}, 2);
    TPadViewForm* view = OpenDiary(DiaryDay);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(GridRecords(view->RecList), 2);

    const TDateTime march20 = EncodeDate(2005, 3, 20);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TPadDateEditForm")).Do([&](TForm& f) {
        auto& form = static_cast<TPadDateEditForm&>(f);
        // One heading row and the two records of the job make three.
        ASSERT_EQ(form.ActivityGrid->RowCount(), 3);
        for (int row : {1, 2}) {
            EXPECT_EQ(form.ActivityGrid->Cells(0, row), QStringLiteral("Fertiliser Applications"));
            EXPECT_EQ(form.ActivityGrid->Cells(1, row), QStringLiteral("Urea"));
        }
        // The order of the two paddocks is left open, so they are compared as a set. Two rows of
        // the same paddock would still fail, because the set would then hold one name.
        EXPECT_EQ(QSet<QString>({form.ActivityGrid->Cells(2, 1), form.ActivityGrid->Cells(2, 2)}), QSet<QString>({"Creek", "Flat"}));
        form.cbRelocate->SetChecked(true);
        form.SelectAllClick();
        form.edTheDate->SetValue(march20);
        // The change is carried out by this button while the form is still open, so the Cancel
        // that closes the form afterwards does not undo it. The relocation question comes up
        // during this click.
        form.Button1->Click();
        EXPECT_TRUE(form.Changed());
    }).Click(QStringLiteral("Cancel"));
    // Registered before the command is triggered, although the question appears in the middle of
    // the form's own step above.
    script.ExpectMessage(QStringLiteral("relocate 2 activities")).Answer(mrYes);
    view->ChangeActivityDates1->trigger();
    script.Verify();

    // CLng turns the date into its day number, 38431 for 20 March 2005. DISTINCT yields a single
    // line only if both records moved to the same day.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT CLng(TheDate) FROM FertRecs WHERE JobNo = %1").arg(job)), QStringList{QString::number(march20)});
    TDateTime shown = 0;
    ASSERT_TRUE(view->GetSelectedDate(shown));
    EXPECT_EQ(shown, march20) << "the view follows the records";
    EXPECT_EQ(GridRecords(view->RecList), 2);
    // Days are listed newest first, so the 20th stands above the 2nd, and the 12th disappears
    // because it has no records left.
    EXPECT_EQ(DateNodes(view), (QStringList{"March", "20-Sun   (Fert)", "2-Wed   (Mach)"})) << "the old day is gone from the tree";
}

// A day with actuals for two paddocks and a plan for one is walked row by row. Convert must be
// enabled exactly on the plan.
TEST_F(DiaryCommands, ConvertOpensTheEditorOnlyOnAPlan)
{
    PostFertiliser(DiaryDay, {21, 22});
    TPadViewForm* view = OpenDiary(DiaryDay);
    ASSERT_NE(view, nullptr);
    // Convert: disabled on an actual; on a plan it opens the editor to convert, and the pending
    // conversion does not outlive the command.
    PostFertiliser(DiaryDay, {21}, "rbPlan");
    // The plan was posted after the diary opened, so the day is asked for again to bring it into
    // the grid.
    view->GotoDate(DiaryDay);
    // Counts the plan rows met, because a loop that came across none would otherwise pass without
    // testing the conversion.
    int plans = 0;
    for (int row = 1; row < view->RecList->RowCount(); ++row) {
        view->RecList->SetRow(row);
        view->UpdateDiaryCommands();
        const TDiaryGridRowInfo* info = view->GetSelectedGridRowInfo();
        ASSERT_NE(info, nullptr);
        // A link of -1 marks a plan, so the button is expected to be disabled on the two actuals,
        // whose link is 0.
        EXPECT_EQ(view->btnConvert->isEnabled(), info->PABRID == -1) << row;
        if (info->PABRID != -1)
            continue;
        // Starts at a value that neither expectation uses, so a form step that did not run is told
        // apart from a conversion of 0.
        int conversionSeen = -1;
        TTestScript script;
        // The pending conversion has to be read while the editor is open, since it is back at 0
        // once the command returns.
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&conversionSeen](TForm&) { conversionSeen = PABRState.ConversionKind; }).Click(QStringLiteral("Cancel"));
        view->btnConvert->Click();
        script.Verify();
        EXPECT_EQ(conversionSeen, 1) << "the editor converts the plan";
        EXPECT_EQ(PABRState.ConversionKind, 0);
        ++plans;
    }
    EXPECT_EQ(plans, 1);
}

} // namespace
