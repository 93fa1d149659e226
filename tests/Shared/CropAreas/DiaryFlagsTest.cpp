// Diary flags: set as records are posted and rebuilt from the record tables, one day or all days,
// in one transaction; the progress window of long rebuilds; the status bar legend of the diary views.

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "tests/Shared/CropAreas/TotalsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const TDateTime Day1 = EncodeDate(2005, 8, 1);
const TDateTime Day2 = EncodeDate(2005, 8, 2);
const TDateTime Day3 = EncodeDate(2005, 8, 3);

class DiaryFlags : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddPaddock(10, QStringLiteral("North"));
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2005)"));
    }
    void TearDown() override
    {
        ProgramFlags = TProgramFlags();
        TotalsFixture::TearDown();
    }
    void Fert(TDateTime day, int planLink) { AddRecord(QStringLiteral("FertRecs"), 10, QStringLiteral("2005"), QStringLiteral("#"), 1, {}, {}, planLink, day); }
    // The day's row as "column,column" of its true flags; "none" without a row.
    QString Flags(TDateTime day)
    {
        const QStringList rows = Rows(QStringLiteral("SELECT * FROM PA_Diary WHERE TheDate = %1").arg(double(day)));
        if (rows.isEmpty())
            return QStringLiteral("none");
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavLocal"));
        q.SetSQLText(QStringLiteral("SELECT * FROM PA_Diary WHERE TheDate = %1").arg(double(day)));
        q.Open();
        QStringList on;
        for (int i = 0; i < q.Fields().Count(); ++i) {
            TField* f = q.Fields().Fields(i);
            if (f->FieldName() != QLatin1String("ClientID") && f->FieldName() != QLatin1String("TheDate") && !f->IsNull() && f->AsInteger() != 0)
                on << f->FieldName();
        }
        return on.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(DiaryFlags, RebuildFromTheRecordTables)
{
    struct Case {
        const char* table;
        const char* extra;
        int planLink;
        TDateTime day;
    };
    // An actual and a plan fertiliser record on one day; a straw and a fodder harvest; a budget record
    // alone on its day; a contaminants observation; a disease assessment.
    Fert(Day1, 0);
    Fert(Day1, -1);
    AddRecord(QStringLiteral("HarvRecsOther"), 10, QStringLiteral("2005"), QStringLiteral("#"), 1, QStringLiteral("HarvType"), QStringLiteral("'S'"), -2, Day1);
    AddRecord(QStringLiteral("HarvRecsOther"), 10, QStringLiteral("2005"), QStringLiteral("#"), 1, QStringLiteral("HarvType"), QStringLiteral("'F'"), 0, Day1);
    Fert(Day2, 42);
    AddRecord(QStringLiteral("CMonRecs"), 10, QStringLiteral("2005"), QStringLiteral("#"), 1, QStringLiteral("CmonType"), QStringLiteral("4"), 0, Day3);
    AddRecord(QStringLiteral("DiseaseAssessmentRecs"), 10, QStringLiteral("2005"), QStringLiteral("#"), 1, {}, {}, 0, Day3);
    // A disease assessment sets its flag when posted.
    UpdatePADiary(0, 28, Day3);
    EXPECT_EQ(Flags(Day3).toStdString(), "DiseaseAssessmentRecs");

    ValidatePAD(-1, 2, 0);
    EXPECT_EQ(Flags(Day1).toStdString(), "StrawRecsverifiable,FertRecs,FertRecsplan,FoddRecs");
    EXPECT_EQ(Flags(Day2).toStdString(), "none") << "budget records have no flags";
    EXPECT_EQ(Flags(Day3).toStdString(), "DiseaseAssessmentRecs") << "a rebuild keeps the disease assessment";

    ProgramFlags.TarsenGrainsCompanyFlag = true;
    ValidatePAD(-1, 2, 0);
    EXPECT_EQ(Flags(Day3).toStdString(), "DiseaseAssessmentRecs,ContaminantsRecs");
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// A day's rebuild replaces that day's row only.
TEST_F(DiaryFlags, OneDayIsRebuiltTheOthersKept)
{
    Fert(Day1, 0);
    UpdatePADiary(0, 3, Day1); // no chemical record on the day: the rebuild takes the flag away
    UpdatePADiary(0, 3, Day3); // nor on this one, which a rebuild of day 1 leaves alone
    ValidatePAD(-1, 2, Day1);
    EXPECT_EQ(Flags(Day1).toStdString(), "FertRecs");
    EXPECT_EQ(Flags(Day3).toStdString(), "ChemRecs");
}

// Posting: the mode's column; nothing in budget mode; an unknown activity is reported.
TEST_F(DiaryFlags, FlagOfAPostedRecord)
{
    PABRState.PABRMode = amPlan;
    UpdatePADiary(0, 7, Day1 + 0.5);
    PABRState.PABRMode = amActual;
    PABRState.ConversionKind = 3; // a recommendation becoming an actual record
    UpdatePADiary(0, 14, Day1);
    PABRState.ConversionKind = 0;
    EXPECT_EQ(Flags(Day1).toStdString(), "FertRecsplan,HarvRecs");
    PABRState.PABRMode = amBudget;
    UpdatePADiary(0, 7, Day2);
    PABRState.PABRMode = amActual;
    EXPECT_EQ(Flags(Day2).toStdString(), "none");
    UpdatePADiary(0, 99, Day2);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown.first().contains(QStringLiteral("Unknown Activity ID 99 encountered in Update Records Quick Reference")));
    EXPECT_EQ(Flags(Day2).toStdString(), "none");
}

// The progress window of a rebuild of every day comes above 500 source rows.
TEST_F(DiaryFlags, ProgressWindowAbove500Rows)
{
    for (int i = 0; i < 500; ++i)
        Fert(Day1 + i, 0);
    {
        TestSupport::ShowCounter shown(QStringLiteral("CalcTotalsForm"));
        ValidatePAD(-1, 3, 0);
        EXPECT_EQ(shown.Count, 0) << "500 rows";
    }
    Fert(Day1 + 500, 0);
    {
        TestSupport::ShowCounter shown(QStringLiteral("CalcTotalsForm"));
        ValidatePAD(-1, 3, 0);
        EXPECT_EQ(shown.Count, 1) << "501 rows";
        EXPECT_EQ(CalcTotalsProgressForm(), nullptr) << "closed again";
    }
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM PA_Diary")), 501);
}

// A failure in the middle of a rebuild leaves every flag as it was, and is shown.
TEST_F(DiaryFlags, AFailedRebuildChangesNoFlag)
{
    Fert(Day1, 0);
    Fert(Day3, 0);
    UpdatePADiary(0, 3, Day2); // a flag the rebuild would take away
    const auto failDay3 = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("PA_Diary"), TestSupport::TWriteKind::Insert,
                                                  QStringLiteral("NEW.TheDate = %1").arg(double(Day3)));
    ValidatePAD(-1, 2, 0);
    EXPECT_EQ(Flags(Day1).toStdString(), "none");
    EXPECT_EQ(Flags(Day2).toStdString(), "ChemRecs");
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown.first().contains(QStringLiteral("disk full"))) << Dialogs.Shown.first().toStdString();
    // Without the flag that shows errors the caller gets the error.
    EXPECT_ANY_THROW(ValidatePAD(-1, 0, 0));
    EXPECT_EQ(Flags(Day2).toStdString(), "ChemRecs");
}

