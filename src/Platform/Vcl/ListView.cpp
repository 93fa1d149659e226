#include "src/Platform/Vcl/ComCtrls.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

namespace {

constexpr int DataRole = Qt::UserRole;

// The list view a drag is under way from (one at a time, as there is one mouse).
TListView* ActiveDragSource = nullptr;

// The control of a widget that can take a drop: the list view it belongs to.
TListView* ListViewOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* list = dynamic_cast<TListView*>(w))
            return list;
    return nullptr;
}

} // namespace

TListView::TListView(QWidget* parent, const QString& name) : QTreeWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(150, 150);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumnCount(0);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
}

TListView::~TListView()
{
    if (ActiveDragSource == this)
        ActiveDragSource = nullptr;
}

void TListView::AddColumn(const QString& caption, int width)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, caption);
    setColumnWidth(column, width);
}

int TListView::ColumnWidth(int column) const
{
    return columnWidth(column);
}

void TListView::SetColumnWidth(int column, int width)
{
    setColumnWidth(column, width);
}

void TListView::SetMultiSelect(bool multi)
{
    FMultiSelect = multi;
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TListView::ItemCount() const
{
    return topLevelItemCount();
}

int TListView::AddItem(const QString& caption, qint64 data)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, caption);
    item->setData(0, DataRole, data);
    return indexOfTopLevelItem(item);
}

void TListView::DeleteItem(int index)
{
    delete takeTopLevelItem(index);
}

void TListView::ClearItems()
{
    clear();
}

QString TListView::ItemCaption(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->text(0) : QString();
}

qint64 TListView::ItemData(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->data(0, DataRole).toLongLong() : 0;
}

void TListView::AddSubItem(int index, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(index);
    if (!item)
        return;
    // The sub-items follow one another after the caption, whatever columns the list shows.
    int column = 1;
    while (item->data(column, Qt::UserRole + 1).toBool())
        ++column;
    item->setText(column, text);
    item->setData(column, Qt::UserRole + 1, true);
}

QStringList TListView::SubItems(int index) const
{
    QStringList texts;
    if (const QTreeWidgetItem* item = topLevelItem(index))
        for (int column = 1; item->data(column, Qt::UserRole + 1).toBool(); ++column)
            texts << item->text(column);
    return texts;
}

bool TListView::ItemSelected(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item && item->isSelected();
}

void TListView::SetItemSelected(int index, bool selected)
{
    if (QTreeWidgetItem* item = topLevelItem(index)) {
        if (selected && !FMultiSelect)
            clearSelection();
        item->setSelected(selected);
        if (selected)
            setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

int TListView::SelCount() const
{
    int count = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        count += topLevelItem(i)->isSelected() ? 1 : 0;
    return count;
}

int TListView::Selected() const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void TListView::SelectAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setSelected(true);
}

QRect TListView::ItemRect(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    if (!item)
        return QRect();
    QRect r = visualItemRect(item);
    r.setLeft(0);
    r.setRight(viewport()->width() - 1);
    return r;
}

int TListView::ItemAt(const QPoint& pos) const
{
    const QTreeWidgetItem* item = itemAt(pos);
    return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void TListView::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton;
    FPressPos = event->position().toPoint();
    FDragging = false;
    const int index = ItemAt(FPressPos);
    // A chosen item of several is pressed to drag them all: the choice waits for the release.
    FSelectOnRelease = FPressed && FMultiSelect && index >= 0 && ItemSelected(index) && SelCount() > 1
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    if (!FSelectOnRelease)
        QTreeWidget::mousePressEvent(event);
}

void TListView::mouseMoveEvent(QMouseEvent* event)
{
    if (FDragging)
        return;
    if (FPressed && FDragMode == dmAutomatic && (event->buttons() & Qt::LeftButton) && ItemAt(FPressPos) >= 0
        && (event->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FDragging = true;
        ActiveDragSource = this;
        return;
    }
    if (!FSelectOnRelease)
        QTreeWidget::mouseMoveEvent(event);
}

void TListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The button let go over this list while a drag from another one is under way (the mouse's
    // events delivered where it is).
    if (ActiveDragSource && ActiveDragSource != this) {
        TListView* source = ActiveDragSource;
        source->Drop(event->globalPosition().toPoint());
        return;
    }
    const bool dragging = FDragging;
    const bool selectNow = FSelectOnRelease;
    FPressed = false;
    FSelectOnRelease = false;
    if (dragging) {
        Drop(event->globalPosition().toPoint());
        return;
    }
    if (selectNow) {
        const int index = ItemAt(event->position().toPoint());
        clearSelection();
        SetItemSelected(index, true);
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TListView::Drop(const QPoint& globalPos)
{
    FDragging = false;
    FPressed = false;
    if (ActiveDragSource == this)
        ActiveDragSource = nullptr;
    QWidget* win = window();
    QWidget* under = win->childAt(win->mapFromGlobal(globalPos));
    if (!under)
        under = QApplication::widgetAt(globalPos);
    TListView* target = ListViewOf(under);
    if (!target || !target->OnDragDrop)
        return;
    const QPoint p = target->viewport()->mapFromGlobal(globalPos);
    bool accept = false;
    if (target->OnDragOver)
        SafeEvent(target, [&] { target->OnDragOver(target, this, p.x(), p.y(), accept); });
    if (accept)
        SafeEvent(target, [&] { target->OnDragDrop(target, this, p.x(), p.y()); });
}
