#pragma once

#include "src/Xml/XMLParser.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// The calls an element tree takes from a reader of a document, in document order.
class TXMLTreeSink {
public:
    virtual ~TXMLTreeSink() = default;
    virtual void Instruction(const QString& target, const QString& data) = 0;
    virtual void Comment(QStringView text) = 0;
    // Text and CDATA sections inside the root element, one call for each run of text between markup,
    // its references resolved; runs of blanks alone are not passed on.
    virtual void Characters(QStringView text) = 0;
    // Attribute values as written between their quotes. A name repeated in the document arrives as the
    // same QString object each time, which lives until the reading ends.
    virtual void StartElement(const QString& name, const std::vector<TXMLParser::TRawAttribute>& attributes) = 0;
    virtual void EndElement(const QString& name) = 0;
};

// Reads the common form of a document straight from its bytes, without decoding it whole, and hands
// what it finds to the sink exactly as the built-in tokenizer would have it: a UTF-8 (or ASCII)
// document, with or without a byte-order mark and an XML declaration naming no other encoding, of one
// root element with attributes, texts, CDATA sections, comments and instructions, texts holding the
// predefined entities and character references. At anything else (a document type, another reference,
// a name of other characters, bytes that are not UTF-8, control characters, "]]>" in text, markup of
// an unusual form, closing tags that do not match, text or elements beside the root, nesting deeper
// than maxElementDepth) it gives up and answers false, the sink having had part of the document: the
// caller then reads the document again the general way, which decides on it as before.
bool ReadXmlTree(const QByteArray& bytes, int maxElementDepth, TXMLTreeSink& sink);
