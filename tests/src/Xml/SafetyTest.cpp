/*
 * Runs documents that try to reach outside themselves, or to grow without bound, through the
 * built-in and the platform parser. The outcome is judged mainly by the events that reach a
 * recorder, but also by a listening socket and by the files found in a temporary folder. Much of
 * what is checked is an absence: no marker text, no connection, no file left behind. EventsOf
 * reports a failed parse as an ERROR event, while tests that need the exception itself call Parse
 * directly.
 */
#include "tests/src/Xml/EventRecorder.h"

#include "src/Xml/SAXMSParser.h"
#include "src/Xml/SAXQuillParser.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Documents come from outside (backups, exchange files, downloads): reading one never makes the program
// read another file or reach the network, and documents built to exhaust memory fail instead.

namespace {

// Goes only into files and resolver answers, not into the text of a parsed document. Finding it
// among the events therefore means that something outside the document was read.
const QByteArray kSecret = "TOP-SECRET-CONTENT";

void WriteTestFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    // A failed ASSERT returns from this helper only, which is why the helper must return void; the
    // calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

std::string JoinEvents(const std::vector<std::string>& events)
{
    std::string all;
    for (const std::string& e : events)
        all += e + "\n";
    return all;
}

// A listening socket on the loopback interface that tells whether anyone connected.
class TListener {
public:
    TListener()
    {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // took.
        address.sin_port = 0;
        bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The system completes connections into this queue without accept being called, so one
        // made during a parse can still be found afterwards.
        listen(FSocket, 8);
        socklen_t size = sizeof address;
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size);
        FPort = ntohs(address.sin_port);
        // Without this, accept would wait for a client, and the test would hang in just the case
        // it hopes for, when nobody connects.
        fcntl(FSocket, F_SETFL, O_NONBLOCK);
    }
    ~TListener() { close(FSocket); }
    int Port() const { return FPort; }
    // Takes one waiting connection off the queue and closes it, so a second call answers for the
    // next one.
    bool SomeoneConnected()
    {
        const int client = accept(FSocket, nullptr, nullptr);
        if (client < 0)
            return false;
        close(client);
        return true;
    }

private:
    int FSocket = -1;
    int FPort = 0;
};

// Each level refers ten times to the level before, so level n stands for 10^n copies of "lol": 30
// characters at level 1, 3,000,000,000 at level 9, from a document of less than 1 KB. The flag
// puts the final reference into an attribute value or into element text.
QByteArray BillionLaughs(bool inAttribute)
{
    QByteArray doc = "<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    QByteArray previous = "lol";
    for (int level = 1; level <= 9; ++level) {
        const QByteArray name = "lol" + QByteArray::number(level);
        doc += "<!ENTITY " + name + " \"";
        for (int i = 0; i < 10; ++i)
            doc += "&" + previous + ";";
        doc += "\">\n";
        // After the loop this is "lol9", the name that the document's body refers to.
        previous = name;
    }
    doc += "]>\n";
    doc += inAttribute ? "<lolz a=\"&" + previous + ";\"/>" : "<lolz>&" + previous + ";</lolz>";
    return doc;
}

// Uses no nesting: one entity of 50,000 characters is referred to 20,000 times. About 150 KB of
// document stands for 1,000,000,000 characters, so a limit on how deeply entities nest would not
// stop it; the expanded text itself has to be counted.
QByteArray QuadraticBlowup()
{
    const QByteArray big(50000, 'x');
    QByteArray doc = "<!DOCTYPE a [<!ENTITY big \"" + big + "\">]><a>";
    for (int i = 0; i < 20000; ++i)
        doc += "&big;";
    return doc + "</a>";
}

} // namespace