// The legend on the main window's status bar, while a diary view is open.
TEST_F(DiaryFlags, StatusLegendWhileADiaryViewIsOpen)
{
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    main->resize(900, 600);
    const int panels = main->StatusBar1->Panels().Count();
    SetupDiaryStatusLegend(1);
    EXPECT_EQ(main->StatusBar1->Panels().Count(), panels) << "no diary view is open";

    class TPadViewStandIn : public TForm {
    public:
        QString ClassName() const override { return QStringLiteral("TPadViewForm"); }
    };
    auto* view = new TPadViewStandIn;
    SetPaddockDiaryViewFormFinder([view] { return view; });
    const auto closeView = qScopeGuard([view] {
        SetPaddockDiaryViewFormFinder(nullptr);
        delete view;
    });
    SetupDiaryStatusLegend(1 | 2 | 8);
    ASSERT_EQ(main->StatusBar1->Panels().Count(), 6);
    QStringList texts;
    for (int i = 2; i < 6; ++i)
        texts << main->StatusBar1->Panels()[i]->Text();
    EXPECT_EQ(texts, QStringList({"Actual Events", "Planned Events", "Recmd.", ""}));
    EXPECT_EQ(main->StatusBar1->Panels()[2]->Bevel(), pbRaised);
    EXPECT_EQ(main->StatusBar1->Panels()[3]->Bevel(), pbLowered);
    SetupDiaryStatusLegend(0);
    EXPECT_EQ(main->StatusBar1->Panels().Count(), 2);
}
