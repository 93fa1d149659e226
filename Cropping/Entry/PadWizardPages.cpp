// The pages of the paddock activity wizard, made through one table by activity.

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CmonPanelForm.h"
#include "Cropping/Entry/FertPanelForm.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/ManuPanel.h"
#include "Cropping/Entry/PastureMonitoring.h"
#include "Cropping/Entry/SundPanel.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/Shell/NotImplemented.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <map>

namespace {

enum TPageKind { pkNone, pkBuilt, pkNotBuilt };

struct TPageEntry {
    TPageKind Kind = pkNone;
    TActivityPageFactory Make;
};

// The table: every activity that has a page, with the page's maker while its area is built.
std::map<int, TPageEntry>& PageTable()
{
    static std::map<int, TPageEntry> table = [] {
        std::map<int, TPageEntry> t;
        // The item pages of areas not built yet.
        for (int id : {1, 8, 10, 11, 14, 15})
            t[id] = {pkNotBuilt, {}};
        t[0] = {pkBuilt, [](int) -> TForm* { return new TAreaPanelForm(nullptr); }};
        t[3] = {pkBuilt, [](int) -> TForm* { return new TChemPanelForm(nullptr); }};
        t[7] = {pkBuilt, [](int) -> TForm* { return new TFertPanelForm(nullptr); }};
        t[12] = {pkBuilt, [](int) -> TForm* { return new TMachPanelForm(nullptr); }};
        t[9] = {pkBuilt, [](int) -> TForm* { return new TManuPanelForm(nullptr); }};
        t[16] = {pkBuilt, [](int) -> TForm* { return new TSundPanelForm(nullptr); }};
        t[27] = {pkBuilt, [](int) -> TForm* { return new TPastureMonitoringForm(nullptr); }};
        for (int id : {6, 17, 18, 20, 29})
            t[id] = {pkBuilt, [](int activity) -> TForm* { return new TCmonPanelForm(nullptr, activity); }};
        return t;
    }();
    return table;
}

std::map<int, TActivityPageFactory>& Overrides()
{
    static std::map<int, TActivityPageFactory> overrides;
    return overrides;
}

} // namespace

void SetActivityPageFactory(int ActivityID, const TActivityPageFactory& factory)
{
    if (factory)
        Overrides()[ActivityID] = factory;
    else
        Overrides().erase(ActivityID);
}

TForm* CreateActivityPage(int ActivityID)
{
    const auto over = Overrides().find(ActivityID);
    if (over != Overrides().end())
        return over->second(ActivityID);
    const auto it = PageTable().find(ActivityID);
    if (it == PageTable().end())
        return nullptr;
    if (it->second.Kind == pkNotBuilt) {
        ShowNotBuiltWizardPage(ActivityID);
        Abort();
    }
    return it->second.Make(ActivityID);
}
