// The outline's tree: nodes, their pre-order indexes, expansion counts and the structural operations.
// Drawing, mouse and keys are in MultiOutlineView.cpp.

#include "src/Global/MultiOutline.h"

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>

namespace {

// The message texts of the errors raised here; OutlineError and HandleAttachError carry them to
// the caller or the user.
const char* const SInvalidIndex = "Invalid outline index";
const char* const SIndexNotFound = "Outline index not found";
const char* const SParentMustBeExpanded = "Parent must be expanded";
const char* const SInvalidCurItem = "Invalid value for current item";
const char* const SInvalidLevel = "Incorrect level assignment";
const char* const SInvalidSelection = "Invalid selection";
const char* const SFileLoadError = "File load error";
const char* const SLineTooLong = "Line too long";
const char* const SMaxDepth = "Maximum outline depth exceeded";

// A line of the text form, tabs and text, fits the 4,096-byte buffer with its CR LF.
constexpr int MaxLineBytes = 4096 - 2;

// Being noreturn, it may end a function that has a result, as in GetVisibleNode, without a return
// statement after it.
[[noreturn]] void OutlineError(const char* message)
{
    throw EOutlineError(QString::fromLatin1(message));
}

// The last node of the subtree in pre-order, which is the node itself when it has no children.
TOutlineNode* LastDescendant(TOutlineNode* node)
{
    while (node->HasChildren())
        node = node->Child(node->ChildCount() - 1);
    return node;
}

} // namespace

// ================================================================================================
// TOutlineNode
// ================================================================================================

TOutlineNode::TOutlineNode(TCustomMultiOutline* outline)
    : FOutline(outline)
{
}

// Frees the whole subtree but leaves the parent's list and the counts of the ancestors alone, so a
// node of the tree must be detached before it is deleted.
TOutlineNode::~TOutlineNode()
{
    FreeChildren();
}

// Resets only this node's own counts; ancestors keep their FSubtree and FExpandCount. That suits a
// root or a node already cut off, while the children of a node inside a tree go through Clear,
// which deletes them one at a time.
void TOutlineNode::FreeChildren()
{
    for (TOutlineNode* child : FList) {
        child->FParent = nullptr;
        delete child;
    }
    FList.clear();
    FSubtree = 1;
    FNumbered = 0;
}

void TOutlineNode::SetText(const QString& text)
{
    FText = text;
    // -1 drops the cached width, which belonged to the old text.
    FWidth = -1;
    if (FOutline) {
        // A node is drawn only when its parent is expanded, so a hidden node needs no redraw. The
        // extent is dropped in both cases.
        if (FParent && FParent->FExpanded)
            FOutline->RedrawNode(this);
        FOutline->InvalidateExtent();
    }
}

void TOutlineNode::SetSelect(bool value)
{
    if (FSelect == value)
        return;
    FSelect = value;
    if (FOutline && FParent && FParent->FExpanded) {
        FOutline->RedrawNode(this);
        // The parent is redrawn as well because its ChildrenSelected answer may have changed.
        FOutline->RedrawNode(FParent);
    }
}

// The pre-order index is not stored. It is the sum of the offsets on the way up to the root, whose
// index is 0. A node with offset 2 under a top-level node with offset 5 has index 7. Although
// const, the call may number siblings that are not numbered yet.
int TOutlineNode::GetIndex() const
{
    int index = 0;
    for (const TOutlineNode* n = this; n->FParent; n = n->FParent) {
        n->PositionInParent(); // numbers the siblings up to the node when needed
        index += n->FOffset;
    }
    return index;
}

// The root has level 0 and top-level nodes have level 1.
int TOutlineNode::GetLevel() const
{
    int level = 0;
    for (const TOutlineNode* n = FParent; n; n = n->FParent)
        ++level;
    return level;
}

void TOutlineNode::SetLevel(int level)
{
    const int current = GetLevel();
    if (level == current)
        return;
    FOutline->SetLevel(this, current, level);
}

// Moves one level at most: a delta of 3 counts as 1 and a delta of -5 as -1.
void TOutlineNode::ChangeLevelBy(int delta)
{
    SetLevel(GetLevel() + std::clamp(delta, -1, 1));
}

// The root contributes neither text nor separator, so the path begins with the text of the
// top-level node.
QString TOutlineNode::GetFullPath() const
{
    if (!FParent)
        return QString();
    if (!FParent->FParent)
        return FText;
    return FParent->GetFullPath() + FOutline->ItemSeparator() + FText;
}

// Climbs until the parent is the root and returns the index of that top-level node; the root
// itself gives 0.
int TOutlineNode::GetTopItem() const
{
    if (!FParent)
        return 0;
    const TOutlineNode* n = this;
    while (n->FParent->FParent)
        n = n->FParent;
    return n->GetIndex();
}

bool TOutlineNode::ChildrenSelected() const
{
    return std::any_of(FList.begin(), FList.end(), [](const TOutlineNode* c) { return c->FSelect; });
}

