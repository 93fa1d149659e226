#pragma once

#include "src/Xml/SAX.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <vector>

// A handler that writes down every event as one line of text, so that event sequences of two parsers
// can be compared and printed.
class TEventRecorder : public TSAXHandlerBase {
public:
    std::vector<std::string> Events;
    qint64 CharactersReceived = 0;

    void DocumentType(const QString& name, const QString& publicId, const QString& systemId) override;
    void NotationDeclaration(const QString& name, const QString& publicId, const QString& systemId) override;
    void UnparsedEntityDeclaration(const QString& name, const QString& publicId, const QString& systemId,
                                   const QString& notationName) override;
    void StartDocument() override;
    void EndDocument() override;
    void StartElement(const QString& name, const ISAXAttributeList& attributes) override;
    void EndElement(const QString& name) override;
    void Characters(QStringView text) override;
    void ProcessingInstruction(const QString& target, const QString& data) override;
    void Comment(QStringView text) override;

private:
    void Add(const QString& line);
};

enum class TParserKind { BuiltIn, Platform };
const char* ParserName(TParserKind kind);

// The parser of that kind with the recorder as its document and DTD handler.
std::unique_ptr<TSAXCustomParser> MakeParser(TParserKind kind, const std::shared_ptr<TSAXHandlerBase>& handler);

// Events of the document read by the parser; a failure ends the list with a line "ERROR <class>".
std::vector<std::string> EventsOf(TParserKind kind, const QByteArray& document);

// The events the platform parser gives for a document whose built-in events are these: the document
// type right after "start document" (named or empty, with or without a declaration), and no event for
// the XML declaration. Apart from these (and attribute values, which it resolves), the two agree.
std::vector<std::string> PlatformShape(const std::vector<std::string>& builtInEvents);

// The documents of the shared tables of the parser tests (well-formed ones with their events, malformed
// ones with their failures), for tests that read them another way.
std::vector<QByteArray> WellFormedTestDocuments();
std::vector<QByteArray> MalformedTestDocuments();
