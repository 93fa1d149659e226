// The animal view's columns, their captions and shown flags.

#include "Animals/sa_Columns.h"

#include "Shared/Shell/Country.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"

namespace {

// Builds the list of animal columns a user may see and translates between field names and
// captions. A built-in table gives the fixed columns their captions, while the others take theirs,
// with a shown flag, from system settings keyed by field name. LoadAnimalFieldList reads the field
// names from the database view, drops the internal ones, then seeds or reads the settings, so
// loading a list can also write settings. The caption lookups work on that finished list first and
// fall back to the stored settings. A tilde in a caption is kept in the settings and becomes a
// space in the loaded list.
struct TFixedColumn {
    const char* Names[2];
    const char* Caption;
    bool ServerOnly;
};
constexpr TFixedColumn FixedColumns[] = {
    {{"visualid", nullptr}, "Visual ID", false},
    {{"electronicid", nullptr}, "Electronic ID", false},
    {{"sex", nullptr}, "Sex", false},
    {{"comments", nullptr}, "Comments", false},
    {{"offfarm", nullptr}, "External~Animal", false},
    {{"SireVisualID", "SireVID"}, "Sire~Visual ID", false},
    {{"DamVisualID", "DamVID"}, "Dam~Visual ID", false},
    {{"VisualIDTag", "VIDTag"}, "VID~Prefix", true},
    {{"VisualIDNumber", "VIDNumber"}, "VID~Number", true},
    {{"VisualIDYear", "VIDYear"}, "VID~Year", true},
    {{"Primary Breed", "BreedName"}, "Primary~Breed", false},
    {{"draft", nullptr}, "Draft", false},
    {{"set", nullptr}, "Set", false},
    {{"RecipientDAMVID", nullptr}, "Recipient~DAM Visual ID", false},
    {{"age", nullptr}, "Age", false},
    {{"agedays", nullptr}, "Age Days", false},
    {{"animalid", nullptr}, "ComputerID", true},
};

// Matches either of an entry's two names without regard to case, so "DAMVID" and "DamVisualID"
// find the same entry. The result points into the constant table and is null for a name that is
// not fixed. The edition is not considered here; IsFixedAnimalColumn does that.
const TFixedColumn* FixedColumnOf(const QString& fieldName)
{
    for (const TFixedColumn& c : FixedColumns)
        for (const char* name : c.Names)
            if (name && fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return &c;
    return nullptr;
}

// Returns the stored caption and puts the shown flag into the second argument; the three further
// values of the setting are discarded. The default is empty, so an empty caption together with an
// empty flag is how the loader recognises a column without a setting.
QString SettingCaption(const QString& fieldName, QString& shown)
{
    QString value3, value4, value5;
    return GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + fieldName, QString(), shown, value3, value4, value5);
}

// Replaces caption and flag together, so a caller that wants to keep the caption has to pass it in
// again. The flag is stored as the text "True" or "False", the spelling that LoadAnimalFieldList
// compares with.
void WriteSetting(const QString& fieldName, const QString& caption, bool shown)
{
    SetConfigStringMultiple(clSystem, QStringLiteral("LT_") + fieldName, caption, shown ? QStringLiteral("True") : QStringLiteral("False"), QString(), QString(),
                            QString());
}

int IndexOfName(const QList<TAnimalColumn>& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Entries marked ServerOnly count as fixed only in the SQL Server edition; elsewhere "VIDTag" is
// an ordinary column whose caption comes from its setting.
bool IsFixedAnimalColumn(const QString& fieldName)
{
    const TFixedColumn* c = FixedColumnOf(fieldName);
    return c && (!c->ServerOnly || EditionFlags.SqlServerEdition);
}

// The fixed caption wins over the current one, in either edition. For example "SireVID" gives
// "Sire~Visual ID", or "Sire Visual ID" when spaces are asked for.
QString GetAnimalColumnCaption(const QString& fieldName, const QString& currentCaption, bool spaces)
{
    QString caption = fieldName;
    if (const TFixedColumn* c = FixedColumnOf(fieldName))
        caption = QString::fromLatin1(c->Caption);
    else if (!currentCaption.isEmpty())
        caption = currentCaption;
    if (spaces)
        caption.replace(QLatin1Char('~'), QLatin1Char(' '));
    return caption;
}

// The captions are compared with their tilde in place, so this expects the form that
// GetAnimalColumnCaption gives without spaces. Where the table has two names for a column, the
// short one is returned: "Dam~Visual ID" gives "DamVID".
QString GetFixedColumnFieldName(const QString& caption)
{
    static const char* const pairs[][2] = {{"Visual ID", "visualid"}, {"Electronic ID", "electronicid"}, {"Sex", "sex"}, {"Comments", "comments"},
                                           {"External~Animal", "offfarm"}, {"Sire~Visual ID", "SireVID"}, {"Dam~Visual ID", "DamVID"},
                                           {"VID~Prefix", "VIDTag"}, {"VID~Number", "VIDNumber"}, {"VID~Year", "VIDYear"},
                                           {"Primary~Breed", "BreedName"}, {"Draft", "draft"}, {"Set", "set"},
                                           {"Recipient~DAM Visual ID", "RecipientDAMVID"}, {"Age", "age"}, {"Age Days", "agedays"}};
    for (const auto& p : pairs)
        if (caption.compare(QLatin1String(p[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p[1]);
    return caption;
}

void AddFixedColumnCaptions(QStringList& list)
{
    list << QStringLiteral("Visual ID") << QStringLiteral("Electronic ID") << QStringLiteral("Sex") << QStringLiteral("Comments")
         << QStringLiteral("External Animal") << QStringLiteral("Sire Visual ID") << QStringLiteral("Dam Visual ID") << QStringLiteral("Age")
         << QStringLiteral("Age Days") << QStringLiteral("Primary Breed") << QStringLiteral("Draft") << QStringLiteral("Recipient DAM Visual ID")
         << QStringLiteral("Set");
}

// The field must not be null. Only the string types carry their size, so a string field of size 20
// gives "Text (20)" while a memo gives plain "Text".
QString GetFieldTypeText(const TField* field)
{
    switch (field->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return QStringLiteral("Text (%1)").arg(field->Size());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
        return QStringLiteral("Integer");
    case ftBoolean:
        return QStringLiteral("Yes/No");
    case ftFloat:
    case ftCurrency:
        return QStringLiteral("Float");
    case ftDate:
        return QStringLiteral("Date");
    case ftTime:
        return QStringLiteral("Time");
    case ftDateTime:
        return QStringLiteral("Date/Time");
    case ftMemo:
        return QStringLiteral("Text");
    default:
        return QString();
    }
}

QList<TAnimalColumn> LoadAnimalFieldList(bool applySettings, bool withHidden)
{
    QList<TAnimalColumn> columns;
    {
        // Only the field names of the view are wanted, so the condition asks for no real animal.
        // The block releases the query before the settings are touched.
        auto q = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM SA_AllAnimalsDetails WHERE AnimalID IS NULL"), ooReRaise);
        for (int i = 0; i < q->Fields().Count(); ++i)
            columns.append({q->Fields().Fields(i)->FieldName(), QString(), true});
    }
    // A name the view does not have is ignored, so the lists of names below may hold more than the
    // view offers.
    const auto drop = [&columns](const char* name) {
        const int at = IndexOfName(columns, QString::fromLatin1(name));
        if (at >= 0)
            columns.removeAt(at);
    };
    // Rewrites the setting on every load, with the field name as caption, so neither a hidden flag
    // nor another caption survives for these columns.
    const auto shownAlways = [&columns](const char* name) {
        const int at = IndexOfName(columns, QString::fromLatin1(name));
        if (at >= 0)
            WriteSetting(columns[at].FieldName, columns[at].FieldName, true);
    };
    for (const char* name : {"ClientID", "AnimalID", "URI", "SireAID", "DamAID", "MobID", "PdkID", "BreedID", "BullAID", "GUID", "RecipientDamAID",
                             "JustImported", "FateID", "VIDAssigned", "ServerGUID", "RemoteGUID", "dbPostDate", "dbPostUser", "RecalcWhereabouts", "ID",
                             "RearRank", "CurrentPerformanceGroup"})
        drop(name);
    if (!ProgramOptions.SA_BreedPlan)
        drop("BreedplanFateCode");
    // A column hidden until the user shows it on the lifetime traits page: its setting is written
    // "False" the first time only, so that the user's choice stands, and the column stays in the list
    // while that setting says "True" (or always, for the page that offers the choice).
    const auto hidden = [&columns, withHidden](const char* name) {
        const int at = IndexOfName(columns, QString::fromLatin1(name));
        if (at < 0)
            return;
        QString shown;
        if (SettingCaption(columns[at].FieldName, shown).isEmpty() && shown.isEmpty()) {
            WriteSetting(columns[at].FieldName, columns[at].FieldName, false);
            shown = QStringLiteral("False");
        }
        if (!withHidden && shown.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0)
            columns.removeAt(at);
    };
    for (const char* name : {"YearBorn", "HerdCode", "BornByAI", "BornByET", "MatingGroup", "PregnancyStatus", "BirthFarm", "CurrentFarm", "VIDTag", "VIDYear",
                             "VIDNumber", "SireVIDTag", "SireVIDYear", "SireVIDNumber", "DamVIDTag", "DamVIDYear", "DamVIDNumber", "FlockCode",
                             "MonthOfBirth", "YearOfBirth", "FateCode", "WeanRank", "WeanDate"})
        hidden(name);
    // With no current country the columns are treated as for any country other than this one.
    const bool newZealand = CurrentCountry() && CurrentCountry()->ID() == 1;
    for (const char* name : {"SILFateCode", "DeerSelectFateCode", "LICID"})
        if (newZealand)
            shownAlways(name);
        else
            hidden(name);
    if (!newZealand)
        for (const char* name : {"BirthSILFlockID", "CurrentSILFlockID"})
            drop(name);
    // Without settings the captions stay empty, but the defaults above have already been written.
    if (!applySettings)
        return columns;
    // Runs backwards because removing column i shifts only the columns already handled.
    for (int i = columns.size() - 1; i >= 0; --i) {
        TAnimalColumn& c = columns[i];
        QString shown;
        if (IsFixedAnimalColumn(c.FieldName)) {
            c.Caption = GetAnimalColumnCaption(c.FieldName, QString(), false);
            shown = QStringLiteral("True");
            // The caption is stored while it still has its tilde; the replacement below changes
            // only the list's copy.
            WriteSetting(c.FieldName, c.Caption, true);
        } else {
            c.Caption = SettingCaption(c.FieldName, shown);
            if (c.Caption.isEmpty())
                c.Caption = c.FieldName;
        }
        c.Caption.replace(QLatin1Char('~'), QLatin1Char(' '));
        // Only the exact text "False" hides a column here, so one that has no setting yet is
        // shown.
        c.Shown = shown != QLatin1String("False");
        if (!c.Shown)
            columns.removeAt(i);
    }
    return columns;
}

QString GetAnimalColumnByCaption(const QString& caption, const QList<TAnimalColumn>& columns)
{
    if (caption.isEmpty())
        return QString();
    if (caption.compare(QLatin1String("Primary Breed"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("BREEDID");
    // The caption is tried as a field name here, which settles captions that equal their field
    // name, such as "Sex" or "Draft". "Visual ID" is not a field name and goes on to the list.
    if (IsFixedAnimalColumn(caption))
        return caption;
    for (const TAnimalColumn& c : columns)
        if (c.Caption == caption)
            return c.FieldName;
    // Reached when no listed caption matches exactly. The stored captions may still hold a tilde
    // and are compared without regard to case, so "External~Animal" is found here although the
    // list shows "External Animal".
    for (const TAnimalColumn& c : columns) {
        QString shown;
        if (SettingCaption(c.FieldName, shown).compare(caption, Qt::CaseInsensitive) == 0)
            return c.FieldName;
    }
    return caption;
}
