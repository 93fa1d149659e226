// The browse view's calculated fields and graph from the main window: a formula Trait / Weight made
// in the Add Calculated Field dialog, associated and calculated for every animal, and the weights of
// the animals drawn over time.

#include "Animals/FormulaObj.h"
#include "Animals/fmFormulaEdit.h"
#include "Animals/fmTraitBrowse.h"
#include "Animals/fmTraitBrowseGraph.h"
#include "Animals/fmTraitBrowseSelect.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QHeaderView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Three animals with weights and one trait, browsed through the real selector. Browse registers
// the handlers for the selector and the view and hands the open view to the test; the other
// helpers click column titles, pick menu entries and read the grid.
class BrowseCalcGraph : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The options are written explicitly, so the animals and dates shown do not depend on the
        // defaults.
        SetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
        SetConfigBoolean(clPrivate, QStringLiteral("SA_TB_IncludeAll"), false);
        SetConfigBoolean(clPrivate, QStringLiteral("SA_TB_UseDateRange"), false);
        // Weights on the first of January, February and March; A03's March weighing is a 0. The fat
        // depth on the first of February.
        for (int a = 1; a <= 3; ++a) {
            AddAnimal(a, QStringLiteral("A0%1").arg(a));
            // The weight is 20 + 10 * a + d: 30, 31, 32 for A01 and 40, 41, 42 for A02. A03 has 50
            // and 51, then the 0 in place of 52. The expected quotients and averages below are
            // worked out from these figures.
            for (int d = 0; d < 3; ++d)
                ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, Weight, JobNo) VALUES (1, :A, :D, 0, :W, 0)"),
                           {{"A", a}, {"D", Day(2024, 1 + d, 1), ftDateTime}, {"W", a == 3 && d == 2 ? 0.0 : 20.0 + 10 * a + d, ftFloat}});
            // Rates of 2, 4 and 6 on the date of the second weighing, so trait and weight can be
            // divided for the same day.
            ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, Rate) VALUES (1, :A, 611, :D, :R)"),
                       {{"A", a}, {"D", Day(2024, 2, 1), ftDateTime}, {"R", 2.0 * a, ftFloat}});
        }
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, 611, 'zz Fat depth', 'FD', 'N', 'M', -1, 0, 0)"));
        SetTraitUsedInClient(611, true);
    }

    // The selector from the main window on the current animals with the fat depth; the view is driven by
    // the action and closed.
    void Browse(TTestScript& script, const std::function<void(TfmTraitBrowse*)>& action)
    {
        // Both form handlers have to be registered before RunCommand at the end, which opens the
        // selector.
        script.ExpectForm(QStringLiteral("fmTraitBrowseSelect")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmTraitBrowseSelect*>(&f);
            ASSERT_NE(form, nullptr);
            GridDriving::Click(form->btnShowAnimals);
            // The popup is closed and its entry triggered directly, so the test does not have to
            // click inside an open menu.
            form->popmShowAnimals->close();
            for (int i = 0; i < form->popmShowAnimals->Items()->Count(); ++i)
                if (TMenuItem* item = form->popmShowAnimals->Items()->Items(i); item->Caption() == QLatin1String("All Current"))
                    item->trigger();
            const int row = form->lbxTraitList->Items().IndexOf(QStringLiteral("zz Fat depth"));
            ASSERT_GE(row, 0);
            GridDriving::Activate(form->lbxTraitList);
            // A Ctrl-click adds the trait to the selection and leaves whatever else is selected
            // alone.
            QTest::mouseClick(form->lbxTraitList->viewport(), Qt::LeftButton, Qt::ControlModifier, form->lbxTraitList->ItemRect(row).center());
            GridDriving::Click(form->btnGenerateReport);
            GridDriving::Click(form->btnCancel);
        });
        script.ExpectForm(QStringLiteral("fmTraitBrowse")).Do([&](TForm& f) {
            auto* view = dynamic_cast<TfmTraitBrowse*>(&f);
            ASSERT_NE(view, nullptr);
            action(view);
            GridDriving::Click(view->btnClose);
        });
        OpenMain()->RunCommand(QStringLiteral("SAReportsClick"), nullptr);
    }
    // Clicks the middle of a field's column heading, as a user would to mark the column.
    static void ClickTitle(TDBGrid* grid, const QString& field)
    {
        QHeaderView* header = grid->horizontalHeader();
        const int column = GridDriving::ColumnOf(grid, field);
        ASSERT_GE(column, 0) << field.toStdString();
        // The header's geometry functions want the logical index, which differs from the visual
        // position once columns have been moved.
        const int logical = header->logicalIndex(column);
        // Scrolled into view first: sectionViewportPosition depends on the scroll position, and a
        // click outside the viewport would miss the heading.
        grid->scrollTo(grid->model()->index(0, logical));
        GridDriving::Activate(grid);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2));
    }
    // Picks a popup entry by its exact caption. The return after the trigger matters: falling out
    // of the loop means nothing matched and records a failure.
    static void Trigger(TForm& f, const char* menu, const QString& caption)
    {
        auto* popup = dynamic_cast<TPopupMenu*>(f.FindComponent(QString::fromLatin1(menu)));
        ASSERT_NE(popup, nullptr) << menu;
        popup->close();
        for (int i = 0; i < popup->Items()->Count(); ++i)
            if (popup->Items()->Items(i)->Caption() == caption) {
                popup->Items()->Items(i)->trigger();
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }
    // Gives "VisualID=value" for each grid row as displayed, so rounding is part of what is
    // compared. It hides the inherited Rows that takes a query; a test of this class needs the
    // qualified name for that one.
    static QStringList Rows(TfmTraitBrowse* view, const QString& field)
    {
        QStringList rows;
        for (int r = 0; r < view->grdBrowse->model()->rowCount(); ++r)
            rows << view->grdBrowse->CellText(r, QStringLiteral("VisualID")) + QLatin1Char('=') + view->grdBrowse->CellText(r, field);
        return rows;
    }
};

