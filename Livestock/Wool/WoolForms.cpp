/*
 * Keeps a single shearing ID and name for the whole program, created on first use and always
 * replaced together.
 */
#include "Livestock/Wool/WoolForms.h"

namespace {

struct TCurrentShearing {
    int ID = -1;
    QString Name;
};

TCurrentShearing& Current()
{
    static TCurrentShearing current;
    return current;
}

} // namespace

int CurrentWoolShearing()
{
    return Current().ID;
}

QString CurrentWoolShearingName()
{
    return Current().Name;
}

void SetCurrentWoolShearing(int shearingID, const QString& name)
{
    Current() = {shearingID, name};
}
