// The animal lists of a running livestock activity: the mob lines of its pages, the working animals,
// the animals of an edited job, and the mob groups of loose animals.

#include "Animals/sa_Global.h"

#include "Animals/sa_Rows.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/kxDBTables.h"

#include <QScopeGuard>
#include <QSet>
#include <cmath>

using namespace SaRows;

namespace {

std::unique_ptr<TMobPdkList> TheMobPdkList;

// An animal of a row of the register with its identities and sex.
std::unique_ptr<TAnimalObj> IdentifiedAnimal(TkxQuery* q)
{
    auto animal = std::make_unique<TAnimalObj>();
    animal->AnimalID = q->FieldByName("AnimalID")->AsInteger();
    animal->ElectronicID = TextOf(q, "ElectronicID").left(20);
    animal->VisualID = TextOf(q, "VisualID").left(20);
    animal->OtherID = TextOf(q, "OtherID").left(20);
    animal->NLISID = TextOf(q, "NLISID").left(20);
    animal->Nickname = TextOf(q, "NickName").left(25);
    animal->Tattoo = TextOf(q, "Tattoo").left(20);
    SetAnimalSexAndStatus(animal.get(), TextOf(q, "Sex"), 0);
    animal->StatusText.clear();
    return animal;
}

int StatusAlterTypeOf(int alterType)
{
    return alterType == 3 ? 2 : alterType == 5 ? 4 : alterType == 7 ? 6 : 8;
}

} // namespace

TKeyedAnimalList& JobAnimals()
{
    static TKeyedAnimalList list;
    return list;
}

TKeyedAnimalList& OriginalJobAnimals()
{
    static TKeyedAnimalList list;
    return list;
}

TKeyedAnimalList& BirthDams()
{
    static TKeyedAnimalList list;
    return list;
}

TMobPdkList* MobPdkList()
{
    return TheMobPdkList.get();
}

void InitMobPdkList()
{
    LogDebugMsg(QStringLiteral("InitMobPdkList Entry"));
    if (!TheMobPdkList)
        TheMobPdkList = std::make_unique<TMobPdkList>();
    else
        TheMobPdkList->clear();
    LogDebugMsg(QStringLiteral("InitMobPdkList Exit"));
}

TGridObj* AddMobPdkListItem(const QString& mobCode, const QString& pdkName, const QString& mobType, const QString& pdkName2, int mobID, int pdkID,
                            int destPdkID, int value1, int number, int availableUnidentified, int identified, int unidentified, int transferKey,
                            int value2)
{
    if (!TheMobPdkList)
        throw Exception(QStringLiteral("The mob lines of the activity have not been started"));
    auto row = std::make_unique<TGridObj>();
    row->MobCode = mobCode;
    row->PdkName = pdkName;
    row->MobType = mobType.left(6);
    row->PdkName2 = pdkName2;
    row->MobID = mobID;
    row->PdkID = pdkID;
    row->DestPdkID = destPdkID;
    row->Value1 = value1;
    row->Number = number;
    row->AvailableUnidentified = availableUnidentified;
    row->Identified = identified;
    row->Unidentified = unidentified;
    row->TransferKey = transferKey;
    row->Value2 = value2;
    TheMobPdkList->push_back(std::move(row));
    return TheMobPdkList->back().get();
}

bool IsListedMoveDestination(int toMobID, int toPdkID)
{
    if (!TheMobPdkList || glsWizardData.ActivityID != 1153)
        return true;
    for (const auto& row : *TheMobPdkList)
        if (row->MobID == toMobID && row->DestPdkID == toPdkID)
            return true;
    return false;
}

bool WizardHasIndividualMobs()
{
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(i)); mob && MobHasIndividualAnimals(mob->MobID))
            return true;
    return false;
}

int CountMobJobAnimals(const TMobObj& mob)
{
    // A management group stands for its member mobs.
    QList<QPair<int, int>> places{{mob.MobID, mob.PdkID}};
    for (const auto& member : mob.SubMobs)
        places << qMakePair(member->MobID, member->PdkID);
    int count = 0;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob)
            continue;
        for (const auto& [mobID, pdkID] : places)
            if ((a->MobID == mobID && a->PdkID == pdkID) || (a->ToMobID == mobID && a->ToPdkID == pdkID)) {
                ++count;
                break;
            }
    }
    return count;
}

