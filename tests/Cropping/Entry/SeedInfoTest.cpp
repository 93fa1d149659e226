// The seed details of a seed crop: code patterns and contract numbers, line numbers of a crop's lines,
// the copy of a job's seed rows, the payment-type lists and the "Seed Details" form on a sowing and on
// a new line.

#include "Cropping/Entry/fmCropSeedInfo.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

TEST(SeedCodes, TextsFollowTheirPatterns)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    for (const Case c : {Case{"AB12X", "AA99", true}, Case{"ab12", "AA99", true}, Case{"A112", "AA99", false}, Case{"AB1", "AA99", false},
                         Case{"AB1Z", "AA99", false}, Case{"123", "999", true}, Case{"12a", "999", false}, Case{"", "", true},
                         Case{"CD12EFG34H", "AA99AAA99A", true}, Case{"CD12EFG341", "AA99AAA99A", false}})
        EXPECT_EQ(MatchesCodePattern(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern)), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(SeedCodes, AContractNumberBeginsWithBOrCAndFollowsItsFormat)
{
    struct Case {
        const char* number;
        const char* problem; // the start of the message, empty when it passes
        bool firstLetter;
    };
    for (const Case c : {Case{"b9999A", "", false}, Case{"C1234", "", false}, Case{"D1234", "First letter of Contact Number must be a \"B\" or \"C\"", true},
                         Case{"", "Contract Number cannot be left blank.", false},
                         Case{"B12", "Invalid Contract Number format...\n\nFormat should be \"A9999\" or \"A9999A\"", false}}) {
        bool first = !c.firstLetter;
        EXPECT_EQ(ContractNumberProblem(QString::fromLatin1(c.number), &first), QString::fromLatin1(c.problem)) << c.number;
        EXPECT_EQ(first, c.firstLetter) << c.number;
    }
}

class SeedInfo : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData.Year = QStringLiteral("2005");
        WizardData.TheDate = EncodeDate(2005, 3, 12);
        WizardData.AreaList = new TAreaList;
        auto* area = new TAreaInfo;
        area->LoadForPaddock(21);
        WizardData.AreaList->Add(area);
    }
    void TearDown() override
    {
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    // A saved seed line: the sowing record and its seed row.
    void SavedLine(int job, int pdk, int crop, int variety, const char* line)
    {
        Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, CropID, VarietyID) VALUES (1, %1, %2, '2005', 'A', %3, %4)")
                 .arg(job)
                 .arg(pdk)
                 .arg(crop)
                 .arg(variety));
        Exec(QStringLiteral("INSERT INTO SeedRecs (ClientID, JobNo, PdkID, [LineNo], VarietyCode) VALUES (1, %1, %2, '%3', 'AB12')")
                 .arg(job)
                 .arg(pdk)
                 .arg(QString::fromLatin1(line)));
    }
};

TEST_F(SeedInfo, ALineNumberFollowsTheHighestSavedLineOfTheCrop)
{
    EXPECT_EQ(NextSeedLineNo(21, QStringLiteral("2005"), 5, 6), QStringLiteral("1"));
    SavedLine(101, 21, 5, 6, "1");
    SavedLine(102, 21, 5, 6, "2");
    SavedLine(103, 21, 5, 7, "9");  // another variety
    SavedLine(104, 22, 5, 6, "7");  // another paddock
    EXPECT_EQ(NextSeedLineNo(21, QStringLiteral("2005"), 5, 6), QStringLiteral("3"));
    SavedLine(105, 21, 5, 6, "10");
    EXPECT_EQ(NextSeedLineNo(21, QStringLiteral("2005"), 5, 6), QStringLiteral("11")) << "line 10 is above line 2";
    EXPECT_EQ(NextSeedLineNo(21, QStringLiteral("2006"), 5, 6), QStringLiteral("1"));
}

TEST_F(SeedInfo, SeedRowsAreCopiedOnlyOntoAJobWithoutAny)
{
    Exec(QStringLiteral("INSERT INTO SeedRecsWork (ClientID, JobNo, PdkID, [LineNo], VarietyCode, Target) VALUES (1, 0, 21, '1', 'AB12', 4.5)"),
         QStringLiteral("TavWorkLocal"));
    Exec(QStringLiteral("INSERT INTO SeedRecsWork (ClientID, JobNo, PdkID, [LineNo], VarietyCode, Target) VALUES (1, 7, 21, '1', 'CD34', 6)"),
         QStringLiteral("TavWorkLocal"));
    CopySeedRecs(QStringLiteral("TavWorkLocal"), QString(), 0, 300, 22);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SeedRecs")).toInt(), 0) << "a job 0 is no job";
    CopySeedRecs(QStringLiteral("TavWorkLocal"), QString(), 7, 300, 22);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, PdkID, [LineNo], VarietyCode, Target FROM SeedRecs")), QStringList{QStringLiteral("300|22|1|CD34|6")});
    Exec(QStringLiteral("UPDATE SeedRecsWork SET JobNo = 7"), QStringLiteral("TavWorkLocal"));
    CopySeedRecs(QStringLiteral("TavWorkLocal"), QStringLiteral("TavLocal"), 7, 300, 22);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SeedRecs")).toInt(), 1) << "the job already has its seed rows";
    CopySeedRecs(QStringLiteral("TavLocal"), QStringLiteral("TavWorkLocal"), 300, 301, -1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, VarietyCode FROM SeedRecsWork WHERE JobNo = 301"), QStringLiteral("TavWorkLocal")),
              QStringList{QStringLiteral("22|CD34")})
        << "without a paddock the copy keeps the source's";
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Unsupported Database Name \"Elsewhere\"")).Answer(mrOk);
    CopySeedRecs(QStringLiteral("Elsewhere"), QString(), 7, 302, 22);
}

