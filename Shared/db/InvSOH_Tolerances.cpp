// The default stock-take tolerances.

#include "Shared/db/InvSOH_Tolerances.h"

#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"

namespace {

struct TCategoryRow {
    int ConType;
    const char* ChemType;
    const char* Caption;
};
const TCategoryRow Categories[TInvSOH_Tolerances::CategoryCount] = {
    {2, "F", "Fungicides"},  {2, "H", "Herbicides"},   {2, "I", "Insecticides"},        {2, "W", "Wetting Agents"},
    {2, "A", "Adjuvants"},   {2, "O", "Spraying Oils"}, {2, "D", "Defoliants"},         {2, "R", "Regulators"},
    {2, "E", "Rodenticides"}, {2, "G", "Organics"},    {2, "T", "Attractants"},         {9, "", "Liquid fertilisers"},
    {1, "", "Granular fertilisers"}, {4, "", "Sundries"},
};

} // namespace

int TInvSOH_Tolerances::ConType(TCategory category)
{
    return Categories[category].ConType;
}

QString TInvSOH_Tolerances::ChemType(TCategory category)
{
    return QString::fromLatin1(Categories[category].ChemType);
}

QString TInvSOH_Tolerances::Caption(TCategory category)
{
    return QString::fromLatin1(Categories[category].Caption);
}

void TInvSOH_Tolerances::Load()
{
    for (int c = 0; c < CategoryCount; ++c) {
        const TCategoryRow& row = Categories[c];
        // A chemical type's row by its letter, a consumable type's by its type.
        const QString where = row.ChemType[0] ? QStringLiteral("WHERE ChemType = :ChemType") : QStringLiteral("WHERE ConType = :ConType");
        const TSQLParams params = row.ChemType[0] ? TSQLParams{{"ChemType", QString::fromLatin1(row.ChemType)}} : TSQLParams{{"ConType", row.ConType}};
        FValues[c] = GetIntegerFromSQL(QStringLiteral("Select ValueTolerance from invTolerances ") + where, params, 0);
        FPercentages[c] = GetIntegerFromSQL(QStringLiteral("Select PercentageTolerance from invTolerances ") + where, params, 0);
    }
}

void TInvSOH_Tolerances::Save() const
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM InvTolerances"));
    for (int c = 0; c < CategoryCount; ++c) {
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("INSERT INTO InvTolerances (ConType, ChemType,ValueTolerance,PercentageTolerance) VALUES(:ConType, :ChemType, "
                                  ":ValueTolerance, :PercentageTolerance)"),
                   {{"ConType", Categories[c].ConType},
                    {"ChemType", QString::fromLatin1(Categories[c].ChemType), ftString},
                    {"ValueTolerance", FValues[c]},
                    {"PercentageTolerance", FPercentages[c]}});
    }
    transaction.Commit();
}

TInvSOH_Tolerances& InvSOHTolerances()
{
    static TInvSOH_Tolerances tolerances;
    return tolerances;
}
