#pragma once

#include "Animals/VIDTags.h"
#include "Shared/Shell/BaseForms.h"

#include <QSet>

class TButton;
class TLabel;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TTabSheet;
class TkxCellGrid;

// "Visual ID List (Assign/Unassign Tags)": the farm's pool of ear tags, unassigned and assigned, with
// ranges created and tag files imported into it and free tags deleted.
class TfmVIDList : public T_KeyForm {
public:
    explicit TfmVIDList(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmVIDList"); }

    TPageControl* pcPages = nullptr;
    TTabSheet* tsUnassigned = nullptr;
    TTabSheet* tsAssigned = nullptr;
    TLabel* lbUnassignedCount = nullptr;
    TLabel* lbAssignedCount = nullptr;
    TkxCellGrid* grdUnassigned = nullptr;
    TkxCellGrid* grdAssigned = nullptr;
    TButton* btCreate = nullptr;
    TButton* btTools = nullptr;
    TButton* btImport = nullptr;
    TButton* btClose = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TPopupMenu* ImportMenu = nullptr;
    TMenuItem* miDelete = nullptr;
    TMenuItem* miSelectAll = nullptr;
    TMenuItem* miUnselectAll = nullptr;
    TMenuItem* miInvert = nullptr;
    TMenuItem* miAllflex = nullptr;
    TMenuItem* miCustom = nullptr;

    void FillGrid(bool assigned);
    // The visual IDs picked in the Un-Assigned grid.
    QSet<QString> Picked;
    // Books the candidates and shows the problems once.
    void AddCandidates(const TVIDCandidates& candidates, bool nlisFix);
    void DeletePicked();

private:
    void TogglePicked(int row);
    TVIDPool FPool;
};

// The Visual ID List, on its Un-Assigned page.
void ShowVIDListUnassigned();

// The producers of tags: a numbered range ("Visual IDs"), the tag reader's file and a delimited tag
// file; true on OK with the candidates (and, for the reader's file, whether only NLIS IDs are fixed).
bool CreateVisualIDs(TVIDCandidates& candidates);
bool ImportAllflexFile(TVIDCandidates& candidates, bool& nlisFix);
bool ImportTagBucketFile(TVIDCandidates& candidates);

// The general pick list: the texts chosen from a list (mode 1 the unassigned visual IDs of the pool,
// mode 2 their NLIS IDs, else the source's texts) added to the result; true on OK with a choice.
bool ShowPickList(const QString& caption, const QString& title, const QString& instruction, const QString& okCaption, QStringList& source,
                  QStringList& result, bool multiSelect, bool statusBar, int mode);
