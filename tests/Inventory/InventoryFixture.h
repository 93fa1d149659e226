#pragma once

#include "Inventory/Inv_Globals.h"
#include "Inventory/StockOnHand.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/ServerTestSupport.h"

#include <QScopeGuard>

// A dataset as a fresh installation makes it, opened as the program opens it on either engine (on the
// test server as the Enterprise edition, whose business units are rows of the one dataset), with the
// farm "Home", the paddocks "Creek" (30 ha) and "Flat" (10 ha), and a herbicide "Roundup" and a
// fertiliser "Urea" bought and applied in litres and kilograms. Helpers write inventory records and
// uses as the program stores them, and make writes fail on either engine.
class InventoryFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData = TWizardData();
        OpenHomeWithTwoPaddocks();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType, Cost, PurchUnits, ApplUnits, DefaultRate, CurrentlyInUse) "
                            "VALUES (1, 601, 'Roundup', 2, 'H', 10, 6, 6, 1, True)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, DefaultRate, CurrentlyInUse) "
                            "VALUES (1, 501, 'Urea', 1, 100, 2, 2, 80, True)"));
        SetTracking(false);
    }
    void TearDown() override
    {
        Refusal.reset();
        SetTracking(false);
        WizardData = TWizardData();
        CroppingFixture::TearDown();
        Application->ResetTerminated();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
    }

    // Herbicide batch numbers mandatory (storage locations are tracked as a fresh installation has it).
    static void SetTracking(bool herbicideBatches)
    {
        TInventoryBatchNoTracking& t = InvBatchNoTracking();
        t.Mandatory = true;
        for (TMandatoryTracking* f : {&t.Fertilisers, &t.Sundries, &t.CropSeeds, &t.VetTreatments, &t.SupplementaryFeeds})
            f->Mandatory = false;
        for (const QChar letter : QStringLiteral("ADEFGHIORSTW"))
            t.Chemicals.ForType(letter)->Mandatory = false;
        t.Chemicals.Herbicide.Mandatory = herbicideBatches;
        ProgramOptions.InvLocationTracking = true;
    }

    // A storage location of the current client (an off-farm store, where chemicals are kept).
    int AddLocation(const QString& name)
    {
        const int id = NextID++;
        Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, InventoryStore, OnFarm) VALUES (1, %1, '%2', True, False)")
                 .arg(id)
                 .arg(name));
        return id;
    }
    // An inventory record of the current client as the record dialog writes it; its key.
    int AddInventory(int conID, double quantity, const QString& batch, int locID, TDateTime date, const QString& kind, bool purchase,
                     int mergeJobNo = 0, int client = 1)
    {
        const int id = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, TransactionType, BatchNo, "
                                  "LocID, MergeJobNo, Finished) VALUES (:ClientID, :ID, :ConID, :TheDate, :Quantity, 2, :Purchase, :Kind, :BatchNo, "
                                  ":LocID, :Merge, False)"),
                   {{"ClientID", client},
                    {"ID", id},
                    {"ConID", conID},
                    {"TheDate", double(date), ftDateTime},
                    {"Quantity", quantity},
                    {"Purchase", purchase, ftBoolean},
                    {"Kind", kind, ftString},
                    {"BatchNo", batch.isEmpty() ? Variant() : Variant(batch), ftString},
                    {"LocID", locID > 0 ? Variant(locID) : Variant(), ftInteger},
                    {"Merge", mergeJobNo > 0 ? mergeJobNo : id}});
        return id;
    }
    // A chemical use of the paddock on the date: the record, and batch rows (batch,
    // location, percentage) under a batch key when given.
    void AddChemUse(int pdkID, int conID, double amount, TDateTime date, const QList<std::tuple<QString, int, double>>& batches = {})
    {
        const int batchID = batches.isEmpty() ? 0 : NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], CropCode, TheDate, ConID, Rate, Area, "
                                  "AmountToDeductFromInventory, BatchNo, BatchID, PABRID) VALUES (1, :Job, :PdkID, '2005', 'A', :TheDate, :ConID, "
                                  "1, 1, :Amount, :BatchNo, :BatchID, 0)"),
                   {{"Job", NextID++},
                    {"PdkID", pdkID},
                    {"TheDate", double(date), ftDateTime},
                    {"ConID", conID},
                    {"Amount", amount},
                    {"BatchNo", batches.size() > 1 ? QStringLiteral("(Multiple)") : QString(), ftString},
                    {"BatchID", batchID > 0 ? Variant(batchID) : Variant(), ftInteger}});
        for (const auto& [batch, loc, pc] : batches)
            ExecuteSQL(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, LocID, BatchPC, Quantity) VALUES (1, :BatchID, :BatchNo, "
                                      ":LocID, :PC, 0)"),
                       {{"BatchID", batchID},
                        {"BatchNo", batch.isEmpty() ? Variant() : Variant(batch), ftString},
                        {"LocID", loc > 0 ? Variant(loc) : Variant(), ftInteger},
                        {"PC", pc}});
    }

    // The writes of the kind on the dataset's table fail with "injected failure" for the rows meeting the
    // condition (NEW.<column> for inserts, OLD.<column> otherwise), until StopRefusing.
    void RefuseWhen(TestSupport::TWriteKind kind, const QString& table, const QString& condition)
    {
        Refusal = TestSupport::FailWrites(QStringLiteral("TavLocal"), table, kind, condition, QStringLiteral("injected failure"));
    }

    void StopRefusing() { Refusal.reset(); }

    // Picks the entry of that text in the drop-down as a person does.
    static void Choose(TComboBox* combo, const QString& text)
    {
        const int i = combo->Items().IndexOf(text);
        ASSERT_GE(i, 0) << text.toStdString() << " in " << combo->Name().toStdString();
        combo->UserSelect(i);
    }
    // Types the text over the whole content of the edit.
    static void Type(TEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        SimulateTyping(edit, text);
    }

    double Stock(int options, int conID, const QString& batch = QString(), int locID = 0)
    {
        return CalculateStockOnHand(options, conID, batch, Now() + 1, locID);
    }

    int NextID = 5000;
    std::unique_ptr<TestSupport::TInjectedFault> Refusal;
};
