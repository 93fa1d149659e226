// The accounting exchange driven as a person drives it: the main window's command opens "Export
// Data..." on the package's dataset from the machine registry, the warning about a purchase without a
// supplier answered, the dataset chosen with the mouse and its notes typed; on the second exchange the
// package's purchase is chosen in "Import Data..." beside the existing purchases of its period.

#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RevavazExchange.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Exchange/Partners/PackageFiles.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace PackageFiles;

namespace {

// Runs complete accounting exchanges against a dataset with two purchases and one usage of the
// same item, and checks what reaches the files, the registry, the tables and the package's folder.
// SetUp prepares both sides. Each Exchange() drives the export form and leaves the path of the
// written file in PexFile. The tests then edit that file and its .ID companion as the package
// would, and the next Exchange() takes the answers in. An exchange therefore has to run before a
// test can derive the .ID name, and Note grows with each run because the form shows the notes
// saved last time.
class RevavazForms : public DatasetFixture {
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp, so that it already holds while the dataset is being
        // prepared.
        ShippedDataset = true;
        DatasetFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the inserts would run on a dataset that was not set up.
        if (HasFatalFailure())
            return;
        // The ChildName given here comes back in the exchange: the file is named Smith.PEX and
        // TAV_Desc in the registry reads Smith.
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (%1, 'TAV.MDB', 'TAV.MDB', 'CLIENT', 'Smith')")
                 .arg(CurrentClientID()),
             OnServer() ? TavLocalDBName : TavCBDBName);
        const QString c = QString::number(CurrentClientID());
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, CurrentlyInUse) VALUES (%1, 3101, 'Roundup', 2, 6, 6, -1)").arg(c));
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, IsCurrent) VALUES (%1, 3201, 'Farm Supplies', -1, -1)").arg(c));
        // Day 45726 is 10 March 2025. With its supplier filled in, this purchase is the one
        // expected to be exported.
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, SupplierID, URI, Finished) "
                            "VALUES (%1, 3301, 3101, 45726, 100, 5, -1, 3201, '45726.5', 0)").arg(c));
        // SupplierID is left out on purpose: this row raises the warning about a missing supplier
        // and is not among the two records written to the file. It still counts as an existing
        // purchase in the import form.
        Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, URI, Finished) "
                            "VALUES (%1, 3302, 3101, 45727, 50, 5, -1, '45727.5', 0)").arg(c));
        // The usage agrees with the purchases' price: 20 units at 5 make the total of 100. It is
        // the second record of the exported file.
        Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, JobNo, TheDate, PdkID, PABRID, ConID, Quantity, TotCst) "
                            "VALUES (%1, 3401, 3402, 45730, 1, 0, 3101, 20, 100)").arg(c));
        PackageData = folder.File(QStringLiteral("package"));
        InstallPackageDataset(QStringLiteral("SMITH01"), PackageData, QStringLiteral("Smith Farm"), QStringLiteral("Exchanged monthly"));
        if (HasFatalFailure())
            return;
    }
    QString RegistryValue(const QString& name)
    {
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The key is opened without being created, so a missing key reads as an empty string and
        // the lookup leaves no trace in the registry.
        return reg.OpenKey(RevavazRegistryKey + QStringLiteral("SMITH01"), false) ? reg.ReadString(name) : QString();
    }
    // One exchange from the main window's command: the warning answered Yes, the dataset clicked, the
    // exchange pressed; the import form driven by the action given when the package sent purchases.
    void Exchange(const std::function<void(TImportDataset*)>& choose = {})
    {
        RunExchange([] { EXPECT_TRUE(ShowExportKind(ekAccounting)); },
                    [this](TfmExportDataset* form) {
                        EXPECT_FALSE(form->btOK->isEnabled()) << "no dataset chosen yet";
                        // ASSERT leaves just this lambda, not the test. In a first exchange
                        // PexFile then stays empty, and the test's own check of it stops the run.
                        ASSERT_EQ(form->lbRevavaz->Count(), 1);
                        EXPECT_EQ(form->lbRevavaz->Items().Strings(0), QStringLiteral("Smith Farm (SMITH01)"));
                        ClickItem(form->lbRevavaz, 0);
                        // From the second exchange on, this also proves that the notes typed
                        // earlier were stored and loaded again.
                        EXPECT_EQ(form->RevavazNotes->Text(), Note);
                        QTest::mouseClick(form->RevavazNotes->viewport(), Qt::LeftButton);
                        // The click gives the notes the focus but puts the caret wherever it
                        // lands; Ctrl+End moves it to the end, so that the text is appended as
                        // Note expects.
                        QTest::keyClick(form->RevavazNotes, Qt::Key_End, Qt::ControlModifier);
                        QTest::keyClicks(form->RevavazNotes, QStringLiteral(" +"));
                        Note += QStringLiteral(" +");
                        EXPECT_EQ(form->btOK->Caption(), QStringLiteral("&Exchange"));
                        // Read while the form is still open, since the next click may finish the
                        // exchange and close it.
                        PexFile = form->FileName();
                        GridDriving::Click(form->btOK);
                    },
                    choose);
    }
    QString PackageData, PexFile;
    QString Note = QStringLiteral("Exchanged monthly");
};

} // namespace

