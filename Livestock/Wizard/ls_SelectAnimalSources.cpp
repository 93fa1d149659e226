// Where the animal selection page finds more animals: the identifiers of a file (both lists' menus and
// the "&Import..." of a sale's individual weights and prices), and animals added on the spot.

#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Livestock/Wizard/ls_SelectAnimalParts.h"

#include "Animals/fmBulkAdd.h"
#include "Animals/fmSelectVIDFromCSV.h"
#include "Animals/sa_Global.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace SelectAnimalParts;

namespace {

// The first animal of the list whose visual ID (kind 0) or electronic ID (kind 1), lower-cased, is the
// identifier.
TAnimalObj* AnimalOfIdentifier(const TKeyedAnimalList& animals, int kind, const QString& identifier)
{
    for (int i = 0; i < animals.Count(); ++i) {
        TAnimalObj* a = animals.Animal(i);
        if ((kind == 0 ? a->VisualID : a->ElectronicID).toLower() == identifier)
            return a;
    }
    return nullptr;
}

} // namespace

void TfmSelectAnimal::SelectEarTagsFromFile()
{
    const int mode = SelectionMode();
    QList<TCSVTag> tags;
    int kind = 0, read = 0;
    // Sales offer the columns of weights and prices.
    if (!SelectEarTagsFromCSVEx(&tags, mode == 8 || mode == 10 ? 3 : 0, false, &kind, false, false, &read))
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    lbxLeft->ClearSelection();
    for (const TCSVTag& tag : tags) {
        const QString identifier = tag.Tag.trimmed().toLower();
        TAnimalObj* animal = AnimalOfIdentifier(ModeAnimals(), kind, identifier);
        if (mode != 10)
            for (int i = 0; i < lbxLeft->Count(); ++i) {
                const QString text = lbxLeft->Items()[i];
                const bool match = kind == 0 ? text.section(QLatin1Char(','), 0, 0).trimmed().toLower() == identifier
                                             : animal && ListAnimals()[lbxLeft].values(text).contains(animal);
                if (match) {
                    lbxLeft->SetSelected(i, true);
                    break;
                }
            }
        // An identifier of no animal is passed over.
        if (!animal)
            continue;
        if ((read & 1) && (tag.Read & 1)) {
            animal->Weight = tag.Weight;
            animal->WeightGiven = true;
        }
        if ((read & 2) && (tag.Read & 2)) {
            animal->Price = tag.Price;
            animal->PriceGiven = true;
        }
    }
    // The file's figures stand for themselves: no selling method spreads the row's over them.
    for (const auto& row : SaleRows())
        row->SellingMethod = 0;
    if (mode == 10) {
        LoadSaleDetails();
        RecalcShownSaleRow();
        return;
    }
    IncludeItems(false);
}

void TfmSelectAnimal::AddNewAnimalsClick()
{
    const int mode = SelectionMode();
    // The lists and totals follow whatever happened.
    const auto refresh = qScopeGuard([this] {
        LoadRowAnimals();
        UpdateDetails();
    });
    ShowBulkAddAnimals(mode != 18 && mode != 19);
    // The animals in no mob at the activity's point, the new ones among them.
    TKeyedAnimalList unplaced;
    LoadMobAnimals(SaLocation::None, SaLocation::None, glsWizardData.Sequence, 0, 0, 0, false, false, false, AnyStatus, false, &unplaced,
                   glsWizardData.GetTheDate());
    for (int i = 0; i < unplaced.Count(); ++i)
        if (!JobAnimals().Contains(unplaced.Animal(i)->AnimalID))
            JobAnimals().Add(CloneAnimalObj(unplaced.Animal(i)));
    if (FAssign) {
        LoadAssignableTagAnimals(&JobAnimals());
        return;
    }
    // Only the animals in no mob stay candidates, but a number change keeps the mob's animals (and the
    // dead) that its other lines list, and an edited job its own.
    if (glsWizardData.IsEdit || mode == 1)
        return;
    QList<int> others;
    for (int i = 0; i < JobAnimals().Count(); ++i)
        if (!unplaced.Contains(JobAnimals().Animal(i)->AnimalID))
            others << JobAnimals().Animal(i)->AnimalID;
    for (int animalID : others)
        JobAnimals().Remove(animalID);
}
