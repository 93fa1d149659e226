/*
 * Turns stored RTF into the blocks and formats of a QTextDocument in one pass. Characters and \'hh
 * bytes collect in buffers and go in as one run when the formatting, group or paragraph changes.
 * Braces save and restore the formatting and the destination, which decides whether text reaches
 * the document, fills the font or colour table, or is dropped. Both tables must precede the text
 * that refers to them, because formats are resolved at insertion. The free functions treat
 * anything that does not begin as RTF as plain text.
 */
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/RichText/RtfCodePage.h"

#include <QColor>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>
#include <vector>

namespace {

// Character formatting of the current group.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1; // -1: the document's default font
    // Sizes are in half points, so the default 24 is 12 pt. The same value returns after \plain
    // and after \fs without a positive number.
    int halfPoints = 24;
    int color = 0; // 0: automatic
    int back = 0;
    int vertical = 0; // 1 superscript, 2 subscript
    int unicodeSkip = 1;
};

// Paragraph formatting, in twips where it is a distance.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<int> tabs;
};

// Where the characters of the current group go. A nested group inherits the value, so everything
// inside a skipped group is skipped too.
enum class Dest { Normal, Skip, FontTable, ColorTable };

// The state that "{" saves and "}" brings back. Buffers, tables and the code page are kept outside
// it because they outlive a group.
struct Group {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Normal;
};

struct FontEntry {
    QString name;
    // 0 leaves the choice of code page to the document, see CodePageOfFont.
    int charset = 0;
};

// Destinations whose text is not part of the document.
const QSet<QString>& SkippedDestinations()
{
    // Looked up only for the first control word of a group. The same word later in a group does
    // not start a skip.
    static const QSet<QString> names = {
        "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr", "headerf",
        "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst", "xe", "tc", "bkmkstart",
        "bkmkend", "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "generator", "pgdsctbl", "userprops",
        "xmlnstbl", "shp", "shpinst", "nonshppict", "template", "docvar", "mmathPr", "background",
        "pn", "atnid", "atnauthor", "author", "operator", "title", "subject", "keywords", "comment",
        "doccomm", "company", "category", "objdata", "result", "falt", "panose", "ftnsep", "ftnsepc",
        "aftnsep", "aftnsepc", "ftncn", "aftncn", "wgrffmtfilter", "passwordhash", "blipuid"};
    return names;
}

// Destinations that the reader understands after "\*".
const QSet<QString>& KnownStarredDestinations()
{
    // A starred word that is not listed here sends the rest of its group to Skip, so a destination
    // that should be read after "\*" has to be added.
    static const QSet<QString> names = {"fldrslt", "pntext", "listtext", "shptxt"};
    return names;
}

class RtfReader {
public:
    // Text and document are held by reference and must outlive the reader. One reader serves one
    // Read, since the position, the tables and the flags are not reset.
    RtfReader(const QString& text, QTextDocument& document)
        : FText(text), FDoc(document), FCursor(&document)
    {
    }

