/*
 * Shows livestock categories and their sub-categories as a two-level tree, where they can be
 * added, changed, deleted or dragged into another category. FillTree reads the database into
 * objects held in FObjects, and the tree nodes carry plain pointers to them, so a refill ends the
 * life of any object a handler got from SelectedObject. The handlers therefore copy what they
 * need, ask for confirmation, change the database, set Modified, refill and select the item again
 * by name and code. In selection mode the same form is a bare picker from which
 * CopySubCategoryToCategories gets the category to copy from.
 */
#include "Livestock/View/MoverFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/View/AddNewSubCatFrm.h"
#include "Livestock/View/CategoryChanges.h"
#include "Livestock/View/NewCatFrm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QMouseEvent>
#include <memory>
#include <vector>

namespace {

const QString MoverFormCaption = QStringLiteral("Livestock Categories Maintenance");
const QString MoverSubCategoryWord = QStringLiteral("Sub Category");

// The text of a level 2 node, name first and code in brackets: a name of Calves with code CA reads
// "Calves (CA)".
QString MoverNodeText(const TCatObj& sub)
{
    return sub.SubCategory + QStringLiteral(" (") + sub.SubCatID + QStringLiteral(")");
}

} // namespace

// Builds the controls in code, then applies the user's rights and the selection mode, and fills
// the tree last. The tree must exist before its event filter, menu and handlers are attached, and
// the menu items before their visibility is set.
TMoverFrm::TMoverFrm(TComponent* owner, bool selectionMode) : T_KeyForm(owner, QStringLiteral("MoverFrm")), FSelectionMode(selectionMode)
{
    SetCaption(MoverFormCaption);
    SetDialogLook(*this, 420, 420);
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    paTop = new TPanel(this, QStringLiteral("paTop"), QString());
    paTop->SetAlign(alTop);
    paTop->SetHeight(36);
    paTop->SetBevelOuter(bvNone);
    btTools = new TButton(paTop, QStringLiteral("btTools"), QStringLiteral("&Tools"));
    btTools->SetBounds(6, 6, 75, 24);
    btAllOpen = new TButton(paTop, QStringLiteral("btAllOpen"), QStringLiteral("All &Open"));
    btAllOpen->SetBounds(86, 6, 75, 24);
    btAllClose = new TButton(paTop, QStringLiteral("btAllClose"), QStringLiteral("&All Close"));
    btAllClose->SetBounds(166, 6, 75, 24);
    lblViewOnly = new TLabel(paTop, QStringLiteral("lblViewOnly"), QStringLiteral(" View Mode Only "));
    lblViewOnly->SetBounds(250, 10, 100, 16);
    auto* paBottom = new TPanel(this, QStringLiteral("paBottom"), QString());
    paBottom->SetAlign(alBottom);
    paBottom->SetHeight(36);
    paBottom->SetBevelOuter(bvNone);
    btClose = new TButton(paBottom, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(338, 6, 75, 24);
    // Anchored right, so the button keeps its distance from the edge when the sizeable form is
    // widened.
    btClose->SetAnchors(TAnchors() << akRight << akTop);
    btClose->SetModalResult(mrOk);
    // As the cancel button it also answers Escape, so leaving that way gives mrOk just as a click
    // does.
    btClose->SetCancel(true);
    Tree = new TMultiOutline(this, QStringLiteral("Tree"));
    Tree->SetAlign(alClient);
    // Mouse events of a scrolling Qt widget arrive at its viewport, so the filter that implements
    // dragging is installed there and not on the tree itself.
    Tree->viewport()->installEventFilter(this);

    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    // Creates one menu item, adds it to ToolsMenu and connects its handler. The items appear in
    // the order of the calls below.
    const auto item = [this](const char* name, const QString& caption, std::function<void()> handler) {
        auto* i = new TMenuItem(this, QString::fromLatin1(name), caption);
        ToolsMenu->Items()->Add(i);
        // The menu runs its handler as every event runs: an error is shown, an abort is silent.
        i->OnClick = [handler](TObject*) { handler(); };
        return i;
    };
    NewCategory1 = item("NewCategory1", QStringLiteral("&New Category"), [this] { NewCategoryClick(); });
    NewSubCategory1 = item("NewSubCategory1", QStringLiteral("New &subcategory"), [this] { NewSubCategoryClick(); });
    ModifyCategory1 = item("ModifyCategory1", QStringLiteral("Modify a &Category"), [this] { ModifyCategoryClick(); });
    ModifySubCategory1 = item("ModifySubCategory1", QStringLiteral("&Modify a subcategory"), [this] { ModifySubCategoryClick(); });
    DeleteItem1 = item("DeleteItem1", QStringLiteral("&Delete Selected Item"), [this] { DeleteClick(); });
    ToolsMenu->OnPopup = [this](TObject*) { UpdateToolsMenu(); };
    Tree->SetPopupMenu(ToolsMenu);

    // Refreshes the items for the current selection, then opens the menu at the button's lower
    // left corner, converted to screen coordinates.
    btTools->OnClick = [this](TObject*) {
        UpdateToolsMenu();
        const QPoint p = btTools->ClientToScreen(QPoint(0, btTools->Height()));
        ToolsMenu->Popup(p.x(), p.y());
    };
    btAllOpen->OnClick = [this](TObject*) { Tree->FullExpand(); };
    btAllClose->OnClick = [this](TObject*) { Tree->FullCollapse(); };
    // A double click edits what is selected, according to its level. It needs the write right and
    // does nothing while a category is being picked; ModifySubCategoryClick checks the stricter
    // maintenance right itself.
    Tree->OnDblClick = [this](TObject*) {
        if (!WriteRight() || FSelectionMode)
            return;
        bool sub = false;
        if (!SelectedObject(&sub))
            return;
        if (sub)
            ModifySubCategoryClick();
        else
            ModifyCategoryClick();
    };

    lblViewOnly->SetVisible(!WriteRight());
    // Sub-category items are hidden, not just disabled, without the maintenance right.
    // UpdateToolsMenu reads this visibility again when it decides whether a sub-category may be
    // deleted.
    NewSubCategory1->SetVisible(MaintainRight());
    ModifySubCategory1->SetVisible(MaintainRight());
    // The picker drops the tools, the open and close buttons and the popup menu, leaving the tree
    // and Close. The double click and the event filter test FSelectionMode themselves, so nothing
    // can be changed here.
    if (FSelectionMode) {
        const bool firm = ProgramFlags.KelmCompanyFlag;
        SetCaption(QStringLiteral("Select a %1 to copy %2 from...")
                       .arg(firm ? QStringLiteral("Herd") : QStringLiteral("Category"), firm ? QStringLiteral("Stock Classes") : QStringLiteral("Sub Categories")));
        for (QWidget* w : {static_cast<QWidget*>(lblViewOnly), static_cast<QWidget*>(btTools), static_cast<QWidget*>(btAllOpen),
                           static_cast<QWidget*>(btAllClose)})
            w->setVisible(false);
        Tree->SetPopupMenu(nullptr);
        SetClientWidth(300);
        SetClientHeight(paTop->Height() + 300);
    }
    FillTree();
    SetActiveControl(Tree);
    DoCreate();
}

// The nodes point into FObjects, and members are destroyed once this body ends, before the base
// class part of the form. Clearing the tree first leaves no node with a pointer to a destroyed
// object.
TMoverFrm::~TMoverFrm()
{
    Tree->Clear();
}

// Each link of the permission chain may be null, and a missing one counts as no write right.
bool TMoverFrm::WriteRight() const
{
    TTavPermission* rights = TavPermission();
    return rights && rights->Livestock && rights->Livestock->GetWrite();
}

// Administrators pass at once; others need write access to the configuration part of the global
// rights. This is separate from WriteRight, so a user may be able to change categories but not
// sub-categories.
bool TMoverFrm::MaintainRight() const
{
    if (IsAdminUser())
        return true;
    TTavPermission* rights = TavPermission();
    return rights && rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite();
}

// Rebuilds the whole tree from the database. Every pointer taken from a node earlier is invalid
// afterwards, so callers must copy names, codes and ids before calling this.
void TMoverFrm::FillTree()
{
    Tree->BeginUpdate();
    // The nodes go before the objects they point to, so the tree does not hold dangling pointers
    // in between.
    Tree->Clear();
    FObjects.clear();
    auto& objects = FObjects;
    // The left join keeps categories without sub-categories, which come as one row with null
    // sub-category columns. Sorting by category brings the rows of a category together, which the
    // grouping below depends on.
    auto q = OpenQuery(QStringLiteral("SELECT LS_Categories.Category, LS_SubCats.SubCategory, LS_SubCats.MaxReportYears, LS_SubCats.OmitFirstYear, "
                                      "LS_SubCats.SexMales, LS_SubCats.IsABreeder, LS_SubCats.RequiresMarketCat, LS_Categories.Males, LS_SubCats.ShortName, "
                                      "LS_Categories.Females, LS_Categories.Neuter, LS_Categories.Gestation, LS_Categories.CatID, LS_SubCats.SubCatID, "
                                      "LS_SubCats.ADG, LS_SubCats.DaysOnFeed, LS_SubCats.Market FROM LS_Categories LEFT JOIN LS_SubCats ON "
                                      "LS_Categories.CatID = LS_SubCats.CatID ORDER BY LS_Categories.Category, LS_SubCats.SubCategory"),
                       ooReRaise);
    QString lastText;
    int root = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        auto object = std::make_unique<TCatObj>();
        TCatObj::LoadFromDataset(object.get(), q.get());
        object->CatID = LsRows::Integer(q.get(), "CatID");
        object->Category = LsRows::Text(q.get(), "Category");
        // A null or blank code means the row stands for a category alone, and no child node is
        // made for it.
        const bool hasSub = !LsRows::IsNull(q.get(), "SubCatID") && !LsRows::Text(q.get(), "SubCatID").trimmed().isEmpty();
        // The id is part of the text, so a category named Cattle with CatID 3 shows as "Cattle
        // [3]". This text also serves as the group key.
        const QString text = object->Category + QStringLiteral(" [") + QString::number(object->CatID) + QStringLiteral("]");
        // A changed text starts a new category. For rows Cattle/Calves, Cattle/Cows and
        // Sheep/Ewes, the first and third add a root with a first child, and the second only adds
        // a child to the Cattle root.
        if (root == 0 || text != lastText) {
            lastText = text;
            // The first row of a category feeds two nodes, so the child gets its own copy. The
            // root keeps the object loaded from that row, which can include the first
            // sub-category's code; tell the two kinds apart by node level, not by an empty
            // SubCatID.
            std::unique_ptr<TCatObj> copy(hasSub ? CopyCatObj(object.get()) : nullptr);
            root = Tree->AddObject(0, text, object.get());
            // Moving the unique_ptr hands over ownership without moving the object, so the pointer
            // just given to the node stays valid.
            objects.push_back(std::move(object));
            if (hasSub && copy) {
                Tree->AddChildObject(root, MoverNodeText(*copy), copy.get());
                objects.push_back(std::move(copy));
            }
            continue;
        }
        if (hasSub) {
            Tree->AddChildObject(root, MoverNodeText(*object), object.get());
            objects.push_back(std::move(object));
        }
    }
    Tree->FullExpand();
    Tree->EndUpdate();
}

