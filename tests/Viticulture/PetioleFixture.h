/*
 * Gives the petiole tests a known set of bands and advice paragraphs, and one vineyard block with
 * a leaf test to judge by them. SetUp writes the reference rows once the base fixture is ready,
 * and TearDown removes them before the base fixture closes down. A test first calls LeafItem for
 * the nutrients it needs, then passes the returned numbers with their values to
 * AddPinotNoirLeafTest, whose job number opens the form. The expected texts in the tests rest on
 * these exact limits and codes, so a changed row here can alter several of them.
 */
#pragma once

// The reference bands and advice paragraphs the petiole tests work with (the system ships both tables
// empty: they are the site's), and a vineyard block "North" planted with Pinot Noir whose leaf test the
// focused tests read. Every row is written for the current client, whatever its number.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Viticulture/ViticultureFixture.h"

namespace PetioleData {

// Bands: nutrient number or band set, range type, lowest, highest, class.
struct TBand {
    // A row is found in one of two ways: by a nutrient number with an empty BandSet, or by a
    // BandSet name with the number 0, which is how the soil, potassium and applied nitrogen levels
    // are kept.
    int Nutrient;
    const char* BandSet;
    // Picks between rival bands for the same value: the variety group for a nutrient, the climate
    // for AcNitrogen. The other two level sets have "Normal" alone.
    const char* RangeType;
    // Neighbouring bands share a limit, as with 0.1 in the first two rows, so a value exactly on
    // one fits both. Choose test values that lie between the limits.
    double Lower, Upper;
    const char* Outcome;
};
// The two variety groups differ on purpose. For 203, 0.25 is "MarginalLow" for Pinot Noir and
// "Adequate" otherwise; for 198, Pinot Noir's band ends at 0.2, so 0.25 has a class only in the
// normal bands.
inline const TBand Bands[] = {
    {203, "", "Normal", 0, 0.1, "Deficient"},       {203, "", "Normal", 0.1, 0.2, "MarginalLow"},   {203, "", "Normal", 0.2, 0.5, "Adequate"},
    {203, "", "Normal", 0.5, 1, "Luxury"},          {203, "", "PinotNoir", 0, 0.15, "Deficient"},   {203, "", "PinotNoir", 0.15, 0.3, "MarginalLow"},
    {203, "", "PinotNoir", 0.3, 0.6, "Adequate"},   {202, "", "Normal", 0, 0.5, "Deficient"},       {202, "", "Normal", 0.5, 1.5, "Adequate"},
    {202, "", "PinotNoir", 0, 1, "Deficient"},      {202, "", "PinotNoir", 1, 2, "Adequate"},       {198, "", "Normal", 0, 0.3, "Deficient"},
    {198, "", "Normal", 0.3, 1, "Adequate"},        {198, "", "PinotNoir", 0, 0.2, "Adequate"},     {0, "SoilAcid", "Normal", 4, 6.5, "Acid"},
    {0, "SoilAcid", "Normal", 6.5, 7.5, "Neutral"}, {0, "SoilAcid", "Normal", 7.5, 9, "Alkaline"},  {0, "ExtractPot", "Normal", 0, 150, "Low"},
    {0, "ExtractPot", "Normal", 150, 1000, "High"}, {0, "AcNitrogen", "CoolMild", 0, 20, "Low"},    {0, "AcNitrogen", "CoolMild", 20, 50, "Medium"},
    {0, "AcNitrogen", "CoolMild", 50, 200, "High"}, {0, "AcNitrogen", "Hot", 0, 30, "Low"},         {0, "AcNitrogen", "Hot", 30, 80, "Medium"},
    {0, "AcNitrogen", "Hot", 80, 200, "High"},
};
// Paragraphs: nutrient, code, text. Inserted out of code order; phosphorus has none for code 32.
struct TParagraph {
    int Nutrient;
    int Code;
    const char* Text;
};
inline const TParagraph Paragraphs[] = {
    {203, 61, "Lime acid soils before applying phosphorus."}, {203, 44, "Apply phosphorus every season."}, {203, 22, "Test the soil for phosphorus."},
    {202, 26, "Apply more nitrogen after flowering."},          {202, 11, "Nitrogen is taken up best in spring."}, {202, 24, "Keep the nitrogen as it is."},
    {202, 25, "Apply less nitrogen."},                           {198, 34, "Apply dolomite to acid soils."},        {198, 21, "Spray magnesium sulphate."},
};

// Writes the bands and paragraphs into the clients-and-budgets database, replacing what was there.
inline void InsertReferenceRows()
{
    // Both tables are emptied first, without a condition, so rows left by an interrupted run
    // cannot mix with these or add a second band for the same value.
    ExecuteSQLAlias(QStringLiteral("DELETE FROM TendroNutrRecmdOutComes"), TavCBDBName);
    ExecuteSQLAlias(QStringLiteral("DELETE FROM TendroNutrRecmd"), TavCBDBName);
    for (const TBand& b : Bands)
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroNutrRecmdOutComes (NutrientID, Nutrient, RangeType, LowerValue, UpperValue, Outcome) VALUES (:N, "
                                       ":Set, :Range, :Low, :High, :Outcome)"),
                        TavCBDBName,
                        {{"N", b.Nutrient},
                         {"Set", QLatin1String(b.BandSet), ftString},
                         {"Range", QLatin1String(b.RangeType), ftString},
                         {"Low", b.Lower, ftFloat},
                         {"High", b.Upper, ftFloat},
                         {"Outcome", QLatin1String(b.Outcome), ftString}});
    for (const TParagraph& p : Paragraphs)
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroNutrRecmd (NutrientID, NutrientName, RecCode, Recommendation) VALUES (:N, 'n', :Code, :Text)"),
                        TavCBDBName, {{"N", p.Nutrient}, {"Code", p.Code}, {"Text", QLatin1String(p.Text), ftString}});
}

