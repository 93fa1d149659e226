/*
 * Holds the Units table in memory and answers questions on names, scales, types, conversions and
 * packages from it. Lookups go through FindUnit, which loads the list on first use; package
 * functions query the database on each call and then use the list for the unit. A separate copy
 * serves as the global area unit, chosen by country and measurement system. Pointers handed out
 * from the list stay valid only until it is refreshed, replaced or freed.
 */
#include "Shared/Shell/UnitsList.h"

#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QLocale>
#include <QScopeGuard>
#include <memory>
#include <optional>

namespace {

// The one owner of the list. A null pointer means not loaded, which differs from a loaded list
// without units: only the former makes the lookups load the table.
std::unique_ptr<TUnitsList>& Units()
{
    static std::unique_ptr<TUnitsList> units;
    return units;
}

// Linear search by ID, giving nullptr for an unknown one. The pointer leads into the current list,
// so don't keep it across RefreshUnitsList, SetUnitsList or FreeUnitsList.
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
    // The type letter is compared without regard to case here, while the searches by type further
    // down need an exact match.
    if (from->TypeLetter.compare(to->TypeLetter, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Unit Types are different");
    // Both flags must agree, so a unit marked metric and imperial does not convert to one marked
    // metric only. Neither pointer may be null; the callers check that first.
    if (from->IsMetric != to->IsMetric || from->IsImperial != to->IsImperial)
        return QStringLiteral("Units Of Measure (Imperial/Metric) are differerent");
    return QString();
}

} // namespace

void RefreshUnitsList()
{
    const QString context = QStringLiteral("Units.RefreshUnitsList()");
    LogDebug(context, QStringLiteral("Start"));
    // Logs the end on every way out, also when the query raises.
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    LogDebugMsg(QStringLiteral("Loading Units from Units Table"));
    // Filled on the side and swapped in at the end, so a query that raises leaves the earlier list
    // in use.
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
        // Trimmed because later searches compare the letter for equality, and padding from the
        // table would make them miss.
        u.TypeLetter = q->FieldByName("Type")->AsString().trimmed();
        // A missing scale counts as 1, the neutral factor; a stored 0 is kept and handled in
        // UnitConvert.
        u.Scale = q->FieldByName("Scale")->IsNull() ? 1.0 : q->FieldByName("Scale")->AsFloat();
        u.IsMetric = q->FieldByName("IsMetric")->AsBoolean();
        u.IsImperial = q->FieldByName("IsImperial")->AsBoolean();
        u.UserDefined = q->FieldByName("UserDefined")->AsBoolean();
        // The size in the metric base unit of the type, where the table gives it.
        if (TField* f = q->FindField("ConvertToLabel"))
            u.ConvertToLabel = f->AsString();
        // FindField gives null for a column the table lacks, so tables without the ConvertTo
        // columns still load and keep the record's defaults.
        if (TField* f = q->FindField("ConvertToLabelLong"))
            u.ConvertToLabelLong = f->AsString();
        if (TField* f = q->FindField("ConvertToScale"))
            u.ConvertToScale = f->AsFloat();
        units->push_back(u);
    }
    if (units->empty())
        LogDebugMsg(QStringLiteral("Units Table Empty!"));
    // Destroys the old list and with it each record that earlier lookups pointed to. An empty list
    // is installed too, so an empty table is not queried again at each lookup.
    Units() = std::move(units);
    LogDebugMsg(QStringLiteral("Units List Refreshed"));
}

// Copies the given units in place of the table's; lookups then use them without loading anything,
// until the next refresh or free.
void SetUnitsList(const TUnitsList& units)
{
    Units() = std::make_unique<TUnitsList>(units);
}

// Does not load the list: nullptr until something else has loaded or set it.
const TUnitsList* GetUnitsList()
{
    return Units().get();
}

// The next lookup loads the table again. The global area unit is a copy and outlives this.
void FreeUnitsList()
{
    Units().reset();
}

// Bit 1 of flags asks for the short name and bit 4 for the singular, so 5 gives the short singular
// and 0 the long name. For units loaded from the table both numbers read the same. An unknown unit
// gives "NA?".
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

// An unknown unit gives 1.0, the same as a unit of scale 1, so the result cannot tell whether the
// unit exists.
double GetUnitScale(int unitID)
{
    const TUnitRecord* u = FindUnit(unitID);
    return u ? u->Scale : 1.0;
}

