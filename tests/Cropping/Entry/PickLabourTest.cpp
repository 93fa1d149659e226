// The labour picker over a work row's labour rows: a labourer's hourly rate, the hidden items pair of
// time-costed methods, a typed total moving the rates, the additional costs, a row without a labourer
// refused, and Cancel putting the rows back.

#include "Cropping/Entry/PickLabour.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

class LabourPicker : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent) VALUES (1, 7, 'Sam', 25, True, True)"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
        WizardData.TotalWorkedArea = 40;
    }
    static double Work(const QString& sql) { return OpenWorkQuery(sql)->Fields().Fields(0)->AsFloat(); }
    static TDataSet* Rows(TForm& form) { return static_cast<TPickLabourForm&>(form).tbPickRecs; }
};

TEST_F(LabourPicker, HoursAtTheLabourersRatePerArea)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Labour Details"));
        TDataSet* rows = Rows(form);
        EXPECT_FALSE(rows->FieldByName("NumItems")->Visible()) << "time-costed: no items";
        rows->Append();
        EXPECT_DOUBLE_EQ(rows->FieldByName("HoursWorked")->AsFloat(), 1) << "no default hours: one";
        rows->FieldByName("LabrID")->SetAsInteger(7);
        EXPECT_DOUBLE_EQ(rows->FieldByName("Rate")->AsFloat(), 25);
        rows->FieldByName("HoursWorked")->SetAsFloat(4);
        EXPECT_DOUBLE_EQ(rows->FieldByName("TotalCost")->AsFloat(), 100);
    }).Click(QStringLiteral("OK"));
    double cost = 0;
    EXPECT_TRUE(PickLabourForWorkRec(QStringLiteral("T"), 5, cost, plPerArea | plLabour, 0, 0));
    script.Verify();
    EXPECT_DOUBLE_EQ(cost, 2.5) << "100 over the job's 40 ha";
    EXPECT_DOUBLE_EQ(Work(QStringLiteral("SELECT TotalCost FROM LabrRecsWork WHERE WorkRecsKey = 5")), 100);
}

TEST_F(LabourPicker, ATypedTotalMovesBothRates)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
        TDataSet* rows = Rows(form);
        EXPECT_TRUE(rows->FieldByName("NumItems")->Visible());
        rows->Append();
        rows->FieldByName("LabrID")->SetAsInteger(7);
        rows->FieldByName("HoursWorked")->SetAsFloat(10);
        rows->FieldByName("NumItems")->SetAsFloat(3);
        rows->FieldByName("TotalCost")->SetAsFloat(150);
        EXPECT_DOUBLE_EQ(rows->FieldByName("Rate")->AsFloat(), 15);
        EXPECT_DOUBLE_EQ(rows->FieldByName("RatePerItem")->AsFloat(), 50);
    }).Click(QStringLiteral("OK"));
    double cost = 0;
    EXPECT_TRUE(PickLabourForWorkRec(QStringLiteral("I"), 5, cost, plLabour, 0, 0));
    script.Verify();
    EXPECT_DOUBLE_EQ(cost, 150);
}

TEST_F(LabourPicker, AdditionalCostsARefusedRowAndCancel)
{
    ExecuteWorkSQL(QStringLiteral("INSERT INTO LabrRecsWork (ClientID, WorkRecsKey, LabrID, HoursWorked, Rate, TotalCost) VALUES (1, 9, 7, 10, 25, 250)"));
    ExecuteWorkSQL(QStringLiteral("INSERT INTO LabrRecsWork (ClientID, WorkRecsKey, LabrID, HoursWorked, Rate, TotalCost) VALUES (1, 9, 7, 4, 25, 100)"));
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
            auto& picker = static_cast<TPickLabourForm&>(form);
            EXPECT_DOUBLE_EQ(picker.Additional(), 150) << "500 given over rows of 350";
        }).Click(QStringLiteral("OK"));
        double cost = 500;
        EXPECT_TRUE(PickLabourForWorkRec(QStringLiteral("T"), 9, cost, plContract, 0, 0));
        script.Verify();
        EXPECT_DOUBLE_EQ(cost, 500);
    }
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("PickLabourForm")).Do([](TForm& form) {
            auto& picker = static_cast<TPickLabourForm&>(form);
            EXPECT_DOUBLE_EQ(picker.Additional(), 0) << "a given cost below the rows";
            TDataSet* rows = Rows(form);
            rows->Delete();
            rows->Append();
            rows->FieldByName("HoursWorked")->SetAsFloat(2);
            EXPECT_THROW(rows->Post(), EAbort) << "no contractor chosen";
        }).Click(QStringLiteral("btCancel"));
        script.ExpectMessage(QStringLiteral("Please specify the Contractor before proceeding.")).Answer(mrOk);
        double cost = 100;
        EXPECT_FALSE(PickLabourForWorkRec(QStringLiteral("T"), 9, cost, plContract, 0, 0));
        script.Verify();
        EXPECT_DOUBLE_EQ(cost, 100);
        EXPECT_DOUBLE_EQ(Work(QStringLiteral("SELECT SUM(TotalCost) FROM LabrRecsWork WHERE WorkRecsKey = 9")), 350) << "Cancel restores the rows";
    }
}

} // namespace
