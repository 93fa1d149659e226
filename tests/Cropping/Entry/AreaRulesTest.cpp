// The area page's selection rules without the page: worked-area defaults, conflicting selections, the
// crop, cotton and overhead checks, the "Area used?" answer, the one-job choice and the leaving checks
// with their rounding to a tenth, halves to even.

#include "Cropping/Entry/AreaRules.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "src/Platform/Vcl/ModalScript.h"

#include <gtest/gtest.h>
#include <memory>

using namespace AreaRules;

namespace {

std::unique_ptr<TAreaInfo> MakeArea(int PdkID, const char* CropCode, double Size, double Arable, double Cropped,
                                    double Worked, int CropID = -1)
{
    auto area = std::make_unique<TAreaInfo>();
    area->PdkID = PdkID;
    area->CropCode = QString::fromLatin1(CropCode);
    area->CropID = CropID;
    area->Size = Size;
    area->AArea = Arable;
    area->CroppedArea = Cropped;
    area->WorkedArea = Worked;
    area->SeedArea = Arable;
    return area;
}

PadWizard::TOperation Operation(bool UsesPaddocks, bool UsesCroppedAreas, bool UniqueCrops, bool Multiple = true)
{
    PadWizard::TOperation op;
    op.UsesPaddocks = UsesPaddocks;
    op.UsesCroppedAreas = UsesCroppedAreas;
    op.UniqueCrops = UniqueCrops;
    op.MultipleAllowed = Multiple;
    op.NeedArea = true;
    return op;
}

TEST(AreaRules, DefaultWorkedAreas)
{
    struct Case {
        const char* what;
        const char* cropCode;
        double arable, cropped, irrigated, worked;
        bool irrigation, valves;
        double expected;
    };
    const Case cases[] = {
        {"crop in irrigation without irrigated area: arable capped by cropped", "A", 10, 8, 0, 0, true, false, 8},
        {"crop in irrigation with irrigated area below the crop", "A", 10, 8, 5, 0, true, false, 5},
        {"crop outside irrigation without worked area takes the cropped area", "A", 10, 8, 0, 0, false, false, 8},
        {"crop outside irrigation keeps a smaller worked area", "A", 10, 8, 0, 6, false, false, 6},
        {"crop outside irrigation is capped by its cropped area", "A", 10, 8, 0, 9, false, false, 8},
        {"crop by valves keeps its own worked area", "A", 10, 8, 5, 3, true, true, 3},
        {"paddock in irrigation takes its irrigated area", "#", 10, 10, 7, 2, true, false, 7},
        {"paddock in irrigation without irrigated area takes arable", "#", 10, 10, 0, 2, true, false, 10},
        {"paddock outside irrigation keeps its listed worked area", "#", 10, 10, 7, 4, false, false, 4},
        {"paddock without worked area takes arable", "#", 10, 9, 0, 0, false, false, 10},
    };
    for (const Case& c : cases) {
        auto area = MakeArea(1, c.cropCode, 12, c.arable, c.cropped, c.worked, 5);
        area->IrrigatedArea = c.irrigated;
        TAreaEntry entry;
        entry.Irrigation = c.irrigation;
        entry.ValveOperation = c.valves;
        EXPECT_DOUBLE_EQ(DefaultWorkedArea(*area, entry), c.expected) << c.what;
    }
}

TEST(AreaRules, ConflictsBetweenPaddocksAndTheirCrops)
{
    auto paddockP = MakeArea(1, "#", 50, 40, 40, 40);
    auto cropOfP = MakeArea(1, "A", 50, 40, 30, 30, 7);
    auto otherCropOfP = MakeArea(1, "B", 50, 40, 10, 10, 8);
    auto cropOfQ = MakeArea(2, "A", 20, 20, 20, 20, 7);
    EXPECT_TRUE(AreasConflict(*paddockP, *cropOfP, false)) << "a crop of P beside P itself";
    EXPECT_FALSE(AreasConflict(*cropOfP, *otherCropOfP, false)) << "two crops of one paddock";
    EXPECT_FALSE(AreasConflict(*paddockP, *cropOfQ, false)) << "another paddock's crop";
    EXPECT_TRUE(AreasConflict(*paddockP, *cropOfQ, true)) << "a seeding never mixes paddocks and crops";

    TAreaList selected;
    selected.Add(cropOfQ.get());
    selected.Add(paddockP.get());
    EXPECT_EQ(FirstConflictingArea(selected, *cropOfP, false), 1);
    EXPECT_EQ(FirstConflictingArea(selected, *cropOfP, true), 1);
    EXPECT_EQ(FirstConflictingArea(selected, *otherCropOfP, false), 1);
    selected.Clear();
    selected.Add(cropOfQ.get());
    EXPECT_EQ(FirstConflictingArea(selected, *cropOfP, true), -1);
    selected.Clear();
}

TEST(AreaRules, UniqueCropsKeepTheFirstCrop)
{
    const auto unique = Operation(false, true, true);
    auto wheat = MakeArea(1, "A", 10, 10, 10, 10, 11);
    auto moreWheat = MakeArea(2, "A", 10, 10, 10, 10, 11);
    auto barley = MakeArea(3, "A", 10, 10, 10, 10, 12);
    EXPECT_TRUE(CropCheckAccepts(unique, nullptr, *barley)) << "the first area sets the crop";
    EXPECT_TRUE(CropCheckAccepts(unique, wheat.get(), *moreWheat));
    EXPECT_FALSE(CropCheckAccepts(unique, wheat.get(), *barley));
    EXPECT_TRUE(CropCheckAccepts(Operation(true, true, true), wheat.get(), *barley)) << "operations on paddocks";
    EXPECT_TRUE(CropCheckAccepts(Operation(false, true, false), wheat.get(), *barley)) << "without unique crops";
}

TEST(AreaRules, CottonAndOverheadsForceSingleSelection)
{
    const auto delivery = Operation(false, true, true);
    TAreaEntry entry;
    entry.HarvestDelivery = true;
    auto cotton = MakeArea(1, "A", 10, 10, 10, 10, 20);
    cotton->IsCotton = true;
    auto wheat = MakeArea(2, "A", 10, 10, 10, 10, 11);

    TMultipleCheck check = CottonCheck(delivery, entry, true, nullptr, *cotton);
    EXPECT_TRUE(check.Applies);
    EXPECT_TRUE(check.Accepted);
    EXPECT_FALSE(check.MultipleAllowed) << "cotton is delivered one area at a time";
    check = CottonCheck(delivery, entry, true, nullptr, *wheat);
    EXPECT_TRUE(check.MultipleAllowed);
    check = CottonCheck(delivery, entry, false, nullptr, *wheat);
    EXPECT_FALSE(check.MultipleAllowed) << "never more than the operation allowed";
    entry.EditingSaved = true;
    check = CottonCheck(delivery, entry, true, cotton.get(), *wheat);
    EXPECT_FALSE(check.Accepted) << "editing: no other crop beside a cotton area";
    entry.HarvestDelivery = false;
    EXPECT_FALSE(CottonCheck(delivery, entry, true, cotton.get(), *wheat).Applies);

    const auto onPaddocks = Operation(true, true, false);
    TAreaEntry overheads;
    overheads.OverheadsRecorded = true;
    auto centre = MakeArea(3, "#", 0, 0, 0, 0);
    centre->IsOverheads = true;
    auto paddock = MakeArea(4, "#", 10, 10, 10, 10);
    EXPECT_FALSE(OverheadCheck(onPaddocks, overheads, true, nullptr, *centre).MultipleAllowed);
    EXPECT_FALSE(OverheadCheck(onPaddocks, overheads, true, centre.get(), *paddock).MultipleAllowed);
    EXPECT_TRUE(OverheadCheck(onPaddocks, overheads, true, nullptr, *paddock).MultipleAllowed)
        << "with the centre removed several areas are allowed again";
    overheads.OverheadsRecorded = false;
    EXPECT_FALSE(OverheadCheck(onPaddocks, overheads, true, nullptr, *centre).Applies);
}

TEST(AreaRules, AreaUsedAnswersThatAddNothing)
{
    EXPECT_LE(AreaUsedAnswer(true, QStringLiteral("0")), 0);
    EXPECT_LE(AreaUsedAnswer(true, QStringLiteral("abc")), 0);
    EXPECT_LE(AreaUsedAnswer(false, QStringLiteral("12")), 0) << "Cancel";
    EXPECT_DOUBLE_EQ(AreaUsedAnswer(true, QStringLiteral("12.5")), 12.5);
}

TEST(AreaRules, OneJobChoice)
{
    EXPECT_TRUE(OffersOneJobChoice(OpChemical));
    EXPECT_TRUE(OffersOneJobChoice(OpMachinery));
    EXPECT_FALSE(OffersOneJobChoice(OpHarvestDelivery));
    EXPECT_TRUE(OneJobChoiceApplies(3, false));
    EXPECT_FALSE(OneJobChoiceApplies(1, false));
    EXPECT_FALSE(OneJobChoiceApplies(3, true)) << "a conversion keeps its jobs";
}

TEST(AreaRules, LeavingChecks)
{
    struct Case {
        const char* what;
        int operation;
        const char* cropCode;
        double size, arable, cropped, worked;
        bool editing;
        TAreaCheck::TKind expected;
        const char* messagePart;
    };
    const Case cases[] = {
        {"seeding cropped 10.04 on arable 10.0", OpSeeding, "A", 12, 10.0, 10.04, 10.04, false, TAreaCheck::Pass, ""},
        {"seeding cropped 10.06 on arable 10.0", OpSeeding, "A", 12, 10.0, 10.06, 10.06, false, TAreaCheck::Warning,
         "The Cropped area you have entered is greater than the Arable area of 10 ha"},
        {"seeding cropped 10.05 rounds to even", OpSeeding, "A", 12, 10.0, 10.05, 10.0, false, TAreaCheck::Pass, ""},
        {"seeding cropped 10.15 rounds up to even", OpSeeding, "A", 12, 10.1, 10.15, 10.0, false, TAreaCheck::Warning,
         "greater than the Arable area of 10.1 ha"},
        {"seeding worked over the paddock", OpSeeding, "A", 12, 14, 10, 12.5, false, TAreaCheck::Warning,
         "The area you have entered of 12.5 ha is greater than Paddock area of 12 ha"},
        {"seeding without cropped area", OpSeeding, "A", 12, 10, 0, 5, false, TAreaCheck::Error,
         "Please specify the Cropped Area before proceeding.\n\nPlease try again."},
        {"worked area 0", OpChemical, "A", 12, 10, 10, 0, false, TAreaCheck::Error,
         "Please specify the Worked Area before proceeding."},
        {"worked 16 on a crop of 10", OpChemical, "A", 40, 40, 10, 16, false, TAreaCheck::Warning,
         "The area you have entered of 16 ha is greater than 1.5 times the Cropped area of 10 ha"},
        {"worked 15 on a crop of 10", OpChemical, "A", 40, 40, 10, 15, false, TAreaCheck::Pass, ""},
        {"paddock over its maximum workable area", OpChemical, "#", 40, 30, 30, 30.2, false, TAreaCheck::Warning,
         "is greater than the \"Maximum Workable\" area of 30 ha"},
        {"paddock over it while editing", OpChemical, "#", 40, 30, 30, 30.2, true, TAreaCheck::Pass, ""},
    };
    for (const Case& c : cases) {
        auto area = MakeArea(1, c.cropCode, c.size, c.arable, c.cropped, c.worked, 5);
        TAreaEntry entry;
        entry.OperationID = c.operation;
        entry.Seeding = c.operation == OpSeeding;
        entry.EditingSaved = c.editing;
        const TAreaCheck check = CheckSelectedArea(*area, entry, QStringLiteral("ha"), QStringLiteral("Paddock"));
        EXPECT_EQ(check.Kind, c.expected) << c.what << ": " << check.Message.toStdString();
        EXPECT_TRUE(check.Message.contains(QString::fromLatin1(c.messagePart))) << c.what << ": " << check.Message.toStdString();
    }
    auto dry = MakeArea(1, "A", 12, 10, 10, 0, 5);
    TAreaEntry irrigation;
    irrigation.Irrigation = true;
    irrigation.OperationID = OpIrrigation;
    EXPECT_TRUE(CheckSelectedArea(*dry, irrigation, "ha", "Paddock").Message.contains("Irrigated Area"));
}

TEST(AreaRules, ValidateAreasAsksAndStops)
{
    TAreaEntry entry;
    entry.OperationID = OpChemical;
    EXPECT_TRUE(ValidateAreas(nullptr, false, entry, "Areas", "ha", "Paddock")) << "no area needed";
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage("Please select at least one area before proceeding.").Answer(mrOk);
        TAreaList empty;
        EXPECT_FALSE(ValidateAreas(&empty, true, entry, "Areas", "ha", "Paddock"));
        script.Verify();
    }
    auto fine = MakeArea(1, "A", 40, 40, 10, 10, 5);
    auto large = MakeArea(2, "A", 40, 40, 10, 16, 5);
    auto none = MakeArea(3, "A", 40, 40, 10, 0, 5);
    TAreaList areas;
    areas.Add(fine.get());
    areas.Add(large.get());
    areas.Add(none.get());
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage("1.5 times the Cropped area").Answer(mrNo);
        EXPECT_FALSE(ValidateAreas(&areas, true, entry, "Areas", "ha", "Paddock")) << "No to the warning stays";
        script.Verify();
    }
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage("Do you wish to proceed?").Answer(mrYes);
        script.ExpectMessage("Please specify the Worked Area").Answer(mrOk);
        EXPECT_FALSE(ValidateAreas(&areas, true, entry, "Areas", "ha", "Paddock")) << "the third area has no area";
        script.Verify();
    }
    none->WorkedArea = 5;
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage("Do you wish to proceed?").Answer(mrYes);
        EXPECT_TRUE(ValidateAreas(&areas, true, entry, "Areas", "ha", "Paddock"));
        script.Verify();
    }
    areas.Clear();
}

} // namespace
