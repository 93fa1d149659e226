// The missing-information listings and the performance-group listing from the register's Reports
// menu: the columns offered, the empty columns named per animal or the animals listed per column, and
// the performance-group entries of a date or a period, gathered in batches of 50 animals.

#include "Animals/sa_ReportsMissingInfo.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Animals/SAReportsFixture.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QAbstractItemView>
#include <QRadioButton>

namespace {

class MissingInfoReports : public SAReportsFixture {
protected:
    void SetUp() override
    {
        SAReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetConfigStringMultiple(clSystem, QStringLiteral("LT_BirthDate"), QStringLiteral("Birth Date"), QStringLiteral("True"), QString(), QString(), QString());
        SetConfigStringMultiple(clSystem, QStringLiteral("LT_NickName"), QStringLiteral("Nickname"), QStringLiteral("False"), QString(), QString(), QString());
    }
    static QStringList Texts(TListBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->Count(); ++i)
            texts << list->Items()[i];
        return texts;
    }
};

} // namespace

// Electronic ID, Comments and Birth Date chosen in that order: by visual ID each animal's empty
// columns (blanks count) and no line for an animal lacking none; by column the blocks in the order
// Birth Date, Comments, Electronic ID, of the NULL values only. The ages are never offered, a
// column whose setting is not "True" neither.
TEST_F(MissingInfoReports, EmptyColumnsByAnimalAndByColumn)
{
    AddAnimal(1, QStringLiteral("A01"), QStringLiteral("F"), Day(2020, 5, 1));
    AddAnimal(2, QStringLiteral("A02"), QStringLiteral("F"));
    AddAnimal(3, QStringLiteral("A03"), QStringLiteral("F"));
    AddAnimal(4, QStringLiteral("A04"), QStringLiteral("F"), Day(2020, 5, 1));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = 'E1', Comments = '   ' WHERE AnimalID = 1"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = 'E3', Comments = 'ok' WHERE AnimalID = 3"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = 'E4', Comments = 'ok' WHERE AnimalID = 4"));
    TIARMainMenus* menus = ReportsOf(4);
    ASSERT_NE(menus, nullptr);
    TPreviewTexts previews;
    QStringList chosen;
    TTestScript script;
    CloseTips(script);
    script.ExpectForm(QStringLiteral("fmMissingTraitsSelect")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmMissingTraitsSelect&>(f);
        EXPECT_EQ(form.Caption(), QStringLiteral("Individual Animals with Missing Information"));
        const QStringList offered = Texts(form.lbxFixedInfo);
        EXPECT_TRUE(offered.contains(QStringLiteral("Electronic ID")));
        EXPECT_TRUE(offered.contains(QStringLiteral("Birth Date")));
        EXPECT_FALSE(offered.contains(QStringLiteral("Age")));
        EXPECT_FALSE(offered.contains(QStringLiteral("Age Days")));
        EXPECT_FALSE(offered.contains(QStringLiteral("Nickname")));
        EXPECT_EQ(form.lbxFixedInfo->SelCount(), 0);
        ASSERT_EQ(form.lbxAnimals->Count(), 4);
        PickAnimals(form.lbxFixedInfo, {QStringLiteral("Electronic ID"), QStringLiteral("Comments"), QStringLiteral("Birth Date")});
        // The columns count in the list's order.
        for (const QString& c : offered)
            if (c == QLatin1String("Electronic ID") || c == QLatin1String("Comments") || c == QLatin1String("Birth Date"))
                chosen << c;
        GridDriving::Click(form.btnGenerateReport);
        QTest::mouseClick(form.rgRepStyle->Buttons(1), Qt::LeftButton, {}, QPoint(6, form.rgRepStyle->Buttons(1)->height() / 2));
        EXPECT_EQ(form.rgRepStyle->ItemIndex(), 1);
        GridDriving::Click(form.btnGenerateReport);
        // No column chosen: no animal in either style.
        GridDriving::Click(FindControl<TButton>(&form, QStringLiteral("btnFixed1")));
        GridDriving::Click(form.btnGenerateReport);
        GridDriving::Click(form.btnCancel);
    });
    menus->MissingInformation1->Click();
    script.Verify();
    ASSERT_GE(previews.Texts.size(), 2);
    const QString byAnimal = previews.Texts[0];
    EXPECT_TRUE(byAnimal.contains(QStringLiteral("Individual Animal with Missing Information")));
    EXPECT_EQ(LinesOf(byAnimal, QStringLiteral("A01")), QStringList{QStringLiteral("A01 E1 Comments")}) << byAnimal.toStdString();
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(LinesOf(byAnimal, QStringLiteral("A02")), QStringList{QStringLiteral("A02 ") + chosen.join(QLatin1Char(' '))});
    EXPECT_EQ(LinesOf(byAnimal, QStringLiteral("A03")), QStringList{QStringLiteral("A03 E3 Birth Date")});
    EXPECT_TRUE(LinesOf(byAnimal, QStringLiteral("A04")).isEmpty());
    QStringList blocks;
    for (const QString& l : Lines(previews.Texts[1]))
        if (l.endsWith(QLatin1String(" Missing")) || l.startsWith(QLatin1String("A0")))
            blocks << l;
    // The blocks from the last chosen column to the first.
    QStringList expected;
    for (auto c = chosen.crbegin(); c != chosen.crend(); ++c) {
        expected << *c + QStringLiteral(" Missing") << QStringLiteral("A02");
        if (*c == QLatin1String("Birth Date"))
            expected << QStringLiteral("A03 E3");
    }
    EXPECT_EQ(blocks, expected) << previews.Texts[1].toStdString();
    for (int i = 2; i < previews.Texts.size(); ++i)
        EXPECT_TRUE(LinesOf(previews.Texts[i], QStringLiteral("A0")).isEmpty());
}