    // Reads the whole text; true when its groups closed properly.
    bool Read()
    {
        FDoc.clear();
        FCursor = QTextCursor(&FDoc);
        FCur = Group();
        int depth = 0;
        bool started = false;
        const int n = FText.size();
        while (FPos < n) {
            const QChar c = FText.at(FPos);
            if (c == QLatin1Char('{')) {
                ++FPos;
                // The text before the brace must go in with the formatting it was read under,
                // before the group can change it.
                FlushText();
                FStack.push_back(FCur);
                ++depth;
                started = true;
                FGroupStart = true;
                continue;
            }
            if (c == QLatin1Char('}')) {
                ++FPos;
                FlushText();
                // EndGroup compares the closing group with the enclosing one, so it has to run
                // before the stack is popped.
                EndGroup();
                if (FStack.empty()) {
                    depth = 0;
                    break;
                }
                FCur = FStack.back();
                FStack.pop_back();
                --depth;
                // The outermost group has closed: whatever follows it in the text is ignored.
                if (depth == 0)
                    break;
                FGroupStart = false;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                ReadControl();
                FGroupStart = false;
                continue;
            }
            ++FPos;
            // Raw line breaks only wrap the RTF source. They leave FGroupStart alone, so a
            // destination word on the line after "{" is still recognised.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            FGroupStart = false;
            AddChar(c);
        }
        FlushText();
        if (!FPendingParagraph)
            FCursor.setBlockFormat(BlockFormat());
        // Applied after the loop because \deff gives only an index, whose name comes later from
        // the font table. CharFormat leaves this family out of the text runs and relies on this
        // step.
        const auto def = FFonts.find(FDefaultFont);
        if (def != FFonts.end() && !def->name.isEmpty()) {
            QFont font = FDoc.defaultFont();
            font.setFamilies(QStringList{def->name});
            FDoc.setDefaultFont(font);
        }
        // Truncated text ends with depth above 0 and gives false, though the document keeps what
        // was read up to there.
        return started && depth == 0;
    }

private:
    void ReadControl()
    {
        ++FPos; // the backslash
        if (FPos >= FText.size())
            return;
        const QChar c = FText.at(FPos);
        // A backslash followed by anything but an ASCII letter is a symbol of one character,
        // without a number or a delimiting blank.
        if (!c.isLetter() || c.unicode() > 127) {
            ++FPos;
            ControlSymbol(c);
            return;
        }
        const int start = FPos;
        while (FPos < FText.size() && FText.at(FPos).unicode() < 128 && FText.at(FPos).isLetter())
            ++FPos;
        const QString word = FText.mid(start, FPos - start);
        bool hasParam = false;
        int param = 0;
        const int numStart = FPos;
        if (FPos < FText.size() && (FText.at(FPos) == QLatin1Char('-') || FText.at(FPos).isDigit())) {
            ++FPos;
            while (FPos < FText.size() && FText.at(FPos).isDigit())
                ++FPos;
            bool ok = false;
            // A lone "-" or a number too long for 64 bits fails here and the word counts as having
            // no parameter. Other values are clamped so that the cast to int cannot wrap.
            const qint64 v = FText.mid(numStart, FPos - numStart).toLongLong(&ok);
            if (ok) {
                hasParam = true;
                param = int(std::clamp<qint64>(v, -2147483647LL, 2147483647LL));
            }
        }
        // One blank ends the control word and is not text: "\fs20 x" gives word "fs", parameter 20
        // and the text "x". A second blank would be text.
        if (FPos < FText.size() && FText.at(FPos) == QLatin1Char(' '))
            ++FPos;
        ControlWord(word, hasParam, param);
    }

    void ControlSymbol(QChar c)
    {
        switch (c.toLatin1()) {
        case '\'': {
            const QString hex = FText.mid(FPos, 2);
            // Both digits are consumed even when they are not valid hex; near the end of the text
            // the step is shortened so that FPos never passes the end.
            FPos += std::min<int>(2, int(FText.size()) - FPos);
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (!ok)
                return;
            if (FCur.dest == Dest::FontTable) {
                FFontName += QChar(byte);
                return;
            }
            if (FCur.dest != Dest::Normal)
                return;
            if (FSkipChars > 0) {
                --FSkipChars;
                return;
            }
            FlushPendingCell();
            // Bytes are collected, not decoded one by one, because a character may need two of
            // them: in code page 932, \'82\'a0 is a single kana.
            FBytes.append(char(byte));
            return;
        }
        case '{':
        case '}':
        case '\\':
            AddChar(c);
            return;
        case '~':
            AddChar(QChar(0x00A0));
            return;
        case '_':
            AddChar(QChar(0x2011));
            return;
        case '-':
            return; // optional hyphen
        case '*':
            // Remembered for the next control word, which reads the flag and clears it.
            FIgnorable = true;
            return;
        case '\n':
        case '\r':
            // A backslash at a line end is a paragraph mark. With "\r\n" the "\r" makes the
            // paragraph and Read then skips the "\n", so only one is made.
            ControlWord(QStringLiteral("par"), false, 0);
            return;
        case '\t':
            AddChar(QLatin1Char('\t'));
            return;
        default:
            return;
        }
    }

