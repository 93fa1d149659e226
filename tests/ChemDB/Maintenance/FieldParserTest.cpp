// What the imports read from the outside sources' texts.

#include "ChemDB/ChemDBFieldParser.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using namespace ChemDB;

QString Text(const Variant& v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

TEST(FieldParser, ChemicalType)
{
    struct Case {
        const char* Field;
        const char* Text;
        const char* Second;
        const char* Type;
    };
    const Case cases[] = {
        {"Product_GR", "IK", "", "I"},
        {"PRODUCT_GR", "SG", "", "A"},
        {"Product_GR", "K", "", "E"},
        {"Product_GR", " D ", "", "F"},
        {"Product_GR", "X", "Selective herbicide", "H"},
        {"Product_GR", "X", "Inorganic fertiliser", "<null>"},
        {"Product_GR", "", "", "<null>"},
        {"Uses", "Fungicide and insecticide", "", "F"},
        {"Uses", "Plant growth regulant", "", "R"},
        {"Uses", "Spray oil for mites", "", "O"},
        {"Uses", "Organic fertiliser", "", "G"},
        {"Uses", "Inorganic fertiliser", "", "<null>"},
        {"Uses", "Rat bait rodenticide", "", "E"},
        {"Uses", "", "", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(ExtractChemType(QString::fromLatin1(c.Field), QString::fromLatin1(c.Text), QString::fromLatin1(c.Second))),
                  QString::fromLatin1(c.Type))
            << c.Field << " " << c.Text;
}

TEST(FieldParser, FirstChemicalGroup)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Group B fungicide", "Group B"},
        {"group 3a insecticide", "group 3a"},
        {"Insecticide group B", "<null>"},
        {"group b or group a mix", "group a"},
        {"GROUP 12C herbicide", "GROUP 12C"},
        {"no code here", "<null>"},
    };
    for (const auto& [text, group] : cases)
        EXPECT_EQ(Text(ExtractChemGroup1(QString::fromLatin1(text))), QString::fromLatin1(group)) << text;
}

TEST(FieldParser, ResidueFlagsAndUnitTexts)
{
    EXPECT_EQ(StripMRLFlags(QStringLiteral(" 0.5T* ")), QStringLiteral("0.5"));
    EXPECT_EQ(StripMRLFlags(QStringLiteral("2E")), QStringLiteral("2"));
    EXPECT_EQ(StripMRLFlags(QStringLiteral("0.5t")), QStringLiteral("0.5t"));
    EXPECT_EQ(StripMRLFlags(QStringLiteral("1e")), QStringLiteral("1e"));
    QString n = QStringLiteral("old"), d = QStringLiteral("old");
    EXPECT_TRUE(SplitUnitText(QStringLiteral(" g / L "), n, d));
    EXPECT_EQ(n, QStringLiteral("g"));
    EXPECT_EQ(d, QStringLiteral("L"));
    // A unit text without "/" gives no units, never those of an earlier row.
    EXPECT_FALSE(SplitUnitText(QStringLiteral("g"), n, d));
    EXPECT_TRUE(n.isEmpty() && d.isEmpty());
}

TEST(FieldParser, ConstituentAmounts)
{
    const QMap<QString, int> units = {{QStringLiteral("g"), 3}, {QStringLiteral("l"), 2}, {QStringLiteral("kg"), 4}, {QStringLiteral("ml"), 1}};
    const auto id = [&](const QString& u) { return units.value(u.toLower()); };
    struct Case {
        const char* Advantages;
        const char* Constituent;
        const char* Amount;
        int Numerator, Denominator;
        const char* Failure;
    };
    const Case cases[] = {
        {"500 g/L glyphosate", "Glyphosate", "500", 3, 2, ""},
        {"200 g/L paraquat+diquat", "diquat", "", 0, 0, "Constituent found but previous char not a space."},
        {"25% copper", "copper", "", 0, 0, "Numerator unit not found."},
        {"5 g/kg sulphur", "Sulphur", "5", 3, 4, ""},
        {"12.5 g/L abamectin and 250 mL/L oil", "oil", "250", 1, 2, ""},
        {"glyphosate only", "glyphosate", "", 0, 0, "Constituent found but previous char not a space."},
        {"360 g/L glyphosate", "diquat", "", 0, 0, "Constituent does not exist in Advantages Field"},
        {"360 g/L glyphosate", "", "", 0, 0, "No Constituent found"},
        {"g/L glyphosate", "glyphosate", "", 0, 0, "Amount not found."},
        {"360 oz/L glyphosate", "glyphosate", "360", 0, 2, "Numerator Unit not found in Units List."},
        {"360 g/gal glyphosate", "glyphosate", "360", 0, 0, "Denominator Unit not found in Units List."},
        {"0 g/L glyphosate", "glyphosate", "0", 0, 0, "Amount not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Advantages);
        const TConstituentReading r = ReadConstituentAmount(QString::fromLatin1(c.Advantages), QString::fromLatin1(c.Constituent), id);
        EXPECT_EQ(r.Failure, QString::fromLatin1(c.Failure));
        EXPECT_EQ(r.Amount, QString::fromLatin1(c.Amount));
        EXPECT_EQ(r.NumeratorUnitID, c.Numerator);
        EXPECT_EQ(r.DenominatorUnitID, c.Denominator);
    }
}

TEST(FieldParser, CompanyNotes)
{
    const TCompanyNotes n = SplitCompanyNotes(QStringLiteral("Head office\nEmail: sales@agri.example.com\nsee www.agri.example.com\n"
                                                              "Mobile : 0400 111 222\ne-mail: later@agri.example.com\nOpen weekdays"));
    EXPECT_EQ(n.Email, QStringLiteral("later@agri.example.com"));
    EXPECT_EQ(n.WebSite, QStringLiteral("www.agri.example.com"));
    EXPECT_EQ(n.Mobile, QStringLiteral("0400 111 222"));
    EXPECT_EQ(n.Notes, QStringLiteral("Head office\nOpen weekdays"));
}

} // namespace
