// The units of measure dialog on a client dataset built from the schema: adding, editing and deleting
// user units, with the dialog's refusals.

#include "Setup/fmUnitsMaint.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class UnitsMaint : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"1, 'L', 'Litres', 'L', 1, False, True, False", "2, 'kg', 'Kilograms', 'M', 1, False, True, False",
                                "3, 't', 'Tonnes', 'M', 1000, False, True, False", "16, 'ea', 'Each', 'O', 1, False, True, True"})
            Exec(QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale, UserDefined, IsMetric, IsImperial) "
                                "VALUES (1, %1)").arg(QLatin1String(row)));
        RefreshUnitsList();
    }
    void TearDown() override
    {
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
    // Fills the dialog's fields; an empty text leaves the field as it is.
    static void Fill(TForm& f, const QString& longName, const QString& shortName, int typeIndex, const QString& scale)
    {
        if (!longName.isNull())
            FindControl<TDBEdit>(&f, QStringLiteral("edLongUnit"))->SetText(longName);
        if (!shortName.isNull())
            FindControl<TDBEdit>(&f, QStringLiteral("edUnit"))->SetText(shortName);
        if (typeIndex >= 0)
            FindControl<TComboBox>(&f, QStringLiteral("cbType"))->UserSelect(typeIndex);
        if (!scale.isNull())
            FindControl<TDBEdit>(&f, QStringLiteral("edScale"))->SetText(scale);
    }
};

} // namespace

// A new unit takes the next record ID, is user-defined and metric, and a scale below 1 is saved as 1;
// the dialog's label names the kind's base unit.
TEST_F(UnitsMaint, AddedUnitIsStoredWithItsRules)
{
    TTestScript script;
    QString label;
    script.ExpectForm(QStringLiteral("TfrmUnitsMaint")).WithCaption(QStringLiteral("Add a Unit of Measure")).Do([&](TForm& f) {
        Fill(f, QStringLiteral("  Bag 20kg "), QStringLiteral("bg "), 3, QStringLiteral("0.25"));
        label = FindControl<TLabel>(&f, QStringLiteral("lbScaleUnit"))->Text();
    }).Click(QStringLiteral("btOK"));
    const int id = AddUnit();
    ASSERT_GT(id, 0);
    EXPECT_EQ(label, QStringLiteral("Kilograms"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Unit, LongUnit, Type, Scale, UserDefined, IsMetric, IsImperial FROM Units WHERE UnitID = %1").arg(id)),
              QStringList{QStringLiteral("bg|Bag 20kg|M|1|True|True|False")});
    // The units list was read again and knows the new unit.
    EXPECT_EQ(GetUnitName(id, 2), QStringLiteral("Bag 20kg"));
}

// Each refusal keeps the dialog open with its message; Cancel then stores nothing.
TEST_F(UnitsMaint, AddRefusesMissingOrTakenNames)
{
    struct Case {
        const char* longName;
        const char* shortName;
        const char* message;
    } cases[] = {
        {"", "x", "Please specify the Long Unit Name before proceeding."},
        {"kilograms", "x", "Long Unit Name \"kilograms\" already exists\n\nPlease specify another Long Unit Name before proceeding."},
        {"Crates", "", "Please specify the Unit Short Name before proceeding."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TTestScript script;
        script.ExpectMessage(QString::fromLatin1(c.message)).Answer(mrOk);
        script.ExpectForm(QStringLiteral("TfrmUnitsMaint")).Do([&](TForm& f) {
            Fill(f, QString::fromLatin1(c.longName), QString::fromLatin1(c.shortName), 4, QString());
            ClickFormButton(f, QStringLiteral("btOK"));
            EXPECT_TRUE(f.isVisible());
        }).Click(QStringLiteral("btCancel"));
        EXPECT_EQ(AddUnit(), -1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Units")).toInt(), 4);
    }
}

// A rename to another case of the unit's own name is saved; a rename that changes nothing gives false.
TEST_F(UnitsMaint, EditSavesChangesOnly)
{
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("TfrmUnitsMaint")).WithCaption(QStringLiteral("Edit a Unit of Measure")).Do([](TForm& f) {
            Fill(f, QStringLiteral("TONNES"), QString(), -1, QString());
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(EditUnit(3));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT LongUnit FROM Units WHERE UnitID = 3")).toString(), QStringLiteral("TONNES"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("TfrmUnitsMaint")).Click(QStringLiteral("btOK"));
        EXPECT_FALSE(EditUnit(3));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Scale FROM Units WHERE UnitID = 3")).toDouble(), 1000.0);
    // An unknown unit opens nothing.
    TTestScript none;
    EXPECT_FALSE(EditUnit(999));
}

// A unit with a package is kept; an unknown ID removes nothing; a free unit is removed; inside a
// caller's transaction the delete waits for the caller.
TEST_F(UnitsMaint, DelUnitFollowsPackagesAndTransactions)
{
    Exec(QStringLiteral("INSERT INTO Packages (ClientID, PackID, PackName, UnitID, Multiples) VALUES (1, 50, 'Drum', 1, 20)"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("I cannot delete this unit as you have one or more packages defined in this unit."))
            .WithCaption(QStringLiteral("Remove a Unit of Measure"))
            .Answer(mrOk);
        EXPECT_FALSE(DelUnit(1));
    }
    TTestScript script;
    EXPECT_FALSE(DelUnit(999));
    EXPECT_TRUE(DelUnit(3));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Units WHERE UnitID IN (1, 3)")).toInt(), 1);
    EXPECT_EQ(GetUnitName(3, 2), QStringLiteral("NA?"));

    TDatabase* db = CurrentDatabase();
    db->StartTransaction();
    EXPECT_TRUE(DelUnit(2));
    EXPECT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Units WHERE UnitID = 2")).toInt(), 1);
}
