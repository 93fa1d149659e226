// The set-up's road from the dataset a fresh install makes, through the main window and the forms
// alone: a farm with its paddocks in the Farms and Paddocks List; a crop and its variety in the crop
// lists; a herbicide in the consumables lists; a vendor who is also staff in the contacts; a storage
// location; a boom sprayer in the machinery list. Each list shows what was made when it opens again.

#include "Setup/inv_Lists.h"
#include "Setup/inv_ListsForm.h"
#include "Setup/Lists2Form.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"

#include <QTest>

using namespace GridDriving;
using namespace RoadDriving;

namespace {

class SetupFreshRoad : public FreshInstallFixture {};

} // namespace

TEST_F(SetupFreshRoad, FarmCropChemicalContactStoreAndMachineFromAFreshInstall)
{
    for (const char* table : {"PdkStats", "CropNames", "Consumables", "InvSuppliers", "HarDsLst"})
        ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt(), 0) << table << ": a fresh dataset holds none";
    const int shippedMachines = Scalar(QStringLiteral("SELECT COUNT(*) FROM WorkList")).toInt();

    MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("48")}, {QStringLiteral("South"), QStringLiteral("40")}});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farm, Pdk, [Size] FROM PdkStats INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID ORDER BY Pdk")),
              (QStringList{QStringLiteral("Home|North|48"), QStringLiteral("Home|South|40")}));

    MakeCropAndVariety(Main, QStringLiteral("Cereal"), QStringLiteral("Wheat"), QStringLiteral("Stronghold"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropName, Variety FROM CropNames INNER JOIN CropVarieties ON CropNames.CropID = CropVarieties.CropID")),
              QStringList{QStringLiteral("Wheat|Stronghold")});

    AddChemical(Main, QStringLiteral("Roundup"), QStringLiteral("Herbicide"), QStringLiteral("12.50"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Consumable, ChemType, Cost FROM Consumables")), QStringList{QStringLiteral("Roundup|H|12.5")});

    // A vendor who is also staff, by first name and surname.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmInvLists")).Do([](TForm& form) {
            auto& f = static_cast<TfmInvLists&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Vendors, Customers, Staff and Contractors"));
            ClickFormButton(f, QStringLiteral("btnAdd"));
            TypeOver(f.edFirstName, QStringLiteral("Ann"));
            TypeOver(f.edSurname, QStringLiteral("Lee"));
            TickItem(f.clbContactTypes, QStringLiteral("Vendor"));
            TickItem(f.clbContactTypes, QStringLiteral("Staff"));
            EXPECT_TRUE(f.clbContactTypes->Checked(ctVendor - 1));
            EXPECT_TRUE(f.tsStaff->TabVisible());
            ClickNavigator(f.navContacts, nbPost);
            QCoreApplication::processEvents();
            EXPECT_EQ(f.Contacts->FieldByName("Supplier")->AsString(), QStringLiteral("Ann Lee"));
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Supplier, Is_Vendor, Is_Staff, IsCurrent FROM InvSuppliers")), QStringList{QStringLiteral("Ann Lee|True|True|True")});

    // A storage location for consumables.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmInvLists")).Do([](TForm& form) {
            auto& f = static_cast<TfmInvLists&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Storage Locations and Harvested Produce Destinations"));
            ClickFormButton(f, QStringLiteral("btnAddLoc"));
            TypeOver(f.edDestination, QStringLiteral("Chemical Shed"));
            ClickNavigator(f.navLocations, nbPost);
            QCoreApplication::processEvents();
            EXPECT_GE(f.lbLocations->Items().IndexOf(QStringLiteral("Chemical Shed")), 0);
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("mniStorageLocationsClick"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Destination, InventoryStore FROM HarDsLst")), QStringList{QStringLiteral("Chemical Shed|True")});

    // A boom sprayer of the chemical application operation.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("Lists2Form")).Do([](TForm& f) {
            ClickFormButton(f, QStringLiteral("btAddWorkOutline"));
            auto& form = static_cast<TLists2Form&>(f);
            EXPECT_EQ(form.qryMachines->FieldByName("Method")->AsString(), QStringLiteral("Boom Sprayer"));
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("frmWorkingLists")).Do([](TForm& f) {
            TypeOver(FindControl<TDBEdit>(&f, QStringLiteral("edMethod")), QStringLiteral("Boom Sprayer"));
            // The operations' list shows each name with its key in a hidden column.
            auto* operation = FindControl<TwwDBComboBox>(&f, QStringLiteral("cbMachOp"));
            ASSERT_NE(operation, nullptr);
            const int chemical = operation->findText(QStringLiteral("Chemical Application"));
            ASSERT_GE(chemical, 0);
            operation->UserSelect(chemical);
        }).Click(QStringLiteral("btOK"));
        Main->RunCommand(QStringLiteral("WorkingMethods1Click"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM WorkList")).toInt(), shippedMachines + 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Method, WorkList.IsCurrent FROM WorkList INNER JOIN MachOps ON WorkList.MachOpID = MachOps.MachOpID "
                                  "WHERE MachOps.Description = 'Chemical Application'")),
              QStringList{QStringLiteral("Boom Sprayer|True")});

    // The lists opened again show what was made.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmInvLists")).Do([](TForm& form) {
            auto& f = static_cast<TfmInvLists&>(form);
            EXPECT_EQ(f.Contacts->RecordCount(), 1);
            EXPECT_EQ(f.Contacts->FieldByName("Supplier")->AsString(), QStringLiteral("Ann Lee"));
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("mniVendorsClick"), nullptr);
        script.Verify();
    }
}