int TOutlineNode::GetFirstChild() const
{
    return FList.empty() ? -1 : FList.front()->GetIndex();
}

int TOutlineNode::GetLastChild() const
{
    return FList.empty() ? -1 : FList.back()->GetIndex();
}

// The argument and the result are outline indexes, not positions among the children. The result is
// -1 when the node named is the last child or no child of this node.
int TOutlineNode::GetNextChild(int child) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->GetIndex() == child)
            return i + 1 < FList.size() ? FList[i + 1]->GetIndex() : -1;
    return -1;
}

int TOutlineNode::GetPrevChild(int child) const
{
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->GetIndex() == child)
            return i > 0 ? FList[i - 1]->GetIndex() : -1;
    return -1;
}

// The highest index in this node's subtree, so the subtree covers the indexes from GetIndex() to
// this one without gaps.
int TOutlineNode::GetLastIndex() const
{
    return FList.empty() ? GetIndex() : LastDescendant(const_cast<TOutlineNode*>(this))->GetIndex();
}

// A node counts as its own parent here. Delete and MoveNode rely on that to catch the node itself
// along with its descendants.
bool TOutlineNode::HasAsParent(const TOutlineNode* node) const
{
    for (const TOutlineNode* n = this; n; n = n->FParent)
        if (n == node)
            return true;
    return false;
}

bool TOutlineNode::HasVisibleParent() const
{
    return FParent && FParent->FExpanded;
}

// Climbs to the nearest node whose parent is expanded, which may be this node itself. One expanded
// parent is enough of a test because nodes under a collapsed node are kept collapsed too.
TOutlineNode* TOutlineNode::GetVisibleParent()
{
    TOutlineNode* n = this;
    while (n->FParent && !n->FParent->FExpanded)
        n = n->FParent;
    return n;
}

// Counts displayed rows from 1 below this node, with 0 for the node itself. The root answers from
// the list of visible rows; other nodes walk their children and skip whole subtrees by
// FExpandCount. If A is expanded with 2 rows below it and is followed by B, then n = 3 goes into A
// as its row 2, and n = 4 uses up A and its 2 rows and returns B.
TOutlineNode* TOutlineNode::GetVisibleNode(int n)
{
    if (n == 0)
        return this;
    if (!FParent && FOutline && FOutline->FRootNode == this) {
        FOutline->EnsureVisibleRows();
        if (n > 0 && n <= int(FOutline->FVisible.size()))
            return FOutline->FVisible[size_t(n - 1)];
        OutlineError(SIndexNotFound);
    }
    int left = n - 1;
    for (TOutlineNode* child : FList) {
        if (left == 0)
            return child;
        --left;
        if (child->FExpanded) {
            if (left < child->FExpandCount)
                return child->GetVisibleNode(left + 1);
            left -= child->FExpandCount;
        }
    }
    OutlineError(SIndexNotFound);
}

// Finds the first match in pre-order. 0 means not found, which is unambiguous because the root,
// index 0, is never matched. A null value matches the first node whose Data is null.
int TOutlineNode::GetDataItem(const TObject* value) const
{
    if (FParent && Data == value)
        return GetIndex();
    for (const TOutlineNode* child : FList) {
        const int found = child->GetDataItem(value);
        if (found > 0)
            return found;
    }
    return 0;
}

// Compares the lower-cased texts in full, so case does not matter but a partial match does not
// count. Returns 0 when nothing matches.
int TOutlineNode::GetTextItem(const QString& text) const
{
    const QString wanted = LowerCase(text);
    // Pre-order walk without recursion, the node itself first.
    std::vector<const TOutlineNode*> stack{this};
    while (!stack.empty()) {
        const TOutlineNode* n = stack.back();
        stack.pop_back();
        if (n->FParent && LowerCase(n->FText) == wanted)
            return n->GetIndex();
        // Children are pushed last to first so that the first child is popped next, which keeps
        // the pre-order.
        for (auto it = n->FList.rbegin(); it != n->FList.rend(); ++it)
            stack.push_back(*it);
    }
    return 0;
}

// FExpandCount holds the number of rows displayed below a node. The walk stops at the first
// collapsed node, since changes beneath it alter no row above it; called on a collapsed node it
// does nothing.
void TOutlineNode::ChangeExpandedCount(int delta)
{
    for (TOutlineNode* n = this; n && n->FExpanded; n = n->FParent)
        n->FExpandCount += delta;
}

// Closes the deepest nodes first, so that by the time this node closes, its count is just its
// number of children. If A has children B and C, and B shows 2 leaves, A's count is 4: closing B
// takes 2 from A and its ancestors, and closing A takes the other 2.
void TOutlineNode::CloseSubtree()
{
    for (TOutlineNode* child : FList)
        if (child->FExpanded)
            child->CloseSubtree();
    if (FExpanded) {
        ChangeExpandedCount(-int(FList.size()));
        FExpanded = false;
        FExpandCount = 0;
    }
}

