// The accounting exchange's road from the shipped empty dataset through the main window alone: the
// farm Home with the paddocks North and South, the herbicide Glyphosate, the vendor Farm Supplies made
// in the contacts form, a purchase from it and one without a supplier entered in "Inventory of
// Consumables...", a spray of Glyphosate on both paddocks posted through the diary's Add; then
// "Exchange data with Accounting software..." on the package's dataset of the machine registry, the ID
// and PEX files read back, the package's answer and a purchase of its own written as the package
// writes them, and the second exchange choosing that purchase in "Import Data..." beside the ones of
// its period. The inventory form shows what was imported; a third exchange imports nothing again.

#include "Cropping/Entry/ChemPanel.h"
#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RevavazExchange.h"
#include "Inventory/InventoryForm.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Setup/inv_Lists.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Exchange/Partners/PackageFiles.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace PackageFiles;
using namespace RoadDriving;

namespace {

class PartnersRoad : public MaintenanceFixture {
protected:
    PartnersRoad() { FromInstall = true; }
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (HasFatalFailure())
            return;
        RefreshUnitsList();
        SetConfigBoolean(clUser, QStringLiteral("ExportUseEmail"), false);
        Exports = folder.File(QStringLiteral("exports"));
        QDir().mkpath(Exports);
        SetConfigString(clUser, QStringLiteral("ExportDir"), Exports);
        // The accounting package's installation: its dataset's key in the machine hive and its folder.
        PackageData = folder.File(QStringLiteral("package"));
        InstallPackageDataset(QStringLiteral("HOME01"), PackageData, QStringLiteral("Home Farm"));
        if (HasFatalFailure())
            return;
        OpenMain();
        Main->resize(1200, 760);
        Main->show();
    }
    void TearDown() override
    {
        if (TPadViewForm* form = PadViewForm())
            delete form;
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.DeleteKey(RevavazRegistryKey + QStringLiteral("HOME01"));
        FreeUnitsList();
        MaintenanceFixture::TearDown();
    }

