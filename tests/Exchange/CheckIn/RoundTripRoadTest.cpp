// The consultant's round trip as the README gives it (its section "The consultant's round trip"),
// read and followed word for word from two fresh installations of the consultant's edition: each step
// at the installation it names, its Program Settings made in the dialog and the program started
// again, its entry reached in the main window by the caption the step quotes, the boxes it names
// filled and the button it names pressed. The client's dataset at the master holds the farm Home with
// North; at the remote the paddock East and the chemical Glyphosate are added; back at the master each
// is there once, the log-out answered. The help's page of client datasets gives the same steps.

#include "Exchange/DataMerge.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Setup/PdkStats.h"
#include "src/Controls/kxTreeView.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/CheckIn/ConsultantFixture.h"
#include "tests/Support/CurrentCountry.h"
#include "tests/Support/EditionStart.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Exchange;

namespace {

// A step of the round trip: its number, the installation it is taken at and what it says.
struct TRoundTripStep {
    int Number = 0;
    bool Remote = false;
    QString Text;
};

// The numbered steps of a text, "<n>. Master: ..." or "<n>. Remote: ...", a step a line.
QList<TRoundTripStep> RoundTripSteps(const QString& text)
{
    QList<TRoundTripStep> steps;
    static const QRegularExpression step(QStringLiteral("^\\s*(\\d+)\\. (Master|Remote): (.+)$"), QRegularExpression::MultilineOption);
    for (auto m = step.globalMatch(text); m.hasNext();) {
        const auto found = m.next();
        steps.push_back({found.captured(1).toInt(), found.captured(2) == QLatin1String("Remote"), found.captured(3).trimmed()});
    }
    return steps;
}

// The README's section of the round trip, to the next heading.
QString ReadmeRoundTrip()
{
    const QString text = EditionStart::ReadText(TestSupport::SourceFile(QStringLiteral("README.md")));
    const qsizetype start = text.indexOf(QStringLiteral("\n### The consultant's round trip"));
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("\n#")), start + 4);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The help's round trip, its tags taken off and every list item a line of its own, numbered.
QString HelpRoundTrip()
{
    const QString page = EditionStart::ReadText(TestSupport::SourceFile(QStringLiteral("help/datasets.html")));
    const qsizetype start = page.indexOf(QStringLiteral("The consultant's round trip</h3>"));
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf(QStringLiteral("</ol>"), start);
    QString list = page.mid(start, end < 0 ? -1 : end - start);
    QString text;
    int n = 0;
    static const QRegularExpression item(QStringLiteral("<li>(.*?)</li>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto m = item.globalMatch(list); m.hasNext();)
        text += QStringLiteral("%1. %2\n").arg(++n).arg(m.next().captured(1).simplified());
    for (const auto& [ref, c] : {std::pair{"&quot;", "\""}, std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}})
        text.replace(QString::fromLatin1(ref), QString::fromLatin1(c));
    return text;
}

class RoundTripRoad : public ConsultantInstallations {
protected:
    // The program at the installation the step names, its main window shown as a start shows it.
    void AtInstallation(bool remote)
    {
        if (Main && AtSecond == remote)
            return;
        UseInstallation(remote);
        ASSERT_FALSE(HasFatalFailure());
        OpenMain();
        Main->resize(1200, 760);
        Main->show();
    }

    // A step of Program Settings: "Settings (n): ..." and "start again", as the editions table's.
    void SettingsStep(const QString& text)
    {
        EditionStart::TEditionRow row;
        for (const QString& part : text.chopped(text.endsWith(QLatin1Char('.')) ? 1 : 0).split(QStringLiteral("; ")))
            row.Steps << part.trimmed();
        EditionStart::TakeSteps(row, Main);
    }

    // A step of a data merging entry: its caption (the first text quoted) reached in the main window;
    // in its dialog each box named "in" a quoted label filled (the client by its name, a file by the
    // step that names it), then the button quoted last pressed; the job's end confirmed.
    void EntryStep(const TRoundTripStep& step)
    {
        const QStringList quoted = EditionStart::Quoted(step.Text);
        ASSERT_GE(quoted.size(), 2) << step.Text.toStdString();
        const QString entry = quoted.first(), button = quoted.last();
        static const QRegularExpression box(QStringLiteral("(the client|a new file's name|the file of step (\\d+)) in \"([^\"]+)\""));
        struct TFill {
            QString Label, Text;
            bool Client = false;
        };
        QList<TFill> fills;
        for (auto m = box.globalMatch(step.Text); m.hasNext();) {
            const auto found = m.next();
            TFill fill{found.captured(3), QString(), found.captured(1) == QLatin1String("the client")};
            if (fill.Client)
                fill.Text = ClientName;
            else if (!found.captured(2).isEmpty())
                fill.Text = Files.value(found.captured(2).toInt());
            else
                fill.Text = Files[step.Number] = folder.File(QStringLiteral("step%1.xml").arg(step.Number));
            ASSERT_FALSE(fill.Text.isEmpty()) << "no file of that step yet: " << step.Text.toStdString();
            fills << fill;
        }
        ASSERT_FALSE(fills.isEmpty()) << "the step names no box: " << step.Text.toStdString();
        TTestScript script;
        script.ExpectForm(QStringLiteral("DataMergeForm")).Do([&](TForm& f) {
            for (const TFill& fill : fills) {
                // The box its label names, as the label leads a person (or Alt and its letter) to it.
                TControl* control = nullptr;
                for (TLabel* label : f.findChildren<TLabel*>())
                    if (label->Caption().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed() == fill.Label)
                        control = label->FocusControl();
                ASSERT_NE(control, nullptr) << "no box labelled " << fill.Label.toStdString();
                QWidget* w = control->Widget();
                GridDriving::Activate(w);
                w->setFocus();
                if (fill.Client) {
                    QTest::keyClicks(w, fill.Text.left(5));
                    EXPECT_EQ(dynamic_cast<TComboBox*>(control)->Text(), fill.Text);
                } else {
                    QTest::keyClicks(w, fill.Text);
                }
            }
            ASSERT_TRUE(ClickFormButton(f, button)) << "no button " << button.toStdString();
        });
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        script.ExpectMessage(QStringLiteral("Process Complete"));
        EditionStart::RunReachable(Main, entry);
        script.Verify();
    }

    // The client's work at the remote: the paddock East (7 ha) added to Home in the Farms and Paddocks
    // List, and the herbicide Glyphosate at $10 a litre in the consumables lists.
    void RemoteWork()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("PdkStatsForm")).Do([](TForm& f) {
            auto& list = dynamic_cast<TPdkStatsForm&>(f);
            RoadDriving::ClickPaddock(list, QStringLiteral("Home"), QStringLiteral("North")); // the master's paddock at the remote
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            ClickFormButton(f, QStringLiteral("btnNewPdk"));
        }).Click(QStringLiteral("btnClose"));
        script.ExpectForm(QStringLiteral("AddNewPdkForm")).Do([](TForm& f) {
            EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("cbFarm"))->Text(), QStringLiteral("Home"));
            GridDriving::TypeOver(FindControl<TEdit>(&f, QStringLiteral("edPdk")), QStringLiteral("East"));
            GridDriving::TypeOver(FindControl<TEdit>(&f, QStringLiteral("edSize")), QStringLiteral("7"));
        }).Click(QStringLiteral("btOK"));
        Main->RunCommand(Main->CommandOf(QStringLiteral("FarmPdk")), nullptr);
        script.Verify();
        RoadDriving::AddChemical(Main, QStringLiteral("Glyphosate"), QStringLiteral("Herbicide"), QStringLiteral("10"));
    }

    QMap<int, QString> Files;
};

} // namespace