// Unlisted units are never compatible, not even with themselves, though UnitConvert returns the
// value for two equal IDs. The reason for a refusal goes to the debug log only.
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
    // Answered before any lookup, so equal IDs work even when the unit is not in the list.
    if (fromUnitID == toUnitID)
        return value;
    const TUnitRecord* from = FindUnit(fromUnitID);
    const TUnitRecord* to = FindUnit(toUnitID);
    if (!from || !to) {
        LogDebug(QStringLiteral("Units.UnitConvert()"),
                 QStringLiteral("Unit %1 or %2 is not in the units list").arg(fromUnitID).arg(toUnitID));
        // An unknown unit leaves the value as it was, with a log entry; only known but
        // incompatible units raise.
        return value;
    }
    const QString reason = IncompatibleReason(from, to);
    if (!reason.isEmpty())
        throw Exception(QStringLiteral("TAV was unable to convert Unit...\n\r\n\r%1\n\r\n\rto\n\r\n\r%2\n\r\n\rReason :\n\r\n\r%3")
                            .arg(UnitText(from, fromUnitID), UnitText(to, toUnitID), reason));
    // Scales are sizes in a shared base, so 2 of a unit of scale 1000 become 2 * 1000 / 1 = 2000
    // of a unit of scale 1. A target scale of 0 gives 0 instead of a division by zero.
    return to->Scale == 0 ? 0.0 : value * from->Scale / to->Scale;
}

