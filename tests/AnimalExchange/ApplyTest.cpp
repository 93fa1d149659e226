// Applying a matched file: the questions about values it cannot place (asked once, answers kept for the
// run, an abort taking everything back), each record all or nothing when one of its rows fails, a
// failure outside the records taking the whole run back and saying so, tags with quotes, and the log a
// weighing file keeps with its job.

#include "AnimalExchange/fmCSVPrompUser.h"
#include "Animals/sa_Objects.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ImportDriving;

namespace {

class Apply : public ImportFixture {
protected:
    // Runs the matching form on the records with Mob Attributes ticked and Import confirmed.
    bool Import(TImportData& data, TTestScript& script, bool mobAttributes = true)
    {
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        return RunMatch(data, script, [mobAttributes](TfmImportBreedPlanMatch& form) {
            if (mobAttributes)
                GridDriving::Click(form.chkCreateMobAttribs);
            GridDriving::Click(form.btok);
        });
    }
    // The question about a date answered with a format chosen from its list.
    static void AnswerFormat(TTestScript& script, const QString& value, const QString& format)
    {
        script.ExpectForm(QStringLiteral("fmCSVPrompUser")).WithText(value).Do([format](TForm& f) {
            auto& ask = dynamic_cast<TfmCSVPrompUser&>(f);
            EXPECT_TRUE(ask.cbxDateFormat->isVisible());
            EXPECT_FALSE(ask.rgbSex->isVisible());
            ask.cbxDateFormat->UserSelect(ask.cbxDateFormat->Items().IndexOf(format));
            GridDriving::Click(ask.btok);
        });
    }
    QStringList State()
    {
        QStringList all = Rows(QStringLiteral("SELECT AnimalID, VisualID, Sex, BirthDate FROM SA_AllAnimals ORDER BY AnimalID"));
        for (const char* table : {"SA_TraitRecs", "SA_WeightRecs", "LS_Attributes", "ImportInfo", "SA_VIDList"})
            all << QStringLiteral("%1:%2").arg(QLatin1String(table)).arg(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt());
        return all;
    }
    std::unique_ptr<TImportData> ScaleSale()
    {
        return CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Sex=Animal:Sex"), QStringLiteral("Live Weight=Weight:Weight"),
                          QStringLiteral("Weigh Date=Weight Date:Weight"), QStringLiteral("Fat=Trait:Fat Depth")},
                         {"A001,F,52.4,12/03/2025,4", "a002,WETHER,61.2,12/03/2025,25", "C300,M,,12/03/2025,6"});
    }
};

} // namespace

// A date written year first, answered with the format "YYYY-MM-DD", is converted, and so is every later
// date of the field without a question; a later value that does not fit is asked again, and "YYYY"
// gives the first of January of its year.
TEST_F(Apply, ADateFormatAnsweredOnceServesTheField)
{
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Born=Animal:BirthDate")},
                          {"A001,2024-06-01", "A002,2024-07-15", "N1,2019"});
    TTestScript script;
    AnswerFormat(script, QStringLiteral("2024-06-01"), QStringLiteral("YYYY-MM-DD"));
    AnswerFormat(script, QStringLiteral("2019"), QStringLiteral("YYYY"));
    ExpectLog(script);
    EXPECT_TRUE(Import(*data, script, false));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, BirthDate FROM SA_AllAnimals ORDER BY VisualID")),
              (QStringList{"A001|1/06/2024", "A002|15/07/2024", "N1|1/01/2019"}));

    // The next import of the run asks nothing for a value that fits the format.
    auto again = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Born=Animal:BirthDate")}, {"A001,2024-06-02"});
    TTestScript quiet;
    ExpectLog(quiet);
    EXPECT_TRUE(Import(*again, quiet, false));
    quiet.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE VisualID = 'A001'")), QStringList{"2/06/2024"});
}

// Abort at a question, confirmed: nothing of the import is written and the log says "Import Aborted";
// only the flags of the last import are cleared, as every import clears them first.
TEST_F(Apply, AbortAtAQuestionWritesNothing)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET JustImported = True WHERE AnimalID = %1").arg(A001));
    const QStringList before = State();
    auto data = ScaleSale();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCSVPrompUser")).Do([](TForm& f) {
        auto& ask = dynamic_cast<TfmCSVPrompUser&>(f);
        EXPECT_TRUE(ask.btnAbort->isVisible());
        GridDriving::Click(ask.btnAbort);
    });
    script.ExpectMessage(QStringLiteral("Do you want to abort this import?")).Answer(mrYes);
    ExpectLog(script);
    EXPECT_TRUE(Import(*data, script));
    script.Verify();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE JustImported <> 0")).toInt(), 0);
    const QStringList events = LogEvents(ShownLog);
    EXPECT_TRUE(events.contains(QStringLiteral("Import Aborted"))) << ShownLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("Import Complete")));
    EXPECT_TRUE(KnownAnswers().Count() == 0) << "an aborted question is not remembered";
}

