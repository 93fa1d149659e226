// Plans, actuals, budgets and recommendations: the conditions on plan links, the numbering of
// recommendations and plans, the PABR and PlannedJobs rows, the program-wide mode, budget mode over
// the records module's queries, and the Convert button.

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbRecs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"

#include <gtest/gtest.h>

namespace {

// The base fixture puts PABRState and the budget mode back in TearDown, so a test here may leave
// either changed.
class Plans : public CroppingFixture {
protected:
    // Writes the row for client 1. The name goes into the statement as text between quotes, so it
    // must hold no apostrophe and no percent marker such as %3, which the next arg call would fill
    // in.
    void AddPABR(int key, const char* name, int type, int recNum, int season)
    {
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, RecNum, Season) VALUES (1, %1, '%2', %3, %4, %5)")
                 .arg(key)
                 .arg(QString::fromLatin1(name))
                 .arg(type)
                 .arg(recNum)
                 .arg(season));
    }
    // Reads the SQL a query of the records module holds at this moment, which shows how a change
    // of mode rewrote it.
    QString QueryText(const char* name) { return Recs()->Query(QString::fromLatin1(name))->Text(); }
};

} // namespace

// Needs no dataset, as the builders return plain text. The comparison is exact, down to the double
// blanks between joined conditions.
TEST(PlanConditions, TextsOfTheBuilders)
{
    struct Case {
        QString text, expected;
    };
    // Actual, plan and verifiable records are told by the link itself (0, -1, -2), recommendations
    // and budgets by the type in the joined PABR row (1, 3). The parts come in a fixed order
    // whatever the order of the flags: msActual | msPlan gives -1 before 0. No mode at all gives a
    // condition on -999, so the statement stays valid and finds nothing.
    for (const Case& c : {
             Case{MakePABRIDWhere(5, true, QStringLiteral("ChemRecs")), " WHERE ([ChemRecs].PABRID = 5) "},
             Case{MakeNotPABRIDWhere(0, false), " (PABRID <> 0) "},
             Case{MakePABRModeWhere(msActual | msPlan, QStringLiteral("ChemRecs")),
                  "( ([ChemRecs].PABRID = -1)  OR  ([ChemRecs].PABRID = 0) )"},
             Case{MakePABRModeWhere(0), " (PABRID = -999) "},
             Case{MakePABRModeWhere(msRecommendation | msVerifiable | msBudget),
                  "( (PABRID = -2)  OR  ([PABR].PABRType = 1)  OR  ([PABR].PABRType = 3) )"},
             Case{MakePABRIDPdkYearWhere(-1, 4, QStringLiteral("2005"), true), " WHERE (PABRID = -1) and (PdkID = 4) and ([Year] = '2005') "},
             Case{MakeBudgetIDPdkYearCropWhere(7, 3, QStringLiteral("2005"), QStringLiteral("A"), false, QStringLiteral("CropStats_Budget")),
                  " ([CropStats_Budget].BudgetID = 7) and ([CropStats_Budget].PdkID = 3) and ([CropStats_Budget].[Year] = '2005') and "
                  "([CropStats_Budget].CropCode = 'A') "},
             Case{MakeNotBudgetWhere(true), " WHERE ( pabr.pabrtype <> 3) "},
         })
        EXPECT_EQ(c.text.toStdString(), c.expected.toStdString());
}

