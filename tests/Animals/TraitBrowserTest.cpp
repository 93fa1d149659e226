// The traits and weights browser from the main window: its guards, and a list built from the animals
// shown, the traits chosen and the weights, with the columns of each record date.

#include "Animals/fmTraitBrowseSelect.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class TraitBrowser : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
        SetConfigBoolean(clPrivate, QStringLiteral("SA_TB_IncludeAll"), false);
        SetConfigBoolean(clPrivate, QStringLiteral("SA_TB_UseDateRange"), false);
        for (int a = 1; a <= 3; ++a) {
            AddAnimal(a, QStringLiteral("A0%1").arg(a));
            for (int d = 0; d < 3; ++d)
                ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, :A, :D, 0, :W, 0)"),
                           {{"A", a}, {"D", Day(2024, 1 + d, 1), ftDateTime}, {"W", 20.0 + 10 * a + d, ftFloat}});
            ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate) VALUES (1, :A, 611, :D, :R)"),
                       {{"A", a}, {"D", Day(2024, 2, 1), ftDateTime}, {"R", 2.0 * a, ftFloat}});
        }
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, 611, 'zz Fat depth', 'FD', 'N', 'M', -1, 0, 0)"));
        // Marked as used by the client, as the server editions offer only those.
        SetTraitUsedInClient(611, true);
    }
    static TfmTraitBrowseSelect* Selector(TForm& f)
    {
        auto* form = dynamic_cast<TfmTraitBrowseSelect*>(&f);
        EXPECT_NE(form, nullptr);
        return form;
    }
    static void ShowCurrent(TfmTraitBrowseSelect* form)
    {
        GridDriving::Click(form->btnShowAnimals);
        form->popmShowAnimals->close();
        for (int i = 0; i < form->popmShowAnimals->Items()->Count(); ++i)
            if (TMenuItem* item = form->popmShowAnimals->Items()->Items(i); item->Caption() == QLatin1String("All Current"))
                item->trigger();
    }
};

// With no animal listed, then with nothing to show: the two guards, and no table built.
TEST_F(TraitBrowser, TheGuardsStopTheBuild)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitBrowseSelect")).Do([](TForm& f) {
        TfmTraitBrowseSelect* form = Selector(f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(f.Caption(), QStringLiteral("Individual Animals Traits & Weights Browse"));
        GridDriving::Click(form->btnGenerateReport);
        ShowCurrent(form);
        GridDriving::Click(form->cbxViewWeights);
        EXPECT_FALSE(form->cbxViewWeights->Checked());
        GridDriving::Click(form->btnGenerateReport);
        EXPECT_TRUE(form->BuiltColumns.isEmpty());
        GridDriving::Click(form->btnCancel);
    });
    script.ExpectMessage(QStringLiteral("Please select at least one Animal before proceeding."));
    script.ExpectMessage(QStringLiteral("Please select at least one Trait or Weight item before proceeding."));
    OpenMain()->RunCommand(QStringLiteral("SAReportsClick"), nullptr);
    script.Verify();
}

// The current animals, the fat depth chosen and the weights: a column per weighing date and one for the
// fat depth's date, shown in the browse view. The values of the rows are the build's own tests, the
// view's its own.
TEST_F(TraitBrowser, AListOfTraitsAndWeightsFromTheMainWindow)
{
    QList<TBrowseColumn> built;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmTraitBrowseSelect")).Do([&](TForm& f) {
        TfmTraitBrowseSelect* form = Selector(f);
        ASSERT_NE(form, nullptr);
        ShowCurrent(form);
        ASSERT_EQ(form->lbxAnimals->Count(), 3);
        const int fat = form->lbxTraitList->Items().IndexOf(QStringLiteral("zz Fat depth"));
        ASSERT_GE(fat, 0);
        GridDriving::Activate(form->lbxTraitList);
        QTest::mouseClick(form->lbxTraitList->viewport(), Qt::LeftButton, Qt::NoModifier, form->lbxTraitList->ItemRect(fat).center());
        GridDriving::Click(form->btnGenerateReport);
        built = form->BuiltColumns;
        GridDriving::Click(form->btnCancel);
    });
    script.ExpectForm(QStringLiteral("fmTraitBrowse")).Click(QStringLiteral("btnClose"));
    OpenMain()->RunCommand(QStringLiteral("SAReportsClick"), nullptr);
    script.Verify();
    QStringList names;
    for (const TBrowseColumn& c : built)
        names << c.Name;
    EXPECT_EQ(names, (QStringList{"VisualID", "T611~01/02/2024", "W-1~01/01/2024", "W-1~01/02/2024", "W-1~01/03/2024"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_BrowseUnion"), QStringLiteral("TavWorkLocal")).toInt(), 0) << "emptied when the selector closes";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_TraitRecs")).toInt(), 3) << "the dataset is only read";
}

} // namespace
