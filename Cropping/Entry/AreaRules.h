#pragma once

#include <QString>

class TAreaInfo;
class TAreaList;
namespace PadWizard {
class TOperation;
}

// The rules of the area page's selection, apart from the page: which areas may be chosen together,
// the worked area an added area gets, and the per-area size checks before the page may be left.
// The area page (AreaPanel) calls them; tests call them without a form.
namespace AreaRules {

// Operations the rules name.
constexpr int OpManualTasks = 1138;
constexpr int OpSundryItems = 1139;
constexpr int OpChemical = 1143;
constexpr int OpSeeding = 1144;
constexpr int OpFertiliser = 1145;
constexpr int OpIrrigation = 1147;
constexpr int OpHarvestDelivery = 1151;
constexpr int OpMachinery = 1152;

// What the rules need to know of the entry besides the areas.
struct TAreaEntry {
    int OperationID = 0;
    bool Seeding = false;        // seeding operation with the seeding page in the wizard
    bool Irrigation = false;     // irrigation operation with the irrigation page in the wizard
    bool ValveOperation = false; // areas are chosen through irrigation valves
    bool HarvestDelivery = false;
    bool EditingSaved = false;   // the entry edits a saved job
    bool Conversion = false;     // the entry converts a plan or recommendation
    bool OverheadsRecorded = false;
};

// The worked area an area gets when it is added: in an irrigation operation (not by valves) its
// irrigated area, or its arable area without one; a crop area is capped by its cropped area and takes
// the cropped area when it would have none. A whole paddock without a positive worked area takes its
// arable area.
double DefaultWorkedArea(const TAreaInfo& Area, const TAreaEntry& Entry);

// Whether two areas may not be selected together: exactly one is a whole paddock and, outside a
// seeding, both lie in the same paddock.
bool AreasConflict(const TAreaInfo& Selected, const TAreaInfo& Added, bool Seeding);
// The first selected area the added one conflicts with; -1 when none.
int FirstConflictingArea(const TAreaList& Selected, const TAreaInfo& Added, bool Seeding);

// The crop check: with unique crops (cropped areas, not paddocks) an area joins only a selection that
// is empty or whose first area has the same crop.
bool CropCheckApplies(const PadWizard::TOperation& Operation);
bool CropCheckAccepts(const PadWizard::TOperation& Operation, const TAreaInfo* First, const TAreaInfo& Added);

// The cotton check of a harvest delivery with unique crops: while editing, an area that is not cotton
// may not join a first area that is (Accepted false); otherwise several areas are allowed only when the
// saved setting allows them and neither area is cotton.
struct TMultipleCheck {
    bool Applies = false;
    bool Accepted = true;
    bool MultipleAllowed = true;
};
TMultipleCheck CottonCheck(const PadWizard::TOperation& Operation, const TAreaEntry& Entry, bool SavedMultipleAllowed,
                           const TAreaInfo* First, const TAreaInfo& Added);
// The overhead check (general overheads recorded, operation on paddocks): several areas are allowed
// only when the saved setting allows them and neither area is an overheads centre.
TMultipleCheck OverheadCheck(const PadWizard::TOperation& Operation, const TAreaEntry& Entry, bool SavedMultipleAllowed,
                             const TAreaInfo* First, const TAreaInfo& Added);

// The answer to "Area used?": the number typed, or -1 when cancelled or not a number; only an answer
// above 0 adds the area.
double AreaUsedAnswer(bool Accepted, const QString& Text);

// The operations that offer one job per area ("Link all areas as one Job").
bool OffersOneJobChoice(int OperationID);
// Whether the choice applies: more than one area and the entry is not a conversion.
bool OneJobChoiceApplies(int AreaCount, bool Conversion);

// The leaving checks of one area: nothing, an error that keeps the page, or a warning the user may
// pass by.
struct TAreaCheck {
    enum TKind { Pass, Error, Warning };
    TKind Kind = Pass;
    QString Message;
};
// Rounds to one decimal with halves to the even neighbour, as the size checks compare.
double RoundTenthHalfEven(double Value);
// The first failing test of the area (worked area 0; in a seeding the cropped area 0, cropped over
// arable, worked over the paddock's total; else a whole paddock over its maximum workable area when not
// editing, a crop area over 1.5 times its cropped area). The unit and the paddock term fill the texts.
TAreaCheck CheckSelectedArea(const TAreaInfo& Area, const TAreaEntry& Entry, const QString& Unit,
                             const QString& PaddockTerm);

// The checks over the areas in order: an empty list stops with a note (unless no area is needed), an
// error stops with a note, a warning asks whether to proceed. True when the page may be left. Boxes
// carry the caption given.
bool ValidateAreas(const TAreaList* Areas, bool NeedArea, const TAreaEntry& Entry, const QString& Caption,
                   const QString& Unit, const QString& PaddockTerm);

} // namespace AreaRules
