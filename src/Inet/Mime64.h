#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Base64 of the web exchange (the standard alphabet, "=" padding), broken into lines of 76 characters
// by CR LF: a CR LF follows every full line, the last one included, and there is no other line break.
// Decoding skips every character outside the alphabet (line breaks, blanks, anything else) and drops
// a final group of fewer than four characters. Texts stand for their bytes one character each
// (Latin-1), as the exchange's peers read them.

// Encodes the input from its current position to its end, appending to the output.
void EncodeStream(QIODevice& input, QIODevice& output);
// Decodes the input from its current position to its end, appending the bytes to the output.
void DecodeStream(QIODevice& input, QIODevice& output);

QByteArray EncodeBytes(const QByteArray& bytes);
QByteArray DecodeBytes(const QByteArray& text);

QString EncodeString(const QString& text);
QString DecodeString(const QString& text);
// The base64 text of the stream's bytes from its current position.
QString EncodeStreamToString(QIODevice& stream);
// Appends the decoded bytes to the stream.
void DecodeStringToStream(const QString& text, QIODevice& stream);
