#pragma once

#include "Exchange/Cotton/CottonGinningCSV.h"
#include "Exchange/Cotton/CottonTest.h"
#include "Exchange/Cotton/GinningResults.h"
#include "Exchange/Cotton/HarvRecsAverages.h"
#include "Exchange/Cotton/fmImportCottonGinningCSV.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/Support/CurrentCountry.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

// A dataset as a fresh installation makes it, opened as the program opens it on either engine (the
// Enterprise edition on the test server), metric, with the shipped micronaire ranges. The focused
// tests write a cotton crop of their own (Cotton, V1) on the farm Home's paddocks North and South.
class CottonFixture : public CroppingFixture {
protected:
    CottonFixture() { ShippedDataset = true; }
    void SetUp() override
    {
        CroppingFixture::SetUp();
        if (HasFatalFailure())
            return;
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        SetIsMetric(true);
        SetUserIsAdmin(true);
        GetMultiClient();
        if (OnServer())
            EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
        ASSERT_TRUE(SwitchToDB(CurrentClientID(), {}, {})) << Dialogs.Shown.join('\n').toStdString();
        UseCountry(1);
        RefreshUnitsList();
        RebuildUserRights();
        GrantAllRecordRights();
        Client = CurrentClientID();
        Files = folder.File(QStringLiteral("files"));
        QDir().mkpath(Files);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        SetCurrentCountry(nullptr);
        FreeUnitsList();
        CroppingFixture::TearDown();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        Application->ResetTerminated();
    }

    // North (PdkID 501) and South (502) of the farm Home, with Cotton V1 sown on North in 2025 and on
    // South in 2024 and 2025 (crop code A each).
    void CottonFields()
    {
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 500, 'Home')").arg(Client));
        for (const auto& [id, name] : {std::pair{501, "North"}, std::pair{502, "South"}})
            Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, IsCurrent) VALUES (%1, %2, 500, '%3', 50, 50, 50, True)")
                     .arg(Client)
                     .arg(id)
                     .arg(QString::fromLatin1(name)));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (%1, 510, 'Cotton', 'Cotton')").arg(Client));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (%1, 511, 510, 'V1')").arg(Client));
        for (const auto& [pdk, year] : {std::pair{501, "2025"}, std::pair{502, "2024"}, std::pair{502, "2025"}}) {
            Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (%1, %2, '%3')").arg(Client).arg(pdk).arg(QString::fromLatin1(year)));
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (%1, %2, '%3', 'A', 510, 511, 50, True)")
                     .arg(Client)
                     .arg(pdk)
                     .arg(QString::fromLatin1(year)));
        }
    }
    // A module of the field kept as a harvest record; its key.
    int Module(int pdk, const QString& season, const QString& receipt, double totUnits, double lint = 0, double unitPriceLint = 0)
    {
        const int key = NextKey++;
        Exec(QStringLiteral("INSERT INTO HarvRecs (ClientID, JobNo, PdkID, [Year], CropCode, CropID, VarietyID, TheDate, Receipt, Class, HarvRecsKey, PABRID, "
                            "TotUnits, TotCottonUnits, UnitPriceLint, HarvDestID, URI) VALUES (%1, %2, %3, '%4', 'A', 510, 511, %5, '%6', '%6', %7, 0, %8, %9, %10, 0, 'm%7')")
                 .arg(Client)
                 .arg(key + 50000)
                 .arg(pdk)
                 .arg(season)
                 .arg(DateToSQLStr(false, EncodeDate(season.toInt(), 3, 1)))
                 .arg(receipt)
                 .arg(key)
                 .arg(totUnits)
                 .arg(lint)
                 .arg(unitPriceLint));
        return key;
    }
    void Bale(int key, const QString& number, double lint, double price)
    {
        Exec(QStringLiteral("INSERT INTO CottRecs (ClientID, HarvRecsKey, BaleNumbers, LintKg, PricePerKg, GrossIncome, NetIncome) VALUES (%1, %2, '%3', %4, %5, %6, %6)")
                 .arg(Client)
                 .arg(key)
                 .arg(number)
                 .arg(lint)
                 .arg(price)
                 .arg(lint * price));
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(Files).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    int Count(const QString& sql) { return Scalar(sql).toInt(); }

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
        TMenuItem* item = Main->MenuItem(menuItem);
        ASSERT_NE(item, nullptr) << menuItem.toStdString();
        item->SetEnabled(true);
        item->trigger();
    }

    // The row of a grid whose text holds the words.
    static int RowHolding(TkxStringGrid* grid, int column, const QString& text)
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->Cells(column, r).contains(text))
                return r;
        return -1;
    }
    // The source area moved onto the local field with the mouse: dragged from the source list onto
    // the local field's row.
    static void MapArea(TImportDataset& form, const QString& source, const QString& local)
    {
        const int from = RowHolding(form.grdGinSourceAreas, 0, source);
        ASSERT_GT(from, 0) << source.toStdString() << " among " << form.grdGinSourceAreas->Cells(0, 1).toStdString();
        const int to = RowHolding(form.grdGinDestAreas, 0, local);
        ASSERT_GT(to, 0) << local.toStdString() << " among " << form.grdGinDestAreas->Cells(0, 1).toStdString();
        GridDriving::DragCell(form.grdGinSourceAreas, 0, from, form.grdGinDestAreas, 1, to);
    }

    // "Cotton Modules and Ginning Results..." from the main window's import menu: the file chosen with
    // the browse button, the step run on the page, Import pressed when asked.
    void ImportModulesThroughMenu(const QString& file, const std::function<void(TImportDataset&)>& step, bool pressImport,
                                  const std::function<void(TTestScript&)>& messages = {},
                                  const std::function<void(TTestScript&)>& loadMessages = {})
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ImportDataset")).Do([&](TForm& f) {
            auto& form = static_cast<TImportDataset&>(f);
            {
                TTestScript open;
                open.ExpectOpenFile().Answer(file);
                open.ExpectForm(QStringLiteral("fmProgress"));
                if (loadMessages)
                    loadMessages(open);
                GridDriving::Click(form.btnGinBrowse);
            }
            step(form);
            if (pressImport && form.btnOk->Enabled())
                GridDriving::Click(form.btnOk);
            if (form.ModalResult() == mrNone)
                GridDriving::Click(form.btnCancel);
        });
        if (messages)
            messages(script);
        Run(QStringLiteral("CottonModulesandGinningResults1"));
        if (getenv("COTTON_LOG"))
            qWarning("%s", qPrintable(script.Log().join('\n')));
        script.Verify();
    }

    TScafoldForm* Main = nullptr;
    QString Files;
    int Client = 1;
    int NextKey = 7001;
};
