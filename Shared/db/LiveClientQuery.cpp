#include "Shared/db/LiveClientQuery.h"

#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

TkxQuery* NewLiveClientQuery(TComponent* owner, const QString& name, const QString& sql)
{
    auto* q = new TkxQuery(owner);
    q->SetName(name);
    q->SetDatabaseName(TavLocalDBName);
    q->SetRequestLive(true);
    q->SetFilterByID(true);
    q->SQL().SetText(sql);
    return q;
}
