#pragma once

// Soil types: the short list of soil names that paddocks name as their top soil and sub soil, with its
// list window and its one-record dialog.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDataSet;
class TDBGrid;
class TEdit;
class TkxQuery;

class TfrmSoilList : public T_KeyDlgDBTranForm {
public:
    TfrmSoilList(TComponent* owner, bool editMode, const QString& oldName);
    QString ClassName() const override { return QStringLiteral("TfrmSoilList"); }
    TEdit* edSoil = nullptr;

private:
    void btOKClick();
    bool FEditMode;
    QString FOldName;
};

class TfrmSoilListList : public T_KeyForm {
public:
    explicit TfrmSoilListList(TComponent* owner = nullptr);
    ~TfrmSoilListList() override;
    QString ClassName() const override { return QStringLiteral("TfrmSoilListList"); }

    TDBGrid* grdSoils = nullptr;
    TButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnClose = nullptr;
    std::unique_ptr<TkxQuery> qrySoils;

    void UpdateButtons();

private:
    TDataSource* FSource = nullptr;
};

// Shows the list; true when it was closed with "&Close".
bool ShowSoilTypesList();
// Adds or edits a soil type on the dataset through the dialog; true when saved.
bool AddSoilType(TDataSet* soils);
bool EditSoilType(TDataSet* soils);
// Clears the soil type from the paddocks and deletes it, after confirmation; all or nothing. True
// when deleted.
bool DeleteSoilType(TDataSet* soils);
