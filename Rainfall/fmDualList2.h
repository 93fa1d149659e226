#pragma once

// A modal chooser of a subset of items: the master list on the left, the chosen items on the right,
// four buttons, double clicks and dragging to move items between them. It loads its lists when it is
// shown and stores the choice when it closes with OK, through the operations a descendant fills in.

#include "Shared/Shell/BaseForms.h"

class TButton;
class TkxGlobalForm;
class TLabel;
class TListView;

// A descendant's constructor ends with DoCreate().
class TfmDualList2 : public T_KeyDlgForm {
public:
    explicit TfmDualList2(TComponent* owner = nullptr, const QString& name = QStringLiteral("fmDualList2"));
    QString ClassName() const override { return QStringLiteral("TfmDualList2"); }

    TkxPanel* paTitle = nullptr;
    TkxPanel* paData = nullptr;
    TLabel* lbMaster = nullptr;
    TLabel* lbChosen = nullptr;
    TListView* lvSource = nullptr;
    TListView* lvDestination = nullptr;
    TButton* IncludeBtn = nullptr;
    TButton* IncAllBtn = nullptr;
    TButton* ExcludeBtn = nullptr;
    TButton* ExAllBtn = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    // Fills both lists (nothing here).
    virtual void LoadLists() {}
    // Stores the chosen items (nothing here); an error keeps the chooser open.
    virtual void SaveLists() {}
    // Include and include all while the master list has items, exclude and exclude all while the
    // chosen list has; OK always.
    virtual void UpdateButtons();
    // Moves the chosen items of one list to the end of the other, from the last to the first (so they
    // arrive in reverse order), then chooses in the first list the item that took the place of the
    // first one moved, or its last item.
    virtual void MoveSelected(TListView* from, TListView* to);

    // The layout of every resize: the lists side by side with the buttons between them.
    void ArrangeLists();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void MoveAll(TListView* from, TListView* to);
    void OKClick();
    bool FLoaded = false;
};
