// What the measured items install when the livestock library is loaded: the routines the shell calls
// and the main-window command of the set-up screen.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool TraitsRegistered = [] {
    TTraitRoutines routines;
    routines.CreateLambPlanSet = &CreateLambPlanDefinitions;
    routines.ShowTraitSetup = &ShowTraitSetup;
    SetTraitRoutines(std::move(routines));
    // "Individual Animal Traits, Tasks, Weights, Breed Values and Indexes...": the set-up screen.
    RegisterAreaCommand(QStringLiteral("SATraitTaskFormulaClick"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowTraitSetup(0); }); });
    return true;
}();

} // namespace
