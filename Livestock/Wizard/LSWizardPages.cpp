// The pages of the livestock activity wizard, made through one table by page number. A page lives in
// a unit of its own; adding it here (and taking its number out of the not-built pages of
// Shared/Shell/NotImplemented.h) lets the first page offer the activities that need it.

#include "Livestock/Wizard/AgistmentInFrm.h"
#include "Livestock/Wizard/AgistmentSelector.h"
#include "Livestock/Wizard/BirthsFrm.h"
#include "Livestock/Wizard/BirthsSelParents.h"
#include "Livestock/Wizard/CommodityFrm2.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/DeathsQAForm.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MatingFrm.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/OpenGatesFrm.h"
#include "Livestock/Wizard/PregTestFrm.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/EstDeathsFrm.h"
#include "Livestock/Wizard/SplitsFrm.h"
#include "Livestock/Wizard/SuppFeedFrm.h"
#include "Livestock/Wizard/TreatDetailsFrm.h"
#include "Livestock/Wizard/fmPregTestsResult.h"
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Livestock/Wizard/ls_SalesDetails.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"

#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/ProgramOptions.h"

#include <map>

const std::map<int, TLivestockPageFactory>& LivestockPageTable()
{
    static const std::map<int, TLivestockPageFactory> table = [] {
        std::map<int, TLivestockPageFactory> t;
        // Purchases, transfers in and agistment returns.
        for (int page : {107, 113, 124})
            t[page] = [](int) -> TForm* { return new TPurchaseFrm(nullptr); };
        // The mobs of a treatment, production or feeding job, and of a shearing (which posts itself).
        for (int page : {101, 130})
            t[page] = [](int) -> TForm* { return new TSelectTreatMobs(nullptr); };
        t[110] = [](int) -> TForm* { return new TCommodityFrm2(nullptr); };
        t[117] = [](int) -> TForm* { return new TSuppFeedForm(nullptr); };
        t[122] = [](int) -> TForm* { return new TTreatDetailsForm(nullptr); };
        // The treatment of a job whose animals came from a file.
        t[LSPageTreatmentCSV] = [](int) -> TForm* { return new TTreatDetailsFormCSV(nullptr); };
        // The mobs leaving the farm, one line each: sales, transfers out and group transfers.
        for (int page : {105, 114, 125})
            t[page] = [](int) -> TForm* { return new TSelectTreatMobs(nullptr); };
        // Agistment out and away, one line per mob on the same page.
        for (int page : {112, 123})
            t[page] = [](int) -> TForm* { return new TSelectTreatMobs(nullptr); };
        // Moves: the mobs and destinations, then the spread over the destinations.
        t[121] = [](int) -> TForm* { return new TMoveStockFrm(nullptr); };
        t[100] = [](int) -> TForm* { return new TMoveMobfrm(nullptr); };
        // Mob attributes.
        t[129] = [](int) -> TForm* { return new TMobAttribsFrm(nullptr); };
        // Sales details of sales and group transfers out.
        t[119] = [](int) -> TForm* { return new TSalesDetFrm(nullptr); };
        // Births; with individual animals the dams (by mobs) and the newborns' parents.
        t[106] = [](int) -> TForm* { return new TBirthsFrm(nullptr); };
        t[161] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        t[144] = [](int) -> TForm* { return new TfmBirthsSelParents(nullptr); };
        // Matings; with individual animals the animals mating and their pairs.
        t[108] = [](int) -> TForm* { return new TMatingFrm(nullptr); };
        for (int page : {141, 142})
            t[page] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        // Splitting and joining mobs.
        t[127] = [](int) -> TForm* { return new TSplitsForm(nullptr); };
        // Pregnancy tests; with individual animals the females tested and their results.
        t[109] = [](int) -> TForm* { return new TPregTestForm(nullptr); };
        t[145] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        t[146] = [](int) -> TForm* { return new TfmPregTestsResult(nullptr); };
        // The animals of each mob line of an activity with individual animals (the mode follows the page).
        // Only the steps whose chosen animals are posted: moves, treatments and shearing, feeding, sales
        // and transfers out (pregnancy tests, matings and agistment are with their pages). The others
        // (number changes, splits, transfers in, estimated deaths, births) stay out, so their activities
        // are not offered with individual animals in use rather than dropping the animals chosen.
        for (int page : {140, 147, 148, 149, 150, 151, 154, 155})
            t[page] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        // The animals of agistment away and returns, moved to and from the station with their lines.
        for (int page : {152, 153})
            t[page] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        // The animals of splits (156), number changes (159) and estimated deaths (160), written by their
        // mob pages.
        for (int page : {156, 159, 160})
            t[page] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        // The animals of transfers in, line by line (written with the purchases page's lines).
        t[158] = [](int page) -> TForm* { return new TfmSelectAnimal(nullptr, page); };
        // Agistment: the choice of its kind, then agistment in; open gates.
        t[131] = [](int) -> TForm* { return new TfmAgistmentSelector(nullptr); };
        t[111] = [](int) -> TForm* { return new TAgistmentInFrm(nullptr); };
        t[118] = [](int) -> TForm* { return new TOpenGatesFrm(nullptr); };
        // Number changes: many mobs at once for a new job while that option is on, else one mob.
        t[103] = [](int) -> TForm* {
            if (ProgramOptions.LSMultiSelectAlterNum && !glsWizardData.IsEdit)
                return new TDeathsQAForm(nullptr);
            return new TDeathsFrm(nullptr);
        };
        // Estimated deaths.
        t[126] = [](int) -> TForm* { return new TEstDeathsFrm(nullptr); };
        return t;
    }();
    return table;
}
