#pragma once

#include <QChar>
#include <QString>

// The search family used to rewrite SQL text and other long texts: scans over the characters without
// allocation. Positions are 1-based and 0 means not found. The "NoCase" members compare characters by
// their upper-case form from one table built when the library loads. Lengths passed in are cut to the
// texts' real lengths.

// First occurrence of c at or after start (start must be at least 1); 0 when none, when the text is
// empty or when start lies past the end.
int FastCharPos(const QString& text, QChar c, int start);
// The same without case; a start below 1 counts as 1.
int FastCharPosNoCase(const QString& text, QChar c, int start);

// First occurrence of the search bytes inside the buffer; nullptr when none, when searchLength is 0 or
// less or greater than bufferLength. The NC form compares without case (Latin-1 letters).
const char* FastmemPos(const char* buffer, const char* search, int bufferLength, int searchLength);
const char* FastmemPosNC(const char* buffer, const char* search, int bufferLength, int searchLength);

// First occurrence of the first searchLength characters of search in the first sourceLength characters
// of source beginning at or after start (at least 1), as a position in the whole source.
int FastPos(const QString& source, const QString& search, int sourceLength, int searchLength, int start);
int FastPosNoCase(const QString& source, const QString& search, int sourceLength, int searchLength, int start);
// The occurrence beginning nearest before or at start, searching backwards; a start of 0, or one where
// start + searchLength reaches sourceLength, begins at the last possible position.
int FastPosBack(const QString& source, const QString& search, int sourceLength, int searchLength, int start);
int FastPosBackNoCase(const QString& source, const QString& search, int sourceLength, int searchLength,
                      int start);
// One of the four above by the two flags, with the lengths of the two texts.
int SmartPos(const QString& search, const QString& source, bool caseSensitive = true, int start = 1,
             bool forward = true);
// Copies count bytes (the ranges may overlap).
void FastCharMove(const void* source, void* destination, int count);
// Every occurrence replaced from left to right; inserted text is never searched again. An empty source
// or an empty search text gives the empty text.
QString FastReplace(const QString& source, const QString& search, const QString& replace,
                    bool caseSensitive = false);

// The upper-case form of a character as the NoCase members compare it.
QChar UpCaseChar(QChar c);
