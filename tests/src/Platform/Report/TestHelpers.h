/*
 * Runs outside programs and captures their output, formats amounts for comparison, and parses CSV
 * into rows that can be looked up by their first cell. No function keeps state between calls.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "src/Platform/Rtl/SysUtils.h"

// Helpers of the report tests: outside programs that read the exports back, and a CSV reader.

inline QString Money(double v)
{
    return FormatFloat("#,##0.00", v);
}

inline QString RunProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that hangs fails the test after 60 seconds. The checks are EXPECT, so the output
    // collected is still returned after a failure.
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Splits CSV text into rows of cells (quotes, doubled quotes and line breaks in quotes).
inline std::vector<QStringList> ReadCsv(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Tested before the closing quote, so a doubled quote inside quotes gives one quote
            // character and the cell goes on.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << cell;
            cell.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            row << cell;
            rows.push_back(row);
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    return rows;
}

// Gives the first match, or null. The pointer leads into rows, so rows must stay alive and
// unchanged while it is used.
inline const QStringList* FindRow(const std::vector<QStringList>& rows, const QString& first)
{
    for (const QStringList& r : rows)
        if (!r.isEmpty() && r[0] == first)
            return &r;
    return nullptr;
}