// Selects a category, or one of its sub-categories when a code is given. Category names match
// without regard to case, codes must match exactly, and if nothing matches the first item is
// selected.
void TMoverFrm::SelectCategory(const QString& category, const QString& subCatID)
{
    // Tree indexes start at 1; 0 or less stands for no item throughout this form.
    for (int i = 1; i <= Tree->GetItemCount(); ++i) {
        TOutlineNode* node = Tree->Items(i);
        auto* object = dynamic_cast<TCatObj*>(node->Data);
        if (!object || object->Category.compare(category, Qt::CaseInsensitive) != 0)
            continue;
        // The level test is needed because a root's object may carry the code of its first
        // sub-category and would otherwise match in place of the child.
        if (subCatID.isEmpty() ? node->GetLevel() == 1 : (node->GetLevel() == 2 && object->SubCatID == subCatID)) {
            Tree->SetSelectedItem(i);
            return;
        }
    }
    if (Tree->GetItemCount() > 0)
        Tree->SetSelectedItem(1);
}

// Returns the object behind the selected node, still owned by FObjects, or nullptr when nothing is
// selected. In that case isSubCategory is left untouched, so callers set their flag to false
// beforehand.
TCatObj* TMoverFrm::SelectedObject(bool* isSubCategory)
{
    const int index = Tree->GetItemCount() > 0 ? Tree->SelectedItem() : 0;
    if (index <= 0)
        return nullptr;
    TOutlineNode* node = Tree->Items(index);
    if (isSubCategory)
        *isSubCategory = node->GetLevel() == 2;
    return dynamic_cast<TCatObj*>(node->Data);
}

