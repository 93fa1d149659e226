#pragma once

#include "src/Map/Model/MapErrors.h"

#include <QString>
#include <functional>

// The map library's own table of routines of its parts that do not answer everywhere: a map
// section's view outside the print designer. The model and the view call them where such a part
// would take part: every one raises EMapError with "<routine> not built", so that a caller never
// takes it as done (EMapError, so that the callers' own refusals meet it).

namespace MapNotBuilt {

[[noreturn]] inline void Raise(const char* routine)
{
    throw EMapError(QString::fromLatin1(routine) + QStringLiteral(" not built"));
}

// Who answers for the saved views of map-section objects: the print designer while it is open (it
// makes, loads and saves the sections' views itself); nobody otherwise.
inline std::function<void(int viewID)>& SectionViewHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

// The saved view a map-section object of a print layout shows (the print designer draws it).
inline void CreateSectionView(int viewID)
{
    if (SectionViewHandler()) {
        SectionViewHandler()(viewID);
        return;
    }
    Raise("Map section view");
}

} // namespace MapNotBuilt
