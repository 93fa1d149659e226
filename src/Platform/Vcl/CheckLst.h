#pragma once

#include "src/Platform/Vcl/StdCtrls.h"

#include <vector>

// A list box with a check box before every item. A person's tick fires OnClickCheck; Checked set in
// code fires nothing. Checks stay with their positions when items are added at the end.
class TCheckListBox : public TListBox {
public:
    explicit TCheckListBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TCheckListBox"); }
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState state);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool allow) { FAllowGrayed = allow; }
    void CheckAll(TCheckBoxState state = cbChecked);
    // Toggles an item's check as a person's click does (OnClickCheck fires).
    void ToggleCheck(int index);

    TNotifyEvent OnClickCheck;

protected:
    void ItemsChanged() override;

private:
    friend class TStringsModel;
    std::vector<TCheckBoxState> FStates;
    std::vector<bool> FDisabled;
    bool FAllowGrayed = false;
};
