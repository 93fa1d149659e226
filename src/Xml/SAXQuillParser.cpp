/*
 * Reads a document's bytes and reports it to the handlers, by one of two routes. ParseInput first
 * offers a plain element tree to ReadTree; otherwise it runs a TXMLParser and turns each token
 * into an event. DoElement checks the nesting through Push and Pop, which also tell the tokenizer
 * which closing name to expect, and DoEntity hands declared entities back to it for later
 * references. FTokenizer, FTree and the element stack are valid only while that token loop runs.
 */
#include "src/Xml/SAXQuillParser.h"

#include "src/Xml/XMLSimpleDoc.h"
#include "src/Xml/XMLTreeReader.h"

#include <QStringList>
#include <typeinfo>

namespace {

// Counts every code up to 32 as blank, NUL included; an empty text is blank too.
bool IsBlankText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

TSAXQuillParser::TSAXQuillParser(std::shared_ptr<ISAXDocumentHandler> documentHandler,
                                 std::shared_ptr<ISAXDTDHandler> dtdHandler,
                                 std::shared_ptr<ISAXEntityResolver> entityResolver,
                                 std::shared_ptr<ISAXErrorHandler> errorHandler)
{
    SetDocumentHandler(std::move(documentHandler));
    SetDTDHandler(std::move(dtdHandler));
    SetEntityResolver(std::move(entityResolver));
    SetErrorHandler(std::move(errorHandler));
}

TSAXQuillParser::~TSAXQuillParser() = default;

// Gives -1 whenever no tokenizer is at work, which includes the time ReadTree is reading.
int TSAXQuillParser::LineNumber() const
{
    return FTokenizer ? FTokenizer->LineNumber() : -1;
}

int TSAXQuillParser::ColumnNumber() const
{
    return FTokenizer ? FTokenizer->ColumnNumber() : -1;
}

void TSAXQuillParser::Fail(const QString& message)
{
    throw ESAXParseException(message, FPublicId, FSystemId, LineNumber(), ColumnNumber());
}

void TSAXQuillParser::ParseInput(TSAXInputSource& source)
{
    FDocumentHandler->SetDocumentLocator(this);
    FReadByTreeReader = false;
    ISAXDocumentHandler* handler = FDocumentHandler.get();
    // The type must match exactly: the tree is called by qualified names, which bypass virtual
    // dispatch, so the overrides of a derived handler would be skipped. Values must be wanted as
    // written because this route passes them on raw.
    auto* tree = AttributeValuesAsWritten && typeid(*handler) == typeid(TXMLSimpleDocHandler)
                     ? static_cast<TXMLSimpleDocHandler*>(handler)
                     : nullptr;
    if (tree && UseTreeReader && ReadTree(*tree, source.Bytes())) {
        FReadByTreeReader = true;
        return;
    }
    // The constructor already reads the first token, so a malformed one raises before
    // StartDocument. The limits can be set afterwards because no entity is declared yet at that
    // point.
    TXMLParser tokenizer(source.Bytes(), FPublicId, FSystemId, AttributeValuesAsWritten);
    tokenizer.MaxEntityExpansion = MaxEntityExpansion;
    tokenizer.MaxEntityDepth = MaxEntityDepth;
    FTokenizer = &tokenizer;
    FTree = tree;
    // Runs on every way out, exceptions included. Being declared after the tokenizer, it is
    // destroyed before it, so no pointer to the tokenizer or its names is left behind.
    struct Release {
        TSAXQuillParser& parser;
        ~Release()
        {
            parser.FTokenizer = nullptr;
            parser.FTree = nullptr;
            parser.FElementStack.clear();
            parser.FOverflowNames.clear();
        }
    } release{*this};

    FElementStack.clear();
    tokenizer.ClearEntities();
    FDocumentHandler->StartDocument();
    while (tokenizer.Token() != toEOF) {
        switch (tokenizer.Token()) {
        case toElement:
            DoElement();
            break;
        case toComment:
            FDocumentHandler->Comment(tokenizer.Text());
            break;
        case toInstruction:
            FDocumentHandler->ProcessingInstruction(tokenizer.Name(), tokenizer.Text().toString());
            break;
        case toText:
            // Blanks around the root element are layout, not content; the tree keeps no blank text.
            if (FTree) {
                if (!tokenizer.TextIsBlank())
                    FTree->TXMLSimpleDocHandler::Characters(tokenizer.Text());
            } else if (!FElementStack.empty() || !(tokenizer.TextIsBlank() || IsBlankText(tokenizer.Text()))) {
                // Inside an element blank text is reported as well. Outside, "&#32;" is dropped
                // like a written blank: TextIsBlank is false for it because of the reference, but
                // IsBlankText sees the resolved space.
                FDocumentHandler->Characters(tokenizer.Text());
            }
            break;
        case toCData:
            if (FTree)
                FTree->TXMLSimpleDocHandler::Characters(tokenizer.Text());
            else
                FDocumentHandler->Characters(tokenizer.Text());
            break;
        case toDTD:
            FDTDHandler->DocumentType(tokenizer.Name(), tokenizer.PublicId(), tokenizer.SystemId());
            break;
        case toEntity:
            DoEntity();
            break;
        case toNotation:
            FDTDHandler->NotationDeclaration(tokenizer.Name(), tokenizer.PublicId(), tokenizer.SystemId());
            break;
        default:
            break;
        }
        tokenizer.NextToken();
    }
    if (!FElementStack.empty()) {
        // Innermost first: a document that ends after "<a><b>" reports "b, a".
        QStringList open;
        for (auto it = FElementStack.rbegin(); it != FElementStack.rend(); ++it)
            open << **it;
        Fail(QStringLiteral("Missing closing tag(s) - %1").arg(open.join(QStringLiteral(", "))));
    }
    FDocumentHandler->EndDocument();
}

bool TSAXQuillParser::ReadTree(TXMLSimpleDocHandler& tree, const QByteArray& bytes)
{
    // The tree's own entry points, as the tokenizer's tokens reach them. The document starts with the
    // first thing read: the tokenizer fails without starting it when its first token is malformed, and
    // the reader reads the first token whole before passing it on.
    class TTreeSink final : public TXMLTreeSink {
    public:
        explicit TTreeSink(TXMLSimpleDocHandler& tree)
            : FTree(tree)
        {
        }
        void Instruction(const QString& target, const QString& data) override
        {
            Start();
            FTree.TXMLSimpleDocHandler::ProcessingInstruction(target, data);
        }
        void Comment(QStringView text) override
        {
            Start();
            FTree.TXMLSimpleDocHandler::Comment(text);
        }
        // Text and closing tags do not call Start, so they rely on an element, comment or
        // instruction having come before them.
        void Characters(QStringView text) override { FTree.TXMLSimpleDocHandler::Characters(text); }
        void StartElement(const QString& name, const std::vector<TXMLParser::TRawAttribute>& attributes) override
        {
            Start();
            FTree.StartElementAsWritten(name, attributes);
        }
        void EndElement(const QString& name) override { FTree.TXMLSimpleDocHandler::EndElement(name); }

    private:
        void Start()
        {
            if (!FStarted) {
                FTree.TXMLSimpleDocHandler::StartDocument();
                FStarted = true;
            }
        }
        TXMLSimpleDocHandler& FTree;
        bool FStarted = false;
    } sink(tree);
    if (!ReadXmlTree(bytes, MaxElementDepth, sink))
        return false;
    tree.TXMLSimpleDocHandler::EndDocument();
    return true;
}

// The stack holds pointers, so each name must stay where it is. A kept name does; any other lies
// in a buffer the next token overwrites and is copied into the deque, where adding or removing at
// the end leaves the other copies in place. With a limit of 1024, the 1025th open element fails
// before the handler hears of it.
void TSAXQuillParser::Push(const QString& name)
{
    if (int(FElementStack.size()) >= MaxElementDepth)
        Fail(QStringLiteral("Elements nested too deeply - %1").arg(name));
    if (FTokenizer->NameIsKept()) {
        FElementStack.push_back(&name);
    } else {
        FOverflowNames.push_back(name);
        FElementStack.push_back(&FOverflowNames.back());
    }
    FTokenizer->SetExpectedClosing(FElementStack.back());
}

void TSAXQuillParser::Pop()
{
    // Compares addresses, not texts: the last copy goes only if the innermost element is the one
    // that uses it.
    if (!FOverflowNames.empty() && FElementStack.back() == &FOverflowNames.back())
        FOverflowNames.pop_back();
    FElementStack.pop_back();
    FTokenizer->SetExpectedClosing(FElementStack.empty() ? nullptr : FElementStack.back());
}

void TSAXQuillParser::DoElement()
{
    const QString& name = FTokenizer->Name();
    switch (FTokenizer->TagType()) {
    case ttOpening:
        Push(name);
        if (FTree)
            FTree->StartElementAsWritten(name, FTokenizer->RawAttributes());
        else
            FDocumentHandler->StartElement(name, FTokenizer->Attributes());
        break;
    case ttEmpty:
        // An empty element never enters the stack, so the expected closing name stays that of its
        // parent.
        if (FTree) {
            FTree->StartElementAsWritten(name, FTokenizer->RawAttributes());
            FTree->TXMLSimpleDocHandler::EndElement(name);
        } else {
            FDocumentHandler->StartElement(name, FTokenizer->Attributes());
            FDocumentHandler->EndElement(name);
        }
        break;
    case ttClosing:
        if (FElementStack.empty())
            Fail(QStringLiteral("Mismatched closing tag - %1 - should be %2").arg(name, QStringLiteral("absent")));
        // The same address settles most cases; otherwise the texts decide. In "<a><b></a>" the
        // closing tag gives "a - should be b".
        if (FElementStack.back() != &name && *FElementStack.back() != name)
            Fail(QStringLiteral("Mismatched closing tag - %1 - should be %2").arg(name, *FElementStack.back()));
        // The name may be the stack's own copy: report before it goes.
        if (FTree)
            FTree->TXMLSimpleDocHandler::EndElement(name);
        else
            FDocumentHandler->EndElement(name);
        Pop();
        break;
    }
}

// An internal entity becomes expandable; an unparsed one is reported; an external one is recorded but
// never fetched, so a document cannot make the program read other files.
void TSAXQuillParser::DoEntity()
{
    const QString& name = FTokenizer->Name();
    // Tested first because an unparsed entity has a system id as well. Recording the name as
    // external keeps a later internal declaration of it from taking effect, and a reference such
    // as "&e;" then stays in the text as written.
    if (!FTokenizer->NData().isEmpty()) {
        FDTDHandler->UnparsedEntityDeclaration(name, FTokenizer->PublicId(), FTokenizer->SystemId(),
                                               FTokenizer->NData());
        FTokenizer->DeclareExternalEntity(name);
    } else if (!FTokenizer->PublicId().isEmpty() || !FTokenizer->SystemId().isEmpty()) {
        FTokenizer->DeclareExternalEntity(name);
    } else if (!name.startsWith(u'%')) {
        // Parameter entities, whose names the tokenizer starts with "%", are left out here; the
        // tokenizer passes over their references in the internal subset.
        FTokenizer->DeclareEntity(name, FTokenizer->Value());
    }
}
