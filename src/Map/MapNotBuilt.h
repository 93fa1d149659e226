#pragma once

#include "src/Map/Model/MapErrors.h"

#include <QString>
#include <functional>

// The map library's own table of routines of its parts not built yet (map sections' views outside
// the print designer, the view dialogs, the images and exchange formats). The model and the view call them
// where such a part would take part: every one raises EMapError with "<routine> not built", so that
// a caller never takes it as done (EMapError, so that the callers' own refusals meet it).

namespace MapNotBuilt {

[[noreturn]] inline void Raise(const char* routine)
{
    throw EMapError(QString::fromLatin1(routine) + QStringLiteral(" not built"));
}

// A picture of an image file.
[[noreturn]] inline void MapLoadImage(const QString& /*fileName*/)
{
    Raise("MapLoadImage");
}

// The background image of an image object (ImageID).
[[noreturn]] inline void CreateMapImage(int /*imageID*/)
{
    Raise("TMapImage");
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

// The export dialog "Export to Bitmap": the description, the file name and the georeference choice.
[[noreturn]] inline bool ShowFormExportBMP(bool& /*writeGeoreference*/, bool& /*variableRate*/, QString& /*description*/,
                                           QString& /*fileName*/)
{
    Raise("ShowFormExportBMP");
}

} // namespace MapNotBuilt