TEST(Safety, ExternalEntitiesAndDocumentTypesAreNeverRead)
{
    TestSupport::TempFolder folder;
    const QString secret = folder.File(QStringLiteral("secret.txt"));
    const QString dtd = folder.File(QStringLiteral("evil.dtd"));
    WriteTestFile(secret, kSecret);
    // The document type would show itself in two ways: through the entity fromdtd, and through a
    // default attribute that element a receives without any reference. The last document below has
    // no reference in its body, so there only the attribute could give a reading away.
    WriteTestFile(dtd, "<!ENTITY fromdtd \"" + kSecret + "\"><!ATTLIST a injected CDATA \"" + kSecret + "\">");
    const QByteArray secretPath = secret.toUtf8();
    const QByteArray dtdPath = dtd.toUtf8();
    const QByteArray documents[] = {
        "<!DOCTYPE a [<!ENTITY ext SYSTEM \"" + secretPath + "\">]><a>&ext;</a>",
        "<!DOCTYPE a [<!ENTITY ext SYSTEM \"file://" + secretPath + "\">]><a v=\"&ext;\">&ext;</a>",
        "<!DOCTYPE a [<!ENTITY ext PUBLIC \"-//X\" \"" + secretPath + "\">]><a>&ext;</a>",
        "<!DOCTYPE a SYSTEM \"" + dtdPath + "\"><a>&fromdtd;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtdPath + "\"> %p;]><a>&fromdtd;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" + dtdPath + "\"> %p;]><a/>",
    };
    for (const QByteArray& doc : documents) {
        for (TParserKind kind : {TParserKind::BuiltIn, TParserKind::Platform}) {
            const std::string events = JoinEvents(EventsOf(kind, doc));
            EXPECT_EQ(events.find(kSecret.toStdString()), std::string::npos) << ParserName(kind) << "\n" << events;
            EXPECT_EQ(events.find("injected"), std::string::npos) << ParserName(kind) << "\n" << events;
            // The platform parser refuses some of them as not well-formed; the built-in one reads them all.
            if (kind == TParserKind::BuiltIn) {
                EXPECT_EQ(events.find("ERROR"), std::string::npos) << events;
            }
        }
    }
    // A reference to an entity that is not read stays as written, the same in both parsers.
    const QByteArray doc = documents[0];
    const auto builtIn = EventsOf(TParserKind::BuiltIn, doc);
    EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), "text[&ext;]"), builtIn.end()) << JoinEvents(builtIn);
    // The whole event lists are compared, so the parsers must agree on everything around the
    // reference too.
    EXPECT_EQ(builtIn, EventsOf(TParserKind::Platform, doc));
}

TEST(Safety, TheBuiltInParserDoesNotAskTheResolverForEntities)
{
    class CountingResolver : public TSAXHandlerBase {
    public:
        int Calls = 0;
        std::unique_ptr<TSAXInputSource> ResolveEntity(const QString&, const QString&) override
        {
            ++Calls;
            // If the resolver were asked, its answer would carry the marker, so its use would show
            // both in the counter and in the events.
            return std::make_unique<TSAXInputSource>(kSecret);
        }
    };
    auto resolver = std::make_shared<CountingResolver>();
    auto recorder = std::make_shared<TEventRecorder>();
    TSAXQuillParser parser(recorder, recorder, resolver);
    // Gives two occasions to ask: an external document type, and an external entity that the text
    // really uses.
    TSAXInputSource source(QByteArray("<!DOCTYPE a SYSTEM \"x.dtd\" [<!ENTITY e SYSTEM \"e.txt\">]><a>&e;</a>"));
    parser.Parse(source);
    EXPECT_EQ(resolver->Calls, 0);
    EXPECT_EQ(JoinEvents(recorder->Events).find(kSecret.toStdString()), std::string::npos);
}

TEST(Safety, NothingIsFetchedFromTheNetwork)
{
    TListener listener;
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(listener.Port());
    const QByteArray documents[] = {
        "<!DOCTYPE a SYSTEM \"" + url + "/a.dtd\"><a/>",
        "<!DOCTYPE a PUBLIC \"-//X\" \"" + url + "/b.dtd\"><a/>",
        "<!DOCTYPE a [<!ENTITY ext SYSTEM \"" + url + "/e.txt\">]><a>&ext;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + url + "/p.dtd\"> %p;]><a/>",
    };
    // The events are not looked at, since a parse may succeed or fail here; only a connection
    // counts. The listener stays open across all the parses and is asked once at the end.
    for (const QByteArray& doc : documents)
        for (TParserKind kind : {TParserKind::BuiltIn, TParserKind::Platform})
            EventsOf(kind, doc);
    EXPECT_FALSE(listener.SomeoneConnected());
}

