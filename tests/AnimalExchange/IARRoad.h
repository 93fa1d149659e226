#pragma once

#include "AnimalExchange/fmCSVPrompUser.h"
#include "Animals/fmIARMain.h"
#include "Animals/fmVIDList.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

// A road through the livestock forms that opens the animal records window: no answer of the file prompts
// is kept from one test to the next, and the window is closed after each.
class IARRoad : public LivestockRoad {
protected:
    void SetUp() override
    {
        LivestockRoad::SetUp();
        KnownAnswers().Clear();
    }
    void TearDown() override
    {
        delete IARMainForm();
        KnownAnswers().Clear();
        LivestockRoad::TearDown();
    }

    // A number typed over what a spin edit of the form shows.
    static void TypeNumber(TForm& f, const char* name, const QString& text)
    {
        auto* spin = Find<TSpinEdit>(f, name);
        ASSERT_NE(spin, nullptr) << name;
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
    }
    // The tags of a file of "NLIS ID,Electronic ID,Visual ID" lines, read by "Import Tag Bucket" of the
    // ear tags list, the electronic IDs from the second column and the visual IDs from the third; the
    // preview shows the first line's visual ID.
    void ImportTags(const QString& file, const QString& firstVisualID)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmVIDList")).Do([](TForm& f) {
            auto& list = dynamic_cast<TfmVIDList&>(f);
            GridDriving::Click(list.btImport);
            list.miCustom->trigger();
            GridDriving::Click(list.btClose);
        });
        script.ExpectOpenFile().Answer(file);
        script.ExpectForm(QStringLiteral("fmImportTagBucket")).Do([firstVisualID](TForm& f) {
            GridDriving::Click(Find<TButton>(f, "btBrowse"));
            TypeNumber(f, "edColumnEID", QStringLiteral("2"));
            TypeNumber(f, "edColumnVID", QStringLiteral("3"));
            EXPECT_EQ(Find<TEdit>(f, "edPreviewVID")->Text(), firstVisualID);
            GridDriving::Click(Find<TButton>(f, "btImport"));
        });
        MainWindow->RunCommand(QStringLiteral("SAVIDListClick"), nullptr);
        script.Verify();
    }
};
