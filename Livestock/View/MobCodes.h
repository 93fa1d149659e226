#pragma once

#include <QString>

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
