#pragma once

#include <QString>
#include <QStringList>

class TAreaInfo;
class TAreaList;
class TDataSet;
class TQRBand;
class TQRFont;
class TQRLabel;
class TQRMemo;
class TStringList;
class T_StdListingForm;

// Areas on the papers, and the line after an area or a group for a tick or a signature.
inline const QString SheetAreaMask = QStringLiteral("########0.###");
inline const QString SheetTick = QStringLiteral("  ______  ");

// What the printed papers of a planned job share: areas packed onto memo lines, the job's areas, the
// management group that covers them exactly, its machines with their planned hours and its operators.

// The piece is appended to the last line when the line with it still fits the width in the font,
// otherwise it starts a new line.
void PackOntoLine(QStringList& Lines, const QString& Piece, const TQRFont& Font, double Width);

// One area per record of the dataset (its first record on), filled from the record; the list owns them.
void LoadWorkSheetAreas(TAreaList* Areas, TDataSet* DataSet);
// The same for the first record of each run of records of one paddock, season and crop code.
void LoadWorkSheetAreaRuns(TAreaList* Areas, TDataSet* DataSet);
// The sum of the areas' worked areas.
double WorkSheetTotalArea(const TAreaList* Areas);
// The key an area is found by in an area list: paddock, season and crop code written one after the other.
QString WorkSheetAreaKey(int PdkID, const QString& Season, const QString& CropCode);

// Keeps of the season's management groups (entries "name!KWD!count" with their area lists) only those
// that hold every area of the job and count exactly as many areas; frees the others. True when one is kept.
bool KeepGroupsCoveringJob(TStringList* Groups, const TAreaList* JobAreas);
// The group's name of an entry "name!KWD!count".
QString ManagementGroupName(const QString& Entry);

// "Plan # : name", or empty without a plan number.
QString PlanNumberText(TDataSet* DataSet, const QString& Field);
// Whether the crop code is the whole paddock ("#" or "@").
bool IsWholePaddockCode(const QString& CropCode);

// The planned hours of a machine in the job: of one client when ClientID is above 0, of one paddock,
// season and crop code when PdkID is above 0.
double PlannedMachineHours(const QString& JobWhere, int ClientID, int MethodID, int PdkID, const QString& Year, const QString& CropCode);
// The names of the people on the job's machinery, one each.
QStringList JobOperators(const QString& JobWhere);
// The memo's lines and its height follow its lines; the band grows with it.
void SetMemoLines(TQRMemo* Memo, const QStringList& Lines);

// A label of a printed paper: sized to its caption, or of a fixed width when one is given.
TQRLabel* AddSheetLabel(TQRBand* Band, const QString& Name, const QString& Caption, double Left, double Top, double Width = 0,
                        bool RightJustify = false);
// A word-wrapped memo that grows with its lines.
TQRMemo* AddSheetMemo(TQRBand* Band, const QString& Name, double Left, double Top, double Width);
// The text of the record's field, empty when the dataset has no such field.
QString SheetFieldText(TDataSet* DataSet, const char* Field);
// The bands a worksheet of a job starts from: no title, column header, paddock footer or summary, the
// logo on every page, and the outer group (one for the job, a new page each) printing nothing itself.
void SetUpWorkSheetBands(T_StdListingForm& Form);
