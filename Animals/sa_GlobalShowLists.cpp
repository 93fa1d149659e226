// The text of an animal's line, its ID display settings, the show-list kinds and the user's ear-tag
// filter.

#include "Animals/sa_Global.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"

namespace {

struct TDisplayKey {
    const char* Key;
    bool Default;
};
constexpr TDisplayKey DisplayKeys[] = {{"SA_ShowNickname", true}, {"SA_ShowOtherID", false}, {"SA_ShowTattoo", false}, {"SA_ShowEID", false}, {"SA_ShowSex", false}};

TIDDisplayOptions& Options()
{
    static TIDDisplayOptions options;
    return options;
}

bool& OptionsLoaded()
{
    static bool loaded = false;
    return loaded;
}

bool* OptionFlag(int option)
{
    TIDDisplayOptions& o = Options();
    switch (option) {
    case 1: return &o.Nickname;
    case 2: return &o.OtherID;
    case 3: return &o.Tattoo;
    case 4: return &o.ElectronicID;
    case 5: return &o.Sex;
    default: return nullptr;
    }
}

} // namespace

void LoadIDDisplayOptions()
{
    for (int option = 1; option <= 5; ++option)
        *OptionFlag(option) = GetConfigBoolean(clDataset, QString::fromLatin1(DisplayKeys[option - 1].Key), DisplayKeys[option - 1].Default);
    OptionsLoaded() = true;
}

const TIDDisplayOptions& IDDisplayOptions()
{
    if (!OptionsLoaded())
        LoadIDDisplayOptions();
    return Options();
}

void SetIDDisplayOption(int option, bool value)
{
    if (!OptionFlag(option))
        return;
    const QString key = QString::fromLatin1(DisplayKeys[option - 1].Key);
    SetConfigBoolean(clDataset, key, value);
    IDDisplayOptions();
    *OptionFlag(option) = GetConfigBoolean(clDataset, key, DisplayKeys[option - 1].Default);
}

QString GetAnimalDisplayText(const TAnimalObj* animal)
{
    const TIDDisplayOptions& o = IDDisplayOptions();
    QString text = animal->VisualID;
    const auto add = [&text](bool shown, const QString& value) {
        if (shown && !value.isEmpty())
            text += QStringLiteral(", ") + value;
    };
    add(o.Nickname, animal->Nickname);
    add(o.OtherID, animal->OtherID);
    add(o.Tattoo, animal->Tattoo);
    add(o.ElectronicID, animal->ElectronicID);
    add(o.Sex, animal->SexText);
    return text;
}

int ShowListKindOfTag(int tag)
{
    static constexpr int tags[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 99, 100, 18};
    for (int i = 0; i < int(std::size(tags)); ++i)
        if (tags[i] == tag)
            return i + 1;
    return 0;
}

QString WhereClauseOf(const QString& sql)
{
    const QString lower = sql.toLower();
    const int at = lower.indexOf(QLatin1String("where"));
    return at < 0 ? QString() : lower.mid(at + 6);
}

QString ShowAnimalsTableName()
{
    return QStringLiteral("z%1_ShowAnimals").arg(GetCurrentUserID());
}

bool ApplyEarTagFilter(const QStringList& tags, int kind)
{
    ClearEarTagFilter();
    const QString column = kind == 0 ? QStringLiteral("VisualID") : QStringLiteral("ElectronicID");
    for (const QString& tag : tags) {
        const QString value = kind == 0 ? tag.trimmed().toUpper() : NormalEID(tag);
        if (value.isEmpty())
            continue;
        const int animalID = GetIntegerFromSQL(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE %1 = :Tag").arg(column), {{"Tag", value}}, -1);
        ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimalsCSVFilter (ClientID,UserID,AnimalID,VIDorEID) VALUES (:ClientID,:UserID,:AnimalID,:Tag)"),
                   {{"ClientID", CurrentClientID()}, {"UserID", GetCurrentUserID()}, {"AnimalID", animalID}, {"Tag", value}});
    }
    return true;
}

void ClearEarTagFilter()
{
    // Only the user's own rows: the filter is per user.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_AllAnimalsCSVFilter WHERE UserID = :UserID"), {{"UserID", GetCurrentUserID()}});
}

void FilterUnassignedEarTags()
{
    ClearEarTagFilter();
    ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimalsCSVFilter (ClientID,UserID,AnimalID,VIDorEID) SELECT ClientID,:UserID,-1,VisualID FROM sa_VIDList "
                              "WHERE (Assigned = FALSE OR Assigned IS NULL)"),
               {{"UserID", GetCurrentUserID()}});
}
