// Fixed-width breed-society and abattoir records.

#include "Animals/sa_BreedSociety.h"

// Builds the field in two stages: the value is filled to DataWidth on the side set by
// Justification, then padded on the right to Width. "123" with Justification 1, DataWidth 8, Width
// 10 and blanks becomes five blanks, "123" and two more blanks.
void FormatLayoutField(const QString& value, const TTraitInfoRec& field, QChar fill, QString& out, QChar pad)
{
    out = value;
    // An empty value gets no fill, only pad, so a zero-filled field without a value comes out as
    // blanks and not as zeros.
    if (!out.isEmpty()) {
        while (out.size() < field.DataWidth) {
            if (field.Justification == 1)
                out.prepend(fill);
            else
                out.append(fill);
        }
        // Cuts from the right even when the value is right-justified: "123456789" with DataWidth 8
        // keeps "12345678".
        if (out.size() > field.DataWidth)
            out = out.left(field.DataWidth);
    }
    while (out.size() < field.Width)
        out.append(pad);
}

// Entry i describes Fields[i] of the animal object, so order and count must match it. The widths
// add up to a line of 209 characters, and changing one shifts every later field.
const std::array<TTraitInfoRec, 24>& BreedSocietyAnimalLayout()
{
    static const std::array<TTraitInfoRec, 24> layout = {{
        {5, "ANZHA", "", 0, 5},
        {10, "birth_herd#", "", 1, 8},
        {11, "tattoo", "", 0, 11},
        {1, "sex", "", 0, 1},
        {8, "DateOfBirth", "", 0, 8},
        {20, "CalfName - Prefix", "", 0, 20},
        {20, "CalfName - Suffix", "", 0, 20},
        {19, "DamsHerdBk#", "", 0, 19},
        {11, "DamsTattoo", "", 0, 11},
        {19, "SiresHerdBk#", "", 0, 19},
        {11, "SiresTattoo", "", 0, 11},
        {1, "MatingType", "", 0, 1},
        {9, "MatingDate (1)", "", 0, 8},
        {1, "CalfFate", "", 0, 1},
        {1, "NoCalvesBorn", "", 0, 1},
        {2, "RegistrationStatus", "", 0, 1},
        {1, "CalvingEaseScore", "", 0, 1},
        {1, "ET", "", 0, 1},
        {5, "Grade", "", 0, 5},
        {2, "Unknown (?)", "", 0, 2},
        {4, "YearOfBirth", "", 0, 4},
        {8, "BreedCode", "", 0, 8},
        {28, "BredBy", "", 0, 5},
        {11, "CalfBreedSocNumber", "", 0, 11},
    }};
    return layout;
}

// Describes Fields[24] to Fields[31] of the same object, a line of 172 characters. The weight
// takes 4 characters of a field 123 wide, so 119 blanks follow it.
const std::array<TTraitInfoRec, 8>& BreedSocietyBirthLayout()
{
    static const std::array<TTraitInfoRec, 8> layout = {{
        {1, "B (birth indicator)", "", 0, 1},
        {123, "BirthWeight", "", 1, 4},
        {19, "FirstJoiningPostCalvingBullSocietyID", "", 0, 19},
        {11, "BullTattoo", "", 0, 11},
        {1, "NaturalOrAI", "", 0, 1},
        {8, "MatingDate (2)", "", 0, 8},
        {1, "DamFateCode", "", 0, 1},
        {8, "DamFateDate", "", 0, 8},
    }};
    return layout;
}

// The entries carry no names, so position alone ties them to Fields. The line is 92 characters
// long.
const std::array<TTraitInfoRec, 14>& BreedSocietyMatureWeightLayout()
{
    static const std::array<TTraitInfoRec, 14> layout = {{
        {1, "", "", 0, 1},
        {7, "", "", 0, 7},
        {19, "", "", 0, 19},
        {2, "", "", 1, 2},
        {1, "", "", 0, 1},
        {9, "", "", 0, 8},
        {3, "", "", 1, 3},
        {7, "", "", 1, 3},
        {6, "", "", 1, 4},
        {6, "", "", 0, 1},
        {2, "", "", 1, 2},
        {2, "", "", 1, 2},
        {25, "", "", 1, 3},
        {2, "", "", 0, 2},
    }};
    return layout;
}

// Again matched to Fields by position, giving a line of 61 characters.
const std::array<TTraitInfoRec, 7>& BreedSocietyImmatureWeightLayout()
{
    static const std::array<TTraitInfoRec, 7> layout = {{
        {8, "", "", 0, 8},
        {8, "", "", 0, 8},
        {6, "", "", 1, 6},
        {3, "", "", 0, 3},
        {3, "", "", 0, 3},
        {22, "", "", 1, 1},
        {11, "", "", 0, 11},
    }};
    return layout;
}

