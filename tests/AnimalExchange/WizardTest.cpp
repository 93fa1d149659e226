// The import wizard from the main window: a CSV file of weighings and a trait mapped by picking in the
// grid, its layout saved, the records matched and applied, with the sex word asked once.

#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/fmCSVPrompUser.h"
#include "AnimalExchange/frmSaveLoadImportFormat.h"
#include "Shared/Shell/InputForm.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ImportDriving;

namespace {

class WizardImport : public ImportFixture {};

const QStringList ScaleSale{"Visual ID,Sex,Live Weight,Weigh Date,Fat", "A001,F,52.4,12/03/2025,4", "a002,WETHER,61.2,12/03/2025,25",
                            "C300,M,,12/03/2025,6"};

const std::vector<TColumnPick> ScaleColumns{{"Visual ID", "Animal", "Visual", "Visual ID"},
                                            {"Sex", "Animal", "Se", "Sex"},
                                            {"Live Weight", "Weight", "", ""},
                                            {"Weigh Date", "Weight Date", "", ""},
                                            {"Fat", "Trait", "Fat", "Fat Depth"}};

} // namespace

TEST_F(WizardImport, ScaleFileOfWeighingsAndATrait)
{
    const QString file = WriteFile(QStringLiteral("scale.csv"), ScaleSale);
    TTestScript script;
    QStringList matched, unmatched;
    RunWizard(QStringLiteral("CSVFile1Click"), file, script, [&](TfmCSVImport& w) {
        EXPECT_EQ(GridNames(w), (QStringList{"Visual ID", "Sex", "Live Weight", "Weigh Date", "Fat"}));
        MapColumns(w, ScaleColumns);
        if (HasFatalFailure())
            return;
        TypeDefaultDate(w, QStringLiteral("12/03/2025"));
        script.ExpectMessage(QStringLiteral("Would you like to save this import format?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("frmSaveLoadImportFormat")).Do([](TForm& f) {
            GridDriving::Click(dynamic_cast<TfrmSaveLoadImportFormat&>(f).frFormats->btnNewFormat);
        });
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
            QTest::keyClicks(dynamic_cast<TInputForm&>(f).edInput, QStringLiteral("Scale sale"));
        }).Click(QStringLiteral("OK"));
        script.ExpectForm(QStringLiteral("fmImportBreedPlanMatch")).Do([&](TForm& f) {
            auto& match = dynamic_cast<TfmImportBreedPlanMatch&>(f);
            matched = MatchRows(match);
            unmatched = ListKeys(match);
            EXPECT_TRUE(match.gbxAttribs->isVisible());
            GridDriving::Click(match.chkCreateMobAttribs);
            GridDriving::Click(match.btok);
        });
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("fmCSVPrompUser")).Do([](TForm& f) {
            auto& ask = dynamic_cast<TfmCSVPrompUser&>(f);
            EXPECT_EQ(ask.lblPrompt->Caption(), QStringLiteral("Value \"WETHER\" is invalid for Animal field \"Sex\""));
            QTest::mouseClick(ask.rgbSex->Buttons(3), Qt::LeftButton);
            GridDriving::Click(ask.btok);
        });
        ExpectLog(script);
        GridDriving::Click(w.btnImport);
    });
    script.Verify();
    EXPECT_EQ(matched, (QStringList{"A001|A001", "A002|a002"}));
    EXPECT_EQ(unmatched, QStringList{"C300"});
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A001|F|%1|%2|True|False").arg(Ewes).arg(Flat),
                                      QStringLiteral("A002|N|%1|%2|True|False").arg(Ewes).arg(Flat), "C300|M|-99|-99|True|True"}));
    const QStringList events = LogEvents(ShownLog);
    EXPECT_TRUE(events.contains(QStringLiteral("Warning;     VID: A002                Invalid trait [Fat Depth] value [25] not in range 1 to 20")))
        << ShownLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("Animals Updated: 2")));
    EXPECT_TRUE(events.contains(QStringLiteral("Animals Added: 1")));
    EXPECT_TRUE(events.contains(QStringLiteral("Animals Missing Data: 1")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, t.Rate, t.IsValidTrait FROM SA_TraitRecs t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID "
                                  "ORDER BY a.VisualID")),
              (QStringList{"A001|4|True", "A002|25|False", "C300|6|True"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, TallyWeighed, BW, MinBW, MaxBW FROM LS_Attributes WHERE TallyWeighed > 0")),
              (QStringList{QStringLiteral("%1|%2|2|56.5|52|61").arg(Ewes).arg(Flat)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.Title, c.TypeID, c.Field FROM SA_CSVColumns c INNER JOIN SA_CSVFormats f ON f.FormatID = c.FormatID WHERE "
                                  "f.FormatName = 'Scale sale' ORDER BY c.FieldOrder")),
              (QStringList{"Visual ID|1|Visual ID", "Sex|1|Sex", "Live Weight|3|Weight", "Weigh Date|6|Weight", "Fat|2|Fat Depth"}));
}
