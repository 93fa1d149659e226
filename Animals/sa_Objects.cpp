// The register's record objects: the animal, the animal lists, the tags of the pool, the weighing-file
// state, and the ancestry rule of parent assignments.

#include "Animals/sa_Objects.h"

#include "Animals/sa_Global.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <set>

// --- the animal ---------------------------------------------------------------------------------------------

int FindMatingIndexByAnimal(const TMatingsList& matings, int animalID)
{
    for (size_t i = 0; i < matings.size(); ++i)
        if (matings[i]->SireAID == animalID || matings[i]->DamAID == animalID)
            return int(i);
    return -1;
}

int PruneMatingsToSires(TMatingsList& matings, const std::vector<int>& sireIDs, bool unidentifiedSire)
{
    const auto gone = [&](const std::unique_ptr<TMatingsObj>& m) {
        if (m->SireAID == -1)
            return !unidentifiedSire;
        return std::find(sireIDs.begin(), sireIDs.end(), m->SireAID) == sireIDs.end();
    };
    const auto from = std::remove_if(matings.begin(), matings.end(), gone);
    const int removed = int(matings.end() - from);
    matings.erase(from, matings.end());
    return removed;
}

TAnimalObj::TAnimalObj()
{
    Clear();
}

void TAnimalObj::Clear()
{
    BirthDate = 0;
    AnimalID = -1;
    ElectronicID.clear();
    VisualID.clear();
    OtherID.clear();
    NLISID.clear();
    Nickname.clear();
    Tattoo.clear();
    SireAID = -1;
    DamAID = -1;
    Matings.clear();
    Age = 0;
    AgeDays = 0;
    MobID = SaLocation::None;
    MobCode.clear();
    Pdk.clear();
    PdkID = SaLocation::None;
    SexLetter.clear();
    InJob = false;
    SireNickname.clear();
    DamNickname.clear();
    SaleGroup.clear();
    SalesClassID = -1;
    Status = 0;
    FromMobID = SaLocation::None;
    FromPdkID = SaLocation::None;
    StatusText.clear();
    StatusDate = 0;
    SireVID.clear();
    SireEID.clear();
    SireTattoo.clear();
    DamVID.clear();
    DamEID.clear();
    DamTattoo.clear();
    Comments.clear();
    OffFarm = false;
    VIDTag.clear();
    VIDYear = -1;
    VIDNumber = -1;
    ParentalProbability = -1;
    MatchStatus.clear();
    ShortComment.clear();
    RecipientDamAID = -1;
    RecipientDamVID.clear();
    Draft.clear();
    AssignedDate = 0;
    DetachedDate = 0;
    CatID = 0;
    SubCatID.clear();
    Group.clear();
    Tally = 0;
    JobNo = 0;
    WeightGiven = false;
    PriceGiven = false;
    Gestation = 0;
    JobCount = 0;
    MatingDate = 0;
    SexText.clear();
}

namespace {

// One row's columns read into an animal where the row has them.
class TRowReader {
public:
    explicit TRowReader(TDataSet* dataSet) : Data(dataSet) {}
    void Text(const char* column, QString& target, int width = 0) const
    {
        if (TField* f = Data->FindField(column))
            target = width > 0 ? f->AsString().left(width) : f->AsString();
    }
    void Int(const char* column, int& target, bool skipNull = false) const
    {
        if (TField* f = Data->FindField(column))
            if (!skipNull || !f->IsNull())
                target = f->AsInteger();
    }
    void Float(const char* column, double& target, bool skipNull = false) const
    {
        if (TField* f = Data->FindField(column))
            if (!skipNull || !f->IsNull())
                target = f->AsFloat();
    }
    void Date(const char* column, TDateTime& target) const
    {
        if (TField* f = Data->FindField(column))
            target = f->IsNull() ? 0 : f->AsDateTime();
    }
    void Flag(const char* column, bool& target) const
    {
        if (TField* f = Data->FindField(column))
            target = !f->IsNull() && f->AsBoolean();
    }

private:
    TDataSet* Data;
};

} // namespace

