// The printed notices of a livestock job: the stock movement advice of each movement type (boxes,
// received-from and arrival lines, totals), the stock advice notice of the pastoral-firm mode (males,
// females and their totals), the sections left out without lines, and the printed flag the preview
// hands back.

#include "Livestock/Reports/SANRep.h"
#include "Livestock/View/SANList.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Reports/ReportPages.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

class NoticeReport : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Saved = ProgramFlags;
        SavedFormats = FormatSettings;
        // The program's dates as an Australian desktop writes them, unlike any fixed picture.
        FormatSettings.ShortDateFormat = QStringLiteral("d/M/yy");
        FormatSettings.DateSeparator = QLatin1Char('/');
        ProgramFlags.LSSANPrefix = QStringLiteral("STB");
        ProgramFlags.LSCCRegNo = QStringLiteral("CC-778");
        Exec(QStringLiteral("UPDATE LS_MobsList SET Sex = 'M' WHERE MobID = %1").arg(Hoggets));
        Exec(QStringLiteral("INSERT INTO QV_Stations (ClientID, StationID, Station, IsCurrent) VALUES (1, 5, 'Brindle Downs', True)"));
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier) VALUES (1, 7, 'Smith Pastoral')"));
        Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier) VALUES (1, 8, 'Outback Haulage')"));
        Exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, 1, 'Merino')"));
        // One purchase job of 30 ewes at 40 kg and 10 wethers at 50 kg into Creek, on notice 42.
        NewJob(Day(2024, 6, 3));
        for (const auto& [mob, tally, weight] : {std::tuple{Ewes, 30, 40}, std::tuple{Hoggets, 10, 50}}) {
            MoveTheseIn(0, Creek, mob, Day(2024, 6, 3), 0, tally, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
            JobStats(QStringLiteral("Purchases"), 1160, mob, Creek, tally, Day(2024, 6, 3));
            Exec(QStringLiteral("UPDATE LS_MobStats SET SANID = 42, AvgWeight = %1, BreedID = 1, PriceDetails = '$2.10/kg' WHERE JobNo = %2 AND MobID = %3")
                     .arg(weight)
                     .arg(glsWizardData.JobNo)
                     .arg(mob));
        }
        Job = glsWizardData.JobNo;
        Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, TheDate, TheTime, StationID, ConsigneeID, "
                            "ConsignedToID, Waybill, VendorDEC, OtherSMA, TotalDOA, TravelledWell, Notes, Brands, NumPregnancyTested, NumHorned, "
                            "AllOwnedByMillcourt) VALUES (1, 42, 42, 1, %1, %2, '10:30', 5, 7, 5, 'WB-17', 'VD-9', 'S-311', 2, False, "
                            "'Two lame on arrival', 'Ear mark K', 12, 3, False)")
                 .arg(Job)
                 .arg(DateToSQLStr(false, Day(2024, 6, 3))));
        Old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            Pages.push_back(*r.Pages);
            ReportWasPrinted = PrintFromPreview;
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(Old);
        ProgramFlags = Saved;
        FormatSettings = SavedFormats;
        LivestockFixture::TearDown();
    }
    void SetType(int type) { Exec(QStringLiteral("UPDATE QV_SAN SET SANType = %1 WHERE SANID = 42").arg(type)); }
    void AddTransport()
    {
        Exec(QStringLiteral("INSERT INTO QV_TransportModes (ClientID, ModeID, Mode) VALUES (1, 1, 'Road Train')"));
        Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID, CarrierID, Decks, InvoiceNumber) VALUES (1, 42, 1, 8, 2, 'INV-5501')"));
    }
    QString Printed()
    {
        Pages.clear();
        PrintSANReport(Job, int(Scalar(QStringLiteral("SELECT SANType FROM QV_SAN WHERE SANID = 42")).toInt()));
        EXPECT_EQ(Pages.size(), 1u);
        if (Pages.empty())
            return QString();
        EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
        QString text;
        for (int i = 0; i < Pages[0].PageCount(); ++i)
            text += Pages[0].PageText(i);
        // Captions, not column names; every text whole; dates as the program writes them.
        EXPECT_EQ(FieldNamesShown(text), QStringList()) << text.toStdString();
        EXPECT_EQ(CutTexts(Pages[0]), QStringList()) << text.toStdString();
        EXPECT_EQ(DatesNotInProgramFormat(text), QStringList()) << text.toStdString();
        EXPECT_TRUE(ItemTexts(Pages[0]).contains(QStringLiteral("3/6/24"))) << "the notice's date\n" << text.toStdString();
        return text;
    }
    TProgramFlags Saved;
    TFormatSettings SavedFormats;
    TQRPreviewer Old;
    std::vector<TQRPreparedReport> Pages;
    bool PrintFromPreview = false;
    int Job = 0;
};

} // namespace

