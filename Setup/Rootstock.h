#pragma once

// "Rootstock Varieties and Clones Lists": the rootstocks and, per grape variety, its clones; in the
// viticulture-only mode "Viticulture Varieties, Clones and Rootstock Lists", whose grape varieties are
// the viticulture crops and whose clones are their varieties.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class QTreeWidgetItem;
class TButton;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TkxQuery;
class TkxTable;
class TkxTreeView;
class TMenuItem;
class TPopupMenu;
class TPageControl;
class TPanel;
class TTabSheet;

class TRootstockandClone : public T_KeyForm {
public:
    explicit TRootstockandClone(TComponent* owner = nullptr);
    ~TRootstockandClone() override;
    QString ClassName() const override { return QStringLiteral("TRootstockandClone"); }

    TPageControl* PageControl1 = nullptr;
    TTabSheet *tsClones = nullptr, *tsRootstocks = nullptr;
    // Clones.
    TkxTreeView* otClones = nullptr;
    TPanel* paCloneTitle = nullptr;
    TDBGrid* grdClones = nullptr;
    TButton *btnAddClone = nullptr, *btnEditClone = nullptr, *btnDeleteClone = nullptr, *btnAddVariety = nullptr, *btnTools = nullptr,
            *btnBrowse = nullptr, *btnNotes = nullptr;
    // The "&Tools" menu of the viticulture-only mode (also the clone outline's pop-up menu).
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem *EditVariety1 = nullptr, *DeleteVariety1 = nullptr;
    std::unique_ptr<TkxQuery> qryClones;
    std::unique_ptr<TkxQuery> qryCrops;
    TDataSource* dsClones = nullptr;
    // Rootstocks.
    TkxTreeView* otRootstocks = nullptr;
    TPanel* paRootTitle = nullptr;
    TDBEdit* edRootstock = nullptr;
    TDBNavigator* navRootstocks = nullptr;
    TButton *btnAddRootstock = nullptr, *btnDeleteRootstock = nullptr;
    std::unique_ptr<TkxTable> tblRootstocks;
    TDataSource* dsRootstocks = nullptr;
    TButton* btnClose = nullptr;

    // Worked out when the form is prepared.
    bool MayEditLists = false;
    bool CroppingReadOnly = false;
    bool VitOnly = false;
    bool VarietiesChanged = false;

    void Prepare(int page);
    void FillCloneOutline();
    void CloneNodeChosen();
    void AddCloneClick(bool add);
    void DeleteCloneClick();
    void AddVarietyClick();
    // Makes the variety's node of the clone outline current (the first node when it is not there).
    void SelectVarietyNode(int cropID);
    void EditVarietyClick();
    void DeleteVarietyClick();
    // The chosen grape variety's notes and linked documents (viticulture-only mode).
    void NotesClick();
    void LoadRootstocks();
    void RootstockNodeChosen();
    void AddRootstockClick();
    void DeleteRootstockClick();

private:
    int ChosenCloneLevelID() const;
    void OpenClones(int id);
    void UpdateCloneButtons();
    void UpdateRootstockButtons();
    bool LocateChosenCrop();
};

// Opens the lists on the clones (page 0) or the rootstocks (page 1).
void ShowRootstocksAndClones(int Page);
