// The text of an animal's line, its ID display settings, the show-list kinds and the user's ear-tag
// filter.

#include "Animals/sa_Global.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"

#include <QSet>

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
    return ApplyEarTagFilter(tags, kind, false, nullptr);
}

bool ApplyEarTagFilter(const QStringList& tags, int kind, bool addUnknown, QStringList* rejected)
{
    // The user's filter holds the list's animals, all of them or none.
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ClearEarTagFilter();
    // Each identifier once (repeats dropped without regard to case), as the animals store it.
    QStringList values;
    QSet<QString> seen;
    for (const QString& tag : tags) {
        const QString value = kind == 1 ? NormalEID(tag) : tag.trimmed().toUpper();
        if (value.isEmpty() || (kind == 2 && value.toInt() <= 0) || seen.contains(value))
            continue;
        seen.insert(value);
        values << value;
    }
    const QString column = kind == 0 ? QStringLiteral("VisualID") : kind == 1 ? QStringLiteral("ElectronicID") : QStringLiteral("AnimalID");
    const QString stored = kind == 1 ? QStringLiteral("ElectronicID") : QStringLiteral("VisualID");
    const int user = GetCurrentUserID();
    // In batches of bound values: the animals of a batch in one statement, then the batch's tags of no
    // animal.
    constexpr int Batch = 200;
    for (qsizetype from = 0; from < values.size(); from += Batch) {
        const QStringList batch = values.mid(from, Batch);
        TSQLParams params{{"UserID", user}};
        QStringList names;
        for (int i = 0; i < batch.size(); ++i) {
            names << QStringLiteral(":t%1").arg(i);
            params.push_back({QStringLiteral("t%1").arg(i), kind == 2 ? Variant(batch[i].toInt()) : Variant(batch[i])});
        }
        const QString list = names.join(QLatin1Char(','));
        ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimalsCSVFilter (ClientID,UserID,AnimalID,VIDorEID) SELECT ClientID,:UserID,AnimalID,%1 FROM SA_AllAnimals "
                                  "WHERE (%2 IN (%3))")
                       .arg(stored, column, list),
                   params);
        if (kind == 2)
            continue;
        QSet<QString> found;
        {
            auto q = OpenQuery(QStringLiteral("SELECT DISTINCT %1 AS Tag FROM SA_AllAnimals WHERE (%1 IN (%2))").arg(column, list), params,
                               ooReRaise);
            for (; !q->Eof(); q->Next())
                found.insert(q->FieldByName("Tag")->AsString().toUpper());
        }
        for (const QString& value : batch) {
            if (found.contains(value))
                continue;
            // A visual ID of no animal becomes a free tag of the pool (once: a tag already there is kept
            // as it is); a refusal goes to the rejected list and the tag stays out of the filter.
            if (addUnknown && kind == 0
                && GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM SA_VIDList WHERE VisualID = :VisualID"), {{"VisualID", value}}, 0) == 0) {
                QString message;
                if (!AllocateVisualID(value, QString(), -1, vbFreeTag, message)) {
                    if (rejected)
                        *rejected << message;
                    continue;
                }
            }
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimalsCSVFilter (ClientID,UserID,AnimalID,VIDorEID) VALUES (:ClientID,:UserID,-1,:Tag)"),
                       {{"ClientID", CurrentClientID()}, {"UserID", user}, {"Tag", value}});
        }
    }
    transaction.Commit();
    return true;
}

void ClearEarTagFilter()
{
    // Only the user's own rows: the filter is per user.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_AllAnimalsCSVFilter WHERE UserID = :UserID"), {{"UserID", GetCurrentUserID()}});
}

bool FilterUnassignedVisualIDs()
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ClearEarTagFilter();
    ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimalsCSVFilter (ClientID,UserID,AnimalID,VIDorEID) SELECT ClientID,:UserID,-1,VisualID FROM sa_VIDList "
                              "WHERE (Assigned = FALSE OR Assigned IS NULL)"),
               {{"UserID", GetCurrentUserID()}});
    transaction.Commit();
    return true;
}