// Works for both levels, since a sub-category's object carries the CatID of its category. Gives -1
// when nothing is selected.
int TMoverFrm::SelectedCatID()
{
    TCatObj* object = SelectedObject();
    return object ? object->CatID : -1;
}

// Sets the menu items from the rights and the selection.
void TMoverFrm::UpdateToolsMenu()
{
    const bool write = WriteRight();
    bool sub = false;
    TCatObj* object = SelectedObject(&sub);
    const bool any = Tree->GetItemCount() > 0;
    NewCategory1->SetEnabled(write);
    NewSubCategory1->SetEnabled(any && write);
    // Also enabled on a sub-category, where it edits the category that the sub-category belongs
    // to.
    ModifyCategory1->SetEnabled(any && write);
    ModifySubCategory1->SetEnabled(object && sub && write);
    DeleteItem1->SetEnabled(object && write);
    DeleteItem1->SetCaption(QStringLiteral("Remove a %1").arg(sub ? MoverSubCategoryWord : QStringLiteral("Category")));
    // A category can be removed by anyone with the write right, but for a sub-category the item
    // disappears unless the user may also maintain sub-categories.
    DeleteItem1->SetVisible(!sub || ModifySubCategory1->Visible());
}

void TMoverFrm::NewCategoryClick()
{
    QString name;
    int catID = 0;
    if (!AddLivestockCategory(name, catID))
        return;
    Modified = true;
    FillTree();
    SelectCategory(name);
}

