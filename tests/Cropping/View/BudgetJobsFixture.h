/*
 * Drives the wizard through a script, so that a test's budget jobs are written by the program's
 * own entry code. The scripted steps are set up first and run when ShowPadWizard opens the form;
 * Verify then checks them. A budget has to be added before a job is posted to it, because the
 * job's season is looked up in the budget's record. Budget mode is on only for the length of one
 * post.
 */
#pragma once

#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Shared/CropAreas/JobFaults.h"

// Budgets and their jobs, posted as the wizard posts them in budget mode.
class BudgetJobsFixture : public DiaryActionsFixture {
protected:
    // A monthly budget of the season from the start to the end.
    static void AddBudget(int key, const QString& name, const QString& season, TDateTime start, TDateTime end, int type = 0)
    {
        InsertPABRRecord(1, key, name, ptBudget, start, end, 0, type, season, true);
    }

    // One job posted in the budget's period (its position in the wizard's list of periods): fertiliser
    // over the paddocks when fert, and machinery for the hours (with Sam's labour) when hours > 0.
    void PostBudgetJob(int budget, int period, std::vector<int> paddocks, bool fert, double hours)
    {
        SetBudgetViewMode(true, budget);
        AreaPaddocks = paddocks;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, fert ? QStringLiteral("Fertiliser Applications") : QStringLiteral("Machinery Operations"));
            auto* list = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->Items().Count(); ++i) {
                const QString caption = list->Items()[i];
                const bool wanted = (fert && caption == QStringLiteral("Fertiliser Applications")) || (hours > 0 && caption == QStringLiteral("Machinery Operations"));
                // Only boxes whose state differs are toggled, so the list ends with exactly the
                // wanted activities, whatever was ticked beforehand.
                if (list->Checked(i) != wanted)
                    list->ToggleCheck(i);
            }
            // A zero-based index: in a monthly budget that starts in March 2008, period 2 picks
            // May 2008.
            FindControl<TComboBox>(&wizard, QStringLiteral("cbDates"))->SetItemIndex(period);
            PassAreaPage(wizard);
            if (fert) {
                EnterFertiliser(501, 100);
                // With hours the machinery page follows the fertiliser page; without them
                // fertiliser is the last page and Finish comes next.
                if (hours > 0)
                    Next(wizard);
            }
            if (hours > 0) {
                auto* page = dynamic_cast<TMachPanelForm*>(WizardForm->CurrentForm.data());
                ASSERT_NE(page, nullptr);
                TDataSet* rows = page->NewRecs;
                rows->Append();
                rows->FieldByName("MethodID")->SetAsInteger(301);
                rows->FieldByName("Hours")->SetAsFloat(hours);
                rows->Post();
                page->LabourDlg->Click();
                rows->Post();
            }
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        // LabourDlg is clicked only when there are hours, so the labour form is expected under the
        // same condition.
        if (hours > 0)
            script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
                TDataSet* rows = static_cast<TPickLabourForm&>(form).tbPickRecs;
                rows->Append();
                rows->FieldByName("LabrID")->SetAsInteger(7);
            }).Click(QStringLiteral("OK"));
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        TDateTime shown = Date();
        ShowPadWizard(shown, GetPABRFieldValue(QStringLiteral("Season"), QStringLiteral("PABRID = :ID"), QString(), true, {{"ID", budget}}).toString(), budget);
        script.Verify();
        // A failed ASSERT_NE above leaves only its lambda, so this reset is still reached and
        // later code does not start in budget mode.
        SetBudgetViewMode(false, -999);
    }

};
