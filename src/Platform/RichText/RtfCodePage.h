#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Code pages of RTF text: the document's \ansicpg and the fonts' \fcharset.

// The Windows code page of an RTF font character set; 0 when the set means the document's own.
int CodePageOfCharset(int charset);
// Bytes of \'hh escapes in the given Windows code page (1252 handled directly, others through iconv;
// an unknown code page falls back to 1252).
QString DecodeCodePage(const QByteArray& bytes, int codePage);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int Cp1252Byte(QChar c);