// Edits the category of the selected node, whichever level that node has, and afterwards returns
// to the same node.
void TMoverFrm::ModifyCategoryClick()
{
    TCatObj* object = SelectedObject();
    if (!object)
        return;
    // Copied now because the object is gone after FillTree. The code is used only if a
    // sub-category was selected, as a root may hold one too.
    const QString category = object->Category;
    const QString code = object->SubCatID;
    bool sub = false;
    SelectedObject(&sub);
    if (!EditLivestockCategory(object->CatID))
        return;
    Modified = true;
    const int catID = object->CatID;
    FillTree();
    // The name may just have been changed, so it is looked up again by id; the old one serves only
    // if the lookup gives nothing.
    SelectCategory(GetCategoryName(catID).isEmpty() ? category : GetCategoryName(catID), sub ? code : QString());
}

// Returns the text to show if the code or name of sub is already used in the category, or an empty
// string if both are free. keepCode names the row being changed, so that it does not clash with
// itself; forMove only changes the closing words of the text.
QString TMoverFrm::ClashMessage(int catID, const QString& category, const TCatObj& sub, const QString& keepCode, bool forMove)
{
    auto q = OpenQuery(QStringLiteral("SELECT SubCategory, SubCatID FROM LS_SubCats WHERE CatID = :CatID"), {{"CatID", catID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString code = q->FieldByName("SubCatID")->AsString().trimmed();
        if (!keepCode.isEmpty() && code == keepCode)
            continue;
        // Codes are compared exactly, while names further down ignore case: with Calves (CA)
        // present, code "ca" is free but the name "calves" is taken.
        if (code == sub.SubCatID)
            return QStringLiteral("Subcategory Code : %1\n\nSubcategory Code already exists in Category : \n\n%2\n\n%3")
                .arg(sub.SubCatID, category, forMove ? QStringLiteral("Do you wish to change it?") : QStringLiteral("Please enter another Code."));
    }
    // A second pass over the same rows, so that a code clash anywhere in the category is reported
    // before any name clash.
    for (q->First(); !q->Eof(); q->Next()) {
        const QString code = q->FieldByName("SubCatID")->AsString().trimmed();
        if (!keepCode.isEmpty() && code == keepCode)
            continue;
        if (q->FieldByName("SubCategory")->AsString().trimmed().compare(sub.SubCategory, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Subcategory : %1\n\nSubcategory already exists for Category : %2\n\n%3")
                .arg(sub.SubCategory, category, forMove ? QStringLiteral("Do you wish to rename it?") : QStringLiteral("Please enter another name."));
    }
    return QString();
}

// Shows the sub-category dialog until the entry is free of clashes or the user cancels. True means
// sub holds an accepted entry. On false it may hold values from a rejected attempt, so callers
// must drop it.
bool TMoverFrm::AskSubCategory(int catID, const QString& category, const QString& caption, TCatObj& sub, const QString& keepCode)
{
    for (;;) {
        TAddNewSubCatFrm dialog(this, catID, category);
        dialog.SetCaption(caption);
        dialog.paHeading->SetCaption(caption);
        dialog.LoadFrom(sub);
        // A sub-category being changed keeps the name and code it had; a new one has none.
        dialog.OriginalName = keepCode.isEmpty() ? QString() : dialog.OriginalName;
        dialog.OriginalCode = keepCode;
        if (dialog.ShowModal() != mrOk)
            return false;
        // Saving before the check means the next round's dialog is loaded with what the user just
        // typed, not with the starting values.
        dialog.SaveTo(sub);
        const QString clash = ClashMessage(catID, category, sub, keepCode, false);
        if (clash.isEmpty())
            return true;
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), clash);
    }
}

void TMoverFrm::NewSubCategoryClick()
{
    TCatObj* object = SelectedObject();
    if (!object)
        return;
    // Copies, because object does not survive the FillTree further down.
    const int catID = object->CatID;
    const QString category = object->Category;
    TCatObj sub;
    sub.MaxReportYears = 0;
    if (!AskSubCategory(catID, category, QStringLiteral("New %1").arg(MoverSubCategoryWord), sub, QString()))
        return;
    sub.CatID = catID;
    sub.Category = category;
    AddSubCategoryRecord(category, sub);
    // The code is read back by name after the record is added, so the copy to other categories
    // looks for the code as stored; the entered one is the fallback.
    const QString code = GetSubCatIDFromNames(category, sub.SubCategory);
    CopySubCategoryToCategories(catID, true, code.isEmpty() ? sub.SubCatID : code);
    Modified = true;
    FillTree();
    SelectCategory(category, sub.SubCatID);
}

// Runs the database change for both editing and dragging. An ordinary error is shown, the tree is
// reread and EAbort is thrown, so the caller's remaining steps are skipped without a second
// message. Because of that refill, callers must pass copies and not references into a node's
// object.
void TMoverFrm::RecodeGuarded(int oldCatID, const QString& oldCode, const TCatObj& sub, const QString& context)
{
    try {
        ChangeSubCategory(oldCatID, oldCode, sub);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, context);
        FillTree();
        throw EAbort(QString());
    }
    Modified = true;
}

void TMoverFrm::ModifySubCategoryClick()
{
    // Checked here as well as in the menu, since a double click reaches this method with the write
    // right alone.
    if (!MaintainRight())
        return;
    bool isSub = false;
    TCatObj* object = SelectedObject(&isSub);
    if (!object || !isSub)
        return;
    // One copy stays as the old state for comparing and for finding the record, the other takes
    // the edits. Both outlive the refill.
    const TCatObj before = *object;
    TCatObj sub = before;
    const QString caption = QStringLiteral("Modify %1").arg(MoverSubCategoryWord);
    if (!AskSubCategory(before.CatID, before.Category, caption, sub, before.SubCatID))
        return;
    if (sub.SubCategory == before.SubCategory && sub.SubCatID == before.SubCatID && sub.MaxReportYears == before.MaxReportYears &&
        sub.OmitFirstYear == before.OmitFirstYear && sub.SexMales == before.SexMales && sub.IsABreeder == before.IsABreeder &&
        sub.ShortName == before.ShortName)
        return;
    // Only a changed code raises the question about existing mobs; going from Calves (CA) to
    // Weaners (CA) is saved without asking.
    if (sub.SubCatID != before.SubCatID) {
        const int mobs = CountCategoryMobs(before.CatID, before.SubCatID);
        if (mobs > 0 &&
            AskYesNo(Caption(), QStringLiteral("Confirmation"),
                     QStringLiteral("There are %1 existing mob(s) with this %2:\n\n%3(Code: %4 )\n\nDo you wish to update these mobs?")
                         .arg(QString::number(mobs), MoverSubCategoryWord, before.SubCategory, before.SubCatID)) != mrYes)
            return;
    }
    sub.CatID = before.CatID;
    RecodeGuarded(before.CatID, before.SubCatID, sub, caption);
    FillTree();
    SelectCategory(before.Category, sub.SubCatID);
}

// Moves a sub-category to the category it was dropped on. Both arguments are 1-based tree indexes.
// Anything other than a sub-category dropped on a different category ends quietly.
void TMoverFrm::DropSubCategory(int sourceIndex, int targetIndex)
{
    if (sourceIndex <= 0 || targetIndex <= 0 || sourceIndex > Tree->GetItemCount() || targetIndex > Tree->GetItemCount())
        return;
    TOutlineNode* source = Tree->Items(sourceIndex);
    TOutlineNode* target = Tree->Items(targetIndex);
    auto* moved = dynamic_cast<TCatObj*>(source->Data);
    if (source->GetLevel() != 2 || !moved)
        return;
    // A drop on a sub-category counts as a drop on its parent category.
    TOutlineNode* targetCategory = target->GetLevel() == 2 ? target->Parent() : target;
    auto* to = dynamic_cast<TCatObj*>(targetCategory->Data);
    if (!to || to->CatID == moved->CatID)
        return;
    const TCatObj before = *moved;
    TCatObj sub = before;
    // Code or name taken in the target: changed through the dialog, or the move is abandoned.
    for (;;) {
        // No code is excluded, because the moved row is not yet in the target category and any
        // match there is a real clash. The loop repeats after each edit, as a new code or name may
        // clash in turn.
        const QString clash = ClashMessage(to->CatID, to->Category, sub, QString(), true);
        if (clash.isEmpty())
            break;
        if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), clash) != mrYes)
            return;
        TAddNewSubCatFrm dialog(this, to->CatID, to->Category);
        const QString caption = QStringLiteral("Edit a %1").arg(MoverSubCategoryWord);
        dialog.SetCaption(caption);
        dialog.paHeading->SetCaption(caption);
        dialog.LoadFrom(sub);
        dialog.OriginalName.clear();
        dialog.OriginalCode.clear();
        if (dialog.ShowModal() != mrOk)
            return;
        dialog.SaveTo(sub);
    }
    // Checked after the loop, because the result depends on the code finally chosen for the target
    // category.
    if (SubCategoryMoveClashes(before.CatID, before.SubCatID, to->CatID, sub.SubCatID)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("This process cannot be performed...\n\nWhat? :  I cannot update Sub Category:\n\n              %1 (Code: %2 )\n\n"
                                       "Why? : The new mob code generated from this subcategory change would cause multiple mobs in the same paddock, "
                                       "to have the same mob code. This is not allowed.\n\nPlease try this operation again.")
                            .arg(before.SubCategory, before.SubCatID));
        return;
    }
    const int mobs = CountCategoryMobs(before.CatID, before.SubCatID);
    if (mobs > 0 && AskYesNo(Caption(), QStringLiteral("Confirmation"),
                             QStringLiteral("This action will effect %1 mobs.\n\nDo you wish to continue with the changes?").arg(mobs)) != mrYes)
        return;
    sub.CatID = to->CatID;
    sub.Category = to->Category;
    RecodeGuarded(before.CatID, before.SubCatID, sub, QStringLiteral("Update Mobs in Mobs List"));
    // Copied before FillTree destroys the object that to points to.
    const QString category = to->Category;
    FillTree();
    SelectCategory(category, sub.SubCatID);
}

