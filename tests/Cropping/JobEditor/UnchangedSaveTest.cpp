// Every kind of job the saved-job editor opens, entered through the wizard with the mouse and the keys
// on two and on three paddocks of different sizes, opened from the diary with Edit and saved without a
// change: every table of the dataset holds the same rows before and after, and the pages show each
// record's own rate. Saved again with only a note added (which writes the whole job again), every
// stored value but the new keys of the rewritten records stands as it was.

#include "Cropping/Entry/PickTargetsForm.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/MemoEdit.h"
#include "tests/Cropping/JobEditor/JobCases.h"
#include "tests/Shared/Fixture/SchemaTables.h"



#include <functional>
#include <map>

using namespace JobCases;

namespace {

// The columns whose values are keys drawn for the records when a job is written again (their
// records, their links to each other's rows and their URIs), and the tables a write of a job
// keeps its log or counter in.
const QStringList RewrittenKeys{QStringLiteral("AutoRecID"),      QStringLiteral("URI"),          QStringLiteral("BatchID"),
                                QStringLiteral("YearPCID"),       QStringLiteral("SprayID"),      QStringLiteral("ChemRecsKey"),
                                QStringLiteral("WorkRecsKey"),    QStringLiteral("ContractRecsKey"), QStringLiteral("HarvRecsKey"),
                                QStringLiteral("SeedDressingsKey"), QStringLiteral("HarvQtyPerAreaKey"), QStringLiteral("LabrRecsKey"),
                                QStringLiteral("dbPostDate"),     QStringLiteral("ID"),           QStringLiteral("GUID")};
const QStringList LogTables{QStringLiteral("Formulae"), QStringLiteral("EditDelete"), QStringLiteral("PA_Diary"), QStringLiteral("JobNotes")};

class UnchangedSave : public JobCasesFixture {
protected:
    void SetUp() override
    {
        JobCasesFixture::SetUp();
        if (HasFatalFailure())
            return;
        Tables = ShippedDatasetTables();
    }

    // Every row of every table of the dataset, by table; with keysAside the columns of the keys drawn
    // for rewritten records are left out and the log tables skipped.
    std::map<QString, QStringList> Snapshot(bool keysAside)
    {
        std::map<QString, QStringList> tables;
        for (const TSchemaTable& t : Tables) {
            if (keysAside && LogTables.contains(t.Name, Qt::CaseInsensitive))
                continue;
            QStringList columns;
            for (const TSchemaField& f : t.Fields)
                if (!keysAside || !RewrittenKeys.contains(f.Name, Qt::CaseInsensitive))
                    columns << QLatin1Char('[') + f.Name + QLatin1Char(']');
            if (columns.isEmpty())
                continue;
            QStringList rows = Rows(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM [") + t.Name + QLatin1Char(']'));
            if (rows.isEmpty())
                continue;
            std::sort(rows.begin(), rows.end());
            tables[t.Name] = rows;
        }
        return tables;
    }
    static void ExpectSame(const std::map<QString, QStringList>& before, const std::map<QString, QStringList>& after, const std::string& what)
    {
        for (const auto& [table, rows] : before) {
            const auto it = after.find(table);
            EXPECT_TRUE(it != after.end() && it->second == rows) << what << ": " << table.toStdString() << " was\n"
                                                                 << rows.join(QLatin1Char('\n')).toStdString() << "\nand is\n"
                                                                 << (it == after.end() ? std::string("(no rows)") : it->second.join(QLatin1Char('\n')).toStdString());
        }
        for (const auto& [table, rows] : after)
            EXPECT_TRUE(before.count(table)) << what << ": " << table.toStdString() << " gained\n" << rows.join(QLatin1Char('\n')).toStdString();
    }

    // A note typed in the notes editor and kept with its OK.
    static void AddANote(TPadEditRecsForm& editor)
    {
        TTestScript notes;
        notes.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
            auto& memo = dynamic_cast<TMemoEditForm&>(f);
            memo.Memo->setFocus();
            QTest::keyClicks(memo.Memo, QStringLiteral("Checked by the agronomist"));
            Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        Click(editor.EditJobNotes);
        notes.Verify();
    }

    void RoundTrip(const TJobCase& c, const std::vector<int>& paddocks)
    {
        const std::string what = std::string(c.Name) + " on " + std::to_string(paddocks.size()) + " paddocks";
        // The diary is open from the start, as a person enters and edits jobs from it.
        ASSERT_NE(OpenDiary(), nullptr);
        Prepare(c, paddocks);
        EnterJob(c, paddocks);
        ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + GetTableNameForRecsID(c.RecsID)).toInt(), 0) << what << ": the wizard saved the job";
        const auto entered = Snapshot(false);

        // Opened and saved unchanged: nothing changes, byte for byte.
        EditFromTheDiary(c.RecsID, [&](TPadEditRecsForm& editor) {
            TMultiPanelForm* page = PageOf(editor, c.RecsID);
            ASSERT_NE(page, nullptr) << what;
            if (c.ItemField) {
                EXPECT_EQ(page->Selections->CellText(0, QString::fromLatin1(c.RateField)).section(QLatin1Char(' '), 0, 0).toStdString(), c.Rate)
                    << what << ": the page shows the rate that was entered";
            }
            Click(editor.Save);
        });
        ExpectSame(entered, Snapshot(false), what + ", saved unchanged");

        // Saved with a note added: the job is written again with the same values.
        const auto keysAside = Snapshot(true);
        const QString recordsSQL = QStringLiteral("SELECT URI FROM ") + GetTableNameForRecsID(c.RecsID) + QStringLiteral(" ORDER BY URI");
        const QStringList written = Rows(recordsSQL);
        EditFromTheDiary(c.RecsID, [&](TPadEditRecsForm& editor) {
            AddANote(editor);
            TTestScript questions;
            questions.ExpectMessage(QString()).Answer(mrYes).Always();
            Click(editor.Save);
        });
        EXPECT_NE(Rows(recordsSQL), written) << what << ": the job's records were written again";
        EXPECT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM JobNotes")).toInt(), 0) << what << ": the note was saved";
        ExpectSame(keysAside, Snapshot(true), what + ", written again");
    }

    std::vector<TSchemaTable> Tables;
};


class UnchangedSaveOfKind : public UnchangedSave, public ::testing::WithParamInterface<size_t> {};

} // namespace

TEST_P(UnchangedSaveOfKind, TwoPaddocks)
{
    RoundTrip(Cases[GetParam()], {31, 32});
}

TEST_P(UnchangedSaveOfKind, ThreePaddocks)
{
    RoundTrip(Cases[GetParam()], {31, 32, 33});
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnchangedSaveOfKind, ::testing::Range(size_t(0), std::size(Cases)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = Cases[info.param].Name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });
