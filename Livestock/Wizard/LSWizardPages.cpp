// The pages of the livestock activity wizard, made through one table by page number. A page lives in
// a unit of its own; adding it here (and taking its number out of the not-built pages of
// Shared/Shell/NotImplemented.h) lets the first page offer the activities that need it.

#include "Livestock/Wizard/CommodityFrm2.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/SuppFeedFrm.h"
#include "Livestock/Wizard/TreatDetailsFrm.h"
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Livestock/Wizard/ls_SalesDetails.h"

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
        // The mobs leaving the farm, one line each: sales, transfers out and group transfers.
        for (int page : {105, 114, 125})
            t[page] = [](int) -> TForm* { return new TSelectTreatMobs(nullptr); };
        // Moves: the mobs and destinations, then the spread over the destinations.
        t[121] = [](int) -> TForm* { return new TMoveStockFrm(nullptr); };
        t[100] = [](int) -> TForm* { return new TMoveMobfrm(nullptr); };
        // Mob attributes.
        t[129] = [](int) -> TForm* { return new TMobAttribsFrm(nullptr); };
        // Sales details of sales and group transfers out.
        t[119] = [](int) -> TForm* { return new TSalesDetFrm(nullptr); };
        return t;
    }();
    return table;
}
