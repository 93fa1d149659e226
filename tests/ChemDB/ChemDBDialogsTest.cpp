// The library's message box and input dialog driven by keys: Enter and Escape in the boxes without
// Cancel, the characters an input refuses, and the maintenance access code.

#include "ChemDB/ChemDBInputs.h"
#include "ChemDB/ChemDBMessage.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ChemDB;

namespace {

class ChemDBDialogs : public DatasetFixture {};

// Presses keys in the box; the box answers what they chose.
int AnswerWithKeys(int (*box)(const QString&, const QString&, const QString&, TChemDBMessageType, TpmAlignment), const std::function<void(TForm&)>& keys)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmChemDBMessage")).Do(keys);
    const int result = box(QStringLiteral("TAV"), QStringLiteral("Please Note"), QStringLiteral("Replace the product's actives?"), pmConfirm, pmCenter);
    script.Verify();
    return result;
}

} // namespace

TEST_F(ChemDBDialogs, EnterAndEscapeInTheBoxesWithoutCancel)
{
    // Default No without Cancel: Escape does nothing, Enter chooses No.
    EXPECT_EQ(AnswerWithKeys(&ShowChemDBMessageYesNoDefaultNoBtnNoCancel,
                             [](TForm& f) {
                                 auto& box = dynamic_cast<TfmChemDBMessage&>(f);
                                 EXPECT_FALSE(box.btnCancel->isVisible());
                                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape);
                                 EXPECT_EQ(f.ModalResult(), mrNone) << "Escape has no button to press";
                                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Return);
                             }),
              ChemDBNo);
    // Default Yes without Cancel: Enter chooses Yes.
    EXPECT_EQ(AnswerWithKeys(&ShowChemDBMessageYesNoDefaultYesBtnNoCancel,
                             [](TForm& f) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Return); }),
              ChemDBYes);
    // With Cancel, Escape cancels.
    EXPECT_EQ(AnswerWithKeys(&ShowChemDBMessageYesNo,
                             [](TForm& f) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape); }),
              ChemDBCancel);
}

TEST_F(ChemDBDialogs, LongMessageMakesTheBoxTaller)
{
    int heights[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmChemDBMessage")).Do([&](TForm& f) { heights[i] = f.ClientHeight(); }).Click(QStringLiteral("btnOK"));
        ShowChemDBMessageBox(QStringLiteral("TAV"), QStringLiteral("Error"), i == 0 ? QStringLiteral("Short.") : QStringLiteral("A long message that wraps. ").repeated(20),
                             pmError, pmCenter);
    }
    EXPECT_GT(heights[1], heights[0]);
}

// "/" and a double quote typed into an input have no effect; the access code is taken in any case, one
// character more is refused, Cancel refuses whatever was typed.
TEST_F(ChemDBDialogs, InputRefusesCharactersAndChecksTheAccessCode)
{
    struct Case {
        const char* typed;
        bool ok;
        bool granted;
    };
    for (const Case c : {Case{"qz7lo/rv\"ex", true, true}, Case{"QZ7LORVEX", true, true}, Case{"qz7lorvexx", true, false}, Case{"qz7lorvex", false, false}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ChemDBInputForm")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TChemDBInputForm&>(f);
            EXPECT_EQ(form.edInput->echoMode(), QLineEdit::Password);
            form.edInput->setFocus();
            QTest::keyClicks(form.edInput, QString::fromLatin1(c.typed));
            EXPECT_FALSE(form.edInput->Text().contains(QLatin1Char('/')) || form.edInput->Text().contains(QLatin1Char('"')));
            ClickFormButton(f, c.ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"));
        });
        EXPECT_EQ(GetChemDBPassword(ChemDBMaintenanceAccessCode()), c.granted) << c.typed;
        script.Verify();
    }
    // A value typed into the plain input comes back without them.
    TTestScript script;
    script.ExpectForm(QStringLiteral("ChemDBInputForm")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TChemDBInputForm&>(f);
        form.edInput->setFocus();
        QTest::keyClicks(form.edInput, QStringLiteral("north/\"field"));
        ClickFormButton(f, QStringLiteral("btnOK"));
    });
    QString value = QStringLiteral("old");
    ASSERT_TRUE(AskUserProperLen(QStringLiteral("Name"), value, 20));
    EXPECT_EQ(value.toLower(), QStringLiteral("northfield"));
    EXPECT_TRUE(value.startsWith(QLatin1Char('N'))) << "the first letter of a word is raised";
}
