// Fertiliser special blends: making a blend from its nutrients (the default name from the short
// names, listed and once-off blends, the checks before saving, a failed save) and picking one.

#include "Cropping/Entry/FertBlendWizard.h"
#include "Cropping/Entry/FertNutrBlends.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

class FertBlends : public CroppingFixture {
protected:
    FertBlends() { ShippedDataset = true; }

    // Moves the named nutrient into the blend and types its percentage.
    static void AddNutrient(TFertBlendWizardForm& form, const QString& name, const QString& percent)
    {
        for (int r = 1; r < form.sgAvailable->RowCount(); ++r)
            if (form.sgAvailable->Cells(0, r) == name) {
                form.AddNutrient(r);
                for (int b = 1; b < form.sgBlend->RowCount(); ++b)
                    if (form.sgBlend->Cells(0, b) == name)
                        form.sgBlend->SetCells(1, b, percent);
                return;
            }
        ADD_FAILURE() << "no nutrient " << name.toStdString();
    }
    QStringList BlendRows()
    {
        return Rows(QStringLiteral("SELECT Consumables.Consumable, Consumables.Type, Consumables.FertType, Consumables.PurchUnits, "
                                   "Consumables.ApplUnits, FertNutrList.NutrientID, FertNutrList.[Percent] FROM Consumables INNER JOIN "
                                   "FertNutrList ON Consumables.ConID = FertNutrList.ConID ORDER BY Consumables.ConID, FertNutrList.NutrientID"));
    }
};

} // namespace

TEST_F(FertBlends, TheDefaultNameComesFromShortNamesAndAListedBlendKeepsIt)
{
    // A nutrient of the dataset without a short name gives "na".
    Exec(QStringLiteral("INSERT INTO MasterNutrients (ClientID, NutrientID, Nutrient) VALUES (1, 99, 'Humic acid')"));
    struct Case {
        QList<QPair<QString, QString>> Nutrients;
        bool ByNPButton;
        const char* Name;
        QStringList Rows;
    };
    const Case cases[] = {
        {{{"Nitrogen", "10"}, {"Phosphorus", "5"}}, true, "N10:P5", {"N10:P5|1|1|3|2|1|10", "N10:P5|1|1|3|2|2|5"}},
        // The percentages need not total 100.
        {{{"Humic acid", "12"}, {"Phosphorus", "5"}}, false, "na12:P5", {"na12:P5|1|1|3|2|2|5", "na12:P5|1|1|3|2|99|12"}},
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM FertNutrList"));
        Exec(QStringLiteral("DELETE FROM Consumables"));
        QString shownName;
        TTestScript script;
        script.ExpectForm(QStringLiteral("FertBlendWizardForm")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TFertBlendWizardForm&>(f);
            EXPECT_FALSE(form.btSave->isEnabled());
            if (c.ByNPButton) {
                ClickFormButton(f, QStringLiteral("btNP"));
                EXPECT_EQ(form.sgBlend->Cells(0, 1), QStringLiteral("Nitrogen"));
                EXPECT_EQ(form.sgBlend->Cells(0, 2), QStringLiteral("Phosphorus"));
                for (int b = 1; b <= 2; ++b)
                    form.sgBlend->SetCells(1, b, c.Nutrients[b - 1].second);
            } else {
                for (const auto& [name, percent] : c.Nutrients)
                    AddNutrient(form, name, percent);
            }
            ClickFormButton(f, QStringLiteral("btNext"));
            EXPECT_EQ(form.pcSteps->ActivePage(), form.tsDetails);
            EXPECT_FALSE(form.edBlendName->isVisibleTo(&form)) << "a once-off blend is named by its number";
            form.rbAddToList->click();
            EXPECT_TRUE(form.edBlendName->isVisibleTo(&form));
            shownName = form.edBlendName->Text();
            form.edCost->SetText(QStringLiteral("650"));
            ClickFormButton(f, QStringLiteral("btSave"));
        });
        int conID = 0;
        EXPECT_TRUE(MakeSpecialBlend(conID)) << c.Name;
        EXPECT_EQ(shownName, QLatin1String(c.Name));
        EXPECT_EQ(BlendRows(), c.Rows) << c.Name;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT ConID FROM Consumables")).toInt(), conID);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Cost FROM Consumables")).toDouble(), 650);
        EXPECT_TRUE(Scalar(QStringLiteral("SELECT CurrentlyInUse FROM Consumables")).toBool());
    }
}

TEST_F(FertBlends, AOnceOffBlendIsNumberedByARecordIDThatIsNotItsKey)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("FertBlendWizardForm")).Do([](TForm& f) {
        auto& form = dynamic_cast<TFertBlendWizardForm&>(f);
        ClickFormButton(f, QStringLiteral("btNPK"));
        for (int b = 1; b <= 3; ++b)
            form.sgBlend->SetCells(1, b, QStringLiteral("10"));
        ClickFormButton(f, QStringLiteral("btNext"));
        ClickFormButton(f, QStringLiteral("btSave"));
    });
    int conID = 0;
    ASSERT_TRUE(MakeSpecialBlend(conID));
    const QString name = Scalar(QStringLiteral("SELECT Consumable FROM Consumables WHERE ConID = %1").arg(conID)).toString();
    ASSERT_TRUE(name.startsWith(QStringLiteral("Special Blend #"))) << name.toStdString();
    EXPECT_NE(name.mid(15).toInt(), conID);
    EXPECT_GT(name.mid(15).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FertType FROM Consumables WHERE ConID = %1").arg(conID)).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertNutrList WHERE ConID = %1").arg(conID)).toInt(), 3);
}

