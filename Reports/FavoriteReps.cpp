#include "Reports/FavoriteReps.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHeaderView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

std::function<bool(int commandID)> RunMainWindowCommand;
std::function<TMenuItem*(int commandID)> FindMenuCommandItem;
std::function<bool()> BudgetFavouritesAvailable;
std::function<TMenuItem*(int commandID)> FindBudgetMenuItem;

namespace {

// The budget-reports item of the favourite's command when it can be clicked.
TMenuItem* ClickableBudgetItem(const TFavouriteRow& row)
{
    TMenuItem* item = FindBudgetMenuItem ? FindBudgetMenuItem(row.CommandID) : nullptr;
    return item && item->Enabled() && item->Visible() && item->OnClick ? item : nullptr;
}

} // namespace

namespace {

// The favourites window now open, the favourite being opened and whether one is being opened.
QPointer<TFavoriteReps> OpenFavouritesWindow;
bool OpeningFavourite = false;
int OpeningPosition = -1;

constexpr int RowRole = Qt::UserRole;       // index of the favourite's row, -1 for other nodes
constexpr int ImageRole = Qt::UserRole + 1; // the node's image

QTreeWidgetItem* NewNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, int image, int row)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, RowRole, row);
    node->setData(0, ImageRole, image);
    if (row >= 0)
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

} // namespace

TFavoriteReps::TFavoriteReps(TComponent* owner, int sets)
    : TForm(owner, QStringLiteral("FavoriteReps"))
    , FSets(sets)
{
    SetCaption(QStringLiteral("Report Favourites List..."));
    SetPosition(poOwnerFormCenter);
    SetKeyPreview(true);
    SetBounds(0, 0, 420, 460);
    TSizeConstraints c = Constraints();
    c.MinWidth = 300;
    c.MinHeight = 300;
    SetConstraints(c);

    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Report Favourites List"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    auto* buttons = new TPanel(this, QStringLiteral("pnlButtons"));
    buttons->SetAlign(alRight);
    buttons->SetWidth(100);
    buttons->SetBevelOuter(bvNone);
    auto button = [&](const QString& name, const QString& caption, const QString& hint, int top) {
        auto* b = new TButton(buttons, name, caption);
        b->SetBounds(10, top, 80, 25);
        b->SetHint(hint);
        b->SetShowHint(true);
        return b;
    };
    btnPreview = button(QStringLiteral("btnPreview"), QStringLiteral("&Preview"), QStringLiteral("Preview Report"), 8);
    btnRename = button(QStringLiteral("btnRename"), QStringLiteral("&Rename"), QStringLiteral("Rename selected Favourite..."), 40);
    btnDelete = button(QStringLiteral("btnDelete"), QStringLiteral("&Delete"), QStringLiteral("Delete selected Favourite..."), 72);
    btnDeleteAll = button(QStringLiteral("btnDeleteAll"), QStringLiteral("Delete &All"), QStringLiteral("Delete All Favourites..."), 104);
    btnExpandAll = button(QStringLiteral("btnExpandAll"), QStringLiteral("&Expand All"), QString(), 150);
    btnCollapseAll = button(QStringLiteral("btnCollapseAll"), QStringLiteral("Co&llapse All"), QString(), 182);
    btnClose = button(QStringLiteral("btnClose"), QStringLiteral("&Close"), QStringLiteral("Close Favourites window..."), 240);
    btnClose->SetModalResult(mrCancel);
    btnClose->SetCancel(true);

    auto* treePanel = new TPanel(this, QStringLiteral("pnlTree"));
    treePanel->SetAlign(alClient);
    treePanel->SetBevelOuter(bvNone);
    mo = new QTreeWidget(treePanel);
    mo->setObjectName(QStringLiteral("mo"));
    mo->setHeaderHidden(true);
    mo->setColumnCount(1);
    mo->setEditTriggers(QAbstractItemView::EditKeyPressed);
    mo->setGeometry(4, 4, 300, 400);
    auto* layout = new QVBoxLayout(treePanel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(mo);

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    auto item = [&](const QString& name, const QString& caption, std::function<void()> action) {
        auto* m = new TMenuItem(this, name, caption);
        if (action)
            m->OnClick = [action](TObject*) { action(); };
        PopupMenu1->Items()->Add(m);
    };
    item(QStringLiteral("Preview1"), QStringLiteral("&Preview"), [this] { btnPreviewClick(); });
    item(QStringLiteral("Rename1"), QStringLiteral("&Rename"), [this] { btnRenameClick(); });
    item(QStringLiteral("Delete1"), QStringLiteral("&Delete"), [this] { btnDeleteClick(); });
    item(QStringLiteral("DeleteAll1"), QStringLiteral("Delete &All"), [this] { btnDeleteAllClick(); });
    item(QStringLiteral("N1"), QStringLiteral("-"), {});
    item(QStringLiteral("ExpandAll1"), QStringLiteral("&Expand All"), [this] { btnExpandAllClick(true); });
    item(QStringLiteral("CollapseAll1"), QStringLiteral("Co&llapse All"), [this] { btnExpandAllClick(false); });

    btnPreview->OnClick = [this](TObject*) { btnPreviewClick(); };
    btnRename->OnClick = [this](TObject*) { btnRenameClick(); };
    btnDelete->OnClick = [this](TObject*) { btnDeleteClick(); };
    btnDeleteAll->OnClick = [this](TObject*) { btnDeleteAllClick(); };
    btnExpandAll->OnClick = [this](TObject*) { btnExpandAllClick(true); };
    btnCollapseAll->OnClick = [this](TObject*) { btnExpandAllClick(false); };
    QObject::connect(mo, &QTreeWidget::currentItemChanged, mo, [this] { UpdateButtons(); });
    QObject::connect(mo, &QTreeWidget::itemChanged, mo, [this](QTreeWidgetItem* i) { moEdited(i); });
    QObject::connect(mo, &QTreeWidget::itemDoubleClicked, mo, [this] {
        if (btnPreview->Enabled())
            btnPreviewClick();
    });
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_F2) {
            btnRenameClick();
            key = 0;
        }
    };
    DoCreate();
}

