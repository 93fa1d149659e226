#include "src/Controls/Wwcalc.h"
#include "src/Controls/Wwcalc2.h"
#include "src/Controls/Wwcalc3.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Clipbrd.h"
#include "tests/src/Controls/ControlsFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

namespace {

void Press(TCalculator& calc, const char* button)
{
    auto* b = FindControl<TButton>(&calc, QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

} // namespace

TEST(Calculator, ButtonsWorkOutAndTheTickerRecordsEachStep)
{
    ResetFormatSettings();
    TCalculator calc;
    for (const char* b : {"Digit3", "Plus", "Digit4", "Equals"})
        Press(calc, b);
    EXPECT_EQ(calc.DisplayText().trimmed(), QStringLiteral("7.0000"));
    EXPECT_EQ(calc.TickerForm()->Ticker->Items().ToQStringList(),
              QStringList({QStringLiteral("         3.0000"), QStringLiteral(" +       4.0000"),
                           QStringLiteral("---------------"), QStringLiteral(" =       7.0000"), QString()}));
    EXPECT_EQ(calc.PendingOperator(), QLatin1Char(' '));

    struct Case {
        const char* keys; // button names separated by blanks
        const char* display;
    };
    for (const Case c : {Case{"Digit1 DecimalPoint DecimalPoint Digit5", "1.5"},
             Case{"Digit2 Plus DecimalPoint Digit5", "0.5"}, Case{"Digit9 Minus Digit4 Multiply Digit3 Equals", "15.0000"},
             Case{"Digit8 Divide Digit5 Equals", "1.6000"}, Case{"Digit0 Digit0 Digit7", "7"}}) {
        Press(calc, "Clear");
        for (const QString& b : QString::fromLatin1(c.keys).split(QLatin1Char(' ')))
            Press(calc, b.toLatin1().constData());
        EXPECT_EQ(calc.DisplayText().trimmed(), QString::fromLatin1(c.display)) << c.keys;
    }

    // The memory: add, subtract, recall, clear.
    Press(calc, "Clear");
    for (const char* b : {"Digit5", "MemPlus", "Digit2", "MemPlus", "Digit1", "MemMinus", "Clear", "MemRecall"})
        Press(calc, b);
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("6"));
    Press(calc, "MemClear");
    Press(calc, "MemRecall");
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("0"));

    // A ticker line dropped on the display is used again.
    calc.DropTickerLine(QStringLiteral(" +       4.2500"));
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("4.25"));
    Press(calc, "Digit1");
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("1")) << "the dropped number starts a fresh entry";

    // The ticker is shown beside the calculator while the box is ticked.
    calc.SetBounds(400, 300, calc.Width(), calc.Height());
    FindControl<TCheckBox>(&calc, QStringLiteral("TickerStatus"))->SetChecked(true);
    EXPECT_TRUE(calc.TickerForm()->isVisible());
    EXPECT_EQ(calc.TickerForm()->Left() + calc.TickerForm()->Width(), calc.Left());
    FindControl<TButton>(calc.TickerForm(), QStringLiteral("ClearTicker"))->click();
    EXPECT_EQ(calc.TickerForm()->Ticker->Count(), 0);
    FindControl<TCheckBox>(&calc, QStringLiteral("TickerStatus"))->SetChecked(false);
    EXPECT_FALSE(calc.TickerForm()->isVisible());
}

