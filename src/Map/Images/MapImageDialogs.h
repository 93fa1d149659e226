#pragma once

#include "src/Platform/Rtl/StringList.h"

#include <QString>

class TMapManager;

// The export dialog of the map view's picture ("Export to Bitmap"): the description, the file and
// whether a georeference file goes with it; true for OK.
bool ShowFormExportBMP(bool& writeDescriptionFile, bool& availableForVRT, QString& filePath, QString& description);

// The stored images with a preview, each written out with its georeference files on Export; false
// when closed.
bool ShowExportImageDlg(TMapManager* manager = nullptr);

enum TImageListMode { imAll, imPrecision };
// The stored images to pick from ("All" or the precision images of a year); the chosen ones go into
// the list with their ImageID as object.
bool ShowMapImageListDlg(TImageListMode mode, bool multipleSelection, TStringList& list);

// The image browser: shown, answers nothing.
bool ShowPickImageDlg(int& imageID);

enum TShowRelocateResult { srCancel, srOK, srDelete };
// Asks where a missing file went; srOK with the new path in fileName.
TShowRelocateResult ShowRelocateFileDlg(QString& fileName, bool showDelete);
