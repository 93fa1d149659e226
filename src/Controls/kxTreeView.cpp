// The tree view with its own choice of nodes.

#include "src/Controls/kxTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Draws chosen nodes in the chosen colours and the view's own current node in the highlight colours.
class TChoiceDelegate : public QStyledItemDelegate {
public:
    explicit TChoiceDelegate(TkxTreeView* view) : QStyledItemDelegate(view), FView(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        TTreeNode* node = FView->itemFromIndex(index);
        if (FView->OnCustomDrawItem) {
            const bool selected = option->state & QStyle::State_Selected;
            option->state &= ~QStyle::State_Selected;
            TColor color = QColorToColor(option->palette.color(QPalette::Base));
            TColor fontColor = QColorToColor(option->palette.color(QPalette::Text));
            SafeEvent(FView, [&] { FView->OnCustomDrawItem(FView, node, selected, color, fontColor); });
            option->backgroundBrush = ColorToQColor(color);
            option->palette.setColor(QPalette::Text, ColorToQColor(fontColor));
            return;
        }
        if (FView->NodeIsSelected(node)) {
            option->state &= ~QStyle::State_Selected;
            option->backgroundBrush = ColorToQColor(FView->SelectedItemColour());
            option->palette.setColor(QPalette::Text, ColorToQColor(FView->SelectedItemFontColour()));
        } else if (option->state & QStyle::State_Selected) {
            option->state &= ~QStyle::State_Selected;
            option->backgroundBrush = ColorToQColor(FView->HighlightedItemColour());
            option->palette.setColor(QPalette::Text, ColorToQColor(FView->HighlightedItemFontColour()));
        }
    }

private:
    TkxTreeView* FView;
};

void Collect(TTreeNode* node, std::vector<TTreeNode*>& out)
{
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        Collect(node->child(i), out);
}

} // namespace

TkxTreeView::TkxTreeView(QWidget* parent, const QString& name)
    : QTreeWidget(ClientOf(parent))
    , TControl(this)
{
    if (!name.isEmpty())
        SetName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TChoiceDelegate(this));
}

void TkxTreeView::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TkxTreeView::SetSelectedItemColour(TColor c)
{
    FSelectedColour = c;
    viewport()->update();
}

void TkxTreeView::SetSelectedItemFontColour(TColor c)
{
    FSelectedFontColour = c;
    viewport()->update();
}

void TkxTreeView::SetHighlightedItemColour(TColor c)
{
    FHighlightedColour = c;
    viewport()->update();
}

void TkxTreeView::SetHighlightedItemFontColour(TColor c)
{
    FHighlightedFontColour = c;
    viewport()->update();
}

bool TkxTreeView::NodeIsSelected(const TTreeNode* node) const
{
    return node && std::find(FSelected.begin(), FSelected.end(), node) != FSelected.end();
}

void TkxTreeView::SetChosen(TTreeNode* node, bool chosen)
{
    const auto it = std::find(FSelected.begin(), FSelected.end(), node);
    if (chosen && it == FSelected.end())
        FSelected.push_back(node);
    else if (!chosen && it != FSelected.end())
        FSelected.erase(it);
}

std::vector<TTreeNode*> TkxTreeView::AllNodes() const
{
    std::vector<TTreeNode*> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        Collect(topLevelItem(i), out);
    return out;
}

void TkxTreeView::SelectNode(TTreeNode* node, bool select)
{
    if (!node)
        return;
    if (!FMultiSelect)
        FSelected.clear();
    SetChosen(node, select);
    std::vector<TTreeNode*> below;
    for (int i = 0; i < node->childCount(); ++i)
        Collect(node->child(i), below);
    for (TTreeNode* d : below)
        SetChosen(d, select && SelectChildren);
    bool flag = select && SelectParents;
    for (TTreeNode* a = node->parent(); a; a = a->parent()) {
        for (int i = 0; i < a->childCount(); ++i)
            if (NodeIsSelected(a->child(i))) {
                flag = SelectParents;
                break;
            }
        SetChosen(a, flag);
    }
    if (select)
        setCurrentItem(node);
    else if (!FMultiSelect)
        setCurrentItem(nullptr);
    viewport()->update();
}

