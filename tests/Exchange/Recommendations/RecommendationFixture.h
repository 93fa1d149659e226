#pragma once

#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RecommendationFile.h"
#include "Shared/Shell/Country.h"
#include "tests/Support/CurrentCountry.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "Cropping/Entry/MachPanel.h"
#include "Cropping/Entry/MultiPanelForm.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "tests/Cropping/View/WizardPostFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Exchange/Recommendations/RecommendationDriving.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

#include <functional>

// The consultant's client "Smith & Sons": the farm Home with the paddock North, sown to wheat V1 in
// 2025, three chemicals and the tractor of the diary's lists. Its recommendation 12 (3 March 2025) on
// North's wheat: three chemical rows (1.5, 0.8 and 0.1 L/ha, 50 L/ha of water) and a machinery row.
// The farmer's dataset is the same installation made over with other keys and without the third
// chemical (BecomeFarmer).
class RecommendationFixture : public WizardPostFixture {
protected:
    void SetUp() override
    {
        WizardPostFixture::SetUp();
        if (HasFatalFailure())
            return;
        RefreshUnitsList();
        UseCountry(1);
        for (const QString& registry : {TavCBDBName, ClientBudgetDatabaseName()})
            Exec(QStringLiteral("UPDATE ClientBudget SET ChildName = 'Smith & Sons' WHERE ID = 1"), registry);
        Files = folder.File(QStringLiteral("files"));
        QDir().mkpath(Files);
        SetConfigString(clUser, QStringLiteral("ExportDir"), Files);
        SetConfigBoolean(clUser, QStringLiteral("ExportUseEmail"), false);
        SetConfigBoolean(clUser, QStringLiteral("RecmdExcludePrior"), false);
        SetConfigBoolean(clUser, QStringLiteral("RecmdSelByRecNum"), true);
        TfmExportDataset::DefaultNameTime() = TDateTime(double(EncodeDate(2025, 3, 3)) + double(EncodeTime(9, 5, 0, 0)));
        Lands(31, 41, 51, {611, 612, 613});
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        TfmExportDataset::DefaultNameTime() = 0;
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        WizardPostFixture::TearDown();
    }

    // North and its wheat V1 of 2025, and the chemicals, under the keys given.
    void Lands(int pdk, int crop, int variety, const std::vector<int>& chemicals)
    {
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (1, %1, 1, 'North', 20, 20, 20, True)").arg(pdk));
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '2025')").arg(pdk));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, %1, 'Wheat')").arg(crop));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, %1, %2, 'V1')").arg(variety).arg(crop));
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2025', 'A', %2, %3, 20, True)")
                 .arg(pdk)
                 .arg(crop)
                 .arg(variety));
        const char* names[] = {"Glyphosate 450", "Amine 625", "Wetter"};
        for (size_t i = 0; i < chemicals.size(); ++i)
            AddChemical(chemicals[i], QString::fromLatin1(names[i]), 10 + double(i), 0);
    }

    // Recommendation 12 of the consultant, as the diary stores it.
    void ConsultantRecommendation(const QString& chemical3 = QStringLiteral("Wetter"))
    {
        if (chemical3 != QLatin1String("Wetter"))
            Exec(QStringLiteral("UPDATE Consumables SET Consumable = %1 WHERE ConID = 613").arg(QuotedSQLStr(chemical3)));
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, StartOrRecheckedDate, EndDate, RecNum, HasRecheckDate, BudgetType, "
                            "Season) VALUES (1, 900, '1 - 00012', 1, NULL, %1, 12, False, 0, 2025)")
                 .arg(DateToSQLStr(false, EncodeDate(2025, 3, 5))));
        Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, GroundSpd, BandPc, ConfigPc) VALUES (1, 910, 50, 12, 100, 100)"));
        const QString day = DateToSQLStr(false, EncodeDate(2025, 3, 3));
        int rec = 0;
        for (const auto& [con, rate] : {std::pair{611, 1.5}, std::pair{612, 0.8}, std::pair{613, 0.1}})
            Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, Applied, URI, ConID, Rate, PcWater, "
                                "SprayID) VALUES (1, 905, %1, '2025', 31, 'A', 20, 900, False, 'u%2', %3, %4, 0, 910)")
                     .arg(day)
                     .arg(++rec)
                     .arg(con)
                     .arg(rate));
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, Applied, URI, MethodID, Hours) "
                            "VALUES (1, 905, %1, '2025', 31, 'A', 20, 900, False, 'u9', 301, 0.5)")
                 .arg(day));
        Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes, URI) VALUES (1, 905, 'Spray before rain', 'n1')"));
    }

    // The farmer's dataset: the consultant's diary gone, North and the wheat under other keys, the
    // third chemical unknown.
    void BecomeFarmer()
    {
        for (const char* table : {"ChemRecs", "MachRecs", "ChemRecsSpray", "PABR", "JobNotes", "CropStats", "CropVarieties", "CropNames", "FPYStats"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        Exec(QStringLiteral("DELETE FROM PdkStats WHERE PdkID = 31"));
        Exec(QStringLiteral("DELETE FROM Consumables WHERE ConID IN (611, 612, 613)"));
        Lands(77, 88, 99, {711, 712});
    }

    void OpenMain()
    {
        delete Main;
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
    }
    void Run(const QString& menuItem)
    {
        if (!Main)
            OpenMain();
        RecommendationDriving::Run(Main, menuItem);
    }

    // "Export Recommendations..." from the main window into the export folder. The archive written.
    QString ExportThroughMenu(const QString& typedName, const std::function<void(TfmExportDataset&)>& choose, bool expectDone = true)
    {
        if (!Main)
            OpenMain();
        return RecommendationDriving::Export(Main, Files, typedName, choose, expectDone);
    }

    // The rows of the grid selected, by their recommendation numbers.
    static QList<int> SelectedRows(TfmExportDataset& form) { return form.SelectedRecommendationRows(); }

    // "Import Recommendations..." from the main window.
    void ImportThroughMenu(const QString& archive, const std::function<void(TImportDataset&)>& step, bool pressImport,
                           const std::function<void(TTestScript&)>& messages = {})
    {
        if (!Main)
            OpenMain();
        RecommendationDriving::Import(Main, archive, step, pressImport, messages);
    }

    // The records of "Recommendation Data" of the archive's XML file, its text kept in FileText.
    QList<QStringList> FileRecords(const QString& archive, QString* entryName = nullptr)
    {
        return RecommendationDriving::FileRecords(archive, folder.File(QStringLiteral("read.xml")), &FileText, entryName);
    }

    // An archive of the files given (entry name, text) written as a person's archiver writes it.
    QString MakeArchive(const QString& name, const std::vector<std::pair<QString, QByteArray>>& entries)
    {
        const QString archive = QDir(Files).filePath(name);
        QFile::remove(archive);
        TZipWriter writer(archive, true);
        int i = 0;
        for (const auto& [entry, bytes] : entries) {
            const QString source = folder.File(QStringLiteral("entry%1").arg(i++));
            QFile f(source);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
            f.close();
            writer.AddFile(source, entry);
        }
        writer.Commit();
        return archive;
    }

    TScafoldForm* Main = nullptr;
    QString Files;
    QString FileText;
};
