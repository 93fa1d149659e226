// The animal view's columns: fixed captions both ways, the columns dropped and hidden by country and
// programme, and captions from the columns' settings.

#include "Animals/sa_Columns.h"
#include "tests/Animals/AnimalsFixture.h"

#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"

#include <gtest/gtest.h>

namespace {

class AnimalColumns : public AnimalsFixture {
protected:
    static QStringList Names(const QList<TAnimalColumn>& columns)
    {
        QStringList names;
        for (const TAnimalColumn& c : columns)
            names << c.FieldName.toLower();
        return names;
    }
};

} // namespace

TEST_F(AnimalColumns, FixedCaptions)
{
    EXPECT_EQ(GetAnimalColumnCaption(QStringLiteral("SIREVID"), QStringLiteral("other"), false), QStringLiteral("Sire~Visual ID"));
    EXPECT_EQ(GetAnimalColumnCaption(QStringLiteral("SIREVID"), QStringLiteral("other"), true), QStringLiteral("Sire Visual ID"));
    EXPECT_EQ(GetAnimalColumnCaption(QStringLiteral("Tally"), QStringLiteral("Head"), false), QStringLiteral("Head"));
    EXPECT_EQ(GetAnimalColumnCaption(QStringLiteral("Tally"), QString(), false), QStringLiteral("Tally"));
    EXPECT_EQ(GetFixedColumnFieldName(QStringLiteral("external~animal")), QStringLiteral("offfarm"));
    EXPECT_EQ(GetFixedColumnFieldName(QStringLiteral("Weight")), QStringLiteral("Weight"));
    EditionFlags.SqlServerEdition = false;
    EXPECT_FALSE(IsFixedAnimalColumn(QStringLiteral("VIDTag")));
    EXPECT_TRUE(IsFixedAnimalColumn(QStringLiteral("BREEDNAME")));
    EditionFlags.SqlServerEdition = true;
    EXPECT_TRUE(IsFixedAnimalColumn(QStringLiteral("VIDTag")));
    EditionFlags.SqlServerEdition = false;
    QStringList captions;
    AddFixedColumnCaptions(captions);
    EXPECT_EQ(captions.size(), 13);
    EXPECT_EQ(captions.at(4), QStringLiteral("External Animal"));
}

// Internal columns are dropped; the SIL flock columns only outside New Zealand; BreedplanFateCode
// without the programme; a column whose setting says "False" is left out once settings apply, and a
// caption of a setting finds its column.
TEST_F(AnimalColumns, TheColumnList)
{
    ProgramOptions.SA_BreedPlan = false;
    QStringList names = Names(LoadAnimalFieldList(false));
    for (const char* dropped : {"clientid", "animalid", "mobid", "pdkid", "breedplanfatecode", "birthsilflockid", "flockcode", "vidtag"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(dropped))) << dropped;
    for (const char* kept : {"visualid", "sex", "mobcode", "pdk", "status"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(kept))) << kept;
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("LT_FlockCode"), QString()), QStringLiteral("FlockCode"));

    ProgramOptions.SA_BreedPlan = true;
    EXPECT_TRUE(Names(LoadAnimalFieldList(false)).contains(QStringLiteral("breedplanfatecode")));
    ProgramOptions.SA_BreedPlan = false;

    SetConfigStringMultiple(clSystem, QStringLiteral("LT_MobCode"), QStringLiteral("Mob~Code"), QStringLiteral("True"), QString(), QString(), QString());
    SetConfigStringMultiple(clSystem, QStringLiteral("LT_Pdk"), QStringLiteral("Paddock"), QStringLiteral("False"), QString(), QString(), QString());
    const QList<TAnimalColumn> shown = LoadAnimalFieldList(true);
    EXPECT_FALSE(Names(shown).contains(QStringLiteral("pdk")));
    EXPECT_EQ(GetAnimalColumnByCaption(QStringLiteral("Mob Code"), shown), QStringLiteral("MobCode"));
    EXPECT_EQ(GetAnimalColumnByCaption(QStringLiteral("mob~code"), shown), QStringLiteral("MobCode"));
    EXPECT_EQ(GetAnimalColumnByCaption(QStringLiteral("Primary Breed"), shown), QStringLiteral("BREEDID"));
    EXPECT_EQ(GetAnimalColumnByCaption(QStringLiteral("Unknown"), shown), QStringLiteral("Unknown"));
}

// A column hidden by default (the herd code) is written hidden once; once the user shows it under a
// caption of their own, every list keeps it under that caption, and the next load does not hide it
// again. The page that offers the choice lists the hidden columns too.
TEST_F(AnimalColumns, ADefaultHiddenColumnShownByTheUserStaysShown)
{
    EXPECT_FALSE(Names(LoadAnimalFieldList(false)).contains(QStringLiteral("herdcode")));
    QString shown, v3, v4, v5;
    EXPECT_EQ(GetConfigStringMultiple(clSystem, QStringLiteral("LT_HerdCode"), QString(), shown, v3, v4, v5), QStringLiteral("HerdCode"));
    EXPECT_EQ(shown, QStringLiteral("False"));
    const QStringList offered = Names(LoadAnimalFieldList(false, true));
    for (const char* name : {"herdcode", "yearborn", "flockcode"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(name))) << name;

    SetConfigStringMultiple(clSystem, QStringLiteral("LT_HerdCode"), QStringLiteral("Herd~Code"), QStringLiteral("True"), QString(), QString(), QString());
    EXPECT_TRUE(Names(LoadAnimalFieldList(false)).contains(QStringLiteral("herdcode")));
    const QList<TAnimalColumn> applied = LoadAnimalFieldList(true);
    EXPECT_TRUE(Names(applied).contains(QStringLiteral("herdcode")));
    EXPECT_FALSE(Names(applied).contains(QStringLiteral("yearborn")));
    EXPECT_EQ(GetAnimalColumnByCaption(QStringLiteral("Herd Code"), applied), QStringLiteral("HerdCode"));
    EXPECT_EQ(GetConfigStringMultiple(clSystem, QStringLiteral("LT_HerdCode"), QString(), shown, v3, v4, v5), QStringLiteral("Herd~Code"));
    EXPECT_EQ(shown, QStringLiteral("True"));
}
