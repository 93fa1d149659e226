// The state and the rules the animal steps of a livestock activity share: the selection mode, the sale
// rows with their individual prices, the mating pairs and the identities chosen in the identity dialog.

#include "Livestock/Wizard/ls_SelectAnimal.h"

#include "Animals/sa_Global.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>

namespace {

int TheSelectionMode = 0;

double Ratio(double a, double b)
{
    return std::fabs(b) < 1E-9 ? 0 : a / b;
}

} // namespace

int SelectionMode()
{
    return TheSelectionMode;
}

void SetSelectionMode(int mode)
{
    TheSelectionMode = mode & 0xFF;
}

int SelectionModeOfPage(int page, int activityID)
{
    switch (page) {
    case 140: return 0;
    case 159: return 1;
    case 141: return 2;
    case 142: return 3;
    case 145: return 5;
    case 147: return activityID == 1182 ? 21 : 6;
    case 148: return 7;
    case 149: return 8;
    case 150: return 9;
    case 151: return 10;
    case 152: return 11;
    case 153: return 12;
    case 154: return 13;
    case 155: return 14;
    case 156: return 15;
    case 158: return 16;
    case 160: return 17;
    case 161: return 20;
    default: return -1;
    }
}

bool& SelectAnimalsViewOnly()
{
    static bool flag = false;
    return flag;
}

bool& WholeMobSelection()
{
    static bool flag = false;
    return flag;
}

bool& SaleRowsReset()
{
    static bool flag = false;
    return flag;
}

QMap<QString, int>& UnidentifiedIndex()
{
    static QMap<QString, int> index;
    return index;
}

QString UnidentifiedKey(int mobID, int pdkID)
{
    return QStringLiteral("%1 %2").arg(mobID).arg(pdkID);
}

int& UnidentifiedInMob()
{
    static int count = 0;
    return count;
}

TGridObj& SplitSource()
{
    static TGridObj source;
    return source;
}

void FreeAnimalSelectionLists()
{
    if (MobPdkList())
        MobPdkList()->clear();
    JobAnimals().Clear();
    BirthDams().Clear();
    OriginalJobAnimals().Clear();
    UnidentifiedIndex().clear();
    UnidentifiedInMob() = 0;
    SplitSource() = TGridObj();
    SelectAnimalsViewOnly() = false;
}

bool SelectionRowPasses(const TGridObj& row)
{
    return row.Unidentified >= 0 && row.Unidentified <= row.AvailableUnidentified;
}

// --- sale rows ------------------------------------------------------------------------------------------------

TSaleRows& SaleRows()
{
    static TSaleRows rows;
    return rows;
}

QString TSaleRowFigures::Texts() const
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(Format(QStringLiteral("%.1f"), {AverageWeight}), Format(QStringLiteral("$%.2f"), {PricePerKg}),
             Format(QStringLiteral("$%.2f"), {PricePerHead}), Format(QStringLiteral("$%.2f"), {TotalValue}));
}

std::vector<TAnimalObj*> SaleRowAnimals(const TSalesDetailsObj* row)
{
    std::vector<TAnimalObj*> animals;
    if (!row)
        return animals;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (a->InJob && a->SaleGroup == row->SaleGroup && a->SalesClassID == row->SalesClassID && a->SAID == row->SAID)
            animals.push_back(a);
    }
    return animals;
}

TSaleRowFigures RecalcSaleRowTotals(TSalesDetailsObj* row, const std::vector<TAnimalObj*>& animals)
{
    TSaleRowFigures f;
    if (!row)
        return f;
    int n = 0;
    for (const TAnimalObj* a : animals) {
        if (a->Weight > 0 || a->Price > 0) {
            f.TotalWeight += a->Weight;
            ++f.Weighed;
        }
        f.TotalValue += a->Price;
        ++n;
    }
    const int unidentified = row->Tally - n;
    f.TotalValue += unidentified * row->PricePerHead;
    f.TotalWeight += unidentified * row->UnidentifiedAverageWeight;
    if (unidentified > 0 && row->UnidentifiedAverageWeight > 0)
        f.Weighed += unidentified;
    if (f.Weighed > 0)
        row->AverageWeight = f.TotalWeight / f.Weighed;
    row->TotalWeight = f.TotalWeight;
    row->TotalValue = f.TotalValue;
    f.AverageWeight = row->AverageWeight;
    f.PricePerKg = Ratio(f.TotalValue, f.TotalWeight);
    f.PricePerHead = Ratio(f.TotalValue, f.Weighed);
    return f;
}