TEST(Safety, EntityBombsFailWithinTheLimit)
{
    const QByteArray bombs[] = {BillionLaughs(false), BillionLaughs(true), QuadraticBlowup()};
    for (const QByteArray& doc : bombs) {
        for (TParserKind kind : {TParserKind::BuiltIn, TParserKind::Platform}) {
            // A new recorder and parser for each run, so that CharactersReceived counts the text
            // of one parse only.
            auto recorder = std::make_shared<TEventRecorder>();
            auto parser = MakeParser(kind, recorder);
            // Attribute values are expanded only when the built-in parser is asked to resolve them.
            if (auto* builtIn = dynamic_cast<TSAXQuillParser*>(parser.get()))
                builtIn->AttributeValuesAsWritten = false;
            TSAXInputSource source(doc);
            EXPECT_THROW(parser->Parse(source), ESAXParseException) << ParserName(kind);
            // What reached the handler stays within the bound of expanded text.
            EXPECT_LE(recorder->CharactersReceived, TXMLParser::DefaultMaxEntityExpansion) << ParserName(kind);
        }
    }
}

TEST(Safety, APlatformParseOfASourceUsesAUniqueTemporaryFileAndRemovesIt)
{
    TestSupport::TempFolder folder;
    // The system's temporary folder is this test's folder until the test ends, however it ends.
    struct TemporaryFolder {
        // Member initialisers run before the constructor's body, so the old value is saved before
        // it is overwritten.
        QByteArray old = qgetenv("TMPDIR");
        explicit TemporaryFolder(const QString& path) { qputenv("TMPDIR", path.toUtf8()); }
        ~TemporaryFolder()
        {
            // A null array means that the variable was not set at all, which differs from set but
            // empty, so it is removed again.
            if (old.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", old);
        }
    } temporaryFolder(folder.Path());

    class Watcher : public TSAXHandlerBase {
    public:
        QString Folder;
        QStringList SeenDuringParse;
        // Runs in the middle of the parse, while the temporary file has to exist. The listing is
        // kept because the file should be gone once Parse returns.
        void StartDocument() override { SeenDuringParse = QDir(Folder).entryList(QDir::Files); }
    };
    auto watcher = std::make_shared<Watcher>();
    watcher->Folder = folder.Path();
    TSAXMSParser parser(watcher);
    TSAXInputSource good(QByteArray("<a/>"));
    parser.Parse(good);
    ASSERT_EQ(watcher->SeenDuringParse.size(), 1);
    EXPECT_TRUE(watcher->SeenDuringParse[0].startsWith(QLatin1String("kx"))) << watcher->SeenDuringParse[0].toStdString();
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());

    // Element b is not closed, so the parse fails part of the way through; the temporary file must
    // go on this path too.
    TSAXInputSource bad(QByteArray("<a><b></a>"));
    EXPECT_THROW(parser.Parse(bad), ESAXParseException);
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
    // A relative name, so this looks in the working directory and not in the temporary folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("MSXML.xml")));
}

TEST(Safety, ElementsNestedTooDeeplyFailInsteadOfExhaustingTheStack)
{
    // Readers walk trees recursively; a document from outside cannot nest deeper than the parsers allow.
    const auto nested = [](int depth) {
        QByteArray doc;
        for (int i = 0; i < depth; ++i)
            doc += "<e>";
        for (int i = 0; i < depth; ++i)
            doc += "</e>";
        return doc;
    };
    const int limit = TSAXQuillParser::DefaultMaxElementDepth;
    const auto atLimit = EventsOf(TParserKind::BuiltIn, nested(limit));
    EXPECT_EQ(atLimit.back(), "end document");
    // One start and one end event for each element, plus the start and end of the document. For a
    // depth of 3 that would be 8 events.
    EXPECT_EQ(atLimit.size(), size_t(2 * limit + 2));
    for (TParserKind kind : {TParserKind::BuiltIn, TParserKind::Platform})
        EXPECT_EQ(EventsOf(kind, nested(limit + 1)).back(), "ERROR ESAXParseException") << ParserName(kind);

    TSAXQuillParser parser;
    TSAXInputSource source(QByteArray("<a>\n<b><c>"));
    parser.MaxElementDepth = 2;
    try {
        parser.Parse(source);
        FAIL() << "no exception";
    } catch (const ESAXParseException& e) {
        EXPECT_EQ(e.Message(), "Elements nested too deeply - c");
        EXPECT_EQ(e.LineNumber(), 2);
    }
}
