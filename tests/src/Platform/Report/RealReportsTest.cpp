/*
 * Rebuilds four reports of the system in code, seeds their tables and compares whole pages of
 * text, so that a change in band order, grouping, sums or masks shows up. The fixture owns the
 * database and the queries; Query hands out closed queries which a test attaches with
 * SetReportDataSet or SetSubDetailDataSet. During Prepare the records drive the groups and bands,
 * while BeforePrint handlers open queries, fill captions or suppress bands. Those handlers hold
 * references to local variables of the test, so a report has to be prepared while these still
 * exist.
 */
#include "src/Platform/Data/Data.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Rtl/Rtl.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// Reports of the system defined on the engine as their forms lay them out, over small seeded SQLite
// tables read through the data layer, and checked by the texts of their prepared pages.

namespace {

class RealReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        ASSERT_TRUE(CreateDatabaseFile(folder.File("Client.mdb")));
        db = std::make_unique<TDatabase>();
        // Query gives the same name to each query it makes, and that is how they reach this
        // database.
        db->SetDatabaseName("TavLocal");
        db->Params().SetValues("Path", folder.File("Client.mdb"));
        db->Open();
    }

    void TearDown() override
    {
        // The queries work through the database, so they are destroyed first.
        queries.clear();
        db.reset();
        ResetFormatSettings();
    }

    // Returns a closed query that the fixture keeps, so the caller must not delete it. The name
    // matters beyond this method: expressions such as Qry.Farm find the dataset by it.
    TQuery* Query(const QString& name, const QString& sql)
    {
        auto q = std::make_unique<TQuery>();
        q->SetName(name);
        q->SetDatabaseName("TavLocal");
        q->SetSQLText(sql);
        queries.push_back(std::move(q));
        // The vector holds pointers, so the returned address stays good when later queries make
        // the vector grow.
        return queries.back().get();
    }

    TestSupport::TempFolder folder;
    std::unique_ptr<TDatabase> db;
    std::vector<std::unique_ptr<TQuery>> queries;
};

// A money-style sum of a column, reset after each print, right-aligned in a fixed width.
TQRExpr* AddSum(TQRBand* band, const QString& name, const QString& expression, double left, const QString& mask)
{
    auto* e = band->AddExpr(name, expression, left);
    // The same expression serves group after group; without the reset a footer would also contain
    // the sums of the groups printed before it.
    e->ResetAfterPrint = true;
    e->Mask = mask;
    // With automatic sizing off, the fixed width gives the right alignment an edge, so the figures
    // of all footers and details line up.
    e->AutoSize = false;
    e->Width = 80;
    e->Alignment = taRightJustify;
    return e;
}

} // namespace

