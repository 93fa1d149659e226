#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Xml/SAX.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <deque>
#include <vector>

// The layers under the built-in SAX parser: a character scanner over a whole document, the splitter of
// declaration texts, and the XML tokenizer that cuts a document into elements, texts, comments,
// instructions and document-type declarations.

// A quoted text that is not closed before the end of a declaration.
TAV_DECLARE_EXCEPTION(EParserUnfinished, Exception)

// Splits a declaration's text into tokens: quoted texts (without their quotes, either quote), words
// (up to a blank, control character or "="), and "=" on its own where it does not follow a word.
// So name="value" gives name and value, name = "value" gives name, "=" and value. An unclosed quote
// raises EParserUnfinished "Unfinished".
void ExtractParameters(const QString& text, TStringList& list);

// The text of a document's bytes: a byte-order mark or the encoding of the XML declaration decides;
// without either the bytes are UTF-8, and bytes that are not valid UTF-8 are read as Windows-1252 (the
// code page of older files of the system and its peers).
QString DecodeXmlDocument(const QByteArray& bytes);

// Reads a whole document character by character, counting lines (from 1) and columns (characters since
// the last line feed). The current character is 0 at the end of the input.
class TCustomParser {
public:
    explicit TCustomParser(const QByteArray& bytes);
    virtual ~TCustomParser();
    TCustomParser(const TCustomParser&) = delete;
    TCustomParser& operator=(const TCustomParser&) = delete;

    // Raises Exception "<message> - line <n>, column <n>".
    [[noreturn]] virtual void Error(const QString& message);
    // The characters up to, not including, the first of the delimiters (which becomes the current
    // character); reaching the end first raises Error(description) unless the description is empty.
    virtual QString ExtractTo(QStringView delimiters, const QString& description);
    virtual QChar NextChar();
    // The token text becomes the next character; false at the end of the input.
    virtual bool NextToken();
    virtual QChar PeekChar() const;
    // Consumes the text when the input continues with exactly it.
    virtual bool PeekString(QStringView text);
    // Passes over blanks and control characters; the first other character becomes the current one.
    virtual void SkipBlanks();

    QChar Current() const { return FCurrent; }
    const QString& TokenText() const { return FTokenText; }
    int LineNumber() const;
    int ColumnNumber() const;

protected:
    // No text yet: a derived reader hands it over through ContinueIn.
    TCustomParser();
    bool AtEnd() const { return FPos >= FEnd; }
    void Rewind();
    // Reading goes on in a new text whose first character is the one at keep in the current text
    // (everything before it has been read and is let go); lines and columns go on counting.
    void ContinueIn(QString&& text, const QChar* keep);

    QString FBuffer;
    const QChar* FBegin = nullptr;
    const QChar* FEnd = nullptr;
    const QChar* FPos = nullptr; // next character to read
    QChar FCurrent;
    QString FTokenText;

private:
    void UpdateLines() const;
    mutable const QChar* FLinePos = nullptr; // lines counted up to here
    mutable int FLine = 1;
    // Where the current line starts and how many characters were let go before FBegin, both counted
    // from the start of the whole text.
    mutable qsizetype FLineStart = 0;
    qsizetype FDropped = 0;
};

enum TXMLToken { toEOF, toElement, toComment, toInstruction, toText, toCData, toEntityRef, toDTD, toEntity, toNotation };
enum TXMLTagType { ttOpening, ttClosing, ttEmpty };

// Cuts a document into tokens. Attribute values arrive as written between their quotes, references
// unresolved (readers un-escape them themselves), unless asked otherwise. Text arrives with its
// references resolved: the five predefined entities, character references and the internal entities
// the document declares (expanded within MaxEntityExpansion characters and MaxEntityDepth levels per
// document, so that a document of nested entities fails instead of filling the memory). References to
// external or unknown entities stay as written: nothing outside the document is ever read.
// A UTF-8 (or Windows-1252) document is decoded a piece at a time as the tokens need it, so that the
// text of a large document is never held whole.
class TXMLParser : public TCustomParser {
public:
    // Reads the first token, with attribute values as written unless attributeValuesAsWritten is false.
    explicit TXMLParser(const QByteArray& bytes, const QString& publicId = QString(),
                        const QString& systemId = QString(), bool attributeValuesAsWritten = true);

    // Raises ESAXParseException with the message, the document's ids and the line and column.
    [[noreturn]] void Error(const QString& message) override;
    // As the base, with "End of file encountered in <description>" at the end of the input.
    QString ExtractTo(QStringView delimiters, const QString& description) override;
    bool NextToken() override;

    TXMLToken Token() const { return FToken; }
    TXMLTagType TagType() const { return FTagType; }
    // Element name, instruction target, root name of a document type, entity or notation name.
    const QString& Name() const { return *FName; }
    const QString& TokenText() const { return *FName; }
    // Whether Name() is one of the names the tokenizer keeps unchanged until it goes (most element
    // names are), so that a caller may hold on to it without a copy.
    bool NameIsKept() const { return FName != &FTokenText; }
    // The innermost open element, whose name a closing tag most likely repeats; nullptr when none.
    void SetExpectedClosing(const QString* name) { FExpectedClosing = name; }
    // Text, CDATA and comment text, instruction data; valid until the next token.
    QStringView Text() const { return FText; }
    // Attributes of an element token, in document order.
    const TSAXAttributeList& Attributes() const
    {
        if (!FAttributesMade)
            MakeAttributes();
        return FAttributes;
    }
    // The same attributes as found in the text: each name (kept until the next token) and the value as
    // written between its quotes, valid until the next token; for readers that take the values as
    // written without a list of their own.
    struct TRawAttribute {
        const QString* Name;
        QStringView Value;
    };
    const std::vector<TRawAttribute>& RawAttributes() const { return FRawAttributes; }
    // Whether a text token is blanks and control characters only, as written.
    bool TextIsBlank() const { return FTextIsBlank; }
    // PUBLIC, SYSTEM, NDATA and Value of document-type, entity and notation tokens ("" when absent).
    const QString& PublicId() const { return FPublic; }
    const QString& SystemId() const { return FSystem; }
    const QString& NData() const { return FNData; }
    const QString& Value() const { return FValue; }
    // The token's parameters as a name=value list (attributes, or PUBLIC/SYSTEM/NDATA/Value), or for an
    // instruction its data as the only entry.
    TStringList Parameters() const;
    bool InDTD() const { return FInDTD; }

