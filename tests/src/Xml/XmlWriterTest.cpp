#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"
#include "src/Xml/XmlWriter.h"
#include "tests/Support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(XmlWriter, WritesIndentedTagLines)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("out.xml"));
    const int indent = XmlIndentLevel();
    CreateXmlFile(file);
    WriteXmlTag(QStringLiteral("a"));
    WriteXmlTag(QStringLiteral("b"), 1);
    WriteXmlTag(QStringLiteral("c/"));
    WriteXmlTag(QStringLiteral("d"), Null());
    WriteXmlTag(QStringLiteral("/d"));
    WriteXmlTag(QStringLiteral("/a"));
    CloseXmlFile();
    EXPECT_EQ(ReadAll(file), "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
                             "<a>\n"
                             "  <b>1</b>\n"
                             "  <c/>\n"
                             "  <d>\n"
                             "  </d>\n"
                             "</a>\n");
    EXPECT_EQ(XmlIndentLevel(), indent);
}

TEST(XmlWriter, EscapesValuesUnlessTheCallerWritesMarkup)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("out.xml"));
    CreateXmlFile(file);
    WriteXmlTag(QStringLiteral("r"));
    WriteXmlTag(QStringLiteral("Definition Name=\"%1\"").arg(XMLEscape(QStringLiteral("A&B"))),
                QStringLiteral("x < y & \"z\""));
    WriteXmlMarkupTag(QStringLiteral("m"), QStringLiteral("<i>kept</i>"));
    WriteXmlTag(QStringLiteral("t"));
    WriteXmlText(QStringLiteral("1 > 0"));
    WriteXmlTag(QStringLiteral("/t"));
    WriteXmlTag(QStringLiteral("/r"));
    CloseXmlFile();
    EXPECT_EQ(ReadAll(file), "<?xml version=\"1.0\" standalone=\"yes\" ?>\n"
                             "<r>\n"
                             "  <Definition Name=\"A&amp;B\">x &lt; y &amp; &quot;z&quot;</Definition>\n"
                             "  <m><i>kept</i></m>\n"
                             "  <t>\n"
                             "1 &gt; 0  </t>\n"
                             "</r>\n");

    // What the writer escapes, the parser gives back unchanged: text at once, attribute values (which
    // arrive as written) through XMLUnEscape, as the readers take them.
    auto doc = std::make_shared<TXMLSimpleDocHandler>();
    TSAXQuillParser parser(doc);
    parser.Parse(file);
    const TXMLElement* definition = doc->Root()->Children.Items(1)->Children.Items(0);
    EXPECT_EQ(XMLUnEscape(definition->Attributes.Values(QStringLiteral("Name"))), "A&B");
    EXPECT_EQ(definition->Children.Items(0)->Text(), "x < y & \"z\"");
}

TEST(XmlWriter, WritesValuesInTheCurrentFormats)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("out.xml"));
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    CreateXmlFile(file);
    WriteXmlTag(QStringLiteral("f"), 2.5);
    WriteXmlTag(QStringLiteral("b"), true);
    WriteXmlTag(QStringLiteral("d"), QDate(2005, 3, 15));
    WriteXmlTag(QStringLiteral("s"), QStringLiteral("it's"));
    CloseXmlFile();
    ResetFormatSettings();
    EXPECT_EQ(ReadAll(file), "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<f>2,5</f>\n<b>True</b>\n<d>15/03/2005</d>\n"
                             "<s>it&apos;s</s>\n");
}

TEST(XmlWriter, FileFailuresRaiseInOutErrors)
{
    TestSupport::TempFolder folder;
    EXPECT_THROW(CreateXmlFile(folder.File(QStringLiteral("missing/dir/out.xml"))), EInOutError);
    EXPECT_THROW(WriteXmlTag(QStringLiteral("a")), EInOutError);
    EXPECT_THROW(WriteXmlText(QStringLiteral("a")), EInOutError);
    EXPECT_THROW(CloseXmlFile(), EInOutError);
}

TEST(XmlEscape, EscapesTheFiveCharactersAndReadsThemBack)
{
    struct Case {
        QString plain;
        QString escaped;
    };
    const Case cases[] = {
        {"a&b<c", "a&amp;b&lt;c"},
        {"\"q\" 'a' >", "&quot;q&quot; &apos;a&apos; &gt;"},
        {"&lt;", "&amp;lt;"},
        {"\u00b0 plain", "\u00b0 plain"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XMLEscape(c.plain), c.escaped) << c.plain.toStdString();
        EXPECT_EQ(XMLUnEscape(c.escaped), c.plain) << c.escaped.toStdString();
    }
}

TEST(XmlDates, WritesTheCompactDateTime)
{
    EXPECT_EQ(XMLDateTimeToStr(EncodeDateTime(2005, 3, 15, 14, 30, 5, 0)), "20050315T14:30:05");
    EXPECT_EQ(XMLDateTimeToStr(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0)), "20000101T00:00:00");
    EXPECT_EQ(XMLDateTimeToStr(EncodeDateTime(2005, 3, 15, 14, 30, 5, 999)), "20050315T14:30:05");
    FormatSettings.TimeSeparator = QLatin1Char('.');
    EXPECT_EQ(XMLDateTimeToStr(EncodeDateTime(2005, 3, 15, 9, 8, 7, 0)), "20050315T09.08.07");
    ResetFormatSettings();
}

TEST(XmlDates, ReadsTheCompactDateTime)
{
    struct Case {
        QString text;
        TDateTime value;
    };
    const Case cases[] = {
        {"20000101T00:00:00", EncodeDateTime(2000, 1, 1, 0, 0, 0, 0)},
        {"20050315T14:30:05", EncodeDateTime(2005, 3, 15, 14, 30, 5, 0)},
        {"20050315x14-30-05 and more", EncodeDateTime(2005, 3, 15, 14, 30, 5, 0)},
        {"18990101T06:00:00", EncodeDateTime(1899, 1, 1, 6, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(XMLStrToDateTime(c.text), c.value) << c.text.toStdString();
        EXPECT_EQ(XMLDateTimeToStr(XMLStrToDateTime(c.text)).left(8), c.text.left(8));
    }
    // A date before 1900 keeps its time of day.
    int h, m, s, ms;
    DecodeTime(XMLStrToDateTime(QStringLiteral("18990101T06:00:00")), h, m, s, ms);
    EXPECT_EQ(h, 6);
}

TEST(XmlDates, RefusesWhatIsNoCompactDateTime)
{
    for (const QString text : {"20050315", "20051315T00:00:00", "2005031xT00:00:00", "20050315T25:00:00",
                               "20050230T00:00:00", "abcdefghijklmnopq", ""}) {
        try {
            XMLStrToDateTime(text);
            ADD_FAILURE() << text.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "\"" + text + "\" is not a valid XML date/time");
        }
    }
}
