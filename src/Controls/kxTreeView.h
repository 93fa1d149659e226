#pragma once

#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Vcl/Controls.h"

#include <QTreeWidget>
#include <vector>

using TTreeNode = QTreeWidgetItem;

enum TkxTreeViewSelectItemOption { sioSelectParents, sioSelectChildren };
// How a choice spreads: up to the parents, down to the children.
using TkxTreeViewSelectItemOptions = TSet<TkxTreeViewSelectItemOption>;
// Which hit-test results the last mouse press met.
enum THitTest { htNowhere, htOnItem, htOnButton, htOnIndent };

// Colours a node before it is drawn: the view's own selected node is told by Selected; the colours
// start as the view's plain ones.
using TTVCustomDrawItemEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool Selected, TColor& Color, TColor& FontColor)>;

// A tree view with a choice of its own: nodes ticked with the mouse or the space bar, the choice
// carried down to the children and up to the parents, drawn in their own colours. The area trees of
// the report selectors use it and read the chosen leaves.
class TkxTreeView : public QTreeWidget, public TControl {
public:
    explicit TkxTreeView(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TkxTreeView"); }

    bool SelectParents = true;   // sioSelectParents
    bool SelectChildren = true;  // sioSelectChildren
    void SetSelectItemOptions(bool parents, bool children)
    {
        SelectParents = parents;
        SelectChildren = children;
    }
    TkxTreeViewSelectItemOptions SelectItemOptions() const
    {
        TkxTreeViewSelectItemOptions options;
        if (SelectParents)
            options.Include(sioSelectParents);
        if (SelectChildren)
            options.Include(sioSelectChildren);
        return options;
    }
    void SetSelectItemOptions(const TkxTreeViewSelectItemOptions& options)
    {
        SetSelectItemOptions(options.Contains(sioSelectParents), options.Contains(sioSelectChildren));
    }
    // The chosen nodes, in the order they were chosen.
    const std::vector<TTreeNode*>& SelectedItems() const { return FSelected; }
    TColor SelectedItemColour() const { return FSelectedColour; }
    void SetSelectedItemColour(TColor c);
    TColor SelectedItemFontColour() const { return FSelectedFontColour; }
    void SetSelectedItemFontColour(TColor c);
    TColor HighlightedItemColour() const { return FHighlightedColour; }
    void SetHighlightedItemColour(TColor c);
    TColor HighlightedItemFontColour() const { return FHighlightedFontColour; }
    void SetHighlightedItemFontColour(TColor c);
    THitTest MouseLastHitTests() const { return FLastHit; }

    bool NodeIsSelected(const TTreeNode* node) const;
    void SelectNode(TTreeNode* node, bool select);
    void SelectNodes(const std::vector<TTreeNode*>& list, bool select);
    void SelectAllNodes();
    void UnSelectAllNodes();
    void InvertSelectedNodes();
    void ExpandAllNodes();
    void CollapseAllNodes();
    // Every node without children, in the tree's order (a new list each time).
    std::vector<TTreeNode*> GetLowestNodeList() const;
    std::vector<TTreeNode*> LowestNodeList() const { return GetLowestNodeList(); }
    int GetLowestNodeSelectedCount() const;
    int LowestNodeSelectedCount() const { return GetLowestNodeSelectedCount(); }
    // Every node in the tree's order.
    std::vector<TTreeNode*> AllNodes() const;

    // A form's own handler of the drawing of nodes; it replaces the colouring of chosen and highlighted
    // nodes (as a form's own key-press and mouse-down handlers replace the choosing by Space and mouse).
    TTVCustomDrawItemEvent OnCustomDrawItem;

    // With multi-select a choice adds to the others; without it each choice replaces them.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool ClickOnMouseUp() const override { return false; }

private:
    void MousePress(QMouseEvent* event);
    void KeyPress(QKeyEvent* event);
    void SetChosen(TTreeNode* node, bool chosen);
    void Recolour(TTreeNode* node);
    void RecolourAll();
    void FocusFirst();

    std::vector<TTreeNode*> FSelected;
    TColor FSelectedColour = clHighlight;
    TColor FSelectedFontColour = clHighlightText;
    TColor FHighlightedColour = clBtnFace;
    TColor FHighlightedFontColour = clBtnText;
    THitTest FLastHit = htNowhere;
    bool FMultiSelect = false;
};
