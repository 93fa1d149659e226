/*
 * Checks the mask reader at two levels: directly, by giving TPictureMask a whole text and
 * comparing the status and the shaped text, and through a QLineEdit whose TPictureValidator sees
 * one key at a time. Two mask syntaxes are covered, pictures and edit masks with
 * semicolon-separated fields, and the class tells them apart from the mask itself. Edit masks also
 * read the global FormatSettings, so the tests that depend on separators reset it first or rely on
 * an earlier test having restored it.
 */
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/PictureMask.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The masks the forms give their edits.
const char* const WordCaps = "*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}],#,@]";
const char* const WordCapsShort = "*[![*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]";
// Here & accepts a letter only, where ! in the two masks above accepts any character and
// capitalises a letter. So "a+b" stops at the plus sign, while in "north-east" the hyphen passes
// as the start of a new word and the e after it stays small.
const char* const LetterWords = "*[&[*?]*[{#, ,.,;,,;;,:,;[,;],(,),}]]";
const char* const ShortName = "&*?*#";
const char* const Percent = "#[#][#]";
// The point stands outside the brackets and is therefore required: "123" is only partial. A fourth
// digit no longer fits before the point, so "1234" becomes "123.4".
const char* const Decimal = "[#[#[#]]].[#[#[#]]]";
const char* const Latitude = "##\u00b0 ##' ##.### \"";
// 9 is an optional digit and 0 a required one. In "123:00" the 12 fills the hours and the 3 brings
// in the separator, giving "12:3"; the colon that follows can't be a minute digit, so the text is
// invalid there.
const char* const TimeOfDay = "!90:00;1;_";
const char* const TimeAmPm = "!90:00>LL;1;_";
// With optional places only, even the empty text is complete.
const char* const Receipt = "999999;0;_";

// One row of the table: for an invalid text, shaped is the part accepted before the first
// character that didn't fit.
struct Case {
    const char* mask;
    const char* typed;
    TPictureMask::TStatus status;
    const char* shaped; // what the edit shows after typing, as far as the mask took the text
};

// Turns the status into a word, so that a failed comparison prints "partial" rather than a number.
const char* StatusName(TPictureMask::TStatus s)
{
    return s == TPictureMask::msComplete ? "complete" : s == TPictureMask::msPartial ? "partial" : "invalid";
}

} // namespace

TEST(PictureMask, MasksOfTheFormsReadTypedTexts)
{
    using M = TPictureMask;
    // The time rows expect a colon, which comes from the global settings.
    ResetFormatSettings();
    const Case cases[] = {
        // Every word begins with a capital; anything may be typed.
        {WordCaps, "red gum", M::msComplete, "Red Gum"},
        {WordCaps, "o'brien's paddock", M::msComplete, "O'brien's Paddock"},
        {WordCaps, "12 mile (north)", M::msComplete, "12 Mile (North)"},
        {WordCaps, "", M::msComplete, ""},
        {WordCapsShort, "north-east dam", M::msComplete, "North-east Dam"},
        // Words must start with a letter; only letters, digits, blanks and . , ; : [ ] ( ) pass.
        {LetterWords, "dam 2", M::msComplete, "Dam 2"},
        {LetterWords, "a+b", M::msInvalid, "A"},
        {LetterWords, "1st", M::msInvalid, ""},
        {LetterWords, "bore; (old)", M::msComplete, "Bore; (Old)"},
        // A capital letter, letters, then digits.
        {ShortName, "nitrogen12", M::msComplete, "Nitrogen12"},
        {ShortName, "n1a", M::msInvalid, "N1"},
        {ShortName, "2n", M::msInvalid, ""},
        // One to three digits.
        {Percent, "", M::msPartial, ""},
        {Percent, "7", M::msComplete, "7"},
        {Percent, "100", M::msComplete, "100"},
        {Percent, "1000", M::msInvalid, "100"},
        {Percent, "1a", M::msInvalid, "1"},
        {"#[#]", "42", M::msComplete, "42"},
        {"##", "5", M::msPartial, "5"},
        {"####", "2024", M::msComplete, "2024"},
        // Up to three digits and decimals; the point is filled in when a fourth digit comes.
        {Decimal, "12.5", M::msComplete, "12.5"},
        {Decimal, "123", M::msPartial, "123"},
        {Decimal, "1234", M::msComplete, "123.4"},
        {Decimal, "1.2345", M::msInvalid, "1.234"},
        // Literals in a row are filled in together.
        {Latitude, "123015123", M::msPartial, "12\u00b0 30' 15.123"},
        {Latitude, "12\u00b0 30' 15.123 \"", M::msComplete, "12\u00b0 30' 15.123 \""},
        // Edit masks: optional and required digits, the time separator filled in.
        {TimeOfDay, "9:30", M::msComplete, "9:30"},
        {TimeOfDay, "12:05", M::msComplete, "12:05"},
        {TimeOfDay, "0930", M::msComplete, "09:30"},
        {TimeOfDay, "9", M::msPartial, "9"},
        {TimeOfDay, "9:3a", M::msInvalid, "9:3"},
        {TimeOfDay, "123:00", M::msInvalid, "12:3"},
        {TimeAmPm, "9:30pm", M::msComplete, "9:30PM"},
        {TimeAmPm, "9:30p1", M::msInvalid, "9:30P"},
        {Receipt, "", M::msComplete, ""},
        {Receipt, "12345", M::msComplete, "12345"},
        {Receipt, "12a", M::msInvalid, "12"},
        {Receipt, "1234567", M::msInvalid, "123456"},
        // No mask: anything.
        {"", "any text; at all", M::msComplete, "any text; at all"},
    };
    for (const Case& c : cases) {
        // The latitude mask and its texts hold a degree sign, which takes more than one byte in
        // UTF-8, so mask, typed text and expected text are all decoded as UTF-8.
        const TPictureMask mask(QString::fromUtf8(c.mask));
        QString shaped;
        const TPictureMask::TStatus status = mask.Check(QString::fromUtf8(c.typed), &shaped);
        // The status and the shaped text are checked separately and without stopping, so one bad
        // row reports both and the later rows still run.
        EXPECT_STREQ(StatusName(status), StatusName(c.status)) << c.mask << " <- \"" << c.typed << "\"";
        EXPECT_EQ(shaped, QString::fromUtf8(c.shaped)) << c.mask << " <- \"" << c.typed << "\"";
    }
}

