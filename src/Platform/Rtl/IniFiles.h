#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A settings file of sections ("[name]") and "key=value" lines, held in memory: sections and keys are
// found without regard to letter case and keep the order they were read or first written in; lines
// that are neither (comments, blank lines) are dropped. UpdateFile writes the file whole, through a
// temporary file beside it, so that a failure leaves the file as it was; it raises EInOutError naming
// the file when it cannot be written. Text is UTF-8, lines end in LF (CR LF is read too).
class TMemIniFile {
public:
    // Reads the file when it exists; a file that cannot be read raises EInOutError.
    explicit TMemIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Replaces the key's value where it stands, or adds the key at the end of its section (the section
    // at the end of the file when new).
    void WriteString(const QString& section, const QString& key, const QString& value);
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The section's keys, or its lines as "key=value", in their order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSectionValues(const QString& section) const;
    QStringList Sections() const;
    void EraseSection(const QString& section);
    void Clear();
    void UpdateFile() const;

private:
    struct TEntry {
        QString Key, Value;
    };
    struct TSection {
        QString Name;
        std::vector<TEntry> Entries;
    };
    const TSection* Find(const QString& section) const;
    TSection& FindOrAdd(const QString& section);
    QString FFileName;
    std::vector<TSection> FSections;
};