void TAnimalObj::LoadFromDataset(TDataSet* dataSet)
{
    TField* idField = dataSet->FindField("AnimalID");
    if (!idField)
        throw EDatabaseError(QStringLiteral("AnimalID not found in dataset"));
    Clear();
    AnimalID = idField->AsInteger();
    const TRowReader r(dataSet);
    r.Text("ElectronicID", ElectronicID, 20);
    r.Text("VisualID", VisualID, 20);
    r.Text("OtherID", OtherID, 20);
    r.Text("NLISID", NLISID, 20);
    r.Text("Nickname", Nickname, 25);
    r.Text("Tattoo", Tattoo, 20);
    r.Int("SireAID", SireAID);
    r.Int("DamAID", DamAID);
    r.Date("BirthDate", BirthDate);
    r.Float("Age", Age);
    r.Int("AgeDays", AgeDays);
    r.Int("MobID", MobID);
    r.Text("MobCode", MobCode);
    r.Text("Pdk", Pdk);
    r.Int("PdkID", PdkID);
    r.Int("FromMobID", FromMobID);
    r.Int("FromPdkID", FromPdkID);
    if (TField* f = dataSet->FindField("Sex")) {
        SexLetter = f->AsString().left(1);
        SetAnimalSexText(this, SexLetter);
    }
    if (TField* f = dataSet->FindField("Status")) {
        Status = f->AsInteger();
        StatusText = AnimalStatusText(Status);
    }
    r.Date("StatusDate", StatusDate);
    r.Text("SireVID", SireVID, 20);
    r.Text("SireEID", SireEID, 20);
    r.Text("SireTattoo", SireTattoo, 20);
    r.Text("SireNickname", SireNickname, 25);
    r.Text("DamNickname", DamNickname, 25);
    r.Text("DamVID", DamVID, 20);
    r.Text("DamEID", DamEID, 20);
    r.Text("DamTattoo", DamTattoo, 20);
    r.Text("Comments", Comments);
    r.Flag("OffFarm", OffFarm);
    r.Text("VIDTag", VIDTag);
    r.Int("VIDYear", VIDYear);
    r.Int("VIDNumber", VIDNumber);
    r.Text("FlockCode", FlockCode);
    r.Int("FateID", FateID);
    r.Text("FateName", FateName);
    r.Int("MatingGroup", MatingGroup);
    r.Text("IntroductionCode", IntroductionCode, 1);
    r.Date("IntroductionDate", IntroductionDate);
    r.Int("BirthRank", BirthRank, true);
    r.Int("WeanRank", WeanRank, true);
    r.Text("RearType", RearType, 1);
    r.Flag("BLUP", BLUP);
    r.Int("BirthSILFlockID", BirthSILFlockID);
    r.Int("CurrentSILFlockID", CurrentSILFlockID);
    r.Int("YearBorn", YearBorn);
    r.Int("Set", Set);
    r.Text("LICID", LICID, 20);
    r.Int("BreedID", BreedID);
    r.Flag("Flagged", Flagged);
    r.Text("EyePigment1", EyePigment1, 2);
    r.Text("EyePigment2", EyePigment2, 2);
    r.Date("FateDate", FateDate);
    r.Text("BredBy", BredBy, 7);
    r.Text("SocietyName", SocietyName, 20);
    r.Text("BreedSocietyID", BreedSocietyID, 21);
    r.Text("CalvingEaseScore", CalvingEaseScore, 1);
    r.Text("BreedCode", BreedCode, 8);
    r.Text("BornBy", BornBy, 2);
    r.Float("ParentalProbability", ParentalProbability, true);
    r.Text("MatchStatus", MatchStatus, 1);
    r.Text("BreederCode", BreederCode, 7);
    r.Text("HerdCode", HerdCode, 20);
    r.Text("FlaggedComment", FlaggedComment);
    r.Text("ShortComment", ShortComment, 20);
    r.Int("RecipientDamAID", RecipientDamAID);
    r.Text("RecipientDamVID", RecipientDamVID, 20);
    r.Text("Draft", Draft, 20);
    r.Date("AssignedDate", AssignedDate);
    r.Date("DetachedDate", DetachedDate);
    r.Int("CatID", CatID);
    r.Text("SubCatID", SubCatID, 1);
    r.Text("Group", Group, 20);
    r.Int("Tally", Tally);
    r.Int("JobNo", JobNo);
    r.Int("Gestation", Gestation);
    r.Date("MatingDate", MatingDate);
}

