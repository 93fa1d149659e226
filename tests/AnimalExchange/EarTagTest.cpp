// The user's ear-tag filter from a tag file: 450 tags sent in batches, the tags of no animal booked
// once as free visual IDs, the filter of AnimalIDs stored as visual IDs, the unassigned visual IDs, and
// a failed booking that leaves neither a booking nor a filter row.

#include "Animals/fmSelectVIDFromCSV.h"
#include "Animals/sa_Global.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"

#include <gtest/gtest.h>

namespace {

class EarTags : public ImportFixture {
protected:
    // Tags T0001 to T0447 on animals, and three of no animal after them.
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 1; i <= 447; ++i) {
            AddAnimal(1000 + i, QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')));
            Lines << QStringLiteral("t%1,%2").arg(i, 4, 10, QLatin1Char('0')).arg(40 + i % 20);
        }
        Lines << QStringLiteral("X0001,50") << QStringLiteral("X0002,51") << QStringLiteral("X0003,52");
        File = WriteFile(QStringLiteral("reader.csv"), Lines);
    }
    // The dialog on the file, Continue pressed; the script answers what the run brings up.
    bool SelectWithUnknown(TTestScript& script, bool staysOpen = false)
    {
        script.ExpectForm(QStringLiteral("fmSelectVIDFromCSV")).Do([staysOpen](TForm& f) {
            auto& d = dynamic_cast<TfmSelectVIDFromCSV&>(f);
            GridDriving::Click(d.btnBrowse);
            GridDriving::Click(d.btnImport);
            if (staysOpen) {
                EXPECT_TRUE(d.isVisible()) << "the dialog stays open after the error";
                GridDriving::Click(d.btnCancel);
            }
        });
        script.ExpectOpenFile().Answer(File);
        QList<TCSVTag> tags;
        int kind = -1;
        const bool ok = SelectEarTagsFromCSVEx(&tags, 0, true, &kind, true, true, nullptr, true);
        script.Verify();
        Read = int(tags.size());
        return ok;
    }
    int FilterRows(const QString& where = QString())
    {
        return Scalar(QStringLiteral("SELECT Count(*) FROM SA_AllAnimalsCSVFilter") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)).toInt();
    }
    QStringList Booked() { return Rows(QStringLiteral("SELECT VisualID, Assigned FROM sa_VIDList WHERE VisualID LIKE 'X%' ORDER BY VisualID")); }
    QStringList Lines;
    QString File;
    int Read = 0;
};

} // namespace

TEST_F(EarTags, TagsOfNoAnimalAreBookedOnceAsFreeVisualIDs)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TTestScript script;
        ASSERT_TRUE(SelectWithUnknown(script));
        EXPECT_EQ(Read, 450);
        EXPECT_EQ(Booked(), (QStringList{"X0001|False", "X0002|False", "X0003|False"})) << "booked once, the second file books nothing more";
        EXPECT_EQ(FilterRows(), 450);
        EXPECT_EQ(Rows(QStringLiteral("SELECT VIDorEID, AnimalID FROM SA_AllAnimalsCSVFilter WHERE AnimalID = -1 ORDER BY VIDorEID")),
                  (QStringList{"X0001|-1", "X0002|-1", "X0003|-1"}));
        EXPECT_EQ(FilterRows(QStringLiteral("VIDorEID = 'T0447' AND AnimalID = 1447")), 1);
        EXPECT_EQ(FilterRows(QStringLiteral("UserID <> %1").arg(GetCurrentUserID())), 0);
    }
}

// A failure at the second booking takes the whole filling back: no booking and no filter row, the
// error shown and the dialog left open.
TEST_F(EarTags, AFailedBookingLeavesNothing)
{
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("sa_VIDList");
    fault.Nth = 2;
    InjectFault(fault);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
    EXPECT_FALSE(SelectWithUnknown(script, true));
    EXPECT_TRUE(Booked().isEmpty());
    EXPECT_EQ(FilterRows(), 0);
}

// Kind 2 takes AnimalIDs and stores the animals' visual IDs; repeats count once; an ID of no animal
// gives no row. The unassigned visual IDs replace the filter with the pool's free tags.
TEST_F(EarTags, AnimalIDsAndTheUnassignedVisualIDs)
{
    ASSERT_TRUE(ApplyEarTagFilter({QString::number(A001), QString::number(A002), QString::number(A001), QStringLiteral("99999")}, 2));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, VIDorEID FROM SA_AllAnimalsCSVFilter ORDER BY AnimalID")),
              (QStringList{QStringLiteral("%1|A001").arg(A001), QStringLiteral("%1|A002").arg(A002)}));
    QString message;
    ASSERT_TRUE(AllocateVisualID(QStringLiteral("FREE1"), QString(), 0, vbFreeTag, message)) << message.toStdString();
    ASSERT_TRUE(FilterUnassignedVisualIDs());
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, VIDorEID FROM SA_AllAnimalsCSVFilter WHERE VIDorEID = 'FREE1'")), QStringList{"-1|FREE1"});
    EXPECT_EQ(FilterRows(QStringLiteral("AnimalID > 0")), 0);
}
