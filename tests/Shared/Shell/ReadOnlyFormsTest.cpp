// Forms of users without write rights.

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

// Matching ignores case and the & of a shortcut, and a slash separates words, so "Add/Edit" and
// "ADD" both count. The second list holds near misses: "Address" starts with Add, "Credit" ends in
// edit and "Renewal" contains new, yet none has the editing word standing alone. Arrows count
// without a space between them, so "> >" does not match.
TEST(ReadOnlyForms, EditingCaptionsAreWholeWords)
{
    for (const char* caption : {"&Add Row", "Notes...", ">>", "<", "&New", "Delete all records for this Pdk / Year", "Rename Paddock",
                                "Edit Test Item", "Back Date", "&Undo", "Add/Edit", "ADD"})
        EXPECT_TRUE(IsEditingCaption(QString::fromUtf8(caption))) << caption;
    for (const char* caption : {"Address", "Credit", "&OK", "Close", "&Print", "Additional Details", "Renewal", "Newsletter", "> >",
                                "Editor's Notebook"})
        EXPECT_FALSE(IsEditingCaption(QString::fromUtf8(caption))) << caption;
}

TEST(ReadOnlyForms, DataAndEditingControlsOfTheFormGoReadOnly)
{
    TForm form;
    auto* table = new TkxTable(&form);
    auto* query = new TkxQuery(&form);
    // Set to true first, so that the false expected after SetFormReadOnly proves a change.
    query->SetRequestLive(true);
    auto* navigator = new TDBNavigator(&form, QStringLiteral("nav"));
    auto* panel = new TPanel(&form, QStringLiteral("pnl"));
    // The buttons belong to the panel rather than directly to the form, so they are reached only
    // if nested controls are covered as well.
    auto* add = new TButton(panel, QStringLiteral("btnAdd"), QStringLiteral("&Add Row"));
    auto* address = new TButton(panel, QStringLiteral("btnAddress"), QStringLiteral("Address"));
    auto* ok = new TBitBtn(panel, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    auto* more = new TSpeedButton(panel, QStringLiteral("sbMore"), QStringLiteral(">>"));
    auto* grid = new TwwDBGrid(&form, QStringLiteral("grid"));
    auto* menu = new TPopupMenu(&form, QStringLiteral("pm"));
    // The & sits inside the word, so this item matches Rename only once the shortcut mark is taken
    // out.
    auto* rename = new TMenuItem(&form, QStringLiteral("mnuRename"), QStringLiteral("Re&name Paddock"));
    auto* report = new TMenuItem(&form, QStringLiteral("mnuReport"), QStringLiteral("&Report"));
    menu->Items()->Add(rename);
    menu->Items()->Add(report);
    // A data module of the form with a table of its own.
    auto* module = new TComponent(&form);
    auto* inner = new TkxTable(module);

    SetFormReadOnly(&form);
    EXPECT_TRUE(table->ReadOnly());
    EXPECT_TRUE(inner->ReadOnly()) << "components of the form's components too";
    EXPECT_FALSE(query->RequestLive());
    EXPECT_FALSE(navigator->Enabled());
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(address->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(more->isEnabled());
    // Both option bits must be cleared; if either insert or delete were still allowed, the masked
    // value would not be 0.
    EXPECT_EQ(grid->KeyOptions() & (dgAllowInsert | dgAllowDelete), 0u);
    EXPECT_FALSE(rename->Enabled());
    EXPECT_TRUE(report->Enabled());
    // A null form is accepted and the call simply returns.
    SetFormReadOnly(nullptr);
}

TEST(BusyCursor, RefreshingTheActiveFormKeepsTheBusyPointerHonest)
{
    // The busy count and the screen pointer are global, so the test first clears what earlier
    // tests may have left.
    ResetBusyCursor();
    Screen->SetCursor(crArrow);
    RefreshActiveForm(false);
    EXPECT_EQ(Screen->Cursor(), crArrow) << "no active form: nothing changes";

    TTestScript script;
    script.ExpectForm(QStringLiteral("Busy")).Do([](TForm& f) {
        ASSERT_EQ(Screen->ActiveForm(), &f);
        PushBusyCursor();
        PushBusyCursor();
        // With true the two pushes stay counted and the hourglass remains.
        RefreshActiveForm(true);
        EXPECT_EQ(BusyCursorCount(), 2);
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        Screen->SetCursor(crArrow); // something set another pointer meanwhile
        // With false the count drops from 2 straight to 0, without matching pops, and the pointer
        // becomes crDefault rather than the arrow set just before.
        RefreshActiveForm(false);
        EXPECT_EQ(BusyCursorCount(), 0);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        // A pop with nothing pushed leaves the count at 0 instead of taking it to -1, so a late
        // pop after such a reset does no harm to the count.
        PopBusyCursor();
        EXPECT_EQ(BusyCursorCount(), 0);
    }).Answer(mrOk);
    TForm form(nullptr, QStringLiteral("Busy"));
    // The queued Do block runs during this call, which is what makes the form the active one.
    form.ShowModal();
}
