// The new-or-existing mob dialog: a new mob's code composed from what is typed and chosen, a code
// already taken, the existing mobs picked one or several at a time, a category added from the dialog,
// and the sire mobs of a mating.

#include "Livestock/View/MobCodes.h"
#include "Livestock/View/NewExistingMobFrm.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

const QString Soft = QString(MobCodeSoftHyphen);

class NewExistingMob : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, IncludeInPickLists) VALUES (1, 3, 'Cattle', 2, True)"));
        Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory) VALUES (1, 3, 'A', 'Weaners')"));
        Purchase(Ewes, Creek, 40, Day(2024, 2, 1));
        Purchase(Hoggets, Flat, 5, Day(2024, 2, 1));
        Options.TheDate = Day(2024, 6, 1);
        Dialogs.Shown.clear();
    }
    template <class T> static T* Find(TForm& f, const char* name) { return FindControl<T>(&f, QString::fromLatin1(name)); }
    static void Choose(TComboBox* box, const QString& text)
    {
        const int index = box->Items().IndexOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->UserSelect(index);
    }
    static void Choose(TwwDBComboBox* box, const QString& display)
    {
        for (int i = 0; i < box->Items().Count(); ++i)
            if (box->DisplayText(i) == display) {
                box->UserSelect(i);
                return;
            }
        ADD_FAILURE() << "no " << display.toStdString();
    }
    static void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    // The new-mob page filled as a person fills it: category 3, sub-category A, the sex and year.
    static void FillNewMob(TForm& f, const QString& sex, const QString& year, const QString& tag)
    {
        QTest::mouseClick(Find<TButton>(f, "btNew"), Qt::LeftButton);
        Choose(Find<TComboBox>(f, "cbCategory"), QStringLiteral("Cattle"));
        Choose(Find<TwwDBComboBox>(f, "cbSubCat"), QStringLiteral("Weaners"));
        Choose(Find<TComboBox>(f, "cbSex"), sex);
        Choose(Find<TComboBox>(f, "cbYear"), year);
        Type(Find<TEdit>(f, "edTag"), tag);
    }
    QStringList MobRow(const QString& code)
    {
        return Rows(QStringLiteral("SELECT MobCode, Sex, YearBorn, Tag, CatID, SubCatID, NickName, OnAgistment, [Current], NumStart, MapSymbol, InvolveSA, "
                                   "ClientID FROM LS_MobsList WHERE MobCode = '%1'")
                        .arg(code));
    }
    TNewExistingMobOptions Options;
};

} // namespace

