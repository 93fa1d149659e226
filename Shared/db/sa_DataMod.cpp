#include "Shared/db/sa_DataMod.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/db/GlobalModules.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"

Tdm* dm()
{
    return dynamic_cast<Tdm*>(GlobalDataModule(QStringLiteral("Tdm")));
}

QString TraitTypeName(const QString& typeCode)
{
    if (typeCode == QLatin1String("N"))
        return QStringLiteral("Numeric");
    if (typeCode == QLatin1String("T"))
        return QStringLiteral("Text");
    if (typeCode == QLatin1String("L"))
        return QStringLiteral("List");
    if (typeCode == QLatin1String("B"))
        return QStringLiteral("Yes/No");
    if (typeCode == QLatin1String("D"))
        return QStringLiteral("Date");
    return QString();
}

int ExpandTwoDigitYear(int year)
{
    if (year >= 1000)
        return year;
    return year <= 80 ? year + 2000 : year + 1900;
}

namespace {

TDataSource* NewDataSource(TComponent* owner, const QString& name, TDataSet* dataSet)
{
    auto* ds = new TDataSource(owner);
    ds->SetName(name);
    ds->SetDataSet(dataSet);
    return ds;
}

} // namespace

Tdm::Tdm(TComponent* owner)
    : TDataModule(owner, QStringLiteral("Tdm"))
{
    // The tables of the animal register are keyed: their edits go to the edit/delete log.
    const auto table = [this](const QString& name, const QString& tableName, bool filterByID, const QString& indexName = QString()) {
        TkxTable* t = AddTable(name, tableName, filterByID, indexName);
        DeclareFieldsFromColumns(t);
        AttachEditDeleteLog(t, tableName);
        return t;
    };

    dsTraitList = NewDataSource(this, QStringLiteral("dsTraitList"), nullptr);
    dsTraitIsCurrent = NewDataSource(this, QStringLiteral("dsTraitIsCurrent"), nullptr);
    TkxQuery* traitIsCurrent =
        AddQuery(QStringLiteral("qryTraitIsCurrent"),
                 QStringLiteral("SELECT *\nFROM SA_TraitList\nWHERE (IsCurrent <> 0)\nORDER BY TraitLongName"), false);
    DeclareFieldsFromColumns(traitIsCurrent);
    DeclareCalculated(traitIsCurrent, QStringLiteral("TraitTypeLong"), ftString, 20);
    traitIsCurrent->OnCalcFields = [](TDataSet* ds) { TraitTypeCalcFields(ds); };
    dsTaskList = NewDataSource(this, QStringLiteral("dsTaskList"), nullptr);

    TkxTable* taskRecs = table(QStringLiteral("tblTaskRecs"), QStringLiteral("SA_TaskRecs"), true);
    taskRecs->SetMasterSource(dsTaskList);
    taskRecs->SetMasterFields(QStringLiteral("TaskID"));
    taskRecs->SetDetailFields(QStringLiteral("TaskID"));
    taskRecs->SetIndexFieldNames(QStringLiteral("TaskID"));
    dsTaskRecs = NewDataSource(this, QStringLiteral("dsTaskRecs"), taskRecs);

    TkxTable* traitList = table(QStringLiteral("tblTraitList"), QStringLiteral("SA_TraitList"), false, QStringLiteral("ci_SA_TraitList"));
    DeclareCalculated(traitList, QStringLiteral("TraitTypeLong"), ftString, 20);
    DeclareCalculated(traitList, QStringLiteral("CreateTypeLong"), ftString, 20);
    traitList->OnCalcFields = [this](TDataSet* ds) { tblTraitListCalcFields(ds); };
    dsTraitList->SetDataSet(traitList);
    dsTraitIsCurrent->SetDataSet(traitIsCurrent);

    DeclareLookup(taskRecs, QStringLiteral("TraitLongName"), ftString, 50, traitList, QStringLiteral("TraitID"), QStringLiteral("TraitID"),
                  QStringLiteral("TraitLongName"));
    DeclareLookup(taskRecs, QStringLiteral("TraitType"), ftString, 1, traitList, QStringLiteral("TraitID"), QStringLiteral("TraitID"),
                  QStringLiteral("TraitType"));
    DeclareCalculated(taskRecs, QStringLiteral("TraitTypeLong"), ftString, 20);
    taskRecs->OnCalcFields = [](TDataSet* ds) { TraitTypeCalcFields(ds); };

    TkxTable* animals = table(QStringLiteral("tblAllAnimals"), QStringLiteral("SA_AllAnimals"), true);
    animals->Options().QuoteNames = true;
    ChainEvent(animals->BeforePost, [](TDataSet* ds) { tblAllAnimalsBeforePost(ds); });
    table(QStringLiteral("tblTraitRecs"), QStringLiteral("SA_TraitRecs"), true, QStringLiteral("ix1_SA_TraitRecs"));
    TkxTable* vids = table(QStringLiteral("tblVIDList"), QStringLiteral("SA_VIDList"), true);
    ChainEvent(vids->BeforePost, [](TDataSet* ds) { tblVIDListBeforePost(ds); });
    table(QStringLiteral("tblWeightRecs"), QStringLiteral("SA_WeightRecs"), true);
    TkxTable* taskList = table(QStringLiteral("tblTaskList"), QStringLiteral("SA_TaskList"), true, QStringLiteral("ci_SA_TaskList"));
    dsTaskList->SetDataSet(taskList);
    TkxTable* weightList = table(QStringLiteral("tblWeightList"), QStringLiteral("SA_WeightList"), false);
    DeclareCalculated(weightList, QStringLiteral("CreateTypeLong"), ftString, 20);
    weightList->OnCalcFields = [](TDataSet* ds) { tblWeightListCalcFields(ds); };
    dsWeightList = NewDataSource(this, QStringLiteral("dsWeightList"), weightList);
    table(QStringLiteral("tblPerformanceInfo"), QStringLiteral("SA_PerformanceInfo"), true);
    table(QStringLiteral("tblBreedValues"), QStringLiteral("SA_BreedValues"), false);
    table(QStringLiteral("tblBreedValueRecs"), QStringLiteral("SA_BreedValueRecs"), true, QStringLiteral("ci_SA_BreedValueRecs"));
    table(QStringLiteral("tblPregTests"), QStringLiteral("SA_PregTests"), true);
    AddQuery(QStringLiteral("qrSystemFlags"),
             QStringLiteral("SELECT SA_SystemFlags.ClientID, ClientBudget.ChildName AS BusinessUnit, sa_AllAnimals.AnimalID, "
                            "sa_AllAnimals.VisualID, SA_SystemFlags.Comments\n"
                            "FROM (SA_SystemFlags INNER JOIN ClientBudget ON SA_SystemFlags.ClientID = ClientBudget.[ID]) INNER JOIN "
                            "sa_AllAnimals ON (SA_SystemFlags.ClientID = sa_AllAnimals.ClientID) AND (SA_SystemFlags.AnimalID = "
                            "sa_AllAnimals.AnimalID)"),
             true);
}

