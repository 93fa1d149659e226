// The animal-file import on the road from a fresh install, through the forms alone: the farm with the
// paddock North, the sheep and the merino ewes' mob bought into North, the ear tags A001 and A002 read
// from a tag file and given to two of the ewes, the trait "Fat Depth" checked on import from 1 to 20;
// then a scale's CSV file of weighings and fat depths imported from the main window, its layout saved,
// the records matched, the unknown sex word answered, and the result read back: the animals, the mob's
// attribute record, the event log and the records screen's just-imported animals; last the females
// exported to a sale list from the Export menu, its layout made and saved in the export form.

#include "AnimalExchange/FrameExportAnimalList.h"
#include "AnimalExchange/FrameFieldFormats.h"
#include "AnimalExchange/ImportNZBreedSocietyWeight.h"
#include "AnimalExchange/fmCSVExport.h"
#include "AnimalExchange/fmCSVPrompUser.h"
#include "AnimalExchange/frmSaveLoadImportFormat.h"
#include "Animals/FatesForm.h"
#include "Animals/fmIARMain.h"
#include "Animals/fmVIDList.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Db/ConfigFiler.h"
#include "src/Controls/CellGrid.h"
#include "tests/AnimalExchange/ImportFixture.h"
#include "tests/AnimalExchange/IARRoad.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"


#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace ImportDriving;

namespace {

class ImportRoad : public IARRoad {
protected:
    QString WriteFile(const QString& name, const QStringList& lines) { return WriteTextFile(folder.Path(), name, lines); }
    static void Tick(TForm& f, const char* name)
    {
        auto* box = Find<TCheckBox>(f, name);
        ASSERT_NE(box, nullptr) << name;
        // A click on the box itself (a wide box's middle may lie past its text).
        GridDriving::Activate(box);
        if (!box->Checked())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        EXPECT_TRUE(box->Checked()) << name;
    }

    // "Individual Animal Traits, Tasks, Weights, Breed Values and Indexes...": a numeric trait of one value
    // an animal, checked on import against its range.
    void MakeFatDepth()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSetup")).Do([](TForm& f) {
            GridDriving::Click(Find<TButton>(f, "btnAddTrait"));
            GridDriving::Click(Find<TButton>(f, "btnClose"));
        });
        script.ExpectForm(QStringLiteral("fmTraitListEdit")).Do([](TForm& f) {
            Type(Find<TEdit>(f, "edtLongName"), QStringLiteral("fat depth"));
            Type(Find<TEdit>(f, "edtShortName"), QStringLiteral("Fat"));
            Choose(Find<TComboBox>(f, "cbxTraitType"), QStringLiteral("Numeric"));
            Choose(Find<TComboBox>(f, "cbxCreateType"), QStringLiteral("Single"));
            Tick(f, "chkApplyRange");
            Type(Find<TEdit>(f, "edtRangeFrom"), QStringLiteral("1"));
            Type(Find<TEdit>(f, "edtRangeTo"), QStringLiteral("20"));
            Tick(f, "chkValidateOnImport");
            GridDriving::Click(Find<TButton>(f, "btnOK"));
        });
        MainWindow->RunCommand(QStringLiteral("SATraitTaskFormulaClick"), nullptr);
        script.Verify();
    }
};

} // namespace