// The mode conditions select the records of their modes from a record table joined to PABR.
TEST_F(Plans, ModeConditionsSelectTheirRecords)
{
    // These two rows give the links 41 and 42 their type; without them the records could not be
    // told apart as recommendation and budget.
    AddPABR(41, "1 - 00001", ptRecommendation, 1, 2005);
    AddPABR(42, "Wheat budget", ptBudget, 0, 2005);
    int job = 0;
    // Job numbers follow the position in the list: jobs 1 and 2 are actual, 3 is a plan, 4
    // verifiable, 5 hangs on recommendation 41 and 6 on budget 42.
    for (int link : {0, 0, -1, -2, 41, 42})
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID) VALUES (1, %1, 1, '2005', '#', %2)")
                 .arg(++job)
                 .arg(link));
    struct Case {
        int modes;
        const char* jobs;
    };
    // The modes add up: msBudget | msPlan finds job 3 by its link -1 and job 6 by the type of PABR
    // row 42.
    for (const Case c : {Case{msActual, "1,2"}, Case{msActual | msPlan, "1,2,3"}, Case{msVerifiable, "4"}, Case{msRecommendation, "5"},
                         Case{msBudget | msPlan, "3,6"}, Case{0, ""}}) {
        // The join must be a left one: links 0, -1 and -2 have no PABR row, and an inner join
        // would drop jobs 1 to 4.
        const QStringList jobs = Rows(QStringLiteral("SELECT ChemRecs.JobNo FROM ChemRecs LEFT JOIN PABR ON ChemRecs.PABRID = PABR.PABRID WHERE ")
                                      + MakePABRModeWhere(c.modes, QStringLiteral("ChemRecs")) + QStringLiteral(" ORDER BY ChemRecs.JobNo"));
        EXPECT_EQ(jobs.join(QLatin1Char(',')).toStdString(), c.jobs) << "modes " << c.modes;
    }
}

TEST_F(Plans, RecommendationsAndPlansAreNumberedFromTheHighestSoFar)
{
    int number = 0;
    QString text;
    // With no recommendation stored the numbering starts at 1, shown as the client code and five
    // digits.
    GetNextRecommendationNumberDisplay(number, text);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(text, QStringLiteral("1 - 00001"));
    AddPABR(10, "1 - 00006", ptRecommendation, 6, 2005);
    AddPABR(11, "Budget", ptBudget, 99, 2005);
    GetNextRecommendationNumberDisplay(number, text);
    EXPECT_EQ(text, QStringLiteral("1 - 00007")) << "budget numbers do not count";
    // This one is in another season, yet the next number is 41 + 1 = 42: recommendations share one
    // run across the seasons, while the plans below start again at 1 for 2006.
    AddPABR(12, "1 - 00041", ptRecommendation, 41, 2006);
    EXPECT_EQ(GetNextRecommendationNumber(), 42);

    // Plans run per season; the code is the client's name without "&" and blanks, four letters.
    AddPlanRecord(100, 11, QStringLiteral("GREE - 00011"), QStringLiteral("2005"));
    GetNextPlanNumberDisplay(QStringLiteral("2005"), number, text);
    EXPECT_EQ(text, QStringLiteral("GREE - 00012"));
    EXPECT_EQ(GetNextPlanNumber(QStringLiteral("2006")), 1);
    struct Case {
        const char* name;
        const char* code;
    };
    // The code is in capitals, and a name with fewer than four letters left is not padded: "& Co"
    // gives "CO".
    for (const Case c : {Case{"& Co", "CO"}, Case{"Green Valley & Co", "GREE"}, Case{"Al", "AL"}})
        EXPECT_EQ(PlanClientCode(QString::fromLatin1(c.name)), QString::fromLatin1(c.code)) << c.name;
    // A long client number keeps its last five digits.
    EXPECT_EQ(RecommendationClientCode(1234567), QStringLiteral("34567"));
}

