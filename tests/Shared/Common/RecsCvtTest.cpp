// The record-type mapping in both directions, its captions and the datasets it closes.

#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Records every dialog and answers it with its default button.
class Recorder : public TModalHandler {
public:
    // Takes over as the program's dialog handler for the object's lifetime and remembers the one
    // it replaced. Recorders that overlap must therefore end in reverse order, or a handler that
    // is already gone would be put back.
    Recorder() { FOld = SetModalHandler(this); }
    ~Recorder() override { SetModalHandler(FOld); }
    TModalResult Execute(TModalRequest& request) override
    {
        // Caption and text are joined into one string, so a test can compare a whole dialog at
        // once.
        Shown << request.Caption + QStringLiteral(" | ") + request.Text;
        // Answering at once keeps an error box from stopping the test run to wait for a user.
        return request.DefaultResult;
    }
    // One entry for each dialog, in the order shown; nothing clears it during a test, so the
    // counts in a test add up.
    QStringList Shown;

private:
    TModalHandler* FOld = nullptr;
};

// One record kind with the results expected from the three lookups. A missing value means
// something different in each column: no table raises an exception, no activity gives -1 and shows
// a dialog, and no caption gives "Unknown Recs (n)".
struct TypeRow {
    int recsID;
    const char* table; // nullptr: none
    // The -1 is compared directly with what GetActivityIDForRecsID returns. 0 is a real activity,
    // that of type 2, so tests for "none" must ask for less than 0.
    int activity;      // -1: none
    const char* caption;
};

// The whole vocabulary of record kinds; captions of 9, 32 and 38 as they read with every flag off.
const TypeRow Types[] = {
    {2, nullptr, 0, "Area Selection"},
    {3, "ChemRecs", 3, "Chemical Applications"},
    {4, "IrriRecs", 11, "Irrigation"},
    {5, "FertRecs", 7, "Fertiliser Applications"},
    {6, "ManuRecs", 9, "Manual Tasks"},
    {7, "HarvRecs", 14, "Harvest Delivery"},
    {8, "HarvRecsOther", -1, nullptr},
    {9, "CropRecs", 15, "Seeding and Planting"},
    {10, "MachRecs", 12, "Machinery Operations"},
    {11, "HarvRecsOther", 8, "Fodder Production"},
    {12, "HarvRecsOther", 10, "Hay Production"},
    {13, "HarvRecsOther", 1, "Straw Production"},
    {14, "SundRecs", 16, "Sundries Consumed"},
    {15, "CMonRecs", 18, "Crop Monitoring"},
    {16, "CMonRecs", 17, "Weed Counts"},
    {17, "CMonRecs", 6, "Disease and Pest Counts"},
    {18, "CottRecs", -1, "Cotton"},
    {19, "CMonRecs", 20, "Yield Estimates"},
    {20, "PastureRecs", 27, "Pasture Monitoring"},
    {21, "DiseaseAssessmentRecs", 28, "Disease Assessments"},
    {22, "CMonRecs", 29, "Contaminants Monitoring"},
    {23, "vetrecs", 1158, "Veterinary Treatments"},
    {24, "movrecs", 1153, "Livestock Movements"},
    {25, "salrecs", 1160, "Livestock Sales"},
    {26, "pchrecs", 1161, "Livestock Purchases"},
    {27, "matrecs", 1157, "Mating Records"},
    {28, "agtrecs", 1168, "Agistment (in/out)"},
    {29, "prgrecs", 1171, "Pregnancy Tests"},
    {30, "bthrecs", 1162, "Livestock Births"},
    {31, "harrecs", 1159, "Livestock Production"},
    {32, "trnrecs", 1166, "Mob Transfers"},
    {33, "numrecs", 1154, "Alter Mob Numbers"},
    {34, "attrecs", -1, "Adjust Mob Attributes"},
    {35, "suprecs", 1163, "Supplementary Feed"},
    {36, "agtreturnrecs", 1173, "Agistments Return"},
    {37, "agtawayrecs", 1172, "Agistments Away"},
    {38, "kelmgrpsalesrecs", 1174, "Group Transfer"},
    {39, "pdkrecs", -1, "Mob Paddock Total"},
    {40, "splitrecs", 1176, "Split and Join Mobs"},
    {41, "groupnamechangerecs", 1177, "Mob Group Name Change"},
    {42, "srreclassrecs", -1, "Stock Return Reclass"},
    {43, "errorrecs", -1, "Livestock Tally Errors"},
    {44, "attrecs", -1, "Mob Attributes"},
    {45, "shearingrecs", 1182, "Shearing and Crutching"},
    {46, nullptr, 1183, "Agistment Event"},
    {47, nullptr, 1184, "Accept Transfer"},
    {48, "weaningrecs", 1186, "Weanings"},
    {49, nullptr, 1187, "Accept Agistment"},
};