void AssignAnimalObj(TAnimalObj* target, const TAnimalObj* source)
{
    const QString fateName = target->FateName;
    TMatingsList matings = std::move(target->Matings);
    // Every plain field at once, then what the copy treats apart.
    TAnimalObj& t = *target;
    const TAnimalObj& s = *source;
    t.BirthDate = std::floor(s.BirthDate);
    t.AnimalID = s.AnimalID;
    t.ElectronicID = s.ElectronicID, t.VisualID = s.VisualID, t.OtherID = s.OtherID, t.NLISID = s.NLISID;
    t.Nickname = s.Nickname, t.Tattoo = s.Tattoo;
    t.SireAID = s.SireAID, t.DamAID = s.DamAID;
    t.Age = s.Age, t.AgeDays = s.AgeDays;
    t.MobID = s.MobID, t.MobCode = s.MobCode, t.Pdk = s.Pdk, t.PdkID = s.PdkID;
    t.InJob = s.InJob, t.JobComment = s.JobComment;
    t.SireNickname = s.SireNickname, t.DamNickname = s.DamNickname;
    t.SAID = s.SAID, t.SaleGroup = s.SaleGroup, t.SalesClassID = s.SalesClassID;
    t.Weight = s.Weight, t.Price = s.Price, t.DressedorLiveWeight = s.DressedorLiveWeight;
    t.ToPdkID = s.ToPdkID, t.ToMobID = s.ToMobID;
    t.TransferKey = s.TransferKey, t.SireMatingType = s.SireMatingType, t.UnidentifiedFemales = s.UnidentifiedFemales;
    t.Status = s.Status, t.FromMobID = s.FromMobID, t.FromPdkID = s.FromPdkID, t.StatusText = s.StatusText, t.StatusDate = s.StatusDate;
    t.AlterType = s.AlterType, t.StatusAlterType = s.StatusAlterType;
    t.SireVID = s.SireVID, t.SireEID = s.SireEID, t.SireTattoo = s.SireTattoo;
    t.DamVID = s.DamVID, t.DamEID = s.DamEID, t.DamTattoo = s.DamTattoo;
    t.Comments = s.Comments, t.OffFarm = s.OffFarm, t.QryNum = s.QryNum;
    t.VIDTag = s.VIDTag, t.VIDYear = s.VIDYear, t.VIDNumber = s.VIDNumber;
    t.FlockCode = s.FlockCode, t.FateID = s.FateID;
    t.MatingGroup = s.MatingGroup, t.YearBorn = s.YearBorn;
    t.IntroductionCode = s.IntroductionCode, t.IntroductionDate = s.IntroductionDate;
    t.BirthRank = s.BirthRank, t.WeanRank = s.WeanRank, t.RearType = s.RearType, t.BLUP = s.BLUP;
    t.BirthSILFlockID = s.BirthSILFlockID, t.CurrentSILFlockID = s.CurrentSILFlockID, t.Set = s.Set;
    t.LICID = s.LICID, t.BreedID = s.BreedID, t.Flagged = s.Flagged;
    t.EyePigment1 = s.EyePigment1, t.EyePigment2 = s.EyePigment2, t.FateDate = s.FateDate;
    t.BredBy = s.BredBy, t.SocietyName = s.SocietyName, t.BreedSocietyID = s.BreedSocietyID;
    t.CalvingEaseScore = s.CalvingEaseScore, t.BreedCode = s.BreedCode, t.BornBy = s.BornBy;
    t.ParentalProbability = s.ParentalProbability, t.MatchStatus = s.MatchStatus;
    t.BreederCode = s.BreederCode, t.HerdCode = s.HerdCode, t.FlaggedComment = s.FlaggedComment, t.ShortComment = s.ShortComment;
    t.RecipientDamAID = s.RecipientDamAID, t.RecipientDamVID = s.RecipientDamVID, t.Draft = s.Draft;
    t.AssignedDate = s.AssignedDate, t.DetachedDate = s.DetachedDate;
    t.CatID = s.CatID, t.SubCatID = s.SubCatID, t.Group = s.Group, t.Tally = s.Tally, t.JobNo = s.JobNo;
    t.WeightGiven = s.WeightGiven, t.PriceGiven = s.PriceGiven;
    t.Gestation = s.Gestation, t.JobCount = s.JobCount, t.MatingDate = s.MatingDate;
    SetAnimalSexText(target, s.SexText);
    t.SexLetter = GetAnimalSexLetter(source);
    t.FateName = fateName;
    t.Matings = std::move(matings);
}

