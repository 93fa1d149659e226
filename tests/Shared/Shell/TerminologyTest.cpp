// The terminology that rewrites the standard words of captions, and the wording of units for the
// measurement system and the area unit.

#include "Shared/Shell/Country.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Checks the rewriting of captions and the wording of units against program-wide state: the
// current terms, the remembered terms, the edition and program flags, the unit list and the
// country. The fixture sets all of these before a test and puts neutral values back afterwards.
// ApplyTerminology() changes a text in place, reports whether it did, and ends a changed text with
// the marker, so an expected result without the marker means the text was left alone. A change of
// terms is played by setting new terms without remembering them.
const QString Marker(TerminologyMarker);

// Fills the plural and singular of both the short and the long name, because the wording functions
// draw on several of these forms.
TUnitRecord Unit(int id, const char* shortName, const char* longName, const char* type, double scale, bool metric)
{
    TUnitRecord u;
    u.UnitID = id;
    u.ShortName = GetStandardUnitName(id, QString::fromLatin1(shortName), unShort);
    u.ShortSingular = GetStandardUnitName(id, QString::fromLatin1(shortName), unShort | unSingular);
    u.LongName = GetStandardUnitName(id, QString::fromLatin1(longName), 0);
    u.LongSingular = GetStandardUnitName(id, QString::fromLatin1(longName), unSingular);
    u.TypeLetter = QString::fromLatin1(type);
    u.Scale = scale;
    u.IsMetric = metric;
    u.IsImperial = !metric;
    return u;
}

// Station and Block for farm and paddock, the standard units of both systems, a country, no edition and
// no livestock unit word.
class TerminologyTest : public ::testing::Test {
protected:
    // Remembering the terms straight after setting them makes Station and Block both the current
    // and the remembered words, so nothing counts as changed at the start. The country comes last,
    // so its area unit is created with the unit list already loaded.
    void SetUp() override
    {
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        LivestockUnitName.clear();
        SetTerms("Station", "Block", "Stations", "Blocks");
        RememberCurrentTerminology();
        SetUnitsList({Unit(2, "kg", "Kilograms", "M", 1, true), Unit(3, "t", "Tonnes", "M", 1000, true),
                      Unit(6, "L", "Litres", "L", 1, true), Unit(10, "m2", "Sq. Metres", "A", 1, true),
                      Unit(11, "ha", "Hectares", "A", 10000, true), Unit(13, "cm", "Centimeters", "D", 0.01, true),
                      Unit(19, "lb", "Pounds", "M", 0.4536, false), Unit(24, "Gal", "Gallons", "L", 3.785, false),
                      Unit(25, "ac", "Acres", "A", 1, false), Unit(31, "mm", "Millimetres", "D", 0.001, true)});
        SetCountry(0);
    }
    // The country and the area unit object go before the unit list is freed. Farm and Paddock are
    // remembered again too, otherwise later tests would start with a pending change of terms.
    // Metric is restored because SetCountry(3) leaves the program imperial.
    void TearDown() override
    {
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        SetTerms("Farm", "Paddock", "Farms", "Paddocks");
        RememberCurrentTerminology();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        LivestockUnitName.clear();
        SetIsMetric(true);
    }
    // The derived forms are worked out from the four terms, so they have to be refreshed after any
    // of them changes. The terms are deliberately not remembered here; a test calls
    // RememberCurrentTerminology() when it wants that.
    static void SetTerms(const char* farm, const char* paddock, const char* farms, const char* paddocks)
    {
        FarmTerm = QString::fromLatin1(farm);
        PaddockTerm = QString::fromLatin1(paddock);
        FarmTermPlural = QString::fromLatin1(farms);
        PaddockTermPlural = QString::fromLatin1(paddocks);
        DeriveTerminologyForms();
    }
    // A country without its database row: the ID decides the measurement system and the area unit.
    static void SetCountry(int id)
    {
        auto* country = new TCountry(id);
        // ID 3 is the imperial country and every other ID is metric. This and the current country
        // are set before the area unit object is made, so that it is built for the new country:
        // hectares for 0, acres for 3.
        SetIsMetric(id != 3);
        SetCurrentCountry(country);
        CreateGlobalAreaUnitObject();
    }
    // Works on a copy and drops the reported change, because the marker in the result already
    // shows it. The text is decoded as UTF-8 since some cases hold letters outside ASCII.
    static QString Apply(const char* text, const char* form = "")
    {
        QString s = QString::fromUtf8(text);
        ApplyTerminology(QString::fromLatin1(form), s);
        return s;
    }
};

} // namespace

