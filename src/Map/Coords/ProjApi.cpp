#include "src/Map/Coords/ProjApi.h"

#include <proj.h>

#include <cmath>

namespace {

// The library's own complaints (an unknown definition) reach the caller as an invalid projection.
void QuietProjLog(void*, int, const char*) {}

} // namespace

TProjProjection::TProjProjection(const QString& definition)
{
    FContext = proj_context_create();
    if (!FContext)
        return;
    proj_log_func(FContext, nullptr, QuietProjLog);
    FProjection = proj_create(FContext, definition.toUtf8().constData());
}

TProjProjection::~TProjProjection()
{
    if (FProjection)
        proj_destroy(FProjection);
    if (FContext)
        proj_context_destroy(FContext);
}

bool TProjProjection::Trans(bool forward, double& x, double& y) const
{
    if (!FProjection)
        return false;
    PJ_COORD c = proj_coord(x, y, 0, 0);
    c = proj_trans(FProjection, forward ? PJ_FWD : PJ_INV, c);
    if (c.xy.x == HUGE_VAL || c.xy.y == HUGE_VAL || !std::isfinite(c.xy.x) || !std::isfinite(c.xy.y))
        return false;
    x = c.xy.x;
    y = c.xy.y;
    return true;
}

bool TProjProjection::Forward(double& x, double& y) const
{
    return Trans(true, x, y);
}

bool TProjProjection::Inverse(double& x, double& y) const
{
    return Trans(false, x, y);
}
