// The input dialogs, driven offscreen through the modal seam.

#include "Shared/Shell/InputForm.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Queues what the user will do on a TTestScript, then calls the dialog function, which returns
// once the scripted button has closed the dialog. The expectation has to be queued before the
// call, because the dialog is modal and the callback given to Do runs while it is open. The
// dialog's contents are therefore checked inside the callback, and the return value and the
// by-reference text after the call. InputOf gives the callbacks the typed form; a form of another
// class makes the reference cast throw std::bad_cast.
TInputForm& InputOf(TForm& f)
{
    return dynamic_cast<TInputForm&>(f);
}

// Types the text into the field of the dialog.
std::function<void(TForm&)> Type(const QString& text)
{
    // The text is captured by value, because the callback runs later, when the dialog opens, and
    // the argument may be gone by then.
    return [text](TForm& f) {
        TEdit* field = InputOf(f).edInput;
        field->setFocus();
        SimulateTyping(field, text);
    };
}

} // namespace

TEST(InputDialogs, TypedTextIsTakenOnOKOnly)
{
    TTestScript script;
    QString value = QStringLiteral("old");
    script.ExpectForm(QStringLiteral("InputForm")).WithCaption(QStringLiteral("Information Required...")).Do([](TForm& f) {
        EXPECT_EQ(InputOf(f).edInput->Text(), QStringLiteral("old"));
        EXPECT_EQ(InputOf(f).lbPrompt->Caption(), QStringLiteral("Code"));
        // Emptying the prefilled field first makes the result exactly what is typed, however
        // typing treats the old text.
        InputOf(f).edInput->SetText(QString());
        Type(QStringLiteral("new code"))(f);
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(InputText(QStringLiteral("Code"), QStringLiteral("--"), value));
    EXPECT_EQ(value, QStringLiteral("new code"));

    script.ExpectForm(QStringLiteral("InputForm")).Do(Type(QStringLiteral(" more"))).Click(QStringLiteral("Cancel"));
    EXPECT_FALSE(InputText(QStringLiteral("Code"), QStringLiteral("--"), value));
    EXPECT_EQ(value, QStringLiteral("new code")) << "Cancel leaves the value";
}

TEST(InputDialogs, MasksAndRejectedCharacters)
{
    TTestScript script;
    QString value;
    // "--": any text of any length, except the rejected characters and those above code 128.
    script.ExpectForm(QStringLiteral("InputForm")).Do(Type(QStringLiteral("a;b.c/d") + QChar(200) + QChar(0xE9) + QStringLiteral("~e\"f")))
        .Click(QStringLiteral("OK"));
    // The semicolon, dot, slash and double quote are rejected, codes 200 and 233 lie above 128,
    // and ~ (126) stays below it, which leaves abcd~ef.
    EXPECT_TRUE(InputText(QStringLiteral("Name"), QStringLiteral("--"), value));
    EXPECT_EQ(value, QStringLiteral("abcd~ef"));

    // The caller's own rejected set replaces the default one.
    script.ExpectForm(QStringLiteral("InputForm")).Do(Type(QStringLiteral("a.b-c"))).Click(QStringLiteral("OK"));
    // The last argument is the rejected set. With the hyphen alone in it the dot passes, so a.b-c
    // gives a.bc; the earlier value abcd~ef leaves no trace, as typing has replaced it.
    EXPECT_TRUE(InputText(QStringLiteral("Name"), QStringLiteral("--"), value, QString(), false, false, QString(), QStringLiteral("-")));
    EXPECT_EQ(value, QStringLiteral("a.bc"));

    // The default mask capitalises every word.
    script.ExpectForm(QStringLiteral("InputForm")).Do(Type(QStringLiteral("north creek"))).Click(QStringLiteral("OK"));
    EXPECT_TRUE(InputText(QStringLiteral("Paddock"), QString(), value));
    EXPECT_EQ(value, QStringLiteral("North Creek"));
}

TEST(InputDialogs, LimitedTextStartsEmptyAndKeepsToItsLength)
{
    TTestScript script;
    QString value = QStringLiteral("ignored");
    script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
        EXPECT_TRUE(InputOf(f).edInput->Text().isEmpty()) << "the incoming value is not shown";
        Type(QStringLiteral("abcdefgh"))(f);
    }).Click(QStringLiteral("OK"));
    // Eight letters are typed against a limit of 5, so fgh is lost.
    EXPECT_TRUE(InputTextLimited(QStringLiteral("Template Name"), value, 5, QStringLiteral("--")));
    EXPECT_EQ(value, QStringLiteral("abcde"));
}