TEST(NoticeNumbers, TheMovementAdviceNumberHasFiveDigitsAfterThePrefix)
{
    EXPECT_EQ(TSMARep::NumberText(QStringLiteral("STB"), QStringLiteral("42")), QStringLiteral("STB00042"));
    EXPECT_EQ(TSMARep::NumberText(QStringLiteral("STB"), QStringLiteral("123456")), QStringLiteral("STB123456"));
    EXPECT_EQ(TSMARep::NumberText(QStringLiteral("STB"), QStringLiteral("A7")), QStringLiteral("STBA7"));
}

// Each type's box, total label and arrival lines; a purchase that did not travel well is marked No.
TEST_F(NoticeReport, TheMovementAdviceOfEachType)
{
    struct Case {
        int type;
        int box; // -1: none
        const char* total;
        bool arrival;
        bool receivedFrom;
    };
    const Case cases[] = {{0, 0, "TOTAL SENT", false, false},
                          {1, 2, "TOTAL RECEIVED / TRUCKED ALIVE", true, false},
                          {2, 3, "TOTAL RECEIVED / TRUCKED ALIVE", true, true},
                          {7, 5, "TOTAL SENT", false, false},
                          {12, -1, "TOTAL RECEIVED", false, false}};
    for (const Case& c : cases) {
        SetType(c.type);
        const QString text = Printed();
        ASSERT_FALSE(Pages.empty());
        EXPECT_TRUE(text.contains(QStringLiteral("STB00042"))) << c.type << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.total))) << c.type << text.toStdString();
        if (c.type != 1 && c.type != 2 && c.type != 6) {
            EXPECT_FALSE(text.contains(QStringLiteral("TRUCKED ALIVE"))) << c.type;
        }
        EXPECT_EQ(text.contains(QStringLiteral("TOTAL D.O.A.")), c.arrival) << c.type;
        EXPECT_EQ(text.contains(QStringLiteral("Travelled well?")), c.arrival) << c.type;
        EXPECT_EQ(text.contains(QStringLiteral("RECEIVED FROM:")), c.receivedFrom) << c.type;
        EXPECT_EQ(text.contains(QStringLiteral("S-311")), c.receivedFrom) << c.type;
        // The X in the box of the type, and in no other.
        const TQRPreparedPage& page = Pages[0].Page(0);
        QStringList marks;
        QStringList circles;
        for (const TQRItem& item : page.Items) {
            if (item.Kind == ikText && item.Text == QLatin1String("X"))
                marks << item.Name;
            if (item.Kind == ikEllipse)
                circles << item.Name;
        }
        EXPECT_EQ(marks, c.box < 0 ? QStringList() : QStringList{QStringLiteral("lblMark%1").arg(c.box)}) << c.type;
        EXPECT_EQ(circles, c.arrival ? QStringList{QStringLiteral("shpNo")} : QStringList()) << c.type;
        // The stock by age and weight: 30 at 40 kg and 10 at 50 kg, 40 in all.
        EXPECT_TRUE(text.contains(QStringLiteral("Ewes"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Two lame on arrival"))) << c.type;
        EXPECT_TRUE(text.contains(QStringLiteral("CC-778"))) << c.type;
        EXPECT_TRUE(text.contains(QStringLiteral("quote the STB No."))) << c.type;
        // Without transport, charge or declaration lines, no titles of theirs.
        for (const char* absent : {"TRANSPORT DETAILS:", "RAIL CHARGES:", "Cattlecare # of Head"})
            EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent << " for type " << c.type;
    }
}

// The livestock rows and their total, read from the page's items by element; a transfer in names
// where the stock came from and its transport.
TEST_F(NoticeReport, TheMovementAdviceCountsTheHeadOfEachAgeAndWeight)
{
    AddTransport();
    SetType(2);
    const QString text = Printed();
    ASSERT_FALSE(Pages.empty());
    QStringList numbers;
    QString total;
    for (const TQRItem& item : Pages[0].Page(0).Items) {
        if (item.Name == QLatin1String("dbSMANumber"))
            numbers << item.Text;
        if (item.Name == QLatin1String("exSMATotal"))
            total = item.Text;
    }
    EXPECT_EQ(numbers, (QStringList{"30", "10"}));
    EXPECT_EQ(total, QStringLiteral("40"));
    for (const char* shown : {"TRANSPORT DETAILS:", "Outback Haulage", "INV-5501", "Smith Pastoral"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
}

// Pastoral-firm mode prints the stock advice notice: males and females apart, their sums and the total.
TEST_F(NoticeReport, TheStockAdviceNoticeSumsMalesAndFemales)
{
    ProgramFlags.KelmCompanyFlag = true;
    ProgramFlags.LSLongSAN = QStringLiteral("Stock Advice Notice");
    ProgramFlags.LSShortSAN = QStringLiteral("SAN");
    const QString text = Printed();
    ASSERT_FALSE(Pages.empty());
    const QMap<QString, QStringList> byName = PrintedByName(Pages[0]);
    EXPECT_EQ(byName.value(QStringLiteral("QRTitle")), QStringList{QStringLiteral("STOCK ADVICE NOTICE")});
    EXPECT_EQ(byName.value(QStringLiteral("lblSANNo")), QStringList{QStringLiteral("SAN No.:")});
    EXPECT_EQ(byName.value(QStringLiteral("lblFrom")), QStringList{QStringLiteral("EXTERNAL PURCHASE FROM:")});
    EXPECT_EQ(byName.value(QStringLiteral("lblTo")), QStringList{QStringLiteral("TO (Herd):")});
    // Ewes (female) at 40 kg, wethers (male) at 50 kg: one row each.
    EXPECT_EQ(byName.value(QStringLiteral("dbMales")), (QStringList{"", "10"}));
    EXPECT_EQ(byName.value(QStringLiteral("dbFemales")), (QStringList{"30", ""}));
    EXPECT_EQ(byName.value(QStringLiteral("dbEstWeight")), (QStringList{"40", "50"}));
    EXPECT_EQ(byName.value(QStringLiteral("dbAge")), (QStringList{"19", "19"}));
    EXPECT_EQ(byName.value(QStringLiteral("exMales")), QStringList{QStringLiteral("10")});
    EXPECT_EQ(byName.value(QStringLiteral("exFemales")), QStringList{QStringLiteral("30")});
    EXPECT_EQ(byName.value(QStringLiteral("exTotalHead")), QStringList{QStringLiteral("40")});
    EXPECT_TRUE(text.contains(QStringLiteral("Ear mark K"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Transport:"))) << "no transport lines";
    EXPECT_FALSE(text.contains(QStringLiteral("Carrier / Drover")));
}

// The notice list stamps the print date only when the user printed from the preview; a notice is
// also printed by its number, and an unknown number prints nothing.
TEST_F(NoticeReport, PrintingFromThePreviewIsReported)
{
    for (const bool printed : {false, true}) {
        PrintFromPreview = printed;
        Pages.clear();
        EXPECT_EQ(PrintSANReport(Job, 1), printed);
        EXPECT_EQ(Pages.size(), 1u);
        Pages.clear();
        EXPECT_EQ(PrintSANReportForNotice(42), printed);
        ASSERT_EQ(Pages.size(), 1u);
        EXPECT_TRUE(Pages[0].PageText(0).contains(QStringLiteral("TOTAL RECEIVED / TRUCKED ALIVE"))) << "the notice's own type, a purchase";
    }
    Pages.clear();
    EXPECT_FALSE(PrintSANReportForNotice(43));
    EXPECT_TRUE(Pages.empty());
}

// "Print Any Livestock Transaction Advice (LTA)..." from the main window: the notice list, Print
// Preview of the open purchase notice; the printed notice shows its captions and the date as the program
// writes dates, and the list stamps its print date.
TEST_F(NoticeReport, PrintedFromTheNoticeListOfTheMainWindow)
{
    EditionFlags.UseLivestock = true;
    ProgramFlags.CattleStation = true;
    Exec(QStringLiteral("UPDATE QV_SAN SET Status = 'O' WHERE SANID = 42"));
    PrintFromPreview = true;
    TScafoldForm* main = OpenMain();
    const QString command = main->CommandOf(QStringLiteral("ShowSAN"));
    ASSERT_EQ(command, QStringLiteral("ShowSANClick"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("SANList")).Do([&](TForm& f) {
        auto& list = dynamic_cast<TSANList&>(f);
        ASSERT_TRUE(list.SANs->Active());
        ASSERT_EQ(list.SANs->FieldByName("San No")->AsInteger(), 42);
        QTest::mouseClick(list.btPreview, Qt::LeftButton);
        ClickFormButton(f, QStringLiteral("btClose"));
    });
    main->RunCommand(command, nullptr);
    script.Verify();
    ASSERT_EQ(Pages.size(), 1u);
    const QStringList items = ItemTexts(Pages[0]);
    for (const char* caption : {"Station:", "Brindle Downs", "Date:", "3/6/24", "CONSIGNED TO:", "TOTAL RECEIVED / TRUCKED ALIVE", "VD-9"})
        EXPECT_TRUE(items.contains(QLatin1String(caption))) << caption << "\n" << items.join('\n').toStdString();
    EXPECT_EQ(FieldNamesShown(items.join('\n')), QStringList());
    EXPECT_EQ(CutTexts(Pages[0]), QStringList());
    EXPECT_EQ(DatesNotInProgramFormat(items.join('\n')), QStringList());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM QV_SAN WHERE SANID = 42 AND PrintDate IS NOT NULL")).toInt(), 1);
}
