/*
 * Exercises the outline in two stages: first the tree through direct calls on a TMultiOutline that
 * is never shown, then the visible control through synthetic clicks, keys and grabbed pixels.
 * FillFarms builds the same eight-node tree in both stages, and Texts flattens a tree to one
 * string, so a test can change the tree and compare its whole shape at once. Nodes are addressed
 * by 1-based pre-order indexes that shift with each insertion, deletion or move, while rows and
 * Lines positions count from 0. Handlers that outlive a single outline are saved and put back by
 * the tests that replace them.
 */
#include "src/Global/MultiOutline.h"

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <random>

namespace {

// One top-level node and the texts of its children. An empty paddocks list gives a farm that is a
// leaf.
struct Farm {
    const char* name;
    std::vector<const char*> paddocks;
};

// The literal indexes in the tests depend on this order: Bindi is 1 with paddocks 2 to 4, Kurra is
// 5 with 6 and 7, and Wando is 8. Changing an entry shifts the expected numbers nearly everywhere
// below.
const std::vector<Farm> kFarms = {
    {"Bindi", {"North", "South", "Creek"}},
    {"Kurra", {"Top", "Bottom"}},
    {"Wando", {}},
};

// Fills the outline the way the pick lists do: update bracket, clear, farms with their paddocks.
// Farm keys are 100, 200, ...; paddock keys farm key + 1, 2, ...
void FillFarms(TCustomMultiOutline& o)
{
    o.BeginUpdate();
    // Must come before the first add: it ends the suspension begun above, so AddChildObject
    // returns real indexes. In a fresh outline without it the adds would return -1, and that could
    // not serve as the parent of the paddocks.
    o.Clear();
    int key = 100;
    for (const Farm& f : kFarms) {
        // Parent 0 stands for the root. The index stays good through the inner loop because
        // paddocks are placed after their farm and so never shift it.
        const int farm = o.AddChildObject(0, QString::fromLatin1(f.name), IntToObj(key));
        int pdkKey = key;
        for (const char* p : f.paddocks)
            o.AddChildObject(farm, QString::fromLatin1(p), IntToObj(++pdkKey));
        // Steps of 100 keep farm and paddock keys apart as long as a farm has fewer than 100
        // paddocks. Kurra gets 200, Top 201 and Bottom 202.
        key += 100;
    }
    o.EndUpdate();
}

// Writes each node as its text preceded by one dot per level below the first, in index order. A
// level 3 node "C" becomes "..C".
QString Texts(TCustomMultiOutline& o)
{
    QStringList out;
    for (int i = 1; i <= o.GetItemCount(); ++i)
        out << QString(o.Get(i)->GetLevel() - 1, QLatin1Char('.')) + o.Get(i)->Text();
    return out.join(QLatin1Char(' '));
}

// Runs a call and returns the message of the EOutlineError it raised, or a null string if it
// raised nothing. A call that wrongly succeeds therefore fails the comparison with an expected
// message, and other exception types pass through to the test framework.
template <typename F>
QString ErrorOf(F f)
{
    try {
        f();
    } catch (const EOutlineError& e) {
        return e.Message();
    }
    return QString();
}

// A small form holding the outline as the forms of the program do.
class OutlineForm : public QWidget {
public:
    OutlineForm()
    {
        auto* list = new TMultiOutline(this);
        // List() finds the control by this name, so the two strings must stay equal.
        list->setObjectName(QStringLiteral("PdkList"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list);
        resize(300, 400);
    }
    TCustomMultiOutline* List() { return findChild<TCustomMultiOutline*>(QStringLiteral("PdkList")); }
};

} // namespace

TEST(OutlineNodes, FarmsAndPaddocksAreNumberedInPreOrder)
{
    TMultiOutline o;
    // Replaces the separator so that the path check below proves GetFullPath uses the configured
    // one.
    o.SetItemSeparator(QString(QChar(0xB2)));
    FillFarms(o);
    EXPECT_EQ(o.GetItemCount(), 8);
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .North .South .Creek Kurra .Top .Bottom Wando"));
    for (int i = 1; i <= o.GetItemCount(); ++i)
        EXPECT_EQ(o.Get(i)->GetIndex(), i) << i;

    EXPECT_EQ(o.Get(3)->GetFullPath(), QStringLiteral("Bindi") + QChar(0xB2) + QStringLiteral("South"));
    // Key 202 belongs to Bottom, the second paddock of the second farm, at index 7. A key that no
    // node carries gives 0, which is no valid node index.
    EXPECT_EQ(o.GetDataItem(IntToObj(202)), 7);
    EXPECT_EQ(o.GetDataItem(IntToObj(999)), 0);
    // Found inside a collapsed farm, whatever the case.
    EXPECT_FALSE(o.Get(1)->Expanded());
    EXPECT_EQ(o.GetTextItem(QStringLiteral("sOUTH")), 3);
    EXPECT_EQ(o.GetTextItem(QStringLiteral("Nowhere")), 0);
    EXPECT_EQ(o.Get(7)->GetTopItem(), 5);
    EXPECT_EQ(o.Get(5)->GetFirstChild(), 6);
    EXPECT_EQ(o.Get(5)->GetLastChild(), 7);
    // The argument is the outline index of a child, not its position among the children: after
    // South (3) comes Creek (4). Running off either end gives -1.
    EXPECT_EQ(o.Get(1)->GetNextChild(3), 4);
    EXPECT_EQ(o.Get(1)->GetNextChild(4), -1);
    EXPECT_EQ(o.Get(1)->GetPrevChild(2), -1);
    EXPECT_EQ(o.Get(8)->GetFirstChild(), -1);
    EXPECT_EQ(o.RootNode()->GetLastIndex(), 8);
    EXPECT_EQ(o.Get(1)->GetLastIndex(), 4);
    // Lines counts from 0, so position 2 is node 3, with one tab for its one level below the top.
    // Position 6 is likewise node 7, with key 202.
    EXPECT_EQ(o.Lines().Get(2), QStringLiteral("\tSouth"));
    EXPECT_EQ(ObjToInt(o.Lines().Objects(6)), 202);
}

TEST(OutlineNodes, InsertDeleteAndMoveRenumber)
{
    TMultiOutline o;
    FillFarms(o);
    // Indexes read after each change are the pre-order positions.
    EXPECT_EQ(o.Insert(5, QStringLiteral("Glen")), 5);
    EXPECT_EQ(o.Get(6)->Text(), QStringLiteral("Kurra"));
    // A new child goes in after its parent and any existing children; North had none, so the child
    // takes index 3 and South moves from 3 to 4.
    EXPECT_EQ(o.AddChild(2, QStringLiteral("North West")), 3);
    EXPECT_EQ(o.Get(4)->Text(), QStringLiteral("South"));
    // Add appends a sibling at the level of the given node, here after North West, whereas Insert
    // puts the new node in front of the given one.
    EXPECT_EQ(o.Add(3, QStringLiteral("North East")), 4);
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .North ..North West ..North East .South .Creek Glen Kurra .Top .Bottom Wando"));
    // Takes North's two children along with it, so the count drops from 11 to 8.
    o.Delete(2);
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .South .Creek Glen Kurra .Top .Bottom Wando"));
    // Insert at 0 appends a top-level node.
    EXPECT_EQ(o.Insert(0, QStringLiteral("Last")), 9);
    // Creek moves under Kurra, before Bottom.
    o.Move(7, 3, oaInsert);
    // Move takes the destination first and the source second: 7 was Bottom and 3 was Creek.
    // Swapping them would move Bottom under Bindi instead.
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .South Glen Kurra .Top .Creek .Bottom Wando Last"));
    // A move onto the node's own descendant leaves the tree as it is.
    o.Move(5, 4, oaAddChild);
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .South Glen Kurra .Top .Creek .Bottom Wando Last"));
    // Demote Creek under Top, then promote it to the top level after Kurra.
    o.Get(6)->ChangeLevelBy(1);
    // Demotion makes the node a child of its preceding sibling. Creek followed Top directly, so it
    // keeps index 6 while its level goes from 2 to 3.
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .South Glen Kurra .Top ..Creek .Bottom Wando Last"));
    o.Get(6)->SetLevel(1);
    // The promoted node lands after the whole subtree of its former parent, so Bottom slips to 6
    // and Creek becomes 7.
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .South Glen Kurra .Top .Bottom Creek Wando Last"));
    for (int i = 1; i <= o.GetItemCount(); ++i)
        EXPECT_EQ(o.Get(i)->GetIndex(), i) << i;
}

TEST(OutlineNodes, ErrorsCarryTheirMessages)
{
    TMultiOutline o;
    EXPECT_EQ(o.GetItemCount(), 0);
    EXPECT_EQ(ErrorOf([&] { o.Get(0); }), QStringLiteral("Invalid outline index"));
    // In an empty outline even 1 is out of range for a selection.
    EXPECT_EQ(ErrorOf([&] { o.SetSelectedItem(1); }), QStringLiteral("Invalid selection"));
    FillFarms(o);
    // One failing call and its message; the what text names the case in the failure output.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // Zero and negative indexes are refused as invalid, while positive ones past the end are
    // reported as not found. The cases run in order on one shared outline, so an entry that
    // changed the nodes would disturb those after it.
    const std::vector<Case> cases = {
        {"Get(0)", [&] { o.Get(0); }, "Invalid outline index"},
        {"Get(99)", [&] { o.Get(99); }, "Outline index not found"},
        {"Delete(0)", [&] { o.Delete(0); }, "Invalid outline index"},
        {"Delete(99)", [&] { o.Delete(99); }, "Outline index not found"},
        {"Add(-1)", [&] { o.Add(-1, QStringLiteral("x")); }, "Invalid outline index"},
        {"Insert(-2)", [&] { o.Insert(-2, QStringLiteral("x")); }, "Invalid outline index"},
        {"Move to 0", [&] { o.Move(0, 2, oaInsert); }, "Invalid outline index"},
        {"SetSelectedItem(-1)", [&] { o.SetSelectedItem(-1); }, "Invalid selection"},
        {"SetCurItem(-1)", [&] { o.SetCurItem(-1); }, "Invalid value for current item"},
        {"demote a first child", [&] { o.Get(2)->ChangeLevelBy(1); }, "Incorrect level assignment"},
        {"level 0", [&] { o.Get(2)->SetLevel(0); }, "Incorrect level assignment"},
        {"expand under a collapsed farm", [&] { o.Get(1)->FullExpand(); o.Get(1)->Collapse(); o.Get(2)->Expand(); },
            "Parent must be expanded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.call), QString::fromLatin1(c.message)) << c.what;
    // None of the refused calls may have added or removed a node.
    EXPECT_EQ(o.GetItemCount(), 8);
}

TEST(OutlineNodes, AddToAMissingIndexReportsAndRaises)
{
    TMultiOutline o;
    FillFarms(o);
    QStringList shown;
    // The handler belongs to the class and not to one outline. The replacement captures the local
    // list by reference, so the saved one has to be back before this test ends.
    const auto saved = TCustomMultiOutline::HandleAttachError;
    TCustomMultiOutline::HandleAttachError = [&](const Exception& e) { shown << e.Message(); };
    // The failed attach goes to the central handler, then naming the missing index raises.
    EXPECT_EQ(ErrorOf([&] { o.AddChild(42, QStringLiteral("x")); }), QStringLiteral("Outline index not found"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Outline index not found")});
    EXPECT_EQ(o.GetItemCount(), 8);

    // Depth is limited to 256 levels.
    o.Clear();
    // Starts at the root and uses each returned index as the next parent, building a single chain
    // in which the node of level n has index n.
    int index = 0;
    for (int level = 1; level <= 256; ++level)
        index = o.AddChild(index, QString::number(level));
    EXPECT_EQ(o.Get(index)->GetLevel(), 256);
    // The 257th level is refused differently from a missing index: the handler gets the error, but
    // the call returns 0 and does not raise.
    EXPECT_EQ(o.AddChild(index, QStringLiteral("too deep")), 0);
    EXPECT_EQ(shown.last(), QStringLiteral("Maximum outline depth exceeded"));
    EXPECT_EQ(o.GetItemCount(), 256);
    TCustomMultiOutline::HandleAttachError = saved;
}

TEST(OutlineNodes, UpdateBracketSuspendsNumbering)
{
    TMultiOutline o;
    // A fresh outline in an update bracket does not number new nodes.
    o.BeginUpdate();
    EXPECT_EQ(o.AddChild(0, QStringLiteral("A")), -1);
    o.EndUpdate();
    EXPECT_EQ(o.UpdateCount(), 0);
    // The node added without a number is found by index once the bracket is closed.
    EXPECT_EQ(o.Get(1)->Text(), QStringLiteral("A"));

    // Clear ends the bracket: nodes are numbered, and the closing EndUpdate takes the counter to -1,
    // after which a new bracket no longer suspends numbering.
    o.BeginUpdate();
    o.Clear();
    EXPECT_EQ(o.AddChild(0, QStringLiteral("B")), 1);
    o.EndUpdate();
    EXPECT_EQ(o.UpdateCount(), -1);
    o.BeginUpdate();
    EXPECT_FALSE(o.Updating());
    // The index is returned at once although a bracket is open, where the first bracket of this
    // test gave -1.
    EXPECT_EQ(o.AddChild(0, QStringLiteral("C")), 2);
    o.EndUpdate();
}

TEST(OutlineNodes, ExpansionCountsVisibleRows)
{
    TMultiOutline o;
    FillFarms(o);
    // Nodes start out collapsed, so just the three farms have rows.
    EXPECT_EQ(o.RowCount(), 3);
    // Adding under a collapsed farm adds no row; expanding shows the new paddock collapsed.
    o.AddChild(8, QStringLiteral("Dam"));
    EXPECT_EQ(o.RowCount(), 3);
    o.Get(8)->Expand();
    EXPECT_EQ(o.RowCount(), 4);
    EXPECT_FALSE(o.Get(9)->Expanded());

    o.AddChild(2, QStringLiteral("North 1"));
    o.FullExpand();
    // Eight original nodes plus Dam and North 1, all visible.
    EXPECT_EQ(o.RowCount(), 10);
    EXPECT_TRUE(o.Get(2)->Expanded());
    // Collapsing a farm closes its whole subtree; expanding again shows the paddocks collapsed.
    o.Get(1)->Collapse();
    // Bindi hides four nodes: North, North 1, South and Creek. Expanding it again brings back
    // three, because North 1 stays hidden under the collapsed North.
    EXPECT_EQ(o.RowCount(), 6);
    o.Get(1)->Expand();
    EXPECT_EQ(o.RowCount(), 9);
    EXPECT_FALSE(o.Get(2)->Expanded());
    // The count includes the node itself. A collapsed North therefore counts 1, and the root
    // counts 10 for nine rows.
    EXPECT_EQ(o.Get(2)->GetExpandedNodeCount(), 1);
    EXPECT_EQ(o.RootNode()->GetExpandedNodeCount(), 10);
    // Rows show the visible nodes in display order.
    EXPECT_EQ(o.GetVisibleNode(0)->Text(), QStringLiteral("Bindi"));
    EXPECT_EQ(o.GetVisibleNode(2)->Text(), QStringLiteral("South"));
    EXPECT_EQ(o.GetVisibleNode(5)->Text(), QStringLiteral("Top"));
    // Asked of a node, position 0 is the node itself, so Creek is 3 under Bindi and 4 is already
    // past its last visible descendant.
    EXPECT_EQ(o.Get(1)->GetVisibleNode(3)->Text(), QStringLiteral("Creek"));
    EXPECT_THROW(o.Get(1)->GetVisibleNode(4), EOutlineError);

    o.FullCollapse();
    EXPECT_EQ(o.RowCount(), 3);
}

TEST(OutlineNodes, CollapseEventsAndKeepExpanded)
{
    TMultiOutline o;
    FillFarms(o);
    std::vector<int> expanded, collapsed;
    o.OnExpand = [&](TObject*, int index) { expanded.push_back(index); };
    o.OnCollapse = [&](TObject*, int index) { collapsed.push_back(index); };
    o.Get(5)->Expand();
    o.Get(5)->Collapse();
    o.KeepOutlineExpanded(true);
    o.Get(5)->Expand();
    o.Get(5)->Collapse();
    EXPECT_EQ(expanded, (std::vector<int>{5, 5}));
    EXPECT_EQ(collapsed, (std::vector<int>{5}));
    // The second Collapse did close the node; with KeepOutlineExpanded on, it merely raised no
    // OnCollapse.
    EXPECT_FALSE(o.Get(5)->Expanded());
}

TEST(OutlineNodes, DeletingTheLastChildCollapsesTheParent)
{
    TMultiOutline o;
    FillFarms(o);
    o.Get(5)->Expand();
    o.SetSelectedItem(7);
    // Deleting from the higher index down keeps 6 pointing at Top. In the other order Bottom would
    // become 6, and 7 would be Wando.
    o.Delete(7);
    o.Delete(6);
    EXPECT_FALSE(o.Get(5)->Expanded());
    EXPECT_FALSE(o.Get(5)->HasChildren());
    // With both children gone the selection falls back to the farm, which is the second row and so
    // row 1.
    EXPECT_EQ(o.GetSelectedItem(), 5);
    EXPECT_EQ(o.Row(), 1);
}

TEST(OutlineNodes, SelectionFollowsCollapsingAndFiresOnChange)
{
    TMultiOutline o;
    FillFarms(o);
    std::vector<QString> changes;
    o.OnChange = [&](TObject*, TOutlineNode* node) { changes.push_back(node->Text()); };
    // South must be visible before it is selected, since selecting a hidden node picks its farm
    // instead.
    o.Get(1)->Expand();
    o.SetSelectedItem(3);
    EXPECT_EQ(o.GetSelectedItem(), 3);
    o.Get(1)->Collapse();
    EXPECT_EQ(o.GetSelectedItem(), 1);
    // Checks just the first and last events, so the test does not fix how many come between.
    EXPECT_EQ(changes.front(), QStringLiteral("South"));
    EXPECT_EQ(changes.back(), QStringLiteral("Bindi"));
    // Selecting a hidden node selects its visible farm.
    o.SetSelectedItem(6);
    EXPECT_EQ(o.GetSelectedItem(), 5);
}

TEST(OutlineNodes, LinesParseTabsAsLevels)
{
    TMultiOutline o;
    EXPECT_EQ(o.Lines().Add(QStringLiteral("Bindi")), 0);
    EXPECT_EQ(o.Lines().Add(QStringLiteral("\tNorth")), 1);
    // Each leading space counts as one level, just like a tab, so two spaces put Gully under
    // North.
    EXPECT_EQ(o.Lines().Add(QStringLiteral("  Gully")), 2);
    EXPECT_EQ(o.Lines().Add(QStringLiteral("Kurra")), 3);
    EXPECT_EQ(Texts(o), QStringLiteral("Bindi .North ..Gully Kurra"));
    EXPECT_EQ(ErrorOf([&] { o.Lines().Add(QStringLiteral("\t\t\tToo deep")); }), QStringLiteral("File load error"));

    TStringList lines;
    lines.AddObject(QStringLiteral("A"), IntToObj(1));
    lines.AddObject(QStringLiteral("\tB"), IntToObj(2));
    // Replaces the nodes added above rather than appending to them, and carries each string's
    // object into the node's Data.
    o.SetLines(lines);
    EXPECT_EQ(Texts(o), QStringLiteral("A .B"));
    EXPECT_EQ(ObjToInt(o.Get(2)->Data), 2);
    EXPECT_TRUE(o.Lines().ToStringList().Equals(lines));
}

TEST(OutlineText, LoadsLevelsFromTabs)
{
    TMultiOutline o;
    QByteArray data("A\r\n\tB\r\n\t\tC\r\nD\r\n");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    o.LoadFromStream(buffer);
    EXPECT_EQ(Texts(o), QStringLiteral("A .B ..C D"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(o.Get(i)->Expanded());
    EXPECT_EQ(o.GetSelectedItem(), 1);

    struct Case {
        QByteArray data;
        const char* message;
    };
    // Covers a first line that is already indented, a line more than one level deeper than the one
    // before, and a line beyond the reader's length limit.
    const std::vector<Case> bad = {
        {"\t\tA\r\n", "File load error"},
        {"A\r\n\t\t\tB\r\n", "File load error"},
        {QByteArray(5000, 'x') + "\r\n", "Line too long"},
    };
    for (const Case& c : bad) {
        // QBuffer needs a modifiable array and the case is const, so it reads from a copy.
        QByteArray d = c.data;
        QBuffer b(&d);
        b.open(QIODevice::ReadOnly);
        EXPECT_EQ(ErrorOf([&] { o.LoadFromStream(b); }), QString::fromLatin1(c.message)) << c.data.left(20).constData();
    }
    // Nodes read before the error stay; byte 26 ends the data.
    QByteArray partial("A\r\nB\r\n\t\t\tC\r\n");
    QBuffer pb(&partial);
    pb.open(QIODevice::ReadOnly);
    EXPECT_THROW(o.LoadFromStream(pb), EOutlineError);
    EXPECT_EQ(Texts(o), QStringLiteral("A B"));
    // The literal is split because B is a hex digit: written together, the escape would take it in
    // as part of the number.
    QByteArray eof("A\r\n\x1a" "B\r\n");
    QBuffer eb(&eof);
    eb.open(QIODevice::ReadOnly);
    o.LoadFromStream(eb);
    EXPECT_EQ(Texts(o), QStringLiteral("A"));
}

TEST(OutlineText, SaveAndLoadRoundTrip)
{
    TestSupport::TempFolder dir;
    TMultiOutline o;
    FillFarms(o);
    // The trailing spaces, the empty text and the non-ASCII sign below are the texts a careless
    // reader or writer would trim, drop or garble.
    o.AddChild(3, QStringLiteral("South dam  "));
    o.AddChild(0, QString());
    o.AddChild(0, QStringLiteral("Paddock ²"));
    o.FullExpand();
    const QString before = Texts(o);
    const QString file = dir.File(QStringLiteral("farms.txt"));
    o.SaveToFile(file);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    // Each level below the first is one tab and each line ends in CR LF, so the third-level node
    // has two tabs.
    EXPECT_TRUE(saved.startsWith("Bindi\r\n\tNorth\r\n\tSouth\r\n\t\tSouth dam  \r\n")) << saved.constData();

    TMultiOutline back;
    back.LoadFromFile(file);
    EXPECT_EQ(Texts(back), before);
    // The five top-level nodes. Expansion is not part of the text, so the FullExpand before saving
    // has no effect here.
    EXPECT_EQ(back.RowCount(), 5); // everything collapsed
    EXPECT_EQ(back.Get(4)->Text(), QStringLiteral("South dam  "));
    EXPECT_EQ(back.Get(10)->Text(), QString());
    EXPECT_EQ(back.Get(11)->Text(), QStringLiteral("Paddock ²"));

    // A line the reader would refuse is not written.
    o.Get(2)->SetText(QString(5000, QLatin1Char('x')));
    QByteArray out;
    QBuffer ob(&out);
    ob.open(QIODevice::WriteOnly);
    EXPECT_EQ(ErrorOf([&] { o.SaveToStream(ob); }), QStringLiteral("Line too long"));
    // Bindi comes before the overlong line, yet not even it was written: the refusal happens
    // before any output.
    EXPECT_TRUE(out.isEmpty());
}

TEST(OutlineNodes, TwentyThousandNodesKeepTheirIndexes)
{
    TMultiOutline o;
    o.BeginUpdate();
    o.Clear();
    for (int f = 0; f < 1000; ++f) {
        // Paddock keys start at 100000, clear of the farm keys 0 to 999, so a key lookup cannot
        // hit the wrong kind of node.
        const int farm = o.AddChildObject(0, QStringLiteral("Farm %1").arg(f), IntToObj(f));
        for (int p = 0; p < 19; ++p)
            o.AddChildObject(farm, QStringLiteral("Paddock %1.%2").arg(f).arg(p), IntToObj(100000 + f * 100 + p));
    }
    o.EndUpdate();
    EXPECT_EQ(o.GetItemCount(), 20000);
    o.FullExpand();
    EXPECT_EQ(o.RowCount(), 20000);
    EXPECT_EQ(o.Get(20000)->Text(), QStringLiteral("Paddock 999.18"));
    // Each farm takes 20 indexes, so farm f is at f * 20 + 1 and its paddock p at f * 20 + 2 + p.
    // For 500 and 3 that is 10005.
    EXPECT_EQ(o.GetDataItem(IntToObj(100000 + 500 * 100 + 3)), 500 * 20 + 5);
    // A node inserted near the top renumbers everything after it.
    o.Insert(2, QStringLiteral("New"));
    EXPECT_EQ(o.Get(20001)->Text(), QStringLiteral("Paddock 999.18"));
    // Samples every 997th index.
    for (int i = 1; i <= o.GetItemCount(); i += 997)
        EXPECT_EQ(o.Get(i)->GetIndex(), i);
    o.SetSelectedItem(20001);
    // With everything expanded, each node has a row, and the row is its index less one.
    EXPECT_EQ(o.Row(), 20000);
}

// Indexes stay those of a walk of the tree in pre-order whatever order nodes are added, inserted,
// moved and deleted in, and whenever they are asked for.
TEST(OutlineNodes, IndexesFollowEveryChangeInAnyOrder)
{
    TMultiOutline o;
    // A fixed seed makes a failing step come up again on the next run.
    std::mt19937 rng(20240607);
    // Walks the tree through Child alone and takes that order as the truth for the indexes.
    // Children are pushed last to first, so the first one is popped next, which gives pre-order
    // without recursion. A failed ASSERT leaves just this lambda, not the test.
    const auto check = [&](int step) {
        std::vector<TOutlineNode*> order;
        std::vector<TOutlineNode*> stack;
        for (int c = o.RootNode()->ChildCount() - 1; c >= 0; --c)
            stack.push_back(o.RootNode()->Child(c));
        while (!stack.empty()) {
            TOutlineNode* n = stack.back();
            stack.pop_back();
            order.push_back(n);
            for (int c = n->ChildCount() - 1; c >= 0; --c)
                stack.push_back(n->Child(c));
        }
        ASSERT_EQ(int(order.size()), o.GetItemCount()) << "step " << step;
        // Half the time the nodes are asked for their index first, half the time by index first.
        for (int i = 1; i <= o.GetItemCount(); ++i) {
            // Numbers must be right whichever way they are first asked for after a change. The
            // closing check(-1) also takes this branch, since -1 % 2 is -1 and not 0.
            if (step % 2) {
                ASSERT_EQ(order[size_t(i - 1)]->GetIndex(), i) << "step " << step;
            }
            ASSERT_EQ(o.Items(i), order[size_t(i - 1)]) << "step " << step << ", index " << i;
        }
    };
    int added = 0;
    for (int step = 0; step < 2000; ++step) {
        const int n = o.GetItemCount();
        // An empty tree can only be added to, with parent 0. Otherwise 0 to 3 add a child, 4 and 5
        // insert, 6 adds a sibling, 7 deletes, and 8 and 9 move.
        const int op = n == 0 ? 0 : int(rng() % 10);
        const int at = n == 0 ? 0 : 1 + int(rng() % unsigned(n));
        const QString text = QStringLiteral("N%1").arg(++added);
        if (op < 4)
            EXPECT_GT(o.AddChild(at, text), 0);
        else if (op < 6)
            EXPECT_GT(o.Insert(at, text), 0);
        else if (op < 7)
            EXPECT_GT(o.Add(at, text), 0);
        else if (op < 8 && n > 1)
            o.Delete(at);
        else if (n > 1)
            o.Move(1 + int(rng() % unsigned(n)), at, TAttachMode(rng() % 3));
        // Checks each of the first 200 steps, then about one in eight, so that several changes
        // also pile up between two checks.
        if (step < 200 || rng() % 8 == 0)
            check(step);
    }
    check(-1);
    // Guards against a run that deleted so much that the checks above proved little.
    EXPECT_GT(o.GetItemCount(), 300);
}

// --- the control, driven as a user would -----------------------------------------------------------

class OutlineControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window has to be exposed before text rectangles, clicks and grabs mean anything. A
        // failed ASSERT here keeps the test body from running.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        list = form.List();
        ASSERT_NE(list, nullptr);
        FillFarms(*list);
        list->setFocus();
    }

    // Clicks the middle of a node's text, which selects and marks, unlike a click to the left of
    // it. The node must be in a visible row.
    void ClickText(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect r = list->TextRect(index);
        ASSERT_TRUE(r.isValid()) << index;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    }

    // Renders the viewport afresh, so the pixels reflect the current state without waiting for a
    // paint event.
    QImage Grab() { return list->viewport()->grab().toImage(); }

    OutlineForm form;
    TCustomMultiOutline* list = nullptr;
};

TEST_F(OutlineControl, ClickOnAFarmMarksItsPaddocks)
{
    list->Get(1)->Expand();
    int selects = 0;
    QStringList selectedDuringEvent;
    // While a farm's paddocks are being marked, the selected item is the paddock in hand; it
    // returns to the farm when the click is done.
    list->OnSelect = [&](TObject*) {
        ++selects;
        selectedDuringEvent << list->Get(list->GetSelectedItem())->Text();
    };
    ClickText(1);
    EXPECT_EQ(selects, 3);
    EXPECT_EQ(selectedDuringEvent, (QStringList{"North", "South", "Creek"}));
    // The farm itself gets no mark; it stands for its paddocks.
    EXPECT_FALSE(list->Get(1)->Select());
    for (int i = 2; i <= 4; ++i)
        EXPECT_TRUE(list->Get(i)->Select()) << i;
    EXPECT_EQ(list->GetSelectedItem(), 1);

    // The farm's text cell is drawn on silver while any paddock is marked.
    const QRect farm = list->TextRect(1);
    // Sampled close to the cell's corner to read the background and not a letter.
    EXPECT_EQ(Grab().pixelColor(farm.left() + 2, farm.top() + 1), QColor(192, 192, 192));

    ClickText(1);
    for (int i = 2; i <= 4; ++i)
        EXPECT_FALSE(list->Get(i)->Select()) << i;
    EXPECT_NE(Grab().pixelColor(farm.left() + 2, farm.top() + 1), QColor(192, 192, 192));

    // A paddock toggles on its own.
    ClickText(3);
    EXPECT_TRUE(list->Get(3)->Select());
    EXPECT_EQ(list->GetSelectedItem(), 3);
    const QRect pdk = list->TextRect(3);
    EXPECT_EQ(Grab().pixelColor(pdk.left() + 2, pdk.top() + 1), list->palette().color(QPalette::Highlight));
    list->ClearSelected();
    EXPECT_FALSE(list->Get(3)->Select());
}

// A handler that raises from a click or a key ends the action: the silent abort without a word, any
// other error as the application's message; the outline keeps working.
TEST_F(OutlineControl, HandlersThatRaiseGoToTheApplication)
{
    QStringList shown;
    // Application is shared by the whole test program, and the replacement captures a local, so
    // the last line has to restore it.
    const auto saved = Application->OnException;
    Application->OnException = [&](TObject*, const Exception& e) { shown << e.Message(); };
    list->FullExpand();
    list->OnSelect = [](TObject*) { Abort(); };
    ClickText(2);
    EXPECT_TRUE(shown.isEmpty());
    list->OnSelect = nullptr;
    list->OnClick = [](TObject*) { throw Exception(QStringLiteral("Paddock is locked")); };
    ClickText(2);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Paddock is locked")});
    list->OnChange = [](TObject*, TOutlineNode*) { throw Exception(QStringLiteral("Cannot show paddock")); };
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(shown.last(), QStringLiteral("Cannot show paddock"));
    // With the raising handlers gone, the Home key shows that the earlier errors left the outline
    // usable.
    list->OnChange = nullptr;
    list->OnClick = nullptr;
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    Application->OnException = saved;
}

TEST_F(OutlineControl, ClickLeftOfTheTextTogglesExpansion)
{
    std::vector<int> clicks;
    list->OnClick = [&](TObject*) { clicks.push_back(list->GetSelectedItem()); };
    // Expanding Kurra adds rows below it and not above, so the same y hits it on both clicks.
    const int y = list->TextRect(5).center().y();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(list->DefaultRowHeight() / 2, y));
    EXPECT_TRUE(list->Get(5)->Expanded());
    EXPECT_FALSE(list->Get(6)->Select());
    // OnClick fires for the expansion click too, with the selection already on the farm.
    EXPECT_EQ(clicks, std::vector<int>{5});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(list->DefaultRowHeight() / 2, y));
    EXPECT_FALSE(list->Get(5)->Expanded());

    // A double click on a deeper parent does not expand it; Enter and "+" do.
    list->AddChild(2, QStringLiteral("North 1"));
    list->Get(1)->Expand();
    int doubles = 0;
    list->OnDblClick = [&](TObject*) { ++doubles; };
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->TextRect(2).center());
    EXPECT_EQ(doubles, 1);
    EXPECT_FALSE(list->Get(2)->Expanded());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(list->Get(2)->Expanded());
    QTest::keyClick(list, Qt::Key_Minus);
    EXPECT_FALSE(list->Get(2)->Expanded());
    QTest::keyClick(list, Qt::Key_Plus);
    EXPECT_TRUE(list->Get(2)->Expanded());
}

TEST_F(OutlineControl, KeysMoveExpandAndMark)
{
    std::vector<int> changes;
    list->OnChange = [&](TObject*, TOutlineNode* n) { changes.push_back(n->GetIndex()); };
    list->SetSelectedItem(1);
    // Drops what the SetSelectedItem above may have reported, so that front() is the first key's
    // change.
    changes.clear();
    QTest::keyClick(list, Qt::Key_Down);
    // Down goes by visible rows: Bindi is collapsed, so the next one is Kurra at 5.
    EXPECT_EQ(list->GetSelectedItem(), 5);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_TRUE(list->Get(5)->Expanded());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->GetSelectedItem(), 6);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(list->Get(6)->Select());
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectedItem(), 7);
    // Left selects the farm, a second Left collapses it.
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(list->GetSelectedItem(), 5);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_FALSE(list->Get(5)->Expanded());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->GetSelectedItem(), 8);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    QTest::keyClick(list, Qt::Key_Asterisk);
    EXPECT_TRUE(list->Get(1)->Expanded());
    // The asterisk expands the selected node and leaves the other farms alone.
    EXPECT_FALSE(list->Get(5)->Expanded());
    EXPECT_EQ(changes.front(), 5);
    EXPECT_EQ(changes.back(), 1);
}

