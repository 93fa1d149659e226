#include "src/Xml/SAX.h"

#include "src/Platform/Rtl/SysUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

// --- Exceptions -------------------------------------------------------------------------------------

namespace {

QString MessageOf(std::exception_ptr inner)
{
    if (!inner)
        return QString();
    try {
        std::rethrow_exception(inner);
    } catch (...) {
        return CurrentExceptionMessage();
    }
}

} // namespace

ESAXException::ESAXException(const QString& message)
    : Exception(message)
{
}

ESAXException::ESAXException(std::exception_ptr inner)
    : Exception(MessageOf(inner))
    , FInner(inner)
{
}

ESAXException::ESAXException(const QString& message, std::exception_ptr inner)
    : Exception(message.isEmpty() ? MessageOf(inner) : message)
    , FInner(inner)
{
}

ESAXParseException::ESAXParseException(const QString& message, const QString& publicId,
                                       const QString& systemId, int lineNumber, int columnNumber,
                                       std::exception_ptr inner)
    : ESAXException(message, inner)
    , FPublicId(publicId)
    , FSystemId(systemId)
    , FLineNumber(lineNumber)
    , FColumnNumber(columnNumber)
{
}

ESAXParseException::ESAXParseException(const QString& message, const ISAXLocator& locator,
                                       std::exception_ptr inner)
    : ESAXParseException(message, locator.PublicId(), locator.SystemId(), locator.LineNumber(),
                         locator.ColumnNumber(), inner)
{
}

// --- Input ------------------------------------------------------------------------------------------

TSAXInputSource::TSAXInputSource(QIODevice& stream)
{
    if (!stream.isSequential())
        stream.seek(0);
    FBytes = stream.readAll();
}

TSAXInputSource::TSAXInputSource(const QByteArray& bytes)
    : FBytes(bytes)
{
}

std::unique_ptr<TSAXInputSource> TSAXInputSource::Create(const QString& fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw ESAXException(QStringLiteral("Cannot load URI - ") + fileName);
    return std::make_unique<TSAXInputSource>(file);
}

std::unique_ptr<TSAXInputSource> TSAXInputSource::CreateURI(const QString& fileName)
{
    return Create(fileName);
}

// --- Attribute list ---------------------------------------------------------------------------------

const TSAXAttribute* TSAXAttributeList::FindAttribute(const QString& name) const
{
    for (const TSAXAttribute& a : FItems)
        if (a.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const TSAXAttribute& TSAXAttributeList::Item(int index) const
{
    if (index < 0 || index >= int(FItems.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

const TSAXAttribute& TSAXAttributeList::ByName(const QString& name) const
{
    if (const TSAXAttribute* a = FindAttribute(name))
        return *a;
    throw EListError(QStringLiteral("List index out of bounds (-1)"));
}

QString TSAXAttributeList::Name(int index) const { return Item(index).Name; }
TSAXAttributeType TSAXAttributeList::AttrType(int index) const { return Item(index).AttrType; }
TSAXAttributeType TSAXAttributeList::AttrTypeByName(const QString& name) const { return ByName(name).AttrType; }
QString TSAXAttributeList::Value(int index) const { return Item(index).Value; }
QString TSAXAttributeList::ValueByName(const QString& name) const { return ByName(name).Value; }

// --- Handler base -----------------------------------------------------------------------------------

std::unique_ptr<TSAXInputSource> TSAXHandlerBase::ResolveEntity(const QString&, const QString&) { return nullptr; }
void TSAXHandlerBase::DocumentType(const QString&, const QString&, const QString&) {}
void TSAXHandlerBase::NotationDeclaration(const QString&, const QString&, const QString&) {}
void TSAXHandlerBase::UnparsedEntityDeclaration(const QString&, const QString&, const QString&, const QString&) {}
void TSAXHandlerBase::SetDocumentLocator(ISAXLocator*) {}
void TSAXHandlerBase::StartDocument() {}
void TSAXHandlerBase::EndDocument() {}
void TSAXHandlerBase::StartElement(const QString&, const ISAXAttributeList&) {}
void TSAXHandlerBase::EndElement(const QString&) {}
void TSAXHandlerBase::Characters(QStringView) {}
void TSAXHandlerBase::IgnorableWhiteSpace(QStringView) {}
void TSAXHandlerBase::ProcessingInstruction(const QString&, const QString&) {}
void TSAXHandlerBase::Comment(QStringView) {}
void TSAXHandlerBase::Warning(const ESAXParseException&) {}
void TSAXHandlerBase::Error(const ESAXParseException&) {}
void TSAXHandlerBase::FatalError(const ESAXParseException& e) { throw e; }

std::shared_ptr<TSAXHandlerBase> DefaultSAXHandler()
{
    static const std::shared_ptr<TSAXHandlerBase> handler = std::make_shared<TSAXHandlerBase>();
    return handler;
}

// --- Parser base ------------------------------------------------------------------------------------

TSAXCustomParser::TSAXCustomParser()
    : FEntityResolver(DefaultSAXHandler())
    , FDTDHandler(DefaultSAXHandler())
    , FDocumentHandler(DefaultSAXHandler())
    , FErrorHandler(DefaultSAXHandler())
{
}

void TSAXCustomParser::SetEntityResolver(std::shared_ptr<ISAXEntityResolver> resolver)
{
    FEntityResolver = resolver ? std::move(resolver) : DefaultSAXHandler();
}

void TSAXCustomParser::SetDTDHandler(std::shared_ptr<ISAXDTDHandler> handler)
{
    FDTDHandler = handler ? std::move(handler) : DefaultSAXHandler();
}

void TSAXCustomParser::SetDocumentHandler(std::shared_ptr<ISAXDocumentHandler> handler)
{
    FDocumentHandler = handler ? std::move(handler) : DefaultSAXHandler();
}

void TSAXCustomParser::SetErrorHandler(std::shared_ptr<ISAXErrorHandler> handler)
{
    FErrorHandler = handler ? std::move(handler) : DefaultSAXHandler();
}

void TSAXCustomParser::Parse(const QString& systemId)
{
    std::unique_ptr<TSAXInputSource> source = FEntityResolver->ResolveEntity(QString(), systemId);
    if (!source) {
        source = TSAXInputSource::CreateURI(systemId);
        source->SystemId = systemId;
    }
    ParseSource(*source);
}

void TSAXCustomParser::Parse(TSAXInputSource& source)
{
    ParseSource(source);
}

void TSAXCustomParser::ParseSource(TSAXInputSource& source)
{
    FPublicId = source.PublicId;
    FSystemId = source.SystemId;
    ParseInput(source);
}