// The category numbers listing of the livestock reconciliation reports: business unit, farm,
// category, sex and mob groups, each footer with its name and the sums of tallies and livestock
// units; the summary style turns the detail band off and collapses the mob header so only totals
// remain. The record filter drops rows no longer stocked, also the last row of a group, whose footer
// must then still print with the group's last visible row.
TEST_F(RealReports, CategoryNumbersListingGroupedByFarmCategorySexAndMob)
{
    db->Execute("CREATE TABLE StockedMobs (RowNo INTEGER PRIMARY KEY, BusinessUnit TEXT(30), Farm TEXT(30), Pdk TEXT(30),"
                " Category TEXT(30), Sex TEXT(1), SexName TEXT(20), MobCode TEXT(12), Nickname TEXT(30),"
                " SumOfTally INTEGER, DSETally DOUBLE, Stocked YESNO)");
    // Rows 3 and 6 are not stocked. Row 3 ends mob E1, and row 6 is the whole of mob R2 and the
    // last row of Hillview, so the filter is tried at the end of a group and on a group that
    // vanishes. The 999 figures would stand out in any sum that took them in.
    const char* rows[] = {
        "1, 'North', 'Hillview', 'Top', 'Ewes', 'F', 'Ewes', 'E1', 'old ewes', 100, 150.4, -1",
        "2, 'North', 'Hillview', 'Creek', 'Ewes', 'F', 'Ewes', 'E1', 'old ewes', 20, 30.2, -1",
        "3, 'North', 'Hillview', 'Flat', 'Ewes', 'F', 'Ewes', 'E1', 'old ewes', 999, 999, 0",
        "4, 'North', 'Hillview', 'Top', 'Ewes', 'F', 'Ewes', 'E2', 'young ewes', 50, 60, -1",
        "5, 'North', 'Hillview', 'Flat', 'Rams', 'M', 'Rams', 'R1', 'rams', 5, 10, -1",
        "6, 'North', 'Hillview', 'Flat', 'Rams', 'M', 'Rams', 'R2', 'old rams', 4, 8, 0",
        "7, 'North', 'River', 'Bend', 'Ewes', 'F', 'Ewes', 'E3', 'maidens', 7, 7, -1",
    };
    for (const char* r : rows)
        db->Execute(QString("INSERT INTO StockedMobs VALUES (%1)").arg(r));
    // A group breaks when its value differs from that of the record before, so the sort has to
    // follow the nesting of the groups; otherwise a farm or mob would print in several pieces.
    TQuery* qry = Query("Qry", "SELECT * FROM StockedMobs ORDER BY Farm, Category, Sex, MobCode, RowNo");
    qry->SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName("Stocked")->AsBoolean(); });
    qry->SetFiltered(true);

    // Builds the same report in its full or summary style. Both run over the one query, so their
    // totals have to agree.
    auto build = [&](bool showMobLines) {
        auto rep = std::make_unique<TQuickRep>();
        SetReportDataSet(*rep, qry);
        rep->ReportTitle = "Livestock Reconciliation Report as at 30/06/2024";
        rep->AddBand(rbTitle, "Title")->AddLabel("QRTitle", rep->ReportTitle, 0);
        TQRBand* colHead = rep->AddBand(rbColumnHeader, "ColHead");
        colHead->AddLabel("lblMob", "Mob Code", 0)->Enabled = showMobLines;
        colHead->AddLabel("lblName", "Common Name", 60)->Enabled = showMobLines;
        colHead->AddLabel("lblDSE", "Livestock Unit Equivalents", 200);
        colHead->AddLabel("lblTally", "Tallies", 340);
        // Makes a group footer with the group's value and its two sums. With a caption the value
        // moves right to 60 to make room; without one it starts at 0. The name field is added just
        // for mobs.
        auto footer = [&](const QString& name, const QString& caption, const QString& field, const QString& nameField) {
            TQRBand* f = rep->AddBand(rbGroupFooter, name);
            if (!caption.isEmpty())
                f->AddLabel(name + "Caption", caption, 0);
            f->AddDBText(name + "Value", field, caption.isEmpty() ? 0 : 60);
            if (!nameField.isEmpty())
                f->AddDBText(name + "Name", nameField, 120);
            AddSum(f, name + "DSE", "SUM(Qry.DSETally)", 250, "######");
            AddSum(f, name + "Tally", "SUM(SumOfTally)", 330, "");
            return f;
        };
        // The footers come first because AddGroup takes the footer band that belongs to the group.
        TQRBand* buFooter = footer("GroupBusinessUnitFooter", "Business Unit Totals :", "BusinessUnit", "");
        TQRBand* farmFooter = footer("Footer", "", "Farm", "");
        TQRBand* catFooter = footer("CatFooter", "", "Category", "");
        TQRBand* sexFooter = footer("SexFooter", "Totals :", "SexName", "");
        TQRBand* mobFooter = footer("MobFooter", "", "MobCode", "Nickname");
        // Groups are added from the outermost to the innermost. Headers print in this order and
        // footers in reverse, from mob up to business unit.
        rep->AddGroup("GroupBusinessUnit", "Qry.BusinessUnit", buFooter)->AddDBText("bu", "BusinessUnit", 0);
        TQRGroup* farm = rep->AddGroup("QRGroup2", "Qry.Farm", farmFooter);
        farm->AddLabel("lblFarm", "Farm :", 0);
        farm->AddDBText("dbFarm", "Farm", 40);
        TQRGroup* cat = rep->AddGroup("CatGroup", "Qry.Category", catFooter);
        cat->AddLabel("lblCat", "Category:", 0);
        cat->AddDBText("dbCat", "Category", 60);
        rep->AddGroup("SexGroup", "Qry.Sex", sexFooter)->AddDBText("dbSex", "SexName", 10);
        TQRGroup* mob = rep->AddGroup("MobGroup", "Qry.MobCode", mobFooter);
        if (!showMobLines)
            mob->Height = 0;
        TQRBand* details = rep->AddBand(rbDetail, "Details");
        // A disabled detail band prints nothing, yet its records still count in the sums, as the
        // equal totals of both styles show.
        details->Enabled = showMobLines;
        details->AddDBText("dbMob", "MobCode", 0);
        details->AddDBText("dbName", "Nickname", 120);
        auto* dse = details->AddDBText("dbDSE", "DSETally", 250);
        dse->Mask = "######";
        dse->AutoSize = false;
        dse->Width = 80;
        dse->Alignment = taRightJustify;
        auto* tally = details->AddDBText("dbTally", "SumOfTally", 330);
        tally->AutoSize = false;
        tally->Width = 80;
        tally->Alignment = taRightJustify;
        TQRBand* summary = rep->AddBand(rbSummary, "Summary");
        summary->AddLabel("Total", "Totals :", 0);
        // The summary's sums run over all visible records and stand at the same offsets as those
        // of the footers.
        AddSum(summary, "sumDSE", "SUM(DSETally)", 250, "######");
        AddSum(summary, "sumTally", "SUM(SumOfTally)", 330, "");
        return rep;
    };

    // The four placeholders are the places of the detail lines, filled for the full style and
    // empty for the summary. Sums are rounded when printed, not before: E1 is 150.4 + 30.2 = 180.6
    // and prints 181, the ewes come to 240.6 and print 241, and Hillview has 250.6 and prints 251.
    const QString totals = "Farm : Hillview\n"
                           "Category: Ewes\n"
                           "Ewes\n"
                           "%1"
                           "E1 old ewes 181 120\n"
                           "%2"
                           "E2 young ewes 60 50\n"
                           "Totals : Ewes 241 170\n"
                           "Ewes 241 170\n"
                           "Category: Rams\n"
                           "Rams\n"
                           "%3"
                           "R1 rams 10 5\n"
                           "Totals : Rams 10 5\n"
                           "Rams 10 5\n"
                           "Hillview 251 175\n"
                           "Farm : River\n"
                           "Category: Ewes\n"
                           "Ewes\n"
                           "%4"
                           "E3 maidens 7 7\n"
                           "Totals : Ewes 7 7\n"
                           "Ewes 7 7\n"
                           "River 7 7\n"
                           "Business Unit Totals : North 258 182\n"
                           "Totals : 258 182";
    auto full = build(true);
    ASSERT_EQ(full->Prepare().PageCount(), 1);
    EXPECT_EQ(full->Prepared().PageText(0).toStdString(),
              ("Livestock Reconciliation Report as at 30/06/2024\n"
              "Mob Code Common Name Livestock Unit Equivalents Tallies\n"
              "North\n"
                  + totals.arg("E1 old ewes 150 100\nE1 old ewes 30 20\n", "E2 young ewes 60 50\n", "R1 rams 10 5\n",
                               "E3 maidens 7 7\n"))
                  .toStdString());
    // The same template with empty placeholders: what remains are group headers, footers and the
    // summary, and the column heads lose the two mob labels.
    auto summary = build(false);
    ASSERT_EQ(summary->Prepare().PageCount(), 1);
    EXPECT_EQ(summary->Prepared().PageText(0).toStdString(),
              ("Livestock Reconciliation Report as at 30/06/2024\n"
               "Livestock Unit Equivalents Tallies\n"
               "North\n"
               + totals.arg("", "", "", ""))
                  .toStdString());
}

