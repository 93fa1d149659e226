/*
 * Posts records by driving the wizard's own pages, so that a test starts from rows the program
 * wrote and not from hand-made inserts. RunWizard scripts the whole walk, from the operation and
 * date over the paddocks to Finish, and calls the given step while the operation's page is
 * showing. PostChemical builds on it: its step enters one chemical record, and afterwards it reads
 * the job number back from the table. The steps reach the current page through the global
 * WizardForm, so they work only while the wizard is open.
 */
#pragma once

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/PickTargetsForm.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"

#include <functional>
#include <vector>

// The diary's dataset with records posted through the wizard in any mode: a herbicide at 10 a litre
// and a weed to target beside the diary's own lists.
class WizardPostFixture : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Added after the base's SetUp, because the rows go into the dataset it prepares.
        AddChemical(601, "Knockdown", 10, 0);
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 701, 'Ryegrass', 2)"));
    }
    // Single quotes in the name are doubled to keep the SQL text whole: Farmer's Mix is written as
    // 'Farmer''s Mix'.
    void AddChemical(int id, const QString& name, double cost, int rateType)
    {
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, "
                            "DefaultRateType, CurrentlyInUse) VALUES (1, %1, '%2', 2, 'H', %3, 6, 6, 2, %4, True)")
                 .arg(id)
                 .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")))
                 .arg(cost)
                 .arg(rateType));
    }

    // Runs the wizard over the paddocks with the operation's own page, filled by the step; the mode's
    // radio button ("rbActual", "rbPlan", "rbRecommendation").
    void RunWizard(const char* operation, const std::vector<int>& paddocks, const std::function<void(TForm&)>& fill, TDateTime date,
                   const char* mode = "rbActual")
    {
        TTestScript script;
        // This step is only stored here and runs once ShowPadWizard below brings up the form, so
        // the script must be complete before that call.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QString::fromLatin1(operation));
            OnlyThePrimaryPage(wizard, QString::fromLatin1(operation));
            SetDate(wizard, date, mode);
            Next(wizard);
            auto* areas = dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(areas, nullptr);
            // Paddocks are marked by their PdkID, one search for each; an empty list marks none.
            for (int pdk : paddocks)
                MarkNode(areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
            Next(wizard);
            fill(wizard);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        TDateTime shown = date;
        // The season is the year of the date, so 12 March 2005 is posted to "2005".
        ShowPadWizard(shown, QString::number(YearOfDate(date)), -999);
        script.Verify();
    }
    // A chemical, litres in all, over the paddocks (with the weed as its target when asked); the job.
    int PostChemical(const std::vector<int>& paddocks, int conID, double litres, TDateTime date, const char* mode = "rbActual", bool target = false)
    {
        RunWizard("Chemical Applications", paddocks, [&](TForm&) {
            auto* page = dynamic_cast<TChemPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr);
            page->NewRecs->Append();
            page->NewRecs->FieldByName("ConID")->SetAsInteger(conID);
            // The litres are the total for the job, not an amount per paddock: 30 over two
            // paddocks is entered once as 30.
            page->NewRecs->FieldByName("TotUnits")->SetAsFloat(litres);
            page->NewRecs->Post();
            if (target) {
                // A second script answers the targets dialog while the wizard's own step is still
                // running. It must be ready before the click on TargetDlg, and the chemical row is
                // posted by then.
                TTestScript targets;
                targets.ExpectForm(QStringLiteral("PickTargetsForm")).Do([](TForm& form) {
                    TDataSet* t = static_cast<TPickTargetsForm&>(form).tbPickRecs;
                    // 701 is the Ryegrass row that SetUp inserted.
                    t->Append();
                    t->FieldByName("TargetID")->SetAsInteger(701);
                    t->Post();
                }).Click(QStringLiteral("OK"));
                page->TargetDlg->Click();
                targets.Verify();
            }
        }, date, mode);
        // The highest job number is taken as the one just posted; with no chemical record at all
        // the result is 0.
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM ChemRecs")).toInt();
    }
};