void BuildSaleRows(TDataSet* work)
{
    SaleRows().clear();
    const bool groups = ProgramFlags.CattleStation;
    const auto number = [work](const char* field) {
        TField* f = work->FieldByName(QString::fromLatin1(field));
        return f->IsNull() ? 0.0 : f->AsFloat();
    };
    for (work->First(); !work->Eof(); work->Next()) {
        if (int(number("SAID")) == 0) {
            work->Edit();
            work->FieldByName(QStringLiteral("SAID"))->SetAsInteger(GetNextPrimaryID());
            work->Post();
        }
        auto row = std::make_unique<TSalesDetailsObj>();
        row->SaleGroup = groups ? work->FieldByName(QStringLiteral("SaleGroup"))->AsString() : QStringLiteral("-1");
        row->SaleGroupText = work->FieldByName(QStringLiteral("SaleGroup"))->AsString();
        row->SalesClassID = int(number("SalesClassID"));
        row->ClassName_ = VarToStr(GetValueFromSQL(QStringLiteral("SELECT className FROM LS_SaleClasses WHERE SalesClassID = :ID"), {{"ID", row->SalesClassID}},
                                                   Variant()));
        row->Tally = int(number("Tally"));
        row->SAID = int(number("SAID"));
        row->PricePerHead = number("CostPerHead");
        row->AverageWeight = row->UnidentifiedAverageWeight = number("AveWeight");
        row->PricePerKg = number("PriceKg");
        row->TotalWeight = number("TotWeight");
        row->TotalValue = number("TotVal");
        row->Dressed = work->FieldByName(QStringLiteral("DressedOrLiveWeight"))->AsBoolean();
        row->SellingMethod = static_cast<unsigned char>(SetSellingMethodFromIndex(work->FieldByName(QStringLiteral("PriceSoldMethod"))->IsNull()
                                                                                      ? -1
                                                                                      : int(number("PriceSoldMethod"))));
        if (glsWizardData.IsEdit)
            for (int i = 0; i < JobAnimals().Count(); ++i) {
                TAnimalObj* a = JobAnimals().Animal(i);
                if (!a->InJob || a->SAID != row->SAID)
                    continue;
                a->SalesClassID = row->SalesClassID;
                if (groups)
                    a->SaleGroup = row->SaleGroup;
                ++row->Identified;
            }
        row->Unidentified = row->Tally - row->Identified;
        SaleRows().push_back(std::move(row));
    }
    SetSelectionMode(WholeMobSelection() ? 9 : 8);
}

void WriteBackSaleRows(TDataSet* work)
{
    for (const auto& row : SaleRows()) {
        if (!work->Locate(QStringLiteral("SAID"), row->SAID))
            continue;
        work->Edit();
        work->FieldByName(QStringLiteral("AveWeight"))->SetAsFloat(row->AverageWeight);
        work->FieldByName(QStringLiteral("TotWeight"))->SetAsFloat(row->TotalWeight);
        work->FieldByName(QStringLiteral("TotVal"))->SetAsFloat(row->TotalValue);
        work->FieldByName(QStringLiteral("PriceSoldMethod"))->SetAsInteger(SellingMethodIndex(row->SellingMethod));
        work->Post();
    }
}

int SellingMethodIndex(int method)
{
    return method == 0 ? -1 : method == 2 ? 1 : 0;
}

int SetSellingMethodFromIndex(int index)
{
    return index == -1 ? 0 : index == 1 ? 2 : 1;
}

void SetAnimalSaleClass(TAnimalObj* animal, const TSalesDetailsObj* row)
{
    if (!animal)
        return;
    animal->SalesClassID = row ? row->SalesClassID : -1;
    animal->SAID = row ? row->SAID : -1;
    if (!ProgramFlags.CattleStation)
        animal->DressedorLiveWeight = row ? row->Dressed : false;
}

// --- mating pairs ----------------------------------------------------------------------------------------------