TEST_F(RevavazForms, TwoExchangesThroughTheForms)
{
    Exchange();
    ASSERT_FALSE(PexFile.isEmpty());
    EXPECT_TRUE(PexFile.endsWith(QStringLiteral("/Smith.PEX"))) << PexFile.toStdString();
    // Dropping the four characters of ".PEX" turns /Smith.PEX into /Smith.ID in the same folder.
    const QString idFile = PexFile.left(PexFile.size() - 4) + QStringLiteral(".ID");
    EXPECT_EQ(RegistryValue(QStringLiteral("TAV_PEX")), PexFile);
    EXPECT_EQ(RegistryValue(QStringLiteral("TAV_ID")), idFile);
    EXPECT_EQ(RegistryValue(QStringLiteral("TAV_Desc")), QStringLiteral("Smith"));
    EXPECT_EQ(RegistryValue(QStringLiteral("Note")), Note);
    QByteArray pex = ReadBytes(PexFile);
    // Purchase 3301 and usage 3401; purchase 3302 has no supplier and stays out.
    ASSERT_EQ(pex.count("<RECORD"), 2) << pex.toStdString();

    // The package takes the purchase, rejects the usage and sends a purchase of its own.
    pex.replace("Number=\"1\" Status=\"O\"", "Number=\"1\" Status=\"X\"");
    // A replace that finds nothing changes nothing and reports nothing, so a change in the
    // attributes' order or spelling would show up later, in the checks of ExportStatusCode.
    pex.replace("Number=\"2\" Status=\"O\"", "Number=\"2\" Status=\"R\"");
    // 15 is the length of ReasonFailed="" with its quotes, so exactly the empty attribute is
    // exchanged. Searching from the end leaves the first record's reason as it was.
    pex.replace(pex.lastIndexOf("ReasonFailed=\"\""), 15, "ReasonFailed=\"Duplicate\"");
    WriteBytes(PexFile, pex);
    QByteArray id = ReadBytes(idFile);
    // The item and the supplier receive their identifiers on the package's side, which were empty
    // after the first exchange.
    id.replace("ItemName=\"Roundup\" PXID=\"\"", "ItemName=\"Roundup\" PXID=\"501\"");
    id.replace("Acc_Desc=\"Farm Supplies\" PXACCID=\"\"", "Acc_Desc=\"Farm Supplies\" PXACCID=\"77\"");
    WriteBytes(idFile, id);
    WriteBytes(PackageData + QStringLiteral("/Revavaz.pex"), PackageFile({Purchase({{"Comment", ""}})}));

    Exchange([](TImportDataset* form) {
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->qryWorkInventory->RecordCount(), 1);
        EXPECT_TRUE(form->lblDateRange->Caption().contains(QStringLiteral("Mar"))) << form->lblDateRange->Caption().toStdString();
        // The existing purchases of 10 and 11 March lie in the period of 3 to 17 March.
        ASSERT_TRUE(form->btnShowExisting->isVisible());
        EXPECT_FALSE(form->grdExisting->isVisible());
        GridDriving::Click(form->btnShowExisting);
        EXPECT_TRUE(form->grdExisting->isVisible());
        // Both purchases of the fixture, 3301 and 3302, whether or not they were exported.
        EXPECT_EQ(form->qryInventory->RecordCount(), 2);
        GridDriving::ClickCell(form->grdWorkInventory, 0, QStringLiteral("Item"));
        EXPECT_EQ(form->SelectedIncomingRows(), QList<int>{0});
        GridDriving::Click(form->btnOk);
    });
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ExportStatusCode FROM Inventory WHERE InventoryID = 3301")).toString(), QStringLiteral("X"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ExportStatusCode FROM SundRecs WHERE AutoRecID = 3401")).toString(), QStringLiteral("R"));
    // Leaving out the fixture's two keys leaves the imported row. Its 80000 units at 0.005 cost
    // 400 in all, and equal four packs of the 20000 checked next.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Quantity, Cost, ExportStatusCode FROM Inventory WHERE InventoryID NOT IN (3301, 3302)")),
              QStringList{QStringLiteral("80000|0.005|X")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Multiples FROM Packages WHERE PackName = 'Drum 20L'")).toInt(), 20000);
    EXPECT_TRUE(ReadBytes(PackageData + QStringLiteral("/Revavaz.pex")).contains("Status=\"X\""));

    // A third exchange finds the batch imported: nothing is offered, nothing imported.
    Exchange();
    // Two purchases from the fixture and one imported; importing the batch again would make four.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 3);
}

