// The petiole nutrient advice: the nutrients' rules on the plain function, case by case; the variety
// groups and the order of the paragraphs; the form driven as a person does (a tab, an answer ticked, a
// level typed, "Advice"), its refusals with nothing written, its opening defaults saved on closing and
// its printed advice.

#include "Viticulture/TendroNutrientRecmd.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/GridDriving.h"
#include "tests/Viticulture/ViticultureDriving.h"
#include "tests/Viticulture/PetioleFixture.h"

#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// QStringList compares element by element, so a row's codes have to be listed in the sorted order
// PetioleAdviceCodes returns, not merely be the right set.
QStringList Codes(std::initializer_list<const char*> codes)
{
    QStringList list;
    for (const char* c : codes)
        list << QLatin1String(c);
    return list;
}

} // namespace

// One case per row: the nutrient, its class, the answers and the planting, and the codes they give.
TEST(PetioleRules, EachNutrientsCodesFollowItsClassAnswersAndPlanting)
{
    // A row works by difference: given changes default-constructed answers and planting, and
    // whatever it leaves alone keeps its default. A changed default in TPetioleAnswers or
    // TPlantingAttributes can therefore alter the expected codes of many rows at once.
    struct Case {
        const char* name;
        int nutrient;
        const char* outcome;
        std::function<void(TPetioleAnswers&, TPlantingAttributes&)> given;
        QStringList codes;
    };
    // Leaves both structures at their defaults, so these rows pin down the advice when nothing has
    // been answered. The unknown nutrient 999 uses it too and has to give an empty list rather
    // than fail.
    const auto none = [](TPetioleAnswers&, TPlantingAttributes&) {};
    const Case cases[] = {
        // Phosphorus "Adequate" gives 71 with a good history (the closing rule) and without (its own).
        {"phosphorus adequate, no history", PetiolePhosphorus, "Adequate", none, Codes({"24", "34", "49", "71"})},
        {"phosphorus adequate, good history", PetiolePhosphorus, "Adequate",
         [](TPetioleAnswers& a, TPlantingAttributes&) { a.PhosphorusHistoryOK = a.PhosphorusTestsOK = true; }, Codes({"23", "33", "48", "71"})},
        {"phosphorus luxury, no history", PetiolePhosphorus, "Luxury", none, Codes({"24", "34", "49"})},
        {"phosphorus luxury, good history", PetiolePhosphorus, "Luxury", [](TPetioleAnswers& a, TPlantingAttributes&) { a.PhosphorusHistoryOK = true; },
         Codes({"24", "33", "49", "71"})},
        {"phosphorus adequate, tests good, acid soil", PetiolePhosphorus, "adequate",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             // The class of this row is spelt "adequate", so it also requires the match on the
             // class to ignore case. Its codes show the text order as well: 410 comes before 63.
             a.PhosphorusTestsOK = true;
             a.SoilPH = QStringLiteral("Acid");
         },
         Codes({"23", "34", "410", "63", "71"})},
        {"phosphorus marginal low, symptoms, history, neutral", PetiolePhosphorus, "MarginalLow",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             // Both flags are set in one chained assignment. Compare the "MarginalHigh" row below,
             // where nothing is known: 22 appears in both, while 11, 31, 42, 62 and 71 here give
             // way to 32, 47 and 72.
             a.PhosphorusSymptoms = a.PhosphorusHistoryOK = true;
             a.SoilPH = QStringLiteral("Neutral");
         },
         Codes({"11", "22", "31", "42", "62", "71"})},
        {"phosphorus marginal high, nothing known", PetiolePhosphorus, "MarginalHigh", none, Codes({"22", "32", "47", "72"})},
        // Magnesium: the rootstock alone adds 11.
        {"magnesium deficient, symptoms, neutral, no rootstock", PetioleMagnesium, "Deficient",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             a.MagnesiumSymptoms = true;
             a.SoilPH = QStringLiteral("Neutral");
         },
         Codes({"21"})},
        {"magnesium deficient, symptoms, neutral, rootstock", PetioleMagnesium, "Deficient",
         [](TPetioleAnswers& a, TPlantingAttributes& p) {
             a.MagnesiumSymptoms = true;
             a.SoilPH = QStringLiteral("Neutral");
             // The planting is the one difference from the row above, so 11 and 33 in the expected
             // list both depend on the rootstock.
             p.RootStock = QStringLiteral("Schwarzmann");
         },
         Codes({"11", "21", "33"})},
        {"magnesium adequate, no symptoms", PetioleMagnesium, "Adequate", none, Codes({"38"})},
        // Nitrogen: "Same" vigour gives 24 for low and medium nitrogen; Western Australia adds 31.
        {"nitrogen same, low", PetioleNitrogen, "Deficient",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             // The four inputs of the nitrogen rows are class, vigour, level and state. 11 is
             // expected in each of these rows, whatever the class, so the second code is the one
             // that tells vigour and level apart.
             a.Vigour = QStringLiteral("Same");
             a.NitrogenLevel = QStringLiteral("Low");
         },
         Codes({"11", "24"})},
        {"nitrogen same, medium", PetioleNitrogen, "Deficient",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             a.Vigour = QStringLiteral("Same");
             a.NitrogenLevel = QStringLiteral("Medium");
         },
         Codes({"11", "24"})},
        {"nitrogen same, high", PetioleNitrogen, "Adequate",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             a.Vigour = QStringLiteral("Same");
             // With the vigour still "Same", raising the level from medium to high moves the code
             // from 24 to 25.
             a.NitrogenLevel = QStringLiteral("High");
         },
         Codes({"11", "25"})},
        {"nitrogen more, medium, WA", PetioleNitrogen, "Adequate",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             a.Vigour = QStringLiteral("More");
             a.NitrogenLevel = QStringLiteral("Medium");
             a.State = QStringLiteral("WA");
         },
         Codes({"11", "27", "31"})},
        {"nitrogen less, high, NSW", PetioleNitrogen, "Adequate",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             a.Vigour = QStringLiteral("Less");
             a.NitrogenLevel = QStringLiteral("High");
             // A state is given here too, yet 31 is missing from the list: the extra code depends
             // on which state it is, not on one being filled in.
             a.State = QStringLiteral("NSW");
         },
         Codes({"11", "23"})},
        // Potassium: a Ramsey rootstock adds 11 whatever its spacing and case; a Pinot Noir crop 21.
        {"potassium adequate, low soil, Ramsey", PetiolePotassium, "Adequate",
         [](TPetioleAnswers& a, TPlantingAttributes& p) {
             a.ExtractablePot = QStringLiteral("Low");
             // Lower case with a blank on either side still has to count as Ramsey and bring in
             // 11.
             p.RootStock = QStringLiteral(" ramsey ");
         },
         Codes({"11", "45", "52"})},
        {"potassium adequate, low soil, other rootstock", PetiolePotassium, "Adequate",
         [](TPetioleAnswers& a, TPlantingAttributes& p) {
             a.ExtractablePot = QStringLiteral("Low");
             // The name is compared as a whole, not by how it begins: "Ramsey 2" must not bring in
             // 11, while 45 and 52 stay as in the row above.
             p.RootStock = QStringLiteral("Ramsey 2");
         },
         Codes({"45", "52"})},
        {"potassium marginal, early symptoms, high soil, waterlogged, Pinot Noir", PetiolePotassium, "Marginal",
         [](TPetioleAnswers& a, TPlantingAttributes& p) {
             a.PotassiumEarlySymptoms = true;
             a.ExtractablePot = QStringLiteral("High");
             // Waterlogging is set together with early symptoms and high soil potassium, so this
             // row fixes the result of the combination, 21, 31 and 52, and not the effect of one
             // answer by itself.
             p.WaterLogging = true;
             p.CropName = QStringLiteral("Pinot Noir");
         },
         Codes({"21", "31", "52"})},
        {"potassium luxury, early symptoms only", PetiolePotassium, "Luxury",
         [](TPetioleAnswers& a, TPlantingAttributes&) { a.PotassiumEarlySymptoms = true; }, Codes({"37", "52"})},
        // Manganese: only toxic levels on neutral soil, unsprayed and not waterlogged, give 119.
        {"manganese toxic, neutral, unsprayed, dry", PetioleManganese, "Toxic", [](TPetioleAnswers& a, TPlantingAttributes&) { a.SoilPH = QStringLiteral("Neutral"); },
         Codes({"119"})},
        {"manganese excess, neutral, unsprayed, dry", PetioleManganese, "Excess", [](TPetioleAnswers& a, TPlantingAttributes&) { a.SoilPH = QStringLiteral("Neutral"); },
         Codes({"118"})},
        {"manganese deficient, acid, sprayed", PetioleManganese, "Deficient",
         [](TPetioleAnswers& a, TPlantingAttributes&) {
             a.ManganeseSprayed = true;
             // Spraying and acid soil together give 12 and 21, whereas the two neutral, unsprayed
             // rows above each end in a single code that depends on the class, 119 for "Toxic" and
             // 118 for "Excess".
             a.SoilPH = QStringLiteral("Acid");
         },
         Codes({"12", "21"})},
        {"boron marginal, symptoms, untreated", PetioleBoron, "Marginal", [](TPetioleAnswers& a, TPlantingAttributes&) { a.BoronSymptoms = true; }, Codes({"14"})},
        {"boron excess, treated", PetioleBoron, "Excess", [](TPetioleAnswers& a, TPlantingAttributes&) { a.BoronSoilTreat = true; }, Codes({"110"})},
        {"zinc contaminated, sprayed", PetioleZinc, "Contaminated", [](TPetioleAnswers& a, TPlantingAttributes&) { a.ZincSprayed = true; },
         Codes({"11", "22", "32"})},
        {"zinc deficient, unsprayed", PetioleZinc, "Deficient", none, Codes({"12", "31"})},
        {"iron, symptoms", PetioleIron, "Deficient", [](TPetioleAnswers& a, TPlantingAttributes&) { a.IronSymptoms = true; }, Codes({"11", "21"})},
        {"copper low, sprayed", PetioleCopper, "Low", [](TPetioleAnswers& a, TPlantingAttributes&) { a.CopperSprayed = true; }, Codes({"12"})},
        {"chloride high, symptoms", PetioleChloride, "High", [](TPetioleAnswers& a, TPlantingAttributes&) { a.ChlorideSymptoms = true; },
         Codes({"15", "21", "33"})},
        {"a class without rules", PetioleCopper, "Toxic", none, QStringList()},
        {"a nutrient without rules", 999, "Adequate", none, QStringList()},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that fail,
    // each by its name.
    for (const Case& c : cases) {
        // Both structures are made anew for each row. Declared outside the loop, a flag set by one
        // row would carry over into the next and the rows would depend on their order.
        TPetioleAnswers answers;
        TPlantingAttributes planting;
        c.given(answers, planting);
        EXPECT_EQ(PetioleAdviceCodes(c.nutrient, QLatin1String(c.outcome), answers, planting), c.codes) << c.name;
    }
}