// The code of a new mob as it is built from the dialog's fields, for each kind of year and for a mob
// brought in on agistment.
TEST(MobCodes, ComposedFromTheirParts)
{
    struct Case {
        TMobCodeParts Parts;
        QString Code;
    } cases[] = {
        {{QStringLiteral("F"), QStringLiteral("2008"), true, QStringLiteral("AB"), 3, QStringLiteral("A"), false}, QStringLiteral("F") + Soft + "08-AB -03A"},
        {{QStringLiteral("X"), QStringLiteral("MX"), true, QStringLiteral("T"), 7, QStringLiteral("B"), false}, QStringLiteral("X-MX-T  -07B")},
        {{QStringLiteral("M"), QStringLiteral("2009"), true, QStringLiteral("a b"), 12, QStringLiteral("C"), true}, QStringLiteral("M\u00B009-AB -12C")},
        {{QString(), QString(), false, QString(), 0, QString(), false}, QStringLiteral(" ") + Soft + "  -   -  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeMobCode(c.Parts), c.Code) << c.Code.toStdString();
    EXPECT_EQ(ComposeMobCode(cases[0].Parts).size(), 12);
    EXPECT_EQ(SexNameToCode(QStringLiteral(" neuters")), QStringLiteral("N"));
    EXPECT_EQ(SexCodeToName(QStringLiteral("x")), QStringLiteral("Mixed"));
    EXPECT_EQ(PadText(QStringLiteral("7"), 2, QLatin1Char('0'), false), QStringLiteral("07"));
    EXPECT_EQ(PadText(QStringLiteral("long"), 2, QLatin1Char('0'), false), QStringLiteral("long"));
}

// A female mob born 2008 tagged AB in category 3, sub-category A: the code shows as it is chosen, the
// row is written and the caller gets the new mob; the same code again is refused and Cancel gives none.
TEST_F(NewExistingMob, ANewMobGetsItsComposedCodeAndTheSameCodeIsRefused)
{
    const QString code = QStringLiteral("F") + Soft + "08-AB -03A";
    std::unique_ptr<TMobObj> mob;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
            EXPECT_FALSE(Find<TButton>(f, "btOK")->isEnabled());
            FillNewMob(f, QStringLiteral("Female"), QStringLiteral("2008"), QStringLiteral("a b\r"));
            Type(Find<TEdit>(f, "edNickName"), QStringLiteral("O'Brien \"heifers\""));
            EXPECT_EQ(Find<TEdit>(f, "edMobCode")->Text(), code);
            EXPECT_TRUE(Find<TButton>(f, "btOK")->isEnabled());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ASSERT_TRUE(SelectNewOrExistingMob(Options, mob));
        script.Verify();
    }
    ASSERT_TRUE(mob);
    EXPECT_EQ(mob->MobCode, code);
    EXPECT_EQ(mob->CatID, 3);
    EXPECT_EQ(mob->SubCatID, QStringLiteral("A"));
    EXPECT_EQ(MobRow(code), QStringList{code + "|F|2008|AB|3|A|O'Brien \"heifers\"|False|True|1|5|True|1"});

    std::unique_ptr<TMobObj> again;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
            FillNewMob(f, QStringLiteral("Female"), QStringLiteral("2008"), QStringLiteral("AB"));
            ClickFormButton(f, QStringLiteral("btOK"));
            EXPECT_TRUE(f.isVisible()) << "a taken code keeps the dialog open";
            ClickFormButton(f, QStringLiteral("btCancel"));
        });
        script.ExpectMessage(QStringLiteral("Mob Code \"") + code + "\" already exists").Answer(mrOk);
        EXPECT_FALSE(SelectNewOrExistingMob(Options, again));
        script.Verify();
    }
    EXPECT_FALSE(again);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList WHERE CatID = 3")).toInt(), 1);
}

// "Mixed" as the year counts as a year and gives "-MX-"; on agistment in the separator is the degree
// sign and the new mob is on agistment.
TEST_F(NewExistingMob, MixedAgesAndAgistment)
{
    struct Case {
        int Activity;
        QString Code;
        QString OnAgistment;
    } cases[] = {{1160, QStringLiteral("X-MX-T  -03A"), QStringLiteral("False")}, {1156, QStringLiteral("M\u00B0MX-T  -03A"), QStringLiteral("True")}};
    for (const Case& c : cases) {
        Options.ActivityID = c.Activity;
        std::unique_ptr<TMobObj> mob;
        TTestScript script;
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
            EXPECT_EQ(Find<TLabel>(f, "lblAgisted")->isVisibleTo(&f), c.Activity == 1156);
            FillNewMob(f, c.Activity == 1156 ? QStringLiteral("Male") : QStringLiteral("Mixed"), QStringLiteral("Mixed"), QStringLiteral("T"));
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ASSERT_TRUE(SelectNewOrExistingMob(Options, mob));
        script.Verify();
        ASSERT_TRUE(mob);
        EXPECT_EQ(Rows(QStringLiteral("SELECT YearBorn, OnAgistment FROM LS_MobsList WHERE MobID = %1").arg(mob->MobID)),
                  QStringList{QStringLiteral("MX|") + c.OnAgistment});
        EXPECT_EQ(mob->MobCode, c.Code);
    }
}

// Sex or year missing, or no sub-category: the dialog says what is missing and stays open.
TEST_F(NewExistingMob, MissingFieldsKeepTheDialogOpen)
{
    std::unique_ptr<TMobObj> mob;
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
        QTest::mouseClick(Find<TButton>(f, "btNew"), Qt::LeftButton);
        Choose(Find<TComboBox>(f, "cbCategory"), QStringLiteral("Cattle"));
        Choose(Find<TComboBox>(f, "cbSex"), QStringLiteral("Male"));
        EXPECT_FALSE(Find<TButton>(f, "btOK")->isEnabled()) << "no year and no sub-category yet";
        Find<TButton>(f, "btOK")->Click();
        EXPECT_TRUE(f.isVisible());
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("Please fill in the Sex and Year Born fields before continuing..")).Answer(mrOk);
    EXPECT_FALSE(SelectNewOrExistingMob(Options, mob));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList")).toInt(), 3);
}

