// Start-up: the edition file, the switches, the message box, units, date formats and the program's
// start-up sequence itself, run headless on databases it builds from the schema file.

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// The program folder of a test: only the edition file that the case writes.
class EditionFileTest : public ::testing::Test {
protected:
    // The flags, the registry hives and the program folder are process-wide, so they are set
    // afresh before each test. ExtractVersionInfo() also writes to HKEY_LOCAL_MACHINE; giving that
    // hive a file inside the temporary folder keeps those writes with the test.
    void SetUp() override
    {
        EditionFlags = TEditionFlags();
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, folder.File(QStringLiteral("machine.hive")));
        SetAppPath(folder.Path());
    }
    // Undoes SetUp() for the tests that follow in the same process. The temporary folder is a
    // member, so it still exists here and is removed only when the fixture object is destroyed.
    void TearDown() override
    {
        SetAppPath(QString());
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
        EditionFlags = TEditionFlags();
    }
    // Truncating lets one test write several files in turn without remains of a longer one. The
    // QFile closes when the function returns, so the text is on disk before ExtractVersionInfo()
    // reads it. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void WriteConfig(const QByteArray& text)
    {
        QFile f(folder.File(QStringLiteral("TAVExe.config")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Wraps the elements in a complete document. Tests of cut or malformed files pass their own
    // text to WriteConfig() instead.
    static QByteArray Config(const QByteArray& elements)
    {
        return "<?xml version=\"1.0\"?>\n<Function><Config>" + elements + "</Config></Function>\n";
    }
    TestSupport::TempFolder folder;
};

} // namespace

TEST_F(EditionFileTest, FeaturesGiveTheEditionAndItsDescription)
{
    struct Case {
        const char* elements;
        const char* description;
        int kind;
    };
    // The feature words are joined with commas and a final "and": Livestock, DataMerge, IAR and
    // MultiClient. Without a feature word the name ends in a space. Some editions drop features
    // the file asks for: Enterprise with UseSA and UseNet mentions Livestock alone. ExeTarget
    // outranks UsePeakfield, since 0 brings back the standard edition and 2 gives Peakfield by
    // itself. A feature counts when its text is exactly 1, so "1 " and "true" leave it off.
    const Case cases[] = {
        {"", "TAV Veri Trak ", ekStandard},
        {"<UseVeriTrak>1</UseVeriTrak><UseLivestock>1</UseLivestock><UseSA>1</UseSA>", "TAV Veri Trak with Livestock and IAR", ekStandard},
        {"<UseLivestock>1</UseLivestock><UseDataMerging>1</UseDataMerging><UseSA>1</UseSA><UseMultiClient>1</UseMultiClient>",
         "TAV Veri Trak with Livestock, DataMerge, IAR and MultiClient", ekStandard},
        {"<UseEnterprise>1</UseEnterprise><UseLivestock>1</UseLivestock><UseSA>1</UseSA><UseNet>1</UseNet>",
         "TAV Enterprise with Livestock", ekStandard},
        {"<UseMTE>1</UseMTE><UseMultiClient>1</UseMultiClient>", "TAV Mid Tier Enterprise ", ekStandard},
        {"<UsePeakfield>1</UsePeakfield>", "TAV Peakfield ", ekPeakfield},
        {"<UsePeakfield>1</UsePeakfield><ExeTarget>0</ExeTarget>", "TAV Veri Trak ", ekStandard},
        {"<ExeTarget>2</ExeTarget>", "TAV Peakfield ", ekPeakfield},
        {"<UseVitOnly>1</UseVitOnly><UseLivestock>1</UseLivestock>", "TAV Tendro ", ekPeakfield},
        {"<UseCropOnly>1</UseCropOnly><UsePeakfield>1</UsePeakfield><UseLivestock>1</UseLivestock><UseNet>1</UseNet>",
         "TAV CropDiary ", ekCropDiary},
        {"<UseLivestock>1 </UseLivestock><UseSA>true</UseSA>", "TAV Veri Trak ", ekStandard},
        {"<UseCentral>1</UseCentral><UseNet>1</UseNet>", "TAV Veri Trak Central with Network", ekStandard},
    };
    for (const Case& c : cases) {
        // The flags are global; clearing them keeps a feature of the previous case out of this
        // one.
        EditionFlags = TEditionFlags();
        WriteConfig(Config(c.elements));
        ExtractVersionInfo();
        EXPECT_EQ(EditionDescription(), QString::fromLatin1(c.description)) << c.elements;
        EXPECT_EQ(EditionFlags.EditionKind, c.kind) << c.elements;
    }
}

TEST_F(EditionFileTest, DerivedFlagsFollowTheEdition)
{
    // One element switches on four flags and outweighs two others: livestock and individual
    // animals stay off although the file sets both to 1.
    WriteConfig(Config("<UseVitOnly>1</UseVitOnly><UseLivestock>1</UseLivestock><UseSA>1</UseSA>"));
    ExtractVersionInfo();
    EXPECT_TRUE(EditionFlags.UseViticulture && EditionFlags.UseCropOnly && EditionFlags.VitOnly && EditionFlags.Horticulture);
    EXPECT_FALSE(EditionFlags.UseLivestock || EditionFlags.LivestockInUse || EditionFlags.IndividualAnimalsInUse);
    EXPECT_FALSE(EditionFlags.CropDiaryEdition);

    EditionFlags = TEditionFlags();
    // The same two livestock elements without UseVitOnly do turn individual animals on, which
    // shows that the edition suppressed them above.
    WriteConfig(Config("<UseLivestock>1</UseLivestock><UseSA>1</UseSA><AccessMode>2</AccessMode>"));
    ExtractVersionInfo();
    EXPECT_TRUE(EditionFlags.IndividualAnimalsInUse);
    EXPECT_EQ(EditionFlags.AccessMode, 0) << "an Access edition has no access mode";

    EditionFlags = TEditionFlags();
    // With Enterprise the requested AccessMode of 2 is kept, where the previous file's 2 became 0.
    // UseNet is cleared even though the file sets it.
    WriteConfig(Config("<UseEnterprise>1</UseEnterprise><UseNet>1</UseNet><AccessMode>2</AccessMode>"
                       "<TAVRemote><Active>1</Active><Mode>server</Mode></TAVRemote>"));
    ExtractVersionInfo();
    EXPECT_TRUE(EditionFlags.SqlServerEdition);
    EXPECT_FALSE(EditionFlags.UseNet);
    EXPECT_EQ(EditionFlags.AccessMode, 2);
    EXPECT_TRUE(EditionFlags.RemoteActive);
    EXPECT_EQ(EditionFlags.RemoteMode, 0) << "the mode is compared with case";

    // The features are mirrored into the machine's registry for other programs.
    EXPECT_TRUE(RegistryReadBool(HKEY_LOCAL_MACHINE, QStringLiteral("\\Software\\Brindell\\TAV\\"), QStringLiteral("FeatureCropping"), false));
}

TEST_F(EditionFileTest, MissingFileTakesTheBuiltInEditionAndACutFileIsMended)
{
    // No file has been written yet, so the program folder is empty and the description comes from
    // the built-in features.
    ExtractVersionInfo();
    EXPECT_EQ(EditionDescription(), QStringLiteral("TAV Veri Trak with Livestock, IAR and MultiClient"));

    // The closing Function tag is left off on purpose. The livestock flag shows that the file was
    // still read.
    WriteConfig("<Function><Config><UseLivestock>1</UseLivestock></Config>");
    EditionFlags = TEditionFlags();
    ExtractVersionInfo();
    EXPECT_TRUE(EditionFlags.UseLivestock);
    QFile f(folder.File(QStringLiteral("TAVExe.config")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read back from disk, so the mending has to be saved and not just applied in
    // memory. The space before the tag belongs to the added ending.
    EXPECT_TRUE(f.readAll().endsWith(" </Function>"));

    // Here the outer tag is present but an inner one does not match; that is not mended, and the
    // caller gets an exception.
    WriteConfig("<Function><Config><UseLivestock>1</Use</Config></Function>");
    EXPECT_THROW(ExtractVersionInfo(), Exception);
}

TEST(CommandLineSwitch, OneLeadingSlashIsOptionalAndCaseIsIgnored)
{
    struct Case {
        QStringList params;
        const char* name;
        bool present;
    };
    // One slash is taken off before the comparison, so "//debug" still has one left and does not
    // match "debug". A dash is not a prefix: "-debug" is a different word. The switch may stand
    // anywhere in the list, as NoSplash after "x" shows.
    const Case cases[] = {
        {{"debug"}, "debug", true},        {{"/DEBUG"}, "debug", true},   {{"-debug"}, "debug", false},
        {{"/AutoQA"}, "AutoQA", true},     {{"autoqa"}, "AutoQA", true},  {{"-AutoQA"}, "AutoQA", false},
        {{"/"}, "", true},                 {{"/"}, "debug", false},       {{"x", "NoSplash"}, "nosplash", true},
        {{"//debug"}, "debug", false},     {{}, "debug", false},
    };
    for (const Case& c : cases) {
        SetCommandLineParams(c.params);
        EXPECT_EQ(IsCommandLineSwitch(QString::fromLatin1(c.name)), c.present) << c.params.join(' ').toStdString() << " / " << c.name;
    }
    // The parameters outlive the test, so the list is emptied for the next one.
    SetCommandLineParams({});
}

TEST(MessageBox, ResultsOfEveryVariant)
{
    struct Case {
        const char* name;
        std::function<int()> ask;
        TModalResult answer;
        int result;
    };
    auto caption = QStringLiteral("Compact Data");
    auto heading = QStringLiteral("Confirmation");
    auto text = QStringLiteral("Do you wish to proceed?");
    // The answer is what the box returns and the result is what the caller sees. Closing the box
    // gives TavMsgCancel even for AskYesNo, which has no Cancel button, so callers must expect a
    // third outcome there. The lambdas hold references to the three strings above, which therefore
    // have to outlive the table.
    const Case cases[] = {
        {"AskYesNoCancel yes", [&] { return AskYesNoCancel(caption, heading, text); }, mrYes, TavMsgYes},
        {"AskYesNoCancel close box", [&] { return AskYesNoCancel(caption, heading, text); }, mrCancel, TavMsgCancel},
        {"AskYesNoCancelDefaultYes no", [&] { return AskYesNoCancelDefaultYes(caption, heading, text); }, mrNo, TavMsgNo},
        {"AskYesNoCancelDefaultNo", [&] { return AskYesNoCancelDefaultNo(caption, heading, text); }, mrYes, TavMsgYes},
        {"AskYesNo no", [&] { return AskYesNo(caption, heading, text); }, mrNo, TavMsgNo},
        {"AskYesNo close box", [&] { return AskYesNo(caption, heading, text); }, mrCancel, TavMsgCancel},
        {"AskYesNoDefaultYes yes", [&] { return AskYesNoDefaultYes(caption, heading, text); }, mrYes, TavMsgYes},
        {"AskYesNoCancelEx", [&] { return AskYesNoCancelEx(caption, heading, text); }, mrNo, TavMsgNo},
    };
    for (const Case& c : cases) {
        TTestScript script;
        // The script matches the text and the caption; the heading is not checked.
        script.ExpectMessage(text).WithCaption(caption).Answer(c.answer);
        EXPECT_EQ(c.ask(), c.result) << c.name;
        script.Verify();
    }

    // The button Enter chooses and the buttons shown: No for the plain questions, Yes where Yes is
    // the default; the Yes/No boxes have no Cancel.
    struct TSeen : TModalHandler {
        // Answering with the request's own default turns the return value of the Ask function into
        // a report of which button is the default. The button set is kept for the caller to
        // compare.
        TModalResult Execute(TModalRequest& r) override
        {
            Default = r.DefaultResult;
            Buttons = r.Buttons.Bits;
            return r.DefaultResult;
        }
        TModalResult Default = mrNone;
        unsigned Buttons = 0;
    } seen;
    // The handler is a local object, so the previous one must be put back before the test returns.
    // The checks in between are EXPECTs, which carry on after a failure and so still reach that
    // line.
    TModalHandler* old = SetModalHandler(&seen);
    struct Default {
        const char* name;
        std::function<int()> ask;
        int result;
        unsigned buttons;
    };
    const Default defaults[] = {
        {"AskYesNoCancel", [&] { return AskYesNoCancel(caption, heading, text); }, TavMsgNo, mbYesNoCancel.Bits},
        {"AskYesNoCancelDefaultYes", [&] { return AskYesNoCancelDefaultYes(caption, heading, text); }, TavMsgYes, mbYesNoCancel.Bits},
        {"AskYesNo", [&] { return AskYesNo(caption, heading, text); }, TavMsgNo, mbYesNo.Bits},
        {"AskYesNoDefaultYes", [&] { return AskYesNoDefaultYes(caption, heading, text); }, TavMsgYes, mbYesNo.Bits},
    };
    for (const Default& d : defaults) {
        EXPECT_EQ(d.ask(), d.result) << d.name;
        EXPECT_EQ(seen.Buttons, d.buttons) << d.name;
    }
    ShowInfoMessage(caption, heading, text);
    EXPECT_EQ(seen.Buttons, unsigned(mbOK));
    SetModalHandler(old);
}

TEST(MessageBox, CustomChoiceNamesItsButtons)
{
    struct Case {
        const char* click;
        int result;
    };
    // The results follow the buttons and not their captions: the button captioned "&Save" gives
    // TavMsgYes and "&Undo" gives TavMsgNo.
    for (const Case c : {Case{"btOK", TavMsgYes}, Case{"btno", TavMsgNo}, Case{"btCancel", TavMsgCancel}}) {
        TTestScript script;
        QStringList captions;
        script.ExpectForm(QStringLiteral("fmTavMessage"))
            .Do([&](TForm& f) {
                // Captions are collected while the dialog is open, since the call below returns
                // after it has closed. "&Cancel" is the one button caption the caller does not
                // pass.
                captions << f.Caption() << f.findChild<TButton*>(QStringLiteral("btOK"))->Caption()
                         << f.findChild<TButton*>(QStringLiteral("btno"))->Caption()
                         << f.findChild<TButton*>(QStringLiteral("btCancel"))->Caption();
            })
            .Click(QString::fromLatin1(c.click));
        EXPECT_EQ(AskCustomChoice(QStringLiteral("Pasture Budget"), QStringLiteral("Confirmation"), QStringLiteral("Save & close?"),
                                  QStringLiteral("&Save"), QStringLiteral("&Undo")),
                  c.result)
            << c.click;
        EXPECT_EQ(captions, (QStringList{"Pasture Budget", "&Save", "&Undo", "&Cancel"}));
        script.Verify();
    }
}

namespace {

// The texts "units", "unit" and "u" are fallbacks: GetStandardUnitName() returns its own name for
// an ID it knows and the given text otherwise, as the checks on 18 and 12 below show. Each record
// is either metric or imperial, never both.
TUnitRecord Unit(int id, const char* type, double scale, bool metric)
{
    TUnitRecord u;
    u.UnitID = id;
    u.TypeLetter = QString::fromLatin1(type);
    u.Scale = scale;
    u.IsMetric = metric;
    u.IsImperial = !metric;
    u.LongName = GetStandardUnitName(id, QStringLiteral("units"), 0);
    u.LongSingular = GetStandardUnitName(id, QStringLiteral("unit"), unSingular);
    u.ShortName = GetStandardUnitName(id, QStringLiteral("u"), unShort);
    return u;
}

} // namespace

TEST(UnitsOfMeasure, ConversionBetweenCompatibleUnits)
{
    // Scale is the size of the unit in a common base of its type: 0.001, 1 and 1000 for units 1 to
    // 3. Unit 12 has a scale of 0 to exercise the division.
    SetUnitsList({Unit(1, "M", 0.001, true), Unit(2, "M", 1, true), Unit(3, "M", 1000, true), Unit(6, "L", 1, true),
                  Unit(19, "M", 0.4536, false), Unit(12, "M", 0, true)});
    // The list is global; the guard frees it however the test ends.
    const auto clear = qScopeGuard([] { FreeUnitsList(); });
    struct Case {
        int from, to;
        double value, result;
    };
    // The value is multiplied by the source scale and divided by the target's: 2500 × 1 / 1000 =
    // 2.5, and 1.5 × 1000 / 0.001 = 1500000. A target scale of 0 gives 0 instead of a division by
    // zero.
    for (const Case c : {Case{2, 3, 2500, 2.5}, Case{3, 1, 1.5, 1500000}, Case{6, 6, 7, 7}, Case{2, 12, 5, 0}}) {
        EXPECT_TRUE(UnitsCompatible(c.from, c.to)) << c.from << "->" << c.to;
        EXPECT_DOUBLE_EQ(UnitConvert(c.from, c.to, c.value), c.result) << c.from << "->" << c.to;
    }
    EXPECT_FALSE(UnitsCompatible(2, 6)) << "mass and liquid";
    EXPECT_FALSE(UnitsCompatible(2, 19)) << "metric and imperial";
    try {
        // UnitConvert() refuses what UnitsCompatible() rejects by throwing, so the line after it
        // runs only if no exception came.
        UnitConvert(2, 19, 1);
        ADD_FAILURE() << "metric to imperial converted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Units Of Measure (Imperial/Metric) are differerent")));
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("TAV was unable to convert Unit...")));
    }
    EXPECT_EQ(GetUnitName(3, unLong | unSingular), QStringLiteral("Tonne"));
    // An ID missing from the list gives a visible placeholder, not an exception.
    EXPECT_EQ(GetUnitName(99, unLong), QStringLiteral("NA?"));
    EXPECT_EQ(GetStandardUnitName(18, QStringLiteral("x"), unShort | unSingular), QStringLiteral("Plt"));
    EXPECT_EQ(GetStandardUnitName(18, QStringLiteral("x"), unShort), QStringLiteral("Plts"));
    EXPECT_EQ(GetStandardUnitName(12, QStringLiteral("Bin"), unLong), QStringLiteral("Bin"));
    // The type letter is accepted in lower case, and an unknown letter has a name of its own.
    EXPECT_EQ(GetUnitTypeName(QStringLiteral("v")), QStringLiteral("Volume"));
    EXPECT_EQ(GetUnitTypeName(QStringLiteral("Q")), QStringLiteral("Undefined"));
}