TEST_F(Plans, PlanRowsAreWrittenOncePerJob)
{
    // The second call for job 100 replaces the first row instead of adding one, so plan number 2
    // is what remains.
    AddPlanRecord(100, 1, QStringLiteral("GREE - 00001"), QStringLiteral("2005"));
    AddPlanRecord(100, 2, QStringLiteral("GREE - 00002"), QStringLiteral("2005"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, PlanNo, PABRName, Season FROM PlannedJobs")), QStringList{"100|2|GREE - 00002|2005"});
}

// The name and season are values, never part of the statement: a name with both quote marks is kept
// as typed, and a season that is no year is refused before anything is written.
TEST_F(Plans, RecommendationRowsKeepTheirValuesAsGiven)
{
    const QString name = QStringLiteral("O'Neil \"north\" check');DELETE FROM PABR;--");
    // The first argument is 0, yet the row is stored under client 1, the current client. The last
    // argument says whether there is a recheck date; as it is false, the start date passed here is
    // stored as 0.
    InsertPABRRecord(0, 7, name, ptRecommendation, EncodeDate(2005, 9, 1), EncodeDate(2005, 9, 15), 3, 0, QStringLiteral("2005"), false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, PABRName, PABRType, CDbl(StartOrRecheckedDate), RecNum, IIf(HasRecheckDate, 1, 0), "
                                  "Season FROM PABR")),
              QStringList{QStringLiteral("1|%1|1|0|3|0|2005").arg(name)});
    // The end date is kept even without a recheck date.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT EndDate FROM PABR")).toDouble(), EncodeDate(2005, 9, 15));
    // No argument carries the URI; the insert fills it in by itself.
    EXPECT_FALSE(Scalar(QStringLiteral("SELECT URI FROM PABR")).toString().isEmpty());
    EXPECT_THROW(InsertPABRRecord(0, 8, QStringLiteral("x"), ptBudget, 0, 0, 0, 0, QStringLiteral("2005); DELETE FROM PABR"), false),
                 Exception);
    // The count of 1 shows two things: row 8 was not added, and row 7 was not deleted by the text
    // in the season.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR")).toInt(), 1);

    // The update takes no season, so the row keeps 2005. With the recheck flag true, the date is
    // now stored as given.
    UpdatePABRRecord(7, QStringLiteral("1 - 00003"), ptRecommendation, EncodeDate(2005, 10, 1), EncodeDate(2005, 10, 2), 3, 0, true);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PABRName, CDbl(StartOrRecheckedDate), IIf(HasRecheckDate, 1, 0), Season FROM PABR")),
              QStringList{QStringLiteral("1 - 00003|%1|1|2005").arg(EncodeDate(2005, 10, 1))});
    EXPECT_EQ(GetPABRType(7), ptRecommendation);
    // A key without a row gives type 0 and no error.
    EXPECT_EQ(GetPABRType(70), 0);
    // The third argument is what comes back when no row meets the condition; the key is bound by
    // its name.
    EXPECT_EQ(GetPABRFieldValue(QStringLiteral("PABRName"), QStringLiteral("PABRID = :Key"), QStringLiteral("none"), true, {{"Key", 70}})
                  .toString(),
              QStringLiteral("none"));
}

TEST_F(Plans, BudgetsAreListedByName)
{
    // Added against the alphabet, so that the list can only match if it is sorted by name; the
    // recommendation must not appear in it.
    AddPABR(5, "Wheat", ptBudget, 0, 2005);
    AddPABR(6, "Barley", ptBudget, 0, 2005);
    AddPABR(7, "1 - 00001", ptRecommendation, 1, 2005);
    TComboBox combo;
    FillBudgetsCombo(&combo);
    EXPECT_EQ(combo.Items().ToQStringList(), (QStringList{"Barley", "Wheat"}));
    // Each item carries its PABRID as its object: Barley comes first and holds 6.
    EXPECT_EQ(ObjToInt(combo.Items().Objects(0)), 6);
}