void TOutlineNode::SetExpandedState(bool value)
{
    // The root can be neither collapsed nor expanded, as its children must stay displayed.
    if (value == FExpanded || !FParent)
        return;
    TCustomMultiOutline* o = FOutline;
    if (value) {
        for (const TOutlineNode* a = FParent; a; a = a->FParent)
            if (!a->FExpanded)
                OutlineError(SParentMustBeExpanded);
        // The handler runs while the node is still collapsed, so children it adds here leave the
        // expand counts alone and are all counted by the list size below.
        o->NodeExpanding(this);
        FExpanded = true;
        FExpandCount = 0;
        // Must follow FExpanded = true, or the walk would stop at this node. The children are
        // collapsed at this point, so each adds exactly one row.
        ChangeExpandedCount(int(FList.size()));
        o->StructureChanged();
        o->ResizeAndRedraw();
    } else {
        CloseSubtree();
        o->StructureChanged();
        o->ResizeAndRedraw();
        o->NodeCollapsed(this);
    }
}

// Opens the node before its children, because SetExpandedState refuses a node with a collapsed
// ancestor. The size is read again on each round since an OnExpand handler may add children.
void TOutlineNode::FullExpand()
{
    if (FList.empty())
        return;
    Expand();
    for (size_t i = 0; i < FList.size(); ++i)
        FList[i]->FullExpand();
}

void TOutlineNode::MoveTo(int destination, TAttachMode mode)
{
    FOutline->Move(destination, GetIndex(), mode);
}

// Passes the running maximum down through the expanded nodes, so the result is never less than
// start.
int TOutlineNode::GetMaxDisplayWidth(int start) const
{
    int result = std::max(start, GetDisplayWidth());
    if (FExpanded)
        for (const TOutlineNode* child : FList)
            result = child->GetMaxDisplayWidth(result);
    return result;
}

// Counts this node as one row plus the rows displayed below it, by walking rather than from
// FExpandCount.
int TOutlineNode::GetExpandedNodeCount() const
{
    int count = 1;
    if (FExpanded)
        for (const TOutlineNode* child : FList)
            count += child->GetExpandedNodeCount();
    return count;
}

// The expand count is compared too, so two nodes with the same text and data differ when they show
// different numbers of rows.
bool TOutlineNode::IsEqual(const TOutlineNode* node) const
{
    return node && FText == node->FText && Data == node->Data && FExpandCount == node->FExpandCount;
}

void TOutlineNode::Clear()
{
    if (!FOutline || !FParent) {
        FreeChildren();
        return;
    }
    // Deleting from the back keeps the numbering of the earlier siblings valid, and going through
    // the outline keeps its counts, row and selection in step.
    while (!FList.empty())
        FOutline->Delete(FList.back()->GetIndex());
}

void TOutlineNode::Error(const QString& message) const
{
    throw EOutlineError(message);
}

// Needs a parent. FPos is trusted only within the numbered part of the list and when the slot
// really holds this node, because insertions and removals leave old values in the siblings that
// follow.
int TOutlineNode::PositionInParent() const
{
    const TOutlineNode* parent = FParent;
    const auto& list = parent->FList;
    if (FPos >= 0 && FPos < parent->FNumbered && list[size_t(FPos)] == this)
        return FPos;
    // Beyond the numbered children: number them up to this node.
    for (int k = parent->FNumbered; k < int(list.size()); ++k) {
        parent->NumberChildren(k);
        if (list[size_t(k)] == this)
            return k;
    }
    return -1; // not in its parent's list (never for a node of the tree)
}

// Gives the children up to last their position and their offset from this node. The offset of a
// child is the previous one's offset plus its subtree size: subtrees of 1, 3 and 2 nodes get the
// offsets 1, 2 and 5. Numbering has no gaps, so it resumes at FNumbered.
void TOutlineNode::NumberChildren(int last) const
{
    for (int k = FNumbered; k <= last; ++k) {
        TOutlineNode* child = FList[size_t(k)];
        child->FPos = k;
        child->FOffset = k == 0 ? 1 : FList[size_t(k - 1)]->FOffset + FList[size_t(k - 1)]->FSubtree;
    }
    FNumbered = std::max(FNumbered, last + 1);
}

// Returns the child whose subtree covers the offset, or null. With the offsets 1, 2 and 5 and
// subtree sizes 1, 3 and 2, offset 4 lies in the second child, which covers 2 to 4.
TOutlineNode* TOutlineNode::ChildHolding(int offset) const
{
    // Children are numbered until one holds the offset, then found by halving among the numbered ones.
    while (FNumbered < int(FList.size())) {
        const TOutlineNode* last = FNumbered > 0 ? FList[size_t(FNumbered - 1)] : nullptr;
        if (last && last->FOffset + last->FSubtree > offset)
            break;
        NumberChildren(FNumbered);
    }
    const auto end = FList.begin() + FNumbered;
    const auto it = std::upper_bound(FList.begin(), end, offset,
                                     [](int o, const TOutlineNode* child) { return o < child->FOffset; });
    if (it == FList.begin())
        return nullptr;
    TOutlineNode* child = *(it - 1);
    return offset < child->FOffset + child->FSubtree ? child : nullptr;
}

