#pragma once

#include "src/Platform/Vcl/StdCtrls.h"

#include <QList>
#include <cstdint>
#include <vector>

// A list box whose items line their tab-separated parts up at tab stops set by the program (the
// backup form lists datasets with it). Tab stops are in dialog units, a quarter of the font's average
// character width each; with no stops set a tab goes to every 32 units, with one stop to every
// multiple of it, with several to each in turn (then every 32 units past the last).
class TTabListBox : public TListBox {
public:
    explicit TTabListBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TTabListBox"); }

    void SetTabStops(const std::vector<std::uint16_t>& stops);
    const std::vector<std::uint16_t>& TabStops() const { return FTabStops; }
    // Pixels of a number of dialog units in the list's font.
    int DialogUnitsToPixels(int units) const;
    // Where each tab-separated part of a text starts, in pixels from the start of the text.
    QList<int> PartPositions(const QString& text) const;

private:
    int NextStop(int x) const;
    std::vector<std::uint16_t> FTabStops;
};
