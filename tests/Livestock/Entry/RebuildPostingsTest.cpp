// The stock-number rebuild against the pages' own postings: each kind of event posted through its page
// as a person enters it, every row of the stocked-paddock chain, the attribute records and the mob
// statistics copied, "Rebuild Stock Numbers" from the first event, and every column compared; and each
// kind posted with an engine error at each kind of write it makes.

#include "tests/Livestock/Entry/PagePostings.h"

namespace {

class RebuildPostings : public PagePostings, public ::testing::WithParamInterface<int> {
protected:
    void Prepare(const TPosting& posting)
    {
        if (posting.Prepare)
            (this->*posting.Prepare)();
    }
};

} // namespace

// Each kind posted through its page, then "Rebuild Stock Numbers" from the first event: the chain's
// rows, the attribute records and the mob statistics are the same, column by column (a record written
// again for each row without one), and so is March's stocking of every paddock.
TEST_P(RebuildPostings, TheRebuildGivesWhatThePagesPosted)
{
    const TPosting& posting = Postings[GetParam()];
    Prepare(posting);
    ASSERT_FALSE(HasFailure()) << "what stands before the job";
    (this->*posting.Post)();
    ASSERT_FALSE(HasFailure()) << "the posting through the page";
    const QStringList chain = StockedPaddocks();
    const QStringList attributes = AttributeRecords();
    const QStringList statistics = MobStatistics();
    // The rebuild writes a record again for every row of the chain without one, and nothing more.
    const QString withoutRecord = QStringLiteral("SELECT DISTINCT s.JobNo, s.MobID, s.PdkID FROM LS_StkdPdks s WHERE NOT EXISTS (SELECT a.JobNo FROM "
                                                 "LS_Attributes a WHERE a.JobNo = s.JobNo AND a.MobID = s.MobID AND a.PdkID = s.PdkID) ORDER BY s.JobNo, "
                                                 "s.MobID, s.PdkID");
    const QStringList missing = Rows(withoutRecord);
    const QStringList march = MarchStocking();
    RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
    EXPECT_EQ(StockedPaddocks(), chain);
    EXPECT_EQ(MarchStocking(), march);
    QStringList kept, written;
    for (const QString& record : AttributeRecords()) {
        const auto field = [&record](const char* name) {
            return record.section(QStringLiteral(" %1=").arg(QLatin1String(name)), 1).section(QLatin1Char(' '), 0, 0);
        };
        const QString key = field("JobNo") + QLatin1Char('|') + field("MobID") + QLatin1Char('|') + field("PdkID");
        (missing.contains(key) ? written : kept) << record;
        if (missing.contains(key)) {
            EXPECT_EQ(field("DSE"), chain.filter(QStringLiteral(" JobNo=%1 ").arg(field("JobNo"))).filter(QStringLiteral(" PdkID=%1 ").arg(field("PdkID")))
                                        .value(0)
                                        .section(QStringLiteral(" DSE="), 1)
                                        .section(QLatin1Char(' '), 0, 0))
                << record.toStdString();
        }
    }
    EXPECT_EQ(kept, attributes) << "every record posted, as posted";
    EXPECT_EQ(written.size(), missing.size());
    EXPECT_EQ(Rows(withoutRecord), QStringList()) << "a record for every row";
    EXPECT_EQ(MobStatistics(), statistics);
}

INSTANTIATE_TEST_SUITE_P(Pages, RebuildPostings, ::testing::Range(0, int(std::size(Postings))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(Postings[info.param].Name); });