namespace {

// Empty until SetIsMetric is called, which lets IsMetric tell "not set" from "set to false".
std::optional<bool> MetricSetting;
// An own copy of a list record, so refreshing the list neither changes nor invalidates it.
std::unique_ptr<TUnitRecord> AreaUnit;

// A null pointer and an empty string differ: null falls back to the text the caller passes, while
// "" is itself the answer, as in the short names of unit 0.
struct TStandardName {
    int UnitID;
    const char* Short; // nullptr: the table's text
    const char* ShortSingular;
    const char* LongSingular; // nullptr: the table's text
    const char* LongPlural;
};

const TStandardName StandardNames[] = {
    {0, "", "", "Undefined", "Undefined"}, {1, nullptr, nullptr, "Gram", "Grams"},
    {2, nullptr, nullptr, "Kilogram", "Kilograms"}, {3, nullptr, nullptr, "Tonne", "Tonnes"},
    {4, nullptr, nullptr, "Milligram", "Milligrams"}, {5, nullptr, nullptr, "MilliLitre", "MilliLitres"},
    {6, nullptr, nullptr, "Litre", "Litres"}, {7, nullptr, nullptr, "KiloLitre", "KiloLitres"},
    {8, nullptr, nullptr, "MegaLitre", "MegaLitres"}, {9, "Bale", "Bale", "Bale", "Bales"},
    {10, nullptr, nullptr, "Sq. Metre", "Sq. Metres"}, {11, nullptr, nullptr, "Hectare", "Hectares"},
    {12, nullptr, nullptr, nullptr, nullptr}, {13, nullptr, nullptr, "Centimeter", "Centimeters"},
    {14, "m", "m", "Metre", "Metres"}, {15, "Km", "Km", "Kilometre", "Kilometres"},
    {16, "ea", "ea", "Each", "Each"}, {17, "hd", "hd", "Head", "Head"},
    {18, "Plts", "Plt", "Plant", "Plants"}, {19, nullptr, nullptr, "Pound", "Pounds"},
    {20, nullptr, nullptr, "Ton", "Tons"}, {21, nullptr, nullptr, "Ounce", "Ounces"},
    {22, nullptr, nullptr, "Pint", "Pints"}, {23, nullptr, nullptr, "Quarts", "Quarts"},
    {24, "Gal", "Gal", "Gallon", "Gallons"}, {25, nullptr, nullptr, "Acre", "Acres"},
    {26, nullptr, nullptr, "Inch", "Inches"}, {27, nullptr, nullptr, "Foot", "Feet"},
    {28, nullptr, nullptr, "Yard", "Yards"}, {29, nullptr, nullptr, "Mile", "Miles"},
    {30, nullptr, nullptr, "Millimetre", "Millimetre"}, {31, nullptr, nullptr, "Millimetre", "Millimetres"},
    {32, nullptr, nullptr, "Inch", "Inches"}, {33, "KSeed", "KSeed", "1000 Seeds", "1000 Seeds"},
    {34, nullptr, nullptr, "Cubic Metre", "Cubic Metres"}, {35, nullptr, nullptr, "Fluid Ounce US", "Fluid Ounces US"},
    {36, nullptr, nullptr, "Fluid Ounce UK", "Fluid Ounces UK"}, {37, "Bales", "Bale", "Bale", "Bales"},
    {38, nullptr, nullptr, "Sq. Foot", "Sq. Feet"}, {39, nullptr, nullptr, "Sq. Yard", "Sq. Yards"},
    {40, nullptr, nullptr, "Sq. Inch", "Sq. Inches"}, {41, "Fed", "Fed", "Feddan", "Feddans"},
};

QString UnitBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString UnitQuoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Gives the fixed wording where StandardNames has one, otherwise the caller's text. Unit 18 with
// unShort and unSingular gives "Plt" and without flags "Plants"; unit 3 with unShort gives the
// passed text, since its short names are null.
QString GetStandardUnitName(int unitID, const QString& text, int flags)
{
    for (const TStandardName& n : StandardNames) {
        if (n.UnitID != unitID)
            continue;
        const char* chosen = (flags & unShort) ? ((flags & unSingular) ? n.ShortSingular : n.Short)
                             : (flags & unSingular) ? n.LongSingular
                                                    : n.LongPlural;
        return chosen ? QString::fromUtf8(chosen) : text;
    }
    return text;
}

// Accepts either case but no surrounding blanks; a letter that is not listed gives "Undefined".
QString GetUnitTypeName(const QString& type)
{
    const QString t = type.toUpper();
    if (t == QLatin1String("M")) return QStringLiteral("Mass");
    if (t == QLatin1String("A")) return QStringLiteral("Area");
    if (t == QLatin1String("O")) return QStringLiteral("Other");
    if (t == QLatin1String("D")) return QStringLiteral("Distance");
    if (t == QLatin1String("L")) return QStringLiteral("Liquid");
    if (t == QLatin1String("V")) return QStringLiteral("Volume");
    return QStringLiteral("Undefined");
}

// Only the ID goes through arg; the names are joined on afterwards, so a percent sign in a name is
// not taken for a placeholder.
QString DescribeUnit(const TUnitRecord& u)
{
    return QStringLiteral("UnitID = %1, ").arg(u.UnitID) + QStringLiteral("Name Long = ") + UnitQuoted(u.LongName)
           + QStringLiteral(", Name Short = ") + UnitQuoted(u.ShortName) + QStringLiteral(", Type Long = ")
           + UnitQuoted(GetUnitTypeName(u.TypeLetter)) + QStringLiteral(", Type Short = ") + u.TypeLetter
           + QStringLiteral(", Scale = ") + QString::number(u.Scale) + QStringLiteral(", Metric = ") + UnitBoolText(u.IsMetric)
           + QStringLiteral(", Imperial = ") + UnitBoolText(u.IsImperial) + QStringLiteral(", Userdefined = ")
           + UnitBoolText(u.UserDefined);
}

// Only Qt's MetricSystem counts; the UK and US imperial systems both give false.
bool IsLocaleMetric()
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem;
}

// A current country decides alone, and country 3 is the one that is not metric. The stored
// setting, and after it the system locale, counts only while there is no current country.
bool IsMetric()
{
    if (const TCountry* country = CurrentCountry())
        return !country->IsCountry(3);
    return MetricSetting.value_or(IsLocaleMetric());
}

// Has no visible effect while a current country is set, because IsMetric asks that first.
void SetIsMetric(bool metric)
{
    MetricSetting = metric;
}

const TUnitRecord* GlobalAreaUnit()
{
    return AreaUnit.get();
}

void DestroyGlobalAreaUnitObject()
{
    if (AreaUnit) {
        AreaUnit.reset();
        LogDebugMsg(QStringLiteral("Global Area Unit Destroyed"));
    }
}

