// Breed compositions written by an import: typed for one animal and applied to all, refused when they
// do not add up to 100 or name a breed twice, cancelled for one animal; the primary breed of the file,
// and the composition worked out from the parents the file names.

#include "AnimalExchange/fmManualBreedComposition.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ImportDriving;

namespace {

class Breeds : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 1, 'Angus')"));
        Exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 2, 'Hereford')"));
    }
    QStringList Shares()
    {
        return Rows(QStringLiteral("SELECT a.VisualID, b.BreedID, b.Percentage FROM SA_BreedInfo b INNER JOIN SA_AllAnimals a ON a.AnimalID = b.AnimalID ORDER "
                                   "BY a.VisualID, b.BreedID"));
    }
    // Types the rows into the dialog's grid: each breed and percentage, Down between rows.
    static void TypeShares(TfmManualBreedComposition& dialog, const QList<TBreedShareRow>& rows)
    {
        TBreedCompositionGrid* grid = dialog.grdBreedComposition;
        GridDriving::Activate(grid);
        grid->setFocus();
        grid->FocusCell(0, 1);
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                GridDriving::Key(Qt::Key_Down);
            GridDriving::Type(rows[i].Breed);
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::Type(rows[i].Percentage);
        }
    }
    bool Import(TImportData& data, TTestScript& script, TRadioButton* TfmImportBreedPlanMatch::*choice)
    {
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        ExpectLog(script);
        return RunMatch(data, script, [choice](TfmImportBreedPlanMatch& form) {
            TRadioButton* option = form.*choice;
            EXPECT_TRUE(option->isEnabled());
            GridDriving::Click(option);
            GridDriving::Click(form.btok);
        });
    }
};

} // namespace

// The first animal's composition is refused at 98.9 and at 101.1 and taken at 50 and 49.5, then applied
// to every later animal without asking.
TEST_F(Breeds, TypedOnceAndAppliedToAll)
{
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID")}, {"A001", "A002"});
    TTestScript script;
    QStringList refusals;
    script.ExpectForm(QStringLiteral("fmManualBreedComposition")).Do([&](TForm& f) {
        auto& dialog = dynamic_cast<TfmManualBreedComposition&>(f);
        EXPECT_EQ(dialog.pnlTitle->Caption(), QStringLiteral("VID: A001"));
        TypeShares(dialog, {{"Angus", "50"}, {"Hereford", "48.9"}});
        script.ExpectMessage(QStringLiteral("Breed Compostion must add up to 100")).Handle([&](TModalRequest& r) {
            refusals << r.Text;
            return mrOk;
        }).Times(2);
        GridDriving::Click(dialog.btnOK);
        dialog.grdBreedComposition->SetCells(1, 2, QStringLiteral("51.1"));
        GridDriving::Click(dialog.btnOK);
        dialog.grdBreedComposition->setFocus();
        dialog.grdBreedComposition->FocusCell(1, 2);
        GridDriving::Key(Qt::Key_Backspace);
        GridDriving::Type(QStringLiteral("49.5"));
        script.ExpectMessage(QStringLiteral("Checking this option will apply this breed composition to all animals")).Answer(mrYes);
        GridDriving::Click(dialog.chkApplyToAll);
        EXPECT_TRUE(dialog.chkApplyToAll->Checked());
        GridDriving::Click(dialog.btnOK);
    });
    EXPECT_TRUE(Import(*data, script, &TfmImportBreedPlanMatch::rbUserConfiguredBP));
    script.Verify();
    EXPECT_EQ(refusals.size(), 2);
    EXPECT_EQ(Shares(), (QStringList{"A001|1|50", "A001|2|49.5", "A002|1|50", "A002|2|49.5"}));
}

