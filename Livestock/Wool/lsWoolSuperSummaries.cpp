#include "Livestock/Wool/lsWoolSuperSummaries.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <set>

namespace {

const char* const CostFields[] = {"SumShearing", "SumFreight", "SumTests", "SumLevy", "SumTax", "SumBroker", "SumOther"};
const char* const SumFields[] = {"SumTally", "SumLots", "SumLambs", "SumTotGfw", "SumTotCfw", "SumBales", "SumFlcs", "SumPcs", "SumGross"};

double Div(double a, double b)
{
    return b == 0 ? 0.0 : a / b;
}

} // namespace

void RecalculateSuperSummary(int superSummaryID)
{
    const int client = CurrentClientID();
    // Members whose shearing summary is gone are dropped.
    ExecuteSQL(QStringLiteral("DELETE FROM LS_WoolSummariesToSuperSummaries WHERE (SuperSummaryID = :Super) AND (ClientID = :Client) AND (SummaryID NOT "
                              "IN (SELECT SummaryID FROM LS_WoolSummaries WHERE (ClientID = :Client2) AND (IsSuperSummary = False)))"),
               {{"Super", superSummaryID}, {"Client", client}, {"Client2", client}});
    const auto members = OpenQuery(QStringLiteral("SELECT S.* FROM LS_WoolSummaries S INNER JOIN LS_WoolSummariesToSuperSummaries L ON (L.SummaryID = "
                                                  "S.SummaryID) AND (L.ClientID = S.ClientID) WHERE (L.SuperSummaryID = :Super) AND (L.ClientID = "
                                                  ":Client) AND (S.IsSuperSummary = False)"),
                                   {{"Super", superSummaryID}, {"Client", client}}, ooReRaise);
    std::map<QString, double> sum;
    double micronWeight = 0;
    for (members->First(); !members->Eof(); members->Next()) {
        auto num = [&](const char* f) { return members->FieldByName(QString::fromLatin1(f))->AsFloat(); };
        for (const char* f : SumFields)
            sum[QString::fromLatin1(f)] += num(f);
        for (const char* f : CostFields)
            sum[QString::fromLatin1(f)] += num(f);
        micronWeight += num("AveMicron") * num("SumTotGfw");
    }
    double costs = 0;
    for (const char* f : CostFields)
        costs += sum[QString::fromLatin1(f)];
    const double gfw = sum[QStringLiteral("SumTotGfw")], cfw = sum[QStringLiteral("SumTotCfw")], tally = sum[QStringLiteral("SumTally")];
    TSQLParams p{{"Super", superSummaryID}, {"Client", client}};
    QString set;
    for (const char* f : SumFields) {
        set += QStringLiteral("%1 = :%1, ").arg(QString::fromLatin1(f));
        p.push_back({f, sum[QString::fromLatin1(f)], ftFloat});
    }
    for (const char* f : CostFields) {
        set += QStringLiteral("%1 = :%1, ").arg(QString::fromLatin1(f));
        p.push_back({f, sum[QString::fromLatin1(f)], ftFloat});
    }
    p.push_back({"AvWgt", Div(gfw, sum[QStringLiteral("SumBales")]), ftFloat});
    p.push_back({"AvGfw", Div(gfw, tally), ftFloat});
    p.push_back({"AvCfw", Div(cfw, tally), ftFloat});
    p.push_back({"Aveyield", Div(cfw, gfw) * 100, ftFloat});
    p.push_back({"AveMicron", Div(micronWeight, gfw), ftFloat});
    p.push_back({"SumNet", sum[QStringLiteral("SumGross")] - costs, ftFloat});
    ExecuteSQL(QStringLiteral("UPDATE LS_WoolSummaries SET %1AvWgt = :AvWgt, AvGfw = :AvGfw, AvCfw = :AvCfw, Aveyield = :Aveyield, AveMicron = "
                              ":AveMicron, SumNet = :SumNet WHERE (SummaryID = :Super) AND (ClientID = :Client) AND (IsSuperSummary = True)")
                   .arg(set),
               p);
}

bool UpdateWoolSuperSummaries(int summaryID, int shearingID)
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    const bool callers = db->InTransaction();
    try {
        if (summaryID <= 0)
            summaryID = GetIntegerFromSQL(QStringLiteral("SELECT SummaryID FROM LS_WoolSummaries WHERE (ShearingID = :Shearing) AND (IsSuperSummary = "
                                                         "False) AND (ClientID = :Client)"),
                                          {{"Shearing", shearingID}, {"Client", CurrentClientID()}}, 0);
        if (summaryID == 0)
            return true;
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const auto supers = OpenQuery(QStringLiteral("SELECT SuperSummaryID FROM LS_WoolSummariesToSuperSummaries WHERE (SummaryID = :Summary) AND "
                                                     "(ClientID = :Client) GROUP BY SuperSummaryID"),
                                      {{"Summary", summaryID}, {"Client", CurrentClientID()}}, ooReRaise);
        std::set<int> done;
        std::vector<int> ids;
        for (supers->First(); !supers->Eof(); supers->Next())
            ids.push_back(supers->Fields().Fields(0)->AsInteger());
        for (int id : ids)
            if (done.insert(id).second) {
                transaction.CheckOpen();
                RecalculateSuperSummary(id);
            }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (callers)
            throw;
        ShowError(e, QStringLiteral("UpdateWoolSuperSummaries()"));
        return false;
    }
    return true;
}