TEST_F(ImportRoad, AScalesFileFromTheMainWindow)
{
    ProgramOptions.IndividualAnimalsInUse = true;
    MakeFarmAndPaddocks({{"north", "50"}});
    ASSERT_FALSE(HasFatalFailure());
    MakeSheepAndMob(QStringLiteral("0"), QStringLiteral("01/01/2025"));
    ASSERT_FALSE(HasFatalFailure());
    PostPurchase(QStringLiteral("02/01/2025"), QStringLiteral("Nor"), QStringLiteral("North : Home"));
    ASSERT_FALSE(HasFatalFailure());
    const QString code = MobCode();
    ASSERT_TRUE(code.endsWith(QStringLiteral("1E"))) << code.toStdString();
    ImportTags(WriteFile(QStringLiteral("tags.csv"), {",,A001", ",,A002"}), QStringLiteral("A001"));
    ASSERT_FALSE(HasFatalFailure());
    QStringList places;
    AssignTagsToFirstPlace(QStringLiteral("09/12/2024"), places);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(places, QStringList{QStringLiteral("North : ") + code + QStringLiteral(" [200 Unidentified]")});
    MakeFatDepth();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Rows(QStringLiteral("SELECT TraitLongName, TraitType, CreateType, RangeFrom, RangeTo, ValidateOnImport FROM SA_TraitList")),
              QStringList{"Fat Depth|N|S|1|20|True"});

    // The scale's file, from the animals' Import menu.
    const QString file = WriteFile(QStringLiteral("scale sale.csv"), {"Visual ID,Sex,Live Weight,Weigh Date,Fat", "A001,F,52.4,12/03/2025,4",
                                                                      "a002,WETHER,61.2,12/03/2025,25", "C300,M,,12/03/2025,6"});
    QStringList matched, unmatched, log;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("We strongly recommend that you backup your data")).Answer(mrOk);
    script.ExpectOpenFile().Answer(file);
    script.ExpectForm(QStringLiteral("fmCSVImport")).Do([&](TForm& f) {
        auto& w = dynamic_cast<TfmCSVImport&>(f);
        GridDriving::Click(w.btnBrowse);
        MapColumns(w, {{"Visual ID", "Animal", "Visual", "Visual ID"},
                       {"Sex", "Animal", "Se", "Sex"},
                       {"Live Weight", "Weight", "", ""},
                       {"Weigh Date", "Weight Date", "", ""},
                       {"Fat", "Trait", "Fat", "Fat Depth"}});
        if (HasFatalFailure())
            return;
        TypeDefaultDate(w, QStringLiteral("12/03/2025"));
        script.ExpectMessage(QStringLiteral("Would you like to save this import format?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("frmSaveLoadImportFormat")).Do([](TForm& d) {
            GridDriving::Click(dynamic_cast<TfrmSaveLoadImportFormat&>(d).frFormats->btnNewFormat);
        });
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& i) {
            QTest::keyClicks(dynamic_cast<TInputForm&>(i).edInput, QStringLiteral("Scale sale"));
        }).Click(QStringLiteral("OK"));
        script.ExpectForm(QStringLiteral("fmImportBreedPlanMatch")).Do([&](TForm& m) {
            auto& match = dynamic_cast<TfmImportBreedPlanMatch&>(m);
            matched = MatchRows(match);
            unmatched = ListKeys(match);
            GridDriving::Click(match.chkCreateMobAttribs);
            GridDriving::Click(match.btok);
        });
        script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("fmCSVPrompUser")).Do([](TForm& q) {
            auto& ask = dynamic_cast<TfmCSVPrompUser&>(q);
            QTest::mouseClick(ask.rgbSex->Buttons(3), Qt::LeftButton);
            GridDriving::Click(ask.btok);
        });
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& e) {
            log = dynamic_cast<TMemoEditForm&>(e).Memo->toPlainText().split(QLatin1Char('\n'));
        }).Click(QStringLiteral("btOK"));
        GridDriving::Click(w.btnImport);
    });
    MainWindow->RunCommand(QStringLiteral("CSVFile1Click"), nullptr);
    script.Verify();

    EXPECT_EQ(matched, (QStringList{"A001|A001", "A002|a002"}));
    EXPECT_EQ(unmatched, QStringList{"C300"});
    const QString mob = Scalar(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE NickName = 'Merino Ewes'")).toString();
    const QString north = Scalar(QStringLiteral("SELECT PdkID FROM PdkStats WHERE Pdk = 'North'")).toString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, Sex, MobID, PdkID, JustImported FROM SA_AllAnimals ORDER BY VisualID")),
              (QStringList{QStringLiteral("A001|F|%1|%2|True").arg(mob, north), QStringLiteral("A002|N|%1|%2|True").arg(mob, north), "C300|M|-99|-99|True"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, t.Rate, t.IsValidTrait FROM SA_TraitRecs t INNER JOIN SA_AllAnimals a ON a.AnimalID = t.AnimalID ORDER "
                                  "BY a.VisualID")),
              (QStringList{"A001|4|True", "A002|25|False", "C300|6|True"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, TheDate, TallyWeighed, BW, MinBW, MaxBW FROM LS_Attributes WHERE TallyWeighed > 0")),
              QStringList{QStringLiteral("%1|%2|12/03/2025|2|56.5|52|61").arg(mob, north)});
    // The weighings are stored under the weight type the import made and names, as exact as the file.
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.VisualID, w.Weight, l.WeightName, l.DecimalPlaces FROM (SA_WeightRecs w INNER JOIN SA_AllAnimals a ON "
                                  "a.AnimalID = w.AnimalID) LEFT JOIN SA_WeightList l ON l.WeightID = w.WeightID ORDER BY a.VisualID")),
              (QStringList{"A001|52.4|Weight|1", "A002|61.2|Weight|1"}));
    EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("stored under the weight type \"Weight\", made by this import")))
        << log.join(QLatin1Char('\n')).toStdString();
    const QStringList events = LogEvents(log);
    for (const char* line : {"Warning;     VID: A002                Invalid trait [Fat Depth] value [25] not in range 1 to 20", "Animals Updated: 2",
                             "Animals Added: 1", "Animals Missing Data: 1"})
        EXPECT_TRUE(events.contains(QString::fromLatin1(line))) << line << "\n" << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT f.FormatName, COUNT(*) FROM SA_CSVFormats f INNER JOIN SA_CSVColumns c ON c.FormatID = f.FormatID GROUP BY "
                                  "f.FormatName")),
              QStringList{"Scale sale|5"});

    // The records screen's "All Just Imported" holds those three only, and its "...but Missing Import
    // Data" the one without a weight.
    TfmIARMain* form = OpenRecordsScreen();
    ASSERT_NE(form, nullptr);
    const auto listed = [form](int showList) {
        form->ShowListItem(showList)->Click();
        QStringList tags;
        for (int r = 0; r < form->qryAnimals->RecordCount(); ++r)
            tags << form->grdAnimals->CellText(r, QStringLiteral("VisualID"));
        return tags;
    };
    EXPECT_EQ(listed(17), (QStringList{"A001", "A002", "C300"}));
    EXPECT_EQ(listed(19), QStringList{"C300"});
    delete form;

    // The females to a sale list: "CSV File..." of the Export menu, a new layout, its columns picked by
    // name, "All Females", the file named, the layout saved and the file written.
    const QString sale = folder.Path() + QStringLiteral("/sale list.csv");
    TTestScript exportScript;
    exportScript.ExpectForm(QStringLiteral("fmCSVExport")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmCSVExport&>(form);
        exportScript.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& i) {
            QTest::keyClicks(dynamic_cast<TInputForm&>(i).edInput, QStringLiteral("Sale list"));
        }).Click(QStringLiteral("OK"));
        GridDriving::Click(f.frFieldFormats->btnNewFormat);
        GridDriving::Click(f.btnNext);
        const struct {
            const char *Type, *Typed, *Field, *Title;
        } columns[] = {{"Animal", "Visual", "Visual ID", "VID"}, {"Animal", "Se", "Sex", nullptr}, {"Trait", "Fat", "Fat Depth", "Fat"},
                       {"Constant", "FARM1", nullptr, "Farm"}};
        for (int row = 0; row < 4; ++row) {
            const auto& c = columns[row];
            if (row > 0)
                GridDriving::ClickNavigator(f.DBNavigator1, nbInsert);
            GridDriving::PickInCell(f.grdData, row, QStringLiteral("Type"), QString::fromLatin1(c.Type).left(4), QString::fromLatin1(c.Type));
            ASSERT_FALSE(HasFatalFailure());
            GridDriving::Key(Qt::Key_Tab);
            if (c.Field) {
                GridDriving::PickInCell(f.grdData, row, QStringLiteral("Field"), QString::fromLatin1(c.Typed), QString::fromLatin1(c.Field));
                ASSERT_FALSE(HasFatalFailure());
            } else
                GridDriving::TypeInCell(f.grdData, row, QStringLiteral("Field"), QString::fromLatin1(c.Typed));
            GridDriving::Key(Qt::Key_Tab);
            if (c.Title) {
                GridDriving::TypeInCell(f.grdData, row, QStringLiteral("Title"), QString::fromLatin1(c.Title));
                GridDriving::Key(Qt::Key_Tab);
            }
        }
        GridDriving::Click(f.btnNext);
        f.frExportAnimalList->popmShowAnimals->Items()->Find(QStringLiteral("All Females"))->Click();
        GridDriving::Click(f.btnNext);
        ASSERT_EQ(f.Notebook1->PageIndex(), 3);
        GridDriving::TypeOver(f.eFileName, sale);
        GridDriving::Click(f.btnSaveFormat);
        exportScript.ExpectMessage(QStringLiteral("Records: 1")).Answer(mrOk);
        GridDriving::Click(f.btnExport);
    });
    MainWindow->RunCommand(QStringLiteral("CSVFile2Click"), nullptr);
    exportScript.Verify();
    QFile written(sale);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("VID,Sex,Fat,Farm\r\nA001,F,4.0,FARM1\r\n"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT c.FieldOrder, c.Title FROM SA_CSVColumns c INNER JOIN SA_CSVFormats f ON f.FormatID = c.FormatID WHERE "
                                  "f.FormatName = 'Sale list' ORDER BY c.FieldOrder")),
              (QStringList{"1|VID", "2|Sex", "3|Fat", "4|Farm"}));

    // The weighings go out again: "CSV File..." with the weight type the import stored them under,
    // every animal of the farm, each weight and its date as the scale's file gave them.
    const QString weighed = folder.Path() + QStringLiteral("/weighed.csv");
    TTestScript weights;
    weights.ExpectForm(QStringLiteral("fmCSVExport")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmCSVExport&>(form);
        weights.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& i) {
            QTest::keyClicks(dynamic_cast<TInputForm&>(i).edInput, QStringLiteral("Weighed"));
        }).Click(QStringLiteral("OK"));
        GridDriving::Click(f.frFieldFormats->btnNewFormat);
        GridDriving::Click(f.btnNext);
        const struct {
            const char *Type, *Typed, *Field, *Title;
        } columns[] = {{"Animal", "Visual", "Visual ID", "VID"}, {"Weight", "Wei", "Weight", "Live Weight"}, {"Weight Date", "Wei", "Weight", "Weigh Date"}};
        for (int row = 0; row < 3; ++row) {
            const auto& c = columns[row];
            if (row > 0)
                GridDriving::ClickNavigator(f.DBNavigator1, nbInsert);
            GridDriving::PickInCell(f.grdData, row, QStringLiteral("Type"), QString::fromLatin1(c.Type), QString::fromLatin1(c.Type));
            ASSERT_FALSE(HasFatalFailure());
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::PickInCell(f.grdData, row, QStringLiteral("Field"), QString::fromLatin1(c.Typed), QString::fromLatin1(c.Field));
            ASSERT_FALSE(HasFatalFailure()) << "the export offers the weight type the import made";
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::TypeInCell(f.grdData, row, QStringLiteral("Title"), QString::fromLatin1(c.Title));
            GridDriving::Key(Qt::Key_Tab);
        }
        GridDriving::Click(f.btnNext);
        f.frExportAnimalList->popmShowAnimals->Items()->Find(QStringLiteral("All Animals Assigned or \"Off Farm\""))->Click();
        GridDriving::Click(f.btnNext);
        ASSERT_EQ(f.Notebook1->PageIndex(), 3);
        GridDriving::TypeOver(f.eFileName, weighed);
        GridDriving::TypeOver(f.eDateFormat, QStringLiteral("DD/MM/YYYY"));
        weights.ExpectMessage(QStringLiteral("Records: ")).Answer(mrOk);
        GridDriving::Click(f.btnExport);
    });
    MainWindow->RunCommand(QStringLiteral("CSVFile2Click"), nullptr);
    weights.Verify();
    EXPECT_FALSE(weights.Log().join(QLatin1Char('\n')).contains(QStringLiteral("No animal exported had a value"))) << weights.Log().join(QLatin1Char('\n')).toStdString();
    QFile out(weighed);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(out.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("A001,52.4,12/03/2025"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("A002,61.2,12/03/2025"))) << lines.join(QLatin1Char('\n')).toStdString();
}

