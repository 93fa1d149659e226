#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QStringList>

class TButton;
class TComboBox;
class TkxPanel;
class TLabel;
class TListBox;

// The merge dialog: a list kind, the items to merge (narrowed by a crop or chemical type for some
// kinds) and the item they are merged into. It stays open after a merge, with its lists refilled.
class TMergeForm : public TForm {
public:
    explicit TMergeForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMergeForm"); }

    TkxPanel* pnlTitle = nullptr;
    TLabel* lblFrom = nullptr;
    TComboBox* cbfrom = nullptr;
    TLabel* lblItemType = nullptr;
    TComboBox* cbItemTypes = nullptr;
    TLabel* lblList = nullptr;
    TListBox* lb = nullptr;
    TButton* btnselectall = nullptr;
    TButton* btnclear = nullptr;
    TButton* btnInvert = nullptr;
    TLabel* lblto = nullptr;
    TComboBox* cbTo = nullptr;
    TButton* btnok = nullptr;
    TButton* btncancel = nullptr;
    TButton* btnhelp = nullptr;

    // The tables of the current dataset, read when the dialog opens.
    QStringList TableNames;
    bool Filling = false;

    void FillListKinds();
    void cbfromChange();
    void cbItemTypesChange();
    void CopyItemsToTarget();
    void UpdateMergeButton();
    void btnselectallClick(TButton* sender);
    void btnokClick();

private:
    int SelectedKind() const;
    void FillSourceList(int kind, int itemType, const QString& chemType);
    QString ListCaption() const;
};