std::unique_ptr<TAnimalObj> CloneAnimalObj(const TAnimalObj* source)
{
    auto animal = std::make_unique<TAnimalObj>();
    AssignAnimalObj(animal.get(), source);
    return animal;
}

void SetAnimalSexText(TAnimalObj* animal, const QString& text)
{
    animal->SexText = text.size() == 1 ? SexCodeText(text) : text;
}

QString GetAnimalSexLetter(const TAnimalObj* animal)
{
    if (animal->SexLetter.isEmpty() && !animal->SexText.isEmpty())
        return SexNameToLetter(animal->SexText);
    return animal->SexLetter;
}

QString AnimalIDText(const TAnimalObj* animal)
{
    return QString::number(animal->AnimalID);
}

TDateTime AnimalBirthDay(const TAnimalObj* animal)
{
    return std::floor(animal->BirthDate);
}

void SetAnimalSexAndStatus(TAnimalObj* animal, const QString& sexLetter, int status)
{
    animal->SexLetter = sexLetter.left(1);
    SetAnimalSexText(animal, animal->SexLetter);
    animal->Status = status;
    animal->StatusText = AnimalStatusText(status);
}

// --- the animal lists ---------------------------------------------------------------------------------------

TAnimalList::TAnimalList(bool lookUpAnimalIDs) : LookUpAnimalIDs(lookUpAnimalIDs) {}

TAnimalList::~TAnimalList() = default;

int TAnimalList::Add(std::unique_ptr<TAnimalObj> animal)
{
    TAnimalObj* a = animal.get();
    Items.push_back(std::move(animal));
    const int position = int(Items.size()) - 1;
    if (LookUpAnimalIDs && a->AnimalID < 1 && !a->VisualID.isEmpty()) {
        try {
            a->AnimalID = FindAnimalIDByVID(a->VisualID);
        } catch (...) {
            UpdateIndexes(position, a, nullptr);
            throw;
        }
    }
    UpdateIndexes(position, a, nullptr);
    return position;
}

void TAnimalList::UpdateIndexes(int position, const TAnimalObj* animal, const TAnimalObj* previous)
{
    if (previous) {
        if (!previous->VisualID.isEmpty() && previous->VisualID != animal->VisualID && VIDIndex.value(previous->VisualID, -1) == position)
            VIDIndex.remove(previous->VisualID);
        if (!previous->ElectronicID.isEmpty() && previous->ElectronicID != animal->ElectronicID
            && EIDIndex.value(previous->ElectronicID, -1) == position)
            EIDIndex.remove(previous->ElectronicID);
        if (previous->AnimalID > 0 && previous->AnimalID != animal->AnimalID && IDIndex.value(QString::number(previous->AnimalID), -1) == position)
            IDIndex.remove(QString::number(previous->AnimalID));
    }
    if (!animal->VisualID.isEmpty() && !VIDIndex.contains(animal->VisualID))
        VIDIndex.insert(animal->VisualID, position);
    if (!animal->ElectronicID.isEmpty() && !EIDIndex.contains(animal->ElectronicID))
        EIDIndex.insert(animal->ElectronicID, position);
    if (animal->AnimalID > 0 && !IDIndex.contains(QString::number(animal->AnimalID)))
        IDIndex.insert(QString::number(animal->AnimalID), position);
}

TAnimalObj* TAnimalList::GetAnimal(int position) const
{
    return position >= 0 && position < Count() ? Items[size_t(position)].get() : nullptr;
}

namespace {

// Positions after a removed one move down by one.
void DropPosition(QMap<QString, int>& index, int position)
{
    for (auto it = index.begin(); it != index.end();) {
        if (it.value() == position)
            it = index.erase(it);
        else {
            if (it.value() > position)
                --it.value();
            ++it;
        }
    }
}

} // namespace