TEST(PetioleRules, CodesSortAsTextsAndAreKeptOnce)
{
    QStringList codes;
    // Ten codes go in, with 21 given twice, and nine come out. As texts, 110 falls between 11 and
    // 12 and 410 between 41 and 42; a numeric sort would put both at the end.
    for (const char* c : {"48", "11", "410", "31", "21", "110", "12", "41", "42", "21"})
        AddAdviceCode(codes, QLatin1String(c));
    SortAdviceCodes(codes);
    EXPECT_EQ(codes, Codes({"11", "110", "12", "21", "31", "41", "410", "42", "48"}));
}

TEST(PetioleRules, TheVarietyGroupIsTheFirstNamedInThePlanting)
{
    struct Case {
        const char *crop, *variety, *clone, *rootStock, *group;
    };
    // The table fixes precedence and matching. "Red  Globe" on Ramsey gives RedGlobe, so the
    // variety goes before the rootstock, and its double blank does not matter. "PINOT" as crop
    // with "noir" as variety gives PinotNoir, so the name may be split over two fields and in any
    // case. With no known name the group is Normal.
    for (const Case& c : {Case{"Grapes", "Pinot Noir", "MV6", "", "PinotNoir"}, Case{"Grapes", "Shiraz", "", "Ramsey", "Ramsey"},
                          Case{"Table Grapes", "Red  Globe", "", "Ramsey", "RedGlobe"}, Case{"Grapes", "Shiraz", "", "", "Normal"},
                          Case{"PINOT", "noir", "", "", "PinotNoir"}})
        EXPECT_EQ(GetVarietyGroup(QLatin1String(c.crop), QLatin1String(c.variety), QLatin1String(c.clone), QLatin1String(c.rootStock)),
                  QLatin1String(c.group))
            << c.crop << ' ' << c.variety << ' ' << c.rootStock;
}