// Empties the tables completely, including rows a test added itself. What InsertReferenceRows
// replaced is not brought back, so use it only on a database made for tests.
inline void RemoveReferenceRows()
{
    ExecuteSQLAlias(QStringLiteral("DELETE FROM TendroNutrRecmdOutComes"), TavCBDBName);
    ExecuteSQLAlias(QStringLiteral("DELETE FROM TendroNutrRecmd"), TavCBDBName);
}

} // namespace PetioleData

class PetioleFixture : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the statements below would run against a database that may not be ready.
        if (HasFatalFailure())
            return;
        Client = CurrentClientID();
        PetioleData::InsertReferenceRows();
    }
    void TearDown() override
    {
        // The window is closed before the rows it may be using are deleted, and the base TearDown
        // comes last because the deletes still need the database.
        CloseMainWindow();
        PetioleData::RemoveReferenceRows();
        ViticultureFixture::TearDown();
    }
    // The leaf test item of the nutrient number: a new one of the name, the only one carrying it.
    int LeafItem(int nutrientID, const QString& name)
    {
        // Frees the number from items that already carry it, so the form's search by nutrient can
        // find only the new item.
        ExecuteSQL(QStringLiteral("UPDATE LeafTest SET TendroNutrientID = NULL WHERE TendroNutrientID = :N"), {{"N", nutrientID}});
        const int id = NextID++;
        // The item is stored under client 0, whereas the block and its records below carry Client.
        ExecuteSQL(QStringLiteral("INSERT INTO LeafTest (ClientID, Id, LongName, TextOrNum, UserPick, TendroNutrientID) VALUES (0, :ID, :Name, 'N', 0, :N)"),
                   {{"ID", id}, {"Name", name, ftString}, {"N", nutrientID}});
        return id;
    }
    // The block North with its Pinot Noir planting cropped in 2024, and its leaf test of that vintage
    // with the values given per item.
    int AddPinotNoirLeafTest(const QList<std::pair<int, double>>& values, const QString& rootStock = QString())
    {
        // Each row gets its own number from the shared counter, so a join on the wrong key finds
        // nothing instead of matching by chance.
        const int farm = NextID++, pdk = NextID++, crop = NextID++, variety = NextID++, planting = NextID++, job = NextID++;
        ExecuteSQL(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (:C, :ID, 'Home')"), {{"C", Client}, {"ID", farm}});
        // The block's size, 4, differs from the planted 3.5 so that a test can tell which of the
        // two is shown.
        ExecuteSQL(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (:C, :ID, :Farm, 'North', 4, 4, -1)"),
                   {{"C", Client}, {"ID", pdk}, {"Farm", farm}});
        ExecuteSQL(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (:C, :ID, 'Grapes')"), {{"C", Client}, {"ID", crop}});
        ExecuteSQL(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (:C, :ID, :Crop, 'Pinot Noir')"),
                   {{"C", Client}, {"ID", variety}, {"Crop", crop}});
        ExecuteSQL(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, [Current], Rootstock, Clone) "
                                  "VALUES (:C, :ID, :Pdk, :Crop, :Variety, 3.5, '2010', -1, :Root, 'MV6')"),
                   {{"C", Client}, {"ID", planting}, {"Pdk", pdk}, {"Crop", crop}, {"Variety", variety}, {"Root", rootStock, ftString}});
        // This row links the leaf test to the planting: it shares block, year 2024 and crop code A
        // with the leaf record, and PerennialID names the planting that holds clone and rootstock.
        ExecuteSQL(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, PerennialID) VALUES (:C, :Pdk, '2024', "
                                  "'A', :Crop, :Variety, 3.5, :Planting)"),
                   {{"C", Client}, {"Pdk", pdk}, {"Crop", crop}, {"Variety", variety}, {"Planting", planting}});
        // pH, potassium, nitrogen, climate and state are not given, so the form has to supply its
        // opening defaults; the phosphorus advice on acid soil relies on the pH starting at 4.
        ExecuteSQL(QStringLiteral("INSERT INTO LeafRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode, PABRID) VALUES (:C, :Job, :Pdk, '2024', "
                                  ":Date, '7', 'A', 0)"),
                   {{"C", Client}, {"Job", job}, {"Pdk", pdk}, {"Date", EncodeDate(2024, 1, 12), ftDateTime}});
        // With an empty list the leaf test exists but has no results, which is enough for a test
        // of the opening defaults.
        for (const auto& [item, value] : values)
            ExecuteSQL(QStringLiteral("INSERT INTO LeafRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (:C, :Job, :Item, 1, :Value)"),
                       {{"C", Client}, {"Job", job}, {"Item", item}, {"Value", value, ftFloat}});
        return job;
    }
    // Holds 0 until SetUp has read the current client, so rows must not be written from a
    // constructor.
    int Client = 0;
};
