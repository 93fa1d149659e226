// The values, lines and files of the exports to outside parties.

#include "Exchange/Export/ExportFiles.h"

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ExportFiles {

namespace {

// The characters Windows-1252 puts at 0x80 to 0x9F (0 where it has none).
constexpr char16_t HighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                       0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of the character in Windows-1252, -1 when it has none.
int Windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] && HighControls[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QString QuoteCSVText(const QString& text)
{
    return QLatin1Char('"') + QString(text).remove(QLatin1Char('"')) + QLatin1Char('"');
}

QString CleanFileNamePart(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name)
        if (!QStringLiteral("\";/*?|<>").contains(c))
            cleaned += c;
    return cleaned;
}

QString BudgetFileNamePart(const QString& budgetName)
{
    QString name = budgetName;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-')).replace(QLatin1Char('&'), QStringLiteral("and"));
    return CleanFileNamePart(name);
}

QString TidyFileName(const QString& fileName)
{
    QString name = fileName.trimmed();
    if (!name.isEmpty() && name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z'))
        name[0] = name[0].toUpper();
    return name;
}

QString DisplayedName(const QString& name)
{
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

int TraitKeyOfField(const QString& fieldName)
{
    const QString part = fieldName.mid(1).section(QLatin1Char('~'), 0, 0);
    bool ok = false;
    const int key = part.toInt(&ok);
    return ok ? key : 0;
}

QString DelimitedHeading(const QString& heading)
{
    return AnsiQuotedStr(QString(heading).replace(QLatin1Char('~'), QLatin1Char(' ')).trimmed(), QLatin1Char('"'));
}

QString DelimitedValue(const QString& value, bool quoted, QChar separator)
{
    bool needs = quoted;
    for (const QChar c : value)
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            needs = true;
            break;
        }
    if (!needs)
        return value;
    return AnsiQuotedStr(value, QLatin1Char('"'));
}

bool FitsWindows1252(const QString& text, QChar* missing)
{
    for (const QChar c : text)
        if (Windows1252Byte(c.unicode()) < 0) {
            if (missing)
                *missing = c;
            return false;
        }
    return true;
}

// --- the file --------------------------------------------------------------------------------------

TOutsideTextFile::TOutsideTextFile(const QString& target) : FTarget(target)
{
    const QFileInfo info(target);
    FWork = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

TOutsideTextFile::~TOutsideTextFile()
{
    if (FFile.isOpen())
        FFile.close();
    if (!FCommitted)
        QFile::remove(FWork);
}

void TOutsideTextFile::Open()
{
    FileStep(QStringLiteral("create"), FWork);
    FFile.setFileName(FWork);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FTarget, FFile.errorString()));
    FBuffer.reserve(1 << 16);
}

void TOutsideTextFile::Append(const QString& text, int row, const QString& column)
{
    for (const QChar c : text) {
        const int b = Windows1252Byte(c.unicode());
        if (b < 0) {
            const QString where = row > 0 ? QStringLiteral("row %1").arg(row) : QStringLiteral("the headings");
            throw EExportCharacter(QStringLiteral("The character \"%1\" (U+%2) in %3, column \"%4\", cannot be written in the file's character "
                                                  "set (Windows-1252).\n\nPlease change the value and try again.")
                                       .arg(c)
                                       .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                       .arg(where, column));
        }
        FBuffer.append(char(b));
    }
}

void TOutsideTextFile::WriteValues(const QStringList& values, QChar separator, int row, const QStringList& columnNames)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            FBuffer.append(char(separator.unicode()));
        Append(values[i], row, i < columnNames.size() ? columnNames[i] : QString());
    }
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= (1 << 16))
        Flush();
}

void TOutsideTextFile::WriteLine(const QString& line, int row, const QString& column)
{
    Append(line, row, column);
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= (1 << 16))
        Flush();
}

void TOutsideTextFile::Flush()
{
    if (FBuffer.isEmpty())
        return;
    if (FFile.write(FBuffer) != FBuffer.size())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, FFile.errorString()));
    FBuffer.clear();
}

void TOutsideTextFile::Commit()
{
    Flush();
    if (!FFile.flush())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, FFile.errorString()));
    FFile.close();
    // The finished file takes the old one's place in one step.
    FileStep(QStringLiteral("rename"), FTarget);
    if (std::rename(QFile::encodeName(FWork).constData(), QFile::encodeName(FTarget).constData()) != 0)
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, QString::fromLocal8Bit(std::strerror(errno))));
    FCommitted = true;
}

} // namespace ExportFiles
