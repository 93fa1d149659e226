#pragma once

#include "src/Map/Coords/UnitsClasses.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QChar>
#include <QString>
#include <QVariantList>

// What every unit of the map library shares: the library's settings, the counted wait cursor,
// division without a zero error, tolerant number reading, the mapping help, text searches in lists
// and grids, and the switch to the fixed number format ("." decimal point, "," thousands) in which
// numbers are written into SQL and into files whose format fixes the decimal point.

// The current map database alias.
extern QString gMapDatabaseName;
// The user's separators while the fixed number format is switched on; "." and "," otherwise.
extern QChar gCurrentDecimalSeparator;
extern QChar gCurrentThousandSeparator;
// How measures are shown: metric (true) or imperial, and the user's preferred area unit (none:
// hectares or acres). Host programs set them.
extern bool gMetric;
extern const UnitsClasses::TUnitInfo* gAreaUnit;

// Registry keys of the mapping product and of the lite farm-planning edition, for host programs.
inline const QString czoCarterKey = QStringLiteral("\\Software\\Brindell\\zoCarter");
inline const QString cTVLKey = QStringLiteral("\\Software\\Brindell\\TillvaneLite");

// The wait cursor, counted: every push shows the hourglass, the pop that brings the count back to 0
// shows the default cursor. A pop below 0 leaves the count at 0.
void PushCursorWait();
void PopCursorWait();
// The wait cursor pushed for the life of a scope.
struct TCursorWaitScope {
    TCursorWaitScope() { PushCursorWait(); }
    ~TCursorWaitScope() { PopCursorWait(); }
    TCursorWaitScope(const TCursorWaitScope&) = delete;
    TCursorWaitScope& operator=(const TCursorWaitScope&) = delete;
};
// Count 0 and the default cursor, whatever was pushed (after a failure that skipped its pops).
void ForceDefaultCursor();
int CursorWaitCount();

// numerator / denominator, or 0 when the denominator is 0.
double SafeDiv(double numerator, double denominator);
// True when the whole text is a number in the fixed format (full stop as decimal point, optional sign
// and exponent), whatever the user's separators.
bool IsNumeric(const QString& text);
namespace MapGlobal {
// The text read with the user's decimal separator, or the default when it is empty, is no number in
// the fixed format, or cannot be read with the user's separator. (In a namespace: the run time has a
// routine of the same name that reads any number of the user's format.)
double StrToFloatDef(const QString& text, double def);
} // namespace MapGlobal
// The text, or its first length characters followed by "..." when it is longer.
QString TrimWithEllipsis(const QString& text, int length);

// Opens the topic of the mapping help: the application's help file is "mapping.chm" for the call and
// the program's again afterwards, also when the call fails.
void MappingHelpContext(int helpContext);

// The index of the first line equal to the text once both are trimmed, without regard to case; -1.
int StrInList(const TStrings& list, const QString& text);
// Finds the text in a string list (from its first line) or in a string grid (row by row from
// startRow, each row from startCol): with partial a line or cell containing the text, else one equal
// to it; without caseSensitive both compared in lower case. The result is the line's index or the
// cell's row (-1 when nothing matches, for an empty text and for any other object); position is the
// 1-based place of the text in the match (0 without one), foundCol the cell's column (-1 otherwise).
int FindStrInObject(TObject* object, const QString& text, bool partial, bool caseSensitive, int& position, int startCol,
                    int startRow, int& foundCol);

// The fixed number format: SwitchLocaleToAus keeps the user's separators in gCurrentDecimalSeparator
// and gCurrentThousandSeparator and sets "." and ","; SwitchLocaleToCurrent puts the user's back.
// Switches nest: only the outermost pair saves and restores, and a SwitchLocaleToCurrent without a
// switch in force changes nothing. Code writes TAusLocale (or FormatAus) rather than the bare pair,
// so that a failure inside cannot leave the program on the fixed format.
void SwitchLocaleToAus();
void SwitchLocaleToCurrent();

// The fixed number format for the life of the object.
class TAusLocale {
public:
    TAusLocale() { SwitchLocaleToAus(); }
    ~TAusLocale() { SwitchLocaleToCurrent(); }
    TAusLocale(const TAusLocale&) = delete;
    TAusLocale& operator=(const TAusLocale&) = delete;
};

// The run time's Format and FloatToStr in the fixed number format, for SQL texts and files.
QString FormatAus(const QString& format, const QVariantList& args);
QString FloatToStrAus(double value);
