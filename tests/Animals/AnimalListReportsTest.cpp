// The Animal List and the status-event report from the register's Reports menu: the animals the
// screen shows with their ages, sexes and statuses; the chosen status changes of a period grouped by
// status with their counts.

#include "Animals/sa_ReportsAnimalList.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Animals/SAReportsFixture.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QRegularExpression>
#include <cmath>

namespace {

class AnimalListReports : public SAReportsFixture {
protected:
    void SetUp() override
    {
        SAReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // 898 days old: 2.46 years.
        AddAnimal(1, QStringLiteral("F01"), QStringLiteral("F"), std::floor(double(Date())) - 898);
        AddAnimal(2, QStringLiteral("F02"), QStringLiteral("F"));
        AddAnimal(3, QStringLiteral("FX1"), QStringLiteral("F"));
        AddAnimal(4, QStringLiteral("M01"), QStringLiteral("M"));
    }
    void SetStatus(int animalID, int status, TDateTime date)
    {
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET Status = :S, StatusDate = :D WHERE AnimalID = :A"),
                   {{"S", status}, {"D", date, ftDateTime}, {"A", animalID}});
    }
};

} // namespace

// All females narrowed by the quick filter "F0": exactly the two the screen shows, their number, the
// age with one decimal ("0.0" without a birth date), the sex and status texts.
TEST_F(AnimalListReports, TheAnimalListPrintsTheAnimalsTheScreenShows)
{
    TIARMainMenus* menus = ReportsOf(4);
    ASSERT_NE(menus, nullptr);
    TfmIARMain* form = IARMainForm();
    form->edtQuickFilter->setFocus();
    QTest::keyClicks(form->edtQuickFilter, QStringLiteral("F0"));
    form->QuickFilterTimer->Fire();
    ASSERT_EQ(form->AnimalCount(), 2);
    TPreviewTexts previews;
    menus->AnimalList1->Click();
    ASSERT_EQ(previews.Texts.size(), 1);
    const QString text = previews.Texts[0];
    EXPECT_TRUE(text.contains(QStringLiteral("Individual Animal Report - Animal List (All Females as at %1)").arg(DateToStr(Date())))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Number of Animals: 2")));
    const QStringList f01 = LinesOf(text, QStringLiteral("F01"));
    const QStringList f02 = LinesOf(text, QStringLiteral("F02"));
    ASSERT_EQ(f01.size(), 1) << text.toStdString();
    ASSERT_EQ(f02.size(), 1);
    EXPECT_TRUE(f01[0].contains(QStringLiteral(" 2.5 Female"))) << f01[0].toStdString();
    EXPECT_TRUE(f01[0].contains(QStringLiteral("Current")));
    EXPECT_TRUE(f01[0].contains(DateToStr(std::floor(double(Date())) - 898)));
    EXPECT_TRUE(f02[0].contains(QStringLiteral(" 0.0 Female"))) << f02[0].toStdString();
    EXPECT_TRUE(LinesOf(text, QStringLiteral("FX1")).isEmpty());
    EXPECT_TRUE(LinesOf(text, QStringLiteral("M01")).isEmpty());
}

// "Activities List...": Lost and Sold (Slaughtered) ticked for March give the groups of statuses 5
// and 7 only, each with its count, and the count of all; a death on the first day is listed under
// "Dead", one the day after the end is not; an unknown or empty sex prints "Unknown"; nothing ticked
// prints nothing and no rows give the message.
TEST_F(AnimalListReports, StatusEventsGroupedByStatusWithCounts)
{
    AddAnimal(11, QStringLiteral("L01"), QStringLiteral("U"));
    AddAnimal(12, QStringLiteral("L02"), QString());
    AddAnimal(13, QStringLiteral("S01"), QStringLiteral("M"));
    AddAnimal(14, QStringLiteral("D01"), QStringLiteral("F"));
    AddAnimal(15, QStringLiteral("D02"), QStringLiteral("F"));
    AddAnimal(16, QStringLiteral("L03"), QStringLiteral("F"));
    SetStatus(11, 5, Day(2024, 3, 1));
    SetStatus(12, 5, Day(2024, 3, 15));
    SetStatus(13, 7, Day(2024, 3, 10));
    SetStatus(14, 3, Day(2024, 3, 1));
    SetStatus(15, 3, Day(2024, 4, 1));
    SetStatus(16, 5, Day(2024, 4, 1));
    TIARMainMenus* menus = ReportsOf(0);
    ASSERT_NE(menus, nullptr);
    TPreviewTexts previews;
    QStringList codesTaken;
    TTestScript script;
    CloseTips(script);
    script.ExpectForm(QStringLiteral("TREP_AnimalActivities")).Do([&](TForm& f) {
        auto* form = dynamic_cast<TTREP_AnimalActivities*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(f.Caption(), QStringLiteral("Individual Animal Activities Reports"));
        EXPECT_FALSE(form->btnSelectFarm->isVisible());
        TypeDate(FindControl<TwwDBDateEdit>(form->DatePanel1, QStringLiteral("edFromDate")), Day(2024, 3, 1));
        TypeDate(FindControl<TwwDBDateEdit>(form->DatePanel1, QStringLiteral("edToDate")), Day(2024, 3, 31));
        // Nothing ticked: nothing happens.
        GridDriving::Click(form->btDoIt);
        EXPECT_TRUE(previews.Texts.isEmpty());
        Tick(form->chkLost);
        Tick(form->chkSoldDressed);
        GridDriving::Click(form->btDoIt);
        EXPECT_EQ(form->StatusCodes, (QList<int>{5, 7}));
        GridDriving::Click(form->Button2);
        Tick(form->chkDeaths);
        GridDriving::Click(form->btDoIt);
        GridDriving::Click(form->Button1);
        for (TCheckBox* b : {form->chkAgistAway, form->chkTransferOut, form->chkDeaths, form->chkRations, form->chkLost, form->chkSoldLive, form->chkSoldDressed})
            EXPECT_TRUE(b->Checked());
        GridDriving::Click(form->Button2);
        Tick(form->chkAgistAway);
        GridDriving::Click(form->btDoIt);
        GridDriving::Click(form->btCancel);
    });
    script.ExpectMessage(QStringLiteral("There were no records found using your Report Options."));
    menus->ActivitiesList1->Click();
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 2);
    const QStringList lines = Lines(previews.Texts[0]);
    QStringList body;
    static const QRegularExpression detail(QStringLiteral("^[LSD]0\\d "));
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("Event Type")) || l.startsWith(QLatin1String("Count")) || detail.match(l).hasMatch())
            body << l;
    ASSERT_EQ(body.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(body[0], QStringLiteral("Event Type : Lost"));
    EXPECT_TRUE(body[1].startsWith(QStringLiteral("L01")) && body[1].contains(QStringLiteral("Unknown")) && body[1].endsWith(DateToStr(Day(2024, 3, 1))))
        << body[1].toStdString();
    EXPECT_TRUE(body[2].startsWith(QStringLiteral("L02")) && body[2].contains(QStringLiteral("Unknown"))) << body[2].toStdString();
    EXPECT_EQ(body[3], QStringLiteral("Count : 2"));
    EXPECT_EQ(body[4], QStringLiteral("Event Type : Sold (Slaughtered)"));
    EXPECT_TRUE(body[5].startsWith(QStringLiteral("S01")) && body[5].contains(QStringLiteral("Male")));
    EXPECT_EQ(body[6], QStringLiteral("Count : 1"));
    EXPECT_EQ(body[7], QStringLiteral("Count: 3"));
    EXPECT_TRUE(previews.Texts[0].contains(
        QStringLiteral("Individual Animal Events by Visual ID for %1 to %2").arg(DateToStr(Day(2024, 3, 1)), DateToStr(Day(2024, 3, 31)))));
    const QString deaths = previews.Texts[1];
    EXPECT_TRUE(Lines(deaths).contains(QStringLiteral("Event Type : Dead")));
    EXPECT_EQ(LinesOf(deaths, QStringLiteral("D01")).size(), 1);
    EXPECT_TRUE(LinesOf(deaths, QStringLiteral("D02")).isEmpty()) << "died the day after the end";
}
