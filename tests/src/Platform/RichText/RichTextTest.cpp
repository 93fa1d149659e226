/*
 * Checks the conversion of RTF to a QTextDocument and back, and the memo that holds RTF as its
 * stored text. Documents are compared in two ways: Text gives the wording, and Runs gives the
 * stretches of equal formatting. The sample test reads, writes, reads again and writes again, so
 * wording, formatting and the written RTF must all settle after one pass. The other tests cover
 * particular formatting, the fallback for text that is not complete RTF, the moment a memo stops
 * returning its stored text, and RTF made from plain text.
 */
#include "src/Platform/RichText/RichText.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QTextBlock>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

// One run of text with the formatting the reader keeps, for comparing two documents.
struct TextRun {
    QString text;
    bool bold, italic, underline, strike;
    QString family;
    double size;
    // A name such as #ff0000, or empty where the text sets no colour, so an unset colour differs
    // from black set on purpose.
    QString color;
    int alignment;
    bool operator==(const TextRun& o) const
    {
        return text == o.text && bold == o.bold && italic == o.italic && underline == o.underline
               && strike == o.strike && family == o.family && size == o.size && color == o.color
               && alignment == o.alignment;
    }
};

// GoogleTest prints runs through this operator when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& os, const TextRun& r)
{
    return os << '"' << r.text.toStdString() << "\" b" << r.bold << " i" << r.italic << " u" << r.underline
              << " s" << r.strike << ' ' << r.family.toStdString() << ' ' << r.size << ' '
              << r.color.toStdString() << " a" << r.alignment;
}

// Runs of the document, neighbouring runs of the same format merged (writers split runs freely).
std::vector<TextRun> Runs(const QTextDocument& doc)
{
    std::vector<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const QStringList fam = cf.fontFamilies().toStringList();
            // Weights from DemiBold up count as bold, and value(0) gives an empty name when the
            // text sets no font family.
            TextRun r{f.text(), cf.fontWeight() >= QFont::DemiBold, cf.fontItalic(), cf.fontUnderline(),
                  cf.fontStrikeOut(), fam.value(0), cf.fontPointSize(),
                  cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color().name() : QString(),
                  int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask)};
            // The probe is the new run carrying the previous run's text, so operator== then
            // compares the formatting alone. Two bold fragments "Pad" and "dock" become one run
            // "Paddock".
            TextRun probe = r;
            if (!runs.empty()) {
                probe.text = runs.back().text;
                if (probe == runs.back()) {
                    runs.back().text += r.text;
                    continue;
                }
            }
            runs.push_back(r);
        }
        // An unformatted line feed closes each paragraph. It keeps equal formatting on both sides
        // of a paragraph end from merging, and lets an empty paragraph count in the comparison.
        runs.push_back(TextRun{QStringLiteral("\n"), false, false, false, false, {}, 0, {}, 0});
    }
    return runs;
}

// The document's text as stored: paragraphs and line breaks as "\n", non-breaking spaces kept.
QString Text(const QTextDocument& doc)
{
    // Built from the blocks because toPlainText would turn non-breaking spaces into ordinary ones.
    // Qt holds a line break within a paragraph as U+2028.
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text().replace(QChar(0x2028), QLatin1Char('\n'));
    return blocks.join(QLatin1Char('\n'));
}