// Deletes the selected category or sub-category along with its mobs. It asks once in general and,
// if there are mobs, again with their number.
void TMoverFrm::DeleteClick()
{
    bool isSub = false;
    TCatObj* object = SelectedObject(&isSub);
    if (!object || !WriteRight())
        return;
    const int catID = object->CatID;
    // An empty code makes the count and the delete below apply to the whole category. It is set by
    // level, since a root's object may carry a sub-category code.
    const QString code = isSub ? object->SubCatID : QString();
    const QString text = isSub ? QStringLiteral("You have chosen to delete the subcategory...\n\n%1\n\nDeleting SubCategories will delete all relevant livestock mobs")
                                     .arg(object->SubCategory)
                               : QStringLiteral("You have chosen to delete the category...\n\n%1\n\nDeleting Categories will delete all relevant livestock mobs")
                                     .arg(object->Category);
    if (AskYesNoCancel(Caption(), QStringLiteral("Warning"), text + QStringLiteral("\n\nAND ALL THEIR DATA!!...\n\nDo you wish to proceed?")) != mrYes)
        return;
    const int mobs = CountCategoryMobs(catID, code);
    if (mobs > 0 && AskYesNo(Caption(), QStringLiteral("Confirmation"),
                             QStringLiteral("There are %1 existing mob(s) with this %2:\n\nAre you sure you wish to delete these mobs?")
                                 .arg(QString::number(mobs), isSub ? QStringLiteral("sub category") : QStringLiteral("category"))) != mrYes)
        return;
    try {
        TCursorGuard busy;
        DeleteCategoryWithMobs(catID, code);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("LSCategoryDelete"));
    }
    Modified = true;
    FillTree();
    if (Tree->GetItemCount() > 0)
        Tree->SetSelectedItem(1);
}

