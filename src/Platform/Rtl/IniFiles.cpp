/*
 * Reads a settings file into a list of sections, each holding its entries in order, and answers
 * every lookup by a linear search that ignores letter case. Find serves the readers and returns
 * null for an unknown section, while FindOrAdd serves the constructor and WriteString and creates
 * the section. Edits change memory only: they reach the disk when UpdateFile is called, and
 * destroying the object writes nothing.
 */
#include "src/Platform/Rtl/IniFiles.h"

#include "src/Platform/Rtl/Exceptions.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Gives section names and keys their identity: "Path" and "PATH" are the same, and the spelling
// stored first is the one written back.
bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A missing file leaves the list empty and is no error, so a new file can be started by writing
// values and calling UpdateFile. Lines before the first section header are skipped, having no
// section to go to.
TMemIniFile::TMemIniFile(const QString& fileName) : FFileName(fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    TSection* current = nullptr;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A header that appears again continues the section already stored. The pointer goes
            // into FSections, which may move when a section is added; it stays valid because each
            // addition here sets it anew.
            current = &FindOrAdd(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0 || trimmed.startsWith(QLatin1Char(';')))
            continue;
        // The key is trimmed but the value keeps its spaces: "a = b=c" gives key "a" and value "
        // b=c", cut at the first equals sign.
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        auto found = std::find_if(current->Entries.begin(), current->Entries.end(), [&](const TEntry& e) { return Same(e.Key, key); });
        // When a key is repeated within a section the first value wins and later ones are dropped.
        if (found == current->Entries.end())
            current->Entries.push_back({key, value});
    }
}

const TMemIniFile::TSection* TMemIniFile::Find(const QString& section) const
{
    for (const TSection& s : FSections)
        if (Same(s.Name, section))
            return &s;
    return nullptr;
}

// The returned reference holds only until FSections next changes, since adding or erasing sections
// can move the others.
TMemIniFile::TSection& TMemIniFile::FindOrAdd(const QString& section)
{
    for (TSection& s : FSections)
        if (Same(s.Name, section))
            return s;
    FSections.push_back({section, {}});
    return FSections.back();
}

// The default stands in for a missing section or key only; a key stored with nothing after its
// equals sign returns an empty string.
QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (const TSection* s = Find(section))
        for (const TEntry& e : s->Entries)
            if (Same(e.Key, key))
                return e.Value;
    return defaultValue;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    TSection& s = FindOrAdd(section);
    for (TEntry& e : s.Entries)
        if (Same(e.Key, key)) {
            e.Value = value;
            return;
        }
    s.Entries.push_back({key, value});
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const
{
    if (const TSection* s = Find(section))
        for (const TEntry& e : s->Entries)
            if (Same(e.Key, key))
                return true;
    return false;
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const TSection* s = Find(section))
        for (const TEntry& e : s->Entries)
            keys << e.Key;
    return keys;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    if (const TSection* s = Find(section))
        for (const TEntry& e : s->Entries)
            lines << e.Key + QLatin1Char('=') + e.Value;
    return lines;
}

QStringList TMemIniFile::Sections() const
{
    QStringList names;
    for (const TSection& s : FSections)
        names << s.Name;
    return names;
}

void TMemIniFile::EraseSection(const QString& section)
{
    FSections.erase(std::remove_if(FSections.begin(), FSections.end(), [&](const TSection& s) { return Same(s.Name, section); }), FSections.end());
}

void TMemIniFile::Clear()
{
    FSections.clear();
}

void TMemIniFile::UpdateFile() const
{
    QString text;
    for (const TSection& s : FSections) {
        text += QLatin1Char('[') + s.Name + QStringLiteral("]\n");
        for (const TEntry& e : s.Entries)
            text += e.Key + QLatin1Char('=') + e.Value + QLatin1Char('\n');
        // The blank line between sections is skipped on reading, so loading and saving repeatedly
        // does not pile up blank lines.
        text += QLatin1Char('\n');
    }
    QSaveFile file(FFileName);
    // The steps run in order and stop at the first failure. Only commit replaces the target, so
    // throwing before it leaves the old content in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, file.errorString()));
}
