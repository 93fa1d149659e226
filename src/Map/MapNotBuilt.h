#pragma once

#include "src/Map/Model/MapErrors.h"

#include <QString>

// The map library's own table of routines of its parts not built yet (print layouts and their map
// sections). The model and the view call them where such a part would take part: every one raises
// EMapError with "<routine> not built", so that a caller never takes it as done (EMapError, so that
// the callers' own refusals meet it).

namespace MapNotBuilt {

[[noreturn]] inline void Raise(const char* routine)
{
    throw EMapError(QString::fromLatin1(routine) + QStringLiteral(" not built"));
}

// The saved view a map-section object of a print layout shows (the print layouts draw it).
[[noreturn]] inline void CreateSectionView(int /*viewID*/)
{
    Raise("Map section view");
}

} // namespace MapNotBuilt
