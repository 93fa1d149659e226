// The tool-bar option button: a design-time pop-up taken over, options built from texts, the index.

#include "Shared/Shell/OptionBox97.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Menus.h"

#include <gtest/gtest.h>
#include <memory>

TEST(OptionBox97, TakesOverAPopupAndRunsTheChosenEntrysOwnCommand)
{
    TPopupMenu popup(nullptr, "PopupMenu1");
    QStringList ran;
    for (int i = 0; i < 9; ++i) {
        auto* item = new TMenuItem(&popup, QStringLiteral("Test%1").arg(i), QStringLiteral("Test %1...").arg(i));
        item->OnClick = [&ran, i](TObject*) { ran << QString::number(i); };
        popup.Items()->Add(item);
    }
    TOptionBox97 box(nullptr, "TestResults");
    box.SetText("Laboratory Tests Results");
    box.SetChangeCaptionOnSelect(false);
    box.SetDropDownMenu(&popup);
    box.Loaded();
    int selected = 0;
    box.OnItemSelected = [&](TObject*) { ++selected; };
    EXPECT_EQ(box.Items().Count(), 9);
    EXPECT_EQ(box.Items().Strings(4), QStringLiteral("Test 4..."));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(popup.Items()->Items(i)->Tag(), i);
    popup.Items()->Items(3)->trigger();
    EXPECT_EQ(ran, QStringList{"3"});
    EXPECT_EQ(box.ItemIndex(), 3);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(box.Text(), QStringLiteral("Laboratory Tests Results"));
}

TEST(OptionBox97, AnEmptyPopupGivesNoArrowUntilAFilledOneIsAssigned)
{
    TPopupMenu help(nullptr, "HelpMenu");
    TOptionBox97 box(nullptr, "btnHelpMenu");
    box.SetChangeCaptionOnSelect(false);
    box.SetDropDownMenu(&help);
    box.Loaded();
    EXPECT_EQ(box.menu(), nullptr);
    help.Items()->Add(new TMenuItem(&help, "Contents", "Contents..."));
    box.SetDropDownMenu(&help);
    EXPECT_EQ(box.menu(), &help);
    EXPECT_EQ(box.popupMode(), QToolButton::MenuButtonPopup);
}

TEST(OptionBox97, OptionsFromTextsAndTheCaptionFollowingTheIndex)
{
    TOptionBox97 box(nullptr, "Choice");
    TStringList items;
    for (const char* s : {"One", "Two", "Three"})
        items.Add(QString::fromLatin1(s));
    box.SetItems(items);
    box.Loaded();
    box.SetItemIndex(1);
    EXPECT_EQ(box.Text(), QStringLiteral("Two"));
    box.DropDownMenu()->Items()->Items(2)->trigger();
    EXPECT_EQ(box.Text(), QStringLiteral("Three"));
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_THROW(box.SetItemIndex(5), Exception);
    EXPECT_EQ(box.ItemIndex(), 2);
    box.SetItemIndex(-1);
    EXPECT_TRUE(box.Text().isEmpty());
}
