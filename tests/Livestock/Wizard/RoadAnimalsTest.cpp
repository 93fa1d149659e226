// Tagged ewes added to the purchased mob on the livestock road: four ear tags made in the tag pool, then
// "Assign Ear Tags and Traits to Animals..." with a birth date of 9 December 2024 into the merino ewes in
// Back Flat; each animal's movements in the animal records show it coming into Back Flat on 2 March
// 2026, the day the purchase brought the mob there, not on its birth date.

#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainHistory.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

#include <QTabBar>

namespace {

class RoadAnimals : public LivestockRoad {};

} // namespace

TEST_F(RoadAnimals, TaggedEwesComeIntoTheirPaddockWithTheMobsPurchase)
{
    WalkToThePurchase();
    ASSERT_FALSE(HasFatalFailure());
    ProgramOptions.IndividualAnimalsInUse = true;
    const QString code = MobCode();

    QStringList places;
    AddFourTaggedEwes(places);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(places, QStringList{QStringLiteral("Back Flat : ") + code + QStringLiteral(" [200 Unidentified]")});
    // Born in December 2024, long before the mob came to Back Flat.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE BirthDate < %1").arg(DateToSQLStr(false, EncodeDate(2026, 3, 2)))).toInt(), 4);

    // The animal records, the first animal's movements.
    TfmIARMain* form = OpenAnimalRecords();
    ASSERT_NE(form, nullptr);
    ASSERT_GT(form->qryAnimals->RecordCount(), 0);
    const QRect cell = form->grdAnimals->visualRect(form->grdAnimals->model()->index(0, 0));
    QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    TIARHistoryTabs* tabs = IARHistoryTabs(form);
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = form->pgDetails->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(form->pgDetails->indexOf(tabs->tsMovements)).center());
    ASSERT_GT(tabs->grdMovements->RowCount(), 1);
    EXPECT_EQ(tabs->grdMovements->Cells(4, 1), QStringLiteral("Back Flat"));
    EXPECT_EQ(tabs->grdMovements->Cells(0, 1), DateToStr(EncodeDate(2026, 3, 2))) << "the day the purchase brought the mob";
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TheDate FROM SA_StkdPdks")), QStringList{DateToStr(EncodeDate(2026, 3, 2))});
}
