#pragma once

// The two commands of a recommendation file driven from the main window as a person drives them, and
// the file read back: shared by the road between two installations and the tests on one dataset.

#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RecommendationFile.h"
#include "Cropping/JobEditor/PadEditRecs.h"
#include "tests/Cropping/JobEditor/DiaryDriving.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Support/GridDriving.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <functional>
#include <gtest/gtest.h>

namespace RecommendationDriving {

// A menu entry of the main window run.
inline void Run(TScafoldForm* main, const QString& menuItem)
{
    TMenuItem* item = main->MenuItem(menuItem);
    ASSERT_NE(item, nullptr) << menuItem.toStdString();
    item->SetEnabled(true);
    item->trigger();
}

// "Export Recommendations...": the form checked by the step, then the file name (in the folder) typed
// into the save dialog and Export pressed. The archive written.
inline QString Export(TScafoldForm* main, const QString& folder, const QString& typedName, const std::function<void(TfmExportDataset&)>& choose,
                      bool expectDone = true)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmExportDataset")).Do([&](TForm& f) {
        auto& form = static_cast<TfmExportDataset&>(f);
        choose(form);
        if (!typedName.isEmpty()) {
            TTestScript save;
            save.ExpectSaveFile().Answer(QDir(folder).filePath(typedName));
            GridDriving::Click(form.btnSelectFile);
            save.Verify();
        }
        GridDriving::Click(form.btOK);
        if (form.ModalResult() == mrNone)
            GridDriving::Click(form.btCancel);
    });
    if (expectDone)
        script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    Run(main, QStringLiteral("ExportRecommendations1"));
    script.Verify();
    return Exchange::RecommendationArchiveName(QDir(folder).filePath(typedName.isEmpty() ? QStringLiteral("x") : typedName));
}

// "Import Recommendations...": the file chosen at once, the step run on the form, Import pressed when
// asked; the messages the import shows are answered by messages.
inline void Import(TScafoldForm* main, const QString& archive, const std::function<void(TImportDataset&)>& step, bool pressImport,
                   const std::function<void(TTestScript&)>& messages = {})
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("ImportDataset")).Do([&](TForm& f) {
        auto& form = static_cast<TImportDataset&>(f);
        step(form);
        if (pressImport && form.btnOk->Enabled())
            GridDriving::Click(form.btnOk);
        if (form.ModalResult() == mrNone)
            GridDriving::Click(form.btnCancel);
    });
    script.ExpectOpenFile().Answer(archive);
    if (messages)
        messages(script);
    Run(main, QStringLiteral("ImportRecommendations1"));
    script.Verify();
}

// The messages of an import that runs to its end.
inline void ImportCompletes(TTestScript& script)
{
    script.ExpectForm(QStringLiteral("XMLProgressForm"));
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
}

// The farmer does as advised: in the diary's recommendations grid of the day the first row of the
// record kind (3 chemical, 4 irrigation) clicked (the docked view's grid becomes its current one, so
// the command acts on that row), the recommendation converted to an actual job and saved in the job
// editor; the diary closed again.
inline void ConvertRecommendation(TScafoldForm* main, TDateTime day, int recsID = 3)
{
    TPadViewForm* view = DiaryDriving::OpenDiary(main);
    ASSERT_NE(view, nullptr);
    const auto close = qScopeGuard([] { delete PadViewForm(); });
    view->GotoDate(day);
    TkxCellGrid* grid = view->RecommendationsGrid;
    TDiaryGridRowInfo* chosen = nullptr;
    for (int r = 1; r < grid->RowCount() && !chosen; ++r)
        if (auto* info = dynamic_cast<TDiaryGridRowInfo*>(grid->Objects(3, r)); info && info->RecsID == recsID) {
            GridDriving::Activate(grid);
            GridDriving::ClickCell(grid, 3, r);
            EXPECT_EQ(view->CurrentGrid, grid);
            ASSERT_EQ(view->GetSelectedGridRowInfo(), info);
            chosen = info;
        }
    ASSERT_NE(chosen, nullptr) << "no row of kind " << recsID << " among the recommendations";
    TTestScript convert;
    convert.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([](TForm& form) { GridDriving::Click(static_cast<TPadEditRecsForm&>(form).Save); });
    convert.ExpectMessage(QString()).Answer(mrYes).Always();
    view->ConvertRecommendationtoActual1->trigger();
    convert.Verify();
}

// The records of "Recommendation Data" of the archive's XML file, each as its field lines; the file
// unpacked to the scratch file, its text and entry name kept when asked.
inline QList<QStringList> FileRecords(const QString& archive, const QString& scratch, QString* text = nullptr, QString* entryName = nullptr)
{
    TZipReader reader(archive);
    EXPECT_EQ(reader.Entries().size(), 1);
    if (reader.Entries().isEmpty())
        return {};
    if (entryName)
        *entryName = reader.Entries().first().Name;
    QFile::remove(scratch);
    reader.Extract(0, scratch, {});
    QFile f(scratch);
    f.open(QIODevice::ReadOnly);
    const QString all = QString::fromUtf8(f.readAll());
    if (text)
        *text = all;
    QList<QStringList> records;
    bool inTable = false;
    for (const QString& line : all.split(QStringLiteral("\r\n"))) {
        if (line == QLatin1String("    <Recommendation Data>"))
            inTable = true;
        else if (line == QLatin1String("    </Recommendation Data>"))
            inTable = false;
        else if (inTable && line == QLatin1String("      <record>"))
            records << QStringList();
        else if (inTable && line.startsWith(QLatin1String("        <")))
            records.last() << line.trimmed();
    }
    return records;
}

} // namespace RecommendationDriving