// Call it on the parent whose list changes at pos, with the number of nodes gained or lost.
// Children from pos on lose their numbering, and each ancestor adjusts its subtree size.
void TOutlineNode::SubtreeChanged(int pos, int delta)
{
    FNumbered = std::min(FNumbered, pos);
    for (TOutlineNode* n = this; n; n = n->FParent) {
        n->FSubtree += delta;
        // The siblings after a numbered node move by delta: they are counted again when asked for.
        TOutlineNode* parent = n->FParent;
        // The node's own offset does not depend on its own size, so it stays numbered and only the
        // siblings after it are dropped.
        if (parent && n->FPos < parent->FNumbered && parent->FList[size_t(n->FPos)] == n)
            parent->FNumbered = n->FPos + 1;
    }
}

// ================================================================================================
// TCustomMultiOutline: tree bookkeeping
// ================================================================================================

std::function<void(const Exception&)> TCustomMultiOutline::HandleAttachError = [](const Exception& e) {
    // The default handler shows the message. AttachNode then returns 0 instead of throwing.
    ShowMessage(e.Message());
};

void TCustomMultiOutline::Init()
{
    if (!FRootNode) {
        FRootNode = new TOutlineNode(this);
        // The root is not a displayed row; it starts expanded so that the top-level nodes are
        // visible and counted.
        FRootNode->FExpanded = true;
        FCount = 0;
    }
    FSelectedNode = FRootNode;
    FCurItem = FRootNode;
    FUpdating = false;
    FUpdateCount = 0;
    StructureChanged();
    ResizeGrid();
    UpdateScrollBars();
}

void TCustomMultiOutline::Clear()
{
    FFreeingRoot = true;
    delete FRootNode;
    FRootNode = nullptr;
    FFreeingRoot = false;
    FRow = 0;
    Init();
    viewport()->update();
}

// Calls may nest; only the outermost pair switches FUpdating. Meanwhile AttachNode returns -1
// instead of an index, and SetSelectedItem and SelectNode do nothing.
void TCustomMultiOutline::BeginUpdate()
{
    if (FUpdateCount == 0)
        FUpdating = true;
    ++FUpdateCount;
}

void TCustomMultiOutline::EndUpdate()
{
    const int before = FUpdateCount--;
    if (before == 1) {
        FUpdating = false;
        StructureChanged();
        ResizeAndRedraw();
    }
}

// Must follow each change of the tree or of an expanded state. It only marks the row list and the
// extent as stale; the row list is refreshed through EnsureVisibleRows when a row is asked for.
void TCustomMultiOutline::StructureChanged()
{
    FVisibleValid = false;
    FExtentDirty = true;
}

// --- indexes --------------------------------------------------------------------------------------

void TCustomMultiOutline::NodeAttached(TOutlineNode* node, int pos)
{
    // The node's parent must be set before this call, since the counting starts there.
    node->FParent->SubtreeChanged(pos, node->FSubtree);
}

// Must run while the node still has its parent and its full subtree size, which is subtracted from
// every ancestor.
void TCustomMultiOutline::NodeDetached(TOutlineNode* node, int pos)
{
    node->FParent->SubtreeChanged(pos, -node->FSubtree);
}

// Goes down from the root, picking the child that covers the index and subtracting that child's
// offset until 0 is left. Index 0 is the root; an index outside 0 to FCount gives null.
TOutlineNode* TCustomMultiOutline::FindNode(int index)
{
    if (index < 0 || index > FCount)
        return nullptr;
    TOutlineNode* n = FRootNode;
    while (index > 0 && n) {
        n = n->ChildHolding(index);
        if (n)
            index -= n->FOffset;
    }
    return n;
}

TOutlineNode* TCustomMultiOutline::NodeAt(int index)
{
    TOutlineNode* node = FindNode(index);
    if (!node)
        OutlineError(SIndexNotFound);
    return node;
}

TOutlineNode* TCustomMultiOutline::Get(int index)
{
    if (index == 0)
        OutlineError(SInvalidIndex);
    // A shortcut for repeated access to the current item. Index 0 is refused above because the
    // root is not an item.
    if (FCurItem && FCurItem != FRootNode && FCurItem->GetIndex() == index)
        return FCurItem;
    return NodeAt(index);
}

// Index 0 is accepted and makes the root the current item.
void TCustomMultiOutline::SetCurItem(int index)
{
    if (index < 0)
        OutlineError(SInvalidCurItem);
    FCurItem = NodeAt(index);
}

