// The mobs set-up and the categories maintenance driven as a person drives them from the main window's
// "Livestock Categories and Mobs...": a category and sub-category added, mobs added into the yards,
// changed and deleted, a sub-category re-coded and dragged to another category, a category removed
// with its mobs, failures injected into the deletes.

#include "Livestock/View/CategoryChanges.h"
#include "Livestock/View/MobCodes.h"
#include "Livestock/View/MobsFrm.h"
#include "Livestock/View/MoverFrm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

const QString MobSoft = QString(MobCodeSoftHyphen);

class MobsForm : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        TTavPermission::AssignAdmin();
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
    // Clicks the outline's entry of the text (the first whose text begins with it).
    static void ClickEntry(TMultiOutline* outline, const QString& text)
    {
        for (int i = 1; i <= outline->GetItemCount(); ++i)
            if (outline->Items(i)->Text().startsWith(text)) {
                QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->TextRect(i).center());
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    // The mob dialog filled as a person fills it.
    void ExpectMobDialog(TTestScript& script, const QString& category, const QString& sub, const QString& sex, const QString& year, const QString& tag,
                         const QString& name, int head, TDateTime created)
    {
        script.ExpectForm(QStringLiteral("AddFrm")).Do([=](TForm& f) {
            Choose(Find<TComboBox>(f, "cbCategory"), category);
            Choose(Find<TwwDBComboBox>(f, "cbSubCat"), sub);
            Choose(Find<TComboBox>(f, "cbSex"), sex);
            Choose(Find<TComboBox>(f, "cbYear"), year);
            Type(Find<TEdit>(f, "edTag"), tag);
            Type(Find<TEdit>(f, "edNickName"), name);
            auto* number = Find<TSpinEdit>(f, "edNumStart");
            number->setFocus();
            number->selectAll();
            QTest::keyClicks(number, QString::number(head));
            TypeCreated(f, number, created);
            ClickFormButton(f, QStringLiteral("btOK"));
        });
    }
    // Tab from the number into the creation date, which is then chosen whole, and the date typed over
    // it with a two-digit year, as a person types it.
    static void TypeCreated(TForm& f, QWidget* before, TDateTime created)
    {
        auto* date = Find<TDateTimePicker>(f, "dtCreated");
        GridDriving::Activate(before);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(date->hasFocus()) << "Tab from the number goes to the date";
        QTest::keyClicks(date, FormatDateTime(QStringLiteral("dd/mm/yy"), created));
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(date->Date(), created);
    }
    // What the person does in the form, then Close; the rules of the dialogs it opens follow.
    static void FromMainWindow(std::function<void(TMobsFrm&)> work, TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("MobsFrm")).Do([work](TForm& f) {
            auto& form = dynamic_cast<TMobsFrm&>(f);
            work(form);
            ClickFormButton(f, QStringLiteral("btClose"));
        });
    }
    // "Livestock Categories and Mobs..." from the main window.
    void RunMobsCommand() { OpenMain()->RunCommand(QStringLiteral("mniLS_CatMobsClick"), nullptr); }
    QStringList Mob(const QString& code)
    {
        return Rows(QStringLiteral("SELECT MobCode, Sex, YearBorn, Tag, CatID, SubCatID, NickName, [Current], NumStart, MapColor, InvolveSA FROM LS_MobsList "
                                   "WHERE MobCode = '%1'")
                        .arg(code));
    }
    QStringList MobRecords(int mobID)
    {
        QStringList all;
        for (const char* table : {"LS_StkdPdks", "LS_MobStats", "LS_Moves", "LS_MobsList"})
            all << QStringLiteral("%1:%2").arg(QLatin1String(table)).arg(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MobID = %2").arg(QLatin1String(table)).arg(mobID)));
        all << Rows(QStringLiteral("SELECT AnimalID, MobID, PdkID FROM SA_AllAnimals ORDER BY AnimalID"));
        return all;
    }
    // Drags the entry that begins with the one text onto the entry that begins with the other, with the
    // left button held.
    static void Drag(TMultiOutline* tree, const QString& from, const QString& to)
    {
        int a = 0, b = 0;
        for (int i = 1; i <= tree->GetItemCount(); ++i) {
            if (tree->Items(i)->Text().startsWith(from))
                a = i;
            if (tree->Items(i)->Text().startsWith(to))
                b = i;
        }
        ASSERT_TRUE(a > 0 && b > 0) << from.toStdString() << " / " << to.toStdString();
        QWidget* view = tree->viewport();
        const QPoint p = tree->TextRect(a).center(), q = tree->TextRect(b).center();
        QTest::mousePress(view, Qt::LeftButton, {}, p);
        QMouseEvent move(QEvent::MouseMove, QPointF(q), QPointF(view->mapToGlobal(q)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, q);
    }
    int MobID(const QString& code) { return Count(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE MobCode = '%1'").arg(code)); }
};

} // namespace

// The road from the main window: category 3 "Cattle" with sub-category A added in the categories
// maintenance, a female mob born 2008 tagged AB of 25 head added into the yards with its code of 12
// characters, and the same code refused a second time.
TEST_F(MobsForm, AMobAddedFromTheMainWindow)
{
    TTestScript script;
    FromMainWindow(
        [&](TMobsFrm& form) {
            form.Categories1->trigger();
            QTest::mouseClick(form.btAdd, Qt::LeftButton);
            EXPECT_GT(FindMobInOutline(form.outMobs, MobID(QStringLiteral("F") + MobSoft + "08-AB -03A")), 0) << "the new mob is listed";
            QTest::mouseClick(form.btAdd, Qt::LeftButton);
        },
        script);
    script.ExpectForm(QStringLiteral("MoverFrm")).Do([&](TForm& f) {
        auto& mover = dynamic_cast<TMoverFrm&>(f);
        mover.NewCategory1->trigger();
        ClickEntry(mover.Tree, QStringLiteral("Cattle [3]"));
        mover.NewSubCategory1->trigger();
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectForm(QStringLiteral("NewCatFrm")).Do([&](TForm& f) {
        Type(Find<TEdit>(f, "edCategory"), QStringLiteral("cattle"));
        Choose(Find<TComboBox>(f, "cbCatID"), QStringLiteral("3"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectForm(QStringLiteral("AddNewSubCatFrm")).Do([&](TForm& f) {
        Type(Find<TEdit>(f, "edSubCategory"), QStringLiteral("Weaners"));
        Type(Find<TEdit>(f, "edCode"), QStringLiteral("a"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    ExpectMobDialog(script, QStringLiteral("Cattle"), QStringLiteral("Weaners"), QStringLiteral("Female"), QStringLiteral("2008"), QStringLiteral("ab"),
                    QStringLiteral("O'Brien's \"heifers\""), 25, Day(2024, 3, 1));
    script.ExpectForm(QStringLiteral("AddFrm")).Do([&](TForm& f) {
        Choose(Find<TComboBox>(f, "cbCategory"), QStringLiteral("Cattle"));
        Choose(Find<TwwDBComboBox>(f, "cbSubCat"), QStringLiteral("Weaners"));
        Choose(Find<TComboBox>(f, "cbSex"), QStringLiteral("Female"));
        Choose(Find<TComboBox>(f, "cbYear"), QStringLiteral("2008"));
        Type(Find<TEdit>(f, "edTag"), QStringLiteral("AB"));
        ClickFormButton(f, QStringLiteral("btOK"));
        EXPECT_TRUE(f.isVisible()) << "a code taken keeps the dialog open";
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    script.ExpectMessage(QStringLiteral("Mob code already exists, please try again.")).Answer(mrOk);
    RunMobsCommand();
    script.Verify();
    const QString code = QStringLiteral("F") + MobSoft + "08-AB -03A";
    EXPECT_EQ(code.size(), 12);
    EXPECT_EQ(Mob(code), QStringList{code + QStringLiteral("|F|2008|AB |3|A|O'Brien's \"heifers\"|True|25|%1|True").arg(int(0xFF000008u))});
    const int mob = MobID(code);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally, BCDExcept, [Current], [Group] FROM LS_StkdPdks WHERE MobID = %1").arg(mob)),
              QStringList{QStringLiteral("-1|25|#|True|O'Brien's \"heifers\"")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, PdkID, Corrections, CurrentMobTally, [Add] FROM LS_MobStats WHERE MobID = %1").arg(mob)),
              QStringList{QStringLiteral("1154|-1|25|25|25")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID, Category FROM LS_Categories WHERE CatID = 3")), QStringList{QStringLiteral("3|Cattle")});
}

// Mobs added for 2011 and then 2010 while the form is open rebuild stock numbers from 2010 when it
// closes: both mobs stand in the yards from their own dates afterwards.
TEST_F(MobsForm, MobsAddedRebuildFromTheEarliestDate)
{
    TTestScript script;
    FromMainWindow(
        [&](TMobsFrm& form) {
            QTest::mouseClick(form.btAdd, Qt::LeftButton);
            EXPECT_EQ(form.RebuildFrom, Day(2011, 5, 1));
            QTest::mouseClick(form.btAdd, Qt::LeftButton);
            EXPECT_EQ(form.RebuildFrom, Day(2010, 7, 1));
        },
        script);
    ExpectMobDialog(script, QStringLiteral("Sheep"), QStringLiteral("Ewes"), QStringLiteral("Female"), QStringLiteral("2009"), QStringLiteral("X"),
                    QStringLiteral("first"), 10, Day(2011, 5, 1));
    ExpectMobDialog(script, QStringLiteral("Sheep"), QStringLiteral("Ewes"), QStringLiteral("Male"), QStringLiteral("Mixed"), QStringLiteral("Y"),
                    QStringLiteral("second"), 7, Day(2010, 7, 1));
    RunMobsCommand();
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT LS_MobsList.MobCode, LS_StkdPdks.TheDate, LS_StkdPdks.Tally FROM LS_StkdPdks INNER JOIN LS_MobsList ON "
                                  "LS_StkdPdks.MobID = LS_MobsList.MobID WHERE LS_StkdPdks.PdkID = -1 ORDER BY LS_StkdPdks.TheDate")),
              (QStringList{QStringLiteral("M-MX-Y  -01E|%1|7").arg(DateToStr(Day(2010, 7, 1))),
                           QStringLiteral("F") + MobSoft + QStringLiteral("09-X  -01E|%1|10").arg(DateToStr(Day(2011, 5, 1)))}))
        << "dates are shown as the rows read";
}

// Changing a mob whose history is its creation carries the new name and start date into its
// creation rows; the code follows the new sub-category and tag.
TEST_F(MobsForm, AChangedMobCarriesItsCreationRows)
{
    Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory) VALUES (1, 1, 'W', 'Wethers')"));
    TTestScript script;
    FromMainWindow(
        [&](TMobsFrm& form) {
            QTest::mouseClick(form.btAdd, Qt::LeftButton);
            form.ChangeMob1->trigger();
        },
        script);
    ExpectMobDialog(script, QStringLiteral("Sheep"), QStringLiteral("Ewes"), QStringLiteral("Female"), QStringLiteral("2020"), QStringLiteral("T"),
                    QStringLiteral("old"), 30, Day(2024, 1, 10));
    script.ExpectForm(QStringLiteral("AddFrm")).Do([&](TForm& f) {
        EXPECT_FALSE(Find<TSpinEdit>(f, "edNumStart")->isEnabled()) << "the tally changes through Alter Numbers";
        Choose(Find<TwwDBComboBox>(f, "cbSubCat"), QStringLiteral("Wethers"));
        auto* tag = Find<TEdit>(f, "edTag");
        tag->setFocus();
        tag->selectAll();
        QTest::keyClicks(tag, QStringLiteral("TZ"));
        auto* name = Find<TEdit>(f, "edNickName");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("new"));
        TypeCreated(f, name, Day(2024, 1, 5));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    RunMobsCommand();
    script.Verify();
    const QString code = QStringLiteral("F") + MobSoft + "20-TZ -01W";
    const int mob = MobID(code);
    ASSERT_GT(mob, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, [Group] FROM LS_StkdPdks WHERE MobID = %1").arg(mob)),
              QStringList{QStringLiteral("%1|new").arg(DateToStr(Day(2024, 1, 5)))});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, [Group], Corrections FROM LS_MobStats WHERE MobID = %1").arg(mob)),
              QStringList{QStringLiteral("%1|new|30").arg(DateToStr(Day(2024, 1, 5)))});
}

// Deleting a mob is one job: No to the count question leaves every record and the animals' links as
// they were; Yes removes them all.
TEST_F(MobsForm, DeletingAMobIsAllOrNothing)
{
    Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, MobID, PdkID) VALUES (1, 7, %1, %2)").arg(Ewes).arg(Creek));
    Purchase(Ewes, Creek, 40, Day(2024, 2, 1));
    Move(Ewes, Creek, Flat, 40, Day(2024, 3, 1));
    const QStringList before = MobRecords(Ewes);
    for (TModalResult answer : {mrNo, mrYes}) {
        TTestScript script;
        FromMainWindow(
            [&](TMobsFrm& form) {
                ClickEntry(form.outMobs, Rows(QStringLiteral("SELECT MobCode FROM LS_MobsList WHERE MobID = %1").arg(Ewes)).value(0));
                ASSERT_EQ(form.SelectedMob() ? form.SelectedMob()->MobID : 0, Ewes);
                form.DeleteMob1->trigger();
            },
            script);
        script.ExpectMessage(QStringLiteral("Are you sure you wish to delete mob")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("The number of records that will be removed")).Answer(answer);
        RunMobsCommand();
        script.Verify();
        if (answer == mrNo) {
            EXPECT_EQ(MobRecords(Ewes), before);
        }
    }
    EXPECT_EQ(MobRecords(Ewes), (QStringList{QStringLiteral("LS_StkdPdks:0"), QStringLiteral("LS_MobStats:0"), QStringLiteral("LS_Moves:0"),
                                            QStringLiteral("LS_MobsList:0"), QStringLiteral("7|-99|-99")}));
}

// In the categories maintenance: a sub-category given a new code re-codes its mobs, one dragged onto
// another category moves there with its mobs, and one whose mob would take the code of a mob in its
// paddock is refused with nothing changed.
TEST_F(MobsForm, SubCategoriesRecodedAndMoved)
{
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType) VALUES (1, 4, 'Goats', 1)"));
    Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory) VALUES (1, 4, 'K', 'Kids')"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoverFrm")).Do([&](TForm& f) {
        auto& mover = dynamic_cast<TMoverFrm&>(f);
        ClickEntry(mover.Tree, QStringLiteral("Ewes (E)"));
        mover.ModifySubCategory1->trigger();
        Drag(mover.Tree, QStringLiteral("Ewes (B)"), QStringLiteral("Goats [4]"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectForm(QStringLiteral("AddNewSubCatFrm")).Do([&](TForm& f) {
        auto* code = Find<TEdit>(f, "edCode");
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, QStringLiteral("B"));
        ClickFormButton(f, QStringLiteral("btOK"));
    });
    script.ExpectMessage(QStringLiteral("There are 3 existing mob(s) with this Sub Category")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("This action will effect 3 mobs.")).Answer(mrYes);
    EXPECT_TRUE(ShowLivestockCategoriesMaintenance(QStringLiteral("Sheep")));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT CatID, SubCatID, SUBSTR(MobCode, 10, 3) FROM LS_MobsList WHERE MobID IN (101, 102, 103)")),
              QStringList{QStringLiteral("4|B|04B")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID, SubCatID FROM LS_SubCats WHERE SubCategory = 'Ewes'")), QStringList{QStringLiteral("4|B")});
}

// A move that would give a mob the code of another standing in its paddock is refused with its
// message, and nothing changes.
TEST_F(MobsForm, AClashingMoveIsRefused)
{
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType) VALUES (1, 4, 'Goats', 1)"));
    Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory) VALUES (1, 4, 'K', 'Kids')"));
    // A mob of the paddock that already has the code the ewes would get in the goats' category.
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN) "
                        "VALUES (1, 150, '%1', 'F', '2019', 4, 'E', True, False, False)")
             .arg(RecodedMobCode(QStringLiteral("F"), QStringLiteral("2019"), QString(), false, 4, QStringLiteral("E"))));
    Purchase(Ewes, Creek, 40, Day(2024, 2, 1));
    Purchase(150, Creek, 5, Day(2024, 2, 1));
    const QStringList before = Rows(QStringLiteral("SELECT MobID, CatID, SubCatID, MobCode FROM LS_MobsList ORDER BY MobID"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("MoverFrm")).Do([&](TForm& f) {
        Drag(dynamic_cast<TMoverFrm&>(f).Tree, QStringLiteral("Ewes (E)"), QStringLiteral("Goats [4]"));
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    script.ExpectMessage(QStringLiteral("This process cannot be performed...")).Answer(mrOk);
    EXPECT_FALSE(ShowLivestockCategoriesMaintenance(QStringLiteral("Sheep")));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, CatID, SubCatID, MobCode FROM LS_MobsList ORDER BY MobID")), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CatID, SubCatID FROM LS_SubCats WHERE SubCategory = 'Ewes'")), QStringList{QStringLiteral("1|E")});
}
