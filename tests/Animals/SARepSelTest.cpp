// The base of the individual-animal report selectors: the animals it starts with (the handed show-list,
// the last one, or none), the Show Animals and Tools menus, the animals Generate takes, and the trait,
// breed value and breed index lists with their ID lists.

#include "Animals/fmSARepSel.h"
#include "Animals/sa_Global.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SARepSel : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddAnimal(1, QStringLiteral("A01"));
        AddAnimal(2, QStringLiteral("A02"), QStringLiteral("M"));
        AddAnimal(3, QStringLiteral("A03"));
        AddAnimal(4, QStringLiteral("A04"), QStringLiteral("M"), 0, 0, 0, 6);
        SetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
        SetIDDisplayOption(5, false);
        Saved = ProgramOptions;
    }
    void TearDown() override
    {
        SetIDDisplayOption(5, false);
        ProgramOptions = Saved;
        AnimalsFixture::TearDown();
    }
    static QStringList Texts(const TListBox* list)
    {
        QStringList texts;
        for (int i = 0; i < list->Count(); ++i)
            texts << list->Items().Strings(i);
        return texts;
    }
    // A click on the entry, with Ctrl to add it to the chosen ones.
    static void ClickItem(TListBox* list, int index, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        GridDriving::Activate(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->ItemRect(index).center());
    }
    static TMenuItem* ShowItem(TfmSARepSel& f, int tag)
    {
        for (int i = 0; i < f.popmShowAnimals->Items()->Count(); ++i)
            if (TMenuItem* item = f.popmShowAnimals->Items()->Items(i); item->Tag() == tag && item->Caption() != QLatin1String("-"))
                return item;
        return nullptr;
    }
    // The selector shown modally, the checks run while it is open, closed with its Close button.
    void Open(TfmSARepSel& form, const std::function<void(TfmSARepSel&)>& checks)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSARepSel")).Do([&](TForm&) {
            checks(form);
            GridDriving::Click(form.btnCancel);
        });
        form.ShowModal();
        script.Verify();
    }
    TProgramOptions Saved;
};

// The animals it starts with: those of the handed entry's Tag; else of the show-list last built on the
// screen; none for a Tag the selector's menu lacks, or without either.
TEST_F(SARepSel, StartsWithTheHandedOrTheLastShowList)
{
    struct Case {
        const char* Name;
        int Handed;  // -1 none
        int Stored;
        QStringList Expected;
        int Checked; // the checked entry's Tag, -1 none
    };
    const Case cases[] = {
        {"handed males", 3, -1, {"A02", "A04"}, 3},
        {"handed beats the stored", 4, 3, {"A01", "A03"}, 4},
        {"stored current", -1, 6, {"A01", "A02", "A03"}, 6},
        {"a status list the selector lacks", 8, -1, {}, -1},
        {"nothing known", -1, -1, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), c.Stored);
        TMenuItem screenItem(nullptr, QStringLiteral("ScreenItem"), QStringLiteral("Entry"));
        screenItem.SetTag(c.Handed);
        TfmSARepSel form;
        form.HandedShowItem = c.Handed >= 0 ? &screenItem : nullptr;
        Open(form, [&](TfmSARepSel& f) {
            EXPECT_EQ(Texts(f.lbxAnimals), c.Expected);
            TMenuItem* checked = f.CheckedShowItem();
            EXPECT_EQ(checked ? checked->Tag() : -1, c.Checked);
        });
    }
}

// The report's title band is drawn in the active-caption colour with its white title, on the information
// panel's own colour: the panels around them take their parent's colour, these two keep theirs.
TEST_F(SARepSel, TitleBandKeepsItsColours)
{
    TfmSARepSel form;
    form.ReportTitle->SetCaption(QStringLiteral("Days to reach a target Weight Report"));
    Open(form, [&](TfmSARepSel& f) {
        const QImage band = f.ReportTitlepnl->grab().toImage();
        ASSERT_FALSE(band.isNull());
        EXPECT_EQ(band.pixelColor(band.width() - 3, band.height() / 2), ColorToQColor(clActiveCaption));
        const QImage info = f.pnlInfo->grab().toImage();
        EXPECT_EQ(info.pixelColor(info.width() - 3, info.height() - 3), ColorToQColor(clInfoBk));
    });
}

