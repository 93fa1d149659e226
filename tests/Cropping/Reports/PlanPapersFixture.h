/*
 * Registers a previewer that turns each printed report into page text, and drives the job wizard
 * to post planned chemical jobs for those reports. SetUp adds the stock and weeds, saves the
 * global options and flags, and only then changes them; TearDown puts them back, so nothing leaks
 * into the next test. A test calls PostSpray for a job number, prints with it, then reads the
 * caught text, which the next preview overwrites.
 */
#pragma once

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/PickTargetsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"

#include <vector>

// Planned jobs posted through the wizard on the diary's dataset (Creek 30 ha, Flat and Hill 10 ha
// each), with a herbicide and a wetting agent in litres, two weeds to target, and every report the
// jobs print caught as the text of its pages.
class PlanPapersFixture : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be checked
        // for here before the inserts rely on its data.
        if (HasFatalFailure())
            return;
        // PostSpray recognises 601 by number as the product that takes weed targets, so the two
        // must stay in step.
        for (const auto& [id, name, type, cost] : {std::tuple{601, "Knockdown", "H", 10.0}, std::tuple{602, "Wetter", "A", 5.0}})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, "
                                "DefaultRateType, CurrentlyInUse) VALUES (1, %1, '%2', 2, '%3', %4, 6, 6, 1, 0, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), QString::fromLatin1(type))
                     .arg(cost));
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 701, 'Ryegrass', 2)"));
        Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, 702, 'Wild Oats', 2)"));
        // Both globals are copied before ChemicalsBAndC is switched on below; saving later would
        // make TearDown restore the changed value.
        SavedOptions = ProgramOptions;
        SavedFlags = ProgramFlags;
        ProgramOptions.ChemicalsBAndC = true;
        // Cleared here and again in TearDown, so a test neither inherits budget state nor passes
        // it on.
        PABRState = TPABRState();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            pages.clear();
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                pages.append(r.Pages->PageText(i));
            text = pages.join(QLatin1Char('\n'));
            // The path is read at the moment of each preview, so a test must set it before
            // printing; a second preview exports to the same path.
            if (!pdfFile.isEmpty())
                ExportQRReport(*r.Pages, qefPdf, pdfFile);
            ++previews;
        });
    }
    void TearDown() override
    {
        // The fixture's own changes are undone before the base class tears down, the reverse of
        // SetUp.
        RegisterPreviewClass(old);
        ProgramOptions = SavedOptions;
        ProgramFlags = SavedFlags;
        PABRState = TPABRState();
        DiaryActionsFixture::TearDown();
    }

    struct Product {
        int ConID;
        double Rate;
    };
    struct Spray {
        // A test names only what it varies: with {} the band and configuration stay at 100
        // percent, and water rate and tank volume at 0.
        double WaterRate = 0, TankVolume = 0, BandPC = 100, ConfigPC = 100;
    };
    // One planned spray job of the products over the paddocks, linked as one job; its job number.
    int PostSpray(std::vector<int> paddocks, const std::vector<Product>& products, const Spray& spray, bool targets = true,
                  TDateTime date = EncodeDate(2005, 3, 12))
    {
        TTestScript script;
        // These steps are only stored here and run once ShowPadWizard opens the form. A failed
        // ASSERT inside leaves the lambda alone, so PostSpray still goes on to Verify and the
        // query.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ChooseOperation(wizard, QStringLiteral("Chemical Applications"));
            OnlyThePrimaryPage(wizard, QStringLiteral("Chemical Applications"));
            SetDate(wizard, date, "rbPlan");
            Next(wizard);
            // The current page is fetched afresh after each Next, and the cast yields null when
            // the wizard stands on a different page.
            auto* area = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(area, nullptr);
            for (int pdk : paddocks)
                MarkNode(area->moUnCroppedAreas, [pdk](const TAreaInfo& a) { return a.PdkID == pdk; });
            Next(wizard);
            auto* page = WizardForm ? dynamic_cast<TChemPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr) << "the chemical page follows the area page";
            TDataSet* s = page->ChemRecsSprayWork;
            for (const auto& [field, value] : {std::pair{"BandPc", spray.BandPC}, std::pair{"ConfigPc", spray.ConfigPC},
                                               std::pair{"TankVolume", spray.TankVolume}, std::pair{"WaterRate", spray.WaterRate}}) {
                // Post ends the edit, so each of the four values needs its own Edit; a dataset
                // already being edited or inserted into is used as it is.
                if (s->State() == dsBrowse)
                    s->Edit();
                s->FieldByName(QString::fromLatin1(field))->SetAsFloat(value);
                s->Post();
            }
            TDataSet* rows = page->NewRecs;
            for (const Product& p : products) {
                rows->Append();
                rows->FieldByName("ConID")->SetAsInteger(p.ConID);
                rows->FieldByName("Rate")->SetAsFloat(p.Rate);
                rows->Post();
                // Targets are picked only once the product's row is posted, and both weeds, 701
                // and 702, are added to it.
                if (targets && p.ConID == 601) {
                    TTestScript pick;
                    pick.ExpectForm(QStringLiteral("PickTargetsForm")).Do([](TForm& form) {
                        TDataSet* t = static_cast<TPickTargetsForm&>(form).tbPickRecs;
                        for (int id : {701, 702}) {
                            t->Append();
                            t->FieldByName("TargetID")->SetAsInteger(id);
                            t->Post();
                        }
                    }).Click(QStringLiteral("OK"));
                    // Puts the cursor back on the herbicide's row, since the target dialog is
                    // opened from the page's current record.
                    rows->Locate(QStringLiteral("ConID"), p.ConID);
                    page->TargetDlg->Click();
                    pick.Verify();
                }
            }
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        TDateTime shown = date;
        // The season is the year of the job's date: the default 12 March 2005 gives "2005".
        ShowPadWizard(shown, QString::number(YearOfDate(date)), -999);
        script.Verify();
        // Takes the highest number in the table as the job just posted, which holds while new jobs
        // are numbered above existing ones.
        return Scalar(QStringLiteral("SELECT MAX(JobNo) FROM ChemRecs")).toInt();
    }

    TProgramOptions SavedOptions;
    TProgramFlags SavedFlags;
    TQRPreviewer old;
    // Page texts of the latest preview only, counted from 0; text holds the same pages joined by
    // line breaks.
    QStringList pages;
    QString text;
    // Runs on over the whole test and is not reset by a new preview, unlike pages and text.
    int previews = 0;
    // When set, each preview's pages are also written to this PDF file.
    QString pdfFile;
};