// 120 animals, each entering group 1 on 1 March, every third also group 2 on 31 March and every fifth
// group 3 on 15 February: the selected date lists the 1 March entries of all 120 gathered in batches
// of 50, 50 and 20; the period of March those of both end days; none chosen gives the message.
TEST_F(MissingInfoReports, PerformanceGroupsOfADateAndAPeriod)
{
    for (int a = 1; a <= 120; ++a) {
        AddAnimal(a, QStringLiteral("G%1").arg(a, 3, 10, QLatin1Char('0')), QStringLiteral("F"));
        ExecuteSQL(QStringLiteral("INSERT INTO SA_PerformanceInfo (ClientID, AnimalID, StartDate, PerformanceGroup) VALUES (1, :A, :D, 1)"),
                   {{"A", a}, {"D", Day(2024, 3, 1), ftDateTime}});
        if (a % 3 == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO SA_PerformanceInfo (ClientID, AnimalID, StartDate, PerformanceGroup) VALUES (1, :A, :D, 2)"),
                       {{"A", a}, {"D", Day(2024, 3, 31), ftDateTime}});
        if (a % 5 == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO SA_PerformanceInfo (ClientID, AnimalID, StartDate, PerformanceGroup) VALUES (1, :A, :D, 3)"),
                       {{"A", a}, {"D", Day(2024, 2, 15), ftDateTime}});
    }
    TIARMainMenus* menus = ReportsOf(4);
    ASSERT_NE(menus, nullptr);
    const QString rows = QStringLiteral("SELECT VisualID, PerformanceGroup FROM SA_PerformanceGroupRpt ORDER BY VisualID, PerformanceGroup");
    QStringList batches, onTheDay, inMarch;
    QList<int> browsed;
    TTestScript script;
    CloseTips(script);
    script.ExpectMessage(QStringLiteral("not been implemented")).Always();
    script.ExpectForm(QStringLiteral("fmPerfGroupSelect")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TfmPerfGroupSelect&>(f);
        EXPECT_EQ(form.Caption(), QStringLiteral("Individual Animals Performance Groups"));
        ASSERT_EQ(form.lbxAnimals->Count(), 120);
        GridDriving::Click(form.btnGenerateReport);
        GridDriving::Click(form.btnSelectAll);
        TypeDate(form.dbDateSelected, Day(2024, 3, 1));
        GridDriving::Click(form.btnGenerateReport);
        batches = form.Batches;
        onTheDay = Rows(rows, TavWorkDBName);
        Tick(form.rbBetweenDates);
        EXPECT_TRUE(form.DatePanel1->isVisible());
        EXPECT_FALSE(form.dbDateSelected->isVisible());
        EXPECT_TRUE(form.lblDateSelectionType->Caption().contains(QStringLiteral("between these dates")));
        TypeDate(FindControl<TwwDBDateEdit>(form.DatePanel1, QStringLiteral("edFromDate")), Day(2024, 3, 1));
        TypeDate(FindControl<TwwDBDateEdit>(form.DatePanel1, QStringLiteral("edToDate")), Day(2024, 3, 31));
        GridDriving::Click(form.btnGenerateReport);
        inMarch = Rows(rows, TavWorkDBName);
        GridDriving::Click(form.btnCancel);
    });
    script.ExpectMessage(QStringLiteral("Please select at least one Animal before proceeding."));
    for (int run = 0; run < 2; ++run)
        script.ExpectForm(QStringLiteral("BrowseViewForm")).Do([&browsed](TForm& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Performance Groups"));
            if (auto* grid = f.findChild<QAbstractItemView*>())
                browsed << grid->model()->rowCount();
        }).Click(QStringLiteral("CloseButton"));
    menus->PerformanceGroups1->Click();
    script.Verify();
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].split(QLatin1Char(',')).size(), 50);
    EXPECT_EQ(batches[1].split(QLatin1Char(',')).size(), 50);
    EXPECT_EQ(batches[2].split(QLatin1Char(',')).size(), 20);
    ASSERT_EQ(onTheDay.size(), 120);
    for (const QString& r : onTheDay)
        EXPECT_TRUE(r.endsWith(QLatin1String("|1"))) << r.toStdString();
    EXPECT_EQ(inMarch.size(), 160);
    EXPECT_TRUE(inMarch.contains(QStringLiteral("G003|2")));
    EXPECT_FALSE(inMarch.contains(QStringLiteral("G005|3")));
    EXPECT_EQ(browsed, (QList<int>{120, 160}));
    EXPECT_EQ(GetConfigInteger(clPrivate, QStringLiteral("PG_DateOrDateRange"), -1), 1);
}
