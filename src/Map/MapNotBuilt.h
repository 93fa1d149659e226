#pragma once

#include "src/Map/Model/MapErrors.h"

#include <QString>

// The map library's own table of routines of its parts not built yet (the map view, editing and
// printing; the images and exchange formats). The model calls them where a view or an image would
// take part: the view look-ups answer that no view is open, which is true while no view exists; every
// routine that would do work raises EMapError with "<routine> not built", so that a caller never
// takes it as done (EMapError, so that the callers' own refusals meet it).

class TMapView;
class TMapViewList;

namespace MapNotBuilt {

// The open map view showing the saved view of that ID: none, as no view can be open yet.
inline TMapView* GetMapViewByID(int /*viewID*/)
{
    return nullptr;
}

// The list of every live map view: none until the views exist.
inline TMapViewList* ViewManager()
{
    return nullptr;
}

[[noreturn]] inline void Raise(const char* routine)
{
    throw EMapError(QString::fromLatin1(routine) + QStringLiteral(" not built"));
}

// A palette file read into the palette table.
[[noreturn]] inline int LoadPaletteFromFile(const QString& /*fileName*/)
{
    Raise("LoadPaletteFromFile");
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

// The saved view a map-section object shows.
[[noreturn]] inline void CreateSectionView(int /*viewID*/)
{
    Raise("TMapView");
}

// The view drawn once into a picture of its own, which the caller takes over.
[[noreturn]] inline void DrawToUserBitmap(TMapView* /*view*/)
{
    Raise("DrawToUserBitmap");
}

// The export dialog "Export to Bitmap": the description, the file name and the georeference choice.
[[noreturn]] inline bool ShowFormExportBMP(bool& /*writeGeoreference*/, bool& /*variableRate*/, QString& /*description*/,
                                           QString& /*fileName*/)
{
    Raise("ShowFormExportBMP");
}

// A legend copied for a copied legend object.
[[noreturn]] inline int CopyLegend(int /*legendID*/)
{
    Raise("TMapLegend");
}

} // namespace MapNotBuilt