// Rows left unselected are rejected "User Rejected" after the question; Cancel stops the whole run.
TEST_F(RevavazForms, TheChoiceOfIncomingPurchases)
{
    // A completed exchange is needed first: it creates the files edited below and brings the batch
    // number to 1.
    Exchange();
    const QString idFile = PexFile.left(PexFile.size() - 4) + QStringLiteral(".ID");
    QByteArray id = ReadBytes(idFile);
    id.replace("ItemName=\"Roundup\" PXID=\"\"", "ItemName=\"Roundup\" PXID=\"501\"");
    WriteBytes(idFile, id);
    const QByteArray package = PackageFile(
        {Purchase({{"TransGroup", ""}, {"PEXAccountID", ""}, {"Amount", "8"}, {"UnitGroup", "W"}, {"Factor", "0.001"}, {"UnitName", "kg"}, {"Comment", ""}})});
    const QString packageFile = PackageData + QStringLiteral("/Revavaz.pex");
    WriteBytes(packageFile, package);
    // Both files are remembered byte for byte, to show that a cancelled run rewrites neither.
    const QByteArray pex = ReadBytes(PexFile);
    {
        SCOPED_TRACE("cancelled");
        TTestScript script;
        script.ExpectMessage(QStringLiteral("without a Supplier specified")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("fmExportDataset")).Do([](TForm& f) {
            auto* form = dynamic_cast<TfmExportDataset*>(&f);
            ClickItem(form->lbRevavaz, 0);
            GridDriving::Click(form->btOK);
            // Cancelling the import does not complete the export form, so it is closed with its
            // own Cancel and the command returns false.
            GridDriving::Click(form->btCancel);
        });
        script.ExpectForm(QStringLiteral("fmProgress"));
        script.ExpectForm(QStringLiteral("ImportDataset")).Do([](TForm& f) { GridDriving::Click(dynamic_cast<TImportDataset*>(&f)->btnCancel); });
        script.ExpectMessage(QStringLiteral("Process Cancelled")).Answer(mrOk);
        EXPECT_FALSE(ShowExportKind(ekAccounting));
        script.Verify();
        EXPECT_EQ(ReadBytes(packageFile), package);
        EXPECT_EQ(ReadBytes(PexFile), pex);
        // Still the number of the first exchange: the cancelled run has not used up a batch.
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("ExportAccBatchID"), 0), 1);
    }
    {
        SCOPED_TRACE("none chosen");
        Exchange([](TImportDataset* form) {
            GridDriving::Click(form->btnSelAll);
            EXPECT_EQ(form->SelectedIncomingRows().size(), 1);
            // Everything is selected first, so that the empty selection results from this button
            // and not from the form's starting state.
            GridDriving::Click(form->btnSelNone);
            EXPECT_TRUE(form->SelectedIncomingRows().isEmpty());
            // The question appears while the import form is being driven, so it gets a script of
            // its own, verified before the form's step ends.
            TTestScript inner;
            inner.ExpectMessage(QStringLiteral("NO records have been selected to be imported into TAV.")).Answer(mrYes);
            GridDriving::Click(form->btnOk);
            inner.Verify();
        });
        EXPECT_TRUE(ReadBytes(packageFile).contains("Status=\"R\""));
        EXPECT_TRUE(ReadBytes(packageFile).contains("ReasonFailed=\"User Rejected\""));
        // Just the fixture's two purchases: the rejected one was answered in the package's file
        // but not stored.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Inventory")).toInt(), 2);
    }
}

// The Data Recovery switch changes the page's title, caption and button, and shows its panel.
TEST_F(RevavazForms, DataRecoverySwitch)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("without a Supplier specified")).Answer(mrNo);
    script.ExpectForm(QStringLiteral("fmExportDataset")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmExportDataset*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->pnlDR->isVisible());
        const int height = form->height();
        GridDriving::Click(form->btnRevavazDataRecovery);
        EXPECT_TRUE(form->pnlDR->isVisible());
        // The form has to grow by showing the panel, not merely lay it over the existing controls.
        EXPECT_GT(form->height(), height);
        EXPECT_EQ(form->btOK->Caption(), QStringLiteral("&Export"));
        EXPECT_EQ(form->pnlTitle->Caption(), QStringLiteral("Accounting Data Recovery"));
        EXPECT_EQ(form->Caption(), QStringLiteral("Data Recovery"));
        GridDriving::Click(form->btnRevavazDataRecovery);
        EXPECT_FALSE(form->pnlDR->isVisible());
        EXPECT_EQ(form->Caption(), QStringLiteral("Data Exchange"));
        // Down again, so that the layout is checked with the panel as the form closes; answering No
        // to the warning closes it (its cancel timer).
        GridDriving::Click(form->btnRevavazDataRecovery);
        EXPECT_TRUE(form->pnlDR->isVisible());
    });
    // False because no export was carried out, although the form was opened and its switch used.
    EXPECT_FALSE(ShowExportKind(ekAccounting));
    script.Verify();
}
