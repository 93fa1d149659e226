#pragma once

#include "Reports/ReportFavourites.h"
#include "src/Platform/Vcl/Forms.h"

#include <vector>

class TPanel;

// The favourites window: a tree of groups, menu captions and favourites with the commands to open,
// rename and delete them. Images: 0 a group, 4 a budget group while budget favourites are not
// available, 1 a menu caption, 2 a favourite, 5 a budget favourite that is not available.
class TFavoriteReps : public TForm {
public:
    explicit TFavoriteReps(TComponent* owner, int sets);
    QString ClassName() const override { return QStringLiteral("TFavoriteReps"); }

    TPanel* pnlTitle = nullptr;
    QTreeWidget* mo = nullptr;
    TButton* btnPreview = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnRename = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnDeleteAll = nullptr;
    TButton* btnExpandAll = nullptr;
    TButton* btnCollapseAll = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;

    void LoadFavourites();
    void UpdateButtons();
    // The selected favourite, or nullptr (a group or menu node, or nothing).
    const TFavouriteRow* SelectedFavourite() const;
    bool Available(const TFavouriteRow& row) const;
    // The tree's image of a node.
    static int ImageOf(const QTreeWidgetItem* node);

    void btnPreviewClick();
    void btnRenameClick();
    void btnDeleteClick();
    void btnDeleteAllClick();
    void btnExpandAllClick(bool expand);

private:
    void moEdited(QTreeWidgetItem* item);
    int FSets;
    std::vector<TFavouriteRow> FRows;
    bool FLoading = false;
};
