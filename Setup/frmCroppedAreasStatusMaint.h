#pragma once

// Cropped areas status: the season's crop areas (sown and perennial) with the tick that says which
// of them are still current; only current areas are offered when activities are entered.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TkxQuery;

class TfrmCroppedAreasStatusMaint : public T_KeyForm {
public:
    explicit TfrmCroppedAreasStatusMaint(const QString& season, TComponent* owner = nullptr);
    ~TfrmCroppedAreasStatusMaint() override;
    QString ClassName() const override { return QStringLiteral("TfrmCroppedAreasStatusMaint"); }

    TLabel* lbNote = nullptr;
    TDBGrid* grdAreas = nullptr;
    TButton *btSortBy = nullptr, *btOK = nullptr, *btCancel = nullptr;
    TPopupMenu* pmSort = nullptr;
    // The sort items, by their tag.
    QList<TMenuItem*> SortItems;
    std::unique_ptr<TkxQuery> Areas;

    // Fills the work rows of the season's crop areas; false (the error shown) when a statement failed.
    bool FillWorkTable();
    // Opens the grid in the order of the checked sort item.
    void OpenGrid();
    void SortByClick(int tag);
    // Writes every row's tick to the crop statistics; false (the error shown) when a write failed.
    bool PostChanges();

private:
    int CheckedSort() const;
    QString FSeason;
    int FUserID = 0;
    TDataSource* FSource = nullptr;
};

// The status of the crop areas of the season (empty: the season of today's date) in the diary's
// actual or budget mode; true when closed with "&OK", the ticks written.
bool ShowCroppedAreasStatus(const QString& season = QString());
