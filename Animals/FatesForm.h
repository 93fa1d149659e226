#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TLabel;
class TPageControl;
class TTabSheet;
class TwwDBComboBox;
class TwwDBGrid;
class TDataSource;
class TkxQuery;

// "Livestock Fates and Disposal Codes": the fates (causes of death and culling reasons) edited in a
// grid, one tab for each kind, with their disposal types and codes.
class TFatesForm : public T_KeyForm {
public:
    explicit TFatesForm(TComponent* owner);
    ~TFatesForm() override;
    QString ClassName() const override { return QStringLiteral("TFatesForm"); }

    TButton* btClose = nullptr;
    TButton* btTypes = nullptr;
    TButton* btAdd = nullptr;
    TButton* btEdit = nullptr;
    TButton* btDelete = nullptr;
    TLabel* lbHeader = nullptr;
    TPageControl* pcKind = nullptr;
    TTabSheet* tsDeathCauses = nullptr;
    TTabSheet* tsCulling = nullptr;
    TwwDBGrid* grdFates = nullptr;
    TwwDBComboBox* cbDisposalType = nullptr;
    TkxQuery* qryFates = nullptr;

    // Whether the user may change the fates.
    bool CanEdit() const { return FCanEdit; }
    // Opens the rows of the current tab in the current order.
    void Reopen();
    // Posts a pending edit of the grid.
    void PostPending();

private:
    void BeforePost();
    void BeforeDelete();
    void NewRecord();
    void AddClick();
    void EditClick();
    void DeleteClick();
    void TypesClick();
    void TitleClick(const QString& field);
    void UpdateButtons();
    bool DeathCausesTab() const;
    TDataSource* FSource = nullptr;
    bool FCanEdit = false;
    bool FIARAdmin = false;
    bool FIAR = false;
    QString FSortField = QStringLiteral("Name");
    bool FAscending = true;
    bool FInactiveChanged = false;
};

// Shows the fates list modally.
void ShowFatesList();
