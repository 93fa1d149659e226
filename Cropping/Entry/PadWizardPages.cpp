// The pages of the paddock activity wizard, made through one table by activity.

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CmonPanelForm.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/FertPanelForm.h"
#include "Cropping/Entry/HarvOtherPanel.h"
#include "Cropping/Entry/HarvPanel.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/ManuPanel.h"
#include "Cropping/Entry/PastureMonitoring.h"
#include "Cropping/Entry/SundPanel.h"
#include "Cropping/Entry/PadWizard.h"

#include <map>

namespace {

// The table: every activity that has a page, with the page's maker.
std::map<int, TActivityPageFactory>& PageTable()
{
    // A function-local static is built on the first call and kept afterwards, so every caller
    // shares one table. A caller that runs during the start-up of another source file still finds
    // it filled.
    static std::map<int, TActivityPageFactory> table = [] {
        std::map<int, TActivityPageFactory> t;
        t[0] = [](int) -> TForm* { return new TAreaPanelForm(nullptr); };
        t[3] = [](int) -> TForm* { return new TChemPanelForm(nullptr); };
        t[7] = [](int) -> TForm* { return new TFertPanelForm(nullptr); };
        t[12] = [](int) -> TForm* { return new TMachPanelForm(nullptr); };
        t[9] = [](int) -> TForm* { return new TManuPanelForm(nullptr); };
        t[14] = [](int) -> TForm* { return new THarvPanelForm(nullptr); };
        // These ids share one form class, so the maker passes the activity on and the form can
        // tell which one it serves. The makers that ignore their argument belong to forms with a
        // single activity. No form gets an owner here, so its lifetime is up to the caller.
        for (int id : {1, 8, 10})
            t[id] = [](int activity) -> TForm* { return new THarvOtherPanelForm(nullptr, activity); };
        t[11] = [](int) -> TForm* { return new TIrriPanelForm(nullptr); };
        t[15] = [](int) -> TForm* { return new TCropPanelForm(nullptr); };
        t[16] = [](int) -> TForm* { return new TSundPanelForm(nullptr); };
        t[27] = [](int) -> TForm* { return new TPastureMonitoringForm(nullptr); };
        for (int id : {6, 17, 18, 20, 29})
            t[id] = [](int activity) -> TForm* { return new TCmonPanelForm(nullptr, activity); };
        return t;
    }();
    return table;
}

// Kept apart from the page table so that erasing an entry here uncovers the table's own maker
// again.
std::map<int, TActivityPageFactory>& Overrides()
{
    static std::map<int, TActivityPageFactory> overrides;
    return overrides;
}

} // namespace

void SetActivityPageFactory(int ActivityID, const TActivityPageFactory& factory)
{
    // An empty std::function tests false. Erasing an id that has no entry does nothing, so a reset
    // can be repeated.
    if (factory)
        Overrides()[ActivityID] = factory;
    else
        Overrides().erase(ActivityID);
}

TForm* CreateActivityPage(int ActivityID)
{
    // A registered maker wins: with one set for 3, TChemPanelForm is not made. An id in neither
    // map, such as 2, gives nullptr.
    const auto over = Overrides().find(ActivityID);
    if (over != Overrides().end())
        return over->second(ActivityID);
    const auto it = PageTable().find(ActivityID);
    if (it == PageTable().end())
        return nullptr;
    return it->second(ActivityID);
}
