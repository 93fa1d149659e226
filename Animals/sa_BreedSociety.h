#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// Fixed-width records of outside parties: the field layout entry, the formatting of one value into its
// field, the layouts of the breed-society animal, birth and weight records and of the abattoir carcase
// record, and the objects the breed-society exchange assembles and reads.

// One field of a fixed-width layout.
struct TTraitInfoRec {
    int Width = 0;           // characters the field takes in the line
    const char* Name = "";   // the outside party's name of the field; empty when it has none
    const char* Spare = "";  // empty in every layout
    int Justification = 0;   // 0 left, 1 right
    int DataWidth = 0;       // characters of the value itself; the rest of the width is padding
};

// The value fitted to its field: a value is filled with the fill character up to the data width (on the
// right when left-justified, on the left when right-justified) and cut to it, then padded on the right
// with the pad character to the width. An empty value becomes pad characters only.
void FormatLayoutField(const QString& value, const TTraitInfoRec& field, QChar fill, QString& out, QChar pad);

// The layouts, in field order.
const std::array<TTraitInfoRec, 24>& BreedSocietyAnimalLayout();
const std::array<TTraitInfoRec, 8>& BreedSocietyBirthLayout();
const std::array<TTraitInfoRec, 14>& BreedSocietyMatureWeightLayout();
const std::array<TTraitInfoRec, 7>& BreedSocietyImmatureWeightLayout();
const std::array<TTraitInfoRec, 38>& CarcaseRecordLayout();
// The characters of a line of the layout.
template <std::size_t N>
int LayoutLineWidth(const std::array<TTraitInfoRec, N>& layout)
{
    int width = 0;
    for (const TTraitInfoRec& field : layout)
        width += field.Width;
    return width;
}

// A breed-society animal with its birth: the 24 fields of the animal record, then the 8 of the birth
// record.
class TNZBreedSocietyAnimalObj {
public:
    // A non-empty text becomes the first field.
    explicit TNZBreedSocietyAnimalObj(const QString& first = QString());
    std::array<QString, 32> Fields;
    // The 209-character animal record.
    QString GetAnimalLine() const;
    // The 172-character birth record, headed "B" (the birth weight zero-filled to four characters).
    QString GetBirthLine();
};

// The weight record of a mature animal (a "K" record of 92 characters).
class TNZBreedSocietyMatureWeightObj {
public:
    std::array<QString, 14> Fields;
    QString GetLine();
};

// The weight record of a young animal (61 characters).
class TNZBreedSocietyImmatureWeightObj {
public:
    std::array<QString, 7> Fields;
    QString GetLine() const;
};

// One mating read by the breed-society import; the animal IDs are -1 while not matched.
class TNzBreedSocietyMating {
public:
    TNzBreedSocietyMating(const QString& matingType, const QString& sireTattoo, const QString& damTattoo, TDateTime matingDate);
    // Store the ID; the answer is whether both parents are now known.
    bool SetSireAID(int id);
    bool SetDamAID(int id);

    QString SireTattoo, DamTattoo, MatingType;
    TDateTime MatingDate = 0;
    int SireAID = -1, DamAID = -1;
    bool BothKnown = false;
};

// The fate of a dam read by the breed-society import.
struct TNzBreedSocietyDamFate {
    int FateID = 0;
    TDateTime FateDate = 0;
};

// An animal ID with the texts the breed-society import attaches to its lists.
struct TNzBreedSocietyBullAID {
    int AnimalID = 0;
    QStringList Texts;
};

// One raw record of a weight import.
using TWeightImportDataType = std::array<QString, 8>;
// The raw records of one animal of a weight import.
class TWeightImportObj {
public:
    std::vector<std::unique_ptr<TWeightImportDataType>> Records;
};
