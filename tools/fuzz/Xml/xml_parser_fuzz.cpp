// Fuzz target: the built-in SAX parser with the element tree on any bytes, and the escaping round trip.
// Any input must end either in a tree whose links and joined texts are sound or in ESAXException;
// any other exception, a crash, a leak or undefined behaviour is a finding. The tree read straight from
// the bytes, read in pieces and read through the tokenizer must be the same.

#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLParser.h"
#include "src/Xml/XMLSimpleDoc.h"
#include "src/Xml/XmlWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Whether the text holds a character above the blank (a text node is kept only then).
bool HasContent(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return true;
    return false;
}

void CheckTree(const TXMLElement* root)
{
    std::vector<const TXMLElement*> pending{root};
    while (!pending.empty()) {
        const TXMLElement* e = pending.back();
        pending.pop_back();
        const TXMLElement* previous = nullptr;
        for (const TXMLElement* child : e->Children) {
            Check(child->Parent == e, "child's parent");
            Check(child->ElementType != xtDocument, "document node below the root");
            if (child->ElementType == xtText) {
                Check(HasContent(child->Text()), "blank text node");
                Check(!previous || previous->ElementType != xtText, "neighbouring texts not joined");
            }
            previous = child;
            pending.push_back(child);
        }
    }
}

std::shared_ptr<TXMLSimpleDocHandler> Parse(const QByteArray& bytes)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler, handler, nullptr, handler);
    parser.MaxEntityExpansion = 1 << 20;
    TSAXInputSource source(bytes);
    try {
        parser.Parse(source);
    } catch (const ESAXException&) {
        return nullptr;
    } catch (const Exception& e) {
        std::fprintf(stderr, "unexpected %s: %s\n", qPrintable(e.ClassName()), qPrintable(e.Message()));
        std::abort();
    }
    return handler;
}

// The tree as text with the declaration's data, or the failure with its place; read straight from the
// bytes where the document has the common form (treeReader), else through the tokenizer.
std::string Outcome(const QByteArray& bytes, bool treeReader)
{
    auto handler = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(handler, handler, nullptr, handler);
    parser.MaxEntityExpansion = 1 << 20;
    parser.UseTreeReader = treeReader;
    TSAXInputSource source(bytes);
    try {
        parser.Parse(source);
    } catch (const ESAXParseException& e) {
        return "failure " + e.Message().toStdString() + " @" + std::to_string(e.LineNumber()) + ":"
               + std::to_string(e.ColumnNumber());
    } catch (const ESAXException& e) {
        return "failure " + e.Message().toStdString();
    }
    QString out = handler->Encoding() + u'|' + QString::number(handler->Version()) + u'|'
                  + QString::number(handler->Standalone()) + u'\n';
    std::vector<std::pair<const TXMLElement*, int>> pending{{handler->Root(), 0}};
    while (!pending.empty()) {
        const auto [e, depth] = pending.back();
        pending.pop_back();
        out += QString(depth, u' ') + QString::number(e->ElementType) + u' ' + e->Name() + u'[' + e->Text() + u']';
        for (int i = 0; i < e->Attributes.Count(); ++i)
            out += u' ' + e->Attributes[i];
        out += u'\n';
        for (int i = e->Children.Count(); i-- > 0;)
            pending.emplace_back(e->Children.Items(i), depth + 1);
    }
    return out.toStdString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (auto handler = Parse(bytes))
        CheckTree(handler->Root());

    // Decoded a few bytes at a time, the document reads as when decoded whole; read straight from its
    // bytes into the tree, it gives the same tree or failure.
    const std::string whole = Outcome(bytes, false);
    TXMLParser::PieceBytes = 1 + (size > 0 ? data[size - 1] % 7 : 0);
    const std::string pieces = Outcome(bytes, false);
    TXMLParser::PieceBytes = TXMLParser::DefaultPieceBytes;
    if (whole != pieces)
        std::fprintf(stderr, "whole:\n%s\npieces:\n%s\n", whole.c_str(), pieces.c_str());
    Check(whole == pieces, "document read in pieces as whole");
    const std::string direct = Outcome(bytes, true);
    if (whole != direct)
        std::fprintf(stderr, "tokenizer:\n%s\ntree reader:\n%s\n", whole.c_str(), direct.c_str());
    Check(whole == direct, "document read straight into the tree as through the tokenizer");

    // Whatever text the writer escapes, the parser gives back as it was, as text and (un-escaped by the
    // reader) as an attribute.
    const QString text = QString::fromUtf8(bytes);
    if (auto handler = Parse("<a>" + XMLEscape(text).toUtf8() + "</a>")) {
        const TXMLElement* a = handler->Root()->Children.Items(0);
        if (HasContent(text)) {
            Check(a->Children.Count() == 1, "escaped text in one node");
            Check(a->Children.Items(0)->Text() == text, "escaped text read back");
        } else {
            Check(a->Children.Count() == 0, "blank text gives no node");
        }
    } else {
        Check(false, "escaped text refused");
    }
    auto handler = Parse("<a v=\"" + XMLEscape(text).toUtf8() + "\"/>");
    Check(handler != nullptr, "escaped attribute refused");
    const TXMLElement* a = handler->Root()->Children.Items(0);
    // Attribute values arrive as written; the reader un-escapes them.
    Check(text.isEmpty() ? a->Attributes.Count() == 0 : XMLUnEscape(a->Attributes.Values(QStringLiteral("v"))) == text,
          "escaped attribute read back");
    return 0;
}
