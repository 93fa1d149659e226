#pragma once

#include <QList>
#include <QString>

// The queries of the browse module as they are created, in the module's order: component name, design
// SQL, crosstab tag (0 or 100 to 110), whether their posted rows carry the client number (FilterByID),
// whether they are live and whether they are dressed after opening.
struct TBrowseQueryDef {
    QString Name;
    QString SQL;
    int Tag = 0;
    bool FilterByID = true;
    bool RequestLive = true;
    bool AfterOpen = true;
};
QList<TBrowseQueryDef> BrowseQueryDefs();
