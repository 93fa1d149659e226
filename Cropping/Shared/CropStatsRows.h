#pragma once

#include <QString>

// The crop statistics rows of a paddock-season that the deletes of records read and remove: the
// actual rows, or the current budget's rows in budget mode.

// Whether crop statistics rows exist for the paddock-season.
bool PaddockSeasonHasCrops(int pdkID, const QString& season);
// Notes in the edit/delete log and deletes the crop statistics row of the paddock, season and crop
// code.
void DeleteCropStatsRow(int pdkID, const QString& season, const QString& cropCode);
// The field of the crop statistics row of the paddock, season and crop code (the budget's row for a
// budget plan key); the default when there is none or it is empty.
int GetCropStatsInteger(const QString& field, int planKey, int pdkID, const QString& season, const QString& cropCode,
                        int defaultValue);
