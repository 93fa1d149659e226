// The totals of a module's bales, as the gin results form, the bale import and the module averages
// write them into the module's harvest record.

#include "Exchange/Cotton/CottonBaleSums.h"

#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

#include <QStringList>

namespace Cotton {

QString BaleKindName(int kind)
{
    static const char* const names[7] = {"Grade", "Colour", "Leaf", "Staple", "Micron", "Strength", "Other"};
    return QString::fromLatin1(names[kind]);
}

namespace {

QString BaleSumsSQL()
{
    QStringList d, p;
    for (int k = 0; k < 7; ++k) {
        d << QStringLiteral("IIF(%1Discounts IS NULL, 0, %1Discounts)").arg(BaleKindName(k));
        p << QStringLiteral("IIF(%1Premiums IS NULL, 0, %1Premiums)").arg(BaleKindName(k));
    }
    const QString lint = QStringLiteral("IIF(LintKg IS NULL, 0, LintKg)");
    return QStringLiteral("SELECT SUM(%1) AS TotLintKg, SUM(IIF(GrossIncome IS NULL, 0, GrossIncome)) AS TotGrossIncome, "
                          "SUM(IIF(NetIncome IS NULL, 0, NetIncome)) AS TotNetIncome, IIF(SUM(%1) = 0, 0, SUM((%2) * %1) / SUM(%1)) AS AvgDiscounts, "
                          "IIF(SUM(%1) = 0, 0, SUM((%3) * %1) / SUM(%1)) AS AvgPremiums, COUNT(BaleNumbers) AS BaleCount FROM CottRecs "
                          "WHERE HarvRecsKey = :Key")
        .arg(lint, d.join(QStringLiteral(" + ")), p.join(QStringLiteral(" + ")));
}

} // namespace

TCottonBaleSums ReadCottonBaleSums(int harvRecsKey)
{
    auto q = OpenQuery(BaleSumsSQL(), TSQLParams{{"Key", harvRecsKey}}, ooReRaise);
    TCottonBaleSums s;
    if (q->Eof())
        return s;
    s.Lint = q->FieldByName(QStringLiteral("TotLintKg"))->AsFloat();
    s.Gross = q->FieldByName(QStringLiteral("TotGrossIncome"))->AsFloat();
    s.Net = q->FieldByName(QStringLiteral("TotNetIncome"))->AsFloat();
    s.AvgDiscounts = q->FieldByName(QStringLiteral("AvgDiscounts"))->AsFloat();
    s.AvgPremiums = q->FieldByName(QStringLiteral("AvgPremiums"))->AsFloat();
    s.Count = q->FieldByName(QStringLiteral("BaleCount"))->AsInteger();
    return s;
}

TCottonBaleSumsReader::TCottonBaleSumsReader() : FSums(BaleSumsSQL()) {}

TCottonBaleSums TCottonBaleSumsReader::Read(int harvRecsKey)
{
    TCottonBaleSums s;
    if (FSums.Run({{"Key", harvRecsKey}})) {
        s.Lint = FSums.Number(QStringLiteral("TotLintKg"));
        s.Gross = FSums.Number(QStringLiteral("TotGrossIncome"));
        s.Net = FSums.Number(QStringLiteral("TotNetIncome"));
        s.AvgDiscounts = FSums.Number(QStringLiteral("AvgDiscounts"));
        s.AvgPremiums = FSums.Number(QStringLiteral("AvgPremiums"));
        s.Count = int(FSums.Number(QStringLiteral("BaleCount")));
    }
    FSums.Done();
    return s;
}

} // namespace Cotton