TEST(PetioleRules, AdviceIsWrappedAtTheWidthParagraphByParagraph)
{
    // At width 9, "one two" takes 7 characters and "three" no longer fits beside it. "three four"
    // would need 10, one too many, so "four" gets its own line. The empty line between the
    // paragraphs stays as an empty entry.
    EXPECT_EQ(WrapAdviceText(QStringLiteral("one two three four\n\nfive"), 9),
              (QStringList{"one two", "three", "four", "", "five"}));
    // A word longer than the width is cut instead of running over: 11 letters at width 4 become
    // pieces of 4, 4 and 3.
    EXPECT_EQ(WrapAdviceText(QStringLiteral("abcdefghijk"), 4), (QStringList{"abcd", "efgh", "ijk"}));
}

namespace {

// Adds the form-driving helpers to the fixture's data, so the tests below share one way of
// reaching a nutrient's button and of reading back what the form saved.
class PetioleForm : public PetioleFixture {
protected:
    // The cast is to a reference, so a form of another type throws std::bad_cast here instead of
    // handing a null pointer on to the steps that follow.
    static TTendroNutrientRecmd& Form(TForm& f) { return dynamic_cast<TTendroNutrientRecmd&>(f); }
    // Chooses the nutrient's tab and presses its "Advice".
    static void Advise(TTendroNutrientRecmd& form, TButton* button)
    {
        // Walks up from the button through its parents and clicks the tab of the page it finds on
        // the way. Callers therefore need not know which page holds a button or how deeply it is
        // nested.
        for (QWidget* w = button->parentWidget(); w; w = w->parentWidget())
            if (auto* page = dynamic_cast<TTabSheet*>(w))
                GridDriving::ClickTab(form.pcNutrients, page);
        // A button on a page that is not showing is not visible, so this catches a tab that did
        // not change. ASSERT_TRUE returns from Advise alone; the calling test carries on with its
        // next step.
        ASSERT_TRUE(button->isVisible());
        GridDriving::Click(button);
    }
    // The field becomes part of the SQL text because a column name cannot be bound as a parameter,
    // so pass column names written in the test and not data.
    QString Stored(const QString& field, int job) { return Scalar(QStringLiteral("SELECT %1 FROM LeafRecs WHERE JobNo = %2").arg(field).arg(job)).toString(); }
};

} // namespace