TEST_F(FertBlends, EachCheckKeepsTheDialogOpenWithItsMessage)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type) VALUES (1, 500, 'Urea', 1)"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("FertBlendWizardForm")).Do([](TForm& f) {
        auto& form = dynamic_cast<TFertBlendWizardForm&>(f);
        ClickFormButton(f, QStringLiteral("btNext"));                         // no nutrient
        AddNutrient(form, QStringLiteral("Nitrogen"), QStringLiteral("46"));
        AddNutrient(form, QStringLiteral("Sulphur"), QStringLiteral("abc"));
        ClickFormButton(f, QStringLiteral("btNext"));                         // "%" not a number
        EXPECT_EQ(form.pcSteps->ActivePage(), form.tsNutrients);
        EXPECT_EQ(form.sgBlend->Row(), 2) << "on the row to mend";
        form.RemoveNutrient(2);
        EXPECT_EQ(form.sgBlend->RowCount(), 2);
        ClickFormButton(f, QStringLiteral("btNext"));
        form.rbAddToList->click();
        form.edBlendName->SetText(QStringLiteral("UREA"));
        ClickFormButton(f, QStringLiteral("btSave"));                         // a fertiliser of the name, case aside
        form.edBlendName->SetText(QStringLiteral("Urea plus"));
        form.cbPurchUnits->SetItemIndex(-1);
        ClickFormButton(f, QStringLiteral("btSave"));                         // no purchase unit
        EXPECT_EQ(f.ModalResult(), mrNone);
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Please specify the Nutrients before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please specify a % number reading for each nutrient before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Fertiliser \"UREA\" already exists")).WithText(QStringLiteral("Please try again.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please specify the Purchase Units before proceeding.")).Answer(mrOk);
    int conID = 0;
    EXPECT_FALSE(MakeSpecialBlend(conID));
    EXPECT_EQ(conID, -1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable FROM Consumables")), QStringList{"Urea"}) << "nothing written";
}

TEST_F(FertBlends, AFailedSaveWritesNothingAndGivesNoKey)
{
    const auto refuse = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("FertNutrList"), TestSupport::TWriteKind::Insert);
    TTestScript script;
    script.ExpectForm(QStringLiteral("FertBlendWizardForm")).Do([](TForm& f) {
        auto& form = dynamic_cast<TFertBlendWizardForm&>(f);
        AddNutrient(form, QStringLiteral("Nitrogen"), QStringLiteral("46"));
        ClickFormButton(f, QStringLiteral("btNext"));
        ClickFormButton(f, QStringLiteral("btSave"));   // Abort: the dialog stays to try again
        EXPECT_EQ(f.ModalResult(), mrNone);
        ClickFormButton(f, QStringLiteral("btSave"));   // Ignore: it closes without a blend
    });
    script.ExpectMessage(QStringLiteral("Save special blend")).Answer(mrAbort);
    script.ExpectMessage(QStringLiteral("Save special blend")).Answer(mrIgnore);
    int conID = 0;
    EXPECT_FALSE(MakeSpecialBlend(conID));
    EXPECT_EQ(conID, -1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Consumables")).toInt(), 0) << "rolled back";
}

TEST_F(FertBlends, OnceOffBlendsArePickedOnlyWhileShownAndTheTickIsRemembered)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, FertType) VALUES (1, 601, 'N10:P5', 1, 1)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, FertType) VALUES (1, 602, 'Special Blend #77', 1, 2)"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, FertType) VALUES (1, 603, 'Urea', 1, NULL)"));
    for (const char* row : {"601, 1, 10", "601, 2, 5", "602, 3, 20"})
        Exec(QStringLiteral("INSERT INTO FertNutrList (ConID, NutrientID, [Percent]) VALUES (%1)").arg(QLatin1String(row)));
    const auto topLevel = [](TMultiOutline* outline) {
        QStringList names;
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (outline->Items(i)->GetLevel() == 1)
                names << outline->Items(i)->Text();
        return names;
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("FertNutrBlendsForm")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TFertNutrBlendsForm&>(f);
        EXPECT_EQ(topLevel(form.moBlends), QStringList{"N10:P5"});
        EXPECT_EQ(form.paSelected->Text(), QStringLiteral(" N10:P5")) << "the first blend is chosen";
        form.cbShowOnceOff->click();
        EXPECT_EQ(topLevel(form.moBlends), (QStringList{"N10:P5", "Special Blend #77"}));
        // A nutrient row stands for its blend.
        form.moBlends->SetSelectedItem(form.moBlends->GetTextItem(QStringLiteral("Special Blend #77")) + 1);
        form.ReadSelection();
        EXPECT_EQ(form.ConID, 602);
        EXPECT_TRUE(form.btUseBlend->isEnabled());
    }).Click(QStringLiteral("btUseBlend"));
    int conID = 0;
    QString text;
    EXPECT_TRUE(PickNutrientBlend(conID, text));
    EXPECT_EQ(conID, 602);
    EXPECT_EQ(text, QStringLiteral(" Special Blend #77"));
    EXPECT_TRUE(GetConfigBoolean(clUserOrSystem, QStringLiteral("FertBlendShowOnceOff"), false));

    TTestScript closing;
    closing.ExpectForm(QStringLiteral("FertNutrBlendsForm")).Do([&](TForm& f) {
        auto& form = dynamic_cast<TFertNutrBlendsForm&>(f);
        EXPECT_TRUE(form.cbShowOnceOff->Checked()) << "remembered";
    }).Click(QStringLiteral("btClose"));
    EXPECT_FALSE(PickNutrientBlend(conID, text));
    EXPECT_EQ(conID, -1);
}