int TCustomMultiOutline::GetDataItem(const TObject* value) const
{
    return FRootNode->GetDataItem(value);
}

int TCustomMultiOutline::GetTextItem(const QString& text) const
{
    return FRootNode->GetTextItem(text);
}

// --- adding -------------------------------------------------------------------------------------

int TCustomMultiOutline::AttachNode(int index, const QString& text, TObject* data, TAttachMode mode)
{
    auto* node = new TOutlineNode(this);
    node->FText = text;
    node->Data = data;
    try {
        // Repeated additions to the current item skip the search from the root.
        TOutlineNode* d = (FCurItem && FCurItem->GetIndex() == index) ? FCurItem : NodeAt(index);
        if (mode == oaAdd) {
            if (d == FRootNode)
                OutlineError(SInvalidIndex);
            // Adding a sibling becomes adding a child to the parent, so the new node goes after
            // the last sibling, not right after the node named.
            d = d->FParent;
            mode = oaAddChild;
        }
        TOutlineNode* parent;
        int pos;
        if (mode == oaAddChild) {
            if (d->GetLevel() > 255)
                OutlineError(SMaxDepth);
            parent = d;
            pos = int(d->FList.size());
        } else {
            if (d == FRootNode)
                OutlineError(SInvalidIndex);
            parent = d->FParent;
            // The new node takes the position of the node named, which moves one place down with
            // its later siblings.
            pos = d->PositionInParent();
        }
        parent->FList.insert(parent->FList.begin() + pos, node);
        node->FParent = parent;
        node->FPos = pos;
        NodeAttached(node, pos);
    } catch (const Exception& e) {
        // The outline errors above are raised before the node is linked in, so freeing it is all
        // there is to undo; the counts have not been touched.
        delete node;
        if (HandleAttachError)
            HandleAttachError(e);
        return 0;
    }
    ++FCount;
    // Adds a displayed row only if the parent is expanded.
    node->FParent->ChangeExpandedCount(1);
    StructureChanged();
    const int result = FUpdating ? -1 : node->GetIndex();
    ResizeAndRedraw();
    return result;
}

int TCustomMultiOutline::AddObject(int index, const QString& text, TObject* data)
{
    if (index < 0)
        OutlineError(SInvalidIndex);
    if (index == 0)
        return AddChildObject(0, text, data);
    const int result = AttachNode(index, text, data, oaAdd);
    // The new sibling comes after the node named and its subtree, so the index still means the
    // same node, ready for the next addition.
    SetCurItem(index);
    return result;
}

int TCustomMultiOutline::AddChildObject(int index, const QString& text, TObject* data)
{
    if (index < 0)
        OutlineError(SInvalidIndex);
    const int result = AttachNode(index, text, data, oaAddChild);
    SetCurItem(index);
    return result;
}

int TCustomMultiOutline::InsertObject(int index, const QString& text, TObject* data)
{
    if (index < 0)
        OutlineError(SInvalidIndex);
    if (index == 0)
        return AddChildObject(0, text, data);
    const int result = AttachNode(index, text, data, oaInsert);
    // The new node has taken over this index, so it becomes the current item rather than the node
    // it was inserted before.
    SetCurItem(index);
    return result;
}

// --- removing -----------------------------------------------------------------------------------

void TCustomMultiOutline::Delete(int index)
{
    if (index <= 0)
        OutlineError(SInvalidIndex);
    TOutlineNode* node = NodeAt(index);
    // Kept as a number because the current item may lie in the subtree about to be freed.
    const int curIndex = FCurItem ? FCurItem->GetIndex() : 0;
    const int oldRow = Row();

    // Must come before the node is freed. The root stands for no selection until a visible node is
    // chosen at the end.
    if (FSelectedNode->HasAsParent(node))
        FSelectedNode = FRootNode;
    TOutlineNode* parent = node->FParent;
    const int pos = node->PositionInParent();
    const bool wasLast = pos == int(parent->FList.size()) - 1;

    // The counts are taken off before the list is cut and the node freed, because they need its
    // parent, subtree size and expand count.
    NodeDetached(node, pos);
    FCount -= node->FSubtree;
    parent->ChangeExpandedCount(-(node->FExpandCount + 1));
    parent->FList.erase(parent->FList.begin() + pos);
    node->FParent = nullptr;
    // A node without children does not stay expanded; the root is the exception.
    if (parent != FRootNode && parent->FList.empty()) {
        parent->FExpanded = false;
        parent->FExpandCount = 0;
    }
    delete node;
    StructureChanged();

    // Where the grid's current row goes.
    int newRow = oldRow;
    // A parent left empty takes the row itself; after the loss of the last child the row goes to
    // the child before it. Otherwise the row number stays and the next sibling slides into it.
    if (parent != FRootNode && parent->FList.empty())
        newRow = GetRowOfNode(parent->GetVisibleParent());
    else if (wasLast && !parent->FList.empty())
        newRow = GetRowOfNode(parent->FList.back()->GetVisibleParent());
    FRow = std::clamp(newRow, 0, std::max(0, FRootNode->FExpandCount - 1));

    // Whatever node now has the old index becomes current, or the root if the index is past the
    // end.
    FCurItem = FindNode(curIndex);
    if (!FCurItem)
        FCurItem = FRootNode;
    if (FSelectedNode == FRootNode && FCount > 0)
        FSelectedNode = GetVisibleNode(FRow);
    ResizeAndRedraw();
}

