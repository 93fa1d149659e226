#pragma once

#include "src/Map/Model/MapStore.h"

#include <QString>

// The text of a note (several lines) or of a text object (one line of at most 50 characters), with
// its font; true on OK, which stores both. Cancel leaves the object as it was.
bool ShowMapNoteDlg(TMapObject* note, TMapCoordSystem system);
bool ShowMapTextDlg(TMapObject* text, TMapCoordSystem system, const QString& caption = QString());