// Latin-1 maps each byte to the character of the same number, so bytes above 127 reach the reader
// unchanged. A file that cannot be opened fails the test and gives an empty text.
QString Fixture(const char* name)
{
    QFile f(TestSupport::SourceFile(QStringLiteral("tests/src/Platform/RichText/fixtures/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromLatin1(f.readAll());
}

// The name appears in failure messages; text is what the Text function must give for the rtf.
struct Sample {
    const char* name;
    QString rtf;
    QString text;
};

std::vector<Sample> Samples()
{
    return {
        {"rich edit memo",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3081{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs16 Spray \\b Paddock 3\\b0  today.\\par\r\n}",
         "Spray Paddock 3 today."},
        {"code page escapes", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 5\\par}", "caf\u00e9 \u20ac 5"},
        {"unicode with fallbacks", "{\\rtf1\\ansi\\uc1 \\u8364?\\u8211\\'96 \\uc2\\u21512??x}",
         "\u20ac\u2013 \u5408x"},
        {"font character set", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}",
         "\u041f\u0440\u0438"},
        {"escaped symbols", "{\\rtf1 \\{x\\} \\\\ a\\~b}", "{x} \\ a\u00a0b"},
        {"skipped destinations", "{\\rtf1{\\info{\\title Hidden}}{\\*\\unknown also hidden}Shown}", "Shown"},
        {"field result", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt the link}} now}",
         "see the link now"},
        {"table rows", "{\\rtf1\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row\\trowd c\\cell d\\cell\\row}",
         "a\tb\nc\td"},
        {"empty paragraphs", "{\\rtf1 a\\par\\par b\\par}", "a\n\nb"},
        {"line breaks and tabs", "{\\rtf1 a\\line b\\tab c}", "a\nb\tc"},
        {"special characters", "{\\rtf1 \\lquote x\\rquote  \\emdash  \\bullet}", "\u2018x\u2019 \u2014 \u2022"},
        {"word processor formatting", Fixture("WordProcessorFormatting.rtf"),
         "Paddock 12 was sprayed on 3 March with Roundup at 2.5 L/ha.\n"
         "Follow-up: check weeds after rain \u2013 caf\u00e9 cr\u00e8me, Gr\u00f6\u00dfe, 25 \u20ac.\n"
         "Centred line\nRight aligned line"},
        {"word processor tabs", Fixture("WordProcessorTabs.rtf"),
         "Item\tRate\tCost\nUrea\t100\t55.20\nMAP\t80\t71.00\n\nLast line with tabs\tend"},
        {"word processor table", Fixture("WordProcessorTable.rtf"),
         "Soil test results:\nPaddock\tpH\tPhosphorus\nNorth\t5.8\t32 mg/kg\nCreek flat\t6.4\t18 mg/kg\n"
         "Recommendation: apply lime to North at 2 t/ha \u2014 before sowing."},
    };
}

} // namespace

// The samples run in one loop with EXPECT checks, so a failing sample is named and the rest are
// still tried.
TEST(RichText, ReadsSamplesAndWritesThemBackWithoutLosingText)
{
    for (const Sample& s : Samples()) {
        QTextDocument first;
        EXPECT_TRUE(RtfToDocument(s.rtf, first)) << s.name;
        EXPECT_EQ(Text(first), s.text) << s.name;

        const QString written = DocumentToRtf(first);
        EXPECT_TRUE(IsRtf(written)) << s.name;
        QTextDocument second;
        EXPECT_TRUE(RtfToDocument(written, second)) << s.name;
        EXPECT_EQ(Text(second), s.text) << s.name << "\n" << written.toStdString();
        // The second document is measured against the first, not against listed values: whatever
        // formatting the reader took in must survive the writing.
        EXPECT_EQ(Runs(second), Runs(first)) << s.name << "\n" << written.toStdString();
        // Writing again gives the same text: nothing drifts from save to save.
        EXPECT_EQ(DocumentToRtf(second), written) << s.name;
    }
}

TEST(RichText, KeepsTheWordProcessorsFormatting)
{
    QTextDocument doc;
    ASSERT_TRUE(RtfToDocument(Fixture("WordProcessorFormatting.rtf"), doc));
    const std::vector<TextRun> runs = Runs(doc);
    // Looks for a run whose whole text matches, which works because Runs has merged the fragments.
    // When there is none it records a failure and returns an empty run, so the test carries on.
    auto find = [&](const QString& text) {
        for (const TextRun& r : runs)
            if (r.text == text)
                return r;
        ADD_FAILURE() << "no run " << text.toStdString();
        return TextRun{};
    };
    const TextRun roundup = find("Roundup");
    EXPECT_TRUE(roundup.bold);
    EXPECT_EQ(roundup.family, "Arial");
    EXPECT_EQ(roundup.size, 10);
    EXPECT_TRUE(find("2.5 L/ha").italic);
    const TextRun follow = find("Follow-up");
    EXPECT_TRUE(follow.underline);
    EXPECT_EQ(follow.family, "Times New Roman");
    EXPECT_EQ(follow.size, 14);
    EXPECT_EQ(find("weeds").color, "#ff0000");
    EXPECT_EQ(find("Centred line").alignment, int(Qt::AlignHCenter));
    EXPECT_EQ(find("Right aligned line").alignment, int(Qt::AlignRight));
}

