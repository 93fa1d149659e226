// Each livestock job, its edit and its delete, entered through its pages as a person enters it, killed
// at its rows in a child process: afterwards every row of every table of the dataset and of the
// clients-and-budgets database is as before the job or as after the whole job.

#include "Shared/Common/LSWizardData.h"
#include "tests/Livestock/Entry/PagePostings.h"
#include "tests/Livestock/Kills/KillTarget.h"
#include "tests/Support/ServerTestSupport.h"

#include <QFile>

namespace {

// The jobs killed: a purchase, a move, a sale, a treatment from stock, deaths, a split and an agistment
// away, and the edit (to another date) and the delete of each.
const char* const KilledJobs[] = {"Purchase",         "Move",          "Sale",          "TreatmentFromStock", "Deaths",
                                  "Split",            "AgistedAway",   "PurchaseEdited", "MoveEdited",        "SaleEdited",
                                  "TreatmentEdited",  "DeathsEdited",  "SplitEdited",   "AgistedAwayEdited",  "PurchaseDeleted",
                                  "MoveDeleted",      "SaleDeleted",   "TreatmentDeleted", "DeathsDeleted",   "SplitDeleted",
                                  "AgistedAwayDeleted"};

class KillTrials : public KillFixture, public ::testing::WithParamInterface<int> {};

} // namespace

// The job killed at its kill points (every row in the full round): each trial leaves every table as
// before or as after the whole job.
TEST_P(KillTrials, AJobKilledAtAnyRowIsKeptWholeOrNotAtAll)
{
    const TPosting& posting = PostingNamed(KilledJobs[GetParam()]);
    if (posting.Prepare)
        (this->*posting.Prepare)();
    ASSERT_FALSE(HasFailure()) << "what stands before the job";
    OpenTheWindowsOnce();
    TestSupport::TKillHarness harness(KillTarget());
    const TestSupport::TKillRound round = harness.Run(QString::fromLatin1(posting.Name), [&] { (this->*posting.Post)(); });
    KillRounds().push_back(round);
    EXPECT_GT(round.Writes, 0);
    EXPECT_GT(round.Trials, 0);
    EXPECT_EQ(round.Failures, 0) << round.Reports.join(QLatin1Char('\n')).toStdString();
    if (!round.Unsettled.isEmpty())
        std::printf("%s: left out of the comparison: %s\n", posting.Name, round.Unsettled.join(QStringLiteral(", ")).toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Jobs, KillTrials, ::testing::Range(0, int(std::size(KilledJobs))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(KilledJobs[info.param]); });
