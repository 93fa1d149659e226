#pragma once

#include <QString>

class TDataSet;
class TObject;
class TwwDBComboBox;

// Pick lists of farms, paddocks, paddock-seasons and management groups. Each paddock entry carries an
// area object (TAreaInfo) that the list owns; farm lists carry bare FarmIDs. The general-overheads
// farm -20 sorts last and is listed only while overheads are recorded; farm -10 (agistment and other
// stations) is left out unless asked for.

// Options of FillFarmsAndPaddocks.
enum TFarmsAndPaddocksOption : int {
    fpCurrentOnly = 1,      // current paddocks only (with fpNonCurrentOnly: all)
    fpNonCurrentOnly = 2,   // paddocks no longer current only
    fpFarmFirst = 4,        // entries read "farm : paddock" instead of "paddock : farm"
    fpNoFarmFilter = 8,     // the user's farm filter is not applied
    fpWithAgistment = 16,   // farm -10 is included
    fpIndicatorOnly = 32,   // indicator paddocks only
    fpWithOverheads = 64,   // general-overhead paddocks may be included
    fpUnCroppedText = 256,  // each paddock text ends with its un-cropped area
    fpUnCroppedOnly = 512,  // paddocks without un-cropped area are left out
};
// Which general-overhead paddocks the account-code filter keeps (none set: all).
enum TAccountCodeFilter : int { acWithoutCode = 1, acWithCode = 2 };

// The paddocks of a season (a season below 2: every paddock), each with its area object, in a list
// box, combo box, outline or tree view (paddocks under their farms).
void FillPdkYear(TObject* control, const QString& season);
// The paddocks of the current client, each with its area object (season "-1"), in a list box, combo
// box, data-aware combo ("entry<TAB>PdkID", no objects), outline, tree view or string grid.
void FillFarmsAndPaddocks(TObject* control, int options, int accountCodeFilter = 0, const QString& season = QString());
// Options of FillFarms: 1 mapped; 2 only the farms the user has not excluded; 4 farm -10 included;
// 8 the general-overheads farm included.
void FillFarms(TObject* control, int options);
// The livestock paddocks ("paddock : farm<TAB>PdkID") of a farm (-1: all farms but -10; a farm other
// than -10 also lists the yards), current ones and the given paddock.
void FillLSPaddocks(TwwDBComboBox* combo, int PdkID, int FarmID);
// Options of FillPdkGroups: 2 whole-paddock entries show their un-cropped area; 4 whole-paddock entries
// without un-cropped area are skipped and empty groups removed; 8 general-overhead paddocks left out.
void FillPdkGroups(TObject* control, int options, const QString& season, int categoryID);
// The seasons of the management groups.
void FillPdkGroupYears(TwwDBComboBox* combo);

// "farm : paddock [number]" of the current record.
QString GetFormattedDisplay_FarmAndPaddockName(TDataSet* dataSet);
// The record's paddock number (IsCode) as text; empty without the column.
QString GetPdkNumber(TDataSet* dataSet);
// "  (Un-Cropped : area unit)".
QString UnCroppedSuffix(double unCroppedArea);
// "########0.###" of an area.
QString FormatArea(double area);
