#include "src/Controls/kxCombo.h"
#include "src/Controls/kxTreeView.h"
#include "src/Platform/Vcl/Forms.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <set>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TkxComboBox* MakeCombo(QWidget& form, const QStringList& items)
{
    auto* combo = new TkxComboBox(&form, QStringLiteral("cbCrop"));
    for (const QString& s : items)
        combo->Items().Add(s);
    combo->ResetMasterList();
    return combo;
}

void Type(TkxComboBox* combo, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(combo, c.toLatin1());
}

} // namespace

TEST(SearchCombo, TypingChoosesTheFirstEntryHoldingTheText)
{
    struct Case {
        const char* typed;
        TSearchTextType type;
        const char* chosen;
    };
    for (const Case c : {Case{"wh", sttAnywhere, "Wheat"}, Case{"wh", sttFromStart, "Wheat"},
             Case{"ea", sttAnywhere, "Wheat"}, Case{"ea", sttFromStart, ""}}) {
        QWidget form;
        TkxComboBox* combo = MakeCombo(form, {"Oats", "Wheat"});
        combo->StayAtLastValidSelection = false;
        combo->KeysAlphaSearchTextType = c.type;
        form.show();
        combo->setFocus();
        Type(combo, QString::fromLatin1(c.typed));
        EXPECT_EQ(combo->ItemIndex() < 0 ? QString() : combo->Items()[combo->ItemIndex()], QString::fromLatin1(c.chosen))
            << c.typed << " " << int(c.type);
    }
}

TEST(SearchCombo, StaysAtTheLastMatchAndFiltersTheList)
{
    QWidget form;
    TkxComboBox* combo = MakeCombo(form, {"Barley", "Oats", "Wheat", "Whey grass"});
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    form.show();
    combo->setFocus();
    Type(combo, QStringLiteral("whx"));
    EXPECT_EQ(combo->SearchText(), QStringLiteral("wh"));
    EXPECT_EQ(combo->Items()[combo->ItemIndex()], QStringLiteral("Wheat"));
    EXPECT_EQ(changes, 0);

    combo->SetFilterVisibleListBySearchText(true);
    Type(combo, QStringLiteral("whe"));
    EXPECT_EQ(combo->Items().Count(), 2);
    QTest::keyClick(combo, Qt::Key_Backspace);
    QTest::keyClick(combo, Qt::Key_Backspace);
    QTest::keyClick(combo, Qt::Key_Backspace);
    EXPECT_EQ(combo->Items().Count(), 4);
    // Nothing matches: with the show-all option every entry comes back.
    combo->StayAtLastValidSelection = false;
    combo->SetFilterVisibleListShowAllIfNoItemsFound(true);
    Type(combo, QStringLiteral("zz"));
    EXPECT_EQ(combo->Items().Count(), 4);
    // Characters outside 32 to 127 do not search.
    combo->Reset();
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(combo, &accented);
    EXPECT_TRUE(combo->SearchText().isEmpty());
}

// A person types with the list dropped down, picks nothing and leaves: one OnChange, at the leaving.
TEST(SearchCombo, TypingIntoTheOpenListSearchesAndLeavingFiresOnChangeOnce)
{
    QWidget form;
    TkxComboBox* combo = MakeCombo(form, {"Barley", "Oats", "Wheat", "Whey grass"});
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetFilterVisibleListBySearchText(true);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    for (char c : {'w', 'h', 'e'})
        QTest::keyClick(combo->view(), c);
    EXPECT_EQ(combo->SearchText(), QStringLiteral("whe"));
    EXPECT_EQ(combo->Items().Count(), 2);
    EXPECT_EQ(combo->Items()[combo->ItemIndex()], QStringLiteral("Wheat"));
    EXPECT_EQ(combo->view()->currentIndex().row(), combo->ItemIndex());
    QTest::keyClick(combo->view(), Qt::Key_Backspace);
    QTest::keyClick(combo->view(), Qt::Key_Backspace);
    EXPECT_EQ(combo->SearchText(), QStringLiteral("w"));
    EXPECT_EQ(combo->Items().Count(), 2);
    QTest::keyClick(combo->view(), Qt::Key_Backspace);
    EXPECT_EQ(combo->Items().Count(), 4);
    EXPECT_EQ(changes, 0);
    combo->hidePopup();
    QTest::keyClick(combo, 'o');
    EXPECT_EQ(combo->Items()[combo->ItemIndex()], QStringLiteral("Oats"));
    EXPECT_EQ(changes, 0);
    other->setFocus();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Oats"));
    EXPECT_TRUE(combo->SearchText().isEmpty());
}

TEST(SearchCombo, DigitsAfterLettersRestartTheSearch)
{
    QWidget form;
    TkxComboBox* combo = MakeCombo(form, {"Paddock 12", "Block 7", "12 Acre"});
    combo->KeysNumericSearchTextType = sttFromStart;
    form.show();
    combo->setFocus();
    Type(combo, QStringLiteral("bl"));
    EXPECT_EQ(combo->Items()[combo->ItemIndex()], QStringLiteral("Block 7"));
    Type(combo, QStringLiteral("12"));
    EXPECT_EQ(combo->SearchText(), QStringLiteral("12"));
    EXPECT_EQ(combo->Items()[combo->ItemIndex()], QStringLiteral("12 Acre"));
}