    // An internal entity whose references text and attribute values expand to; the first declaration
    // of a name counts.
    void DeclareEntity(const QString& name, const QString& replacement);
    // An entity whose text lies outside the document: its references stay as written.
    void DeclareExternalEntity(const QString& name);
    void ClearEntities();

    // Attribute values as written between their quotes, references left unresolved, for readers that
    // un-escape values themselves; false resolves them as text is resolved.
    bool AttributeValuesAsWritten = true;

    // Bytes of the document decoded at a time (a token longer than that takes more); tests make it small
    // so that tokens cross the pieces. Set it before any parser starts.
    static constexpr qsizetype DefaultPieceBytes = 256 * 1024;
    static inline qsizetype PieceBytes = DefaultPieceBytes;

    static constexpr qint64 DefaultMaxEntityExpansion = 4 * 1024 * 1024;
    static constexpr int DefaultMaxEntityDepth = 32;
    qint64 MaxEntityExpansion = DefaultMaxEntityExpansion;
    int MaxEntityDepth = DefaultMaxEntityDepth;

private:
    [[noreturn]] void Raise(const QString& message);
    // The input ends within a token of the part: the "End of file encountered in" failure when the
    // whole document has been read, else the token is read again with more of the document.
    [[noreturn]] void EndOfInput(const QString& part);
    bool MoreInput() const { return FNextByte < FBytes.size(); }
    // Decodes at least the next minimum bytes (the rest of the document when minimum is -1) after the
    // text from keep on, which is kept.
    void Refill(const QChar* keep, qsizetype minimum);
    qsizetype PieceEnd(qsizetype from, qsizetype minimum) const;
    bool ReadToken();
    void ReadMarkup();
    void ReadTag();
    void ReadClosingTag();
    void ReadDocType();
    bool ReadDTDToken();
    void ReadDeclaration(TXMLToken kind, const QString& part);
    void ReadText();
    QStringView Until(QStringView terminator, const QString& part);
    const QChar* SkipQuotedTo(const QChar* from, QChar stop, const QString& part);
    void PassBlanks()
    {
        while (FPos < FEnd && FPos->unicode() >= 1 && FPos->unicode() <= 32)
            ++FPos;
    }
    const QString* ReadName(QString& overflow);
    // The kept name of the characters (index set to its place among the kept names), or the overflow
    // text holding them once MaxKeptNames names are kept (index -1).
    const QString* Intern(const QChar* from, const QChar* to, size_t hash, QString& overflow, int& index);
    QStringView Resolve(QStringView raw, QString& scratch);
    void MakeAttributes() const;
    void ResolveInto(QStringView raw, QString& out, int depth);
    bool ResolveReference(QStringView& rest, QString& out, int depth);
    void ResolveText(QStringView raw);
    static qsizetype ReferenceLength(QStringView text);
    static int ResolveCharacter(QStringView name, QChar* out);

    // The document's bytes still to decode from FNextByte on, and how they are read.
    enum TCoding { coAscii, coUtf8, coWindows1252 };
    QByteArray FBytes;
    qsizetype FTextStart = 0;
    qsizetype FNextByte = 0;
    TCoding FCoding = coAscii;

    TXMLToken FToken = toEOF;
    TXMLTagType FTagType = ttOpening;
    QStringView FText;
    QString FTextScratch;
    QString FValueScratch;
    // The attributes as found; the list is made of them when first asked for (at once when values
    // are resolved), and the names the tokenizer does not keep are copied for the token.
    mutable TSAXAttributeList FAttributes;
    mutable bool FAttributesMade = true;
    std::vector<TRawAttribute> FRawAttributes;
    std::deque<QString> FAttributeNameCopies;
    bool FTextIsBlank = false;
    QString FPublic, FSystem, FNData, FValue;
    QString FPublicIdOfDocument, FSystemIdOfDocument;
    bool FInDTD = false;

    QHash<QString, QString> FEntities;
    QHash<QString, bool> FExternalEntities;
    std::vector<QString> FExpanding;
    qint64 FExpanded = 0;

    // Names seen in the document, kept at fixed addresses and found by their hash (open addressing,
    // each slot the index of a name plus one); past MaxKeptNames new names are no longer kept.
    static constexpr int MaxKeptNames = 65536;
    std::deque<QString> FNames;
    std::vector<size_t> FNameHashes;
    // For each kept name, the name read after it last time (its index plus one, 0 when none), and the
    // index of the name read last (-1 when it is not kept): documents repeat the same tags and
    // attributes in the same order, so the name that followed last time is tried first.
    std::vector<int> FNextNames;
    std::vector<const QString*> FNamePlaces; // where each kept name is
    int FLastName = -1;
    std::vector<int> FNameSlots;
    size_t FHashSeed;
    const QString* FName = &FTokenText;
    const QString* FExpectedClosing = nullptr;
    QString FAttributeName;
};
