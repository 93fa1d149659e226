// The chemical database's routines without a window: type letters and filter conditions, the last
// data source, conditions put into SQL text, names in a readable case, small numbers and texts, form
// places brought onto the screen, the version panel's text and the web addresses opened.

#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/ChemDBLink.h"

#include <gtest/gtest.h>

TEST(ChemDBFilters, LettersGiveTheirTypesAndConditions)
{
    struct Case {
        const char* letters;
        int set;
    };
    for (const Case c : {Case{"hif", 56}, Case{"", 1}, Case{"xyq", 1}, Case{"DRHIFWAOSNTGZVE", 65534}})
        EXPECT_EQ(int(GetChemDBChemicalTypesForConsumableTypes(QString::fromLatin1(c.letters))), c.set) << c.letters;
    // All fifteen letters: fifteen terms, each on the table, in one pair of brackets.
    const QString all = GetConsumableTypesSQLWhere(65534, QStringLiteral("ChemDB_PRODUCT"));
    EXPECT_EQ(all.count(QStringLiteral("(ChemDB_PRODUCT.CHEMTYPE = '")), 15) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral(" OR ")), 14);
    EXPECT_TRUE(all.startsWith(QStringLiteral("((ChemDB_PRODUCT.CHEMTYPE = 'D')")) && all.endsWith(QStringLiteral("(ChemDB_PRODUCT.CHEMTYPE = 'E'))")));
    EXPECT_EQ(GetCompanyCodesSQLWhere(ChemDB::ccTendro | ChemDB::ccInfoPest, QStringLiteral("ChemDB_Product")),
              QStringLiteral("((ChemDB_Product.CompanyCode = 'Tendro') OR (ChemDB_Product.CompanyCode = 'InfoPest'))"));
    EXPECT_EQ(GetConsumableTypesSQLWhere(8, QString()), QStringLiteral("((CHEMTYPE = 'H'))"));
    // A set holding Any, or an empty one, adds nothing.
    for (int codes : {0, ChemDB::ccAny, ChemDB::ccAny | ChemDB::ccTendro})
        EXPECT_TRUE(GetCompanyCodesSQLWhere(codes, QStringLiteral("P")).isEmpty()) << codes;
    EXPECT_TRUE(GetIndustryTypesSQLWhere(ChemDB::itAny | ChemDB::itViticulture, QStringLiteral("P")).isEmpty());
    EXPECT_EQ(GetIndustryTypesSQLWhere(ChemDB::itViticulture, QStringLiteral("P")), QStringLiteral("((P.INDUSTRYTYPE = 'V'))"));
}

TEST(ChemDBFilters, LastDataSourceIsTheLowestOfTheSet)
{
    struct Case {
        int codes;
        TChemDBCompanyCode last;
    };
    for (const Case c : {Case{ChemDB::ccTendro | ChemDB::ccInfoPest, cdccTendro}, Case{0, cdccAny}, Case{ChemDB::ccInfoPest, cdccInfoPest}}) {
        gCompanyCodes = c.codes;
        EXPECT_EQ(ChemDB_GetLastSelectedCompanyCode(), c.last) << c.codes;
    }
    gCompanyCodes = 0;
    EXPECT_EQ(ChemDB_GetCompanyCodeForCompanyName(QStringLiteral("infopest")), cdccInfoPest);
    EXPECT_THROW(ChemDB_GetCompanyCodeForCompanyName(QStringLiteral("Elsewhere")), Exception);
    EXPECT_EQ(GetChemDBTargetNameForTargetType(cdttLBAM), QStringLiteral("Lightbrown Apple Moth"));
    EXPECT_EQ(ChemDB::GetConsumableTypeDescriptionForChemType(QStringLiteral("v")), QStringLiteral("Veterinary Treatment"));
}

TEST(ChemDBSqlText, ConditionsGoBeforeGroupingAndOrder)
{
    struct Case {
        const char* sql;
        const char* condition;
        const char* result;
    };
    const Case cases[] = {
        {"select a from t where x=1 order by a", "b=2", "SELECT A FROM T WHERE ( X=1 ) AND  (b=2) ORDER BY A"},
        {"select a from t", "b=2", "SELECT A FROM T WHERE  (b=2)"},
        {"select a, count(*) from t group by a order by a", "b=2", "SELECT A, COUNT(*) FROM T  WHERE  (b=2) GROUP BY A  ORDER BY A"},
        {"select a from t;", "b=2", "SELECT A FROM T  WHERE  (b=2)"},
        {"", "b=2", ""},
    };
    for (const Case& c : cases) {
        QString sql = QString::fromLatin1(c.sql);
        ChemDB::InsertSQLWhere(sql, QString::fromLatin1(c.condition));
        EXPECT_EQ(sql, QString::fromLatin1(c.result)) << c.sql;
    }
    // Quoting is for captions: an apostrophe gives double quotes, both kinds are refused.
    EXPECT_EQ(ChemDB::Quote(QStringLiteral("O'Brien")), QStringLiteral("\"O'Brien\""));
    EXPECT_EQ(ChemDB::Quote(QStringLiteral("Plain")), QStringLiteral("'Plain'"));
    EXPECT_THROW(ChemDB::Quote(QStringLiteral("O'Brien \"Oil\"")), Exception);
}

