#include "Animals/sa_ExportLookups.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_SearchAnimal.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Menus.h"

namespace {

QString IDText(int id)
{
    return id < 0 ? QString() : QString::number(id);
}

} // namespace

QString GetTraitIDByName(const QString& longName)
{
    return IDText(GetTraitIDByNameInt(longName));
}

QString GetWeightIDByName(const QString& name)
{
    return IDText(GetWeightIDByNameInt(name));
}

QString GetBreedValueIDByName(const QString& longName)
{
    return IDText(GetIntegerFromSQL(QStringLiteral("SELECT BreedValueID FROM SA_BreedValues WHERE (LongName = :Name)"), {{"Name", longName, ftString}}, -1));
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