// --- moving -------------------------------------------------------------------------------------

void TCustomMultiOutline::Move(int destination, int source, TAttachMode mode)
{
    // Destination 0, the root, can take children but has no siblings.
    if (destination <= 0 && mode != oaAddChild)
        OutlineError(SInvalidIndex);
    MoveNode(destination, source, mode);
}

void TCustomMultiOutline::MoveNode(int destination, int source, TAttachMode mode)
{
    if (destination == source)
        return;
    // Both nodes are looked up before anything is detached, because the indexes shift after that.
    TOutlineNode* d = NodeAt(destination);
    TOutlineNode* s = NodeAt(source);
    // Moving a node below itself would cut the branch off from the tree, so such a move is ignored
    // without an error.
    if (s == FRootNode || d->HasAsParent(s))
        return;
    if (d->GetLevel() > 255)
        OutlineError(SMaxDepth);

    TOutlineNode* oldParent = s->FParent;
    const int oldPos = s->PositionInParent();
    NodeDetached(s, oldPos);
    oldParent->ChangeExpandedCount(-(s->FExpandCount + 1));
    oldParent->FList.erase(oldParent->FList.begin() + oldPos);

    TOutlineNode* parent = mode == oaAddChild ? d : d->FParent;
    // Worked out after the source has left its list. With siblings A, B, C, moving A before C
    // finds C at position 1 and gives B, A, C.
    const int pos = mode == oaInsert ? d->PositionInParent() : int(parent->FList.size());
    parent->FList.insert(parent->FList.begin() + pos, s);
    s->FParent = parent;
    s->FPos = pos;
    NodeAttached(s, pos);
    parent->ChangeExpandedCount(s->FExpandCount + 1);
    // Keeps the rule that nothing below a collapsed node is expanded. It comes after the counts
    // are added, since CloseSubtree takes its rows off again through the new parent.
    if (!d->FExpanded && s->FExpanded)
        s->CloseSubtree();
    StructureChanged();
    ResizeAndRedraw();
}

// Raising a node places it right after its ancestor at the new level: from level 3 to 1 it becomes
// the next sibling of its top-level ancestor. Its own subtree moves along, while its former
// siblings stay where they are.
void TCustomMultiOutline::SetLevel(TOutlineNode* node, int currentLevel, int newLevel)
{
    if (newLevel == 0)
        OutlineError(SInvalidLevel);
    if (newLevel < currentLevel) {
        TOutlineNode* a = node;
        for (int k = currentLevel - newLevel; k > 0 && a->FParent; --k)
            a = a->FParent;
        if (a == FRootNode)
            OutlineError(SInvalidLevel);
        const int pos = a->PositionInParent();
        TOutlineNode* ap = a->FParent;
        if (pos + 1 < int(ap->FList.size()))
            MoveNode(ap->FList[size_t(pos + 1)]->GetIndex(), node->GetIndex(), oaInsert);
        else
            MoveNode(ap->GetIndex(), node->GetIndex(), oaAddChild);
    } else {
        // Each step makes the node the last child of the sibling before it, so a first child
        // cannot go deeper. The position is read again on each round because the parent has
        // changed.
        for (int k = newLevel - currentLevel; k > 0; --k) {
            const int pos = node->PositionInParent();
            if (pos == 0)
                OutlineError(SInvalidLevel);
            MoveNode(node->FParent->FList[size_t(pos - 1)]->GetIndex(), node->GetIndex(), oaAddChild);
        }
    }
}

// --- expanding ----------------------------------------------------------------------------------

void TCustomMultiOutline::NodeExpanding(TOutlineNode* node)
{
    if (OnExpand)
        OnExpand(this, node->GetIndex());
}

void TCustomMultiOutline::NodeCollapsed(TOutlineNode* node)
{
    // FKeepExpanded holds back the event only; the node has already been closed.
    if (OnCollapse && !FKeepExpanded)
        OnCollapse(this, node->GetIndex());
}

void TCustomMultiOutline::FullExpand()
{
    FRootNode->FullExpand();
}

void TCustomMultiOutline::FullCollapse()
{
    for (size_t i = 0; i < FRootNode->FList.size(); ++i)
        FRootNode->FList[i]->Collapse();
}

// --- selection ----------------------------------------------------------------------------------