TEST_F(TerminologyTest, UserTermsAccelleratorsAndAmpersands)
{
    struct Case {
        const char* text;
        const char* form;
        QString result;
    };
    // An accelerator inside a replaced word is lost with it ("&Paddock" becomes "Block"), one on
    // another word stays, and a doubled ampersand is kept. Words are matched whole, so "Farmer" is
    // untouched. "Vintage" becomes "Season" because the viticulture flag is off; with it on, the
    // replacement runs the other way. "Area (Hectares)" is already right for a metric country and
    // gets no marker.
    const Case cases[] = {
        {"&Paddock Details", "", "Block Details" + Marker},
        {"Show &Details for Farm", "", "Show &Details for Station" + Marker},
        {"Salt && Pepper Farm", "", "Salt && Pepper Station" + Marker},
        {"Farms & Paddocks", "", "Stations & Blocks" + Marker},
        {"Farmer Details", "", "Farmer Details"},
        {"Crop Monitoring", "", "Crop Monitoring"},
        {"Un-Cropped", "", "Un-Cropped"},
        {"Pdk Name", "", "Block Name" + Marker},
        {"Cost/Ha", "", "Cost/ha" + Marker},
        {"Income/Ha", "", "Income/ha" + Marker},
        {"Yield Kg", "", "Yield kg" + Marker},
        {"Area (Hectares)", "", "Area (Hectares)"},
        {"DSE Rating", "TMoreGeneralSettingsForm", "DSE Rating"},
        {"dse rating", "", "dse rating"},
        {"NLIS ID", "", "NLIS ID"},
        {"Vintage", "", "Season" + Marker},
        {"", "", ""},
        {"   ", "", "   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(c.text, c.form), c.result) << c.text << " on " << c.form;
}

// Captions as the menus and forms hold them: the words in any case, at the start and the end, next to
// tokens and digits, split by the accelerator, inside protected phrases, and letters whose case folding
// gives a standard word's letter.
TEST_F(TerminologyTest, CaptionsWithAndWithoutTheStandardWords)
{
    struct Case {
        const char* text;
        QString result;
    };
    const Case cases[] = {
        {"Open the Diary", "Open the Diary"},
        {"Exit", "Exit"},
        {"E", "E"},
        {"PADDOCK LIST", "Block LIST" + Marker},
        {"list of farms", "list of Stations" + Marker},
        {"pdk", "Block" + Marker},
        {"Farm", "Station" + Marker},
        {"Paddocks Paddock Pdk Farms Farm", "Blocks Block Block Stations Station" + Marker},
        {"Farm5 and Pdk12", "Station5 and Block12" + Marker},
        {"Pad&dock Details", "Block Details" + Marker},
        {"Far&ms List", "Stations List" + Marker},
        {"&Go to Go", "&Go to Go"},
        {"Go to &Go", "&Go to Go" + Marker},
        {"A&b &c", "A&b c" + Marker},
        {"Farm & Paddock && Crop", "Station & Block && Crop" + Marker},
        {"FARMING Tips", "Farming Tips" + Marker},
        {"FarmMap and Farm", "FarmMap and Station" + Marker},
        {"TAV CropDiary Farms", "TAV CropDiary Stations" + Marker},
        {"Kg/Ha/mm", "kg/ha/mm" + Marker},
        {"Rain mm. per Season", "Rain mm. per Season"},
        {"Depth cm.", "Depth cm" + Marker},
        {"Spray Per Ha", "Spray per ha" + Marker},
        {"Costs/Ha and Cost / Ha", "Costs/ha and Cost / ha" + Marker},
        {"Tonne / Ha", "Tonne / ha" + Marker},
        {"Area Ha.", "Area ha." + Marker},
        {"Kilogram", "Kilogram"},
        {"L.U. and l.u.", " and l.u." + Marker},
        {"Yield \u212Ag", "Yield kg" + Marker},
        {"Farm\u017F List", "Stations List" + Marker},
        {"Use !KWD_B!4 here", "Use Station here" + Marker},
        {"Price !KWD_EX!0", "Price Farmer" + Marker},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(c.text), c.result) << c.text;

    // After a change of terms the texts on screen (marked) and new texts both take the new words.
    SetTerms("Property", "Lot", "Properties", "Lots");
    // The new terms are not remembered, so Station and Block are still known as the old words and
    // are replaced along with Farm and Paddock. Case does not matter: "station list" becomes
    // "Property list".
    const Case changed[] = {
        {"Stations and Blocks\u00A0", "Properties and Lots" + Marker},
        {"station list\u00A0", "Property list" + Marker},
        {"Station List", "Property List" + Marker},
        {"Farm and Paddocks", "Property and Lots" + Marker},
        {"Open the Diary", "Open the Diary"},
    };
    for (const Case& c : changed)
        EXPECT_EQ(Apply(c.text), c.result) << c.text;
}

TEST_F(TerminologyTest, MarkedTextsFollowAChangeOfTerms)
{
    QString text = QStringLiteral("Farm List");
    ASSERT_TRUE(ApplyTerminology(QString(), text));
    EXPECT_EQ(text, "Station List" + Marker);
    EXPECT_FALSE(ApplyTerminology(QString(), text)) << "a marked text is not rewritten twice";

    // Only the farm's term changes, so the marked "Station List" is now out of date and is
    // rewritten from the remembered word.
    SetTerms("Property", "Block", "Properties", "Blocks");
    ASSERT_TRUE(ApplyTerminology(QString(), text));
    EXPECT_EQ(text, "Property List" + Marker) << "one marker only";
    // Once the new terms are remembered, nothing is pending and the marked text is left alone
    // again.
    RememberCurrentTerminology();
    EXPECT_FALSE(ApplyTerminology(QString(), text));
    EXPECT_EQ(TerminologyText(QStringLiteral("Nothing to change")), QStringLiteral("Nothing to change"));
}

TEST_F(TerminologyTest, EditionCountryAndLivestockUnitWords)
{
    LivestockUnitName = QStringLiteral("LSU");
    // The livestock unit word replaces DSE once one is set. It stays set for the rest of the test.
    EXPECT_EQ(Apply("DSE Rating"), "LSU Rating" + Marker);
    EXPECT_EQ(Apply("Season Totals"), QStringLiteral("Season Totals"));

    EditionFlags.UseViticulture = true;
    struct Case {
        const char* text;
        const char* form;
        QString result;
    };
    // "Crop" becomes "Variety" and "Varieties" becomes "Clones" in a single pass, so the new
    // "Variety" is not itself rewritten. The form name can switch a replacement off: the same
    // caption stays as it is on TfrmCropNames or TAreaPanelForm. "Crop Monitoring" is kept as a
    // phrase.
    const Case vit[] = {
        {"Crop Varieties", "", "Variety Clones" + Marker},
        {"Crop Varieties", "TfrmCropNames", "Crop Varieties"},
        {"Season Totals", "", "Vintage Totals" + Marker},
        {"Plants per Row", "", "Vines per Row" + Marker},
        {"Plants per Row", "TAreaPanelForm", "Plants per Row"},
        {"Leaf Test", "", "Petiole Test" + Marker},
        {"Crop Monitoring", "", "Crop Monitoring"},
    };
    for (const Case& c : vit)
        EXPECT_EQ(Apply(c.text, c.form), c.result) << c.text << " on " << c.form;

    // The viticulture words are switched off first, so the next result comes from the other flag
    // alone.
    EditionFlags.UseViticulture = false;
    ProgramFlags.OrvaneCompanyFlag = true;
    EXPECT_EQ(Apply("Variety List"), "Seed Mix List" + Marker);

    ProgramFlags.OrvaneCompanyFlag = false;
    // Country 1 replaces the whole phrase, including "ID"; under country 0 the same text is left
    // alone.
    SetCountry(1);
    EXPECT_EQ(Apply("NLIS ID"), "NAIT" + Marker);
    // The imperial country swaps the units as well as their spelling: Kg to lb, Ha to ac, Hectares
    // to Acres and Tonne to Ton.
    SetCountry(3);
    EXPECT_EQ(Apply("Yield Kg/Ha"), "Yield lb/ac" + Marker);
    EXPECT_EQ(Apply("Area (Hectares)"), "Area (Acres)" + Marker);
    EXPECT_EQ(Apply("Tonne"), "Ton" + Marker);
}

TEST_F(TerminologyTest, ComponentsKeepTheirSelectionAndInfoControlsAreLeftAlone)
{
    TComboBox combo(nullptr, QStringLiteral("cbx"));
    combo.Items().Add(QStringLiteral("All Farms"));
    combo.Items().Add(QStringLiteral("One Paddock"));
    // The second item is selected before the texts are replaced, so a rewrite that lost the
    // selection would show. Items come back without the marker, unlike the label's caption further
    // down.
    combo.SetItemIndex(1);
    ApplyTerminologyToComponent(QStringLiteral("TSomeForm"), &combo, true);
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("All Stations"));
    EXPECT_EQ(combo.Items().Strings(1), QStringLiteral("One Block"));
    EXPECT_EQ(combo.ItemIndex(), 1);

    // The caption is a standard word and would be replaced on an ordinary label, as the next label
    // shows; the control's name is what protects it. Such controls show data, which must not be
    // reworded.
    TLabel info(nullptr, QStringLiteral("PdkInfo"), QStringLiteral("Paddock"));
    ApplyTerminologyToComponent(QString(), &info);
    EXPECT_EQ(info.Caption(), QStringLiteral("Paddock"));
    TLabel label(nullptr, QStringLiteral("lblFarm"), QStringLiteral("Farm"));
    ApplyTerminologyToComponent(QString(), &label);
    EXPECT_EQ(label.Caption(), "Station" + Marker);
}

TEST_F(TerminologyTest, MeasurementWordingFollowsTheSystemAndTheAreaUnit)
{
    struct Case {
        const char* name;
        std::function<QString()> text;
        const char* metric;
        const char* imperial;
    };
    // The table holds the functions and not their results, so each is called after the country has
    // been set and answers for that country. "NA?" stands where no unit name is found, the same
    // placeholder GetUnitName() gives for an ID outside the list.
    const Case cases[] = {
        {"PerAreaFormat", PerAreaFormat, "%s / ha", "%s / ac"},
        {"CostPerAreaText", CostPerAreaText, "Cost/ha", "Cost/ac"},
        {"WeightUnitShort", WeightUnitShort, "kg", "lb"},
        {"VolumeUnitLong", VolumeUnitLong, "Litres", "Gallons"},
        {"RainUnitWithDot", RainUnitWithDot, "mm.", "pt."},
        {"PerAppliedWeightText", PerAppliedWeightText, "per Applied Tonnes", "per Applied Tons"},
        {"TonnageUnitShort", TonnageUnitShort, "t", "NA?"},
        {"YieldWUEFormat", YieldWUEFormat, "%s kg / ha / mm", "%s lb / ac / pt"},
        {"SmallWeightPerText", SmallWeightPerText, "NA? per", "NA? per"},
    };
    // The number serves twice: as the country to set, and to choose the expected column, metric
    // for 0 and imperial for 3.
    for (int system : {0, 3}) {
        SetCountry(system);
        for (const Case& c : cases)
            EXPECT_EQ(c.text(), QString::fromLatin1(system == 0 ? c.metric : c.imperial)) << c.name << " in country " << system;
    }
    SetCountry(3);
    EXPECT_EQ(LocaliseUnitText(QStringLiteral("Tonnes and Litres"), QString()), QStringLiteral("Tons and Gallons"));
    EXPECT_EQ(LocaliseUnitText(QStringLiteral("Yield in Hectares"), QString()), QStringLiteral("Yield in Acres"));
    SetCountry(0);
    // Going to metric, "Tons" becomes "Tonnes" while "Tonne" and "Tonnes", which begin with the
    // same letters, are left whole.
    EXPECT_EQ(LocaliseUnitText(QStringLiteral("Tons per Tonne, Tonnes"), QString()), QStringLiteral("Tonnes per Tonne, Tonnes"));
    // The second argument gives the wanted spelling: "$ / Ha" is found regardless of case and
    // takes the small h.
    EXPECT_EQ(LocaliseUnitText(QStringLiteral("$ / Ha spent"), QStringLiteral("$ / ha")), QStringLiteral("$ / ha spent"));

    // Without an area unit the per-area texts are empty and the caller's text stays.
    SetCurrentCountry(nullptr);
    // The object has to be made again after the country is cleared, otherwise the hectares of
    // country 0 would still be in use. The two decorated texts keep their dot and brackets around
    // nothing.
    CreateGlobalAreaUnitObject();
    EXPECT_EQ(GlobalAreaUnit(), nullptr);
    EXPECT_EQ(PerAreaFormat(), QString());
    EXPECT_EQ(AreaUnitWithDot(), QStringLiteral("."));
    EXPECT_EQ(AreaUnitInBrackets(), QStringLiteral("()"));
    // PerAreaUnitText() writes through its argument, so a known starting text shows that it was
    // not overwritten.
    QString unknown = QStringLiteral("Unknown");
    PerAreaUnitText(unknown);
    EXPECT_EQ(unknown, QStringLiteral("Unknown"));
}

TEST(CountryFormats, TheCountrysLocaleSetsDatesNumbersAndMoney)
{
    // The formats are global; the guard resets them even if the test ends early.
    const auto reset = qScopeGuard([] { ResetFormatSettings(); });
    struct Case {
        int locale;
        const char* date;
        QChar decimal;
        const char* currency;
    };
    // 7 March shows both the order and the padding: day and month differ and each has one digit,
    // so 7/3/24, 3/7/24 and 07/03/2024 cannot be confused.
    const TDateTime day = EncodeDate(2024, 3, 7);
    for (const Case c : {Case{3081, "7/3/24", QLatin1Char('.'), "$"}, Case{1033, "3/7/24", QLatin1Char('.'), "$"},
                         Case{2057, "07/03/2024", QLatin1Char('.'), "£"}, Case{1036, "07/03/2024", QLatin1Char(','), "€"}}) {
        ApplyLocaleFormats(c.locale);
        EXPECT_EQ(DateToStr(day), QString::fromLatin1(c.date)) << c.locale;
        EXPECT_EQ(FormatSettings.DecimalSeparator, c.decimal) << c.locale;
        // The pound and euro signs take more than one byte in UTF-8, so Latin-1 decoding, which is
        // enough for the dates, would split them into several characters.
        EXPECT_EQ(FormatSettings.CurrencyString, QString::fromUtf8(c.currency)) << c.locale;
    }
}
