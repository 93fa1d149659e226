#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/StringsModel.h"

TCheckListBox::TCheckListBox(QWidget* parent, const QString& name)
    : TListBox(parent, name)
{
    TStringsModel* m = Model();
    m->CheckState = [this](int row) {
        const TCheckBoxState s = State(row);
        return s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
    };
    m->ToggleCheck = [this](int row) { ToggleCheck(row); };
    m->ItemEnabled = [this](int row) { return ItemEnabled(row); };
    m->Reset();
}

void TCheckListBox::ItemsChanged()
{
    FStates.resize(size_t(Items().Count()), cbUnchecked);
    FDisabled.resize(size_t(Items().Count()), false);
    if (Items().Count() == 0) {
        FStates.clear();
        FDisabled.clear();
    }
}

bool TCheckListBox::Checked(int index) const
{
    return State(index) == cbChecked;
}

void TCheckListBox::SetChecked(int index, bool checked)
{
    SetState(index, checked ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int index) const
{
    if (index < 0 || index >= Items().Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return size_t(index) < FStates.size() ? FStates[size_t(index)] : cbUnchecked;
}

void TCheckListBox::SetState(int index, TCheckBoxState state)
{
    if (index < 0 || index >= Items().Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (FStates.size() < size_t(Items().Count()))
        FStates.resize(size_t(Items().Count()), cbUnchecked);
    FStates[size_t(index)] = state;
    const QModelIndex i = Model()->index(index);
    emit Model()->dataChanged(i, i, {Qt::CheckStateRole});
}

bool TCheckListBox::ItemEnabled(int index) const
{
    return !(size_t(index) < FDisabled.size() && FDisabled[size_t(index)]);
}

void TCheckListBox::SetItemEnabled(int index, bool enabled)
{
    if (index < 0 || index >= Items().Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (FDisabled.size() < size_t(Items().Count()))
        FDisabled.resize(size_t(Items().Count()), false);
    FDisabled[size_t(index)] = !enabled;
    const QModelIndex i = Model()->index(index);
    emit Model()->dataChanged(i, i);
}

void TCheckListBox::CheckAll(TCheckBoxState state)
{
    for (int i = 0; i < Items().Count(); ++i)
        SetState(i, state);
}

void TCheckListBox::ToggleCheck(int index)
{
    if (!ItemEnabled(index))
        return;
    const TCheckBoxState s = State(index);
    TCheckBoxState next = cbChecked;
    if (s == cbChecked)
        next = cbUnchecked;
    else if (s == cbUnchecked && FAllowGrayed)
        next = cbGrayed;
    SetState(index, next);
    if (OnClickCheck)
        SafeEvent(this, [this] { OnClickCheck(this); });
}