TEST(InputDialogs, ItemNamesAndTheCheckBox)
{
    // The title supplies the "TAV - " in both captions; the first argument of the calls below
    // chooses between Add (false) and Edit (true).
    Application->SetTitle(QStringLiteral("TAV"));
    TTestScript script;
    QString value;
    int heightWithout = 0;
    script.ExpectForm(QStringLiteral("InputForm")).WithCaption(QStringLiteral("TAV - Add a Paddock")).Do([&](TForm& f) {
        EXPECT_FALSE(InputOf(f).cbx->isVisibleTo(&f));
        heightWithout = f.ClientHeight();
        Type(QStringLiteral("hill"))(f);
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(InputItemName(false, QStringLiteral("Paddock"), value, 30));
    EXPECT_EQ(value, QStringLiteral("Hill"));

    bool ticked = false;
    int heightWith = 0;
    script.ExpectForm(QStringLiteral("InputForm")).WithCaption(QStringLiteral("TAV - Edit a Farm")).Do([&](TForm& f) {
        TCheckBox* box = InputOf(f).cbx;
        EXPECT_TRUE(box->isVisibleTo(&f));
        EXPECT_EQ(box->Caption(), QStringLiteral("&Current"));
        EXPECT_TRUE(box->Checked());
        heightWith = f.ClientHeight();
        // The click turns the ticked box off, and OK hands the new state back through the last
        // argument.
        box->click();
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(InputItemNameWithOption(true, QStringLiteral("Farm"), value, 30, QStringLiteral("&Current"), true, true, true, ticked));
    EXPECT_FALSE(ticked);
    // The exact pixel count holds at the design font; the plain comparison after it has to hold at
    // other fonts too.
    if (AtDesignFont()) {
        EXPECT_EQ(heightWith - heightWithout, 17) << "without the check box the window is 17 pixels shorter";
    }
    EXPECT_GT(heightWith, heightWithout);
}

TEST(InputDialogs, LayoutOfLabelFittedWidthAndRightAlignment)
{
    TTestScript script;
    QString value;
    script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
        TInputForm& form = InputOf(f);
        // The limit of 6 in the call below sets the width of the field, measured in the field's
        // own font.
        const int wWidth = QFontMetrics(form.edInput->font()).horizontalAdvance(QLatin1Char('W'));
        EXPECT_EQ(form.edInput->Width(), 6 * wWidth) << "six capital W's";
        EXPECT_TRUE(form.lblEditPrompt->isVisibleTo(&f));
        if (AtDesignFont()) {
            EXPECT_EQ(form.lblEditPrompt->Left() + form.lblEditPrompt->Width(), form.edInput->Left() - 5) << "the label ends before the field";
            EXPECT_EQ(form.Panel2->Width() - (form.edInput->Left() + form.edInput->Width()), 10) << "the field right-aligned";
        }
        EXPECT_LT(form.lblEditPrompt->Left() + form.lblEditPrompt->Width(), form.edInput->Left()) << "the label ends before the field";
        EXPECT_GE(f.Width(), 250);
    }).Click(QStringLiteral("Cancel"));
    EXPECT_FALSE(InputTextLimited(QStringLiteral("Code"), value, 6, QStringLiteral("--"), QString(), true, true, QStringLiteral("Code:")));
}