// The existing page lists the category's mobs, each with its head and where it stands; a click chooses
// one (a copy for the caller), and with linked-record IDs asked for it gets one. Several: those already
// chosen come chosen, with their IDs, and a mob without head yet is offered.
TEST_F(NewExistingMob, ExistingMobsOneOrSeveral)
{
    Options.Category = QStringLiteral("Sheep");
    Options.WithLinkedRecordIDs = true;
    std::unique_ptr<TMobObj> mob;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
            auto* list = Find<TListBox>(f, "lbMobs");
            EXPECT_EQ(list->Count(), 3);
            EXPECT_FALSE(Find<TButton>(f, "btOK")->isEnabled());
            const int row = list->Items().IndexOf(QStringLiteral("HOG20 : Mob HOG20  [5]  Flat"));
            ASSERT_GE(row, 0) << list->Items().Text().toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
            EXPECT_TRUE(Find<TButton>(f, "btOK")->isEnabled());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        ASSERT_TRUE(SelectNewOrExistingMob(Options, mob));
        script.Verify();
    }
    ASSERT_TRUE(mob);
    EXPECT_EQ(mob->MobID, int(Hoggets));
    EXPECT_GT(mob->LinkedRecordID, 0);

    TMobObjList mobs;
    mobs.emplace_back(new TMobObj);
    mobs.back()->MobID = Ewes;
    mobs.back()->LinkedRecordID = 777;
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Select Mob Code(s)"));
        EXPECT_FALSE(Find<TButton>(f, "btNew")->isVisibleTo(&f));
        auto* list = Find<TListBox>(f, "lbMobs");
        EXPECT_EQ(list->SelCount(), 1);
        EXPECT_GE(list->Items().IndexOf(QStringLiteral("LAM21 : Mob LAM21  [0]")), 0) << "a mob that never had head waits for the head a job brings";
        const int row = list->Items().IndexOf(QStringLiteral("HOG20 : Mob HOG20  [5]  Flat"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(row).center());
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ASSERT_TRUE(SelectNewOrExistingMobs(mobs, Options, true));
    script.Verify();
    ASSERT_EQ(mobs.size(), 2u);
    EXPECT_EQ(mobs[0]->MobID, int(Ewes));
    EXPECT_EQ(mobs[0]->LinkedRecordID, 777) << "a linked-record ID already given is kept";
    EXPECT_EQ(mobs[1]->MobID, int(Hoggets));
    EXPECT_GT(mobs[1]->LinkedRecordID, 0);
}

// With "current only" the choice of several leaves out a mob emptied of its head (the hoggets sold) and
// keeps a mob that never had head (the lambs), which waits for the head a purchase brings.
TEST_F(NewExistingMob, SeveralLeaveOutEmptiedMobsAndKeepMobsWithoutHeadYet)
{
    Sale(Hoggets, Flat, 5, Day(2024, 3, 1));
    Options.Category = QStringLiteral("Sheep");
    QStringList listed;
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
        auto* list = Find<TListBox>(f, "lbMobs");
        for (int i = 0; i < list->Count(); ++i)
            listed << list->Items()[i];
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    TMobObjList mobs;
    EXPECT_FALSE(SelectNewOrExistingMobs(mobs, Options, true));
    script.Verify();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("EWE19 : Mob EWE19  [40]  Creek"), QStringLiteral("LAM21 : Mob LAM21  [0]")}));
}

