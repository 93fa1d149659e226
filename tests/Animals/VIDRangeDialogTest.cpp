// The range dialog's format choices: the places of year, prefix and number kept distinct, the include
// boxes and dashes shaping the range, and the server editions' captions, defaults and enforced format.

#include "Animals/VIDTagForms.h"
#include "Animals/VIDTags.h"
#include "Animals/fmVIDList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/VIDFormat.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A part moved to a place another part holds swaps with it; the three places stay 0, 1 and 2.
TEST(VIDRangeOrder, PartsKeepDistinctPlaces)
{
    struct Case {
        int Before[3];
        int Part, Place;
        int After[3];
    };
    const Case cases[] = {
        {{0, 1, 2}, 2, 0, {2, 1, 0}},
        {{0, 1, 2}, 0, 1, {1, 0, 2}},
        {{2, 0, 1}, 1, 1, {2, 1, 0}},
        {{0, 1, 2}, 1, 1, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        int orders[3] = {c.Before[0], c.Before[1], c.Before[2]};
        ChangeVIDPartOrder(orders, c.Part, c.Place);
        EXPECT_EQ(QList<int>({orders[0], orders[1], orders[2]}), QList<int>({c.After[0], c.After[1], c.After[2]})) << c.Part << " to " << c.Place;
    }
    EXPECT_EQ(VIDPartTemplate(QStringLiteral("Prefix"), QLatin1Char('X'), 5), QStringLiteral("Prefix (XXXXX)"));
}

class VIDRangeDialog : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The dataset's format: year, prefix, number of four digits with leading zeros, no separator.
        LoadVIDFormat();
        TVIDFormat& f = VIDFormat();
        f = TVIDFormat();
        f.YearDigits = 2;
        SaveVIDFormat();
        SetConfigString(clPrivate, QStringLiteral("SA_VIDYear"), QStringLiteral("24"));
        SetConfigString(clDataset, QStringLiteral("SA_VIDTag"), QStringLiteral("AB"));
    }
    // The edition each test names; the run's own afterwards.
    QScopedValueRollback<bool> Edition{EditionFlags.SqlServerEdition};
};

// The number moved to the first place takes it from the year, which goes to the number's place; the
// year left out and dashes included shape the previews and the range made, and the dataset's format is
// as it was afterwards.
TEST_F(VIDRangeDialog, OrderIncludeAndDashesShapeTheRange)
{
    EditionFlags.SqlServerEdition = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmVisualIDs")).Do([](TForm& f) {
        auto& dlg = static_cast<TfmVisualIDs&>(f);
        // The part boxes side by side, left to right, with their first box at the same place.
        const auto boxes = [&dlg] {
            std::vector<TGroupBox*> row{dlg.gbYear, dlg.gbPrefix, dlg.gbNumber};
            std::sort(row.begin(), row.end(), [](TGroupBox* a, TGroupBox* b) { return a->x() < b->x(); });
            QStringList titles;
            for (TGroupBox* box : row)
                titles << box->Text();
            return titles;
        };
        EXPECT_EQ(boxes(), (QStringList{"Year", "Prefix", "Number"}));
        const int first = dlg.gbYear->x();
        EXPECT_EQ(dlg.lbFirst->Text(), QStringLiteral("24AB0001"));
        dlg.cbNumberOrder->UserSelect(0);
        EXPECT_EQ(dlg.cbYearOrder->ItemIndex(), 2);
        EXPECT_EQ(dlg.cbTagOrder->ItemIndex(), 1);
        EXPECT_EQ(dlg.lbFirst->Text(), QStringLiteral("0001AB24"));
        EXPECT_EQ(boxes(), (QStringList{"Number", "Prefix", "Year"})) << "the boxes follow the format's order";
        EXPECT_EQ(dlg.gbNumber->x(), first);
        EXPECT_GT(dlg.gbPrefix->x(), dlg.gbNumber->x() + dlg.gbNumber->width());
        QTest::mouseClick(dlg.cbxIncludeYear, Qt::LeftButton);
        QTest::mouseClick(dlg.cbxIncludeDashes, Qt::LeftButton);
        EXPECT_FALSE(dlg.edYear->isEnabled());
        auto* count = dlg.edCount;
        count->setFocus();
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(count, QStringLiteral("2"));
        EXPECT_EQ(dlg.lbFirst->Text(), QStringLiteral("0001-AB"));
        EXPECT_EQ(dlg.lbLast->Text(), QStringLiteral("0002-AB"));
        GridDriving::Click(dlg.btOK);
    });
    TVIDCandidates tags;
    ASSERT_TRUE(CreateVisualIDs(tags));
    script.Verify();
    QStringList ids;
    for (const TVIDListObj& t : tags)
        ids << t.VisualID;
    EXPECT_EQ(ids, (QStringList{"0001-AB", "0002-AB"}));
    LoadVIDFormat();
    EXPECT_EQ(VIDFormat().NumberOrder, 2);
    EXPECT_TRUE(VIDFormat().IncYear);
    EXPECT_TRUE(VIDFormat().Separator.isEmpty());
}

// In the server editions the parts are captioned with their digit templates, the year and prefix start
// from today's year and "A"s, the format's choices are locked while it is enforced, and "Default
// Settings..." is refused to a user who is not an administrator.
TEST_F(VIDRangeDialog, ServerEditionsCaptionsAndDefaults)
{
    EditionFlags.SqlServerEdition = true;
    const bool wasAdmin = IsAdminUser();
    SetUserIsAdmin(false);
    const auto restore = qScopeGuard([wasAdmin] { SetUserIsAdmin(wasAdmin); });
    ASSERT_TRUE(IsVIDFormatEnforced());
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmVisualIDs")).Do([](TForm& f) {
        auto& dlg = static_cast<TfmVisualIDs&>(f);
        EXPECT_EQ(dlg.gbYear->Text(), QStringLiteral("Year (99)"));
        EXPECT_EQ(dlg.gbPrefix->Text(), QStringLiteral("Prefix (XXXXX)"));
        EXPECT_EQ(dlg.gbNumber->Text(), QStringLiteral("Number (9999)"));
        EXPECT_EQ(dlg.edYear->Text(), QString::number(QDate::currentDate().year()).right(2));
        EXPECT_EQ(dlg.edPrefix->Text(), QStringLiteral("AAAAA"));
        EXPECT_FALSE(dlg.cbxIncludeDashes->isVisible());
        EXPECT_FALSE(dlg.cbYearOrder->isEnabled());
        EXPECT_FALSE(dlg.cbxIncludeTag->isEnabled());
        EXPECT_FALSE(dlg.cbxLeadingZeros->isEnabled());
        ASSERT_TRUE(dlg.btDefaults->isVisible());
        GridDriving::Click(dlg.btDefaults);
        GridDriving::Click(dlg.btCancel);
    });
    script.ExpectMessage(QStringLiteral("The Visual ID settings can only be modified by a TAV Administrator.")).Answer(mrOk);
    TVIDCandidates tags;
    EXPECT_FALSE(CreateVisualIDs(tags));
    script.Verify();
}

} // namespace
