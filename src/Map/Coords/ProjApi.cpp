#include "src/Map/Coords/ProjApi.h"

#include "src/Map/Coords/CoordConverter.h"

#include <proj.h>

#include <cmath>
#include <vector>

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

TProjProjection::TProjProjection(pj_ctx* context, PJconsts* projection) : FContext(context), FProjection(projection) {}

namespace {

// The library's systems by the registry's codes of the texts that name them.
bool LibrarySystemOfCode(int code, TMapCoordSystem& system, double& zone)
{
    struct TCode {
        int Code;
        TMapCoordSystem System;
    };
    static constexpr TCode geographic[] = {{4326, mcWGS84}, {4283, mcGDA94}, {4202, mcAGD66}, {4203, mcAGD84},
                                           {4272, mcNZGD49}, {4167, mcNZGD2000}, {27200, mcNZMG}, {2193, mcNZTM}};
    for (const TCode& c : geographic)
        if (c.Code == code) {
            system = c.System;
            zone = system == mcNZMG || system == mcNZTM ? 1 : 0;
            return true;
        }
    // GDA94 / MGA and AGD84 / AMG zones 48 to 58; WGS 84 / UTM zones of the hemisphere the library's
    // UTM grid takes (its false northing).
    if (code >= 28348 && code <= 28358) {
        system = mcMGA94, zone = code - 28300;
        return true;
    }
    if (code >= 20348 && code <= 20358) {
        system = mcAMG84, zone = code - 20300;
        return true;
    }
    const int utmBase = GetDefaultHemisphere() ? 32600 : 32700;
    if (code > utmBase && code <= utmBase + 60) {
        system = mcUTM, zone = code - utmBase;
        return true;
    }
    return false;
}

QString Utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

TWktSystem ReadWktSystem(const QByteArray& text)
{
    struct TOwned {
        PJ_CONTEXT* Context = proj_context_create();
        std::vector<PJ*> Objects;
        PJ* Keep(PJ* object)
        {
            if (object)
                Objects.push_back(object);
            return object;
        }
        ~TOwned()
        {
            for (PJ* object : Objects)
                proj_destroy(object);
            if (Context)
                proj_context_destroy(Context);
        }
    } owned;
    if (!owned.Context)
        throw ECoordsError(QStringLiteral("the projection library cannot be started"));
    proj_log_func(owned.Context, nullptr, QuietProjLog);
    const QByteArray wkt = text.trimmed();
    if (wkt.isEmpty())
        throw ECoordsError(QStringLiteral("it is empty"));
    PROJ_STRING_LIST warnings = nullptr, errors = nullptr;
    PJ* crs = owned.Keep(proj_create_from_wkt(owned.Context, wkt.constData(), nullptr, &warnings, &errors));
    QString why;
    if (errors && errors[0])
        why = Utf8(errors[0]);
    proj_string_list_destroy(warnings);
    proj_string_list_destroy(errors);
    if (!crs)
        throw ECoordsError(QStringLiteral("it describes no coordinate system") + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
    if (proj_get_type(crs) == PJ_TYPE_COMPOUND_CRS)
        crs = owned.Keep(proj_crs_get_sub_crs(owned.Context, crs, 0));
    if (crs && proj_get_type(crs) == PJ_TYPE_BOUND_CRS)
        crs = owned.Keep(proj_get_source_crs(owned.Context, crs));
    const PJ_TYPE type = crs ? proj_get_type(crs) : PJ_TYPE_UNKNOWN;
    TWktSystem result;
    result.Name = crs ? Utf8(proj_get_name(crs)) : QString();
    if (type != PJ_TYPE_GEOGRAPHIC_2D_CRS && type != PJ_TYPE_GEOGRAPHIC_3D_CRS && type != PJ_TYPE_PROJECTED_CRS)
        throw ECoordsError(QStringLiteral("\"%1\" is neither longitude and latitude nor a map grid").arg(result.Name));

    // One of the library's own systems when the registry knows the text as one of them.
    int* confidence = nullptr;
    if (PJ_OBJ_LIST* found = proj_identify(owned.Context, crs, "EPSG", nullptr, &confidence)) {
        const int count = proj_list_get_count(found);
        for (int i = 0; i < count && result.System == mcNone; ++i) {
            if (confidence[i] < 70)
                continue;
            PJ* candidate = proj_list_get(owned.Context, found, i);
            bool ok = false;
            const int code = Utf8(proj_get_id_code(candidate, 0)).toInt(&ok);
            proj_destroy(candidate);
            if (ok)
                LibrarySystemOfCode(code, result.System, result.Zone);
        }
        proj_int_list_destroy(confidence);
        proj_list_destroy(found);
    }
    if (result.System != mcNone)
        return result;

    // Any other system through the library's own transformation, taking points east first.
    PJ* wgs84 = owned.Keep(proj_create(owned.Context, "EPSG:4326"));
    PJ* operation = wgs84 ? owned.Keep(proj_create_crs_to_crs_from_pj(owned.Context, crs, wgs84, nullptr, nullptr)) : nullptr;
    PJ* normalised = operation ? proj_normalize_for_visualization(owned.Context, operation) : nullptr;
    if (!normalised)
        throw ECoordsError(QStringLiteral("\"%1\" cannot be converted to longitude and latitude").arg(result.Name));
    // The transformation keeps the context: both go to the projection object.
    PJ_CONTEXT* context = owned.Context;
    for (PJ* object : owned.Objects)
        proj_destroy(object);
    owned.Objects.clear();
    owned.Context = nullptr;
    result.ToWGS84 = std::shared_ptr<const TProjProjection>(new TProjProjection(context, normalised));
    return result;
}