TEST_F(Plans, ActualRecordsAreThoseOfTheActualModeOrOfAConversionToActual)
{
    for (int mode : {amActual, amPlan}) {
        // A conversion kind outweighs the mode: kind 3 is actual even in plan mode, kind 2 is not
        // even in actual mode. Kind 0, no conversion, leaves the choice to the mode. Kind 9 is not
        // actual, although odd like the others.
        for (int kind = 0; kind <= 10; ++kind) {
            PABRState.PABRMode = mode;
            PABRState.ConversionKind = kind;
            const bool actual = kind == 1 || kind == 3 || kind == 5 || kind == 7 || (kind == 0 && mode == amActual);
            EXPECT_EQ(IsActualRecordMode(), actual) << "mode " << mode << " kind " << kind;
        }
    }
    // The loop ends on kind 10, which gives false already; only from a fresh state does the check
    // below show the effect of the edition.
    PABRState = TPABRState();
    EditionFlags.CropDiaryEdition = true;
    EXPECT_FALSE(IsActualRecordMode()) << "the crop diary records no actuals";

    // The saved copy is one copy.
    PABRState.PABRID = 5;
    // The second save overwrites the first, so the restore brings back 6; saves do not stack, and
    // nested use would lose the outer state.
    SavePABRState();
    PABRState.PABRID = 6;
    SavePABRState();
    PABRState.PABRID = 7;
    RestorePABRState();
    EXPECT_EQ(PABRState.PABRID, 6);
}

TEST_F(Plans, BudgetModePointsTheTotalsQueriesAtTheBudgetTablesOnce)
{
    // Called twice on purpose: replacing the table name again in a text already changed would give
    // CropStats_Budget_Budget.
    SetBudgetViewMode(true, 9);
    SetBudgetViewMode(true, 9);
    EXPECT_EQ(QueryText("CropStats"), QStringLiteral("SELECT CropStats_Budget.* FROM CropStats_Budget"));
    EXPECT_TRUE(QueryText("FPYStats").contains(QStringLiteral("FROM FPYStats_Budget INNER JOIN")));
    EXPECT_FALSE(QueryText("FPYStats").contains(QStringLiteral("_Budget_Budget")));
    EXPECT_EQ(PABRState.PABRMode, amBudget);
    EXPECT_EQ(PABRState.PABRID, 9);
    EXPECT_TRUE(UseBudgetTables());

    SetBudgetViewMode(false, -999);
    EXPECT_EQ(QueryText("CropStats"), QStringLiteral("SELECT CropStats.* FROM CropStats"));
    EXPECT_EQ(PABRState.PABRMode, amActual);
    EXPECT_EQ(PABRState.PABRID, -999);

    // A conversion posts actuals, plans or verifiable records: the actual tables stay; copying into a
    // budget (kind 6) is no conversion.
    for (int kind : {3, 6}) {
        // The kind has to be set before the switch, which reads it to choose the tables. With kind
        // 3 the mode still becomes amBudget, but the queries stay on the actual tables.
        PABRState.ConversionKind = kind;
        SetBudgetViewMode(true, 9);
        EXPECT_EQ(PABRState.PABRMode, amBudget);
        EXPECT_EQ(QueryText("CropStats").contains(QStringLiteral("CropStats_Budget")), kind == 6) << "kind " << kind;
        SetBudgetViewMode(false, -999);
    }
}