// The classes come from the planting's bands: phosphorus and nitrogen from Pinot Noir's, magnesium from
// the normal ones; the paragraphs follow in code order, one empty line apart, a code without one left out.
TEST_F(PetioleForm, AdviceOfEachNutrientFromItsBands)
{
    const int p = LeafItem(PetiolePhosphorus, QStringLiteral("Phosphorus %")), n = LeafItem(PetioleNitrogen, QStringLiteral("Nitrogen %")),
              mg = LeafItem(PetioleMagnesium, QStringLiteral("Magnesium %"));
    const int job = AddPinotNoirLeafTest({{p, 0.25}, {n, 0.9}, {mg, 0.25}});
    TTestScript script;
    // The steps are only registered here; they run while ShowPetioleNutrientRecommendations has
    // the form open. The lambda captures by reference, so the locals it uses have to outlive that
    // call, as they do here.
    script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
        TTendroNutrientRecmd& form = Form(f);
        EXPECT_FALSE(form.btnPrint->Enabled()) << "nothing to print yet";
        // Pinot Noir's phosphorus bands make 0.25 marginal (the normal ones adequate): pH 4 is acid.
        Advise(form, form.btnPhosRex);
        // These are the paragraphs stored under 22, 44 and 61. The fixture inserts them in the
        // reverse order, so this text comes out right only if the advice is put in code order.
        EXPECT_EQ(form.memRex->Text(), QStringLiteral("Test the soil for phosphorus.\n\nApply phosphorus every season.\n\nLime acid soils before applying phosphorus."));
        EXPECT_TRUE(form.btnPrint->Enabled());
        // Nitrogen 0.9 is deficient on Pinot Noir's bands; 0 kg applied is low; less vigour wanted.
        GridDriving::ClickTab(form.pcNutrients, form.btnNitrRex->parentWidget()->parentWidget());
        GridDriving::Click(form.rbNitrLess);
        // Radio buttons exclude one another, so this click replaces the one before it and the
        // advice has to be for unchanged vigour. The value 0.9 lies in Pinot Noir's band 0 to 1,
        // "Deficient", and the level 0 in the mild band 0 to 20, "Low", which leads to 11 and 24.
        GridDriving::Click(form.rbNitrSame);
        Advise(form, form.btnNitrRex);
        EXPECT_EQ(form.memRex->Text(), QStringLiteral("Nitrogen is taken up best in spring.\n\nKeep the nitrogen as it is."));
        // Magnesium 0.25 is deficient on the normal bands (Pinot Noir's would not hold it).
        Advise(form, form.btnMagRex);
        EXPECT_EQ(form.memRex->Text(), QStringLiteral("Apply dolomite to acid soils."));
        // Symptoms ticked on the magnesium page.
        Tick(form.findChild<TDBCheckBox*>(QStringLiteral("cbMagnesiumSYMPTOMS")));
        Advise(form, form.btnMagRex);
        EXPECT_EQ(form.memRex->Text(), QStringLiteral("Spray magnesium sulphate.")) << "21 and 32: no paragraph for 32";
    }).Click(QStringLiteral("btnOk"));
    ShowPetioleNutrientRecommendations(job);
    script.Verify();
    // The condition is "<> 0" because a ticked box may be stored as -1 or as 1, depending on the
    // database.
    EXPECT_EQ(Count(QStringLiteral("LeafRecs"), QStringLiteral("JobNo = %1 AND MagnesiumSYMPTOMS <> 0").arg(job)), 1) << "the answer is saved with the record";
}

