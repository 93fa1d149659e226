#pragma once

#include "src/Platform/Vcl/StdCtrls.h"

#include <vector>

// A combo box whose items can each be ticked; the edit shows the ticked items' texts joined by ", ".
// Ticks stay with their positions when items are added at the end; Clear drops items and ticks.
class TCheckedComboBox : public TComboBox {
public:
    explicit TCheckedComboBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TCheckedComboBox"); }
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    int CheckedCount() const;
    // The ticked items' texts joined by ", ".
    QString CheckedText() const;
    void Clear();

protected:
    // Items taken away take their ticks with them.
    void ItemsChanged() override;

private:
    std::vector<bool> FChecked;
};
