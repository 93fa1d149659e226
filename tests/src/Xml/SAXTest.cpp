/*
 * Checks the basic SAX pieces one at a time: attribute lists, exceptions, input sources, the
 * parser's handler slots and the default handler. No document is parsed here, so a failure points
 * at the piece itself. The tests share no state, and only the input source test touches the disk,
 * inside a temporary folder.
 */
#include "src/Xml/SAX.h"
#include "src/Xml/SAXQuillParser.h"
#include "tests/Support/TestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

TEST(SAXAttributeList, FindsAttributesByPositionAndByNameInAnyCase)
{
    TSAXAttributeList list;
    list.Add(TSAXAttribute{QStringLiteral("Name"), QStringLiteral("North"), atCData});
    list.Add(TSAXAttribute{QStringLiteral("id"), QStringLiteral("7"), atId});
    EXPECT_EQ(list.Length(), 2);
    EXPECT_EQ(list.Name(1), "id");
    EXPECT_EQ(list.Value(0), "North");
    EXPECT_EQ(list.ValueByName(QStringLiteral("NAME")), "North");
    EXPECT_EQ(list.Value(QStringLiteral("ID")), "7");
    EXPECT_EQ(list.AttrTypeByName(QStringLiteral("Id")), atId);
    EXPECT_EQ(list.FindAttribute(QStringLiteral("missing")), nullptr);
    // The list holds two entries, so 2 is the first index past the end. Access by index or by
    // value throws, while FindAttribute answers a missing name with nullptr.
    EXPECT_THROW(list.Value(2), EListError);
    EXPECT_THROW(list.Name(-1), EListError);
    EXPECT_THROW(list.ValueByName(QStringLiteral("missing")), EListError);
}

TEST(SAXExceptions, TakeTheMessageOfTheFailureTheyWrapWhenTheyHaveNone)
{
    const auto inner = std::make_exception_ptr(EConvertError(QStringLiteral("bad number")));
    EXPECT_EQ(ESAXException(inner).GetMessage(), "bad number");
    EXPECT_EQ(ESAXException(QStringLiteral("own"), inner).GetMessage(), "own");
    EXPECT_EQ(ESAXException(QStringLiteral("own")).InnerException(), nullptr);
    try {
        // Rethrowing shows that the wrapped exception keeps its type as well as its message: it is
        // caught as EConvertError.
        std::rethrow_exception(ESAXException(inner).InnerException());
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "bad number");
    }

    class Locator : public ISAXLocator {
    public:
        QString PublicId() const override { return QStringLiteral("pub"); }
        QString SystemId() const override { return QStringLiteral("sys"); }
        int LineNumber() const override { return 3; }
        int ColumnNumber() const override { return 9; }
    };
    // The locator is a temporary that is gone after this statement, so its four values must be
    // read in the constructor.
    const ESAXParseException e(QStringLiteral("failed"), Locator());
    EXPECT_EQ(e.PublicId(), "pub");
    EXPECT_EQ(e.SystemId(), "sys");
    EXPECT_EQ(e.LineNumber(), 3);
    EXPECT_EQ(e.ColumnNumber(), 9);
    EXPECT_EQ(e.ClassName(), "ESAXParseException");
}

TEST(SAXInputSource, CopiesTheWholeStreamOrFile)
{
    QByteArray bytes("<a>stream</a>");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A copy made from the current position would give only "ream</a>".
    buffer.seek(5);
    EXPECT_EQ(TSAXInputSource(buffer).Bytes(), bytes);

    TestSupport::TempFolder folder;
    const QString missing = folder.File(QStringLiteral("none.xml"));
    try {
        TSAXInputSource::CreateURI(missing);
        FAIL() << "no exception";
    } catch (const ESAXException& e) {
        EXPECT_EQ(e.Message(), "Cannot load URI - " + missing);
    }
    // A folder exists but has no content to copy, so it fails as a missing file does.
    EXPECT_THROW(TSAXInputSource::Create(folder.Path()), ESAXException);
}

TEST(SAXParserBase, KeepsTheDefaultHandlerForHandlersNotGiven)
{
    TSAXQuillParser parser;
    EXPECT_EQ(parser.DocumentHandler(), DefaultSAXHandler());
    EXPECT_EQ(parser.ErrorHandler(), DefaultSAXHandler());
    auto handler = std::make_shared<TSAXHandlerBase>();
    parser.SetDocumentHandler(handler);
    EXPECT_EQ(parser.DocumentHandler(), handler);
    // Null puts the default handler back, so the slot is not left empty.
    parser.SetDocumentHandler(nullptr);
    EXPECT_EQ(parser.DocumentHandler(), DefaultSAXHandler());
    // Nothing has been parsed yet, so there is no current line.
    EXPECT_EQ(parser.LineNumber(), -1);
}

TEST(SAXHandlerBase, RaisesFatalErrorsAndPassesOverWarningsAndErrors)
{
    TSAXHandlerBase handler;
    const ESAXParseException e(QStringLiteral("x"), QString(), QString(), 1, 1);
    EXPECT_NO_THROW(handler.Warning(e));
    EXPECT_NO_THROW(handler.Error(e));
    EXPECT_THROW(handler.FatalError(e), ESAXParseException);
    EXPECT_EQ(handler.ResolveEntity(QString(), QStringLiteral("x.xml")), nullptr);
}
