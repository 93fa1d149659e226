/*
 * Drives TSAXMSParser directly, from byte arrays and from files on disk, and checks the route a
 * failure takes. With an error handler installed, failures arrive in the handler and Parse returns
 * normally; without one, a file that cannot be loaded leaves Parse as an exception.
 */
#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXMSParser.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(PlatformParser, HandsFailuresToTheErrorHandler)
{
    class Collector : public TEventRecorder {
    public:
        std::vector<std::string> Fatal;
        void FatalError(const ESAXParseException& e) override
        {
            Fatal.push_back(e.Message().toStdString() + " @" + std::to_string(e.LineNumber()));
        }
    };
    auto handler = std::make_shared<Collector>();
    TSAXMSParser parser(handler, handler, nullptr, handler);
    TSAXInputSource source(QByteArray("<a>\n<b>\n</a>"));
    EXPECT_NO_THROW(parser.Parse(source));
    ASSERT_EQ(handler->Fatal.size(), 1u);
    EXPECT_NE(handler->Fatal[0].find("@3"), std::string::npos) << handler->Fatal[0];

    // A bounded expansion that runs out fails in the walk, at no place of the document.
    handler->Fatal.clear();
    // The two references ask for 2 x 10 = 20 characters against a limit of 10. The parser has
    // already failed once on the first document and is used again here.
    parser.MaxEntityExpansion = 10;
    TSAXInputSource entities(QByteArray("<!DOCTYPE a [<!ENTITY e \"0123456789\">]><a>&e;&e;</a>"));
    parser.Parse(entities);
    ASSERT_EQ(handler->Fatal.size(), 1u);
    EXPECT_EQ(handler->Fatal[0], "Entity expansion exceeds the limit - e @-1");
}

TEST(PlatformParser, ReadsFilesByNameAndNamesMissingOnes)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("doc.xml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<r><c>text</c></r>");
    f.close();
    auto recorder = std::make_shared<TEventRecorder>();
    TSAXMSParser parser(recorder);
    parser.Parse(file);
    // The recorder is passed as the first argument alone, and the list holds no doctype entry.
    const std::vector<std::string> expected{"start document", "<r>", "<c>", "text[text]", "</c>", "</r>", "end document"};
    EXPECT_EQ(recorder->Events, expected);
    EXPECT_EQ(parser.SystemId(), file);

    const QString missing = folder.File(QStringLiteral("missing.xml"));
    try {
        // The load failure must be an ESAXException but not an ESAXParseException, so the parse
        // type is caught first.
        parser.Parse(missing);
        FAIL() << "no exception";
    } catch (const ESAXParseException&) {
        FAIL() << "a missing file is no parse failure";
    } catch (const ESAXException& e) {
        EXPECT_EQ(e.Message(), "Cannot load URI - " + missing);
    }
}