void TAnimalList::Delete(int position)
{
    if (position < 0 || position >= Count())
        return;
    Items.erase(Items.begin() + position);
    DropPosition(VIDIndex, position);
    DropPosition(EIDIndex, position);
    DropPosition(IDIndex, position);
}

void TAnimalList::DeleteAll()
{
    Items.clear();
    VIDIndex.clear();
    EIDIndex.clear();
    IDIndex.clear();
}

int TAnimalList::IndexOfVID(const QString& visualID) const
{
    return VIDIndex.value(visualID, -1);
}

int TAnimalList::IndexOfEID(const QString& electronicID) const
{
    return EIDIndex.value(electronicID, -1);
}

int TAnimalList::IndexOfAnimalID(int animalID) const
{
    return IDIndex.value(QString::number(animalID), -1);
}

namespace {

// A progress bar of one step an animal, at its start.
void StartAnimalProgress(TProgressBar* progressBar, int count)
{
    if (!progressBar)
        return;
    progressBar->SetMax(count);
    progressBar->SetPosition(0);
}

} // namespace

bool LoadAnimalByID(int keyKind, const QString& value, TAnimalObj* animal)
{
    static const char* const columns[] = {"VisualID", "ElectronicID", "AnimalID"};
    if (keyKind < 0 || keyKind > 2 || !animal)
        return false;
    TSQLParams params{{"ClientID", CurrentClientID()}};
    if (keyKind == 2) {
        bool ok = false;
        const int id = value.trimmed().toInt(&ok);
        if (!ok)
            return false;
        params.push_back({"Value", id});
    } else {
        params.push_back({"Value", value});
    }
    const auto q = OpenQuery(QStringLiteral("SELECT AnimalID, ElectronicID, VisualID, OtherID, NLISID, NickName, Tattoo, Sex FROM SA_AllAnimals "
                                            "WHERE (ClientID = :ClientID) AND (%1 = :Value)")
                                 .arg(QLatin1String(columns[keyKind])),
                             params, ooReRaise);
    if (q->IsEmpty())
        return false;
    const auto text = [&q](const char* name) { return q->FieldByName(QLatin1String(name))->AsString(); };
    animal->AnimalID = q->FieldByName(QStringLiteral("AnimalID"))->AsInteger();
    animal->ElectronicID = text("ElectronicID");
    animal->VisualID = text("VisualID");
    animal->OtherID = text("OtherID");
    animal->NLISID = text("NLISID");
    animal->Nickname = text("NickName");
    animal->Tattoo = text("Tattoo");
    SetAnimalSexText(animal, text("Sex"));
    animal->SexLetter = text("Sex");
    return true;
}

void TAnimalList::LocateAnimals(int sequence, TProgressBar* progressBar, TDateTime date)
{
    StartAnimalProgress(progressBar, Count());
    for (const auto& animal : Items) {
        TAnimalObj* a = animal.get();
        if (a->AnimalID != 0) {
            a->MobCode.clear();
            a->Pdk.clear();
            GetAnimalLocationBefore(a->AnimalID, sequence > 0 ? sequence : SeqEndOfDay, date, a->MobID, a->PdkID, a->MobCode, a->Pdk);
            if (a->PdkID == SaLocation::None)
                a->Pdk = QStringLiteral("N/A");
            if (a->MobID == SaLocation::None || a->MobID == SaLocation::NewAnimal)
                a->MobCode = QStringLiteral("* Individuals");
        } else {
            a->MobID = SaLocation::NewAnimal;
            a->PdkID = SaLocation::None;
            a->MobCode = QStringLiteral("* Individuals");
            a->Pdk = QStringLiteral("N/A");
        }
        if (progressBar)
            progressBar->StepIt();
    }
}

void TAnimalList::FindWhereabouts(int sequence, TProgressBar* progressBar, TDateTime date)
{
    StartAnimalProgress(progressBar, Count());
    for (const auto& animal : Items) {
        TAnimalObj* a = animal.get();
        a->MobCode.clear();
        a->Pdk.clear();
        a->MobID = SaLocation::None;
        a->PdkID = SaLocation::None;
        if (a->AnimalID > 0)
            GetAnimalLocationBefore(a->AnimalID, sequence > 0 ? sequence : SeqEndOfDay, date, a->MobID, a->PdkID, a->MobCode, a->Pdk);
        if (a->PdkID == SaLocation::None || a->Pdk.isEmpty())
            a->Pdk = QStringLiteral("N/A");
        if (a->MobID == SaLocation::None || a->MobCode.isEmpty())
            a->MobCode = QStringLiteral("* Individuals");
        if (progressBar)
            progressBar->StepIt();
    }
}