void SetMatingPair(int femaleID, const QString& matingType, int sireID, bool remove)
{
    TAnimalObj* female = JobAnimals().Find(femaleID);
    if (!female)
        return;
    // One list of matings against the partner: a sire on the dam, the dam on the sire.
    const auto apply = [&](TAnimalObj* animal, int partner, bool onDam) {
        TMatingsList& list = animal->Matings;
        int index = -1;
        for (size_t i = 0; i < list.size(); ++i)
            if ((onDam ? list[i]->SireAID : list[i]->DamAID) == partner) {
                index = int(i);
                break;
            }
        if (remove) {
            if (index >= 0)
                list.erase(list.begin() + index);
            return;
        }
        if (index >= 0)
            return;
        auto mating = std::make_unique<TMatingsObj>();
        if (onDam) {
            mating->SireAID = partner;
            mating->DamAID = animal->AnimalID;
        } else {
            mating->SireAID = animal->AnimalID;
            mating->DamAID = partner;
        }
        mating->MatingType = matingType.left(17);
        mating->TheDate = glsWizardData.GetTheDate();
        list.push_back(std::move(mating));
    };
    apply(female, sireID, true);
    if (sireID > 0)
        if (TAnimalObj* sire = JobAnimals().Find(sireID))
            apply(sire, female->AnimalID, false);
}

void RedistributeUnidentifiedFemales(std::vector<int>& counts, int row, int total)
{
    if (row < 0 || row >= int(counts.size()))
        return;
    int above = 0;
    for (int i = 0; i < row; ++i)
        above += counts[size_t(i)];
    const int upTo = above + counts[size_t(row)];
    if (total < upTo) {
        counts[size_t(row)] = std::max(0, total - above);
        for (size_t i = size_t(row) + 1; i < counts.size(); ++i)
            counts[i] = 0;
    } else if (row + 1 < int(counts.size())) {
        counts[size_t(row) + 1] = total - upTo;
        for (size_t i = size_t(row) + 2; i < counts.size(); ++i)
            counts[i] = 0;
    }
}

// --- identities --------------------------------------------------------------------------------------------------

QString SexFromMobCode(const QString& sexText, int mobID)
{
    if (!sexText.isEmpty() && sexText.left(1).toLower() != QStringLiteral("u"))
        return QString();
    const QString letter = GetMobCode(mobID).left(1).toUpper();
    return letter == QStringLiteral("X") ? QString() : letter;
}

TDateTime AssignmentDate(const TAnimalObj* animal)
{
    if (std::floor(animal->BirthDate) > animal->AssignedDate)
        return std::floor(animal->BirthDate);
    if (animal->DetachedDate > EncodeDate(1970, 1, 1))
        return animal->DetachedDate;
    return animal->AssignedDate;
}

void WriteAnimalIdentities(bool assign)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (assign) {
        const int sequence = GetNextPrimaryID();
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            TAnimalObj* a = JobAnimals().Animal(i);
            if (a->MobID == SaLocation::None || a->PdkID == SaLocation::None)
                continue;
            const TDateTime date = AssignmentDate(a);
            InsertAnimalMove(a->AnimalID, -1, sequence, -1, date, SaLocation::None, SaLocation::None, a->MobID, a->PdkID);
            InsertAnimalJob(a->AnimalID, -1, sequence, date, -1, -1, QString(), 0, 0, 0);
            UpdateAnimalStatus(a->AnimalID, a->MobID, a->PdkID, 0, Variant(), SexFromMobCode(a->SexText, a->MobID));
        }
    } else {
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            TAnimalObj* a = JobAnimals().Animal(i);
            if (!a->InJob)
                continue;
            DeleteAnimalJobRows(a->AnimalID, -1, true, false);
            UpdateAnimalStatus(a->AnimalID, SaLocation::None, SaLocation::None, 0, Variant(), QString());
        }
    }
    transaction.Commit();
    if (TMobPdkList* rows = MobPdkList())
        for (const auto& row : *rows) {
            if (!row->IndividuallyRecorded)
                continue;
            const int moved = row->AssignValue;
            row->IdentifiedCount += assign ? moved : -moved;
            row->Identified += assign ? moved : -moved;
            row->Unidentified += assign ? -moved : moved;
            row->AssignValue = 0;
        }
}
