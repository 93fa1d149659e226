#pragma once

// Every kind of job the saved-job editor opens, as a person enters it through the wizard with the
// mouse and the keys on the paddocks North and South (and East, a third and smaller one), and opened
// again from the diary with Edit.

#include "tests/Cropping/JobEditor/DiaryRoadFixture.h"

#include <functional>
#include <vector>

using namespace GridDriving;

namespace JobCases {

// A job of one kind as a person enters it on the page of its operation: its item picked by typing part
// of its name and its rate typed (a harvest: a load to a destination).
struct TJobCase {
    const char* Name;
    int RecsID;
    const char* Operation;
    const char* PrimaryPage; // the page's caption in the first page's list, when not the operation's
    bool Cropped;            // the areas are the paddocks' crops
    const char* ItemField;   // none for a harvest's load
    const char* Typed;
    const char* Item;
    const char* RateField;
    const char* Rate;
    // What the job needs first: nothing, a fodder crop growing, the crop sown through the wizard,
    // pasture monitoring switched on, or a machine entered on a second page of the job.
    enum { Nothing, FodderCrop, SownFirst, Pasture, WithMachine } Needs = Nothing;
};

inline const TJobCase Cases[] = {
    {"sowing", 9, "Seeding and Planting", nullptr, false, "VarietyID", "Stro", "Wheat : Stronghold", "SowRate", "80"},
    {"fertiliser", 5, "Fertiliser Applications", nullptr, false, "ConID", "phos", "Superphosphate", "Rate", "100"},
    {"chemical", 3, "Chemical Applications", nullptr, false, "ConID", "knock", "Knockdown", "Rate", "2.5"},
    {"machinery", 10, "Machinery Operations", nullptr, false, "MethodID", "seed", "Tractor and seeder", "Hours", "8.8"},
    {"manual tasks", 6, "Manual Tasks", nullptr, false, "MethodID", "weed", "Hand weeding", "Hours", "11"},
    {"sundries", 14, "Sundry Item Consumption", "Sundries Consumed", false, "ConID", "twi", "Twine", "Quantity", "88"},
    {"irrigation", 4, "Irrigation", nullptr, false, "PumpID", "bor", "Bore", "Hours", "5"},
    {"pests", 17, "Diseases and Pests Monitoring", "Disease and Pest Counts", true, "ProblemID", "phid", "Aphids", "Reading", "5.5"},
    {"harvest", 7, "Harvest Delivery", nullptr, true, nullptr, nullptr, nullptr, nullptr, "176"},
    {"weeds", 16, "Weed Counts", nullptr, true, "ProblemID", "rye", "Ryegrass", "Reading", "12"},
    {"crop observations", 15, "Crop Monitoring", "Crop Observations", true, "ProblemID", "till", "Tillers", "Reading", "300"},
    {"fodder", 11, "Fodder Production", nullptr, true, "VarietyId", "graze", "Sugargraze Forage sorghum", "TotUnits", "88", TJobCase::FodderCrop},
    {"hay", 12, "Hay Production", nullptr, true, nullptr, nullptr, nullptr, "TotUnits", "12", TJobCase::SownFirst},
    {"straw", 13, "Straw Production", nullptr, true, nullptr, nullptr, nullptr, "TotUnits", "9", TJobCase::SownFirst},
    {"pasture", 20, "Pasture Monitoring", nullptr, false, "SpeciesID", "clo", "Clover", "Result", "35", TJobCase::Pasture},
    {"sowing with its machine", 9, "Seeding and Planting", nullptr, false, "VarietyID", "Stro", "Wheat : Stronghold", "SowRate", "80",
     TJobCase::WithMachine},
};

} // namespace JobCases

// The farm of the road tests with a third paddock and an observation item of wheat; the jobs entered
// and opened as a person does.
class JobCasesFixture : public DiaryRoadFixture {
protected:
    using TJobCase = JobCases::TJobCase;

