// The Individual Animal Records list's declared fields and the column layout each user keeps of them.

#include "Animals/IARColumnLayout.h"

#include "Animals/sa_Columns.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"

#include <algorithm>

namespace {

// Plain literals keep the table constexpr; IARDeclaredFields turns them into strings. The order of
// the entries is the column order before any layout is applied.
struct TDeclared {
    const char* Name;
    int Group;
};

// The list's fields by group, in the order the screen declares them.
constexpr TDeclared DeclaredFields[] = {
    {"VisualID", 0}, {"VIDTag", 0}, {"VIDYear", 0}, {"VIDNumber", 0}, {"Age", 0}, {"Sex", 0}, {"AgeDays", 0}, {"SireVID", 0}, {"DamVID", 0},
    {"ElectronicID", 0}, {"Comments", 0}, {"OffFarm", 0}, {"Set", 0}, {"FateID", 0}, {"ClientID", 0}, {"AnimalID", 0}, {"SireAID", 0},
    {"DamAID", 0}, {"MobID", 0}, {"PdkID", 0}, {"URI", 0}, {"GUID", 0}, {"BullAID", 0}, {"BreedName", 0}, {"Draft", 0},
    {"RecipientDamVID", 0},
    {"NickName", 1}, {"MobCode", 1}, {"Pdk", 1}, {"Status", 1}, {"OtherID", 1}, {"NLISID", 1}, {"BirthDate", 1}, {"Tattoo", 1},
    {"StatusDate", 1}, {"OtherUniqueID", 1}, {"HerdCode", 1}, {"BreederCode", 1}, {"RegistrationStatus", 1}, {"YearBorn", 1},
    {"FateName", 2}, {"SireEID", 2}, {"SireNickname", 2}, {"SireTattoo", 2}, {"DamEID", 2}, {"DamNickname", 2}, {"DamTattoo", 2},
    {"SireVIDNumber", 2}, {"SireVIDYear", 2}, {"SireVIDTag", 2}, {"DamVIDNumber", 2}, {"DamVIDYear", 2}, {"DamVIDTag", 2},
    {"EyePigment1", 2}, {"EyePigment2", 2}, {"FateDate", 2}, {"BredBy", 2}, {"SocietyName", 2}, {"BreedSocietyID", 2},
    {"CalvingEaseScore", 2}, {"BreedCode", 2}, {"SafeDate", 2}, {"BornBy", 2}, {"ParentalProbability", 2}, {"MatchStatus", 2},
    {"CurrentPerformanceGroup", 2}, {"ShortComment", 2}, {"BirthFarm", 2}, {"CurrentFarm", 2}, {"BirthWeight", 2},
    {"DeerSelectFateCode", 2}, {"FateCode", 2}, {"MonthOfBirth", 2}, {"PregnancyStatus", 2}, {"SILFateCode", 2}, {"YearOfBirth", 2},
    {"TransferredIn", 2}, {"Pregnant", 2},
    {"FlockCode", 3}, {"IntroductionCode", 3}, {"IntroductionDate", 3}, {"BirthRank", 3}, {"WeanRank", 3}, {"RearType", 3}, {"BLUP", 3},
    {"BirthSILFlockID", 3}, {"CurrentSILFlockID", 3}, {"LICID", 3}, {"Flagged", 3}, {"FlaggedComment", 3}, {"RearRank", 3},
};

// The columns shown before a user keeps a layout: identity, whereabouts and status.
struct TDefaultColumn {
    const char* Name;
    int Width;
    const char* Caption;
};
// Each name here must also stand in DeclaredFields, because IARDeclaredFields uses the looked-up
// index without testing it. The order of this table does not matter: the fields keep their
// declared places.
constexpr TDefaultColumn DefaultColumns[] = {
    {"VisualID", 20, "Visual ID"}, {"NickName", 12, "Nick Name"},         {"Sex", 8, "Sex"},           {"Age", 6, "Age~(Years)"},
    {"MobCode", 10, "Mob Code"},   {"Pdk", 12, "Paddock"},                {"Status", 12, "Status"},    {"ElectronicID", 16, "Electronic ID"},
    {"BirthDate", 10, "Birth Date"}, {"OffFarm", 8, "External~Animal"},
};

// A title made of the field name's words: "SireVIDTag" "Sire VID Tag", "EyePigment1" "Eye Pigment 1".
QString WordsOfName(const QString& name)
{
    if (name.compare(QLatin1String("Pdk"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Paddock");
    QString words;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i > 0) {
            const QChar before = name[i - 1];
            const bool next = i + 1 < name.size() && name[i + 1].isLower();
            if ((c.isUpper() && (before.isLower() || (before.isUpper() && next))) || (c.isDigit() && !before.isDigit()))
                words += QLatin1Char(' ');
        }
        words += c;
    }
    return words;
}

} // namespace

// Works in two rounds: every field first gets a derived title and width and stays hidden, then the
// default columns are made visible with their own width and title.
TIARFields IARDeclaredFields()
{
    TIARFields fields;
    for (const TDeclared& d : DeclaredFields) {
        TIARField f;
        f.Name = QString::fromLatin1(d.Name);
        f.Group = d.Group;
        f.Caption = GetAnimalColumnCaption(f.Name, WordsOfName(f.Name), false);
        // The width follows the title within 6 to 16 characters: a title of 3 characters gets 6,
        // one of 19 gets 16.
        f.Width = std::clamp(int(f.Caption.size()), 6, 16);
        fields << f;
    }
    for (const TDefaultColumn& c : DefaultColumns) {
        TIARField& f = fields[IndexOfIARField(fields, QString::fromLatin1(c.Name))];
        f.Visible = true;
        f.Width = c.Width;
        f.Caption = QString::fromLatin1(c.Caption);
    }
    return fields;
}

int IndexOfIARField(const TIARFields& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<TIARLayoutRow> ReadColumnLayoutRows()
{
    // The rows of this user alone; "_" of the key's prefix is a character, not a wildcard.
    const QString user = ConfigUserName();
    // Without a user name the rows stored under no name are read, whether null or empty. This
    // condition has no parameter, which is why the parameter list below is empty in that case too.
    const QString userCondition = user.isEmpty() ? QStringLiteral("((UserName IS NULL) OR (UserName = ''))") : QStringLiteral("(UserName = :UserName)");
    const std::unique_ptr<TkxQuery> q =
        OpenQueryOn(GetConfigDatabaseName(clUser),
                    QStringLiteral("SELECT Domain, Value1, Value2, Value3 FROM Config WHERE (Domain LIKE 'IAR[_]*') AND %1 ORDER BY Value3").arg(userCondition),
                    user.isEmpty() ? TSQLParams{} : TSQLParams{{"UserName", user}}, ooReRaise);
    QList<TIARLayoutRow> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << TIARLayoutRow{q->FieldByName(QStringLiteral("Domain"))->AsString(), q->FieldByName(QStringLiteral("Value1"))->AsString(),
                              q->FieldByName(QStringLiteral("Value2"))->AsString(), q->FieldByName(QStringLiteral("Value3"))->AsString()};
    return rows;
}

// Hidden fields are written too, so a later read finds their state. The three values must keep
// this order, width, shown, position, because ReadColumnLayoutRows takes them back as Value1 to
// Value3.
void WriteColumnLayout(const TIARFields& fields)
{
    for (int i = 0; i < fields.size(); ++i)
        SetConfigStringMultiple(clUser, QStringLiteral("IAR_") + fields[i].Name, QString::number(fields[i].Width),
                                fields[i].Visible ? QStringLiteral("1") : QStringLiteral("0"), QString::number(i), QString(), QString());
}

bool ColumnMayBeShown(const QString& fieldName, QString& caption)
{
    QString shown, value3, value4, value5;
    caption = GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + fieldName, QString(), shown, value3, value4, value5);
    // A missing or empty setting allows the column; only the word "False", in any case and with
    // blanks around it, forbids it.
    return shown.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

QString GridTitleOfCaption(const QString& caption)
{
    QString title = caption;
    // The second replacement looks for what the first one produced, so the order is fixed. "Sire /
    // Dam ID" becomes "Sire~/~Dam~ID" and then "Sire /~Dam~ID".
    title.replace(QLatin1Char(' '), QLatin1Char('~'));
    title.replace(QLatin1String("~/~"), QLatin1String(" /~"));
    return title;
}

void HideInternalIARFields(TIARFields& fields)
{
    for (TIARField& f : fields)
        if (f.Group == 0 && !IsFixedAnimalColumn(f.Name))
            f.Visible = false;
}

// Changes the fields in place, and the order of the list is itself the column order. Fields
// without a stored row keep their declared state, apart from moving along when others are placed
// before or after them.
int ApplyColumnLayout(TIARFields& fields, const QList<TIARLayoutRow>& rows)
{
    // Done before the rows are read, so that identity fields without a stored row are hidden as
    // well.
    HideInternalIARFields(fields);
    int passes = 0;
    // Placing one field shifts others already placed. With "10" sorted before "2", a field put at
    // 10 slides to 11 when another is moved from 15 to 2. The second pass takes the rows
    // backwards, finds 2 settled and moves the first field back from 11 to 10.
    for (int pass = 0; pass < 2; ++pass) {
        ++passes;
        bool moved = false;
        for (int k = 0; k < rows.size(); ++k) {
            const TIARLayoutRow& row = rows[pass == 0 ? k : rows.size() - 1 - k];
            // Cuts off the four characters of "IAR_". A row for a name that is not declared is
            // skipped.
            const int at = IndexOfIARField(fields, row.Domain.mid(4));
            if (at < 0)
                continue;
            TIARField& f = fields[at];
            const bool fixed = IsFixedAnimalColumn(f.Name);
            if (f.Group == 0 && !fixed)
                f.Visible = false;
            else {
                // A fixed identity column is shown or hidden as the user left it, under its fixed title.
                bool ok = false;
                // A stored text that is no number leaves the visibility as it was.
                const int shown = row.Shown.trimmed().toInt(&ok);
                if (ok)
                    f.Visible = shown != 0;
                if (f.Visible && f.Group == 0)
                    f.Caption = GetAnimalColumnCaption(f.Name, f.Caption, false);
                else if (f.Visible) {
                    // The column setting can only take a column away: it is asked for fields the
                    // user shows, and it does not bring back a hidden one. An empty caption leaves
                    // the present title.
                    QString caption;
                    f.Visible = ColumnMayBeShown(f.Name, caption);
                    if (f.Visible && !caption.isEmpty())
                        f.Caption = GridTitleOfCaption(caption);
                }
            }
            // Comes after the flags above, so no stored row can hide the visual ID.
            if (f.Name.compare(QLatin1String("VisualID"), Qt::CaseInsensitive) == 0)
                f.Visible = true;
            // A hidden field takes neither width nor position from its row; it only shifts as
            // shown fields move past it.
            if (!f.Visible)
                continue;
            bool ok = false;
            const int width = row.Width.trimmed().toInt(&ok);
            // A width that is no number, zero or negative leaves the present one.
            if (ok && width > 0)
                f.Width = width;
            f.CheckBox = f.Name.compare(QLatin1String("Flagged"), Qt::CaseInsensitive) == 0 || f.Name.compare(QLatin1String("BLUP"), Qt::CaseInsensitive) == 0;
            const int position = row.Position.trimmed().toInt(&ok);
            if (ok) {
                // A position beyond the end is brought to the last place: 7 among 3 fields becomes
                // 2. The list cannot be empty here, since the field was found in it.
                const int target = std::clamp(position, 0, int(fields.size()) - 1);
                if (target != at) {
                    // f refers to a place in the list, which holds another field after the move,
                    // so everything set through f has to come before this.
                    fields.move(at, target);
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
    // The answer is 1 when the first pass moved nothing and 2 otherwise.
    return passes;
}