// Fat depth / weight: a new formula made from the dialog, its trait and weight associated with the
// February columns, a column of two decimals for every animal; then the weights of the first animal
// drawn with the average of all.
TEST_F(BrowseCalcGraph, AFormulaTraitByWeightAndTheGraphFromTheMainWindow)
{
    // Browse columns are named by kind and ID, then "~" and the date: "T611~" for the trait and
    // "W-1~" for the weight.
    const QString fat = QStringLiteral("T611~01/02/2024");
    const QStringList weights = {QStringLiteral("W-1~01/01/2024"), QStringLiteral("W-1~01/02/2024"), QStringLiteral("W-1~01/03/2024")};
    QString calculated;
    TTestScript script;
    // The script is captured by reference because the action registers further forms while the
    // view is already open.
    Browse(script, [&](TfmTraitBrowse* view) {
        // Pressing btnNew in this dialog opens the formula editor, so that form's handler, though
        // registered second, finishes first. The new formula's name is then expected in the list.
        script.ExpectForm(QStringLiteral("fmFormulaApply")).Do([&](TForm& f) {
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnNew")));
            EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("cbxFormulaList"))->Text(), QStringLiteral("Fat per kg"));
            auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grdTraitList"));
            ASSERT_TRUE(FindControl<TPanel>(&f, QStringLiteral("pnlApply"))->isVisible()) << "both items have columns";
            ClickTitle(grid, fat);
            // Moves on from the trait to the formula's next item. Without this step the weight
            // heading would be clicked for the trait again.
            QTest::mouseClick(FindControl<TSpeedButton>(&f, QStringLiteral("btnRight")), Qt::LeftButton);
            ClickTitle(grid, weights.at(1));
        }).Click(QStringLiteral("btnOk"));
        script.ExpectForm(QStringLiteral("fmFormulaEdit")).Do([](TForm& f) {
            FormDriving::Type(f, QStringLiteral("edtFormulaName"), QStringLiteral("Fat per kg"));
            // The formula is built in the order of the buttons: trait, divide, weight. Swapping
            // the first and last would give weight by trait.
            QTest::mouseClick(FindControl<TSpeedButton>(&f, QStringLiteral("btnTrait")), Qt::LeftButton);
            Trigger(f, "popmTraits", QStringLiteral("zz Fat depth"));
            QTest::mouseClick(FindControl<TSpeedButton>(&f, QStringLiteral("btnDivide")), Qt::LeftButton);
            QTest::mouseClick(FindControl<TSpeedButton>(&f, QStringLiteral("btnWeight")), Qt::LeftButton);
        }).Click(QStringLiteral("btnOK"));
        GridDriving::Click(view->btnCalcFields);
        // The formula's ID is given when it is saved, so it is looked up by name to build the name
        // of the calculated column.
        const int id = GetFormulaIDByName(QStringLiteral("Fat per kg")).toInt();
        calculated = QStringLiteral("C%1~(Calc 1)").arg(id);
        ASSERT_NE(view->tblBrowse->FindField(calculated), nullptr);
        // 2 / 31, 4 / 41 and 6 / 51.
        EXPECT_EQ(Rows(view, calculated), (QStringList{"A01=0.06", "A02=0.1", "A03=0.12"}));

        // Each click adds the column to PrintFields in the order clicked, and these are the
        // columns the graph is to draw.
        for (const QString& w : weights)
            ClickTitle(view->grdBrowse, w);
        ASSERT_EQ(view->PrintFields, weights);
        script.ExpectForm(QStringLiteral("fmTraitBrowseGraph")).Do([&](TForm& f) {
            auto* graph = dynamic_cast<TfmTraitBrowseGraph*>(&f);
            ASSERT_NE(graph, nullptr);
            EXPECT_EQ(graph->Chart().Title.Text.value(0), QStringLiteral("Weight"));
            ASSERT_EQ(graph->Series1->Count(), 3);
            EXPECT_EQ(graph->Series1->Title, QStringLiteral("A01"));
            EXPECT_EQ(graph->Series1->XValue(0), EncodeDate(2024, 1, 1));
            // The third point is A01's March weight, 30 + 2.
            EXPECT_EQ(graph->Series1->YValue(2), 32);
            FormDriving::Pick(f, QStringLiteral("cbxCompareTo"), QStringLiteral("A03"));
            EXPECT_EQ(graph->Series2->Count(), 2) << "a weighing of 0 has no value in the browse";
            graph->chkShowAverage->click();
            ASSERT_EQ(graph->Series3->Count(), 3);
            // (30 + 40 + 50) / 3 for January.
            EXPECT_EQ(graph->Series3->YValue(0), 40);
            // (32 + 42) / 2 = 37. Counting A03's 0 as a weight would give 74 / 3, about 24.7.
            EXPECT_EQ(graph->Series3->YValue(2), 37) << "over the two values present";
        }).Click(QStringLiteral("CloseButton"));
        GridDriving::Click(view->btnOutput);
        view->popmReports->close();
        // The graph's handler runs from this trigger, so its expectation has to be registered
        // above.
        view->Graph1->trigger();
    });
    script.Verify();
    // One stored result per animal, read after the view has closed.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_FormulaRecs")).toInt(), 3);
}

} // namespace
