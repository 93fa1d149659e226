#pragma once

// The two soil-test sources with layouts of their own: the Skarn soil test file (fixed columns, import
// type 0) and the Rinex SoilTRAX sampling file (layers of samples behind header lines, import type 1),
// imported through the data file import (TextFileImport.h).

#include <QString>
#include <QStringList>

// The header lines a SoilTRAX layer begins with, the laboratory formats a sampling layer names, and
// what the reading of the file found: the last sampling layer's format and the layers of other
// operations it passed over.
class THeaderTest {
public:
    // Keyword and expected value of each header line, in order ("$company", "Rinex Technology", ...).
    static const QStringList& Keywords();
    static const QStringList& Formats();
    int FormatIndex = -1;
    int SkippedLayers = 0;
};

// The date and time of a SoilTRAX sample: 1 January 1970 plus its whole seconds.
double SoilTRAXSampleDate(qint64 seconds);