// The breed society's files on the road from a fresh install, through the forms alone: the farm, the
// merino ewes' mob bought into North, the tag A001 given to one of them born 1/8/2022, its society ID
// "ABC123" read from a CSV file by the animal import, a weight type for the mature ewes and the four
// numeric traits of the scans made in the trait set-up, a culling reason given the society's disposal
// code in the fates list; then the society's weight file imported from the animals' Import menu and
// again, and the mature weights and the animal file exported from the Export menu.
TEST_F(ImportRoad, BreedSocietyFilesFromTheMainWindow)
{
    ProgramOptions.IndividualAnimalsInUse = true;
    ProgramOptions.SA_BreedPlan = true;
    const auto off = qScopeGuard([] { ProgramOptions.SA_BreedPlan = false; });
    // The user's rights as the log-in works them out, now that the edition keeps individual animals
    // (the Lifetime Traits page of the server editions asks for the animal administrator's right).
    RebuildUserRights();
    MakeFarmAndPaddocks({{"north", "50"}});
    ASSERT_FALSE(HasFatalFailure());
    MakeSheepAndMob(QStringLiteral("0"), QStringLiteral("01/01/2025"));
    ASSERT_FALSE(HasFatalFailure());
    PostPurchase(QStringLiteral("02/01/2025"), QStringLiteral("Nor"), QStringLiteral("North : Home"));
    ASSERT_FALSE(HasFatalFailure());
    ImportTags(WriteFile(QStringLiteral("tags.csv"), {",,A001"}), QStringLiteral("A001"));
    ASSERT_FALSE(HasFatalFailure());
    QStringList places;
    AssignTagsToFirstPlace(QStringLiteral("01/08/2022"), places);
    ASSERT_FALSE(HasFatalFailure());

    // The mature ewes' weight type and the scans' traits.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSetup")).Do([&](TForm& f) {
            GridDriving::ClickTab(Find<TPageControl>(f, "pcSetup"), 2);
            script.ExpectForm(QStringLiteral("fmWeightListEdit")).Do([](TForm& w) {
                Type(Find<TEdit>(w, "edtLongName"), QStringLiteral("Mature Wt"));
                Type(Find<TEdit>(w, "edtShortName"), QStringLiteral("Mature"));
                Choose(Find<TComboBox>(w, "cbxLivestockType"), QStringLiteral("Sheep"));
                Type(Find<TEdit>(w, "edtStartAge"), QStringLiteral("400"));
                Type(Find<TEdit>(w, "edtEndAge"), QStringLiteral("3000"));
                GridDriving::Click(Find<TButton>(w, "btnOK"));
            });
            GridDriving::Click(Find<TButton>(f, "btnAddWeight"));
            script.ExpectForm(QStringLiteral("fmWeightListEdit")).Do([](TForm& w) {
                Type(Find<TEdit>(w, "edtLongName"), QStringLiteral("Birth Wt"));
                Type(Find<TEdit>(w, "edtShortName"), QStringLiteral("Birth"));
                Choose(Find<TComboBox>(w, "cbxLivestockType"), QStringLiteral("Sheep"));
                Type(Find<TEdit>(w, "edtStartAge"), QStringLiteral("0"));
                Type(Find<TEdit>(w, "edtEndAge"), QStringLiteral("5"));
                GridDriving::Click(Find<TButton>(w, "btnOK"));
            });
            GridDriving::Click(Find<TButton>(f, "btnAddWeight"));
            // The columns the society's files need ticked visible on the Lifetime Traits page: the
            // society ID, and the herd code, which is hidden until shown.
            GridDriving::ClickTab(Find<TPageControl>(f, "pcSetup"), 5);
            auto* lifetime = Find<TkxCellGrid>(f, "grdLT");
            lifetime->setFocus();
            for (const char* field : {"BreedSocietyID", "HerdCode"}) {
                int row = -1;
                for (int r = 1; r < lifetime->RowCount(); ++r)
                    if (QString(lifetime->Cells(0, r)).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                        row = r;
                ASSERT_GT(row, 0) << field;
                EXPECT_EQ(lifetime->Cells(3, row), QStringLiteral("No")) << field;
                lifetime->FocusCell(1, row);
                QTest::mouseClick(lifetime->viewport(), Qt::LeftButton, {}, lifetime->CellRect(3, row).center());
                EXPECT_EQ(lifetime->Cells(3, row), QStringLiteral("Yes")) << field;
            }
            GridDriving::Click(Find<TButton>(f, "btnApplyLT"));
            GridDriving::ClickTab(Find<TPageControl>(f, "pcSetup"), 0);
            for (const auto& [name, shortName, kind] : {std::tuple{"Scrotal", "SC", "Single"}, std::tuple{"P8 Fat", "P8", "Multiple"},
                                                        std::tuple{"Rib Fat", "Rib", "Multiple"}, std::tuple{"Eye Muscle", "EMA", "Multiple"}}) {
                script.ExpectForm(QStringLiteral("fmTraitListEdit")).Do([name, shortName, kind](TForm& t) {
                    Type(Find<TEdit>(t, "edtLongName"), QString::fromLatin1(name));
                    Type(Find<TEdit>(t, "edtShortName"), QString::fromLatin1(shortName));
                    Choose(Find<TComboBox>(t, "cbxTraitType"), QStringLiteral("Numeric"));
                    Choose(Find<TComboBox>(t, "cbxCreateType"), QString::fromLatin1(kind));
                    GridDriving::Click(Find<TButton>(t, "btnOK"));
                });
                GridDriving::Click(Find<TButton>(f, "btnAddTrait"));
            }
            GridDriving::Click(Find<TButton>(f, "btnClose"));
        });
        MainWindow->RunCommand(QStringLiteral("SATraitTaskFormulaClick"), nullptr);
        script.Verify();
        ASSERT_EQ(Rows(QStringLiteral("SELECT WeightName, StartAge, EndAge FROM SA_WeightList ORDER BY WeightName")),
                  (QStringList{"Birth Wt|0|5", "Mature Wt|400|3000"}));
        ASSERT_EQ(Rows(QStringLiteral("SELECT TraitLongName, TraitType, CreateType FROM SA_TraitList ORDER BY TraitLongName")),
                  (QStringList{"Eye Muscle|N|M", "P8 Fat|N|M", "Rib Fat|N|M", "Scrotal|N|S"}));
    }

    // The society ID from a CSV file of the society's registrations.
    {
        const QString file = WriteFile(QStringLiteral("registrations.csv"), {"Visual ID,Society ID,Herd", "A001,ABC123,HERD1"});
        TTestScript script;
        script.ExpectMessage(QStringLiteral("We strongly recommend that you backup your data")).Answer(mrOk);
        script.ExpectOpenFile().Answer(file);
        script.ExpectForm(QStringLiteral("fmCSVImport")).Do([&](TForm& f) {
            auto& w = dynamic_cast<TfmCSVImport&>(f);
            GridDriving::Click(w.btnBrowse);
            MapColumns(w, {{"Visual ID", "Animal", "Visual", "Visual ID"}, {"Society ID", "Animal", "BreedSoc", "BreedSocietyID"},
                           {"Herd", "Animal", "Herd", "HerdCode"}});
            if (HasFatalFailure())
                return;
            script.ExpectMessage(QStringLiteral("Would you like to save this import format?")).Answer(mrNo);
            script.ExpectForm(QStringLiteral("fmImportBreedPlanMatch")).Do([](TForm& m) { GridDriving::Click(dynamic_cast<TfmImportBreedPlanMatch&>(m).btok); });
            script.ExpectMessage(QStringLiteral("Do you wish to proceed?")).Answer(mrYes);
            script.ExpectForm(QStringLiteral("MemoEditForm")).Click(QStringLiteral("btOK"));
            GridDriving::Click(w.btnImport);
        });
        MainWindow->RunCommand(QStringLiteral("CSVFile1Click"), nullptr);
        script.Verify();
        ASSERT_EQ(Rows(QStringLiteral("SELECT VisualID, BreedSocietyID, HerdCode FROM SA_AllAnimals WHERE BreedSocietyID IS NOT NULL")),
                  QStringList{"A001|ABC123|HERD1"});
    }

    // A culling reason of the society's disposal code 3 added to the fates list, where the code's column
    // shows while individual animals and the society's features are in use.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("FatesForm")).Do([](TForm& f) {
            auto& form = dynamic_cast<TFatesForm&>(f);
            form.pcKind->UserChangePage(form.tsCulling);
            GridDriving::Click(form.btAdd);
            GridDriving::Type(QStringLiteral("Sold for breeding"));
            GridDriving::Key(Qt::Key_Tab);
            GridDriving::TypeInCell(form.grdFates, form.qryFates->RecNo() - 1, QStringLiteral("BreedPlan"), QStringLiteral("3"));
            GridDriving::Key(Qt::Key_Return);
            GridDriving::Click(form.btClose);
        });
        MainWindow->RunCommand(QStringLiteral("LivestockFatesList1Click"), nullptr);
        script.Verify();
        ASSERT_EQ(Rows(QStringLiteral("SELECT Name FROM LS_Fates WHERE BreedPlan = '3'")), QStringList{"Sold for breeding"});
    }

    // The society's weight file, its fields where the society places them.
    const auto kLine = [](std::initializer_list<std::pair<int, const char*>> fields) {
        QString line(92, QLatin1Char(' '));
        line[0] = QLatin1Char('K');
        for (const auto& [position, text] : fields)
            line.replace(position - 1, int(qstrlen(text)), QString::fromLatin1(text));
        return line;
    };
    const QString file = WriteFile(QStringLiteral("society.dat"),
                                   {kLine({{2, "HERD1"}, {9, "ABC123"}, {28, "KN"}, {31, "12032025"}, {40, "412"}, {43, "  3"}}),
                                    kLine({{2, "HERD1"}, {9, "ABC123"}, {28, " N"}, {31, "20032025"}, {62, " 5"}, {64, " 4"}, {66, " 78"}}),
                                    kLine({{2, "HERD1"}, {9, "ABC123"}, {30, "3"}, {31, "01042025"}}), kLine({{2, "HERD9"}, {9, "zzz999"}, {28, "KN"}, {31, "12032025"}, {40, "300"}})});
    QStringList log;
    const auto runImport = [&](bool pick) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmImportNZBreedSocietyWeight")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmImportNZBreedSocietyWeight&>(f);
            EXPECT_EQ(form.Caption(), QStringLiteral("Import BreedPlan Australia Animal Weights"));
            if (pick) {
                Choose(form.cbxScrotalCircumference, QStringLiteral("Scrotal"));
                Choose(form.cbxP8Fscanrump, QStringLiteral("P8 Fat"));
                Choose(form.cbx12FscanRib, QStringLiteral("Rib Fat"));
                Choose(form.cbxEyeMuscleArea, QStringLiteral("Eye Muscle"));
            }
            script.ExpectOpenFile().Answer(file);
            GridDriving::Click(form.btnFileLocation);
            script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& e) {
                log = dynamic_cast<TMemoEditForm&>(e).Memo->toPlainText().split(QLatin1Char('\n'));
            }).Click(QStringLiteral("btOK"));
            GridDriving::Click(form.btnImport);
        });
        MainWindow->RunCommand(QStringLiteral("menuImportNZBreedSocietyWeightsMatureClick"), nullptr);
        script.Verify();
    };
    runImport(true);
    const QString a001 = Scalar(QStringLiteral("SELECT AnimalID FROM SA_AllAnimals WHERE VisualID = 'A001'")).toString();
    const QString stored = QStringLiteral("SELECT a.VisualID, w.WeightName, r.TheDate, r.Weight FROM (SA_WeightRecs r INNER JOIN SA_AllAnimals a ON a.AnimalID = "
                                          "r.AnimalID) INNER JOIN SA_WeightList w ON w.WeightID = r.WeightID");
    EXPECT_EQ(Rows(stored), QStringList{"A001|Mature Wt|12/03/2025|412"});
    const QString traits = QStringLiteral("SELECT l.TraitLongName, t.TheDate, t.Rate FROM SA_TraitRecs t INNER JOIN SA_TraitList l ON l.TraitID = t.TraitID ORDER BY "
                                          "l.TraitLongName");
    EXPECT_EQ(Rows(traits), (QStringList{"Eye Muscle|20/03/2025|78", "P8 Fat|20/03/2025|5", "Rib Fat|20/03/2025|4"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, StartDate, PerformanceGroup FROM SA_PerformanceInfo WHERE PerformanceGroup = 3")),
              QStringList{a001 + QStringLiteral("|12/03/2025|3")});
    // The K line's fate code 3 is the society's code of "Sold for breeding": the ewe's fate and its date.
    const QString fate = QStringLiteral("SELECT a.VisualID, f.Name, a.FateDate FROM SA_AllAnimals a INNER JOIN LS_Fates f ON f.FateID = a.FateID");
    EXPECT_EQ(Rows(fate), QStringList{"A001|Sold for breeding|1/04/2025"});
    QStringList events = LogEvents(log);
    for (const char* line : {"Animal Weights Added: 1", "Animal Traits Added: 3", "Animal Performance Info Added: 1", "Animal Fate Info Updated: 1"})
        EXPECT_TRUE(events.contains(QString::fromLatin1(line))) << line << "\n" << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("Fate code"))) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("zzz999"), Qt::CaseInsensitive));

    // Again, the stored trait choices shown: the weight held already, the traits and group updated.
    runImport(false);
    EXPECT_EQ(Rows(stored), QStringList{"A001|Mature Wt|12/03/2025|412"});
    EXPECT_EQ(Rows(traits), (QStringList{"Eye Muscle|20/03/2025|78", "P8 Fat|20/03/2025|5", "Rib Fat|20/03/2025|4"}));
    events = LogEvents(log);
    for (const char* line : {"Animal Weights Added: 0", "Animal Weights Updated: 0", "Animal Traits Updated: 3", "Animal Performance Info Updated: 1",
                             "Animal Fate Info Updated: 0"})
        EXPECT_TRUE(events.contains(QString::fromLatin1(line))) << line << "\n" << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Rows(fate), QStringList{"A001|Sold for breeding|1/04/2025"});

    // The mature weights of the ewes on file, from the Export menu.
    const QString mature = folder.Path() + QStringLiteral("/mature.dat");
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmImportNZBreedSocietyWeight")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmImportNZBreedSocietyWeight&>(f);
            form.frAnimalList->popmShowAnimals->Items()->Find(QStringLiteral("All Animals Assigned or \"Off Farm\""))->Click();
            EXPECT_EQ(form.frAnimalList->Count(), 1);
            GridDriving::Click(form.btnImport);
            script.ExpectSaveFile().Answer(mature);
            GridDriving::Click(form.btnFileSave);
            EXPECT_EQ(form.cbxP8Fscanrump->Text(), QStringLiteral("P8 Fat"));
            script.ExpectMessage(QStringLiteral("Records: 3")).Answer(mrOk);
            GridDriving::Click(form.btnImport);
        });
        MainWindow->RunCommand(QStringLiteral("menuExportNZBreedSocietyWeightsMatureClick"), nullptr);
        script.Verify();
        QFile written(mature);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(written.readAll()).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0].mid(0, 42), QStringLiteral("KHERD1  ABC123             KN 12032025 412"));
        // The scan's performance group is the one the ewe was given when she was tagged (the society's
        // group 3 begins on the weighing day itself, which a group must begin before).
        EXPECT_EQ(lines[1].mid(27, 41), QStringLiteral(" N 20032025      1                 5 4 78"));
        // The fate line carries the fate's society code and its date.
        EXPECT_EQ(lines[2].size(), 92);
        EXPECT_EQ(lines[2].left(38), QStringLiteral("KHERD1  ABC123               301042025"));
    }

    // The animal file of every animal on file, from the Export menu, the export's message answered.
    const QString animals = folder.Path() + QStringLiteral("/animals.txt");
    const auto exportAnimals = [&](const QString& message) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmImportNZBreedSocietyWeight")).Do([&](TForm& f) {
            auto& form = dynamic_cast<TfmImportNZBreedSocietyWeight&>(f);
            form.frAnimalList->popmShowAnimals->Items()->Find(QStringLiteral("All Animals Assigned or \"Off Farm\""))->Click();
            GridDriving::Click(form.btnImport);
            script.ExpectSaveFile().Answer(animals);
            GridDriving::Click(form.btnFileSave);
            GridDriving::TypeOver(form.edtBreedSocietyCode, QStringLiteral("MER"));
            script.ExpectMessage(message).Answer(mrOk);
            GridDriving::Click(form.btnImport);
        });
        MainWindow->RunCommand(QStringLiteral("menuExportNZBreedSocietyAnimalsClick"), nullptr);
        script.Verify();
    };
    // A fresh dataset names no birth weight type, so the export says where to set it.
    exportAnimals(QStringLiteral("Please configure the default birth weight type"));
    EXPECT_FALSE(QFile::exists(animals));

    // The birth weight type named where the message points, on the Individual Animals page of the
    // program's settings; then the animal file is written, the herd code in its place.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do([](TForm& f) {
            auto* birth = FindControl<TComboBox>(&f, QStringLiteral("cbxBirthWeightType"));
            ASSERT_NE(birth, nullptr);
            EXPECT_EQ(birth->Text(), QStringLiteral("(none)"));
            birth->UserSelect(birth->Items().IndexOf(QStringLiteral("Birth Wt")));
        }).Click(QStringLiteral("OKBtn"));
        MainWindow->RunCommand(QStringLiteral("CustomiseClick"), nullptr);
        script.Verify();
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("SA_WeightBirths"), -1),
                  Scalar(QStringLiteral("SELECT WeightID FROM SA_WeightList WHERE WeightName = 'Birth Wt'")).toInt());
    }
    {
        exportAnimals(QStringLiteral("Records: 1"));
        QFile written(animals);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(written.readAll()).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].size(), 209);
        EXPECT_EQ(lines[1].size(), 172);
        EXPECT_EQ(lines[0].mid(5, 10), QStringLiteral("   HERD1  "));
        EXPECT_EQ(lines[1].mid(1, 4), QStringLiteral("    ")) << "no weight on the birth day, so none written";
    }
}