TEST_F(OutlineControl, SingleSelectChangesNoMarks)
{
    list->SetMultiSelect(false);
    list->Get(1)->Expand();
    ClickText(3);
    QTest::keyClick(list, Qt::Key_Space);
    // Neither the click nor the space bar may set a mark, though the click still moves the
    // selection.
    for (int i = 1; i <= list->GetItemCount(); ++i)
        EXPECT_FALSE(list->Get(i)->Select()) << i;
    EXPECT_EQ(list->GetSelectedItem(), 3);
    const QRect r = list->TextRect(3);
    const QColor highlight = list->palette().color(QPalette::Highlight);
    EXPECT_EQ(Grab().pixelColor(r.left() + 2, r.top() + 1), highlight);
    // Without focus the selected row is highlighted only with ooAlwaysShowHighlight.
    auto* other = new QWidget(&form);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    // Lets pending focus events be handled before the focus and the drawing are checked.
    QApplication::processEvents();
    ASSERT_FALSE(list->hasFocus());
    EXPECT_NE(Grab().pixelColor(r.left() + 2, r.top() + 1), highlight);
    list->SetOptions(TOutlineOptions{ooDrawTreeRoot, ooDrawFocusRect, ooAlwaysShowHighlight});
    // The focus is still on the other widget, so the highlight comes from the option alone.
    EXPECT_EQ(Grab().pixelColor(r.left() + 2, r.top() + 1), highlight);
}

