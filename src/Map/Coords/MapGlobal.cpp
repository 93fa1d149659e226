#include "src/Map/Coords/MapGlobal.h"

#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/HelpFile.h"

#include <QScopeGuard>

QString gMapDatabaseName;
QChar gCurrentDecimalSeparator = QLatin1Char('.');
QChar gCurrentThousandSeparator = QLatin1Char(',');
bool gMetric = false;
const UnitsClasses::TUnitInfo* gAreaUnit = nullptr;

namespace {

int CursorWaits = 0;
int LocaleSwitches = 0;

} // namespace

void PushCursorWait()
{
    ++CursorWaits;
    Screen->SetCursor(crHourGlass);
}

void PopCursorWait()
{
    CursorWaits = CursorWaits <= 0 ? 0 : CursorWaits - 1;
    if (CursorWaits == 0)
        Screen->SetCursor(crDefault);
}

void ForceDefaultCursor()
{
    CursorWaits = 0;
    Screen->SetCursor(crDefault);
}

int CursorWaitCount()
{
    return CursorWaits;
}

double SafeDiv(double numerator, double denominator)
{
    return denominator == 0 ? 0 : numerator / denominator;
}

bool IsNumeric(const QString& text)
{
    try {
        const TAusLocale aus;
        double value = 0;
        return TryStrToFloat(text, value);
    } catch (...) {
        return false;
    }
}

double MapGlobal::StrToFloatDef(const QString& text, double def)
{
    if (text.isEmpty() || !IsNumeric(text))
        return def;
    double value = 0;
    return TryStrToFloat(text, value) ? value : def;
}

QString TrimWithEllipsis(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    return text.left(qMax(length, 0)) + QStringLiteral("...");
}

void MappingHelpContext(int helpContext)
{
    const QString saved = ApplicationHelpFile();
    SetApplicationHelpFile(QStringLiteral("mapping.chm"));
    const auto restore = qScopeGuard([&] { SetApplicationHelpFile(saved); });
    Application->HelpContext(helpContext);
}

int StrInList(const TStrings& list, const QString& text)
{
    const QString wanted = Trim(text);
    for (int i = 0; i < list.Count(); ++i)
        if (Trim(list[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// Whether the candidate matches, and where the text starts in it (1-based).
bool TextMatches(const QString& candidate, const QString& text, bool partial, bool caseSensitive, int& position)
{
    const QString c = caseSensitive ? candidate : candidate.toLower();
    if (!partial) {
        if (c != text)
            return false;
        position = 1;
        return true;
    }
    const qsizetype at = c.indexOf(text);
    if (at < 0)
        return false;
    position = int(at) + 1;
    return true;
}

} // namespace

int FindStrInObject(TObject* object, const QString& text, bool partial, bool caseSensitive, int& position, int startCol,
                    int startRow, int& foundCol)
{
    foundCol = -1;
    position = 0;
    if (text.isEmpty())
        return -1;
    const QString wanted = caseSensitive ? text : text.toLower();
    if (auto* list = dynamic_cast<TStringList*>(object)) {
        for (int i = 0; i < list->Count(); ++i)
            if (TextMatches(list->Strings(i), wanted, partial, caseSensitive, position))
                return i;
        return -1;
    }
    if (auto* grid = dynamic_cast<TkxCellGrid*>(object)) {
        for (int row = qMax(startRow, 0); row < grid->RowCount(); ++row)
            for (int col = qMax(startCol, 0); col < grid->ColCount(); ++col)
                if (TextMatches(grid->Cells(col, row), wanted, partial, caseSensitive, position)) {
                    foundCol = col;
                    return row;
                }
        return -1;
    }
    return -1;
}

void SwitchLocaleToAus()
{
    if (LocaleSwitches++ > 0)
        return; // an outer switch holds the user's separators already
    gCurrentDecimalSeparator = FormatSettings.DecimalSeparator;
    gCurrentThousandSeparator = FormatSettings.ThousandSeparator;
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    FormatSettings.ThousandSeparator = QLatin1Char(',');
}

void SwitchLocaleToCurrent()
{
    if (LocaleSwitches == 0)
        return; // nothing switched: the user's separators are in force
    if (--LocaleSwitches > 0)
        return;
    FormatSettings.DecimalSeparator = gCurrentDecimalSeparator;
    FormatSettings.ThousandSeparator = gCurrentThousandSeparator;
    gCurrentDecimalSeparator = QLatin1Char('.');
    gCurrentThousandSeparator = QLatin1Char(',');
}

QString FormatAus(const QString& format, const QVariantList& args)
{
    const TAusLocale aus;
    return Format(format, args);
}

QString FloatToStrAus(double value)
{
    const TAusLocale aus;
    return FloatToStr(value);
}
