#pragma once

#include "src/Platform/Rtl/StringList.h"

#include <QAbstractListModel>
#include <functional>

// The Qt model that list and combo boxes show: it reads the control's string list directly, so the
// box always shows what the list holds. The control calls Reset after every change of the list.
class TStringsModel : public QAbstractListModel {
public:
    TStringsModel(TStringList* list, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void Reset();

    // The text shown for a row (the display part of a display/value item); the item text without it.
    std::function<QString(int row)> DisplayText;
    // Check boxes before the items (check list boxes); none without it.
    std::function<Qt::CheckState(int row)> CheckState;
    std::function<void(int row)> ToggleCheck;
    std::function<bool(int row)> ItemEnabled;
    // The picture shown before a row's text (its decoration); none without it.
    std::function<QVariant(int row)> Decoration;

private:
    TStringList* FList;
};