TEST_F(Plans, RecordQueriesJoinTheirOwnBudgetsTotals)
{
    AddPABR(9, "Wheat", ptBudget, 0, 2005);
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, TheDate) VALUES (1, 1, 1, '2005', 'A', 9, 38600)"));
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, TheDate) VALUES (1, 2, 1, '2005', 'A', 9, 38500)"));
    // Both budgets have totals for the same paddock, season and crop, so a join without the
    // budget's ID would give two rows for each record, four in all. The HarvType, B8 or B9, tells
    // which totals were joined.
    for (int budget : {8, 9})
        Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, BudgetID, HarvType) VALUES (1, 1, '2005', 'A', %1, 'B%1')")
                 .arg(budget));
    SetPABRTableNamesForObject(Recs(), true);
    const QString once = QueryText("FertRecs");
    SetPABRTableNamesForObject(Recs(), true);
    EXPECT_EQ(QueryText("FertRecs"), once) << "a repeated call changes nothing";
    EXPECT_TRUE(once.contains(QStringLiteral("LEFT JOIN CropStats_Budget ON (FertRecs.PABRID = CropStats_Budget.BudgetID) AND ")));
    // The join must go in ahead of the ordering, which has to stay the last part of the statement.
    EXPECT_TRUE(once.endsWith(QStringLiteral("ORDER BY [FertRecs].[TheDate],[FertRecs].[JobNo],[Farms].[Farm],[PdkStats].[Pdk]"),
                              Qt::CaseInsensitive))
        << once.toStdString();
    TkxQuery* fert = Recs()->Query(QStringLiteral("FertRecs"));
    fert->Open();
    EXPECT_EQ(fert->RecordCount(), 2) << "one row each: only budget 9's totals are joined";
    EXPECT_EQ(fert->FieldByName("JobNo")->AsInteger(), 2) << "the earlier date first";
    EXPECT_EQ(fert->FieldByName("HarvType")->AsString(), QStringLiteral("B9"));
    fert->Close();

    SetPABRTableNamesForObject(Recs(), false);
    EXPECT_EQ(QueryText("FertRecs").contains(QStringLiteral("_Budget")), false);
    EXPECT_EQ(QueryText("CropStats"), QStringLiteral("SELECT CropStats.* FROM CropStats"));
    // An object it does not know raises an exception instead of being passed over.
    TObject other;
    EXPECT_THROW(SetPABRTableNamesForObject(&other, true), Exception);
}

TEST_F(Plans, TheConvertButtonOffersWhatTheRecordConvertsTo)
{
    AddPABR(9, "Wheat", ptBudget, 0, 2005);
    AddPABR(10, "1 - 00001", ptRecommendation, 1, 2005);
    // The call under test gets the form and the button but not the menu, so it has to reach the
    // menu through the form.
    TForm form(nullptr, QStringLiteral("PdkYearForm"));
    auto* menu = new TPopupMenu(&form, QStringLiteral("PABRConvertMenu"));
    // The order counts, as the checks below take the items by index: 0 is to plan, 2 to
    // verifiable.
    for (const char* name : {"mnuToPlan", "mnuToActual", "mnuToVerifiable"})
        menu->Items()->Add(new TMenuItem(&form, QString::fromLatin1(name)));
    auto* button = new TBitBtn(&form, QStringLiteral("btnConvert"));
    PaddockTerm = QStringLiteral("Block");
    struct Case {
        int link;
        const char* hint;
        int tag;
        const char* first;
    };
    // Links -1 and -2 convert one way, to an actual, so the tag is 0 and the menu captions stay
    // untouched. A link to a PABR row has several targets: the tag is 1 and the captions follow
    // the row's type.
    for (const Case c : {Case{-1, "Convert selected Plan to Actual", 0, ""}, Case{-2, "Convert selected Verifiable to Actual", 0, ""},
                         Case{9, "Convert selected Budget to...", 1, "Convert Block Budget activity to Plan..."},
                         Case{10, "Convert selected Recommendation to...", 1, "Convert Recommendation to Plan..."}}) {
        // Emptied before each case, so that a caption left by the case before cannot pass for one
        // set now.
        menu->Items()->Items(0)->SetCaption(QString());
        SetPABRConvertButton(&form, button, true, c.link);
        EXPECT_EQ(button->Hint(), QString::fromLatin1(c.hint)) << c.link;
        EXPECT_EQ(button->Tag(), c.tag) << c.link;
        EXPECT_EQ(menu->Items()->Items(0)->Caption(), QString::fromLatin1(c.first)) << c.link;
        EXPECT_EQ(button->PopupMenu(), menu);
    }
    EXPECT_EQ(menu->Items()->Items(2)->Caption(), QStringLiteral("Convert Recommendation to Verifiable..."));
    // Switched off, the button loses its tag and menu, even for a budget link that would offer a
    // choice.
    SetPABRConvertButton(&form, button, false, 9);
    EXPECT_EQ(button->Tag(), 0);
    EXPECT_EQ(button->PopupMenu(), nullptr);
    // The term is a global that outlives the test, and the fixture does not reset it.
    PaddockTerm.clear();
}
