/*
 * Serves a string list to Qt's item views row by row, keeping no copy of the strings. Optional
 * callbacks replace the text or add check boxes, pictures and disabled rows, and an empty callback
 * leaves the plain behaviour.
 */
#include "src/Platform/Vcl/StringsModel.h"

TStringsModel::TStringsModel(TStringList* list, QObject* parent)
    : QAbstractListModel(parent), FList(list)
{
}

int TStringsModel::rowCount(const QModelIndex& parent) const
{
    // The rows form a flat list: only the invalid root index has rows below it.
    return parent.isValid() ? 0 : FList->Count();
}

QVariant TStringsModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= FList->Count())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: return DisplayText ? DisplayText(row) : FList->Strings(row);
    case Qt::CheckStateRole:
        if (CheckState)
            return int(CheckState(row));
        return QVariant();
    case Qt::DecorationRole: return Decoration ? Decoration(row) : QVariant();
    default: return QVariant();
    }
}

bool TStringsModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (role != Qt::CheckStateRole || !ToggleCheck || !index.isValid() || index.row() >= FList->Count())
        return false;
    // The value passed in is ignored: the callback flips the state where it is kept, and
    // dataChanged makes the views read it again through CheckState.
    ToggleCheck(index.row());
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TStringsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= FList->Count())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!ItemEnabled || ItemEnabled(index.row()))
        f |= Qt::ItemIsEnabled;
    if (CheckState)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void TStringsModel::Reset()
{
    beginResetModel();
    endResetModel();
}
