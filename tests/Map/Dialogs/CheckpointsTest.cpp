#include "tests/Map/View/ViewFixture.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Dialogs/MapCheckpoints.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QStringList>
#include <QTreeWidgetItem>

namespace {

// The settings in a registry hive of the suite's own, each test starting without any.
void UseFreshSettings()
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey(QStringLiteral("\\Software\\TavTests\\MapDialogs"));
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\TavTests\\MapDialogs"));
}

class CheckpointsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseFreshSettings();
        Manager->IsAdmin = true;
        Manager->SetNow(EncodeDateTime(2025, 3, 1, 9, 0, 0, 0));
        Farm->SaveToFile();
    }

    // "Date/Time | Description" of every entry the window lists, in order.
    static QStringList Listed(TMapCheckpointsForm& form)
    {
        QStringList rows;
        for (int i = 0; i < form.lvCheckpoints->ItemCount(); ++i)
            rows << form.lvCheckpoints->topLevelItem(i)->text(1);
        return rows;
    }

    // A click on the entry of that description.
    static void Pick(TMapCheckpointsForm& form, const QString& description)
    {
        for (int i = 0; i < form.lvCheckpoints->ItemCount(); ++i)
            if (form.lvCheckpoints->topLevelItem(i)->text(1) == description) {
                QTest::mouseClick(form.lvCheckpoints->viewport(), Qt::LeftButton, Qt::NoModifier, form.lvCheckpoints->ItemRect(i).center());
                ASSERT_EQ(form.lvCheckpoints->Selected(), i);
                return;
            }
        FAIL() << "not listed: " << description.toStdString();
    }

    // "Create..." pressed and a description typed into the new checkpoint's dialog.
    void Create(TModalScript& script, TMapCheckpointsForm& form, const QString& description)
    {
        script.ExpectForm(QStringLiteral("MapNewCheckpointForm"))
            .Do([&](TForm& dialog) {
                EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edDate"))->text(),
                          FormatDateTime(QStringLiteral("d/mmm/yyyy hh:nn:ss"), Manager->GetNow()));
                Type(dialog, "edDescription", description);
            })
            .Click(QStringLiteral("btOK"));
        Press(form, "btCreate");
    }
};

} // namespace

// Only a map administrator opens either window.
TEST_F(CheckpointsTest, AdministratorsOnly)
{
    Manager->IsAdmin = false;
    int id = 0;
    EXPECT_THROW(ShowMapCheckpointsForm(View.get()), EAdministratorOnlyError);
    EXPECT_THROW(ShowMapNewCheckpointForm(Farm->GetID(), id, Manager.get()), EAdministratorOnlyError);
    EXPECT_EQ(MapCheckpointsForm(), nullptr);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Checkpoints")), 0);
}

