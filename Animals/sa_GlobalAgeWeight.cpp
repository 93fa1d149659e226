// The weight type an animal's age at a weighing falls into.

#include "Animals/sa_Global.h"

#include "Shared/Shell/VIDFormat.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <cmath>

namespace {

// The column V of the first row; empty when there is none.
QString AgeWeightTextOfFirstRow(const QString& sql, int id)
{
    auto q = OpenQuery(sql, {{"ID", id}}, ooReRaise);
    if (q->Eof() || q->FieldByName(QStringLiteral("V"))->IsNull())
        return QString();
    return q->FieldByName(QStringLiteral("V"))->AsString();
}

} // namespace

// The category is the two characters before the last one. "AB123" has five characters, so mid(2,
// 2) gives "12" and the result is 12. A code under three characters, or one where those two are
// not a number, gives -1.
int CategoryFromCode(const QString& code)
{
    if (code.size() < 3)
        return -1;
    bool ok = false;
    const int category = code.mid(code.size() - 3, 2).toInt(&ok);
    return ok ? category : -1;
}

// Returns -1 whenever a step finds nothing. The category comes from the given mob code first, then
// from the mob, and from the animal's visual ID only when neither a mob code nor a mob was passed.
int FindAgeWeightID(int animalID, const QString& visualID, int mobID, TDateTime birthDate, TDateTime date, const QString& mobCode)
{
    int category = -1;
    if (!mobCode.isEmpty())
        category = CategoryFromCode(mobCode);
    else if (mobID <= -1) {
        if (animalID < 0)
            return -1;
        QString vid = visualID;
        if (vid.isEmpty())
            vid = AgeWeightTextOfFirstRow(QStringLiteral("SELECT VisualID AS V FROM SA_AllAnimals WHERE (AnimalID = :ID)"), animalID);
        if (vid.isEmpty())
            return -1;
        QString tag;
        int year = 0, number = 0;
        SplitVisualID(vid, tag, year, number);
        if (!VIDFormatLoaded())
            LoadVIDFormat();
        // The tag is read as a code only when it has the full length set by the visual ID format,
        // so the format must be loaded before this test.
        if (tag.size() == VIDFormat().TagDigits)
            category = CategoryFromCode(tag);
    } else
        category = CategoryFromCode(AgeWeightTextOfFirstRow(QStringLiteral("SELECT MobCode AS V FROM LS_MobsList WHERE (MobID = :ID)"), mobID));
    // A mob was given but produced no category, so the mob the animal is registered in is tried.
    if (mobID >= 0 && category < 0)
        category = CategoryFromCode(AgeWeightTextOfFirstRow(
            QStringLiteral("SELECT m.MobCode AS V FROM SA_AllAnimals AS a LEFT JOIN LS_MobsList AS m ON m.MobID = a.MobID WHERE (a.AnimalID = :ID)"), animalID));
    if (category < 0)
        return -1;
    const int livestockType = GetIntegerFromSQL(QStringLiteral("SELECT LivestockType FROM LS_Categories WHERE (CatID = :ID)"), {{"ID", category}}, -1);
    if (livestockType < 0)
        return -1;
    // Time of day is cut off both dates, so age counts whole days: born 45000, weighed 45010.6
    // gives 10. Without a birth date from the caller, the register's is used.
    double born = double(birthDate) > 0 ? std::floor(double(birthDate)) : 0;
    if (born <= 0) {
        auto q = OpenQuery(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE (AnimalID = :ID)"), {{"ID", animalID}}, ooReRaise);
        if (!q->Eof() && !q->FieldByName(QStringLiteral("BirthDate"))->IsNull())
            born = std::floor(q->FieldByName(QStringLiteral("BirthDate"))->AsFloat());
    }
    if (born <= 0 || born >= double(Now()))
        return -1;
    const double day = double(date) > 0 ? double(date) : double(Now());
    const int age = int(std::floor(day) - born);
    // Both bounds are inclusive, so an age equal to StartAge or EndAge still matches.
    return GetIntegerFromSQL(QStringLiteral("SELECT WeightID FROM SA_WeightList WHERE (LivestockTypeID = :Type) AND (StartAge <= :Age) AND (EndAge >= :Age)"),
                             {{"Type", livestockType}, {"Age", age}}, -1);
}
