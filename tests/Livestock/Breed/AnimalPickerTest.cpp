// The animal picker over the run's working animals, driven through its list and buttons: which animals
// an offspring line lists, OK tying the chosen ones to the line and freeing the others, Cancel putting
// every animal back, and the sires' list.

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Shared/Common/LSWizardData.h"
#include "tests/Livestock/Breed/BreedDriving.h"

#include <QTest>

using namespace GridDriving;

namespace {

class AnimalPicker : public BreedPageFixture {
protected:
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        glsWizardData.ActivityID = 1162;
        JobAnimals().Clear();
        // A free ewe, a ram, an ewe already on line 2, and three newborns without a sex yet.
        Add(5, QStringLiteral("A05"), QStringLiteral("F"), -99, -1);
        Add(6, QStringLiteral("R06"), QStringLiteral("M"), -99, -1);
        Add(7, QStringLiteral("A07"), QStringLiteral("F"), Lambs, 2);
        for (int n = 1; n <= 3; ++n)
            Add(-n, QStringLiteral("N%1").arg(n), QString(), -99, -1);
    }
    void TearDown() override
    {
        JobAnimals().Clear();
        BreedPageFixture::TearDown();
    }
    static void Add(int id, const QString& vid, const QString& sex, int mob, int line)
    {
        auto a = std::make_unique<TAnimalObj>();
        a->AnimalID = id;
        a->VisualID = vid;
        SetAnimalSexText(a.get(), sex);
        a->MobID = mob;
        a->PdkID = mob == -99 ? -99 : Creek;
        a->SAID = line;
        JobAnimals().Add(std::move(a));
    }
    static QStringList Listed(TfmSelectAnimalsIAR& f)
    {
        QStringList ids;
        for (int i = 0; i < f.lstAnimals->Count(); ++i)
            ids << f.lstAnimals->Items()[i].section(QLatin1Char(','), 0, 0);
        return ids;
    }
    static void Choose(TfmSelectAnimalsIAR& f, const QStringList& ids)
    {
        Activate(f.lstAnimals);
        for (int i = 0; i < f.lstAnimals->Count(); ++i)
            if (ids.contains(f.lstAnimals->Items()[i].section(QLatin1Char(','), 0, 0)))
                QTest::mouseClick(f.lstAnimals->viewport(), Qt::LeftButton, Qt::ControlModifier, f.lstAnimals->ItemRect(i).center());
    }
    // Each working animal as "visual ID mob line sex in-job".
    static QStringList State()
    {
        QStringList rows;
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            const TAnimalObj* a = JobAnimals().Animal(i);
            rows << QStringLiteral("%1 %2 %3 %4 %5").arg(a->VisualID).arg(a->MobID).arg(a->SAID).arg(a->SexText).arg(a->InJob ? 1 : 0);
        }
        rows.sort();
        return rows;
    }
    static TAnimalPickerFrame LineOne()
    {
        TAnimalPickerFrame frame;
        frame.MobID = Lambs;
        frame.PdkID = Creek;
        frame.LineNo = 1;
        frame.SexWord = QStringLiteral("Female");
        return frame;
    }
};

} // namespace

// Line 1 of the lambs in Creek lists the free ewe and the newborns, neither the ram nor the ewe of line 2;
// OK with the ewe and two newborns ties them to the line, the newborns taking the line's sex.
TEST_F(AnimalPicker, OKTiesTheChosenAnimalsToTheLine)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
        EXPECT_EQ(Listed(f), (QStringList{QStringLiteral("A05"), QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")}));
        EXPECT_FALSE(f.btnOK->isEnabled()) << "none chosen";
        Choose(f, {QStringLiteral("A05"), QStringLiteral("N1"), QStringLiteral("N2")});
        EXPECT_EQ(f.lblNumSelected->Caption(), QStringLiteral("3"));
        Click(f.btnOK);
    });
    EXPECT_EQ(SelectOffspringAnimals(LineOne()), 3);
    script.Verify();
    const QString lambs = QString::number(Lambs);
    EXPECT_EQ(State(), (QStringList{QStringLiteral("A05 %1 1 Female 1").arg(lambs), QStringLiteral("A07 %1 2 Female 0").arg(lambs),
                                    QStringLiteral("N1 %1 1 Female 1").arg(lambs), QStringLiteral("N2 %1 1 Female 1").arg(lambs),
                                    QStringLiteral("N3 -99 -1  0"), QStringLiteral("R06 -99 -1 Male 0")}));

    // Opened again: the line's animals come chosen; N2 unticked is freed and loses its sex.
    TTestScript again;
    again.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
        EXPECT_EQ(f.lstAnimals->SelCount(), 3);
        Choose(f, {QStringLiteral("N2")});
        Click(f.btnOK);
    });
    EXPECT_EQ(SelectOffspringAnimals(LineOne()), 2);
    again.Verify();
    EXPECT_TRUE(State().contains(QStringLiteral("N2 -99 -1  0")));
}

// Cancel after choosing puts every animal's line, mob and sex back as they were.
TEST_F(AnimalPicker, CancelPutsEveryAnimalBack)
{
    const QStringList before = State();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
        Choose(f, {QStringLiteral("A05"), QStringLiteral("N3")});
        Click(f.btnCancel);
    });
    EXPECT_EQ(SelectOffspringAnimals(LineOne()), -1);
    script.Verify();
    EXPECT_EQ(State(), before);
}

// The sires' picker lists the males, and new animals in a births activity.
TEST_F(AnimalPicker, TheSiresPickerListsMales)
{
    struct Case {
        int Activity;
        QStringList Listed;
    };
    for (const Case& c : {Case{1157, {QStringLiteral("R06")}}, Case{1162, {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("R06")}}}) {
        SCOPED_TRACE(c.Activity);
        glsWizardData.ActivityID = c.Activity;
        JobAnimals().Find(6)->InJob = false;
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TfmSelectAnimalsIAR&>(form);
            QStringList listed = Listed(f);
            listed.sort();
            EXPECT_EQ(listed, c.Listed);
            EXPECT_EQ(f.lblTitle->Caption(), QStringLiteral("Select Sires"));
            Choose(f, {QStringLiteral("R06")});
            Click(f.btnOK);
        });
        EXPECT_EQ(SelectSireAnimals(), 1);
        script.Verify();
    }
}