// The nitrogen level's class follows the climate: only the first choice is mild; the level typed is
// saved with the record.
TEST_F(PetioleForm, AnyClimateButTheFirstIsHot)
{
    const int n = LeafItem(PetioleNitrogen, QStringLiteral("Nitrogen %"));
    // The value 1.5 falls in Pinot Noir's band 1 to 2, "Adequate", and stays the same throughout
    // the test. The change in the advice can then come only from the climate.
    const int job = AddPinotNoirLeafTest({{n, 1.5}});
    TTestScript script;
    script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
        TTendroNutrientRecmd& form = Form(f);
        // The page has to be showing before its radio buttons and edit can be used, so the tab is
        // clicked here and not left to Advise. Going up two parents relies on the button sitting
        // in one container placed directly on the page.
        GridDriving::ClickTab(form.pcNutrients, form.btnNitrRex->parentWidget()->parentWidget());
        GridDriving::Click(form.rbNitrSame);
        GridDriving::TypeOver(form.edNitrAcNitrogen, QStringLiteral("60"));
        // 60 kg is high in a mild climate (25), medium in a hot one (24).
        Advise(form, form.btnNitrRex);
        EXPECT_EQ(form.memRex->Text(), QStringLiteral("Nitrogen is taken up best in spring.\n\nApply less nitrogen."));
        // The index counts from 0, so 1 is the second climate. It is also the number expected in
        // ClimateIndex after closing.
        form.cbNitrClimate->UserSelect(1);
        Advise(form, form.btnNitrRex);
        EXPECT_EQ(form.memRex->Text(), QStringLiteral("Nitrogen is taken up best in spring.\n\nKeep the nitrogen as it is."));
    }).Click(QStringLiteral("btnOk"));
    ShowPetioleNutrientRecommendations(job);
    script.Verify();
    // Compared as a number, so that the way the database writes 60 as text does not matter.
    EXPECT_EQ(Stored(QStringLiteral("ActualNitrogen"), job).toDouble(), 60);
    EXPECT_EQ(Stored(QStringLiteral("ClimateIndex"), job), QStringLiteral("1"));
}

