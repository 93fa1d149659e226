/*
 * Picks structured values out of free text by keyword and pattern searches. The functions keep no
 * state between calls and leave their input unchanged. Several rules can fit the same text, so the
 * order of the tests decides the result and is part of the behaviour. The type and group look-ups
 * report "nothing recognised" as a null Variant, the constituent reading by a Failure text, and
 * the notes splitter by a flag for each field.
 */
#include "ChemDB/ChemDBFieldParser.h"

#include <QRegularExpression>
#include <QStringList>

namespace ChemDB {

namespace {

// One result code and the words that lead to it; a single word found is enough.
struct TKeywordRow {
    QStringList Words;
    const char* Code;
};

// Searches for the words anywhere in the text, ignoring case, and takes the first row that fits.
// "Insecticide and herbicide" therefore gives "H", as that row stands before the one for "I".
// Blank or unrecognised text gives a null Variant.
Variant ChemTypeByKeywords(const QString& text)
{
    static const std::vector<TKeywordRow> rows = {
        {{QStringLiteral("defoliant")}, "D"},
        {{QStringLiteral("regulator"), QStringLiteral("growth regulant")}, "R"},
        {{QStringLiteral("herbicide")}, "H"},
        {{QStringLiteral("algicide")}, "H"},
        {{QStringLiteral("fungicide"), QStringLiteral("fung")}, "F"},
        {{QStringLiteral("insecticide")}, "I"},
        {{QStringLiteral("insecticidal dust"), QStringLiteral("solvent"), QStringLiteral("insect."), QStringLiteral("ins/")}, "I"},
        {{QStringLiteral("rodenticide")}, "E"},
        {{QStringLiteral("wetting agent"), QStringLiteral("surfactant"), QStringLiteral("spray activator wetting")}, "W"},
        {{QStringLiteral("adjuvant"), QStringLiteral("spray marker")}, "A"},
        {{QStringLiteral("spraying oil"), QStringLiteral("spray oil")}, "O"},
        {{QStringLiteral("seed dressing")}, "S"},
        {{QStringLiteral("nutrient")}, "N"},
        {{QStringLiteral("attractant")}, "T"},
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Variant();
    for (const TKeywordRow& row : rows)
        for (const QString& w : row.Words)
            if (t.contains(w, Qt::CaseInsensitive))
                return Variant(QString::fromLatin1(row.Code));
    // "inorganic" contains "organic", so it has to be ruled out. This test comes after the table,
    // which makes "organic fungicide" an "F" and not a "G".
    if (t.contains(QLatin1String("organic"), Qt::CaseInsensitive) && !t.contains(QLatin1String("inorganic"), Qt::CaseInsensitive))
        return Variant(QStringLiteral("G"));
    return Variant();
}

} // namespace

Variant ExtractChemType(const QString& fieldName, const QString& text, const QString& secondText)
{
    if (fieldName.compare(QLatin1String("Product_GR"), Qt::CaseInsensitive) == 0) {
        // The semicolons around each code make whole codes match: "S" is looked up as ";S;", which
        // is found in ";S;SG;" but not inside ";IS;". So "S" gives "A" while "IS" gives "I".
        static const std::vector<std::pair<const char*, const char*>> lists = {
            {";I;IK;IS;F;", "I"}, {";S;SG;", "A"}, {";H;", "H"}, {";V;VI;", "V"}, {";G;", "R"}, {";D;", "F"}, {";K;", "E"},
        };
        const QString code = QLatin1Char(';') + text.trimmed() + QLatin1Char(';');
        for (const auto& [list, letter] : lists)
            if (text.trimmed().size() > 0 && QString::fromLatin1(list).contains(code, Qt::CaseInsensitive))
                return Variant(QString::fromLatin1(letter));
        // A code outside the lists, or an empty one, falls back to the keywords of the second
        // text. For other field names the second text is not used.
        return ChemTypeByKeywords(secondText);
    }
    return ChemTypeByKeywords(text);
}

// Tries "group a " to "group z " first, then "group 1a " to "group 50z ". The earliest pattern
// wins, not the earliest place in the text: "Group M or Group B herbicide" gives "Group B".
Variant ExtractChemGroup1(const QString& text)
{
    const QString t = text.trimmed();
    // This cheap test spares texts without the word up to 26 + 50 * 26 = 1326 searches.
    if (!t.contains(QLatin1String("group"), Qt::CaseInsensitive))
        return Variant();
    const auto find = [&](const QString& pattern) -> Variant {
        const int at = int(t.indexOf(pattern, 0, Qt::CaseInsensitive));
        // The blank that ends the pattern keeps "group a" from matching "group about". It is left
        // off the result, which keeps the case of the text.
        return at >= 0 ? Variant(t.mid(at, pattern.size() - 1)) : Variant();
    };
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if (const Variant v = find(QStringLiteral("group %1 ").arg(QLatin1Char(letter))); !v.isNull())
            return v;
    for (int number = 1; number <= 50; ++number)
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (const Variant v = find(QStringLiteral("group %1%2 ").arg(number).arg(QLatin1Char(letter))); !v.isNull())
                return v;
    return Variant();
}

// Removes the marks wherever they stand, so "*0.05T" becomes "0.05". The letters are matched in
// upper case only.
QString StripMRLFlags(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('*'));
    t.remove(QLatin1Char('T'));
    t.remove(QLatin1Char('E'));
    return t.trimmed();
}

// Splits at the first slash: "g/L" gives "g" and "L", "a/b/c" gives "a" and "b/c". Without a slash
// both outputs are cleared and the result is false. True does not promise that both parts hold
// text.
bool SplitUnitText(const QString& text, QString& numerator, QString& denominator)
{
    const QString u = text.trimmed();
    const int slash = int(u.indexOf(QLatin1Char('/')));
    if (slash < 0) {
        numerator.clear();
        denominator.clear();
        return false;
    }
    numerator = u.left(slash).trimmed();
    denominator = u.mid(slash + 1, 99).trimmed();
    return true;
}

// Finds the constituent and reads leftwards from it. In "200 g/l atrazine" it collects the
// denominator "l", then the numerator "g", then the amount "200". The first step that fails sets
// Failure and ends the reading, with the parts found so far left in the result.
TConstituentReading ReadConstituentAmount(const QString& advantages, const QString& constituent,
                                          const std::function<int(const QString& unit)>& unitId)
{
    TConstituentReading r;
    // Lower case on both sides makes the search ignore case; the unit names therefore also reach
    // unitId in lower case.
    const QString a = advantages.trimmed().toLower();
    const QString k = constituent.trimmed().toLower();
    if (k.isEmpty()) {
        r.Failure = QStringLiteral("No Constituent found");
        return r;
    }
    const int p = int(a.indexOf(k)); // from 0
    if (p < 0) {
        r.Failure = QStringLiteral("Constituent does not exist in Advantages Field");
        return r;
    }
    // The test for position 0 must come first, as a[p - 1] would otherwise read before the start.
    if (p < 1 || a[p - 1] != QLatin1Char(' ')) {
        r.Failure = QStringLiteral("Constituent found but previous char not a space.");
        return r;
    }
    // Leftwards from the blank before the constituent: the denominator runs back to the "/".
    int i = p - 1;
    QString text;
    while (i >= 0 && a[i] != QLatin1Char('/'))
        text.prepend(a[i--]);
    r.Denominator = text.trimmed();
    if (r.Denominator.isEmpty()) {
        r.Failure = QStringLiteral("Denominator unit not found.");
        return r;
    }
    // Here i is at the slash, or at -1 when there was none. Below 1 nothing stands before the
    // slash to read.
    if (i < 1) {
        r.Failure = QStringLiteral("Numerator unit not found.");
        return r;
    }
    // Then the numerator back to the amount's last digit.
    const auto isAmount = [](QChar c) { return c.isDigit() || c == QLatin1Char('.'); };
    --i;
    text.clear();
    while (i >= 0 && !isAmount(a[i]))
        text.prepend(a[i--]);
    r.Numerator = text.trimmed();
    if (r.Numerator.isEmpty()) {
        r.Failure = QStringLiteral("Numerator unit not found.");
        return r;
    }
    if (i < 0) {
        r.Failure = QStringLiteral("Amount not found.");
        return r;
    }
    text.clear();
    while (i >= 0 && isAmount(a[i]))
        text.prepend(a[i--]);
    r.Amount = text.trimmed();
    bool ok = false;
    const double amount = r.Amount.toDouble(&ok);
    // Text that is no number, such as "1.2.3", counts as -999 and so fails the same test as a zero
    // amount.
    if (r.Amount.isEmpty() || (ok ? amount : -999) <= 0) {
        r.Failure = QStringLiteral("Amount not found.");
        return r;
    }
    // An ID of 0 from unitId means that the unit is unknown.
    r.DenominatorUnitID = unitId(r.Denominator);
    if (!r.DenominatorUnitID) {
        r.Failure = QStringLiteral("Denominator Unit not found in Units List.");
        return r;
    }
    r.NumeratorUnitID = unitId(r.Numerator);
    if (!r.NumeratorUnitID)
        r.Failure = QStringLiteral("Numerator Unit not found in Units List.");
    return r;
}

TCompanyNotes SplitCompanyNotes(const QString& notes)
{
    TCompanyNotes c;
    // The pair "\r\n" stands first in the pattern, so it counts as one break and adds no empty
    // line.
    QStringList lines = notes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const auto clean = [](QString v) {
        for (const QChar ch : QStringLiteral(":;<>|[]~!$%^*+=?"))
            v.remove(ch);
        return v.trimmed();
    };
    QStringList kept;
    for (const QString& line : lines) {
        // Valid only for a word the line contains, which each branch checks first. "Mobile: 123"
        // gives ": 123", and clean then leaves "123".
        const auto after = [&](const QString& word) { return line.mid(line.indexOf(word, 0, Qt::CaseInsensitive) + word.size()); };
        // The flag is set even when nothing follows the word, which tells an empty entry from a
        // missing one.
        if (line.contains(QLatin1String("email"), Qt::CaseInsensitive))
            c.Email = clean(after(QStringLiteral("email"))), c.HasEmail = true;
        else if (line.contains(QLatin1String("e-mail"), Qt::CaseInsensitive))
            c.Email = clean(after(QStringLiteral("e-mail"))), c.HasEmail = true;
        else if (line.contains(QLatin1String("www."), Qt::CaseInsensitive))
            c.WebSite = clean(line.mid(line.indexOf(QLatin1String("www."), 0, Qt::CaseInsensitive))), c.HasWebSite = true;
        else if (line.contains(QLatin1String("mobile"), Qt::CaseInsensitive))
            c.Mobile = clean(after(QStringLiteral("mobile"))), c.HasMobile = true;
        else
            kept << line;
    }
    // The remaining lines are joined with "\n" whatever break they had before; blank lines between
    // them stay, those at the ends are trimmed.
    c.Notes = kept.join(QLatin1Char('\n')).trimmed();
    return c;
}

} // namespace ChemDB
