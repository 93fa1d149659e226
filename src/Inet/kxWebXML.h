#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QFlags>
#include <QString>

class QIODevice;

// The two documents a desktop client and the web service trade: the command (one named function with
// its parameters and an optional attachment) and the result (the outcome, optional parameters and up
// to two attachments), built as text with CR LF after every line, and read back by element and
// attribute. Attachments are base64, packed as a ZIP archive when asked; parameter blocks of commands
// may be enciphered with one of the ten exchange keys.
//
// The ten keys are the host's settings, kept in the user's secret store as "WebExchangeKey1" to
// "WebExchangeKey10" (the same values as the service's); nothing of them is held by the program. A
// command or document that needs a key that is not set is refused.

enum TXMLFlag { xfCompressData = 1, xfEncryptParams = 2 };
Q_DECLARE_FLAGS(TXMLFlags, TXMLFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXMLFlags)

// A failed compression, an archive without entries.
TAV_DECLARE_EXCEPTION(EXMLError, Exception)
// An encryption key number outside 1..10, a key that is not set, an enciphered block of the wrong form.
TAV_DECLARE_EXCEPTION(EXMLKeyError, Exception)

constexpr int WebExchangeKeyCount = 10;
// The secret-store name of exchange key number (1..10).
QString WebExchangeKeyName(int number);
// The key's value; raises EXMLKeyError when the number is outside 1..10 or the key is not set.
QString WebExchangeKey(int number);

QString XMLEscape(const QString& text);
QString XMLUnEscape(const QString& text);
QString XMLQuote(const QString& text);

// The command document; params and data may be null. With xfEncryptParams the parameter block is
// enciphered with a key picked at random from the ten.
QString BuildCommandXML(const QString& productName, const QString& productVersion, const QString& functionName,
                        const TStringList* params, QIODevice* data, TXMLFlags flags);
// A result carrying a text inside its Result element.
QString BuildResponseXML(const QString& functionName, int value, const QString& text);
QString BuildResponseXML(const QString& functionName, int value, const TStringList* params, QIODevice* data,
                         TXMLFlags flags);
QString BuildResponseXML(const QString& functionName, int value, const TStringList* params, QIODevice* data1,
                         QIODevice* data2, TXMLFlags flags);
// A result reporting failure with the message; the code is not written.
QString BuildErrorResponseXML(const QString& functionName, const QString& message, int code);

// True when "<?xml" stands within the first 50 characters, whatever their case.
bool IsXML(const QString& text);

// The document forms read the whole stream from its start. Element names compare without case; the
// first element in document order wins.
// Fills the list with the element's attributes (un-escaped), or with the deciphered lines of an
// enciphered block; the list is cleared first and stays empty when there is no such element.
void GetXMLAttributes(const QString& document, const QString& element, TStringList& list);
void GetXMLAttributes(QIODevice& document, const QString& element, TStringList& list);
QString GetXMLAttribute(const QString& document, const QString& element, const QString& attribute);
QString GetXMLAttribute(QIODevice& document, const QString& element, const QString& attribute);
// The text of the first element of that name whose attribute equals the value (without case) and
// which holds a text.
QString GetXMLValue(const QString& document, const QString& element, const QString& attribute, const QString& value);
QString GetXMLValue(QIODevice& document, const QString& element, const QString& attribute, const QString& value);

// The base64 of a ZIP archive holding the stream's whole content (from its start) as its one entry.
QString CompressAndMime64(QIODevice& stream);
QString CompressAndMime64(const QString& text);
// Unpacks the archive's first entry into the file (created or replaced).
void UnMime64AndDecompressToFile(const QString& packed, const QString& fileName);
// The first entry's bytes, one character each.
QString UnMime64AndDecompress(const QString& packed);
// Writes the attachment the element holds to the file: unpacked when the document's first Data
// element says Compressed=1, else the decoded base64.
void SaveXMLValueToFile(const QString& document, const QString& element, const QString& attribute,
                        const QString& value, const QString& fileName);
void SaveXMLValueToFile(QIODevice& document, const QString& element, const QString& attribute, const QString& value,
                        const QString& fileName);

// A self-test to run by hand: builds a command with three parameters (one holding an ampersand) and
// reads them back, then builds a result of value 2 and reads its value; each outcome is shown in a
// message box.
void QAXMLUtils();
