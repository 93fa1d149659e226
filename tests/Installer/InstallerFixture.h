/*
 * Lays out names and values in two flat blocks of equal slots and lets a TInstallVars point into
 * them, so library routines can read and change the table in place. Add fills the next slot of
 * both blocks, and Raw looks a name up again, which shows what a routine wrote back. ReadText and
 * WriteText carry scripts and logs as UTF-8.
 */
#pragma once

// An installer's variable table as the installation program lays it out, filled by name.

#include "tools/installer/TavUtil.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

class TVarTable {
public:
    explicit TVarTable(std::initializer_list<std::pair<const char*, QString>> values = {}, uint32_t nameSize = 64,
                       uint32_t valueSize = 512, uint32_t capacity = 40)
        : FNames(size_t(capacity) * nameSize, 0), FValues(size_t(capacity) * valueSize, 0)
    {
        FTable.NameSize = nameSize;
        FTable.ValueSize = valueSize;
        FTable.Capacity = capacity;
        // The table keeps these addresses, so the vectors must not be resized afterwards.
        FTable.Names = FNames.data();
        FTable.Values = FValues.data();
        for (const auto& [name, value] : values)
            Add(name, value);
    }
    // Appends an entry as the installer writes it (no check of its own).
    void Add(const char* name, const QString& value)
    {
        // Names are stored between percent signs: SQL_SERVER becomes %SQL_SERVER%, 12 bytes.
        const QByteArray n = QByteArray("%") + name + "%";
        const QByteArray v = value.toUtf8();
        // A slot keeps one byte for the closing zero, which the zero-filled block supplies: 64
        // bytes hold at most 63.
        if (FTable.Count >= FTable.Capacity || uint32_t(n.size()) >= FTable.NameSize || uint32_t(v.size()) >= FTable.ValueSize) {
            ADD_FAILURE() << "the fixture's table cannot hold " << name;
            return;
        }
        memcpy(FNames.data() + size_t(FTable.Count) * FTable.NameSize, n.constData(), size_t(n.size()));
        memcpy(FValues.data() + size_t(FTable.Count) * FTable.ValueSize, v.constData(), size_t(v.size()));
        ++FTable.Count;
    }
    // The raw value of the entry of the name, as the installer reads it back.
    QString Raw(const char* name) const
    {
        const QByteArray n = QByteArray("%") + name + "%";
        for (uint32_t i = 0; i < FTable.Count; ++i)
            if (n == QByteArray(FNames.data() + size_t(i) * FTable.NameSize))
                return QString::fromUtf8(FValues.data() + size_t(i) * FTable.ValueSize);
        // Tells a name that is not there from one with an empty value.
        return QStringLiteral("<missing>");
    }
    // Lets a test write &vars where a routine wants the table's address.
    TInstallVars* operator&() { return &FTable; }
    TInstallVars* Table() { return &FTable; }
    uint32_t Count() const { return FTable.Count; }

private:
    TInstallVars FTable{};
    std::vector<char> FNames;
    std::vector<char> FValues;
};

inline QString ReadText(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened reads as empty. Line ends stay as they are.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline void WriteText(const QString& file, const QString& text)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}
