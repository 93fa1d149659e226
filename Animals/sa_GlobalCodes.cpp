// The register's code tables and the look-ups of one animal, mob, paddock or register item.

#include "Animals/sa_Global.h"

#include "Animals/sa_Rows.h"

#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <array>

using namespace SaRows;

namespace {

// Words a translated build shows in its language.
QString Res(const char* text)
{
    // When no translation is installed, Qt returns the text unchanged. The functions that turn a
    // shown text back into a code compare against this same result, so they match only text in the
    // language now in use.
    return QCoreApplication::translate("sa_Global", text);
}

struct TCodeText {
    const char* Code;
    const char* Text;
};

// The order is fixed: the numeric sex codes 1 to 4 are positions in this table plus one. Moving a
// row would change what stored numbers mean.
constexpr std::array<TCodeText, 4> SexNames = {{{"M", "Male"}, {"F", "Female"}, {"N", "Neuter"}, {"U", "Unknown"}}};
// The texts carry their code in brackets, which tells the two AI Sired entries apart. Unlike the
// sex and rear type names, they are shown untranslated.
constexpr std::array<TCodeText, 5> BirthTypes = {
    {{"N", "Natural (N)"}, {"A", "AI Sired (A)"}, {"AI", "AI Sired (AI)"}, {"ET", "Embryo Transfer (ET)"}, {"AE", "AI and ET (AE)"}}};
constexpr std::array<TCodeText, 3> RearTypes = {{{"N", "Natural"}, {"H", "Hand"}, {"F", "Fostered"}}};

// A column name given by the calling code: a plain name, never a piece of SQL.
QString PlainName(const QString& name)
{
    // A column name cannot be bound as a query parameter, so it is placed into the SQL text and
    // has to be checked first. "BirthDate" passes; "Sex, Tattoo" has a comma and a space and
    // throws.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Exception(QStringLiteral("\"%1\" is not the name of a column").arg(name));
    return name;
}

} // namespace

QString AnimalStatusText(int code)
{
    // The status code is the position in this array, so new texts belong at the end, and the upper
    // bound 8 here and in FillStatusCombo must grow with them.
    static const char* const texts[] = {"Current", "Agisted Away", "Transfer Out", "Dead", "Killed (Rations)", "Lost", "Sold (Live)",
                                        "Sold (Slaughtered)", "Not Current"};
    return code >= 0 && code <= 8 ? QString::fromLatin1(texts[code]) : QString();
}

void FillStatusCombo(TComboBox* combo)
{
    // Items are appended in code order without clearing the combo, so an item's index equals its
    // status code only when the combo starts out empty.
    for (int code = 0; code <= 8; ++code)
        combo->Items().Add(AnimalStatusText(code));
}

// The match is exact, including case. An empty result also tells FillMobCombo that the letter is
// not one of the register's codes.
QString SexCodeText(const QString& letter)
{
    for (const TCodeText& s : SexNames)
        if (letter == QLatin1String(s.Code))
            return Res(s.Text);
    return QString();
}

QString SexNameToLetter(const QString& name)
{
    for (const TCodeText& s : SexNames)
        if (name == Res(s.Text))
            return QString::fromLatin1(s.Code);
    return QString();
}

// Only the first character counts, in either case: "female" gives 2 and "N" gives 3. Empty text
// and any other first letter give 0.
int SexLetterToCode(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0).toUpper();
    return c == QLatin1Char('M') ? 1 : c == QLatin1Char('F') ? 2 : c == QLatin1Char('N') ? 3 : 0;
}

QString SexCodeToLetter(int code)
{
    // Code 2 reads position 1, "F". The range check keeps 0, which SexLetterToCode returns for no
    // match, from indexing before the table.
    return code >= 1 && code <= 4 ? QString::fromLatin1(SexNames[size_t(code - 1)].Code) : QString();
}

QString SexCodeToName(int code)
{
    return code >= 1 && code <= 4 ? Res(SexNames[size_t(code - 1)].Text) : QString();
}