TEST(DateFormats, FourDigitYearsAndSingleLetterMonthsAndDays)
{
    // FormatSettings is shared by the whole program, so a full copy is taken here and put back at
    // the end.
    const TFormatSettings saved = FormatSettings;
    struct Case {
        const char* format;
        const char* normalised;
    };
    // Letters become capitals and any year becomes four digits, so "yy" and "y" both end as YYYY.
    // A month of three letters shrinks to a single M, while MM, DD and the weekday DDD keep their
    // length.
    for (const Case c : {Case{"d/MM/yy", "D/MM/YYYY"}, Case{"dd/MMM/yyyy", "DD/M/YYYY"}, Case{"yyyy-MM-dd", "YYYY-MM-DD"},
                         Case{"ddd d/m/y", "DDD D/M/YYYY"}}) {
        FormatSettings.ShortDateFormat = QString::fromLatin1(c.format);
        NormaliseDateFormats();
        EXPECT_EQ(FormatSettings.ShortDateFormat, QString::fromLatin1(c.normalised)) << c.format;
    }
    // Blank morning and evening marks are replaced by "a" and "p", so the two halves of the day
    // stay distinguishable.
    FormatSettings.TimeAMString = QStringLiteral(" ");
    FormatSettings.TimePMString = QString();
    NormaliseDateFormats();
    EXPECT_EQ(FormatSettings.TimeAMString, QStringLiteral("a"));
    EXPECT_EQ(FormatSettings.TimePMString, QStringLiteral("p"));
    FormatSettings = saved;
}
