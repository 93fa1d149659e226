#pragma once

// Management groups: named sets of paddock-season areas of one season, saved from the areas chosen on
// the activity wizard's area page so that they can be picked again in one step; the season's groups
// are deleted or renamed here too.

#include "Shared/Shell/BaseForms.h"

class TAreaList;
class TButton;
class TEdit;
class TLabel;
class TMultiOutline;

// The dialog of saved area groups: a prompt, a name, the outline of groups, OK, Cancel and Help.
class TGroupBaseForm : public T_KeyDlgForm {
public:
    explicit TGroupBaseForm(TComponent* owner = nullptr, const QString& name = QString());
    ~TGroupBaseForm() override;
    QString ClassName() const override { return QStringLiteral("TGroupBaseForm"); }

    TLabel* lbHeader = nullptr;
    TLabel* lbPrompt = nullptr;
    TEdit* edName = nullptr;
    TMultiOutline* olGroups = nullptr;
};

class TPdkGroupsForm : public TGroupBaseForm {
public:
    TPdkGroupsForm(TComponent* owner, TAreaList* areas, const QString& season);
    QString ClassName() const override { return QStringLiteral("TPdkGroupsForm"); }

    TLabel* lbSeason = nullptr;
    TLabel* lbNote = nullptr;
    TButton* btDelete = nullptr;
    TButton* btRename = nullptr;
    // A group was saved, deleted or renamed.
    bool Changed = false;

    void UpdateButtons();
    void btOKClick();
    void btDeleteClick();
    void btRenameClick();

private:
    void FillGroups();
    TAreaList* FAreas;
    QString FSeason;
};

// Saves the areas as a group of the season, or deletes or renames the season's groups; true when any
// group was saved, deleted or given a new name.
bool ShowManagementGroups(TAreaList* areas, const QString& season);
