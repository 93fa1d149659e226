#pragma once

#include "Animals/sa_Objects.h"

#include <QHash>
#include <QMultiHash>
#include <QString>

class TListBox;

// What the units of the animal selection page share.

// The title and prompt of a selection mode.
struct TModeTexts {
    QString Title, Prompt;
};
TModeTexts ModeTexts(int mode);

namespace SelectAnimalParts {

inline const QString ActivatePlace = QStringLiteral("Select Animal Panel Activate");
inline const QString DetailsPlace = QStringLiteral("Select Animal Update Details");

// The sex letter of a mob line: the first letter of its code or sex text, upper-cased.
inline QString SexLetterOfRow(const QString& text)
{
    return text.left(1).toUpper();
}

// An "X" line takes animals of any sex.
bool SexFits(const QString& rowLetter, const TAnimalObj* a);

// The animal stands in a mob and paddock.
inline bool Current(const TAnimalObj* a)
{
    return a->MobID != SaLocation::None && a->PdkID != SaLocation::None;
}

inline bool InRowMob(const TAnimalObj* a, const TGridObj* row)
{
    return a->MobID == row->MobID && a->PdkID == row->PdkID;
}

// The display texts the lists show, with the animal each stands for.
QHash<const TListBox*, QMultiHash<QString, TAnimalObj*>>& ListAnimals();

// A grid cell's whole number; 0 when it is none.
inline int IntCell(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace SelectAnimalParts
