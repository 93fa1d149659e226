/*
 * Keeps a tree of TTreeNode objects beside the items of a QTreeWidget. FNodes owns the nodes,
 * while FTop and the child lists hold plain pointers. Each node points to its item, and the item
 * carries the node's address under Qt::UserRole, which turns the current item back into a node.
 */
#include "src/Platform/Vcl/ComCtrls.h"

#include <QHeaderView>

QString TTreeNode::Text() const
{
    return FItem ? FItem->text(0) : QString();
}

TTreeView::TTreeView(QWidget* parent, const QString& name) : QTreeWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(150, 150);
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

TTreeView::~TTreeView()
{
    // The widget frees its items; the nodes go with the tree.
    clear();
}

void TTreeView::ClearNodes()
{
    // The items go first, as they hold the addresses of the nodes freed below.
    clear();
    FTop.clear();
    FNodes.clear();
}

TTreeNode* TTreeView::AddChildObject(TTreeNode* parent, const QString& text, TObject* data)
{
    auto node = std::make_unique<TTreeNode>();
    node->FItem = parent ? new QTreeWidgetItem(parent->FItem) : new QTreeWidgetItem(this);
    node->FItem->setText(0, text);
    node->FItem->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(node.get())));
    node->FData = data;
    node->FParent = parent;
    TTreeNode* added = node.get();
    (parent ? parent->FChildren : FTop).push_back(added);
    FNodes.push_back(std::move(node));
    // During an update the expanding is left to the one expandAll in EndUpdate.
    if (parent && FUpdating == 0)
        parent->FItem->setExpanded(true);
    return added;
}

TTreeNode* TTreeView::Selected() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? reinterpret_cast<TTreeNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TTreeView::SetSelected(TTreeNode* node)
{
    setCurrentItem(node ? node->FItem : nullptr);
}

void TTreeView::BeginUpdate()
{
    if (FUpdating++ == 0)
        setUpdatesEnabled(false);
}

void TTreeView::EndUpdate()
{
    // Updates nest: after two BeginUpdate calls the first EndUpdate only lowers the count from 2
    // to 1.
    if (FUpdating == 0 || --FUpdating > 0)
        return;
    expandAll();
    setUpdatesEnabled(true);
}