// Each field starts at the sum of the widths before it: the kill group at 1 + 7 + 19 + 6 + 8 = 41,
// counted from 0. The whole record is 115 characters.
const std::array<TTraitInfoRec, 38>& CarcaseRecordLayout()
{
    // The import reads the record by the widths alone.
    static const std::array<TTraitInfoRec, 38> layout = {{
        {1, "", "", 0, 1},
        {7, "", "", 0, 7},
        {19, "", "", 0, 19},
        {6, "Abattoir Establishment Number", "", 0, 6},
        {8, "Slaughter Date", "", 0, 8},
        {3, "Kill Group", "", 0, 3},
        {1, "Effective Electrical Stimulation", "", 0, 1},
        {4, "Works Body No (abattoir)", "", 0, 4},
        {1, "Dentition - permanent incisors", "", 0, 1},
        {3, "Dentition Category", "", 0, 3},
        {1, "Bruising - Left Side", "", 0, 1},
        {1, "Bruising - Right Side", "", 0, 1},
        {5, "Hot Std Carcass Wt kgs (tenths)", "", 0, 5},
        {3, "Hot P8 Fat (mm)", "", 0, 3},
        {1, "Hot P8 site damage flag", "", 0, 1},
        {2, "Butt Profile/Muscle Score", "", 0, 2},
        {4, "Cents per Kilo (Hot Wt)", "", 0, 4},
        {2, "Chiller Quarter Site", "", 0, 2},
        {3, "Chiller Marble Score (tenths)", "", 0, 3},
        {1, "Chiller Marble Score Flag", "", 0, 1},
        {2, "Chiller Meat Colour", "", 0, 2},
        {2, "Chiller Fat Colour", "", 0, 2},
        {1, "Chiller Meat Texture", "", 0, 1},
        {3, "Chiller Rib Fat Depth (mm)", "", 0, 3},
        {1, "Chiller Rib Fat damage flag", "", 0, 1},
        {3, "Chiller EMA (sq cms)", "", 0, 3},
        {3, "Chill Intramuscular Fat %", "", 0, 3},
        {1, "Chill I/M Fat Description code", "", 0, 1},
        {2, "Chiller pH (tenths)", "", 0, 2},
        {3, "Tenderness (shear force kg) (tenth)", "", 0, 3},
        {3, "Retail Yield % (tenth)", "", 0, 3},
        {1, "Yield % Description Code", "", 0, 1},
        {5, "Yield kg (tenth)", "", 0, 5},
        {1, "Yield kg Description Flag", "", 0, 1},
        {1, "Market Description Flag", "", 0, 1},
        {1, "Trim Description Flag", "", 0, 1},
        {3, "Chiller USDA Grade", "", 0, 3},
        {3, "Chiller USDA KPH % (tenth)", "", 0, 3},
    }};
    return layout;
}

namespace {

// The fields formatted by the layout and joined; each field's fill is blank unless the index is the
// zero-filled one.
template <std::size_t N, std::size_t M>
QString BreedSocietyLine(const std::array<TTraitInfoRec, N>& layout, const std::array<QString, M>& fields, std::size_t first,
                         int zeroFilled = -1)
{
    // Starts reading at index first, so one array can feed several layouts; it must hold at least
    // first + N entries. FormatLayoutField overwrites the buffer on each pass.
    QString line;
    QString out;
    for (std::size_t i = 0; i < N; ++i) {
        const QChar fill = int(i) == zeroFilled ? QLatin1Char('0') : QLatin1Char(' ');
        FormatLayoutField(fields[first + i], layout[i], fill, out, QLatin1Char(' '));
        line += out;
    }
    return line;
}

} // namespace

TNZBreedSocietyAnimalObj::TNZBreedSocietyAnimalObj(const QString& first)
{
    // An empty argument leaves the field's initial value in place.
    if (!first.isEmpty())
        Fields[0] = first;
}

QString TNZBreedSocietyAnimalObj::GetAnimalLine() const
{
    return BreedSocietyLine(BreedSocietyAnimalLayout(), Fields, 0);
}

QString TNZBreedSocietyAnimalObj::GetBirthLine()
{
    // The record letter is forced here whatever the caller stored, which is why this method is not
    // const.
    if (Fields[24] != QStringLiteral("B"))
        Fields[24] = QStringLiteral("B");
    // The 24 skips the animal line's fields, and the 1 is counted within the birth layout, so it
    // means Fields[25], the birth weight: "35" is written as "0035".
    return BreedSocietyLine(BreedSocietyBirthLayout(), Fields, 24, 1);
}

QString TNZBreedSocietyMatureWeightObj::GetLine()
{
    // Sets the leading record letter before formatting, as the birth line does.
    if (Fields[0] != QStringLiteral("K"))
        Fields[0] = QStringLiteral("K");
    return BreedSocietyLine(BreedSocietyMatureWeightLayout(), Fields, 0);
}

// Adds no record letter of its own; the fields go out as the caller filled them.
QString TNZBreedSocietyImmatureWeightObj::GetLine() const
{
    return BreedSocietyLine(BreedSocietyImmatureWeightLayout(), Fields, 0);
}

TNzBreedSocietyMating::TNzBreedSocietyMating(const QString& matingType, const QString& sireTattoo, const QString& damTattoo, TDateTime matingDate)
    : SireTattoo(sireTattoo), DamTattoo(damTattoo), MatingType(matingType), MatingDate(matingDate)
{
}

// An ID of -1 means not known. The two setters may be called in either order and each recomputes
// BothKnown: with the dam still at -1, setting sire 12 returns false, and setting dam 7 afterwards
// returns true.
bool TNzBreedSocietyMating::SetSireAID(int id)
{
    SireAID = id;
    BothKnown = SireAID != -1 && DamAID != -1;
    return BothKnown;
}

// Setting -1 again turns BothKnown back to false.
bool TNzBreedSocietyMating::SetDamAID(int id)
{
    DamAID = id;
    BothKnown = SireAID != -1 && DamAID != -1;
    return BothKnown;
}
