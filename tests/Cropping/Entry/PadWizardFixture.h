#pragma once

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/FertPanelForm.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>
#include <functional>

// A dataset as a fresh installation makes it, with a farm, the paddocks "Creek" (30 ha) and "Flat"
// (10 ha) and their paddock-season rows, and a fertiliser applied in kg/ha and bought at 100 a tonne.
class PadWizardFixture : public CroppingFixture {
protected:
    PadWizardFixture() { ShippedDataset = true; }
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData = TWizardData();
        glsWizardData.Reset();
        OpenHomeWithTwoPaddocks();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, DefaultRate, CurrentlyInUse) "
                            "VALUES (1, 501, 'Urea', 1, 100, 3, 2, 80, True)"));
    }
    // Opens the dataset as the program opens it and writes the farm "Home" with the paddocks "Creek"
    // and "Flat" and their seasons 2004 to 2006.
    void OpenHomeWithTwoPaddocks()
    {
        // The dataset opened as the program opens it: its data steps seed the user's own operation
        // activities and the plan rows.
        SetUserIsAdmin(true);
        GetMultiClient();
        if (OnServer()) {
            // On the server the program runs as a server edition: the business units are rows of the
            // one dataset, whose own registry (written by the cropping fixture) names them.
            EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
        }
        ASSERT_TRUE(SwitchToDB(1, {}, {})) << Dialogs.Shown.join('\n').toStdString();
        Dialogs.Shown.clear();
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
        for (const auto& [id, name, size] : {std::tuple{21, "Creek", 30}, std::tuple{22, "Flat", 10}}) {
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, %3, True)")
                     .arg(id)
                     .arg(QString::fromLatin1(name))
                     .arg(size));
            for (const char* season : {"2004", "2005", "2006"})
                Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '%2')").arg(id).arg(QString::fromLatin1(season)));
        }
    }
    void TearDown() override
    {
        WizardData = TWizardData();
        CroppingFixture::TearDown();
        Application->ResetTerminated();
    }

    // From the first page over the area page, choosing the paddocks of AreaPaddocks there, to the page
    // after it.
    void PassAreaPage(TForm& wizard)
    {
        Next(wizard);
        auto* page = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(page, nullptr) << "the area page follows the first page";
        for (int pdk : AreaPaddocks)
            MarkNode(page->moUnCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        Next(wizard);
    }
    // The same choosing the crops of those paddocks; unlinked, each area is a job of its own.
    void PassAreaPageChoosingCrops(TForm& wizard, bool unlinked = false)
    {
        Next(wizard);
        auto* page = WizardForm ? dynamic_cast<TAreaPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
        ASSERT_NE(page, nullptr) << "the area page follows the first page";
        for (int pdk : AreaPaddocks)
            MarkNode(page->moCroppedAreas, [pdk](const TAreaInfo& area) { return area.PdkID == pdk; });
        if (unlinked) {
            ASSERT_TRUE(page->cbOneJobNo->isVisibleTo(page)) << "the areas are offered one job each";
            page->cbOneJobNo->click();
            EXPECT_FALSE(WizardData.LinkAllAreas);
        }
        Next(wizard);
    }
    // A click on the first node of the outline whose area passes: the node is made current, its mark
    // toggled (the outline's select event), then the click event fires, as a mouse press and release do.
    static bool MarkNode(TCustomMultiOutline* outline, const std::function<bool(const TAreaInfo&)>& wanted)
    {
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (auto* area = dynamic_cast<TAreaInfo*>(outline->Items(i)->Data); area && outline->Items(i)->GetLevel() == 2 && wanted(*area)) {
                ClickNode(outline, i);
                return true;
            }
        ADD_FAILURE() << "no such node in " << outline->Name().toStdString();
        return false;
    }
    static void ClickNode(TCustomMultiOutline* outline, int index)
    {
        outline->SetSelectedItem(index);
        outline->ToggleNodeSelect();
        outline->Click();
    }

    static void ChooseOperation(TForm& wizard, const QString& name)
    {
        auto* list = FindControl<TListBox>(&wizard, QStringLiteral("lbOperations"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Items()[i] == name) {
                list->SetItemIndex(i);
                list->Click();
                return;
            }
        ADD_FAILURE() << "no operation " << name.toStdString();
    }
    // Every later insert of a record of the paddock fails as a full disk would.
    void FailPostsOfPaddock(int pdkID)
    {
        TestSupport::TWriteFault fail;
        fail.Table = QStringLiteral("FertRecs");
        fail.Times = 0;
        fail.When = QStringLiteral("NEW.PdkID = %1").arg(pdkID);
        InjectFault(fail);
    }
    // Leaves only the page of the operation's primary activity ticked (the other pages are not built).
    static void OnlyThePrimaryPage(TForm& wizard, const QString& caption)
    {
        auto* list = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->Items().Count(); ++i)
            if (list->Checked(i) != (list->Items()[i] == caption))
                list->ToggleCheck(i);
    }
    static void Next(TForm& wizard) { FindControl<TBitBtn>(&wizard, QStringLiteral("Next"))->Click(); }
    static void Finish(TForm& wizard) { FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))->Click(); }
    static TFertPanelForm* FertPage()
    {
        return WizardForm ? dynamic_cast<TFertPanelForm*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // A fertiliser row entered on the page: the fertiliser, then the rate.
    static void EnterFertiliser(int conID, double rate)
    {
        TFertPanelForm* page = FertPage();
        ASSERT_NE(page, nullptr);
        TDataSet* rows = page->NewRecs;
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(conID);
        rows->FieldByName("Rate")->SetAsFloat(rate);
        rows->Post();
    }
    // The wizard from its first page to the fertiliser page with a row of Urea at 100 kg/ha.
    void ToFertiliserRow(TForm& wizard, const char* mode)
    {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QString::fromLatin1(mode))->click();
        PassAreaPage(wizard);
        EnterFertiliser(501, 100);
    }

    std::vector<int> AreaPaddocks{21, 22};
};
