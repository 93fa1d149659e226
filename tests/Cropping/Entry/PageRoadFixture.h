/*
 * Adds a second farm to the one PadWizardFixture sets up and drives the wizard's item pages over
 * it by mouse and keyboard. SetUp fills the lists the pages pick from and points AreaPaddocks at
 * the new paddocks. A test hands Run a walk, which reaches its page through ToPage, enters rows
 * with EnterRow or EnterLoad and ends with FinishWithTheMouse. The walk runs inside the modal
 * wizard, so any further form or message must be queued in the script before the step that opens
 * it.
 */
#pragma once

// The farm of the road tests of the item pages and the diary.

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/CmonPanelForm.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Cropping/Entry/HarvOtherPanel.h"
#include "Cropping/Entry/HarvPanel.h"
#include "Cropping/Entry/IrriPanel.h"
#include "Cropping/Entry/PickHarvQtyPerArea.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/ManuPanel.h"
#include "Cropping/Entry/PastureMonitoring.h"
#include "Cropping/Entry/SundPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/GridDriving.h"

// Wheat with the varieties Stronghold (seed $0.50/kg) and Hindmarsh, on the paddocks North (48 ha)
// and South (40 ha), and an item of every page's list, each named so that a few letters pick it.
class PageRoad : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A failed assert in the base SetUp only returns from that function, so without this check
        // the inserts would run on a farm that is not there.
        if (HasFatalFailure())
            return;
        // One arg call fills every %3, so Size, AArea and SeedArea get the same value: 48 for
        // North, 40 for South.
        for (const auto& [id, name, size] : {std::tuple{31, "North", 48}, std::tuple{32, "South", 40}}) {
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, %3, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(size));
            // Run works in 2005; the seasons on either side have their statistics rows too.
            for (const char* season : {"2004", "2005", "2006"})
                Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(id).arg(QString::fromLatin1(season)));
        }
        AreaPaddocks = {31, 32};
        // Crop 951 is the key that the varieties, the pest list, the harvest class and
        // WheatOnBothPaddocks refer to, so it must stay the same in all of them.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial, PlantUnits, PlantUnitsPer, HarvestUnit, HarvestUnitPer) "
                            "VALUES (1, 951, 'Wheat', 'Cereal', False, 2, 11, 3, 11)"));
        for (const auto& [id, name, cost] : {std::tuple{301, "Stronghold", 0.5}, std::tuple{302, "Hindmarsh", 0.4}})
            Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, %1, 951, '%2', %3, 2, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(cost));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, DefaultRate, CurrentlyInUse) "
                            "VALUES (1, 502, 'Superphosphate', 1, 300, 3, 2, 100, True)"));
        for (const auto& [id, name, type] : {std::tuple{601, "Knockdown", "H"}, std::tuple{602, "Wetter", "A"}})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, "
                                "DefaultRateType, CurrentlyInUse) VALUES (1, %1, '%2', 2, '%3', 10, 6, 6, 2, 0, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), QString::fromLatin1(type)));
        for (const auto& [id, name] : {std::pair{801, "Twine"}, std::pair{802, "Ear tags"}})
            Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, SundUnitId, CurrentlyInUse) VALUES (1, %1, '%2', 4, 5, 0, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name)));
        // The flag goes into the SQL as the word True or False, and Hand weeding is the one manual
        // method.
        for (const auto& [id, name, manual] : {std::tuple{311, "Tractor and seeder", false}, std::tuple{312, "Boom spray", false},
                                               std::tuple{611, "Hand weeding", true}})
            Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                                "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (1, %1, '%2', %3, 0, 20, 'A', 5, 'A', 0, 'T', 0, 'T', True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), manual ? QStringLiteral("True") : QStringLiteral("False")));
        for (const auto& [id, name, type] : {std::tuple{701, "Ryegrass", 2}, std::tuple{702, "Clover", 2}, std::tuple{703, "Aphids", 1}})
            Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType) VALUES (1, %1, '%2', %3)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(type));
        // Links Aphids, item 703 above, to wheat.
        Exec(QStringLiteral("INSERT INTO PestList (ClientID, CropID, PestID) VALUES (1, 951, 703)"));
        Exec(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, Output, UnitID, Ho, Cost) VALUES (1, 71, 'Bore', 50, 7, 'H', 20)"));
        // EnterLoad finds this destination by typing "co-op" and checks the full name, so renaming
        // it breaks that helper. The class H2 below is typed there as well.
        Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm, InventoryStore) VALUES (1, 41, 'Grain Co-op', False, False)"));
        Exec(QStringLiteral("INSERT INTO HarvestClasses (ClientID, CropID, Class, BasePrice, IsCurrent) VALUES (1, 951, 'H2', 250, True)"));
        // Labour rows left in the work table by an earlier run would otherwise be taken for this
        // test's.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
        // Copied after the base SetUp, so anything that sets is part of what TearDown puts back. A
        // test may change ProgramOptions freely in between.
        SavedOptions = ProgramOptions;
    }
    void TearDown() override
    {
        ProgramOptions = SavedOptions;
        PadWizardFixture::TearDown();
    }
    // Wheat growing on both paddocks this season, for the pages of a crop.
    void WheatOnBothPaddocks()
    {
        // The crop covers the whole of each paddock, 48 and 40 ha. SetUp does not call this, so a
        // test that goes to ToPage with cropped set must do so before the wizard opens.
        for (const auto& [pdk, area] : {std::pair{31, 48}, std::pair{32, 40}})
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2005', 'A', 951, 301, "
                                "%2, True)")
                     .arg(pdk)
                     .arg(area));
    }

    // From the launcher over the area page (the paddocks of AreaPaddocks, or their crops) to the page
    // of the operation's primary activity.
    template <class Page>
    static Page* ToPage(TForm& wizard, const QString& operation, bool cropped, const std::vector<int>& paddocks, QString primaryPage = QString())
    {
        ChooseOperation(wizard, operation);
        // The primary page usually bears the operation's name; primaryPage is for operations where
        // it does not.
        OnlyThePrimaryPage(wizard, primaryPage.isEmpty() ? operation : primaryPage);
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        // Clicked only if the button exists and is not hidden on the page.
        if (auto* actual = FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual")); actual && actual->isVisibleTo(&wizard))
            actual->click();
        GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
        // The cast gives null if Next did not move on. The failure recorded then does not stop the
        // test, so callers must check for a null page before using it.
        auto* areas = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        if (!areas) {
            ADD_FAILURE() << "the area page follows the first page";
            return nullptr;
        }
        // The cropped and uncropped areas are separate trees, so the paddock is looked for only in
        // the one that cropped selects.
        for (int pdk : paddocks)
            MarkNode(cropped ? areas->moCroppedAreas : areas->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
        auto* page = WizardForm ? dynamic_cast<Page*>(WizardForm->CurrentForm.data()) : nullptr;
        if (!page)
            ADD_FAILURE() << "the page of " << operation.toStdString() << " follows the area page";
        return page;
    }
    // The item picked by typing part of its name, the rate typed into its cell, the row saved with ✓.
    static void EnterRow(TMultiPanelForm* page, const QString& itemField, const QString& typed, const QString& name, const QString& rateField,
                         const QString& rate)
    {
        TDBGrid* grid = page->Selections;
        GridDriving::PickInCell(grid, 0, itemField, typed, name);
        // Return settles the picked item before the rate is typed into another cell of the same
        // row.
        GridDriving::Key(Qt::Key_Return);
        GridDriving::TypeInCell(grid, 0, rateField, rate);
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
        EXPECT_EQ(grid->CellText(0, itemField).toStdString(), name.toStdString()) << "the grid shows the name";
        // A row refused on posting would still be in an edit or insert state.
        EXPECT_EQ(page->NewRecs->State(), dsBrowse);
    }
    // Tabbing from the first column to the last with each cell's editor open, as a person checks a row.
    static void TabThroughTheRow(TMultiPanelForm* page)
    {
        TDBGrid* grid = page->Selections;
        GridDriving::ClickCell(grid, 0, grid->VisibleColumn(0)->FieldName());
        // F2 opens the cell's editor and Tab leaves it, once per visible column, so the last Tab
        // goes out of the last one.
        for (int column = 0; column < grid->VisibleColumnCount(); ++column) {
            GridDriving::Key(Qt::Key_F2);
            GridDriving::Key(Qt::Key_Tab);
        }
        // Opening the editors without typing must not leave the grid in an edit.
        EXPECT_FALSE(grid->Editing());
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
    }
    // A load entered on the harvest page: its class typed, its destination picked by its name, its
    // units typed, the row saved with ✓ and the load shared over the areas by their area (the
    // picker's OK).
    static void EnterLoad(THarvPanelForm* page, TModalScript& script, const QString& units)
    {
        TDBGrid* grid = page->Selections;
        GridDriving::TypeInCell(grid, 0, QStringLiteral("Class"), QStringLiteral("H2"));
        GridDriving::Key(Qt::Key_Return);
        GridDriving::PickInCell(grid, 0, QStringLiteral("HarvDestID"), QStringLiteral("co-op"), QStringLiteral("Grain Co-op"));
        GridDriving::Key(Qt::Key_Return);
        GridDriving::TypeInCell(grid, 0, QStringLiteral("TotUnits"), units);
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
        EXPECT_EQ(grid->CellText(0, QStringLiteral("HarvDestID")).toStdString(), "Grain Co-op");
        // Queued before the click below, because the click opens the picker modally and comes back
        // only once it is closed.
        script.ExpectForm(QStringLiteral("PickHarvQtyPerAreaForm")).Click(QStringLiteral("OK"));
        GridDriving::Click(page->QtyPerAreaDlg);
    }
    static void FinishWithTheMouse(TForm& wizard)
    {
        GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
        // Commit returns the wizard to its first page without closing it, so Cancel is needed to
        // end the modal call.
        GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
    }
    // Runs the wizard over a page; the script's answers are added by the caller.
    void Run(TTestScript& script, const std::function<void(TForm&)>& walk)
    {
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) { walk(wizard); });
        TDateTime date = EncodeDate(2005, 3, 1);
        // Expects a posted job, so a walk that cancels without finishing cannot go through Run.
        // The script's log is printed on failure to show how far the walk came.
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999)) << script.Log().join(QLatin1Char('\n')).toStdString();
        script.Verify();
    }

    TProgramOptions SavedOptions;
};

