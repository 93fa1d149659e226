// The identification scheme's movement file from the main window: animals listed through the filter,
// picked with the Tools menu, the movement kind chosen, the file written and read back.

#include "AnimalExchange/fmExportBreedPlan.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture stocks the farm so that one picked set of animals gives a different file for each
// movement kind. A test hands its steps to RunExport, which opens the form and lists and picks the
// animals first, and then compares the written file through FileLines.
class MovementFile : public ImportFixture {
protected:
    static constexpr int A003 = 103, A004 = 104, A005 = 105, A006 = 106;

    void SetUp() override
    {
        ImportFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the inserts below would run on a half-made dataset.
        if (HasFatalFailure())
            return;
        AddAnimal(A003, QStringLiteral("A003"), QStringLiteral("F"), Day(2024, 6, 1));
        // B004 and B005 differ in sex but share date, status and buyer, so the "Breeding Bulls"
        // case, which expects ID0004 without ID0005, turns on the sex.
        AddAnimal(A004, QStringLiteral("B004"), QStringLiteral("M"), Day(2023, 6, 1));
        AddAnimal(A005, QStringLiteral("B005"), QStringLiteral("U"), Day(2023, 6, 1));
        AddAnimal(A006, QStringLiteral("C006"), QStringLiteral("M"), Day(2023, 6, 1));
        Exec(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, NLISID, MobID, PdkID, OffFarm) VALUES (2, 199, "
                            "'Z999', 'M', 3, 'ID0199', -99, -99, False)"));
        SetConfigString(clDataset, QStringLiteral("SA_PropertyID"), QStringLiteral("QABC1234"));
        const TDateTime sold = Day(2025, 3, 14);
        // Status separates the sale lines: A001 (6) and A002 (7) are both sold to supplier 501,
        // yet A002's line carries DECEASED in place of the buyer's number. A003 (3) has neither
        // date nor sale, which leaves its last two fields empty.
        const struct {
            int ID;
            const char* NLIS;
            int Status;
            bool Dated;
        } animals[] = {{A001, "ID0001", 6, true}, {A002, "ID0002", 7, true}, {A003, "ID0003", 3, false},
                       {A004, "ID0004", 6, true}, {A005, "ID0005", 6, true}, {A006, "ID,0006", 3, true}};
        // StatusDate goes in as a bare number or as NULL, which is why %3 has no quotes around it.
        for (const auto& a : animals)
            Exec(QStringLiteral("UPDATE SA_AllAnimals SET NLISID = '%1', Status = %2, StatusDate = %3 WHERE AnimalID = %4")
                     .arg(QLatin1String(a.NLIS))
                     .arg(a.Status)
                     .arg(a.Dated ? QString::number(sold) : QStringLiteral("NULL"))
                     .arg(a.ID));
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, SupplierNumber) VALUES (1, 501, 'Saleyard Buyer', 'QXYZ9999')"));
        const struct {
            int JobNo, AnimalID;
            const char* Declaration;
        } sales[] = {{700, A001, "D123"}, {701, A002, "D124"}, {702, A004, "D125"}, {703, A005, "D126"}};
        // A sale takes two rows joined by JobNo: LS_MobStats holds the buyer and the declaration,
        // SA_Jobs ties the animal to the job. A003 and A006 get none.
        for (const auto& s : sales) {
            Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, Sequence, TheDate, MobID, PdkID, Sales, SupplierID, VendorDEC) VALUES (1, %1, 1, "
                                "%2, %3, %4, 1, 501, '%5')")
                     .arg(s.JobNo)
                     .arg(sold)
                     .arg(Ewes)
                     .arg(Flat)
                     .arg(QLatin1String(s.Declaration)));
            Exec(QStringLiteral("INSERT INTO SA_Jobs (ClientID, AnimalID, JobNo, Sequence, TheDate, OperationID) VALUES (1, %1, %2, 1, %3, 0)")
                     .arg(s.AnimalID)
                     .arg(s.JobNo)
                     .arg(sold));
        }
    }

    // The form from the main window, every animal listed through the filter and picked.
    void RunExport(TTestScript& script, const std::function<void(TfmExportBreedPlan&)>& steps)
    {
        // The form's steps run while RunCommand below is still at work, so they are queued before
        // it; the search form's answer is likewise queued before the filter button is clicked.
        script.ExpectForm(QStringLiteral("fmExportBreedPlan")).Do([&script, steps](TForm& form) {
            auto& f = dynamic_cast<TfmExportBreedPlan&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Export NLIS Files"));
            EXPECT_FALSE(f.btnExport->isEnabled());
            script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& search) {
                GridDriving::Click(FindControl<TButton>(&search, QStringLiteral("btSelect")));
            });
            GridDriving::Click(f.btnFilter);
            f.SelectAll1->Click();
            steps(f);
            // The steps may leave the form open or closed; Cancel is pressed only in the first
            // case, so that the command can finish.
            if (f.isVisible())
                f.btnCancel->Click();
        });
        // A main window that is already open is reused; a test wanting a fresh one must delete it
        // and set Main to null.
        if (!Main)
            Main = OpenMain();
        Main->RunCommand(QStringLiteral("NLISFiles1Click"), nullptr);
    }

    static void ChooseKind(TfmExportBreedPlan& f, int index)
    {
        // Home goes to the first entry whatever was chosen before, then each Down moves one on:
        // index 2 is Home and two Downs.
        GridDriving::Activate(f.cbxDataType);
        f.cbxDataType->setFocus();
        QTest::keyClick(f.cbxDataType, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(f.cbxDataType, Qt::Key_Down);
    }

    QStringList FileLines(const QString& path)
    {
        // A missing file gives the single line "(no file)", which keeps it apart from an empty
        // file, whose list is empty.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no file)")};
        // Only CR LF ends a line here. "a\r\nb\r\n" splits into "a", "b" and "", and the last
        // piece is dropped below; a bare line feed would stay inside its line and fail the
        // comparison.
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

} // namespace

// Every case exports the same six picked animals, so the differences between the files come from
// the chosen kind alone.
TEST_F(MovementFile, EachMovementKindWritesItsLines)
{
    struct Case {
        int Kind;
        const char* Caption;
        QStringList Lines;
        const char* Message;
    };
    const Case cases[] = {
        {0, "Sales to Non-EU Buyers",
         {"ID0001,QABC1234,QXYZ9999,D123,14/03/2025", "ID0002,QABC1234,DECEASED,D124,14/03/2025", "ID0004,QABC1234,QXYZ9999,D125,14/03/2025",
          "ID0005,QABC1234,QXYZ9999,D126,14/03/2025"},
         "4 Records Exported."},
        // The EU buyers' file has the same lines.
        {1, "Sales to EU Buyers",
         {"ID0001,QABC1234,QXYZ9999,D123,14/03/2025", "ID0002,QABC1234,DECEASED,D124,14/03/2025", "ID0004,QABC1234,QXYZ9999,D125,14/03/2025",
          "ID0005,QABC1234,QXYZ9999,D126,14/03/2025"},
         "4 Records Exported."},
        // The ID with a comma would slide the fields: left out and named.
        {2, "Animals Died on Farm", {"ID0003,QABC1234,DECEASED,,"}, "Left out, since a field holds a comma, a quote or a line break: C006"},
        {4, "Breeding Bulls", {"ID0004,QABC1234,QXYZ9999,D125,14/03/2025"}, "Left out, since a field holds a comma, a quote or a line break: C006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        // Each kind writes to a name of its own, so no overwrite question comes up that the script
        // does not expect.
        const QString file = folder.Path() + QStringLiteral("/move%1.txt").arg(c.Kind);
        TTestScript script;
        RunExport(script, [&](TfmExportBreedPlan& f) {
            // Another client's dead animal is not listed.
            EXPECT_EQ(f.lbxAnimals->Count(), 6);
            ChooseKind(f, c.Kind);
            EXPECT_EQ(f.cbxDataType->Text(), QString::fromLatin1(c.Caption));
            GridDriving::TypeOver(f.txtFileLocation, file);
            // Queued before the click, because the message appears while the click is being
            // handled.
            script.ExpectMessage(QString::fromLatin1(c.Message)).Answer(mrOk);
            GridDriving::Click(f.btnExport);
        });
        script.Verify();
        EXPECT_EQ(FileLines(file), c.Lines);
        // The next case starts from a new main window; the pointer is cleared because RunExport
        // would otherwise use the deleted one.
        delete Main;
        Main = nullptr;
    }
}

// An existing file is replaced only after Yes; No writes nothing and says nothing.
TEST_F(MovementFile, NoToTheOverwriteQuestionWritesNothing)
{
    const QString file = folder.Path() + QStringLiteral("/moves.txt");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file\r\n");
    old.close();
    TTestScript script;
    RunExport(script, [&](TfmExportBreedPlan& f) {
        GridDriving::TypeOver(f.txtFileLocation, file);
        script.ExpectMessage(QStringLiteral("already exists.\n\nDo you want to overwrite this file?")).Answer(mrNo);
        GridDriving::Click(f.btnExport);
        // Read between the two clicks, while the answer No is the last thing that happened; after
        // the Yes below the old content is gone.
        EXPECT_EQ(FileLines(file), QStringList{"the old file"});
        script.ExpectMessage(QStringLiteral("Do you want to overwrite this file?")).Answer(mrYes);
        script.ExpectMessage(QStringLiteral("4 Records Exported.")).Answer(mrOk);
        GridDriving::Click(f.btnExport);
    });
    script.Verify();
    // Four lines match the four records reported; had the export been appended to the old line
    // there would be five.
    EXPECT_EQ(FileLines(file).size(), 4);
}
