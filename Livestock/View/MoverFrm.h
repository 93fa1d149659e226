#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <memory>
#include <vector>

class TButton;
class TCatObj;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPanel;
class TPopupMenu;

// "Livestock Categories Maintenance": every livestock category with its sub-categories as a tree, to
// add, change and remove them and to move a sub-category to another category by dragging it (its mobs
// re-coded). In selection mode the same tree picks the category whose sub-categories are copied.
class TMoverFrm : public T_KeyForm {
public:
    TMoverFrm(TComponent* owner, bool selectionMode);
    ~TMoverFrm() override;
    QString ClassName() const override { return QStringLiteral("TMoverFrm"); }

    TPanel* paTop = nullptr;
    TLabel* lblViewOnly = nullptr;
    TButton* btTools = nullptr;
    TButton* btAllOpen = nullptr;
    TButton* btAllClose = nullptr;
    TButton* btClose = nullptr;
    TMultiOutline* Tree = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* NewCategory1 = nullptr;
    TMenuItem* NewSubCategory1 = nullptr;
    TMenuItem* ModifyCategory1 = nullptr;
    TMenuItem* ModifySubCategory1 = nullptr;
    TMenuItem* DeleteItem1 = nullptr;

    // Set by every add, change, delete and re-coding.
    bool Modified = false;

    void FillTree();
    // Selects the node of the category (a sub-category of it when named too); the first node when
    // not found.
    void SelectCategory(const QString& category, const QString& subCatID = QString());
    // The object of the selected node (nullptr when none); whether it is a sub-category node.
    TCatObj* SelectedObject(bool* isSubCategory = nullptr);
    // The CatID of the selected category, or of the category of a selected sub-category; -1 for none.
    int SelectedCatID();
    // Moves the sub-category of the node at the index to the category of the node at the target
    // index, as a drop there does.
    void DropSubCategory(int sourceIndex, int targetIndex);
    void UpdateToolsMenu();

    void NewCategoryClick();
    void ModifyCategoryClick();
    void NewSubCategoryClick();
    void ModifySubCategoryClick();
    void DeleteClick();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool WriteRight() const;
    bool MaintainRight() const;
    // Runs the sub-category dialog until its values clash with no other child of the category;
    // false on Cancel.
    bool AskSubCategory(int catID, const QString& category, const QString& caption, TCatObj& sub, const QString& keepCode);
    QString ClashMessage(int catID, const QString& category, const TCatObj& sub, const QString& keepCode, bool forMove);
    void RecodeGuarded(int oldCatID, const QString& oldCode, const TCatObj& sub, const QString& context);

    bool FSelectionMode;
    // The objects of the tree's nodes.
    std::vector<std::unique_ptr<TCatObj>> FObjects;
    int FDragSource = -1;
    bool FDragging = false;
};

// Opens the categories maintenance on the category (the first node when not found); true when anything
// was changed.
bool ShowLivestockCategoriesMaintenance(const QString& category);
// Opens the categories maintenance to pick a category; its CatID, -1 when none is chosen.
int SelectCategoryToCopyFrom();
// The pastoral firm only: copies sub-categories between categories. forAll: an administrator is asked
// whether the sub-category of the category goes into every other category that lacks it; otherwise the
// user picks a category whose sub-categories the category lacks are copied into it. One transaction.
void CopySubCategoryToCategories(int catID, bool forAll, const QString& subCatID);