// Turns mouse events on the tree into dragging a sub-category. Press notes the source node, move
// marks the drag, release performs the drop. Other events, and all events in selection mode or
// without the write right, go to the base class.
bool TMoverFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Tree->viewport() || FSelectionMode || !WriteRight())
        return T_KeyForm::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return T_KeyForm::eventFilter(watched, event);
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FDragging = false;
        FDragSource = mouse->button() == Qt::LeftButton ? Tree->GetItem(pos.x(), pos.y()) : -1;
        // Only level 2 nodes can be dragged; pressing on a category cancels the source, so later
        // moves have no effect.
        if (FDragSource > 0 && Tree->Items(FDragSource)->GetLevel() != 2)
            FDragSource = -1;
        break;
    case QEvent::MouseMove:
        if (FDragSource > 0 && (mouse->buttons() & Qt::LeftButton)) {
            FDragging = true;
            const int over = Tree->GetItem(pos.x(), pos.y());
            // The selection follows the mouse to show where the drop would land. The source is
            // kept in FDragSource and is not affected.
            if (over > 0)
                Tree->SetSelectedItem(over);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FDragging && FDragSource > 0) {
            const int source = FDragSource;
            // The drag state is reset before the drop, because DropSubCategory can open modal
            // dialogs that process further mouse events while it is still running.
            FDragSource = -1;
            FDragging = false;
            const int target = Tree->GetItem(pos.x(), pos.y());
            // Exceptions must not escape from a Qt event handler. EAbort ends quietly, as
            // RecodeGuarded has already shown the error behind it.
            try {
                DropSubCategory(source, target);
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowError(e, Caption());
            }
            return true;
        }
        FDragSource = -1;
        break;
    default:
        break;
    }
    return T_KeyForm::eventFilter(watched, event);
}