// The printed stock advice notice: the notice is the detail band of its query, and the transport
// lines, the other charges and the particulars of stock are sub-details over queries of their own,
// opened when printing starts. Titles print only for sections that have lines, the stock section's
// footer sums its own rows (fields named without their query), and a child band of that footer
// prints the total of both sexes.
TEST_F(RealReports, StockAdviceNoticeWithSubDetailsOpenedWhenPrintingStarts)
{
    db->Execute("CREATE TABLE QV_SAN (SANID INTEGER PRIMARY KEY, JobNo INTEGER, Station TEXT(30), SanType INTEGER,"
                " ConsignedFrom TEXT(30), ConsignedTo TEXT(30))");
    db->Execute("INSERT INTO QV_SAN VALUES (42, 7, 'Brindell Downs', 3, 'Steers', 'Kelm Station')");
    db->Execute("CREATE TABLE QV_Transport (ID INTEGER PRIMARY KEY, SANID INTEGER, Mode TEXT(20), Carrier TEXT(30), Decks INTEGER)");
    // This line belongs to notice 41, so the transport section of notice 42 is empty and its title
    // must stay off the page.
    db->Execute("INSERT INTO QV_Transport VALUES (1, 41, 'Road', 'Other notice', 2)");
    db->Execute("CREATE TABLE QV_SANOtherCharges (ID INTEGER PRIMARY KEY, SANID INTEGER, OtherCharges TEXT(30),"
                " Supplier TEXT(30), Cost DOUBLE)");
    db->Execute("INSERT INTO QV_SANOtherCharges VALUES (1, 42, 'Yard fees', 'Saleyards Co', 125.5)");
    db->Execute("CREATE TABLE LS_MobStats (ID INTEGER PRIMARY KEY, JobNo INTEGER, SANID INTEGER, Breed TEXT(20),"
                " Class TEXT(10), Age TEXT(2), Males INTEGER, Females INTEGER, EstWeight DOUBLE, Dressed TEXT(2))");
    db->Execute("INSERT INTO LS_MobStats VALUES (1, 7, 42, 'Angus', 'STR', '22', 30, 0, 412.6, 'LW')");
    db->Execute("INSERT INTO LS_MobStats VALUES (2, 7, 42, 'Hereford', 'HFR', '23', 0, 12, 0, 'DW')");
    // Belongs to job 8 and has to be kept out by the Jobno parameter; its 99s would show in the
    // sums.
    db->Execute("INSERT INTO LS_MobStats VALUES (3, 8, 43, 'Angus', 'STR', '22', 99, 99, 500, 'LW')");

    TQuery* qry = Query("Qry", "SELECT * FROM QV_SAN WHERE JobNo = 7");
    // The parameter has no value yet; it is set from the notice when printing starts.
    TQuery* transport = Query("Transport", "SELECT Mode, Carrier, Decks FROM QV_Transport WHERE SANID = :San");
    TQuery* charges = Query("OtherCharges", "SELECT OtherCharges, Supplier, Cost FROM QV_SANOtherCharges WHERE SANID = :San");
    TQuery* stock = Query("StockDetails", "SELECT Breed, Class, Age, Males, Females, EstWeight, Dressed FROM LS_MobStats"
                                          " WHERE (JobNo = :Jobno) AND (SANID > 0) ORDER BY Breed, Class, Age");
    TQuickRep rep;
    SetReportDataSet(rep, qry);
    int starts = 0;
    // Opens the data in the order it depends on: the notice first, because its SANID is the
    // parameter of the transport and charges queries. Each query is closed before its parameter
    // changes, so that opening it runs it with the new value.
    rep.BeforePrint = [&](TQuickRep*, bool&) {
        ++starts;
        qry->Close();
        qry->Open();
        const int san = qry->FieldByName("SANID")->AsInteger();
        stock->Close();
        stock->ParamByName("Jobno")->SetAsInteger(7);
        stock->Open();
        for (TQuery* q : {transport, charges}) {
            q->Close();
            q->ParamByName("San")->SetAsInteger(san);
            q->Open();
        }
    };
    TQRBand* title = rep.AddBand(rbTitle, "Title");
    title->AddLabel("QRTitle", "STOCK ADVICE NOTICE", 0);
    TQRBand* header = rep.AddBand(rbDetail, "Details");
    // The second line of the header sits at 20, so the band needs room for two lines.
    header->Height = 40;
    header->AddLabel("lblStation", "STATION:", 0);
    header->AddDBText("dbStation", "Station", 60);
    header->AddLabel("lblNo", "SAN No.:", 250);
    header->AddDBText("dbNo", "SANID", 310);
    // Left without a caption here, since the wording depends on the type of the notice and is
    // chosen when the band prints.
    auto* from = header->AddLabel("lblFrom", "", 0, 20);
    header->AddDBText("dbFrom", "ConsignedFrom", 200, 20);
    header->BeforePrint = [&](TQRBand*, bool&) {
        // The seeded notice has type 3, so it prints the transfer wording; other types print
        // FROM:.
        from->Caption = qry->FieldByName("SanType")->AsInteger() == 3 ? "TRANSFER OUT FROM (Category):" : "FROM:";
    };
    // Adds a sub-detail with a heading band and one data text per field, 90 apart. It returns the
    // sub-detail so that a caller can add texts with masks or a footer.
    auto section = [&](const QString& name, TQuery* q, const QString& heading, const QStringList& fields) {
        TQRSubDetail* sd = rep.AddSubDetail(name);
        SetSubDetailDataSet(*sd, q);
        // Without lines the section is skipped together with its heading, which is what happens to
        // the transport section.
        sd->PrintIfEmpty = false;
        sd->HeaderBand = rep.AddBand(rbGroupHeader, name + "Head");
        sd->HeaderBand->AddLabel(name + "Title", heading, 0);
        for (int i = 0; i < fields.size(); ++i)
            sd->AddDBText(name + fields[i], fields[i], i * 90);
        return sd;
    };
    section("TransportBand", transport, "Transport Mode  Carrier / Drover  No. of Decks", {"Mode", "Carrier", "Decks"});
    TQRSubDetail* chargeBand = section("ChargesBand", charges, "Charge Item  Supplier  Cost", {"OtherCharges", "Supplier"});
    // Cost is added apart from the section's field list because it needs a mask, which turns 125.5
    // into $125.50.
    chargeBand->AddDBText("dbCost", "Cost", 200)->Mask = "$#,##0.00";
    TQRSubDetail* stockBand = section("StockBand", stock, "PARTICULARS OF STOCK", {"Breed", "Class", "Age"});
    auto mask = [&](const QString& field, double left, const QString& m) {
        auto* t = stockBand->AddDBText("db" + field, field, left);
        t->Mask = m;
    };
    // The negative and zero sections are a single space, so a count of 0 prints as a blank. It
    // still appears in the page text, which is why three spaces stand between 30 and 413 in the
    // expected line.
    mask("Males", 300, "#####; ; ");
    mask("Females", 350, "#####; ; ");
    mask("EstWeight", 400, "####; ; ");
    stockBand->AddDBText("dbDressed", "Dressed", 450);
    stockBand->FooterBand = rep.AddBand(rbGroupFooter, "StockFoot");
    for (const char* field : {"Males", "Females"}) {
        TQRExpr* sum = stockBand->FooterBand->AddExpr(QString("sum") + field, QString("SUM(%1)").arg(field),
                                                      QString(field) == "Males" ? 300 : 350);
        // Ties the sum to the stock rows. The field name carries no query, and the report's own
        // dataset is the notice, which has no Males or Females.
        sum->Master = stockBand;
        sum->Mask = "#####";
    }
    TQRChildBand* totalBand = stockBand->FooterBand->ChildBand();
    totalBand->AddLabel("lblTotal", "Total", 250);
    // Adds both counts of each row before summing: (30 + 0) + (0 + 12) = 42.
    TQRExpr* both = totalBand->AddExpr("sumBoth", "SUM(Males + Females)", 300);
    both->Master = stockBand;
    both->Mask = "#########";

    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    // The start handler runs once for a Prepare, so the queries are not opened again for a second
    // pass.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(rep.Prepared().PageText(0).toStdString(), "STOCK ADVICE NOTICE\n"
                                          "STATION: Brindell Downs SAN No.: 42\n"
                                          "TRANSFER OUT FROM (Category): Steers\n"
                                          "Charge Item  Supplier  Cost\n"
                                          "Yard fees Saleyards Co $125.50\n"
                                          "PARTICULARS OF STOCK\n"
                                          // Zero counts and weights print blank.
                                          "Angus STR 22 30   413 LW\n"
                                          "Hereford HFR 23   12   DW\n"
                                          "30 12\n"
                                          "Total 42");
}