void TkxTreeView::SelectNodes(const std::vector<TTreeNode*>& list, bool select)
{
    for (TTreeNode* node : list) {
        if (!node)
            continue;
        if (select && !NodeIsSelected(node)) {
            SelectNode(node, true);
            setCurrentItem(node);
        } else if (!select && NodeIsSelected(node)) {
            SelectNode(node, false);
            if (!FMultiSelect)
                setCurrentItem(nullptr);
        }
    }
}

void TkxTreeView::FocusFirst()
{
    if (topLevelItemCount() == 0)
        return;
    setCurrentItem(topLevelItem(0));
    scrollToTop();
    viewport()->update();
}

void TkxTreeView::SelectAllNodes()
{
    FSelected.clear();
    if (topLevelItemCount() == 0)
        return;
    FSelected = AllNodes();
    FocusFirst();
}

void TkxTreeView::UnSelectAllNodes()
{
    FSelected.clear();
    FocusFirst();
}

void TkxTreeView::InvertSelectedNodes()
{
    if (topLevelItemCount() == 0)
        return;
    setUpdatesEnabled(false);
    std::vector<TTreeNode*> inverted;
    for (TTreeNode* n : AllNodes())
        if (!NodeIsSelected(n))
            inverted.push_back(n);
    FSelected = inverted;
    FocusFirst();
    setUpdatesEnabled(true);
    viewport()->update();
}

void TkxTreeView::ExpandAllNodes()
{
    if (topLevelItemCount() == 0)
        return;
    setUpdatesEnabled(false);
    expandAll();
    FocusFirst();
    setUpdatesEnabled(true);
}

void TkxTreeView::CollapseAllNodes()
{
    if (topLevelItemCount() == 0)
        return;
    setUpdatesEnabled(false);
    collapseAll();
    FocusFirst();
    setUpdatesEnabled(true);
}

std::vector<TTreeNode*> TkxTreeView::GetLowestNodeList() const
{
    std::vector<TTreeNode*> out;
    for (TTreeNode* n : AllNodes())
        if (n->childCount() == 0)
            out.push_back(n);
    return out;
}

int TkxTreeView::GetLowestNodeSelectedCount() const
{
    return int(std::count_if(FSelected.begin(), FSelected.end(), [](TTreeNode* n) { return n->childCount() == 0; }));
}

// A handler that raises from a person's action goes to the application's exception handler.
void TkxTreeView::mousePressEvent(QMouseEvent* event)
{
    SafeEvent(this, [&] { MousePress(event); });
}

void TkxTreeView::keyPressEvent(QKeyEvent* event)
{
    SafeEvent(this, [&] { KeyPress(event); });
}

// A left press on a node's item toggles its choice, unless the form has a mouse-down handler of its
// own, which replaces this one, or the press did not make the node current.
void TkxTreeView::MousePress(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    TTreeNode* node = itemAt(pos);
    FLastHit = htNowhere;
    if (node) {
        const QRect text = visualItemRect(node);
        const int indent = indentation() * (node->parent() ? 2 : 1);
        if (pos.x() >= text.left() && pos.x() < text.left() + (text.width() > 0 ? text.width() : 1))
            FLastHit = htOnItem;
        if (pos.x() < text.left() && pos.x() >= text.left() - indentation())
            FLastHit = htOnButton;
        else if (pos.x() < text.left() - indentation() && pos.x() >= text.left() - indent)
            FLastHit = htOnIndent;
    }
    QTreeWidget::mousePressEvent(event);
    if (OnMouseDown)
        return; // the form's own mouse-down handler replaces the choosing
    // A form that refused the move (its handler of the current node's change put it back, say while a
    // record could not be saved) keeps its node: the press chooses nothing.
    if (event->button() == Qt::LeftButton && node && FLastHit == htOnItem && currentItem() == node) {
        SelectNode(node, !NodeIsSelected(node));
        Click();
    }
}

// Space toggles the focused node's choice unless the form has a key-press handler of its own, which
// replaces this one; either way the key goes on to the tree view.
void TkxTreeView::KeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && currentItem() && !OnKeyPress) {
        TTreeNode* node = currentItem();
        SelectNode(node, !NodeIsSelected(node));
        FLastHit = htOnItem;
        Click();
    }
    QTreeWidget::keyPressEvent(event);
}