bool WizardIndividualCountsMatch()
{
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i) {
        const auto* mob = dynamic_cast<const TMobObj*>(glsWizardData.MobList.Objects(i));
        if (mob && MobHasIndividualAnimals(mob->MobID) && CountMobJobAnimals(*mob) != mob->ActionTally)
            return false;
    }
    return true;
}

int LoadMobAnimalsForJob(int jobNo, int sequence, int mobID, TDateTime date, int pdkID, TKeyedAnimalList* target)
{
    PushBusyCursor();
    const auto popCursor = qScopeGuard([] { PopBusyCursor(); });
    const QString mobCode = GetMobCode(mobID);
    const QString pdkName = GetPaddockName(pdkID);
    QSet<int> candidates, protectedIDs;
    const QString columns = QStringLiteral("SA_AllAnimals.AnimalID, SA_AllAnimals.ElectronicID, SA_AllAnimals.VisualID, SA_AllAnimals.OtherID, "
                                           "SA_AllAnimals.NLISID, SA_AllAnimals.NickName, SA_AllAnimals.Sex, SA_AllAnimals.Tattoo");
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT 1 AS QryNum, %1, 0 AS CanDelete, SA_StkdPdks.ToPdkID, SA_StkdPdks.ToMobID FROM SA_StkdPdks INNER "
                                      "JOIN SA_AllAnimals ON SA_StkdPdks.AnimalID = SA_AllAnimals.AnimalID WHERE (SA_StkdPdks.JobNo=:JobNo) AND "
                                      "(SA_StkdPdks.FromMobID=:MobID) AND (SA_StkdPdks.FromPdkID=:PdkID) UNION ALL SELECT DISTINCT 2 AS QryNum, %1, -1 "
                                      "AS CanDelete, SA_StkdPdks.ToPdkID, SA_StkdPdks.ToMobID FROM SA_StkdPdks INNER JOIN SA_AllAnimals ON "
                                      "SA_StkdPdks.AnimalID = SA_AllAnimals.AnimalID WHERE (((SA_AllAnimals.Status IS NULL) OR (SA_AllAnimals.Status "
                                      "= 0)) AND (((SA_StkdPdks.TheDate < :TheDate) OR ((SA_StkdPdks.TheDate = :TheDate) AND (SA_StkdPdks.[Sequence] <= "
                                      ":Seq))) AND (SA_StkdPdks.ToMobID=:MobID) AND (SA_StkdPdks.ToPdkID=:PdkID))) UNION ALL SELECT DISTINCT 3 AS "
                                      "QryNum, %1, 0 AS CanDelete, 0 AS ToPdkID, 0 AS ToMobID FROM SA_Jobs INNER JOIN SA_AllAnimals ON SA_Jobs.AnimalID "
                                      "= SA_AllAnimals.AnimalID WHERE (SA_Jobs.JobNo=:JobNo)")
                           .arg(columns),
                       {{"JobNo", jobNo}, {"MobID", mobID}, {"PdkID", pdkID}, {"TheDate", std::floor(date), ftDateTime}, {"Seq", sequence}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int qryNum = q->FieldByName("QryNum")->AsInteger();
        const int animalID = q->FieldByName("AnimalID")->AsInteger();
        if (!target->Contains(animalID) && qryNum != 3) {
            auto animal = IdentifiedAnimal(q.get());
            animal->QryNum = qryNum;
            animal->MobID = mobID;
            animal->PdkID = pdkID;
            animal->MobCode = mobCode;
            animal->Pdk = pdkName;
            animal->AlterType = 8;
            animal->StatusAlterType = 8;
            const int toMob = IntOr(q.get(), "ToMobID", 0), toPdk = IntOr(q.get(), "ToPdkID", 0);
            if (IsListedMoveDestination(toMob, toPdk)) {
                animal->ToMobID = toMob;
                animal->ToPdkID = toPdk;
            }
            target->Add(std::move(animal));
            candidates.insert(animalID);
        }
        if (q->FieldByName("CanDelete")->AsInteger() == 0)
            protectedIDs.insert(animalID);
    }
    q.reset();
    int removed = 0;
    if (target->Count() > 0)
        for (int animalID : candidates) {
            if (protectedIDs.contains(animalID))
                continue;
            int mob = 0, pdk = 0;
            TDateTime moveDate = 0;
            GetAnimalLocationAtID(animalID, sequence, date, mob, pdk, moveDate);
            if (mob != mobID || (pdk != pdkID && mob != 0 && pdk != 0)) {
                target->Remove(animalID);
                ++removed;
            }
        }
    return int(candidates.size()) - removed;
}

