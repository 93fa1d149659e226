#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>

// A minimal streaming writer for small XML documents, one per process at a time: CreateXmlFile, any
// number of WriteXmlTag and WriteXmlText calls, CloseXmlFile. Tag lines are indented two spaces per
// open element. Every file operation that fails raises EInOutError.
//
//   CreateXmlFile(name);
//   WriteXmlTag(QStringLiteral("Database Name=\"%1\"").arg(XMLEscape(dbName))); // opens, indents
//   WriteXmlTag(QStringLiteral("Note"), text);                                   // <Note>text</Note>
//   WriteXmlTag(QStringLiteral("/Database"));                                    // closes
//   CloseXmlFile();
//
// The tag text is markup: the element name, "/" and the name for a closing tag, or the name and "/" for
// an empty element, with any attributes (whose values the caller escapes with XMLEscape). Values are
// plain text and are escaped here; a caller that writes markup as an element's content on purpose uses
// WriteXmlMarkupTag.

// Creates (or empties) the file as the output file and writes the XML declaration line.
void CreateXmlFile(const QString& fileName);
// An opening tag (the indent then rises), a closing tag "/name" (the indent drops first) or an empty
// element "name/".
void WriteXmlTag(const QString& tag);
// One line: the element with the value as its text, escaped, and its closing tag (the element name
// without the attributes); a Null value writes the tag alone as above.
// Numbers and dates are written in the current formats.
void WriteXmlTag(const QString& tag, const Variant& value);
// As WriteXmlTag, with the text written as it stands: for content that is already markup.
void WriteXmlMarkupTag(const QString& tag, const QString& markup);
// The text, escaped, at the current place of the output without a line break; the file is flushed.
void WriteXmlText(const QString& text);
void CloseXmlFile();
// Spaces written before the next tag line (0 when the library loads; not reset by CreateXmlFile).
int XmlIndentLevel();

// & " < > ' as the five predefined entities, and back; the ampersand first (and last on the way back),
// so that escaped texts round-trip.
QString XMLEscape(const QString& s);
QString XMLUnEscape(const QString& s);

// The compact date-time of time stamps: "YYYYMMDD" "T" "hh:mm:ss" (the time separator of the current
// settings), seconds whole, as 20050315T14:30:05.
QString XMLDateTimeToStr(TDateTime value);
// Reads the compact date-time (characters 9, 12 and 15 are not examined, further characters ignored);
// anything else raises Exception "\"text\" is not a valid XML date/time".
TDateTime XMLStrToDateTime(const QString& s);