bool TFavoriteReps::Available(const TFavouriteRow& row) const
{
    if (row.Set() == 0)
        return true;
    return BudgetFavouritesAvailable && BudgetFavouritesAvailable() && ClickableBudgetItem(row);
}

int TFavoriteReps::ImageOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, ImageRole).toInt() : -1;
}

void TFavoriteReps::LoadFavourites()
{
    QScopedValueRollback<bool> loading(FLoading, true);
    mo->setUpdatesEnabled(false);
    mo->clear();
    FRows = LoadReportFavourites();
    const bool budgetAvailable = BudgetFavouritesAvailable && BudgetFavouritesAvailable();
    QTreeWidgetItem* groupNode = nullptr;
    QTreeWidgetItem* captionNode = nullptr;
    QString group, caption;
    bool first = true;
    for (int i = 0; i < int(FRows.size()); ++i) {
        const TFavouriteRow& r = FRows[size_t(i)];
        if (!(FSets & (1 << r.Set())))
            continue;
        if (first || r.Group != group) {
            group = r.Group;
            groupNode = group.isEmpty() ? nullptr
                                        : NewNode(mo, nullptr, TerminologyText(group), r.Set() == 1 && !budgetAvailable ? 4 : 0, -1);
            captionNode = nullptr;
            caption.clear();
            first = false;
        }
        if (r.MenuCaption != caption || (!r.MenuCaption.isEmpty() && !captionNode)) {
            caption = r.MenuCaption;
            captionNode = caption.isEmpty() ? nullptr : NewNode(mo, groupNode, TerminologyText(caption), 1, -1);
        }
        QTreeWidgetItem* parent = captionNode ? captionNode : groupNode;
        NewNode(mo, parent, TerminologyText(r.ReportName), Available(r) ? 2 : 5, i);
    }
    mo->setEnabled(mo->topLevelItemCount() > 0);
    mo->expandAll();
    if (mo->topLevelItemCount() > 0) {
        mo->setCurrentItem(mo->topLevelItem(0));
        mo->scrollToTop();
    }
    mo->setUpdatesEnabled(true);
    UpdateButtons();
}

const TFavouriteRow* TFavoriteReps::SelectedFavourite() const
{
    QTreeWidgetItem* node = mo->currentItem();
    if (!node)
        return nullptr;
    const int row = node->data(0, RowRole).toInt();
    return row >= 0 && row < int(FRows.size()) ? &FRows[size_t(row)] : nullptr;
}

void TFavoriteReps::UpdateButtons()
{
    const TFavouriteRow* fav = SelectedFavourite();
    const bool any = mo->topLevelItemCount() > 0;
    btnPreview->SetEnabled(fav && Available(*fav));
    btnRename->SetEnabled(fav != nullptr);
    btnDelete->SetEnabled(fav != nullptr);
    btnDeleteAll->SetEnabled(any);
    btnExpandAll->SetEnabled(any);
    btnCollapseAll->SetEnabled(any);
    for (int i = 0; i < PopupMenu1->Items()->Count(); ++i) {
        TMenuItem* m = PopupMenu1->Items()->Items(i);
        const QString n = m->Name();
        if (n == QLatin1String("Preview1"))
            m->SetEnabled(btnPreview->Enabled());
        else if (n == QLatin1String("Rename1") || n == QLatin1String("Delete1"))
            m->SetEnabled(fav != nullptr);
        else if (n != QLatin1String("N1"))
            m->SetEnabled(any);
    }
}