    // The lines of a file the exchange writes, each still ending in its CR.
    static QList<QByteArray> FileLines(const QByteArray& bytes)
    {
        QList<QByteArray> lines = bytes.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    static void TypeInto(QWidget* w, const QString& text)
    {
        ASSERT_NE(w, nullptr);
        GridDriving::TypeOver(w, text);
    }

    // The vendor made in "Vendors, Customers, Staff and Contractors...": its trading name typed, the
    // kind ticked, posted with the navigator.
    void AddVendor(const QString& name)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmInvLists")).Do([&](TForm& form) {
            auto& f = static_cast<TfmInvLists&>(form);
            ClickFormButton(f, "btnAdd");
            TypeInto(f.edSupplier, name);
            f.clbContactTypes->ToggleCheck(ctVendor - 1);
            f.navContacts->BtnClick(nbPost);
            QCoreApplication::processEvents();
        }).Click(QStringLiteral("btnClose"));
        script.ExpectMessage(QStringLiteral("Do you want to save changes?")).Always().Answer(mrYes);
        Main->RunCommand(Main->CommandOf(QStringLiteral("mniVendors")), nullptr);
        script.Verify();
    }

    // A purchase of Glyphosate in the inventory's record dialog: quantity, cost a litre, date, the
    // storage location and, when given, the supplier picked from the drop-down.
    void AddPurchase(const QString& quantity, const QString& cost, TDateTime date, const QString& supplier)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) { GridDriving::Click(static_cast<TInventoryForm&>(form).btnAdd); })
            .Click(QStringLiteral("btCancel2"));
        script.ExpectForm(QStringLiteral("InventoryMaintenanceForm")).Do([&](TForm& form) {
            auto& d = static_cast<TInventoryMaintenanceForm&>(form);
            Pick(d.cbInvType, QStringLiteral("Chemical"));
            Pick(d.cbItem, QStringLiteral("Glyphosate"));
            TypeInto(d.Qty, quantity);
            TypeInto(d.Cost, cost);
            TypeInto(d.edTheDate, DateToStr(date));
            if (!supplier.isEmpty())
                Pick(d.cbSupplier, supplier);
            // Storage locations are asked for, as a new installation has it: the shed made on the
            // first purchase, picked on the later ones.
            if (d.cbLocations->Items().IndexOf(QStringLiteral("Shed")) >= 0) {
                Pick(d.cbLocations, QStringLiteral("Shed"));
                return;
            }
            TTestScript inner;
            inner.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& input) { TypeInto(Control<TEdit>(input, "edInput"), QStringLiteral("Shed")); })
                .Click(QStringLiteral("OK"));
            GridDriving::Click(d.NewLocation);
            inner.Verify();
            EXPECT_EQ(d.cbLocations->Text(), QStringLiteral("Shed"));
        }).Click(QStringLiteral("btOK"));
        auto* item = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("mniInv")));
        ASSERT_NE(item, nullptr);
        item->SetEnabled(true);
        item->trigger();
        script.Verify();
    }

    // One exchange from the main window's command: the warning about the purchase without a supplier
    // answered Yes, the package's dataset clicked, Exchange pressed; the import form driven by the step
    // given when the package sent purchases.
    void Exchange(const std::function<void(TImportDataset*)>& choose = {})
    {
        RunExchange([this] { Main->RunCommand(QStringLiteral("ExchangeAccountingData1Click"), nullptr); },
                    [this](TfmExportDataset* form) {
                        ASSERT_EQ(form->lbRevavaz->Count(), 1);
                        EXPECT_EQ(form->lbRevavaz->Items().Strings(0), QStringLiteral("Home Farm (HOME01)"));
                        ClickItem(form->lbRevavaz, 0);
                        ASSERT_TRUE(form->btOK->isEnabled());
                        PexFile = form->FileName();
                        GridDriving::Click(form->btOK);
                    },
                    choose);
    }

    QString Exports, PackageData, PexFile;
};

} // namespace

