#pragma once

#include <QByteArray>
#include <QString>

// Text in the code pages of outside files (Windows-1252 for most exports, the DOS code pages of dBase
// files), converted through the C library's iconv. UTF-8 and Latin-1 are handled directly.
// An unknown code page raises EConvertError naming it; characters the code page cannot hold become "?".
QString DecodeText(const QByteArray& bytes, const QString& encoding);
QByteArray EncodeText(const QString& text, const QString& encoding);
bool IsKnownEncoding(const QString& encoding);