TEST(PictureMask, EditMasksFollowTheFormatSettingsAndStoreTheirLiteralsWhenAsked)
{
    ResetFormatSettings();
    // The colon in the mask stands for the time separator in force, so "0930" has to come out with
    // a dot here.
    FormatSettings.TimeSeparator = QLatin1Char('.');
    EXPECT_EQ(TPictureMask(QString::fromLatin1(TimeOfDay)).StoredText(QStringLiteral("0930")), QStringLiteral("09.30"));
    // Puts the colon back before going on: the edit test further down expects "09:45" and doesn't
    // reset the settings itself.
    ResetFormatSettings();
    // The two masks differ only in the middle field: 1 stores the literals with the text, 0 drops
    // them. With 0, "1203" and "12/03" are both stored as "1203".
    const TPictureMask saved(QStringLiteral("00/00;1;_"));
    const TPictureMask bare(QStringLiteral("00/00;0;_"));
    EXPECT_EQ(saved.Syntax(), TPictureMask::psEditMask);
    EXPECT_TRUE(saved.SaveLiterals());
    EXPECT_FALSE(bare.SaveLiterals());
    EXPECT_EQ(saved.StoredText(QStringLiteral("1203")), QStringLiteral("12/03"));
    EXPECT_EQ(bare.StoredText(QStringLiteral("1203")), QStringLiteral("1203"));
    EXPECT_EQ(bare.StoredText(QStringLiteral("12/03")), QStringLiteral("1203"));
    // An optional place may hold a blank, as a fixed-width value does.
    EXPECT_TRUE(TPictureMask(QString::fromLatin1(TimeOfDay)).IsComplete(QStringLiteral(" 9:30")));
    EXPECT_EQ(TPictureMask(QString::fromLatin1(WordCaps)).Syntax(), TPictureMask::psPicture);
}

TEST(PictureMask, MasksThatCannotBeReadAreRefusedByName)
{
    // The samples include unbalanced brackets, an unclosed group, a repeat with nothing to repeat
    // and broken edit mask fields. The constructor itself must throw, since no other call is made
    // on the mask.
    for (const char* bad : {"[#", "#]", "{#,?", "*", "ab;", "00\\;1;_"}) {
        try {
            TPictureMask mask{QString::fromLatin1(bad)};
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EConvertError& e) {
            // The message must quote the mask, so that whoever reads the error can find the faulty
            // one.
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(bad))) << e.Message().toStdString();
        }
    }
}

TEST(PictureMask, AnEditRefusesKeysOutsideTheMaskAndShapesWhatIsTyped)
{
    struct Typing {
        const char* mask;
        const char* keys;
        const char* text;
        bool acceptable;
    };
    // A refused key leaves the text as it was and typing goes on: in "1x234" the x is dropped, 1,
    // 2 and 3 fill the places, and the 4 has no place left.
    for (const Typing t : {Typing{WordCaps, "red gum", "Red Gum", true},
             Typing{Percent, "1x234", "123", true},
             Typing{Decimal, "1234", "123.4", true},
             Typing{LetterWords, "+dam", "Dam", true},
             Typing{TimeOfDay, "93", "93", false},
             Typing{TimeOfDay, "0945", "09:45", true}}) {
        QLineEdit edit;
        // The edit is the validator's parent and deletes it at the end of each round, so there is
        // no delete here.
        auto* validator = new TPictureValidator(QString::fromUtf8(t.mask), &edit);
        edit.setValidator(validator);
        edit.show();
        QTest::keyClicks(&edit, QString::fromLatin1(t.keys));
        EXPECT_EQ(edit.text(), QString::fromLatin1(t.text)) << t.mask << " <- " << t.keys;
        // "93" may stand in the edit while typing but isn't acceptable input, because the minutes
        // are still missing.
        EXPECT_EQ(edit.hasAcceptableInput(), t.acceptable) << t.mask << " <- " << t.keys;
    }
}