void FillSexList(TStrings* list)
{
    list->Clear();
    for (const TCodeText& s : SexNames)
        list->Add(Res(s.Text));
}

void FillSexCombo(TComboBox* combo)
{
    FillSexList(&combo->Items());
}

QString MatingTypeText(const QString& code)
{
    static constexpr std::array<TCodeText, 5> types = {
        {{"N", "Natural"}, {"AI", "Non-Syncronized AI"}, {"SAI", "Syncronized AI"}, {"IVF", "IVF"}, {"H", "Hand"}}};
    for (const TCodeText& t : types)
        if (code == QLatin1String(t.Code))
            return Res(t.Text);
    // An unknown or empty code shows as a dash here, where the other code look-ups return an empty
    // text.
    return QStringLiteral("-");
}

void FillBirthTypeList(TStrings* list)
{
    list->Clear();
    for (const TCodeText& t : BirthTypes)
        list->Add(QString::fromLatin1(t.Text));
}

// The whole text must match, brackets included, though case does not matter: "ai sired (ai)" gives
// "AI", while "AI Sired" alone gives an empty code.
QString BirthTypeTextToCode(const QString& text)
{
    for (const TCodeText& t : BirthTypes)
        if (!text.isEmpty() && text.compare(QLatin1String(t.Text), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.Code);
    return QString();
}

QString BirthTypeCodeToText(const QString& code)
{
    for (const TCodeText& t : BirthTypes)
        if (!code.isEmpty() && code.compare(QLatin1String(t.Code), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t.Text);
    return QString();
}

void FillRearTypeList(TStrings* list)
{
    list->Clear();
    for (const TCodeText& t : RearTypes)
        list->Add(Res(t.Text));
}

QString RearTypeTextToCode(const QString& text)
{
    for (const TCodeText& t : RearTypes)
        if (text == Res(t.Text))
            return QString::fromLatin1(t.Code);
    return QString();
}

QString RearTypeCodeToText(const QString& code)
{
    // The code is raised to upper case before comparing, so "h" also gives the text for Hand.
    for (const TCodeText& t : RearTypes)
        if (code.toUpper() == QLatin1String(t.Code))
            return Res(t.Text);
    return QString();
}

void FillIntroductionCodeList(TStrings* list)
{
    list->Clear();
    for (const char* code : {"B", "D", "P", "L", "S", "A", "E"})
        list->Add(QString::fromLatin1(code));
}

QString YesNoText(bool flag)
{
    return flag ? Res("Yes") : Res("No");
}

// Compares with the translated word, exactly as YesNoText produces it. Anything else, "yes" in
// lower case included, counts as no.
bool IsYesText(const QString& text)
{
    return text == Res("Yes");
}

void FillPickListFates(TStringList* list)
{
    // A list that already has entries is kept as it is, so the query runs only for an empty one.
    // To pick up changed fates, the caller has to clear the list first.
    if (list->Count() > 0)
        return;
    auto q = OpenQuery(QStringLiteral("Select FateID FROM LS_Fates WHERE (InPickList <> 0 and InPickList IS NOT NULL) AND (AdminOnly = 0 OR "
                                      "AdminOnly IS NULL)"),
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        list->Add(q->FieldByName("FateID")->AsString());
}

// 2 decimals give "0.00"; 0 or a negative number gives "0" without a point.
QString DecimalFormatMask(int decimals)
{
    QString mask = QStringLiteral("0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return mask;
}

// --- look-ups ---------------------------------------------------------------------------------------------

QString GetAnimalFieldText(int animalID, const QString& columnName)
{
    // The column name goes into the SQL text after the PlainName check, while the ID is bound as a
    // parameter. PlainName throws for a bad name before any query is run.
    return VarToStr(GetValueFromSQL(QStringLiteral("SELECT %1 FROM SA_AllAnimals WHERE (AnimalID=:AnimalID)").arg(PlainName(columnName)),
                                  {{"AnimalID", animalID}}, Variant()));
}

QString GetAnimalVisualID(int animalID)
{
    return GetAnimalFieldText(animalID, QStringLiteral("VisualID"));
}

QString GetAnimalNickname(int animalID)
{
    return GetAnimalFieldText(animalID, QStringLiteral("Nickname"));
}

QString GetAnimalSex(int animalID)
{
    return GetAnimalFieldText(animalID, QStringLiteral("Sex"));
}

// Returns 0 when no animal has this visual ID, a value LookupVisualID treats as no animal.
int FindAnimalIDByVID(const QString& visualID)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE VisualID = :VisualID"), {{"VisualID", visualID}}, 0);
}

// The caller's query options are combined with ooReRaise, which is therefore set whatever is
// passed. IDs below 1 return an empty text without a query.
QString LookupVisualID(int animalID, int queryOption)
{
    if (animalID < 1)
        return QString();
    auto q = OpenQuery(QStringLiteral("SELECT VisualID FROM SA_AllAnimals WHERE AnimalID = :AnimalID"), {{"AnimalID", animalID}},
                       queryOption | ooReRaise);
    return q->Eof() ? QString() : q->FieldByName("VisualID")->AsString();
}

QString LookupVisualIDByEID(const QString& electronicID, int queryOption)
{
    auto q = OpenQuery(QStringLiteral("SELECT VisualID FROM SA_AllAnimals WHERE ElectronicID = :ElectronicID"), {{"ElectronicID", electronicID}},
                       queryOption | ooReRaise);
    return q->Eof() ? QString() : q->FieldByName("VisualID")->AsString();
}

// Kind 1 searches by electronic ID, 2 by AnimalID and any other value by visual ID. The object is
// changed only once a row is found, so on false it keeps its old contents.
bool LoadAnimalIdentity(int keyKind, const QString& key, TAnimalObj* animal)
{
    const QString column = keyKind == 1 ? QStringLiteral("ElectronicID") : keyKind == 2 ? QStringLiteral("AnimalID") : QStringLiteral("VisualID");
    Variant value(key);
    // AnimalID is compared as a number, so the key is converted before binding; spaces around it
    // are allowed, and text such as "12A" fails without a query.
    if (keyKind == 2) {
        bool ok = false;
        const int id = key.trimmed().toInt(&ok);
        if (!ok)
            return false;
        value = Variant(id);
    }
    auto q = OpenQuery(QStringLiteral("SELECT AnimalID, ElectronicID, VisualID, OtherID, NickName, NLISID, Tattoo, Sex FROM SA_AllAnimals "
                                      "WHERE (%1 = :Key)")
                           .arg(column),
                       {{"Key", value}}, ooReRaise);
    if (q->Eof())
        return false;
    animal->AnimalID = q->FieldByName("AnimalID")->AsInteger();
    // Texts are cut to 20 characters, the nickname to 25, so a longer register value arrives
    // shortened and may no longer equal the stored one.
    animal->ElectronicID = q->FieldByName("ElectronicID")->AsString().left(20);
    animal->VisualID = q->FieldByName("VisualID")->AsString().left(20);
    animal->OtherID = q->FieldByName("OtherID")->AsString().left(20);
    animal->Nickname = q->FieldByName("NickName")->AsString().left(25);
    animal->NLISID = q->FieldByName("NLISID")->AsString().left(20);
    animal->Tattoo = q->FieldByName("Tattoo")->AsString().left(20);
    SetAnimalSexText(animal, q->FieldByName("Sex")->AsString());
    return true;
}

void GetMobCodeAndNickname(int mobID, QString& mobCode, QString& nickname)
{
    // Both results are cleared first, so a missing mob never leaves the caller's earlier values in
    // place. A mob whose code is NULL counts as missing too, and its nickname is not returned.
    mobCode.clear();
    nickname.clear();
    auto q = OpenQuery(QStringLiteral("SELECT MobCode, NickName FROM LS_MobsList WHERE (MobID=:MobID)"), {{"MobID", mobID}}, ooReRaise);
    if (q->Eof() || q->FieldByName("MobCode")->IsNull())
        return;
    mobCode = q->FieldByName("MobCode")->AsString();
    nickname = q->FieldByName("NickName")->AsString();
}

QString GetMobCode(int mobID)
{
    QString code, nickname;
    GetMobCodeAndNickname(mobID, code, nickname);
    return code;
}

QString GetPaddockName(int pdkID)
{
    // The yards are a fixed location with its own ID, answered here without looking in the paddock
    // table.
    if (pdkID == SaLocation::Yards)
        return QStringLiteral("*Yards*");
    return VarToStr(GetValueFromSQL(QStringLiteral("SELECT Pdk FROM PdkStats WHERE (PdkID = :PdkID)"), {{"PdkID", pdkID}}, Variant()));
}

void FillPaddockCombo(TComboBox* combo)
{
    // The farm stands before the paddock name, so paddocks of the same name on different farms can
    // be told apart in the list.
    FillObjectFromSQLMapped(combo, QStringLiteral("SELECT Farm+' : '+Pdk AS SpecialFarm, PdkID\r\nFROM LSPaddockList\r\n ORDER BY Farm, Pdk"),
                            QStringLiteral("SpecialFarm"), QStringLiteral("PdkID"), true);
}

void FillMobCombo(TComboBox* combo, const QString& sexLetter)
{
    QString sql = QStringLiteral("SELECT MobCode+' : '+NickName AS SpecialMobCode, MobID FROM LS_MobsList WHERE ([Current]<>0) AND (MobCode IS NOT NULL) "
                                 "AND (MobCode <> '')");
    // The sex is one letter of the register's codes, never free text.
    const QString letter = SexCodeText(sexLetter).isEmpty() ? QString() : sexLetter;
    // "F" adds a condition on Sex; an empty or unknown letter, or a lower case "f", adds none and
    // the list then holds current mobs of every sex.
    if (!letter.isEmpty())
        sql += QStringLiteral(" AND (Sex=\"%1\")").arg(letter);
    sql += QStringLiteral(" Order By MobCode");
    FillObjectFromSQLMapped(combo, sql, QStringLiteral("SpecialMobCode"), QStringLiteral("MobID"), true);
}

QString GetItemExportName(int itemID)
{
    if (itemID <= 0)
        return QString();
    // One ID is looked up in five tables at once and only the first row is read. The answer is
    // clear only as long as an ID is used in just one of these tables, so a new item must not
    // reuse an ID from another.
    auto q = OpenQuery(QStringLiteral("SELECT ExportName FROM SA_TraitList WHERE (TraitID = :ID) UNION ALL SELECT ExportName FROM SA_WeightList "
                                      "WHERE (WeightID = :ID) UNION ALL SELECT ExportName FROM SA_Formula WHERE (FormulaID = :ID) UNION ALL "
                                      "SELECT ExportName FROM SA_BreedValues WHERE (BreedValueID = :ID) UNION ALL SELECT ExportName FROM "
                                      "SA_BreedIndexes WHERE (BreedIndexID = :ID)"),
                       {{"ID", itemID}}, ooReRaise);
    return q->Eof() ? QString() : q->FieldByName("ExportName")->AsString();
}

QString GetItemAbbreviation(int itemID)
{
    if (itemID <= 0)
        return QString();
    auto q = OpenQuery(QStringLiteral("SELECT TraitLongName as LName,TraitShortName as SName FROM SA_TraitList WHERE (TraitID = :ID) UNION ALL "
                                      "SELECT WeightName as LName,WeightShortName as SName FROM SA_WeightList WHERE (WeightID = :ID) UNION ALL "
                                      "SELECT FormulaName as LName,\"\" as SName FROM SA_Formula WHERE (FormulaID = :ID)"),
                       {{"ID", itemID}}, ooReRaise);
    if (q->Eof())
        return QString();
    // Without a short name, the first six characters of the long name serve, trimmed: "Birth
    // Weight" is cut to "Birth " and becomes "Birth".
    if (!q->FieldByName("SName")->IsNull())
        return q->FieldByName("SName")->AsString();
    return q->FieldByName("LName")->AsString().left(6).trimmed();
}