int TAnimalList::CreateMissingAnimals(bool openingMove, TDateTime date)
{
    Rejected.clear();
    int created = 0;
    for (const auto& animal : Items) {
        if (animal->AnimalID > 0)
            continue;
        QString message;
        if (AddNewAnimal(animal.get(), openingMove, date, message))
            ++created;
        else
            Rejected << message;
    }
    return created;
}

void TAnimalList::PostWeights(int jobNo, bool createMissing, bool openingMove, TProgressBar* progressBar, TDateTime date)
{
    if (Items.empty())
        return;
    if (createMissing)
        CreateMissingAnimals(openingMove, date);
    for (const auto& animal : Items) {
        if (animal->AnimalID >= 1) {
            const TSQLParams key = {{"AnimalID", animal->AnimalID}, {"TheDate", date, ftDateTime}};
            ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE (AnimalID = :AnimalID) AND (TheDate = :TheDate)"), key);
            ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID,AnimalID,TheDate,Weight,JobNo,IsValidWeight) VALUES "
                                      "(:ClientID,:AnimalID,:TheDate,:Weight,:JobNo,:Valid)"),
                       {{"ClientID", CurrentClientID()},
                        {"AnimalID", animal->AnimalID},
                        {"TheDate", date, ftDateTime},
                        {"Weight", animal->Weight},
                        {"JobNo", jobNo},
                        {"Valid", true, ftBoolean}});
        }
        if (progressBar)
            progressBar->StepIt();
    }
}

bool TKeyedAnimalList::Add(std::unique_ptr<TAnimalObj> animal)
{
    if (animal->AnimalID > 0 && Index.contains(animal->AnimalID))
        return false;
    if (!Index.contains(animal->AnimalID))
        Index.insert(animal->AnimalID, int(Animals.size()));
    Keys << AnimalIDText(animal.get());
    Animals.push_back(std::move(animal));
    return true;
}

TAnimalObj* TKeyedAnimalList::Find(int animalID) const
{
    const auto it = Index.constFind(animalID);
    return it == Index.constEnd() ? nullptr : Animals[size_t(*it)].get();
}

bool TKeyedAnimalList::Remove(int animalID)
{
    const auto it = Index.constFind(animalID);
    if (it == Index.constEnd())
        return false;
    const int at = *it;
    Keys.removeAt(at);
    Animals.erase(Animals.begin() + at);
    Reindex();
    return true;
}

void TKeyedAnimalList::Rekey(const TAnimalObj* animal)
{
    for (size_t i = 0; i < Animals.size(); ++i)
        if (Animals[i].get() == animal)
            Keys[int(i)] = AnimalIDText(animal);
    Reindex();
}

void TKeyedAnimalList::Reindex()
{
    Index.clear();
    for (size_t i = 0; i < Animals.size(); ++i)
        if (!Index.contains(Animals[i]->AnimalID))
            Index.insert(Animals[i]->AnimalID, int(i));
}

void TKeyedAnimalList::Clear()
{
    Keys.clear();
    Animals.clear();
    Index.clear();
}

// --- tags, import state ---------------------------------------------------------------------------------

void AssignVIDListObj(TVIDListObj* target, const TVIDListObj* source)
{
    *target = *source;
}

QString VIDDisplayText(const TVIDListObj* tag)
{
    return tag->ElectronicID.isEmpty() ? tag->VisualID : tag->VisualID + QStringLiteral(", ") + tag->ElectronicID;
}

TCSVMobAttribObj::TCSVMobAttribObj()
{
    Clear();
}

void TCSVMobAttribObj::Clear()
{
    ResetTotals();
    FileName.clear();
    Animals.DeleteAll();
    EventLog = TImportEventLog();
    EventLog.FileType = TImportEventLog::WeighingImport;
    ClearColumns();
}