// Each refusal says why and gives no advice; the record stays as it was (but for the opening
// defaults).
TEST_F(PetioleForm, RefusalsGiveNoAdvice)
{
    const int p = LeafItem(PetiolePhosphorus, QStringLiteral("Phosphorus %"));
    // The returned number is not needed: the item has to exist and carry the nutrient, but no
    // result is stored for it, which sets up the "no value" case.
    LeafItem(PetioleNitrogen, QStringLiteral("Nitrogen %"));
    // Takes the boron number off whatever leaf test items carry it, so that the first case finds
    // none.
    ExecuteSQL(QStringLiteral("UPDATE LeafTest SET TendroNutrientID = NULL WHERE TendroNutrientID = :N"), {{"N", PetioleBoron}});
    // 2.5 lies above both band sets for phosphorus. The range in the message, 0 to 0.6, is that of
    // Pinot Noir's bands; the normal ones reach 1.
    const int job = AddPinotNoirLeafTest({{p, 2.5}});
    struct Case {
        const char* name;
        // A function, because the button exists only while the form is open. It is called from
        // inside the form's steps and returns the button to press.
        std::function<TButton*(TTendroNutrientRecmd&)> prepare;
        QString message;
        const char* focus;  // the edit that takes the focus, if any
    };
    const Case cases[] = {
        {"no item carries the nutrient", [](TTendroNutrientRecmd& f) { return f.btnBoronRex; },
         QStringLiteral("Unable to obtain advice for Nutrient...\n\nYou have not specified a Tendro ID for this Nutrient in your Leaf Test Items configuration."),
         nullptr},
        {"no value", [](TTendroNutrientRecmd& f) { return f.btnNitrRex; },
         QStringLiteral("Unable to obtain advice for Nutrient...\n\n'Nitrogen %'\n\nYou have not specified a value for this Nutrient in your Leaf Test records."),
         nullptr},
        {"a value outside every band", [](TTendroNutrientRecmd& f) { return f.btnPhosRex; },
         QStringLiteral("Unable to obtain advice for Nutrient...\n\n'Phosphorus %'\n\nThe value of 2.5 for this nutrient is out of range\n\nValid values are "
                        "in the range of...\n\n0 to 0.6"),
         nullptr},
    };
    for (const Case& c : cases) {
        // Script and form are new for each case, so an empty memo and a disabled Print button
        // cannot be left over from the case before.
        TTestScript script;
        script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
            TTendroNutrientRecmd& form = Form(f);
            Advise(form, c.prepare(form));
            EXPECT_EQ(form.memRex->Text(), QString()) << c.name;
            EXPECT_FALSE(form.btnPrint->Enabled()) << c.name;
        }).Click(QStringLiteral("btnOk"));
        // The message appears while the form's steps are running, although it is registered after
        // them. What matters is that it is registered before the form is shown.
        script.ExpectMessage(c.message).WithCaption(QStringLiteral("Petiole Nutrient Recommendations")).Answer(mrOk);
        ShowPetioleNutrientRecommendations(job);
        script.Verify();
    }
    // The one row is the phosphorus value that AddPinotNoirLeafTest wrote; a refusal must not add
    // a row for the nutrient without a value.
    EXPECT_EQ(Count(QStringLiteral("LeafRecsDet"), QStringLiteral("JobNo = %1").arg(job)), 1) << "nothing written";
}