// Makes the area unit anew from the current country and the loaded list. Call it after both are in
// place, and again when either or the measurement setting changes, since the copy does not follow
// them. On false there is no area unit at all.
bool CreateGlobalAreaUnitObject()
{
    const QString context = QStringLiteral("Areas.CreateGlobalAreaUnitObject()");
    LogDebug(context, QStringLiteral("Start"));
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    // The old unit goes first, so a failure below cannot leave one that belongs to another
    // country.
    DestroyGlobalAreaUnitObject();
    const TCountry* country = CurrentCountry();
    // Taken without loading, so a list that was never loaded ends here with a logged reason.
    const TUnitsList* units = GetUnitsList();
    if (!country || !units || units->empty()) {
        LogDebugMsg(QStringLiteral("Global Area Unit Object NOT Created ..."));
        LogDebugMsg(!country ? QStringLiteral("Reason : gCountry is NIL")
                    : !units ? QStringLiteral("Reason : Units List is NIL")
                             : QStringLiteral("Reason : Units List exists but not populated (COUNT = 0)"));
        return false;
    }
    try {
        // Acre (25) when not metric; otherwise feddan (41) for country 12 and hectare (11) for the
        // others.
        const int key = !IsMetric() ? 25 : country->IsCountry(12) ? 41 : 11;
        const TUnitRecord* found = FindUnit(key);
        if (!found) {
            // A dataset whose units table lacks the area units has no area unit; the wording leaves
            // the area words as they are.
            LogDebugMsg(QStringLiteral("Global Area Unit Object NOT Created ..."));
            LogDebugMsg(QStringLiteral("Unit %1 not found!").arg(key));
            return false;
        }
        // Changes below go to the copy, so the list keeps the table's own labels and factor.
        auto unit = std::make_unique<TUnitRecord>(*found);
        // The labels name what ConvertToScale counts in, square metres, and replace those from the
        // table. If unit 10 is missing, the table's labels stay.
        if (const TUnitRecord* square = FindUnit(10)) {
            unit->ConvertToLabel = square->ShortSingular;
            unit->ConvertToLabelLong = square->LongSingular;
        }
        // Square metres per unit: the table's own factor; without one, an imperial unit's scale counts
        // square feet (the acre is 43560 of them) unless it is the acre as a unit of its own (scale 1).
        if (found->ConvertToScale <= 0)
            unit->ConvertToScale = !unit->IsImperial ? unit->Scale : unit->Scale == 1 ? 4046.8564224 : unit->Scale * 0.09290304;
        AreaUnit = std::move(unit);
        LogDebugMsg(QStringLiteral("Global Area Unit Object created successfully"));
        return true;
    } catch (const EAbort&) {
        // EAbort passes through to the caller without being logged or shown here; other exceptions
        // are reported and end as false.
        throw;
    } catch (const std::exception& e) {
        LogDebugMsg(ErrorMessage(e));
        ShowError(e, context);
        return false;
    }
}

QString GetUnitType(int unitID)
{
    const TUnitRecord* u = FindUnit(unitID);
    return u ? u->TypeLetter : QStringLiteral("?");
}

// Looks for the first built-in unit of scale exactly 1 in the current measurement system; nullptr
// when there is none. The letter must match in case.
const TUnitRecord* GetBaseUnitForType(const QString& typeLetter)
{
    // Type "O" gives Each (16) whatever the measurement system; the general search follows only if
    // the list lacks it.
    if (typeLetter == QLatin1String("O"))
        if (const TUnitRecord* each = FindUnit(16))
            return each;
    if (!Units())
        RefreshUnitsList();
    const bool metric = IsMetric();
    for (const TUnitRecord& u : *Units())
        if (!u.UserDefined && u.TypeLetter == typeLetter && (metric ? u.IsMetric : u.IsImperial) && u.Scale == 1.0)
            return &u;
    return nullptr;
}

const TUnitRecord* GetUnitInfo(int unitID, int flags)
{
    if (const TUnitRecord* unit = FindUnit(unitID))
        return unit;
    // Bit 1 of flags asks for nullptr in place of the exception, for callers that handle a missing
    // unit themselves.
    if (flags & 1)
        return nullptr;
    throw Exception(Format(QStringLiteral("Unit %d not found!"), {unitID}));
}

// The caller owns the copy, and may change it or keep it across a refresh of the list.
std::unique_ptr<TUnitRecord> CopyUnitInfo(const TUnitRecord& unit)
{
    return std::make_unique<TUnitRecord>(unit);
}

QString GetUnitTypeNameForUnit(int unitID)
{
    return GetUnitTypeName(GetUnitInfo(unitID)->TypeLetter);
}

