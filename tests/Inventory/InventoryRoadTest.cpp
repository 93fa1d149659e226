// The road from the main window: stock bought through "Inventory of Consumables...", then a spray job
// entered in the paddock activities diary whose chemical is split over two batches at two locations
// in the picker; the stock left at each place and of the item.

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/PadView.h"
#include "Inventory/InventoryForm.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Inventory/PickBatchNosForm.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Inventory/InventoryDriving.h"
#include "tests/Inventory/InventoryFixture.h"

namespace {

// Holds the steps of a person's work in the record dialog, the batch picker and the wizard, so
// that the test reads as one continuous session.
class InventoryRoad : public InventoryFixture {
protected:
    // Gives null when no wizard is open or when its current page is of another kind, so the caller
    // can assert on the page before using it.
    static TChemPanelForm* ChemPage() { return WizardForm ? dynamic_cast<TChemPanelForm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void Choose(TComboBox* combo, const QString& text)
    {
        const int i = combo->Items().IndexOf(text);
        ASSERT_GE(i, 0) << text.toStdString() << " in " << combo->Name().toStdString();
        combo->UserSelect(i);
    }
    // One purchase of the herbicide in the record dialog: its quantity, batch and a new location.
    static std::function<void(TForm&)> Purchase(const QString& quantity, const QString& batch, const QString& location)
    {
        return [=](TForm& form) {
            auto& d = static_cast<TInventoryMaintenanceForm&>(form);
            Choose(d.cbItem, QStringLiteral("Roundup"));
            d.Qty->setFocus();
            d.Qty->selectAll();
            SimulateTyping(d.Qty, quantity);
            d.edBatch->setFocus();
            SimulateTyping(d.edBatch, batch);
            d.edTheDate->setFocus();
            d.edTheDate->selectAll();
            // Typed through DateToStr, so the text has the format in force. The date is in 2005,
            // which is why the list hides these purchases at first.
            SimulateTyping(d.edTheDate, DateToStr(EncodeDate(2005, 3, 1)));
            MakeNewLocation(d, location);
        };
    }
    // Adds one part of the split. Insert makes the row, and the active row is read only after the
    // key press so that both edits land in the new one.
    static void AddPart(TPickBatchNosForm& picker, const QString& entry, const QString& quantity)
    {
        picker.TheGrid->setFocus();
        SimulateKey(picker.TheGrid, VK_INSERT);
        const int row = picker.tbPickRecs->ActiveRow();
        ASSERT_TRUE(picker.TheGrid->EditCell(row, QStringLiteral("BatchNoAndLocationDisplay"), entry));
        ASSERT_TRUE(picker.TheGrid->EditCell(row, QStringLiteral("Quantity"), quantity));
    }
};

} // namespace

TEST_F(InventoryRoad, StockBoughtAtTwoPlacesAndSprayedFromBothIsLeftWhereItWas)
{
    // Herbicide batch numbers are mandatory; storage locations are tracked, as a new installation has it.
    SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.Chemicals.Herbicide"), true);
    // The fixture has switched herbicide batches off in memory. The setting is written first and
    // then loaded, so that the shared tracking object takes it from the configuration, and the
    // assertion stops the test if it did not.
    InvBatchNoTracking().Load();
    ASSERT_TRUE(IsBatchNumberMandatory(itaChemical, QStringLiteral("H")));

    auto* main = new TScafoldForm;
    // Runs on every way out, including a failed assertion that returns early. The diary form is
    // deleted before the main window.
    const auto free = qScopeGuard([main] {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete main;
    });
    main->SetProgramOptions(true);
    main->resize(1100, 700);

    // Inventory of Consumables...: two purchases, each at a location made on the way.
    {
        auto* command = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("mniInv")));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->Caption(), QStringLiteral("Inventory of Consumables..."));
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) {
            auto& list = static_cast<TInventoryForm&>(form);
            // Each Add opens the record dialog, and the two expectations set further down answer
            // in order: 100 of B1 at the Shed, then 50 of B2 at the Silo. The whole script is laid
            // down before the command is triggered.
            list.btnAdd->Click();
            list.btnAdd->Click();
            EXPECT_EQ(list.Inventory->RecordCount(), 0) << "records of 2005 are older than twelve months";
            list.cbxHideOld->click();
            EXPECT_EQ(list.Inventory->RecordCount(), 2);
        }).Click(QStringLiteral("btCancel2"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do(Purchase(QStringLiteral("100"), QStringLiteral("B1"), QStringLiteral("Shed")))
            .Click(QStringLiteral("btOK"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do(Purchase(QStringLiteral("50"), QStringLiteral("B2"), QStringLiteral("Silo")))
            .Click(QStringLiteral("btOK"));
        // Enabled here so that the test does not depend on the state in which start-up leaves the
        // command.
        command->SetEnabled(true);
        command->trigger();
        script.Verify();
    }
    // The dialog made the locations, so their keys are not known here and are read back by name.
    const int shed = Scalar(QStringLiteral("SELECT HarvDestID FROM HarDsLst WHERE Destination = 'Shed'")).toInt();
    const int silo = Scalar(QStringLiteral("SELECT HarvDestID FROM HarDsLst WHERE Destination = 'Silo'")).toInt();
    // Ordered by quantity, so the purchase of 50 comes first although it was entered second.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Quantity, BatchNo, LocID, TransactionType, TheDate FROM Inventory ORDER BY Quantity")),
              (QStringList{QStringLiteral("50|B2|%1|P|%2").arg(silo).arg(DateToStr(EncodeDate(2005, 3, 1))),
                           QStringLiteral("100|B1|%1|P|%2").arg(shed).arg(DateToStr(EncodeDate(2005, 3, 1)))}));

    // The diary's Add: 1 L/ha on both paddocks, 40 L split 30 from B1 at the shed and 10 from B2 at the silo.
    auto* diary = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
    ASSERT_NE(diary, nullptr);
    diary->SetEnabled(true);
    diary->trigger();
    TPadViewForm* view = PadViewForm();
    ASSERT_NE(view, nullptr);
    // Filled inside the wizard step and checked after the wizard has closed, so it has to outlive
    // that step.
    QString summary;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Chemical Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Chemical Applications"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPage(wizard);
        TChemPanelForm* page = ChemPage();
        ASSERT_NE(page, nullptr) << "the chemical page follows the area page";
        TDataSet* rows = page->NewRecs;
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(601);
        rows->FieldByName("Rate")->SetAsFloat(1);
        rows->Post();
        // The rate times the area of both paddocks: 1 L/ha x (30 + 10) ha = 40 L. The two parts
        // entered in the picker add up to the same 40.
        EXPECT_DOUBLE_EQ(rows->FieldByName("TotUnits")->AsFloat(), 40);
        // The picker opens from within the wizard's step, so it is answered by a script of its
        // own, which must be ready before the button is clicked.
        TTestScript picking;
        picking.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([](TForm& form) {
            auto& picker = static_cast<TPickBatchNosForm&>(form);
            AddPart(picker, QStringLiteral("B1 / Shed"), QStringLiteral("30"));
            AddPart(picker, QStringLiteral("B2 / Silo"), QStringLiteral("10"));
        }).Click(QStringLiteral("OK"));
        page->BatchDlg->Click();
        picking.Verify();
        summary = rows->FieldByName("BatchNo")->AsString();
        Finish(wizard);
        // The records are counted after this Cancel, so what Finish stored has to survive it.
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    view->Add->Click();
    script.Verify();
    EXPECT_EQ(summary, QStringLiteral("(Multiple)"));
    // One job on two paddocks gives two records, one for each.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecs WHERE ConID = 601")).toInt(), 2);

    // With both flags the stock is that of one batch at one place: 100 - 30 = 70 at the Shed and
    // 50 - 10 = 40 at the Silo. Without flags it is the item's total, 150 - 40 = 110. The
    // tolerance leaves room for floating-point rounding.
    const int both = sohByBatch | sohByLocation;
    EXPECT_NEAR(Stock(both, 601, QStringLiteral("B1"), shed), 70, 1e-6);
    EXPECT_NEAR(Stock(both, 601, QStringLiteral("B2"), silo), 40, 1e-6);
    EXPECT_NEAR(Stock(0, 601), 110, 1e-6);
}