// Data texts without a mask print their fields as the dataset shows them: display formats, the
// words of Yes/No fields and text handlers apply; a mask formats the value itself.
TEST_F(RealReports, DataTextsPrintTheFieldsDisplayTexts)
{
    // The two rows cover both answers of the Yes/No field and a missing date.
    db->Execute("CREATE TABLE Paddocks (ID INTEGER PRIMARY KEY, Pdk TEXT(20), Irrigated YESNO, Area DOUBLE, Sown DATETIME)");
    // The date literal is read with the month first, so this is 7 March and prints as 7/03/2024.
    db->Execute("INSERT INTO Paddocks VALUES (1, 'Top', -1, 1234.5, #3/7/2024#)");
    db->Execute("INSERT INTO Paddocks VALUES (2, 'Creek', 0, 12, NULL)");
    TQuery* qry = Query("Qry", "SELECT * FROM Paddocks ORDER BY ID");
    // Opened before the report is set up because the display settings below are made on the fields
    // of the open query.
    qry->Open();
    auto* irrigated = dynamic_cast<TBooleanField*>(qry->FieldByName("Irrigated"));
    // A null here means that the YESNO column did not become a boolean field, and the next line
    // would use the pointer.
    ASSERT_NE(irrigated, nullptr);
    // The text for true comes first, the one for false after the semicolon.
    irrigated->SetDisplayValues("Yes;No");
    qry->FieldByName("Area")->SetDisplayFormat("#,##0.0 ha");
    // The handler builds its text from the stored value, so Top prints as TOP while the data stays
    // as it is.
    qry->FieldByName("Pdk")->OnGetText = [](TField* f, QString& text, bool) { text = f->AsString().toUpper(); };
    TQuickRep rep;
    SetReportDataSet(rep, qry);
    TQRBand* d = rep.AddBand(rbDetail, "Details");
    d->AddDBText("dbPdk", "Pdk", 0);
    d->AddDBText("dbIrrigated", "Irrigated", 60);
    d->AddDBText("dbArea", "Area", 100);
    // The same field as dbArea, once with its display format and once with a mask of its own:
    // 1,234.5 ha against 1234.50.
    d->AddDBText("dbAreaMasked", "Area", 200)->Mask = "0.00";
    d->AddDBText("dbSown", "Sown", 300);
    ASSERT_EQ(rep.Prepare().PageCount(), 1);
    // The missing date adds nothing to the second line, which ends with the masked area.
    EXPECT_EQ(rep.Prepared().PageText(0).toStdString(), "TOP Yes 1,234.5 ha 1234.50 7/03/2024\nCREEK No 12.0 ha 12.00");
}