// Each kind posted through its page with an engine error at the first row of each kind of write it
// makes into each table of the job (an insert, an update or a delete of the stocked-paddock chain, the
// attribute records, the mob statistics, the moves and splits, the mob records with their labour and
// batches, the animals' rows, the diary's index), answered Abort and Ignore in turn: the wizard says the
// job was not saved (a delete shows the error and keeps the job), does not post it, and every row of
// every one of those tables is as before. The failures are armed as Finish (or Delete) is pressed. The
// writes a job makes are found by a first run that fails at its first row of the diary's index (the
// index is written last), counting every kind of write into every table until then.
TEST_P(RebuildPostings, AFailureAtAnyTableTheJobWritesKeepsNothing)
{
    using TestSupport::TWriteKind;
    const TPosting& posting = Postings[GetParam()];
    Prepare(posting);
    ASSERT_FALSE(HasFailure()) << "what stands before the job";
    const QStringList before = Everything();
    const char* const tables[] = {"LS_StkdPdks", "LS_Attributes", "LS_MobStats", "LS_Moves",    "LS_Splits", "LS_MobRecs",   "LabrRecs",
                                  "ChemRecsBatch", "SA_AllAnimals", "SA_StkdPdks", "SA_Jobs", "SA_WeightRecs", "LA_Diary"};
    const TWriteKind kinds[] = {TWriteKind::Insert, TWriteKind::Update, TWriteKind::Delete};
    const auto name = [](const char* table, TWriteKind kind) {
        return std::string(table) + (kind == TWriteKind::Insert ? " insert" : kind == TWriteKind::Update ? " update" : " delete");
    };
    // One run with a failure armed when Finish (or the delete) is pressed: nothing kept, the wizard's
    // words shown. A mob made in the new-mob dialog on the way is the dialog's own (a mob may stand
    // without head until a job brings some); it goes again before the next run, which makes it anew
    // under the same code.
    const int lastMob = Count(QStringLiteral("SELECT MAX(MobID) FROM LS_MobsList"));
    const auto failingRun = [&](const std::string& trace, TModalResult answer, const std::function<void()>& arm) {
        SCOPED_TRACE(trace + (answer == mrAbort ? ", answered Abort" : ", answered Ignore"));
        Shown.clear();
        FailureAnswer = answer;
        ArmFailures() = arm;
        (this->*posting.Post)();
        ArmFailures() = nullptr;
        FailureAnswer = mrNone;
        Exec(QStringLiteral("DELETE FROM LS_MobsList WHERE MobID > %1").arg(lastMob));
        EXPECT_EQ(Everything(), before);
        const QString shown = Shown.join(QLatin1Char('|'));
        EXPECT_TRUE(shown.contains(posting.IsDelete ? QStringLiteral("disk full") : QStringLiteral("The job was not saved")))
            << Shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("posted"), Qt::CaseInsensitive)) << Shown.join(QLatin1Char('\n')).toStdString();
    };
    // A delete takes the day out of the index last; a job writes its day into it last.
    const TWriteKind last = posting.IsDelete ? TWriteKind::Delete : TWriteKind::Insert;
    std::vector<std::pair<const char*, TWriteKind>> written;
    {
        std::vector<std::unique_ptr<TestSupport::TInjectedFault>> counters;
        std::unique_ptr<TestSupport::TInjectedFault> fault;
        failingRun(name("LA_Diary", last), mrAbort, [&] {
            for (const char* table : tables)
                for (const TWriteKind kind : kinds) {
                    TestSupport::TWriteFault counting;
                    counting.Table = QString::fromLatin1(table);
                    counting.Kind = kind;
                    counting.Nth = 1000000;
                    counters.push_back(std::make_unique<TestSupport::TInjectedFault>(QStringLiteral("TavLocal"), counting));
                }
            fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LA_Diary"), last, 1);
        });
        ASSERT_TRUE(fault) << "the job reached Finish";
        ASSERT_GE(fault->Counted(), 1) << "every job writes the diary's index";
        int i = 0;
        for (const char* table : tables)
            for (const TWriteKind kind : kinds) {
                if (counters[i]->Counted() > 0 && !(QLatin1String(table) == QLatin1String("LA_Diary") && kind == last))
                    written.emplace_back(table, kind);
                counters[i++]->Remove();
            }
    }
    ASSERT_FALSE(written.empty()) << "the job writes its rows before the diary's index";
    int trial = 0;
    for (const auto& [table, kind] : written) {
        std::unique_ptr<TestSupport::TInjectedFault> fault;
        failingRun(name(table, kind), trial++ % 2 == 0 ? mrIgnore : mrAbort,
                   [&, table = table, kind = kind] { fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(table), kind, 1); });
        ASSERT_TRUE(fault) << "the job reached Finish";
        EXPECT_GE(fault->Counted(), 1) << name(table, kind) << ": the failing row was reached";
    }
    // Without a failure the same entry posts.
    (this->*posting.Post)();
    EXPECT_NE(Everything(), before);
}
