#pragma once

#include <QString>

class TComponent;
class TkxQuery;

// A live query of the current client dataset, named and owned by the owner, keeping to the current
// client's rows; not opened (a form sets its parameters first).
TkxQuery* NewLiveClientQuery(TComponent* owner, const QString& name, const QString& sql);