// The captions read global flags, so both sets are put back to their defaults before and after a
// test; a test may then switch flags on without undoing it. The recorder is a member, so it is in
// place before SetUp runs and starts empty for every test.
class RecsCvtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
    }
    Recorder Dialogs;
};

} // namespace

TEST_F(RecsCvtTest, TypeToTableActivityAndCaption)
{
    for (const TypeRow& t : Types) {
        if (t.table) {
            EXPECT_EQ(GetTableNameForRecsID(t.recsID).toStdString(), t.table) << t.recsID;
        } else {
            // Types 2, 46, 47 and 49 have no table of their own, and asking for one is an error
            // instead of an empty name.
            EXPECT_THROW(GetTableNameForRecsID(t.recsID), Exception) << t.recsID;
        }
        // For a type without an activity this call also shows an error box, which the recorder
        // collects for the count below.
        EXPECT_EQ(GetActivityIDForRecsID(t.recsID), t.activity) << t.recsID;
        // Comparing as std::string gives readable failure output. For type 8 the expected text
        // becomes "Unknown Recs (8)".
        EXPECT_EQ(GetCaptionForRecsID(t.recsID).toStdString(), t.caption ? std::string(t.caption) : "Unknown Recs (" + std::to_string(t.recsID) + ")")
            << t.recsID;
    }
    // Types without an activity each showed the error box once.
    int withoutActivity = 0;
    for (const TypeRow& t : Types)
        withoutActivity += t.activity < 0 ? 1 : 0;
    // Seven rows have no activity: 8, 18, 34, 39, 42, 43 and 44. An equal count also proves that
    // the table and caption lookups showed no dialog.
    EXPECT_EQ(Dialogs.Shown.size(), withoutActivity);
    // The rows are in ascending order, so type 8 is the first without an activity.
    EXPECT_EQ(Dialogs.Shown.first().toStdString(), "RecsCVT.GetActivityIDForRecsID() | Error\n\nUnknown ActivityID for RecsID 8");

    // Numbers on both sides of the known range of 2 to 49. The table lookup raises an exception
    // for them, while the caption lookup still answers with a text that holds the number.
    for (int none : {0, 1, 50, 51, -1}) {
        try {
            GetTableNameForRecsID(none);
            // Reached when the call raised nothing. The try block is used instead of EXPECT_THROW
            // because the message is checked too.
            ADD_FAILURE() << "no error for " << none;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("RecsCVT.GetTableNameForRecsID() : Unknown RecsID %1").arg(none));
        }
        EXPECT_EQ(GetCaptionForRecsID(none), QStringLiteral("Unknown Recs (%1)").arg(none));
    }
}

