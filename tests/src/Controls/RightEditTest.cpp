/*
 * Drives a numeric edit box with simulated keys and focus changes, then checks its text and its
 * parsed value. The fixture builds a fresh form for each test, with a second box to take the
 * focus. Number and currency formats come from the global FormatSettings, which is reset before
 * and after a test so that changes do not leak into the next.
 */
#include "src/Controls/RightEdit.h"
#include "tests/src/Controls/ControlsFixture.h"

#include <QApplication>
#include <QTest>

namespace {

// A form with the numeric box "edRate" and a second box to move the focus to.
class RightEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        form = std::make_unique<TForm>(nullptr, QStringLiteral("RateForm"));
        // Both boxes are created with the form as owner, so the raw pointers are not deleted here
        // and are invalid once the form is reset.
        edit = new TRightEdit(form.get(), QStringLiteral("edRate"));
        other = new TEdit(form.get(), QStringLiteral("edNext"));
        other->SetTop(40);
        form->Show();
        // Qt gives keyboard focus to a widget in the active window, and the focus checks depend on
        // that.
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        form.reset();
        ResetFormatSettings();
    }
    TRightEdit* Box() { return FindControl<TRightEdit>(form.get(), QStringLiteral("edRate")); }

    std::unique_ptr<TForm> form;
    TRightEdit* edit = nullptr;
    TEdit* other = nullptr;
};

} // namespace

TEST_F(RightEditTest, KeysOutsideTheKindAndTheRangeAreRefused)
{
    struct Case {
        const char* what;
        tedtType type;
        // Both at 0 means no range, which is why 99999 is accepted in one of the cases.
        double min, max;
        int precision;
        bool negatives, wrap;
        const char* start; // the text before typing, the caret at its end
        // Sent one key at a time, so a refused key drops out and the later ones still count:
        // "a1b2.3" leaves 123.
        const char* typed;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"digits only", edtInteger, 0, 0, 0, false, true, "", "a1b2.3", "123", 123},
        {"no minus without negatives", edtInteger, 0, 0, 0, false, true, "", "-5", "5", 5},
        {"a minus at the start", edtInteger, 0, 0, 0, true, true, "", "-5", "-5", -5},
        {"no minus after a digit", edtInteger, 0, 0, 0, true, true, "", "5-", "5", 5},
        {"past the maximum wraps to the minimum", edtInteger, 1, 10, 0, false, true, "5", "0", "1", 1},
        {"without wrapping the default comes back", edtInteger, 1, 10, 0, false, false, "5", "0", "3", 3},
        {"any non-negative value without a range", edtInteger, 0, 0, 0, false, true, "", "99999", "99999", 99999},
        {"two decimals", edtFloat, 0, 0, 2, false, true, "", "1.234", "1.23", 1.23},
        {"one decimal separator", edtFloat, 0, 0, 2, false, true, "", "1.2.3", "1.23", 1.23},
        {"no separator without decimals", edtFloat, 0, 0, 0, false, true, "", "7.5", "75", 75},
        {"out of range without wrapping gives the default", edtFloat, 0, 100, 1, false, false, "", "150", "3.0", 3},
    };
    // The cases share one box, so each sets all the properties it depends on, or the previous case
    // would show through.
    for (const Case& c : cases) {
        TRightEdit* box = Box();
        box->SetNegs(c.negatives);
        box->SetedtType(c.type);
        box->SetMin(c.min);
        box->SetMax(c.max);
        box->SetPrecision(c.precision);
        box->EdtIncrementWrapAround = c.wrap;
        // The default is shown at the box's precision. With one decimal and a maximum of 100,
        // typing "150" is accepted up to 15, then 150 is out of range and the text becomes "3.0".
        box->SetDefaultText(QStringLiteral("3"));
        box->setFocus();
        box->SetText(QString::fromLatin1(c.start));
        // Typing has to append: with the caret after "5", a 0 makes 50, which is above 10 and
        // wraps to 1.
        box->setCursorPosition(int(box->Text().size()));
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.text)) << c.what;
        EXPECT_DOUBLE_EQ(box->Value(), c.value) << c.what;
    }
}

