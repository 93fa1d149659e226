#pragma once

#include <QString>
#include <vector>

class QWidget;
class TLabel;
class TMobObj;
class TOutlineNode;
class TRightEdit;

// What the breeding pages (matings, pregnancy tests) share: the parts of a job's total the mobs take,
// the mob of an outline node, and their labels and number boxes.

// The parts of a job's total that the mobs take by their tallies (halves to even), each cut to what is
// left and the last mob taking the rest, so that the parts always add up to the total. Mobs without
// head take nothing.
std::vector<int> ShareByTally(const std::vector<int>& tallies, int total);

// The mob of a second-level node of a paddock outline; nullptr for a paddock.
TMobObj* OutlineNodeMob(TOutlineNode* node);

TLabel* PageLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width);
// A whole or decimal number box with its label before it, not negative, 0 to start.
TRightEdit* PageNumberEdit(QWidget* parent, const char* name, const QString& caption, int top, int precision, bool money = false,
                           int labelWidth = 130);