// Cancel asks first; once agreed, the animal gets no composition and the next animal is asked.
TEST_F(Breeds, CancelledForOneAnimal)
{
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID")}, {"A001", "A002"});
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmManualBreedComposition")).Do([&](TForm& f) {
        auto& dialog = dynamic_cast<TfmManualBreedComposition&>(f);
        script.ExpectMessage(QStringLiteral("Are you sure you want to Cancel?")).Answer(mrNo);
        GridDriving::Click(dialog.btnCancel);
        EXPECT_FALSE(dialog.CheckModalResult()) << "No keeps the dialog open";
        script.ExpectMessage(QStringLiteral("Are you sure you want to Cancel?")).Answer(mrYes);
        GridDriving::Click(dialog.btnCancel);
    });
    script.ExpectForm(QStringLiteral("fmManualBreedComposition")).Do([&](TForm& f) {
        auto& dialog = dynamic_cast<TfmManualBreedComposition&>(f);
        EXPECT_EQ(dialog.pnlTitle->Caption(), QStringLiteral("VID: A002"));
        TypeShares(dialog, {{"Hereford", "100"}});
        GridDriving::Click(dialog.btnOK);
    });
    EXPECT_TRUE(Import(*data, script, &TfmImportBreedPlanMatch::rbUserConfiguredBP));
    script.Verify();
    EXPECT_EQ(Shares(), QStringList{"A002|2|100"});
}

// The primary breed of the file gives an animal one breed of 100 percent; a breed the list lacks is
// logged.
TEST_F(Breeds, ThePrimaryBreedOfTheFile)
{
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("Primary Breed=Animal:Primary Breed")}, {"A001,Hereford", "A002,Dorper"});
    TTestScript script;
    EXPECT_TRUE(Import(*data, script, &TfmImportBreedPlanMatch::rbUsePrimaryBreed));
    script.Verify();
    EXPECT_EQ(Shares(), QStringList{"A001|2|100"});
    EXPECT_TRUE(LogEvents(ShownLog).contains(QStringLiteral("Warning;     VID: A002                Breed \"Dorper\" was not found in the Breeds List")))
        << ShownLog.join(QLatin1Char('\n')).toStdString();
}

// Parents named by the file are found (by visual ID, else by electronic ID), set on the animal, and its
// composition worked out from theirs; a parent not found is logged.
TEST_F(Breeds, CalculatedFromTheParentsTheFileNames)
{
    AddAnimal(201, QStringLiteral("S1"), QStringLiteral("M"), Day(2020, 1, 1));
    AddAnimal(202, QStringLiteral("D1"), QStringLiteral("F"), Day(2020, 1, 1));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET ElectronicID = '982000111' WHERE AnimalID = 202"));
    Exec(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, AnimalID, BreedID, Percentage) VALUES (1, 201, 1, 100)"));
    Exec(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, AnimalID, BreedID, Percentage) VALUES (1, 202, 2, 100)"));
    auto data = CsvImport({QStringLiteral("Visual ID=Animal:VisualID"), QStringLiteral("SIREVID=Animal:SireVID"), QStringLiteral("DAMEID=Animal:DamEID")},
                          {"A001,S1,982000111", "A002,S9,"});
    TTestScript script;
    EXPECT_TRUE(Import(*data, script, &TfmImportBreedPlanMatch::rbCalcBreedPercentages));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, SireAID, DamAID FROM SA_AllAnimals WHERE AnimalID IN (%1, %2) ORDER BY VisualID").arg(A001).arg(A002)),
              (QStringList{"A001|201|202", "A002|0|0"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, b.BreedID, b.Percentage FROM SA_BreedInfo b INNER JOIN SA_AllAnimals a ON a.AnimalID = b.AnimalID WHERE "
                                  "a.AnimalID < 200 ORDER BY a.VisualID, b.BreedID")),
              (QStringList{"A001|1|50", "A001|2|50"}));
    EXPECT_TRUE(LogEvents(ShownLog).contains(QStringLiteral("Warning;     VID: A002                Sire Visual ID (S9) or Sire Electronic ID () not matched")))
        << ShownLog.join(QLatin1Char('\n')).toStdString();
}