TEST(ChemDBText, ImportedNamesInAReadableCase)
{
    struct Case {
        const char* raw;
        const char* shown;
    };
    for (const Case c : {Case{"ACME CO PTY LTD", "Acme Co. Pty Ltd"}, Case{"WIDGET OI", "Widget Oil"}, Case{"SPRAY OIL 10 L", "Spray Oil 10 L"},
                         Case{"O'BRIEN", "O'brien"}, Case{"GREENLEAF SUPER HERBICIDE", "Greenleaf Super Herbicide"}, Case{"XYZ 500 EC", "XYZ 500 EC"},
                         Case{"4 FARMERS GLYPHOSATE", "4Farmers Glyphosate"}, Case{"OI AT START", "Oi at Start"}, Case{"mg PER LITRE", "Mg Per Litre"}})
        EXPECT_EQ(ChemDB::StrProperTextWithKnownWords(QString::fromLatin1(c.raw)), QString::fromLatin1(c.shown)) << c.raw;
}

TEST(ChemDBText, SmallTextsAndNumbers)
{
    EXPECT_EQ(ChemDB::SafeDiv(5, 0), 0.0);
    EXPECT_EQ(ChemDB::SafeDiv(5, 2), 2.5);
    for (const char* empty : {"", "\""})
        EXPECT_EQ(ChemDB::RemoveQuotes(QString::fromLatin1(empty)), QString()) << empty;
    EXPECT_EQ(ChemDB::RemoveQuotes(QStringLiteral("\"Quoted\"")), QStringLiteral("Quoted"));
    EXPECT_EQ(ChemDB::SplitText(QStringLiteral("Name = Value"), QStringLiteral(" = "), true), QStringLiteral("Name"));
    EXPECT_EQ(ChemDB::SplitText(QStringLiteral("Name = Value"), QStringLiteral(" = "), false), QStringLiteral("Value"));
    for (bool before : {true, false})
        EXPECT_EQ(ChemDB::SplitText(QStringLiteral("Name"), QStringLiteral("|"), before), QString());
    EXPECT_EQ(ChemDB::FormatDateWithGetDayExtension(EncodeDate(2007, 5, 21), QStringLiteral("d"), QStringLiteral("mmm"), QStringLiteral("yyyy")),
              QStringLiteral("21st. May 2007"));
}

TEST(ChemDBFormPlaces, StoredPlacesComeBackOntoTheScreen)
{
    struct Case {
        const char* stored;
        bool read;
        int left, top, width, height;
    };
    const QSize screen(1600, 1000);
    const Case cases[] = {
        {"False,-500,30,400,300", true, 20, 30, 400, 300},
        {"False,100,2000,400,300", true, 100, 20, 400, 300},
        {"True,x,y,5000,300", true, 0, 50, 1600, 300},
        {"False,10,10", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ChemDB::TFormLayout layout;
        ASSERT_EQ(ChemDB::ReadFormLayout(QString::fromLatin1(c.stored), screen, layout), c.read) << c.stored;
        if (!c.read)
            continue;
        EXPECT_EQ(QRect(layout.Left, layout.Top, layout.Width, layout.Height), QRect(c.left, c.top, c.width, c.height)) << c.stored;
    }
}

TEST(ChemDBVersion, PanelSaysHowOldTheDataIs)
{
    const TDateTime now = EncodeDate(2026, 6, 15);
    const auto hint = [&](int monthsOld) { return ChemDBVersionText(QStringLiteral("InfoPest"), true, IncMonth(now, -monthsOld), now).Hint; };
    EXPECT_TRUE(hint(5).endsWith(QStringLiteral("\r\nData may be out of date. Please contact InfoPest for the latest version."))) << hint(5).toStdString();
    EXPECT_TRUE(hint(3).endsWith(QStringLiteral("\r\nThis version is up to date."))) << hint(3).toStdString();
    EXPECT_EQ(ChemDBVersionText(QStringLiteral("InfoPest"), true, EncodeDate(2026, 1, 15), now).Text, QStringLiteral("InfoPest Version : 15th. Jan 2026"));
    EXPECT_EQ(ChemDBVersionText(QStringLiteral("InfoPest"), false, 0, now).Text, QStringLiteral("InfoPest Version : <Not Available>"));
    EXPECT_TRUE(ChemDBVersionText(QStringLiteral("Tendro"), true, now, now).Hint.endsWith(QStringLiteral("Click to check if an update is available.")));
}

TEST(ChemDBWebAddresses, OnlyWebAndMailAddressesOpen)
{
    QList<QUrl> opened;
    ChemDB::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    struct Case {
        const char* address;
        bool opens;
    };
    for (const Case c : {Case{"https://example.com/a", true}, Case{"http://example.com", true}, Case{"www.example.com", true},
                         Case{"mailto:sales@example.com", true}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                         Case{"/usr/bin/xterm", false}, Case{"", false}, Case{"smb://server/share", false}})
        EXPECT_EQ(ChemDB::OpenWebAddress(QString::fromLatin1(c.address)), c.opens) << c.address;
    EXPECT_EQ(opened.size(), 4);
    ChemDB::SetUrlOpener(nullptr);
    // The registration code is a query value of the registry's page, encoded.
    EXPECT_TRUE(ChemDBRegistryAddress(QStringLiteral(" 12&3 ")).endsWith(QStringLiteral("/PubcrisWebClient/details.do?view=general&pcode=12%263")))
        << ChemDBRegistryAddress(QStringLiteral("12&3")).toStdString();
}