TEST_F(OutlineControl, ItemUnderAPoint)
{
    EXPECT_EQ(list->GetItem(40, list->TextRect(5).center().y()), 5);
    // Three collapsed farms fill three rows, so this point is below the last one and gives 0. An
    // outline without nodes gives -1.
    EXPECT_EQ(list->GetItem(40, list->DefaultRowHeight() * 3 + 2), 0);
    list->Clear();
    EXPECT_EQ(list->GetItem(40, 2), -1);
    EXPECT_EQ(list->DefaultRowHeight() % 2, 0);
}

TEST_F(OutlineControl, OwnerDrawHandsEachRowToTheHandler)
{
    std::vector<int> rows;
    list->SetStyle(otOwnerDraw);
    list->SetItemHeight(20);
    // Set after the style and height, with no event loop run before Grab, so the rows recorded
    // come from that one paint. The handler gets 0-based rows, not node indexes.
    list->OnDrawItem = [&](TCustomMultiOutline* o, int row, const QRect& rect, TOwnerDrawState) {
        rows.push_back(row);
        o->Canvas()->fillRect(rect, Qt::green);
    };
    const QImage img = Grab();
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
    // With rows 20 pixels high, y = 45 lies in row 2, which covers 40 to 59, so the last farm was
    // painted too.
    EXPECT_EQ(img.pixelColor(5, 45), QColor(Qt::green));
    EXPECT_EQ(list->DefaultRowHeight(), 20);
}