namespace {

struct AreaTree {
    QWidget form;
    TkxTreeView* view;
    TTreeNode *bindi, *north, *south, *kurra, *top;
    AreaTree()
    {
        view = new TkxTreeView(&form, QStringLiteral("tvAreas"));
        view->SetMultiSelect(true);
        bindi = new QTreeWidgetItem(view, {QStringLiteral("Bindi")});
        north = new QTreeWidgetItem(bindi, {QStringLiteral("North")});
        south = new QTreeWidgetItem(bindi, {QStringLiteral("South")});
        kurra = new QTreeWidgetItem(view, {QStringLiteral("Kurra")});
        top = new QTreeWidgetItem(kurra, {QStringLiteral("Top")});
        view->ExpandAllNodes();
        form.resize(300, 300);
    }
};

} // namespace

TEST(AreaTreeView, ChoicesSpreadToChildrenAndParents)
{
    AreaTree t;
    t.view->SelectNode(t.north, true);
    EXPECT_TRUE(t.view->NodeIsSelected(t.bindi));
    t.view->SelectNode(t.north, false);
    EXPECT_FALSE(t.view->NodeIsSelected(t.bindi));
    t.view->SelectNode(t.bindi, true);
    EXPECT_TRUE(t.view->NodeIsSelected(t.north) && t.view->NodeIsSelected(t.south));
    EXPECT_EQ(t.view->LowestNodeSelectedCount(), 2);
    t.view->SelectNode(t.bindi, false);
    EXPECT_EQ(t.view->SelectedItems().size(), 0u);

    EXPECT_EQ(t.view->SelectItemOptions(), (TkxTreeViewSelectItemOptions{sioSelectParents, sioSelectChildren}));
    t.view->SetSelectItemOptions(TkxTreeViewSelectItemOptions{});
    EXPECT_FALSE(t.view->SelectParents || t.view->SelectChildren);
    t.view->SelectNode(t.bindi, true);
    t.view->SelectNode(t.north, true);
    EXPECT_FALSE(t.view->NodeIsSelected(t.bindi));
    t.view->SelectNode(t.bindi, true);
    EXPECT_FALSE(t.view->NodeIsSelected(t.north));

    t.view->SetSelectItemOptions(true, true);
    t.view->UnSelectAllNodes();
    t.view->SelectNode(t.top, true);
    const auto before = t.view->SelectedItems();
    t.view->InvertSelectedNodes();
    EXPECT_EQ(t.view->SelectedItems().size(), 3u);
    t.view->InvertSelectedNodes();
    EXPECT_EQ(std::set<TTreeNode*>(t.view->SelectedItems().begin(), t.view->SelectedItems().end()),
        std::set<TTreeNode*>(before.begin(), before.end()));
    EXPECT_EQ(t.view->LowestNodeList().size(), 3u);
    t.view->SelectAllNodes();
    EXPECT_EQ(t.view->SelectedItems().size(), 5u);
}

TEST(AreaTreeView, SpaceAndClicksToggleTheFocusedNode)
{
    AreaTree t;
    t.form.show();
    int clicks = 0;
    t.view->OnClick = [&](TObject*) { ++clicks; };
    t.view->setFocus();
    t.view->setCurrentItem(t.south);
    QTest::keyClick(t.view, Qt::Key_Space);
    EXPECT_TRUE(t.view->NodeIsSelected(t.south));
    EXPECT_TRUE(t.view->NodeIsSelected(t.bindi));
    EXPECT_EQ(t.view->MouseLastHitTests(), htOnItem);
    EXPECT_EQ(clicks, 1);
    const QRect r = t.view->visualItemRect(t.top);
    QTest::mouseClick(t.view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_TRUE(t.view->NodeIsSelected(t.top));
    EXPECT_TRUE(t.view->NodeIsSelected(t.kurra));
    EXPECT_EQ(clicks, 2);

    // A click handler that raises goes to the application's exception handler; the choice stands.
    QStringList shown;
    const auto saved = Application->OnException;
    Application->OnException = [&](TObject*, const Exception& e) { shown << e.Message(); };
    t.view->OnClick = [](TObject*) { throw Exception(QStringLiteral("No paddocks for this farm")); };
    QTest::mouseClick(t.view->viewport(), Qt::LeftButton, Qt::NoModifier, t.view->visualItemRect(t.north).center());
    QTest::keyClick(t.view, Qt::Key_Space);
    Application->OnException = saved;
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.value(0), QStringLiteral("No paddocks for this farm"));

    // A form that refuses the move (it puts the current node back while the press is handled) keeps
    // its node: the press chooses nothing and is no click.
    t.view->OnClick = [&](TObject*) { ++clicks; };
    t.view->setCurrentItem(t.north);
    const int clicksBefore = clicks;
    const bool chosenBefore = t.view->NodeIsSelected(t.south);
    QObject::connect(t.view, &QTreeWidget::currentItemChanged, t.view, [&](QTreeWidgetItem* now) {
        if (now == t.south) {
            const QSignalBlocker block(t.view);
            t.view->setCurrentItem(t.north);
        }
    });
    QTest::mouseClick(t.view->viewport(), Qt::LeftButton, Qt::NoModifier, t.view->visualItemRect(t.south).center());
    EXPECT_EQ(t.view->currentItem(), t.north);
    EXPECT_EQ(t.view->NodeIsSelected(t.south), chosenBefore);
    EXPECT_EQ(clicks, clicksBefore);
}