int TCustomMultiOutline::GetSelectedItem()
{
    // The root here means that no node was chosen yet, so the node at the current row is taken.
    // The result is therefore 0 only for an empty outline.
    if (FSelectedNode == FRootNode && FCount > 0)
        FSelectedNode = GetVisibleNode(std::clamp(FRow, 0, FRowCount - 1));
    // The selected node may have been hidden by a collapse; the selection then moves up to the
    // ancestor still displayed.
    if (FSelectedNode != FRootNode && FSelectedNode->FParent && !FSelectedNode->FParent->FExpanded)
        FSelectedNode = FSelectedNode->GetVisibleParent();
    return FSelectedNode->GetIndex();
}

void TCustomMultiOutline::SetSelectedItem(int index)
{
    if (FUpdating)
        return;
    // 0 stands for the first item when there is one; in an empty outline any index is an error.
    if (index == 0 && FCount > 0)
        index = 1;
    if (index <= 0 || FCount == 0)
        OutlineError(SInvalidSelection);
    SelectNode(NodeAt(index));
}

void TCustomMultiOutline::SelectNode(TOutlineNode* node)
{
    if (FUpdating)
        return;
    // A hidden node cannot be selected, so its nearest displayed ancestor is, and OnChange
    // receives that one. The event is also sent when the selection stays the same.
    node = node->GetVisibleParent();
    FSelectedNode = node;
    FScrollToCurrent = true;
    viewport()->update();
    if (OnChange)
        OnChange(this, node);
}

// Clears the marks at every depth, displayed or not, with one repaint at the end and without
// calling OnSelect.
void TCustomMultiOutline::ClearSelected()
{
    std::vector<TOutlineNode*> stack{FRootNode};
    while (!stack.empty()) {
        TOutlineNode* n = stack.back();
        stack.pop_back();
        n->FSelect = false;
        for (TOutlineNode* child : n->FList)
            stack.push_back(child);
    }
    viewport()->update();
}

void TCustomMultiOutline::ToggleNodeSelect()
{
    if (FSelectedNode == FRootNode || !FMultiSelect)
        return;
    TOutlineNode* node = FSelectedNode;
    if (!node->HasChildren()) {
        node->SetSelect(!node->FSelect);
        if (OnSelect)
            OnSelect(this);
        viewport()->update();
        return;
    }
    // For a node with children the marks of the children change together: if even one of three is
    // marked, all three are cleared, and the next call marks all three.
    const bool noneMarked = !node->ChildrenSelected();
    BeginUpdate();
    try {
        for (size_t i = 0; i < node->FList.size(); ++i) {
            TOutlineNode* child = node->FList[i];
            child->SetSelect(noneMarked);
            // Each child is selected for a moment so that the OnSelect handler can tell which one
            // changed. The open update makes SelectNode calls from the handler do nothing, and the
            // node is restored on both ways out.
            FSelectedNode = child;
            if (OnSelect)
                OnSelect(this);
        }
    } catch (...) {
        EndUpdate();
        FSelectedNode = node;
        throw;
    }
    EndUpdate();
    FSelectedNode = node;
    viewport()->update();
}

// --- the Lines view -----------------------------------------------------------------------------

QString TOutlineStrings::Get(int i) const
{
    // Line i is the node with index i + 1, as index 0 is the root. A node at level 3 is shown with
    // two tabs.
    TOutlineNode* node = FOutline->Get(i + 1);
    return QString(node->GetLevel() - 1, QLatin1Char('\t')) + node->Text();
}

int TOutlineStrings::Count() const
{
    return FOutline->GetItemCount();
}

TObject* TOutlineStrings::Objects(int i) const
{
    return FOutline->Get(i + 1)->Data;
}

void TOutlineStrings::SetObjects(int i, TObject* value)
{
    FOutline->Get(i + 1)->Data = value;
}

void TOutlineStrings::Delete(int i)
{
    FOutline->Delete(i + 1);
}

void TOutlineStrings::Insert(int i, const QString& s)
{
    FOutline->Insert(i + 1, s);
}

void TOutlineStrings::Clear()
{
    FOutline->Clear();
}

int TOutlineStrings::Add(const QString& s)
{
    return AddObject(s, nullptr);
}

// The number of leading tabs and spaces decides where the line goes in relation to the last node.
// After a node at level 3, two leading tabs give a sibling, three or four a child, and one tab
// climbs two nodes and gives a node at level 2. Five or more are an error.
int TOutlineStrings::AddObject(const QString& s, TObject* object)
{
    int w = 0;
    while (w < s.size() && (s[w] == QLatin1Char('\t') || s[w] == QLatin1Char(' ')))
        ++w;
    const QString text = s.mid(w);
    TCustomMultiOutline* o = FOutline;
    TOutlineNode* n = o->GetItemCount() > 0 ? o->Get(o->GetItemCount()) : o->RootNode();
    const int level = n->GetLevel();
    if (w > level || n == o->RootNode()) {
        if (w - level > 1)
            OutlineError(SFileLoadError);
    } else if (w < level) {
        for (int k = level - w; k > 0; --k) {
            n = n->Parent();
            if (!n)
                OutlineError(SFileLoadError);
        }
    }
    // w == level: a child of the last node, as the text form reads it.
    return o->AddChildObject(n->GetIndex(), text, object) - 1;
}

