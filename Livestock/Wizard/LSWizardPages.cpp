// The pages of the livestock activity wizard, made through one table by page number. A page lives in
// a unit of its own; adding it here (and taking its number out of the not-built pages of
// Shared/Shell/NotImplemented.h) lets the first page offer the activities that need it.

#include "Livestock/Wizard/CommodityFrm2.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/SuppFeedFrm.h"
#include "Livestock/Wizard/TreatDetailsFrm.h"

#include <map>

const std::map<int, TLivestockPageFactory>& LivestockPageTable()
{
    static const std::map<int, TLivestockPageFactory> table = [] {
        std::map<int, TLivestockPageFactory> t;
        // Purchases and transfers in (agistment returns, page 124, need the agisted-mob picker).
        for (int page : {107, 113})
            t[page] = [](int) -> TForm* { return new TPurchaseFrm(nullptr); };
        // The mobs of a treatment, production or feeding job, and of a shearing (which posts itself).
        for (int page : {101, 130})
            t[page] = [](int) -> TForm* { return new TSelectTreatMobs(nullptr); };
        t[110] = [](int) -> TForm* { return new TCommodityFrm2(nullptr); };
        t[117] = [](int) -> TForm* { return new TSuppFeedForm(nullptr); };
        t[122] = [](int) -> TForm* { return new TTreatDetailsForm(nullptr); };
        return t;
    }();
    return table;
}