TEST(Calculator, KeysTypeAndEscapeStillGivesTheDisplay)
{
    ResetFormatSettings();
    TControlsScript script;
    TForm owner(nullptr, QStringLiteral("PriceForm"));
    auto* edit = new TEdit(&owner, QStringLiteral("edPrice"));
    script.ExpectForm(QStringLiteral("Calculator")).Do([](TForm& f) {
        QTest::keyClicks(&f, QStringLiteral("3*4="));
        EXPECT_EQ(dynamic_cast<TCalculator&>(f).DisplayText().trimmed(), QStringLiteral("12.0000"));
        QTest::keyClicks(&f, QStringLiteral("x2"));
        QTest::keyClick(&f, Qt::Key_Return);
        QTest::keyClick(&f, Qt::Key_Backspace);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    TCalculator calc;
    QString result;
    calc.UseCalculator(edit, QStringLiteral("0"), result);
    EXPECT_EQ(result, QStringLiteral("24.000")) << "Enter worked out 12 x 2; Backspace took the last digit";
    EXPECT_EQ(calc.ModalResult(), mrCancel);

    // Dividing by zero is reported and the calculator stays open.
    script.ExpectForm(QStringLiteral("Calculator")).Do([](TForm& f) {
        QTest::keyClicks(&f, QStringLiteral("5/0="));
        EXPECT_EQ(f.ModalResult(), mrNone);
        QTest::keyClicks(&f, QStringLiteral("2"));
    }).Click(QStringLiteral("OkButton"));
    script.ExpectMessage(QStringLiteral("division by zero")).Answer(mrOk);
    calc.UseCalculator(edit, QString(), result);
    EXPECT_EQ(result, QStringLiteral("2.5000")) << "5 / 2 once the zero was replaced";
    script.Verify();
}

TEST_F(SowingsForm, TheCalculatorComboWritesItsResultIntoTheField)
{
    TControlsScript script;
    auto* combo = new TwwDBCalcCombo(form.get(), QStringLiteral("cbRate"));
    combo->SetDataSource(ds);
    combo->SetDataField(QStringLiteral("Rate"));
    form->Show();
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(combo->Text(), QStringLiteral("60"));

    script.ExpectForm(QStringLiteral("Calculator")).Do([](TForm& f) {
        EXPECT_EQ(dynamic_cast<TCalculator&>(f).DisplayText(), QStringLiteral("60"));
        QTest::keyClicks(&f, QStringLiteral("+2.5"));
    }).Click(QStringLiteral("OkButton"));
    combo->showPopup();
    EXPECT_EQ(combo->Text(), QStringLiteral("62.5000"));
    EXPECT_EQ(sowings->State(), dsEdit);
    sowings->Post();
    EXPECT_DOUBLE_EQ(Stored(QStringLiteral("SELECT Rate FROM Sowings WHERE Pdk = 'North'")).toDouble(), 62.5);

    // The calculator is kept for the next drop-down; an empty result changes nothing.
    TCalculator* first = combo->Calculator();
    script.ExpectForm(QStringLiteral("Calculator")).Do([](TForm& f) {
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(&f, Qt::Key_Backspace);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    combo->showPopup();
    EXPECT_EQ(combo->Calculator(), first);
    EXPECT_EQ(combo->Text(), QStringLiteral("62.5"));
    EXPECT_EQ(sowings->State(), dsBrowse);
    script.Verify();
}

TEST(Calculator, StandsInForTheDesktopCalculatorOnF3)
{
    ResetFormatSettings();
    InstallCalculatorKey();
    TControlsScript script;
    TForm form(nullptr, QStringLiteral("StyledForm"));
    new TkxGlobalForm(&form);
    auto* edit = new TEdit(&form, QStringLiteral("edQuantity"));
    form.DoCreate();
    form.Show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    script.ExpectForm(QStringLiteral("Calculator")).Do([](TForm& f) { QTest::keyClicks(&f, QStringLiteral("6*7")); })
        .Click(QStringLiteral("OkButton"));
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("42.0000"));
    script.Verify();
}

TEST(Calculator, TickerLinesDroppedOnTheDisplayAreUsedAndOthersReported)
{
    ResetFormatSettings();
    TControlsScript script;
    TCalculator calc;
    calc.show();
    // What a drag of a ticker line delivers to the display.
    const auto drop = [&](const QString& line) {
        QMimeData data;
        data.setText(line);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(calc.Display)->event(&event);
    };
    drop(QStringLiteral(" =      12.5000"));
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("12.5"));
    script.ExpectMessage(QStringLiteral("is not a valid floating point value")).Times(2).Answer(mrOk);
    drop(QStringLiteral("---------------"));
    drop(QString());
    EXPECT_EQ(calc.DisplayText(), QStringLiteral("12.5")) << "the display keeps its number";
    script.Verify();
}
