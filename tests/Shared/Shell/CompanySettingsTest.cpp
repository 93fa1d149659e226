// The firm switches found from the client's name and the stock-movement notice settings.

#include "Shared/Shell/CompanySettings.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Both sets of flags are program-wide, so TearDown puts them back to their defaults for the tests
// that follow.
class CompanySettings : public DatasetFixture {
protected:
    void TearDown() override
    {
        ProgramFlags = TProgramFlags();
        EditionFlags = TEditionFlags();
        DatasetFixture::TearDown();
    }
    void Client(const QString& name)
    {
        // Emptied first so that the new row with ID 1 is the only client whose name can be found.
        Exec(QStringLiteral("DELETE FROM ClientBudget"), QStringLiteral("TAVCBLocal"));
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName) VALUES (1, '%1')").arg(name), QStringLiteral("TAVCBLocal"));
    }
};

} // namespace

TEST_F(CompanySettings, FirmsAreFoundInTheClientsNameAndKelmUsesItsNotices)
{
    EditionFlags.LivestockInUse = true;
    struct Case {
        const char* name;
        bool kelm, tarsen, ketter, plexa;
    };
    // The firm's name is found inside a longer one and in capitals, as in the first case. Each
    // name turns on its own switch and leaves the other three off.
    for (const Case c : {Case{"Riverside THE KELM PASTORAL COMPANY", true, false, false, false},
                         Case{"Ketter Norlan Farms", false, false, true, false}, Case{"Plexa Ag", false, false, false, true},
                         Case{"Tarsen Grains Pty", false, true, false, false}}) {
        // Starts each case with all switches off, since the Tarsen Grains switch would otherwise
        // stay on once set.
        ProgramFlags = TProgramFlags();
        Client(QString::fromLatin1(c.name));
        SetCompanySettings(0);
        EXPECT_EQ(ProgramFlags.KelmCompanyFlag, c.kelm) << c.name;
        EXPECT_EQ(ProgramFlags.TarsenGrainsCompanyFlag, c.tarsen) << c.name;
        EXPECT_EQ(ProgramFlags.KetterNorlanCompanyFlag, c.ketter) << c.name;
        EXPECT_EQ(ProgramFlags.PlexaCompanyFlag, c.plexa) << c.name;
    }

    // Kelm: the notice keeps its own names and the station's livestock options are stored on.
    Client(QStringLiteral("Kelm Pastoral Company"));
    SetCompanySettings(0);
    EXPECT_EQ(ProgramFlags.LSLongSAN, QStringLiteral("Stock Advice Notice"));
    EXPECT_EQ(ProgramFlags.LSShortSAN, QStringLiteral("SAN"));
    EXPECT_TRUE(ProgramFlags.CattleStation);
    // The default asked for is false, so true can only come from a stored value.
    EXPECT_TRUE(GetConfigBoolean(clSystem, QStringLiteral("LSAgistAway"), false));

    // Tarsen Grains stays on once found; other firms follow the name.
    ProgramFlags.TarsenGrainsCompanyFlag = true;
    Client(QStringLiteral("Someone Else"));
    SetCompanySettings(0);
    EXPECT_TRUE(ProgramFlags.TarsenGrainsCompanyFlag);
    // The switch was on from the Kelm client above, so the new name has turned it off, and the
    // notice has gone back to its general name.
    EXPECT_FALSE(ProgramFlags.KelmCompanyFlag);
    EXPECT_EQ(ProgramFlags.LSLongSAN, QStringLiteral("Stock Movement Advice"));

    // The crop-diary edition has no Kelm features; without lookups nothing is read.
    EditionFlags.CropDiaryEdition = true;
    Client(QStringLiteral("Kelm Pastoral Company"));
    // A text that no firm uses, so that any write to the notice's name would show.
    ProgramFlags.LSLongSAN = QStringLiteral("unchanged");
    SetCompanySettings(scsoNoConfigFilerLookups);
    EXPECT_FALSE(ProgramFlags.KelmCompanyFlag);
    EXPECT_EQ(ProgramFlags.LSLongSAN, QStringLiteral("unchanged"));
    // The names come joined by a comma and a space, and no options at all give None instead of an
    // empty text.
    EXPECT_EQ(CompanySettingsOptionsText(scsoOverride | scsoNoConfigFilerLookups), QStringLiteral("scsoOverride, scsoNoConfigFilerLookups"));
    EXPECT_EQ(CompanySettingsOptionsText(0), QStringLiteral("None"));
}
