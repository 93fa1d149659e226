#include "Cropping/Entry/AreaRules.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace AreaRules {

namespace {

bool IsWholePaddock(const TAreaInfo& Area) { return Area.CropCode == QLatin1String("#"); }

} // namespace

double DefaultWorkedArea(const TAreaInfo& Area, const TAreaEntry& Entry)
{
    double worked = Area.WorkedArea;
    const bool irrigation = Entry.Irrigation && !Entry.ValveOperation;
    if (IsWholePaddock(Area)) {
        if (irrigation)
            worked = Area.IrrigatedArea;
        if (!(worked > 0))
            worked = Area.AArea;
        return worked;
    }
    if (irrigation) {
        worked = Area.IrrigatedArea;
        if (!(worked > 0))
            worked = Area.AArea;
    }
    if (Area.CroppedArea > 0 && Area.CroppedArea < worked)
        worked = Area.CroppedArea;
    if (!(worked > 0))
        worked = Area.CroppedArea;
    return worked;
}

bool AreasConflict(const TAreaInfo& Selected, const TAreaInfo& Added, bool Seeding)
{
    if (IsWholePaddock(Selected) == IsWholePaddock(Added))
        return false;
    return Seeding || Selected.PdkID == Added.PdkID;
}

int FirstConflictingArea(const TAreaList& Selected, const TAreaInfo& Added, bool Seeding)
{
    for (int i = 0; i < Selected.Count(); ++i)
        if (AreasConflict(*Selected.GetItem(i), Added, Seeding))
            return i;
    return -1;
}

bool CropCheckApplies(const PadWizard::TOperation& Operation)
{
    return Operation.UniqueCrops && Operation.UsesCroppedAreas && !Operation.UsesPaddocks;
}

bool CropCheckAccepts(const PadWizard::TOperation& Operation, const TAreaInfo* First, const TAreaInfo& Added)
{
    if (!CropCheckApplies(Operation) || First == nullptr)
        return true;
    return First->CropID == Added.CropID;
}

TMultipleCheck CottonCheck(const PadWizard::TOperation& Operation, const TAreaEntry& Entry, bool SavedMultipleAllowed,
                           const TAreaInfo* First, const TAreaInfo& Added)
{
    TMultipleCheck result;
    result.MultipleAllowed = Operation.MultipleAllowed;
    if (!Entry.HarvestDelivery || !CropCheckApplies(Operation))
        return result;
    result.Applies = true;
    if (Entry.EditingSaved) {
        result.Accepted = !(First != nullptr && First->IsCotton && !Added.IsCotton);
        return result;
    }
    result.MultipleAllowed = SavedMultipleAllowed && !Added.IsCotton && !(First != nullptr && First->IsCotton);
    return result;
}

TMultipleCheck OverheadCheck(const PadWizard::TOperation& Operation, const TAreaEntry& Entry, bool SavedMultipleAllowed,
                             const TAreaInfo* First, const TAreaInfo& Added)
{
    TMultipleCheck result;
    result.MultipleAllowed = Operation.MultipleAllowed;
    if (!Entry.OverheadsRecorded || !Operation.UsesPaddocks)
        return result;
    result.Applies = true;
    result.MultipleAllowed = SavedMultipleAllowed && !Added.IsOverheads && !(First != nullptr && First->IsOverheads);
    return result;
}

double AreaUsedAnswer(bool Accepted, const QString& Text)
{
    if (!Accepted)
        return -1;
    return SafeStrToFloat(Text.trimmed(), -1);
}

bool OffersOneJobChoice(int OperationID)
{
    switch (OperationID) {
    case OpManualTasks:
    case OpSundryItems:
    case OpChemical:
    case OpSeeding:
    case OpFertiliser:
    case OpIrrigation:
    case OpMachinery:
        return true;
    default:
        return false;
    }
}

bool OneJobChoiceApplies(int AreaCount, bool Conversion) { return AreaCount > 1 && !Conversion; }

double RoundTenthHalfEven(double Value)
{
    if (!std::isfinite(Value))
        return Value;
    // Rounded as written (15 significant digits), so 10.05 is a half and goes to 10.0.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", Value * 10);
    return std::nearbyint(std::strtod(buf, nullptr)) / 10;
}

TAreaCheck CheckSelectedArea(const TAreaInfo& Area, const TAreaEntry& Entry, const QString& Unit,
                             const QString& PaddockTerm)
{
    auto error = [](const QString& what) {
        return TAreaCheck{TAreaCheck::Error, Format(QStringLiteral("Please specify the %s before proceeding."), {what}) +
                                                 QStringLiteral("\n\nPlease try again.")};
    };
    auto warning = [](const QString& message) { return TAreaCheck{TAreaCheck::Warning, message}; };

    if (Area.WorkedArea == 0)
        return error(Entry.Irrigation ? QStringLiteral("Irrigated Area") : QStringLiteral("Worked Area"));
    if (Entry.OperationID == OpSeeding) {
        if (Area.CroppedArea == 0)
            return error(QStringLiteral("Cropped Area"));
        if (RoundTenthHalfEven(Area.CroppedArea) > RoundTenthHalfEven(Area.AArea))
            return warning(Format(QStringLiteral("The %s area you have entered is greater than the Arable area of %g %s"),
                                  {QStringLiteral("Cropped"), Area.AArea, Unit}));
        if (RoundTenthHalfEven(Area.WorkedArea) > RoundTenthHalfEven(Area.Size))
            return warning(Format(QStringLiteral("The area you have entered of %g %s is greater than %s area of %g %s"),
                                  {Area.WorkedArea, Unit, PaddockTerm, Area.Size, Unit}));
        return {};
    }
    if (IsWholePaddock(Area)) {
        if (!Entry.EditingSaved && RoundTenthHalfEven(Area.WorkedArea) > RoundTenthHalfEven(Area.SeedArea))
            return warning(Format(QStringLiteral("The area you have entered of %g %s is greater than the \"Maximum "
                                                 "Workable\" area of %g %s"),
                                  {Area.WorkedArea, Unit, Area.SeedArea, Unit}));
        return {};
    }
    if (Area.WorkedArea > 1.5 * Area.CroppedArea)
        return warning(Format(QStringLiteral("The area you have entered of %g %s is greater than 1.5 times the Cropped "
                                             "area of %g %s"),
                              {Area.WorkedArea, Unit, Area.CroppedArea, Unit}));
    return {};
}

bool ValidateAreas(const TAreaList* Areas, bool NeedArea, const TAreaEntry& Entry, const QString& Caption,
                   const QString& Unit, const QString& PaddockTerm)
{
    if (!NeedArea)
        return true;
    if (Areas == nullptr || Areas->Count() == 0) {
        ShowInfoMessage(Caption, QStringLiteral("Please Note"),
                        QStringLiteral("Please select at least one area before proceeding."));
        return false;
    }
    for (int i = 0; i < Areas->Count(); ++i) {
        const TAreaCheck check = CheckSelectedArea(*Areas->GetItem(i), Entry, Unit, PaddockTerm);
        if (check.Kind == TAreaCheck::Error) {
            ShowInfoMessage(Caption, QStringLiteral("Please Note"), check.Message);
            return false;
        }
        if (check.Kind == TAreaCheck::Warning
            && AskYesNoDefaultYes(Caption, QStringLiteral("Confirmation"),
                                  check.Message + QStringLiteral("\n\nDo you wish to proceed?"))
                   != TavMsgYes)
            return false;
    }
    return true;
}

} // namespace AreaRules