TEST_F(RightEditTest, ARefusedKeyWrapsTheValueAndSelectsTheText)
{
    edit->SetMin(1);
    edit->SetMax(10);
    edit->setFocus();
    edit->SetValue(5);
    edit->setCursorPosition(1);
    // The key would make 50, so the value wraps to the minimum of 1. Wrapping is not switched on
    // here; the test relies on it being the default.
    QTest::keyClick(edit, Qt::Key_0);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));
    EXPECT_EQ(edit->SelLength(), 1) << "the whole text is selected for the next key";
    EXPECT_EQ(edit->ValueasInt(), 1);
}

TEST_F(RightEditTest, MoneyIsShownWithTheCurrencySettings)
{
    edit->SetedtType(edtFloat);
    edit->SetPrecision(2);
    edit->SetValue(3.14159);
    EXPECT_EQ(edit->Text(), QStringLiteral("3.14"));
    // Switching the property reformats the value already in the box, with no new SetValue.
    edit->SetShowMoney(true);
    EXPECT_EQ(edit->Text(), QStringLiteral("$3.14"));

    edit->SetNegs(true);
    edit->SetPrecision(3);
    edit->SetValue(-5);
    EXPECT_EQ(edit->Text(), QStringLiteral("-$5.000")) << "the minus sign leads";

    // Other settings: the symbol after the number, comma decimals and point thousands.
    FormatSettings.CurrencyString = QStringLiteral("\u20ac");
    // Format 3 puts the symbol after the number with a space between; negative format 8 does the
    // same with a leading minus.
    FormatSettings.CurrencyFormat = 3;
    FormatSettings.NegCurrFormat = 8;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    edit->SetPrecision(2);
    // The value is set after the settings change because the text is built from the settings in
    // force at that moment.
    edit->SetValue(1234.5);
    EXPECT_EQ(edit->Text(), QStringLiteral("1.234,50 \u20ac"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    edit->SetValue(-2.25);
    EXPECT_EQ(edit->Text(), QStringLiteral("-2,25 \u20ac"));
    EXPECT_DOUBLE_EQ(edit->GetValuefromText(QStringLiteral("1.234,50 \u20ac")), 1234.5);
    // Parsing follows the current settings too, so the dollar text needs the defaults back, with
    // the comma as thousands separator again.
    ResetFormatSettings();
    EXPECT_DOUBLE_EQ(edit->GetValuefromText(QStringLiteral("$1,234.50")), 1234.5);

    // Every form of a negative amount the currency settings may give reads back as negative.
    for (int format = 0; format <= 15; ++format) {
        FormatSettings.NegCurrFormat = format;
        edit->SetPrecision(2);
        edit->SetValue(-1234.5);
        EXPECT_DOUBLE_EQ(edit->Value(), -1234.5) << "negative currency format " << format << ": " << edit->Text().toStdString();
        EXPECT_DOUBLE_EQ(edit->GetValuefromText(edit->Text()), -1234.5) << "format " << format;
        edit->SetPrecision(3);
        edit->SetValue(-5);
        EXPECT_DOUBLE_EQ(edit->Value(), -5) << "format " << format << ": " << edit->Text().toStdString();
    }
    ResetFormatSettings();
    // Parentheses mark a negative amount, and so does a minus after the symbol, whatever layout
    // the settings currently select.
    EXPECT_DOUBLE_EQ(edit->GetValuefromText(QStringLiteral("(12.5)")), -12.5);
    EXPECT_DOUBLE_EQ(edit->GetValuefromText(QStringLiteral("12.5 $-")), -12.5);

    // Money on a whole-number box makes it a decimal box of two places.
    TRightEdit count(form.get(), QStringLiteral("edCount"));
    // The new box is left at its default kind and precision, so the changes checked below come
    // from this call.
    count.SetShowMoney(true);
    EXPECT_EQ(count.edtType(), edtFloat);
    EXPECT_EQ(count.EdtPrecision(), 2);
    count.SetValue(12);
    EXPECT_EQ(count.Text(), QStringLiteral("$12.00"));
}

TEST_F(RightEditTest, ArrowsStepTheValueAndWrapAtTheRange)
{
    edit->SetMin(1);
    edit->SetMax(10);
    edit->EdtLargeChange = 5;
    edit->setFocus();
    edit->SetValue(10);
    // One step up from 10 gives 11, which is past the maximum and wraps to 1.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->Value(), 1);
    // Control uses the large change of 5, so 1 becomes 6.
    QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(edit->Value(), 6);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->Value(), 5);
    EXPECT_EQ(edit->Text(), QStringLiteral("5"));

    TRightEdit plain(form.get(), QStringLiteral("edPlain"));
    plain.SetValue(0);
    plain.setFocus();
    // With no range there is nothing to wrap to, and negatives are off by default, so the value
    // stays at 0.
    QTest::keyClick(&plain, Qt::Key_Down);
    EXPECT_EQ(plain.Value(), 0) << "no step below zero without negatives";
}

TEST_F(RightEditTest, LeavingAnEmptyBoxPutsTheDefaultBack)
{
    int exits = 0;
    int changes = 0;
    edit->OnExit = [&](TObject*) { ++exits; };
    edit->SetedtType(edtFloat);
    edit->SetPrecision(1);
    edit->SetDefaultText(QStringLiteral("1.5"));
    // Attached after the default text is set, so the setup does not count as a change.
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->setFocus();
    edit->selectAll();
    // Deleting the selection leaves the box empty while it has the focus; the default comes back
    // when the focus leaves.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QString());
    EXPECT_GT(changes, 0);
    other->setFocus();
    EXPECT_EQ(edit->Text(), QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
    EXPECT_EQ(exits, 0) << "leaving an empty box fires no exit";

    // Enter moves on, firing the exit for the key and again as the focus leaves.
    edit->setFocus();
    // The box now holds "1.5", so the exit event does fire, unlike when it was left empty.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 2);

    // With blanks allowed the box stays empty.
    edit->SetAllowBlank(true);
    edit->setFocus();
    edit->SetText(QString());
    other->setFocus();
    EXPECT_EQ(edit->Text(), QString());
}

TEST_F(RightEditTest, TextKindsCapitaliseWordsAndTakeLettersOnly)
{
    edit->SetedtType(edtString);
    edit->SetAlignment(taLeftJustify);
    edit->SetCapWords(true);
    edit->setFocus();
    edit->SetText(QString());
    QTest::keyClicks(edit, QStringLiteral("red gum flat"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Red Gum Flat"));

    edit->SetCapWords(false);
    edit->SetText(QStringLiteral("river red gum"));
    edit->SetCapWords(false);
    EXPECT_EQ(edit->Text(), QStringLiteral("River Red Gum")) << "writing the property capitalises either way";

    edit->SetedtType(edtAtoZ);
    edit->SetText(QString());
    // The digit, the hyphen and the space are dropped, and the letters keep their case because
    // capitalising is off.
    QTest::keyClicks(edit, QStringLiteral("ab1c-d e"));
    EXPECT_EQ(edit->Text(), QStringLiteral("abcde"));
    // Backspace is not a letter but must still get through the letter filter, or typed text could
    // not be corrected.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QStringLiteral("abcd"));

    // Matches do not overlap: "aaaa" holds "aa" twice, not three times, and the single "a" after
    // the space does not count.
    EXPECT_EQ(TRightEdit::StrCount(QStringLiteral("aa"), QStringLiteral("aaaa a")), 2);
    // A space starts a new word but an apostrophe does not, so the h stays small. The double space
    // is kept.
    EXPECT_EQ(TRightEdit::StrCap(QStringLiteral("o'hara  creek")), QStringLiteral("O'hara  Creek"));
}