void TCSVMobAttribObj::SetFileName(const QString& name)
{
    FileName = name;
    EventLog.ImportName = name;
}

void TCSVMobAttribObj::PostWeights(int jobNo, TProgressBar* progressBar, TDateTime date)
{
    if (FileName.isEmpty())
        return;
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    Animals.PostWeights(jobNo, CreateMissing, OpeningMove, progressBar, date);
    EventLog.SaveToFile(jobNo);
}

void TCSVMobAttribObj::ClearColumns()
{
    for (int& c : Columns)
        c = -1;
}

void TCSVMobAttribObj::ResetTotals()
{
    Total = Minimum = Maximum = 0;
    WeighDate = 0;
    Count = 0;
}

void TCSVMobAttribObj::SetColumn(int slot, int column)
{
    if (slot >= 1 && slot <= 6)
        Columns[slot - 1] = column;
}

int TCSVMobAttribObj::GetColumn(int slot) const
{
    return slot >= 1 && slot <= 6 ? Columns[slot - 1] : -1;
}

void TCSVMobAttribObj::AddRow(const QStringList& row, TDateTime defaultDate)
{
    const auto cell = [&row](int column) { return column >= 0 && column < row.size() ? row.at(column).trimmed() : QString(); };
    bool ok = false;
    double weight = cell(GetColumn(4)).toDouble(&ok);
    if (!ok)
        weight = 0;
    if (weight > 0) {
        Total += weight;
        ++Count;
        if (Minimum == 0 || Minimum > weight)
            Minimum = weight;
        if (weight > Maximum)
            Maximum = weight;
    }
    if (WeighDate == 0) {
        TDateTime date = 0;
        if (GetColumn(5) >= 0 && TryStrToDate(cell(GetColumn(5)), date))
            WeighDate = date;
        else
            WeighDate = defaultDate;
    }
}

// --- ancestry -----------------------------------------------------------------------------------------

namespace {

bool ParentsOf(int animalID, int& sire, int& dam)
{
    auto q = OpenQuery(QStringLiteral("SELECT SireAID, DamAID FROM SA_AllAnimals WHERE (AnimalID=:AnimalID)"), {{"AnimalID", animalID}}, ooReRaise);
    if (q->Eof())
        return false;
    sire = q->FieldByName("SireAID")->IsNull() ? 0 : q->FieldByName("SireAID")->AsInteger();
    dam = q->FieldByName("DamAID")->IsNull() ? 0 : q->FieldByName("DamAID")->AsInteger();
    return true;
}

// Walks from the animal up its sire's line first, then its dam's; an animal already visited is not
// walked again, so a stored loop of parents ends.
bool HasAncestor(int from, int ancestor, std::set<int>& visited)
{
    if (!visited.insert(from).second)
        return false;
    int sire = 0, dam = 0;
    if (!ParentsOf(from, sire, dam))
        return false;
    for (int parent : {sire, dam}) {
        if (parent < 1)
            continue;
        if (parent == ancestor || HasAncestor(parent, ancestor, visited))
            return true;
    }
    return false;
}

TDateTime StoredBirthDay(int animalID)
{
    auto q = OpenQuery(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE (AnimalID=:AnimalID)"), {{"AnimalID", animalID}}, ooReRaise);
    if (q->Eof() || q->FieldByName("BirthDate")->IsNull())
        return 0;
    try {
        return std::floor(q->FieldByName("BirthDate")->AsDateTime());
    } catch (const Exception&) {
        return 0; // a date that cannot be read counts as none
    }
}

} // namespace

bool IsAncestorOf(int animalID, int candidateID)
{
    std::set<int> visited;
    return HasAncestor(candidateID, animalID, visited);
}

bool IsBornAfter(int animalID, int candidateID, TDateTime birthDate)
{
    const TDateTime own = birthDate > 0 ? birthDate : StoredBirthDay(animalID);
    return own > StoredBirthDay(candidateID);
}

bool CheckParentage(int animalID, int candidateID, TDateTime birthDate, int& reason)
{
    if (IsAncestorOf(animalID, candidateID))
        reason = 1;
    else if (animalID == candidateID)
        reason = 2;
    else if (!IsBornAfter(animalID, candidateID, birthDate))
        reason = 3;
    else
        reason = 0;
    return reason == 0;
}