TEST_F(SeedInfo, PaymentListsOfferTheCurrentTypesByName)
{
    Exec(QStringLiteral("INSERT INTO PaymentTypes (ClientID, PaymentTypeID, PaymentType, IsCurrent) VALUES (1, 11, 'Per tonne', True)"));
    Exec(QStringLiteral("INSERT INTO PaymentTypes (ClientID, PaymentTypeID, PaymentType, IsCurrent) VALUES (1, 12, 'Old rate', False)"));
    Exec(QStringLiteral("INSERT INTO PaymentTypes (ClientID, PaymentTypeID, PaymentType, IsCurrent) VALUES (1, 13, 'Lump sum', True)"));
    Exec(QStringLiteral("INSERT INTO CropBasePaymentTypes (ClientID, BasePaymentTypeID, BasePaymentType, IsCurrent) VALUES (1, 21, 'Base', True)"));
    TwwDBComboBox payments(nullptr, QStringLiteral("payments"));
    payments.SetMapList(true);
    FillPaymentTypes(&payments);
    ASSERT_EQ(payments.Items().Count(), 2);
    EXPECT_EQ(payments.DisplayText(0), QStringLiteral("Lump sum"));
    EXPECT_EQ(payments.ValueOfDisplay(QStringLiteral("Per tonne")), QStringLiteral("11"));
    TwwDBComboBox base(nullptr, QStringLiteral("base"));
    base.SetMapList(true);
    FillBasePaymentTypes(&base);
    EXPECT_EQ(base.ValueOfDisplay(QStringLiteral("Base")), QStringLiteral("21"));
}

TEST_F(SeedInfo, TheSowingsDetailsStartAtTheNextLineAndNeedEveryCode)
{
    SavedLine(101, 21, 5, 6, "1");
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmCropSeedInfo")).Do([](TForm& form) {
        auto& f = dynamic_cast<TfmCropSeedInfo&>(form);
        TDataSet* row = f.tbSeedRecs;
        EXPECT_EQ(row->State(), dsInsert);
        EXPECT_EQ(row->FieldByName("LineNo")->AsString(), QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(row->FieldByName("Area")->AsFloat(), 30) << "the first area's cropped area";
        EXPECT_TRUE(row->FieldByName("ContractRequired")->AsBoolean());
        EXPECT_FALSE(row->FieldByName("Certified")->AsBoolean());
        EXPECT_EQ(row->FieldByName("PdkID")->AsInteger(), 21);
        EXPECT_FALSE(f.edTarget->Enabled()) << "only line 1 sets the target";
        EXPECT_TRUE(f.edArea->isHidden()) << "the area shows on a new line only";
        f.btOK->Click();
        EXPECT_EQ(f.ModalResult(), mrNone);
        for (const auto& [field, value] : {std::pair{"VarietyCode", "AB12"}, std::pair{"WorkOrderNo", "W1"}, std::pair{"ContactNo", "B1234"},
                                           std::pair{"RawSeedLotNo", "CD12EFG34H"}, std::pair{"Target", "3"}, std::pair{"Cycle", "001"}})
            row->FieldByName(QString::fromLatin1(field))->SetAsString(QString::fromLatin1(value));
        row->FieldByName("DaysToHarvest")->SetAsInteger(100);
        f.DaysToHarvestExit();
        EXPECT_EQ(row->FieldByName("AnticHarvestDate")->AsDateTime(), EncodeDate(2005, 3, 12) + 100);
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("All fields have to be filled in except critical comments.")).Answer(mrOk);
    ShowSeedDetails(5, 6);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, PdkID, [LineNo], ContactNo, Cycle, Target FROM SeedRecsWork"), QStringLiteral("TavWorkLocal")),
              QStringList{QStringLiteral("0|21|2|B1234|001|3")});
}

TEST_F(SeedInfo, ANewLinesAreaStaysBelowTheLineItSplitsAndCancelDropsIt)
{
    Exec(QStringLiteral("INSERT INTO SeedRecsWork (ClientID, JobNo, PdkID, [LineNo], Area, VarietyCode, WorkOrderNo, ContactNo, RawSeedLotNo, Target, Cycle) "
                        "VALUES (1, 0, 21, '2', 0, 'AB12', 'W1', 'B1234', 'CD12EFG34H', 3, '001')"),
         QStringLiteral("TavWorkLocal"));
    double area = 12;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmCropSeedInfo")).Do([](TForm& form) {
            auto& f = dynamic_cast<TfmCropSeedInfo&>(form);
            EXPECT_FALSE(f.edArea->isHidden());
            f.tbSeedRecs->FieldByName("Area")->SetAsFloat(12);
            f.btOK->Click();
            EXPECT_EQ(f.ModalResult(), mrNone) << "an area equal to the line's is refused";
            f.tbSeedRecs->FieldByName("Area")->SetAsFloat(4.5);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("Area size cannot be greater or equal to 12")).Answer(mrOk);
        EXPECT_TRUE(ShowSeedDetailsForNewLine(21, 5, area));
    }
    EXPECT_DOUBLE_EQ(area, 4.5);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmCropSeedInfo")).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(ShowSeedDetailsForNewLine(21, 5, area));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SeedRecsWork"), QStringLiteral("TavWorkLocal")).toInt(), 0) << "a cancelled line goes";
}

} // namespace