void Tdm::tblTraitListCalcFields(TDataSet* dataSet)
{
    TraitTypeCalcFields(dataSet);
    dataSet->FieldByName("CreateTypeLong")
        ->SetAsString(dataSet->FieldByName("CreateType")->AsString() == QLatin1String("S") ? QStringLiteral("Single")
                                                                                            : QStringLiteral("Multiple"));
}

void Tdm::TraitTypeCalcFields(TDataSet* dataSet)
{
    dataSet->FieldByName("TraitTypeLong")->SetAsString(TraitTypeName(dataSet->FieldByName("TraitType")->AsString()));
}

void Tdm::tblWeightListCalcFields(TDataSet* dataSet)
{
    dataSet->FieldByName("CreateTypeLong")
        ->SetAsString(dataSet->FieldByName("AllowMultiple")->AsBoolean() ? QStringLiteral("Multiple") : QStringLiteral("Single"));
}

void Tdm::tblVIDListBeforePost(TDataSet* dataSet)
{
    TField* year = dataSet->FieldByName("VIDYear");
    year->SetAsInteger(ExpandTwoDigitYear(year->AsInteger()));
}

void Tdm::tblAllAnimalsBeforePost(TDataSet* dataSet)
{
    TField* status = dataSet->FieldByName("Status");
    if (status->IsNull())
        status->SetAsInteger(0);
}