TEST_F(PartnersRoad, PurchasesAndASprayExchangedWithTheAccountingPackageAndItsPurchaseImported)
{
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 0) << "a fresh dataset holds no inventory";
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM InvSuppliers WHERE Supplier = 'Farm Supplies'")).toInt(), 0);
    MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("48")}, {QStringLiteral("South"), QStringLiteral("40")}});
    AddChemical(Main, QStringLiteral("Glyphosate"), QStringLiteral("Herbicide"), QStringLiteral("5"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Rows(QStringLiteral("SELECT Consumable, Units.Unit FROM Consumables INNER JOIN Units ON Consumables.PurchUnits = Units.UnitID")),
              QStringList{QStringLiteral("Glyphosate|L")});

    AddVendor(QStringLiteral("Farm Supplies"));
    ASSERT_FALSE(HasFatalFailure());
    const int vendor = Scalar(QStringLiteral("SELECT SupplierID FROM InvSuppliers WHERE Supplier = 'Farm Supplies' AND Is_Vendor <> 0")).toInt();
    ASSERT_GT(vendor, 0) << Dialogs.Shown.join('\n').toStdString();

    AddPurchase(QStringLiteral("100"), QStringLiteral("5"), EncodeDate(2025, 3, 10), QStringLiteral("Farm Supplies"));
    ASSERT_FALSE(HasFatalFailure());
    AddPurchase(QStringLiteral("50"), QStringLiteral("5"), EncodeDate(2025, 3, 11), QString());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Rows(QStringLiteral("SELECT Quantity, Cost, Nz(SupplierID, 0), Purchase FROM Inventory ORDER BY TheDate")),
              (QStringList{QStringLiteral("100|5|%1|True").arg(vendor), QStringLiteral("50|5|0|True")}));

    // The spray: 1 L/ha of Glyphosate on both paddocks, 88 L, on 12 March 2025.
    TPadViewForm* view = DiaryDriving::OpenDiary(Main);
    ASSERT_NE(view, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            DiaryDriving::StartJob(wizard, QStringLiteral("Chemical Applications"), {QStringLiteral("Chemical Applications")}, EncodeDate(2025, 3, 12));
            DiaryDriving::ChooseBothPaddocks(wizard, false);
            auto* page = WizardForm ? dynamic_cast<TChemPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr) << "the chemical page follows the area page";
            GridDriving::PickInCell(page->Selections, 0, QStringLiteral("ConID"), QStringLiteral("Gly"), QStringLiteral("Glyphosate"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Rate"), QStringLiteral("1"));
            GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
            GridDriving::Click(Control<TBitBtn>(wizard, "Commit"));
            GridDriving::Click(Control<TButton>(wizard, "Cancel"));
        });
        script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
        GridDriving::Click(view->Add);
        script.Verify();
    }
    ASSERT_EQ(Rows(QStringLiteral("SELECT SUM(Rate * Area) FROM ChemRecs")), QStringList{QStringLiteral("88")});

    // The first exchange: the ID file lists the item and the vendor with empty codes, the PEX file the
    // purchase with a supplier and the spray in batch 1, numbered from 1.
    Exchange();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(PexFile.isEmpty());
    const QString idFile = PexFile.left(PexFile.size() - 4) + QStringLiteral(".ID");
    QByteArray pex = ReadBytes(PexFile);
    QByteArray id = ReadBytes(idFile);
    ASSERT_FALSE(pex.isEmpty()) << PexFile.toStdString();
    ASSERT_FALSE(id.isEmpty()) << idFile.toStdString();
    for (const QByteArray* file : {&pex, &id}) {
        const QList<QByteArray> lines = FileLines(*file);
        ASSERT_GE(lines.size(), 3);
        for (const QByteArray& line : lines)
            EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        EXPECT_TRUE(lines[0].startsWith("<?xml version=\"1.0\"")) << lines[0].toStdString();
    }
    EXPECT_TRUE(FileLines(pex)[1].startsWith("<PEXFILE Version=\"1.0\" Compatibility=\"1.0\"")) << FileLines(pex)[1].toStdString();
    EXPECT_TRUE(FileLines(id)[1].startsWith("<IDFILE Version=\"1.0\" Compatibility=\"1.0\"")) << FileLines(id)[1].toStdString();
    EXPECT_TRUE(id.contains("ItemName=\"Glyphosate\" PXID=\"\"")) << id.toStdString();
    EXPECT_TRUE(id.contains("Acc_Desc=\"Farm Supplies\" PXACCID=\"\"")) << id.toStdString();
    EXPECT_TRUE(id.contains("ItemName=\"Home : North\"")) << id.toStdString();
    QList<QByteArray> records;
    for (const QByteArray& line : FileLines(pex))
        if (line.contains("<RECORD"))
            records << line;
    ASSERT_EQ(records.size(), 2) << pex.toStdString();
    EXPECT_TRUE(records[0].contains("BatchID=\"1\"") && records[0].contains("Number=\"1\" Status=\"O\" Type=\"P\" Date=\"20250310\""))
        << records[0].toStdString();
    EXPECT_TRUE(records[0].contains(QStringLiteral("PEXAccountID=\"%1\" PEXQty=\"100\" Amount=\"500\"").arg(vendor).toLatin1())) << records[0].toStdString();
    EXPECT_TRUE(records[1].contains("BatchID=\"1\"") && records[1].contains("Number=\"2\" Status=\"O\" Type=\"U\" Date=\"20250312\""))
        << records[1].toStdString();
    EXPECT_TRUE(records[1].contains("PEXQty=\"88\"")) << records[1].toStdString();
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0), 1);

    // The package takes the purchase, rejects the spray, gives the item and the vendor its codes and
    // sends a purchase of its own: four 20 kL lots for $400 on 10 March 2025.
    pex.replace("Number=\"1\" Status=\"O\"", "Number=\"1\" Status=\"X\"");
    pex.replace("Number=\"2\" Status=\"O\"", "Number=\"2\" Status=\"R\"");
    pex.replace(pex.lastIndexOf("ReasonFailed=\"\""), 15, "ReasonFailed=\"Duplicate\"");
    WriteBytes(PexFile, pex);
    id.replace("ItemName=\"Glyphosate\" PXID=\"\"", "ItemName=\"Glyphosate\" PXID=\"501\"");
    id.replace("Acc_Desc=\"Farm Supplies\" PXACCID=\"\"", "Acc_Desc=\"Farm Supplies\" PXACCID=\"77\"");
    WriteBytes(idFile, id);
    WriteBytes(PackageData + QStringLiteral("/Revavaz.pex"), PackageFile({Purchase({{"UnitName", "Tank 20kL"}, {"Comment", ""}})}));

    Exchange([](TImportDataset* form) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->qryWorkInventory->RecordCount(), 1);
        // The purchases of 10 and 11 March lie in the period of 3 to 17 March.
        GridDriving::Click(form->btnShowExisting);
        EXPECT_TRUE(form->grdExisting->isVisible());
        EXPECT_EQ(form->qryInventory->RecordCount(), 2);
        GridDriving::ClickCell(form->grdWorkInventory, 0, QStringLiteral("Item"));
        EXPECT_EQ(form->SelectedIncomingRows(), QList<int>{0});
        GridDriving::Click(form->btnOk);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, Quantity, ExportStatusCode FROM Inventory WHERE Quantity IN (100, 50) ORDER BY TheDate")),
              (QStringList{QStringLiteral("%1|100|X").arg(DateToStr(EncodeDate(2025, 3, 10))), QStringLiteral("%1|50|NULL").arg(DateToStr(EncodeDate(2025, 3, 11)))}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ExportStatusCode FROM ChemRecs")), QStringList{QStringLiteral("R")}) << "both paddocks' records";
    const int glyphosate = Scalar(QStringLiteral("SELECT ConID FROM Consumables WHERE Consumable = 'Glyphosate'")).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ConID, SupplierID, Quantity, Cost, Purchase, ExportStatusCode, Packages.PackName, Packages.Multiples "
                                  "FROM Inventory INNER JOIN Packages ON Inventory.PackID = Packages.PackID WHERE Quantity NOT IN (100, 50)")),
              QStringList{QStringLiteral("%1|%2|80000|0.005|True|X|Tank 20kL|20000").arg(glyphosate).arg(vendor)});
    const QByteArray answered = ReadBytes(PackageData + QStringLiteral("/Revavaz.pex"));
    EXPECT_TRUE(answered.contains("Status=\"X\"")) << answered.toStdString();

    // The inventory form lists the imported purchase beside the two entered.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("InventoryForm")).Do([](TForm& form) {
            auto& list = static_cast<TInventoryForm&>(form);
            if (list.Inventory->RecordCount() == 0)
                list.cbxHideOld->click();
            EXPECT_EQ(list.Inventory->RecordCount(), 3);
        }).Click(QStringLiteral("btCancel2"));
        auto* item = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("mniInv")));
        ASSERT_NE(item, nullptr);
        item->SetEnabled(true);
        item->trigger();
        script.Verify();
    }

    // A third exchange finds the package's batch imported: nothing offered, nothing imported.
    Exchange();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 3);
    // Nothing was left open to send since the first exchange: the PEX file is a frame without a batch.
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0), 1);
    const QByteArray last = ReadBytes(PexFile);
    EXPECT_TRUE(last.contains("<PEXFILE Version=\"1.0\" Compatibility=\"1.0\"")) << last.toStdString();
    EXPECT_FALSE(last.contains("<RECORD")) << last.toStdString();
}
