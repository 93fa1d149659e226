#pragma once

#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/Object.h"

#include <QString>

class TMapManager;

// The stored images in interface controls: a multi-select outline gets "Images" with the general and
// the precision images; a list view one item per image with its place; a check-list box the file
// names (with the farm and paddock when no group is asked for). GroupID -2 lists the images without
// a group; -1 for a group or an area means any; a year of -1 any year.
void FillImages(TObject* control, int imageID, bool precision, int groupID, int areaID, int year, TMapManager* manager = nullptr);
// The SELECT of one list, its values bound in params.
QString FillImagesSQL(bool precision, int groupID, int areaID, int year, int clientID, TParams& params);