void TFavoriteReps::btnPreviewClick()
{
    const TFavouriteRow* fav = SelectedFavourite();
    if (!fav || !Available(*fav))
        return;
    const TFavouriteRow row = *fav;
    QScopedValueRollback<bool> opening(OpeningFavourite, true);
    QScopedValueRollback<int> position(OpeningPosition, row.Position);
    if (row.Set() == 1) {
        if (TMenuItem* item = ClickableBudgetItem(row))
            item->Click();
        return;
    }
    // The command goes to the main window as a menu command would; a number no entry of the menu
    // carries any more does nothing, as an unknown menu command does.
    if (RunMainWindowCommand)
        RunMainWindowCommand(row.CommandID);
    else if (auto* scafold = dynamic_cast<TScafoldForm*>(MainWindow()))
        scafold->RunCommandID(row.CommandID);
}

void TFavoriteReps::btnRenameClick()
{
    if (QTreeWidgetItem* node = mo->currentItem(); node && SelectedFavourite())
        mo->editItem(node);
}

void TFavoriteReps::moEdited(QTreeWidgetItem* item)
{
    if (FLoading)
        return;
    const int index = item->data(0, RowRole).toInt();
    if (index < 0 || index >= int(FRows.size()))
        return;
    TFavouriteRow& row = FRows[size_t(index)];
    const QString name = CleanMenuCaption(item->text(0)).left(80);
    QScopedValueRollback<bool> loading(FLoading, true);
    if (name.isEmpty()) {
        item->setText(0, row.ReportName);   // refused without a message
        return;
    }
    try {
        if (RenameReportFavourite(row, name) > 0)
            row.ReportName = name;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ReportFavourites() - Rename"));
    }
    item->setText(0, row.ReportName);
}

void TFavoriteReps::btnDeleteClick()
{
    const TFavouriteRow* fav = SelectedFavourite();
    if (!fav)
        return;
    try {
        DeleteReportFavourite(*fav);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ReportFavourites() - Delete"));
    }
    LoadFavourites();
}

void TFavoriteReps::btnDeleteAllClick()
{
    try {
        DeleteAllReportFavourites();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ReportFavourites() - Delete All"));
    }
    LoadFavourites();
}

void TFavoriteReps::btnExpandAllClick(bool expand)
{
    QTreeWidgetItem* selected = mo->currentItem();
    mo->setUpdatesEnabled(false);
    expand ? mo->expandAll() : mo->collapseAll();
    mo->setUpdatesEnabled(true);
    if (selected) {
        QTreeWidgetItem* top = selected;
        while (top->parent())
            top = top->parent();
        mo->scrollToItem(top, QAbstractItemView::PositionAtTop);
        if (!(mo->topLevelItemCount() > 0 && mo->topLevelItem(0)->isExpanded()))
            mo->setCurrentItem(top);
    }
    UpdateButtons();
}

void ShowReportFavourites(int sets)
{
    TFavoriteReps form(nullptr, sets);
    const QPointer<TFavoriteReps> previous = OpenFavouritesWindow;
    OpenFavouritesWindow = &form;
    form.LoadFavourites();
    form.ShowModal();
    OpenFavouritesWindow = previous;
}

void SelectFavouriteReport(TForm* form, int position)
{
    if (!form)
        return;
    if (auto* list = FindControl<TComboBox>(form, QStringLiteral("cbReportList"))) {
        list->SetItemIndex(position);
        if (list->OnChange)
            list->OnChange(list);
        return;
    }
    for (const char* name : {"cb", "ComboBox1"})
        if (auto* box = FindControl<TComboBox>(form, QString::fromLatin1(name))) {
            box->SetItemIndex(position);
            if (box->OnChange)
                box->OnChange(box);
            return;
        }
    if (auto* view = FindControl<TListBox>(form, QStringLiteral("ViewList"))) {
        view->SetItemIndex(position);
        if (view->OnClick)
            view->OnClick(view);
    }
}

void FavouriteFormShown(TForm* form)
{
    if (OpeningFavourite && OpenFavouritesWindow && form != OpenFavouritesWindow)
        SelectFavouriteReport(form, OpeningPosition);
}
