// The purchases entered in the accounting package resolved into the program's items, suppliers, units
// and packages.

#include "Exchange/RevavazExchange.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <algorithm>

namespace Exchange {

// --- incoming purchases ---------------------------------------------------------------------------

void TRevavazExchange::LoadUnitsAndPackages()
{
    // Reloading empties the list first, so pointers handed out earlier by FindUnit no longer hold
    // once this method has run.
    UnitsAndPackages.clear();
    auto units = OpenQuery(QStringLiteral("SELECT UnitID, LongUnit, Unit, Scale, IsMetric, IsImperial, Type, PexFactor FROM Units"), ooReRaise);
    for (; !units->Eof(); units->Next()) {
        TUnitOrPackage u;
        u.ID = units->FieldByName(QStringLiteral("UnitID"))->AsInteger();
        u.Name = units->FieldByName(QStringLiteral("LongUnit"))->AsString();
        u.ShortUnit = units->FieldByName(QStringLiteral("Unit"))->AsString();
        u.Scale = units->FieldByName(QStringLiteral("Scale"))->AsFloat();
        u.IsMetric = units->FieldByName(QStringLiteral("IsMetric"))->AsBoolean();
        u.IsImperial = units->FieldByName(QStringLiteral("IsImperial"))->AsBoolean();
        u.Type = units->FieldByName(QStringLiteral("Type"))->AsString();
        u.PexFactor = units->FieldByName(QStringLiteral("PexFactor"))->AsFloat();
        // A unit keeps the struct's defaults for the fields not read here: Multiples 1, BaseUnitID
        // 0 and IsUnit true.
        UnitsAndPackages.push_back(u);
    }
    // The inner join leaves out a package whose UnitID has no row in Units, so the import cannot
    // match it.
    auto packs = OpenQuery(QStringLiteral("SELECT Packages.PackID, Packages.PackName, Units.Unit, Packages.Multiples, Units.Scale, Packages.UnitID, "
                                          "Units.IsMetric, Units.IsImperial, Units.Type, Units.PexFactor FROM Packages INNER JOIN Units ON "
                                          "Packages.UnitID = Units.UnitID"),
                           ooReRaise);
    for (; !packs->Eof(); packs->Next()) {
        TUnitOrPackage p;
        p.ID = packs->FieldByName(QStringLiteral("PackID"))->AsInteger();
        p.Name = packs->FieldByName(QStringLiteral("PackName"))->AsString();
        p.ShortUnit = packs->FieldByName(QStringLiteral("Unit"))->AsString();
        p.Multiples = packs->FieldByName(QStringLiteral("Multiples"))->AsFloat();
        // This is the scale of the unit the package is counted in, not the size of the package;
        // Scale 1 therefore means that Multiples counts base units.
        p.Scale = packs->FieldByName(QStringLiteral("Scale"))->AsFloat();
        p.BaseUnitID = packs->FieldByName(QStringLiteral("UnitID"))->AsInteger();
        p.IsMetric = packs->FieldByName(QStringLiteral("IsMetric"))->AsBoolean();
        p.IsImperial = packs->FieldByName(QStringLiteral("IsImperial"))->AsBoolean();
        p.IsUnit = false;
        p.Type = packs->FieldByName(QStringLiteral("Type"))->AsString();
        // The package's factor covers its whole content: a unit factor of 2 and Multiples 25 give
        // 50, which can be compared directly with the factor of an incoming line.
        p.PexFactor = packs->FieldByName(QStringLiteral("PexFactor"))->AsFloat() * p.Multiples;
        UnitsAndPackages.push_back(p);
    }
    // Units before packages, by type, metric before imperial, smallest first (the order the list is
    // searched in: the first match wins).
    std::stable_sort(UnitsAndPackages.begin(), UnitsAndPackages.end(), [](const TUnitOrPackage& a, const TUnitOrPackage& b) {
        // Each key decides only when the keys before it are equal. Entries equal in all four keep
        // the order in which the queries returned them, because the sort is stable.
        if (a.IsUnit != b.IsUnit)
            return a.IsUnit;
        if (const int t = a.Type.compare(b.Type, Qt::CaseInsensitive); t != 0)
            return t < 0;
        if (a.IsImperial != b.IsImperial)
            return !a.IsImperial;
        return a.Scale < b.Scale;
    });
}

// Returns a pointer into UnitsAndPackages, or null when nothing passes the test. It is valid only
// until the list is loaded again, which MakePackage does.
const TUnitOrPackage* TRevavazExchange::FindUnit(const std::function<bool(const TUnitOrPackage&)>& test) const
{
    for (const TUnitOrPackage& u : UnitsAndPackages)
        if (test(u))
            return &u;
    return nullptr;
}

// Adds a package of the given size to the dataset and returns its entry in the reloaded list, or
// null when the type has no unit to count it in. Pointers into the list held by a caller are
// invalid after a successful insert.
const TUnitOrPackage* TRevavazExchange::MakePackage(const QString& unitName, const QString& type, double size)
{
    const auto exists = [this](const QString& name) {
        return FindUnit([&](const TUnitOrPackage& u) { return !u.IsUnit && SameText(u.Name, name); }) != nullptr;
    };
    // A name already used by a package, compared without regard to case, gets a number: with "Bag"
    // and "Bag1" present the new one becomes "Bag2". Cutting at 48 characters instead of 50 leaves
    // room for two digits.
    QString name = unitName.left(50).trimmed();
    for (int n = 1; exists(name); ++n)
        name = unitName.left(48).trimmed() + QString::number(n);
    // The base unit of a type is the one with Scale 1. The metric one is tried first and must not
    // also be marked imperial; the imperial one is the fallback.
    const auto base = [&](bool imperial) {
        return FindUnit([&](const TUnitOrPackage& u) {
            return u.IsUnit && SameText(u.Type, type) && u.Scale == 1 && (imperial ? u.IsImperial : (u.IsMetric && !u.IsImperial));
        });
    };
    const TUnitOrPackage* unit = base(false);
    if (!unit)
        unit = base(true);
    // Nothing has been written at this point; the caller then leaves both unit keys unset and the
    // line is rejected as an unknown unit or package.
    if (!unit)
        return nullptr;
    // The size goes into Multiples against a unit of Scale 1, the combination ResolvePexPurchase
    // searches for, so a later line of the same type and size can find this package instead of
    // adding another.
    ExecuteSQL(QStringLiteral("INSERT INTO Packages (ClientID, PackName, UnitID, Multiples, HarvestUnit, PackID, ShortName, URI) "
                              "VALUES (:ClientID, :PackName, :UnitID, :Multiples, :HarvestUnit, :PackID, :ShortName, :URI)"),
               {{"ClientID", CurrentClientID()},
                {"PackName", name},
                {"UnitID", unit->ID},
                {"Multiples", size, ftFloat},
                {"HarvestUnit", false, ftBoolean},
                {"PackID", GetNextPrimaryID()},
                {"ShortName", name.left(6).trimmed()},
                {"URI", NewURI()}});
    // The reload places the new package in the sorted order and derives its factor from the unit.
    // It also invalidates the unit pointer above, so the package is looked up again by the name
    // made unique earlier.
    LoadUnitsAndPackages();
    return FindUnit([&](const TUnitOrPackage& u) { return !u.IsUnit && SameText(u.Name, name); });
}

// Fills the record step by step and returns at the first step that fails, leaving the later fields
// at their defaults. ValidatePexPurchase reads the reason from those defaults, so the order of the
// steps and the early returns belong together with its checks.
void TRevavazExchange::ResolvePexPurchase(int row, TInvRec& rec)
{
    // Starting from defaults keeps a reused record from carrying keys of the previous line into
    // this one.
    rec = TInvRec();
    // 1. The item, through the package's code in the ID mapping.
    const int code = RevavazWholeNumber(Incoming.Value(row, QStringLiteral("ItemID")));
    int id = -1;
    // An unreadable code is -1, and so is a blank PXID in the mapping; without this test such a
    // line would match the first unmapped item.
    if (code >= 0)
        for (int r = 0; r < IncExp.Count() && id < 0; ++r)
            if (RevavazWholeNumber(IncExp.Value(r, QStringLiteral("PXID"))) == code)
                id = RevavazWholeNumber(IncExp.Value(r, QStringLiteral("ID")));
    // The mapped ID must also be a known item, since FItems decides whether it goes into ConID or
    // VarietyID. Otherwise both stay at -1.
    if (id <= 0 || !FItems.contains(id))
        return;
    const TItem item = FItems.value(id);
    (item.IsConsumable ? rec.ConID : rec.VarietyID) = id;
    rec.Item = item.Name;

    // 2. The unit type.
    QString type = Incoming.Value(row, QStringLiteral("UnitGroup")).trimmed().toUpper();
    // The letters are translated in one else-if chain because the results overlap: V becomes L,
    // and a separate test for L afterwards would turn it into D.
    if (type == QLatin1String("W"))
        type = QStringLiteral("M");
    else if (type == QLatin1String("V"))
        type = QStringLiteral("L");
    else if (type == QLatin1String("L"))
        type = QStringLiteral("D");
    // The length test is needed because contains would also accept an empty text or a run such as
    // "ML". UnitType is set only after this check, so it stays empty for an unknown type.
    if (type.size() != 1 || !QStringLiteral("?MLADVO").contains(type))
        return;
    rec.UnitType = type;
    const double qty = RevavazNumber(Incoming.Value(row, QStringLiteral("PEXQty")));
    const double factor = RevavazNumber(Incoming.Value(row, QStringLiteral("Factor")));
    // For types M and L the line's factor is in thousands of the base unit: a factor of 0.5 means
    // 500.
    const double thousand = type == QLatin1String("M") || type == QLatin1String("L") ? 1000 : 1;

    // 3. The unit or package, the first that matches.
    const auto sameType = [&](const TUnitOrPackage& u) { return SameText(u.Type, type); };
    // The size of one unit or package in base units: quantity 4, factor 0.5 and type M give 4 *
    // 0.5 * 1000 / 4 = 500. A zero quantity gives 0 instead of a division by zero.
    const double size = qty == 0 ? 0 : qty * factor * thousand / qty;
    // The searches run from units to packages and compare exactly. With factor 0.5 and type M they
    // look for a unit with PexFactor 0.5, a metric unit of Scale 500, a package with PexFactor
    // 0.5, and last a package of 500 base units.
    const TUnitOrPackage* found = FindUnit([&](const TUnitOrPackage& u) { return u.IsUnit && sameType(u) && u.PexFactor == factor; });
    if (!found)
        found = FindUnit([&](const TUnitOrPackage& u) { return u.IsUnit && u.IsMetric && !u.IsImperial && sameType(u) && u.Scale == factor * thousand; });
    if (!found)
        found = FindUnit([&](const TUnitOrPackage& u) { return !u.IsUnit && sameType(u) && u.PexFactor == factor; });
    if (!found)
        found = FindUnit([&](const TUnitOrPackage& u) { return !u.IsUnit && sameType(u) && u.Multiples == size && u.Scale == 1; });
    // Resolving a line can therefore write to the dataset and reload the list, which is why no
    // pointer from an earlier search is kept across this call.
    if (!found)
        found = MakePackage(Incoming.Value(row, QStringLiteral("UnitName")), type, size);
    if (!found)
        return;
    // For a package this is the short name of the unit it contains, not the package's own name,
    // which goes into Package.
    rec.UnitName = found->ShortUnit;
    if (found->IsUnit) {
        rec.UnitID = found->ID;
        rec.Quantity = qty;
    } else {
        rec.PackID = found->ID;
        rec.Package = found->Name;
        // Quantity is counted in the contained unit: 4 packages of 500 give 2000. The cost below
        // is divided by the same figure, so an amount of 100 becomes 0.05 per unit.
        rec.Quantity = found->Multiples * qty;
    }
    // 4. The cost of a base unit.
    rec.Cost = rec.Quantity == 0 ? 0 : RevavazNumber(Incoming.Value(row, QStringLiteral("Amount"))) / rec.Quantity;
    // 5. The date.
    rec.TheDate = RevavazDate(Incoming.Value(row, QStringLiteral("Date")));
    // A line without a valid date ends here, before its supplier, comment and URI are filled in.
    if (rec.TheDate <= 0)
        return;
    // 6. The supplier, through the package's account or sub-account code.
    const int accountCode = RevavazWholeNumber(Incoming.Value(row, QStringLiteral("PEXAccountID")));
    int account = -1;
    // As with the item code, -1 must not be searched for, or it would match accounts that have no
    // code.
    if (accountCode >= 0) {
        // Sub-account codes take precedence; the second loop runs only when this one has found no
        // account.
        for (int r = 0; r < Accounts.Count() && account < 0; ++r)
            if (RevavazWholeNumber(Accounts.Value(r, QStringLiteral("PxSubAccID"))) == accountCode)
                account = RevavazWholeNumber(Accounts.Value(r, QStringLiteral("Account")));
        for (int r = 0; r < Accounts.Count() && account < 0; ++r)
            if (RevavazWholeNumber(Accounts.Value(r, QStringLiteral("PXACCID"))) == accountCode)
                account = RevavazWholeNumber(Accounts.Value(r, QStringLiteral("Account")));
    }
    // An unknown supplier does not reject the line: SupplierID stays at -1 and AddInvImportRow
    // stores null for both supplier columns.
    if (account > 0 && FAccounts.contains(account)) {
        rec.SupplierID = account;
        rec.Supplier = FAccounts.value(account);
    }
    rec.TransGroup = Incoming.Value(row, QStringLiteral("TransGroup"));
    rec.Comment = Incoming.Value(row, QStringLiteral("Comment"));
    rec.URI = Incoming.Value(row, QStringLiteral("URI"));
    bool ok = false;
    const double uri = rec.URI.trimmed().toDouble(&ok);
    // A URI that is not a positive number, such as a blank or "0", is replaced by a new one;
    // otherwise the incoming text is kept.
    if (!ok || uri <= 0)
        rec.URI = NewURI();
}

// Resolves the line and turns the first field left unset into the reason for rejecting it. The
// checks follow the order in which ResolvePexPurchase fills the fields.
QString TRevavazExchange::ValidatePexPurchase(int row, TInvRec& rec)
{
    ResolvePexPurchase(row, rec);
    if (rec.ConID <= 0 && rec.VarietyID <= 0)
        return QStringLiteral("Consumable not found");
    if (rec.UnitType.isEmpty())
        return QStringLiteral("Unknown Unit Type");
    // The date is judged only once a unit or package is known, because a failed unit search also
    // leaves the date at 0 and would be reported as a bad date.
    if (rec.UnitID > 0 || rec.PackID > 0)
        return rec.TheDate > 0 ? QString() : QStringLiteral("Date invalid");
    return QStringLiteral("Unknown Unit/Package");
}

void TRevavazExchange::AddInvImportRow(const TInvRec& rec)
{
    // Unset keys are stored as null rather than -1. Values go into the work table as text, with
    // ConID and VarietyID never both filled: a consumable's key takes precedence.
    const auto key = [](int id) { return id > 0 ? Variant(QString::number(id)) : Null(); };
    ExecuteWorkSQL(QStringLiteral("INSERT INTO InvImport (TheDate, ConID, VarietyID, Item, Quantity, Cost, PackID, Package, SupplierID, Supplier, "
                                  "Comment, URI, ExportStatusCode, UnitName, UnitID, TransGroup) VALUES (:TheDate, :ConID, :VarietyID, :Item, "
                                  ":Quantity, :Cost, :PackID, :Package, :SupplierID, :Supplier, :Comment, :URI, :ExportStatusCode, :UnitName, "
                                  ":UnitID, :TransGroup)"),
                   {{"TheDate", DateToStr(rec.TheDate), ftString},
                    {"ConID", rec.ConID > 0 ? key(rec.ConID) : Null(), ftString},
                    {"VarietyID", rec.ConID > 0 ? Null() : key(rec.VarietyID), ftString},
                    {"Item", rec.Item, ftString},
                    {"Quantity", FloatToSQLStr(rec.Quantity), ftString},
                    {"Cost", FloatToSQLStr(rec.Cost), ftString},
                    {"PackID", key(rec.PackID), ftString},
                    {"Package", TextOrNull(rec.Package), ftString},
                    {"SupplierID", key(rec.SupplierID), ftString},
                    {"Supplier", rec.SupplierID > 0 ? TextOrNull(rec.Supplier) : Null(), ftString},
                    {"Comment", TextOrNull(rec.Comment), ftString},
                    {"URI", rec.URI, ftString},
                    {"ExportStatusCode", rec.ExportStatusCode, ftString},
                    {"UnitName", TextOrNull(rec.UnitName), ftString},
                    {"UnitID", key(rec.UnitID), ftString},
                    {"TransGroup", TextOrNull(rec.TransGroup), ftString}});
}

} // namespace Exchange
