#pragma once

#include "src/Platform/Vcl/StdCtrls.h"

#include <QString>

class TComboBox;
class TwwDBComboBox;

// The 12-character mob code and the sex names of the mob forms: the sex letter, a separator (the
// degree sign for a mob on agistment, "-" for mixed ages, else the soft hyphen), the last two digits of
// the year born ("MX" for mixed ages), "-", the tag padded to 3, "-", the category number padded with
// "0" to 2 digits and the sub-category code.

// The separators of the second position.
inline constexpr QChar MobCodeSoftHyphen = QChar(0x00AD);
inline constexpr QChar MobCodeAgistedMark = QChar(0x00B0);

// "M", "F", "X" or "N" for a name beginning "MALE", "FEMALE", "MIXED" or "NEUTER" (any case); else empty.
QString SexNameToCode(const QString& name);
// "Male", "Female", "Mixed" or "Neuters" for the codes "M", "F", "X" and "N"; else empty.
QString SexCodeToName(const QString& code);
// The text padded with the character to the width (on the right or on the left); unchanged when the
// width is 0 or less, the character a control character or the text long enough.
QString PadText(const QString& text, int width, QChar padChar, bool onRight);

// What a mob code is made of: the sex letter (empty: none chosen), the year born ("MX" or empty for
// mixed ages or none chosen, else a four-digit year), the tag, the category (0: none) and the
// sub-category code.
struct TMobCodeParts {
    QString Sex;
    QString YearBorn;
    bool YearChosen = false;
    QString Tag;
    int CatID = 0;
    QString SubCatID;
    bool OnAgistment = false;
};
QString ComposeMobCode(const TMobCodeParts& parts);

// The tag of a new mob: no blanks, and Enter stays in the edit (it neither ends the dialog nor reaches
// the tag).
class TMobTagEdit : public TEdit {
public:
    TMobTagEdit(QWidget* parent, const QString& name);
    bool WantsKey(Word key) const override { return key == VK_RETURN || TEdit::WantsKey(key); }
};

// The part of the new-mob forms that composes the code from their controls: the category (its ID kept
// with each entry), the sub-category (its code the value), the sex, the year born ("Mixed" for mixed
// ages), the tag and the read-only code. The category's sub-categories are filled again when the
// category changes; a new sub-category is asked for, stored, and chosen.
class TMobCodeEntry {
public:
    TComboBox* Category = nullptr;
    TwwDBComboBox* SubCategory = nullptr;
    TComboBox* Sex = nullptr;
    TComboBox* Year = nullptr;
    TEdit* Tag = nullptr;
    TEdit* Code = nullptr;

    static const QString MixedYear;

    void Bind(TComboBox* category, TwwDBComboBox* subCategory, TComboBox* sex, TComboBox* year, TEdit* tag, TEdit* code)
    {
        Category = category, SubCategory = subCategory, Sex = sex, Year = year, Tag = tag, Code = code;
    }

    int ChosenCatID() const;
    TMobCodeParts Parts(bool onAgistment) const;
    // Shows the code of the controls' choices.
    void Compose(bool onAgistment);
    // Fills the sub-categories again when the category is not the one last filled; true when it was not.
    bool CategoryChanged();
    // Asks for a new sub-category of the chosen category and stores it (and, when asked, copies it to
    // every other category); true when one was added and chosen.
    bool AddSubCategory(bool copyToCategories);

private:
    QString FLastCategory;
};
