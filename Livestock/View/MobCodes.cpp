/*
 * Builds the mob code from the choices in a new-mob form and translates sex names to stored
 * letters and back. TMobCodeEntry holds pointers to the form's controls, so Bind has to run before
 * its other methods; Parts reads the controls, ComposeMobCode turns the parts into text and
 * Compose shows it. Unchosen parts become blanks, which keeps the other positions fixed.
 */
#include "Livestock/View/MobCodes.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/AddNewSubCatFrm.h"
#include "Livestock/View/MoverFrm.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

QString SexNameToCode(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    // The test is on the beginning, so "Female" is not taken for "Male" although it contains it.
    if (n.startsWith(QLatin1String("MALE")))
        return QStringLiteral("M");
    if (n.startsWith(QLatin1String("FEMALE")))
        return QStringLiteral("F");
    if (n.startsWith(QLatin1String("MIXED")))
        return QStringLiteral("X");
    if (n.startsWith(QLatin1String("NEUTER")))
        return QStringLiteral("N");
    return QString();
}

QString SexCodeToName(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("M"))
        return QStringLiteral("Male");
    if (c == QLatin1String("F"))
        return QStringLiteral("Female");
    if (c == QLatin1String("X"))
        return QStringLiteral("Mixed");
    if (c == QLatin1String("N"))
        return QStringLiteral("Neuters");
    return QString();
}

QString PadText(const QString& text, int width, QChar padChar, bool onRight)
{
    if (width <= 0 || padChar.unicode() < 32 || text.size() >= width)
        return text;
    const QString pad(width - text.size(), padChar);
    return onRight ? text + pad : pad + text;
}

// Sex "M", year "2019", tag "ab", category 5 and sub-category "S" give "M", the soft hyphen and
// "19-AB -05S": 12 characters. Category and sub-category are not cut, so category 100 makes the
// code one character longer.
QString ComposeMobCode(const TMobCodeParts& parts)
{
    QString year;
    if (!parts.YearChosen)
        year = QStringLiteral("  ");
    else if (parts.YearBorn.isEmpty() || parts.YearBorn.compare(QLatin1String("MX"), Qt::CaseInsensitive) == 0 ||
             parts.YearBorn.compare(QLatin1String("Mixed"), Qt::CaseInsensitive) == 0)
        year = QStringLiteral("MX");
    else
        year = parts.YearBorn.mid(2, 2);
    QChar separator = year == QLatin1String("MX") ? QLatin1Char('-') : MobCodeSoftHyphen;
    if (parts.OnAgistment)
        separator = MobCodeAgistedMark;
    const QString category = parts.CatID > 0 ? PadText(QString::number(parts.CatID), 2, QLatin1Char('0'), false) : QStringLiteral("  ");
    QString tag = parts.Tag.toUpper();
    tag.remove(QLatin1Char(' '));
    return PadText(parts.Sex.left(1), 1, QLatin1Char(' '), true) + separator + year + QLatin1Char('-') + PadText(tag, 3, QLatin1Char(' '), true) +
           QLatin1Char('-') + category + parts.SubCatID;
}

TMobTagEdit::TMobTagEdit(QWidget* parent, const QString& name) : TEdit(parent, name)
{
    SetMaxLength(3);
    SetCharCase(ecUpperCase);
    // Setting the key to a null character drops it before the edit inserts it.
    OnKeyPress = [](TObject*, QChar& key) {
        if (key == QLatin1Char(' ') || key == QLatin1Char('\r') || key == QLatin1Char('\n'))
            key = QChar();
    };
    OnKeyDown = [](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN)
            key = 0;
    };
}

const QString TMobCodeEntry::MixedYear = QStringLiteral("Mixed");

int TMobCodeEntry::ChosenCatID() const
{
    return Category->ItemIndex() < 0 ? 0 : int(ObjToInt(Category->Items().Objects(Category->ItemIndex())));
}

TMobCodeParts TMobCodeEntry::Parts(bool onAgistment) const
{
    TMobCodeParts parts;
    parts.Sex = SexNameToCode(Sex->Text());
    // With no year chosen the text is empty, which ComposeMobCode would read as mixed ages; this
    // flag tells the two apart.
    parts.YearChosen = Year->ItemIndex() >= 0;
    parts.YearBorn = Year->Text() == MixedYear ? QStringLiteral("MX") : Year->Text();
    parts.Tag = Tag->Text();
    parts.CatID = ChosenCatID();
    parts.SubCatID = SubCategory->Value();
    parts.OnAgistment = onAgistment;
    return parts;
}

void TMobCodeEntry::Compose(bool onAgistment)
{
    Code->SetText(ComposeMobCode(Parts(onAgistment)));
}

bool TMobCodeEntry::CategoryChanged()
{
    // Refilling clears the chosen sub-category, so a repeated event for the same category must
    // leave the list alone.
    if (Category->Text() == FLastCategory)
        return false;
    FLastCategory = Category->Text();
    SubCategory->Items().Clear();
    SubCategory->ApplyList();
    FillSubCategoryCombo(SubCategory, Category->Text());
    SubCategory->SetItemIndex(-1);
    return true;
}

bool TMobCodeEntry::AddSubCategory(bool copyToCategories)
{
    if (ChosenCatID() <= 0)
        return false;
    TCatObj sub;
    if (!AskNewSubCategory(Category->Text(), sub))
        return false;
    AddSubCategoryRecord(Category->Text(), sub);
    if (copyToCategories)
        CopySubCategoryToCategories(ChosenCatID(), true, sub.SubCatID);
    // The category is unchanged, so CategoryChanged would not refill; the list is filled here so
    // that it holds the new code before that is chosen.
    SubCategory->Items().Clear();
    SubCategory->ApplyList();
    FillSubCategoryCombo(SubCategory, Category->Text());
    SubCategory->SetValue(sub.SubCatID);
    return true;
}
