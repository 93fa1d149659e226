#include "Shared/Shell/UnitsList.h"

#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <memory>

namespace {

std::unique_ptr<TUnitsList>& Units()
{
    static std::unique_ptr<TUnitsList> units;
    return units;
}

const TUnitRecord* FindUnit(int unitID)
{
    if (!Units())
        RefreshUnitsList();
    for (const TUnitRecord& u : *Units())
        if (u.UnitID == unitID)
            return &u;
    return nullptr;
}

QString UnitText(const TUnitRecord* unit, int unitID)
{
    return unit ? unit->LongName : QStringLiteral("NA? (%1)").arg(unitID);
}

// Why two units cannot be converted; empty when they can.
QString IncompatibleReason(const TUnitRecord* from, const TUnitRecord* to)
{
    if (from->TypeLetter.compare(to->TypeLetter, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Unit Types are different");
    if (from->IsMetric != to->IsMetric || from->IsImperial != to->IsImperial)
        return QStringLiteral("Units Of Measure (Imperial/Metric) are differerent");
    return QString();
}

} // namespace

void RefreshUnitsList()
{
    auto units = std::make_unique<TUnitsList>();
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM Units ORDER BY UnitID"), ooReRaise);
    for (; !q->Eof(); q->Next()) {
        TUnitRecord u;
        u.UnitID = q->FieldByName("UnitID")->AsInteger();
        u.ShortName = q->FieldByName("Unit")->AsString();
        u.LongName = q->FieldByName("LongUnit")->AsString();
        // The table keeps one form of each name: it serves as the singular too.
        u.ShortSingular = u.ShortName;
        u.LongSingular = u.LongName;
        u.TypeLetter = q->FieldByName("Type")->AsString().trimmed();
        u.Scale = q->FieldByName("Scale")->IsNull() ? 1.0 : q->FieldByName("Scale")->AsFloat();
        u.IsMetric = q->FieldByName("IsMetric")->AsBoolean();
        u.IsImperial = q->FieldByName("IsImperial")->AsBoolean();
        u.UserDefined = q->FieldByName("UserDefined")->AsBoolean();
        units->push_back(u);
    }
    Units() = std::move(units);
}

const TUnitsList* GetUnitsList()
{
    return Units().get();
}

void FreeUnitsList()
{
    Units().reset();
}

QString GetUnitName(int unitID, int flags)
{
    const TUnitRecord* u = FindUnit(unitID);
    if (!u)
        return QStringLiteral("NA?");
    const bool singular = flags & 4;
    if (flags & 1)
        return singular ? u->ShortSingular : u->ShortName;
    return singular ? u->LongSingular : u->LongName;
}

double GetUnitScale(int unitID)
{
    const TUnitRecord* u = FindUnit(unitID);
    return u ? u->Scale : 1.0;
}

bool UnitsCompatible(int fromUnitID, int toUnitID)
{
    const TUnitRecord* from = FindUnit(fromUnitID);
    const TUnitRecord* to = FindUnit(toUnitID);
    if (!from || !to) {
        LogDebug(QStringLiteral("Units.UnitsCompatible()"),
                 QStringLiteral("Unit %1 or %2 is not in the units list").arg(fromUnitID).arg(toUnitID));
        return false;
    }
    const QString reason = IncompatibleReason(from, to);
    if (!reason.isEmpty())
        LogDebug(QStringLiteral("Units.UnitsCompatible()"), reason);
    return reason.isEmpty();
}

double UnitConvert(int fromUnitID, int toUnitID, double value)
{
    if (fromUnitID == toUnitID)
        return value;
    const TUnitRecord* from = FindUnit(fromUnitID);
    const TUnitRecord* to = FindUnit(toUnitID);
    if (!from || !to) {
        LogDebug(QStringLiteral("Units.UnitConvert()"),
                 QStringLiteral("Unit %1 or %2 is not in the units list").arg(fromUnitID).arg(toUnitID));
        return value;
    }
    const QString reason = IncompatibleReason(from, to);
    if (!reason.isEmpty())
        throw Exception(QStringLiteral("TAV was unable to convert Unit...\n\r\n\r%1\n\r\n\rto\n\r\n\r%2\n\r\n\rReason :\n\r\n\r%3")
                            .arg(UnitText(from, fromUnitID), UnitText(to, toUnitID), reason));
    return to->Scale == 0 ? 0.0 : value * from->Scale / to->Scale;
}
