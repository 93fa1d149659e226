#pragma once

#include <QString>

class TStringList;

// The multi-client reports over chosen paddocks of one season: 0 the paddock summary, 1 the cropped
// areas, 2 the products consumed.
void RunSelectedPaddocksReport(int Mode);
void ShowCroppedAreasReport();
void ShowProductsConsumedSummary();
// The season a report over chosen paddocks runs for: the season chosen when it is a positive number,
// else the current year.
QString SelectedPaddocksSeason(const QString& season);
// The paddock summary's keys: each chosen area's key text followed by the season ("North: Home2013").
QStringList PaddockSummaryKeys(const TStringList& areas, const QString& season);