void TOutlineStrings::Assign(const TStringList& lines)
{
    FOutline->SetLines(lines);
}

TStringList TOutlineStrings::ToStringList() const
{
    TStringList result;
    for (int i = 0; i < Count(); ++i)
        result.AddObject(Get(i), Objects(i));
    return result;
}

void TCustomMultiOutline::SetLines(const TStringList& lines)
{
    // The lines are added in order to an empty outline, because AddObject places each one by the
    // last node before it.
    Clear();
    for (int i = 0; i < lines.Count(); ++i)
        FLines.AddObject(lines.Strings(i), lines.Objects(i));
    InvalidateExtent();
    viewport()->update();
}

// --- the text form --------------------------------------------------------------------------------

void TCustomMultiOutline::SaveToStream(QIODevice& stream)
{
    QByteArray out;
    std::vector<const TOutlineNode*> stack;
    for (auto it = FRootNode->FList.rbegin(); it != FRootNode->FList.rend(); ++it)
        stack.push_back(*it);
    // Runs in step with the node stack and holds the level of each node waiting there, which saves
    // climbing to the root for every line.
    std::vector<int> levels(stack.size(), 1);
    while (!stack.empty()) {
        const TOutlineNode* n = stack.back();
        const int level = levels.back();
        stack.pop_back();
        levels.pop_back();
        // The limit below applies to the UTF-8 bytes, indentation included, not to the number of
        // characters.
        QByteArray line(level - 1, '\t');
        line += n->FText.toUtf8();
        // A longer line could not be read back; refuse it before anything is written.
        if (line.size() > MaxLineBytes)
            OutlineError(SLineTooLong);
        out += line;
        out += "\r\n";
        for (auto it = n->FList.rbegin(); it != n->FList.rend(); ++it) {
            stack.push_back(*it);
            levels.push_back(level + 1);
        }
    }
    if (stream.write(out) != out.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TCustomMultiOutline::SaveToFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    SaveToStream(file);
}

void TCustomMultiOutline::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromStream(file);
}

void TCustomMultiOutline::LoadFromStream(QIODevice& stream)
{
    // Everything is read into memory before the old tree is cleared.
    const QByteArray data = stream.readAll();
    Clear();
    // Runs after success and failure alike, since the nodes below are linked in without
    // AttachNode's bookkeeping for the view. After an error the lines read so far stay in the
    // outline and the exception goes on to the caller.
    auto finish = [this] {
        FRow = 0;
        FSelectedNode = FRootNode;
        StructureChanged();
        ResizeGrid();
        UpdateScrollBars();
        viewport()->update();
        if (FCount > 0)
            FSelectedNode = FRootNode->FList.front();
    };
    try {
        TOutlineNode* prev = FRootNode;
        int p = 0;
        bool first = true;
        qsizetype i = 0;
        const qsizetype n = data.size();
        while (i < n) {
            // Character 26 ends the text; whatever follows it is ignored.
            if (data[i] == char(26))
                break;
            qsizetype end = i;
            // Lines end at CR, with an LF right after it skipped; an LF on its own stays part of
            // the text.
            while (end < n && data[end] != '\r' && data[end] != char(26))
                ++end;
            const qsizetype length = end - i;
            if (length > MaxLineBytes)
                OutlineError(SLineTooLong);
            int w = 0;
            while (w < length && (data[i + w] == '\t' || data[i + w] == ' '))
                ++w;
            const QString text = QString::fromUtf8(data.constData() + i + w, length - w);
            TOutlineNode* parent;
            if (first || w > p) {
                // A line may go only one level deeper than the one before. The first line may have
                // an indentation of 0 or 1 and becomes a top-level node in both cases.
                if (w != p && w != p + 1)
                    OutlineError(SFileLoadError);
                parent = prev;
            } else {
                parent = prev;
                // The same indentation climbs once, to the parent the two lines share; going from
                // 3 to 1 climbs three times. Climbing past the root means the line is indented
                // less than the first one.
                for (int k = p - w + 1; k > 0; --k) {
                    parent = parent->FParent;
                    if (!parent)
                        OutlineError(SFileLoadError);
                }
            }
            auto* node = new TOutlineNode(this);
            node->FText = text;
            node->FParent = parent;
            node->FPos = int(parent->FList.size());
            parent->FList.push_back(node);
            ++FCount;
            // Called once the node has its parent and is in the list, so that the subtree sizes up
            // to the root include it.
            NodeAttached(node, node->FPos);
            parent->ChangeExpandedCount(1);
            prev = node;
            p = w;
            first = false;
            i = end;
            if (i < n && data[i] == '\r') {
                ++i;
                if (i < n && data[i] == '\n')
                    ++i;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