    void SetUp() override
    {
        DiaryRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A third paddock, smaller than the other two.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, 33, 1, 'East', 25, 25, 25, True)"));
        for (const char* season : {"2004", "2005", "2006"})
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 33, '%1')").arg(QString::fromLatin1(season)));
        // An observation item of wheat.
        Exec(QStringLiteral("INSERT INTO CMonItemsMaster (ClientID, ItemID, Item) VALUES (1, 7, 'Tillers')"));
        Exec(QStringLiteral("INSERT INTO CMonItems (ClientID, CropID, ItemID) VALUES (1, 951, 7)"));
    }

    // The job entered through the wizard on the paddocks.
    void EnterJob(const TJobCase& c, const std::vector<int>& paddocks)
    {
        TTestScript script;
        script.ExpectMessage(QString()).Answer(mrYes).Always();
        Run(script, [&](TForm& wizard) {
            QStringList pages{c.PrimaryPage ? QString::fromLatin1(c.PrimaryPage) : QString::fromLatin1(c.Operation)};
            if (c.Needs == TJobCase::WithMachine)
                pages << QStringLiteral("Machinery Operations");
            StartJob(wizard, QString::fromLatin1(c.Operation), pages, EncodeDate(2005, 3, 12));
            auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(areas, nullptr) << "the area page follows the first page";
            for (int pdk : paddocks)
                MarkNode(c.Cropped ? areas->moCroppedAreas : areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = dynamic_cast<TMultiPanelForm*>(WizardForm->CurrentForm.data());
            ASSERT_NE(page, nullptr) << "the page of " << c.Operation << " follows the area page";
            if (c.RecsID == 7) {
                EnterLoad(dynamic_cast<THarvPanelForm*>(page), script, QString::fromLatin1(c.Rate));
            } else if (!c.ItemField) {
                // The page offers the crop's row: its quantity typed.
                TypeInCell(page->Selections, 0, QString::fromLatin1(c.RateField), QString::fromLatin1(c.Rate));
                ClickNavigator(page->DBNavigator1, nbPost);
            } else {
                EnterRow(page, QString::fromLatin1(c.ItemField), QString::fromLatin1(c.Typed), QString::fromLatin1(c.Item), QString::fromLatin1(c.RateField),
                         QString::fromLatin1(c.Rate));
            }
            if (c.Needs == TJobCase::WithMachine) {
                Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
                auto* machine = dynamic_cast<TMachPanelForm*>(WizardForm->CurrentForm.data());
                ASSERT_NE(machine, nullptr) << "the machinery page follows";
                EnterRow(machine, QStringLiteral("MethodID"), QStringLiteral("seeder"), QStringLiteral("Tractor and seeder"), QStringLiteral("Hours"),
                         QStringLiteral("8.8"));
            }
            FinishWithTheMouse(wizard);
        });
    }
    void Prepare(const TJobCase& c, const std::vector<int>& paddocks)
    {
        switch (c.Needs) {
        case TJobCase::FodderCrop:
            Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, HarvestUnit, HarvestUnitPer, Fodder) VALUES (1, 906, "
                                "'Forage sorghum', 'Cereal', 3, 11, True)"));
            for (const auto& [id, name] : {std::pair{9061, "Jumbo"}, std::pair{9062, "Sugargraze"}})
                Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, %1, 906, '%2', True)")
                         .arg(id)
                         .arg(QString::fromLatin1(name)));
            for (int pdk : paddocks)
                Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) SELECT 1, PdkID, '2005', "
                                    "'A', 906, -1, AArea, True FROM PdkStats WHERE PdkID = %1")
                         .arg(pdk));
            break;
        case TJobCase::SownFirst:
            EnterJob(JobCases::Cases[0], paddocks);
            break;
        case TJobCase::Pasture:
            ProgramOptions.Pasture = true;
            SetOperationsAndActivities();
            break;
        default:
            if (c.Cropped)
                for (int pdk : paddocks)
                    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) SELECT 1, PdkID, '2005', "
                                        "'A', 951, 301, AArea, True FROM PdkStats WHERE PdkID = %1")
                             .arg(pdk));
            break;
        }
    }

    // The job opened from the diary's row of its kind with Edit.
    static void EditFromTheDiary(int recsID, const std::function<void(TPadEditRecsForm&)>& step)
    {
        TPadViewForm* view = PadViewForm();
        ASSERT_NE(view, nullptr);
        view->GotoDate(EncodeDate(2005, 3, 12));
        DiaryDriving::EditFromTheDiary(view, recsID, step);
    }
    static TMultiPanelForm* PageOf(TPadEditRecsForm& editor, int recsID)
    {
        for (TPanelForm& p : editor.Pages)
            if (p.RecsID == recsID)
                return dynamic_cast<TMultiPanelForm*>(p.Form);
        return nullptr;
    }
};