namespace {

// The units of the type in the current measurement system, in list order.
std::vector<const TUnitRecord*> UnitsOfType(const QString& typeLetter, bool withUserDefined)
{
    if (!Units())
        RefreshUnitsList();
    const bool metric = IsMetric();
    std::vector<const TUnitRecord*> units;
    // A unit marked both metric and imperial is found under either system, and one marked neither
    // is never found.
    for (const TUnitRecord& u : *Units())
        if (u.TypeLetter == typeLetter && (withUserDefined || !u.UserDefined) && (metric ? u.IsMetric : u.IsImperial))
            units.push_back(&u);
    return units;
}

// The first unit of the smallest (or largest) scale.
const TUnitRecord* Extreme(const std::vector<const TUnitRecord*>& units, bool largest)
{
    const TUnitRecord* found = nullptr;
    // The strict comparison keeps the earlier unit on a tie: of scales 1, 1000 and 1000 the
    // largest is the second. An empty list gives nullptr.
    for (const TUnitRecord* u : units)
        if (!found || (largest ? u->Scale > found->Scale : u->Scale < found->Scale))
            found = u;
    return found;
}

// For type "O" a unit of scale 1 is Each, when the list has it.
const TUnitRecord* EachInstead(const QString& typeLetter, const TUnitRecord* unit)
{
    // Several units of type "O" may have scale 1; this makes the choice Each and not whichever
    // comes first. Null and other types pass through unchanged.
    if (unit && typeLetter == QLatin1String("O") && unit->Scale == 1.0)
        if (const TUnitRecord* each = FindUnit(16))
            return each;
    return unit;
}

// The package's row; raises "Package %d not found!" when there is none.
std::unique_ptr<TkxQuery> PackageRow(int packID)
{
    // Each call runs a query, so a caller that needs several columns of one package saves trips by
    // reading them from one row.
    auto q = OpenQuery(QStringLiteral("SELECT PackName, ShortName, UnitID, Multiples FROM Packages WHERE PackID = :PackID"),
                       TSQLParams{{"PackID", packID}}, ooReRaise);
    if (q->Eof())
        throw Exception(Format(QStringLiteral("Package %d not found!"), {packID}));
    return q;
}

} // namespace

// User-defined units are left out, and nullptr comes back when the type has no unit in the current
// system.
const TUnitRecord* GetSmallestUnitForType(const QString& typeLetter)
{
    return Extreme(UnitsOfType(typeLetter, false), false);
}

const TUnitRecord* GetLargestUnitForType(const QString& typeLetter)
{
    return EachInstead(typeLetter, Extreme(UnitsOfType(typeLetter, false), true));
}

// Differs from GetSmallestUnitForType in that user-defined units take part.
const TUnitRecord* GetSmallestUnitForTypeAny(const QString& typeLetter)
{
    return EachInstead(typeLetter, Extreme(UnitsOfType(typeLetter, true), false));
}

// Tells only whether the package exists; it does not raise for a missing one as PackageRow does.
bool GetPackageRow(int packID)
{
    return !OpenQuery(QStringLiteral("SELECT PackID FROM Packages WHERE PackID = :PackID"), TSQLParams{{"PackID", packID}}, ooReRaise)->Eof();
}

double GetPackageMultiples(int packID)
{
    // The query object is a temporary that lives to the end of the statement, so the field is read
    // while its row is still open. The getters below rely on this too.
    return PackageRow(packID)->FieldByName(QStringLiteral("Multiples"))->AsFloat();
}

// A missing package raises, but a package whose unit is not in the list gives 1.0.
double GetPackageUnitScale(int packID)
{
    return GetUnitScale(PackageRow(packID)->FieldByName(QStringLiteral("UnitID"))->AsInteger());
}

QString GetPackageName(int packID)
{
    return PackageRow(packID)->FieldByName(QStringLiteral("PackName"))->AsString();
}

QString GetPackageShortName(int packID)
{
    return PackageRow(packID)->FieldByName(QStringLiteral("ShortName"))->AsString();
}

// A missing package raises, while an unlisted unit gives "?".
QString GetPackageUnitType(int packID)
{
    return GetUnitType(PackageRow(packID)->FieldByName(QStringLiteral("UnitID"))->AsInteger());
}
