#pragma once

#include "src/Map/Dialogs/MapPalette.h"

#include <QString>

class TMapManager;

// The user's palettes: the "Custom Palettes" dialog that names, deletes, exports and imports them,
// and the palette files (.zcp: the palette text and one more line break). Each routine works on the
// manager's map database (the library's manager when none is given).

// Names and stores the palette; true with the new PaletteID once stored.
bool ShowMapPaletteSaveDlg(int& paletteID, const TLogPalette* palette, TMapManager* manager = nullptr);
// Writes a stored palette chosen in the dialog to a .zcp file.
void ShowMapPaletteExportDlg(TMapManager* manager = nullptr);
// Stores a palette read from a .zcp file under a name the user gives.
void ShowMapPaletteImportDlg(TMapManager* manager = nullptr);
// The palette of the file stored under the file's name, without asking (a palette of that name gets a
// further row); the new PaletteID, -1 when the file does not exist or could not be stored.
int LoadPaletteFromFile(const QString& fileName, TMapManager* manager = nullptr);
// Stores the palette as a MapPalettes row. A palette of that name is replaced once the user answers
// Yes (the old row goes and the new one comes in one transaction, so that a failed write keeps the
// old palette); without the question a further row is added. A failure is shown ("Saving Palette")
// and answers false.
bool SavePaletteToFile(const QString& name, const TLogPalette* palette, bool hidden, bool noQuestion, int& paletteID,
                       TMapManager* manager = nullptr);