TEST(RoundTripGuide, TheHelpGivesTheReadmesSteps)
{
    const QList<TRoundTripStep> readme = RoundTripSteps(ReadmeRoundTrip());
    const QList<TRoundTripStep> help = RoundTripSteps(HelpRoundTrip());
    ASSERT_EQ(readme.size(), 7) << "the README's round trip";
    ASSERT_EQ(help.size(), readme.size()) << HelpRoundTrip().toStdString();
    for (int i = 0; i < readme.size(); ++i) {
        EXPECT_EQ(help[i].Number, readme[i].Number);
        EXPECT_EQ(help[i].Remote, readme[i].Remote) << readme[i].Number;
        EXPECT_EQ(help[i].Text, readme[i].Text) << readme[i].Number;
    }
}

TEST_F(RoundTripRoad, TheReadmesStepsBringEachChangeOfTheRemoteBackOnce)
{
    const QList<TRoundTripStep> steps = RoundTripSteps(ReadmeRoundTrip());
    ASSERT_EQ(steps.size(), 7) << "the README's round trip";
    // The master's client as a fresh installation holds it, and the farm Home with North (10 ha).
    AtInstallation(false);
    ASSERT_FALSE(HasFatalFailure());
    RoadDriving::MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("10")}});
    ASSERT_FALSE(HasFatalFailure());
    const int north = Scalar("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'").toInt();
    for (const TRoundTripStep& step : steps) {
        SCOPED_TRACE(QStringLiteral("%1. %2").arg(step.Number).arg(step.Text).toStdString());
        AtInstallation(step.Remote);
        ASSERT_FALSE(HasFatalFailure());
        if (step.Text.startsWith(QLatin1String("Settings (")))
            SettingsStep(step.Text);
        else if (step.Text.startsWith(QLatin1Char('"')))
            EntryStep(step);
        else
            RemoteWork();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_FALSE(AtSecond) << "the round trip ends at the master";
    EXPECT_EQ(Rows("SELECT Farms.Farm, PdkStats.Pdk, PdkStats.AArea FROM PdkStats INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID ORDER BY Pdk"),
              (QStringList{QStringLiteral("Home|East|7"), QStringLiteral("Home|North|10")}))
        << "the remote's paddock once, on the master's farm";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Farms WHERE Farm = 'Home'").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Consumables WHERE Consumable = 'Glyphosate'").toInt(), 1) << "the remote's chemical once";
    EXPECT_EQ(Scalar("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'").toInt(), north) << "North keeps its key";
    EXPECT_GT(Scalar("SELECT PdkID FROM PdkStats WHERE Pdk = 'East'").toInt(), north);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BackupLog WHERE LoggedIn <> 0").toInt(), 1) << "the log-out answered";
}
