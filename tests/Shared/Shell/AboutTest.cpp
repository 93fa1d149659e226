// The About box's hidden keys and the start-up tips, driven through the modal seam.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/About.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Gives the tests a fresh dataset with client 1 current. ProgramFlags and the administrator right
// are program-wide, so TearDown puts both back; otherwise a switch set by one test would still be
// on in the next.
class AboutAndTips : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
    }
    void TearDown() override
    {
        ProgramFlags = TProgramFlags();
        SetUserIsAdmin(false);
        DatasetFixture::TearDown();
    }
};

} // namespace

TEST_F(AboutAndTips, TipReportsTheTickedBoxAndShowsAmpersands)
{
    QString shownText;
    bool linkShown = true;
    TTestScript script;
    // The handler runs while ShowTip waits in its modal loop, and the click on OKBtn then ends it.
    // What the test needs from the form is copied out here, to be checked once ShowTip has
    // returned.
    script.ExpectForm("ShowTipForm").Do([&](TForm& f) {
        shownText = FindControl<TLabel>(&f, "reInfo")->Text();
        // isHidden tells of the label's own hiding, whatever the state of its parents, which
        // isVisible would mix in.
        linkShown = !FindControl<TLabel>(&f, "reWebSiteLink")->isHidden();
        FindControl<TCheckBox>(&f, "CheckBox1")->click();
    }).Click("OKBtn");
    EXPECT_EQ(ShowTip("Tip...", "Did you know?", "Heading", "Salt & pepper", true, QString(), "  "), 7);
    // A label takes a single ampersand as the mark of an access key, so the tip doubles it to have
    // one drawn.
    EXPECT_EQ(shownText, QStringLiteral("Salt && pepper"));
    EXPECT_FALSE(linkShown);
    // One window is expected for the two calls below, and its box is left alone, so the first call
    // gives 0 where the ticked tip above gave 7.
    script.ExpectForm("ShowTipForm").Click("OKBtn");
    EXPECT_EQ(ShowStartupTip(1), 0);
    EXPECT_EQ(ShowStartupTip(2), 0);  // no window: the script would report an unexpected form
    script.Verify();
}

TEST_F(AboutAndTips, LongTipGrowsTheWindow)
{
    int emptyHeight = 0, shortHeight = 0, longHeight = 0;
    TTestScript script;
    // The expectations are used up in the order they are added, so each ShowTip call below fills
    // the height of the same place in the list.
    script.ExpectForm("ShowTipForm").Do([&](TForm& f) { emptyHeight = f.ClientHeight(); }).Click("OKBtn");
    script.ExpectForm("ShowTipForm").Do([&](TForm& f) { shortHeight = f.ClientHeight(); }).Click("OKBtn");
    script.ExpectForm("ShowTipForm").Do([&](TForm& f) { longHeight = f.ClientHeight(); }).Click("OKBtn");
    ShowTip("Tip...", "h", "i", QString(), false, QString(), QString());
    ShowTip("Tip...", "h", "i", "One line", false, QString(), QString());
    ShowTip("Tip...", "h", "i", QString("A line of the tip that wraps\n").repeated(40), false, QString(), QString());
    EXPECT_EQ(shortHeight, emptyHeight) << "a tip that fits keeps the window's own height";
    EXPECT_GT(longHeight, shortHeight);

    // A very long tip stops growing the window before it leaves a 1024x768 screen; its text scrolls.
    int frameHeight = 0, scrollRange = 0;
    script.ExpectForm("ShowTipForm").Do([&](TForm& f) {
        // The frame's height counts the title bar and borders, which ClientHeight leaves out,
        // because the limit is on the room the whole window takes on the screen.
        frameHeight = f.frameGeometry().height();
        scrollRange = FindControl<TScrollBox>(&f, "sbInfo")->verticalScrollBar()->maximum();
    }).Click("OKBtn");
    ShowTip("Tip...", "h", "i", QString("A line of the tip that wraps\n").repeated(400), false, QString(), QString());
    EXPECT_LE(frameHeight, 768 - 34);
    EXPECT_GT(scrollRange, 0) << "the rest of the tip is reached by scrolling";
}