// Checkpoints made through the window are listed newest first between "Now!" and "Start"; a hidden
// one stays in the table and is listed only under "Show All". Cancel in the new checkpoint's dialog
// makes none, and the fixed entries cannot be hidden.
TEST_F(CheckpointsTest, HiddenListedOnlyUnderShowAll)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ASSERT_TRUE(ShowMapCheckpointsForm(View.get()));
    TMapCheckpointsForm* form = MapCheckpointsForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->cbShowAll->Checked()) << "shown all by default";
    EXPECT_EQ(Listed(*form), QStringList({"Show current map", "Show starting map"}));

    Create(script, *form, QStringLiteral("Fences done"));
    Manager->SetNow(EncodeDateTime(2025, 4, 1, 9, 0, 0, 0));
    Create(script, *form, QStringLiteral("Sprayed"));
    script.ExpectForm(QStringLiteral("MapNewCheckpointForm")).Click(QStringLiteral("btCancel"));
    Press(*form, "btCreate");
    EXPECT_EQ(Listed(*form), QStringList({"Show current map", "Sprayed", "Fences done", "Show starting map"}));
    EXPECT_EQ(form->lvCheckpoints->ItemCaption(1), DateTimeToStr(EncodeDateTime(2025, 4, 1, 9, 0, 0, 0)));
    Press(*form, "cbShowAll");
    EXPECT_EQ(Listed(*form), QStringList({"Show current map", "Sprayed", "Fences done", "Show starting map"}))
        << "a new checkpoint is not hidden";
    Press(*form, "cbShowAll");

    Pick(*form, QStringLiteral("Show starting map"));
    Press(*form, "btHide");
    Pick(*form, QStringLiteral("Fences done"));
    script.ExpectMessage(QStringLiteral("Hide checkpoint \"%1 - Fences done\" .. are you sure?")
                             .arg(DateTimeToStr(EncodeDateTime(2025, 3, 1, 9, 0, 0, 0))))
        .Answer(mrNo);
    Press(*form, "btHide");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Checkpoints WHERE Hidden=1")), 0) << "No hides nothing";
    Pick(*form, QStringLiteral("Fences done"));
    script.ExpectMessage(QStringLiteral("(Use the \"Show All\" box to reveal later)")).Handle([](TModalRequest& r) {
        EXPECT_EQ(r.Caption, QStringLiteral("Hide Checkpoint!"));
        EXPECT_EQ(r.DefaultResult, mrNo) << "No is the default";
        return mrYes;
    });
    Press(*form, "btHide");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Checkpoints WHERE Hidden=1")), 1);
    EXPECT_EQ(Listed(*form), QStringList({"Show current map", "Sprayed", "Fences done", "Show starting map"}));

    Press(*form, "cbShowAll");
    EXPECT_FALSE(form->cbShowAll->Checked());
    EXPECT_EQ(Listed(*form), QStringList({"Show current map", "Sprayed", "Show starting map"}));
    Press(*form, "cbShowAll");
    EXPECT_EQ(Listed(*form), QStringList({"Show current map", "Sprayed", "Fences done", "Show starting map"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Checkpoints")), 2) << "hiding never deletes";
    script.Verify();
}

// "Start" shows the map before any change, read-only; closing the window brings back the current
// map, editable again for a view that was editable when the window opened, read-only for one that
// was not. A second call shows the same window.
TEST_F(CheckpointsTest, StartIsReadOnlyUntilClosed)
{
    int id = 0;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapNewCheckpointForm"))
        .Do([](TForm& dialog) { Type(dialog, "edDescription", QStringLiteral("Boundaries surveyed")); })
        .Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowMapNewCheckpointForm(Farm->GetID(), id, Manager.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Max(CheckpointID) FROM Checkpoints")), id);
    Manager->SetNow(EncodeDateTime(2025, 3, 2, 9, 0, 0, 0));

    ShowMapCheckpointsForm(View.get());
    TMapCheckpointsForm* form = MapCheckpointsForm();
    ASSERT_TRUE(form);
    EXPECT_FALSE(View->GetReadOnly());
    Pick(*form, QStringLiteral("Show starting map"));
    Press(*form, "btShow");
    EXPECT_TRUE(View->GetReadOnly());
    EXPECT_DOUBLE_EQ(View->DrawingDate, 1.0);
    EXPECT_THROW(View->Editor->SetEditMode(emCreateObject), EAbort) << "no drawing on the past";
    Pick(*form, QStringLiteral("Show current map"));
    QTest::mouseDClick(form->lvCheckpoints->viewport(), Qt::LeftButton, Qt::NoModifier, form->lvCheckpoints->ItemRect(0).center());
    EXPECT_FALSE(View->GetReadOnly()) << "a double click shows the entry";
    Pick(*form, QStringLiteral("Show starting map"));
    Press(*form, "btShow");
    Press(*form, "btClose");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(View->GetReadOnly());
    EXPECT_DOUBLE_EQ(View->DrawingDate, -2.0);

    View->SetReadOnly(true);
    ShowMapCheckpointsForm(View.get());
    EXPECT_EQ(MapCheckpointsForm(), form) << "one window kept";
    Pick(*form, QStringLiteral("Show current map"));
    Press(*form, "btShow");
    EXPECT_TRUE(View->GetReadOnly()) << "read-only as it was when the window opened";
    form->Close();
    EXPECT_TRUE(View->GetReadOnly());
    script.Verify();
}

// The highlighting box follows the view's option and sets it; the window's place is pulled back on
// the screen, and "Show All" and the place are kept when the window goes with its view.
TEST_F(CheckpointsTest, HighlightAndPlaceKept)
{
    SetConfigInteger(QStringLiteral("MA_CheckToolTop"), 100000);
    SetConfigBoolean(QStringLiteral("MA_ShowAllCP"), false);
    View->SetMapViewOptions(View->MapViewOptions + voHighlightCheckpointObjects);
    ShowMapCheckpointsForm(View.get());
    TMapCheckpointsForm* form = MapCheckpointsForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->cbHighlight->Checked());
    EXPECT_FALSE(form->cbShowAll->Checked());
    EXPECT_LE(form->Top() + form->Height(), Screen->Height());
    EXPECT_GE(form->Top(), 0);
    Press(*form, "cbHighlight");
    EXPECT_FALSE(View->MapViewOptions.Contains(voHighlightCheckpointObjects));
    Press(*form, "cbShowAll");
    const int top = form->Top();
    View.reset();
    EXPECT_EQ(MapCheckpointsForm(), nullptr) << "the window goes with its view";
    EXPECT_TRUE(GetConfigBoolean(QStringLiteral("MA_ShowAllCP"), false));
    EXPECT_EQ(GetConfigInteger(QStringLiteral("MA_CheckToolTop"), -1), top);
}
