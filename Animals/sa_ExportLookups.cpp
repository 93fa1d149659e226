#include "Animals/sa_ExportLookups.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_SearchAnimal.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Menus.h"

namespace {

QString IDByName(const char* sql, const QString& name)
{
    const int id = GetIntegerFromSQL(QString::fromLatin1(sql), {{"Name", name, ftString}}, -1);
    return id < 0 ? QString() : QString::number(id);
}

} // namespace

QString GetTraitIDByName(const QString& longName)
{
    return IDByName("SELECT TraitID FROM SA_TraitList WHERE (TraitLongName = :Name)", longName);
}

QString GetWeightIDByName(const QString& name)
{
    return IDByName("SELECT WeightID FROM SA_WeightList WHERE (WeightName = :Name)", name);
}

QString GetBreedValueIDByName(const QString& longName)
{
    return IDByName("SELECT BreedValueID FROM SA_BreedValues WHERE (LongName = :Name)", longName);
}

void LoadIDDisplayChecks(TMenuItem* nickname, TMenuItem* otherID, TMenuItem* tattoo, TMenuItem* sex, TMenuItem* electronicID)
{
    const TIDDisplayOptions& o = IDDisplayOptions();
    const auto tick = [](TMenuItem* item, bool on) {
        if (item)
            item->SetChecked(on);
    };
    tick(nickname, o.Nickname);
    tick(otherID, o.OtherID);
    tick(tattoo, o.Tattoo);
    tick(sex, o.Sex);
    tick(electronicID, o.ElectronicID);
}

bool ShowSearchAnimal(bool ask, QString& statement, QString& description)
{
    return ShowAnimalFilter(ask, statement, description);
}