// The planned spraying worksheet, one page per area: the outer group breaks on the area and starts a
// new page; its header child bands print the area's heading; the column group has no expression, so
// it prints again after each outer group; a product prints once per column group however many rows
// it has; the footer's child bands follow it, the job notes on a page of their own.
TEST_F(RealReports, SprayingWorksheetPagePerArea)
{
    db->Execute("CREATE TABLE PlannedChemSprayWorkSheetReport (ID INTEGER PRIMARY KEY, JobNo INTEGER, Farm TEXT(30),"
                " Pdk TEXT(30), CropCode TEXT(5), Area DOUBLE, ConID INTEGER, Chemical TEXT(30), ChemType TEXT(1),"
                " Rate DOUBLE, AppUnit TEXT(10), WaterRate DOUBLE, TankVolume DOUBLE, PABRName TEXT(10))");
    // Rows 1 and 2 repeat one product in one area, row 4 uses that product in another area, and
    // row 5 belongs to job 6 and has no plan name, so the query leaves it out.
    const char* rows[] = {
        "1, 5, 'Hillview', 'Top', 'A', 12, 1, 'Roundup', 'H', 2, 'L', 100, 500, 'P-17'",
        "2, 5, 'Hillview', 'Top', 'A', 12, 1, 'Roundup', 'H', 2, 'L', 100, 500, 'P-17'",
        "3, 5, 'Hillview', 'Top', 'A', 12, 3, 'Wetter 1000', 'W', 0.1, 'L', 100, 500, 'P-17'",
        "4, 5, 'Hillview', 'Creek', 'B', 5, 1, 'Roundup', 'H', 2, 'L', 100, 500, 'P-17'",
        "5, 6, 'River', 'Flat', 'A', 9, 1, 'Roundup', 'H', 9, 'L', 100, 500, NULL",
    };
    for (const char* r : rows)
        db->Execute(QString("INSERT INTO PlannedChemSprayWorkSheetReport VALUES (%1)").arg(r));
    // Rows of one area have to be adjacent for the page group. The sort also puts Creek before
    // Top, so the row with ID 4 prints on the first page.
    TQuery* qry = Query("Qry", "SELECT * FROM PlannedChemSprayWorkSheetReport WHERE (JobNo = 5) AND PABRName IS NOT NULL"
                               " ORDER BY Farm, Pdk, CropCode, Area, ID");
    auto num = [&](const char* field) { return qry->FieldByName(field)->AsFloat(); };
    auto fmt = [](double v) { return FormatFloat("#########0.###", v); };

    TQuickRep rep;
    SetReportDataSet(rep, qry);
    rep.PrintIfEmpty = true;
    auto* pageHeader = rep.AddBand(rbPageHeader, "PageHeaderBand");
    auto* page = pageHeader->Add<TQRSysData>("Page2");
    page->Data = qrsPageNumberOfCount;
    TQRBand* footer = rep.AddBand(rbGroupFooter, "Footer");
    // The group gets its footer here and its expression two lines on; both have to be in place
    // before Prepare.
    TQRGroup* outer = rep.AddGroup("QRGroup2", "", footer);
    outer->ForceNewPage = true;
    outer->Expression = "Farm + Pdk + CropCode"; // page per area
    // The group's own header takes no room; its child bands print the heading of the area.
    outer->Height = 0;
    TQRChildBand* heading = outer->ChildBand();
    heading->AddLabel("lblTitle", "Planned Spraying Worksheet", 0);
    TQRLabel* plan = heading->AddLabel("lblPlan", "", 300);
    TQRLabel* areaLine = heading->AddLabel("lblArea", "", 0, 20);
    heading->Height = 40;
    // Working figures shared by the handlers: the heading band computes them, and the column
    // group, the details and the footer read them. This works because the heading prints before
    // the others in each area.
    double A = 0, W = 0, V = 0, N = 0;
    heading->BeforePrint = [&](TQRBand*, bool&) {
        plan->Caption = "Plan # : " + qry->FieldByName("PABRName")->AsString();
        // W and V keep the largest value met so far and carry it from area to area, while A is
        // replaced by the area of the current record.
        W = std::max(W, num("WaterRate"));
        V = std::max(V, num("TankVolume"));
        A = num("Area");
        // Number of tanks: for Top 100 * 12 / 500 = 2.4, for Creek 100 * 5 / 500 = 1. A tank
        // volume of 0 gives 0 tanks instead of a division by zero.
        N = V > 0 ? W * A / V : 0;
        areaLine->Caption = QString("%1 : %2 (%3 ha)  ______  ").arg(qry->FieldByName("Farm")->AsString(),
                                                                   qry->FieldByName("Pdk")->AsString(), fmt(A));
    };
    TQRChildBand* tank = heading->ChildBand();
    tank->AddLabel("lblTank", "TANK VOLUME :", 0);
    tank->AddDBText("dbTank", "TankVolume", 100);
    TQRGroup* columns = rep.AddGroup("PdkGroup", "", nullptr);
    QStringList printed;
    TQRLabel* partTank = columns->AddLabel("lblPart", "", 300);
    columns->AddLabel("lblBrand", "BRAND NAME", 0);
    columns->BeforePrint = [&](TQRBand*, bool&) {
        // The list of printed products starts anew with each area. Otherwise Roundup, printed for
        // Creek, would be missing from the page of Top.
        printed.clear();
        // The fraction left after the full tanks: 0.4 for 2.4 tanks, and 0 when the tanks come out
        // even.
        partTank->Caption = QString("QTY IN %1 TANK").arg(FormatFloat("#########0.##", N - std::floor(N)));
    };
    TQRBand* details = rep.AddBand(rbDetail, "Details");
    details->AddDBText("dbChem", "Chemical", 0);
    TQRLabel* perFull = details->AddLabel("lblFull", "", 200);
    TQRLabel* perPart = details->AddLabel("lblPart", "", 300);
    TQRLabel* total = details->AddLabel("lblTotal", "", 400);
    details->BeforePrint = [&](TQRBand*, bool& print) {
        const QString con = qry->FieldByName("ConID")->AsString();
        // A product already listed is suppressed and the handler leaves before touching the
        // captions. Row 2 ends here, as row 1 has put the same ConID on the list.
        print = !printed.contains(con);
        if (!print)
            return;
        printed << con;
        const QString unit = " " + qry->FieldByName("AppUnit")->AsString();
        const double R = num("Rate");
        // Quantity for a full tank. Roundup needs 2 * 500 / 100 = 10, Wetter 1000 needs 0.1 * 500
        // / 100 = 0.5, and a water rate of 0 gives 0.
        const double full = W > 0 ? R * V / W : 0;
        perFull->Caption = fmt(full) + unit;
        // The part tank takes its share of a full one, so 10 * 0.4 = 4 L of Roundup; for Creek the
        // share is 0.
        perPart->Caption = fmt(full * (N - std::floor(N))) + unit;
        // The total goes by area, not by tanks: 2 * 12 = 24 L, which agrees with two full tanks of
        // 10 and a part tank of 4.
        total->Caption = fmt(R * A) + unit;
    };
    TQRLabel* water = footer->AddLabel("lblWater", "", 0);
    footer->BeforePrint = [&](TQRBand*, bool&) {
        // Water is the rate times the area, 100 * 12 = 1200 for Top.
        water->Caption = "TOTAL WATER : " + FormatFloat("#########0.##", W * A) + "  NUMBER OF TANKS : "
                         + FormatFloat("#########0.##", N);
    };
    TQRChildBand* methodNotes = footer->ChildBand();
    methodNotes->AddLabel("lblNotes", "MACHINE NOTES :", 0);
    // With no notes to show, the band shrinks to a height of 1 but stays in the chain, because the
    // comments band hangs below it as its child.
    methodNotes->BeforePrint = [&](TQRBand* band, bool&) { band->Height = 1; }; // no calibration notes
    // Disabled so that the heading of the empty notes does not appear in the page text.
    methodNotes->FindElement("lblNotes")->Enabled = false;
    TQRChildBand* jobDetails = methodNotes->ChildBand();
    jobDetails->AddLabel("lblComments", "COMMENTS : ____________", 0);
    TQRChildBand* jobNotes = jobDetails->ChildBand();
    jobNotes->ForceNewPage = true; // a notes template prints on a page of its own
    jobNotes->AddLabel("lblJobNotes", "JOB NOTES :", 0);
    jobNotes->AddLabel("lblTemplate", "Keep clear of the creek", 100);

    const TQRPreparedReport& r = rep.Prepare();
    // Two areas, each with a worksheet page and a page of job notes.
    ASSERT_EQ(r.PageCount(), 4);
    EXPECT_EQ(r.PageText(0).toStdString(), "Page 1 of 4\n"
                                           "Planned Spraying Worksheet Plan # : P-17\n"
                                           "Hillview : Creek (5 ha)  ______  \n"
                                           "TANK VOLUME : 500\n"
                                           "BRAND NAME QTY IN 0 TANK\n"
                                           "Roundup 10 L 0 L 10 L\n"
                                           "TOTAL WATER : 500  NUMBER OF TANKS : 1\n"
                                           "COMMENTS : ____________");
    EXPECT_EQ(r.PageText(1).toStdString(), "Page 2 of 4\nJOB NOTES : Keep clear of the creek");
    // Roundup stands here once although two rows hold it, and the figures differ from those of
    // Creek because the area and the number of tanks were worked out anew.
    EXPECT_EQ(r.PageText(2).toStdString(), "Page 3 of 4\n"
                                           "Planned Spraying Worksheet Plan # : P-17\n"
                                           "Hillview : Top (12 ha)  ______  \n"
                                           "TANK VOLUME : 500\n"
                                           "BRAND NAME QTY IN 0.4 TANK\n"
                                           "Roundup 10 L 4 L 24 L\n"
                                           "Wetter 1000 0.5 L 0.2 L 1.2 L\n"
                                           "TOTAL WATER : 1200  NUMBER OF TANKS : 2.4\n"
                                           "COMMENTS : ____________");
    EXPECT_EQ(r.PageText(3).toStdString(), "Page 4 of 4\nJOB NOTES : Keep clear of the creek");
}