int CountMobAnimalsForJob(int jobNo, int sequence, int mobID, TDateTime date, int pdkID)
{
    TKeyedAnimalList animals;
    return LoadMobAnimalsForJob(jobNo, sequence, mobID, date, pdkID, &animals);
}

void LoadJobAnimalsForEdit(int jobNo)
{
    PushBusyCursor();
    const auto popCursor = qScopeGuard([] { PopBusyCursor(); });
    JobAnimals().Clear();
    OriginalJobAnimals().Clear();
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT SA_AllAnimals.AnimalID, SA_AllAnimals.ElectronicID, SA_AllAnimals.VisualID, SA_AllAnimals.OtherID, "
                                      "SA_AllAnimals.NLISID, SA_AllAnimals.NickName, SA_AllAnimals.Sex, SA_AllAnimals.Tattoo, SA_AllAnimals.OffFarm, "
                                      "SA_Jobs.SAID, SA_StkdPdks.ToMobID, SA_StkdPdks.ToPdkID, SA_StkdPdks.FromMobID, SA_StkdPdks.FromPdkID, "
                                      "SA_Jobs.Comment, IIF(SA_Jobs.OperationID = 1160, SA_Jobs.SalePrice, SA_Jobs.PurchasePrice) AS Price, "
                                      "SA_WeightRecs.Weight FROM (((SA_Jobs INNER JOIN SA_AllAnimals ON SA_Jobs.AnimalID = SA_AllAnimals.AnimalID) "
                                      "LEFT JOIN SA_StkdPdks ON SA_Jobs.JobNo = SA_StkdPdks.JobNo AND SA_Jobs.AnimalID = SA_StkdPdks.AnimalID) LEFT JOIN "
                                      "SA_WeightRecs ON SA_Jobs.AnimalID = SA_WeightRecs.AnimalID AND SA_Jobs.JobNo = SA_WeightRecs.JobNo) WHERE "
                                      "(SA_Jobs.JobNo=:JobNo) ORDER BY SA_AllAnimals.VisualID"),
                       {{"JobNo", jobNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        auto animal = IdentifiedAnimal(q.get());
        animal->SAID = IntOr(q.get(), "SAID", 0);
        animal->Weight = q->FieldByName("Weight")->IsNull() ? 0 : q->FieldByName("Weight")->AsFloat();
        animal->Price = q->FieldByName("Price")->IsNull() ? 0 : q->FieldByName("Price")->AsFloat();
        animal->OffFarm = FlagOf(q.get(), "OffFarm");
        animal->JobComment = TextOf(q.get(), "Comment");
        animal->InJob = true;
        const int toMob = IntOr(q.get(), "ToMobID", 0), toPdk = IntOr(q.get(), "ToPdkID", 0);
        if (toMob == 0 || toPdk == 0) {
            animal->MobID = IntOr(q.get(), "FromMobID", 0);
            animal->PdkID = IntOr(q.get(), "FromPdkID", 0);
        } else {
            animal->MobID = toMob;
            animal->PdkID = toPdk;
        }
        auto copy = CloneAnimalObj(animal.get());
        JobAnimals().Add(std::move(animal));
        OriginalJobAnimals().Add(std::move(copy));
    }
}