    void ControlWord(const QString& word, bool hasParam, int param)
    {
        // Taken and cleared before any return, so that a "\*" affects just the one word after it.
        const bool ignorable = FIgnorable;
        FIgnorable = false;
        if (FCur.dest == Dest::Skip)
            return;
        const bool atGroupStart = FGroupStart;
        if (atGroupStart) {
            if (word == QLatin1String("fonttbl")) {
                FCur.dest = Dest::FontTable;
                return;
            }
            if (word == QLatin1String("colortbl")) {
                FCur.dest = Dest::ColorTable;
                FColorPart = QColor();
                FColorTouched = false;
                return;
            }
            if (SkippedDestinations().contains(word) || (ignorable && !KnownStarredDestinations().contains(word))) {
                FCur.dest = Dest::Skip;
                return;
            }
        } else if (ignorable && !KnownStarredDestinations().contains(word)) {
            FCur.dest = Dest::Skip;
            return;
        }
        if (FCur.dest == Dest::FontTable) {
            FontTableWord(word, hasParam, param);
            return;
        }
        if (FCur.dest == Dest::ColorTable) {
            ColorTableWord(word, param);
            return;
        }
        // Unicode fallback characters count control words too.
        if (FSkipChars > 0 && word != QLatin1String("u")) {
            --FSkipChars;
            return;
        }
        // A switch without a number means on: "\b" gives 1 and "\b0" gives 0. Words that read
        // param instead get 0 when the number is absent.
        const int p = hasParam ? param : 1;
        CharState& ch = FCur.ch;
        ParaState& pa = FCur.para;
        // Flushes before the change, so that in "ab\b cd" the "ab" goes in without bold. The flush
        // also decodes waiting bytes while their own font is still current.
        auto charChange = [&](auto apply) {
            FlushText();
            apply();
        };
        if (word == QLatin1String("par") || word == QLatin1String("sect") || word == QLatin1String("page")) {
            EndParagraph();
        } else if (word == QLatin1String("row")) {
            FPendingCell = false;
            EndParagraph();
        } else if (word == QLatin1String("cell") || word == QLatin1String("nestcell")) {
            FlushText();
            // Only notes the cell end. The tab is written when more text follows, and \row drops
            // the note, so "a\cell b\cell\row" gives "a", a tab and "b" with no tab at the end.
            FPendingCell = true;
        } else if (word == QLatin1String("line")) {
            // U+2028 breaks the line inside the block, so the text stays one paragraph with one
            // block format.
            AddChar(QChar(0x2028));
        } else if (word == QLatin1String("tab")) {
            AddChar(QLatin1Char('\t'));
        } else if (word == QLatin1String("u")) {
            const int code = param < 0 ? param + 65536 : param;
            AddChar(QChar(char16_t(code)));
            FSkipChars = ch.unicodeSkip;
        } else if (word == QLatin1String("uc")) {
            ch.unicodeSkip = std::max(0, param);
        } else if (word == QLatin1String("b")) {
            charChange([&] { ch.bold = p != 0; });
        } else if (word == QLatin1String("i")) {
            charChange([&] { ch.italic = p != 0; });
        } else if (word == QLatin1String("ulnone")) {
            charChange([&] { ch.underline = false; });
        } else if (word.startsWith(QLatin1String("ul")) && !word.startsWith(QLatin1String("ulc"))) {
            charChange([&] { ch.underline = p != 0; });
        } else if (word == QLatin1String("strike") || word == QLatin1String("striked")) {
            charChange([&] { ch.strike = p != 0; });
        } else if (word == QLatin1String("f")) {
            charChange([&] { ch.font = param; });
        } else if (word == QLatin1String("fs")) {
            charChange([&] { ch.halfPoints = param > 0 ? param : 24; });
        } else if (word == QLatin1String("cf")) {
            charChange([&] { ch.color = param; });
        } else if (word == QLatin1String("cb") || word == QLatin1String("highlight") || word == QLatin1String("chcbpat")) {
            charChange([&] { ch.back = param; });
        } else if (word == QLatin1String("super")) {
            charChange([&] { ch.vertical = 1; });
        } else if (word == QLatin1String("sub")) {
            charChange([&] { ch.vertical = 2; });
        } else if (word == QLatin1String("nosupersub")) {
            charChange([&] { ch.vertical = 0; });
        } else if (word == QLatin1String("plain")) {
            charChange([&] {
                const int skip = ch.unicodeSkip;
                ch = CharState();
                ch.unicodeSkip = skip;
            });
        } else if (word == QLatin1String("pard")) {
            // Paragraph words need no flush: EndParagraph reads these values at the paragraph
            // mark, so the last setting before it counts for the whole paragraph.
            pa = ParaState();
        } else if (word == QLatin1String("ql")) {
            pa.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("qr")) {
            pa.alignment = Qt::AlignRight;
        } else if (word == QLatin1String("qc")) {
            pa.alignment = Qt::AlignHCenter;
        } else if (word == QLatin1String("qj")) {
            pa.alignment = Qt::AlignJustify;
        } else if (word == QLatin1String("li")) {
            pa.leftIndent = param;
        } else if (word == QLatin1String("ri")) {
            pa.rightIndent = param;
        } else if (word == QLatin1String("fi")) {
            pa.firstIndent = param;
        } else if (word == QLatin1String("sb")) {
            pa.spaceBefore = param;
        } else if (word == QLatin1String("sa")) {
            pa.spaceAfter = param;
        } else if (word == QLatin1String("tx")) {
            // Tab stops add up until \pard clears them.
            pa.tabs.append(param);
        } else if (word == QLatin1String("ansicpg")) {
            // Used for fonts whose character set names no code page of its own.
            FCodePage = param;
        } else if (word == QLatin1String("mac")) {
            FCodePage = 10000;
        } else if (word == QLatin1String("pc")) {
            FCodePage = 437;
        } else if (word == QLatin1String("pca")) {
            FCodePage = 850;
        } else if (word == QLatin1String("deff")) {
            FDefaultFont = param;
        } else if (word == QLatin1String("emdash")) {
            AddChar(QChar(0x2014));
        } else if (word == QLatin1String("endash")) {
            AddChar(QChar(0x2013));
        } else if (word == QLatin1String("lquote")) {
            AddChar(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            AddChar(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            AddChar(QChar(0x201C));
        } else if (word == QLatin1String("rdblquote")) {
            AddChar(QChar(0x201D));
        } else if (word == QLatin1String("bullet")) {
            AddChar(QChar(0x2022));
        } else if (word == QLatin1String("emspace")) {
            AddChar(QChar(0x2003));
        } else if (word == QLatin1String("enspace")) {
            AddChar(QChar(0x2002));
        } else if (word == QLatin1String("qmspace")) {
            AddChar(QChar(0x2005));
        }
        // Anything else is formatting this reader does not keep.
    }

    void FontTableWord(const QString& word, bool hasParam, int param)
    {
        if (word == QLatin1String("f") && hasParam) {
            // Stores an entry that had no closing ";" before the next begins. CommitFont also
            // resets the character set, so \fcharset has to come after \f.
            CommitFont();
            FFontIndex = param;
        } else if (word == QLatin1String("fcharset")) {
            FFontCharset = param;
        }
    }

    void ColorTableWord(const QString& word, int param)
    {
        // Parts that are not given count as 0, so "\red255;" is pure red.
        if (!FColorPart.isValid())
            FColorPart = QColor(0, 0, 0);
        const int v = std::clamp(param, 0, 255);
        if (word == QLatin1String("red"))
            FColorPart.setRed(v);
        else if (word == QLatin1String("green"))
            FColorPart.setGreen(v);
        else if (word == QLatin1String("blue"))
            FColorPart.setBlue(v);
        else
            return;
        // Reached only for the three colour parts; an entry holding other words alone stays
        // automatic.
        FColorTouched = true;
    }

    void CommitFont()
    {
        // Without a \f number there is nothing to store and the name is dropped. A repeated number
        // replaces the earlier entry.
        if (FFontIndex >= 0) {
            QString name = FFontName.trimmed();
            if (name.endsWith(QLatin1Char(';')))
                name.chop(1);
            FFonts[FFontIndex] = FontEntry{name.trimmed(), FFontCharset};
        }
        FFontIndex = -1;
        FFontName.clear();
        FFontCharset = 0;
    }

    void EndGroup()
    {
        const Dest ending = FCur.dest;
        // The enclosing destination tells the end of the whole table from the end of one "{\f0
        // Arial;}" entry. Inside the table only an entry that has a number and a name still
        // waiting is stored.
        const Dest outer = FStack.empty() ? Dest::Normal : FStack.back().dest;
        if (ending == Dest::FontTable && outer != Dest::FontTable)
            CommitFont();
        else if (ending == Dest::FontTable && FFontIndex >= 0 && !FFontName.trimmed().isEmpty())
            CommitFont();
    }

    void AddChar(QChar c)
    {
        switch (FCur.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTable:
            if (c == QLatin1Char(';'))
                CommitFont();
            else
                FFontName += c;
            return;
        case Dest::ColorTable:
            if (c == QLatin1Char(';')) {
                // The position in the list is the number used by \cf, so empty entries must be
                // added too. ";\red255\green0\blue0;" gives an invalid colour at 0, meaning
                // automatic, and red at 1.
                FColors.append(FColorTouched ? FColorPart : QColor());
                FColorPart = QColor();
                FColorTouched = false;
            }
            return;
        case Dest::Normal:
            break;
        }
        if (FSkipChars > 0) {
            --FSkipChars;
            return;
        }
        // The order keeps the reading order: first the tab of a finished cell, then bytes still
        // waiting, then this character.
        FlushPendingCell();
        DecodeBytes();
        FPendingText += c;
    }

    void FlushPendingCell()
    {
        if (FPendingCell) {
            FPendingCell = false;
            DecodeBytes();
            FPendingText += QLatin1Char('\t');
        }
    }

    int CodePageOfFont(int font) const
    {
        // A font of -1 stands for the \deff font. A number missing from the table falls back to
        // the document's code page, as does a character set that maps to 0; set 204 gives 1251.
        const auto it = FFonts.find(font < 0 ? FDefaultFont : font);
        if (it == FFonts.end())
            return FCodePage;
        const int cp = CodePageOfCharset(it->charset);
        return cp == 0 ? FCodePage : cp;
    }

    void DecodeBytes()
    {
        if (FBytes.isEmpty())
            return;
        // Uses the current font, so it must run before ch.font changes or a group is left.
        FPendingText += DecodeCodePage(FBytes, CodePageOfFont(FCur.ch.font));
        FBytes.clear();
    }

    QTextCharFormat CharFormat() const
    {
        const CharState& ch = FCur.ch;
        QTextCharFormat f;
        // Text in the default font carries no family of its own: the document's default font holds it.
        const auto it = FFonts.find(ch.font);
        if (ch.font >= 0 && ch.font != FDefaultFont && it != FFonts.end() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
        // Division by 2.0 keeps half sizes: \fs17 is 8.5 pt.
        f.setFontPointSize(ch.halfPoints / 2.0);
        f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(ch.italic);
        f.setFontUnderline(ch.underline);
        f.setFontStrikeOut(ch.strike);
        // Index 0 and numbers outside the table set no colour, so the text keeps the default one.
        if (ch.color > 0 && ch.color < FColors.size() && FColors[ch.color].isValid())
            f.setForeground(FColors[ch.color]);
        if (ch.back > 0 && ch.back < FColors.size() && FColors[ch.back].isValid())
            f.setBackground(FColors[ch.back]);
        if (ch.vertical == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (ch.vertical == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return f;
    }

    QTextBlockFormat BlockFormat() const
    {
        const ParaState& pa = FCur.para;
        QTextBlockFormat f;
        f.setAlignment(pa.alignment);
        // A twip is 1/1440 inch, which makes 15 twips a pixel at 96 dpi: \li720 gives a margin of
        // 48.
        f.setLeftMargin(pa.leftIndent / 15.0);
        f.setRightMargin(pa.rightIndent / 15.0);
        f.setTextIndent(pa.firstIndent / 15.0);
        f.setTopMargin(pa.spaceBefore / 15.0);
        f.setBottomMargin(pa.spaceAfter / 15.0);
        if (!pa.tabs.isEmpty()) {
            QList<QTextOption::Tab> tabs;
            for (int t : pa.tabs)
                tabs.append(QTextOption::Tab(t / 15.0, QTextOption::LeftTab));
            f.setTabPositions(tabs);
        }
        return f;
    }

    void FlushText()
    {
        // Comes first, so that a run made only of escaped bytes is not taken for empty.
        DecodeBytes();
        if (FPendingText.isEmpty())
            return;
        // The block owed since the last paragraph mark is opened now that there is text for it.
        if (FPendingParagraph) {
            FCursor.insertBlock();
            FCursor.setBlockFormat(BlockFormat());
            FPendingParagraph = false;
        }
        FCursor.insertText(FPendingText, CharFormat());
        FPendingText.clear();
    }

    // A paragraph mark closes the current paragraph; the next one is opened only when something
    // follows, so that the document's closing mark adds no empty paragraph.
    void EndParagraph()
    {
        FlushText();
        // Still set after the flush only when no text came since the last mark, which means an
        // empty paragraph. In "a\par\par b" the second \par inserts the empty block and "b" then
        // opens a third.
        if (FPendingParagraph) {
            FCursor.insertBlock();
            FCursor.setCharFormat(CharFormat());
        }
        FCursor.setBlockFormat(BlockFormat());
        // A paragraph without text has no run to carry the font size, so the block itself gets the
        // format.
        FCursor.setBlockCharFormat(CharFormat());
        FPendingParagraph = true;
    }

    const QString& FText;
    QTextDocument& FDoc;
    QTextCursor FCursor;
    int FPos = 0;
    std::vector<Group> FStack;
    Group FCur;
    bool FGroupStart = false;
    bool FIgnorable = false;
    int FSkipChars = 0;
    // A paragraph mark was read but the next block is not open yet.
    bool FPendingParagraph = false;
    bool FPendingCell = false;
    QString FPendingText;
    // Undecoded \'hh bytes. They follow FPendingText in reading order, so they must be decoded
    // before anything is added to it.
    QByteArray FBytes;
    int FCodePage = 1252;
    int FDefaultFont = 0;
    QMap<int, FontEntry> FFonts;
    int FFontIndex = -1;
    int FFontCharset = 0;
    QString FFontName;
    QList<QColor> FColors;
    QColor FColorPart;
    bool FColorTouched = false;
};

} // namespace

bool IsRtf(const QString& stored)
{
    int i = 0;
    while (i < stored.size() && stored.at(i).isSpace())
        ++i;
    // Compares the prefix only, so any version number after it is accepted. Empty text and text of
    // blanks alone give false.
    return stored.mid(i, 5) == QLatin1String("{\\rtf");
}

bool RtfToDocument(const QString& stored, QTextDocument& document)
{
    if (!IsRtf(stored)) {
        document.setPlainText(stored);
        return false;
    }
    RtfReader reader(stored, document);
    const bool complete = reader.Read();
    // Text recovered from damaged RTF is kept and only the result is false. The raw stored text is
    // shown when nothing but blanks could be read.
    if (!complete && document.toPlainText().trimmed().isEmpty())
        document.setPlainText(stored);
    return complete;
}

QString RtfToPlainText(const QString& stored)
{
    // Plain text is returned without passing through a document, so its line ends and special
    // blanks stay as stored.
    if (!IsRtf(stored))
        return stored;
    QTextDocument doc;
    RtfToDocument(stored, doc);
    // toPlainText turns block ends and U+2028 line breaks into "\n" and non-breaking spaces into
    // ordinary ones.
    return doc.toPlainText();
}