TEST_F(AboutAndTips, StartUpTipsShowSevenTimesAtMostOrUntilDeclined)
{
    struct Case {
        int stored;
        bool tick;
        int expected;
        bool shown;
    };
    // A count of 6 shows the tip and becomes 7; at 7 no tip comes and the count stays. A tick
    // takes 0 straight to 7, so declining is stored as if all seven had been shown, while 2
    // without a tick only moves on to 3.
    for (const Case c : {Case{6, false, 7, true}, Case{7, false, 7, false}, Case{0, true, 7, true}, Case{2, false, 3, true}}) {
        SetConfigInteger(clUser, "DemoUsed", c.stored);
        // Held at 7 in every case, so that DemoUsed is the only stored count that differs between
        // them.
        SetConfigInteger(clUser, "Feature.InvTracking", 7);
        int tips = 0;
        {
            // The form is declared after the script and so is destroyed before it; both are gone
            // when the stored count is read below.
            TTestScript script;
            script.ExpectForm("ShowTipForm").Do([&](TForm& f) {
                ++tips;
                if (c.tick)
                    FindControl<TCheckBox>(&f, "CheckBox1")->click();
            }).Click("OKBtn").Times(c.shown ? 1 : 0);
            TScafoldForm form;
            form.show();
        }
        EXPECT_EQ(tips, c.shown ? 1 : 0) << c.stored;
        EXPECT_EQ(GetConfigInteger(clUser, "DemoUsed", 0), c.expected) << c.stored;
    }
}

TEST_F(AboutAndTips, AdministratorKeysSwitchTheTarsenGrainsFeature)
{
    SetUserIsAdmin(true);
    // Set beforehand so that the key press has another firm's switch to clear.
    ProgramFlags.KelmCompanyFlag = true;
    TTestScript script;
    script.ExpectForm("AboutBox").Do([](TForm& f) {
        QTest::keyClick(&f, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(ProgramFlags.TarsenGrainsCompanyFlag);
        EXPECT_FALSE(ProgramFlags.KelmCompanyFlag);  // every other firm switch is cleared first
        EXPECT_FALSE(FindControl<TLabel>(&f, "lblCompany")->isHidden());
        // The same key again is a toggle: it takes the feature off.
        QTest::keyClick(&f, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(ProgramFlags.TarsenGrainsCompanyFlag);
        EXPECT_TRUE(FindControl<TButton>(&f, "btShowConfig")->isHidden());
        QTest::keyClick(&f, Qt::Key_1, Qt::ControlModifier);
        EXPECT_FALSE(FindControl<TButton>(&f, "btShowConfig")->isHidden());
    }).Click("OKButton");
    ShowAboutBox();
}

TEST_F(AboutAndTips, KeysDoNothingForOtherUsers)
{
    TTestScript script;
    script.ExpectForm("AboutBox").Do([](TForm& f) {
        // The fixture leaves the administrator right off, so these are the keys of the test above
        // without their precondition.
        QTest::keyClick(&f, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&f, Qt::Key_1, Qt::ControlModifier);
        EXPECT_TRUE(FindControl<TButton>(&f, "btShowConfig")->isHidden());
    }).Click("OKButton");
    ShowAboutBox();
    EXPECT_FALSE(ProgramFlags.TarsenGrainsCompanyFlag);
}

// Every record with a date and a season takes the financial year of its date (July to June, named by
// the year it ends in); tables without dates keep their seasons. Off the maker's own computers the
// key that offers it does nothing.
TEST_F(AboutAndTips, SeasonsBecomeFinancialYearsOfTheRecordsDates)
{
    struct Case {
        int y, m, d;
        const char* season;
    };
    // From July on the year is one more than the date's: 15 July 2013 gives 2014, while 15 June
    // 2013 gives 2013. December 2012 and January 2013 fall in the same financial year, 2013.
    const Case cases[] = {{2013, 7, 15, "2014"}, {2013, 6, 15, "2013"}, {2013, 1, 1, "2013"}, {2012, 12, 31, "2013"}};
    RegisterTables({"ChemRecs", "FPYStats"});
    // Numbers the records 1 to 4 in the order of the cases, so that sorting by AutoRecID lines the
    // results up with the expected seasons.
    int id = 0;
    for (const Case& c : cases)
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, PdkID, [Year], TheDate) VALUES (1, %1, 5, '2000', %2)")
                 .arg(++id)
                 .arg(double(EncodeDate(c.y, c.m, c.d))));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 5, '2000')"));

    SetUserIsAdmin(true);
    TTestScript script;
    script.ExpectForm("AboutBox").Do([](TForm& f) { QTest::keyClick(&f, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier); }).Click("OKButton");
    ShowAboutBox();
    // A single distinct season means that the key changed none of the four records. The conversion
    // is therefore called directly below.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT [Year] FROM ChemRecs")), QStringList{"2000"});

    EXPECT_TRUE(ChangeSeasonsToFinancialYear());
    QStringList expected;
    for (const Case& c : cases)
        expected << QString::fromLatin1(c.season);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year] FROM ChemRecs ORDER BY AutoRecID")), expected);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year] FROM FPYStats")), QStringList{"2000"});
}