// A row of one record that fails (A002's weight) takes back the whole record and only it: A002 keeps its
// sex and has no trait, the log names it, and the others are imported and counted.
TEST_F(Apply, ARecordWhoseRowFailsLeavesNothingOfItself)
{
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("SA_WeightRecs");
    fault.When = QStringLiteral("NEW.AnimalID = %1").arg(A002);
    fault.Times = 0;
    InjectFault(fault);
    auto data = ScaleSale();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCSVPrompUser")).Do([](TForm& f) {
        auto& ask = dynamic_cast<TfmCSVPrompUser&>(f);
        QTest::mouseClick(ask.rgbSex->Buttons(3), Qt::LeftButton);
        GridDriving::Click(ask.btok);
    });
    ExpectLog(script);
    EXPECT_TRUE(Import(*data, script));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, Sex, JustImported FROM SA_AllAnimals ORDER BY VisualID")),
              (QStringList{"A001|F|True", "A002|F|False", "C300|M|True"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID FROM SA_TraitRecs WHERE AnimalID = %1").arg(A002)), QStringList());
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, Weight FROM SA_WeightRecs")), QStringList{QStringLiteral("%1|52.4").arg(A001)});
    const QStringList events = LogEvents(ShownLog);
    bool named = false;
    for (const QString& line : events)
        named = named || (line.startsWith(QStringLiteral("Error;       VID: A002")) && line.contains(QStringLiteral("An error occured while updating animal; ")));
    EXPECT_TRUE(named) << ShownLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("Animals Updated: 1")));
    EXPECT_TRUE(events.contains(QStringLiteral("Animals Added: 1")));
    // The mob's attribute record holds the one weighing kept.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TallyWeighed, BW FROM LS_Attributes WHERE TallyWeighed > 0")), QStringList{"1|52"});
}

// A failure outside the records (the mob attribute record) takes the whole run back, remembered matches
// and all; the log ends "Import Aborted" with the failure, and the failure is shown.
TEST_F(Apply, AFailureOutsideTheRecordsTakesTheRunBack)
{
    const QStringList before = State();
    TestSupport::TWriteFault fault;
    fault.Table = QStringLiteral("LS_Attributes");
    fault.Message = QStringLiteral("attribute record refused");
    InjectFault(fault);
    auto data = ScaleSale();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCSVPrompUser")).Do([](TForm& f) {
        GridDriving::Click(dynamic_cast<TfmCSVPrompUser&>(f).btok);
    });
    script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
    ExpectLog(script);
    script.ExpectMessage(QStringLiteral("attribute record refused")).Answer(mrOk);
    EXPECT_TRUE(RunMatch(*data, script, [](TfmImportBreedPlanMatch& form) {
        GridDriving::Click(form.chkCreateMobAttribs);
        GridDriving::Click(form.chkUpdateVIDs); // the matches are to be remembered
        GridDriving::Click(form.btok);
    }));
    script.Verify();
    EXPECT_EQ(State(), before);
    const QStringList events = LogEvents(ShownLog);
    EXPECT_TRUE(events.contains(QStringLiteral("Import Aborted"))) << ShownLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("Import Complete")));
}

// A tag holding both kinds of quote is looked up, booked and stored as it stands: file values reach
// the database as bound values.
TEST_F(Apply, ATagWithBothKindsOfQuote)
{
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Fat=Trait:Fat Depth")}, {"O'B\"1,4"});
    TTestScript script;
    ExpectLog(script);
    EXPECT_TRUE(Import(*data, script, false));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, t.Rate FROM SA_TraitRecs t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID")),
              QStringList{"O'B\"1|4"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList WHERE VisualID = 'O''B\"1'")).toInt(), 1);
}

// The register's weighing-file state keeps its import's log: posting its weights under a job stores
// the weighing file and the log with that job.
TEST_F(Apply, AWeighingFilesLogIsKeptWithItsJob)
{
    const QString file = WriteFile(QStringLiteral("weighings.csv"), {"VisualID,Weight", "A001,52"});
    TCSVMobAttribObj weighing;
    weighing.SetFileName(file);
    auto animal = std::make_unique<TAnimalObj>();
    animal->AnimalID = A001;
    animal->VisualID = QStringLiteral("A001");
    animal->Weight = 52;
    weighing.Animals.Add(std::move(animal));
    weighing.EventLog.AddEvent(QStringLiteral("VID"), QStringLiteral("A001"), true, QStringLiteral("weighed"), TImportEventLog::ekInformation);
    weighing.PostWeights(4242, nullptr, Day(2025, 3, 12));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, Weight, JobNo FROM SA_WeightRecs")), QStringList{QStringLiteral("%1|52|4242").arg(A001)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CSVType, JobNo, ImportFilename FROM SA_ImportedTextFiles")), QStringList{QStringLiteral("6|4242|%1").arg(file)});
}