void LoadJobMatings(int jobNo)
{
    if (JobAnimals().Count() == 0)
        return;
    auto q = OpenQuery(QStringLiteral("SELECT SireAID, DamAID, MatingType FROM SA_MatingPairs WHERE (JobNo = :JobNo)"), {{"JobNo", jobNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int sire = IntOr(q.get(), "SireAID", 0), dam = IntOr(q.get(), "DamAID", 0);
        const QString type = TextOf(q.get(), "MatingType").left(18);
        if (TAnimalObj* animal = JobAnimals().Find(dam)) {
            auto mating = std::make_unique<TMatingsObj>();
            mating->SireAID = sire;
            mating->MatingType = type;
            animal->Matings.push_back(std::move(mating));
        }
        if (TAnimalObj* animal = JobAnimals().Find(sire)) {
            auto mating = std::make_unique<TMatingsObj>();
            mating->DamAID = dam;
            mating->MatingType = type;
            animal->Matings.push_back(std::move(mating));
        }
    }
}

void LoadOriginalJobAnimals(int jobNo, TKeyedAnimalList* target)
{
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT SA_Jobs.AnimalID, SA_AllAnimals.VisualID, SA_Jobs.SAID, SA_Jobs.Comment FROM SA_Jobs INNER JOIN "
                                      "SA_AllAnimals ON SA_Jobs.AnimalID = SA_AllAnimals.AnimalID WHERE (SA_Jobs.JobNo=:JobNo)"),
                       {{"JobNo", jobNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int animalID = q->FieldByName("AnimalID")->AsInteger();
        if (target->Contains(animalID))
            continue;
        auto animal = std::make_unique<TAnimalObj>();
        animal->AnimalID = animalID;
        animal->VisualID = TextOf(q.get(), "VisualID").left(20);
        animal->SAID = IntOr(q.get(), "SAID", 0);
        animal->Comments = TextOf(q.get(), "Comment");
        target->Add(std::move(animal));
    }
}

void LoadJobAnimalMoves(int jobNo, int sequence, TKeyedAnimalList* target, TDateTime date)
{
    PushBusyCursor();
    const auto popCursor = qScopeGuard([] { PopBusyCursor(); });
    auto q = OpenQuery(QStringLiteral("SELECT SA_AllAnimals.AnimalID, SA_AllAnimals.ElectronicID, SA_AllAnimals.VisualID, SA_AllAnimals.OtherID, "
                                      "SA_AllAnimals.NLISID, SA_AllAnimals.NickName, SA_AllAnimals.Tattoo, SA_AllAnimals.Sex, FromMobID, FromPdkID, "
                                      "ToMobID, ToPdkID, SA_Jobs.JobNo, SA_Jobs.Comment, SA_Jobs.AlterType FROM (SA_AllAnimals INNER JOIN SA_Jobs ON "
                                      "SA_AllAnimals.AnimalID = SA_Jobs.AnimalID) INNER JOIN SA_StkdPdks ON SA_Jobs.JobNo = SA_StkdPdks.JobNo AND "
                                      "SA_Jobs.AnimalID = SA_StkdPdks.AnimalID WHERE (SA_Jobs.JobNo = :JobNo)"),
                       {{"JobNo", jobNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int animalID = q->FieldByName("AnimalID")->AsInteger();
        if (!OriginalJobAnimals().Contains(animalID)) {
            auto original = std::make_unique<TAnimalObj>();
            original->AnimalID = animalID;
            original->Comments = TextOf(q.get(), "Comment");
            OriginalJobAnimals().Add(std::move(original));
        }
        if (target->Contains(animalID))
            continue;
        auto animal = IdentifiedAnimal(q.get());
        const int alterType = IntOr(q.get(), "AlterType", 0);
        if (alterType == 1) {
            TDateTime moveDate = 0;
            GetAnimalLocationAtID(animalID, sequence, date, animal->MobID, animal->PdkID, moveDate);
        } else {
            animal->MobID = IntOr(q.get(), "FromMobID", 0);
            animal->PdkID = IntOr(q.get(), "FromPdkID", 0);
            animal->MobCode = GetMobCode(animal->MobID);
            animal->Pdk = GetPaddockName(animal->PdkID);
            animal->ToMobID = IntOr(q.get(), "ToMobID", 0);
            animal->ToPdkID = IntOr(q.get(), "ToPdkID", 0);
        }
        animal->AlterType = alterType;
        animal->InJob = alterType == 0;
        animal->StatusAlterType = StatusAlterTypeOf(alterType);
        target->Add(std::move(animal));
    }
}

void LoadJobSaleAnimals(int jobNo)
{
    // The weight of the sale is the one taken in the same job.
    auto q = OpenQuery(QStringLiteral("SELECT SA_AllAnimals.AnimalID, SA_Jobs.SAID, SA_Jobs.SalePrice, SA_WeightRecs.Weight, SA_Jobs.JobNo FROM "
                                      "(SA_AllAnimals INNER JOIN SA_Jobs ON SA_AllAnimals.AnimalID = SA_Jobs.AnimalID) LEFT JOIN SA_WeightRecs ON "
                                      "(SA_Jobs.AnimalID = SA_WeightRecs.AnimalID AND SA_Jobs.JobNo = SA_WeightRecs.JobNo) WHERE (SA_Jobs.JobNo=:JobNo)"),
                       {{"JobNo", jobNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        auto animal = std::make_unique<TAnimalObj>();
        animal->AnimalID = q->FieldByName("AnimalID")->AsInteger();
        animal->SAID = IntOr(q.get(), "SAID", 0);
        animal->Weight = q->FieldByName("Weight")->IsNull() ? 0 : q->FieldByName("Weight")->AsFloat();
        animal->Price = q->FieldByName("SalePrice")->IsNull() ? 0 : q->FieldByName("SalePrice")->AsFloat();
        OriginalJobAnimals().Add(std::move(animal));
    }
}

int CountJobAnimalsBySAID(int jobNo, int said)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(AnimalID) FROM SA_Jobs WHERE (JobNo = :JobNo) AND (SAID = :SAID)"),
                             {{"JobNo", jobNo}, {"SAID", said}}, 0);
}

// --- mob groups ------------------------------------------------------------------------------------------------

namespace {

void FillMobGroupLabels(TMobObj* group, TAnimalObj* animal)
{
    if (animal->OffFarm) {
        group->Group = QStringLiteral("Off Farm Animals");
        group->MobCode = QStringLiteral("* Off Farm");
        group->Pdk = QStringLiteral("N/A");
    } else if (animal->MobID == SaLocation::NewAnimal) {
        group->Group = QStringLiteral("New Animals");
        group->MobCode = QStringLiteral("* Individuals");
        group->Pdk = QStringLiteral("N/A");
    } else if ((animal->MobID != SaLocation::None && animal->MobID != 0) || (animal->PdkID != SaLocation::None && animal->PdkID != 0)) {
        group->Tally = animal->JobNo > 0 ? animal->Tally
                                         : GetTallyBeforeSequence(glsWizardData.Sequence, animal->PdkID, animal->MobID, glsWizardData.GetTheDate());
        if (animal->MobCode.isEmpty()) {
            QString nickname;
            GetMobCodeAndNickname(animal->MobID, animal->MobCode, nickname);
            group->Group = nickname;
        }
        if (animal->Pdk.isEmpty())
            animal->Pdk = GetPaddockName(animal->PdkID);
        group->MobCode = animal->MobCode;
        group->CatID = animal->CatID;
        group->SubCatID = animal->SubCatID;
        group->Pdk = animal->Pdk;
        group->PdkID = animal->PdkID;
    } else {
        group->MobID = SaLocation::None;
        group->PdkID = SaLocation::None;
        group->Group = QStringLiteral("Individual Animals");
        group->MobCode = QStringLiteral("* Individuals");
        group->Pdk = QStringLiteral("N/A");
    }
}

// Before the first group whose mob code, then paddock name, is greater (by character codes).
void InsertMobGroupSorted(TMobObjList& groups, std::unique_ptr<TMobObj> group)
{
    auto at = groups.begin();
    for (; at != groups.end(); ++at) {
        const int byCode = QString::compare((*at)->MobCode, group->MobCode, Qt::CaseSensitive);
        if (byCode > 0 || (byCode == 0 && QString::compare((*at)->Pdk, group->Pdk, Qt::CaseSensitive) > 0))
            break;
    }
    groups.insert(at, std::move(group));
}

} // namespace

TMobObj* AddAnimalToMobGroup(TAnimalObj* animal, TMobObjList& groups)
{
    if (animal->MobID == 0)
        animal->MobID = SaLocation::None;
    if (animal->PdkID == 0)
        animal->PdkID = SaLocation::None;
    TMobObj* group = nullptr;
    for (const auto& g : groups)
        if (g->OffFarm == animal->OffFarm && g->MobID == animal->MobID && g->PdkID == animal->PdkID) {
            group = g.get();
            if (group->MobCode.isEmpty())
                group->MobCode = animal->MobCode;
            if (group->Pdk.isEmpty())
                group->Pdk = animal->Pdk;
            break;
        }
    if (!group) {
        auto created = std::make_unique<TMobObj>();
        created->MobID = animal->MobID;
        created->PdkID = animal->PdkID;
        created->OffFarm = animal->OffFarm;
        FillMobGroupLabels(created.get(), animal);
        group = created.get();
        InsertMobGroupSorted(groups, std::move(created));
    }
    if (animal->MobID == SaLocation::NewAnimal || (animal->MobID == SaLocation::None && animal->PdkID == SaLocation::None))
        ++group->Tally;
    if (animal->WeightGiven)
        group->SumWeight += animal->Weight;
    if (animal->PriceGiven)
        group->SumPrice += animal->Price;
    return group;
}