TEST_F(RecsCvtTest, TableAndActivityBackToType)
{
    // Every activity of the table maps back to its type.
    for (const TypeRow& t : Types) {
        if (t.activity >= 0) {
            // This works as a round trip because no activity number appears twice in the table.
            // The quiet argument is left out, so an unknown activity would also show up as a
            // dialog in the check further down.
            EXPECT_EQ(GetRecsIDForActivityID(t.activity), t.recsID) << t.activity;
        }
    }
    // Activities listed under another type or none of their own.
    struct Extra {
        // Several activities may lead to one type, so the way back from the type does not return
        // them: 1165 gives type 32, whose own activity is 1166.
        int activity;
        int recsID;
    };
    for (const Extra e : {Extra{21, 1}, Extra{22, 1}, Extra{23, 1}, Extra{24, 1}, Extra{25, 1}, Extra{26, 1}, Extra{1155, 44},
                          Extra{1169, 44}, Extra{1170, 44}, Extra{1181, 44}, Extra{1156, 28}, Extra{1165, 32}, Extra{1167, 24},
                          Extra{1175, 33}, Extra{1185, 33}, Extra{1178, 42}})
        EXPECT_EQ(GetRecsIDForActivityID(e.activity, true), e.recsID) << e.activity;
    // Covers the round trip above as well, whose lookups were not quiet.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    // An unknown activity gives type 1 either way; the second argument only decides whether the
    // error box appears. A result of 1 is no proof of an error, since 21 to 26 are listed with it.
    EXPECT_EQ(GetRecsIDForActivityID(999, true), 1);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << "quiet";
    EXPECT_EQ(GetRecsIDForActivityID(999), 1);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].toStdString(), "RecsCVT.GetRecsIDForActivityID() | Error\n\nUnknown RecsID for ActivityID 999");

    // Table and component names, in any case.
    struct Named {
        const char* name;
        int recsID;
    };
    // Component names can tell apart types that share a table: HayRecs is 12 and StrawRecs 13,
    // though both are stored in HarvRecsOther. The shared names HarvRecsOther and CMonRecs fit
    // several types and give 1, as unknown and empty names do. AttRecs gives 44, not 34.
    const Named names[] = {
        {"ChemRecs", 3},     {"CHEMRECS", 3},       {"chemrecs", 3},     {"IrriRecs", 4},        {"FertRecs", 5},
        {"MachRecs", 10},    {"ManuRecs", 6},       {"HarvRecs", 7},     {"CottRecs", 18},       {"CropRecs", 9},
        {"SundRecs", 14},    {"HayRecs", 12},       {"StrawRecs", 13},   {"FoddRecs", 11},       {"CObsRecs", 15},
        {"WeedRecs", 16},    {"PestRecs", 17},      {"HarvOtherRecs", 8}, {"YieldEstRecs", 19},  {"PastureRecs", 20},
        {"DiseaseAssessmentRecs", 21}, {"ContaminantsRecs", 22}, {"LSErrorRecs", 43}, {"PdkRecs", 39}, {"MovRecs", 24},
        {"NumRecs", 33},     {"AttRecs", 44},       {"VetRecs", 23},     {"AgtRecs", 28},        {"MatRecs", 27},
        {"HarRecs", 31},     {"SalRecs", 25},       {"PchRecs", 26},     {"PrgRecs", 29},        {"BthRecs", 30},
        {"SupRecs", 35},     {"TrnRecs", 32},       {"SplitRecs", 40},   {"GroupNameChangeRecs", 41}, {"AgtAwayRecs", 37},
        {"AgtReturnRecs", 36}, {"KelmGrpSalesRecs", 38}, {"SRReclassRecs", 42}, {"ShearingRecs", 45}, {"WeaningRecs", 48},
        {"CMonRecs", 1},     {"HarvRecsOther", 1},  {"Farms", 1},        {"", 1},
    };
    for (const Named& n : names) {
        EXPECT_EQ(GetRecsIDForTableName(QString::fromUtf8(n.name)), n.recsID) << n.name;
        // The second argument leaves the result as it is, also for the names that end at 1.
        EXPECT_EQ(GetRecsIDForTableName(QString::fromUtf8(n.name), false), n.recsID) << n.name;
    }

    // These lookups go through the record type: 1155 belongs to type 44, whose table is attrecs.
    EXPECT_EQ(GetTableNameForActivityID(1155), QStringLiteral("attrecs"));
    // Activity 21 leads to type 1, which has no table, so the exception of the table lookup comes
    // through.
    EXPECT_THROW(GetTableNameForActivityID(21), Exception);
    EXPECT_EQ(GetActivityIDForTableName(QStringLiteral("VETRECS")), 1158);
    EXPECT_EQ(GetCaptionForTableName(QStringLiteral("weedrecs")), QStringLiteral("Weed Counts"));
    EXPECT_EQ(GetCaptionForActivityID(1172), QStringLiteral("Agistments Away"));
}

TEST_F(RecsCvtTest, CaptionsThatDependOnTheEditionOrTheFirm)
{
    EditionFlags.UseViticulture = true;
    EXPECT_EQ(GetCaptionForRecsID(9), QStringLiteral("Planting"));
    // The transfer wording goes with the farming company's features, not with the other firms'.
    ProgramFlags.KelmCompanyFlag = true;
    // Both flags stay on for the rest of the test, so the later checks show that they do not get
    // in the way of the third one.
    ProgramFlags.TarsenGrainsCompanyFlag = true;
    EXPECT_EQ(GetCaptionForRecsID(32), QStringLiteral("Mob Transfers"));
    EXPECT_EQ(GetCaptionForRecsID(38), QStringLiteral("Group Transfer"));
    ProgramFlags.OrvaneCompanyFlag = true;
    // The third flag renames a pair: type 32 becomes the incoming side and type 38 the outgoing
    // one.
    EXPECT_EQ(GetCaptionForRecsID(32), QStringLiteral("Stock Transfers In"));
    EXPECT_EQ(GetCaptionForRecsID(38), QStringLiteral("Stock Transfers Out"));
    // Activity 1165 reaches the same caption through type 32, so the flag works for lookups by
    // activity too.
    EXPECT_EQ(GetCaptionForActivityID(1165), QStringLiteral("Stock Transfers In"));
}