// "New Category..." adds a category through its dialog (type Sheep puts in the sheep words) and
// chooses it; the sub-category then comes from its own dialog, and the new mob takes both.
TEST_F(NewExistingMob, ANewCategoryAndSubCategoryFromTheDialog)
{
    SetUserIsAdmin(true);
    std::unique_ptr<TMobObj> mob;
    TTestScript script;
    script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([&](TForm& f) {
        QTest::mouseClick(Find<TButton>(f, "btNew"), Qt::LeftButton);
        ClickFormButton(f, QStringLiteral("btNewCategory"));
        EXPECT_EQ(Find<TComboBox>(f, "cbCategory")->Text(), QStringLiteral("Prime Lambs"));
        ClickFormButton(f, QStringLiteral("btNewSubCat"));
        EXPECT_EQ(Find<TwwDBComboBox>(f, "cbSubCat")->Value(), QStringLiteral("W"));
        Choose(Find<TComboBox>(f, "cbSex"), QStringLiteral("Neuters"));
        Choose(Find<TComboBox>(f, "cbYear"), QStringLiteral("2023"));
        Type(Find<TEdit>(f, "edTag"), QStringLiteral("PL"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("NewCatFrm")).Do([&](TForm& f) {
        EXPECT_EQ(Find<TComboBox>(f, "cbCatID")->Text(), QStringLiteral("2")) << "the first number no category uses";
        Type(Find<TEdit>(f, "edCategory"), QStringLiteral("prime lambs"));
        Choose(Find<TComboBox>(f, "cbType"), QStringLiteral("Sheep"));
        EXPECT_EQ(Find<TEdit>(f, "edFemales")->Text(), QStringLiteral("Ewes"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("AddNewSubCatFrm")).Do([&](TForm& f) {
        Type(Find<TEdit>(f, "edSubCategory"), QStringLiteral("Wethers"));
        Type(Find<TEdit>(f, "edCode"), QStringLiteral("1w"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ASSERT_TRUE(SelectNewOrExistingMob(Options, mob));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID, Category, LivestockType, Males, Females, Neuter, CategoryCode, CategorySubCode FROM LS_Categories WHERE CatID = 2")),
              QStringList{QStringLiteral("2|Prime Lambs|1|Rams|Ewes|Wethers|A|1")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID, SubCatID, SubCategory, MaxReportYears FROM LS_SubCats WHERE CatID = 2")),
              QStringList{QStringLiteral("2|W|Wethers|10")});
    ASSERT_TRUE(mob);
    EXPECT_EQ(mob->MobCode, QStringLiteral("N") + Soft + "23-PL -02W");
}

// A mating without a male mob of the category's type: the message, and nothing chosen.
TEST_F(NewExistingMob, NoSireMobsToChooseFrom)
{
    glsWizardData.ActivityName = QStringLiteral("Mating");
    TMobObjList mobs;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("No Sire mobs available to choose from.")).Answer(mrOk);
    EXPECT_FALSE(SelectSireMobs(mobs, QStringLiteral("Sheep")));
    script.Verify();
    EXPECT_TRUE(mobs.empty());
}

// The date-range test the server side reads stocked rows with answers as the chain's own test does, on
// either engine: rows that ended the day before, on the day, and current rows, on an ordinary day and
// on the chain's latest day.
TEST_F(NewExistingMob, RecordInDateRangeFollowsTheChain)
{
    Exec(QStringLiteral("DELETE FROM LS_StkdPdks"));
    struct Row {
        TDateTime In, Out;
        bool Current;
    } rows[] = {{Day(2024, 3, 1), Day(2024, 3, 9), false},  {Day(2024, 3, 1), Day(2024, 3, 10), false}, {Day(2024, 3, 1), 0, true},
                {Day(2024, 3, 10), Day(2024, 3, 10), false}, {Day(2024, 3, 11), 0, true},              {Day(2024, 3, 5), Day(2024, 3, 20), true}};
    int mob = 500;
    for (const Row& r : rows)
        Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, [Sequence], MobID, PdkID, TheDate, OutDate, [Current], Tally) VALUES (1, 1, 1, %1, %2, %3, "
                            "%4, %5, 1)")
                 .arg(mob++)
                 .arg(Creek)
                 .arg(DateToSQLStr(false, r.In))
                 .arg(r.Out > 0 ? DateToSQLStr(false, r.Out) : QStringLiteral("NULL"))
                 .arg(r.Current ? QStringLiteral("True") : QStringLiteral("False")));
    const TDateTime lastDay = Day(2024, 3, 20);
    for (TDateTime day : {Day(2024, 3, 10), lastDay}) {
        QStringList expected;
        mob = 500;
        for (const Row& r : rows)
            expected << QStringLiteral("%1|%2").arg(mob++).arg(IsStockedOnDate(r.Current, r.In, r.Out, day, lastDay) ? -1 : 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, dbo.RecordinDateRange(TheDate, OutDate, %1, [Current], ClientID) FROM LS_StkdPdks ORDER BY MobID")
                           .arg(DateToSQLStr(false, day))),
                  expected)
            << DateToStr(day).toStdString();
    }
}
