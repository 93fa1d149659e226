#pragma once

#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Formats/GridQuestion.h"
#include "tests/Map/View/ViewFixture.h"

#include <QLineEdit>
#include <QTest>

// The dialogs' settings in the test's own registry hive.
inline void UseFormatTestSettings()
{
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\Brindell\\MapFormatTests"));
    SetConfigDatabase(clPrivate, QStringLiteral("\\HKCU\\Software\\Brindell\\MapFormatTests\\Private"));
}

// The farm's map in a view (ViewFixture: MGA94 zone 55, one metre a pixel) with the dialogs' settings
// in the test's own registry hive and a modal script that fails the test on any dialog it did not
// expect.
class CadFixture : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        UseFormatTestSettings();
    }

    // The grid question answered by picking the system from its list and typing the zone.
    void AnswerGrid(const QString& system, const QString& zone) { AnswerGridQuestion(Script, system, zone); }
    // The open-file dialog answered with the file, its title checked.
    void AnswerOpenFile(const QString& title, const QString& file)
    {
        Script.ExpectOpenFile().Handle([title, file](TModalRequest& request) {
            EXPECT_EQ(request.Caption, title);
            request.Value = file;
            return mrOk;
        });
    }

    TModalScript Script{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
};