TEST(RichText, PlainTextAndBrokenRtfFallBackWithoutLosingText)
{
    QTextDocument doc;
    // False reports that the text was not read as complete RTF, yet the document is filled all the
    // same.
    EXPECT_FALSE(RtfToDocument("Just a note\nsecond line", doc));
    EXPECT_EQ(doc.toPlainText(), "Just a note\nsecond line");
    EXPECT_EQ(RtfToPlainText("plain {text}"), "plain {text}");

    // A memo cut short keeps the readable text on screen and its stored text untouched.
    const QString truncated = "{\\rtf1\\ansi Hello \\b world";
    EXPECT_FALSE(RtfToDocument(truncated, doc));
    // The blank before \b is text, while the one after it only ends the control word, so one blank
    // stands between the words.
    EXPECT_EQ(doc.toPlainText(), "Hello world");

    TRichTextMemo memo;
    memo.SetStoredText(truncated);
    EXPECT_FALSE(memo.Understood());
    EXPECT_EQ(memo.StoredText(), truncated);

    // RTF that shows nothing readable is shown as it is stored.
    EXPECT_FALSE(RtfToDocument("{\\rtf1{\\*\\unknown", doc));
    EXPECT_EQ(doc.toPlainText(), "{\\rtf1{\\*\\unknown");
}

TEST(RichText, MemoSavesTheStoredTextUntilEdited)
{
    const QString stored = Fixture("WordProcessorTable.rtf");
    TRichTextMemo memo;
    memo.SetStoredText(stored);
    EXPECT_TRUE(memo.Understood());
    EXPECT_FALSE(memo.Modified());
    // The stored text comes back character for character, not as a fresh DocumentToRtf of the same
    // content.
    EXPECT_EQ(memo.StoredText(), stored);

    // An edit made straight on the document, without any call on the memo, must still count as a
    // modification.
    QTextCursor cursor(memo.Document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf8(" Checked \u00e9 \u4e2d."));
    EXPECT_TRUE(memo.Modified());
    const QString saved = memo.StoredText();
    EXPECT_NE(saved, stored);
    // The first letter exists in code page 1252 and is written as its byte e9. The second, U+4E2D,
    // does not, so it becomes its decimal number 20013 with "?" for readers that know no Unicode.
    EXPECT_TRUE(saved.contains("Checked \\'e9 \\u20013?."));
    EXPECT_EQ(RtfToPlainText(saved), memo.PlainText());
    EXPECT_TRUE(RtfToPlainText(saved).endsWith(QString::fromUtf8("before sowing. Checked \u00e9 \u4e2d.")));
}

TEST(RichText, PlainTextBecomesRtfInTheGivenFont)
{
    const QString rtf = PlainTextToRtf("Line {1}\nLine\t2 \\ end", "Arial", 10);
    EXPECT_TRUE(rtf.contains("Arial;"));
    // RTF gives font sizes in half points, so 10 points are written as 20.
    EXPECT_TRUE(rtf.contains("\\fs20"));
    EXPECT_TRUE(rtf.contains("Line \\{1\\}"));
    EXPECT_EQ(RtfToPlainText(rtf), "Line {1}\nLine\t2 \\ end");
    // The euro sign is byte 80 in code page 1252. U+1F600 takes two UTF-16 units, D83D and DE00,
    // each written as a signed 16-bit number: 55357 - 65536 = -10179 and 56832 - 65536 = -8704.
    EXPECT_EQ(RtfEscape(QString::fromUtf8("a\u20ac\U0001F600")), "a\\'80\\u-10179?\\u-8704?");
}