// A level past the bands stops the advice with the range, the focus on its edit, until it is put right.
TEST_F(PetioleForm, ALevelPastTheBandsIsAskedFor)
{
    const int p = LeafItem(PetiolePhosphorus, QStringLiteral("Phosphorus %")), k = LeafItem(PetiolePotassium, QStringLiteral("Potassium %"));
    const int job = AddPinotNoirLeafTest({{p, 0.25}, {k, 1}});
    // The fixture has no bands for 205, so this one, 0 to 5, gives the stored value 1 a class and
    // lets the advice get as far as the extractable potassium level. TearDown empties the whole
    // table, so the row needs no removal here.
    ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroNutrRecmdOutComes (NutrientID, Nutrient, RangeType, LowerValue, UpperValue, Outcome) VALUES (205, '', "
                                   "'Normal', 0, 5, 'Adequate')"),
                    TavCBDBName);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
        TTendroNutrientRecmd& form = Form(f);
        GridDriving::ClickTab(form.pcNutrients, form.btnPhosRex->parentWidget()->parentWidget());
        // The soil bands run from 4 to 9, so 9.9 is past the last one.
        GridDriving::TypeOver(form.edPhosPHLevel, QStringLiteral("9.9"));
        Advise(form, form.btnPhosRex);
        EXPECT_EQ(form.memRex->Text(), QString());
        // Read after the message has been answered, so this also checks that the focus comes back
        // to the edit once the message box has closed.
        EXPECT_EQ(QApplication::focusWidget(), form.edPhosPHLevel);
        // The same field on the magnesium page shows what was typed.
        EXPECT_EQ(form.edMagPHLevel->Text(), QStringLiteral("9.9"));
        // 7 lies in the band 6.5 to 7.5, "Neutral". The check below asks for some text and not for
        // its wording, since the point is that the advice is no longer held back.
        GridDriving::TypeOver(form.edPhosPHLevel, QStringLiteral("7"));
        Advise(form, form.btnPhosRex);
        EXPECT_NE(form.memRex->Text(), QString()) << "neutral soil is within the bands";
        GridDriving::ClickTab(form.pcNutrients, form.btnPotRex->parentWidget()->parentWidget());
        GridDriving::TypeOver(form.edPotExPot, QStringLiteral("1200"));
        Advise(form, form.btnPotRex);
        // The focus is what is checked here, because the fixture holds no potassium paragraphs and
        // an empty memo would prove nothing. 1200 is past the highest band limit, 1000.
        EXPECT_EQ(QApplication::focusWidget(), form.edPotExPot);
    }).Click(QStringLiteral("btnOk"));
    // The two messages are listed in the order the steps bring them up. Their limits are the
    // lowest and highest values of the SoilAcid and ExtractPot bands, so changing those bands
    // changes these texts.
    script.ExpectMessage(QStringLiteral("Please specify a pH level in the range of 4 to 9 before proceeding.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Please specify a Extractable Potassium level in the range of 0 to 1000 before proceeding.")).Answer(mrOk);
    ShowPetioleNutrientRecommendations(job);
    script.Verify();
}

