#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QChar>
#include <QString>

// Small text operations shared by every area. Positions are 1-based.

// Hexadecimal digits in upper case without prefix or padding; a negative number as its 32-bit two's
// complement.
QString IntToHexStr(int value);
// The text read as a hexadecimal number of up to 32 bits (only the digits 0-9, A-F, a-f); anything
// else raises EConvertError "'text' is not a valid integer value".
int HexStrToInt(const QString& text);
// Binary digits from the highest set bit down; "0" for 0, 32 digits for a negative number.
QString IntToBinaryStr(int value);

// ASCII classes of a character.
bool isDigit(QChar c);
bool isUpper(QChar c);
bool isLower(QChar c);
// Clears / sets bit 5 of the character code whatever the character; callers pass letters.
QChar toUpper(QChar c);
QChar toLower(QChar c);

// The text without every character that occurs in chars.
QString StripChars(const QString& s, const QString& chars);
// The text without the characters . * ? \ | < > / and the double quote, for a file or folder name.
QString ValidateFileName(const QString& s);
// Pads the text to length with the fill character: side 0 on the left, 1 on the right, 2 on both
// (the extra one on the right). A text already that long, a length below 1, a control character as
// fill or another side leaves the text unchanged; the text is never cut.
QString PadStr(const QString& s, int length, QChar fill, int side);
QString ReverseString(const QString& s);
QString FillString(int count, QChar c);
// From the index to the end; the first / last n characters.
QString Mid(const QString& s, int index);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);

// Every occurrence of find replaced, comparing with case; with wholeWord set an occurrence next to an
// ASCII letter or digit is left alone. The search goes on one character after the start of a replaced
// occurrence, or after the inserted text when the replacement holds the search text further in.
QString SearchAndReplace(const QString& s, const QString& find, const QString& replace, bool wholeWord);
// Position of the first whole-word occurrence of word at or after start (the neighbours are neither
// ASCII letters, digits nor "_"), or -1.
int GetWordMatchPos(const QString& word, const QString& text, int start, bool caseSensitive);
// Every whole-word occurrence of oldWord replaced by newWord, from left to right.
QString WordReplace(const QString& s, const QString& oldWord, const QString& newWord, bool caseSensitive);
// The word (letters, digits and "_", with brackets also "[" and "]") around the position; may be empty.
QString WordAt(const QString& s, int pos, bool brackets);
// Fills list with the entries name=value of a text such as: a="1" b="x y". An "=" with no name before
// it raises Exception "No attribute name"; a value left open at the end is dropped.
void ParseStringAttributes(const QString& s, TStrings& list);