TEST_F(RecsCvtTest, TableListsOfSeveralTypes)
{
    // Four types share this table, and it is listed once; a caller that runs a statement per table
    // would otherwise repeat it.
    EXPECT_EQ(GetTableNamesForRecsIDs({11, 12, 13, 8}), QStringList{QStringLiteral("HarvRecsOther")});
    // The result does not follow the order of the request: type 3 comes first, then 14, then 15.
    // Types 0, 2 and 46 have no table and are skipped without an error, and 17 adds nothing
    // because 15 already brought CMonRecs.
    EXPECT_EQ(GetTableNamesForRecsIDs({14, 3, 0, 2, 46, 15, 17}),
              (QStringList{QStringLiteral("ChemRecs"), QStringLiteral("SundRecs"), QStringLiteral("CMonRecs")}));
    EXPECT_EQ(GetTableNamesForRecsIDs({34, 44}), QStringList{QStringLiteral("attrecs")});
    EXPECT_TRUE(GetTableNamesForRecsIDs({}).isEmpty());
    // These four tables belong to none of the record types listed above, so they have a list of
    // their own.
    EXPECT_EQ(GetTestRecsTableNames(),
              (QStringList{QStringLiteral("SoilRecs"), QStringLiteral("SapRecs"), QStringLiteral("LeafRecs"), QStringLiteral("NutrientRecs")}));
}

TEST_F(RecsCvtTest, DatasetsOfTheDataModules)
{
    // Without the modules nothing is closed and nothing fails.
    EXPECT_NO_THROW(CloseDatasetForRecsID(3));
    // Fetching a dataset needs the module and fails without it, unlike closing one.
    EXPECT_THROW(GetDatasetForRecsID(3), Exception);

    // The three stand for the data modules. Each owns the tables created with it as owner and
    // frees them when it goes out of scope.
    TComponent recs;
    TComponent livestock;
    TComponent direct;
    const char* recsNames[] = {"ChemRecs", "FoddRecs", "StrawRecs", "HayRecs", "CObsRecs"};
    for (const char* name : recsNames) {
        auto* t = new TMemTable(&recs);
        t->SetName(QString::fromLatin1(name));
        t->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        // Leaves the table open, which the closing checks below rely on. It needs the field
        // defined just before.
        t->CreateTable();
    }
    auto* attributes = new TMemTable(&livestock);
    attributes->SetName(QStringLiteral("AttRecs"));
    attributes->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    attributes->CreateTable();
    // Has the same name as the table in the first module but another owner, so the pointer
    // returned later tells which module was searched. It gets no fields because only its identity
    // matters.
    auto* chemDirect = new TMemTable(&direct);
    chemDirect->SetName(QStringLiteral("ChemRecs"));
    // The modules are registered by name as plain pointers to local objects, so they have to be
    // taken out again before this function ends.
    SetGlobalDataModule(QStringLiteral("TRecs"), &recs);
    SetGlobalDataModule(QStringLiteral("TLSData"), &livestock);
    SetGlobalDataModule(QStringLiteral("TDirect"), &direct);

    // Looks in the first module only, and the name must exist there, because the result of the
    // cast is used without a check.
    auto active = [&](const char* name) { return dynamic_cast<TDataSet*>(recs.FindComponent(QString::fromLatin1(name)))->Active(); };
    // Type 22 does have a table, CMonRecs, but closing it must leave CObsRecs open even though
    // that dataset's type uses the same table.
    CloseDatasetForRecsID(22); // a type without a dataset
    // Type 8 stands for the whole shared table, so the datasets of types 11, 12 and 13 are closed
    // together.
    CloseDatasetForRecsID(8);  // three datasets
    EXPECT_FALSE(active("FoddRecs"));
    EXPECT_FALSE(active("StrawRecs"));
    EXPECT_FALSE(active("HayRecs"));
    EXPECT_TRUE(active("ChemRecs"));
    EXPECT_TRUE(active("CObsRecs"));
    // Activity 18 leads to type 15 and so to CObsRecs.
    CloseDatasetForActivityID(18);
    EXPECT_FALSE(active("CObsRecs"));
    // Activity 1155 leads to type 44, whose dataset sits in the livestock module instead of the
    // first one.
    CloseDatasetForActivityID(1155);
    EXPECT_FALSE(attributes->Active());

    // Fetching looks in the direct module: the table returned is that one, not the open ChemRecs
    // of the first module.
    EXPECT_EQ(GetDatasetForRecsID(3), chemDirect);
    try {
        GetDatasetForRecsID(4);
        ADD_FAILURE() << "no error for a dataset the module lacks";
    } catch (const Exception& e) {
        // The message names the table that was looked for, so the type number does not have to be
        // looked up by hand.
        EXPECT_EQ(e.Message(), QStringLiteral("RecsCVT.GetDatasetForRecsID() : No dataset found in dbDirect for IrriRecs"));
    }
    // The registered pointers are cleared while the three components still exist; left in place,
    // they would point at dead stack objects in later tests.
    SetGlobalDataModule(QStringLiteral("TRecs"), nullptr);
    SetGlobalDataModule(QStringLiteral("TLSData"), nullptr);
    SetGlobalDataModule(QStringLiteral("TDirect"), nullptr);
}