// Show Animals lists the entry's animals; Generate takes the chosen ones, or every one when none is
// chosen; Show Sex stores the setting and writes the sex after each visual ID.
TEST_F(SARepSel, ShowAnimalsToolsAndGenerate)
{
    TfmSARepSel form;
    Open(form, [&](TfmSARepSel& f) {
        GridDriving::Click(f.btnShowAnimals);
        f.popmShowAnimals->close();
        ShowItem(f, 6)->trigger();
        ASSERT_EQ(Texts(f.lbxAnimals), (QStringList{"A01", "A02", "A03"}));
        GridDriving::Click(f.btnGenerateReport);
        ASSERT_EQ(f.SelectedAnimals.size(), 3u) << "none chosen: all";
        EXPECT_EQ(f.SelectedAnimalIDs(true), QStringLiteral("1,2,3"));
        EXPECT_EQ(f.SelectedAnimalIDs(false), QString());
        ClickItem(f.lbxAnimals, 0, Qt::NoModifier);
        ClickItem(f.lbxAnimals, 2);
        GridDriving::Click(f.btnGenerateReport);
        ASSERT_EQ(f.SelectedAnimals.size(), 2u);
        EXPECT_EQ(f.SelectedAnimals[1].first, QStringLiteral("3"));
        EXPECT_EQ(f.SelectedAnimals[1].second->VisualID, QStringLiteral("A03"));
        GridDriving::Click(f.btnInvert);
        EXPECT_EQ(f.SelectedAnimalIDs(false), QStringLiteral("2"));
        GridDriving::Click(f.btnSelNone);
        EXPECT_EQ(f.SelectedAnimalIDs(false), QString());
        GridDriving::Click(f.btnSelectAll);
        EXPECT_EQ(f.SelectedAnimalIDs(false), QStringLiteral("1,2,3"));

        EXPECT_FALSE(f.ShowSex->Checked());
        f.ShowSex->trigger();
        EXPECT_TRUE(IDDisplayOptions().Sex);
        EXPECT_EQ(Texts(f.lbxAnimals), (QStringList{"A01, Female", "A02, Male", "A03, Female"}));
        EXPECT_TRUE(ShowItem(f, 6)->Checked());
    });
    EXPECT_EQ(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowSex"), false), true);
}

// The trait list by the program's switches; the IDs of the chosen traits by kind and type; breed values
// and indexes, an index counting as a breed value.
TEST_F(SARepSel, TraitAndBreedValueListsGiveTheirIDs)
{
    const auto trait = [](int id, const char* name, const char* type, const char* create, bool breedPlan) {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, TraitType, CreateType, IsCurrent, IsBreedPlan, "
                                  "IsLambPlan) VALUES (1, :ID, :Name, 'S', :Type, :Create, -1, :BP, 0)"),
                   {{"ID", id}, {"Name", QString::fromLatin1(name)}, {"Type", QString::fromLatin1(type)}, {"Create", QString::fromLatin1(create)},
                    {"BP", breedPlan, ftBoolean}});
        SetTraitUsedInClient(id, true);
    };
    trait(601, "zz Birth weight", "N", "S", false);
    trait(602, "zz Colour", "T", "S", false);
    trait(603, "zz Fleece", "N", "M", false);
    trait(604, "zz Scan", "N", "M", true);
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedValues (ClientID, BreedValueID, LongName, IsCurrent) VALUES (1, 801, 'zz Growth', -1)"));
    ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedIndexes (ClientID, BreedIndexID, LongName) VALUES (1, 701, 'zz Terminal')"));
    ProgramOptions.SA_BreedPlan = false;
    TfmSARepSel form;
    Open(form, [&](TfmSARepSel& f) {
        auto* traits = new TListBox(f.GroupBox3, QStringLiteral("lbxTraits"));
        traits->SetMultiSelect(true);
        traits->SetBounds(8, 18, 190, 200);
        f.FillTraitItems(traits, true, true, true, true);
        QStringList ours;
        for (const QString& t : Texts(traits))
            if (t.startsWith(QLatin1String("zz ")))
                ours << t;
        EXPECT_EQ(ours, (QStringList{"zz Birth weight", "zz Colour", "zz Fleece"})) << "BREEDPLAN traits while the program has none";
        const int birth = Texts(traits).indexOf(QStringLiteral("zz Birth weight"));
        const int colour = Texts(traits).indexOf(QStringLiteral("zz Colour"));
        const int fleece = Texts(traits).indexOf(QStringLiteral("zz Fleece"));
        ClickItem(traits, birth, Qt::NoModifier);
        ClickItem(traits, colour);
        ClickItem(traits, fleece);
        struct Case {
            bool Single, Multiple, Numeric, NonNumeric;
            const char* Expected;
        };
        const Case cases[] = {
            {true, true, true, true, "601,602,603"}, {true, false, true, true, "601,602"}, {false, true, true, true, "603"},
            {true, true, true, false, "601,603"},    {true, true, false, true, "602"},     {false, false, true, true, ""},
        };
        for (const Case& c : cases)
            EXPECT_EQ(f.SelectedTraitIDs(traits, false, c.Single, c.Multiple, c.Numeric, c.NonNumeric), QString::fromLatin1(c.Expected));

        auto* values = new TListBox(f.GroupBox3, QStringLiteral("lbxValues"));
        values->SetMultiSelect(true);
        values->SetBounds(202, 18, 190, 200); // beside the traits, inside the options group
        f.FillBreedValueItems(values);
        f.FillBreedIndexItems(values);
        const int growth = Texts(values).indexOf(QStringLiteral("zz Growth"));
        const int terminal = Texts(values).indexOf(QStringLiteral("zz Terminal"));
        ASSERT_GE(growth, 0);
        ASSERT_GT(terminal, growth);
        ClickItem(values, growth, Qt::NoModifier);
        ClickItem(values, terminal);
        EXPECT_EQ(f.SelectedBreedValueIDs(values), QStringLiteral("801,701"));
        EXPECT_EQ(f.SelectedBreedIndexIDs(values), QStringLiteral("701"));
        // Filled again without clearing: the earlier entries keep their texts, not their definitions.
        f.FillTraitItems(values, false, true, true, true);
        EXPECT_EQ(f.SelectedBreedValueIDs(values), QString());
    });
}

} // namespace