// Opens the form modally on the given category and returns whether anything was changed, so the
// caller can decide whether to refresh.
bool ShowLivestockCategoriesMaintenance(const QString& category)
{
    TMoverFrm form(nullptr, false);
    form.SelectCategory(category);
    form.ShowModal();
    return form.Modified;
}

// Opens the form as a picker with the first item selected. Choosing a sub-category gives the id of
// its category; -1 means there was nothing to select.
int SelectCategoryToCopyFrom()
{
    TMoverFrm form(nullptr, true);
    if (form.Tree->GetItemCount() > 0)
        form.Tree->SetSelectedItem(1);
    form.ShowModal();
    return form.SelectedCatID();
}

// Copies sub-categories between categories, and only when the company flag is set. With forAll,
// the one given by subCatID goes from catID to every other category; otherwise all those of a
// category the user picks go into catID, and subCatID is not used.
void CopySubCategoryToCategories(int catID, bool forAll, const QString& subCatID)
{
    if (!ProgramFlags.KelmCompanyFlag)
        return;
    try {
        QList<int> targets;
        int fromCatID = catID;
        if (forAll) {
            if (!IsAdminUser())
                return;
            if (AskYesNoDefaultYes(Application->Title(), QStringLiteral("Confirmation"),
                                   QStringLiteral("Do you wish to create this Stock Class for ALL Herds?\n\nSelect \"No\" to create Stock Class just for "
                                                  "this Herd")) != mrYes)
                return;
            // Every other category, also one without any sub-category yet.
            auto q = OpenQuery(QStringLiteral("SELECT CatID FROM LS_Categories WHERE CatID <> :CatID ORDER BY CatID"), {{"CatID", catID}}, ooReRaise);
            for (q->First(); !q->Eof(); q->Next())
                targets << q->Fields()[0]->AsInteger();
        } else {
            fromCatID = SelectCategoryToCopyFrom();
            // Nothing selected, or the category itself chosen as its own source, ends without
            // copying.
            if (fromCatID < 0 || fromCatID == catID)
                return;
            targets << catID;
        }
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // One transaction covers all targets and is committed only after the last one, so the
        // copies are not committed category by category.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // This one string is both the select list and, split at comma and space, the list of
        // fields to copy. A new column must be added with exactly that separator.
        const QString columns = QStringLiteral("SubCatID, SubCategory, MaxReportYears, OmitFirstYear, SexMales, IsABreeder, RequiresMarketCat, ShortName, "
                                               "ADG, DaysOnFeed, Market");
        for (int target : targets) {
            // Each copied row is appended with its own URI and the target's client.
            QString sql = QStringLiteral("SELECT %1 FROM LS_SubCats WHERE (CatID = :FromCatID) AND (SubCatID NOT IN (SELECT SubCatID FROM LS_SubCats WHERE "
                                         "CatID = :ToCatID))")
                              .arg(columns);
            TSQLParams params{{"FromCatID", fromCatID}, {"ToCatID", target}};
            if (forAll) {
                sql += QStringLiteral(" AND (SubCatID = :SubCatID)");
                params.push_back({"SubCatID", subCatID});
            }
            auto source = OpenQuery(sql, params, ooReRaise);
            // An editable result set used only for appending; the rows to copy come from source.
            auto rows = OpenQuery(QStringLiteral("SELECT * FROM LS_SubCats WHERE CatID = -999"), ooLive | ooReRaise);
            for (source->First(); !source->Eof(); source->Next()) {
                rows->Append();
                LsRows::StampNewRow(rows.get());
                // CatID is not among the copied columns, because here it must be the target's and
                // not the source's.
                LsRows::SetInteger(rows.get(), "CatID", target);
                for (const QString& column : columns.split(QStringLiteral(", ")))
                    rows->FieldByName(column)->SetValue(source->FieldByName(column)->Value());
                rows->Post();
                transaction.CheckOpen();
            }
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Auto Fill Kelm Sub Categories"));
    }
}