// Stored levels outside their bands, or none, start at the bands' lowest and are saved on closing; the
// state comes from the client's.
TEST_F(PetioleForm, OpeningDefaultsAreSavedOnClosing)
{
    const int job = AddPinotNoirLeafTest({});
    // One level outside its bands and one inside: 9.9 has to be replaced by 4, while 200 lies
    // between 0 and 1000 and has to be kept.
    ExecuteSQL(QStringLiteral("UPDATE LeafRecs SET PHLevel = 9.9, ExtractablePotassium = 200 WHERE JobNo = :Job"), {{"Job", job}});
    // The blanks and full stops are deliberate: the form has to recognise this spelling as its
    // entry "WA". The client's row is in another database than the leaf records, hence the
    // separate database name.
    ExecuteSQLAlias(QStringLiteral("UPDATE ClientBudget SET State = ' W.A. ' WHERE ID = :ID"), ClientBudgetDatabaseName(), {{"ID", Client}});
    TTestScript script;
    script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
        TTendroNutrientRecmd& form = Form(f);
        EXPECT_EQ(form.cbNitrState->Text(), QStringLiteral("WA"));
        EXPECT_EQ(form.cbNitrClimate->Text(), QStringLiteral("Mild or Cool"));
        EXPECT_EQ(form.edPhosPHLevel->Text(), QStringLiteral("4"));
    }).Click(QStringLiteral("btnOk"));
    ShowPetioleNutrientRecommendations(job);
    script.Verify();
    // Nothing is typed in the form, so whatever differs from the stored record comes from opening
    // and closing it: pH 4 replaces 9.9, 200 is kept, nitrogen and climate start at 0, and 7 is
    // the index saved for WA.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PHLevel, ExtractablePotassium, ActualNitrogen, ClimateIndex, StateIndex FROM LeafRecs WHERE JobNo = %1").arg(job)),
              QStringList{QStringLiteral("4|200|0|0|7")});
}

// "&Print" prints the header lines and the advice on the default printer (a PDF here).
TEST_F(PetioleForm, PrintedAdviceHasItsHeader)
{
    const int p = LeafItem(PetiolePhosphorus, QStringLiteral("Phosphorus %"));
    const int job = AddPinotNoirLeafTest({{p, 0.25}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("advice.pdf"));
    // The result has to be held in a variable although it is not read again: discarded, it would
    // be destroyed at once, before anything is printed. Locals are destroyed in reverse order, so
    // it goes while the folder of dir still exists.
    const auto restore = PrintIntoPdf(pdf);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TendroNutrientRecmd")).Do([&](TForm& f) {
        TTendroNutrientRecmd& form = Form(f);
        Advise(form, form.btnPhosRex);
        // Print is disabled until there is advice, so Advise has to come first.
        GridDriving::Click(form.btnPrint);
    }).Click(QStringLiteral("btnOk"));
    script.ExpectMessage(QStringLiteral("Recommendation printed successfully.")).Answer(mrOk);
    ShowPetioleNutrientRecommendations(job);
    script.Verify();
    const QString text = ExportReaders::PdfText(pdf);
    // The 3.5 ha is the area of the planting, not the block's size of 4, so this line also checks
    // where the area is taken from. The first text stops before the name that follows it.
    for (const QString& line : {QStringLiteral("Petiole Nutrient Recommendations for "), QStringLiteral("Vintage : 2024"),
                                QStringLiteral("Area : Home : North - Grapes Pinot Noir MV6 [3.5 ha]"), QStringLiteral("Site Number : 7"),
                                QStringLiteral("Phenology :"), QStringLiteral("Test the soil for phosphorus."), QStringLiteral("Lime acid soils")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    // indexOf returns -1 for a missing text, which would let this comparison pass. It means
    // something only because the loop above has already required both texts to be there.
    EXPECT_LT(text.indexOf(QStringLiteral("Site Number")), text.indexOf(QStringLiteral("Test the soil")));
}