// Space goes on to the tree view after choosing (the view's own selection follows it), and a form's own
// key-press and mouse-down handlers replace the choosing by Space and by the mouse.
TEST(AreaTreeView, SpaceGoesOnAndTheFormsOwnHandlersReplaceTheChoosing)
{
    AreaTree t;
    t.form.show();
    t.view->setSelectionMode(QAbstractItemView::MultiSelection);
    t.view->setFocus();
    t.view->setCurrentItem(t.south, 0, QItemSelectionModel::NoUpdate);
    ASSERT_FALSE(t.south->isSelected());
    QTest::keyClick(t.view, Qt::Key_Space);
    EXPECT_TRUE(t.view->NodeIsSelected(t.south));
    // Choosing focused (and so selected) the node; the tree view's own Space then toggled that off.
    EXPECT_FALSE(t.south->isSelected()) << "the tree view had the key too";

    std::vector<QChar> pressed;
    int downs = 0;
    t.view->OnKeyPress = [&](TObject*, QChar& key) { pressed.push_back(key); };
    t.view->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    struct Case { const char* name; TTreeNode* node; bool byMouse; };
    for (const Case c : {Case{"space", t.south, false}, Case{"mouse", t.top, true}}) {
        const bool chosen = t.view->NodeIsSelected(c.node);
        if (c.byMouse) {
            QTest::mouseClick(t.view->viewport(), Qt::LeftButton, Qt::NoModifier, t.view->visualItemRect(c.node).center());
        } else {
            t.view->setCurrentItem(c.node, 0, QItemSelectionModel::NoUpdate);
            QTest::keyClick(t.view, Qt::Key_Space);
        }
        EXPECT_EQ(t.view->NodeIsSelected(c.node), chosen) << c.name;
    }
    EXPECT_EQ(pressed, std::vector<QChar>{QChar(u' ')});
    EXPECT_EQ(downs, 1);

    // The form's own drawing handler replaces the colouring of chosen nodes.
    ASSERT_TRUE(t.view->NodeIsSelected(t.south));
    const auto colourOf = [&](TTreeNode* node) {
        const QImage shot = t.view->viewport()->grab().toImage();
        const QRect r = t.view->visualItemRect(node);
        return QColor(shot.pixel(r.right() - 2, r.center().y()));
    };
    EXPECT_EQ(colourOf(t.south), ColorToQColor(t.view->SelectedItemColour()));
    QStringList asked;
    t.view->OnCustomDrawItem = [&](TObject*, TTreeNode* node, bool, TColor& color, TColor&) {
        asked << node->text(0);
        if (node == t.south)
            color = RGB(255, 200, 0);
    };
    EXPECT_EQ(colourOf(t.south), QColor(255, 200, 0));
    EXPECT_EQ(colourOf(t.bindi), ColorToQColor(QColorToColor(t.view->palette().color(QPalette::Base))))
        << "a chosen node the form's handler leaves alone draws plainly";
    EXPECT_TRUE(asked.contains(QStringLiteral("South")));
}

// With AutoDropDown the list drops down at the first typed character and stays open as the user
// types on; Backspace drops it down as well; without it the list stays closed.
TEST(SearchCombo, TheListDropsDownWhileTyping)
{
    struct Case { bool autoDropDown; int key; };
    for (const Case c : {Case{true, 'w'}, Case{true, Qt::Key_Backspace}, Case{false, 'w'}}) {
        QWidget form;
        TkxComboBox* combo = MakeCombo(form, {"Barley", "Oats", "Wheat"});
        combo->AutoDropDown = c.autoDropDown;
        combo->SetSearchText(QStringLiteral("o"));
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        combo->setFocus();
        ASSERT_FALSE(combo->DroppedDown());
        if (c.key == 'w')
            QTest::keyClick(combo, 'w');
        else
            QTest::keyClick(combo, Qt::Key(c.key));
        EXPECT_EQ(combo->DroppedDown(), c.autoDropDown) << c.autoDropDown << " " << c.key;
        if (c.key == 'w') {
            EXPECT_EQ(combo->Items()[combo->ItemIndex()], QStringLiteral("Wheat"));
            if (c.autoDropDown) {
                QTest::keyClick(combo->view(), 'h');
                EXPECT_TRUE(combo->DroppedDown());
                EXPECT_EQ(combo->SearchText(), QStringLiteral("wh"));
            }
        }
        combo->hidePopup();
    }
}
